// The push buttons in a real dialog: reports of real mouse messages, the
// state machine, the pixels of every look, the long-press repeat with an
// injected clock and with the window's multimedia timer, owned icons and
// bad input.
#include "TestSupport.h"
#include "core/Internal.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <functional>
#include <string>
#include <vector>

using Vesk::CHelpButton;
using Vesk::CIconButton;
using Vesk::CImageButton;
using Vesk::CPoint;
using Vesk::CRect;
using Vesk::CSize;
using Vesk::CTextButton;
using Vesk::LongPressButton;
using Vesk::MButton;
using Vesk::MControl;
using Vesk::MControlFont;

namespace {

// Opens what the buttons keep to themselves.
template <class T>
class Probe : public T {
public:
    using T::T;
    // The values the tests rely on are 0 normal, 1 hover, 2 pressed and 3 disabled. That is also
    // the order of the looks in a strip, so a state can index kFrames and kTextColours directly.
    int State() const { return this->m_nState; }
    int Running() const { return this->m_bRun; }
    Gdiplus::Image* Icon() const { return this->m_pIconImage; }
    CSize IconSize() const { return CSize(this->m_nIconWidth, this->m_nIconHeight); }
    int IconCount() const { return this->m_nIconCount; }
    int FrameSize() const { return this->m_nFrameSize; }
    CRect TextRect() const { return this->m_rcText; }
    CRect IconRect() const { return this->m_rcIcon; }
    // Puts the four colour members in state order, so Colour(2) reads the pressed colour. There is
    // no bounds check; i must be 0 to 3.
    Gdiplus::ARGB Colour(int i) const
    {
        const Gdiplus::Color c[] = { this->m_clrText, this->m_clrHover, this->m_clrPressed, this->m_clrDisabled };
        return c[i].GetValue();
    }
    int BladderMode() const { return (int)this->m_nBladderMode; }
    DWORD PressTick() const { return this->m_dwPressTick; }
    // The title test calls this before its first capture, so that the looks are drawn with the
    // switch already in place.
    void UseGdiplusText() { this->m_bGDIText = 0; }
    // The cached picture: every look side by side.
    VeskTest::Pixels Strip() const
    {
        // Reads the button's own memory DC, so the button must have painted first. The tests call
        // CaptureClient, or capture in some other way, before they ask for a strip.
        const CSize size = this->m_sizeMemDC;
        HDC hdcStrip = this->m_hMemDC;
        return VeskTest::RenderToDib(size.cx, size.cy, [&](HDC hdc) {
            BitBlt(hdc, 0, 0, size.cx, size.cy, hdcStrip, 0, 0, SRCCOPY);
        });
    }
};

// The looks of the test strips: normal, hover, pressed, disabled.
const uint32_t kFrames[4] = { 0xFF2050C0, 0xFF30A050, 0xFFC05030, 0xFF707070 };
// Written without alpha because it is compared with RgbAt, which yields 0xRRGGBB. The frame
// colours carry an alpha and must go through Rgb first.
const uint32_t kBackground = 0x03060B;  // the window's default back colour (RGB 3, 6, 11)
const wchar_t kStates[] = L"push_states.png";
const int kFrameW = 40, kFrameH = 30;

// Drops the alpha byte: 0xFF2050C0 becomes 0x2050C0, the form in which captured pixels are
// compared.
uint32_t Rgb(uint32_t argb)
{
    return argb & 0x00FFFFFF;
}

// With a null instance LoadCursorW returns the shared system cursor, so the handle can be compared
// with GetCursor and must not be destroyed.
HCURSOR Cursor(LPCWSTR id)
{
    return LoadCursorW(nullptr, id);
}

// A strip of frames that have a border of nBorder pixels: frame k has the
// border colour borders[k] and the inside colour insides[k].
VeskTest::Pixels BorderedStrip(int fw, int fh, int nBorder, const std::vector<uint32_t>& borders,
                               const std::vector<uint32_t>& insides)
{
    // The number of frames comes from borders alone; insides must have at least as many entries,
    // since both are indexed by the same k.
    VeskTest::Pixels px;
    px.width = fw * (int)borders.size();
    px.height = fh;
    px.argb.resize((size_t)px.width * fh);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < px.width; ++x) {
            // Finds the frame and the column inside it. With fw 30, x 65 gives k 2 and fx 5, which
            // lies in the left border of the third frame when nBorder is 8.
            const int k = x / fw, fx = x % fw;
            const bool edge = fx < nBorder || fx >= fw - nBorder || y < nBorder || y >= fh - nBorder;
            px.argb[(size_t)y * px.width + x] = edge ? borders[k] : insides[k];
        }
    return px;
}

// How many pixels of one colour (0xRRGGBB) lie in a rectangle of the pixels.
int CountColour(const VeskTest::Pixels& px, const RECT& rc, uint32_t rgb)
{
    // Right and bottom are exclusive, as usual for a RECT. The match is exact, so antialiased
    // glyph edges do not count, only pixels of the pure colour.
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (px.RgbAt(x, y) == rgb)
                ++n;
    return n;
}

// A button made for a test, with a way to read its state.
struct Made {
    // A raw pointer to a button that sits in the dialog's control list. Once the button is
    // removed, neither this pointer nor the state function may be used.
    MControlFont* control = nullptr;
    std::function<int()> state;
};

// Hides the concrete type: the lambda keeps the Probe<T> pointer, so the loops over several kinds
// can read the protected state through a plain function.
template <class T>
Made MakeButton(VeskTest::ReportDialog& dlg, unsigned id, CRect rc, const wchar_t* pszTitle)
{
    Probe<T>* p = dlg.Add(new Probe<T>(&dlg, id, rc, pszTitle));
    p->SetImage(kStates, 4);
    return Made{ p, [p] { return p->State(); } };
}

// Text colours of the text-button tests; the last has an alpha GDI drops.
const uint32_t kTextColours[4] = { 0xFEFF4040, 0xFE40FF40, 0xFF4040FF, 0x80FFFF40 };

// Ignores the title it is given and uses wide letters in a large font, because the tests look for
// more than ten pixels of the pure text colour. The signature must still match Kind::make.
Made MakeTextButton(VeskTest::ReportDialog& dlg, unsigned id, CRect rc, const wchar_t*)
{
    Made m = MakeButton<CTextButton>(dlg, id, rc, L"WWW");
    // The cast is valid because MakeButton has just created this control as a Probe<CTextButton>.
    auto* p = static_cast<CTextButton*>(m.control);
    p->SetFontWidth(30);
    p->SetTextButtonColor(Gdiplus::Color(kTextColours[0]), Gdiplus::Color(kTextColours[1]),
                          Gdiplus::Color(kTextColours[2]), Gdiplus::Color(kTextColours[3]));
    return m;
}

