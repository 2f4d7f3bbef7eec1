// The paint manager's registry, factory, painting, message box and window
// geometry, and the link through which controls reach it.
#include "windows/PaintManager.h"

#include "controls/ControlHost.h"
#include "controls/ControlList.h"
#include "controls/MControl.h"
#include "core/Lock.h"
#include "core/Manager.h"
#include "windows/ControlFactory.h"
#include "windows/MWindow.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace Vesk {

namespace {

// A colour as an opaque pixel of a 32-bit section (0xAARRGGBB).
DWORD OpaquePixel(COLORREF clr)
{
    return 0xFF000000u | ((DWORD)GetRValue(clr) << 16) | ((DWORD)GetGValue(clr) << 8) | (DWORD)GetBValue(clr);
}

} // namespace

PaintManager::PaintManager()
    : CIDropTarget(nullptr), m_pWindow(nullptr), m_bInit(0), m_hWnd(nullptr), m_hPaintDC(nullptr),
      m_clrBack(RGB(3, 6, 11)), m_clrBorder(RGB(109, 109, 109)), m_szMaxWindow{ 0, 0 }, m_szMinWindow{ 0, 0 },
      m_ptLastDrag{ 0, 0 }, m_bDragArmed(0), m_hDragBitmap(nullptr), m_bLayered(0), m_pBKImage(nullptr),
      m_nBKWidth(0), m_nBKHeight(0), m_nMessageFade(0), m_nProgress(0), m_nProgressTarget(0), m_uMTimerID(0),
      m_uLastTimerID(4096), m_bMouseTracking(0), m_bLButtonDown(0), m_bCaptured(0), m_bWndDrag(1),
      m_nScrollVResID(0), m_nScrollHResID(0), m_clrDefaultEnabled(RGB(128, 128, 128)), m_pHoverControl(nullptr),
      m_pFocusControl(nullptr), m_nTooltipCtrlID(0), m_hToolTip(nullptr), m_pAirBladder(nullptr),
      m_nAirBladderOwner(0), m_nBackMode(BACK_MODE_NORMAL), m_nBackValue(4), m_bCaretOn(0), m_bCaretShow(0),
      m_pCaretObject(nullptr), m_hMessageFont(nullptr), m_nMessageFontHeight(16), m_nPaintPause(15),
      m_bTickPending(0), m_bRegisteredDrop(false), m_bDelivering(false), m_bImageRefused(false)
{
    // The locks live as long as the object, so that a window can be created
    // again after DestroyData.
    InitializeCriticalSection(&m_csArea);
    InitializeCriticalSection(&m_csControls);
    InitializeCriticalSection(&m_csMTimer);
    InitializeCriticalSection(&m_csImgRes);
    InitializeCriticalSection(&m_csTimers);
    InitializeCriticalSection(&m_csTempFont);
}

// A copy takes the settings: colours, geometry, modes and limits. It owns no
// window, controls, caches, timers or native objects of its source: those
// would be released twice.
PaintManager::PaintManager(const PaintManager& other) : PaintManager()
{
    CopyFrom(other);
}

