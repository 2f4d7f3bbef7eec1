#pragma once

// Shared by the rich-edit test files: a dialog that watches and ends the
// context menu's modal loop, a probe into the editors, and typing.
#include "TestSupport.h"
#include "input/RichEdit.h"
#include "input/RichEditVariants.h"
#include "input/TextHost.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace VeskTest {

// What a context menu showed: its items' ids (0 for separators), texts and
// whether each was enabled.
struct MenuSeen {
    std::vector<UINT> ids;
    std::vector<std::wstring> texts;
    std::vector<bool> enabled;
};

// A report dialog that ends every menu it owns as soon as the menu waits for
// input (WM_ENTERIDLE), so no modal loop can hang a test; before that it
// reads the menu, runs onMenuShown and, when `choose` is set, picks the item
// of that mnemonic instead.
class EditDialog : public ReportDialog {
public:
    wchar_t choose = 0;
    std::function<void()> onMenuShown;
    MenuSeen lastMenu;

    // WM_CONTEXTMENU at a client point, as the window's default procedure
    // sends it after a right click; returns what the menu showed.
    MenuSeen ContextMenuAt(int x, int y)
    {
        lastMenu = MenuSeen();
        POINT pt = { x, y };
        ::ClientToScreen(Handle(), &pt);
        ::SendMessageW(Handle(), WM_CONTEXTMENU, (WPARAM)Handle(), MAKELPARAM(pt.x, pt.y));
        PumpUntilIdle();
        return lastMenu;
    }

    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override
    {
        if (uMsg == WM_ENTERIDLE && wParam == MSGF_MENU) {
            HWND hMenuWnd = reinterpret_cast<HWND>((LONG_PTR)lParam);
            Read(reinterpret_cast<HMENU>(::SendMessageW(hMenuWnd, MN_GETHMENU, 0, 0)));
            if (onMenuShown) {
                auto f = onMenuShown;
                onMenuShown = nullptr;
                f();
            }
            if (choose && hMenuWnd) {
                ::PostMessageW(hMenuWnd, WM_CHAR, choose, 0);
                choose = 0;
            } else {
                EndMenu();
            }
            return 0;
        }
        return ReportDialog::OnWindowMessage(uMsg, wParam, lParam);
    }

private:
    void Read(HMENU hMenu)
    {
        const int n = hMenu ? GetMenuItemCount(hMenu) : 0;
        for (int i = 0; i < n; ++i) {
            MENUITEMINFOW mii = {};
            wchar_t text[64] = {};
            mii.cbSize = sizeof(mii);
            mii.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
            mii.dwTypeData = text;
            mii.cch = 63;
            GetMenuItemInfoW(hMenu, (UINT)i, TRUE, &mii);
            const bool bSeparator = (mii.fType & MFT_SEPARATOR) != 0;
            lastMenu.ids.push_back(bSeparator ? 0 : mii.wID);
            lastMenu.texts.push_back(text);
            lastMenu.enabled.push_back(!(mii.fState & MFS_GRAYED));
        }
    }
};

// Opens an editor: its host, stored title, text area, the messages it sends
// to its services and the timer ids the services received.
template <class T>
class EditProbe : public PictureProbe<T> {
public:
    using PictureProbe<T>::PictureProbe;
    EditProbe(const EditProbe& other) : PictureProbe<T>(other) {}
    Vesk::CTxtWinHost* Host() const { return this->m_pTxtHost; }
    Vesk::CString TitleStored() const { return this->m_strTitle; }
    Vesk::CRect ClientRect() const { return this->m_pTxtHost ? this->m_pTxtHost->m_rcClient : Vesk::CRect(); }
    const std::vector<WPARAM>& TimerKeys() const { return m_timerKeys; }
    void SaveShot(HWND hWnd, const wchar_t* pszName) { SavePng(CaptureClient(hWnd), ArtifactPath(pszName)); }
    // The cached picture (the frames side by side, as last drawn).
    Pixels Strip() const { return this->Picture(); }

    std::vector<UINT> sent;
    HRESULT TxSendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) override
    {
        sent.push_back(uMsg);
        if (uMsg == WM_TIMER)
            m_timerKeys.push_back(wParam);
        return T::TxSendMessage(uMsg, wParam, lParam, plResult);
    }

private:
    std::vector<WPARAM> m_timerKeys;
};

// The real pointer at a client point, so the window's tracking agrees with
// the messages sent there.
inline void EditPoint(HWND hWnd, int x, int y)
{
    POINT pt = { x, y };
    ClientToScreen(hWnd, &pt);
    SetCursorPos(pt.x, pt.y);
}

inline void EditClick(HWND hWnd, int x, int y)
{
    EditPoint(hWnd, x, y);
    SendMove(hWnd, x, y);
    SendDown(hWnd, x, y);
    SendUp(hWnd, x, y);
    PumpUntilIdle();
}

// Characters as the keyboard's translation delivers them.
inline void Type(HWND hWnd, const wchar_t* pszText)
{
    for (const wchar_t* p = pszText; *p; ++p)
        SendMessageW(hWnd, WM_CHAR, *p, 1);
    PumpUntilIdle();
}

// A key pressed and released through the queue, translated as typing is.
inline void SendKey(HWND hWnd, WORD vk)
{
    const LPARAM lScan = (LPARAM)MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16;
    PostMessageW(hWnd, WM_KEYDOWN, vk, 1 | lScan);
    PostMessageW(hWnd, WM_KEYUP, vk, 1 | lScan | 0xC0000000);
    PumpUntilIdle();
}

inline LRESULT FirstVisibleLine(Vesk::MRichEdit& e)
{
    LRESULT n = -1;
    e.TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &n);
    return n;
}

// Pixels of rc within tol of a colour (0xRRGGBB) in each channel.
inline int CountNear(const Pixels& px, const RECT& rc, uint32_t rgb, int tol)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const uint32_t c = px.RgbAt(x, y);
            bool bClose = true;
            for (int shift = 0; shift <= 16; shift += 8)
                bClose = bClose && std::abs((int)((c >> shift) & 0xFF) - (int)((rgb >> shift) & 0xFF)) <= tol;
            n += bClose ? 1 : 0;
        }
    return n;
}

} // namespace VeskTest
