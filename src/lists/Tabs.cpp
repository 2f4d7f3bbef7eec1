/*
 * Implements a tab control that keeps its tabs by value, each with an icon the control owns and a
 * pointer to a page among the control's children. Inserting, deleting and resizing run
 * ApplySizeRule and then RefreshItems, which sets the tab rectangles, mends the selection, shows
 * the selected page and asks for a repaint. Mouse handling and drawing both read those rectangles.
 * Painting prepares the strip in three looks in a memory bitmap and copies the look each tab
 * needs. MTabLayout is the page, a panel that draws nothing itself.
 */
#include "lists/Tabs.h"

#include "controls/ControlList.h"
#include "windows/PaintManager.h"
#include "core/Lock.h"
#include "core/ReportCodes.h"
#include "input/FieldMath.h"

#include <climits>
#include <cwchar>
#include <new>

namespace Vesk {

namespace {

const int kStrips = 3;      // normal, hot/selected (icon frame 1), and a third look
const int kIconDrop = 10;   // a row's icons sit this far below the strip's top

// Stores a size the rule computed; true when it changed.
bool TakeRuleSize(int& nSize, int nRule)
{
    // False tells the caller that no new layout is needed.
    if (nRule == nSize)
        return false;
    nSize = nRule;
    return true;
}

// -1 stands for three frames; 0 and other negative counts become 1, so a count is at least 1.
int IconCount(int nCount)
{
    if (nCount == -1)
        return 3;
    return nCount < 1 ? 1 : nCount;
}

// The width (or height) rule: the preferred size, or each tab's share of the
// available length when smaller, but never below the minimum.
int RuleSize(int nPreferred, int nMinimum, int nLength, int nPadA, int nPadB, size_t nTabs)
{
    // A minimum of 0 or less turns sharing off. The tab count must not be 0; both callers test for
    // an empty list first. Preferred 120, minimum 60, length 500 and paddings of 10 give 6 tabs
    // 480 / 6 = 80 each, while 10 tabs would get 48 and so take 60.
    if (nMinimum <= 0)
        return nPreferred;
    const long long nAvailable = ((long long)nLength - nPadA - nPadB) / (long long)nTabs;
    if (nAvailable < nMinimum)
        return nMinimum;
    return nAvailable < nPreferred ? (int)nAvailable : nPreferred;
}

} // namespace

TabItemInfo::TabItemInfo()
    : bVisible(1), pImage(nullptr), nFrameWidth(0), nImageHeight(0), nImageCount(1), nID(0), nButtonState(0),
      bTooltip(0), pPanel(nullptr)
{
}

// ---- MTabCtrl ---------------------------------------------------------------

MTabCtrl::MTabCtrl(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, L"", bVisible, bEnabled, 1), m_nTabType(TAB_TYPE_ROW), m_nItemWidth(0),
      m_nPrefItemWidth(0), m_nMinItemWidth(0), m_nTabHeight(0), m_nItemHeight(0), m_nPrefItemHeight(0),
      m_nMinItemHeight(0), m_nTabWidth(0), m_nHotItem(-1), m_nCurSel(-1), m_nPrevSel(-1), m_nLeftPadding(0),
      m_nRightPadding(0), m_nTopPadding(0), m_nBottomPadding(0), m_nTooltipItem(-1)
{
}

MTabCtrl::MTabCtrl(const MTabCtrl& other) : MControlFont(other)
{
    CopyTabs(other);
}

MTabCtrl& MTabCtrl::operator=(const MTabCtrl& other)
{
    if (this != &other) {
        MControlFont::operator=(other);
        CopyTabs(other);
    }
    return *this;
}

// Shared by the copy constructor and the assignment. The old icons must be freed before the vector
// is replaced, because afterwards nothing points to them.
void MTabCtrl::CopyTabs(const MTabCtrl& other)
{
    FreeIcons();
    m_vecItems = other.m_vecItems;
    for (TabItemInfo& tab : m_vecItems) {
        // The vector copy duplicated only the pointer; without a clone both controls would delete
        // the same image.
        tab.pImage = CloneOwnedImage(tab.pImage);
        tab.pPanel = nullptr;  // the pages stay with the original
    }
    m_nTabType = other.m_nTabType;
    m_nItemWidth = other.m_nItemWidth;
    m_nPrefItemWidth = other.m_nPrefItemWidth;
    m_nMinItemWidth = other.m_nMinItemWidth;
    m_nTabHeight = other.m_nTabHeight;
    m_nItemHeight = other.m_nItemHeight;
    m_nPrefItemHeight = other.m_nPrefItemHeight;
    m_nMinItemHeight = other.m_nMinItemHeight;
    m_nTabWidth = other.m_nTabWidth;
    // Hover and tooltip belong to the pointer over the original, so the copy starts without them.
    m_nHotItem = -1;
    m_nCurSel = other.m_nCurSel;
    m_nPrevSel = other.m_nPrevSel;
    m_nLeftPadding = other.m_nLeftPadding;
    m_nRightPadding = other.m_nRightPadding;
    m_nTopPadding = other.m_nTopPadding;
    m_nBottomPadding = other.m_nBottomPadding;
    m_nTooltipItem = -1;
    m_bAnimateChange = other.m_bAnimateChange;
    m_rcUpdate = other.m_rcUpdate;
}

void MTabCtrl::FreeIcons()
{
    for (TabItemInfo& tab : m_vecItems) {
        delete tab.pImage;
        // Cleared so that a second call finds nothing left to delete.
        tab.pImage = nullptr;
    }
}

// The pages go with the children.
MTabCtrl::~MTabCtrl()
{
    FreeIcons();
}

// Gives a tab's page only while it is still among the children, and forgets the pointer otherwise,
// so a removed page is not used. A page must therefore be a child of this control before
// InsertItem ties it to a tab; CreatePanel sees to that.
MControl* MTabCtrl::PageOf(int nIndex)
{
    if (!IsTab(nIndex))
        return nullptr;
    TabItemInfo& tab = m_vecItems[(size_t)nIndex];
    if (!tab.pPanel)
        return nullptr;
    // Only the pointer value is compared, under the child list's lock; the lock is released before
    // the page is used.
    bool bChild;
    {
        ScopedLock lock(m_csControls);
        bChild = ListContains(m_vecControls, tab.pPanel);
    }
    if (!bChild)
        tab.pPanel = nullptr;
    return tab.pPanel;
}

// Called by a page's destructor. Every tab that names the page is cleared, since one page may have
// been given to several tabs.
void MTabCtrl::ForgetPage(const MControl* pPage)
{
    for (TabItemInfo& tab : m_vecItems)
        if (tab.pPanel == pPage)
            tab.pPanel = nullptr;
}

// Hidden tabs are skipped; the first visible tab that contains the point wins, and -1 means none.
int MTabCtrl::TabAt(CPoint pt) const
{
    for (size_t i = 0; i < m_vecItems.size(); ++i)
        if (m_vecItems[i].bVisible && m_vecItems[i].rcItem.PtInRect(pt))
            return (int)i;
    return -1;
}

void MTabCtrl::ShowSelectedPage()
{
    for (size_t i = 0; i < m_vecItems.size(); ++i) {
        MControl* pPage = PageOf((int)i);
        if (!pPage)
            continue;
        // A page shows only if its tab is selected and the control itself is visible, so hiding
        // the control hides the page with it. With a selection of -1 all pages are hidden.
        const int bShow = (int)i == m_nCurSel && m_bVisible ? 1 : 0;
        // Both sides are brought to 0 or 1 first, so any nonzero visibility counts as shown and an
        // unchanged page is left alone.
        if ((pPage->IsVisible() ? 1 : 0) != bShow)
            pPage->SetVisible(bShow);  // repainted, also when hidden
    }
}

int MTabCtrl::InsertItem(UINT uID, const wchar_t* pszText, const wchar_t* pszImageFile, MControl* pPage,
                         int nImageCount, int nWidth)
{
    TabItemInfo tab;
    tab.nID = uID;
    tab.strText = pszText ? pszText : L"";
    tab.nImageCount = IconCount(nImageCount);
    tab.pPanel = pPage;
    // No icon is a tab all the same: it is laid out with its given width.
    LoadOwnedStrip(pszImageFile, tab.nImageCount, tab.pImage, tab.nFrameWidth, tab.nImageHeight);
    // This width matters when no item width is set: RefreshItems then takes it from the first
    // visible tab. A given width of 0 falls back to the icon's frame width.
    const int nStart = nWidth != 0 ? nWidth : tab.nFrameWidth;
    tab.rcItem = CRect(m_rcControl.left, m_rcControl.top, Internal::Shifted(m_rcControl.left, nStart), m_rcControl.bottom);
    try {
        // The stored copy takes over the icon, so the local one must not be deleted after this
        // succeeds.
        m_vecItems.push_back(tab);
    } catch (...) {
        // No tab took the icon, so it is released here.
        delete tab.pImage;
        return 1;
    }
    // Laid out at once, so that the new tab's page stays hidden until its
    // tab is selected.
    ApplySizeRule(0);
    RefreshItems();
    return 1;
}

void MTabCtrl::DeleteItem(int nIndex)
{
    if (!IsTab(nIndex))
        return;
    // Page and icon are fetched before the erase, which moves the later tabs down into this index.
    MControl* pPage = PageOf(nIndex);
    Gdiplus::Image* pImage = m_vecItems[(size_t)nIndex].pImage;
    m_vecItems.erase(m_vecItems.begin() + nIndex);
    delete pImage;
    // The tab is already gone, so no entry still names this page while it is removed.
    if (pPage)
        RemoveControl(pPage);
    ApplySizeRule(0);
    RefreshItems();
}

int MTabCtrl::GetItemCount() { return (int)m_vecItems.size(); }

// The pointer leads into the vector: inserting or deleting a tab can invalidate it, so it should
// not be kept.
TabItemInfo* MTabCtrl::GetItemInfo(int nIndex)
{
    return IsTab(nIndex) ? &m_vecItems[(size_t)nIndex] : nullptr;
}

// Returns the former selection. Selecting the current tab again returns its index without a
// repaint or report.
int MTabCtrl::SetSelectItem(int nIndex)
{
    if (nIndex == m_nCurSel)
        return nIndex;
    // Held in a local because the return comes after the report, when this control may no longer
    // exist.
    const int nPrevious = m_nCurSel;
    m_nPrevSel = nPrevious;
    m_nCurSel = nIndex;
    m_nHotItem = -1;
    // Pages and look first, the report last: a handler that selects another
    // tab, or deletes this control, finds everything settled.
    ShowSelectedPage();
    UpdateControl(0);
    SendMessageW(kCodePress, (unsigned int)nIndex, 0);
    return nPrevious;
}

int MTabCtrl::GetSelectItem() { return m_nCurSel; }

int MTabCtrl::SetItemText(int nIndex, CString strText)
{
    if (!IsTab(nIndex))
        return 0;
    // Neither drawing routine paints the text. It serves as the tooltip in OnControlMouseMove, so
    // no repaint is requested.
    m_vecItems[(size_t)nIndex].strText = strText;
    return 1;
}

void MTabCtrl::SetItemVisible(int nIndex, int bVisible)
{
    if (!IsTab(nIndex))
        return;
    // A hidden tab keeps its place in the vector, so the indexes of the others stay valid; the
    // layout closes the gap.
    m_vecItems[(size_t)nIndex].bVisible = bVisible;
    RefreshItems();
}

int MTabCtrl::GetItemVisible(int nIndex) { return IsTab(nIndex) ? m_vecItems[(size_t)nIndex].bVisible : 0; }
int MTabCtrl::GetItemID(int nIndex) { return IsTab(nIndex) ? (int)m_vecItems[(size_t)nIndex].nID : 0; }
// This and the size setters below only store a value; tabs move at the next layout.
void MTabCtrl::SetTabType(TAB_TYPE nType) { m_nTabType = nType; }
void MTabCtrl::SetTabCtrlWidth(int nWidth) { m_nTabWidth = nWidth; }
int MTabCtrl::GetCtrlWidth() { return m_nTabWidth; }
// The height of one tab in both layouts. In a row, 0 makes RefreshItems take the icon height of
// the first visible tab.
void MTabCtrl::SetTabCtrlHeight(int nHeight) { m_nTabHeight = nHeight; }
int MTabCtrl::GetCtrlHeight() { return m_nTabHeight; }

void MTabCtrl::SetLeftRightPading(int nLeft, int nRight)
{
    m_nLeftPadding = nLeft;
    m_nRightPadding = nRight;
}

void MTabCtrl::SetTopBottomPading(int nTop, int nBottom)
{
    m_nTopPadding = nTop;
    m_nBottomPadding = nBottom;
}

void MTabCtrl::SetItemWidth(int nPreferred, int nMinimum, int bRefresh)
{
    // Stored even when there are no tabs yet, so that ApplySizeRule can use the values once the
    // first tab arrives.
    m_nPrefItemWidth = nPreferred;
    m_nMinItemWidth = nMinimum;
    // The order of the conditions counts: the empty test keeps RuleSize from dividing by 0, and
    // TakeRuleSize stores the new width even when bRefresh is 0.
    if (!m_vecItems.empty() &&
        TakeRuleSize(m_nItemWidth, RuleSize(nPreferred, nMinimum, m_rcControl.Width(), m_nLeftPadding,
                                            m_nRightPadding, m_vecItems.size())) &&
        bRefresh)
        RefreshItems();
}

void MTabCtrl::SetItemHeight(int nPreferred, int nMinimum, int bRefresh)
{
    // Works as SetItemWidth does, with the control's height and the vertical paddings.
    m_nPrefItemHeight = nPreferred;
    m_nMinItemHeight = nMinimum;
    if (!m_vecItems.empty() &&
        TakeRuleSize(m_nItemHeight, RuleSize(nPreferred, nMinimum, m_rcControl.Height(), m_nTopPadding,
                                             m_nBottomPadding, m_vecItems.size())) &&
        bRefresh)
        RefreshItems();
}

// Runs the rule again with the stored preferences after the tab count or the control's size
// changed. The callers pass 0 because they call RefreshItems themselves, whether or not the size
// changed.
void MTabCtrl::ApplySizeRule(int bRefresh)
{
    if (m_nTabType == TAB_TYPE_COLUMN)
        SetItemHeight(m_nPrefItemHeight, m_nMinItemHeight, bRefresh);
    else
        SetItemWidth(m_nPrefItemWidth, m_nMinItemWidth, bRefresh);
}

// Lays the visible tabs out one after another from the padded top left corner. A control at left
// 10 with padding 5 and item width 80 puts its row tabs at 15, 95 and 175.
void MTabCtrl::RefreshItems()
{
    int x = Internal::Shifted(m_rcControl.left, m_nLeftPadding);
    int y = Internal::Shifted(m_rcControl.top, m_nTopPadding);
    for (TabItemInfo& tab : m_vecItems) {
        if (!tab.bVisible || (m_nTabType != TAB_TYPE_ROW && m_nTabType != TAB_TYPE_COLUMN)) {
            // An empty rectangle keeps the tab from being hit or copied to the screen.
            tab.rcItem = CRect();
            continue;
        }
        if (m_nTabType == TAB_TYPE_ROW) {
            // With no preferred width the size rule sets this back to 0, and the first visible
            // tab's present width then serves for all tabs.
            if (m_nItemWidth == 0)
                m_nItemWidth = tab.rcItem.Width();
            if (m_nTabHeight == 0)
                m_nTabHeight = tab.nImageHeight;
            tab.rcItem = CRect(x, y, Internal::Shifted(x, m_nItemWidth), Internal::Shifted(y, m_nTabHeight));
            x = Internal::Shifted(x, m_nItemWidth);
        } else {
            if (m_nItemHeight == 0)
                m_nItemHeight = tab.nImageHeight;
            if (m_nTabWidth == 0)
                m_nTabWidth = tab.rcItem.Width();
            tab.rcItem = CRect(x, y, Internal::Shifted(x, m_nTabWidth), Internal::Shifted(y, m_nTabHeight));
            // One pixel stays free between column tabs: with a height of 30 they start at 0, 31
            // and 62.
            y = Internal::Shifted(Internal::Shifted(y, m_nTabHeight), 1);
        }
    }
    const int nCount = (int)m_vecItems.size();
    // Needed after a deletion at the end: with selection 2 and two tabs left it becomes 1, or 0 if
    // tab 1 is hidden, or -1 if none is visible.
    if (m_nCurSel >= nCount) {
        // The selection follows silently to the last visible tab.
        m_nCurSel = -1;
        for (int i = nCount - 1; i >= 0; --i)
            if (m_vecItems[(size_t)i].bVisible) {
                m_nCurSel = i;
                break;
            }
    }
    if (m_nHotItem >= nCount)
        m_nHotItem = -1;
    ShowSelectedPage();
    UpdateControl(1);
}

// The layout for a disabled control. It empties the rectangles of hidden tabs and leaves selection
// and pages as they are. In a column only the tab at index 0 can keep a rectangle, so the others
// cannot be hit.
void MTabCtrl::ReducedPass()
{
    int y = Internal::Shifted(m_rcControl.top, m_nTopPadding);
    for (size_t i = 0; i < m_vecItems.size(); ++i) {
        TabItemInfo& tab = m_vecItems[i];
        if (!tab.bVisible) {
            tab.rcItem = CRect();
            continue;
        }
        if (m_nTabType != TAB_TYPE_COLUMN)
            continue;  // a row keeps its tabs where they are
        if (m_nItemHeight == 0)
            m_nItemHeight = tab.nImageHeight;
        if (m_nTabWidth == 0)
            m_nTabWidth = tab.rcItem.Width();
        if (i == 0) {
            const int x = Internal::Shifted(m_rcControl.left, m_nLeftPadding);
            tab.rcItem = CRect(x, y, Internal::Shifted(x, m_nTabWidth), Internal::Shifted(y, m_nTabHeight));
        } else {
            tab.rcItem = CRect();
        }
        y = Internal::Shifted(Internal::Shifted(y, m_nTabHeight), 1);
    }
    UpdateControl(1);
}

void MTabCtrl::RefreshItemData()
{
    if (m_bEnabled)
        RefreshItems();
    else
        ReducedPass();
}

// Only the exact class name "MTabLayout" makes a page; any other name, or a lack of memory, gives
// null. The page joins the children but belongs to no tab until it is passed to InsertItem.
MControl* MTabCtrl::CreatePanel(const wchar_t* pszClassName, UINT uID, CRect rect)
{
    if (!pszClassName || wcscmp(pszClassName, L"MTabLayout") != 0)
        return nullptr;
    MTabLayout* pPage = new (std::nothrow) MTabLayout(this, uID, rect, 1);
    if (!pPage)
        return nullptr;
    if (m_pManager)
        pPage->SetManager(m_pManager);
    ScopedLock lock(m_csControls);
    m_vecControls.push_back(pPage);
    return pPage;
}

void MTabCtrl::SetTabTooltip(int nIndex, CString strText)
{
    if (!IsTab(nIndex))
        return;
    const TabItemInfo& tab = m_vecItems[(size_t)nIndex];
    // The tooltip is set only when the pointer has reached another tab and that tab has its flag
    // set; the index is remembered either way.
    if (nIndex != m_nTooltipItem && tab.bTooltip)
        SetTooltip(strText, tab.rcItem);
    m_nTooltipItem = nIndex;
}

void MTabCtrl::ClearTabTooltip() {}

int MTabCtrl::PtInTabButton(CPoint pt, TabItemInfo& tab)
{
    // Unlike rcItem, the button rectangle counts from the control's top left corner, so it is
    // shifted before the test.
    CRect rc = tab.rcButton;
    rc.OffsetRect(m_rcControl.left, m_rcControl.top);
    return rc.PtInRect(pt) ? 1 : 0;
}

void MTabCtrl::EnableAnimateChangeTab(int bEnable) { m_bAnimateChange = bEnable; }
void MTabCtrl::SetUpdataRect(CRect rect) { m_rcUpdate = rect; }

// Reports that reach this control go on to its parent with id, code and values unchanged, so the
// parent sees a page's control as the sender. Without a parent the answer is 0.
long MTabCtrl::OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam)
{
    return OnMessage(nID, nCode, wParam, lParam);
}

