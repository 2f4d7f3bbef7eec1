// The paint manager's input half through a real window: hover, press and
// capture, caption drag, wheel, keys and Tab, control timers, the
// multimedia-timer tick, the tooltip, the caret, reflection, deactivation,
// and controls that delete each other while input and timers run.
#include "TestSupport.h"

#include "core/Internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using Vesk::CPoint;
using Vesk::CRect;
using Vesk::MControl;
using Vesk::MObject;
using Vesk::PaintManager;
using VeskTest::HostWindow;

namespace {

// Shared by the probes of a test: each one writes here by reference, so the order of the entries
// is the order in which controls were called. A test clears it just before the step it checks, and
// then compares either the whole list or single entries.
std::vector<std::string> g_log;

// An entry shorter than the prefix compares unequal and is not counted. The match ends with the
// prefix, so "move:1" would also count an entry of control 12; a test that counts this way needs
// ids that do not begin with one another, or must include the "@".
int CountPrefix(const std::string& prefix)
{
    return (int)std::count_if(g_log.begin(), g_log.end(),
                              [&](const std::string& s) { return s.compare(0, prefix.size(), prefix) == 0; });
}

// A logging control that can report a release and make a drag picture.
class Probe : public VeskTest::LoggingControl {
public:
    Probe(MObject* pParent, unsigned id, CRect rc, COLORREF colour = RGB(200, 40, 40))
        : LoggingControl(pParent, id, rc, g_log, colour)
    {
    }

    bool reportUp = false;  // report code 2 on a left release
    bool makesDropBitmap = false;

protected:
    // The base class logs the release before the report goes out, so the "up" entry is there even
    // when the report deletes the control. Its answer is kept in a local for the same reason: the
    // return needs no member.
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override
    {
        const int result = LoggingControl::OnControlLButtonUp(nFlags, pt);
        // The host may delete this control while it handles the report:
        // nothing of it is read afterwards.
        if (reportUp)
            SendMessageW(Vesk::kCodeClick, nFlags, 0);
        return result;
    }
    // Without the flag there is no picture. With it the caller gets a new bitmap of the control's
    // size, whose pixels are left unset; the probe keeps no copy of the handle, so the caller has
    // to free it.
    HBITMAP GetControlDropBitmap() override
    {
        if (!makesDropBitmap)
            return nullptr;
        HDC screen = GetDC(nullptr);
        // Made from the screen's DC, which gives a colour bitmap; a fresh memory DC would give a
        // monochrome one. The bitmap does not depend on the DC, which can be released at once.
        HBITMAP h = CreateCompatibleBitmap(screen, m_rcControl.Width(), m_rcControl.Height());
        ReleaseDC(nullptr, screen);
        return h;
    }
};

// Each test gets a real 240 by 160 window with the keyboard focus requested, the pointer parked in
// a corner and an empty log. Tests then send messages in client coordinates and read the log, the
// manager's state, or both.
struct InputFixture : ::testing::Test {
    HostWindow host;
    HWND hwnd = nullptr;

    void SetUp() override
    {
        // The log is global, so entries of the test before are dropped here. It is cleared once
        // more at the end, after the pointer move and the opening of the window have been worked
        // through, so that a test sees what it caused itself.
        g_log.clear();
        host.pm.SetPaintPause(0);
        ASSERT_TRUE(host.Open(240, 160));
        hwnd = host.Handle();
        ::SetFocus(hwnd);
        // Leave tracking needs the real pointer over the window; a corner no
        // test puts a control on.
        VeskTest::MoveMouse(hwnd, 236, 156);
        // The pointer move reaches the window as a queued message. Left in the queue, it would
        // arrive in the middle of a test and change the hover control.
        VeskTest::PumpUntilIdle();
        g_log.clear();
    }
    // Runs also when an ASSERT ended the test halfway through a press, so the capture is given
    // back before the window goes.
    void TearDown() override
    {
        ::ReleaseCapture();
        host.Close();
    }

    // The order of the calls matters to the tests: where controls overlap, the one added later
    // becomes the hover control. Tests do not delete the returned pointer; one that wants a
    // control gone calls RemoveControl.
    Probe* Add(unsigned id, CRect rc)
    {
        auto* p = new Probe(&host, id, rc);
        host.pm.AddControl(p, 1);
        return p;
    }
    // Sent, not posted: the handlers have run by the time this returns, so the log can be checked
    // without pumping. The point is packed into two 16-bit halves, so x = -30 travels as 0xFFE2
    // and the receiver has to read it back as signed.
    LRESULT Send(UINT msg, WPARAM wParam, int x, int y)
    {
        return SendMessageW(hwnd, msg, wParam, MAKELPARAM(x, y));
    }
    bool Logged(const std::string& s) const { return std::find(g_log.begin(), g_log.end(), s) != g_log.end(); }
};

} // namespace

// Both rectangles contain 80,80. The move is shown to both controls, but the press and release go
// to the hover control alone, which is why the log must match exactly and not merely contain the
// two entries.
TEST_F(InputFixture, OverlappingControlsBothGetTheMoveAndTheLaterOneIsHovered)
{
    Probe* a = Add(1, CRect(10, 10, 110, 110));
    Probe* b = Add(2, CRect(60, 60, 160, 140));
    // The test has sent no mouse message yet: the tracking was started by the pointer move in
    // SetUp.
    ASSERT_EQ(1, host.pm.m_bMouseTracking) << "TrackMouseEvent failed";

    Send(WM_MOUSEMOVE, 0, 80, 80);
    EXPECT_TRUE(Logged("move:1@80,80"));
    EXPECT_TRUE(Logged("move:2@80,80"));
    EXPECT_EQ(b, host.pm.GetHoverControl());

    g_log.clear();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 80, 80);
    Send(WM_LBUTTONUP, 0, 80, 80);
    EXPECT_EQ((std::vector<std::string>{ "down:2@80,80", "up:2@80,80" }), g_log);
    // The press also gave the keyboard focus to the control that took it.
    EXPECT_EQ(b, host.pm.GetFocusControl());

    // Over A alone the hover role moves to it; over nothing it is cleared.
    Send(WM_MOUSEMOVE, 0, 20, 20);
    EXPECT_EQ(a, host.pm.GetHoverControl());
    Send(WM_MOUSEMOVE, 0, 200, 20);
    EXPECT_EQ(nullptr, host.pm.GetHoverControl());
    VeskTest::SavePng(VeskTest::CaptureClient(hwnd), VeskTest::ArtifactPath(L"input_overlap.png"));
}


