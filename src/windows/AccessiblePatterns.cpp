// The pattern objects of the provider's elements: each answers one pattern
// interface for one element and does its work through the element, on the
// window's thread, with the adapters of the control's row.
#include "windows/AccessibleElement.h"

#include "controls/MControl.h"

#include <new>

namespace Vesk {
namespace Accessible {

namespace {

// ---- patterns -------------------------------------------------------------------

// A pattern object: one interface, answered for one element.
template <class Interface>
class Pattern : public Interface {
public:
    Pattern(Element* pElement, const IID& iid) : m_pElement(pElement), m_iid(iid)
    {
        m_pElement->AddRef();
        InterlockedIncrement(&g_nObjects);
    }
    virtual ~Pattern()
    {
        m_pElement->Release();
        InterlockedDecrement(&g_nObjects);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, m_iid)) {
            *ppv = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&m_nRefs); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG n = InterlockedDecrement(&m_nRefs);
        if (n == 0)
            delete this;
        return (ULONG)n;
    }

protected:
    // The control, checked before an action (shown, enabled); the error
    // otherwise.
    static HRESULT Actor(WindowState& state, Element& element, MControl*& pControl)
    {
        pControl = element.Control();
        return pControl ? CanAct(*state.pManager, *pControl) : Uia::kElementNotAvailable;
    }
    // Runs a query on the window's thread.
    HRESULT Ask(const Work& work, Result& result) { return m_pElement->Call(work, result); }

    Element* m_pElement;

private:
    volatile LONG m_nRefs = 1;
    const IID& m_iid;
};

class InvokePattern final : public Pattern<Uia::IInvokeProvider> {
public:
    explicit InvokePattern(Element* p) : Pattern(p, Uia::kIID_Invoke) {}
    HRESULT STDMETHODCALLTYPE Invoke() override
    {
        // Checked now, run later: an invoke returns at once (the host may
        // open a modal window from the click), and runs from the window's
        // queue as the mouse's click would.
        Element* pElement = m_pElement;
        Result unused;
        const HRESULT hr = Ask(
            [pElement](WindowState& state, Result&) {
                MControl* pControl;
                return Actor(state, *pElement, pControl);
            },
            unused);
        if (FAILED(hr))
            return hr;
        return pElement->Post([pElement](WindowState& state, Result&) {
            MControl* pControl;
            const HRESULT hrAct = Actor(state, *pElement, pControl);
            return FAILED(hrAct) ? hrAct : pElement->GetKind().pInvoke->pfnInvoke(*pControl);
        });
    }
};

class TogglePattern final : public Pattern<Uia::IToggleProvider> {
public:
    explicit TogglePattern(Element* p) : Pattern(p, Uia::kIID_Toggle) {}
    HRESULT STDMETHODCALLTYPE Toggle() override
    {
        Element* pElement = m_pElement;
        Result unused;
        return Ask(
            [pElement](WindowState& state, Result&) {
                MControl* pControl;
                const HRESULT hr = Actor(state, *pElement, pControl);
                return FAILED(hr) ? hr : pElement->GetKind().pToggle->pfnToggle(*pControl);
            },
            unused);
    }
    HRESULT STDMETHODCALLTYPE get_ToggleState(Uia::ToggleState* pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = Uia::ToggleState_Off;
        Element* pElement = m_pElement;
        Result result;
        const HRESULT hr = Ask(
            [pElement](WindowState&, Result& r) {
                r.nValue = pElement->GetKind().pToggle->pfnState(*pElement->Control());
                return S_OK;
            },
            result);
        if (SUCCEEDED(hr))
            *pRetVal = (Uia::ToggleState)result.nValue;
        return hr;
    }
};

class SelectionItemPattern final : public Pattern<Uia::ISelectionItemProvider> {
public:
    explicit SelectionItemPattern(Element* p) : Pattern(p, Uia::kIID_SelectionItem) {}
    HRESULT STDMETHODCALLTYPE Select() override
    {
        Element* pElement = m_pElement;
        Result unused;
        return Ask(
            [pElement](WindowState& state, Result&) {
                MControl* pControl;
                const HRESULT hr = Actor(state, *pElement, pControl);
                return FAILED(hr) ? hr : pElement->GetKind().pSelectionItem->pfnSelect(*pControl);
            },
            unused);
    }
    // One of a group is selected at a time: adding is selecting what is
    // selected already, removing is refused for the selected one.
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return Expect(true); }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return Expect(false); }
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = FALSE;
        Result result;
        const HRESULT hr = Read(result);
        if (SUCCEEDED(hr))
            *pRetVal = result.bFlag;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        // A group is a set of siblings, not an element of its own.
        *pRetVal = nullptr;
        return S_OK;
    }

