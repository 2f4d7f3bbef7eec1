/*
 * Builds a page of device settings as a fixed band of text fields above a scroll view, then turns
 * the controls' reports into actions. Create lays the page out with a running y position and keeps
 * pointers to the band, the view and the sleep label; later methods find other controls by id
 * through the view, so they need Create to have run. OnReport offers a report to the firmware card
 * before the page looks at it. StartApply and FinishApply bracket a pretended write: m_pLoading is
 * non-null while it runs, and the timer and the loading window's close click both end in
 * FinishApply.
 */
#include "SettingsPage.h"

#include <cwchar>

using namespace Vesk;

namespace Sample {

// ---- SettingsPage -----------------------------------------------------------

namespace {

// The page's rows, in content coordinates relative to the view's top-left.
const int kRowGap = 10;
// Space between the bottom of a section's last row and the next heading. Rows that already added a
// smaller gap of their own add only the difference.
const int kSectionGap = 22;
// A heading takes this height plus kRowGap, so the first row of a section starts 30 pixels below
// the heading's top.
const int kLabelHeight = 20;

// Used twice: as the select buttons' titles and as the profile line of the keyboard tips. The
// count of three is also written out in Create's loop, in OnReport's id range, and in the index
// check and key list of ShowProfileTips, so a fourth name needs a change in each of those.
const wchar_t* const kProfiles[] = { L"Profile 1", L"Profile 2", L"Profile 3" };
// The position in the list is the offset from kIdPollingFirst: L"1000 Hz" at index 2 gets id 322.
const wchar_t* const kPolling[] = { L"125 Hz", L"500 Hz", L"1000 Hz", L"4000 Hz" };
const wchar_t* const kLift[] = { L"Low (1 mm)", L"High (2 mm)" };
const wchar_t* const kZones[] = { L"Logo", L"Wheel", L"Underglow" };

} // namespace

// Fills the band from left to right out of one table. The band must already be with the paint
// manager, because its factory creates the fields. The class name chosen for a field decides which
// setters apply, so the loop has one branch for the two edits, one for the spin box, and a common
// tail for the two numeric edits.
void SettingsPage::CreateBand(PaintManager* pManager, CRect rcBand)
{
    // Each field: a caption above it, then the field at its width.
    struct Field {
        unsigned int uID;
        const wchar_t* pszCaption;
        int nWidth;
    };
    // Table order is screen order. With gaps of 20, the fields start 0, 250, 390, 494 and 586
    // pixels from the band's left edge and the last ends at 682.
    const Field fields[] = {
        { kIdProfileName, L"Profile name", 230 }, { kIdPairingCode, L"Pairing code", 120 },
        { kIdSleepField, L"Sleep (min)", 84 },    { kIdLiftField, L"Lift-off", 72 },
        { kIdDebounce, L"Debounce (ms)", 96 },
    };
    // Caption 18, space 4 and field 30 make 52 pixels, which has to stay within kBandHeight (62).
    const int kCaptionHeight = 18, kFieldHeight = 30, kFieldGap = 20;
    const int top = rcBand.top, fieldTop = top + kCaptionHeight + 4;
    int x = rcBand.left;
    // Five captions take ids 440 to 444, below kIdLast, so they count as the page's own in
    // OnReport.
    unsigned int nLabel = kIdBandLabelFirst;
    for (const Field& f : fields) {
        MText* pCaption = NewLabel(m_pBand, nLabel++, CRect(x, top, x + f.nWidth, top + kCaptionHeight),
                                   f.pszCaption, L"Open Sans", 12, Palette::kTextSecondary);
        m_pBand->GetControls()->push_back(pCaption);
        pCaption->SetManager(pManager);
        // Screen readers name each field after its caption, and its step
        // buttons (the numeric edits' 20 and 21, the spin box's 30 and 31)
        // after what they do.
        auto name = [&](MControl* pField) { pManager->SetAccessibleName(pField, f.pszCaption); };
        auto steps = [&](MControl* pField, unsigned int uUp, unsigned int uDown) {
            pManager->SetAccessibleName(pField->GetControl(uUp), L"More");
            pManager->SetAccessibleName(pField->GetControl(uDown), L"Less");
        };
        const CRect rc(x, fieldTop, x + f.nWidth, fieldTop + kFieldHeight);
        // Moved on here, before the branches, because two of them leave the pass with continue.
        // The field itself uses rc, which is already worked out.
        x += f.nWidth + kFieldGap;
        if (f.uID == kIdProfileName || f.uID == kIdPairingCode) {
            // The factory's title is the edit's tip, drawn while it is empty.
            auto* pEdit = static_cast<MEdit*>(m_pBand->CreateControl(
                L"MEdit", f.uID, rc, f.uID == kIdProfileName ? L"Name this profile" : L"6 digits", 1, 1));
            pEdit->SetImage(L"edit_field.png", 4);
            pEdit->SetFont(L"Open Sans", 13, Gdiplus::FontStyleRegular);
            pEdit->SetTextColor(Gdiplus::Color(Palette::kTextPrimary));
            // The native edit's background: the field's own fill while it
            // is edited (frame 2 of the skin).
            pEdit->SetEditBKColor(RGB(0x22, 0x25, 0x2C));
            if (f.uID == kIdProfileName) {
                pEdit->SetIconImage(L"icon_rename.png", 4);
                pEdit->SetLimitText(32);
                pEdit->SetTitle(L"Esports");
                // The text stops short of the icon, so the native edit
                // never covers it.
                const CRect rcText = pEdit->GetTextRect();
                pEdit->SetTextRect(CRect(rcText.left, rcText.top, rc.right - 32, rcText.bottom));
            } else {
                pEdit->EnablePassWord(1);
                pEdit->SetNumberOnly(1);
                pEdit->SetLimitText(6);
                pEdit->SetTitle(L"482913");
            }
            name(pEdit);
            continue;
        }
        if (f.uID == kIdDebounce) {
            auto* pSpin = static_cast<MSpinButton*>(m_pBand->CreateControl(L"MSpinButton", f.uID, rc, L"", 1, 1));
            pSpin->SetImage(L"edit_field.png", 4);
            pSpin->SetFont(L"Open Sans", 13, Gdiplus::FontStyleRegular);
            pSpin->SetTextColor(Gdiplus::Color(Palette::kTextPrimary));
            // The starting value, 8, has to lie within this range.
            pSpin->SetRange(1, 100);
            pSpin->SetCurValue(8);
            name(pSpin);
            steps(pSpin, 30, 31);
            continue;
        }
        // The numeric edits: the panel's factory makes them.
        auto* pNumber = static_cast<MControlFont*>(m_pBand->CreateControl(
            f.uID == kIdSleepField ? L"NumberEdit" : L"NumberEdit2", f.uID, rc, L"", 1, 1));
        pNumber->SetImage(L"edit_field.png", 4);
        pNumber->SetFont(L"Open Sans", 13, Gdiplus::FontStyleRegular);
        pNumber->SetTextColor(Gdiplus::Color(Palette::kTextPrimary));
        pNumber->SetTitle(f.uID == kIdSleepField ? L"5" : L"2");
        name(pNumber);
        steps(pNumber, 20, 21);
        // The background colour is set through the field's concrete class, while the calls above
        // go through MControlFont. A cast that does not match gives null and its call is skipped.
        if (auto* pSleep = dynamic_cast<NumberEdit*>(pNumber))
            pSleep->SetEditBKColor(RGB(0x22, 0x25, 0x2C));
        if (auto* pLift = dynamic_cast<NumberEdit2*>(pNumber))
            pLift->SetEditBKColor(RGB(0x22, 0x25, 0x2C));
    }
}

// Builds band, view, contents and banner, in that order. Each call makes a new band and view and
// replaces the kept pointers. The left column is filled first, then y goes back to the top for the
// right one, and the Device row starts below the deeper of the two.
MScrollView* SettingsPage::Create(MDialog* pDialog, PaintManager* pManager, CRect rcPage)
{
    m_pDialog = pDialog;
    m_pBand = new MPanel(pDialog, kIdBand, CRect(rcPage.left, rcPage.top, rcPage.right, rcPage.top + kBandHeight), 1);
    pManager->AddControl(m_pBand, 1);
    pManager->SetAccessibleName(m_pBand, L"Profile");
    CreateBand(pManager, m_pBand->GetRect());

    // The view starts 74 pixels below the page's top: the band's 62 and a space of 12.
    const CRect rcView(rcPage.left, rcPage.top + kBandHeight + 12, rcPage.right, rcPage.bottom);
    m_pView = new MScrollView(pDialog, kIdView, rcView);
    // The view needs its paint manager before it makes children: its
    // factory hands the manager on to every control it creates.
    pManager->AddControl(m_pView, 1);
    pManager->SetAccessibleName(m_pView, L"Settings");

    // Two columns, then a row across the whole view.
    const int top = rcView.top;
    // The section lambda captures left, y and nLabel by reference. Changing left or y here
    // therefore moves the headings that follow, and nLabel keeps counting across both columns.
    int left = rcView.left;
    int y = top;
    unsigned int nLabel = kIdLabelFirst;
    auto section = [&](const wchar_t* pszTitle) {
        MText* pLabel = NewLabel(m_pView, nLabel++, CRect(left, y, left + 400, y + kLabelHeight), pszTitle,
                                 L"Open Sans Semibold", 13, Palette::kTextPrimary);
        // A control made by its constructor joins the view's children and
        // gets the paint manager, as the factory would do.
        m_pView->GetControls()->push_back(pLabel);
        pLabel->SetManager(pManager);
        y += kLabelHeight + kRowGap;
    };
    // Returns the factory's control as its base type. Callers cast it without a check, so the
    // class name passed in must agree with the type in the static_cast.
    auto create = [&](const wchar_t* pszClass, unsigned int uID, CRect rc, const wchar_t* pszTitle) {
        return m_pView->CreateControl(pszClass, uID, rc, pszTitle, 1, 1);
    };

    section(L"Profile slot");
    // Buttons are 140 wide at a pitch of 150. Their ids run on from kIdProfileFirst, and OnReport
    // subtracts that base again to get the index.
    for (int i = 0; i < 3; ++i) {
        auto* p = static_cast<CSelectButton*>(
            create(L"CSelectButton", kIdProfileFirst + i, CRect(left + i * 150, y, left + i * 150 + 140, y + 28),
                   kProfiles[i]));
        p->SetGroupName(L"profile");
        p->SetImage(L"btn_select.png", 4);
        p->SetTextColor(Gdiplus::Color(Palette::kTextPrimary));
        if (i == 0)
            p->SetCheck(1);
    }
    y += 28 + kSectionGap;

    section(L"Polling rate");
    // Index 2 starts checked, so the page opens on 1000 Hz.
    for (int i = 0; i < 4; ++i) {
        auto* p = static_cast<CRadioButton*>(
            create(L"CRadioButton", kIdPollingFirst + i, CRect(left + i * 100, y, left + i * 100 + 96, y + 22),
                   kPolling[i]));
        p->SetGroupName(L"polling");
        p->SetImage(L"chk_radio.png", 8);
        if (i == 2)
            p->SetCheck(1);
    }
    y += 22 + kSectionGap;

    section(L"Lift-off distance");
    for (int i = 0; i < 2; ++i) {
        // Another group name: this pair never unchecks the polling rates.
        auto* p = static_cast<CRadioButton*>(
            create(L"CRadioButton", kIdLiftFirst + i, CRect(left + i * 160, y, left + i * 160 + 150, y + 22),
                   kLift[i]));
        p->SetGroupName(L"lift");
        p->SetImage(L"chk_radio.png", 8);
        if (i == 0)
            p->SetCheck(1);
    }
    y += 22 + kSectionGap;

    section(L"Sensor");
    // One row per check box, with its starting state. Ripple control starts both unchecked and
    // disabled.
    const struct {
        unsigned int uID;
        const wchar_t* pszTitle;
        int bChecked, bEnabled;
    } checks[] = {
        { kIdAngleSnap, L"Angle snapping", 0, 1 },
        { kIdMotionSync, L"Motion sync", 1, 1 },
        { kIdRipple, L"Ripple control (needs firmware 1.5)", 0, 0 },
    };
    for (const auto& c : checks) {
        auto* p = static_cast<CCheckButton*>(create(L"CCheckButton", c.uID, CRect(left, y, left + 320, y + 22),
                                                    c.pszTitle));
        p->SetImage(L"chk_check.png", 8);
        p->SetCheck(c.bChecked);
        p->SetEnabled(c.bEnabled);
        y += 22 + 6;
    }
    // The last row left a gap of 6 behind it, so that is taken off again. Counted from the view's
    // top, the rows end at 336, y is 342, and the column's bottom becomes 342 + 22 - 6 = 358.
    const int leftColumnBottom = y + kSectionGap - 6;

    // The right column: back to the top, 440 pixels further in. The left column's depth was saved
    // above because y is reused here.
    left = rcView.left + 440;
    y = top;
    section(L"Firmware");
    // The card's return value is added to y, so it must be the height the card took up.
    y += m_firmware.Create(m_pView, pManager, left, y, 404) + kSectionGap;

    section(L"Power");
    const struct {
        unsigned int uSwitch, uHelp;
        const wchar_t* pszTitle;
        const wchar_t* pszHelp;
        int bOn;
    } switches[] = {
        { kIdSleepSwitch, kIdSleepHelp, L"Sleep when idle", L"The sensor sleeps after the timer below", 1 },
        { kIdSaverSwitch, kIdSaverHelp, L"Battery saver", L"Dims the lighting below 20 % battery", 0 },
    };
    // A row is a label, its help button and its switch, side by side within 256 pixels. The help
    // button is 16 high and set 2 down, which centres it on the 20 pixel row.
    for (const auto& s : switches) {
        MText* pLabel = NewLabel(m_pView, nLabel++, CRect(left, y, left + 160, y + 20), s.pszTitle, L"Open Sans", 13,
                                 Palette::kTextSecondary);
        m_pView->GetControls()->push_back(pLabel);
        pLabel->SetManager(pManager);
        auto* pHelp = static_cast<CHelpButton*>(
            create(L"CHelpButton", s.uHelp, CRect(left + 164, y + 2, left + 180, y + 18), s.pszHelp));
        pHelp->SetImage(L"btn_help.png", 1);
        auto* pSwitch =
            static_cast<CSwitchButton*>(create(L"CSwitchButton", s.uSwitch, CRect(left + 220, y, left + 256, y + 20),
                                               nullptr));
        pSwitch->SetImage(L"switch_on.png", L"switch_off.png", 4);
        pSwitch->SetCheck(s.bOn);
        // A switch shows no title: it is named after the label beside it.
        pManager->SetAccessibleName(pSwitch, s.pszTitle);
        y += 20 + kRowGap;
    }
    // The last switch row already added kRowGap. Adding only the remaining 12 brings the space up
    // to kSectionGap.
    y += kSectionGap - kRowGap;

    section(L"Sleep timer");
    // Held down, the steppers repeat (code 32) every 300 ms.
    const wchar_t* const steppers[] = { L"btn_minus.png", L"btn_plus.png" };
    // Minus sits at 0 to 28 and plus at 132 to 160, which leaves room for the value between them,
    // 4 pixels clear of both.
    for (int i = 0; i < 2; ++i) {
        const int x = left + i * 132;
        auto* p = static_cast<LongPressButton*>(
            create(L"LongPressButton", i == 0 ? kIdSleepDown : kIdSleepUp, CRect(x, y, x + 28, y + 28), L""));
        p->SetImage(steppers[i], 4);
        p->AddMTimer();
        pManager->SetAccessibleName(p, i == 0 ? L"Shorter sleep timer" : L"Longer sleep timer");
    }
    m_pSleepValue = NewLabel(m_pView, kIdSleepValue, CRect(left + 32, y, left + 128, y + 28), L"",
                             L"Open Sans Semibold", 14, Palette::kTextPrimary);
    m_pSleepValue->SetAlignment(DT_CENTER);
    m_pView->GetControls()->push_back(m_pSleepValue);
    m_pSleepValue->SetManager(pManager);
    // A step of 0 changes no minutes but writes the label's first text, "5 min". It has to come
    // after m_pSleepValue is set, as StepSleep skips a null label.
    StepSleep(0);
    y += 28 + kSectionGap;

    section(L"Lighting zones");
    for (int i = 0; i < 3; ++i) {
        // The panel's factory does not make text-check buttons: made by hand.
        const int x = left + i * 106;
        auto* p = new TextCheckButton(m_pView, kIdZoneFirst + i, CRect(x, y, x + 96, y + 28), kZones[i], 1, 1);
        m_pView->GetControls()->push_back(p);
        p->SetManager(pManager);
        p->SetImage(L"btn_textcheck.png", 8);
        p->SetTextButtonColor(Gdiplus::Color(Palette::kTextSecondary), Gdiplus::Color(Palette::kTextPrimary),
                              Gdiplus::Color(Palette::kTextPrimary), Gdiplus::Color(Palette::kTextDim));
        // Logo and Wheel start checked, Underglow does not.
        p->SetCheck(i != 2);
    }
    y += 28 + kSectionGap;

    section(L"Maintenance");
    auto* pCalibrate = static_cast<MButton*>(create(L"MButton", kIdCalibrate, CRect(left, y, left + 120, y + 32),
                                                    L"Calibrate"));
    pCalibrate->SetImage(L"btn_push.png", 4);
    pCalibrate->SetTextColor(Gdiplus::Color(Palette::kTextPrimary));
    auto* pReset = static_cast<CIconButton*>(
        create(L"CIconButton", kIdReset, CRect(left + 132, y, left + 252, y + 32), L"   Reset"));
    pReset->SetImage(L"btn_push.png", 4);
    pReset->SetIconImage(L"icon_reset.png", 4);
    pReset->SetTextRect(CRect(), CRect(18, 0, 34, 32));
    pReset->SetTextButtonColor(Gdiplus::Color(Palette::kTextPrimary), Gdiplus::Color(0xFFFFFFFF),
                               Gdiplus::Color(Palette::kTextSecondary), Gdiplus::Color(Palette::kTextDim));
    auto* pDefaults = static_cast<CTextButton*>(
        create(L"CTextButton", kIdDefaults, CRect(left + 264, y, left + 404, y + 32), L"Restore defaults"));
    pDefaults->SetTextButtonColor(Gdiplus::Color(Palette::kTextSecondary), Gdiplus::Color(Palette::kTextPrimary),
                                  Gdiplus::Color(Palette::kAccent), Gdiplus::Color(Palette::kTextDim));
    y += 32 + kSectionGap;

    // Across the view, below both columns: the device's versions and the
    // button that writes the page to the mouse.
    left = rcView.left;
    // Takes the lower of the two column ends, so that the Device row overlaps neither when one
    // column grows.
    y = y > leftColumnBottom ? y : leftColumnBottom;
    section(L"Device");
    MText* pVersions = NewLabel(m_pView, nLabel++, CRect(left, y, left + 500, y + 32),
                                L"Firmware 1.4.2 \x00B7 Receiver 2.1 \x00B7 Serial VM1-00042", L"Open Sans", 13,
                                Palette::kTextSecondary);
    m_pView->GetControls()->push_back(pVersions);
    pVersions->SetManager(pManager);
    auto* pApply = static_cast<MButton*>(
        create(L"MButton", kIdApply, CRect(rcView.right - 150, y, rcView.right - 30, y + 32), L"Apply"));
    pApply->SetImage(L"btn_primary.png", 4);
    pApply->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    y += 32 + kSectionGap;

    // The view learns its content size from its children when it is laid
    // out: after it is filled.
    m_pView->SetControlRect(rcView);

    // The banner that answers Apply slides in at the right of the page's
    // title, above the view: it belongs to the window, not to the content.
    m_firmware.CreateBanner(pDialog, pManager, CRect(rcView.right - 150, rcView.top - 64, rcView.right - 10,
                                                     rcView.top - 32));
    return m_pView;
}

// Band and view are siblings in the window, so both have to be switched. Before Create both
// pointers are null and the call does nothing.
void SettingsPage::SetVisible(int bVisible)
{
    // Hiding the band ends an edit in progress in one of its fields.
    if (m_pBand)
        m_pBand->SetVisible(bVisible);
    if (m_pView)
        m_pView->SetVisible(bVisible);
}

void SettingsPage::Step()
{
    m_firmware.Step();
}

void SettingsPage::HoldMidDownload(int nPercent)
{
    m_firmware.HoldMidDownload(nPercent);
}

// Adds the step, holds the result within 1 to 60, then rewrites the label. At 60 a step of 1 gives
// 61 and is set back to 60; at 1 a step of -1 gives 0 and becomes 1.
void SettingsPage::StepSleep(int nDelta)
{
    m_nSleepMinutes += nDelta;
    if (m_nSleepMinutes < 1)
        m_nSleepMinutes = 1;
    if (m_nSleepMinutes > 60)
        m_nSleepMinutes = 60;
    wchar_t szText[32];
    swprintf(szText, 32, L"%d min", m_nSleepMinutes);
    if (m_pSleepValue)
        m_pSleepValue->SetTitle(szText);
}

int SettingsPage::OnReport(unsigned int uID, unsigned int uCode, unsigned int, long)
{
    // The card's controls sit in the same view, so it sees the report first, and what it accepts
    // goes no further.
    if (m_firmware.OnReport(uID, uCode))
        return 1;
    if (uID == kIdApply && uCode == kCodeClick) {
        m_firmware.ShowSaved();
        return 1;
    }
    // Other codes from the two steppers change nothing but still return 1, as the reports are the
    // page's own.
    if (uID == kIdSleepDown || uID == kIdSleepUp) {
        // A click steps once; holding the button repeats the step.
        if (uCode == kCodeClick || uCode == kCodeRepeat)
            StepSleep(uID == kIdSleepUp ? 1 : -1);
        return 1;
    }
    if (uCode == kCodeClick && uID == kIdApply) {
        StartApply();
        return 1;
    }
    // Ids 310 to 312 become index 0 to 2, the range ShowProfileTips accepts.
    if (uCode == kCodeClick && uID >= kIdProfileFirst && uID < kIdProfileFirst + 3) {
        ShowProfileTips((int)(uID - kIdProfileFirst));
        return 1;
    }
    // Ids from 300 to 459 are claimed even when nothing was done, for example a polling rate being
    // picked. A new control of the page needs an id in that range to be claimed here.
    return uID >= kIdView && uID < kIdLast ? 1 : 0;
}

// Looks the control up in the view only, so ids of the band's fields are not found. A negative
// nHorizontal takes the left edge, 0 the middle and a positive one the right edge. Without the
// control or the dialog the result stays (0, 0).
POINT SettingsPage::ScreenPoint(int uID, int nHorizontal, bool bBottom) const
{
    POINT pt = { 0, 0 };
    MControl* pControl = m_pView ? m_pView->GetControl((unsigned int)uID) : nullptr;
    if (!pControl || !m_pDialog)
        return pt;
    // The view draws its children moved by its content offset.
    const CRect rc = pControl->GetRect();
    // Subtracting the offset turns content coordinates into window ones. A button from 100 to 240
    // with its top at 300, in a view scrolled down by 50, gives the point (170, 250) for its top
    // middle, before the change to screen coordinates.
    const CPoint offset = m_pView->GetContentOffset();
    pt.x = (nHorizontal < 0 ? rc.left : nHorizontal > 0 ? rc.right : rc.left + rc.Width() / 2) - offset.x;
    pt.y = (bBottom ? rc.bottom : rc.top) - offset.y;
    m_pDialog->ClientToScreen(&pt);
    return pt;
}

// Does nothing while a write is already running, so there is one loading window and one timer at a
// time.
void SettingsPage::StartApply()
{
    if (!m_pDialog || m_pLoading)
        return;
    // Over the middle of the dialog, owned by it: its close button tells
    // the dialog (WM_USER + 500), which cancels.
    RECT rcDialog;
    m_pDialog->GetWindowRect(&rcDialog);
    const int cx = 400, cy = 240;
    // Adding both edges and taking off the size before halving centres the window: a dialog from
    // 100 to 1100 gives x = (1200 - 400) / 2 = 400, so the window spans 400 to 800.
    const int x = (rcDialog.left + rcDialog.right - cx) / 2, y = (rcDialog.top + rcDialog.bottom - cy) / 2;
    m_pLoading.reset(new LoadingWnd);
    m_pLoading->CreateDlg(m_pDialog->GetSafeHwnd(), CRect(x, y, x + cx, y + cy));
    // A native timer keeps firing until it is killed, which FinishApply does.
    m_pDialog->SetTimer(kApplyTimer, kApplyMilliseconds);
}

// Ends the write for either cause. A call with no write running returns at once. A non-null
// m_pLoading also shows that m_pDialog is set, since StartApply checks the dialog before it makes
// the window.
void SettingsPage::FinishApply(bool bCancelled)
{
    if (!m_pLoading)
        return;
    m_pDialog->KillTimer(kApplyTimer);
    // Destroys the loading window before the balloon appears, and the empty pointer lets
    // StartApply run again.
    m_pLoading.reset();
    if (!bCancelled)
        ShowSavedBalloon(AIRBLADDER_TYPE_TIMED);
}

void SettingsPage::HoverSleepHelp()
{
    POINT pt = ScreenPoint(kIdSleepHelp, 0, false);
    if (!m_pDialog || !m_pDialog->ScreenToClient(&pt))
        return;
    // The point is the top middle of the help button, and 6 pixels down lies inside its height of
    // 16. The message is sent, not posted, so the dialog has dealt with it on return; the real
    // cursor stays where it is.
    m_pDialog->SendMessageW(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y + 6));
}

