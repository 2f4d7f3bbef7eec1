#include "TestSupport.h"
#include "core/Internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Vesk;

namespace {

const unsigned int kMyMessage = WM_USER + 321;

// A solid child that logs the points of its presses, reports code 2 with
// fixed parameters on a release inside itself, and answers one window message.
class Child : public VeskTest::SolidControl {
public:
    Child(MObject* pParent, unsigned int uID, CRect rect) : SolidControl(pParent, uID, rect, RGB(60, 120, 200)) {}
    std::vector<CPoint> downs;
    long answer = 0;
    std::vector<unsigned>* pWindowLog = nullptr;

    long OnWindowMessage(unsigned int uMsg, unsigned int, long) override
    {
        if (uMsg != kMyMessage)
            return 0;
        if (pWindowLog)
            pWindowLog->push_back(m_uID);
        return answer;
    }

protected:
    int OnControlLButtonDown(unsigned int, CPoint pt) override
    {
        downs.push_back(pt);
        return 1;
    }
    int OnControlLButtonUp(unsigned int, CPoint pt) override
    {
        if (!m_rcControl.PtInRect(pt))
            return 0;
        SendMessageW(kCodeClick, 0x1234, 0x5678);  // last: the host may delete us
        return 1;
    }
};

MControl* MakeChild(MObject* pParent, unsigned int uID, CRect rect, const wchar_t*, int bVisible, int)
{
    Child* p = new Child(pParent, uID, rect);
    if (!bVisible)
        p->SetVisible(0, 0);
    return p;
}

const wchar_t* const kChild = L"panel_Child";

void RegisterChild() { Internal::RegisterControlClassForTesting(kChild, &MakeChild); }

Child* AddChild(MPanel* pPanel, unsigned int uID, CRect rect)
{
    return static_cast<Child*>(pPanel->CreateControl(kChild, uID, rect, L"", 1, 1));
}

CScrollVertical* VBarOf(MPanel* p) { return static_cast<CScrollVertical*>(p->GetScrollVertical()); }
CScrollHorizontal* HBarOf(MPanel* p) { return static_cast<CScrollHorizontal*>(p->GetScrollHorizontal()); }

// A dialog that also counts the repaint requests that reach it.
class CountingDialog : public VeskTest::ReportDialog {
public:
    int updates = 0;
    long OnControlUpdate(CRect rect, int bRebuild, MControl* pControl) override
    {
        ++updates;
        return ReportDialog::OnControlUpdate(rect, bRebuild, pControl);
    }
};

void Drag(HWND h, int x, int y0, int y1)
{
    VeskTest::SendMove(h, x, y0);
    VeskTest::SendDown(h, x, y0);
    VeskTest::SendMove(h, x, y1, MK_LBUTTON);
    VeskTest::SendUp(h, x, y1);
}
// One wheel message at a client point; notches of 120, negative toward the user.
void Wheel(HWND h, int x, int y, int delta)
{
    POINT pt = { x, y };
    ClientToScreen(h, &pt);
    SendMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)delta), MAKELPARAM(pt.x, pt.y));
}


