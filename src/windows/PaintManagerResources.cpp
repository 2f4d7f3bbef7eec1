// The window's image and font caches and its background image.
#include "windows/PaintManager.h"

#include "core/Internal.h"
#include "core/Lock.h"
#include "core/Manager.h"

namespace Vesk {

namespace {

// A family taken from a private collection is only usable while the
// collection exists, so every collection stays alive beside its cached
// family and goes when the family is deleted. The registry is shared by
// all paint managers (families are unique pointers) and has its own lock.
class PrivateFamilies {
public:
    PrivateFamilies() { InitializeCriticalSection(&m_cs); }
    // Collections still listed here belong to paint managers that were
    // never destroyed; GDI+ may be shut down by now, so they are left alone.
    ~PrivateFamilies() { DeleteCriticalSection(&m_cs); }
    PrivateFamilies(const PrivateFamilies&) = delete;
    PrivateFamilies& operator=(const PrivateFamilies&) = delete;

    void Keep(Gdiplus::FontFamily* pFamily, Gdiplus::PrivateFontCollection* pCollection)
    {
        ScopedLock lock(m_cs);
        m_map[pFamily] = pCollection;
    }

    // Deletes the family, then its collection if it came from one.
    void Delete(Gdiplus::FontFamily* pFamily)
    {
        if (!pFamily)
            return;
        Gdiplus::PrivateFontCollection* pCollection = nullptr;
        {
            ScopedLock lock(m_cs);
            auto it = m_map.find(pFamily);
            if (it != m_map.end()) {
                pCollection = it->second;
                m_map.erase(it);
            }
        }
        delete pFamily;
        delete pCollection;
    }

private:
    CRITICAL_SECTION m_cs;
    std::map<Gdiplus::FontFamily*, Gdiplus::PrivateFontCollection*> m_map;
};

PrivateFamilies& Families()
{
    static PrivateFamilies s_families;
    return s_families;
}

bool IsEmpty(const wchar_t* psz) { return !psz || !*psz; }

// The first family of a collection that has been filled; null (and the
// collection deleted) when it holds none.
Gdiplus::FontFamily* TakeFirstFamily(Gdiplus::PrivateFontCollection* pCollection)
{
    Gdiplus::FontFamily* pFamily = nullptr;
    if (pCollection->GetFamilyCount() >= 1) {
        pFamily = new Gdiplus::FontFamily;
        int nFound = 0;
        if (pCollection->GetFamilies(1, pFamily, &nFound) != Gdiplus::Ok || nFound < 1 ||
            pFamily->GetLastStatus() != Gdiplus::Ok || !pFamily->IsAvailable()) {
            delete pFamily;
            pFamily = nullptr;
        }
    }
    if (!pFamily) {
        delete pCollection;
        return nullptr;
    }
    Families().Keep(pFamily, pCollection);
    return pFamily;
}

// The bytes of a resource of the library module; null when it is missing.
const void* LibraryResource(unsigned int uResID, const wchar_t* pszType, DWORD& dwSize)
{
    dwSize = 0;
    HMODULE hModule = Internal::LibraryModule();
    if (!hModule || IsEmpty(pszType))
        return nullptr;
    HRSRC hResInfo = FindResourceW(hModule, MAKEINTRESOURCEW(uResID), pszType);
    if (!hResInfo)
        return nullptr;
    HGLOBAL hData = LoadResource(hModule, hResInfo);
    const void* pData = hData ? LockResource(hData) : nullptr;
    dwSize = pData ? SizeofResource(hModule, hResInfo) : 0;
    return dwSize ? pData : nullptr;
}

// A new record for a loaded image, or null (and the image deleted) when
// there is no image. A count below 1 counts as one frame.
ImgResInfo* MakeRecord(Gdiplus::Image* pImage, int nCount)
{
    if (!pImage)
        return nullptr;
    ImgResInfo* pInfo = new ImgResInfo;
    pInfo->pImage = pImage;
    pInfo->nCount = (unsigned int)(nCount < 1 ? 1 : nCount);
    pInfo->nHeight = pImage->GetHeight();
    pInfo->nWidth = (int)(pImage->GetWidth() / pInfo->nCount);
    return pInfo;
}

} // namespace

ImgResInfo::ImgResInfo() : pImage(nullptr), nWidth(0), nHeight(0), nCount(1), nResID(0) {}
ImgResInfo::~ImgResInfo() { delete pImage; }

ImgResInfo* PaintManager::AddImgResInfo(const wchar_t* pszFileName, int nCount)
{
    if (IsEmpty(pszFileName))
        return nullptr;
    CString strName(pszFileName);
    // Loaded under the lock, so that two threads asking for one new name
    // cannot both decode it.
    ScopedLock lock(m_csImgRes);
    auto it = m_mapImgRes.find(strName);
    if (it != m_mapImgRes.end() && it->second)
        return it->second;
    CString strSkins = Internal::GetSkinPath();
    if (strSkins.IsEmpty())
        return nullptr;
    ImgResInfo* pInfo = MakeRecord(MRender::LoadImageFromFile(strSkins + strName), nCount);
    if (!pInfo)
        return nullptr;
    pInfo->strName = strName;
    m_mapImgRes[strName] = pInfo;
    return pInfo;
}

ImgResInfo* PaintManager::AddImgResInfo(unsigned int uResID, CString strType, int nCount, int bApp)
{
    if (strType.IsEmpty())
        return nullptr;
    std::map<unsigned int, ImgResInfo*>& cache = bApp ? m_mapImgResApp : m_mapImgResDll;
    HMODULE hModule = bApp ? Manager::GetInstance() : Internal::LibraryModule();
    ScopedLock lock(m_csImgRes);
    auto it = cache.find(uResID);
    if (it != cache.end() && it->second)
        return it->second;
    ImgResInfo* pInfo = MakeRecord(MRender::LoadImageFromIDResource(uResID, strType, hModule), nCount);
    if (!pInfo)
        return nullptr;
    pInfo->nResID = uResID;
    cache[uResID] = pInfo;
    return pInfo;
}

void PaintManager::ClearImgResInfo()
{
    ScopedLock lock(m_csImgRes);
    for (auto& entry : m_mapImgRes)
        delete entry.second;
    for (auto& entry : m_mapImgResApp)
        delete entry.second;
    for (auto& entry : m_mapImgResDll)
        delete entry.second;
    m_mapImgRes.clear();
    m_mapImgResApp.clear();
    m_mapImgResDll.clear();
}

Gdiplus::FontFamily* PaintManager::AddTempFont(const wchar_t* pszName, const wchar_t* pszFile)
{
    if (IsEmpty(pszName) || IsEmpty(pszFile))
        return nullptr;
    CString strName(pszName);
    ScopedLock lock(m_csTempFont);
    // A face already cached keeps its family: callers may be about to clone
    // it, and replacing it would pull it from under them.
    auto it = m_mapTempFont.find(strName);
    if (it != m_mapTempFont.end() && it->second)
        return it->second;
    Gdiplus::PrivateFontCollection* pCollection = new Gdiplus::PrivateFontCollection;
    if (pCollection->AddFontFile(pszFile) != Gdiplus::Ok) {
        delete pCollection;
        return nullptr;
    }
    Gdiplus::FontFamily* pFamily = TakeFirstFamily(pCollection);
    if (pFamily)
        m_mapTempFont[strName] = pFamily;
    return pFamily;
}

Gdiplus::FontFamily* PaintManager::AddTempFont(const wchar_t* pszName, unsigned int uResID)
{
    if (IsEmpty(pszName))
        return nullptr;
    CString strName(pszName);
    ScopedLock lock(m_csTempFont);
    auto it = m_mapTempFont.find(strName);
    if (it != m_mapTempFont.end() && it->second)
        return it->second;
    // The library's resources stay mapped while the library is loaded, so
    // the collection may read them in place.
    DWORD dwSize = 0;
    const void* pData = LibraryResource(uResID, L"TTF", dwSize);
    if (!pData)
        return nullptr;
    Gdiplus::PrivateFontCollection* pCollection = new Gdiplus::PrivateFontCollection;
    if (pCollection->AddMemoryFont(pData, (INT)dwSize) != Gdiplus::Ok) {
        delete pCollection;
        return nullptr;
    }
    Gdiplus::FontFamily* pFamily = TakeFirstFamily(pCollection);
    if (pFamily)
        m_mapTempFont[strName] = pFamily;
    return pFamily;
}

Gdiplus::FontFamily* PaintManager::FindTempFont(const wchar_t* pszName)
{
    if (IsEmpty(pszName))
        return nullptr;
    CString strName(pszName);
    ScopedLock lock(m_csTempFont);
    auto it = m_mapTempFont.find(strName);
    if (it != m_mapTempFont.end() && it->second)
        return it->second;
    Gdiplus::FontFamily* pFamily = new Gdiplus::FontFamily(pszName);
    if (pFamily->GetLastStatus() != Gdiplus::Ok) {
        delete pFamily;
        return nullptr;
    }
    m_mapTempFont[strName] = pFamily;
    return pFamily;
}

void PaintManager::AddGDITempFont(unsigned int uResID, CString strType)
{
    DWORD dwSize = 0;
    const void* pData = LibraryResource(uResID, strType.GetString(), dwSize);
    if (!pData)
        return;
    DWORD dwFonts = 0;
    HANDLE hFont = AddFontMemResourceEx(const_cast<void*>(pData), dwSize, nullptr, &dwFonts);
    if (!hFont)
        return;
    ScopedLock lock(m_csTempFont);
    m_vecGDIFont.push_back(hFont);
}

void PaintManager::ClearTempFont()
{
    ScopedLock lock(m_csTempFont);
    for (auto& entry : m_mapTempFont)
        Families().Delete(entry.second);
    m_mapTempFont.clear();
    for (HANDLE hFont : m_vecGDIFont)
        RemoveFontMemResourceEx(hFont);
    m_vecGDIFont.clear();
}

void PaintManager::SetScrollResID(unsigned int uVertical, unsigned int uHorizontal)
{
    m_nScrollVResID = uVertical;
    m_nScrollHResID = uHorizontal;
}

int PaintManager::LoadBKImage(CString strFile)
{
    // The old picture goes first, whether or not the new one loads.
    delete m_pBKImage;
    m_pBKImage = nullptr;
    m_nBKWidth = m_nBKHeight = 0;
    if (strFile.IsEmpty())
        return 0;
    CString strSkins = Internal::GetSkinPath();
    if (strSkins.IsEmpty())
        return 0;
    Gdiplus::Image* pImage = MRender::LoadImageFromFile(strSkins + strFile);
    if (!pImage)
        return 0;
    m_pBKImage = pImage;
    m_nBKWidth = (int)pImage->GetWidth();
    m_nBKHeight = (int)pImage->GetHeight();
    return 1;
}

int PaintManager::LoadBKImage(unsigned int uResID, CString strType)
{
    delete m_pBKImage;
    m_pBKImage = nullptr;
    m_nBKWidth = m_nBKHeight = 0;
    Gdiplus::Image* pImage = MRender::LoadImageFromIDResource(uResID, strType, Manager::GetInstance());
    if (!pImage)
        return 0;
    m_pBKImage = pImage;
    m_nBKWidth = (int)pImage->GetWidth();
    m_nBKHeight = (int)pImage->GetHeight();
    return 1;
}

} // namespace Vesk
