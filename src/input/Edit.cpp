#include "input/Edit.h"

#include "controls/DispatchGuard.h"
#include "core/Internal.h"
#include "core/MRender.h"
#include "core/ReportCodes.h"
#include "input/EditOverlay.h"
#include "input/FieldMath.h"

namespace Vesk {

// The native edit of MEdit: "EditWindow", a superclass of "Edit".
class CEditWnd final : public OwnedEditOverlay<MEdit> {
public:
    explicit CEditWnd(MEdit* pOwner) : OwnedEditOverlay<MEdit>(pOwner) {}
    const wchar_t* GetWindowClassName() const override { return L"EditWindow"; }

protected:
    int TakesChars() const override { return TheOwner()->GetCharMessage(); }
};

namespace {

enum Look { kNormal = 0, kHover = 1, kEditing = 2, kDisabled = 3, kLooks = 4 };
enum IconLook { kIconNormal = 0, kIconHover = 1, kIconPressed = 2 };

const int kTextInset = 6;       // left and right of the text
const int kMultiLineInset = 5;  // above and below multi-line text
const int kIconInset = 9;       // right of the icon
// The mask drawn and typed in password mode: a bullet, which the library's
// own faces carry.
const wchar_t kPasswordBullet = 0x2022;
const COLORREF kDisabledText = RGB(128, 128, 128);

// Every format draws "&" as itself: a text box shows what was typed.
UINT TextFormat(unsigned int uAlignment, int bMultLine)
{
    if (uAlignment == 1)
        return DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_NOPREFIX;
    if (bMultLine)
        return DT_WORDBREAK | DT_VCENTER | DT_EDITCONTROL | DT_NOPREFIX;
    return DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_NOPREFIX;
}

// A rectangle moved in by dx at the left and right and dy at the top and
// bottom, whatever the rectangle.
CRect Inset(const CRect& rc, int dx, int dy)
{
    using Internal::Shifted;
    return CRect(Shifted(rc.left, dx), Shifted(rc.top, dy), Shifted(rc.right, -dx), Shifted(rc.bottom, -dy));
}

// The single-line text band for a font size: the faces of 10 and 12 pixels
// get the heights their glyphs need, other sizes the size plus 5.
int SingleLineBand(int nFontSize)
{
    if (nFontSize == 10)
        return 14;
    if (nFontSize == 12)
        return 18;
    return Internal::BandHeight(nFontSize, 5);
}

} // namespace

MEdit::MEdit(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTipInfo, int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, L"", bVisible, bEnabled, 1), m_strTipInfo(pszTipInfo ? pszTipInfo : L""),
      m_bPassWord(0), m_bMultLine(0), m_bReadOnly(0), m_bNumberOnly(0), m_bCharMessage(1), m_nLimitText(120),
      m_chPassWord(kPasswordBullet), m_clrEditBK(0x222527), m_nEditState(kNormal), m_nFrameCorner(10),
      m_pIconImage(nullptr), m_nIconWidth(0), m_nIconHeight(0), m_nIconCount(4), m_bTextRectSet(0),
      m_nIconState(kIconNormal), m_pEditWnd(nullptr)
{
    m_bTabStop = 1;
    m_uAlignment = 0;
    SetTextColor(Gdiplus::Color(0xFE050505));
}

MEdit::MEdit(const MEdit& other) : MControlFont(other), m_pIconImage(nullptr), m_pEditWnd(nullptr)
{
    CopyEdit(other);
}

MEdit& MEdit::operator=(const MEdit& other)
{
    if (this != &other) {
        MControlFont::operator=(other);
        CopyEdit(other);
    }
    return *this;
}

void MEdit::CopyEdit(const MEdit& other)
{
    m_strTipInfo = other.m_strTipInfo;
    m_bPassWord = other.m_bPassWord;
    m_bMultLine = other.m_bMultLine;
    m_bReadOnly = other.m_bReadOnly;
    m_bNumberOnly = other.m_bNumberOnly;
    m_bCharMessage = other.m_bCharMessage;
    m_nLimitText = other.m_nLimitText;
    m_chPassWord = other.m_chPassWord;
    m_clrEditBK = other.m_clrEditBK;
    m_nEditState = other.m_bEnabled ? kNormal : kDisabled;
    m_nFrameCorner = other.m_nFrameCorner;
    // Never shared: each edit deletes its own icon and its own native edit.
    delete m_pIconImage;
    m_pIconImage = CloneOwnedImage(other.m_pIconImage);
    m_nIconWidth = other.m_nIconWidth;
    m_nIconHeight = other.m_nIconHeight;
    m_nIconCount = other.m_nIconCount;
    m_rcIcon = other.m_rcIcon;
    m_rcText = other.m_rcText;
    m_bTextRectSet = other.m_bTextRectSet;
    m_nIconState = kIconNormal;
    m_bFocused = 0;
    SetEditWindow(nullptr);
}

MEdit::~MEdit()
{
    // Detached first: the native edit's destruction calls nothing of a
    // control that is going.
    CEditWnd* pEditWnd = m_pEditWnd;
    m_pEditWnd = nullptr;
    EditOverlay::Discard(pEditWnd);
    delete m_pIconImage;
}

void MEdit::SetEditWindow(CEditWnd* pEditWnd)
{
    if (pEditWnd == m_pEditWnd)
        return;
    CEditWnd* pOld = m_pEditWnd;
    m_pEditWnd = pEditWnd;
    EditOverlay::Discard(pOld);
}

// ---- text -------------------------------------------------------------------

void MEdit::SetEditText(const wchar_t* pszText)
{
    const wchar_t* psz = pszText ? pszText : L"";
    if (m_strTitle != psz)
        m_strTitle = psz;
}

CString MEdit::GetEditText()
{
    if (m_pEditWnd && m_pEditWnd->IsShown())
        return m_pEditWnd->Text();
    return m_strTitle;
}

CString MEdit::GetTitleEx()
{
    return m_strTitle;
}

void MEdit::SetTipInfo(const wchar_t* pszTipInfo)
{
    m_strTipInfo = pszTipInfo ? pszTipInfo : L"";
}

int MEdit::IsEditFocused()
{
    return m_pEditWnd && m_pEditWnd->IsShown() && m_pEditWnd->HasFocus() ? 1 : 0;
}

DWORD MEdit::GetEditTextColor()
{
    return GetGDITextColor();
}

void MEdit::SetControlTitle(const wchar_t* pszTitle)
{
    const wchar_t* psz = pszTitle ? pszTitle : L"";
    if (m_strTitle == psz)
        return;
    m_strTitle = psz;
    // The native edit shows it too; a text set this way is no user change.
    if (m_pEditWnd)
        m_pEditWnd->SetText(m_strTitle);
    UpdateControl(1);
}

CString MEdit::GetControlTitle()
{
    // Reading the title ends an edit: the text typed so far is committed.
    // Copied first: the host may delete the edit from the report.
    const CString strTitle = GetEditText();
    if (EndEdit() == EditSession::kEnded)
        SendMessageW(kCodeEditEnd);
    return strTitle;
}

// ---- geometry ---------------------------------------------------------------

void MEdit::SetTextRect(CRect rect)
{
    m_rcText = rect;
    m_bTextRectSet = 1;
}

CRect MEdit::GetTextRect()
{
    return m_bTextRectSet ? m_rcText : CalcTextRect(1);
}

CRect MEdit::CalcTextRect(int bRecompute)
{
    if (!m_rcText.IsRectEmpty() && !bRecompute)
        return m_rcText;
    CRect rc = Inset(m_rcControl, kTextInset, kMultiLineInset);
    if (!m_bMultLine)
        Internal::CentreBand(rc, m_rcControl, SingleLineBand(m_nFontWidth));
    m_rcText = rc;
    return rc;
}

CRect MEdit::OverlayRect()
{
    CRect rc = GetTextRect();
    if (!rc.IsRectEmpty())
        return rc;
    rc = Inset(m_rcControl, kTextInset, kTextInset);
    if (!m_bMultLine)
        Internal::CentreBand(rc, m_rcControl, Internal::BandHeight(m_nFontWidth, 2));
    return rc;
}

void MEdit::PlaceIcon()
{
    using Internal::Shifted;
    m_rcIcon.right = Shifted(m_rcControl.right, -kIconInset);
    m_rcIcon.left = Shifted(m_rcIcon.right, -m_nIconWidth);
    Internal::CentreBand(m_rcIcon, m_rcControl, m_nIconHeight);
}

bool MEdit::OnIcon(const CPoint& pt) const
{
    return m_pIconImage && m_rcIcon.PtInRect(pt);
}

int MEdit::SetIconImage(const wchar_t* pszFileName, int nCount)
{
    if (!LoadOwnedStrip(pszFileName, nCount, m_pIconImage, m_nIconWidth, m_nIconHeight))
        return 0;
    m_nIconCount = Internal::FrameCount(nCount);
    if (!m_rcControl.IsRectEmpty())
        PlaceIcon();
    return 1;
}

void MEdit::SetControlRect(CRect rect)
{
    if (rect == m_rcControl)
        return;
    MControlFont::SetControlRect(rect);
    if (m_pIconImage)
        PlaceIcon();
    // The native edit is made again at the next edit, with the style
    // settings of that time.
    const int nEnd = EndEdit();
    if (nEnd == EditSession::kOwnerGone)
        return;
    SetEditWindow(nullptr);
    CalcTextRect(1);
    if (nEnd == EditSession::kEnded)
        SendMessageW(kCodeEditEnd);
}

void MEdit::SetControlVisible(int bVisible)
{
    // A hidden edit would leave its native edit over whatever comes next: the
    // edit ends (and is reported) while the control is still shown.
    if (!bVisible && EndEdit() == EditSession::kEnded) {
        DispatchGuard guard(*this);
        SendMessageW(kCodeEditEnd);
        if (!guard.Alive())
            return;
    }
    MControlFont::SetControlVisible(bVisible);
}

void MEdit::SetControlEnabled(int bEnabled)
{
    if (bEnabled == m_bEnabled)
        return;
    // An edit in progress goes on: the native edit stays.
    MControlFont::SetControlEnabled(bEnabled);
    m_nEditState = bEnabled ? kNormal : kDisabled;
    UpdateControl(0);
}

// ---- editing ----------------------------------------------------------------

void MEdit::ShowEdit()
{
    StartEdit();
}

bool MEdit::StartEdit()
{
    if (m_bReadOnly || !m_bEnabled)
        return true;
    EditOverlaySetup setup;
    setup.rcText = OverlayRect();
    setup.dwEditStyle = m_bMultLine ? ES_MULTILINE | ES_AUTOVSCROLL : ES_AUTOHSCROLL;
    if (m_uAlignment & 1)
        setup.dwEditStyle |= ES_CENTER;
    else if (m_uAlignment & 2)
        setup.dwEditStyle |= ES_RIGHT;
    if (m_bPassWord)
        setup.dwEditStyle |= ES_PASSWORD;
    setup.nLimit = m_nLimitText;
    setup.chPassword = m_chPassWord;
    setup.bNumberOnly = m_bNumberOnly != 0;
    setup.bReadOnly = m_bReadOnly != 0;
    setup.bEnabled = m_bEnabled != 0;
    setup.hFont = GetGDIFont();
    setup.pszText = m_strTitle;
    return EditSession::Start(*this, m_pEditWnd, m_bFocused, setup);
}

int MEdit::EndEdit()
{
    return EditSession::Finish(*this, m_pEditWnd, m_strTitle, m_bFocused);
}

void MEdit::HideEdit()
{
    if (EndEdit() == EditSession::kEnded)
        SendMessageW(kCodeEditEnd);
}

int MEdit::SetControlFocus(int bFocus)
{
    if (!m_bEnabled) {
        // Disabling keeps an open edit, but losing the focus ends it: else
        // the native edit would stay on the screen with nothing to close it.
        if (!bFocus)
            HideEdit();
        return 0;
    }
    const int nOld = m_nEditState;
    m_nEditState = bFocus ? kEditing : kNormal;
    const int bChanged = m_nEditState != nOld ? 1 : 0;
    if (bChanged)
        UpdateControl(1);
    if (bFocus)
        ShowEdit();
    else
        HideEdit();
    return bChanged;
}

// ---- mouse and keys ---------------------------------------------------------

int MEdit::OnControlMouseMove(unsigned int, CPoint pt)
{
    if (!m_bEnabled || m_nEditState == kEditing)
        return 0;
    const int nOld = m_nEditState, nOldIcon = m_nIconState;
    const bool bInside = m_rcControl.PtInRect(pt) != 0;
    m_nEditState = bInside ? kHover : kNormal;
    m_nIconState = bInside && OnIcon(pt) ? kIconHover : kIconNormal;
    if (m_nEditState == nOld && m_nIconState == nOldIcon)
        return 0;
    UpdateControl(0);
    return 1;
}

int MEdit::OnControlLButtonDown(unsigned int, CPoint pt)
{
    if (!m_bEnabled || !m_rcControl.PtInRect(pt))
        return 0;
    if (OnIcon(pt)) {
        const int bChanged = m_nIconState != kIconPressed ? 1 : 0;
        m_nIconState = kIconPressed;
        if (bChanged)
            UpdateControl(0);
        const int nEnd = EndEdit();
        if (nEnd != EditSession::kOwnerGone)
            ReportInOrder(*this, { nEnd == EditSession::kEnded ? kCodeEditEnd : 0u, kCodeTabOrIconPress });
        return bChanged;
    }
    const int bChanged = m_nEditState != kEditing ? 1 : 0;
    m_nEditState = kEditing;
    if (bChanged)
        UpdateControl(0);
    if (StartEdit() && InService(*this))
        SendMessageW(kCodePress);
    return bChanged;
}

int MEdit::OnControlLButtonUp(unsigned int, CPoint pt)
{
    if (!m_bEnabled)
        return 0;
    const int nOld = m_nEditState, nOldIcon = m_nIconState;
    const bool bInside = m_rcControl.PtInRect(pt) != 0;
    const bool bOnIcon = bInside && OnIcon(pt);
    m_nIconState = bOnIcon ? kIconHover : kIconNormal;
    // An edit the press opened keeps its editing look while it is open.
    const bool bEditing = m_bFocused && m_pEditWnd && m_pEditWnd->IsShown() && !bOnIcon;
    m_nEditState = bEditing ? kEditing : bInside ? kHover : kNormal;
    const int bChanged = m_nEditState != nOld || m_nIconState != nOldIcon ? 1 : 0;
    if (bChanged)
        UpdateControl(0);
    const int nEnd = bOnIcon ? EndEdit() : EditSession::kNotOpen;
    if (nEnd == EditSession::kOwnerGone)
        return bChanged;
    // Code 2 ends a press on the text; a press on the icon ends with 31.
    const bool bTextClick = bInside && nOld == kEditing && nOldIcon != kIconPressed;
    ReportInOrder(*this, { nEnd == EditSession::kEnded ? kCodeEditEnd : 0u, bOnIcon ? kCodeIconRelease : 0u,
                           bTextClick ? kCodeClick : 0u });
    return bChanged;
}

int MEdit::OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)
{
    if (m_bEnabled && m_bFocused && nChar == VK_SPACE && nModifier == 0) {
        ReportInOrder(*this, { kCodePress, kCodeClick });
        return 1;
    }
    return MControlFont::OnControlKeyDown(nChar, nRepCnt, nModifier);
}

