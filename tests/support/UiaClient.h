/*
 * Binds UI Automation's client functions at run time and wraps one tree node in a move-only owner.
 * A walk starts from a window handle, steps through the tree by asking the current node for a
 * neighbour, and reads properties off the node it holds. The wrapper and direct callers share one
 * function table, filled on first use. Inside the wrapper a missing function or a failed call
 * yields an empty node or value rather than an error, so tests must check what they got.
 */
#pragma once

// The client side of UI Automation for tests: the entry points of
// uiautomationcore.dll that the toolchain's headers do not declare, loaded
// by name (each may be null), and a node handle that releases itself.
#include "windows/UiaPlatform.h"

#include <string>
#include <vector>

namespace VeskTest {
namespace UiaClient {

DECLARE_HANDLE(Node);
DECLARE_HANDLE(PatternObject);

// A condition that every element meets, and a cache request asking for the
// element alone (the raw view: every element of the tree).
enum { kConditionTrue = 0, kTreeScopeElement = 1, kElementModeFull = 1 };
struct Condition {
    int nType;
};
struct CacheRequest {
    Condition* pViewCondition;
    int nScope;
    int* pProperties;
    int cProperties;
    int* pPatterns;
    int cPatterns;
    int nElementMode;
};

// Each pointer stays null until bound and may remain so; code that calls one directly, such as a
// pattern function that NodeRef does not wrap, has to test it first.
struct Api {
    HRESULT(WINAPI* NodeFromHandle)(HWND, Node*) = nullptr;
    HRESULT(WINAPI* GetPropertyValue)(Node, int, VARIANT*) = nullptr;
    HRESULT(WINAPI* Navigate)(Node, int, Condition*, CacheRequest*, SAFEARRAY**, BSTR*) = nullptr;
    HRESULT(WINAPI* GetPatternProvider)(Node, int, PatternObject*) = nullptr;
    BOOL(WINAPI* NodeRelease)(Node) = nullptr;
    BOOL(WINAPI* PatternRelease)(PatternObject) = nullptr;
    HRESULT(WINAPI* NodeFromVariant)(VARIANT*, Node*) = nullptr;
    HRESULT(WINAPI* Invoke)(PatternObject) = nullptr;
    HRESULT(WINAPI* Toggle)(PatternObject) = nullptr;
    HRESULT(WINAPI* Select)(PatternObject) = nullptr;
    HRESULT(WINAPI* SetRangeValue)(PatternObject, double) = nullptr;
};

inline const Api& Client()
{
    // The initialiser of a function-local static runs once, even with several threads arriving
    // together, so later calls just return the filled table. The library is never freed here,
    // which keeps the pointers valid.
    static const Api api = [] {
        Api a;
        HMODULE h = ::LoadLibraryW(L"uiautomationcore.dll");
        auto bind = [h](auto& pfn, const char* pszName) {
            pfn = h ? reinterpret_cast<std::remove_reference_t<decltype(pfn)>>(
                          reinterpret_cast<void*>(::GetProcAddress(h, pszName)))
                    : nullptr;
        };
        bind(a.NodeFromHandle, "UiaNodeFromHandle");
        bind(a.GetPropertyValue, "UiaGetPropertyValue");
        bind(a.Navigate, "UiaNavigate");
        bind(a.GetPatternProvider, "UiaGetPatternProvider");
        bind(a.NodeRelease, "UiaNodeRelease");
        bind(a.PatternRelease, "UiaPatternRelease");
        bind(a.NodeFromVariant, "UiaHUiaNodeFromVariant");
        bind(a.Invoke, "InvokePattern_Invoke");
        bind(a.Toggle, "TogglePattern_Toggle");
        bind(a.Select, "SelectionItemPattern_Select");
        bind(a.SetRangeValue, "RangeValuePattern_SetValue");
        return a;
    }();
    return api;
}

// A node of the platform's tree, released with the object.
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(Node node) : m_node(node) {}
    ~NodeRef() { Reset(); }
    NodeRef(NodeRef&& other) noexcept : m_node(other.m_node) { other.m_node = nullptr; }
    NodeRef& operator=(NodeRef&& other) noexcept
    {
        // Without this test a self-move would release the node and then go on holding nothing.
        if (this != &other) {
            Reset();
            m_node = other.m_node;
            other.m_node = nullptr;
        }
        return *this;
    }
    NodeRef(const NodeRef&) = delete;
    NodeRef& operator=(const NodeRef&) = delete;

    static NodeRef FromWindow(HWND hWnd)
    {
        Node node = nullptr;
        if (Client().NodeFromHandle && FAILED(Client().NodeFromHandle(hWnd, &node)))
            node = nullptr;
        return NodeRef(node);
    }
    explicit operator bool() const { return m_node != nullptr; }
    Node Get() const { return m_node; }

    // NavigateDirection_FirstChild, _NextSibling, ... in the raw view; an
    // empty node at the end.
    NodeRef Go(int nDirection) const
    {
        const Api& api = Client();
        if (!m_node || !api.Navigate || !api.NodeFromVariant)
            return NodeRef();
        Condition all = { kConditionTrue };
        CacheRequest request = { &all, kTreeScopeElement, nullptr, 0, nullptr, 0, kElementModeFull };
        SAFEARRAY* pData = nullptr;
        BSTR bstrTree = nullptr;
        Node found = nullptr;
        if (SUCCEEDED(api.Navigate(m_node, nDirection, &all, &request, &pData, &bstrTree)) && pData) {
            // The result is a two-dimensional array; cell 0, 0 holds the element itself, the only
            // data the request asks for. The node has to be taken from it before the array is
            // destroyed.
            LONG index[2] = { 0, 0 };
            VARIANT v;
            VariantInit(&v);
            if (SUCCEEDED(::SafeArrayGetElement(pData, index, &v)) && FAILED(api.NodeFromVariant(&v, &found)))
                found = nullptr;
            ::SafeArrayDestroy(pData);
        }
        ::SysFreeString(bstrTree);
        return NodeRef(found);
    }

    // A property as text, a number or a flag; an empty value reads as "",
    // -1 and false.
    std::wstring Text(int nPropertyId) const
    {
        VARIANT v = Value(nPropertyId);
        std::wstring s = v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : L"";
        VariantClear(&v);
        return s;
    }
    int Number(int nPropertyId) const
    {
        VARIANT v = Value(nPropertyId);
        // Only VT_I4 is accepted, so a property whose real value is -1 looks the same as an absent
        // one.
        const int n = v.vt == VT_I4 ? (int)v.lVal : -1;
        VariantClear(&v);
        return n;
    }
    // Three results, not two: 1, 0, and -1 when the value is not a VT_BOOL. Compare with 1 or 0,
    // since -1 counts as true in a plain condition.
    int Flag(int nPropertyId) const
    {
        VARIANT v = Value(nPropertyId);
        const int n = v.vt == VT_BOOL ? (v.boolVal != VARIANT_FALSE ? 1 : 0) : -1;
        VariantClear(&v);
        return n;
    }
    // The caller owns the returned VARIANT and must clear it, as the three readers above do after
    // copying out what they need.
    VARIANT Value(int nPropertyId) const
    {
        VARIANT v;
        VariantInit(&v);
        if (m_node && Client().GetPropertyValue && FAILED(Client().GetPropertyValue(m_node, nPropertyId, &v)))
            VariantInit(&v);
        return v;
    }

private:
    void Reset()
    {
        if (m_node && Client().NodeRelease)
            Client().NodeRelease(m_node);
        m_node = nullptr;
    }
    Node m_node = nullptr;
};

} // namespace UiaClient
} // namespace VeskTest
