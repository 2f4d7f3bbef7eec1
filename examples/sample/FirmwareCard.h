// The Settings page's Firmware card: the library's display controls and
// status buttons working together on a simulated update. The card checks for
// an update (a busy progress bar), finds one (the upgrade button lights up),
// downloads it when asked (the download button turns into its own progress
// bar), and pairs a receiver on a ten-second countdown. A host would drive
// the same controls from its device's real answers; here a timer of the
// dialog plays the device.
#pragma once

#include "SampleControls.h"

namespace Sample {

class FirmwareCard {
public:
    // Control ids; every report of the card carries one of them.
    enum : unsigned int {
        kIdCard = 400,
        kIdPhoto,
        kIdTitle,
        kIdStatus,
        kIdUpgrade,
        kIdChecking,
        kIdDownload,
        kIdPair,
        kIdBanner,
        kIdLast = kIdBanner,
    };
    // How often the dialog calls Step.
    static const unsigned int kStepMs = 100;

    // Builds the card's controls into pView at (left, top) in content
    // coordinates, width wide; answers the card's height.
    int Create(Vesk::MPanel* pView, Vesk::PaintManager* pManager, int left, int top, int width);
    // The "Settings saved" banner, a window control (it is not scrolled),
    // which slides in after Apply.
    void CreateBanner(Vesk::MDialog* pDialog, Vesk::PaintManager* pManager, Vesk::CRect rect);

    // One step of the simulated device.
    void Step();
    // 1 when the report was the card's (and was handled).
    int OnReport(unsigned int uID, unsigned int uCode);
    // Shows the banner sliding in from the right.
    void ShowSaved();
    // Holds the card mid-download with a pairing under way (the screenshot).
    void HoldMidDownload(int nPercent);

private:
    enum class Phase { Checking, Available, Downloading, Done };
    void Enter(Phase phase);
    void ShowPercent();

    Phase m_phase = Phase::Checking;
    int m_nSteps = 0;
    int m_nPercent = 0;
    bool m_bPairing = false;
    bool m_bHeld = false;
    Vesk::MText* m_pStatus = nullptr;
    Vesk::UpgradeButton* m_pUpgrade = nullptr;
    Vesk::MProgress* m_pChecking = nullptr;
    Vesk::DownloadButton* m_pDownload = nullptr;
    Vesk::CTimerButton* m_pPair = nullptr;
    Vesk::CSliderPicture* m_pBanner = nullptr;
};

} // namespace Sample
