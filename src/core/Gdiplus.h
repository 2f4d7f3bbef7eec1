#pragma once

// GDI+ with the Windows headers it needs. The mingw-w64 and the Windows SDK
// headers both need the OLE declarations and min/max in scope.
#include <windows.h>
#include <objidl.h>
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}
#include <gdiplus.h>
