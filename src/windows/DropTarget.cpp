// The drop target, and the paint manager's delivery of dropped pictures.
#include "windows/PaintManager.h"

#include "core/Internal.h"
#include "core/NoThrow.h"
#include "windows/ComObject.h"

#include <shellapi.h>

#include <cstring>
#include <vector>

namespace Vesk {

namespace {

// The shell's drag-image service for drop targets.
const IID kIidDropTargetHelper = { 0x4657278B, 0x411B, 0x11D2, { 0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0 } };

// Where a format pointer of one list lies in another list of the same shape.
FORMATETC* Repoint(const FORMATETC* pFormat, const std::vector<FORMATETC>& from, std::vector<FORMATETC>& to)
{
    if (!pFormat || from.empty())
        return nullptr;
    const FORMATETC* pBegin = from.data();
    if (pFormat < pBegin || pFormat >= pBegin + from.size())
        return nullptr;
    size_t nIndex = (size_t)(pFormat - pBegin);
    return nIndex < to.size() ? &to[nIndex] : nullptr;
}

// Limits for pictures dropped from outside: a dropped picture of more than
// this many pixels each way is not a skin image.
constexpr long long kMaxDibSide = 16384;
constexpr long long kMaxDibPixels = 1LL << 26;
constexpr long kMaxMetafileSide = 8192;
constexpr UINT kMaxDropPath = 520;

// A global memory block locked for reading, unlocked on every path.
class GlobalView {
public:
    explicit GlobalView(HGLOBAL hGlobal)
        : m_hGlobal(hGlobal), m_pData(nullptr), m_cbSize(0)
    {
        if (!hGlobal)
            return;
        m_cbSize = GlobalSize(hGlobal);
        if (m_cbSize)
            m_pData = static_cast<const BYTE*>(GlobalLock(hGlobal));
    }
    ~GlobalView()
    {
        if (m_pData)
            GlobalUnlock(m_hGlobal);
    }
    GlobalView(const GlobalView&) = delete;
    GlobalView& operator=(const GlobalView&) = delete;

    const BYTE* Data() const { return m_pData; }
    size_t Size() const { return m_pData ? (size_t)m_cbSize : 0; }

private:
    HGLOBAL m_hGlobal;
    const BYTE* m_pData;
    SIZE_T m_cbSize;
};

// A device-dependent bitmap from a packed DIB (header, colour table or
// masks, pixels) in global memory. The block comes from another program, so
// every size in the header is checked against the block before GDI reads it;
// null when anything does not add up.
HBITMAP BitmapFromPackedDib(HGLOBAL hGlobal)
{
    GlobalView view(hGlobal);
    const BYTE* pData = view.Data();
    const unsigned long long cbBlock = view.Size();
    if (!pData || cbBlock < sizeof(BITMAPINFOHEADER))
        return nullptr;

    BITMAPINFOHEADER header;
    std::memcpy(&header, pData, sizeof(header));
    const unsigned long long cbHeader = header.biSize;
    if (cbHeader < sizeof(BITMAPINFOHEADER) || cbHeader > sizeof(BITMAPV5HEADER) || cbHeader > cbBlock)
        return nullptr;

    const long long nWidth = header.biWidth;
    const long long nHeight = header.biHeight < 0 ? -(long long)header.biHeight : (long long)header.biHeight;
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxDibSide || nHeight > kMaxDibSide ||
        nWidth * nHeight > kMaxDibPixels)
        return nullptr;
    if (header.biPlanes != 1)
        return nullptr;
    const unsigned nBits = header.biBitCount;
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
        return nullptr;
    const bool bBitFields = header.biCompression == BI_BITFIELDS;
    if (header.biCompression != BI_RGB && !(bBitFields && (nBits == 16 || nBits == 32)))
        return nullptr;

