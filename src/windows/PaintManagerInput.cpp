// Input half of the paint manager: dispatch, hover, press, capture, keys,
// focus, control timers, the multimedia-timer tick, the tooltip and the caret.
//
// Every walk over a list whose entries are called into goes by index and
// re-reads the size at each step: a handler may delete controls (which makes
// this manager forget them), add controls or timers, or remove timers while
// the walk is running. A control is never touched after a call into it unless
// it is found again in its list; state such as "this control becomes the
// hover control" is set before the call, so that deleting the control during
// the call clears it again. The walks allocate nothing.
//
// A report may also make the host close the window and delete its dialog,
// and with it this paint manager. Every call out into a control is watched
// (DispatchGuard, or GuardedWalk for a walk that holds a list lock): once the
// manager is gone, nothing of it is touched and no lock of it is left.
#include "windows/PaintManager.h"

#include "controls/ControlList.h"
#include "controls/DispatchGuard.h"
#include "controls/MControl.h"
#include "core/Colour.h"
#include "core/CursorRequest.h"
#include "core/Internal.h"
#include "core/Lock.h"
#include "core/PhaseClock.h"
#include "windows/Accessibility.h"
#include "windows/DragSource.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

namespace Vesk {

namespace {

// Where a press or hover that ends without the pointer is sent: outside the
// client area, so nothing counts as inside.
CPoint NowherePoint()
{
    return CPoint(-1, -1);
}

// Control-timer ids run through 0 ... kTimerIdRange - 1.
constexpr unsigned int kTimerIdRange = 240;
constexpr unsigned int kNoTimerId = UINT_MAX;

constexpr UINT_PTR kToolId = 1313;

// The tick message with this lParam asks the window thread to stop the
// multimedia timer, once the ticks have been idle this long.
constexpr LPARAM kParkRequest = 1;
constexpr ULONGLONG kParkAfterMs = 500;
// TOOLINFOW without the reserved pointer of later versions: accepted by
// every version of the common controls.
const UINT kToolInfoSize = TTTOOLINFOW_V2_SIZE;

// The index to continue a walk at, after entry i (which was p) has been
// called into: normally i + 1, but the call may have shifted or removed it.
template <class T>
size_t NextIndex(const std::vector<T*>& list, size_t i, const T* p)
{
    if (i < list.size() && list[i] == p)
        return i + 1;
    for (size_t j = 0; j < list.size(); ++j)
        if (list[j] == p)
            return j + 1;
    return i;  // p is gone: whatever took its place comes next
}

bool Alive(HWND hWnd)
{
    return hWnd && ::IsWindow(hWnd);
}

// Modifier code of a key: Ctrl 17, Shift 16, Alt 18, OR-ed together.
unsigned int ModifierCode()
{
    unsigned int code = 0;
    if (::GetKeyState(VK_CONTROL) & 0x8000)
        code |= 17;
    if (::GetKeyState(VK_SHIFT) & 0x8000)
        code |= 16;
    if (::GetKeyState(VK_MENU) & 0x8000)
        code |= 18;
    return code;
}

void FillTool(TOOLINFOW& ti, HWND hWnd, UINT uFlags, const wchar_t* pszText)
{
    ZeroMemory(&ti, sizeof(ti));
    ti.cbSize = kToolInfoSize;
    ti.uFlags = uFlags;
    ti.hwnd = hWnd;
    ti.uId = kToolId;
    ti.hinst = Internal::LibraryModule();
    // The tooltip copies the text; it never writes through the pointer.
    ti.lpszText = const_cast<wchar_t*>(pszText);
}

// A press anywhere but on the focus control takes the focus from it. The
// record is cleared first, so the control's handler sees no focus left.
// False when the host deleted the paint manager meanwhile.
bool DropFocusUnlessHover(PaintManager& pm)
{
    if (pm.m_pFocusControl && pm.m_pFocusControl != pm.m_pHoverControl) {
        MControl* pOld = pm.m_pFocusControl;
        pm.m_pFocusControl = nullptr;
        DispatchGuard alive(pm);
        pOld->SetControlFocus(0);
        return alive.Alive();
    }
    return true;
}

// After a press on the hover control: the window takes the capture when it
// does not hold it yet and the hover control (if still there) accepts the
// point. True when it took it.
bool CaptureForHover(PaintManager& pm, unsigned int nFlags, CPoint pt)
{
    if (!Alive(pm.m_hWnd) || ::GetCapture() == pm.m_hWnd || !pm.m_pHoverControl)
        return false;
    {
        DispatchGuard alive(pm);
        if (!pm.m_pHoverControl->OnCheckMouseResponse(nFlags, pt) || !alive.Alive())
            return false;
    }
    ::SetCapture(pm.m_hWnd);
    pm.m_bCaptured = 1;
    return true;
}

// Releases the capture the window took for a press.
void EndCapture(PaintManager& pm)
{
    if (Alive(pm.m_hWnd) && ::GetCapture() == pm.m_hWnd)
        ::ReleaseCapture();
    pm.m_bCaptured = 0;
}

// A release or double click goes to a visible, responsive hover control,
// which stays the hover control only if the pointer is inside the rectangle
// it had before the call. bDropUnusable: a hover control that cannot take it
// stops being the hover control. False when the host deleted the paint
// manager meanwhile.
bool PassToHover(PaintManager& pm, int (MControl::*pfnHandler)(unsigned int, CPoint), unsigned int nFlags, CPoint pt,
                 bool bDropUnusable)
{
    MControl* pHover = pm.m_pHoverControl;
    if (!pHover)
        return true;
    if (!pHover->IsVisible() || !pHover->GetRresponse()) {
        if (bDropUnusable)
            pm.m_pHoverControl = nullptr;
        return true;
    }
    const CRect rc = pHover->GetRect();
    DispatchGuard alive(pm);
    (pHover->*pfnHandler)(nFlags, pt);
    if (!alive.Alive())
        return false;
    if (!rc.PtInRect(pt))
        pm.m_pHoverControl = nullptr;
    return true;
}

// The user's input, and the changes of the window that input and the host
// make (activation, focus, showing, size). Everything else that can start a
// library control's timer behaviour (SetRun, SetRunState, SetVisible) asks
// for a repaint, which wakes the ticks too; a timer of the host's or the
// system's questions and paints do not by themselves.
bool MayStartTimerBehaviour(unsigned int uMsg)
{
    if ((uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSELAST) || (uMsg >= WM_KEYFIRST && uMsg <= WM_KEYLAST))
        return true;
    switch (uMsg) {
    case WM_MOUSELEAVE:
    case WM_MOUSEHOVER:
    case WM_CAPTURECHANGED:
    case WM_ACTIVATE:
    case WM_NCACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SHOWWINDOW:
    case WM_SIZE:
    case WM_COMMAND:
        return true;
    default:
        return uMsg >= WM_USER;
    }
}

} // namespace

// The button the pointer left and the one it entered each ask for a
// repaint during the walk of a mouse move over every control. A paint covers the bounding
// rectangle of the update region either way, so the walk holds the
// invalidations back and makes one call through the window system for
// them when it ends. A message the window handles meanwhile (a handler that
// runs a modal loop, or sends to the window) gets them at once, so nothing
// painted in between misses them.
class PaintManager::InvalidateHold {
public:
    explicit InvalidateHold(PaintManager& pm) : m_pm(pm), m_guard(pm) { ++m_pm.m_nInvalidateHeld; }
    ~InvalidateHold()
    {
        // The host may have deleted the window's dialog from a report.
        if (!m_guard.Alive())
            return;
        if (--m_pm.m_nInvalidateHeld == 0)
            m_pm.ReleaseHeldInvalidation();
    }
    InvalidateHold(const InvalidateHold&) = delete;
    InvalidateHold& operator=(const InvalidateHold&) = delete;

