#pragma once

// Library-internal: what screen readers are told about each kind of control.
// One row per class (AccessibleTable.cpp); the provider (Accessibility.cpp)
// asks the row of a control for its control type, where its name comes from
// and which patterns it offers, and calls the row's adapters to act.
#include "core/Types.h"
#include "windows/UiaPlatform.h"

#include <type_traits>

namespace Vesk {

class MControl;

namespace Accessible {

// Every adapter runs on the window's thread, after the provider has checked
// that the control still exists, is shown and is enabled. An action drives
// the code path of the mouse or the keyboard, so the host receives exactly
// the reports a person's click or key would give, and it touches nothing of
// the control after a report (the host may delete it there).

struct InvokeAdapter {
    HRESULT (*pfnInvoke)(MControl& control);
};

struct ToggleAdapter {
    Uia::ToggleState (*pfnState)(MControl& control);
    HRESULT (*pfnToggle)(MControl& control);
};

struct SelectionItemAdapter {
    bool (*pfnIsSelected)(MControl& control);
    HRESULT (*pfnSelect)(MControl& control);
};

struct RangeInfo {
    double dValue = 0, dMinimum = 0, dMaximum = 0, dSmallChange = 0, dLargeChange = 0;
    bool bReadOnly = true;
};
struct RangeValueAdapter {
    void (*pfnRange)(MControl& control, RangeInfo& info);
    // Called with a value within the range the control gave, and only when
    // it is not read-only (null for a control that is always read-only).
    HRESULT (*pfnSetValue)(MControl& control, double dValue);
};

struct ScrollInfo {
    double dHorizontalPercent = Uia::kNoScroll, dVerticalPercent = Uia::kNoScroll;
    double dHorizontalView = 100, dVerticalView = 100;
    bool bHorizontal = false, bVertical = false;   // scrollable that way
};
struct ScrollAdapter {
    // False when the control's content fits it: it then offers no scrolling.
    bool (*pfnInfo)(MControl& control, ScrollInfo& info);
    HRESULT (*pfnScroll)(MControl& control, Uia::ScrollAmount horizontal, Uia::ScrollAmount vertical);
    // Percentages within 0 ... 100, or Uia::kNoScroll for a direction left alone.
    HRESULT (*pfnSetPercent)(MControl& control, double dHorizontal, double dVertical);
};

struct ValueAdapter {
    CString (*pfnValue)(MControl& control);
    bool (*pfnReadOnly)(MControl& control);
    // Null: the value changes only by typing; the pattern refuses to set it.
    HRESULT (*pfnSetValue)(MControl& control, const wchar_t* pszValue);
};

struct ExpandCollapseAdapter {
    Uia::ExpandCollapseState (*pfnState)(MControl& control);
    HRESULT (*pfnExpand)(MControl& control);
    HRESULT (*pfnCollapse)(MControl& control);
};

// The parts of a control that screen readers see as elements of their own
// (the rows of a list, the tabs of a tab control), children of the control
// before its child controls and addressed by index: an element of a part
// that no longer exists (its index at or past the count) is gone. The
// control offers the Selection pattern over them, one selected at a time.
// Elements of parts are made only as a client reaches them, so a list of a
// hundred thousand rows costs nothing until it is walked.
struct PartsAdapter {
    int nControlType;              // of each part
    const wchar_t* pszClassName;   // of each part
    int (*pfnCount)(MControl& control);
    CString (*pfnName)(MControl& control, int nPart);
    int (*pfnSelected)(MControl& control);   // -1: none
    // Where the part is drawn now, in the control's coordinates (the scroll
    // of the panels above it not counted); empty while it is not drawn.
    CRect (*pfnRect)(MControl& control, int nPart);
    // Called with a part that exists, on a control that takes input.
    HRESULT (*pfnSelect)(MControl& control, int nPart);
    // Null: the parts never scroll (no ScrollItem pattern).
    HRESULT (*pfnScrollIntoView)(MControl& control, int nPart);
    // The part drawn under a point of the control's coordinates, or -1.
    int (*pfnPartAt)(MControl& control, CPoint pt);
};

// Where a control's name comes from when the host has not named it.
enum class NameFrom {
    Title,     // the control's title, else its tooltip
    Fixed,     // its tooltip, else pszFixedName
};

// One row of the table. Rows are written with the builder below, for
// example
//     Of<MButton>(L"MButton", Uia::kButtonControl).Invoke(&kClickInvoke).KeyboardClick()
struct Kind {
    const wchar_t* pszClassName;        // the class name screen readers are told
    bool (*pfnIs)(const MControl& control);
    int nControlType;
    NameFrom nameFrom;
    const wchar_t* pszFixedName;
    // The title is read as help, not as the name (CHelpButton's balloon text).
    bool bTitleIsHelp;
    // A tab stop of this kind clicks on Space (press on the key going down,
    // click on it coming up) and on Enter.
    bool bKeyboardClick;
    // A display control disabled only so that it takes no press (a label):
    // it is not told as disabled.
    bool bPassive;
    // A decoration screen readers pass over unless the host names it (a
    // tinted area).
    bool bDecorationUnlessNamed;
    const InvokeAdapter* pInvoke;
    const ToggleAdapter* pToggle;
    const SelectionItemAdapter* pSelectionItem;
    const RangeValueAdapter* pRangeValue;
    const ScrollAdapter* pScroll;
    const ValueAdapter* pValue;
    const ExpandCollapseAdapter* pExpandCollapse;
    const PartsAdapter* pParts;