// A page's repaint request: the tab control draws nothing over its pages, so
// the window that owns the pixels answers it.
long MTabCtrl::OnControlUpdate(CRect rect, int bRebuild, MControl* pControl)
{
    return m_pParent ? m_pParent->OnControlUpdate(rect, bRebuild, pControl) : 0;
}

long MTabCtrl::OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)
{
    return m_pParent ? m_pParent->OnBaseMessage(uID, uCode, wParam, lParam) : 0;
}

int MTabCtrl::DrawSubControls(HDC& hdc, CRect rcPaint)
{
    return MControlFont::DrawSubControls(hdc, rcPaint);
}

int MTabCtrl::OnCheckMouseResponse(unsigned int, CPoint pt)
{
    CRect rcStrip = m_rcControl;
    if (m_nTabType == TAB_TYPE_COLUMN)
        rcStrip.right = Internal::Shifted(rcStrip.left, m_nTabWidth > 0 ? m_nTabWidth : 0);
    else
        rcStrip.bottom = Internal::Shifted(rcStrip.top, m_nTabHeight > 0 ? m_nTabHeight : 0);
    // The page area lets the pointer through to the pages.
    if (!rcStrip.PtInRect(pt))
        return 1;
    // Within the strip only a visible tab responds; the bare part beside the tabs gives 0.
    return TabAt(pt) >= 0 ? 1 : 0;
}

