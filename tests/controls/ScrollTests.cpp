/*
 * Checks scroll bars on two levels: bars without a window, whose thumb, page and position are read
 * straight after a call, and bars in a real dialog, driven by mouse messages and judged by their
 * reports and by captured pixels. The first kind uses probes that open up protected state and a
 * parent that logs repaint requests and reports in order. Many numbers rest on one bar: 300 px
 * long with range 1000 and a 100-px thumb, so that one pixel of its 200 px of travel is worth 5
 * units of position.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vesk;

namespace {

// Bars with their protected state in reach of the tests.
template <class Bar>
class Probe : public Bar {
public:
    Probe(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1) : Bar(pParent, uID, rect, bVisible) {}
    CRect Thumb() const { return this->m_rcThumb; }
    int Page() const { return this->m_nPageSize; }
    int AutoPage() const { return this->m_bAutoPage; }
    int Scrollable() const { return this->m_bScrollable; }
    int State() const { return this->m_nThumbState; }
    int Hover() const { return this->m_bHover; }
    int Count() const { return this->m_nImageCount; }
    // The arrow size takes length off both ends of the track: 10 on a 300-px bar leaves a track of
    // 280.
    void SetArrowSize(int a)
    {
        this->m_nArrowSize = a;
        this->SetRange();
    }
    using Bar::SetControlRect;
};
using VBar = Probe<CScrollVertical>;
using HBar = Probe<CScrollHorizontal>;

// A parent without a window that records, in order, what a bar asks of it.
class Recorder : public MObject {
public:
    std::vector<std::string> calls;
    std::function<void(unsigned, unsigned, unsigned, long)> onReport;
    long OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam) override
    {
        // The entry is written before the hook runs, so the log stays in call order even if the
        // hook makes the bar do more.
        calls.push_back("report " + std::to_string(nID) + " " + std::to_string(nCode) + " " +
                        std::to_string(wParam) + " " + std::to_string(lParam));
        if (onReport)
            onReport(nID, nCode, wParam, lParam);
        return 0;
    }
    long OnControlUpdate(CRect, int bRebuild, MControl*) override
    {
        calls.push_back(bRebuild ? "update 1" : "update 0");
        return 0;
    }
};

const COLORREF kBack = RGB(200, 180, 160);

// The real pointer goes there too, so that the window sees no leave while
// the test pumps its messages.
void Hover(HWND h, int x, int y)
{
    VeskTest::MoveMouse(h, x, y);
    VeskTest::PumpUntilIdle();
    VeskTest::SendMove(h, x, y);
}

} // namespace

// ---- thumb geometry -----------------------------------------------------------

TEST(ScrollBar, ThumbGeometryOfTheVerticalBar)
{
    struct Case {
        const char* what;
        int height, arrow, range, pos, page;  // page 0: derived
        int expPage, expTop, expLength, expScrollable, expPos;
    };
    // The derived page fits the larger of the bar's length and a tenth of the range: 300 for range
    // 1000, 10000 for range 100000. The thumb is track x page / range, but at least 100, or track
    // - 50 where the track is under 150, and not under 1 while there is a track: 300 x 300 / 1000
    // = 90 becomes 100, a track of 120 gives 70, one of 40 gives 1. The top is the position's
    // share of the remaining travel: 200 x 500 / 1000 = 100.
    const Case cases[] = {
        { "fresh 300-px bar", 300, 0, 1000, 0, 0, 300, 0, 100, 1, 0 },
        { "position 500", 300, 0, 1000, 500, 0, 300, 100, 100, 1, 500 },
        { "short track of 120", 120, 0, 1000, 0, 0, 120, 0, 70, 1, 0 },
        { "track of 150 keeps 100", 150, 0, 1000, 0, 0, 150, 0, 100, 1, 0 },
        { "track of 40: thumb of 1, not negative", 40, 0, 1000, 0, 0, 100, 0, 1, 1, 0 },
        { "track of 50: thumb of 1, not 0", 50, 0, 1000, 1000, 0, 100, 49, 1, 1, 1000 },
        { "no track at all", 0, 0, 1000, 300, 0, 100, 0, 0, 1, 300 },
        { "range 0", 300, 0, 0, 0, 0, 300, 0, 300, 0, 0 },
        { "negative range", 300, 0, -5, 7, 0, 300, 0, 300, 0, 7 },
        { "long page share", 300, 0, 1000, 0, 600, 600, 0, 180, 1, 0 },
        { "derived page of a long range", 300, 0, 100000, 0, 0, 10000, 0, 100, 1, 0 },
        { "position beyond the range is pulled back", 300, 0, 1000, 5000, 0, 300, 200, 100, 1, 1000 },
        { "negative position stays at the top", 300, 0, 1000, -100, 0, 300, 0, 100, 1, -100 },
        { "arrows at both ends, top", 300, 10, 1000, 0, 0, 300, 10, 100, 1, 0 },
        { "arrows at both ends, bottom", 300, 10, 1000, 1000, 0, 300, 190, 100, 1, 1000 },
        { "page as large as the range", 300, 0, 300, 0, 0, 300, 0, 300, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VBar bar(nullptr, 50, CRect(0, 0, 12, c.height));
        bar.SetArrowSize(c.arrow);
        bar.SetScrollMaxRange(c.range);  // derives the page for this range
        // A page of 0 leaves the derived page in place, so the range has to be set before. The two
        // ends of the position differ: 5000 is stored as 1000, while -100 is kept and only the
        // thumb stops at the top.
        bar.SetScrollInfo(c.range, c.pos, c.page, 0);
        EXPECT_EQ(c.expPage, bar.Page());
        EXPECT_EQ(c.expTop, bar.Thumb().top);
        EXPECT_EQ(c.expLength, bar.Thumb().Height());
        EXPECT_EQ(CRect(0, c.expTop, 12, c.expTop + c.expLength), bar.Thumb());
        EXPECT_EQ(c.expScrollable, bar.Scrollable());
        EXPECT_EQ(c.expPos, bar.GetScrollCurrentPos());
    }
}

TEST(ScrollBar, FreshBarsDeriveTheirPageAndRederiveItWithTheRange)
{
    VBar v(nullptr, 1, CRect(0, 10, 5, 310));
    EXPECT_EQ(1000, v.GetScrollMaxRange());
    EXPECT_EQ(300, v.Page());
    EXPECT_EQ(1, v.AutoPage());
    EXPECT_EQ(CRect(0, 10, 5, 110), v.Thumb());
    EXPECT_EQ(1, v.Scrollable());

    // The page is derived again as 300, which is not less than 200.
    v.SetScrollMaxRange(200);
    EXPECT_EQ(300, v.Page());
    EXPECT_EQ(0, v.Scrollable());

    // A page of the host's own stays when the range changes.
    v.SetScrollSize(50, 0);
    EXPECT_EQ(0, v.AutoPage());
    // With derivation still on, this range would give a page of 500, a tenth of it.
    v.SetScrollMaxRange(5000);
    EXPECT_EQ(50, v.Page());

    HBar h(nullptr, 2, CRect(10, 0, 310, 5));
    EXPECT_EQ(300, h.Page());
    EXPECT_EQ(CRect(10, 0, 110, 5), h.Thumb());
    h.SetScrollCurrentPos(500);
    EXPECT_EQ(CRect(110, 0, 210, 5), h.Thumb());
    // Kept on the bar as the vertical one is.
    h.SetScrollCurrentPos(5000);
    EXPECT_EQ(CRect(210, 0, 310, 5), h.Thumb());
    EXPECT_EQ(1000, h.GetScrollCurrentPos());
}

TEST(ScrollBar, PositionMappedAgainstTheView)
{
    VBar v(nullptr, 1, CRect(0, 0, 5, 300));
    v.SetScrollMaxRange(600);  // page 300, thumb 150
    // This call maps the position against the range less the bar's length, 600 - 300 = 300, and
    // not against the range: 150 of 300 is half of the 150 px of travel, so the top is 75.
    // SetScrollCurrentPos would put it at 150 x 150 / 600 = 37.
    v.SetScrollCurrentPosEx(150);
    EXPECT_EQ(CRect(0, 75, 5, 225), v.Thumb());
    // Range equal to the bar's length: nothing to map against, no division.
    v.SetScrollMaxRange(300);
    v.SetScrollCurrentPosEx(100);
    EXPECT_EQ(0, v.Thumb().top);
    EXPECT_EQ(0, v.Scrollable());
    // Here the range less the length is negative, -100; the thumb must stay at the top all the
    // same.
    v.SetScrollMaxRange(200);
    v.SetScrollCurrentPosEx(100);
    EXPECT_EQ(0, v.Thumb().top);

    // The horizontal bar keeps its thumb.
    HBar h(nullptr, 2, CRect(0, 0, 300, 5));
    // The thumb is moved off the start first; there, the comparison below could not tell a kept
    // thumb from one moved to 0.
    h.SetScrollCurrentPos(500);
    const CRect before = h.Thumb();
    h.SetScrollCurrentPosEx(0);
    EXPECT_EQ(before, h.Thumb());
    EXPECT_EQ(0, h.GetScrollCurrentPos());
}

TEST(ScrollBar, ScrollRowStaysWithinTheRange)
{
    VBar v(nullptr, 1, CRect(0, 0, 5, 300));
    struct Step {
        int rows, expPos, expChanged;
    };
    // A row is 10 units of position at first. The steps run on one bar, each from where the last
    // one ended: 0 + 3 x 10 = 30, then 30 + 2000 is cut to 1000, and later -2 rows give 980. The
    // return value tells whether the position changed, so a step against an end yields 0.
    const Step steps[] = { { -1, 0, 0 }, { 3, 30, 1 }, { 200, 1000, 1 }, { 1, 1000, 0 }, { -2, 980, 1 } };
    for (const Step& s : steps) {
        EXPECT_EQ(s.expChanged, v.ScrollRow(s.rows)) << s.rows;
        EXPECT_EQ(s.expPos, v.GetScrollCurrentPos()) << s.rows;
    }
    v.SetScrollSize(0, 25);
    EXPECT_EQ(1, v.ScrollRow(-1));
    EXPECT_EQ(955, v.GetScrollCurrentPos());
}

// ---- moves and reports -------------------------------------------------------

TEST(ScrollBar, MoveRangeRepaintsThenReportsLast)
{
    Recorder parent;
    VBar v(&parent, 50, CRect(0, 0, 12, 300));
    int changingDuringReport = -1, posDuringReport = -1;
    CRect thumbDuringReport;
    parent.onReport = [&](unsigned, unsigned, unsigned, long) {
        changingDuringReport = v.IsChangeing();
        posDuringReport = v.GetScrollCurrentPos();
        thumbDuringReport = v.Thumb();
    };
    // The argument is in pixels of thumb travel, and the return value is the pixels really moved:
    // 50 px give 50 x 1000 / 200 = 250 units. The report has to come last, after position, thumb
    // and repaint request, since the host may read the bar from there or even delete it.
    EXPECT_EQ(50, v.MoveRange(50));
    EXPECT_EQ((std::vector<std::string>{ "update 1", "report 50 8 250 0" }), parent.calls);
    EXPECT_EQ(1, changingDuringReport);
    EXPECT_EQ(250, posDuringReport);
    EXPECT_EQ(CRect(0, 50, 12, 150), thumbDuringReport);
    EXPECT_EQ(0, v.IsChangeing());

    // Clamped at both ends; nothing left to move reports nothing.
    parent.calls.clear();
    // The thumb stands at 50 of 200, so only 150 of the 1000 px are left; the way back below is
    // the full -200.
    EXPECT_EQ(150, v.MoveRange(1000));
    EXPECT_EQ(1000, v.GetScrollCurrentPos());
    EXPECT_EQ(0, v.MoveRange(10));
    EXPECT_EQ(0, v.MoveRange(0));
    EXPECT_EQ(-200, v.MoveRange(-999));
    EXPECT_EQ(0, v.GetScrollCurrentPos());
    EXPECT_EQ((std::vector<std::string>{ "update 1", "report 50 8 1000 0", "update 1", "report 50 8 0 0" }),
              parent.calls);

    // Values set from code are never reported, and not repainted either.
    parent.calls.clear();
    v.SetScrollCurrentPos(400);
    v.SetScrollMaxRange(2000);
    v.SetScrollSize(100, 5);
    v.SetScrollInfo(3000, 10, 0, 0);
    v.ScrollRow(4);
    v.SetScrollCurrentPosEx(7);
    EXPECT_TRUE(parent.calls.empty());

    // A hidden bar reports without asking for a repaint.
    VBar hidden(&parent, 51, CRect(0, 0, 12, 300), 0);
    EXPECT_EQ(20, hidden.MoveRange(20));
    EXPECT_EQ((std::vector<std::string>{ "report 51 8 100 0" }), parent.calls);
}

TEST(ScrollBar, EndChildrenFollowTheBarAndStepIt)
{
    Recorder parent;
    VBar v(&parent, 50, CRect(0, 0, 12, 300));
    std::vector<VeskTest::SolidControl*> ends;
    // Ids 6 and 7 take the top and bottom ends, 4 and 5 the left and right ones. All start with
    // the same odd rectangle, so that one left untouched shows.
    for (unsigned id : { 6u, 7u, 4u, 5u, 9u }) {
        ends.push_back(new VeskTest::SolidControl(&v, id, CRect(1, 2, 3, 4)));
        v.GetControls()->push_back(ends.back());
    }
    v.SetArrowSize(10);
    // The rectangle is set again once the children and the arrow size are in place, so that the
    // layout takes in both.
    v.SetControlRect(CRect(0, 0, 12, 300));
    EXPECT_EQ(CRect(0, 0, 12, 10), ends[0]->GetRect());
    EXPECT_EQ(CRect(0, 290, 12, 300), ends[1]->GetRect());
    EXPECT_EQ(CRect(0, 0, 10, 300), ends[2]->GetRect());
    EXPECT_EQ(CRect(2, 0, 12, 300), ends[3]->GetRect());
    EXPECT_EQ(CRect(1, 2, 3, 4), ends[4]->GetRect());  // other ids are left alone

    // Arrow reports step by a line (lParam 2 only): track 280, thumb 100.
    parent.calls.clear();
    struct Arrow {
        unsigned id;
        long lParam;
        int expTop, expPos;
    };
    // Ids 2 and 4 step forward, 1 and 3 back, by 10 px of thumb. The travel is 280 - 100 = 180, so
    // 10 px give 10 x 1000 / 180 = 55 and 20 px give 111, both rounded down. The tops include the
    // 10-px arrow. The last two rows, with another lParam and an unknown id, must change nothing.
    const Arrow arrows[] = { { 2, 2, 20, 55 }, { 4, 2, 30, 111 }, { 3, 2, 20, 55 },
                             { 1, 2, 10, 0 },  { 2, 1, 10, 0 },   { 8, 2, 10, 0 } };
    for (const Arrow& a : arrows) {
        EXPECT_EQ(0, v.OnMessage(a.id, 2, 0, a.lParam));
        EXPECT_EQ(a.expTop, v.Thumb().top) << a.id;
        EXPECT_EQ(a.expPos, v.GetScrollCurrentPos()) << a.id;
    }
    EXPECT_EQ(8u, parent.calls.size());

    // End children are shown only while the bar can scroll.
    v.SetScrollMaxRange(100);
    v.SetControlRect(CRect(0, 0, 12, 300));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(0, ends[i]->IsVisible()) << i;
    EXPECT_EQ(1, ends[4]->IsVisible());
}

// A bar alone in a dialog, driven by real mouse messages: a 300-px bar of
// range 1000 with a 100-px thumb.
TEST(ScrollBar, DragAndPageClicksInADialog)
{
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(200, 320));
    VBar* bar = dlg.Add(new VBar(&dlg, 50, CRect(20, 0, 32, 300)));
    const HWND h = dlg.Handle();
    int changing = -1;
    dlg.onReport = [&](const VeskTest::ReportDialog::Report&) {
        changing = bar->IsChangeing();
        return 0L;
    };

    // Hover over the thumb, press on it and drag by 50 pixels.
    VeskTest::SendMove(h, 25, 50);
    // State 1 means the mouse is over the thumb, 2 that the thumb is held, 0 neither; Hover tells
    // of the whole bar.
    EXPECT_EQ(1, bar->State());
    EXPECT_EQ(1, bar->Hover());
    VeskTest::SendDown(h, 25, 50);
    EXPECT_EQ(2, bar->State());
    VeskTest::SendMove(h, 25, 100, MK_LBUTTON);
    ASSERT_EQ(1u, dlg.reports.size());
    EXPECT_EQ(50u, dlg.reports[0].id);
    EXPECT_EQ((unsigned)kCodePosition, dlg.reports[0].code);
    EXPECT_EQ(250u, dlg.reports[0].wParam);
    EXPECT_EQ(0, dlg.reports[0].lParam);
    EXPECT_EQ(1, changing);
    EXPECT_EQ(0, bar->IsChangeing());
    EXPECT_EQ(2, bar->State());
    // Dragging far beyond the end stops the thumb at the bottom.
    VeskTest::SendMove(h, 25, 900, MK_LBUTTON);
    EXPECT_EQ(1000, bar->GetScrollCurrentPos());
    // Coming back from y 900 gives 250 again, so the thumb follows the distance from the press
    // point, 100 - 50 px, and the overshoot is not added up.
    VeskTest::SendMove(h, 25, 100, MK_LBUTTON);
    EXPECT_EQ(250, bar->GetScrollCurrentPos());
    VeskTest::SendUp(h, 25, 100);
    EXPECT_EQ(1, bar->State());
    VeskTest::SendMove(h, 25, 20);
    EXPECT_EQ(0, bar->State());
    EXPECT_EQ(1, bar->Hover());
    VeskTest::SendMove(h, 100, 20);
    EXPECT_EQ(0, bar->Hover());

    // Page clicks: the thumb moves by 300 x 300 / 1000 = 90 pixels, clamped.
    struct Click {
        int y, expTop, expPos;
    };
    // The drag left the thumb at 50, and each click goes on from the last: 50 + 90 = 140, which is
    // 140 x 5 = 700 units; 140 + 90 is cut to 200; then upwards 110, 20 and, cut again, 0.
    const Click clicks[] = { { 250, 140, 700 }, { 280, 200, 1000 }, { 10, 110, 550 }, { 10, 20, 100 }, { 10, 0, 0 } };
    for (const Click& c : clicks) {
        dlg.reports.clear();
        VeskTest::SendClick(h, 25, c.y);
        EXPECT_EQ(c.expTop, bar->Thumb().top) << c.y;
        ASSERT_EQ(1u, dlg.reports.size()) << c.y;
        EXPECT_EQ((unsigned)c.expPos, dlg.reports[0].wParam) << c.y;
    }
    // At the top already: a click above the thumb has nowhere to go.
    dlg.reports.clear();
    bar->SetScrollCurrentPos(0);
    VeskTest::SendClick(h, 25, 0);
    EXPECT_TRUE(dlg.reports.empty());

    // An inactive bar ignores the mouse.
    bar->SetScrollMaxRange(200);
    ASSERT_EQ(0, bar->Scrollable());
    const int nState = bar->State();
    const CRect rcThumb = bar->Thumb();
    VeskTest::SendClick(h, 25, 250);
    VeskTest::SendMove(h, 25, 150);
    EXPECT_TRUE(dlg.reports.empty());
    EXPECT_EQ(nState, bar->State());
    EXPECT_EQ(rcThumb, bar->Thumb());

    // A disabled bar too.
    bar->SetScrollMaxRange(1000);
    bar->SetEnabled(0);
    VeskTest::SendClick(h, 25, 250);
    EXPECT_TRUE(dlg.reports.empty());
    dlg.Close();
}

TEST(ScrollBar, HostMayDeleteTheBarWhileItReports)
{
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(200, 320));
    VBar* bar = dlg.Add(new VBar(&dlg, 50, CRect(20, 0, 32, 300)));
    // The report comes from inside the bar's own mouse handling, so once it returns, nothing
    // further may touch the removed control. Clearing the pointer keeps a second report from
    // removing it twice.
    dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) {
        if (r.code == kCodePosition && bar) {
            dlg.Manager().RemoveControl(bar);
            bar = nullptr;
        }
        return 0L;
    };
    VeskTest::SendClick(dlg.Handle(), 25, 250);
    EXPECT_EQ(nullptr, bar);
    EXPECT_EQ(1, dlg.Count(50, kCodePosition));
    // The window goes on working without it.
    VeskTest::SendClick(dlg.Handle(), 25, 250);
    EXPECT_EQ(1, dlg.Count(50, kCodePosition));
    EXPECT_FALSE(VeskTest::CaptureClient(dlg.Handle()).Empty());
    dlg.Close();
}

// A drag lasts as long as the press that started it, also when that press's
// release never reaches the bar: here the bar is hidden while it is held.
TEST(ScrollBar, DragEndsWithThePressWhoseReleaseItMissed)
{
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(200, 320));
    VBar* bar = dlg.Add(new VBar(&dlg, 50, CRect(20, 0, 32, 300)));
    const HWND h = dlg.Handle();
    VeskTest::SendMove(h, 25, 50);
    VeskTest::SendDown(h, 25, 50);
    ASSERT_EQ(2, bar->State());
    bar->SetVisible(0);
    VeskTest::SendUp(h, 25, 50);
    bar->SetVisible(1);
    // A move without a button is no drag: nothing moves, nothing is reported.
    VeskTest::SendMove(h, 25, 150);
    // Were the drag still on, the 100 px from the press at y 50 would have made a report and a
    // position of 500.
    EXPECT_TRUE(dlg.reports.empty());
    EXPECT_EQ(0, bar->GetScrollCurrentPos());
    // The next press drags as usual.
    VeskTest::SendMove(h, 25, 50);
    VeskTest::SendDown(h, 25, 50);
    VeskTest::SendMove(h, 25, 100, MK_LBUTTON);
    VeskTest::SendUp(h, 25, 100);
    EXPECT_EQ(1, dlg.Count(50, kCodePosition));
    EXPECT_EQ(250, bar->GetScrollCurrentPos());
    dlg.Close();
}

TEST(ScrollBar, HorizontalDragAndPageClick)
{
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(320, 100));
    HBar* bar = dlg.Add(new HBar(&dlg, 60, CRect(0, 20, 300, 30)));
    const HWND h = dlg.Handle();
    VeskTest::SendMove(h, 50, 25);
    EXPECT_EQ(1, bar->State());
    VeskTest::SendDown(h, 50, 25);
    EXPECT_EQ(2, bar->State());
    VeskTest::SendMove(h, 100, 25, MK_LBUTTON);
    VeskTest::SendUp(h, 100, 25);
    EXPECT_EQ(1, bar->State());
    VeskTest::SendClick(h, 250, 25);
    EXPECT_EQ((std::vector<unsigned>{ kCodePosition, kCodePosition }), dlg.Codes(60));
    ASSERT_EQ(2u, dlg.reports.size());
    EXPECT_EQ(250u, dlg.reports[0].wParam);
    EXPECT_EQ(700u, dlg.reports[1].wParam);
    EXPECT_EQ(CRect(140, 20, 240, 30), bar->Thumb());
    dlg.Close();
}

// ---- images and drawing --------------------------------------------------------

TEST(ScrollBar, DefaultImagesAndFrameLayouts)
{
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(200, 200));
    ASSERT_EQ(102u, dlg.Manager().GetScrollVID());
    ASSERT_EQ(101u, dlg.Manager().GetScrollHID());

    // The library's strips: three 4-px frames side by side; four 22 x 5
    // frames stacked. The count asked for does not change the layout.
    VBar* v = dlg.Add(new VBar(&dlg, 10, CRect(0, 0, 12, 100)));
    HBar* hb = dlg.Add(new HBar(&dlg, 11, CRect(20, 0, 120, 5)));
    EXPECT_EQ(CSize(4, 72), v->GetImageSize());
    EXPECT_EQ(4, v->Count());
    EXPECT_EQ(CSize(22, 5), hb->GetImageSize());
    // A count of 0 is taken as 1, while the frame stays a third of the strip's width.
    EXPECT_EQ(1, v->SetImage(102, L"PNG", 0));
    EXPECT_EQ(CSize(4, 72), v->GetImageSize());
    EXPECT_EQ(1, v->Count());

    // Without resource ids the skins files are taken, one frame each; a
    // file's horizontal frames are a third of its width.
    VeskTest::SkinFile fv(L"img_scroll_v.png"), fh(L"img_scroll_h.png");
    ASSERT_TRUE(fv.Png(30, 60, { 0xFF101010, 0xFF202020, 0xFF303030 }));
    ASSERT_TRUE(VeskTest::WriteStackedStrip(fh.Path(), 66, 5, { 0xFF000000, 0xFF111111, 0xFF222222, 0xFF333333 }));
    // A bar has its images by the time Add returns, so the ids must be cleared before the next
    // bars are made.
    dlg.Manager().SetScrollResID(0, 0);
    VBar* v2 = dlg.Add(new VBar(&dlg, 12, CRect(40, 0, 52, 100)));
    HBar* h2 = dlg.Add(new HBar(&dlg, 13, CRect(60, 0, 160, 5)));
    EXPECT_EQ(CSize(10, 60), v2->GetImageSize());
    EXPECT_EQ(1, v2->Count());
    EXPECT_EQ(CSize(22, 5), h2->GetImageSize());
    EXPECT_EQ(1, h2->Count());
    dlg.Close();

    // No manager, no file, no name: nothing taken, the old strip kept.
    VBar lone(nullptr, 1, CRect(0, 0, 5, 100));
    EXPECT_EQ(0, lone.SetImage(L"panel_scroll_v.png", 1));
    EXPECT_EQ(0, lone.SetImage(102, L"PNG", 4));
    VeskTest::ReportDialog dlg2;
    ASSERT_TRUE(dlg2.Open(100, 100));
    // The ids cleared in the first dialog do not carry over: this bar starts with the library's
    // strip, whose size must outlast the failed calls below.
    VBar* v3 = dlg2.Add(new VBar(&dlg2, 10, CRect(0, 0, 12, 100)));
    EXPECT_EQ(0, v3->SetImage(L"panel_no_such_file.png", 1));
    EXPECT_EQ(0, v3->SetImage(nullptr, 1));
    EXPECT_EQ(0, v3->SetImage(L"", 1));
    EXPECT_EQ(0, v3->SetImage(4242, L"PNG", 4));
    EXPECT_EQ(0, v3->SetImage(102, L"", 4));
    EXPECT_EQ(CSize(4, 72), v3->GetImageSize());
    dlg2.Close();
}

// The thumb's frame follows the mouse: track frame 0 beneath, frame 1 under
// the mouse, frame 2 otherwise and while dragged.
TEST(ScrollBar, VerticalFramesFollowTheMouse)
{
    const uint32_t track = 0xFF204060, hover = 0xFF40C040, thumb = 0xFFC04040;
    VeskTest::SkinFile f(L"panel_scroll_v.png");
    ASSERT_TRUE(f.Png(30, 72, { track, hover, thumb }));
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(100, 320));
    dlg.Manager().SetBackColor(kBack, kBack);
    VBar* bar = dlg.Add(new VBar(&dlg, 50, CRect(20, 10, 30, 310)));
    ASSERT_EQ(1, bar->SetImage(f.Name(), 1));
    const HWND h = dlg.Handle();

    struct Step {
        const char* what;
        std::function<void()> act;
        uint32_t expThumb;
    };
    // The order matters, as each step starts from the mouse state the last one left. The drag by
    // 20 px moves the thumb to y 30 to 130, so the release at y 60 still lies on it.
    const Step steps[] = {
        { "normal", [] {}, thumb },
        { "hover", [&] { Hover(h, 25, 40); }, hover },
        { "pressed", [&] { VeskTest::SendDown(h, 25, 40); }, thumb },
        { "dragged", [&] { VeskTest::SendMove(h, 25, 60, MK_LBUTTON); }, thumb },
        { "released on the thumb", [&] { VeskTest::SendUp(h, 25, 60); }, hover },
        { "left", [&] { Hover(h, 80, 60); }, thumb },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        const VeskTest::Pixels px = VeskTest::CaptureClient(h);
        // The thumb is read after the step, because the drag moves it. 20 px below its end is bare
        // track, and x 35 lies to the right of the bar.
        const CRect t = bar->Thumb();
        EXPECT_EQ(s.expThumb & 0xFFFFFF, px.RgbAt(25, (t.top + t.bottom) / 2));
        EXPECT_EQ(track & 0xFFFFFF, px.RgbAt(25, t.bottom + 20));
        EXPECT_EQ(VeskTest::RgbOf(kBack), px.RgbAt(35, 100));
    }
    dlg.Close();
}

TEST(ScrollBar, HorizontalFramesAndTrackLine)
{
    const uint32_t unused = 0xFFFF00FF, normal = 0xFF3060A0, hover = 0xFF60A030, dragged = 0xFFA03060;
    VeskTest::SkinFile f(L"panel_scroll_h.png");
    ASSERT_TRUE(VeskTest::WriteStackedStrip(f.Path(), 66, 6, { unused, normal, hover, dragged }));
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(320, 60));
    dlg.Manager().SetBackColor(kBack, kBack);
    HBar* bar = dlg.Add(new HBar(&dlg, 60, CRect(10, 20, 310, 30)));
    ASSERT_EQ(1, bar->SetImage(f.Name(), 1));
    EXPECT_EQ(CSize(22, 6), bar->GetImageSize());
    const HWND h = dlg.Handle();

    struct Step {
        const char* what;
        std::function<void()> act;
        uint32_t expThumb;
    };
    const Step steps[] = {
        { "normal", [] {}, normal },
        { "hover", [&] { Hover(h, 50, 25); }, hover },
        { "dragged", [&] { VeskTest::SendDown(h, 50, 25); }, dragged },
        { "released", [&] { VeskTest::SendUp(h, 50, 25); }, hover },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        const VeskTest::Pixels px = VeskTest::CaptureClient(h);
        // x 60 is the middle of the thumb, which covers 10 to 110, and y 22 keeps clear of the
        // height of the track line, y 25.
        EXPECT_EQ(s.expThumb & 0xFFFFFF, px.RgbAt(60, 22));
        // Beside the thumb: the 1-px line at half height over the background.
        const uint32_t line = px.RgbAt(200, 25);
        // The line is 0x14 at alpha 200 over the background: for red 20 x 200 / 255 + 200 x 55 /
        // 255, or 15 + 43 = 58, with 2 to spare for rounding. Red is the high byte of a captured
        // pixel but the low byte of a COLORREF.
        EXPECT_NEAR(0x14 * 200 / 255 + GetRValue(kBack) * 55 / 255, (int)(line >> 16), 2);
        EXPECT_NEAR(0x14 * 200 / 255 + GetBValue(kBack) * 55 / 255, (int)(line & 0xFF), 2);
        EXPECT_EQ(VeskTest::RgbOf(kBack), px.RgbAt(200, 24));
        EXPECT_EQ(VeskTest::RgbOf(kBack), px.RgbAt(200, 26));
    }

    // Inactive: the bar draws only what lies beneath it.
    bar->SetScrollMaxRange(100);
    // Setting the range asks for no repaint by itself, so it is done here.
    bar->UpdateControl(1);
    const VeskTest::Pixels px = VeskTest::CaptureClient(h);
    for (int x = 10; x < 310; x += 37)
        EXPECT_EQ(VeskTest::RgbOf(kBack), px.RgbAt(x, 25)) << x;
    dlg.Close();
}

TEST(ScrollBar, DegenerateImagesDrawNothing)
{
    VeskTest::SkinFile narrow(L"panel_scroll_narrow.png");
    ASSERT_TRUE(narrow.Png(2, 40, { 0xFFFF0000 }));
    VeskTest::SkinFile flat(L"panel_scroll_flat.png");
    ASSERT_TRUE(flat.Png(60, 3, { 0xFFFF0000 }));
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(200, 200));
    dlg.Manager().SetBackColor(kBack, kBack);
    VBar* v = dlg.Add(new VBar(&dlg, 10, CRect(10, 10, 22, 190)));
    HBar* hb = dlg.Add(new HBar(&dlg, 11, CRect(40, 10, 190, 20)));
    VBar* tiny = dlg.Add(new VBar(&dlg, 12, CRect(30, 10, 35, 30)));  // track of 20
    // 2 px split into three frames give a width of 0. The load still succeeds; only the size shows
    // it.
    ASSERT_EQ(1, v->SetImage(narrow.Name(), 0));
    EXPECT_EQ(CSize(0, 40), v->GetImageSize());
    // 3 px split into four stacked frames give a height of 0, and a negative count does not make
    // the call fail.
    ASSERT_EQ(1, hb->SetImage(flat.Name(), -3));
    EXPECT_EQ(CSize(20, 0), hb->GetImageSize());
    EXPECT_EQ(1, tiny->Thumb().Height());
    const VeskTest::Pixels px = VeskTest::CaptureClient(dlg.Handle());
    // Both points lie inside a thumb, where red would show if a frame were drawn, and y 12 is off
    // the horizontal bar's track line.
    EXPECT_EQ(VeskTest::RgbOf(kBack), px.RgbAt(15, 50));
    EXPECT_EQ(VeskTest::RgbOf(kBack), px.RgbAt(100, 12));
    dlg.Close();
}
