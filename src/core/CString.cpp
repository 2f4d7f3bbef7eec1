/*
 * Holds text as a pointer, a length and a capacity, and builds nearly every operation on a few
 * primitives. Capacity 0 means the pointer is the shared empty buffer; a larger capacity means an
 * owned malloc block with room for that many characters plus the terminator. Growing text goes
 * through Append or the formatter, which check the limit, call Reserve, compare the capacity to
 * see whether it worked, then write and finish with SetLength. Reserve has no other way to report
 * failure, so the capacity check must come before the write. Edits that may need more room build a
 * second string and move it in.
 */
#include "core/Types.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Vesk {

namespace {

// Empty strings share this buffer and never allocate; it is never written.
wchar_t g_emptyString[1] = { 0 };

// The most characters a string holds: its buffer (characters and the
// terminator) stays within INT_MAX bytes, so no size computed from a length
// wraps on a 32-bit system, however large the length asked for.
constexpr int kMaxLength = INT_MAX / (int)sizeof(wchar_t) - 1;

// True when a + b characters fit (both are not negative).
bool Fits(int a, int b)
{
    // The subtraction keeps the test itself from overflowing: a + b could pass INT_MAX, but
    // kMaxLength - a cannot go below zero once a has passed the first test.
    return a <= kMaxLength && b <= kMaxLength - a;
}

int SafeLength(const wchar_t* psz)
{
    return psz ? (int)wcslen(psz) : 0;
}

} // namespace

CString::CString() : m_pData(g_emptyString), m_nLength(0), m_nCapacity(0) {}

CString::CString(const wchar_t* psz) : CString()
{
    Append(psz, SafeLength(psz));
}

// Takes nLength characters without looking for a terminator, so psz must have that many to read.
CString::CString(const wchar_t* psz, int nLength) : CString()
{
    if (psz && nLength > 0)
        Append(psz, nLength);
}

// A zero character would end the text at once, so it gives the empty string, as does a count below
// one.
CString::CString(wchar_t ch, int nRepeat) : CString()
{
    if (ch == 0 || nRepeat <= 0)
        return;
    Reserve(nRepeat);
    if (m_nCapacity < nRepeat)
        return;  // no memory: the empty string
    for (int i = 0; i < nRepeat; ++i)
        m_pData[i] = ch;
    SetLength(nRepeat);
}

CString::CString(const CString& other) : CString()
{
    Append(other.m_pData, other.m_nLength);
}

CString::CString(CString&& other) noexcept
    : m_pData(other.m_pData), m_nLength(other.m_nLength), m_nCapacity(other.m_nCapacity)
{
    // The source goes back to the shared buffer, so its destructor frees nothing and it stays
    // usable as an empty string.
    other.m_pData = g_emptyString;
    other.m_nLength = 0;
    other.m_nCapacity = 0;
}

CString::~CString()
{
    if (m_nCapacity > 0)
        std::free(m_pData);
}

CString& CString::operator=(const CString& other)
{
    if (this != &other) {
        // Only the length is reset: the block is kept, and Append reuses it when it is large
        // enough.
        SetLength(0);
        Append(other.m_pData, other.m_nLength);
    }
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    if (this != &other) {
        if (m_nCapacity > 0)
            std::free(m_pData);
        m_pData = other.m_pData;
        m_nLength = other.m_nLength;
        m_nCapacity = other.m_nCapacity;
        other.m_pData = g_emptyString;
        other.m_nLength = 0;
        other.m_nCapacity = 0;
    }
    return *this;
}

CString& CString::operator=(const wchar_t* psz)
{
    // The range includes the terminator, which is a valid empty tail. Without the copy,
    // SetLength(0) below would put a terminator over the first character, and assigning a string
    // its own start would lose the text.
    if (psz >= m_pData && psz <= m_pData + m_nLength && m_nCapacity > 0) {
        // Assigning a part of ourselves: copy first.
        CString copy(psz);
        *this = static_cast<CString&&>(copy);
        return *this;
    }
    SetLength(0);
    Append(psz, SafeLength(psz));
    return *this;
}

