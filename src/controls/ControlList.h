#pragma once

// The two list operations every owner of control pointers needs. Inside the
// library only.
#include <algorithm>
#include <vector>

namespace Vesk {

class MControl;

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

} // namespace Vesk