void MTabCtrl::SetControlRect(CRect rect)
{
    // The base class goes first because the size rule and the layout read m_rcControl.
    MControlFont::SetControlRect(rect);
    ApplySizeRule(0);
    RefreshItems();
}

void MTabCtrl::SetControlVisible(int bVisible)
{
    // The base class goes first because ShowSelectedPage reads m_bVisible.
    MControlFont::SetControlVisible(bVisible);
    ShowSelectedPage();
}

void MTabCtrl::SetControlWndVisible(int) {}
int MTabCtrl::OnControlTimer() { return 0; }

// Returns 1 only when the hot tab changed, which is also the only case that repaints.
int MTabCtrl::OnControlMouseMove(unsigned int, CPoint pt)
{
    if (!m_bEnabled)
        return 0;
    const int nOld = m_nHotItem;
    if (m_rcControl.PtInRect(pt)) {
        // While the pointer stays on the hot tab only the tooltip is renewed.
        if (IsTab(m_nHotItem) && m_vecItems[(size_t)m_nHotItem].rcItem.PtInRect(pt)) {
            const TabItemInfo& tab = m_vecItems[(size_t)m_nHotItem];
            const CString strText = tab.strText;
            SetTooltip(strText, tab.rcItem);
            if (tab.bTooltip)
                SetTabTooltip(m_nHotItem, strText);
            return 0;
        }
        // The old tooltip goes before the new tab is looked up. The new tab gets its own at the
        // next move, through the branch above.
        m_nHotItem = -1;
        ClearTooltip();
        if (m_pManager)
            m_pManager->SetTooltipCtrlID(0);
        m_nHotItem = TabAt(pt);
    } else {
        m_nHotItem = -1;
        // Forgotten on leaving, so that SetTabTooltip acts again when the pointer returns to the
        // same tab.
        m_nTooltipItem = -1;
        ClearTooltip();
    }
    if (m_nHotItem == nOld)
        return 0;
    UpdateControl(0);
    return 1;
}

