// The sample's Settings page: a band of text fields at the top (profile
// name, pairing code, sleep timer, lift-off, debounce), then the library's
// buttons, toggles and groups and a firmware card of its display controls
// and status buttons, in a scroll view (the library's MScrollView) taller
// than its place on the page. Apply shows the library's loading window while
// the "device" is written, then a balloon under the button; picking a
// profile shows the keyboard tips above it.
#pragma once

#include "FirmwareCard.h"
#include "SampleControls.h"

#include <memory>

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

    // The dialog's native timer that ends the pretended write to the mouse.
    static const unsigned int kApplyTimer = 7100;
    static const unsigned int kApplyMilliseconds = 2000;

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

    // Apply: the loading window over the dialog until the timer ends the
    // write (then a balloon says so) or its close button cancels it.
    void StartApply();
    void FinishApply(bool bCancelled);
    // The dialog's timer and the loading window's close click; 1 when they
    // were the page's.
    int OnTimer(unsigned int uIDEvent);
    int OnLoadingClose();
    void ShowProfileTips(int nIndex);
    // The balloon under Apply that says the settings reached the mouse.
    void ShowSavedBalloon(Vesk::AIRBLADDER_TYPE nType);
    // Moves the pointer (a sent move) onto the sleep switch's help button,
    // whose balloon then shows its text.
    void HoverSleepHelp();
    // The loading window while the write runs (null otherwise), for the
    // sample's screenshot.
    Vesk::LoadingWnd* Loading() const { return m_pLoading.get(); }

private:
    void StepSleep(int nDelta);
    void CreateBand(Vesk::PaintManager* pManager, Vesk::CRect rcBand);
    // A point of a control of the view (content coordinates) on the screen.
    POINT ScreenPoint(int uID, int nHorizontal, bool bBottom) const;

    Vesk::MDialog* m_pDialog = nullptr;
    Vesk::MPanel* m_pBand = nullptr;
    Vesk::MScrollView* m_pView = nullptr;
    Vesk::MText* m_pSleepValue = nullptr;
    FirmwareCard m_firmware;
    int m_nSleepMinutes = 5;
    // Windows of their own, which the page owns: deleting one destroys it.
    std::unique_ptr<Vesk::LoadingWnd> m_pLoading;
    std::unique_ptr<Vesk::CKeyboardTips> m_pTips;
};

} // namespace Sample
