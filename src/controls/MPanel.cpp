#include "controls/MPanel.h"
#include "controls/ControlList.h"
#include "controls/DispatchGuard.h"
#include "core/Lock.h"
#include "windows/ControlFactory.h"
#include "windows/PaintManager.h"

namespace Vesk {

namespace {

const unsigned int kVerticalBarID = 1;
const unsigned int kHorizontalBarID = 2;
const int kDefaultScrollSize = 5;

// (content - view) x position / range in 64 bits: long lists have content
// far taller than 32-bit products allow. 0 while the content fits that way
// or there is no range; a position beyond the range counts as the range.
int ContentOffset(int nContent, int nView, const MScroll* pBar)
{
    if (!pBar || nContent <= nView)
        return 0;
    const long long nRange = pBar->GetScrollMaxRange();
    if (nRange <= 0)
        return 0;
    long long nPos = pBar->GetScrollCurrentPos();
    if (nPos < 0)
        nPos = 0;
    if (nPos > nRange)
        nPos = nRange;
    return (int)(((long long)nContent - nView) * nPos / nRange);
}

} // namespace

MPanel::MPanel(MObject* pParent, unsigned int uID, CRect rect, int bVisible)
    : MControlFont(pParent, uID, rect, L"", bVisible, 1, 1), m_bInitialized(0), m_nVirtualHeight(0),
      m_nVirtualWidth(0), m_pScrollVertical(nullptr), m_pScrollHorizontal(nullptr),
      m_nScrollSize(kDefaultScrollSize), m_bEnableScroll(1)
{
    m_bDblClk = 1;
    // A panel's own tick does nothing: its children tick through it.
    TickIdleWhileStopped(typeid(MPanel));
    CreateScrollBars();
    m_nVirtualHeight = 0;
    m_nVirtualWidth = 0;
    SetControlRect(rect);
}

MPanel::MPanel(const MPanel& other)
    : MControlFont(other), m_bInitialized(0), m_nVirtualHeight(0), m_nVirtualWidth(0),
      m_pScrollVertical(nullptr), m_pScrollHorizontal(nullptr), m_nScrollSize(other.m_nScrollSize),
      m_bEnableScroll(other.m_bEnableScroll)
{
    // The bars belong to the panel that made them: a copy has its own.
    CreateScrollBars();
    SetControlRect(m_rcControl);
}

MPanel& MPanel::operator=(const MPanel& other)
{
    if (this == &other)
        return *this;
    MControlFont::operator=(other);
    m_nScrollSize = other.m_nScrollSize;
    m_bEnableScroll = other.m_bEnableScroll;
    SetControlRect(m_rcControl);
    return *this;
}

MPanel::~MPanel()
{
    // The bars are deleted with the other children by the base control.
}

void MPanel::CreateScrollBars()
{
    m_pScrollVertical = new (std::nothrow) CScrollVertical(this, kVerticalBarID, CRect(-5, 0, 0, 0), 1);
    m_pScrollHorizontal = new (std::nothrow) CScrollHorizontal(this, kHorizontalBarID, CRect(0, -5, 0, 0), 1);
    ScopedLock lock(m_csControls);
    if (m_pScrollVertical)
        m_vecControls.push_back(m_pScrollVertical);
    if (m_pScrollHorizontal)
        m_vecControls.push_back(m_pScrollHorizontal);
}

void MPanel::ForgetScrollBar(const MScroll* pBar)
{
    if (pBar == m_pScrollVertical)
        m_pScrollVertical = nullptr;
    if (pBar == m_pScrollHorizontal)
        m_pScrollHorizontal = nullptr;
}

void MPanel::InitControl(PaintManager* pManager)
{
    m_bInitialized = 1;
    std::vector<MControl*> children;
    {
        ScopedLock lock(m_csControls);
        children = m_vecControls;
    }
    // The bars load their images now. Children made before the panel had a
    // paint manager get it too: without it they could take no image.
    for (MControl* pChild : children)
        if (pChild == m_pScrollVertical || pChild == m_pScrollHorizontal || !pChild->GetManager())
            pChild->SetManager(pManager);
}

int MPanel::DrawSubControls(HDC& hdc, CRect rcPaint) { return MControlFont::DrawSubControls(hdc, rcPaint); }

void MPanel::SetUpdate(int bUpdate, unsigned long dwBackColor) { MControlFont::SetUpdate(bUpdate, dwBackColor); }

int MPanel::SetControlFocus(int bFocus) { return MControlFont::SetControlFocus(bFocus); }

void MPanel::DrawControl(HDC&, CRect) {}

int MPanel::VerticalOffset() const { return ContentOffset(m_nVirtualHeight, m_rcControl.Height(), m_pScrollVertical); }

int MPanel::HorizontalOffset() const
{
    return ContentOffset(m_nVirtualWidth, m_rcControl.Width(), m_pScrollHorizontal);
}

int MPanel::OnMousePointChange(CPoint& pt)
{
    if (!m_bEnableScroll)
        return 0;
    if (m_rcControl.Height() >= m_nVirtualHeight && m_rcControl.Width() >= m_nVirtualWidth)
        return 0;
    pt.x += HorizontalOffset();
    pt.y += VerticalOffset();
    return 1;
}

int MPanel::OnCheckMouseResponse(unsigned int, CPoint) { return 1; }

long MPanel::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    // Nested editors take the window's messages from here; a message may end
    // in a report (a context menu's loop dispatches everything) that deletes
    // the panel itself.
    GuardedWalk walk(*this, m_csControls);
    // By index: a child's handler may change the list.
    for (size_t i = 0; i < m_vecControls.size(); ++i) {
        const long lResult = m_vecControls[i]->OnWindowMessage(uMsg, wParam, lParam);
        if (!walk.Alive() || lResult)
            return lResult;
    }
    return 0;
}

