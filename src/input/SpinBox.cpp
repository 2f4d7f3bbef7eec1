#include "input/SpinBox.h"

#include "buttons/ButtonStates.h"
#include "buttons/PushButtons.h"
#include "windows/PaintManager.h"
#include "controls/DispatchGuard.h"
#include "core/MRender.h"
#include "core/ReportCodes.h"
#include "input/FieldMath.h"
#include "input/SpinSteps.h"
#include "input/StepButtons.h"

namespace Vesk {

namespace {

const unsigned int kUpID = 30;
const unsigned int kDownID = 31;
const int kLooks = 4;
const int kFrameCorner = 6;
const int kButtonInset = 4;             // right of the buttons
const Gdiplus::ARGB kFocusBar = 0xFE3399FF;
const Gdiplus::ARGB kDisabledText = 0xFF808080;

int DigitOfKey(unsigned int nChar)
{
    if (nChar >= '0' && nChar <= '9')
        return (int)nChar - '0';
    if (nChar >= VK_NUMPAD0 && nChar <= VK_NUMPAD9)
        return (int)(nChar - VK_NUMPAD0);
    return -1;
}

} // namespace

MSpinButton::MSpinButton(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int)
    : MPanel(pParent, uID, rect, bVisible), m_nState(ButtonStates::kNormal), m_nCurValue(0), m_nMinValue(1),
      m_nMaxValue(100), m_nLimitLength(3), m_pUpButton(nullptr), m_pDownButton(nullptr)
{
    SetTextColor(Gdiplus::Color(0xFE050505));
    // The number is drawn with GDI+ in the control's family, size and hint.
    m_bGDIText = 0;
}

MSpinButton::MSpinButton(const MSpinButton& other)
    : MPanel(other), m_nState(other.m_bEnabled ? ButtonStates::kNormal : ButtonStates::kDisabled),
      m_nCurValue(other.m_nCurValue), m_nMinValue(other.m_nMinValue), m_nMaxValue(other.m_nMaxValue),
      m_nLimitLength(other.m_nLimitLength), m_pUpButton(nullptr), m_pDownButton(nullptr)
{
    // The buttons are the original's children: a copy makes its own when it
    // gets a paint manager.
    m_bFocused = 0;
}

MSpinButton& MSpinButton::operator=(const MSpinButton& other)
{
    if (this != &other) {
        MPanel::operator=(other);
        m_nState = other.m_bEnabled ? ButtonStates::kNormal : ButtonStates::kDisabled;
        m_nCurValue = other.m_nCurValue;
        m_nMinValue = other.m_nMinValue;
        m_nMaxValue = other.m_nMaxValue;
        m_nLimitLength = other.m_nLimitLength;
        m_bFocused = 0;
        PlaceButtons();
    }
    return *this;
}

MSpinButton::~MSpinButton()
{
    // The buttons go with the other children.
}

void MSpinButton::SetCurValue(int nValue)
{
    if (nValue == m_nCurValue)
        return;
    m_nCurValue = nValue;
    UpdateControl(1);
}

void MSpinButton::SetRange(int nMin, int nMax)
{
    m_nMinValue = nMin;
    m_nMaxValue = nMax;
}

void MSpinButton::StepTo(int nValue)
{
    SetCurValue(nValue);
    SendMessageW(kCodeSpinChange);  // also when the value stayed: a step was asked for
}

void MSpinButton::CalcValue(int nDigit)
{
    // The digit is appended, unless the value would grow beyond its limit
    // of digits: then the digit alone starts a new value.
    CString strText;
    strText.Format(L"%d%d", m_nCurValue, nDigit);
    int nValue = strText.GetLength() > m_nLimitLength ? nDigit : Internal::ParseInt(strText);
    if (nValue > m_nMaxValue)
        nValue = m_nMinValue;
    else if (nValue < m_nMinValue)
        nValue = m_nMaxValue;
    StepTo(nValue);
}

// ---- children ---------------------------------------------------------------

void MSpinButton::InitControl(PaintManager* pManager)
{
    MPanel::InitControl(pManager);
    // Once: the control gets a paint manager again whenever it is added to a
    // window or panel.
    Internal::MakeStepButtons(*this, { m_pUpButton, kUpID, L"img_spin_up.png" },
                              { m_pDownButton, kDownID, L"img_spin_down.png" });
    PlaceButtons();
}

void MSpinButton::PlaceButtons()
{
    const CRect rc = m_rcControl;
    const int m = Internal::Middle(rc);
    CRect rcUp, rcDown;
    // Each button is its image's frame, the two stacked about the middle.
    if (CImageButton* pUp = Internal::LiveStepButton(*this, m_pUpButton)) {
        const CSize size = pUp->GetImageSize();
        rcUp = CRect(Internal::Shifted(rc.right, -size.cx - kButtonInset), Internal::Shifted(m, -size.cy),
                     Internal::Shifted(rc.right, -kButtonInset), m);
    }
    if (CImageButton* pDown = Internal::LiveStepButton(*this, m_pDownButton)) {
        const CSize size = pDown->GetImageSize();
        rcDown = CRect(Internal::Shifted(rc.right, -size.cx - kButtonInset), m,
                       Internal::Shifted(rc.right, -kButtonInset), Internal::Shifted(m, size.cy));
    }
    Internal::PlaceStepButtons(*this, m_pUpButton, rcUp, m_pDownButton, rcDown);
}

void MSpinButton::SetControlRect(CRect rect)
{
    // The buttons lie inside the field: the panel's bars and content size
    // have nothing to show.
    MControlFont::SetControlRect(rect);
    PlaceButtons();
}

long MSpinButton::OnMessage(unsigned int uID, unsigned int uCode, unsigned int, long)
{
    if (uID != kUpID && uID != kDownID)
        return 0;
    if (uCode == kCodePress) {
        // The keyboard stays with the field while its buttons are used.
        TakeFocus();
        return 0;
    }
    if (uCode != kCodeClick)
        return 0;
    StepTo(uID == kUpID ? Internal::SpinStepUp(m_nCurValue, m_nMinValue, m_nMaxValue)
                        : Internal::SpinStepDown(m_nCurValue, m_nMinValue, m_nMaxValue));
    return 1;
}

// ---- focus and state --------------------------------------------------------

void MSpinButton::TakeFocus()
{
    // From a step button, which took the focus with its press.
    if (m_pManager && m_pManager->GetFocusControl() != this) {
        DispatchGuard guard(*this);
        m_pManager->SetFocusControl(this);
        if (!guard.Alive())
            return;
    }
    // A press on a control of the window's top level makes it the focus
    // control without telling it: the flag is set here.
    if (!m_bFocused)
        SetControlFocus(1);
}

int MSpinButton::SetControlFocus(int bFocus)
{
    if (!m_bEnabled)
        return 0;
    bFocus = bFocus ? 1 : 0;
    if (bFocus == m_bFocused)
        return 1;
    m_bFocused = bFocus;
    UpdateControl(1);
    return 1;
}

void MSpinButton::SetControlEnabled(int bEnabled)
{
    if (CImageButton* pUp = Internal::LiveStepButton(*this, m_pUpButton))
        pUp->SetEnabled(bEnabled);
    if (CImageButton* pDown = Internal::LiveStepButton(*this, m_pDownButton))
        pDown->SetEnabled(bEnabled);
    if (bEnabled == m_bEnabled)
        return;
    MControlFont::SetControlEnabled(bEnabled);
    m_nState = ButtonStates::OnEnable(bEnabled);
    UpdateControl(0);
}

// ---- mouse and keys ---------------------------------------------------------

int MSpinButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    return ButtonStates::Take(*this, m_nState, ButtonStates::OnMove(m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0));
}

