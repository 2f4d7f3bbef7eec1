#pragma once

// Library-internal: copies between a window's kept picture and the cached
// pictures of its controls without a GDI call each.
//
// A warm paint is one copy of a cached picture per control, and through the
// window system every BitBlt carries a fixed cost (locking both contexts,
// working out the clipping, choosing a copy routine) that dwarfs the few
// rows a small control copies. Both pictures are 32-bit sections whose
// pixels the library holds, so while a paint draws into the kept picture
// (a PaintTarget scope) a copy between it and a cached picture is done
// with memcpy, row by row, after GdiFlush, exactly as BitBlt SRCCOPY
// would: the same pixels, alpha bytes included. Anything else falls back to
// BitBlt: another context (a snapshot's, a drag picture's), or the kept
// picture's context with a clipping or an origin of its own (a scrolled view
// draws its content so), which the direct copy would not honour.
//
// Window thread only: the scope is the calling thread's.
#include <windows.h>

namespace Vesk {
namespace Internal {

// Pixels of a 32-bit section, rows bottom-up (as MRender::CreateARGB32Bitmap makes them).
struct Pixels32 {
    DWORD* pBits = nullptr;
    int cx = 0;
    int cy = 0;
};

class PaintTarget {
public:
    // hdc draws into the section whose pixels are given.
    PaintTarget(HDC hdc, const Pixels32& pixels);
    ~PaintTarget();
    PaintTarget(const PaintTarget&) = delete;
    PaintTarget& operator=(const PaintTarget&) = delete;

private:
    HDC m_hOuterDC;
    Pixels32 m_outer;
};

// BitBlt SRCCOPY of a cx x cy block from (xSrc, ySrc) of the cached picture
// (hdcSrc, whose pixels are src) to (x, y) of hdcDst.
BOOL CopyFromPicture(HDC hdcDst, int x, int y, int cx, int cy, HDC hdcSrc, const Pixels32& src, int xSrc, int ySrc);
// BitBlt SRCCOPY of a block from hdcSrc into the cached picture (hdcDst with
// pixels dst).
BOOL CopyToPicture(HDC hdcDst, const Pixels32& dst, int x, int y, int cx, int cy, HDC hdcSrc, int xSrc, int ySrc);

} // namespace Internal
} // namespace Vesk
