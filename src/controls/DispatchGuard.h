#pragma once

// Library-internal: watching a control or a paint manager through a call
// that may delete it.
#include "controls/MControl.h"
#include "windows/PaintManager.h"

namespace Vesk {

// Watches an object through a call that may end in its deletion (a handler
// that reports to the host, and a host that deletes the control, its panel
// or its whole dialog from the report). The object's destructor clears the
// flag its slot points to; guards nest, and a deletion clears every watcher
// on the way out. After a call, Alive() false means: touch nothing of it.
//
// A paint manager is watched the same way, which is how its window's walks
// and the dialog that embeds it learn that the host deleted the dialog.
class DispatchGuard {
public:
    explicit DispatchGuard(MControl& control) : DispatchGuard(control.m_pDispatchAlive) {}
    explicit DispatchGuard(PaintManager& manager) : DispatchGuard(manager.m_pDispatchAlive) {}
    ~DispatchGuard()
    {
        if (m_bAlive)
            m_slot = m_pOuter;
        else if (m_pOuter)
            *m_pOuter = false;
    }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;
    bool Alive() const { return m_bAlive; }

private:
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
// The watched object holds the guard's address only while the guard lives:
// the destructor takes it back.
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    explicit DispatchGuard(bool*& slot) : m_slot(slot), m_pOuter(slot) { slot = &m_bAlive; }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

    bool*& m_slot;  // the watched object's own pointer: touched only while it lives
    bool* m_pOuter;
    bool m_bAlive = true;
};

// Holds one of the watched object's list locks across calls into the list's
// controls that may report. When the host deletes the object from such a
// report, the lock went with it: the walk then stops, touches nothing and
// does not leave the lock.
class GuardedWalk {
public:
    template <class Watched>
    GuardedWalk(Watched& watched, CRITICAL_SECTION& cs) : m_guard(watched), m_cs(cs)
    {
        EnterCriticalSection(&m_cs);
    }
    ~GuardedWalk()
    {
        if (m_guard.Alive())
            LeaveCriticalSection(&m_cs);
    }
    GuardedWalk(const GuardedWalk&) = delete;
    GuardedWalk& operator=(const GuardedWalk&) = delete;
    bool Alive() const { return m_guard.Alive(); }

private:
    DispatchGuard m_guard;
    CRITICAL_SECTION& m_cs;
};

} // namespace Vesk
