#include "controls/MControl.h"
#include "controls/DispatchGuard.h"
#include "controls/ControlList.h"
#include "controls/DefaultLook.h"
#include "core/CursorRequest.h"
#include "core/Manager.h"
#include "core/MRender.h"
#include "core/PaintTarget.h"
#include "core/Lock.h"
#include "core/ReportCodes.h"
#include "windows/PaintManager.h"

#include <algorithm>
#include <cwchar>

namespace Vesk {

namespace {

bool IsHandle(const void* h)
{
    return h != nullptr && h != (const void*)(LONG_PTR)-1;
}

void ReleasePicture(HDC& hdc, HBITMAP& hBitmap, HGDIOBJ& hOld, CSize& size, DWORD** ppBits = nullptr)
{
    if (IsHandle(hdc)) {
        if (IsHandle(hOld))
            ::SelectObject(hdc, hOld);
        ::DeleteDC(hdc);
    }
    if (IsHandle(hBitmap))
        ::DeleteObject(hBitmap);
    hdc = nullptr;
    hBitmap = nullptr;
    hOld = nullptr;
    size = CSize(0, 0);
    if (ppBits)
        *ppBits = nullptr;
}

// A 32-bit section, like the window's kept picture, so that a paint copies
// between the two directly (Internal::CopyFromPicture).
void CreatePicture(HDC hdcTarget, int cx, int cy, HDC& hdc, HBITMAP& hBitmap, HGDIOBJ& hOld, CSize& size,
                   DWORD** ppBits = nullptr)
{
    ReleasePicture(hdc, hBitmap, hOld, size, ppBits);
    if (cx <= 0 || cy <= 0)
        return;
    hdc = ::CreateCompatibleDC(hdcTarget);
    BYTE* pBits = nullptr;
    hBitmap = hdc ? MRender::CreateARGB32Bitmap(hdc, cx, cy, &pBits) : nullptr;
    if (!hBitmap) {
        // No picture this time; the next draw tries again.
        ReleasePicture(hdc, hBitmap, hOld, size, ppBits);
        return;
    }
    hOld = ::SelectObject(hdc, hBitmap);
    size = CSize(cx, cy);
    if (ppBits)
        *ppBits = reinterpret_cast<DWORD*>(pBits);
}

// The paint manager moves the focus to the control: the old focus control
// loses it, the control gains it. Either may report (an edit that ends or
// starts), and the host may delete the control from that report: false then.
bool TakeFocus(MControl& control, PaintManager& manager)
{
    DispatchGuard guard(control);
    manager.SetFocusControl(&control);
    return guard.Alive();
}

} // namespace

MControl::MControl(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled, int bResponse)
    : m_pParent(pParent), m_pManager(nullptr), m_uID(uID), m_rcControl(rect), m_bVisible(bVisible),
      m_bEnabled(bEnabled), m_bDragDrop(0), m_bResponse(bResponse), m_bTabStop(0), m_bDblClk(0), m_bPressed(0),
      m_bKeyDown(0), m_bFocused(0), m_uShortcutKey(0), m_uShortcutModifier(0), m_bUpdate(0), m_bAnimate(0),
      m_bRunTimer(0), m_bRun(0), m_pHotControl(nullptr), m_hMemBitmap(nullptr), m_hMemDC(nullptr),
      m_hOldBitmap(nullptr), m_hAnimateBitmap(nullptr), m_hAnimateDC(nullptr), m_hOldAnimateBitmap(nullptr),
      m_hCursor(nullptr), m_bTrackMouseOut(0), m_bNotifyDblClk(0), m_bNotifyKey(0), m_bMouseOut(1)
{
    InitializeCriticalSection(&m_csArea);
    InitializeCriticalSection(&m_csControls);
}

MControl::MControl(const MControl& other) : MControl(nullptr, 0, CRect(), 0, 0, 0)
{
    CopyProperties(other);
}

MControl& MControl::operator=(const MControl& other)
{
    // Children, pictures and locks stay with their owner: sharing them would
    // free them twice.
    if (this != &other)
        CopyProperties(other);
    return *this;
}

void MControl::CopyProperties(const MControl& other)
{
    // Compared with the copy's own class on every tick, so it holds for a
    // copy of the same class only.
    m_pTickIdleClass = other.m_pTickIdleClass;
    m_pParent = other.m_pParent;
    m_uID = other.m_uID;
    m_rcControl = other.m_rcControl;
    m_bVisible = other.m_bVisible;
    m_bEnabled = other.m_bEnabled;
    m_bDragDrop = other.m_bDragDrop;
    m_bResponse = other.m_bResponse;
    m_bTabStop = other.m_bTabStop;
    m_bDblClk = other.m_bDblClk;
    m_uShortcutKey = other.m_uShortcutKey;
    m_uShortcutModifier = other.m_uShortcutModifier;
    m_bRunTimer = other.m_bRunTimer;
    m_strTooltip = other.m_strTooltip;
    m_hCursor = other.m_hCursor;
    m_bTrackMouseOut = other.m_bTrackMouseOut;
    m_bNotifyDblClk = other.m_bNotifyDblClk;
    m_bNotifyKey = other.m_bNotifyKey;
    m_bUpdate = 0;
}

MControl::~MControl()
{
    if (m_pDispatchAlive)
        *m_pDispatchAlive = false;
    RemoveAllControl();
    // Nobody may keep a pointer to a deleted control.
    if (m_pManager)
        m_pManager->ForgetControl(this);
    if (MControl* pParent = dynamic_cast<MControl*>(m_pParent))
        pParent->ForgetChild(this);
    ReleasePicture(m_hMemDC, m_hMemBitmap, m_hOldBitmap, m_sizeMemDC, &m_pMemBits);
    ReleasePicture(m_hAnimateDC, m_hAnimateBitmap, m_hOldAnimateBitmap, m_sizeAnimateDC);
    DeleteCriticalSection(&m_csControls);
    DeleteCriticalSection(&m_csArea);
}

void MControl::ForgetChild(MControl* pChild)
{
    {
        ScopedLock lock(m_csArea);
        ListErase(m_vecAreaControls, pChild);
    }
    ScopedLock lock(m_csControls);
    ListErase(m_vecControls, pChild);
    if (m_pHotControl == pChild)
        m_pHotControl = nullptr;
}

void MarkStaleFrom(const std::vector<MControl*>& list, size_t first, const CRect& rect, unsigned long dwBackColor,
                   CRect& rcArea)
{
    for (size_t i = first; i < list.size(); ++i) {
        MControl* pOther = list[i];
        const CRect rcOther = pOther->GetRect();
        CRect rcHit;
        if (pOther->IsVisible() && rcHit.IntersectRect(rcOther, rect)) {
            pOther->SetUpdate(0, dwBackColor);
            rcArea.UnionRect(rcArea, rcOther);
        }
    }
}

void CollectStalePictures(MControl* pControl, std::vector<MControl*>& stale)
{
    if (!pControl)
        return;
    if (!pControl->m_bUpdate)
        stale.push_back(pControl);
    for (std::vector<MControl*>* pList : { &pControl->m_vecAreaControls, &pControl->m_vecControls }) {
        CRITICAL_SECTION& cs = pList == &pControl->m_vecAreaControls ? pControl->m_csArea : pControl->m_csControls;
        ScopedLock lock(cs);
        for (size_t i = 0; i < pList->size(); ++i)
            CollectStalePictures((*pList)[i], stale);
    }
}

void ForgetManager(MControl* pControl, PaintManager* pManager)
{
    if (!pControl || pControl->m_pManager != pManager)
        return;
    pControl->m_pManager = nullptr;
    for (std::vector<MControl*>* pList : { &pControl->m_vecAreaControls, &pControl->m_vecControls }) {
        CRITICAL_SECTION& cs = pList == &pControl->m_vecAreaControls ? pControl->m_csArea : pControl->m_csControls;
        ScopedLock lock(cs);
        for (size_t i = 0; i < pList->size(); ++i)
            ForgetManager((*pList)[i], pManager);
    }
}

const wchar_t* MControl::GetClassNameW() const { return L"MControl"; }
const wchar_t* MControl::GetObjectClass() { return nullptr; }
const wchar_t* MControl::BaseObjectClassName() { return nullptr; }

void MControl::InitControl(PaintManager*) {}

int MControl::PtInRect(CPoint pt)
{
    return m_bVisible && m_rcControl.PtInRect(pt) ? 1 : 0;
}

int MControl::DrawSubControls(HDC& hdc, CRect rcPaint)
{
    ScopedLock lock(m_csControls);
    for (size_t i = 0; i < m_vecControls.size(); ++i)
        if (m_vecControls[i]->m_bVisible)
            m_vecControls[i]->Draw(hdc, rcPaint);
    return 1;
}

void MControl::AddDrawnArea(const CRect& rcPaint, CRect& rcArea)
{
    CRect rcHit;
    if (!m_bVisible || !rcHit.IntersectRect(m_rcControl, rcPaint))
        return;
    rcArea.UnionRect(rcArea, m_rcControl);
    {
        ScopedLock lock(m_csArea);
        for (size_t i = 0; i < m_vecAreaControls.size(); ++i)
            m_vecAreaControls[i]->AddDrawnArea(rcPaint, rcArea);
    }
    ScopedLock lock(m_csControls);
    for (size_t i = 0; i < m_vecControls.size(); ++i)
        m_vecControls[i]->AddDrawnArea(rcPaint, rcArea);
}

int MControl::IsDraw(CPoint) { return 0; }

void MControl::SetUpdate(int bUpdate, unsigned long dwBackColor)
{
    m_bUpdate = bUpdate;
    ScopedLock lock(m_csControls);
    CRect overlap;
    for (size_t i = 0; i < m_vecControls.size(); ++i)
        if (overlap.IntersectRect(m_vecControls[i]->m_rcControl, m_rcControl))
            m_vecControls[i]->SetUpdate(bUpdate, dwBackColor);
}

int MControl::SetControlFocus(int bFocus)
{
    if (!bFocus) {
        ScopedLock lock(m_csControls);
        for (size_t i = 0; i < m_vecControls.size(); ++i)
            m_vecControls[i]->SetControlFocus(0);
    }
    return 0;
}

void MControl::InitUI(CRect) {}
int MControl::OnMousePointChange(CPoint&) { return 0; }
int MControl::OnCheckMouseResponse(unsigned int, CPoint) { return 1; }
long MControl::OnWindowMessage(unsigned int, unsigned int, long) { return 0; }
long MControl::OnMessage(unsigned int, unsigned int, unsigned int, long) { return 0; }

void MControl::SetManager(PaintManager* pManager)
{
    m_pManager = pManager;
    InitControl(pManager);
    // The host's opt-in: what InitControl left without an image takes its
    // family's default.
    if (pManager && Manager::GetDefaultLook())
        Internal::TakeDefaultLook(this);
}

void MControl::SetShortcutKey(unsigned int uKey, unsigned int uModifier)
{
    m_uShortcutKey = uKey;
    m_uShortcutModifier = uModifier;
}

void MControl::SetRect(CRect rect)
{
    if (rect == m_rcControl)
        return;
    CRect area;
    area.UnionRect(m_rcControl, rect);
    {
        // A control that ends an edit when it moves reports it: the host may
        // delete the control from that report.
        DispatchGuard guard(*this);
        SetControlRect(rect);
        if (!guard.Alive())
            return;
    }
    if (m_bVisible && m_pParent)
        m_pParent->OnControlUpdate(area, 1, this);
}

void MControl::SetRect(int x, int y, int cx, int cy)
{
    SetRect(CRect(x, y, x + cx, y + cy));
}

void MControl::SetVisible(int bVisible)
{
    SetVisible(bVisible, 1);
}

void MControl::SetVisible(int bVisible, int bRepaint)
{
    if (bVisible == m_bVisible)
        return;
    {
        // Hiding ends an edit, which reports; the host may delete the control.
        DispatchGuard guard(*this);
        SetControlVisible(bVisible);
        if (!guard.Alive())
            return;
    }
    // Also when hiding: the area beneath is painted again.
    if (bRepaint && m_pParent)
        m_pParent->OnControlUpdate(m_rcControl, 1, this);
}

void MControl::SetEnabled(int bEnabled)
{
    if (bEnabled == m_bEnabled)
        return;
    SetControlEnabled(bEnabled);
    if (m_bVisible && m_pParent)
        m_pParent->OnControlUpdate(m_rcControl, 1, this);
}

int MControl::IsParentVisible()
{
    if (!m_pParent)
        return 0;
    // A parent that is not a control is a window (dialog, pop-up, drop-down,
    // menu), whose controls are shown while it is.
    MControl* pParent = dynamic_cast<MControl*>(m_pParent);
    if (!pParent || m_pParent->IsClass(L"MDialog"))
        return 1;
    return pParent->m_bVisible & pParent->IsParentVisible();
}

void MControl::UpdateControl(int bRebuild, int bForce)
{
    UpdateControl(m_rcControl, bRebuild, bForce);
}

void MControl::UpdateControl(CRect rect, int bRebuild, int bForce)
{
    if ((m_bVisible || bForce) && m_pParent)
        m_pParent->OnControlUpdate(rect, bRebuild, this);
}

void MControl::UpdateAControl(int bAnimate, int bForce)
{
    if (!(m_bVisible || bForce))
        return;
    m_bAnimate = bAnimate == 0 ? 1 : 0;
    if (m_pParent)
        m_pParent->OnControlUpdate(m_rcControl, 0, this);
}

long MControl::SendMessageW(unsigned int uCode, unsigned int wParam, long lParam)
{
    return m_pParent ? m_pParent->OnBaseMessage(m_uID, uCode, wParam, lParam) : 0;
}

void MControl::Draw(HDC& hdc, CRect rcPaint)
{
    CRect overlap;
    if (!m_bVisible || !overlap.IntersectRect(m_rcControl, rcPaint))
        return;
    {
        ScopedLock lock(m_csArea);
        for (size_t i = 0; i < m_vecAreaControls.size(); ++i)
            if (overlap.IntersectRect(m_vecAreaControls[i]->m_rcControl, m_rcControl))
                m_vecAreaControls[i]->Draw(hdc, rcPaint);
    }
    DrawControl(hdc, rcPaint);
    DrawSubControls(hdc, rcPaint);
}

void MControl::UpdateMemDC(HDC& hdc, int cx, int cy)
{
    m_bUpdate = 1;
    if (cx <= 0 || cy <= 0) {
        ReleasePicture(m_hMemDC, m_hMemBitmap, m_hOldBitmap, m_sizeMemDC, &m_pMemBits);
        return;
    }
    if (m_hMemDC && cx == m_sizeMemDC.cx && cy == m_sizeMemDC.cy)
        return;
    CreatePicture(hdc, cx, cy, m_hMemDC, m_hMemBitmap, m_hOldBitmap, m_sizeMemDC, &m_pMemBits);
    m_hMemBitsOf = m_hMemBitmap;
    m_sizeMemBits = m_sizeMemDC;
}

void MControl::UpdateAnimateDC(HDC& hdc, int cx, int cy)
{
    CreatePicture(hdc, cx, cy, m_hAnimateDC, m_hAnimateBitmap, m_hOldAnimateBitmap, m_sizeAnimateDC);
    m_bAnimate = 1;
}

int MControl::BeginCachedPicture(HDC& hdc, int cx, int cy)
{
    if (m_bUpdate)
        return 0;
    UpdateMemDC(hdc, cx, cy);
    if (!m_hMemDC)
        return 0;
    // Every frame of a strip starts from the pixels beneath the control.
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    if (w <= 0 || h <= 0)
        return 0;
    const Internal::Pixels32 picture = MemPixels();
    for (int x = 0; x < cx; x += w)
        Internal::CopyToPicture(m_hMemDC, picture, x, 0, w, h, hdc, m_rcControl.left, m_rcControl.top);
    return 1;
}

void MControl::BlitCachedPicture(HDC& hdc, int xSource)
{
    if (m_hMemDC)
        Internal::CopyFromPicture(hdc, m_rcControl.left, m_rcControl.top, m_rcControl.Width(), m_rcControl.Height(),
                                  m_hMemDC, MemPixels(), xSource, 0);
}

Internal::Pixels32 MControl::MemPixels() const
{
    Internal::Pixels32 pixels;
    if (m_hMemDC && m_pMemBits && m_hMemBitmap == m_hMemBitsOf && m_sizeMemDC.cx == m_sizeMemBits.cx &&
        m_sizeMemDC.cy == m_sizeMemBits.cy) {
        pixels.pBits = m_pMemBits;
        pixels.cx = m_sizeMemBits.cx;
        pixels.cy = m_sizeMemBits.cy;
    }
    return pixels;
}

CPoint MControl::ChildPoint(const MControl* pChild, const CPoint& arrived, const CPoint& converted) const
{
    // A panel's own scroll bars (ids 1 and 2) do not scroll with its content.
    return (pChild->m_uID == 1 || pChild->m_uID == 2) ? arrived : converted;
}

int MControl::OnMouseMove(unsigned int nFlags, CPoint pt)
{
    if (!m_bVisible || !m_bResponse)
        return 0;
    const CPoint arrived = pt;
    CPoint conv = pt;
    OnMousePointChange(conv);

    if (MControl* pHot = m_pHotControl) {
        CPoint cp = ChildPoint(pHot, arrived, conv);
        if ((pHot->PtInRect(cp) && pHot->OnCheckMouseResponse(nFlags, cp)) || m_bPressed)
            return pHot->OnMouseMove(nFlags, cp) ? 1 : 0;
    }
    const bool hadHot = m_pHotControl != nullptr;
    m_pHotControl = nullptr;

    // The control's own rectangle is in its parent's coordinates: it is
    // tested with the point as it arrived (a scrolled panel shifts only the
    // point its own handlers and children see).
    if (!m_strTooltip.IsEmpty() && PtInRect(arrived) && OnCheckMouseResponse(nFlags, arrived) && m_pManager &&
        m_pManager->GetTooltipCtrlID() != (int)m_uID) {
        m_pManager->SetTooltip(m_strTooltip, m_rcControl);
        m_pManager->SetTooltipCtrlID((int)m_uID);
    }

    OnControlSetCursor(nFlags, conv);
    int result;
    {
        // A drag may report from here, and the host may delete the control.
        DispatchGuard guard(*this);
        result = OnControlMouseMove(nFlags, conv);
        if (!guard.Alive())
            return 1;
    }

    if (m_bTrackMouseOut) {
        if (PtInRect(arrived))
            m_bMouseOut = 0;
        else if (!m_bMouseOut)
            m_bMouseOut = 1;
    }
    if (m_bPressed)
        return result;

    // Every control of the window gets every move: a leaf, the common case,
    // takes no lock for its empty list (only the window's thread changes it).
    if (!m_vecControls.empty()) {
        GuardedWalk walk(*this, m_csControls);
        // By index: a child's handler may change the list.
        for (size_t i = 0; i < m_vecControls.size(); ++i) {
            MControl* pChild = m_vecControls[i];
            CPoint cp = ChildPoint(pChild, arrived, conv);
            const int bTaken = pChild->OnMouseMove(nFlags, cp);
            if (!walk.Alive())
                return 1;
            if (bTaken) {
                result = 1;
                if (i < m_vecControls.size() && m_vecControls[i] == pChild && pChild->PtInRect(cp))
                    m_pHotControl = pChild;
            }
        }
    }
    return (m_pHotControl || hadHot) ? 1 : result;
}

int MControl::ButtonDown(unsigned int nFlags, CPoint pt, bool bLeft)
{
    if (!m_bVisible || !m_bResponse)
        return 0;
    const CPoint arrived = pt;
    CPoint conv = pt;
    OnMousePointChange(conv);
    // The rectangle is in the parent's coordinates: the point as it arrived,
    // not as this control shifts it for its children.
    m_bPressed = m_rcControl.PtInRect(arrived) ? 1 : 0;

    {
        ScopedLock lock(m_csControls);
        for (size_t i = 0; i < m_vecControls.size(); ++i) {
            MControl* pChild = m_vecControls[i];
            if (pChild->PtInRect(ChildPoint(pChild, arrived, conv)) && pChild->m_bEnabled && pChild->m_bResponse)
                m_pHotControl = pChild;  // the last, topmost one wins
        }
    }
    if (MControl* pHot = m_pHotControl) {
        CPoint cp = ChildPoint(pHot, arrived, conv);
        return (bLeft ? pHot->OnLButtonDown(nFlags, cp) : pHot->OnRButtonDown(nFlags, cp)) ? 1 : 0;
    }

    // No child claims the press: this control takes the keyboard focus.
    if (m_pManager && m_pManager->GetFocusControl() != this && !TakeFocus(*this, *m_pManager))
        return 1;
    return bLeft ? OnControlLButtonDown(nFlags, conv) : OnControlRButtonDown(nFlags, conv);
}

int MControl::ButtonUp(unsigned int nFlags, CPoint pt, bool bLeft)
{
    if (!m_bVisible || !m_bResponse)
        return 0;
    const CPoint arrived = pt;
    CPoint conv = pt;
    OnMousePointChange(conv);
    m_bPressed = 0;
    if (MControl* pHot = m_pHotControl) {
        CPoint cp = ChildPoint(pHot, arrived, conv);
        return (bLeft ? pHot->OnLButtonUp(nFlags, cp) : pHot->OnRButtonUp(nFlags, cp)) ? 1 : 0;
    }
    return bLeft ? OnControlLButtonUp(nFlags, conv) : OnControlRButtonUp(nFlags, conv);
}

int MControl::OnLButtonDown(unsigned int nFlags, CPoint pt) { return ButtonDown(nFlags, pt, true); }
int MControl::OnRButtonDown(unsigned int nFlags, CPoint pt) { return ButtonDown(nFlags, pt, false); }
int MControl::OnLButtonUp(unsigned int nFlags, CPoint pt) { return ButtonUp(nFlags, pt, true); }
int MControl::OnRButtonUp(unsigned int nFlags, CPoint pt) { return ButtonUp(nFlags, pt, false); }

int MControl::OnLButtonDblClk(unsigned int nFlags, CPoint pt) { return ButtonDblClk(nFlags, pt, true); }
int MControl::OnRButtonDblClk(unsigned int nFlags, CPoint pt) { return ButtonDblClk(nFlags, pt, false); }

int MControl::ButtonDblClk(unsigned int nFlags, CPoint pt, bool bLeft)
{
    if (!m_bVisible || !m_bResponse)
        return 0;
    const CPoint arrived = pt;
    CPoint conv = pt;
    OnMousePointChange(conv);
    // The second click holds the button down as a press does, until its
    // release: moves meanwhile stay with the child that took it.
    m_bPressed = m_rcControl.PtInRect(arrived) ? 1 : 0;
    if (MControl* pHot = m_pHotControl) {
        CPoint cp = ChildPoint(pHot, arrived, conv);
        {
            // The child's handler may report, and the host may delete this
            // control with it.
            DispatchGuard guard(*this);
            if (bLeft ? pHot->OnLButtonDblClk(nFlags, cp) : pHot->OnRButtonDblClk(nFlags, cp))
                return 1;
            if (!guard.Alive())
                return 0;
        }
        // The child may have gone during its own handler.
        if (m_pHotControl != pHot)
            return 0;
        if (pHot->m_bDblClk)
            return 0;
        return (bLeft ? pHot->OnLButtonDown(nFlags, cp) : pHot->OnRButtonDown(nFlags, cp)) ? 1 : 0;
    }
    // A control that does not ask for double clicks takes one as a second press.
    if (!m_bDblClk)
        return bLeft ? OnControlLButtonDown(nFlags, conv) : OnControlRButtonDown(nFlags, conv);
    if (!bLeft)
        return OnControlRButtonDblClk(nFlags, conv);
    if (m_bNotifyDblClk && m_rcControl.PtInRect(conv)) {
        // The host may delete the control from its report.
        DispatchGuard guard(*this);
        SendMessageW(kCodeDoubleClick, nFlags, (long)(LONG_PTR)&conv);
        if (!guard.Alive())
            return 1;
    }
    return OnControlLButtonDblClk(nFlags, conv);
}

int MControl::OnScroll(int nKind, unsigned int nDirection, CPoint pt)
{
    if (!m_bVisible || !m_bResponse || !m_bEnabled)
        return 0;
    // Children are hit where the other mouse messages hit them: a scrolled
    // panel's content at the shifted point, its own bars at the point as it
    // arrived.
    const CPoint arrived = pt;
    CPoint conv = pt;
    OnMousePointChange(conv);

    // The hot child comes first, but a notch it does not take goes on to this
    // control and its other children: a wheel over a button in a panel, or
    // over the panel's bar, scrolls the panel.
    MControl* pAsked = nullptr;
    if (MControl* pHot = m_pHotControl) {
        const CPoint cp = ChildPoint(pHot, arrived, conv);
        if (pHot->PtInRect(cp) && pHot->OnCheckMouseResponse(0, cp)) {
            // The child may report, and the host may delete this control.
            DispatchGuard guard(*this);
            if (pHot->OnScroll(nKind, nDirection, cp))
                return 1;
            if (!guard.Alive())
                return 1;
            pAsked = pHot;
        }
    }
    if (!PtInRect(arrived))
        return 0;
    {
        DispatchGuard guard(*this);
        if (OnControlScroll(nKind, nDirection, arrived))
            return 1;
        if (!guard.Alive())
            return 1;
    }
    GuardedWalk walk(*this, m_csControls);
    // By index: a child's handler may change the list.
    for (size_t i = 0; i < m_vecControls.size(); ++i) {
        MControl* pChild = m_vecControls[i];
        if (pChild == pAsked)
            continue;
        const CPoint cp = ChildPoint(pChild, arrived, conv);
        if (pChild->PtInRect(cp) && pChild->OnScroll(nKind, nDirection, cp))
            return 1;
        if (!walk.Alive())
            return 1;
    }
    return 0;
}

int MControl::OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)
{
    // Keys descend through focused children: an edit inside a container keeps
    // its keys while the pointer is elsewhere.
    MControl* pCur = this;
    for (;;) {
        if (!pCur->m_bVisible || !pCur->m_bResponse)
            return 0;
        MControl* pFocused = nullptr;
        {
            ScopedLock lock(pCur->m_csControls);
            for (size_t i = 0; i < pCur->m_vecControls.size() && !pFocused; ++i)
                if (pCur->m_vecControls[i]->m_bFocused)
                    pFocused = pCur->m_vecControls[i];
        }
        if (!pFocused)
            break;
        pCur = pFocused;
    }

    {
        DispatchGuard guard(*pCur);
        if (pCur->m_pHotControl && pCur->m_pHotControl->OnKeyDown(nChar, nRepCnt, nModifier))
            return 1;
        if (!guard.Alive())
            return 0;
    }
    // A key handler may report, and the host may delete the control from its
    // report: what the key report needs is read before.
    const int bNotify = pCur->m_bNotifyKey;
    MObject* pParent = pCur->m_pParent;
    const unsigned int uID = pCur->m_uID;
    int handled = pCur->OnControlKeyDown(nChar, nRepCnt, nModifier) ? 1 : 0;
    if (handled) {
        if (bNotify && pParent)
            pParent->OnBaseMessage(uID, kCodeKey, nChar, (long)nModifier);
        return 1;
    }
    {
        // A child's key report may make the host delete pCur: then the walk
        // stops at once (what follows was read before).
        GuardedWalk walk(*pCur, pCur->m_csControls);
        for (size_t i = 0; !handled && i < pCur->m_vecControls.size(); ++i) {
            if (pCur->m_vecControls[i]->OnKeyDown(nChar, nRepCnt, nModifier))
                handled = 1;
            if (!walk.Alive())
                return handled;
        }
    }
    if (bNotify && pParent)
        pParent->OnBaseMessage(uID, kCodeKey, nChar, (long)nModifier);
    return handled;
}

