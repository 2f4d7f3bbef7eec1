/*
 * Holds what the popup windows share: styles, rounded region, hide timer, picture and font
 * loading, text measuring, and the Picture they draw into. A Picture is a 32-bit memory section on
 * which GDI and GDI+ both draw. Prepare sizes and clears it, the window draws, and the result is
 * either copied or handed to PushLayered. From then on m_bLayered makes DrawTo blend instead of
 * copy, which PrintPicture relies on when a window is asked to print itself. Pixels are
 * premultiplied wherever alpha is used.
 */
#include "transient/TransientWindow.h"

#include "controls/MControlFont.h"
#include "core/Manager.h"
#include "core/MRender.h"
#include "core/PrivateFonts.h"
#include "windows/WindowStyles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace Vesk {
namespace Transient {

namespace {

const unsigned int kFontResource = 117;

} // namespace

// Takes the handle that the destructors saved before unbinding. It must run on the thread that
// created the window, as DestroyWindow works nowhere else.
void DestroyUnbound(HWND hWnd)
{
    if (hWnd && ::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
}

void HideOnTimer(MWindow& wnd, unsigned int uIDEvent)
{
    if (uIDEvent != kHideTimer)
        return;
    // Window timers repeat, so killing it on the first tick makes it fire once.
    wnd.KillTimer(kHideTimer);
    if (wnd.IsWindowVisible())
        wnd.ShowWindow(SW_HIDE);
}

void ApplyPopupStyles(MWindow& wnd)
{
    wnd.ModifyStyle(Internal::kSkinnedRemovedStyles, Internal::kSkinnedAddedStyles);
    // The mask covers every extended style, WS_EX_LAYERED included; PushLayered sets that one
    // again when it finds it missing.
    wnd.ModifyExStyle(0xFFFFFFFF, WS_EX_TOOLWINDOW);
}

void SetupRegion(MWindow& wnd, int nCorner)
{
    HWND hWnd = wnd.GetSafeHwnd();
    RECT rc;
    if (!wnd.GetWindowRect(&rc))
        return;
    // CreateRoundRectRgn leaves out the right and bottom edges, hence the 1 added: a window 190
    // wide passes 191.
    HRGN hRgn = ::CreateRoundRectRgn(0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, nCorner, nCorner);
    // The window owns a region it accepted; one it refused is still ours.
    if (hRgn && !::SetWindowRgn(hWnd, hRgn, TRUE))
        ::DeleteObject(hRgn);
}

void OnSizeRegion(MWindow& wnd, unsigned int uType)
{
    if (uType == SIZE_MINIMIZED || wnd.IsIconic())
        return;
    // A maximised window gets square corners, others a corner ellipse of 3 pixels.
    SetupRegion(wnd, uType == SIZE_MAXIMIZED ? 0 : 3);
    RECT rc;
    if (wnd.GetClientRect(&rc))
        wnd.InvalidateRect(CRect(rc), 0);
}

int LoadPicture(const wchar_t* pszFileName, Gdiplus::Image*& pImage, int& nWidth, int& nHeight)
{
    // One frame means that width and height are those of the whole picture.
    return MControlFont::LoadOwnedStrip(pszFileName, 1, pImage, nWidth, nHeight);
}

int LoadPicture(unsigned int uResID, const wchar_t* pszType, Gdiplus::Image*& pImage, int& nWidth, int& nHeight)
{
    return MControlFont::LoadOwnedStrip(uResID, pszType, Manager::GetInstance(), 1, pImage, nWidth, nHeight);
}

namespace {

Gdiplus::FontFamily* CopyOf(const Gdiplus::FontFamily* pFamily)
{
    Gdiplus::FontFamily* pCopy = pFamily ? pFamily->Clone() : nullptr;
    // GDI+ can hand back an object whose creation failed, so the status decides, not the pointer
    // alone. The caller owns the copy.
    if (pCopy && pCopy->GetLastStatus() != Gdiplus::Ok) {
        delete pCopy;
        pCopy = nullptr;
    }
    return pCopy;
}

} // namespace

// The result belongs to the caller, who gives it back through ReleaseFamily; it is null if neither
// family could be copied.
Gdiplus::FontFamily* LoadTempFont()
{
    // Copies: the library's face is shared by every such window, and the
    // generic family belongs to GDI+.
    if (Gdiplus::FontFamily* pFamily = CopyOf(Internal::SharedLibraryFamily(kFontResource, L"ttf")))
        return pFamily;
    return CopyOf(Gdiplus::FontFamily::GenericSansSerif());
}

void ReleaseFamily(Gdiplus::FontFamily*& pFamily)
{
    Internal::DeleteFamily(pFamily);
    pFamily = nullptr;
}

HFONT CreateGuiFont(int nPixels)
{
    LOGFONTW lf = {};
    if (!::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf))
        lf = LOGFONTW{};
    // GetFontName answers a copy: the face is copied out of a string held
    // here, cut to what the record can hold.
    const CString strFace = Manager::GetFontName();
    // LF_FACESIZE is 32, so at most 31 characters are copied. The terminator is needed because the
    // record still holds the stock font's name, which may be longer.
    const int nLength = strFace.GetLength() < LF_FACESIZE - 1 ? strFace.GetLength() : LF_FACESIZE - 1;
    wmemcpy(lf.lfFaceName, strFace.GetString(), (size_t)nLength);
    lf.lfFaceName[nLength] = L'\0';
    lf.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks for the character height rather than the cell height. The caller must
    // delete the font.
    lf.lfHeight = -nPixels;
    return ::CreateFontIndirectW(&lf);
}

// The width covers the widest reach of all lines; the height is that of an empty text's bounds,
// however many lines there are. Without a usable font those bounds are returned whole.
Gdiplus::Size MeasureLines(const Gdiplus::Font* pFont, const Gdiplus::StringFormat* pFormat, const CString& strText)
{
    const Gdiplus::Size line = MRender::GetTextBounds(pFont, pFormat, L"");
    Gdiplus::FontFamily family;
    if (!pFont || pFont->GetFamily(&family) != Gdiplus::Ok)
        return line;
    // Every line at the same origin, each in a path of its own (a path that
    // grows costs more for every line added): the union of the lines'
    // horizontal extents is the laid-out text's.
    float fLeft = 0.0f, fRight = 0.0f;
    bool bAny = false;
    const wchar_t* pszText = strText.GetString();
    const int nLength = strText.GetLength();
    // For "ab\n\ncd" the starts are 0, 3 and 4; the empty line at 3 adds nothing, and the last
    // step to 7 ends the loop.
    for (int nStart = 0; nStart < nLength;) {
        int nEnd = nStart;
        while (nEnd < nLength && pszText[nEnd] != L'\n')
            ++nEnd;
        if (nEnd > nStart) {
            Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
            path.AddString(pszText + nStart, nEnd - nStart, &family, pFont->GetStyle(), pFont->GetSize(),
                           Gdiplus::RectF(0.0f, 0.0f, 0.0f, 0.0f), pFormat);
            Gdiplus::RectF bounds;
            if (path.GetPointCount() > 0 && path.GetBounds(&bounds) == Gdiplus::Ok) {
                // Centred lines reach to both sides of the origin, so both edges are tracked.
                // Lines from -20 to 20 and from -25.5 to 25.5 give 51.
                fLeft = bAny ? std::min(fLeft, bounds.X) : bounds.X;
                fRight = bAny ? std::max(fRight, bounds.X + bounds.Width) : bounds.X + bounds.Width;
                bAny = true;
            }
        }
        nStart = nEnd + 1;
    }
    return Gdiplus::Size(bAny ? (INT)std::ceil(fRight - fLeft) : 0, line.Height);
}

CRect ClampedRect(long long left, long long top, long long right, long long bottom)
{
    // Half the int range each way: right - left stays an int.
    const long long kLimit = INT_MAX / 2;
    // The limit is 1073741823, so the widest difference is 2147483646, one below INT_MAX. A
    // rectangle wholly beyond the limit collapses to no width or height.
    auto clamp = [kLimit](long long v) { return (int)(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v)); };
    return CRect(clamp(left), clamp(top), clamp(right), clamp(bottom));
}