int MTabCtrl::OnControlLButtonDown(unsigned int, CPoint pt)
{
    if (!m_bEnabled)
        return 0;
    // The tab under the press itself, also when no move came first.
    const int nTab = TabAt(pt);
    if (nTab >= 0)
        SetSelectItem(nTab);  // reports last; nothing of this control is touched after it
    return 0;
}

// The selection was already made on the press; a release only asks for a repaint.
int MTabCtrl::OnControlLButtonUp(unsigned int, CPoint pt)
{
    if (!m_bEnabled)
        return 0;
    if (pt.x > 0 && pt.y > 0)
        UpdateControl(0);
    return 0;
}

int MTabCtrl::OnControlScroll(int nKind, unsigned int nDirection, CPoint pt)
{
    // The page is scrolled from here only while the pointer is over the selected tab itself.
    if (!IsTab(m_nCurSel) || !m_vecItems[(size_t)m_nCurSel].rcItem.PtInRect(pt))
        return 0;
    MControl* pPage = PageOf(m_nCurSel);
    return pPage ? pPage->OnScroll(nKind, nDirection, pt) : 0;
}

int MTabCtrl::OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)
{
    // Keys go to the selected tab's page; without a selection or a page the answer is 0.
    MControl* pPage = PageOf(m_nCurSel);
    return pPage ? pPage->OnKeyDown(nChar, nRepCnt, nModifier) : 0;
}

