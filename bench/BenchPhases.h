#pragma once

// The phase breakdown of the benchmark (--phases): where the time of a hover
// change and of a warm full repaint goes, step by step along the path.
#include "core/PhaseClock.h"

#include <functional>
#include <string>
#include <vector>

namespace VeskBench {

struct PhaseRun {
    std::string name;   // "hover_n100", "repaint_warm_n100", ...
    int reps = 0;
    double totalUs = 0;  // the whole of the repetitions, as the bench timed them
    Vesk::Internal::PhaseTotals totals = {};
};

// Runs fn(i) reps times (after warmup unmeasured runs) with the phase clock on.
PhaseRun MeasurePhases(const std::string& name, int warmup, int reps, const std::function<void(int)>& fn);

// The table for people, and each phase as "phases_<run>_<phase> value us"
// through add (summed over the repetitions).
void ReportPhases(const std::vector<PhaseRun>& runs,
                  const std::function<void(const std::string&, double, const char*)>& add);

} // namespace VeskBench
