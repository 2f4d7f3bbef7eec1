// Image loaders of MRender.
#include "core/MRender.h"

namespace Vesk {

Gdiplus::Image* MRender::LoadImageFromFile(CString) { return nullptr; }
Gdiplus::Image* MRender::LoadImageFromIDResource(unsigned int, CString, HMODULE) { return nullptr; }
HICON MRender::LoadIconFromFile(CString) { return nullptr; }

} // namespace Vesk