int MTabCtrl::OnControlKeyUp(unsigned int, unsigned int, unsigned int) { return 0; }

void MTabCtrl::DrawControl(HDC& hdc, CRect)
{
    if (m_nTabType == TAB_TYPE_ROW)
        DrawRow(hdc);
    else if (m_nTabType == TAB_TYPE_COLUMN)
        DrawColumn(hdc);
}

// The bitmap holds three strips of w x h, one below the other. For 400 x 30 it is 400 x 90, and a
// hot or selected tab is copied from the strip that starts at y = 30.
void MTabCtrl::DrawRow(HDC& hdc)
{
    const int w = m_rcControl.Width();
    // The strip is never taller than the control.
    const int h = m_nTabHeight < m_rcControl.Height() ? m_nTabHeight : m_rcControl.Height();
    if (w <= 0 || h <= 0)
        return;
    if (!m_bUpdate) {
        UpdateMemDC(hdc, w, kStrips * h);
        if (!m_hMemDC) {
            // Left at 0 so that the next paint tries to build the strips again.
            m_bUpdate = 0;
            return;
        }
        Gdiplus::Graphics graphics(m_hMemDC);
        // Each strip starts as a copy of what is already on the target, so the icons lie over the
        // control's background.
        for (int k = 0; k < kStrips; ++k) {
            ::BitBlt(m_hMemDC, 0, k * h, w, h, hdc, m_rcControl.left, m_rcControl.top, SRCCOPY);
            // Bitmap coordinates: the control's left edge is 0 here, unlike in rcItem.
            int x = m_nLeftPadding;
            for (const TabItemInfo& tab : m_vecItems) {
                if (!tab.bVisible)
                    continue;
                // An icon with a single frame looks the same in all strips.
                const int nFrame = k == 1 && tab.nImageCount > 1 ? 1 : 0;
                // Centres the frame in its tab: 32 pixels in a tab of 80 start 24 in.
                DrawFrameOf(graphics, tab.pImage, tab.nFrameWidth, tab.nImageHeight, nFrame,
                            x + (tab.rcItem.Width() - tab.nFrameWidth) / 2, k * h + m_nTopPadding + kIconDrop);
                x = Internal::Shifted(x, tab.rcItem.Width());
            }
            graphics.Flush(Gdiplus::FlushIntentionSync);
        }
    }
    if (!m_hMemDC)
        return;
    ::BitBlt(hdc, m_rcControl.left, m_rcControl.top, w, h, m_hMemDC, 0, 0, SRCCOPY);
    // Hot and selected tabs show the strip of frame 1.
    for (int nTab : { m_nHotItem, m_nCurSel }) {
        if (!IsTab(nTab) || !m_vecItems[(size_t)nTab].bVisible)
            continue;
        CRect rc = m_vecItems[(size_t)nTab].rcItem;
        // The clip keeps the copy inside one strip. With h = 30 and a top padding of 5 a tab
        // reaches from 5 to 35, and its last 5 lines would come from the third strip.
        rc.IntersectRect(rc, CRect(m_rcControl.left, m_rcControl.top, m_rcControl.right, m_rcControl.top + h));
        if (rc.IsRectEmpty())
            continue;
        ::BitBlt(hdc, rc.left, rc.top, rc.Width(), rc.Height(), m_hMemDC, rc.left - m_rcControl.left,
                 h + rc.top - m_rcControl.top, SRCCOPY);
    }
}

