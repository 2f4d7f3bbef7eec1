#pragma once

#include "core/Types.h"
#include "core/Gdiplus.h"

#include <vector>

namespace Vesk {

// One icon strip of an image list: frames of equal width side by side.
// Owned, with its image, by its MImageList.
struct VESK_API _M_IAMGELIST {
    Gdiplus::Image* pImage;  // null when the file could not be loaded
    int nWidth;              // frame width: image width / nCount
    unsigned int nHeight;
    unsigned int nID;
    unsigned int nCount;
    CString strPath;
};

#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251)
#endif

// Item icons for the list controls, loaded from the caller's paths. The list
// owns its entries and their images; a copy loads its own. The list itself
// belongs to the control that holds it, on the window's thread.
class VESK_API MImageList {
public:
    MImageList();
    MImageList(const MImageList& other);
    MImageList& operator=(const MImageList& other);
    ~MImageList();

    int AddImage(const wchar_t* pszPath, int nID, int nCount);
    // nIndex -1 appends; another index inserts before that entry. -1 for a
    // null path or an index out of range.
    int InsertImage(int nIndex, const wchar_t* pszPath, int nID, int nCount);
    // The first frame stretched into the rectangle.
    void DrawItemIcon(Gdiplus::Graphics* pGraphics, CRect rect, int nIndex);
    // The chosen frame (the last one at most), unscaled and centred.
    void DrawItemIcon(Gdiplus::Graphics* pGraphics, CRect rect, int nIndex, int nFrame);
    int SetDrawImgSize(int nWidth, int nHeight);
    CSize GetIconSize() const { return CSize(m_nDrawWidth, m_nDrawHeight); }
    // Entries stay valid until the list is emptied.
    _M_IAMGELIST* GetItemImageData(int nIndex);
    _M_IAMGELIST* GetImageDataByID(int nID);
    CString GetImagePath(int nIndex);
    CString GetImagePathByID(int nID);
    int GetImageCount();
    int DelAllImages();

protected:
    const _M_IAMGELIST* DrawableEntry(int nIndex) const;

    std::vector<_M_IAMGELIST*> m_vecImage;
    CRITICAL_SECTION m_csImage;
    int m_nDrawWidth;
    int m_nDrawHeight;
};

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

} // namespace Vesk