int MControl::OnKeyUp(unsigned int, unsigned int, unsigned int) { return 0; }

int MControl::OnTimer()
{
    // The children tick first and the control itself last: its own tick may
    // report, and the host may delete it from that report.
    int result = 0;
    {
        GuardedWalk walk(*this, m_csControls);
        for (size_t i = 0; i < m_vecControls.size(); ++i) {
            MControl* pChild = m_vecControls[i];
            if (pChild->m_bRunTimer && pChild->m_bVisible && pChild->OnTimer())
                result = 1;
            if (!walk.Alive())
                return 1;
        }
    }
    return OnControlTimer() || result ? 1 : 0;
}

void MControl::SetRunTimer(int bRunTimer)
{
    m_bRunTimer = bRunTimer;
    // A window whose ticks went idle posts them again.
    if (bRunTimer && m_pManager)
        m_pManager->WakeTicks();
}

int MControl::IsTickIdle()
{
    if (!m_bRunTimer || !m_bVisible)
        return 1;
    if (m_bRun || !m_pTickIdleClass || typeid(*this) != *m_pTickIdleClass)
        return 0;
    ScopedLock lock(m_csControls);
    for (MControl* pChild : m_vecControls)
        if (!pChild->IsTickIdle())
            return 0;
    return 1;
}

