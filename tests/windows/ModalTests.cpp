/*
 * Runs real windows through ShowModal and checks its result, the owner's enabled state and what is
 * left of the window. The fixture supplies a visible owner; each test creates a hidden popup,
 * queues messages and then calls ShowModal, which blocks while its loop dispatches them. Messages
 * must therefore be posted before the call, or from a hook that runs inside it.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

using Vesk::CRect;
using VeskTest::TestWindow;

namespace {

const DWORD kPopup = WS_POPUP | WS_VISIBLE;

struct ModalFixture : ::testing::Test {
    TestWindow owner;
    void SetUp() override
    {
        ASSERT_NE(nullptr, owner.Create(nullptr, L"owner", kPopup, 0, CRect(0, 0, 400, 300)));
    }
    void TearDown() override { owner.DestroyWindow(); }
};

} // namespace

TEST_F(ModalFixture, PostedCloseChoosesTheResultAndReenablesTheOwner)
{
    TestWindow modal;
    ASSERT_NE(nullptr, modal.Create(owner.GetSafeHwnd(), L"modal", WS_POPUP, 0, CRect(50, 50, 250, 200)));
    // Sampled inside the hook because the owner is enabled again by the time ShowModal returns.
    bool ownerDisabledDuringLoop = false;
    modal.hook = [&](unsigned int uMsg, unsigned int, long, long&) {
        if (uMsg == WM_APP) {
            ownerDisabledDuringLoop = !IsWindowEnabled(owner.GetSafeHwnd());
            // The wParam of the posted WM_CLOSE becomes ShowModal's return value, here 7.
            PostMessageW(modal.GetSafeHwnd(), WM_CLOSE, 7, 0);
        }
        return false;
    };
    modal.PostMessageW(WM_APP);
    EXPECT_EQ(7u, modal.ShowModal(SW_SHOW));
    EXPECT_TRUE(ownerDisabledDuringLoop);
    EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));
    EXPECT_EQ(nullptr, modal.GetSafeHwnd());
}

TEST_F(ModalFixture, QuitEndsTheLoopAndIsPostedAgain)
{
    TestWindow modal;
    ASSERT_NE(nullptr, modal.Create(owner.GetSafeHwnd(), L"modal", WS_POPUP, 0, CRect(50, 50, 250, 200)));
    // Queued before the loop starts, so ShowModal meets WM_QUIT without any WM_CLOSE and returns
    // 0.
    PostQuitMessage(3);
    EXPECT_EQ(0u, modal.ShowModal(SW_SHOW));
    EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));
    // The window is still there; the outer loop sees WM_QUIT with its code.
    EXPECT_NE(nullptr, modal.GetSafeHwnd());
    MSG msg;
    // Removing WM_QUIT also keeps it from ending a message loop in a later test.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(3u, msg.wParam);
    modal.DestroyWindow();
}

TEST_F(ModalFixture, PreTranslateMessageCanConsumeMessages)
{
    struct Filtering : TestWindow {
        int filtered = 0;
        int PreTranslateMessage(MSG* pMsg) override
        {
            if (pMsg->message == WM_APP + 5) {
                ++filtered;
                return 1;
            }
            return 0;
        }
    } modal;
    ASSERT_NE(nullptr, modal.Create(owner.GetSafeHwnd(), L"modal", WS_POPUP, 0, CRect(50, 50, 250, 200)));
    // Posted messages arrive in order, so the filter sees this one before WM_CLOSE ends the loop
    // with 2.
    modal.PostMessageW(WM_APP + 5);
    modal.PostMessageW(WM_CLOSE, 2);
    EXPECT_EQ(2u, modal.ShowModal(SW_SHOW));
    EXPECT_EQ(1, modal.filtered);
    EXPECT_FALSE(modal.Received(WM_APP + 5));
}

TEST_F(ModalFixture, HostMayDeleteTheObjectWhenItsWindowGoes)
{
    // The host frees its window object as soon as the window is destroyed;
    // the modal loop must not touch the object afterwards.
    struct SelfDeleting : TestWindow {
        // Points to a flag outside the object, since the test reads it after the object is gone.
        bool* deleted;
        explicit SelfDeleting(bool* d) : deleted(d) {}
        void OnDestroyMessage(HWND) override
        {
            *deleted = true;
            delete this;
        }
    };
    bool deleted = false;
    // Must come from new, because OnDestroyMessage deletes it; the test never does.
    auto* modal = new SelfDeleting(&deleted);
    ASSERT_NE(nullptr, modal->Create(owner.GetSafeHwnd(), L"modal", WS_POPUP, 0, CRect(50, 50, 250, 200)));
    modal->PostMessageW(WM_CLOSE, 9);
    EXPECT_EQ(9u, modal->ShowModal(SW_SHOW));
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));
}

TEST_F(ModalFixture, ModalWithoutOwnerAndSentCloseLeavesResultZero)
{
    TestWindow modal;
    ASSERT_NE(nullptr, modal.Create(nullptr, L"lonely", WS_POPUP, 0, CRect(50, 50, 250, 200)));
    // A send within the same thread calls the window procedure directly, so the loop never
    // retrieves this WM_CLOSE: the window is destroyed, but the 5 is not picked up and the result
    // stays 0.
    modal.hook = [&](unsigned int uMsg, unsigned int, long, long&) {
        if (uMsg == WM_APP)
            SendMessageW(modal.GetSafeHwnd(), WM_CLOSE, 5, 0);  // sent, not posted
        return false;
    };
    modal.PostMessageW(WM_APP);
    EXPECT_EQ(0u, modal.ShowModal(SW_SHOW));
    EXPECT_EQ(nullptr, modal.GetSafeHwnd());
}
