// The spin box in a real dialog: steps by its buttons and keys (wrapping at
// both ends of the range), typed digits, Backspace, the keyboard it takes on
// a click, the focus bar, and hosts that delete it from its report.
#include "InputTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using Vesk::CPoint;
using Vesk::CRect;
using Vesk::MControl;
using Vesk::MPanel;
using Vesk::MSpinButton;

namespace {

// Opens the protected state of a spin: its two child buttons as plain controls, the focus flag and
// the current look.
class ProbeSpin : public MSpinButton {
public:
    using MSpinButton::MSpinButton;
    MControl* Up() const { return (MControl*)m_pUpButton; }
    MControl* Down() const { return (MControl*)m_pDownButton; }
    int Focused() const { return m_bFocused; }
    int Look() const { return m_nState; }
};

// 100 x 24 pixels with its middle line at y = 52, so the two 8-pixel-high buttons fill y 44 ...
// 60.
const CRect kRect(40, 40, 140, 64);
const unsigned kID = 9;
// Shared by the strip drawn in SetUp and the pixel check on the up button; it is the first of that
// strip's four frames.
const uint32_t kUpColour = 0xFF40C0F0;

class SpinBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The strips are written before any spin is made: Make names only the frame image, and the
        // spin finds the button images by their file names.
        ASSERT_TRUE(frame.Png(4 * 20, 20, { InputTest::kFrames[0], InputTest::kFrames[1], InputTest::kFrames[2],
                                            InputTest::kFrames[3] }));
        ASSERT_TRUE(up.Png(4 * 10, 8, { kUpColour, 0xFF50D0F0, 0xFF60E0F0, 0xFF808080 }));
        ASSERT_TRUE(down.Png(4 * 10, 8, { 0xFFF0C040, 0xFFF0D050, 0xFFF0E060, 0xFF808080 }));
        ASSERT_TRUE(dlg.Open(300, 200));
        hwnd = dlg.Handle();
    }
    void TearDown() override { dlg.Close(); }

    // Without a parent the spin goes straight into the dialog. With one, the caller has to put it
    // into the parent's controls and give it the manager.
    ProbeSpin* Make(int nValue = 0, Vesk::MObject* pParent = nullptr)
    {
        ProbeSpin* p = new ProbeSpin(pParent ? pParent : &dlg, kID, kRect);
        if (!pParent)
            dlg.Add(p);
        p->SetImage(L"spin_frame.png", 4);
        p->SetCurValue(nValue);
        return p;
    }
    void Click(CPoint pt) { InputTest::Click(hwnd, pt); }
    // Sent, not posted, so the key has been handled and the value can be read when this returns.
    void Key(WPARAM vk) { SendMessageW(hwnd, WM_KEYDOWN, vk, 1); }

    // Declared before the dialog, so the files outlive it on destruction.
    VeskTest::SkinFile frame{ L"spin_frame.png" };
    VeskTest::SkinFile up{ L"img_spin_up.png" };
    VeskTest::SkinFile down{ L"img_spin_down.png" };
    VeskTest::ReportDialog dlg;
    HWND hwnd = nullptr;
};

