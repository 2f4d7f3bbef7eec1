#include "windows/AccessibleTree.h"

#include "controls/ControlList.h"
#include "controls/MControl.h"
#include "controls/MScroll.h"
#include "core/Lock.h"
#include "windows/PaintManager.h"

namespace Vesk {

// ---- AccessibleView -----------------------------------------------------------

void AccessibleView::Children(MControl& control, std::vector<MControl*>& out)
{
    {
        ScopedLock lock(control.m_csArea);
        out.insert(out.end(), control.m_vecAreaControls.begin(), control.m_vecAreaControls.end());
    }
    ScopedLock lock(control.m_csControls);
    out.insert(out.end(), control.m_vecControls.begin(), control.m_vecControls.end());
}

bool AccessibleView::HasChild(MControl& control, const MControl* pChild)
{
    {
        ScopedLock lock(control.m_csControls);
        if (ListContains(control.m_vecControls, pChild))
            return true;
    }
    ScopedLock lock(control.m_csArea);
    return ListContains(control.m_vecAreaControls, pChild);
}

bool AccessibleView::HasAreaChild(MControl& control, const MControl* pChild)
{
    ScopedLock lock(control.m_csArea);
    return ListContains(control.m_vecAreaControls, pChild);
}

bool AccessibleView::ReadBar(MScroll& bar, Bar& info)
{
    info.bVertical = dynamic_cast<CScrollVertical*>(&bar) != nullptr;
    if (!info.bVertical && !dynamic_cast<CScrollHorizontal*>(&bar))
        return false;
    const CRect& rc = bar.m_rcControl;
    const int nLength = info.bVertical ? rc.Height() : rc.Width();
    const int nTrack = nLength - 2 * bar.m_nArrowSize;
    info.bScrollable = bar.m_bScrollable != 0;
    info.nRange = bar.m_nMaxRange;
    info.nPos = bar.m_nCurrentPos;
    info.nPage = bar.m_nPageSize;
    info.nLine = bar.m_nLineSize;
    info.nTrackStart = (info.bVertical ? rc.top : rc.left) + bar.m_nArrowSize;
    info.nThumbStart = info.bVertical ? bar.m_rcThumb.top : bar.m_rcThumb.left;
    info.nTravel = nTrack - bar.ThumbLength(nTrack);
    return true;
}

namespace Accessible {

namespace {

// The lists of the window itself, area controls first.
void WindowChildren(PaintManager& pm, std::vector<MControl*>& out)
{
    {
        ScopedLock lock(pm.m_csArea);
        out.insert(out.end(), pm.m_vecAreaControls.begin(), pm.m_vecAreaControls.end());
    }
    ScopedLock lock(pm.m_csControls);
    out.insert(out.end(), pm.m_vecControls.begin(), pm.m_vecControls.end());
}

bool InWindowLists(PaintManager& pm, const MControl* pControl)
{
    {
        ScopedLock lock(pm.m_csControls);
        if (ListContains(pm.m_vecControls, pControl))
            return true;
    }
    ScopedLock lock(pm.m_csArea);
    return ListContains(pm.m_vecAreaControls, pControl);
}

// Depth first below pOwner: the control whose lists hold pControl.
bool FindOwner(MControl& owner, const MControl* pControl, MControl*& pFound)
{
    std::vector<MControl*> children;
    AccessibleView::Children(owner, children);
    for (MControl* pChild : children) {
        if (pChild == pControl) {
            pFound = &owner;
            return true;
        }
        if (FindOwner(*pChild, pControl, pFound))
            return true;
    }
    return false;
}

// A control's own scroll bars (ids 1 and 2) stay where they are when it
// scrolls its content, as they do for the mouse, and so do its area
// children, which are drawn beneath it as they are.
bool ScrollsWithContent(MControl& owner, const MControl& child)
{
    return child.GetControlID() != 1 && child.GetControlID() != 2 && !AccessibleView::HasAreaChild(owner, &child);
}

} // namespace

void ChildrenOf(PaintManager& pm, MControl* pOwner, std::vector<MControl*>& out, bool bShownOnly)
{
    out.clear();
    if (pOwner)
        AccessibleView::Children(*pOwner, out);
    else
        WindowChildren(pm, out);
    if (!bShownOnly)
        return;
    // A control that has not been given this window's paint manager would
    // not tell it when it goes: it stays out of the tree.
    size_t n = 0;
    for (MControl* p : out)
        if (p->IsVisible() && p->GetManager() == &pm)
            out[n++] = p;
    out.resize(n);
}

MControl* OwnerOf(PaintManager& pm, MControl& control, bool* pbFound)
{
    if (pbFound)
        *pbFound = true;
    // The parent a control reports to is nearly always the control that
    // holds it; the lists decide.
    if (MControl* pParent = dynamic_cast<MControl*>(control.GetParantObject()))
        if (AccessibleView::HasChild(*pParent, &control))
            return pParent;
    if (InWindowLists(pm, &control))
        return nullptr;
    std::vector<MControl*> top;
    WindowChildren(pm, top);
    MControl* pFound = nullptr;
    for (MControl* pTop : top)
        if (FindOwner(*pTop, &control, pFound))
            return pFound;
    if (pbFound)
        *pbFound = false;
    return nullptr;
}

bool IsShown(PaintManager& pm, MControl& control)
{
    bool bFound = true;
    for (MControl* p = &control; p;) {
        if (!p->IsVisible())
            return false;
        p = OwnerOf(pm, *p, &bFound);
        if (!bFound)
            return false;
    }
    return true;
}

Placement PlacementOf(PaintManager& pm, MControl& control)
{
    Placement place;
    place.rcWindow = control.GetRect();
    MControl* pOwner = OwnerOf(pm, control);
    if (!pOwner) {
        pm.GetClientRect(place.rcClip);
        return place;
    }
    const Placement above = PlacementOf(pm, *pOwner);
    place.rcClip = above.rcClip;
    // The owner turns a point of its own inside into one of its content;
    // the difference is its scroll offset. (A point outside it may be sent
    // anywhere, so that nothing of the content is hit there.)
    const CRect rcOwner = pOwner->GetRect();
    const CPoint ptInside(rcOwner.left + rcOwner.Width() / 2, rcOwner.top + rcOwner.Height() / 2);
    CPoint ptContent = ptInside;
    if (!rcOwner.IsRectEmpty() && ScrollsWithContent(*pOwner, control) && pOwner->OnMousePointChange(ptContent)) {
        place.rcWindow.OffsetRect(ptInside.x - ptContent.x, ptInside.y - ptContent.y);
        place.rcClip.IntersectRect(place.rcClip, above.rcWindow);
    }
    return place;
}

} // namespace Accessible
} // namespace Vesk