// Tells the pixel checks what to expect: a frame stretched over the control, a frame at its own
// size with window pixels around it, or coloured text instead of a frame.
enum Look { kStretched, kUnscaled, kText };

struct Kind {
    const char* name;
    Look look;
    // A plain function pointer is enough, since neither the MakeButton instances nor
    // MakeTextButton carry state.
    Made (*make)(VeskTest::ReportDialog&, unsigned, CRect, const wchar_t*);
};

// The five buttons with the press/hover machine and the two reports.
const std::vector<Kind>& Reporting()
{
    static const std::vector<Kind> kinds = {
        { "MButton", kStretched, &MakeButton<MButton> },
        { "CImageButton", kUnscaled, &MakeButton<CImageButton> },
        { "LongPressButton", kUnscaled, &MakeButton<LongPressButton> },
        { "CTextButton", kText, &MakeTextButton },
        { "CIconButton", kStretched, &MakeButton<CIconButton> },
    };
    return kinds;
}

// Gives each test an open 400 x 300 dialog and a four-frame skin of 160 x 30 pixels. Tests that
// create further skin files as locals close the dialog themselves, because those locals are
// destroyed before TearDown runs.
class PushButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If one of these assertions fails, GoogleTest skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(states.Png(4 * kFrameW, kFrameH, { kFrames[0], kFrames[1], kFrames[2], kFrames[3] }));
        ASSERT_TRUE(dlg.Open(400, 300));
        hwnd = dlg.Handle();
    }
    void TearDown() override
    {
        // The tick source outlives a single test, so it is reset here; otherwise a later test
        // would run on the frozen fake clock.
        Vesk::Internal::SetTickSourceForTesting(nullptr);
        dlg.Close();  // the image cache holds the skin files open
    }

    // Client-point messages, with the real pointer put there first so that
    // the window's mouse tracking agrees with them.
    void Point(int x, int y)
    {
        POINT pt = { x, y };
        ClientToScreen(hwnd, &pt);
        SetCursorPos(pt.x, pt.y);
    }
    // The flags become the message's key state; pass MK_LBUTTON to make the move a drag.
    void Move(int x, int y, WPARAM flags = 0)
    {
        Point(x, y);
        VeskTest::SendMove(hwnd, x, y, flags);
    }
    void Down(int x, int y)
    {
        Point(x, y);
        VeskTest::SendDown(hwnd, x, y);
    }
    void Up(int x, int y)
    {
        Point(x, y);
        VeskTest::SendUp(hwnd, x, y);
    }
    void Remove(MControl* p) { dlg.Manager().RemoveControl(p); }

    // Declared before dlg, so it is destroyed after it and the skin outlives the dialog that uses
    // it.
    VeskTest::SkinFile states{ kStates };
    VeskTest::ReportDialog dlg;
    HWND hwnd = nullptr;
};

// ---- reports and states -----------------------------------------------------

TEST_F(PushButtonTest, ReportsPressThenClickOnlyWhenPressAndReleaseAreInside)
{
    const CRect rc(50, 50, 110, 90);
    // One press and release, the report codes it must produce in order, and the state the button
    // must have right after the release.
    struct Gesture {
        const char* name;
        CPoint down, up;
        std::vector<unsigned> codes;
        int endState;
    };
    // A release inside ends in state 1, because the pointer is then over the button. That also
    // holds for the third gesture, which sends no report since the press began outside.
    const Gesture gestures[] = {
        { "inside, inside", CPoint(60, 60), CPoint(70, 70), { Vesk::kCodePress, Vesk::kCodeClick }, 1 },
        { "inside, dragged out", CPoint(60, 60), CPoint(200, 200), { Vesk::kCodePress }, 0 },
        { "outside, released inside", CPoint(200, 200), CPoint(70, 70), {}, 1 },
    };
    for (const Kind& kind : Reporting())
        for (const Gesture& g : gestures) {
            SCOPED_TRACE(std::string(kind.name) + ": " + g.name);
            // The same id is used in every round, so old reports have to go before Codes(7) can be
            // compared.
            dlg.reports.clear();
            Made b = kind.make(dlg, 7, rc, L"OK");
            Move(g.down.x, g.down.y);
            Down(g.down.x, g.down.y);
            // Remembered before the drag, because the gesture that starts outside has no press to
            // keep and must skip the next check.
            const bool pressed = b.state() == 2;
            Move(g.up.x, g.up.y, MK_LBUTTON);
            if (pressed) {
                EXPECT_EQ(2, b.state()) << "dragging keeps the press, inside and out";
            }
            Up(g.up.x, g.up.y);
            EXPECT_EQ(g.codes, dlg.Codes(7));
            EXPECT_EQ(g.endState, b.state());
            // Takes the pointer away first, so that the next button, made at the same place, is
            // not already under it.
            Move(300, 250);
            Remove(b.control);
        }
}

TEST_F(PushButtonTest, DisabledButtonShowsItsDisabledLookAndIgnoresPresses)
{
    const CRect rc(50, 50, 110, 90);
    for (const Kind& kind : Reporting()) {
        SCOPED_TRACE(kind.name);
        dlg.reports.clear();
        Made b = kind.make(dlg, 8, rc, L"OK");
        // Hover first, so that disabling has to replace state 1 and not just the normal state.
        Move(60, 60);
        b.control->SetEnabled(0);
        EXPECT_EQ(3, b.state());
        // Neither a move nor a click over the disabled button may bring back hover or pressed.
        Move(70, 70);
        Down(60, 60);
        Up(60, 60);
        EXPECT_EQ(3, b.state());
        EXPECT_TRUE(dlg.Codes(8).empty());
        // The text button shows no frame, so there is no skin colour to look for. The sample point
        // lies 5 pixels inside the corner, where stretched and unscaled frames both reach.
        if (kind.look != kText) {
            EXPECT_EQ(Rgb(kFrames[3]), VeskTest::CaptureClient(hwnd).RgbAt(55, 55));
        }

        b.control->SetEnabled(1);
        // Enabling gives normal, not hover, although the pointer is still inside; hover needs a
        // new move.
        EXPECT_EQ(0, b.state());
        if (kind.look != kText) {
            EXPECT_EQ(Rgb(kFrames[0]), VeskTest::CaptureClient(hwnd).RgbAt(55, 55));
        }
        Remove(b.control);
    }

    // A button made disabled looks disabled from the start.
    Probe<MButton>* made = dlg.Add(new Probe<MButton>(&dlg, 9, rc, L"Off", 1, 0));
    // Loading the skin afterwards must not reset the state that the constructor chose.
    made->SetImage(kStates, 4);
    EXPECT_EQ(3, made->State());
    EXPECT_EQ(Rgb(kFrames[3]), VeskTest::CaptureClient(hwnd).RgbAt(55, 55));
}

