// The single-line edit in a real dialog: the native edit laid over the text
// on a press, typing mirrored into the title by real edit notifications, the
// edit ending by a click elsewhere, Tab, a move, a hide or reading the title,
// the styles of the native edit, the colours it asks for, the drawn looks,
// and hosts that delete the edit from its own reports.
#include "InputTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <vector>

using Vesk::CPoint;
using Vesk::MControl;
using Vesk::CRect;
using Vesk::CSize;
using Vesk::CString;
using Vesk::MEdit;
using InputTest::FindOverlay;
using InputTest::RectIn;
using InputTest::TextOf;
using InputTest::Type;

namespace {

// Opens the protected state of MEdit to the tests. The accessors read the fields as they are, so a
// check during an edit does not end it, as GetControlTitle() would. Calc() and Strip() are the
// exceptions that call into the control's own code.
class ProbeEdit : public VeskTest::PictureProbe<MEdit> {
public:
    using VeskTest::PictureProbe<MEdit>::PictureProbe;
    // The look the control is in, counted like InputTest::kFrames: the tests expect 0 after an
    // edit has ended, 2 while one is open and 3 when disabled.
    int State() const { return m_nEditState; }
    int IconState() const { return m_nIconState; }
    int Focused() const { return m_bFocused; }
    Gdiplus::Image* Icon() const { return m_pIconImage; }
    CSize IconSize() const { return CSize(m_nIconWidth, m_nIconHeight); }
    int IconCount() const { return m_nIconCount; }
    CRect IconRect() const { return m_rcIcon; }
    // With 1 the rectangle is worked out again from the font size and the control; with 0 the
    // stored one comes back, even one set by SetTextRect().
    CRect Calc(int bRecompute) { return CalcTextRect(bRecompute); }
    // Tells only whether the control holds a native edit. A held one may be hidden, so the tests
    // ask IsWindowVisible() separately.
    bool HasOverlay() const { return m_pEditWnd != nullptr; }
    // The picture the control keeps of its looks, side by side in one strip. It shows the last
    // drawing, so paint first, as the strip lambda below does with Capture().
    VeskTest::Pixels Strip() const { return Picture(); }
};

const wchar_t kFrame[] = L"edit_frame.png";
const wchar_t kIcon[] = L"edit_icon.png";
// 200 by 32 pixels. The usual click point (60, 36) lies at half its height and left of where the
// icon goes, so it hits the text.
const CRect kRect(20, 20, 220, 52);
const unsigned kID = 7;

class EditTest : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so no test runs with a missing
    // skin file or without a window.
    void SetUp() override
    {
        // A strip of 96 by 24 pixels with four frames of one solid colour each. The plain colours
        // let a test tell the look from a single pixel.
        ASSERT_TRUE(frame.Png(4 * 24, 24, { InputTest::kFrames[0], InputTest::kFrames[1], InputTest::kFrames[2],
                                            InputTest::kFrames[3] }));
        // Four frames of 12 by 12, each in its own colour, so a pixel of the icon tells which
        // frame was drawn.
        ASSERT_TRUE(icon.Png(4 * 12, 12, { 0xFFD04040, 0xFF40D040, 0xFF4040D0, 0xFF808080 }));
        // Large enough that (300, 200) is inside the client area but off the edits the tests
        // place: a click there counts as a click elsewhere.
        ASSERT_TRUE(dlg.Open(400, 300));
        hwnd = dlg.Handle();
    }
    // GoogleTest runs this also after a failed assertion, and one test destroys the window itself,
    // so Close() can meet a window that is already gone.
    void TearDown() override { dlg.Close(); }

    // Creates an edit and hands it to the dialog. Tests never delete the pointer; they end the
    // edit's life early through RemoveControl() and must not use the pointer after that.
    ProbeEdit* Make(CRect rc = kRect, const wchar_t* pszTip = L"Profile name", unsigned id = kID)
    {
        ProbeEdit* p = dlg.Add(new ProbeEdit(&dlg, id, rc, pszTip));
        p->SetImage(kFrame, 4);
        return p;
    }
    // Only the first half of a click, so a test can look at the state and the reports while the
    // button is down. Follow it with Release() at the same point.
    void Press(CPoint pt)
    {
        InputTest::PointAt(hwnd, pt);
        VeskTest::SendMove(hwnd, pt.x, pt.y);
        VeskTest::SendDown(hwnd, pt.x, pt.y);
    }
    void Release(CPoint pt) { VeskTest::SendUp(hwnd, pt.x, pt.y); }
    void ClickAt(CPoint pt) { InputTest::Click(hwnd, pt); }
    // A click on the text of the edit at kRect: its native edit, or null.
    HWND ClickToEdit(CPoint pt = CPoint(60, 36))
    {
        // Works only for an edit that covers the point and is not itself moved; after a SetRect()
        // the tests click at the new place and call Overlay().
        ClickAt(pt);
        return Overlay();
    }
    // The search also finds hidden windows. Null therefore means that no native edit exists, while
    // a found one still needs IsWindowVisible(). With two native edits it returns just one of
    // them, so take the handle before the second is made.
    HWND Overlay() const { return FindOverlay(hwnd, L"EditWindow"); }
    // The dialog's DC where the next paint draws: pixels read back.
    VeskTest::Pixels Capture() { return VeskTest::CaptureClient(hwnd); }

