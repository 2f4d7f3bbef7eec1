/*
 * Implements a popup menu window and the rows drawn in it. Rows are controls held by the window's
 * paint manager; SetMenuPoint stacks them from the top down and sizes the window to fit, and it
 * runs after each added row and again when the window initialises. Changes to rows are queued by
 * key in m_vecChanges and replayed by InitUI at that same moment, so rows and changes can both be
 * given before the window exists. When the mouse is released on an enabled row, the row reports a
 * click, and the window posts the host's chosen message with the row id in lParam and closes
 * itself.
 */
#include "lists/Menu.h"

#include "buttons/ButtonStates.h"
#include "core/Lock.h"
#include "core/Colour.h"
#include "core/Manager.h"
#include "core/MRender.h"
#include "core/ReportCodes.h"
#include "input/FieldMath.h"

#include <cwchar>

namespace Vesk {

namespace {

using namespace ButtonStates;
using Internal::GdiColour;

const wchar_t kMenuTitle[] = L"Menu Window";
const DWORD kMenuStyle = 0x80B;  // created hidden: the host shows the menu
// Id by which SetMenuPoint recognises a control that is not a MenuItem but is still laid out as a
// dividing line.
const UINT kDividerID = 0xFFFFFFFF;
// Height a separator takes in the stack: one blank pixel, the one-pixel line, then two more blank
// pixels.
const int kSeparatorStep = 4;
// Widths beyond any screen are taken as this, so no rectangle overflows.
const int kWidestMenu = 0x7FFF;
// DrawText honours vertical centring only for single-line text, so DT_SINGLELINE is needed for the
// rows' DT_VCENTER to work.
const UINT kTitleFlags = DT_SINGLELINE | DT_WORD_ELLIPSIS;

// Clamps a requested width to 0..kWidestMenu: -5 becomes 0, 300 stays, 40000 becomes 32767.
int MenuWidth(int nWidth)
{
    return nWidth < 0 ? 0 : (nWidth > kWidestMenu ? kWidestMenu : nWidth);
}

// Key text of decimal digits names an id.
bool KeyIsId(const CString& strKey, UINT& uID)
{
    const int n = strKey.GetLength();
    // Ten digits are enough for any 32-bit id, and the cap keeps v at 9999999999 or less, far from
    // overflowing 64 bits. An empty key is not an id and is matched as text.
    if (n == 0 || n > 10)
        return false;
    unsigned long long v = 0;
    for (int i = 0; i < n; ++i) {
        const wchar_t c = strKey.GetAt(i);
        // Signs, spaces and digits outside ASCII make the whole key a text key.
        if (c < L'0' || c > L'9')
            return false;
        v = v * 10 + (unsigned)(c - L'0');
    }
    // "4294967295" is still an id, while "4294967296" is treated as text. uID is written only on
    // success, so the caller's value survives a failure.
    if (v > 0xFFFFFFFFull)
        return false;
    uID = (UINT)v;
    return true;
}

} // namespace

// The defaults ask for no change: InitUI acts on a 0 in bVisible or bEnable and on an nCheck other
// than -1.
MenuItemChange::MenuItemChange() : nID(0), bVisible(1), bEnable(1), nCheck(-1) {}

// ---- MenuWnd ----------------------------------------------------------------

MenuWnd::MenuWnd(MObject* pParent)
    : m_pParent(pParent), m_clrKey(0xFFFFFF), m_byAlpha(255), m_uNotifyMsg(0),
      m_strItemFont(L"SourceHanSansCN-Regular"), m_nItemFontSize(14), m_nItemFontStyle(Gdiplus::FontStyleRegular),
      m_nTextIndent(5), m_nItemHeight(25), m_nMenuWidth(300), m_nItemInset(0), m_nTopMargin(6), m_nBottomMargin(6),
      m_hNotifyWnd(nullptr), m_clrHoverBack(Manager::GetSelectColor())
{
    PopupCore::Register(this);
}

MenuWnd::MenuWnd(const MenuWnd& other)
    : MObject(other), MWindow(other), m_pParent(other.m_pParent), m_PaintManager(other.m_PaintManager),
      m_clrKey(other.m_clrKey), m_byAlpha(other.m_byAlpha), m_uNotifyMsg(other.m_uNotifyMsg),
      m_strItemFont(other.m_strItemFont), m_nItemFontSize(other.m_nItemFontSize),
      m_nItemFontStyle(other.m_nItemFontStyle), m_nTextIndent(other.m_nTextIndent),
      m_nItemHeight(other.m_nItemHeight), m_nMenuWidth(other.m_nMenuWidth), m_nItemInset(other.m_nItemInset),
      m_nTopMargin(other.m_nTopMargin), m_nBottomMargin(other.m_nBottomMargin), m_hNotifyWnd(other.m_hNotifyWnd),
      m_clrHoverBack(other.m_clrHoverBack), m_vecChanges(other.m_vecChanges)
{
    // The copy starts without a window. If it kept the source's handle, two objects would act on
    // one window.
    m_hWnd = nullptr;
    PopupCore::Register(this);
}

MenuWnd& MenuWnd::operator=(const MenuWnd& other)
{
    if (this == &other)
        return *this;
    // The target's own window handles are put back after the base assignment, so a menu that is
    // already open takes over the settings but stays tied to its own window.
    const HWND hWnd = m_hWnd, hWndParent = m_hWndParent;
    MWindow::operator=(other);
    m_hWnd = hWnd;
    m_hWndParent = hWndParent;
    MObject::operator=(other);
    m_pParent = other.m_pParent;
    m_PaintManager = other.m_PaintManager;
    m_clrKey = other.m_clrKey;
    m_byAlpha = other.m_byAlpha;
    m_uNotifyMsg = other.m_uNotifyMsg;
    m_strItemFont = other.m_strItemFont;
    m_nItemFontSize = other.m_nItemFontSize;
    m_nItemFontStyle = other.m_nItemFontStyle;
    m_nTextIndent = other.m_nTextIndent;
    m_nItemHeight = other.m_nItemHeight;
    m_nMenuWidth = other.m_nMenuWidth;
    m_nItemInset = other.m_nItemInset;
    m_nTopMargin = other.m_nTopMargin;
    m_nBottomMargin = other.m_nBottomMargin;
    m_hNotifyWnd = other.m_hNotifyWnd;
    m_clrHoverBack = other.m_clrHoverBack;
    m_vecChanges = other.m_vecChanges;
    return *this;
}

// A menu deleted while shown takes its window with it; queued messages of
// the window then meet the default procedure, not this object.
MenuWnd::~MenuWnd()
{
    m_vecChanges.clear();
    PopupCore::Destruct(*this);
}

const wchar_t* MenuWnd::GetWindowClassName() const { return MWindow::GetWindowClassName(); }
const wchar_t* MenuWnd::GetSuperClassName() const { return MWindow::GetSuperClassName(); }
int MenuWnd::ShowWindow(int nCmdShow) { return MWindow::ShowWindow(nCmdShow); }

long MenuWnd::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    return PopupCore::Dispatch(*this, uMsg, wParam, lParam);
}

