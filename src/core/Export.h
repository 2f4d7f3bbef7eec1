#pragma once

// Classes of the library are exported whole from vesk.dll. The library's own
// sources are compiled with VESK_BUILD_DLL; hosts import.
#if defined(VESK_STATIC)
#define VESK_API
#elif defined(VESK_BUILD_DLL)
#define VESK_API __declspec(dllexport)
#else
#define VESK_API __declspec(dllimport)
#endif

// GDI+ needs the OLE declarations, so the lean Windows header is not used.
#include <windows.h>
