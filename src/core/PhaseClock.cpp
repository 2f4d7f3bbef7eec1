/*
 * Splits elapsed time among phases so that one phase is charged at a time. Entering a phase
 * charges the time so far to the one it interrupts and returns that one's number; leaving switches
 * back to it, so the nesting lives in the callers' saved numbers. The state is plain globals
 * without a lock, so one thread has to do it all.
 */
#include "core/PhaseClock.h"

namespace Vesk {
namespace Internal {

volatile bool g_bPhaseClock = false;

namespace {

PhaseTotals g_totals;
int g_nCurrent = kPhaseOutside;
LONGLONG g_llSince = 0;   // when the current phase was last charged
double g_dUsPerTick = 0;

LONGLONG Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Charges the time since the last switch to the current phase, then makes
// nNext current.
void SwitchTo(int nNext)
{
    const LONGLONG now = Now();
    g_totals.us[g_nCurrent] += (double)(now - g_llSince) * g_dUsPerTick;
    g_llSince = now;
    g_nCurrent = nNext;
}

} // namespace

int EnterPhase(int nPhase)
{
    // kPhaseOutside cannot be entered, and LeavePhase ignores the -1.
    if (nPhase <= kPhaseOutside || nPhase >= kPhaseCount)
        return -1;
    const int nOuter = g_nCurrent;
    SwitchTo(nPhase);
    ++g_totals.entries[nPhase];
    return nOuter;
}

void LeavePhase(int nOuter)
{
    // The clock may have been stopped inside the scope.
    if (g_bPhaseClock && nOuter >= 0 && nOuter < kPhaseCount)
        SwitchTo(nOuter);
}

void RunPhaseClockForTesting(bool bRun)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // At 10,000,000 ticks a second this is 0.1, so 250 ticks count as 25 microseconds.
    g_dUsPerTick = frequency.QuadPart > 0 ? 1e6 / (double)frequency.QuadPart : 0.0;
    g_totals = PhaseTotals();
    g_nCurrent = kPhaseOutside;
    g_llSince = Now();
    g_bPhaseClock = bRun;
}

void ReadPhaseClockForTesting(PhaseTotals& totals)
{
    // Switching to the phase already current charges its running time without counting an entry.
    if (g_bPhaseClock)
        SwitchTo(g_nCurrent);
    totals = g_totals;
}

const char* PhaseNameForTesting(int nPhase)
{
    static const char* const names[kPhaseCount] = { "outside",    "dispatch", "hover",      "mark",
                                                    "invalidate", "update",   "beginpaint", "background",
                                                    "controls",   "caret",    "flush",      "blit",
                                                    "endpaint",   "pause",    "tick" };
    return nPhase >= 0 && nPhase < kPhaseCount ? names[nPhase] : "";
}

} // namespace Internal
} // namespace Vesk
