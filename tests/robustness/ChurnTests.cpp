// Churn: thousands of real dialogs, each filled with every control family
// and showing its balloon, painted and destroyed, and hundreds of loading and
// keyboard-tips windows, must leave the process as it found it. A leak of
// memory, GDI or USER objects grows with the rounds; a small one per dialog
// becomes megabytes, or an exhausted handle table, long before the end.
#include "StormElements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Vesk;
using VeskTest::SkinFile;

namespace {

// Sized so that the whole test command stays within its time: a leak of a
// few kilobytes a dialog still grows past the allowance.
const int kRounds = 600;
const int kWarmUp = 150;
const SIZE_T kAllowedGrowth = 2 * 1024 * 1024;
const int kWidth = 420, kHeight = 320;
// Every round's dialog: 40 controls of every family, two bars, a panel of nine.
const int kControls = 55;
const int kListRows = 1000;

// Skin colours, so that a sampled pixel says which image it came from.
const uint32_t kButtonNormal = 0xFF2A7FD0;
const uint32_t kBackColour = 0xFF202830;

// A host dialog as a program would make one, without the idle waits of the
// test dialogs: a round must cost what the library costs, not the pumping.
class ChurnDialog : public MDialog {
public:
    int reports = 0;

    bool Open()
    {
        m_PaintManager.SetPaintPause(0);
        if (!Create(nullptr, L"Vesk churn", WS_POPUP, 0, CRect(30, 30, 30 + kWidth, 30 + kHeight)))
            return false;
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        return true;
    }
    void Close()
    {
        if (m_hWnd && ::IsWindow(m_hWnd))
            ::DestroyWindow(m_hWnd);
    }
    HWND Handle() const { return m_hWnd; }
    PaintManager& Manager() { return m_PaintManager; }
    template <class T>
    T* Add(T* pControl)
    {
        m_PaintManager.AddControl(pControl, 1);
        return pControl;
    }
    long OnMessage(unsigned int, unsigned int, unsigned int, long) override
    {
        ++reports;
        return 0;
    }
};

// Dispatches whatever is queued, without waiting for more.
void Drain()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage((int)msg.wParam);
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

struct Figures {
    SIZE_T privateBytes = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
};

Figures Measure()
{
    Figures f;
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    pmc.cb = sizeof(pmc);
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof(pmc)))
        f.privateBytes = pmc.PrivateUsage;
    // Wine leaves the private usage at 0; its page-file usage is the
    // process's anonymous memory (resident plus swapped), the nearest figure.
    if (f.privateBytes == 0 && VeskTest::RunningOnWine())
        f.privateBytes = pmc.PagefileUsage;
    f.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    f.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    return f;
}

std::string Describe(const Figures& f)
{
    char text[160];
    snprintf(text, sizeof(text), "private %lu KB, GDI objects %lu, USER objects %lu",
             (unsigned long)(f.privateBytes / 1024), (unsigned long)f.gdiObjects, (unsigned long)f.userObjects);
    return text;
}

// The skin files every round's dialog loads; each dialog has a cache of its
// own, so every round decodes them again.
struct ChurnSkin {
    SkinFile back{ L"churn_back.png" };
    SkinFile button{ L"churn_button.png" };
    SkinFile check{ L"churn_check.png" };
    SkinFile icon{ L"churn_icon.png" };
    SkinFile on{ L"churn_on.png" };
    SkinFile off{ L"churn_off.png" };
    SkinFile bar{ L"churn_bar.png" };
    SkinFile anim{ L"churn_anim.gif" };