    constexpr Kind Named(const wchar_t* pszName) const
    {
        return With(&Kind::nameFrom, NameFrom::Fixed).With(&Kind::pszFixedName, pszName);
    }
    constexpr Kind TitleIsHelp() const { return With(&Kind::bTitleIsHelp, true); }
    constexpr Kind KeyboardClick() const { return With(&Kind::bKeyboardClick, true); }
    constexpr Kind Passive() const { return With(&Kind::bPassive, true); }
    constexpr Kind DecorationUnlessNamed() const { return With(&Kind::bDecorationUnlessNamed, true); }
    constexpr Kind Invoke(const InvokeAdapter* p) const { return With(&Kind::pInvoke, p); }
    constexpr Kind Toggle(const ToggleAdapter* p) const { return With(&Kind::pToggle, p); }
    constexpr Kind SelectionItem(const SelectionItemAdapter* p) const { return With(&Kind::pSelectionItem, p); }
    constexpr Kind RangeValue(const RangeValueAdapter* p) const { return With(&Kind::pRangeValue, p); }
    constexpr Kind Scroll(const ScrollAdapter* p) const { return With(&Kind::pScroll, p); }
    constexpr Kind Value(const ValueAdapter* p) const { return With(&Kind::pValue, p); }
    constexpr Kind ExpandCollapse(const ExpandCollapseAdapter* p) const { return With(&Kind::pExpandCollapse, p); }
    constexpr Kind Parts(const PartsAdapter* p) const { return With(&Kind::pParts, p); }

    // A copy of the row with one field changed.
    template <class T>
    constexpr Kind With(T Kind::*pField, T value) const
    {
        Kind k = *this;
        k.*pField = value;
        return k;
    }
};

// A row for class T (and the classes derived from it that have no row of
// their own), named pszClassName, of UI Automation control type nControlType.
template <class T>
constexpr Kind Of(const wchar_t* pszClassName, int nControlType)
{
    return Kind{ pszClassName,
                 [](const MControl& control) {
                     if constexpr (std::is_same<T, MControl>::value)
                         return true;
                     else
                         return dynamic_cast<const T*>(&control) != nullptr;
                 },
                 nControlType,
                 NameFrom::Title,
                 nullptr,
                 false,
                 false,
                 false,
                 false,
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr,
                 nullptr };
}

// The row of a control: the first row, in table order, whose class the
// control is (the table lists derived classes before their bases, and ends
// with the base control, so every control has one).
const Kind& KindOf(const MControl& control);

// The English name of a control type as the tree dump shows it
// ("button", "check box"; "custom" for a type it does not know).
const wchar_t* ControlTypeName(int nControlType);

// The left button at the control's centre, through the control's own
// dispatch, as the mouse would press it: PressAtCentre answers false when
// the press (its report) deleted the control; ReleaseAtCentre ends the press
// with a click (bInside) or without one, and afterwards gives the control
// the move away of a pointer that is elsewhere. ClickAtCentre does both
// (reports 1 then 2 from a push button). Shared by the rows and by the
// keyboard click.
bool PressAtCentre(MControl& control);
void ReleaseAtCentre(MControl& control, bool bInside);
// The same at a point of the control (its own coordinates).
bool PressAt(MControl& control, CPoint pt);
void ReleaseAt(MControl& control, CPoint pt, bool bInside);
HRESULT ClickAtCentre(MControl& control);

} // namespace Accessible
} // namespace Vesk
