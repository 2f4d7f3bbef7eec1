/*
 * Draws a combo box whose list opens in a pop-up window of its own, and a small colour swatch that
 * acts as a button. The combo owns the items and the selection; each opening builds a new pop-up,
 * copies the items into its list control and lets go of the pop-up when it closes. A chosen row
 * travels from the list to the pop-up and on to the combo's OnMessage, which selects it and then
 * tells the combo's own parent. Combo and list each guard their item vector with a critical
 * section, and leave it before they call UpdateControl or notify a parent. Opening and reporting
 * can run host code that deletes the combo, so the order of steps there matters.
 */
#include "lists/ComboBox.h"

#include "buttons/ButtonStates.h"
#include "controls/DispatchGuard.h"
#include "core/Internal.h"
#include "core/Lock.h"
#include "core/Colour.h"
#include "core/Manager.h"
#include "core/MRender.h"
#include "core/ReportCodes.h"
#include "lists/RowCore.h"
#include "core/Alignment.h"
#include "input/FieldMath.h"

#include <climits>
#include <new>

namespace Vesk {

namespace {

using namespace ButtonStates;
using Internal::GdiColour;

// InitUI gives the list this id and CComboBoxWnd::OnMessage accepts clicks from this id alone, so
// both must use the same constant.
const unsigned int kListID = 88;
const int kRowHeight = 30;
// The window stops growing here and the list scrolls instead: 25 items still give 2 * 6 + 30 * 20
// = 612 pixels.
const int kMostRowsShown = 20;
// The drop-down: 6 pixels above and below the rows, 3 beside them.
const int kDropMarginY = 6;
const int kDropMarginX = 3;
const int kDropGap = 2;
// A combo's frame keeps these borders unscaled; the right one holds the arrow.
const int kFrameLeft = 6, kFrameTop = 6, kFrameRight = 32, kFrameBottom = 6;
// Or-ed with the alignment values. DT_SINGLELINE must stay, since GDI honours DT_VCENTER and
// DT_BOTTOM just for single-line text.
const UINT kTextFlags = DT_SINGLELINE | DT_WORD_ELLIPSIS;
// Rows passed to ScrollRow for one wheel step, positive or negative by direction.
const int kWheelRows = 6;

bool LeftButtonDown()
{
    // The high bit of the key state means that the button is down; the low bit, a toggle, is
    // masked out.
    return (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
}

// Whether a skins-folder image (or an image resource of the host) can be
// read: the drop-down loads it again when it opens.
bool SkinImageReadable(const wchar_t* pszFileName)
{
    if (!pszFileName || !*pszFileName)
        return false;
    CString strPath = Internal::GetSkinPath();
    if (strPath.IsEmpty())
        return false;
    strPath += pszFileName;
    // The image is loaded just to test it and belongs to this function. GDI+ can hand back an
    // object for a file it failed to decode, which then reports a size of 0, so the size is tested
    // as well as the pointer.
    Gdiplus::Image* pImage = MRender::LoadImageFromFile(strPath);
    const bool bReadable = pImage && pImage->GetWidth() > 0 && pImage->GetHeight() > 0;
    delete pImage;
    return bReadable;
}

bool ResourceImageReadable(unsigned int uResID, const CString& strType)
{
    if (strType.IsEmpty())
        return false;
    Gdiplus::Image* pImage = MRender::LoadImageFromIDResource(uResID, strType, Manager::GetInstance());
    const bool bReadable = pImage && pImage->GetWidth() > 0 && pImage->GetHeight() > 0;
    delete pImage;
    return bReadable;
}

// The caller owns the result until a list takes it, and gets null when the allocation fails.
ComboItem* NewItem(const CString& strText, LONG lData, const CString& strExtra, Gdiplus::Color clrItem)
{
    ComboItem* pItem = new (std::nothrow) ComboItem;
    if (!pItem)
        return nullptr;
    pItem->strText = strText;
    pItem->strExtra = strExtra;
    pItem->clrItem = clrItem;
    pItem->lData = lData;
    return pItem;
}

// Copies one item list into another under both locks (the source's first).
void CopyItems(std::vector<ComboItem*>& to, CRITICAL_SECTION& csTo, const std::vector<ComboItem*>& from,
               const CRITICAL_SECTION& csFrom)
{
    // Entering a critical section changes it, so the const of the source's is cast away. The
    // target's section must already be initialised, which is why the copy constructors do that
    // before they copy items.
    ScopedLock lockTheirs(const_cast<CRITICAL_SECTION&>(csFrom));
    ScopedLock lockMine(csTo);
    RowCore::CopyAll(to, from);
}

} // namespace

ComboItem::ComboItem() : clrItem(0xFF000000), lData(0) {}

// ---- MPopupWnd --------------------------------------------------------------

MPopupWnd::MPopupWnd() : m_pParent(nullptr), m_clrKey(0xF1F1F1), m_byAlpha(255)
{
    // Both constructors register the object with PopupCore, which also handles its messages,
    // release and destruction. A new constructor has to do the same.
    PopupCore::Register(this);
}

// A copy takes the settings; the window stays with the original.
MPopupWnd::MPopupWnd(const MPopupWnd& other)
    : MObject(other), MWindow(other), m_pParent(other.m_pParent), m_PaintManager(other.m_PaintManager),
      m_clrKey(other.m_clrKey), m_byAlpha(other.m_byAlpha)
{
    // Drops a handle that the MWindow copy may have carried over; otherwise two objects would act
    // on one window.
    m_hWnd = nullptr;
    PopupCore::Register(this);
}

MPopupWnd& MPopupWnd::operator=(const MPopupWnd& other)
{
    if (this == &other)
        return *this;
    // The base assignment may overwrite both handles, so they are kept aside and put back: the
    // target keeps its own window, if it has one.
    const HWND hWnd = m_hWnd, hWndParent = m_hWndParent;
    MWindow::operator=(other);
    m_hWnd = hWnd;
    m_hWndParent = hWndParent;
    MObject::operator=(other);
    m_pParent = other.m_pParent;
    m_PaintManager = other.m_PaintManager;
    m_clrKey = other.m_clrKey;
    m_byAlpha = other.m_byAlpha;
    return *this;
}

MPopupWnd::~MPopupWnd()
{
    PopupCore::Destruct(*this);
}

const wchar_t* MPopupWnd::GetWindowClassName() const { return MWindow::GetWindowClassName(); }
const wchar_t* MPopupWnd::GetSuperClassName() const { return MWindow::GetSuperClassName(); }
int MPopupWnd::ShowWindow(int nCmdShow) { return MWindow::ShowWindow(nCmdShow); }

long MPopupWnd::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    return PopupCore::Dispatch(*this, uMsg, wParam, lParam);
}

int MPopupWnd::PreTranslateMessage(MSG*) { return 0; }

int MPopupWnd::OnInitDialog()
{
    // Binding the window gives the paint manager the library's scroll-bar
    // images; ids the owner chose before are kept.
    const unsigned int uVertical = m_PaintManager.GetScrollVID(), uHorizontal = m_PaintManager.GetScrollHID();
    m_PaintManager.Init(m_hWnd, this);
    if (uVertical || uHorizontal)
        m_PaintManager.SetScrollResID(uVertical, uHorizontal);
    PopupCore::ApplyFrame(m_hWnd);
    CRect rcClient;
    GetClientRect(&rcClient);
    // InitUI comes last because overrides create their controls through the paint manager, which
    // has to be bound to the window first.
    InitUI(rcClient);
    return 1;
}

void MPopupWnd::OnDestroyMessage(HWND)
{
    // May delete a released pop-up: nothing follows.
    PopupCore::WindowGone(*this);
}

MObject* MPopupWnd::GetParent() { return m_pParent; }
void MPopupWnd::InitUI(CRect) {}
void MPopupWnd::UISize(CRect) {}
long MPopupWnd::OnMessage(unsigned int, unsigned int, unsigned int, long) { return 0; }

int MPopupWnd::OnSize(unsigned int, int, int)
{
    // The size arguments are ignored; UISize gets the client rectangle as it is now.
    CRect rcClient;
    GetClientRect(&rcClient);
    UISize(rcClient);
    return 0;
}

VESK_POPUP_HANDLERS(MPopupWnd)

int MPopupWnd::PostNcDestroy() { return 0; }
int MPopupWnd::OnDestroy() { return 0; }

long MPopupWnd::OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam)
{
    return OnMessage(nID, nCode, wParam, lParam);
}

