/*
 * Wraps one Win32 window in a C++ object and routes the window's messages to the object's virtual
 * functions. Create registers either a plain window class or a copy of a native control's class
 * and passes the object as the creation parameter; WM_NCCREATE stores it in the window, and later
 * messages look it up there. WM_NCDESTROY cuts that link before OnDestroyMessage, which may delete
 * the object. Most other methods check the handle and forward to the API, while ShowModal runs a
 * nested message loop over the same dispatch.
 */
#include "windows/MWindow.h"
#include "core/Manager.h"
#include "core/NoThrow.h"
#include "core/PhaseClock.h"

namespace Vesk {

namespace {

const wchar_t kDefaultTitle[] = L"MWindow";
const DWORD kDefaultStyle = 0x80B;  // passed to CreateWindowExW as it stands
// Window properties holding the icons SetIcon loaded, freed with the window.
const wchar_t kBigIconProp[] = L"Vesk.BigIcon";
const wchar_t kSmallIconProp[] = L"Vesk.SmallIcon";
const wchar_t kControlProp[] = L"Control";
// The procedure an unbound superclassed window keeps behaving by.
const wchar_t kBaseProcProp[] = L"Vesk.BaseProc";

// Rejects null and -1 without asking the system, so a handle that passes may still belong to a
// destroyed window; IsLive adds that test.
bool HasHandle(HWND hWnd)
{
    return hWnd != nullptr && hWnd != (HWND)(LONG_PTR)-1;
}

bool IsLive(HWND hWnd)
{
    return HasHandle(hWnd) && ::IsWindow(hWnd);
}

// The property records which icon this code must free, since WM_SETICON leaves ownership with the
// caller. The window gets its new icon before the old one is destroyed, so it never refers to a
// dead handle. A null hIcon clears both the icon and the record, and setting the same handle again
// destroys nothing.
void ReplaceIcon(HWND hWnd, WPARAM which, const wchar_t* pszProp, HICON hIcon)
{
    HICON hOld = (HICON)::GetPropW(hWnd, pszProp);
    ::SendMessageW(hWnd, WM_SETICON, which, (LPARAM)hIcon);
    if (hIcon)
        ::SetPropW(hWnd, pszProp, (HANDLE)hIcon);
    else
        ::RemovePropW(hWnd, pszProp);
    if (hOld && hOld != hIcon)
        ::DestroyIcon(hOld);
}

// RemovePropW hands back the stored handle while deleting the entry, so an icon cannot be freed
// twice.
void FreeIcons(HWND hWnd)
{
    const wchar_t* props[] = { kBigIconProp, kSmallIconProp };
    for (const wchar_t* prop : props) {
        HICON hIcon = (HICON)::RemovePropW(hWnd, prop);
        if (hIcon)
            ::DestroyIcon(hIcon);
    }
}

// The two window procedures differ only in where the object pointer lives.
// Fallback: where messages go while no object is bound.
struct UserDataSlot {
    static MWindow* Get(HWND hWnd) { return (MWindow*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA); }
    static void Set(HWND hWnd, MWindow* p) { ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, (LONG_PTR)p); }
    static WNDPROC Fallback(HWND) { return ::DefWindowProcW; }
};

// Used for superclassed controls: a named property leaves GWLP_USERDATA free for the native
// control or its other users.
struct ControlProperty {
    static MWindow* Get(HWND hWnd) { return (MWindow*)::GetPropW(hWnd, kControlProp); }
    static void Set(HWND hWnd, MWindow* p)
    {
        if (p)
            ::SetPropW(hWnd, kControlProp, (HANDLE)p);
        else
            ::RemovePropW(hWnd, kControlProp);
    }
    // A superclassed native control whose object went first stays the
    // control it is.
    static WNDPROC Fallback(HWND hWnd)
    {
        WNDPROC pfnBase = (WNDPROC)::GetPropW(hWnd, kBaseProcProp);
        return pfnBase ? pfnBase : ::DefWindowProcW;
    }
};

} // namespace

