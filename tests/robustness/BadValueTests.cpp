// Bad values: every setter of the controls, of the dialog and of its paint
// manager, and of the balloon, loading and tips windows, is handed null and
// empty strings, a 100 000-character text, negative and huge numbers and
// rectangles. The results are neutral (the
// documented refusal, or the value stored as it came), nothing crashes or
// hangs, and the dialog still paints.
#include "TestSupport.h"

#include "transient/TransientWindow.h"

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

using namespace Vesk;
using VeskTest::ReportDialog;

namespace {

// These values go into int parameters as they stand and are cast to enums, colours, characters and
// unsigned ids elsewhere. The balloon test indexes the array with n % 6, so that modulus has to
// follow the number of entries when one is added or removed.
const int kInts[] = { INT_MIN, -1, 0, 1, 100000, INT_MAX };
// The last two are the edges of a signed reading: 0x7FFFFFFF is INT_MAX, and 0xFFFFFFFF turns into
// -1 once it is stored in an int.
const unsigned kUInts[] = { 0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu };
const CRect kRects[] = {
    CRect(100, 100, 10, 10),                   // inverted
    CRect(0, 0, 0, 0),                         // empty
    CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), // everything
    CRect(0, 0, INT_MAX, INT_MAX),
    CRect(0, 0, 30000, 30000),                 // large enough to allocate for
    CRect(-100000, -100000, -99990, -99990),   // far outside
    CRect(INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX),
};

// The string is built once and lives until the program ends. That lifetime matters, because steps
// capture the bare pointer from c_str() and run long after the function that made them has
// returned.
const std::wstring& LongText()
{
    static const std::wstring s_text = [] {
        std::wstring text;
        // The phrase has 14 characters, so 7143 rounds give 100002. The resize then cuts two, and
        // checks can compare against exactly 100000.
        while (text.size() < 100000)
            text += L"A long title, ";
        text.resize(100000);
        return text;
    }();
    return s_text;
}

// Null comes first, so a caller has to test the pointer before it calls wcslen. The long text
// comes last, which means a loop over these leaves 100000 characters in whatever field it wrote
// to.
std::vector<const wchar_t*> Texts() { return { nullptr, L"", LongText().c_str() }; }

