#pragma once

#include "core/Types.h"

#include <oleidl.h>
#include <shlobj.h>

#include <vector>

namespace Vesk {

class CIDropSource;

#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251)  // the vectors are reached only through the members
#endif

// The COM objects below count references without locking: OLE's drag loop
// calls them on the thread that started the drag. Each deletes itself when
// its count goes from 1 to 0.

// A data object holding format/medium pairs; it owns the stored media. The
// paint manager makes one for each drag of a control.
class VESK_API CIDataObject : public IDataObject {
public:
    explicit CIDataObject(CIDropSource* pDropSource);
    // A copy holds copies of the media (never the same handles) and starts
    // with no references.
    CIDataObject(const CIDataObject& other);
    CIDataObject& operator=(const CIDataObject& other);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
                                      DWORD* pdwConnection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD dwConnection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** ppenumAdvise) override;
    virtual ~CIDataObject();

    // Duplicates the source medium into the destination. S_OK, or
    // E_OUTOFMEMORY when the handle could not be duplicated (the destination
    // is then empty).
    HRESULT CopyMedium(STGMEDIUM* pMedDest, STGMEDIUM* pMedSrc, FORMATETC* pFmtSrc);

protected:
    void Clear();
    void CopyFrom(const CIDataObject& other);

    CIDropSource* m_pDropSource;
    long m_cRefCount;
    std::vector<FORMATETC*> m_ArrFormatEtc;
    std::vector<STGMEDIUM*> m_StgMedium;
};

// Ends the drag with a drop when the buttons are released, cancels on Escape.
// Made with the data object of a drag and released with it.
class VESK_API CIDropSource : public IDropSource {
public:
    CIDropSource();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) override;
    virtual ~CIDropSource();

    int IsDropped() const { return m_bDropped; }

protected:
    long m_cRefCount;
    int m_bDropped;
};

// Enumerates copies of a list of formats; the data object hands one to OLE,
// which releases it.
class VESK_API CEnumFormatEtc : public IEnumFORMATETC {
public:
    explicit CEnumFormatEtc(const std::vector<FORMATETC>& vecFormats);
    explicit CEnumFormatEtc(const std::vector<FORMATETC*>& vecFormats);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** ppenum) override;
    virtual ~CEnumFormatEtc();

protected:
    long m_cRefCount;
    std::vector<FORMATETC> m_pFmtEtc;
    size_t m_iCur;
};

// Owner of the shell's drag-image service for a drag source; lives for one
// drag, on the thread that runs it.
class VESK_API CDragSourceHelper {
public:
    CDragSourceHelper();
    CDragSourceHelper(const CDragSourceHelper& other);
    CDragSourceHelper& operator=(const CDragSourceHelper& other);
    virtual ~CDragSourceHelper();

    // The service takes the bitmap over when this succeeds: pass a bitmap
    // the caller does not delete afterwards. A null or unreadable bitmap
    // gives E_INVALIDARG; no service gives E_FAIL.
    HRESULT InitializeFromBitmap(HBITMAP hBitmap, POINT& pt, RECT& rc, IDataObject* pDataObject,
                                 unsigned long crColorKey);
    HRESULT InitializeFromWindow(HWND hWnd, POINT& pt, IDataObject* pDataObject);

protected:
    IDragSourceHelper* m_pDragSourceHelper;
};

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

} // namespace Vesk