private:
    HRESULT Read(Result& result)
    {
        Element* pElement = m_pElement;
        return Ask(
            [pElement](WindowState&, Result& r) {
                r.bFlag = pElement->GetKind().pSelectionItem->pfnIsSelected(*pElement->Control()) ? TRUE : FALSE;
                return S_OK;
            },
            result);
    }
    HRESULT Expect(bool bSelected)
    {
        Result result;
        const HRESULT hr = Read(result);
        if (FAILED(hr))
            return hr;
        return (result.bFlag != FALSE) == bSelected ? S_OK : Uia::kInvalidOperation;
    }
};

class RangeValuePattern final : public Pattern<Uia::IRangeValueProvider> {
public:
    explicit RangeValuePattern(Element* p) : Pattern(p, Uia::kIID_RangeValue) {}
    HRESULT STDMETHODCALLTYPE SetValue(double dValue) override
    {
        Element* pElement = m_pElement;
        Result unused;
        return Ask(
            [pElement, dValue](WindowState& state, Result&) {
                MControl* pControl;
                const HRESULT hr = Actor(state, *pElement, pControl);
                if (FAILED(hr))
                    return hr;
                const RangeValueAdapter& range = *pElement->GetKind().pRangeValue;
                RangeInfo info;
                range.pfnRange(*pControl, info);
                if (info.bReadOnly)
                    return Uia::kElementNotEnabled;
                if (!(dValue >= info.dMinimum && dValue <= info.dMaximum))
                    return E_INVALIDARG;
                return range.pfnSetValue(*pControl, dValue);
            },
            unused);
    }
    HRESULT STDMETHODCALLTYPE get_Value(double* p) override { return Get(p, &RangeInfo::dValue); }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = TRUE;
        RangeInfo info;
        const HRESULT hr = Read(info);
        if (SUCCEEDED(hr))
            *pRetVal = info.bReadOnly ? TRUE : FALSE;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Maximum(double* p) override { return Get(p, &RangeInfo::dMaximum); }
    HRESULT STDMETHODCALLTYPE get_Minimum(double* p) override { return Get(p, &RangeInfo::dMinimum); }
    HRESULT STDMETHODCALLTYPE get_LargeChange(double* p) override { return Get(p, &RangeInfo::dLargeChange); }
    HRESULT STDMETHODCALLTYPE get_SmallChange(double* p) override { return Get(p, &RangeInfo::dSmallChange); }

private:
    HRESULT Read(RangeInfo& info)
    {
        Element* pElement = m_pElement;
        Result result;
        const HRESULT hr = Ask(
            [pElement](WindowState&, Result& r) {
                RangeInfo i;
                pElement->GetKind().pRangeValue->pfnRange(*pElement->Control(), i);
                const double d[5] = { i.dValue, i.dMinimum, i.dMaximum, i.dSmallChange, i.dLargeChange };
                std::copy(d, d + 5, r.dNumbers);
                r.bFlag = i.bReadOnly ? TRUE : FALSE;
                return S_OK;
            },
            result);
        if (SUCCEEDED(hr)) {
            info.dValue = result.dNumbers[0];
            info.dMinimum = result.dNumbers[1];
            info.dMaximum = result.dNumbers[2];
            info.dSmallChange = result.dNumbers[3];
            info.dLargeChange = result.dNumbers[4];
            info.bReadOnly = result.bFlag != FALSE;
        }
        return hr;
    }
    HRESULT Get(double* pRetVal, double RangeInfo::*pField)
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = 0;
        RangeInfo info;
        const HRESULT hr = Read(info);
        if (SUCCEEDED(hr))
            *pRetVal = info.*pField;
        return hr;
    }
};

