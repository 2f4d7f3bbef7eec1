#include "controls/MScrollView.h"
#include "core/Lock.h"
#include "core/ReportCodes.h"

#include <climits>

namespace Vesk {

namespace {

const unsigned int kVerticalBarID = 1;
const unsigned int kHorizontalBarID = 2;

// Where a point outside the view is moved for the content: no child's
// rectangle reaches it.
const int kNowhere = INT_MIN / 4;

// The bar position whose content offset is nOffset: offset = (content -
// view) x position / range, so the smallest position at or above nOffset x
// range / (content - view) gives nOffset exactly (each position step moves
// the offset by less than a pixel). nOffset is clamped to the content.
int PositionFor(long long nOffset, int nContent, int nView, const MScroll* pBar)
{
    const long long nSpare = (long long)nContent - nView;
    const long long nRange = pBar ? pBar->GetScrollMaxRange() : 0;
    if (nSpare <= 0 || nRange <= 0)
        return 0;
    if (nOffset < 0)
        nOffset = 0;
    if (nOffset > nSpare)
        nOffset = nSpare;
    return (int)((nOffset * nRange + nSpare - 1) / nSpare);
}

} // namespace

MScrollView::MScrollView(MObject* pParent, unsigned int uID, CRect rect, int bVisible)
    : MPanel(pParent, uID, rect, bVisible)
{
    TickIdleWhileStopped(typeid(MScrollView));
}

MScrollView::MScrollView(const MScrollView& other) : MPanel(other) {}

MScrollView& MScrollView::operator=(const MScrollView& other)
{
    MPanel::operator=(other);
    return *this;
}

MScrollView::~MScrollView() = default;

CPoint MScrollView::GetContentOffset() const
{
    if (!m_bEnableScroll)
        return CPoint(0, 0);
    return CPoint(HorizontalOffset(), VerticalOffset());
}

int MScrollView::SetContentOffset(int x, int y)
{
    const CPoint before = GetContentOffset();
    if (m_pScrollVertical)
        m_pScrollVertical->SetScrollCurrentPos(
            PositionFor(y, m_nVirtualHeight, m_rcControl.Height(), m_pScrollVertical));
    if (m_pScrollHorizontal)
        m_pScrollHorizontal->SetScrollCurrentPos(
            PositionFor(x, m_nVirtualWidth, m_rcControl.Width(), m_pScrollHorizontal));
    if (GetContentOffset() == before)
        return 0;
    ContentMoved();
    return 1;
}

void MScrollView::ContentMoved()
{
    // The view's own stale mark reaches every child (SetUpdate below), the
    // bars with their new thumbs included.
    UpdateControl(1);
}

int MScrollView::DrawSubControls(HDC& hdc, CRect rcPaint)
{
    CRect rcVisible;
    if (!rcVisible.IntersectRect(rcPaint, m_rcControl))
        return 1;
    const CPoint offset = GetContentOffset();
    MControl* pVertical = m_pScrollVertical;
    MControl* pHorizontal = m_pScrollHorizontal;
    ScopedLock lock(m_csControls);

    // The content, moved up and left by the offset and clipped to the view.
    // A stale child's picture copies the pixels beneath it through the same
    // moved origin, so it still starts from what lies under it on screen.
    const int nSaved = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, rcVisible.left, rcVisible.top, rcVisible.right, rcVisible.bottom);
    ::OffsetViewportOrgEx(hdc, -offset.x, -offset.y, nullptr);
    CRect rcContent = rcVisible;
    rcContent.OffsetRect(offset.x, offset.y);
    // By index: drawing cannot change the list, but a child's drawing may
    // ask for repaints that reach the host.
    for (size_t i = 0; i < m_vecControls.size(); ++i) {
        MControl* pChild = m_vecControls[i];
        if (pChild != pVertical && pChild != pHorizontal && pChild->IsVisible())
            pChild->Draw(hdc, rcContent);
    }
    ::RestoreDC(hdc, nSaved);

    // The bars stay where they are, above the content.
    for (MControl* pBar : { pVertical, pHorizontal })
        if (pBar && pBar->IsVisible())
            pBar->Draw(hdc, rcPaint);
    return 1;
}

void MScrollView::SetUpdate(int bUpdate, unsigned long dwBackColor)
{
    // The content reaches beyond the view's rectangle, and every child may
    // show inside it at some offset: all of them, not only those that
    // overlap the view where they lie.
    m_bUpdate = bUpdate;
    ScopedLock lock(m_csControls);
    for (size_t i = 0; i < m_vecControls.size(); ++i)
        m_vecControls[i]->SetUpdate(bUpdate, dwBackColor);
}

int MScrollView::OnMousePointChange(CPoint& pt)
{
    // Content clipped away is not there to be hit: outside the view a point
    // reaches no child of the content, unless a press made inside holds the
    // mouse (a drag goes on beyond the view's edge).
    if (!m_bPressed && !m_rcControl.PtInRect(pt)) {
        pt = CPoint(kNowhere, kNowhere);
        return 1;
    }
    return MPanel::OnMousePointChange(pt);
}

long MScrollView::OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)
{
    const bool bBar = (uID == kVerticalBarID || uID == kHorizontalBarID) && uCode == kCodePosition;
    if (!bBar)
        return MPanel::OnMessage(uID, uCode, wParam, lParam);
    // A bar moved under the user's hand: the content follows, and the view
    // reports it as its own, last.
    ContentMoved();
    const CPoint offset = GetContentOffset();
    const int nOffset = uID == kVerticalBarID ? offset.y : offset.x;
    return m_pParent ? m_pParent->OnBaseMessage(m_uID, kCodePosition, (unsigned int)nOffset, (long)uID) : 0;
}

void MScrollView::SetControlRect(CRect rect)
{
    const CPoint before = GetContentOffset();
    MPanel::SetControlRect(rect);
    // A new size or content height moves the content under fixed bar
    // positions.
    if (GetContentOffset() != before)
        ContentMoved();
}

int MScrollView::OnControlScroll(int nKind, unsigned int nDirection, CPoint pt)
{
    const int nBefore = GetContentOffset().y;
    const int nResult = MPanel::OnControlScroll(nKind, nDirection, pt);
    const int nAfter = GetContentOffset().y;
    if (nAfter != nBefore && m_pParent)
        m_pParent->OnBaseMessage(m_uID, kCodePosition, (unsigned int)nAfter, (long)kVerticalBarID);
    return nResult;
}

} // namespace Vesk
