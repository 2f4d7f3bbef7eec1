// The pattern objects of the provider's elements: each answers one pattern
// interface for one element and does its work through the element, on the
// window's thread, with the adapters of the control's row.
#include "windows/AccessibleElement.h"

#include "controls/MControl.h"
#include "windows/ComObject.h"

#include <new>

namespace Vesk {
namespace Accessible {

namespace {

// A pattern object: one interface, answered for one element.
template <class Interface>
class Pattern : public Interface {
public:
    // The IID is kept as a reference, so it must outlive the object; the derived classes below
    // pass the constants of the Uia namespace, never a temporary.
    Pattern(Element* pElement, const IID& iid) : m_pElement(pElement), m_iid(iid)
    {
        // A client may keep a pattern after it has let go of the element. This reference keeps the
        // element, and through it the link to the window, alive until the pattern is destroyed.
        m_pElement->AddRef();
        InterlockedIncrement(&g_nObjects);
    }
    virtual ~Pattern()
    {
        // This may be the element's last reference, which then deletes it and releases its link on
        // whatever thread the client let the pattern go.
        m_pElement->Release();
        InterlockedDecrement(&g_nObjects);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        return AnswerInterface<Interface>(this, riid, m_iid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&m_nRefs); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The new count is kept in a local because no member may be read once the object has
        // deleted itself.
        const LONG n = InterlockedDecrement(&m_nRefs);
        if (n == 0)
            delete this;
        return (ULONG)n;
    }

protected:
    // An action on the window's thread: act(row, control) once the control
    // is checked (shown, enabled), the refusal otherwise.
    template <class Act>
    static Work Action(Element* pElement, Act act)
    {
        // The work returns only a result code and leaves the Result record untouched. The same
        // work serves a waiting call (Perform) and a queued one (Post in InvokePattern), so
        // everything it depends on is looked up when it runs.
        return [pElement, act](WindowState& state, Result&) {
            // The control is read when the work runs, not when it is built, because Detach may
            // have cleared it in between. The null test also covers a root, which CallHere lets
            // through without a control.
            MControl* pControl = pElement->Control();
            const HRESULT hr = pControl ? CanAct(*state.pManager, *pControl) : Uia::kElementNotAvailable;
            return FAILED(hr) ? hr : act(pElement->GetKind(), *pControl);
        };
    }
    template <class Act>
    HRESULT Perform(Act act)
    {
        // Call demands a record to fill, but an action answers with its HRESULT alone: CanAct's
        // refusal, the adapter's own result, or kElementNotAvailable when the element is gone.
        Result unused;
        return m_pElement->Call(Action(m_pElement, act), unused);
    }

    // A number the row's adapter reads on the window's thread (a state, a
    // flag, a value: each fits a double exactly), stored into *pRetVal;
    // *pRetVal holds fallback when the element cannot answer.
    template <class T, class Read>
    HRESULT Query(T* pRetVal, T fallback, Read read)
    {
        // The pointer is tested before any call is made to the window's thread, and the fallback
        // is stored right after, so a failing call still leaves the client a defined value beside
        // the error code.
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = fallback;
        Element* pElement = m_pElement;
        Result result;
        // Reading skips CanAct, unlike Perform, so a disabled or hidden control still tells its
        // state. Only an element that has lost its window, control or part is refused.
        const HRESULT hr = pElement->Call(
            [pElement, read](WindowState&, Result& r) {
                // The control is dereferenced without a test: CallHere has already turned away a
                // detached element, and MakePattern gives a root no pattern. The number travels as
                // a double and is cast back to T below, so a state of 1 goes out as 1.0 and
                // returns as 1.
                r.dValue = (double)read(pElement->GetKind(), *pElement->Control());
                return S_OK;
            },
            result);
        if (SUCCEEDED(hr))
            *pRetVal = (T)result.dValue;
        return hr;
    }

