#pragma once

// Library-internal: the default look of each control family (Manager::
// SetDefaultLook), as docs/skin.md lists it.
namespace Vesk {

class MControl;

namespace Internal {

// Gives a control that has no image its family's default image from the
// skins folder. Nothing for families without one, or when the file does not
// load (the control stays as it was).
void TakeDefaultLook(MControl* pControl);

} // namespace Internal
} // namespace Vesk
