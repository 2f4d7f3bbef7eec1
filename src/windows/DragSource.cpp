// The objects handed to OLE's drag loop when a control is dragged out of a window.
#include "windows/DragSource.h"

#include "windows/ComObject.h"

#include <new>

namespace Vesk {

namespace {

// The shell's drag-image service for drag sources.
const IID kDragSourceHelper = { 0xDE5BF786, 0x477A, 0x11D2, { 0x83, 0x9D, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0 } };

// The count is a reference to a member of *pThis, and the objects here start at 0, so whoever
// makes one must AddRef it before handing it out.
template <typename Object> ULONG ReleaseObject(Object* pThis, long& count)
{
    // The new count is kept in a local because the member is gone once the delete below has run. A
    // count of 1 gives left = 0, deletes the object and returns 0.
    const long left = --count;
    if (left == 0)
        delete pThis;
    return (ULONG)left;
}

} // namespace

// ---- CIDataObject -------------------------------------------------------

CIDataObject::CIDataObject(CIDropSource* pDropSource) : m_pDropSource(pDropSource), m_cRefCount(0) {}

// The reference count is not copied, since the references to the other object belong to its
// holders. The drop source pointer is shared without an AddRef.
CIDataObject::CIDataObject(const CIDataObject& other) : m_pDropSource(other.m_pDropSource), m_cRefCount(0)
{
    CopyFrom(other);
}

CIDataObject& CIDataObject::operator=(const CIDataObject& other)
{
    // Self-assignment must be left out: Clear would destroy the very media that CopyFrom is about
    // to read. The reference count stays as it is, because this object keeps its own holders.
    if (this != &other) {
        Clear();
        m_pDropSource = other.m_pDropSource;
        CopyFrom(other);
    }
    return *this;
}

CIDataObject::~CIDataObject()
{
    Clear();
}

void CIDataObject::Clear()
{
    // ReleaseStgMedium frees what the medium holds, and delete frees the structure around it, so
    // both are needed. The vectors are emptied at the end because operator= fills them again.
    for (STGMEDIUM* pMedium : m_StgMedium) {
        ReleaseStgMedium(pMedium);
        delete pMedium;
    }
    for (FORMATETC* pFormat : m_ArrFormatEtc)
        delete pFormat;
    m_StgMedium.clear();
    m_ArrFormatEtc.clear();
}

void CIDataObject::CopyFrom(const CIDataObject& other)
{
    // Entry i of one vector belongs to entry i of the other. SetData with FALSE duplicates each
    // medium. Its result is not looked at, so a pair that can't be copied is simply absent from
    // the copy.
    for (size_t i = 0; i < other.m_ArrFormatEtc.size() && i < other.m_StgMedium.size(); ++i)
        SetData(other.m_ArrFormatEtc[i], other.m_StgMedium[i], FALSE);
}

HRESULT CIDataObject::QueryInterface(REFIID riid, void** ppvObject)
{
    return AnswerInterface(static_cast<IDataObject*>(this), riid, IID_IDataObject, ppvObject);
}

ULONG CIDataObject::AddRef()
{
    return (ULONG)++m_cRefCount;
}

ULONG CIDataObject::Release()
{
    return ReleaseObject(this, m_cRefCount);
}

// Hands out a copy of the first stored medium that matches, so the caller releases its own and the
// stored one stays for later requests.
HRESULT CIDataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium)
{
    if (!pformatetcIn || !pmedium)
        return E_INVALIDARG;
    pmedium->hGlobal = nullptr;
    for (size_t i = 0; i < m_ArrFormatEtc.size() && i < m_StgMedium.size(); ++i) {
        const FORMATETC* pStored = m_ArrFormatEtc[i];
        // tymed is a mask: a request for TYMED_GDI | TYMED_ENHMF matches a pair stored as
        // TYMED_GDI. Aspect and clipboard format must be equal.
        if ((pformatetcIn->tymed & pStored->tymed) && pformatetcIn->dwAspect == pStored->dwAspect &&
            pformatetcIn->cfFormat == pStored->cfFormat)
            return CopyMedium(pmedium, m_StgMedium[i], m_ArrFormatEtc[i]);
    }
    return DV_E_FORMATETC;
}

