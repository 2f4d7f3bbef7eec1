#include "SampleDialog.h"

#include <cwchar>

using namespace Vesk;

namespace Sample {

namespace {

// Control ids. Every report of every control arrives in OnMessage with the
// id of its sender, so a host gives each control its own.
enum : unsigned int {
    kIdBackdrop = 100,
    kIdLogo,
    kIdDeviceName,
    kIdStatus,
    kIdMinimize,
    kIdClose,
    kIdPageTitle,
    kIdPageHint,
    kIdEventLine,
    kIdPulse,
    kIdTabFirst = 200,  // one per page, in page order
};

struct Page {
    const wchar_t* pszName;
    const wchar_t* pszHint;
};

const Page kPages[] = {
    { L"Performance", L"DPI stages, polling rate and lift-off distance" },
    { L"Buttons", L"What each of the eight buttons does, per profile" },
    { L"Lighting", L"Effect, colour and brightness of the logo and the wheel" },
    { L"Macros", L"Recorded key and button sequences, with their timing" },
    { L"Settings", L"Profiles, sleep timer, firmware and calibration" },
};
const int kPageCount = (int)(sizeof(kPages) / sizeof(kPages[0]));
// The pages this sample has built so far; Settings is shown first.
const int kButtonsPage = 1;
const int kMacrosPage = 3;
const int kSettingsPage = 4;

// The layout, on a 4-px grid. The header, the tab band and the page panel
// are painted by the background image; the controls sit on top of them.
const int kMargin = 20;         // window edge to content
const int kHeaderBottom = 64;   // the header band, which drags the window
const int kBandBottom = 108;    // the tab row
const int kPanelTop = 120;
const int kPanelPadding = 24;
const int kLogoSize = 40;
const int kGap = 12;            // logo to text
const int kCaptionWidth = 36;   // caption buttons: the skin's frame size
const int kCaptionHeight = 28;
const int kCaptionGap = 4;
const int kTabGap = 8;          // between tab hit areas (titles 32 px apart)
const int kEventLineHeight = 20;
// The connection pulse sits in the well the background image draws for it
// (16 x 16 at (72, 36)), two pixels in from its edges.
const int kPulseSize = 12;
const int kPulseGap = 6;        // pulse to the status text
// The dialog's own native timer, which plays the device for the Settings
// page (the library's timers tick its controls).
const UINT_PTR kDeviceTimer = 0x5D0;

} // namespace

SampleDialog::SampleDialog()
    : m_pBackdrop(nullptr), m_pLogo(nullptr), m_pPulse(nullptr), m_pDeviceName(nullptr), m_pStatus(nullptr),
      m_pMinimize(nullptr),
      m_pClose(nullptr), m_pPageTitle(nullptr), m_pPageHint(nullptr), m_pEventLine(nullptr), m_nPage(0)
{
}

void SampleDialog::InitUI(CRect rcClient)
{
    MDialog::InitUI(rcClient);

    // The colours the paint manager fills the window with when there is no
    // background image: the window colour inside a one-pixel border.
    m_PaintManager.SetBackColor(RGB(0x14, 0x16, 0x1B), RGB(0x2C, 0x31, 0x3B));
    // The background image is drawn at the client origin, unscaled: it is
    // made at the window's size.
    SetBackMode(BACK_MODE_NORMAL, 0);
    if (!LoadBKImage(L"bk_main.png")) {
        // A skin folder without the image still gets the header, band and
        // panel, drawn by a control beneath all the others (area list 0).
        m_pBackdrop = new FallbackBackdrop(this, kIdBackdrop, rcClient);
        m_PaintManager.AddControl(m_pBackdrop, 0);
    }

    // Controls of the sample's own classes are made with new and handed to
    // the paint manager, which owns them from then on (list 1: drawn in the
    // order added, above the area list). The factory, CreateControl, makes
    // the library's classes by name.
    auto add = [this](MControl* pControl) {
        m_PaintManager.AddControl(pControl, 1);
        return pControl;
    };
    const CRect none;  // Layout places every control
    // The logo is a picture that owns its image, read from the skins folder
    // at once; the pulse plays an animation from the window's image cache,
    // which it can reach once it is the window's.
    m_pLogo = static_cast<MPicture*>(add(new MPicture(this, kIdLogo, none)));
    m_pLogo->SetImage(L"logo_main.png", 1);
    m_pPulse = static_cast<CGifPicture*>(add(new CGifPicture(this, kIdPulse, none)));
    m_pPulse->SetImage(L"anim_connect.gif", 0);
    m_pPulse->AddMTimer();
    m_pPulse->SetRunState(1, 0);
    m_pDeviceName = static_cast<MText*>(
        add(NewLabel(this, kIdDeviceName, none, L"Vesk M1 Wireless", L"Open Sans Semibold", 18,
                     Palette::kTextPrimary)));
    m_pStatus = static_cast<MText*>(add(NewLabel(this, kIdStatus, none, L"Connected \x00B7 2.4 GHz \x00B7 Profile 1",
                                                 L"Open Sans", 12, Palette::kTextSecondary)));
    // The caption buttons are the library's image buttons: four frames of
    // the skin strip (normal, hover, pressed, disabled), drawn unscaled.
    // Their titles are not drawn: they are the hover balloons' texts, shown
    // left of the buttons (they sit at the window's right edge).
    m_pMinimize = static_cast<CImageButton*>(CreateControl(L"CImageButton", kIdMinimize, none, L"Minimise", 1, 1));
    m_pClose = static_cast<CImageButton*>(CreateControl(L"CImageButton", kIdClose, none, L"Close", 1, 1));
    for (CImageButton* pButton : { m_pMinimize, m_pClose })
        if (pButton)
            pButton->SetAlrBladderMode(AIRBLADDER_MODE_LEFT);
    if (m_pMinimize)
        m_pMinimize->SetImage(L"btn_min.png", 4);
    if (m_pClose)
        m_pClose->SetImage(L"btn_close.png", 4);
    for (int i = 0; i < kPageCount; ++i)
        m_vecTabs.push_back(
            static_cast<PageTab*>(add(new PageTab(this, kIdTabFirst + i, none, kPages[i].pszName, i))));
    m_pPageTitle = static_cast<MText*>(
        add(NewLabel(this, kIdPageTitle, none, L"", L"Open Sans Light", 26, Palette::kTextPrimary)));
    m_pPageHint = static_cast<MText*>(
        add(NewLabel(this, kIdPageHint, none, L"", L"Open Sans", 13, Palette::kTextSecondary)));
    m_pEventLine = static_cast<MText*>(add(NewLabel(this, kIdEventLine, none, L"Reports of the controls appear here",
                                                    L"Open Sans", 12, Palette::kTextDim)));

    // What screen readers are told beyond the titles: names for the
    // controls that show only a picture, and the roles of the sample's own
    // classes (the library knows its own).
    PaintManager& pm = m_PaintManager;
    pm.SetAccessibleRole(m_pBackdrop, ACCESSIBLE_ROLE_DECORATION);
    pm.SetAccessibleName(m_pLogo, L"Vesk");
    pm.SetAccessibleName(m_pPulse, L"Connected");
    pm.SetAccessibleName(m_pMinimize, L"Minimize");
    pm.SetAccessibleName(m_pClose, L"Close");
    // Tab reaches the caption buttons, and Space or Enter clicks them.
    m_pMinimize->SetTabStop(1);
    m_pClose->SetTabStop(1);
    for (PageTab* pTab : m_vecTabs)
        pm.SetAccessibleRole(pTab, ACCESSIBLE_ROLE_TAB_ITEM);

    Layout(rcClient);
    const CRect rcPanel(kMargin, kPanelTop, rcClient.Width() - kMargin, rcClient.Height() - kMargin);
    m_settings.Create(this, &m_PaintManager,
                      CRect(rcPanel.left + kPanelPadding, rcPanel.top + 84, rcPanel.right - 8,
                            rcPanel.bottom - kEventLineHeight - 16));
    m_buttons.Create(this, &m_PaintManager,
                     CRect(rcPanel.left + kPanelPadding, rcPanel.top + 84, rcPanel.right - kPanelPadding,
                           rcPanel.bottom - kEventLineHeight - 16));
    m_macros.Create(this, &m_PaintManager,
                    CRect(rcPanel.left + kPanelPadding, rcPanel.top + 84, rcPanel.right - kPanelPadding,
                          rcPanel.bottom - kEventLineHeight - 16));
    // The window's multimedia timer drives the steppers' repeat, the
    // countdown, the animations and the busy bar.
    SetMTimer(20);
    ::SetTimer(m_hWnd, kDeviceTimer, FirmwareCard::kStepMs, nullptr);
    SelectPage(kSettingsPage);
}

void SampleDialog::UISize(CRect rcClient)
{
    // The dialog makes the whole client the caption before calling UISize;
    // only the header drags this window, so the caption is narrowed here.
    SetCaptionRect(CRect(0, 0, rcClient.Width(), kHeaderBottom));
    Layout(rcClient);
}

void SampleDialog::Layout(const CRect& rcClient)
{
    if (!m_pLogo)
        return;  // before InitUI
    const int w = rcClient.Width(), h = rcClient.Height();
    const CRect rcPanel(kMargin, kPanelTop, w - kMargin, h - kMargin);
    if (m_pBackdrop) {
        m_pBackdrop->SetRect(CRect(0, 0, w, h));
        m_pBackdrop->SetGeometry(kHeaderBottom, kBandBottom, rcPanel);
    }

    // Header: logo, then the two text lines beside it, filling the logo's
    // height; the caption buttons centred vertically at the right.
    const int logoTop = (kHeaderBottom - kLogoSize) / 2;
    m_pLogo->SetRect(kMargin, logoTop, kLogoSize, kLogoSize);
    const int captionTop = (kHeaderBottom - kCaptionHeight) / 2;
    const int closeLeft = w - kMargin - kCaptionWidth;
    const int minLeft = closeLeft - kCaptionGap - kCaptionWidth;
    m_pClose->SetRect(closeLeft, captionTop, kCaptionWidth, kCaptionHeight);
    m_pMinimize->SetRect(minLeft, captionTop, kCaptionWidth, kCaptionHeight);
    const int textLeft = kMargin + kLogoSize + kGap;
    const int textRight = minLeft - 2 * kGap;
    m_pDeviceName->SetRect(CRect(textLeft, logoTop, textRight, logoTop + 24));
    const int pulseTop = logoTop + 24 + (kLogoSize - 24 - kPulseSize) / 2;
    m_pPulse->SetRect(textLeft + 2, pulseTop, kPulseSize, kPulseSize);
    const int statusLeft = textLeft + 2 + kPulseSize + kPulseGap;
    m_pStatus->SetRect(CRect(statusLeft, logoTop + 24, textRight, logoTop + kLogoSize));

    // Tabs: each as wide as its title plus padding, the first title on the
    // content edge.
    int x = kMargin - PageTab::kPadding;
    for (PageTab* pTab : m_vecTabs) {
        int textWidth = pTab->MeasureTitle();
        if (textWidth <= 0)
            textWidth = 80;
        const int tabWidth = textWidth + 2 * PageTab::kPadding;
        pTab->SetRect(CRect(x, kHeaderBottom, x + tabWidth, kBandBottom));
        x += tabWidth + kTabGap;
    }

    // The page panel: its title and hint at the top-left, inside the
    // panel's padding.
    const int left = rcPanel.left + kPanelPadding, right = rcPanel.right - kPanelPadding;
    // A line box of Open Sans starts some 8 px above the capitals at 26 px:
    // the box moves up by that much so that the panel's padding is what the
    // eye measures, the same at the top as at the left.
    const int top = rcPanel.top + kPanelPadding - 8;
    m_pPageTitle->SetRect(CRect(left, top, right, top + 36));
    m_pPageHint->SetRect(CRect(left, top + 40, right, top + 60));
    m_pEventLine->SetRect(CRect(left, rcPanel.bottom - kEventLineHeight - 8, right, rcPanel.bottom - 8));
}

void SampleDialog::SelectPage(int nIndex)
{
    if (nIndex < 0 || nIndex >= kPageCount || !m_pPageTitle)
        return;
    m_nPage = nIndex;
    for (size_t i = 0; i < m_vecTabs.size(); ++i)
        m_vecTabs[i]->SetSelected((int)i == nIndex);
    // SetTitle stores the text and repaints the label; the pages' own
    // controls will be shown and hidden here as they are added.
    m_pPageTitle->SetTitle(kPages[nIndex].pszName);
    m_pPageHint->SetTitle(kPages[nIndex].pszHint);
    m_settings.SetVisible(nIndex == kSettingsPage);
    m_buttons.SetVisible(nIndex == kButtonsPage);
    m_macros.SetVisible(nIndex == kMacrosPage);
}

int SampleDialog::FindPage(const wchar_t* pszPage)
{
    if (!pszPage || !*pszPage)
        return -1;
    for (int i = 0; i < kPageCount; ++i)
        if (_wcsicmp(pszPage, kPages[i].pszName) == 0)
            return i;
    wchar_t* pEnd = nullptr;
    const long n = wcstol(pszPage, &pEnd, 10);
    return pEnd && !*pEnd && n >= 0 && n < kPageCount ? (int)n : -1;
}

void SampleDialog::ShowReport(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)
{
    if (!m_pEventLine)
        return;
    wchar_t szLine[128];
    swprintf(szLine, 128, L"Last report: control %u \x00B7 code %u \x00B7 wParam %u \x00B7 lParam %ld", uID, uCode,
             wParam, lParam);
    m_pEventLine->SetTitle(szLine);
}

long SampleDialog::OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)
{
    ShowReport(uID, uCode, wParam, lParam);
    if (m_settings.OnReport(uID, uCode, wParam, lParam) || m_buttons.OnReport(uID, uCode, wParam, lParam) ||
        m_macros.OnReport(uID, uCode, wParam, lParam))
        return 0;
    if (uCode == kCodeClick) {
        if (uID == kIdMinimize) {
            OnMinimize();
            return 0;
        }
        if (uID == kIdClose) {
            // Posts the close request: the window goes once this report has
            // unwound, so the button that sent it is not deleted under it.
            DoClose();
            return 0;
        }
        if (uID >= kIdTabFirst && uID < kIdTabFirst + (unsigned int)kPageCount) {
            SelectPage((int)wParam);
            return 0;
        }
    }
    return MDialog::OnMessage(uID, uCode, wParam, lParam);
}