    // Around every message: one handled inside a held walk (a modal loop a
    // handler runs, a message sent to the window) releases what was held
    // and is not held itself.
    class Suspend {
    public:
        explicit Suspend(PaintManager& pm) : m_pm(pm), m_guard(pm), m_nHeld(pm.m_nInvalidateHeld)
        {
            if (m_nHeld == 0)
                return;
            m_pm.ReleaseHeldInvalidation();
            m_pm.m_nInvalidateHeld = 0;
        }
        ~Suspend()
        {
            if (m_nHeld != 0 && m_guard.Alive())
                m_pm.m_nInvalidateHeld = m_nHeld;
        }
        Suspend(const Suspend&) = delete;
        Suspend& operator=(const Suspend&) = delete;

    private:
        PaintManager& m_pm;
        DispatchGuard m_guard;
        int m_nHeld;
    };

private:
    PaintManager& m_pm;
    DispatchGuard m_guard;
};

void PaintManager::ReleaseHeldInvalidation()
{
    if (!m_bHeldInvalidation)
        return;
    m_bHeldInvalidation = false;
    const bool bErase = m_bHeldErase;
    m_bHeldErase = false;
    if (!HasWindow())
        return;
    Internal::PhaseScope phase(Internal::kPhaseInvalidate);
    ::InvalidateRect(m_hWnd, &m_rcHeldInvalidation, bErase ? TRUE : FALSE);
}

// ---- dispatch -------------------------------------------------------------

long PaintManager::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    InvalidateHold::Suspend unheld(*this);
    // The multimedia timer's tick, posted from the timer thread: the
    // controls tick here, on the window's thread. It is private, so it is
    // not offered to the controls.
    if (uMsg == TickMessage()) {
        if (lParam == kParkRequest) {
            InterlockedExchange(&m_bParkPosted, 0);
            if (m_bTicksIdle && m_uMTimerID != 0 && wParam == m_uMTimerID)
                ParkMTimer();
            return 1;
        }
        InterlockedExchange(&m_bTickPending, 0);
        if (m_uMTimerID != 0 && wParam == m_uMTimerID)
            RunMTimerTick();
        return 1;
    }
    // Input may start a control's timer behaviour (a press on a long-press
    // button): the ticks come again, and the next one finds out.
    if (MayStartTimerBehaviour(uMsg))
        WakeTicks();
    long lAccessible = 0;
    if (Accessibility::OnWindowMessage(*this, uMsg, wParam, lParam, lAccessible))
        return lAccessible;

    {
        GuardedWalk walk(*this, m_csControls);
        Internal::ThrowIfInjected(Internal::kFailWindowWalk);
        for (size_t i = 0; i < m_vecControls.size();) {
            MControl* pControl = m_vecControls[i];
            const long lTaken = pControl->OnWindowMessage(uMsg, wParam, lParam);
            if (lTaken || !walk.Alive())
                return 0;
            i = NextIndex(m_vecControls, i, pControl);
        }
    }

