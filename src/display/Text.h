#pragma once

#include "controls/MControlFont.h"

namespace Vesk {

// A label: its title drawn over the window in its rectangle, either on one
// line cut at a word with an ellipsis, or word-wrapped and centred between
// its top and bottom as one block. A label is made disabled, so it never
// takes a press, and it reports nothing.
//
// The title is drawn with GDI in the cached font (the default), or with GDI+
// in the control's family when m_bGDIText is 0.
class VESK_API MText : public MControlFont {
public:
    MText(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr, int bVisible = 1);
    MText(const MText& other);
    MText& operator=(const MText& other);
    ~MText() override;

    // Word-wrapped block instead of one line. No repaint: the label changes
    // at its next rebuild.
    void EnableMultiLine(int bMultiLine);

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlRect(CRect rect) override;

    int m_bMultiLine;
};

// A tinted rectangle laid over what is beneath it. Translucent by default:
// the fill colour blended with a transparency (percent) that moves from the
// top row's to the bottom row's. With both transparencies 0 it is an opaque
// fill, framed by one pixel of the frame colour when the frame is on. It
// reports nothing.
class VESK_API CArea : public MControl {
public:
    CArea(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    CArea(const CArea& other);
    CArea& operator=(const CArea& other);
    ~CArea() override;

    // Transparency of the top and bottom rows (percent) and the fill colour
    // (a GDI colour, 0x00BBGGRR). Repaints.
    void SetTransparent(int nTop, int nBottom, unsigned long clrFill);
    // The one-pixel frame of the opaque look and its colour (ARGB); the last
    // argument is not used. Repaints.
    void SetFrame(int bFrame, Gdiplus::Color clrFrame, int nReserved);

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;

    int m_nTransparentTop;
    int m_nTransparentBottom;
    unsigned long m_clrFill;
    int m_bFrame;
    Gdiplus::Color m_clrFrame;

private:
    void CopyArea(const CArea& other);
};

} // namespace Vesk