    bool Write()
    {
        return back.Png(kWidth, kHeight, { kBackColour }) &&
               button.Png(4 * 60, 26, { kButtonNormal, 0xFF3A8FE0, 0xFF1A6FC0, 0xFF808080 }) &&
               check.Png(8 * 16, 16, { 0xFF404040, 0xFF505050, 0xFF606060, 0xFF303030, 0xFF40C040, 0xFF50D050,
                                       0xFF60E060, 0xFF309030 }) &&
               icon.Png(4 * 12, 12, { 0xFFE0E040, 0xFFF0F050, 0xFFD0D030, 0xFF909090 }) &&
               on.Png(4 * 40, 20, { 0xFF30B030, 0xFF40C040, 0xFF20A020, 0xFF708070 }) &&
               off.Png(4 * 40, 20, { 0xFFB03030, 0xFFC04040, 0xFFA02020, 0xFF807070 }) &&
               bar.Png(3 * 8, 40, { 0xFF303030, 0xFF909090, 0xFF707070 }) &&
               anim.Gif(16, 16, { 0xFF802020, 0xFF208020, 0xFF202080 });
    }
};

// The timer-driven families run: a countdown, a slide, an animation and a
// busy bar tick with the dialog's timer for as long as the round lasts.
void Start(MControl* pControl, const ChurnSkin& skin)
{
    if (auto* pTimer = dynamic_cast<CTimerButton*>(pControl)) {
        pTimer->SetRun(1);
    } else if (auto* pSlider = dynamic_cast<CSliderPicture*>(pControl)) {
        pSlider->SetRun(1, SLIDER_MODE_LEFT);
    } else if (auto* pGif = dynamic_cast<CGifPicture*>(pControl)) {
        pGif->SetImage(skin.anim.Name(), 0);
        pGif->SetRunState(1, 0);
    } else if (auto* pBar = dynamic_cast<MProgress*>(pControl)) {
        pBar->SetRunTimer(1);
        pBar->SetRun(1, 0);
    } else {
        return;
    }
    pControl->AddMTimer();
}

// A thousand rows, editable, rows low enough for a row's edit to fit the
// list's place.
template <class List>
void FillList(List* pList, int nRound)
{
    pList->SetItemHeight(24);
    pList->EnableShowEdit(1);
    for (int k = 0; k < kListRows; ++k)
        pList->AddString(L"Macro step", (LONG)k, -1);
    pList->SetCurSel(nRound % 2);
}

