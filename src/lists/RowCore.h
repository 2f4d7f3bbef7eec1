#pragma once

// Library-internal: the virtual-row core of the library's lists. It serves the
// combo's drop-down list, and is written for the list box, the drag list and
// the macro and record lists as well. Each list keeps its own members (rows,
// lock, hot and selected rows, drawn range); the core is the arithmetic and
// the bookkeeping they share, so every list gets them right the same way.
//
// The model. A list holds n rows of one height H (heights below 1 count as
// 1) and shows a view h pixels high. Its vertical bar has a range and a
// position; the content is scrolled by
//     s = (n x H - h) x position / range          (64-bit, 0 when it fits)
// and a paint draws only the rows the view meets: the drawn range, rows
// first ... last, the first one starting nFirstOffset pixels above the view.
// That is about h / H + 2 rows, whatever n is, into a strip of
// at least h pixels; appending a row costs O(1).
//
// The drawn range is empty for a list without rows and before the first
// paint, and every use clamps it to the rows there are then: a move, a press
// or a hit test between a deletion and the next paint never reads a removed
// row. Hit tests look only at drawn rows, in window coordinates, and find
// the row by arithmetic rather than by a search.
//
// Indexes into the rows (hot, selected, pressed, the edited row of lists
// that edit in place) are kept right by Inserted, Deleted and Swapped: an
// index follows its row, and an index on a deleted row becomes -1 (Deleted
// tells which ones did, so a list can cancel an edit of a row that went).
// In-place editing itself (the native edit overlay laid over the edited
// row's text band) belongs to the lists that edit; the core only keeps the
// edit index with the others.
//
// Locks: a list takes its row lock around the calls that read its rows and
// never holds it across a report.
#include "core/Types.h"

#include <initializer_list>
#include <new>
#include <vector>

namespace Vesk {
namespace RowCore {

// The rows one paint drew.
struct Range {
    int nFirst = -1;        // -1: nothing drawn
    int nLast = -1;
    int nFirstOffset = 0;   // pixels of row nFirst above the view's top
    bool Empty() const { return nFirst < 0 || nLast < nFirst; }
    int Count() const { return Empty() ? 0 : nLast - nFirst + 1; }
};

// A row height that can be divided by.
inline int RowHeight(int nItemHeight)
{
    return nItemHeight < 1 ? 1 : nItemHeight;
}

// n x H without overflow.
inline long long ContentHeight(size_t nCount, int nItemHeight)
{
    return (long long)nCount * RowHeight(nItemHeight);
}

// The scroll offset s of a view nView high over nContent pixels: 0 while
// the content fits or the bar has no range; the position counts within
// 0 ... range.
long long ScrollOffset(long long nContent, int nView, int nPos, int nRange);

// The rows a view nView high shows at offset s (empty for no rows).
Range Visible(size_t nCount, int nItemHeight, int nView, long long nScroll);

// A stored range against the rows there are now: the part that still
// exists, or empty.
Range Clamped(const Range& range, size_t nCount);

// The height of the strip a paint of the range draws into: the drawn rows,
// and at least the view below the first row's hidden part.
int StripHeight(const Range& range, int nItemHeight, int nView);

// The drawn row under pt, or -1. rcRows is where the rows are shown, in
// window coordinates (the list without its bar): drawn row k lies at
// rcRows.top + (k - first) x H - nFirstOffset.
int HitTest(const Range& range, size_t nCount, int nItemHeight, const CRect& rcRows, CPoint pt);

// The window rectangle of a drawn row (empty for a row that is not drawn).
CRect RowRect(const Range& range, size_t nCount, int nItemHeight, const CRect& rcRows, int nRow);

// A row index is valid: 0 ... count - 1.
inline bool IsRow(int nIndex, size_t nCount)
{
    return nIndex >= 0 && (size_t)nIndex < nCount;
}

// ---- index bookkeeping ------------------------------------------------------

// A row was inserted at nAt: indexes at or after it move down by one.
void Inserted(int nAt, std::initializer_list<int*> indexes);
// The row at nAt was deleted: indexes after it move up by one, an index on
// it becomes -1. Bit i of the result is set when indexes[i] was on it.
unsigned Deleted(int nAt, std::initializer_list<int*> indexes);
// Rows a and b changed places: an index on one moves to the other.
void Swapped(int a, int b, std::initializer_list<int*> indexes);
// Every index outside 0 ... count - 1 becomes -1.
void Forget(size_t nCount, std::initializer_list<int*> indexes);

// ---- owned rows -------------------------------------------------------------

// Inserts an owned row: index -1 appends in O(1), 0 ... count - 1 inserts
// before that row. The new row's index, or -1 when the index is outside
// -1 ... count - 1 or there is no memory; then the row is not taken and the
// caller still owns it.
template <class Item>
int Insert(std::vector<Item*>& rows, int nIndex, Item* pItem)
{
    if (!pItem || nIndex < -1 || (nIndex >= 0 && (size_t)nIndex >= rows.size()))
        return -1;
    try {
        if (nIndex == -1) {
            rows.push_back(pItem);
            return (int)rows.size() - 1;
        }
        rows.insert(rows.begin() + nIndex, pItem);
        return nIndex;
    } catch (...) {
        return -1;
    }
}

// Deletes the row at nIndex; false for an index outside the rows.
template <class Item>
bool Erase(std::vector<Item*>& rows, int nIndex)
{
    if (!IsRow(nIndex, rows.size()))
        return false;
    Item* pItem = rows[(size_t)nIndex];
    rows.erase(rows.begin() + nIndex);
    delete pItem;
    return true;
}

// Deletes every row.
template <class Item>
void EraseAll(std::vector<Item*>& rows)
{
    std::vector<Item*> gone;
    gone.swap(rows);
    for (Item* pItem : gone)
        delete pItem;
}

// Copies every row (a copied list owns its own rows); rows that cannot be
// copied are left out.
template <class Item>
void CopyAll(std::vector<Item*>& to, const std::vector<Item*>& from)
{
    EraseAll(to);
    to.reserve(from.size());
    for (const Item* pItem : from)
        if (pItem)
            if (Item* pCopy = new (std::nothrow) Item(*pItem))
                to.push_back(pCopy);
}

} // namespace RowCore
} // namespace Vesk
