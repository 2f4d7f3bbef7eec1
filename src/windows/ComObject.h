#pragma once

// What the library's COM objects share. Inside the library only.
#include <objbase.h>

namespace Vesk {

// QueryInterface of an object that answers IUnknown and its one interface
// with itself (after an AddRef), anything else with E_NOINTERFACE and null.
template <typename Interface> HRESULT AnswerInterface(Interface* pThis, REFIID riid, REFIID own, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, own)) {
        *ppvObject = pThis;
        pThis->AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

// The shell's drag-and-drop helper object, asked for one of its interfaces
// (the drag image of a source or of a target); null when it is not there.
template <typename Interface> Interface* CreateDragDropHelper(REFIID riid)
{
    static const CLSID kDragDropHelper = { 0x4657278A, 0x411B, 0x11D2,
                                           { 0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0 } };
    void* pHelper = nullptr;
    if (FAILED(CoCreateInstance(kDragDropHelper, nullptr, CLSCTX_INPROC_SERVER, riid, &pHelper)))
        return nullptr;
    return static_cast<Interface*>(pHelper);
}

} // namespace Vesk