class ScrollPattern final : public Pattern<Uia::IScrollProvider> {
public:
    explicit ScrollPattern(Element* p) : Pattern(p, Uia::kIID_Scroll) {}
    HRESULT STDMETHODCALLTYPE Scroll(Uia::ScrollAmount horizontal, Uia::ScrollAmount vertical) override
    {
        if (!Valid(horizontal) || !Valid(vertical))
            return E_INVALIDARG;
        return Act([horizontal, vertical](const ScrollAdapter& scroll, MControl& control) {
            return scroll.pfnScroll(control, horizontal, vertical);
        });
    }
    HRESULT STDMETHODCALLTYPE SetScrollPercent(double dHorizontal, double dVertical) override
    {
        for (double d : { dHorizontal, dVertical })
            if (d != Uia::kNoScroll && !(d >= 0 && d <= 100))
                return E_INVALIDARG;
        return Act([dHorizontal, dVertical](const ScrollAdapter& scroll, MControl& control) {
            return scroll.pfnSetPercent(control, dHorizontal, dVertical);
        });
    }
    HRESULT STDMETHODCALLTYPE get_HorizontalScrollPercent(double* p) override
    {
        return Get(p, [](const ScrollInfo& i) { return i.dHorizontalPercent; });
    }
    HRESULT STDMETHODCALLTYPE get_VerticalScrollPercent(double* p) override
    {
        return Get(p, [](const ScrollInfo& i) { return i.dVerticalPercent; });
    }
    HRESULT STDMETHODCALLTYPE get_HorizontalViewSize(double* p) override
    {
        return Get(p, [](const ScrollInfo& i) { return i.dHorizontalView; });
    }
    HRESULT STDMETHODCALLTYPE get_VerticalViewSize(double* p) override
    {
        return Get(p, [](const ScrollInfo& i) { return i.dVerticalView; });
    }
    HRESULT STDMETHODCALLTYPE get_HorizontallyScrollable(BOOL* p) override
    {
        return GetFlag(p, [](const ScrollInfo& i) { return i.bHorizontal; });
    }
    HRESULT STDMETHODCALLTYPE get_VerticallyScrollable(BOOL* p) override
    {
        return GetFlag(p, [](const ScrollInfo& i) { return i.bVertical; });
    }

private:
    static bool Valid(Uia::ScrollAmount amount)
    {
        return amount >= Uia::ScrollAmount_LargeDecrement && amount <= Uia::ScrollAmount_SmallIncrement;
    }
    HRESULT Act(const std::function<HRESULT(const ScrollAdapter&, MControl&)>& action)
    {
        Element* pElement = m_pElement;
        Result unused;
        return Ask(
            [pElement, action](WindowState& state, Result&) {
                MControl* pControl;
                const HRESULT hr = Actor(state, *pElement, pControl);
                return FAILED(hr) ? hr : action(*pElement->GetKind().pScroll, *pControl);
            },
            unused);
    }
    template <class Field>
    HRESULT Get(double* pRetVal, Field field)
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = 0;
        Element* pElement = m_pElement;
        Result result;
        const HRESULT hr = Ask(
            [pElement, field](WindowState&, Result& r) {
                ScrollInfo info;
                pElement->GetKind().pScroll->pfnInfo(*pElement->Control(), info);
                r.dValue = field(info);
                return S_OK;
            },
            result);
        if (SUCCEEDED(hr))
            *pRetVal = result.dValue;
        return hr;
    }
    template <class Field>
    HRESULT GetFlag(BOOL* pRetVal, Field field)
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = FALSE;
        Element* pElement = m_pElement;
        Result result;
        const HRESULT hr = Ask(
            [pElement, field](WindowState&, Result& r) {
                ScrollInfo info;
                pElement->GetKind().pScroll->pfnInfo(*pElement->Control(), info);
                r.bFlag = field(info) ? TRUE : FALSE;
                return S_OK;
            },
            result);
        if (SUCCEEDED(hr))
            *pRetVal = result.bFlag;
        return hr;
    }
};