int MenuWnd::PreTranslateMessage(MSG*) { return 0; }

int MenuWnd::OnInitDialog()
{
    // The paint manager is bound to the window first, because InitUI repaints rows through it and
    // then resizes the window.
    m_PaintManager.Init(m_hWnd, this);
    PopupCore::ApplyFrame(m_hWnd);
    CRect rcClient;
    GetClientRect(&rcClient);
    InitUI(rcClient);
    return 1;
}

void MenuWnd::OnDestroyMessage(HWND)
{
    PopupCore::WindowGone(*this);
}

MObject* MenuWnd::GetParent() { return m_pParent; }

// Resolves a change's key to a row and records the row's id in the change. A key of digits is
// looked up by id alone, with no second try as text: a row titled "2024" with id 7 is reached by
// "7", not by "2024". Any other key is compared with m_strKey, and the first match in list order
// wins. The result is null if nothing matches or if the id belongs to a control that is not a
// MenuItem.
MenuItem* MenuWnd::FindItem(MenuItemChange& change)
{
    UINT uID = 0;
    if (KeyIsId(change.strName, uID)) {
        change.nID = uID;
        return dynamic_cast<MenuItem*>(m_PaintManager.GetControl(uID));
    }
    // The control list is walked under its lock so that it cannot change during the search.
    ScopedLock lock(m_PaintManager.m_csControls);
    for (MControl* pControl : m_PaintManager.m_vecControls) {
        MenuItem* pItem = dynamic_cast<MenuItem*>(pControl);
        if (pItem && pItem->m_strKey == change.strName) {
            change.nID = pItem->GetControlID();
            return pItem;
        }
    }
    return nullptr;
}

