// The status buttons in a real dialog: the countdown of the timer button with
// an injected clock and the window's timer message, the upgrade badge, the
// download look, their reports, and hosts that restart or delete a button
// from its own report.
#include "TestSupport.h"
#include "core/Internal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace Vesk;
using VeskTest::Pixels;

namespace {

// One opaque colour per frame of the strip, in slot order. A pixel read from the window therefore
// tells which slot was drawn: 0 at rest, 1 hovered, 3 disabled.
const uint32_t kFrames[4] = { 0xFF2050C0, 0xFF30A050, 0xFFC05030, 0xFF707070 };
// A frame and a button have the same size, so frames are drawn unscaled and a pixel keeps its
// exact colour.
const int kW = 80, kH = 30;

// Opens the protected state for reading. The base depends on T, so the member needs this-> to be
// found.
template <class T>
class Probe : public VeskTest::PictureProbe<T> {
public:
    using VeskTest::PictureProbe<T>::PictureProbe;
    int State() const { return this->m_nState; }
};

class Timer : public Probe<CTimerButton> {
public:
    using Probe<CTimerButton>::Probe;
    int Running() const { return m_bRun; }
};

class Download : public Probe<DownloadButton> {
public:
    using Probe<DownloadButton>::Probe;
    Gdiplus::Image* Icon() const { return m_pIconImage; }
};

// The tick source is a plain function pointer and cannot capture anything, so the time it returns
// has to be a global. SetUp resets it, and each test moves it by hand.
DWORD g_now = 0;
DWORD FakeClock()
{
    return g_now;
}

// RgbAt values carry no alpha, so the expected ARGB colours lose theirs before a comparison.
uint32_t Rgb(uint32_t argb)
{
    return argb & 0xFFFFFF;
}

class StatusButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so no test runs without its strip or its
        // window. TearDown still runs.
        ASSERT_TRUE(states.Png(4 * kW, kH, { kFrames[0], kFrames[1], kFrames[2], kFrames[3] }));
        ASSERT_TRUE(dlg.Open(400, 300));
        hwnd = dlg.Handle();
        // Installed before any button exists, so no countdown starts on real time.
        Internal::SetTickSourceForTesting(&FakeClock);
        g_now = 50000;
    }
    void TearDown() override
    {
        // The tick source is set for the whole process, not for one dialog, and would otherwise
        // reach into the next test.
        Internal::SetTickSourceForTesting(nullptr);
        dlg.Close();  // the image cache holds the skin file open
    }
    Pixels Capture() { return VeskTest::CaptureClient(hwnd); }

    template <class T>
    T* Make(unsigned id, int x, int y, const wchar_t* pszTitle)
    {
        // The button is handed to the dialog. The returned pointer is good only until the control
        // is removed or the dialog closes.
        T* p = dlg.Add(new T(&dlg, id, CRect(x, y, x + kW, y + kH), pszTitle));
        p->SetImage(states.Name(), 4);
        return p;
    }
    // A stopped timer button showing the given title, drawn as the counting
    // one draws its text.
    Timer* Reference(const wchar_t* pszTitle, int y) { return Make<Timer>(900, 300, y, pszTitle); }

    VeskTest::SkinFile states{ L"status_states.png" };
    VeskTest::ReportDialog dlg;
    HWND hwnd = nullptr;
};

} // namespace

// ---- CTimerButton -------------------------------------------------------------

