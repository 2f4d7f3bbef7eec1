#pragma once

// Library-internal: the conversions between the library's two colour forms,
// Windows RGB (0x00BBGGRR) and GDI+ ARGB (0xAARRGGBB), written once.
#include "core/Gdiplus.h"

namespace Vesk {
namespace Internal {

// A Windows colour as an opaque 0xAARRGGBB pixel (or GDI+ colour value).
inline DWORD OpaquePixel(COLORREF clr)
{
    return 0xFF000000u | ((DWORD)GetRValue(clr) << 16) | ((DWORD)GetGValue(clr) << 8) | (DWORD)GetBValue(clr);
}

// A Windows colour as an opaque GDI+ colour; with nAlpha, that alpha.
inline Gdiplus::Color GdiplusColour(COLORREF clr, BYTE nAlpha = 0xFF)
{
    return Gdiplus::Color(nAlpha, GetRValue(clr), GetGValue(clr), GetBValue(clr));
}

// GDI text takes the red, green and blue of a GDI+ colour; alpha is dropped.
inline COLORREF GdiColour(const Gdiplus::Color& clr)
{
    return RGB(clr.GetR(), clr.GetG(), clr.GetB());
}

} // namespace Internal
} // namespace Vesk