    // The skin files are declared before the dialog: members are destroyed in reverse order, so
    // the dialog goes first.
    VeskTest::SkinFile frame{ kFrame };
    VeskTest::SkinFile icon{ kIcon };
    VeskTest::ReportDialog dlg;
    // Taken once in SetUp() and not cleared when the window dies, which lets a test ask IsWindow()
    // about it afterwards.
    HWND hwnd = nullptr;
};

// Turns a braced list into a vector to compare with the dialog's reports. The call's parentheses
// also keep the commas together: a bare braced list in EXPECT_EQ would be split into several macro
// arguments.
std::vector<unsigned> Codes(std::initializer_list<unsigned> codes)
{
    return codes;
}

// ---- starting, typing, ending -------------------------------------------

TEST_F(EditTest, APressOnTheTextLaysTheEditOverTheTextRectWithTheCaretAtTheEnd)
{
    ProbeEdit* edit = Make();
    edit->SetTitle(L"abc");
    ClickAt(CPoint(60, 36));

    HWND hEdit = Overlay();
    ASSERT_NE(nullptr, hEdit);
    EXPECT_TRUE(IsWindowVisible(hEdit));
    EXPECT_EQ(hwnd, GetParent(hEdit)) << "a child of the dialog";
    // Both rectangles are in client coordinates of the dialog; RectIn() maps the native edit's
    // screen rectangle back.
    EXPECT_EQ(edit->GetTextRect(), RectIn(hwnd, hEdit));
    EXPECT_EQ(hEdit, GetFocus());
    DWORD start = 0, end = 0;
    // Equal start and end mean a caret without a selection. For "abc" both are 3, the place behind
    // the last character.
    SendMessageW(hEdit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(3u, start);
    EXPECT_EQ(3u, end);
    EXPECT_EQ(L"abc", TextOf(hEdit));
    // The edit starts (30) before the press itself is reported (1); the release then adds the
    // click (2).
    EXPECT_EQ(Codes({ 30, 1, 2 }), dlg.Codes(kID));
    EXPECT_EQ(1, edit->IsEditFocused());
    EXPECT_EQ(1, edit->Focused());
    EXPECT_EQ(2, edit->State()) << "the editing look stays while the edit is open";
    VeskTest::SavePng(Capture(), VeskTest::ArtifactPath(L"edit_editing.png"));
}

TEST_F(EditTest, TypingMirrorsEachChangeAndAClickElsewhereEndsTheEdit)
{
    ProbeEdit* edit = Make();
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);
    // Drops the 30, 1 and 2 of the opening click, so the lists below hold only what typing causes.
    dlg.reports.clear();

    // Each accepted character gives its own change report, so three characters give three times
    // 26.
    Type(hEdit, L"Hi!");
    EXPECT_EQ(Codes({ 26, 26, 26 }), dlg.Codes(kID));
    EXPECT_EQ(L"Hi!", std::wstring(edit->GetTitleEx()));
    EXPECT_EQ(L"Hi!", std::wstring(edit->GetEditText()));
    // VK_BACK has the value of the backspace character, so as WM_CHAR it deletes the last one:
    // "Hi!" becomes "Hi".
    SendMessageW(hEdit, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(L"Hi", std::wstring(edit->GetTitleEx()));

    dlg.reports.clear();
    ClickAt(CPoint(300, 200));
    EXPECT_FALSE(IsWindowVisible(hEdit));
    EXPECT_TRUE(IsWindow(hEdit)) << "kept for the next edit";
    // The edit loses the keyboard as it hides (29), then the edit ends (29).
    EXPECT_EQ(Codes({ 29, 29 }), dlg.Codes(kID));
    EXPECT_EQ(L"Hi", std::wstring(edit->GetTitleEx()));
    // The pointer is now at (300, 200), off the control, so the look falls back to normal and not
    // to hover.
    EXPECT_EQ(0, edit->State());
    EXPECT_EQ(0, edit->Focused());

    // The next edit shows the same window again.
    ClickAt(CPoint(60, 36));
    // Ending by a click only hides the window. The same handle comes back, filled with the title
    // the last edit left.
    EXPECT_EQ(hEdit, Overlay());
    EXPECT_TRUE(IsWindowVisible(hEdit));
    EXPECT_EQ(L"Hi", TextOf(hEdit));
}

TEST_F(EditTest, TabMovesTheEditToTheNextEdit)
{
    ProbeEdit* first = Make();
    // Has its own id, 8, so the reports of the two edits can be told apart.
    ProbeEdit* second = Make(CRect(20, 80, 220, 112), L"", 8);
    ClickAt(CPoint(60, 36));
    // Kept from before Tab, since afterwards the second edit has a native edit of the same class
    // and the search could return either.
    HWND hFirst = Overlay();
    ASSERT_NE(nullptr, hFirst);
    Type(hFirst, L"one");
    dlg.reports.clear();

    // Goes through the dialog's message translation. A Tab sent straight to the native edit would
    // bypass the code that moves the focus.
    InputTest::PressKey(dlg, hFirst, VK_TAB);
    EXPECT_EQ(second, dlg.Manager().GetFocusControl());
    EXPECT_EQ(L"one", std::wstring(first->GetTitleEx()));
    EXPECT_EQ(Codes({ 29, 29 }), dlg.Codes(kID));
    // Only the start is reported: the edit was opened by the keyboard, so there is no press (1)
    // and no click (2).
    EXPECT_EQ(Codes({ 30 }), dlg.Codes(8));
    EXPECT_EQ(2, second->State());
    EXPECT_EQ(1, second->IsEditFocused());
    EXPECT_EQ(0, first->IsEditFocused());
}

TEST_F(EditTest, MovingTheEditEndsTheEditAndMakesTheNativeEditAgain)
{
    ProbeEdit* edit = Make();
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);
    Type(hEdit, L"x");
    dlg.reports.clear();

    // Done while the native edit is open to show that the style waits. SetRect() then destroys
    // that window, and the one made by the next click carries ES_PASSWORD.
    edit->EnablePassWord(1);  // style settings apply to the next native edit
    edit->SetRect(CRect(20, 120, 220, 152));
    EXPECT_EQ(29u, dlg.reports.back().code);
    // Other than after a click elsewhere, the window is gone and not just hidden, because its
    // place and styles belong to the old state.
    EXPECT_FALSE(IsWindow(hEdit)) << "destroyed";
    EXPECT_FALSE(edit->HasOverlay());
    EXPECT_EQ(L"x", std::wstring(edit->GetTitleEx()));

    dlg.reports.clear();
    // The control now spans y = 120 to 152, so 136 is its middle.
    ClickAt(CPoint(60, 136));
    HWND hAgain = Overlay();
    ASSERT_NE(nullptr, hAgain);
    EXPECT_TRUE(IsWindowVisible(hAgain));
    EXPECT_EQ(edit->GetTextRect(), RectIn(hwnd, hAgain));
    EXPECT_TRUE(GetWindowLongW(hAgain, GWL_STYLE) & ES_PASSWORD);
    EXPECT_EQ(Codes({ 30, 1, 2 }), dlg.Codes(kID));
}

