#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

using Vesk::CPoint;
using Vesk::CRect;
using Vesk::MControl;
using Vesk::MObject;
using Vesk::POSITION_ITEM;

namespace {

std::vector<std::string> g_log;

// A logging control with access to the base control's protected state.
class Probe : public VeskTest::LoggingControl {
public:
    Probe(MObject* pParent, unsigned id, CRect rc, COLORREF colour = RGB(200, 40, 40))
        : LoggingControl(pParent, id, rc, g_log, colour)
    {
    }

    CPoint shift;  // what OnMousePointChange adds, as a scrolled panel would

    void Add(MControl* pChild) { m_vecControls.push_back(pChild); }
    void AddArea(MControl* pChild) { m_vecAreaControls.push_back(pChild); }
    MControl* Hot() const { return m_pHotControl; }
    int Pressed() const { return m_bPressed; }
    void SetDblClk(int b) { m_bDblClk = b; }
    void SetFocusedFlag(int b) { m_bFocused = b; }
    HCURSOR Cursor() const { return m_hCursor; }
    int Place(const POSITION_ITEM& item, int a, int b) { return PositionItem2Value(item, a, b); }
    CRect Rect() const { return m_rcControl; }

    int OnMousePointChange(CPoint& pt) override
    {
        pt.x += shift.x;
        pt.y += shift.y;
        return 0;
    }
};

struct Update {
    CRect rect;
    int rebuild;
    MControl* control;
};

struct Report {
    unsigned id, code, wParam;
    long lParam;
};

// The window side: records repaint requests (marking the requester stale as a
// paint manager does) and reports.
struct Owner : MObject {
    std::vector<Update> updates;
    std::vector<Report> reports;
    long OnControlUpdate(CRect rect, int rebuild, MControl* pControl) override
    {
        if (!pControl)
            return 0;
        updates.push_back({ rect, rebuild, pControl });
        if (rebuild)
            pControl->SetUpdate(0, 0);
        return 0;
    }
    long OnBaseMessage(unsigned id, unsigned code, unsigned wParam, long lParam) override
    {
        reports.push_back({ id, code, wParam, lParam });
        return 0;
    }
};

struct ControlFixture : ::testing::Test {
    Owner owner;
    void SetUp() override { g_log.clear(); }
};

std::vector<std::string> Log(std::initializer_list<const char*> items)
{
    return std::vector<std::string>(items.begin(), items.end());
}

} // namespace

TEST_F(ControlFixture, IdentityAndDefaults)
{
    Probe p(&owner, 7, CRect(0, 0, 10, 10));
    EXPECT_STREQ(L"MControl", p.GetClassNameW());
    EXPECT_EQ(1, p.IsClass(L"MControl"));
    EXPECT_EQ(7u, p.GetControlID());
    EXPECT_EQ(&owner, p.GetParantObject());
    EXPECT_EQ(nullptr, p.GetManager());
    EXPECT_EQ(0, p.GetUpdate());
    EXPECT_EQ(1, p.IsMouseOut());
    EXPECT_EQ(0, p.IsFocusControl());
    EXPECT_EQ(nullptr, p.GetDropBitmap());
    // Operations that need a paint manager do nothing without one.
    p.AddMTimer();
    p.SetTooltip(L"tip", CRect(0, 0, 5, 5));
    p.ClearTooltip();
    EXPECT_STREQ(L"", p.GetTooltip());
    p.SetTooltip(static_cast<const wchar_t*>(nullptr));
    EXPECT_STREQ(L"", p.GetTooltip());
    p.SetTooltip(L"Save the profile");
    EXPECT_STREQ(L"Save the profile", p.GetTooltip());
    EXPECT_EQ(0, p.SendMessageW(2) + 0);
    ASSERT_EQ(1u, owner.reports.size());
    EXPECT_EQ(7u, owner.reports[0].id);
}

