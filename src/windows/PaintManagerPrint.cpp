// The window's picture handed to others: the answers to WM_PRINTCLIENT and
// WM_PRINT, and PNG snapshots.
#include "windows/PaintManager.h"

#include <vector>

namespace Vesk {

namespace {

bool PngEncoder(CLSID& clsid)
{
    UINT nCount = 0, nSize = 0;
    if (Gdiplus::GetImageEncodersSize(&nCount, &nSize) != Gdiplus::Ok || nSize == 0)
        return false;
    std::vector<BYTE> buffer(nSize);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(nCount, nSize, pCodecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < nCount; ++i)
        if (pCodecs[i].MimeType && wcscmp(pCodecs[i].MimeType, L"image/png") == 0) {
            clsid = pCodecs[i].Clsid;
            return true;
        }
    return false;
}

} // namespace

bool PaintManager::RenderWholePicture(int& w, int& h)
{
    w = h = 0;
    if (!HasWindow() || IsIconic(m_hWnd))
        return false;
    CRect rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    w = rcClient.Width();
    h = rcClient.Height();
    if (w <= 0 || h <= 0)
        return false;
    HDC hBorrowedDC = m_hPaintDC ? nullptr : GetDC(m_hWnd);
    HDC hWndDC = m_hPaintDC ? m_hPaintDC : hBorrowedDC;
    // The whole client, as a paint of everything would draw it; the window's
    // pending paint, if any, still comes and finds the same picture.
    const bool bDrawn = hWndDC && RenderPicture(hWndDC, CRect(0, 0, w, h), w, h);
    if (hBorrowedDC)
        ReleaseDC(m_hWnd, hBorrowedDC);
    if (bDrawn)
        GdiFlush();
    return bDrawn;
}

int PaintManager::PrintClient(HDC hdc)
{
    int w, h;
    if (!hdc || !RenderWholePicture(w, h))
        return 0;
    return ::BitBlt(hdc, 0, 0, w, h, m_Picture.DC(), 0, 0, SRCCOPY) ? 1 : 0;
}

long PaintManager::OnPrint(HDC hdc, unsigned int uFlags)
{
    if (!hdc || !HasWindow())
        return 0;
    if ((uFlags & PRF_CHECKVISIBLE) && !IsWindowVisible(m_hWnd))
        return 1;
    if (uFlags & PRF_CLIENT) {
        // The client's place in the window: the context's origin is the
        // window's top-left corner.
        POINT ptClient = { 0, 0 };
        ::ClientToScreen(m_hWnd, &ptClient);
        RECT rcWindow;
        ::GetWindowRect(m_hWnd, &rcWindow);
        const int nSaved = SaveDC(hdc);
        OffsetViewportOrgEx(hdc, ptClient.x - rcWindow.left, ptClient.y - rcWindow.top, nullptr);
        PrintClient(hdc);
        RestoreDC(hdc, nSaved);
    }
    // The frame (a host's dialog may keep a border), native children and
    // owned windows are the system's to print. The client is done: it is
    // neither erased nor asked for again.
    const unsigned int uRest = uFlags & ~(unsigned int)(PRF_CLIENT | PRF_ERASEBKGND);
    if (uRest & (PRF_NONCLIENT | PRF_CHILDREN | PRF_OWNED))
        ::DefWindowProcW(m_hWnd, WM_PRINT, (WPARAM)hdc, (LPARAM)uRest);
    return 1;
}

int PaintManager::SaveSnapshot(const wchar_t* pszPngFile)
{
    if (!pszPngFile || !*pszPngFile)
        return 0;
    CLSID clsid;
    int w, h;
    if (!PngEncoder(clsid) || !RenderWholePicture(w, h) || !m_Picture.Pixels())
        return 0;
    // The section's rows run bottom-up: the last row in memory is the top
    // one, read with a negative stride. GDI leaves the alpha bytes of an
    // ordinary window's picture undefined, so only a layered window's count.
    const INT nStride = -(INT)(w * 4);
    BYTE* pTop = reinterpret_cast<BYTE*>(const_cast<DWORD*>(m_Picture.Pixels())) + (size_t)(h - 1) * (size_t)w * 4;
    Gdiplus::Bitmap picture(w, h, nStride, m_bLayered ? PixelFormat32bppPARGB : PixelFormat32bppRGB, pTop);
    if (picture.GetLastStatus() != Gdiplus::Ok)
        return 0;
    return picture.Save(pszPngFile, &clsid, nullptr) == Gdiplus::Ok ? 1 : 0;
}

} // namespace Vesk
