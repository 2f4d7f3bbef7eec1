// The rich edit on the platform's text services, in a real dialog: the host
// interface as the services call it, typing by WM_CHAR, the reports, the
// context menu's modal loop, rich-text files, ranges, scrolling, the caret,
// the placeholder and the services' timers.
#include "RichEditSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

using Vesk::CPoint;
using Vesk::CRect;
using Vesk::CString;
using Vesk::MRichEdit;
using VeskTest::EditDialog;
using VeskTest::EditProbe;

namespace {

const CRect kEditRect(20, 20, 260, 140);
// The text area of kEditRect with the default padding of 5.
const CRect kTextRect(25, 25, 255, 135);

class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.Png(4 * 40, 30, { 0xFFE0E0E0, 0xFFC0D0F0, 0xFF80A0E0, 0xFF909090 }));
        ASSERT_TRUE(dlg.Open(420, 320));
        hwnd = dlg.Handle();
    }
    void TearDown() override { dlg.Close(); }

    EditProbe<MRichEdit>* Make(CRect rc = kEditRect, const wchar_t* pszTip = nullptr)
    {
        auto* p = dlg.Add(new EditProbe<MRichEdit>(&dlg, 10, rc, pszTip));
        VeskTest::PumpUntilIdle();
        return p;
    }
    // A click in the text, which gives the editor the focus.
    void Focus(int x = 60, int y = 40) { VeskTest::EditClick(hwnd, x, y); }
    // The thumb of a bar at the top of its track dragged far below it.
    void DragThumbToBottom(Vesk::MControl* pBar)
    {
        const CRect rcBar = pBar->GetRect();
        const int x = rcBar.left + rcBar.Width() / 2;
        VeskTest::EditPoint(hwnd, x, rcBar.top + 2);
        VeskTest::SendMove(hwnd, x, rcBar.top + 2);
        VeskTest::SendDown(hwnd, x, rcBar.top + 2);
        VeskTest::SendMove(hwnd, x, rcBar.bottom + 50, MK_LBUTTON);
        VeskTest::SendUp(hwnd, x, rcBar.bottom + 50);
    }

    VeskTest::SkinFile frame{ L"rich_frame.png" };
    EditDialog dlg;
    HWND hwnd = nullptr;
};

// ---- the host interface -----------------------------------------------------

// The services call the host through the platform's declaration of the
// interface: its first, a middle and its last method answer through it, so
// slots and calling conventions match (a mismatch crashes or answers
// garbage here).
TEST_F(RichEditTest, HostAnswersThroughThePlatformsDeclaration)
{
    auto* e = Make();
    ASSERT_NE(nullptr, e->Host());
    IUnknown* pUnknown = static_cast<Vesk::ITextHost*>(e->Host());
    ::ITextHost* pHost = nullptr;
    ASSERT_EQ(S_OK, pUnknown->QueryInterface(Vesk::Internal::kIidTextHost, reinterpret_cast<void**>(&pHost)));
    ASSERT_NE(nullptr, pHost);

    EXPECT_EQ(dlg.Manager().GetPaintDC(), pHost->TxGetDC());
    RECT rc = {};
    EXPECT_EQ(S_OK, pHost->TxGetClientRect(&rc));
    EXPECT_EQ(kTextRect, CRect(rc));
    DWORD dwLength = 0;
    EXPECT_EQ(S_OK, pHost->TxGetMaxLength(&dwLength));
    EXPECT_EQ(256u, dwLength);
    LONG lWidth = -1;
    EXPECT_EQ(S_OK, pHost->TxGetSelectionBarWidth(&lWidth));
    EXPECT_EQ(0, lWidth);
    pHost->Release();

    void* pOther = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, pUnknown->QueryInterface(Vesk::Internal::kIidTextServices, &pOther));
    EXPECT_EQ(nullptr, pOther);
}

