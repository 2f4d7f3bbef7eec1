// The UI Automation provider of a painted window: a fragment root for the
// window and one fragment per shown control, in the tree the controls form,
// with the patterns of the control table (AccessibleTable.cpp).
//
// Threads. Every call that reads or drives a control runs on the window's
// thread. A call that arrives on another thread (the platform may call a
// provider from its own threads) is handed to the window with
// SendMessageTimeout: a window in a modal loop still answers, and a window
// that does not answer in time makes the call fail instead of hanging the
// caller. The call's results live in a record of its own, so a caller that
// gave up never has its stack written later.
//
// Lifetime. An element may outlive its control and its window (a client
// holds it). The window's lists are the truth: when a control is forgotten
// its element lets go of it, when the window goes every element does, and
// from then on each call answers UIA_E_ELEMENTNOTAVAILABLE.
#include "windows/Accessibility.h"

#include "controls/MControl.h"
#include "controls/MControlFont.h"
#include "controls/MScroll.h"
#include "core/Lock.h"
#include "windows/AccessibleTable.h"
#include "windows/AccessibleTree.h"
#include "windows/AccessibleWindow.h"
#include "windows/PaintManager.h"
#include "windows/UiaPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <new>
#include <set>
#include <vector>

namespace Vesk {
namespace Accessible {

namespace {

// ---- process-wide registers -------------------------------------------------

struct Registry {
    CRITICAL_SECTION cs;
    std::map<const PaintManager*, WindowState*> windows;
    Registry() { InitializeCriticalSection(&cs); }
};

// Never destroyed: elements released by the platform after the library's
// statics are gone must still find it.
Registry& Windows()
{
    static Registry* pRegistry = new Registry;
    return *pRegistry;
}

volatile LONG g_nObjects = 0;
Internal::AccessibleEventSink g_pfnSink = nullptr;

// The provider's private message: wParam tells which.
UINT PrivateMessage()
{
    static const UINT uMsg = ::RegisterWindowMessageW(L"Vesk.Accessibility");
    return uMsg;
}
enum : unsigned int { kCallTag = 0x56414331, kSyncTag = 0x56415331 };  // "VAC1", "VAS1"

// A call that waits longer than this for the window's thread fails.
constexpr UINT kMarshalTimeout = 5000;

VARIANT BoolVariant(bool b)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

VARIANT IntVariant(int n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

VARIANT DoubleVariant(double d)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
}

// Empty text is no value (the platform supplies its default).
VARIANT TextVariant(const wchar_t* psz)
{
    VARIANT v;
    VariantInit(&v);
    if (psz && *psz) {
        v.bstrVal = ::SysAllocString(psz);
        if (v.bstrVal)
            v.vt = VT_BSTR;
    }
    return v;
}

bool ClientsListening()
{
    const Uia::ProviderApi& api = Uia::Provider();
    return api.ClientsAreListening && api.ClientsAreListening();
}

} // namespace

// ---- the link between a window and its elements --------------------------------

// Shared by the root and every element of one window; reference counted
// from any thread. pState is read on the window's thread only.
struct Link {
    volatile LONG nRefs = 1;
    HWND hWnd = nullptr;
    DWORD dwThread = 0;
    volatile LONG bAlive = 1;
    WindowState* pState = nullptr;

    void AddRef() { InterlockedIncrement(&nRefs); }
    void Release()
    {
        if (InterlockedDecrement(&nRefs) == 0)
            delete this;
    }
};

// What a call answers. A call marshalled to the window's thread fills the
// record's own copy; the caller takes it over only once the call is done.
struct Result {
    VARIANT var;
    IUnknown* pUnknown = nullptr;  // an interface pointer of the type the call answers
    SAFEARRAY* pArray = nullptr;
    UiaRect rect = {};
    double dValue = 0;
    double dNumbers[5] = {};
    BOOL bFlag = FALSE;
    int nValue = 0;

    Result() { VariantInit(&var); }
    ~Result()
    {
        VariantClear(&var);
        if (pUnknown)
            pUnknown->Release();
        if (pArray)
            ::SafeArrayDestroy(pArray);
    }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    void TakeFrom(Result& other)
    {
        VariantClear(&var);
        var = other.var;
        VariantInit(&other.var);
        if (pUnknown)
            pUnknown->Release();
        pUnknown = other.pUnknown;
        other.pUnknown = nullptr;
        if (pArray)
            ::SafeArrayDestroy(pArray);
        pArray = other.pArray;
        other.pArray = nullptr;
        rect = other.rect;
        dValue = other.dValue;
        std::copy(other.dNumbers, other.dNumbers + 5, dNumbers);
        bFlag = other.bFlag;
        nValue = other.nValue;
    }
};

using Work = std::function<HRESULT(WindowState&, Result&)>;

// ---- elements -----------------------------------------------------------------

// What the property-change events compare.
struct Snapshot {
    CString strName;
    int nToggle = -1;
    int nSelected = -1;
    double dRange = 0;
    bool bRange = false;
};

class Element final : public IRawElementProviderSimple,
                      public IRawElementProviderFragment,
                      public IRawElementProviderFragmentRoot {
public:
    // pControl null: the window's root.
    Element(Link* pLink, MControl* pControl, int nId) : m_pLink(pLink), m_pControl(pControl), m_nId(nId)
    {
        m_pLink->AddRef();
        if (pControl)
            m_pKind = &KindOf(*pControl);
        InterlockedIncrement(&g_nObjects);
    }

    // ---- window thread --------------------------------------------------
    bool IsRoot() const { return m_bRoot; }
    void MakeRoot() { m_bRoot = true; }
    MControl* Control() const { return m_pControl; }
    const Kind& GetKind() const { return *m_pKind; }
    int Id() const { return m_nId; }
    Link* GetLink() const { return m_pLink; }
    void Detach() { m_pControl = nullptr; }
    bool Attached() const { return m_bRoot || m_pControl; }
    Snapshot& Last() { return m_last; }

    // Runs work on the window's thread (here when this is that thread), with
    // the element checked for a control and a window.
    HRESULT Call(const Work& work, Result& result);
    // The same, already on the window's thread.
    HRESULT CallHere(const Work& work, Result& result)
    {
        WindowState* pState = m_pLink->pState;
        if (!m_pLink->bAlive || !pState || !Attached())
            return Uia::kElementNotAvailable;
        return work(*pState, result);
    }
    // Queues work for the window's thread and returns at once.
    HRESULT Post(const Work& work);

    // ---- IUnknown -------------------------------------------------------
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IRawElementProviderSimple))
            *ppv = static_cast<IRawElementProviderSimple*>(this);
        else if (IsEqualIID(riid, IID_IRawElementProviderFragment))
            *ppv = static_cast<IRawElementProviderFragment*>(this);
        else if (m_bRoot && IsEqualIID(riid, IID_IRawElementProviderFragmentRoot))
            *ppv = static_cast<IRawElementProviderFragmentRoot*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&m_nRefs); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG n = InterlockedDecrement(&m_nRefs);
        if (n == 0)
            delete this;
        return (ULONG)n;
    }

    // ---- IRawElementProviderSimple --------------------------------------
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        // Answered on any thread: it reads nothing of the window.
        *pRetVal = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID patternId, IUnknown** pRetVal) override;
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID propertyId, VARIANT* pRetVal) override;
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** pRetVal) override;

    // ---- IRawElementProviderFragment ------------------------------------
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** pRetVal) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** pRetVal) override;
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* pRetVal) override;
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override;
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** pRetVal) override;

    // ---- IRawElementProviderFragmentRoot ---------------------------------
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y,
                                                       IRawElementProviderFragment** pRetVal) override;
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** pRetVal) override;

