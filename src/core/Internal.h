#pragma once

// Library-internal state. Not part of the host interface.
#include "core/Export.h"

#include <map>

namespace Gdiplus {
class Image;
}

namespace Vesk {

class MWindow;
class CString;

// The library's own module handle, recorded when the DLL is loaded.
extern HINSTANCE g_hModule;
// The host's window registry, used as a set of window pointers.
extern std::map<MWindow*, int> g_mapWnd;

// Vesk::Internal is the library's own: exported where the library's tests
// need it, never for hosts. Names ending in ForTesting exist only for the
// tests.
namespace Internal {
// Read-only views of the registry, so that tests can check what hosts cannot see.
VESK_API int WindowRegistrySizeForTesting();
VESK_API int WindowRegistryContainsForTesting(MWindow* pWnd);
// The library's module handle.
VESK_API HINSTANCE LibraryModule();
// The skins folder: the host program's folder + "skins\" + the theme folder,
// with a trailing backslash, built afresh on every call; empty when the
// program's path cannot be read.
VESK_API CString GetSkinPath();

// The millisecond clock of the timer-driven controls: GetTickCount, unless
// a test (or the benchmark's storm) has put its own clock in (null restores
// the system's).
using TickSource = DWORD (*)();
VESK_API DWORD TickCount();
VESK_API void SetTickSourceForTesting(TickSource pfnSource);

// Test hook (not for hosts): the library's next pass through the named
// point throws std::bad_alloc from inside itself, as a container out of
// memory would there, so that tests can see the boundary that catches it:
// a paint manager's walk over its controls (window procedure), its
// multimedia timer's callback (timer thread), its drop (OLE). Exceptions of
// a host's own code cannot cross into the library at all (each module
// unwinds only its own frames), so hosts do not throw from overrides.
enum FailurePoint : int { kFailNowhere = 0, kFailWindowWalk = 1, kFailTimerCall = 2, kFailDrop = 3 };
VESK_API void InjectBadAllocForTesting(FailurePoint where);
// Throws std::bad_alloc once, when a test injected a failure here.
void ThrowIfInjected(FailurePoint where);

// Values the multimedia timer's thread reads while the window's thread may
// change them (the paint manager's window and timer id): read and written
// whole, with the processor's atomic operations.
inline unsigned int LoadShared(unsigned int& v)
{
    return (unsigned int)InterlockedCompareExchange(reinterpret_cast<volatile LONG*>(&v), 0, 0);
}
inline void StoreShared(unsigned int& v, unsigned int value)
{
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&v), (LONG)value);
}
inline HWND LoadShared(HWND& v)
{
    return static_cast<HWND>(InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&v), nullptr, nullptr));
}
inline void StoreShared(HWND& v, HWND value)
{
    InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&v), value);
}

// Image strips are cut into at least one frame: a count below 1 counts as 1.
inline int FrameCount(int nCount)
{
    return nCount < 1 ? 1 : nCount;
}

// Divides the paint manager's ticks for a control that acts on every n-th
// one (an animation one frame per five ticks, say). Next() answers true on
// the n-th call since the last true; a divider below 1 counts as 1.
struct TickDivider {
    int nDivider;
    int nCount;
    explicit TickDivider(int n = 1) : nDivider(n < 1 ? 1 : n), nCount(0) {}
    bool Next() { return Next(nCount, nDivider); }
    // The same over a count kept elsewhere (a member of an exported control).
    static bool Next(int& nTicks, int nEvery)
    {
        if (++nTicks < nEvery)
            return false;
        nTicks = 0;
        return true;
    }
    void Reset() { nCount = 0; }
};

// The borders of a nine-piece frame, in pixels.
struct FrameCut {
    int left, top, right, bottom;
};

// The library's one skin stretcher: a nine-piece frame (corners unscaled,
// edges stretched along their length, the centre both ways) of the (x, y,
// cx, cy) cell of a bitmap image, drawn with GDI. The cell's pixels are read
// once, premultiplied, and each piece is blended from them, nearest pixel
// when stretched: much cheaper than nine filtered GDI+ draws. Borders wider
// than half the cell or the destination shrink to fit. False (nothing
// drawn) when the image is not a bitmap or its pixels cannot be read, so the
// caller draws with GDI+ (MRender::DrawImageFrame, which blends the same way
// for bitmaps).
bool DrawImageFrameGdi(HDC hdc, Gdiplus::Image* pImage, const RECT& rc, int x, int y, int cx, int cy,
                       int nBorder);
// The same with the cell's borders (src) and the destination's (dst) given
// apart, unclamped: where they differ, the corner pieces scale too (a bar's
// end caps on a short thumb).
bool DrawImageFrameGdi(HDC hdc, Gdiplus::Image* pImage, const RECT& rc, int x, int y, int cx, int cy,
                       const FrameCut& src, const FrameCut& dst);

} // namespace Internal

} // namespace Vesk