TEST_F(RichEditTest, WithoutPaintManagerEveryOperationIsNeutral)
{
    auto* e = new EditProbe<MRichEdit>(&dlg, 11, kEditRect, L"tip");
    EXPECT_EQ(0, e->GetLineCount());
    EXPECT_EQ(0, e->CanUndo());
    EXPECT_TRUE(e->GetSelText().IsEmpty());
    LRESULT lResult = 77;
    EXPECT_EQ(1, e->TxSendMessage(WM_CHAR, L'x', 0, &lResult));
    EXPECT_EQ(77, lResult);
    EXPECT_EQ(ERROR_NOT_READY, e->LoadRtf(VeskTest::ArtifactPath(L"rich_none.rtf").c_str()));
    EXPECT_EQ(0, e->SetAutoURLDetect(1));
    EXPECT_EQ(0x2022, e->GetPassWordChar()) << "a bullet masks passwords";

    // The stored title becomes the text once the editor has services.
    e->SetControlTitle(L"kept");
    EXPECT_STREQ(L"kept", e->GetControlTitle());
    dlg.Add(e);
    ASSERT_NE(nullptr, e->Host());
    EXPECT_STREQ(L"kept", e->GetTextRange(0, -1));
    EXPECT_EQ(1, e->GetLineCount());
}

// ---- typing and the reports -------------------------------------------------

TEST_F(RichEditTest, PressReleaseTypeReportsAndMirrorsTheText)
{
    auto* e = Make();
    VeskTest::EditPoint(hwnd, 60, 40);
    VeskTest::SendMove(hwnd, 60, 40);
    VeskTest::SendDown(hwnd, 60, 40);
    EXPECT_EQ(std::vector<unsigned>{ Vesk::kCodePress }, dlg.Codes(10));
    EXPECT_EQ(2, e->GetEditState());
    EXPECT_TRUE(e->IsFocused());
    VeskTest::SendUp(hwnd, 60, 40);
    EXPECT_EQ((std::vector<unsigned>{ Vesk::kCodePress, Vesk::kCodeClick }), dlg.Codes(10));
    EXPECT_EQ(0, dlg.captionDrags) << "a press on the editor never moves the window";

    VeskTest::Type(hwnd, L"Hello");
    EXPECT_STREQ(L"Hello", e->GetControlTitle());
    EXPECT_STREQ(L"Hello", e->GetTitle());
    EXPECT_STREQ(L"Hello", e->TitleStored());
    EXPECT_EQ(5, e->GetTextLength());
    // The services' own keys move the caret; typing replaces a selection.
    VeskTest::SendKey(hwnd, VK_HOME);
    VeskTest::Type(hwnd, L">");
    EXPECT_STREQ(L">Hello", e->TitleStored());
    e->SetSel(2, 6);
    VeskTest::Type(hwnd, L"i");
    EXPECT_STREQ(L">Hi", e->TitleStored());
    EXPECT_EQ(2u, dlg.reports.size()) << "text changes are not reported";

    // The press reports last: a host may delete the editor from it.
    dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) {
        if (r.code == Vesk::kCodePress)
            dlg.Manager().RemoveControl(e);
        return 0L;
    };
    VeskTest::EditClick(hwnd, 60, 40);
    EXPECT_EQ(nullptr, dlg.Manager().GetControl(10));
    dlg.onReport = nullptr;
}

TEST_F(RichEditTest, KeysReachOnlyTheFocusedEditorAndNoHiddenOne)
{
    auto* a = Make(CRect(20, 20, 200, 80));
    auto* panel = dlg.Add(new Vesk::MPanel(&dlg, 30, CRect(20, 100, 400, 300)));
    auto* b = new EditProbe<MRichEdit>(panel, 31, CRect(30, 110, 230, 170));
    panel->GetControls()->push_back(b);
    b->SetManager(&dlg.Manager());
    panel->SetControlRect(panel->GetRect());

    Focus(40, 40);
    VeskTest::Type(hwnd, L"a");
    Focus(50, 130);  // the nested editor takes the window's messages through its panel
    VeskTest::Type(hwnd, L"b");
    EXPECT_STREQ(L"a", a->TitleStored());
    EXPECT_STREQ(L"b", b->TitleStored());
    EXPECT_FALSE(a->IsFocused());

    // A hidden page's editor takes nothing (the page takes its focus, too).
    panel->SetVisible(0);
    VeskTest::Type(hwnd, L"c");
    EXPECT_STREQ(L"b", b->TitleStored());
    EXPECT_FALSE(b->IsFocused());
    panel->SetVisible(1);
    // Away from the first click: two at one place make a double click,
    // which selects the word.
    Focus(120, 140);
    VeskTest::Type(hwnd, L"d");
    EXPECT_STREQ(L"bd", b->TitleStored());
}

