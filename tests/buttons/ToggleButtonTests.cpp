// The toggle buttons in a real dialog: clicks, keys and groups through the
// window's messages, looks read back from the window's pixels.
#include "controls/MControlFont.h"
#include "buttons/ToggleButtons.h"
#include "controls/MPanel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

using Vesk::CCheckButton;
using Vesk::CPoint;
using Vesk::CRadioButton;
using Vesk::CRect;
using Vesk::CSelectButton;
using Vesk::CSize;
using Vesk::CSwitchButton;
using Vesk::MControl;
using Vesk::MObject;
using Vesk::TextCheckButton;
using VeskTest::Pixels;
using VeskTest::ReportDialog;

namespace {

// Frame colours of the test strips (0xAARRGGBB); every frame 16 x 16.
const std::vector<uint32_t> kEight = { 0xFF102A44, 0xFF1E4E7A, 0xFF2E74B0, 0xFF5A5A5A,
                                       0xFFB07028, 0xFFD08A30, 0xFFF0A83C, 0xFF7A7A7A };
// Select buttons have one checked look, slot 2, and one disabled look, slot 3, whether checked or
// not.
const std::vector<uint32_t> kFour = { 0xFF1A6A2A, 0xFF2A8A3A, 0xFF3AAA4A, 0xFF606060 };
// Slot 2 of both switch strips is magenta. No test expects that colour, so it stands out if it is
// ever drawn.
const std::vector<uint32_t> kSwitchOff = { 0xFF802020, 0xFFA03030, 0xFFFF00FF, 0xFF505050 };
const std::vector<uint32_t> kSwitchOn = { 0xFF203080, 0xFF3040A0, 0xFFFF00FF, 0xFF484848 };
const int kFrame = 16;
// Differs from every frame colour, so any pixel unlike it was painted by a control.
const COLORREF kBack = RGB(20, 22, 27);

uint32_t Rgb(uint32_t argb)
{
    return argb & 0x00FFFFFF;
}

// Opens the protected state of a toggle button.
template <class T>
class Probe : public T {
public:
    using T::T;
    int State() const { return this->m_nState; }
    int KeyFocus() const { return this->m_bKeyFocus; }
    int Count() const { return this->m_nImageCount; }
    Gdiplus::Image* Strip() const { return this->m_pImage; }
    Gdiplus::Image* OnImage() const { return this->m_pCheckImage; }
    Gdiplus::Image* OffImage() const { return this->m_pUncheckImage; }
    CSize OnSize() const { return CSize(this->m_nCheckWidth, this->m_nCheckHeight); }
    CSize OffSize() const { return CSize(this->m_nUncheckWidth, this->m_nUncheckHeight); }
    // Shows a look directly, as the state machine would.
    void Show(int nState)
    {
        // Sets the look without touching the check value or the enabled flag. A switch therefore
        // still picks its strip by its check value, and only the slot within it changes.
        this->m_nState = nState;
        this->UpdateControl(0);
    }
};

using Check = Probe<CCheckButton>;
using Radio = Probe<CRadioButton>;
using Select = Probe<CSelectButton>;
using Switch = Probe<CSwitchButton>;
using TextCheck = Probe<TextCheckButton>;

// The operations the kinds share, for tables over all of them.
struct Toggle {
    // Used in the failure messages, to tell which row of a table went wrong.
    const char* kind;
    MControl* control;
    std::function<int(int)> setCheck;
    std::function<int()> getCheck;
    std::function<int()> state;
    std::function<void(int)> show;
};

// The functions hold the plain pointer, so a Toggle may be called only while its control is alive.
template <class T>
Toggle Wrap(const char* kind, T* p)
{
    return Toggle{ kind, p, [p](int v) { return p->SetCheck(v); }, [p] { return p->GetCheck(); },
                   [p] { return p->State(); }, [p](int s) { p->Show(s); } };
}

// Records repaint requests and reports, without a window.
struct Recorder : MObject {
    // One entry per repaint request: 1 asks for the picture to be rebuilt, 0 only for a repaint.
    // An empty list means nothing was asked for.
    std::vector<int> rebuilds;
    std::vector<long> values;
    long OnControlUpdate(CRect, int bRebuild, MControl*) override
    {
        rebuilds.push_back(bRebuild);
        return 0;
    }
    long OnBaseMessage(unsigned int, unsigned int, unsigned int, long lParam) override
    {
        // Only the last argument is kept, since that is where a button puts its value.
        values.push_back(lParam);
        return 0;
    }
};

struct ToggleFixture : ::testing::Test {
    // Declared before the dialog: the dialog (and its image cache) goes first.
    VeskTest::SkinFile eight{ L"toggle_eight.png" };
    VeskTest::SkinFile four{ L"toggle_four.png" };
    VeskTest::SkinFile off{ L"toggle_off.png" };
    VeskTest::SkinFile on{ L"toggle_on.png" };
    VeskTest::SkinFile wide{ L"toggle_wide.png" };
    ReportDialog dlg;
    HWND h = nullptr;

    // Wide enough for the table of every look.
    void SetUp() override
    {
        // One colour per frame, so the strip of eight is 128 x 16.
        ASSERT_TRUE(eight.Png(kFrame * 8, kFrame, kEight));
        ASSERT_TRUE(four.Png(kFrame * 4, kFrame, kFour));
        ASSERT_TRUE(off.Png(kFrame * 4, kFrame, kSwitchOff));
        ASSERT_TRUE(on.Png(kFrame * 4, kFrame, kSwitchOn));
        // A single colour over 40 x 12, a size unlike the other frames, so that a replaced strip
        // shows in GetImageSize.
        ASSERT_TRUE(wide.Png(40, 12, { 0xFF884422 }));
        ASSERT_TRUE(dlg.Open(800, 260));
        h = dlg.Handle();
        // A fixed background lets Inked and BackRgb recognise pixels that no control has painted.
        dlg.Manager().SetBackColor(kBack, kBack);
        // The pointer rests in a corner no control uses.
        Rest();
    }