// Rows added before the window existed are laid out here too, with or
// without queued changes: the window would otherwise keep the square size of
// Create.
void MenuWnd::InitUI(CRect)
{
    // Changes are replayed in the order they were queued, so of two titles for one row the later
    // one stays. A change whose key finds no row is skipped.
    for (MenuItemChange& change : m_vecChanges) {
        MenuItem* pItem = FindItem(change);
        if (!pItem)
            continue;
        // An empty title means the change does not concern the title, so a queued change cannot
        // blank one.
        if (!change.strTitle.IsEmpty()) {
            pItem->ClearGDIFont();
            pItem->SetControlTitle(change.strTitle);
            pItem->UpdateControl(1);
        }
        if (change.bVisible == 0 && pItem->IsVisible()) {
            pItem->SetVisible(0);
        }
        if (change.bEnable == 0 && pItem->IsEnabled())
            pItem->SetControlEnabled(0);
        // SetCheck leaves the mark alone on a row that is disabled or not checkable, so a check
        // queued after a disable of the same row has no effect.
        if (change.nCheck != -1)
            pItem->SetCheck(change.nCheck);
    }
    // Comes after the loop so that rows hidden by a change take up no room.
    SetMenuPoint();
}

void MenuWnd::UISize(CRect) {}

long MenuWnd::OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long)
{
    // The host reads the command from lParam.
    return SendMessageToParent(0, uCode, wParam, (LPARAM)uID);
}

long MenuWnd::SendMessageToParent(UINT, UINT uCode, WPARAM wParam, LPARAM lParam)
{
    // Posted, not sent: the host handles the choice after the click is over.
    if (m_hNotifyWnd)
        ::PostMessageW(m_hNotifyWnd, m_uNotifyMsg, wParam, lParam);
    // Reports of any code are posted to the host, but only a click also closes the menu.
    if (uCode == kCodeClick)
        CloseWindow();
    return 1;
}

int MenuWnd::OnSize(unsigned int, int, int)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    UISize(rcClient);
    // InvalidateRect with a null handle would repaint every window on the desktop, so the handle
    // is checked first.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return 0;
}

VESK_POPUP_HANDLERS(MenuWnd)

int MenuWnd::PostNcDestroy()
{
    // The object frees itself here, so a menu that gets a window must have been allocated with
    // new, and nothing may touch it after this call.
    delete this;
    return 1;
}

int MenuWnd::OnDestroy() { return 0; }

long MenuWnd::OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam)
{
    return OnMessage(nID, nCode, wParam, lParam);
}

long MenuWnd::OnControlUpdate(CRect rect, int bRebuild, MControl* pControl)
{
    return m_PaintManager.OnControlUpdate(rect, bRebuild, pControl);
}

int MenuWnd::CreateMenuWindow(HWND hNotify, CPoint pt, int nWidth)
{
    // pt fixes the top left corner for good, since SetMenuPoint changes only the size. The height
    // is provisional and equals the width; a menu without controls keeps it, because the layout
    // then returns early.
    const CRect rc(pt.x, pt.y, Internal::Shifted(pt.x, nWidth), Internal::Shifted(pt.y, nWidth));
    return MWindow::Create(hNotify, kMenuTitle, kMenuStyle, 0, rc) ? 1 : 0;
}

int MenuWnd::Create(HWND hNotify, CPoint pt, UINT uMsg, int nSize)
{
    // The width is stored before the window is made, because the layout run at initialisation
    // reads m_nMenuWidth.
    m_nMenuWidth = MenuWidth(nSize);
    m_hNotifyWnd = hNotify;
    m_uNotifyMsg = uMsg;
    m_PaintManager.SetBackColor(RGB(0x33, 0x33, 0x33), GdiColour(Manager::GetSelectColor()));
    return CreateMenuWindow(hNotify, pt, m_nMenuWidth);
}

