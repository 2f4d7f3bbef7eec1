/*
 * Drives MWindow through real windows and compares what its wrappers report with what the Win32
 * calls say. The tests follow a window's life: class registration, the binding of object and
 * handle from WM_NCCREATE on, calls while it lives, and the neutral answers once it is gone. A
 * TestWindow logs the messages it receives, and its hook can answer one by setting the result and
 * returning true, while false lets normal handling go on. Further tests cover superclassed edits,
 * icon lifetime, centring, objects that die before their windows, and exceptions raised inside the
 * window procedure.
 */
#include "TestSupport.h"

#include "core/Internal.h"

#include <gtest/gtest.h>

#include <memory>

using Vesk::CRect;
using Vesk::CString;
using Vesk::MWindow;
using VeskTest::TestWindow;

namespace {

// With no caption or border the client area equals the window rectangle, which lets the tests
// expect exact coordinates.
const DWORD kPopup = WS_POPUP | WS_VISIBLE;

// A superclassed native edit, as the text controls use for their overlays.
class EditOverlay : public TestWindow {
public:
    // The class gets a name of its own, so the system's Edit class stays as it is and only these
    // windows run through the library's procedure.
    const wchar_t* GetWindowClassName() const override { return L"VeskTestEdit"; }
    const wchar_t* GetSuperClassName() const override { return L"Edit"; }
};

// Looks the class up with a null instance, which finds the system's own classes. The structure
// starts zeroed, so a failed lookup yields null rather than a stray address.
WNDPROC SystemEditProc()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    GetClassInfoExW(nullptr, L"Edit", &wc);
    return wc.lpfnWndProc;
}

} // namespace

TEST(MWindow, SkinnedWindowsShareOneRegisteredClass)
{
    TestWindow a, b;
    ASSERT_NE(nullptr, a.Create(nullptr, L"a", kPopup, 0, CRect(0, 0, 100, 80)));
    ASSERT_NE(nullptr, b.Create(nullptr, L"b", kPopup, 0, CRect(0, 0, 100, 80)));
    // The second registration found the class and still reported success.
    EXPECT_EQ(1, b.RegisterWindowClass());

    WNDCLASSW wc = {};
    ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), L"MWindow", &wc));
    EXPECT_EQ(&MWindow::WndProc, wc.lpfnWndProc);
    // The redraw flags repaint the whole window when either dimension changes, and CS_DBLCLKS is
    // needed for double-click messages to be sent at all.
    EXPECT_EQ((UINT)(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS), wc.style);
    // Without a class brush the default handling of WM_ERASEBKGND fills nothing, so the background
    // is left to the window's own painting.
    EXPECT_EQ(nullptr, wc.hbrBackground);
    EXPECT_EQ(nullptr, wc.hCursor);
    wchar_t name[32] = {};
    GetClassNameW(a.GetSafeHwnd(), name, 32);
    EXPECT_STREQ(L"MWindow", name);
    EXPECT_EQ(1, a.initDialogCalls);
    a.DestroyWindow();
    b.DestroyWindow();
}

