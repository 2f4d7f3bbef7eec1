#pragma once

// Library-internal: what the accessibility side keeps for one paint manager,
// beside it (the paint manager's own layout stays as it is). Created on
// first need, kept until the paint manager is destroyed; everything in it
// belongs to the window's thread.
#include "core/Types.h"

#include <map>
#include <utility>

namespace Vesk {

class MControl;
class PaintManager;

namespace Accessible {

class Element;
struct Link;

// What the host told about a control (PaintManager::SetAccessibleName,
// SetAccessibleDescription, SetAccessibleRole).
struct HostInfo {
    CString strName;
    CString strDescription;
    int nRole = 0;
};

struct WindowState {
    explicit WindowState(PaintManager* pm) : pManager(pm) {}

    PaintManager* pManager;

    // ---- the provider -------------------------------------------------
    Link* pLink = nullptr;       // shared with every element handed out
    Element* pRoot = nullptr;
    // One reference each, by control and part (-1: the control itself; a
    // row or a tab of it otherwise), so a control's elements lie together.
    std::map<std::pair<MControl*, int>, Element*> elements;
    int nNextId = 1;             // element ids are never reused in a window
    bool bHandedOut = false;     // the platform has been given the root

    std::map<const MControl*, HostInfo> hostInfo;

    // ---- events -------------------------------------------------------
    bool bFocusKnown = false;    // pAnnouncedFocus is current
    MControl* pAnnouncedFocus = nullptr;   // compared only, never called
    bool bStructureKnown = false;
    unsigned long long nStructure = 0;
    volatile LONG bSyncPending = 0;

    // ---- keyboard -----------------------------------------------------
    bool bCueEnabled = true;     // the host's switch
    // The user works the window from the keyboard: set by Tab and by the
    // system showing focus cues, cleared by a mouse press and by the system
    // hiding them.
    bool bKeyboardCues = false;
    COLORREF clrCue;
    CRect rcCue;                 // where the cue was last drawn (empty: nowhere)
    MControl* pKeyPressed = nullptr;   // a push button held down by Space
};

// The paint manager's window exists: its elements can answer.
bool WindowAlive(const PaintManager& pm);

// The state of a paint manager, or null when it has none yet.
WindowState* FindWindow(const PaintManager& pm);
// The state of a paint manager, made on first use.
WindowState& ObtainWindow(PaintManager& pm);

// The window state works through these between its halves: the provider
// (Accessibility.cpp) and the keyboard (KeyboardCue.cpp).
//
// Asks for the coalesced check of focus, cue, structure and states, run
// from the window's queue.
void RequestSync(WindowState& state);
// The rectangle the focus cue takes for the focus control today (empty when
// no cue shows: no focus control, cue off or keyboard cues hidden).
CRect CueRectFor(WindowState& state);
// Ends a push button's Space press: with its click (bClick), or without one
// when the focus or the keyboard went elsewhere.
void EndKeyPress(WindowState& state, bool bClick);
// Follows WM_UPDATEUISTATE: the system shows or hides focus cues.
void NoteUIState(WindowState& state, unsigned int wParam);

} // namespace Accessible
} // namespace Vesk
