/*
 * Pins down what callers may rely on in the wide string class: null pointers read as empty text,
 * positions and counts out of range are clamped or answered with a neutral value, and a failed
 * search gives -1. The tests share no state, but within one test a string is often edited step by
 * step, so a later expectation depends on the edits before it. The last two tests cover direct
 * buffer access, where ReleaseBuffer must follow the writing before the length is right, and sizes
 * that cannot be allocated.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using Vesk::CString;

TEST(CString, NullAndEmptyConstructionGiveTheEmptyString)
{
    const CString fromNull(static_cast<const wchar_t*>(nullptr));
    const CString fromNullWithLength(nullptr, 5);
    const CString fromZeroChar(L'\0', 3);
    for (const CString* s : { &fromNull, &fromNullWithLength, &fromZeroChar }) {
        EXPECT_EQ(0, s->GetLength());
        EXPECT_TRUE(s->IsEmpty());
        // The pointer must be a real empty string, since callers hand it straight to functions
        // that read up to the terminator.
        ASSERT_NE(nullptr, static_cast<const wchar_t*>(*s));
        EXPECT_STREQ(L"", *s);
    }
}

TEST(CString, ValueSemantics)
{
    CString a(L"alpha");
    CString b = a;
    b += L"-beta";
    EXPECT_STREQ(L"alpha", a);
    EXPECT_STREQ(L"alpha-beta", b);

    // The cast selects the move constructor, and the source must end up empty, not merely valid.
    CString moved(static_cast<CString&&>(b));
    EXPECT_STREQ(L"alpha-beta", moved);
    EXPECT_TRUE(b.IsEmpty());

    a = a;  // self-assignment keeps the value
    EXPECT_STREQ(L"alpha", a);
    // The source is the very buffer that may have to grow, so it must stay readable until the copy
    // is done.
    a += a;  // appending to itself
    EXPECT_STREQ(L"alphaalpha", a);
    // The pointer leads into a's own buffer, at the second "alpha"; releasing or overwriting that
    // buffer before copying would lose the text.
    a = a.GetString() + 5;  // assigning a part of itself
    EXPECT_STREQ(L"alpha", a);
}

TEST(CString, ComparisonIsOrdinalAndCaseSensitive)
{
    const CString s(L"Apple");
    EXPECT_TRUE(s == L"Apple");
    EXPECT_TRUE(L"Apple" == s);
    EXPECT_TRUE(s != L"apple");
    EXPECT_TRUE(s == CString(L"Apple"));
    EXPECT_EQ(0, s.CompareNoCase(L"aPPLE"));
    // Ordinal order goes by code unit: 'A' is 0x41 and 'a' is 0x61, so the capital sorts first.
    EXPECT_LT(CString(L"A.png").Compare(L"a.png"), 0);
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
    EXPECT_EQ(0, CString().Compare(nullptr));
    EXPECT_GT(s.Compare(nullptr), 0);
}

TEST(CString, Concatenation)
{
    const CString skins(L"skins\\");
    EXPECT_STREQ(L"skins\\theme1\\", skins + L"theme1\\");
    EXPECT_STREQ(L"x:skins\\", L"x:" + skins);
    EXPECT_STREQ(L"skins\\!", skins + L'!');
    EXPECT_STREQ(L"[skins\\", L'[' + skins);
    EXPECT_STREQ(L"skins\\skins\\", skins + skins);
    EXPECT_STREQ(L"skins\\", skins + static_cast<const wchar_t*>(nullptr));
}

TEST(CString, FindAndReverseFind)
{
    const CString s(L"a.b.c.png");
    struct Case { const wchar_t* sub; int start; int expected; };
    // The dots stand at 1, 3 and 5 and "png" starts at 6, so a search for it from 7 misses. A
    // start of -4 counts as 0, and empty text is found at the start.
    const Case cases[] = {
        { L".", 0, 1 }, { L".", 2, 3 }, { L".png", 0, 5 }, { L"png", 7, -1 },
        { L"zz", 0, -1 }, { L"", 0, 0 }, { L".", -4, 1 }, { L".", 99, -1 }, { nullptr, 0, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, s.Find(c.sub, c.start)) << (c.sub ? c.sub : L"(null)") << " from " << c.start;
    EXPECT_EQ(2, s.Find(L'b'));
    EXPECT_EQ(-1, s.Find(L'q'));
    EXPECT_EQ(5, s.ReverseFind(L'.'));
    EXPECT_EQ(-1, s.ReverseFind(L'q'));
    // The argument is a set of characters: the dot at 1 comes before the 'c' at 4.
    EXPECT_EQ(1, s.FindOneOf(L"x.c"));
    EXPECT_EQ(-1, s.FindOneOf(nullptr));
}

TEST(CString, ReplaceRemoveInsertDelete)
{
    struct Case { const wchar_t* text; const wchar_t* from; const wchar_t* to; int count; const wchar_t* result; };
    // Inserted text is not searched again, or "a" to "aa" would never end. An empty search text
    // matches nothing, and a null replacement deletes.
    const Case cases[] = {
        { L"a-b-c", L"-", L"+", 2, L"a+b+c" },
        { L"aaa", L"a", L"aa", 3, L"aaaaaa" },
        { L"abcabc", L"bc", L"", 2, L"aa" },
        { L"abc", L"x", L"y", 0, L"abc" },
        { L"abc", L"", L"y", 0, L"abc" },
        { L"abc", L"b", nullptr, 1, L"ac" },
    };
    for (const Case& c : cases) {
        CString s(c.text);
        EXPECT_EQ(c.count, s.Replace(c.from, c.to)) << c.text;
        EXPECT_STREQ(c.result, s) << c.text;
    }
    CString s(L"a,b,,c");
    EXPECT_EQ(3, s.Remove(L','));
    EXPECT_STREQ(L"abc", s);
    // Insert and Delete return the new length, while Remove above returns how many characters it
    // took out.
    EXPECT_EQ(5, s.Insert(1, L"XY"));
    EXPECT_STREQ(L"aXYbc", s);
    EXPECT_EQ(6, s.Insert(99, L'!'));
    EXPECT_STREQ(L"aXYbc!", s);
    EXPECT_EQ(3, s.Delete(1, 3));
    EXPECT_STREQ(L"ac!", s);
    EXPECT_EQ(1, s.Delete(1, 100));
    EXPECT_STREQ(L"a", s);
}

TEST(CString, SubstringsClampTheirArguments)
{
    const CString s(L"Open Sans");
    EXPECT_STREQ(L"Sans", s.Mid(5));
    EXPECT_STREQ(L"Sa", s.Mid(5, 2));
    EXPECT_STREQ(L"", s.Mid(50));
    // The negative start becomes 0 but the count stays 4; shortening the count as well would leave
    // only "O".
    EXPECT_STREQ(L"Open", s.Mid(-3, 4));
    EXPECT_STREQ(L"Sans", s.Mid(5, 1000));
    EXPECT_STREQ(L"Open", s.Left(4));
    EXPECT_STREQ(L"", s.Left(-1));
    EXPECT_STREQ(L"Sans", s.Right(4));
    EXPECT_STREQ(L"Open Sans", s.Right(100));
    EXPECT_EQ(L'O', s[0]);
    EXPECT_EQ(0, s.GetAt(100));
    EXPECT_EQ(0, s.GetAt(-1));
}

TEST(CString, CaseTrimAndReverse)
{
    CString s(L"  MiXed Ünï  ");
    s.Trim();
    EXPECT_STREQ(L"MiXed Ünï", s);
    EXPECT_STREQ(L"MIXED ÜNÏ", CString(s).MakeUpper());
    EXPECT_STREQ(L"mixed ünï", CString(s).MakeLower());
    EXPECT_STREQ(L"cba", CString(L"abc").MakeReverse());
    EXPECT_STREQ(L"x", CString(L"--x--").Trim(L'-'));
    EXPECT_STREQ(L"", CString(L"   ").Trim());
}

TEST(CString, FormatUsesWideConventionsAndGrowsAsNeeded)
{
    CString s;
    // %s takes a wide string here, as in Microsoft's wide printf family; standard C would read it
    // as narrow.
    s.Format(L"%s(%ds)", L"Recording", 12);
    EXPECT_STREQ(L"Recording(12s)", s);
    s.Format(L"%d%%", 75);
    EXPECT_STREQ(L"75%", s);
    s.Format(L"#%06X", 0x3768FA);
    EXPECT_STREQ(L"#3768FA", s);
    s.AppendFormat(L" %.2f", 1.5);
    EXPECT_STREQ(L"#3768FA 1.50", s);

    // Host text far longer than any fixed buffer.
    const CString longText(L'x', 100000);
    s.Format(L"[%s]", longText.GetString());
    ASSERT_EQ(100002, s.GetLength());
    EXPECT_EQ(L'[', s[0]);
    EXPECT_EQ(L'x', s[50000]);
    EXPECT_EQ(L']', s[100001]);

    s.Format(nullptr);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, BufferAccessForWin32Calls)
{
    CString s;
    wchar_t* p = s.GetBuffer(MAX_PATH);
    ASSERT_NE(nullptr, p);
    DWORD n = GetModuleFileNameW(nullptr, p, MAX_PATH);
    // Without an argument the length is measured up to the terminator that the call wrote.
    s.ReleaseBuffer();
    EXPECT_EQ((int)n, s.GetLength());
    // This ties the test to a program path that contains "core_tests".
    EXPECT_NE(-1, s.Find(L"core_tests"));

    CString t(L"abc");
    wchar_t* q = t.GetBuffer();
    q[1] = 0;
    t.ReleaseBuffer();
    EXPECT_STREQ(L"a", t);
    t.GetBuffer(10);
    // An explicit length is taken as given, so 0 empties the string although the buffer still
    // began with "a".
    t.ReleaseBuffer(0);
    EXPECT_TRUE(t.IsEmpty());
}

// Sizes no 32-bit process can hold: the capacity arithmetic must not wrap
// into a small buffer, a failed allocation leaves the string as it was, and
// the buffer call answers null rather than a buffer too small to write.
TEST(CString, SizesBeyondMemoryLeaveTheStringUnchanged)
{
    const wchar_t* pszShort = L"tail";
    CString s(L"kept");
    s.Append(pszShort, INT_MAX - 2);  // the sum wraps past INT_MAX
    EXPECT_STREQ(L"kept", s);
    // INT_MAX overflows once the terminator is added; 0x40000000 characters of two bytes are
    // 0x80000000 bytes, negative as a signed 32-bit size.
    for (int n : { INT_MAX, INT_MAX - 1, 0x7FFFFFF0, 0x40000000 }) {
        CString t(L"kept");
        EXPECT_EQ(nullptr, t.GetBuffer(n)) << n;
        EXPECT_STREQ(L"kept", t) << n;
        EXPECT_EQ(4, t.GetLength()) << n;
        const CString repeated(L'x', n);
        EXPECT_TRUE(repeated.IsEmpty()) << n;
    }
    CString empty;
    EXPECT_EQ(nullptr, empty.GetBuffer(INT_MAX));
    EXPECT_TRUE(empty.IsEmpty());
    // After the failed GetBuffer there is no room for five characters, so the requested length
    // must not be believed.
    empty.ReleaseBuffer(5);
    EXPECT_TRUE(empty.IsEmpty());
    // Still a working string afterwards.
    s += L"!";
    EXPECT_STREQ(L"kept!", s);
}