TEST(MWindow, BindingStartsAtNcCreateAndEarlierMessagesGoToTheDefault)
{
    TestWindow w;
    // Recorded inside the message itself, as a check after Create could not tell whether the
    // handle was already set during WM_NCCREATE.
    HWND seenDuringNcCreate = nullptr;
    w.hook = [&](unsigned int uMsg, unsigned int, long, long&) {
        if (uMsg == WM_NCCREATE)
            seenDuringNcCreate = w.GetSafeHwnd();
        return false;
    };
    HWND hWnd = w.Create(nullptr, L"bound", WS_OVERLAPPEDWINDOW, 0, CRect(10, 10, 210, 110));
    ASSERT_NE(nullptr, hWnd);
    ASSERT_FALSE(w.messages.empty());
    // WM_GETMINMAXINFO comes before WM_NCCREATE for this window and is not seen.
    EXPECT_EQ((unsigned)WM_NCCREATE, w.messages.front());
    EXPECT_EQ(hWnd, seenDuringNcCreate);
    EXPECT_TRUE(w.Received(WM_CREATE));
    // A plain skinned window keeps its object in the user data, as an MWindow pointer, so it has
    // to be read back as that type. Superclassed windows use a window property instead.
    EXPECT_EQ(&w, (MWindow*)GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    // A second Create returns the live window and creates nothing.
    EXPECT_EQ(hWnd, w.Create(nullptr));
    EXPECT_EQ(1, w.initDialogCalls);
    w.DestroyWindow();
}

TEST(MWindow, WrappersReachTheWindow)
{
    TestWindow w;
    HWND hWnd = w.Create(nullptr, L"title", kPopup, WS_EX_TOOLWINDOW, CRect(20, 30, 220, 130));
    ASSERT_NE(nullptr, hWnd);
    EXPECT_EQ(hWnd, w.GetSafeHwnd());
    EXPECT_TRUE(w.GetStyle() & WS_POPUP);
    EXPECT_TRUE(w.GetExStyle() & WS_EX_TOOLWINDOW);

    CRect rc;
    EXPECT_NE(0, w.GetWindowRect(&rc));
    EXPECT_EQ(CRect(20, 30, 220, 130), rc);
    EXPECT_NE(0, w.GetClientRect(&rc));
    EXPECT_EQ(CRect(0, 0, 200, 100), rc);
    POINT pt = { 5, 6 };
    EXPECT_NE(0, w.ClientToScreen(&pt));
    // The client origin is at 20, 30 on the screen, so 5, 6 becomes 25, 36. The rectangle below
    // moves by the same offset and keeps its size.
    EXPECT_EQ(25, pt.x);
    EXPECT_EQ(36, pt.y);
    CRect r2(0, 0, 10, 10);
    EXPECT_NE(0, w.ClientToScreen(&r2));
    EXPECT_EQ(CRect(20, 30, 30, 40), r2);
    EXPECT_NE(0, w.ScreenToClient(&r2));
    EXPECT_EQ(CRect(0, 0, 10, 10), r2);

    w.SetWindowTextW(L"Vesk ✓ mouse");
    CString text;
    w.GetWindowTextW(text);
    EXPECT_STREQ(L"Vesk ✓ mouse", text);
    // The length counts UTF-16 units; the check mark takes one, so 4 + 1 + 1 + 1 + 5 makes 12.
    EXPECT_EQ(12, w.GetWindowTextLengthW());

    EXPECT_NE(0, w.MoveWindow(CRect(0, 0, 300, 50)));
    w.GetClientRect(&rc);
    EXPECT_EQ(300, rc.Width());
    EXPECT_NE(0, w.IsWindowVisible());
    EXPECT_NE(0, w.IsWindowEnabled());
    EXPECT_EQ(0, w.IsIconic());

    // Messages and timers arrive in OnWindowMessage.
    bool gotApp = false, gotTimer = false;
    w.hook = [&](unsigned int uMsg, unsigned int wParam, long lParam, long& result) {
        if (uMsg == WM_APP && wParam == 3 && lParam == 4) {
            gotApp = true;
            // The value set here is what SendMessageW returns, because the hook reports the
            // message as handled.
            result = 77;
            return true;
        }
        if (uMsg == WM_TIMER && wParam == 5)
            gotTimer = true;
        return false;
    };
    EXPECT_EQ(77, w.SendMessageW(WM_APP, 3, 4));
    EXPECT_TRUE(gotApp);
    EXPECT_EQ(5u, w.SetTimer(5, 10));
    // Timer messages are produced only while the queue is being read, so the test must pump until
    // one comes.
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return gotTimer; }));
    EXPECT_NE(0, w.KillTimer(5));
    w.DestroyWindow();
}

