#pragma once

#include "controls/MPanel.h"

namespace Vesk {

class CImageButton;
class CNumberEditWnd;   // the native edit overlays of the numeric edits (library-internal)
class CNumberEditWnd2;
template <class Owner>
class OwnedEditOverlay;
namespace Internal {
template <class Field>
struct NumberFieldCore;
}

// Small fields for a whole number of at most two digits, with two image
// buttons that step the value: NumberEdit between 0 and 20 with a plus
// button at its left end and a minus button at its right end, NumberEdit2
// between 1 and 20 with small up and down arrows stacked at its right end.
// The two are the same in everything else.
//
// They draw their own number (the title) over a four-frame skin stretched
// nine-piece (0 normal, 3 disabled) and lay a native digits-only edit over
// the text while the user types, a child of the window also when the window
// is layered. The typed value is taken as it is; the buttons step from the
// title read as a number (text that is not one reads as 0) and clamp at the
// ends of the range.
//
// Children: the buttons, CImageButtons with ids 20 (up) and 21 (down), made
// once when the field gets its paint manager. Reports (id, code, 0, 0): 30 an
// edit started; 26 the user changed the text; 29 an edit ended, and whenever
// the edit loses the keyboard; 2 a button changed the value; 1 then 2 for
// Space while focused. The buttons' other reports (code 1 under ids 20 and
// 21) go to the parent unchanged. Reports come last: the host may delete the
// field from its handler.
//
// Copies take the settings and the title; they start without buttons,
// native edit or font, and make their buttons when they get a paint manager.
class VESK_API NumberEdit : public MPanel {
public:
    NumberEdit(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1);
    NumberEdit(const NumberEdit& other);
    NumberEdit& operator=(const NumberEdit& other);
    ~NumberEdit() override;

    void InitControl(PaintManager* pManager) override;
    void SetControlRect(CRect rect) override;
    void SetControlTitle(const wchar_t* pszTitle) override;
    CString GetControlTitle() override;
    int SetControlFocus(int bFocus) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;

    // The title without ending an edit; set without a repaint (null = empty).
    CString GetTitleEx();
    void SetEditText(const wchar_t* pszText);
    // The native edit's text while it is shown, else the title.
    CString GetEditText();
    void SetTextRect(CRect rect);
    CRect GetTextRect();
    // (left + 17, top + (h - s) / 2, right - 17, that top + s) for font size
    // s and control height h; kept as the text rectangle.
    CRect CalcTextRect(int bRecompute);
    // The font of the number and of the native edit, made again (the style
    // bits of the control's font: 1 bold, 2 italic, 4 underline).
    void SetEditFont(const wchar_t* pszFontName, int nFontSize, int bBold, int bUnderline, int bItalic);
    void SetEditFont();
    HFONT GetDefaultFont();
    DWORD GetEditTextColor();
    void SetEditBKColor(DWORD clrBack) { m_clrEditBK = clrBack; }
    DWORD GetEditBKColor() const { return m_clrEditBK; }
    void SetEditWindow(CNumberEditWnd* pEditWnd);
    void ShowEdit();
    void HideEdit();

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlVisible(int bVisible) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    DWORD m_clrEditBK;
    int m_nFrameCorner;
    CRect m_rcText;
    int m_bTextRectSet;
    int m_nState;
    int m_nValue;
    CImageButton* m_pIncButton;
    CImageButton* m_pDecButton;
    CNumberEditWnd* m_pEditWnd;
    HFONT m_hEditFont;

private:
    friend class OwnedEditOverlay<NumberEdit>;
    friend struct Internal::NumberFieldCore<NumberEdit>;
};

class VESK_API NumberEdit2 : public MPanel {
public:
    NumberEdit2(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1);
    NumberEdit2(const NumberEdit2& other);
    NumberEdit2& operator=(const NumberEdit2& other);
    ~NumberEdit2() override;

    void InitControl(PaintManager* pManager) override;
    void SetControlRect(CRect rect) override;
    void SetControlTitle(const wchar_t* pszTitle) override;
    CString GetControlTitle() override;
    int SetControlFocus(int bFocus) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;

    CString GetTitleEx();
    void SetEditText(const wchar_t* pszText);
    CString GetEditText();
    void SetTextRect(CRect rect);
    CRect GetTextRect();
    CRect CalcTextRect(int bRecompute);
    void SetEditFont(const wchar_t* pszFontName, int nFontSize, int bBold, int bUnderline, int bItalic);
    void SetEditFont();
    HFONT GetDefaultFont();
    DWORD GetEditTextColor();
    void SetEditBKColor(DWORD clrBack) { m_clrEditBK = clrBack; }
    DWORD GetEditBKColor() const { return m_clrEditBK; }
    void SetEditWindow(CNumberEditWnd2* pEditWnd);
    void ShowEdit();
    void HideEdit();

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlVisible(int bVisible) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    DWORD m_clrEditBK;
    int m_nFrameCorner;
    CRect m_rcText;
    int m_bTextRectSet;
    int m_nState;
    int m_nValue;
    CImageButton* m_pIncButton;
    CImageButton* m_pDecButton;
    CNumberEditWnd2* m_pEditWnd;
    HFONT m_hEditFont;

private:
    friend class OwnedEditOverlay<NumberEdit2>;
    friend struct Internal::NumberFieldCore<NumberEdit2>;
};

} // namespace Vesk