    void Rest()
    {
        // The real pointer is moved and the messages are pumped, so a button it was on has lost
        // its hover look before the test goes on.
        VeskTest::MoveMouse(h, 790, 250);
        VeskTest::PumpUntilIdle();
    }

    template <class T>
    T* Make(unsigned int id, CRect rc, const wchar_t* title = L"Option")
    {
        T* p = dlg.Add(new T(&dlg, id, rc, title, 1, 1));
        // The strip and its count must fit the kind: select buttons take the four-frame file, the
        // other kinds made here the eight-frame one.
        p->SetImage(IsFour<T>() ? four.Name() : eight.Name(), IsFour<T>() ? 4 : 8);
        return p;
    }
    Switch* MakeSwitch(unsigned int id, CRect rc)
    {
        Switch* p = dlg.Add(new Switch(&dlg, id, rc, 1, 1));
        // The checked strip comes first, then the unchecked one; each has its own file with four
        // frames.
        p->SetImage(on.Name(), off.Name(), 4);
        return p;
    }
    template <class T>
    static constexpr bool IsFour()
    {
        return std::is_same<T, Select>::value;
    }

    // The pointer really moves there first, so the window tracks it; the
    // button messages then arrive at that point.
    void Press(CPoint pt)
    {
        VeskTest::MoveMouse(h, pt.x, pt.y);
        VeskTest::PumpUntilIdle();
        SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    }
    // Sent straight to the window, so a release elsewhere does not move the real pointer away from
    // where Press put it.
    void Release(CPoint pt) { SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y)); }
    void ClickOn(const MControl* p)
    {
        // The point is worked out before the press and the control is not touched afterwards,
        // because its report may delete it. For a rectangle from (20, 20) to (140, 44) it is (28,
        // 32), on the frame.
        const CRect rc = p->GetRect();
        const CPoint pt(rc.left + 8, rc.top + rc.Height() / 2);
        Press(pt);
        Release(pt);
    }
    // The message carries no modifiers; those come from the HeldKeys object in scope.
    void Key(WPARAM vk) { SendMessageW(h, WM_KEYDOWN, vk, 0); }

    // The colour where a control shows the frame of its slot.
    static uint32_t FrameAt(const Pixels& shot, const MControl* p)
    {
        // Frames sit at the left edge, centred vertically, so this is the middle of a 16-pixel
        // frame, clear of its edges and of the title.
        const CRect rc = p->GetRect();
        return shot.RgbAt(rc.left + kFrame / 2, rc.top + rc.Height() / 2);
    }
    // How many pixels of an area differ from the background.
    static int Inked(const Pixels& shot, CRect rc)
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                if (shot.RgbAt(x, y) != VeskTest::RgbOf(kBack))
                    ++n;
        return n;
    }
    static uint32_t BackRgb() { return VeskTest::RgbOf(kBack); }

    std::vector<ReportDialog::Report> ReportsOf(unsigned id) const
    {
        // A copy in order of arrival, which later clicks do not change.
        std::vector<ReportDialog::Report> out;
        for (const auto& r : dlg.reports)
            if (r.id == id)
                out.push_back(r);
        return out;
    }
};

// A macro keeps the failure at the line of the test that uses it, and the do-while makes it one
// statement. It evaluates r four times, so r must have no side effects.
#define EXPECT_REPORT(r, i, c, w, l)                                                                                 \
    do {                                                                                                             \
        EXPECT_EQ((unsigned)(i), (r).id);                                                                            \
        EXPECT_EQ((unsigned)(c), (r).code);                                                                          \
        EXPECT_EQ((unsigned)(w), (r).wParam);                                                                        \
        EXPECT_EQ((long)(l), (r).lParam);                                                                            \
    } while (0)

} // namespace

TEST_F(ToggleFixture, ClickingACheckButtonTogglesItAndReportsTheClick)
{
    Check* box = Make<Check>(10, CRect(20, 20, 140, 44));
    TextCheck* text = Make<TextCheck>(11, CRect(20, 60, 140, 84));
    struct Case {
        MControl* control;
        std::function<int()> check;
        std::function<int()> state;
    } cases[] = {
        { box, [box] { return box->GetCheck(); }, [box] { return box->State(); } },
        { text, [text] { return text->GetCheck(); }, [text] { return text->State(); } },
    };
    for (const Case& c : cases) {
        const unsigned id = c.control->GetControlID();
        const CRect rc = c.control->GetRect();
        // Stays above the frame, 8 pixels in and halfway down the 24-pixel height.
        const CPoint inside(rc.left + 8, rc.top + 12);
        SCOPED_TRACE(id);

        // Pressing alters only the look; the check value and the report wait for a release inside.
        Press(inside);
        EXPECT_EQ(2, c.state()) << "pressed";
        EXPECT_TRUE(dlg.Codes(id).empty()) << "a press alone reports nothing";
        Release(inside);
        EXPECT_EQ(1, c.check());
        // Checked looks follow the four unchecked ones: 4 + 1 is hovered and checked.
        EXPECT_EQ(5, c.state()) << "checked, under the pointer";
        ASSERT_EQ(1u, ReportsOf(id).size());
        // The click of a check button carries 0 even though it has just become checked. A host has
        // to ask GetCheck for the value.
        EXPECT_REPORT(ReportsOf(id)[0], id, 2, 0, 0);
        EXPECT_EQ(Rgb(kEight[5]), FrameAt(VeskTest::CaptureClient(h), c.control));

        ClickOn(c.control);
        EXPECT_EQ(0, c.check());
        EXPECT_EQ(1, c.state());
        // Counts from the start of this button's turn: one click to check it, one to uncheck it.
        EXPECT_EQ(2, dlg.Count(id, Vesk::kCodeClick));

        // Dragged out before the release: no click.
        Press(inside);
        // Sent with the button held and without moving the real pointer, so only the control's
        // handling of the drag is tested.
        SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 200));
        EXPECT_EQ(2, c.state()) << "moves do not leave the pressed look";
        Release(CPoint(300, 200));
        EXPECT_EQ(0, c.check());
        EXPECT_EQ(0, c.state());
        EXPECT_EQ(2, dlg.Count(id, Vesk::kCodeClick));
        // Takes the pointer off this button before the next one is tried.
        Rest();
    }
}

