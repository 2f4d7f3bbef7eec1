// Vesk sample host: the configuration program of a gaming mouse, built the
// way a host uses the library. The window is SampleDialog (SampleDialog.h),
// a skinned MDialog; its controls are the sample's own classes
// (SampleControls.h) and the library's. Skin images are read from
// skins\theme1\ beside the executable; without the background image the
// window falls back to a drawn stand-in.
//
//   vesk_sample.exe                      shows the window until it is closed
//   vesk_sample.exe --screenshot FILE    shows it with a balloon and the
//                                        keyboard tips, saves a PNG of it,
//                                        and one of the loading window beside
//                                        it (FILE-loading.png), and exits
//   vesk_sample.exe --accessibility-tree [FILE]
//                                        shows it, prints the tree screen
//                                        readers see (UTF-8, to FILE or to
//                                        the console) and exits
//   ... --page NAME                      opens on that page (Macros, Settings, ...)
#include "MessageLoop.h"
#include "SampleDialog.h"

#include <shellapi.h>

#include <string>
#include <vector>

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

// A 32-bit top-down section of w x h, cleared to transparent black.
HBITMAP MakeSection(HDC hdc, int w, int h, void** ppBits)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, ppBits, nullptr, 0);
}

bool SavePng(int w, int h, void* pBits, bool bAlpha, const std::wstring& file)
{
    UINT nCount = 0, nSize = 0;
    if (Gdiplus::GetImageEncodersSize(&nCount, &nSize) != Gdiplus::Ok || nSize == 0)
        return false;
    std::vector<BYTE> buffer(nSize);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(nCount, nSize, pCodecs);
    for (UINT i = 0; i < nCount; ++i)
        if (pCodecs[i].MimeType && wcscmp(pCodecs[i].MimeType, L"image/png") == 0) {
            Gdiplus::Bitmap picture(w, h, w * 4, bAlpha ? PixelFormat32bppPARGB : PixelFormat32bppRGB,
                                    static_cast<BYTE*>(pBits));
            return picture.Save(file.c_str(), &pCodecs[i].Clsid, nullptr) == Gdiplus::Ok;
        }
    return false;
}

// A window's own picture (WM_PRINTCLIENT) drawn into hdc with its top-left
// at (x, y).
void PrintInto(HWND hWnd, HDC hdc, int x, int y)
{
    POINT ptOld;
    SetViewportOrgEx(hdc, x, y, &ptOld);
    SendMessageW(hWnd, WM_PRINTCLIENT, (WPARAM)hdc, PRF_CLIENT);
    SetViewportOrgEx(hdc, ptOld.x, ptOld.y, nullptr);
}

std::vector<HWND> g_threadWindows;

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM)
{
    g_threadWindows.push_back(hWnd);
    return TRUE;
}

// The dialog as the screen shows it, with the library's windows that float
// over it (the balloon, the keyboard tips), each drawn from the picture it
// last showed where it stands. Composed rather than read from the screen:
// without a compositor (Xvfb) layered windows read back black or not at all.
bool SaveDialogWithTips(HWND hDialog, const std::wstring& file)
{
    RECT rc;
    GetClientRect(hDialog, &rc);
    const int w = rc.right, h = rc.bottom;
    HDC hScreen = GetDC(nullptr);
    HDC hdc = CreateCompatibleDC(hScreen);
    void* pBits = nullptr;
    HBITMAP hSection = MakeSection(hScreen, w, h, &pBits);
    ReleaseDC(nullptr, hScreen);
    if (!hdc || !hSection) {
        if (hdc)
            DeleteDC(hdc);
        return false;
    }
    HGDIOBJ hOld = SelectObject(hdc, hSection);
    SendMessageW(hDialog, WM_PRINTCLIENT, (WPARAM)hdc, PRF_CLIENT);
    POINT origin = { 0, 0 };
    ClientToScreen(hDialog, &origin);
    // The thread's windows come front first: drawn back to front.
    g_threadWindows.clear();
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, 0);
    for (auto it = g_threadWindows.rbegin(); it != g_threadWindows.rend(); ++it) {
        wchar_t szClass[32] = {};
        GetClassNameW(*it, szClass, 32);
        if (*it == hDialog || GetWindow(*it, GW_OWNER) != hDialog || !IsWindowVisible(*it) ||
            wcscmp(szClass, L"MWindow") != 0)
            continue;
        RECT rcWindow;
        GetWindowRect(*it, &rcWindow);
        PrintInto(*it, hdc, rcWindow.left - origin.x, rcWindow.top - origin.y);
    }
    GdiFlush();
    const bool bSaved = SavePng(w, h, pBits, false, file);
    SelectObject(hdc, hOld);
    DeleteObject(hSection);
    DeleteDC(hdc);
    return bSaved;
}

