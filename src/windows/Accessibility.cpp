// The UI Automation provider of a painted window: a fragment root for the
// window and one fragment per shown control, in the tree the controls form,
// with the patterns of the control table (AccessibleTable.cpp). This file
// keeps the state of each window, raises the events and holds the hooks the
// paint manager calls; the elements are in AccessibleElement.cpp.
//
// Lifetime. An element may outlive its control and its window (a client
// holds it). The window's lists are the truth: when a control is forgotten
// its element lets go of it, when the window goes every element does, and
// from then on each call answers UIA_E_ELEMENTNOTAVAILABLE.
#include "windows/Accessibility.h"

#include "controls/MControl.h"
#include "core/Lock.h"
#include "windows/AccessibleElement.h"
#include "windows/AccessibleTree.h"
#include "windows/PaintManager.h"

#include <climits>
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

Internal::AccessibleEventSink g_pfnSink = nullptr;

bool ClientsListening()
{
    const Uia::ProviderApi& api = Uia::Provider();
    return api.ClientsAreListening && api.ClientsAreListening();
}

} // namespace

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

bool WindowAlive(const PaintManager& pm)
{
    HWND hWnd = pm.GetPaintWnd();
    return hWnd && ::IsWindow(hWnd);
}

namespace {

void RaiseToSink(WindowState& state, int nEventId, int nPropertyId, Element& element)
{
    if (g_pfnSink)
        g_pfnSink(state.pManager->GetPaintWnd(), nEventId, nPropertyId,
                  element.Control() ? element.Control()->GetControlID() : 0);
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

// A fingerprint of the shown tree: which controls, in which order, where,
// and how many rows or tabs each control of parts holds.
void HashTree(PaintManager& pm, MControl* pOwner, unsigned long long& h, std::vector<MControl*>& scratch)
{
    ChildrenOf(pm, pOwner, scratch, true);
    const std::vector<MControl*> children = scratch;
    auto mix = [&h](unsigned long long v) {
        h ^= v;
        h *= 1099511628211ULL;
    };
    if (pOwner)
        if (const PartsAdapter* pParts = KindOf(*pOwner).pParts)
            mix((unsigned long long)pParts->pfnCount(*pOwner));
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
    state.bKeyboardCues = false;
}

} // namespace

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
        lResult = (long)api.ReturnRawElementProvider(pm.GetPaintWnd(), wParam, lParam, pRoot);
        if (lResult != 0)
            state.bHandedOut = true;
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
            RequestSync(*pState);
            // A Space press never outlives the keyboard.
            if (uMsg == WM_KILLFOCUS)
                EndKeyPress(*pState, false);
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
    // The control's own element and those of its parts lie together.
    const Uia::ProviderApi& api = Uia::Provider();
    auto it = pState->elements.lower_bound(std::make_pair(pControl, INT_MIN));
    while (it != pState->elements.end() && it->first.first == pControl) {
        Element* pElement = it->second;
        it = pState->elements.erase(it);
        pElement->Detach();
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
    // Only a control that tells this window when it goes may be remembered:
    // any other could leave its name to a later control at its address.
    if (!pControl || pControl->GetManager() != &pm)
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
    // UI Automation's control types run from 50000 (button) to 50040 (app
    // bar); a number outside them would tell clients of a type they cannot
    // know, and is ignored.
    const bool bKnown = nControlType == ACCESSIBLE_ROLE_DECORATION || nControlType == ACCESSIBLE_ROLE_DEFAULT ||
                        (nControlType >= 50000 && nControlType <= 50040);
    if (!bKnown)
        return;
    if (Accessible::HostInfo* pInfo = HostInfoFor(*this, pControl))
        pInfo->nRole = nControlType;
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
