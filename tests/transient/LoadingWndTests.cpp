// The loading window through a real window: the layout of its pictures read
// back from the pushed section, the animation driven by its timer's ticks,
// the close button with real mouse-leave tracking, its closing rules and
// hostile files and values.
#include "TransientTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

using Vesk::CRect;
using Vesk::LoadingWnd;

namespace {

const uint32_t kLogo = 0xFFC02020;
const uint32_t kFrames[] = { 0xFF20A040, 0xFF2040C0 };
const uint32_t kClose[] = { 0xFF808080, 0xFFE0E0E0, 0xFF404040, 0xFF202020 };
const uint32_t kPlain = 0xF0F0F0F0;  // 0xF0FFFFFF premultiplied

class LoadingProbe : public LoadingWnd {
public:

    const Vesk::Transient::Picture& Picture() const { return *m_pPicture; }
    CRect CloseRect() const { return m_rcClose; }
    int CloseState() const { return m_nCloseState; }
    int Tracking() const { return m_bTracking; }
    int Running() const { return m_bRunning; }
    int GifFrames() const { return m_nGifFrameCount; }
    int FrameCount() const { return m_nFrameCount; }
    int CurFrame() const { return m_nCurFrame; }
    bool HasGif() const { return m_pGifImage != nullptr; }
    Vesk::CSize AnimateSize(int slot) const { return m_sizeAnimate[slot]; }
};

// The skins folder's subfolders the window reads from.
void MakeFolders()
{
    CreateDirectoryW((VeskTest::SkinsFolder() + L"logo").c_str(), nullptr);
    CreateDirectoryW((VeskTest::SkinsFolder() + L"loading").c_str(), nullptr);
}

// The skin a test's loading window is made with: a logo, a close strip and
// (under a prefixed name, loaded after creation) the animation.
struct LoadingSkin {
    VeskTest::SkinFile logo{ (MakeFolders(), L"logo\\logo_loading.png") };
    VeskTest::SkinFile close{ L"img_sys_close.png" };
    VeskTest::SkinFile twoFrames{ L"loading_two.gif" };
    VeskTest::SkinFile oneFrame{ L"loading_one.gif" };
    LoadingSkin()
    {
        logo.Png(100, 40, { kLogo });
        close.Png(64, 16, { kClose[0], kClose[1], kClose[2], kClose[3] });
        twoFrames.Gif(232, 58, { kFrames[0], kFrames[1] });
        oneFrame.Gif(232, 58, { kFrames[0] });
    }
};

// An owner that records the close clicks posted to it.
struct Owner : VeskTest::TestWindow {
    int closeClicks = 0;
    Owner()
    {
        hook = [this](unsigned int uMsg, unsigned int, long, long&) {
            if (uMsg == LoadingWnd::kCloseClickMessage)
                ++closeClicks;
            return false;
        };
        Create(nullptr, L"Loading owner", WS_POPUP | WS_VISIBLE, 0, CRect(600, 500, 700, 560));
    }
    ~Owner() { DestroyWindow(); }
};

// A 400 x 300 loading window at (100, 100) whose animation only moves when
// the test sends the timer's ticks.
struct Loading {
    Owner owner;
    LoadingProbe wnd;
    explicit Loading(const wchar_t* gif = L"loading_two.gif", CRect rc = CRect(100, 100, 500, 400))
    {
        wnd.CreateDlg(owner.GetSafeHwnd(), rc);
        wnd.KillTimer(100);
        if (gif)
            wnd.LoadGifImage(gif);
        wnd.DrawWindow();
        VeskTest::PumpUntilIdle(10, 500);
    }
    HWND Handle() const { return wnd.GetSafeHwnd(); }
    uint32_t At(int x, int y) const { return wnd.Picture().Pixel(x, y); }
    void Tick() { SendMessageW(Handle(), WM_TIMER, 100, 0); }
};

// Over a dark checker board, so that the translucent white shows.
void SavePicture(const Vesk::Transient::Picture& pic, const wchar_t* name)
{
    VeskTest::SavePicture(pic, name, [](int x, int y) { return ((x / 8 + y / 8) % 2) ? 0x303030u : 0x505050u; });
}

} // namespace

