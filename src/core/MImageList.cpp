/*
 * Keeps a list of icon strips, each an image cut into frames of equal width, and draws single
 * frames of them. InsertImage decodes a file and stores the entry; the drawing methods find it
 * again by index through DrawableEntry. One critical section guards the vector: drawing holds it
 * throughout, while decoding for an insertion and deleting removed entries happen outside it. An
 * entry whose file failed to load stays in the list without an image, so it still takes up an
 * index.
 */
#include "core/MImageList.h"

#include "core/Internal.h"
#include "core/Lock.h"
#include "core/MRender.h"

namespace Vesk {

namespace {

void DeleteEntry(_M_IAMGELIST* pEntry)
{
    if (!pEntry)
        return;
    delete pEntry->pImage;
    delete pEntry;
}

// A list's entries are its own: a copy gets new entries with images of its
// own, cloned from the source or, when that fails, loaded again.
_M_IAMGELIST* CopyEntry(const _M_IAMGELIST* pSource)
{
    _M_IAMGELIST* pEntry = new _M_IAMGELIST(*pSource);
    // The struct copy also took the source's pointer; it is cleared first so that two entries
    // never own one image.
    pEntry->pImage = nullptr;
    if (pSource->pImage) {
        pEntry->pImage = pSource->pImage->Clone();
        // Clone can return an object that carries an error status; dropping it gives the reload
        // from the path its turn.
        if (pEntry->pImage && pEntry->pImage->GetLastStatus() != Gdiplus::Ok) {
            delete pEntry->pImage;
            pEntry->pImage = nullptr;
        }
        if (!pEntry->pImage)
            pEntry->pImage = MRender::LoadImageFromFile(pSource->strPath);
        if (!pEntry->pImage) {
            pEntry->nWidth = 0;
            pEntry->nHeight = 0;
        }
    }
    return pEntry;
}

} // namespace

MImageList::MImageList() : m_nDrawWidth(0), m_nDrawHeight(0) { InitializeCriticalSection(&m_csImage); }

// The default constructor runs first because the assignment enters this list's critical section,
// which must be initialised by then.
MImageList::MImageList(const MImageList& other) : MImageList()
{
    *this = other;
}

MImageList& MImageList::operator=(const MImageList& other)
{
    if (this == &other)
        return *this;
    // The copies are made under the source's lock and put in place under
    // this list's own, never holding both.
    std::vector<_M_IAMGELIST*> vecCopy;
    int nDrawWidth, nDrawHeight;
    {
        // Entering a critical section modifies it, hence the cast on a const source.
        ScopedLock lock(const_cast<CRITICAL_SECTION&>(other.m_csImage));
        vecCopy.reserve(other.m_vecImage.size());
        for (const _M_IAMGELIST* pEntry : other.m_vecImage)
            vecCopy.push_back(CopyEntry(pEntry));
        nDrawWidth = other.m_nDrawWidth;
        nDrawHeight = other.m_nDrawHeight;
    }
    std::vector<_M_IAMGELIST*> vecOld;
    {
        ScopedLock lock(m_csImage);
        // The first swap leaves this list empty, so after the second one vecCopy is empty and
        // vecOld holds the former entries, deleted once the lock is released.
        vecOld.swap(m_vecImage);
        m_vecImage.swap(vecCopy);
        m_nDrawWidth = nDrawWidth;
        m_nDrawHeight = nDrawHeight;
    }
    for (_M_IAMGELIST* pEntry : vecOld)
        DeleteEntry(pEntry);
    return *this;
}

MImageList::~MImageList()
{
    // Must come before DeleteCriticalSection, since DelAllImages still enters the lock.
    DelAllImages();
    DeleteCriticalSection(&m_csImage);
}

int MImageList::AddImage(const wchar_t* pszPath, int nID, int nCount)
{
    return InsertImage(-1, pszPath, nID, nCount);
}

int MImageList::InsertImage(int nIndex, const wchar_t* pszPath, int nID, int nCount)
{
    if (!pszPath || !*pszPath || nIndex < -1)
        return -1;
    {
        ScopedLock lock(m_csImage);
        // The cast keeps the comparison signed: for an empty list the limit is -1, so index 0 is
        // refused and -1 passes. With three entries, 0 to 2 insert and 3 is refused; only -1
        // appends.
        if (nIndex > (int)m_vecImage.size() - 1)
            return -1;
    }
    _M_IAMGELIST* pEntry = new _M_IAMGELIST;
    pEntry->pImage = nullptr;
    pEntry->nWidth = 0;
    pEntry->nHeight = 0;
    pEntry->nID = (unsigned int)nID;
    pEntry->nCount = (unsigned int)Internal::FrameCount(nCount);
    pEntry->strPath = pszPath;
    // Decoded outside the lock; a failed load still makes an entry.
    pEntry->pImage = MRender::LoadImageFromFile(pEntry->strPath);
    if (pEntry->pImage) {
        pEntry->nHeight = pEntry->pImage->GetHeight();
        // FrameCount made the divisor at least 1. The division drops a remainder: 100 pixels in 3
        // frames give a width of 33, and the last column is not drawn.
        pEntry->nWidth = (int)(pEntry->pImage->GetWidth() / pEntry->nCount);
    }

    ScopedLock lock(m_csImage);
    // Another thread may have emptied the list meanwhile.
    if (nIndex > (int)m_vecImage.size() - 1) {
        DeleteEntry(pEntry);
        return -1;
    }
    if (nIndex == -1) {
        m_vecImage.push_back(pEntry);
        return (int)m_vecImage.size() - 1;
    }
    // Entries from nIndex on move up by one, so indexes obtained earlier for them no longer match;
    // ids are unaffected.
    m_vecImage.insert(m_vecImage.begin() + nIndex, pEntry);
    return nIndex;
}

// The entry at the index when it has an image to draw; null otherwise. The
// caller holds the lock.
const _M_IAMGELIST* MImageList::DrawableEntry(int nIndex) const
{
    if (nIndex < 0 || nIndex >= (int)m_vecImage.size())
        return nullptr;
    const _M_IAMGELIST* pEntry = m_vecImage[nIndex];
    return pEntry && pEntry->pImage ? pEntry : nullptr;
}

void MImageList::DrawItemIcon(Gdiplus::Graphics* pGraphics, CRect rect, int nIndex)
{
    if (!pGraphics)
        return;
    // Drawn under the lock: the entry may not be deleted meanwhile.
    ScopedLock lock(m_csImage);
    const _M_IAMGELIST* pEntry = DrawableEntry(nIndex);
    if (!pEntry)
        return;
    // Stretching samples beyond the edges of the source cell; mirrored
    // edges keep the neighbouring frame from bleeding into this one.
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    pGraphics->DrawImage(pEntry->pImage, Gdiplus::Rect(rect.left, rect.top, rect.Width(), rect.Height()), 0, 0,
                         pEntry->nWidth, (int)pEntry->nHeight, Gdiplus::UnitPixel, &attributes);
}

void MImageList::DrawItemIcon(Gdiplus::Graphics* pGraphics, CRect rect, int nIndex, int nFrame)
{
    if (!pGraphics)
        return;
    ScopedLock lock(m_csImage);
    const _M_IAMGELIST* pEntry = DrawableEntry(nIndex);
    if (!pEntry)
        return;
    int nLast = pEntry->nCount > 0 ? (int)pEntry->nCount - 1 : 0;
    // Out-of-range frames are clamped: with 4 frames, 7 draws frame 3 and -2 draws frame 0.
    int nUse = nFrame < 0 ? 0 : (nFrame > nLast ? nLast : nFrame);
    int nWidth = pEntry->nWidth;
    int nHeight = (int)pEntry->nHeight;
    // A 16-pixel frame in a 20-pixel rectangle starts 2 pixels in; a 24-pixel one starts 2 pixels
    // before its left edge, as nothing here shrinks or clips it.
    int x = rect.left + (rect.Width() - nWidth) / 2;
    int y = rect.top + (rect.Height() - nHeight) / 2;
    pGraphics->DrawImage(pEntry->pImage, Gdiplus::Rect(x, y, nWidth, nHeight), nUse * nWidth, 0, nWidth, nHeight,
                         Gdiplus::UnitPixel);
}

// Only recorded for GetIconSize and carried along by assignment; neither DrawItemIcon reads it.
int MImageList::SetDrawImgSize(int nWidth, int nHeight)
{
    m_nDrawWidth = nWidth;
    m_nDrawHeight = nHeight;
    return 1;
}

_M_IAMGELIST* MImageList::GetItemImageData(int nIndex)
{
    ScopedLock lock(m_csImage);
    if (nIndex < 0 || nIndex >= (int)m_vecImage.size())
        return nullptr;
    return m_vecImage[nIndex];
}

_M_IAMGELIST* MImageList::GetImageDataByID(int nID)
{
    ScopedLock lock(m_csImage);
    // Ids are not checked for duplicates on insertion; the lowest index wins. Both sides are
    // compared as unsigned, so a negative id still finds its entry.
    for (_M_IAMGELIST* pEntry : m_vecImage) {
        if (pEntry && pEntry->nID == (unsigned int)nID)
            return pEntry;
    }
    return nullptr;
}

CString MImageList::GetImagePath(int nIndex)
{
    ScopedLock lock(m_csImage);
    if (nIndex < 0 || nIndex >= (int)m_vecImage.size() || !m_vecImage[nIndex])
        return CString();
    // The returned string is constructed before the lock is released.
    return m_vecImage[nIndex]->strPath;
}

CString MImageList::GetImagePathByID(int nID)
{
    ScopedLock lock(m_csImage);
    for (const _M_IAMGELIST* pEntry : m_vecImage) {
        if (pEntry && pEntry->nID == (unsigned int)nID)
            return pEntry->strPath;
    }
    return CString();
}

int MImageList::GetImageCount()
{
    ScopedLock lock(m_csImage);
    return (int)m_vecImage.size();
}

int MImageList::DelAllImages()
{
    std::vector<_M_IAMGELIST*> vecOld;
    {
        ScopedLock lock(m_csImage);
        vecOld.swap(m_vecImage);
    }
    for (_M_IAMGELIST* pEntry : vecOld)
        DeleteEntry(pEntry);
    return 1;
}

} // namespace Vesk