int MenuWnd::Create(HWND hNotify, CPoint pt, UINT uMsg, CString strImage, int nValue, int nWidth,
                    enumBackMode nMode)
{
    m_hNotifyWnd = hNotify;
    m_uNotifyMsg = uMsg;
    m_nMenuWidth = MenuWidth(nWidth);
    // This form takes its background from an image; nValue goes to SetBackMode along with the mode
    // and has no part in the window's size.
    m_PaintManager.LoadBKImage(strImage);
    m_PaintManager.SetBackMode(nMode, nValue);
    return CreateMenuWindow(hNotify, pt, m_nMenuWidth);
}

int MenuWnd::Create(HWND hNotify, CPoint pt, UINT uMsg)
{
    m_hNotifyWnd = hNotify;
    m_uNotifyMsg = uMsg;
    // Without a width argument the current m_nMenuWidth is used, which is 300 unless something has
    // changed it.
    return CreateMenuWindow(hNotify, pt, m_nMenuWidth);
}

// Shared first step of the AddMenu and AddSeparator calls. The row starts with an empty rectangle
// and gets its place from the SetMenuPoint call that follows in each of them. Returns null if no
// control was made or it is not a MenuItem.
MenuItem* MenuWnd::AddRow(CString strTitle, UINT uID)
{
    MenuItem* pItem = dynamic_cast<MenuItem*>(
        m_PaintManager.CreateControl(1, static_cast<MObject*>(this), L"MenuItem", uID, CRect(), strTitle, 1, 1));
    if (!pItem)
        return nullptr;
    // The key is the title as first given, and a rename leaves it alone. After
    // SetItemTitle("Copy", "Duplicate") the row still answers to "Copy".
    pItem->m_strKey = strTitle;
    pItem->SetFont(m_strItemFont, m_nItemFontSize, m_nItemFontStyle);
    return pItem;
}

int MenuWnd::AddMenu(CString strTitle, UINT uID, int nImageID, int, int)
{
    if (MenuItem* pItem = AddRow(strTitle, uID)) {
        // An id of -1 means the row has no image. The 4 equals the number of state frames
        // DrawControl uses for an ordinary row; a separator passes 1.
        if (nImageID != -1)
            pItem->SetImage((unsigned int)nImageID, L"PNG", 4);
        SetMenuPoint();
    }
    return -1;
}

int MenuWnd::AddMenu(CString strTitle, UINT uID, CString strImageFile, int, int)
{
    if (MenuItem* pItem = AddRow(strTitle, uID)) {
        if (!strImageFile.IsEmpty())
            pItem->SetImage(strImageFile, 4);
        SetMenuPoint();
    }
    return -1;
}

int MenuWnd::AddSeparator(UINT uID, CString strImageFile)
{
    if (MenuItem* pItem = AddRow(CString(), uID)) {
        // Must be set before SetMenuPoint, which decides the row's height from it. The title and
        // therefore the key are empty, so a separator is best addressed by its id.
        pItem->m_bSeparator = 1;
        if (!strImageFile.IsEmpty())
            pItem->SetImage(strImageFile, 1);
        SetMenuPoint();
    }
    return -1;
}

void MenuWnd::QueueChange(const CString& strKey, const CString& strTitle, int bVisible, int bEnable, int nCheck)
{
    MenuItemChange change;
    change.strName = strKey;
    change.strTitle = strTitle;
    change.bVisible = bVisible;
    change.bEnable = bEnable;
    change.nCheck = nCheck;
    UINT uID = 0;
    if (KeyIsId(strKey, uID))
        change.nID = uID;
    m_vecChanges.push_back(change);
}

// Each of these four setters fills one field and gives the others the values InitUI passes over:
// an empty title, 1, 1 and -1.
void MenuWnd::SetItemTitle(CString strKey, CString strTitle) { QueueChange(strKey, strTitle, 1, 1, -1); }
void MenuWnd::SetItemVisible(CString strKey, int bVisible) { QueueChange(strKey, CString(), bVisible, 1, -1); }
void MenuWnd::SetItemEnable(CString strKey, int bEnable) { QueueChange(strKey, CString(), 1, bEnable, -1); }
void MenuWnd::SetItemCheck(CString strKey, int nCheck) { QueueChange(strKey, CString(), 1, 1, nCheck); }