TEST_F(ControlFixture, PressGoesToTheDeepestUnclaimedControlAndTheTopmostChild)
{
    Probe root(&owner, 10, CRect(0, 0, 200, 200));
    auto* lower = new Probe(&root, 11, CRect(10, 10, 110, 110));
    auto* upper = new Probe(&root, 12, CRect(50, 50, 150, 150));  // overlaps, later in the list
    auto* grandchild = new Probe(lower, 13, CRect(20, 20, 40, 40));
    root.Add(lower);
    root.Add(upper);
    lower->Add(grandchild);

    // Disabled children are not chosen for presses.
    upper->SetEnabled(0);
    root.OnLButtonDown(MK_LBUTTON, CPoint(120, 120));
    root.OnLButtonUp(0, CPoint(120, 120));
    EXPECT_EQ(Log({ "down:10@120,120", "up:10@120,120" }), g_log);
    upper->SetEnabled(1);

    // As real input does, a move comes before every press.
    struct Case { CPoint pt; const char* expected; MControl* hot; };
    const Case cases[] = {
        { CPoint(80, 80), "down:12@80,80", upper },    // the overlap: the later child
        { CPoint(25, 25), "down:13@25,25", lower },    // through lower to its child
        { CPoint(15, 15), "down:11@15,15", lower },    // lower itself: no child claims it
        { CPoint(180, 20), "down:10@180,20", nullptr }, // the root itself
    };
    for (const Case& c : cases) {
        root.OnMouseMove(0, c.pt);
        g_log.clear();
        EXPECT_NE(0, root.OnLButtonDown(MK_LBUTTON, c.pt));
        ASSERT_EQ(1u, g_log.size());
        EXPECT_EQ(c.expected, g_log[0]);
        EXPECT_EQ(c.hot, root.Hot());
        root.OnLButtonUp(0, c.pt);
    }

    // A hot child left from the last move keeps the press when no child
    // qualifies (here the pointer jumped without a move).
    root.OnMouseMove(0, CPoint(80, 80));
    g_log.clear();
    root.OnLButtonDown(MK_LBUTTON, CPoint(180, 20));
    EXPECT_EQ(Log({ "down:12@180,20" }), g_log);
}

TEST_F(ControlFixture, MovesReachEveryChildUntilOneIsHotAndFollowAPress)
{
    Probe root(&owner, 10, CRect(0, 0, 200, 100));
    auto* a = new Probe(&root, 1, CRect(0, 0, 50, 50));
    auto* b = new Probe(&root, 20, CRect(100, 0, 150, 50));
    root.Add(a);
    root.Add(b);
    root.shift = CPoint(5, 0);

    // No child hot: every child sees the move, also outside itself. Children
    // 1 and 2 (a panel's scroll bars) get the point unshifted.
    root.OnMouseMove(0, CPoint(120, 10));
    EXPECT_EQ(Log({ "move:10@125,10", "move:1@120,10", "move:20@125,10" }), g_log);
    EXPECT_EQ(b, root.Hot());

    // Hot child under the pointer: only it gets the move.
    g_log.clear();
    root.OnMouseMove(0, CPoint(121, 10));
    EXPECT_EQ(Log({ "move:20@126,10" }), g_log);

    // Pressed: moves keep going to the hot child when the pointer leaves it.
    root.OnLButtonDown(MK_LBUTTON, CPoint(121, 10));
    EXPECT_EQ(1, b->Pressed());
    g_log.clear();
    root.OnMouseMove(MK_LBUTTON, CPoint(10, 90));
    EXPECT_EQ(Log({ "move:20@15,90" }), g_log);
    root.OnLButtonUp(0, CPoint(10, 90));
    EXPECT_EQ(0, root.Pressed());

    // Released and outside: the hot child is dropped, everybody sees moves again.
    g_log.clear();
    root.OnMouseMove(0, CPoint(60, 90));
    EXPECT_EQ(3u, g_log.size());
    EXPECT_EQ(nullptr, root.Hot());

    // Invisible and unresponsive controls take no part.
    root.SetRresponse(0);
    EXPECT_EQ(0, root.OnMouseMove(0, CPoint(10, 10)));
    EXPECT_EQ(0, root.OnLButtonDown(0, CPoint(10, 10)));
}

