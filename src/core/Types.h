#pragma once

#include "core/Export.h"

#include <cstdarg>

namespace Vesk {

// A UTF-16 string with value semantics. Every operation that allocates or
// frees lives in the DLL, so a host built with another runtime can pass
// strings back and forth safely. A null pointer is taken as the empty string.
// A value: whoever holds one owns it; one thread at a time may use an object.
class VESK_API CString {
public:
    CString();
    CString(const wchar_t* psz);
    CString(const wchar_t* psz, int nLength);
    CString(wchar_t ch, int nRepeat = 1);
    CString(const CString& other);
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const wchar_t* psz);
    CString& operator=(wchar_t ch);

    int GetLength() const { return m_nLength; }
    int IsEmpty() const { return m_nLength == 0; }
    void Empty();
    const wchar_t* GetString() const { return m_pData; }
    operator const wchar_t*() const { return m_pData; }

    // Characters outside the string read as 0; writes outside it are ignored.
    wchar_t GetAt(int nIndex) const;
    void SetAt(int nIndex, wchar_t ch);
    wchar_t operator[](int nIndex) const { return GetAt(nIndex); }

    CString& operator+=(const CString& str);
    CString& operator+=(const wchar_t* psz);
    CString& operator+=(wchar_t ch);
    void Append(const wchar_t* psz, int nLength);
    void Append(const wchar_t* psz);
    void AppendChar(wchar_t ch);

    // Ordinal comparison by UTF-16 code unit: < 0, 0 or > 0.
    int Compare(const wchar_t* psz) const;
    int CompareNoCase(const wchar_t* psz) const;

    // Index of the first match at or after nStart, or -1.
    int Find(wchar_t ch, int nStart = 0) const;
    int Find(const wchar_t* pszSub, int nStart = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const wchar_t* pszCharSet) const;

    // Replace every occurrence; the result is the number of replacements.
    int Replace(const wchar_t* pszOld, const wchar_t* pszNew);
    int Replace(wchar_t chOld, wchar_t chNew);
    int Remove(wchar_t ch);
    // Insert before nIndex (clamped to the string) and return the new length.
    int Insert(int nIndex, const wchar_t* psz);
    int Insert(int nIndex, wchar_t ch);
    // Delete up to nCount characters from nIndex and return the new length.
    int Delete(int nIndex, int nCount = 1);

    // Substrings; out-of-range arguments are clamped to the string.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(wchar_t ch);

    // printf-style formatting with the Windows wide conventions (%s is a wide
    // string). The output grows as needed; a bad format leaves the string empty.
    void Format(const wchar_t* pszFormat, ...);
    void FormatV(const wchar_t* pszFormat, va_list args);
    void AppendFormat(const wchar_t* pszFormat, ...);
    void AppendFormatV(const wchar_t* pszFormat, va_list args);

    // Direct access for Win32 calls that fill a buffer: GetBuffer guarantees
    // room for nMinLength characters plus the terminator, or answers null
    // (no memory for them; the string is unchanged); ReleaseBuffer takes the
    // new length (-1: up to the first zero).
    wchar_t* GetBuffer(int nMinLength = 0);
    void ReleaseBuffer(int nNewLength = -1);

private:
    void Reserve(int nCapacity);
    void SetLength(int nLength);

    wchar_t* m_pData;
    int m_nLength;
    int m_nCapacity;
};

