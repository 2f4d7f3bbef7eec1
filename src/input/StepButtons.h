#pragma once

// Library-internal: the two image buttons that step the value of a field
// (the numeric edits, the spin box). The field makes them once through its
// panel factory, keeps pointers to them, and finds them again before every
// use: a host may remove a child, and a removed button must not be touched.
#include "controls/MPanel.h"

namespace Vesk {

class CImageButton;

namespace Internal {

struct StepButton {
    CImageButton*& pButton;
    unsigned int uID;
    const wchar_t* pszImage;  // four frames
};

// Makes each button that the field does not hold (any more): enabled as the
// field, an empty rectangle until it is placed.
void MakeStepButtons(MPanel& field, StepButton up, StepButton down);
// The button, or null (and the pointer cleared) when it is no longer one of
// the field's children.
CImageButton* LiveStepButton(MPanel& field, CImageButton*& pButton);
// Moves both buttons, each repainting its old and its new place.
void PlaceStepButtons(MPanel& field, CImageButton*& pUp, const CRect& rcUp, CImageButton*& pDown,
                      const CRect& rcDown);
// Places the two at the right end of rc, nInset pixels in from its edge,
// each its image's frame, the up button above the middle and the down
// button below it.
void StackStepButtons(MPanel& field, CImageButton*& pUp, CImageButton*& pDown, const CRect& rc, int nInset);

} // namespace Internal
} // namespace Vesk
