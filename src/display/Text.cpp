/*
 * Draws two simple display controls: a text label and a coloured area. MText draws its title
 * through GDI or GDI+ depending on m_bGDIText, on one line or wrapped, and both ways read the same
 * alignment fields. CArea fills its rectangle either as a veil blended over what lies beneath or
 * as a plain fill with an optional frame; its two transparency values decide which. Both paint
 * inside a callback given to DrawStateStrip, in coordinates that start at the control's top-left
 * corner, so a return there ends only the callback.
 */
#include "display/Text.h"
#include "core/Colour.h"
#include "core/MRender.h"
#include "core/Alignment.h"

#include <algorithm>

namespace Vesk {

namespace {

// Only the alignment bits reach DrawTextW: a host's stray value must not
// turn into calculate-only, no-clip or tab flags.
UINT HorizontalFlags(unsigned int uAlignment)
{
    // Left is the absence of both bits, so 0 aligns left. A value of 0x401, DT_CALCRECT with
    // DT_CENTER, is reduced to DT_CENTER.
    return uAlignment & (DT_CENTER | DT_RIGHT);
}

UINT VerticalFlags(unsigned int uVAlignment)
{
    // Top is likewise the absence of both bits.
    return uVAlignment & (DT_VCENTER | DT_BOTTOM);
}


} // namespace

// ---- MText ------------------------------------------------------------------

MText::MText(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, 0, 1), m_bMultiLine(0)
{
}

MText::MText(const MText& other) : MControlFont(other), m_bMultiLine(other.m_bMultiLine) {}

MText& MText::operator=(const MText& other)
{
    if (this != &other) {
        MControlFont::operator=(other);
        m_bMultiLine = other.m_bMultiLine;
    }
    return *this;
}

MText::~MText() {}

// Stores the flag without asking for a repaint. DrawControl uses it to choose between one line and
// wrapping in both the GDI and the GDI+ branch.
void MText::EnableMultiLine(int bMultiLine)
{
    m_bMultiLine = bMultiLine;
}

void MText::SetControlRect(CRect rect)
{
    MControlFont::SetControlRect(rect);
}

void MText::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    DrawStateStrip(hdc, 1, 0, [&](HDC hdcText, int, const CRect&) {
        if (m_strTitle.IsEmpty())
            return;
        ::SetBkMode(hdcText, TRANSPARENT);
        if (m_bGDIText) {
            const UINT uAlign = HorizontalFlags(m_uAlignment);
            if (!m_bMultiLine) {
                CRect rc(0, 0, w, h);
                // DrawTextW honours vertical centring and bottom alignment only together with
                // DT_SINGLELINE. Text that is too wide ends in an ellipsis, and DT_NOPREFIX keeps
                // an ampersand visible, as in "Q&A", instead of underlining the next letter.
                MRender::DrawTextW(hdcText, rc, m_strTitle, GetGDITextColor(), GetGDIFont(),
                                   VerticalFlags(m_uVAlignment) | uAlign | DT_SINGLELINE | DT_WORD_ELLIPSIS |
                                       DT_NOPREFIX);
                return;
            }
            // The wrapped lines are measured first, so the block can be
            // centred between top and bottom (DrawTextW centres single lines only).
            CRect rcMeasure(0, 0, w, h);
            // DT_CALCRECT measures without drawing. The width, font and wrapping flags must match
            // those of the drawing call below, or the lines would break differently and g would
            // not be the height of the drawn block.
            const int g = MRender::DrawTextW(hdcText, rcMeasure, m_strTitle, GetGDITextColor(), GetGDIFont(),
                                             VerticalFlags(m_uVAlignment) | uAlign | DT_CALCRECT | DT_WORDBREAK |
                                                 DT_EDITCONTROL | DT_NOPREFIX);
            // With h 60 and g 36 the block starts at 12 and ends at 48. Text taller than the
            // control gives a negative top: g 80 gives -10, so it sticks out equally above and
            // below.
            const int t = (h - g) / 2;
            CRect rc(0, t, w, t + g);
            MRender::DrawTextW(hdcText, rc, m_strTitle, GetGDITextColor(), GetGDIFont(),
                               uAlign | DT_WORDBREAK | DT_VCENTER | DT_EDITCONTROL | DT_NOPREFIX);
            return;
        }
        Gdiplus::FontFamily* pFamily = GetFontFamily(m_strFontName);
        // Without a font family there is nothing to build the font from, so the label stays empty.
        if (!pFamily)
            return;
        Gdiplus::Graphics graphics(hdcText);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        Gdiplus::Font font(pFamily, (Gdiplus::REAL)m_nFontWidth, m_nFontStyle, Gdiplus::UnitPixel);
        // GDI+ wraps unless told not to, so the single-line form needs NoWrap. The wrapped form
        // has NoClip, which lets lines reach beyond the layout rectangle. Trailing spaces count
        // towards the width in both, so they shift centred and right-aligned text.
        Gdiplus::StringFormat format(m_bMultiLine ? Gdiplus::StringFormatFlagsNoClip |
                                                        Gdiplus::StringFormatFlagsMeasureTrailingSpaces
                                                  : Gdiplus::StringFormatFlagsNoWrap |
                                                        Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
        format.SetAlignment(Internal::AlignmentOf(m_uAlignment, DT_CENTER, DT_RIGHT));
        // GDI+ places the whole wrapped block by this setting, so no measuring pass is needed here
        // as it is in the GDI branch.
        format.SetLineAlignment(Internal::AlignmentOf(m_uVAlignment, DT_VCENTER, DT_BOTTOM));
        // The brush is made from m_clrText at each drawing, so the label follows the colour field
        // directly and not the base class's text brush.
        Gdiplus::SolidBrush brush(m_clrText);
        graphics.DrawString(m_strTitle, -1, &font, Gdiplus::RectF(0.0f, 0.0f, (Gdiplus::REAL)w, (Gdiplus::REAL)h),
                            &format, &brush);
    });
}

// ---- CArea ------------------------------------------------------------------

CArea::CArea(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MControl(pParent, uID, rect, bVisible, bEnabled, 1), m_nTransparentTop(80), m_nTransparentBottom(80),
      m_clrFill(0xFFFFFF), m_bFrame(0), m_clrFrame(0xFE050505)
{
}

CArea::CArea(const CArea& other) : MControl(other)
{
    CopyArea(other);
}

CArea& CArea::operator=(const CArea& other)
{
    if (this != &other) {
        MControl::operator=(other);
        CopyArea(other);
    }
    return *this;
}

// Serves both the copy constructor and the assignment; a field added to CArea has to be copied
// here too.
void CArea::CopyArea(const CArea& other)
{
    m_nTransparentTop = other.m_nTransparentTop;
    m_nTransparentBottom = other.m_nTransparentBottom;
    m_clrFill = other.m_clrFill;
    m_bFrame = other.m_bFrame;
    m_clrFrame = other.m_clrFrame;
}

CArea::~CArea() {}

// Two zeros select the plain fill, the only form in which the frame of SetFrame appears. Any other
// pair selects the veil.
void CArea::SetTransparent(int nTop, int nBottom, unsigned long clrFill)
{
    m_nTransparentTop = nTop;
    m_nTransparentBottom = nBottom;
    m_clrFill = clrFill;
    UpdateControl(1);
}

void CArea::SetFrame(int bFrame, Gdiplus::Color clrFrame, int)
{
    m_bFrame = bFrame;
    m_clrFrame = clrFrame;
    UpdateControl(1);
}

void CArea::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    DrawStateStrip(hdc, 1, 0, [&](HDC hdcArea, int, const CRect& rc) {
        // Near-opaque: the fill keeps a trace of what lies beneath.
        Gdiplus::SolidBrush fill(Internal::GdiplusColour(m_clrFill, 0xFE));
        // The raw values are tested, before clamping: a pair of 0 and -5 still takes the veil
        // branch, where the -5 then counts as 0.
        if (m_nTransparentTop || m_nTransparentBottom) {
            // The veil: a plain fill blended row by row over what is beneath.
            HDC hdcFill = MRender::CreateCompatibleDC(hdc);
            // Made only when the memory DC exists; if either is lacking, no veil is drawn. The DC
            // is released further down whether or not the bitmap was made.
            HBITMAP hFill = hdcFill ? MRender::CreateCompatibleBitmap(hdc, w, h) : nullptr;
            if (hFill) {
                // The former bitmap is kept so it can be selected back before the deletion: GDI
                // does not delete a bitmap that is still selected into a DC.
                const HGDIOBJ hOld = ::SelectObject(hdcFill, hFill);
                {
                    // The inner block ends the Graphics object before the blend reads the DC, so
                    // that GDI+ has finished its drawing by then.
                    Gdiplus::Graphics graphics(hdcFill);
                    graphics.FillRectangle(&fill, 0, 0, w, h);
                }
                // Percentages outside 0..100 mean fully opaque or fully clear.
                HDC hdcTarget = hdcArea;
                MRender::DrawVerticalTransition(hdcTarget, hdcFill, rc, rc, std::clamp(m_nTransparentTop, 0, 100),
                                                std::clamp(m_nTransparentBottom, 0, 100));
                ::SelectObject(hdcFill, hOld);
                ::DeleteObject(hFill);
            }
            if (hdcFill)
                ::DeleteDC(hdcFill);
            return;
        }
        Gdiplus::Graphics graphics(hdcArea);
        if (m_bFrame) {
            Gdiplus::SolidBrush frame(m_clrFrame);
            graphics.FillRectangle(&frame, 0, 0, w, h);
            // The frame is what remains of the first fill: at 100 by 20 the inner fill covers 98
            // by 18 and leaves one pixel on each side. An area of 2 pixels or less in either
            // direction has no inside and shows the frame colour alone.
            if (w > 2 && h > 2)
                graphics.FillRectangle(&fill, 1, 1, w - 2, h - 2);
        } else {
            graphics.FillRectangle(&fill, 0, 0, w, h);
        }
    });
}

} // namespace Vesk