void MenuWnd::SetMenuPoint()
{
    const int W = m_nMenuWidth;
    // A margin of 0 counts as 2 pixels, here and at the bottom.
    int y = m_nTopMargin ? m_nTopMargin : 2;
    {
        ScopedLock lock(m_PaintManager.m_csControls);
        std::vector<MControl*>& controls = m_PaintManager.m_vecControls;
        if (controls.empty())
            return;
        for (size_t i = 0; i < controls.size(); ++i) {
            MControl* pControl = controls[i];
            if (MenuItem* pItem = dynamic_cast<MenuItem*>(pControl)) {
                pItem->m_nFrameWidth = m_nItemInset;
                // Kept before the move, so that the repaint below covers both the place the row
                // leaves and the one it takes.
                const CRect rcOld = pItem->GetRect();
                // Stays empty for a hidden row, and y does not advance, so the rows below close
                // the gap and no mouse point can fall inside it.
                CRect rcNew;
                if (pItem->IsVisible()) {
                    if (pItem->m_bSeparator) {
                        rcNew = CRect(m_nTextIndent + 1, y + 1, W - 1, y + 2);
                        y += kSeparatorStep;
                    } else {
                        rcNew = CRect(2, y, W - 2, y + m_nItemHeight);
                        y += m_nItemHeight;
                        // The menu's indent and hover colour are handed down at each layout,
                        // replacing whatever the row held, so changes to them show after the next
                        // SetMenuPoint.
                        pItem->m_nTextIndent = m_nTextIndent;
                        pItem->m_clrHoverBack = m_clrHoverBack;
                    }
                }
                pItem->SetControlRect(rcNew);
                if (pItem->IsVisible())
                    OnControlUpdate(rcOld | rcNew, 1, pItem);
            } else if (pControl->GetControlID() == kDividerID) {
                // Controls that are neither a MenuItem nor this divider keep their own rectangle
                // and take no room in the stack.
                pControl->SetRect(CRect(m_nTextIndent + 4, y + 1, W - 9, y + 2));
                y += kSeparatorStep;
            }
        }
    }
    // The lock is released by now. SetWindowPos sends messages to the window before it returns,
    // and their handlers then run without the control list being held.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        const int nBottom = m_nBottomMargin ? m_nBottomMargin : 2;
        // Without SWP_NOACTIVATE a hidden menu would be activated here, and
        // close again when that activation moved on.
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, W, y + nBottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

void MenuWnd::SetParent(MObject* pParent) { m_pParent = pParent; }
int MenuWnd::LoadBKImage(CString strFile) { return m_PaintManager.LoadBKImage(strFile); }
int MenuWnd::LoadBKImage(unsigned int uResID, CString strType) { return m_PaintManager.LoadBKImage(uResID, strType); }
void MenuWnd::SetBackMode(enumBackMode nMode, int nValue) { m_PaintManager.SetBackMode(nMode, nValue); }
void MenuWnd::SetScrollResID(unsigned int uV, unsigned int uH) { m_PaintManager.SetScrollResID(uV, uH); }
void MenuWnd::SetLayeredWindow(int bLayered) { m_PaintManager.SetLayeredWindow(bLayered); }

void MenuWnd::SetupBackTranslucent()
{
    PopupCore::SetupBackTranslucent(m_hWnd, m_clrKey, m_byAlpha, 0xFFFFFF);
}

void MenuWnd::SetupRegion(int nCorner)
{
    PopupCore::SetupRegion(m_hWnd, nCorner);
}

MControl* MenuWnd::CreateArea(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                              int bVisible, int nSecond)
{
    return m_PaintManager.CreateControl(0, static_cast<MObject*>(this), pszClassName, uID, rect, pszTitle, bVisible,
                                        nSecond);
}

// Unlike AddRow, this sets no key or font and starts no layout. The given rectangle holds until
// the next SetMenuPoint, which moves only MenuItem rows and the divider.
MControl* MenuWnd::CreateControl(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                                 int bVisible, int nSecond)
{
    return m_PaintManager.CreateControl(1, static_cast<MObject*>(this), pszClassName, uID, rect, pszTitle, bVisible,
                                        nSecond);
}

MControl* MenuWnd::GetControl(unsigned int uID) { return m_PaintManager.GetControl(uID); }

// ---- MenuItem ---------------------------------------------------------------

MenuItem::MenuItem(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                   int bEnabled)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, bEnabled, 1), m_nState(OnEnable(bEnabled)), m_bCheck(0),
      m_bCheckable(0), m_bSeparator(0), m_bPopup(0), m_pPopupMenu(nullptr), m_nTextIndent(0), m_nFrameWidth(0),
      m_strGroupName(L"Menu Group"), m_clrHoverBack(0xDCDCDCDC)
{
    // These are DrawText flags, DT_CENTER and DT_VCENTER, which DrawControl combines with
    // kTitleFlags.
    m_uAlignment = 1;
    m_uVAlignment = 4;
    m_nImageCount = 3;
}