    Element* m_pElement;

private:
    volatile LONG m_nRefs = 1;
    const IID& m_iid;
};

// One of a group is selected at a time: adding to the selection is
// selecting what is selected already, removing is refused for the selected
// one.
HRESULT ExpectSelected(Uia::ISelectionItemProvider& item, BOOL bSelected)
{
    // Nothing is changed here; the present state is only compared with the wanted one. With the
    // item selected, AddToSelection gets S_OK and RemoveFromSelection kInvalidOperation; with it
    // unselected, the two answers swap. The plain comparison works because both get_IsSelected
    // methods store exactly TRUE or FALSE.
    BOOL bNow = FALSE;
    const HRESULT hr = item.get_IsSelected(&bNow);
    if (FAILED(hr))
        return hr;
    return bNow == bSelected ? S_OK : Uia::kInvalidOperation;
}

class InvokePattern final : public Pattern<Uia::IInvokeProvider> {
public:
    explicit InvokePattern(Element* p) : Pattern(p, Uia::kIID_Invoke) {}
    HRESULT STDMETHODCALLTYPE Invoke() override
    {
        // Checked now, run later: an invoke returns at once (the host may
        // open a modal window from the click), and runs from the window's
        // queue as the mouse's click would.
        const HRESULT hr = Perform([](const Kind&, MControl&) { return S_OK; });
        // The empty action above runs just the checks, so a client learns at once that the control
        // is gone, hidden or disabled, and nothing is queued in that case.
        if (FAILED(hr))
            return hr;
        // Action repeats the checks when the queued work runs, since the control may have been
        // disabled or removed after the first test. What the click itself returns does not reach
        // the client, which sees only whether the work could be queued.
        return m_pElement->Post(
            Action(m_pElement, [](const Kind& kind, MControl& control) { return kind.pInvoke->pfnInvoke(control); }));
    }
};

// Toggling goes through Perform and so needs a control that takes input, while the state is read
// through Query and is answered for a disabled control too.
class TogglePattern final : public Pattern<Uia::IToggleProvider> {
public:
    explicit TogglePattern(Element* p) : Pattern(p, Uia::kIID_Toggle) {}
    HRESULT STDMETHODCALLTYPE Toggle() override
    {
        return Perform([](const Kind& kind, MControl& control) { return kind.pToggle->pfnToggle(control); });
    }
    HRESULT STDMETHODCALLTYPE get_ToggleState(Uia::ToggleState* pRetVal) override
    {
        // Off is what the client finds in its variable on failure; the returned code, not this
        // value, tells the two cases apart.
        return Query(pRetVal, Uia::ToggleState_Off,
                     [](const Kind& kind, MControl& control) { return kind.pToggle->pfnState(control); });
    }
};

// For a control that is itself the item, such as one member of a group. Rows and tabs use
// PartSelectionItemPattern, which works with the part's index.
class SelectionItemPattern final : public Pattern<Uia::ISelectionItemProvider> {
public:
    explicit SelectionItemPattern(Element* p) : Pattern(p, Uia::kIID_SelectionItem) {}
    HRESULT STDMETHODCALLTYPE Select() override
    {
        return Perform(
            [](const Kind& kind, MControl& control) { return kind.pSelectionItem->pfnSelect(control); });
    }
    // Adding never selects the item: an unselected one is refused, and the client has to call
    // Select to move the selection.
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return ExpectSelected(*this, TRUE); }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return ExpectSelected(*this, FALSE); }
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* pRetVal) override
    {
        return Query(pRetVal, FALSE, [](const Kind& kind, MControl& control) {
            return kind.pSelectionItem->pfnIsSelected(control) ? TRUE : FALSE;
        });
    }
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        // A group is a set of siblings, not an element of its own.
        *pRetVal = nullptr;
        // Success with a null pointer tells the client that there is no container, which is
        // different from a failed call.
        return S_OK;
    }
};