PaintManager& PaintManager::operator=(const PaintManager& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void PaintManager::CopyFrom(const PaintManager& other)
{
    m_clrBack = other.m_clrBack;
    m_clrBorder = other.m_clrBorder;
    m_rcCaption = other.m_rcCaption;
    m_szMaxWindow = other.m_szMaxWindow;
    m_szMinWindow = other.m_szMinWindow;
    m_bLayered = other.m_bLayered;
    m_Shadow = other.m_Shadow;
    m_bWndDrag = other.m_bWndDrag;
    m_nScrollVResID = other.m_nScrollVResID;
    m_nScrollHResID = other.m_nScrollHResID;
    m_clrDefaultEnabled = other.m_clrDefaultEnabled;
    m_nBackMode = other.m_nBackMode;
    m_nBackValue = other.m_nBackValue;
    m_nMessageFontHeight = other.m_nMessageFontHeight;
    m_nPaintPause = other.m_nPaintPause;
}

PaintManager::~PaintManager()
{
    if (m_hToolTip && IsWindow(m_hToolTip))
        DestroyWindow(m_hToolTip);
    m_hToolTip = nullptr;
    if (m_hDragBitmap)
        DeleteObject(m_hDragBitmap);
    m_hDragBitmap = nullptr;
    DestroyData();
    // Controls added while no window was bound (before one, or after it
    // went) are still owned here, and go before the caches they use.
    ClearAllControls();
    // Timers of the CMTimer base that a host started directly.
    CMTimer::KillTimer();
    ClearGDIFont();
    ClearImgResInfo();
    ClearTempFont();
    ReleasePaintBitmap();
    delete m_pBKImage;
    m_pBKImage = nullptr;
    DeleteCriticalSection(&m_csTempFont);
    DeleteCriticalSection(&m_csTimers);
    DeleteCriticalSection(&m_csImgRes);
    DeleteCriticalSection(&m_csMTimer);
    DeleteCriticalSection(&m_csControls);
    DeleteCriticalSection(&m_csArea);
}

void PaintManager::Init(HWND hWnd, MWindow* pWindow)
{
    if (!hWnd || !IsWindow(hWnd))
        return;
    if (hWnd != m_hWnd) {
        if (m_hPaintDC && m_hWnd)
            ReleaseDC(m_hWnd, m_hPaintDC);
        ReleasePaintBitmap();
        m_hWnd = hWnd;
        m_hPaintDC = GetDC(hWnd);
    }
    m_pWindow = pWindow;
    InitDragDrop();
    SetTargetWnd(hWnd);
    m_bInit = 1;
    m_nScrollVResID = 102;
    m_nScrollHResID = 101;
    AddGDITempFont(112, L"TTF");
    AddGDITempFont(111, L"TTF");
    AddGDITempFont(117, L"TTF");
}

void PaintManager::DestroyData()
{
    if (!m_bInit)
        return;
    m_bInit = 0;
    delete m_pBKImage;
    m_pBKImage = nullptr;
    m_nBKWidth = m_nBKHeight = 0;
    // The multimedia timer first, synchronously: after this no tick can
    // reach a control.
    KillMTimer();
    ClearTimers();
    if (HasWindow()) {
        ::KillTimer(m_hWnd, kCaretTimer);
        ::KillTimer(m_hWnd, kMessageTimer);
        ::KillTimer(m_hWnd, kFadeTimer);
        ::KillTimer(m_hWnd, kProgressTimer);
    }
    if (m_bRegisteredDrop) {
        RevokeDragDrop(m_hWnd);
        m_bRegisteredDrop = false;
    }
    ClearAllControls();
    {
        ScopedLock lock(m_csMTimer);
        m_vecMTimerControls.clear();
    }
    m_pHoverControl = nullptr;
    m_pFocusControl = nullptr;
    m_pCaretObject = nullptr;
    ClearImgResInfo();
    ClearTempFont();
    if (m_hPaintDC && m_hWnd)
        ReleaseDC(m_hWnd, m_hPaintDC);
    m_hPaintDC = nullptr;
    ReleasePaintBitmap();
    if (m_hToolTip && IsWindow(m_hToolTip))
        DestroyWindow(m_hToolTip);
    m_hToolTip = nullptr;
    m_hWnd = nullptr;
    m_bMouseTracking = m_bLButtonDown = m_bCaptured = m_bDragArmed = 0;
}

void PaintManager::OnDestroyMessage(HWND hWnd)
{
    if (hWnd && hWnd == m_hWnd)
        DestroyData();
}

// No balloon window is made yet, so there is nothing to place or show.
int PaintManager::SetAirBladderMsg(const wchar_t*, POINT, AIRBLADDER_TYPE, AIRBLADDER_MODE)
{
    return 0;
}

int PaintManager::ShowAirBladder(int, int)
{
    return 0;
}

int PaintManager::PostNcDestroy()
{
    DestroyData();
    return 1;
}

void PaintManager::GetClientRect(CRect& rect)
{
    rect = CRect();
    if (HasWindow())
        ::GetClientRect(m_hWnd, &rect);
}

void PaintManager::GetWindowRect(CRect& rect)
{
    rect = CRect();
    if (HasWindow())
        ::GetWindowRect(m_hWnd, &rect);
}

void PaintManager::GetClientSize(int& cx, int& cy)
{
    CRect rc;
    GetClientRect(rc);
    cx = rc.Width();
    cy = rc.Height();
}

long PaintManager::SendMessageW(unsigned int uMsg, unsigned int wParam, long lParam)
{
    if (!HasWindow())
        return 0;
    return (long)::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

long PaintManager::PostMessageW(unsigned int uMsg, unsigned int wParam, long lParam)
{
    if (!HasWindow())
        return 0;
    return (long)::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

// ---- controls -----------------------------------------------------------

MControl* PaintManager::CreateControl(unsigned int nList, MObject* pParent, const wchar_t* pszClassName,
                                      unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                                      int nSecond)
{
    MControl* pControl = Internal::MakeControl(pszClassName, Internal::kFactoryManager, pParent, uID, rect, pszTitle,
                                               bVisible, nSecond);
    if (!pControl)
        return nullptr;
    // Lists 0 and 1 take it; any other list leaves it to the caller. A new
    // control cannot be in a list yet, so it is appended without the search
    // AddControl makes.
    if (nList > 1) {
        pControl->SetManager(this);
        return pControl;
    }
    if (pControl->GetManager() != this)
        pControl->SetManager(this);
    std::vector<MControl*>& list = nList == 0 ? m_vecAreaControls : m_vecControls;
    ScopedLock lock(nList == 0 ? m_csArea : m_csControls);
    list.push_back(pControl);
    return pControl;
}

MControl* PaintManager::CreateControl(MObject* pParent, const wchar_t* pszClassName, unsigned int uID, CRect rect,
                                      const wchar_t* pszTitle, int bVisible, int nSecond)
{
    return CreateControl(1, pParent, pszClassName, uID, rect, pszTitle, bVisible, nSecond);
}

MControl* PaintManager::CreateArea(MObject* pParent, const wchar_t* pszClassName, unsigned int uID, CRect rect,
                                   const wchar_t* pszTitle, int bVisible, int nSecond)
{
    return CreateControl(0, pParent, pszClassName, uID, rect, pszTitle, bVisible, nSecond);
}

int PaintManager::AddControl(MControl* pControl, unsigned int nList)
{
    if (!pControl || nList > 1)
        return 0;
    if (pControl->GetManager() != this)
        pControl->SetManager(this);
    std::vector<MControl*>& list = nList == 0 ? m_vecAreaControls : m_vecControls;
    ScopedLock lock(nList == 0 ? m_csArea : m_csControls);
    if (!ListContains(list, pControl))
        list.push_back(pControl);
    return 1;
}

MControl* PaintManager::GetControl(unsigned int uID)
{
    for (const std::vector<MControl*>* pList : { &m_vecControls, &m_vecAreaControls }) {
        for (size_t i = 0; i < pList->size(); ++i) {
            MControl* pControl = (*pList)[i];
            if (pControl->GetControlID() == uID)
                return pControl;
            if (MControl* pFound = pControl->GetControl(uID))
                return pFound;
        }
    }
    return nullptr;
}

int PaintManager::RemoveControl(MControl* pControl)
{
    if (!pControl)
        return 0;
    {
        ScopedLock lock(m_csControls);
        if (!ListErase(m_vecControls, pControl))
            return 0;
    }
    if (m_pFocusControl == pControl)
        pControl->SetControlFocus(0);
    // Its destructor makes this paint manager forget it (ForgetControl).
    delete pControl;
    return 1;
}

namespace {

// Empties the list under its lock first, then deletes: each control's own
// detaching then finds nothing left to change in the list.
void DeleteAll(std::vector<MControl*>& list, CRITICAL_SECTION& cs)
{
    std::vector<MControl*> gone;
    {
        ScopedLock lock(cs);
        gone.swap(list);
    }
    for (MControl* pControl : gone)
        delete pControl;
}

} // namespace

void PaintManager::ClearAreaControls()
{
    DeleteAll(m_vecAreaControls, m_csArea);
}

void PaintManager::ClearControls()
{
    DeleteAll(m_vecControls, m_csControls);
}

void PaintManager::ClearAllControls()
{
    ClearAreaControls();
    ClearControls();
}

void PaintManager::ForgetControl(MControl* pControl)
{
    if (!pControl)
        return;
    {
        ScopedLock lock(m_csArea);
        ListErase(m_vecAreaControls, pControl);
    }
    {
        ScopedLock lock(m_csControls);
        ListErase(m_vecControls, pControl);
    }
    {
        ScopedLock lock(m_csMTimer);
        while (ListErase(m_vecMTimerControls, pControl)) {
        }
    }
    if (m_pHoverControl == pControl) {
        m_pHoverControl = nullptr;
        m_bLButtonDown = 0;
    }
    if (m_pFocusControl == pControl)
        m_pFocusControl = nullptr;
    if ((void*)m_pCaretObject == (void*)pControl) {
        // A caret left showing would keep the next owner's ShowCaret(1)
        // from starting the blink.
        m_pCaretObject = nullptr;
        if (HasWindow())
            ::KillTimer(m_hWnd, kCaretTimer);
        if (m_bCaretOn)
            InvalidateRect(m_rcCaret, FALSE);
        m_bCaretOn = 0;
        m_bCaretShow = 0;
    }
    KillTimer(pControl);
}

// ---- painting -------------------------------------------------------------

long PaintManager::OnControlUpdate(CRect rect, int bRebuild, MControl* pControl)
{
    if (!pControl)
        return 0;
    CRect rcArea = rect;
    if (bRebuild)
        pControl->SetUpdate(0, m_clrBack);
    if (m_bInit) {
        // The controls drawn above the requester hold an old copy of what is
        // beneath them: those that overlap the rectangle are drawn again.
        // The requester is looked for from the end of its list: new controls
        // are appended, so the controls that make themselves known while
        // being set up are found at once.
        // findLast answers the index after the requester, 0 when it is absent.
        auto findLast = [pControl](const std::vector<MControl*>& list) {
            for (size_t i = list.size(); i-- > 0;)
                if (list[i] == pControl)
                    return i + 1;
            return (size_t)0;
        };
        auto markFrom = [&](std::vector<MControl*>& list, size_t first) {
            for (size_t i = first; i < list.size(); ++i) {
                MControl* pOther = list[i];
                CRect rcOther = pOther->GetRect();
                CRect rcHit;
                if (pOther->IsVisible() && rcHit.IntersectRect(rcOther, rect)) {
                    pOther->SetUpdate(0, m_clrBack);
                    rcArea.UnionRect(rcArea, rcOther);
                }
            }
        };
        bool bMet = false;
        {
            ScopedLock lock(m_csArea);
            if (const size_t nAfter = findLast(m_vecAreaControls)) {
                bMet = true;
                markFrom(m_vecAreaControls, nAfter);
            }
        }
        {
            // Every control is drawn above the area controls.
            ScopedLock lock(m_csControls);
            if (bMet)
                markFrom(m_vecControls, 0);
            else if (const size_t nAfter = findLast(m_vecControls))
                markFrom(m_vecControls, nAfter);
        }
    }
    InvalidateRect(rcArea, FALSE);
    return 0;
}

void PaintManager::Invalidate()
{
    if (HasWindow())
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void PaintManager::InvalidateRect(CRect rect, int bErase)
{
    if (!HasWindow())
        return;
    if (m_bLayered)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    else
        ::InvalidateRect(m_hWnd, &rect, bErase ? TRUE : FALSE);
}

void PaintManager::SetBackColor(COLORREF clrBack, COLORREF clrBorder)
{
    m_clrBack = clrBack;
    m_clrBorder = clrBorder;
}

void PaintManager::SetBackMode(enumBackMode nMode, int nValue)
{
    m_nBackMode = nMode;
    m_nBackValue = nValue;
}

void PaintManager::DrawControl(HDC& hdc, CRect rcPaint)
{
    // By index: a control's drawing cannot invalidate the walk.
    {
        ScopedLock lock(m_csArea);
        for (size_t i = 0; i < m_vecAreaControls.size(); ++i)
            m_vecAreaControls[i]->Draw(hdc, rcPaint);
    }
    ScopedLock lock(m_csControls);
    for (size_t i = 0; i < m_vecControls.size(); ++i)
        m_vecControls[i]->Draw(hdc, rcPaint);
}

void PaintManager::DrawBackImage(Gdiplus::Graphics& graphics, CRect rcClient)
{
    if (!m_pBKImage)
        return;
    if (m_nBackMode == BACK_MODE_NORMAL)
        graphics.DrawImage(m_pBKImage, Gdiplus::Rect(0, 0, m_nBKWidth, m_nBKHeight), 0, 0, m_nBKWidth, m_nBKHeight,
                           Gdiplus::UnitPixel);
    else if (m_nBackMode == BACK_MODE_FRAME)
        MRender::DrawImageFrame(&graphics, m_pBKImage, rcClient, 0, 0, m_nBKWidth, m_nBKHeight, m_nBackValue);
}

int PaintManager::OnPaint()
{
    if (!HasWindow())
        return 0;
    if (IsIconic(m_hWnd))
        return 1;
    RECT rcUpdate;
    if (!GetUpdateRect(m_hWnd, &rcUpdate, FALSE))
        return 0;
    CRect rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    const int w = rcClient.Width(), h = rcClient.Height();
    PAINTSTRUCT ps;
    BeginPaint(m_hWnd, &ps);
    if (w <= 0 || h <= 0) {
        EndPaint(m_hWnd, &ps);
        return 1;
    }
    // The window's own DC, kept since Init, serves every paint; a DC is
    // borrowed only without it.
    HDC hBorrowedDC = m_hPaintDC ? nullptr : GetDC(m_hWnd);
    HDC hWndDC = m_hPaintDC ? m_hPaintDC : hBorrowedDC;
    if (!hWndDC || !PreparePaintBitmap(hWndDC, w, h)) {
        // Nothing to paint into: the update region stays validated rather
        // than writing through a null buffer.
        if (hBorrowedDC)
            ReleaseDC(m_hWnd, hBorrowedDC);
        EndPaint(m_hWnd, &ps);
        return 1;
    }
    HDC hMemDC = m_Paint.hDC;
    BYTE* pBits = m_Paint.pBits;
    const int nSaved = SaveDC(hMemDC);

    CRect rcDirty(rcUpdate);
    CRect rcBounds(0, 0, w, h);
    rcDirty.IntersectRect(rcDirty, rcBounds);
    // The section's rows run bottom-up: image row y is buffer row h - 1 - y.
    auto forDirtyPixels = [&](auto&& fn) {
        for (int y = rcDirty.top; y < rcDirty.bottom; ++y) {
            DWORD* pRow = reinterpret_cast<DWORD*>(pBits) + (size_t)(h - 1 - y) * w;
            for (int x = rcDirty.left; x < rcDirty.right; ++x)
                fn(pRow[x]);
        }
    };

    // The picture is kept, so the background is painted again only where
    // this paint draws: the dirty rectangle and the whole of every control
    // drawn, because a stale control copies the pixels beneath its entire
    // rectangle into its cached picture, and of every descendant drawn (a
    // child may lie outside its parent). A layered window pushes the whole
    // picture.
    CRect rcFill = rcDirty;
    if (m_bLayered) {
        rcFill = rcBounds;
    } else if (!rcDirty.IsRectEmpty()) {
        {
            ScopedLock lock(m_csArea);
            for (size_t i = 0; i < m_vecAreaControls.size(); ++i)
                m_vecAreaControls[i]->AddDrawnArea(rcDirty, rcFill);
        }
        {
            ScopedLock lock(m_csControls);
            for (size_t i = 0; i < m_vecControls.size(); ++i)
                m_vecControls[i]->AddDrawnArea(rcDirty, rcFill);
        }
        rcFill.IntersectRect(rcFill, rcBounds);
    }
    FillBackground(rcFill, w, h);

    const CRect rcDraw = m_bLayered ? rcClient : rcDirty;
    DrawControl(hMemDC, rcDraw);
    DrawCaret(hMemDC, rcDraw);
    GdiFlush();

    if (m_bLayered)
        forDirtyPixels([](DWORD& px) {
            if ((px & 0xFF000000) == 0 && (px & 0x00FFFFFF) != 0)
                px |= 0xFF000000;
        });

    if (!m_strMessage.IsEmpty()) {
        {
            Gdiplus::Graphics graphics(hMemDC);
            Gdiplus::SolidBrush fill(Gdiplus::Color(0xFF141414));
            graphics.FillRectangle(&fill, m_rcMessage.left, m_rcMessage.top, m_rcMessage.Width(),
                                   m_rcMessage.Height());
            Gdiplus::Pen pen(Gdiplus::Color(0xFF6D6D6D), 2.0f);
            graphics.DrawRectangle(&pen, m_rcMessage.left, m_rcMessage.top, m_rcMessage.Width(),
                                   m_rcMessage.Height());
            graphics.Flush(Gdiplus::FlushIntentionSync);
        }
        if (!m_hMessageFont) {
            LOGFONTW lf = {};
            GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
            lf.lfHeight = -m_nMessageFontHeight;
            lf.lfCharSet = DEFAULT_CHARSET;
            // At most 31 characters, so the face name keeps its terminator.
            const wchar_t* pszFace = Manager::GetFontName();
            wcsncpy(lf.lfFaceName, pszFace ? pszFace : L"", LF_FACESIZE - 1);
            lf.lfFaceName[LF_FACESIZE - 1] = 0;
            m_hMessageFont = CreateFontIndirectW(&lf);
        }
        SetBkMode(hMemDC, TRANSPARENT);
        SetTextColor(hMemDC, RGB(255, 255, 255));
        HGDIOBJ hOldFont = m_hMessageFont ? SelectObject(hMemDC, m_hMessageFont) : nullptr;
        const UINT uFormat = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL;
        RECT rcCalc = m_rcMessage;
        const int t = DrawTextW(hMemDC, m_strMessage, -1, &rcCalc, uFormat | DT_CALCRECT);
        RECT rcText = { m_rcMessage.left, m_rcMessage.top + (m_rcMessage.Height() - t) / 2, m_rcMessage.right, 0 };
        rcText.bottom = rcText.top + t;
        DrawTextW(hMemDC, m_strMessage, -1, &rcText, uFormat);
        if (hOldFont)
            SelectObject(hMemDC, hOldFont);
    }
    RestoreDC(hMemDC, nSaved);

    if (m_bLayered) {
        SetWindowLongW(m_hWnd, GWL_EXSTYLE, GetWindowLongW(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
        SIZE size = { w, h };
        POINT ptSrc = { 0, 0 };
        BLENDFUNCTION bf = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
        UpdateLayeredWindow(m_hWnd, hWndDC, nullptr, &size, hMemDC, &ptSrc, 0, &bf, ULW_ALPHA);
    } else {
        ::BitBlt(hWndDC, rcDirty.left, rcDirty.top, rcDirty.Width(), rcDirty.Height(), hMemDC, rcDirty.left,
                 rcDirty.top, SRCCOPY);
    }
    if (hBorrowedDC)
        ReleaseDC(m_hWnd, hBorrowedDC);
    EndPaint(m_hWnd, &ps);
    if (m_nPaintPause > 0)
        Sleep((DWORD)m_nPaintPause);
    return 1;
}

bool PaintManager::Section::Make(HDC hdc, int w, int h)
{
    Release();
    hDC = CreateCompatibleDC(hdc);
    BYTE* pNewBits = nullptr;
    hBitmap = hDC ? MRender::CreateARGB32Bitmap(hDC, w, h, &pNewBits) : nullptr;
    if (!hBitmap || !pNewBits) {
        Release();
        return false;
    }
    pBits = pNewBits;
    hOld = SelectObject(hDC, hBitmap);
    size = { w, h };
    return true;
}

void PaintManager::Section::Release()
{
    if (hDC) {
        if (hOld)
            SelectObject(hDC, hOld);
        DeleteDC(hDC);
    }
    if (hBitmap)
        DeleteObject(hBitmap);
    *this = Section();
}

bool PaintManager::PreparePaintBitmap(HDC hdcWindow, int w, int h)
{
    if (m_Paint.Fits(w, h))
        return true;
    ReleasePaintBitmap();
    return m_Paint.Make(hdcWindow, w, h);
}

void PaintManager::ReleasePaintBitmap()
{
    m_Paint.Release();
    ReleaseBackImage();
}

bool PaintManager::PrepareBackImage(int w, int h)
{
    if (!m_pBKImage || !m_Paint.hDC)
        return false;
    const bool bSized = m_Back.Fits(w, h);
    if (bSized && m_pBackImageDrawn == m_pBKImage && m_nBackDrawnMode == (int)m_nBackMode &&
        m_nBackDrawnValue == m_nBackValue && m_nBackDrawnWidth == m_nBKWidth && m_nBackDrawnHeight == m_nBKHeight)
        return true;
    if (bSized) {
        // A fresh section starts cleared; a reused one is cleared to match.
        GdiFlush();
        memset(m_Back.pBits, 0, (size_t)w * (size_t)h * 4);
    } else if (!m_Back.Make(m_Paint.hDC, w, h)) {
        ReleaseBackImage();
        return false;
    }
    {
        Gdiplus::Graphics graphics(m_Back.hDC);
        DrawBackImage(graphics, CRect(0, 0, w, h));
        graphics.Flush(Gdiplus::FlushIntentionSync);
    }
    GdiFlush();
    m_pBackImageDrawn = m_pBKImage;
    m_nBackDrawnMode = (int)m_nBackMode;
    m_nBackDrawnValue = m_nBackValue;
    m_nBackDrawnWidth = m_nBKWidth;
    m_nBackDrawnHeight = m_nBKHeight;
    return true;
}

void PaintManager::ReleaseBackImage()
{
    m_Back.Release();
    m_pBackImageDrawn = nullptr;
    m_nBackDrawnMode = -1;
}

void PaintManager::FillBackground(const CRect& rcFill, int w, int h)
{
    if (rcFill.IsRectEmpty() || !m_Paint.pBits)
        return;
    // Earlier GDI drawing into the section must be done before its memory
    // is written.
    GdiFlush();
    DWORD* pPixels = reinterpret_cast<DWORD*>(m_Paint.pBits);
    const size_t nRowBytes = (size_t)rcFill.Width() * sizeof(DWORD);
    if (m_pBKImage) {
        if (PrepareBackImage(w, h)) {
            const DWORD* pBack = reinterpret_cast<const DWORD*>(m_Back.pBits);
            for (int y = rcFill.top; y < rcFill.bottom; ++y) {
                const size_t nOffset = (size_t)(h - 1 - y) * w + rcFill.left;
                memcpy(pPixels + nOffset, pBack + nOffset, nRowBytes);
            }
            return;
        }
        // No picture for the rendered image: it is drawn straight over a
        // cleared rectangle, as onto a fresh picture.
        for (int y = rcFill.top; y < rcFill.bottom; ++y)
            memset(pPixels + (size_t)(h - 1 - y) * w + rcFill.left, 0, nRowBytes);
        Gdiplus::Graphics graphics(m_Paint.hDC);
        graphics.SetClip(Gdiplus::Rect(rcFill.left, rcFill.top, rcFill.Width(), rcFill.Height()));
        DrawBackImage(graphics, CRect(0, 0, w, h));
        graphics.Flush(Gdiplus::FlushIntentionSync);
        return;
    }
    // The one-pixel border colour around the back colour, opaque, as GDI+
    // fills them.
    const DWORD clrBorder = OpaquePixel(m_clrBorder), clrBack = OpaquePixel(m_clrBack);
    for (int y = rcFill.top; y < rcFill.bottom; ++y) {
        DWORD* pRow = pPixels + (size_t)(h - 1 - y) * w;
        const bool bEdgeRow = y == 0 || y == h - 1;
        std::fill(pRow + rcFill.left, pRow + rcFill.right, bEdgeRow ? clrBorder : clrBack);
        if (rcFill.left == 0)
            pRow[0] = clrBorder;
        if (rcFill.right == w)
            pRow[w - 1] = clrBorder;
    }
}

// ---- message box and progress -------------------------------------------

void PaintManager::SetMessage(CString strMessage, CRect rect, int nFontHeight)
{
    ClearGDIFont();
    m_nMessageFade = 255;
    m_strMessage = strMessage;
    m_nMessageFontHeight = nFontHeight;
    m_nProgress = 0;
    m_rcMessage = rect;
    Invalidate();
}

void PaintManager::ClearGDIFont()
{
    if (m_hMessageFont)
        DeleteObject(m_hMessageFont);
    m_hMessageFont = nullptr;
}

void PaintManager::SetProgress(int nValue, CString strMessage, CRect rect)
{
    if (nValue == m_nProgressTarget)
        return;
    const bool bWindow = HasWindow();
    if (nValue < 5 && bWindow)
        ::KillTimer(m_hWnd, kFadeTimer);
    m_nMessageFade = 255;
    m_strMessage = strMessage;
    m_nProgressTarget = nValue;
    if (rect.IsRectEmpty()) {
        CRect rcClient;
        GetClientRect(rcClient);
        rcClient.top = rcClient.bottom - 60;
        rcClient.bottom -= 2;
        m_rcMessage = rcClient;
    } else {
        m_rcMessage = rect;
    }
    if (m_nProgressTarget - m_nProgress < 6) {
        m_nProgress = m_nProgressTarget;
        InvalidateRect(m_rcMessage, FALSE);
        if (m_nProgress > 99 && bWindow)
            ::SetTimer(m_hWnd, kFadeTimer, 50, nullptr);
    } else if (bWindow) {
        ::SetTimer(m_hWnd, kProgressTimer, 10, nullptr);
    }
}

// The window's own timers 66, 88 and 99; OnTimer hands them here.
void PaintManager::OnMessageTimer(unsigned int uEventID)
{
    if (!HasWindow())
        return;
    switch (uEventID) {
    case kProgressTimer:
        m_nProgress += 2;
        if (m_nProgress >= m_nProgressTarget)
            ::KillTimer(m_hWnd, kProgressTimer);
        ::InvalidateRect(m_hWnd, &m_rcMessage, FALSE);
        if (m_nProgress >= 100)
            ::SetTimer(m_hWnd, kFadeTimer, 50, nullptr);
        break;
    case kFadeTimer:
        m_nMessageFade -= 10;
        if (m_nMessageFade < 20) {
            m_nMessageFade = 0;
            m_nProgress = 0;
            ::KillTimer(m_hWnd, kFadeTimer);
            Invalidate();
        }
        ::InvalidateRect(m_hWnd, &m_rcMessage, FALSE);
        break;
    case kMessageTimer:
        ::KillTimer(m_hWnd, kMessageTimer);
        ::SetTimer(m_hWnd, kFadeTimer, 50, nullptr);
        break;
    default:
        break;
    }
}

// ---- window geometry ----------------------------------------------------

void PaintManager::SetWindowMaxSize(int cx, int cy)
{
    m_szMaxWindow.cx = cx;
    m_szMaxWindow.cy = cy;
}

void PaintManager::SetWindowMixSize(int cx, int cy)
{
    m_szMinWindow.cx = cx;
    m_szMinWindow.cy = cy;
}

void PaintManager::GetWindowMinSize(int& cx, int& cy)
{
    cx = m_szMinWindow.cx;
    cy = m_szMinWindow.cy;
}

// Returns the minimum size as well: hosts have always read it through this name.
void PaintManager::GetWindowManSize(int& cx, int& cy)
{
    cx = m_szMinWindow.cx;
    cy = m_szMinWindow.cy;
}

int PaintManager::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    if (!pInfo)
        return 1;
    if (m_szMinWindow.cx > 0)
        pInfo->ptMinTrackSize.x = m_szMinWindow.cx;
    if (m_szMinWindow.cy > 0)
        pInfo->ptMinTrackSize.y = m_szMinWindow.cy;
    if (m_szMaxWindow.cx > 0) {
        pInfo->ptMaxTrackSize.x = m_szMaxWindow.cx;
        pInfo->ptMaxSize.x = m_szMaxWindow.cx;
    }
    if (m_szMaxWindow.cy > 0) {
        pInfo->ptMaxTrackSize.y = m_szMaxWindow.cy;
        pInfo->ptMaxSize.y = m_szMaxWindow.cy;
    }
    RECT rcWork;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0))
        rcWork = { 0, 0, 1280, 720 };
    pInfo->ptMaxPosition.x = rcWork.left;
    pInfo->ptMaxPosition.y = rcWork.top;
    pInfo->ptMaxSize.x = rcWork.right - rcWork.left;
    pInfo->ptMaxSize.y = rcWork.bottom - rcWork.top;
    return 1;
}

int PaintManager::OnWindowPosChanged(WINDOWPOS* pPos)
{
    if (!pPos || !HasWindow())
        return 1;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOSENDCHANGING);
    ::SendMessageW(m_hWnd, WM_MOVE, 0, MAKELPARAM(pPos->x, pPos->y));
    ::SendMessageW(m_hWnd, WM_SIZE, 0, MAKELPARAM(pPos->cx, pPos->cy));
    return 1;
}

// ---- shadow forwarding --------------------------------------------------

namespace {

bool ShadowShown(const MShadow& shadow)
{
    return shadow.GetShadowWnd() && (shadow.GetStatus() & 2);
}

} // namespace

void PaintManager::CreateShadow(int bShow, bool bForce)
{
    MShadow::Initialize(Manager::GetInstance(), bForce);
    m_Shadow.ShowShadow(bShow);
    m_Shadow.Create(this);
}

int PaintManager::SetSize(int nSize)
{
    return m_Shadow.SetSize(nSize);
}

int PaintManager::SetSharpness(unsigned int uSharpness)
{
    return m_Shadow.SetSharpness(uSharpness);
}

int PaintManager::SetDarkness(unsigned int uDarkness)
{
    return m_Shadow.SetDarkness(uDarkness);
}

int PaintManager::SetPosition(int x, int y)
{
    return m_Shadow.SetPosition(x, y);
}

int PaintManager::SetShadowColor(unsigned long clrShadow)
{
    m_Shadow.SetColor(clrShadow);
    return 1;
}

void PaintManager::SetShadowImage(const wchar_t* pszFile, CRect rcCorner)
{
    m_Shadow.SetImage(pszFile);
    if (rcCorner.left >= 0 && rcCorner.top >= 0 && rcCorner.right >= 0 && rcCorner.bottom >= 0)
        m_Shadow.SetShadowCorner(rcCorner);
}

void PaintManager::SetShadowImage(unsigned int uResID, CRect rcCorner)
{
    m_Shadow.SetImage(uResID);
    if (rcCorner.left >= 0 && rcCorner.top >= 0 && rcCorner.right >= 0 && rcCorner.bottom >= 0)
        m_Shadow.SetShadowCorner(rcCorner);
}

void PaintManager::SetShadowShow(int bShow)
{
    m_Shadow.ShowShadow(bShow);
}

void PaintManager::DisableShadow(int bDisable)
{
    m_Shadow.DisableShadow(bDisable);
    (void)ShadowShown;
}

// ---- drag pictures --------------------------------------------------------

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
    HDC hCopyDC = hDrawBitmap ? CreateCompatibleDC(hRef) : nullptr;
    BYTE* pBits = nullptr;
    HBITMAP hResult = hCopyDC ? MRender::CreateARGB32Bitmap(hCopyDC, size.cx, size.cy, &pBits) : nullptr;
    if (hResult) {
        HGDIOBJ hOldDraw = SelectObject(hDrawDC, hDrawBitmap);
        HDC hTarget = hDrawDC;
        pControl->Draw(hTarget, rcDraw);
        HGDIOBJ hOldCopy = SelectObject(hCopyDC, hResult);
        ::BitBlt(hCopyDC, 0, 0, size.cx, size.cy, hDrawDC, ptFrom.x, ptFrom.y, SRCCOPY);
        SelectObject(hCopyDC, hOldCopy);
        SelectObject(hDrawDC, hOldDraw);
    }
    if (hCopyDC)
        DeleteDC(hCopyDC);
    if (hDrawBitmap)
        DeleteObject(hDrawBitmap);
    if (hDrawDC)
        DeleteDC(hDrawDC);
    if (hScreen)
        ReleaseDC(nullptr, hScreen);
    GdiFlush();
    return hResult;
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

UINT PaintManager::TickMessage()
{
    static const UINT s_uMessage = RegisterWindowMessageW(L"Vesk.PaintManager.Tick");
    return s_uMessage;
}

// ---- the link controls use ----------------------------------------------

namespace Host {

MControl* FocusControl(PaintManager* pManager) { return pManager ? pManager->GetFocusControl() : nullptr; }

void SetFocusControl(PaintManager* pManager, MControl* pControl)
{
    if (pManager)
        pManager->m_pFocusControl = pControl;
}

void ShowTooltip(PaintManager* pManager, const CString& strText, const CRect& rect)
{
    if (pManager)
        pManager->SetTooltip(strText, rect);
}

void HideTooltip(PaintManager* pManager)
{
    if (pManager)
        pManager->ClearTooltip();
}

int TooltipControlID(PaintManager* pManager) { return pManager ? pManager->GetTooltipCtrlID() : 0; }

void SetTooltipControlID(PaintManager* pManager, int nID)
{
    if (pManager)
        pManager->SetTooltipCtrlID(nID);
}

HWND Window(PaintManager* pManager)
{
    HWND hWnd = pManager ? pManager->GetPaintWnd() : nullptr;
    return hWnd && IsWindow(hWnd) ? hWnd : nullptr;
}

int IsLayered(PaintManager* pManager) { return pManager ? pManager->IsLayered() : 0; }

void AddMTimer(PaintManager* pManager, MControl* pControl)
{
    if (pManager)
        pManager->AddMTimer(pControl);
}

void ForgetControl(PaintManager* pManager, MControl* pControl)
{
    if (pManager)
        pManager->ForgetControl(pControl);
}

} // namespace Host

} // namespace Vesk