// Here the three strips stand side by side, each c wide: grey outlines for normal tabs, white
// outlines for the hot one, a white fill with icon frame 1 for the selected one. With c = 100 the
// selected look starts at x = 200.
void MTabCtrl::DrawColumn(HDC& hdc)
{
    const int c = m_nTabWidth < m_rcControl.Width() ? m_nTabWidth : m_rcControl.Width();
    const int H = m_rcControl.Height();
    if (c <= 0 || H <= 0)
        return;
    if (!m_bUpdate) {
        UpdateMemDC(hdc, kStrips * c, H);
        if (!m_hMemDC) {
            m_bUpdate = 0;
            return;
        }
        for (int k = 0; k < kStrips; ++k)
            ::BitBlt(m_hMemDC, k * c, 0, c, H, hdc, m_rcControl.left, m_rcControl.top, SRCCOPY);
        Gdiplus::Graphics graphics(m_hMemDC);
        Gdiplus::Pen grey(Gdiplus::Color(0xFF6D6D6D), 2.0f);
        Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFF), 2.0f);
        Gdiplus::SolidBrush fill(Gdiplus::Color(0xFFFFFFFF));
        for (size_t i = 0; i < m_vecItems.size(); ++i) {
            const TabItemInfo& tab = m_vecItems[i];
            // In a column a tab without an icon gets no outline or fill either.
            if (!tab.bVisible || !tab.pImage)
                continue;
            const int d = tab.rcItem.top - m_rcControl.top, tw = tab.rcItem.Width(), th = tab.rcItem.Height();
            const bool bFirst = i == 0;
            // Later tabs start their outline 2 pixels higher than the first does, to bridge the
            // free pixel. With tabs of 30 the first outline runs from 1 to 30 and the second from
            // 30 to 61, so they share a line.
            graphics.DrawRectangle(&grey, 1, bFirst ? d + 1 : d - 1, tw - 2, bFirst ? th - 1 : th + 1);
            graphics.DrawRectangle(&white, c + 1, d + 1, tw - 2, bFirst ? th - 1 : th - 2);
            graphics.FillRectangle(&fill, 2 * c, d, tw, th);
            for (int k = 0; k < kStrips; ++k)
                DrawFrameOf(graphics, tab.pImage, tab.nFrameWidth, tab.nImageHeight,
                            k == 2 && tab.nImageCount > 1 ? 1 : 0,
                            k * c + m_nLeftPadding + (tw - tab.nFrameWidth) / 2, d + (th - tab.nImageHeight) / 2);
        }
        graphics.Flush(Gdiplus::FlushIntentionSync);
    }
    if (!m_hMemDC)
        return;
    ::BitBlt(hdc, m_rcControl.left, m_rcControl.top, c, H, m_hMemDC, 0, 0, SRCCOPY);
    const int columns[2] = { 1, 2 };
    // The selected tab is copied last, so its look wins when it is also the hot one.
    const int tabs[2] = { m_nHotItem, m_nCurSel };
    for (int n = 0; n < 2; ++n) {
        const int nTab = tabs[n];
        if (!IsTab(nTab) || !m_vecItems[(size_t)nTab].bVisible)
            continue;
        CRect rc = m_vecItems[(size_t)nTab].rcItem;
        // Clipped at c for the same reason as in a row: a left padding would push the copy into
        // the next strip.
        rc.IntersectRect(rc, CRect(m_rcControl.left, m_rcControl.top, m_rcControl.left + c, m_rcControl.bottom));
        if (rc.IsRectEmpty())
            continue;
        ::BitBlt(hdc, rc.left, rc.top, rc.Width(), rc.Height(), m_hMemDC,
                 columns[n] * c + rc.left - m_rcControl.left, rc.top - m_rcControl.top, SRCCOPY);
    }
}

