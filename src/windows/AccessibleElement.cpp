// The elements of the UI Automation provider: what each answers, and the
// hand-over of calls to the window's thread.
//
// Every call that reads or drives a control runs on the window's thread. A
// call that arrives on another thread (the platform may call a provider
// from its own threads) is handed to the window with SendMessageTimeout: a
// window in a modal loop still answers, and a window that does not answer in
// time makes the call fail instead of hanging the caller. The call's results
// live in a record of its own, so a caller that gave up never has its stack
// written later.
#include "windows/AccessibleElement.h"

#include "controls/MControl.h"
#include "controls/MControlFont.h"
#include "controls/MScroll.h"
#include "core/Lock.h"
#include "windows/AccessibleTree.h"
#include "windows/PaintManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <set>
#include <vector>

namespace Vesk {
namespace Accessible {

volatile LONG g_nObjects = 0;

UINT PrivateMessage()
{
    static const UINT uMsg = ::RegisterWindowMessageW(L"Vesk.Accessibility");
    return uMsg;
}

namespace {

// A call that waits longer than this for the window's thread fails.
constexpr UINT kMarshalTimeout = 5000;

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

} // namespace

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

namespace {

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

// ---- what a control tells -------------------------------------------------------

const HostInfo* HostInfoOf(WindowState& state, const MControl& control)
{
    auto it = state.hostInfo.find(&control);
    return it == state.hostInfo.end() ? nullptr : &it->second;
}

// Text as a screen reader reads it: titles are often padded with spaces
// to make room for an icon.
CString Trimmed(CString str)
{
    str.Trim();
    return str;
}

CString TitleOf(MControl& control)
{
    MControlFont* pFont = dynamic_cast<MControlFont*>(&control);
    return pFont ? Trimmed(pFont->GetControlTitle()) : CString();
}

CString TooltipOf(MControl& control)
{
    const wchar_t* pszTooltip = control.GetTooltip();
    return pszTooltip ? Trimmed(CString(pszTooltip)) : CString();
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
    const CString strTooltip = TooltipOf(control);
    if (!strTooltip.IsEmpty())
        return strTooltip;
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
    const CString strTooltip = TooltipOf(control);
    if (strTooltip.IsEmpty() || NameOf(state, control, kind) == strTooltip)
        return CString();
    return strTooltip;
}

int TypeOf(WindowState& state, MControl& control, const Kind& kind)
{
    const HostInfo* pInfo = HostInfoOf(state, control);
    return pInfo && pInfo->nRole > 0 ? pInfo->nRole : kind.nControlType;
}

bool IsDecorative(WindowState& state, MControl& control, const Kind& kind)
{
    const HostInfo* pInfo = HostInfoOf(state, control);
    if (pInfo && pInfo->nRole < 0)
        return true;
    return kind.bDecorationUnlessNamed && NameOf(state, control, kind).IsEmpty();
}

// Enabled, and so is every control above it. A passive control (a label,
// disabled only so that it takes no press) counts as enabled itself.
bool EnabledChain(PaintManager& pm, MControl& control)
{
    for (MControl* p = &control; p; p = OwnerOf(pm, *p))
        if (!p->IsEnabled() && !(p == &control && KindOf(control).bPassive))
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

// Where a part is on the window, in client coordinates: its rectangle in
// the control moved as the control is by the panels above it. Empty while
// the part is not drawn.
CRect PartWindowRect(PaintManager& pm, Element& element, CRect* prcClip = nullptr)
{
    MControl& control = *element.Control();
    CRect rc = element.Parts()->pfnRect(control, element.Part());
    const Placement place = PlacementOf(pm, control);
    if (prcClip)
        *prcClip = place.rcClip;
    if (rc.IsRectEmpty())
        return CRect();
    const CRect rcControl = control.GetRect();
    rc.OffsetRect(place.rcWindow.left - rcControl.left, place.rcWindow.top - rcControl.top);
    return rc;
}

bool PartOffscreen(PaintManager& pm, Element& element)
{
    if (Offscreen(pm, *element.Control()))
        return true;
    CRect rcClip, rcShown;
    const CRect rc = PartWindowRect(pm, element, &rcClip);
    return !rcShown.IntersectRect(rc, rcClip);
}

VARIANT PartProperty(WindowState& state, Element& element, int nPropertyId)
{
    MControl& control = *element.Control();
    PaintManager& pm = *state.pManager;
    const PartsAdapter& parts = *element.Parts();
    switch (nPropertyId) {
    case Uia::kControlTypeProperty:
        return IntVariant(parts.nControlType);
    case Uia::kNameProperty:
        return TextVariant(Trimmed(parts.pfnName(control, element.Part())));
    case Uia::kAutomationIdProperty: {
        wchar_t szId[32];
        swprintf(szId, 32, L"%u.%d", control.GetControlID(), element.Part());
        return TextVariant(szId);
    }
    case Uia::kClassNameProperty:
        return TextVariant(parts.pszClassName);
    case Uia::kFrameworkIdProperty:
        return TextVariant(L"Vesk");
    case Uia::kIsEnabledProperty:
        return BoolVariant(EnabledChain(pm, control));
    case Uia::kIsKeyboardFocusableProperty:
    case Uia::kHasKeyboardFocusProperty:
        return BoolVariant(false);
    case Uia::kIsOffscreenProperty:
        return BoolVariant(PartOffscreen(pm, element));
    case Uia::kIsControlElementProperty:
    case Uia::kIsContentElementProperty:
        return BoolVariant(true);
    case Uia::kSelectionItemIsSelectedProperty:
        return BoolVariant(parts.pfnSelected(control) == element.Part());
    default:
        break;
    }
    VARIANT v;
    VariantInit(&v);
    return v;
}

VARIANT ControlProperty(WindowState& state, Element& element, int nPropertyId)
{
    if (element.IsPart())
        return PartProperty(state, element, nPropertyId);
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
        return BoolVariant(!IsDecorative(state, control, kind));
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

} // namespace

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

// The element of a control of the window (made on first need); null when
// there is no window.
Element* ElementOf(WindowState& state, MControl* pControl, int nPart)
{
    if (!pControl)
        return RootOf(state);
    // Only a control that tells this window when it goes.
    if (pControl->GetManager() != state.pManager)
        return nullptr;
    if (nPart >= 0) {
        const PartsAdapter* pParts = KindOf(*pControl).pParts;
        if (!pParts || nPart >= pParts->pfnCount(*pControl))
            return nullptr;
    } else {
        nPart = -1;
    }
    const auto key = std::make_pair(pControl, nPart);
    auto it = state.elements.find(key);
    if (it != state.elements.end())
        return it->second;
    if (!WindowAlive(*state.pManager))
        return nullptr;
    Link* pLink = LinkOf(state);
    Element* pElement = pLink ? new (std::nothrow) Element(pLink, pControl, state.nNextId++, nPart) : nullptr;
    if (!pElement)
        return nullptr;
    state.elements[key] = pElement;
    // Events report changes from what the element showed when it was made.
    TakeSnapshot(state, *pElement, pElement->Last());
    return pElement;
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

void TakeSnapshot(WindowState& state, Element& element, Snapshot& snap)
{
    MControl* pControl = element.Control();
    if (!pControl)
        return;
    const Kind& kind = element.GetKind();
    if (element.IsPart()) {
        snap.strName = Trimmed(kind.pParts->pfnName(*pControl, element.Part()));
        snap.nSelected = kind.pParts->pfnSelected(*pControl) == element.Part() ? 1 : 0;
        return;
    }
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

// ---- the element's methods ------------------------------------------------------

namespace {

// A call that answers an element or a pattern: find(state) gives it, with a
// new reference of the interface's type, or null.
template <class Interface, class Find>
HRESULT CallForObject(Element& element, Interface** pRetVal, Find find)
{
    if (!pRetVal)
        return E_POINTER;
    *pRetVal = nullptr;
    Result result;
    const HRESULT hr = element.Call(
        [find](WindowState& state, Result& r) {
            r.pUnknown = find(state);
            return S_OK;
        },
        result);
    if (SUCCEEDED(hr)) {
        *pRetVal = static_cast<Interface*>(result.pUnknown);
        result.pUnknown = nullptr;
    }
    return hr;
}

} // namespace

HRESULT Element::GetPatternProvider(PATTERNID patternId, IUnknown** pRetVal)
{
    return CallForObject(*this, pRetVal, [this, patternId](WindowState&) { return MakePattern(*this, patternId); });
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

// The children of a control with parts are its parts (rows, tabs) and then
// its child controls; parts are reached one step at a time, so a long list
// makes only the elements a client walks to.
HRESULT Element::Navigate(NavigateDirection direction, IRawElementProviderFragment** pRetVal)
{
    return CallForObject(*this, pRetVal,
        [this, direction](WindowState& state) -> IUnknown* {
            PaintManager& pm = *state.pManager;
            std::vector<MControl*> list;
            MControl* pTarget = nullptr;
            int nTargetPart = -1;
            bool bRoot = false;
            auto partCount = [](MControl& control) {
                const PartsAdapter* pParts = KindOf(control).pParts;
                return pParts ? pParts->pfnCount(control) : 0;
            };
            if (IsPart()) {
                MControl& control = *Control();
                const int nCount = partCount(control);
                if (direction == NavigateDirection_Parent) {
                    pTarget = &control;
                } else if (direction == NavigateDirection_NextSibling && IsShown(pm, control)) {
                    if (Part() + 1 < nCount) {
                        pTarget = &control;
                        nTargetPart = Part() + 1;
                    } else {
                        ChildrenOf(pm, &control, list, true);
                        if (!list.empty())
                            pTarget = list.front();
                    }
                } else if (direction == NavigateDirection_PreviousSibling && IsShown(pm, control) && Part() > 0) {
                    pTarget = &control;
                    nTargetPart = Part() - 1;
                }
            } else if (direction == NavigateDirection_FirstChild || direction == NavigateDirection_LastChild) {
                if (!IsRoot() && !IsShown(pm, *Control()))
                    return nullptr;
                ChildrenOf(pm, IsRoot() ? nullptr : Control(), list, true);
                const int nParts = IsRoot() ? 0 : partCount(*Control());
                if (nParts > 0 && (direction == NavigateDirection_FirstChild || list.empty())) {
                    pTarget = Control();
                    nTargetPart = direction == NavigateDirection_FirstChild ? 0 : nParts - 1;
                } else if (!list.empty()) {
                    pTarget = direction == NavigateDirection_FirstChild ? list.front() : list.back();
                }
            } else if (!IsRoot()) {
                bool bFound = true;
                MControl* pOwner = OwnerOf(pm, *Control(), &bFound);
                if (!bFound)
                    return nullptr;
                if (direction == NavigateDirection_Parent) {
                    pTarget = pOwner;
                    bRoot = !pOwner;
                } else if (IsShown(pm, *Control())) {
                    ChildrenOf(pm, pOwner, list, true);
                    for (size_t i = 0; i < list.size(); ++i)
                        if (list[i] == Control()) {
                            if (direction == NavigateDirection_NextSibling && i + 1 < list.size()) {
                                pTarget = list[i + 1];
                            } else if (direction == NavigateDirection_PreviousSibling && i > 0) {
                                pTarget = list[i - 1];
                            } else if (direction == NavigateDirection_PreviousSibling && pOwner) {
                                // The first child control follows its owner's last part.
                                const int nParts = partCount(*pOwner);
                                if (nParts > 0) {
                                    pTarget = pOwner;
                                    nTargetPart = nParts - 1;
                                }
                            }
                            break;
                        }
                }
            }
            if (!pTarget && !bRoot)
                return nullptr;
            return Answer<IRawElementProviderFragment>(ElementOf(state, pTarget, nTargetPart));
        });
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
            else if (IsPart())
                rc = PartWindowRect(pm, *this);
            else
                rc = PlacementOf(pm, *Control()).rcWindow;
            // A part that is not drawn has no place on the screen.
            if (IsPart() && rc.IsRectEmpty()) {
                r.rect = {};
                return S_OK;
            }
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
            // A row or a tab takes no focus of its own: its control does.
            ::SetFocus(pm.GetPaintWnd());
            pm.SetFocusControl(IsRoot() ? nullptr : Control());
            return S_OK;
        },
        unused);
}

HRESULT Element::get_FragmentRoot(IRawElementProviderFragmentRoot** pRetVal)
{
    return CallForObject(*this, pRetVal,
                         [](WindowState& state) { return Answer<IRawElementProviderFragmentRoot>(RootOf(state)); });
}

HRESULT Element::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** pRetVal)
{
    return CallForObject(*this, pRetVal,
        [x, y](WindowState& state) -> IUnknown* {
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
            if (!pHit)
                return nullptr;
            // A row or a tab under the point, in the control's coordinates.
            int nPart = -1;
            if (const PartsAdapter* pParts = KindOf(*pHit).pParts) {
                const Placement place = PlacementOf(pm, *pHit);
                const CRect rcControl = pHit->GetRect();
                const CPoint ptControl(pt.x - (place.rcWindow.left - rcControl.left),
                                       pt.y - (place.rcWindow.top - rcControl.top));
                nPart = pParts->pfnPartAt(*pHit, ptControl);
            }
            return Answer<IRawElementProviderFragment>(ElementOf(state, pHit, nPart));
        });
}

HRESULT Element::GetFocus(IRawElementProviderFragment** pRetVal)
{
    return CallForObject(*this, pRetVal, [](WindowState& state) -> IUnknown* {
        PaintManager& pm = *state.pManager;
        MControl* pFocus = pm.GetFocusControl();
        if (!pFocus || !IsShown(pm, *pFocus))
            return nullptr;
        return Answer<IRawElementProviderFragment>(ElementOf(state, pFocus));
    });
}

} // namespace Accessible
} // namespace Vesk
