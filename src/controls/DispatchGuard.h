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

} // namespace Vesk