long MPopupWnd::OnControlUpdate(CRect rect, int bRebuild, MControl* pControl)
{
    return m_PaintManager.OnControlUpdate(rect, bRebuild, pControl);
}

void MPopupWnd::SetParent(MObject* pParent) { m_pParent = pParent; }
int MPopupWnd::LoadBKImage(CString strFile) { return m_PaintManager.LoadBKImage(strFile); }
int MPopupWnd::LoadBKImage(unsigned int uResID, CString strType) { return m_PaintManager.LoadBKImage(uResID, strType); }
void MPopupWnd::SetBackMode(enumBackMode nMode, int nValue) { m_PaintManager.SetBackMode(nMode, nValue); }
void MPopupWnd::SetScrollResID(unsigned int uV, unsigned int uH) { m_PaintManager.SetScrollResID(uV, uH); }
void MPopupWnd::SetLayeredWindow(int bLayered) { m_PaintManager.SetLayeredWindow(bLayered); }

void MPopupWnd::SetupBackTranslucent()
{
    PopupCore::SetupBackTranslucent(m_hWnd, m_clrKey, m_byAlpha, 0xFFFFFF);
}

void MPopupWnd::SetupRegion(int nCorner)
{
    PopupCore::SetupRegion(m_hWnd, nCorner);
}

// Differs from CreateControl just in the first argument to the paint manager, 0 here and 1 there.
MControl* MPopupWnd::CreateArea(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                                int bVisible, int nSecond)
{
    return m_PaintManager.CreateControl(0, static_cast<MObject*>(this), pszClassName, uID, rect, pszTitle, bVisible,
                                        nSecond);
}

MControl* MPopupWnd::CreateControl(const wchar_t* pszClassName, unsigned int uID, CRect rect,
                                   const wchar_t* pszTitle, int bVisible, int nSecond)
{
    return m_PaintManager.CreateControl(1, static_cast<MObject*>(this), pszClassName, uID, rect, pszTitle, bVisible,
                                        nSecond);
}

MControl* MPopupWnd::GetControl(unsigned int uID) { return m_PaintManager.GetControl(uID); }

long MPopupWnd::SendMessageToParent(unsigned int uCode, unsigned int wParam, long lParam)
{
    // The parent is held as a plain MObject, so the cast finds out whether it is a control. A null
    // parent or one of another type gives 0 and the message goes nowhere. The sender id is passed
    // as 0, so kOpenID must differ from 0 for the combo to tell a row choice from a request to
    // open.
    MControl* pParent = dynamic_cast<MControl*>(m_pParent);
    return pParent ? pParent->OnMessage(0, uCode, wParam, lParam) : 0;
}

// ---- CComboBoxWnd -----------------------------------------------------------

CComboBoxWnd::CComboBoxWnd() : m_pList(nullptr)
{
    m_PaintManager.SetBackColor(RGB(0x33, 0x33, 0x33), GdiColour(Manager::GetSelectColor()));
}

// A copy has no list: InitUI creates one when the copy gets a window of its own.
CComboBoxWnd::CComboBoxWnd(const CComboBoxWnd& other) : MObject(other), MPopupWnd(other), m_pList(nullptr) {}

CComboBoxWnd& CComboBoxWnd::operator=(const CComboBoxWnd& other)
{
    if (this != &other)
        MPopupWnd::operator=(other);
    return *this;
}

CComboBoxWnd::~CComboBoxWnd() {}

void CComboBoxWnd::InitUI(CRect rcClient)
{
    m_PaintManager.SetLayeredWindow(1);
    CRect rcList = rcClient;
    // For a combo 200 wide with 5 items the window is 200 by 162, which leaves the list 194 by
    // 150, exactly 5 rows of 30.
    rcList.DeflateRect(kDropMarginX, kDropMarginY, kDropMarginX, kDropMarginY);
    // The list is created by class name, so the result is cast and may be null; OpenDropDown tests
    // for that before it fills the list.
    m_pList = dynamic_cast<CComboBoxList*>(m_PaintManager.CreateControl(
        1, static_cast<MObject*>(this), L"CComboBoxList", kListID, rcList, L"", 1, 1));
}

// The list keeps the rectangle from InitUI, as the drop-down is created at its final size.
void CComboBoxWnd::UISize(CRect) {}

long CComboBoxWnd::OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)
{
    // Passes on clicks from the list with both parameters unchanged: the row index and the mark
    // that identifies a choice.
    if (uID != kListID || uCode != kCodeClick)
        return 0;
    // The combo lets go of this pop-up during the call, so no member is used after it.
    SendMessageToParent(kCodeClick, wParam, lParam);
    return 1;
}