VESK_API CString operator+(const CString& a, const CString& b);
VESK_API CString operator+(const CString& a, const wchar_t* b);
VESK_API CString operator+(const wchar_t* a, const CString& b);
VESK_API CString operator+(const CString& a, wchar_t b);
VESK_API CString operator+(wchar_t a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.GetLength() == b.GetLength() && a.Compare(b) == 0; }
inline bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
inline bool operator==(const wchar_t* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
inline bool operator!=(const wchar_t* a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const wchar_t* b) { return a.Compare(b) < 0; }
inline bool operator<(const wchar_t* a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

// A point of 32-bit signed coordinates. It is a POINT, so it can be handed
// to any Win32 call; the LPARAM form reads a mouse message's signed
// coordinates. A value, for any thread.
class VESK_API CPoint : public POINT {
public:
    CPoint() { x = 0; y = 0; }
    CPoint(int nX, int nY) { x = nX; y = nY; }
    CPoint(const POINT& pt) { x = pt.x; y = pt.y; }
    CPoint(LPARAM lParam) { x = (short)LOWORD(lParam); y = (short)HIWORD(lParam); }

    void SetPoint(int nX, int nY) { x = nX; y = nY; }
    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(const POINT& pt) { x += pt.x; y += pt.y; }

    bool operator==(const POINT& pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(const POINT& pt) const { return !(*this == pt); }
    CPoint operator+(const POINT& pt) const { return CPoint(x + pt.x, y + pt.y); }
    CPoint operator-(const POINT& pt) const { return CPoint(x - pt.x, y - pt.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint& operator+=(const POINT& pt) { Offset(pt); return *this; }
    CPoint& operator-=(const POINT& pt) { x -= pt.x; y -= pt.y; return *this; }
};

// A width and a height as 32-bit signed integers; a SIZE. A value, for any
// thread.
class VESK_API CSize : public SIZE {
public:
    CSize() { cx = 0; cy = 0; }
    CSize(int nCX, int nCY) { cx = nCX; cy = nCY; }
    CSize(const SIZE& sz) { cx = sz.cx; cy = sz.cy; }

    void SetSize(int nCX, int nCY) { cx = nCX; cy = nCY; }
    bool operator==(const SIZE& sz) const { return cx == sz.cx && cy == sz.cy; }
    bool operator!=(const SIZE& sz) const { return !(*this == sz); }
    CSize operator+(const SIZE& sz) const { return CSize(cx + sz.cx, cy + sz.cy); }
    CSize operator-(const SIZE& sz) const { return CSize(cx - sz.cx, cy - sz.cy); }
};

// A rectangle with the Win32 conventions: left and top inside, right and
// bottom outside. It is a RECT, so it can be handed to any Win32 call. A
// value, for any thread.
class VESK_API CRect : public RECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& rc) { left = rc.left; top = rc.top; right = rc.right; bottom = rc.bottom; }
    CRect(const RECT* prc) { if (prc) *this = *prc; else left = top = right = bottom = 0; }
    CRect(const POINT& pt, const SIZE& sz) { left = pt.x; top = pt.y; right = pt.x + sz.cx; bottom = pt.y + sz.cy; }
    CRect(const POINT& topLeft, const POINT& bottomRight) { left = topLeft.x; top = topLeft.y; right = bottomRight.x; bottom = bottomRight.y; }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Empty: no area (width or height not positive). Null: all four zero.
    int IsRectEmpty() const { return right <= left || bottom <= top; }
    int IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    int PtInRect(const POINT& pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void CopyRect(const RECT* prc) { if (prc) *this = *prc; }
    int EqualRect(const RECT* prc) const { return prc && *this == *prc; }

    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(const POINT& pt) { OffsetRect(pt.x, pt.y); }
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToX(int x) { OffsetRect(x - left, 0); }
    void MoveToY(int y) { OffsetRect(0, y - top); }
    void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void NormalizeRect()
    {
        if (left > right) { LONG t = left; left = right; right = t; }
        if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
    }

    // As the Win32 functions: an empty intersection gives (0, 0, 0, 0) and 0;
    // the union ignores empty rectangles.
    int IntersectRect(const RECT& a, const RECT& b)
    {
        LONG l = a.left > b.left ? a.left : b.left;
        LONG t = a.top > b.top ? a.top : b.top;
        LONG r = a.right < b.right ? a.right : b.right;
        LONG bt = a.bottom < b.bottom ? a.bottom : b.bottom;
        if (l >= r || t >= bt) { SetRectEmpty(); return 0; }
        SetRect(l, t, r, bt);
        return 1;
    }

    int UnionRect(const RECT& a, const RECT& b)
    {
        const CRect ra(a), rb(b);
        if (ra.IsRectEmpty() && rb.IsRectEmpty()) { SetRectEmpty(); return 0; }
        if (ra.IsRectEmpty()) { *this = rb; return 1; }
        if (rb.IsRectEmpty()) { *this = ra; return 1; }
        SetRect(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
                ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
        return 1;
    }

    bool operator==(const RECT& rc) const { return left == rc.left && top == rc.top && right == rc.right && bottom == rc.bottom; }
    bool operator!=(const RECT& rc) const { return !(*this == rc); }
    CRect operator&(const RECT& rc) const { CRect r; r.IntersectRect(*this, rc); return r; }
    CRect operator|(const RECT& rc) const { CRect r; r.UnionRect(*this, rc); return r; }
    CRect& operator&=(const RECT& rc) { IntersectRect(CRect(*this), rc); return *this; }
    CRect& operator|=(const RECT& rc) { UnionRect(CRect(*this), rc); return *this; }

    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};

} // namespace Vesk