// 55 controls: every family of the factory, the rich-text editors,
// standalone bars, and a panel
// (a scroll view every other round, scrolled) whose children (a long-press
// button and the numeric edits among them) overflow it, so that its bars
// show.
int Fill(ChurnDialog& dlg, const ChurnSkin& skin, int nRound)
{
    static const wchar_t* const kFamilies[] = {
        L"MButton",      L"CImageButton",  L"CTextButton",    L"CIconButton",   L"CHelpButton",     L"CCheckButton",
        L"CRadioButton", L"CSelectButton", L"CSwitchButton",  L"TextCheckButton", L"MEdit",         L"MSpinButton",
        L"MText",        L"CArea",         L"MPicture",       L"CPhotoFrame",   L"CSliderPicture",  L"CGifPicture",
        L"MProgress",    L"CTimerButton",  L"MComboBox",      L"MTabCtrl",       L"MListBox",       L"DListBox",
    };
    // Every seventh control is disabled: a family count that is a multiple
    // of seven would leave a family disabled in every place of some rounds.
    const int nFamilies = (int)(sizeof(kFamilies) / sizeof(kFamilies[0]));
    int nMade = 0;
    dlg.LoadBKImage(skin.back.Name());
    for (int i = 0; i < 40; ++i) {
        const int col = i % 5, row = i / 5;
        const CRect rc(10 + col * 80, 10 + row * 30, 10 + col * 80 + 60, 10 + row * 30 + 26);
        const wchar_t* pszClass = kFamilies[(i + nRound) % nFamilies];
        // The first control is always a skinned push button: the pixel check reads it.
        if (i == 0)
            pszClass = L"MButton";
        MControl* pControl = dlg.CreateControl(pszClass, 100 + i, rc, i == 0 ? L"" : L"Title", 1, 1);
        if (!pControl)
            continue;
        ++nMade;
        if (i % 7 == 3)
            pControl->SetEnabled(0);
        if (i % 9 == 0)
            pControl->SetTooltip(L"churn tooltip");
        Start(pControl, skin);
        if (auto* pCombo = dynamic_cast<MComboBox*>(pControl)) {
            for (int k = 0; k < 4; ++k)
                pCombo->AddItem(L"Rate", k);
            pCombo->SetCurSel(nRound % 4);
        } else if (auto* pTabs = dynamic_cast<MTabCtrl*>(pControl)) {
            pTabs->SetTabCtrlHeight(20);
            for (int k = 0; k < 3; ++k) {
                MControl* pPage = pTabs->CreatePanel(L"MTabLayout", 500 + i * 4 + k, CRect(rc.left, rc.top, rc.left + 10, rc.top + 10));
                pTabs->InsertItem(k, L"Tab", skin.icon.Name(), pPage, 2, 20);
            }
            pTabs->SetSelectItem(nRound % 3);
        } else if (auto* pList = dynamic_cast<MListBox*>(pControl)) {
            FillList(pList, nRound);
        } else if (auto* pDrag = dynamic_cast<DListBox*>(pControl)) {
            FillList(pDrag, nRound);
        }
        // Some controls are skinned, the rest draw their defaults.
        if (i % 8 != 0)
            continue;
        if (auto* pIcon = dynamic_cast<CIconButton*>(pControl)) {
            pIcon->SetImage(skin.button.Name(), 4);
            pIcon->SetIconImage(skin.icon.Name(), 4);
        } else if (auto* pImage = dynamic_cast<MButton*>(pControl)) {
            pImage->SetImage(skin.button.Name(), 4);
            pImage->SetIconImage(skin.icon.Name(), 4);
        } else if (auto* pSwitch = dynamic_cast<CSwitchButton*>(pControl)) {
            pSwitch->SetImage(skin.on.Name(), skin.off.Name(), 4);
            pSwitch->SetCheck(i & 1);
        } else if (auto* pRadio = dynamic_cast<CRadioButton*>(pControl)) {
            pRadio->SetImage(skin.check.Name(), 8);
            pRadio->SetGroupName(L"churn");
            pRadio->SetCheck(1);
        } else if (auto* pSelect = dynamic_cast<CSelectButton*>(pControl)) {
            pSelect->SetImage(skin.button.Name(), 4);
            pSelect->SetGroupName(L"churn");
            pSelect->SetCheck(1);
        } else if (auto* pPhoto = dynamic_cast<CPhotoFrame*>(pControl)) {
            pPhoto->SetPhotoFrame(skin.icon.Name(), 4);
            pPhoto->SetImage(skin.button.Name(), 4);
        } else if (auto* pFont = dynamic_cast<MControlFont*>(pControl)) {
            // Check boxes, text buttons and pictures take the 8-frame strip
            // or the plain one; text check buttons ignore it.
            pFont->SetImage(skin.check.Name(), 8);
        }
    }

    // The editors on the text services, every round: each makes its
    // services and gives them text.
    static const wchar_t* const kEditors[] = { L"MRichEdit", L"MEditEx", L"CSpinButton" };
    for (int i = 0; i < 3; ++i) {
        MControl* pControl = dlg.CreateControl(kEditors[i], 150 + i, CRect(100 + i * 100, 190, 190 + i * 100, 240),
                                               L"Tip", 1, 1);
        if (!pControl)
            continue;
        ++nMade;
        if (auto* pSpin = dynamic_cast<CSpinButton*>(pControl))
            pSpin->SetCurValue(nRound);
        else if (auto* pEdit = dynamic_cast<MRichEdit*>(pControl))
            pEdit->SetControlTitle(L"churn text\rof two lines");
    }

    auto* pVertical = dlg.Add(new CScrollVertical(&dlg, 200, CRect(404, 10, 412, 250)));
    pVertical->SetImage(skin.bar.Name(), 3);
    pVertical->SetScrollInfo(1000, 250, 100, 10);
    auto* pHorizontal = dlg.Add(new CScrollHorizontal(&dlg, 201, CRect(10, 300, 400, 308)));
    pHorizontal->SetScrollInfo(1000, 500, 100, 10);
    nMade += 2;

    const CRect rcPanel(10, 250, 400, 296);
    MPanel* pPanel = nRound % 2 ? new MScrollView(&dlg, 300, rcPanel) : new MPanel(&dlg, 300, rcPanel);
    dlg.Add(pPanel);
    ++nMade;
    // The first child is always the long-press button, then the numeric
    // edits (an odd round opens one); the others take turns, the panel-only
    // status and mouse-function buttons among them.
    static const wchar_t* const kChildren[] = { L"MButton",       L"CCheckButton",   L"CTextButton", L"CSwitchButton",
                                                L"CImageButton",  L"CSelectButton",  L"UpgradeButton",
                                                L"DownloadButton", L"CTimerButton",  L"MProgress",   L"CGifPicture",
                                                L"MButton2",      L"MButton3",       L"MComboBox2" };
    const int nChildren = (int)(sizeof(kChildren) / sizeof(kChildren[0]));
    for (int i = 0; i < 9; ++i) {
        const CRect rc(10 + i * 70, 252, 10 + i * 70 + 60, 276 + (i == 8 ? 60 : 0));
        const wchar_t* pszClass = i == 0   ? L"LongPressButton"
                                  : i == 1 ? L"NumberEdit"
                                  : i == 2 ? L"NumberEdit2"
                                           : kChildren[(i - 3 + nRound) % nChildren];
        MControl* pChild = pPanel->CreateControl(pszClass, 310 + i, rc, L"Child", 1, 1);
        if (!pChild)
            continue;
        ++nMade;
        if (auto* pFont = dynamic_cast<MControlFont*>(pChild))
            pFont->SetImage(skin.button.Name(), 4);
        if (i == 0)
            pChild->AddMTimer();
        Start(pChild, skin);
    }
    pPanel->SetControlRect(pPanel->GetRect());
    if (auto* pView = dynamic_cast<MScrollView*>(pPanel))
        pView->SetContentOffset(40, 30);
    dlg.SetMTimer(10);
    dlg.SetTooltip(L"dialog tooltip", CRect(0, 0, 50, 20));
    return nMade;
}