TEST(LoadingWnd, LaysOutLogoAnimationAndCloseButtonOnTranslucentWhite)
{
    LoadingSkin skin;
    Loading l;
    const Vesk::Transient::Picture& pic = l.wnd.Picture();
    ASSERT_EQ(pic.Width(), 400);
    ASSERT_EQ(pic.Height(), 300);
    SavePicture(pic, L"loading_window.png");

    struct Probe {
        int x, y;
        uint32_t expected;
    };
    const Probe probes[] = {
        { 5, 150, kPlain },        { 399, 299, kPlain },     // no background picture
        { 150, 61, kLogo },        { 249, 100, kLogo },      // logo at (150, 61), 100 x 40
        { 149, 61, kPlain },       { 150, 60, kPlain },      { 250, 100, kPlain }, { 150, 101, kPlain },
        { 84, 121, kFrames[0] },   { 315, 178, kFrames[0] }, // animation at (84, 121), 232 x 58
        { 83, 121, kPlain },       { 84, 120, kPlain },      { 316, 178, kPlain }, { 315, 179, kPlain },
        { 361, 10, kClose[0] },    { 376, 25, kClose[0] },   // close button at (361, 10), 16 x 16
        { 360, 10, kPlain },       { 377, 10, kPlain },      { 361, 26, kPlain },
    };
    for (const Probe& p : probes)
        EXPECT_EQ(l.At(p.x, p.y), p.expected) << p.x << ", " << p.y;
    EXPECT_EQ(l.wnd.CloseRect(), CRect(361, 10, 377, 26));
}

TEST(LoadingWnd, AnimatesEverySecondTickAndNotAtAllWithOneFrame)
{
    LoadingSkin skin;
    Loading l;
    ASSERT_EQ(l.wnd.GifFrames(), 2);
    ASSERT_EQ(l.wnd.FrameCount(), 2);
    const uint32_t expected[] = { kFrames[0], kFrames[1], kFrames[1], kFrames[0], kFrames[0], kFrames[1] };
    for (int tick = 1; tick <= 6; ++tick) {
        l.Tick();
        EXPECT_EQ(l.At(200, 150), expected[tick - 1]) << "tick " << tick;
    }
    // Other timers, and ticks once the window stopped running, change nothing.
    const int frame = l.wnd.CurFrame();
    SendMessageW(l.Handle(), WM_TIMER, 99, 0);
    SendMessageW(l.Handle(), WM_TIMER, 99, 0);
    EXPECT_EQ(l.wnd.CurFrame(), frame);

    ASSERT_EQ(l.wnd.LoadGifImage(L"loading_one.gif"), 1);
    EXPECT_EQ(l.wnd.GifFrames(), 1);
    l.Tick();
    l.Tick();
    l.wnd.DrawWindow();
    EXPECT_EQ(l.At(200, 150), kPlain) << "a single frame is not drawn";
}

TEST(LoadingWnd, ItsOwnTimerRunsTheAnimation)
{
    LoadingSkin skin;
    Owner owner;
    LoadingProbe wnd;
    wnd.CreateDlg(owner.GetSafeHwnd(), CRect(100, 100, 500, 400));
    ASSERT_EQ(wnd.LoadGifImage(L"loading_two.gif"), 1);
    EXPECT_EQ(wnd.Running(), 1);
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return wnd.CurFrame() == 1; }, 2000));
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return wnd.CurFrame() == 0; }, 2000));
}

TEST(LoadingWnd, TheCloseButtonTellsTheOwnerAndTheWindowStays)
{
    LoadingSkin skin;
    Loading l;
    struct Step {
        const char* what;
        UINT msg;
        int x, y;
        int state, clicks;
        uint32_t shown;  // after the next frame
    };
    const Step steps[] = {
        { "move over", WM_MOUSEMOVE, 365, 15, 1, 0, kClose[1] },
        { "press", WM_LBUTTONDOWN, 365, 15, 2, 0, kClose[2] },
        { "release over", WM_LBUTTONUP, 365, 15, 1, 1, kClose[1] },
        { "press", WM_LBUTTONDOWN, 365, 15, 2, 1, kClose[2] },
        { "release outside", WM_LBUTTONUP, 200, 150, 0, 1, kClose[0] },
        { "press outside", WM_LBUTTONDOWN, 20, 150, 0, 1, kClose[0] },
        { "release over", WM_LBUTTONUP, 365, 15, 1, 2, kClose[1] },
        { "move away", WM_MOUSEMOVE, 20, 20, 0, 2, kClose[0] },
    };
    for (const Step& s : steps) {
        SendMessageW(l.Handle(), s.msg, 0, MAKELPARAM(s.x, s.y));
        VeskTest::PumpUntilIdle(10, 300);
        SCOPED_TRACE(s.what);
        EXPECT_EQ(l.wnd.CloseState(), s.state);
        EXPECT_EQ(l.owner.closeClicks, s.clicks);
        // No handler repaints: the look changes with the next frame.
        l.Tick();
        l.Tick();
        EXPECT_EQ(l.At(365, 15), s.shown);
    }
    EXPECT_TRUE(IsWindowVisible(l.Handle()));
}

