#pragma once

#include "controls/MPanel.h"

namespace Vesk {

class CImageButton;

// A drawn integer field with up and down image buttons at its right end. It
// has no native edit: while it has the keyboard focus it takes digits (each
// appended to the value, up to m_nLimitLength of them), Up and Down and the
// keypad's plus and minus (one step), Backspace (drops the last digit) and
// Left and Right (nothing) itself, and draws the value again. The value
// wraps at both ends of its range: a step or a typed value above the
// maximum gives the minimum, one below the minimum gives the maximum.
//
// A press on the field or on one of its buttons gives it the keyboard.
// Children: the buttons, CImageButtons with ids 30 (up) and 31 (down), made
// once when it gets its paint manager. Report (id, 28, 0, 0) after every
// step by a button or key and every typed digit, changed or not, and after a
// Backspace that changed the value; it comes last: the host may delete the
// control from its handler. The buttons' reports do not reach the parent.
//
// Looks (frames of the skin strip, stretched nine-piece): 0 normal,
// 1 hover, 2 pressed, 3 disabled; a bar marks the focus.
class VESK_API MSpinButton : public MPanel {
public:
    MSpinButton(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int nReserved = 1);
    MSpinButton(const MSpinButton& other);
    MSpinButton& operator=(const MSpinButton& other);
    ~MSpinButton() override;

    // Stores the value as it is (no range check, no report); repaints.
    void SetCurValue(int nValue);
    int GetCurValue() const { return m_nCurValue; }
    // Stores the range as it is; the value is not moved into it.
    void SetRange(int nMin, int nMax);
    void CalcValue(int nDigit);

    void InitControl(PaintManager* pManager) override;
    void SetControlRect(CRect rect) override;
    int SetControlFocus(int bFocus) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    int m_nState;
    int m_nCurValue;
    int m_nMinValue;
    int m_nMaxValue;
    int m_nLimitLength;
    CImageButton* m_pUpButton;
    CImageButton* m_pDownButton;

private:
    CImageButton* LiveButton(CImageButton*& pButton);
    void PlaceButtons();
    // The value becomes nValue (repainted when it changed), then code 28.
    void StepTo(int nValue);
    void TakeFocus();
};

} // namespace Vesk
