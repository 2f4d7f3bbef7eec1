// The two numeric edits in a real dialog: their step buttons clicked with
// real messages (the stepping table of both), typing into their native edit,
// the edit ending, and the looks.
#include "InputTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using Vesk::CPoint;
using Vesk::CRect;
using Vesk::MControl;
using Vesk::MPanel;
using Vesk::NumberEdit;
using Vesk::NumberEdit2;
using InputTest::FindOverlay;
using InputTest::RectIn;
using InputTest::TextOf;
using InputTest::Type;

namespace {

// Opens the protected state of a numeric field and takes over its constructors, so a probe is made
// with the same arguments as the field. The button pointers can be null: a copy that was not
// placed has no buttons, and a button removed by the host is forgotten.
template <class T>
class Probe : public T {
public:
    using T::T;
    MControl* Up() const { return (MControl*)this->m_pIncButton; }
    MControl* Down() const { return (MControl*)this->m_pDecButton; }
    int Value() const { return this->m_nValue; }
    int Look() const { return this->m_nState; }
    int Focused() const { return this->m_bFocused; }
};

// What the two fields differ in, and how a test reaches each.
struct Kind {
    const char* name;
    const wchar_t* overlayClass;
    // Where stepping down stops: 0 or 1. One test also uses it to choose the name of its picture.
    int lowest;
    MPanel* (*make)(Vesk::MObject*, unsigned, CRect);
    MControl* (*up)(MPanel*);
    MControl* (*down)(MPanel*);
    CRect (*textRect)(MPanel*);
    Vesk::CString (*titleEx)(MPanel*);
};

// Makes a probe and not a plain field. UpOf() and DownOf() cast back to Probe<T> without a check,
// so they may only be given fields made here with the same T.
template <class T>
MPanel* MakeField(Vesk::MObject* pParent, unsigned id, CRect rc)
{
    return new Probe<T>(pParent, id, rc);
}

template <class T>
MControl* UpOf(MPanel* p)
{
    return static_cast<Probe<T>*>(p)->Up();
}

template <class T>
MControl* DownOf(MPanel* p)
{
    return static_cast<Probe<T>*>(p)->Down();
}

template <class T>
CRect TextRectOf(MPanel* p)
{
    return static_cast<T*>(p)->GetTextRect();
}

// Reads the number without ending an edit, other than GetTitle() on the same field.
template <class T>
Vesk::CString TitleExOf(MPanel* p)
{
    return static_cast<T*>(p)->GetTitleEx();
}

// The order matters: index 0 and 1 also choose the expected title in the stepping table and the
// button places in the layout test.
const Kind kKinds[] = {
    { "NumberEdit", L"CNumberEditWnd", 0, &MakeField<NumberEdit>, &UpOf<NumberEdit>, &DownOf<NumberEdit>,
      &TextRectOf<NumberEdit>, &TitleExOf<NumberEdit> },
    { "NumberEdit2", L"CNumberEditWnd2", 1, &MakeField<NumberEdit2>, &UpOf<NumberEdit2>, &DownOf<NumberEdit2>,
      &TextRectOf<NumberEdit2>, &TitleExOf<NumberEdit2> },
};

// 80 by 30 pixels with its middle at y = 55, the line on which the tests click the number.
const CRect kRect(40, 40, 120, 70);
const unsigned kID = 5;

class NumberEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<uint32_t> frames = { InputTest::kFrames[0], InputTest::kFrames[1], InputTest::kFrames[2],
                                               InputTest::kFrames[3] };
        ASSERT_TRUE(frame.Png(4 * 20, 20, frames));
        // 15 by 15 per frame, the size of the buttons of NumberEdit; the 10 by 10 strips below fit
        // those of NumberEdit2. Every file is written before a field is made.
        ASSERT_TRUE(add.Png(4 * 15, 15, { 0xFF20C020, 0xFF30D030, 0xFF40E040, 0xFF808080 }));
        ASSERT_TRUE(subtract.Png(4 * 15, 15, { 0xFFC02020, 0xFFD03030, 0xFFE04040, 0xFF808080 }));
        ASSERT_TRUE(up.Png(4 * 10, 10, { 0xFF2020C0, 0xFF3030D0, 0xFF4040E0, 0xFF808080 }));
        ASSERT_TRUE(down.Png(4 * 10, 10, { 0xFFC0C020, 0xFFD0D030, 0xFFE0E040, 0xFF808080 }));
        ASSERT_TRUE(dlg.Open(300, 200));
        hwnd = dlg.Handle();
    }
    void TearDown() override { dlg.Close(); }

    MPanel* Make(const Kind& kind, const wchar_t* pszTitle = L"5")
    {
        MPanel* p = dlg.Add(kind.make(&dlg, kID, kRect));
        p->SetImage(L"number_frame.png", 4);
        p->SetTitle(pszTitle);
        return p;
    }
    void Click(CPoint pt) { InputTest::Click(hwnd, pt); }
    // Asks the button for its present rectangle, so it also works after the field has moved. The
    // button must exist.
    void ClickButton(MControl* pButton) { Click(pButton->GetRect().CenterPoint()); }

    VeskTest::SkinFile frame{ L"number_frame.png" };
    VeskTest::SkinFile add{ L"img_btn_addvalue.png" };
    VeskTest::SkinFile subtract{ L"img_btn_subtract.png" };
    VeskTest::SkinFile up{ L"img_btn_value_up.png" };
    VeskTest::SkinFile down{ L"img_btn_value_down.png" };
    VeskTest::ReportDialog dlg;
    HWND hwnd = nullptr;
};

