#pragma once

// Library-internal: the elements of the UI Automation provider and what the
// provider's files share. An element is one control of a window (or the
// window itself, the root); it answers on any thread and does its work on
// the window's thread (AccessibleElement.cpp); its patterns are objects of
// their own (AccessiblePatterns.cpp). A part of a control (a list's row, a
// tab) is an element too: the control's, with the part's index.
#include "windows/AccessibleTable.h"
#include "windows/AccessibleWindow.h"
#include "windows/UiaPlatform.h"

#include <functional>

namespace Vesk {
namespace Accessible {

// Elements and pattern objects alive in the process.
extern volatile LONG g_nObjects;

// The provider's private message: wParam tells which.
UINT PrivateMessage();
enum : unsigned int { kCallTag = 0x56414331, kSyncTag = 0x56415331 };  // "VAC1", "VAS1"

inline VARIANT BoolVariant(bool b)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

inline VARIANT IntVariant(int n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

inline VARIANT DoubleVariant(double d)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
}

// Empty text is no value (the platform supplies its default).
inline VARIANT TextVariant(const wchar_t* psz)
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
    double dValue = 0;             // a number: state, flag or value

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
    // pControl null: the window's root. nPart -1: the control itself.
    Element(Link* pLink, MControl* pControl, int nId, int nPart = -1)
        : m_pLink(pLink), m_pControl(pControl), m_nId(nId), m_nPart(nPart)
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
    // The part's index, or -1 for the control itself (and the root).
    int Part() const { return m_nPart; }
    bool IsPart() const { return m_nPart >= 0; }
    const PartsAdapter* Parts() const { return m_pKind ? m_pKind->pParts : nullptr; }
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
        // A row or tab deleted since is gone, as a deleted control is.
        if (IsPart() && m_nPart >= m_pKind->pParts->pfnCount(*m_pControl))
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
    int m_nPart;
    bool m_bRoot = false;
    Snapshot m_last;
};

// ---- shared by the provider's files --------------------------------------------

// A call for the window's thread that arrived in its private message.
void RunCall(LPARAM lParam);
// Ends every call still waiting for a window that is going.
void AbandonCalls(const Link* pLink);

// The root of the window, and the element of a control of it (made on first
// need; null without a window, or for a control of another paint manager).
Element* RootOf(WindowState& state);
Element* ElementOf(WindowState& state, MControl* pControl, int nPart = -1);

// A new reference to an element as the interface a call answers.
template <class Interface>
IUnknown* Answer(Element* pElement)
{
    if (!pElement)
        return nullptr;
    pElement->AddRef();
    return static_cast<Interface*>(pElement);
}

// What the property-change events compare, as the element shows it now.
void TakeSnapshot(WindowState& state, Element& element, Snapshot& snap);
// Whether an action may run: the control is shown and takes input.
HRESULT CanAct(PaintManager& pm, MControl& control);
// The pattern object of an element, or null when its row (or its state,
// for scrolling) offers no such pattern.
IUnknown* MakePattern(Element& element, int nPatternId);

} // namespace Accessible
} // namespace Vesk