class ValuePattern final : public Pattern<Uia::IValueProvider> {
public:
    explicit ValuePattern(Element* p) : Pattern(p, Uia::kIID_Value) {}
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR pszValue) override
    {
        if (!pszValue)
            return E_INVALIDARG;
        Element* pElement = m_pElement;
        const CString strValue(pszValue);
        Result unused;
        return Ask(
            [pElement, strValue](WindowState& state, Result&) {
                MControl* pControl;
                const HRESULT hr = Actor(state, *pElement, pControl);
                if (FAILED(hr))
                    return hr;
                const ValueAdapter& value = *pElement->GetKind().pValue;
                if (value.pfnReadOnly(*pControl))
                    return Uia::kElementNotEnabled;
                return value.pfnSetValue(*pControl, strValue);
            },
            unused);
    }
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = nullptr;
        Element* pElement = m_pElement;
        Result result;
        const HRESULT hr = Ask(
            [pElement](WindowState&, Result& r) {
                const CString strValue = pElement->GetKind().pValue->pfnValue(*pElement->Control());
                r.var.bstrVal = ::SysAllocString(strValue);
                r.var.vt = VT_BSTR;
                return r.var.bstrVal ? S_OK : E_OUTOFMEMORY;
            },
            result);
        if (SUCCEEDED(hr)) {
            *pRetVal = result.var.bstrVal;
            VariantInit(&result.var);
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = TRUE;
        Element* pElement = m_pElement;
        Result result;
        const HRESULT hr = Ask(
            [pElement](WindowState&, Result& r) {
                r.bFlag = pElement->GetKind().pValue->pfnReadOnly(*pElement->Control()) ? TRUE : FALSE;
                return S_OK;
            },
            result);
        if (SUCCEEDED(hr))
            *pRetVal = result.bFlag;
        return hr;
    }
};

class ExpandCollapsePattern final : public Pattern<Uia::IExpandCollapseProvider> {
public:
    explicit ExpandCollapsePattern(Element* p) : Pattern(p, Uia::kIID_ExpandCollapse) {}
    HRESULT STDMETHODCALLTYPE Expand() override { return Act(true); }
    HRESULT STDMETHODCALLTYPE Collapse() override { return Act(false); }
    HRESULT STDMETHODCALLTYPE get_ExpandCollapseState(Uia::ExpandCollapseState* pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = Uia::ExpandCollapseState_LeafNode;
        Element* pElement = m_pElement;
        Result result;
        const HRESULT hr = Ask(
            [pElement](WindowState&, Result& r) {
                r.nValue = pElement->GetKind().pExpandCollapse->pfnState(*pElement->Control());
                return S_OK;
            },
            result);
        if (SUCCEEDED(hr))
            *pRetVal = (Uia::ExpandCollapseState)result.nValue;
        return hr;
    }

private:
    HRESULT Act(bool bExpand)
    {
        Element* pElement = m_pElement;
        Result unused;
        return Ask(
            [pElement, bExpand](WindowState& state, Result&) {
                MControl* pControl;
                const HRESULT hr = Actor(state, *pElement, pControl);
                if (FAILED(hr))
                    return hr;
                const ExpandCollapseAdapter& adapter = *pElement->GetKind().pExpandCollapse;
                return (bExpand ? adapter.pfnExpand : adapter.pfnCollapse)(*pControl);
            },
            unused);
    }
};

} // namespace

IUnknown* MakePattern(Element& element, int nPatternId)
{
    if (element.IsRoot() || !element.Control())
        return nullptr;
    const Kind& kind = element.GetKind();
    switch (nPatternId) {
    case Uia::kInvokePattern:
        return kind.pInvoke ? static_cast<Uia::IInvokeProvider*>(new (std::nothrow) InvokePattern(&element)) : nullptr;
    case Uia::kTogglePattern:
        return kind.pToggle ? static_cast<Uia::IToggleProvider*>(new (std::nothrow) TogglePattern(&element)) : nullptr;
    case Uia::kSelectionItemPattern:
        return kind.pSelectionItem
                   ? static_cast<Uia::ISelectionItemProvider*>(new (std::nothrow) SelectionItemPattern(&element))
                   : nullptr;
    case Uia::kRangeValuePattern:
        return kind.pRangeValue
                   ? static_cast<Uia::IRangeValueProvider*>(new (std::nothrow) RangeValuePattern(&element))
                   : nullptr;
    case Uia::kScrollPattern: {
        ScrollInfo info;
        if (!kind.pScroll || !kind.pScroll->pfnInfo(*element.Control(), info))
            return nullptr;
        return static_cast<Uia::IScrollProvider*>(new (std::nothrow) ScrollPattern(&element));
    }
    case Uia::kValuePattern:
        return kind.pValue ? static_cast<Uia::IValueProvider*>(new (std::nothrow) ValuePattern(&element)) : nullptr;
    case Uia::kExpandCollapsePattern:
        return kind.pExpandCollapse
                   ? static_cast<Uia::IExpandCollapseProvider*>(new (std::nothrow) ExpandCollapsePattern(&element))
                   : nullptr;
    default:
        return nullptr;
    }
}

} // namespace Accessible
} // namespace Vesk