TEST_F(NumberEditTest, TheButtonsStepTheTitleAndStopAtTheEndsOfTheRange)
{
    // The range is checked only in the direction of the step: "35" up drops to 20, but "35" down
    // gives 34. Text without a number counts as 0, so "abc" up gives 1. A number too large stops
    // at 2147483647, so one down is 2147483646, and a very negative one must not wrap around when
    // stepped down.
    struct Case {
        const wchar_t* title;
        bool up;
        const wchar_t* expected[2];  // NumberEdit, NumberEdit2
    };
    const Case cases[] = {
        { L"20", true, { L"20", L"20" } },
        { L"20", false, { L"19", L"19" } },
        { L"0", false, { L"0", L"1" } },
        { L"1", false, { L"0", L"1" } },
        { L"35", true, { L"20", L"20" } },
        { L"35", false, { L"34", L"34" } },
        { L"abc", true, { L"1", L"1" } },
        { L"-", false, { L"0", L"1" } },
        { L"", true, { L"1", L"1" } },
        { L"99999999999", true, { L"20", L"20" } },
        { L"99999999999", false, { L"2147483646", L"2147483646" } },
        { L"-99999999999", false, { L"0", L"1" } },
    };
    for (int k = 0; k < 2; ++k)
        for (const Case& c : cases) {
            const Kind& kind = kKinds[k];
            // The trace shows the code of the title's first character, not the character itself:
            // 50 for "20". Rows with the same first character look alike.
            SCOPED_TRACE(std::string(kind.name) + (c.up ? " up from " : " down from ") +
                         std::to_string(c.title[0] ? c.title[0] : ' '));
            MPanel* field = Make(kind, c.title);
            dlg.reports.clear();
            ClickButton(c.up ? kind.up(field) : kind.down(field));
            EXPECT_EQ(c.expected[k], std::wstring(field->GetTitle()));
            // The field reports a click only when the title really changes. "20" up stays and
            // gives none; "0" down gives one for NumberEdit2, which moves it to its lowest value,
            // 1.
            const bool changed = std::wstring(c.expected[k]) != c.title;
            const unsigned button = c.up ? 20 : 21;
            EXPECT_EQ(1, dlg.Count(button, Vesk::kCodePress)) << "the button's press goes to the parent unchanged";
            EXPECT_EQ(changed ? 1 : 0, dlg.Count(kID, Vesk::kCodeClick));
            // The next row uses the same id and place, so the old field must be gone first.
            dlg.Manager().RemoveControl(field);
        }
}

TEST_F(NumberEditTest, TheButtonsSitAtTheirPlacesAndAreMadeOnce)
{
    // Works out the up and the down button. For kRect, m is 55: NumberEdit has them at the two
    // ends, (42, 48, 57, 63) and (103, 48, 118, 63); NumberEdit2 stacks them at the right, (107,
    // 45, 117, 55) and (107, 55, 117, 65).
    auto places = [](int k, const CRect& rc) {
        const int m = rc.top + rc.Height() / 2;
        if (k == 0)
            return std::make_pair(CRect(rc.left + 2, m - 7, rc.left + 17, m + 8),
                                  CRect(rc.right - 17, m - 7, rc.right - 2, m + 8));
        return std::make_pair(CRect(rc.right - 13, m - 10, rc.right - 3, m), CRect(rc.right - 13, m, rc.right - 3, m + 10));
    };
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(kKinds[k].name);
        MPanel* field = Make(kKinds[k]);
        EXPECT_EQ(places(k, kRect).first, kKinds[k].up(field)->GetRect());
        EXPECT_EQ(places(k, kRect).second, kKinds[k].down(field)->GetRect());
        EXPECT_EQ(20u, kKinds[k].up(field)->GetControlID());
        EXPECT_EQ(21u, kKinds[k].down(field)->GetControlID());

        // Setting the manager a second time must find the buttons that exist and not add another
        // pair, hence the count below.
        field->SetManager(&dlg.Manager());  // InitControl again
        int buttons = 0;
        for (MControl* child : *field->GetControls())
            if (child->GetControlID() == 20 || child->GetControlID() == 21)
                ++buttons;
        EXPECT_EQ(2, buttons);

        // The height of 31 is odd: half of it is 15 in whole numbers, so the middle is y = 115.
        const CRect moved(10, 100, 90, 131);
        field->SetRect(moved);
        EXPECT_EQ(places(k, moved).first, kKinds[k].up(field)->GetRect()) << "the buttons follow the field";
        EXPECT_EQ(places(k, moved).second, kKinds[k].down(field)->GetRect());

        // A button the host removes is not touched again.
        field->RemoveControl(kKinds[k].up(field));
        field->SetRect(CRect(10, 140, 90, 170));
        EXPECT_EQ(nullptr, kKinds[k].up(field));
        dlg.Manager().RemoveControl(field);
    }
}

