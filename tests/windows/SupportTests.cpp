// The test helpers themselves: painting, capture and PNG output through the
// real platform, which every later test relies on.
#include "TestSupport.h"

#include <gtest/gtest.h>

using Vesk::CRect;
using VeskTest::Pixels;
using VeskTest::TestWindow;

namespace {

// Paints the left half red and the right half blue with GDI+.
bool PaintHalves(HWND hWnd, unsigned int uMsg)
{
    // Any other message is turned down here, so the window handles it as it would without a hook.
    if (uMsg != WM_PAINT)
        return false;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hWnd, &ps);
    RECT rc;
    GetClientRect(hWnd, &rc);
    {
        // The inner braces destroy the Graphics and the brushes before EndPaint, which releases
        // the DC they draw on.
        Gdiplus::Graphics g(hdc);
        Gdiplus::SolidBrush red(Gdiplus::Color(255, 220, 20, 30));
        Gdiplus::SolidBrush blue(Gdiplus::Color(255, 30, 60, 230));
        g.FillRectangle(&red, 0, 0, rc.right / 2, rc.bottom);
        // Blue takes the remaining width rather than a second half, so an odd width leaves no
        // unpainted column. At width 160 each part is 80.
        g.FillRectangle(&blue, rc.right / 2, 0, rc.right - rc.right / 2, rc.bottom);
    }
    EndPaint(hWnd, &ps);
    return true;
}

} // namespace

TEST(TestSupport, CapturesWhatAWindowPainted)
{
    TestWindow w;
    // The window is captured by reference because its handle does not exist yet; it is read afresh
    // for each message.
    w.hook = [&](unsigned int uMsg, unsigned int, long, long& result) {
        result = 0;
        return PaintHalves(w.GetSafeHwnd(), uMsg);
    };
    ASSERT_NE(nullptr, w.Create(nullptr, L"paint", WS_POPUP | WS_VISIBLE, 0, CRect(40, 40, 200, 120)));
    Pixels shot = VeskTest::CaptureClient(w.GetSafeHwnd());
    // A popup without a border has a client area as large as its window: 200 - 40 = 160 by 120 -
    // 40 = 80.
    ASSERT_EQ(160, shot.width);
    ASSERT_EQ(80, shot.height);
    EXPECT_EQ(0xDC141Eu, shot.RgbAt(10, 10));
    EXPECT_EQ(0x1E3CE6u, shot.RgbAt(150, 70));
    const std::wstring path = VeskTest::ArtifactPath(L"support_capture.png");
    ASSERT_TRUE(VeskTest::SavePng(shot, path));

    // The PNG decodes back to the same picture.
    Gdiplus::Bitmap back(path.c_str());
    ASSERT_EQ(Gdiplus::Ok, back.GetLastStatus());
    EXPECT_EQ(160u, back.GetWidth());
    Gdiplus::Color c;
    back.GetPixel(150, 70, &c);
    // GetValue carries alpha in the top byte, so this also checks that the saved pixel is fully
    // opaque.
    EXPECT_EQ(0xFF1E3CE6u, (unsigned)c.GetValue());
    w.DestroyWindow();
}

TEST(TestSupport, RendersIntoADibSectionAndReadsBitmaps)
{
    Pixels dib = VeskTest::RenderToDib(20, 10, [](HDC hdc) {
        // FillRect leaves out the right edge, so columns 0 to 9 turn green and column 15 keeps the
        // section's initial zero.
        RECT rc = { 0, 0, 10, 10 };
        HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
        FillRect(hdc, &rc, green);
        DeleteObject(green);
    });
    ASSERT_EQ(20, dib.width);
    EXPECT_EQ(0x00C800u, dib.RgbAt(5, 5));
    EXPECT_EQ(0u, dib.RgbAt(15, 5));
    EXPECT_EQ(0u, dib.At(-1, 0));  // outside reads as 0

    HDC screen = GetDC(nullptr);
    HBITMAP ddb = CreateCompatibleBitmap(screen, 8, 4);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, ddb);
    RECT all = { 0, 0, 8, 4 };
    // Three different channel values, 0x5A, 0x5B and 0x5C, would expose red and blue being
    // swapped.
    HBRUSH grey = CreateSolidBrush(RGB(90, 91, 92));
    FillRect(mem, &all, grey);
    // The bitmap is taken out of the memory DC before the capture, as GetDIBits requires of a
    // bitmap it reads.
    SelectObject(mem, old);
    Pixels read = VeskTest::CaptureBitmap(ddb);
    EXPECT_EQ(8, read.width);
    EXPECT_EQ(0x5A5B5Cu, read.RgbAt(7, 3));
    DeleteObject(grey);
    DeleteDC(mem);
    DeleteObject(ddb);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(VeskTest::CaptureBitmap(nullptr).Empty());
}

TEST(TestSupport, SynthesisedClicksArriveAsMouseMessages)
{
    TestWindow w;
    // The start value lies outside the client area, so a press that never arrives cannot pass as a
    // click at 30, 40.
    POINT down = { -1, -1 };
    bool up = false;
    w.hook = [&](unsigned int uMsg, unsigned int, long lParam, long&) {
        if (uMsg == WM_LBUTTONDOWN)
            down = Vesk::CPoint((LPARAM)lParam);
        if (uMsg == WM_LBUTTONUP)
            up = true;
        return false;
    };
    ASSERT_NE(nullptr, w.Create(nullptr, L"click", WS_POPUP | WS_VISIBLE, 0, CRect(300, 300, 400, 380)));
    w.BringToTop();
    VeskTest::PumpUntilIdle();
    VeskTest::Click(w.GetSafeHwnd(), 30, 40);
    // Waiting for the release is enough: the press comes before it, so its position is already
    // stored.
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return up; }));
    EXPECT_EQ(30, down.x);
    EXPECT_EQ(40, down.y);
    w.DestroyWindow();
}
