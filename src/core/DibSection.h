#pragma once

// Library-internal: a 32-bit DIB section selected into a memory DC of its
// own, released by its destructor.
#include <windows.h>

#include <cstddef>

namespace Vesk {
namespace Internal {

// Pixels are 0xAARRGGBB and the rows run bottom-up: row y of the picture is
// buffer row Height() - 1 - y (Row() does the arithmetic). Owned by whoever
// holds it; not copied.
class DibSection {
public:
    DibSection() = default;
    ~DibSection() { Release(); }
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    // A fresh w x h section (cleared), its DC compatible with hdcRef (null:
    // the screen). False, and empty, when none could be made.
    bool Make(HDC hdcRef, int w, int h);
    void Release();
    // The bitmap for a caller that keeps it: deselected, the DC gone, the
    // section empty again. Null when there is none.
    HBITMAP Detach();

    bool Fits(int w, int h) const { return m_hDC && m_cx == w && m_cy == h; }
    bool Empty() const { return !m_hDC; }
    HDC DC() const { return m_hDC; }
    HBITMAP Bitmap() const { return m_hBitmap; }
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    DWORD* Pixels() const { return m_pBits; }
    DWORD* Row(int y) const { return m_pBits + (size_t)(m_cy - 1 - y) * (size_t)m_cx; }
    size_t Bytes() const { return (size_t)m_cx * (size_t)m_cy * sizeof(DWORD); }

private:
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    DWORD* m_pBits = nullptr;
    int m_cx = 0;
    int m_cy = 0;
};

} // namespace Internal
} // namespace Vesk
