#include "windows/PopupCore.h"

#include <set>

namespace Vesk {

namespace {

// No caption or sizing frame; children and siblings clipped.
const DWORD kKeptStyle = 0xFF3BFFFF;   // everything but WS_CAPTION and WS_THICKFRAME
const DWORD kAddedStyle = 0x06000008;  // WS_CLIPSIBLINGS | WS_CLIPCHILDREN | 0x8

// The pop-up objects alive now (window thread only).
std::set<const MWindow*>& LivePopups()
{
    static std::set<const MWindow*> s_live;
    return s_live;
}

} // namespace

void PopupCore::SetPopupStyles(HWND hWnd)
{
    if (!hWnd || !::IsWindow(hWnd))
        return;
    const DWORD dwStyle = (DWORD)::GetWindowLongW(hWnd, GWL_STYLE);
    ::SetWindowLongW(hWnd, GWL_STYLE, (LONG)((dwStyle & kKeptStyle) | kAddedStyle));
    ::SetWindowLongW(hWnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
}

void PopupCore::ApplyFrame(HWND hWnd)
{
    if (!hWnd || !::IsWindow(hWnd))
        return;
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void PopupCore::SetupBackTranslucent(HWND hWnd, COLORREF clrKey, int nAlpha, COLORREF clrNoKey)
{
    if (!hWnd || !::IsWindow(hWnd))
        return;
    const LONG lExStyle = ::GetWindowLongW(hWnd, GWL_EXSTYLE);
    if (nAlpha != 255) {
        ::SetWindowLongW(hWnd, GWL_EXSTYLE, lExStyle | WS_EX_LAYERED);
        const int a = nAlpha < 0 ? 0 : (nAlpha > 255 ? 255 : nAlpha);
        ::SetLayeredWindowAttributes(hWnd, 0, (BYTE)a, LWA_ALPHA);
    } else if (clrKey != clrNoKey) {
        ::SetWindowLongW(hWnd, GWL_EXSTYLE, lExStyle | WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(hWnd, clrKey, 255, LWA_COLORKEY);
    }
}

void PopupCore::SetupRegion(HWND hWnd, int nCorner)
{
    RECT rc = {};
    if (!hWnd || !::GetWindowRect(hWnd, &rc))
        return;
    // The region is in window coordinates; its right and bottom edges lie
    // outside it, hence the extra pixel.
    HRGN hRgn = ::CreateRoundRectRgn(0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, nCorner, nCorner);
    if (hRgn && !::SetWindowRgn(hWnd, hRgn, TRUE))
        ::DeleteObject(hRgn);  // the window takes the region only on success
}

void PopupCore::Register(const MWindow* pWindow)
{
    LivePopups().insert(pWindow);
}

void PopupCore::Unregister(const MWindow* pWindow)
{
    LivePopups().erase(pWindow);
}

int Internal::LivePopupCount()
{
    return (int)LivePopups().size();
}

int Internal::IsLivePopup(const MWindow* pWindow)
{
    return LivePopups().count(pWindow) ? 1 : 0;
}

} // namespace Vesk