// The window the steps run in, painted synchronously from inside a step
// while a bad value is in place, and ticked as its multimedia timer would.
HWND g_hBench = nullptr;
// Both globals are set by Bench::Open, since a step receives just a control and has no other way
// to the window. Steps therefore paint the bench that was opened last, and two benches at once
// would share these.
ReportDialog* g_pBench = nullptr;
// RDW_UPDATENOW makes the window handle its paint before RedrawWindow returns, with no message
// loop needed. A step can thus set a bad value, have it drawn and put the old value back, all
// within one call.
void PaintNow() { ::RedrawWindow(g_hBench, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }
// The tick is delivered by a direct call, so a test does not wait for a real timer, and the paint
// that follows draws whatever state the tick left.
void TickNow()
{
    if (g_pBench)
        g_pBench->Tick(6);
    PaintNow();
}

// Titles of the length a host's translation could bring (drawn on several
// lines, counted down).
const std::wstring& TenThousand()
{
    // This is a copy of the first tenth of the long text, again static, so its c_str() stays valid
    // for the callers.
    static const std::wstring s_text = LongText().substr(0, 10000);
    return s_text;
}

// A COLORREF keeps red in its lowest byte, while the captured pixel is compared as red, green,
// blue from the top down. The same colour is therefore spelt twice: 200, 40, 160 is C8, 28, A0 in
// hex. Change both constants together.
const COLORREF kMarker = RGB(200, 40, 160);
const uint32_t kMarkerRgb = 0xC828A0;

// One of every family, a panel with children and both bars, and a marker
// drawn last, on top of everything, whose pixels show that the window
// still paints.
struct Bench {
    ReportDialog dlg;
    // The order is that of creation and tests rely on it: front() is the MButton, and index 1 has
    // to be the CImageButton that the balloon test hovers over. The list ends up with 34 entries:
    // 23 families, two bars, the panel, its seven children and the scroll view.
    std::vector<MControl*> controls;
    // The marker is left out of the controls list, so no step changes its rectangle, colour or
    // visibility. A wrong pixel then points at the window's drawing and not at a value given to
    // the marker.
    VeskTest::SolidControl* pMarker = nullptr;
    MPanel* pPanel = nullptr;

    // Open stops with false at the first factory call that yields null, so tests assert on it
    // before using the pointers. Ids run from 10 to 44, with 999 for the marker. Tests that add
    // controls of their own start at 50 to stay clear of them.
    bool Open()
    {
        if (!dlg.Open(360, 240))
            return false;
        g_hBench = dlg.Handle();
        g_pBench = &dlg;
        static const wchar_t* const kFamilies[] = {
            L"MButton",      L"CImageButton", L"CTextButton",   L"CIconButton",    L"CHelpButton",
            L"CCheckButton", L"CRadioButton", L"CSelectButton", L"CSwitchButton",  L"TextCheckButton",
            L"MEdit",        L"MSpinButton",  L"MText",         L"CArea",          L"MPicture",
            L"CPhotoFrame",  L"CSliderPicture", L"CGifPicture", L"MProgress",      L"CTimerButton",
            L"MRichEdit",    L"MEditEx",      L"CSpinButton",
        };
        unsigned id = 10;
        for (const wchar_t* pszClass : kFamilies) {
            // The grid has five columns, 70 apart, and rows 30 apart, read from the id before it
            // is incremented. Id 17 is the eighth family: column 2, row 1, so its corner is at
            // 150, 40. A cell of 64 by 26 leaves a small gap to its neighbours.
            const CRect rc(10 + (int)(id - 10) % 5 * 70, 10 + (int)(id - 10) / 5 * 30, 0, 0);
            MControl* p = dlg.CreateControl(pszClass, id++, CRect(rc.left, rc.top, rc.left + 64, rc.top + 26),
                                            L"Title", 1, 1);
            if (!p)
                return false;
            controls.push_back(p);
            // The timer-driven families tick (TickNow) with the window's timer.
            p->AddMTimer();
        }
        controls.push_back(dlg.Add(new CScrollVertical(&dlg, id++, CRect(340, 10, 348, 200))));
        controls.push_back(dlg.Add(new CScrollHorizontal(&dlg, id++, CRect(10, 210, 330, 218))));
        pPanel = dlg.Add(new MPanel(&dlg, id++, CRect(10, 80, 300, 160)));
        controls.push_back(pPanel);
        int nChild = 0;
        // The children also overflow sideways. Each starts 55 further right, so the sixth spans
        // 295 to 345 and the seventh 350 to 400, while the panel ends at 300. The content is thus
        // too large in both directions.
        for (const wchar_t* pszClass : { L"NumberEdit", L"NumberEdit2", L"LongPressButton", L"UpgradeButton",
                                         L"DownloadButton", L"MButton", L"CCheckButton" }) {
            // The last child lies below the panel: the content overflows and the bars show.
            MControl* p = pPanel->CreateControl(pszClass, id++, CRect(20 + 55 * nChild, 90, 70 + 55 * nChild,
                                                                      nChild == 6 ? 200 : 116),
                                                L"Child", 1, 1);
            ++nChild;
            if (!p)
                return false;
            controls.push_back(p);
        }
        pPanel->SetControlRect(pPanel->GetRect());
        // A scroll view whose content overflows both ways, made by the factory.
        auto* pView = static_cast<MScrollView*>(dlg.CreateControl(L"MScrollView", id++, CRect(10, 165, 300, 205),
                                                                  L"", 1, 1));
        // The button reaches 400 by 260 in a view that ends at 300 by 205, so there are 100 pixels
        // to scroll across and 55 down. The button itself is not put in the controls list; steps
        // reach the view alone.
        if (!pView || !pView->CreateControl(L"MButton", id++, CRect(20, 170, 400, 260), L"Wide", 1, 1))
            return false;
        pView->SetControlRect(pView->GetRect());
        controls.push_back(pView);
        pMarker = dlg.Add(new VeskTest::SolidControl(&dlg, 999, CRect(320, 220, 356, 236), kMarker));
        return true;
    }

    // A synchronous paint after every step: whatever a value does to
    // drawing happens now, inside the step.
    void Paint() { PaintNow(); }

    // Read back from the screen: the marker is drawn, the window is alive.
    ::testing::AssertionResult StillPaints()
    {
        pMarker->UpdateControl(1);
        const VeskTest::Pixels px = VeskTest::CaptureClient(dlg.Handle());
        // The point is the centre of the marker's rectangle: halfway between 320 and 356, and
        // between 220 and 236. If the marker moves, this point has to move with it.
        const uint32_t got = px.RgbAt(338, 228);
        if (got == kMarkerRgb)
            return ::testing::AssertionSuccess();
        // The value is printed in hex so that it can be compared by eye with c828a0, the reading
        // of an intact marker.
        return ::testing::AssertionFailure() << "the marker reads " << std::hex << got;
    }
};

// A step: a name for the failure message and what it does to one control;
// it answers false when a result it checks is not the neutral one.
struct Step {
    std::string name;
    // One step is applied to many controls in turn, so it must not keep state between calls. It
    // captures its values by copy, because the loop variable it was made from is gone when it
    // runs. Where a leftover value would disturb the following steps, the step puts a usable one
    // back itself.
    std::function<bool(MControl*)> apply;
};

// This makes 33 steps: two for each of the seven rectangles, two for each of the six ints, one for
// each of the four unsigned values and one for each of the three texts. Over 34 controls that is
// 1122 calls, each followed by a paint.
std::vector<Step> ControlSteps()
{
    std::vector<Step> steps;
    for (const CRect& rc : kRects) {
        const std::string tag = "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
                                std::to_string(rc.right) + "," + std::to_string(rc.bottom) + ")";
        // The rectangle must come back exactly as given, not normalised: 100,100,10,10 has to keep
        // its right edge left of its left edge. The comparison is made before the paint and before
        // the old rectangle returns, so neither can influence it.
        steps.push_back({ "SetRect" + tag, [rc](MControl* p) {
                             const CRect old = p->GetRect();
                             p->SetRect(rc);
                             const bool stored = p->GetRect() == rc;
                             PaintNow();
                             p->SetRect(old);
                             return stored;
                         } });
        // The tooltip is cleared within the step, so the huge text is gone before RunSteps paints.
        steps.push_back({ "SetTooltip" + tag, [rc](MControl* p) {
                             p->SetTooltip(CString(LongText().c_str()), rc);
                             p->ClearTooltip();
                             return true;
                         } });
    }
    for (int v : kInts) {
        const std::string tag = "(" + std::to_string(v) + ")";
        // With INT_MAX, a right edge worked out as x plus cx does not fit in an int. The step
        // makes no claim about the stored rectangle and passes when the calls and the paint have
        // returned.
        steps.push_back({ "SetRect(x,y,cx,cy)" + tag, [v](MControl* p) {
                             const CRect old = p->GetRect();
                             p->SetRect(v, v, v, v);
                             PaintNow();
                             p->SetRect(old);
                             return true;
                         } });
        // The flags take the odd value first and then 1, and both getters must answer exactly 1.
        // This also leaves the control visible and enabled, without which the later steps would
        // paint nothing of it.
        steps.push_back({ "SetVisible/SetEnabled" + tag, [v](MControl* p) {
                             p->SetVisible(v);
                             p->SetEnabled(v);
                             p->SetVisible(1);
                             p->SetEnabled(1);
                             return p->IsVisible() == 1 && p->IsEnabled() == 1;
                         } });
    }
    for (unsigned u : kUInts) {
        steps.push_back({ "SetShortcutKey/GetControl(" + std::to_string(u) + ")", [u](MControl* p) {
                             p->SetShortcutKey(u, u);
                             p->SetShortcutKey(0, 0);
                             // Ids 0 and 1 are exempt from the lookup check. For the two large
                             // values the control must find nothing, as no id on the bench comes
                             // near them.
                             return u < 10 || p->GetControl(u) == nullptr;
                         } });
    }
    for (const wchar_t* text : Texts()) {
        const std::string tag = text ? "(" + std::to_string(wcslen(text)) + " characters)" : "(null)";
        steps.push_back({ "SetTooltip/SetCursorEx" + tag, [text](MControl* p) {
                             p->SetTooltip(text);
                             p->SetCursorEx(text);
                             // Removing null is the checked result here: the answer has to be 0 on
                             // each kind of control, including those that have no children.
                             return p->RemoveControl(nullptr) == 0;
                         } });
    }
    return steps;
}

// The setters of the text-and-image base, which every family but the bars'
// draws from.
std::vector<Step> FontSteps()
{
    // These steps cast to MControlFont without a check, so they may be applied just to controls
    // that derive from it. RunSteps ensures this when its last argument is true; running them with
    // false would call through a wrong type.
    std::vector<Step> steps;
    for (const wchar_t* text : Texts()) {
        const size_t n = text ? wcslen(text) : 0;
        const std::string tag = text ? "(" + std::to_string(n) + " characters)" : "(null)";
        steps.push_back({ "SetTitle" + tag, [text, n](MControl* p) {
                             auto* f = static_cast<MControlFont*>(p);
                             f->SetTitle(text);
                             // A spin field shows its value whatever it is given.
                             if (auto* spin = dynamic_cast<CSpinButton*>(p))
                                 return f->GetTitle().IsEmpty() ||
                                        f->GetTitle() == CString(std::to_wstring(spin->GetCurValue()).c_str());
                             // An editor holds as much as its limit lets in.
                             if (auto* edit = dynamic_cast<MRichEdit*>(p)) {
                                 // A limit of zero or less counts as 32767. With a limit of 256
                                 // the long text must read back as 256 characters; with none set,
                                 // as 32767; the null and empty texts give 0 either way.
                                 const int nLimit = edit->GetLimitText() > 0 ? edit->GetLimitText() : 32767;
                                 return f->GetTitle().GetLength() == (int)(n < (size_t)nLimit ? n : nLimit);
                             }
                             // Null and the empty text share one expectation, a title of length 0,
                             // because n is 0 for both. The long text must be kept whole, 100000
                             // characters, with no cut.
                             return f->GetTitle().GetLength() == (int)n;
                         } });
        steps.push_back({ "SetFont/SetFontName" + tag, [text](MControl* p) {
                             auto* f = static_cast<MControlFont*>(p);
                             f->SetFont(text, 14, Gdiplus::FontStyleBold);
                             f->SetFontName(CString(text));
                             f->SetTextFont(CString(text));
                             return true;
                         } });
        steps.push_back({ "SetImage(name)" + tag, [text](MControl* p) {
                             // None of the three names can be loaded as an image, so the answer
                             // must be 0 for the long one as well as for null and the empty one.
                             return static_cast<MControlFont*>(p)->SetImage(text, 4) == 0;
                         } });
        steps.push_back({ "SetImage(resource)" + tag, [text](MControl* p) {
                             auto* f = static_cast<MControlFont*>(p);
                             return f->SetImage(0xFFFFFFFFu, CString(text), 4) == 0 &&
                                    f->SetImage(0u, CString(text), INT_MIN) == 0;
                         } });
    }
    for (int v : kInts) {
        const std::string tag = "(" + std::to_string(v) + ")";
        steps.push_back({ "SetFontWidth" + tag, [v](MControl* p) {
                             auto* f = static_cast<MControlFont*>(p);
                             // The text steps before this one end with the 100000-character title.
                             // Putting a short one back keeps the paints that follow from
                             // measuring the long text at each odd font width.
                             f->SetTitle(L"Title");
                             f->SetFontWidth(v);
                             // The width is stored as given, negative values and INT_MAX included.
                             // Dealing with an unusable width is left to drawing, which RunSteps
                             // triggers right after the step.
                             return f->GetFontWidth() == v;
                         } });
        steps.push_back({ "SetImage count" + tag, [v](MControl* p) {
                             return static_cast<MControlFont*>(p)->SetImage(L"bad_value_missing.png", v) == 0;
                         } });
        steps.push_back({ "SetFontStyle/SetTextRenderingHint" + tag, [v](MControl* p) {
                             auto* f = static_cast<MControlFont*>(p);
                             f->SetFontStyle((Gdiplus::FontStyle)v);
                             f->SetTextRenderingHint((Gdiplus::TextRenderingHint)v);
                             return true;
                         } });
    }
    for (unsigned u : kUInts) {
        steps.push_back({ "SetAlignment(" + std::to_string(u) + ")", [u](MControl* p) {
                             // Drawing takes the codes as layout only: the title is the host's.
                             static const wchar_t kTitle[] = L"A title that is far too long for its control";
                             auto* f = static_cast<MControlFont*>(p);
                             f->SetTitle(kTitle);
                             f->SetAlignment(u, u);
                             // The paint comes between setting the codes and comparing the title,
                             // because the claim is about drawing. Text shortened to fit the
                             // control must not be written back into the title.
                             PaintNow();
                             // (A spin field's title is the value it shows.)
                             const bool kept = f->GetTitle() == kTitle || dynamic_cast<MSpinButton*>(p) ||
                                               dynamic_cast<CSpinButton*>(p);
                             // A plain alignment is put back before the step ends, so the steps
                             // after it draw with ordinary codes.
                             f->SetAlignment(1, 4);
                             return kept;
                         } });
    }
    return steps;
}

// The pictures, labels, areas and the progress bar, each followed by a
// paint and ticks while the value is in place.
bool DisplayNumbers(MControl* p, int v)
{
    // The checks are written as "call, then ok", with ok last. That order makes the call run even
    // when an earlier check has failed; with ok in front, the first failure would skip the
    // remaining calls. The branches are separate ifs, so a control that matches several types goes
    // through each of them.
    bool ok = true;
    if (auto* t = dynamic_cast<MText*>(p)) {
        t->EnableMultiLine(v);
        t->SetTitle(TenThousand().c_str());
        PaintNow();
        t->SetTitle(L"Title");
    }
    if (auto* a = dynamic_cast<CArea*>(p)) {
        a->SetTransparent(v, v, (unsigned long)v);
        PaintNow();
        a->SetTransparent(0, 0, (unsigned long)v);
        a->SetFrame(v, Gdiplus::Color((Gdiplus::ARGB)v), v);
    }
    // The parameter is generic because three classes with the same layout methods are passed in.
    // Within one call the mode ends at 5, and SetShowModeMID must then answer 1 for whatever four
    // numbers it gets, while both image loads must answer 0.
    auto layouts = [&](auto* picture) {
        for (int mode : { v, 99, 5 }) {
            picture->SetShowMode((enumShowMode)mode, v);
            PaintNow();
        }
        ok = picture->SetShowModeMID(v, v, v, v) == 1 && ok;
        PaintNow();
        ok = picture->SetImage(nullptr, v) == 0 && picture->SetImage((unsigned)v, CString(L"PNG"), v) == 0 && ok;
    };
    if (auto* picture = dynamic_cast<MPicture*>(p))
        layouts(picture);
    if (auto* photo = dynamic_cast<CPhotoFrame*>(p)) {
        layouts(photo);
        ok = photo->SetPhotoFrame(nullptr, v) == 0 && photo->SetPhotoFrame((unsigned)v, CString(), v) == 0 && ok;
    }
    if (auto* slider = dynamic_cast<CSliderPicture*>(p)) {
        layouts(slider);
        // The given number is tried as a mode first, then the values 0 to 3, each with a tick and
        // a paint while the run is on. The call after the loop stops the run, so later ticks do
        // not carry it on.
        for (int mode : { v, 0, 1, 2, 3 }) {
            slider->SetVisible(1);
            slider->SetRun(v, (SLIDER_MODE)mode);
            TickNow();
        }
        slider->SetRun(0, SLIDER_MODE_LEFT);
    }
    if (auto* gif = dynamic_cast<CGifPicture*>(p)) {
        ok = gif->SetRunState(v, v) == 0 && gif->SetImage(nullptr, v) == 0 && ok;  // no image: nothing runs
        gif->SetMouseMoveActive(v != 0);
        TickNow();
    }
    if (auto* bar = dynamic_cast<MProgress*>(p)) {
        bar->SetRunTimer(1);
        // The second round, with a maximum of 100, matters for the check at the end of this
        // branch: it leaves the bar with a known upper bound. In both rounds the maximum must read
        // back as given, even when it is zero or negative.
        for (int max : { v, 100 }) {
            bar->SetMaxProgress(max);
            bar->SetProgress(v);
            bar->EnableShowText(v);
            bar->SetRun(v, v);
            ok = bar->GetMaxProgress() == max && ok;
            TickNow();
        }
        ok = !bar->SetBackGroundImage((unsigned)v) && !bar->SetForeGroundImage(CString(L"bad_value_missing.png")) && ok;
        bar->SetRun(0, 0);
        // With the maximum at 100, SetProgress answers the value it settled on: 100000 gives 100,
        // and 1 gives 1. For -1 and INT_MIN the expected answer is whatever GetProgress reports,
        // so a negative value is not echoed back.
        ok = bar->SetProgress(v) == (v > 100 ? 100 : v >= 0 ? v : bar->GetProgress()) && ok;
    }
    return ok;
}

// The status buttons: numbers, long counting titles, ticks.
bool StatusNumbers(MControl* p, int v)
{
    bool ok = true;
    if (auto* b = dynamic_cast<CTimerButton*>(p)) {
        b->SetFrameSize(v);
        b->SetControlFocus(v);
        // The button is run and ticked while it carries the 10000-character title, so the
        // countdown is drawn with it. The run is stopped before the short title returns.
        b->SetTitle(TenThousand().c_str());
        ok = b->SetRun(v) == v && ok;
        TickNow();
        b->SetRun(0);
        b->SetTitle(L"Title");
    }
    if (auto* b = dynamic_cast<UpgradeButton*>(p)) {
        b->SetUpgradeStatus(v);
        // The status must read back as given even when it names no state, and the paint then has
        // to cope with it. It returns to 0 at the end, so the next value starts from the same
        // state.
        ok = b->GetUpgradeStatus() == v && ok;
        PaintNow();
        b->SetUpgradeStatus(0);
    }
    if (auto* b = dynamic_cast<DownloadButton*>(p)) {
        b->SetFrameSize(v);
        // The paint happens between the odd progress and the reset to 0. Without it, RunSteps
        // would paint after the step and see just the 0.
        b->SetDownloadProcess(v);
        PaintNow();
        b->SetDownloadProcess(0);
        ok = b->SetIconImage(nullptr, v) == 0 && b->SetIconImage(L"", v) == 0 && ok;
    }
    return ok;
}

// What each family adds.
std::vector<Step> FamilySteps()
{
    std::vector<Step> steps;
    for (int v : kInts) {
        const std::string tag = "(" + std::to_string(v) + ")";
        steps.push_back({ "family numbers" + tag, [v](MControl* p) {
                             if (auto* b = dynamic_cast<MButton*>(p)) {
                                 b->SetFrameSize(v);
                                 if (b->SetIconImage(nullptr, v) != 0 || b->SetIconImage(L"", v) != 0)
                                     return false;
                             }
                             if (auto* b = dynamic_cast<CIconButton*>(p)) {
                                 b->SetFrameSize(v);
                                 if (b->SetIconImage(nullptr, v) != 0)
                                     return false;
                             }
                             // The check, radio and switch buttons return from here with their own
                             // result: SetCheck must answer the number it was given. They do not
                             // reach DisplayNumbers and StatusNumbers, whereas the select and text
                             // check buttons fall through to them.
                             if (auto* b = dynamic_cast<CCheckButton*>(p))
                                 return b->SetCheck(v) == v;
                             if (auto* b = dynamic_cast<CRadioButton*>(p)) {
                                 b->SetControlCheck(v);
                                 return b->SetCheck(v) == v;
                             }
                             if (auto* b = dynamic_cast<CSelectButton*>(p)) {
                                 b->SetControlCheck(v);
                                 b->SetCheck(v);
                             }
                             if (auto* b = dynamic_cast<CSwitchButton*>(p))
                                 return b->SetCheck(v) == v && b->SetImage(nullptr, L"", v) == 0;
                             if (auto* b = dynamic_cast<TextCheckButton*>(p))
                                 b->SetCheck(v);
                             if (auto* s = dynamic_cast<MScroll*>(p)) {
                                 s->SetScrollInfo(v, v, v, v);
                                 s->SetScrollMaxRange(v);
                                 s->SetScrollCurrentPos(v);
                                 s->SetScrollCurrentPosEx(v);
                                 s->SetScrollSize(v, v);
                                 s->ScrollRow(v);
                                 s->ScrollRow(-v);
                                 // After the odd values the bar gets a workable set of numbers
                                 // again, so the paint after the step and the later steps do not
                                 // start from a range that makes no sense.
                                 s->SetScrollInfo(1000, 0, 100, 10);
                             }
                             if (auto* panel = dynamic_cast<MPanel*>(p)) {
                                 panel->SetVirtualHeight(v);
                                 panel->SetVirtualWidth(v);
                                 panel->SetEnableScroll(v);
                             }
                             if (auto* view = dynamic_cast<MScrollView*>(p)) {
                                 // Either coordinate may be asked to go below zero, and the view
                                 // has to hold both at zero or above. With v as 1 the second call
                                 // asks for -1 and 1, and the x read back must not be negative.
                                 view->SetContentOffset(v, v);
                                 view->SetContentOffset(-v, v);
                                 const CPoint offset = view->GetContentOffset();
                                 if (offset.x < 0 || offset.y < 0)
                                     return false;
                             }
                             return DisplayNumbers(p, v) && StatusNumbers(p, v);
                         } });
    }
    for (const CRect& rc : kRects) {
        steps.push_back({ "family rectangles", [rc](MControl* p) {
                             if (auto* b = dynamic_cast<MButton*>(p))
                                 b->SetTextRect(rc);
                             if (auto* b = dynamic_cast<CIconButton*>(p))
                                 b->SetTextRect(rc, rc);
                             if (auto* b = dynamic_cast<DownloadButton*>(p))
                                 b->SetTextRect(rc);
                             if (auto* picture = dynamic_cast<MPicture*>(p)) {
                                 // The rectangle has an effect on drawing just in the custom mode,
                                 // so the mode is set after it and the paint comes last. The
                                 // picture is left in that mode for the steps that follow.
                                 picture->SetCustomRect(rc);
                                 picture->SetShowMode(SHOW_MODE_CUSTOM, 0);
                                 PaintNow();
                             }
                             if (auto* panel = dynamic_cast<MPanel*>(p)) {
                                 const CRect old = panel->GetRect();
                                 panel->SetControlRect(rc);
                                 PaintNow();
                                 panel->SetControlRect(old);
                             }
                             return true;
                         } });
    }
    for (const wchar_t* text : Texts()) {
        steps.push_back({ "family texts", [text](MControl* p) {
                             if (auto* b = dynamic_cast<CRadioButton*>(p))
                                 b->SetGroupName(text);
                             if (auto* b = dynamic_cast<CSelectButton*>(p))
                                 b->SetGroupName(text);
                             // A class name that is null, empty or 100000 characters long names no
                             // class the panel can build, so the result must be null. The child
                             // lookup with the largest id must find nothing either.
                             if (auto* panel = dynamic_cast<MPanel*>(p))
                                 return panel->CreateControl(text, 77, CRect(0, 0, 10, 10), text, 1, 1) == nullptr &&
                                        panel->GetControl(0xFFFFFFFFu) == nullptr;
                             return true;
                         } });
    }
    return steps;
}

// The text fields: the single-line edit (with its native edit open while a
// value is in place), the numeric edits and the spin box.
// The reading of a title a step goes from: its leading number, 0 without
// one, held within int.
long long TitleValue(const wchar_t* pszTitle)
{
    // wcstoll reads leading digits and stops at the first other character, so "12abc" gives 12,
    // while "abc" and "-" give 0. It returns 64 bits, which lets "99999999999" be read in full and
    // then held at 2147483647.
    const long long v = wcstoll(pszTitle, nullptr, 10);
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v;
}

// Message 20 steps up and 21 steps down. The upper end is 20 and the lower end comes from the
// caller: 0 for NumberEdit, 1 for NumberEdit2. A template is used because the two fields are
// handled by the same calls without a shared base being assumed.
template <class Field>
bool StepField(Field* f, const wchar_t* pszTitle, bool bUp, int nLowest)
{
    // A title that is a number, or is not, or is too large for one: a step
    // goes one from its checked reading, stopping at the end of the range.
    f->SetTitle(pszTitle);
    f->OnMessage(bUp ? 20 : 21, 2, 0, 0);
    const long long v = TitleValue(pszTitle);
    // An end stops a step just in its own direction. "12abc" goes to 13 or 11. "99999999999" goes
    // up to 20, but down to 2147483646. "abc" goes up to 1, and down to 0 or 1 depending on
    // nLowest.
    const long long expected = bUp ? (v >= 20 ? 20 : v + 1) : (v <= nLowest ? nLowest : v - 1);
    // The result is read before the title is set again below, since that second SetTitle would
    // overwrite the stepped number.
    const bool stepped = wcstoll(f->GetTitleEx(), nullptr, 10) == expected;
    f->ShowEdit();
    f->SetTitle(pszTitle);
    PaintNow();
    f->HideEdit();
    return stepped;
}

std::vector<Step> TextInputSteps()
{
    std::vector<Step> steps;
    for (int v : kInts) {
        const std::string tag = "(" + std::to_string(v) + ")";
        steps.push_back({ "text input numbers" + tag, [v](MControl* p) {
                             if (auto* e = dynamic_cast<MEdit*>(p)) {
                                 e->SetLimitText(v);
                                 e->SetPassWordChar((wchar_t)v);
                                 // Masking follows the lowest bit, so it is on for -1, 1 and
                                 // INT_MAX and off for the other three. Both ways of drawing are
                                 // covered with no extra loop.
                                 e->EnablePassWord(v & 1);
                                 e->SetNumberOnly(v);
                                 e->EnableCharMessage(v);
                                 e->SetEditBKColor((DWORD)v);
                                 e->SetFontWidth(v);
                                 if (e->SetIconImage(nullptr, v) != 0 || e->SetIconImage(L"bad_value_missing.png", v) != 0)
                                     return false;
                                 e->GetTextRect();
                                 // A native edit made with these: typing, a colour request, drawing.
                                 e->SetRect(CRect(10, 190, 200, 220));
                                 e->SetControlFocus(1);
                                 // Taking the focus is expected to open a native edit that owns
                                 // the keyboard focus. The block is skipped when no window has the
                                 // focus or the bench window itself has it, because the messages
                                 // are meant for the edit.
                                 if (HWND hEdit = GetFocus(); hEdit && hEdit != g_hBench) {
                                     SendMessageW(hEdit, WM_CHAR, L'7', 1);
                                     HDC hdc = GetDC(hEdit);
                                     SendMessageW(hEdit, WM_CTLCOLOREDIT + 0x2000, (WPARAM)hdc, (LPARAM)hEdit);
                                     ReleaseDC(hEdit, hdc);
                                 }
                                 PaintNow();
                                 // Giving up the focus closes the editing before the plain values
                                 // return. The limit of 120 set here stays in force, and the text
                                 // steps further down run against it.
                                 e->SetControlFocus(0);
                                 e->SetFontWidth(12);
                                 e->EnablePassWord(0);
                                 e->EnableCharMessage(1);
                                 e->SetLimitText(120);
                             }
                             if (auto* spin = dynamic_cast<MSpinButton*>(p)) {
                                 // The maxima include some below the minimum: 100000 as the
                                 // minimum meets -100000 as the maximum. Nothing is checked inside
                                 // the loop; the fixed range after it is where a result is
                                 // required.
                                 for (int nMax : { -v, v, INT_MAX, INT_MIN }) {
                                     spin->SetRange(v, nMax);
                                     spin->SetCurValue(v);
                                     spin->CalcValue(v);
                                     spin->CalcValue(9);
                                     spin->OnMessage(30, 2, 0, 0);
                                     spin->OnMessage(31, 2, 0, 0);
                                     PaintNow();
                                 }
                                 spin->SetRange(1, 100);
                                 spin->SetCurValue(INT_MAX);
                                 spin->OnMessage(30, 2, 0, 0);
                                 // Message 30 steps up. From INT_MAX, far beyond the maximum of
                                 // 100, the step must wrap to the minimum of 1, and adding one
                                 // first must not overflow on the way.
                                 if (spin->GetCurValue() != 1)
                                     return false;
                             }
                             if (auto* n = dynamic_cast<NumberEdit*>(p)) {
                                 n->SetEditFont(L"Open Sans", v, v, v, v);
                                 n->SetEditBKColor((DWORD)v);
                                 n->GetDefaultFont();
                                 n->SetFontWidth(v);
                                 n->CalcTextRect(1);
                                 PaintNow();
                                 n->SetFontWidth(12);
                                 n->SetEditFont();
                             }
                             if (auto* n = dynamic_cast<NumberEdit2*>(p)) {
                                 n->SetEditFont(nullptr, v, v, v, v);
                                 n->GetDefaultFont();
                                 n->SetEditFont();
                             }
                             return true;
                         } });
    }
    static const wchar_t* const kTitles[] = { L"abc", L"-", L"99999999999", L"-99999999999", L"", L"12abc" };
    for (const wchar_t* title : kTitles) {
        // The titles are plain ASCII, so narrowing each character for the step's name loses
        // nothing. The array is static because the steps keep pointers into it.
        steps.push_back({ "stepper title " + std::string(title, title + wcslen(title)), [title](MControl* p) {
                             if (auto* n = dynamic_cast<NumberEdit*>(p))
                                 return StepField(n, title, true, 0) && StepField(n, title, false, 0);
                             if (auto* n = dynamic_cast<NumberEdit2*>(p))
                                 return StepField(n, title, true, 1) && StepField(n, title, false, 1);
                             return true;
                         } });
    }
    for (const wchar_t* text : Texts()) {
        const size_t n = text ? wcslen(text) : 0;
        steps.push_back({ "text input texts", [text, n](MControl* p) {
                             if (auto* e = dynamic_cast<MEdit*>(p)) {
                                 e->SetTipInfo(text);
                                 e->SetEditText(text);
                                 // The full length is required although the number steps, which
                                 // run earlier on the same control, left a limit of 120. A title
                                 // set by the program is thus not cut to what the user may type.
                                 if (e->GetTitleEx().GetLength() != (int)n)
                                     return false;
                                 e->SetControlFocus(1);
                                 e->SetTitle(text);
                                 PaintNow();
                                 // The length is read while the field still has the focus, so it
                                 // covers the case where the text was replaced during editing. It
                                 // has to be taken before the next line ends that state.
                                 const bool kept = e->GetControlTitle().GetLength() == (int)n;
                                 e->SetControlFocus(0);
                                 return kept;
                             }
                             if (auto* f = dynamic_cast<NumberEdit*>(p)) {
                                 f->SetEditText(text);
                                 f->SetEditFont(text, 12, 0, 0, 0);
                                 return f->GetTitleEx().GetLength() == (int)n;
                             }
                             if (auto* f = dynamic_cast<NumberEdit2*>(p)) {
                                 f->SetEditText(text);
                                 return f->GetTitleEx().GetLength() == (int)n;
                             }
                             return true;
                         } });
    }
    for (const CRect& rc : kRects) {
        steps.push_back({ "text input rectangles", [rc](MControl* p) {
                             if (auto* e = dynamic_cast<MEdit*>(p)) {
                                 e->SetTextRect(rc);
                                 e->SetControlFocus(1);
                                 PaintNow();
                                 e->SetControlFocus(0);
                             }
                             if (auto* n = dynamic_cast<NumberEdit*>(p)) {
                                 n->SetTextRect(rc);
                                 // The rectangle is tried with the native edit open, and the edit
                                 // is hidden again before the step returns, so the next step
                                 // starts with a closed field.
                                 n->ShowEdit();
                                 PaintNow();
                                 n->HideEdit();
                             }
                             return true;
                         } });
    }
    return steps;
}

// Controls are the outer loop, so one control goes through the whole list, and what a step leaves
// behind is seen by the next. EXPECT lets the run go on after a failure, so one bad value does not
// hide the others. bFontOnly keeps out controls that are not MControlFont.
void RunSteps(Bench& bench, const std::vector<Step>& steps, bool bFontOnly)
{
    for (MControl* p : bench.controls) {
        if (bFontOnly && !dynamic_cast<MControlFont*>(p))
            continue;
        for (const Step& step : steps) {
            EXPECT_TRUE(step.apply(p)) << step.name << " on control " << p->GetControlID();
            bench.Paint();
        }
    }
}

} // namespace

