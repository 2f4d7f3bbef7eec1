#pragma once

// The hover/press/release machine every button of the library follows, in
// one place (library-internal). A push button's state is also the slot of
// its state strip: 0 normal, 1 hover, 2 pressed, 3 disabled. Buttons with a
// checked look add kCheckedOffset to every state while checked.
//
// Each step answers the new state; the caller compares it with the old one,
// repaints only on a change and reports last, after it has finished with
// itself, because the host may delete the control from its report handler.
namespace Vesk {
namespace ButtonStates {

enum : int { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3, kCheckedOffset = 4 };

// A move: hover inside, normal outside; a pressed or disabled button keeps
// its state.
inline int OnMove(int nState, int bEnabled, bool bInside)
{
    if (!bEnabled || nState == kPressed)
        return nState;
    return bInside ? kHover : kNormal;
}

// A press inside an enabled button presses it.
inline int OnPress(int nState, int bEnabled, bool bInside)
{
    return bEnabled && bInside ? kPressed : nState;
}

// A release: hover inside, normal outside. It is a click only when the
// button was pressed and the release is inside it.
inline int OnRelease(int nState, int bEnabled, bool bInside, bool& bClick)
{
    bClick = false;
    if (!bEnabled)
        return nState;
    bClick = nState == kPressed && bInside;
    return bInside ? kHover : kNormal;
}

// Enabling shows the normal look, disabling the disabled one.
inline int OnEnable(int bEnabled)
{
    return bEnabled ? kNormal : kDisabled;
}

// The same for a state that carries a checked look (+4 while checked).
inline int WithCheck(int nState, int bChecked)
{
    return bChecked ? nState + kCheckedOffset : nState;
}

// Takes a new state into nState; on a change the control repaints from its
// state strip (no rebuild). 1 when the state changed.
template <class Control>
int Take(Control& control, int& nState, int nNew)
{
    if (nNew == nState)
        return 0;
    nState = nNew;
    control.UpdateControl(0);
    return 1;
}

} // namespace ButtonStates
} // namespace Vesk
