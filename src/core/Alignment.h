#pragma once

// Library-internal: a title's alignment code as GDI+ takes it.
#include "core/Gdiplus.h"

namespace Vesk {
namespace Internal {

// uCode against the codes that mean centred and far (each family has its
// own); anything else is near.
inline Gdiplus::StringAlignment AlignmentOf(unsigned int uCode, unsigned int uCentre, unsigned int uFar)
{
    if (uCode == uCentre)
        return Gdiplus::StringAlignmentCenter;
    if (uCode == uFar)
        return Gdiplus::StringAlignmentFar;
    return Gdiplus::StringAlignmentNear;
}

} // namespace Internal
} // namespace Vesk