bool Near(uint32_t rgb, uint32_t expected, int tolerance = 3)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs((int)((rgb >> shift) & 0xFF) - (int)((expected >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// A panel whose memory is never reused: when it is deleted its pages become
// inaccessible, so any later touch of it faults at once instead of reading
// stale but plausible values.
class TrappedPanel : public MPanel {
public:
    using MPanel::MPanel;
    static void* operator new(size_t size)
    {
        void* p = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!p)
            abort();
        return p;
    }
    static void operator delete(void* p, size_t size)
    {
        DWORD old;
        VirtualProtect(p, size, PAGE_NOACCESS, &old);
    }
};

} // namespace

// A panel 200 high whose last child ends 500 below its top; real messages.
TEST(Panel, ScrolledContentIsHitAtContentCoordinates)
{
    RegisterChild();
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(400, 300));
    MPanel* panel = dlg.Add(new MPanel(&dlg, 10, CRect(10, 10, 310, 210)));
    EXPECT_EQ(1, panel->GetDblClk());
    Child* a = AddChild(panel, 20, CRect(20, 210, 200, 310));
    Child* b = AddChild(panel, 21, CRect(20, 480, 200, 510));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(0, VBarOf(panel)->IsVisible());  // laid out only at the next SetControlRect
    panel->SetControlRect(panel->GetRect());

    EXPECT_EQ(500, panel->GetVirtualHeight());
    EXPECT_EQ(190, panel->GetVirtualWidth());
    CScrollVertical* vbar = VBarOf(panel);
    CScrollHorizontal* hbar = HBarOf(panel);
    EXPECT_EQ(1, vbar->IsVisible());
    EXPECT_EQ(500, vbar->GetScrollMaxRange());
    EXPECT_EQ(CRect(305, 10, 310, 210), vbar->GetRect());
    EXPECT_EQ(0, hbar->IsVisible());
    EXPECT_EQ(CRect(10, 205, 310, 210), hbar->GetRect());

    // Drag the bar's thumb (10..110) down by 50: 50 x 500 / (200 - 100).
    const HWND h = dlg.Handle();
    Drag(h, 307, 20, 70);
    ASSERT_EQ(1u, dlg.reports.size());
    EXPECT_EQ(1u, dlg.reports[0].id);
    EXPECT_EQ((unsigned)kCodePosition, dlg.reports[0].code);
    EXPECT_EQ(250u, dlg.reports[0].wParam);
    EXPECT_EQ(0, dlg.reports[0].lParam);
    EXPECT_EQ(250, vbar->GetScrollCurrentPos());

    // Offset (500 - 200) x 250 / 500 = 150: window y 100 is content y 250.
    dlg.reports.clear();
    VeskTest::SendClick(h, 100, 100);
    ASSERT_EQ(1u, a->downs.size());
    EXPECT_EQ(CPoint(100, 250), a->downs[0]);
    EXPECT_TRUE(b->downs.empty());
    ASSERT_EQ(1u, dlg.reports.size());
    EXPECT_EQ(20u, dlg.reports[0].id);
    EXPECT_EQ((unsigned)kCodeClick, dlg.reports[0].code);
    EXPECT_EQ(0x1234u, dlg.reports[0].wParam);
    EXPECT_EQ(0x5678, dlg.reports[0].lParam);

    // Without scrolling the points arrive as they are: nothing at y 100.
    panel->SetEnableScroll(0);
    VeskTest::SendClick(h, 100, 100);
    EXPECT_EQ(1u, a->downs.size());
    panel->SetEnableScroll(1);
    VeskTest::SendClick(h, 100, 100);
    EXPECT_EQ(2u, a->downs.size());
    dlg.Close();
}

TEST(Panel, ReportsClimbUnchangedThroughNestedPanels)
{
    RegisterChild();
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 200));
    dlg.onReport = [](const VeskTest::ReportDialog::Report&) { return 77L; };
    MPanel* outer = dlg.Add(new MPanel(&dlg, 10, CRect(0, 0, 300, 200)));
    MPanel* inner = new MPanel(outer, 11, CRect(20, 20, 220, 180));
    outer->GetControls()->push_back(inner);
    inner->SetManager(&dlg.Manager());
    Child* c = AddChild(inner, 31, CRect(40, 40, 140, 140));
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(&dlg.Manager(), c->GetManager());

    VeskTest::SendClick(dlg.Handle(), 60, 60);
    ASSERT_EQ(1u, dlg.reports.size());
    EXPECT_EQ(31u, dlg.reports[0].id);
    EXPECT_EQ((unsigned)kCodeClick, dlg.reports[0].code);
    EXPECT_EQ(0x1234u, dlg.reports[0].wParam);
    EXPECT_EQ(0x5678, dlg.reports[0].lParam);

    // The host's answer comes back down unchanged.
    EXPECT_EQ(77, inner->OnBaseMessage(5, 6, 7, 8));
    ASSERT_EQ(2u, dlg.reports.size());
    EXPECT_EQ(5u, dlg.reports[1].id);
    EXPECT_EQ(6u, dlg.reports[1].code);
    EXPECT_EQ(7u, dlg.reports[1].wParam);
    EXPECT_EQ(8, dlg.reports[1].lParam);
    dlg.Close();

    // A panel without a parent drops reports.
    MPanel lone(nullptr, 1, CRect(0, 0, 10, 10));
    EXPECT_EQ(0, lone.OnBaseMessage(1, 2, 3, 4));
}

// 100 000 pixels of content: the offset's product does not fit in 32 bits.
TEST(Panel, HugeContentScrollsAndHitTestsTheLastChild)
{
    RegisterChild();
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(320, 220));
    MPanel* panel = dlg.Add(new MPanel(&dlg, 10, CRect(0, 0, 300, 200)));
    std::vector<Child*> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back(AddChild(panel, 100 + i, CRect(10, i * 100, 200, i * 100 + 100)));
    panel->SetControlRect(panel->GetRect());
    ASSERT_EQ(100000, panel->GetVirtualHeight());
    ASSERT_EQ(100000, VBarOf(panel)->GetScrollMaxRange());

    // Drag the thumb past the bottom: the position is the whole range.
    Drag(dlg.Handle(), 297, 50, 400);
    ASSERT_EQ(1u, dlg.reports.size());
    EXPECT_EQ(100000u, dlg.reports[0].wParam);

    struct Case {
        int pos, clickY;
        size_t expRow;
        int expContentY;
    };
    const Case cases[] = {
        { 100000, 150, 999, 99950 },  // offset 99 800
        { 50000, 150, 500, 50050 },   // offset 49 900
        { 0, 150, 1, 150 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        for (Child* r : rows)
            r->downs.clear();
        VBarOf(panel)->SetScrollCurrentPos(c.pos);
        VeskTest::SendClick(dlg.Handle(), 50, c.clickY);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i != c.expRow) {
                ASSERT_TRUE(rows[i]->downs.empty()) << i;
            }
        }
        ASSERT_EQ(1u, rows[c.expRow]->downs.size());
        EXPECT_EQ(CPoint(50, c.expContentY), rows[c.expRow]->downs[0]);
    }
    dlg.Close();
}

