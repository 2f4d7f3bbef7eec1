/*
 * Turns a bar position into a pixel offset, an offset into a range of rows and a point into a row,
 * and corrects row indexes when rows change. The results chain: ScrollOffset feeds Visible, whose
 * range feeds StripHeight, HitTest and RowRect. The last two pass the range through Clamped first,
 * since rows may have gone since it was made. Nothing here keeps state, so a caller must give each
 * step the same row height.
 */
#include "lists/RowCore.h"
#include "input/FieldMath.h"

#include <climits>

namespace Vesk {
namespace RowCore {

long long ScrollOffset(long long nContent, int nView, int nPos, int nRange)
{
    if (nRange <= 0 || nContent <= nView)
        return 0;
    long long nAt = nPos < 0 ? 0 : nPos;
    if (nAt > nRange)
        nAt = nRange;
    // (content - view) x position / range without overflowing: content may
    // reach count x INT_MAX, so the product is split by the range.
    const long long nSpan = nContent - (nView > 0 ? nView : 0);
    // Content 1000, view 300, range 300, position 150: the span of 700 gives 2 x 150 + 100 x 150 /
    // 300 = 350, half the span.
    return nSpan / nRange * nAt + nSpan % nRange * nAt / nRange;
}

Range Visible(size_t nCount, int nItemHeight, int nView, long long nScroll)
{
    Range range;
    if (nCount == 0)
        return range;
    const long long h = RowHeight(nItemHeight);
    const long long s = nScroll < 0 ? 0 : nScroll;
    const long long nView64 = nView > 0 ? nView : 0;
    const long long nLastRow = (long long)nCount - 1;
    long long nFirst = s / h;
    // An offset past the content still names the last row; its pixel offset is then held to h - 1
    // below.
    if (nFirst > nLastRow)
        nFirst = nLastRow;
    // The row that holds the view's last pixel (a view of 0 pixels still
    // names the row at its top).
    long long nLast = (s + (nView64 > 0 ? nView64 - 1 : 0)) / h;
    if (nLast > nLastRow)
        nLast = nLastRow;
    if (nLast < nFirst)
        nLast = nFirst;
    // 100 rows of 20 in a view of 100 at offset 50 give rows 2 to 7, with row 2 starting 10 pixels
    // above the view.
    range.nFirst = (int)nFirst;
    range.nLast = (int)nLast;
    const long long nOffset = s - nFirst * h;
    range.nFirstOffset = (int)(nOffset < 0 ? 0 : (nOffset >= h ? h - 1 : nOffset));
    return range;
}

Range Clamped(const Range& range, size_t nCount)
{
    Range clamped;
    // If the first row is gone the whole range is dropped, not moved to rows that were not drawn.
    if (range.Empty() || nCount == 0 || (size_t)range.nFirst >= nCount)
        return clamped;
    clamped = range;
    if ((size_t)clamped.nLast >= nCount)
        clamped.nLast = (int)nCount - 1;
    return clamped;
}

int StripHeight(const Range& range, int nItemHeight, int nView)
{
    // The view is copied from nFirstOffset down: the strip reaches that far
    // even where the rows end early.
    const long long nRows = (long long)range.Count() * RowHeight(nItemHeight);
    const long long nShown = (long long)(nView > 0 ? nView : 0) + (range.Empty() ? 0 : range.nFirstOffset);
    const long long nHeight = nRows > nShown ? nRows : nShown;
    return nHeight < 0 ? 0 : (int)nHeight;
}

int HitTest(const Range& range, size_t nCount, int nItemHeight, const CRect& rcRows, CPoint pt)
{
    const Range drawn = Clamped(range, nCount);
    if (drawn.Empty() || !rcRows.PtInRect(pt))
        return -1;
    const long long h = RowHeight(nItemHeight);
    // With rows from 2 on, 20 high and offset 10, a point 35 below the top gives 45 / 20 = 2, so
    // row 4.
    const long long nDown = (long long)pt.y - rcRows.top + drawn.nFirstOffset;
    const long long nRow = drawn.nFirst + nDown / h;
    return nRow <= drawn.nLast ? (int)nRow : -1;
}

CRect RowRect(const Range& range, size_t nCount, int nItemHeight, const CRect& rcRows, int nRow)
{
    const Range drawn = Clamped(range, nCount);
    if (drawn.Empty() || nRow < drawn.nFirst || nRow > drawn.nLast)
        return CRect();
    // In 64 bits: rows may be up to INT_MAX high.
    const long long h = RowHeight(nItemHeight);
    const long long top = (long long)rcRows.top + (nRow - drawn.nFirst) * h - drawn.nFirstOffset;
    return CRect(rcRows.left, Internal::ClampToInt(top), rcRows.right, Internal::ClampToInt(top + h));
}

void Inserted(int nAt, std::initializer_list<int*> indexes)
{
    if (nAt < 0)
        return;
    for (int* p : indexes)
        if (p && *p >= nAt)
            ++*p;
}

unsigned Deleted(int nAt, std::initializer_list<int*> indexes)
{
    unsigned nOnRow = 0, nBit = 1;
    for (int* p : indexes) {
        if (p && nAt >= 0) {
            if (*p == nAt) {
                *p = -1;
                nOnRow |= nBit;
            } else if (*p > nAt) {
                --*p;
            }
        }
        // The bit moves on for a null entry too, so bits keep matching list positions. Deleting
        // row 3 with indexes 3 and 5 leaves -1 and 4 and returns 1.
        nBit <<= 1;
    }
    return nOnRow;
}

void Swapped(int a, int b, std::initializer_list<int*> indexes)
{
    if (a == b)
        return;
    for (int* p : indexes) {
        if (!p)
            continue;
        // The else matters: two separate tests would move an index from a to b and straight back.
        if (*p == a)
            *p = b;
        else if (*p == b)
            *p = a;
    }
}

void Forget(size_t nCount, std::initializer_list<int*> indexes)
{
    for (int* p : indexes)
        if (p && !IsRow(*p, nCount))
            *p = -1;
}

} // namespace RowCore
} // namespace Vesk
