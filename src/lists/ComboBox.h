#pragma once

#include "controls/MControlFont.h"
#include "controls/MPanel.h"
#include "core/MObject.h"
#include "windows/MWindow.h"
#include "windows/PaintManager.h"
#include "windows/PopupCore.h"

#include <vector>

namespace Vesk {

class CComboBoxList;
class CComboBoxWnd;

// A small top-level window drawn by a paint manager of its own: a host's
// pop-up panel, and the base of the combo's drop-down. It closes itself when
// it loses activation (one WM_CLOSE), on CloseWindow and on the private close
// request 0x442, and reports its controls' messages to OnMessage.
//
// A host creates it with one of MWindow's Create forms (owned by a host
// window), builds its controls in InitUI and shows it. The object outlives
// its window; its controls go with the window. Deleting the object unbinds
// the window first and destroys it if it is still open. A copy takes the
// settings and no window.
class VESK_API MPopupWnd : public MWindow, public virtual MObject {
public:
    MPopupWnd();
    MPopupWnd(const MPopupWnd& other);
    MPopupWnd& operator=(const MPopupWnd& other);
    ~MPopupWnd() override;

    // ---- MWindow ------------------------------------------------------
    const wchar_t* GetWindowClassName() const override;
    const wchar_t* GetSuperClassName() const override;
    int ShowWindow(int nCmdShow) override;
    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    int PreTranslateMessage(MSG* pMsg) override;
    // Binds the paint manager, lays the frame out once and calls InitUI.
    int OnInitDialog() override;
    void OnDestroyMessage(HWND hWnd) override;

    // ---- hooks --------------------------------------------------------
    virtual MObject* GetParent();
    virtual void InitUI(CRect rcClient);
    virtual void UISize(CRect rcClient);
    // Reports of the pop-up's controls.
    virtual long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam);
    // The private close request: posts WM_CLOSE with the same parameters.
    virtual long OnUserCloseWindow(unsigned int wParam, long lParam);
    // Posts WM_CLOSE to the window.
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
    // Losing activation posts WM_CLOSE (once).
    virtual int OnNcActivate(int bActive);
    virtual int OnWindowPosChanging(WINDOWPOS* pPos);
    // Sends the window WM_MOVE and WM_SIZE with its new place and size.
    virtual int OnWindowPosChanged(WINDOWPOS* pPos);
    virtual int OnPaint();
    virtual void OnTimer(unsigned int uIDEvent);
    virtual int OnNcPaint();
    virtual int OnClose();
    virtual int PostNcDestroy();
    virtual int OnDestroy();

    // ---- MObject ------------------------------------------------------
    long OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam) override;
    long OnControlUpdate(CRect rect, int bRebuild, MControl* pControl) override;

    // ---- own operations -----------------------------------------------
    void SetParent(MObject* pParent);
    int LoadBKImage(CString strFile);
    int LoadBKImage(unsigned int uResID, CString strType);
    void SetBackMode(enumBackMode nMode, int nValue);
    void SetScrollResID(unsigned int uVertical, unsigned int uHorizontal);
    void SetLayeredWindow(int bLayered);
    // Constant alpha when m_byAlpha is not 255, else the colour key m_clrKey
    // unless it is 0xFFFFFF.
    void SetupBackTranslucent();
    // Controls of the factory's class name, owned by the pop-up's paint
    // manager (area list / controls list), with the pop-up as parent.
    MControl* CreateArea(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                         int bVisible, int nSecond);
    MControl* CreateControl(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                            int bVisible, int nSecond);
    MControl* GetControl(unsigned int uID);
    // The parent (a control) gets OnMessage(0, code, wParam, lParam); 0
    // without one.
    long SendMessageToParent(unsigned int uCode, unsigned int wParam, long lParam);
    PaintManager* GetPaintManager() { return &m_PaintManager; }

protected:
    void SetupRegion(int nCorner);

    MObject* m_pParent;
    PaintManager m_PaintManager;
    COLORREF m_clrKey;
    int m_byAlpha;

private:
    friend class PopupCore;
    PopupLifetime m_Lifetime;
};

// One item of a combo and of its drop-down list; each keeps its own copies.
struct VESK_API ComboItem {
    CString strText;
    CString strExtra;        // stored with the item, not drawn
    Gdiplus::Color clrItem;  // stored with the item, not drawn
    LONG lData;
    CRect rcItem;            // the row in window coordinates, as the list last drew it

