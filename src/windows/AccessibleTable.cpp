// What screen readers are told about each kind of control: one row per class.
//
// Adding a family: write one row into kKinds below, before the rows of the
// family's base classes (the first row whose class a control is wins):
//
//     Of<CMySlider>(L"CMySlider", Uia::kSliderControl).RangeValue(&kSliderRange),
//
// with the UI Automation control type, and the patterns the control offers
// through small adapters over the family's own state (see
// AccessibleTable.h). An action drives the code path of the mouse or the
// keyboard (ClickAtCentre, the control's own key handler, a drag step), so
// the host receives exactly the reports a person would cause; it reads what
// it needs before a report and touches nothing of the control afterwards.
// An adapter that needs protected state reads it through AccessibleView
// (AccessibleTree.h), a friend of the family's class. A family whose
// control holds parts that screen readers should meet one by one (rows,
// tabs) gives its row a PartsAdapter: count, name, selected part, where a
// part is drawn, and Select as a click on it; the provider makes their
// elements as clients reach them. Nothing else changes: no virtual
// operation, no member. docs/architecture.md describes the tree.
#include "windows/AccessibleTable.h"

#include "buttons/PushButtons.h"
#include "buttons/StatusButtons.h"
#include "buttons/ToggleButtons.h"
#include "controls/DispatchGuard.h"
#include "controls/MPanel.h"
#include "controls/MScroll.h"
#include "controls/MScrollView.h"
#include "core/ReportCodes.h"
#include "device/MouseFunction.h"
#include "display/Pictures.h"
#include "display/Progress.h"
#include "display/Text.h"
#include "input/Edit.h"
#include "input/NumberEdit.h"
#include "input/RichEdit.h"
#include "input/RichEditVariants.h"
#include "input/SpinBox.h"
#include "lists/ComboBox.h"
#include "lists/ListBox.h"
#include "lists/ListRows.h"
#include "lists/Menu.h"
#include "lists/Tabs.h"
#include "windows/AccessibleTree.h"
#include "windows/PaintManager.h"

#include <cmath>