// The repaints a move over every control asks for reach the window as one
// invalidation when the walk ends; a message the window handles meanwhile
// gets those asked for so far at once.
TEST_F(InputFixture, RepaintsOfAMoveReachTheWindowByTheEndOfTheWalk)
{
    Probe* a = Add(1, CRect(10, 10, 60, 60));
    Probe* b = Add(2, CRect(70, 10, 120, 60));
    // Adding the controls leaves repaints pending. Unless they are painted first, the update
    // rectangle would cover both controls before the move is even sent.
    VeskTest::PumpUntilIdle();
    CRect seenInside;
    a->onMove = [&] { a->UpdateControl(0, 0); };
    b->onMove = [&] {
        // The message does nothing itself; passing through the window procedure is what releases
        // the repaints collected so far. At this point that is the first control's, because the
        // second asks for its own only afterwards.
        SendMessageW(hwnd, WM_NULL, 0, 0);
        RECT rc;
        // Reading the rectangle with FALSE neither erases nor validates anything, so the
        // invalidation is still there for the check after the walk.
        if (GetUpdateRect(hwnd, &rc, FALSE))
            seenInside = rc;
        b->UpdateControl(0, 0);
    };
    // The point lies in the second control only, yet the first one's handler runs too: a move
    // without a press is shown to the controls in turn, wherever they are.
    Send(WM_MOUSEMOVE, 0, 90, 30);
    EXPECT_EQ(a->GetRect(), seenInside) << "released by the message inside the walk";
    RECT rc = {};
    ASSERT_TRUE(GetUpdateRect(hwnd, &rc, FALSE));
    CRect both;
    both.UnionRect(a->GetRect(), b->GetRect());
    // The update rectangle is the box around all that is invalid: 10,10 to 60,60 and 70,10 to
    // 120,60 give 10,10 to 120,60.
    EXPECT_EQ(both, CRect(rc));
    // The handlers refer to locals of this test, while the controls live until TearDown closes the
    // window.
    a->onMove = b->onMove = nullptr;
}
TEST_F(InputFixture, ThePressedControlKeepsTheCaptureAndItsMovesOutsideItself)
{
    Probe* a = Add(1, CRect(10, 10, 60, 60));
    Add(2, CRect(100, 10, 200, 100));
    Send(WM_MOUSEMOVE, 0, 20, 20);
    // The move has to come before the press, because a press goes to the control that is hovered
    // at that moment.
    ASSERT_EQ(a, host.pm.GetHoverControl());
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);
    EXPECT_EQ(hwnd, GetCapture());
    EXPECT_EQ(1, host.pm.IsCaptured());

    g_log.clear();
    // Over the other control, and (through the capture) outside the window.
    Send(WM_MOUSEMOVE, MK_LBUTTON, 150, 50);
    // The real pointer is moved here, since a sent message would arrive with or without the
    // capture. That the move shows up in the log proves that the system routes the mouse to this
    // window.
    VeskTest::MoveMouse(hwnd, -30, -20);
    VeskTest::PumpUntilIdle();
    EXPECT_TRUE(Logged("move:1@150,50"));
    EXPECT_TRUE(Logged("move:1@-30,-20")) << "a real move outside the window reached the pressed control";
    // The point 150,50 lies inside the second control, but during a press the other controls are
    // not shown the move.
    EXPECT_EQ(0, CountPrefix("move:2"));
    EXPECT_EQ(a, host.pm.GetHoverControl());

    Send(WM_LBUTTONUP, 0, -30, -20);
    EXPECT_TRUE(Logged("up:1@-30,-20"));
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ(0, host.pm.IsCaptured());
    EXPECT_EQ(nullptr, host.pm.GetHoverControl()) << "released outside it";
}

// A right click while the left button is held leaves the left press alone:
// the capture stays, and the pressed control gets its own release.
TEST_F(InputFixture, ARightClickDuringALeftPressKeepsThePress)
{
    Probe* a = Add(1, CRect(10, 10, 60, 60));
    Send(WM_MOUSEMOVE, 0, 20, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);
    ASSERT_EQ(hwnd, GetCapture());
    g_log.clear();
    // The flags name the buttons held after the event, so the right button's release still carries
    // MK_LBUTTON.
    Send(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 30, 30);
    Send(WM_RBUTTONUP, MK_LBUTTON, 30, 30);
    EXPECT_EQ(hwnd, GetCapture());
    EXPECT_EQ(1, host.pm.m_bLButtonDown);
    EXPECT_EQ(a, host.pm.GetHoverControl());
    EXPECT_EQ(0, CountPrefix("up:")) << "no release before the left button's own";
    Send(WM_LBUTTONUP, 0, 25, 25);
    EXPECT_TRUE(Logged("up:1@25,25"));
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(InputFixture, APressInTheCaptionMovesTheWindowUnlessAControlTakesIt)
{
    std::vector<std::pair<WPARAM, LPARAM>> ncDowns;
    // Returning true ends the handling with the given result. Passed on, the caption press would
    // start the system's own move loop, which does not return until the drag is over, and the test
    // would hang.
    host.hook = [&](unsigned int msg, unsigned int wParam, long lParam, long& result) {
        if (msg != WM_NCLBUTTONDOWN)
            return false;
        ncDowns.push_back({ wParam, (LPARAM)lParam });
        result = 0;
        return true;  // no system move loop in a test
    };
    host.pm.SetCaptionRect(CRect(0, 0, 240, 30));
    Add(1, CRect(150, 0, 200, 30));

    // Nothing has been hovered yet, so no control can claim this press and the caption rectangle
    // decides alone.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, 10);
    Send(WM_LBUTTONUP, 0, 100, 10);
    ASSERT_EQ(1u, ncDowns.size());
    EXPECT_EQ((WPARAM)HTCAPTION, ncDowns[0].first);
    POINT screen = { 100, 10 };
    ClientToScreen(hwnd, &screen);
    // The message carries screen coordinates in 16-bit halves. The casts to short keep negative
    // values right, as on a monitor to the left of the primary one.
    EXPECT_EQ(screen.x, (short)LOWORD(ncDowns[0].second));
    EXPECT_EQ(screen.y, (short)HIWORD(ncDowns[0].second));

    // A control in the caption takes the press; outside the caption nothing.
    Send(WM_MOUSEMOVE, 0, 160, 10);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 160, 10);
    Send(WM_LBUTTONUP, 0, 160, 10);
    Send(WM_MOUSEMOVE, 0, 100, 100);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
    Send(WM_LBUTTONUP, 0, 100, 100);
    EXPECT_EQ(1u, ncDowns.size());

    // The same point as in the first press, so an unchanged count is due to the switch and not to
    // the place.
    host.pm.EnableWndDrag(0);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, 10);
    Send(WM_LBUTTONUP, 0, 100, 10);
    EXPECT_EQ(1u, ncDowns.size());
}