TEST_F(StatusButtonTest, CountdownShowsTheSecondsLeftAndClicksOnceAtTheEnd)
{
    Timer* timer = Make<Timer>(11, 10, 10, L"OK");
    // This is 1 before SetRun was ever called, so it does not tell whether a countdown is going
    // on. Running() reads the flag that does.
    EXPECT_EQ(1, timer->IsRunTimer());
    timer->AddMTimer();
    // The seconds shown are 10 minus the whole seconds elapsed: 999 ms gives 10 - 0 = 10, and 9999
    // ms gives 10 - 9 = 1. At exactly 10000 ms it still shows 0s; the first tick beyond that ends
    // the countdown and clicks.
    const struct {
        DWORD at;
        const wchar_t* shown;
        int clicks;
    } steps[] = {
        { 0, L"OK(10s)", 0 },   { 999, L"OK(10s)", 0 }, { 1000, L"OK(9s)", 0 },
        { 9999, L"OK(1s)", 0 }, { 10000, L"OK(0s)", 0 }, { 10001, L"OK", 1 },
        { 10500, L"OK", 1 },    { 30000, L"OK", 1 },
    };
    // Comparing with stopped buttons that have the expected text as their title avoids any
    // assumption about fonts. They are made before the run, one per step, 32 pixels apart and
    // clear of the button under test.
    std::vector<Timer*> references;
    for (size_t i = 0; i < std::size(steps); ++i)
        references.push_back(Reference(steps[i].shown, 10 + (int)i * 32));
    // Taken right before SetRun, so the offsets of the table count from the tick at which the
    // countdown starts.
    const DWORD start = g_now;
    ASSERT_EQ(1, timer->SetRun(1));
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << steps[i].at << " ms");
        g_now = start + steps[i].at;
        dlg.Tick();
        // Painting comes before the comparison, so that both pictures are those of the current
        // titles.
        Capture();
        EXPECT_EQ(references[i]->Picture().argb, timer->Picture().argb);
        // The count is cumulative. Staying at 1 for 10500 and 30000 ms shows that later ticks do
        // not click again.
        EXPECT_EQ(steps[i].clicks, dlg.Count(11, kCodeClick));
        EXPECT_EQ(steps[i].clicks ? 0 : 1, timer->Running());
    }
    VeskTest::SavePng(Capture(), VeskTest::ArtifactPath(L"timer_button_references.png"));

    // Seconds never go below 0, however late the tick.
    g_now = start;
    timer->SetRun(1);
    g_now = start + 250000;
    // Repaints without a timer message, so the countdown is still running with 250 seconds
    // elapsed. 10 - 250 would be negative, and the text has to stop at 0s.
    timer->UpdateControl(1);
    Capture();
    // Index 4 is the step at 10000 ms, the one titled OK(0s); it moves if the table is reordered.
    Timer* zero = references[4];
    EXPECT_EQ(zero->Picture().argb, timer->Picture().argb);
}

TEST_F(StatusButtonTest, AClickEndsTheCountdownSoOnlyOneClickIsReported)
{
    Timer* timer = Make<Timer>(12, 10, 10, L"OK");
    timer->AddMTimer();
    const DWORD start = g_now;
    timer->SetRun(1);
    g_now = start + 4000;
    dlg.Tick();
    VeskTest::SendMove(hwnd, 20, 20);
    VeskTest::SendClick(hwnd, 20, 20);
    // Code 1 is the press and code 2 the click, both from the mouse.
    EXPECT_EQ((std::vector<unsigned>{ 1, 2 }), dlg.Codes(12));
    EXPECT_EQ(0, timer->Running());
    // Past the moment of expiry, so a countdown that was still alive would add a second click
    // here.
    g_now = start + 11000;
    dlg.Tick(3);
    EXPECT_EQ(1, dlg.Count(12, kCodeClick)) << "no expiry after the click";
    Timer* plain = Reference(L"OK", 50);
    Capture();
    EXPECT_EQ(plain->Picture().argb, timer->Picture().argb) << "the title without seconds";
}

