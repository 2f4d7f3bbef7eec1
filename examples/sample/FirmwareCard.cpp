#include "FirmwareCard.h"

using namespace Vesk;

namespace Sample {

namespace {

const int kCardHeight = 146;
const int kPad = 14;
const int kPhotoSize = 56;    // the ring image's frame size
const int kUpgradeSize = 32;  // the upgrade image's frame size
const int kChecksBeforeFound = 30;  // steps of "checking"
const int kPercentPerStep = 2;

COLORREF ToColorRef(Gdiplus::ARGB argb)
{
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// A control made by its constructor joins the view's children and gets the
// paint manager, as the view's factory would do.
template <class T>
T* Adopt(MPanel* pView, PaintManager* pManager, T* pControl)
{
    pView->GetControls()->push_back(pControl);
    pControl->SetManager(pManager);
    return pControl;
}

} // namespace

int FirmwareCard::Create(MPanel* pView, PaintManager* pManager, int left, int top, int width)
{
    const int right = left + width;
    // The card first: everything on it is drawn over it.
    auto* pCard = static_cast<CArea*>(
        pView->CreateControl(L"CArea", kIdCard, CRect(left, top, right, top + kCardHeight), nullptr, 1, 1));
    pCard->SetTransparent(0, 0, ToColorRef(0xFF23262E));
    pCard->SetFrame(1, Gdiplus::Color(Palette::kBorder), 0);

    // The profile's picture: the product mark in the ring the skin draws
    // over it (hover and press keep the ring; the picture reports clicks).
    auto* pPhoto = static_cast<CPhotoFrame*>(pView->CreateControl(
        L"CPhotoFrame", kIdPhoto, CRect(left + kPad, top + kPad, left + kPad + kPhotoSize, top + kPad + kPhotoSize),
        nullptr, 1, 1));
    pPhoto->SetPhotoFrame(L"logo_main.png", 1);
    pPhoto->SetAlignment(DT_CENTER, DT_VCENTER);
    pPhoto->SetImage(L"img_photo_ring.png", 2);

    const int textLeft = left + kPad + kPhotoSize + kPad;
    const int textRight = right - kPad - kUpgradeSize - 8;
    Adopt(pView, pManager,
          NewLabel(pView, kIdTitle, CRect(textLeft, top + 12, textRight, top + 32),
                   L"Vesk M1 \x00B7 firmware 1.4.2", L"Open Sans Semibold", 13, Palette::kTextPrimary));
    m_pStatus = Adopt(pView, pManager,
                      NewLabel(pView, kIdStatus, CRect(textLeft, top + 34, textRight, top + 72), L"", L"Open Sans",
                               12, Palette::kTextSecondary));
    // Two lines at most, as one block between the title and the bar.
    m_pStatus->EnableMultiLine(1);

    m_pUpgrade = static_cast<UpgradeButton*>(pView->CreateControl(
        L"UpgradeButton", kIdUpgrade,
        CRect(right - kPad - kUpgradeSize, top + kPad, right - kPad, top + kPad + kUpgradeSize), L"", 1, 1));
    m_pUpgrade->SetImage(L"btn_upgrade.png", 4);

    // Busy while checking: the bar runs on the window's multimedia timer.
    m_pChecking = static_cast<MProgress*>(
        pView->CreateControl(L"MProgress", kIdChecking, CRect(textLeft, top + 80, right - kPad, top + 90), nullptr, 1, 1));
    m_pChecking->SetBackGroundImage(CString(L"img_progress_bk.png"));
    m_pChecking->SetForeGroundImage(CString(L"img_progress_fg.png"));
    m_pChecking->SetRunTimer(1);
    m_pChecking->AddMTimer();

    const int rowTop = top + 100, rowBottom = top + 132;
    m_pDownload = static_cast<DownloadButton*>(pView->CreateControl(
        L"DownloadButton", kIdDownload, CRect(left + kPad, rowTop, left + kPad + 170, rowBottom), L"Download 1.5.0", 1,
        1));
    m_pDownload->SetImage(L"btn_download.png", 4);
    m_pDownload->SetFont(L"Open Sans Semibold", 13, Gdiplus::FontStyleRegular);
    m_pDownload->SetTextColor(Gdiplus::Color(Palette::kTextPrimary));

    // Pairing waits ten seconds for a receiver; the countdown shows in the
    // title and ends with a click of its own.
    m_pPair = static_cast<CTimerButton*>(pView->CreateControl(
        L"CTimerButton", kIdPair, CRect(left + kPad + 182, rowTop, left + kPad + 352, rowBottom), L"Pair receiver", 1,
        1));
    m_pPair->SetImage(L"btn_push.png", 4);
    m_pPair->SetFrameSize(8);
    m_pPair->SetFont(L"Open Sans Semibold", 13, Gdiplus::FontStyleRegular);
    m_pPair->SetTextColor(Gdiplus::Color(Palette::kTextPrimary));
    m_pPair->AddMTimer();

    // What screen readers call the controls that show only pictures.
    pManager->SetAccessibleName(pCard, L"Firmware");
    pManager->SetAccessibleName(pPhoto, L"Vesk M1 profile picture");
    pManager->SetAccessibleName(m_pUpgrade, L"Firmware update");
    pManager->SetAccessibleName(m_pChecking, L"Firmware check");

    Enter(Phase::Checking);
    return kCardHeight;
}

void FirmwareCard::CreateBanner(MDialog* pDialog, PaintManager* pManager, CRect rect)
{
    // Made hidden: an idle slider shows its ground until its first paint
    // hides it, and that would flash over whatever page is shown.
    m_pBanner = new CSliderPicture(pDialog, kIdBanner, rect, 0);
    pManager->AddControl(m_pBanner, 1);
    m_pBanner->SetImage(L"img_banner_saved.png", 1);
    pManager->SetAccessibleName(m_pBanner, L"Settings saved");
    m_pBanner->AddMTimer();
}

void FirmwareCard::Enter(Phase phase)
{
    m_phase = phase;
    m_nSteps = 0;
    switch (phase) {
    case Phase::Checking:
        m_pStatus->SetTitle(L"Looking for newer firmware\x2026");
        m_pChecking->SetVisible(1);
        m_pChecking->SetRun(1, 0);
        m_pUpgrade->SetUpgradeStatus(0);
        m_pDownload->SetEnabled(0);
        break;
    case Phase::Available:
        m_pChecking->SetRun(0, 0);
        m_pChecking->SetVisible(0);
        m_pStatus->SetTitle(L"Firmware 1.5.0 is available: smoother lift-off and 8000 Hz polling.");
        // Lit for as long as the update waits.
        m_pUpgrade->SetUpgradeStatus(1);
        m_pDownload->SetEnabled(1);
        break;
    case Phase::Downloading:
        m_pChecking->SetRun(0, 0);
        m_pChecking->SetVisible(0);
        m_pStatus->SetTitle(L"Downloading firmware 1.5.0 over the receiver\x2026");
        m_pUpgrade->SetUpgradeStatus(1);
        m_pDownload->SetEnabled(1);
        m_nPercent = 0;
        ShowPercent();
        break;
    case Phase::Done:
        m_pStatus->SetTitle(L"Firmware 1.5.0 is ready: it installs when the mouse restarts.");
        m_pUpgrade->SetUpgradeStatus(0);
        m_pDownload->SetDownloadProcess(0);
        m_pDownload->SetTitle(L"Downloaded");
        m_pDownload->SetEnabled(0);
        break;
    }
}

void FirmwareCard::ShowPercent()
{
    // Above 0 the button shows the bar; it starts with a sliver.
    m_pDownload->SetDownloadProcess(m_nPercent > 0 ? m_nPercent : 1);
}

void FirmwareCard::Step()
{
    if (m_bHeld || !m_pStatus)
        return;
    ++m_nSteps;
    if (m_phase == Phase::Checking && m_nSteps >= kChecksBeforeFound) {
        Enter(Phase::Available);
    } else if (m_phase == Phase::Downloading) {
        m_nPercent += kPercentPerStep;
        if (m_nPercent >= 100)
            Enter(Phase::Done);
        else
            ShowPercent();
    }
}

int FirmwareCard::OnReport(unsigned int uID, unsigned int uCode)
{
    if (uID < kIdCard || uID > kIdLast)
        return 0;
    if (uCode != kCodeClick)
        return 1;
    if ((uID == kIdDownload || uID == kIdUpgrade) && m_phase == Phase::Available)
        Enter(Phase::Downloading);
    if (uID == kIdPair) {
        // A click while idle starts the countdown; the click that ends one
        // (the user's, or the button's own when the time is up) arrives the
        // same way.
        m_bPairing = !m_bPairing;
        if (m_bPairing)
            m_pPair->SetRun(1);
    }
    return 1;
}

void FirmwareCard::ShowSaved()
{
    if (!m_pBanner)
        return;
    m_pBanner->SetVisible(1);
    m_pBanner->SetRun(1, SLIDER_MODE_RIGHT);
}

void FirmwareCard::HoldMidDownload(int nPercent)
{
    if (!m_pStatus)
        return;
    Enter(Phase::Downloading);
    m_nPercent = nPercent;
    ShowPercent();
    m_bHeld = true;
    m_bPairing = true;
    m_pPair->SetRun(1);
}

} // namespace Sample