HRESULT CIDataObject::GetDataHere(FORMATETC*, STGMEDIUM*)
{
    return E_NOTIMPL;
}

HRESULT CIDataObject::QueryGetData(FORMATETC* pformatetc)
{
    if (!pformatetc)
        return E_INVALIDARG;
    if (!(pformatetc->dwAspect & DVASPECT_CONTENT))
        return DV_E_DVASPECT;
    // Without a match, the error comes from the last stored format compared. With
    // CF_BITMAP/TYMED_GDI and then CF_ENHMETAFILE/TYMED_ENHMF stored, asking for CF_TEXT on
    // TYMED_GDI sets DV_E_CLIPFORMAT first and ends as DV_E_TYMED. An empty object gives
    // DV_E_TYMED.
    HRESULT hr = DV_E_TYMED;
    for (const FORMATETC* pStored : m_ArrFormatEtc) {
        if (pformatetc->tymed & pStored->tymed) {
            if (pformatetc->cfFormat == pStored->cfFormat)
                return S_OK;
            hr = DV_E_CLIPFORMAT;
        } else {
            hr = DV_E_TYMED;
        }
    }
    return hr;
}

HRESULT CIDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pformatetcOut)
{
    return pformatetcOut ? DATA_S_SAMEFORMATETC : E_INVALIDARG;
}

