#pragma once

#include "controls/MControlFont.h"
#include "core/MObject.h"
#include "windows/MWindow.h"
#include "windows/PaintManager.h"
#include "windows/PopupCore.h"

#include <vector>

namespace Vesk {

class MenuItem;

// One change queued for a menu item before the menu's window exists.
struct VESK_API MenuItemChange {
    UINT nID;           // the item's id, once known (see MenuWnd's key text)
    CString strName;    // the key text given by the caller
    CString strTitle;   // new title; empty leaves it
    int bVisible;       // 0 hides the item; anything else leaves it
    int bEnable;        // 0 disables the item; anything else leaves it
    int nCheck;         // new check value; -1 leaves it

    MenuItemChange();
};

#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251)  // the change list is reached only through the members
#endif

// A pop-up menu: a column of command rows and separator lines in a small
// top-level window owned by the host's window and painted by a paint manager
// of its own. A release on a row posts the host's message to the host window
// (wParam 0, lParam the row's id) and closes the menu; the menu also closes
// when it loses activation, on CloseWindow and on the private close request
// 0x442. There is no keyboard navigation and no cascading.
//
// Use: make the menu, add rows, queue item changes, Create it at a screen
// point (hidden), show it with ShowWindow. With the defaults the menu is 300
// pixels wide; rows are 25 high, separators 4, with margins of 6 above and
// below: three rows and a separator make 300 x 91.
//
// Key text of SetItemTitle, SetItemVisible, SetItemEnable and SetItemCheck:
// text of decimal digits names the item's id ("1002"); any other text names
// the item by the title it was given to AddMenu. The changes apply when the
// window is created (an item added later still finds its changes when the
// window is made), and they never show or enable an item.
//
// Lifetime: the host owns the menu. The object outlives its window (its rows
// go with the window); deleting it unbinds and destroys a window that is
// still open, so a host may delete the menu from the handler of the posted
// choice. PostNcDestroy deletes the object (the library never calls it).
class VESK_API MenuWnd : public MWindow, public virtual MObject {
public:
    explicit MenuWnd(MObject* pParent = nullptr);
    // A copy takes the settings and the queued changes; no window, no rows.
    MenuWnd(const MenuWnd& other);
    MenuWnd& operator=(const MenuWnd& other);
    ~MenuWnd() override;

    // ---- MWindow ------------------------------------------------------
    const wchar_t* GetWindowClassName() const override;
    const wchar_t* GetSuperClassName() const override;
    int ShowWindow(int nCmdShow) override;
    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    int PreTranslateMessage(MSG* pMsg) override;
    int OnInitDialog() override;
    void OnDestroyMessage(HWND hWnd) override;

    // ---- hooks (as MPopupWnd's) ---------------------------------------
    virtual MObject* GetParent();
    // Applies the queued changes, then lays the rows out (also without
    // changes, so rows added before the window fit it).
    virtual void InitUI(CRect rcClient);
    virtual void UISize(CRect rcClient);
    // A row's report: posts the host's message (wParam, lParam = id) and
    // closes the menu for code 2.
    virtual long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam);
    virtual long OnUserCloseWindow(unsigned int wParam, long lParam);
    virtual void CloseWindow();
    virtual int OnCreate(CREATESTRUCTW* pCreate);
    virtual int OnSize(unsigned int uType, int cx, int cy);
    virtual int OnMouseMove(unsigned int nFlags, CPoint pt);
    virtual int OnMouseLeave(unsigned int wParam, long lParam);
    virtual int OnMouseHover(unsigned int wParam, long lParam);
    virtual int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt);
    virtual int OnLButtonDown(unsigned int nFlags, CPoint pt);
    virtual int OnLButtonUp(unsigned int nFlags, CPoint pt);
    virtual int OnLButtonDblClk(unsigned int nFlags, CPoint pt);
    virtual int OnRButtonDown(unsigned int nFlags, CPoint pt);
    virtual int OnRButtonUp(unsigned int nFlags, CPoint pt);
    virtual int OnRButtonDblClk(unsigned int nFlags, CPoint pt);
    virtual int OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags);
    virtual int OnNcHitTest(CPoint pt);
    virtual int OnGetMinMaxInfo(MINMAXINFO* pInfo);
    virtual int OnNcCalcSize(int bCalcValidRects, NCCALCSIZE_PARAMS* pParams);
    virtual int OnNcActivate(int bActive);
    virtual int OnWindowPosChanging(WINDOWPOS* pPos);
    virtual int OnWindowPosChanged(WINDOWPOS* pPos);
    virtual int OnPaint();
    virtual void OnTimer(unsigned int uIDEvent);
    virtual int OnNcPaint();
    virtual int OnClose();
    // Deletes the menu object.
    virtual int PostNcDestroy();
    virtual int OnDestroy();

    // ---- MObject ------------------------------------------------------
    long OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam) override;
    long OnControlUpdate(CRect rect, int bRebuild, MControl* pControl) override;

    // ---- creation -------------------------------------------------------
    using MWindow::Create;
    // A square window of the size at pt (screen), owned by hNotify, hidden;
    // the rows then set its height. Background 0x333333, border the
    // selection colour. 1 when a window was made.
    int Create(HWND hNotify, CPoint pt, UINT uMsg, int nSize);
    // The same with a background image (mode and value) and no colours.
    int Create(HWND hNotify, CPoint pt, UINT uMsg, CString strImage, int nValue, int nWidth, enumBackMode nMode);
    // The first form with the current width, without colours.
    int Create(HWND hNotify, CPoint pt, UINT uMsg);

    // ---- rows -----------------------------------------------------------
    // A command row (image id -1 / empty file: none); the last two values
    // are not used. Always -1.
    int AddMenu(CString strTitle, UINT uID, int nImageID, int nUnused1 = 0, int nUnused2 = 0);
    int AddMenu(CString strTitle, UINT uID, CString strImageFile, int nUnused1 = 0, int nUnused2 = 0);
    int AddSeparator(UINT uID, CString strImageFile = CString());
    void SetItemTitle(CString strKey, CString strTitle);
    void SetItemVisible(CString strKey, int bVisible);
    void SetItemEnable(CString strKey, int bEnable);
    void SetItemCheck(CString strKey, int nCheck);
    // Lays the rows out and fits the window's height to them.
    void SetMenuPoint();

    // ---- as MPopupWnd ---------------------------------------------------
    void SetParent(MObject* pParent);
    int LoadBKImage(CString strFile);
    int LoadBKImage(unsigned int uResID, CString strType);
    void SetBackMode(enumBackMode nMode, int nValue);
    void SetScrollResID(unsigned int uVertical, unsigned int uHorizontal);
    void SetLayeredWindow(int bLayered);
    void SetupBackTranslucent();
    MControl* CreateArea(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                         int bVisible, int nSecond);
    MControl* CreateControl(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                            int bVisible, int nSecond);
    MControl* GetControl(unsigned int uID);
    // Posts the host's message with these values; code 2 closes the menu.
    long SendMessageToParent(UINT uUnused, UINT uCode, WPARAM wParam, LPARAM lParam);
    PaintManager* GetPaintManager() { return &m_PaintManager; }