TEST_F(EditTest, ReadingTheTitleEndsTheEditAndTheOtherReadsDoNot)
{
    ProbeEdit* edit = Make();
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);
    Type(hEdit, L"abc");
    dlg.reports.clear();

    // These two reads can be used at any time during an edit: the window stays visible and nothing
    // is reported. The tests use GetTitleEx() to check a text for this reason.
    EXPECT_EQ(L"abc", std::wstring(edit->GetTitleEx()));
    EXPECT_EQ(L"abc", std::wstring(edit->GetEditText()));
    EXPECT_TRUE(IsWindowVisible(hEdit));
    EXPECT_TRUE(dlg.reports.empty());

    // This read closes the edit first, so calling it from a check changes the state being tested.
    EXPECT_EQ(L"abc", std::wstring(edit->GetControlTitle()));
    EXPECT_FALSE(IsWindowVisible(hEdit));
    EXPECT_EQ(29u, dlg.reports.back().code);
    EXPECT_EQ(0, edit->Focused());
}

TEST_F(EditTest, ReadOnlyAndDisabledEditsNeverShowTheNativeEdit)
{
    ProbeEdit* readOnly = Make();
    readOnly->SetReadOnly(1);
    ProbeEdit* disabled = Make(CRect(20, 80, 220, 112), L"", 8);
    disabled->SetEnabled(0);
    ClickAt(CPoint(60, 36));
    ClickAt(CPoint(60, 96));
    // Giving the focus from code is a second way to start an edit, next to the press, and must not
    // open one on a disabled control either.
    disabled->SetControlFocus(1);
    // Since hidden windows are found too, null shows that neither control has a native edit at
    // all.
    EXPECT_EQ(nullptr, Overlay());
    // For the read-only edit only the start is ruled out; the disabled one must send no report of
    // any kind.
    EXPECT_EQ(0, dlg.Count(kID, Vesk::kCodeEditStart));
    EXPECT_TRUE(dlg.Codes(8).empty());
    EXPECT_EQ(3, disabled->State());
}

TEST_F(EditTest, DisablingDuringAnEditLeavesTheNativeEditOpenUntilTheFocusGoes)
{
    ProbeEdit* edit = Make();
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);
    // Disabling changes the look at once but not the open window, so state 3 and a visible native
    // edit occur together until the focus is taken away.
    edit->SetEnabled(0);
    EXPECT_TRUE(IsWindowVisible(hEdit));
    EXPECT_EQ(3, edit->State());
    // Losing the focus still ends it: nothing else could close it.
    EXPECT_EQ(0, edit->SetControlFocus(0));
    EXPECT_FALSE(IsWindowVisible(hEdit));
    EXPECT_EQ(29u, dlg.reports.back().code);
}

TEST_F(EditTest, HidingTheEditEndsItsEdit)
{
    ProbeEdit* edit = Make();
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);
    Type(hEdit, L"q");
    dlg.reports.clear();
    edit->SetVisible(0);
    EXPECT_FALSE(IsWindowVisible(hEdit));
    EXPECT_EQ(29u, dlg.reports.back().code);
    EXPECT_EQ(L"q", std::wstring(edit->GetTitleEx()));

    // Typing still queued for the native edit when its edit ended (posted
    // before the control hid) is dropped: no change, no report.
    edit->SetVisible(1);
    ClickAt(CPoint(60, 36));
    ASSERT_TRUE(IsWindowVisible(hEdit));
    // Posted, not sent: the two messages wait in the queue until the pump below, so they arrive
    // after the edit has ended. Sent ones would be handled while it is still open.
    PostMessageW(hEdit, WM_CHAR, L'x', 1);
    PostMessageW(hEdit, WM_CHAR, VK_BACK, 1);
    edit->SetVisible(0);
    // Removes the reports of the hide itself, so a report after the pump could only come from the
    // queued typing.
    dlg.reports.clear();
    VeskTest::PumpUntilIdle();
    EXPECT_TRUE(dlg.reports.empty());
    EXPECT_EQ(L"q", std::wstring(edit->GetTitleEx()));
    EXPECT_EQ(L"q", TextOf(hEdit));
}