// ---- drawing ----------------------------------------------------------------

void MEdit::DrawControl(HDC& hdc, CRect)
{
    CString strText;
    CRect rcText;
    bool bPrepared = false;
    DrawStateStrip(hdc, kLooks, m_nEditState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        DrawStripFrame(hdcStrip, i, rcSlot, m_nFrameCorner);
        if (!bPrepared) {
            bPrepared = true;
            if (m_strTitle.IsEmpty())
                strText = m_strTipInfo;
            else if (m_bPassWord)
                strText = CString(m_chPassWord, m_strTitle.GetLength());
            else
                strText = m_strTitle;
            rcText = CalcTextRect(0);
            rcText.OffsetRect(-m_rcControl.left, -m_rcControl.top);
        }
        if (strText.IsEmpty())
            return;
        CRect rc = rcText;
        rc.OffsetRect(rcSlot.left, 0);
        MRender::DrawTextW(hdcStrip, rc, strText, i == kDisabled ? kDisabledText : GetGDITextColor(), GetGDIFont(),
                           TextFormat(m_uAlignment, m_bMultLine));
    });
    // The icon is drawn over the shown look, in its own state.
    if (m_pIconImage) {
        Gdiplus::Graphics graphics(hdc);
        // A strip of fewer frames shows its last one for the later states.
        const int nFrame = m_nIconState < m_nIconCount ? m_nIconState : m_nIconCount - 1;
        DrawFrameOf(graphics, m_pIconImage, m_nIconWidth, m_nIconHeight, nFrame, m_rcIcon.left, m_rcIcon.top);
    }
}

} // namespace Vesk
