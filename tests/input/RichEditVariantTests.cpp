// The rich edit's variants in a real dialog: the single-line layout, the
// log-on field's floating label, icon and line, and the spin field's
// wrapping steps, typed clamp and buttons.
#include "RichEditSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using Vesk::CLogonEdit;
using Vesk::CPoint;
using Vesk::CRect;
using Vesk::CSpinButton;
using Vesk::MEditEx;
using VeskTest::EditDialog;
using VeskTest::EditProbe;

namespace {

class VariantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.Png(4 * 40, 30, { 0xFFE0E0E0, 0xFFC0D0F0, 0xFF80A0E0, 0xFF909090 }));
        // Two 11 x 12 buttons fit a 24-pixel field, one above the other.
        ASSERT_TRUE(up.Png(4 * 11, 12, { 0xFF40A040, 0xFF60C060, 0xFF208020, 0xFF808080 }));
        ASSERT_TRUE(down.Png(4 * 11, 12, { 0xFFA04040, 0xFFC06060, 0xFF802020, 0xFF808080 }));
        ASSERT_TRUE(icon.Png(20, 20, { 0xFF2060C0 }));
        ASSERT_TRUE(dlg.Open(420, 320));
        hwnd = dlg.Handle();
    }
    void TearDown() override { dlg.Close(); }

    template <class T>
    EditProbe<T>* Make(CRect rc, const wchar_t* pszTip = nullptr)
    {
        auto* p = dlg.Add(new EditProbe<T>(&dlg, 10, rc, pszTip));
        VeskTest::PumpUntilIdle();
        return p;
    }
    EditProbe<CSpinButton>* MakeSpin(CRect rc = CRect(20, 20, 120, 44))
    {
        auto* p = dlg.Add(new EditProbe<CSpinButton>(&dlg, 12, rc));
        VeskTest::PumpUntilIdle();
        return p;
    }

    VeskTest::SkinFile frame{ L"richvar_frame.png" };
    VeskTest::SkinFile up{ L"img_spin_up.png" };
    VeskTest::SkinFile down{ L"img_spin_down.png" };
    VeskTest::SkinFile icon{ L"richvar_icon.png" };
    EditDialog dlg;
    HWND hwnd = nullptr;
};

// ---- MEditEx ----------------------------------------------------------------

TEST_F(VariantTest, EditExCentresOneLineThatScrollsSideways)
{
    const struct {
        int nHeight;
        int nPadding;
    } cases[] = { { 40, 12 }, { 24, 4 }, { 16, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nHeight);
        auto* e = Make<MEditEx>(CRect(20, 20, 220, 20 + c.nHeight), L"Name");
        EXPECT_EQ(c.nPadding, e->GetTextPadding().top);
        EXPECT_EQ(c.nPadding, e->GetTextPadding().bottom);
        EXPECT_EQ(CRect(25, 20 + c.nPadding, 215, 20 + c.nHeight - c.nPadding), e->ClientRect());
        dlg.Manager().RemoveControl(e);
    }
    // Too low for a line: the text stays inside the control.
    auto* low = Make<MEditEx>(CRect(20, 20, 220, 30));
    EXPECT_EQ(CRect(25, 20, 215, 30), low->ClientRect());
    dlg.Manager().RemoveControl(low);

    auto* e = Make<MEditEx>(CRect(20, 20, 220, 60), L"Name");
    e->SetLimitText(0);
    VeskTest::EditClick(hwnd, 40, 40);
    VeskTest::Type(hwnd, L"a long name that does not fit into the field at all, not even close");
    EXPECT_EQ(1, e->GetLineCount());
    EXPECT_GT(e->PosFromChar(0).x, 0 - 2000);
    EXPECT_LT(e->PosFromChar(0).x, 25) << "scrolled sideways to the caret";
    e->SaveShot(hwnd, L"richvar_editex.png");
}

TEST_F(VariantTest, EditExTipIsCentredOnTheLine)
{
    auto* e = Make<MEditEx>(CRect(20, 20, 220, 60), L"Name");
    e->SetImage(frame.Name(), 4);
    e->UpdateControl(1);
    VeskTest::CaptureClient(hwnd);
    const VeskTest::Pixels strip = e->Strip();
    VeskTest::SavePng(strip, VeskTest::ArtifactPath(L"richvar_editex_strip.png"));
    // Grey glyph pixels lie on the middle line of the control, none near
    // the top or the bottom edge.
    EXPECT_GT(VeskTest::CountNear(strip, CRect(5, 14, 100, 28), 0x808080, 0x30), 20);
    EXPECT_EQ(0, VeskTest::CountNear(strip, CRect(5, 0, 100, 8), 0x808080, 0x30));
    EXPECT_EQ(0, VeskTest::CountNear(strip, CRect(5, 34, 100, 40), 0x808080, 0x30));
}