TEST(MWindow, AfterDestroyEveryWrapperIsNeutral)
{
    TestWindow w;
    HWND hWnd = w.Create(nullptr, L"gone", kPopup, 0, CRect(0, 0, 50, 50));
    ASSERT_NE(nullptr, hWnd);
    HWND destroyedHandle = nullptr;
    // The callback receives the handle as an argument, so it can still be compared after the
    // object has dropped its own copy.
    w.onDestroy = [&](HWND h) { destroyedHandle = h; };
    EXPECT_NE(0, w.DestroyWindow());
    EXPECT_EQ(hWnd, destroyedHandle);
    EXPECT_EQ(nullptr, w.GetSafeHwnd());
    EXPECT_FALSE(IsWindow(hWnd));

    RECT rc = { 1, 2, 3, 4 };
    POINT pt = { 1, 1 };
    // Starting with some text tells a string that was left alone from one that was emptied.
    CString text(L"kept");
    EXPECT_EQ(0u, w.GetStyle());
    EXPECT_EQ(0u, w.GetExStyle());
    EXPECT_EQ(0, w.ModifyStyle(0, WS_VISIBLE));
    EXPECT_EQ(0, w.ModifyExStyle(0, WS_EX_TOPMOST));
    EXPECT_EQ(0, w.GetClientRect(&rc));
    EXPECT_EQ(0, w.GetWindowRect(&rc));
    // Here -1 means there is no window, which keeps it apart from the 0 of a window with an empty
    // title.
    EXPECT_EQ(-1, w.GetWindowTextLengthW());
    w.GetWindowTextW(text);
    EXPECT_STREQ(L"kept", text);
    w.SetWindowTextW(L"x");
    w.InvalidateRect(CRect(0, 0, 5, 5), 0);
    EXPECT_EQ(0, w.EnableWindow(1));
    EXPECT_EQ(0, w.IsWindowEnabled());
    EXPECT_EQ(0, w.IsWindowVisible());
    EXPECT_EQ(0, w.IsIconic());
    EXPECT_EQ(nullptr, w.SetCapture());
    EXPECT_EQ(nullptr, w.SetFocus());
    EXPECT_EQ(0, w.ReleaseCapture());
    EXPECT_EQ(0u, w.SetTimer(1, 10));
    EXPECT_EQ(0, w.KillTimer(1));
    EXPECT_EQ(0, w.ClientToScreen(&pt));
    EXPECT_EQ(0, w.ScreenToClient(&pt));
    EXPECT_EQ(0, w.ClientToScreen(&rc));
    EXPECT_EQ(0, w.ScreenToClient(&rc));
    EXPECT_EQ(0, w.SetWindowPos(nullptr, 0, 0, 1, 1, 0));
    EXPECT_EQ(0, w.MoveWindow(0, 0, 1, 1));
    EXPECT_EQ(0, w.DestroyWindow());
    EXPECT_EQ(0, w.SendMessageW(WM_APP));
    EXPECT_EQ(0, w.PostMessageW(WM_APP));
    EXPECT_EQ(0, w.ShowWindow(SW_SHOW));
    // Without a window this must return at once with all bits set instead of waiting for a dialog
    // to close.
    EXPECT_EQ(0xFFFFFFFFu, w.ShowModal(SW_SHOW));
    // These calls return nothing to compare; the check is that they come back without a window to
    // act on.
    w.SetIcon(100);
    w.CenterWindow();
    w.BringToTop();
    // The object can make a new window afterwards.
    EXPECT_NE(nullptr, w.Create(nullptr, L"again", kPopup, 0, CRect(0, 0, 50, 50)));
    w.DestroyWindow();
}