TEST_F(PushButtonTest, TheHandShowsOverAButtonAndMovesDoNotChangeAPressedOne)
{
    // Two buttons: the one later in the list must not take the hand away
    // from the one under the pointer.
    Probe<MButton>* a = dlg.Add(new Probe<MButton>(&dlg, 1, CRect(20, 20, 80, 60), L"A"));
    Probe<CIconButton>* b = dlg.Add(new Probe<CIconButton>(&dlg, 2, CRect(100, 20, 160, 60), L"B"));
    Probe<CTextButton>* t = dlg.Add(new Probe<CTextButton>(&dlg, 3, CRect(180, 20, 240, 60), L"T"));
    // The cross is a marker that these buttons do not set themselves, so a hand or an arrow seen
    // later must come from handling the move.
    SetCursor(Cursor(IDC_CROSS));
    Move(30, 30);
    EXPECT_EQ(1, a->State());
    EXPECT_EQ(Cursor(IDC_HAND), GetCursor());
    Move(120, 30);
    // One move does both jobs: the button left behind returns to normal and the new one becomes
    // hover.
    EXPECT_EQ(0, a->State());
    EXPECT_EQ(1, b->State());
    EXPECT_EQ(Cursor(IDC_HAND), GetCursor());
    Move(300, 200);
    EXPECT_EQ(Cursor(IDC_ARROW), GetCursor()) << "the arrow comes back when the pointer leaves";

    // Pressed: neither the state nor the cursor follows the pointer.
    Move(30, 30);
    Down(30, 30);
    ASSERT_EQ(2, a->State());
    // The marker again: if dragging touched the cursor, the cross would be replaced.
    SetCursor(Cursor(IDC_CROSS));
    // Empty space, then the other button, then back inside the pressed one. The second point shows
    // that b gets no hover while a holds the press.
    for (CPoint pt : { CPoint(300, 200), CPoint(120, 30), CPoint(31, 31) }) {
        Move(pt.x, pt.y, MK_LBUTTON);
        EXPECT_EQ(2, a->State());
        EXPECT_EQ(0, b->State());
        EXPECT_EQ(Cursor(IDC_CROSS), GetCursor());
    }
    // Drags out once more, since the loop ended inside, where a release would leave the button in
    // hover.
    Move(300, 200, MK_LBUTTON);
    Up(300, 200);
    EXPECT_EQ(0, a->State());
    EXPECT_EQ(Cursor(IDC_ARROW), GetCursor()) << "a press that ends outside gives the arrow back";

    // The text button never touches the cursor.
    SetCursor(Cursor(IDC_CROSS));
    Move(200, 30);
    Down(200, 30);
    Up(200, 30);
    Move(300, 200);
    // The text button still follows the state machine and reports press and click; just the cursor
    // is left alone.
    EXPECT_EQ(0, t->State());
    EXPECT_EQ(Cursor(IDC_CROSS), GetCursor());
    EXPECT_EQ((std::vector<unsigned>{ Vesk::kCodePress, Vesk::kCodeClick }), dlg.Codes(3));
}

// ---- drawing ----------------------------------------------------------------

TEST_F(PushButtonTest, EachButtonShowsTheLookOfItsState)
{
    // The control is larger than a frame: stretched looks fill it, unscaled
    // ones leave the window's pixels at the bottom right.
    const CRect rc(50, 50, 110, 90);
    for (const Kind& kind : Reporting())
        for (int state = 0; state < 4; ++state) {
            SCOPED_TRACE(std::string(kind.name) + " state " + std::to_string(state));
            Made b = kind.make(dlg, 5, rc, L"");
            // States 1 and 2 are reached through real mouse messages and state 3 through
            // SetEnabled, so the look is tested together with the transition that leads to it.
            if (state == 1 || state == 2)
                Move(80, 70);
            if (state == 2)
                Down(80, 70);
            if (state == 3)
                b.control->SetEnabled(0);
            // Fatal on purpose: with the wrong state the pixel checks below would say nothing
            // about drawing.
            ASSERT_EQ(state, b.state());
            const VeskTest::Pixels px = VeskTest::CaptureClient(hwnd);
            switch (kind.look) {
            case kStretched:
                EXPECT_EQ(Rgb(kFrames[state]), px.RgbAt(53, 53));
                EXPECT_EQ(Rgb(kFrames[state]), px.RgbAt(106, 86));
                break;
            // The frame is 40 x 30, so from (50, 50) it ends before (90, 80). The point (106, 86)
            // is still inside the control but beyond the frame, and must show the window.
            case kUnscaled:
                EXPECT_EQ(Rgb(kFrames[state]), px.RgbAt(53, 53));
                EXPECT_EQ(kBackground, px.RgbAt(106, 86));
                break;
            case kText:
                // GDI draws the colour opaque, whatever its alpha.
                for (int other = 0; other < 4; ++other) {
                    // The colour of this state must be there and the other three absent, which
                    // also catches two looks drawn on top of each other.
                    const int n = CountColour(px, rc, Rgb(kTextColours[other]));
                    if (other == state) {
                        EXPECT_GT(n, 10);
                    } else {
                        EXPECT_EQ(0, n) << "colour " << other;
                    }
                }
                break;
            }
            // The press is ended outside before the button goes, so the window does not enter the
            // next round with the mouse still down.
            if (state == 2)
                Up(300, 250);
            Move(300, 250);
            Remove(b.control);
        }

    // The help button stretches its whole image over itself.
    VeskTest::SkinFile help(L"push_help.png");
    ASSERT_TRUE(help.Png(10, 10, { 0xFFE0A020 }));
    Probe<CHelpButton>* h = dlg.Add(new Probe<CHelpButton>(&dlg, 6, rc, L"Help"));
    ASSERT_EQ(1, h->SetImage(help.Name(), 1));
    const VeskTest::Pixels px = VeskTest::CaptureClient(hwnd);
    // (Away from the edges, which GDI+ blends with what lies beyond the image.)
    EXPECT_EQ(0xE0A020u, px.RgbAt(58, 58));
    EXPECT_EQ(0xE0A020u, px.RgbAt(100, 80));
    // The button ends at (110, 90), so this point must still show the window.
    EXPECT_EQ(kBackground, px.RgbAt(112, 92));
    // The skin file declared above is a local and is destroyed before TearDown, while the cache
    // would still hold it open. TearDown closes again, so Close has to cope with a second call.
    dlg.Close();
}

