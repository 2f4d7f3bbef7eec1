#pragma once

// Library-internal: where the time of a paint or a message goes. The
// benchmark turns the clock on and reads, per step of the path (dispatch,
// hover walk, repaint marking, the paint's own steps), the time spent in it
// alone: a step entered inside another pauses the outer one. Switched off
// (always, outside the benchmark) a step costs one test of a flag.
//
// Window thread only: the steps are one stack, kept by the thread that
// paints and dispatches.
#include "core/Export.h"

namespace Vesk {
namespace Internal {

enum Phase {
    kPhaseOutside,     // none of the library's steps: the caller's own time
    kPhaseDispatch,    // the window procedure down to the paint manager's handlers
    kPhaseHover,       // the hit test and hover walk of a mouse move, with the controls' handlers
    kPhaseMark,        // repaint requests: marking the controls drawn above as stale
    kPhaseInvalidate,  // InvalidateRect
    kPhaseUpdate,      // UpdateWindow's own time, around the paint it sends
    kPhaseBeginPaint,  // the update and client rectangles, BeginPaint
    kPhaseBackground,  // the background laid beneath what is drawn
    kPhaseControls,    // the controls' drawing (cached pictures, stale ones redrawn)
    kPhaseCaret,       // the caret
    kPhaseFlush,       // finishing the picture: the GDI batch, a layered window's alpha, the message box
    kPhaseBlit,        // the picture to the window (BitBlt, or UpdateLayeredWindow)
    kPhaseEndPaint,    // EndPaint
    kPhasePause,       // the pause after a paint
    kPhaseTick,        // a multimedia-timer tick on the window's thread
    kPhaseCount
};

// Time per phase in microseconds, and how often each was entered.
struct PhaseTotals {
    double us[kPhaseCount];
    unsigned int entries[kPhaseCount];
};

// Clears the totals and starts (or, with false, stops) the clock.
VESK_API void RunPhaseClockForTesting(bool bRun);
VESK_API void ReadPhaseClockForTesting(PhaseTotals& totals);
// The short name of a phase ("dispatch", "hover", ...); "" out of range.
VESK_API const char* PhaseNameForTesting(int nPhase);

VESK_API extern volatile bool g_bPhaseClock;
VESK_API int EnterPhase(int nPhase);
VESK_API void LeavePhase(int nOuter);

// Charges the time from here to the end of the scope to one phase.
class PhaseScope {
public:
    explicit PhaseScope(int nPhase) : m_nOuter(g_bPhaseClock ? EnterPhase(nPhase) : -1) {}
    ~PhaseScope()
    {
        if (m_nOuter >= 0)
            LeavePhase(m_nOuter);
    }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    int m_nOuter;
};

} // namespace Internal
} // namespace Vesk
