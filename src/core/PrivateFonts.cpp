// The library's own fonts as GDI+ families, shared by the paint managers'
// font caches and the transient windows.
#include "core/PrivateFonts.h"

#include "core/Internal.h"
#include "core/Lock.h"

#include <map>

namespace Vesk {
namespace Internal {

namespace {

// A family taken from a private collection is only usable while the
// collection exists, so every collection stays alive beside its family and
// goes when the family is deleted. The registry is shared by every owner of
// a family (families are unique pointers) and has its own lock.
class PrivateFamilies {
public:
    PrivateFamilies() { InitializeCriticalSection(&m_cs); }
    // Collections still listed here belong to owners that were never
    // destroyed; GDI+ may be shut down by now, so they are left alone.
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

// The shared families by resource id. Never deleted: a host's static
// window may ask for one while the process shuts down.
class SharedFamilies {
public:
    SharedFamilies() { InitializeCriticalSection(&m_cs); }
    SharedFamilies(const SharedFamilies&) = delete;
    SharedFamilies& operator=(const SharedFamilies&) = delete;

    const Gdiplus::FontFamily* Get(unsigned int uResID, const wchar_t* pszType)
    {
        ScopedLock lock(m_cs);
        auto it = m_map.find(uResID);
        if (it != m_map.end())
            return it->second;
        Gdiplus::FontFamily* pFamily = LoadLibraryFamily(uResID, pszType);
        if (pFamily)
            m_map[uResID] = pFamily;
        return pFamily;
    }

    void ReleaseAll()
    {
        ScopedLock lock(m_cs);
        for (auto& entry : m_map)
            Families().Delete(entry.second);
        m_map.clear();
    }

private:
    CRITICAL_SECTION m_cs;
    std::map<unsigned int, Gdiplus::FontFamily*> m_map;
};

SharedFamilies& Shared()
{
    static SharedFamilies* s_pShared = new SharedFamilies;
    return *s_pShared;
}

} // namespace

const void* LibraryResource(unsigned int uResID, const wchar_t* pszType, DWORD& dwSize)
{
    dwSize = 0;
    HMODULE hModule = LibraryModule();
    if (!hModule || !pszType || !*pszType)
        return nullptr;
    HRSRC hResInfo = FindResourceW(hModule, MAKEINTRESOURCEW(uResID), pszType);
    if (!hResInfo)
        return nullptr;
    HGLOBAL hData = LoadResource(hModule, hResInfo);
    const void* pData = hData ? LockResource(hData) : nullptr;
    dwSize = pData ? SizeofResource(hModule, hResInfo) : 0;
    return dwSize ? pData : nullptr;
}

Gdiplus::FontFamily* TakeFirstFamily(Gdiplus::PrivateFontCollection* pCollection)
{
    if (!pCollection)
        return nullptr;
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

Gdiplus::FontFamily* LoadLibraryFamily(unsigned int uResID, const wchar_t* pszType)
{
    // The library's resources stay mapped while the library is loaded, so
    // the collection may read them in place.
    DWORD dwSize = 0;
    const void* pData = LibraryResource(uResID, pszType, dwSize);
    if (!pData)
        return nullptr;
    auto* pCollection = new Gdiplus::PrivateFontCollection;
    if (pCollection->AddMemoryFont(pData, (INT)dwSize) != Gdiplus::Ok) {
        delete pCollection;
        return nullptr;
    }
    return TakeFirstFamily(pCollection);
}

void DeleteFamily(Gdiplus::FontFamily* pFamily)
{
    Families().Delete(pFamily);
}

} // namespace Internal
} // namespace Vesk

namespace Vesk {
namespace Internal {

const Gdiplus::FontFamily* SharedLibraryFamily(unsigned int uResID, const wchar_t* pszType)
{
    return Shared().Get(uResID, pszType);
}

void ReleaseSharedFamilies()
{
    Shared().ReleaseAll();
}

} // namespace Internal
} // namespace Vesk
