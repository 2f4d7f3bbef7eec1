#include "input/RichEditVariants.h"

#include "buttons/PushButtons.h"
#include "core/ReportCodes.h"
#include "input/FieldMath.h"
#include "input/SpinSteps.h"
#include "input/StepButtons.h"
#include "windows/PaintManager.h"

#include <climits>
#include <cstdio>

namespace Vesk {

namespace {

// One line of text centred in a control of height h: the top and bottom
// padding that leave the 16-pixel line in the middle.
int LinePadding(const CRect& rect)
{
    return rect.Height() / 2 - 8;
}

const long kSingleLineStyle = WS_HSCROLL | ES_AUTOHSCROLL;
const unsigned int kUpButton = 30;
const unsigned int kDownButton = 31;
// The strip of the spin field leaves this much at its right end to the buttons.
const int kButtonStrip = 15;
const int kButtonInset = 4;  // right of the buttons

} // namespace

// ---- MEditEx ----------------------------------------------------------------

MEditEx::MEditEx(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTipInfo, int bVisible,
                 int bSecond)
    : MRichEdit(pParent, uID, rect, pszTipInfo, bVisible, bSecond)
{
    m_lWinStyle = kSingleLineStyle;
}

MEditEx::MEditEx(const MEditEx& other) = default;
MEditEx& MEditEx::operator=(const MEditEx& other) = default;
MEditEx::~MEditEx() = default;

void MEditEx::SetControlRect(CRect rect)
{
    LayOutLine(rect, LinePadding(rect), LinePadding(rect));
}

void MEditEx::DrawControl(HDC& hdc, CRect rcPaint)
{
    DrawFrames(hdc, m_rcControl.Width(), kTipCentred, 2);
    DrawServicesText(hdc, rcPaint);
}

// ---- CLogonEdit -------------------------------------------------------------

CLogonEdit::CLogonEdit(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTipInfo, int bVisible,
                       int bSecond)
    : MRichEdit(pParent, uID, rect, pszTipInfo, bVisible, bSecond)
{
    m_lWinStyle = kSingleLineStyle;
    m_nFontWidth = 16;
    m_rcTextPadding = CRect(50, 16, 5, 5);
}

CLogonEdit::CLogonEdit(const CLogonEdit& other) = default;
CLogonEdit& CLogonEdit::operator=(const CLogonEdit& other) = default;
CLogonEdit::~CLogonEdit() = default;

void CLogonEdit::SetControlRect(CRect rect)
{
    // The label takes the top of the field.
    LayOutLine(rect, 14, 5);
}

int CLogonEdit::OnControlMouseMove(unsigned int, CPoint)
{
    return 0;
}

void CLogonEdit::DrawControl(HDC& hdc, CRect rcPaint)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    if (w > 0 && h > 0 && BeginCachedPicture(hdc, w, h)) {
        {
            Gdiplus::Graphics graphics(m_hMemDC);
            if (m_pIconImage && m_pIconImage->GetLastStatus() == Gdiplus::Ok)
                DrawFrameOf(graphics, m_pIconImage, m_nIconWidth, m_nIconHeight, 0, 5, 16);
            Gdiplus::Pen pen(Gdiplus::Color(0xFE898989), 1.0f);
            graphics.DrawLine(&pen, 0, h - 1, w, h - 1);
            graphics.Flush(Gdiplus::FlushIntentionSync);
        }
        if (!m_strTipInfo.IsEmpty()) {
            // The label: small in the corner over a text, large on the empty
            // text line.
            const Gdiplus::Color clrLabel(0xFE898989);
            const Gdiplus::TextRenderingHint nHint = Gdiplus::TextRenderingHintClearTypeGridFit;
            if (!m_strTitle.IsEmpty()) {
                DrawLabel(m_hMemDC, m_strTipInfo, clrLabel, 9, CRect(2, 0, w - 58, 16), nHint, true);
            } else {
                const CRect rcInner = PaddedArea(CRect(0, 0, w, h));
                const int y = (rcInner.Height() - 16) / 2 + rcInner.top + 1;
                const int x = m_rcTextPadding.left;
                DrawLabel(m_hMemDC, m_strTipInfo, clrLabel, 14, CRect(x, y, x + w - 60, y + 16), nHint, true);
            }
        }
    }
    BlitCachedPicture(hdc);
    DrawServicesText(hdc, rcPaint);
}

// ---- CSpinButton ------------------------------------------------------------

CSpinButton::CSpinButton(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bSecond)
    : MRichEdit(pParent, uID, rect, nullptr, bVisible, bSecond), m_nCurValue(0), m_nMinValue(0), m_nMaxValue(100),
      m_pUpButton(nullptr), m_pDownButton(nullptr)
{
    // The colour of the base only: the services keep the editor's.
    MControlFont::SetTextColor(Gdiplus::Color(0xFE050505));
    m_lWinStyle = WS_HSCROLL | ES_NUMBER | ES_AUTOHSCROLL;
}

CSpinButton::CSpinButton(const CSpinButton& other)
    : MRichEdit(other), m_nCurValue(other.m_nCurValue), m_nMinValue(other.m_nMinValue),
      m_nMaxValue(other.m_nMaxValue), m_pUpButton(nullptr), m_pDownButton(nullptr)
{
    // The buttons are the other field's children; a copy makes its own.
}