    // Colour table: a palette picture holds at most 2^bits entries (all of
    // them when the count is 0); a true-colour picture may carry an optional
    // palette of up to 256. Bit fields add three masks after a plain header;
    // the larger headers hold the masks themselves.
    unsigned long long nColors = header.biClrUsed;
    if (nBits <= 8) {
        const unsigned long long nMax = 1ULL << nBits;
        if (nColors > nMax)
            return nullptr;
        if (nColors == 0)
            nColors = nMax;
    } else if (nColors > 256) {
        return nullptr;
    }
    unsigned long long cbInfo = cbHeader;
    if (bBitFields && cbInfo < sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD))
        cbInfo = sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD);
    cbInfo += nColors * sizeof(RGBQUAD);

    const unsigned long long cbStride = (((unsigned long long)nWidth * nBits + 31) / 32) * 4;
    const unsigned long long cbPixels = cbStride * (unsigned long long)nHeight;
    if (cbInfo > cbBlock || cbPixels > cbBlock - cbInfo)
        return nullptr;

    // GDI reads the header and table from our own copy, with the image size
    // it is told matching what was checked.
    std::vector<BYTE> info((size_t)cbInfo);
    std::memcpy(info.data(), pData, (size_t)cbInfo);
    BITMAPINFO* pInfo = reinterpret_cast<BITMAPINFO*>(info.data());
    pInfo->bmiHeader.biSizeImage = (DWORD)cbPixels;

    HDC hScreen = GetDC(nullptr);
    if (!hScreen)
        return nullptr;
    HBITMAP hBitmap =
        CreateDIBitmap(hScreen, &pInfo->bmiHeader, CBM_INIT, pData + cbInfo, pInfo, DIB_RGB_COLORS);
    ReleaseDC(nullptr, hScreen);
    return hBitmap;
}

// The first file of a dropped file list, or an empty string. The list is
// checked to end inside its block before the shell walks it.
bool FirstDroppedFile(HGLOBAL hGlobal, wchar_t* pszPath, UINT cchPath)
{
    pszPath[0] = L'\0';
    {
        GlobalView view(hGlobal);
        const BYTE* pData = view.Data();
        const size_t cbBlock = view.Size();
        if (!pData || cbBlock < sizeof(DROPFILES))
            return false;
        DROPFILES files;
        std::memcpy(&files, pData, sizeof(files));
        if (files.pFiles < sizeof(DROPFILES) || files.pFiles >= cbBlock)
            return false;
        // Names follow one another, each ending with a zero; an empty name
        // ends the list.
        const size_t cbChar = files.fWide ? sizeof(wchar_t) : sizeof(char);
        size_t nPos = files.pFiles;
        bool bTerminated = false;
        size_t nLength = 0;
        while (nPos + cbChar <= cbBlock) {
            unsigned int ch = 0;
            std::memcpy(&ch, pData + nPos, cbChar);
            nPos += cbChar;
            if (ch != 0) {
                ++nLength;
                continue;
            }
            if (nLength == 0) {
                bTerminated = true;
                break;
            }
            nLength = 0;
        }
        if (!bTerminated)
            return false;
    }
    HDROP hDrop = static_cast<HDROP>(hGlobal);
    if (DragQueryFileW(hDrop, 0xFFFFFFFF, nullptr, 0) == 0)
        return false;
    UINT nLength = DragQueryFileW(hDrop, 0, nullptr, 0);
    if (nLength == 0 || nLength >= cchPath)
        return false;
    if (DragQueryFileW(hDrop, 0, pszPath, cchPath) != nLength) {
        pszPath[0] = L'\0';
        return false;
    }
    return true;
}

// Plays an enhanced metafile into a bitmap compatible with the window. The
// picture's frame (0.01 mm) is converted with the device's pixels per
// millimetre and moved so that the top left of its bounds lands at the
// bitmap's origin. Null for a metafile without a sensible size.
HBITMAP BitmapFromMetafile(HENHMETAFILE hMetafile, HWND hWnd)
{
    ENHMETAHEADER header;
    std::memset(&header, 0, sizeof(header));
    if (!hMetafile || GetEnhMetaFileHeader(hMetafile, sizeof(header), &header) < sizeof(header))
        return nullptr;
    // The bounds include their right and bottom edges.
    const long long nWidth = (long long)header.rclBounds.right - header.rclBounds.left + 1;
    const long long nHeight = (long long)header.rclBounds.bottom - header.rclBounds.top + 1;
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxMetafileSide || nHeight > kMaxMetafileSide)
        return nullptr;

    HDC hWindowDC = GetDC(hWnd);
    if (!hWindowDC)
        return nullptr;
    HBITMAP hBitmap = CreateCompatibleBitmap(hWindowDC, (int)nWidth, (int)nHeight);
    HDC hMemDC = hBitmap ? CreateCompatibleDC(hWindowDC) : nullptr;
    if (!hMemDC) {
        if (hBitmap)
            DeleteObject(hBitmap);
        ReleaseDC(hWnd, hWindowDC);
        return nullptr;
    }

    RECT rcPlay = { 0, 0, (LONG)nWidth, (LONG)nHeight };
    const int nHorzRes = GetDeviceCaps(hWindowDC, HORZRES);
    const int nHorzSize = GetDeviceCaps(hWindowDC, HORZSIZE);
    const int nVertRes = GetDeviceCaps(hWindowDC, VERTRES);
    const int nVertSize = GetDeviceCaps(hWindowDC, VERTSIZE);
    if (nHorzRes > 0 && nHorzSize > 0 && nVertRes > 0 && nVertSize > 0) {
        RECT rcFrame = { MulDiv(header.rclFrame.left, nHorzRes, nHorzSize * 100),
                         MulDiv(header.rclFrame.top, nVertRes, nVertSize * 100),
                         MulDiv(header.rclFrame.right, nHorzRes, nHorzSize * 100),
                         MulDiv(header.rclFrame.bottom, nVertRes, nVertSize * 100) };
        if (rcFrame.right > rcFrame.left && rcFrame.bottom > rcFrame.top) {
            rcPlay = rcFrame;
            OffsetRect(&rcPlay, -header.rclBounds.left, -header.rclBounds.top);
        }
    }

    HGDIOBJ hOld = SelectObject(hMemDC, hBitmap);
    RECT rcAll = { 0, 0, (LONG)nWidth, (LONG)nHeight };
    FillRect(hMemDC, &rcAll, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PlayEnhMetaFile(hMemDC, hMetafile, &rcPlay);
    SelectObject(hMemDC, hOld);
    DeleteDC(hMemDC);
    ReleaseDC(hWnd, hWindowDC);
    return hBitmap;
}