TEST(Panel, WheelScrollsByLinesWithoutReports)
{
    CountingDialog dlg;
    ASSERT_TRUE(dlg.Open(400, 300));
    MPanel* panel = dlg.Add(new MPanel(&dlg, 10, CRect(10, 10, 310, 210)));
    // Plain solid children: they take no wheel and never become hot.
    panel->GetControls()->push_back(new VeskTest::SolidControl(panel, 20, CRect(20, 210, 200, 310)));
    panel->GetControls()->push_back(new VeskTest::SolidControl(panel, 21, CRect(20, 480, 200, 510)));
    panel->SetControlRect(panel->GetRect());
    CScrollVertical* vbar = VBarOf(panel);
    const HWND h = dlg.Handle();
    VeskTest::SendMove(h, 250, 150);

    struct Step {
        int delta, expPos;
    };
    const Step steps[] = { { -120, 10 }, { -360, 40 }, { 120, 30 }, { 600, 0 }, { -120 * 60, 500 }, { -120, 500 } };
    for (const Step& s : steps) {
        Wheel(h, 250, 150, s.delta);
        EXPECT_EQ(s.expPos, vbar->GetScrollCurrentPos()) << s.delta;
    }
    EXPECT_TRUE(dlg.reports.empty());
    EXPECT_GT(dlg.updates, 0);

    // At the top, turned upwards: handled, unchanged, nothing repainted.
    vbar->SetScrollCurrentPos(0);
    VeskTest::PumpUntilIdle();
    ValidateRect(h, nullptr);
    dlg.updates = 0;
    EXPECT_EQ(1, panel->OnScroll(1, 0, CPoint(250, 150)));
    Wheel(h, 250, 150, 120);
    EXPECT_EQ(0, vbar->GetScrollCurrentPos());
    EXPECT_EQ(0, dlg.updates);
    EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));

    // Down once: the panel asks its parent, and the bar asks the panel.
    EXPECT_EQ(1, panel->OnScroll(1, 1, CPoint(250, 150)));
    EXPECT_EQ(10, vbar->GetScrollCurrentPos());
    EXPECT_EQ(1, dlg.updates);
    EXPECT_TRUE(GetUpdateRect(h, nullptr, FALSE));

    // Scrolling switched off, or content that fits: not handled.
    panel->SetEnableScroll(0);
    EXPECT_EQ(0, panel->OnScroll(1, 1, CPoint(250, 150)));
    panel->SetEnableScroll(1);
    panel->SetVirtualHeight(100);
    EXPECT_EQ(0, panel->OnScroll(1, 1, CPoint(250, 150)));
    EXPECT_EQ(10, vbar->GetScrollCurrentPos());
    dlg.Close();
}

// A notch the control under the pointer does not take scrolls the panel: over
// a button (the panel's hot child, which takes no wheel) and over the bar.
// A child that does take the wheel is hit where the other mouse messages hit
// it, at the shifted point.
TEST(Panel, WheelOverAChildOrTheBarScrollsThePanel)
{
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(400, 300));
    MPanel* panel = dlg.Add(new MPanel(&dlg, 10, CRect(10, 10, 310, 210)));
    panel->CreateControl(L"MButton", 20, CRect(20, 20, 200, 60), L"Over me", 1, 1);
    std::vector<std::string> log;
    auto* wheeler = new VeskTest::LoggingControl(panel, 21, CRect(20, 410, 200, 510), log);
    panel->GetControls()->push_back(wheeler);
    wheeler->SetManager(&dlg.Manager());
    panel->SetControlRect(panel->GetRect());
    CScrollVertical* vbar = VBarOf(panel);
    const HWND h = dlg.Handle();

    struct Case {
        const char* where;
        int x, y, expPos;
    };
    const Case cases[] = { { "button", 100, 40, 10 }, { "bar", 307, 150, 20 }, { "button again", 100, 40, 30 } };
    for (const Case& c : cases) {
        VeskTest::SendMove(h, c.x, c.y);
        Wheel(h, c.x, c.y, -120);
        EXPECT_EQ(c.expPos, vbar->GetScrollCurrentPos()) << c.where;
    }
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& s) { return s.rfind("wheel", 0) == 0; }));

    // At the end (500) the offset is (500 - 200) x 500 / 500 = 300: the
    // wheeler (content y 410 ... 510) lies at window y 110 ... 210 and takes
    // the notch at content coordinates; the panel stays.
    vbar->SetScrollCurrentPos(500);
    VeskTest::SendMove(h, 100, 150);
    log.clear();
    Wheel(h, 100, 150, -120);
    EXPECT_EQ(std::vector<std::string>{ "wheel+:21@100,450" }, log);
    EXPECT_EQ(500, vbar->GetScrollCurrentPos());
    dlg.Close();
}