int MSpinButton::OnControlLButtonDown(unsigned int, CPoint pt)
{
    const bool bInside = m_rcControl.PtInRect(pt) != 0;
    const int nOld = m_nState;
    m_nState = ButtonStates::OnPress(m_nState, m_bEnabled, bInside);
    if (m_bEnabled && bInside)
        TakeFocus();
    if (m_nState == nOld)
        return 0;
    UpdateControl(0);
    return 1;
}

int MSpinButton::OnControlLButtonUp(unsigned int, CPoint pt)
{
    bool bClick;
    return ButtonStates::Take(*this, m_nState,
                              ButtonStates::OnRelease(m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, bClick));
}

int MSpinButton::OnControlKeyDown(unsigned int nChar, unsigned int, unsigned int)
{
    // A field disabled while it had the keyboard takes no more keys.
    if (!m_bFocused || !m_bEnabled)
        return 0;
    const int nDigit = DigitOfKey(nChar);
    if (nDigit >= 0) {
        CalcValue(nDigit);
        return 1;
    }
    switch (nChar) {
    case VK_UP:
    case VK_ADD:
        StepTo(Internal::SpinStepUp(m_nCurValue, m_nMinValue, m_nMaxValue));
        return 1;
    case VK_DOWN:
    case VK_SUBTRACT:
        StepTo(Internal::SpinStepDown(m_nCurValue, m_nMinValue, m_nMaxValue));
        return 1;
    case VK_LEFT:
    case VK_RIGHT:
        return 1;
    case VK_BACK: {
        // The last digit goes; a single digit (or a negative value) leaves 0.
        int nValue = 0;
        if (m_nCurValue > 9) {
            CString strText;
            strText.Format(L"%d", m_nCurValue);
            nValue = Internal::ParseInt(strText.Left(strText.GetLength() - 1));
        }
        if (nValue != m_nCurValue) {
            m_nCurValue = nValue;
            UpdateControl(1);
            SendMessageW(kCodeSpinChange);
        }
        return 1;
    }
    default:
        return 0;
    }
}

// ---- drawing ----------------------------------------------------------------

void MSpinButton::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    DrawStateStrip(hdc, kLooks, m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        if (i == 0)
            m_strTitle.Format(L"%d", m_nCurValue);
        DrawStripFrame(hdcStrip, i, rcSlot, kFrameCorner);
        if (m_bFocused)
            MRender::DrawColor(hdcStrip, CRect(rcSlot.left + 5, h / 2 - 7, rcSlot.left + w - 23, h / 2 + 7), kFocusBar);
        const CRect rcText(rcSlot.left + 4, 0, rcSlot.left + w - 14, h);
        DrawControlText(hdcStrip, rcText, m_strTitle,
                        i == ButtonStates::kDisabled ? Gdiplus::Color(kDisabledText) : m_clrText);
    });
}

} // namespace Vesk
