// The skinned dialog through real windows: its message cracker and hooks,
// modal results, the caption area, translucency, balloon anchors, painting,
// and a host deleting its dialog while the window goes.
#include "TestSupport.h"

#include "../../examples/sample/MessageLoop.h"
#include "core/Internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

using Vesk::CPoint;
using Vesk::CRect;
using Vesk::MControl;
using Vesk::MControlFont;
using Vesk::MDialog;
using Vesk::MObject;
using Vesk::PaintManager;
using VeskTest::Pixels;

namespace {

// Records what reaches the default window procedure behind the dialog.
std::vector<unsigned int> g_defaultMessages;

// Put behind the dialog by Open when recordDefault is true. It logs the message number and still
// forwards to DefWindowProcW, so default effects such as the destruction on WM_CLOSE keep
// happening.
LRESULT CALLBACK RecordingDefault(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    g_defaultMessages.push_back(uMsg);
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// Covers everything logged since Open last cleared the list, so a test can ask about any message
// sent after creation, in any order.
bool ReachedDefault(unsigned int uMsg)
{
    for (unsigned int m : g_defaultMessages)
        if (m == uMsg)
            return true;
    return false;
}

// A dialog that records rather than acts: its overrides add to vectors and counters, which a test
// reads once the window has handled its messages or is gone. A test sets hook or onUISize to
// change one step without a new subclass.
class TestDialog : public MDialog {
public:
    // The four arguments of one OnMessage call, so that a test can check both how many reports
    // came and what each carried.
    struct Report {
        unsigned id, code, wParam;
        long lParam;
    };
    std::vector<Report> reports;
    std::vector<CRect> initRects, sizeRects;
    // Runs inside UISize after the rectangle is recorded, so a test can change the layout in the
    // middle of a resize.
    std::function<void(CRect)> onUISize;
    // Runs before the dialog's cracker; return true to answer the message.
    std::function<bool(unsigned int, unsigned int, long, long&)> hook;
    std::vector<unsigned int> cracked;  // messages that reached the hooks
    int closes = 0, destroys = 0, postNcDestroys = 0;

    // With the defaults, alpha 255 and a white key, no translucency is expected: the window must
    // come up without WS_EX_LAYERED. The values are set here so that they are in place before Open
    // creates the window.
    TestDialog(int alpha = 255, COLORREF key = 0x00FFFFFF)
    {
        m_nWindowAlpha = alpha;
        m_clrTransparentKey = key;
    }
    bool closeWhenDeleted = true;  // false: the window outlives the object
    // Closing here, while the TestDialog part still exists, lets the messages of the destruction
    // reach its overrides and vectors. Virtual calls at this point go to TestDialog's versions, no
    // longer to those of a derived class.
    ~TestDialog() override
    {
        if (closeWhenDeleted)
            Close();
    }

    // Takes a size and a position and turns them into edges: Open(300, 200) at the default 60, 60
    // creates the rectangle (60, 60, 360, 260). False means Create failed and nothing was shown.
    bool Open(int cx, int cy, DWORD style = WS_POPUP, int x = 60, int y = 60, bool recordDefault = false)
    {
        // The log is global, so it is emptied first; otherwise entries from an earlier window
        // could satisfy ReachedDefault.
        if (recordDefault) {
            g_defaultMessages.clear();
            m_pfnOldWndProc = RecordingDefault;
        }
        if (!Create(nullptr, L"Vesk dialog test", style, 0, CRect(x, y, x + cx, y + cy)))
            return false;
        ::ShowWindow(m_hWnd, SW_SHOW);
        ::SetForegroundWindow(m_hWnd);
        ::SetFocus(m_hWnd);
        ::UpdateWindow(m_hWnd);
        // Showing, activating and focusing leave messages in the queue. Draining them gives the
        // test a quiet window, so that later counts come from its own input.
        VeskTest::PumpUntilIdle();
        return true;
    }
    // May be called again, as the destructor does after an explicit Close: a null or dead handle
    // skips DestroyWindow and only the pumping is repeated.
    void Close()
    {
        if (m_hWnd && IsWindow(m_hWnd))
            ::DestroyWindow(m_hWnd);
        VeskTest::PumpUntilIdle(10, 500);
    }
    HWND Handle() const { return m_hWnd; }
    PaintManager& Manager() { return m_PaintManager; }
    CRect Client() const { return m_rcClient; }

    // A hook that returns true ends the message here, with 0 as the answer unless it set result.
    // On false the message takes the normal path through MDialog.
    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override
    {
        if (hook) {
            long result = 0;
            if (hook(uMsg, wParam, lParam, result))
                return result;
        }
        return MDialog::OnWindowMessage(uMsg, wParam, lParam);
    }
    void InitUI(CRect rc) override { initRects.push_back(rc); }
    void UISize(CRect rc) override
    {
        sizeRects.push_back(rc);
        if (onUISize)
            onUISize(rc);
    }
    // Reports that controls send to their parent's OnBaseMessage are expected to arrive here, as
    // the click tests show.
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override
    {
        reports.push_back(Report{ uID, uCode, wParam, lParam });
        return 0;
    }
    int OnLButtonDown(unsigned int, CPoint) override { return Note(WM_LBUTTONDOWN); }
    int OnMouseMove(unsigned int, CPoint) override { return Note(WM_MOUSEMOVE); }
    // Counts the request and answers 1; the tests expect the close to go on to the window's
    // destruction after that.
    int OnClose() override
    {
        ++closes;
        return 1;
    }
    int OnDestroy() override
    {
        ++destroys;
        return 0;
    }
    // Leaves the object alive, unlike SelfDeletingDialog below, so the counters can still be read
    // after the window is gone.
    int PostNcDestroy() override
    {
        ++postNcDestroys;
        return 0;
    }

private:
    // Answers 0 so that a noted press is not used up: the caption tests need the same press to go
    // on and start a drag.
    int Note(unsigned int uMsg)
    {
        cracked.push_back(uMsg);
        return 0;
    }
};

// A control made by class name that reports a click as buttons do: code 2
// when a press inside ends inside.
class ClickReporter : public MControlFont {
public:
    using MControlFont::MControlFont;

protected:
    // The fill runs only when BeginCachedPicture answers true, while the copy to hdc runs on every
    // call. The picture has its own origin, so a control at (16, 76, 116, 104) fills (0, 0, 100,
    // 28).
    void DrawControl(HDC& hdc, CRect) override
    {
        if (BeginCachedPicture(hdc, m_rcControl.Width(), m_rcControl.Height())) {
            RECT all = { 0, 0, m_rcControl.Width(), m_rcControl.Height() };
            HBRUSH brush = CreateSolidBrush(RGB(55, 104, 250));
            FillRect(m_hMemDC, &all, brush);
            // The brush belongs to this call; without the delete each redraw would leak one GDI
            // handle.
            DeleteObject(brush);
        }
        BlitCachedPicture(hdc);
    }
    // The answer 1 takes the press, so it does not go on to the caption and start a window drag.
    int OnControlLButtonDown(unsigned int, CPoint) override
    {
        m_bDown = true;
        return 1;
    }
    // With the control at (40, 40, 140, 80), a press and a release at (60, 60) give a click, while
    // a release at (10, 10) gives none. The flag is cleared before the report goes out, and no
    // member is used after it, because the parent may react in any way.
    int OnControlLButtonUp(unsigned int, CPoint pt) override
    {
        bool click = m_bDown && m_rcControl.PtInRect(pt);
        m_bDown = false;
        if (click && m_pParent)
            m_pParent->OnBaseMessage(m_uID, Vesk::kCodeClick, 0, 0);
        return 1;
    }

private:
    bool m_bDown = false;
};

// Has the signature the class registry calls. The last int is accepted and ignored; the new
// control goes to whoever asked the factory for it.
MControl* MakeClickReporter(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                            int)
{
    return new ClickReporter(pParent, uID, rect, pszTitle, bVisible);
}

// A label drawing its title in the control's font, colour and alignment.
class Label : public MControlFont {
public:
    using MControlFont::MControlFont;

protected:
    // Works like ClickReporter's drawing but puts only text into the picture, with no fill beneath
    // it. The rectangle is the control's size counted from 0, 0.
    void DrawControl(HDC& hdc, CRect) override
    {
        if (BeginCachedPicture(hdc, m_rcControl.Width(), m_rcControl.Height())) {
            RECT all = { 0, 0, m_rcControl.Width(), m_rcControl.Height() };
            DrawControlText(m_hMemDC, all, m_strTitle);
        }
        BlitCachedPicture(hdc);
    }
};

// One WM_NCLBUTTONDOWN: the hit-test code from wParam and the pointer position, in screen
// coordinates, from lParam.
struct NcDown {
    WPARAM hit;
    POINT screen;
};

// Records the caption drags a dialog starts, without running the system's
// move loop.
void RecordDrags(TestDialog& dialog, std::vector<NcDown>& downs)
{
    // Replaces any hook set before. Messages other than WM_NCLBUTTONDOWN return false and reach
    // MDialog unchanged.
    dialog.hook = [&downs](unsigned int msg, unsigned int wParam, long lParam, long& result) {
        if (msg != WM_NCLBUTTONDOWN)
            return false;
        // The casts to short keep the sign: screen coordinates are negative on a monitor left of
        // or above the primary one, where a low word of 0xFFF6 must read as -10 and not 65526.
        downs.push_back(NcDown{ wParam, { (short)LOWORD(lParam), (short)HIWORD(lParam) } });
        result = 0;
        return true;
    };
}

// A real click: the pointer arrives first, as a user's would.
void Press(HWND hWnd, int x, int y)
{
    VeskTest::MoveMouse(hWnd, x, y);
    // Lets the move be handled before the button goes down, so that the dialog already knows what
    // lies under the pointer.
    VeskTest::PumpUntilIdle();
    VeskTest::Click(hWnd, x, y);
    VeskTest::PumpUntilIdle();
}

} // namespace

TEST(DialogTest, AFactoryControlReportsAClickToOnMessage)
{
    // Must come before CreateControl, which looks the class up by this name; an unregistered name
    // gives nullptr, as the next check but one shows.
    Vesk::Internal::RegisterControlClassForTesting(L"DialogTestButton", MakeClickReporter);
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(300, 200));
    EXPECT_EQ(nullptr, dialog.CreateControl(L"NoSuchClass", 5, CRect(0, 0, 10, 10), nullptr, 1, 0));
    MControl* button = dialog.CreateControl(L"DialogTestButton", 42, CRect(40, 40, 140, 80), L"OK", 1, 0);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(static_cast<MObject*>(&dialog), button->GetParantObject());
    EXPECT_EQ(&dialog.Manager(), button->GetManager());
    EXPECT_EQ(button, dialog.GetControl(42));
    // Exactly one control: the failed NoSuchClass call added nothing.
    ASSERT_EQ(1u, dialog.GetControls()->size());