int CComboBoxWnd::OnDestroy()
{
    // The list goes with the window's data.
    m_pList = nullptr;
    // Tells the combo that the window is going. If the combo let go first, ReleaseDropDown has
    // already cleared the parent and this call does nothing.
    SendMessageToParent(kCodeDropDownGone, 0, 0);
    return 0;
}

// ---- MComboBox --------------------------------------------------------------

MComboBox::MComboBox(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, L"", bVisible, bEnabled, 1), m_nCurSel(-1), m_pComboWnd(nullptr),
      m_nState(OnEnable(bEnabled)), m_arrShowModeMID{ 4, 4, 35, 4 }, m_nBackImageID(0), m_strBackImageType(L"PNG"),
      m_nScrollVID(0), m_nScrollHID(0), m_bClosedByClick(false), m_clrHoverText(0xFFFFFFFF),
      m_clrPressedText(0xFFFFFFFF), m_clrDisabledText(0xFF808080)
{
    InitializeCriticalSection(&m_csItems);
    // Or-ed with the vertical value: left-aligned and vertically centred.
    m_uAlignment = 4;
    // One frame for each state: normal, hover, pressed and disabled, in the order of the colours
    // in DrawComboText.
    m_nImageCount = 4;
    ResetTextRect();
}

MComboBox::MComboBox(const MComboBox& other) : MControlFont(other), m_pComboWnd(nullptr)
{
    // CopyCombo locks this section, so it has to be initialised first.
    InitializeCriticalSection(&m_csItems);
    CopyCombo(other);
}

MComboBox& MComboBox::operator=(const MComboBox& other)
{
    if (this == &other)
        return *this;
    MControlFont::operator=(other);
    // An open list shows the old items, so it is dropped before they are replaced.
    ReleaseDropDown();
    CopyCombo(other);
    return *this;
}

// Items are copied, never shared; the drop-down stays with the original.
void MComboBox::CopyCombo(const MComboBox& other)
{
    CopyItems(m_vecItems, m_csItems, other.m_vecItems, other.m_csItems);
    m_nCurSel = other.m_nCurSel;
    m_nState = other.m_nState;
    for (int i = 0; i < 4; ++i)
        m_arrShowModeMID[i] = other.m_arrShowModeMID[i];
    m_rcText = other.m_rcText;
    m_strBackImage = other.m_strBackImage;
    m_nBackImageID = other.m_nBackImageID;
    m_strBackImageType = other.m_strBackImageType;
    m_nScrollVID = other.m_nScrollVID;
    m_nScrollHID = other.m_nScrollHID;
    m_bClosedByClick = false;
    m_clrHoverText = other.m_clrHoverText;
    m_clrPressedText = other.m_clrPressedText;
    m_clrDisabledText = other.m_clrDisabledText;
}

MComboBox::~MComboBox()
{
    // An open drop-down no longer reports here; it closes and frees itself.
    ReleaseDropDown();
    {
        // The inner block makes the lock leave the section before DeleteCriticalSection destroys
        // it; the list's destructor does the same.
        ScopedLock lock(m_csItems);
        RowCore::EraseAll(m_vecItems);
    }
    DeleteCriticalSection(&m_csItems);
}

int MComboBox::AddItem(CString strText, LONG lData, CString strExtra, Gdiplus::Color clrItem)
{
    return InsertItem(-1, strText, lData, strExtra, clrItem);
}

int MComboBox::InsertItem(int nIndex, CString strText, LONG lData, CString strExtra, Gdiplus::Color clrItem)
{
    ComboItem* pItem = NewItem(strText, lData, strExtra, clrItem);
    if (!pItem)
        return -1;
    ScopedLock lock(m_csItems);
    // The vector takes ownership on success alone, so a refused item is deleted here.
    if (RowCore::Insert(m_vecItems, nIndex, pItem) < 0) {
        delete pItem;
        return -1;
    }
    return (int)m_vecItems.size() - 1;
}

int MComboBox::DeleteItem(int nIndex)
{
    ScopedLock lock(m_csItems);
    // An index of -1 passes this check and is left to RowCore::Erase. The selection index and the
    // title stay as they are, even when the selected item goes.
    if (nIndex < -1 || nIndex >= (int)m_vecItems.size())
        return 0;
    RowCore::Erase(m_vecItems, nIndex);
    return 1;
}

int MComboBox::DelAllItems()
{
    {
        ScopedLock lock(m_csItems);
        RowCore::EraseAll(m_vecItems);
    }
    // The title is a copy of the selected item's text, not a reference to it, so it is cleared
    // together with the selection.
    m_nCurSel = -1;
    m_strTitle.Empty();
    UpdateControl(1);
    return 1;
}

int MComboBox::GetItemCount()
{
    ScopedLock lock(m_csItems);
    return (int)m_vecItems.size();
}

int MComboBox::SetItemData(int nIndex, LONG lData)
{
    ScopedLock lock(m_csItems);
    if (!RowCore::IsRow(nIndex, m_vecItems.size()))
        return 0;
    m_vecItems[(size_t)nIndex]->lData = lData;
    return 1;
}

LONG MComboBox::GetItemData(int nIndex)
{
    ScopedLock lock(m_csItems);
    // The 0 returned for a bad index looks the same as an item whose data is 0; a caller that must
    // tell them apart has to check the index.
    return RowCore::IsRow(nIndex, m_vecItems.size()) ? m_vecItems[(size_t)nIndex]->lData : 0;
}

int MComboBox::SetItemText(int nIndex, CString strText)
{
    {
        ScopedLock lock(m_csItems);
        if (!RowCore::IsRow(nIndex, m_vecItems.size()))
            return 0;
        ComboItem* pItem = m_vecItems[(size_t)nIndex];
        // Unchanged text counts as success and costs no redraw.
        if (pItem->strText == strText)
            return 1;
        pItem->strText = strText;
    }
    // The title holds its own copy of the text and would otherwise go on showing the old one.
    if (nIndex == m_nCurSel)
        m_strTitle = strText;
    UpdateControl(1);
    return 1;
}

CString MComboBox::GetItemText(int nIndex)
{
    ScopedLock lock(m_csItems);
    return RowCore::IsRow(nIndex, m_vecItems.size()) ? m_vecItems[(size_t)nIndex]->strText : CString();
}

int MComboBox::SetCurSel(int nIndex)
{
    {
        ScopedLock lock(m_csItems);
        // Accepts -1 to clear the selection: with 3 items the valid range is -1 to 2. Any other
        // value leaves selection and title alone. The parent is not told from here; the report of
        // a user's choice is sent by OnMessage.
        if (nIndex < -1 || nIndex >= (int)m_vecItems.size())
            return 0;
        m_strTitle = nIndex >= 0 ? m_vecItems[(size_t)nIndex]->strText : CString();
    }
    m_nCurSel = nIndex;
    UpdateControl(1);
    return 1;
}