namespace Vesk {
namespace Accessible {

namespace {

// ---- shared actions ---------------------------------------------------------

CPoint CentreOf(const MControl& control)
{
    const CRect rc = control.GetRect();
    return CPoint(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2);
}

// After a click the control shows its hover look, as under a pointer that
// stays on it. When the real pointer is elsewhere it gets the move away that
// pointer would give it.
void LeaveUnlessPointerOver(MControl& control)
{
    PaintManager* pm = control.GetManager();
    HWND hWnd = pm ? pm->GetPaintWnd() : nullptr;
    POINT pt;
    if (hWnd && ::GetCursorPos(&pt) && ::ScreenToClient(hWnd, &pt)) {
        const Placement place = PlacementOf(*pm, control);
        CRect rcShown;
        if (rcShown.IntersectRect(place.rcWindow, place.rcClip) && rcShown.PtInRect(pt))
            return;
    }
    const CRect rc = control.GetRect();
    control.OnMouseMove(0, CPoint(rc.left - 1, rc.top - 1));
}

template <class T>
Uia::ToggleState CheckState(MControl& control)
{
    return static_cast<T&>(control).GetCheck() ? Uia::ToggleState_On : Uia::ToggleState_Off;
}

template <class T>
bool IsChecked(MControl& control)
{
    return static_cast<T&>(control).GetCheck() != 0;
}

// Check boxes toggle as the space bar toggles them once they hold the
// keyboard: the host hears the key's report (7, with the new value).
HRESULT PressSpace(MControl& control)
{
    PaintManager* pm = control.GetManager();
    if (!pm)
        return Uia::kElementNotAvailable;
    // A focus handler may report, and the host may delete the control or
    // its whole dialog there: both are watched through each step.
    DispatchGuard window(*pm), button(control);
    if (pm->GetFocusControl() != &control)
        pm->SetFocusControl(&control);
    if (!window.Alive() || !button.Alive() || pm->GetFocusControl() != &control)
        return S_OK;
    // A control that already had the focus from a click may not have armed
    // its space bar.
    control.SetControlFocus(1);
    if (window.Alive() && button.Alive())
        control.OnKeyDown(VK_SPACE, 1, 0);
    return S_OK;
}

// ---- scroll bars --------------------------------------------------------------

// Moves the thumb to the position as a drag would (the bar reports code 8
// once it moved). bAtLeastAPixel: a step too small for one pixel still moves
// the thumb by one, so that every line step scrolls.
HRESULT DragBarTo(MScroll& bar, double dPos, bool bAtLeastAPixel)
{
    AccessibleView::Bar info;
    if (!AccessibleView::ReadBar(bar, info) || !info.bScrollable || info.nRange <= 0)
        return Uia::kInvalidOperation;
    const double dOffset = dPos * (double)info.nTravel / (double)info.nRange;
    int nDelta = info.nTrackStart + (int)std::lround(dOffset) - info.nThumbStart;
    if (nDelta == 0 && bAtLeastAPixel && dPos != (double)info.nPos)
        nDelta = dPos > (double)info.nPos ? 1 : -1;
    if (nDelta != 0)
        bar.MoveRange(nDelta);
    return S_OK;
}

void BarRange(MControl& control, RangeInfo& range)
{
    AccessibleView::Bar info;
    if (!AccessibleView::ReadBar(static_cast<MScroll&>(control), info))
        return;
    range.dValue = info.nPos;
    range.dMaximum = info.nRange > 0 ? info.nRange : 0;
    range.dSmallChange = info.nLine;
    range.dLargeChange = info.nPage;
    range.bReadOnly = !info.bScrollable;
}

HRESULT BarSetValue(MControl& control, double dValue)
{
    return DragBarTo(static_cast<MScroll&>(control), dValue, false);
}

// ---- panels ---------------------------------------------------------------------

// One direction of a panel: its bar, when the content is larger than the
// panel that way and the bar can move.
MScroll* PanelBar(MPanel& panel, bool bVertical)
{
    const CRect rc = panel.GetRect();
    MControl* pBar = bVertical ? panel.GetScrollVertical() : panel.GetScrollHorizontal();
    const bool bLarger = bVertical ? panel.GetVirtualHeight() > rc.Height() : panel.GetVirtualWidth() > rc.Width();
    MScroll* pScroll = dynamic_cast<MScroll*>(pBar);
    AccessibleView::Bar info;
    if (!bLarger || !pScroll || !pScroll->IsVisible() || !pScroll->IsEnabled() ||
        !AccessibleView::ReadBar(*pScroll, info) || !info.bScrollable || info.nRange <= 0)
        return nullptr;
    return pScroll;
}

bool PanelScrollInfo(MControl& control, ScrollInfo& info)
{
    MPanel& panel = static_cast<MPanel&>(control);
    const CRect rc = panel.GetRect();
    for (bool bVertical : { true, false }) {
        MScroll* pBar = PanelBar(panel, bVertical);
        if (!pBar)
            continue;
        AccessibleView::Bar bar;
        AccessibleView::ReadBar(*pBar, bar);
        const double dPercent = 100.0 * bar.nPos / bar.nRange;
        const double dView = bVertical ? 100.0 * rc.Height() / panel.GetVirtualHeight()
                                       : 100.0 * rc.Width() / panel.GetVirtualWidth();
        (bVertical ? info.dVerticalPercent : info.dHorizontalPercent) = dPercent;
        (bVertical ? info.dVerticalView : info.dHorizontalView) = dView;
        (bVertical ? info.bVertical : info.bHorizontal) = true;
    }
    return info.bVertical || info.bHorizontal;
}

// A line or a page of a bar, as its ends and its track would step it.
HRESULT StepBar(MScroll* pBar, Uia::ScrollAmount amount)
{
    if (amount == Uia::ScrollAmount_NoAmount)
        return S_OK;
    if (!pBar)
        return Uia::kInvalidOperation;
    AccessibleView::Bar info;
    AccessibleView::ReadBar(*pBar, info);
    int nStep = 0;
    switch (amount) {
    case Uia::ScrollAmount_SmallDecrement: nStep = -info.nLine; break;
    case Uia::ScrollAmount_SmallIncrement: nStep = info.nLine; break;
    case Uia::ScrollAmount_LargeDecrement: nStep = -info.nPage; break;
    case Uia::ScrollAmount_LargeIncrement: nStep = info.nPage; break;
    default: return E_INVALIDARG;
    }
    long long nTarget = (long long)info.nPos + nStep;
    nTarget = nTarget < 0 ? 0 : (nTarget > info.nRange ? info.nRange : nTarget);
    return DragBarTo(*pBar, (double)nTarget, true);
}

// One direction of a panel's scroll.
HRESULT ScrollOneWay(MPanel& panel, bool bVertical, Uia::ScrollAmount amount)
{
    return StepBar(amount == Uia::ScrollAmount_NoAmount ? nullptr : PanelBar(panel, bVertical), amount);
}

HRESULT PanelScroll(MControl& control, Uia::ScrollAmount horizontal, Uia::ScrollAmount vertical)
{
    MPanel& panel = static_cast<MPanel&>(control);
    // Both directions are checked before either moves: a refused call
    // changes nothing. The horizontal move may report, and the host may
    // delete the panel there.
    if ((horizontal != Uia::ScrollAmount_NoAmount && !PanelBar(panel, false)) ||
        (vertical != Uia::ScrollAmount_NoAmount && !PanelBar(panel, true)))
        return Uia::kInvalidOperation;
    DispatchGuard guard(panel);
    const HRESULT hr = ScrollOneWay(panel, false, horizontal);
    if (FAILED(hr) || !guard.Alive())
        return hr;
    return ScrollOneWay(panel, true, vertical);
}

HRESULT PanelSetPercent(MControl& control, double dHorizontal, double dVertical)
{
    MPanel& panel = static_cast<MPanel&>(control);
    MScroll* pBars[2] = { PanelBar(panel, false), PanelBar(panel, true) };
    const double dPercents[2] = { dHorizontal, dVertical };
    for (int i = 0; i < 2; ++i)
        if (dPercents[i] != Uia::kNoScroll && !pBars[i])
            return Uia::kInvalidOperation;
    DispatchGuard guard(panel);
    for (int i = 0; i < 2; ++i) {
        if (dPercents[i] == Uia::kNoScroll)
            continue;
        // The first move's report may have deleted the panel.
        if (!guard.Alive())
            break;
        AccessibleView::Bar info;
        AccessibleView::ReadBar(*pBars[i], info);
        DragBarTo(*pBars[i], dPercents[i] * info.nRange / 100.0, false);
    }
    return S_OK;
}

// ---- text fields ------------------------------------------------------------------

// A text field's title is its text: it is the value, never the name, and it
// is read without ending an edit in progress (GetControlTitle would).
CString EditValue(MControl& control)
{
    MEdit& edit = static_cast<MEdit&>(control);
    // A password is not read out.
    return edit.IsPassWordMode() ? CString() : edit.GetEditText();
}

bool EditReadOnly(MControl& control)
{
    return static_cast<MEdit&>(control).IsReadOnly() != 0;
}

template <class Field>
CString FieldValue(MControl& control)
{
    return static_cast<Field&>(control).GetEditText();
}

CString SpinValue(MControl& control)
{
    CString str;
    str.Format(L"%d", static_cast<MSpinButton&>(control).GetCurValue());
    return str;
}

bool Typed(MControl&)
{
    return false;
}

// A rich editor's text comes from its text services (its title follows it).
CString RichValue(MControl& control)
{
    MRichEdit& edit = static_cast<MRichEdit&>(control);
    return edit.IsPassword() ? CString() : edit.GetControlTitle();
}

bool RichReadOnly(MControl& control)
{
    return static_cast<MRichEdit&>(control).IsReadOnly() != 0;
}

CString RichSpinValue(MControl& control)
{
    CString str;
    str.Format(L"%d", static_cast<CSpinButton&>(control).GetCurValue());
    return str;
}

// ---- progress bars -----------------------------------------------------------------

void ProgressRange(MControl& control, RangeInfo& range)
{
    const MProgress& bar = static_cast<MProgress&>(control);
    range.dValue = bar.GetProgress();
    range.dMaximum = bar.GetMaxProgress() > 0 ? bar.GetMaxProgress() : 0;
    range.bReadOnly = true;
}

// ---- combo boxes, tabs and the mouse-function buttons --------------------------------

// The selected row's text, as the combo shows it.
CString ComboValue(MControl& control)
{
    return static_cast<MComboBox&>(control).GetTitle();
}

bool AlwaysReadOnly(MControl&)
{
    return true;
}

Uia::ExpandCollapseState ComboState(MControl& control)
{
    return AccessibleView::DropDownOpen(static_cast<MComboBox&>(control)) ? Uia::ExpandCollapseState_Expanded
                                                                          : Uia::ExpandCollapseState_Collapsed;
}

// Opening is a click, as a person opens it (a click on an open combo would
// close it, so an open one is left alone).
HRESULT ComboExpand(MControl& control)
{
    if (AccessibleView::DropDownOpen(static_cast<MComboBox&>(control)))
        return S_OK;
    return ClickAtCentre(control);
}

// Closing lets go of the drop-down as its window's going does: no row is
// chosen and nothing is reported.
HRESULT ComboCollapse(MControl& control)
{
    if (AccessibleView::DropDownOpen(static_cast<MComboBox&>(control)))
        control.OnMessage(0, kCodeDropDownGone, 0, 0);
    return S_OK;
}

// ---- list boxes and drag lists -------------------------------------------------

// The selected row's text.
template <class List>
CString ListValue(MControl& control)
{
    List& list = static_cast<List&>(control);
    return list.GetItemText(list.GetCurSel());
}

// A list scrolls its rows with its own vertical bar, shown while the rows
// do not fit; its range is the rows' height (the panel's content size stays
// 0).
MScroll* ListBar(MControl& control)
{
    MScroll* pBar = dynamic_cast<MScroll*>(static_cast<MPanel&>(control).GetScrollVertical());
    AccessibleView::Bar info;
    if (!pBar || !pBar->IsVisible() || !pBar->IsEnabled() || !AccessibleView::ReadBar(*pBar, info) ||
        !info.bScrollable || info.nRange <= 0)
        return nullptr;
    return pBar;
}

bool ListScrollInfo(MControl& control, ScrollInfo& info)
{
    MScroll* pBar = ListBar(control);
    if (!pBar)
        return false;
    AccessibleView::Bar bar;
    AccessibleView::ReadBar(*pBar, bar);
    info.bVertical = true;
    info.dVerticalPercent = 100.0 * bar.nPos / bar.nRange;
    const double dView = 100.0 * control.GetRect().Height() / bar.nRange;
    info.dVerticalView = dView > 100.0 ? 100.0 : dView;
    return true;
}

HRESULT ListScroll(MControl& control, Uia::ScrollAmount horizontal, Uia::ScrollAmount vertical)
{
    if (horizontal != Uia::ScrollAmount_NoAmount || (vertical != Uia::ScrollAmount_NoAmount && !ListBar(control)))
        return Uia::kInvalidOperation;
    return StepBar(vertical == Uia::ScrollAmount_NoAmount ? nullptr : ListBar(control), vertical);
}

HRESULT ListSetPercent(MControl& control, double dHorizontal, double dVertical)
{
    MScroll* pBar = ListBar(control);
    if (dHorizontal != Uia::kNoScroll || (dVertical != Uia::kNoScroll && !pBar))
        return Uia::kInvalidOperation;
    if (dVertical == Uia::kNoScroll)
        return S_OK;
    AccessibleView::Bar info;
    AccessibleView::ReadBar(*pBar, info);
    return DragBarTo(*pBar, dVertical * info.nRange / 100.0, false);
}

// ---- rows of the lists, as list items ----------------------------------------

// A click at the middle of a part of the control (its own coordinates);
// refused when the part shows nowhere.
HRESULT ClickIn(MControl& control, const CRect& rc)
{
    if (rc.IsRectEmpty())
        return Uia::kInvalidOperation;
    const CPoint pt(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2);
    if (PressAt(control, pt))
        ReleaseAt(control, pt, true);
    return S_OK;
}

template <class List>
int RowCount(MControl& control)
{
    return static_cast<List&>(control).GetItemCount();
}

template <class List>
CString RowName(MControl& control, int nRow)
{
    return static_cast<List&>(control).GetItemText(nRow);
}

template <class List>
int SelectedRow(MControl& control)
{
    return static_cast<List&>(control).GetCurSel();
}

// The part of the row the list shows: where its last paint drew it, which
// is where a press finds it; empty for a row not drawn.
template <class List>
CRect ShownRow(MControl& control, int nRow)
{
    List& list = static_cast<List&>(control);
    using Rows = Internal::ListRows<List>;
    CRect rc;
    rc.IntersectRect(Rows::DrawnRowRect(list, nRow), Rows::RowArea(list));
    return rc;
}

// A row out of view comes into it as a person brings it: the list's own bar
// is dragged to where the row shows. The thumb moves by whole pixels, which
// over a long list is many rows, so the rest of the way is the wheel's path
// (the bar's position set, the rows laid out again).
template <class List>
HRESULT ScrollRowIntoView(MControl& control, int nRow)
{
    List& list = static_cast<List&>(control);
    using Rows = Internal::ListRows<List>;
    const CRect rcArea = Rows::RowArea(list);
    const CRect rcRow = Rows::RowWindowRect(list, nRow);
    if (!rcRow.IsRectEmpty() && rcRow.top >= rcArea.top && rcRow.bottom <= rcArea.bottom)
        return S_OK;
    // Without a bar every row lies in view already.
    MScroll* pBar = ListBar(control);
    if (!pBar)
        return rcRow.IsRectEmpty() ? Uia::kInvalidOperation : S_OK;
    const long long nContent = Rows::ContentHeight(list);
    const long long nCount = (long long)Rows::Count(list);
    const long long H = nCount > 0 ? nContent / nCount : 1;
    const long long nSpan = nContent - rcArea.Height();
    const int nRange = pBar->GetScrollMaxRange();
    if (nSpan <= 0 || nRange <= 0)
        return Uia::kInvalidOperation;
    // The row's top at the view's top when it lies above, its bottom at
    // the view's bottom when below (its top when it is taller than the view).
    const long long nNow = RowCore::ScrollOffset(nContent, rcArea.Height(), pBar->GetScrollCurrentPos(), nRange);
    long long nTarget = nRow * H;
    if (nTarget > nNow && H < rcArea.Height())
        nTarget = (nRow + 1) * H - rcArea.Height();
    nTarget = nTarget < 0 ? 0 : (nTarget > nSpan ? nSpan : nTarget);
    // The smallest position whose offset reaches the target.
    long double dPos = std::ceil((long double)nTarget * nRange / nSpan);
    const int nPos = dPos > nRange ? nRange : (int)dPos;
    DispatchGuard guard(list);
    HRESULT hr = DragBarTo(*pBar, nPos, true);
    if (FAILED(hr) || !guard.Alive())
        return hr;
    if (pBar->GetScrollCurrentPos() != nPos && ListBar(control) == pBar) {
        pBar->SetScrollCurrentPos(nPos);
        if (pBar->IsVisible())
            pBar->UpdateControl(1);
        Rows::Report(list, Rows::Scrolled(list), 0);
    }
    return S_OK;
}

template <class List>
int RowAt(MControl& control, CPoint pt)
{
    return Internal::ListRows<List>::HitRow(static_cast<List&>(control), pt);
}

// Selecting a row is a click on it, in view first: the list box reports
// the press (1), the drag list the release (2).
template <class List>
HRESULT SelectRow(MControl& control, int nRow)
{
    DispatchGuard guard(control);
    const HRESULT hr = ScrollRowIntoView<List>(control, nRow);
    if (FAILED(hr) || !guard.Alive())
        return hr;
    // A list shown but not painted yet (just added, its paint still due)
    // has no row where a press would find it: it is painted first, as the
    // person clicking it would have seen it.
    if (ShownRow<List>(control, nRow).IsRectEmpty()) {
        PaintManager* pm = control.GetManager();
        control.UpdateControl(1);
        if (pm && pm->GetPaintWnd())
            ::UpdateWindow(pm->GetPaintWnd());
        if (!guard.Alive())
            return S_OK;
    }
    return ClickIn(control, ShownRow<List>(control, nRow));
}

// ---- tabs, as tab items -----------------------------------------------------------

int TabCount(MControl& control)
{
    return static_cast<MTabCtrl&>(control).GetItemCount();
}

// A tab shows its icon; its text (the tooltip) is its name.
CString TabName(MControl& control, int nTab)
{
    const TabItemInfo* pTab = static_cast<MTabCtrl&>(control).GetItemInfo(nTab);
    return pTab ? pTab->strText : CString();
}

int SelectedTab(MControl& control)
{
    MTabCtrl& tabs = static_cast<MTabCtrl&>(control);
    const int nTab = tabs.GetSelectItem();
    return nTab >= 0 && nTab < tabs.GetItemCount() ? nTab : -1;
}

// A hidden tab is laid out nowhere.
CRect ShownTab(MControl& control, int nTab)
{
    const TabItemInfo* pTab = static_cast<MTabCtrl&>(control).GetItemInfo(nTab);
    CRect rc;
    if (pTab && pTab->bVisible)
        rc.IntersectRect(pTab->rcItem, control.GetRect());
    return rc;
}

int TabAt(MControl& control, CPoint pt)
{
    for (int i = 0, n = TabCount(control); i < n; ++i)
        if (ShownTab(control, i).PtInRect(pt))
            return i;
    return -1;
}

// A click on the tab (the press selects it and reports 1).
HRESULT SelectTab(MControl& control, int nTab)
{
    return ClickIn(control, ShownTab(control, nTab));
}

// The selected tab's text (a tab shows its icon; the text is its tooltip).
CString TabValue(MControl& control)
{
    MTabCtrl& tabs = static_cast<MTabCtrl&>(control);
    const TabItemInfo* pTab = tabs.GetItemInfo(tabs.GetSelectItem());
    return pTab ? pTab->strText : CString();
}

// ---- adapters -----------------------------------------------------------------

const InvokeAdapter kClickInvoke = { ClickAtCentre };

const ToggleAdapter kCheckToggle = { CheckState<CCheckButton>, PressSpace };
const ToggleAdapter kTextCheckToggle = { CheckState<TextCheckButton>, PressSpace };
// A switch ignores keys: it toggles by a click (code 2 with the new value).
const ToggleAdapter kSwitchToggle = { CheckState<CSwitchButton>, ClickAtCentre };

// Selecting checks the button and unchecks its group, as a click does.
const SelectionItemAdapter kRadioSelect = { IsChecked<CRadioButton>, ClickAtCentre };
const SelectionItemAdapter kSelectSelect = { IsChecked<CSelectButton>, ClickAtCentre };

const RangeValueAdapter kBarRange = { BarRange, BarSetValue };

const ScrollAdapter kPanelScroll = { PanelScrollInfo, PanelScroll, PanelSetPercent };

// The text is changed by typing into the field (its native edit takes the
// keyboard once the field has the focus); setting it through the pattern is
// not offered yet.
const ValueAdapter kEditValue = { EditValue, EditReadOnly, nullptr };
const ValueAdapter kNumberValue = { FieldValue<NumberEdit>, Typed, nullptr };
const ValueAdapter kNumber2Value = { FieldValue<NumberEdit2>, Typed, nullptr };
const ValueAdapter kSpinValue = { SpinValue, Typed, nullptr };
const ValueAdapter kRichValue = { RichValue, RichReadOnly, nullptr };
const ValueAdapter kRichSpinValue = { RichSpinValue, Typed, nullptr };

// A progress bar tells how far a task has come; only the host moves it.
const RangeValueAdapter kProgressRange = { ProgressRange, nullptr };

// A combo's text changes only by a row chosen in its drop-down.
const ValueAdapter kComboValue = { ComboValue, AlwaysReadOnly, nullptr };
const ExpandCollapseAdapter kComboExpand = { ComboState, ComboExpand, ComboCollapse };
const ValueAdapter kTabValue = { TabValue, AlwaysReadOnly, nullptr };
// A list tells its selected row; a row is chosen by the mouse or the host.
const ValueAdapter kListBoxValue = { ListValue<MListBox>, AlwaysReadOnly, nullptr };
const ValueAdapter kDragListValue = { ListValue<DListBox>, AlwaysReadOnly, nullptr };
const ScrollAdapter kListScroll = { ListScrollInfo, ListScroll, ListSetPercent };
const PartsAdapter kListBoxRows = { Uia::kListItemControl, L"ListItem", RowCount<MListBox>, RowName<MListBox>,
                                    SelectedRow<MListBox>, ShownRow<MListBox>, SelectRow<MListBox>,
                                    ScrollRowIntoView<MListBox>, RowAt<MListBox> };
const PartsAdapter kDragListRows = { Uia::kListItemControl, L"ListItem", RowCount<DListBox>, RowName<DListBox>,
                                     SelectedRow<DListBox>, ShownRow<DListBox>, SelectRow<DListBox>,
                                     ScrollRowIntoView<DListBox>, RowAt<DListBox> };
const PartsAdapter kTabItems = { Uia::kTabItemControl, L"TabItem", TabCount, TabName, SelectedTab, ShownTab,
                                 SelectTab, nullptr, TabAt };
// A function button is one of its group, selected by a click; MButton3
// toggles by a click.
const SelectionItemAdapter kButton2Select = { IsChecked<MButton2>, ClickAtCentre };
const SelectionItemAdapter kCombo2Select = { IsChecked<MComboBox2>, ClickAtCentre };
const ToggleAdapter kButton3Toggle = { CheckState<MButton3>, ClickAtCentre };

// ---- the table ------------------------------------------------------------------

// Derived classes before their bases; the base control last.
const Kind kKinds[] = {
    // Mouse-function buttons are push buttons underneath: before their rows.
    Of<MButton2>(L"MButton2", Uia::kRadioButtonControl).SelectionItem(&kButton2Select),
    Of<MButton3>(L"MButton3", Uia::kButtonControl).Toggle(&kButton3Toggle),

    // Push buttons.
    Of<LongPressButton>(L"LongPressButton", Uia::kButtonControl).Invoke(&kClickInvoke).KeyboardClick(),
    Of<CImageButton>(L"CImageButton", Uia::kButtonControl).Invoke(&kClickInvoke).KeyboardClick(),
    Of<MButton>(L"MButton", Uia::kButtonControl).Invoke(&kClickInvoke).KeyboardClick(),
    Of<CTextButton>(L"CTextButton", Uia::kButtonControl).Invoke(&kClickInvoke).KeyboardClick(),
    Of<CIconButton>(L"CIconButton", Uia::kButtonControl).Invoke(&kClickInvoke).KeyboardClick(),
    Of<CTimerButton>(L"CTimerButton", Uia::kButtonControl).Invoke(&kClickInvoke).KeyboardClick(),
    Of<UpgradeButton>(L"UpgradeButton", Uia::kButtonControl).Invoke(&kClickInvoke).KeyboardClick(),
    Of<DownloadButton>(L"DownloadButton", Uia::kButtonControl).Invoke(&kClickInvoke).KeyboardClick(),
    // A picture that shows its title in a balloon under the pointer.
    Of<CHelpButton>(L"CHelpButton", Uia::kImageControl).Named(L"Help").TitleIsHelp(),

    // Toggle buttons and groups.
    Of<CCheckButton>(L"CCheckButton", Uia::kCheckBoxControl).Toggle(&kCheckToggle),
    Of<TextCheckButton>(L"TextCheckButton", Uia::kCheckBoxControl).Toggle(&kTextCheckToggle),
    Of<CSwitchButton>(L"CSwitchButton", Uia::kButtonControl).Toggle(&kSwitchToggle),
    Of<CRadioButton>(L"CRadioButton", Uia::kRadioButtonControl).SelectionItem(&kRadioSelect),
    Of<CSelectButton>(L"CSelectButton", Uia::kRadioButtonControl).SelectionItem(&kSelectSelect),

    // Labels, areas, pictures and progress bars.
    Of<MText>(L"MText", Uia::kTextControl).Passive(),
    Of<CArea>(L"CArea", Uia::kGroupControl).DecorationUnlessNamed(),
    Of<CPhotoFrame>(L"CPhotoFrame", Uia::kButtonControl).Invoke(&kClickInvoke).KeyboardClick(),
    Of<MPicture>(L"MPicture", Uia::kImageControl),
    Of<CSliderPicture>(L"CSliderPicture", Uia::kImageControl),
    Of<CGifPicture>(L"CGifPicture", Uia::kImageControl),
    Of<MProgress>(L"MProgress", Uia::kProgressBarControl).RangeValue(&kProgressRange),

    // Text fields: named by the host or their tooltip, their text the value.
    // The numeric fields and the spin box are panels: before the panel's row.
    Of<MEdit>(L"MEdit", Uia::kEditControl).Named(nullptr).Value(&kEditValue),
    Of<NumberEdit>(L"NumberEdit", Uia::kEditControl).Named(nullptr).Value(&kNumberValue),
    Of<NumberEdit2>(L"NumberEdit2", Uia::kEditControl).Named(nullptr).Value(&kNumber2Value),
    Of<MSpinButton>(L"MSpinButton", Uia::kSpinnerControl).Named(nullptr).Value(&kSpinValue),
    // The rich editors are panels underneath: before the panel rows.
    Of<CSpinButton>(L"CSpinButton", Uia::kSpinnerControl).Named(nullptr).Value(&kRichSpinValue),
    Of<MRichEdit>(L"MRichEdit", Uia::kEditControl).Named(nullptr).Value(&kRichValue),

    // Combo boxes, menu rows and tabs. A combo is named by the host or its
    // tooltip; its text is the value. The drop-down's list is a panel.
    Of<MComboBox2>(L"MComboBox2", Uia::kComboBoxControl)
        .Named(nullptr)
        .Value(&kComboValue)
        .ExpandCollapse(&kComboExpand)
        .SelectionItem(&kCombo2Select),
    Of<MComboBox>(L"MComboBox", Uia::kComboBoxControl).Named(nullptr).Value(&kComboValue).ExpandCollapse(&kComboExpand),
    Of<CColorCombo>(L"CColorCombo", Uia::kButtonControl).Invoke(&kClickInvoke).KeyboardClick(),
    Of<CComboBoxList>(L"CComboBoxList", Uia::kListControl),
    Of<MenuItem>(L"MenuItem", Uia::kMenuItemControl).Invoke(&kClickInvoke),
    // A tab control's tabs are tab items; the selected one's text is its value.
    Of<MTabCtrl>(L"MTabCtrl", Uia::kTabControl).Named(nullptr).Value(&kTabValue).Parts(&kTabItems),
    // The lists are panels underneath: before the panel rows. Named by the
    // host or their tooltip; the selected row's text is the value, and each
    // row is a list item.
    Of<MListBox>(L"MListBox", Uia::kListControl)
        .Named(nullptr)
        .Value(&kListBoxValue)
        .Scroll(&kListScroll)
        .Parts(&kListBoxRows),
    Of<DListBox>(L"DListBox", Uia::kListControl)
        .Named(nullptr)
        .Value(&kDragListValue)
        .Scroll(&kListScroll)
        .Parts(&kDragListRows),

    // Container and scroll bars.
    Of<CScrollVertical>(L"CScrollVertical", Uia::kScrollBarControl).Named(L"Vertical").RangeValue(&kBarRange),
    Of<CScrollHorizontal>(L"CScrollHorizontal", Uia::kScrollBarControl).Named(L"Horizontal").RangeValue(&kBarRange),
    // A scroll view moves its content with its bars: scrolling it is moving them.
    Of<MScrollView>(L"MScrollView", Uia::kPaneControl).Scroll(&kPanelScroll),
    Of<MPanel>(L"MPanel", Uia::kPaneControl).Scroll(&kPanelScroll),

    // Controls of the host's own classes: the host names them and may give
    // them a control type (PaintManager::SetAccessibleRole).
    Of<MControlFont>(L"MControlFont", Uia::kCustomControl),
    Of<MControl>(L"MControl", Uia::kCustomControl),
};

} // namespace

bool PressAt(MControl& control, CPoint pt)
{
    DispatchGuard guard(control);
    control.OnLButtonDown(MK_LBUTTON, pt);
    return guard.Alive();
}

void ReleaseAt(MControl& control, CPoint pt, bool bInside)
{
    const CRect rc = control.GetRect();
    DispatchGuard guard(control);
    control.OnLButtonUp(0, bInside ? pt : CPoint(rc.left - 1, rc.top - 1));
    if (guard.Alive() && bInside)
        LeaveUnlessPointerOver(control);
}

bool PressAtCentre(MControl& control)
{
    return PressAt(control, CentreOf(control));
}

void ReleaseAtCentre(MControl& control, bool bInside)
{
    ReleaseAt(control, CentreOf(control), bInside);
}

HRESULT ClickAtCentre(MControl& control)
{
    if (PressAtCentre(control))
        ReleaseAtCentre(control, true);
    return S_OK;
}

const Kind& KindOf(const MControl& control)
{
    for (const Kind& kind : kKinds)
        if (kind.pfnIs(control))
            return kind;
    return kKinds[sizeof(kKinds) / sizeof(kKinds[0]) - 1];
}

const wchar_t* ControlTypeName(int nControlType)
{
    static const struct {
        int nType;
        const wchar_t* pszName;
    } kNames[] = {
        { Uia::kButtonControl, L"button" },       { Uia::kCheckBoxControl, L"check box" },
        { Uia::kComboBoxControl, L"combo box" },  { Uia::kEditControl, L"edit" },
        { Uia::kImageControl, L"image" },         { Uia::kListItemControl, L"list item" },
        { Uia::kListControl, L"list" },           { Uia::kMenuControl, L"menu" },
        { Uia::kMenuItemControl, L"menu item" },  { Uia::kProgressBarControl, L"progress bar" },
        { Uia::kRadioButtonControl, L"radio button" }, { Uia::kScrollBarControl, L"scroll bar" },
        { Uia::kSliderControl, L"slider" },       { Uia::kSpinnerControl, L"spinner" },
        { Uia::kTabControl, L"tab" },             { Uia::kTabItemControl, L"tab item" },
        { Uia::kTextControl, L"text" },           { Uia::kGroupControl, L"group" },
        { Uia::kDocumentControl, L"document" },   { Uia::kWindowControl, L"window" },
        { Uia::kPaneControl, L"pane" },
    };
    for (const auto& entry : kNames)
        if (entry.nType == nControlType)
            return entry.pszName;
    return L"custom";
}

} // namespace Accessible

bool AccessibleView::DropDownOpen(const MComboBox& combo)
{
    return combo.m_pComboWnd != nullptr;
}

} // namespace Vesk