// A negative delta gives "wheel+" and a positive one "wheel-", one call for each whole 120: -240
// gives two, 360 gives three. Parts of a notch are not saved up: with 60 and -119 carried over,
// 360 would come to 301 and give two calls instead of the three expected.
TEST_F(InputFixture, WheelNotchesGoToTheHoverControlThenToTheFirstThatTakesThem)
{
    Probe* a = Add(1, CRect(10, 10, 110, 110));
    Probe* b = Add(2, CRect(120, 10, 220, 110));
    Send(WM_MOUSEMOVE, 0, 50, 50);
    ASSERT_EQ(a, host.pm.GetHoverControl());
    // Unlike the other mouse messages, the wheel carries screen coordinates. The log shows 50,50
    // again, so the manager has turned them back into client coordinates.
    POINT screen = { 50, 50 };
    ClientToScreen(hwnd, &screen);

    struct Case {
        short delta;
        int plus, minus;
        LRESULT result;
    } cases[] = { { -240, 2, 0, 1 }, { 120, 0, 1, 1 }, { 60, 0, 0, 0 }, { -119, 0, 0, 0 }, { 360, 0, 3, 1 } };
    for (const Case& c : cases) {
        g_log.clear();
        LRESULT r = SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)c.delta), MAKELPARAM(screen.x, screen.y));
        EXPECT_EQ(c.plus, CountPrefix("wheel+:1@50,50")) << c.delta;
        EXPECT_EQ(c.minus, CountPrefix("wheel-:1@50,50")) << c.delta;
        // The window answers nonzero when a whole notch was delivered and taken, and 0 for less
        // than a notch.
        EXPECT_EQ(c.result != 0, r != 0) << c.delta;
    }

    // The hover control declines: a control under the point that takes it.
    a->claims = 0;
    b->claims = 1;
    // Moves the second control under the point without a mouse move, so the first is still the
    // hover control. It is asked first, declines, and the notch goes on to the second.
    b->SetRect(CRect(40, 40, 90, 90));
    g_log.clear();
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(1, CountPrefix("wheel+:2@50,50"));
}

// Tab follows the order in which controls were added and passes over one without the tab stop flag
// and one that is hidden. PreTranslateMessage answers 1 when it used the key up and 0 when the key
// is left to the rest of the program.
TEST_F(InputFixture, TabAndShiftTabWalkTheTabStops)
{
    Probe* p1 = Add(1, CRect(0, 0, 20, 20));
    Probe* skip = Add(4, CRect(30, 0, 50, 20));
    Probe* p2 = Add(2, CRect(60, 0, 80, 20));
    Probe* hidden = Add(5, CRect(90, 0, 110, 20));
    Probe* p3 = Add(3, CRect(120, 0, 140, 20));
    for (Probe* p : { p1, p2, p3, hidden })
        p->SetTabStop(1);
    hidden->SetVisible(0);
    (void)skip;

    MSG tab = { hwnd, WM_KEYDOWN, VK_TAB, 0, 0, {} };
    auto press = [&]() { return host.pm.PreTranslateMessage(&tab); };
    EXPECT_EQ(1, press());
    EXPECT_EQ(p1, host.pm.GetFocusControl());
    EXPECT_EQ(1, press());
    EXPECT_EQ(p2, host.pm.GetFocusControl());
    EXPECT_EQ(1, press());
    EXPECT_EQ(p3, host.pm.GetFocusControl());
    EXPECT_EQ(1, press());
    EXPECT_EQ(p1, host.pm.GetFocusControl()) << "wraps around";
    // The focus reached it twice, on the first Tab and on the wrap. It was lost once, since it
    // still holds the focus here.
    EXPECT_EQ(2, p1->focusGained);
    EXPECT_EQ(1, p1->focusLost);
    {
        // The keys count as held for the life of this object, so the braces mark which presses see
        // Shift. From the first stop it steps back to the last one, then to the second, passing
        // over the hidden control again.
        VeskTest::HeldKeys shift({ VK_SHIFT });
        EXPECT_EQ(1, press());
        EXPECT_EQ(p3, host.pm.GetFocusControl());
        EXPECT_EQ(1, press());
        EXPECT_EQ(p2, host.pm.GetFocusControl());
    }
    {
        VeskTest::HeldKeys ctrl({ VK_CONTROL });
        EXPECT_EQ(0, press());
        EXPECT_EQ(p2, host.pm.GetFocusControl());
    }
    {
        VeskTest::HeldKeys ctrlShift({ VK_CONTROL, VK_SHIFT });
        EXPECT_EQ(0, press());
    }

    // A single tab stop that has the focus: Tab is left to others.
    p1->SetTabStop(0);
    p3->SetTabStop(0);
    EXPECT_EQ(0, press());
    EXPECT_EQ(p2, host.pm.GetFocusControl());

    // A nested control holding the focus: Tab clears it, the next starts over.
    Probe nested(p2, 9, CRect(60, 0, 70, 10));
    // This control lives on the stack and is not in the manager's list. The next Tab takes the
    // focus off it, which has to happen before it is destroyed at the end of the test, or the
    // manager would keep a dead pointer.
    host.pm.SetFocusControl(&nested);
    EXPECT_EQ(1, press());
    EXPECT_EQ(nullptr, host.pm.GetFocusControl());
    EXPECT_EQ(1, press());
    EXPECT_EQ(p2, host.pm.GetFocusControl());

    MSG noTab = { hwnd, WM_KEYDOWN, 'A', 0, 0, {} };
    EXPECT_EQ(0, host.pm.PreTranslateMessage(&noTab));
    EXPECT_EQ(0, host.pm.PreTranslateMessage(nullptr));
}

TEST_F(InputFixture, KeysGoToTheHoverControlFirstThenToEveryControlWithTheModifierCode)
{
    Probe* a = Add(1, CRect(10, 10, 60, 60));
    Probe* b = Add(2, CRect(70, 10, 120, 60));
    Add(3, CRect(130, 10, 180, 60));
    host.pm.SetFocusControl(a);
    Send(WM_MOUSEMOVE, 0, 80, 20);
    ASSERT_EQ(b, host.pm.GetHoverControl());

    g_log.clear();
    EXPECT_EQ(1, SendMessageW(hwnd, WM_KEYDOWN, 'K', 0));
    // The hover control appears twice: it is asked first, and again in its place in the walk over
    // the controls. None of them takes the key, so the walk reaches the end. The focus control
    // gets no precedence.
    EXPECT_EQ((std::vector<std::string>{ "key:2", "key:1", "key:2", "key:3" }), g_log);

    // Shift counts only when it is held alone: Shift gives 16, Ctrl 17 with or without Shift, Alt
    // 18 likewise, and Ctrl with Alt 19.
    struct Case {
        std::initializer_list<BYTE> held;
        unsigned code;
    } cases[] = {
        { {}, 0 },
        { { VK_SHIFT }, 16 },
        { { VK_CONTROL }, 17 },
        { { VK_CONTROL, VK_SHIFT }, 17 },
        { { VK_MENU }, 18 },
        { { VK_MENU, VK_SHIFT }, 18 },
        { { VK_CONTROL, VK_MENU }, 19 },
        { { VK_CONTROL, VK_MENU, VK_SHIFT }, 19 },
    };
    for (const Case& c : cases) {
        b->SetShortcutKey('M', c.code);
        VeskTest::HeldKeys keys(c.held);
        g_log.clear();
        SendMessageW(hwnd, WM_KEYDOWN, 'M', 0);
        // The "!" marks a key that was taken. The hover control takes it at the first asking, so
        // the walk over the others does not start.
        EXPECT_EQ((std::vector<std::string>{ "key:2!" }), g_log) << "code " << c.code;
    }
    // With the pointer over nothing, the controls are asked in order until one takes it.
    Send(WM_MOUSEMOVE, 0, 200, 120);
    b->SetShortcutKey('M', 0);
    g_log.clear();
    SendMessageW(hwnd, WM_SYSKEYDOWN, 'M', 0);
    // The third control is missing from the log because the walk stops at the one that takes the
    // key.
    EXPECT_EQ((std::vector<std::string>{ "key:1", "key:2!" }), g_log);
}