int MComboBox::GetCurSel() { return m_nCurSel; }

LONG MComboBox::GetCurData()
{
    // The selection index outlives deleted items: it is checked here.
    return GetItemData(m_nCurSel);
}

int MComboBox::FindData(LONG lData)
{
    ScopedLock lock(m_csItems);
    // Returns the first match when several items carry the same data.
    for (size_t i = 0; i < m_vecItems.size(); ++i)
        if (m_vecItems[i]->lData == lData)
            return (int)i;
    return -1;
}

int MComboBox::SelectData(LONG lData)
{
    const int nIndex = FindData(lData);
    // The test for -1 matters, since SetCurSel(-1) would clear the selection when the data is not
    // found. The lock is not held between the two calls, but SetCurSel checks the index again.
    return nIndex >= 0 && SetCurSel(nIndex) ? 1 : 0;
}

void MComboBox::SetTextColorEx(Gdiplus::Color clrText, Gdiplus::Color clrHover)
{
    SetTextColor(clrText);
    m_clrHoverText = clrHover;
    // One colour serves both hover and pressed; the disabled colour is left alone.
    m_clrPressedText = clrHover;
}

int MComboBox::SetBackImage(const wchar_t* pszFileName)
{
    if (!SkinImageReadable(pszFileName))
        return 0;
    // OpenDropDown looks at this name before the resource id, so once set it takes precedence over
    // a resource image. A file that can't be read leaves the earlier setting in place.
    m_strBackImage = pszFileName;
    return 1;
}

int MComboBox::SetBackImage(unsigned int uResID, CString strType)
{
    if (!ResourceImageReadable(uResID, strType))
        return 0;
    m_nBackImageID = uResID;
    m_strBackImageType = strType;
    return 1;
}

void MComboBox::SetScrollResID(unsigned int uVertical, unsigned int uHorizontal)
{
    // Used from the next opening on; two zeros leave the pop-up with the images its paint manager
    // has by default.
    m_nScrollVID = uVertical;
    m_nScrollHID = uHorizontal;
}

int MComboBox::SetShowModeMID(int nLeft, int nTop, int nRight, int nBottom)
{
    m_arrShowModeMID[0] = nLeft;
    m_arrShowModeMID[1] = nTop;
    m_arrShowModeMID[2] = nRight;
    m_arrShowModeMID[3] = nBottom;
    UpdateControl(1);
    return 1;
}

void MComboBox::SetTextRect(CRect rect)
{
    // The rectangle is relative to the control's top left corner. It lasts until the next
    // SetControlRect, which sets the default again through ResetTextRect.
    m_rcText = rect;
}

void MComboBox::ResetTextRect()
{
    // With no size yet the old text rectangle stays; SetControlRect calls this again once there is
    // one.
    if (m_rcControl.IsRectEmpty())
        return;
    // A control of 200 by 30 gets (3, 3, 197, 27).
    m_rcText = CRect(3, 3, m_rcControl.Width() - 3, m_rcControl.Height() - 3);
}

void MComboBox::DrawComboText(HDC hdc, int nFrame, const CRect& rc)
{
    if (m_strTitle.IsEmpty())
        return;
    // Indexed by frame, so the order must match the frames of the strip: frame 2 takes the pressed
    // colour. The mask keeps the index within 0 to 3.
    const Gdiplus::Color colours[4] = { m_clrText, m_clrHoverText, m_clrPressedText, m_clrDisabledText };
    CRect rcText = rc;
    MRender::DrawTextW(hdc, rcText, m_strTitle, GdiColour(colours[nFrame & 3]), GetGDIFont(),
                       m_uVAlignment | m_uAlignment | kTextFlags);
}

void MComboBox::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width();
    // While m_bClosedByClick is set the pressed frame is shown, whatever m_nState holds.
    DrawStateStrip(hdc, 4, m_bClosedByClick ? kPressed : m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        DrawStripFrame(hdcStrip, i, rcSlot, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom);
        CRect rcText = m_rcText;
        // Moves the text from control coordinates into the frame's slot: with a width of 200,
        // frame 2 turns (3, 3, 197, 27) into (403, 3, 597, 27).
        rcText.OffsetRect(i * w, 0);
        DrawComboText(hdcStrip, i, rcText);
    });
}

void MComboBox::SetControlRect(CRect rect)
{
    // The base goes first because ResetTextRect reads the new m_rcControl. A rectangle given to
    // SetTextRect is lost here.
    MControlFont::SetControlRect(rect);
    ResetTextRect();
    UpdateControl(1);
}

void MComboBox::SetControlEnabled(int bEnabled)
{
    MControlFont::SetControlEnabled(bEnabled);
    m_nState = OnEnable(bEnabled);
    if (!bEnabled)
        ReleaseDropDown();
    UpdateControl(0);
}

void MComboBox::SetControlVisible(int bVisible)
{
    MControlFont::SetControlVisible(bVisible);
    if (!bVisible)
        ReleaseDropDown();
}

int MComboBox::OnControlMouseMove(unsigned int, CPoint pt)
{
    return Take(*this, m_nState, OnMove(m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0));
}

int MComboBox::OnControlLButtonDown(unsigned int, CPoint pt)
{
    // A press just changes the state; the list opens on the release.
    return Take(*this, m_nState, OnPress(m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0));
}

int MComboBox::OnControlLButtonUp(unsigned int, CPoint pt)
{
    if (!m_bEnabled)
        return 0;
    const bool bInside = m_rcControl.PtInRect(pt) != 0;
    const int nOld = m_nState;
    // Set before the list opens, because the combo may no longer exist after OnMessage and its
    // members could not be written then.
    m_nState = bInside ? kHover : kNormal;
    if (bInside) {
        // Opening activates the drop-down, and the host's window hears of it
        // before the call returns.
        DispatchGuard guard(*this);
        OnMessage(kOpenID, kCodeClick, 0, 0);
        if (!guard.Alive())
            return 1;
    }
    // A click that only closed the list is over.
    m_bClosedByClick = false;
    // A release outside that changes nothing is reported as not handled. After a press inside, the
    // state goes from pressed to hover, so the combo is redrawn.
    if (m_nState == nOld)
        return bInside ? 1 : 0;
    UpdateControl(0);
    return 1;
}

