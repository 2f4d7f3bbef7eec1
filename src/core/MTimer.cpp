#include "core/MTimer.h"

#include "core/Lock.h"
#include "core/NoThrow.h"

#include <mmsystem.h>

#include <algorithm>
#include <cwchar>

int CMTimer::m_bIsTmierOK = 0;
UINT CMTimer::m_uAccuracy = 1;

// Every live instance, in construction order. The timer thread looks its
// owner up here before touching it, so a tick for a destroyed instance is
// recognised without dereferencing it.
std::vector<CMTimer*> g_vecMTimer;

namespace {

// A callback that has passed its check and is running user code; killers wait
// for these to finish.
struct RunningCall {
    CMTimer* pOwner;
    UINT uTimerID;
    DWORD dwThreadID;
};

// The registry lock guards g_vecMTimer, every instance's record list and the
// running calls. The timer thread takes it only for its look-ups, never across
// OnMTimer, and no WINMM function is called while it is held: the service may
// hold its own lock while it runs our callback, so waiting on it from under
// ours could deadlock.
struct Registry {
    CRITICAL_SECTION cs;
    CONDITION_VARIABLE callEnded;
    std::vector<RunningCall> calls;

    Registry()
    {
        InitializeCriticalSection(&cs);
        InitializeConditionVariable(&callEnded);
    }
    // Never deleted: a host's static registry may still stop its timers
    // while the process shuts down.
};

Registry g_registry;

using Vesk::ScopedLock;

// The resolution bookkeeping has a lock of its own. Whoever raises the
// resolution holds it while calling WINMM, and WINMM may hold a lock of its
// own while it runs our callback on the timer thread: so a kill made from
// inside OnMTimer must never wait for this lock. Releases are counted first
// and applied by whoever holds (or next takes) the lock.
struct Resolution {
    CRITICAL_SECTION cs;
    int nTimers = 0;           // started timers that hold the resolution
    UINT uInUse = 0;           // what timeBeginPeriod was given; 0 while not raised
    volatile LONG nPending = 0;  // releases not applied yet

    Resolution() { InitializeCriticalSection(&cs); }
};

Resolution g_resolution;

// Under the lock: the releases counted so far; the last timer's returns the
// resolution.
void ApplyReleases()
{
    for (LONG n = InterlockedExchange(&g_resolution.nPending, 0); n > 0; --n) {
        if (g_resolution.nTimers > 0 && --g_resolution.nTimers == 0 && g_resolution.uInUse != 0) {
            timeEndPeriod(g_resolution.uInUse);
            g_resolution.uInUse = 0;
        }
    }
}

// Applies the counted releases unless another thread holds the lock, which
// then applies them itself when it leaves (the count is raised before the
// lock is tried, so none is missed). Never waits.
void DrainReleases()
{
    while (g_resolution.nPending > 0 && TryEnterCriticalSection(&g_resolution.cs)) {
        ApplyReleases();
        LeaveCriticalSection(&g_resolution.cs);
    }
}

bool SameName(const Vesk::CString& a, const Vesk::CString& b)
{
    return a.GetLength() == b.GetLength() && wmemcmp(a.GetString(), b.GetString(), (size_t)a.GetLength()) == 0;
}

bool IsLive(const CMTimer* p)
{
    return std::find(g_vecMTimer.begin(), g_vecMTimer.end(), p) != g_vecMTimer.end();
}

// HoldResolution's work, under the lock.
UINT HoldResolutionLocked()
{
    ApplyReleases();
    if (!CMTimer::m_bIsTmierOK) {
        TIMECAPS caps = {};
        if (timeGetDevCaps(&caps, sizeof(caps)) == TIMERR_NOERROR) {
            UINT uPeriod = std::max<UINT>(caps.wPeriodMin, 1);
            CMTimer::m_uAccuracy = std::min<UINT>(uPeriod, caps.wPeriodMax);
            CMTimer::m_bIsTmierOK = 1;
        }
    }
    ++g_resolution.nTimers;
    // A failed query leaves the resolution alone; the next SetTimer tries again.
    if (CMTimer::m_bIsTmierOK && g_resolution.uInUse == 0) {
        UINT uPeriod = CMTimer::m_uAccuracy;
        if (uPeriod != 0 && timeBeginPeriod(uPeriod) == TIMERR_NOERROR)
            g_resolution.uInUse = uPeriod;
    }
    return CMTimer::m_uAccuracy;
}

// The resolution is raised while any instance has a running timer and
// returned when the last one stops, so the begin and end calls always pair up
// across instances: one timeBeginPeriod when the count leaves 0, one
// timeEndPeriod with the same value when it comes back to 0. The capabilities
// are read only until the first successful query (m_bIsTmierOK); after that
// m_uAccuracy is reused, also for raising the resolution again later.
UINT HoldResolution()
{
    UINT uResolution;
    {
        ScopedLock lock(g_resolution.cs);
        uResolution = HoldResolutionLocked();
    }
    DrainReleases();
    return uResolution;
}

void ReleaseResolution()
{
    InterlockedIncrement(&g_resolution.nPending);
    DrainReleases();
}

// Stops a started timer. TIME_KILL_SYNCHRONOUS makes the service itself wait
// for a running callback; the caller holds no lock of ours here.
void StopTimer(UINT uTimerID)
{
    if (uTimerID == 0)
        return;  // a refused timer never ran
    timeKillEvent(uTimerID);
    ReleaseResolution();
}

// Waits until no callback of pOwner (of uTimerID, or of any timer when bAll)
// is running on another thread. The calling thread's own call is skipped:
// that is a KillTimer made from inside OnMTimer, which must not wait for
// itself. Belt and braces beside TIME_KILL_SYNCHRONOUS, which only covers the
// time the service spends in the callback, not our look-ups around it.
void WaitForCalls(const CMTimer* pOwner, UINT uTimerID, bool bAll)
{
    const DWORD dwSelf = GetCurrentThreadId();
    ScopedLock lock(g_registry.cs);
    for (;;) {
        bool bBusy = false;
        for (const RunningCall& call : g_registry.calls) {
            if (call.pOwner == pOwner && (bAll || call.uTimerID == uTimerID) && call.dwThreadID != dwSelf) {
                bBusy = true;
                break;
            }
        }
        if (!bBusy)
            return;
        SleepConditionVariableCS(&g_registry.callEnded, &g_registry.cs, INFINITE);
    }
}

} // namespace

