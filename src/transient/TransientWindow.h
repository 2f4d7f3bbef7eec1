#pragma once

// Library-internal: the window plumbing shared by the balloon tip, the
// loading window and the keyboard-tips window (and any other small popup
// that paints itself): the message dispatch, the creation styles, the
// rounded region, picture and font loads, the kept off-screen picture and
// placement arithmetic that cannot overflow. Not part of the host interface.
#include "core/DibSection.h"
#include "core/Gdiplus.h"
#include "core/Types.h"
#include "windows/MWindow.h"

#include <windowsx.h>

#include <cstdint>

namespace Vesk {
namespace Transient {

// The private close request these windows answer (WM_USER + 66).
const unsigned int kCloseRequest = WM_USER + 66;
// The hide timer of the balloon and the tips.
const unsigned int kHideTimer = 10;
// Sides beyond this are not painted: no display shows them, and a section
// that large would cost hundreds of megabytes for a text no one can read.
const int kMaxPaintSide = 8192;

class Picture;

// WM_PRINTCLIENT and the client part of WM_PRINT: the picture the window
// last showed, drawn into the given context (blended by its alpha when the
// window is layered), so that PrintWindow and screenshot tools see it.
long PrintPicture(const Picture& picture, HWND hWnd, HDC hdc, unsigned int uFlags, bool bClientOnly);

// Cracks a message into the window's handler, then hands it on to the
// previous procedure (the handler's result is not used). WM_ERASEBKGND is
// answered here (the windows paint every pixel), the close request goes to
// OnUserCloseWindow only, and the print requests are answered from the
// picture. The handle and procedure are read before the handler runs: a
// handler may destroy the window or delete the object.
template <class W>
long Dispatch(W& wnd, const Picture& picture, HWND hWnd, WNDPROC pfnOld, unsigned int uMsg, unsigned int wParam,
              long lParam)
{
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (uMsg) {
    case WM_CREATE: wnd.OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam)); break;
    case WM_DESTROY: wnd.OnDestroy(); break;
    case WM_SIZE: wnd.OnSize(wParam, (short)LOWORD(lParam), (short)HIWORD(lParam)); break;
    case WM_SETFOCUS: wnd.OnSetFocus((HWND)(UINT_PTR)wParam); break;
    case WM_KILLFOCUS: wnd.OnKillFocus((HWND)(UINT_PTR)wParam); break;
    case WM_PAINT: wnd.OnPaint(); break;
    case WM_CLOSE: wnd.OnClose(); break;
    case WM_WINDOWPOSCHANGING: wnd.OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_WINDOWPOSCHANGED: wnd.OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_NCACTIVATE: wnd.OnNcActivate((int)wParam); break;
    case WM_TIMER: wnd.OnTimer(wParam); break;
    case WM_MOUSEMOVE: wnd.OnMouseMove(wParam, pt); break;
    case WM_MOUSELEAVE: wnd.OnMouseLeave(wParam, lParam); break;
    case WM_MOUSEHOVER: wnd.OnMouseHover(wParam, lParam); break;
    case WM_MOUSEWHEEL: wnd.OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt); break;
    case WM_LBUTTONDOWN: wnd.OnLButtonDown(wParam, pt); break;
    case WM_LBUTTONUP: wnd.OnLButtonUp(wParam, pt); break;
    case WM_LBUTTONDBLCLK: wnd.OnLButtonDblClk(wParam, pt); break;
    case WM_RBUTTONDOWN: wnd.OnRButtonDown(wParam, pt); break;
    case WM_RBUTTONUP: wnd.OnRButtonUp(wParam, pt); break;
    case WM_RBUTTONDBLCLK: wnd.OnRButtonDblClk(wParam, pt); break;
    case WM_KEYDOWN: wnd.OnKeyDown(wParam, LOWORD(lParam), HIWORD(lParam)); break;
    case WM_ERASEBKGND: return 1;
    case WM_PRINTCLIENT: return PrintPicture(picture, hWnd, (HDC)(UINT_PTR)wParam, (unsigned int)lParam, true);
    case WM_PRINT: return PrintPicture(picture, hWnd, (HDC)(UINT_PTR)wParam, (unsigned int)lParam, false);
    case kCloseRequest: return wnd.OnUserCloseWindow(wParam, lParam);
    default: break;
    }
    return (long)::CallWindowProcW(pfnOld, hWnd, uMsg, wParam, lParam);
}

