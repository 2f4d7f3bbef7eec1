// Tab strips in a real dialog: layout rules, clicks with the real pointer,
// pages shown and hidden, looks read back from the window.
#include "lists/Tabs.h"
#include "buttons/PushButtons.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using Vesk::CPoint;
using Vesk::CRect;
using Vesk::kCodePress;
using VeskTest::RgbOf;
using Vesk::MButton;
using Vesk::MControl;
using Vesk::MTabCtrl;
using Vesk::TabItemInfo;
using VeskTest::Pixels;
using VeskTest::ReportDialog;

namespace {

const COLORREF kBack = RGB(20, 22, 27);
const uint32_t kFrame0 = 0xFF2A5A8A, kFrame1 = 0xFFE0A030, kFrame2 = 0xFF30A050;

struct TabTest : ::testing::Test {
    VeskTest::SkinFile icon{ L"tab_test_icon.png" };      // 2 frames of 40 x 30
    VeskTest::SkinFile icon3{ L"tab_test_icon3.png" };    // 3 frames of 30 x 30
    ReportDialog dlg;
    HWND h = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(icon.Png(80, 30, { kFrame0, kFrame1 }));
        ASSERT_TRUE(icon3.Png(90, 30, { kFrame0, kFrame1, kFrame2 }));
        ASSERT_TRUE(dlg.Open(400, 300));
        h = dlg.Handle();
        dlg.Manager().SetBackColor(kBack, kBack);
        VeskTest::MoveMouse(h, 390, 290);
        VeskTest::PumpUntilIdle();
    }

    MTabCtrl* Make(CRect rc, int nTabs, bool bPages = false)
    {
        MTabCtrl* tabs = dlg.Add(new MTabCtrl(&dlg, 5, rc));
        for (int i = 0; i < nTabs; ++i) {
            MControl* page = nullptr;
            if (bPages) {
                page = tabs->CreatePanel(L"MTabLayout", 100 + i, CRect(rc.left, rc.top + 60, rc.right, rc.bottom));
                auto* panel = static_cast<Vesk::MPanel*>(page);
                panel->CreateControl(L"MButton", 200 + i, CRect(rc.left + 10, rc.top + 70, rc.left + 110, rc.top + 100),
                                     L"Page button", 1, 1);
            }
            tabs->InsertItem(10 + i, L"Profile", icon.Name(), page, 2, 0);
        }
        VeskTest::PumpUntilIdle();
        return tabs;
    }
};

} // namespace

// Icons of two 40-pixel frames make tabs 40 wide from the left padding on,
// the strip as high as the icons; -1 frames mean 3, and counts below 1
// mean 1.
TEST_F(TabTest, TabsTakeTheirIconsSize)
{
    MTabCtrl* tabs = dlg.Add(new MTabCtrl(&dlg, 5, CRect(10, 10, 250, 200)));
    tabs->SetLeftRightPading(4, 0);
    for (int i = 0; i < 3; ++i)
        tabs->InsertItem(10 + i, L"Profile", icon.Name(), nullptr, 2, 0);
    EXPECT_EQ(30, tabs->GetCtrlHeight());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CRect(14 + 40 * i, 10, 54 + 40 * i, 40), tabs->GetItemInfo(i)->rcItem);

    struct Case {
        int count;
        int frames;
        int frameWidth;
    };
    for (const Case& c : { Case{ -1, 3, 30 }, Case{ 0, 1, 90 }, Case{ -5, 1, 90 }, Case{ 3, 3, 30 } }) {
        tabs->InsertItem(20, L"Icon", icon3.Name(), nullptr, c.count, 0);
        const TabItemInfo* tab = tabs->GetItemInfo(tabs->GetItemCount() - 1);
        EXPECT_EQ(c.frames, tab->nImageCount) << c.count;
        EXPECT_EQ(c.frameWidth, tab->nFrameWidth) << c.count;
    }
    // A tab without an icon is a tab all the same.
    EXPECT_EQ(1, tabs->InsertItem(30, L"None", L"tab_test_missing.png", nullptr, 2, 25));
    EXPECT_EQ(nullptr, tabs->GetItemInfo(tabs->GetItemCount() - 1)->pImage);
    EXPECT_EQ(nullptr, tabs->GetItemInfo(99));
}