TEST_F(InputFixture, ControlTimersStartStopRestartAndTick)
{
    PaintManager& pm = host.pm;
    Probe* a = Add(1, CRect(0, 0, 10, 10));
    Probe* b = Add(2, CRect(20, 0, 30, 10));

    // A timer is known by its control and key together. Starting a pair that is already running
    // answers 0 and adds no second entry.
    EXPECT_EQ(1, pm.SetTimer(a, 7, 10));
    ASSERT_EQ(1u, pm.m_vecTimers.size());
    EXPECT_EQ(17u, pm.m_vecTimers[0]->uEventID) << "first id";
    EXPECT_EQ(0, pm.SetTimer(a, 7, 10)) << "already running";
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return a->timerCalls >= 2; }));

    EXPECT_EQ(1, pm.KillTimer(a, 7));
    EXPECT_EQ(0, pm.KillTimer(a, 7)) << "already stopped";
    const int calls = a->timerCalls;
    // Stopping a timer does not take back a WM_TIMER that is already in the queue, so a late one
    // must find nobody to tick. This message plays that part.
    SendMessageW(hwnd, WM_TIMER, 17, 0);
    EXPECT_EQ(calls, a->timerCalls) << "a stopped timer ticks nobody";
    EXPECT_EQ(1, pm.SetTimer(a, 7, 10));
    EXPECT_EQ(1u, pm.m_vecTimers.size());
    EXPECT_EQ(17u, pm.m_vecTimers[0]->uEventID) << "restarted under its id";
    SendMessageW(hwnd, WM_TIMER, 17, 0);
    // Exactly one more: nothing is pumped between the restart and this check, so the real 10 ms
    // timer cannot add a call.
    EXPECT_EQ(calls + 1, a->timerCalls);

    // The window's own timers never reach a control.
    pm.SetTimer(b, 1, 100000);
    // The interval of 100 seconds keeps this timer from coming due during the test, so its calls
    // come from the messages sent by hand.
    const unsigned idB = pm.m_vecTimers[1]->uEventID;
    for (unsigned reserved : { 66u, 88u, 99u, 6553u })
        SendMessageW(hwnd, WM_TIMER, reserved, 0);
    EXPECT_EQ(0, b->timerCalls);
    SendMessageW(hwnd, WM_TIMER, idB, 0);
    EXPECT_EQ(1, b->timerCalls);

    // After a wrap, ids in use and the reserved ones are skipped.
    struct Case {
        // The last id handed out and the one that must follow. After 16 it is 19, because 17 and
        // 18 are running; 66, 88 and 99 are passed over; after 239 the count starts again at 0.
        unsigned last, expected;
    } cases[] = { { 16, 19 }, { 65, 67 }, { 87, 89 }, { 98, 100 }, { 239, 0 } };
    unsigned key = 100;
    for (const Case& c : cases) {
        // Set directly, to reach each edge without starting hundreds of timers. The key changes
        // every time because a pair that is running would be refused.
        pm.m_uLastTimerID = c.last;
        ASSERT_EQ(1, pm.SetTimer(b, key++, 100000));
        EXPECT_EQ(c.expected, pm.m_vecTimers.back()->uEventID) << "after " << c.last;
    }

    // Without a key, all timers of the control are stopped, and those of the other control stay.
    pm.KillTimer(a);
    for (const auto* info : pm.m_vecTimers)
        EXPECT_NE(a, info->pControl);
    EXPECT_EQ(0, pm.SetTimer(nullptr, 1, 10));
    EXPECT_EQ(0, pm.KillTimer(nullptr, 1));

    // Every free id once, then no more.
    std::set<unsigned> ids;
    for (const auto* info : pm.m_vecTimers)
        ids.insert(info->uEventID);
    // Ends when SetTimer answers 0 for want of a free id. The set starts with the ids still
    // running, so together they must come to the 240 ids from 0 to 239 less the three reserved
    // ones, 237.
    while (pm.SetTimer(a, key++, 100000))
        ids.insert(pm.m_vecTimers.back()->uEventID);
    EXPECT_EQ(240u - 3u, ids.size()) << "all but 66, 88 and 99";
    EXPECT_EQ(pm.m_vecTimers.size(), ids.size()) << "no id handed out twice";
    for (unsigned reserved : { 66u, 88u, 99u })
        EXPECT_EQ(0u, ids.count(reserved));
    pm.ClearTimers();
    EXPECT_TRUE(pm.m_vecTimers.empty());
}

// A listed control is ticked when its run flag is set and it is visible; the other two each lack
// one of these. Listing a control again answers 1 but adds no second entry.
TEST_F(InputFixture, TheMultimediaTimerTicksControlsOnTheWindowThread)
{
    PaintManager& pm = host.pm;
    Probe* ticking = Add(1, CRect(0, 0, 10, 10));
    Probe* flagOff = Add(2, CRect(20, 0, 30, 10));
    Probe* hidden = Add(3, CRect(40, 0, 50, 10));
    ticking->SetRunTimer(1);
    hidden->SetRunTimer(1);
    hidden->SetVisible(0);
    for (Probe* p : { ticking, flagOff, hidden, ticking })
        EXPECT_EQ(1, pm.AddMTimer(p));
    EXPECT_EQ(3u, pm.m_vecMTimerControls.size()) << "once per control";
    EXPECT_EQ(0, pm.AddMTimer(nullptr));

    pm.SetMTimer(5);
    const unsigned first = pm.m_uMTimerID;
    ASSERT_NE(0u, first);
    // Setting a new interval replaces the timer, so two never run side by side for one window.
    pm.SetMTimer(2);
    EXPECT_EQ(0, pm.GetTimerIsRun(first)) << "the first timer was stopped";
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return ticking->timerCalls >= 3; }));
    // Multimedia timers call back on a thread of their own. The tick is passed to the window as a
    // message, so the control's handler runs on the thread that owns the window and needs no
    // locking against it.
    EXPECT_EQ(GetCurrentThreadId(), ticking->timerThread);
    EXPECT_EQ(0, flagOff->timerCalls);
    EXPECT_EQ(0, hidden->timerCalls);

    // While the window thread is busy, at most one tick waits in its queue.
    Sleep(100);
    // At 2 ms some fifty ticks came due during the 100 ms sleep. If each had posted a message, the
    // queue would fill up while the thread is busy.
    int queued = 0;
    MSG msg;
    while (PeekMessageW(&msg, hwnd, PaintManager::TickMessage(), PaintManager::TickMessage(), PM_REMOVE)) {
        ++queued;
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(1, queued);

    EXPECT_EQ(1, pm.DeleteTimer(ticking));
    EXPECT_EQ(0, pm.DeleteTimer(ticking));
    pm.KillMTimer();
    EXPECT_EQ(0u, pm.m_uMTimerID);
}