// Appends a pair and never replaces one: if the same format is set twice, GetData finds the
// earlier. On success with fRelease the medium belongs to this object and the caller must not
// release it; without fRelease the caller keeps its own and a duplicate is stored.
HRESULT CIDataObject::SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease)
{
    if (!pformatetc || !pmedium)
        return E_INVALIDARG;
    FORMATETC* pFormat = new (std::nothrow) FORMATETC(*pformatetc);
    STGMEDIUM* pMedium = new (std::nothrow) STGMEDIUM();
    if (!pFormat || !pMedium) {
        delete pFormat;
        delete pMedium;
        return E_OUTOFMEMORY;
    }
    if (fRelease) {
        *pMedium = *pmedium;
    } else if (FAILED(CopyMedium(pMedium, pmedium, pFormat))) {
        // A failed CopyMedium leaves the destination empty, so there is only the structure to
        // delete.
        delete pFormat;
        delete pMedium;
        return E_OUTOFMEMORY;
    }
    try {
        m_ArrFormatEtc.push_back(pFormat);
        // Both vectors must grow together. If the second push_back throws, the first is undone, or
        // every later format would be paired with the wrong medium.
        try {
            m_StgMedium.push_back(pMedium);
        } catch (...) {
            m_ArrFormatEtc.pop_back();
            throw;
        }
    } catch (...) {
        // Taken over or copied: either way this object was to own it.
        ReleaseStgMedium(pMedium);
        delete pMedium;
        delete pFormat;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CIDataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc)
{
    if (!ppenumFormatEtc)
        return E_POINTER;
    *ppenumFormatEtc = nullptr;
    if (dwDirection != DATADIR_GET)
        return E_NOTIMPL;
    CEnumFormatEtc* pEnum = nullptr;
    // Both the allocation and the copying of the formats inside the constructor can throw, and no
    // exception may cross a COM call. The enumerator has its own copy of the list, so a later
    // SetData does not change it.
    try {
        pEnum = new CEnumFormatEtc(m_ArrFormatEtc);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    // The enumerator starts at 0; this is the one reference the caller has to release.
    pEnum->AddRef();
    *ppenumFormatEtc = pEnum;
    return S_OK;
}

HRESULT CIDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CIDataObject::DUnadvise(DWORD)
{
    return E_NOTIMPL;
}

HRESULT CIDataObject::EnumDAdvise(IEnumSTATDATA**)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CIDataObject::CopyMedium(STGMEDIUM* pMedDest, STGMEDIUM* pMedSrc, FORMATETC* pFmtSrc)
{
    if (!pMedDest || !pMedSrc || !pFmtSrc)
        return E_INVALIDARG;
    *pMedDest = STGMEDIUM();
    switch (pMedSrc->tymed) {
    case TYMED_HGLOBAL:
    case TYMED_FILE:
    case TYMED_GDI:
    case TYMED_MFPICT:
    case TYMED_ENHMF:
        // The handles share one union member.
        pMedDest->hGlobal = (HGLOBAL)OleDuplicateData(pMedSrc->hGlobal, pFmtSrc->cfFormat, 0);
        // tymed is set only after the switch, so this early return leaves an empty medium.
        if (!pMedDest->hGlobal && pMedSrc->hGlobal)
            return E_OUTOFMEMORY;  // a copy that is not there is not a success
        break;
    case TYMED_ISTREAM:
        // Streams and storages are shared, not duplicated: both media point to the same object,
        // and each holds a reference to it.
        pMedDest->pstm = pMedSrc->pstm;
        if (pMedDest->pstm)
            pMedDest->pstm->AddRef();
        break;
    case TYMED_ISTORAGE:
        pMedDest->pstg = pMedSrc->pstg;
        if (pMedDest->pstg)
            pMedDest->pstg->AddRef();
        break;
    default:
        break;
    }
    pMedDest->tymed = pMedSrc->tymed;
    pMedDest->pUnkForRelease = pMedSrc->pUnkForRelease;
    // Releasing a medium releases this object once, so the copy needs a reference of its own.
    if (pMedDest->pUnkForRelease)
        pMedDest->pUnkForRelease->AddRef();
    return S_OK;
}

// ---- CIDropSource ---------------------------------------------------------

CIDropSource::CIDropSource() : m_cRefCount(0), m_bDropped(0) {}

CIDropSource::~CIDropSource() {}

HRESULT CIDropSource::QueryInterface(REFIID riid, void** ppvObject)
{
    return AnswerInterface(static_cast<IDropSource*>(this), riid, IID_IDropSource, ppvObject);
}

ULONG CIDropSource::AddRef()
{
    return (ULONG)++m_cRefCount;
}

ULONG CIDropSource::Release()
{
    return ReleaseObject(this, m_cRefCount);
}

HRESULT CIDropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState)
{
    // Escape is tested first, so it cancels even while a button is down. The drag goes on until
    // both the left and the right button are up.
    if (fEscapePressed)
        return DRAGDROP_S_CANCEL;
    if (grfKeyState & (MK_LBUTTON | MK_RBUTTON))
        return S_OK;
    // Records that a drop was asked for, not that a target accepted it; nothing here sets it back
    // to 0.
    m_bDropped = 1;
    return DRAGDROP_S_DROP;
}

HRESULT CIDropSource::GiveFeedback(DWORD)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---- CEnumFormatEtc -------------------------------------------------------

CEnumFormatEtc::CEnumFormatEtc(const std::vector<FORMATETC>& vecFormats)
    : m_cRefCount(0), m_pFmtEtc(vecFormats), m_iCur(0)
{
}

// Copies the structures out of the pointers, skipping null ones, so the enumerator does not depend
// on the data object's list staying alive.
CEnumFormatEtc::CEnumFormatEtc(const std::vector<FORMATETC*>& vecFormats) : m_cRefCount(0), m_iCur(0)
{
    m_pFmtEtc.reserve(vecFormats.size());
    for (const FORMATETC* pFormat : vecFormats) {
        if (pFormat)
            m_pFmtEtc.push_back(*pFormat);
    }
}

CEnumFormatEtc::~CEnumFormatEtc() {}

HRESULT CEnumFormatEtc::QueryInterface(REFIID riid, void** ppvObject)
{
    return AnswerInterface(static_cast<IEnumFORMATETC*>(this), riid, IID_IEnumFORMATETC, ppvObject);
}

ULONG CEnumFormatEtc::AddRef()
{
    return (ULONG)++m_cRefCount;
}

ULONG CEnumFormatEtc::Release()
{
    return ReleaseObject(this, m_cRefCount);
}

HRESULT CEnumFormatEtc::Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched)
{
    if (pceltFetched)
        *pceltFetched = 0;
    if (celt == 0 || !rgelt)
        return S_FALSE;
    // The caller may leave out the fetched count only when asking for a single element; otherwise
    // it could not tell how many were filled in.
    if (m_iCur >= m_pFmtEtc.size() || (!pceltFetched && celt != 1))
        return S_FALSE;
    ULONG copied = 0;
    while (copied < celt && m_iCur < m_pFmtEtc.size())
        rgelt[copied++] = m_pFmtEtc[m_iCur++];
    if (pceltFetched)
        *pceltFetched = copied;
    // Asking for 3 with 2 left copies 2, reports 2 and returns S_FALSE.
    return copied == celt ? S_OK : S_FALSE;
}