TEST_F(EditTest, FocusLeavingTheProgramReportsButKeepsTheEdit)
{
    ProbeEdit* edit = Make();
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);
    dlg.reports.clear();

    // Another top-level window takes the keyboard.
    HWND hOther = VeskTest::MakePlainWindow(L"VeskEditTestOther", DefWindowProcW, nullptr, WS_POPUP | WS_VISIBLE, 50,
                                            50);
    // The new window is neither the dialog nor a control in it, so the native edit loses the
    // keyboard without a new focus control in the dialog.
    SetFocus(hOther);
    VeskTest::PumpUntilIdle();
    // One 29 and not two: the loss of the keyboard is reported, but the edit itself does not end
    // and its window stays visible.
    EXPECT_EQ(Codes({ 29 }), dlg.Codes(kID));
    EXPECT_TRUE(IsWindowVisible(hEdit));
    EXPECT_EQ(0, edit->IsEditFocused());
    DestroyWindow(hOther);
}

TEST_F(EditTest, ATitleSetDuringAnEditReachesTheNativeEditWithoutAReport)
{
    ProbeEdit* edit = Make();
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);
    dlg.reports.clear();
    // A single-line native edit sends a change notification also when its text is set by code. The
    // control must not pass that one on as typing, so no 26 may appear.
    edit->SetTitle(L"from the host");
    EXPECT_EQ(L"from the host", TextOf(hEdit));
    EXPECT_TRUE(dlg.reports.empty());
    // Null counts as an empty text for both setters, and the open native edit is emptied along
    // with the title.
    edit->SetControlTitle(nullptr);
    edit->SetEditText(nullptr);
    EXPECT_EQ(L"", std::wstring(edit->GetTitleEx()));
    EXPECT_EQ(L"", TextOf(hEdit));
}

TEST_F(EditTest, SpacePressedWhileFocusedReportsPressAndClick)
{
    Make();
    SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_TRUE(dlg.Codes(kID).empty()) << "only while the edit holds the focus";
    ClickAt(CPoint(60, 36));
    SetFocus(hwnd);  // the keyboard back in the dialog, the edit still focused there
    dlg.reports.clear();
    SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 1);
    // Both reports come from the key going down; no WM_KEYUP is sent here.
    EXPECT_EQ(Codes({ 1, 2 }), dlg.Codes(kID));
}

// ---- the native edit's styles and colours -------------------------------