TEST_F(PushButtonTest, MButtonStretchesEachFrameKeepingItsCorners)
{
    // Four frames of 30 x 40 with an 8-pixel border, drawn 100 x 40.
    VeskTest::SkinFile frames(L"push_frames.png");
    const std::vector<uint32_t> borders = { 0xFF101080, 0xFF108010, 0xFF801010, 0xFF404040 };
    const std::vector<uint32_t> insides = { 0xFF8080F0, 0xFF80F080, 0xFFF08080, 0xFFA0A0A0 };
    ASSERT_TRUE(VeskTest::SavePng(BorderedStrip(30, 40, 8, borders, insides), frames.Path()));
    Probe<MButton>* b = dlg.Add(new Probe<MButton>(&dlg, 4, CRect(20, 20, 120, 60), nullptr));
    ASSERT_EQ(1, b->SetImage(frames.Name(), 4));
    EXPECT_EQ(CSize(30, 40), b->GetImageSize());
    // The test sets no frame size, so 8 is what the button has by itself; the border painted into
    // the strip was chosen to match it.
    EXPECT_EQ(8, b->FrameSize());

    // Captures the window anew on each call, so the button must already be in the state whose
    // frame is expected.
    auto check = [&](int frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const VeskTest::Pixels px = VeskTest::CaptureClient(hwnd);
        const uint32_t B = Rgb(borders[frame]), I = Rgb(insides[frame]);
        // Columns of the button: the 8-pixel sides keep their width (a plain
        // stretch would make them 26 pixels wide). The last few columns of
        // the stretched middle blend into the side, as GDI+ stretches.
        const struct {
            int x;
            uint32_t rgb;
        } columns[] = { { 0, B }, { 7, B }, { 12, I }, { 50, I }, { 84, I }, { 92, B }, { 99, B } };
        // The sides cover columns 0 to 7 and 92 to 99, and the 14 middle pixels of the frame are
        // stretched over the 84 columns between them. Column 84 is sampled, not 91, to stay clear
        // of the blended end.
        for (const auto& c : columns) {
            EXPECT_EQ(c.rgb, px.RgbAt(20 + c.x, 40)) << "x " << c.x;
        }
        // Frame and button are both 40 high, so the top border covers rows 0 to 7 and the bottom
        // one rows 32 to 39. Rows 3 and 36 lie well inside them.
        EXPECT_EQ(B, px.RgbAt(70, 20 + 3));
        EXPECT_EQ(B, px.RgbAt(70, 20 + 36));
        EXPECT_EQ(kBackground, px.RgbAt(121, 40));
    };
    check(0);
    // The pressed state must select the third frame, which shows that the frame is picked by state
    // and cut at the right offset, 2 * 30 pixels into the strip.
    Move(50, 40);
    Down(50, 40);
    ASSERT_EQ(2, b->State());
    check(2);
    Up(50, 40);
    dlg.Close();
}

// A translucent skin blends over what lies beneath the button, in the
// corners and in the stretched pieces alike.
TEST_F(PushButtonTest, MButtonBlendsATranslucentSkinOverTheWindow)
{
    VeskTest::SkinFile frames(L"push_translucent.png");
    ASSERT_TRUE(frames.Png(12, 12, { 0x80F0F0F0 }));
    Probe<MButton>* b = dlg.Add(new Probe<MButton>(&dlg, 4, CRect(20, 20, 120, 60), nullptr));
    ASSERT_EQ(1, b->SetImage(frames.Name(), 1));
    // The frame is just 12 pixels wide, so two sides of 8 would leave no middle. With 3 a 6 x 6
    // middle remains to be stretched.
    b->SetFrameSize(3);
    const VeskTest::Pixels px = VeskTest::CaptureClient(hwnd);
    // Half of 0xF0 over the back colour (3, 6, 11).
    auto blended = [](uint32_t rgb, int r, int g, int bl) {
        // Allows 3 steps per channel for rounding. Red, for example, is about (240 + 3) / 2 =
        // 121.5, against the expected 0x7A, which is 122.
        return std::abs((int)(rgb >> 16 & 0xFF) - r) <= 3 && std::abs((int)(rgb >> 8 & 0xFF) - g) <= 3 &&
               std::abs((int)(rgb & 0xFF) - bl) <= 3;
    };
    // Top left corner, top edge, middle and bottom right corner. A piece drawn without blending
    // would show 0xF0 and one drawn twice would come out too bright.
    for (const CPoint pt : { CPoint(21, 21), CPoint(70, 21), CPoint(70, 40), CPoint(118, 58) })
        EXPECT_TRUE(blended(px.RgbAt(pt.x, pt.y), 0x7A, 0x7B, 0x7D))
            << std::hex << px.RgbAt(pt.x, pt.y) << " at " << std::dec << pt.x << "," << pt.y;
    EXPECT_EQ(kBackground, px.RgbAt(121, 40));
    dlg.Close();
}

TEST_F(PushButtonTest, MButtonTitleColoursFollowTheStateAndTheTextRect)
{
    // The disabled grey depends on the text path: 0x969696 with GDI and 0x808080 with GDI+. Dark
    // is the hover and pressed colour once a text rectangle is set.
    const uint32_t white = 0xFFFFFF, grey = 0x969696, dark = 0x333333, greyPlus = 0x808080;
    struct Case {
        const char* name;
        bool gdiplus;
        bool textRect;
        // One expected colour per slot of the strip, in state order.
        uint32_t colours[4];
    };
    const Case cases[] = {
        { "GDI", false, false, { white, white, white, grey } },
        { "GDI, text rect", false, true, { white, dark, dark, grey } },
        { "GDI+", true, false, { white, white, white, greyPlus } },
    };
    const int w = 120, h = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe<MButton>* b = dlg.Add(new Probe<MButton>(&dlg, 3, CRect(20, 20, 20 + w, 20 + h), L"WWW"));
        // Thin strokes may consist of nothing but blended edge pixels; large letters make sure
        // that the pure colour occurs often enough to count.
        b->SetFontWidth(30);
        if (c.gdiplus)
            b->UseGdiplusText();
        if (c.textRect)
            b->SetTextRect(CRect(0, 0, w, h));
        // The picture is not needed; capturing makes the button paint and so fills the strip that
        // is read next.
        VeskTest::CaptureClient(hwnd);
        const VeskTest::Pixels strip = b->Strip();
        ASSERT_EQ(4 * w, strip.width);
        for (int slot = 0; slot < 4; ++slot) {
            const RECT rcSlot = { slot * w, 0, (slot + 1) * w, h };
            EXPECT_GT(CountColour(strip, rcSlot, c.colours[slot]), 10) << "slot " << slot;
            // Where another colour is expected, no white may remain, so a title drawn twice in two
            // colours is caught too.
            if (c.colours[slot] != white) {
                EXPECT_EQ(0, CountColour(strip, rcSlot, white)) << "slot " << slot;
            }
        }
        Remove(b);
    }
}