TEST(Panel, EnabledStateReachesBarsAndChildren)
{
    RegisterChild();
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(400, 300));
    MPanel* panel = dlg.Add(new MPanel(&dlg, 10, CRect(10, 10, 310, 210)));
    Child* c = AddChild(panel, 20, CRect(20, 480, 200, 510));
    panel->SetControlRect(panel->GetRect());
    const std::vector<MControl*> all = { panel->GetScrollVertical(), panel->GetScrollHorizontal(), c };
    panel->SetEnabled(0);
    for (MControl* p : all)
        EXPECT_EQ(0, p->IsEnabled()) << p->GetControlID();
    // A disabled bar takes no page click.
    VeskTest::SendClick(dlg.Handle(), 307, 180);
    EXPECT_TRUE(dlg.reports.empty());
    panel->SetEnabled(1);
    for (MControl* p : all)
        EXPECT_EQ(1, p->IsEnabled()) << p->GetControlID();
    VeskTest::SendClick(dlg.Handle(), 307, 180);
    EXPECT_EQ(1, dlg.Count(1, kCodePosition));
    dlg.Close();
}

// Children with ids 1 and 2 are placed as the bars are, get window points
// and do not count towards the content.
TEST(Panel, ChildrenWithBarIdsAreLaidOutAsBars)
{
    RegisterChild();
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(400, 300));
    MPanel* panel = dlg.Add(new MPanel(&dlg, 10, CRect(10, 10, 310, 210)));
    Child* ordinary = AddChild(panel, 20, CRect(20, 20, 100, 610));
    Child* one = AddChild(panel, 1, CRect(0, 0, 10, 10));
    Child* two = AddChild(panel, 2, CRect(0, 0, 10, 10));
    panel->SetControlRect(panel->GetRect());
    EXPECT_EQ(CRect(305, 10, 310, 210), one->GetRect());
    EXPECT_EQ(CRect(10, 205, 310, 210), two->GetRect());
    EXPECT_EQ(600, panel->GetVirtualHeight());
    EXPECT_EQ(90, panel->GetVirtualWidth());

    VBarOf(panel)->SetScrollCurrentPos(300);  // offset (600 - 200) x 300 / 600 = 200
    VeskTest::SendClick(dlg.Handle(), 307, 100);
    ASSERT_EQ(1u, one->downs.size());
    EXPECT_EQ(CPoint(307, 100), one->downs[0]);
    VeskTest::SendClick(dlg.Handle(), 50, 100);
    ASSERT_EQ(1u, ordinary->downs.size());
    EXPECT_EQ(CPoint(50, 300), ordinary->downs[0]);
    dlg.Close();
}

