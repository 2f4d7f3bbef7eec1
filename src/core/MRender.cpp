#include "core/MRender.h"
#include "core/DibSection.h"
#include "core/Internal.h"

#include <climits>
#include <cstring>
#include <vector>
#include <cmath>

namespace Vesk {

namespace {

using AlphaBlendProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
using GradientFillProc = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

// AlphaBlend and GradientFill, looked up once per process (the static is
// initialised thread-safely: a host may draw with MRender from any thread).
// The module may not be loaded yet when nothing in vesk.dll imports from it
// directly, so it is loaded then. A missing entry point stays null and its callers draw
// nothing rather than jump through a null pointer.
struct Msimg32 {
    AlphaBlendProc alphaBlend = nullptr;
    GradientFillProc gradientFill = nullptr;

    Msimg32()
    {
        HMODULE hModule = GetModuleHandleW(L"msimg32.dll");
        if (!hModule)
            hModule = LoadLibraryW(L"msimg32.dll");
        if (!hModule)
            return;
        // Through void(*)() because GCC accepts that as a generic function
        // pointer; a direct cast from FARPROC draws -Wcast-function-type.
        alphaBlend = reinterpret_cast<AlphaBlendProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(hModule, "AlphaBlend")));
        gradientFill = reinterpret_cast<GradientFillProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(hModule, "GradientFill")));
    }
};

const Msimg32& Msimg()
{
    static const Msimg32 s_msimg;
    return s_msimg;
}

// Truncation towards zero as a cast does it, but defined for values outside
// the int range (absurd percentages must not become undefined behaviour).
int Trunc(double v)
{
    if (!(v == v))
        return 0;
    if (v >= (double)INT_MAX)
        return INT_MAX;
    if (v <= (double)INT_MIN)
        return INT_MIN;
    return (int)v;
}

bool HasFraction(double v) { return v != std::trunc(v); }

// v + 1 when v has a fractional part, else v; then truncated.
int RoundUp(double v) { return Trunc(HasFraction(v) ? v + 1.0 : v); }

// The range [first, first + count) of steps whose pixels lie inside the
// visible part [lo, hi) of the destination. Steps outside it cannot change a
// pixel, so skipping them only saves blend calls (a huge rectangle would
// otherwise cost one call per row of it).
void VisibleSteps(long long first, long long count, long lo, long hi, int* pBegin, int* pEnd)
{
    long long begin = lo - first, end = hi - first;
    if (begin < 0)
        begin = 0;
    if (end > count)
        end = count;
    if (end < begin)
        end = begin;
    *pBegin = (int)begin;
    *pEnd = (int)end;
}

// Both transitions: n steps (rows or columns) with a constant alpha moving
// linearly from the opacity of a percent to that of b percent.
int Transition(HDC hDst, HDC hSrc, const CRect& rcDst, const CRect& rcSrc, int a, int b, bool bVertical)
{
    const int lo = a < b ? a : b;
    const int hi = a < b ? b : a;
    const int e = Trunc(255.0 - lo * 255.0 / 100.0);
    const int f = Trunc((100.0 - hi) * 255.0 / 100.0);
    const long long n = bVertical ? (long long)rcDst.bottom - rcDst.top : (long long)rcDst.right - rcDst.left;
    const long long across = bVertical ? (long long)rcDst.right - rcDst.left : (long long)rcDst.bottom - rcDst.top;
    // Nothing to draw (an empty or inverted rectangle, or no context): the
    // result is the same 255 as for no rows at all.
    if (n <= 0 || across <= 0 || n > INT_MAX || across > INT_MAX || !hDst || !hSrc)
        return 255;
    const double g = ((double)e - f) / (double)n;
    auto alphaAt = [&](long long i) { return Trunc(a < b ? e - (double)i * g : f + (double)i * g) & 0xFF; };

    const AlphaBlendProc blend = Msimg().alphaBlend;
    RECT clip;
    if (blend && GetClipBox(hDst, &clip) != ERROR) {
        int begin, end;
        if (bVertical)
            VisibleSteps(rcDst.top, n, clip.top, clip.bottom, &begin, &end);
        else
            VisibleSteps(rcDst.left, n, clip.left, clip.right, &begin, &end);
        BLENDFUNCTION bf = { AC_SRC_OVER, 0, 255, 0 };
        const int w = (int)across;
        for (int i = begin; i < end; ++i) {
            bf.SourceConstantAlpha = (BYTE)alphaAt(i);
            if (bVertical)
                blend(hDst, rcDst.left, rcDst.top + i, w, 1, hSrc, rcSrc.left, rcSrc.top + i, w, 1, bf);
            else
                blend(hDst, rcDst.left + i, rcDst.top, 1, w, hSrc, rcSrc.left + i, rcSrc.top, 1, w, bf);
        }
    }
    return alphaAt(n - 1);
}

} // namespace

