#pragma once

#include "controls/MPanel.h"

namespace Vesk {

// A panel whose content scrolls with its bars: the page a host lays out once,
// in content coordinates, however tall it is. MPanel only shifts the mouse
// points it hands its children; the view also draws them shifted by the
// bars' offsets and clipped to itself, so every child is hit where it shows
// and nothing of the content is hit outside the view (except by a press that
// started inside, which keeps its hold on the mouse).
//
// Content coordinates: at offset (0, 0) they are the window's, so a child at
// the view's top-left corner has the view's own top-left. The content size
// is taken from the last child when the view is laid out (SetControlRect,
// which a host calls once the view is filled); the vertical bar appears
// when the content is taller than the view, the horizontal one when it is
// wider. Ids 1 and 2 are the bars': children use other ids.
//
// Area children (CreateArea) stay in place beneath the content: a backdrop
// that does not scroll.
//
// Reports: the children's reports pass up unchanged, as a panel's do. The
// view reports its own scrolling by the user (the wheel, a drag or a page
// click on a bar) as (its id, kCodePosition, the new content offset along
// that direction in pixels, 1 vertical or 2 horizontal); it sends the report
// last, so the host may delete the view from it.
//
// Ownership and threads: as for any control, the list that holds the view
// owns it, and the view owns its children; only the window's thread calls it.
// Factory name "MScrollView" (both factories).
class VESK_API MScrollView : public MPanel {
public:
    MScrollView(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1);
    // A copy takes the view's settings and bars of its own, as a panel's does.
    MScrollView(const MScrollView& other);
    MScrollView& operator=(const MScrollView& other);
    ~MScrollView() override;

    // The offset the bars give now: content point = view point + offset.
    CPoint GetContentOffset() const;
    // Scrolls as near to a content offset as the bars allow (clamped to the
    // content); not reported. 1 when the content moved.
    int SetContentOffset(int x, int y);

    int DrawSubControls(HDC& hdc, CRect rcPaint) override;
    void SetUpdate(int bUpdate, unsigned long dwBackColor) override;
    int OnMousePointChange(CPoint& pt) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;
    void SetControlRect(CRect rect) override;

protected:
    int OnControlScroll(int nKind, unsigned int nDirection, CPoint pt) override;

private:
    // Every child's cached picture was made at the old offset, over other
    // pixels: all are marked stale and the view is painted again.
    void ContentMoved();
};

} // namespace Vesk
