// CMTimer through the real WINMM timer service: records, look-ups, the order
// and thread of the notifications, copies, the system resolution and the
// synchronous kill while timers tick.
#include "TestSupport.h"

#include "core/Internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using Vesk::CString;

namespace {

// The test program does not link WINMM itself; vesk.dll has it loaded.
bool ReadTimerCaps(TIMECAPS& caps)
{
    using GetDevCaps = MMRESULT(WINAPI*)(LPTIMECAPS, UINT);
    HMODULE winmm = GetModuleHandleW(L"winmm.dll");
    auto pfn = winmm ? reinterpret_cast<GetDevCaps>(reinterpret_cast<void*>(GetProcAddress(winmm, "timeGetDevCaps"))) : nullptr;
    return pfn && pfn(&caps, sizeof(caps)) == TIMERR_NOERROR;
}

// A delay the service refuses: one past the longest period it offers.
UINT RefusedPeriod()
{
    TIMECAPS caps = {};
    if (ReadTimerCaps(caps) && caps.wPeriodMax < 0xFFFFFFFFu)
        return caps.wPeriodMax + 1;
    return 0xFFFFFFFFu;
}

// Long enough never to tick while a test runs, and within the longest
// period every timer service offers (Wine's stops at 65535 ms).
constexpr UINT kIdle = 60000;

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(1);
    }
    return true;
}

// Records every notification with the thread it arrived on.
class Recorder : public CMTimer {
public:
    struct Event {
        int nArgs;
        UINT uTimerID;
        CString strName;
        DWORD dwThread;
    };

    Recorder() = default;
    Recorder(const Recorder& other) : CMTimer(other) {}
    Recorder& operator=(const Recorder& other)
    {
        CMTimer::operator=(other);
        return *this;
    }
    ~Recorder() { KillTimer(); }

    void OnMTimer(UINT uTimerID) override
    {
        Add(Event{ 1, uTimerID, CString(), GetCurrentThreadId() });
        if (onTick)
            onTick(uTimerID);
    }
    void OnMTimer(UINT uTimerID, CString strName) override
    {
        Add(Event{ 2, uTimerID, strName, GetCurrentThreadId() });
    }

    std::vector<Event> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    int Count(int nArgs, UINT uTimerID)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return (int)std::count_if(m_events.begin(), m_events.end(),
                                  [&](const Event& e) { return e.nArgs == nArgs && e.uTimerID == uTimerID; });
    }

    // Runs on the timer thread after each plain notification; set it before
    // starting a timer.
    std::function<void(UINT)> onTick;

private:
    void Add(const Event& e)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(e);
    }

    std::mutex m_mutex;
    std::vector<Event> m_events;
};

} // namespace

TEST(CMTimer, KillTimerRemovesOnlyTheFirstMatchAndReturnsTheCountLeft)
{
    Recorder r;
    const UINT refused = RefusedPeriod();
    const UINT a = (UINT)r.SetTimer(kIdle, L"dup", 0);
    const UINT b = (UINT)r.SetTimer(kIdle, L"dup", 0);
    ASSERT_EQ(0, r.SetTimer(refused, L"r1", 0));
    ASSERT_EQ(0, r.SetTimer(refused, L"r2", 0));
    const UINT e = (UINT)r.SetTimer(kIdle, L"", 0);
    ASSERT_NE(0u, a);
    ASSERT_NE(0u, b);
    ASSERT_NE(0u, e);
    ASSERT_NE(a, b);

    struct Step {
        const wchar_t* name;  // null: kill by id
        UINT id;
        int left;
        std::vector<std::pair<UINT, int>> idsRunning;
        std::vector<std::pair<const wchar_t*, int>> namesRunning;
    };
    const UINT unknown = 0xFFFFFFF0u;
    const Step steps[] = {
        { L"dup", 0, 4, { { a, 0 }, { b, 1 } }, { { L"dup", 1 } } },
        { L"Dup", 0, 4, { { b, 1 } }, { { L"dup", 1 } } },      // case-sensitive
        { L"nothing", 0, 4, {}, {} },
        { nullptr, 0, 3, { { 0, 1 } }, { { L"r1", 0 }, { L"r2", 1 } } },
        { nullptr, a, 3, {}, {} },                              // already gone
        { nullptr, unknown, 3, {}, {} },
        { L"", 0, 2, { { e, 0 } }, { { L"", 0 } } },
        { L"dup", 0, 1, { { b, 0 } }, { { L"dup", 0 } } },
        { nullptr, 0, 0, { { 0, 0 } }, { { L"r2", 0 } } },
        { nullptr, 0, 0, {}, {} },
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << index++);
        const int left = step.name ? r.KillTimer(CString(step.name)) : r.KillTimer(step.id);
        EXPECT_EQ(step.left, left);
        for (const auto& id : step.idsRunning)
            EXPECT_EQ(id.second, r.GetTimerIsRun(id.first)) << "id " << id.first;
        for (const auto& name : step.namesRunning)
            EXPECT_EQ(name.second, r.GetTimerIsRun(CString(name.first)));
    }
    EXPECT_EQ(nullptr, CMTimer::GetMTimer(b));
}