// ---- CLogonEdit -------------------------------------------------------------

TEST_F(VariantTest, LogonLabelIsLargeWhileEmptyAndSmallOnceTextIsTyped)
{
    auto* e = Make<CLogonEdit>(CRect(20, 20, 260, 70), L"Account");
    ASSERT_EQ(1, e->SetIconImage(icon.Name(), 1));
    EXPECT_EQ(0, e->SetIconImage(L"richvar_missing.png", 1)) << "a failed load keeps the icon";
    EXPECT_EQ(CRect(70, 34, 255, 65), e->ClientRect());
    auto strip = [&] {
        VeskTest::CaptureClient(hwnd);
        return e->Strip();
    };
    // Label pixels: the band of the large label on the text line, the small
    // one in the top-left corner.
    const CRect rcLarge(50, 16, 180, 36), rcSmall(2, 0, 60, 14);
    VeskTest::Pixels empty = strip();
    VeskTest::SavePng(empty, VeskTest::ArtifactPath(L"richvar_logon_empty.png"));
    EXPECT_GT(VeskTest::CountNear(empty, rcLarge, 0x898989, 0x28), 30);
    EXPECT_EQ(0, VeskTest::CountNear(empty, rcSmall, 0x898989, 0x28));
    // The icon at (5, 16) and the line along the bottom.
    EXPECT_EQ(0x2060C0u, empty.RgbAt(6, 17));
    EXPECT_EQ(1, VeskTest::CountNear(empty, CRect(100, 49, 101, 50), 0x898989, 2));

    const int nState = e->GetEditState();
    VeskTest::EditPoint(hwnd, 120, 50);
    VeskTest::SendMove(hwnd, 120, 50);
    EXPECT_EQ(nState, e->GetEditState()) << "the look does not follow the mouse";

    VeskTest::EditClick(hwnd, 120, 50);
    VeskTest::Type(hwnd, L"me");
    VeskTest::Pixels typed = strip();
    VeskTest::SavePng(typed, VeskTest::ArtifactPath(L"richvar_logon_typed.png"));
    e->SaveShot(hwnd, L"richvar_logon.png");
    EXPECT_GT(VeskTest::CountNear(typed, rcSmall, 0x898989, 0x28), 10);
    EXPECT_EQ(0, VeskTest::CountNear(typed, CRect(70, 16, 180, 36), 0x898989, 0x28));
}

// ---- CSpinButton ------------------------------------------------------------

TEST_F(VariantTest, SpinStepsWrapAtTheEndsAndReport)
{
    auto* s = MakeSpin();
    const struct {
        int nFrom;
        bool bUp;
        int nTo;
    } steps[] = {
        { 100, true, 0 }, { 0, false, 100 }, { 41, true, 42 }, { 41, false, 40 },
        { 500, true, 0 },  // a value set beyond the range wraps at the next step
        { INT_MAX, true, 0 }, { INT_MIN, false, 100 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.nFrom << (step.bUp ? " up" : " down"));
        s->SetCurValue(step.nFrom);
        EXPECT_EQ(step.nFrom, s->GetCurValue());
        dlg.reports.clear();
        EXPECT_EQ(1, s->OnMessage(step.bUp ? 30 : 31, Vesk::kCodeClick, 0, 0));
        EXPECT_EQ(step.nTo, s->GetCurValue());
        EXPECT_EQ(std::to_wstring(step.nTo), std::wstring(s->GetControlTitle()));
        EXPECT_EQ(std::vector<unsigned>{ Vesk::kCodeSpinChange }, dlg.Codes(12));
    }
    // Other reports of the children stop at the field.
    dlg.reports.clear();
    EXPECT_EQ(0, s->OnMessage(30, Vesk::kCodePress, 0, 0));
    EXPECT_EQ(0, s->OnMessage(1, Vesk::kCodePosition, 0, 0));
    EXPECT_TRUE(dlg.reports.empty());
}