TEST_F(EditTest, StyleSettingsShapeTheNativeEdit)
{
    // One row per setting. The typed characters go in as WM_CHAR, expected is the title
    // afterwards, and style holds bits that must all be set. A style of 0 checks no bits.
    struct Case {
        const char* name;
        std::function<void(ProbeEdit*)> set;
        const wchar_t* typed;
        const wchar_t* expected;
        DWORD style;
    };
    // The title takes only what the native edit accepts: with digits only, "a1b2" loses a and b
    // and leaves "12"; with limit 3, "abcdef" stops at "abc".
    const Case cases[] = {
        { "plain", [](ProbeEdit*) {}, L"a1", L"a1", ES_AUTOHSCROLL },
        { "password", [](ProbeEdit* e) { e->EnablePassWord(1); }, L"a1", L"a1", ES_PASSWORD },
        { "digits only", [](ProbeEdit* e) { e->SetNumberOnly(1); }, L"a1b2", L"12", ES_NUMBER },
        { "centred", [](ProbeEdit* e) { e->SetAlignment(1); }, L"a", L"a", ES_CENTER },
        { "right", [](ProbeEdit* e) { e->SetAlignment(2); }, L"a", L"a", ES_RIGHT },
        { "multi-line", [](ProbeEdit* e) { e->EnableMultLine(1); }, L"a", L"a", ES_MULTILINE | ES_AUTOVSCROLL },
        { "limit 3", [](ProbeEdit* e) { e->SetLimitText(3); }, L"abcdef", L"abc", 0 },
        { "typing off", [](ProbeEdit* e) { e->EnableCharMessage(0); }, L"ab\b", L"", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new edit for each row, set up before the click, because the settings take effect when
        // the native edit is made.
        ProbeEdit* edit = Make();
        c.set(edit);
        ClickAt(CPoint(60, 36));
        HWND hEdit = Overlay();
        ASSERT_NE(nullptr, hEdit);
        // Compares only the bits of the row; other styles the window has do not matter.
        EXPECT_EQ(c.style, GetWindowLongW(hEdit, GWL_STYLE) & c.style);
        dlg.reports.clear();
        Type(hEdit, c.typed);
        EXPECT_EQ(c.expected, std::wstring(edit->GetTitleEx()));
        if (edit->IsPassWordMode()) {
            // The mask is the bullet, U+2022. The title still holds the typed characters, as the
            // check above shows.
            EXPECT_EQ(0x2022u, (unsigned)SendMessageW(hEdit, EM_GETPASSWORDCHAR, 0, 0));
        }
        if (!edit->GetCharMessage()) {
            // Typing is off, so the text has to be put in with WM_SETTEXT to give the keys below
            // something to act on.
            EXPECT_TRUE(dlg.Codes(kID).empty());
            // The caret still moves; keys that delete or paste do nothing.
            SendMessageW(hEdit, WM_SETTEXT, 0, (LPARAM)L"xyz");
            SendMessageW(hEdit, EM_SETSEL, 3, 3);
            // Moves the caret from 3 to 2, in front of z. Without this step Delete would stand at
            // the end and have nothing to remove, and the check would prove nothing.
            SendMessageW(hEdit, WM_KEYDOWN, VK_LEFT, 1);
            DWORD start = 0;
            SendMessageW(hEdit, EM_GETSEL, (WPARAM)&start, 0);
            EXPECT_EQ(2u, start);
            SendMessageW(hEdit, WM_KEYDOWN, VK_DELETE, 1);
            SendMessageW(hEdit, WM_PASTE, 0, 0);
            EXPECT_EQ(L"xyz", TextOf(hEdit));
        }
        // Removed before the next row, which puts an edit with the same id in the same place.
        dlg.Manager().RemoveControl(edit);
        EXPECT_FALSE(IsWindow(hEdit)) << "the native edit goes with its control";
    }
}

TEST_F(EditTest, TheNativeEditAsksForTheEditBackgroundBrush)
{
    ProbeEdit* edit = Make();
    edit->SetEditBKColor(RGB(10, 120, 200));
    edit->SetTextColor(Gdiplus::Color(0xFFF0E0D0));
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);

    HDC hdc = GetDC(hEdit);
    // Windows sends WM_CTLCOLOREDIT to the parent; 0x2000 is the offset for messages reflected
    // back to the control. The test sends the reflected form itself to get the brush and to see
    // what is set on the DC.
    const LRESULT result = SendMessageW(hEdit, WM_CTLCOLOREDIT + 0x2000, (WPARAM)hdc, (LPARAM)hEdit);
    LOGBRUSH lb = {};
    ASSERT_EQ((int)sizeof(lb), GetObjectW((HBRUSH)result, sizeof(lb), &lb));
    EXPECT_EQ(RGB(10, 120, 200), lb.lbColor);
    EXPECT_EQ(RGB(0xF0, 0xE0, 0xD0), GetTextColor(hdc));
    EXPECT_EQ(TRANSPARENT, GetBkMode(hdc));
    // The static form of the message must return the same brush handle, not a second brush of the
    // same colour.
    EXPECT_EQ(result, SendMessageW(hEdit, WM_CTLCOLORSTATIC + 0x2000, (WPARAM)hdc, (LPARAM)hEdit))
        << "made once";
    ReleaseDC(hEdit, hdc);

    // The edit paints its background with it.
    RedrawWindow(hEdit, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    VeskTest::PumpUntilIdle();
    const VeskTest::Pixels px = Capture();
    const CRect rc = RectIn(hwnd, hEdit);
    // RgbAt() gives red, green, blue: 10, 120, 200 is 0x0A78C8. The title is empty, so no text can
    // cover the pixel near the right edge.
    EXPECT_EQ(0x0A78C8u, px.RgbAt(rc.right - 3, rc.top + rc.Height() / 2));

    // 0xFFFFFFFF leaves the edit its own colours.
    edit->SetEditBKColor(0xFFFFFFFF);
    hdc = GetDC(hEdit);
    // Zero means that no brush is supplied, also after an earlier colour had one made.
    EXPECT_EQ(0, SendMessageW(hEdit, WM_CTLCOLOREDIT + 0x2000, (WPARAM)hdc, (LPARAM)hEdit));
    ReleaseDC(hEdit, hdc);
}

TEST_F(EditTest, InALayeredWindowTheNativeEditIsAPopUpOverTheTextOnTheScreen)
{
    // The window style and the manager's setting are both changed before the first click, because
    // the native edit is made as a child or as a pop-up at that time.
    SetWindowLongW(hwnd, GWL_EXSTYLE, GetWindowLongW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    dlg.Manager().SetLayeredWindow(1);
    ProbeEdit* edit = Make();
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);
    EXPECT_TRUE(GetWindowLongW(hEdit, GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(hwnd, GetWindow(hEdit, GW_OWNER));
    // A pop-up is placed in screen coordinates, but RectIn() maps them to the dialog, so the same
    // comparison works as for a child.
    EXPECT_EQ(edit->GetTextRect(), RectIn(hwnd, hEdit)) << "the text rectangle on the screen";
    EXPECT_EQ(0, SendMessageW(hEdit, WM_PRINT, 0, PRF_CLIENT)) << "nothing printed into a layered window";
    Type(hEdit, L"up");
    EXPECT_EQ(L"up", std::wstring(edit->GetTitleEx())) << "notifications reach it through its owner";

    edit->SetControlFocus(0);
    EXPECT_FALSE(IsWindowVisible(hEdit));
    // The pop-up is a window of its own, so hiding it must hand the keyboard back to the dialog
    // explicitly checked here.
    EXPECT_EQ(hwnd, GetFocus()) << "the keyboard goes back to the window";
}

TEST_F(EditTest, TheNativeEditLiesInsideTheSkinsFieldFrame)
{
    // The build's own field frame, as the sample host uses it.
    ProbeEdit* edit = dlg.Add(new ProbeEdit(&dlg, kID, CRect(20, 20, 250, 50), L"Name this profile"));
    // The fixture does not write this file. The assertion stops the test when it cannot be loaded,
    // before pixels of a missing frame are compared.
    ASSERT_EQ(1, edit->SetImage(L"edit_field.png", 4));
    edit->SetFont(L"Open Sans", 13, Gdiplus::FontStyleRegular);
    edit->SetTextColor(Gdiplus::Color(0xFFE8EAEE));
    edit->SetEditBKColor(RGB(0x22, 0x25, 0x2C));
    edit->SetTitle(L"Esports");
    ClickAt(CPoint(60, 35));
    HWND hEdit = Overlay();
    ASSERT_NE(nullptr, hEdit);
    Type(hEdit, L" team");
    const VeskTest::Pixels px = Capture();
    VeskTest::SavePng(px, VeskTest::ArtifactPath(L"edit_skinned_editing.png"));
    const CRect rc = RectIn(hwnd, hEdit);
    // The control spans y = 20 to 50. Both comparisons are strict, so at least one row of the
    // frame stays free above and below the native edit.
    EXPECT_GT(rc.top, 20);
    EXPECT_LT(rc.bottom, 50);
    // Taken in the upper right corner of the native edit, away from the short text at its left.
    EXPECT_EQ(0x22252Cu, px.RgbAt(rc.right - 2, rc.top + 1)) << "the edit's own background";
    EXPECT_EQ(0x3768FAu, px.RgbAt(120, 20)) << "the editing look's accent border shows around it";
}

// ---- drawing --------------------------------------------------------------

TEST_F(EditTest, TheLooksShowTheTextTheTipAndThePasswordMasks)
{
    const CRect rc(20, 20, 220, 52);
    ProbeEdit* edit = Make(rc, L"tip");
    edit->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    // Counts the pixels of one look that differ from its frame colour inside the text rectangle.
    // Calc(0) is in dialog coordinates and the strip starts at the control's corner, so rc.left
    // and rc.top are taken off; look 2 then begins at x = 2 * 200 = 400.
    auto inkIn = [&](const VeskTest::Pixels& px, int slot) {
        int n = 0;
        const CRect rcText = edit->Calc(0);
        for (int y = rcText.top - rc.top; y < rcText.bottom - rc.top; ++y)
            for (int x = rcText.left - rc.left; x < rcText.right - rc.left; ++x)
                if (px.RgbAt(slot * rc.Width() + x, y) != (InputTest::kFrames[slot] & 0xFFFFFF))
                    ++n;
        return n;
    };
    // The capture makes the control paint, so the picture read next includes the latest title and
    // settings.
    auto strip = [&] {
        Capture();
        return edit->Strip();
    };

    const VeskTest::Pixels tip = strip();
    ASSERT_EQ(4 * rc.Width(), tip.width);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_GT(inkIn(tip, slot), 0) << "the tip is drawn in look " << slot;
    // Two pixels in from the corner of look 2, outside the text rectangle, which starts 6 pixels
    // in. It shows the bare frame even with a tip drawn.
    EXPECT_EQ(InputTest::kFrames[2] & 0xFFFFFF, tip.RgbAt(2 * rc.Width() + 2, 2));

    edit->SetTipInfo(L"");
    edit->SetTitle(L"");
    const VeskTest::Pixels empty = strip();
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(0, inkIn(empty, slot)) << "no text, no tip";

    // Masks: any title of the same length draws the same picture.
    edit->EnablePassWord(1);
    // The two titles have four characters each but quite different shapes. Equal pictures
    // therefore mean that only the masks were drawn.
    edit->SetTitle(L"abcd");
    const VeskTest::Pixels masked = strip();
    VeskTest::SavePng(masked, VeskTest::ArtifactPath(L"edit_password_strip.png"));
    edit->SetTitle(L"WXYZ");
    EXPECT_EQ(masked.argb, strip().argb);
    EXPECT_GT(inkIn(masked, 0), 0);
    edit->EnablePassWord(0);  // stored only: the next picture shows it
    // Needed because the title is not changed here; without it the old picture with the masks
    // would stay.
    edit->UpdateControl(1);
    EXPECT_NE(masked.argb, strip().argb);

    // "&" is drawn as itself, not as an underline prefix.
    edit->SetTitle(L"A&B");
    const int withAmpersand = inkIn(strip(), 0);
    edit->SetTitle(L"AB");
    EXPECT_GT(withAmpersand, inkIn(strip(), 0));
}

TEST_F(EditTest, TheIconReportsItsPressAndReleaseAndEndsAnEdit)
{
    ProbeEdit* edit = Make();
    ASSERT_EQ(1, edit->SetIconImage(kIcon, 4));
    EXPECT_EQ(CSize(12, 12), edit->IconSize());
    const CRect rcIcon = edit->IconRect();
    // For kRect this is (199, 30, 211, 42): 9 pixels in from the right edge, and 10 from the top,
    // which centres 12 pixels in a height of 32.
    EXPECT_EQ(CRect(kRect.right - 9 - 12, kRect.top + 10, kRect.right - 9, kRect.top + 22), rcIcon);

    ClickAt(CPoint(60, 36));
    dlg.reports.clear();
    const CPoint pt = rcIcon.CenterPoint();
    Press(pt);
    EXPECT_EQ(2, edit->IconState());
    // The open edit ends first (29, 29), and only then the icon reports its press (9). The release
    // adds 31; the ordinary press and click, 1 and 2, do not appear.
    EXPECT_EQ(Codes({ 29, 29, 9 }), dlg.Codes(kID));
    Release(pt);
    // The pointer is still over the icon after the release, so it shows frame 1, whose colour is
    // checked below.
    EXPECT_EQ(1, edit->IconState());
    EXPECT_EQ(Codes({ 29, 29, 9, 31 }), dlg.Codes(kID));

    // The icon shows its own frame over the look.
    const VeskTest::Pixels px = Capture();
    EXPECT_EQ(0x40D040u, px.RgbAt(pt.x, pt.y));

    // A file that cannot be loaded keeps the icon; a count below 1 is one frame.
    Gdiplus::Image* before = edit->Icon();
    // A failed load returns 0 and must leave the image pointer as it was, not an empty icon.
    EXPECT_EQ(0, edit->SetIconImage(L"edit_missing.png", 4));
    EXPECT_EQ(before, edit->Icon());
    EXPECT_EQ(1, edit->SetIconImage(kIcon, 0));
    // Taken as one frame, the whole strip of 48 by 12 becomes the icon.
    EXPECT_EQ(CSize(48, 12), edit->IconSize());
    EXPECT_EQ(1, edit->IconCount());
}

TEST_F(EditTest, TheTextRectangleFollowsTheFontSize)
{
    struct Case {
        int size;
        int top, bottom;
    };
    // A 32-pixel control at y = 20: bands of 14, 18 and size + 5.
    const Case cases[] = { { 10, 29, 43 }, { 12, 27, 45 }, { 14, 26, 45 }, { 20, 23, 48 } };
    ProbeEdit* edit = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        edit->SetFontWidth(c.size);
        // The band is centred with whole numbers: size 14 gives 14 + 5 = 19 rows, (32 - 19) / 2 is
        // 6, so it runs from 26 to 45. Left and right are 6 pixels in.
        EXPECT_EQ(CRect(26, c.top, 214, c.bottom), edit->Calc(1));
    }
    edit->EnableMultLine(1);
    // With several lines the height no longer depends on the font: 5 pixels stay free above and
    // below, though the size is still 20 from the last row.
    EXPECT_EQ(CRect(26, 25, 214, 47), edit->Calc(1));
    edit->SetTextRect(CRect(30, 30, 100, 40));
    EXPECT_EQ(CRect(30, 30, 100, 40), edit->GetTextRect());
    // A rectangle set by the host is kept as long as no recalculation is asked for.
    EXPECT_EQ(CRect(30, 30, 100, 40), edit->Calc(0));
}

// ---- copies and hosts that delete the edit ------------------------------

TEST_F(EditTest, ACopyHasItsOwnIconAndNoNativeEdit)
{
    ProbeEdit* edit = Make();
    ASSERT_EQ(1, edit->SetIconImage(kIcon, 4));
    edit->SetTitle(L"name");
    ClickAt(CPoint(60, 36));
    ASSERT_TRUE(edit->HasOverlay());
    {
        // Made while an edit is open, the hardest case for a copy. The block destroys both copies
        // before the checks on the original, so an icon or native edit shared by mistake would
        // show there.
        ProbeEdit copy(*edit);
        EXPECT_NE(nullptr, copy.Icon());
        EXPECT_NE(edit->Icon(), copy.Icon());
        EXPECT_FALSE(copy.HasOverlay());
        EXPECT_EQ(L"name", std::wstring(copy.GetTitleEx()));
        ProbeEdit assigned(&dlg, 99, CRect(), L"");
        assigned = *edit;
        EXPECT_NE(edit->Icon(), assigned.Icon());
        EXPECT_FALSE(assigned.HasOverlay());
    }
    EXPECT_TRUE(edit->HasOverlay());
    EXPECT_TRUE(IsWindowVisible(Overlay())) << "the original keeps its edit";
}

TEST_F(EditTest, AHostMayDeleteTheEditFromEveryReportOfItsNativeEdit)
{
    // Each round deletes the control from another report: 26 while typing, 29 when the edit ends,
    // 30 at its start and 1 at the press.
    for (unsigned code : { 26u, 29u, 30u, 1u }) {
        SCOPED_TRACE(code);
        ProbeEdit* edit = Make();
        // Gives the edit a brush of its own, so the round can also check that it is deleted.
        edit->SetEditBKColor(RGB(1, 2, 3));
        bool deleted = false;
        dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) -> long {
            // Deletes only once. Some codes come twice, such as 29 at the end of an edit, and the
            // pointer is dead after the first.
            if (r.id == kID && r.code == code && !deleted) {
                deleted = true;
                dlg.Manager().RemoveControl(edit);
            }
            return 0;
        };
        ClickAt(CPoint(60, 36));
        HWND hEdit = Overlay();
        HBRUSH hBrush = nullptr;
        HFONT hFont = nullptr;
        // For 30 and 1 the control is already deleted during the click, so there is no window to
        // type into and the handles stay null.
        if (hEdit) {
            HDC hdc = GetDC(hEdit);
            // The brush and font handles must be fetched while the window lives; afterwards there
            // is nothing left to ask.
            hBrush = (HBRUSH)SendMessageW(hEdit, WM_CTLCOLOREDIT + 0x2000, (WPARAM)hdc, (LPARAM)hEdit);
            ReleaseDC(hEdit, hdc);
            hFont = (HFONT)SendMessageW(hEdit, WM_GETFONT, 0, 0);
            Type(hEdit, L"a");       // 26, from inside the edit's own WM_CHAR
            ClickAt(CPoint(300, 200));  // 29
        }
        // Lets any cleanup that waits for the native edit's own message to finish run before the
        // checks.
        VeskTest::PumpUntilIdle();
        EXPECT_TRUE(deleted);
        EXPECT_EQ(nullptr, Overlay()) << "no native edit left over";
        if (hBrush) {
            // GetObjectType() returns 0 for a handle that no longer names a GDI object.
            EXPECT_EQ(0u, GetObjectType(hBrush)) << "brush deleted";
        }
        if (hFont) {
            EXPECT_EQ(0u, GetObjectType(hFont)) << "font deleted";
        }
        // The handler refers to locals of this round, so it has to go before they do.
        dlg.onReport = nullptr;
        dlg.reports.clear();
    }
}

TEST_F(EditTest, AHostMayDeleteTheEditFromTheEndOfAnEditItsMoveOrHideCaused)
{
    // Three calls of the control itself that end an edit. The report deletes the object while its
    // own method is still running, so these methods must not touch a member after it.
    const std::function<void(ProbeEdit*)> ends[] = {
        [](ProbeEdit* e) { e->SetRect(CRect(20, 120, 220, 152)); },
        [](ProbeEdit* e) { e->SetVisible(0); },
        [](ProbeEdit* e) { e->GetControlTitle(); },
    };
    for (const auto& end : ends) {
        ProbeEdit* edit = Make();
        ClickAt(CPoint(60, 36));
        HWND hEdit = Overlay();
        ASSERT_NE(nullptr, hEdit);
        dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) -> long {
            // Setting the pointer to null records that the deletion took place; the check after
            // the pump reads it.
            if (r.code == Vesk::kCodeEditEnd && dlg.Manager().RemoveControl(edit))
                edit = nullptr;
            return 0;
        };
        end(edit);
        VeskTest::PumpUntilIdle();
        EXPECT_EQ(nullptr, edit) << "deleted from its first 29";
        EXPECT_FALSE(IsWindow(hEdit));
        dlg.onReport = nullptr;
    }
}