TEST_F(TabTest, TheWidthRuleSharesTheRow)
{
    struct Case {
        int tabs;
        int width;
    };
    for (const Case& c : { Case{ 3, 80 }, Case{ 5, 60 }, Case{ 2, 100 } }) {
        MTabCtrl* tabs = dlg.Add(new MTabCtrl(&dlg, 5, CRect(0, 0, 240, 100)));
        tabs->SetItemWidth(100, 60, 1);
        for (int i = 0; i < c.tabs; ++i)
            tabs->InsertItem(10 + i, L"Profile", icon.Name(), nullptr, 2, 0);
        EXPECT_EQ(c.width, tabs->GetItemInfo(0)->rcItem.Width()) << c.tabs << " tabs";
        EXPECT_EQ(c.width, tabs->GetItemInfo(c.tabs - 1)->rcItem.left / (c.tabs - 1)) << c.tabs << " tabs";
        dlg.Manager().RemoveControl(tabs);
    }
}

// A click selects the tab: its page is already shown and the others hidden
// when the host hears (id, 1, index, 0); the page's controls report to the
// host unchanged.
TEST_F(TabTest, AClickShowsThePageThenReports)
{
    MTabCtrl* tabs = Make(CRect(10, 10, 250, 250), 3, true);
    tabs->SetTabCtrlHeight(50);
    tabs->RefreshItems();
    tabs->SetSelectItem(0);
    dlg.reports.clear();
    std::vector<int> shownAtReport;
    dlg.onReport = [&](const ReportDialog::Report& r) {
        if (r.code == kCodePress && r.id == 5)
            for (int i = 0; i < 3; ++i)
                shownAtReport.push_back(tabs->GetItemInfo(i)->pPanel->IsVisible());
        return 0L;
    };
    VeskTest::Click(h, 10 + 40 + 20, 30);
    VeskTest::PumpUntilIdle();
    ASSERT_EQ(1u, dlg.reports.size());
    EXPECT_EQ(5u, dlg.reports[0].id);
    EXPECT_EQ((unsigned)kCodePress, dlg.reports[0].code);
    EXPECT_EQ(1u, dlg.reports[0].wParam);
    EXPECT_EQ((std::vector<int>{ 0, 1, 0 }), shownAtReport);
    EXPECT_EQ(1, tabs->GetSelectItem());
    // The same tab again reports nothing.
    VeskTest::Click(h, 10 + 40 + 20, 30);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(1u, dlg.reports.size());

    VeskTest::Click(h, 50, 95);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(1, dlg.Count(201, 2)) << "the shown page's button reports as the host's own";
    EXPECT_EQ(0, dlg.Count(200, 2));
}

// Hot and selected tabs show frame 1 of their icon, the others frame 0; a
// row's icons sit 10 pixels below the strip's top.
TEST_F(TabTest, HotAndSelectedTabsShowTheSecondFrame)
{
    MTabCtrl* tabs = Make(CRect(10, 10, 250, 250), 3);
    tabs->SetTabCtrlHeight(50);
    tabs->RefreshItems();
    tabs->SetSelectItem(2);
    VeskTest::MoveMouse(h, 10 + 20, 30);
    const Pixels shot = VeskTest::CaptureClient(h);
    VeskTest::SavePng(shot, VeskTest::ArtifactPath(L"tabs_row.png"));
    EXPECT_EQ(kFrame1 & 0xFFFFFF, shot.RgbAt(30, 35)) << "hot";
    EXPECT_EQ(kFrame0 & 0xFFFFFF, shot.RgbAt(70, 35)) << "neither";
    EXPECT_EQ(kFrame1 & 0xFFFFFF, shot.RgbAt(110, 35)) << "selected";
    EXPECT_EQ(RgbOf(kBack), shot.RgbAt(70, 15)) << "above the icon";
}

