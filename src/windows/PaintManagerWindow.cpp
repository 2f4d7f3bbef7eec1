// The paint manager's window side: geometry and size limits, the wrappers
// over its native window and the shadow's settings.
#include "windows/PaintManager.h"

#include "core/Manager.h"

namespace Vesk {

void PaintManager::GetClientRect(CRect& rect)
{
    // Cleared first, so without a window the caller gets an empty rectangle instead of its old
    // values.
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
    // Goes through the method above, so both sizes are 0 while there is no window.
    CRect rc;
    GetClientRect(rc);
    cx = rc.Width();
    cy = rc.Height();
}

long PaintManager::SendMessageW(unsigned int uMsg, unsigned int wParam, long lParam)
{
    // Without a window the answer is 0, which a caller cannot tell from a window procedure that
    // answered 0.
    if (!HasWindow())
        return 0;
    return (long)::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

long PaintManager::PostMessageW(unsigned int uMsg, unsigned int wParam, long lParam)
{
    // Here 0 means that nothing was queued, either for want of a window or because the post
    // failed; the message's own result never comes back.
    if (!HasWindow())
        return 0;
    return (long)::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

// ---- window geometry ----------------------------------------------------

void PaintManager::SetWindowMaxSize(int cx, int cy)
{
    // Only stored here: the limit takes effect when OnGetMinMaxInfo next runs, and a window
    // already larger is not resized.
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

// Fills in the limits the system asks for before it sizes or maximizes the window. Each axis
// stands alone: a stored value of 0 or less leaves the system's own tracking limit for that axis.
// The answer is 1 even for a null pInfo.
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
    // The primary monitor's desktop without the taskbar. With a 40-pixel taskbar on top of a
    // 1920x1080 screen it is (0, 40, 1920, 1080), so the maximized position is (0, 40) and the
    // size 1920x1040.
    RECT rcWork;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0))
        rcWork = { 0, 0, 1280, 720 };
    pInfo->ptMaxPosition.x = rcWork.left;
    pInfo->ptMaxPosition.y = rcWork.top;
    pInfo->ptMaxSize.x = rcWork.right - rcWork.left;
    pInfo->ptMaxSize.y = rcWork.bottom - rcWork.top;
    return 1;
}

// Has the frame recalculated, then sends WM_MOVE and WM_SIZE by hand. DefWindowProc normally
// derives these two from WM_WINDOWPOSCHANGED, so a handler that keeps the message from it must
// supply them.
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
    // Called on the class, not on m_Shadow, and before Create; the show state is also set before
    // Create runs.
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
    // SetColor's outcome is not looked at, so the answer is 1 in every case.
    return 1;
}

void PaintManager::SetShadowImage(const wchar_t* pszFile, CRect rcCorner)
{
    m_Shadow.SetImage(pszFile);
    // One negative side is enough to keep the corners as they were: (-1, 0, 0, 0) changes nothing,
    // while (0, 0, 0, 0) is applied.
    if (rcCorner.left >= 0 && rcCorner.top >= 0 && rcCorner.right >= 0 && rcCorner.bottom >= 0)
        m_Shadow.SetShadowCorner(rcCorner);
}

void PaintManager::SetShadowImage(unsigned int uResID, CRect rcCorner)
{
    m_Shadow.SetImage(uResID);
    // The same rule as for an image from a file: the image is set either way, the corners only
    // when no side is negative.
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

} // namespace Vesk