// Gives the window procedures access to the object's handle and procedure.
struct WindowBinding {
    // Finds the object bound to hWnd through Slot and passes it the message. Messages that arrive
    // before WM_NCCREATE, or after the object has unbound itself, find no object and go to the
    // slot's fallback procedure.
    template <class Slot>
    static LRESULT Dispatch(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        MWindow* pWnd = nullptr;
        if (uMsg == WM_NCCREATE) {
            const CREATESTRUCTW* pcs = (const CREATESTRUCTW*)lParam;
            // This is the `this` pointer Create gave to CreateWindowExW. Binding here rather than
            // after that call returns lets the object handle WM_NCCREATE itself, WM_CREATE and the
            // other creation messages with a valid m_hWnd.
            pWnd = pcs ? (MWindow*)pcs->lpCreateParams : nullptr;
            if (pWnd) {
                pWnd->m_hWnd = hWnd;
                Slot::Set(hWnd, pWnd);
            }
        } else {
            pWnd = Slot::Get(hWnd);
            if (uMsg == WM_NCDESTROY) {
                FreeIcons(hWnd);
                if (!pWnd) {
                    // Read before the property is removed, because ControlProperty::Fallback looks
                    // the procedure up in that very property.
                    const WNDPROC pfnFallback = Slot::Fallback(hWnd);
                    ::RemovePropW(hWnd, kBaseProcProp);
                    return ::CallWindowProcW(pfnFallback, hWnd, uMsg, wParam, lParam);
                }
                // The last message goes straight to the previous procedure and skips
                // OnWindowMessage. The order matters: the native cleanup runs while the object is
                // still bound, then both directions of the link are cleared, and the hook comes
                // last because pWnd may be gone afterwards. The result is therefore kept in a
                // local, and hWnd is passed along since m_hWnd is already null.
                LRESULT result = ::CallWindowProcW(pWnd->m_pfnOldWndProc, hWnd, uMsg, wParam, lParam);
                Slot::Set(hWnd, nullptr);
                pWnd->m_hWnd = nullptr;
                pWnd->OnDestroyMessage(hWnd);  // may delete the object
                return result;
            }
        }
        if (pWnd) {
            Internal::PhaseScope phase(Internal::kPhaseDispatch);
            return pWnd->OnWindowMessage(uMsg, (unsigned int)wParam, (long)lParam);
        }
        return ::CallWindowProcW(Slot::Fallback(hWnd), hWnd, uMsg, wParam, lParam);
    }
};

// DefWindowProcW suits a plain class; RegisterSuperClass replaces it with the native control's
// procedure.
MWindow::MWindow() : m_hWndParent(nullptr), m_hWnd(nullptr), m_pfnOldWndProc(::DefWindowProcW) {}

// Copies the handle but not the binding: the window's slot still names the original object, so
// messages keep going there.
MWindow::MWindow(const MWindow& other)
    : m_hWndParent(other.m_hWndParent), m_hWnd(other.m_hWnd), m_pfnOldWndProc(other.m_pfnOldWndProc)
{
}

MWindow& MWindow::operator=(const MWindow& other)
{
    m_hWndParent = other.m_hWndParent;
    m_hWnd = other.m_hWnd;
    m_pfnOldWndProc = other.m_pfnOldWndProc;
    return *this;
}

MWindow::~MWindow()
{
    UnbindWindow();
}

// Detaches the object without destroying the window, which lives on with its fallback procedure.
// Each slot is compared with this first, so a copy that merely shares the handle does not cut off
// the bound object. For a control, the native procedure is left behind in a property, as it can no
// longer be read from the object.
void MWindow::UnbindWindow()
{
    if (!IsLive(m_hWnd))
        return;
    if (UserDataSlot::Get(m_hWnd) == this)
        UserDataSlot::Set(m_hWnd, nullptr);
    if (ControlProperty::Get(m_hWnd) == this) {
        ControlProperty::Set(m_hWnd, nullptr);
        ::SetPropW(m_hWnd, kBaseProcProp, (HANDLE)m_pfnOldWndProc);
    }
}

const wchar_t* MWindow::GetWindowClassName() const { return L"MWindow"; }
// Returning a native class name here makes Create superclass that control. GetWindowClassName
// should then be overridden as well, because registration accepts a name that already exists and
// would use whatever class holds it.
const wchar_t* MWindow::GetSuperClassName() const { return nullptr; }

int MWindow::ShowWindow(int nCmdShow)
{
    if (!HasHandle(m_hWnd))
        return 0;
    return ::ShowWindow(m_hWnd, nCmdShow);
}

// Default handling for messages an override does not consume. Overrides should end here, so that a
// superclassed control still reaches its native procedure.
long MWindow::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    return (long)::CallWindowProcW(m_pfnOldWndProc, m_hWnd, uMsg, wParam, lParam);
}