TEST_F(ToggleFixture, RadioButtonsOnTheDialogFormAGroupByClassAndExactName)
{
    Radio* a = Make<Radio>(11, CRect(20, 20, 140, 44));
    Radio* b = Make<Radio>(12, CRect(20, 50, 140, 74));
    Radio* c = Make<Radio>(13, CRect(20, 80, 140, 104));
    Radio* other = Make<Radio>(14, CRect(180, 20, 300, 44));
    Radio* lower = Make<Radio>(15, CRect(180, 50, 300, 74));
    Check* box = Make<Check>(16, CRect(180, 80, 300, 104));
    // Three members of one group. The other two radios differ from it only by name or by case, and
    // the check button by class.
    for (Radio* r : { a, b, c })
        r->SetGroupName(L"Speed");
    other->SetGroupName(L"Mode");
    lower->SetGroupName(L"speed");
    EXPECT_STREQ(L"RadioButton", a->GetClassNameW());
    EXPECT_STREQ(L"Speed", a->GetGroupName().GetString());

    // SetCheck goes through the group, while SetControlCheck below changes just the one button.
    // That is how two members come to be checked at once, which gives the click something to
    // reset.
    EXPECT_EQ(1, a->SetCheck(1));
    c->SetControlCheck(1);  // no reset: a stays checked
    EXPECT_EQ(1, a->GetCheck());
    other->SetCheck(1);
    lower->SetCheck(1);
    box->SetCheck(1);
    EXPECT_TRUE(dlg.reports.empty()) << "setters are silent";

    ClickOn(b);
    EXPECT_EQ(1, b->GetCheck());
    // Checked and hovered, as the pointer is still on it. The reset members go back to 0.
    EXPECT_EQ(5, b->State());
    for (Radio* r : { a, c }) {
        EXPECT_EQ(0, r->GetCheck());
        EXPECT_EQ(0, r->State());
    }
    for (int untouched : { other->GetCheck(), lower->GetCheck(), box->GetCheck() })
        EXPECT_EQ(1, untouched) << "another group, another case, another class";
    ASSERT_EQ(1u, dlg.reports.size()) << "only the clicked button reports";
    EXPECT_REPORT(dlg.reports[0], 12, 2, 0, 0);

    // The pointer has not left b, so it shows slot 5, while the checked radio of the other group
    // rests at slot 4.
    Pixels shot = VeskTest::CaptureClient(h);
    EXPECT_EQ(Rgb(kEight[0]), FrameAt(shot, a));
    EXPECT_EQ(Rgb(kEight[5]), FrameAt(shot, b));
    EXPECT_EQ(Rgb(kEight[0]), FrameAt(shot, c));
    EXPECT_EQ(Rgb(kEight[4]), FrameAt(shot, other));

    // A second click cannot uncheck a radio: only a click on another member, or a setter, does.
    ClickOn(b);
    EXPECT_EQ(2, dlg.Count(12, Vesk::kCodeClick)) << "a checked radio reports its click again";
    EXPECT_EQ(1, b->GetCheck());
    EXPECT_EQ(2u, dlg.reports.size());
}