TEST(LoadingWnd, EveryLeaveOfThePointerDimsTheCloseButton)
{
    LoadingSkin skin;
    Loading l;
    // The real pointer, in and out: each leave ends the system's tracking,
    // and only a new request brings the next leave.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        VeskTest::MoveMouse(l.Handle(), 365, 15);
        EXPECT_TRUE(VeskTest::PumpUntil([&] { return l.wnd.CloseState() == 1 && l.wnd.Tracking(); }, 2000));
        VeskTest::MoveMouse(l.owner.GetSafeHwnd(), 50, 30);
        EXPECT_TRUE(VeskTest::PumpUntil([&] { return l.wnd.CloseState() == 0; }, 3000));
        EXPECT_EQ(l.wnd.Tracking(), 0);
    }
}

TEST(LoadingWnd, IsAnOwnedRoundedLayeredToolWindowThatOnlyItsOwnerEnds)
{
    LoadingSkin skin;
    Loading l;
    HWND h = l.Handle();
    ASSERT_TRUE(IsWindow(h));
    wchar_t title[64] = {}, cls[64] = {};
    GetWindowTextW(h, title, 64);
    GetClassNameW(h, cls, 64);
    EXPECT_STREQ(title, L"Loading Window");
    EXPECT_STREQ(cls, L"MWindow");
    EXPECT_EQ(GetWindow(h, GW_OWNER), l.owner.GetSafeHwnd());
    EXPECT_EQ((DWORD)GetWindowLongW(h, GWL_EXSTYLE), (DWORD)(WS_EX_TOOLWINDOW | WS_EX_LAYERED));
    HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(h, hRgn), ERROR);
    EXPECT_FALSE(PtInRegion(hRgn, 0, 0));
    EXPECT_TRUE(PtInRegion(hRgn, 399, 150));
    DeleteObject(hRgn);

    // Neither the close request nor CloseWindow ends it.
    EXPECT_EQ(SendMessageW(h, WM_USER + 66, 0, 0), 1);
    l.wnd.CloseWindow();
    VeskTest::PumpUntilIdle(10, 300);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(l.wnd.Running(), 1);
    // WM_CLOSE does, and stops the animation.
    PostMessageW(h, WM_CLOSE, 0, 0);
    VeskTest::PumpUntil([&] { return !IsWindow(h); }, 1000);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(l.wnd.Running(), 0);

    // Deleting the object takes its window along.
    auto* pWnd = new LoadingWnd;
    HWND h2 = pWnd->CreateDlg(nullptr, CRect(10, 10, 110, 60));
    ASSERT_TRUE(IsWindow(h2));
    delete pWnd;
    EXPECT_FALSE(IsWindow(h2));
}

