/*
 * Joins a native window to the paint manager that draws it and routes its input. A cracked message
 * passes through a virtual hook, then the paint manager, and goes on to the previous window
 * procedure only if the manager returned 0; background erasing and the private close request are
 * answered at once. The manager has to be bound to the window before the host builds controls,
 * since creation goes through it. Controls made here get the dialog as parent, so their reports
 * come back to the host's OnMessage. The client rectangle is refreshed at start-up and on every
 * size the default handler sees, and is what the layout hooks receive.
 */
#include "windows/MDialog.h"
#include "controls/DispatchGuard.h"
#include "controls/MControl.h"
#include "windows/WindowStyles.h"

#include <windowsx.h>

namespace Vesk {

namespace {


// The halves are read as signed values, because mouse coordinates go negative left of or above the
// client area while the mouse is captured: 0x0005FFFE gives (-2, 5), where LOWORD would give x =
// 65534.
CPoint PointOf(long lParam)
{
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

} // namespace

// White as the key and 255 as the alpha both mean "not set"; SetupBackTranslucent leaves the
// window alone while both hold.
MDialog::MDialog()
    : m_clrTransparentKey(0x00FFFFFF), m_nWindowAlpha(255), m_nTooltipCtrlID(0), m_rcClient(0, 0, 0, 0)
{
}

// Both bases are named because a hand-written copy constructor would otherwise default-construct
// them.
MDialog::MDialog(const MDialog& other)
    : MWindow(other), MObject(other), m_PaintManager(other.m_PaintManager),
      m_clrTransparentKey(other.m_clrTransparentKey), m_nWindowAlpha(other.m_nWindowAlpha),
      m_nTooltipCtrlID(other.m_nTooltipCtrlID), m_rcClient(other.m_rcClient)
{
}

MDialog& MDialog::operator=(const MDialog& other)
{
    // The translucency values are only stored here; this body does not apply them to an open
    // window, which happens at the next SetupBackTranslucent.
    if (this != &other) {
        MWindow::operator=(other);
        MObject::operator=(other);
        m_PaintManager = other.m_PaintManager;
        m_clrTransparentKey = other.m_clrTransparentKey;
        m_nWindowAlpha = other.m_nWindowAlpha;
        m_nTooltipCtrlID = other.m_nTooltipCtrlID;
        m_rcClient = other.m_rcClient;
    }
    return *this;
}

// A window still open stays open, but from here on its messages reach the
// default procedure, not this half-destroyed object; the paint manager's
// destructor then releases what is left.
MDialog::~MDialog()
{
    // Has to run in the body: members are destroyed after it, so a message arriving later would
    // otherwise reach a paint manager that is already gone.
    UnbindWindow();
}

// ---- message cracker -----------------------------------------------------

long MDialog::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    // A hook or a report may make the host close the window and delete the
    // dialog (a close button, PostNcDestroy deleting it). The paint manager
    // goes with the dialog, so watching it tells when nothing of the dialog
    // may be touched any more.
    DispatchGuard alive(m_PaintManager);
    // The dialog's hooks see their messages first; their results are not used.
    switch (uMsg) {
    case WM_CREATE:
        OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_SIZE:
        OnSize(wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_PAINT:
        OnPaint();
        break;
    // Since the result is dropped, an override that returns 0 does not keep the window open; the
    // message still travels on.
    case WM_CLOSE:
        OnClose();
        break;
    // The structure is passed by pointer, so what a hook changes in it is what the paint manager
    // and the previous procedure see.
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_NCACTIVATE:
        OnNcActivate((int)wParam);
        break;
    case WM_TIMER:
        OnTimer(wParam);
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(wParam, PointOf(lParam));
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(wParam, PointOf(lParam));
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(wParam, PointOf(lParam));
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(wParam, PointOf(lParam));
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(wParam, PointOf(lParam));
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(wParam, PointOf(lParam));
        break;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(wParam, PointOf(lParam));
        break;
    case WM_MOUSEHOVER:
        OnMouseHover(wParam, lParam);
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave(wParam, lParam);
        break;
    case WM_ERASEBKGND:
        // The paint manager paints every pixel; erasing would only flicker.
        return 1;
    // Ends here without reaching the paint manager. The WM_CLOSE it posts comes back later as a
    // message of its own and takes the normal route.
    case kCloseMessage:
        return OnUserCloseWindow(wParam, lParam);
    default:
        break;
    }
    if (!alive.Alive())
        return 0;
    // Non-zero means the manager has dealt with the message. An answer of 0 cannot stop it: the
    // previous procedure still gets it.
    const long lResult = m_PaintManager.OnWindowMessage(uMsg, wParam, lParam);
    // The result is a local copy, so it can be returned even when the dialog died during the call;
    // the members used below cannot.
    if (lResult || !alive.Alive())
        return lResult;
    return (long)::CallWindowProcW(m_pfnOldWndProc, m_hWnd, uMsg, wParam, lParam);
}

int MDialog::PreTranslateMessage(MSG* pMsg)
{
    return m_PaintManager.PreTranslateMessage(pMsg) ? 1 : 0;
}

int MDialog::OnInitDialog()
{
    // Must come first: InitUI creates its controls through the manager, which needs the window and
    // its parent by then.
    m_PaintManager.Init(m_hWnd, this);
    GetClientRect(&m_rcClient);
    InitUI(m_rcClient);
    return 1;
}

void MDialog::OnDestroyMessage(HWND hWnd)
{
    // Only the window the manager was bound to releases its data; with a null or different handle
    // just the final hook runs.
    if (hWnd && hWnd == m_PaintManager.GetPaintWnd())
        m_PaintManager.DestroyData();
    // The host may delete the dialog here: nothing follows.
    PostNcDestroy();
}

// ---- hooks ---------------------------------------------------------------

POINT MDialog::GetAirBladderPoint(MControl* pControl, unsigned int uType)
{
    POINT pt = { 0, 0 };
    // The untranslated (0, 0) is a value SetAirBladderMsg refuses, so the result can be passed
    // straight on.
    if (!pControl)
        return pt;
    CRect rc = pControl->GetRect();
    pt.y = rc.bottom;
    // For a control with left 10, right 110 and bottom 40, type 1 gives (60, 40), type 2 (110, 40)
    // and the others (10, 40), still in client coordinates.
    switch (uType) {
    case 1:
        pt.x = rc.left + rc.Width() / 2;
        break;
    case 2:
        pt.x = rc.right;
        break;
    default:
        pt.x = rc.left;
        break;
    }
    ClientToScreen(&pt);
    return pt;
}

void MDialog::OnMinimize()
{
    ShowWindow(SW_MINIMIZE);
}

void MDialog::OnMaximize()
{
    // Windows keeps WS_MAXIMIZE in the style while the window is maximised, so the same call
    // toggles between the two states.
    ShowWindow((GetStyle() & WS_MAXIMIZE) ? SW_RESTORE : SW_MAXIMIZE);
}

void MDialog::InitUI(CRect) {}
void MDialog::UISize(CRect) {}
long MDialog::OnMessage(unsigned int, unsigned int, unsigned int, long) { return 0; }

// wParam carries the dialog result from DoOK and its siblings into WM_CLOSE: DoOK posts 1 here,
// and 1 is posted on. An override that does not post WM_CLOSE keeps the window open.
long MDialog::OnUserCloseWindow(unsigned int wParam, long lParam)
{
    PostMessageW(WM_CLOSE, wParam, lParam);
    return 1;
}

int MDialog::OnCreate(CREATESTRUCTW*)
{
    // An override of OnCreate that skips this base version leaves the window with the styles it
    // was created with.
    ModifyStyle(Internal::kSkinnedRemovedStyles, Internal::kSkinnedAddedStyles);
    return 1;
}

// Does real work, unlike the empty mouse hooks: an override that does not call it loses the
// refreshed client rectangle, the default caption and the UISize call.
int MDialog::OnSize(unsigned int uType, int, int)
{
    if (uType != SIZE_MINIMIZED)
        SetupBackTranslucent();
    GetClientRect(&m_rcClient);
    // A minimised window has an empty client area; skipping it keeps the last caption and layout
    // instead of squeezing the controls to nothing.
    if (m_rcClient.Width() > 1 && m_rcClient.Height() > 1) {
        // Until the host names a smaller caption, every press that no
        // control takes moves the window.
        m_PaintManager.SetCaptionRect(m_rcClient);
        // Runs after the caption was reset, so a caption the host sets inside UISize wins.
        UISize(m_rcClient);
    }
    // The whole client is repainted, as the layout may have moved anything; no erase is asked for.
    InvalidateRect(m_rcClient, 0);
    return 0;
}

// This and the other one-line defaults below do nothing, so an override need not call them.
int MDialog::OnMouseMove(unsigned int, CPoint) { return 0; }
int MDialog::OnMouseLeave(unsigned int, long) { return 0; }
int MDialog::OnMouseHover(unsigned int, long) { return 0; }
int MDialog::OnMouseWheel(unsigned int, short, CPoint) { return 0; }
int MDialog::OnLButtonDown(unsigned int, CPoint) { return 0; }
int MDialog::OnLButtonUp(unsigned int, CPoint) { return 0; }
int MDialog::OnLButtonDblClk(unsigned int, CPoint) { return 0; }
int MDialog::OnRButtonDown(unsigned int, CPoint) { return 0; }
int MDialog::OnRButtonUp(unsigned int, CPoint) { return 0; }
int MDialog::OnRButtonDblClk(unsigned int, CPoint) { return 0; }
int MDialog::OnKeyDown(unsigned int, unsigned int, unsigned int) { return 0; }
int MDialog::OnNcHitTest(CPoint) { return 0; }
int MDialog::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
int MDialog::OnNcCalcSize(int, NCCALCSIZE_PARAMS*) { return 0; }
int MDialog::OnNcActivate(int) { return 0; }
int MDialog::OnWindowPosChanging(WINDOWPOS*) { return 1; }
int MDialog::OnWindowPosChanged(WINDOWPOS*) { return 1; }
int MDialog::OnPaint() { return 0; }
void MDialog::OnTimer(unsigned int) {}
int MDialog::OnNcPaint() { return 0; }
int MDialog::OnClose() { return 1; }
int MDialog::OnDestroy() { return 0; }
int MDialog::PostNcDestroy() { return 0; }

// ---- parent object -------------------------------------------------------

const wchar_t* MDialog::GetClassNameW() const
{
    return L"MDialog";
}

long MDialog::OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam)
{
    return OnMessage(nID, nCode, wParam, lParam);
}

long MDialog::OnControlUpdate(CRect rect, int bRebuild, MControl* pControl)
{
    return m_PaintManager.OnControlUpdate(rect, bRebuild, pControl);
}

// ---- the paint manager's operations --------------------------------------

int MDialog::LoadBKImage(CString strFile) { return m_PaintManager.LoadBKImage(strFile); }
int MDialog::LoadBKImage(unsigned int uResID, CString strType) { return m_PaintManager.LoadBKImage(uResID, strType); }
void MDialog::SetBackMode(enumBackMode nMode, int nValue) { m_PaintManager.SetBackMode(nMode, nValue); }
void MDialog::SetScrollResID(unsigned int uV, unsigned int uH) { m_PaintManager.SetScrollResID(uV, uH); }
void MDialog::CreateShadow(int bShow, bool bForce) { m_PaintManager.CreateShadow(bShow, bForce); }
int MDialog::SetSize(int nSize) { return m_PaintManager.SetSize(nSize); }
int MDialog::SetSharpness(unsigned int uSharpness) { return m_PaintManager.SetSharpness(uSharpness); }
int MDialog::SetDarkness(unsigned int uDarkness) { return m_PaintManager.SetDarkness(uDarkness); }
int MDialog::SetPosition(int x, int y) { return m_PaintManager.SetPosition(x, y); }
int MDialog::SetShadowColor(unsigned long clrShadow) { return m_PaintManager.SetShadowColor(clrShadow); }
void MDialog::SetShadowImage(const wchar_t* pszFile, CRect rc) { m_PaintManager.SetShadowImage(pszFile, rc); }
void MDialog::SetShadowImage(unsigned int uResID, CRect rc) { m_PaintManager.SetShadowImage(uResID, rc); }
void MDialog::SetShadowShow(int bShow) { m_PaintManager.SetShadowShow(bShow); }
void MDialog::SetMessage(CString strMessage, CRect rect, int nFontHeight)
{
    m_PaintManager.SetMessage(strMessage, rect, nFontHeight);
}
void MDialog::SetProgress(int nValue, CString strMessage, CRect rect)
{
    m_PaintManager.SetProgress(nValue, strMessage, rect);
}
void MDialog::SetLayeredWindow(int bLayered) { m_PaintManager.SetLayeredWindow(bLayered); }
void MDialog::EnableWndDrag(int bEnable) { m_PaintManager.EnableWndDrag(bEnable); }
// Lasts until the next size change, when OnSize puts the whole client area back; a host with a
// smaller caption sets it again in UISize.
void MDialog::SetCaptionRect(CRect rect) { m_PaintManager.SetCaptionRect(rect); }
void MDialog::SetTooltip(CString strText, CRect rect) { m_PaintManager.SetTooltip(strText, rect); }
void MDialog::ClearTooltip() { m_PaintManager.ClearTooltip(); }
MControl* MDialog::GetControl(unsigned int uID) { return m_PaintManager.GetControl(uID); }
std::vector<MControl*>* MDialog::GetControls() { return m_PaintManager.GetControls(); }
void MDialog::SetFocusControl(MControl* pControl) { m_PaintManager.SetFocusControl(pControl); }
void MDialog::SetMTimer(unsigned int uElapse) { m_PaintManager.SetMTimer(uElapse); }
void MDialog::KillMTimer(unsigned int uTimerID) { m_PaintManager.KillMTimer(uTimerID); }
int MDialog::SaveSnapshot(const wchar_t* pszPngFile) { return m_PaintManager.SaveSnapshot(pszPngFile); }

// ---- own operations ------------------------------------------------------

MControl* MDialog::CreateControl(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                                 int bVisible, int nSecond)
{
    // The leading 1 picks the controls list, the 0 in CreateArea the area list. The cast selects
    // the MObject base, through which the control reports to the dialog.
    return m_PaintManager.CreateControl(1, static_cast<MObject*>(this), pszClassName, uID, rect, pszTitle, bVisible,
                                        nSecond);
}

MControl* MDialog::CreateArea(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                              int bVisible, int nSecond)
{
    return m_PaintManager.CreateControl(0, static_cast<MObject*>(this), pszClassName, uID, rect, pszTitle, bVisible,
                                        nSecond);
}

// Posted rather than sent, so a host can call these from inside OnMessage: the control's report
// finishes before the window starts to close.
void MDialog::DoOK() { PostMessageW(kCloseMessage, IDOK, 0); }
void MDialog::DoCancel() { PostMessageW(kCloseMessage, IDCANCEL, 0); }
void MDialog::DoClose() { PostMessageW(kCloseMessage, IDCANCEL, 0); }
void MDialog::DoYes() { PostMessageW(kCloseMessage, IDYES, 0); }
void MDialog::DoNo() { PostMessageW(kCloseMessage, IDNO, 0); }

int MDialog::SetAirBladderMsg(const wchar_t* pszText, POINT ptAnchor, AIRBLADDER_TYPE nType)
{
    // One zero coordinate is enough to refuse, so a point on the very left edge of the primary
    // screen, such as (0, 300), shows no balloon.
    if (ptAnchor.x == 0 || ptAnchor.y == 0)
        return 0;
    // A balloon refused (no text, no window) is not shown either.
    if (!m_PaintManager.SetAirBladderMsg(pszText, ptAnchor, nType, AIRBLADDER_MODE_BELOW))
        return 0;
    m_PaintManager.ShowAirBladder(SW_SHOW, 0);
    return 1;
}

// Alpha takes precedence over the colour key: with alpha 200 the window is drawn at 200/255, about
// 78 percent, and a key is ignored. With neither set the extended style stays as it is, so going
// back to the defaults does not remove layering.
void MDialog::SetupBackTranslucent()
{
    if (!::IsWindow(GetSafeHwnd()))
        return;
    if (m_nWindowAlpha != 255) {
        // The style comes first, because SetLayeredWindowAttributes fails on a window that is not
        // layered.
        ModifyExStyle(0, WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(m_hWnd, 0, (BYTE)m_nWindowAlpha, LWA_ALPHA);
    } else if (m_clrTransparentKey != 0x00FFFFFF) {
        // Pixels of exactly this colour become transparent. White cannot serve as the key, as it
        // stands for "none".
        ModifyExStyle(0, WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(m_hWnd, m_clrTransparentKey, 255, LWA_COLORKEY);
    }
}

void MDialog::SetupRegion(int) {}

} // namespace Vesk
