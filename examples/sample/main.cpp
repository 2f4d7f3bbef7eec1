// Vesk sample host: the configuration program of a gaming mouse, built the
// way a host uses the library. The window is SampleDialog (SampleDialog.h),
// a skinned MDialog; its controls are the sample's own classes
// (SampleControls.h) and the library's. Skin images are read from
// skins\theme1\ beside the executable; without the background image the
// window falls back to a drawn stand-in.
//
//   vesk_sample.exe                      shows the window until it is closed
//   vesk_sample.exe --screenshot FILE    shows it, saves a PNG of it and exits
//   vesk_sample.exe --accessibility-tree [FILE]
//                                        shows it, prints the tree screen
//                                        readers see (UTF-8, to FILE or to
//                                        the console) and exits
#include "SampleDialog.h"

#include <shellapi.h>

#include <string>

using namespace Vesk;

namespace {

const int kWidth = 960;
const int kHeight = 600;

// Text for a person: to a console as wide characters, to a file or pipe as
// UTF-8.
bool WriteText(const std::wstring& path, const wchar_t* pszText)
{
    HANDLE hOut = INVALID_HANDLE_VALUE;
    bool bOwned = false;
    if (!path.empty()) {
        hOut = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        bOwned = true;
    } else {
        // A GUI program started from a console writes to that console.
        hOut = GetStdHandle(STD_OUTPUT_HANDLE);
        if ((!hOut || hOut == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
            hOut = GetStdHandle(STD_OUTPUT_HANDLE);
    }
    if (!hOut || hOut == INVALID_HANDLE_VALUE)
        return false;
    bool bWritten;
    DWORD dwMode = 0, dwDone = 0;
    const int nLength = (int)wcslen(pszText);
    if (GetConsoleMode(hOut, &dwMode)) {
        bWritten = WriteConsoleW(hOut, pszText, (DWORD)nLength, &dwDone, nullptr) != 0;
    } else {
        const int nBytes = WideCharToMultiByte(CP_UTF8, 0, pszText, nLength, nullptr, 0, nullptr, nullptr);
        std::string utf8((size_t)(nBytes > 0 ? nBytes : 0), '\0');
        if (nBytes > 0)
            WideCharToMultiByte(CP_UTF8, 0, pszText, nLength, &utf8[0], nBytes, nullptr, nullptr);
        bWritten = WriteFile(hOut, utf8.data(), (DWORD)utf8.size(), &dwDone, nullptr) != 0;
    }
    if (bOwned)
        CloseHandle(hOut);
    return bWritten;
}

void PumpFor(DWORD ms)
{
    DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int nCmdShow)
{
    std::wstring screenshot, treeFile;
    bool bTree = false;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i < argc; ++i) {
        if (wcscmp(argv[i], L"--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else if (wcscmp(argv[i], L"--accessibility-tree") == 0) {
            bTree = true;
            if (i + 1 < argc && wcsncmp(argv[i + 1], L"--", 2) != 0)
                treeFile = argv[++i];
        }
    }
    LocalFree(argv);
    const bool bRunOnce = !screenshot.empty() || bTree;

    // The host protocol: instance and GDI+ (with COM and OLE) first, every
    // window of the library in between, GDI+ last, after the windows' images
    // and fonts are gone.
    Manager::SetInstance(hInstance);
    Manager::InitGdiplus();
    int rc = 0;
    {
        Sample::SampleDialog dialog;
        // A popup: the dialog draws its own caption and frame. The minimise
        // box and system menu keep the taskbar button's minimise and restore.
        if (!dialog.Create(nullptr, L"Vesk", WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU, 0,
                           CRect(0, 0, kWidth, kHeight))) {
            Manager::UnInitGdiplus();
            return 1;
        }
        Manager::AddWnd(&dialog);
        dialog.CenterWindow();
        if (bRunOnce)
            dialog.DisablePaintPause();
        // The picture shows the firmware card at work.
        if (!screenshot.empty())
            dialog.HoldMidDownload(42);
        dialog.ShowWindow(bRunOnce ? SW_SHOW : nCmdShow);
        dialog.BringToTop();

        if (!bRunOnce) {
            // Until the window is destroyed (its PostNcDestroy posts WM_QUIT).
            Manager::MessageLoop();
        } else {
            PumpFor(300);
            if (!screenshot.empty()) {
                // The library renders the window's picture itself: no screen
                // capture, so nothing in front of the window can spoil it.
                if (!dialog.SaveSnapshot(screenshot.c_str()))
                    rc = 2;
            }
            if (bTree && !WriteText(treeFile, dialog.DescribeAccessibleTree()))
                rc = 3;
            dialog.DestroyWindow();
            PumpFor(50);
        }
        Manager::DeleteWnd(&dialog);
    }
    Manager::UnInitGdiplus();
    return rc;
}