// Opens the edit of the selected row of the dialog's first list: true when
// its native edit has the keyboard.
template <class List>
bool OpenRowEdit(List* pList, ChurnDialog& dlg)
{
    pList->ShowEdit();
    HWND hFocus = GetFocus();
    return hFocus && GetParent(hFocus) == dlg.Handle() && IsWindowVisible(hFocus);
}

bool OpenAListEdit(ChurnDialog& dlg)
{
    for (MControl* p : *dlg.Manager().GetControls()) {
        if (!p->IsEnabled())
            continue;
        if (auto* pList = dynamic_cast<MListBox*>(p))
            return OpenRowEdit(pList, dlg);
        if (auto* pDrag = dynamic_cast<DListBox*>(p))
            return OpenRowEdit(pDrag, dlg);
    }
    return false;
}

// Gives the keyboard to the first edit (rounds 0 and 2 of every four) or
// numeric edit (odd rounds) of the dialog, which opens its native edit, or
// (rounds 2 of four) opens the edit of a list's row: true when the native
// edit has the keyboard.
bool OpenAnEdit(ChurnDialog& dlg, int nRound)
{
    if (nRound % 4 == 2)
        return OpenAListEdit(dlg);
    std::vector<MControl*> candidates = *dlg.Manager().GetControls();
    for (MControl* p : *dlg.Manager().GetControls())
        if (auto* pPanel = dynamic_cast<MPanel*>(p))
            for (MControl* c : *pPanel->GetControls())
                candidates.push_back(c);
    for (MControl* p : candidates) {
        const bool bEdit = dynamic_cast<MEdit*>(p) != nullptr;
        const bool bNumber = dynamic_cast<NumberEdit*>(p) || dynamic_cast<NumberEdit2*>(p);
        if ((nRound % 2 == 0 && bEdit && p->IsEnabled()) || (nRound % 2 == 1 && bNumber)) {
            dlg.Manager().SetFocusControl(p);
            HWND hFocus = GetFocus();
            return hFocus && GetParent(hFocus) == dlg.Handle();
        }
    }
    return false;
}