TEST_F(ControlFixture, MouseOutTrackingAndCursor)
{
    Probe p(&owner, 3, CRect(10, 10, 60, 60));
    p.SetTrackMouseOut(1);
    p.OnMouseMove(0, CPoint(20, 20));
    EXPECT_EQ(0, p.IsMouseOut());
    p.OnMouseMove(0, CPoint(100, 100));
    EXPECT_EQ(1, p.IsMouseOut());

    struct Case { const wchar_t* name; LPCWSTR id; };
    const Case cases[] = { { L"arrow", IDC_ARROW }, { L"wait", IDC_WAIT }, { L"cross", IDC_CROSS },
                           { L"sizewe", IDC_SIZEWE }, { L"sizens", IDC_SIZENS }, { L"hand", IDC_HAND },
                           { L"help", IDC_HELP } };
    for (const Case& c : cases) {
        std::wstring own(c.name);  // the caller's own string, not a literal
        EXPECT_EQ(0, p.SetCursorEx(own.c_str()));
        EXPECT_EQ(LoadCursorW(nullptr, c.id), p.Cursor()) << own;
    }
    p.SetCursorEx(L"hand");
    p.SetCursorEx(L"Hand");  // unknown: unchanged
    p.SetCursorEx(nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), p.Cursor());
}

TEST_F(ControlFixture, DoubleClickIsASecondPressUnlessTheControlAsksForIt)
{
    Probe root(&owner, 10, CRect(0, 0, 100, 100));
    root.OnLButtonDown(MK_LBUTTON, CPoint(5, 5));
    root.OnLButtonUp(0, CPoint(5, 5));
    root.OnLButtonDblClk(MK_LBUTTON, CPoint(5, 5));
    EXPECT_EQ(Log({ "down:10@5,5", "up:10@5,5", "down:10@5,5" }), g_log);

    g_log.clear();
    root.SetDblClk(1);
    root.SetNotifyDblClk(1);
    root.OnLButtonDblClk(MK_LBUTTON, CPoint(6, 7));
    EXPECT_EQ(Log({ "dbl:10@6,7" }), g_log);
    ASSERT_EQ(1u, owner.reports.size());
    EXPECT_EQ((unsigned)Vesk::kCodeDoubleClick, owner.reports[0].code);
    EXPECT_EQ((unsigned)MK_LBUTTON, owner.reports[0].wParam);

    // Through a hot child that does not take double clicks: a second press.
    auto* child = new Probe(&root, 11, CRect(50, 50, 90, 90));
    child->claims = 0;
    root.Add(child);
    root.OnLButtonDown(MK_LBUTTON, CPoint(60, 60));
    g_log.clear();
    root.OnLButtonDblClk(MK_LBUTTON, CPoint(60, 60));
    EXPECT_EQ(Log({ "down:11@60,60", "down:11@60,60" }), g_log);
}

TEST_F(ControlFixture, WheelGoesToTheHotChildThenToTheControlThenToChildren)
{
    Probe root(&owner, 10, CRect(0, 0, 100, 100));
    auto* child = new Probe(&root, 11, CRect(0, 0, 50, 50));
    root.Add(child);
    root.claims = 0;
    EXPECT_EQ(1, root.OnScroll(1, 1, CPoint(10, 10)));
    EXPECT_EQ(Log({ "wheel+:10@10,10", "wheel+:11@10,10" }), g_log);
    g_log.clear();
    EXPECT_EQ(0, root.OnScroll(1, 0, CPoint(300, 300)));  // outside
    EXPECT_TRUE(g_log.empty());
    root.SetEnabled(0);
    EXPECT_EQ(0, root.OnScroll(1, 0, CPoint(10, 10)));
}

TEST_F(ControlFixture, KeysDescendThroughFocusedChildrenAndShortcutsWork)
{
    Probe root(&owner, 10, CRect(0, 0, 100, 100));
    auto* panel = new Probe(&root, 11, CRect(0, 0, 50, 50));
    auto* edit = new Probe(panel, 12, CRect(0, 0, 20, 20));
    auto* other = new Probe(&owner, 13, CRect(60, 60, 90, 90));  // reports straight to the window
    root.Add(panel);
    root.Add(other);
    panel->Add(edit);

    // Nothing focused: the root, then its children in order.
    EXPECT_EQ(0, root.OnKeyDown('A', 1, 0));
    EXPECT_EQ(Log({ "key:10", "key:11", "key:12", "key:13" }), g_log);

    // A shortcut: Ctrl+S on the second child.
    other->SetShortcutKey('S', 17);
    other->SetNotifyKey(1);
    g_log.clear();
    EXPECT_EQ(0, root.OnKeyDown('S', 1, 0));  // wrong modifier
    EXPECT_EQ(1, root.OnKeyDown('S', 1, 17));
    ASSERT_FALSE(owner.reports.empty());
    EXPECT_EQ(13u, owner.reports.back().id);
    EXPECT_EQ((unsigned)Vesk::kCodeKey, owner.reports.back().code);
    EXPECT_EQ((unsigned)'S', owner.reports.back().wParam);
    EXPECT_EQ(17, owner.reports.back().lParam);

    // Focused flags lead the key straight to the edit, past the others.
    panel->SetFocusedFlag(1);
    edit->SetFocusedFlag(1);
    g_log.clear();
    root.OnKeyDown('B', 1, 0);
    EXPECT_EQ(Log({ "key:12" }), g_log);
    // A focused child that is hidden swallows nothing and ends the descent.
    edit->SetVisible(0);
    EXPECT_EQ(0, root.OnKeyDown('S', 1, 17));
}