TEST(Panel, FactoryListsAndNames)
{
    RegisterChild();
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(200, 200));
    MPanel* panel = dlg.Add(new MPanel(&dlg, 10, CRect(0, 0, 200, 200)));
    const std::vector<MControl*>& list = *panel->GetControls();
    auto inList = [&](MControl* p) { return std::find(list.begin(), list.end(), p) != list.end(); };

    MControl* area = panel->CreateControl(0, panel, kChild, 40, CRect(0, 0, 5, 5), nullptr, 1, 1);
    ASSERT_NE(nullptr, area);
    EXPECT_FALSE(inList(area));
    EXPECT_EQ(area, panel->GetControl(40));
    MControl* ctl = panel->CreateControl(1, &dlg, kChild, 41, CRect(0, 0, 5, 5), L"t", 0, 1);
    ASSERT_NE(nullptr, ctl);
    EXPECT_TRUE(inList(ctl));
    EXPECT_EQ(static_cast<MObject*>(&dlg), ctl->GetParantObject());
    EXPECT_EQ(0, ctl->IsVisible());
    MControl* loose = panel->CreateControl(2, panel, kChild, 42, CRect(0, 0, 5, 5), L"", 1, 1);
    ASSERT_NE(nullptr, loose);
    EXPECT_FALSE(inList(loose));
    EXPECT_EQ(nullptr, panel->GetControl(42));
    EXPECT_EQ(&dlg.Manager(), loose->GetManager());
    delete loose;
    MControl* shortArea = panel->CreateArea(kChild, 43, CRect(0, 0, 5, 5), L"", 1, 1);
    ASSERT_NE(nullptr, shortArea);
    EXPECT_FALSE(inList(shortArea));
    EXPECT_EQ(static_cast<MObject*>(panel), shortArea->GetParantObject());
    MControl* shortCtl = panel->CreateControl(kChild, 44, CRect(0, 0, 5, 5), L"", 1, 1);
    EXPECT_TRUE(inList(shortCtl));
    EXPECT_EQ(static_cast<MObject*>(panel), shortCtl->GetParantObject());

    for (const wchar_t* name : { L"panel_child", L"NoSuchClass", L"", static_cast<const wchar_t*>(nullptr) })
        for (unsigned type : { 0u, 1u, 2u })
            EXPECT_EQ(nullptr, panel->CreateControl(type, panel, name, 50, CRect(), L"", 1, 1)) << type;

    // A name only the window's factory accepts: refused by the panel even
    // when a class exists for it. (The test's class stands in for one that
    // has not been built yet.)
    auto probe = [&](const wchar_t* name, bool panelSide) {
        MControl* p = panelSide ? panel->CreateControl(2, panel, name, 60, CRect(), L"", 1, 1)
                                : dlg.Manager().CreateControl(2, &dlg, name, 60, CRect(), L"", 1, 1);
        delete p;
        return p != nullptr;
    };
    const bool bOwnTextCheck = !probe(L"TextCheckButton", false);
    if (bOwnTextCheck)
        Internal::RegisterControlClassForTesting(L"TextCheckButton", &MakeChild);
    EXPECT_TRUE(probe(L"TextCheckButton", false));
    EXPECT_EQ(nullptr, panel->CreateControl(L"TextCheckButton", 61, CRect(), L"", 1, 1));
    if (bOwnTextCheck)
        Internal::RegisterControlClassForTesting(L"TextCheckButton", nullptr);
    // And one only the panel accepts.
    const bool bOwnMacro = !probe(L"MacroList", true);
    if (bOwnMacro)
        Internal::RegisterControlClassForTesting(L"MacroList", &MakeChild);
    EXPECT_TRUE(probe(L"MacroList", true));
    EXPECT_FALSE(probe(L"MacroList", false));
    if (bOwnMacro)
        Internal::RegisterControlClassForTesting(L"MacroList", nullptr);
    dlg.Close();

    // Without a paint manager the new control has none either.
    MPanel lone(nullptr, 1, CRect(0, 0, 100, 100));
    MControl* orphan = lone.CreateControl(kChild, 5, CRect(0, 0, 5, 5), L"", 1, 1);
    ASSERT_NE(nullptr, orphan);
    EXPECT_EQ(nullptr, orphan->GetManager());
    // ... until the panel joins a window.
    VeskTest::ReportDialog dlg2;
    ASSERT_TRUE(dlg2.Open(100, 100));
    MPanel* later = dlg2.Add(new MPanel(&dlg2, 2, CRect(0, 0, 100, 100)));
    MControl* early = nullptr;
    {
        later->SetManager(nullptr);
        early = later->CreateControl(kChild, 6, CRect(0, 0, 5, 5), L"", 1, 1);
        EXPECT_EQ(nullptr, early->GetManager());
        later->SetManager(&dlg2.Manager());
    }
    EXPECT_EQ(&dlg2.Manager(), early->GetManager());
    EXPECT_EQ(&dlg2.Manager(), later->GetScrollVertical()->GetManager());
    EXPECT_EQ(CSize(4, 72), static_cast<MControlFont*>(later->GetScrollVertical())->GetImageSize());
    dlg2.Close();
}

TEST(Panel, GetControlSearchesDepthFirst)
{
    RegisterChild();
    MPanel root(nullptr, 100, CRect(0, 0, 100, 100));
    Child* x = AddChild(&root, 10, CRect());
    MPanel* nested = new MPanel(&root, 11, CRect());
    root.GetControls()->push_back(nested);
    Child* grand = AddChild(nested, 12, CRect());
    Child* deepTwin = AddChild(nested, 13, CRect());
    Child* laterTwin = AddChild(&root, 13, CRect());
    MControl* area = root.CreateArea(kChild, 14, CRect(), L"", 1, 1);
    ASSERT_TRUE(x && grand && deepTwin && laterTwin && area);

    EXPECT_EQ(x, root.GetControl(10));
    EXPECT_EQ(nested, root.GetControl(11));
    EXPECT_EQ(grand, root.GetControl(12));
    EXPECT_EQ(deepTwin, root.GetControl(13));  // inside the earlier child first
    EXPECT_EQ(area, root.GetControl(14));
    EXPECT_EQ(root.GetScrollVertical(), root.GetControl(1));
    EXPECT_EQ(nullptr, root.GetControl(99));
    EXPECT_EQ(nullptr, root.GetControl(100));  // not the panel itself
}