// The members that the three windows (unrelated classes, each from MWindow
// only, with their own exported tables) answer alike, defined once here for
// a class W with a Transient::Picture* m_pPicture: the message dispatch, the
// creation styles and region, and the handlers that only answer.
#define VESK_TRANSIENT_COMMON_MEMBERS(W)                                                                            \
    long W::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)                                    \
    {                                                                                                                \
        return Transient::Dispatch(*this, *m_pPicture, m_hWnd, m_pfnOldWndProc, uMsg, wParam, lParam);              \
    }                                                                                                                \
    int W::PreTranslateMessage(MSG*) { return 0; }                                                                   \
    int W::OnCreate(CREATESTRUCTW*)                                                                                  \
    {                                                                                                                \
        Transient::ApplyPopupStyles(*this);                                                                          \
        return 1;                                                                                                    \
    }                                                                                                                \
    int W::OnSize(unsigned int uType, int, int)                                                                      \
    {                                                                                                                \
        Transient::OnSizeRegion(*this, uType);                                                                       \
        return 0;                                                                                                    \
    }                                                                                                                \
    void W::SetupRegion(int nCorner) { Transient::SetupRegion(*this, nCorner); }                                     \
    void W::SetBackMode(enumBackMode nMode, int nValue)                                                              \
    {                                                                                                                \
        m_nBackMode = nMode;                                                                                         \
        m_nBackValue = nValue;                                                                                       \
    }                                                                                                                \
    int W::OnMouseHover(unsigned int, long) { return 0; }                                                            \
    int W::OnMouseWheel(unsigned int, short, CPoint) { return 0; }                                                   \
    int W::OnLButtonDblClk(unsigned int, CPoint) { return 0; }                                                       \
    int W::OnRButtonDown(unsigned int, CPoint) { return 0; }                                                         \
    int W::OnRButtonUp(unsigned int, CPoint) { return 0; }                                                           \
    int W::OnRButtonDblClk(unsigned int, CPoint) { return 0; }                                                       \
    int W::OnKeyDown(unsigned int, unsigned int, unsigned int) { return 0; }                                         \
    int W::OnNcHitTest(CPoint) { return 0; }                                                                         \
    int W::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }                                                                \
    int W::OnNcCalcSize(int, NCCALCSIZE_PARAMS*) { return 0; }                                                       \
    int W::OnNcActivate(int) { return 1; }                                                                           \
    int W::OnSetFocus(HWND) { return 1; }                                                                            \
    int W::OnWindowPosChanging(WINDOWPOS*) { return 0; }                                                             \
    int W::OnWindowPosChanged(WINDOWPOS*) { return 1; }                                                              \
    int W::OnNcPaint() { return 0; }

// The balloon's and the tips' own: the pointer is only looked at, and a
// close request (CloseWindow or 1090) ends the window with WM_CLOSE.
#define VESK_TRANSIENT_CLOSABLE_MEMBERS(W)                                                                          \
    int W::OnMouseMove(unsigned int, CPoint) { return 0; }                                                           \
    int W::OnMouseLeave(unsigned int, long) { return 0; }                                                            \
    int W::OnLButtonDown(unsigned int, CPoint) { return 0; }                                                         \
    int W::OnLButtonUp(unsigned int, CPoint) { return 0; }                                                           \
    long W::OnUserCloseWindow(unsigned int wParam, long lParam)                                                      \
    {                                                                                                                \
        PostMessageW(WM_CLOSE, wParam, lParam);                                                                      \
        return 1;                                                                                                    \
    }                                                                                                                \
    void W::CloseWindow() { PostMessageW(WM_CLOSE, 0, 0); }                                                          \
    int W::OnClose() { return 1; }                                                                                   \
    int W::PostNcDestroy() { return 0; }                                                                             \
    int W::OnDestroy() { return 0; }

// WM_PAINT: draw() between BeginPaint and EndPaint (which validate the
// window), skipped while the window is minimised.
template <class Draw>
void PaintWindow(MWindow& wnd, Draw draw)
{
    const HWND hWnd = wnd.GetSafeHwnd();
    if (!hWnd || !::IsWindow(hWnd) || wnd.IsIconic())
        return;
    PAINTSTRUCT ps;
    ::BeginPaint(hWnd, &ps);
    draw();
    ::EndPaint(hWnd, &ps);
}

// The hide timer (kHideTimer) stops itself and hides the window; other
// timers are left alone.
void HideOnTimer(MWindow& wnd, unsigned int uIDEvent);

// Destructors: the window is unbound first (none of its last messages
// reaches a half-destroyed object), then destroyed.
void DestroyUnbound(HWND hWnd);

