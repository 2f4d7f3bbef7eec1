#pragma once

// Library-internal: the tree of controls as screen readers see it, and the
// geometry of a control on the window. Window thread only.
#include "core/Types.h"

#include <vector>

namespace Vesk {

class MComboBox;
class MControl;
class MScroll;
class PaintManager;

// Reads the protected state of controls that the accessibility provider
// reports (area children, scroll-bar geometry). A friend of MControl and
// MScroll; nothing else uses it.
class AccessibleView {
public:
    // Area children, then children (drawing order), each list under its lock.
    static void Children(MControl& control, std::vector<MControl*>& out);
    static bool HasChild(MControl& control, const MControl* pChild);
    // One of the control's area children (drawn beneath it, never scrolled).
    static bool HasAreaChild(MControl& control, const MControl* pChild);

    // A scroll bar's position arithmetic: the thumb travels nTravel pixels
    // from nTrackStart while the position runs 0 ... nRange.
    struct Bar {
        bool bVertical = false;
        bool bScrollable = false;
        int nRange = 0, nPos = 0, nPage = 0, nLine = 0;
        int nThumbStart = 0, nTrackStart = 0, nTravel = 0;
    };
    static bool ReadBar(MScroll& bar, Bar& info);

    // A combo's drop-down is open (it holds one).
    static bool DropDownOpen(const MComboBox& combo);
};

namespace Accessible {

// The controls below pOwner (null: the window's area controls, then its
// controls), in drawing order; bShownOnly leaves out the hidden ones.
void ChildrenOf(PaintManager& pm, MControl* pOwner, std::vector<MControl*>& out, bool bShownOnly);
// The control whose lists hold the control (null for a control of the
// window's own lists). *pbFound is false when no list of the window holds it.
MControl* OwnerOf(PaintManager& pm, MControl& control, bool* pbFound = nullptr);
// Visible, and so is every control above it in the window's lists.
bool IsShown(PaintManager& pm, MControl& control);

// Where a control is on the window, in client coordinates: its rectangle
// moved by the scroll offsets of the panels above it (their own bars do not
// move), and the part of the window that scrolling leaves it (the client
// area cut by every scrolled panel above it).
struct Placement {
    CRect rcWindow;
    CRect rcClip;
    bool Visible() const
    {
        CRect rc;
        return rc.IntersectRect(rcWindow, rcClip) != 0;
    }
};
Placement PlacementOf(PaintManager& pm, MControl& control);

} // namespace Accessible
} // namespace Vesk