    // Area controls are kept in a list of their own. This one covers y from 0 to 30, clear of the
    // press at (60, 60), so the single report can come only from control 42.
    MControl* area = dialog.CreateArea(L"DialogTestButton", 43, CRect(0, 0, 300, 30), nullptr, 1, 0);
    ASSERT_NE(nullptr, area);
    EXPECT_EQ(1u, dialog.Manager().m_vecAreaControls.size());

    Press(dialog.Handle(), 60, 60);
    ASSERT_EQ(1u, dialog.reports.size());
    EXPECT_EQ(42u, dialog.reports[0].id);
    EXPECT_EQ((unsigned)Vesk::kCodeClick, dialog.reports[0].code);
    EXPECT_EQ(0u, dialog.reports[0].wParam);
    EXPECT_EQ(0, dialog.reports[0].lParam);
    EXPECT_EQ(1, dialog.IsClass(L"MDialog"));
}

TEST(DialogTest, APressGoesToWhatLiesUnderTheRestingPointer)
{
    TestDialog dialog;
    std::vector<NcDown> downs;
    // Client area without a control acts as caption, so a press that missed the controls would
    // start a drag. Recording it makes such a miss visible in downs.
    RecordDrags(dialog, downs);
    ASSERT_TRUE(dialog.Open(300, 200));
    // Rests the pointer at (60, 60). The steps below call Click alone, so the dialog gets no fresh
    // move from the test before each press.
    VeskTest::MoveMouse(dialog.Handle(), 60, 60);
    VeskTest::PumpUntilIdle();

    // A control appears under the pointer, which does not move.
    MControl* below = new ClickReporter(&dialog, 7, CRect(40, 40, 140, 80));
    // The dialog owns the control from here on, so the test does not delete it.
    dialog.Manager().AddControl(below);
    VeskTest::Click(dialog.Handle(), 60, 60);
    VeskTest::PumpUntilIdle();
    ASSERT_EQ(1u, dialog.reports.size());
    EXPECT_EQ(7u, dialog.reports[0].id);
    EXPECT_TRUE(downs.empty()) << "the control took the press, not the caption";

    // The hover control is hidden under the resting pointer: the control
    // beneath it takes the next click.
    MControl* above = new ClickReporter(&dialog, 8, CRect(50, 50, 100, 70));
    // Both controls contain (60, 60); the one added later is expected to lie on top and take the
    // click.
    dialog.Manager().AddControl(above);
    VeskTest::Click(dialog.Handle(), 60, 60);
    VeskTest::PumpUntilIdle();
    ASSERT_EQ(2u, dialog.reports.size());
    EXPECT_EQ(8u, dialog.reports[1].id);
    // Hiding keeps the control in the list. The next click at the same point must then pass it
    // over and report id 7 again.
    above->SetVisible(0);
    VeskTest::Click(dialog.Handle(), 60, 60);
    VeskTest::PumpUntilIdle();
    ASSERT_EQ(3u, dialog.reports.size());
    EXPECT_EQ(7u, dialog.reports[2].id);
}