long SampleDialog::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    // The colour menu posts its choice to the window once its click is over.
    if (uMsg == ButtonsPage::kColourMenuMessage) {
        ShowReport(ButtonsPage::kIdColour, uMsg, wParam, lParam);
        m_buttons.OnColourChosen((unsigned int)lParam);
        return 0;
    }
    // The loading window's close button: the write is cancelled.
    if (uMsg == LoadingWnd::kCloseClickMessage && m_settings.OnLoadingClose()) {
        ShowReport(0, uMsg, wParam, lParam);
        return 0;
    }
    return MDialog::OnWindowMessage(uMsg, wParam, lParam);
}

void SampleDialog::OnTimer(unsigned int uIDEvent)
{
    if (uIDEvent == kDeviceTimer)
        m_settings.Step();
    m_settings.OnTimer(uIDEvent);
    MDialog::OnTimer(uIDEvent);
}

void SampleDialog::ShowDemoTips()
{
    m_settings.FinishApply(true);
    m_settings.ShowProfileTips(1);
    m_settings.HoverSleepHelp();
}

LoadingWnd* SampleDialog::StartDemoApply()
{
    m_settings.StartApply();
    return m_settings.Loading();
}

int SampleDialog::PostNcDestroy()
{
    // The paint manager has deleted the controls by now.
    m_pBackdrop = nullptr;
    m_pLogo = nullptr;
    m_pPulse = nullptr;
    m_pDeviceName = nullptr;
    m_pStatus = nullptr;
    m_pMinimize = nullptr;
    m_pClose = nullptr;
    m_vecTabs.clear();
    m_pPageTitle = nullptr;
    m_pPageHint = nullptr;
    m_pEventLine = nullptr;
    m_settings = SettingsPage();
    m_buttons.Forget();
    m_macros = MacrosPage();
    const int result = MDialog::PostNcDestroy();
    // The main window is the program: its end ends the message loop.
    PostQuitMessage(0);
    return result;
}

} // namespace Sample