// A copy is tied to no menu: only the original closes the one it names.
MenuItem::MenuItem(const MenuItem& other)
    : MControlFont(other), m_nState(other.m_nState), m_bCheck(other.m_bCheck), m_bCheckable(other.m_bCheckable),
      m_bSeparator(other.m_bSeparator), m_bPopup(other.m_bPopup), m_pPopupMenu(nullptr),
      m_nTextIndent(other.m_nTextIndent), m_nFrameWidth(other.m_nFrameWidth), m_strGroupName(other.m_strGroupName),
      m_strValue(other.m_strValue), m_clrHoverBack(other.m_clrHoverBack), m_strKey(other.m_strKey)
{
}

// m_pPopupMenu and m_hPopupMenuWnd are not assigned: the target stays tied to the menu it already
// had, and the source's menu is not closed by a second row.
MenuItem& MenuItem::operator=(const MenuItem& other)
{
    if (this == &other)
        return *this;
    MControlFont::operator=(other);
    m_nState = other.m_nState;
    m_bCheck = other.m_bCheck;
    m_bCheckable = other.m_bCheckable;
    m_bSeparator = other.m_bSeparator;
    m_bPopup = other.m_bPopup;
    m_nTextIndent = other.m_nTextIndent;
    m_nFrameWidth = other.m_nFrameWidth;
    m_strGroupName = other.m_strGroupName;
    m_strValue = other.m_strValue;
    m_clrHoverBack = other.m_clrHoverBack;
    m_strKey = other.m_strKey;
    return *this;
}

MenuItem::~MenuItem()
{
    // The tied menu is not ours and may be gone: only a live menu is asked
    // for its window, and the close is posted to a window that still exists.
    HWND hMenu = m_hPopupMenuWnd;
    // A live menu's current handle replaces the stored one, which is null if the menu was tied
    // before its window was created.
    if (m_pPopupMenu && Internal::IsLivePopup(m_pPopupMenu))
        hMenu = m_pPopupMenu->GetSafeHwnd();
    if (hMenu && ::IsWindow(hMenu))
        ::PostMessageW(hMenu, WM_CLOSE, 0, 0);
}

const wchar_t* MenuItem::GetClassNameW() const { return L"MenuItem"; }
MenuWnd* MenuItem::GetParentMenu() { return nullptr; }
void MenuItem::ShowPopupMenu() {}

void MenuItem::SetPopupMenu(MenuWnd* pMenu)
{
    m_pPopupMenu = pMenu;
    // The handle is stored beside the pointer so that the destructor has something to test when
    // the menu object no longer exists. Passing null unties the row.
    m_hPopupMenuWnd = pMenu ? pMenu->GetSafeHwnd() : nullptr;
}

MenuWnd* MenuItem::GetPopupMenu() { return m_pPopupMenu; }
int MenuItem::IsPopup() { return m_bPopup; }
int MenuItem::IsHover() { return m_nState == kHover ? 1 : 0; }
void MenuItem::SetSeparator(int bSeparator) { m_bSeparator = bSeparator; }
int MenuItem::IsSeparator() { return m_bSeparator; }
void MenuItem::SetFrameWidth(int nFrameWidth) { m_nFrameWidth = nFrameWidth; }
CString MenuItem::GetGroupName() { return m_strGroupName; }
void MenuItem::SetGroupName(CString strGroupName) { m_strGroupName = strGroupName; }
CString MenuItem::GetValue() { return m_strValue; }
CString MenuItem::GetGroupValue() { return CString(); }
int MenuItem::ResetGroupCheck() { return 1; }
int MenuItem::GetCheck() { return m_bCheck; }



