#pragma once

#include "input/RichEdit.h"

namespace Vesk {

class CImageButton;

// Three editors built on MRichEdit that change only their style, layout and
// drawing; text services, input, focus, the context menu, the reports (1
// and 2) and the placeholder are the rich edit's.

// One line of text that scrolls sideways, centred vertically in the control
// (the top and bottom text padding follow the height: h / 2 - 8).
class VESK_API MEditEx : public MRichEdit {
public:
    MEditEx(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTipInfo = nullptr, int bVisible = 1,
            int bSecond = 1);
    MEditEx(const MEditEx& other);
    MEditEx& operator=(const MEditEx& other);
    ~MEditEx() override;

    void SetControlRect(CRect rect) override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
};

// A log-on field: an optional icon at the left (SetIconImage), a thin line
// along the bottom, and the tip as a floating label: large on the text line
// while the field is empty, small in the top-left corner once it holds text.
// The look does not follow the mouse.
class VESK_API CLogonEdit : public MRichEdit {
public:
    CLogonEdit(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTipInfo = nullptr, int bVisible = 1,
               int bSecond = 1);
    CLogonEdit(const CLogonEdit& other);
    CLogonEdit& operator=(const CLogonEdit& other);
    ~CLogonEdit() override;

    void SetControlRect(CRect rect) override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
};

// A number field with up and down image buttons (children 30 and 31,
// "img_spin_up.png" and "img_spin_down.png", four frames each) at its right
// end. A button steps the value by one, wrapping from the maximum to the
// minimum and back, and reports code 28 (id, 28, 0, 0) to the parent. Typed
// text takes digits only (and a minus sign while the range reaches below 0)
// and is clamped into the range without a report; an emptied field counts
// as 0. Other reports of the children stop here.
class VESK_API CSpinButton : public MRichEdit {
public:
    CSpinButton(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bSecond = 1);
    CSpinButton(const CSpinButton& other);
    CSpinButton& operator=(const CSpinButton& other);
    ~CSpinButton() override;

    void InitControl(PaintManager* pManager) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;
    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    void SetControlRect(CRect rect) override;
    void OnTxNotify(DWORD iNotify, void* pv) override;

    // The value is taken as it is (no range check) and shown.
    void SetCurValue(int nValue);
    int GetCurValue() const { return m_nCurValue; }
    // Stored as given; the value is not adjusted.
    void SetRange(int nMin, int nMax);
    int GetMinValue() const { return m_nMinValue; }
    int GetMaxValue() const { return m_nMaxValue; }

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    // Only the flag and the buttons: the field keeps its look and text colour.
    void SetControlEnabled(int bEnabled) override;

    int m_nCurValue;
    int m_nMinValue;
    int m_nMaxValue;
    CImageButton* m_pUpButton;
    CImageButton* m_pDownButton;

private:
    // The value's text in the field and the title, whether or not the value
    // changed (a typed text that is not the value's own is replaced).
    void ShowValue();
    bool m_bShowingValue = false;
};

} // namespace Vesk