// SetSelectItem stores and reports any index; drawing, the wheel and keys
// check it against the tabs.
TEST_F(TabTest, AnIndexBeyondTheTabsIsHarmless)
{
    MTabCtrl* tabs = Make(CRect(10, 10, 250, 250), 3, true);
    tabs->SetTabCtrlHeight(50);
    tabs->SetSelectItem(1);
    dlg.reports.clear();
    EXPECT_EQ(1, tabs->SetSelectItem(9));
    EXPECT_EQ(9, tabs->GetSelectItem());
    ASSERT_EQ(1u, dlg.reports.size());
    EXPECT_EQ(9u, dlg.reports[0].wParam);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, tabs->GetItemInfo(i)->pPanel->IsVisible()) << "no page for tab 9";
    VeskTest::CaptureClient(h);
    SendMessageW(h, WM_KEYDOWN, VK_RIGHT, 0);
    POINT pt = { 60, 30 };
    ClientToScreen(h, &pt);
    SendMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(9, tabs->SetSelectItem(0));
    EXPECT_EQ(1, tabs->GetItemInfo(0)->pPanel->IsVisible());
}

// Deleting the selected last tab selects the last remaining visible one,
// silently; a page deleted any other way leaves its tab without a page.
TEST_F(TabTest, DeletedTabsAndPages)
{
    MTabCtrl* tabs = Make(CRect(10, 10, 250, 250), 3, true);
    tabs->SetSelectItem(2);
    dlg.reports.clear();
    tabs->DeleteItem(2);
    EXPECT_EQ(2, tabs->GetItemCount());
    EXPECT_EQ(1, tabs->GetSelectItem());
    EXPECT_TRUE(dlg.reports.empty());
    EXPECT_EQ(1, tabs->GetItemInfo(1)->pPanel->IsVisible());

    MControl* page = tabs->GetItemInfo(0)->pPanel;
    tabs->RemoveControl(page);
    EXPECT_EQ(nullptr, tabs->GetItemInfo(0)->pPanel);
    tabs->SetSelectItem(0);
    VeskTest::CaptureClient(h);
    EXPECT_EQ(0, tabs->GetItemInfo(1)->pPanel->IsVisible());

    // Hiding the selected tab keeps the selection and its page.
    tabs->SetItemVisible(0, 0);
    EXPECT_EQ(0, tabs->GetSelectItem());
    EXPECT_TRUE(tabs->GetItemInfo(0)->rcItem.IsRectEmpty());
}

// In a column the tabs are SetTabCtrlHeight high with a 1-pixel gap; without
// it they have no height and nothing can be hit.
TEST_F(TabTest, AColumnUsesTheControlHeight)
{
    MTabCtrl* tabs = dlg.Add(new MTabCtrl(&dlg, 5, CRect(10, 10, 250, 250)));
    tabs->SetTabType(Vesk::TAB_TYPE_COLUMN);
    for (int i = 0; i < 3; ++i)
        tabs->InsertItem(10 + i, L"Profile", icon.Name(), nullptr, 2, 0);
    VeskTest::Click(h, 30, 20);
    VeskTest::PumpUntilIdle();
    EXPECT_TRUE(dlg.reports.empty());
    tabs->SetTabCtrlHeight(40);
    tabs->RefreshItems();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CRect(10, 10 + 41 * i, 50, 50 + 41 * i), tabs->GetItemInfo(i)->rcItem);
    VeskTest::Click(h, 30, 10 + 41 + 20);
    VeskTest::PumpUntilIdle();
    ASSERT_EQ(1u, dlg.reports.size());
    EXPECT_EQ(1u, dlg.reports[0].wParam);
    const Pixels shot = VeskTest::CaptureClient(h);
    VeskTest::SavePng(shot, VeskTest::ArtifactPath(L"tabs_column.png"));
    EXPECT_EQ(kFrame1 & 0xFFFFFF, shot.RgbAt(30, 10 + 41 + 20)) << "the selected tab's icon, frame 1";
    EXPECT_EQ(0xFFFFFFu, shot.RgbAt(11, 10 + 41 + 2)) << "on white";
    EXPECT_EQ(kFrame0 & 0xFFFFFF, shot.RgbAt(30, 10 + 82 + 20));
}