// The loading window alone, with its translucency.
bool SaveWindowPicture(HWND hWnd, const std::wstring& file)
{
    RECT rc;
    if (!hWnd || !GetClientRect(hWnd, &rc) || rc.right <= 0 || rc.bottom <= 0)
        return false;
    HDC hScreen = GetDC(nullptr);
    HDC hdc = CreateCompatibleDC(hScreen);
    void* pBits = nullptr;
    HBITMAP hSection = MakeSection(hScreen, rc.right, rc.bottom, &pBits);
    ReleaseDC(nullptr, hScreen);
    bool bSaved = false;
    if (hdc && hSection) {
        HGDIOBJ hOld = SelectObject(hdc, hSection);
        PrintInto(hWnd, hdc, 0, 0);
        GdiFlush();
        bSaved = SavePng(rc.right, rc.bottom, pBits, true, file);
        SelectObject(hdc, hOld);
    }
    if (hSection)
        DeleteObject(hSection);
    if (hdc)
        DeleteDC(hdc);
    return bSaved;
}

std::wstring Beside(const std::wstring& file, const wchar_t* pszSuffix)
{
    const size_t dot = file.find_last_of(L'.');
    const size_t slash = file.find_last_of(L"\\/");
    const size_t stem = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) ? dot : file.size();
    return file.substr(0, stem) + pszSuffix + file.substr(stem);
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int nCmdShow)
{
    std::wstring screenshot, treeFile, page;
    bool bTree = false;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i < argc; ++i) {
        if (wcscmp(argv[i], L"--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else if (wcscmp(argv[i], L"--page") == 0 && i + 1 < argc)
            page = argv[++i];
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
        if (!page.empty())
            dialog.SelectPage(Sample::SampleDialog::FindPage(page.c_str()));
        dialog.CenterWindow();
        if (bRunOnce)
            dialog.DisablePaintPause();
        // The picture shows the firmware card at work.
        if (!screenshot.empty())
            dialog.HoldMidDownload(42);
        dialog.ShowWindow(bRunOnce ? SW_SHOW : nCmdShow);
        dialog.BringToTop();

        if (!bRunOnce) {
            // Until the window is destroyed (its PostNcDestroy posts WM_QUIT),
            // with the window's pre-translation: Tab and tooltips.
            Sample::RunMessageLoop(dialog);
        } else {
            PumpFor(300);
            if (!screenshot.empty()) {
                // The tips and the balloon are the Settings page's: another
                // page is pictured as it stands.
                if (page.empty())
                    dialog.ShowDemoTips();
                PumpFor(200);
                // The library renders the windows' pictures itself: no
                // screen capture, so nothing in front of the window can
                // spoil it.
                if (!SaveDialogWithTips(dialog.GetSafeHwnd(), screenshot))
                    rc = 2;
                LoadingWnd* pLoading = dialog.StartDemoApply();
                PumpFor(300);
                if (rc == 0 &&
                    !(pLoading && SaveWindowPicture(pLoading->GetSafeHwnd(), Beside(screenshot, L"-loading"))))
                    rc = 3;
            }
            if (bTree && !WriteText(treeFile, dialog.DescribeAccessibleTree()))
                rc = 4;
            dialog.DestroyWindow();
            PumpFor(50);
        }
        Manager::DeleteWnd(&dialog);
    }
    Manager::UnInitGdiplus();
    return rc;
}