int MComboBox::OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)
{
    return MControlFont::OnControlKeyDown(nChar, nRepCnt, nModifier);
}

long MComboBox::OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)
{
    // Three messages are served: the pop-up reporting its end, a request to open under kOpenID,
    // and a row choice, which is known by kChoiceMark in lParam. Other messages return 0.
    if (uCode == kCodeDropDownGone) {
        // The window is already going; this forgets the pointer and hands the object to PopupCore
        // for release.
        ReleaseDropDown();
        m_bClosedByClick = false;
        UpdateControl(0);
        // The window closes before a click on the combo reaches it: that
        // release must not open the list again. Only a press does this, not
        // a close by the keyboard or by another program.
        if (m_pManager && LeftButtonDown()) {
            POINT pt;
            const HWND hWnd = m_pManager->GetPaintWnd();
            // The cursor comes in screen coordinates while m_rcControl is in those of the paint
            // window, so the point is converted before the test.
            if (hWnd && ::GetCursorPos(&pt) && ::ScreenToClient(hWnd, &pt) && m_rcControl.PtInRect(pt))
                m_bClosedByClick = true;
        }
        return 1;
    }
    if (uCode != kCodeClick)
        return 0;
    if (uID == kOpenID)
        return OpenDropDown();
    if (lParam != kChoiceMark)
        return 0;
    // A row chosen in the drop-down: select it, let the drop-down close once
    // its click is over, and report last (the host may delete the combo or
    // close the whole dialog from its handler).
    const int nIndex = (int)wParam;
    m_bClosedByClick = false;
    ReleaseDropDown();
    // A combo hidden or disabled while its list was open takes no choice.
    if (!m_bVisible || !m_bEnabled || !IsParentVisible()) {
        UpdateControl(0);
        return 1;
    }
    // SetCurSel accepts -1 as "no selection", so a negative index needs a test of its own to keep
    // it from being reported.
    if (!SetCurSel(nIndex) || nIndex < 0) {
        // The items changed while the list was open: nothing to report.
        UpdateControl(0);
        return 1;
    }
    // The selection is already in place, so a handler that asks for the current row or its data
    // gets the new one. Choosing the row that was selected before is reported too.
    SendMessageW(kCodeClick, (unsigned int)nIndex, 0);
    return 1;
}

void MComboBox::ReleaseDropDown()
{
    // The member is cleared before the release, so a call that comes back in meanwhile finds no
    // drop-down. Clearing the pop-up's parent stops its OnDestroy from reporting to this combo,
    // which may be in its destructor. Does nothing when no list is open.
    CComboBoxWnd* pDropDown = m_pComboWnd;
    m_pComboWnd = nullptr;
    if (!pDropDown)
        return;
    pDropDown->SetParent(nullptr);
    PopupCore::Release(static_cast<MPopupWnd&>(*pDropDown));
}

int MComboBox::OpenDropDown()
{
    const HWND hHost = m_pManager ? m_pManager->GetPaintWnd() : nullptr;
    if (!hHost || !::IsWindow(hHost))
        return 0;
    int nCount;
    {
        // Just the count is read under the lock, which must not be held while the window is
        // created and other code can run.
        ScopedLock lock(m_csItems);
        nCount = (int)m_vecItems.size();
    }
    const int nRows = nCount < kMostRowsShown ? nCount : kMostRowsShown;
    // A pop-up is placed in screen coordinates. A combo at (10, 10, 210, 40) with 5 items gets a
    // window whose top left is client point (10, 42), 200 wide and 12 + 150 = 162 high. With no
    // items just the 12 pixels of margin remain.
    POINT ptTopLeft = { m_rcControl.left, m_rcControl.bottom + kDropGap };
    ::ClientToScreen(hHost, &ptTopLeft);
    const CRect rcDrop(ptTopLeft.x, ptTopLeft.y, ptTopLeft.x + m_rcControl.Width(),
                       ptTopLeft.y + 2 * kDropMarginY + kRowHeight * nRows);

    ReleaseDropDown();
    // Makes a second click close the list. The press on the combo takes the activation away, the
    // pop-up closes and its message sets the flag; the release then arrives here, stops, and
    // OnControlLButtonUp clears the flag for the next click.
    if (m_bClosedByClick)
        return 0;

    CComboBoxWnd* pDropDown = new (std::nothrow) CComboBoxWnd;
    if (!pDropDown)
        return 0;
    // Set before Create, because OnInitDialog keeps ids that it finds already chosen.
    if (m_nScrollVID || m_nScrollHID)
        pDropDown->SetScrollResID(m_nScrollVID, m_nScrollHID);
    // Parent and member are both set before Create, so a pop-up that closes while it is being
    // created can still report, and the report clears m_pComboWnd.
    pDropDown->SetParent(this);
    m_pComboWnd = pDropDown;
    {
        // The new window takes the activation from the host's window, whose
        // code runs before Create returns and may delete this combo (its
        // destructor then releases the drop-down).
        DispatchGuard guard(*this);
        // The host's window becomes the owner, which keeps the drop-down above it;
        // WS_EX_TOOLWINDOW keeps it off the taskbar.
        const HWND hDrop = pDropDown->Create(hHost, L"ComboWnd", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS |
                                                                     WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, rcDrop);
        if (!guard.Alive())
            return 0;
        // The pointer is compared but not followed, since the object may already be freed at this
        // point.
        if (m_pComboWnd != pDropDown)
            return 0;  // it closed at once
        if (!hDrop) {
            ReleaseDropDown();
            return 0;
        }
    }

    if (!m_strBackImage.IsEmpty()) {
        pDropDown->SetBackMode(BACK_MODE_FRAME, 6);
        pDropDown->LoadBKImage(m_strBackImage);
    } else if (m_nBackImageID) {
        pDropDown->SetBackMode(BACK_MODE_FRAME, 6);
        pDropDown->LoadBKImage(m_nBackImageID, m_strBackImageType);
    }
    // Without a list the window still opens, but empty.
    if (CComboBoxList* pList = pDropDown->GetList()) {
        {
            // The combo's lock is held while pList->AddItem takes the list's own. Code holding the
            // list's lock must therefore not ask for the combo's, or two threads could block each
            // other.
            ScopedLock lock(m_csItems);
            for (const ComboItem* pItem : m_vecItems)
                pList->AddItem(pItem->strText, pItem->lData, pItem->strExtra, pItem->clrItem);
        }
        // Adding a row asks for no redraw itself, so one request follows after the last of them.
        pList->UpdateControl(1);
        pList->SetTextColor(m_clrText);
        pList->SetAlignment(m_uAlignment, m_uVAlignment);
        pList->SetFont(m_strFontName, m_nFontWidth, m_nFontStyle);
    }

    // Showing the window can run host code again, so the combo is guarded a second time. The list
    // did open, hence the 1 even when the combo is gone.
    DispatchGuard guard(*this);
    pDropDown->ShowWindow(SW_SHOW);
    if (!guard.Alive())
        return 1;
    // After a mouse release OnControlLButtonUp clears this flag again. An opening asked for
    // through OnMessage leaves it set, so the combo is drawn pressed and the next request closes
    // the list instead of opening another.
    m_bClosedByClick = true;
    UpdateControl(0);
    return 1;
}