// A nonzero result tells ShowModal that the message is consumed and must not be translated or
// dispatched.
int MWindow::PreTranslateMessage(MSG*) { return 0; }
// Create calls this once CreateWindowExW has returned and ignores the result.
int MWindow::OnInitDialog() { return 1; }
void MWindow::OnDestroyMessage(HWND) {}

HWND MWindow::Create(HWND hWndParent)
{
    return Create(hWndParent, kDefaultTitle, kDefaultStyle, 0, CRect(0, 0, 800, 600), nullptr);
}

HWND MWindow::Create(HWND hWndParent, CRect rect)
{
    return Create(hWndParent, kDefaultTitle, kDefaultStyle, 0, rect, nullptr);
}

HWND MWindow::Create(HWND hWndParent, const wchar_t* pszTitle, DWORD dwStyle, DWORD dwExStyle, CRect rect)
{
    return Create(hWndParent, pszTitle, dwStyle, dwExStyle, rect, nullptr);
}

// The other overloads end here. If the object already has a live window, that window is returned
// unchanged and the arguments are ignored.
HWND MWindow::Create(HWND hWndParent, const wchar_t* pszTitle, DWORD dwStyle, DWORD dwExStyle, CRect rect, HMENU hMenu)
{
    if (IsLive(m_hWnd))
        return m_hWnd;
    m_hWndParent = hWndParent;
    int registered = GetSuperClassName() ? RegisterSuperClass() : RegisterWindowClass();
    if (!registered)
        return nullptr;
    HWND hWnd = ::CreateWindowExW(dwExStyle, GetWindowClassName(), pszTitle, dwStyle, rect.left, rect.top,
                                  rect.Width(), rect.Height(), hWndParent, hMenu, Manager::GetInstance(), this);
    // WM_NCCREATE bound the handle already; a window destroyed during its
    // creation has cleared it again.
    m_hWnd = hWnd;
    OnInitDialog();
    // Returns the member rather than the local: if OnInitDialog destroyed the window, WM_NCDESTROY
    // has set m_hWnd to null and the caller sees the failure.
    return m_hWnd;
}

int MWindow::RegisterWindowClass()
{
    WNDCLASSW wc = {};
    // CS_DBLCLKS is needed to receive double-click messages; the two redraw flags repaint the
    // whole client area when its size changes. No background brush is set, so erasing is left to
    // the message handlers.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = Manager::GetInstance();
    wc.lpszClassName = GetWindowClassName();
    if (::RegisterClassW(&wc))
        return 1;
    // A second object of the same class finds the name taken, which counts as success.
    return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? 1 : 0;
}

// Registers a copy of a native class under this object's class name, with ControlProc in front of
// the original procedure. Styles, cursor and extra window bytes stay as copied, since the native
// procedure relies on its own extra bytes.
int MWindow::RegisterSuperClass()
{
    const wchar_t* pszSuper = GetSuperClassName();
    if (!pszSuper)
        return 0;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // System classes are looked up first, then those registered by the library's own module.
    if (!::GetClassInfoExW(nullptr, pszSuper, &wc) && !::GetClassInfoExW(Manager::GetInstance(), pszSuper, &wc))
        return 0;
    // Every object forwards to the copied class's procedure, also when the
    // superclass exists already.
    m_pfnOldWndProc = wc.lpfnWndProc;
    wc.cbSize = sizeof(wc);
    wc.hInstance = Manager::GetInstance();
    wc.lpfnWndProc = ControlProc;
    wc.lpszClassName = GetWindowClassName();
    if (::RegisterClassExW(&wc))
        return 1;
    return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? 1 : 0;
}

HWND MWindow::GetSafeHwnd() const { return m_hWnd; }
HWND MWindow::GetParentHwnd() const { return m_hWndParent; }

DWORD MWindow::GetStyle() const
{
    return HasHandle(m_hWnd) ? (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE) : 0;
}

DWORD MWindow::GetExStyle() const
{
    return HasHandle(m_hWnd) ? (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE) : 0;
}

namespace {

// Clears dwRemove, then sets dwAdd, so a bit in both ends up set. Old 0x5 with remove 0x1 and add
// 0x2 gives 0x4, then 0x6. Returns 0 when nothing changes, and then skips the SetWindowPos call
// too.
int ModifyLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (!HasHandle(hWnd))
        return 0;
    DWORD dwOld = (DWORD)::GetWindowLongW(hWnd, nIndex);
    DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
    if (dwNew == dwOld)
        return 0;
    ::SetWindowLongW(hWnd, nIndex, (LONG)dwNew);
    // Frame changes take effect only with SWP_FRAMECHANGED, which callers pass in nFlags. The
    // added flags make the zero position and size meaningless, so the window stays where it is.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, nFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

} // namespace