TEST_F(RichEditTest, LimitCutsLongTitlesAndTyping)
{
    auto* e = Make();
    // One word of 32 767 letters takes Wine's services seconds to wrap.
    e->SetWordWrap(0);
    const std::wstring longText(100000, L'w');
    const struct {
        int nLimit;
        int nExpected;
    } cases[] = { { 256, 256 }, { 0, 32767 }, { -5, 32767 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLimit);
        e->SetLimitText(c.nLimit);
        e->SetControlTitle(longText.c_str());
        EXPECT_EQ(c.nExpected, e->GetTextLength());
        EXPECT_EQ(c.nExpected, e->TitleStored().GetLength());
    }
    e->SetLimitText(3);
    e->SetControlTitle(L"ab");
    Focus();
    e->SetSel(-1, -1);
    VeskTest::Type(hwnd, L"cdef");
    EXPECT_STREQ(L"abc", e->GetControlTitle());
}

// ---- the context menu -------------------------------------------------------

TEST_F(RichEditTest, RightClickFocusesAndTheMenuGreysItsItemsByState)
{
    auto* e = Make();
    const struct {
        const char* name;
        bool bText, bSelect, bReadOnly;
        // Undo, Redo, Cut, Copy, Paste, Clear, Select all
        std::vector<bool> enabled;
    } cases[] = {
        { "empty", false, false, false, { false, false, false, false, true, false, true } },
        { "typed, selected", true, true, false, { true, false, true, true, true, true, true } },
        { "read-only, selected", true, true, true, { true, false, false, true, false, false, true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e->SetReadOnly(0);
        e->Clear();
        e->EmptyUndoBuffer();
        Focus(200, 120);
        if (c.bText)
            VeskTest::Type(hwnd, L"abc");
        if (c.bSelect)
            e->SetSel(0, 2);
        e->SetReadOnly(c.bReadOnly ? 1 : 0);

        VeskTest::EditPoint(hwnd, 100, 60);
        SendMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 60));
        EXPECT_TRUE(e->IsFocused());
        const size_t nSent = e->sent.size();
        SendMessageW(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(100, 60));
        EXPECT_EQ(nSent, e->sent.size()) << "the right release is kept from the services";

        VeskTest::MenuSeen seen = dlg.ContextMenuAt(100, 60);
        ASSERT_EQ(9u, seen.ids.size());
        EXPECT_EQ((std::vector<UINT>{ 101, 107, 0, 102, 103, 104, 105, 0, 106 }), seen.ids);
        EXPECT_EQ(L"Undo(&U)", seen.texts[0]);
        EXPECT_EQ(L"SelectAll(&A)", seen.texts[8]);
        const std::vector<bool> enabled = { seen.enabled[0], seen.enabled[1], seen.enabled[3], seen.enabled[4],
                                            seen.enabled[5], seen.enabled[6], seen.enabled[8] };
        EXPECT_EQ(c.enabled, enabled);
    }

    // The right press ended with its release: the next left click places the
    // caret where it lands (the services take it).
    e->SetReadOnly(0);
    e->SetControlTitle(L"abcdef");
    e->SetSel(0, 0);
    VeskTest::EditPoint(hwnd, 100, 60);
    SendMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 60));
    SendMessageW(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(100, 60));
    EXPECT_EQ(0, dlg.Manager().IsCaptured());
    const CPoint ptEnd = e->PosFromChar(6);
    VeskTest::EditClick(hwnd, ptEnd.x + 20, ptEnd.y + 4);
    long nStart = -1, nEnd = -1;
    e->GetSel(nStart, nEnd);
    EXPECT_EQ(6, nStart);
}