TEST_F(ToggleFixture, GroupsAmongAParentControlsChildrenSparesDisabledSelectButtonsOnly)
{
    // The library's container: its children are siblings of each other, and
    // their reports reach the dialog through it.
    Vesk::MPanel* box = dlg.Add(new Vesk::MPanel(&dlg, 30, CRect(10, 10, 360, 200)));
    // Puts a control into the panel by hand. The manager is set before the image, because a button
    // with no window behind it gets 0 from SetImage.
    auto child = [&](auto* p, const wchar_t* file, int count) {
        box->GetControls()->push_back(p);
        p->SetManager(box->GetManager());
        p->SetImage(file, count);
        return p;
    };
    Radio* r1 = child(new Radio(box, 31, CRect(20, 20, 140, 44), L"One", 1, 1), eight.Name(), 8);
    Radio* r2 = child(new Radio(box, 32, CRect(20, 50, 140, 74), L"Two", 1, 1), eight.Name(), 8);
    Radio* r3 = child(new Radio(box, 33, CRect(20, 80, 140, 104), L"Three", 1, 1), eight.Name(), 8);
    Select* s1 = child(new Select(box, 34, CRect(180, 20, 300, 44), L"One", 1, 1), four.Name(), 4);
    Select* s2 = child(new Select(box, 35, CRect(180, 50, 300, 74), L"Two", 1, 1), four.Name(), 4);
    Select* s3 = child(new Select(box, 36, CRect(180, 80, 300, 104), L"Three", 1, 1), four.Name(), 4);
    Select* s4 = child(new Select(box, 37, CRect(180, 110, 300, 134), L"Four", 1, 1), four.Name(), 4);
    box->SetControlRect(box->GetRect());
    // Same class and group name as the panel's radios, but its parent is the dialog.
    Radio* outside = Make<Radio>(38, CRect(20, 220, 140, 244));
    // SetControlCheck leaves the group alone, so every member can be checked at the same time.
    // With SetCheck only the last would remain.
    for (Radio* r : { r1, r2, r3, outside }) {
        r->SetGroupName(L"G");
        r->SetControlCheck(1);
    }
    for (Select* s : { s1, s2, s3, s4 }) {
        s->SetGroupName(L"S");
        s->SetControlCheck(1);
    }
    // The two buttons clicked below start unchecked, so each click is a real change.
    r3->SetControlCheck(0);
    s4->SetControlCheck(0);
    r2->SetEnabled(0);
    s2->SetEnabled(0);
    s3->SetVisible(0);
    // A disabled radio has separate looks for checked (7) and unchecked (3); a select has only 3.
    EXPECT_EQ(7, r2->State());
    EXPECT_EQ(3, s2->State());

    ClickOn(r3);
    EXPECT_EQ(1, r3->GetCheck());
    EXPECT_EQ(0, r1->GetCheck());
    EXPECT_EQ(0, r1->State());
    EXPECT_EQ(0, r2->GetCheck()) << "a radio reset reaches disabled members";
    // The look moves from 7 to 3: the check is gone, the button is still disabled.
    EXPECT_EQ(3, r2->State()) << "which keep the disabled look";
    EXPECT_EQ(1, outside->GetCheck()) << "another parent, another group";
    // The report arrives under the child's own id although it passes through the panel.
    EXPECT_EQ(std::vector<unsigned>{ Vesk::kCodeClick }, dlg.Codes(33));

    ClickOn(s4);
    EXPECT_EQ(1, s4->GetCheck());
    // A select has no hovered look for the checked state, so it shows 2 even under the pointer.
    EXPECT_EQ(2, s4->State());
    EXPECT_EQ(0, s1->GetCheck());
    EXPECT_EQ(0, s1->State());
    EXPECT_EQ(1, s2->GetCheck()) << "a select reset spares disabled members";
    EXPECT_EQ(1, s3->GetCheck()) << "and hidden ones";
    EXPECT_EQ(std::vector<unsigned>{ Vesk::kCodeClick }, dlg.Codes(37));
    // One report per click; the members that were reset say nothing.
    EXPECT_EQ(2u, dlg.reports.size());

    Pixels shot = VeskTest::CaptureClient(h);
    EXPECT_EQ(Rgb(kEight[3]), FrameAt(shot, r2));
    EXPECT_EQ(Rgb(kEight[4]), FrameAt(shot, r3)) << "the pointer has moved on";
    EXPECT_EQ(Rgb(kFour[3]), FrameAt(shot, s2));
    EXPECT_EQ(Rgb(kFour[2]), FrameAt(shot, s4));
}

