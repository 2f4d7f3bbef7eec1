// Menus through real windows: a host dialog makes a menu, shows it, and
// clicks its rows with the real pointer; the choice arrives as the posted
// message the host named.
#include "lists/Menu.h"
#include "core/Internal.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using Vesk::CPoint;
using Vesk::CRect;
using Vesk::CString;
using Vesk::MenuItem;
using Vesk::MenuWnd;
using VeskTest::Pixels;
using VeskTest::ReportDialog;

namespace {

const UINT kChoice = WM_APP + 7;

// A dialog that records the menu choices posted to it.
class MenuHost : public ReportDialog {
public:
    struct Choice {
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Choice> choices;
    std::function<void()> onChoice;

    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override
    {
        if (uMsg == kChoice) {
            choices.push_back({ wParam, lParam });
            if (onChoice)
                onChoice();
            return 0;
        }
        return ReportDialog::OnWindowMessage(uMsg, wParam, lParam);
    }
};

// Opens the layout values a host cannot set.
class Menu : public MenuWnd {
public:
    using MenuWnd::MenuWnd;
    void SetMargins(int nTop, int nBottom)
    {
        m_nTopMargin = nTop;
        m_nBottomMargin = nBottom;
    }
    HWND Handle() const { return m_hWnd; }
    MenuItem* Item(UINT uID) { return dynamic_cast<MenuItem*>(GetControl(uID)); }
};

void AddRows(MenuWnd& menu)
{
    menu.AddMenu(L"One", 1001, -1);
    menu.AddMenu(L"Two", 1002, -1);
    menu.AddSeparator(1003);
    menu.AddMenu(L"Three", 1004, -1);
}

struct MenuTest : ::testing::Test {
    MenuHost dlg;
    HWND h = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Open(400, 300));
        h = dlg.Handle();
    }
    // The menu's top-left on the screen: (60, 60) of the dialog.
    CPoint MenuPoint() const
    {
        POINT pt = { 60, 60 };
        ClientToScreen(h, &pt);
        return CPoint(pt.x, pt.y);
    }
    bool Show(Menu& menu)
    {
        if (!menu.Create(h, MenuPoint(), kChoice, 300))
            return false;
        menu.ShowWindow(SW_SHOW);
        VeskTest::PumpUntilIdle();
        return true;
    }
    static CRect WindowRect(HWND hWnd)
    {
        RECT rc = {};
        GetWindowRect(hWnd, &rc);
        return CRect(rc);
    }
};

} // namespace

// 6 + 3 x 25 + 4 + 6 = 91; a hidden row takes no height; margins of 0 count
// as 2. The window is made hidden and stays so until the host shows it.
TEST_F(MenuTest, TheRowsSizeTheWindow)
{
    struct Case {
        const char* name;
        const wchar_t* hiddenKey;
        int margin;
        int height;
        CRect separator;  // a 1-pixel line from x = 6 to W - 1
    };
    for (const Case& c : { Case{ "default", nullptr, 6, 91, CRect(6, 57, 299, 58) },
                           Case{ "hidden by title", L"Two", 6, 66, CRect(6, 32, 299, 33) },
                           Case{ "hidden by id", L"1002", 6, 66, CRect(6, 32, 299, 33) },
                           Case{ "no margins", nullptr, 0, 83, CRect(6, 53, 299, 54) } }) {
        SCOPED_TRACE(c.name);
        Menu menu;
        menu.SetMargins(c.margin, c.margin);
        AddRows(menu);
        if (c.hiddenKey)
            menu.SetItemVisible(c.hiddenKey, 0);
        ASSERT_TRUE(menu.Create(h, MenuPoint(), kChoice, 300));
        VeskTest::PumpUntilIdle();
        const CRect rc = WindowRect(menu.Handle());
        EXPECT_EQ(MenuPoint(), rc.TopLeft());
        EXPECT_EQ(300, rc.Width());
        EXPECT_EQ(c.height, rc.Height());
        EXPECT_FALSE(IsWindowVisible(menu.Handle()));
        EXPECT_EQ(h, GetActiveWindow()) << "laying out a hidden menu does not activate it";
        EXPECT_EQ(c.separator, menu.Item(1003)->GetRect());
    }
}

// Rows added after the window exists resize it without activating it, so
// the hidden menu survives until it is shown.
TEST_F(MenuTest, RowsAddedLaterDoNotActivateTheHiddenMenu)
{
    Menu menu;
    ASSERT_TRUE(menu.Create(h, MenuPoint(), kChoice, 200));
    EXPECT_EQ(CRect(0, 0, 200, 200).Size(), WindowRect(menu.Handle()).Size()) << "no rows: the square of Create";
    AddRows(menu);
    VeskTest::PumpUntilIdle();
    EXPECT_TRUE(IsWindow(menu.Handle()));
    EXPECT_EQ(h, GetActiveWindow());
    EXPECT_EQ(91, WindowRect(menu.Handle()).Height());
    menu.ShowWindow(SW_SHOW);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(menu.Handle(), GetActiveWindow());
}

