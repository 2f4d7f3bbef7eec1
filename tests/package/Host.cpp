// A host program built outside the library's tree, the way a host's
// developer builds one: against the installed kit (find_package), with the
// library as a subdirectory of its project, or with the README's plain
// MinGW command line. It opens a dialog with a scroll view of 30 buttons,
// turns the wheel over a button, clicks a button with real window messages,
// checks the reports, saves a snapshot of the dialog and reads vesk.dll's
// version resource. The exit code is 0 when everything held.
//
//   host.exe [SNAPSHOT.png]
#include "Vesk.h"

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using namespace Vesk;

namespace {

const unsigned int kView = 100;
const unsigned int kFirstButton = 200;
const int kButtons = 30;
const int kRowPitch = 40;

int g_nFailures = 0;

void Check(bool bHeld, const char* pszWhat)
{
    if (!bHeld) {
        std::fprintf(stderr, "host: %s\n", pszWhat);
        ++g_nFailures;
    }
}

void Pump(DWORD dwMilliseconds)
{
    const DWORD dwStart = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (GetTickCount() - dwStart < dwMilliseconds);
}

struct Report {
    unsigned int uID, uCode, wParam;
    long lParam;
};

class HostDialog : public MDialog {
public:
    MScrollView* m_pView = nullptr;
    std::vector<Report> m_reports;

    void InitUI(CRect) override
    {
        m_pView = static_cast<MScrollView*>(CreateControl(L"MScrollView", kView, CRect(20, 20, 320, 260), L"", 1, 1));
        if (!m_pView)
            return;
        for (int i = 0; i < kButtons; ++i) {
            wchar_t szTitle[32];
            swprintf(szTitle, 32, L"Button %d", i + 1);
            const int top = 30 + i * kRowPitch;
            m_pView->CreateControl(L"MButton", kFirstButton + i, CRect(30, top, 290, top + 32), szTitle, 1, 1);
        }
        // Laid out once filled: the content is as tall as its last row.
        m_pView->SetControlRect(m_pView->GetRect());
    }
    void UISize(CRect rcClient) override { SetCaptionRect(CRect(0, 0, rcClient.right, 12)); }
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override
    {
        m_reports.push_back(Report{ uID, uCode, wParam, lParam });
        return 0;
    }
    int Count(unsigned int uID, unsigned int uCode) const
    {
        int n = 0;
        for (const Report& r : m_reports)
            n += r.uID == uID && r.uCode == uCode ? 1 : 0;
        return n;
    }
};

LPARAM ClientPoint(int x, int y) { return MAKELPARAM(x, y); }

LPARAM ScreenPoint(HWND hWnd, int x, int y)
{
    POINT pt = { x, y };
    ClientToScreen(hWnd, &pt);
    return MAKELPARAM(pt.x, pt.y);
}

// The FILEVERSION of vesk.dll as loaded, "major.minor.patch"; empty when it
// cannot be read. version.dll is reached at run time, so that every way of
// building this host links the same libraries.
std::wstring LoadedLibraryVersion()
{
    HMODULE hVesk = GetModuleHandleW(L"vesk.dll");
    wchar_t szPath[MAX_PATH];
    if (!hVesk || !GetModuleFileNameW(hVesk, szPath, MAX_PATH))
        return L"";
    HMODULE hVersion = LoadLibraryW(L"version.dll");
    if (!hVersion)
        return L"";
    using SizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using InfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
    using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
    auto pfnSize = reinterpret_cast<SizeFn>(reinterpret_cast<void*>(GetProcAddress(hVersion, "GetFileVersionInfoSizeW")));
    auto pfnInfo = reinterpret_cast<InfoFn>(reinterpret_cast<void*>(GetProcAddress(hVersion, "GetFileVersionInfoW")));
    auto pfnQuery = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(GetProcAddress(hVersion, "VerQueryValueW")));
    std::wstring text;
    DWORD dwHandle = 0;
    const DWORD dwSize = pfnSize && pfnInfo && pfnQuery ? pfnSize(szPath, &dwHandle) : 0;
    std::vector<BYTE> data(dwSize ? dwSize : 1);
    VS_FIXEDFILEINFO* pFixed = nullptr;
    UINT uLength = 0;
    if (dwSize && pfnInfo(szPath, 0, dwSize, data.data()) &&
        pfnQuery(data.data(), L"\\", reinterpret_cast<void**>(&pFixed), &uLength) && pFixed &&
        uLength >= sizeof(VS_FIXEDFILEINFO)) {
        wchar_t szVersion[64];
        swprintf(szVersion, 64, L"%u.%u.%u", HIWORD(pFixed->dwFileVersionMS), LOWORD(pFixed->dwFileVersionMS),
                 HIWORD(pFixed->dwFileVersionLS));
        text = szVersion;
    }
    FreeLibrary(hVersion);
    return text;
}

