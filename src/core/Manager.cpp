#include "core/Manager.h"
#include "core/Internal.h"
#include "core/PrivateFonts.h"

#include <ole2.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace Vesk {

HINSTANCE g_hModule = nullptr;
std::map<MWindow*, int> g_mapWnd;

HINSTANCE Manager::m_hInstance = nullptr;
ULONG_PTR Manager::m_gdiplusToken = 0;
Gdiplus::GdiplusStartupInput Manager::m_gdiplusStartupInput;
CString Manager::m_fontname(L"Open Sans Semibold");
int Manager::m_fontwidth = 16;
Gdiplus::Color Manager::m_select_color(0xFF3768FA);

namespace {

int s_bDefaultLook = 0;

// Down now; the "pressed since the last query" bit would drop unrelated
// messages long after the keys were released.
bool KeyHeld(int vk)
{
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

} // namespace

Manager& Manager::operator=(const Manager&) = default;
Manager& Manager::operator=(Manager&&) = default;

void Manager::SetInstance(HINSTANCE hInstance) { m_hInstance = hInstance; }
HINSTANCE Manager::GetInstance() { return m_hInstance; }

void Manager::InitGdiplus()
{
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &m_gdiplusStartupInput, nullptr);
    CoInitialize(nullptr);
    OleInitialize(nullptr);
    g_mapWnd.clear();
}

void Manager::UnInitGdiplus()
{
    Internal::ReleaseSharedFamilies();
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    m_gdiplusToken = 0;
    CoUninitialize();
    OleUninitialize();
    g_mapWnd.clear();
}

void Manager::SetFont(CString strFontName, int nFontWidth)
{
    m_fontname = strFontName;
    m_fontwidth = nFontWidth;
}

void Manager::SetFontName(CString strFontName) { m_fontname = strFontName; }
CString Manager::GetFontName() { return m_fontname; }
int Manager::GetFontWidth() { return m_fontwidth; }
Gdiplus::Color Manager::GetSelectColor() { return m_select_color; }
void Manager::SetDefaultLook(int bEnable) { s_bDefaultLook = bEnable ? 1 : 0; }
int Manager::GetDefaultLook() { return s_bDefaultLook; }
CString Manager::GetTheme() { return CString(L"theme1\\"); }

void Manager::AddWnd(MWindow* pWnd) { g_mapWnd[pWnd] = 0; }
void Manager::DeleteWnd(MWindow* pWnd) { g_mapWnd.erase(pWnd); }

void Manager::MessageLoop()
{
    MSG msg;
    // GetMessageW yields -1 on failure: that ends the loop as WM_QUIT does,
    // instead of spinning on an invalid message.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (PreTranslateMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

int Manager::PreTranslateMessage(MSG*)
{
    return KeyHeld(VK_MENU) && KeyHeld(VK_F4) ? 1 : 0;
}

void M_Trace(const wchar_t*, ...) {}

namespace Internal {
int WindowRegistrySizeForTesting() { return (int)g_mapWnd.size(); }
int WindowRegistryContainsForTesting(MWindow* pWnd) { return g_mapWnd.count(pWnd) ? 1 : 0; }
HINSTANCE LibraryModule() { return g_hModule; }

namespace {
volatile TickSource g_pfnTickSource = nullptr;
}

DWORD TickCount()
{
    TickSource pfn = g_pfnTickSource;
    return pfn ? pfn() : ::GetTickCount();
}

void SetTickSourceForTesting(TickSource pfnSource) { g_pfnTickSource = pfnSource; }

namespace {
volatile LONG g_nInjectedFailure = kFailNowhere;
}

void InjectBadAllocForTesting(FailurePoint where) { InterlockedExchange(&g_nInjectedFailure, (LONG)where); }

void ThrowIfInjected(FailurePoint where)
{
    if (where != kFailNowhere && InterlockedCompareExchange(&g_nInjectedFailure, kFailNowhere, where) == where)
        throw std::bad_alloc();
}
} // namespace Internal

} // namespace Vesk

#if defined(__GNUC__)
// A call of a pure virtual function (a virtual called on an object still
// being built or already being destroyed) lands here. The runtime's own
// handler is only weakly referenced by the DLL's tables, which would leave
// such a call jumping to address 0; this one stops the program with a
// message instead.
extern "C" void __cxa_pure_virtual()
{
    static const char kMessage[] = "vesk: a pure virtual function was called\n";
    ::OutputDebugStringA(kMessage);
    std::fputs(kMessage, stderr);
    std::abort();
}
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
        Vesk::g_hModule = hInstance;
    return TRUE;
}