// Points at the bottom middle of the Apply button, where the view's current scrolling puts it.
void SettingsPage::ShowSavedBalloon(AIRBLADDER_TYPE nType)
{
    if (m_pDialog)
        m_pDialog->SetAirBladderMsg(L"Saved to the mouse", ScreenPoint(kIdApply, 0, true), nType);
}

// Returns 0 for a timer that is not the page's, which leaves it to the caller.
int SettingsPage::OnTimer(unsigned int uIDEvent)
{
    if (uIDEvent != kApplyTimer)
        return 0;
    FinishApply(false);
    return 1;
}

// Returns 0 when no write is running. Otherwise the write ends as cancelled, so no balloon
// follows.
int SettingsPage::OnLoadingClose()
{
    if (!m_pLoading)
        return 0;
    FinishApply(true);
    return 1;
}

// The tips window is created on first use and kept for later calls. An index outside 0 to 2 is
// turned away, since it would read past the name and key lists.
void SettingsPage::ShowProfileTips(int nIndex)
{
    if (!m_pDialog || nIndex < 0 || nIndex > 2)
        return;
    if (!m_pTips) {
        // Made hidden, and shown without taking the focus from the dialog;
        // its own timer 10 hides it again.
        m_pTips.reset(new CKeyboardTips);
        m_pTips->Create(m_pDialog->GetSafeHwnd(), L"Profile keys", WS_POPUP, 0, CRect());
    }
    // Runs parallel to kProfiles: the same index picks the keys and the name.
    static const wchar_t* const kKeys[] = { L"Ctrl + Alt + 1", L"Ctrl + Alt + 2", L"Ctrl + Alt + 3" };
    // Text and place are set before the window is shown, so a reused window does not come up with
    // the previous profile's text.
    m_pTips->SetAirBladderMsg(L"SWITCH PROFILE", kKeys[nIndex], kProfiles[nIndex],
                              ScreenPoint(kIdProfileFirst + nIndex, 0, false));
    m_pTips->ShowWindow(SW_SHOWNA);
    // Setting a timer again under the same id restarts it, so picking another profile within the
    // 2.5 seconds gives the tips their full time again.
    m_pTips->SetTimer(10, 2500);
}

} // namespace Sample