MRender& MRender::operator=(const MRender&) = default;
MRender& MRender::operator=(MRender&&) = default;

void MRender::CheckAlphaColor(DWORD& dwColor)
{
    if ((dwColor & 0x00FFFFFF) == 0)
        dwColor += 1;
}

void MRender::FillSolidRect(HDC& hDC, RECT* lpRect, COLORREF clr)
{
    if (!hDC || !lpRect || lpRect->right <= lpRect->left || lpRect->bottom <= lpRect->top)
        return;
    // An opaque text output of no characters is the cheapest solid fill GDI
    // has: no brush to create and select.
    ::SetBkColor(hDC, clr);
    ::ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void MRender::FillSolidRect(HDC& hDC, int x, int y, int cx, int cy, COLORREF clr)
{
    RECT rc = { x, y, x + cx, y + cy };
    FillSolidRect(hDC, &rc, clr);
}

int MRender::DrawVerticalTransition(HDC& hDCDst, HDC& hDCSrc, const CRect& rcDst, const CRect& rcSrc,
                                    int nStartTransparent, int nEndTransparent)
{
    return Transition(hDCDst, hDCSrc, rcDst, rcSrc, nStartTransparent, nEndTransparent, true);
}

int MRender::DrawHorizontalTransition(HDC& hDCDst, HDC& hDCSrc, const CRect& rcDst, const CRect& rcSrc,
                                      int nStartTransparent, int nEndTransparent)
{
    return Transition(hDCDst, hDCSrc, rcDst, rcSrc, nStartTransparent, nEndTransparent, false);
}

void MRender::DrawRightBottomTransition(HDC& hDCDst, HDC& hDCSrc, CRect rc, int nSize, DWORD)
{
    const AlphaBlendProc blend = Msimg().alphaBlend;
    RECT clip;
    if (nSize <= 0 || !hDCDst || !hDCSrc || !blend || GetClipBox(hDCDst, &clip) == ERROR)
        return;
    // The square is placed by the rectangle's size from the context origin:
    // callers pass the rectangle of a memory bitmap that starts at (0, 0).
    const long long x0 = (long long)rc.right - rc.left - nSize;
    const long long y0 = (long long)rc.bottom - rc.top - nSize;
    int iBegin, iEnd, jBegin, jEnd;
    VisibleSteps(x0, nSize, clip.left, clip.right, &iBegin, &iEnd);
    VisibleSteps(y0, nSize, clip.top, clip.bottom, &jBegin, &jEnd);
    // Integer division: the step per pixel of distance is a whole number, so
    // unless 255 is a multiple of the size the far end keeps a faint residue.
    const int step = 255 / nSize;
    BLENDFUNCTION bf = { AC_SRC_OVER, 0, 255, 0 };
    for (int i = iBegin; i < iEnd; ++i)
        for (int j = jBegin; j < jEnd; ++j) {
            const double d = std::sqrt((double)i * i + (double)j * j);
            const double m = d < nSize ? d : (double)nSize;
            bf.SourceConstantAlpha = (BYTE)Trunc(255.0 - m * step);
            const int x = (int)(x0 + i), y = (int)(y0 + j);
            blend(hDCDst, x, y, 1, 1, hDCSrc, x, y, 1, 1, bf);
        }
}

void MRender::DrawImageFrame(Gdiplus::Graphics* pGraphics, Gdiplus::Image* pImage, const CRect& rc,
                             int x, int y, int cx, int cy, int nBorder)
{
    DrawImageFrameMID(pGraphics, pImage, rc, x, y, cx, cy, nBorder, nBorder, nBorder, nBorder);
}

namespace {

// ---- the frame blender ----------------------------------------------------
//
// Every stretched skin piece of the library is drawn here: the cell's pixels
// are read once, premultiplied, and each of the nine pieces is blended from
// them, nearest source pixel at each destination pixel's centre (skin pieces
// are stretched along runs meant to repeat, where that shows what filtering
// shows at a fraction of the cost, and no neighbouring frame bleeds in). The
// result goes straight into a plain 32-bit section, through GDI for any
// other device context, or through GDI+ for a graphics object.

using Internal::FrameCut;

// The nine pieces of a frame: destination x, y, width, height, then source
// x, y, width, height; corners, edges, centre. Source and destination
// borders may differ (the corners then scale).
using Pieces = int[9][8];

void NinePieces(const RECT& rc, int x, int y, int cx, int cy, const FrameCut& s, const FrameCut& d, Pieces& pieces)
{
    const int dw = rc.right - rc.left, dh = rc.bottom - rc.top;
    const int dcw = dw - d.left - d.right, dch = dh - d.top - d.bottom;
    const int scw = cx - s.left - s.right, sch = cy - s.top - s.bottom;
    const int dxr = rc.right - d.right, dyb = rc.bottom - d.bottom;
    const int sxr = x + cx - s.right, syb = y + cy - s.bottom;
    const int table[9][8] = {
        { rc.left, rc.top, d.left, d.top, x, y, s.left, s.top },                                  // top-left
        { rc.left, rc.top + d.top, d.left, dch, x, y + s.top, s.left, sch },                      // left edge
        { rc.left, dyb, d.left, d.bottom, x, syb, s.left, s.bottom },                             // bottom-left
        { rc.left + d.left, rc.top, dcw, d.top, x + s.left, y, scw, s.top },                      // top edge
        { dxr, rc.top, d.right, d.top, sxr, y, s.right, s.top },                                  // top-right
        { dxr, rc.top + d.top, d.right, dch, sxr, y + s.top, s.right, sch },                      // right edge
        { dxr, dyb, d.right, d.bottom, sxr, syb, s.right, s.bottom },                             // bottom-right
        { rc.left + d.left, dyb, dcw, d.bottom, x + s.left, syb, scw, s.bottom },                 // bottom edge
        { rc.left + d.left, rc.top + d.top, dcw, dch, x + s.left, y + s.top, scw, sch },          // centre
    };
    memcpy(pieces, table, sizeof(table));
}

bool Drawable(const int p[8])
{
    return p[2] > 0 && p[3] > 0 && p[6] > 0 && p[7] > 0;
}

// Two borders meeting along a length no longer than limit shrink in
// proportion so that they fit: pieces of negative size would be drawn
// mirrored and overlapping.
void FitBorders(int& a, int& b, long long limit)
{
    if (a < 0)
        a = 0;
    if (b < 0)
        b = 0;
    if (limit < 0)
        limit = 0;
    const long long sum = (long long)a + b;
    if (sum <= limit)
        return;
    a = (int)((long long)a * limit / sum);
    b = (int)(limit - a);
}

// 32-bit pixels to blend into: rows of nStride bytes, top row first unless
// bBottomUp.
struct BlendTarget {
    BYTE* pBits;
    int nWidth;
    int nHeight;
    int nStride;
    bool bBottomUp;
};

// The 32-bit DIB section selected into a plain memory DC (no clipping, no
// moved origin), whose pixels can be written straight; false otherwise.
bool WritableSection(HDC hdc, BlendTarget& target)
{
    DIBSECTION ds = {};
    HGDIOBJ hTarget = GetCurrentObject(hdc, OBJ_BITMAP);
    if (!hTarget || GetObjectW(hTarget, sizeof(ds), &ds) != (int)sizeof(ds) || !ds.dsBm.bmBits ||
        ds.dsBm.bmBitsPixel != 32 || ds.dsBmih.biCompression != BI_RGB)
        return false;
    POINT ptView = {}, ptWindow = {};
    if (GetMapMode(hdc) != MM_TEXT || GetGraphicsMode(hdc) != GM_COMPATIBLE || !GetViewportOrgEx(hdc, &ptView) ||
        !GetWindowOrgEx(hdc, &ptWindow) || ptView.x || ptView.y || ptWindow.x || ptWindow.y)
        return false;
    HRGN hClip = CreateRectRgn(0, 0, 0, 0);
    const int nClip = hClip ? GetClipRgn(hdc, hClip) : -1;
    if (hClip)
        DeleteObject(hClip);
    if (nClip != 0)
        return false;
    target = { static_cast<BYTE*>(ds.dsBm.bmBits), ds.dsBm.bmWidth, ds.dsBm.bmHeight, ds.dsBm.bmWidthBytes,
               ds.dsBmih.biHeight > 0 };
    return true;
}

// Premultiplied source over the destination, every channel (alpha too), as
// GDI's AlphaBlend composes: d * (255 - a) / 255, rounded, two channels at a
// time, plus the source (premultiplied, so no channel passes 255).
inline DWORD Over(DWORD src, DWORD dst)
{
    const DWORD a = src >> 24;
    if (a == 255)
        return src;
    if (a == 0)
        return dst;
    const DWORD k = 255 - a;
    DWORD rb = (dst & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    DWORD ag = ((dst >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return src + (rb | ag);
}

// Nearest source positions, sampled at pixel centres: src + ((2 i + 1) s) /
// (2 d) for i from the first, stepped without a division per pixel.
struct NearestStep {
    long long q, r, stepQ, stepR, den;
    NearestStep(int src, int s, int d, int first)
    {
        den = (long long)d * 2;
        const long long start = ((long long)first * 2 + 1) * s;
        q = src + start / den;
        r = start % den;
        stepQ = (2LL * s) / den;
        stepR = (2LL * s) % den;
    }
    int Next()
    {
        const int v = (int)q;
        q += stepQ;
        r += stepR;
        if (r >= den) {
            r -= den;
            ++q;
        }
        return v;
    }
};

// One piece into the target's pixels, clipped to them; the cell's origin is
// its own (0, 0).
void BlendPiece(const BlendTarget& t, const DWORD* pCell, int nCellWidth, const int p[8])
{
    const int dx = p[0], dy = p[1], dw = p[2], dh = p[3], sx = p[4], sy = p[5], sw = p[6], sh = p[7];
    const int x0 = dx < 0 ? 0 : dx, x1 = dx + dw > t.nWidth ? t.nWidth : dx + dw;
    const int y0 = dy < 0 ? 0 : dy, y1 = dy + dh > t.nHeight ? t.nHeight : dy + dh;
    if (x0 >= x1 || y0 >= y1)
        return;
    std::vector<int> columns((size_t)(x1 - x0));
    NearestStep stepX(sx, sw, dw, x0 - dx);
    for (int& c : columns)
        c = stepX.Next();
    NearestStep stepY(sy, sh, dh, y0 - dy);
    for (int y = y0; y < y1; ++y) {
        const DWORD* pSrcRow = pCell + (size_t)stepY.Next() * nCellWidth;
        DWORD* pRow = reinterpret_cast<DWORD*>(t.pBits + (size_t)(t.bBottomUp ? t.nHeight - 1 - y : y) * t.nStride);
        for (int x = x0; x < x1; ++x)
            pRow[x] = Over(pSrcRow[columns[(size_t)(x - x0)]], pRow[x]);
    }
}

// The (x, y, cx, cy) cell of a bitmap image as premultiplied pixels, top row
// first; false when the image is no bitmap, the cell lies outside it or its
// pixels cannot be read.
bool ReadCell(Gdiplus::Image* pImage, int x, int y, int cx, int cy, std::vector<DWORD>& cell)
{
    if (!pImage || pImage->GetType() != Gdiplus::ImageTypeBitmap || cx <= 0 || cy <= 0 || x < 0 || y < 0)
        return false;
    if ((long long)x + cx > (long long)pImage->GetWidth() || (long long)y + cy > (long long)pImage->GetHeight())
        return false;
    try {
        cell.resize((size_t)cx * (size_t)cy);
    } catch (...) {
        return false;
    }
    Gdiplus::BitmapData data = {};
    data.Width = (UINT)cx;
    data.Height = (UINT)cy;
    data.Stride = cx * 4;
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = cell.data();
    Gdiplus::Rect rcCell(x, y, cx, cy);
    // An image of bitmap type is a GDI+ bitmap whatever wrapper made it.
    Gdiplus::Bitmap* pBitmap = static_cast<Gdiplus::Bitmap*>(pImage);
    if (pBitmap->LockBits(&rcCell, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                          PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return false;
    pBitmap->UnlockBits(&data);
    return true;
}

void BlendPieces(const BlendTarget& target, const std::vector<DWORD>& cell, int cx, const Pieces& pieces)
{
    for (const auto& p : pieces)
        if (Drawable(p))
            BlendPiece(target, cell.data(), cx, p);
}

} // namespace

void MRender::DrawImageFrameMID(Gdiplus::Graphics* pGraphics, Gdiplus::Image* pImage, const CRect& rc,
                                int x, int y, int cx, int cy,
                                int l, int t, int r, int b)
{
    if (!pGraphics)
        return;
    std::vector<DWORD> cell;
    if (ReadCell(pImage, x, y, cx, cy, cell)) {
        // The frame is blended into a picture of the part of rc the graphics
        // object can show, which is then drawn unscaled.
        Gdiplus::Rect rcVisible;
        pGraphics->GetVisibleClipBounds(&rcVisible);
        CRect rcShown;
        if (!rcShown.IntersectRect(rc, CRect(rcVisible.X, rcVisible.Y, rcVisible.X + rcVisible.Width,
                                             rcVisible.Y + rcVisible.Height)))
            return;
        FrameCut cut = { l, t, r, b };
        FitBorders(cut.left, cut.right, std::min<long long>(cx, (long long)rc.right - rc.left));
        FitBorders(cut.top, cut.bottom, std::min<long long>(cy, (long long)rc.bottom - rc.top));
        const int w = rcShown.Width(), h = rcShown.Height();
        std::vector<DWORD> picture;
        try {
            picture.assign((size_t)w * (size_t)h, 0);
        } catch (...) {
            return;
        }
        CRect rcLocal = rc;
        rcLocal.OffsetRect(-rcShown.left, -rcShown.top);
        Pieces pieces;
        NinePieces(rcLocal, 0, 0, cx, cy, cut, cut, pieces);
        BlendPieces(BlendTarget{ reinterpret_cast<BYTE*>(picture.data()), w, h, w * 4, false }, cell, cx, pieces);
        Gdiplus::Bitmap frame(w, h, w * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(picture.data()));
        pGraphics->DrawImage(&frame, Gdiplus::Rect(rcShown.left, rcShown.top, w, h), 0, 0, w, h, Gdiplus::UnitPixel);
        return;
    }
    // Images without pixels of their own (metafiles), and failures, which
    // then record their status in the graphics object: GDI+ draws the
    // pieces. Stretching samples beyond a piece's edge; a mirrored wrap keeps
    // those samples inside the piece, so no seam shows where two meet.
    Pieces pieces;
    const FrameCut cut = { l, t, r, b };
    NinePieces(rc, x, y, cx, cy, cut, cut, pieces);
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    for (const auto& p : pieces)
        pGraphics->DrawImage(pImage, Gdiplus::Rect(p[0], p[1], p[2], p[3]), p[4], p[5], p[6], p[7],
                             Gdiplus::UnitPixel, &attributes);
}

bool Internal::DrawImageFrameGdi(HDC hdc, Gdiplus::Image* pImage, const RECT& rc, int x, int y, int cx, int cy,
                                 const FrameCut& src, const FrameCut& dst)
{
    if (!hdc)
        return false;
    std::vector<DWORD> cell;
    if (!ReadCell(pImage, x, y, cx, cy, cell))
        return false;
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return true;
    Pieces pieces;
    NinePieces(rc, 0, 0, cx, cy, src, dst, pieces);
    BlendTarget target;
    if (WritableSection(hdc, target)) {
        // Straight into the pixels: what GDI still has to draw there first.
        GdiFlush();
        BlendPieces(target, cell, cx, pieces);
        return true;
    }
    // Any other device context: the same blend through GDI, from a section
    // holding the cell.
    DibSection section;
    if (!section.Make(hdc, cx, cy))
        return false;
    for (int row = 0; row < cy; ++row)
        memcpy(section.Row(row), cell.data() + (size_t)row * cx, (size_t)cx * 4);
    const BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    for (const auto& p : pieces)
        if (Drawable(p))
            ::GdiAlphaBlend(hdc, p[0], p[1], p[2], p[3], section.DC(), p[4], p[5], p[6], p[7], blend);
    return true;
}

bool Internal::DrawImageFrameGdi(HDC hdc, Gdiplus::Image* pImage, const RECT& rc, int x, int y, int cx, int cy,
                                 int nBorder)
{
    if (nBorder < 0)
        return false;
    // Borders wider than half the cell or the destination would make pieces
    // of negative size (drawn mirrored, overlapping): the corners shrink to
    // fit instead, so a button smaller than its skin's corners still shows
    // them, meeting in the middle.
    long long border = nBorder;
    for (long long limit : { (long long)cx / 2, (long long)cy / 2, ((long long)rc.right - rc.left) / 2,
                             ((long long)rc.bottom - rc.top) / 2 })
        if (border > limit)
            border = limit;
    const int n = border < 0 ? 0 : (int)border;
    const FrameCut cut = { n, n, n, n };
    return DrawImageFrameGdi(hdc, pImage, rc, x, y, cx, cy, cut, cut);
}

HDC MRender::CreateCompatibleDC(HDC hDC)
{
    return ::CreateCompatibleDC(hDC);
}

HBITMAP MRender::CreateCompatibleBitmap(HDC hDC, int cx, int cy)
{
    return ::CreateCompatibleBitmap(hDC, cx, cy);
}

HBITMAP MRender::CreateARGB32Bitmap(HDC hDC, int cx, int cy, BYTE** pBits)
{
    if (pBits)
        *pBits = nullptr;
    if (cx <= 0 || cy <= 0)
        return nullptr;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = cy;  // positive: rows run bottom-up
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    // Informational only for BI_RGB; GDI computes the real size itself.
    bi.bmiHeader.biSizeImage = (DWORD)cx * (DWORD)cy;
    void* bits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(hDC, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (pBits && hBitmap)
        *pBits = static_cast<BYTE*>(bits);
    return hBitmap;
}

int MRender::BitBlt(HDC hDCDst, int x, int y, int cx, int cy, HDC hDCSrc, int xSrc, int ySrc)
{
    return ::BitBlt(hDCDst, x, y, cx, cy, hDCSrc, xSrc, ySrc, SRCCOPY);
}

int MRender::BitBlt(HDC hDCDst, int x, int y, int cx, int cy, HDC hDCSrc, int xSrc, int ySrc, DWORD dwRop)
{
    return ::BitBlt(hDCDst, x, y, cx, cy, hDCSrc, xSrc, ySrc, dwRop);
}

namespace {

// The outline bounds of the text laid out in the layout rectangle, and the
// font's line spacing. The outline, not MeasureString, because its bounds are
// the inked area that controls centre. False for a null font or text.
bool OutlineBounds(const Gdiplus::Font* pFont, const Gdiplus::StringFormat* pFormat,
                   const Gdiplus::RectF& layout, const wchar_t* pszText,
                   Gdiplus::RectF* pBounds, double* pLineHeight)
{
    *pBounds = Gdiplus::RectF(0.0f, 0.0f, 0.0f, 0.0f);
    *pLineHeight = 0.0;
    if (!pFont || !pszText)
        return false;
    *pLineHeight = pFont->GetHeight(0.0f);
    Gdiplus::FontFamily family;
    if (pFont->GetFamily(&family) != Gdiplus::Ok)
        return true;
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    // An empty text adds nothing (some GDI+ versions refuse it); the empty
    // path's bounds are then zero.
    path.AddString(pszText, -1, &family, pFont->GetStyle(), pFont->GetSize(), layout, pFormat);
    if (path.GetBounds(pBounds) != Gdiplus::Ok)
        *pBounds = Gdiplus::RectF(0.0f, 0.0f, 0.0f, 0.0f);
    return true;
}

} // namespace

Gdiplus::Size MRender::GetTextBounds(const Gdiplus::Font* pFont, const Gdiplus::StringFormat* pFormat,
                                     const wchar_t* pszText)
{
    Gdiplus::RectF bounds;
    double h;
    if (!OutlineBounds(pFont, pFormat, Gdiplus::RectF(0.0f, 0.0f, 0.0f, 0.0f), pszText, &bounds, &h))
        return Gdiplus::Size(0, 0);
    return Gdiplus::Size(RoundUp(bounds.Width), HasFraction(h) ? Trunc(h + 4.0) : Trunc(h) + 1);
}

Gdiplus::Size MRender::GetTextBounds(const Gdiplus::Font* pFont, const Gdiplus::StringFormat* pFormat,
                                     int nWidth, const wchar_t* pszText)
{
    Gdiplus::RectF bounds;
    double h;
    if (!OutlineBounds(pFont, pFormat, Gdiplus::RectF(0.0f, 0.0f, (Gdiplus::REAL)nWidth, 0.0f), pszText,
                       &bounds, &h))
        return Gdiplus::Size(0, 0);
    auto lines = [](double v) { return Trunc(HasFraction(v) ? v + 2.0 : v + 1.0); };
    const int hl = lines(h);
    const int hb = lines(bounds.Height);
    return Gdiplus::Size(RoundUp(bounds.Width), hb > hl ? hb + 5 : hl + 1);
}

Gdiplus::Size MRender::GetTextBounds(const Gdiplus::Font* pFont, const wchar_t* pszText)
{
    if (!pFont || !pszText)
        return Gdiplus::Size(0, 0);
    Gdiplus::StringFormat format(0, LANG_NEUTRAL);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    return GetTextBounds(pFont, &format, pszText);
}

namespace {

int AlignOffset(int nContainer, int nItem, int nAlign, int nCentre, int nFar)
{
    if (nAlign == nCentre)
        return (nContainer - nItem) / 2;
    if (nAlign == nFar)
        return nContainer - nItem;
    return 0;
}

} // namespace

CPoint MRender::GetOriginPoint(int nContainerWidth, int nContainerHeight, int nItemWidth, int nItemHeight,
                               int nHorizontalAlign, int nVerticalAlign)
{
    return CPoint(AlignOffset(nContainerWidth, nItemWidth, nHorizontalAlign, DT_CENTER, DT_RIGHT),
                  AlignOffset(nContainerHeight, nItemHeight, nVerticalAlign, DT_VCENTER, DT_BOTTOM));
}

CPoint MRender::GetOriginPoint(CRect rc, int nItemWidth, int nItemHeight, int nHorizontalAlign, int nVerticalAlign)
{
    // The 2-pixel drop belongs to how the controls place their content with
    // this form; they rely on it.
    CPoint pt = GetOriginPoint(rc.Width(), rc.Height(), nItemWidth, nItemHeight, nHorizontalAlign, nVerticalAlign);
    return CPoint(rc.left + pt.x, rc.top + 2 + pt.y);
}

int MRender::DrawTextW(HDC hDC, CRect& rc, const wchar_t* pszText, COLORREF clr, HFONT hFont, UINT uFormat)
{
    if (!pszText || !hDC)
        return 0;
    // The background mode stays transparent: every caller draws text over
    // pixels it has already painted.
    ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(hDC, clr);
    const HGDIOBJ oldFont = hFont ? ::SelectObject(hDC, hFont) : nullptr;
    const int result = ::DrawTextW(hDC, pszText, -1, &rc, uFormat);
    if (oldColor != CLR_INVALID)
        ::SetTextColor(hDC, oldColor);
    if (oldFont && oldFont != HGDI_ERROR)
        ::SelectObject(hDC, oldFont);
    return result;
}

void MRender::DrawColor(HDC hDC, const RECT& rc, DWORD color)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (color < 0x01000000 || !hDC || w <= 0 || h <= 0)
        return;
    // GDI+ because GDI ignores alpha.
    Gdiplus::Graphics graphics(hDC);
    Gdiplus::SolidBrush brush{ Gdiplus::Color(color) };
    graphics.FillRectangle(&brush, (INT)rc.left, (INT)rc.top, w, h);
}

void MRender::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int)
{
    const Msimg32& msimg = Msimg();
    const BYTE alpha = (BYTE)(((dwFirst >> 24) + (dwSecond >> 24)) >> 1);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (alpha == 0 || !hDC || w <= 0 || h <= 0 || !msimg.gradientFill)
        return;
    if (alpha != 255 && !msimg.alphaBlend)
        return;

    // GradientFill has no constant alpha: a translucent gradient is drawn
    // off-screen and then blended on.
    HDC hTarget = hDC;
    RECT rcFill = rc;
    HDC hMem = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hOld = nullptr;
    if (alpha != 255) {
        hMem = ::CreateCompatibleDC(hDC);
        hBitmap = hMem ? ::CreateCompatibleBitmap(hDC, w, h) : nullptr;
        if (!hBitmap) {
            if (hMem)
                ::DeleteDC(hMem);
            return;
        }
        hOld = ::SelectObject(hMem, hBitmap);
        hTarget = hMem;
        rcFill = { 0, 0, w, h };
    }

    auto channel = [](DWORD c, int shift) { return (COLOR16)(((c >> shift) & 0xFF) << 8); };
    TRIVERTEX vertices[2] = {
        { rcFill.left, rcFill.top, channel(dwFirst, 16), channel(dwFirst, 8), channel(dwFirst, 0), 0xFF00 },
        { rcFill.right, rcFill.bottom, channel(dwSecond, 16), channel(dwSecond, 8), channel(dwSecond, 0), 0xFF00 },
    };
    GRADIENT_RECT gradientRect = { 0, 1 };
    msimg.gradientFill(hTarget, vertices, 2, &gradientRect, 1, bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);

    if (hMem) {
        BLENDFUNCTION bf = { AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA };
        msimg.alphaBlend(hDC, rc.left, rc.top, w, h, hMem, 0, 0, w, h, bf);
        ::SelectObject(hMem, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hMem);
    }
}

void MRender::DrawRectangle(HDC&, const CRect&, int, int, int)
{
}

void MRender::DrawRoundRectange(Gdiplus::Graphics* pGraphics, float x, float y, float width, float height,
                                float fRound, Gdiplus::Color lineColor, float fLineWidth,
                                bool bFill, Gdiplus::Color fillColor)
{
    if (!pGraphics || !(width > 0.0f) || !(height > 0.0f))
        return;
    float rx = width / fRound * 0.5f;
    float ry = height / fRound * 0.5f;
    // A divisor of 0 gives infinite radii: no shape to draw.
    if (!std::isfinite(rx) || !std::isfinite(ry))
        return;
    // Very different radii look lopsided on wide or tall shapes.
    if (std::fabs(rx - ry) > 10.0f)
        rx = ry = rx < ry ? rx : ry;
    const float dx = 2.0f * rx, dy = 2.0f * ry;

    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    path.AddLine(x + rx, y, x + width - rx, y);
    path.AddArc(x + width - dx, y, dx, dy, 270.0f, 90.0f);
    path.AddLine(x + width, y + ry, x + width, y + height - ry);
    path.AddArc(x + width - dx, y + height - dy, dx, dy, 0.0f, 90.0f);
    path.AddLine(x + width - rx, y + height, x + rx, y + height);
    path.AddArc(x, y + height - dy, dx, dy, 90.0f, 90.0f);
    path.AddLine(x, y + height - ry, x, y + ry);
    path.AddArc(x, y, dx, dy, 180.0f, 90.0f);

    Gdiplus::Pen pen(lineColor, fLineWidth);
    if (bFill) {
        Gdiplus::SolidBrush brush(fillColor);
        pGraphics->FillPath(&brush, &path);
    }
    pGraphics->DrawPath(&pen, &path);
}

int MRender::SaveBitmapToFile(HBITMAP hBitmap, const wchar_t* pszFileName)
{
    BITMAP bm = {};
    if (!hBitmap || !pszFileName || !*pszFileName || GetObjectType(hBitmap) != OBJ_BITMAP ||
        !::GetObjectW(hBitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return 0;

    // Always 24 bits per pixel, whatever the screen depth: a file of 8 bits
    // or fewer would need a colour table, and 24 bits holds every colour of
    // the deeper screens without one.
    const WORD depth = 24;
    const unsigned long long rowSize = ((unsigned long long)bm.bmWidth * depth + 31) / 32 * 4;
    const unsigned long long imageSize = rowSize * (unsigned long long)bm.bmHeight;
    const DWORD headersSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    if (imageSize + headersSize > 0x7FFFFFFFull)
        return 0;
    const DWORD fileSize = (DWORD)imageSize + headersSize;

    // The whole file in one buffer, written with one call.
    BYTE* pFile = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, fileSize));
    if (!pFile)
        return 0;
    auto* pFileHeader = reinterpret_cast<BITMAPFILEHEADER*>(pFile);
    *pFileHeader = {};
    pFileHeader->bfType = 0x4D42;  // "BM"
    pFileHeader->bfSize = fileSize;
    pFileHeader->bfOffBits = headersSize;
    auto* pInfo = reinterpret_cast<BITMAPINFOHEADER*>(pFile + sizeof(BITMAPFILEHEADER));
    *pInfo = {};
    pInfo->biSize = sizeof(BITMAPINFOHEADER);
    pInfo->biWidth = bm.bmWidth;
    pInfo->biHeight = bm.bmHeight;  // positive: bottom-up, as BMP readers expect
    pInfo->biPlanes = 1;
    pInfo->biBitCount = depth;
    pInfo->biCompression = BI_RGB;

    // GetDIBits writes into the header it is given; a copy keeps the file's
    // header exactly as built above.
    BITMAPINFO query = {};
    query.bmiHeader = *pInfo;
    int rows = 0;
    if (HDC hScreen = GetDC(nullptr)) {
        HPALETTE hOldPalette = SelectPalette(hScreen, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
        RealizePalette(hScreen);
        rows = GetDIBits(hScreen, hBitmap, 0, (UINT)bm.bmHeight, pFile + headersSize, &query, DIB_RGB_COLORS);
        if (hOldPalette)
            SelectPalette(hScreen, hOldPalette, FALSE);
        ReleaseDC(nullptr, hScreen);
    }

    int result = 0;
    if (rows == bm.bmHeight) {
        HANDLE hFile = CreateFileW(pszFileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (hFile != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            const BOOL ok = WriteFile(hFile, pFile, fileSize, &written, nullptr) && written == fileSize;
            const BOOL closed = CloseHandle(hFile);
            if (ok && closed)
                result = 1;
            else
                DeleteFileW(pszFileName);  // no half-written file behind a failure
        }
    }
    HeapFree(GetProcessHeap(), 0, pFile);
    return result;
}

} // namespace Vesk