private:
    ~Element()
    {
        m_pLink->Release();
        InterlockedDecrement(&g_nObjects);
    }

    volatile LONG m_nRefs = 1;
    Link* m_pLink;
    MControl* m_pControl;          // window thread; null once the control is gone
    const Kind* m_pKind = nullptr; // the control's row (never changes)
    int m_nId;
    bool m_bRoot = false;
    Snapshot m_last;
};

namespace {

// ---- calls marshalled to the window's thread ------------------------------------

// One call on its way to the window's thread. Two references: the caller's
// and the message's. Registered while the message may still arrive, so
// that a message for a call that is over (or one meant for a window that
// no longer exists) is recognised and ignored.
struct CallRecord {
    enum : LONG { kPending, kRunning, kDone, kAbandoned };
    volatile LONG nRefs;
    LONG nState = kPending;
    Element* pElement;
    Work work;
    Result result;
    HRESULT hr = Uia::kElementNotAvailable;

    CallRecord(Element* p, const Work& w, LONG refs) : nRefs(refs), pElement(p), work(w) { p->AddRef(); }
    ~CallRecord() { pElement->Release(); }
    void Release()
    {
        if (InterlockedDecrement(&nRefs) == 0)
            delete this;
    }
};

struct CallRegistry {
    CRITICAL_SECTION cs;
    std::set<CallRecord*> calls;
    CallRegistry() { InitializeCriticalSection(&cs); }
};

CallRegistry& Calls()
{
    static CallRegistry* pCalls = new CallRegistry;
    return *pCalls;
}

// The window's side of a call: runs it unless it is over already.
void RunCall(LPARAM lParam)
{
    CallRecord* pCall = reinterpret_cast<CallRecord*>(lParam);
    CallRegistry& calls = Calls();
    {
        ScopedLock lock(calls.cs);
        if (!calls.calls.count(pCall) || pCall->nState != CallRecord::kPending)
            return;
        pCall->nState = CallRecord::kRunning;
    }
    pCall->hr = pCall->pElement->CallHere(pCall->work, pCall->result);
    {
        ScopedLock lock(calls.cs);
        pCall->nState = CallRecord::kDone;
        calls.calls.erase(pCall);
    }
    pCall->Release();
}

// Ends every call still waiting for a window that is going: their messages
// will never be answered.
void AbandonCalls(const Link* pLink)
{
    std::vector<CallRecord*> gone;
    {
        CallRegistry& calls = Calls();
        ScopedLock lock(calls.cs);
        for (auto it = calls.calls.begin(); it != calls.calls.end();) {
            CallRecord* pCall = *it;
            if (pCall->pElement->GetLink() == pLink && pCall->nState == CallRecord::kPending) {
                pCall->nState = CallRecord::kAbandoned;
                gone.push_back(pCall);
                it = calls.calls.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (CallRecord* pCall : gone)
        pCall->Release();
}

} // namespace

HRESULT Element::Call(const Work& work, Result& result)
{
    if (!m_pLink->bAlive)
        return Uia::kElementNotAvailable;
    if (::GetCurrentThreadId() == m_pLink->dwThread)
        return CallHere(work, result);

    HWND hWnd = m_pLink->hWnd;
    CallRecord* pCall = new (std::nothrow) CallRecord(this, work, 2);
    if (!pCall)
        return E_OUTOFMEMORY;
    CallRegistry& calls = Calls();
    {
        ScopedLock lock(calls.cs);
        calls.calls.insert(pCall);
    }
    DWORD_PTR dwAnswer = 0;
    const bool bSent = ::IsWindow(hWnd) &&
                       ::SendMessageTimeoutW(hWnd, PrivateMessage(), kCallTag, (LPARAM)pCall,
                                             SMTO_NORMAL | SMTO_ABORTIFHUNG, kMarshalTimeout, &dwAnswer) != 0;
    HRESULT hr;
    {
        ScopedLock lock(calls.cs);
        switch (pCall->nState) {
        case CallRecord::kPending:
            // Never reached the window: the message's reference goes here.
            pCall->nState = CallRecord::kAbandoned;
            calls.calls.erase(pCall);
            pCall->Release();
            hr = bSent ? Uia::kElementNotAvailable : Uia::kTimeout;
            break;
        case CallRecord::kDone:
            result.TakeFrom(pCall->result);
            hr = pCall->hr;
            break;
        case CallRecord::kRunning:
            // Still running (the window entered a modal loop meanwhile):
            // the record keeps its results and frees them itself.
            hr = Uia::kTimeout;
            break;
        default:
            hr = Uia::kElementNotAvailable;  // the window went
            break;
        }
    }
    pCall->Release();
    return hr;
}

HRESULT Element::Post(const Work& work)
{
    if (!m_pLink->bAlive)
        return Uia::kElementNotAvailable;
    CallRecord* pCall = new (std::nothrow) CallRecord(this, work, 1);
    if (!pCall)
        return E_OUTOFMEMORY;
    CallRegistry& calls = Calls();
    {
        ScopedLock lock(calls.cs);
        calls.calls.insert(pCall);
    }
    if (::PostMessageW(m_pLink->hWnd, PrivateMessage(), kCallTag, (LPARAM)pCall))
        return S_OK;
    {
        ScopedLock lock(calls.cs);
        if (calls.calls.erase(pCall) == 0)
            return S_OK;  // abandoned meanwhile, reference gone with it
    }
    pCall->Release();
    return Uia::kElementNotAvailable;
}

// ---- the window state -----------------------------------------------------------

WindowState* FindWindow(const PaintManager& pm)
{
    Registry& reg = Windows();
    ScopedLock lock(reg.cs);
    auto it = reg.windows.find(&pm);
    return it == reg.windows.end() ? nullptr : it->second;
}

WindowState& ObtainWindow(PaintManager& pm)
{
    Registry& reg = Windows();
    ScopedLock lock(reg.cs);
    WindowState*& pState = reg.windows[&pm];
    if (!pState) {
        pState = new WindowState(&pm);
        // Bright amber: it stands out on the dark default skin and on light
        // skins alike.
        pState->clrCue = RGB(255, 196, 0);
    }
    return *pState;
}

namespace {

bool WindowAlive(const PaintManager& pm)
{
    HWND hWnd = pm.GetPaintWnd();
    return hWnd && ::IsWindow(hWnd);
}

// The link of the window, made when the first element is.
Link* LinkOf(WindowState& state)
{
    if (!state.pLink) {
        Link* pLink = new (std::nothrow) Link;
        if (!pLink)
            return nullptr;
        pLink->hWnd = state.pManager->GetPaintWnd();
        pLink->dwThread = ::GetWindowThreadProcessId(pLink->hWnd, nullptr);
        pLink->pState = &state;
        state.pLink = pLink;
    }
    return state.pLink;
}

Element* RootOf(WindowState& state)
{
    if (!state.pRoot && WindowAlive(*state.pManager)) {
        if (Link* pLink = LinkOf(state)) {
            state.pRoot = new (std::nothrow) Element(pLink, nullptr, 0);
            if (state.pRoot)
                state.pRoot->MakeRoot();
        }
    }
    return state.pRoot;
}

void TakeSnapshot(WindowState& state, Element& element, Snapshot& snap);

// The element of a control of the window (made on first need); null when
// there is no window.
Element* ElementOf(WindowState& state, MControl* pControl)
{
    if (!pControl)
        return RootOf(state);
    // Only a control that tells this window when it goes.
    if (pControl->GetManager() != state.pManager)
        return nullptr;
    auto it = state.elements.find(pControl);
    if (it != state.elements.end())
        return it->second;
    if (!WindowAlive(*state.pManager))
        return nullptr;
    Link* pLink = LinkOf(state);
    Element* pElement = pLink ? new (std::nothrow) Element(pLink, pControl, state.nNextId++) : nullptr;
    if (!pElement)
        return nullptr;
    state.elements[pControl] = pElement;
    // Events report changes from what the element showed when it was made.
    TakeSnapshot(state, *pElement, pElement->Last());
    return pElement;
}

// A new reference to an element as the interface a call answers.
template <class Interface>
IUnknown* Answer(Element* pElement)
{
    if (!pElement)
        return nullptr;
    pElement->AddRef();
    return static_cast<Interface*>(pElement);
}

void RaiseToSink(WindowState& state, int nEventId, int nPropertyId, Element& element)
{
    if (g_pfnSink)
        g_pfnSink(state.pManager->GetPaintWnd(), nEventId, nPropertyId,
                  element.Control() ? element.Control()->GetControlID() : 0);
}

// ---- what a control tells -------------------------------------------------------

const HostInfo* HostInfoOf(WindowState& state, const MControl& control)
{
    auto it = state.hostInfo.find(&control);
    return it == state.hostInfo.end() ? nullptr : &it->second;
}

CString TitleOf(MControl& control)
{
    MControlFont* pFont = dynamic_cast<MControlFont*>(&control);
    return pFont ? pFont->GetControlTitle() : CString();
}

CString NameOf(WindowState& state, MControl& control, const Kind& kind)
{
    if (const HostInfo* pInfo = HostInfoOf(state, control))
        if (!pInfo->strName.IsEmpty())
            return pInfo->strName;
    if (kind.nameFrom == NameFrom::Title && !kind.bTitleIsHelp) {
        CString strTitle = TitleOf(control);
        if (!strTitle.IsEmpty())
            return strTitle;
    }
    const wchar_t* pszTooltip = control.GetTooltip();
    if (pszTooltip && *pszTooltip)
        return CString(pszTooltip);
    return kind.pszFixedName ? CString(kind.pszFixedName) : CString();
}

CString HelpOf(WindowState& state, MControl& control, const Kind& kind)
{
    const HostInfo* pInfo = HostInfoOf(state, control);
    if (pInfo && !pInfo->strDescription.IsEmpty())
        return pInfo->strDescription;
    if (kind.bTitleIsHelp)
        return TitleOf(control);
    // The tooltip, unless it already serves as the name.
    const wchar_t* pszTooltip = control.GetTooltip();
    if (!pszTooltip || !*pszTooltip)
        return CString();
    const CString strName = NameOf(state, control, kind);
    return strName == CString(pszTooltip) ? CString() : CString(pszTooltip);
}

int TypeOf(WindowState& state, MControl& control, const Kind& kind)
{
    const HostInfo* pInfo = HostInfoOf(state, control);
    return pInfo && pInfo->nRole > 0 ? pInfo->nRole : kind.nControlType;
}

bool IsDecorative(WindowState& state, MControl& control)
{
    const HostInfo* pInfo = HostInfoOf(state, control);
    return pInfo && pInfo->nRole < 0;
}

// Enabled, and so is every control above it.
bool EnabledChain(PaintManager& pm, MControl& control)
{
    for (MControl* p = &control; p; p = OwnerOf(pm, *p))
        if (!p->IsEnabled())
            return false;
    return true;
}

bool HasFocus(PaintManager& pm, MControl& control)
{
    return pm.GetFocusControl() == &control && ::GetFocus() == pm.GetPaintWnd();
}

bool Offscreen(PaintManager& pm, MControl& control)
{
    HWND hWnd = pm.GetPaintWnd();
    if (!::IsWindowVisible(hWnd) || ::IsIconic(hWnd) || !IsShown(pm, control))
        return true;
    return !PlacementOf(pm, control).Visible();
}

// Whether an action may run: the control is shown and takes input.
HRESULT CanAct(PaintManager& pm, MControl& control)
{
    if (!IsShown(pm, control))
        return Uia::kElementNotAvailable;
    if (!EnabledChain(pm, control) || !control.GetRresponse())
        return Uia::kElementNotEnabled;
    return S_OK;
}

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

// The pattern object of an element, or null when its row (or its state, for
// scrolling) offers no such pattern.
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

// ---- properties -----------------------------------------------------------------

VARIANT RootProperty(WindowState&, int nPropertyId)
{
    // The window's own host provider supplies its name, type and the rest.
    if (nPropertyId == Uia::kFrameworkIdProperty)
        return TextVariant(L"Vesk");
    VARIANT v;
    VariantInit(&v);
    return v;
}

VARIANT ControlProperty(WindowState& state, Element& element, int nPropertyId)
{
    MControl& control = *element.Control();
    PaintManager& pm = *state.pManager;
    const Kind& kind = element.GetKind();
    switch (nPropertyId) {
    case Uia::kControlTypeProperty:
        return IntVariant(TypeOf(state, control, kind));
    case Uia::kNameProperty:
        return TextVariant(NameOf(state, control, kind));
    case Uia::kAutomationIdProperty: {
        wchar_t szId[16];
        swprintf(szId, 16, L"%u", control.GetControlID());
        return TextVariant(szId);
    }
    case Uia::kClassNameProperty:
        return TextVariant(kind.pszClassName);
    case Uia::kFrameworkIdProperty:
        return TextVariant(L"Vesk");
    case Uia::kIsEnabledProperty:
        return BoolVariant(EnabledChain(pm, control));
    case Uia::kIsKeyboardFocusableProperty:
        return BoolVariant(control.IsTabStop() && EnabledChain(pm, control));
    case Uia::kHasKeyboardFocusProperty:
        return BoolVariant(HasFocus(pm, control));
    case Uia::kHelpTextProperty:
        return TextVariant(HelpOf(state, control, kind));
    case Uia::kFullDescriptionProperty: {
        const HostInfo* pInfo = HostInfoOf(state, control);
        return TextVariant(pInfo ? (const wchar_t*)pInfo->strDescription : nullptr);
    }
    case Uia::kIsOffscreenProperty:
        return BoolVariant(Offscreen(pm, control));
    case Uia::kIsControlElementProperty:
    case Uia::kIsContentElementProperty:
        return BoolVariant(!IsDecorative(state, control));
    case Uia::kOrientationProperty:
        if (kind.nControlType == Uia::kScrollBarControl) {
            AccessibleView::Bar bar;
            if (MScroll* pBar = dynamic_cast<MScroll*>(&control))
                if (AccessibleView::ReadBar(*pBar, bar))
                    return IntVariant(bar.bVertical ? Uia::OrientationType_Vertical
                                                    : Uia::OrientationType_Horizontal);
        }
        break;
    // The patterns' states, also as plain properties.
    case Uia::kToggleToggleStateProperty:
        if (kind.pToggle)
            return IntVariant(kind.pToggle->pfnState(control));
        break;
    case Uia::kSelectionItemIsSelectedProperty:
        if (kind.pSelectionItem)
            return BoolVariant(kind.pSelectionItem->pfnIsSelected(control));
        break;
    case Uia::kRangeValueValueProperty:
        if (kind.pRangeValue) {
            RangeInfo info;
            kind.pRangeValue->pfnRange(control, info);
            return DoubleVariant(info.dValue);
        }
        break;
    case Uia::kValueValueProperty:
        if (kind.pValue)
            return TextVariant(kind.pValue->pfnValue(control));
        break;
    default:
        break;
    }
    VARIANT v;
    VariantInit(&v);
    return v;
}

// ---- events ---------------------------------------------------------------------

void TakeSnapshot(WindowState& state, Element& element, Snapshot& snap)
{
    MControl* pControl = element.Control();
    if (!pControl)
        return;
    const Kind& kind = element.GetKind();
    snap.strName = NameOf(state, *pControl, kind);
    snap.nToggle = kind.pToggle ? (int)kind.pToggle->pfnState(*pControl) : -1;
    snap.nSelected = kind.pSelectionItem ? (kind.pSelectionItem->pfnIsSelected(*pControl) ? 1 : 0) : -1;
    snap.bRange = kind.pRangeValue != nullptr;
    if (snap.bRange) {
        RangeInfo info;
        kind.pRangeValue->pfnRange(*pControl, info);
        snap.dRange = info.dValue;
    }
}

void RaiseProperty(WindowState& state, Element& element, int nPropertyId, VARIANT oldValue, VARIANT newValue)
{
    if (ClientsListening()) {
        const Uia::ProviderApi& api = Uia::Provider();
        if (api.RaiseAutomationPropertyChangedEvent)
            api.RaiseAutomationPropertyChangedEvent(&element, nPropertyId, oldValue, newValue);
    }
    RaiseToSink(state, Uia::kAutomationPropertyChangedEvent, nPropertyId, element);
    VariantClear(&oldValue);
    VariantClear(&newValue);
}

void RaiseEvent(WindowState& state, Element& element, int nEventId)
{
    if (ClientsListening()) {
        const Uia::ProviderApi& api = Uia::Provider();
        if (api.RaiseAutomationEvent)
            api.RaiseAutomationEvent(&element, nEventId);
    }
    RaiseToSink(state, nEventId, 0, element);
}

void AnnounceFocus(WindowState& state, MControl* pFocus)
{
    Element* pElement = ElementOf(state, pFocus);
    if (!pElement)
        return;
    RaiseEvent(state, *pElement, Uia::kAutomationFocusChangedEvent);
    // For clients of the older accessibility interface: the element's id,
    // negative as windowless content numbers its children.
    ::NotifyWinEvent(EVENT_OBJECT_FOCUS, state.pManager->GetPaintWnd(), OBJID_CLIENT,
                     pFocus ? (LONG)-pElement->Id() : (LONG)CHILDID_SELF);
}

// A fingerprint of the shown tree: which controls, in which order, where.
void HashTree(PaintManager& pm, MControl* pOwner, unsigned long long& h, std::vector<MControl*>& scratch)
{
    ChildrenOf(pm, pOwner, scratch, true);
    const std::vector<MControl*> children = scratch;
    auto mix = [&h](unsigned long long v) {
        h ^= v;
        h *= 1099511628211ULL;
    };
    mix(0x5B);
    for (MControl* pChild : children) {
        mix((unsigned long long)(UINT_PTR)pChild);
        HashTree(pm, pChild, h, scratch);
    }
    mix(0x5D);
}

void CheckStructure(WindowState& state)
{
    unsigned long long h = 1469598103934665603ULL;
    std::vector<MControl*> scratch;
    HashTree(*state.pManager, nullptr, h, scratch);
    const bool bChanged = state.bStructureKnown && h != state.nStructure;
    state.nStructure = h;
    state.bStructureKnown = true;
    if (!bChanged)
        return;
    Element* pRoot = RootOf(state);
    if (!pRoot)
        return;
    if (ClientsListening()) {
        const Uia::ProviderApi& api = Uia::Provider();
        if (api.RaiseStructureChangedEvent) {
            // The root's runtime id is its window's: the window prefix and
            // the handle.
            int rid[2] = { 42, (int)(INT_PTR)state.pManager->GetPaintWnd() };
            api.RaiseStructureChangedEvent(pRoot, Uia::StructureChangeType_ChildrenInvalidated, rid, 2);
        }
    }
    RaiseToSink(state, Uia::kStructureChangedEvent, 0, *pRoot);
}

void CheckProperties(WindowState& state)
{
    // Copied first: a client called from an event may make elements.
    std::vector<Element*> elements;
    for (auto& entry : state.elements) {
        entry.second->AddRef();
        elements.push_back(entry.second);
    }
    for (Element* pElement : elements) {
        if (pElement->Control()) {
            Snapshot now;
            TakeSnapshot(state, *pElement, now);
            Snapshot& last = pElement->Last();
            if (now.strName != last.strName)
                RaiseProperty(state, *pElement, Uia::kNameProperty, TextVariant(last.strName),
                              TextVariant(now.strName));
            if (now.nToggle != last.nToggle)
                RaiseProperty(state, *pElement, Uia::kToggleToggleStateProperty, IntVariant(last.nToggle),
                              IntVariant(now.nToggle));
            if (now.nSelected != last.nSelected)
                RaiseProperty(state, *pElement, Uia::kSelectionItemIsSelectedProperty,
                              BoolVariant(last.nSelected == 1), BoolVariant(now.nSelected == 1));
            if (now.bRange && now.dRange != last.dRange)
                RaiseProperty(state, *pElement, Uia::kRangeValueValueProperty, DoubleVariant(last.dRange),
                              DoubleVariant(now.dRange));
            pElement->Last() = now;
        }
        pElement->Release();
    }
}

void Sync(WindowState& state)
{
    InterlockedExchange(&state.bSyncPending, 0);
    PaintManager& pm = *state.pManager;
    if (!WindowAlive(pm))
        return;

    // The cue follows the focus control.
    const CRect rcCue = CueRectFor(state);
    if (rcCue != state.rcCue) {
        if (!state.rcCue.IsRectEmpty())
            pm.InvalidateRect(state.rcCue, FALSE);
        if (!rcCue.IsRectEmpty())
            pm.InvalidateRect(rcCue, FALSE);
    }

    // Focus is announced while the window holds the keyboard.
    MControl* pFocus = pm.GetFocusControl();
    if (pFocus && !IsShown(pm, *pFocus))
        pFocus = nullptr;
    const bool bWindowFocus = ::GetFocus() == pm.GetPaintWnd();
    if (!bWindowFocus) {
        state.bFocusKnown = false;
    } else if (!state.bFocusKnown || pFocus != state.pAnnouncedFocus) {
        state.bFocusKnown = true;
        state.pAnnouncedFocus = pFocus;
        AnnounceFocus(state, pFocus);
    }

    if (!state.bHandedOut && !g_pfnSink)
        return;
    if (!g_pfnSink && !ClientsListening())
        return;
    CheckStructure(state);
    CheckProperties(state);
}

// Every element lets go of its control and of the window.
void Disconnect(WindowState& state)
{
    const Uia::ProviderApi& api = Uia::Provider();
    const bool bTell = state.bHandedOut && api.DisconnectProvider;
    for (auto& entry : state.elements) {
        entry.second->Detach();
        if (bTell)
            api.DisconnectProvider(entry.second);
        entry.second->Release();
    }
    state.elements.clear();
    if (Element* pRoot = state.pRoot) {
        state.pRoot = nullptr;
        if (bTell)
            api.DisconnectProvider(pRoot);
        pRoot->Release();
    }
    if (Link* pLink = state.pLink) {
        state.pLink = nullptr;
        InterlockedExchange(&pLink->bAlive, 0);
        pLink->pState = nullptr;
        AbandonCalls(pLink);
        // The platform lets go of the window's root.
        if (state.bHandedOut && api.ReturnRawElementProvider && ::IsWindow(pLink->hWnd))
            api.ReturnRawElementProvider(pLink->hWnd, 0, 0, nullptr);
        pLink->Release();
    }
    state.bHandedOut = false;
    state.bFocusKnown = false;
    state.pAnnouncedFocus = nullptr;
    state.bStructureKnown = false;
    state.pKeyPressed = nullptr;
    state.rcCue = CRect();
}

// ---- the tree dump --------------------------------------------------------------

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
    return v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
}

void DescribeElement(IRawElementProviderFragment* pFragment, HWND hWnd, int nDepth, CString& out)
{
    IRawElementProviderSimple* pSimple = nullptr;
    if (FAILED(pFragment->QueryInterface(IID_IRawElementProviderSimple, (void**)&pSimple)) || !pSimple)
        return;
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
    VariantClear(&vType);
    VariantClear(&vName);

    // The value a screen reader reads after the name.
    IUnknown* pUnknown = nullptr;
    if (SUCCEEDED(pSimple->GetPatternProvider(Uia::kTogglePattern, &pUnknown)) && pUnknown) {
        Uia::ToggleState state = Uia::ToggleState_Off;
        static_cast<Uia::IToggleProvider*>(pUnknown)->get_ToggleState(&state);
        Append(out, state == Uia::ToggleState_On ? L" on" : L" off");
        pUnknown->Release();
    }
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
        if (v.vt == VT_BOOL && !VariantFlag(v))
            state(L"disabled");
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
    swprintf(szLine, 96, L" [%d,%d %dx%d]\r\n", (int)rc.left - ptOrigin.x, (int)rc.top - ptOrigin.y, (int)rc.width,
             (int)rc.height);
    Append(out, szLine);
    pSimple->Release();

    IRawElementProviderFragment* pChild = nullptr;
    pFragment->Navigate(NavigateDirection_FirstChild, &pChild);
    while (pChild) {
        DescribeElement(pChild, hWnd, nDepth + 1, out);
        IRawElementProviderFragment* pNext = nullptr;
        pChild->Navigate(NavigateDirection_NextSibling, &pNext);
        pChild->Release();
        pChild = pNext;
    }
}

} // namespace

// ---- the element's methods ------------------------------------------------------

HRESULT Element::GetPatternProvider(PATTERNID patternId, IUnknown** pRetVal)
{
    if (!pRetVal)
        return E_POINTER;
    *pRetVal = nullptr;
    Result result;
    const HRESULT hr = Call(
        [this, patternId](WindowState&, Result& r) {
            r.pUnknown = MakePattern(*this, patternId);
            return S_OK;
        },
        result);
    if (SUCCEEDED(hr)) {
        *pRetVal = result.pUnknown;
        result.pUnknown = nullptr;
    }
    return hr;
}

HRESULT Element::GetPropertyValue(PROPERTYID propertyId, VARIANT* pRetVal)
{
    if (!pRetVal)
        return E_POINTER;
    VariantInit(pRetVal);
    Result result;
    const HRESULT hr = Call(
        [this, propertyId](WindowState& state, Result& r) {
            r.var = IsRoot() ? RootProperty(state, propertyId) : ControlProperty(state, *this, propertyId);
            return S_OK;
        },
        result);
    if (SUCCEEDED(hr)) {
        *pRetVal = result.var;
        VariantInit(&result.var);
    }
    return hr;
}

HRESULT Element::get_HostRawElementProvider(IRawElementProviderSimple** pRetVal)
{
    if (!pRetVal)
        return E_POINTER;
    *pRetVal = nullptr;
    if (!m_bRoot)
        return S_OK;
    if (!m_pLink->bAlive)
        return Uia::kElementNotAvailable;
    const Uia::ProviderApi& api = Uia::Provider();
    return api.HostProviderFromHwnd ? api.HostProviderFromHwnd(m_pLink->hWnd, pRetVal) : S_OK;
}

HRESULT Element::Navigate(NavigateDirection direction, IRawElementProviderFragment** pRetVal)
{
    if (!pRetVal)
        return E_POINTER;
    *pRetVal = nullptr;
    Result result;
    const HRESULT hr = Call(
        [this, direction](WindowState& state, Result& r) {
            PaintManager& pm = *state.pManager;
            std::vector<MControl*> list;
            MControl* pTarget = nullptr;
            bool bRoot = false;
            if (direction == NavigateDirection_FirstChild || direction == NavigateDirection_LastChild) {
                if (!IsRoot() && !IsShown(pm, *Control()))
                    return S_OK;
                ChildrenOf(pm, IsRoot() ? nullptr : Control(), list, true);
                if (!list.empty())
                    pTarget = direction == NavigateDirection_FirstChild ? list.front() : list.back();
            } else if (!IsRoot()) {
                bool bFound = true;
                MControl* pOwner = OwnerOf(pm, *Control(), &bFound);
                if (!bFound)
                    return S_OK;
                if (direction == NavigateDirection_Parent) {
                    pTarget = pOwner;
                    bRoot = !pOwner;
                } else if (IsShown(pm, *Control())) {
                    ChildrenOf(pm, pOwner, list, true);
                    for (size_t i = 0; i < list.size(); ++i)
                        if (list[i] == Control()) {
                            if (direction == NavigateDirection_NextSibling && i + 1 < list.size())
                                pTarget = list[i + 1];
                            else if (direction == NavigateDirection_PreviousSibling && i > 0)
                                pTarget = list[i - 1];
                            break;
                        }
                }
            }
            if (pTarget || bRoot)
                r.pUnknown = Answer<IRawElementProviderFragment>(ElementOf(state, pTarget));
            return S_OK;
        },
        result);
    if (SUCCEEDED(hr)) {
        *pRetVal = static_cast<IRawElementProviderFragment*>(result.pUnknown);
        result.pUnknown = nullptr;
    }
    return hr;
}

HRESULT Element::GetRuntimeId(SAFEARRAY** pRetVal)
{
    if (!pRetVal)
        return E_POINTER;
    *pRetVal = nullptr;
    // The root is its window: the platform gives it the window's runtime id.
    if (m_bRoot)
        return m_pLink->bAlive ? S_OK : Uia::kElementNotAvailable;
    Result result;
    const HRESULT hr = Call(
        [this](WindowState&, Result& r) {
            r.pArray = ::SafeArrayCreateVector(VT_I4, 0, 2);
            if (!r.pArray)
                return E_OUTOFMEMORY;
            LONG nIds[2] = { Uia::kAppendRuntimeId, m_nId };
            for (LONG i = 0; i < 2; ++i)
                ::SafeArrayPutElement(r.pArray, &i, &nIds[i]);
            return S_OK;
        },
        result);
    if (SUCCEEDED(hr)) {
        *pRetVal = result.pArray;
        result.pArray = nullptr;
    }
    return hr;
}

HRESULT Element::get_BoundingRectangle(UiaRect* pRetVal)
{
    if (!pRetVal)
        return E_POINTER;
    *pRetVal = {};
    Result result;
    const HRESULT hr = Call(
        [this](WindowState& state, Result& r) {
            PaintManager& pm = *state.pManager;
            CRect rc;
            if (IsRoot())
                pm.GetClientRect(rc);
            else
                rc = PlacementOf(pm, *Control()).rcWindow;
            POINT pt = { rc.left, rc.top };
            ::ClientToScreen(pm.GetPaintWnd(), &pt);
            r.rect = { (double)pt.x, (double)pt.y, (double)rc.Width(), (double)rc.Height() };
            return S_OK;
        },
        result);
    if (SUCCEEDED(hr))
        *pRetVal = result.rect;
    return hr;
}

HRESULT Element::SetFocus()
{
    Result unused;
    return Call(
        [this](WindowState& state, Result&) {
            PaintManager& pm = *state.pManager;
            if (!IsRoot()) {
                const HRESULT hr = CanAct(pm, *Control());
                if (FAILED(hr))
                    return hr;
            }
            ::SetFocus(pm.GetPaintWnd());
            pm.SetFocusControl(IsRoot() ? nullptr : Control());
            return S_OK;
        },
        unused);
}

HRESULT Element::get_FragmentRoot(IRawElementProviderFragmentRoot** pRetVal)
{
    if (!pRetVal)
        return E_POINTER;
    *pRetVal = nullptr;
    Result result;
    const HRESULT hr = Call(
        [](WindowState& state, Result& r) {
            r.pUnknown = Answer<IRawElementProviderFragmentRoot>(RootOf(state));
            return S_OK;
        },
        result);
    if (SUCCEEDED(hr)) {
        *pRetVal = static_cast<IRawElementProviderFragmentRoot*>(result.pUnknown);
        result.pUnknown = nullptr;
    }
    return hr;
}

HRESULT Element::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** pRetVal)
{
    if (!pRetVal)
        return E_POINTER;
    *pRetVal = nullptr;
    Result result;
    const HRESULT hr = Call(
        [x, y](WindowState& state, Result& r) {
            PaintManager& pm = *state.pManager;
            POINT pt = { (LONG)std::floor(x), (LONG)std::floor(y) };
            ::ScreenToClient(pm.GetPaintWnd(), &pt);
            // The topmost shown control under the point, as deep as it goes.
            MControl* pHit = nullptr;
            std::vector<MControl*> list;
            for (MControl* pOwner = nullptr;;) {
                ChildrenOf(pm, pOwner, list, true);
                MControl* pDeeper = nullptr;
                for (size_t i = list.size(); i-- > 0;) {
                    const Placement place = PlacementOf(pm, *list[i]);
                    CRect rcShown;
                    if (rcShown.IntersectRect(place.rcWindow, place.rcClip) && rcShown.PtInRect(pt)) {
                        pDeeper = list[i];
                        break;
                    }
                }
                if (!pDeeper)
                    break;
                pHit = pOwner = pDeeper;
            }
            if (pHit)
                r.pUnknown = Answer<IRawElementProviderFragment>(ElementOf(state, pHit));
            return S_OK;
        },
        result);
    if (SUCCEEDED(hr)) {
        *pRetVal = static_cast<IRawElementProviderFragment*>(result.pUnknown);
        result.pUnknown = nullptr;
    }
    return hr;
}

HRESULT Element::GetFocus(IRawElementProviderFragment** pRetVal)
{
    if (!pRetVal)
        return E_POINTER;
    *pRetVal = nullptr;
    Result result;
    const HRESULT hr = Call(
        [](WindowState& state, Result& r) {
            PaintManager& pm = *state.pManager;
            MControl* pFocus = pm.GetFocusControl();
            if (pFocus && IsShown(pm, *pFocus))
                r.pUnknown = Answer<IRawElementProviderFragment>(ElementOf(state, pFocus));
            return S_OK;
        },
        result);
    if (SUCCEEDED(hr)) {
        *pRetVal = static_cast<IRawElementProviderFragment*>(result.pUnknown);
        result.pUnknown = nullptr;
    }
    return hr;
}

void RequestSync(WindowState& state)
{
    HWND hWnd = state.pManager->GetPaintWnd();
    if (!hWnd || !::IsWindow(hWnd) || InterlockedCompareExchange(&state.bSyncPending, 1, 0) != 0)
        return;
    if (!::PostMessageW(hWnd, PrivateMessage(), kSyncTag, 0))
        InterlockedExchange(&state.bSyncPending, 0);
}

} // namespace Accessible