int MControl::OnFocus(int bFocus) { return SetControlFocus(bFocus); }

int MControl::IsFocusControl()
{
    return m_pManager && m_pManager->GetFocusControl() == this ? 1 : 0;
}

MControl* MControl::GetFocusControl(MControl*) { return nullptr; }
MControl* MControl::GetNextFocusableControl(MControl*) { return nullptr; }
MControl* MControl::GetPrevFocusableControl(MControl*) { return nullptr; }

MControl* MControl::GetControl(unsigned int uID)
{
    const std::vector<MControl*>* lists[] = { &m_vecControls, &m_vecAreaControls };
    for (const std::vector<MControl*>* list : lists)
        for (MControl* pChild : *list) {
            if (pChild->m_uID == uID)
                return pChild;
            if (MControl* pHit = pChild->GetControl(uID))
                return pHit;
        }
    return nullptr;
}

int MControl::RemoveControl(MControl* pControl)
{
    if (!pControl)
        return 0;
    // Only the ordinary children: an area child stays where it is (its owner
    // deletes it, or RemoveAllControl does), so a caller that frees area
    // children itself never frees one twice.
    bool found;
    {
        ScopedLock lock(m_csControls);
        found = ListContains(m_vecControls, pControl);
    }
    if (!found)
        return 0;
    if (m_pManager && m_pManager->GetFocusControl() == pControl)
        m_pManager->SetFocusControl(nullptr);
    ForgetChild(pControl);
    delete pControl;
    return 0;
}

