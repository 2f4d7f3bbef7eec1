// The progress bar in a real dialog: its values, the fill of each look read
// back from the screen, and busy mode driven by the window's timer message.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace Vesk;
using VeskTest::Pixels;
using VeskTest::SkinFile;

namespace {

const uint32_t kTrack = 0x050505, kFill = 0x3768FA;  // the plain look

// Opens the protected text settings. The stored colour and the brush that draws the text are read
// separately because they differ at first: a new bar stores grey 0x808080 while its brush is
// white.
class Bar : public MProgress {
public:
    using MProgress::MProgress;
    Gdiplus::ARGB TextColour() const { return m_clrText.GetValue(); }
    // Asks the brush itself, since the stored colour does not tell what the text will be drawn
    // with.
    Gdiplus::ARGB BrushColour() const
    {
        Gdiplus::Color c;
        m_pTextBrush->GetColor(&c);
        return c.GetValue();
    }
    int ShowText() const { return m_bShowText; }
};

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Open(400, 300));
        dlg.Manager().SetBackColor(RGB(0, 0, 0), RGB(0, 0, 0));
    }
    void TearDown() override { dlg.Close(); }
    Pixels Capture() { return VeskTest::CaptureClient(dlg.Handle()); }

    // The filled width along row y of a plain bar starting at x0.
    static int FilledWidth(const Pixels& px, int x0, int w, int y)
    {
        int n = 0;
        for (int x = x0; x < x0 + w; ++x)
            n += px.RgbAt(x, y) == kFill;
        return n;
    }

    VeskTest::ReportDialog dlg;
};

} // namespace

TEST_F(ProgressTest, ValuesAreCutToTheMaximumAndNegativesIgnored)
{
    Bar* bar = dlg.Add(new Bar(&dlg, 3, CRect(10, 10, 210, 30)));
    EXPECT_EQ(100, bar->GetMaxProgress());
    EXPECT_EQ(0xFF808080u, bar->TextColour());
    EXPECT_EQ(0xFFFFFFFFu, bar->BrushColour()) << "the brush stays white until SetTextColor";
    // The order matters, because each answer is the value held after the call. -5 answers 100
    // since the 150 before it was cut to 100, and INT_MIN answers the 0 set just before it.
    const struct {
        int value, answer;
    } steps[] = { { 42, 42 }, { 150, 100 }, { -5, 100 }, { 0, 0 }, { INT_MIN, 0 }, { INT_MAX, 100 } };
    for (const auto& s : steps)
        EXPECT_EQ(s.answer, bar->SetProgress(s.value)) << s.value;

    bar->SetMaxProgress(50);
    EXPECT_EQ(100, bar->GetProgress()) << "a lowered maximum keeps the value";
    // The answer tells whether busy mode is on, not whether the value was taken. Here it starts
    // although 60 is beyond the maximum of 50; the next call answers 0 because it stops the mode,
    // yet it does store the 20.
    EXPECT_EQ(1, bar->SetRun(1, 60)) << "a value beyond the maximum is ignored";
    EXPECT_EQ(100, bar->GetProgress());
    EXPECT_EQ(0, bar->SetRun(0, 20));
    EXPECT_EQ(20, bar->GetProgress());

    bar->SetEnabled(0);
    // A disabled bar ignores the new value and answers with the one it holds, so the result is 20
    // and not 30.
    EXPECT_EQ(20, bar->SetProgress(30));
    EXPECT_EQ(0, bar->SetRun(1, 10));
    EXPECT_EQ(20, bar->GetProgress());
    EXPECT_TRUE(dlg.reports.empty());
}