long MPanel::OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam)
{
    return OnMessage(nID, nCode, wParam, lParam);
}

long MPanel::OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)
{
    return m_pParent ? m_pParent->OnBaseMessage(uID, uCode, wParam, lParam) : 0;
}

long MPanel::OnControlUpdate(CRect rect, int bRebuild, MControl* pControl)
{
    if (!pControl)
        return 0;
    // Stale marking carries the window's background colour, as the paint
    // manager's does.
    const unsigned long dwBack = m_pManager ? m_pManager->GetBackColor() : 0;
    if (bRebuild)
        pControl->SetUpdate(0, dwBack);
    CRect rcArea = rect;
    if (m_bInitialized) {
        ScopedLock lock(m_csControls);
        if (const size_t nAfter = IndexAfter(m_vecControls, pControl))
            MarkStaleFrom(m_vecControls, nAfter, rect, dwBack, rcArea);
    }
    rcArea.OffsetRect(-HorizontalOffset(), -VerticalOffset());
    rcArea.UnionRect(rcArea, m_rcControl);
    InvalidateRect(&rcArea, 1);
    return 0;
}

MControl* MPanel::CreateArea(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                             int bVisible, int nSecond)
{
    return CreateControl(0, this, pszClassName, uID, rect, pszTitle, bVisible, nSecond);
}

MControl* MPanel::CreateControl(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                                int bVisible, int nSecond)
{
    return CreateControl(1, this, pszClassName, uID, rect, pszTitle, bVisible, nSecond);
}

MControl* MPanel::CreateControl(unsigned int nType, MObject* pParent, const wchar_t* pszClassName, unsigned int uID,
                                CRect rect, const wchar_t* pszTitle, int bVisible, int nSecond)
{
    MControl* pControl = Internal::MakeControl(pszClassName, Internal::kFactoryPanel, pParent, uID, rect, pszTitle,
                                               bVisible, nSecond);
    if (!pControl)
        return nullptr;
    if (m_pManager)
        pControl->SetManager(m_pManager);
    if (nType == 0) {
        ScopedLock lock(m_csArea);
        m_vecAreaControls.push_back(pControl);
    } else if (nType == 1) {
        ScopedLock lock(m_csControls);
        m_vecControls.push_back(pControl);
    }
    return pControl;
}

MControl* MPanel::GetControl(unsigned int uID) { return MControlFont::GetControl(uID); }