TEST_F(EditTest, AnEditInAPanelStartsOnceOnAPress)
{
    // Covers the whole client area, so the press reaches the edit through the panel and not
    // directly from the dialog.
    Vesk::MPanel* panel = dlg.Add(new Vesk::MPanel(&dlg, 50, CRect(0, 0, 400, 300)));
    MEdit* edit = dynamic_cast<MEdit*>(panel->CreateControl(L"MEdit", kID, kRect, L"tip", 1, 1));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(L"", std::wstring(edit->GetTitleEx())) << "the factory's title is the tip";
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);
    EXPECT_TRUE(IsWindowVisible(hEdit));
    EXPECT_EQ(hEdit, GetFocus());
    // The focus moves from the panel to the edit once: no edit ended and
    // started again.
    EXPECT_EQ(Codes({ 30, 1, 2 }), dlg.Codes(kID));
    ClickAt(CPoint(300, 250));
    EXPECT_FALSE(IsWindowVisible(hEdit));
    EXPECT_EQ(Codes({ 30, 1, 2, 29, 29 }), dlg.Codes(kID));
}

TEST_F(EditTest, HidingThePanelOfAnEditEndsItsEdit)
{
    Vesk::MPanel* panel = dlg.Add(new Vesk::MPanel(&dlg, 50, CRect(0, 0, 400, 300)));
    MControl* edit = panel->CreateControl(L"MEdit", kID, kRect, L"", 1, 1);
    ASSERT_NE(nullptr, edit);
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);
    // Makes sure the focus is on the edit inside the panel. Otherwise hiding the panel would not
    // test the way down to its child.
    ASSERT_EQ(edit, dlg.Manager().GetFocusControl());
    dlg.reports.clear();
    // The edit's own visibility is not changed; only its panel is hidden, and the open edit must
    // still be ended.
    panel->SetVisible(0);
    EXPECT_FALSE(IsWindowVisible(hEdit));
    EXPECT_EQ(Codes({ 29, 29 }), dlg.Codes(kID)) << "reported while the panel was still shown";
    EXPECT_EQ(nullptr, dlg.Manager().GetFocusControl());
}