// A release on a row posts (message, 0, id) and closes the menu; the host
// deletes the menu in its handler and no window is left.
TEST_F(MenuTest, AChoiceIsPostedAndTheHostMayDeleteTheMenu)
{
    VeskTest::FreedTouchWatch watch;
    const int livePopups = Vesk::Internal::LivePopupCount();
    auto* menu = new VeskTest::Trapped<Menu>;
    AddRows(*menu);
    ASSERT_TRUE(Show(*menu));
    const HWND hMenu = menu->Handle();
    EXPECT_EQ(hMenu, GetActiveWindow());
    dlg.onChoice = [&] { delete menu; };
    VeskTest::Click(hMenu, 100, 6 + 25 + 12);
    VeskTest::PumpUntilIdle();
    ASSERT_EQ(1u, dlg.choices.size());
    EXPECT_EQ(0u, dlg.choices[0].wParam);
    EXPECT_EQ(1002, dlg.choices[0].lParam);
    EXPECT_FALSE(IsWindow(hMenu));
    EXPECT_EQ(1, watch.Deleted());
    EXPECT_FALSE(watch.Touched());
    EXPECT_EQ(livePopups, Vesk::Internal::LivePopupCount());
    EXPECT_TRUE(dlg.reports.empty()) << "a menu reports to the host window only";
}

TEST_F(MenuTest, NoChoiceWithoutAReleaseOnARow)
{
    {
        // Press a row, release outside every row.
        Menu menu;
        AddRows(menu);
        ASSERT_TRUE(Show(menu));
        VeskTest::MouseDown(menu.Handle(), 100, 6 + 12);
        VeskTest::PumpUntilIdle();
        EXPECT_EQ(2, menu.Item(1001)->GetState());
        VeskTest::MouseUp(menu.Handle(), 100, 88);
        VeskTest::PumpUntilIdle();
        EXPECT_EQ(0, menu.Item(1001)->GetState());
        EXPECT_TRUE(IsWindow(menu.Handle()));
    }
    {
        // A click anywhere else activates another window: the menu closes.
        Menu menu;
        AddRows(menu);
        ASSERT_TRUE(Show(menu));
        VeskTest::Click(h, 380, 280);
        VeskTest::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(menu.Handle()));
    }
    EXPECT_TRUE(dlg.choices.empty());
}

// Queued changes apply when the window is made: they hide, disable, retitle
// and check, and never show or enable. Looks read back from the window.
TEST_F(MenuTest, QueuedChangesApplyAtCreation)
{
    Menu menu;
    AddRows(menu);
    menu.SetItemTitle(L"1001", L"Uno");
    menu.SetItemEnable(L"Three", 0);
    menu.SetItemEnable(L"Two", 1);
    menu.SetItemVisible(L"Two", 1);
    menu.SetItemCheck(L"Two", 1);
    menu.SetItemTitle(L"Missing", L"Nothing");
    EXPECT_EQ(CString(L"One"), menu.Item(1001)->GetTitle()) << "nothing before Create";
    ASSERT_TRUE(Show(menu));
    MenuItem* one = menu.Item(1001);
    MenuItem* two = menu.Item(1002);
    MenuItem* three = menu.Item(1004);
    EXPECT_EQ(CString(L"Uno"), one->GetTitle());
    EXPECT_EQ(1, two->IsEnabled());
    EXPECT_EQ(0, two->GetCheck()) << "items are not checkable";
    EXPECT_EQ(0, three->IsEnabled());
    EXPECT_EQ(3, three->GetState());
    EXPECT_EQ(0, two->SetCheck(1));
    VeskTest::MoveMouse(menu.Handle(), 100, 6 + 12);
    VeskTest::PumpUntilIdle();
    two->SetControlCheck(1);
    EXPECT_EQ(2, two->GetState());
    const Pixels shot = VeskTest::CaptureClient(menu.Handle());
    VeskTest::SavePng(shot, VeskTest::ArtifactPath(L"menu.png"));
    const uint32_t hover = VeskTest::SelectionRgb();
    EXPECT_EQ(hover, shot.RgbAt(280, 6 + 3)) << "the hovered row";
    EXPECT_EQ(hover, shot.RgbAt(280, 31 + 3)) << "the checked row shows frame 2";
    EXPECT_EQ(0x333333u, shot.RgbAt(280, 60 + 3)) << "the disabled row";
    int grey = 0, white = 0;
    for (int y = 60; y < 85; ++y)
        for (int x = 0; x < 300; ++x) {
            const uint32_t px = shot.RgbAt(x, y);
            grey += px == 0x808080;
            white += px == 0xFFFFFF;
        }
    EXPECT_GT(grey, 10) << "grey text";
    EXPECT_EQ(0, white);
    three->SetEnabled(1);
    EXPECT_EQ(0, three->GetState());
}

// An item tied to another menu closes that menu when it is deleted, and is
// safe when that menu went first.
TEST_F(MenuTest, AnItemClosesTheMenuTiedToIt)
{
    Menu owner, tied;
    AddRows(owner);
    ASSERT_TRUE(Show(owner));
    ASSERT_TRUE(tied.Create(h, MenuPoint(), kChoice, 100));
    const HWND hTied = tied.Handle();
    owner.Item(1001)->SetPopupMenu(&tied);
    owner.GetPaintManager()->RemoveControl(owner.Item(1001));
    VeskTest::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hTied));

    // A menu deleted first: the item touches nothing of it when it goes.
    VeskTest::FreedTouchWatch watch;
    auto* gone = new VeskTest::Trapped<Menu>;
    ASSERT_TRUE(gone->Create(h, MenuPoint(), kChoice, 100));
    owner.Item(1002)->SetPopupMenu(gone);
    delete gone;
    owner.GetPaintManager()->RemoveControl(owner.Item(1002));
    VeskTest::PumpUntilIdle();
    EXPECT_TRUE(IsWindow(owner.Handle()));
    EXPECT_EQ(1, watch.Deleted());
    EXPECT_FALSE(watch.Touched());
}