TEST(DialogTest, CloseRequestsEndTheModalLoopWithTheirResult)
{
    // The member pointer lets one loop run each closing method through the same steps. DoClose has
    // no ID constant in the table; its 2 is the same value as IDCANCEL.
    struct Case {
        const char* what;
        void (MDialog::*close)();
        unsigned int result;
    };
    const Case cases[] = {
        { "DoOK", &MDialog::DoOK, IDOK },     { "DoCancel", &MDialog::DoCancel, IDCANCEL },
        { "DoClose", &MDialog::DoClose, 2 },  { "DoYes", &MDialog::DoYes, IDYES },
        { "DoNo", &MDialog::DoNo, IDNO },
    };
    for (const Case& test : cases) {
        TestDialog dialog;
        ASSERT_TRUE(dialog.Create(nullptr, L"modal", WS_POPUP, 0, CRect(50, 50, 250, 150))) << test.what;
        (dialog.*test.close)();
        // The close was requested before the loop starts, so ShowModal must find the request
        // waiting and return its result; if the request were lost, the call would block.
        EXPECT_EQ(test.result, dialog.ShowModal()) << test.what;
        // Holds whether the dialog cleared its handle or kept the old one, since IsWindow is false
        // for both.
        EXPECT_FALSE(IsWindow(dialog.Handle())) << test.what;
        EXPECT_EQ(1, dialog.closes) << test.what;
        EXPECT_EQ(1, dialog.postNcDestroys) << test.what;
    }
}

TEST(DialogTest, TheCrackerFeedsTheHooksFirstAndKeepsEraseFromTheDefault)
{
    TestDialog dialog;
    std::vector<NcDown> downs;
    // The press sent below lands on empty client area, which counts as caption. The hook keeps it
    // from entering the system's move loop, which would hold up the test.
    RecordDrags(dialog, downs);
    ASSERT_TRUE(dialog.Open(200, 120, WS_POPUP, 60, 60, true));
    ASSERT_EQ(1u, dialog.initRects.size());
    EXPECT_EQ(CRect(0, 0, 200, 120), dialog.initRects[0]) << "InitUI gets the client rectangle";

    HDC dc = GetDC(dialog.Handle());
    // The answer 1 tells Windows that the background is taken care of. If the message went on to
    // the default procedure, the class brush could flash before the skin is painted.
    EXPECT_EQ(1, SendMessageW(dialog.Handle(), WM_ERASEBKGND, (WPARAM)dc, 0));
    ReleaseDC(dialog.Handle(), dc);
    EXPECT_FALSE(ReachedDefault(WM_ERASEBKGND));

    dialog.cracked.clear();  // the pointer may have crossed the new window
    SendMessageW(dialog.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 100));
    SendMessageW(dialog.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(150, 100));
    SendMessageW(dialog.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    // The button-up sent between the two is missing from the list because TestDialog overrides no
    // hook that notes it.
    EXPECT_EQ((std::vector<unsigned int>{ WM_LBUTTONDOWN, WM_MOUSEMOVE }), dialog.cracked);

    // What the paint manager leaves goes on to the default procedure.
    SendMessageW(dialog.Handle(), WM_SETTEXT, 0, (LPARAM)L"renamed");
    EXPECT_TRUE(ReachedDefault(WM_SETTEXT));

    // A plain WM_CLOSE runs the hook and then the default destruction.
    SendMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(dialog.Handle()));
    EXPECT_EQ(1, dialog.closes);
    EXPECT_EQ(1, dialog.destroys);
    EXPECT_EQ(1, dialog.postNcDestroys);
    // The dialog is a local object and outlives its window, so its manager can still be inspected
    // here.
    EXPECT_EQ(0, dialog.Manager().m_bInit) << "the paint manager released its data";
}

