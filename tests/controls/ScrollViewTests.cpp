#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vesk;

namespace {

// The view with its hot child in sight.
class View : public MScrollView {
public:
    using MScrollView::MScrollView;
    MControl* Hot() const { return m_pHotControl; }
};

const COLORREF kBack = RGB(20, 22, 27);

// Row i of the content: 40 high, every 50 px from the view's top.
COLORREF RowColour(int i) { return RGB(40 + i * 6, 90, 200 - i * 4); }

// A dialog of 400 x 300 with a view at (10, 10, 310, 210) holding 30 solid
// rows: the content ends 1 490 below the view's top.
struct ViewFixture : ::testing::Test {
    VeskTest::ReportDialog dlg;
    View* view = nullptr;
    std::vector<std::string> log;
    // Solid rows that take neither moves nor the wheel until a test says so.
    std::vector<VeskTest::LoggingControl*> rows;

    void SetUp() override
    {
        ASSERT_TRUE(dlg.Open(400, 300));
        dlg.Manager().SetBackColor(kBack, kBack);
        view = dlg.Add(new View(&dlg, 100, CRect(10, 10, 310, 210)));
        for (int i = 0; i < 30; ++i) {
            const int top = 10 + i * 50;
            auto* row = new VeskTest::LoggingControl(view, 200 + i, CRect(20, top, 280, top + 40), log, RowColour(i));
            row->claims = 0;
            view->GetControls()->push_back(row);
            row->SetManager(&dlg.Manager());
            rows.push_back(row);
        }
        view->SetControlRect(view->GetRect());
    }
    void TearDown() override { dlg.Close(); }
    HWND H() const { return dlg.Handle(); }
};

void Wheel(HWND h, int x, int y, int delta)
{
    POINT pt = { x, y };
    ClientToScreen(h, &pt);
    SendMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)delta), MAKELPARAM(pt.x, pt.y));
}

} // namespace

// The content is drawn moved by the offset and clipped to the view, and
// every row is hit where it shows.
TEST_F(ViewFixture, DrawsAndHitsTheContentWhereItShows)
{
    EXPECT_EQ(1490, view->GetVirtualHeight());
    EXPECT_EQ(1, view->GetScrollVertical()->IsVisible());
    EXPECT_EQ(0, view->GetScrollHorizontal()->IsVisible());
    EXPECT_EQ(CPoint(0, 0), view->GetContentOffset());

    // Offset 520: the view shows content y 530 ... 730, row 10 (510 ... 550)
    // cut by its top edge and row 14 (710 ... 750) by its bottom edge.
    EXPECT_EQ(1, view->SetContentOffset(0, 520));
    EXPECT_EQ(CPoint(0, 520), view->GetContentOffset());
    EXPECT_EQ(0, view->SetContentOffset(0, 520));
    const VeskTest::Pixels px = VeskTest::CaptureClient(H());
    EXPECT_EQ(1, dlg.SaveSnapshot(VeskTest::ArtifactPath(L"scroll_view_offset.png").c_str()));
    struct Probe {
        int x, y;
        COLORREF expected;
    };
    const Probe probes[] = {
        { 100, 15, RowColour(10) },   // content y 535
        { 100, 35, kBack },           // content y 555: the gap between rows 10 and 11
        { 100, 205, RowColour(14) },  // content y 725
        { 100, 5, kBack },            // above the view, where row 10 would go on
        { 100, 215, kBack },          // below the view, where row 14 would go on
    };
    for (const Probe& p : probes)
        EXPECT_EQ(VeskTest::RgbOf(p.expected), px.RgbAt(p.x, p.y)) << p.x << "," << p.y;

    // Hit where drawn: window y 75 is content y 595, row 11.
    for (auto* row : rows)
        row->claims = 1;
    VeskTest::SendMove(H(), 100, 75);
    EXPECT_EQ(rows[11], view->Hot());
    // Outside the view the content is not there: window y 250 would be
    // content y 770 (row 15), but nothing there is hit.
    VeskTest::SendMove(H(), 100, 250);
    EXPECT_EQ(nullptr, view->Hot());
}

TEST_F(ViewFixture, ReportsTheUsersScrollingAsItsOwn)
{
    VeskTest::SendMove(H(), 100, 30);
    Wheel(H(), 100, 30, -240);
    // Two notches of 10 on a range of 1 490: offset 1 290 x 20 / 1 490 = 17.
    EXPECT_EQ(CPoint(0, 17), view->GetContentOffset());
    ASSERT_EQ(2u, dlg.reports.size());
    EXPECT_EQ(100u, dlg.reports[1].id);
    EXPECT_EQ((unsigned)kCodePosition, dlg.reports[1].code);
    EXPECT_EQ(17u, dlg.reports[1].wParam);
    EXPECT_EQ(1, dlg.reports[1].lParam);

    // A drag of the bar's thumb: reported once, as the view, never as bar 1.
    dlg.reports.clear();
    const CRect bar = view->GetScrollVertical()->GetRect();
    VeskTest::SendMove(H(), bar.left + 2, 40);
    VeskTest::SendDown(H(), bar.left + 2, 40);
    VeskTest::SendMove(H(), bar.left + 2, 90, MK_LBUTTON);
    VeskTest::SendUp(H(), bar.left + 2, 90);
    ASSERT_FALSE(dlg.reports.empty());
    for (const auto& r : dlg.reports) {
        EXPECT_EQ(100u, r.id);
        EXPECT_EQ(view->GetContentOffset().y, (int)r.wParam);
    }
    EXPECT_GT(view->GetContentOffset().y, 17);

    dlg.reports.clear();
    view->SetContentOffset(0, 0);
    EXPECT_TRUE(dlg.reports.empty());
}

// A host may delete the view from its scrolling report; the rest of the
// wheel message touches nothing of it.
TEST_F(ViewFixture, HostMayDeleteTheViewFromItsReport)
{
    dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) {
        if (r.id == 100)
            dlg.Manager().RemoveControl(view);
        return 0L;
    };
    VeskTest::SendMove(H(), 100, 30);
    Wheel(H(), 100, 30, -360);
    EXPECT_EQ(1u, dlg.reports.size());
    EXPECT_EQ(nullptr, dlg.GetControl(100));
    EXPECT_FALSE(VeskTest::CaptureClient(H()).Empty());
}

TEST(ScrollView, MadeByBothFactories)
{
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 200));
    MControl* top = dlg.CreateControl(L"MScrollView", 10, CRect(0, 0, 200, 150), L"", 1, 1);
    ASSERT_NE(nullptr, dynamic_cast<MScrollView*>(top));
    MControl* inner = static_cast<MScrollView*>(top)->CreateControl(L"MScrollView", 11, CRect(0, 0, 100, 80), L"", 1, 1);
    ASSERT_NE(nullptr, dynamic_cast<MScrollView*>(inner));
    EXPECT_EQ(&dlg.Manager(), inner->GetManager());
    EXPECT_EQ(nullptr, dlg.CreateControl(L"mscrollview", 12, CRect(), L"", 1, 1));
    dlg.Close();
}
