#pragma once

// Library-internal: the hooks through which the paint manager serves screen
// readers and the keyboard. The paint manager calls them from its window's
// thread; each does nothing measurable for a window that no client asked
// about and whose keyboard focus never moved.
#include "core/Export.h"
#include "core/Types.h"

#include <unknwn.h>

namespace Vesk {

class MControl;
class PaintManager;

namespace Accessibility {

// Messages answered before the controls see them: WM_GETOBJECT (the UI
// Automation root of the window), the provider's own calls marshalled to
// the window's thread, and the focus and UI-state changes the keyboard cue
// follows. True when the message is answered with lResult.
bool OnWindowMessage(PaintManager& pm, unsigned int uMsg, unsigned int wParam, long lParam, long& lResult);

// A control joined the window's lists.
void ControlAdded(PaintManager& pm);
// A control is going away (where the paint manager forgets hover and focus):
// its element answers "not available" from now on and its host name goes.
void ForgetControl(PaintManager& pm, MControl* pControl);
// The focus control may have changed.
void FocusMoved(PaintManager& pm);
// A paint has ended: names and states shown may have changed.
void Painted(PaintManager& pm);
// The window is going (DestroyData): every element is disconnected.
void WindowGone(PaintManager& pm);
// The paint manager is being destroyed.
void ForgetWindow(PaintManager& pm);

// ---- keyboard ---------------------------------------------------------------

// Draws the focus cue over the controls, within rcPaint of the off-screen
// picture.
void DrawFocusCue(PaintManager& pm, HDC hdc, const CRect& rcPaint);
// Space and Enter on a tab-stop push button that holds the focus; true when
// the key was taken.
bool KeyDown(PaintManager& pm, unsigned int nChar, long lParam);
bool KeyUp(PaintManager& pm, unsigned int nChar, long lParam);
// The user moves the focus with the keyboard (Tab): focus cues show.
void KeyboardNavigation(PaintManager& pm);
// A mouse button goes down in the window: focus cues hide, and a key press
// in progress ends without a click.
void PointerPressed(PaintManager& pm);

} // namespace Accessibility

namespace Internal {
// The element screen readers get for a control of the window, or the
// window's root for a null control; a new reference (null without a window).
VESK_API IUnknown* AccessibleElementForTesting(PaintManager* pManager, MControl* pControl);
// Elements and pattern objects alive in the process.
VESK_API long AccessibleObjectsForTesting();
// Receives every event the provider raises (also when no client listens,
// which is how tests see them where the platform cannot deliver them); null
// stops it. nControlId is the control's id, 0 for the window itself.
using AccessibleEventSink = void (*)(HWND hWnd, int nEventId, int nPropertyId, unsigned int nControlId);
VESK_API void SetAccessibleEventSinkForTesting(AccessibleEventSink pfnSink);
} // namespace Internal

} // namespace Vesk