// ---- hooks of the paint manager ---------------------------------------------------

namespace Accessibility {

using namespace Accessible;

bool OnWindowMessage(PaintManager& pm, unsigned int uMsg, unsigned int wParam, long lParam, long& lResult)
{
    if (uMsg == WM_GETOBJECT) {
        const Uia::ProviderApi& api = Uia::Provider();
        // UI Automation asks for the root; clients of the older interface ask
        // for the client object, which the platform then serves from the
        // same provider where it can (otherwise the default one answers).
        if (((LONG)lParam != Uia::kRootObjectId && (LONG)lParam != OBJID_CLIENT) || !api.ReturnRawElementProvider)
            return false;
        WindowState& state = ObtainWindow(pm);
        Element* pRoot = RootOf(state);
        if (!pRoot)
            return false;
        state.bHandedOut = true;
        lResult = (long)api.ReturnRawElementProvider(pm.GetPaintWnd(), wParam, lParam, pRoot);
        return lResult != 0;
    }
    if (uMsg == PrivateMessage()) {
        if (wParam == kCallTag) {
            RunCall((LPARAM)lParam);
        } else if (wParam == kSyncTag) {
            if (WindowState* pState = FindWindow(pm))
                Sync(*pState);
        } else {
            return false;
        }
        lResult = 1;
        return true;
    }
    switch (uMsg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (WindowState* pState = FindWindow(pm)) {
            // A Space press never outlives the keyboard.
            if (uMsg == WM_KILLFOCUS)
                EndKeyPress(*pState, false);
            RequestSync(*pState);
        }
        return false;
    case WM_UPDATEUISTATE:
        // Answered by the default procedure as well, which keeps the
        // window's state.
        NoteUIState(ObtainWindow(pm), wParam);
        return false;
    default:
        return false;
    }
}

void ControlAdded(PaintManager& pm)
{
    if (WindowState* pState = FindWindow(pm))
        if (pState->bHandedOut || g_pfnSink)
            RequestSync(*pState);
}

void ForgetControl(PaintManager& pm, MControl* pControl)
{
    WindowState* pState = FindWindow(pm);
    if (!pState || !pControl)
        return;
    pState->hostInfo.erase(pControl);
    if (pState->pKeyPressed == pControl)
        pState->pKeyPressed = nullptr;
    if (pState->pAnnouncedFocus == pControl) {
        pState->pAnnouncedFocus = nullptr;
        pState->bFocusKnown = false;
    }
    auto it = pState->elements.find(pControl);
    if (it != pState->elements.end()) {
        Element* pElement = it->second;
        pState->elements.erase(it);
        pElement->Detach();
        const Uia::ProviderApi& api = Uia::Provider();
        if (pState->bHandedOut && api.DisconnectProvider)
            api.DisconnectProvider(pElement);
        pElement->Release();
    }
    if (pState->pLink)
        RequestSync(*pState);
}

void FocusMoved(PaintManager& pm)
{
    WindowState& state = ObtainWindow(pm);
    // A Space press belongs to the control that had the focus.
    if (state.pKeyPressed && state.pKeyPressed != pm.GetFocusControl())
        EndKeyPress(state, false);
    RequestSync(state);
}

void Painted(PaintManager& pm)
{
    if (WindowState* pState = FindWindow(pm))
        if (pState->bHandedOut || g_pfnSink)
            RequestSync(*pState);
}

void WindowGone(PaintManager& pm)
{
    if (WindowState* pState = FindWindow(pm))
        Disconnect(*pState);
}

void ForgetWindow(PaintManager& pm)
{
    WindowState* pState = nullptr;
    {
        Registry& reg = Windows();
        ScopedLock lock(reg.cs);
        auto it = reg.windows.find(&pm);
        if (it == reg.windows.end())
            return;
        pState = it->second;
        reg.windows.erase(it);
    }
    Disconnect(*pState);
    delete pState;
}

} // namespace Accessibility