TEST_F(ToggleFixture, SpaceAfterFocusAndTheShortcutReportCodeSevenWithTheNewValue)
{
    // Starts with no modifier held. The inner scopes hold Shift or Ctrl for a single key and let
    // go at their closing brace.
    VeskTest::HeldKeys none;
    Check* a = Make<Check>(41, CRect(20, 20, 140, 44));
    Check* b = Make<Check>(42, CRect(20, 50, 140, 74));
    TextCheck* t = Make<TextCheck>(47, CRect(20, 80, 140, 104));
    Radio* r1 = Make<Radio>(43, CRect(180, 20, 300, 44));
    Radio* r2 = Make<Radio>(44, CRect(180, 50, 300, 74));
    Select* s1 = Make<Select>(45, CRect(180, 80, 300, 104));
    Select* s2 = Make<Select>(46, CRect(180, 110, 300, 134));
    Switch* sw = MakeSwitch(48, CRect(20, 140, 90, 164));
    // No group names are set here. The two radios share parent, class and unset name, which is
    // enough to make them a group; the same goes for the selects.
    r2->SetCheck(1);
    s2->SetCheck(1);

    Key(VK_SPACE);
    EXPECT_TRUE(dlg.reports.empty()) << "no button holds the keyboard yet";

    dlg.Manager().SetFocusControl(a);
    EXPECT_EQ(1, a->KeyFocus());
    // Two strokes check and uncheck it. Unlike a mouse click, a key reports code 7 with the new
    // value in the last argument: 1, then 0.
    Key(VK_SPACE);
    Key(VK_SPACE);
    ASSERT_EQ(2u, dlg.reports.size());
    EXPECT_REPORT(dlg.reports[0], 41, 7, 0, 1);
    EXPECT_REPORT(dlg.reports[1], 41, 7, 0, 0);
    {
        VeskTest::HeldKeys shift({ VK_SHIFT });
        Key(VK_SPACE);
    }
    EXPECT_EQ(2u, dlg.reports.size()) << "the space bar counts only without modifiers";

    // The second argument is the modifier that must be held; 0, used further down, asks for none.
    b->SetShortcutKey('K', 17);
    Key('K');
    EXPECT_EQ(2u, dlg.reports.size()) << "the shortcut needs its modifier";
    {
        VeskTest::HeldKeys ctrl({ VK_CONTROL });
        Key('K');
    }
    ASSERT_EQ(3u, dlg.reports.size());
    // The focus is still on a, so a shortcut reaches its button without it.
    EXPECT_REPORT(dlg.reports[2], 42, 7, 0, 1);

    // A press on a checked button arms the space bar; the old focus loses it.
    ClickOn(b);
    EXPECT_EQ(0, b->GetCheck());
    EXPECT_EQ(0, a->KeyFocus());
    // Drops the report of the click itself, so that only the key is counted.
    dlg.reports.clear();
    Key(VK_SPACE);
    ASSERT_EQ(1u, dlg.reports.size());
    EXPECT_REPORT(dlg.reports[0], 42, 7, 0, 1);
    // A press on an unchecked one does not.
    ClickOn(t);
    EXPECT_EQ(1, t->GetCheck());
    dlg.reports.clear();
    Key(VK_SPACE);
    // The silence also shows that b, which had the space bar until this click, has lost it.
    EXPECT_TRUE(dlg.reports.empty());
    Rest();

    // A button disabled while it held the focus loses the space bar with it.
    dlg.Manager().SetFocusControl(t);
    t->SetEnabled(0);
    dlg.Manager().SetFocusControl(a);
    t->SetEnabled(1);
    EXPECT_EQ(0, t->KeyFocus());
    // Takes the focus from a as well. If t still listened for the space bar, its report would be
    // the only one possible now.
    dlg.Manager().SetFocusControl(nullptr);
    dlg.reports.clear();
    Key(VK_SPACE);
    EXPECT_TRUE(dlg.reports.empty());

    // Radio and select buttons are checked, never unchecked, by the key.
    struct GroupCase {
        // The last field is the resting checked look: 4 in a strip of eight, 2 in a strip of four.
        MControl* focus;
        std::function<int()> check, otherCheck, state;
        int checkedLook;
    } groups[] = {
        { r1, [=] { return r1->GetCheck(); }, [=] { return r2->GetCheck(); }, [=] { return r1->State(); }, 4 },
        { s1, [=] { return s1->GetCheck(); }, [=] { return s2->GetCheck(); }, [=] { return s1->State(); }, 2 },
    };
    for (const GroupCase& g : groups) {
        const unsigned id = g.focus->GetControlID();
        dlg.Manager().SetFocusControl(g.focus);
        dlg.reports.clear();
        // The first stroke checks the button and resets its partner. The second finds it checked,
        // leaves it so and still reports 1.
        Key(VK_SPACE);
        Key(VK_SPACE);
        EXPECT_EQ(1, g.check());
        EXPECT_EQ(g.checkedLook, g.state());
        EXPECT_EQ(0, g.otherCheck()) << "the group is reset";
        ASSERT_EQ(2u, dlg.reports.size());
        EXPECT_REPORT(dlg.reports[0], id, 7, 0, 1);
        EXPECT_REPORT(dlg.reports[1], id, 7, 0, 1);
    }

    // Disabled: nothing changes, yet the key reports the value it left.
    dlg.Manager().SetFocusControl(nullptr);
    // r2 was unchecked when r1 took over the group, so it reports 0 below, while a is checked
    // before it is disabled and reports 1.
    r2->SetShortcutKey('R', 0);
    r2->SetEnabled(0);
    a->SetShortcutKey('J', 0);
    a->SetCheck(1);
    a->SetEnabled(0);
    EXPECT_EQ(0, a->SetControlFocus(1)) << "a disabled button takes no key focus";
    // The switch accepts the setting, but the key neither changes it nor brings a report.
    sw->SetShortcutKey('W', 0);
    dlg.reports.clear();
    Key('R');
    Key('J');
    Key('W');
    ASSERT_EQ(2u, dlg.reports.size()) << "the switch takes no keys";
    EXPECT_REPORT(dlg.reports[0], 44, 7, 0, 0);
    EXPECT_REPORT(dlg.reports[1], 41, 7, 0, 1);
    EXPECT_EQ(0, r2->GetCheck());
    EXPECT_EQ(1, a->GetCheck());
    EXPECT_EQ(0, sw->GetCheck());
}

TEST_F(ToggleFixture, SetCheckIsSilentStoresTheValueAndIsIgnoredWhileDisabled)
{
    Check* box = Make<Check>(51, CRect(20, 20, 140, 44));
    // Nonzero counts as checked, so 5 selects the same look as 1, yet GetCheck returns the 5.
    EXPECT_EQ(5, box->SetCheck(5));
    EXPECT_EQ(5, box->GetCheck()) << "the value is kept as given";
    EXPECT_EQ(4, box->State());
    EXPECT_EQ(Rgb(kEight[4]), FrameAt(VeskTest::CaptureClient(h), box));

    struct Case {
        Toggle t;
        int disabledLook;   // after SetEnabled(0), unchecked
        // The switch is the exception: it stores the value even while disabled, where the others
        // keep 0.
        int storedDisabled; // GetCheck after SetCheck(1) while disabled
    } cases[] = {
        { Wrap("check", Make<Check>(52, CRect(20, 50, 140, 74))), 3, 0 },
        { Wrap("text check", Make<TextCheck>(53, CRect(20, 80, 140, 104))), 3, 0 },
        { Wrap("radio", Make<Radio>(54, CRect(180, 20, 300, 44))), 3, 0 },
        { Wrap("select", Make<Select>(55, CRect(180, 50, 300, 74))), 3, 0 },
        { Wrap("switch", MakeSwitch(56, CRect(180, 80, 250, 104))), 3, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t.kind);
        c.t.control->SetEnabled(0);
        EXPECT_EQ(c.disabledLook, c.t.state());
        EXPECT_EQ(c.storedDisabled, c.t.setCheck(1));
        EXPECT_EQ(c.storedDisabled, c.t.getCheck());
        // For the switch the state is 3 as well; what changes is the strip it is taken from.
        EXPECT_EQ(c.disabledLook, c.t.state()) << "disabled looks stay";
    }
    Pixels shot = VeskTest::CaptureClient(h);
    // The stored 1 selects the checked strip and the state selects the slot. Index 4 is the
    // switch's place in the table.
    EXPECT_EQ(Rgb(kSwitchOn[3]), FrameAt(shot, cases[4].t.control)) << "a disabled switch shows slot 3";
    EXPECT_EQ(Rgb(kEight[3]), FrameAt(shot, cases[0].t.control));
    EXPECT_TRUE(dlg.reports.empty());
}