TEST_F(PushButtonTest, IconsSitWhereEachButtonPutsThem)
{
    VeskTest::SkinFile one(L"push_icon1.png"), four(L"push_icon4.png");
    // Four frames of 10 x 8 in different colours, so a wrong frame shows up as a wrong colour.
    const std::vector<uint32_t> icons = { 0xFFF0F000, 0xFF00F0F0, 0xFFF000F0, 0xFFFFFFFF };
    ASSERT_TRUE(one.Png(10, 8, { icons[0] }));
    ASSERT_TRUE(four.Png(40, 8, icons));
    const int w = 60, h = 40;
    const CRect rc(20, 20, 20 + w, 20 + h);

    // Image buttons: the icon's first frame near the middle of every slot,
    // at ((w - 10) / 2 + 2, (h - 8) / 2 - 4).
    Probe<CImageButton>* image = dlg.Add(new Probe<CImageButton>(&dlg, 1, rc, nullptr));
    image->SetImage(kStates, 4);
    ASSERT_EQ(1, image->SetIconImage(four.Name(), 4));
    VeskTest::CaptureClient(hwnd);
    VeskTest::Pixels strip = image->Strip();
    for (int slot = 0; slot < 4; ++slot) {
        // With w 60 and h 40 the icon starts at (60 - 10) / 2 + 2 = 27 and (40 - 8) / 2 - 4 = 12,
        // so it covers x 27 to 36 and y 12 to 19. The first and last pixels are checked.
        EXPECT_EQ(Rgb(icons[0]), strip.RgbAt(slot * w + 27, 12)) << "slot " << slot;
        EXPECT_EQ(Rgb(icons[0]), strip.RgbAt(slot * w + 36, 19)) << "slot " << slot;
        // One pixel further left the skin must show; together with x 27 this pins the icon's left
        // edge exactly.
        EXPECT_EQ(Rgb(kFrames[slot]), strip.RgbAt(slot * w + 26, 12)) << "slot " << slot;
    }
    Remove(image);

    // Icon buttons: at the icon rectangle's left edge, centred vertically;
    // frame i in slot i, or the one frame in every slot.
    for (bool single : { false, true }) {
        SCOPED_TRACE(single ? "one frame" : "four frames");
        Probe<CIconButton>* icon = dlg.Add(new Probe<CIconButton>(&dlg, 2, rc, nullptr));
        icon->SetImage(kStates, 4);
        ASSERT_EQ(1, single ? icon->SetIconImage(one.Name(), 1) : icon->SetIconImage(four.Name(), 4));
        // The icon rectangle starts at x 5, and the icon is centred at (40 - 8) / 2 = 16, so it
        // covers x 5 to 14 and y 16 to 23. The text rectangle stays empty.
        icon->SetTextRect(CRect(), CRect(5, 0, 15, h));
        VeskTest::CaptureClient(hwnd);
        strip = icon->Strip();
        for (int slot = 0; slot < 4; ++slot) {
            // With four frames the slot picks the frame; with one frame the same colour is
            // expected in each slot.
            const uint32_t expected = Rgb(icons[single ? 0 : slot]);
            EXPECT_EQ(expected, strip.RgbAt(slot * w + 5, 16)) << "slot " << slot;
            EXPECT_EQ(expected, strip.RgbAt(slot * w + 14, 23)) << "slot " << slot;
            EXPECT_EQ(Rgb(kFrames[slot]), strip.RgbAt(slot * w + 4, 16)) << "slot " << slot;
        }
        Remove(icon);
    }
    dlg.Close();
}

// ---- long press ---------------------------------------------------------------

DWORD g_now = 0;
// The tick source is a plain function pointer and cannot carry a captured value, so the time lives
// in a global that the tests set.
DWORD FakeClock()
{
    return g_now;
}

TEST_F(PushButtonTest, LongPressRepeatsAfterMoreThan300Milliseconds)
{
    Probe<LongPressButton>* b = dlg.Add(new Probe<LongPressButton>(&dlg, 11, CRect(20, 20, 80, 60), nullptr));
    // The timer flag is already set on a new button, before it has been pressed or registered with
    // a timer.
    EXPECT_EQ(1, b->IsRunTimer());
    Vesk::Internal::SetTickSourceForTesting(&FakeClock);
    // Ticks every 100 ms after the press; the clock may wrap round.
    for (DWORD start : { 5000u, 0xFFFFFE00u }) {
        SCOPED_TRACE(start);
        dlg.reports.clear();
        g_now = start;
        Move(30, 30);
        Down(30, 30);
        EXPECT_EQ(start, b->PressTick());
        EXPECT_EQ(1, b->Running());
        std::vector<DWORD> repeats;
        for (DWORD t = 100; t <= 1000; t += 100) {
            g_now = start + t;
            const size_t before = dlg.reports.size();
            // The return value says that the press is still running, not that a repeat was sent;
            // it is 1 on the quiet ticks as well.
            EXPECT_EQ(1, b->OnTimer());
            if (dlg.reports.size() > before && dlg.reports.back().code == Vesk::kCodeRepeat)
                repeats.push_back(t);
        }
        // After the repeat at 400 the wait starts again from there: 700 is exactly 300 later and
        // stays quiet, and 800 is the first tick beyond it.
        EXPECT_EQ((std::vector<DWORD>{ 400, 800 }), repeats) << "300 ms exactly is not enough";
        Up(30, 30);
        EXPECT_EQ(0, b->Running());
        EXPECT_EQ(0, b->OnTimer()) << "released: no more ticks";
        // The repeats do not replace the click; a release inside still ends the sequence with one.
        EXPECT_EQ((std::vector<unsigned>{ Vesk::kCodePress, Vesk::kCodeRepeat, Vesk::kCodeRepeat, Vesk::kCodeClick }),
              dlg.Codes(11));
    }
}

TEST_F(PushButtonTest, LongPressStopsWhenTheWindowNoLongerHoldsTheButton)
{
    Probe<LongPressButton>* b = dlg.Add(new Probe<LongPressButton>(&dlg, 12, CRect(20, 20, 80, 60), nullptr));
    Vesk::Internal::SetTickSourceForTesting(&FakeClock);
    g_now = 1000;
    Move(30, 30);
    Down(30, 30);
    ASSERT_EQ(2, b->State());
    // The window's record of the held button went (a drag took the mouse,
    // say) without a release reaching the button.
    dlg.Manager().m_bLButtonDown = 0;
    // A full second after the press a repeat would be long due, so the empty report list below
    // proves that the tick was refused.
    g_now = 2000;
    dlg.reports.clear();
    // This tick notices the loss: it still returns 1, but sends nothing, stops running and resets
    // the state. From the next tick on the result is 0.
    EXPECT_EQ(1, b->OnTimer());
    EXPECT_TRUE(dlg.reports.empty());
    EXPECT_EQ(0, b->Running());
    EXPECT_EQ(0, b->State());
    EXPECT_EQ(0, b->OnTimer());
    // Balances the earlier press with a release, away from the button.
    Up(300, 250);
}

