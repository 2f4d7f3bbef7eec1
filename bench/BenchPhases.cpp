/*
 * Runs a function repeatedly under the phase clock and reports how the time divides between
 * phases. MeasurePhases starts the clock only after the warm-up runs and keeps the totals beside
 * its own wall time; ReportPhases sets each phase against that wall time.
 */
#include "BenchPhases.h"

#include "BenchStats.h"

#include <cstdio>

namespace VeskBench {

using namespace Vesk::Internal;

PhaseRun MeasurePhases(const std::string& name, int warmup, int reps, const std::function<void(int)>& fn)
{
    for (int i = 0; i < warmup; ++i)
        fn(i);
    PhaseRun run;
    run.name = name;
    run.reps = reps;
    RunPhaseClockForTesting(true);
    const double t0 = NowUs();
    // The step number runs on from the warm-up: with warmup 10 and reps 3, fn gets 10, 11 and 12.
    // A function that alternates by step so keeps its rhythm.
    for (int i = 0; i < reps; ++i)
        fn(warmup + i);
    run.totalUs = NowUs() - t0;
    ReadPhaseClockForTesting(run.totals);
    RunPhaseClockForTesting(false);
    return run;
}

void ReportPhases(const std::vector<PhaseRun>& runs,
                  const std::function<void(const std::string&, double, const char*)>& add)
{
    printf("\nPhase breakdown: time in each step alone (a step inside another pauses it), summed over the\n"
           "repetitions; per rep = sum / repetitions; \"outside\" is the bench's own loop.\n");
    for (const PhaseRun& run : runs) {
        printf("%s, %d repetitions, %.1f us in all, %.2f us each\n", run.name.c_str(), run.reps, run.totalUs,
               run.reps > 0 ? run.totalUs / run.reps : 0.0);
        printf("  %-12s %12s %10s %7s %9s\n", "phase", "sum us", "per rep", "share", "entries");
        for (int p = 0; p < kPhaseCount; ++p) {
            const double us = run.totals.us[p];
            // A phase is left out only when it has neither time nor entries.
            if (us <= 0.0 && run.totals.entries[p] == 0)
                continue;
            printf("  %-12s %12.1f %10.2f %6.1f%% %9u\n", PhaseNameForTesting(p), us,
                   run.reps > 0 ? us / run.reps : 0.0, run.totalUs > 0 ? us * 100.0 / run.totalUs : 0.0,
                   run.totals.entries[p]);
            add("phases_" + run.name + "_" + PhaseNameForTesting(p), us, "us");
        }
    }
}

} // namespace VeskBench