TEST_F(ControlFixture, GeometryAndStateChangesAskForRepaintsOnlyWhenTheyChange)
{
    Probe p(&owner, 5, CRect(10, 10, 50, 50));
    p.SetRect(CRect(10, 10, 50, 50));
    p.SetVisible(1);
    p.SetEnabled(1);
    EXPECT_TRUE(owner.updates.empty());

    p.SetRect(30, 20, 40, 40);  // position and size
    ASSERT_EQ(1u, owner.updates.size());
    EXPECT_EQ(CRect(10, 10, 70, 60), owner.updates[0].rect);  // old and new together
    EXPECT_EQ(1, owner.updates[0].rebuild);
    EXPECT_EQ(&p, owner.updates[0].control);
    EXPECT_EQ(CRect(30, 20, 70, 60), p.GetRect());

    p.SetEnabled(0);
    p.SetVisible(0);  // hiding repaints what was beneath
    ASSERT_EQ(3u, owner.updates.size());
    EXPECT_EQ(1, owner.updates[2].rebuild);
    EXPECT_EQ(0, p.IsVisible());
    // Hidden: moves, enabling and updates ask for nothing, unless forced.
    p.SetRect(0, 0, 5, 5);
    p.SetEnabled(1);
    p.UpdateControl(1, 0);
    EXPECT_EQ(3u, owner.updates.size());
    p.UpdateControl(1, 1);
    p.SetVisible(1, 0);  // shown without a repaint
    EXPECT_EQ(4u, owner.updates.size());

    p.UpdateControl(CRect(1, 2, 3, 4), 0);
    EXPECT_EQ(CRect(1, 2, 3, 4), owner.updates.back().rect);
    EXPECT_EQ(0, owner.updates.back().rebuild);
    p.UpdateAControl(0, 0);
    EXPECT_EQ(0, owner.updates.back().rebuild);
    EXPECT_EQ(6u, owner.updates.size());
}

