/*
 * Checks the library's process-wide settings, window registry, startup and message loop through
 * Manager's static calls. The tests share that one state, so a test that changes it puts it back:
 * the font defaults are restored by hand, and the registry is left empty with GDI+ and OLE
 * running. The loop tests post messages and then a quit to their own thread, run the loop until it
 * returns, and read how many messages reached a window's hook.
 */
#include "TestSupport.h"
#include "core/Internal.h"

#include <gtest/gtest.h>

using Vesk::CString;
using Vesk::Manager;

TEST(Manager, DefaultsOfAFreshlyLoadedLibrary)
{
    EXPECT_STREQ(L"Open Sans Semibold", Manager::GetFontName());
    EXPECT_EQ(16, Manager::GetFontWidth());
    EXPECT_EQ(0xFF3768FAu, (unsigned)Manager::GetSelectColor().GetValue());
    EXPECT_STREQ(L"theme1\\", Manager::GetTheme());
    // The test program set its instance; the library knows its own module.
    EXPECT_EQ(GetModuleHandleW(nullptr), Manager::GetInstance());
    EXPECT_EQ(GetModuleHandleW(L"vesk.dll"), Vesk::Internal::LibraryModule());
}

TEST(Manager, FontSettersReplaceTheStoredDefaults)
{
    // Kept to be put back at the end: the first test expects the defaults and would fail if it ran
    // after this one, as under shuffling or repetition.
    const CString oldName = Manager::GetFontName();
    const int oldWidth = Manager::GetFontWidth();
    Manager::SetFont(L"Open Sans Light", 12);
    EXPECT_STREQ(L"Open Sans Light", Manager::GetFontName());
    EXPECT_EQ(12, Manager::GetFontWidth());
    // Changes the name alone; the width stays at the 12 given to SetFont.
    Manager::SetFontName(L"Open Sans");
    EXPECT_STREQ(L"Open Sans", Manager::GetFontName());
    EXPECT_EQ(12, Manager::GetFontWidth());
    Manager::SetFont(oldName, oldWidth);
    EXPECT_STREQ(L"Open Sans Semibold", Manager::GetFontName());
}

TEST(Manager, WindowRegistryIsASet)
{
    using Vesk::Internal::WindowRegistryContainsForTesting;
    using Vesk::Internal::WindowRegistrySizeForTesting;
    Vesk::MWindow a, b, never;
    Manager::AddWnd(&a);
    // Adding the same window again changes nothing, so a and b make 2, not 3, and a single
    // DeleteWnd later removes a completely.
    Manager::AddWnd(&a);
    Manager::AddWnd(&b);
    EXPECT_EQ(2, WindowRegistrySizeForTesting());
    Manager::DeleteWnd(&never);
    EXPECT_EQ(2, WindowRegistrySizeForTesting());
    Manager::DeleteWnd(&a);
    EXPECT_EQ(0, WindowRegistryContainsForTesting(&a));
    EXPECT_EQ(1, WindowRegistryContainsForTesting(&b));

    // Shutting GDI+ and OLE down and starting them again empties it both times.
    Manager::UnInitGdiplus();
    EXPECT_EQ(0, WindowRegistrySizeForTesting());
    // An entry made between shutdown and restart shows that InitGdiplus empties the registry too.
    // The restart also leaves GDI+ running for later tests.
    Manager::AddWnd(&b);
    Manager::InitGdiplus();
    EXPECT_EQ(0, WindowRegistrySizeForTesting());
}

TEST(Manager, StartupLeavesTheThreadAnOleApartment)
{
    // OLE is initialised already, so a further initialisation answers S_FALSE.
    HRESULT hr = OleInitialize(nullptr);
    EXPECT_EQ(S_FALSE, hr);
    // S_FALSE is a success code and counts as an initialisation, so it needs its own
    // OleUninitialize.
    if (SUCCEEDED(hr))
        OleUninitialize();
    // GDI+ is running: a bitmap can be made.
    Gdiplus::Bitmap bitmap(4, 4, PixelFormat32bppARGB);
    EXPECT_EQ(Gdiplus::Ok, bitmap.GetLastStatus());
}

namespace {

// A message-only window that counts the messages posted to it.
struct Counter : VeskTest::TestWindow {
    int hits = 0;
    Counter()
    {
        // The hook holds this object's address, so a Counter must stay in place while its window
        // lives.
        hook = [this](unsigned int uMsg, unsigned int, long, long&) {
            if (uMsg == WM_APP + 1)
                ++hits;
            return false;
        };
    }
};

} // namespace

TEST(Manager, MessageLoopDispatchesUntilQuit)
{
    Counter counter;
    ASSERT_NE(nullptr, counter.Create(HWND_MESSAGE, L"counter", 0, 0, Vesk::CRect(0, 0, 1, 1)));
    for (int i = 0; i < 3; ++i)
        PostMessageW(counter.GetSafeHwnd(), WM_APP + 1, 0, 0);
    // WM_QUIT is handed out only when no posted messages are left, so the three posts are
    // dispatched first.
    PostQuitMessage(0);
    Manager::MessageLoop();
    EXPECT_EQ(3, counter.hits);
    counter.DestroyWindow();
}

TEST(Manager, AltF4HeldDropsMessagesAndReleasedDoesNot)
{
    Counter counter;
    ASSERT_NE(nullptr, counter.Create(HWND_MESSAGE, L"counter", 0, 0, Vesk::CRect(0, 0, 1, 1)));

    VeskTest::KeyDown(VK_MENU);
    VeskTest::KeyDown(VK_F4);
    VeskTest::PumpUntilIdle(20, 500);
    // The high bit means the key is down at this moment.
    const bool held = (GetAsyncKeyState(VK_MENU) & 0x8000) && (GetAsyncKeyState(VK_F4) & 0x8000);
    if (held) {
        EXPECT_EQ(1, Manager::PreTranslateMessage(nullptr));
        PostMessageW(counter.GetSafeHwnd(), WM_APP + 1, 0, 0);
        PostQuitMessage(0);
        Manager::MessageLoop();  // still ends on WM_QUIT
        EXPECT_EQ(0, counter.hits);
    }
    VeskTest::KeyUp(VK_F4);
    VeskTest::KeyUp(VK_MENU);
    VeskTest::PumpUntilIdle(20, 500);
    // Skipping waits until both keys are released, so that they do not stay down for later tests.
    if (!held)
        GTEST_SKIP() << "synthesised keys do not reach GetAsyncKeyState here";

    // Released: the keys were pressed since the last query, but are not down,
    // so nothing is dropped any more.
    EXPECT_EQ(0, Manager::PreTranslateMessage(nullptr));
    PostMessageW(counter.GetSafeHwnd(), WM_APP + 1, 0, 0);
    PostQuitMessage(0);
    Manager::MessageLoop();
    EXPECT_EQ(1, counter.hits);
    counter.DestroyWindow();
}

TEST(Manager, TraceAcceptsAnyArgumentsAndDoesNothing)
{
    Vesk::M_Trace(L"%s %d %f", L"text", 3, 1.5);
    Vesk::M_Trace(nullptr);
    SUCCEED();
}