CSpinButton& CSpinButton::operator=(const CSpinButton& other)
{
    if (this == &other)
        return *this;
    MRichEdit::operator=(other);
    m_nMinValue = other.m_nMinValue;
    m_nMaxValue = other.m_nMaxValue;
    if (m_nCurValue != other.m_nCurValue)
        SetCurValue(other.m_nCurValue);
    return *this;
}

CSpinButton::~CSpinButton() = default;

void CSpinButton::InitControl(PaintManager* pManager)
{
    MRichEdit::InitControl(pManager);
    if (!pManager)
        return;
    // Once: the field gets a paint manager again whenever it is added to a
    // window or panel.
    Internal::MakeStepButtons(*this, { m_pUpButton, kUpButton, L"img_spin_up.png" },
                              { m_pDownButton, kDownButton, L"img_spin_down.png" });
    SetControlRect(m_rcControl);
}

void CSpinButton::SetControlRect(CRect rect)
{
    MControl::SetControlRect(rect);
    if (!m_pTxtHost)
        return;
    m_rcTextPadding.top = m_rcTextPadding.bottom = LinePadding(rect);
    CRect rcText = PaddedArea(rect);
    rcText.right = Internal::Shifted(rcText.right, -kButtonStrip);
    ApplyTextArea(rcText);

    Internal::StackStepButtons(*this, m_pUpButton, m_pDownButton, rect, kButtonInset);
}

void CSpinButton::SetControlEnabled(int bEnabled)
{
    // The flag and the buttons only: the field keeps its look.
    m_bEnabled = bEnabled;
    for (CImageButton** ppButton : { &m_pUpButton, &m_pDownButton })
        if (CImageButton* pButton = Internal::LiveStepButton(*this, *ppButton))
            if (pButton->IsEnabled() != bEnabled)
                pButton->SetEnabled(bEnabled);
}

void CSpinButton::DrawControl(HDC& hdc, CRect rcPaint)
{
    DrawFrames(hdc, m_rcControl.Width() - kButtonStrip, kNoTip);
    DrawServicesText(hdc, rcPaint);
}

long CSpinButton::OnMessage(unsigned int uID, unsigned int uCode, unsigned int, long)
{
    if (uCode != kCodeClick || (uID != kUpButton && uID != kDownButton))
        return 0;
    SetCurValue(uID == kUpButton ? Internal::SpinStepUp(m_nCurValue, m_nMinValue, m_nMaxValue)
                                 : Internal::SpinStepDown(m_nCurValue, m_nMinValue, m_nMaxValue));
    // Last: the host may delete the field from its report.
    SendMessageW(kCodeSpinChange);
    return 1;
}

long CSpinButton::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    // The services do not keep a number field to digits: what a number
    // cannot hold is not typed (control characters such as Backspace pass).
    if (uMsg == WM_CHAR && m_bFocused && wParam >= 0x20 && !(wParam >= L'0' && wParam <= L'9') &&
        !(wParam == L'-' && m_nMinValue < 0))
        return 1;
    return MRichEdit::OnWindowMessage(uMsg, wParam, lParam);
}

namespace {

// A whole decimal number, with an optional minus sign; saturated far beyond
// the int range (the clamp brings it back). False for anything else.
bool ParseNumber(const CString& strText, long long& llValue)
{
    const int n = strText.GetLength();
    int i = 0;
    const bool bNegative = n > 0 && strText[0] == L'-';
    if (bNegative)
        ++i;
    if (i >= n)
        return false;
    long long v = 0;
    for (; i < n; ++i) {
        const wchar_t ch = strText[i];
        if (ch < L'0' || ch > L'9')
            return false;
        if (v < 10000000000000LL)
            v = v * 10 + (ch - L'0');
    }
    llValue = bNegative ? -v : v;
    return true;
}

} // namespace

void CSpinButton::OnTxNotify(DWORD iNotify, void*)
{
    // The field's own text (a value set from code, or put back) is not typing.
    if (iNotify != EN_CHANGE || m_bShowingValue)
        return;
    const CString strText = GetControlTitle();
    // A lone minus sign is a number being typed.
    if (strText.Compare(L"-") == 0 && m_nMinValue < 0)
        return;
    // An emptied field counts as 0 (and stays empty while the value is 0).
    if (strText.IsEmpty()) {
        SetCurValue(0);
        return;
    }
    long long llTyped = 0;
    if (!ParseNumber(strText, llTyped)) {
        // Pasted text that is no number: the value's own text comes back.
        ShowValue();
        return;
    }
    const int nValue = Internal::SpinClamp(llTyped, m_nMinValue, m_nMaxValue);
    if (nValue != m_nCurValue) {
        SetCurValue(nValue);
        return;
    }
    wchar_t szValue[16];
    swprintf(szValue, 16, L"%d", m_nCurValue);
    // Typed beyond the range while the value already is its end, or with
    // leading zeros: the field shows the value itself.
    if (strText.Compare(szValue) != 0)
        ShowValue();
}

void CSpinButton::SetCurValue(int nValue)
{
    if (nValue == m_nCurValue)
        return;
    m_nCurValue = nValue;
    ShowValue();
}

void CSpinButton::ShowValue()
{
    wchar_t szValue[16];
    swprintf(szValue, 16, L"%d", m_nCurValue);
    ClearGDIFont();
    m_bShowingValue = true;
    SetControlTitle(szValue);
    m_bShowingValue = false;
    if (m_bVisible)
        UpdateControl(1);
}

void CSpinButton::SetRange(int nMin, int nMax)
{
    m_nMinValue = nMin;
    m_nMaxValue = nMax;
}

} // namespace Vesk