TEST_F(ProgressTest, PlainFillIsTheShareOfTheWidthAndNeverLeavesTheBar)
{
    const int w = 200;
    Bar* bar = dlg.Add(new Bar(&dlg, 4, CRect(10, 10, 10 + w, 30)));
    // The fill is the width times value over maximum, rounded down: 200 * 30 / 90 = 66. INT_MAX /
    // 2 falls just short of half of INT_MAX, so the result is 99 and not 100. Multiplying 200 by
    // such a value in 32 bits would overflow, which is what the last two rows watch for.
    const struct {
        const char* name;
        int max, value;  // value set before the maximum
        int fill;
    } cases[] = {
        { "half", 100, 50, 100 },
        { "a third of 90", 90, 30, 66 },
        { "full", 100, 100, 200 },
        { "maximum 0", 0, 50, 0 },
        { "negative maximum", -10, 50, 0 },
        { "value above a lowered maximum", 40, 80, 200 },
        { "maximum INT_MAX, value INT_MAX", INT_MAX, INT_MAX, 200 },
        { "maximum INT_MAX, half of it", INT_MAX, INT_MAX / 2, 99 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The maximum goes up first so that SetProgress does not cut the value. With the real
        // maximum in place first, 80 could not be set against 40, and the case of a value above
        // its maximum would not arise.
        bar->SetMaxProgress(INT_MAX);
        bar->SetProgress(c.value);
        bar->SetMaxProgress(c.max);
        bar->UpdateControl(1);
        const Pixels px = Capture();
        EXPECT_NEAR(c.fill, FilledWidth(px, 10, w, 20), 2);
        // Column 205 is five pixels from the right end. Only the rows that fill all 200 pixels
        // reach it; for the others the track has to show there.
        EXPECT_EQ(c.fill > 190 ? kFill : kTrack, px.RgbAt(10 + w - 5, 20));
    }
    bar->SetMaxProgress(100);
    bar->SetProgress(30);
    VeskTest::SavePng(Capture(), VeskTest::ArtifactPath(L"progress_plain.png"));
}

TEST_F(ProgressTest, ImageAndStripLooks)
{
    SkinFile back(L"display_progress_bk.png"), fore(L"display_progress_fg.png"), strip(L"display_progress.png");
    ASSERT_TRUE(back.Png(40, 10, { 0xFF202080 }));
    // The foreground: red ends, a green middle.
    Pixels fg;
    // Ends and middle differ in colour so that the test can see which part of the foreground lands
    // where: columns 0 to 11 and 28 to 39 are red, and the 16 between them green.
    fg.width = 40;
    fg.height = 10;
    fg.argb.resize(400);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            fg.argb[(size_t)y * 40 + x] = x < 12 || x >= 28 ? 0xFFC02020 : 0xFF20C020;
    ASSERT_TRUE(VeskTest::SavePng(fg, fore.Path()));
    // Two frames of 20 x 14: grey for the track, then orange for the filled part.
    ASSERT_TRUE(strip.Png(40, 14, { 0xFF606060, 0xFFE0A000 }));

    Bar* image = dlg.Add(new Bar(&dlg, 5, CRect(10, 10, 210, 30)));
    // The two failing loads come first and have to answer false without getting in the way of the
    // good images set right after them.
    EXPECT_FALSE(image->SetForeGroundImage(CString(L"display_missing.png")));
    EXPECT_FALSE(image->SetBackGroundImage(999u));
    ASSERT_TRUE(image->SetBackGroundImage(CString(back.Name())));
    ASSERT_TRUE(image->SetForeGroundImage(CString(fore.Name())));
    Bar* bar = dlg.Add(new Bar(&dlg, 6, CRect(10, 50, 210, 90)));
    ASSERT_EQ(1, bar->SetImage(strip.Name(), 2));

    // The columns count from the bar's left edge at 10, so they are read at 15, 70 and 160. The
    // bar is 200 pixels wide and 5 percent fills 10 pixels, too few for both 12-pixel ends. 50
    // percent fills 100, so column 60 is in the green middle and 150 still shows the background.
    const struct {
        int value;
        uint32_t at5, at60, at150;  // image look, row 20
    } cases[] = {
        { 0, 0x202080, 0x202080, 0x202080 },
        { 5, 0xC02020, 0x202080, 0x202080 },    // 10 px: a cut of the left end
        { 50, 0xC02020, 0x20C020, 0x202080 },   // 100 px with both ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        image->SetProgress(c.value);
        // Both bars take the same value, so one capture serves both looks: row 20 crosses the
        // image bar and row 55 the strip bar.
        bar->SetProgress(c.value);
        const Pixels px = Capture();
        EXPECT_EQ(c.at5, px.RgbAt(15, 20));
        EXPECT_EQ(c.at60, px.RgbAt(70, 20));
        EXPECT_EQ(c.at150, px.RgbAt(160, 20));
        if (c.value == 50) {
            // Column 95 of a 100-pixel fill lies in its last 12 columns, the red end. That end
            // moves with the fill and does not stay at the bar's right edge.
            EXPECT_EQ(0xC02020u, px.RgbAt(10 + 95, 20)) << "the right end of a wide fill";
            VeskTest::SavePng(px, VeskTest::ArtifactPath(L"progress_images.png"));
        }
        // The strip look: a 14-pixel bar from the top, whatever the height.
        EXPECT_EQ(c.value ? 0xE0A000u : 0x606060u, px.RgbAt(15, 55));
        // Column 190 lies beyond the largest fill tried here, 100 pixels, so the track has to show
        // at each value.
        EXPECT_EQ(0x606060u, px.RgbAt(200, 55));
        EXPECT_EQ(0u, px.RgbAt(15, 50 + 16)) << "below the strip";
    }
    dlg.Close();  // the window's images hold their files open
}

TEST_F(ProgressTest, BusyModeStepsEveryThirdTickAndWrapsAtTheMaximum)
{
    Bar* bar = dlg.Add(new Bar(&dlg, 7, CRect(10, 10, 210, 30)));
    EXPECT_EQ(0, bar->IsRunTimer()) << "the host turns the timer on";
    bar->SetRunTimer(1);
    bar->AddMTimer();
    ASSERT_EQ(1, bar->SetRun(1, 0));
    std::vector<int> values;
    // 300 ticks are 100 steps of three ticks. In between, the value has to hold still: ticks 4 and
    // 5 both give 4 / 3 = 5 / 3 = 1, and tick 299 gives 99.
    for (int tick = 1; tick <= 300; ++tick) {
        dlg.Tick();
        if (tick % 3 == 0)
            values.push_back(bar->GetProgress());
        else
            EXPECT_EQ(tick / 3 % 100, bar->GetProgress()) << "tick " << tick;
    }
    ASSERT_EQ(100u, values.size());
    for (int i = 0; i < 99; ++i)
        EXPECT_EQ(i + 1, values[i]);
    // 100 itself is not seen: the step after 99 goes straight to 0.
    EXPECT_EQ(0, values[99]) << "at the maximum it starts again from empty";
    EXPECT_NEAR(0, FilledWidth(Capture(), 10, 200, 20), 2);

    // From a value past a lowered maximum, and with no maximum at all, the
    // next step starts from empty too; the bar still paints.
    bar->SetProgress(90);
    bar->SetMaxProgress(50);
    dlg.Tick(3);
    EXPECT_EQ(0, bar->GetProgress());
    bar->SetMaxProgress(0);
    // Six ticks are two steps, and with a maximum of 0 both have to leave the bar empty. The
    // capture below makes it draw in that state, where a share of the maximum would divide by
    // zero.
    dlg.Tick(6);
    EXPECT_EQ(0, bar->GetProgress());
    Capture();

    bar->SetRun(0, 0);
    // Nine ticks would be three steps if busy mode were still on.
    dlg.Tick(9);
    EXPECT_EQ(0, bar->GetProgress()) << "stopped";
}

TEST_F(ProgressTest, TextTakesTheBrushOnlyOnceSetTextColorIsCalled)
{
    Bar* bar = dlg.Add(new Bar(&dlg, 8, CRect(10, 10, 210, 40)));
    bar->SetProgress(42);
    bar->EnableShowText(1);
    // Thick, unsmoothed strokes: the text's own colour can be counted.
    bar->SetFontWidth(24);
    bar->SetTextRenderingHint(Gdiplus::TextRenderingHintSingleBitPerPixel);
    EXPECT_EQ(1, bar->ShowText());
    bar->UpdateControl(1);
    // Counts exact matches in a window of 60 x 20 pixels round the bar's centre column, 110, where
    // the text is drawn. Exact comparison works only because the rendering hint above turns
    // smoothing off; smoothed strokes would be mostly blends.
    auto countNear = [](const Pixels& px, uint32_t rgb) {
        int n = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 80; x < 140; ++x) {
                const uint32_t p = px.RgbAt(x, y);
                if (p == rgb)
                    ++n;
            }
        return n;
    };
    const Pixels white = Capture();
    EXPECT_GT(countNear(white, 0xFFFFFF), 5) << "the text in the white brush";
    bar->SetTextColor(Gdiplus::Color(0xFFFF0000));
    bar->UpdateControl(1);
    const Pixels red = Capture();
    // No white may remain: the text has to be redrawn in the new colour and not painted over the
    // old picture.
    EXPECT_EQ(0, countNear(red, 0xFFFFFF));
    EXPECT_GT(countNear(red, 0xFF0000), 5);
    VeskTest::SavePng(red, VeskTest::ArtifactPath(L"progress_text.png"));

    // The value and the text switch have to travel with a copy, which is read here without being
    // added to a window.
    Bar copy(*bar);
    EXPECT_EQ(42, copy.GetProgress());
    EXPECT_EQ(1, copy.ShowText());
}