int MWindow::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

int MWindow::ModifyExStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

int MWindow::GetClientRect(RECT* pRect) const
{
    return IsLive(m_hWnd) ? ::GetClientRect(m_hWnd, pRect) : 0;
}

int MWindow::GetWindowRect(RECT* pRect) const
{
    return IsLive(m_hWnd) ? ::GetWindowRect(m_hWnd, pRect) : 0;
}

void MWindow::SetWindowTextW(const wchar_t* pszText)
{
    if (IsLive(m_hWnd))
        ::SetWindowTextW(m_hWnd, pszText);
}

// Leaves strText untouched when there is no live window.
void MWindow::GetWindowTextW(CString& strText) const
{
    if (!IsLive(m_hWnd))
        return;
    int nLength = ::GetWindowTextLengthW(m_hWnd);
    // One extra character holds the terminator that GetWindowTextW writes.
    wchar_t* pBuffer = nLength >= 0 ? strText.GetBuffer(nLength + 1) : nullptr;
    if (!pBuffer)
        return;
    int nGot = ::GetWindowTextW(m_hWnd, pBuffer, nLength + 1);
    // Uses the count really copied, as GetWindowTextLengthW may report more than the text needs.
    strText.ReleaseBuffer(nGot > 0 ? nGot : 0);
}

// Returns -1 without a live window, which keeps that case apart from an empty title's 0.
int MWindow::GetWindowTextLengthW() const
{
    return IsLive(m_hWnd) ? ::GetWindowTextLengthW(m_hWnd) : -1;
}

int MWindow::EnableWindow(int bEnable)
{
    return IsLive(m_hWnd) ? ::EnableWindow(m_hWnd, bEnable) : 0;
}

int MWindow::IsWindowEnabled() const { return IsLive(m_hWnd) ? ::IsWindowEnabled(m_hWnd) : 0; }
int MWindow::IsWindowVisible() const { return IsLive(m_hWnd) ? ::IsWindowVisible(m_hWnd) : 0; }
int MWindow::IsIconic() const { return IsLive(m_hWnd) ? ::IsIconic(m_hWnd) : 0; }

void MWindow::InvalidateRect(CRect rect, int bErase)
{
    if (IsLive(m_hWnd))
        ::InvalidateRect(m_hWnd, &rect, bErase);
}

HWND MWindow::SetCapture() { return IsLive(m_hWnd) ? ::SetCapture(m_hWnd) : nullptr; }
HWND MWindow::SetFocus() { return IsLive(m_hWnd) ? ::SetFocus(m_hWnd) : nullptr; }
// Releases whatever capture the calling thread holds, even if another window has it; m_hWnd only
// decides whether the call is made.
int MWindow::ReleaseCapture() { return IsLive(m_hWnd) ? ::ReleaseCapture() : 0; }

unsigned int MWindow::SetTimer(unsigned int nIDEvent, unsigned int uElapse, TIMERPROC lpTimerFunc)
{
    return IsLive(m_hWnd) ? (unsigned int)::SetTimer(m_hWnd, nIDEvent, uElapse, lpTimerFunc) : 0;
}

int MWindow::KillTimer(unsigned int nIDEvent)
{
    return IsLive(m_hWnd) ? ::KillTimer(m_hWnd, nIDEvent) : 0;
}

int MWindow::ClientToScreen(POINT* pPoint) const
{
    return IsLive(m_hWnd) ? ::ClientToScreen(m_hWnd, pPoint) : 0;
}

// Treats left/top and right/bottom as two adjacent POINTs. If the second conversion fails, the
// first corner has already been changed.
int MWindow::ClientToScreen(RECT* pRect) const
{
    if (!IsLive(m_hWnd) || !pRect)
        return 0;
    if (!::ClientToScreen(m_hWnd, (POINT*)&pRect->left))
        return 0;
    return ::ClientToScreen(m_hWnd, (POINT*)&pRect->right);
}

int MWindow::ScreenToClient(POINT* pPoint) const
{
    return IsLive(m_hWnd) ? ::ScreenToClient(m_hWnd, pPoint) : 0;
}

