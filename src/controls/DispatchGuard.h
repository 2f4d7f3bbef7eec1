#pragma once

// Library-internal: watching a control through a call that may delete it.
#include "controls/MControl.h"

namespace Vesk {

// Watches a control through a call that may end in its deletion (a handler
// that reports to the host). Guards nest: a deletion clears every watcher.
class DispatchGuard {
public:
    explicit DispatchGuard(MControl& control) : m_control(control), m_pOuter(control.m_pDispatchAlive)
    {
        control.m_pDispatchAlive = &m_bAlive;
    }
    ~DispatchGuard()
    {
        if (m_bAlive)
            m_control.m_pDispatchAlive = m_pOuter;
        else if (m_pOuter)
            *m_pOuter = false;
    }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;
    bool Alive() const { return m_bAlive; }

private:
    MControl& m_control;
    bool* m_pOuter;
    bool m_bAlive = true;
};

// Holds a control's child-list lock across calls into its children that
// may report. The host may answer such a report by deleting the control
// itself (a page removed from the report of a button on it): the lock then
// went with the control, so it is not left again, and the walk must touch
// nothing of the control once Alive() is false.
class ChildWalk {
public:
    ChildWalk(MControl& control, CRITICAL_SECTION& cs) : m_guard(control), m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~ChildWalk()
    {
        if (m_guard.Alive())
            LeaveCriticalSection(&m_cs);
    }
    ChildWalk(const ChildWalk&) = delete;
    ChildWalk& operator=(const ChildWalk&) = delete;
    bool Alive() const { return m_guard.Alive(); }

private:
    DispatchGuard m_guard;
    CRITICAL_SECTION& m_cs;
};

} // namespace Vesk