// The host restarts the countdown, or deletes the button, from the report
// of the click or of the expiry.
TEST_F(StatusButtonTest, HostsMayRestartOrDeleteTheButtonFromItsClick)
{
    enum Action { kRestart, kDelete };
    enum End { kExpiry, kClick };
    // Both ways a countdown can end, each with both things a host may do in reply.
    const struct {
        const char* name;
        End end;
        Action action;
    } cases[] = {
        { "restart on expiry", kExpiry, kRestart },
        { "restart on click", kClick, kRestart },
        { "delete on expiry", kExpiry, kDelete },
        { "delete on click", kClick, kDelete },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses id 13 again, so the counts must start from zero.
        dlg.reports.clear();
        Timer* timer = Make<Timer>(13, 10, 10, L"Pair");
        timer->AddMTimer();
        bool deleted = false;
        // The handler captures locals of this loop pass by reference, so it has to be taken off
        // before the pass ends.
        dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) -> long {
            // The report is already counted when the handler runs: the first click sees 1 and
            // acts, the second sees 2 and is left alone. Without this limit a restart would follow
            // every expiry.
            if (r.id != 13 || r.code != kCodeClick || dlg.Count(13, kCodeClick) > 1)
                return 0;
            if (c.action == kRestart) {
                // The restart happens inside the button's own report. If the button cleared its
                // run flag after reporting, the new countdown would be lost.
                timer->SetRun(1);
            } else {
                // The button goes away while its own handler is still on the call stack, so it may
                // not touch its members once the report returns.
                dlg.Manager().RemoveControl(timer);
                deleted = true;
            }
            return 0;
        };
        const DWORD start = g_now;
        timer->SetRun(1);
        if (c.end == kExpiry) {
            g_now = start + 10001;
            dlg.Tick();
        } else {
            g_now = start + 3000;
            VeskTest::SendMove(hwnd, 20, 20);
            VeskTest::SendClick(hwnd, 20, 20);
        }
        EXPECT_EQ(1, dlg.Count(13, kCodeClick));
        EXPECT_EQ(c.action == kDelete, deleted);
        if (c.action == kRestart) {
            EXPECT_EQ(1, timer->Running()) << "counting again";
            // The clock has not moved since the restart, so the full ten seconds are shown again.
            Timer* counting = Reference(L"Pair(10s)", 60);
            Capture();
            EXPECT_EQ(counting->Picture().argb, timer->Picture().argb);
            // g_now is still the tick of the restart, which makes this the first millisecond past
            // the new end.
            g_now += 10001;
            dlg.Tick(2);
            EXPECT_EQ(2, dlg.Count(13, kCodeClick)) << "the restarted countdown clicks once";
            EXPECT_EQ(0, timer->Running());
            dlg.Manager().RemoveControl(timer);
        } else {
            // Looked up by id, because the pointer no longer refers to a live object.
            EXPECT_EQ(nullptr, dlg.Manager().GetControl(13));
            // Timer messages and a paint after the deletion would expose a reference to the button
            // left behind in the window.
            dlg.Tick(2);
            Capture();
        }
        // The captured references die at the end of this pass, so the handler must not outlive it.
        dlg.onReport = nullptr;
        // Also clears away the reference button of the restart cases.
        dlg.Manager().ClearControls();
    }
}

TEST_F(StatusButtonTest, DisabledTimerButtonsStartNothingButFinishACountdown)
{
    Timer* timer = Make<Timer>(14, 10, 10, L"OK");
    timer->AddMTimer();
    timer->SetEnabled(0);
    EXPECT_EQ(3, timer->State());
    // SetRun returns the flag as it stands afterwards, so a refused start gives 0.
    EXPECT_EQ(0, timer->SetRun(1)) << "the run flag it had";
    EXPECT_EQ(0, timer->Running());
    EXPECT_EQ(0, timer->SetControlFocus(1));

    timer->SetEnabled(1);
    EXPECT_EQ(0, timer->State());
    const DWORD start = g_now;
    EXPECT_EQ(1, timer->SetRun(1));
    timer->SetEnabled(0);
    // Stopping is refused as well while disabled; the 1 is the flag left unchanged.
    EXPECT_EQ(1, timer->SetRun(0)) << "disabled: still running";
    g_now = start + 10001;
    dlg.Tick();
    EXPECT_EQ(1, dlg.Count(14, kCodeClick)) << "the countdown goes on while disabled";

    // The dotted focus frame.
    timer->SetEnabled(1);
    EXPECT_EQ(1, timer->SetControlFocus(1));
    // Asking again while already focused gives the same answer.
    EXPECT_EQ(1, timer->SetControlFocus(1));
    Capture();
    const Pixels strip = timer->Picture();
    // The pen's alpha of 0xFE lets a trace of the frame through.
    auto isInk = [](uint32_t rgb) {
        // The shifts isolate one channel each, which works because the pixel has no alpha byte. A
        // tolerance of 2 is enough: at alpha 254 of 255, green 255 over the frame's 80 comes out
        // near 254.
        return std::abs((int)(rgb >> 16) - 0x4C) <= 2 && std::abs((int)(rgb >> 8 & 0xFF) - 0xFF) <= 2 &&
               std::abs((int)(rgb & 0xFF) - 0x29) <= 2;
    };
    // Row 2 is scanned across one button width. A solid line two pixels in from both ends would
    // count 76, above the limit of 68, while a missing frame would fail the lower limit.
    int dots = 0;
    for (int x = 0; x < kW; ++x)
        dots += isInk(strip.RgbAt(x, 2));
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, kW - 12) << "dotted, not solid";
}

// ---- the three: press machine -------------------------------------------------