    const CPoint pt((int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam));
    switch (uMsg) {
    case WM_PAINT:
        return OnPaint() ? 1 : 0;
    case WM_PRINTCLIENT:
        PrintClient(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_PRINT:
        return OnPrint(reinterpret_cast<HDC>(wParam), (unsigned int)lParam);
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>((LONG_PTR)lParam));
        return 1;
    case WM_NCDESTROY:
        DestroyData();
        return 1;
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_CHAR:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEHOVER:
        return 1;
    case WM_NCACTIVATE:
        OnNcActivate((int)wParam);
        return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKeyDown(wParam, lParam);
        return 1;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        OnKeyUp(wParam, lParam);
        return 0;
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        // Native windows of controls (edit overlays) learn of their own
        // notifications through the reflected message. The handle comes
        // with the message: only a real child of this window, or a pop-up
        // it owns (an overlay over a layered window), is sent one.
        HWND hChild = reinterpret_cast<HWND>((LONG_PTR)lParam);
        if (!hChild || !HasWindow() ||
            (!::IsChild(m_hWnd, hChild) && ::GetWindow(hChild, GW_OWNER) != m_hWnd))
            return 0;
        return (long)::SendMessageW(hChild, uMsg + 0x2000, wParam, lParam);
    }
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(wParam, pt);
        return 1;
    case WM_LBUTTONDOWN:
        OnLButtonDown(wParam, pt);
        return 1;
    case WM_LBUTTONUP:
        OnLButtonUp(wParam, pt);
        return 1;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(wParam, pt);
        return 1;
    case WM_RBUTTONDOWN:
        OnRButtonDown(wParam, pt);
        return 1;
    case WM_RBUTTONUP:
        OnRButtonUp(wParam, pt);
        return 1;
    case WM_MOUSEWHEEL:
        return OnMouseWheel(LOWORD(wParam), (short)HIWORD(wParam), pt) ? 1 : 0;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 1;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(reinterpret_cast<HWND>((LONG_PTR)lParam));
        return 0;
    case STM_SETIMAGE:
        // The window did not take the dropped picture being delivered.
        NoteUnhandledImage();
        return 0;
    default:
        return 0;
    }
}

int PaintManager::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg)
        return 0;
    const UINT uMsg = pMsg->message;
    if ((uMsg == WM_KEYDOWN || uMsg == WM_SYSKEYDOWN) && pMsg->wParam == VK_TAB) {
        const unsigned int code = ModifierCode();
        if (code == 0 || code == 16) {
            Accessibility::KeyboardNavigation(*this);
            MControl* pNext = code == 0 ? GetNextFocusableControl() : GetPrevFocusableControl();
            if (pNext != m_pFocusControl) {
                SetFocusControl(pNext);
                return 1;
            }
        }
        return 0;
    }
    switch (uMsg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
        if (Alive(m_hToolTip))
            ::SendMessageW(m_hToolTip, TTM_RELAYEVENT, 0, (LPARAM)pMsg);
        break;
    default:
        break;
    }
    return 0;
}

// ---- multimedia timer -------------------------------------------------------

UINT PaintManager::TickMessage()
{
    static const UINT s_uMessage = RegisterWindowMessageW(L"Vesk.PaintManager.Tick");
    return s_uMessage;
}

// Runs on the timer service's thread: it only asks the window thread to run
// a tick, and never queues a second request while one is waiting.
void PaintManager::OnMTimer(unsigned int uTimerID)
{
    Internal::ThrowIfInjected(Internal::kFailTimerCall);
    // The window's thread changes both while the timer runs (a second
    // SetMTimer, the window going): each is read whole.
    if (uTimerID == 0 || uTimerID != Internal::LoadShared(m_uMTimerID))
        return;
    HWND hWnd = Internal::LoadShared(m_hWnd);
    if (!hWnd)
        return;
    if (m_bTicksIdle) {
        // Idle for long enough: the window thread is asked, once, to stop
        // the timer until something happens.
        const LONG nIdle = InterlockedIncrement(&m_nIdleTicks);
        if ((ULONGLONG)nIdle * Internal::LoadShared(m_uMTimerPeriod) >= kParkAfterMs &&
            InterlockedCompareExchange(&m_bParkPosted, 1, 0) == 0 &&
            !::PostMessageW(hWnd, TickMessage(), (WPARAM)uTimerID, kParkRequest))
            InterlockedExchange(&m_bParkPosted, 0);
        return;
    }
    if (InterlockedCompareExchange(&m_bTickPending, 1, 0) != 0)
        return;
    if (!::PostMessageW(hWnd, TickMessage(), (WPARAM)uTimerID, 0))
        InterlockedExchange(&m_bTickPending, 0);
}

// A tick that finds every listed control idle does nothing, and the
// timer thread stops posting them (until WakeTicks): an idle window's
// thread then sleeps as a native dialog's does.
bool PaintManager::TicksIdle()
{
    for (MControl* pControl : m_vecMTimerControls)
        if (pControl->IsRunTimer() && pControl->IsVisible() && !pControl->IsTickIdle() &&
            pControl->IsParentVisible())
            return false;
    return true;
}

void PaintManager::RunMTimerTick()
{
    Internal::PhaseScope phase(Internal::kPhaseTick);
    GuardedWalk walk(*this, m_csMTimer);
    if (TicksIdle()) {
        InterlockedExchange(&m_nIdleTicks, 0);
        InterlockedExchange(&m_bTicksIdle, 1);
        return;
    }
    for (size_t i = 0; i < m_vecMTimerControls.size();) {
        MControl* pControl = m_vecMTimerControls[i];
        if (pControl->IsRunTimer() && pControl->IsVisible() && pControl->IsParentVisible()) {
            pControl->OnTimer();
            if (!walk.Alive())
                return;
            i = NextIndex(m_vecMTimerControls, i, pControl);
        } else {
            ++i;
        }
    }
}

