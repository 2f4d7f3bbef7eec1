#pragma once

// Library-internal: what the library needs of UI Automation beyond the
// toolchain's headers. Some toolchains declare only the four element
// interfaces and none of the pattern interfaces, identifiers or most API
// functions, and ship no import library for uiautomationcore.dll; the
// declarations below live in their own namespace so that they never collide
// with a complete platform header. uiautomationcore.dll is loaded from the
// system folder on first use, so that vesk.dll loads on every Windows, and
// each entry point may be missing (null).
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <uiautomationcore.h>

namespace Vesk {
namespace Uia {

// ---- identifiers ------------------------------------------------------------

enum : int {
    // Patterns.
    kInvokePattern = 10000,
    kSelectionPattern = 10001,
    kValuePattern = 10002,
    kRangeValuePattern = 10003,
    kScrollPattern = 10004,
    kExpandCollapsePattern = 10005,
    kSelectionItemPattern = 10010,
    kScrollItemPattern = 10017,
    kTogglePattern = 10015,

    // Properties.
    kRuntimeIdProperty = 30000,
    kBoundingRectangleProperty = 30001,
    kProcessIdProperty = 30002,
    kControlTypeProperty = 30003,
    kLocalizedControlTypeProperty = 30004,
    kNameProperty = 30005,
    kHasKeyboardFocusProperty = 30008,
    kIsKeyboardFocusableProperty = 30009,
    kIsEnabledProperty = 30010,
    kAutomationIdProperty = 30011,
    kClassNameProperty = 30012,
    kHelpTextProperty = 30013,
    kIsControlElementProperty = 30016,
    kIsContentElementProperty = 30017,
    kNativeWindowHandleProperty = 30020,
    kIsOffscreenProperty = 30022,
    kOrientationProperty = 30023,
    kFrameworkIdProperty = 30024,
    kValueValueProperty = 30045,
    kRangeValueValueProperty = 30047,
    kToggleToggleStateProperty = 30086,
    kSelectionItemIsSelectedProperty = 30079,
    kFullDescriptionProperty = 30159,

    // Control types.
    kButtonControl = 50000,
    kCheckBoxControl = 50002,
    kComboBoxControl = 50003,
    kEditControl = 50004,
    kImageControl = 50006,
    kListItemControl = 50007,
    kListControl = 50008,
    kMenuControl = 50009,
    kMenuItemControl = 50011,
    kProgressBarControl = 50012,
    kRadioButtonControl = 50013,
    kScrollBarControl = 50014,
    kSliderControl = 50015,
    kSpinnerControl = 50016,
    kTabControl = 50018,
    kTabItemControl = 50019,
    kTextControl = 50020,
    kCustomControl = 50025,
    kGroupControl = 50026,
    kDocumentControl = 50030,
    kWindowControl = 50032,
    kPaneControl = 50033,

    // Events.
    kStructureChangedEvent = 20002,
    kAutomationPropertyChangedEvent = 20004,
    kAutomationFocusChangedEvent = 20005,
    kInvokeInvokedEvent = 20009,
    kSelectionItemElementSelectedEvent = 20012,
};

// The scroll pattern's value for a direction that does not scroll.
constexpr double kNoScroll = -1.0;

enum ToggleState { ToggleState_Off = 0, ToggleState_On = 1, ToggleState_Indeterminate = 2 };
enum ScrollAmount {
    ScrollAmount_LargeDecrement = 0,
    ScrollAmount_SmallDecrement = 1,
    ScrollAmount_NoAmount = 2,
    ScrollAmount_LargeIncrement = 3,
    ScrollAmount_SmallIncrement = 4,
};
enum ExpandCollapseState {
    ExpandCollapseState_Collapsed = 0,
    ExpandCollapseState_Expanded = 1,
    ExpandCollapseState_PartiallyExpanded = 2,
    ExpandCollapseState_LeafNode = 3,
};
enum OrientationType { OrientationType_None = 0, OrientationType_Horizontal = 1, OrientationType_Vertical = 2 };
enum StructureChangeType {
    StructureChangeType_ChildAdded = 0,
    StructureChangeType_ChildRemoved = 1,
    StructureChangeType_ChildrenInvalidated = 2,
    StructureChangeType_ChildrenBulkAdded = 3,
    StructureChangeType_ChildrenBulkRemoved = 4,
    StructureChangeType_ChildrenReordered = 5,
};

// Result codes (also defined by complete platform headers, with these values).
constexpr HRESULT kElementNotEnabled = (HRESULT)0x80040200L;
constexpr HRESULT kElementNotAvailable = (HRESULT)0x80040201L;
constexpr HRESULT kInvalidOperation = (HRESULT)0x80131509L;
constexpr HRESULT kTimeout = (HRESULT)0x80131505L;

constexpr LONG kRootObjectId = -25;   // WM_GETOBJECT's object id for UI Automation
constexpr int kAppendRuntimeId = 3;   // first part of a fragment's runtime id

// ---- pattern interfaces (vtable order as the platform defines them) --------

struct IInvokeProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};

struct IToggleProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ToggleState(ToggleState* pRetVal) = 0;
};