TEST(Panel, ChildRepaintsMarkLaterOverlappingChildren)
{
    RegisterChild();
    CountingDialog dlg;
    ASSERT_TRUE(dlg.Open(400, 300));
    MPanel* panel = dlg.Add(new MPanel(&dlg, 10, CRect(10, 10, 310, 210)));
    Child* a = AddChild(panel, 20, CRect(20, 20, 120, 120));
    Child* b = AddChild(panel, 21, CRect(60, 60, 160, 160));
    Child* c = AddChild(panel, 22, CRect(200, 20, 280, 100));
    Child* under = AddChild(panel, 23, CRect(20, 20, 40, 40));  // after a, overlapping it
    panel->SetControlRect(panel->GetRect());
    VeskTest::CaptureClient(dlg.Handle());
    for (Child* p : { a, b, c, under })
        ASSERT_EQ(1, p->GetUpdate());
    ValidateRect(dlg.Handle(), nullptr);
    dlg.updates = 0;

    b->UpdateControl(1);
    EXPECT_EQ(1, a->GetUpdate());  // before the requester
    EXPECT_EQ(0, b->GetUpdate());
    EXPECT_EQ(1, c->GetUpdate());
    EXPECT_EQ(1, under->GetUpdate());  // later but not overlapping b
    a->UpdateControl(1);
    EXPECT_EQ(0, under->GetUpdate());
    EXPECT_EQ(1, c->GetUpdate());
    RECT rc;
    ASSERT_TRUE(GetUpdateRect(dlg.Handle(), &rc, FALSE));
    EXPECT_TRUE(CRect(rc).PtInRect(CPoint(10, 10)));
    EXPECT_TRUE(CRect(rc).PtInRect(CPoint(309, 209)));
    EXPECT_EQ(0, dlg.updates);  // the panel answers itself

    // Without rebuilding nothing goes stale; a null requester does nothing.
    VeskTest::CaptureClient(dlg.Handle());
    c->UpdateControl(0);
    EXPECT_EQ(1, c->GetUpdate());
    ValidateRect(dlg.Handle(), nullptr);
    EXPECT_EQ(0, panel->OnControlUpdate(CRect(0, 0, 50, 50), 1, nullptr));
    EXPECT_FALSE(GetUpdateRect(dlg.Handle(), nullptr, FALSE));
    dlg.Close();
}

TEST(Panel, WindowMessagesGoToChildrenUntilOneAnswers)
{
    RegisterChild();
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(200, 200));
    MPanel* panel = dlg.Add(new MPanel(&dlg, 10, CRect(0, 0, 200, 200)));
    std::vector<unsigned> log;
    const long answers[] = { 0, 7, 9 };
    for (unsigned i = 0; i < 3; ++i) {
        Child* p = AddChild(panel, 20 + i, CRect());
        p->answer = answers[i];
        p->pWindowLog = &log;
    }
    EXPECT_EQ(7, panel->OnWindowMessage(kMyMessage, 1, 2));
    EXPECT_EQ((std::vector<unsigned>{ 20, 21 }), log);
    log.clear();
    SendMessageW(dlg.Handle(), kMyMessage, 1, 2);
    EXPECT_EQ((std::vector<unsigned>{ 20, 21 }), log);
    EXPECT_EQ(0, panel->OnWindowMessage(WM_USER + 999, 0, 0));
    dlg.Close();
}

TEST(Panel, CopiesAndRemovedBars)
{
    MPanel a(nullptr, 5, CRect(0, 0, 100, 100));
    a.SetEnableScroll(0);
    MPanel b(a);
    ASSERT_NE(nullptr, b.GetScrollVertical());
    EXPECT_NE(a.GetScrollVertical(), b.GetScrollVertical());
    EXPECT_EQ(static_cast<MObject*>(&b), b.GetScrollVertical()->GetParantObject());
    EXPECT_EQ(2u, b.GetControls()->size());
    EXPECT_EQ(0, b.GetEnableScroll());
    EXPECT_EQ(CRect(95, 0, 100, 100), b.GetScrollVertical()->GetRect());
    MPanel c(nullptr, 6, CRect(0, 0, 50, 50));
    MControl* cOwn = c.GetScrollHorizontal();
    c = a;
    EXPECT_EQ(cOwn, c.GetScrollHorizontal());
    EXPECT_EQ(CRect(0, 95, 100, 100), cOwn->GetRect());

    // A host may remove a bar; the panel then goes on without it.
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(200, 200));
    MPanel* p = dlg.Add(new MPanel(&dlg, 10, CRect(0, 0, 200, 100)));
    p->GetControls()->push_back(new VeskTest::SolidControl(p, 20, CRect(0, 0, 400, 400)));
    p->RemoveControl(p->GetScrollVertical());
    EXPECT_EQ(nullptr, p->GetScrollVertical());
    p->SetControlRect(p->GetRect());
    EXPECT_EQ(1, p->GetScrollHorizontal()->IsVisible());
    EXPECT_EQ(0, p->OnScroll(1, 1, CPoint(50, 50)));
    CPoint pt(10, 10);
    p->OnMousePointChange(pt);
    EXPECT_EQ(10, pt.y);
    VeskTest::SendClick(dlg.Handle(), 50, 50);
    EXPECT_FALSE(VeskTest::CaptureClient(dlg.Handle()).Empty());
    dlg.Close();
}

