// A control dragged out of its window: the pictures of it that the drag
// carries, and the OLE drag itself.
#include "windows/PaintManager.h"

#include "controls/ControlList.h"
#include "controls/DispatchGuard.h"
#include "controls/MControl.h"
#include "core/DibSection.h"
#include "windows/DragSource.h"

#include <new>
#include <vector>

namespace Vesk {

// Draws the control for rcDraw into a bitmap as large as the window area up
// to rcDraw's far corner, then copies size pixels from ptFrom into a 32-bit
// section, which is returned.
HBITMAP PaintManager::RenderControl(MControl* pControl, CRect rcDraw, CPoint ptFrom, CSize size)
{
    if (!pControl || size.cx <= 0 || size.cy <= 0 || rcDraw.right <= 0 || rcDraw.bottom <= 0)
        return nullptr;
    HDC hScreen = nullptr;
    HDC hRef = m_hPaintDC;
    if (!hRef)
        hRef = hScreen = GetDC(nullptr);
    HDC hDrawDC = CreateCompatibleDC(hRef);
    HBITMAP hDrawBitmap = hDrawDC ? CreateCompatibleBitmap(hRef, rcDraw.right, rcDraw.bottom) : nullptr;
    Internal::DibSection result;
    if (hDrawBitmap && result.Make(hRef, size.cx, size.cy)) {
        // Stale pictures are rebuilt over the scratch bitmap while the tree
        // draws: they stay stale, so that the window builds them again over
        // its own pixels. Current pictures are only copied.
        std::vector<MControl*> stale;
        try {
            CollectStalePictures(pControl, stale);
        } catch (...) {
            stale.clear();
        }
        HGDIOBJ hOldDraw = SelectObject(hDrawDC, hDrawBitmap);
        HDC hTarget = hDrawDC;
        pControl->Draw(hTarget, rcDraw);
        ::BitBlt(result.DC(), 0, 0, size.cx, size.cy, hDrawDC, ptFrom.x, ptFrom.y, SRCCOPY);
        SelectObject(hDrawDC, hOldDraw);
        for (MControl* pStale : stale)
            pStale->SetUpdate(0, m_clrBack);
    }
    if (hDrawBitmap)
        DeleteObject(hDrawBitmap);
    if (hDrawDC)
        DeleteDC(hDrawDC);
    if (hScreen)
        ReleaseDC(nullptr, hScreen);
    GdiFlush();
    return result.Detach();
}

HBITMAP PaintManager::GetDropBitmap(MControl* pControl, CRect rect, unsigned long)
{
    if (!pControl)
        return nullptr;
    const CRect rc = pControl->GetRect();
    return RenderControl(pControl, rc, CPoint(rc.left + rect.left, rc.top + rect.top),
                         CSize(rect.Width(), rect.Height()));
}

HBITMAP PaintManager::GenerateBitmap(MControl* pControl, CRect rect, unsigned long dwColor)
{
    HBITMAP hBitmap = RenderControl(pControl, rect, CPoint(rect.left, rect.top), CSize(rect.Width(), rect.Height()));
    if (hBitmap && dwColor > 0xFFFFFF) {
        HDC hDC = CreateCompatibleDC(nullptr);
        if (hDC) {
            HGDIOBJ hOld = SelectObject(hDC, hBitmap);
            MRender::DrawColor(hDC, CRect(0, 0, rect.Width(), rect.Height()), dwColor);
            SelectObject(hDC, hOld);
            DeleteDC(hDC);
        }
    }
    return hBitmap;
}

namespace {

// A copy of a bitmap: the drag-image service takes over the bitmap it is
// given, and the data object owns its media, so neither may get ours.
HBITMAP CopyBitmap(HBITMAP hBitmap)
{
    return hBitmap ? (HBITMAP)::CopyImage(hBitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION) : nullptr;
}

// An enhanced metafile showing the bitmap at its own size.
HENHMETAFILE BitmapMetafile(HBITMAP hBitmap, int cx, int cy)
{
    HDC hScreen = ::GetDC(nullptr);
    HDC hMeta = ::CreateEnhMetaFileW(hScreen, nullptr, nullptr, nullptr);
    ::ReleaseDC(nullptr, hScreen);
    if (!hMeta)
        return nullptr;
    HDC hSource = ::CreateCompatibleDC(hMeta);
    if (hSource) {
        HGDIOBJ hOld = ::SelectObject(hSource, hBitmap);
        ::BitBlt(hMeta, 0, 0, cx, cy, hSource, 0, 0, SRCCOPY);
        ::SelectObject(hSource, hOld);
        ::DeleteDC(hSource);
    }
    return ::CloseEnhMetaFile(hMeta);
}

} // namespace

void PaintManager::StartDrag()
{
    if (HasWindow()) {
        RECT rcWindow;
        ::GetWindowRect(m_hWnd, &rcWindow);
        ::ClipCursor(&rcWindow);
        if (::GetCapture() == m_hWnd) {
            m_bReleasingCapture = true;
            ::ReleaseCapture();
            m_bReleasingCapture = false;
        }
    }
    DispatchGuard alive(*this);
    // The drag loop swallows the release of this press: the pressed control
    // gets its release now, outside itself, as when the capture is lost, so
    // it loses its pressed look and its containers stop feeding it moves.
    CancelPress();
    if (!alive.Alive()) {
        ::ClipCursor(nullptr);
        return;
    }

    BITMAP bm = {};
    const bool bPicture = m_hDragBitmap && ::GetObjectW(m_hDragBitmap, sizeof(bm), &bm) && bm.bmWidth > 0 &&
                          bm.bmHeight > 0;
    CIDropSource* pSource = new (std::nothrow) CIDropSource;
    CIDataObject* pData = pSource ? new (std::nothrow) CIDataObject(pSource) : nullptr;
    if (pSource && pData) {
        pSource->AddRef();
        pData->AddRef();
        // Without a picture the drag still runs; it just carries no data.
        if (bPicture) {
            FORMATETC fmtBitmap = { CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI };
            STGMEDIUM medBitmap = {};
            medBitmap.tymed = TYMED_GDI;
            medBitmap.hBitmap = (HBITMAP)::OleDuplicateData(m_hDragBitmap, CF_BITMAP, 0);
            if (!medBitmap.hBitmap || FAILED(pData->SetData(&fmtBitmap, &medBitmap, TRUE)))
                ::ReleaseStgMedium(&medBitmap);
            FORMATETC fmtMeta = { CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF };
            STGMEDIUM medMeta = {};
            medMeta.tymed = TYMED_ENHMF;
            medMeta.hEnhMetaFile = BitmapMetafile(m_hDragBitmap, bm.bmWidth, bm.bmHeight);
            if (!medMeta.hEnhMetaFile || FAILED(pData->SetData(&fmtMeta, &medMeta, TRUE)))
                ::ReleaseStgMedium(&medMeta);

            CDragSourceHelper helper;
            POINT ptCursor = { bm.bmWidth / 2, bm.bmHeight / 2 };
            RECT rcImage = { 0, 0, bm.bmWidth, bm.bmHeight };
            HBITMAP hImage = CopyBitmap(m_hDragBitmap);
            if (hImage && FAILED(helper.InitializeFromBitmap(hImage, ptCursor, rcImage, pData,
                                                             ::GetSysColor(COLOR_WINDOW))))
                ::DeleteObject(hImage);  // not taken over
        }
        DWORD dwEffect = DROPEFFECT_NONE;
        ::DoDragDrop(pData, pSource, DROPEFFECT_COPY | DROPEFFECT_MOVE, &dwEffect);
    }
    if (pData)
        pData->Release();
    else
        delete pSource;
    if (pSource && pData)
        pSource->Release();
    if (!alive.Alive()) {
        ::ClipCursor(nullptr);
        return;
    }
    m_bDragArmed = 0;
    m_bLButtonDown = 0;
    ::ClipCursor(nullptr);
}

} // namespace Vesk
