#pragma once

// Library-internal: the one pop-up core behind every small top-level window
// that the library paints with a paint manager of its own (MPopupWnd, the
// combo's drop-down CComboBoxWnd and MenuWnd). Hosts never call it; the
// pop-up classes name it as a friend and keep one PopupLifetime each.
//
// What a pop-up is:
// - A top-level "MWindow" window (owned by a host window) without caption or
//   sizing frame. The frame styles are set while the window is created and
//   applied once right after; never from a position change, where applying
//   them would send the change again, without end.
// - Its cracker calls the pop-up's hooks first, then gives the message to the
//   paint manager and finally to the default procedure.
// - It closes itself when it loses activation by posting one WM_CLOSE; the
//   private close request 0x442 and CloseWindow post WM_CLOSE too, and the
//   default procedure then destroys the window.
//
// Lifetimes. A pop-up object has one of two kinds of owner:
// - A host owns MPopupWnd and MenuWnd objects. Deleting one unbinds its window
//   first, so that queued messages reach the default procedure instead of the
//   dying object, and destroys the window if it is still open.
// - A combo owns its drop-down while it is attached to it. When the combo lets
//   go (an item chosen, the window closing, the combo deleted) it releases the
//   drop-down, which then closes its window and deletes itself as soon as the
//   window is gone and none of its messages is being handled. So a dialog
//   closed from a choice report, which destroys the drop-down inside its own
//   click, never frees the drop-down under that click.
// For both, the paint manager releases the window's controls and caches when
// the window is gone, but never while one of the window's messages is being
// handled: no control is freed under its own handler.
#include "core/Types.h"
#include "windows/MWindow.h"
#include "windows/PaintManager.h"


namespace Vesk {

// What a pop-up knows about its own messages and lifetime: one per object,
// fresh in every copy.
struct PopupLifetime {
    int nDepth = 0;             // messages of the window being handled now (nested calls count)
    bool bDestroying = false;   // the window is being destroyed (WM_DESTROY arrived, or the pop-up began it)
    bool bWindowGone = false;   // WM_NCDESTROY has arrived
    bool bDataPending = false;  // the window went during a message: its data goes afterwards
    bool bClosePosted = false;  // losing activation has posted its WM_CLOSE
    bool bReleased = false;     // no owner any more: the object deletes itself
};

namespace Internal {
// Read-only views for tests and the robustness suite: how many pop-up objects
// are alive, and whether an object is one of them.
VESK_API int LivePopupCount();
VESK_API int IsLivePopup(const MWindow* pWindow);
} // namespace Internal

class PopupCore {
public:
    // The private close request of dialogs and pop-ups (WM_USER + 66).
    static const unsigned int kCloseMessage = WM_USER + 66;

    // Called while the window is created (WM_CREATE): no caption, no sizing
    // frame, children and siblings clipped; a tool window, so it has no
    // button on the task bar.
    static void SetPopupStyles(HWND hWnd);
    // Once after creation: the system lays the frame out again for the styles.
    static void ApplyFrame(HWND hWnd);
    // Constant alpha when nAlpha is not 255, else the colour key unless it is
    // clrNoKey; nothing otherwise.
    static void SetupBackTranslucent(HWND hWnd, COLORREF clrKey, int nAlpha, COLORREF clrNoKey);
    // A rounded window of the window's size with corner ellipses r x r.
    static void SetupRegion(HWND hWnd, int nCorner);
    static void Register(const MWindow* pWindow);
    static void Unregister(const MWindow* pWindow);

    // The pop-up's window procedure (its OnWindowMessage). It may delete a
    // released pop-up when the last of its messages ends: the caller returns
    // the result without touching the object.
    template <class Popup>
    static long Dispatch(Popup& w, unsigned int uMsg, unsigned int wParam, long lParam)
    {
        PopupLifetime& life = w.m_Lifetime;
        if (uMsg == WM_DESTROY)
            life.bDestroying = true;
        ++life.nDepth;
        const long lResult = Crack(w, uMsg, wParam, lParam);
        if (--life.nDepth == 0)
            Settle(w);
        return lResult;
    }

    // The window is gone (OnDestroyMessage). May delete a released pop-up.
    template <class Popup>
    static void WindowGone(Popup& w)
    {
        PopupLifetime& life = w.m_Lifetime;
        life.bWindowGone = true;
        life.bDataPending = true;
        if (life.nDepth == 0)
            Settle(w);
    }