void AddFormatOnce(CIDropTarget& target, const std::vector<FORMATETC>& formats, CLIPFORMAT cf, DWORD tymed)
{
    for (const FORMATETC& format : formats) {
        if (format.cfFormat == cf && format.tymed == tymed)
            return;
    }
    FORMATETC format = { cf, nullptr, DVASPECT_CONTENT, -1, tymed };
    target.AddSuportedFormat(format);
}

} // namespace

// ---- CIDropTarget -------------------------------------------------------

CIDropTarget::CIDropTarget(HWND hTargetWnd)
    : m_lRefCount(0), m_bAllowDrop(false), m_pDropTargetHelper(CreateDragDropHelper<IDropTargetHelper>(kIidDropTargetHelper)),
      m_pSupportedFrmt(nullptr), m_hTargetWnd(hTargetWnd)
{
}

// A copy is a new object: nobody holds a reference to it yet, it shares the
// drag-image service through a reference of its own, and a format found in
// the source's list is the same entry of its own list.
CIDropTarget::CIDropTarget(const CIDropTarget& other)
    : IDropTarget(other), m_lRefCount(0), m_bAllowDrop(other.m_bAllowDrop),
      m_pDropTargetHelper(other.m_pDropTargetHelper), m_vecFormats(other.m_vecFormats), m_pSupportedFrmt(nullptr),
      m_hTargetWnd(other.m_hTargetWnd)
{
    if (m_pDropTargetHelper)
        m_pDropTargetHelper->AddRef();
    m_pSupportedFrmt = Repoint(other.m_pSupportedFrmt, other.m_vecFormats, m_vecFormats);
}

// Assignment keeps the object's own reference count: the references held to
// it do not change.
CIDropTarget& CIDropTarget::operator=(const CIDropTarget& other)
{
    if (this == &other)
        return *this;
    if (other.m_pDropTargetHelper)
        other.m_pDropTargetHelper->AddRef();
    if (m_pDropTargetHelper)
        m_pDropTargetHelper->Release();
    m_pDropTargetHelper = other.m_pDropTargetHelper;
    m_bAllowDrop = other.m_bAllowDrop;
    m_vecFormats = other.m_vecFormats;
    m_pSupportedFrmt = Repoint(other.m_pSupportedFrmt, other.m_vecFormats, m_vecFormats);
    m_hTargetWnd = other.m_hTargetWnd;
    return *this;
}

CIDropTarget::~CIDropTarget()
{
    if (m_pDropTargetHelper)
        m_pDropTargetHelper->Release();
    m_pDropTargetHelper = nullptr;
    m_pSupportedFrmt = nullptr;
}

HRESULT CIDropTarget::QueryInterface(REFIID riid, void** ppvObject)
{
    return AnswerInterface(static_cast<IDropTarget*>(this), riid, IID_IDropTarget, ppvObject);
}

ULONG CIDropTarget::AddRef()
{
    return (ULONG)++m_lRefCount;
}

ULONG CIDropTarget::Release()
{
    long lCount = --m_lRefCount;
    if (lCount == 0)
        delete this;
    return (ULONG)(lCount < 0 ? 0 : lCount);
}

