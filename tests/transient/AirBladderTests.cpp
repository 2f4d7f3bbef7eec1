// The balloon tip through real windows: placement by mode measured in the
// balloon's own font, the pushed picture read back from its section, the
// hide timer and focus loss, the owner key, a window made again after it
// went, and an image button's hover balloon under real input.
#include "TransientTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Vesk::AIRBLADDER_MODE;
using Vesk::AIRBLADDER_TYPE;
using Vesk::CImageButton;
using Vesk::CRect;
using Vesk::MAirBladder;
using Vesk::PaintManager;
using VeskTest::ReportDialog;

namespace {

const AIRBLADDER_TYPE kTimed = Vesk::AIRBLADDER_TYPE_TIMED;
const AIRBLADDER_TYPE kStay = Vesk::AIRBLADDER_TYPE_STAY;

// Opens the balloon's workings and counts its paints.
class BalloonProbe : public MAirBladder {
public:
    int paints = 0;
    int OnPaint() override
    {
        ++paints;
        return MAirBladder::OnPaint();
    }
    const Vesk::Transient::Picture& Picture() const { return *m_pPicture; }
    int LineCount() const { return m_nLineCount; }
    Gdiplus::StringAlignment Alignment() const { return m_format.GetAlignment(); }
    Gdiplus::FontFamily* Family() const { return m_pFontFamily; }
    const wchar_t* Message() const { return m_strMsg; }
    Gdiplus::Image* Background() const { return m_pBkImage; }

    // W x h of a text in the balloon's font (its family, 14 pixels, near
    // alignment, no wrapping): the widest line and the line height. Lines
    // are measured one by one, as Wine's GDI+ measures a text of several
    // lines by less than its widest line.
    Gdiplus::Size Measure(const std::wstring& text) const
    {
        Gdiplus::Font font(m_pFontFamily, 14.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap |
                                     Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
        Gdiplus::Size size(0, 0);
        for (size_t start = 0; start <= text.size();) {
            size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos)
                end = text.size();
            const Gdiplus::Size line =
                Vesk::MRender::GetTextBounds(&font, &format, text.substr(start, end - start).c_str());
            size.Width = line.Width > size.Width ? line.Width : size.Width;
            size.Height = line.Height;
            start = end + 1;
        }
        return size;
    }
};

// A dialog whose paint manager uses a probe as its balloon.
struct BalloonDialog {
    ReportDialog dlg;
    BalloonProbe* probe = nullptr;

    BalloonDialog()
    {
        dlg.Open(300, 200);
        Renew();
    }
    PaintManager& pm() { return dlg.Manager(); }
    // A fresh balloon object (the paint manager deletes the old one).
    void Renew()
    {
        delete pm().m_pAirBladder;
        probe = new BalloonProbe;
        pm().m_pAirBladder = probe;
    }
    HWND Balloon() const { return probe->GetSafeHwnd(); }
    int Set(const wchar_t* pszText, POINT pt, AIRBLADDER_TYPE type, int mode)
    {
        int n = pm().SetAirBladderMsg(pszText, pt, type, (AIRBLADDER_MODE)mode);
        VeskTest::PumpUntilIdle(10, 500);
        return n;
    }
};

CRect WindowRect(HWND hWnd)
{
    RECT rc = { 0, 0, 0, 0 };
    GetWindowRect(hWnd, &rc);
    return CRect(rc);
}

bool Visible(HWND hWnd)
{
    return hWnd && IsWindow(hWnd) && IsWindowVisible(hWnd);
}

std::string Str(const CRect& rc)
{
    return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ")-(" + std::to_string(rc.right) + ", " +
           std::to_string(rc.bottom) + ")";
}

const POINT kAnchor = { 500, 300 };

} // namespace

