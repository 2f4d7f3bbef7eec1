#pragma once

#include "controls/MControlFont.h"
#include "controls/MPanel.h"

#include <vector>

namespace Vesk {

// Where a tab control puts its tabs. Other values lay out and draw nothing.
enum TAB_TYPE {
    TAB_TYPE_ROW = 0,     // a row along the top
    TAB_TYPE_COLUMN = 1,  // a column along the left side
};

// One tab. The icon belongs to the tab control.
struct VESK_API TabItemInfo {
    int bVisible;             // takes part in layout, drawing and hit tests
    Gdiplus::Image* pImage;   // the icon strip, or null
    int nFrameWidth;          // one icon frame
    int nImageHeight;
    int nImageCount;
    CRect rcItem;             // window coordinates
    CString strText;          // shown as the tab's tooltip
    UINT nID;
    CRect rcButton;           // the tab's small button, relative to the control
    int nButtonState;
    int bTooltip;             // hovering also refreshes the tooltip through SetTabTooltip
    MControl* pPanel;         // the page, a child of the tab control, or null

    TabItemInfo();
};

#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251)  // the tab list is reached only through the members
#endif

// A strip of picture tabs (a row along the top or a column along the left)
// and one page per tab. Clicking a tab selects it: its page is shown, the
// others hidden, the tab repainted, and then the parent hears (id, 1, index,
// 0). Hot and selected tabs show frame 1 of their icon, the others frame 0;
// a tab's text is its tooltip. The page controls' reports reach the parent
// unchanged, as if they were its own children's.
//
// Pages are the tab control's children (CreatePanel makes them; the tab
// control deletes a tab's page with the tab and all pages with itself). A
// page deleted any other way leaves its tab without a page, and a page that
// is not a child of the tab control counts as none.
//
// The selected index is stored as given (SetSelectItem may name no tab);
// every use checks it against the tabs.
class VESK_API MTabCtrl : public MControlFont {
public:
    MTabCtrl(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    // A copy takes the tabs with copies of their icons, without pages.
    MTabCtrl(const MTabCtrl& other);
    MTabCtrl& operator=(const MTabCtrl& other);
    ~MTabCtrl() override;

    long OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam) override;
    long OnControlUpdate(CRect rect, int bRebuild, MControl* pControl) override;
    int DrawSubControls(HDC& hdc, CRect rcPaint) override;
    int OnCheckMouseResponse(unsigned int nFlags, CPoint pt) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;
    void SetControlRect(CRect rect) override;

    // Appends a tab with an icon from the skins folder (imageCount frames;
    // -1 means 3, other counts below 1 mean 1) and a page; width 0 takes the
    // icon frame's width. 1.
    int InsertItem(UINT uID, const wchar_t* pszText, const wchar_t* pszImageFile, MControl* pPage, int nImageCount,
                   int nWidth);
    void DeleteItem(int nIndex);
    int GetItemCount();
    TabItemInfo* GetItemInfo(int nIndex);
    // Selects a tab and answers the one selected before; the same tab again
    // does nothing and reports nothing.
    int SetSelectItem(int nIndex);
    int GetSelectItem();
    int SetItemText(int nIndex, CString strText);
    void SetItemVisible(int nIndex, int bVisible);
    int GetItemVisible(int nIndex);
    int GetItemID(int nIndex);
    void SetTabType(TAB_TYPE nType);
    void SetTabCtrlWidth(int nWidth);
    int GetCtrlWidth();
    void SetTabCtrlHeight(int nHeight);
    int GetCtrlHeight();
    void SetLeftRightPading(int nLeft, int nRight);
    void SetTopBottomPading(int nTop, int nBottom);
    // Tab width: the preferred width, or the share of the row available to
    // each tab when that is smaller, but not below the minimum (a minimum of
    // 0 keeps the preferred width). SetItemHeight: the same on heights.
    void SetItemWidth(int nPreferred, int nMinimum, int bRefresh);
    void SetItemHeight(int nPreferred, int nMinimum, int bRefresh);
    void RefreshItems();
    void RefreshItemData();
    // A page for a tab: only "MTabLayout" makes one; null otherwise.
    MControl* CreatePanel(const wchar_t* pszClassName, UINT uID, CRect rect);
    void SetTabTooltip(int nIndex, CString strText);
    void ClearTabTooltip();
    int PtInTabButton(CPoint pt, TabItemInfo& tab);
    void EnableAnimateChangeTab(int bEnable);
    void SetUpdataRect(CRect rect);

protected:
    friend class MTabLayout;

    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlVisible(int bVisible) override;
    void SetControlWndVisible(int bVisible) override;
    int OnControlTimer() override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlScroll(int nKind, unsigned int nDirection, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;
    virtual int OnControlKeyUp(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier);

    TAB_TYPE m_nTabType;
    std::vector<TabItemInfo> m_vecItems;
    int m_nItemWidth;
    int m_nPrefItemWidth;
    int m_nMinItemWidth;
    int m_nTabHeight;
    int m_nItemHeight;
    int m_nPrefItemHeight;
    int m_nMinItemHeight;
    int m_nTabWidth;
    int m_nHotItem;
    int m_nCurSel;
    int m_nPrevSel;
    int m_nLeftPadding;
    int m_nRightPadding;
    int m_nTopPadding;
    int m_nBottomPadding;
    int m_nTooltipItem;

private:
    int m_bAnimateChange = 0;  // stored; no page slide is run
    CRect m_rcUpdate;          // stored with it

    bool IsTab(int nIndex) const { return nIndex >= 0 && (size_t)nIndex < m_vecItems.size(); }
    // The page of a tab while it is one of the children; a page gone
    // meanwhile is forgotten.
    MControl* PageOf(int nIndex);
    // A page is being deleted: no tab names it any more.
    void ForgetPage(const MControl* pPage);
    // Shows the selected tab's page and hides the others (only pages whose
    // visibility changes are touched).
    void ShowSelectedPage();
    // The visible tab under pt, or -1.
    int TabAt(CPoint pt) const;
    // The width rule (row) or height rule (column) with the stored values.
    void ApplySizeRule(int bRefresh);
    void ReducedPass();
    void DrawRow(HDC& hdc);
    void DrawColumn(HDC& hdc);
    void CopyTabs(const MTabCtrl& other);
    void FreeIcons();
};

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

// A tab's page: a transparent panel that holds and draws child controls. It
// lets the pointer through wherever none of its children is.
class VESK_API MTabLayout : public MPanel {
public:
    MTabLayout(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1);
    MTabLayout(const MTabLayout& other);
    MTabLayout& operator=(const MTabLayout& other);
    // Its tab control forgets it.
    ~MTabLayout() override;

    int DrawSubControls(HDC& hdc, CRect rcPaint) override;
    int OnCheckMouseResponse(unsigned int nFlags, CPoint pt) override;
    // Stores the rectangle; the children stay where they are.
    void SetControlRect(CRect rect) override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
};

} // namespace Vesk
