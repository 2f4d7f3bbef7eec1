#pragma once

// The layouts of the picture controls and the directions of a sliding
// picture. Both are open 32-bit enumerations: a host may store any value (a
// show mode not named here draws no image; a slide mode not named here shows
// nothing and ends at its first tick).

namespace Vesk {

enum enumShowMode : int {
    SHOW_MODE_NORMAL = 0,   // unscaled, placed by the control's alignment
    SHOW_MODE_TILE = 1,     // tiled from the top-left corner, edge tiles cut
    SHOW_MODE_STRETCH = 2,  // stretched over the whole control
    SHOW_MODE_FRAME = 3,    // nine pieces, corners of the frame size kept
    SHOW_MODE_MID = 4,      // nine pieces with four border sizes
    SHOW_MODE_CUSTOM = 5,   // a chosen source rectangle stretched over the control (MPicture)
};

enum SLIDER_MODE : int {
    SLIDER_MODE_LEFT = 1,   // enters from the left
    SLIDER_MODE_TOP = 2,    // comes down from the top
    SLIDER_MODE_RIGHT = 3,  // enters from the right
};

} // namespace Vesk
