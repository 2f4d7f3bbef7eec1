/*
 * Holds a window's client area as 32-bit pixels in memory and lays its background there one
 * rectangle at a time. Prepare has to succeed first: both FillBackground and MakeOpaque clip to
 * the paint section and return when it is empty. A plain background is written straight into the
 * rows, while an image is rendered into a second section of the same size and copied from there.
 * GDI, GDI+ and direct memory access share these sections, so GdiFlush separates drawing from
 * reading or writing pixels.
 */
#include "windows/KeptPicture.h"

#include "core/Colour.h"
#include "core/Gdiplus.h"
#include "core/MRender.h"

#include <algorithm>
#include <cstring>

namespace Vesk {
namespace Internal {

namespace {

// The background image over a client of w x h, drawn through GDI+ into hdc.
void DrawBackImage(HDC hdc, const Background& bg, int w, int h, const RECT* pClip)
{
    Gdiplus::Graphics graphics(hdc);
    if (pClip)
        graphics.SetClip(Gdiplus::Rect(pClip->left, pClip->top, pClip->right - pClip->left,
                                       pClip->bottom - pClip->top));
    // The full client is passed even under a clip, so a partial redraw places and stretches the
    // image as a complete one would.
    DrawBackgroundImage(graphics, bg, CRect(0, 0, w, h));
    graphics.Flush(Gdiplus::FlushIntentionSync);
}

} // namespace

void DrawBackgroundImage(Gdiplus::Graphics& graphics, const Background& bg, const CRect& rcClient)
{
    if (!bg.pImage)
        return;
    // Source and target sizes match in pixels, so the image's stored resolution does not scale it.
    // Modes other than 0 and 1 draw nothing.
    if (bg.nMode == 0)
        graphics.DrawImage(bg.pImage, Gdiplus::Rect(0, 0, bg.nImageWidth, bg.nImageHeight), 0, 0, bg.nImageWidth,
                           bg.nImageHeight, Gdiplus::UnitPixel);
    else if (bg.nMode == 1)
        MRender::DrawImageFrame(&graphics, bg.pImage, rcClient, 0, 0, bg.nImageWidth, bg.nImageHeight, bg.nValue);
}

bool KeptPicture::Prepare(HDC hdcWindow, int w, int h)
{
    if (m_paint.Fits(w, h))
        return true;
    // The rendered background goes as well, since it was sized for the old picture.
    Release();
    return m_paint.Make(hdcWindow, w, h);
}

void KeptPicture::Release()
{
    m_paint.Release();
    ReleaseBackImage();
}

void KeptPicture::ReleaseBackImage()
{
    m_back.Release();
    m_pBackDrawn = nullptr;
    m_nBackMode = -1;
}

bool KeptPicture::PrepareBackImage(const Background& bg)
{
    const int w = m_paint.Width(), h = m_paint.Height();
    if (!bg.pImage || m_paint.Empty())
        return false;
    const bool bSized = m_back.Fits(w, h);
    // The image is compared by address alone; new content at the same address needs
    // ReleaseBackImage first.
    if (bSized && m_pBackDrawn == bg.pImage && m_nBackMode == bg.nMode && m_nBackValue == bg.nValue &&
        m_nBackWidth == bg.nImageWidth && m_nBackHeight == bg.nImageHeight)
        return true;
    if (bSized) {
        // A fresh section starts cleared; a reused one is cleared to match.
        GdiFlush();
        memset(m_back.Pixels(), 0, m_back.Bytes());
    } else if (!m_back.Make(m_paint.DC(), w, h)) {
        ReleaseBackImage();
        return false;
    }
    DrawBackImage(m_back.DC(), bg, w, h, nullptr);
    // FillBackground copies from this memory next, so the drawing must be finished.
    GdiFlush();
    m_pBackDrawn = bg.pImage;
    m_nBackMode = bg.nMode;
    m_nBackValue = bg.nValue;
    m_nBackWidth = bg.nImageWidth;
    m_nBackHeight = bg.nImageHeight;
    return true;
}

void KeptPicture::FillBackground(const RECT& rcArea, const Background& bg)
{
    const int w = m_paint.Width(), h = m_paint.Height();
    CRect rcFill;
    // Clipping keeps the row writes in bounds: in a 100 x 50 picture, (-5, 40, 20, 60) becomes (0,
    // 40, 20, 50).
    if (m_paint.Empty() || !rcFill.IntersectRect(rcArea, CRect(0, 0, w, h)))
        return;
    // Earlier GDI drawing into the section must be done before its memory
    // is written.
    GdiFlush();
    const size_t nRowBytes = (size_t)rcFill.Width() * sizeof(DWORD);
    if (bg.pImage) {
        if (PrepareBackImage(bg)) {
            for (int y = rcFill.top; y < rcFill.bottom; ++y)
                memcpy(m_paint.Row(y) + rcFill.left, m_back.Row(y) + rcFill.left, nRowBytes);
            return;
        }
        // No section for the rendered image: it is drawn straight over a
        // cleared rectangle, as onto a fresh picture.
        for (int y = rcFill.top; y < rcFill.bottom; ++y)
            memset(m_paint.Row(y) + rcFill.left, 0, nRowBytes);
        DrawBackImage(m_paint.DC(), bg, w, h, &rcFill);
        return;
    }
    // The one-pixel border colour around the back colour, opaque, as GDI+
    // fills them.
    const DWORD clrBorder = OpaquePixel(bg.clrBorder), clrBack = OpaquePixel(bg.clrBack);
    for (int y = rcFill.top; y < rcFill.bottom; ++y) {
        DWORD* pRow = m_paint.Row(y);
        // Edges are those of the picture, not of the filled area: with w = 100, filling columns 10
        // to 99 sets only the right border, pixel 99.
        const bool bEdgeRow = y == 0 || y == h - 1;
        std::fill(pRow + rcFill.left, pRow + rcFill.right, bEdgeRow ? clrBorder : clrBack);
        if (rcFill.left == 0)
            pRow[0] = clrBorder;
        if (rcFill.right == w)
            pRow[w - 1] = clrBorder;
    }
}

void KeptPicture::MakeOpaque(const RECT& rcArea)
{
    CRect rc;
    if (m_paint.Empty() || !rc.IntersectRect(rcArea, CRect(0, 0, m_paint.Width(), m_paint.Height())))
        return;
    GdiFlush();
    for (int y = rc.top; y < rc.bottom; ++y) {
        DWORD* pRow = m_paint.Row(y);
        // 0x00FF0000 becomes 0xFFFF0000; a pixel of all zeros or with some alpha already is left
        // alone.
        for (int x = rc.left; x < rc.right; ++x)
            if ((pRow[x] & 0xFF000000u) == 0 && (pRow[x] & 0x00FFFFFFu) != 0)
                pRow[x] |= 0xFF000000u;
    }
}

} // namespace Internal
} // namespace Vesk