// OnCreate: no caption or sizing frame, clipped children and siblings, and
// exactly the tool-window extended style (no taskbar button).
void ApplyPopupStyles(MWindow& wnd);
// The window's region becomes a rectangle of its size with rounded corners
// (nCorner x nCorner ellipses); the window owns the region.
void SetupRegion(MWindow& wnd, int nCorner);
// OnSize: unless minimised, the rounded region (corner 3, square when
// maximised) and the client invalidated without erasing.
void OnSizeRegion(MWindow& wnd, unsigned int uType);

// A picture the window owns, from a file of the skins folder or an image
// resource of the host program. On success the old picture is deleted and
// 1 returned; a failed load returns 0 and keeps the old picture.
int LoadPicture(const wchar_t* pszFileName, Gdiplus::Image*& pImage, int& nWidth, int& nHeight);
int LoadPicture(unsigned int uResID, const wchar_t* pszType, Gdiplus::Image*& pImage, int& nWidth, int& nHeight);

// A copy of the family of the library's Open Sans Semibold (resource 117,
// shared by all windows), or, when it cannot be read, of GDI+'s generic sans
// serif: never null while GDI+ runs. Release it with ReleaseFamily.
Gdiplus::FontFamily* LoadTempFont();
void ReleaseFamily(Gdiplus::FontFamily*& pFamily);
// A GDI font of the default GUI font's look in the library's face
// (Manager::GetFontName, at most 31 characters) of nPixels pixels.
HFONT CreateGuiFont(int nPixels);

// W x h of a message as MRender::GetTextBounds measures it (the width of the
// text's outline, the font's line height), but laid out one line at a time:
// GDI+ lays out a text of many lines in time that grows much faster than
// the text, and a message of thousands of line breaks would hang the
// window's thread. With the lines at one alignment the width is the same.
Gdiplus::Size MeasureLines(const Gdiplus::Font* pFont, const Gdiplus::StringFormat* pFormat, const CString& strText);

// A rectangle from 64-bit edges, each clamped to a range whose differences
// still fit an int, so that anchors far off any screen place nothing wrong.
CRect ClampedRect(long long left, long long top, long long right, long long bottom);

// The window's kept off-screen picture: a 32-bit section (made again only
// when the size changes) with a GDI+ bitmap over the same pixels as
// premultiplied ARGB, top row first. Layered windows push it with
// UpdateLayeredWindow; the tips copy it. Kept between paints so that an
// animation does not allocate per frame, and so that what was pushed can be
// read back (a layered window's screen pixels cannot be, reliably).
class Picture {
public:
    Picture() = default;
    ~Picture() { Release(); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Readies a cleared (transparent black) picture of w x h; false, with
    // nothing made, for sizes outside 1 ... kMaxPaintSide or when GDI cannot
    // make one.
    bool Prepare(HDC hdcRef, int w, int h);
    void Release();
    HDC DC() const { return m_section.DC(); }
    // Null when GDI+ could not wrap the pixels.
    Gdiplus::Bitmap* Bitmap() const { return m_pBitmap; }
    int Width() const { return m_section.Width(); }
    int Height() const { return m_section.Height(); }
    // Adds WS_EX_LAYERED to the window and pushes the picture with per-pixel
    // alpha at the window's place.
    bool PushLayered(HWND hWnd);
    // Draws the picture at (x, y) of hdc: blended by its alpha once it was
    // pushed to a layered window, else copied. False without a picture.
    bool DrawTo(HDC hdc, int x, int y) const;
    // Blends the (sx, sy, w, h) part of the picture, premultiplied, over hdc
    // at (x, y). False without a picture.
    bool BlendTo(HDC hdc, int x, int y, int sx, int sy, int w, int h) const;
    // Takes the other picture's pixels when both have the same size.
    bool CopyPixels(const Picture& other);
    // Blends the (sx, sy, w, h) part of this picture, premultiplied, over
    // the target picture at (x, y), clipped to both: a loop over the pixels,
    // much cheaper than GDI's blend for the small parts a frame changes.
    void BlendInto(Picture& target, int x, int y, int sx, int sy, int w, int h) const;
    // The stored pixel (premultiplied 0xAARRGGBB); 0 outside the picture.
    uint32_t Pixel(int x, int y) const
    {
        if (m_section.Empty() || x < 0 || y < 0 || x >= Width() || y >= Height())
            return 0;
        return m_section.Row(y)[x];
    }

private:
    Internal::DibSection m_section;
    Gdiplus::Bitmap* m_pBitmap = nullptr;
    bool m_bLayered = false;  // its alpha is the window's
};

} // namespace Transient
} // namespace Vesk