// A long-press button between presses ticks for nothing. Once every listed
// control is idle the window gets no more ticks and its timer stops; a press
// brings the ticks back for as long as the button is held. A host's own
// class keeps its ticks, whatever its run flag says.
TEST_F(InputFixture, IdleTimerControlsLetTheWindowSleep)
{
    PaintManager& pm = host.pm;
    int ticks = 0;
    // Counts the ticks on their way in and returns false, so the manager still handles them.
    host.hook = [&](unsigned int uMsg, unsigned int, long lParam, long&) {
        if (uMsg == PaintManager::TickMessage() && lParam == 0)
            ++ticks;
        return false;
    };
    auto* button = new Vesk::LongPressButton(&host, 5, CRect(10, 10, 60, 40), nullptr);
    pm.AddControl(button, 1);
    pm.AddMTimer(button);
    pm.SetMTimer(1);
    // Lets the timer notice that there is nothing to do and stop, then counts over a separate 300
    // ms. A running 1 ms timer would show plainly in that span.
    auto ticksWhileIdle = [&] {
        VeskTest::PumpFor(700);  // idle, then stopped
        const int before = ticks;
        VeskTest::PumpFor(300);
        return ticks - before;
    };
    EXPECT_EQ(0, ticksWhileIdle());
    EXPECT_EQ(0, pm.GetTimerIsRun(pm.m_uMTimerID)) << "the idle window's timer stopped";

    Send(WM_MOUSEMOVE, 0, 30, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 20);
    // Counts the reports with code 32 from the button, which it sends again and again while it is
    // held.
    auto repeats = [&] {
        return std::count_if(host.reports.begin(), host.reports.end(),
                             [](const HostWindow::Report& r) { return r.id == 5 && r.code == 32; });
    };
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return repeats() >= 2; }, 3000)) << "held: it repeats";
    EXPECT_EQ(1, pm.GetTimerIsRun(pm.m_uMTimerID));
    Send(WM_LBUTTONUP, 0, 30, 20);
    EXPECT_EQ(0, ticksWhileIdle()) << "released: idle again";

    // It behaves just as the library's button and adds a count. The manager cannot know what a
    // derived class does in its timer, and it is expected to get twenty calls here without a
    // press.
    struct HostTicker : Vesk::LongPressButton {
        using LongPressButton::LongPressButton;
        int calls = 0;
        int OnControlTimer() override
        {
            ++calls;
            return LongPressButton::OnControlTimer();
        }
    };
    auto* ticker = new HostTicker(&host, 6, CRect(70, 10, 120, 40), nullptr);
    pm.AddControl(ticker, 1);
    pm.AddMTimer(ticker);
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return ticker->calls >= 20; }, 3000));
    pm.KillMTimer();
}

TEST_F(InputFixture, ATooltipIsShownOncePerControl)
{
    Probe* a = Add(1, CRect(10, 10, 100, 100));
    Probe* b = Add(2, CRect(120, 10, 200, 100));
    a->SetTooltip(L"Alpha");
    b->SetTooltip(L"Beta");

    Send(WM_MOUSEMOVE, 0, 20, 20);
    HWND tip = host.pm.GetTooltipWindow();
    ASSERT_NE(nullptr, tip);
    wchar_t cls[64] = {};
    GetClassNameW(tip, cls, 64);
    EXPECT_STREQ(L"tooltips_class32", cls);
    EXPECT_EQ(1, host.pm.GetTooltipCtrlID());
    // The window must be created with the library's module handle, not that of the program that
    // uses it.
    EXPECT_EQ((LONG_PTR)Vesk::Internal::LibraryModule(), GetWindowLongPtrW(tip, GWLP_HINSTANCE));

    // Count what reaches the tooltip from now on.
    static std::vector<std::wstring> s_texts;
    // The replacement window procedure is a lambda without captures, as a plain function pointer
    // requires, so what it counts has to be static. That is also why the values are reset by hand
    // before use.
    static int s_relayed;
    static WNDPROC s_old;
    s_texts.clear();
    s_relayed = 0;
    s_old = (WNDPROC)SetWindowLongPtrW(tip, GWLP_WNDPROC, (LONG_PTR)+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == TTM_UPDATETIPTEXTW)
            s_texts.push_back(reinterpret_cast<TOOLINFOW*>(l)->lpszText);
        if (m == TTM_RELAYEVENT)
            ++s_relayed;
        return CallWindowProcW(s_old, h, m, w, l);
    });

    Send(WM_MOUSEMOVE, 0, 30, 30);
    Send(WM_MOUSEMOVE, 0, 40, 50);
    EXPECT_TRUE(s_texts.empty()) << "moving inside one control shows it once";
    Send(WM_MOUSEMOVE, 0, 150, 50);
    // Between two controls the text is first emptied and then set, which gives two updates for a
    // single move.
    EXPECT_EQ((std::vector<std::wstring>{ std::wstring(), L"Beta" }), s_texts) << "cleared, then the new text";
    EXPECT_EQ(2, host.pm.GetTooltipCtrlID());

    TOOLINFOW ti = {};
    wchar_t text[64] = {};
    ti.cbSize = 44;
    // The tooltip finds a tool by its window and id together, so both must be those the tool was
    // added with. The text is then copied into the buffer given in the structure.
    ti.hwnd = hwnd;
    ti.uId = 1313;
    ti.lpszText = text;
    EXPECT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, (LPARAM)&ti)) << "tool 1313";
    SendMessageW(tip, TTM_GETTEXTW, 64, (LPARAM)&ti);
    EXPECT_STREQ(L"Beta", text);

    MSG move = { hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(150, 50), 0, {} };
    // The move is passed to the tooltip, but the answer is 0, so the message still goes on to the
    // window.
    EXPECT_EQ(0, host.pm.PreTranslateMessage(&move));
    EXPECT_EQ(1, s_relayed);

    host.pm.ClearTooltip();
    EXPECT_EQ(0, host.pm.GetTooltipCtrlID());
    // The tooltip's own procedure is put back so that the closing of the window no longer runs
    // through the test's one.
    SetWindowLongPtrW(tip, GWLP_WNDPROC, (LONG_PTR)s_old);
}