void PaintManager::WakeTicks()
{
    if (m_bTicksIdle) {
        InterlockedExchange(&m_nIdleTicks, 0);
        InterlockedExchange(&m_bTicksIdle, 0);
    }
    if (!m_bMTimerParked)
        return;
    m_bMTimerParked = false;
    if (m_bInit && m_uMTimerPeriod != 0) {
        const int nID = CMTimer::SetTimer(m_uMTimerPeriod, CString(), 0);
        Internal::StoreShared(m_uMTimerID, nID > 0 ? (unsigned int)nID : 0u);
    }
}

// The timer is stopped, not forgotten: its id stays the window's until it
// starts again, so a tick sent with it (as the storm sends them) still runs.
void PaintManager::ParkMTimer()
{
    CMTimer::KillTimer(m_uMTimerID);
    m_bMTimerParked = true;
}

void PaintManager::SetMTimer(unsigned int uElapse)
{
    // A second call replaces the timer rather than leaving the first ticking.
    if (m_uMTimerID != 0) {
        const unsigned int uOld = m_uMTimerID;
        Internal::StoreShared(m_uMTimerID, 0u);
        CMTimer::KillTimer(uOld);
    }
    // A tick left queued on a window that has gone would otherwise block
    // every later one.
    InterlockedExchange(&m_bTickPending, 0);
    m_bMTimerParked = false;
    Internal::StoreShared(m_uMTimerPeriod, uElapse);
    InterlockedExchange(&m_bParkPosted, 0);
    WakeTicks();
    const int nID = CMTimer::SetTimer(uElapse, CString(), 0);
    Internal::StoreShared(m_uMTimerID, nID > 0 ? (unsigned int)nID : 0u);
}

void PaintManager::KillMTimer(unsigned int uTimerID)
{
    if (uTimerID != 0 && uTimerID == m_uMTimerID) {
        Internal::StoreShared(m_uMTimerID, 0u);  // a tick still queued for it is dropped
        m_bMTimerParked = false;
    }
    CMTimer::KillTimer(uTimerID);
}

void PaintManager::KillMTimer()
{
    Internal::StoreShared(m_uMTimerID, 0u);
    m_bMTimerParked = false;
    CMTimer::KillTimer();
}

int PaintManager::AddMTimer(MControl* pControl)
{
    if (!pControl)
        return 0;
    ScopedLock lock(m_csMTimer);
    // Once per control: a control added twice would tick twice per period.
    if (!ListContains(m_vecMTimerControls, pControl))
        m_vecMTimerControls.push_back(pControl);
    WakeTicks();
    return 1;
}

int PaintManager::DeleteTimer(MControl* pControl)
{
    if (!pControl)
        return 0;
    ScopedLock lock(m_csMTimer);
    return ListErase(m_vecMTimerControls, pControl) ? 1 : 0;
}

// ---- focus ------------------------------------------------------------------

void PaintManager::SetFocusControl(MControl* pControl)
{
    // Not a control of another window: that window's paint manager alone
    // forgets it when it is deleted, so this one would keep a dangling focus.
    if (pControl == m_pFocusControl || (pControl && pControl->GetManager() && pControl->GetManager() != this))
        return;
    MControl* pOld = m_pFocusControl;
    // Recorded first: if the old control's handler deletes the new one, the
    // deletion clears the record again and the new one is not called.
    m_pFocusControl = pControl;
    // Before the controls hear of it: their handlers may delete the dialog.
    Accessibility::FocusMoved(*this);
    if (pOld) {
        DispatchGuard alive(*this);
        pOld->SetControlFocus(0);
        if (!alive.Alive())
            return;
    }
    if (pControl && m_pFocusControl == pControl)
        pControl->SetControlFocus(1);
}

MControl* PaintManager::GetNextFocusableControl() { return FindFocusable(true); }

MControl* PaintManager::GetPrevFocusableControl() { return FindFocusable(false); }

MControl* PaintManager::FindFocusable(bool bForward)
{
    ScopedLock lock(m_csControls);
    const size_t n = m_vecControls.size();
    auto at = [&](size_t k) { return m_vecControls[bForward ? k : n - 1 - k]; };
    auto candidate = [](MControl* p) { return p->IsVisible() && p->IsEnabled() && p->IsTabStop(); };

    bool bPassed = false;
    for (size_t k = 0; k < n; ++k) {
        MControl* p = at(k);
        if (bPassed && candidate(p))
            return p;
        if (p == m_pFocusControl)
            bPassed = true;
    }
    // Wrap around. Without a focus control any candidate qualifies; with a
    // focus control outside the list (a nested one) nothing does.
    if (!bPassed && m_pFocusControl)
        return nullptr;
    for (size_t k = 0; k < n; ++k) {
        MControl* p = at(k);
        if (!m_pHoverControl)
            m_pHoverControl = p;
        if (candidate(p))
            return p;
    }
    return nullptr;
}

// ---- capture ----------------------------------------------------------------

HWND PaintManager::SetCapture()
{
    if (!HasWindow())
        return nullptr;
    return ::SetCapture(m_hWnd);
}

int PaintManager::ReleaseCapture()
{
    if (!HasWindow())
        return 0;
    // The window gives the capture up itself (a rich edit's services do on
    // their button release): a press in progress is not lost by it.
    m_bReleasingCapture = true;
    const int bReleased = ::ReleaseCapture() ? 1 : 0;
    m_bReleasingCapture = false;
    return bReleased;
}

// ---- control timers ---------------------------------------------------------

