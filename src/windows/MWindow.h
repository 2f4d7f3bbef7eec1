#pragma once

#include "core/Types.h"

namespace Vesk {

// One native Win32 window bound to an object: the object registers the class,
// creates the window with itself as creation parameter, and receives every
// message of the window in OnWindowMessage. Skinned windows share the class
// "MWindow"; superclassed native controls (the edit overlays of text controls)
// copy an existing class and put ControlProc in front of it.
//
// The object outlives its window: destroying the window unbinds it and calls
// OnDestroyMessage; the destructor does not destroy the window. The host
// owns the objects it makes; only the thread that created the window calls
// them.
class VESK_API MWindow {
public:
    MWindow();
    MWindow(const MWindow& other);
    MWindow& operator=(const MWindow& other);
    virtual ~MWindow();

    virtual const wchar_t* GetWindowClassName() const;
    virtual const wchar_t* GetSuperClassName() const;
    virtual int ShowWindow(int nCmdShow);
    virtual long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam);
    virtual int PreTranslateMessage(MSG* pMsg);
    virtual int OnInitDialog();
    virtual void OnDestroyMessage(HWND hWnd);

    HWND Create(HWND hWndParent);
    HWND Create(HWND hWndParent, CRect rect);
    HWND Create(HWND hWndParent, const wchar_t* pszTitle, DWORD dwStyle, DWORD dwExStyle, CRect rect);
    HWND Create(HWND hWndParent, const wchar_t* pszTitle, DWORD dwStyle, DWORD dwExStyle, CRect rect, HMENU hMenu);
    int RegisterWindowClass();
    int RegisterSuperClass();

    // Null-safe wrappers: without a live window they return the neutral value.
    HWND GetSafeHwnd() const;
    HWND GetParentHwnd() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    int ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    int ModifyExStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    int GetClientRect(RECT* pRect) const;
    int GetWindowRect(RECT* pRect) const;
    void SetWindowTextW(const wchar_t* pszText);
    void GetWindowTextW(CString& strText) const;
    int GetWindowTextLengthW() const;
    int EnableWindow(int bEnable);
    int IsWindowEnabled() const;
    int IsWindowVisible() const;
    int IsIconic() const;
    void InvalidateRect(CRect rect, int bErase);
    HWND SetCapture();
    HWND SetFocus();
    int ReleaseCapture();
    unsigned int SetTimer(unsigned int nIDEvent, unsigned int uElapse, TIMERPROC lpTimerFunc = nullptr);
    int KillTimer(unsigned int nIDEvent);
    int ClientToScreen(POINT* pPoint) const;
    int ClientToScreen(RECT* pRect) const;
    int ScreenToClient(POINT* pPoint) const;
    int ScreenToClient(RECT* pRect) const;
    int SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    int MoveWindow(int x, int y, int nWidth, int nHeight, int bRepaint = 1);
    int MoveWindow(CRect rect, int bRepaint = 1);
    int DestroyWindow();
    long SendMessageW(unsigned int uMsg, unsigned int wParam = 0, long lParam = 0);
    long PostMessageW(unsigned int uMsg, unsigned int wParam = 0, long lParam = 0);

    // Sets the big and small icons from an icon resource of the host. The
    // icons belong to the window and are freed with it.
    void SetIcon(unsigned int nResID);
    // Shows the window and runs a modal loop until it is closed; the result
    // is the wParam of the WM_CLOSE posted to it, 0xFFFFFFFF without a window.
    unsigned int ShowModal(int nCmdShow = SW_SHOW);
    void CenterWindow(MWindow* pRefWnd = nullptr);
    void BringToTop();

    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

protected:
    friend struct WindowBinding;

    // Leaves the window, which stays open, to the default procedure: its
    // later messages no longer reach this object. Destructors call it first,
    // so an object deleted before its window is never called again.
    void UnbindWindow();

    HWND m_hWndParent;
    HWND m_hWnd;
    WNDPROC m_pfnOldWndProc;
};

} // namespace Vesk
