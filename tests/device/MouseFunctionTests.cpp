// The mouse-function buttons in a panel of a real dialog: groups, clicks with
// the real pointer, the combo's list, looks read back from the window.
#include "device/MouseFunction.h"
#include "controls/MPanel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using Vesk::CRect;
using Vesk::CString;
using Vesk::MButton2;
using Vesk::MButton3;
using Vesk::MComboBox2;
using Vesk::MPanel;
using VeskTest::Pixels;
using VeskTest::ReportDialog;

namespace {

const COLORREF kBack = RGB(20, 22, 27);

using VeskTest::FindDropDown;

template <class T>
class Probe : public T {
public:
    using T::T;
    int State() const { return this->m_nState; }
};

struct FunctionTest : ::testing::Test {
    VeskTest::SkinFile skin{ L"function_test_push.png" };
    ReportDialog dlg;
    HWND h = nullptr;
    MPanel* panel = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(skin.Png(4 * 20, 20, { 0xFF203040, 0xFF304050, 0xFF405060, 0xFF505050 }));
        ASSERT_TRUE(dlg.Open(420, 300));
        h = dlg.Handle();
        dlg.Manager().SetBackColor(kBack, kBack);
        panel = dlg.Add(new MPanel(&dlg, 50, CRect(0, 0, 420, 300)));
        VeskTest::MoveMouse(h, 410, 290);
        VeskTest::PumpUntilIdle();
    }
    // A control made by its constructor joins the panel's children.
    template <class T>
    T* Adopt(T* p)
    {
        p->SetManager(&dlg.Manager());
        panel->GetControls()->push_back(p);
        return p;
    }
    MButton2* Button(unsigned int id, CRect rc)
    {
        return dynamic_cast<MButton2*>(panel->CreateControl(L"MButton2", id, rc, L"", 1, 1));
    }
    MComboBox2* Combo(unsigned int id, CRect rc)
    {
        auto* p = dynamic_cast<MComboBox2*>(panel->CreateControl(L"MComboBox2", id, rc, L"", 1, 1));
        if (p)
            for (int i = 0; i < 3; ++i)
                p->AddItem(L"Function", i);
        return p;
    }
    static uint32_t Select() { return VeskTest::SelectionRgb(); }
};

} // namespace

// Two buttons and a combo of the default group: clicking the combo selects
// it, unselects both buttons and opens its list; a button then unselects it.
TEST_F(FunctionTest, AGroupMixesButtonsAndACombo)
{
    MButton2* a = Button(1001, CRect(10, 10, 110, 40));
    MButton2* b = Button(1002, CRect(120, 10, 220, 40));
    MComboBox2* combo = Combo(1003, CRect(230, 10, 400, 40));
    ASSERT_TRUE(a && b && combo);
    EXPECT_EQ(CString(L"MouseFunction"), a->GetGroupName());
    a->SetCheck(1);
    EXPECT_EQ(1, a->GetCheck());
    VeskTest::PumpUntilIdle();

    VeskTest::Click(h, 300, 25);
    VeskTest::PumpUntilIdle();
    const HWND hDrop = FindDropDown();
    EXPECT_TRUE(hDrop) << "the combo's list is open";
    EXPECT_EQ(hDrop, GetActiveWindow());
    EXPECT_EQ(1, combo->GetCheck());
    EXPECT_EQ(0, a->GetCheck());
    EXPECT_EQ(0, b->GetCheck());
    EXPECT_EQ(0, dlg.Count(1003, 2)) << "the release itself reports nothing";

    VeskTest::Click(h, 160, 25);  // closes the list, then selects the button
    VeskTest::PumpUntilIdle();
    VeskTest::Click(h, 160, 25);
    VeskTest::PumpUntilIdle();
    EXPECT_FALSE(FindDropDown());
    EXPECT_EQ(1, b->GetCheck());
    EXPECT_EQ(0, combo->GetCheck());
    EXPECT_GE(dlg.Count(1002, 2), 1);
    EXPECT_GE(dlg.Count(1002, 1), 1);
}