void MControl::RemoveAllControl()
{
    // The lists are emptied first, so that the children's own detaching finds
    // nothing left to change.
    std::vector<MControl*> area, controls;
    {
        ScopedLock lock(m_csArea);
        area.swap(m_vecAreaControls);
    }
    for (MControl* pChild : area)
        delete pChild;
    {
        ScopedLock lock(m_csControls);
        controls.swap(m_vecControls);
        m_pHotControl = nullptr;
    }
    for (MControl* pChild : controls)
        delete pChild;
}

int MControl::ForEachSibling(void (*pfnVisit)(MControl* pSibling, void* pContext), void* pContext)
{
    if (!m_pParent || !pfnVisit)
        return 0;
    struct Skip {
        MControl* pSelf;
        void (*pfnVisit)(MControl*, void*);
        void* pContext;
        static void Visit(MControl* pControl, void* p)
        {
            const Skip& skip = *static_cast<const Skip*>(p);
            if (pControl != skip.pSelf)
                skip.pfnVisit(pControl, skip.pContext);
        }
    } skip = { this, pfnVisit, pContext };
    // The dialog's top-level controls live in its paint manager, which is
    // also this control's.
    if (m_pParent->IsClass(L"MDialog"))
        return m_pManager ? m_pManager->VisitControls(&Skip::Visit, &skip) : 0;
    MControl* pParent = dynamic_cast<MControl*>(m_pParent);
    if (!pParent)
        return 0;
    ScopedLock lock(pParent->m_csControls);
    // By index: a visit may repaint, and a repaint may reach host code.
    for (size_t i = 0; i < pParent->m_vecControls.size(); ++i)
        Skip::Visit(pParent->m_vecControls[i], &skip);
    return 1;
}