// ---- MTabLayout -------------------------------------------------------------

MTabLayout::MTabLayout(MObject* pParent, unsigned int uID, CRect rect, int bVisible)
    : MPanel(pParent, uID, rect, bVisible)
{
    m_nImageCount = 1;
    m_bRunTimer = 1;
}

MTabLayout::MTabLayout(const MTabLayout& other) : MPanel(other) {}

MTabLayout& MTabLayout::operator=(const MTabLayout& other)
{
    if (this != &other)
        MPanel::operator=(other);
    return *this;
}

MTabLayout::~MTabLayout()
{
    // A tab control that is itself being deleted is no longer one here.
    if (MTabCtrl* pTabs = dynamic_cast<MTabCtrl*>(m_pParent))
        pTabs->ForgetPage(this);
}

int MTabLayout::DrawSubControls(HDC& hdc, CRect rcPaint)
{
    // Calls MControl directly, so an override in MPanel does not take part in drawing a page's
    // children; SetControlRect below does the same.
    return MControl::DrawSubControls(hdc, rcPaint);
}

// A page responds to the mouse only where one of its children lies; its bare area gives 0.
int MTabLayout::OnCheckMouseResponse(unsigned int, CPoint pt)
{
    ScopedLock lock(m_csControls);
    for (MControl* pChild : m_vecControls)
        if (pChild->PtInRect(pt))
            return 1;
    return 0;
}

void MTabLayout::SetControlRect(CRect rect)
{
    MControl::SetControlRect(rect);
}

// Left empty so that the window's background shows through between the page's children.
void MTabLayout::DrawControl(HDC&, CRect) {}

} // namespace Vesk