// A row of a list or a tab of a tab control: one of its control's parts, one
// selected at a time; the control is the container.
class PartSelectionItemPattern final : public Pattern<Uia::ISelectionItemProvider> {
public:
    explicit PartSelectionItemPattern(Element* p) : Pattern(p, Uia::kIID_SelectionItem) {}
    HRESULT STDMETHODCALLTYPE Select() override
    {
        // The index is fixed for the element's life, so it can be read on the calling thread and
        // captured by value. CallHere compares it with the current count before the work runs:
        // after a list shrinks to 4 rows, part 4 answers kElementNotAvailable and pfnSelect is not
        // reached.
        const int nPart = m_pElement->Part();
        return Perform(
            [nPart](const Kind& kind, MControl& control) { return kind.pParts->pfnSelect(control, nPart); });
    }
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return ExpectSelected(*this, TRUE); }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return ExpectSelected(*this, FALSE); }
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* pRetVal) override
    {
        const int nPart = m_pElement->Part();
        return Query(pRetVal, FALSE, [nPart](const Kind& kind, MControl& control) {
            // The adapter gives the index of the selected part, negative when there is none, so
            // with nothing selected no part matches, as part indexes start at 0.
            return kind.pParts->pfnSelected(control) == nPart ? TRUE : FALSE;
        });
    }
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = nullptr;
        Element* pElement = m_pElement;
        Result result;
        const HRESULT hr = pElement->Call(
            [pElement](WindowState& state, Result& r) {
                // Without a part index ElementOf gives the element of the control itself, the list
                // or tab control that holds this part. Answer adds the reference that the client
                // will own.
                r.pUnknown = Answer<IRawElementProviderSimple>(ElementOf(state, pElement->Control()));
                return S_OK;
            },
            result);
        // The reference moves from the record to the client. The cast back is valid because Answer
        // stored this very interface, and clearing the record's pointer keeps its destructor from
        // releasing what the client now holds.
        if (SUCCEEDED(hr)) {
            *pRetVal = static_cast<IRawElementProviderSimple*>(result.pUnknown);
            result.pUnknown = nullptr;
        }
        return hr;
    }
};

// A row brought into view as the list's bar brings it.
class ScrollItemPattern final : public Pattern<Uia::IScrollItemProvider> {
public:
    explicit ScrollItemPattern(Element* p) : Pattern(p, Uia::kIID_ScrollItem) {}
    HRESULT STDMETHODCALLTYPE ScrollIntoView() override
    {
        // pfnScrollIntoView is called without a null test because MakePattern makes this object
        // only for rows of the table that have it. The checks of Perform apply, so a disabled list
        // is not scrolled.
        const int nPart = m_pElement->Part();
        return Perform([nPart](const Kind& kind, MControl& control) {
            return kind.pParts->pfnScrollIntoView(control, nPart);
        });
    }
};

// A control of parts: its selected part (one at most).
class SelectionPattern final : public Pattern<Uia::ISelectionProvider> {
public:
    explicit SelectionPattern(Element* p) : Pattern(p, Uia::kIID_Selection) {}
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = nullptr;
        Element* pElement = m_pElement;
        Result result;
        const HRESULT hr = pElement->Call(
            [pElement](WindowState& state, Result& r) {
                MControl& control = *pElement->Control();
                // The selected index and the part's element are taken in one piece of work on the
                // window's thread, so the selection cannot move between the two steps through
                // another thread.
                const int nSelected = pElement->GetKind().pParts->pfnSelected(control);
                Element* pPart = nSelected >= 0 ? ElementOf(state, &control, nSelected) : nullptr;
                // No selection is answered with an empty array, not a null one. With row 3
                // selected the array holds one element, the one for part 3; with -1 it has length
                // 0.
                r.pArray = ::SafeArrayCreateVector(VT_UNKNOWN, 0, pPart ? 1 : 0);
                if (!r.pArray)
                    return E_OUTOFMEMORY;
                if (pPart) {
                    LONG i = 0;
                    // Element derives from IUnknown along three paths, so the conversion has to
                    // name one of them. The array takes a reference of its own when the pointer is
                    // put in, and destroying the array releases it.
                    IUnknown* pUnknown = static_cast<IRawElementProviderSimple*>(pPart);
                    ::SafeArrayPutElement(r.pArray, &i, pUnknown);
                }
                return S_OK;
            },
            result);
        // The array passes to the client, who destroys it; the record must forget it or its
        // destructor would destroy it first.
        if (SUCCEEDED(hr)) {
            *pRetVal = result.pArray;
            result.pArray = nullptr;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = FALSE;
        return S_OK;
    }
    // A list may have no row selected; so may a tab control whose
    // selection names no tab.
    HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = FALSE;
        return S_OK;
    }
};