    // The owner lets go of the pop-up: it closes its window and deletes
    // itself once the window is gone and no message of it runs (at once when
    // neither holds). The caller does not touch it again.
    template <class Popup>
    static void Release(Popup& w)
    {
        w.m_Lifetime.bReleased = true;
        if (w.m_Lifetime.nDepth == 0)
            Settle(w);
    }

    // The destructor's part: unbinds the window, then destroys it if it is
    // still open and was this object's (a copy never owns its source's).
    template <class Popup>
    static void Destruct(Popup& w)
    {
        const HWND hWnd = w.m_hWnd;
        const bool bMine = hWnd && ::IsWindow(hWnd) &&
                           (MWindow*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA) == static_cast<MWindow*>(&w);
        w.UnbindWindow();
        w.m_hWnd = nullptr;
        if (bMine)
            ::DestroyWindow(hWnd);
        Unregister(&w);
    }

    // Losing activation closes the pop-up: one WM_CLOSE, however often the
    // system repeats the deactivation.
    template <class Popup>
    static int NcActivate(Popup& w, int bActive)
    {
        PopupLifetime& life = w.m_Lifetime;
        if (!bActive && !life.bClosePosted && !life.bDestroying && w.m_hWnd && ::IsWindow(w.m_hWnd)) {
            life.bClosePosted = true;
            ::PostMessageW(w.m_hWnd, WM_CLOSE, 0, 0);
        }
        return 1;
    }

    // A move or resize tells the window's hooks its new place and size. The
    // frame is not applied again here.
    template <class Popup>
    static int WindowPosChanged(Popup& w, const WINDOWPOS* pPos)
    {
        const HWND hWnd = w.m_hWnd;
        if (!pPos || !hWnd || !::IsWindow(hWnd) || ((pPos->flags & SWP_NOSIZE) && (pPos->flags & SWP_NOMOVE)))
            return 1;
        RECT rc = {};
        ::GetClientRect(hWnd, &rc);
        POINT ptOrigin = { 0, 0 };
        ::ClientToScreen(hWnd, &ptOrigin);
        ::SendMessageW(hWnd, WM_MOVE, 0, MAKELPARAM(ptOrigin.x, ptOrigin.y));
        // The cracker hands WM_SIZE to OnSize.
        ::SendMessageW(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
        return 1;
    }

private:
    template <class Popup>
    static long Crack(Popup& w, unsigned int uMsg, unsigned int wParam, long lParam)
    {
        // The signed coordinates of a mouse message (<windowsx.h> stays out
        // of the headers hosts include).
        const int x = (int)(short)LOWORD(lParam), y = (int)(short)HIWORD(lParam);
        const CPoint pt(x, y);
        switch (uMsg) {
        case WM_CREATE:
            w.OnCreate(reinterpret_cast<CREATESTRUCTW*>((LONG_PTR)lParam));
            break;
        case WM_DESTROY:
            w.OnDestroy();
            break;
        case WM_SIZE:
            w.OnSize(wParam, x, y);
            break;
        case WM_PAINT:
            w.OnPaint();
            break;
        case WM_CLOSE:
            w.OnClose();
            break;
        case WM_ERASEBKGND:
            // The paint manager paints every pixel.
            return 1;
        case WM_WINDOWPOSCHANGING:
            w.OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>((LONG_PTR)lParam));
            break;
        case WM_WINDOWPOSCHANGED:
            w.OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>((LONG_PTR)lParam));
            break;
        case WM_NCACTIVATE:
            w.OnNcActivate((int)wParam);
            break;
        case WM_TIMER:
            w.OnTimer(wParam);
            break;
        case WM_MOUSEMOVE:
            w.OnMouseMove(wParam, pt);
            break;
        case WM_LBUTTONDOWN:
            w.OnLButtonDown(wParam, pt);
            break;
        case WM_LBUTTONUP:
            w.OnLButtonUp(wParam, pt);
            break;
        case WM_LBUTTONDBLCLK:
            w.OnLButtonDblClk(wParam, pt);
            break;
        case WM_RBUTTONDOWN:
            w.OnRButtonDown(wParam, pt);
            break;
        case WM_RBUTTONUP:
            w.OnRButtonUp(wParam, pt);
            break;
        case WM_RBUTTONDBLCLK:
            w.OnRButtonDblClk(wParam, pt);
            break;
        case WM_MOUSEHOVER:
            w.OnMouseHover(wParam, lParam);
            break;
        case WM_MOUSELEAVE:
            w.OnMouseLeave(wParam, lParam);
            break;
        case kCloseMessage:
            return w.OnUserCloseWindow(wParam, lParam);
        default:
            break;
        }
        if (const long lResult = w.m_PaintManager.OnWindowMessage(uMsg, wParam, lParam))
            return lResult;
        // A window destroyed during the message has nothing left to do.
        const HWND hWnd = w.m_hWnd;
        if (!hWnd)
            return 0;
        return (long)::CallWindowProcW(w.m_pfnOldWndProc, hWnd, uMsg, wParam, lParam);
    }