TEST_F(StatusButtonTest, PressDragOutAndReleaseReportsOnlyThePress)
{
    const std::vector<std::function<MControl*(unsigned)>> makers = {
        [&](unsigned id) { return Make<Timer>(id, 20, 20, L"T"); },
        [&](unsigned id) { return Make<Probe<UpgradeButton>>(id, 20, 20, L"U"); },
        [&](unsigned id) { return Make<Download>(id, 20, 20, L"D"); },
    };
    // Incremented before use, so the three buttons get ids 21 to 23 and their reports stay apart.
    unsigned id = 20;
    for (const auto& make : makers) {
        MControl* b = make(++id);
        SCOPED_TRACE(id);
        VeskTest::SendMove(hwnd, 30, 30);
        VeskTest::SendDown(hwnd, 30, 30);
        // The move carries the held button, as in a real drag, and ends outside the control.
        VeskTest::SendMove(hwnd, 300, 200, MK_LBUTTON);
        VeskTest::SendUp(hwnd, 300, 200);
        EXPECT_EQ((std::vector<unsigned>{ 1 }), dlg.Codes(id));
        VeskTest::SendMove(hwnd, 30, 30);
        VeskTest::SendClick(hwnd, 30, 30);
        // Codes accumulate: the 1 of the abandoned press, then 1 and 2 of the full click.
        EXPECT_EQ((std::vector<unsigned>{ 1, 1, 2 }), dlg.Codes(id));
        EXPECT_EQ(Rgb(kFrames[1]), Capture().RgbAt(25, 25)) << "hovered after the click";
        b->SetEnabled(0);
        EXPECT_EQ(Rgb(kFrames[3]), Capture().RgbAt(25, 25));
        VeskTest::SendClick(hwnd, 30, 30);
        EXPECT_EQ(3u, dlg.Codes(id).size()) << "disabled: no reports";
        // The next button takes the same rectangle and must not share the mouse with this one.
        dlg.Manager().RemoveControl(b);
    }
}

// ---- UpgradeButton --------------------------------------------------------------

TEST_F(StatusButtonTest, UpgradeBadgeShowsTheFourthImageWhateverTheState)
{
    // A button of the frame's size draws the frames unscaled.
    auto* b = Make<Probe<UpgradeButton>>(31, 20, 20, nullptr);
    // Hovering first makes the state's own slot 1, so slot 3 can only come from the badge.
    VeskTest::SendMove(hwnd, 30, 30);
    EXPECT_EQ(Rgb(kFrames[1]), Capture().RgbAt(25, 25));
    b->SetUpgradeStatus(1);
    EXPECT_EQ(1, b->GetUpgradeStatus());
    EXPECT_EQ(Rgb(kFrames[3]), Capture().RgbAt(25, 25));
    // The capture leaves this at 1. If setting the same status asked for a repaint, the flag would
    // no longer be 1 below.
    ASSERT_EQ(1, b->GetUpdate());
    b->SetUpgradeStatus(1);
    EXPECT_EQ(1, b->GetUpdate()) << "the same status again: no repaint";
    VeskTest::SendDown(hwnd, 30, 30);
    EXPECT_EQ(Rgb(kFrames[3]), Capture().RgbAt(25, 25)) << "pressed, still the badge";
    VeskTest::SendUp(hwnd, 30, 30);
    EXPECT_EQ((std::vector<unsigned>{ 1, 2 }), dlg.Codes(31)) << "it reports whatever its status";
    b->SetUpgradeStatus(0);
    EXPECT_EQ(Rgb(kFrames[1]), Capture().RgbAt(25, 25));

    // Another size: each frame stretched keeping its corners.
    b->SetRect(CRect(20, 20, 220, 80));
    // The point lies inside the new 200 x 60 area but outside the old 80 x 30 one, so only a
    // stretched frame can colour it.
    EXPECT_EQ(Rgb(kFrames[1]), Capture().RgbAt(200, 70));
    UpgradeButton copy(*b);
    EXPECT_EQ(0, copy.GetUpgradeStatus());
}

// ---- DownloadButton -------------------------------------------------------------