TEST(DialogTest, CreationRemovesTheSystemCaptionAndFrame)
{
    TestDialog dialog;
    // WS_OVERLAPPEDWINDOW asks for both a caption and a sizing frame, so the zeros below show that
    // creation took them away.
    ASSERT_TRUE(dialog.Open(240, 160, WS_OVERLAPPEDWINDOW));
    LONG style = GetWindowLongW(dialog.Handle(), GWL_STYLE);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME; zero means that both are gone.
    EXPECT_EQ(0, style & WS_CAPTION);
    EXPECT_EQ(0, style & WS_THICKFRAME);
    // Compares with the full mask, because a plain non-zero test would pass with only one of the
    // two bits set.
    EXPECT_EQ(WS_CLIPSIBLINGS | WS_CLIPCHILDREN, style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
}

TEST(DialogTest, TheCaptionFollowsResizesAndMovesTheWindow)
{
    TestDialog dialog;
    std::vector<NcDown> downs;
    RecordDrags(dialog, downs);
    ASSERT_TRUE(dialog.Open(200, 150));
    CRect caption;
    dialog.Manager().GetCaptionRect(caption);
    // Until a host sets a band of its own, the whole client area is the caption.
    EXPECT_EQ(CRect(0, 0, 200, 150), caption);

    // SWP_NOMOVE makes the two zeros count for nothing. The popup has no frame, so the outer size
    // 320 x 240 is also the client size expected below.
    SetWindowPos(dialog.Handle(), nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER);
    VeskTest::PumpUntilIdle();
    ASSERT_FALSE(dialog.sizeRects.empty());
    EXPECT_EQ(CRect(0, 0, 320, 240), dialog.sizeRects.back());
    EXPECT_EQ(CRect(0, 0, 320, 240), dialog.Client());
    dialog.Manager().GetCaptionRect(caption);
    EXPECT_EQ(CRect(0, 0, 320, 240), caption);

    // An empty part anywhere moves the window.
    Press(dialog.Handle(), 250, 200);
    // The point (250, 200) lies outside the first 200 x 150 client area, so this drag also proves
    // that the caption grew with the window.
    ASSERT_EQ(1u, downs.size());
    EXPECT_EQ((WPARAM)HTCAPTION, downs[0].hit);
    // The drag message carries screen coordinates: with the client origin at (60, 60), the client
    // point (250, 200) becomes (310, 260).
    POINT screen = { 250, 200 };
    ClientToScreen(dialog.Handle(), &screen);
    EXPECT_EQ(screen.x, downs[0].screen.x);
    EXPECT_EQ(screen.y, downs[0].screen.y);

    dialog.EnableWndDrag(0);
    Press(dialog.Handle(), 250, 200);
    EXPECT_EQ(1u, downs.size()) << "dragging switched off";
    dialog.EnableWndDrag(1);

    // A host's caption band set in UISize survives the resize that calls it.
    dialog.onUISize = [&dialog](CRect rc) { dialog.SetCaptionRect(CRect(0, 0, rc.right, 30)); };
    SetWindowPos(dialog.Handle(), nullptr, 0, 0, 300, 220, SWP_NOMOVE | SWP_NOZORDER);
    VeskTest::PumpUntilIdle();
    // The band is now (0, 0, 300, 30). The press at y = 100 misses it and leaves the count at 1;
    // the one at y = 10 hits it and makes it 2.
    Press(dialog.Handle(), 150, 100);
    EXPECT_EQ(1u, downs.size()) << "below the band";
    Press(dialog.Handle(), 150, 10);
    EXPECT_EQ(2u, downs.size()) << "inside the band";
}

TEST(DialogTest, TranslucencyAppliesTheWindowAlphaOrColourKey)
{
    // The flags field is the exact value expected back, so a window with both attributes applied
    // fails too. The third case sets both an alpha and a key and expects the alpha alone.
    struct Case {
        const char* what;
        int alpha;
        COLORREF key;
        DWORD flags;
    };
    const Case cases[] = {
        { "alpha", 200, 0x00FFFFFF, LWA_ALPHA },
        { "colour key", 255, RGB(255, 0, 255), LWA_COLORKEY },
        { "alpha wins over a key", 128, RGB(255, 0, 255), LWA_ALPHA },
    };
    for (const Case& test : cases) {
        TestDialog dialog(test.alpha, test.key);
        ASSERT_TRUE(dialog.Open(120, 80)) << test.what;
        EXPECT_TRUE(GetWindowLongW(dialog.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) << test.what;
        COLORREF key = 0;
        BYTE alpha = 0;
        DWORD flags = 0;
        // This call succeeds only for a window set up with SetLayeredWindowAttributes, so it also
        // checks how the translucency was applied.
        ASSERT_TRUE(GetLayeredWindowAttributes(dialog.Handle(), &key, &alpha, &flags)) << test.what;
        EXPECT_EQ(test.flags, flags) << test.what;
        // Only the value named by the flags has a meaning, so the other one is not compared.
        if (flags == LWA_ALPHA)
            EXPECT_EQ(test.alpha, alpha) << test.what;
        else
            EXPECT_EQ(test.key, key) << test.what;
    }
    TestDialog opaque;
    ASSERT_TRUE(opaque.Open(120, 80));
    EXPECT_FALSE(GetWindowLongW(opaque.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST(DialogTest, BalloonAnchorsLieUnderTheControl)
{
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(200, 100, WS_POPUP, 70, 90));
    MControl* control = new ClickReporter(&dialog, 1, CRect(10, 20, 110, 40));
    dialog.Manager().AddControl(control);
    struct Case {
        unsigned int type;
        POINT client;
    };
    // The control is (10, 20, 110, 40), so each anchor has its bottom, y = 40. Type 0 takes the
    // left edge 10, type 1 the middle (10 + 110) / 2 = 60, type 2 the right edge 110, and the
    // unknown type 9 falls back to the left.
    const Case cases[] = { { 0, { 10, 40 } }, { 1, { 60, 40 } }, { 2, { 110, 40 } }, { 9, { 10, 40 } } };
    for (const Case& test : cases) {
        POINT expected = test.client;
        // Anchors are given in screen coordinates. With the window at (70, 90), type 1 is expected
        // at (60 + 70, 40 + 90) = (130, 130).
        ClientToScreen(dialog.Handle(), &expected);
        POINT pt = dialog.GetAirBladderPoint(control, test.type);
        EXPECT_EQ(expected.x, pt.x) << "type " << test.type;
        EXPECT_EQ(expected.y, pt.y) << "type " << test.type;
    }
    POINT none = dialog.GetAirBladderPoint(nullptr, 1);
    EXPECT_EQ(0, none.x);
    EXPECT_EQ(0, none.y);

    // A zero in either coordinate is enough for a refusal; the message is accepted only in the
    // third call, where both are non-zero.
    EXPECT_EQ(0, dialog.SetAirBladderMsg(L"tip", POINT{ 0, 50 }, Vesk::AIRBLADDER_TYPE_TIMED));
    EXPECT_EQ(0, dialog.SetAirBladderMsg(L"tip", POINT{ 50, 0 }, Vesk::AIRBLADDER_TYPE_TIMED));
    EXPECT_EQ(1, dialog.SetAirBladderMsg(L"tip", POINT{ 50, 50 }, Vesk::AIRBLADDER_TYPE_TIMED));
}

namespace {

// Adds one to the caller's counter when it is destroyed, so a test can tell a leak (0) from a
// single deletion (1). The counter is held by reference and must outlive the control.
class CountedControl : public ClickReporter {
public:
    CountedControl(MObject* pParent, int& deleted) : ClickReporter(pParent, 1, CRect(0, 0, 10, 10)), m_deleted(deleted)
    {
    }
    ~CountedControl() override { ++m_deleted; }

private:
    int& m_deleted;
};

} // namespace

TEST(DialogTest, ControlsAddedWithoutAWindowAreStillOwned)
{
    // Declared outside the inner blocks because the controls write to it while the dialogs are
    // being destroyed at the end of those blocks.
    int deleted = 0;
    {
        TestDialog never;
        never.Manager().AddControl(new CountedControl(&never, deleted));
    }
    EXPECT_EQ(1, deleted) << "a dialog that never had a window";
    {
        TestDialog closed;
        ASSERT_TRUE(closed.Open(100, 60));
        closed.Close();
        // The cleanup that came with the window has already run, so this control can be deleted
        // only when the dialog object itself goes.
        closed.Manager().AddControl(new CountedControl(&closed, deleted));
    }
    EXPECT_EQ(2, deleted) << "a control added after the window went";
}

TEST(DialogTest, ADialogWithoutAWindowAnswersNeutrally)
{
    TestDialog dialog;
    EXPECT_EQ(nullptr, dialog.GetControl(1));
    EXPECT_TRUE(dialog.GetControls()->empty());
    EXPECT_EQ(0, dialog.LoadBKImage(L"dialogtest_missing.png"));
    EXPECT_EQ(0, dialog.SetAirBladderMsg(L"tip", POINT{ 0, 0 }, Vesk::AIRBLADDER_TYPE_STAY));
    POINT pt = dialog.GetAirBladderPoint(nullptr, 0);
    EXPECT_EQ(0, pt.x);
    // None of these calls has a result to compare. The test asks only that they return without a
    // window to act on.
    dialog.DoOK();
    dialog.DoNo();
    dialog.OnMinimize();
    dialog.OnMaximize();
    dialog.SetupBackTranslucent();
    dialog.SetCaptionRect(CRect(0, 0, 10, 10));
    dialog.SetMTimer(10);
    dialog.KillMTimer(0);
    // Without a window there is nothing to wait for, so ShowModal must return -1, seen here as
    // unsigned, instead of entering its loop.
    EXPECT_EQ(0xFFFFFFFFu, dialog.ShowModal());
    EXPECT_EQ(0, dialog.OnBaseMessage(1, 2, 0, 0));
    dialog.SetTooltipCtrlID(7);
    EXPECT_EQ(7, dialog.GetTooltipCtrlID());
    EXPECT_EQ(0, dialog.Manager().GetTooltipCtrlID()) << "the dialog keeps its own id";
}

TEST(DialogTest, PaintsTheBackgroundAndItsControlsInTheLibraryFaces)
{
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(320, 120));
    // The first colour fills the background and the second draws the border; the pixel checks
    // below read both back.
    dialog.Manager().SetBackColor(RGB(20, 22, 27), RGB(44, 49, 59));
    auto* title = new Label(&dialog, 1, CRect(16, 16, 304, 64), L"Vesk M1 Wireless");
    title->SetFont(L"Open Sans Semibold", 28, Gdiplus::FontStyleRegular);
    // The text colour is written with alpha first, unlike the COLORREF values around it. Its blue
    // byte, 0xEE, is what the pixel count at the end looks for.
    title->SetTextColor(0xFFE8EAEE);
    dialog.Manager().AddControl(title);
    auto* button = new ClickReporter(&dialog, 2, CRect(16, 76, 116, 104));
    dialog.Manager().AddControl(button);
    // A failed load returns 0 and must leave the control drawing its own picture, which the check
    // at (60, 90) confirms.
    EXPECT_EQ(0, button->SetImage(L"dialogtest_missing.png", 4)) << "a missing skin image";
    EXPECT_EQ(0, dialog.LoadBKImage(L"dialogtest_missing_back.png"));

    Pixels shot = VeskTest::CaptureClient(dialog.Handle());
    EXPECT_EQ(1, dialog.SaveSnapshot(VeskTest::ArtifactPath(L"dialog_paint.png").c_str()));
    ASSERT_FALSE(shot.Empty());
    // RgbAt puts red in the high byte, so RGB(20, 22, 27) reads 0x14161B. The point lies right of
    // the button, which ends at x = 116, and below the title, which ends at y = 64.
    EXPECT_EQ(0x14161Bu, shot.RgbAt(200, 90)) << "background colour";
    EXPECT_EQ(0x2C313Bu, shot.RgbAt(0, 60)) << "one-pixel border";
    EXPECT_EQ(0x3768FAu, shot.RgbAt(60, 90)) << "the control's picture";
    EXPECT_EQ(L"Open Sans Semibold", VeskTest::GdiFaceOf(title->GetGDIFont())) << "GDI knows the library's face";
    // Counts pixels in the title's rectangle whose blue byte is above 0xC0. The text's 0xEE passes
    // and the background's 0x1B does not. The limit of 200 leaves room for differences in edge
    // smoothing, and the button, also strong in blue, lies outside the loops.
    int light = 0;
    for (int y = 16; y < 64; ++y)
        for (int x = 16; x < 304; ++x)
            if ((shot.RgbAt(x, y) & 0xFF) > 0xC0)
                ++light;
    EXPECT_GT(light, 200) << "the title's text is drawn";
}

namespace {

// A dialog that lives in pages of its own, which become inaccessible when
// it is deleted; a vectored handler notes every access to them afterwards
// (window procedures may swallow the fault itself, so a crash alone would
// not show it).
class WatchedDialog : public TestDialog {
public:
    static int deleted;
    static volatile bool touchedAfterDelete;
    // Kept from one test to the next, while DeletionWatch resets the other two. The pages are
    // never given back, so old ranges stay valid and a late access to an earlier dialog is still
    // noticed.
    static std::vector<std::pair<ULONG_PTR, ULONG_PTR>> freed;

    // VirtualAlloc hands out whole pages, so closing them later affects no other object. Derived
    // classes inherit this operator, and size is then their own full size.
    static void* operator new(size_t size)
    {
        void* p = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    // Runs after the destructors. The virtual destructor makes size that of the most derived
    // class, so the recorded range [p, p + size) covers the whole object, paint manager included.
    static void operator delete(void* p, size_t size)
    {
        // The pages stay reserved, so that no later allocation reuses them.
        DWORD old = 0;
        VirtualProtect(p, size, PAGE_NOACCESS, &old);
        freed.push_back({ (ULONG_PTR)p, (ULONG_PTR)p + size });
        ++deleted;
    }
    // For an access violation, the second entry of ExceptionInformation is the address that was
    // touched. The handler only takes note: it continues the search each time, so the fault goes
    // on to whatever would have handled it.
    static LONG CALLBACK Watch(EXCEPTION_POINTERS* info)
    {
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
            ULONG_PTR address = record->ExceptionInformation[1];
            for (const auto& range : freed)
                if (address >= range.first && address < range.second)
                    touchedAfterDelete = true;
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }
};
int WatchedDialog::deleted = 0;
volatile bool WatchedDialog::touchedAfterDelete = false;
std::vector<std::pair<ULONG_PTR, ULONG_PTR>> WatchedDialog::freed;

// Watches the freed dialogs for the life of a test.
class DeletionWatch {
public:
    // The 1 puts this handler first in the chain, ahead of the handlers already added. The
    // counters start at zero for each watch, so it must be created before the dialogs it is to
    // count.
    DeletionWatch() : m_handler(AddVectoredExceptionHandler(1, WatchedDialog::Watch))
    {
        WatchedDialog::deleted = 0;
        WatchedDialog::touchedAfterDelete = false;
    }
    ~DeletionWatch() { RemoveVectoredExceptionHandler(m_handler); }

private:
    PVOID m_handler;
};

// A host that deletes its dialog when the window is gone.
class SelfDeletingDialog : public WatchedDialog {
public:
    // Needs a dialog made with new. The object is gone after the delete, so nothing in this
    // function may use a member afterwards, and the caller must not either.
    int PostNcDestroy() override
    {
        delete this;
        return 0;
    }
};

class TickingControl : public ClickReporter {
public:
    using ClickReporter::ClickReporter;

protected:
    int OnControlTimer() override { return 1; }
};

} // namespace

TEST(DialogTest, AHostMayDeleteItsDialogWhenTheWindowGoes)
{
    DeletionWatch watch;
    // Modal: the loop ends on the result without touching the object.
    auto* modal = new SelfDeletingDialog;
    ASSERT_TRUE(modal->Create(nullptr, L"modal", WS_POPUP, 0, CRect(50, 50, 250, 150)));
    auto* ticking = new TickingControl(modal, 1, CRect(10, 10, 50, 50));
    modal->Manager().AddControl(ticking);
    // The control is entered for the tick first, then the timer starts. The short interval of 1
    // makes it likely that ticks are still under way while the window goes.
    modal->Manager().AddMTimer(ticking);
    modal->Manager().SetMTimer(1);
    modal->DoYes();
    // From here on modal points to a deleted object; the checks read only the returned value and
    // static members.
    EXPECT_EQ((unsigned int)IDYES, modal->ShowModal());
    EXPECT_EQ(1, WatchedDialog::deleted);

    // Modeless: destroyed from inside one of its own messages.
    auto* modeless = new SelfDeletingDialog;
    ASSERT_TRUE(modeless->Open(200, 100));
    // Copied now, because the dialog cannot be asked for its handle once it has deleted itself.
    HWND hWnd = modeless->Handle();
    modeless->Manager().AddControl(new ClickReporter(modeless, 1, CRect(0, 0, 20, 20)));
    modeless->Manager().SetMTimer(1);
    modeless->DoClose();
    VeskTest::PumpUntil([&] { return !IsWindow(hWnd); });
    VeskTest::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hWnd));
    // The modal and the modeless dialog share one watch, so the count has reached 2.
    EXPECT_EQ(2, WatchedDialog::deleted);
    EXPECT_FALSE(WatchedDialog::touchedAfterDelete) << "the library used a deleted dialog";
}

TEST(DialogTest, ADialogDeletedBeforeItsWindowLeavesTheWindowToTheDefault)
{
    DeletionWatch watch;
    auto* dialog = new WatchedDialog;
    ASSERT_TRUE(dialog->Open(200, 100));
    HWND hWnd = dialog->Handle();
    auto* ticking = new TickingControl(dialog, 1, CRect(10, 10, 50, 50));
    dialog->Manager().AddControl(ticking);
    dialog->Manager().AddMTimer(ticking);
    dialog->Manager().SetMTimer(1);
    // Without this, the destructor would destroy the window as well, and there would be no window
    // left over to test.
    dialog->closeWhenDeleted = false;
    delete dialog;
    ASSERT_TRUE(IsWindow(hWnd)) << "the window stays open";

    // Its messages keep coming and must not reach the deleted object.
    SendMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    // The resize, the repaint and the pumping after it send size, paint and leftover timer
    // messages to a window whose dialog is already gone.
    SetWindowPos(hWnd, nullptr, 0, 0, 260, 140, SWP_NOMOVE | SWP_NOZORDER);
    InvalidateRect(hWnd, nullptr, FALSE);
    UpdateWindow(hWnd);
    VeskTest::PumpFor(60);
    // With its dialog deleted, the window has no owner to close it, so the test does so; the
    // destroy messages too must stay clear of the freed pages.
    DestroyWindow(hWnd);
    VeskTest::PumpUntilIdle();
    EXPECT_FALSE(WatchedDialog::touchedAfterDelete) << "a message reached the deleted dialog";
}

namespace {

// A control that reports from the one handler a walk of the window calls it
// in; its report makes the host below close and delete its dialog.
class WalkReporter : public ClickReporter {
public:
    enum Handler { kTimer, kMove, kKey, kPress, kRelease, kDoubleClick, kWindowMessage, kFocusLoss, kWheel };
    WalkReporter(MObject* pParent, unsigned int uID, CRect rect, Handler handler)
        : ClickReporter(pParent, uID, rect), m_handler(handler)
    {
        m_bDblClk = 1;
        m_bRunTimer = 1;
    }
    long OnWindowMessage(unsigned int uMsg, unsigned int, long) override
    {
        if (m_handler == kWindowMessage && uMsg == WM_APP)
            Report(Vesk::kCodeClick);
        return 0;  // not consumed: the walk goes on
    }
    // Only the loss of focus reports. Giving the control the focus, as the trigger does first,
    // must not close the dialog early.
    int SetControlFocus(int bFocus) override
    {
        if (m_handler == kFocusLoss && !bFocus)
            Report(Vesk::kCodeEditEnd);
        return 0;
    }

protected:
    int OnControlTimer() override { return m_handler == kTimer ? Report(Vesk::kCodeRepeat) : 0; }
    int OnControlMouseMove(unsigned int, CPoint) override { return m_handler == kMove ? Report(Vesk::kCodePosition) : 0; }
    int OnControlKeyDown(unsigned int, unsigned int, unsigned int) override
    {
        return m_handler == kKey ? Report(Vesk::kCodeKeyToggle) : 0;
    }
    // Answers 1 whichever handler is chosen, so the press is also taken in the release and
    // double-click cases, where the report comes later.
    int OnControlLButtonDown(unsigned int, CPoint) override
    {
        if (m_handler == kPress)
            Report(Vesk::kCodePress);
        return 1;
    }
    int OnControlLButtonUp(unsigned int, CPoint) override
    {
        if (m_handler == kRelease)
            Report(Vesk::kCodeClick);
        return 1;
    }
    int OnControlLButtonDblClk(unsigned int, CPoint) override
    {
        return m_handler == kDoubleClick ? Report(Vesk::kCodeDoubleClick) : 0;
    }
    int OnControlScroll(int, unsigned int, CPoint) override { return m_handler == kWheel ? Report(Vesk::kCodePosition) : 0; }

private:
    // Reports last and answers "not handled", so that every walk goes on
    // after the call.
    int Report(unsigned int uCode)
    {
        // The parent may delete this control during the call, so no member may be used after it.
        if (m_pParent)
            m_pParent->OnBaseMessage(m_uID, uCode, 0, 0);
        return 0;
    }
    Handler m_handler;
};

// The host pattern: the first report closes the window, and the window's
// end deletes the dialog.
class ClosingDialog : public WatchedDialog {
public:
    ClosingDialog() { closeWhenDeleted = false; }
    unsigned int closeOn = 0;  // the code that closes; 0: any
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override
    {
        TestDialog::OnMessage(uID, uCode, wParam, lParam);
        // The flag is set before DestroyWindow because the destruction can raise further reports,
        // which would otherwise start it again. DestroyWindow ends in PostNcDestroy and the
        // deletion of this object, so after that call only the constant may be returned.
        if (!m_bClosing && (closeOn == 0 || uCode == closeOn)) {
            m_bClosing = true;
            DestroyWindow();
        }
        return 0;
    }
    int PostNcDestroy() override
    {
        delete this;
        return 0;
    }

private:
    bool m_bClosing = false;
};

// A clock that moves only when a test adds to it, so a long press can be made to last a second
// without waiting.
DWORD g_walkClock = 1000;
DWORD WalkClock() { return g_walkClock; }

// Sent rather than posted, so the whole tick runs before the call returns. It carries the
// manager's current timer id, so SetMTimer must have been called before.
void SendTick(ClosingDialog& dlg)
{
    SendMessageW(dlg.Handle(), PaintManager::TickMessage(), (WPARAM)dlg.Manager().m_uMTimerID, 0);
}

} // namespace

// A host whose OnMessage closes the window and whose PostNcDestroy deletes
// the dialog, answering a report raised inside each of the window's walks
// and dispatches: the library touches neither the deleted dialog (its
// paint manager included) nor the locks that went with it.
TEST(DialogTest, AHostMayDeleteItsDialogFromAReportInsideAnyWalk)
{
    using Trigger = std::function<void(ClosingDialog&, MControl*)>;
    // Only moves and presses; the cases that need a release send it themselves.
    const auto press = [](HWND h, int x, int y) {
        VeskTest::SendMove(h, x, y);
        VeskTest::SendDown(h, x, y);
    };
    const struct {
        const char* pszWalk;
        int nHandler;  // a WalkReporter handler, or -1 for the library control the trigger makes
        Trigger trigger;
    } cases[] = {
        { "multimedia tick", WalkReporter::kTimer,
          [](ClosingDialog& d, MControl* c) {
              d.Manager().AddMTimer(c);
              // The long interval keeps real ticks away, so the one sent by hand on the next line
              // is the one that runs the walk.
              d.Manager().SetMTimer(1000);
              SendTick(d);
          } },
        { "control timer", WalkReporter::kTimer, [](ClosingDialog& d, MControl* c) { d.Manager().SetTimer(c, 1, 10); } },
        { "mouse-move walk", WalkReporter::kMove, [](ClosingDialog& d, MControl*) { VeskTest::SendMove(d.Handle(), 30, 30); } },
        { "key walk", WalkReporter::kKey, [](ClosingDialog& d, MControl*) { SendMessageW(d.Handle(), WM_KEYDOWN, 'K', 0); } },
        { "press", WalkReporter::kPress, [&](ClosingDialog& d, MControl*) { press(d.Handle(), 30, 30); } },
        { "release", WalkReporter::kRelease,
          [&](ClosingDialog& d, MControl*) {
              press(d.Handle(), 30, 30);
              VeskTest::SendUp(d.Handle(), 30, 30);
          } },
        { "double click", WalkReporter::kDoubleClick,
          [&](ClosingDialog& d, MControl*) {
              press(d.Handle(), 30, 30);
              VeskTest::SendUp(d.Handle(), 30, 30);
              SendMessageW(d.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 30));
          } },
        { "window-message walk", WalkReporter::kWindowMessage,
          [](ClosingDialog& d, MControl*) { SendMessageW(d.Handle(), WM_APP, 0, 0); } },
        { "focus taken by a press", WalkReporter::kFocusLoss,
          [&](ClosingDialog& d, MControl* c) {
              // The press at (150, 30) falls on the neighbouring control (120, 20, 200, 60), which
              // takes the focus away from the reporter.
              d.SetFocusControl(c);
              press(d.Handle(), 150, 30);
          } },
        { "wheel", WalkReporter::kWheel,
          [](ClosingDialog& d, MControl*) {
              VeskTest::SendMove(d.Handle(), 30, 30);
              // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates, so the
              // point has to be converted first.
              POINT pt = { 30, 30 };
              ClientToScreen(d.Handle(), &pt);
              SendMessageW(d.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
          } },
        { "long-press repeat (code 32) in the tick", -1,
          [&](ClosingDialog& d, MControl*) {
              // Restricts the closing to the repeat report, so that another report, such as one
              // from the press itself, cannot end the dialog before the tick.
              d.closeOn = Vesk::kCodeRepeat;
              auto* held = new Vesk::LongPressButton(&d, 7, CRect(20, 80, 100, 120), L"+");
              d.Manager().AddControl(held);
              held->AddMTimer();
              d.Manager().SetMTimer(1000);
              press(d.Handle(), 30, 90);
              // Moves the clock on by 1000 after the press, so that the button counts as held long
              // enough when the tick arrives.
              g_walkClock += 1000;
              SendTick(d);
          } },
        { "Space toggle (code 7) in the key walk", -1,
          [](ClosingDialog& d, MControl*) {
              d.closeOn = Vesk::kCodeKeyToggle;
              auto* check = new Vesk::CCheckButton(&d, 8, CRect(20, 80, 100, 120), L"check");
              d.Manager().AddControl(check);
              // The key goes to the control with the focus, so the check button needs it before
              // Space is sent.
              d.SetFocusControl(check);
              SendMessageW(d.Handle(), WM_KEYDOWN, VK_SPACE, 0);
          } },
    };
    Vesk::Internal::SetTickSourceForTesting(WalkClock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWalk);
        printf("  %s\n", c.pszWalk);
        // Flushed at once, so that the name of the walk is already out if the process dies in it.
        fflush(stdout);
        DeletionWatch watch;
        auto* dlg = new ClosingDialog;
        ASSERT_TRUE(dlg->Open(240, 160)) << c.pszWalk;
        // Taken before the trigger. After that dlg may be deleted, and the checks use this handle
        // and static members only.
        HWND hWnd = dlg->Handle();
        MControl* reporter = nullptr;
        // For -1 no reporter is made; the trigger then gets nullptr and adds a library control of
        // its own.
        if (c.nHandler >= 0) {
            reporter = new WalkReporter(dlg, 5, CRect(20, 20, 100, 60), (WalkReporter::Handler)c.nHandler);
            dlg->Manager().AddControl(reporter);
        }
        // More controls after the reporter, so that every walk has more to do.
        dlg->Manager().AddControl(new ClickReporter(dlg, 6, CRect(120, 20, 200, 60)));
        dlg->Manager().AddControl(new ClickReporter(dlg, 9, CRect(120, 80, 200, 120)));
        c.trigger(*dlg, reporter);
        // Most triggers have destroyed the window by now. The control-timer case still needs its
        // timer message, which arrives only while messages are being pumped.
        VeskTest::PumpUntil([&] { return !IsWindow(hWnd); }, 2000);
        VeskTest::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(hWnd)) << c.pszWalk;
        EXPECT_EQ(1, WatchedDialog::deleted) << c.pszWalk;
        EXPECT_FALSE(WatchedDialog::touchedAfterDelete) << c.pszWalk << ": the library used the deleted dialog";
    }
    Vesk::Internal::SetTickSourceForTesting(nullptr);
}

