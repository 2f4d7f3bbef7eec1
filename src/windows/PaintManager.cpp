// The paint manager's registry of controls, the order of a paint and the
// repaint requests. Its other jobs have files of their own: input
// (PaintManagerInput.cpp), caches (PaintManagerResources.cpp), the window
// side (PaintManagerWindow.cpp), the kept picture (KeptPicture.cpp), the
// message box (MessageOverlay.cpp), dragging a control out (DragStart.cpp)
// and drops (DropTarget.cpp).
#include "windows/PaintManager.h"

#include "controls/ControlList.h"
#include "controls/MControl.h"
#include "core/Internal.h"
#include "core/Lock.h"
#include "core/PhaseClock.h"
#include "windows/Accessibility.h"
#include "windows/ControlFactory.h"

namespace Vesk {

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
    // A host deleted the window (its dialog) from a report inside one of
    // this manager's walks: the walk learns it here.
    if (m_pDispatchAlive)
        *m_pDispatchAlive = false;
    if (m_hToolTip && IsWindow(m_hToolTip))
        DestroyWindow(m_hToolTip);
    m_hToolTip = nullptr;
    DestroyAirBladder();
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
    m_Picture.Release();
    delete m_pBKImage;
    m_pBKImage = nullptr;
    // The caller's controls outlive this manager: they must not reach it.
    for (MControl* pControl : m_vecLooseControls)
        ForgetManager(pControl, this);
    m_vecLooseControls.clear();
    Accessibility::ForgetWindow(*this);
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
        m_Picture.Release();
        Internal::StoreShared(m_hWnd, hWnd);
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
    // Screen readers let go of the window before its controls go.
    Accessibility::WindowGone(*this);
    delete m_pBKImage;
    m_pBKImage = nullptr;
    m_nBKWidth = m_nBKHeight = 0;
    // The multimedia timer first, synchronously: after this no tick can
    // reach a control.
    KillMTimer();
    ClearTimers();
    if (HasWindow()) {
        ::KillTimer(m_hWnd, kCaretTimer);
        m_bCaretTimer = false;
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
    m_Picture.Release();
    if (m_hToolTip && IsWindow(m_hToolTip))
        DestroyWindow(m_hToolTip);
    m_hToolTip = nullptr;
    Internal::StoreShared(m_hWnd, (HWND) nullptr);
    m_bMouseTracking = m_bLButtonDown = m_bCaptured = m_bDragArmed = 0;
}

void PaintManager::OnDestroyMessage(HWND hWnd)
{
    if (hWnd && hWnd == m_hWnd)
        DestroyData();
}

int PaintManager::PostNcDestroy()
{
    DestroyData();
    return 1;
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
        try {
            m_vecLooseControls.push_back(pControl);
        } catch (...) {
            // Untold, it would reach this manager after its end.
            delete pControl;
            return nullptr;
        }
        return pControl;
    }
    if (pControl->GetManager() != this)
        pControl->SetManager(this);
    {
        std::vector<MControl*>& list = nList == 0 ? m_vecAreaControls : m_vecControls;
        ScopedLock lock(nList == 0 ? m_csArea : m_csControls);
        list.push_back(pControl);
    }
    Accessibility::ControlAdded(*this);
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
    // Once in a list of this manager, it is no longer the caller's.
    ListErase(m_vecLooseControls, pControl);
    {
        std::vector<MControl*>& list = nList == 0 ? m_vecAreaControls : m_vecControls;
        ScopedLock lock(nList == 0 ? m_csArea : m_csControls);
        if (!ListContains(list, pControl))
            list.push_back(pControl);
    }
    Accessibility::ControlAdded(*this);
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

int PaintManager::VisitControls(void (*pfnVisit)(MControl* pControl, void* pContext), void* pContext)
{
    if (!pfnVisit)
        return 0;
    ScopedLock lock(m_csControls);
    for (size_t i = 0; i < m_vecControls.size(); ++i)
        pfnVisit(m_vecControls[i], pContext);
    return 1;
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
    ListErase(m_vecLooseControls, pControl);
    if (m_pHoverControl == pControl) {
        m_pHoverControl = nullptr;
        m_bLButtonDown = 0;
    }
    if (m_pFocusControl == pControl)
        m_pFocusControl = nullptr;
    Accessibility::ForgetControl(*this, pControl);
    if ((void*)m_pCaretObject == (void*)pControl) {
        // A caret left showing would keep the next owner's ShowCaret(1)
        // from starting the blink.
        m_pCaretObject = nullptr;
        SwitchCaretOff();
    }
    KillTimer(pControl);
}

// ---- painting -------------------------------------------------------------

long PaintManager::OnControlUpdate(CRect rect, int bRebuild, MControl* pControl)
{
    if (!pControl)
        return 0;
    Internal::PhaseScope phase(Internal::kPhaseMark);
    // A control that changed may have started its timer behaviour.
    WakeTicks();
    CRect rcArea = rect;
    if (bRebuild)
        pControl->SetUpdate(0, m_clrBack);
    if (m_bInit) {
        // The controls drawn above the requester are drawn again where they
        // overlap it; every control is drawn above the area controls.
        bool bMet = false;
        {
            ScopedLock lock(m_csArea);
            if (const size_t nAfter = IndexAfter(m_vecAreaControls, pControl)) {
                bMet = true;
                MarkStaleFrom(m_vecAreaControls, nAfter, rect, m_clrBack, rcArea);
            }
        }
        ScopedLock lock(m_csControls);
        if (bMet)
            MarkStaleFrom(m_vecControls, 0, rect, m_clrBack, rcArea);
        else if (const size_t nAfter = IndexAfter(m_vecControls, pControl))
            MarkStaleFrom(m_vecControls, nAfter, rect, m_clrBack, rcArea);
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
    Internal::PhaseScope phase(Internal::kPhaseInvalidate);
    if (m_nInvalidateHeld > 0 && !m_bLayered) {
        if (rect.IsRectEmpty())
            return;
        if (m_bHeldInvalidation)
            m_rcHeldInvalidation.UnionRect(m_rcHeldInvalidation, rect);
        else
            m_rcHeldInvalidation = rect;
        m_bHeldInvalidation = true;
        m_bHeldErase = m_bHeldErase || bErase;
        return;
    }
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

template <class Visit>
void PaintManager::VisitDrawOrder(Visit&& visit)
{
    {
        ScopedLock lock(m_csArea);
        for (size_t i = 0; i < m_vecAreaControls.size(); ++i)
            visit(m_vecAreaControls[i]);
    }
    ScopedLock lock(m_csControls);
    for (size_t i = 0; i < m_vecControls.size(); ++i)
        visit(m_vecControls[i]);
}

void PaintManager::DrawControl(HDC& hdc, CRect rcPaint)
{
    // By index: a control's drawing cannot invalidate the walk.
    VisitDrawOrder([&](MControl* pControl) { pControl->Draw(hdc, rcPaint); });
}

void PaintManager::DrawBackImage(Gdiplus::Graphics& graphics, CRect rcClient)
{
    Internal::DrawBackgroundImage(graphics, BackgroundOf(), rcClient);
}

Internal::Background PaintManager::BackgroundOf() const
{
    Internal::Background bg;
    bg.clrBack = m_clrBack;
    bg.clrBorder = m_clrBorder;
    bg.pImage = m_pBKImage;
    bg.nImageWidth = m_nBKWidth;
    bg.nImageHeight = m_nBKHeight;
    bg.nMode = (int)m_nBackMode;
    bg.nValue = m_nBackValue;
    return bg;
}

int PaintManager::OnPaint()
{
    if (!HasWindow())
        return 0;
    CRect rcClient;
    PAINTSTRUCT ps;
    {
        Internal::PhaseScope phase(Internal::kPhaseBeginPaint);
        if (IsIconic(m_hWnd))
            return 1;
        // BeginPaint's rectangle is the update rectangle; asking for it
        // beforehand would be one more trip through the window system.
        ::GetClientRect(m_hWnd, &rcClient);
        BeginPaint(m_hWnd, &ps);
        if (IsRectEmpty(&ps.rcPaint)) {
            EndPaint(m_hWnd, &ps);
            return 0;
        }
    }
    const RECT rcUpdate = ps.rcPaint;
    const int w = rcClient.Width(), h = rcClient.Height();
    // The window's own DC, kept since Init, serves every paint; a DC is
    // borrowed only without it. With nothing to paint into, the update
    // region stays validated.
    HDC hBorrowedDC = (w > 0 && h > 0 && !m_hPaintDC) ? GetDC(m_hWnd) : nullptr;
    HDC hWndDC = m_hPaintDC ? m_hPaintDC : hBorrowedDC;
    CRect rcDirty;
    rcDirty.IntersectRect(rcUpdate, rcClient);
    const bool bPainted = w > 0 && h > 0 && hWndDC && RenderPicture(hWndDC, rcDirty, w, h);
    if (bPainted) {
        Internal::PhaseScope phase(Internal::kPhaseBlit);
        Present(hWndDC, rcDirty);
    }
    {
        Internal::PhaseScope phase(Internal::kPhaseEndPaint);
        if (hBorrowedDC)
            ReleaseDC(m_hWnd, hBorrowedDC);
        EndPaint(m_hWnd, &ps);
    }
    if (bPainted)
        Accessibility::Painted(*this);
    if (bPainted && m_nPaintPause > 0) {
        Internal::PhaseScope phase(Internal::kPhasePause);
        Sleep((DWORD)m_nPaintPause);
    }
    return 1;
}

bool PaintManager::RenderPicture(HDC hdcWindow, const CRect& rcDirty, int w, int h)
{
    using Internal::PhaseScope;
    HDC hMemDC;
    int nSaved;
    // A layered window pushes its whole picture: everything is drawn.
    const CRect rcDraw = m_bLayered ? CRect(0, 0, w, h) : rcDirty;
    {
        PhaseScope phase(Internal::kPhaseBackground);
        if (!m_Picture.Prepare(hdcWindow, w, h))
            return false;
        hMemDC = m_Picture.DC();
        nSaved = SaveDC(hMemDC);
        m_Picture.FillBackground(BackgroundArea(rcDraw), BackgroundOf());
    }
    // The controls copy their cached pictures into the kept one directly.
    Internal::PaintTarget target(hMemDC, m_Picture.Surface());
    {
        PhaseScope phase(Internal::kPhaseControls);
        DrawControl(hMemDC, rcDraw);
        Accessibility::DrawFocusCue(*this, hMemDC, rcDraw);
    }
    {
        PhaseScope phase(Internal::kPhaseCaret);
        DrawCaret(hMemDC, rcDraw);
    }
    PhaseScope phase(Internal::kPhaseFlush);
    DrawMessage(hMemDC);
    // Everything drawn is pushed, and GDI leaves alpha 0 where it drew.
    if (m_bLayered)
        m_Picture.MakeOpaque(rcDraw);
    RestoreDC(hMemDC, nSaved);
    return true;
}

// The picture is kept, so the background is laid again only where this
// paint draws: rcDraw and the whole of every control drawn, because a stale
// control copies the pixels beneath its entire rectangle into its cached
// picture, and of every descendant drawn (a child may lie outside its
// parent).
CRect PaintManager::BackgroundArea(const CRect& rcDraw)
{
    CRect rcFill = rcDraw;
    if (!rcDraw.IsRectEmpty())
        VisitDrawOrder([&](MControl* pControl) { pControl->AddDrawnArea(rcDraw, rcFill); });
    return rcFill;
}

// Copies the painted rectangle to the window, or pushes the whole picture
// of a layered window with its alpha.
void PaintManager::Present(HDC hWndDC, const CRect& rcDirty)
{
    HDC hMemDC = m_Picture.DC();
    if (m_bLayered) {
        SetWindowLongW(m_hWnd, GWL_EXSTYLE, GetWindowLongW(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
        SIZE size = { m_Picture.Width(), m_Picture.Height() };
        POINT ptSrc = { 0, 0 };
        BLENDFUNCTION bf = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
        UpdateLayeredWindow(m_hWnd, hWndDC, nullptr, &size, hMemDC, &ptSrc, 0, &bf, ULW_ALPHA);
    } else {
        ::BitBlt(hWndDC, rcDirty.left, rcDirty.top, rcDirty.Width(), rcDirty.Height(), hMemDC, rcDirty.left,
                 rcDirty.top, SRCCOPY);
    }
}

} // namespace Vesk
