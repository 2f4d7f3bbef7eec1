// The drop target, and the paint manager's delivery of dropped pictures.
#include "windows/PaintManager.h"

namespace Vesk {

CIDropTarget::CIDropTarget(HWND hTargetWnd)
    : m_lRefCount(0), m_bAllowDrop(false), m_pDropTargetHelper(nullptr), m_pSupportedFrmt(nullptr),
      m_hTargetWnd(hTargetWnd)
{
}
CIDropTarget::CIDropTarget(const CIDropTarget& other) : CIDropTarget(other.m_hTargetWnd) {}
CIDropTarget& CIDropTarget::operator=(const CIDropTarget&) { return *this; }
CIDropTarget::~CIDropTarget() {}
HRESULT CIDropTarget::QueryInterface(REFIID, void** ppv) { if (ppv) *ppv = nullptr; return E_NOINTERFACE; }
ULONG CIDropTarget::AddRef() { return (ULONG)++m_lRefCount; }
ULONG CIDropTarget::Release() { return (ULONG)--m_lRefCount; }
HRESULT CIDropTarget::DragEnter(IDataObject*, DWORD, POINTL, DWORD*) { return S_OK; }
HRESULT CIDropTarget::DragOver(DWORD, POINTL, DWORD*) { return S_OK; }
HRESULT CIDropTarget::DragLeave() { return S_OK; }
HRESULT CIDropTarget::Drop(IDataObject*, DWORD, POINTL, DWORD*) { return S_OK; }
void CIDropTarget::AddSuportedFormat(FORMATETC& ftetc) { m_vecFormats.push_back(ftetc); }
bool CIDropTarget::QueryDrop(DWORD, LPDWORD pdwEffect) { if (pdwEffect) *pdwEffect = DROPEFFECT_NONE; return false; }

int PaintManager::InitDragDrop() { return 0; }
ULONG PaintManager::Release() { return CIDropTarget::Release(); }
bool PaintManager::OnDrop(FORMATETC*, STGMEDIUM&, DWORD*) { return true; }
void PaintManager::DeliverBitmap(HBITMAP, bool) {}

} // namespace Vesk
