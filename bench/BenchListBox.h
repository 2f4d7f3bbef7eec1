#pragma once

// The list boxes the benchmark compares: a Vesk MListBox and a native
// LISTBOX, each of many rows (a hundred thousand by default) 30 pixels
// high in a 300 x 600 place. A wheel notch over the list and its repaint,
// and a jump of the view between the first and the last rows with its
// repaint, cost the same whatever the count: a paint draws only the rows in
// view. Filling is timed once per row.
#include "BenchStats.h"

namespace VeskBench {

struct ListBoxFigures {
    int nRows = 0;
    double fillVesk = 0, fillNative = 0;  // us per row appended
    Summary wheelVesk, wheelNative;       // us per notch with its repaint
    Summary jumpVesk, jumpNative;         // us per jump with its repaint
};

ListBoxFigures MeasureListBoxes(int nRows, int nWarmup, int nReps);

// The table for people, then one "name value unit" line per figure.
void ReportListBoxes(const ListBoxFigures& figures);

} // namespace VeskBench
