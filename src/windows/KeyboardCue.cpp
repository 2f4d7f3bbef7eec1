// The keyboard side of a painted window: the focus cue drawn around the
// focus control while the user works from the keyboard, and Space and Enter
// on a push button the host made a tab stop. A window whose user never
// presses Tab sees none of it.
#include "windows/Accessibility.h"

#include "controls/MControl.h"
#include "windows/AccessibleTable.h"
#include "windows/AccessibleTree.h"
#include "windows/AccessibleWindow.h"
#include "windows/PaintManager.h"

namespace Vesk {
namespace Accessible {

namespace {

bool NoModifiers()
{
    return !(::GetKeyState(VK_CONTROL) & 0x8000) && !(::GetKeyState(VK_SHIFT) & 0x8000) &&
           !(::GetKeyState(VK_MENU) & 0x8000);
}

// The focus control when it is a push button that Space and Enter click.
MControl* KeyboardButton(PaintManager& pm)
{
    MControl* pFocus = pm.GetFocusControl();
    if (!pFocus || pFocus->GetManager() != &pm || !pFocus->IsTabStop() || !KindOf(*pFocus).bKeyboardClick)
        return nullptr;
    if (!IsShown(pm, *pFocus) || !pFocus->IsEnabled() || !pFocus->GetRresponse())
        return nullptr;
    return pFocus;
}

// Tells the window (and so the native windows in it) to show or hide focus
// cues; the system answers with WM_UPDATEUISTATE when its state changes.
void ChangeUIState(PaintManager& pm, bool bShow)
{
    HWND hWnd = pm.GetPaintWnd();
    if (hWnd && ::IsWindow(hWnd))
        ::SendMessageW(hWnd, WM_CHANGEUISTATE, MAKEWPARAM(bShow ? UIS_CLEAR : UIS_SET, UISF_HIDEFOCUS), 0);
}

} // namespace

CRect CueRectFor(WindowState& state)
{
    PaintManager& pm = *state.pManager;
    MControl* pFocus = pm.GetFocusControl();
    if (!state.bCueEnabled || !state.bKeyboardCues || !pFocus || pFocus->GetManager() != &pm ||
        !IsShown(pm, *pFocus))
        return CRect();
    CRect rc = PlacementOf(pm, *pFocus).rcWindow;
    // One pixel inside the control's edge.
    rc.DeflateRect(1, 1);
    return rc.Width() > 1 && rc.Height() > 1 ? rc : CRect();
}

void EndKeyPress(WindowState& state, bool bClick)
{
    MControl* pPressed = state.pKeyPressed;
    state.pKeyPressed = nullptr;
    if (pPressed)
        ReleaseAtCentre(*pPressed, bClick);
}

void NoteUIState(WindowState& state, unsigned int wParam)
{
    if (HIWORD(wParam) & UISF_HIDEFOCUS) {
        if (LOWORD(wParam) == UIS_CLEAR)
            state.bKeyboardCues = true;
        else if (LOWORD(wParam) == UIS_SET)
            state.bKeyboardCues = false;
    }
    RequestSync(state);
}

} // namespace Accessible

namespace Accessibility {

using namespace Accessible;

void DrawFocusCue(PaintManager& pm, HDC hdc, const CRect& rcPaint)
{
    WindowState* pState = FindWindow(pm);
    if (!pState)
        return;
    // Remembered also when nothing is drawn this time, so that the cue's
    // next move knows what to repaint.
    const CRect rc = CueRectFor(*pState);
    pState->rcCue = rc;
    if (rc.IsRectEmpty() || !hdc)
        return;
    CRect rcClip = PlacementOf(pm, *pm.GetFocusControl()).rcClip;
    if (!rcClip.IntersectRect(rcClip, rcPaint))
        return;
    HPEN hPen = ::CreatePen(PS_SOLID, 1, pState->clrCue);
    if (!hPen)
        return;
    const int nSaved = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, rcClip.left, rcClip.top, rcClip.right, rcClip.bottom);
    ::SelectObject(hdc, hPen);
    ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
    ::RestoreDC(hdc, nSaved);
    ::DeleteObject(hPen);
}

bool KeyDown(PaintManager& pm, unsigned int nChar, long lParam)
{
    if ((nChar != VK_SPACE && nChar != VK_RETURN) || !NoModifiers())
        return false;
    MControl* pButton = KeyboardButton(pm);
    if (!pButton)
        return false;
    WindowState& state = ObtainWindow(pm);
    // A held key repeats: the button was pressed on the first.
    if (lParam & (1L << 30))
        return true;
    if (nChar == VK_RETURN) {
        EndKeyPress(state, false);
        ClickAtCentre(*pButton);
        return true;
    }
    // Space presses now and clicks when it comes up, as the mouse button.
    // The press reports: a host that deletes the button there clears the
    // record, one that deletes the whole dialog takes the record with it,
    // so nothing is touched afterwards.
    state.pKeyPressed = pButton;
    PressAtCentre(*pButton);
    return true;
}

bool KeyUp(PaintManager& pm, unsigned int nChar, long)
{
    if (nChar != VK_SPACE)
        return false;
    WindowState* pState = FindWindow(pm);
    if (!pState || !pState->pKeyPressed)
        return false;
    EndKeyPress(*pState, pState->pKeyPressed == pm.GetFocusControl());
    return true;
}

void KeyboardNavigation(PaintManager& pm)
{
    WindowState& state = ObtainWindow(pm);
    state.bKeyboardCues = true;
    ChangeUIState(pm, true);
    RequestSync(state);
}

void PointerPressed(PaintManager& pm)
{
    WindowState& state = ObtainWindow(pm);
    EndKeyPress(state, false);
    if (state.bKeyboardCues) {
        state.bKeyboardCues = false;
        ChangeUIState(pm, false);
    }
    // The press may move the focus.
    RequestSync(state);
}

} // namespace Accessibility

void PaintManager::SetFocusCue(int bShow)
{
    Accessible::WindowState& state = Accessible::ObtainWindow(*this);
    state.bCueEnabled = bShow != 0;
    Accessible::RequestSync(state);
}

void PaintManager::SetFocusCueColor(COLORREF clr)
{
    Accessible::WindowState& state = Accessible::ObtainWindow(*this);
    state.clrCue = clr & 0x00FFFFFF;
    if (!state.rcCue.IsRectEmpty())
        InvalidateRect(state.rcCue, FALSE);
}

} // namespace Vesk
