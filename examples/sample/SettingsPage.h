// The sample's Settings page: the library's buttons, toggles and groups, and
// a firmware card of its display controls and status buttons, in a
// scrolling panel taller than its place on the page.
#pragma once

#include "FirmwareCard.h"
#include "SampleControls.h"

namespace Sample {

// A panel whose children scroll with its bars. The library's panel turns
// pointer positions into content coordinates but draws its children where
// they are, leaving the drawing of scrolled content to the classes built on
// it; this one draws its children moved by the bars' offset and clipped to
// the panel, so a host lays the page out once, in content coordinates
// (panel top-left plus the row's position), and scrolling does the rest.
class ScrollView : public Vesk::MPanel {
public:
    ScrollView(Vesk::MObject* pParent, unsigned int uID, Vesk::CRect rect);

    // The content offset the bars give today, in pixels.
    Vesk::CPoint ContentOffset();

    int DrawSubControls(HDC& hdc, Vesk::CRect rcPaint) override;
    void SetUpdate(int bUpdate, unsigned long dwBackColor) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;

protected:
    int OnControlScroll(int nKind, unsigned int nDirection, Vesk::CPoint pt) override;

private:
    // Every child's picture was made at the old offset, over other pixels.
    void ContentMoved();
};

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
    ScrollView* Create(Vesk::MDialog* pDialog, Vesk::PaintManager* pManager, Vesk::CRect rcView);
    void SetVisible(int bVisible);
    // A step of the page's simulated device (every FirmwareCard::kStepMs).
    void Step();
    // The firmware card held mid-download (for the screenshot).
    void HoldMidDownload(int nPercent);
    // 1 when the report came from this page (and was handled).
    int OnReport(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam);

private:
    void StepSleep(int nDelta);

    ScrollView* m_pView = nullptr;
    Vesk::MText* m_pSleepValue = nullptr;
    FirmwareCard m_firmware;
    int m_nSleepMinutes = 5;
};

} // namespace Sample
