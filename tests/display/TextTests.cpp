// Labels and areas in a real dialog: the pixels of their looks read back
// from the screen.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using Vesk::CArea;
using Vesk::CRect;
using Vesk::MText;
using VeskTest::Pixels;

namespace {

class Area : public CArea {
public:
    using CArea::CArea;
    int Top() const { return m_nTransparentTop; }
    int Bottom() const { return m_nTransparentBottom; }
    unsigned long Fill() const { return m_clrFill; }
    int Frame() const { return m_bFrame; }
    Gdiplus::ARGB FrameColour() const { return m_clrFrame.GetValue(); }
};

// Opens the line mode and the choice of text drawing for the tests.
class Label : public MText {
public:
    using MText::MText;
    int MultiLine() const { return m_bMultiLine; }
    // Switches the member directly and asks for no redraw, so call it before the label is first
    // drawn.
    void UseGdiplusText() { m_bGDIText = 0; }
};

class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The width is for the row of five labels: each takes 130 + 5 pixels from x 10 on, which
        // ends at 685.
        ASSERT_TRUE(dlg.Open(700, 220));
        dlg.Manager().SetBackColor(RGB(0, 0, 0), RGB(0, 0, 0));
    }
    void TearDown() override { dlg.Close(); }
    Pixels Capture() { return VeskTest::CaptureClient(dlg.Handle()); }

    VeskTest::ReportDialog dlg;
};

// Picks one byte of 0xRRGGBB: shift 16 gives red, 8 green and 0 blue. For 0x3768FA the results are
// 0x37, 0x68 and 0xFA.
int Channel(uint32_t rgb, int shift)
{
    return (int)(rgb >> shift & 0xFF);
}

// The rows of a rectangle that hold a bright pixel: first and last, -1 when none.
void BrightRows(const Pixels& px, const RECT& rc, int& first, int& last)
{
    // Looks at the green channel only, which suits the green text on black that the labels use. A
    // caller has to check first for -1 before it computes with the rows.
    first = last = -1;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (Channel(px.RgbAt(x, y), 8) > 128) {
                if (first < 0)
                    first = y;
                // Overwritten by each later bright row, so the lowest one remains. One bright
                // pixel settles a row, hence the break.
                last = y;
                break;
            }
}

} // namespace

// ---- CArea ------------------------------------------------------------------

TEST_F(TextTest, AreaVeilFadeAndFramedFill)
{
    // 200 x 100 pixels with exclusive right and bottom edges: the last column is 219 and the last
    // row 119, the ones the frame and fade checks read.
    const CRect rc(20, 20, 220, 120);
    Area* area = dlg.Add(new Area(&dlg, 5, rc));
    EXPECT_EQ(80, area->Top());
    EXPECT_EQ(80, area->Bottom());
    EXPECT_EQ(0xFFFFFFu, area->Fill());
    EXPECT_EQ(0xFE050505u, area->FrameColour());

    // The default veil: white at alpha 51 (255 - 80% of 255) on every row.
    Pixels px = Capture();
    for (int y : { 20, 70, 119 })
        EXPECT_NEAR(51, Channel(px.RgbAt(100, y), 16), 1) << "row " << y;
    EXPECT_EQ(0u, px.RgbAt(19, 50)) << "nothing outside the area";
    // A frame has no effect on the translucent look.
    area->SetFrame(1, Gdiplus::Color(0xFFFF0000), 0);
    // Compares the whole capture, so a red frame pixel anywhere would be noticed. The frame
    // setting is kept all the same, and the opaque fill further down shows it without a new call.
    EXPECT_EQ(px.argb, Capture().argb);

    // Opaque at the top, fading to clear at the bottom.
    area->SetTransparent(0, 100, RGB(255, 255, 255));
    px = Capture();
    // Above the highest channel value, so the first row passes the comparison whatever it holds.
    // Each later row has to be strictly darker than the one before.
    int previous = 256;
    // Steps of 11 give ten rows and land exactly on the last one: 20 + 9 * 11 = 119.
    for (int y = 20; y < 120; y += 11) {
        const int v = Channel(px.RgbAt(100, y), 8);
        EXPECT_LT(v, previous) << "row " << y;
        previous = v;
    }
    EXPECT_GE(Channel(px.RgbAt(100, 20), 8), 250);
    EXPECT_LE(Channel(px.RgbAt(100, 119), 8), 5);
    VeskTest::SavePng(px, VeskTest::ArtifactPath(L"area_fade.png"));

    // Both 0: an opaque fill, with its one-pixel frame.
    area->SetTransparent(0, 0, RGB(0, 0, 255));
    px = Capture();
    // Red over a blue fill makes the two easy to tell apart: on the frame red is high and blue 0,
    // inside it the other way round.
    for (int x : { 20, 219 }) {
        EXPECT_GE(Channel(px.RgbAt(x, 60), 16), 250) << "frame at x " << x;
        EXPECT_EQ(0, Channel(px.RgbAt(x, 60), 0)) << "frame at x " << x;
    }
    EXPECT_GE(Channel(px.RgbAt(100, 20), 16), 250) << "frame on the top row";
    EXPECT_GE(Channel(px.RgbAt(21, 21), 0), 250) << "fill inside the frame";
    EXPECT_LE(Channel(px.RgbAt(21, 21), 16), 2) << "the fill's alpha of 0xFE lets a trace through";
    area->SetFrame(0, Gdiplus::Color(0xFFFF0000), 0);
    px = Capture();
    EXPECT_GE(Channel(px.RgbAt(20, 60), 0), 250) << "no frame: the fill reaches the edge";
    VeskTest::SavePng(px, VeskTest::ArtifactPath(L"area_opaque.png"));

    // Values outside 0..100 neither wrap nor fail.
    area->SetTransparent(INT_MIN, INT_MAX, RGB(255, 255, 255));
    px = Capture();
    EXPECT_GE(Channel(px.RgbAt(100, 20), 8), 250);
    EXPECT_LE(Channel(px.RgbAt(100, 119), 8), 5);

    Area copy(*area);
    EXPECT_EQ(INT_MIN, copy.Top());
    EXPECT_EQ(INT_MAX, copy.Bottom());
    EXPECT_EQ(0, copy.Frame());
}

