// The window's image and font caches and its background image.
#include "windows/PaintManager.h"

#include "core/Internal.h"
#include "core/Lock.h"
#include "core/Manager.h"
#include "core/PrivateFonts.h"

#include <cstddef>
#include <vector>

namespace Vesk {

namespace {

bool IsEmpty(const wchar_t* psz) { return !psz || !*psz; }

// A new record for a loaded image, or null (and the image deleted) when
// there is no image. A count below 1 counts as one frame.
ImgResInfo* MakeRecord(Gdiplus::Image* pImage, int nCount)
{
    if (!pImage)
        return nullptr;
    ImgResInfo* pInfo = new ImgResInfo;
    pInfo->pImage = pImage;
    pInfo->nCount = (unsigned int)Internal::FrameCount(nCount);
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

namespace {

// The family cached under the name, or, when there is none, the one load()
// makes (entered under the name). A face already cached keeps its family:
// callers may be about to clone it, and replacing it would pull it from
// under them. Loaded under the lock, so one face is never loaded twice.
template <typename Load>
Gdiplus::FontFamily* CachedFamily(std::map<CString, Gdiplus::FontFamily*>& cache, CRITICAL_SECTION& cs,
                                  const wchar_t* pszName, Load load)
{
    if (IsEmpty(pszName))
        return nullptr;
    CString strName(pszName);
    ScopedLock lock(cs);
    auto it = cache.find(strName);
    if (it != cache.end() && it->second)
        return it->second;
    Gdiplus::FontFamily* pFamily = load();
    if (pFamily)
        cache[strName] = pFamily;
    return pFamily;
}

// The resource of a face the library carries, 0 for any other name.
unsigned int LibraryFaceResource(const wchar_t* pszName)
{
    static const struct {
        const wchar_t* pszFace;
        unsigned int uResID;
    } kFaces[] = {
        { L"Open Sans Light", 111 },
        { L"Open Sans", 112 },
        { L"Open Sans Regular", 112 },
        { L"Open Sans Semibold", 117 },
    };
    for (const auto& face : kFaces)
        if (wcscmp(face.pszFace, pszName) == 0)
            return face.uResID;
    return 0;
}

} // namespace

Gdiplus::FontFamily* PaintManager::AddTempFont(const wchar_t* pszName, const wchar_t* pszFile)
{
    if (IsEmpty(pszFile))
        return nullptr;
    return CachedFamily(m_mapTempFont, m_csTempFont, pszName, [pszFile]() -> Gdiplus::FontFamily* {
        auto* pCollection = new Gdiplus::PrivateFontCollection;
        if (pCollection->AddFontFile(pszFile) != Gdiplus::Ok) {
            delete pCollection;
            return nullptr;
        }
        return Internal::TakeFirstFamily(pCollection);
    });
}

Gdiplus::FontFamily* PaintManager::AddTempFont(const wchar_t* pszName, unsigned int uResID)
{
    return CachedFamily(m_mapTempFont, m_csTempFont, pszName,
                        [uResID]() { return Internal::LoadLibraryFamily(uResID); });
}

Gdiplus::FontFamily* PaintManager::FindTempFont(const wchar_t* pszName)
{
    return CachedFamily(m_mapTempFont, m_csTempFont, pszName, [pszName]() -> Gdiplus::FontFamily* {
        auto* pFamily = new Gdiplus::FontFamily(pszName);
        if (pFamily->GetLastStatus() == Gdiplus::Ok)
            return pFamily;
        delete pFamily;
        // The faces the library carries are the default of every control,
        // but GDI+ cannot see fonts added to GDI from memory: without this a
        // control drawing GDI+ text in the default face would draw nothing.
        unsigned int uResID = LibraryFaceResource(pszName);
        return uResID ? Internal::LoadLibraryFamily(uResID) : nullptr;
    });
}

namespace {

// GDI's private fonts belong to the process, not to a window: every window
// that asks for a face of the library shares one registration of it, and the
// face goes when the last of them lets it go. Registering it for each window
// kept one more copy of every face per open window, and where removing a
// memory font frees nothing (Wine) each window that came and went left its
// copies behind. Keyed by the resource's bytes, which stay where they are
// while the library is loaded.
class SharedGdiFonts {
public:
    SharedGdiFonts() { InitializeCriticalSection(&m_cs); }
    SharedGdiFonts(const SharedGdiFonts&) = delete;
    SharedGdiFonts& operator=(const SharedGdiFonts&) = delete;

    HANDLE Acquire(const void* pData, DWORD dwSize)
    {
        ScopedLock lock(m_cs);
        for (Entry& entry : m_entries)
            if (entry.pData == pData) {
                ++entry.nUsers;
                return entry.hFont;
            }
        DWORD dwFonts = 0;
        HANDLE hFont = AddFontMemResourceEx(const_cast<void*>(pData), dwSize, nullptr, &dwFonts);
        if (hFont)
            m_entries.push_back(Entry{ pData, hFont, 1 });
        return hFont;
    }

    void Release(HANDLE hFont)
    {
        ScopedLock lock(m_cs);
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].hFont == hFont) {
                if (--m_entries[i].nUsers == 0) {
                    RemoveFontMemResourceEx(hFont);
                    m_entries.erase(m_entries.begin() + (std::ptrdiff_t)i);
                }
                return;
            }
    }

private:
    struct Entry {
        const void* pData;
        HANDLE hFont;
        int nUsers;
    };
    CRITICAL_SECTION m_cs;
    std::vector<Entry> m_entries;
};

// Never deleted: a paint manager of a host's static object may let go of its
// faces while the process shuts down.
SharedGdiFonts& GdiFonts()
{
    static SharedGdiFonts* s_pFonts = new SharedGdiFonts;
    return *s_pFonts;
}

} // namespace

void PaintManager::AddGDITempFont(unsigned int uResID, CString strType)
{
    DWORD dwSize = 0;
    const void* pData = Internal::LibraryResource(uResID, strType.GetString(), dwSize);
    if (!pData)
        return;
    HANDLE hFont = GdiFonts().Acquire(pData, dwSize);
    if (!hFont)
        return;
    ScopedLock lock(m_csTempFont);
    m_vecGDIFont.push_back(hFont);
}

void PaintManager::ClearTempFont()
{
    ScopedLock lock(m_csTempFont);
    for (auto& entry : m_mapTempFont)
        Internal::DeleteFamily(entry.second);
    m_mapTempFont.clear();
    for (HANDLE hFont : m_vecGDIFont)
        GdiFonts().Release(hFont);
    m_vecGDIFont.clear();
}

void PaintManager::SetScrollResID(unsigned int uVertical, unsigned int uHorizontal)
{
    m_nScrollVResID = uVertical;
    m_nScrollHResID = uHorizontal;
}

namespace {

// Replaces the window's background picture; the old one goes first, whether
// or not there is a new one.
int SetBackImage(PaintManager& pm, Gdiplus::Image* pImage)
{
    delete pm.m_pBKImage;
    pm.m_pBKImage = pImage;
    pm.m_nBKWidth = pImage ? (int)pImage->GetWidth() : 0;
    pm.m_nBKHeight = pImage ? (int)pImage->GetHeight() : 0;
    return pImage ? 1 : 0;
}

} // namespace

int PaintManager::LoadBKImage(CString strFile)
{
    m_Picture.ReleaseBackImage();
    SetBackImage(*this, nullptr);
    CString strSkins = Internal::GetSkinPath();
    if (strFile.IsEmpty() || strSkins.IsEmpty())
        return 0;
    return SetBackImage(*this, MRender::LoadImageFromFile(strSkins + strFile));
}

int PaintManager::LoadBKImage(unsigned int uResID, CString strType)
{
    m_Picture.ReleaseBackImage();
    SetBackImage(*this, nullptr);
    return SetBackImage(*this, MRender::LoadImageFromIDResource(uResID, strType, Manager::GetInstance()));
}

} // namespace Vesk