HRESULT CIDropTarget::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    if (!pDataObj || !pdwEffect)
        return E_INVALIDARG;
    if (m_pDropTargetHelper) {
        POINT point = { pt.x, pt.y };
        m_pDropTargetHelper->DragEnter(m_hTargetWnd, pDataObj, &point, *pdwEffect);
    }
    m_pSupportedFrmt = nullptr;
    m_bAllowDrop = false;
    for (FORMATETC& format : m_vecFormats) {
        m_bAllowDrop = pDataObj->QueryGetData(&format) == S_OK;
        if (m_bAllowDrop) {
            m_pSupportedFrmt = &format;
            break;
        }
    }
    QueryDrop(grfKeyState, pdwEffect);
    return S_OK;
}

HRESULT CIDropTarget::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    if (!pdwEffect)
        return E_INVALIDARG;
    if (m_pDropTargetHelper) {
        POINT point = { pt.x, pt.y };
        m_pDropTargetHelper->DragOver(&point, *pdwEffect);
    }
    QueryDrop(grfKeyState, pdwEffect);
    return S_OK;
}

HRESULT CIDropTarget::DragLeave()
{
    if (m_pDropTargetHelper)
        m_pDropTargetHelper->DragLeave();
    m_bAllowDrop = false;
    m_pSupportedFrmt = nullptr;
    return S_OK;
}

HRESULT CIDropTarget::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect)
{
    if (!pDataObj || !pdwEffect)
        return E_INVALIDARG;
    if (m_pDropTargetHelper) {
        POINT point = { pt.x, pt.y };
        m_pDropTargetHelper->Drop(pDataObj, &point, *pdwEffect);
    }
    if (QueryDrop(grfKeyState, pdwEffect) && m_bAllowDrop && m_pSupportedFrmt) {
        // A copy: what OnDrop sends the window may change the format list.
        FORMATETC format = *m_pSupportedFrmt;
        STGMEDIUM medium;
        std::memset(&medium, 0, sizeof(medium));
        if (pDataObj->GetData(&format, &medium) == S_OK) {
            // OnDrop may be a host's; nothing it throws goes back into OLE,
            // and a medium it did not finish with is released.
            if (Internal::CallNoThrow(true, [&] { return OnDrop(&format, medium, pdwEffect); }))
                ReleaseStgMedium(&medium);
        }
    }
    m_bAllowDrop = false;
    *pdwEffect = DROPEFFECT_NONE;
    m_pSupportedFrmt = nullptr;
    return S_OK;
}

void CIDropTarget::AddSuportedFormat(FORMATETC& ftetc)
{
    // Growing the list may move it; the format found stays the same entry.
    size_t nFound = m_pSupportedFrmt ? (size_t)(m_pSupportedFrmt - m_vecFormats.data()) : 0;
    m_vecFormats.push_back(ftetc);
    if (m_pSupportedFrmt)
        m_pSupportedFrmt = &m_vecFormats[nFound];
}

bool CIDropTarget::QueryDrop(DWORD grfKeyState, LPDWORD pdwEffect)
{
    if (!pdwEffect)
        return false;
    if (!m_bAllowDrop) {
        *pdwEffect = DROPEFFECT_NONE;
        return false;
    }
    const DWORD dwAllowed = *pdwEffect;
    DWORD dwWanted = DROPEFFECT_NONE;
    const bool bCtrl = (grfKeyState & MK_CONTROL) != 0;
    const bool bShift = (grfKeyState & MK_SHIFT) != 0;
    if (bCtrl && bShift)
        dwWanted = DROPEFFECT_LINK;
    else if (bCtrl)
        dwWanted = DROPEFFECT_COPY;
    else if (bShift)
        dwWanted = DROPEFFECT_MOVE;

    if (dwWanted != DROPEFFECT_NONE) {
        *pdwEffect = (dwAllowed & dwWanted) ? dwWanted : DROPEFFECT_NONE;
    } else if (dwAllowed & DROPEFFECT_COPY) {
        *pdwEffect = DROPEFFECT_COPY;
    } else if (dwAllowed & DROPEFFECT_MOVE) {
        *pdwEffect = DROPEFFECT_MOVE;
    } else if (dwAllowed & DROPEFFECT_LINK) {
        *pdwEffect = DROPEFFECT_LINK;
    } else {
        *pdwEffect = DROPEFFECT_NONE;
    }
    return *pdwEffect != DROPEFFECT_NONE;
}

// ---- the paint manager as drop target -----------------------------------