TEST(CMTimer, LookUpsAnswerTheFirstRecordOrNeutralValues)
{
    Recorder r;
    struct Case {
        const wchar_t* name;
        int appFlag;
    };
    const Case cases[] = { { L"plain", 0 }, { L"app", 1 }, { L"five", 5 }, { L"negative", -1 }, { L"", 5 } };
    std::vector<UINT> ids;
    for (const Case& c : cases)
        ids.push_back((UINT)r.SetTimer(kIdle, c.name, c.appFlag));
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_NE(0u, ids[i]);
        EXPECT_EQ(cases[i].appFlag, r.IsAppTimer(ids[i]));  // as stored, not reduced to 1
        EXPECT_EQ(1, r.GetTimerIsRun(ids[i]));
        EXPECT_STREQ(cases[i].name, r.GetTimerName(ids[i]));
        EXPECT_EQ(&r, CMTimer::GetMTimer(ids[i]));
    }

    const UINT unknown = 0xFFFFFFF0u;
    EXPECT_EQ(0, r.IsAppTimer(unknown));
    EXPECT_EQ(0, r.GetTimerIsRun(unknown));
    EXPECT_TRUE(r.GetTimerName(unknown).IsEmpty());
    EXPECT_EQ(nullptr, CMTimer::GetMTimer(unknown));
    EXPECT_EQ(0, r.GetTimerIsRun(0u));  // no refused timer recorded
    EXPECT_EQ(0, r.GetTimerIsRun(CString(L"missing")));
    EXPECT_EQ(1, r.GetTimerIsRun(CString(L"")));  // the record named ""
    EXPECT_EQ(0, r.GetTimerIsRun(CString(L"Plain")));
}

TEST(CMTimer, PlainNotificationComesFirstThenTheNamedOneOnTheTimerThread)
{
    Recorder r;
    const UINT app = (UINT)r.SetTimer(2, L"tick", 5);
    const UINT plain = (UINT)r.SetTimer(2, L"quiet", 0);
    ASSERT_NE(0u, app);
    ASSERT_NE(0u, plain);
    ASSERT_TRUE(WaitUntil([&] { return r.Count(2, app) >= 3 && r.Count(1, plain) >= 3; }));
    r.KillTimer();

    // The kill is synchronous: nothing arrives once it has returned.
    const size_t afterKill = r.Events().size();
    Sleep(30);
    const std::vector<Recorder::Event> events = r.Events();
    EXPECT_EQ(afterKill, events.size());

    const DWORD testThread = GetCurrentThreadId();
    int expectedArgs = 1;
    size_t appEvents = 0;
    for (const Recorder::Event& e : events) {
        EXPECT_NE(testThread, e.dwThread);
        if (e.uTimerID == plain) {
            EXPECT_EQ(1, e.nArgs) << "a timer with flag 0 gets no named notification";
            continue;
        }
        ASSERT_EQ(app, e.uTimerID);
        ++appEvents;
        // Each expiry: plain, then named. Only the last expiry may lack its
        // named half, when the kill came between the two.
        if (e.nArgs != expectedArgs) {
            ADD_FAILURE() << "app timer event " << appEvents << " has " << e.nArgs << " arguments";
            break;
        }
        if (e.nArgs == 2) {
            EXPECT_STREQ(L"tick", e.strName);
        }
        expectedArgs = 3 - expectedArgs;
    }
    EXPECT_GE(appEvents, 6u);
}