bool Picture::Prepare(HDC hdcRef, int w, int h)
{
    if (w <= 0 || h <= 0 || w > kMaxPaintSide || h > kMaxPaintSide) {
        Release();
        return false;
    }
    if (m_section.Fits(w, h)) {
        // A section that still fits is reused. Zero bytes are fully transparent, so nothing of the
        // last drawing shows through.
        memset(m_section.Pixels(), 0, m_section.Bytes());
        return true;
    }
    Release();
    if (!m_section.Make(hdcRef, w, h))
        return false;
    memset(m_section.Pixels(), 0, m_section.Bytes());
    // GDI+ draws straight into the section's pixels, premultiplied, rows
    // top first (the section's last row comes first in memory).
    m_pBitmap = new Gdiplus::Bitmap(w, h, -w * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(m_section.Row(0)));
    // The answer is still true without the GDI+ bitmap, since GDI can draw on the section. Callers
    // that use GDI+ must therefore check Bitmap() as well.
    if (m_pBitmap->GetLastStatus() != Gdiplus::Ok) {
        delete m_pBitmap;
        m_pBitmap = nullptr;
    }
    return true;
}

void Picture::Release()
{
    // The bitmap points into the section's memory, so it has to go first.
    delete m_pBitmap;
    m_pBitmap = nullptr;
    m_section.Release();
}

bool Picture::PushLayered(HWND hWnd)
{
    if (m_section.Empty() || !hWnd || !::IsWindow(hWnd))
        return false;
    const LONG lExStyle = ::GetWindowLongW(hWnd, GWL_EXSTYLE);
    // UpdateLayeredWindow works only on a window with this style.
    if (!(lExStyle & WS_EX_LAYERED))
        ::SetWindowLongW(hWnd, GWL_EXSTYLE, lExStyle | WS_EX_LAYERED);
    HDC hdcScreen = ::GetDC(hWnd);
    SIZE size = { Width(), Height() };
    POINT ptSrc = { 0, 0 };
    BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    // The null position leaves the window where it is, while the size makes it as large as the
    // picture.
    const BOOL bDone = ::UpdateLayeredWindow(hWnd, hdcScreen, nullptr, &size, DC(), &ptSrc, 0, &blend, ULW_ALPHA);
    if (hdcScreen)
        ::ReleaseDC(hWnd, hdcScreen);
    m_bLayered = true;
    return bDone != FALSE;
}