void MControl::AddMTimer()
{
    if (m_pManager)
        m_pManager->AddMTimer(this);
}

long MControl::SetCursorEx(const wchar_t* pszName)
{
    static const struct {
        const wchar_t* name;
        LPCWSTR id;
    } cursors[] = {
        { L"arrow", IDC_ARROW }, { L"wait", IDC_WAIT }, { L"cross", IDC_CROSS }, { L"sizewe", IDC_SIZEWE },
        { L"sizens", IDC_SIZENS }, { L"hand", IDC_HAND }, { L"help", IDC_HELP },
    };
    if (!pszName)
        return 0;
    for (const auto& c : cursors)
        if (wcscmp(c.name, pszName) == 0) {
            m_hCursor = Internal::SystemCursor(c.id);
            break;
        }
    return 0;
}

void MControl::SetTooltip(const wchar_t* pszTooltip) { m_strTooltip = pszTooltip; }

void MControl::SetTooltip(CString strTooltip, CRect rect)
{
    if (!m_pManager)
        return;
    m_pManager->SetTooltip(strTooltip, rect);
    m_pManager->SetTooltipCtrlID((int)m_uID);
}

void MControl::ClearTooltip()
{
    if (m_pManager)
        m_pManager->ClearTooltip();
}

void MControl::SetTooltipCtrlID(int) {}
int MControl::GetTooltipCtrlID() { return 0; }
HBITMAP MControl::GetDropBitmap() { return GetControlDropBitmap(); }