int Run(const std::wstring& snapshot)
{
    HostDialog dialog;
    if (!dialog.Create(nullptr, L"Vesk host", WS_POPUP, 0, CRect(40, 40, 400, 320))) {
        Check(false, "the dialog was not created");
        return 1;
    }
    dialog.ShowWindow(SW_SHOW);
    const HWND hWnd = dialog.GetSafeHwnd();
    SetForegroundWindow(hWnd);
    Pump(100);
    MScrollView* pView = dialog.m_pView;
    Check(pView != nullptr, "the factory made no scroll view");
    if (!pView)
        return 1;
    Check(pView->GetScrollVertical() && pView->GetScrollVertical()->IsVisible(), "the view shows no bar");

    // The wheel over the first button: the button takes no notch, the view
    // scrolls and says so.
    SendMessageW(hWnd, WM_MOUSEMOVE, 0, ClientPoint(160, 46));
    SendMessageW(hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)(-3 * WHEEL_DELTA)), ScreenPoint(hWnd, 160, 46));
    Pump(50);
    Check(pView->GetContentOffset().y > 0, "the wheel over a button did not scroll the view");
    Check(dialog.Count(kView, kCodePosition) == 3, "the view did not report each notch");

    // Button 13 (content y 510 ... 542) shows at window y 110 ... 142 once
    // the content is 400 up: a press and a release there click it.
    pView->SetContentOffset(0, 400);
    Pump(50);
    SendMessageW(hWnd, WM_MOUSEMOVE, 0, ClientPoint(160, 126));
    SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(160, 126));
    SendMessageW(hWnd, WM_LBUTTONUP, 0, ClientPoint(160, 126));
    Pump(50);
    Check(dialog.Count(kFirstButton + 12, kCodePress) == 1, "button 13 did not report its press");
    Check(dialog.Count(kFirstButton + 12, kCodeClick) == 1, "button 13 did not report its click");
    Check(dialog.Count(kFirstButton + 2, kCodeClick) == 0, "a button under the scrolled content was clicked");

    if (!snapshot.empty()) {
        Check(dialog.SaveSnapshot(snapshot.c_str()) == 1, "no snapshot was written");
        Check(GetFileAttributesW(snapshot.c_str()) != INVALID_FILE_ATTRIBUTES, "the snapshot file is missing");
    }
    dialog.DestroyWindow();
    Pump(20);
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int)
{
    std::wstring snapshot;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc > 1)
        snapshot = argv[1];
    LocalFree(argv);

    Manager::SetInstance(hInstance);
    Manager::InitGdiplus();
    Manager::SetDefaultLook(1);
    Run(snapshot);
    Manager::UnInitGdiplus();

#if defined(VESK_EXPECTED_VERSION)
    Check(LoadedLibraryVersion() == VESK_EXPECTED_VERSION, "vesk.dll's version resource is not the package's version");
#else
    Check(!LoadedLibraryVersion().empty(), "vesk.dll has no version resource");
#endif
    if (g_nFailures == 0)
        std::printf("host: all checks held\n");
    return g_nFailures == 0 ? 0 : 1;
}