    ComboItem();
};

// A drop-down selection control: the selected item's text over a skinned
// four-frame button (0 normal, 1 hover, 2 pressed, 3 disabled; the frame's
// right 32 pixels hold the arrow and are not stretched). A click opens a
// CComboBoxWnd right below the control; a row chosen there becomes the
// selection and is reported as (id, 2, index, 0) after the drop-down has been
// told to close. A click on the combo while the list is open only closes it.
//
// Items belong to the combo; the drop-down copies them when it opens. The
// combo owns its drop-down while it is open and lets go of it when a row is
// chosen, when the drop-down's window closes or when the combo is deleted;
// the drop-down then frees itself (see windows/PopupCore.h). A copy owns
// copies of the items and no drop-down.
class VESK_API MComboBox : public MControlFont {
public:
    MComboBox(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    MComboBox(const MComboBox& other);
    MComboBox& operator=(const MComboBox& other);
    ~MComboBox() override;

    // OnMessage(kOpenID, kCodeClick, 0, 0) opens the drop-down, as a click
    // does; OnMessage(any id, kCodeClick, row, kChoiceMark) is a row chosen
    // in it (the drop-down's list sends it).
    static constexpr unsigned int kOpenID = 9;
    static constexpr long kChoiceMark = 19;

    int AddItem(CString strText, LONG lData = 0, CString strExtra = CString(),
                Gdiplus::Color clrItem = Gdiplus::Color(0xFF000000));
    // Index -1 appends, 0 ... count - 1 inserts before that item; other
    // indexes insert nothing and answer -1. Otherwise the new count - 1.
    int InsertItem(int nIndex, CString strText, LONG lData = 0, CString strExtra = CString(),
                   Gdiplus::Color clrItem = Gdiplus::Color(0xFF000000));
    // Removes the item (index -1: none) and answers 1; 0 for other indexes.
    // The selection index and the title stay as they were (readers of the
    // selection check it against the items).
    int DeleteItem(int nIndex);
    int DelAllItems();
    int GetItemCount();
    int SetItemData(int nIndex, LONG lData);
    LONG GetItemData(int nIndex);
    int SetItemText(int nIndex, CString strText);
    CString GetItemText(int nIndex);
    // -1 ... count - 1: selects (the title follows) and answers 1; else 0.
    // Never reported.
    int SetCurSel(int nIndex);
    int GetCurSel();
    // The selected item's data; 0 without a selected item.
    LONG GetCurData();
    int FindData(LONG lData);
    int SelectData(LONG lData);
    // Normal text colour, and the hover and pressed one.
    void SetTextColorEx(Gdiplus::Color clrText, Gdiplus::Color clrHover);
    // The drop-down's background image (mode 1, corners of 6): a skins-folder
    // file, or (without a file) an image resource of the host.
    int SetBackImage(const wchar_t* pszFileName);
    int SetBackImage(unsigned int uResID, CString strType);
    // The scroll-bar image ids of the drop-down's paint manager.
    void SetScrollResID(unsigned int uVertical, unsigned int uHorizontal);
    // Stored; the frame keeps margins of 6, 6, 32 and 6.
    int SetShowModeMID(int nLeft, int nTop, int nRight, int nBottom);
    // The text rectangle, relative to the control.
    void SetTextRect(CRect rect);

    // (9, 2, ...) opens the drop-down; (id, 2, index, 19) is a row chosen in
    // it; (id, 22, ...) tells that its window is being destroyed.
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;

protected:
    void ResetTextRect();

    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlRect(CRect rect) override;
    // Disabling or hiding the combo closes an open list.
    void SetControlEnabled(int bEnabled) override;
    void SetControlVisible(int bVisible) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    // Draws the text of frame i (colours of the four states) into rc.
    void DrawComboText(HDC hdc, int nFrame, const CRect& rc);
    // Opens the drop-down (below the control); 0 when none was opened.
    int OpenDropDown();
    // Lets go of the drop-down, which closes and frees itself.
    void ReleaseDropDown();

    std::vector<ComboItem*> m_vecItems;
    CRITICAL_SECTION m_csItems;
    int m_nCurSel;
    CComboBoxWnd* m_pComboWnd;
    int m_nState;
    int m_arrShowModeMID[4];
    CRect m_rcText;
    CString m_strBackImage;
    UINT m_nBackImageID;
    CString m_strBackImageType;
    UINT m_nScrollVID;
    UINT m_nScrollHID;
    bool m_bClosedByClick;
    Gdiplus::Color m_clrHoverText;
    Gdiplus::Color m_clrPressedText;
    Gdiplus::Color m_clrDisabledText;

private:
    // Screen readers ask whether the drop-down is open.
    friend class AccessibleView;
    void CopyCombo(const MComboBox& other);
};

// The scrolling row list inside a drop-down (child 88 of its paint manager).
// Rows are 30 pixels high; the vertical bar shows when they do not fit, and
// a paint draws only the rows in view. A press marks a row, the release
// reports it to the drop-down as (id, 2, row, 19): the pressed row is the
// choice wherever the release happens.
class VESK_API CComboBoxList : public MPanel {
public:
    CComboBoxList(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    CComboBoxList(const CComboBoxList& other);
    CComboBoxList& operator=(const CComboBoxList& other);
    ~CComboBoxList() override;

    // Appends a row; its index.
    int AddItem(CString strText, LONG lData = 0, CString strExtra = CString(),
                Gdiplus::Color clrItem = Gdiplus::Color(0xFF000000));
    int DelAllItems();
    int GetItemCount();
    int GetListHeight();
    // The colour of the rows that are neither hot nor pressed.
    void SetTextColor(Gdiplus::Color clrText) override;
    using MControlFont::SetAlignment;
    // Text alignment of the rows (horizontal 0/1/2, vertical 0/4/8).
    virtual void SetAlignment(unsigned int uAlignment, unsigned int uVAlignment);
    // The rows the last paint drew, -1 when none (tests and lists built on it).
    int GetFirstVisible() const { return m_nFirstVisible; }
    int GetLastVisible() const { return m_nLastVisible; }
    int GetHotItem() const { return m_nHotItem; }

    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;
    void SetControlRect(CRect rect) override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlScroll(int nKind, unsigned int nDirection, CPoint pt) override;

    std::vector<ComboItem*> m_vecItems;
    CRITICAL_SECTION m_csItems;
    int m_nHotItem;
    int m_nSelItem;
    int m_nItemHeight;
    int m_nFirstVisible;
    int m_nLastVisible;
    int m_nFirstOffset;
    Gdiplus::StringFormat* m_pStringFormat;
    Gdiplus::Color m_clrListText;
    Gdiplus::Color m_clrHotBack;
    Gdiplus::Color m_clrSelBack;
    Gdiplus::SolidBrush* m_pHotBrush;
    Gdiplus::SolidBrush* m_pSelBrush;

private:
    // Where the rows are shown: the list without its vertical bar.
    CRect RowArea() const;
    void FitBar();
    void CopyList(const CComboBoxList& other);
};

// The drop-down of a combo: a layered pop-up holding one CComboBoxList. It
// forwards a chosen row to the combo and tells the combo when its window is
// destroyed, whatever the cause.
class VESK_API CComboBoxWnd : public MPopupWnd {
public:
    CComboBoxWnd();
    CComboBoxWnd(const CComboBoxWnd& other);
    CComboBoxWnd& operator=(const CComboBoxWnd& other);
    ~CComboBoxWnd() override;

    // Paints layered and makes the list, inset 3 left and right, 6 at top
    // and bottom.
    void InitUI(CRect rcClient) override;
    void UISize(CRect rcClient) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;
    int OnDestroy() override;
    CComboBoxList* GetList() const { return m_pList; }

protected:
    CComboBoxList* m_pList;
};

// A colour swatch with a combo's press and release: it reports (id, 1, 0, 0)
// when pressed and (id, 2, 0, 0) when released over it, and the host opens
// what it likes. Disabled, it shows a red diagonal.
class VESK_API CColorCombo : public MControlFont {
public:
    CColorCombo(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    CColorCombo(const CColorCombo& other);
    CColorCombo& operator=(const CColorCombo& other);
    ~CColorCombo() override;

    void SetAreaColor(Gdiplus::Color clrArea);
    Gdiplus::Color GetAreaColor() const { return m_clrArea; }
    void SetIsOpen(bool bOpen);
    // Takes the strip from the window's cache (not drawn); 0 without a paint
    // manager or image.
    int SetImage(const wchar_t* pszFileName, int nCount) override;
    using MControlFont::SetImage;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;

    Gdiplus::Color m_clrArea;
    int m_nState;
    bool m_bIsOpen;
};

} // namespace Vesk