TEST(CMTimer, GetMTimerSearchesInstancesInConstructionOrder)
{
    Recorder first;
    Recorder second;
    const UINT s = (UINT)second.SetTimer(kIdle, L"s", 0);
    const UINT f = (UINT)first.SetTimer(kIdle, L"f", 0);
    ASSERT_EQ(0, second.SetTimer(RefusedPeriod(), L"s0", 0));
    ASSERT_EQ(0, first.SetTimer(RefusedPeriod(), L"f0", 0));

    struct Case {
        UINT id;
        CMTimer* owner;
    };
    const Case before[] = { { s, &second }, { f, &first }, { 0, &first }, { 0xFFFFFFF0u, nullptr } };
    for (const Case& c : before)
        EXPECT_EQ(c.owner, CMTimer::GetMTimer(c.id)) << "id " << c.id;

    EXPECT_EQ(1, first.KillTimer(0u));
    EXPECT_EQ(&second, CMTimer::GetMTimer(0));
    second.KillTimer();
    const Case after[] = { { s, nullptr }, { f, &first }, { 0, nullptr } };
    for (const Case& c : after)
        EXPECT_EQ(c.owner, CMTimer::GetMTimer(c.id)) << "id " << c.id;

    UINT gone = 0;
    {
        Recorder scoped;
        gone = (UINT)scoped.SetTimer(kIdle, L"gone", 0);
        EXPECT_EQ(&scoped, CMTimer::GetMTimer(gone));
    }
    EXPECT_EQ(nullptr, CMTimer::GetMTimer(gone));
}

TEST(CMTimer, ACopyStartsEmptyAndLeavesTheOriginalsTimersRunning)
{
    Recorder original;
    const UINT id = (UINT)original.SetTimer(1, L"orig", 0);
    ASSERT_NE(0u, id);
    {
        Recorder copy(original);
        EXPECT_EQ(0, copy.GetTimerIsRun(id));
        EXPECT_EQ(0, copy.GetTimerIsRun(CString(L"orig")));
        EXPECT_EQ(0, copy.KillTimer(id));
        EXPECT_EQ(0, copy.KillTimer(CString(L"orig")));
        // It joined the registry: it can start timers of its own.
        const UINT own = (UINT)copy.SetTimer(kIdle, L"own", 0);
        EXPECT_EQ(&copy, CMTimer::GetMTimer(own));
        EXPECT_EQ(&original, CMTimer::GetMTimer(id));
    }  // the copy's destructor stops its own timer only
    EXPECT_EQ(1, original.GetTimerIsRun(id));
    EXPECT_EQ(&original, CMTimer::GetMTimer(id));
    const int ticks = original.Count(1, id);
    EXPECT_TRUE(WaitUntil([&] { return original.Count(1, id) > ticks + 2; })) << "the original's timer stopped";

    Recorder target;
    const UINT t = (UINT)target.SetTimer(kIdle, L"t", 0);
    target = original;
    EXPECT_EQ(1, target.GetTimerIsRun(t));
    EXPECT_EQ(0, target.GetTimerIsRun(id));
    EXPECT_EQ(&target, CMTimer::GetMTimer(t));
    EXPECT_EQ(1, original.GetTimerIsRun(id));
}

TEST(CMTimer, ResolutionIsRaisedWhileTimersRunAndReturnedAfterTheLast)
{
    using Vesk::Internal::TimerResolutionInUseForTesting;
    TIMECAPS caps = {};
    ASSERT_TRUE(ReadTimerCaps(caps));
    const UINT expected = std::min<UINT>(std::max<UINT>(caps.wPeriodMin, 1), caps.wPeriodMax);
    ASSERT_EQ(0u, TimerResolutionInUseForTesting()) << "another test left a timer running";

    Recorder a, b;
    ASSERT_NE(0, a.SetTimer(kIdle, L"a", 0));
    EXPECT_EQ(1, CMTimer::m_bIsTmierOK);
    EXPECT_EQ(expected, CMTimer::m_uAccuracy);
    EXPECT_EQ(expected, TimerResolutionInUseForTesting());

    // With the capabilities known, a second instance does not read them again
    // (a marker value survives) and the resolution is not raised twice.
    CMTimer::m_uAccuracy = expected + 7;
    ASSERT_NE(0, b.SetTimer(kIdle, L"b", 0));
    EXPECT_EQ(expected + 7, CMTimer::m_uAccuracy);
    EXPECT_EQ(expected, TimerResolutionInUseForTesting());
    CMTimer::m_uAccuracy = expected;

    a.KillTimer();
    EXPECT_EQ(expected, TimerResolutionInUseForTesting()) << "b still has a timer";
    b.KillTimer();
    EXPECT_EQ(0u, TimerResolutionInUseForTesting());

    // A refused timer does not keep it raised; a later timer raises it again.
    EXPECT_EQ(0, b.SetTimer(RefusedPeriod(), L"refused", 0));
    EXPECT_EQ(0u, TimerResolutionInUseForTesting());
    const UINT again = (UINT)a.SetTimer(kIdle, L"again", 0);
    EXPECT_EQ(expected, TimerResolutionInUseForTesting());
    EXPECT_EQ(0, a.KillTimer(again));
    EXPECT_EQ(0u, TimerResolutionInUseForTesting());
    EXPECT_EQ(1, CMTimer::m_bIsTmierOK);
}