// A dialog's whole life: open, fill, paint, open an edit, close, delete. A
// screen reader takes hold of elements of it, and keeps them (and those of
// earlier rounds) while the dialog goes.
bool OneRound(const ChurnSkin& skin, int nRound, bool bCheckPixels, VeskStorm::Elements& held, std::string& failure)
{
    auto* pDlg = new ChurnDialog;
    if (!pDlg->Open()) {
        failure = "the dialog could not be created";
        delete pDlg;
        return false;
    }
    const int nMade = Fill(*pDlg, skin, nRound);
    // Every dialog shows its balloon too, which makes its window and font.
    POINT anchor = { 100, 40 };
    ::ClientToScreen(pDlg->Handle(), &anchor);
    pDlg->Manager().SetAirBladderMsg(L"Saved to the mouse", anchor, AIRBLADDER_TYPE_TIMED, AIRBLADDER_MODE_RIGHT);
    pDlg->Manager().ShowAirBladder(SW_SHOWNA, 0);
    ::RedrawWindow(pDlg->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Drain();
    // The dialog goes with a combo's drop-down and a menu of its own open:
    // the window takes both windows with it, the host deletes its menu after.
    MenuWnd* pMenu = new MenuWnd(pDlg);
    pMenu->GetPaintManager()->SetPaintPause(0);
    for (UINT id = 1; id <= 3; ++id)
        pMenu->AddMenu(L"Entry", id, -1);
    pMenu->AddSeparator(4);
    for (MControl* pControl : *pDlg->Manager().GetControls())
        if (auto* pCombo = dynamic_cast<MComboBox*>(pControl)) {
            pCombo->OnMessage(MComboBox::kOpenID, kCodeClick, 0, 0);
            break;
        }
    if (pMenu->Create(pDlg->Handle(), CPoint(60, 60), WM_APP, 200))
        pMenu->ShowWindow(SW_SHOWNA);
    // Both are painted in every eighth round; a paint of the layered
    // drop-down costs more than the rest of a round.
    if (nRound % 8 == 0)
        Drain();
    bool bOk = true;
    if (nMade != kControls) {
        failure = "made " + std::to_string(nMade) + " controls instead of " + std::to_string(kControls);
        bOk = false;
    }
    // The dialog closes with an edit open: a single-line edit's, a numeric
    // edit's or a list row's native edit.
    if (bOk && !OpenAnEdit(*pDlg, nRound)) {
        failure = "no native edit opened";
        bOk = false;
    }
    if (bOk && !(pDlg->Manager().m_pAirBladder && ::IsWindow(pDlg->Manager().m_pAirBladder->GetSafeHwnd()))) {
        failure = "the balloon has no window";
        bOk = false;
    }
    // A screen reader asks about the dialog while the edit is open.
    held.Hold(pDlg->Manager(), nullptr);
    held.Hold(pDlg->Manager(), pDlg->GetControl(100 + nRound % 40));
    held.Hold(pDlg->Manager(), pDlg->GetControl(310 + nRound % 7));
    if (bOk && !held.Ask(6, failure))
        bOk = false;
    if (bOk && bCheckPixels) {
        // The first button's skin and the background under nothing.
        const VeskTest::Pixels px = VeskTest::CaptureClient(pDlg->Handle());
        const uint32_t button = px.RgbAt(40, 23), back = px.RgbAt(414, 314);
        if (button != (kButtonNormal & 0xFFFFFF) || back != (kBackColour & 0xFFFFFF)) {
            char text[120];
            snprintf(text, sizeof(text), "painted button %06X (want %06X), background %06X (want %06X)",
                     (unsigned)button, (unsigned)(kButtonNormal & 0xFFFFFF), (unsigned)back,
                     (unsigned)(kBackColour & 0xFFFFFF));
            failure = text;
            bOk = false;
        }
    }
    pDlg->Close();
    Drain();
    delete pMenu;
    delete pDlg;
    return bOk;
}

// Every kind of GDI object can still be made, many at a time.
std::string GdiObjectsStillAvailable()
{
    const int kEach = 300;
    std::vector<HGDIOBJ> objects;
    std::vector<HDC> dcs;
    std::string failure;
    HDC hScreen = GetDC(nullptr);
    for (int i = 0; i < kEach && failure.empty(); ++i) {
        HPEN hPen = CreatePen(PS_SOLID, 1 + i % 3, RGB(i, 0, 0));
        HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, 16, 16);
        HDC hDC = CreateCompatibleDC(hScreen);
        if (!hPen || !hBitmap || !hDC)
            failure = "object " + std::to_string(i) + " could not be made (pen " + (hPen ? "ok" : "failed") +
                      ", bitmap " + (hBitmap ? "ok" : "failed") + ", DC " + (hDC ? "ok" : "failed") + ")";
        if (hPen)
            objects.push_back(hPen);
        if (hBitmap)
            objects.push_back(hBitmap);
        if (hDC)
            dcs.push_back(hDC);
    }
    for (HGDIOBJ h : objects)
        DeleteObject(h);
    for (HDC h : dcs)
        DeleteDC(h);
    ReleaseDC(nullptr, hScreen);
    return failure;
}