TEST_F(RichEditTest, MenuClearRemovesTheSelectionClearRemovesEverything)
{
    auto* e = Make();
    e->SetControlTitle(L"keep this");
    Focus();
    e->SetSel(4, 9);
    dlg.choose = L'l';  // Clear(&L)
    dlg.ContextMenuAt(100, 60);
    EXPECT_STREQ(L"keep", e->GetControlTitle());
    EXPECT_STREQ(L"keep", e->TitleStored());

    dlg.choose = L'a';  // SelectAll(&A)
    dlg.ContextMenuAt(100, 60);
    EXPECT_STREQ(L"keep", e->GetSelText());

    e->SetSel(1, 2);
    e->Clear();
    EXPECT_STREQ(L"", e->GetControlTitle());

    // A command of another window with a menu item's number changes nothing.
    e->SetControlTitle(L"safe");
    e->SetSelAll();
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(105, 0), 0);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(102, 0), 0);
    EXPECT_STREQ(L"safe", e->GetControlTitle());
}

TEST_F(RichEditTest, HostDeletingTheEditorDuringItsMenuIsSafe)
{
    auto* e = Make();
    Focus();
    dlg.onMenuShown = [&] { dlg.Manager().RemoveControl(e); };
    dlg.ContextMenuAt(100, 60);
    EXPECT_EQ(nullptr, dlg.Manager().GetControl(10));
    // The window goes on.
    auto* f = Make();
    Focus();
    VeskTest::Type(hwnd, L"ok");
    EXPECT_STREQ(L"ok", f->TitleStored());
}

// ---- rich text files --------------------------------------------------------

TEST_F(RichEditTest, RtfRoundTripKeepsABoldRunAndFailuresAreErrors)
{
    auto* e = Make();
    e->SetControlTitle(L"plain bold");
    e->SetSel(6, 10);
    CHARFORMAT2W cf = {};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_BOLD;
    cf.dwEffects = CFE_BOLD;
    ASSERT_EQ(1, e->SetSelectionCharFormat(cf));

    const std::wstring path = VeskTest::ArtifactPath(L"rich_roundtrip.rtf");
    DeleteFileW(path.c_str());
    ASSERT_EQ(0, e->SaveRtf(path.c_str()));
    e->Clear();
    ASSERT_EQ(0, e->LoadRtf(path.c_str()));
    EXPECT_STREQ(L"plain bold", e->GetTextRange(0, -1));
    const struct {
        long nStart, nEnd;
        bool bBold;
    } runs[] = { { 0, 5, false }, { 6, 10, true } };
    for (const auto& run : runs) {
        e->SetSel(run.nStart, run.nEnd);
        CHARFORMAT2W got = {};
        e->GetSelectionCharFormat(got);
        EXPECT_TRUE(got.dwMask & CFM_BOLD);
        EXPECT_EQ(run.bBold, (got.dwEffects & CFE_BOLD) != 0) << run.nStart;
    }

    // Nothing to read or nowhere to write: an error, the text kept.
    const std::wstring missing = VeskTest::ArtifactPath(L"rich_missing.rtf");
    DeleteFileW(missing.c_str());
    EXPECT_EQ(ERROR_OPEN_FAILED, e->LoadRtf(missing.c_str()));
    EXPECT_EQ(ERROR_OPEN_FAILED, e->LoadRtf(nullptr));
    EXPECT_EQ(ERROR_OPEN_FAILED, e->SaveRtf(VeskTest::ArtifactPath(L"no_such_folder\\x.rtf").c_str()));
    EXPECT_STREQ(L"plain bold", e->GetTextRange(0, -1));
}

// ---- ranges and lines -------------------------------------------------------