TEST_F(ToggleFixture, ASwitchTogglesOnEachClickAndReportsItsNewValue)
{
    Switch* sw = MakeSwitch(60, CRect(20, 20, 90, 44));
    // The constructor takes no title, so it must be empty, not unset.
    EXPECT_STREQ(L"", sw->GetTitle().GetString());
    EXPECT_EQ(Rgb(kSwitchOff[0]), FrameAt(VeskTest::CaptureClient(h), sw));

    ClickOn(sw);
    EXPECT_EQ(1, sw->GetCheck());
    // The check value picks the strip and the mouse state picks the slot, so checked and hovered
    // is slot 1 of the checked strip.
    EXPECT_EQ(Rgb(kSwitchOn[1]), FrameAt(VeskTest::CaptureClient(h), sw)) << "the checked strip, hovered";
    ClickOn(sw);
    EXPECT_EQ(0, sw->GetCheck());
    EXPECT_EQ(Rgb(kSwitchOff[1]), FrameAt(VeskTest::CaptureClient(h), sw));
    ASSERT_EQ(2u, dlg.reports.size());
    // A switch puts its new value into the click report, where a check button sends 0.
    EXPECT_REPORT(dlg.reports[0], 60, 2, 0, 1);
    EXPECT_REPORT(dlg.reports[1], 60, 2, 0, 0);

    // The same point ClickOn would use; only the release is elsewhere.
    Press(CPoint(28, 32));
    Release(CPoint(300, 200));
    EXPECT_EQ(0, sw->State());
    EXPECT_EQ(2u, dlg.reports.size()) << "released outside: no click";

    sw->SetEnabled(0);
    // The press and the release both reach a disabled switch and must change neither its value nor
    // its look.
    ClickOn(sw);
    EXPECT_EQ(0, sw->GetCheck());
    EXPECT_EQ(3, sw->State());
    EXPECT_EQ(Rgb(kSwitchOff[3]), FrameAt(VeskTest::CaptureClient(h), sw));
    sw->SetEnabled(1);
    EXPECT_EQ(0, sw->State());
    EXPECT_EQ(2u, dlg.reports.size());
}

TEST_F(ToggleFixture, EachKindShowsTheSlotOfItsState)
{
    struct Row {
        // A plain function pointer: the lambdas of the table capture nothing, so the fixture is
        // passed in.
        Toggle (*make)(ToggleFixture&, unsigned, CRect);
        std::vector<int> states;
        // Decides which strip a switch draws from; the rows of the other kinds keep 0.
        int check;  // the value set first
        const std::vector<uint32_t>* colours;
    };
    const Row rows[] = {
        { [](ToggleFixture& f, unsigned id, CRect rc) { return Wrap("check", f.Make<Check>(id, rc, L"Check")); },
          { 0, 1, 2, 3, 4, 5, 6, 7 }, 0, &kEight },
        { [](ToggleFixture& f, unsigned id, CRect rc) { return Wrap("radio", f.Make<Radio>(id, rc, L"Radio")); },
          { 0, 1, 2, 3, 4, 5, 6, 7 }, 0, &kEight },
        { [](ToggleFixture& f, unsigned id, CRect rc) {
              return Wrap("text check", f.Make<TextCheck>(id, rc, L"Text"));
          },
          { 0, 1, 2, 3, 4, 5, 6, 7 }, 0, &kEight },
        { [](ToggleFixture& f, unsigned id, CRect rc) { return Wrap("select", f.Make<Select>(id, rc, L"Select")); },
          { 0, 1, 2, 3 }, 0, &kFour },
        { [](ToggleFixture& f, unsigned id, CRect rc) { return Wrap("switch", f.MakeSwitch(id, rc)); }, { 0, 1, 3 },
          0, &kSwitchOff },
        { [](ToggleFixture& f, unsigned id, CRect rc) { return Wrap("switch on", f.MakeSwitch(id, rc)); },
          { 0, 1, 3 }, 1, &kSwitchOn },
    };
    struct Shown {
        Toggle t;
        int state;
        uint32_t colour;
    };
    std::vector<Shown> shown;
    unsigned id = 100;
    for (size_t row = 0; row < sizeof(rows) / sizeof(rows[0]); ++row)
        for (size_t col = 0; col < rows[row].states.size(); ++col) {
            // One row per kind, one column per state. The last column ends at 8 + 7 * 96 + 92 =
            // 772 and the last row at 8 + 5 * 34 + 28 = 206, so all fit the window and none lies
            // under the resting pointer.
            const int x = 8 + (int)col * 96, y = 8 + (int)row * 34;
            Toggle t = rows[row].make(*this, id++, CRect(x, y, x + 92, y + 28));
            // Has to come before show, because setting a value also changes the look.
            t.setCheck(rows[row].check);
            const int state = rows[row].states[col];
            t.show(state);
            shown.push_back({ t, state, Rgb((*rows[row].colours)[state]) });
        }
    // One capture after everything is in place, so all looks are compared from the same paint.
    Pixels shot = VeskTest::CaptureClient(h);
    VeskTest::SavePng(shot, VeskTest::ArtifactPath(L"toggle_kinds.png"));
    ASSERT_FALSE(shot.Empty());
    for (const Shown& s : shown) {
        EXPECT_EQ(s.colour, FrameAt(shot, s.t.control)) << s.t.kind << " in state " << s.state;
        EXPECT_EQ(s.state, s.t.state()) << "drawing does not change the state";
    }
    // Titles are drawn (GDI for check and radio, GDI+ for the others); text
    // metrics differ between platforms, so only their presence counts.
    for (size_t i : { size_t(0), size_t(8), size_t(16), size_t(24) }) {
        const CRect rc = shown[i].t.control->GetRect();
        // Starts 24 pixels in, past the 16-pixel frame, so only the title can count.
        EXPECT_GT(Inked(shot, CRect(rc.left + 24, rc.top, rc.right, rc.bottom)), 15) << shown[i].t.kind;
    }
    // 28 is the first switch: 3 * 8 buttons plus the 4 selects come before it.
    const CRect rcSwitch = shown[28].t.control->GetRect();
    EXPECT_EQ(0, Inked(shot, CRect(rcSwitch.left + kFrame, rcSwitch.top, rcSwitch.right, rcSwitch.bottom)))
        << "a switch has no text";
}