class RangeValuePattern final : public Pattern<Uia::IRangeValueProvider> {
public:
    explicit RangeValuePattern(Element* p) : Pattern(p, Uia::kIID_RangeValue) {}
    HRESULT STDMETHODCALLTYPE SetValue(double dValue) override
    {
        return Perform([dValue](const Kind& kind, MControl& control) {
            RangeInfo info;
            // The limits are read in the same work that sets the value, so the check uses the
            // control's current range and not one a client fetched earlier.
            kind.pRangeValue->pfnRange(control, info);
            // This comes before the range test, so a read-only control answers kElementNotEnabled
            // for any number. It also guards the call below, as a row may have no pfnSetValue.
            if (info.bReadOnly || !kind.pRangeValue->pfnSetValue)
                return Uia::kElementNotEnabled;
            // Written as a negated test so that NaN, which fails both comparisons, is refused too.
            // With a range of 0 to 100, 100 is accepted and 100.5 gives E_INVALIDARG.
            if (!(dValue >= info.dMinimum && dValue <= info.dMaximum))
                return (HRESULT)E_INVALIDARG;
            return kind.pRangeValue->pfnSetValue(control, dValue);
        });
    }
    HRESULT STDMETHODCALLTYPE get_Value(double* p) override { return Get(p, &RangeInfo::dValue); }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* pRetVal) override
    {
        // The fallback is TRUE, so an element that cannot answer does not look editable.
        return Query(pRetVal, TRUE, [](const Kind& kind, MControl& control) {
            RangeInfo info;
            kind.pRangeValue->pfnRange(control, info);
            return info.bReadOnly ? TRUE : FALSE;
        });
    }
    HRESULT STDMETHODCALLTYPE get_Maximum(double* p) override { return Get(p, &RangeInfo::dMaximum); }
    HRESULT STDMETHODCALLTYPE get_Minimum(double* p) override { return Get(p, &RangeInfo::dMinimum); }
    HRESULT STDMETHODCALLTYPE get_LargeChange(double* p) override { return Get(p, &RangeInfo::dLargeChange); }
    HRESULT STDMETHODCALLTYPE get_SmallChange(double* p) override { return Get(p, &RangeInfo::dSmallChange); }

private:
    // The member pointer picks one field of a freshly read RangeInfo. Each getter is a call of its
    // own, so a value and a maximum read one after the other may come from different moments.
    HRESULT Get(double* pRetVal, double RangeInfo::*pField)
    {
        return Query(pRetVal, 0.0, [pField](const Kind& kind, MControl& control) {
            RangeInfo info;
            kind.pRangeValue->pfnRange(control, info);
            return info.*pField;
        });
    }
};