TEST_F(VariantTest, SpinButtonsSitAtTheRightEndAndStepByClick)
{
    auto* s = MakeSpin(CRect(20, 20, 120, 44));
    s->SetImage(frame.Name(), 4);
    Vesk::MControl* pUp = s->GetControl(30);
    Vesk::MControl* pDown = s->GetControl(31);
    ASSERT_NE(nullptr, pUp);
    ASSERT_NE(nullptr, pDown);
    EXPECT_EQ(CRect(105, 20, 116, 32), pUp->GetRect());
    EXPECT_EQ(CRect(105, 32, 116, 44), pDown->GetRect());
    EXPECT_LE(s->ClientRect().right, pUp->GetRect().left) << "the text stops short of the buttons";

    s->SetCurValue(7);
    VeskTest::EditClick(hwnd, 110, 26);
    EXPECT_EQ(8, s->GetCurValue());
    VeskTest::EditClick(hwnd, 110, 38);
    VeskTest::EditClick(hwnd, 110, 38);
    EXPECT_EQ(6, s->GetCurValue());
    EXPECT_EQ(3, dlg.Count(12, Vesk::kCodeSpinChange));
    VeskTest::EditPoint(hwnd, 300, 300);
    VeskTest::SendMove(hwnd, 300, 300);
    s->SaveShot(hwnd, L"richvar_spin.png");
    const VeskTest::Pixels px = VeskTest::CaptureClient(hwnd);
    EXPECT_EQ(0x40A040u, px.RgbAt(106, 21));
    EXPECT_EQ(0xA04040u, px.RgbAt(106, 42));

    // Disabled: the buttons follow, the field keeps its look.
    const int nState = s->GetEditState();
    s->SetEnabled(0);
    EXPECT_EQ(0, pUp->IsEnabled());
    EXPECT_EQ(0, pDown->IsEnabled());
    EXPECT_EQ(nState, s->GetEditState());
    VeskTest::EditClick(hwnd, 110, 26);
    EXPECT_EQ(6, s->GetCurValue());
}

TEST_F(VariantTest, SpinTypingTakesDigitsAndClampsIntoTheRange)
{
    auto* s = MakeSpin();
    VeskTest::EditClick(hwnd, 40, 32);
    const struct {
        const wchar_t* pszTyped;  // over the whole text
        int nStart;
        int nValue;
        const wchar_t* pszShown;
    } cases[] = {
        { L"42", 0, 42, L"42" },
        { L"250", 0, 100, L"100" },
        { L"abc", 5, 5, L"5" },  // nothing a number cannot hold is typed
        { L"4x2", 0, 42, L"42" },
        { L"007", 0, 7, L"7" },
        { L"-3", 0, 3, L"3" },  // no minus sign while the range is positive
        { L"99999999999999", 0, 100, L"100" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::wstring(c.pszTyped).c_str() << " from " << c.nStart);
        s->SetCurValue(c.nStart);
        s->SetSelAll();
        VeskTest::Type(hwnd, c.pszTyped);
        EXPECT_EQ(c.nValue, s->GetCurValue());
        EXPECT_STREQ(c.pszShown, s->GetControlTitle());
    }
    // Typed beyond the end while the value already is that end: the text
    // comes back all the same.
    s->SetCurValue(100);
    s->SetSel(-1, -1);
    VeskTest::Type(hwnd, L"0");
    EXPECT_EQ(100, s->GetCurValue());
    EXPECT_STREQ(L"100", s->GetControlTitle());
    EXPECT_EQ(0, dlg.Count(12, Vesk::kCodeSpinChange)) << "typed changes are not reported";

    // An emptied field is 0, shown; at 0 already it stays empty.
    s->SetCurValue(5);
    s->SetSelAll();
    VeskTest::SendKey(hwnd, VK_DELETE);
    EXPECT_EQ(0, s->GetCurValue());
    EXPECT_STREQ(L"0", s->GetControlTitle());
    s->SetSelAll();
    VeskTest::SendKey(hwnd, VK_DELETE);
    EXPECT_EQ(0, s->GetCurValue());
    EXPECT_STREQ(L"", s->GetControlTitle());

    // Pasted text that is no number gives the value's own text back.
    s->SetCurValue(12);
    s->SetSelAll();
    s->ReplaceSel(L"12 apples");
    EXPECT_EQ(12, s->GetCurValue());
    EXPECT_STREQ(L"12", s->GetControlTitle());

    // A range below 0 takes a minus sign.
    s->SetRange(-50, 50);
    s->SetCurValue(1);
    s->SetSelAll();
    VeskTest::Type(hwnd, L"-70");
    EXPECT_EQ(-50, s->GetCurValue());
    EXPECT_STREQ(L"-50", s->GetControlTitle());
}

} // namespace
