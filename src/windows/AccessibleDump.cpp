// The tree dump: a window as screen readers see it, read back through the
// provider's own interfaces, one element a line.
#include "windows/AccessibleElement.h"

#include "windows/PaintManager.h"

#include <cstdio>

namespace Vesk {
namespace Accessible {

namespace {

// Walks a window's element tree depth first and turns it into indented text.
// PaintManager::DescribeAccessibleTree obtains the window's state and root element, and
// DescribeElement writes one line for an element, then calls itself for its children. Names,
// values and states are read through the same COM interfaces a client uses, so the text reflects
// what the provider answers. The small helpers append text and read VARIANTs, and all output
// gathers in one string passed down by reference.
void Append(CString& str, const wchar_t* psz)
{
    str += psz;
}

CString VariantText(const VARIANT& v)
{
    return v.vt == VT_BSTR && v.bstrVal ? CString(v.bstrVal) : CString();
}

bool VariantFlag(const VARIANT& v)
{
    // An empty variant, as left by an unanswered property, counts as false.
    return v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
}

void DescribeElement(IRawElementProviderFragment* pFragment, HWND hWnd, int nDepth, CString& out)
{
    IRawElementProviderSimple* pSimple = nullptr;
    // An element without the simple interface is left out together with its whole subtree.
    if (FAILED(pFragment->QueryInterface(IID_IRawElementProviderSimple, (void**)&pSimple)) || !pSimple)
        return;
    // The caller owns the returned VARIANT; one that holds a string must be cleared.
    auto property = [pSimple](int nId) {
        VARIANT v;
        VariantInit(&v);
        pSimple->GetPropertyValue(nId, &v);
        return v;
    };
    wchar_t szLine[96];
    for (int i = 0; i < nDepth; ++i)
        Append(out, L"  ");
    VARIANT vType = property(Uia::kControlTypeProperty);
    VARIANT vName = property(Uia::kNameProperty);
    CString strName = VariantText(vName);
    if (nDepth == 0) {
        // The window's own name and type come from its host provider.
        wchar_t szTitle[256] = {};
        ::GetWindowTextW(hWnd, szTitle, 256);
        strName = szTitle;
        Append(out, L"window");
    } else {
        Append(out, ControlTypeName(vType.vt == VT_I4 ? (int)vType.lVal : (int)Uia::kCustomControl));
    }
    Append(out, L" \"");
    Append(out, strName);
    Append(out, L"\"");
    // Cleared only now: strName already holds its own copy of the text.
    VariantClear(&vType);
    VariantClear(&vName);

    // The value a screen reader reads after the name.
    IUnknown* pUnknown = nullptr;
    if (SUCCEEDED(pSimple->GetPatternProvider(Uia::kTogglePattern, &pUnknown)) && pUnknown) {
        Uia::ToggleState state = Uia::ToggleState_Off;
        // The cast without QueryInterface relies on GetPatternProvider returning a pointer of the
        // requested pattern's own interface.
        static_cast<Uia::IToggleProvider*>(pUnknown)->get_ToggleState(&state);
        Append(out, state == Uia::ToggleState_On ? L" on" : L" off");
        pUnknown->Release();
    }
    // The old pointer was released above, so it is reset before the next query.
    pUnknown = nullptr;
    if (SUCCEEDED(pSimple->GetPatternProvider(Uia::kSelectionItemPattern, &pUnknown)) && pUnknown) {
        BOOL bSelected = FALSE;
        static_cast<Uia::ISelectionItemProvider*>(pUnknown)->get_IsSelected(&bSelected);
        Append(out, bSelected ? L" selected" : L" not selected");
        pUnknown->Release();
    }
    pUnknown = nullptr;
    if (SUCCEEDED(pSimple->GetPatternProvider(Uia::kRangeValuePattern, &pUnknown)) && pUnknown) {
        auto* pRange = static_cast<Uia::IRangeValueProvider*>(pUnknown);
        double dValue = 0, dMax = 0;
        pRange->get_Value(&dValue);
        pRange->get_Maximum(&dMax);
        swprintf(szLine, 96, L" %g of %g", dValue, dMax);
        Append(out, szLine);
        pUnknown->Release();
    }
    pUnknown = nullptr;
    if (SUCCEEDED(pSimple->GetPatternProvider(Uia::kValuePattern, &pUnknown)) && pUnknown) {
        BSTR bstr = nullptr;
        static_cast<Uia::IValueProvider*>(pUnknown)->get_Value(&bstr);
        Append(out, L" = \"");
        Append(out, bstr ? bstr : L"");
        Append(out, L"\"");
        ::SysFreeString(bstr);
        pUnknown->Release();
    }
    pUnknown = nullptr;
    if (SUCCEEDED(pSimple->GetPatternProvider(Uia::kScrollPattern, &pUnknown)) && pUnknown) {
        double dPercent = 0;
        static_cast<Uia::IScrollProvider*>(pUnknown)->get_VerticalScrollPercent(&dPercent);
        // UI Automation reports a negative percentage when there is no vertical scrolling, so
        // nothing is printed then.
        if (dPercent >= 0) {
            swprintf(szLine, 96, L" scrolled %.0f%%", dPercent);
            Append(out, szLine);
        }
        pUnknown->Release();
    }

    if (nDepth > 0) {
        CString strStates;
        auto state = [&strStates](const wchar_t* psz) {
            if (!strStates.IsEmpty())
                strStates += L", ";
            strStates += psz;
        };
        VARIANT v = property(Uia::kIsEnabledProperty);
        // The type is tested too, so that a property left unanswered does not read as disabled.
        if (v.vt == VT_BOOL && !VariantFlag(v))
            state(L"disabled");
        // Overwriting v without VariantClear leaks nothing, because these properties carry only
        // booleans.
        v = property(Uia::kHasKeyboardFocusProperty);
        if (VariantFlag(v))
            state(L"focused");
        v = property(Uia::kIsKeyboardFocusableProperty);
        if (VariantFlag(v))
            state(L"focusable");
        v = property(Uia::kIsOffscreenProperty);
        if (VariantFlag(v))
            state(L"off-screen");
        if (!strStates.IsEmpty()) {
            Append(out, L" (");
            Append(out, strStates);
            Append(out, L")");
        }
    }

    UiaRect rc = {};
    pFragment->get_BoundingRectangle(&rc);
    POINT ptOrigin = { 0, 0 };
    ::ClientToScreen(hWnd, &ptOrigin);
    // Screen position becomes client position: with the client origin at 100,50, an element at
    // 110,70 sized 80 by 24 prints [10,20 80x24].
    swprintf(szLine, 96, L" [%d,%d %dx%d]\r\n", (int)rc.left - ptOrigin.x, (int)rc.top - ptOrigin.y, (int)rc.width,
             (int)rc.height);
    Append(out, szLine);
    pSimple->Release();

    IRawElementProviderFragment* pChild = nullptr;
    pFragment->Navigate(NavigateDirection_FirstChild, &pChild);
    while (pChild) {
        DescribeElement(pChild, hWnd, nDepth + 1, out);
        IRawElementProviderFragment* pNext = nullptr;
        // The sibling is asked for before pChild is released, since the step starts from pChild.
        // Navigate hands over a new reference each time.
        pChild->Navigate(NavigateDirection_NextSibling, &pNext);
        pChild->Release();
        pChild = pNext;
    }
}

} // namespace
} // namespace Accessible

// Returns an empty string without a window or root. Call it on the window's thread: the state and
// root are reached directly here, without the hand-over that Element::Call provides.
CString PaintManager::DescribeAccessibleTree()
{
    CString out;
    if (!HasWindow())
        return out;
    Accessible::WindowState& state = Accessible::ObtainWindow(*this);
    Accessible::Element* pRoot = Accessible::RootOf(state);
    if (!pRoot)
        return out;
    // Holds the root for the length of the walk, independently of the window state's own pointer.
    pRoot->AddRef();
    Accessible::DescribeElement(static_cast<IRawElementProviderFragment*>(pRoot), m_hWnd, 0, out);
    pRoot->Release();
    return out;
}

} // namespace Vesk
