#pragma once

#include "core/Types.h"

#include <oleidl.h>
#include <shlobj.h>

#include <vector>

namespace Vesk {

#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251)
#endif

// The receiving side of OLE drag and drop for one window: it accepts the
// formats added with AddSuportedFormat, picks the effect from the keys held,
// lets the shell draw the drag image, and hands a drop to OnDrop. Every
// paint manager is one (its second base), registered for its window; OLE
// calls it on the window's thread, which OleInitialize (Manager::
// InitGdiplus) made a single-threaded apartment.
class VESK_API CIDropTarget : public IDropTarget {
public:
    explicit CIDropTarget(HWND hTargetWnd = nullptr);
    CIDropTarget(const CIDropTarget& other);
    CIDropTarget& operator=(const CIDropTarget& other);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    virtual ~CIDropTarget();
    // true: the caller releases the storage medium.
    virtual bool OnDrop(FORMATETC* pFmtEtc, STGMEDIUM& medium, DWORD* pdwEffect) = 0;

    void AddSuportedFormat(FORMATETC& ftetc);
    void SetTargetWnd(HWND hWnd) { m_hTargetWnd = hWnd; }
    bool QueryDrop(DWORD grfKeyState, LPDWORD pdwEffect);

protected:
    long m_lRefCount;
    bool m_bAllowDrop;
    IDropTargetHelper* m_pDropTargetHelper;
    std::vector<FORMATETC> m_vecFormats;
    FORMATETC* m_pSupportedFrmt;
    HWND m_hTargetWnd;
};

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

} // namespace Vesk
