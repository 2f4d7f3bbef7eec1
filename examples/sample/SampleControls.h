// The sample's own controls (and a helper for the library's labels). A host
// writes controls like these when the library's families do not cover a look
// it needs: derive from MControlFont
// (title, font, text colour, alignment and one skin strip come with it),
// override DrawControl and the OnControl... handlers it cares about, and add
// the control to the window with PaintManager::AddControl.
//
// Every DrawControl here follows the library's cached-picture pattern:
//
//     if (BeginCachedPicture(hdc, cx, cy)) {
//         ... draw every state into m_hMemDC (frame i at x = i * width) ...
//     }
//     BlitCachedPicture(hdc, frame * width);
//
// BeginCachedPicture returns 1 only when the picture is stale (first paint,
// size change, or a repaint asked for with bRebuild = 1); it has then already
// copied the pixels under the control into every frame, so a control only
// draws what lies on top of its background. Otherwise a paint is one BitBlt.
// A control whose states are all pre-rendered switches state by asking for a
// repaint without a rebuild: m_pParent->OnControlUpdate(m_rcControl, 0, this).
#pragma once

#include "Vesk.h"  // the one header a host includes

namespace Sample {

// The skin's palette. GDI+ colours (ARGB) for the controls' m_clrText and
// GDI+ drawing; the window background is handed to the paint manager as a
// GDI COLORREF, which stores the channels the other way round.
namespace Palette {
const Gdiplus::ARGB kWindow = 0xFF14161B;
const Gdiplus::ARGB kHeader = 0xFF1B1E24;
const Gdiplus::ARGB kBand = 0xFF181A20;
const Gdiplus::ARGB kPanel = 0xFF1E2128;
const Gdiplus::ARGB kBorder = 0xFF2C313B;
const Gdiplus::ARGB kHover = 0xFF2A2E37;
const Gdiplus::ARGB kPressed = 0xFF22252C;
const Gdiplus::ARGB kTextPrimary = 0xFFE8EAEE;
const Gdiplus::ARGB kTextSecondary = 0xFF8B92A0;
const Gdiplus::ARGB kTextHover = 0xFFC3C8D1;  // secondary text lifted halfway to primary
const Gdiplus::ARGB kTextDim = 0xFF4A4F59;
const Gdiplus::ARGB kAccent = 0xFF3768FA;
const Gdiplus::ARGB kDanger = 0xFFE5484D;
const Gdiplus::ARGB kDangerPressed = 0xFFC23A3F;
} // namespace Palette

// A label of the library (MText) in the sample's face, size and colour:
// one line, left-aligned and centred vertically. Labels are made disabled
// and this one takes no part in the mouse either, so a press on a label in
// the header still drags the window. The caller adds it to its list.
Vesk::MText* NewLabel(Vesk::MObject* pParent, unsigned int uID, Vesk::CRect rect, const wchar_t* pszText,
                      const wchar_t* pszFontName, int nFontSize, Gdiplus::ARGB clrText);

// One page name of the tab row. The selected tab shows primary text over a
// 2-px accent underline, the others secondary text that lightens under the
// pointer. Its three looks are rendered once, side by side. A click reports
// code 2 with the page index in wParam; the parent decides what is selected.
class PageTab : public Vesk::MControlFont {
public:
    PageTab(Vesk::MObject* pParent, unsigned int uID, Vesk::CRect rect, const wchar_t* pszTitle, int nIndex);

    void SetSelected(int bSelected);
    int IsSelected() const { return m_bSelected; }
    // The width of the title in the tab's font (0 before the window exists).
    int MeasureTitle();

    // Horizontal room between the title and the tab's edges.
    static const int kPadding = 12;

protected:
    void DrawControl(HDC& hdc, Vesk::CRect rcPaint) override;
    int OnControlMouseMove(unsigned int nFlags, Vesk::CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, Vesk::CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, Vesk::CPoint pt) override;

private:
    enum { kLookNormal, kLookHover, kLookSelected, kLookCount };
    void ShowState();

    int m_nIndex;
    int m_bSelected;
    int m_bHover;
    int m_bDown;
};

// What the skin's background image shows (header, tab band, page panel),
// drawn with GDI+ for a program whose skin folder lacks bk_main.png. The
// dialog adds it only then, as an area control beneath all others.
class FallbackBackdrop : public Vesk::MControlFont {
public:
    FallbackBackdrop(Vesk::MObject* pParent, unsigned int uID, Vesk::CRect rect);
    void SetGeometry(int nHeaderBottom, int nBandBottom, Vesk::CRect rcPanel);

protected:
    void DrawControl(HDC& hdc, Vesk::CRect rcPaint) override;

private:
    int m_nHeaderBottom;
    int m_nBandBottom;
    Vesk::CRect m_rcPanel;
};

} // namespace Sample
