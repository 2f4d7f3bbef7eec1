// Vesk sample host: the configuration program of a gaming mouse, built the
// way a host uses the library. The window is SampleDialog (SampleDialog.h),
// a skinned MDialog; its controls are the sample's own classes
// (SampleControls.h) and the library's. Skin images are read from
// skins\theme1\ beside the executable; without the background image the
// window falls back to a drawn stand-in.
//
//   vesk_sample.exe                      shows the window until it is closed
//   vesk_sample.exe --screenshot FILE    shows it, saves a PNG of it and exits
#include "SampleDialog.h"

#include <shellapi.h>

#include <string>

using namespace Vesk;

namespace {

const int kWidth = 960;
const int kHeight = 600;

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
    std::wstring screenshot;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i + 1 < argc; ++i)
        if (wcscmp(argv[i], L"--screenshot") == 0)
            screenshot = argv[i + 1];
    LocalFree(argv);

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
        if (!screenshot.empty()) {
            dialog.DisablePaintPause();
            // The picture shows the firmware card at work.
            dialog.HoldMidDownload(42);
        }
        dialog.ShowWindow(screenshot.empty() ? nCmdShow : SW_SHOW);
        dialog.BringToTop();

        if (screenshot.empty()) {
            // Until the window is destroyed (its PostNcDestroy posts WM_QUIT).
            Manager::MessageLoop();
        } else {
            PumpFor(300);
            // The library renders the window's picture itself: no screen
            // capture, so nothing in front of the window can spoil it.
            rc = dialog.SaveSnapshot(screenshot.c_str()) ? 0 : 2;
            dialog.DestroyWindow();
            PumpFor(50);
        }
        Manager::DeleteWnd(&dialog);
    }
    Manager::UnInitGdiplus();
    return rc;
}
