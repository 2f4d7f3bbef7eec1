/*
 * Keeps up to 24 accessibility elements alive while the storm removes and remakes the controls
 * behind them, and checks that they still answer properly. Hold adds references to one list, Ask
 * queries its entries in rotation, and Act drives one entry by index. Release empties the list and
 * compares the provider's object count with the one the constructor took, so construction has to
 * come before the first Hold. Ask and Release report a broken rule as text, while Act judges
 * nothing.
 */
#include "StormElements.h"

#include "windows/Accessibility.h"
#include "windows/UiaPlatform.h"

#include <sstream>

namespace VeskStorm {

namespace {

namespace U = Vesk::Uia;

// Elements held at a time: enough to span controls the host deletes and
// makes again, few enough that asking them stays cheap.
const size_t kMaxHeld = 24;

// Compares with S_OK rather than using SUCCEEDED, so another success code such as S_FALSE also
// counts as a broken rule.
bool Answered(HRESULT hr)
{
    return hr == S_OK || hr == U::kElementNotAvailable;
}

} // namespace

Elements::Elements() : m_nObjectsBefore(Vesk::Internal::AccessibleObjectsForTesting()) {}

// A leak found here has nowhere to go and its text is dropped. To see it, call Release first; the
// second call then finds an empty list and merely counts again.
Elements::~Elements()
{
    std::string unused;
    Release(unused);
}

// Each entry in m_held owns one reference. Nothing looks for duplicates, so a control held twice
// takes two places, each with its own reference. One call can add two entries and so push out two
// old ones.
void Elements::Hold(Vesk::PaintManager& pm, Vesk::MControl* pControl)
{
    IUnknown* pUnknown = Vesk::Internal::AccessibleElementForTesting(&pm, pControl);
    if (!pUnknown)
        return;
    IRawElementProviderSimple* pSimple = nullptr;
    pUnknown->QueryInterface(IID_IRawElementProviderSimple, (void**)&pSimple);
    // pSimple has its own reference by now, so the first pointer can go whether or not the query
    // succeeded.
    pUnknown->Release();
    if (!pSimple)
        return;
    // A list's row or a tab is held beside its control: the storm deletes
    // rows, tabs and whole lists under them.
    IRawElementProviderSimple* pPart = nullptr;
    IRawElementProviderFragment* pFragment = nullptr;
    if (pControl && SUCCEEDED(pSimple->QueryInterface(IID_IRawElementProviderFragment, (void**)&pFragment))) {
        IRawElementProviderFragment* pChild = nullptr;
        if (SUCCEEDED(pFragment->Navigate(NavigateDirection_LastChild, &pChild)) && pChild) {
            // The last part lies before the bars, if the list has any shown.
            for (int i = 0; i < 3 && pChild && !pPart; ++i) {
                IRawElementProviderSimple* pChildSimple = nullptr;
                pChild->QueryInterface(IID_IRawElementProviderSimple, (void**)&pChildSimple);
                VARIANT v;
                // Stays VT_EMPTY when the child lacks the simple interface, so the type test below
                // fails and pPart is never set from a null pointer.
                VariantInit(&v);
                if (pChildSimple)
                    pChildSimple->GetPropertyValue(U::kControlTypeProperty, &v);
                if (v.vt == VT_I4 && (v.lVal == U::kListItemControl || v.lVal == U::kTabItemControl)) {
                    // The reference passes to pPart and later to m_held. Leaving the loop here
                    // skips the release of pChildSimple, while pChild is still released after the
                    // loop.
                    pPart = pChildSimple;
                    break;
                }
                if (pChildSimple)
                    pChildSimple->Release();
                // Starts as null so that a failed step, or no earlier sibling, ends the search.
                IRawElementProviderFragment* pBefore = nullptr;
                pChild->Navigate(NavigateDirection_PreviousSibling, &pBefore);
                pChild->Release();
                pChild = pBefore;
            }
            if (pChild)
                pChild->Release();
        }
        pFragment->Release();
    }
    for (IRawElementProviderSimple* p : { pSimple, pPart }) {
        if (!p)
            continue;
        if (m_held.size() >= kMaxHeld) {
            m_held.front()->Release();
            m_held.erase(m_held.begin());
        }
        m_held.push_back(p);
    }
}

bool Elements::Ask(unsigned nCount, std::string& failure)
{
    for (unsigned k = 0; k < nCount && !m_held.empty(); ++k) {
        // Advances before use, and takes the modulo of the present size because Hold may have
        // changed the list since the last call. With 3 held and m_nNext at 2, the next is 0. An
        // nCount above the size asks some elements again.
        m_nNext = (m_nNext + 1) % m_held.size();
        IRawElementProviderSimple* pSimple = m_held[m_nNext];
        std::ostringstream what;
        auto check = [&](const char* pszCall, HRESULT hr) {
            // Counts answers, not elements: one vanished element can add several in a single
            // round.
            if (hr == U::kElementNotAvailable)
                ++m_nGone;
            // Keeps the first failure of the element; later calls still run but don't overwrite
            // it.
            if (!Answered(hr) && what.str().empty())
                what << "held element " << m_nNext << ": " << pszCall << " answered 0x" << std::hex
                     << (unsigned long)hr;
        };
        ++m_nAsked;
        for (int nProperty : { U::kNameProperty, U::kControlTypeProperty, U::kIsEnabledProperty,
                               U::kIsOffscreenProperty, U::kHasKeyboardFocusProperty }) {
            VARIANT v;
            VariantInit(&v);
            check("GetPropertyValue", pSimple->GetPropertyValue(nProperty, &v));
            // The name arrives as a string the caller must free.
            VariantClear(&v);
        }
        IRawElementProviderFragment* pFragment = nullptr;
        if (SUCCEEDED(pSimple->QueryInterface(IID_IRawElementProviderFragment, (void**)&pFragment))) {
            UiaRect rc;
            check("get_BoundingRectangle", pFragment->get_BoundingRectangle(&rc));
            SAFEARRAY* pId = nullptr;
            check("GetRuntimeId", pFragment->GetRuntimeId(&pId));
            if (pId)
                SafeArrayDestroy(pId);
            const NavigateDirection kSteps[] = { NavigateDirection_Parent, NavigateDirection_NextSibling,
                                                 NavigateDirection_FirstChild };
            IRawElementProviderFragment* pNext = nullptr;
            check("Navigate", pFragment->Navigate(kSteps[m_nAsked % 3], &pNext));
            if (pNext)
                pNext->Release();
            pFragment->Release();
        }
        IUnknown* pPattern = nullptr;
        check("GetPatternProvider", pSimple->GetPatternProvider(U::kTogglePattern, &pPattern));
        if (pPattern) {
            U::ToggleState state;
            check("get_ToggleState", static_cast<U::IToggleProvider*>(pPattern)->get_ToggleState(&state));
            pPattern->Release();
        }
        // Tested only once everything obtained from the element has been released, so the early
        // return leaks nothing.
        if (!what.str().empty()) {
            failure = what.str();
            return false;
        }
    }
    return true;
}

void Elements::Act(unsigned nWhich, double dFraction)
{
    // Also guards the modulo below against a division by zero.
    if (m_held.empty())
        return;
    IRawElementProviderSimple* pSimple = m_held[nWhich % m_held.size()];
    // The first pattern the element offers, in this order. A refusal
    // (disabled, hidden, gone) is an answer like any other.
    IUnknown* pPattern = nullptr;
    // An element without the pattern may succeed with a null pointer, so both are tested before
    // moving on to the next pattern.
    if (SUCCEEDED(pSimple->GetPatternProvider(U::kInvokePattern, &pPattern)) && pPattern) {
        static_cast<U::IInvokeProvider*>(pPattern)->Invoke();
    } else if (SUCCEEDED(pSimple->GetPatternProvider(U::kTogglePattern, &pPattern)) && pPattern) {
        static_cast<U::IToggleProvider*>(pPattern)->Toggle();
    } else if (SUCCEEDED(pSimple->GetPatternProvider(U::kSelectionItemPattern, &pPattern)) && pPattern) {
        static_cast<U::ISelectionItemProvider*>(pPattern)->Select();
    } else if (SUCCEEDED(pSimple->GetPatternProvider(U::kRangeValuePattern, &pPattern)) && pPattern) {
        auto* pRange = static_cast<U::IRangeValueProvider*>(pPattern);
        // The minimum isn't read, so the value is a share of the maximum: 200 with a fraction of
        // 0.25 sets 50.
        double dMax = 0;
        if (SUCCEEDED(pRange->get_Maximum(&dMax)))
            pRange->SetValue(dMax * dFraction);
    } else if (SUCCEEDED(pSimple->GetPatternProvider(U::kScrollPattern, &pPattern)) && pPattern) {
        auto* pScroll = static_cast<U::IScrollProvider*>(pPattern);
        // One fraction picks both the kind of scrolling and its size, vertically only: 0.1 takes a
        // small step forward, 0.3 a large step back, and 0.75 jumps to 75 percent.
        if (dFraction < 0.5)
            pScroll->Scroll(U::ScrollAmount_NoAmount,
                            dFraction < 0.25 ? U::ScrollAmount_SmallIncrement : U::ScrollAmount_LargeDecrement);
        else
            pScroll->SetScrollPercent(U::kNoScroll, dFraction * 100.0);
    }
    if (pPattern)
        pPattern->Release();
}

bool Elements::Release(std::string& failure)
{
    for (IRawElementProviderSimple* p : m_held)
        p->Release();
    m_held.clear();
    // Read after the list is emptied, since the held references themselves keep provider objects
    // alive.
    const long nNow = Vesk::Internal::AccessibleObjectsForTesting();
    if (nNow == m_nObjectsBefore)
        return true;
    std::ostringstream s;
    s << "the provider holds " << nNow - m_nObjectsBefore << " objects more than before the storm";
    failure = s.str();
    return false;
}

} // namespace VeskStorm