TEST(LoadingWnd, BadFilesSlotsAndRectanglesGetNeutralAnswers)
{
    LoadingSkin skin;
    VeskTest::SkinFile text(L"loading_text.gif");
    text.Text("GIF89a but not really");
    VeskTest::SkinFile cut(L"loading_cut.gif");
    {
        // A two-frame GIF cut off inside its second frame.
        VeskTest::WriteGifFrames(cut.Path(), 232, 58, { kFrames[0], kFrames[1] });
        std::ifstream in(cut.Path(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        bytes.resize(bytes.size() * 3 / 4);
        VeskTest::WriteBytes(cut.Path(), bytes.data(), bytes.size());
    }
    VeskTest::SkinFile png(L"loading_still.png");
    png.Png(20, 10, { 0xFF102030 });

    Loading l;
    EXPECT_EQ(l.wnd.LoadGifImage(L"loading_missing.gif"), 0);
    EXPECT_FALSE(l.wnd.HasGif());
    EXPECT_EQ(l.wnd.GifFrames(), 0);
    EXPECT_EQ(l.wnd.LoadGifImage(L""), 0);
    EXPECT_EQ(l.wnd.LoadGifImage(L"loading_text.gif"), 0);
    EXPECT_EQ(l.wnd.LoadGifImage(L"loading_still.png"), 1) << "a still picture is one frame";
    EXPECT_EQ(l.wnd.GifFrames(), 1);
    // A cut GIF either fails to load or ends the animation at the frame it
    // cannot show; either way the window keeps painting.
    const int cutLoaded = l.wnd.LoadGifImage(L"loading_cut.gif");
    for (int tick = 0; tick < 8; ++tick)
        l.Tick();
    l.wnd.DrawWindow();
    EXPECT_TRUE(cutLoaded == 0 || l.wnd.GifFrames() <= 1 || l.At(200, 150) == kFrames[0] ||
                l.At(200, 150) == kFrames[1]);
    EXPECT_EQ(l.At(150, 61), kLogo);

    // Slots outside 0 ... 18 are refused; a slot keeps its picture when a load fails.
    for (int slot : { -1, 19, INT_MAX, INT_MIN })
        EXPECT_EQ(l.wnd.LoadAnimateImage(L"loading_still.png", slot), 0) << slot;
    EXPECT_EQ(l.wnd.LoadAnimateImage(L"loading_still.png", 0), 1);
    EXPECT_EQ(l.wnd.LoadAnimateImage(L"loading_still.png", 18), 1);
    EXPECT_EQ(l.wnd.AnimateSize(18), Vesk::CSize(20, 10));
    EXPECT_EQ(l.wnd.LoadAnimateImage(L"loading_missing.png", 18), 0);
    EXPECT_EQ(l.wnd.AnimateSize(18), Vesk::CSize(20, 10));
    EXPECT_EQ(l.wnd.LoadBKImage(L"loading_missing.png"), 0);

    // No owner and no size: a window that paints nothing and posts nothing.
    LoadingProbe empty;
    HWND h = empty.CreateDlg(nullptr, CRect(0, 0, 0, 0));
    ASSERT_TRUE(IsWindow(h));
    VeskTest::PumpUntilIdle(10, 300);
    EXPECT_EQ(empty.Picture().Width(), 0);
    SendMessageW(h, WM_LBUTTONDOWN, 0, 0);
    SendMessageW(h, WM_LBUTTONUP, 0, 0);
    SendMessageW(h, WM_TIMER, 100, 0);
    SendMessageW(h, WM_TIMER, 100, 0);
    EXPECT_EQ(empty.Picture().Width(), 0);
}

TEST(LoadingWnd, ABackgroundPictureIsStretchedOverTheWindow)
{
    LoadingSkin skin;
    VeskTest::SkinFile bk(L"loading_bk.png");
    ASSERT_TRUE(bk.Png(40, 40, { 0xFF303848 }));
    Loading l(nullptr);
    ASSERT_EQ(l.wnd.LoadBKImage(L"loading_bk.png"), 1);
    l.wnd.DrawWindow();
    for (POINT pt : { POINT{ 0, 0 }, POINT{ 399, 299 }, POINT{ 20, 200 }, POINT{ 200, 290 } })
        EXPECT_EQ(l.At(pt.x, pt.y), 0xFF303848u) << pt.x << ", " << pt.y;
}

TEST(LoadingWnd, TheDefaultSkinGivesALogoARunningAnimationAndACloseButton)
{
    Owner owner;
    LoadingProbe wnd;
    wnd.CreateDlg(owner.GetSafeHwnd(), CRect(100, 100, 500, 300));
    wnd.KillTimer(100);
    EXPECT_GE(wnd.GifFrames(), 2);
    EXPECT_EQ(wnd.FrameCount(), wnd.GifFrames());
    EXPECT_FALSE(wnd.CloseRect().IsRectEmpty());
    for (int tick = 0; tick < 2 * wnd.GifFrames() / 2; ++tick)
        SendMessageW(wnd.GetSafeHwnd(), WM_TIMER, 100, 0);
    VeskTest::PumpUntilIdle(10, 300);
    SavePicture(wnd.Picture(), L"loading_default_skin.png");
    // Something of the animation, the logo and the button is drawn over
    // the plain background.
    int drawn = 0;
    for (int y = 0; y < wnd.Picture().Height(); ++y)
        for (int x = 0; x < wnd.Picture().Width(); ++x)
            if (wnd.Picture().Pixel(x, y) != kPlain)
                ++drawn;
    EXPECT_GT(drawn, 500);
    // Around its dots the animation is clear, in every frame: the holes of
    // a frame do not turn into the GIF's background colour.
    EXPECT_EQ(wnd.Picture().Pixel(86, 73), kPlain);
    EXPECT_EQ(wnd.Picture().Pixel(313, 126), kPlain);
}