TEST(MWindow, FailedCreationReturnsNullButStillCallsOnInitDialog)
{
    TestWindow w;
    // A child window needs a parent: creation fails.
    EXPECT_EQ(nullptr, w.Create(nullptr, L"orphan", WS_CHILD, 0, CRect(0, 0, 10, 10)));
    EXPECT_EQ(nullptr, w.GetSafeHwnd());
    // An OnInitDialog override can therefore run with no window behind it and must not rely on the
    // handle.
    EXPECT_EQ(1, w.initDialogCalls);

    // A window that refuses WM_NCCREATE.
    TestWindow refusing;
    // Answering WM_NCCREATE with 0 makes the system abandon the creation. The object was bound by
    // that very message, so the handle must be cleared again for GetSafeHwnd to return null.
    refusing.hook = [](unsigned int uMsg, unsigned int, long, long& result) {
        if (uMsg != WM_NCCREATE)
            return false;
        result = 0;
        return true;
    };
    EXPECT_EQ(nullptr, refusing.Create(nullptr, L"no", kPopup, 0, CRect(0, 0, 10, 10)));
    EXPECT_EQ(nullptr, refusing.GetSafeHwnd());
    EXPECT_EQ(1, refusing.initDialogCalls);
}

TEST(MWindow, ModifyStyleChangesOnlyWhenTheBitsChange)
{
    TestWindow w;
    ASSERT_NE(nullptr, w.Create(nullptr, L"style", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, CRect(0, 0, 200, 100)));
    // SetWindowPos with SWP_FRAMECHANGED sends WM_NCCALCSIZE, so the count of that message shows
    // whether ModifyStyle went as far as calling it.
    const int framesBefore = (int)std::count(w.messages.begin(), w.messages.end(), (unsigned)WM_NCCALCSIZE);
    // Removing a bit that is not set and adding one that is: no change, no call.
    EXPECT_EQ(0, w.ModifyStyle(WS_THICKFRAME, WS_POPUP, SWP_FRAMECHANGED));
    EXPECT_EQ(framesBefore, (int)std::count(w.messages.begin(), w.messages.end(), (unsigned)WM_NCCALCSIZE));

    EXPECT_EQ(1, w.ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED));
    EXPECT_FALSE(w.GetStyle() & WS_CAPTION);
    // The frame was recomputed: the client area is the whole window now.
    EXPECT_GT((int)std::count(w.messages.begin(), w.messages.end(), (unsigned)WM_NCCALCSIZE), framesBefore);
    CRect client, window;
    w.GetClientRect(&client);
    w.GetWindowRect(&window);
    EXPECT_EQ(window.Width(), client.Width());

    EXPECT_EQ(1, w.ModifyExStyle(0, WS_EX_TOOLWINDOW));
    EXPECT_TRUE(w.GetExStyle() & WS_EX_TOOLWINDOW);
    // The bit is already set by the call above, so the same request now reports no change.
    EXPECT_EQ(0, w.ModifyExStyle(0, WS_EX_TOOLWINDOW));
    w.DestroyWindow();
}

TEST(MWindow, SuperclassedEditForwardsToTheSystemProcedure)
{
    TestWindow host;
    ASSERT_NE(nullptr, host.Create(nullptr, L"host", kPopup, 0, CRect(0, 0, 300, 100)));
    EditOverlay first, second;
    HWND hEdit = first.Create(host.GetSafeHwnd(), L"typed", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0,
                              CRect(10, 10, 200, 30));
    ASSERT_NE(nullptr, hEdit);
    ASSERT_NE(nullptr, second.Create(host.GetSafeHwnd(), L"", WS_CHILD, 0, CRect(10, 40, 200, 60)));

    // Both objects forward to the edit procedure, also the one whose class
    // existed already.
    EXPECT_EQ(SystemEditProc(), first.OldProc());
    EXPECT_EQ(SystemEditProc(), second.OldProc());
    // A superclassed window is bound through the property named Control, not through its user
    // data. The same property must be gone once the object is.
    EXPECT_EQ(&first, (MWindow*)GetPropW(hEdit, L"Control"));
    wchar_t name[32] = {};
    GetClassNameW(hEdit, name, 32);
    EXPECT_STREQ(L"VeskTestEdit", name);

    // It behaves as an edit: text set at creation, selection, typing.
    CString text;
    first.GetWindowTextW(text);
    EXPECT_STREQ(L"typed", text);
    // Puts the caret behind the fifth and last letter of the text, so the typed character is
    // appended and replaces nothing.
    first.SendMessageW(EM_SETSEL, 5, 5);
    first.SendMessageW(WM_CHAR, L'!', 1);
    first.GetWindowTextW(text);
    EXPECT_STREQ(L"typed!", text);
    // The object sees the character as well as the edit, so forwarding does not bypass its own
    // message handling.
    EXPECT_TRUE(first.Received(WM_CHAR));

    EXPECT_NE(0, first.DestroyWindow());
    EXPECT_EQ(nullptr, first.GetSafeHwnd());
    host.DestroyWindow();  // destroys the second edit with it
    // This window was destroyed by the system along with its parent, not through its own wrapper,
    // and the object must still let go of the handle.
    EXPECT_EQ(nullptr, second.GetSafeHwnd());
}

