#pragma once

// How long a balloon tip stays and where it sits relative to its anchor.
// Both are open 32-bit enumerations: hosts may pass any value (a type not
// named here times out like the first one; a mode not named here places
// the balloon nowhere).

namespace Vesk {

enum AIRBLADDER_TYPE : int {
    AIRBLADDER_TYPE_TIMED = 1,  // hides itself after five seconds
    AIRBLADDER_TYPE_STAY = 4,   // stays until it is hidden
    AIRBLADDER_TYPE_HOVER = 5,  // hover help of a button (timed)
};

enum AIRBLADDER_MODE : int {
    AIRBLADDER_MODE_RIGHT = 1,   // right of and below the anchor
    AIRBLADDER_MODE_LEFT = 2,    // left of the anchor
    AIRBLADDER_MODE_BELOW = 3,   // below, the anchor 25 pixels in from the left
    AIRBLADDER_MODE_ABOVE = 4,   // centred above the anchor
    AIRBLADDER_MODE_PINNED = 5,  // right of the anchor; stays when focus leaves
};

} // namespace Vesk