class ScrollPattern final : public Pattern<Uia::IScrollProvider> {
public:
    explicit ScrollPattern(Element* p) : Pattern(p, Uia::kIID_Scroll) {}
    HRESULT STDMETHODCALLTYPE Scroll(Uia::ScrollAmount horizontal, Uia::ScrollAmount vertical) override
    {
        // Values outside the enumeration are refused on the calling thread, so the adapter never
        // receives one.
        if (!Valid(horizontal) || !Valid(vertical))
            return E_INVALIDARG;
        return Perform([horizontal, vertical](const Kind& kind, MControl& control) {
            return kind.pScroll->pfnScroll(control, horizontal, vertical);
        });
    }
    HRESULT STDMETHODCALLTYPE SetScrollPercent(double dHorizontal, double dVertical) override
    {
        // Each axis is either kNoScroll or a percentage from 0 to 100. So 50 with kNoScroll
        // passes, while 100.5 or NaN on either axis refuses the whole call before anything
        // scrolls. kNoScroll is handed on to the adapter as it is.
        for (double d : { dHorizontal, dVertical })
            if (d != Uia::kNoScroll && !(d >= 0 && d <= 100))
                return E_INVALIDARG;
        return Perform([dHorizontal, dVertical](const Kind& kind, MControl& control) {
            return kind.pScroll->pfnSetPercent(control, dHorizontal, dVertical);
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
        return Get(p, [](const ScrollInfo& i) { return i.bHorizontal ? TRUE : FALSE; });
    }
    HRESULT STDMETHODCALLTYPE get_VerticallyScrollable(BOOL* p) override
    {
        return Get(p, [](const ScrollInfo& i) { return i.bVertical ? TRUE : FALSE; });
    }

private:
    static bool Valid(Uia::ScrollAmount amount)
    {
        // The test relies on these two being the lowest and highest values of the enumeration,
        // with the rest lying between them.
        return amount >= Uia::ScrollAmount_LargeDecrement && amount <= Uia::ScrollAmount_SmallIncrement;
    }
    template <class T, class Field>
    HRESULT Get(T* pRetVal, Field field)
    {
        // T() is the fallback, 0.0 for the percentages and sizes and FALSE for the flags. The
        // field function runs on the window's thread, on a ScrollInfo filled for this call alone.
        return Query(pRetVal, T(), [field](const Kind& kind, MControl& control) {
            ScrollInfo info;
            kind.pScroll->pfnInfo(control, info);
            return field(info);
        });
    }
};

class ValuePattern final : public Pattern<Uia::IValueProvider> {
public:
    explicit ValuePattern(Element* p) : Pattern(p, Uia::kIID_Value) {}
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR pszValue) override
    {
        if (!pszValue)
            return E_INVALIDARG;
        // The text is copied before the call because the buffer belongs to the caller; the work
        // then carries its own copy to the window's thread.
        const CString strValue(pszValue);
        return Perform([strValue](const Kind& kind, MControl& control) {
            // The two refusals differ: a control that is read-only now gives kElementNotEnabled,
            // while a kind of control with no way to set its text gives kInvalidOperation.
            if (kind.pValue->pfnReadOnly(control))
                return Uia::kElementNotEnabled;
            if (!kind.pValue->pfnSetValue)
                return Uia::kInvalidOperation;
            return kind.pValue->pfnSetValue(control, strValue);
        });
    }
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = nullptr;
        Element* pElement = m_pElement;
        Result result;
        const HRESULT hr = pElement->Call(
            [pElement](WindowState&, Result& r) {
                const CString strValue = pElement->GetKind().pValue->pfnValue(*pElement->Control());
                // Empty text becomes an empty BSTR, not a null one, so null here means only that
                // memory ran out. The type is set even then, which does no harm, since clearing a
                // variant with a null BSTR frees nothing.
                r.var.bstrVal = ::SysAllocString(strValue);
                r.var.vt = VT_BSTR;
                return r.var.bstrVal ? S_OK : E_OUTOFMEMORY;
            },
            result);
        // The string passes to the client. VariantInit marks the record's variant empty without
        // freeing anything; VariantClear in its place would free the string just handed over.
        if (SUCCEEDED(hr)) {
            *pRetVal = result.var.bstrVal;
            VariantInit(&result.var);
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* pRetVal) override
    {
        return Query(pRetVal, TRUE, [](const Kind& kind, MControl& control) {
            return kind.pValue->pfnReadOnly(control) ? TRUE : FALSE;
        });
    }
};

// Expanding and collapsing need a control that takes input; the state can be read without that,
// and is LeafNode, nothing to expand, when the element cannot answer.
class ExpandCollapsePattern final : public Pattern<Uia::IExpandCollapseProvider> {
public:
    explicit ExpandCollapsePattern(Element* p) : Pattern(p, Uia::kIID_ExpandCollapse) {}
    HRESULT STDMETHODCALLTYPE Expand() override
    {
        return Perform([](const Kind& kind, MControl& control) { return kind.pExpandCollapse->pfnExpand(control); });
    }
    HRESULT STDMETHODCALLTYPE Collapse() override
    {
        return Perform(
            [](const Kind& kind, MControl& control) { return kind.pExpandCollapse->pfnCollapse(control); });
    }
    HRESULT STDMETHODCALLTYPE get_ExpandCollapseState(Uia::ExpandCollapseState* pRetVal) override
    {
        return Query(pRetVal, Uia::ExpandCollapseState_LeafNode,
                     [](const Kind& kind, MControl& control) { return kind.pExpandCollapse->pfnState(control); });
    }
};

// A new pattern object as its interface; null when the row has no adapter
// for it (or memory ran out).
template <class Object, class Interface, class Adapter>
IUnknown* Make(Element& element, const Adapter* pAdapter)
{
    // The adapter only decides whether the pattern exists. It is not stored: the object looks it
    // up through the element's Kind at each call, which is why the methods above use it without a
    // null test.
    if (!pAdapter)
        return nullptr;
    // A new object starts with one reference, and that one goes to the caller, so no AddRef is
    // needed. If the allocation fails the constructor does not run, the element gains no
    // reference, and the cast of null stays null.
    return static_cast<Interface*>(new (std::nothrow) Object(&element));
}

} // namespace