TEST(MWindow, SuperclassOfAnUnknownClassFails)
{
    // The base class name must be one that nobody registers, because the failing lookup is what is
    // being tested.
    struct Bogus : TestWindow {
        const wchar_t* GetWindowClassName() const override { return L"VeskTestBogus"; }
        const wchar_t* GetSuperClassName() const override { return L"NoSuchClassAnywhere"; }
    } bogus;
    EXPECT_EQ(0, bogus.RegisterSuperClass());
    EXPECT_EQ(nullptr, bogus.Create(nullptr, L"x", kPopup, 0, CRect(0, 0, 10, 10)));
    EXPECT_EQ(0, bogus.initDialogCalls);  // registration failed: nothing was created
}

TEST(MWindow, SetIconGivesTheWindowBothIconsAndFreesThemWithIt)
{
    TestWindow w;
    ASSERT_NE(nullptr, w.Create(nullptr, L"icon", WS_OVERLAPPEDWINDOW, 0, CRect(0, 0, 200, 100)));
    // The test program needs an icon resource with the id 100 and none with 4321, which is used
    // below for the missing one.
    w.SetIcon(100);
    HICON big = (HICON)w.SendMessageW(WM_GETICON, ICON_BIG);
    HICON small = (HICON)w.SendMessageW(WM_GETICON, ICON_SMALL);
    ASSERT_NE(nullptr, big);
    ASSERT_NE(nullptr, small);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(small, &info));
    BITMAP bm = {};
    // A monochrome icon has no colour bitmap, only a mask; the mask is double in height but not in
    // width, so either one serves for the width check.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), bm.bmWidth);
    // GetIconInfo hands out copies of both bitmaps, which belong to the caller and would leak if
    // not deleted here.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // Setting the icon again replaces both and frees the old pair.
    w.SetIcon(100);
    HICON big2 = (HICON)w.SendMessageW(WM_GETICON, ICON_BIG);
    EXPECT_NE(nullptr, big2);
    ICONINFO stale = {};
    // GetIconInfo fails on a destroyed icon, which makes it a probe for whether the old handle was
    // really freed.
    EXPECT_FALSE(GetIconInfo(big, &stale)) << "the replaced icon was not freed";

    // A missing resource clears the icons without leaking.
    w.SetIcon(4321);
    EXPECT_EQ(nullptr, (HICON)w.SendMessageW(WM_GETICON, ICON_BIG));
    w.SetIcon(100);
    // The handle has to be fetched while the window can still answer WM_GETICON.
    HICON last = (HICON)w.SendMessageW(WM_GETICON, ICON_BIG);
    w.DestroyWindow();
    EXPECT_FALSE(GetIconInfo(last, &stale)) << "the window's icon outlived it";
}