namespace {

MControl* MakePanel(MObject* pParent, unsigned int uID, CRect rect, const wchar_t*, int bVisible, int)
{
    return new Vesk::MPanel(pParent, uID, rect, bVisible);
}

} // namespace

// Controls the factory makes for a list of the caller's own (a list number
// other than 0 and 1) belong to the caller, who may delete them after the
// window and its dialog are gone: they must know their manager went, and
// their destructors must not reach it.
TEST(DialogTest, ControlsMadeForTheCallersListOutliveTheirManager)
{
    Vesk::Internal::RegisterControlClassForTesting(L"DialogTestPanel", MakePanel);
    DeletionWatch watch;
    auto* dialog = new SelfDeletingDialog;
    dialog->closeWhenDeleted = false;
    ASSERT_TRUE(dialog->Open(200, 100));
    PaintManager& pm = dialog->Manager();
    MObject owner;  // the caller's own object, which holds the list and receives the reports
    // List numbers 2 and 5 keep both controls out of the window's lists, so the manager will not
    // delete them, though GetManager still points to it.
    MControl* button = pm.CreateControl(2, &owner, L"MButton", 1, CRect(10, 10, 60, 40), L"Later", 1, 1);
    MControl* panel = pm.CreateControl(5, &owner, L"DialogTestPanel", 2, CRect(70, 10, 150, 90), L"", 1, 1);
    ASSERT_TRUE(button && panel);
    EXPECT_EQ(&pm, button->GetManager());
    ASSERT_FALSE(panel->GetControls()->empty()) << "the panel has its bars";
    EXPECT_TRUE(pm.GetControls()->empty()) << "neither is in the window's lists";

    // Deletes the dialog before it returns, which leaves both dialog and pm unusable from here on.
    dialog->DestroyWindow();  // the dialog deletes itself with its window
    VeskTest::PumpUntilIdle();
    ASSERT_EQ(1, WatchedDialog::deleted);
    EXPECT_EQ(nullptr, button->GetManager());
    EXPECT_EQ(nullptr, panel->GetManager());
    // The bars are controls inside the panel with a manager pointer of their own, so each of them
    // has to be told as well.
    for (MControl* bar : *panel->GetControls())
        EXPECT_EQ(nullptr, bar->GetManager());
    // The order is the point of the test: the destructors run after the manager's pages were
    // closed, so any use of it would be noted by the watch.
    delete button;
    delete panel;
    EXPECT_FALSE(WatchedDialog::touchedAfterDelete) << "a control reached its deleted paint manager";
}