// A panel with both bars shown, drawn by the window: the library's images,
// then the skins files.
TEST(Panel, RendersBothBars)
{
    RegisterChild();
    const COLORREF back = RGB(40, 44, 52);
    struct Look {
        const wchar_t* png;
        bool bSkinFiles;
        uint32_t vThumb, hThumb;
    };
    const Look looks[] = {
        { L"panel_bars_library.png", false, 0x8A909C, 0xE8B420 },
        { L"panel_bars_skin.png", true, 0x40C040, 0x3060F0 },
    };
    VeskTest::SkinFile fv(L"img_scroll_v.png"), fh(L"img_scroll_h.png");
    ASSERT_TRUE(fv.Png(15, 60, { 0xFF806040, 0xFFC04040, 0xFF40C040 }));
    ASSERT_TRUE(VeskTest::WriteStackedStrip(fh.Path(), 60, 6, { 0xFFFF00FF, 0xFF3060F0, 0xFFF06030, 0xFF30F060 }));
    for (const Look& look : looks) {
        SCOPED_TRACE(look.bSkinFiles ? "skin files" : "library");
        VeskTest::ReportDialog dlg;
        ASSERT_TRUE(dlg.Open(360, 260));
        dlg.Manager().SetBackColor(back, back);
        if (look.bSkinFiles)
            dlg.Manager().SetScrollResID(0, 0);
        MPanel* panel = dlg.Add(new MPanel(&dlg, 10, CRect(20, 20, 320, 220)));
        AddChild(panel, 20, CRect(30, 30, 150, 120));
        AddChild(panel, 21, CRect(30, 500, 600, 620));
        panel->SetControlRect(panel->GetRect());
        ASSERT_EQ(1, panel->GetScrollVertical()->IsVisible());
        ASSERT_EQ(1, panel->GetScrollHorizontal()->IsVisible());
        VBarOf(panel)->SetScrollCurrentPos(250);  // thumb 100 long at 20 + 41
        panel->UpdateControl(1);
        const VeskTest::Pixels px = VeskTest::CaptureClient(dlg.Handle());
        VeskTest::SavePng(px, VeskTest::ArtifactPath(look.png));
        EXPECT_TRUE(Near(px.RgbAt(317, 111), look.vThumb)) << std::hex << px.RgbAt(317, 111);
        EXPECT_TRUE(Near(px.RgbAt(97, 217), look.hThumb)) << std::hex << px.RgbAt(97, 217);
        EXPECT_FALSE(Near(px.RgbAt(317, 190), look.vThumb));  // the track below the thumb
        EXPECT_EQ(VeskTest::RgbOf(back), px.RgbAt(250, 150));
        if (look.bSkinFiles) {
            // Every row of the bar above the horizontal one is track or
            // thumb: no seams between the stretched pieces. The thumb covers
            // 61 ... 160.
            for (int y = 20; y < 215; ++y)
                ASSERT_EQ(y >= 61 && y < 161 ? 0x40C040u : 0x806040u, px.RgbAt(317, y)) << y;
            for (int x = 20; x < 175; ++x)
                ASSERT_EQ(0x3060F0u, px.RgbAt(x, 217)) << x;
        }
        dlg.Close();
    }
}

DWORD g_panelClock = 0;
DWORD PanelClock() { return g_panelClock; }

