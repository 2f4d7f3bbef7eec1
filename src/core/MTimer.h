#pragma once

#include "core/Types.h"

#include <vector>

// One running timer of a CMTimer.
struct MTimerInfo {
    UINT uTimerID;          // the system's id; 0 when the service refused the timer
    Vesk::CString strName;  // the caller's name; may be empty, need not be unique
    int bAppTimer;          // non-zero: expiries also arrive through OnMTimer(id, name)
};

#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251)  // the record list is reached only through the member functions
#endif

// A registry of periodic high-resolution (WINMM) timers. Each instance owns
// the timers it started, knows each by its system id and by a name, and
// reports every expiry through OnMTimer on the timer service's own thread, not
// on the thread that started the timer. App timers (a non-zero flag) also get
// the named notification, after the plain one has returned.
//
// Threads: the record lists and the list of live instances are guarded by one
// lock, which is never held while OnMTimer runs, so an override may call any
// member, including KillTimer for its own timer. KillTimer does not return
// while a callback of the killed timer is still running on another thread, so
// after it the caller may free whatever the callback touches. Two ways to
// deadlock follow, both in the caller's hands: do not call KillTimer while
// holding a lock that your OnMTimer takes, and do not let OnMTimer send (as
// SendMessage does) to the thread that may be killing the timer: either
// waits for the other. Post instead, as the paint manager does.
//
// Lifetime: the destructor is not virtual and the notifications are virtual.
// A derived class must stop its timers (KillTimer()) first thing in its own
// destructor, before its members go; otherwise a tick arriving during its
// destruction runs OnMTimer on a half-destroyed object. Do not delete a
// derived object through a CMTimer pointer.
//
// Copies: timers belong to the object that started them. A copy starts with
// no records and joins the registry, so it can start its own; assigning one
// registry to another leaves the target's timers as they were.
class VESK_API CMTimer {
public:
    CMTimer();
    CMTimer(const CMTimer& other);
    CMTimer& operator=(const CMTimer& other);
    ~CMTimer();

    // Named notification of an app timer; the base does nothing.
    virtual void OnMTimer(UINT uTimerID, Vesk::CString strName);
    // Every expiry of every timer of this instance.
    virtual void OnMTimer(UINT uTimerID) = 0;

    // Starts a periodic timer of uPeriod ms and returns its id. A timer the
    // service refuses is still recorded, under id 0, and 0 is returned.
    int SetTimer(UINT uPeriod, Vesk::CString strName, int bAppTimer);
    // Stop and forget the first record with this id or name (names compare
    // exactly, case-sensitive); the result is the number of records left.
    int KillTimer(UINT uTimerID);
    int KillTimer(Vesk::CString strName);
    // Stops every timer of this instance and empties its list.
    void KillTimer();

    int GetTimerIsRun(UINT uTimerID);
    int GetTimerIsRun(Vesk::CString strName);
    // The first matching record's name; empty if none.
    Vesk::CString GetTimerName(UINT uTimerID);
    // The first matching record's app flag as it was given; 0 if none.
    int IsAppTimer(UINT uTimerID);

    // The live instance holding a record with this id (instances in the order
    // they were constructed); null if none.
    static CMTimer* GetMTimer(UINT uTimerID);
    // The callback handed to timeSetEvent; the user value is the instance.
    static void CALLBACK TimerCallProc(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);

    // 1 once the timer capabilities have been read successfully; from then on
    // m_uAccuracy holds the resolution (ms) used for every timer and for
    // timeBeginPeriod, and later SetTimer calls do not read them again.
    static int m_bIsTmierOK;
    static UINT m_uAccuracy;

private:
    int HasRecord(UINT uTimerID) const;
    // Stops and forgets the first record that matches; the count left.
    template <typename Match> int KillFirst(Match match);

    // In start order; guarded by the registry lock.
    std::vector<MTimerInfo> m_vecTimer;
};

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

namespace Vesk {
namespace Internal {
// Read-only view for tests: the resolution (ms) currently requested from the
// system with timeBeginPeriod on behalf of running timers; 0 when none is.
VESK_API UINT TimerResolutionInUseForTesting();
// Test hook (not for hosts): holds (1) or gives back (0) the lock that the
// thread raising the resolution holds while it calls WINMM, as that thread
// would.
VESK_API void LockTimerResolutionForTesting(int bLock);
} // namespace Internal
} // namespace Vesk