// ---- MText ------------------------------------------------------------------

// A three-line block is centred between top and bottom whatever the vertical
// alignment; one line follows it.
TEST_F(TextTest, LabelLinesAndBlocks)
{
    // Long enough to need several lines in a label 130 pixels wide.
    const wchar_t* kLong = L"one two three four five six seven eight nine ten eleven twelve thirteen";
    // expectTopGap selects a check and is not a measured distance: 0 means text close to the top,
    // -2 close to the bottom. The two middle rows ask for top and bottom alignment on a block and
    // still expect it centred.
    const struct {
        const char* name;
        int multi;
        unsigned valign;
        bool gdiplus;
        int expectTopGap;  // -1: centred
    } cases[] = {
        { "one line, top", 0, 0, false, 0 },
        { "one line, bottom", 0, 8, false, -2 },
        { "block, top asked", 1, 0, false, -1 },
        { "block, bottom asked", 1, 8, false, -1 },
        { "block, GDI+", 1, 4, true, -1 },
    };
    const int w = 130, h = 170;
    int x = 10;
    std::vector<Label*> labels;
    for (const auto& c : cases) {
        Label* label = dlg.Add(new Label(&dlg, 0, CRect(x, 20, x + w, 20 + h), kLong));
        label->SetTextColor(Gdiplus::Color(0xFF00FF00));
        label->SetFontWidth(18);
        label->SetVAlignment(c.valign);
        label->EnableMultiLine(c.multi);
        if (c.gdiplus)
            label->UseGdiplusText();
        EXPECT_EQ(0, label->IsEnabled()) << "a label is made disabled";
        labels.push_back(label);
        x += w + 5;
    }
    // One capture is taken after all five labels are in place, so they are also seen drawn next to
    // each other.
    Pixels px = Capture();
    VeskTest::SavePng(px, VeskTest::ArtifactPath(L"labels.png"));
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const CRect rc = labels[i]->GetRect();
        int first, last;
        BrightRows(px, rc, first, last);
        ASSERT_GE(first, 0) << "the text is drawn";
        // rc.bottom is exclusive, hence the - 1. For a label from 20 to 190, a last bright row of
        // 189 gives a gap of 0, just as a first row of 20 does at the top.
        const int topGap = first - rc.top, bottomGap = rc.bottom - 1 - last;
        if (cases[i].expectTopGap == -1) {
            EXPECT_GT(last - first, 45) << "three lines or more";
            // Letters do not fill their lines evenly above and below, so the two gaps may differ
            // by a few rows even when the block is centred.
            EXPECT_NEAR(topGap, bottomGap, 6) << "the block is centred";
        } else if (cases[i].expectTopGap == 0) {
            EXPECT_LT(topGap, 8);
            EXPECT_LT(last - first, 25) << "one line";
        } else {
            EXPECT_LT(bottomGap, 8);
        }
    }
}

TEST_F(TextTest, LabelRebuildsOnlyWhenAsked)
{
    Label* label = dlg.Add(new Label(&dlg, 3, CRect(10, 10, 110, 90), L"alpha beta gamma delta epsilon"));
    label->SetTextColor(Gdiplus::Color(0xFF00FF00));
    Capture();
    // Read after a drawing, as the starting point for the check below: switching the line mode
    // stores the new value at once but leaves this at 1.
    ASSERT_EQ(1, label->GetUpdate());
    label->EnableMultiLine(1);
    EXPECT_EQ(1, label->GetUpdate()) << "no repaint";
    EXPECT_EQ(1, label->MultiLine());

    // Disabled, it takes no press, and it reports nothing anyway.
    VeskTest::SendClick(dlg.Handle(), 50, 50);
    EXPECT_TRUE(dlg.reports.empty());

    Label copy(*label);
    EXPECT_EQ(1, copy.MultiLine());
    EXPECT_STREQ(L"alpha beta gamma delta epsilon", copy.GetTitle().GetString());
    // Made with another title, no dialog and an empty rectangle, so the line mode checked below
    // can only have come from the assignment.
    Label assigned(nullptr, 0, CRect(), L"x");
    assigned = *label;
    EXPECT_EQ(1, assigned.MultiLine());
}