TEST_F(ToggleFixture, StateChangesAskForTheRightRepaint)
{
    // Declared before the buttons so that it outlives them, as they hold it as their parent.
    Recorder parent;
    Check box(&parent, 1, CRect(0, 0, 100, 20), L"Box");
    Switch sw(&parent, 2, CRect(0, 30, 60, 50));
    // The steps depend on each other: each starts from the state the one before has left, so they
    // cannot be reordered or run alone.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int> rebuilds;
    } cases[] = {
        { "hover", [&] { box.OnMouseMove(0, CPoint(5, 5)); }, { 0 } },
        { "the same hover again", [&] { box.OnMouseMove(0, CPoint(6, 5)); }, {} },
        { "focus", [&] { box.SetControlFocus(1); }, { 1 } },
        { "press", [&] { box.OnLButtonDown(MK_LBUTTON, CPoint(5, 5)); }, { 0 } },
        { "release inside", [&] { box.OnLButtonUp(0, CPoint(5, 5)); }, { 0 } },
        { "SetCheck shows the resting look", [&] { box.SetCheck(1); }, { 0 } },
        { "SetCheck with nothing to change", [&] { box.SetCheck(1); }, {} },
        { "switch press", [&] { sw.OnLButtonDown(MK_LBUTTON, CPoint(5, 35)); }, { 1 } },
        { "switch click", [&] { sw.OnLButtonUp(0, CPoint(5, 35)); }, { 1 } },
        { "switch leave", [&] { sw.OnMouseMove(0, CPoint(500, 500)); }, { 0 } },
        { "switch SetCheck", [&] { sw.SetCheck(0); }, { 1 } },
    };
    for (const Case& c : cases) {
        // Cleared per step, so each list holds just the requests of one action.
        parent.rebuilds.clear();
        c.act();
        EXPECT_EQ(c.rebuilds, parent.rebuilds) << c.what;
    }
    EXPECT_EQ(1, box.GetCheck());
    // Only the two releases report. The values are 0 for the check button's click and 1 for the
    // switch's new value; the setters and the focus add nothing.
    EXPECT_EQ((std::vector<long>{ 0, 1 }), parent.values) << "the click, then the switch's value";
}