// ---- CComboBoxList ----------------------------------------------------------

CComboBoxList::CComboBoxList(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int)
    : MPanel(pParent, uID, rect, bVisible), m_nHotItem(-1), m_nSelItem(-1), m_nItemHeight(kRowHeight),
      m_nFirstVisible(-1), m_nLastVisible(-1), m_nFirstOffset(0),
      m_pStringFormat(new Gdiplus::StringFormat(Gdiplus::StringFormatFlagsNoWrap |
                                                Gdiplus::StringFormatFlagsMeasureTrailingSpaces)),
      m_clrListText(0xFFFFFFFF), m_clrHotBack(Manager::GetSelectColor()), m_clrSelBack(Manager::GetSelectColor()),
      m_pHotBrush(new Gdiplus::SolidBrush(m_clrHotBack)), m_pSelBrush(new Gdiplus::SolidBrush(m_clrSelBack))
{
    // FitBar locks this section, so it is initialised first. The brushes above are built from the
    // colour members, which works only while the class declares the colours before the brushes.
    InitializeCriticalSection(&m_csItems);
    m_pStringFormat->SetAlignment(Gdiplus::StringAlignmentNear);
    m_pStringFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    FitBar();
}

// A copy gets its own format and brushes, because each list deletes its own in the destructor. Hot
// row, selected row and visible range start empty.
CComboBoxList::CComboBoxList(const CComboBoxList& other)
    : MPanel(other), m_nHotItem(-1), m_nSelItem(-1), m_nItemHeight(other.m_nItemHeight), m_nFirstVisible(-1),
      m_nLastVisible(-1), m_nFirstOffset(0), m_pStringFormat(other.m_pStringFormat->Clone()),
      m_clrListText(other.m_clrListText), m_clrHotBack(other.m_clrHotBack), m_clrSelBack(other.m_clrSelBack),
      m_pHotBrush(new Gdiplus::SolidBrush(m_clrHotBack)), m_pSelBrush(new Gdiplus::SolidBrush(m_clrSelBack))
{
    InitializeCriticalSection(&m_csItems);
    CopyList(other);
}

CComboBoxList& CComboBoxList::operator=(const CComboBoxList& other)
{
    if (this == &other)
        return *this;
    MPanel::operator=(other);
    m_nItemHeight = other.m_nItemHeight;
    // The old format is deleted before the other one is cloned, which the self-assignment test
    // above makes possible.
    delete m_pStringFormat;
    m_pStringFormat = other.m_pStringFormat->Clone();
    m_clrListText = other.m_clrListText;
    m_clrHotBack = other.m_clrHotBack;
    m_clrSelBack = other.m_clrSelBack;
    m_pHotBrush->SetColor(m_clrHotBack);
    m_pSelBrush->SetColor(m_clrSelBack);
    CopyList(other);
    return *this;
}

void CComboBoxList::CopyList(const CComboBoxList& other)
{
    CopyItems(m_vecItems, m_csItems, other.m_vecItems, other.m_csItems);
    // The old indices and the old visible range refer to rows that are gone. DrawControl works out
    // the range again at the next full paint or reuse of the picture.
    m_nHotItem = m_nSelItem = -1;
    m_nFirstVisible = m_nLastVisible = -1;
    m_nFirstOffset = 0;
    FitBar();
}

CComboBoxList::~CComboBoxList()
{
    {
        ScopedLock lock(m_csItems);
        RowCore::EraseAll(m_vecItems);
    }
    delete m_pStringFormat;
    delete m_pHotBrush;
    delete m_pSelBrush;
    DeleteCriticalSection(&m_csItems);
}

int CComboBoxList::AddItem(CString strText, LONG lData, CString strExtra, Gdiplus::Color clrItem)
{
    ComboItem* pItem = NewItem(strText, lData, strExtra, clrItem);
    if (!pItem)
        return -1;
    int nIndex;
    {
        ScopedLock lock(m_csItems);
        // Row -1 asks for the end of the list, so the items keep the combo's order and a row index
        // here is also the combo's item index. The choice sent back on a click depends on that.
        nIndex = RowCore::Insert(m_vecItems, -1, pItem);
    }
    if (nIndex < 0) {
        delete pItem;
        return -1;
    }
    // The new row may be the one that no longer fits, so the scroll bar is checked after each
    // insertion.
    FitBar();
    return nIndex;
}

int CComboBoxList::DelAllItems()
{
    {
        ScopedLock lock(m_csItems);
        RowCore::EraseAll(m_vecItems);
    }
    m_nHotItem = m_nSelItem = -1;
    m_nFirstVisible = m_nLastVisible = -1;
    m_nFirstOffset = 0;
    m_strTitle.Empty();
    FitBar();
    UpdateControl(1);
    return 0;
}

int CComboBoxList::GetItemCount()
{
    ScopedLock lock(m_csItems);
    return (int)m_vecItems.size();
}

int CComboBoxList::GetListHeight()
{
    ScopedLock lock(m_csItems);
    // The height is computed in 64 bits and limited to the range of int, so a huge list can't turn
    // it negative.
    return Internal::ClampToInt(RowCore::ContentHeight(m_vecItems.size(), m_nItemHeight));
}

void CComboBoxList::SetTextColor(Gdiplus::Color clrText)
{
    m_clrListText = clrText;
    UpdateControl(1);
}

void CComboBoxList::SetAlignment(unsigned int uAlignment, unsigned int uVAlignment)
{
    m_uAlignment = uAlignment;
    m_uVAlignment = uVAlignment;
    // The alignment is kept in two forms that must agree: DT_ values for DrawTextW and GDI+ values
    // in the string format.
    m_pStringFormat->SetAlignment(Internal::AlignmentOf(uAlignment, DT_CENTER, DT_RIGHT));
    m_pStringFormat->SetLineAlignment(Internal::AlignmentOf(uVAlignment, DT_VCENTER, DT_BOTTOM));
    UpdateControl(1);
}