TEST_F(RichEditTest, RangesLinesAndPositionsAreClampedIntoTheText)
{
    auto* e = Make();
    e->SetControlTitle(L"first\rsecond");
    const struct {
        long nStart, nEnd;
        const wchar_t* pszExpected;
    } ranges[] = {
        { 0, -1, L"first\rsecond" }, { 6, 12, L"second" }, { 2, 1, L"" },      { -1, 3, L"fir" },
        { 3, -2, L"" },              { INT_MIN, INT_MAX, L"first\rsecond" }, { 12, 40, L"" },
        { INT_MAX, INT_MAX, L"" },
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(::testing::Message() << r.nStart << ".." << r.nEnd);
        EXPECT_STREQ(r.pszExpected, e->GetTextRange(r.nStart, r.nEnd));
    }
    const struct {
        int nLine, nMax;
        const wchar_t* pszExpected;
    } lines[] = {
        { 0, 5, L"first" }, { 1, 3, L"sec" }, { 0, 0, L"" },        { 0, -1, L"" },
        { 0, INT_MIN, L"" }, { 0, 65536, L"" }, { 1, 65535, L"second" }, { INT_MAX, 10, L"" },
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(::testing::Message() << l.nLine << " max " << l.nMax);
        CString strLine = e->GetLine(l.nLine, l.nMax);
        if (strLine.GetLength() > 0 && strLine[strLine.GetLength() - 1] == L'\r')
            strLine = strLine.Left(strLine.GetLength() - 1);
        EXPECT_STREQ(l.pszExpected, strLine);
    }
    // Positions far outside answer without harm.
    for (int n : { INT_MIN, -1, INT_MAX }) {
        e->LineIndex(n);
        e->LineLength(n);
        e->LineFromChar(n);
        e->PosFromChar((UINT)n);
        e->CharFromPos(CPoint(n, n));
        e->SetSel(n, n);
        e->InsertText(n, L"");
    }
    EXPECT_STREQ(L"first\rsecond", e->GetTextRange(0, -1));
    EXPECT_EQ(0, e->SetZoom(65, 1));
    EXPECT_EQ(0, e->SetZoom(-1, 1));
}

TEST_F(RichEditTest, AcceptingDroppedFilesKeepsTheChangeNotifications)
{
    auto* e = Make(kEditRect, L"tip");
    const DWORD dwMask = e->GetEventMask();
    EXPECT_EQ((DWORD)(ENM_CHANGE | ENM_DROPFILES | ENM_LINK), dwMask);
    e->SetDropAcceptFile(0);
    EXPECT_EQ((DWORD)(ENM_CHANGE | ENM_LINK), e->GetEventMask());
    e->SetDropAcceptFile(1);
    EXPECT_EQ(dwMask, e->GetEventMask());
    Focus();
    VeskTest::Type(hwnd, L"x");
    EXPECT_STREQ(L"x", e->TitleStored()) << "EN_CHANGE still mirrors the text";

    // The window stays the drop target; the services offer theirs to a host.
    EXPECT_TRUE(GetPropW(hwnd, L"OleDropTargetInterface") != nullptr || !dlg.Manager().m_bInit);
    IDropTarget* pTarget = e->GetTxDropTarget();
    if (VeskTest::RunningOnWine()) {
        // Wine's text services have no drop target (E_NOTIMPL).
        EXPECT_EQ(nullptr, pTarget);
    } else {
        ASSERT_NE(nullptr, pTarget);
        pTarget->Release();
    }
}

// ---- scrolling --------------------------------------------------------------

TEST_F(RichEditTest, LongTextShowsTheBarAndScrollsByDragAndWheel)
{
    auto* e = Make();
    e->SetLimitText(0);
    std::wstring text;
    for (int i = 0; i < 60; ++i)
        text += L"line " + std::to_wstring(i) + L"\r";
    e->SetControlTitle(text.c_str());
    VeskTest::PumpUntilIdle();
    Vesk::MControl* pBar = e->GetScrollVertical();
    ASSERT_NE(nullptr, pBar);
    ASSERT_TRUE(pBar->IsVisible());
    // The bar stands at the right of the text, which narrowed for it.
    EXPECT_EQ(kTextRect.right, pBar->GetRect().right);
    EXPECT_LT(e->ClientRect().right, pBar->GetRect().left);
    e->SaveShot(hwnd, L"rich_scroll_bar.png");

    e->HomeUp();
    EXPECT_EQ(0, VeskTest::FirstVisibleLine(*e));
    // A drag of the thumb (at the top of its track) to the bottom shows the
    // last lines.
    DragThumbToBottom(pBar);
    const LRESULT nAfterDrag = VeskTest::FirstVisibleLine(*e);
    EXPECT_GE(nAfterDrag + 8, 60) << "the last lines are in view";
    EXPECT_GT(dlg.Count(1, Vesk::kCodePosition), 0) << "the bar's report passes on";
    e->SaveShot(hwnd, L"rich_scrolled.png");

    // The wheel scrolls back up.
    VeskTest::EditPoint(hwnd, 100, 80);
    VeskTest::SendMove(hwnd, 100, 80);
    POINT ptScreen = { 100, 80 };
    ClientToScreen(hwnd, &ptScreen);
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(ptScreen.x, ptScreen.y));
    EXPECT_LT(VeskTest::FirstVisibleLine(*e), nAfterDrag);
}