TEST_F(SpinBoxTest, TheButtonsStepTheValueAndWrapAtBothEnds)
{
    struct Case {
        int value, min, max;
        bool up;
        int expected;
    };
    // A step past one end lands on the other: 150 up in 1 ... 100 gives 1. At INT_MAX and INT_MIN
    // the step has to wrap without overflowing. With the ends reversed (10, 5), 7 up gives the
    // minimum, 10.
    const Case cases[] = {
        { 0, 1, 100, true, 1 },      { 100, 1, 100, true, 1 },      { 1, 1, 100, false, 100 },
        { 50, 1, 100, false, 49 },   { 150, 1, 100, true, 1 },      { INT_MAX, 0, INT_MAX, true, 0 },
        { INT_MIN, INT_MIN, 0, false, 0 }, { 7, 10, 5, true, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + (c.up ? " up" : " down"));
        ProbeSpin* spin = Make(c.value);
        // The range is set after the value and must not pull it in: 0 moved up to 1 here would
        // step to 2, not the expected 1.
        spin->SetRange(c.min, c.max);
        dlg.reports.clear();
        MControl* button = c.up ? spin->Up() : spin->Down();
        ASSERT_NE(nullptr, button);
        Click(button->GetRect().CenterPoint());
        EXPECT_EQ(c.expected, spin->GetCurValue());
        EXPECT_EQ(std::vector<unsigned>{ 28 }, dlg.Codes(kID)) << "the buttons' own reports stay inside";
        // Each round puts a new spin with the same id on the same spot, so the old one has to go
        // first.
        dlg.Manager().RemoveControl(spin);
    }
}

