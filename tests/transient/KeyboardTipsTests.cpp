// The keyboard-tips window through a real window: where it stands, what a
// repeated or title-less set leaves alone, the GDI picture it paints, the
// fonts it makes and how it goes away.
#include "TestSupport.h"

#include "transient/TransientWindow.h"

#include <gtest/gtest.h>

#include <string>

using Vesk::CKeyboardTips;
using Vesk::CRect;

namespace {

// Opens the protected state of the tips window and counts paints, so a test can tell a set that
// repainted from one that left the window alone.
class TipsProbe : public CKeyboardTips {
public:
    int paints = 0;
    int OnPaint() override
    {
        ++paints;
        return CKeyboardTips::OnPaint();
    }
    const Vesk::Transient::Picture& Picture() const { return *m_pPicture; }
    const wchar_t* Title() const { return m_strTitle; }
    const wchar_t* Text() const { return m_strText; }
    const wchar_t* SubText() const { return m_strSubText; }
    Gdiplus::FontFamily* Family() const { return m_pFontFamily; }
};

// A tips window as a host makes one: created hidden at no size, owned by a
// host window.
struct Tips {
    // Declared before the tips so that it is built first: its window must exist when the tips
    // window takes it as owner.
    VeskTest::TestWindow owner;
    TipsProbe tips;
    Tips()
    {
        owner.Create(nullptr, L"Tips owner", WS_POPUP | WS_VISIBLE, 0, CRect(10, 10, 110, 60));
        // The rectangle is empty, so the 190 x 100 size read by the tests comes from the set, not
        // from creation.
        tips.Create(owner.GetSafeHwnd(), L"Keyboard tips", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 0, 0));
        VeskTest::PumpUntilIdle(10, 500);
    }
    // Destroying the owner's window makes Windows destroy the owned tips window too. This runs
    // before the members are destroyed, so the probe object is still alive to take its last
    // messages.
    ~Tips() { owner.DestroyWindow(); }
    HWND Handle() const { return tips.GetSafeHwnd(); }
};

CRect WindowRect(HWND hWnd)
{
    // Zeros stay in place if the call fails, so a window that is gone reads as an empty rectangle.
    RECT rc = { 0, 0, 0, 0 };
    GetWindowRect(hWnd, &rc);
    return CRect(rc);
}

// Rectangles are compared as text so that a failed check prints all four edges.
std::string Str(const CRect& rc)
{
    return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ")-(" + std::to_string(rc.right) + ", " +
           std::to_string(rc.bottom) + ")";
}

// Pixels of one colour (0x00RRGGBB) in a rectangle of the picture.
int CountRgb(const Vesk::Transient::Picture& pic, const RECT& rc, uint32_t rgb)
{
    // The right and bottom edges are excluded, so { 188, 0, 190, 100 } covers 2 x 100 = 200
    // pixels. The top byte is masked off because GDI drawing does not keep a meaningful alpha.
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if ((pic.Pixel(x, y) & 0x00FFFFFF) == rgb)
                ++n;
    return n;
}

bool IsBright(uint32_t p, int min)
{
    // All three channels must reach the limit. With 0x60, the 0x14 panel and the 0x50 frame both
    // fall short, which leaves only text.
    return (int)((p >> 16) & 0xFF) >= min && (int)((p >> 8) & 0xFF) >= min && (int)(p & 0xFF) >= min;
}

const POINT kAnchor = { 500, 400 };

} // namespace