TEST_F(ControlFixture, PicturesAreReusedUntilStaleAndChildrenPaintInOrder)
{
    Probe root(&owner, 10, CRect(0, 0, 60, 40), RGB(30, 30, 30));
    auto* area = new Probe(&root, 11, CRect(0, 0, 60, 20), RGB(0, 150, 0));    // beneath the root
    auto* first = new Probe(&root, 12, CRect(10, 10, 40, 30), RGB(200, 0, 0));
    auto* second = new Probe(&root, 13, CRect(30, 10, 50, 30), RGB(0, 0, 220));  // on top of first
    auto* apart = new Probe(&root, 14, CRect(52, 32, 58, 38), RGB(250, 250, 0));
    root.AddArea(area);
    root.Add(first);
    root.Add(second);
    root.Add(apart);

    auto paint = [&](CRect paintRect) {
        return VeskTest::RenderToDib(60, 40, [&](HDC hdc) {
            HDC target = hdc;
            root.Draw(target, paintRect);
        });
    };
    VeskTest::Pixels shot = paint(CRect(0, 0, 60, 40));
    VeskTest::SavePng(shot, VeskTest::ArtifactPath(L"control_layers.png"));
    EXPECT_EQ(0x1E1E1Eu, shot.RgbAt(5, 5));   // the root covers its area child
    EXPECT_EQ(0xC80000u, shot.RgbAt(15, 15)); // first child over the root
    EXPECT_EQ(0x0000DCu, shot.RgbAt(35, 15)); // the later child wins the overlap
    EXPECT_EQ(0xFAFA00u, shot.RgbAt(55, 35));
    EXPECT_EQ(1, root.redraws);
    EXPECT_EQ(1, first->redraws);

    // A second paint reuses every picture.
    shot = paint(CRect(0, 0, 60, 40));
    EXPECT_EQ(1, root.redraws);
    EXPECT_EQ(1, first->redraws);
    EXPECT_EQ(1, second->redraws);
    EXPECT_EQ(0x0000DCu, shot.RgbAt(35, 15));

    // Marking the root stale marks the children that overlap it, not the
    // area child.
    first->SetRect(CRect(10, 10, 40, 30));  // unchanged: nothing
    root.SetUpdate(0, 0);
    EXPECT_EQ(0, first->GetUpdate());
    EXPECT_EQ(0, apart->GetUpdate());
    EXPECT_EQ(1, area->GetUpdate());
    paint(CRect(0, 0, 60, 40));
    EXPECT_EQ(2, root.redraws);
    EXPECT_EQ(2, second->redraws);
    EXPECT_EQ(1, area->redraws);

    // Only what meets the painted area is drawn.
    second->SetUpdate(0, 0);
    apart->SetUpdate(0, 0);
    paint(CRect(50, 30, 60, 40));
    EXPECT_EQ(2, second->redraws);
    EXPECT_EQ(3, apart->redraws);

    // Hidden children are skipped; a zero-sized control draws nothing.
    second->SetVisible(0);
    shot = paint(CRect(0, 0, 60, 40));
    EXPECT_EQ(0xC80000u, shot.RgbAt(35, 15));
    Probe empty(&owner, 20, CRect(5, 5, 5, 5));
    VeskTest::RenderToDib(10, 10, [&](HDC hdc) { empty.Draw(hdc, CRect(0, 0, 10, 10)); });
    EXPECT_EQ(0, empty.redraws);
}

TEST_F(ControlFixture, TimerTicksVisibleRunningChildren)
{
    Probe root(&owner, 10, CRect(0, 0, 100, 100));
    auto* running = new Probe(&root, 11, CRect(0, 0, 10, 10));
    auto* idle = new Probe(&root, 12, CRect(0, 0, 10, 10));
    auto* hidden = new Probe(&root, 13, CRect(0, 0, 10, 10));
    root.Add(running);
    root.Add(idle);
    root.Add(hidden);
    running->SetRunTimer(1);
    hidden->SetRunTimer(1);
    hidden->SetVisible(0);
    EXPECT_EQ(0, root.OnTimer());
    running->timerResult = 1;
    EXPECT_EQ(1, root.OnTimer());
    EXPECT_EQ(2, root.timerCalls);
    EXPECT_EQ(2, running->timerCalls);
    EXPECT_EQ(0, idle->timerCalls);
    EXPECT_EQ(0, hidden->timerCalls);
}

TEST_F(ControlFixture, LookupRemovalAndDetaching)
{
    Probe root(&owner, 10, CRect(0, 0, 100, 100));
    auto* child = new Probe(&root, 11, CRect(0, 0, 50, 50));
    auto* grandchild = new Probe(child, 12, CRect(0, 0, 10, 10));
    auto* area = new Probe(&root, 13, CRect(0, 0, 10, 10));
    root.Add(child);
    child->Add(grandchild);
    root.AddArea(area);

    EXPECT_EQ(grandchild, root.GetControl(12));
    EXPECT_EQ(area, root.GetControl(13));
    EXPECT_EQ(nullptr, root.GetControl(10));  // not itself
    EXPECT_EQ(nullptr, root.GetControl(99));

    // Removing something that is not a child changes nothing.
    Probe stranger(&owner, 30, CRect(0, 0, 1, 1));
    EXPECT_EQ(0, root.RemoveControl(&stranger));
    EXPECT_EQ(0, root.RemoveControl(nullptr));
    EXPECT_EQ(0, root.RemoveControl(grandchild));  // a grandchild is not a child
    EXPECT_EQ(grandchild, root.GetControl(12));
    EXPECT_EQ(0, root.RemoveControl(area));  // area children are not removed this way
    EXPECT_EQ(area, root.GetControl(13));

    // The hot child is forgotten when it goes.
    root.OnMouseMove(0, CPoint(5, 5));
    ASSERT_EQ(child, root.Hot());
    EXPECT_EQ(0, root.RemoveControl(child));
    EXPECT_EQ(nullptr, root.Hot());
    EXPECT_EQ(nullptr, root.GetControl(12));
    EXPECT_EQ(0u, root.GetControls()->size());
    root.OnMouseMove(0, CPoint(6, 6));  // nothing dangles

    // A child deleted directly leaves its parent's lists.
    auto* direct = new Probe(&root, 14, CRect(0, 0, 10, 10));
    root.Add(direct);
    root.OnMouseMove(0, CPoint(5, 5));
    EXPECT_EQ(direct, root.Hot());
    delete direct;
    EXPECT_EQ(nullptr, root.Hot());
    EXPECT_EQ(nullptr, root.GetControl(14));

    root.RemoveAllControl();
    EXPECT_EQ(nullptr, root.GetControl(13));
}

