// The window's image and font caches and its background image.
#include "windows/PaintManager.h"

namespace Vesk {

ImgResInfo::ImgResInfo() : pImage(nullptr), nWidth(0), nHeight(0), nCount(1), nResID(0) {}
ImgResInfo::~ImgResInfo() { delete pImage; }

ImgResInfo* PaintManager::AddImgResInfo(const wchar_t*, int) { return nullptr; }
ImgResInfo* PaintManager::AddImgResInfo(unsigned int, CString, int, int) { return nullptr; }
void PaintManager::ClearImgResInfo() {}
Gdiplus::FontFamily* PaintManager::AddTempFont(const wchar_t*, const wchar_t*) { return nullptr; }
Gdiplus::FontFamily* PaintManager::AddTempFont(const wchar_t*, unsigned int) { return nullptr; }
Gdiplus::FontFamily* PaintManager::FindTempFont(const wchar_t*) { return nullptr; }
void PaintManager::AddGDITempFont(unsigned int, CString) {}
void PaintManager::ClearTempFont() {}
void PaintManager::SetScrollResID(unsigned int uVertical, unsigned int uHorizontal)
{
    m_nScrollVResID = uVertical;
    m_nScrollHResID = uHorizontal;
}
int PaintManager::LoadBKImage(CString) { return 0; }
int PaintManager::LoadBKImage(unsigned int, CString) { return 0; }

} // namespace Vesk