void MPanel::SetControlRect(CRect rect)
{
    MControlFont::SetControlRect(rect);
    m_nVirtualHeight = 0;
    m_nVirtualWidth = 0;
    const CRect rc = m_rcControl;
    {
        ScopedLock lock(m_csControls);
        // By index: a bar's repaint may reach code that changes the list.
        for (size_t i = 0; i < m_vecControls.size(); ++i) {
            MControl* pChild = m_vecControls[i];
            const unsigned int uID = pChild->GetControlID();
            if (uID == kVerticalBarID) {
                pChild->SetRect(CRect(rc.right - m_nScrollSize, rc.top, rc.right, rc.bottom));
            } else if (uID == kHorizontalBarID) {
                pChild->SetRect(CRect(rc.left, rc.bottom - m_nScrollSize, rc.right, rc.bottom));
            } else {
                const CRect rcChild = pChild->GetRect();
                m_nVirtualHeight = rcChild.bottom - rc.top;
                m_nVirtualWidth = rcChild.right - rc.left;
            }
        }
    }
    FitScrollBar(m_pScrollVertical, rc.Height() < m_nVirtualHeight, m_nVirtualHeight);
    FitScrollBar(m_pScrollHorizontal, rc.Width() < m_nVirtualWidth, m_nVirtualWidth);
}

void MPanel::FitScrollBar(MScroll* pBar, int bNeeded, int nRange)
{
    if (!pBar)
        return;
    const CRect rcOldThumb = pBar->m_rcThumb;
    const int bOldScrollable = pBar->m_bScrollable;
    const int bVisibilityChanged = (pBar->IsVisible() ? 1 : 0) != (bNeeded ? 1 : 0);
    pBar->SetVisible(bNeeded ? 1 : 0, 0);
    pBar->SetScrollMaxRange(nRange);
    // A bar that stays shown still shows its old thumb until it is drawn again.
    if (bVisibilityChanged || (pBar->IsVisible() && (pBar->m_rcThumb != rcOldThumb ||
                                                      pBar->m_bScrollable != bOldScrollable)))
        pBar->UpdateControl(1, bVisibilityChanged);
}

void MPanel::SetControlVisible(int bVisible)
{
    // A hidden panel (a page put away) takes the keyboard from a control
    // inside it first: an edit there would leave its native edit on the
    // screen. The loss may be reported, and the host may delete the panel.
    if (!bVisible && m_pManager && HoldsControl(m_pManager->GetFocusControl())) {
        DispatchGuard guard(*this);
        m_pManager->SetFocusControl(nullptr);
        if (!guard.Alive())
            return;
    }
    MControlFont::SetControlVisible(bVisible);
    SetControlWndVisible(bVisible);
}

bool MPanel::HoldsControl(const MControl* pControl) const
{
    // Up the parents of the control: every one that is a control is a live
    // parent of the next.
    for (const MControl* p = pControl; p;) {
        MObject* pParent = p->GetParantObject();
        if (pParent == this)
            return true;
        p = dynamic_cast<MControl*>(pParent);
    }
    return false;
}

void MPanel::SetControlWndVisible(int) {}

void MPanel::SetControlEnabled(int bEnabled)
{
    MControlFont::SetControlEnabled(bEnabled);
    ScopedLock lock(m_csControls);
    // SetEnabled repaints a visible child whose state changes.
    for (size_t i = 0; i < m_vecControls.size(); ++i)
        m_vecControls[i]->SetEnabled(bEnabled);
}

int MPanel::OnControlScroll(int, unsigned int nDirection, CPoint)
{
    if (!m_bEnableScroll || m_nVirtualHeight < m_rcControl.Height() || !m_pScrollVertical)
        return 0;
    CScrollVertical* pBar = m_pScrollVertical;
    if (!pBar->ScrollRow(nDirection == 1 ? 1 : -1))
        return 1;
    if (m_bVisible)
        UpdateControl(1);
    if (pBar->IsVisible())
        pBar->UpdateControl(1);
    return 1;
}

int MPanel::OnControlKeyUp(unsigned int, unsigned int, unsigned int) { return 0; }
int MPanel::OnControlTimer() { return 0; }
int MPanel::OnControlMouseMove(unsigned int, CPoint) { return 0; }
int MPanel::OnControlLButtonDown(unsigned int, CPoint) { return 0; }
int MPanel::OnControlLButtonUp(unsigned int, CPoint) { return 0; }
int MPanel::OnControlLButtonDblClk(unsigned int, CPoint) { return 0; }
int MPanel::OnControlRButtonDown(unsigned int, CPoint) { return 0; }
int MPanel::OnControlRButtonUp(unsigned int, CPoint) { return 0; }
int MPanel::OnControlRButtonDblClk(unsigned int, CPoint) { return 0; }
int MPanel::OnControlKeyDown(unsigned int, unsigned int, unsigned int) { return 0; }

} // namespace Vesk