int MWindow::ScreenToClient(RECT* pRect) const
{
    if (!IsLive(m_hWnd) || !pRect)
        return 0;
    if (!::ScreenToClient(m_hWnd, (POINT*)&pRect->left))
        return 0;
    return ::ScreenToClient(m_hWnd, (POINT*)&pRect->right);
}

int MWindow::SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return IsLive(m_hWnd) ? ::SetWindowPos(m_hWnd, hWndInsertAfter, x, y, cx, cy, nFlags) : 0;
}

int MWindow::MoveWindow(int x, int y, int nWidth, int nHeight, int bRepaint)
{
    return IsLive(m_hWnd) ? ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint) : 0;
}

int MWindow::MoveWindow(CRect rect, int bRepaint)
{
    return MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), bRepaint);
}

// WM_NCDESTROY is handled before this returns, and OnDestroyMessage may delete the object there,
// so callers must not assume it still exists.
int MWindow::DestroyWindow()
{
    return IsLive(m_hWnd) ? ::DestroyWindow(m_hWnd) : 0;
}

long MWindow::SendMessageW(unsigned int uMsg, unsigned int wParam, long lParam)
{
    return HasHandle(m_hWnd) ? (long)::SendMessageW(m_hWnd, uMsg, wParam, lParam) : 0;
}

long MWindow::PostMessageW(unsigned int uMsg, unsigned int wParam, long lParam)
{
    return HasHandle(m_hWnd) ? (long)::PostMessageW(m_hWnd, uMsg, wParam, lParam) : 0;
}