TEST_F(NumberEditTest, TypingTakesAtMostTwoDigitsAndReadingTheTitleEndsIt)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        MPanel* field = Make(kind, L"7");
        dlg.reports.clear();
        Click(CPoint(kRect.left + kRect.Width() / 2, kRect.top + kRect.Height() / 2));
        HWND hEdit = FindOverlay(hwnd, kind.overlayClass);
        ASSERT_NE(nullptr, hEdit);
        EXPECT_EQ(hEdit, GetFocus());
        EXPECT_EQ(kind.textRect(field), RectIn(hwnd, hEdit));
        // Starts 17 pixels in, where the left button of NumberEdit ends; NumberEdit2 has the same
        // left edge.
        EXPECT_EQ(kRect.left + 17, kind.textRect(field).left);
        // Only the start of the edit is reported for the field, without the press and click that
        // MEdit adds.
        EXPECT_EQ(std::vector<unsigned>{ 30 }, dlg.Codes(kID));
        EXPECT_TRUE(GetWindowLongW(hEdit, GWL_STYLE) & ES_CENTER);

        // Selects the old number so that typing replaces it. With "7" left in place only one more
        // digit would fit.
        SendMessageW(hEdit, EM_SETSEL, 0, -1);
        // The letters are refused, 1 and 2 are taken, and 3 is over the limit. So two changes are
        // reported, not five.
        Type(hEdit, L"a1x23");
        EXPECT_EQ(L"12", TextOf(hEdit)) << "digits only, two at most";
        EXPECT_EQ(L"12", std::wstring(field->GetTitle())) << "the title, read, ends the edit";
        EXPECT_FALSE(IsWindowVisible(hEdit));
        // The start, two changes, then the two 29 from the title read above. The extra parentheses
        // keep the macro from splitting the list at its commas.
        EXPECT_EQ((std::vector<unsigned>{ 30, 26, 26, 29, 29 }), dlg.Codes(kID));

        // Any two digits are taken; the buttons step from them.
        Click(CPoint(kRect.left + 30, kRect.top + 15));
        SendMessageW(hEdit, EM_SETSEL, 0, -1);
        Type(hEdit, L"99");
        // The click closes the open edit and steps from what was typed. 99 is above 20, yet a step
        // down only takes one off.
        ClickButton(kind.down(field));
        EXPECT_EQ(L"98", std::wstring(kind.titleEx(field)));
        dlg.Manager().RemoveControl(field);
        EXPECT_FALSE(IsWindow(hEdit));
    }
}