// A text taller than 65 535 pixels: the scroll message's 16 bits of position
// cannot reach its end, the editor scrolls there all the same.
TEST_F(RichEditTest, BarDragReachesTheEndOfAVeryTallText)
{
    auto* e = Make();
    e->SetLimitText(0);
    e->SetWordWrap(0);
    std::wstring text;
    for (int i = 0; i < 5000; ++i)
        text += L"row " + std::to_wstring(i) + L"\r";
    e->SetControlTitle(text.c_str());
    VeskTest::PumpUntilIdle();
    e->HomeUp();
    Vesk::MControl* pBar = e->GetScrollVertical();
    ASSERT_TRUE(pBar->IsVisible());
    DragThumbToBottom(pBar);
    if (VeskTest::RunningOnWine()) {
        GTEST_SKIP() << "Wine's services scale a vertical range beyond 16 bits down to 65 535 for the host's bar "
                        "but take thumb positions unscaled: the end of such a text is out of a bar's reach there";
    }
    POINT pt = {};
    e->TxSendMessage(EM_GETSCROLLPOS, 0, (LPARAM)&pt, nullptr);
    EXPECT_GT(pt.y, 65535);
    EXPECT_GE(VeskTest::FirstVisibleLine(*e) + 8, 5000);
}

// ---- caret and input method -------------------------------------------------

TEST_F(RichEditTest, CaretFollowsTypingAndTheCompositionWindowSitsAtIt)
{
    auto* e = Make();
    Focus();
    POINT ptBefore = {};
    ASSERT_TRUE(GetCaretPos(&ptBefore));
    VeskTest::Type(hwnd, L"WWW");
    POINT ptAfter = {};
    ASSERT_TRUE(GetCaretPos(&ptAfter));
    EXPECT_GT(ptAfter.x, ptBefore.x + 10);
    EXPECT_EQ(ptBefore.y, ptAfter.y);
    EXPECT_TRUE(kTextRect.PtInRect(ptAfter));

    SendMessageW(hwnd, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    HIMC hImc = ImmGetContext(hwnd);
    if (!hImc) {
        GTEST_SKIP() << "no input context on this system";
    }
    COMPOSITIONFORM form = {};
    const BOOL bGot = ImmGetCompositionWindow(hImc, &form);
    ImmReleaseContext(hwnd, hImc);
    ASSERT_TRUE(bGot);
    EXPECT_EQ((DWORD)CFS_POINT, form.dwStyle);
    EXPECT_EQ(ptAfter.x, form.ptCurrentPos.x);
    EXPECT_EQ(ptAfter.y, form.ptCurrentPos.y);
    (void)e;
}

TEST_F(RichEditTest, ServicesTimersReachThemUnderTheirOwnId)
{
    auto* e = Make();
    Focus();
    // As the services start one, through the interface they call.
    Vesk::ITextHost* pHost = e->Host();
    ASSERT_TRUE(pHost->TxSetTimer(4242, 10));
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return e->TimerKeys().size() >= 2; }, 2000));
    for (WPARAM key : e->TimerKeys())
        EXPECT_EQ(4242u, key);
    pHost->TxKillTimer(4242);
}

// ---- drawing ----------------------------------------------------------------