TEST(BadValues, ControlSettersTakeAnyValue)
{
    Bench bench;
    ASSERT_TRUE(bench.Open());
    // The marker is checked before the first step too. Without that baseline, a failure later on
    // could not be told from a bench that did not paint in the first place.
    ASSERT_TRUE(bench.StillPaints());
    RunSteps(bench, ControlSteps(), false);
    EXPECT_TRUE(bench.StillPaints()) << "after the base setters";
    RunSteps(bench, FontSteps(), true);
    EXPECT_TRUE(bench.StillPaints()) << "after the text and image setters";
    RunSteps(bench, FamilySteps(), false);
    EXPECT_TRUE(bench.StillPaints()) << "after the family setters";
    RunSteps(bench, TextInputSteps(), false);
    EXPECT_TRUE(bench.StillPaints()) << "after the text input setters";
    bench.dlg.Close();
}

TEST(BadValues, DialogAndPaintManagerSettersTakeAnyValue)
{
    Bench bench;
    ASSERT_TRUE(bench.Open());
    ReportDialog& dlg = bench.dlg;
    PaintManager& pm = dlg.Manager();
    MControl* pFirst = bench.controls.front();

    for (const wchar_t* text : Texts()) {
        SCOPED_TRACE(text ? std::to_string(wcslen(text)) + " characters" : std::string("null text"));
        EXPECT_EQ(dlg.LoadBKImage(CString(text)), 0);
        EXPECT_EQ(dlg.LoadBKImage(0xFFFFFFFFu, CString(text)), 0);
        EXPECT_EQ(pm.AddImgResInfo(text, 4), nullptr);
        EXPECT_EQ(pm.AddTempFont(text, text), nullptr);
        // Ids 50 and 51 are free on the bench, so a null result comes from the class name and not
        // from an id already in use.
        EXPECT_EQ(dlg.CreateControl(text, 50, CRect(0, 0, 10, 10), text, 1, 1), nullptr);
        EXPECT_EQ(dlg.CreateArea(text, 51, CRect(0, 0, 10, 10), text, 1, 1), nullptr);
        dlg.SetShadowImage(text, CRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX));
        dlg.SetTooltip(CString(text), CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
        dlg.SetMessage(CString(text), CRect(10, 10, 300, 200), 16);
        bench.Paint();
        dlg.SetProgress(50, CString(text), CRect());
        bench.Paint();
    }
    for (int v : kInts) {
        SCOPED_TRACE("value " + std::to_string(v));
        // Each int meets each rectangle, 42 pairs in all, and a paint follows every pair while
        // message, progress and caption rectangle are still in place.
        for (const CRect& rc : kRects) {
            dlg.SetMessage(CString(L"A message"), rc, v);
            dlg.SetProgress(v, CString(L"progress"), rc);
            dlg.SetCaptionRect(rc);
            dlg.SetShadowImage(L"bad_value_missing.png", rc);
            bench.Paint();
        }
        dlg.SetBackMode((enumBackMode)v, v);
        dlg.CreateShadow(1, false);
        // Out-of-range shadow values are refused (0) and change nothing.
        const bool bShadowSize = v >= -35 && v <= 35;
        // Of the six values just -1, 0 and 1 lie in the signed range. For -1, size and position
        // answer 1, but sharpness and darkness answer 0, since the cast turns it into 4294967295.
        // The large values are refused by all four setters.
        EXPECT_EQ(dlg.SetSize(v), bShadowSize ? 1 : 0);
        EXPECT_EQ(dlg.SetPosition(v, v), bShadowSize ? 1 : 0);
        EXPECT_EQ(dlg.SetSharpness((unsigned)v), v >= 0 && v <= 35 ? 1 : 0);
        EXPECT_EQ(dlg.SetDarkness((unsigned)v), v >= 0 && v < 256 ? 1 : 0);
        dlg.SetShadowColor((unsigned long)v);
        pm.SetWindowMaxSize(v, v);
        pm.SetWindowMixSize(v, v);
        pm.SetPaintPause(v);
        // A pause is a pause, not a hang: whatever is asked, a paint ends soon.
        EXPECT_GE(pm.GetPaintPause(), 0);
        EXPECT_LE(pm.GetPaintPause(), 1000);
        // The pause is taken off again before the paint, so the remaining paints of the test do
        // not wait.
        pm.SetPaintPause(0);
        bench.Paint();
    }
    // The message, progress and caption rectangle are emptied and the back mode is set to normal,
    // so the closing marker check does not look at a window still covered by the last odd values.
    dlg.SetMessage(CString(), CRect(), 16);
    dlg.SetProgress(0, CString(), CRect());
    dlg.SetBackMode(BACK_MODE_NORMAL, 4);
    dlg.SetCaptionRect(CRect());

    // Timers of no period and of the longest one; ids nobody started.
    for (unsigned u : kUInts) {
        SCOPED_TRACE("period " + std::to_string(u));
        dlg.SetMTimer(u);
        dlg.KillMTimer(u);
        // KillTimer comes before SetTimer with the same id, so it must answer 0: that timer was
        // not started. The pair after it uses the number both as id and as period, and stops the
        // timer before the next round.
        EXPECT_EQ(pm.KillTimer(pFirst, u), 0);
        pm.SetTimer(pFirst, u, u);
        pm.KillTimer(pFirst, u);
        EXPECT_EQ(pm.GetControl(0xFFFF0000u + u % 7), nullptr);
        EXPECT_EQ(dlg.GetControl(0xFFFF0000u + u % 7), nullptr);
        bench.Paint();
    }
    pm.KillMTimer();

    // Controls that are not the window's: refused, and left where they are.
    EXPECT_EQ(pm.RemoveControl(nullptr), 0);
    EXPECT_EQ(pm.AddControl(nullptr, 1), 0);
    // pFirst already belongs to this manager, so adding it a second time must be refused. A
    // control listed twice could be drawn or deleted twice.
    EXPECT_EQ(pm.AddControl(pFirst, 7), 0);
    dlg.SetFocusControl(nullptr);
    {
        ReportDialog other;
        ASSERT_TRUE(other.Open(100, 60, 420, 40));
        MControl* pForeign = other.CreateControl(L"MButton", 70, CRect(5, 5, 60, 30), L"Other", 1, 1);
        ASSERT_NE(pForeign, nullptr);
        // Both ways of removing are tried on a control of another window. The lookup in that
        // window afterwards shows that the refusal did not detach the control from its real owner.
        EXPECT_EQ(pm.RemoveControl(pForeign), 0);
        EXPECT_EQ(pFirst->RemoveControl(pForeign), 0);
        EXPECT_EQ(other.GetControl(70), pForeign);
        // The window would keep a pointer to a control that its own window
        // deletes: focus stays with this window's controls.
        dlg.SetFocusControl(pForeign);
        EXPECT_NE(pm.GetFocusControl(), pForeign);
        other.Close();
    }
    // Keys reach the focus control, which must not be the gone one.
    SendMessageW(dlg.Handle(), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(dlg.Handle(), WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(bench.StillPaints());
    bench.dlg.Close();
}

// The pop-up families: index calls out of range, huge texts, absurd sizes
// and a dead owner window. Every call answers its neutral value, the window
// keeps painting, and no pop-up is left behind.
TEST(BadValues, PopupFamiliesTakeAnyValue)
{
    Bench bench;
    ASSERT_TRUE(bench.Open());
    ReportDialog& dlg = bench.dlg;
    // The number of live pop-ups is taken before the controls are made and compared at the end.
    // The test thus depends on the difference, not on the count being zero when it starts.
    const int livePopups = Internal::LivePopupCount();
    auto* combo = dlg.Add(new MComboBox(&dlg, 60, CRect(10, 170, 150, 196)));
    auto* colour = dlg.Add(new CColorCombo(&dlg, 61, CRect(160, 170, 190, 196)));
    auto* row = dlg.Add(new MTabCtrl(&dlg, 62, CRect(200, 100, 330, 200)));
    auto* column = dlg.Add(new MTabCtrl(&dlg, 63, CRect(200, 100, 330, 200)));
    column->SetTabType(TAB_TYPE_COLUMN);
    // A static_cast keeps null as null, so a factory call that failed is still caught by the
    // assertion on both pointers below.
    auto* button2 = static_cast<MButton2*>(bench.pPanel->CreateControl(L"MButton2", 64, CRect(20, 90, 80, 110), L"", 1, 1));
    auto* combo2 = static_cast<MComboBox2*>(bench.pPanel->CreateControl(L"MComboBox2", 65, CRect(90, 90, 160, 110), L"", 1, 1));
    ASSERT_TRUE(button2 && combo2);
    for (int i = 0; i < 3; ++i) {
        combo->AddItem(L"Item", i);
        combo2->AddItem(L"Item", i);
        row->InsertItem(i, L"Tab", L"bad_value_missing.png", row->CreatePanel(L"MTabLayout", 70 + i, CRect()), 2, 30);
        column->InsertItem(i, L"Tab", L"bad_value_missing.png", nullptr, -1, 30);
    }
    // The lists hold three items, so 3 is the first index past the end. The others lie below zero
    // or at the ends of int.
    const int kIndexes[] = { -7, 3, INT_MAX, INT_MIN };
    const std::wstring& text = LongText();
    for (int n : kIndexes) {
        SCOPED_TRACE("index " + std::to_string(n));
        EXPECT_EQ(0, combo->SetCurSel(n));
        EXPECT_EQ(0, combo->SetItemData(n, 5));
        EXPECT_EQ(0, combo->GetItemData(n));
        EXPECT_EQ(0, combo->SetItemText(n, CString(text.c_str())));
        EXPECT_TRUE(combo->GetItemText(n).IsEmpty());
        EXPECT_EQ(0, combo->DeleteItem(n));
        // Index 3 is refused here even though it is the place right behind the last row. The combo
        // grows through AddItem instead, which answers with the new row's index further down.
        EXPECT_EQ(-1, combo->InsertItem(n, L"x", 0));
        for (MTabCtrl* tabs : { row, column }) {
            EXPECT_EQ(nullptr, tabs->GetItemInfo(n));
            EXPECT_EQ(0, tabs->SetItemText(n, CString(L"x")));
            EXPECT_EQ(0, tabs->GetItemVisible(n));
            EXPECT_EQ(0, tabs->GetItemID(n));
            tabs->SetItemVisible(n, 0);
            tabs->DeleteItem(n);
            tabs->SetTabTooltip(n, CString(text.c_str()));
            // Stored and reported as given; nothing indexes the tabs with it.
            tabs->SetSelectItem(n);
            EXPECT_EQ(n, tabs->GetSelectItem());
            bench.Paint();
            SendMessageW(dlg.Handle(), WM_KEYDOWN, VK_RIGHT, 0);
            tabs->SetSelectItem(0);
        }
        // SetItemVisible, DeleteItem and SetTabTooltip are called above without a check on their
        // answers. The unchanged counts show that none of the bad indexes removed or added an
        // item.
        EXPECT_EQ(3, row->GetItemCount());
        EXPECT_EQ(3, combo->GetItemCount());
        // A choice of a row the combo does not have is not taken.
        combo->OnMessage(0, kCodeClick, (unsigned)n, MComboBox::kChoiceMark);
        EXPECT_NE(n, combo->GetCurSel());
        bench.Paint();
    }
    EXPECT_EQ(3, combo->AddItem(CString(text.c_str()), 1));
    // The same index the loop saw refused is valid now, since AddItem has just made a fourth row.
    // Choosing it copies the row's text to the title, all 100000 characters of it.
    EXPECT_EQ(1, combo->SetCurSel(3));
    EXPECT_EQ(100000, combo->GetTitle().GetLength());
    EXPECT_EQ(1, row->InsertItem(9, text.c_str(), nullptr, nullptr, INT_MIN, INT_MAX));
    for (int v : kInts) {
        SCOPED_TRACE("value " + std::to_string(v));
        for (MTabCtrl* tabs : { row, column }) {
            tabs->SetTabCtrlHeight(v);
            tabs->SetTabCtrlWidth(v);
            tabs->SetLeftRightPading(v, v);
            tabs->SetTopBottomPading(v, v);
            tabs->SetItemWidth(v, v, 1);
            tabs->SetItemHeight(v, v, 1);
            // The item data and the layout are refreshed while the odd sizes are in force, the
            // layout with the odd tab type as well. The paint then draws that state before the
            // proper type returns.
            tabs->RefreshItemData();
            tabs->SetTabType((TAB_TYPE)v);
            tabs->RefreshItems();
            bench.Paint();
            tabs->SetTabType(tabs == row ? TAB_TYPE_ROW : TAB_TYPE_COLUMN);
        }
        combo->SetShowModeMID(v, v, v, v);
        combo->SetTextRect(CRect(v, v, v, v));
        colour->SetAreaColor(Gdiplus::Color((Gdiplus::ARGB)v));
        button2->SetCheck(v);
        combo2->SetCheck(v);
        bench.Paint();
    }
    button2->SetGroupName(nullptr);
    combo2->SetGroupName(nullptr);
    EXPECT_TRUE(button2->GetGroupName().IsEmpty());
    EXPECT_EQ(nullptr, row->CreatePanel(nullptr, 1, CRect()));
    EXPECT_EQ(nullptr, row->CreatePanel(L"MPanel", 1, CRect()));

    // Menus: a dead owner, sizes of nothing and of everything, huge texts.
    HWND hDead = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(hDead);
    {
        MenuWnd menu;
        EXPECT_EQ(0, menu.Create(hDead, CPoint(10, 10), WM_APP, 100));
    }
    for (int size : { 0, -1, INT_MAX }) {
        SCOPED_TRACE("menu size " + std::to_string(size));
        MenuWnd menu;
        menu.AddMenu(CString(text.c_str()), 1, INT_MIN);
        menu.AddMenu(CString(), 2, CString(text.c_str()));
        menu.AddSeparator(3, CString(text.c_str()));
        menu.SetItemTitle(CString(text.c_str()), CString(text.c_str()));
        // The id in this text is 2 to the power of 32, one more than 32 bits hold. Cut down to 32
        // bits it would become 0. The empty text names no item, while "1" is the first item added
        // above.
        menu.SetItemVisible(L"4294967296", 0);
        menu.SetItemEnable(L"", 0);
        menu.SetItemCheck(L"1", INT_MIN);
        // Creation may succeed or not, and both are accepted. When it succeeds, the menu is shown
        // without taking the activation and its messages are run, before the destructor ends it at
        // the close of the round.
        if (menu.Create(dlg.Handle(), CPoint(INT_MAX, INT_MIN), WM_APP, size)) {
            menu.ShowWindow(SW_SHOWNA);
            VeskTest::PumpUntilIdle(10, 500);
        }
    }
    // Messages are pumped once more before counting, so that closing work still waiting in the
    // queue is done and does not show up as a pop-up left behind.
    VeskTest::PumpUntilIdle(10, 500);
    EXPECT_EQ(livePopups, Internal::LivePopupCount());
    EXPECT_TRUE(bench.StillPaints());
    bench.dlg.Close();
}

namespace {

// The subclass opens the base's picture to the checks. Both methods go straight through
// m_pPicture, so a picture object has to exist whenever they are called, even if its size is zero.
struct BalloonView : MAirBladder {
    int PictureWidth() const { return m_pPicture->Width(); }
    int PictureHeight() const { return m_pPicture->Height(); }
};

// This text is awkward by its number of lines, not by its length: 10000 lines at five characters,
// 50000 in total. It goes to the measuring of height, where the long title goes to that of width.
std::wstring LineBreaks()
{
    std::wstring text;
    for (int i = 0; i < 10000; ++i)
        text += L"line\n";
    return text;
}

} // namespace

TEST(BadValues, TransientWindowsTakeAnyValue)
{
    Bench bench;
    ASSERT_TRUE(bench.Open());
    ReportDialog& dlg = bench.dlg;
    PaintManager& pm = dlg.Manager();
    auto* pBalloon = new BalloonView;
    // The balloon has to come from new, because the manager deletes it. The test keeps its own
    // pointer for the checks and must not delete it or use it after the manager is gone.
    pm.m_pAirBladder = pBalloon;  // the paint manager deletes it
    const std::wstring breaks = LineBreaks();
    const POINT anchors[] = { { INT_MIN, INT_MIN }, { INT_MAX, INT_MAX }, { INT_MIN, INT_MAX },
                              { 0, 0 },             { -100000, 100000 }, { 500, 300 } };
    const int modes[] = { INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, INT_MAX };
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(IsWindow(pBalloon->GetSafeHwnd()));
        // A picture is either a size a display shows or none at all.
        EXPECT_LE(pBalloon->PictureWidth(), Vesk::Transient::kMaxPaintSide);
        EXPECT_LE(pBalloon->PictureHeight(), Vesk::Transient::kMaxPaintSide);
    };
    int n = 0;
    for (const wchar_t* text : { L"Saved to the mouse", L"", L"Two\nlines" })
        for (const POINT& pt : anchors)
            for (int mode : modes) {
                // Three texts, six anchors and ten modes make 180 calls, while the type moves on
                // by one per call and repeats after six. Type and mode therefore meet in 30 of
                // their 60 pairs, six times each, as both repeat together after 30 calls.
                EXPECT_EQ(pm.SetAirBladderMsg(text, pt, (AIRBLADDER_TYPE)kInts[n++ % 6], (AIRBLADDER_MODE)mode), 1);
                check("short texts");
            }
    // The long ones at the far anchors: they are measured, placed and
    // clamped, and left unpainted.
    for (const wchar_t* text : { LongText().c_str(), breaks.c_str() })
        for (const POINT& pt : { anchors[0], anchors[1], anchors[5] })
            for (int mode : { 1, 4, 5, INT_MAX }) {
                EXPECT_EQ(pm.SetAirBladderMsg(text, pt, AIRBLADDER_TYPE_STAY, (AIRBLADDER_MODE)mode), 1);
                check("long texts");
            }
    for (int show : kInts)
        for (int key : kInts)
            pm.ShowAirBladder(show, key);
    for (const POINT& pt : anchors) {
        // The dialog's own call refuses a point with a zero coordinate, which among these anchors
        // is just 0,0. The paint manager accepted that same point above, so the two calls must not
        // be taken for equals. A null text is refused at each point.
        EXPECT_EQ(dlg.SetAirBladderMsg(L"Dialog", pt, (AIRBLADDER_TYPE)INT_MIN), pt.x == 0 || pt.y == 0 ? 0 : 1);
        EXPECT_EQ(dlg.SetAirBladderMsg(nullptr, pt, AIRBLADDER_TYPE_TIMED), 0);
    }
    for (int v : kInts) {
        pBalloon->SetBackMode((enumBackMode)v, v);
        pBalloon->SetupRegion(v);
        EXPECT_EQ(pBalloon->LoadBKImage((unsigned)v, CString(L"PNG")), 0);
    }
    // An image button's hover balloon in modes it does not know.
    auto* pImage = dynamic_cast<CImageButton*>(bench.controls[1]);
    ASSERT_NE(pImage, nullptr);
    for (int v : kInts) {
        pImage->SetAlrBladderMode((AIRBLADDER_MODE)v);
        const CRect rc = pImage->GetRect();
        // The first move enters the button two pixels from its corner, the second goes to an empty
        // spot near the right edge of the client area. Each mode thus goes through both showing
        // and leaving.
        VeskTest::SendMove(dlg.Handle(), rc.left + 2, rc.top + 2);
        VeskTest::SendMove(dlg.Handle(), 355, 5);
    }
    pImage->SetAlrBladderMode((AIRBLADDER_MODE)0);

    // The keyboard tips: null, empty and long texts at any anchor.
    {
        CKeyboardTips tips;
        ASSERT_TRUE(tips.Create(dlg.Handle(), L"Tips", WS_POPUP | WS_VISIBLE, 0, CRect()));
        for (const wchar_t* text : Texts())
            for (const POINT& pt : anchors) {
                // Null as the text is refused, whereas an empty text is accepted. The next check
                // shows that the text in the middle decides: a good title does not help when it is
                // null, and a null last argument does no harm.
                EXPECT_EQ(tips.SetAirBladderMsg(text, text, text, pt), text ? 1 : 0);
                EXPECT_EQ(tips.SetAirBladderMsg(L"Title", text, nullptr, pt), text ? 1 : 0);
                EXPECT_EQ(tips.SetAirBladderMsg(breaks.c_str(), L"text", breaks.c_str(), pt), 1);
            }
        for (int v : kInts) {
            tips.SetBackMode((enumBackMode)v, v);
            tips.SetupRegion(v);
        }
        EXPECT_TRUE(IsWindow(tips.GetSafeHwnd()));
    }

    // Loading windows of no size, inverted, far away or huge, with and
    // without an owner; slots and paths that are not there.
    const CRect rects[] = { CRect(0, 0, 0, 0), CRect(100, 100, 10, 10), CRect(-100000, -100000, -99990, -99990),
                            CRect(0, 0, 30000, 30000), CRect(INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX) };
    for (const CRect& rc : rects)
        for (HWND hOwner : { (HWND) nullptr, dlg.Handle() }) {
            LoadingWnd loading;
            const HWND hWnd = loading.CreateDlg(hOwner, rc);
            ASSERT_TRUE(IsWindow(hWnd));
            // The timer message is sent directly, so four frames go by without waiting, and they
            // come before any image has been loaded.
            for (int tick = 0; tick < 4; ++tick)
                SendMessageW(hWnd, WM_TIMER, 100, 0);
            SendMessageW(hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
            SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            for (int v : kInts) {
                EXPECT_EQ(loading.LoadAnimateImage(L"bad_value_missing.png", v), 0);
                loading.SetBackMode((enumBackMode)v, v);
                loading.SetupRegion(v);
            }
            EXPECT_EQ(loading.LoadAnimateImage(L"bad_value_missing.png", 19), 0);
            for (const wchar_t* text : Texts()) {
                EXPECT_EQ(loading.LoadGifImage(CString(text)), 0);
                EXPECT_EQ(loading.LoadBKImage(CString(text)), 0);
                EXPECT_EQ(loading.LoadAnimateImage(CString(text), 3), 0);
            }
            loading.DrawWindow();
            // The window must still exist after the click, the refused images and the drawing. It
            // goes away with the loading object at the end of the round.
            EXPECT_TRUE(IsWindow(hWnd));
        }
    VeskTest::PumpUntilIdle(10, 500);
    EXPECT_TRUE(bench.StillPaints());
    bench.dlg.Close();
}

// The editors' own values: limits, ranges, lines and positions at the ends
// of int, paddings beyond the control, faces longer than a font's name,
// rich-text files that are missing, empty, cut short or not text at all,
// and a spin value at the end of int stepped further.
TEST(BadValues, EditorsTakeAnyValue)
{
    Bench bench;
    ASSERT_TRUE(bench.Open());
    ReportDialog& dlg = bench.dlg;
    // The four classes are held as MRichEdit pointers, so one loop can drive them all. The spin
    // button has to stay last: the end of the test takes editors.back() and casts it without a
    // check.
    std::vector<MRichEdit*> editors = {
        dlg.Add(new MRichEdit(&dlg, 60, CRect(10, 170, 150, 230), L"Tip")),
        dlg.Add(new MEditEx(&dlg, 61, CRect(160, 170, 300, 200), L"Tip")),
        dlg.Add(new CLogonEdit(&dlg, 62, CRect(10, 120, 200, 165), L"Tip")),
        dlg.Add(new CSpinButton(&dlg, 63, CRect(210, 130, 300, 154))),
    };
    for (MRichEdit* e : editors)
        ASSERT_TRUE(e->IsInited());

    const std::wstring folder = VeskTest::ArtifactPath(L"");
    struct File {
        const wchar_t* name;
        std::string bytes;
    };
    std::string binary;
    // 37 is odd, so the low byte passes through all 256 values before it repeats: 11, 48, 85 and
    // so on. The 4096 bytes hold each value 16 times, zero included, so the length must come from
    // size() and not from a terminator.
    for (int i = 0; i < 4096; ++i)
        binary += (char)((i * 37 + 11) & 0xFF);
    const File files[] = {
        { L"bad_value_empty.rtf", "" },
        { L"bad_value_cut.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b bold" },
        { L"bad_value_binary.rtf", binary },
        { L"bad_value_deep.rtf", std::string(5000, '{') + "\\rtf1 text" },
    };
    for (const File& f : files)
        ASSERT_TRUE(VeskTest::WriteBytes(folder + f.name, f.bytes.data(), f.bytes.size()));
    const std::wstring missing = folder + L"bad_value_missing.rtf";
    // A file of this name from an earlier run would make the open succeed, so it is deleted first.
    // The result does not matter, as the file is usually not there.
    DeleteFileW(missing.c_str());

    for (MRichEdit* e : editors) {
        SCOPED_TRACE("editor " + std::to_string(e->GetControlID()));
        const bool bSpin = dynamic_cast<CSpinButton*>(e) != nullptr;
        // Limits of nothing and of one, and the default; the services' own
        // limit (32 767) once, on a single line (Wine wraps that much text slowly).
        std::vector<int> limits = { INT_MIN, 1, 256 };
        if (dynamic_cast<MEditEx*>(e))
            limits.push_back(0);
        for (int v : limits) {
            e->SetLimitText(v);
            // Zero and negative limits both stand for 32767. For INT_MIN the long text must
            // therefore be cut to 32767 characters, and for 1 and 256 to exactly that many.
            const int nLimit = v > 0 ? v : 32767;
            e->SetControlTitle(LongText().c_str());
            // The spin button is left out because its text is its number and not what was passed
            // in. It still goes through the calls and the paint.
            if (!bSpin) {
                EXPECT_EQ((long)(nLimit < 100000 ? nLimit : 100000), e->GetTextLength()) << "limit " << v;
            }
            bench.Paint();
        }
        e->SetLimitText(256);
        e->SetControlTitle(L"first\rsecond");
        for (int v : kInts) {
            e->GetTextRange(v, v);
            e->GetTextRange(v, -v);
            // The second number caps the result: with 1 at most one character may come back, and
            // with zero or a negative number none. The index may lie far beyond the two short
            // lines set above.
            EXPECT_TRUE(e->GetLine(v, v).GetLength() <= (v > 0 ? v : 0));
            e->LineIndex(v);
            e->LineLength(v);
            e->LineFromChar(v);
            e->LineScroll(v, v);
            e->PosFromChar((UINT)v);
            e->CharFromPos(CPoint(v, v));
            e->SetSel(v, v);
            e->InsertText(v, L"x");
            e->SetZoom(v, v);
            e->SetUndoLimit((UINT)v);
            e->SetPassWordChar((wchar_t)v);
            e->SetWinStyle(v);
            bench.Paint();
        }
        e->SetZoomOff();
        for (const CRect& rc : kRects) {
            e->SetTextPadding(rc);
            bench.Paint();
        }
        e->SetTextPadding(CRect(5, 5, 5, 5));
        for (const wchar_t* text : Texts()) {
            for (int v : kInts) {
                e->SetFont(text, v, v, v, v);
                e->SetTextFont(CString(text));
            }
            e->SetTipInfo(text);
            EXPECT_EQ(0, e->SetIconImage(text, 1));
            EXPECT_EQ(0, e->SetIconImage(L"bad_value_missing.png", INT_MIN));
            bench.Paint();
        }
        e->SetFont(L"Open Sans", 14, 0, 0, 0);

        // The title is copied before the failed loads and the failed save, so the later comparison
        // can show that none of them touched the text.
        const CString kept = e->GetControlTitle();
        EXPECT_EQ(ERROR_OPEN_FAILED, e->LoadRtf(missing.c_str()));
        EXPECT_EQ(ERROR_OPEN_FAILED, e->LoadRtf(L""));
        EXPECT_EQ(ERROR_OPEN_FAILED, e->SaveRtf(nullptr));
        EXPECT_STREQ(kept, e->GetControlTitle()) << "a file that does not open changes nothing";
        for (const File& f : files) {
            // The answer is not checked, since a damaged file may be taken in part or refused.
            // What counts is that the call returns and that the editor can still be painted with
            // whatever it took in.
            e->LoadRtf((folder + f.name).c_str());
            bench.Paint();
        }
    }

    auto* spin = static_cast<CSpinButton*>(editors.back());
    // A step that leaves the range goes to the opposite end. From INT_MAX in the full int range,
    // up must give INT_MIN without overflowing. With 50 to 10, the start of 30 is already above
    // the maximum, so up gives 50, and below the minimum, so down gives 10.
    const struct {
        int nMin, nMax, nFrom;
        bool bUp;
        int nTo;
    } steps[] = {
        { 0, 100, INT_MAX, true, 0 },    { 0, 100, INT_MIN, false, 100 },
        { INT_MIN, INT_MAX, INT_MAX, true, INT_MIN }, { INT_MIN, INT_MAX, INT_MIN, false, INT_MAX },
        { 50, 10, 30, true, 50 },        { 50, 10, 30, false, 10 },  // an inverted range still wraps
    };
    for (const auto& step : steps) {
        spin->SetRange(step.nMin, step.nMax);
        spin->SetCurValue(step.nFrom);
        // A value outside the range is stored unchanged and not pulled in. It is the step that
        // brings it back, so this has to hold before the message is sent.
        EXPECT_EQ(step.nFrom, spin->GetCurValue());
        spin->OnMessage(step.bUp ? 30 : 31, kCodeClick, 0, 0);
        EXPECT_EQ(step.nTo, spin->GetCurValue()) << step.nMin << ".." << step.nMax << " from " << step.nFrom;
        bench.Paint();
    }
    EXPECT_TRUE(bench.StillPaints());
    bench.dlg.Close();
}