CRect CComboBoxList::RowArea() const
{
    CRect rc = m_rcControl;
    // The rows give up the width of the bar while it is visible. Drawing and hit tests both use
    // this rectangle, so what is painted and what can be clicked stay the same.
    if (m_pScrollVertical && m_pScrollVertical->IsVisible())
        rc.right -= m_nScrollSize;
    return rc;
}

void CComboBoxList::FitBar()
{
    long long nContent;
    {
        ScopedLock lock(m_csItems);
        nContent = RowCore::ContentHeight(m_vecItems.size(), m_nItemHeight);
    }
    // The bar shows when the content is strictly higher than the control: 20 rows of 30 in 600
    // pixels need none, 21 rows (630) do. The comparison uses the full 64-bit height; just the
    // range passed on is limited to int.
    FitScrollBar(m_pScrollVertical, m_rcControl.Height() < nContent ? 1 : 0, Internal::ClampToInt(nContent));
}

void CComboBoxList::SetControlRect(CRect rect)
{
    // The panel places its bars; the rows decide whether the vertical one shows.
    MPanel::SetControlRect(rect);
    FitBar();
}

long CComboBoxList::OnMessage(unsigned int uID, unsigned int uCode, unsigned int, long)
{
    // Id 1 with this code is the scroll bar's change of position, which calls for a new picture of
    // the rows.
    if (uID == 1 && uCode == kCodePosition)
        UpdateControl(1);
    return 1;
}

void CComboBoxList::DrawControl(HDC& hdc, CRect)
{
    const CRect rcRows = RowArea();
    const int w = rcRows.Width(), h = rcRows.Height();
    if (w <= 0 || h <= 0)
        return;
    // Held for the whole paint, since the loop uses the item pointers and another thread must not
    // delete them meanwhile.
    ScopedLock lock(m_csItems);
    const size_t nCount = m_vecItems.size();
    const int nRowHeight = RowCore::RowHeight(m_nItemHeight);
    const MScroll* pBar = m_pScrollVertical;
    // Turns the bar's position into a pixel offset within the content; without a bar both bar
    // values are 0.
    const long long nScroll =
        RowCore::ScrollOffset(RowCore::ContentHeight(nCount, nRowHeight), h, pBar ? pBar->GetScrollCurrentPos() : 0,
                              pBar ? pBar->GetScrollMaxRange() : 0);
    const RowCore::Range range = RowCore::Visible(nCount, nRowHeight, h, nScroll);
    // Kept for the mouse handlers, which test a point against the rows as last painted.
    m_nFirstVisible = range.nFirst;
    m_nLastVisible = range.nLast;
    m_nFirstOffset = range.nFirstOffset;

    // When the picture in memory is still good this block is skipped and just the copy at the end
    // runs.
    if (!GetUpdate()) {
        // Only the rows in view are drawn, into a strip that starts at the
        // first of them.
        const int nStrip = RowCore::StripHeight(range, nRowHeight, h);
        // The strip is filled with white, then the background already in hdc is copied in at the
        // same offset that the final copy reads from. It thus lands where it came from and shows
        // behind rows that are not marked.
        UpdateMemDC(hdc, w, nStrip);
        if (!m_hMemDC) {
            m_bUpdate = 0;  // no picture this time: the next paint tries again
            return;
        }
        ::PatBlt(m_hMemDC, 0, 0, w, nStrip, WHITENESS);
        ::BitBlt(m_hMemDC, 0, range.nFirstOffset, w, h, hdc, rcRows.left, rcRows.top, SRCCOPY);
        HFONT hFont = GetGDIFont();
        const UINT uFormat = m_uVAlignment | m_uAlignment | kTextFlags;
        Gdiplus::Graphics graphics(m_hMemDC);
        for (int r = range.nFirst; !range.Empty() && r <= range.nLast; ++r) {
            ComboItem* pItem = m_vecItems[(size_t)r];
            // Rows are placed relative to the first visible one. With 30-pixel rows scrolled by
            // 45, the first is row 1 with an offset of 15; row 3 is drawn at 60, and the final
            // copy, starting at 15, shows it at 45.
            const int y = (r - range.nFirst) * nRowHeight;
            pItem->rcItem = RowCore::RowRect(range, nCount, nRowHeight, rcRows, r);
            // A marked row gets white text. Where one row is both selected and hot, the selection
            // colour is used.
            const bool bMarked = r == m_nSelItem || r == m_nHotItem;
            if (r == m_nSelItem)
                graphics.FillRectangle(m_pSelBrush, 0, y, w, nRowHeight);
            else if (r == m_nHotItem)
                graphics.FillRectangle(m_pHotBrush, 0, y, w, nRowHeight);
            // Tested after the fill, so a row without text still shows its mark.
            if (pItem->strText.IsEmpty())
                continue;
            // GDI+ may hold drawing back. Without the flush the fill could arrive after the GDI
            // text and cover it.
            graphics.Flush(Gdiplus::FlushIntentionSync);
            CRect rcText(0, y, w, y + nRowHeight);
            MRender::DrawTextW(m_hMemDC, rcText, pItem->strText, bMarked ? RGB(255, 255, 255) : GdiColour(m_clrListText),
                               hFont, uFormat);
        }
        // The same holds for the copy below, which is also GDI and needs the fills finished.
        graphics.Flush(Gdiplus::FlushIntentionSync);
    }
    if (m_hMemDC)
        ::BitBlt(hdc, rcRows.left, rcRows.top, w, h, m_hMemDC, 0, range.nFirstOffset, SRCCOPY);
}

int CComboBoxList::OnControlMouseMove(unsigned int, CPoint pt)
{
    int nHot = -1;
    {
        ScopedLock lock(m_csItems);
        const size_t nCount = m_vecItems.size();
        if (nCount == 0)
            return 0;
        // A point outside leaves nHot at -1, so the hot mark goes when the pointer leaves the
        // list.
        if (m_rcControl.PtInRect(pt)) {
            RowCore::Range range;
            range.nFirst = m_nFirstVisible;
            range.nLast = m_nLastVisible;
            range.nFirstOffset = m_nFirstOffset;
            const CRect rcRows = RowArea();
            // Still on the hot row: returning here saves a redraw for each small move.
            if (RowCore::RowRect(range, nCount, m_nItemHeight, rcRows, m_nHotItem).PtInRect(pt))
                return 1;
            nHot = RowCore::HitTest(range, nCount, m_nItemHeight, rcRows, pt);
        }
    }
    if (nHot != m_nHotItem) {
        m_nHotItem = nHot;
        UpdateControl(1);
    }
    return 1;
}