void MControl::SetControlRect(CRect rect) { m_rcControl = rect; }
void MControl::SetControlVisible(int bVisible) { m_bVisible = bVisible; }
void MControl::SetControlWndVisible(int) {}
void MControl::SetControlEnabled(int bEnabled) { m_bEnabled = bEnabled; }
int MControl::OnControlTimer() { return 0; }
HBITMAP MControl::GetControlDropBitmap() { return nullptr; }
int MControl::OnControlMouseMove(unsigned int, CPoint) { return 0; }

int MControl::OnControlSetCursor(unsigned int, CPoint pt)
{
    if (!m_hCursor || !m_rcControl.PtInRect(pt))
        return 0;
    Internal::RequestCursor(m_hCursor);
    return 1;
}

int MControl::OnControlLButtonDown(unsigned int, CPoint) { return 0; }
int MControl::OnControlLButtonUp(unsigned int, CPoint) { return 0; }
int MControl::OnControlLButtonDblClk(unsigned int, CPoint) { return 0; }
int MControl::OnControlScroll(int, unsigned int, CPoint) { return 0; }
int MControl::OnControlRButtonDown(unsigned int, CPoint) { return 0; }
int MControl::OnControlRButtonUp(unsigned int, CPoint) { return 0; }
int MControl::OnControlRButtonDblClk(unsigned int, CPoint) { return 0; }