TEST_F(ToggleFixture, BadInputGivesNeutralResults)
{
    // No parent and no title: the button must still be made and answer its getters.
    Check loose(nullptr, 1, CRect(0, 0, 50, 20), nullptr);
    EXPECT_EQ(0, loose.SetImage(eight.Name(), 8)) << "no window yet";
    EXPECT_EQ(CSize(0, 0), loose.GetImageSize());

    Check* box = Make<Check>(70, CRect(20, 20, 140, 44), nullptr);
    // Kept to show by address that a failed load does not replace the strip.
    Gdiplus::Image* strip = box->Strip();
    ASSERT_NE(nullptr, strip);
    EXPECT_EQ(CSize(kFrame, kFrame), box->GetImageSize());
    // Three ways to fail: no name, a file that does not exist, and a resource id that cannot be
    // found.
    EXPECT_EQ(0, box->SetImage(nullptr, 8));
    EXPECT_EQ(0, box->SetImage(L"toggle_missing.png", 8));
    EXPECT_EQ(0, box->SetImage(9999u, L"PNG", 8));
    EXPECT_EQ(strip, box->Strip()) << "failures keep the strip";
    EXPECT_EQ(8, box->Count());
    // Taken as one frame, the whole 40 x 12 picture becomes the frame size.
    EXPECT_EQ(1, box->SetImage(wide.Name(), 0));
    EXPECT_EQ(1, box->Count()) << "a count below 1 is one frame";
    EXPECT_EQ(CSize(40, 12), box->GetImageSize());

    Radio orphan(nullptr, 2, CRect(0, 0, 50, 20), L"R");
    orphan.SetGroupName(nullptr);
    EXPECT_STREQ(L"", orphan.GetGroupName().GetString());
    // The reset gives 0 without a parent to search, and SetCheck, which also goes through the
    // group, still has to store its value.
    EXPECT_EQ(0, orphan.ResetGroupCheck()) << "no parent, no group";
    EXPECT_EQ(1, orphan.SetCheck(1));
    Select lone(nullptr, 3, CRect(0, 0, 50, 20), nullptr);
    EXPECT_EQ(0, lone.ResetGroupCheck());
    EXPECT_EQ(1, lone.SetCheck(1));

    Switch sw(nullptr, 4, CRect(0, 0, 60, 20));
    EXPECT_EQ(0, sw.SetImage(nullptr, nullptr, 4));
    // The two looks load independently. The result is 0 if either fails, but the one that worked
    // is kept.
    EXPECT_EQ(0, sw.SetImage(L"toggle_missing.png", off.Name(), 4)) << "one look failed";
    EXPECT_EQ(nullptr, sw.OnImage());
    ASSERT_NE(nullptr, sw.OffImage());
    Gdiplus::Image* offImage = sw.OffImage();
    // The other way round: the checked look arrives now and the unchecked one stays the same
    // object.
    EXPECT_EQ(0, sw.SetImage(on.Name(), L"toggle_missing.png", 4));
    EXPECT_NE(nullptr, sw.OnImage());
    EXPECT_EQ(offImage, sw.OffImage()) << "the failed look keeps its strip";
    EXPECT_EQ(CSize(kFrame, kFrame), sw.OnSize());
    EXPECT_EQ(1, sw.SetImage(on.Name(), off.Name(), 0));
    // Four 16-pixel frames read as one give a width of 64.
    EXPECT_EQ(CSize(kFrame * 4, kFrame), sw.OnSize()) << "count 0 is one frame";

    // Buttons without strips, and a button without area, draw only what is
    // beneath them.
    Switch* bare = dlg.Add(new Switch(&dlg, 71, CRect(180, 20, 240, 44)));
    Radio* plain = dlg.Add(new Radio(&dlg, 72, CRect(180, 50, 300, 74), nullptr));
    // Left and right as well as top and bottom coincide, so there is nothing to draw into.
    dlg.Add(new Check(&dlg, 73, CRect(10, 200, 10, 200), L"Nothing"));
    // Alignment bits beyond left/centre/right and top/middle/bottom are
    // ignored: all of them would make the text call only measure (nothing
    // drawn) and let it write into the title.
    Check* wild = Make<Check>(74, CRect(320, 20, 440, 44), L"Wild");
    wild->SetAlignment(UINT_MAX, UINT_MAX);
    Pixels shot = VeskTest::CaptureClient(h);
    EXPECT_EQ(BackRgb(), FrameAt(shot, bare));
    EXPECT_EQ(BackRgb(), FrameAt(shot, plain));
    EXPECT_EQ(0, Inked(shot, plain->GetRect()));
    const CRect rcWild = wild->GetRect();
    // The title must be visible, so the text call did draw and did not just measure.
    EXPECT_GT(Inked(shot, CRect(rcWild.left + 24, rcWild.top, rcWild.right, rcWild.bottom)), 15);
    EXPECT_STREQ(L"Wild", wild->GetTitle());
    EXPECT_TRUE(dlg.reports.empty());
}

TEST_F(ToggleFixture, ACopiedSwitchOwnsCopiesOfItsStrips)
{
    // On the heap, so that it can be destroyed while its copies live on.
    Switch* original = new Switch(nullptr, 5, CRect(0, 0, 60, 20));
    ASSERT_EQ(1, original->SetImage(on.Name(), off.Name(), 4));
    original->SetCheck(1);
    Switch copy(*original);
    // Begins without strips and with another rectangle, so all it has afterwards came from the
    // assignment.
    Switch assigned(nullptr, 6, CRect(0, 0, 10, 10));
    assigned = *original;
    for (Switch* s : { &copy, &assigned }) {
        EXPECT_NE(nullptr, s->OnImage());
        // Different addresses mean separate images. A shared one would be deleted twice, once by
        // each owner.
        EXPECT_NE(original->OnImage(), s->OnImage()) << "never shared";
        EXPECT_NE(original->OffImage(), s->OffImage());
        EXPECT_EQ(original->OnSize(), s->OnSize());
        EXPECT_EQ(1, s->GetCheck());
    }
    delete original;
    // The full strip of 64 pixels, not one frame. Reading it after the delete works only if the
    // copy has its own image.
    EXPECT_EQ((UINT)(kFrame * 4), copy.OnImage()->GetWidth()) << "the copy's strip outlives the original";
    EXPECT_EQ((UINT)(kFrame * 4), assigned.OffImage()->GetWidth());
}

TEST_F(ToggleFixture, TheHostMayDeleteAButtonFromItsClickReport)
{
    // One button of each kind, because every one has to survive its own deletion inside its click
    // handler.
    std::vector<MControl*> victims = {
        Make<Check>(81, CRect(20, 20, 140, 44)),      Make<TextCheck>(82, CRect(20, 50, 140, 74)),
        Make<Radio>(83, CRect(20, 80, 140, 104)),     Make<Select>(84, CRect(180, 20, 300, 44)),
        MakeSwitch(85, CRect(180, 50, 250, 74)),
    };
    // Shares parent, class and unset group name with radio 83, so that button's click has to
    // uncheck it.
    Radio* sibling = Make<Radio>(86, CRect(180, 80, 300, 104));
    sibling->SetCheck(1);
    dlg.onReport = [&](const ReportDialog::Report& r) {
        // Found by the id in the report. The removal happens while the button's handler is still
        // running, so the handler may not use the object after reporting.
        if (MControl* p = dlg.Manager().GetControl(r.id))
            dlg.Manager().RemoveControl(p);
        return 0L;
    };
    for (MControl* p : victims) {
        // Read before the click, as the pointer is dead afterwards.
        const unsigned id = p->GetControlID();
        ClickOn(p);
        EXPECT_EQ(1, dlg.Count(id, Vesk::kCodeClick));
        EXPECT_EQ(nullptr, dlg.Manager().GetControl(id));
    }
    // The deleted radio could not have reset its group after the report, so the reset must have
    // come first.
    EXPECT_EQ(0, sibling->GetCheck()) << "the group was reset before the report";
    // A last paint, to show that the window keeps no pointer to a removed button.
    VeskTest::CaptureClient(h);
}