struct ISelectionItemProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** pRetVal) = 0;
};

struct ISelectionProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* pRetVal) = 0;
};

struct IScrollItemProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE ScrollIntoView() = 0;
};

struct IRangeValueProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(double val) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(double* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Maximum(double* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Minimum(double* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LargeChange(double* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SmallChange(double* pRetVal) = 0;
};

struct IValueProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR val) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* pRetVal) = 0;
};

struct IScrollProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Scroll(ScrollAmount horizontalAmount, ScrollAmount verticalAmount) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetScrollPercent(double horizontalPercent, double verticalPercent) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HorizontalScrollPercent(double* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VerticalScrollPercent(double* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HorizontalViewSize(double* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VerticalViewSize(double* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HorizontallyScrollable(BOOL* pRetVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VerticallyScrollable(BOOL* pRetVal) = 0;
};

struct IExpandCollapseProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Expand() = 0;
    virtual HRESULT STDMETHODCALLTYPE Collapse() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ExpandCollapseState(ExpandCollapseState* pRetVal) = 0;
};

// {54fcb24b-e18e-47a2-b4d3-eccbe77599a2}
constexpr IID kIID_Invoke = { 0x54fcb24b, 0xe18e, 0x47a2, { 0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2 } };
// {56d00bd0-c4f4-433c-a836-1a52a57e0892}
constexpr IID kIID_Toggle = { 0x56d00bd0, 0xc4f4, 0x433c, { 0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e, 0x08, 0x92 } };
// {2acad808-b2d4-452d-a407-91ff1ad167b2}
constexpr IID kIID_SelectionItem = { 0x2acad808, 0xb2d4, 0x452d, { 0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2 } };
// {fb8b03af-3bdf-48d4-bd36-1a65793be168}
constexpr IID kIID_Selection = { 0xfb8b03af, 0x3bdf, 0x48d4, { 0xbd, 0x36, 0x1a, 0x65, 0x79, 0x3b, 0xe1, 0x68 } };
// {2360c714-4bf1-4b26-ba65-9b21316127eb}
constexpr IID kIID_ScrollItem = { 0x2360c714, 0x4bf1, 0x4b26, { 0xba, 0x65, 0x9b, 0x21, 0x31, 0x61, 0x27, 0xeb } };
// {36dc7aef-33e6-4691-afe1-2be7274b3d33}
constexpr IID kIID_RangeValue = { 0x36dc7aef, 0x33e6, 0x4691, { 0xaf, 0xe1, 0x2b, 0xe7, 0x27, 0x4b, 0x3d, 0x33 } };
// {c7935180-6fb3-4201-b174-7df73adbf64a}
constexpr IID kIID_Value = { 0xc7935180, 0x6fb3, 0x4201, { 0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a } };
// {b38b8077-1fc3-42a5-8cae-d40c2215055a}
constexpr IID kIID_Scroll = { 0xb38b8077, 0x1fc3, 0x42a5, { 0x8c, 0xae, 0xd4, 0x0c, 0x22, 0x15, 0x05, 0x5a } };
// {d847d3a5-cab0-4a98-8c32-ecb45c59ad24}
constexpr IID kIID_ExpandCollapse = { 0xd847d3a5, 0xcab0, 0x4a98, { 0x8c, 0x32, 0xec, 0xb4, 0x5c, 0x59, 0xad, 0x24 } };

// ---- the provider side of uiautomationcore.dll ------------------------------

struct ProviderApi {
    LRESULT(WINAPI* ReturnRawElementProvider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
    HRESULT(WINAPI* HostProviderFromHwnd)(HWND, IRawElementProviderSimple**);
    HRESULT(WINAPI* RaiseAutomationEvent)(IRawElementProviderSimple*, int);
    HRESULT(WINAPI* RaiseAutomationPropertyChangedEvent)(IRawElementProviderSimple*, int, VARIANT, VARIANT);
    HRESULT(WINAPI* RaiseStructureChangedEvent)(IRawElementProviderSimple*, StructureChangeType, int*, int);
    BOOL(WINAPI* ClientsAreListening)();
    HRESULT(WINAPI* DisconnectProvider)(IRawElementProviderSimple*);
};

// The entry points, loaded once per process from the system folder; every
// member is null where the platform lacks it (the whole set without the DLL).
const ProviderApi& Provider();

} // namespace Uia
} // namespace Vesk