TEST_F(InputFixture, TheCaretBlinksAndIsDrawnWhileTheWindowHasTheFocus)
{
    PaintManager& pm = host.pm;
    // The caret's owner: a rich edit that is the window's focus control.
    auto* edit = new Vesk::MRichEdit(&host, 1, CRect(0, 0, 10, 10));
    pm.AddControl(edit, 1);
    edit->SetTextColor(Gdiplus::Color(0xFF, 0, 0, 0));
    ::SetFocus(hwnd);
    // The system may refuse the focus, for instance when another program is in front. The caret
    // depends on it, so the test is skipped and does not fail.
    if (GetFocus() != hwnd)
        GTEST_SKIP() << "the window could not take the keyboard focus";
    pm.SetFocusControl(edit);

    EXPECT_EQ(1, pm.CreateCaret(nullptr, 2, 20));
    ASSERT_EQ(1, pm.SetCaretPos(edit, 50, 30));
    EXPECT_EQ(edit, pm.GetCurrentCaretObject());
    // Position and size make the rectangle: 50,30 with 2 by 20 gives 50,30 to 52,50. The right and
    // bottom edges lie outside it, which is why the pixels at x 52 and y 50 are expected to stay
    // white below.
    EXPECT_EQ(CRect(50, 30, 52, 50), pm.m_rcCaret);
    EXPECT_EQ(1, pm.ShowCaret(1));
    EXPECT_EQ(1, pm.m_bCaretOn);
    // The blink is driven by this timer id. Sending it by hand flips the caret at once, without
    // waiting for the system's blink time.
    SendMessageW(hwnd, WM_TIMER, 6553, 0);
    EXPECT_EQ(0, pm.m_bCaretOn);
    SendMessageW(hwnd, WM_TIMER, 6553, 0);
    EXPECT_EQ(1, pm.m_bCaretOn);

    // Draws the caret alone on a white 100 by 80 bitmap, so whatever is not white comes from the
    // caret.
    auto draw = [&](CRect rcPaint) {
        return VeskTest::RenderToDib(100, 80, [&](HDC dc) {
            RECT all = { 0, 0, 100, 80 };
            FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
            pm.DrawCaret(dc, rcPaint);
        });
    };
    VeskTest::Pixels shown = draw(CRect(0, 0, 100, 80));
    VeskTest::SavePng(shown, VeskTest::ArtifactPath(L"input_caret.png"));
    EXPECT_LT(shown.RgbAt(50, 30), 0x080808u);
    EXPECT_LT(shown.RgbAt(51, 49), 0x080808u);
    EXPECT_EQ(0xFFFFFFu, shown.RgbAt(52, 30));
    EXPECT_EQ(0xFFFFFFu, shown.RgbAt(50, 50));
    // Only the part inside the paint rectangle.
    VeskTest::Pixels clipped = draw(CRect(0, 0, 100, 40));
    // The paint rectangle ends at y 40, inside the caret: 35 is drawn and 45 is not.
    EXPECT_LT(clipped.RgbAt(50, 35), 0x080808u);
    EXPECT_EQ(0xFFFFFFu, clipped.RgbAt(50, 45));
    VeskTest::SavePng(VeskTest::CaptureClient(hwnd), VeskTest::ArtifactPath(L"input_caret_window.png"));

    // Without an owner the caret is not drawn and stops blinking.
    pm.SetCaretPos(nullptr, 50, 30);
    VeskTest::Pixels none = draw(CRect(0, 0, 100, 80));
    EXPECT_EQ(0xFFFFFFu, none.RgbAt(50, 30));
    EXPECT_EQ(0, pm.m_bCaretOn);

    EXPECT_EQ(1, pm.ShowCaret(0));
    EXPECT_EQ(0, pm.m_bCaretShow);
    DestroyCaret();
}

namespace {

UINT g_childMsg;
WPARAM g_childWParam;
LRESULT CALLBACK ChildProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // Records the reflected messages, which arrive as the original number plus 0x2000: WM_COMMAND,
    // 0x111, becomes 0x2111. The answer 0x77 is a value the default handling would not give by
    // chance, so a caller that receives it knows the child replied.
    if (m >= 0x2000 && m < 0x3000) {
        g_childMsg = m;
        g_childWParam = w;
        return 0x77;
    }
    return DefWindowProcW(h, m, w, l);
}

} // namespace

TEST_F(InputFixture, CommandsAndColourRequestsAreReflectedToTheChild)
{
    HWND child = VeskTest::MakePlainWindow(L"VeskInputTestChild", ChildProc, hwnd, WS_CHILD, 10, 10);
    ASSERT_NE(nullptr, child);

    struct Case {
        UINT msg, reflected;
    } cases[] = { { WM_COMMAND, 0x2111 }, { WM_CTLCOLOREDIT, 0x2133 }, { WM_CTLCOLORSTATIC, 0x2138 } };
    for (const Case& c : cases) {
        g_childMsg = 0;
        // The child's answer must come back through the parent. For the colour requests that
        // answer is the brush to paint with, so losing it would lose the child's colours.
        EXPECT_EQ(0x77, SendMessageW(hwnd, c.msg, MAKEWPARAM(5, EN_CHANGE), (LPARAM)child));
        EXPECT_EQ(c.reflected, g_childMsg);
        EXPECT_EQ((WPARAM)MAKEWPARAM(5, EN_CHANGE), g_childWParam);
        g_childMsg = 0;
        EXPECT_EQ(0, host.pm.OnWindowMessage(c.msg, 1, 0)) << "no child";
        EXPECT_EQ(0u, g_childMsg);
    }
    DestroyWindow(child);

    // The handle comes with the message: only real children of the window
    // are sent the reflection, never some other window it names.
    HWND stranger = VeskTest::MakePlainWindow(L"VeskInputTestChild", ChildProc, nullptr, WS_POPUP, 10, 10);
    ASSERT_NE(nullptr, stranger);
    for (const Case& c : cases) {
        g_childMsg = 0;
        SendMessageW(hwnd, c.msg, MAKEWPARAM(5, EN_CHANGE), (LPARAM)stranger);
        EXPECT_EQ(0u, g_childMsg) << "a window that is no child got message " << c.reflected;
    }
    DestroyWindow(stranger);

    // A pop-up the window owns (an edit overlay over a layered window) is
    // the window's own, and gets it.
    HWND owned = VeskTest::MakePlainWindow(L"VeskInputTestChild", ChildProc, hwnd, WS_POPUP, 10, 10);
    ASSERT_NE(nullptr, owned);
    // For a pop-up, the parent handed to the creation becomes its owner, and it is not a child.
    // This makes sure the case really is the one meant.
    ASSERT_EQ(hwnd, GetWindow(owned, GW_OWNER));
    for (const Case& c : cases) {
        g_childMsg = 0;
        SendMessageW(hwnd, c.msg, MAKEWPARAM(5, EN_CHANGE), (LPARAM)owned);
        EXPECT_EQ(c.reflected, g_childMsg);
    }
    DestroyWindow(owned);
}