CString& CString::operator=(wchar_t ch)
{
    SetLength(0);
    AppendChar(ch);
    return *this;
}

// Makes room for at least nCapacity characters, not counting the terminator, and keeps the text.
// It does not shrink. On failure the old block, text and capacity are unchanged.
void CString::Reserve(int nCapacity)
{
    if (nCapacity <= m_nCapacity)
        return;
    if (nCapacity > kMaxLength)
        return;  // more than any buffer can hold: callers check the capacity and do nothing
    // Half as much again, within the limit; no sum here can pass INT_MAX.
    const int grown = m_nCapacity <= kMaxLength - m_nCapacity / 2 ? m_nCapacity + m_nCapacity / 2 : kMaxLength;
    // Growing by half keeps repeated small appends from reallocating each time. A first character
    // gets capacity 15; the sixteenth asks for 16 and gets 15 + 7 = 22.
    if (grown > nCapacity)
        nCapacity = grown;
    if (nCapacity < 15)
        nCapacity = 15;
    wchar_t* pNew = static_cast<wchar_t*>(std::malloc(((size_t)nCapacity + 1) * sizeof(wchar_t)));
    if (!pNew)
        return;  // out of memory: callers check the capacity and do nothing
    // The terminator is copied too, so the text is complete in the new block before the old one is
    // freed.
    std::memcpy(pNew, m_pData, ((size_t)m_nLength + 1) * sizeof(wchar_t));
    if (m_nCapacity > 0)
        std::free(m_pData);
    m_pData = pNew;
    m_nCapacity = nCapacity;
}

// Sets the length and writes the terminator there. It does not allocate: nLength must be within
// the capacity, and the characters before it must already be in place.
void CString::SetLength(int nLength)
{
    if (m_nCapacity == 0)
        return;  // the shared empty buffer stays as it is
    m_nLength = nLength;
    m_pData[nLength] = 0;
}

// Gives the block back, unlike SetLength(0), which keeps it for the next text.
void CString::Empty()
{
    if (m_nCapacity > 0)
        std::free(m_pData);
    m_pData = g_emptyString;
    m_nLength = 0;
    m_nCapacity = 0;
}

wchar_t CString::GetAt(int nIndex) const
{
    return (nIndex >= 0 && nIndex < m_nLength) ? m_pData[nIndex] : 0;
}

void CString::SetAt(int nIndex, wchar_t ch)
{
    // Zero is refused because a terminator inside the text would make m_nLength disagree with what
    // the wcs functions see.
    if (nIndex >= 0 && nIndex < m_nLength && ch != 0)
        m_pData[nIndex] = ch;
}

void CString::Append(const wchar_t* psz, int nLength)
{
    if (!psz || nLength <= 0)
        return;
    // Reserve may free the block psz points into. The copy has its own block, so the nested call
    // passes this test and goes on to the normal path.
    if (psz >= m_pData && psz < m_pData + m_nLength && m_nCapacity > 0) {
        CString copy(psz, nLength);  // appending a part of ourselves
        Append(copy.m_pData, copy.m_nLength);
        return;
    }
    if (!Fits(m_nLength, nLength))
        return;
    const int nNew = m_nLength + nLength;
    Reserve(nNew);
    if (m_nCapacity < nNew)
        return;
    std::memcpy(m_pData + m_nLength, psz, (size_t)nLength * sizeof(wchar_t));
    SetLength(nNew);
}

void CString::Append(const wchar_t* psz)
{
    Append(psz, SafeLength(psz));
}

void CString::AppendChar(wchar_t ch)
{
    if (ch != 0)
        Append(&ch, 1);
}

CString& CString::operator+=(const CString& str)
{
    Append(str.m_pData, str.m_nLength);
    return *this;
}

CString& CString::operator+=(const wchar_t* psz)
{
    Append(psz);
    return *this;
}

CString& CString::operator+=(wchar_t ch)
{
    AppendChar(ch);
    return *this;
}

// Null compares as the empty string.
int CString::Compare(const wchar_t* psz) const
{
    return wcscmp(m_pData, psz ? psz : L"");
}

int CString::CompareNoCase(const wchar_t* psz) const
{
    return _wcsicmp(m_pData, psz ? psz : L"");
}

