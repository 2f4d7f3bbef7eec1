// The sample's Settings page: a band of text fields at the top (profile
// name, pairing code, sleep timer, lift-off, debounce), then the library's
// buttons, toggles and groups and a firmware card of its display controls
// and status buttons, in a scroll view (the library's MScrollView) taller
// than its place on the page.
#pragma once

#include "FirmwareCard.h"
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
        // The band of fields above the view. It is a plain panel: the native
        // edit a field lays over its text goes to the field's rectangle in
        // the window, which a scrolled view would no longer draw it at.
        kIdBand = 430,
        kIdProfileName,
        kIdPairingCode,
        kIdSleepField,
        kIdLiftField,
        kIdDebounce,
        kIdBandLabelFirst = 440,
        kIdLast = 460,
    };

    SettingsPage() = default;
    // Creates the band of fields at the top of rcPage (window coordinates)
    // and the view with its controls below it.
    Vesk::MScrollView* Create(Vesk::MDialog* pDialog, Vesk::PaintManager* pManager, Vesk::CRect rcPage);
    void SetVisible(int bVisible);
    // A step of the page's simulated device (every FirmwareCard::kStepMs).
    void Step();
    // The firmware card held mid-download (for the screenshot).
    void HoldMidDownload(int nPercent);
    // 1 when the report came from this page (and was handled).
    int OnReport(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam);

    // The height the band takes at the top of the page.
    static const int kBandHeight = 62;

private:
    void StepSleep(int nDelta);
    void CreateBand(Vesk::PaintManager* pManager, Vesk::CRect rcBand);

    Vesk::MPanel* m_pBand = nullptr;
    Vesk::MScrollView* m_pView = nullptr;
    Vesk::MText* m_pSleepValue = nullptr;
    FirmwareCard m_firmware;
    int m_nSleepMinutes = 5;
};

} // namespace Sample
