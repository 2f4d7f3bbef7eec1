#include "core/MImageList.h"

namespace Vesk {

MImageList::MImageList() : m_nDrawWidth(0), m_nDrawHeight(0) { InitializeCriticalSection(&m_csImage); }
MImageList::MImageList(const MImageList& other) : MImageList() { m_nDrawWidth = other.m_nDrawWidth; m_nDrawHeight = other.m_nDrawHeight; }
MImageList& MImageList::operator=(const MImageList&) { return *this; }
MImageList::~MImageList() { DeleteCriticalSection(&m_csImage); }
int MImageList::AddImage(const wchar_t*, int, int) { return -1; }
int MImageList::InsertImage(int, const wchar_t*, int, int) { return -1; }
void MImageList::DrawItemIcon(Gdiplus::Graphics*, CRect, int) {}
void MImageList::DrawItemIcon(Gdiplus::Graphics*, CRect, int, int) {}
int MImageList::SetDrawImgSize(int nWidth, int nHeight) { m_nDrawWidth = nWidth; m_nDrawHeight = nHeight; return 1; }
_M_IAMGELIST* MImageList::GetItemImageData(int) { return nullptr; }
_M_IAMGELIST* MImageList::GetImageDataByID(int) { return nullptr; }
CString MImageList::GetImagePath(int) { return CString(); }
CString MImageList::GetImagePathByID(int) { return CString(); }
int MImageList::GetImageCount() { return 0; }
int MImageList::DelAllImages() { return 1; }

} // namespace Vesk