// ---- what hosts call ------------------------------------------------------------------

namespace {

Accessible::HostInfo* HostInfoFor(PaintManager& pm, MControl* pControl)
{
    if (!pControl)
        return nullptr;
    // Only controls this window forgets when they go may be remembered.
    if (pControl->GetManager() && pControl->GetManager() != &pm)
        return nullptr;
    return &Accessible::ObtainWindow(pm).hostInfo[pControl];
}

} // namespace

void PaintManager::SetAccessibleName(MControl* pControl, const wchar_t* pszName)
{
    if (Accessible::HostInfo* pInfo = HostInfoFor(*this, pControl)) {
        pInfo->strName = pszName ? pszName : L"";
        Accessibility::Painted(*this);
    }
}

void PaintManager::SetAccessibleDescription(MControl* pControl, const wchar_t* pszDescription)
{
    if (Accessible::HostInfo* pInfo = HostInfoFor(*this, pControl))
        pInfo->strDescription = pszDescription ? pszDescription : L"";
}

void PaintManager::SetAccessibleRole(MControl* pControl, int nControlType)
{
    if (Accessible::HostInfo* pInfo = HostInfoFor(*this, pControl))
        pInfo->nRole = nControlType;
}

CString PaintManager::DescribeAccessibleTree()
{
    CString out;
    if (!HasWindow())
        return out;
    Accessible::WindowState& state = Accessible::ObtainWindow(*this);
    Accessible::Element* pRoot = Accessible::RootOf(state);
    if (!pRoot)
        return out;
    pRoot->AddRef();
    Accessible::DescribeElement(static_cast<IRawElementProviderFragment*>(pRoot), m_hWnd, 0, out);
    pRoot->Release();
    return out;
}

// ---- for tests --------------------------------------------------------------------------

namespace Internal {

IUnknown* AccessibleElementForTesting(PaintManager* pManager, MControl* pControl)
{
    if (!pManager)
        return nullptr;
    Accessible::WindowState& state = Accessible::ObtainWindow(*pManager);
    Accessible::Element* pElement = Accessible::ElementOf(state, pControl);
    if (!pElement)
        return nullptr;
    pElement->AddRef();
    return static_cast<IRawElementProviderSimple*>(pElement);
}

long AccessibleObjectsForTesting()
{
    return InterlockedCompareExchange(&Accessible::g_nObjects, 0, 0);
}

void SetAccessibleEventSinkForTesting(AccessibleEventSink pfnSink)
{
    Accessible::g_pfnSink = pfnSink;
}

} // namespace Internal
} // namespace Vesk
