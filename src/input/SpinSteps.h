#pragma once

// The arithmetic of the spin fields (the drawn spin box and the rich-edit
// spin field): one step that wraps at the ends of the range, and the clamp of
// a typed value. Library-internal; overflow-safe at the ends of int.
#include <climits>

namespace Vesk {
namespace Internal {

// value + 1; past the maximum (or at INT_MAX) the minimum.
inline int SpinStepUp(int nValue, int nMin, int nMax)
{
    return (nValue >= nMax || nValue == INT_MAX) ? nMin : nValue + 1;
}

// value - 1; below the minimum (or at INT_MIN) the maximum.
inline int SpinStepDown(int nValue, int nMin, int nMax)
{
    return (nValue <= nMin || nValue == INT_MIN) ? nMax : nValue - 1;
}

// A typed value clamped into [min, max]; taken as is when the range is
// inverted (min > max), as the range is stored unchecked.
inline int SpinClamp(long long llValue, int nMin, int nMax)
{
    if (nMin > nMax)
        return llValue < INT_MIN ? INT_MIN : llValue > INT_MAX ? INT_MAX : (int)llValue;
    return llValue < nMin ? nMin : llValue > nMax ? nMax : (int)llValue;
}

} // namespace Internal
} // namespace Vesk