TEST(CMTimer, KillTimerFromInsideTheNotificationStopsThatTimer)
{
    enum Kind { ById, ByName, All };
    const Kind kinds[] = { ById, ByName, All };
    for (Kind kind : kinds) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        Recorder r;
        std::atomic<int> calls{ 0 };
        std::atomic<int> left{ -1 };
        std::atomic<bool> done{ false };
        UINT self = 0;
        r.onTick = [&](UINT uTimerID) {
            if (calls++ != 0)
                return;
            if (kind == ById)
                left = r.KillTimer(uTimerID);
            else if (kind == ByName)
                left = r.KillTimer(CString(L"self"));
            else
                r.KillTimer();
            done = true;
        };
        const UINT other = (UINT)r.SetTimer(kIdle, L"other", 0);
        self = (UINT)r.SetTimer(1, L"self", 1);
        ASSERT_NE(0u, self);
        ASSERT_TRUE(WaitUntil([&] { return done.load(); })) << "the kill from the timer thread did not return";
        Sleep(20);
        EXPECT_EQ(1, r.Count(1, self)) << "a tick arrived after the kill";
        EXPECT_EQ(0, r.Count(2, self)) << "the named notification of the killing expiry must not come";
        EXPECT_EQ(0, r.GetTimerIsRun(self));
        EXPECT_EQ(kind == All ? 0 : 1, r.GetTimerIsRun(other));
        if (kind != All) {
            EXPECT_EQ(1, left.load());
        }
    }
}