// The loop the sample runs and the README recommends: the window's own
// pre-translation sees each message first, so Tab moves the focus (the
// library's MessageLoop, kept as it is, does not).
TEST(DialogTest, TheRecommendedMessageLoopMovesTheFocusWithTab)
{
    TestDialog dialog;
    ASSERT_TRUE(dialog.Open(240, 100));
    auto* first = new Vesk::CCheckButton(&dialog, 1, CRect(10, 10, 100, 40), L"first");
    auto* second = new Vesk::CCheckButton(&dialog, 2, CRect(120, 10, 210, 40), L"second");
    dialog.Manager().AddControl(first);
    dialog.Manager().AddControl(second);
    // With no focus at the start, the first Tab goes to the first control and the second Tab to
    // the second.
    ASSERT_EQ(nullptr, dialog.Manager().GetFocusControl());
    // Posted, not sent: a sent message goes straight to the window procedure and would pass by the
    // loop's pre-translation, the step under test.
    PostMessageW(dialog.Handle(), WM_KEYDOWN, VK_TAB, 1);
    PostMessageW(dialog.Handle(), WM_KEYDOWN, VK_TAB, 1);
    PostQuitMessage(0);  // retrieved once the queue is empty
    EXPECT_EQ(0, Sample::RunMessageLoop(dialog));
    EXPECT_EQ(second, dialog.Manager().GetFocusControl()) << "two Tabs: the second control";
}
