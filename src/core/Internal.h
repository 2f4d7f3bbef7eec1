#pragma once

// Library-internal state. Not part of the host interface.
#include "core/Export.h"

#include <map>

namespace Vesk {

class MWindow;
class CString;

// The library's own module handle, recorded when the DLL is loaded.
extern HINSTANCE g_hModule;
// The host's window registry, used as a set of window pointers.
extern std::map<MWindow*, int> g_mapWnd;

namespace Internal {
// Read-only views of the registry, so that tests can check what hosts cannot see.
VESK_API int WindowRegistrySize();
VESK_API int WindowRegistryContains(MWindow* pWnd);
// The library's module handle.
VESK_API HINSTANCE LibraryModule();
// The skins folder: the host program's folder + "skins\" + the theme folder,
// with a trailing backslash, built afresh on every call; empty when the
// program's path cannot be read.
VESK_API CString GetSkinPath();
} // namespace Internal

} // namespace Vesk
