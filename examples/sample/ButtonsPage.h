// The sample's Buttons page: what each mouse button does, per profile. A
// strip of profile tabs whose pages hold the mouse-function group, a combo
// for the polling rate and a colour swatch that opens a colour menu.
#pragma once

#include "SampleControls.h"

namespace Sample {

class ButtonsPage {
public:
    enum : unsigned int {
        // Clear of the other pages' ids (300 to 540): a report names the
        // control it came from, and each page answers only its own.
        kIdPanel = 600,
        kIdProfiles = 601,   // the tab strip
        kIdPageFirst = 610,  // one page per profile
        kIdFunctionFirst = 620,  // 20 ids per profile: the group's buttons and combo
        kIdPolling = 680,
        kIdColour = 681,
        kIdLabelFirst = 690,
        kIdColourFirst = 700,    // the colour menu's rows
    };
    // The message the colour menu posts to the window with the row's id.
    static const unsigned int kColourMenuMessage = WM_APP + 1;

    ButtonsPage() = default;
    ButtonsPage(const ButtonsPage&) = delete;
    ButtonsPage& operator=(const ButtonsPage&) = delete;
    ~ButtonsPage() { CloseMenu(); }

    // Builds the page into rcPage (window coordinates), hidden.
    void Create(Vesk::MDialog* pDialog, Vesk::PaintManager* pManager, Vesk::CRect rcPage);
    void SetVisible(int bVisible);
    // 1 when the report came from this page.
    int OnReport(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam);
    // A row of the colour menu was chosen.
    void OnColourChosen(unsigned int uRow);
    // The window is gone: its controls went with it; the menu is the page's.
    void Forget();

private:
    void OpenColourMenu();
    void CloseMenu();

    Vesk::MDialog* m_pDialog = nullptr;
    Vesk::MPanel* m_pPanel = nullptr;
    Vesk::CColorCombo* m_pColour = nullptr;
    Vesk::MenuWnd* m_pMenu = nullptr;  // owned; deleted when closed or chosen from
};

} // namespace Sample
