#include "BenchIdle.h"

#include "BenchScenes.h"
#include "BenchStats.h"
#include "SampleDialog.h"

namespace VeskBench {

using namespace Vesk;

namespace {

// Counts the messages of one window on their way to its own procedure.
struct MessageCounter {
    static WNDPROC s_pfnNext;
    static unsigned int s_nMessages;

    static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        ++s_nMessages;
        return CallWindowProcW(s_pfnNext, hWnd, uMsg, wParam, lParam);
    }
    static void Attach(HWND hWnd)
    {
        s_nMessages = 0;
        s_pfnNext = (WNDPROC)SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)&MessageCounter::Proc);
    }
    static void Detach(HWND hWnd)
    {
        if (s_pfnNext)
            SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)s_pfnNext);
        s_pfnNext = nullptr;
    }
};

WNDPROC MessageCounter::s_pfnNext = nullptr;
unsigned int MessageCounter::s_nMessages = 0;

double ProcessCpuUs()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;
    auto us = [](const FILETIME& ft) {
        return (double)(((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime) / 10.0;
    };
    return us(kernel) + us(user);
}

// Leaves the window alone for the time given, as a host's message loop
// would: waiting for messages, dispatching what comes.
IdleRun Sit(HWND hWnd, unsigned int uMilliseconds, const char* pszName, const char* pszWhat)
{
    // What showing the window queued is done first.
    Pump();
    Sleep(200);
    Pump();
    MessageCounter::Attach(hWnd);
    const double cpu0 = ProcessCpuUs();
    const double t0 = NowUs();
    const double tEnd = t0 + uMilliseconds * 1000.0;
    for (double now = t0; now < tEnd; now = NowUs()) {
        const DWORD dwWait = (DWORD)((tEnd - now) / 1000.0) + 1;
        MsgWaitForMultipleObjectsEx(0, nullptr, dwWait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        Pump();
    }
    const double wall = NowUs() - t0;
    const double cpu = ProcessCpuUs() - cpu0;
    MessageCounter::Detach(hWnd);
    IdleRun run;
    run.name = pszName;
    run.what = pszWhat;
    run.seconds = wall / 1e6;
    run.cpuPercent = wall > 0 ? cpu * 100.0 / wall : 0.0;
    run.messagesPerSecond = wall > 0 ? MessageCounter::s_nMessages * 1e6 / wall : 0.0;
    return run;
}

// The sample's main window, as its program shows it (paint pause and all).
class IdleSample : public ::Sample::SampleDialog {
public:
    // Stops what the sample animates (its pulse, its busy bar): every
    // timer-driven control keeps its place in the list, not running.
    void StopAnimations()
    {
        for (MControl* pControl : m_PaintManager.m_vecMTimerControls) {
            if (auto* pGif = dynamic_cast<CGifPicture*>(pControl))
                pGif->SetRunState(0, 0);
            else if (auto* pBar = dynamic_cast<MProgress*>(pControl))
                pBar->SetRun(0, pBar->GetProgress());
            else if (auto* pSlide = dynamic_cast<CSliderPicture*>(pControl))
                pSlide->SetRun(0, SLIDER_MODE_LEFT);
            else if (auto* pCount = dynamic_cast<CTimerButton*>(pControl))
                pCount->SetRun(0);
        }
    }
};

class SampleWindow {
public:
    SampleWindow()
    {
        m_dialog.Create(nullptr, L"Vesk", WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU, 0, CRect(0, 0, 960, 600));
        m_dialog.CenterWindow();
        m_dialog.ShowWindow(SW_SHOW);
        m_dialog.BringToTop();
    }
    ~SampleWindow()
    {
        if (HWND hWnd = m_dialog.GetSafeHwnd())
            DestroyWindow(hWnd);
        Pump();
        // The sample ends its program with its window.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    SampleWindow(const SampleWindow&) = delete;
    SampleWindow& operator=(const SampleWindow&) = delete;

    HWND Window() const { return m_dialog.GetSafeHwnd(); }
    IdleSample& Dialog() { return m_dialog; }

private:
    IdleSample m_dialog;
};

} // namespace

std::vector<IdleRun> MeasureIdle(unsigned int uMilliseconds)
{
    std::vector<IdleRun> runs;
    {
        // The floor: a plain window with nothing to do.
        FloorWindow plain;
        runs.push_back(Sit(plain.Window(), uMilliseconds, "idle_native", "a plain native window"));
    }
    {
        SampleWindow sample;
        runs.push_back(Sit(sample.Window(), uMilliseconds, "idle_sample_animating",
                           "the sample's main window as shipped: timer 20 ms, its pulse and busy bar running"));
        sample.Dialog().StopAnimations();
        runs.push_back(Sit(sample.Window(), uMilliseconds, "idle_sample",
                           "the same with nothing running: long-press steppers and the rest listed, not pressed"));
        // A host that animates runs the window's timer at 1 ms.
        sample.Dialog().SetMTimer(1);
        runs.push_back(Sit(sample.Window(), uMilliseconds, "idle_sample_1ms",
                           "the same with the timer at 1 ms"));
    }
    return runs;
}

} // namespace VeskBench