TEST_F(RichEditTest, PlaceholderShowsOnlyWhileTheEditorIsEmpty)
{
    auto* e = Make(kEditRect, L"Type notes here");
    e->SetImage(frame.Name(), 4);
    e->UpdateControl(1);
    // The tip is drawn into every frame of the picture, at the top left of
    // the text area (the picture is in the control's own coordinates).
    const CRect rcTip(5, 5, 125, 25);
    auto tipPixels = [&] {
        VeskTest::CaptureClient(hwnd);
        return VeskTest::CountNear(e->Strip(), rcTip, 0x808080, 0x30);
    };
    const int nEmpty = tipPixels();
    EXPECT_GT(nEmpty, 40);
    VeskTest::SavePng(e->Strip(), VeskTest::ArtifactPath(L"rich_placeholder_strip.png"));
    e->SaveShot(hwnd, L"rich_placeholder.png");
    // The services draw nothing over it: they are transparent.
    EXPECT_GT(VeskTest::CountNear(VeskTest::CaptureClient(hwnd), kTextRect, 0x808080, 0x30), 40);

    Focus();
    VeskTest::Type(hwnd, L"x");
    EXPECT_EQ(0, tipPixels());
    VeskTest::SendKey(hwnd, VK_BACK);
    EXPECT_STREQ(L"", e->TitleStored());
    EXPECT_EQ(nEmpty, tipPixels());
}

TEST_F(RichEditTest, FramesFollowHoverFocusAndEnabling)
{
    auto* e = Make();
    e->SetImage(frame.Name(), 4);
    e->UpdateControl(1);
    auto corner = [&] { return VeskTest::CaptureClient(hwnd).RgbAt(kEditRect.left + 1, kEditRect.bottom - 2); };
    EXPECT_EQ(0xE0E0E0u, corner());
    VeskTest::EditPoint(hwnd, 60, 40);
    VeskTest::SendMove(hwnd, 60, 40);
    EXPECT_EQ(1, e->GetEditState());
    EXPECT_EQ(0xC0D0F0u, corner());
    Focus();
    e->SetControlFocus(1);
    EXPECT_EQ(2, e->GetEditState());
    EXPECT_EQ(0x80A0E0u, corner());
    e->SetEnabled(0);
    EXPECT_EQ(3, e->GetEditState());
    EXPECT_EQ(0x909090u, corner());
    e->SaveShot(hwnd, L"rich_disabled.png");

    // Read-only: the look follows neither the mouse nor a click.
    e->SetEnabled(1);
    e->SetControlFocus(0);
    e->SetReadOnly(1);
    VeskTest::EditPoint(hwnd, 300, 300);
    VeskTest::SendMove(hwnd, 300, 300);
    VeskTest::EditPoint(hwnd, 60, 40);
    VeskTest::SendMove(hwnd, 60, 40);
    EXPECT_EQ(0, e->GetEditState());
    dlg.reports.clear();
    VeskTest::SendDown(hwnd, 60, 40);
    VeskTest::SendUp(hwnd, 60, 40);
    EXPECT_TRUE(dlg.Codes(10).empty());
    EXPECT_EQ(0, dlg.captionDrags) << "the press is still the editor's";
}

TEST_F(RichEditTest, FacesKeepTheirTerminator)
{
    auto* e = Make();
    const wchar_t kLong[] = L"A face name of forty characters, or more";
    e->SetFont(kLong, 14, 1, 0, 0);
    const CHARFORMAT2W& cf = e->Host()->m_cf;
    EXPECT_EQ(31u, wcsnlen(cf.szFaceName, LF_FACESIZE));
    EXPECT_EQ(0, wcsncmp(kLong, cf.szFaceName, 31));
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    HFONT hFont = e->GetDefaultFont();
    ASSERT_NE(nullptr, hFont);
    DeleteObject(hFont);
}