TEST_F(InputFixture, DeactivationAndLeaveResetThePointerState)
{
    Probe* a = Add(1, CRect(10, 10, 60, 60));
    Send(WM_MOUSEMOVE, 0, 20, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);
    ASSERT_EQ(1, host.pm.IsCaptured());
    g_log.clear();
    SendMessageW(hwnd, WM_NCACTIVATE, FALSE, 0);
    // The release is reported at -1,-1, outside the control, so it ends the press without counting
    // as a click.
    EXPECT_EQ((std::vector<std::string>{ "up:1@-1,-1" }), g_log) << "the press ends";
    EXPECT_EQ(nullptr, host.pm.GetHoverControl());
    EXPECT_EQ(0, host.pm.IsCaptured());
    EXPECT_EQ(0, host.pm.m_bLButtonDown);
    // The system's leave tracking works once per request. With the flag cleared, the next move
    // asks for it again.
    EXPECT_EQ(0, host.pm.m_bMouseTracking);

    // Without a press the hover control gets a move away.
    Send(WM_MOUSEMOVE, 0, 20, 20);
    ASSERT_EQ(a, host.pm.GetHoverControl());
    g_log.clear();
    SendMessageW(hwnd, WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ((std::vector<std::string>{ "move:1@-1,-1" }), g_log);
    SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);

    Send(WM_MOUSEMOVE, 0, 20, 20);
    ASSERT_EQ(a, host.pm.GetHoverControl());
    g_log.clear();
    SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ((std::vector<std::string>{ "move:1@-1,-1" }), g_log);
    EXPECT_EQ(nullptr, host.pm.GetHoverControl());
}

TEST_F(InputFixture, APressEndsWhenAnotherWindowTakesTheMouse)
{
    Add(1, CRect(10, 10, 60, 60));
    Send(WM_MOUSEMOVE, 0, 20, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);
    ASSERT_EQ(hwnd, GetCapture());
    g_log.clear();
    // A modal box or a menu takes the capture: the press ends without a click.
    HWND other = VeskTest::MakePlainWindow(L"VeskCaptureThief", DefWindowProcW, nullptr, WS_POPUP, 10, 10);
    SetCapture(other);
    // The system tells a window at once that it lost the capture, inside SetCapture, so nothing
    // needs to be pumped before this check.
    EXPECT_EQ((std::vector<std::string>{ "up:1@-1,-1" }), g_log);
    EXPECT_EQ(0, host.pm.m_bLButtonDown);
    EXPECT_EQ(nullptr, host.pm.GetHoverControl());
    ReleaseCapture();
    DestroyWindow(other);

    // The window's own release of the capture ends nothing twice.
    Send(WM_MOUSEMOVE, 0, 20, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 20, 20);
    g_log.clear();
    Send(WM_LBUTTONUP, 0, 20, 20);
    // Giving the capture back at the end of a normal press raises the same notice. The press must
    // already count as ended by then, or a second release at -1,-1 would follow this one.
    EXPECT_EQ((std::vector<std::string>{ "up:1@20,20" }), g_log);

    // The second click of a double click holds the button like a press: the
    // window keeps the mouse until the release.
    g_log.clear();
    // Windows sends this in place of the second button-down, so without handling of its own the
    // second press would have no capture.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 20, 20);
    EXPECT_EQ(1, host.pm.m_bLButtonDown);
    EXPECT_EQ(hwnd, GetCapture());
    Send(WM_LBUTTONUP, 0, 20, 20);
    EXPECT_EQ(0, host.pm.m_bLButtonDown);
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_TRUE(Logged("up:1@20,20"));
}

TEST_F(InputFixture, ADragStartsOnlyBeyondTheSystemDragDistance)
{
    Probe* a = Add(1, CRect(10, 10, 110, 110));
    a->SetDragDrop(1);
    a->makesDropBitmap = true;
    const int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    Send(WM_MOUSEMOVE, 0, 30, 30);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 30);
    EXPECT_EQ(1, host.pm.m_bDragArmed);
    // The picture is asked for on the press, before it is known whether a drag will follow.
    EXPECT_NE(nullptr, host.pm.m_hDragBitmap);

    g_log.clear();
    // Exactly the system distance on both axes is still no drag; it takes one pixel more. With a
    // distance of 4, a press at 30 starts the drag at 35, not at 34.
    Send(WM_MOUSEMOVE, MK_LBUTTON, 30 + cx, 30 - cy);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 31, 31);
    EXPECT_EQ(1, host.pm.m_bDragArmed) << "jitter within the drag rectangle is not a drag";
    EXPECT_EQ(2, CountPrefix("move:1"));
    EXPECT_EQ(1, host.pm.IsCaptured());

    Send(WM_MOUSEMOVE, MK_LBUTTON, 30, 30 + cy + 1);
    // By the time the move returns the drag has run and is over, so the press and the capture must
    // be gone although the button's release comes only later.
    EXPECT_EQ(0, host.pm.m_bDragArmed);
    EXPECT_EQ(0, host.pm.m_bLButtonDown);
    EXPECT_EQ(0, host.pm.IsCaptured());
    EXPECT_EQ(nullptr, GetCapture());
    RECT clip;
    GetClipCursor(&clip);
    EXPECT_GE(clip.right - clip.left, GetSystemMetrics(SM_CXSCREEN)) << "the cursor is free again";
    Send(WM_LBUTTONUP, 0, 30, 40);

    // A control that is not enabled arms nothing.
    a->SetEnabled(0);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 30);
    EXPECT_EQ(0, host.pm.m_bDragArmed);
    Send(WM_LBUTTONUP, 0, 30, 30);
}

TEST_F(InputFixture, HandlersMayDeleteOtherControlsDuringEveryWalk)
{
    PaintManager& pm = host.pm;
    Probe* a = Add(1, CRect(10, 10, 100, 100));
    Probe* b = Add(2, CRect(10, 10, 100, 100));
    Probe* c = Add(3, CRect(10, 10, 100, 100));
    // The first control's move deletes the one after it and the hover candidate.
    a->onMove = [&] {
        // Looked up by id every time, so a second move finds nothing and does not use a deleted
        // pointer.
        if (MControl* victim = pm.GetControl(2))
            pm.RemoveControl(victim);
    };
    Send(WM_MOUSEMOVE, 0, 50, 50);
    EXPECT_EQ(2u, pm.GetControls()->size());
    EXPECT_TRUE(Logged("move:3@50,50")) << "the walk went on after the deletion";
    EXPECT_EQ(c, pm.GetHoverControl());
    a->onMove = nullptr;
    (void)b;

    // A multimedia tick that deletes the hover control and adds another.
    c->SetRunTimer(1);
    a->SetRunTimer(1);
    pm.AddMTimer(a);
    pm.AddMTimer(c);
    pm.SetTimer(c, 1, 100000);
    // Shortens and lengthens the list of ticked controls while that list is being walked. The
    // control it removes is also the hover control and owns a control timer, so three references
    // have to go with it.
    a->onTimer = [&] {
        if (MControl* victim = pm.GetControl(3))
            pm.RemoveControl(victim);
        if (!pm.GetControl(4)) {
            Probe* d = Add(4, CRect(0, 0, 5, 5));
            pm.AddMTimer(d);
        }
    };
    pm.SetMTimer(1);
    // Waiting for a second tick shows that ticking goes on after the list has changed.
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return pm.GetControl(4) != nullptr && a->timerCalls >= 2; }));
    pm.KillMTimer();
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(nullptr, pm.GetControl(3));
    EXPECT_EQ(nullptr, pm.GetHoverControl());
    EXPECT_TRUE(pm.m_vecTimers.empty()) << "the deleted control's timer went with it";
    // The first control and the one added during the tick; the deleted one has left the list.
    EXPECT_EQ(2u, pm.m_vecMTimerControls.size());

    // A key handler walk survives as well.
    a->SetShortcutKey('Q');
    // Moves the pointer off the controls, so that the key goes through the walk and not straight
    // to the hover control.
    Send(WM_MOUSEMOVE, 0, 200, 150);
    SendMessageW(hwnd, WM_KEYDOWN, 'Q', 0);
    EXPECT_TRUE(Logged("key:1!"));
}