// Group names match exactly; hidden and disabled members are unselected all
// the same, a disabled one keeping its disabled look.
TEST_F(FunctionTest, GroupsMatchExactlyAndReachEveryMember)
{
    auto* a = Adopt(new Probe<MButton2>(panel, 11, CRect(10, 50, 110, 80)));
    auto* b = Adopt(new Probe<MComboBox2>(panel, 12, CRect(120, 50, 220, 80)));
    auto* hidden = Adopt(new Probe<MButton2>(panel, 13, CRect(230, 50, 330, 80)));
    auto* disabled = Adopt(new Probe<MButton2>(panel, 14, CRect(10, 90, 110, 120)));
    a->SetGroupName(L"A");
    b->SetGroupName(L"a");
    hidden->SetGroupName(L"A");
    disabled->SetGroupName(L"A");
    b->SetCheck(1);
    hidden->SetCheck(1);
    disabled->SetCheck(1);
    hidden->SetVisible(0);
    disabled->SetEnabled(0);
    EXPECT_EQ(3, disabled->State());
    a->SetCheck(1);
    EXPECT_EQ(1, b->GetCheck()) << "\"a\" is another group";
    EXPECT_EQ(0, hidden->GetCheck());
    EXPECT_EQ(0, disabled->GetCheck());
    EXPECT_EQ(3, disabled->State()) << "keeps the disabled look";
    disabled->SetControlCheck(1);
    EXPECT_EQ(1, disabled->SetCheck(0)) << "ignored while disabled";
    a->SetGroupName(nullptr);
    EXPECT_EQ(CString(), a->GetGroupName());
}

// A release inside an MButton2 selects it and reports, also when the press
// began elsewhere; a selected button shows the selection colour whatever its
// state.
TEST_F(FunctionTest, AReleaseSelectsAndTheSelectedLookStays)
{
    MButton2* button = Button(1001, CRect(10, 10, 110, 40));
    VeskTest::SendMove(h, 50, 25);
    VeskTest::SendUp(h, 50, 25);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(1, button->GetCheck());
    EXPECT_EQ(1, dlg.Count(1001, 2));
    EXPECT_EQ(0, dlg.Count(1001, 1));
    for (bool disabled : { false, true }) {
        button->SetEnabled(disabled ? 0 : 1);
        VeskTest::MoveMouse(h, 50, 25);
        const Pixels shot = VeskTest::CaptureClient(h);
        EXPECT_EQ(Select(), shot.RgbAt(15, 15)) << (disabled ? "disabled" : "hovered");
    }
    button->SetEnabled(1);
    button->SetControlCheck(0);
    VeskTest::MoveMouse(h, 410, 290);
    VeskTest::MoveMouse(h, 50, 25);
    const Pixels hover = VeskTest::CaptureClient(h);
    VeskTest::SavePng(hover, VeskTest::ArtifactPath(L"function_hover.png"));
    EXPECT_EQ(0x333333u, hover.RgbAt(55, 20)) << "dark inside";
    EXPECT_EQ(Select(), hover.RgbAt(11, 20)) << "a frame of the selection colour";
}

// MButton3 toggles on every click and shows its pressed frame while checked.
TEST_F(FunctionTest, MButton3TogglesOnEveryClick)
{
    auto* button = dynamic_cast<MButton3*>(panel->CreateControl(L"MButton3", 1001, CRect(10, 10, 110, 40), L"", 1, 1));
    ASSERT_TRUE(button);
    button->SetImage(skin.Name(), 4);
    for (int click = 1; click <= 3; ++click) {
        VeskTest::Click(h, 50, 25);
        VeskTest::MoveMouse(h, 410, 290);
        const Pixels shot = VeskTest::CaptureClient(h);
        EXPECT_EQ(click % 2, button->GetCheck()) << click;
        EXPECT_EQ(click % 2 ? 0x405060u : 0x203040u, shot.RgbAt(60, 25)) << click;
        EXPECT_EQ(click, dlg.Count(1001, 2));
    }
    button->SetEnabled(0);
    EXPECT_EQ(1, button->SetCheck(0)) << "ignored while disabled";
}