TEST(AirBladder, PlacesItselfByModeAroundTheMeasuredText)
{
    struct Case {
        const wchar_t* text;
        int mode;
        std::function<CRect(int W, int h)> expected;
        bool centred;
        int linesAfter;
    };
    const Case cases[] = {
        { L"Saved to the mouse", 1, [](int W, int h) { return CRect(500, 300, 540 + W, 320 + h); }, true, 1 },
        { L"One\nTwo\nThree", 3, [](int W, int h) { return CRect(475, 300, 515 + W, 330 + 3 * h); }, false, 3 },
        { L"Left of it", 2, [](int W, int h) { return CRect(460 - W, 273, 500, 293 + h); }, true, 1 },
        { L"Above\nit", 4,
          [](int W, int h) {
              const int left = 500 - (W + 30) / 2;
              return CRect(left, 280 - 2 * h, left + W + 30, 300);
          },
          true, 2 },
        { L"Pinned\nthree\nlines", 5, [](int W, int h) { return CRect(500, 290, 540 + W, 255 + 3 * h); }, false, 1 },
    };
    BalloonDialog b;
    for (const Case& c : cases) {
        b.Renew();
        ASSERT_EQ(b.Set(c.text, kAnchor, kTimed, c.mode), 1);
        const Gdiplus::Size size = b.probe->Measure(c.text);
        ASSERT_GT(size.Width, 0);
        const CRect rcWant = c.expected(size.Width, size.Height);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", W " << size.Width << ", h " << size.Height);
        // Lines that start at different side bearings may widen the text's
        // outline by a pixel beyond its widest line.
        const CRect rc = WindowRect(b.Balloon());
        EXPECT_EQ(Str(CRect(rc.left, rc.top, rc.right - (rc.right - rcWant.right == 1 ? 1 : 0), rc.bottom)),
                  Str(rcWant));
        EXPECT_EQ(b.probe->Alignment() == Gdiplus::StringAlignmentCenter, c.centred);
        EXPECT_EQ(b.probe->LineCount(), c.linesAfter);
        EXPECT_EQ(b.probe->Picture().Width(), rc.Width());
        EXPECT_EQ(b.probe->Picture().Height(), rcWant.Height());
    }
    // A mode it does not know places the balloon nowhere and paints nothing;
    // so does mode 5 for a single short line (its height is below zero).
    for (int mode : { 9, 0, -1, 5 }) {
        b.Renew();
        ASSERT_EQ(b.Set(L"Nowhere", kAnchor, kTimed, mode), 1);
        EXPECT_EQ(WindowRect(b.Balloon()).Width(), mode == 5 ? b.probe->Measure(L"Nowhere").Width + 40 : 0);
        EXPECT_EQ(WindowRect(b.Balloon()).Height(), 0) << mode;
        EXPECT_EQ(b.probe->Picture().Width(), 0) << mode;
    }
}

