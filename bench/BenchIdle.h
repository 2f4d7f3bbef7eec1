#pragma once

// The idle cost of a window: the sample's main window shown and left alone,
// as a share of one core and as messages handled per second.
#include <string>
#include <vector>

namespace VeskBench {

struct IdleRun {
    std::string name;         // "idle_sample", ...
    std::string what;         // a line for people
    double seconds = 0;       // wall time
    double cpuPercent = 0;    // process CPU time (GetProcessTimes) / wall time, % of one core
    double messagesPerSecond = 0;  // messages the window procedure handled
};

// Each scenario for the given time, one after the other.
std::vector<IdleRun> MeasureIdle(unsigned int uMilliseconds);

} // namespace VeskBench