// Counts of zero mean the system does not answer (Wine's GetGuiResources
// is a stub); where it answers, no object may be left behind. Either way
// every kind of GDI object can still be made.
void ExpectNoObjectsLeft(const Figures& baseline, const Figures& after)
{
    if (baseline.gdiObjects != 0 || after.gdiObjects != 0) {
        EXPECT_LE(after.gdiObjects, baseline.gdiObjects + 5) << Describe(baseline) << " -> " << Describe(after);
        EXPECT_LE(after.userObjects, baseline.userObjects + 5) << Describe(baseline) << " -> " << Describe(after);
    }
    const std::string gdi = GdiObjectsStillAvailable();
    EXPECT_TRUE(gdi.empty()) << gdi;
}

} // namespace

TEST(Churn, DialogsComingAndGoingLeaveNoTrace)
{
    ChurnSkin skin;
    ASSERT_TRUE(skin.Write());
    // A host's main window stays while its dialogs come and go.
    ChurnDialog main;
    ASSERT_TRUE(main.Open());
    VeskStorm::Elements held;

    const ULONGLONG start = GetTickCount64();
    Figures baseline, peak;
    int nPeakRound = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::string failure;
        const bool bCheck = round == 0 || round % 200 == 0 || round == kRounds - 1;
        ASSERT_TRUE(OneRound(skin, round, bCheck, held, failure)) << "round " << round << ": " << failure << "; "
                                                            << Describe(Measure());
        if (round + 1 == kWarmUp)
            peak = baseline = Measure();
        if (round + 1 > kWarmUp && round % 50 == 0) {
            const Figures now = Measure();
            if (now.privateBytes > peak.privateBytes) {
                peak = now;
                nPeakRound = round;
            }
        }
    }
    const Figures after = Measure();
    const ULONGLONG elapsed = GetTickCount64() - start;
    printf("churn: %d rounds in %llu ms (%.1f ms a round)\n", kRounds, (unsigned long long)elapsed,
           (double)elapsed / kRounds);
    printf("churn: after warm-up %s\n", Describe(baseline).c_str());
    printf("churn: at the end    %s\n", Describe(after).c_str());
    printf("churn: highest       %s (round %d)\n", Describe(peak).c_str(), nPeakRound);

    const SIZE_T end = after.privateBytes > peak.privateBytes ? after.privateBytes : peak.privateBytes;
    ASSERT_NE(baseline.privateBytes, 0u) << "the private usage is not reported";
    EXPECT_LT(end - (end > baseline.privateBytes ? baseline.privateBytes : end), kAllowedGrowth)
        << "from " << Describe(baseline) << " to " << Describe(peak) << " (round " << nPeakRound << ")";

    ExpectNoObjectsLeft(baseline, after);
    // The elements outlived their dialogs; letting them go returns every
    // object the provider made.
    std::string unbalanced;
    EXPECT_TRUE(held.Release(unbalanced)) << unbalanced;
    EXPECT_GT(held.Gone(), 0u) << "no element ever outlived its dialog";
    main.Close();
}