TEST(AirBladder, PaintsTheFramedPictureAndWhiteTextIntoItsLayeredWindow)
{
    VeskTest::SkinFile bk(L"transient_tip_bk.png");
    ASSERT_TRUE(bk.Png(40, 30, { 0xFF283040 }));
    BalloonDialog b;
    ASSERT_EQ(b.probe->LoadBKImage(L"transient_tip_bk.png"), 1);
    ASSERT_EQ(b.Set(L"Saved to the mouse", kAnchor, kTimed, 1), 1);
    const Vesk::Transient::Picture& pic = b.probe->Picture();
    const int w = pic.Width(), h = pic.Height();
    ASSERT_GT(w, 40);
    ASSERT_GT(h, 20);
    VeskTest::SavePicture(pic, L"balloon_mode1.png", [](int, int) { return 0x808080u; });

    EXPECT_TRUE(GetWindowLongW(b.Balloon(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(pic.Pixel(w / 2, 1), 0xFF283040u);
    EXPECT_EQ(pic.Pixel(1, h / 2), 0xFF283040u);
    // The frame covers all but the last column and row.
    EXPECT_EQ(pic.Pixel(w - 1, h / 2) >> 24, 0u);
    EXPECT_EQ(pic.Pixel(w / 2, h - 1) >> 24, 0u);
    // White text, inside the 8-pixel margins and around the middle.
    int white = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pic.Pixel(x, y);
            if (((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0) {
                ++white;
                if (x < 8 || x >= w - 8 || y < 4 || y >= h - 4)
                    ++outside;
            }
        }
    EXPECT_GT(white, 30);
    EXPECT_EQ(outside, 0);

    // Printed (as PrintWindow and screenshot tools ask), the window gives
    // the picture it pushed, blended by its alpha.
    const VeskTest::Pixels printed = VeskTest::RenderToDib(w, h, [&](HDC hdc) {
        SendMessageW(b.Balloon(), WM_PRINTCLIENT, (WPARAM)hdc, PRF_CLIENT);
    });
    EXPECT_EQ(printed.RgbAt(w / 2, 1), 0x283040u);
    EXPECT_EQ(printed.RgbAt(w - 1, h / 2), 0u);
}

TEST(AirBladder, IsAnOwnedRoundedToolWindowOfTheSharedClass)
{
    BalloonDialog b;
    ASSERT_EQ(b.Set(L"Styles", kAnchor, kTimed, 1), 1);
    HWND h = b.Balloon();
    ASSERT_TRUE(IsWindow(h));
    EXPECT_EQ(GetWindow(h, GW_OWNER), b.dlg.Handle());
    wchar_t title[64] = {}, cls[64] = {};
    GetWindowTextW(h, title, 64);
    GetClassNameW(h, cls, 64);
    EXPECT_STREQ(title, L"AirBladder Window");
    EXPECT_STREQ(cls, L"MWindow");
    const DWORD style = (DWORD)GetWindowLongW(h, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME), 0u);
    EXPECT_EQ(style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), (DWORD)(WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    EXPECT_EQ((DWORD)GetWindowLongW(h, GWL_EXSTYLE) & ~(DWORD)WS_EX_LAYERED, (DWORD)WS_EX_TOOLWINDOW);

    const CRect rc = WindowRect(h);
    HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(h, hRgn), ERROR);
    RECT box;
    GetRgnBox(hRgn, &box);
    EXPECT_EQ(Str(CRect(box)), Str(CRect(0, 0, rc.Width(), rc.Height())));
    EXPECT_FALSE(PtInRegion(hRgn, 0, 0));
    EXPECT_TRUE(PtInRegion(hRgn, 2, 2));
    EXPECT_TRUE(PtInRegion(hRgn, rc.Width() / 2, rc.Height() / 2));
    DeleteObject(hRgn);

    ASSERT_NE(b.probe->Family(), nullptr);
    wchar_t face[LF_FACESIZE] = {};
    b.probe->Family()->GetFamilyName(face);
    EXPECT_STREQ(face, L"Open Sans Semibold");
}

TEST(AirBladder, ARepeatedSetChangesNothingAndATypeFourOneOutlivesTheTimer)
{
    // Real time: the 5-second timer is the behaviour. Both windows are made
    // first: making a balloon activates it, and the focus loss of the other
    // one would stop its timer.
    BalloonDialog a, b;
    ASSERT_EQ(a.Set(L"a", kAnchor, kStay, 5), 1);
    ASSERT_EQ(b.Set(L"b", kAnchor, kStay, 5), 1);
    const wchar_t* text = L"Three\nline\ntip";
    ASSERT_EQ(a.Set(text, kAnchor, kTimed, 5), 1);
    ASSERT_EQ(b.Set(text, kAnchor, kTimed, 5), 1);
    const DWORD t0 = GetTickCount();
    const int paints = a.probe->paints;
    VeskTest::PumpFor(2500);
    ASSERT_TRUE(Visible(a.Balloon()) && Visible(b.Balloon()));
    // The same set again neither measures, paints nor restarts the timer.
    ASSERT_EQ(a.Set(text, kAnchor, kTimed, 5), 1);
    EXPECT_EQ(a.probe->paints, paints);
    ASSERT_EQ(b.Set(text, kAnchor, kStay, 5), 1);
    VeskTest::PumpUntil([&] { return !Visible(a.Balloon()); }, 3500);
    const DWORD tHidden = GetTickCount() - t0;
    EXPECT_FALSE(Visible(a.Balloon()));
    EXPECT_GE(tHidden, 4900u);
    EXPECT_LT(tHidden, 6000u);
    VeskTest::PumpUntil([&] { return GetTickCount() - t0 >= 6000; }, 3000);
    EXPECT_TRUE(Visible(b.Balloon())) << "the type-1 timer hid a type-4 balloon";
}

TEST(AirBladder, TheTimerAndFocusLossHideByMode)
{
    BalloonDialog b;
    for (int mode : { 1, 2, 3, 4 }) {
        ASSERT_EQ(b.Set(mode % 2 ? L"Focus odd" : L"Focus even", kAnchor, kTimed, mode), 1);
        ASSERT_TRUE(Visible(b.Balloon()));
        SendMessageW(b.Balloon(), WM_KILLFOCUS, 0, 0);
        EXPECT_FALSE(Visible(b.Balloon())) << mode;
        b.pm().ShowAirBladder(SW_SHOW, 0);
    }
    ASSERT_EQ(b.Set(L"Pinned\nthree\nlines", kAnchor, kTimed, 5), 1);
    SendMessageW(b.Balloon(), WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(Visible(b.Balloon()));
    // The hide timer, sent: another timer id changes nothing.
    SendMessageW(b.Balloon(), WM_TIMER, 11, 0);
    EXPECT_TRUE(Visible(b.Balloon()));
    SendMessageW(b.Balloon(), WM_TIMER, 10, 0);
    EXPECT_FALSE(Visible(b.Balloon()));
}

TEST(AirBladder, TheOwnerKeyGuardsHidingAnotherOwnersBalloon)
{
    BalloonDialog b;
    EXPECT_EQ(b.pm().ShowAirBladder(SW_SHOW, 9), 0) << "a balloon not made yet";
    ASSERT_EQ(b.Set(L"Keyed", kAnchor, kStay, 1), 1);
    struct Step {
        int show, key;
        bool answered, visible;
    };
    const Step steps[] = {
        { SW_SHOW, 9, true, true },   // shown, owner 9
        { SW_HIDE, 7, false, true },  // refused
        { SW_HIDE, 9, true, false },  // the owner hides it
        { SW_SHOW, 7, false, true },  // shown again (was hidden: ShowWindow answers 0), owner 7
        { SW_HIDE, 0, true, false },  // key 0 always hides
    };
    for (const Step& s : steps) {
        const int n = b.pm().ShowAirBladder(s.show, s.key);
        EXPECT_EQ(n != 0, s.answered) << s.show << "/" << s.key;
        EXPECT_EQ(Visible(b.Balloon()), s.visible) << s.show << "/" << s.key;
    }
    EXPECT_EQ(b.pm().m_nAirBladderOwner, 7);
}

TEST(AirBladder, NullTextIsRefusedAndChangesNothing)
{
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(200, 100));
    EXPECT_EQ(dlg.Manager().SetAirBladderMsg(nullptr, kAnchor, kTimed, Vesk::AIRBLADDER_MODE_RIGHT), 0);
    EXPECT_EQ(dlg.Manager().m_pAirBladder, nullptr);
    EXPECT_EQ(dlg.SetAirBladderMsg(nullptr, kAnchor, kTimed), 0);

    BalloonDialog b;
    ASSERT_EQ(b.Set(L"Kept", kAnchor, kTimed, 1), 1);
    const CRect rc = WindowRect(b.Balloon());
    b.pm().ShowAirBladder(SW_HIDE, 0);
    EXPECT_EQ(b.Set(nullptr, { 10, 10 }, kStay, 3), 0);
    EXPECT_EQ(b.probe->SetAirBladderMsg(nullptr, { 10, 10 }, kStay, Vesk::AIRBLADDER_MODE_BELOW), 0);
    EXPECT_EQ(b.dlg.SetAirBladderMsg(nullptr, { 10, 10 }, kStay), 0);
    EXPECT_STREQ(b.probe->Message(), L"Kept");
    EXPECT_EQ(Str(WindowRect(b.Balloon())), Str(rc));
    EXPECT_FALSE(Visible(b.Balloon()));

    // No window to belong to: nothing is made.
    PaintManager loose;
    EXPECT_EQ(loose.SetAirBladderMsg(L"Alone", kAnchor, kTimed, Vesk::AIRBLADDER_MODE_RIGHT), 0);
    EXPECT_EQ(loose.m_pAirBladder, nullptr);
}

TEST(AirBladder, AWindowThatWentIsMadeAgainByTheNextSet)
{
    BalloonDialog b;
    const wchar_t* text = L"Back again";
    ASSERT_EQ(b.Set(text, kAnchor, kTimed, 1), 1);
    const CRect rc = WindowRect(b.Balloon());
    const std::function<void()> enders[] = {
        [&] { b.probe->CloseWindow(); },
        [&] { SendMessageW(b.Balloon(), WM_USER + 66, 0, 0); },
        [&] { PostMessageW(b.Balloon(), WM_CLOSE, 0, 0); },
    };
    for (const auto& end : enders) {
        HWND hOld = b.Balloon();
        end();
        VeskTest::PumpUntil([&] { return !IsWindow(hOld); }, 1000);
        ASSERT_FALSE(IsWindow(hOld));
        EXPECT_EQ(b.pm().m_pAirBladder, b.probe) << "the object stays with the paint manager";
        ASSERT_EQ(b.Set(text, kAnchor, kTimed, 1), 1);
        EXPECT_TRUE(Visible(b.Balloon()));
        EXPECT_EQ(Str(WindowRect(b.Balloon())), Str(rc));
        EXPECT_GT(b.probe->Picture().Width(), 0);
    }

    // The dialog's window made anew: the balloon went with the old one and
    // comes back owned by the new one.
    HWND hOld = b.Balloon();
    b.dlg.Close();
    EXPECT_FALSE(IsWindow(hOld));
    ASSERT_TRUE(b.dlg.Open(300, 200));
    ASSERT_EQ(b.Set(text, kAnchor, kTimed, 1), 1);
    EXPECT_TRUE(Visible(b.Balloon()));
    EXPECT_EQ(GetWindow(b.Balloon(), GW_OWNER), b.dlg.Handle());
}

TEST(AirBladder, NoWindowOutlivesItsObject)
{
    MAirBladder* pOwn = new MAirBladder;
    HWND hOwn = pOwn->Create(nullptr, L"Own", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 10, 10));
    ASSERT_TRUE(IsWindow(hOwn));
    EXPECT_EQ(pOwn->SetAirBladderMsg(L"Own balloon", kAnchor, kTimed, Vesk::AIRBLADDER_MODE_BELOW), 1);
    delete pOwn;
    EXPECT_FALSE(IsWindow(hOwn));

    // The paint manager deletes its balloon with itself, even when the host
    // deletes the dialog object before its window.
    struct BareDialog : Vesk::MDialog {
        PaintManager& pm() { return m_PaintManager; }
    };
    auto* pDlg = new BareDialog;
    HWND hDlg = pDlg->Create(nullptr, L"Bare", WS_POPUP | WS_VISIBLE, 0, CRect(20, 20, 220, 120));
    ASSERT_TRUE(IsWindow(hDlg));
    ASSERT_EQ(pDlg->pm().SetAirBladderMsg(L"Going", kAnchor, kTimed, Vesk::AIRBLADDER_MODE_RIGHT), 1);
    HWND hBalloon = pDlg->pm().m_pAirBladder->GetSafeHwnd();
    ASSERT_TRUE(IsWindow(hBalloon));
    delete pDlg;
    EXPECT_FALSE(IsWindow(hBalloon));
    EXPECT_TRUE(IsWindow(hDlg)) << "a dialog object deleted first leaves its window open";
    DestroyWindow(hDlg);
}

TEST(AirBladder, AnImageButtonShowsItsBalloonAtItsRightEdgeAndStillClicks)
{
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 160, 60, 60));
    auto* button = dlg.Add(new CImageButton(&dlg, 7, CRect(40, 40, 100, 80), L"Help text"));
    button->SetAlrBladderMode(Vesk::AIRBLADDER_MODE_RIGHT);
    VeskTest::PumpUntilIdle();
    VeskTest::MoveMouse(dlg.Handle(), 5, 5);
    VeskTest::PumpUntilIdle();
    VeskTest::MoveMouse(dlg.Handle(), 70, 60);
    auto balloon = [&] { return dlg.Manager().m_pAirBladder ? dlg.Manager().m_pAirBladder->GetSafeHwnd() : nullptr; };
    VeskTest::PumpUntil([&] { return Visible(balloon()); }, 2000);
    ASSERT_TRUE(Visible(balloon()));
    POINT anchor = { 100, 60 };
    ClientToScreen(dlg.Handle(), &anchor);
    EXPECT_EQ(WindowRect(balloon()).left, anchor.x);
    EXPECT_EQ(WindowRect(balloon()).top, anchor.y);

    VeskTest::MoveMouse(dlg.Handle(), 200, 140);
    VeskTest::PumpUntil([&] { return !Visible(balloon()); }, 2000);
    EXPECT_FALSE(Visible(balloon())) << "leaving the button hides its balloon";

    VeskTest::MoveMouse(dlg.Handle(), 70, 60);
    VeskTest::PumpUntil([&] { return Visible(balloon()); }, 2000);
    ASSERT_TRUE(Visible(balloon()));
    VeskTest::Click(dlg.Handle(), 70, 60);
    VeskTest::PumpUntil([&] { return dlg.Count(7, Vesk::kCodeClick) > 0; }, 2000);
    EXPECT_EQ(dlg.Count(7, Vesk::kCodePress), 1);
    EXPECT_EQ(dlg.Count(7, Vesk::kCodeClick), 1);
    EXPECT_FALSE(Visible(balloon()));
}