TEST_F(PushButtonTest, AHeldLongPressButtonRepeatsUntilThePressEnds)
{
    // The ways a press can end. Only the first is a release over the button and so may produce a
    // click.
    enum End { kRelease, kCaptureLost, kDeactivated, kHidden, kDisabled, kDeleted };
    const struct {
        const char* name;
        End end;
        int endState;  // -1: the button is gone
    } cases[] = {
        { "released", kRelease, 1 },      { "capture lost", kCaptureLost, 0 }, { "deactivated", kDeactivated, 0 },
        { "hidden", kHidden, 0 },         { "disabled", kDisabled, 3 },        { "deleted", kDeleted, -1 },
    };
    // From here on the window's own timer drives the button, and the fake clock is not installed,
    // so the repeats below take real time.
    dlg.Manager().SetMTimer(10);
    const unsigned id = 13;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.reports.clear();
        dlg.onReport = nullptr;
        Probe<LongPressButton>* b = dlg.Add(new Probe<LongPressButton>(&dlg, id, CRect(20, 20, 80, 60), nullptr));
        b->SetImage(kStates, 4);
        // The deletion case registers through the manager and the others through the button, so
        // both ways are exercised.
        if (c.end == kDeleted)
            dlg.Manager().AddMTimer(b);
        else
            b->AddMTimer();
        bool alive = true;
        // Removes the button from inside the handler of its own repeat report, so the code that
        // sent the report must not touch the button afterwards. The test for exactly 2 makes this
        // happen once.
        if (c.end == kDeleted)
            dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) -> long {
                if (r.id == id && r.code == Vesk::kCodeRepeat && dlg.Count(id, Vesk::kCodeRepeat) == 2) {
                    Remove(b);
                    alive = false;
                }
                return 0;
            };

        VeskTest::MoveMouse(hwnd, 40, 40);
        VeskTest::PumpFor(100);  // the ticking timer never lets the queue go idle
        VeskTest::MouseDown(hwnd, 40, 40);
        // Waits for two repeats, so the test shows that the wait starts anew and not just that it
        // runs out once. The long limit leaves room for a slow machine.
        ASSERT_TRUE(VeskTest::PumpUntil([&] { return dlg.Count(id, Vesk::kCodeRepeat) >= 2; }, 5000)) << "repeats while held";
        EXPECT_EQ(1, dlg.Count(id, Vesk::kCodePress));

        HWND thief = nullptr;
        switch (c.end) {
        case kRelease:
            VeskTest::MouseUp(hwnd, 40, 40);
            VeskTest::PumpUntil([&] { return dlg.Count(id, Vesk::kCodeClick) == 1; }, 2000);
            break;
        case kCaptureLost:
            // When another window takes the capture, Windows tells the dialog with
            // WM_CAPTURECHANGED; no button-up message comes with it.
            thief = VeskTest::MakePlainWindow(L"PushCaptureThief", DefWindowProcW, nullptr, WS_POPUP, 10, 10);
            SetCapture(thief);
            break;
        case kDeactivated:
            // Sent directly, so the dialog handles a deactivation without another window really
            // having to become active.
            SendMessageW(hwnd, WM_NCACTIVATE, FALSE, 0);
            break;
        case kHidden:
            b->SetVisible(0);
            break;
        case kDisabled:
            b->SetEnabled(0);
            break;
        case kDeleted:
            break;  // the report handler deleted it
        }
        // Taken after the press has ended. The following 800 ms would hold two more repeats if the
        // button were still running, so a count that stays equal is meaningful.
        const int repeats = dlg.Count(id, Vesk::kCodeRepeat);
        VeskTest::PumpFor(800);
        EXPECT_EQ(repeats, dlg.Count(id, Vesk::kCodeRepeat)) << "no repeat after the press ended";
        EXPECT_EQ(c.end == kRelease ? 1 : 0, dlg.Count(id, Vesk::kCodeClick));
        EXPECT_EQ(c.endState >= 0, alive);
        // In the deletion case b is dangling by now, so nothing may be read from it.
        if (alive) {
            EXPECT_EQ(c.endState, b->State());
            EXPECT_EQ(0, b->Running());
        }

        // In the other cases the mouse button is still down. It is released after the checks, so
        // that this release cannot be mistaken for what stopped the repeats.
        if (c.end != kRelease)
            VeskTest::MouseUp(hwnd, 40, 40);
        VeskTest::PumpFor(100);
        // The capture is given up before the window that holds it is destroyed.
        if (thief) {
            ReleaseCapture();
            DestroyWindow(thief);
        }
        // Undoes the simulated deactivation, so the next case starts with an active window.
        if (c.end == kDeactivated)
            SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
        if (alive)
            Remove(b);
        VeskTest::PumpFor(100);
    }
    // The last handler refers to variables of a loop round that is over, while the dialog lives on
    // until TearDown.
    dlg.onReport = nullptr;
    dlg.Manager().KillMTimer();
}

// ---- copies and bad input -----------------------------------------------------