protected:
    void SetupRegion(int nCorner);

    MObject* m_pParent;
    PaintManager m_PaintManager;
    COLORREF m_clrKey;
    int m_byAlpha;
    UINT m_uNotifyMsg;
    CString m_strItemFont;
    int m_nItemFontSize;
    Gdiplus::FontStyle m_nItemFontStyle;
    int m_nTextIndent;
    int m_nItemHeight;
    int m_nMenuWidth;
    int m_nItemInset;
    int m_nTopMargin;
    int m_nBottomMargin;
    HWND m_hNotifyWnd;
    Gdiplus::Color m_clrHoverBack;
    std::vector<MenuItemChange> m_vecChanges;

private:
    friend class PopupCore;
    PopupLifetime m_Lifetime;

    int CreateMenuWindow(HWND hNotify, CPoint pt, int nWidth);
    MenuItem* AddRow(CString strTitle, UINT uID);
    void QueueChange(const CString& strKey, const CString& strTitle, int bVisible, int bEnable, int nCheck);
    MenuItem* FindItem(MenuItemChange& change);
};

// One row of a menu (class name "MenuItem"): a command with its title, or a
// separator line. Frames: 0 normal, 1 hover, 2 pressed (also checked), 3
// disabled. A release over an enabled row reports (id, 2, 0, 0), whether or
// not the press began on it.
class VESK_API MenuItem : public MControlFont {
public:
    MenuItem(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr, int bVisible = 1,
             int bEnabled = 1);
    MenuItem(const MenuItem& other);
    MenuItem& operator=(const MenuItem& other);
    // Closes the menu tied to the item if its window is still open.
    ~MenuItem() override;

    const wchar_t* GetClassNameW() const override;

    MenuWnd* GetParentMenu();
    void ShowPopupMenu();
    // A menu closed when this item is deleted (not owned).
    void SetPopupMenu(MenuWnd* pMenu);
    MenuWnd* GetPopupMenu();
    int IsPopup();
    int IsHover();
    void SetSeparator(int bSeparator);
    int IsSeparator();
    void SetFrameWidth(int nFrameWidth);
    CString GetGroupName();
    void SetGroupName(CString strGroupName);
    CString GetValue();
    CString GetGroupValue();
    int ResetGroupCheck();
    int GetCheck();
    // 0 for an item that is not checkable; unchanged while disabled.
    int SetCheck(int bCheck);
    void SetControlCheck(int bCheck);
    int GetState() const { return m_nState; }

protected:
    friend class MenuWnd;

    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;

    int m_nState;
    int m_bCheck;
    int m_bCheckable;
    int m_bSeparator;
    int m_bPopup;
    MenuWnd* m_pPopupMenu;
    int m_nTextIndent;
    int m_nFrameWidth;
    CString m_strGroupName;
    CString m_strValue;
    Gdiplus::Color m_clrHoverBack;

private:
    // The tied menu's window when it was tied, for a menu gone since.
    HWND m_hPopupMenuWnd = nullptr;
    // The title given to AddMenu: the key that names the item.
    CString m_strKey;
};

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

} // namespace Vesk
