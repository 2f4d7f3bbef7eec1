// The main window of the sample: a skinned dialog with a header (logo,
// device name, status line, minimise and close), a row of page tabs, the
// page panel, and a line at its foot that shows the last report any control
// sent, so that a person trying the sample sees the codes. This is the shape a host's own main window takes: derive from
// MDialog, build the controls in InitUI, place them in UISize, and answer
// their reports in OnMessage.
#pragma once

#include "ButtonsPage.h"
#include "MacrosPage.h"
#include "SampleControls.h"
#include "SettingsPage.h"

#include <vector>

namespace Sample {

class SampleDialog : public Vesk::MDialog {
public:
    SampleDialog();
    // The controls belong to the window's paint manager, so a copy of the
    // dialog would hold pointers to controls it does not own.
    SampleDialog(const SampleDialog&) = delete;
    SampleDialog& operator=(const SampleDialog&) = delete;

    // Paints as fast as it is asked to (for the screenshot run, which
    // captures right after a forced repaint).
    void DisablePaintPause() { m_PaintManager.SetPaintPause(0); }
    // The window as screen readers see it (--accessibility-tree).
    Vesk::CString DescribeAccessibleTree() { return m_PaintManager.DescribeAccessibleTree(); }
    void SelectPage(int nIndex);
    // The Settings page's firmware card held mid-download, for a picture
    // of the window that shows the download look.
    void HoldMidDownload(int nPercent) { m_settings.HoldMidDownload(nPercent); }
    // The page of a name ("Macros", any case) or of a number from 0; -1 for
    // none.
    static int FindPage(const wchar_t* pszPage);

    // For the screenshot: a help button's balloon and the profile tips, or
    // the loading window of an Apply in progress.
    void ShowDemoTips();
    Vesk::LoadingWnd* StartDemoApply();

    void InitUI(Vesk::CRect rcClient) override;
    void UISize(Vesk::CRect rcClient) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;
    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    void OnTimer(unsigned int uIDEvent) override;
    int PostNcDestroy() override;

private:
    void Layout(const Vesk::CRect& rcClient);
    void ShowReport(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam);

    // Owned by the paint manager, which deletes them with the window; the
    // dialog only keeps them for layout and updates.
    FallbackBackdrop* m_pBackdrop;
    Vesk::MPicture* m_pLogo;
    Vesk::CGifPicture* m_pPulse;  // the connection, beside the status line
    Vesk::MText* m_pDeviceName;
    Vesk::MText* m_pStatus;
    Vesk::CImageButton* m_pMinimize;
    Vesk::CImageButton* m_pClose;
    std::vector<PageTab*> m_vecTabs;
    Vesk::MText* m_pPageTitle;
    Vesk::MText* m_pPageHint;
    Vesk::MText* m_pEventLine;
    SettingsPage m_settings;
    ButtonsPage m_buttons;
    MacrosPage m_macros;
    int m_nPage;
};

} // namespace Sample