TEST(MWindow, CenterWindowCentresAndClampsToTheWorkArea)
{
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    // The point 0, 0 lies on the primary monitor, and the windows below are created next to it, so
    // both sides use the same work area.
    GetMonitorInfoW(MonitorFromPoint(POINT { 0, 0 }, MONITOR_DEFAULTTOPRIMARY), &mi);
    const CRect area(mi.rcWork);

    struct Case { int w, h; int expectedLeft, expectedTop; };
    // On a work area of 1920 by 1040 at 0, 0, the first window goes to 960 - 100 = 860 and 520 -
    // 50 = 470. The second is 2220 wide and would start at 960 - 1110 = -150, so its left edge is
    // held at 0.
    const Case cases[] = {
        { 200, 100, (area.left + area.right) / 2 - 100, (area.top + area.bottom) / 2 - 50 },
        { area.Width() + 300, 100, area.left, (area.top + area.bottom) / 2 - 50 },  // too wide
        { 100, area.Height() + 50, (area.left + area.right) / 2 - 50, area.top },   // too tall
    };
    for (const Case& c : cases) {
        TestWindow w;
        ASSERT_NE(nullptr, w.Create(nullptr, L"c", WS_POPUP, 0, CRect(3, 3, 3 + c.w, 3 + c.h)));
        w.CenterWindow();
        CRect rc;
        w.GetWindowRect(&rc);
        EXPECT_EQ(c.expectedLeft, rc.left) << c.w << "x" << c.h;
        EXPECT_EQ(c.expectedTop, rc.top) << c.w << "x" << c.h;
        // Clamping moves the window but must not shrink it, even when it is larger than the work
        // area.
        EXPECT_EQ(c.w, rc.Width());
        w.DestroyWindow();
    }
}

TEST(MWindow, CenterWindowOnAReferenceOrInTheParent)
{
    TestWindow owner;
    ASSERT_NE(nullptr, owner.Create(nullptr, L"owner", kPopup, 0, CRect(100, 100, 500, 400)));
    TestWindow owned;
    ASSERT_NE(nullptr, owned.Create(owner.GetSafeHwnd(), L"owned", WS_POPUP, 0, CRect(0, 0, 100, 50)));
    owned.CenterWindow();  // on its visible owner
    CRect rc;
    owned.GetWindowRect(&rc);
    // The owner's centre is 300, 250; half of 100 by 50 taken off gives 250, 225 as the top left
    // corner.
    EXPECT_EQ(CRect(250, 225, 350, 275), rc);

    TestWindow reference;
    ASSERT_NE(nullptr, reference.Create(nullptr, L"ref", kPopup, 0, CRect(600, 100, 800, 300)));
    owned.CenterWindow(&reference);
    owned.GetWindowRect(&rc);
    // The reference given wins over the owner: its centre is 700, 200, so the corner is 650, 175.
    EXPECT_EQ(CRect(650, 175, 750, 225), rc);

    TestWindow child;
    ASSERT_NE(nullptr, child.Create(owner.GetSafeHwnd(), L"child", WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, 40, 20)));
    child.CenterWindow();  // in the parent's client area
    child.GetWindowRect(&rc);
    // GetWindowRect answers in screen coordinates, so the result is brought into the owner's
    // client area. There a 40 by 20 child in 400 by 300 starts at 180, 140.
    owner.ScreenToClient(&rc);
    EXPECT_EQ(CRect(180, 140, 220, 160), rc);
    // Destroying the owner also destroys the window it owns and its child, so neither needs a call
    // of its own.
    owner.DestroyWindow();
    reference.DestroyWindow();
}