    // No message of the pop-up runs: what the window's end and the owner's
    // release left to do is done now. May delete the object.
    template <class Popup>
    static void Settle(Popup& w)
    {
        PopupLifetime& life = w.m_Lifetime;
        if (life.bWindowGone) {
            if (life.bDataPending) {
                life.bDataPending = false;
                w.m_PaintManager.DestroyData();
            }
            if (life.bReleased)
                delete &w;
            return;
        }
        if (!life.bReleased || life.bDestroying)
            return;  // an open window, or one whose end is on its way
        const HWND hWnd = w.m_hWnd;
        if (hWnd && ::IsWindow(hWnd)) {
            // Its WM_NCDESTROY settles again and deletes the object.
            // Destroying sends messages of its own before WM_DESTROY (the
            // window is hidden and deactivated first); they must not start
            // another destruction when they end.
            life.bDestroying = true;
            ::DestroyWindow(hWnd);
            return;
        }
        delete &w;  // never had a window
    }
};

} // namespace Vesk

// The handlers every pop-up class declares and leaves to the paint manager
// (mouse, keys, non-client sizing, paint), with the frame kept by the core
// and the three ways of closing (the 0x442 request, CloseWindow, and the
// styles set at creation) written once; each pop-up class's source names
// its class once: VESK_POPUP_HANDLERS(MenuWnd).
#define VESK_POPUP_HANDLERS(Class) \
    int Class::OnMouseMove(unsigned int, CPoint) { return 0; } \
    int Class::OnMouseLeave(unsigned int, long) { return 0; } \
    int Class::OnMouseHover(unsigned int, long) { return 0; } \
    int Class::OnMouseWheel(unsigned int, short, CPoint) { return 0; } \
    int Class::OnLButtonDown(unsigned int, CPoint) { return 0; } \
    int Class::OnLButtonUp(unsigned int, CPoint) { return 0; } \
    int Class::OnLButtonDblClk(unsigned int, CPoint) { return 0; } \
    int Class::OnRButtonDown(unsigned int, CPoint) { return 0; } \
    int Class::OnRButtonUp(unsigned int, CPoint) { return 0; } \
    int Class::OnRButtonDblClk(unsigned int, CPoint) { return 0; } \
    int Class::OnKeyDown(unsigned int, unsigned int, unsigned int) { return 0; } \
    int Class::OnNcHitTest(CPoint) { return 0; } \
    int Class::OnGetMinMaxInfo(MINMAXINFO*) { return 0; } \
    int Class::OnNcCalcSize(int, NCCALCSIZE_PARAMS*) { return 0; } \
    int Class::OnNcActivate(int bActive) { return PopupCore::NcActivate(*this, bActive); } \
    int Class::OnWindowPosChanging(WINDOWPOS*) { return 0; } \
    int Class::OnWindowPosChanged(WINDOWPOS* pPos) { return PopupCore::WindowPosChanged(*this, pPos); } \
    int Class::OnPaint() { return 0; } \
    void Class::OnTimer(unsigned int) {} \
    int Class::OnNcPaint() { return 0; } \
    int Class::OnClose() { return 1; } \
 \
    long Class::OnUserCloseWindow(unsigned int wParam, long lParam) \
    { \
        PostMessageW(WM_CLOSE, wParam, lParam); \
        return 1; \
    } \
 \
    void Class::CloseWindow() \
    { \
        PostMessageW(WM_CLOSE, 0, 0); \
    } \
 \
    int Class::OnCreate(CREATESTRUCTW*) \
    { \
        PopupCore::SetPopupStyles(m_hWnd); \
        return 1; \
    }