unsigned int PaintManager::AllocateTimerID()
{
    // The plain sequence, skipping the window's own timers and the ids still
    // held by records of this window (killed records keep theirs for a
    // restart).
    unsigned int uID = m_uLastTimerID;
    for (unsigned int tries = 0; tries < kTimerIdRange; ++tries) {
        uID = (uID + 1) % kTimerIdRange;
        if (uID == kCaretTimer || uID == kMessageTimer || uID == kFadeTimer || uID == kProgressTimer)
            continue;
        bool bUsed = false;
        for (size_t i = 0; i < m_vecTimers.size() && !bUsed; ++i)
            bUsed = m_vecTimers[i]->hWnd == m_hWnd && m_vecTimers[i]->uEventID == uID;
        if (!bUsed) {
            m_uLastTimerID = uID;
            return uID;
        }
    }
    return kNoTimerId;
}

int PaintManager::SetTimer(MControl* pControl, unsigned int uKey, unsigned int uElapse)
{
    if (!pControl || !HasWindow())
        return 0;
    ScopedLock lock(m_csTimers);
    for (size_t i = 0; i < m_vecTimers.size(); ++i) {
        ControlTimerInfo* pInfo = m_vecTimers[i];
        if (pInfo->pControl != pControl || pInfo->hWnd != m_hWnd || pInfo->uKey != uKey)
            continue;
        if (!pInfo->bKilled)
            return 0;
        if (!::SetTimer(m_hWnd, pInfo->uEventID, uElapse, nullptr))
            return 0;
        pInfo->bKilled = 0;
        return 1;
    }
    const unsigned int uID = AllocateTimerID();
    if (uID == kNoTimerId)
        return 0;
    if (!::SetTimer(m_hWnd, uID, uElapse, nullptr))
        return 0;
    ControlTimerInfo* pInfo = new ControlTimerInfo;
    pInfo->hWnd = m_hWnd;
    pInfo->uKey = uKey;
    pInfo->uEventID = uID;
    pInfo->bKilled = 0;
    pInfo->pControl = pControl;
    m_vecTimers.push_back(pInfo);
    return 1;
}

int PaintManager::KillTimer(MControl* pControl, unsigned int uKey)
{
    if (!pControl)
        return 0;
    ScopedLock lock(m_csTimers);
    for (size_t i = 0; i < m_vecTimers.size(); ++i) {
        ControlTimerInfo* pInfo = m_vecTimers[i];
        if (pInfo->pControl != pControl || pInfo->hWnd != m_hWnd || pInfo->uKey != uKey || pInfo->bKilled)
            continue;
        if (Alive(pInfo->hWnd))
            ::KillTimer(pInfo->hWnd, pInfo->uEventID);
        pInfo->bKilled = 1;
        return 1;
    }
    return 0;
}

int PaintManager::GetTimerKey(MControl* pControl, unsigned int uEventID, unsigned int& uKey)
{
    if (!pControl)
        return 0;
    ScopedLock lock(m_csTimers);
    for (const ControlTimerInfo* pInfo : m_vecTimers)
        if (pInfo->pControl == pControl && !pInfo->bKilled && pInfo->hWnd == m_hWnd && pInfo->uEventID == uEventID) {
            uKey = pInfo->uKey;
            return 1;
        }
    return 0;
}

void PaintManager::KillTimer(MControl* pControl)
{
    if (!pControl)
        return;
    ScopedLock lock(m_csTimers);
    // Every record of the control goes, whatever window it was started on:
    // no record may outlive its control.
    for (size_t i = 0; i < m_vecTimers.size();) {
        ControlTimerInfo* pInfo = m_vecTimers[i];
        if (pInfo->pControl != pControl) {
            ++i;
            continue;
        }
        if (!pInfo->bKilled && Alive(pInfo->hWnd))
            ::KillTimer(pInfo->hWnd, pInfo->uEventID);
        m_vecTimers.erase(m_vecTimers.begin() + (std::ptrdiff_t)i);
        delete pInfo;
    }
}

void PaintManager::ClearTimers()
{
    ScopedLock lock(m_csTimers);
    for (size_t i = 0; i < m_vecTimers.size(); ++i) {
        ControlTimerInfo* pInfo = m_vecTimers[i];
        if (!pInfo->bKilled && Alive(pInfo->hWnd))
            ::KillTimer(pInfo->hWnd, pInfo->uEventID);
        delete pInfo;
    }
    m_vecTimers.clear();
}

void PaintManager::OnTimer(unsigned int uEventID)
{
    if (uEventID == kCaretTimer) {
        InvalidateRect(m_rcCaret, FALSE);
        m_bCaretOn = m_bCaretOn ? 0 : 1;
        return;
    }
    if (uEventID == kMessageTimer || uEventID == kFadeTimer || uEventID == kProgressTimer) {
        OnMessageTimer(uEventID);
        return;
    }
    GuardedWalk walk(*this, m_csTimers);
    for (size_t i = 0; i < m_vecTimers.size();) {
        ControlTimerInfo* pInfo = m_vecTimers[i];
        if (pInfo->bKilled || pInfo->hWnd != m_hWnd || pInfo->uEventID != uEventID) {
            ++i;
            continue;
        }
        // The handler may kill, start or remove timers, or delete controls:
        // the record is not read after the call unless it is found again.
        pInfo->pControl->OnTimer();
        if (!walk.Alive())
            return;
        i = NextIndex(m_vecTimers, i, pInfo);
    }
}

// ---- tooltip ----------------------------------------------------------------

