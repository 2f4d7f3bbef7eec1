// The sample's Settings page: the library's buttons, toggles and groups in a
// scroll view (the library's MScrollView) taller than its place on the page.
#pragma once

#include "SampleControls.h"

namespace Sample {

// Builds the page's controls into a scroll view and answers their reports.
class SettingsPage {
public:
    // Control ids of the page; every report carries one of them.
    enum : unsigned int {
        kIdView = 300,
        kIdProfileFirst = 310,  // three select buttons
        kIdPollingFirst = 320,  // four radio buttons
        kIdLiftFirst = 330,     // two radio buttons of another group
        kIdAngleSnap = 340,
        kIdMotionSync,
        kIdRipple,
        kIdSleepSwitch = 350,
        kIdSaverSwitch,
        kIdSleepHelp,
        kIdSaverHelp,
        kIdSleepDown = 360,
        kIdSleepUp,
        kIdSleepValue,
        kIdZoneFirst = 370,     // three text-check buttons
        kIdCalibrate = 380,
        kIdApply,
        kIdReset,
        kIdDefaults,
        kIdLabelFirst = 390,
    };

    SettingsPage() = default;
    // Creates the view and its controls in rcView (window coordinates).
    Vesk::MScrollView* Create(Vesk::MDialog* pDialog, Vesk::PaintManager* pManager, Vesk::CRect rcView);
    void SetVisible(int bVisible);
    // 1 when the report came from this page (and was handled).
    int OnReport(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam);

private:
    void StepSleep(int nDelta);

    Vesk::MScrollView* m_pView = nullptr;
    Label* m_pSleepValue = nullptr;
    int m_nSleepMinutes = 5;
};

} // namespace Sample