int CString::Find(wchar_t ch, int nStart) const
{
    if (nStart < 0)
        nStart = 0;
    for (int i = nStart; i < m_nLength; ++i)
        if (m_pData[i] == ch)
            return i;
    return -1;
}

int CString::Find(const wchar_t* pszSub, int nStart) const
{
    if (nStart < 0)
        nStart = 0;
    // A start equal to the length is allowed, since it points at the terminator; anything beyond
    // would read past the text.
    if (!pszSub || nStart > m_nLength)
        return -1;
    const wchar_t* p = wcsstr(m_pData + nStart, pszSub);
    return p ? (int)(p - m_pData) : -1;
}

int CString::ReverseFind(wchar_t ch) const
{
    for (int i = m_nLength - 1; i >= 0; --i)
        if (m_pData[i] == ch)
            return i;
    return -1;
}

int CString::FindOneOf(const wchar_t* pszCharSet) const
{
    if (!pszCharSet || !*pszCharSet)
        return -1;
    // wcscspn gives the full length when no character matches, which becomes -1.
    size_t n = wcscspn(m_pData, pszCharSet);
    return (int)n < m_nLength ? (int)n : -1;
}

// Scans left to right without overlap and does not search inserted text again: replacing "aa" with
// "b" in "aaa" hits at 0, continues at 2, and gives "ba" with a count of 1. The string is
// untouched until the end, so both arguments may point into it.
int CString::Replace(const wchar_t* pszOld, const wchar_t* pszNew)
{
    int nOld = SafeLength(pszOld);
    if (nOld == 0)
        return 0;
    int nNewLen = SafeLength(pszNew);
    CString result;
    int count = 0;
    int pos = 0;
    for (;;) {
        int hit = Find(pszOld, pos);
        if (hit < 0)
            break;
        result.Append(m_pData + pos, hit - pos);
        result.Append(pszNew, nNewLen);
        pos = hit + nOld;
        ++count;
    }
    if (count == 0)
        return 0;
    result.Append(m_pData + pos, m_nLength - pos);
    *this = static_cast<CString&&>(result);
    return count;
}

int CString::Replace(wchar_t chOld, wchar_t chNew)
{
    if (chOld == 0 || chNew == 0)
        return 0;
    int count = 0;
    for (int i = 0; i < m_nLength; ++i)
        if (m_pData[i] == chOld) {
            m_pData[i] = chNew;
            ++count;
        }
    return count;
}

// Compacts in place: out never gets ahead of i, so no character is overwritten before it is read.
int CString::Remove(wchar_t ch)
{
    int out = 0;
    for (int i = 0; i < m_nLength; ++i)
        if (m_pData[i] != ch)
            m_pData[out++] = m_pData[i];
    int removed = m_nLength - out;
    SetLength(out);
    return removed;
}

int CString::Insert(int nIndex, const wchar_t* psz)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > m_nLength)
        nIndex = m_nLength;
    // Built apart from this string, so psz may be part of it.
    CString result(m_pData, nIndex);
    result.Append(psz);
    result.Append(m_pData + nIndex, m_nLength - nIndex);
    *this = static_cast<CString&&>(result);
    return m_nLength;
}

int CString::Insert(int nIndex, wchar_t ch)
{
    wchar_t text[2] = { ch, 0 };
    return Insert(nIndex, text);
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nCount <= 0 || nIndex >= m_nLength)
        return m_nLength;
    if (nCount > m_nLength - nIndex)
        nCount = m_nLength - nIndex;
    // The ranges may overlap, hence memmove; the extra character is the terminator. Delete(1, 2)
    // on "abcdef" moves four characters, "def" and the terminator, to index 1 and leaves "adef".
    std::memmove(m_pData + nIndex, m_pData + nIndex + nCount,
                 ((size_t)(m_nLength - nIndex - nCount) + 1) * sizeof(wchar_t));
    m_nLength -= nCount;
    return m_nLength;
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, m_nLength);
}

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nFirst > m_nLength)
        nFirst = m_nLength;
    if (nCount < 0)
        nCount = 0;
    // Compared by subtraction, so a huge nCount cannot overflow a sum.
    if (nCount > m_nLength - nFirst)
        nCount = m_nLength - nFirst;
    return CString(m_pData + nFirst, nCount);
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount > m_nLength)
        nCount = m_nLength;
    return Mid(m_nLength - nCount, nCount);
}

