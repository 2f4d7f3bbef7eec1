#include "core/Diagnostics.h"
#include "controls/MControl.h"
#include "core/Lock.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <set>
#include <string>
#include <typeinfo>
#if defined(__GNUC__)
#include <cxxabi.h>
#endif

namespace Vesk {
namespace Internal {

namespace {

// A bound on what is remembered: a host that makes controls of endless
// unknown names must not grow the process for it.
const size_t kMaxNotes = 512;

struct NoteLog {
    CRITICAL_SECTION cs;
    std::set<std::wstring> keys;
    // Classes already noted for drawing without an image: a repaint of such
    // a control looks its class up here, without spelling its name.
    std::set<const std::type_info*> imageless;
    bool bFull = false;
    NoteLog() { InitializeCriticalSection(&cs); }
};

// Never destroyed: notes may come from static destructors of the host.
NoteLog& Log()
{
    static NoteLog* s_pLog = new NoteLog;
    return *s_pLog;
}

void Write(const wchar_t* pszText)
{
    std::wstring line = L"Vesk: ";
    line += pszText;
    line += L"\n";
    OutputDebugStringW(line.c_str());
}

} // namespace

void NoteOnce(const wchar_t* pszKey, const wchar_t* pszFormat, ...)
{
    if (!pszFormat)
        return;
    wchar_t szText[1024];
    va_list args;
    va_start(args, pszFormat);
    const int n = vswprintf(szText, sizeof(szText) / sizeof(szText[0]), pszFormat, args);
    va_end(args);
    if (n < 0)
        szText[sizeof(szText) / sizeof(szText[0]) - 1] = L'\0';  // cut, not lost
    NoteLog& log = Log();
    {
        ScopedLock lock(log.cs);
        if (log.bFull)
            return;
        if (log.keys.size() >= kMaxNotes) {
            log.bFull = true;
        } else if (!log.keys.insert(pszKey ? pszKey : szText).second) {
            return;
        }
    }
    Write(log.bFull ? L"too many different notes; further ones are not written" : szText);
}

const wchar_t* ClassNameOf(const MControl* pControl, wchar_t* pszBuffer, size_t nSize)
{
    if (!pszBuffer || nSize == 0)
        return L"";
    pszBuffer[0] = L'\0';
    if (!pControl)
        return pszBuffer;
    const char* pszRaw = typeid(*pControl).name();
    char* pszDemangled = nullptr;
#if defined(__GNUC__)
    int nStatus = 0;
    pszDemangled = abi::__cxa_demangle(pszRaw, nullptr, nullptr, &nStatus);
#endif
    const char* pszName = pszDemangled ? pszDemangled : pszRaw;
    // MSVC names the kind first ("class Vesk::MButton").
    for (const char* pszKind : { "class ", "struct " })
        if (strncmp(pszName, pszKind, strlen(pszKind)) == 0)
            pszName += strlen(pszKind);
    size_t i = 0;
    for (; pszName[i] && i + 1 < nSize; ++i)
        pszBuffer[i] = (wchar_t)(unsigned char)pszName[i];
    pszBuffer[i] = L'\0';
    free(pszDemangled);
    return pszBuffer;
}

void NoteNoImage(const MControl* pControl)
{
    if (!pControl)
        return;
    {
        NoteLog& log = Log();
        ScopedLock lock(log.cs);
        if (!log.imageless.insert(&typeid(*pControl)).second)
            return;
    }
    wchar_t szClass[128];
    ClassNameOf(pControl, szClass, 128);
    std::wstring key = L"no image: ";
    key += szClass;
    NoteOnce(key.c_str(),
             L"%ls controls draw without an image (the first: id %u). SetImage was not called or its image did "
             L"not load; Manager::SetDefaultLook(1), called before the controls are made, gives them the "
             L"default skin's.",
             szClass, pControl->GetControlID());
}

} // namespace Internal
} // namespace Vesk