// Returns the mark in force afterwards: 0 for a row that is not checkable, the unchanged mark for
// a disabled one. The repaint is skipped when the mark stays the same.
int MenuItem::SetCheck(int bCheck)
{
    if (!m_bCheckable)
        return 0;
    if (!m_bEnabled)
        return m_bCheck;
    const bool bChanged = bCheck != m_bCheck;
    m_bCheck = bCheck;
    m_nState = bCheck ? kPressed : kNormal;
    if (bChanged)
        UpdateControl(0);
    return m_bCheck;
}

// Sets the mark without the tests SetCheck makes, so it also works on disabled rows and rows that
// are not checkable, and it repaints each time.
void MenuItem::SetControlCheck(int bCheck)
{
    m_bCheck = bCheck;
    m_nState = bCheck ? kPressed : kNormal;
    UpdateControl(0);
}

void MenuItem::SetControlEnabled(int bEnabled)
{
    if (bEnabled == m_bEnabled)
        return;
    MControlFont::SetControlEnabled(bEnabled);
    // A row enabled again returns to the pressed look if it is checked, otherwise to the normal
    // one.
    m_nState = !bEnabled ? kDisabled : (m_bCheck ? kPressed : kNormal);
    UpdateControl(1);
}

// Hands DrawStateStrip a callback that paints one frame into its slot of the strip. The state
// constants double as frame indexes, so m_nState picks the frame to show.
void MenuItem::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    // A separator has a single frame, so frame 0 is shown whatever m_nState holds.
    const int nFrames = m_bSeparator ? 1 : 4;
    const int nShown = m_bSeparator ? 0 : m_nState;
    DrawStateStrip(hdc, nFrames, nShown, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        // On a checkable row the pressed state also stands for a set mark, so that frame gets no
        // hover fill.
        if (i == kHover || (i == kPressed && !m_bCheckable)) {
            Gdiplus::Graphics graphics(hdcStrip);
            Gdiplus::SolidBrush fill(m_clrHoverBack);
            // The fill is inset on both sides: a row 296 wide with m_nFrameWidth 3 is filled from
            // 3 for 290 pixels.
            graphics.FillRectangle(&fill, rcSlot.left + m_nFrameWidth, 0, w - 2 * m_nFrameWidth, h);
            // GDI+ may batch its drawing. Without the flush the fill could land after the GDI text
            // below and cover it.
            graphics.Flush(Gdiplus::FlushIntentionSync);
        }
        if (m_strTitle.IsEmpty())
            return;
        // The indent narrows the rectangle from the left only, so centred text moves right by half
        // of it: 2.5 pixels for an indent of 5.
        CRect rcText(rcSlot.left + m_nTextIndent, 0, rcSlot.right, h);
        MRender::DrawTextW(hdcStrip, rcText, m_strTitle, i == kDisabled ? RGB(0x80, 0x80, 0x80) : RGB(255, 255, 255),
                           GetGDIFont(), m_uAlignment | m_uVAlignment | kTitleFlags);
    });
}

int MenuItem::OnControlMouseMove(unsigned int, CPoint pt)
{
    if (!m_bEnabled)
        return 0;
    // Moves outside the row matter as well, since they are what takes the hover look off again.
    return Take(*this, m_nState, m_rcControl.PtInRect(pt) ? kHover : kNormal);
}

int MenuItem::OnControlLButtonDown(unsigned int, CPoint pt)
{
    if (!m_bEnabled || !m_rcControl.PtInRect(pt))
        return 0;
    // Pressing only changes the look; the choice is reported on release.
    return Take(*this, m_nState, kPressed);
}

int MenuItem::OnControlLButtonUp(unsigned int, CPoint pt)
{
    if (!m_bEnabled)
        return 0;
    // Only the release point is tested, so letting go outside the row cancels the choice.
    const bool bInside = m_rcControl.PtInRect(pt) != 0;
    const int nChanged = Take(*this, m_nState, bInside ? kHover : kNormal);
    // Last: the report closes the menu (posted) and may reach host code.
    if (bInside)
        SendMessageW(kCodeClick, 0, 0);
    return nChanged;
}

} // namespace Vesk