int CComboBoxList::OnControlLButtonDown(unsigned int, CPoint pt)
{
    int nPressed;
    {
        ScopedLock lock(m_csItems);
        const size_t nCount = m_vecItems.size();
        if (nCount == 0)
            return 0;
        RowCore::Range range;
        range.nFirst = m_nFirstVisible;
        range.nLast = m_nLastVisible;
        range.nFirstOffset = m_nFirstOffset;
        // The row under the press itself, also when no move came first.
        nPressed = RowCore::HitTest(range, nCount, m_nItemHeight, RowArea(), pt);
    }
    // A press that hits no row clears both marks, and the release then finds nothing to choose.
    if (nPressed != m_nSelItem || nPressed != m_nHotItem) {
        m_nSelItem = nPressed;
        m_nHotItem = nPressed;
        UpdateControl(1);
    }
    return 0;
}

int CComboBoxList::OnControlLButtonUp(unsigned int, CPoint)
{
    int nChosen;
    {
        ScopedLock lock(m_csItems);
        // The choice is the row that was pressed, whatever row the pointer is over now. It is
        // checked again because the items may have changed since the press.
        nChosen = RowCore::IsRow(m_nSelItem, m_vecItems.size()) ? m_nSelItem : -1;
    }
    // Sent after the lock is left, since the pop-up, the combo and the host's handler all run
    // inside this call. No member is used afterwards.
    if (nChosen >= 0)
        SendMessageW(kCodeClick, (unsigned int)nChosen, MComboBox::kChoiceMark);
    return 0;
}

int CComboBoxList::OnControlScroll(int, unsigned int nDirection, CPoint)
{
    long long nContent;
    {
        ScopedLock lock(m_csItems);
        nContent = RowCore::ContentHeight(m_vecItems.size(), m_nItemHeight);
    }
    CScrollVertical* pBar = m_pScrollVertical;
    // The same comparison as in FitBar, reversed: when all rows fit there is nothing to scroll and
    // the wheel is not taken.
    if (!pBar || m_rcControl.Height() >= nContent)
        return 0;
    // Direction 1 moves by +6 rows, any other value by -6. Rows and bar are redrawn just when
    // ScrollRow reports a change.
    if (pBar->ScrollRow(nDirection == 1 ? kWheelRows : -kWheelRows)) {
        UpdateControl(1);
        if (pBar->IsVisible())
            pBar->UpdateControl(1);
    }
    return 1;
}

// ---- CColorCombo ------------------------------------------------------------

CColorCombo::CColorCombo(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, L"", bVisible, bEnabled, 1), m_clrArea(0xFEFFFF00),
      m_nState(OnEnable(bEnabled)), m_bIsOpen(false)
{
}

CColorCombo::CColorCombo(const CColorCombo& other)
    : MControlFont(other), m_clrArea(other.m_clrArea), m_nState(other.m_nState), m_bIsOpen(other.m_bIsOpen)
{
}

CColorCombo& CColorCombo::operator=(const CColorCombo& other)
{
    if (this != &other) {
        MControlFont::operator=(other);
        m_clrArea = other.m_clrArea;
        m_nState = other.m_nState;
        m_bIsOpen = other.m_bIsOpen;
    }
    return *this;
}

CColorCombo::~CColorCombo() {}

void CColorCombo::SetAreaColor(Gdiplus::Color clrArea)
{
    m_clrArea = clrArea;
    UpdateControl(1);
}

void CColorCombo::SetIsOpen(bool bOpen)
{
    // Just stores the flag; no redraw follows, as DrawControl doesn't look at it.
    m_bIsOpen = bOpen;
}

int CColorCombo::SetImage(const wchar_t* pszFileName, int nCount)
{
    return MControlFont::SetImage(pszFileName, nCount);
}

void CColorCombo::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    // Paints four frames filled with the same colour. Normal, hover and pressed look alike; the
    // disabled one has a grey outline and a red diagonal.
    DrawStateStrip(hdc, 4, m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        Gdiplus::Graphics graphics(hdcStrip);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        Gdiplus::SolidBrush fill(m_clrArea);
        graphics.FillRectangle(&fill, rcSlot.left, 0, w, h);
        Gdiplus::Pen outline(Gdiplus::Color(i == kDisabled ? 0xFE808080 : 0xFE050505), 1.0f);
        // GDI+ draws the right and bottom edges at start plus size, so 1 is taken off to stay
        // inside the slot: with a width of 40 the right edge falls on column 39, not on the next
        // frame.
        graphics.DrawRectangle(&outline, rcSlot.left, 0, w - 1, h - 1);
        if (i == kDisabled) {
            Gdiplus::Pen diagonal(Gdiplus::Color(0xFEFF0000), 1.0f);
            graphics.DrawLine(&diagonal, rcSlot.left, h - 1, rcSlot.left + w - 1, 0);
        }
        // Finishes the GDI+ drawing before the strip is used through its device context.
        graphics.Flush(Gdiplus::FlushIntentionSync);
    });
}

void CColorCombo::SetControlRect(CRect rect)
{
    MControlFont::SetControlRect(rect);
}

void CColorCombo::SetControlEnabled(int bEnabled)
{
    MControlFont::SetControlEnabled(bEnabled);
    // Starts again from the state that fits the new setting, so a hover or press from before is
    // dropped.
    m_nState = OnEnable(bEnabled);
    UpdateControl(1);
}

int CColorCombo::OnControlMouseMove(unsigned int, CPoint pt)
{
    return Take(*this, m_nState, OnMove(m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0));
}

int CColorCombo::OnControlLButtonDown(unsigned int, CPoint pt)
{
    if (!m_bEnabled || !m_rcControl.PtInRect(pt))
        return 0;
    Take(*this, m_nState, kPressed);
    // Sent at the press, before any release. The return value is fixed and no member is used after
    // the call, so the handler may delete the control.
    SendMessageW(kCodePress);
    return 1;
}

int CColorCombo::OnControlLButtonUp(unsigned int, CPoint pt)
{
    if (!m_bEnabled)
        return 0;
    const bool bInside = m_rcControl.PtInRect(pt) != 0;
    // The new state is in place before the click is reported, and the result is kept in a local,
    // so nothing is read from the control after the handler has run.
    const int nChanged = Take(*this, m_nState, bInside ? kHover : kNormal);
    if (bInside)
        SendMessageW(kCodeClick);
    // A release outside still counts as handled when it changed the state, for example from
    // pressed back to normal.
    return nChanged || bInside ? 1 : 0;
}

} // namespace Vesk