TEST_F(RichEditTest, TextIsDrawnInItsColourOverTheFrame)
{
    auto* e = Make();
    e->SetImage(frame.Name(), 4);
    e->SetTextColor(Gdiplus::Color(0xFF, 0xC0, 0x10, 0x10));
    e->SetControlTitle(L"WWWWWWWW");
    const CRect rcText(kTextRect.left, kTextRect.top, kTextRect.left + 100, kTextRect.top + 18);
    const VeskTest::Pixels px = VeskTest::CaptureClient(hwnd);
    e->SaveShot(hwnd, L"rich_text.png");
    EXPECT_GT(VeskTest::CountNear(px, rcText, 0xC01010, 0x40), 20);
    // Beside the text the frame shows through: the services draw
    // transparently.
    EXPECT_EQ(0xE0E0E0u, px.RgbAt(kTextRect.right - 10, kTextRect.bottom - 10));
}

TEST_F(RichEditTest, LayeredWindowDrawsTheCaretInTheTextColour)
{
    dlg.Close();
    ASSERT_TRUE(dlg.Open(420, 320));
    hwnd = dlg.Handle();
    dlg.Manager().SetLayeredWindow(1);
    auto* e = Make();
    e->SetTextColor(Gdiplus::Color(0xFF, 0x10, 0x20, 0xC0));
    EXPECT_EQ(RGB(0x10, 0x20, 0xC0), e->Host()->m_cf.crTextColor);
    e->SetTextColor(Gdiplus::Color(0xFF, 0, 0, 0));
    EXPECT_EQ(RGB(1, 0, 0), e->Host()->m_cf.crTextColor) << "black keeps a bit of colour for the alpha fix-up";
    e->SetTextColor(Gdiplus::Color(0xFF, 0x10, 0x20, 0xC0));
    Focus();
    VeskTest::Type(hwnd, L"ab");
    Vesk::PaintManager& pm = dlg.Manager();
    EXPECT_EQ(e, pm.GetCurrentCaretObject());
    EXPECT_EQ(1, pm.m_bCaretShow);
    const CRect rcCaret = pm.m_rcCaret;
    EXPECT_TRUE(kTextRect.PtInRect(CPoint(rcCaret.left, rcCaret.top)));
    // The caret as the paint draws it, in the editor's text colour.
    pm.m_bCaretOn = 1;
    const VeskTest::Pixels px = VeskTest::RenderToDib(420, 320, [&](HDC hdc) {
        pm.DrawCaret(hdc, CRect(0, 0, 420, 320));
    });
    EXPECT_EQ(1, VeskTest::CountNear(px, CRect(rcCaret.left, rcCaret.top + 1, rcCaret.left + 1, rcCaret.top + 2),
                                     VeskTest::RgbOf(RGB(0x10, 0x20, 0xC0)), 2));

    // A deleted caret owner leaves no caret shown behind: the next editor's
    // caret blinks again.
    pm.RemoveControl(e);
    EXPECT_EQ(0, pm.m_bCaretShow);
    auto* f = Make(CRect(20, 160, 260, 260));
    Focus(60, 180);
    VeskTest::Type(hwnd, L"c");
    EXPECT_EQ(f, pm.GetCurrentCaretObject());
    EXPECT_EQ(1, pm.m_bCaretShow);
}

// ---- copies -----------------------------------------------------------------

TEST_F(RichEditTest, CopiesStartWithoutServicesAndMakeTheirOwn)
{
    auto* e = Make(kEditRect, L"tip");
    e->SetControlTitle(L"original");
    e->SetLimitText(20);
    auto* copy = new EditProbe<MRichEdit>(*e);
    EXPECT_EQ(nullptr, copy->Host());
    EXPECT_STREQ(L"original", copy->GetControlTitle());
    EXPECT_STREQ(L"tip", copy->GetTipInfo());
    EXPECT_EQ(20, copy->GetLimitText());
    copy->SetRect(CRect(20, 160, 260, 260));
    dlg.Add(copy);
    ASSERT_NE(nullptr, copy->Host());
    EXPECT_NE(e->Host(), copy->Host());
    copy->SetControlTitle(L"changed");
    EXPECT_STREQ(L"original", e->GetControlTitle());
    dlg.Manager().RemoveControl(e);
    EXPECT_STREQ(L"changed", copy->GetControlTitle());
}

} // namespace
