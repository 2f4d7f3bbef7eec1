#pragma once

// Library-internal: the arithmetic the text fields share. Band heights and
// rectangles are computed in 64 bits, so that no font size or rectangle a
// host passes can overflow them, and titles are read as numbers with a
// checked parse.
#include "core/Types.h"

#include <climits>

namespace Vesk {
namespace Internal {

inline int ClampToInt(long long llValue)
{
    return llValue < INT_MIN ? INT_MIN : llValue > INT_MAX ? INT_MAX : (int)llValue;
}

// An edge moved by some pixels, stopping at the ends of int.
inline int Shifted(int nEdge, int nBy)
{
    return ClampToInt((long long)nEdge + nBy);
}

// The vertical middle of a rectangle, top + height / 2.
inline int Middle(const CRect& rc)
{
    return ClampToInt((long long)rc.top + ((long long)rc.bottom - rc.top) / 2);
}

// A font size plus some pixels, as the height of a text band: never
// negative.
inline int BandHeight(int nFontSize, int nExtra)
{
    const long long llHeight = (long long)nFontSize + nExtra;
    return llHeight < 0 ? 0 : ClampToInt(llHeight);
}

// Sets rc's top and bottom to a band nBand pixels high centred in rcControl
// (the offset divided by two, truncating towards zero).
inline void CentreBand(CRect& rc, const CRect& rcControl, int nBand)
{
    const long long llTop = (long long)rcControl.top + ((long long)rcControl.bottom - rcControl.top - nBand) / 2;
    rc.top = ClampToInt(llTop);
    rc.bottom = ClampToInt(llTop + nBand);
}

// The steps of a field that stops at the ends of its range: one up to the
// highest value, one down to the lowest; a value beyond an end steps to it.
inline int ClampStepUp(int nValue, int nHighest)
{
    return nValue >= nHighest ? nHighest : nValue + 1;
}

inline int ClampStepDown(int nValue, int nLowest)
{
    return nValue <= nLowest ? nLowest : nValue - 1;
}

// A title read as a decimal number: leading blanks, an optional sign, then
// digits up to the first other character. Text without digits reads as 0;
// a number beyond int saturates at its end.
inline int ParseInt(const wchar_t* pszText)
{
    if (!pszText)
        return 0;
    while (*pszText == L' ' || *pszText == L'\t')
        ++pszText;
    bool bNegative = false;
    if (*pszText == L'+' || *pszText == L'-')
        bNegative = *pszText++ == L'-';
    long long llValue = 0;
    for (; *pszText >= L'0' && *pszText <= L'9'; ++pszText) {
        llValue = llValue * 10 + (*pszText - L'0');
        if (llValue > (long long)INT_MAX + 1)
            llValue = (long long)INT_MAX + 1;  // saturated: further digits change nothing
    }
    return ClampToInt(bNegative ? -llValue : llValue);
}

} // namespace Internal
} // namespace Vesk