TEST_F(ControlFixture, FocusLossReachesEveryChild)
{
    Probe root(&owner, 10, CRect(0, 0, 100, 100));
    auto* a = new Probe(&root, 11, CRect(0, 0, 10, 10));
    auto* b = new Probe(a, 12, CRect(0, 0, 10, 10));
    root.Add(a);
    a->Add(b);
    root.OnFocus(1);
    EXPECT_EQ(1, root.focusGained);
    EXPECT_EQ(0, a->focusGained);
    root.OnFocus(0);
    EXPECT_EQ(1, a->focusLost);
    EXPECT_EQ(1, b->focusLost);
}

TEST_F(ControlFixture, ParentVisibility)
{
    Probe top(&owner, 1, CRect(0, 0, 10, 10));
    Probe middle(&top, 2, CRect(0, 0, 10, 10));
    Probe leaf(&middle, 3, CRect(0, 0, 10, 10));
    Probe orphan(nullptr, 4, CRect(0, 0, 10, 10));
    EXPECT_EQ(1, top.IsParentVisible());  // a window object above
    EXPECT_EQ(1, leaf.IsParentVisible());
    top.SetVisible(0);
    EXPECT_EQ(0, leaf.IsParentVisible());
    EXPECT_EQ(0, orphan.IsParentVisible());
}

TEST_F(ControlFixture, EdgePlacement)
{
    Probe p(&owner, 1, CRect(0, 0, 10, 10));
    struct Case { int mode; unsigned fromEnd; float value; int a, b, expected; };
    const Case cases[] = {
        { 0, 0, 12.7f, 100, 300, 112 }, { 0, 1, 12.7f, 100, 300, 288 },
        { 1, 0, 10, 100, 301, 210 },    { 1, 1, 10, 100, 301, 190 },
        { 2, 0, 25, 0, 200, 50 },       { 2, 0, 150, 0, 100, 100 },  // never beyond b
        { 2, 0, 33.3f, 10, 20, 13 },    { 7, 0, 5, 1, 2, 0 },
    };
    for (const Case& c : cases) {
        POSITION_ITEM item = { c.mode, c.fromEnd, c.value };
        EXPECT_EQ(c.expected, p.Place(item, c.a, c.b)) << "mode " << c.mode << " value " << c.value;
    }
}

TEST_F(ControlFixture, CopiesShareNothingThatIsOwned)
{
    auto* original = new Probe(&owner, 9, CRect(1, 2, 3, 4));
    original->Add(new Probe(original, 10, CRect(0, 0, 1, 1)));
    original->SetTooltip(L"tip");
    Probe copy(*original);
    EXPECT_EQ(9u, copy.GetControlID());
    EXPECT_EQ(CRect(1, 2, 3, 4), copy.GetRect());
    EXPECT_STREQ(L"tip", copy.GetTooltip());
    EXPECT_TRUE(copy.GetControls()->empty());
    delete original;  // its child goes with it; the copy is untouched
    EXPECT_EQ(nullptr, copy.GetControl(10));
}