// Loading and keyboard-tips windows come and go beside a host's dialog: each
// one made, painted, animated and deleted (which destroys its window).
TEST(Churn, LoadingAndTipsWindowsLeaveNoTrace)
{
    const int kWindows = 500, kWarm = 50;
    ChurnDialog main;
    ASSERT_TRUE(main.Open());
    Figures baseline;
    for (int round = 0; round < kWindows; ++round) {
        auto* pLoading = new LoadingWnd;
        HWND hLoading = pLoading->CreateDlg(round % 2 ? main.Handle() : nullptr, CRect(480, 40, 880, 340));
        ASSERT_TRUE(::IsWindow(hLoading)) << "round " << round;
        auto* pTips = new CKeyboardTips;
        HWND hTips = pTips->Create(main.Handle(), L"Keyboard tips", WS_POPUP | WS_VISIBLE, 0, CRect());
        ASSERT_TRUE(::IsWindow(hTips)) << "round " << round;
        pTips->SetAirBladderMsg(L"Profile", L"Ctrl + 1", round % 3 ? L"Gaming" : nullptr, { 600 + round % 7, 500 });
        for (int tick = 0; tick < 4; ++tick)
            ::SendMessageW(hLoading, WM_TIMER, 100, 0);
        Drain();
        delete pLoading;
        delete pTips;
        Drain();
        ASSERT_FALSE(::IsWindow(hLoading) || ::IsWindow(hTips)) << "a window outlived its object";
        if (round + 1 == kWarm)
            baseline = Measure();
    }
    const Figures after = Measure();
    printf("churn: loading and tips, after warm-up %s\n", Describe(baseline).c_str());
    printf("churn: loading and tips, at the end    %s\n", Describe(after).c_str());
    ASSERT_NE(baseline.privateBytes, 0u);
    EXPECT_LT(after.privateBytes > baseline.privateBytes ? after.privateBytes - baseline.privateBytes : 0,
              kAllowedGrowth)
        << Describe(baseline) << " -> " << Describe(after);
    ExpectNoObjectsLeft(baseline, after);
    main.Close();
}

// The library's faces are the process's, not a window's: windows open at the
// same time share one registration of each (where removing a memory font
// frees nothing, as under Wine, a registration per window grew the process
// by the three faces, about 650 KB, for every window that came and went),
// and a face stays while any window still uses it.
TEST(Churn, WindowsShareOneRegistrationOfTheLibraryFaces)
{
    auto faceOf = [](const wchar_t* pszFace) {
        LOGFONTW lf = {};
        lf.lfHeight = -14;
        lf.lfCharSet = DEFAULT_CHARSET;
        wcsncpy(lf.lfFaceName, pszFace, LF_FACESIZE - 1);
        HFONT hFont = CreateFontIndirectW(&lf);
        const std::wstring face = VeskTest::GdiFaceOf(hFont);
        DeleteObject(hFont);
        return face;
    };
    ChurnDialog first, second;
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(second.Open());
    ASSERT_EQ(first.Manager().m_vecGDIFont.size(), 3u);
    EXPECT_EQ(second.Manager().m_vecGDIFont, first.Manager().m_vecGDIFont);
    first.Close();
    Drain();
    EXPECT_TRUE(first.Manager().m_vecGDIFont.empty());
    for (const wchar_t* face : { L"Open Sans", L"Open Sans Light", L"Open Sans Semibold" })
        EXPECT_EQ(faceOf(face), std::wstring(face)) << "still registered for the second window";
    second.Close();
    Drain();
}