TEST_F(StatusButtonTest, DownloadShowsFourStatesOrTheShareWithItsPercentage)
{
    Download* b = Make<Download>(41, 20, 20, L"Download");
    Capture();
    EXPECT_EQ(4 * kW, b->Picture().width) << "the four looks";
    // The fill is the width times the percentage, rounded down: 80 * 42 / 100 = 33, and 1 percent
    // gives 0 pixels yet already the progress look. Values above 100 count as 100, and those of 0
    // or less bring the button look back.
    const struct {
        int percent;
        int fill;  // pixels of image 1 along the top row; -1: the button look
    } cases[] = { { 0, -1 }, { 42, 33 }, { 100, 80 }, { 150, 80 }, { INT_MAX, 80 }, { INT_MIN, -1 }, { 1, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        b->SetDownloadProcess(c.percent);
        const Pixels px = Capture();
        const Pixels picture = b->Picture();
        if (c.fill < 0) {
            EXPECT_EQ(4 * kW, picture.width);
            // In the button look the four slots lie side by side, so slot 2 is sampled at x = 162.
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_EQ(Rgb(kFrames[slot]), picture.RgbAt(slot * kW + 2, 2)) << "slot " << slot;
            continue;
        }
        ASSERT_EQ(kW, picture.width) << "one picture whatever the state";
        int filled = 0;
        for (int x = 0; x < kW; ++x)
            filled += picture.RgbAt(x, 1) == Rgb(kFrames[1]);
        EXPECT_EQ(c.fill, filled);
        // This is column 78 of the button, which the fill reaches only when it is complete.
        EXPECT_EQ(c.fill == kW ? Rgb(kFrames[1]) : Rgb(kFrames[0]), px.RgbAt(20 + kW - 2, 21));
        if (c.percent == 42)
            VeskTest::SavePng(picture, VeskTest::ArtifactPath(L"download_42.png"));
    }
    // The table ended at 1 percent, so this is a real change; the repeat after the capture is not.
    b->SetDownloadProcess(42);
    Capture();
    ASSERT_EQ(1, b->GetUpdate());
    b->SetDownloadProcess(42);
    EXPECT_EQ(1, b->GetUpdate()) << "the same percentage again: no repaint";
    VeskTest::SendMove(hwnd, 30, 30);
    VeskTest::SendClick(hwnd, 30, 30);
    EXPECT_EQ((std::vector<unsigned>{ 1, 2 }), dlg.Codes(41)) << "it reports in the progress look too";

    // The icon is owned: a copy has its own; a bad file keeps it.
    VeskTest::SkinFile icon(L"status_icon.png");
    ASSERT_TRUE(icon.Png(16, 16));
    EXPECT_EQ(1, b->SetIconImage(icon.Name(), 1));
    EXPECT_EQ(0, b->SetIconImage(L"status_missing.png", 1));
    ASSERT_NE(nullptr, b->Icon());
    // Each object holds an image of its own, so destroying one cannot take the icon from the
    // other.
    Download copy(*b);
    EXPECT_NE(nullptr, copy.Icon());
    EXPECT_NE(b->Icon(), copy.Icon());
    copy = *b;
    EXPECT_NE(b->Icon(), copy.Icon());
    dlg.Close();  // the window's images hold their files open
}

// With the default look on, the families that have a default image take it
// when the factory makes them; pictures and labels show the host's own.
TEST_F(StatusButtonTest, TheDefaultLookGivesEachFamilyItsSkinImage)
{
    // The setting is shared by all managers. Restoring it in a destructor also covers an ASSERT
    // that leaves the test early.
    struct DefaultLook {
        DefaultLook() { Manager::SetDefaultLook(1); }
        ~DefaultLook() { Manager::SetDefaultLook(0); }
    } look;
    MPanel* panel = dlg.Add(new MPanel(&dlg, 50, CRect(0, 0, 400, 300)));
    const struct {
        const wchar_t* name;
        int bImage;
    } cases[] = {
        { L"CTimerButton", 1 }, { L"UpgradeButton", 1 },  { L"DownloadButton", 1 }, { L"CPhotoFrame", 1 },
        { L"MProgress", 1 },    { L"MPicture", 0 },       { L"CSliderPicture", 0 }, { L"CGifPicture", 0 },
        { L"MText", 0 },
    };
    unsigned id = 60;
    for (const auto& c : cases) {
        // The factory returns a base pointer. The cast gives null for a name it cannot make as
        // well as for a control without HasImage, and the ASSERT catches both.
        auto* p = dynamic_cast<MControlFont*>(panel->CreateControl(c.name, id++, CRect(10, 10, 90, 40), L"", 1, 1));
        ASSERT_NE(nullptr, p) << std::wstring(c.name).c_str();
        EXPECT_EQ(c.bImage, p->HasImage()) << std::wstring(c.name).c_str();
    }
    Capture();
    dlg.Close();
}