int PaintManager::InitDragDrop()
{
    if (!HasWindow())
        return 0;
    if (m_bRegisteredDrop) {
        // Already the drop target of this window; a registration for the
        // window bound before (still in m_hTargetWnd) is given up.
        if (m_hTargetWnd == m_hWnd)
            return 1;
        if (m_hTargetWnd && IsWindow(m_hTargetWnd))
            RevokeDragDrop(m_hTargetWnd);
        m_bRegisteredDrop = false;
    }
    AddRef();
    HRESULT hr = RegisterDragDrop(m_hWnd, static_cast<IDropTarget*>(this));
    // The registration holds its own reference.
    Release();
    if (FAILED(hr))
        return 0;
    m_bRegisteredDrop = true;
    AddFormatOnce(*this, m_vecFormats, CF_BITMAP, TYMED_GDI);
    AddFormatOnce(*this, m_vecFormats, CF_DIB, TYMED_HGLOBAL);
    AddFormatOnce(*this, m_vecFormats, CF_HDROP, TYMED_HGLOBAL);
    AddFormatOnce(*this, m_vecFormats, CF_ENHMETAFILE, TYMED_ENHMF);
    return 1;
}

// The paint manager lives inside its window object, which deletes it; the
// count only tracks OLE's references.
ULONG PaintManager::Release()
{
    if (m_lRefCount > 0)
        --m_lRefCount;
    return (ULONG)m_lRefCount;
}

bool PaintManager::OnDrop(FORMATETC* pFmtEtc, STGMEDIUM& medium, DWORD*)
{
    Internal::ThrowIfInjected(Internal::kFailDrop);
    if (!HasWindow())
        return true;

    // The drag loop swallowed the button release; the window still wants it.
    POINT pt = { 0, 0 };
    if (GetCursorPos(&pt))
        ScreenToClient(m_hWnd, &pt);
    ::SendMessageW(m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    if (!HasWindow())
        return true;

    const CLIPFORMAT cf = pFmtEtc ? pFmtEtc->cfFormat : 0;
    switch (medium.tymed) {
    case TYMED_HGLOBAL:
        if (cf == CF_DIB) {
            if (HBITMAP hBitmap = BitmapFromPackedDib(medium.hGlobal))
                DeliverBitmap(hBitmap, true);
        } else if (cf == CF_HDROP) {
            wchar_t szPath[kMaxDropPath];
            if (FirstDroppedFile(medium.hGlobal, szPath, kMaxDropPath)) {
                HANDLE hImage =
                    LoadImageW(nullptr, szPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
                if (hImage)
                    DeliverBitmap(static_cast<HBITMAP>(hImage), true);
            }
        }
        return true;
    case TYMED_GDI: {
        if (cf != CF_BITMAP || !medium.hBitmap || GetObjectType(medium.hBitmap) != OBJ_BITMAP)
            return true;
        if (medium.pUnkForRelease) {
            // The source still owns this bitmap: the window gets a copy.
            HANDLE hCopy = CopyImage(medium.hBitmap, IMAGE_BITMAP, 0, 0, 0);
            if (hCopy)
                DeliverBitmap(static_cast<HBITMAP>(hCopy), true);
            return true;
        }
        DeliverBitmap(medium.hBitmap, false);
        // Taken: the bitmap is the window's now and the medium stays.
        return m_bImageRefused;
    }
    case TYMED_ENHMF:
        if (cf == CF_ENHMETAFILE) {
            if (HBITMAP hBitmap = BitmapFromMetafile(medium.hEnhMetaFile, m_hWnd))
                DeliverBitmap(hBitmap, true);
        }
        return true;
    default:
        return true;
    }
}

void PaintManager::DeliverBitmap(HBITMAP hBitmap, bool bOwned)
{
    if (!hBitmap)
        return;
    if (!HasWindow()) {
        m_bImageRefused = true;
        if (bOwned)
            DeleteObject(hBitmap);
        return;
    }
    m_bDelivering = true;
    m_bImageRefused = false;
    LRESULT lPrevious = ::SendMessageW(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap);
    m_bDelivering = false;
    HGDIOBJ hPrevious = reinterpret_cast<HGDIOBJ>(lPrevious);
    if (hPrevious && hPrevious != hBitmap && GetObjectType(hPrevious) == OBJ_BITMAP)
        DeleteObject(hPrevious);
    if (m_bImageRefused && bOwned)
        DeleteObject(hBitmap);
}

void PaintManager::NoteUnhandledImage()
{
    if (m_bDelivering)
        m_bImageRefused = true;
}

} // namespace Vesk
