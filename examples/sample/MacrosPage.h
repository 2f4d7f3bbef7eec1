// The sample's Macros page: the library's text editors on the platform's
// text services. A macro's name (MEditEx), its repeat count (CSpinButton),
// notes (MRichEdit: several lines, a placeholder, a scroll bar, the context
// menu) with Load and Save of "notes.rtf" beside the program, and a row to
// sign in to the sync service (two CLogonEdit fields).
#pragma once

#include "SampleControls.h"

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
        kIdLabelFirst = 520,
    };

    MacrosPage() = default;
    // Creates the page's panel and controls in rcPage (window coordinates).
    Vesk::MPanel* Create(Vesk::MDialog* pDialog, Vesk::PaintManager* pManager, Vesk::CRect rcPage);
    void SetVisible(int bVisible);
    // 1 when the report came from this page (and was handled).
    int OnReport(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam);

private:
    void ShowFileResult(bool bSaved, long lResult);

    // A plain panel: the editors place their text and caret in window
    // coordinates, which a scrolling view would move under them.
    Vesk::MPanel* m_pPanel = nullptr;
    Vesk::MRichEdit* m_pNotes = nullptr;
    Vesk::MText* m_pFileLine = nullptr;
};

} // namespace Sample
