#pragma once

// Library-internal: the off-screen picture a paint manager keeps between
// paints, with the window's background.
#include "core/DibSection.h"
#include "core/PaintTarget.h"
#include "core/Types.h"

namespace Gdiplus {
class Graphics;
class Image;
}

namespace Vesk {
namespace Internal {

// What lies beneath every control of a window: a one-pixel border colour
// around the back colour, or an image drawn unscaled at the client origin
// (mode 0) or stretched over the client as a nine-piece frame with corners
// of nValue pixels (mode 1).
struct Background {
    COLORREF clrBack = 0;
    COLORREF clrBorder = 0;
    Gdiplus::Image* pImage = nullptr;  // not owned
    int nImageWidth = 0;
    int nImageHeight = 0;
    int nMode = 0;
    int nValue = 0;
};

// The 32-bit picture a window is painted into, kept from one paint to the
// next: made again only when the client size changes, released with the
// window. A paint lays the background only where it draws (FillBackground)
// and then draws over it. A background image is rendered once into a second
// section and copied from there until the image, its mode or the size change.
//
// Owned by the paint manager; used on the window's thread only.
class KeptPicture {
public:
    KeptPicture() = default;
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;

    // Keeps the picture when it already has this size, else makes it anew
    // (its DC compatible with hdcWindow). False when none could be made.
    bool Prepare(HDC hdcWindow, int w, int h);
    void Release();
    // Drops the rendered background image, so that a new image is drawn
    // again even if it lives where the old one did.
    void ReleaseBackImage();

    bool Ready() const { return !m_paint.Empty(); }
    HDC DC() const { return m_paint.DC(); }
    int Width() const { return m_paint.Width(); }
    int Height() const { return m_paint.Height(); }
    // The pixels, rows bottom-up (DibSection); null while not Ready().
    const DWORD* Pixels() const { return m_paint.Pixels(); }
    // The same pixels for the direct copies of a paint (PaintTarget).
    Pixels32 Surface() const
    {
        Pixels32 pixels;
        pixels.pBits = m_paint.Pixels();
        pixels.cx = m_paint.Width();
        pixels.cy = m_paint.Height();
        return pixels;
    }

    // Paints the background into rcFill (clipped to the picture) as a fresh
    // picture with the whole background drawn would show it there.
    void FillBackground(const RECT& rcFill, const Background& background);
    // A layered window shows the picture's alpha: pixels that GDI drew
    // (alpha left at 0, colour set) become opaque inside rc. Pixels left
    // fully transparent stay so.
    void MakeOpaque(const RECT& rc);

private:
    bool PrepareBackImage(const Background& background);

    DibSection m_paint;  // the window's picture
    DibSection m_back;   // the rendered background image
    // What m_back shows.
    const Gdiplus::Image* m_pBackDrawn = nullptr;
    int m_nBackMode = -1;
    int m_nBackValue = 0;
    int m_nBackWidth = 0;
    int m_nBackHeight = 0;
};

// The background's image drawn for a client rectangle: unscaled at its
// origin (mode 0), as a nine-piece frame over it (mode 1), or not at all.
void DrawBackgroundImage(Gdiplus::Graphics& graphics, const Background& background, const CRect& rcClient);

} // namespace Internal
} // namespace Vesk
