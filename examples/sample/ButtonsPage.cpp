#include "ButtonsPage.h"

#include <cwchar>

using namespace Vesk;

namespace Sample {

namespace {

const wchar_t* const kFunctions[] = { L"Left click", L"Right click", L"Middle click",
                                      L"Back",       L"Forward",     L"DPI cycle" };
const wchar_t* const kMedia[] = { L"Play / pause", L"Next track", L"Previous track", L"Volume up",
                                  L"Volume down",  L"Mute" };
const wchar_t* const kProfileIcons[] = { L"tab_profile1.png", L"tab_profile2.png", L"tab_profile3.png" };

struct ColourRow {
    const wchar_t* pszName;
    Gdiplus::ARGB clr;
};
const ColourRow kColours[] = {
    { L"Accent blue", 0xFF3768FA },
    { L"Amber", 0xFFF0A030 },
    { L"Mint", 0xFF40D0A0 },
    { L"Rainbow", 0xFFE040E0 },
};

const int kFunctionWidth = 168, kFunctionHeight = 36, kGap = 12;

} // namespace

void ButtonsPage::Create(MDialog* pDialog, PaintManager* pManager, CRect rcPage)
{
    m_pDialog = pDialog;
    // A plain panel that never scrolls: the combo's drop-down opens right
    // below the combo, where the window shows it.
    m_pPanel = new MPanel(pDialog, kIdPanel, rcPage, 0);
    pManager->AddControl(m_pPanel, 1);
    const int left = rcPage.left, top = rcPage.top;
    unsigned int nLabel = kIdLabelFirst;
    auto label = [&](CRect rc, const wchar_t* pszText, int nSize, Gdiplus::ARGB clr, const wchar_t* pszFace) {
        MText* p = NewLabel(m_pPanel, nLabel++, rc, pszText, pszFace, nSize, clr);
        m_pPanel->GetControls()->push_back(p);
        p->SetManager(pManager);
    };

    // The profile tabs: icons of two frames (outline, lit); the strip 50
    // high, each icon 10 below its top. A page per profile holds that
    // profile's mouse-function group.
    label(CRect(left, top, left + 300, top + 20), L"Profile", 13, Palette::kTextPrimary, L"Open Sans Semibold");
    const CRect rcTabs(left, top + 28, left + 3 * kFunctionWidth + 2 * kGap, top + 28 + 50 + 3 * (kFunctionHeight + kGap) + 8);
    auto* pTabs = static_cast<MTabCtrl*>(m_pPanel->CreateControl(L"MTabCtrl", kIdProfiles, rcTabs, L"", 1, 1));
    pTabs->SetTabCtrlHeight(50);
    pTabs->SetItemWidth(64, 0, 0);
    const CRect rcProfile(rcTabs.left, rcTabs.top + 58, rcTabs.right, rcTabs.bottom);
    for (int p = 0; p < 3; ++p) {
        auto* pPage = static_cast<MPanel*>(pTabs->CreatePanel(L"MTabLayout", kIdPageFirst + p, rcProfile));
        const unsigned int uFirst = kIdFunctionFirst + 20 * p;
        for (int i = 0; i < 6; ++i) {
            const int x = rcProfile.left + (i % 3) * (kFunctionWidth + kGap);
            const int y = rcProfile.top + (i / 3) * (kFunctionHeight + kGap);
            // Buttons of one page exclude each other ("MouseFunction", the
            // default group); each page is a group of its own.
            auto* pButton = static_cast<MButton2*>(pPage->CreateControl(
                L"MButton2", uFirst + i, CRect(x, y, x + kFunctionWidth, y + kFunctionHeight), L"", 1, 1));
            pButton->SetTitle(kFunctions[i]);
            pButton->SetTextColor(Gdiplus::Color(Palette::kTextPrimary));
            if (i == p)
                pButton->SetCheck(1);
        }
        const int y = rcProfile.top + 2 * (kFunctionHeight + kGap);
        auto* pMedia = static_cast<MComboBox2*>(pPage->CreateControl(
            L"MComboBox2", uFirst + 6, CRect(rcProfile.left, y, rcProfile.left + 2 * kFunctionWidth + kGap, y + kFunctionHeight),
            L"", 1, 1));
        pMedia->SetImage(L"combo_arrow.png", 4);
        pMedia->SetBackImage(L"combo_drop.png");
        pMedia->SetTextRect(CRect(12, 0, 2 * kFunctionWidth + kGap - 40, kFunctionHeight));
        pMedia->SetTextColorEx(Gdiplus::Color(Palette::kTextPrimary), Gdiplus::Color(0xFFFFFFFF));
        for (const wchar_t* pszMedia : kMedia)
            pMedia->AddItem(pszMedia);
        pMedia->SetCurSel(0);
        const int x = rcProfile.left + 2 * (kFunctionWidth + kGap);
        auto* pDisable = static_cast<MButton3*>(pPage->CreateControl(
            L"MButton3", uFirst + 7, CRect(x, y, x + kFunctionWidth, y + kFunctionHeight), L"", 1, 1));
        pDisable->SetTitle(L"Disable");
        pDisable->SetImage(L"btn_push.png", 4);
        pDisable->SetTextColor(Gdiplus::Color(Palette::kTextPrimary));
        pTabs->InsertItem(p, p == 0 ? L"Profile 1" : p == 1 ? L"Profile 2" : L"Profile 3", kProfileIcons[p], pPage, 2, 0);
    }
    pTabs->SetSelectItem(0);

    // Beside the tabs: the polling rate and the logo's colour.
    const int right = rcTabs.right + 48;
    label(CRect(right, top, right + 240, top + 20), L"Polling rate", 13, Palette::kTextPrimary,
          L"Open Sans Semibold");
    auto* pPolling = static_cast<MComboBox*>(
        m_pPanel->CreateControl(L"MComboBox", kIdPolling, CRect(right, top + 28, right + 220, top + 60), L"", 1, 1));
    pPolling->SetImage(L"combo_box.png", 4);
    pPolling->SetBackImage(L"combo_drop.png");
    pPolling->SetTextRect(CRect(12, 0, 220 - 36, 32));
    pPolling->SetTextColorEx(Gdiplus::Color(Palette::kTextPrimary), Gdiplus::Color(0xFFFFFFFF));
    for (int hz : { 125, 250, 500, 1000, 2000, 4000 }) {
        wchar_t szRate[16];
        swprintf(szRate, 16, L"%d Hz", hz);
        pPolling->AddItem(szRate, hz);
    }
    pPolling->SelectData(1000);

    label(CRect(right, top + 84, right + 240, top + 104), L"Logo colour", 13, Palette::kTextPrimary,
          L"Open Sans Semibold");
    // The factories do not make colour swatches: made by hand.
    m_pColour = new CColorCombo(m_pPanel, kIdColour, CRect(right, top + 112, right + 44, top + 140));
    m_pPanel->GetControls()->push_back(m_pColour);
    m_pColour->SetManager(pManager);
    m_pColour->SetAreaColor(Gdiplus::Color(kColours[0].clr));
    label(CRect(right + 56, top + 116, right + 240, top + 136), L"Click to choose", 12, Palette::kTextSecondary,
          L"Open Sans");
    m_pPanel->SetControlRect(rcPage);
}

void ButtonsPage::SetVisible(int bVisible)
{
    if (m_pPanel)
        m_pPanel->SetVisible(bVisible);
    if (!bVisible)
        CloseMenu();
}

int ButtonsPage::OnReport(unsigned int uID, unsigned int uCode, unsigned int, long)
{
    if (uID == kIdColour && uCode == kCodeClick) {
        OpenColourMenu();
        return 1;
    }
    return uID >= kIdPanel && uID < kIdLabelFirst + 16 ? 1 : 0;
}

// The menu is a window of its own below the swatch; it closes itself when
// a row is chosen or it loses the activation, and the page deletes it at
// the next opening, after a choice, or with the window.
void ButtonsPage::OpenColourMenu()
{
    CloseMenu();
    if (!m_pDialog || !m_pColour)
        return;
    m_pMenu = new MenuWnd(m_pDialog);
    for (int i = 0; i < 3; ++i)
        m_pMenu->AddMenu(kColours[i].pszName, kIdColourFirst + i, -1);
    m_pMenu->AddSeparator(kIdColourFirst + 9);
    m_pMenu->AddMenu(kColours[3].pszName, kIdColourFirst + 3, -1);
    // A queued change, applied when the window is made: the device's
    // firmware has no rainbow effect.
    m_pMenu->SetItemEnable(L"Rainbow", 0);
    const CRect rc = m_pColour->GetRect();
    POINT pt = { rc.left, rc.bottom + 4 };
    ::ClientToScreen(m_pDialog->GetSafeHwnd(), &pt);
    if (m_pMenu->Create(m_pDialog->GetSafeHwnd(), CPoint(pt.x, pt.y), kColourMenuMessage, 180))
        m_pMenu->ShowWindow(SW_SHOW);
}

void ButtonsPage::OnColourChosen(unsigned int uRow)
{
    CloseMenu();
    const unsigned int n = uRow - kIdColourFirst;
    if (m_pColour && n < sizeof(kColours) / sizeof(kColours[0]))
        m_pColour->SetAreaColor(Gdiplus::Color(kColours[n].clr));
}

void ButtonsPage::CloseMenu()
{
    // Deleting an open menu takes its window with it.
    delete m_pMenu;
    m_pMenu = nullptr;
}

void ButtonsPage::Forget()
{
    CloseMenu();
    m_pPanel = nullptr;
    m_pColour = nullptr;
    m_pDialog = nullptr;
}

} // namespace Sample