void PaintManager::SetTooltip(const wchar_t* pszText, CRect)
{
    const UINT kUpdateFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_PARSELINKS;
    TOOLINFOW ti;
    if (!pszText || !*pszText) {
        if (Alive(m_hToolTip)) {
            FillTool(ti, m_hWnd, kUpdateFlags, L"");
            ::SendMessageW(m_hToolTip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
            ::SendMessageW(m_hToolTip, TTM_ACTIVATE, FALSE, 0);
        }
        return;
    }
    if (Alive(m_hToolTip)) {
        FillTool(ti, m_hWnd, kUpdateFlags, pszText);
        ::SendMessageW(m_hToolTip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
        ::SendMessageW(m_hToolTip, TTM_ACTIVATE, TRUE, 0);
        return;
    }
    if (!HasWindow())
        return;
    m_hToolTip = nullptr;
    // The class is registered by the common controls.
    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_WIN95_CLASSES };
    ::InitCommonControlsEx(&icc);
    HWND hTip = ::CreateWindowExW(WS_EX_TOPMOST, L"tooltips_class32", L"tooltips_class32",
                                  WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, Internal::LibraryModule(), nullptr);
    if (!hTip)
        return;  // no tooltips until the next attempt
    m_hToolTip = hTip;
    ::SendMessageW(hTip, TTM_SETMAXTIPWIDTH, 0, 256);
    ::SendMessageW(hTip, TTM_SETTIPBKCOLOR, RGB(0xF5, 0xF5, 0xF5), 0);
    FillTool(ti, m_hWnd, TTF_PARSELINKS, L"");
    ::GetClientRect(m_hWnd, &ti.rect);
    ::SendMessageW(hTip, TTM_ADDTOOLW, 0, (LPARAM)&ti);
    FillTool(ti, m_hWnd, kUpdateFlags, pszText);
    ::SendMessageW(hTip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
    if (::GetACP() == 936) {
        RECT rcMargin = { 2, 3, 0, 0 };
        ::SendMessageW(hTip, TTM_SETMARGIN, 0, (LPARAM)&rcMargin);
    }
    ::SendMessageW(hTip, TTM_ACTIVATE, TRUE, 0);
}

void PaintManager::ClearTooltip()
{
    if (!Alive(m_hToolTip))
        return;
    TOOLINFOW ti;
    FillTool(ti, m_hWnd, TTF_TRACK | TTF_ABSOLUTE | TTF_PARSELINKS, L"");
    ::SendMessageW(m_hToolTip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
    ::SendMessageW(m_hToolTip, TTM_ACTIVATE, FALSE, 0);
    m_nTooltipCtrlID = 0;
}

// ---- caret ------------------------------------------------------------------

int PaintManager::CreateCaret(HBITMAP hBitmap, int nWidth, int nHeight)
{
    // The system caret gives the position and the blink time only; the
    // library draws the caret itself, so it is never shown.
    if (HasWindow())
        ::CreateCaret(m_hWnd, hBitmap, nWidth, nHeight);
    m_rcCaret.right = m_rcCaret.left + nWidth;
    m_rcCaret.bottom = m_rcCaret.top + nHeight;
    return 1;
}

int PaintManager::SetCaretPos(MRichEdit* pEdit, int x, int y)
{
    if (!::SetCaretPos(x, y))
        return 0;
    m_pCaretObject = pEdit;
    const CRect rcOld = m_rcCaret;
    m_rcCaret.MoveToXY(x, y);
    InvalidateRect(rcOld, FALSE);
    InvalidateRect(m_rcCaret, FALSE);
    return 1;
}

int PaintManager::ShowCaret(int bShow)
{
    bShow = bShow ? 1 : 0;
    if (bShow == m_bCaretShow)
        return 1;
    m_bCaretShow = bShow;
    if (bShow) {
        if (HasWindow())
            m_bCaretTimer = ::SetTimer(m_hWnd, kCaretTimer, ::GetCaretBlinkTime(), nullptr) != 0;
        if (!m_bCaretOn) {
            InvalidateRect(m_rcCaret, FALSE);
            m_bCaretOn = 1;
        }
    } else {
        SwitchCaretOff();
    }
    return 1;
}

// Every paint without a caret makes sure the blink has stopped; only a
// running timer costs the call.
void PaintManager::StopCaretTimer()
{
    if (m_bCaretTimer && HasWindow())
        ::KillTimer(m_hWnd, kCaretTimer);
    m_bCaretTimer = false;
}

void PaintManager::SwitchCaretOff()
{
    StopCaretTimer();
    if (m_bCaretOn)
        InvalidateRect(m_rcCaret, FALSE);
    m_bCaretOn = 0;
    m_bCaretShow = 0;
}

void PaintManager::DrawCaret(HDC& hdc, CRect rcPaint)
{
    // The caret shows while its editor is the window's focus control and the
    // window has the keyboard focus. Switched off, it starts afresh when its
    // editor shows it again: the next ShowCaret(1) restarts the blink. (An
    // editor is a control at its own address: the pointers compare as such.)
    if (!m_pCaretObject || (const void*)m_pCaretObject != (const void*)m_pFocusControl || !HasWindow() ||
        ::GetFocus() != m_hWnd) {
        SwitchCaretOff();
        return;
    }
    CRect rcFill;
    if (!m_bCaretOn || !m_bCaretShow || !hdc || !rcFill.IntersectRect(m_rcCaret, rcPaint))
        return;
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::SolidBrush brush(Internal::GdiplusColour(m_clrCaret, 0xFE));
    graphics.FillRectangle(&brush, rcFill.left, rcFill.top, rcFill.Width(), rcFill.Height());
    graphics.Flush(Gdiplus::FlushIntentionSync);
}

// ---- mouse ------------------------------------------------------------------

int PaintManager::OnMouseMove(unsigned int nFlags, CPoint pt)
{
    Internal::PhaseScope phase(Internal::kPhaseHover);
    Internal::CursorBatch cursor;
    if (!m_bMouseTracking && HasWindow()) {
        TRACKMOUSEEVENT tme = { sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 400 };
        m_bMouseTracking = ::TrackMouseEvent(&tme) ? 1 : 0;
    }

    // An armed drag starts once the pointer has left the system's drag
    // rectangle around the press point; jitter within it stays a click.
    if (m_bDragArmed && (nFlags & MK_LBUTTON)) {
        const int dx = pt.x - m_ptLastDrag.x, dy = pt.y - m_ptLastDrag.y;
        if (std::abs(dx) > ::GetSystemMetrics(SM_CXDRAG) || std::abs(dy) > ::GetSystemMetrics(SM_CYDRAG)) {
            StartDrag();
            return 1;
        }
    }

    if (MControl* pHover = m_pHoverControl) {
        if (pHover->PtInRect(pt) && pHover->OnCheckMouseResponse(nFlags, pt) && m_bMouseTracking) {
            pHover->OnMouseMove(nFlags, pt);
            return 1;
        }
        ClearTooltip();
    }
    if (m_bLButtonDown) {
        // The pressed control keeps the hover role and follows the pointer
        // until the release, also outside itself and, through the capture,
        // outside the window.
        if (m_pHoverControl)
            m_pHoverControl->OnMouseMove(nFlags, pt);
        return 1;
    }
    if (!m_bMouseTracking) {
        m_pHoverControl = nullptr;
        return 1;
    }

    // Every control gets the move; the last one under the pointer becomes
    // the hover control. It is recorded before the call, so that a control
    // deleted by its own handler leaves no hover control behind.
    m_pHoverControl = nullptr;
    InvalidateHold hold(*this);
    GuardedWalk walk(*this, m_csControls);
    for (size_t i = 0; i < m_vecControls.size();) {
        MControl* pControl = m_vecControls[i];
        if (pControl->PtInRect(pt) && pControl->GetRresponse())
            m_pHoverControl = pControl;
        pControl->OnMouseMove(nFlags, pt);
        if (!walk.Alive())
            return 1;
        i = NextIndex(m_vecControls, i, pControl);
    }
    return 1;
}

void PaintManager::HoverAt(unsigned int nFlags, CPoint pt)
{
    // A page shown, or a control created, moved or hidden under a resting
    // pointer sends no move: without this the press would go to the control
    // that was there before, or start a caption drag.
    if (m_bLButtonDown)
        return;
    MControl* pUnder = nullptr;
    {
        ScopedLock lock(m_csControls);
        for (MControl* pControl : m_vecControls)
            if (pControl->PtInRect(pt) && pControl->GetRresponse())
                pUnder = pControl;  // the last, topmost one
    }
    if (pUnder == m_pHoverControl)
        return;
    // A move over every control, as if the pointer had just arrived.
    Internal::CursorBatch cursor;
    ClearTooltip();
    m_pHoverControl = nullptr;
    OnMouseMove(nFlags, pt);
}

int PaintManager::OnLButtonDown(unsigned int nFlags, CPoint pt)
{
    DispatchGuard alive(*this);
    Accessibility::PointerPressed(*this);
    HoverAt(nFlags, pt);
    if (!alive.Alive() || !DropFocusUnlessHover(*this))
        return 1;

    MControl* pHover = m_pHoverControl;
    if (pHover && pHover->IsVisible() && pHover->GetRresponse() && pHover->PtInRect(pt) &&
        pHover->OnCheckMouseResponse(nFlags, pt) && alive.Alive() && m_pHoverControl == pHover) {
        if (pHover->IsDragDrop() && pHover->IsEnabled()) {
            m_bDragArmed = 1;
            m_ptLastDrag = pt;
            if (m_hDragBitmap)
                ::DeleteObject(m_hDragBitmap);
            m_hDragBitmap = nullptr;
            HBITMAP hPicture = pHover->GetDropBitmap();
            if (!alive.Alive()) {
                if (hPicture)
                    ::DeleteObject(hPicture);
                return 1;
            }
            m_hDragBitmap = hPicture;
        }
        // The control's handlers may have deleted it: from here on it is
        // reached only through the hover record, which the deletion clears.
        if (m_pHoverControl == pHover) {
            m_bLButtonDown = 1;
            m_pFocusControl = pHover;
            const int nResult = pHover->OnLButtonDown(nFlags, pt);
            if (!alive.Alive() || CaptureForHover(*this, nFlags, pt) || nResult)
                return 1;
        }
    }
    if (!alive.Alive())
        return 1;

    if (m_bWndDrag && m_rcCaption.PtInRect(pt) && HasWindow()) {
        ::ReleaseCapture();
        m_bCaptured = 0;
        // The system's own WM_NCLBUTTONDOWN carries screen coordinates; the
        // move loop starts from that point.
        POINT ptScreen = pt;
        ::ClientToScreen(m_hWnd, &ptScreen);
        ::SendMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
    }
    return 1;
}

int PaintManager::OnRButtonDown(unsigned int nFlags, CPoint pt)
{
    DispatchGuard alive(*this);
    Accessibility::PointerPressed(*this);
    HoverAt(nFlags, pt);
    if (!alive.Alive() || !DropFocusUnlessHover(*this))
        return 1;
    MControl* pHover = m_pHoverControl;
    if (pHover && pHover->IsVisible() && pHover->GetRresponse() && pHover->PtInRect(pt) &&
        pHover->OnCheckMouseResponse(nFlags, pt) && alive.Alive() && m_pHoverControl == pHover) {
        m_pFocusControl = pHover;
        pHover->OnRButtonDown(nFlags, pt);
        if (alive.Alive())
            CaptureForHover(*this, nFlags, pt);
    }
    return 1;
}

int PaintManager::OnLButtonUp(unsigned int nFlags, CPoint pt)
{
    // The press is over before the capture goes, so that the capture change
    // this causes is not taken for a lost press.
    m_bLButtonDown = 0;
    EndCapture(*this);
    PassToHover(*this, &MControl::OnLButtonUp, nFlags, pt, true);
    return 1;
}

int PaintManager::OnRButtonUp(unsigned int nFlags, CPoint pt)
{
    // A left press still held owns the capture: giving it up here would end
    // that press as a lost one.
    if (!m_bLButtonDown)
        EndCapture(*this);
    PassToHover(*this, &MControl::OnRButtonUp, nFlags, pt, true);
    return 1;
}

int PaintManager::OnLButtonDblClk(unsigned int nFlags, CPoint pt)
{
    {
        DispatchGuard alive(*this);
        HoverAt(nFlags, pt);
        if (!alive.Alive())
            return 1;
    }
    // The second click of a double click holds the button down as a press
    // does (controls that do not ask for double clicks take it as one), and
    // its release follows: the window keeps the pointer until then.
    m_bLButtonDown = 1;
    if (PassToHover(*this, &MControl::OnLButtonDblClk, nFlags, pt, false) && m_bLButtonDown)
        CaptureForHover(*this, nFlags, pt);
    return 1;
}

int PaintManager::OnMouseWheel(unsigned int, short zDelta, CPoint pt)
{
    if (HasWindow())
        ::ScreenToClient(m_hWnd, &pt);
    const int nNotches = zDelta / WHEEL_DELTA;
    const unsigned int uDirection = nNotches <= 0 ? 1 : 0;  // 1: toward the user
    int nTaken = 0;
    for (int k = 0; k < std::abs(nNotches); ++k) {
        if (MControl* pHover = m_pHoverControl) {
            DispatchGuard alive(*this);
            const int nScrolled = pHover->OnScroll(1, uDirection, pt);
            if (!alive.Alive())
                return 1;
            if (nScrolled) {
                nTaken = 1;
                continue;
            }
        }
        GuardedWalk walk(*this, m_csControls);
        for (size_t i = 0; i < m_vecControls.size();) {
            MControl* pControl = m_vecControls[i];
            const int nScrolled = pControl->OnScroll(1, uDirection, pt);
            if (!walk.Alive())
                return 1;
            if (nScrolled) {
                nTaken = 1;
                break;
            }
            i = NextIndex(m_vecControls, i, pControl);
        }
    }
    return nTaken;
}

int PaintManager::OnMouseLeave()
{
    ClearTooltip();
    m_bMouseTracking = 0;
    if (m_bLButtonDown)
        return 1;
    MControl* pHover = m_pHoverControl;
    m_pHoverControl = nullptr;
    m_bLButtonDown = 0;
    // Back to its normal look.
    if (pHover)
        pHover->OnMouseMove(0, NowherePoint());
    return 1;
}

// ---- keys and activation ----------------------------------------------------

int PaintManager::OnKeyDown(unsigned int nChar, long lParam)
{
    // Space and Enter on a tab-stop push button with the focus.
    if (Accessibility::KeyDown(*this, nChar, lParam))
        return 1;
    const unsigned int code = ModifierCode();
    if (MControl* pHover = m_pHoverControl) {
        DispatchGuard alive(*this);
        if (pHover->OnKeyDown(nChar, 1, code) || !alive.Alive())
            return 1;
    }
    GuardedWalk walk(*this, m_csControls);
    for (size_t i = 0; i < m_vecControls.size();) {
        MControl* pControl = m_vecControls[i];
        const int nTaken = pControl->OnKeyDown(nChar, 1, code);
        if (nTaken || !walk.Alive())
            break;
        i = NextIndex(m_vecControls, i, pControl);
    }
    return 1;
}

int PaintManager::OnKeyUp(unsigned int nChar, long lParam)
{
    return Accessibility::KeyUp(*this, nChar, lParam) ? 1 : 0;
}

void PaintManager::CancelPress()
{
    m_bMouseTracking = 0;
    m_bCaptured = 0;
    m_bDragArmed = 0;
    MControl* pHover = m_pHoverControl;
    m_pHoverControl = nullptr;
    // A release outside every control: the pressed control returns to its
    // normal look, and nothing counts as a click.
    if (m_bLButtonDown) {
        m_bLButtonDown = 0;
        if (pHover)
            pHover->OnLButtonUp(0, NowherePoint());
    } else if (pHover) {
        pHover->OnMouseMove(0, NowherePoint());
    }
}

int PaintManager::OnCaptureChanged(HWND hWndNew)
{
    // Another window took the mouse (a modal box, a menu, the system's move
    // loop): the press in progress ends without a click.
    if (m_bReleasingCapture || hWndNew == m_hWnd || !m_bLButtonDown)
        return 0;
    CancelPress();
    return 1;
}

int PaintManager::OnNcActivate(int bActive)
{
    // The system has already taken the capture away. The window's own
    // balloon taking the activation as it appears (it does so to hide on
    // focus loss) ends nothing: the pointer is still over the control that
    // asked for it.
    if (!bActive && !m_bBalloonActivating) {
        DispatchGuard alive(*this);
        CancelPress();
        if (!alive.Alive())
            return 1;
    }
    if (HasWindow())
        ::InvalidateRect(m_hWnd, nullptr, m_bLayered ? TRUE : FALSE);
    return 1;
}

} // namespace Vesk
