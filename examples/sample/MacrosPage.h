// The sample's Macros page: the library's text editors on the platform's
// text services. A macro's name (MEditEx), its repeat count (CSpinButton),
// notes (MRichEdit: several lines, a placeholder, a scroll bar, the context
// menu) with Load and Save of "notes.rtf" beside the program, and a row to
// sign in to the sync service (two CLogonEdit fields). Below it the macros
// (an MListBox with type icons, renamed by a double click) and the steps of
// the selected one (a DListBox at the dialog's level, so that a row can be
// dragged: its rows swap where it is dropped; renamed by a right press).
#pragma once

#include "SampleControls.h"

#include <memory>

namespace Sample {

class MacrosPage {
public:
    enum : unsigned int {
        kIdPanel = 500,
        kIdName,
        kIdRepeat,
        kIdNotes,
        kIdLoad,
        kIdSave,
        kIdAccount,
        kIdPassword,
        kIdFileLine,
        kIdMacroList,
        kIdSteps,
        kIdLabelFirst = 520,
    };

    MacrosPage() = default;
    // Creates the page's panel and controls in rcPage (window coordinates).
    Vesk::MPanel* Create(Vesk::MDialog* pDialog, Vesk::PaintManager* pManager, Vesk::CRect rcPage);
    void SetVisible(int bVisible);
    // 1 when the report came from this page (and was handled).
    int OnReport(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam);
    // The dialog's mouse-move hook: while the left button is held over the
    // steps, the row it holds is the one a drag takes.
    void OnMouseMove(unsigned int nFlags, Vesk::CPoint pt);
    // A picture dropped on the window (STM_SETIMAGE): when a step was being
    // dragged, it changes places with the row the drop's release selected
    // and the picture is taken (deleted); false for pictures of anything
    // else.
    bool OnDroppedPicture(HBITMAP hBitmap);

private:
    void ShowFileResult(bool bSaved, long lResult);

    // A plain panel: the editors place their text and caret in window
    // coordinates, which a scrolling view would move under them.
    Vesk::MPanel* m_pPanel = nullptr;
    Vesk::MRichEdit* m_pNotes = nullptr;
    Vesk::MText* m_pFileLine = nullptr;
    // The steps lie at the dialog's level (only its own controls are
    // dragged): the page shows and hides them with itself.
    Vesk::DListBox* m_pSteps = nullptr;
    int m_nDraggedStep = -1;
    // The macro icons; the list draws them, the page owns them.
    std::shared_ptr<Vesk::MImageList> m_pIcons;
};

} // namespace Sample