namespace {

constexpr unsigned kMagic = 0x7E57AB1Eu;
constexpr int kStateSize = 64;

std::mutex g_liveMutex;
std::set<const void*> g_liveTickers;
std::atomic<int> g_faults{ 0 };
std::atomic<int> g_ticks{ 0 };

// Touches heap state on every tick. Its destructor stops the timers first,
// then poisons and frees the state, so a callback that outlives the kill sees
// either a dead object or the poison.
class Ticker final : public CMTimer {
public:
    Ticker() : m_pState(new unsigned[kStateSize])
    {
        std::fill(m_pState, m_pState + kStateSize, kMagic);
        std::lock_guard<std::mutex> lock(g_liveMutex);
        g_liveTickers.insert(this);
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;
    ~Ticker()
    {
        KillTimer();
        if (m_nBusy.load() != 0)
            ++g_faults;  // a callback still running after the kill returned
        {
            std::lock_guard<std::mutex> lock(g_liveMutex);
            g_liveTickers.erase(this);
        }
        std::fill(m_pState, m_pState + kStateSize, 0xDEADDEADu);
        delete[] m_pState;
        m_pState = nullptr;
    }

    void OnMTimer(UINT) override { Touch(); }
    void OnMTimer(UINT, CString) override { Touch(); }

private:
    void Touch()
    {
        {
            std::lock_guard<std::mutex> lock(g_liveMutex);
            if (!g_liveTickers.count(this)) {
                ++g_faults;
                return;
            }
        }
        ++m_nBusy;
        // Walk the state twice with a yield between, to widen the window in
        // which a destructor on the test thread meets a running callback.
        for (int pass = 0; pass < 2; ++pass) {
            unsigned* pState = m_pState;
            if (!pState) {
                ++g_faults;
                break;
            }
            for (int i = 0; i < kStateSize; ++i) {
                if (pState[i] != kMagic)
                    ++g_faults;
            }
            if (pass == 0)
                Sleep(0);
        }
        ++g_ticks;
        --m_nBusy;
    }

    unsigned* m_pState;
    std::atomic<int> m_nBusy{ 0 };
};

} // namespace

TEST(CMTimer, DestroyingTickingInstancesNeverTouchesFreedState)
{
    g_faults = 0;
    g_ticks = 0;
    const DWORD start = GetTickCount();
    int rounds = 0;
    while (GetTickCount() - start < 2000) {
        Ticker* tickers[3] = { new Ticker, new Ticker, new Ticker };
        for (int i = 0; i < 3; ++i) {
            tickers[i]->SetTimer(1, L"fast", i == 1 ? 5 : 0);
            tickers[i]->SetTimer(2, L"slow", i == 2 ? 1 : 0);
        }
        Sleep(rounds % 4);
        // Vary what goes first: a kill of one timer while the others tick,
        // and the order of destruction.
        tickers[rounds % 3]->KillTimer(CString(L"fast"));
        for (int i = 0; i < 3; ++i)
            delete tickers[(rounds + i) % 3];
        ++rounds;
    }
    EXPECT_EQ(0, g_faults.load());
    EXPECT_GT(g_ticks.load(), 0) << "the timers never ticked, so nothing was shown";
    EXPECT_GT(rounds, 10);
    std::lock_guard<std::mutex> lock(g_liveMutex);
    EXPECT_TRUE(g_liveTickers.empty());
}

// Timer-driven controls act on every n-th tick of their window and read the
// time through the library's clock, which a test may replace.
TEST(TimerDriven, DividerActsOnEveryNthTickAndTheClockCanBeReplaced)
{
    const struct {
        int divider;
        const char* pattern;  // 1 where Next() answers true, for eight ticks
    } cases[] = { { 1, "11111111" }, { 3, "00100100" }, { 5, "00001000" }, { 0, "11111111" }, { -4, "11111111" } };
    for (const auto& c : cases) {
        Vesk::Internal::TickDivider divider(c.divider);
        std::string got;
        for (int i = 0; i < 8; ++i)
            got += divider.Next() ? '1' : '0';
        EXPECT_EQ(c.pattern, got) << "divider " << c.divider;
    }
    Vesk::Internal::TickDivider divider(3);
    divider.Next();
    divider.Next();
    divider.Reset();
    EXPECT_FALSE(divider.Next()) << "a reset starts the count again";

    static DWORD s_now = 0;
    Vesk::Internal::SetTickSourceForTesting([]() -> DWORD { return s_now; });
    s_now = 0xFFFFFF00u;
    EXPECT_EQ(0xFFFFFF00u, Vesk::Internal::TickCount());
    Vesk::Internal::SetTickSourceForTesting(nullptr);
    const DWORD before = GetTickCount();
    const DWORD now = Vesk::Internal::TickCount();
    EXPECT_LE(now - before, 1000u) << "the system's clock again";
}

namespace {

class TickCounter : public VeskTest::SolidControl {
public:
    using SolidControl::SolidControl;
    std::atomic<int> ticks{ 0 };

protected:
    int OnControlTimer() override
    {
        ++ticks;
        return 0;
    }
};

} // namespace

// A container out of memory on the timer service's thread (injected into the
// paint manager's timer callback) stays there: the timer goes on ticking, and
// a kill does not wait for a call that never ended.
TEST(CMTimer, AnExceptionOfTheCallbackStaysOffTheTimerThread)
{
    VeskTest::HostWindow host;
    ASSERT_TRUE(host.Open(60, 40));
    auto* counter = new TickCounter(&host, 1, Vesk::CRect(0, 0, 10, 10));
    counter->SetRunTimer(1);
    host.pm.AddControl(counter);
    host.pm.AddMTimer(counter);
    Vesk::Internal::InjectBadAllocForTesting(Vesk::Internal::kFailTimerCall);
    host.pm.SetMTimer(5);
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return counter->ticks.load() >= 3; }));
    const DWORD t0 = GetTickCount();
    host.pm.KillMTimer();
    EXPECT_LT(GetTickCount() - t0, 1000u) << "the kill waited for the failed call";
}

// A kill made from inside the notification, on the timer thread, never waits
// for the resolution's lock: the thread raising the resolution holds it while
// it calls WINMM, and WINMM may be waiting for this very callback to return.
TEST(CMTimer, AKillOnTheTimerThreadDoesNotWaitForTheResolutionLock)
{
    Recorder recorder;
    std::atomic<bool> killed{ false };
    recorder.onTick = [&](UINT uTimerID) {
        if (!killed) {
            recorder.KillTimer(uTimerID);
            killed = true;
        }
    };
    Vesk::Internal::LockTimerResolutionForTesting(1);  // as the raising thread holds it
    const int id = recorder.SetTimer(5, CString(), 0);
    ASSERT_GT(id, 0);
    const bool bKilled = WaitUntil([&] { return killed.load(); }, 2000);
    Vesk::Internal::LockTimerResolutionForTesting(0);
    EXPECT_TRUE(bKilled) << "the kill on the timer thread waited for the lock";
    EXPECT_TRUE(WaitUntil([&] { return killed.load(); }));
    // The release it could not apply at once is applied now: the resolution
    // goes back once no timer runs.
    EXPECT_EQ(0u, Vesk::Internal::TimerResolutionInUseForTesting());
}