TEST_F(PushButtonTest, CopiesTakeEveryValueAndAnIconOfTheirOwn)
{
    VeskTest::SkinFile icon(L"push_copyicon.png");
    ASSERT_TRUE(icon.Png(24, 6, { 0xFF102030, 0xFF405060 }));

    // The buttons here are locals and are not added to the dialog, so they must not be removed
    // through it.
    Probe<CImageButton> a(&dlg, 21, CRect(1, 2, 30, 40), L"A");
    ASSERT_EQ(1, a.SetIconImage(icon.Name(), 2));
    a.SetFrameSize(5);
    a.SetTextRect(CRect(1, 1, 9, 9));
    a.SetAlrBladderMode(Vesk::AIRBLADDER_MODE_LEFT);
    a.SetEnabled(0);
    Probe<CImageButton> copy(a);
    EXPECT_NE(nullptr, copy.Icon());
    EXPECT_NE(a.Icon(), copy.Icon()) << "the copy owns its own icon";
    // Two frames in a 24 x 6 picture make one icon 12 x 6; the copy must take the frame size along
    // with the picture.
    EXPECT_EQ(CSize(12, 6), copy.IconSize());
    EXPECT_EQ(2, copy.IconCount());
    EXPECT_EQ(5, copy.FrameSize());
    EXPECT_EQ(CRect(1, 1, 9, 9), copy.TextRect());
    // The source was disabled before it was copied, so state and enabled flag must both arrive.
    EXPECT_EQ(3, copy.State());
    EXPECT_EQ((int)Vesk::AIRBLADDER_MODE_LEFT, copy.BladderMode());
    EXPECT_EQ(0, copy.IsEnabled());
    EXPECT_STREQ(L"A", copy.GetTitle());

    Probe<CImageButton> assigned(&dlg, 22, CRect(), nullptr);
    // The target gets an icon first, so the assignment has to replace an existing one and not just
    // fill an empty place.
    ASSERT_EQ(1, assigned.SetIconImage(icon.Name(), 1));
    assigned = a;
    assigned = a;  // replacing its own copy again leaves one icon of its own
    EXPECT_NE(nullptr, assigned.Icon());
    EXPECT_NE(a.Icon(), assigned.Icon());
    EXPECT_EQ(CSize(12, 6), assigned.IconSize());
    // The id is copied as well: the button made as 22 now answers to 21.
    EXPECT_EQ(21u, assigned.GetControlID());

    Probe<CIconButton> i(&dlg, 23, CRect(0, 0, 10, 10), L"I");
    ASSERT_EQ(1, i.SetIconImage(icon.Name(), 2));
    i.SetTextRect(CRect(1, 2, 3, 4), CRect(5, 6, 7, 8));
    // Four different values, so two colours swapped while copying would be noticed. Colour(k) is
    // then expected to be k + 1.
    i.SetTextButtonColor(Gdiplus::Color(1u), Gdiplus::Color(2u), Gdiplus::Color(3u), Gdiplus::Color(4u));
    Probe<CIconButton> iconCopy(i);
    Probe<CIconButton> iconAssigned(&dlg, 24, CRect(), nullptr);
    iconAssigned = i;
    // Copy constructor and assignment are separate paths that must give the same result, so both
    // objects go through the same checks.
    for (const Probe<CIconButton>* p : { &iconCopy, &iconAssigned }) {
        EXPECT_NE(nullptr, p->Icon());
        EXPECT_NE(i.Icon(), p->Icon());
        EXPECT_EQ(CRect(5, 6, 7, 8), p->IconRect());
        EXPECT_EQ(CRect(1, 2, 3, 4), p->TextRect());
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ((Gdiplus::ARGB)(k + 1), p->Colour(k));
        }
    }

    Probe<CTextButton> t(&dlg, 25, CRect(), L"T");
    // These are the colours a new text button has before SetTextButtonColor is called.
    EXPECT_EQ(0xFECCCCCCu, t.Colour(0));
    EXPECT_EQ(0xFEFEDB00u, t.Colour(1));
    EXPECT_EQ(0xFEA0A0A0u, t.Colour(2));
    EXPECT_EQ(0xFE808080u, t.Colour(3));
    t.SetTextButtonColor(Gdiplus::Color(5u), Gdiplus::Color(6u), Gdiplus::Color(7u), Gdiplus::Color(8u));
    Probe<CTextButton> textCopy(t);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ((Gdiplus::ARGB)(k + 5), textCopy.Colour(k));
    }

    Probe<LongPressButton> l(&dlg, 26, CRect(), nullptr);
    Probe<LongPressButton> pressCopy(l);
    // The copy has the same starting values as a new button: the timer flag set and no press time.
    EXPECT_EQ(1, pressCopy.IsRunTimer());
    EXPECT_EQ(0u, pressCopy.PressTick());
}

TEST_F(PushButtonTest, BadInputIsNeutral)
{
    VeskTest::SkinFile icon(L"push_badicon.png"), notImage(L"push_notimage.png");
    ASSERT_TRUE(icon.Png(20, 10, { 0xFF00FF00 }));
    // A file that exists and has an image's name but no image in it, so loading fails later than
    // for a missing file.
    ASSERT_TRUE(notImage.Text("not a picture"));

    // Icons: a failed load keeps the icon; a count of 0 counts as 1.
    Probe<MButton> b(&dlg, 31, CRect(0, 0, 40, 20), nullptr);
    EXPECT_EQ(0, b.SetIconImage(L"push_missing.png", 4));
    EXPECT_EQ(nullptr, b.Icon());
    // The failed call asked for 4 as well, so this shows that a button without an icon has a count
    // of 4. The loop below uses 2 against a count of 1 to show that a failure does not store its
    // count.
    EXPECT_EQ(4, b.IconCount());
    ASSERT_EQ(1, b.SetIconImage(icon.Name(), 0));
    Gdiplus::Image* kept = b.Icon();
    EXPECT_EQ(CSize(20, 10), b.IconSize());
    EXPECT_EQ(1, b.IconCount());
    // No name, an empty name, a missing file and a file that is no picture. For each, the icon,
    // its size and its count must remain as the good load left them.
    for (const wchar_t* bad : { (const wchar_t*)nullptr, L"", L"push_missing.png", notImage.Name() }) {
        EXPECT_EQ(0, b.SetIconImage(bad, 2));
        EXPECT_EQ(kept, b.Icon());
        EXPECT_EQ(CSize(20, 10), b.IconSize());
        EXPECT_EQ(1, b.IconCount());
    }
    // 20 pixels divided into 40 frames would give a frame width of 0, so the call is refused and
    // the old icon stays.
    EXPECT_EQ(0, b.SetIconImage(icon.Name(), 40)) << "too narrow for one pixel per frame";
    EXPECT_EQ(kept, b.Icon());

    // Null titles, a zero frame count, zero-size and imageless buttons draw
    // and take clicks without harm.
    std::vector<MControlFont*> odd = {
        dlg.Add(new MButton(&dlg, 32, CRect(10, 10, 60, 40), nullptr)),
        dlg.Add(new CImageButton(&dlg, 33, CRect(70, 10, 70, 10), nullptr)),
        dlg.Add(new LongPressButton(&dlg, 34, CRect(80, 10, 80, 50), nullptr)),
        dlg.Add(new CTextButton(&dlg, 35, CRect(90, 10, 140, 40), nullptr)),
        dlg.Add(new CIconButton(&dlg, 36, CRect(150, 10, 200, 40), nullptr)),
        dlg.Add(new CHelpButton(&dlg, 37, CRect(210, 10, 260, 40), nullptr)),
    };
    // A frame count of 0 must not lead to a division by zero when the button is drawn or its frame
    // size worked out.
    odd[0]->SetImage(kStates, 0);
    odd[0]->SetTitle(nullptr);
    static_cast<CIconButton*>(odd[4])->SetIconImage(nullptr, -3);
    const VeskTest::Pixels px = VeskTest::CaptureClient(hwnd);
    EXPECT_EQ(kBackground, px.RgbAt(100, 25)) << "a text button without a title draws nothing";
    EXPECT_EQ(kBackground, px.RgbAt(175, 25)) << "no image, no icon, no title";
    // One point per button, in the order of the list. For the two buttons of zero width the point
    // lies on their left edge.
    for (CPoint pt : { CPoint(20, 20), CPoint(70, 10), CPoint(80, 20), CPoint(100, 20), CPoint(160, 20),
                       CPoint(220, 20) }) {
        Move(pt.x, pt.y);
        Down(pt.x, pt.y);
        Up(pt.x, pt.y);
    }
    EXPECT_EQ((std::vector<unsigned>{ Vesk::kCodePress, Vesk::kCodeClick }), dlg.Codes(32));
    // Buttons 33 and 34 have no width, so no point lies inside them. The help button has an area
    // but sends no reports.
    for (unsigned id : { 33u, 34u, 37u }) {
        EXPECT_TRUE(dlg.Codes(id).empty()) << id;
    }

    // A long-press button without a window never ticks.
    Probe<LongPressButton> loose(nullptr, 38, CRect(0, 0, 10, 10), nullptr);
    // With no window behind it the button has nothing to report to; the tick must return 0 and not
    // use the null pointer.
    EXPECT_EQ(0, loose.OnTimer());
    dlg.Close();
}

