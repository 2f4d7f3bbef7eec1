#pragma once

// What a control asks of the window that paints it. The paint manager answers
// these; a control without a paint manager gets the neutral answers.
#include "core/Types.h"

namespace Vesk {

class MControl;
class PaintManager;

namespace Host {

MControl* FocusControl(PaintManager* pManager);
// Records the focus control and tells no one.
void SetFocusControl(PaintManager* pManager, MControl* pControl);
// Moves the focus as Tab does: recorded, then the old focus control loses
// it and the new one (if any, and still the focus control) gains it. Either
// may report, and the host may delete controls from those reports.
void MoveFocus(PaintManager* pManager, MControl* pControl);
void ShowTooltip(PaintManager* pManager, const CString& strText, const CRect& rect);
void HideTooltip(PaintManager* pManager);
int TooltipControlID(PaintManager* pManager);
void SetTooltipControlID(PaintManager* pManager, int nID);
// The painted window, or null when there is none.
HWND Window(PaintManager* pManager);
int IsLayered(PaintManager* pManager);
void AddMTimer(PaintManager* pManager, MControl* pControl);
// A control is going away: the manager forgets every reference it holds to it
// (hover, focus, pressed, caret, tooltip and timer lists).
void ForgetControl(PaintManager* pManager, MControl* pControl);

} // namespace Host
} // namespace Vesk