TEST_F(SpinBoxTest, AClickLetsTheFieldTakeDigitsArrowsAndBackspace)
{
    ProbeSpin* spin = Make(0);
    dlg.reports.clear();
    Key('5');
    EXPECT_EQ(0, spin->GetCurValue()) << "keys do nothing without the focus";
    EXPECT_TRUE(dlg.reports.empty());

    // (60, 52) lies left of the buttons, which start at x = 126. The focus gained here lasts
    // through all the cases below, as they reuse this spin.
    Click(CPoint(kRect.left + 20, kRect.top + 12));
    EXPECT_EQ(1, spin->Focused());
    struct Case {
        const char* name;
        int start, min;
        std::vector<WPARAM> keys;
        std::vector<int> values;
        int reports;
    };
    // A digit is appended as value x 10 + digit: 0, 5, 52; then 7 makes 527, above 100, and gives
    // 1. Backspace drops the last digit: 52, 5, 0. That 0 is below the minimum and still stays,
    // and the third press changes nothing, hence two reports for three keys.
    const Case cases[] = {
        { "digits append", 0, 1, { '5', '2' }, { 5, 52 }, 2 },
        { "above the maximum wraps", 52, 1, { '7' }, { 1 }, 1 },
        { "past the digit limit the digit alone", 100, 1, { '1' }, { 1 }, 1 },
        { "below the minimum wraps", 0, 1, { '0' }, { 100 }, 1 },
        { "keypad digits", 0, 1, { VK_NUMPAD4, VK_NUMPAD2 }, { 4, 42 }, 2 },
        { "steps", 1, 1, { VK_UP, VK_ADD, VK_DOWN, VK_SUBTRACT, VK_SUBTRACT }, { 2, 3, 2, 1, 100 }, 5 },
        { "left and right", 7, 1, { VK_LEFT, VK_RIGHT }, { 7, 7 }, 0 },
        { "backspace", 52, 1, { VK_BACK, VK_BACK, VK_BACK }, { 5, 0, 0 }, 2 },
        { "other keys", 7, 1, { 'A', VK_SPACE }, { 7, 7 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spin->SetRange(c.min, 100);
        spin->SetCurValue(c.start);
        // Cleared after the setup calls, so the count covers the keys alone.
        dlg.reports.clear();
        std::vector<int> values;
        for (WPARAM vk : c.keys) {
            Key(vk);
            values.push_back(spin->GetCurValue());
        }
        EXPECT_EQ(c.values, values);
        EXPECT_EQ(c.reports, dlg.Count(kID, Vesk::kCodeSpinChange));
    }
}

TEST_F(SpinBoxTest, TheStepButtonsLeaveTheKeyboardWithTheField)
{
    MPanel* panel = dlg.Add(new MPanel(&dlg, 50, CRect(0, 0, 300, 200)));
    ProbeSpin* spin = Make(50, panel);
    // The spin bypasses dlg.Add, so it is linked by hand: the panel's list first, then the
    // manager, both before the first click.
    panel->GetControls()->push_back(spin);
    spin->SetManager(&dlg.Manager());
    // The maximum of 1000 leaves room for 51 x 10 + 3 = 513 without a wrap.
    spin->SetRange(1, 1000);

    Click(spin->Up()->GetRect().CenterPoint());
    EXPECT_EQ(51, spin->GetCurValue());
    EXPECT_EQ(1, spin->Focused());
    Key('3');
    EXPECT_EQ(513, spin->GetCurValue()) << "a spin inside a panel takes the keys";
    // A point on the panel but outside the spin, which takes the focus away.
    Click(CPoint(250, 180));
    EXPECT_EQ(0, spin->Focused());
    Key('4');
    EXPECT_EQ(513, spin->GetCurValue());
}

TEST_F(SpinBoxTest, TheButtonsSitAtTheRightEndAndTheFocusShowsABar)
{
    ProbeSpin* spin = Make(42);
    // The buttons meet on this line, 52: up covers y 44 ... 52 and down 52 ... 60, both at x 126
    // ... 136.
    const int m = kRect.top + kRect.Height() / 2;
    EXPECT_EQ(CRect(kRect.right - 14, m - 8, kRect.right - 4, m), spin->Up()->GetRect());
    EXPECT_EQ(CRect(kRect.right - 14, m, kRect.right - 4, m + 8), spin->Down()->GetRect());

    VeskTest::Pixels px = VeskTest::CaptureClient(hwnd);
    // The masks drop the alpha byte, which RgbAt does not return.
    EXPECT_EQ(InputTest::kFrames[0] & 0xFFFFFF, px.RgbAt(kRect.left + 6, m));
    EXPECT_EQ(kUpColour & 0xFFFFFF, px.RgbAt(kRect.right - 9, m - 4));

    Click(CPoint(kRect.left + 20, kRect.top + 12));
    px = VeskTest::CaptureClient(hwnd);
    VeskTest::SavePng(px, VeskTest::ArtifactPath(L"spin_focused.png"));
    // The same pixel that showed the plain frame before the click, now under the focus bar.
    const uint32_t bar = px.RgbAt(kRect.left + 6, m);
    EXPECT_NEAR(0x33, (int)(bar >> 16 & 0xFF), 2);
    EXPECT_NEAR(0x99, (int)(bar >> 8 & 0xFF), 2);
    EXPECT_NEAR(0xFF, (int)(bar & 0xFF), 2);

    // Disabling reaches the child buttons too, and a disabled spin refuses the focus with 0.
    spin->SetEnabled(0);
    EXPECT_EQ(3, spin->Look());
    EXPECT_EQ(0, spin->Up()->IsEnabled());
    EXPECT_EQ(0, spin->SetControlFocus(1));
}

TEST_F(SpinBoxTest, AHostMayDeleteTheSpinFromItsReport)
{
    for (int viaKey = 0; viaKey < 2; ++viaKey) {
        SCOPED_TRACE(viaKey ? "key" : "button");
        ProbeSpin* spin = Make(3);
        bool deleted = false;
        dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) -> long {
            // The flag is set before the removal, so a further report cannot use the spin pointer
            // again. After this the pointer is dead, and the checks below ask only the dialog.
            if (r.id == kID && r.code == Vesk::kCodeSpinChange && !deleted) {
                deleted = true;
                dlg.Manager().RemoveControl(spin);
            }
            return 0;
        };
        if (viaKey) {
            // The key route needs the focus first; this click changes no value, so the deletion
            // waits for the key.
            Click(CPoint(kRect.left + 20, kRect.top + 12));
            Key('1');
        } else {
            Click(spin->Down()->GetRect().CenterPoint());
        }
        EXPECT_TRUE(deleted);
        // The manager must not keep the deleted spin as its focus control.
        EXPECT_EQ(nullptr, dlg.Manager().GetFocusControl());
        // The handler refers to locals of this round, so it is taken off before they go out of
        // scope.
        dlg.onReport = nullptr;
    }
}

} // namespace
