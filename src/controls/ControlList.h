#pragma once

// The list operations every owner of control pointers needs. Inside the
// library only.
#include "core/Types.h"

#include <algorithm>
#include <vector>

namespace Vesk {

class MControl;
class PaintManager;

inline bool ListContains(const std::vector<MControl*>& list, const MControl* pControl)
{
    return std::find(list.begin(), list.end(), pControl) != list.end();
}

// Removes the first entry of the control, keeping the order of the others;
// false when it was not there.
inline bool ListErase(std::vector<MControl*>& list, const MControl* pControl)
{
    auto it = std::find(list.begin(), list.end(), pControl);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// The index after the control's entry, looked for from the end (new controls
// are appended, so a control that makes itself known while being set up is
// found at once); 0 when it is not in the list.
inline size_t IndexAfter(const std::vector<MControl*>& list, const MControl* pControl)
{
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == pControl)
            return i + 1;
    return 0;
}

// Adds the control and each descendant (area children too) whose cached
// picture is stale, so that drawing the tree somewhere else (a drag picture)
// can mark them stale again afterwards: a picture rebuilt over pixels that
// are not the window's must never be shown.
void CollectStalePictures(MControl* pControl, std::vector<MControl*>& stale);

// A paint manager that goes before a control it made for a caller's own list
// tells the control and its descendants: their manager becomes null, so that
// their destructors and operations never reach it.
void ForgetManager(MControl* pControl, PaintManager* pManager);

// Repaint marking, for the paint manager and for containers alike: the
// controls drawn after a requester hold an old copy of what lies beneath
// them. Each visible control of the list from index first on that overlaps
// rect is marked stale (with the window's background colour) and rcArea
// grows by its rectangle.
void MarkStaleFrom(const std::vector<MControl*>& list, size_t first, const CRect& rect, unsigned long dwBackColor,
                   CRect& rcArea);

} // namespace Vesk