namespace {

std::set<const MControl*> g_live;
int g_deadCalls = 0;

// Knows whether it is alive; a handler reached through a forgotten pointer
// counts a fault (or crashes, which fails the test program).
class Tracked : public MControl {
public:
    Tracked(MObject* pParent, unsigned id, CRect rc) : MControl(pParent, id, rc)
    {
        g_live.insert(this);
        SetRunTimer(1);
    }
    ~Tracked() override { g_live.erase(this); }
    void Add(MControl* pChild) { m_vecControls.push_back(pChild); }
    void AddArea(MControl* pChild) { m_vecAreaControls.push_back(pChild); }
    int ticks = 0;

protected:
    void DrawControl(HDC&, CRect) override {}
    int OnControlTimer() override { return Check(++ticks); }
    int OnControlMouseMove(unsigned int, CPoint) override { return Check(1); }

private:
    int Check(int result)
    {
        if (!g_live.count(this))
            ++g_deadCalls;
        return result;
    }
};

constexpr UINT kTickMessage = WM_APP + 7;

// Ticks at 1 ms on the timer thread and hands each tick to the window's
// thread, one queued message at a time, as the paint manager does.
class Pulse : public CMTimer {
public:
    explicit Pulse(HWND hWnd) : m_hWnd(hWnd) {}
    ~Pulse() { KillTimer(); }
    void OnMTimer(UINT) override
    {
        ++fired;
        if (!pending.exchange(true))
            PostMessageW(m_hWnd, kTickMessage, 0, 0);
    }
    std::atomic<bool> pending{ false };
    std::atomic<int> fired{ 0 };

private:
    HWND m_hWnd;
};

struct TickTarget {
    Pulse* pulse = nullptr;
    MControl* root = nullptr;
    int handled = 0;
};

LRESULT CALLBACK TickProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* target = reinterpret_cast<TickTarget*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (uMsg == kTickMessage && target) {
        target->pulse->pending = false;
        ++target->handled;
        target->root->OnTimer();
        target->root->OnMouseMove(0, CPoint(target->handled % 100, (target->handled * 7) % 100));
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

} // namespace

// Controls come and go by every route while a 1 ms timer drives ticks and
// moves through the tree: nothing reaches a deleted control.
TEST_F(ControlFixture, DeletingControlsWhileATimerTicksLeavesNothingDangling)
{
    HWND hWnd = VeskTest::MakePlainWindow(L"VeskTestTicks", TickProc, HWND_MESSAGE, 0);
    ASSERT_NE(nullptr, hWnd);

    g_deadCalls = 0;
    TickTarget target;
    {
        Tracked root(&owner, 1, CRect(0, 0, 100, 100));
        Pulse pulse(hWnd);
        target.pulse = &pulse;
        target.root = &root;
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, (LONG_PTR)&target);
        ASSERT_NE(0, pulse.SetTimer(1, L"pulse", 0));

        const DWORD start = GetTickCount();
        unsigned round = 0;
        while (GetTickCount() - start < 2000) {
            // A few children with grandchildren, overlapping the moves.
            for (unsigned i = 0; i < 4; ++i) {
                auto* child = new Tracked(&root, 10 + i, CRect(i * 20, 0, i * 20 + 40, 100));
                root.Add(child);
                for (unsigned j = 0; j < 3; ++j)
                    child->Add(new Tracked(child, 100 + j, CRect(i * 20, j * 30, i * 20 + 30, j * 30 + 40)));
                if (i == 1)
                    child->AddArea(new Tracked(child, 200, CRect(i * 20, 0, i * 20 + 10, 10)));
            }
            VeskTest::PumpFor(round % 3);
            // Away by a different route each round.
            switch (round % 4) {
            case 0:
                root.RemoveAllControl();
                break;
            case 1:
                while (!root.GetControls()->empty())
                    root.RemoveControl(root.GetControls()->back());
                break;
            case 2:
                // A grandchild first, then the children directly.
                if (MControl* grandchild = root.GetControl(101))
                    delete grandchild;
                while (!root.GetControls()->empty())
                    delete root.GetControls()->front();
                break;
            default:
                root.GetControls()->front()->SetVisible(0);
                VeskTest::PumpFor(1);
                root.RemoveAllControl();
                break;
            }
            ++round;
        }
        pulse.KillTimer();
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        EXPECT_GT(pulse.fired.load(), 100);
        EXPECT_GT(target.handled, 100);
        EXPECT_GT(root.ticks, 100);
    }
    DestroyWindow(hWnd);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(0, g_deadCalls);
    EXPECT_TRUE(g_live.empty()) << g_live.size() << " controls were never freed";
}