// Controls are deleted and created from the host's report handler and from a
// timer tick while the multimedia timer runs at 1 ms and input is posted.
TEST_F(InputFixture, StressDeletingAndCreatingControlsUnderInputAndTimers)
{
    PaintManager& pm = host.pm;
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    unsigned nextId = 100;
    unsigned seed = 12345;
    auto rnd = [&](unsigned n) {
        // A fixed seed gives the same series of numbers on every run, though timers still vary
        // which step uses which. The upper bits are taken because the low bits of such a generator
        // repeat after a few steps. The result lies from 0 to n - 1, so n must not be 0.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // Declared before it is assigned, because the function calls itself from the timer handlers it
    // hands out.
    std::function<Probe*()> spawn;
    // Never the control whose handler is running: it still uses itself
    // after its handler returns.
    auto removeOne = [&](MControl* keep) {
        std::vector<MControl*>& list = *pm.GetControls();
        if (list.size() > 2) {
            // The index runs from 1 to size - 1 and so leaves out the first control, the churner,
            // which is added before all others. When the pick falls on the control to keep,
            // nothing is removed this time.
            MControl* victim = list[1 + rnd((unsigned)list.size() - 1)];
            if (victim != keep)
                pm.RemoveControl(victim);
        }
    };
    spawn = [&]() {
        CRect rc((int)rnd(200), (int)rnd(120), 0, 0);
        rc.right = rc.left + 10 + (int)rnd(60);
        rc.bottom = rc.top + 10 + (int)rnd(40);
        Probe* p = Add(nextId++, rc);
        p->colour = RGB(rnd(256), rnd(256), rnd(256));
        p->reportUp = true;
        p->SetRunTimer(1);
        p->SetTabStop(1);
        p->SetTooltip(L"tip");
        pm.AddMTimer(p);
        pm.SetTimer(p, 1, 1 + rnd(5));
        // About one control in three deletes others from its own tick. The pointer is captured by
        // value, since it is a local that is gone when spawn returns; everything else belongs to
        // the test and outlives the window, which is closed before the test ends.
        if (rnd(3) == 0)
            p->onTimer = [&, p]() {
                if (rnd(4) == 0) {
                    removeOne(p);
                    // This limit, and the refill to 20 in the churner's tick, keep the number of
                    // controls from growing without end.
                    if (pm.GetControls()->size() < 30)
                        spawn();
                }
            };
        return p;
    };
    // The churner stays: it is the control whose multimedia tick deletes others.
    Probe* churner = Add(1, CRect(0, 0, 4, 4));
    churner->SetRunTimer(1);
    pm.AddMTimer(churner);
    churner->onTimer = [&]() {
        removeOne(churner);
        while (pm.GetControls()->size() < 20)
            spawn();
    };
    // Deletes the very control whose release handler is still on the stack, which works because
    // that handler reads nothing of itself after the report.
    host.onReport = [&](const HostWindow::Report& r) {
        if (MControl* p = pm.GetControl(r.id))
            pm.RemoveControl(p);
        spawn();
    };
    for (int i = 0; i < 20; ++i)
        spawn();
    pm.SetMTimer(1);

    const UINT inputs[] = { WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                            WM_LBUTTONDBLCLK, WM_MOUSEWHEEL, WM_KEYDOWN, WM_MOUSELEAVE, WM_NCACTIVATE };
    for (int round = 0; round < 150; ++round) {
        for (int k = 0; k < 8; ++k) {
            const UINT msg = inputs[rnd(sizeof(inputs) / sizeof(inputs[0]))];
            int x = (int)rnd(240), y = (int)rnd(160);
            WPARAM w = msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0;
            LPARAM l = MAKELPARAM(x, y);
            if (msg == WM_MOUSEWHEEL)
                w = MAKEWPARAM(0, (WORD)(short)(rnd(2) ? 120 : -240));
            else if (msg == WM_KEYDOWN)
                w = rnd(2) ? VK_TAB : 'A';
            else if (msg == WM_NCACTIVATE)
                w = rnd(2);
            // Posted, so that input mixes in the queue with ticks, control timers and paints, and
            // controls can vanish between a message's posting and its handling.
            PostMessageW(hwnd, msg, w, l);
        }
        if (round % 10 == 0)
            pm.Invalidate();
        MSG m;
        // At most 200 messages a round: with timers of a few milliseconds the queue may never run
        // empty, and the loop would not end.
        for (int n = 0; n < 200 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            if (host.PreTranslateMessage(&m))
                continue;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        if (round % 50 == 0)
            Sleep(2);  // lets ticks and control timers come due
    }
    EXPECT_GT(churner->timerCalls, 0);
    pm.KillMTimer();
    host.onReport = nullptr;
    VeskTest::PumpUntilIdle();
    // One control is added for each one a report removes, and the other paths stop at 20 and 30,
    // so 60 leaves ample room.
    EXPECT_LE(pm.GetControls()->size(), 60u);
    // Each spawned control starts a single control timer and the churner none, so more timers than
    // controls would mean that some outlived their control.
    EXPECT_LE(pm.m_vecTimers.size(), pm.GetControls()->size());
    VeskTest::SavePng(VeskTest::CaptureClient(hwnd), VeskTest::ArtifactPath(L"input_stress.png"));

    host.Close();
    const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // Wine does not count GDI objects per process (GetGuiResources answers
    // 0), so the count is compared on Windows only.
    if (!VeskTest::RunningOnWine()) {
        EXPECT_LE(gdiAfter, gdiBefore + 16) << "GDI objects leaked";
    }
    // Every spawn takes a new id, so the distance from 100 is the number of controls made. With at
    // most 60 left at the end, well over a hundred must have been deleted.
    EXPECT_GT(nextId - 100, 200u) << "controls were really deleted and created";
    // And the process can still make bitmaps.
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 64, 64);
    ReleaseDC(nullptr, screen);
    EXPECT_NE(nullptr, bmp);
    DeleteObject(bmp);
}
