#pragma once

// What the text-input tests share: finding the native edit a control laid
// over a dialog, typing into it, and the skin strip of the fields.
#include "TestSupport.h"

#include <string>

namespace InputTest {

// The native edit of a window class shown for dlg: a child of it, or a
// pop-up it owns (layered dialogs). Null when there is none.
inline HWND FindOverlay(HWND hDialog, const wchar_t* pszClass)
{
    if (HWND hChild = FindWindowExW(hDialog, nullptr, pszClass, nullptr))
        return hChild;
    for (HWND h = FindWindowExW(nullptr, nullptr, pszClass, nullptr); h;
         h = FindWindowExW(nullptr, h, pszClass, nullptr))
        if (GetWindow(h, GW_OWNER) == hDialog)
            return h;
    return nullptr;
}

// The rectangle of a window in client coordinates of the dialog.
inline Vesk::CRect RectIn(HWND hDialog, HWND hWnd)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    MapWindowPoints(nullptr, hDialog, (POINT*)&rc, 2);
    return Vesk::CRect(rc);
}

inline std::wstring TextOf(HWND hWnd)
{
    wchar_t buffer[256] = {};
    GetWindowTextW(hWnd, buffer, 256);
    return buffer;
}

// The real pointer put at a client point (the window's mouse tracking
// then agrees with the messages sent there).
inline void PointAt(HWND hWnd, Vesk::CPoint pt)
{
    POINT screen = pt;
    ClientToScreen(hWnd, &screen);
    SetCursorPos(screen.x, screen.y);
}

// A move, a press and a release at a client point, sent to the window.
inline void Click(HWND hWnd, Vesk::CPoint pt)
{
    PointAt(hWnd, pt);
    VeskTest::SendMove(hWnd, pt.x, pt.y);
    VeskTest::SendClick(hWnd, pt.x, pt.y);
}

// Characters typed into a native edit as the keyboard delivers them.
inline void Type(HWND hEdit, const wchar_t* pszText)
{
    for (const wchar_t* p = pszText; *p; ++p)
        SendMessageW(hEdit, WM_CHAR, *p, 1);
}

// A key pressed in a window and run through the dialog's translation, as a
// modal loop does: Tab moves the focus there.
inline void PressKey(Vesk::MDialog& dlg, HWND hTarget, WPARAM vk)
{
    MSG msg = { hTarget, WM_KEYDOWN, vk, 1, GetTickCount(), {} };
    if (!dlg.PreTranslateMessage(&msg))
        SendMessageW(hTarget, WM_KEYDOWN, vk, 1);
}

// Field skins: normal, hover, editing or pressed, disabled.
const uint32_t kFrames[4] = { 0xFF2A3A4A, 0xFF3A5A7A, 0xFF5A7A9A, 0xFF606060 };

} // namespace InputTest
