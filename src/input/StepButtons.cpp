/*
 * Creates a field's pair of step buttons and positions them. Each button is looked up through
 * LiveStepButton before use, and the pointers travel by reference, so a stale one is cleared in
 * the caller's own variable. Stacking only computes rectangles; PlaceStepButtons does the moving.
 */
#include "input/StepButtons.h"

#include "buttons/PushButtons.h"
#include "controls/ControlList.h"
#include "input/FieldMath.h"

namespace Vesk {
namespace Internal {

CImageButton* LiveStepButton(MPanel& field, CImageButton*& pButton)
{
    if (pButton && !ListContains(*field.GetControls(), pButton))
        pButton = nullptr;
    return pButton;
}

void MakeStepButtons(MPanel& field, StepButton up, StepButton down)
{
    // The structs are copies, but their pButton is a reference, so the assignment below still
    // reaches the caller's pointer.
    for (StepButton* p : { &up, &down }) {
        if (LiveStepButton(field, p->pButton))
            continue;
        // A null or a control of another class leaves the pointer null, so the next call tries
        // again.
        p->pButton = dynamic_cast<CImageButton*>(
            field.CreateControl(L"CImageButton", p->uID, CRect(), L"", 1, field.IsEnabled()));
        if (p->pButton)
            p->pButton->SetImage(p->pszImage, 4);
    }
}

void PlaceStepButtons(MPanel& field, CImageButton*& pUp, const CRect& rcUp, CImageButton*& pDown,
                      const CRect& rcDown)
{
    if (CImageButton* p = LiveStepButton(field, pUp))
        p->SetRect(rcUp);
    if (CImageButton* p = LiveStepButton(field, pDown))
        p->SetRect(rcDown);
}

void StackStepButtons(MPanel& field, CImageButton*& pUp, CImageButton*& pDown, const CRect& rc, int nInset)
{
    const int m = Middle(rc);
    CRect rcUp, rcDown;
    if (CImageButton* p = LiveStepButton(field, pUp)) {
        const CSize size = p->GetImageSize();
        // With right edge 100, inset 2, middle 20 and a 16 by 9 image: 82, 11, 98, 20.
        rcUp = CRect(Shifted(rc.right, -size.cx - nInset), Shifted(m, -size.cy), Shifted(rc.right, -nInset), m);
    }
    if (CImageButton* p = LiveStepButton(field, pDown)) {
        const CSize size = p->GetImageSize();
        rcDown = CRect(Shifted(rc.right, -size.cx - nInset), m, Shifted(rc.right, -nInset), Shifted(m, size.cy));
    }
    // A missing button's rectangle stays empty and goes unused, since placing skips that button.
    PlaceStepButtons(field, pUp, rcUp, pDown, rcDown);
}

} // namespace Internal
} // namespace Vesk