CString& CString::MakeUpper()
{
    // An empty string may be using the shared buffer, which must not be written.
    if (m_nLength > 0)
        CharUpperBuffW(m_pData, (DWORD)m_nLength);
    return *this;
}

CString& CString::MakeLower()
{
    if (m_nLength > 0)
        CharLowerBuffW(m_pData, (DWORD)m_nLength);
    return *this;
}

CString& CString::MakeReverse()
{
    for (int i = 0, j = m_nLength - 1; i < j; ++i, --j) {
        wchar_t t = m_pData[i];
        m_pData[i] = m_pData[j];
        m_pData[j] = t;
    }
    return *this;
}

CString& CString::TrimLeft()
{
    int n = 0;
    while (n < m_nLength && iswspace(m_pData[n]))
        ++n;
    Delete(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    int n = m_nLength;
    while (n > 0 && iswspace(m_pData[n - 1]))
        --n;
    SetLength(n);
    return *this;
}

CString& CString::Trim()
{
    // The right end goes first, so TrimLeft has fewer characters to move; text that is all white
    // space is already empty by then.
    TrimRight();
    return TrimLeft();
}

CString& CString::Trim(wchar_t ch)
{
    int n = m_nLength;
    while (n > 0 && m_pData[n - 1] == ch)
        --n;
    SetLength(n);
    int first = 0;
    while (first < m_nLength && m_pData[first] == ch)
        ++first;
    Delete(0, first);
    return *this;
}

void CString::Format(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const wchar_t* pszFormat, va_list args)
{
    SetLength(0);
    AppendFormatV(pszFormat, args);
}

void CString::AppendFormat(const wchar_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormatV(const wchar_t* pszFormat, va_list args)
{
    if (!pszFormat)
        return;
    va_list measure;
    // Measuring uses up a va_list, so it runs on a copy and args is still fresh for the real
    // formatting.
    va_copy(measure, args);
    // The Windows runtime's counting formatter: the exact length, whatever
    // the host's text is, so the buffer is never too small.
    int needed = _vscwprintf(pszFormat, measure);
    va_end(measure);
    // Covers both a formatting error, which is negative, and a result with no characters: the
    // string stays as it was.
    if (needed <= 0)
        return;
    const int start = m_nLength;
    if (!Fits(start, needed))
        return;
    Reserve(start + needed);
    if (m_nCapacity < start + needed)
        return;
    int written = _vsnwprintf(m_pData + start, (size_t)needed + 1, pszFormat, args);
    // After an error the length returns to start, and SetLength puts the terminator back over
    // anything partly written.
    if (written < 0)
        written = 0;
    if (written > needed)
        written = needed;
    SetLength(start + written);
}

// Gives the caller room to write at least nMinLength characters. ReleaseBuffer must follow, since
// the length is not updated by writes through the pointer.
wchar_t* CString::GetBuffer(int nMinLength)
{
    if (nMinLength < m_nLength)
        nMinLength = m_nLength;
    // At least one character forces a block of its own, so the caller is not handed the shared
    // buffer.
    if (nMinLength < 1)
        nMinLength = 1;
    Reserve(nMinLength);
    // No room: null, never a buffer smaller than asked for; the string is
    // unchanged.
    return m_nCapacity >= nMinLength ? m_pData : nullptr;
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (m_nCapacity == 0)
        return;
    // A negative length means the text ends at its terminator; the search stops at the capacity if
    // there is none.
    if (nNewLength < 0)
        nNewLength = (int)wcsnlen(m_pData, (size_t)m_nCapacity);
    if (nNewLength > m_nCapacity)
        nNewLength = m_nCapacity;
    SetLength(nNewLength);
}

// The operators copy the left side and append to the copy, so neither operand changes.
CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const wchar_t* b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const wchar_t* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, wchar_t b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(wchar_t a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

} // namespace Vesk
