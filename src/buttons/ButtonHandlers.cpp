/*
 * Runs mouse events through the state steps of ButtonStates.h and turns the result into a cursor,
 * a repaint and a report to the host. Each Step function changes the caller's state and the
 * cursor; the matching handler then repaints and sends the report, in that order. The state
 * belongs to the control and comes in by reference, so nothing is kept here between events. The
 * GDI+ title drawing at the end is separate from that path.
 */
#include "buttons/ButtonHandlers.h"
#include "core/CursorRequest.h"
#include "core/ReportCodes.h"

namespace Vesk {

namespace {

using namespace ButtonStates;

// GDI+ titles: one line, trailing spaces measured.
const int kGdiplusTitleFlags = Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces;

void ShowHand()
{
    Internal::RequestCursor(Internal::SystemCursor(IDC_HAND));
}

void ShowArrow()
{
    Internal::RequestCursor(Internal::SystemCursor(IDC_ARROW));
}

bool StepMove(int& nState, int bEnabled, bool bInside, bool bCursor)
{
    const int nOld = nState;
    nState = OnMove(nOld, bEnabled, bInside);
    // A pressed button leaves the cursor alone, so dragging out of it keeps the hand until the
    // release.
    if (bCursor && bEnabled && nOld != kPressed) {
        if (bInside)
            ShowHand();
        else if (nOld == kHover)
            ShowArrow();
    }
    return nState != nOld;
}

// True when the press is one of the button (code 1 is due).
bool StepPress(int& nState, int bEnabled, bool bInside, bool bCursor, bool& bChanged)
{
    // The result and bChanged answer different questions: a second press on a button already
    // pressed returns true with bChanged false, so it is reported but not repainted.
    bChanged = false;
    if (!bEnabled || !bInside)
        return false;
    if (bCursor)
        ShowHand();
    const int nOld = nState;
    nState = OnPress(nOld, bEnabled, bInside);
    bChanged = nState != nOld;
    return true;
}

bool StepRelease(int& nState, int bEnabled, bool bInside, bool bCursor, bool& bClick)
{
    const int nOld = nState;
    nState = OnRelease(nOld, bEnabled, bInside, bClick);
    // This exit cannot lose a click: a click starts from pressed and OnRelease then answers hover,
    // so the state has changed.
    if (nState == nOld)
        return false;
    if (bCursor && !bInside)
        ShowArrow();
    return true;
}

} // namespace

int MoveHandler(MControl& self, int& nState, int bEnabled, bool bInside, bool bCursor)
{
    if (!StepMove(nState, bEnabled, bInside, bCursor))
        return 0;
    self.UpdateControl(0);
    return 1;
}

int PressHandler(MControl& self, int& nState, int bEnabled, bool bInside, bool bCursor)
{
    bool bChanged;
    if (!StepPress(nState, bEnabled, bInside, bCursor, bChanged))
        return 0;
    if (bChanged)
        self.UpdateControl(0);
    // The control, and nState inside it, may be gone once this returns; only the local bChanged is
    // read afterwards.
    self.SendMessageW(kCodePress);
    return bChanged ? 1 : 0;
}

int ReleaseHandler(MControl& self, int& nState, int bEnabled, bool bInside, bool bCursor,
                   void (*pfnBeforeClick)(MControl& self))
{
    bool bClick;
    if (!StepRelease(nState, bEnabled, bInside, bCursor, bClick))
        return 0;
    self.UpdateControl(0);
    if (bClick) {
        if (pfnBeforeClick)
            pfnBeforeClick(self);
        self.SendMessageW(kCodeClick);
    }
    return 1;
}

void DrawGdiplusTitle(HDC hdc, Gdiplus::FontFamily* pFamily, int nSize, Gdiplus::FontStyle nStyle,
                      Gdiplus::TextRenderingHint nHint, const wchar_t* pszText, Gdiplus::Color clrText,
                      const CRect& rc)
{
    if (!hdc || !pFamily || !pszText || !*pszText)
        return;
    Gdiplus::Graphics graphics(hdc);
    graphics.SetTextRenderingHint(nHint);
    // UnitPixel makes nSize a pixel height, whatever the resolution of the DC.
    Gdiplus::Font font(pFamily, (Gdiplus::REAL)nSize, nStyle, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format(kGdiplusTitleFlags);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush brush(clrText);
    const Gdiplus::RectF layout((Gdiplus::REAL)rc.left, (Gdiplus::REAL)rc.top, (Gdiplus::REAL)rc.Width(),
                                (Gdiplus::REAL)rc.Height());
    graphics.DrawString(pszText, -1, &font, layout, &format, &brush);
}

} // namespace Vesk