// A host may answer the report of a control inside a panel by deleting the
// panel (a page removed by a button on it): the panel's walk over its
// children stops there and touches nothing of it.
TEST(Panel, HostMayDeleteThePanelFromAChildsReport)
{
    struct Case {
        const char* name;
        unsigned code;  // the report that makes the host delete the panel
        void (*act)(HWND);
    };
    const Case cases[] = {
        // The shortcut of a check box inside the panel.
        { "key", 7, [](HWND h) { SendMessageW(h, WM_KEYDOWN, 'K', 1); } },
        // A long-press button held inside a panel that the window's timer
        // ticks: the panel ticks its children, the button repeats.
        { "timer", 32,
          [](HWND h) {
              VeskTest::SendMove(h, 30, 70);
              VeskTest::SendDown(h, 30, 70);
              g_panelClock += 400;
              VeskTest::PumpFor(200);
              VeskTest::SendUp(h, 30, 70);
          } },
    };
    Internal::SetTickSourceForTesting(PanelClock);
    for (const Case& c : cases) {
        VeskTest::ReportDialog dlg;
        ASSERT_TRUE(dlg.Open(300, 200));
        MPanel* panel = dlg.Add(new TrappedPanel(&dlg, 10, CRect(0, 0, 200, 200)));
        auto* check = static_cast<CCheckButton*>(panel->CreateControl(L"CCheckButton", 31, CRect(20, 20, 160, 42),
                                                                      L"Check", 1, 1));
        ASSERT_NE(nullptr, check);
        check->SetShortcutKey('K');
        ASSERT_NE(nullptr, panel->CreateControl(L"LongPressButton", 33, CRect(20, 60, 48, 88), L"", 1, 1));
        panel->SetRunTimer(1);
        dlg.Manager().AddMTimer(panel);
        dlg.SetMTimer(1);
        dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) {
            if (r.code == c.code && panel) {
                dlg.Manager().RemoveControl(panel);
                panel = nullptr;
            }
            return 0L;
        };
        c.act(dlg.Handle());
        EXPECT_EQ(nullptr, panel) << c.name;
        ASSERT_FALSE(dlg.reports.empty()) << c.name;
        EXPECT_EQ(c.code, dlg.reports.back().code) << c.name;
        // The window goes on working without the panel.
        VeskTest::SendClick(dlg.Handle(), 100, 100);
        EXPECT_FALSE(VeskTest::CaptureClient(dlg.Handle()).Empty()) << c.name;
        dlg.Close();
    }
    Internal::SetTickSourceForTesting(nullptr);
}

// A press on a child of a panel keeps that child until the release, wherever
// the pointer goes meanwhile: also the second click of a double click (a
// press like any other, which the window holds until its release) and a
// press in a scrolled panel (whose point the panel shifts into its content).
TEST(Panel, PressedChildGetsItsReleaseThroughThePanel)
{
    class Button : public MButton {
    public:
        using MButton::MButton;
        int State() const { return m_nState; }
    };
    struct Case {
        const char* name;
        bool scrolled;    // the content scrolled down by 400: the button shows at the top
        bool doubleClick; // the press is the second click of a double click
    };
    const Case cases[] = { { "double click", false, true }, { "scrolled", true, false } };
    for (const Case& c : cases) {
        VeskTest::ReportDialog dlg;
        ASSERT_TRUE(dlg.Open(300, 200));
        MPanel* panel = dlg.Add(new MPanel(&dlg, 10, CRect(0, 0, 200, 200)));
        const int top = c.scrolled ? 400 : 0;
        Button* button = new Button(panel, 31, CRect(20, top, 120, top + 32), L"Go");
        panel->GetControls()->push_back(button);
        button->SetManager(&dlg.Manager());
        panel->GetControls()->push_back(new VeskTest::SolidControl(panel, 32, CRect(0, 590, 10, 600)));
        panel->SetControlRect(panel->GetRect());
        if (c.scrolled)
            static_cast<MScroll*>(panel->GetScrollVertical())->SetScrollCurrentPos(600);
        const HWND h = dlg.Handle();
        VeskTest::SendMove(h, 60, 10);
        if (c.doubleClick) {
            VeskTest::SendClick(h, 60, 10);
            SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 10));
        } else {
            VeskTest::SendDown(h, 60, 10);
        }
        EXPECT_EQ(2, button->State()) << c.name;
        VeskTest::SendMove(h, 150, 150, MK_LBUTTON);
        VeskTest::SendUp(h, 150, 150);
        EXPECT_EQ(0, button->State()) << c.name;
        // No click from the press that ended outside.
        EXPECT_EQ(c.doubleClick ? 1 : 0, dlg.Count(31, kCodeClick)) << c.name;
        dlg.Close();
    }
}

// A scrolled panel's own rectangle is in the dialog's coordinates: its
// tooltip and its pointer-out tracking test the point as it arrived, not
// the content point its children get.
TEST(Panel, ScrolledPanelTestsItsOwnRectangleWithTheArrivingPoint)
{
    VeskTest::ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 300));
    MPanel* panel = dlg.Add(new MPanel(&dlg, 10, CRect(0, 0, 200, 200)));
    panel->GetControls()->push_back(new VeskTest::SolidControl(panel, 32, CRect(0, 590, 10, 600)));
    panel->SetControlRect(panel->GetRect());
    static_cast<MScroll*>(panel->GetScrollVertical())->SetScrollCurrentPos(400);
    panel->SetTooltip(L"Panel tip");
    panel->SetTrackMouseOut(1);
    const HWND h = dlg.Handle();

    VeskTest::SendMove(h, 60, 10);  // content point (60, 410), outside the panel's own rectangle
    EXPECT_EQ(10, dlg.Manager().GetTooltipCtrlID());
    EXPECT_EQ(0, panel->IsMouseOut());
    VeskTest::SendMove(h, 250, 250);
    EXPECT_EQ(1, panel->IsMouseOut());
    dlg.Close();
}