int MControl::OnControlKeyDown(unsigned int nChar, unsigned int, unsigned int nModifier)
{
    return m_uShortcutKey != 0 && nChar == m_uShortcutKey && nModifier == m_uShortcutModifier ? 1 : 0;
}

void MControl::OnPositionChange() {}

void MControl::InvalidateRect(const RECT*, int bErase)
{
    if (!m_pManager)
        return;
    HWND hWnd = m_pManager->GetPaintWnd();
    if (!hWnd || !::IsWindow(hWnd))
        return;
    // A layered window is pushed whole, so all of it is painted again.
    if (m_pManager->IsLayered())
        ::InvalidateRect(hWnd, nullptr, TRUE);
    else
        ::InvalidateRect(hWnd, &m_rcControl, bErase);
}

int MControl::PositionItem2Value(const POSITION_ITEM& item, int a, int b)
{
    const int n = (int)item.fValue;
    switch (item.nMode) {
    case 0:
        return item.bFromEnd ? b - n : a + n;
    case 1:
        return a + (b - a) / 2 + (item.bFromEnd ? -n : n);
    case 2: {
        int v = a + (int)((float)(b - a) * item.fValue / 100.0f);
        return v > b ? b : v;
    }
    default:
        return 0;
    }
}

} // namespace Vesk
