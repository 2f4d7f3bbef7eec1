/*
 * Holds the rectangle, point and size types against their Win32 counterparts: same size and bytes,
 * same results for intersection, union and hit tests. Where Win32 has a function for the job, its
 * answer is the expected value; the plain arithmetic is checked against fixed numbers.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

using Vesk::CPoint;
using Vesk::CRect;
using Vesk::CSize;

TEST(Geometry, ConvertToAndFromWin32TypesUnchanged)
{
    static_assert(sizeof(CRect) == sizeof(RECT), "CRect is a RECT");
    static_assert(sizeof(CPoint) == sizeof(POINT), "CPoint is a POINT");
    static_assert(sizeof(CSize) == sizeof(SIZE), "CSize is a SIZE");

    const RECT rc = { -5, 7, 300, 2000000000 };
    CRect r(rc);
    RECT back = r;
    EXPECT_EQ(0, memcmp(&rc, &back, sizeof(RECT)));
    EXPECT_EQ(305, r.Width());
    EXPECT_EQ(2000000000 - 7, r.Height());

    const POINT pt = { -1, 65535 };
    CPoint p(pt);
    POINT pb = p;
    EXPECT_EQ(0, memcmp(&pt, &pb, sizeof(POINT)));

    const SIZE sz = { 12, -3 };
    CSize s(sz);
    SIZE sb = s;
    EXPECT_EQ(0, memcmp(&sz, &sb, sizeof(SIZE)));

    // A CRect goes to Win32 calls as it is.
    CRect moved(0, 0, 10, 10);
    ::OffsetRect(moved, 5, 6);
    EXPECT_EQ(CRect(5, 6, 15, 16), moved);

    // Mouse coordinates packed in an lParam are signed.
    CPoint fromLParam((LPARAM)MAKELONG(-20, 30));
    // MAKELONG packs two 16-bit words, so -20 travels as 65516; it comes back as -20 only if the
    // word is read as signed.
    EXPECT_EQ(-20, fromLParam.x);
    EXPECT_EQ(30, fromLParam.y);
}

TEST(Geometry, IntersectionUnionAndHitTestsAgreeWithWin32)
{
    const RECT cases[][2] = {
        { { 0, 0, 10, 10 }, { 5, 5, 15, 15 } },
        { { 0, 0, 10, 10 }, { 10, 0, 20, 10 } },   // touching edges
        { { 0, 0, 10, 10 }, { 20, 20, 30, 30 } },  // apart
        { { 0, 0, 0, 0 }, { 1, 1, 5, 5 } },        // one empty
        { { 5, 5, 2, 2 }, { 0, 0, 10, 10 } },      // inverted
        { { -10, -10, -1, -1 }, { -5, -20, 5, -2 } },
    };
    for (const auto& c : cases) {
        RECT winI, winU;
        BOOL winIResult = ::IntersectRect(&winI, &c[0], &c[1]);
        BOOL winUResult = ::UnionRect(&winU, &c[0], &c[1]);
        CRect mineI, mineU;
        // Win32 promises only zero or nonzero, so both results are reduced to that before they are
        // compared.
        EXPECT_EQ(winIResult != 0, mineI.IntersectRect(c[0], c[1]) != 0);
        EXPECT_EQ(winUResult != 0, mineU.UnionRect(c[0], c[1]) != 0);
        // The rectangles must agree even when the call returns 0, as for touching edges, where
        // Win32 sets the result to all zeros.
        EXPECT_EQ(CRect(winI), mineI);
        EXPECT_EQ(CRect(winU), mineU);
        EXPECT_EQ(::IsRectEmpty(&c[0]) != 0, CRect(c[0]).IsRectEmpty() != 0);
    }
    const CRect r(0, 0, 10, 10);
    // The right and bottom edges are outside: (9, 9) is hit, (10, 5) and (5, 10) are not.
    const POINT points[] = { { 0, 0 }, { 9, 9 }, { 10, 5 }, { 5, 10 }, { -1, 0 } };
    for (const POINT& p : points)
        EXPECT_EQ(::PtInRect(&r, p) != 0, r.PtInRect(p) != 0) << p.x << "," << p.y;
}

TEST(Geometry, RectArithmetic)
{
    CRect r(10, 20, 30, 60);
    EXPECT_EQ(CPoint(20, 40), r.CenterPoint());
    EXPECT_EQ(CSize(20, 40), r.Size());
    // Each side moves, so the width grows by twice the argument, from 20 to 24.
    r.InflateRect(2, 3);
    EXPECT_EQ(CRect(8, 17, 32, 63), r);
    r.DeflateRect(2, 3);
    r.MoveToXY(0, 0);
    EXPECT_EQ(CRect(0, 0, 20, 40), r);
    CRect inverted(5, 5, 1, 2);
    inverted.NormalizeRect();
    EXPECT_EQ(CRect(1, 2, 5, 5), inverted);
    EXPECT_EQ(CRect(5, 5, 10, 10), CRect(0, 0, 10, 10) & CRect(5, 5, 20, 20));
    EXPECT_EQ(CRect(0, 0, 20, 20), CRect(0, 0, 10, 10) | CRect(5, 5, 20, 20));
    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_EQ(CPoint(3, 4), CPoint(1, 1) + CPoint(2, 3));
}
