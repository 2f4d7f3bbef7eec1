// The paint manager's side of the control link. Until the paint manager is
// built, a control never has one, so every answer is the neutral one.
#include "controls/ControlHost.h"

namespace Vesk {
namespace Host {

MControl* FocusControl(PaintManager*) { return nullptr; }
void SetFocusControl(PaintManager*, MControl*) {}
void ShowTooltip(PaintManager*, const CString&, const CRect&) {}
void HideTooltip(PaintManager*) {}
int TooltipControlID(PaintManager*) { return 0; }
void SetTooltipControlID(PaintManager*, int) {}
HWND Window(PaintManager*) { return nullptr; }
int IsLayered(PaintManager*) { return 0; }
void AddMTimer(PaintManager*, MControl*) {}
void ForgetControl(PaintManager*, MControl*) {}

} // namespace Host
} // namespace Vesk