HRESULT CEnumFormatEtc::Skip(ULONG celt)
{
    if (m_iCur + celt >= m_pFmtEtc.size())
        return S_FALSE;
    m_iCur += celt;
    return S_OK;
}

HRESULT CEnumFormatEtc::Reset()
{
    m_iCur = 0;
    return S_OK;
}

HRESULT CEnumFormatEtc::Clone(IEnumFORMATETC** ppenum)
{
    if (!ppenum)
        return E_POINTER;
    *ppenum = nullptr;
    CEnumFormatEtc* pClone = nullptr;
    try {
        pClone = new CEnumFormatEtc(m_pFmtEtc);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    // A clone continues from the same position, and from then on the two move independently.
    pClone->m_iCur = m_iCur;
    pClone->AddRef();
    *ppenum = pClone;
    return S_OK;
}

// ---- CDragSourceHelper ------------------------------------------------------

CDragSourceHelper::CDragSourceHelper()
    : m_pDragSourceHelper(CreateDragDropHelper<IDragSourceHelper>(kDragSourceHelper))
{
}

CDragSourceHelper::CDragSourceHelper(const CDragSourceHelper& other) : m_pDragSourceHelper(other.m_pDragSourceHelper)
{
    if (m_pDragSourceHelper)
        m_pDragSourceHelper->AddRef();
}

CDragSourceHelper& CDragSourceHelper::operator=(const CDragSourceHelper& other)
{
    // The new service gets its reference before the old one is released, so assigning an object to
    // itself can't drop the last reference.
    if (other.m_pDragSourceHelper)
        other.m_pDragSourceHelper->AddRef();
    if (m_pDragSourceHelper)
        m_pDragSourceHelper->Release();
    m_pDragSourceHelper = other.m_pDragSourceHelper;
    return *this;
}

CDragSourceHelper::~CDragSourceHelper()
{
    if (m_pDragSourceHelper)
        m_pDragSourceHelper->Release();
}

HRESULT CDragSourceHelper::InitializeFromBitmap(HBITMAP hBitmap, POINT& pt, RECT& rc, IDataObject* pDataObject,
                                                unsigned long crColorKey)
{
    if (!m_pDragSourceHelper)
        return E_FAIL;
    BITMAP bm = {};
    // On this and the E_FAIL return above, the shell has not seen the bitmap, so it is still the
    // caller's to delete.
    if (!hBitmap || !GetObjectW(hBitmap, sizeof(bm), &bm))
        return E_INVALIDARG;  // no sizes to give the shell
    SHDRAGIMAGE image = {};
    image.sizeDragImage.cx = bm.bmWidth;
    image.sizeDragImage.cy = bm.bmHeight;
    // The shell wants the cursor's place inside the image, so pt and rc must share one coordinate
    // system: pt (130, 60) with rc starting at (100, 50) gives the offset (30, 10).
    image.ptOffset.x = pt.x - rc.left;
    image.ptOffset.y = pt.y - rc.top;
    image.hbmpDragImage = hBitmap;
    image.crColorKey = crColorKey;
    return m_pDragSourceHelper->InitializeFromBitmap(&image, pDataObject);
}

HRESULT CDragSourceHelper::InitializeFromWindow(HWND hWnd, POINT& pt, IDataObject* pDataObject)
{
    if (!m_pDragSourceHelper)
        return E_FAIL;
    return m_pDragSourceHelper->InitializeFromWindow(hWnd, &pt, pDataObject);
}

} // namespace Vesk
