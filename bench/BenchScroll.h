#pragma once

// A wheel notch over N rows of buttons: an MScrollView against a native
// window that scrolls N BUTTON children with ScrollWindowEx.
#include "BenchStats.h"

namespace VeskBench {

struct ScrollRow {
    int n = 0;
    int nStep = 0;        // pixels one notch moves the content (the native window moves as far)
    Summary vesk, native;  // a notch and the repaint it causes, us
};

// Times alternate notches (down, up, ...) from the middle of the content.
ScrollRow MeasureScroll(int n, int warmup, int reps);

} // namespace VeskBench