// The icons are loaded without LR_SHARED, so they must be destroyed by this code; ReplaceIcon
// keeps track of them. If a load fails, the null handle removes the current icon of that size.
void MWindow::SetIcon(unsigned int nResID)
{
    if (!IsLive(m_hWnd))
        return;
    HINSTANCE hInst = Manager::GetInstance();
    HICON hBig = (HICON)::LoadImageW(hInst, MAKEINTRESOURCEW(nResID), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                     ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR);
    HICON hSmall = (HICON)::LoadImageW(hInst, MAKEINTRESOURCEW(nResID), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                       ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
    ReplaceIcon(m_hWnd, ICON_BIG, kBigIconProp, hBig);
    ReplaceIcon(m_hWnd, ICON_SMALL, kSmallIconProp, hSmall);
}

unsigned int MWindow::ShowModal(int nCmdShow)
{
    // The host may delete this object while its window is destroyed (in
    // PostNcDestroy), so after the first dispatch only locals are used once
    // the window is gone.
    const HWND hWnd = m_hWnd;
    // 0xFFFFFFFF means that no modal loop was run.
    if (!IsLive(hWnd))
        return 0xFFFFFFFF;
    const HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
    ::ShowWindow(hWnd, nCmdShow);
    if (hOwner)
        ::EnableWindow(hOwner, FALSE);

    unsigned int nResult = 0;
    MSG msg = {};
    bool quit = false;
    // Runs until the window is gone. GetMessageW takes messages for all windows of the thread, so
    // the rest of the program's windows keep working meanwhile.
    while (::IsWindow(hWnd)) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // WM_QUIT ends this loop with the window possibly still alive. It has been taken off the
        // queue, so it is posted again below for the outer loop to end as well.
        if (got == 0) {
            quit = true;
            break;
        }
        if (got < 0)
            break;
        // A posted WM_CLOSE carries the modal result in wParam: posting it with 2 makes ShowModal
        // return 2. A sent WM_CLOSE is not returned by GetMessageW, so the result then stays 0.
        if (msg.message == WM_CLOSE && msg.hwnd == hWnd) {
            nResult = (unsigned int)msg.wParam;
            // Re-enable the owner before the window goes, so that activation
            // returns to it rather than to another program.
            if (hOwner) {
                ::EnableWindow(hOwner, TRUE);
                ::SetFocus(hOwner);
            }
        }
        // Sent messages handled inside GetMessageW may have destroyed the
        // window (and the host its object): then the object is not asked.
        if (::IsWindow(hWnd) && PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // Covers the ways out that had no posted WM_CLOSE, such as a direct DestroyWindow or WM_QUIT;
    // otherwise the owner would stay disabled.
    if (hOwner) {
        ::EnableWindow(hOwner, TRUE);
        ::SetFocus(hOwner);
    }
    if (quit)
        ::PostQuitMessage((int)msg.wParam);
    return nResult;
}

// Centres over pRefWnd, or by default over the parent of a child window or the owner of a
// top-level one, then keeps the window inside the parent's client area or the monitor's work area.
void MWindow::CenterWindow(MWindow* pRefWnd)
{
    if (!IsLive(m_hWnd))
        return;
    const DWORD dwStyle = GetStyle();
    HWND hCenter = pRefWnd ? pRefWnd->GetSafeHwnd() : nullptr;
    if (!hCenter)
        hCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);

    RECT rcArea, rcCenter;
    // A child is positioned in its parent's client coordinates, so the reference rectangle is
    // mapped into them.
    if (dwStyle & WS_CHILD) {
        HWND hParent = ::GetParent(m_hWnd);
        ::GetClientRect(hParent, &rcArea);
        if (hCenter) {
            ::GetClientRect(hCenter, &rcCenter);
            ::MapWindowPoints(hCenter, hParent, (POINT*)&rcCenter, 2);
        } else {
            rcCenter = rcArea;
        }
    } else {
        if (hCenter) {
            DWORD s = (DWORD)::GetWindowLongW(hCenter, GWL_STYLE);
            // A hidden or minimised window has no useful place on screen, so the work area of this
            // window's own monitor is used instead.
            if (!(s & WS_VISIBLE) || (s & WS_MINIMIZE))
                hCenter = nullptr;
        }
        MONITORINFO mi = {};
        // GetMonitorInfoW fails unless cbSize is set.
        mi.cbSize = sizeof(mi);
        ::GetMonitorInfoW(::MonitorFromWindow(hCenter ? hCenter : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
        rcArea = mi.rcWork;
        if (hCenter)
            ::GetWindowRect(hCenter, &rcCenter);
        else
            rcCenter = rcArea;
    }

    RECT rcWnd;
    ::GetWindowRect(m_hWnd, &rcWnd);
    const int w = rcWnd.right - rcWnd.left;
    const int h = rcWnd.bottom - rcWnd.top;
    // With a centre area from 100 to 900 and a width of 300, x is 500 - 150 = 350.
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    // The left and top limits are applied last, so they win for a window too big for the area. For
    // an area of 0 to 1000 and a width of 1200, x goes from -100 to -200 and then to 0, keeping
    // the caption's start visible.
    if (x + w > rcArea.right)
        x = rcArea.right - w;
    if (x < rcArea.left)
        x = rcArea.left;
    if (y + h > rcArea.bottom)
        y = rcArea.bottom - h;
    if (y < rcArea.top)
        y = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
}

void MWindow::BringToTop()
{
    if (!IsLive(m_hWnd))
        return;
    HWND hForeground = ::GetForegroundWindow();
    DWORD dwMine = ::GetWindowThreadProcessId(m_hWnd, nullptr);
    DWORD dwTheirs = hForeground ? ::GetWindowThreadProcessId(hForeground, nullptr) : 0;
    // With no foreground window, or one of this same thread, there is no other input queue to
    // join. Otherwise the two threads' input is attached just around the SetForegroundWindow call,
    // because Windows restricts who may take the foreground, and is detached right after.
    if (dwTheirs == dwMine || dwTheirs == 0) {
        ::SetForegroundWindow(m_hWnd);
    } else {
        ::AttachThreadInput(dwTheirs, dwMine, TRUE);
        ::AllowSetForegroundWindow(ASFW_ANY);
        ::SetForegroundWindow(m_hWnd);
        ::AttachThreadInput(dwTheirs, dwMine, FALSE);
    }
    ::ShowWindow(m_hWnd, (GetStyle() & WS_MINIMIZE) ? SW_RESTORE : SW_SHOW);
}

// Procedure for plain classes. The system calls it, and C++ exceptions must not travel through
// system code, so the dispatch runs inside CallNoThrow.
LRESULT CALLBACK MWindow::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return Internal::CallNoThrow((LRESULT)0,
                                 [&] { return WindowBinding::Dispatch<UserDataSlot>(hWnd, uMsg, wParam, lParam); });
}

// Same for superclassed controls, with the object kept in a window property.
LRESULT CALLBACK MWindow::ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return Internal::CallNoThrow((LRESULT)0,
                                 [&] { return WindowBinding::Dispatch<ControlProperty>(hWnd, uMsg, wParam, lParam); });
}

} // namespace Vesk