TEST_F(NumberEditTest, TheNativeEditIsAChildAlsoInALayeredWindow)
{
    SetWindowLongW(hwnd, GWL_EXSTYLE, GetWindowLongW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    // Set before the click that makes the native edit. Unlike MEdit, which uses a pop-up here, the
    // numeric field keeps a child window.
    dlg.Manager().SetLayeredWindow(1);
    MPanel* field = Make(kKinds[0]);
    Click(CPoint(kRect.left + 30, kRect.top + 15));
    HWND hEdit = FindOverlay(hwnd, L"CNumberEditWnd");
    ASSERT_NE(nullptr, hEdit);
    EXPECT_EQ(hwnd, GetParent(hEdit));
    EXPECT_TRUE(GetWindowLongW(hEdit, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(0, SendMessageW(hEdit, WM_PRINT, 0, PRF_CLIENT));
    dlg.Manager().RemoveControl(field);
}

TEST_F(NumberEditTest, ADisabledFieldStepsNothingAndShowsItsDisabledLook)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto* field = Make(kind, L"5");
        field->SetEnabled(0);
        EXPECT_EQ(0, kind.up(field)->IsEnabled()) << "the buttons follow";
        dlg.reports.clear();
        ClickButton(kind.up(field));
        Click(CPoint(kRect.left + 30, kRect.top + 15));
        EXPECT_EQ(L"5", std::wstring(kind.titleEx(field)));
        // Even the button's own press is missing, since the buttons were disabled together with
        // the field.
        EXPECT_TRUE(dlg.reports.empty());
        EXPECT_EQ(nullptr, FindOverlay(hwnd, kind.overlayClass));
        const VeskTest::Pixels px = VeskTest::CaptureClient(hwnd);
        // The point (60, 42) is above both kinds of button, so it shows the field's frame for the
        // disabled look.
        EXPECT_EQ(InputTest::kFrames[3] & 0xFFFFFF, px.RgbAt(kRect.left + 20, kRect.top + 2));
        field->SetEnabled(1);
        EXPECT_EQ(1, kind.up(field)->IsEnabled());
        dlg.Manager().RemoveControl(field);
    }
}

TEST_F(NumberEditTest, TheNumberIsDrawnCentredInItsTextRectangle)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto* field = Make(kind, L"18");
        field->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        const VeskTest::Pixels px = VeskTest::CaptureClient(hwnd);
        VeskTest::SavePng(px, VeskTest::ArtifactPath(std::wstring(L"number_") +
                                                     (kind.lowest ? L"edit2.png" : L"edit.png")));
        // Starting values that are the wrong way round: if no white pixel is found, left stays
        // above right and the assertion fails.
        int left = 1000, right = -1;
        // Leaves out 18 pixels at each side, where the buttons are. Only pure white counts, so the
        // softened edges of the digits are ignored.
        for (int y = kRect.top; y < kRect.bottom; ++y)
            for (int x = kRect.left + 18; x < kRect.right - 18; ++x)
                if (px.RgbAt(x, y) == 0xFFFFFF) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_LT(left, right) << "the number is drawn";
        // The middle of kRect is x = 80; two pixels of play allow for the shapes of the digits and
        // for rounding.
        EXPECT_LE(std::abs((left + right) / 2 - (kRect.left + kRect.right) / 2), 2);
        dlg.Manager().RemoveControl(field);
    }
}

TEST_F(NumberEditTest, AHostMayDeleteTheFieldFromItsStepAndEditReports)
{
    // 2 comes from a step by a button, 26 from typing and 29 from the end of an edit, so each
    // needs its own way to be caused.
    for (unsigned code : { 2u, 26u, 29u }) {
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(std::string(kind.name) + " code " + std::to_string(code));
            MPanel* field = Make(kind, L"5");
            bool deleted = false;
            dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) -> long {
                // Deletes only once, since a later report with the same code would find a dead
                // pointer.
                if (r.id == kID && r.code == code && !deleted) {
                    deleted = true;
                    dlg.Manager().RemoveControl(field);
                }
                return 0;
            };
            if (code == Vesk::kCodeClick) {
                ClickButton(kind.up(field));
            } else {
                Click(CPoint(kRect.left + 30, kRect.top + 15));
                if (HWND hEdit = FindOverlay(hwnd, kind.overlayClass)) {
                    Type(hEdit, L"3");
                    // An empty place in the dialog. In the round for 26 the field is already gone
                    // by now and the click has nothing to end.
                    Click(CPoint(250, 150));
                }
            }
            VeskTest::PumpUntilIdle();
            EXPECT_TRUE(deleted);
            EXPECT_EQ(nullptr, FindOverlay(hwnd, kind.overlayClass));
            // The handler holds references to locals of this round and must not outlive them.
            dlg.onReport = nullptr;
        }
    }
}

TEST_F(NumberEditTest, ACopyMakesItsOwnButtons)
{
    auto* field = static_cast<Probe<NumberEdit>*>(Make(kKinds[0], L"12"));
    // The copy takes the number but not the buttons; sharing them would leave two fields pointing
    // to the same pair. It is not placed in the dialog, so it has none yet.
    Probe<NumberEdit> copy(*field);
    EXPECT_EQ(nullptr, copy.Up());
    EXPECT_EQ(L"12", std::wstring(copy.GetTitleEx()));
    // Placing a field in the dialog is what makes its buttons, and they must be other objects than
    // those of the first field.
    Probe<NumberEdit>* placed = dlg.Add(new Probe<NumberEdit>(copy));
    ASSERT_NE(nullptr, placed->Up());
    EXPECT_NE(field->Up(), placed->Up());
}

} // namespace