TEST(KeyboardTips, StandsCentredAboveItsAnchorAndKeepsStillForRepeats)
{
    Tips t;
    ASSERT_EQ(t.tips.SetAirBladderMsg(L"Profile", L"Ctrl + 1", L"Gaming", kAnchor), 1);
    // The anchor is the middle of the bottom edge: left is 500 - 190 / 2 = 405 and top is 400 -
    // 100 = 300.
    EXPECT_EQ(Str(WindowRect(t.Handle())), Str(CRect(405, 300, 595, 400)));
    const int paints = t.tips.paints;
    EXPECT_GE(paints, 1);

    // The same again neither moves nor paints: moved away by hand, it stays.
    SetWindowPos(t.Handle(), nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(t.tips.SetAirBladderMsg(L"Profile", L"Ctrl + 1", L"Gaming", kAnchor), 1);
    // Placing it again would have put the left edge back at 405.
    EXPECT_EQ(WindowRect(t.Handle()).left, 20);
    EXPECT_EQ(t.tips.paints, paints);

    // An empty title keeps the texts and leaves the window where it is.
    ASSERT_EQ(t.tips.SetAirBladderMsg(L"", L"Shift + 2", L"Office", { 100, 200 }), 1);
    EXPECT_STREQ(t.tips.Text(), L"Shift + 2");
    EXPECT_STREQ(t.tips.SubText(), L"Office");
    // The new anchor would have given 100 - 95 = 5, so 20 shows that it was not used.
    EXPECT_EQ(WindowRect(t.Handle()).left, 20);

    // Anchors at the ends of the range place it without overflow.
    for (POINT pt : { POINT{ INT_MIN, INT_MIN }, POINT{ INT_MAX, INT_MAX } }) {
        // Plain centring would compute INT_MIN - 95, which an int cannot hold. Only the answer and
        // the window's survival are checked here, not where it lands.
        EXPECT_EQ(t.tips.SetAirBladderMsg(L"Far", L"away", L"", pt), 1);
        VeskTest::PumpUntilIdle(10, 300);
        EXPECT_TRUE(IsWindow(t.Handle()));
    }
}

TEST(KeyboardTips, NullTitleOrTextIsRefusedAndANullSubTextIsEmpty)
{
    Tips t;
    ASSERT_EQ(t.tips.SetAirBladderMsg(L"Kept", L"text", L"sub", kAnchor), 1);
    EXPECT_EQ(t.tips.SetAirBladderMsg(nullptr, L"x", L"y", { 1, 1 }), 0);
    // The title is valid here, so both pointers must be checked before anything is stored;
    // otherwise the title would already read "x".
    EXPECT_EQ(t.tips.SetAirBladderMsg(L"x", nullptr, L"y", { 1, 1 }), 0);
    EXPECT_STREQ(t.tips.Title(), L"Kept");
    EXPECT_STREQ(t.tips.Text(), L"text");
    EXPECT_STREQ(t.tips.SubText(), L"sub");
    EXPECT_EQ(WindowRect(t.Handle()).left, 405);
    EXPECT_EQ(t.tips.SetAirBladderMsg(L"Kept", L"text", nullptr, kAnchor), 1);
    // Title, text and anchor match the kept ones, so a change in the sub text alone must still be
    // stored, with null replacing "sub" by an empty string.
    EXPECT_STREQ(t.tips.SubText(), L"");
}

TEST(KeyboardTips, PaintsAFramedDarkPanelWithThreeCentredLines)
{
    Tips t;
    ASSERT_EQ(t.tips.SetAirBladderMsg(L"PROFILE", L"Ctrl + Shift + 1", L"Gaming", kAnchor), 1);
    // The last check of this test reads a later paint through this same reference, so it relies on
    // the picture object being kept from one paint to the next.
    const Vesk::Transient::Picture& pic = t.tips.Picture();
    ASSERT_EQ(pic.Width(), 190);
    ASSERT_EQ(pic.Height(), 100);
    VeskTest::Pixels px;
    px.width = pic.Width();
    px.height = pic.Height();
    // Alpha is forced to opaque, or the saved image could come out transparent.
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            px.argb.push_back(0xFF000000u | pic.Pixel(x, y));
    VeskTest::SavePng(px, VeskTest::ArtifactPath(L"keyboard_tips.png"));

    // One pixel of frame at the top and left, two at the right and bottom.
    EXPECT_EQ(CountRgb(pic, RECT{ 0, 0, 190, 1 }, 0x505050), 190);
    EXPECT_EQ(CountRgb(pic, RECT{ 0, 0, 1, 100 }, 0x505050), 100);
    EXPECT_EQ(CountRgb(pic, RECT{ 188, 0, 190, 100 }, 0x505050), 200);
    // Two rows of 190 pixels. The corner shared with the right-hand columns is counted in both
    // checks.
    EXPECT_EQ(CountRgb(pic, RECT{ 0, 98, 190, 100 }, 0x505050), 380);
    EXPECT_EQ(pic.Pixel(1, 1) & 0x00FFFFFF, 0x141414u);
    // With the frame taken off, the panel runs from 1 to 187 across and from 1 to 97 down; these
    // two checks probe its opposite corners.
    EXPECT_EQ(pic.Pixel(187, 97) & 0x00FFFFFF, 0x141414u);

    // Each line lies in its band, centred on x = 90; the title is grey, the
    // others white.
    struct Band {
        RECT rc;
        int brightest;
    };
    // Each band spans x 10 to 170, whose middle is 90, not the window's own middle of 95. The
    // second value is the peak brightness expected of that line.
    const Band bands[] = { { { 10, 10, 170, 23 }, 0xE6 }, { { 10, 39, 170, 59 }, 0xFF }, { { 10, 67, 170, 87 }, 0xFF } };
    for (const Band& band : bands) {
        // The extremes start out of range so that the first lit pixel sets both. With no lit pixel
        // the middle would be 499.5 and fail as well.
        int left = 1000, right = -1, lit = 0, top = 0;
        for (int y = band.rc.top; y < band.rc.bottom; ++y)
            for (int x = band.rc.left; x < band.rc.right; ++x)
                if (IsBright(pic.Pixel(x, y), 0x60)) {
                    ++lit;
                    left = x < left ? x : left;
                    right = x > right ? x : right;
                    // Green alone stands for the shade, as the expected text colours are greys
                    // with equal channels.
                    const int v = (int)((pic.Pixel(x, y) >> 8) & 0xFF);
                    top = v > top ? v : top;
                }
        SCOPED_TRACE(band.rc.top);
        EXPECT_GT(lit, 20);
        // This measures the lit pixels, not the text box, so side bearings and rounding may shift
        // the middle a little.
        EXPECT_NEAR((left + right) / 2.0, 90.0, 3.0);
        EXPECT_EQ(top, band.brightest);
    }
    // Nothing outside the bands.
    int stray = 0;
    for (int y = 1; y < 98; ++y)
        for (int x = 1; x < 188; ++x) {
            const bool inBand = x >= 10 && x < 170 && ((y >= 10 && y < 23) || (y >= 39 && y < 59) || (y >= 67 && y < 87));
            if (!inBand && IsBright(pic.Pixel(x, y), 0x60))
                ++stray;
        }
    EXPECT_EQ(stray, 0);

    // It is not layered: what is on the screen is what it painted.
    EXPECT_FALSE(GetWindowLongW(t.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    const VeskTest::Pixels screen = VeskTest::CaptureClient(t.Handle());
    ASSERT_FALSE(screen.Empty());
    EXPECT_EQ(screen.RgbAt(50, 50), 0x141414u);
    EXPECT_EQ(screen.RgbAt(0, 50), 0x505050u);
    const VeskTest::Pixels printed = VeskTest::RenderToDib(190, 100, [&](HDC hdc) {
        // PRF_CHECKVISIBLE asks for drawing only if the window is visible, so this must run while
        // the tips are still shown.
        SendMessageW(t.Handle(), WM_PRINT, (WPARAM)hdc, PRF_CLIENT | PRF_CHECKVISIBLE);
    });
    EXPECT_EQ(printed.RgbAt(50, 50), 0x141414u);
    EXPECT_EQ(printed.RgbAt(189, 50), 0x505050u);

    // An empty title paints only the panel and its frame.
    ASSERT_EQ(t.tips.SetAirBladderMsg(L"", L"Ctrl + Shift + 1", L"Gaming", kAnchor), 1);
    // A set with an empty title need not repaint, so a paint is forced. UpdateWindow sends it at
    // once, and the picture is fresh when read below.
    InvalidateRect(t.Handle(), nullptr, FALSE);
    UpdateWindow(t.Handle());
    // The whole inside, 187 x 97 = 18139 pixels, must have the panel colour, so the text of the
    // earlier paint has to be cleared too.
    EXPECT_EQ(CountRgb(pic, RECT{ 1, 1, 188, 98 }, 0x141414), 187 * 97);
}

TEST(KeyboardTips, IsARoundedToolWindowThatHidesOnFocusLossAndItsTimer)
{
    Tips t;
    ASSERT_EQ(t.tips.SetAirBladderMsg(L"Hide", L"me", L"", kAnchor), 1);
    HWND h = t.Handle();
    EXPECT_EQ(GetWindow(h, GW_OWNER), t.owner.GetSafeHwnd());
    // The whole extended style is compared, so an added topmost or layered bit would fail here as
    // well.
    EXPECT_EQ((DWORD)GetWindowLongW(h, GWL_EXSTYLE), (DWORD)WS_EX_TOOLWINDOW);
    EXPECT_EQ((DWORD)GetWindowLongW(h, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0u);
    // GetWindowRgn copies into a region that must already exist, and the copy belongs to the test.
    HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(h, hRgn), ERROR);
    EXPECT_FALSE(PtInRegion(hRgn, 0, 0));
    EXPECT_TRUE(PtInRegion(hRgn, 95, 50));
    // The last column at mid height: a region one pixel too narrow would cut off the frame there.
    EXPECT_TRUE(PtInRegion(hRgn, 189, 50));
    DeleteObject(hRgn);
    ASSERT_NE(t.tips.Family(), nullptr);

    ASSERT_TRUE(IsWindowVisible(h));
    // Sent rather than posted, so it has been handled when the call returns and no pumping is
    // needed.
    SendMessageW(h, WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(IsWindowVisible(h));
    t.tips.ShowWindow(SW_SHOWNA);
    // Only id 10 hides the window. The message is sent by hand, so no timer has to be running.
    SendMessageW(h, WM_TIMER, 11, 0);
    EXPECT_TRUE(IsWindowVisible(h));
    SendMessageW(h, WM_TIMER, 10, 0);
    EXPECT_FALSE(IsWindowVisible(h));

    // A host's timer 10 hides it by itself.
    t.tips.ShowWindow(SW_SHOWNA);
    t.tips.SetTimer(10, 50);
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return !IsWindowVisible(h); }, 2000));
}

TEST(KeyboardTips, FontsAreMadeOnceInTheLibraryFaceCutToWhatTheRecordHolds)
{
    // The font name and width are shared by the whole library, so they are saved here and put back
    // after the last case.
    const Vesk::CString saved = Vesk::Manager::GetFontName();
    const int savedWidth = Vesk::Manager::GetFontWidth();
    struct Case {
        std::wstring face, expected;
    };
    // A LOGFONTW face holds 32 characters with its terminator, so a name of 40 is cut to 31.
    const Case cases[] = { { L"Open Sans Semibold", L"Open Sans Semibold" },
                           { std::wstring(40, L'F'), std::wstring(31, L'F') } };
    for (const Case& c : cases) {
        const std::wstring& expected = c.expected;
        Vesk::Manager::SetFont(c.face.c_str(), savedWidth);
        // A new object for each case, made after SetFont, because an object keeps the fonts it has
        // once made. It needs no window for this.
        CKeyboardTips tips;
        HFONT h14 = tips.GetGDIFont11(), h18 = tips.GetGDIFont2();
        ASSERT_NE(h14, nullptr);
        ASSERT_NE(h18, nullptr);
        // The same handle on a second call shows that the font is kept, not made again.
        EXPECT_EQ(tips.GetGDIFont11(), h14);
        LOGFONTW lf14 = {}, lf18 = {};
        GetObjectW(h14, sizeof(lf14), &lf14);
        GetObjectW(h18, sizeof(lf18), &lf18);
        // A negative height asks for the character height rather than the cell height, here 14
        // pixels.
        EXPECT_EQ(lf14.lfHeight, -14);
        EXPECT_EQ(lf18.lfHeight, -18);
        EXPECT_EQ(lf14.lfCharSet, DEFAULT_CHARSET);
        // GetObjectW gives back the face that was asked for, so the check does not depend on which
        // fonts are installed.
        EXPECT_EQ(std::wstring(lf14.lfFaceName), expected);
    }
    Vesk::Manager::SetFont(saved, savedWidth);
}

TEST(KeyboardTips, ClosesOnRequestAndNeverOutlivesItsObject)
{
    // Two ways to close: the direct call, then the WM_USER + 66 message.
    for (int how = 0; how < 2; ++how) {
        Tips t;
        HWND h = t.Handle();
        if (how == 0)
            t.tips.CloseWindow();
        else
            SendMessageW(h, WM_USER + 66, 0, 0);
        VeskTest::PumpUntil([&] { return !IsWindow(h); }, 1000);
        EXPECT_FALSE(IsWindow(h));
        // The object must also drop its handle, or later calls would use a dead window.
        EXPECT_EQ(t.tips.GetSafeHwnd(), nullptr);
        // With no window left, a set still answers 1; it does not fail for want of a window.
        EXPECT_EQ(t.tips.SetAirBladderMsg(L"After", L"close", L"", kAnchor), 1);
    }
    auto* pTips = new CKeyboardTips;
    // It has no owner, so only deleting the object can take this window away.
    HWND h = pTips->Create(nullptr, L"Tips", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 10, 10));
    ASSERT_TRUE(IsWindow(h));
    delete pTips;
    // Checked without pumping: the window must be gone by the time the destructor returns.
    EXPECT_FALSE(IsWindow(h));
}
