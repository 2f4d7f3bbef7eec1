// The virtual-row core that every list of the library draws and hit-tests
// with: drawn ranges, 64-bit scroll offsets and the bookkeeping of row
// indexes, as tables of cases. (The lists built on it are tested through
// real windows; this program compiles the core's source itself.)
#include "lists/RowCore.h"

#include <gtest/gtest.h>

#include <climits>

namespace RowCore = Vesk::RowCore;
using Vesk::CPoint;
using Vesk::CRect;

TEST(RowCore, TheDrawnRangeCoversTheViewOnly)
{
    struct Case {
        const char* name;
        size_t count;
        int height, view;
        long long scroll;
        int first, last, offset;
    };
    const Case cases[] = {
        { "no rows", 0, 30, 150, 0, -1, -1, 0 },
        { "rows that fit", 5, 30, 150, 0, 0, 4, 0 },
        { "fewer rows than the view", 3, 30, 150, 0, 0, 2, 0 },
        { "scrolled into a row", 100, 30, 150, 45, 1, 6, 15 },
        { "scrolled to the end", 100000, 30, 600, 3000000LL - 600, 99980, 99999, 0 },
        { "a height of 0 counts as 1", 10, 0, 4, 2, 2, 5, 0 },
        { "an offset past the end", 10, 30, 100, 1LL << 40, 9, 9, 29 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RowCore::Range range = RowCore::Visible(c.count, c.height, c.view, c.scroll);
        EXPECT_EQ(c.first, range.nFirst);
        EXPECT_EQ(c.last, range.nLast);
        EXPECT_EQ(c.offset, range.nFirstOffset);
        EXPECT_LE(range.Count(), c.view / RowCore::RowHeight(c.height) + 2);
        EXPECT_GE(RowCore::StripHeight(range, c.height, c.view), c.view + range.nFirstOffset);
    }
}

// (content - view) x position / range in 64 bits: 100 000 rows of 30 pixels
// overflow 32-bit products long before the end.
TEST(RowCore, ScrollOffsetsUse64Bits)
{
    EXPECT_EQ(3000000LL - 600, RowCore::ScrollOffset(3000000, 600, 3000000, 3000000));
    EXPECT_EQ((3000000LL - 600) / 2, RowCore::ScrollOffset(3000000, 600, 1500000, 3000000));
    EXPECT_EQ(0, RowCore::ScrollOffset(500, 600, 100, 1000)) << "fits";
    EXPECT_EQ(0, RowCore::ScrollOffset(3000, 600, 100, 0)) << "no range";
    EXPECT_EQ(2400, RowCore::ScrollOffset(3000, 600, INT_MAX, 3000)) << "a position beyond the range";
    EXPECT_EQ(0, RowCore::ScrollOffset(3000, 600, -5, 3000));
}

// A stored range is clamped to the rows there are now, and hit tests find
// only drawn rows, in window coordinates.
TEST(RowCore, StoredRangesAreClampedAtEveryUse)
{
    RowCore::Range range;
    range.nFirst = 5;
    range.nLast = 9;
    range.nFirstOffset = 10;
    EXPECT_EQ(6, RowCore::Clamped(range, 7).nLast);
    EXPECT_TRUE(RowCore::Clamped(range, 3).Empty());
    EXPECT_TRUE(RowCore::Clamped(RowCore::Range(), 100).Empty()) << "before the first paint";

    const CRect rcRows(10, 100, 200, 250);
    struct Case {
        size_t count;
        CPoint pt;
        int row;
    };
    const Case cases[] = {
        { 100, CPoint(50, 100), 5 },   // the first drawn row, 10 pixels hidden
        { 100, CPoint(50, 119), 5 },
        { 100, CPoint(50, 120), 6 },
        { 100, CPoint(50, 239), 9 },   // the last drawn row
        { 100, CPoint(50, 245), -1 },  // no drawn row there
        { 7, CPoint(50, 200), -1 },    // row 8 was deleted since the paint
        { 100, CPoint(9, 120), -1 },   // beside the rows
        { 100, CPoint(50, 250), -1 },  // below the view
        { 0, CPoint(50, 120), -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.row, RowCore::HitTest(range, c.count, 30, rcRows, c.pt)) << c.pt.y << " of " << c.count;
    EXPECT_EQ(CRect(10, 120, 200, 150), RowCore::RowRect(range, 100, 30, rcRows, 6));
    EXPECT_TRUE(RowCore::RowRect(range, 100, 30, rcRows, 4).IsRectEmpty()) << "not drawn";
}

// Hot, selected and edited rows follow their rows through insertions,
// deletions and swaps; an index on a deleted row becomes -1.
TEST(RowCore, IndexesFollowTheirRows)
{
    struct Case {
        const char* name;
        char op;  // i: insert at a, d: delete a, s: swap a and b
        int a, b;
        int hot, sel, edit;            // before
        int hotAfter, selAfter, editAfter;
        unsigned onDeleted;
    };
    const Case cases[] = {
        { "insert before", 'i', 1, 0, 0, 2, 5, 0, 3, 6, 0 },
        { "insert at the selection", 'i', 2, 0, -1, 2, 2, -1, 3, 3, 0 },
        { "delete the edited row", 'd', 4, 0, 1, 6, 4, 1, 5, -1, 4 },
        { "delete before all", 'd', 0, 0, 1, 2, 3, 0, 1, 2, 0 },
        { "delete the hot row", 'd', 1, 0, 1, 2, 3, -1, 1, 2, 1 },
        { "swap carries the edit", 's', 2, 5, 5, 0, 2, 2, 0, 5, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int hot = c.hot, sel = c.sel, edit = c.edit;
        unsigned onDeleted = 0;
        if (c.op == 'i')
            RowCore::Inserted(c.a, { &hot, &sel, &edit });
        else if (c.op == 'd')
            onDeleted = RowCore::Deleted(c.a, { &hot, &sel, &edit });
        else
            RowCore::Swapped(c.a, c.b, { &hot, &sel, &edit });
        EXPECT_EQ(c.hotAfter, hot);
        EXPECT_EQ(c.selAfter, sel);
        EXPECT_EQ(c.editAfter, edit);
        EXPECT_EQ(c.onDeleted, onDeleted);
    }
    int hot = 7, sel = 2;
    RowCore::Forget(5, { &hot, &sel });
    EXPECT_EQ(-1, hot);
    EXPECT_EQ(2, sel);
}

TEST(RowCore, OwnedRowsInsertOnlyAtValidIndexes)
{
    std::vector<int*> rows;
    int* a = new int(1);
    EXPECT_EQ(-1, RowCore::Insert(rows, 0, a)) << "an empty list takes -1 only";
    EXPECT_EQ(0, RowCore::Insert(rows, -1, a));
    EXPECT_EQ(0, RowCore::Insert(rows, 0, new int(2)));
    EXPECT_EQ(2, RowCore::Insert(rows, -1, new int(3)));
    int* beyond = new int(4);
    EXPECT_EQ(-1, RowCore::Insert(rows, 3, beyond));
    delete beyond;
    EXPECT_EQ(2, *rows[0]);
    EXPECT_FALSE(RowCore::Erase(rows, 3));
    EXPECT_TRUE(RowCore::Erase(rows, 0));
    EXPECT_EQ(1, *rows[0]);
    RowCore::EraseAll(rows);
    EXPECT_TRUE(rows.empty());
}