bool Picture::DrawTo(HDC hdc, int x, int y) const
{
    if (m_section.Empty() || !hdc)
        return false;
    // Plain GDI fills leave the alpha byte at 0. Blending such pixels would add their colours to
    // the target, so a picture not pushed as layered is copied.
    if (!m_bLayered)
        return ::BitBlt(hdc, x, y, Width(), Height(), DC(), 0, 0, SRCCOPY) != FALSE;
    BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    return ::AlphaBlend(hdc, x, y, Width(), Height(), DC(), 0, 0, Width(), Height(), blend) != FALSE;
}

bool Picture::BlendTo(HDC hdc, int x, int y, int sx, int sy, int w, int h) const
{
    if (m_section.Empty() || !hdc || w <= 0 || h <= 0)
        return false;
    BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    // AlphaBlend fails if the source rectangle reaches outside the picture; nothing is clipped
    // here, unlike in BlendInto.
    return ::AlphaBlend(hdc, x, y, w, h, DC(), sx, sy, w, h, blend) != FALSE;
}

bool Picture::CopyPixels(const Picture& other)
{
    if (m_section.Empty() || other.m_section.Empty() || Width() != other.Width() || Height() != other.Height())
        return false;
    ::GdiFlush();
    // GDI may still hold drawing calls back, so the flush has to come before memory is read
    // directly. Equal sizes make the byte count right for both.
    memcpy(m_section.Pixels(), other.m_section.Pixels(), m_section.Bytes());
    return true;
}

void Picture::BlendInto(Picture& target, int x, int y, int sx, int sy, int w, int h) const
{
    if (m_section.Empty() || target.m_section.Empty())
        return;
    // Clipped to the source part that exists and to the target.
    if (sx < 0) { x -= sx; w += sx; sx = 0; }
    if (sy < 0) { y -= sy; h += sy; sy = 0; }
    // Cutting the target's edge moves the source along: x = -5 with w = 20 and sx = 0 becomes x =
    // 0, w = 15, sx = 5.
    if (x < 0) { sx -= x; w += x; x = 0; }
    if (y < 0) { sy -= y; h += y; y = 0; }
    w = std::min(w, std::min(Width() - sx, target.Width() - x));
    h = std::min(h, std::min(Height() - sy, target.Height() - y));
    if (w <= 0 || h <= 0)
        return;
    ::GdiFlush();
    for (int row = 0; row < h; ++row) {
        const DWORD* pSrc = m_section.Row(sy + row) + sx;
        DWORD* pDst = target.m_section.Row(y + row) + x;
        for (int col = 0; col < w; ++col) {
            const DWORD s = pSrc[col];
            const DWORD a = s >> 24;
            if (a == 0xFF) {
                pDst[col] = s;
            } else if (a != 0) {
                const DWORD d = pDst[col], k = 255 - a;
                DWORD out = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    // Source plus what the target keeps, rounded, for the alpha byte as well as
                    // the colours. With a = 128, a source byte of 64 and a target byte of 200 give
                    // 64 + (200 * 127 + 127) / 255 = 164. The cap stops a colour larger than its
                    // alpha from spilling into the next byte.
                    const DWORD v = ((s >> shift) & 0xFF) + (((d >> shift) & 0xFF) * k + 127) / 255;
                    out |= (v > 255 ? 255 : v) << shift;
                }
                pDst[col] = out;
            }
        }
    }
}

// Answers 1 when the request is dealt with, even if its flags mean that nothing is drawn, and 0
// for a missing context or window or a failed drawing.
long PrintPicture(const Picture& picture, HWND hWnd, HDC hdc, unsigned int uFlags, bool bClientOnly)
{
    if (!hdc || !hWnd || !::IsWindow(hWnd))
        return 0;
    if (!bClientOnly && (uFlags & PRF_CHECKVISIBLE) && !::IsWindowVisible(hWnd))
        return 1;
    if (!bClientOnly && !(uFlags & PRF_CLIENT))
        return 1;
    // For WM_PRINT the context's origin is the window's corner: the client
    // lies where it lies in the window (these windows have no frame, so it
    // is the corner too).
    POINT ptClient = { 0, 0 };
    if (!bClientOnly) {
        RECT rcWindow;
        ::GetWindowRect(hWnd, &rcWindow);
        ::ClientToScreen(hWnd, &ptClient);
        // A window at (100, 50) whose client starts at (108, 81) on the screen would draw at (8,
        // 31).
        ptClient.x -= rcWindow.left;
        ptClient.y -= rcWindow.top;
    }
    return picture.DrawTo(hdc, ptClient.x, ptClient.y) ? 1 : 0;
}

} // namespace Transient
} // namespace Vesk
