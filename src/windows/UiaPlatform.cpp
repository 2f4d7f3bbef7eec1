#include "windows/UiaPlatform.h"

namespace Vesk {
namespace Uia {

namespace {

// From the system folder by its full path: a copy of the DLL beside the host
// program, or in the current folder, is never loaded in its place.
HMODULE LoadCore()
{
    wchar_t szPath[MAX_PATH];
    const UINT n = ::GetSystemDirectoryW(szPath, MAX_PATH);
    const wchar_t szName[] = L"\\uiautomationcore.dll";
    if (n == 0 || n + sizeof(szName) / sizeof(wchar_t) > MAX_PATH)
        return nullptr;
    lstrcatW(szPath, szName);
    return ::LoadLibraryW(szPath);
}

template <class T>
void Bind(HMODULE hModule, T& pfn, const char* pszName)
{
    pfn = hModule ? reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName))) : nullptr;
}

ProviderApi LoadProvider()
{
    // Kept loaded for the life of the process: elements handed to clients
    // may be released by the platform at any time.
    HMODULE hModule = LoadCore();
    ProviderApi api = {};
    Bind(hModule, api.ReturnRawElementProvider, "UiaReturnRawElementProvider");
    Bind(hModule, api.HostProviderFromHwnd, "UiaHostProviderFromHwnd");
    Bind(hModule, api.RaiseAutomationEvent, "UiaRaiseAutomationEvent");
    Bind(hModule, api.RaiseAutomationPropertyChangedEvent, "UiaRaiseAutomationPropertyChangedEvent");
    Bind(hModule, api.RaiseStructureChangedEvent, "UiaRaiseStructureChangedEvent");
    Bind(hModule, api.ClientsAreListening, "UiaClientsAreListening");
    Bind(hModule, api.DisconnectProvider, "UiaDisconnectProvider");
    return api;
}

} // namespace

const ProviderApi& Provider()
{
    static const ProviderApi api = LoadProvider();
    return api;
}

} // namespace Uia
} // namespace Vesk
