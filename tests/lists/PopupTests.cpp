// The pop-up core through MPopupWnd: real top-level windows owned by a real
// dialog, moved, resized, deactivated and closed.
#include "lists/ComboBox.h"
#include "core/Internal.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using Vesk::CRect;
using Vesk::MPopupWnd;
using VeskTest::ReportDialog;

namespace {

// Counts what reaches the hooks; notes the deepest nesting of position
// changes (a handler that re-applies the frame would nest without end).
class CountingPopup : public MPopupWnd {
public:
    int positions = 0, sizes = 0, closes = 0, depth = 0, deepest = 0, inits = 0;
    CRect lastSize;

    void InitUI(CRect) override { ++inits; }
    void UISize(CRect rc) override
    {
        ++sizes;
        lastSize = rc;
    }
    int OnWindowPosChanged(WINDOWPOS* pPos) override
    {
        ++positions;
        if (++depth > deepest)
            deepest = depth;
        const int result = MPopupWnd::OnWindowPosChanged(pPos);
        --depth;
        return result;
    }
    int OnClose() override
    {
        ++closes;
        return MPopupWnd::OnClose();
    }
    HWND Handle() const { return m_hWnd; }
};

struct PopupTest : ::testing::Test {
    ReportDialog dlg;
    HWND h = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Open(300, 200));
        h = dlg.Handle();
    }
    // A pop-up asked for a caption and a sizing frame, which it drops.
    bool Open(CountingPopup& popup, DWORD dwStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME)
    {
        if (!popup.Create(h, L"Popup", dwStyle, 0, CRect(100, 100, 260, 200)))
            return false;
        VeskTest::PumpUntilIdle();
        return true;
    }
};

} // namespace

TEST_F(PopupTest, MovedAndResizedWithoutRecursionOrCaption)
{
    CountingPopup popup;
    ASSERT_TRUE(Open(popup));
    EXPECT_EQ(1, popup.inits);
    const HWND hPopup = popup.Handle();
    EXPECT_EQ(0u, (DWORD)GetWindowLongW(hPopup, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME));
    EXPECT_EQ((DWORD)WS_EX_TOOLWINDOW, (DWORD)GetWindowLongW(hPopup, GWL_EXSTYLE));
    for (int i = 0; i < 100; ++i)
        SetWindowPos(hPopup, nullptr, 100 + i, 100 + i / 2, 160 + i, 100 + i % 7, SWP_NOZORDER | SWP_NOACTIVATE);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(1, popup.deepest) << "a position change never causes another";
    EXPECT_GE(popup.positions, 100);
    EXPECT_LT(popup.positions, 200);
    RECT rcWindow, rcClient;
    GetWindowRect(hPopup, &rcWindow);
    GetClientRect(hPopup, &rcClient);
    EXPECT_EQ(rcWindow.right - rcWindow.left, rcClient.right) << "no frame";
    EXPECT_EQ(rcWindow.bottom - rcWindow.top, rcClient.bottom) << "no caption";
    EXPECT_EQ(CRect(0, 0, 259, 101), popup.lastSize) << "the hooks hear the last size";
}

// Losing the activation, the close request and CloseWindow each close the
// pop-up; deactivation posts its WM_CLOSE only once.
TEST_F(PopupTest, ClosesOnDeactivationAndOnRequest)
{
    {
        CountingPopup popup;
        ASSERT_TRUE(Open(popup));
        const HWND hPopup = popup.Handle();
        ASSERT_EQ(hPopup, GetActiveWindow());
        SendMessageW(hPopup, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(hPopup, WM_NCACTIVATE, FALSE, 0);
        VeskTest::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(hPopup));
        EXPECT_EQ(1, popup.closes);
        EXPECT_EQ(nullptr, popup.GetSafeHwnd());
    }
    {
        CountingPopup popup;
        ASSERT_TRUE(Open(popup));
        PostMessageW(popup.Handle(), WM_USER + 66, 0, 0);
        VeskTest::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(popup.Handle()));
    }
    {
        CountingPopup popup;
        ASSERT_TRUE(Open(popup));
        const HWND hPopup = popup.Handle();
        popup.CloseWindow();
        VeskTest::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(hPopup));
    }
}

// A host that deletes its pop-up while the window is open takes the window
// with it, and messages still queued for it never reach the freed object.
TEST_F(PopupTest, DeletingAPopupDestroysItsWindowFirst)
{
    VeskTest::FreedTouchWatch watch;
    const int livePopups = Vesk::Internal::LivePopupCount();
    auto* popup = new VeskTest::Trapped<CountingPopup>;
    ASSERT_TRUE(Open(*popup));
    const HWND hPopup = popup->Handle();
    EXPECT_EQ(livePopups + 1, Vesk::Internal::LivePopupCount());
    PostMessageW(hPopup, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    PostMessageW(hPopup, WM_CLOSE, 0, 0);
    delete popup;
    EXPECT_FALSE(IsWindow(hPopup));
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(1, watch.Deleted());
    EXPECT_FALSE(watch.Touched());
    EXPECT_EQ(livePopups, Vesk::Internal::LivePopupCount());

    // A copy takes the settings, never the window.
    CountingPopup original;
    ASSERT_TRUE(Open(original));
    {
        MPopupWnd copy(original);
        EXPECT_EQ(nullptr, copy.GetSafeHwnd());
    }
    EXPECT_TRUE(IsWindow(original.Handle())) << "deleting the copy left the original's window alone";
}
