#pragma once

// The event codes of OnBaseMessage reports, one list for the whole library,
// its tests and its hosts. Each control family documents the wParam and
// lParam it sends with a code; a new family adds its codes here.
namespace Vesk {

enum ReportCode : unsigned int {
    kCodePress = 1,            // left button went down (lists: on an item; tab strip: selection changed)
    kCodeClick = 2,            // released over the control, an item chosen or a value set
    kCodeDoubleClick = 3,      // wParam the key flags, lParam the click point (valid during the call)
    kCodeRightRelease = 5,     // right button released over a list item, wParam the item
    kCodeKeyToggle = 7,        // toggled by the keyboard, lParam the new state
    kCodePosition = 8,         // value or position changing under the user's hand, wParam the value
    kCodeTabOrIconPress = 9,   // a tab pressed (wParam the tab), or an item's icon pressed
    kCodeKey = 14,             // a key handled by the control, wParam the key, lParam the modifiers
    kCodeDropDownGone = 22,    // a combo's drop-down window was destroyed (to the combo only)
    kCodeTextChange = 26,      // the text of an edit overlay changed
    kCodeColourChange = 27,    // a palette or picker changed its colour
    kCodeSpinChange = 28,      // a spin box changed its value
    kCodeEditEnd = 29,         // editing ended (the overlay hid or lost the focus)
    kCodeEditStart = 30,       // editing started (the overlay was shown)
    kCodeIconRelease = 31,     // the icon of a single-line edit was released
    kCodeRepeat = 32,          // a long-press button repeats while held
};

} // namespace Vesk