IUnknown* MakePattern(Element& element, int nPatternId)
{
    // This must come before GetKind: a root is built without a control, so its Kind pointer is
    // null. A detached element still has its Kind but gets no new patterns.
    if (element.IsRoot() || !element.Control())
        return nullptr;
    const Kind& kind = element.GetKind();
    // A part shares the Kind of its control, so it is settled here and never reaches the second
    // switch. Otherwise a row would offer its list's own patterns, such as scrolling.
    if (element.IsPart()) {
        switch (nPatternId) {
        case Uia::kSelectionItemPattern:
            return Make<PartSelectionItemPattern, Uia::ISelectionItemProvider>(element, kind.pParts);
        case Uia::kScrollItemPattern:
            // Passing null for the adapter makes Make answer null, so parts whose control cannot
            // bring them into view do not offer this pattern.
            return Make<ScrollItemPattern, Uia::IScrollItemProvider>(
                element, kind.pParts->pfnScrollIntoView ? kind.pParts : nullptr);
        default:
            return nullptr;
        }
    }
    switch (nPatternId) {
    case Uia::kSelectionPattern:
        // The same pParts that gives parts their selection item makes the control itself the
        // selection container.
        return Make<SelectionPattern, Uia::ISelectionProvider>(element, kind.pParts);
    case Uia::kInvokePattern:
        return Make<InvokePattern, Uia::IInvokeProvider>(element, kind.pInvoke);
    case Uia::kTogglePattern:
        return Make<TogglePattern, Uia::IToggleProvider>(element, kind.pToggle);
    case Uia::kSelectionItemPattern:
        return Make<SelectionItemPattern, Uia::ISelectionItemProvider>(element, kind.pSelectionItem);
    case Uia::kRangeValuePattern:
        return Make<RangeValuePattern, Uia::IRangeValueProvider>(element, kind.pRangeValue);
    case Uia::kScrollPattern: {
        // Only while the content is larger than the control.
        ScrollInfo info;
        // pfnInfo is asked only when the row has a scroll adapter. The answer follows the
        // control's present state, so the same element may offer the pattern at one time and not
        // at another.
        const bool bScrolls = kind.pScroll && kind.pScroll->pfnInfo(*element.Control(), info);
        return Make<ScrollPattern, Uia::IScrollProvider>(element, bScrolls ? kind.pScroll : nullptr);
    }
    case Uia::kValuePattern:
        return Make<ValuePattern, Uia::IValueProvider>(element, kind.pValue);
    case Uia::kExpandCollapsePattern:
        return Make<ExpandCollapsePattern, Uia::IExpandCollapseProvider>(element, kind.pExpandCollapse);
    default:
        return nullptr;
    }
}

} // namespace Accessible
} // namespace Vesk