CMTimer::CMTimer()
{
    ScopedLock lock(g_registry.cs);
    try {
        g_vecMTimer.push_back(this);
    } catch (...) {
        // Out of memory: the instance still works as a list, but its ticks
        // find no live owner and are dropped.
    }
}

// A copy is a new registry of its own: it starts without records (it must
// not stop the original's timers when it goes) and joins the live list so
// that it can start timers.
CMTimer::CMTimer(const CMTimer&) : CMTimer() {}

// The target's timers belong to the target, and the source's to the source;
// there is nothing else to copy.
CMTimer& CMTimer::operator=(const CMTimer&)
{
    return *this;
}

CMTimer::~CMTimer()
{
    KillTimer();
    ScopedLock lock(g_registry.cs);
    g_vecMTimer.erase(std::remove(g_vecMTimer.begin(), g_vecMTimer.end(), this), g_vecMTimer.end());
}

void CMTimer::OnMTimer(UINT, Vesk::CString) {}

int CMTimer::SetTimer(UINT uPeriod, Vesk::CString strName, int bAppTimer)
{
    const UINT uResolution = HoldResolution();
    // Outside the registry lock: the service may be running one of our
    // callbacks, which would wait for that lock. A tick arriving before the
    // record below exists finds no record and is skipped.
    const UINT uTimerID = timeSetEvent(uPeriod, uResolution, &CMTimer::TimerCallProc, (DWORD_PTR)this,
                                       TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
    if (uTimerID == 0)
        ReleaseResolution();

    bool bRecorded = false;
    {
        ScopedLock lock(g_registry.cs);
        try {
            m_vecTimer.push_back(MTimerInfo{ uTimerID, strName, bAppTimer });
            bRecorded = true;
        } catch (...) {
        }
    }
    if (!bRecorded) {
        // No record means nobody could ever stop it.
        StopTimer(uTimerID);
        WaitForCalls(this, uTimerID, false);
        return 0;
    }
    return (int)uTimerID;
}

int CMTimer::KillTimer(UINT uTimerID)
{
    return KillFirst([uTimerID](const MTimerInfo& info) { return info.uTimerID == uTimerID; });
}

int CMTimer::KillTimer(Vesk::CString strName)
{
    return KillFirst([&strName](const MTimerInfo& info) { return SameName(info.strName, strName); });
}

template <typename Match> int CMTimer::KillFirst(Match match)
{
    UINT uTimerID = 0;
    bool bFound = false;
    int nLeft = 0;
    {
        ScopedLock lock(g_registry.cs);
        for (auto it = m_vecTimer.begin(); it != m_vecTimer.end(); ++it) {
            if (match(*it)) {
                uTimerID = it->uTimerID;
                m_vecTimer.erase(it);
                bFound = true;
                break;
            }
        }
        nLeft = (int)m_vecTimer.size();
    }
    if (bFound && uTimerID != 0) {
        // The record is gone, so ticks from now on are dropped; stopping the
        // timer and waiting covers the one that may be running.
        StopTimer(uTimerID);
        WaitForCalls(this, uTimerID, false);
    }
    return nLeft;
}

void CMTimer::KillTimer()
{
    std::vector<MTimerInfo> vecGone;
    {
        ScopedLock lock(g_registry.cs);
        vecGone.swap(m_vecTimer);
    }
    for (const MTimerInfo& info : vecGone)
        StopTimer(info.uTimerID);
    WaitForCalls(this, 0, true);
}

int CMTimer::HasRecord(UINT uTimerID) const
{
    for (const MTimerInfo& info : m_vecTimer) {
        if (info.uTimerID == uTimerID)
            return 1;
    }
    return 0;
}

int CMTimer::GetTimerIsRun(UINT uTimerID)
{
    ScopedLock lock(g_registry.cs);
    return HasRecord(uTimerID);
}

int CMTimer::GetTimerIsRun(Vesk::CString strName)
{
    ScopedLock lock(g_registry.cs);
    for (const MTimerInfo& info : m_vecTimer) {
        if (SameName(info.strName, strName))
            return 1;
    }
    return 0;
}

Vesk::CString CMTimer::GetTimerName(UINT uTimerID)
{
    ScopedLock lock(g_registry.cs);
    for (const MTimerInfo& info : m_vecTimer) {
        if (info.uTimerID == uTimerID)
            return info.strName;
    }
    return Vesk::CString();
}

int CMTimer::IsAppTimer(UINT uTimerID)
{
    ScopedLock lock(g_registry.cs);
    for (const MTimerInfo& info : m_vecTimer) {
        if (info.uTimerID == uTimerID)
            return info.bAppTimer;
    }
    return 0;
}

CMTimer* CMTimer::GetMTimer(UINT uTimerID)
{
    ScopedLock lock(g_registry.cs);
    for (CMTimer* pTimer : g_vecMTimer) {
        if (pTimer->HasRecord(uTimerID))
            return pTimer;
    }
    return nullptr;
}

void CALLBACK CMTimer::TimerCallProc(UINT uTimerID, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR)
{
    CMTimer* pTimer = reinterpret_cast<CMTimer*>(dwUser);
    if (!pTimer)
        return;
    const RunningCall call = { pTimer, uTimerID, GetCurrentThreadId() };
    {
        // A late tick, for an instance that is gone or a timer that was
        // killed, is dropped before anything of the instance is touched.
        ScopedLock lock(g_registry.cs);
        if (!IsLive(pTimer) || !pTimer->HasRecord(uTimerID))
            return;
        try {
            g_registry.calls.push_back(call);
        } catch (...) {
            return;  // an untracked call could outlive a killer: skip this tick
        }
    }

    // No exception of an override goes into the timer service's thread; the
    // call is still counted off below, so that killers do not wait forever.
    Vesk::Internal::CallNoThrow([&] {
        pTimer->OnMTimer(uTimerID);

        // Looked up only now, so a plain notification that killed its own
        // timer also suppresses the named one. The instance is still live
        // unless the notification itself destroyed it on this thread.
        int bAppTimer = 0;
        Vesk::CString strName;
        {
            ScopedLock lock(g_registry.cs);
            if (IsLive(pTimer)) {
                bAppTimer = pTimer->IsAppTimer(uTimerID);
                if (bAppTimer)
                    strName = pTimer->GetTimerName(uTimerID);
            }
        }
        if (bAppTimer)
            pTimer->OnMTimer(uTimerID, strName);
    });

    ScopedLock lock(g_registry.cs);
    for (auto it = g_registry.calls.begin(); it != g_registry.calls.end(); ++it) {
        if (it->pOwner == call.pOwner && it->uTimerID == call.uTimerID && it->dwThreadID == call.dwThreadID) {
            g_registry.calls.erase(it);
            break;
        }
    }
    WakeAllConditionVariable(&g_registry.callEnded);
}

namespace Vesk {
namespace Internal {
UINT TimerResolutionInUseForTesting()
{
    UINT uInUse;
    {
        ScopedLock lock(g_resolution.cs);
        ApplyReleases();
        uInUse = g_resolution.uInUse;
    }
    DrainReleases();
    return uInUse;
}

void LockTimerResolutionForTesting(int bLock)
{
    if (bLock) {
        EnterCriticalSection(&g_resolution.cs);
        return;
    }
    LeaveCriticalSection(&g_resolution.cs);
    DrainReleases();
}
} // namespace Internal
} // namespace Vesk