TEST_F(PushButtonTest, HoverBalloonsNameTheirOwner)
{
    Vesk::PaintManager& pm = dlg.Manager();
    // The balloon object may be missing, or exist without a window, so pointer, window and
    // visibility are tested in that order.
    auto balloonShown = [&pm] {
        return pm.m_pAirBladder && IsWindow(pm.m_pAirBladder->GetSafeHwnd()) &&
               IsWindowVisible(pm.m_pAirBladder->GetSafeHwnd());
    };
    CHelpButton* quiet = dlg.Add(new CHelpButton(&dlg, 41, CRect(20, 20, 60, 60), L""));
    CHelpButton* help = dlg.Add(new CHelpButton(&dlg, 42, CRect(80, 20, 120, 60), L"Help text"));
    CImageButton* image = dlg.Add(new CImageButton(&dlg, 43, CRect(140, 20, 180, 60), L"Image help"));
    image->SetAlrBladderMode(Vesk::AIRBLADDER_MODE_RIGHT);
    (void)quiet;
    (void)help;

    Move(30, 30);
    // The owner is a control id, and 0 means that there is none.
    EXPECT_EQ(0, pm.m_nAirBladderOwner) << "an empty title shows no balloon";
    EXPECT_EQ(nullptr, pm.m_pAirBladder);
    Move(90, 30);
    EXPECT_EQ(42, pm.m_nAirBladderOwner);
    EXPECT_TRUE(balloonShown());
    Move(150, 30);
    // Asks for the balloon directly while the pointer is over the image button.
    image->SetAirBladderInfo();
    EXPECT_TRUE(balloonShown());
    Move(300, 200);
    // The last help button stays recorded as owner after its balloon has gone, so the owner alone
    // does not tell whether a balloon is visible.
    EXPECT_EQ(42, pm.m_nAirBladderOwner) << "image buttons do not take the balloon's ownership";
    EXPECT_FALSE(balloonShown());
    EXPECT_TRUE(dlg.reports.empty()) << "the help button sends no report";
}

// ---- all six, for a person to look at -----------------------------------------

TEST_F(PushButtonTest, AllSixButtonsInTheirStates)
{
    VeskTest::SkinFile skin(L"push_look.png"), icon(L"push_lookicon.png"), helpSkin(L"push_lookhelp.png");
    ASSERT_TRUE(VeskTest::SavePng(BorderedStrip(40, 30, 3, { 0xFF3A5FCD, 0xFF4F7BFF, 0xFF27408B, 0xFF5A5A5A },
                                                { 0xFF2A4290, 0xFF3D64E0, 0xFF1C2F66, 0xFF3C3C3C }),
                                  skin.Path()));
    ASSERT_TRUE(icon.Png(48, 12, { 0xFFFFD040, 0xFFFFFFFF, 0xFFFFA000, 0xFF909090 }));
    ASSERT_TRUE(VeskTest::SavePng(BorderedStrip(16, 16, 4, { 0xFFE0E0E0 }, { 0xFF2E8B57 }), helpSkin.Path()));
    const int w = 100, h = 36;
    // Rows are 44 pixels apart: row 0 starts at y 10 and row 5 at 230, ending at 266, so the six
    // buttons fit the 300 pixel high dialog.
    auto at = [&](int row) { return CRect(10, 10 + row * (h + 8), 10 + w, 10 + row * (h + 8) + h); };

    Probe<MButton>* m = dlg.Add(new Probe<MButton>(&dlg, 1, at(0), L"MButton"));
    Probe<CImageButton>* image = dlg.Add(new Probe<CImageButton>(&dlg, 2, at(1), L"CImageButton"));
    Probe<LongPressButton>* press = dlg.Add(new Probe<LongPressButton>(&dlg, 3, at(2), L"LongPress"));
    Probe<CTextButton>* text = dlg.Add(new Probe<CTextButton>(&dlg, 4, at(3), L"CTextButton"));
    Probe<CIconButton>* iconButton = dlg.Add(new Probe<CIconButton>(&dlg, 5, at(4), L"CIconButton"));
    Probe<CHelpButton>* help = dlg.Add(new Probe<CHelpButton>(&dlg, 6, at(5), L"CHelpButton"));
    // The text button gets no skin, as it shows its state through the text colour.
    for (MControlFont* p : std::vector<MControlFont*>{ m, image, press, iconButton })
        p->SetImage(skin.Name(), 4);
    help->SetImage(helpSkin.Name(), 1);
    image->SetIconImage(icon.Name(), 4);
    press->SetIconImage(icon.Name(), 4);
    iconButton->SetIconImage(icon.Name(), 4);
    iconButton->SetTextRect(CRect(), CRect(8, 0, 20, h));
    // Makes the buttons paint, so that their strips exist before they are copied.
    VeskTest::CaptureClient(hwnd);

    // Each row: the button's four looks side by side (the help button has one).
    const std::vector<VeskTest::Pixels> strips = { m->Strip(),    image->Strip(),      press->Strip(),
                                                   text->Strip(), iconButton->Strip(), help->Strip() };
    VeskTest::Pixels sheet;
    // Four looks of 100 pixels, three gaps of 6 between them and a margin of 6 on both sides give
    // 430.
    sheet.width = 4 * w + 30;
    sheet.height = (int)strips.size() * (h + 6) + 6;
    sheet.argb.assign((size_t)sheet.width * sheet.height, 0xFF202020);
    for (size_t row = 0; row < strips.size(); ++row) {
        const VeskTest::Pixels& s = strips[row];
        ASSERT_FALSE(s.Empty()) << row;
        // The term (x / w) * 6 opens a gap after each look: column 250 of a strip is in the third
        // look and lands at 6 + 250 + 12 = 268. The alpha is forced to opaque so that the saved
        // picture does not turn transparent.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                sheet.argb[(size_t)(6 + (int)row * (h + 6) + y) * sheet.width + 6 + x + (x / w) * 6] =
                    s.At(x, y) | 0xFF000000u;
    }
    EXPECT_TRUE(VeskTest::SavePng(sheet, VeskTest::ArtifactPath(L"push_buttons.png")));
    EXPECT_EQ(4 * w, strips[0].width);
    // The help button keeps a single look, so its strip is one button wide and fills just the
    // first column of the sheet.
    EXPECT_EQ(w, strips[5].width);
    dlg.Close();
}

} // namespace
