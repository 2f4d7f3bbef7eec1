#include "core/PaintTarget.h"

#include <algorithm>
#include <cstring>

namespace Vesk {
namespace Internal {

namespace {

struct Target {
    HDC hdc = nullptr;
    Pixels32 pixels;
};

thread_local Target t_target;

// The kept picture, when hdc draws into it untouched: no clipping and no
// transformation. In the text mapping mode, without a world transform or a
// mirrored layout, only the origins can move the picture, and a moved
// origin moves the clip box (logical coordinates) off the section's own
// rectangle, as a clipping shrinks it. A clipping of any other shape is a
// complex region.
const Pixels32* PlainTarget(HDC hdc)
{
    if (!hdc || hdc != t_target.hdc || !t_target.pixels.pBits)
        return nullptr;
    RECT rcClip;
    if (::GetClipBox(hdc, &rcClip) != SIMPLEREGION || rcClip.left != 0 || rcClip.top != 0 ||
        rcClip.right != t_target.pixels.cx || rcClip.bottom != t_target.pixels.cy)
        return nullptr;
    if (::GetMapMode(hdc) != MM_TEXT || ::GetGraphicsMode(hdc) != GM_COMPATIBLE || ::GetLayout(hdc) != 0)
        return nullptr;
    return &t_target.pixels;
}

DWORD* RowOf(const Pixels32& p, int y)
{
    return p.pBits + (size_t)(p.cy - 1 - y) * (size_t)p.cx;
}

// Clips a block to both sections as BitBlt does (source pixels outside the
// source are not copied; nothing is written outside the destination), then
// copies it row by row.
void CopyRows(const Pixels32& dst, int x, int y, int cx, int cy, const Pixels32& src, int xSrc, int ySrc)
{
    // Left and top edges of either section.
    const int dxLeft = std::max({ 0, -x, -xSrc });
    const int dyTop = std::max({ 0, -y, -ySrc });
    x += dxLeft;
    xSrc += dxLeft;
    cx -= dxLeft;
    y += dyTop;
    ySrc += dyTop;
    cy -= dyTop;
    cx = std::min({ cx, dst.cx - x, src.cx - xSrc });
    cy = std::min({ cy, dst.cy - y, src.cy - ySrc });
    if (cx <= 0 || cy <= 0)
        return;
    ::GdiFlush();
    const size_t nBytes = (size_t)cx * sizeof(DWORD);
    for (int row = 0; row < cy; ++row)
        memcpy(RowOf(dst, y + row) + x, RowOf(src, ySrc + row) + xSrc, nBytes);
}

} // namespace

PaintTarget::PaintTarget(HDC hdc, const Pixels32& pixels) : m_hOuterDC(t_target.hdc), m_outer(t_target.pixels)
{
    t_target.hdc = hdc;
    t_target.pixels = pixels;
}

PaintTarget::~PaintTarget()
{
    t_target.hdc = m_hOuterDC;
    t_target.pixels = m_outer;
}

BOOL CopyFromPicture(HDC hdcDst, int x, int y, int cx, int cy, HDC hdcSrc, const Pixels32& src, int xSrc, int ySrc)
{
    if (src.pBits && cx > 0 && cy > 0)
        if (const Pixels32* pDst = PlainTarget(hdcDst)) {
            CopyRows(*pDst, x, y, cx, cy, src, xSrc, ySrc);
            return TRUE;
        }
    return ::BitBlt(hdcDst, x, y, cx, cy, hdcSrc, xSrc, ySrc, SRCCOPY);
}

BOOL CopyToPicture(HDC hdcDst, const Pixels32& dst, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc)
{
    if (dst.pBits && cx > 0 && cy > 0)
        if (const Pixels32* pSrc = PlainTarget(hdcSrc)) {
            CopyRows(dst, x, y, cx, cy, *pSrc, xSrc, ySrc);
            return TRUE;
        }
    return ::BitBlt(hdcDst, x, y, cx, cy, hdcSrc, xSrc, ySrc, SRCCOPY);
}

} // namespace Internal
} // namespace Vesk
