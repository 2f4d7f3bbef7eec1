#pragma once

// Library-internal: a nine-piece frame with four border sizes whose borders
// always fit. MRender::DrawImageFrameMID passes borders wider than the
// source cell or the destination on as negative piece sizes, which GDI+
// mirrors; the display controls take border sizes from hosts (a picture's
// four borders) or fixed caps on any width (a progress bar's ends), so they
// draw through this instead.
#include "core/MRender.h"

#include <algorithm>

namespace Vesk {
namespace FrameFit {

// Two opposite borders shrunk in proportion until together they fit in limit
// (negative borders count as 0).
inline void FitPair(int& nFirst, int& nSecond, int nLimit)
{
    long long a = std::max(nFirst, 0), b = std::max(nSecond, 0);
    const long long limit = std::max(nLimit, 0);
    if (a + b > limit) {
        a = a * limit / (a + b);
        b = limit - a;
    }
    nFirst = (int)a;
    nSecond = (int)b;
}

// The (x, y, cx, cy) cell of pImage stretched over rc with borders that fit
// both the cell and rc.
inline void DrawFrame(Gdiplus::Graphics& graphics, Gdiplus::Image* pImage, const CRect& rc, int x, int y, int cx,
                      int cy, int nLeft, int nTop, int nRight, int nBottom)
{
    if (!pImage || cx <= 0 || cy <= 0 || rc.IsRectEmpty())
        return;
    FitPair(nLeft, nRight, std::min(cx, rc.Width()));
    FitPair(nTop, nBottom, std::min(cy, rc.Height()));
    MRender::DrawImageFrameMID(&graphics, pImage, rc, x, y, cx, cy, nLeft, nTop, nRight, nBottom);
}

} // namespace FrameFit
} // namespace Vesk