TEST_F(EditTest, AHostMayCloseTheWindowFromATypingReport)
{
    Make();
    dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) -> long {
        // Destroys the dialog and its child, the native edit, from inside the handling of a typed
        // character. Code that runs after the report must not rely on either window.
        if (r.code == Vesk::kCodeTextChange)
            DestroyWindow(hwnd);
        return 0;
    };
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);
    Type(hEdit, L"q");  // the report comes after the edit's own WM_CHAR
    VeskTest::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(hEdit));
    dlg.onReport = nullptr;
}

TEST_F(EditTest, AHostMayMoveTheEditFromItsTypingReport)
{
    ProbeEdit* edit = Make();
    dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) -> long {
        // SetRect() ends the edit and drops its native window, here while that window may still
        // have its own WM_CHAR to finish.
        if (r.code == Vesk::kCodeTextChange)
            edit->SetRect(CRect(20, 120, 220, 152));
        return 0;
    };
    HWND hEdit = ClickToEdit();
    ASSERT_NE(nullptr, hEdit);
    Type(hEdit, L"z");
    VeskTest::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hEdit)) << "destroyed once its own message was done";
    EXPECT_EQ(L"z", std::wstring(edit->GetTitleEx()));
    dlg.onReport = nullptr;
    // The control works on after the move: a click at the new place makes a new native edit.
    ClickAt(CPoint(60, 136));
    EXPECT_NE(nullptr, Overlay());
}

} // namespace