TEST(MWindow, BringToTopRestoresAndActivates)
{
    TestWindow other, w;
    ASSERT_NE(nullptr, other.Create(nullptr, L"other", kPopup, 0, CRect(0, 0, 100, 100)));
    ASSERT_NE(nullptr, w.Create(nullptr, L"top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, CRect(50, 50, 250, 250)));
    // Another window is put in front first, so that the final check cannot pass merely because
    // this one was active from the start.
    SetForegroundWindow(other.GetSafeHwnd());
    w.ShowWindow(SW_MINIMIZE);
    VeskTest::PumpUntilIdle();
    ASSERT_NE(0, w.IsIconic());
    w.BringToTop();
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(0, w.IsIconic());
    EXPECT_NE(0, w.IsWindowVisible());
    EXPECT_EQ(w.GetSafeHwnd(), GetForegroundWindow());
    other.DestroyWindow();
    w.DestroyWindow();
}

TEST(MWindow, AnObjectDeletedBeforeItsWindowLeavesTheWindowUnbound)
{
    // The handles are kept outside the block, as they must outlive the objects that created them.
    HWND hWnd = nullptr, hEdit = nullptr;
    {
        TestWindow window;
        hWnd = window.Create(nullptr, L"outlives", kPopup, 0, CRect(0, 0, 200, 80));
        ASSERT_NE(nullptr, hWnd);
        EditOverlay edit;
        hEdit = edit.Create(hWnd, L"", WS_CHILD, 0, CRect(0, 0, 100, 20));
        ASSERT_NE(nullptr, hEdit);
    }
    // The windows stay open; their messages go to the default procedure.
    ASSERT_TRUE(IsWindow(hWnd));
    // Both bindings must be cleared by the destructors; a pointer left behind would send the next
    // message into a dead object.
    EXPECT_EQ(0, GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    EXPECT_EQ(nullptr, GetPropW(hEdit, L"Control"));
    SendMessageW(hWnd, WM_SETTEXT, 0, (LPARAM)L"still answers");
    wchar_t text[32] = {};
    GetWindowTextW(hWnd, text, 32);
    EXPECT_STREQ(L"still answers", text);
    // The default window procedure would answer this edit message with 0, so another value shows
    // that the system's edit procedure is still reached without the object.
    EXPECT_NE(0, SendMessageW(hEdit, EM_GETLIMITTEXT, 0, 0)) << "the edit stays an edit";
    DestroyWindow(hWnd);
    EXPECT_FALSE(IsWindow(hEdit));
}

namespace {

// Answers 1 if the lock was free and 0 if it was held. It has to run on another thread, since a
// critical section lets its owning thread enter again and would look free there.
DWORD WINAPI TryLock(void* p)
{
    CRITICAL_SECTION* cs = static_cast<CRITICAL_SECTION*>(p);
    if (!TryEnterCriticalSection(cs))
        return 0;
    LeaveCriticalSection(cs);
    return 1;
}

// A dialog of the library's own code only: no frame of this program lies
// between the window procedure and the paint manager.
class PlainDialog : public Vesk::MDialog {
public:
    Vesk::PaintManager& Manager() { return m_PaintManager; }
};

} // namespace

// No C++ exception unwinds through the system's frames: a container out of
// memory inside a walk of the window (injected here) is caught by the window
// procedure, which answers 0; the walk's lock is given back and the window
// goes on.
TEST(MWindow, NoExceptionLeavesTheWindowProcedure)
{
    PlainDialog dialog;
    HWND h = dialog.Create(nullptr, L"throws", kPopup, 0, CRect(20, 30, 120, 80));
    ASSERT_NE(nullptr, h);
    dialog.Manager().AddControl(new VeskTest::SolidControl(&dialog, 1, CRect(10, 10, 50, 50)));
    Vesk::Internal::InjectBadAllocForTesting(Vesk::Internal::kFailWindowWalk);
    // Starts at a value other than the expected 0, so the answer must come from the window
    // procedure.
    LRESULT r = -1;
    r = SendMessageW(h, WM_APP, 0, 0);
    EXPECT_EQ(0, r);
    // The title "throws" has 6 letters, so a correct length shows that messages are handled
    // normally again after the failure.
    EXPECT_EQ(6, SendMessageW(h, WM_GETTEXTLENGTH, 0, 0)) << "the window still answers";
    // The walk that threw gave its lock back: another thread can take it.
    HANDLE hThread = CreateThread(nullptr, 0, TryLock, &dialog.Manager().m_csControls, 0, nullptr);
    ASSERT_NE(nullptr, hThread);
    WaitForSingleObject(hThread, 5000);
    DWORD dwTaken = 0;
    // If the wait ran out, the exit code reads STILL_ACTIVE, which is 259 and not 1, so a stuck
    // thread fails the check too.
    GetExitCodeThread(hThread, &dwTaken);
    CloseHandle(hThread);
    EXPECT_EQ(1u, dwTaken) << "the window's control lock was left held";
    DestroyWindow(h);
}
