// The seeded input storm. A dialog holds every control family of the library,
// inside and outside scrolling panels (one nested), some hidden, some
// disabled, some skinned; then a stream of pseudo-random window messages is
// sent and posted to it and the queue is pumped. Its balloon, and loading
// and tips windows the host makes and ends, get messages of their own. The
// host answers reports by
// deleting and re-creating controls (also the sender, from its own report)
// and checks every report and, after every message, what the paint manager
// and the panels still point at. Every few thousand messages the host closes
// the window from inside a report and deletes the dialog as its window goes
// (the dialog lives in pages of its own, which become inaccessible then, so
// any later touch of it faults), and the storm goes on with a new dialog.
//
// The input sequence comes from the seed alone: targets are taken from the
// storm's own layout table and the window size it asked for, never from what
// the controls did, so a seed replays the same messages.
#include "Storm.h"
#include "StormElements.h"

#include "Vesk.h"
#include "core/Internal.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <vector>

namespace VeskStorm {

namespace {

using Vesk::AIRBLADDER_MODE;
using Vesk::CPoint;
using Vesk::CRect;
using Vesk::CLogonEdit;
using Vesk::CSpinButton;
using Vesk::MControl;
using Vesk::MEditEx;
using Vesk::MRichEdit;
using Vesk::MPanel;

// ---- pseudo-random numbers ---------------------------------------------------

// xorshift32 from a seed scrambled once (a zero state would stay zero).
class Random {
public:
    explicit Random(uint32_t seed) : m_state(Scramble(seed) | 1u) {}
    static uint32_t Scramble(uint32_t x)
    {
        x ^= x >> 16;
        x *= 0x7feb352dU;
        x ^= x >> 15;
        x *= 0x846ca68bU;
        x ^= x >> 16;
        return x;
    }
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    unsigned Below(unsigned n) { return n ? Next() % n : 0; }
    int Range(int lo, int hi) { return hi <= lo ? lo : lo + (int)Below((unsigned)(hi - lo)); }
    bool Percent(unsigned p) { return Below(100) < p; }

private:
    uint32_t m_state;
};

// A decision of the host that does not consume the generator's stream: the
// same report at the same message gets the same answer.
uint32_t Decide(uint32_t seed, unsigned index, unsigned id, unsigned code, unsigned ordinal)
{
    uint32_t h = Random::Scramble(seed ^ 0x9e3779b9U);
    h = Random::Scramble(h ^ index);
    h = Random::Scramble(h ^ (id * 0x10001U));
    h = Random::Scramble(h ^ (code << 8) ^ (ordinal << 20));
    return h;
}

// ---- the layout --------------------------------------------------------------

enum Kind {
    kButton,
    kImageButton,
    kLongPress,
    kTextButton,
    kIconButton,
    kHelpButton,
    kCheck,
    kRadio,
    kSelect,
    kSwitch,
    kTextCheck,
    kPanel,
    kText,
    kArea,
    kPicture,
    kPhoto,
    kSlider,
    kGif,
    kProgress,
    kTimer,
    kUpgrade,
    kDownload,
    kScrollView,
    kEdit,
    kNumberEdit,
    kNumberEdit2,
    kSpin,
    kRichEdit,
    kEditEx,
    kLogonEdit,
    kSpinField,
    kCombo,
    kColorCombo,
    kTabRow,
    kTabColumn,
    kButton2,
    kButton3,
    kCombo2,
};

// Panels and scroll views hold children; the storm treats them alike.
bool IsContainer(Kind k) { return k == kPanel || k == kScrollView; }

const char* KindName(Kind k)
{
    static const char* const names[] = { "MButton",        "CImageButton",  "LongPressButton", "CTextButton",
                                         "CIconButton",    "CHelpButton",   "CCheckButton",    "CRadioButton",
                                         "CSelectButton",  "CSwitchButton", "TextCheckButton", "MPanel",
                                         "MText",          "CArea",         "MPicture",        "CPhotoFrame",
                                         "CSliderPicture", "CGifPicture",   "MProgress",       "CTimerButton",
                                         "UpgradeButton",  "DownloadButton", "MScrollView",    "MEdit",
                                         "NumberEdit",     "NumberEdit2",   "MSpinButton",
                                         "MRichEdit",      "MEditEx",       "CLogonEdit",      "CSpinButton",
                                         "MComboBox",      "CColorCombo",   "MTabCtrl (row)",  "MTabCtrl (column)",
                                         "MButton2",       "MButton3",      "MComboBox2" };
    static_assert(sizeof(names) / sizeof(names[0]) == kCombo2 + 1, "a name for every kind");
    return names[k];
}

// The report codes each class may send (read from the sources): push buttons
// press and click, long-press buttons also repeat, toggles click and key,
// the switch only clicks (it has no keys), the help button, the panels, the
// labels, areas, pictures and progress bars send nothing of their own, a
// scroll view reports its scrolling; the photo frame and the status buttons
// press and click (a timer button also clicks when its countdown ends).
bool CodeAllowed(Kind k, unsigned code)
{
    switch (k) {
    case kButton:
    case kImageButton:
    case kTextButton:
    case kIconButton:
    case kPhoto:
    case kTimer:
    case kUpgrade:
    case kDownload:
        return code == Vesk::kCodePress || code == Vesk::kCodeClick;
    case kLongPress:
        return code == Vesk::kCodePress || code == Vesk::kCodeClick || code == Vesk::kCodeRepeat;
    case kCheck:
    case kRadio:
    case kSelect:
    case kTextCheck:
        return code == Vesk::kCodeClick || code == Vesk::kCodeKeyToggle;
    case kSwitch:
        return code == Vesk::kCodeClick;
    case kHelpButton:
    case kPanel:
    case kText:
    case kArea:
    case kPicture:
    case kSlider:
    case kGif:
    case kProgress:
        return false;
    case kScrollView:
        return code == Vesk::kCodePosition;
    case kEdit:
        return code == Vesk::kCodePress || code == Vesk::kCodeClick || code == Vesk::kCodeTabOrIconPress || code == Vesk::kCodeTextChange || code == Vesk::kCodeEditEnd || code == Vesk::kCodeEditStart || code == Vesk::kCodeIconRelease;
    case kNumberEdit:
    case kNumberEdit2:
        return code == Vesk::kCodePress || code == Vesk::kCodeClick || code == Vesk::kCodeTextChange || code == Vesk::kCodeEditEnd || code == Vesk::kCodeEditStart;
    case kSpin:
        return code == Vesk::kCodeSpinChange;
    case kRichEdit:
    case kEditEx:
    case kLogonEdit:
        return code == Vesk::kCodePress || code == Vesk::kCodeClick;
    case kSpinField:
        return code == Vesk::kCodePress || code == Vesk::kCodeClick || code == Vesk::kCodeSpinChange;
    case kCombo:
    case kCombo2:
        return code == Vesk::kCodeClick;  // a row chosen in the drop-down
    case kColorCombo:
    case kButton2:
    case kButton3:
        return code == Vesk::kCodePress || code == Vesk::kCodeClick;
    case kTabRow:
    case kTabColumn:
        return code == Vesk::kCodePress;  // the selection changed
    }
    return false;
}

// The editors on the text services: their own bars report through them.
bool IsRichEditor(Kind k)
{
    return k == kRichEdit || k == kEditEx || k == kLogonEdit || k == kSpinField;
}

bool IsField(Kind k)
{
    return k == kNumberEdit || k == kNumberEdit2 || k == kSpin;
}

bool IsTabs(Kind k)
{
    return k == kTabRow || k == kTabColumn;
}

// kInTabPage: on page `page` of the tab control `owner`.
enum Where { kDialog, kInA, kInB, kInC, kInTabPage, kNowhere };

const unsigned kPanelA = 200, kPanelB = 220, kPanelC = 300;
const unsigned kBarVertical = 1, kBarHorizontal = 2;
// The step buttons of the numeric edits report their presses under these ids.
const unsigned kStepUp = 20, kStepDown = 21;
// The rich edit whose text is read-only.
const unsigned kReadOnlyEdit = 317;

struct Plan {
    unsigned id;
    Kind kind;
    Where where;
    CRect rect;  // window coordinates at scroll position 0 (a panel's content coordinates)
    const wchar_t* title;
    bool skin;
    int visible;
    int enabled;
    const wchar_t* group;
    unsigned owner = 0;  // kInTabPage: the tab control
    int page = 0;        // ... and its page
};

// The panels' own rectangles depend on the window size (see PanelRect).
const Plan kPlans[] = {
    // Outside the panels.
    { 100, kButton, kDialog, CRect(10, 12, 110, 44), L"Apply", true, 1, 1, nullptr },
    { 101, kImageButton, kDialog, CRect(120, 14, 148, 42), L"Plus", true, 1, 1, nullptr },
    { 102, kTextButton, kDialog, CRect(160, 12, 260, 44), L"Defaults", false, 1, 1, nullptr },
    { 103, kIconButton, kDialog, CRect(270, 12, 390, 44), L"   Reset", true, 1, 1, nullptr },
    { 104, kHelpButton, kDialog, CRect(400, 20, 416, 36), L"Help text", true, 1, 1, nullptr },
    { 119, kButton, kDialog, CRect(430, 12, 530, 44), L"Hidden", false, 0, 1, nullptr },
    { 120, kImageButton, kDialog, CRect(540, 14, 568, 42), L"", false, 1, 0, nullptr },
    { 105, kCheck, kDialog, CRect(10, 56, 150, 78), L"Angle snap", true, 1, 1, nullptr },
    { 106, kCheck, kDialog, CRect(160, 56, 300, 78), L"Ripple", false, 1, 0, nullptr },
    { 107, kRadio, kDialog, CRect(310, 56, 400, 78), L"500 Hz", true, 1, 1, L"a" },
    { 108, kRadio, kDialog, CRect(410, 56, 500, 78), L"1000 Hz", true, 1, 1, L"a" },
    { 109, kRadio, kDialog, CRect(510, 56, 600, 78), L"2000 Hz", false, 1, 1, L"a" },
    { 110, kRadio, kDialog, CRect(10, 88, 100, 110), L"Low", true, 1, 1, L"b" },
    { 111, kRadio, kDialog, CRect(110, 88, 200, 110), L"High", true, 0, 1, L"b" },
    { 112, kSelect, kDialog, CRect(210, 88, 300, 116), L"One", true, 1, 1, L"s" },
    { 113, kSelect, kDialog, CRect(310, 88, 400, 116), L"Two", true, 1, 1, L"s" },
    { 114, kSelect, kDialog, CRect(410, 88, 500, 116), L"Three", false, 1, 0, L"s" },
    { 115, kSwitch, kDialog, CRect(510, 92, 546, 112), nullptr, true, 1, 1, nullptr },
    { 116, kSwitch, kDialog, CRect(560, 92, 596, 112), nullptr, false, 1, 1, nullptr },
    { 117, kTextCheck, kDialog, CRect(10, 122, 106, 150), L"Logo", true, 1, 1, nullptr },
    { 118, kTextCheck, kDialog, CRect(116, 122, 212, 150), L"Wheel", false, 0, 1, nullptr },
    { 121, kTextCheck, kDialog, CRect(222, 122, 318, 150), L"Side", true, 1, 0, nullptr },
    { 122, kButton, kDialog, CRect(330, 122, 430, 150), L"Off", true, 1, 0, nullptr },
    { 123, kTextButton, kDialog, CRect(440, 122, 540, 150), L"Gone", false, 0, 1, nullptr },
    { 131, kEdit, kDialog, CRect(548, 122, 636, 150), L"Code", true, 1, 1, nullptr },  // password, digits
    { 132, kSpin, kDialog, CRect(602, 56, 640, 80), nullptr, true, 1, 1, nullptr },
    // Beyond the first width, in reach once the window is wider.
    { 140, kSpinField, kDialog, CRect(650, 56, 740, 80), nullptr, true, 1, 1, nullptr },
    { 141, kRichEdit, kDialog, CRect(650, 90, 790, 150), L"Notes", false, 1, 1, nullptr },
    { 124, kGif, kDialog, CRect(580, 14, 608, 42), nullptr, true, 1, 1, nullptr },
    { 125, kPicture, kDialog, CRect(604, 88, 636, 116), nullptr, true, 1, 1, nullptr },
    { 126, kTimer, kDialog, CRect(440, 122, 540, 150), L"Pair", true, 1, 1, nullptr },  // over the hidden 123
    { 127, kText, kDialog, CRect(612, 14, 640, 42), L"A label too long for its place", false, 1, 1, nullptr },
    { kPanelA, kPanel, kDialog, CRect(), nullptr, false, 1, 1, nullptr },
    { kPanelC, kScrollView, kDialog, CRect(), nullptr, false, 1, 1, nullptr },
    // Panel A (scrolls both ways), with panel B inside it.
    { 201, kButton, kInA, CRect(20, 170, 120, 202), L"Calibrate", true, 1, 1, nullptr },
    { 202, kImageButton, kInA, CRect(130, 172, 158, 200), L"", true, 1, 1, nullptr },
    { 203, kLongPress, kInA, CRect(170, 172, 198, 200), L"", true, 1, 1, nullptr },
    { 204, kLongPress, kInA, CRect(210, 172, 238, 200), L"", true, 1, 1, nullptr },
    { 205, kTextButton, kInA, CRect(250, 170, 320, 202), L"More", false, 1, 1, nullptr },
    { 206, kIconButton, kInA, CRect(20, 212, 140, 244), L"   Reset", true, 1, 1, nullptr },
    { 207, kHelpButton, kInA, CRect(150, 220, 166, 236), L"Help", true, 1, 1, nullptr },
    { 208, kCheck, kInA, CRect(180, 216, 320, 238), L"Motion sync", true, 1, 1, nullptr },
    { 209, kRadio, kInA, CRect(20, 250, 110, 272), L"1 mm", true, 1, 1, L"a" },
    { 210, kRadio, kInA, CRect(120, 250, 210, 272), L"2 mm", false, 1, 1, L"a" },
    { 211, kSelect, kInA, CRect(220, 248, 310, 276), L"Red", true, 1, 1, L"s" },
    { 212, kSelect, kInA, CRect(20, 284, 110, 312), L"Blue", false, 1, 1, L"s" },
    { 213, kSwitch, kInA, CRect(120, 288, 156, 308), nullptr, true, 1, 1, nullptr },
    { 214, kLongPress, kInA, CRect(170, 284, 198, 312), L"", false, 1, 0, nullptr },
    { 215, kButton, kInA, CRect(210, 284, 320, 316), L"Hidden", true, 0, 1, nullptr },
    { kPanelB, kPanel, kInA, CRect(20, 330, 300, 470), nullptr, false, 1, 1, nullptr },
    { 216, kIconButton, kInA, CRect(20, 490, 140, 522), L"Plain", false, 1, 1, nullptr },
    { 217, kCheck, kInA, CRect(150, 494, 290, 516), L"Hidden", false, 0, 1, nullptr },
    { 218, kTextButton, kInA, CRect(20, 540, 120, 570), L"Disabled", false, 1, 0, nullptr },
    { 250, kEdit, kInA, CRect(20, 600, 300, 632), L"Far edit", true, 1, 1, nullptr },
    { 251, kSpin, kInA, CRect(20, 650, 120, 674), nullptr, true, 1, 1, nullptr },
    { 255, kEdit, kInA, CRect(140, 650, 300, 680), L"Off", true, 1, 0, nullptr },
    { 230, kArea, kInA, CRect(20, 580, 320, 620), nullptr, true, 1, 1, nullptr },
    { 231, kPhoto, kInA, CRect(20, 630, 76, 686), nullptr, true, 1, 1, nullptr },
    { 232, kSlider, kInA, CRect(90, 630, 320, 662), nullptr, true, 1, 1, nullptr },
    { 233, kProgress, kInA, CRect(90, 670, 320, 680), nullptr, true, 1, 1, nullptr },
    { 234, kUpgrade, kInA, CRect(20, 700, 52, 732), nullptr, true, 1, 1, nullptr },
    { 235, kDownload, kInA, CRect(60, 700, 220, 732), L"Download", true, 1, 1, nullptr },
    { 236, kTimer, kInA, CRect(230, 700, 320, 732), L"Pair", false, 1, 1, nullptr },
    { 237, kGif, kInA, CRect(20, 740, 32, 752), nullptr, false, 1, 1, nullptr },
    { 238, kText, kInA, CRect(40, 740, 320, 790), L"A label of several lines: it wraps at words and is centred",
      true, 1, 1, nullptr },
    { 239, kPicture, kInA, CRect(20, 795, 80, 815), nullptr, false, 1, 1, nullptr },
    { 240, kArea, kInA, CRect(90, 795, 240, 815), nullptr, false, 1, 0, nullptr },
    { 219, kButton, kInA, CRect(250, 820, 400, 852), L"Far", true, 1, 1, nullptr },  // last: the content size
    // Panel B, inside A.
    { 221, kLongPress, kInB, CRect(30, 340, 58, 368), L"", true, 1, 1, nullptr },
    { 222, kButton, kInB, CRect(70, 340, 170, 372), L"Inner", true, 1, 1, nullptr },
    { 223, kCheck, kInB, CRect(180, 344, 290, 366), L"Inner", true, 1, 1, nullptr },
    { 224, kRadio, kInB, CRect(30, 380, 120, 402), L"X", true, 1, 1, L"a" },
    { 225, kRadio, kInB, CRect(130, 380, 220, 402), L"Y", false, 1, 1, L"a" },
    { 226, kSelect, kInB, CRect(30, 412, 120, 440), L"P", true, 1, 1, L"t" },
    { 227, kTextButton, kInB, CRect(130, 412, 230, 440), L"Text", false, 1, 1, nullptr },
    { 228, kSwitch, kInB, CRect(240, 416, 276, 436), nullptr, true, 1, 1, nullptr },
    { 241, kUpgrade, kInB, CRect(240, 450, 272, 482), nullptr, true, 1, 1, nullptr },
    { 242, kTimer, kInB, CRect(30, 450, 130, 480), L"Count", true, 1, 0, nullptr },
    { 243, kDownload, kInB, CRect(140, 450, 230, 480), L"Get", false, 1, 1, nullptr },
    { 261, kEditEx, kInB, CRect(30, 490, 200, 520), L"Name", true, 1, 1, nullptr },
    { 262, kLogonEdit, kInB, CRect(30, 522, 190, 556), L"Account", false, 1, 1, nullptr },
    { 263, kSpinField, kInB, CRect(210, 494, 300, 518), nullptr, false, 1, 0, nullptr },
    { 264, kRichEdit, kInB, CRect(200, 522, 290, 556), L"Notes", true, 0, 1, nullptr },
    { 229, kButton, kInB, CRect(200, 560, 340, 590), L"Deep", false, 1, 1, nullptr },  // last
    // Panel C, a scroll view (scrolls sideways; down too once the window is short).
    { 301, kLongPress, kInC, CRect(350, 170, 378, 198), L"", true, 1, 1, nullptr },
    { 302, kCheck, kInC, CRect(390, 174, 530, 196), L"Lift", true, 1, 1, nullptr },
    { 303, kButton, kInC, CRect(540, 170, 640, 202), L"Off", true, 1, 0, nullptr },
    { 304, kRadio, kInC, CRect(350, 210, 440, 232), L"Near", true, 1, 1, L"c" },
    { 305, kRadio, kInC, CRect(450, 210, 540, 232), L"Far", true, 1, 1, L"c" },
    { 306, kSwitch, kInC, CRect(350, 244, 386, 264), nullptr, true, 1, 1, nullptr },
    { 307, kTextButton, kInC, CRect(400, 240, 500, 268), L"Hidden", false, 0, 1, nullptr },
    { 308, kSelect, kInC, CRect(350, 280, 440, 308), L"Left", true, 1, 1, L"s" },
    { 309, kImageButton, kInC, CRect(460, 280, 488, 308), L"Step", true, 1, 1, nullptr },
    { 321, kEdit, kInC, CRect(350, 320, 530, 350), L"Profile name", true, 1, 1, nullptr },  // with an icon
    { 322, kNumberEdit, kInC, CRect(540, 320, 630, 350), nullptr, true, 1, 1, nullptr },
    { 323, kNumberEdit2, kInC, CRect(350, 360, 440, 390), nullptr, false, 1, 1, nullptr },
    { 324, kSpin, kInC, CRect(450, 362, 550, 386), nullptr, true, 1, 1, nullptr },
    { 325, kEdit, kInC, CRect(560, 360, 660, 390), L"Read only", false, 1, 1, nullptr },
    { 311, kDownload, kInC, CRect(550, 210, 690, 240), L"Firmware", true, 1, 1, nullptr },
    { 312, kProgress, kInC, CRect(550, 250, 690, 260), nullptr, false, 1, 1, nullptr },
    { 313, kSlider, kInC, CRect(550, 266, 690, 296), nullptr, false, 1, 1, nullptr },
    { 314, kPhoto, kInC, CRect(500, 280, 540, 308), nullptr, false, 1, 1, nullptr },
    { 315, kTimer, kInC, CRect(560, 170, 690, 202), L"Wait", true, 0, 1, nullptr },
    { 316, kRichEdit, kInC, CRect(700, 170, 800, 250), L"Notes", true, 1, 1, nullptr },
    { kReadOnlyEdit, kRichEdit, kInC, CRect(700, 256, 800, 292), nullptr, false, 1, 1, nullptr },
    // Combos (one empty, one of 25 items), a colour combo that opens a host
    // menu, and the mouse-function group.
    { 330, kCombo, kInC, CRect(350, 400, 450, 428), nullptr, true, 1, 1, nullptr },
    { 331, kColorCombo, kInC, CRect(460, 400, 500, 428), nullptr, false, 1, 1, nullptr },
    { 332, kCombo, kInC, CRect(510, 400, 640, 428), nullptr, false, 1, 1, nullptr },
    { 333, kButton2, kInC, CRect(350, 436, 440, 464), L"Left", false, 1, 1, L"MouseFunction" },
    { 334, kCombo2, kInC, CRect(450, 436, 560, 464), nullptr, true, 1, 1, L"MouseFunction" },
    { 335, kButton2, kInC, CRect(570, 436, 660, 464), L"Right", false, 1, 0, L"MouseFunction" },
    { 336, kButton3, kInC, CRect(350, 472, 440, 500), L"Disable", true, 1, 1, nullptr },
    // A column of profile tabs (40 x 40) and a row of them (strip 40 high),
    // with button pages.
    { 271, kTabColumn, kInC, CRect(450, 472, 600, 590), nullptr, true, 1, 1, nullptr },
    { 270, kTabRow, kInC, CRect(620, 472, 790, 600), nullptr, true, 1, 1, nullptr },
    { 310, kButton, kInC, CRect(700, 300, 800, 332), L"Wide", true, 1, 1, nullptr },  // last
    // The tab strips' pages.
    { 272, kButton, kInTabPage, CRect(630, 520, 780, 550), L"Page 1", true, 1, 1, nullptr, 270, 0 },
    { 273, kCheck, kInTabPage, CRect(630, 560, 780, 582), L"Page 2", false, 1, 1, nullptr, 270, 1 },
    { 274, kButton2, kInTabPage, CRect(500, 480, 590, 510), L"Fn", false, 1, 1, L"tab", 271, 0 },
    { 275, kButton, kInTabPage, CRect(500, 520, 590, 550), L"Col", true, 1, 1, nullptr, 271, 1 },
};
const int kPlanCount = (int)(sizeof(kPlans) / sizeof(kPlans[0]));

const Plan* FindPlan(unsigned id)
{
    for (const Plan& s : kPlans)
        if (s.id == id)
            return &s;
    return nullptr;
}

const int kMinWidth = 420, kMaxWidth = 800, kMinHeight = 260, kMaxHeight = 600;
const int kStartWidth = 640, kStartHeight = 440;

// The panels follow the window: A on the left, C on the right, both down to
// 10 pixels above the bottom.
CRect PanelRect(unsigned id, int cx, int cy)
{
    const int bottom = std::max(cy - 10, 200);
    if (id == kPanelA)
        return CRect(10, 160, 330, bottom);
    if (id == kPanelC)
        return CRect(340, 160, std::max(cx - 10, 360), bottom);
    return FindPlan(id) ? FindPlan(id)->rect : CRect();
}

// ---- process-wide state for the watchdog and the crash line ------------------

volatile LONG g_progress = 0;
volatile LONG g_index = -1;
volatile LONG g_seed = 0;
volatile LONG g_watchdogSeconds = 20;
// A screen reader's user moves a bar or scrolls a view: the bar reports as
// under a drag, without a press.
bool g_bScreenReaderActing = false;
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;

LONG WINAPI CrashLine(EXCEPTION_POINTERS* info)
{
    fprintf(stderr, "\nstorm: crash (exception 0x%08lx) at message %ld of seed %lu\n",
            info ? (unsigned long)info->ExceptionRecord->ExceptionCode : 0ul, (long)g_index,
            (unsigned long)(uint32_t)g_seed);
    fflush(stderr);
#if defined(_M_IX86) || defined(__i386__)
    // With VESK_STORM_STACK set, every value on the faulting stack that
    // points into a module, for addr2line.
    if (info && getenv("VESK_STORM_STACK")) {
        auto show = [](DWORD v) {
            HMODULE m = nullptr;
            if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                    (LPCWSTR)(ULONG_PTR)v, &m) || !m)
                return;
            wchar_t name[MAX_PATH] = {};
            GetModuleFileNameW(m, name, MAX_PATH);
            fprintf(stderr, "  %08lx %ls+0x%lx\n", (unsigned long)v, name, (unsigned long)(v - (DWORD)(ULONG_PTR)m));
        };
        show(info->ContextRecord->Eip);
        DWORD* sp = (DWORD*)(ULONG_PTR)info->ContextRecord->Esp;
        MEMORY_BASIC_INFORMATION mbi;
        if (VirtualQuery(sp, &mbi, sizeof(mbi))) {
            DWORD* end = (DWORD*)((BYTE*)mbi.BaseAddress + mbi.RegionSize);
            for (int n = 0; sp < end && n < 4096; ++sp, ++n)
                show(*sp);
        }
        fflush(stderr);
    }
#endif
    return g_previousFilter ? g_previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

DWORD WINAPI Watchdog(LPVOID pStop)
{
    HANDLE hStop = (HANDLE)pStop;
    LONG last = g_progress;
    DWORD quietSince = GetTickCount();
    for (;;) {
        if (WaitForSingleObject(hStop, 250) == WAIT_OBJECT_0)
            return 0;
        const LONG now = g_progress;
        if (now != last) {
            last = now;
            quietSince = GetTickCount();
            continue;
        }
        if (GetTickCount() - quietSince >= (DWORD)g_watchdogSeconds * 1000) {
            fprintf(stderr, "\nstorm: hang: no progress for %ld s at message %ld of seed %lu\n",
                    (long)g_watchdogSeconds, (long)g_index, (unsigned long)(uint32_t)g_seed);
            fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 4);
        }
    }
}

// Microseconds of the performance counter.
ULONGLONG Now()
{
    static LARGE_INTEGER s_frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (ULONGLONG)(t.QuadPart / (s_frequency.QuadPart / 1000000 ? s_frequency.QuadPart / 1000000 : 1));
}

// The controls' clock during a storm: it advances with the messages, not
// with the wall, so a button held for some messages repeats however fast
// the messages go, and the same on every run.
volatile LONG g_clock = 0;
const LONG kMillisecondsPerMessage = 20;
// Every this many messages the host closes and deletes its dialog from the
// next report and the storm goes on with a new one.
const unsigned kReplaceEvery = 2500;
// Marks the pointer-leave messages the storm itself sends: the system's own
// (from the window's mouse tracking, while the real pointer rests elsewhere)
// arrive when the desktop's timing decides, so they are dropped.
const LPARAM kStormMark = 0x53544F52;

// Set while the storm's tick runs: the reports then come from a tick.
bool g_bInTick = false;

DWORD StormClock()
{
    return (DWORD)g_clock;
}

void Progress()
{
    InterlockedIncrement(&g_progress);
}

// ---- the host ----------------------------------------------------------------

class StormDialog : public Vesk::MDialog {
public:
    struct Entry {
        MControl* p;
        const Plan* plan;
    };

    // *ppLive is the storm's pointer to the live dialog: cleared when the
    // dialog deletes itself. Failures go to a string the storm owns, so they
    // outlive the dialog.
    StormDialog(uint32_t seed, Result& result, std::string& failure, StormDialog** ppLive)
        : m_failure(failure), m_seed(seed), m_result(result), m_ppLive(ppLive)
    {
    }

    // Pages of its own, never reused: after the delete they stay reserved
    // and inaccessible, so the library touching the dialog faults at once.
    static void* operator new(size_t size)
    {
        void* p = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    static void operator delete(void* p, size_t size)
    {
        DWORD old = 0;
        VirtualProtect(p, size, PAGE_NOACCESS, &old);
    }

    // ---- state read by the storm -----------------------------------------
    Vesk::PaintManager& Manager() { return m_PaintManager; }
    // One tick of the timer-driven controls, as the multimedia timer's would run.
    void Tick()
    {
        // A report from the tick may delete this dialog: the flag lives
        // outside it.
        if (HWND hWnd = GetSafeHwnd()) {
            g_bInTick = true;
            ::SendMessageW(hWnd, Vesk::PaintManager::TickMessage(), (WPARAM)m_PaintManager.m_uMTimerID, 0);
            g_bInTick = false;
        }
    }
    std::map<unsigned, Entry> m_controls;  // what exists now, by id
    Entry m_removing{ nullptr, nullptr };   // the control the host is removing
    std::set<unsigned> m_armed;            // timer buttons counting down since the host's SetRun(1)
    unsigned m_index = 0;                  // the message being delivered
    unsigned m_ordinal = 0;                // reports during that message
    std::string& m_failure;
    bool m_built = false;
    // The next report closes the window from inside itself, as a host's
    // close button does, and the window's end deletes the dialog.
    bool m_closeOnReport = false;
    // The storm's loading and tips windows (null when there is none).
    Vesk::MWindow* const* m_pTransient = nullptr;

    MPanel* Panel(unsigned id)
    {
        auto it = m_controls.find(id);
        return it == m_controls.end() ? nullptr : static_cast<MPanel*>(it->second.p);
    }

    void Fail(const std::string& what)
    {
        if (!m_failure.empty())
            return;
        std::ostringstream s;
        s << "message " << m_index << ": " << what;
        m_failure = s.str();
    }

    // ---- MDialog ---------------------------------------------------------
    void InitUI(CRect rcClient) override
    {
        LoadBKImage(L"bk_main.png");
        for (const Plan& s : kPlans)
            if (s.where == kDialog)
                Build(s, -1);
        m_built = true;
        Layout(rcClient);
        // The multimedia timer ticks the long-press buttons. Its own ticks
        // come when the clock decides; the storm drops them and sends one
        // tick after every message instead (Tick), so a seed replays.
        SetMTimer(1);
    }

    void UISize(CRect rcClient) override
    {
        if (m_built)
            Layout(rcClient);
    }

    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override
    {
        // The system's move loop and menu loops need a real pointer and
        // keyboard: a host that lets them run waits for input that never
        // comes. Counted instead, as the test dialogs do.
        if (uMsg == WM_NCLBUTTONDOWN && wParam == HTCAPTION) {
            ++m_result.captionDrags;
            return 0;
        }
        if (uMsg == WM_SYSCOMMAND)
            return 0;
        // The window system cancels a press (and takes the capture) when its
        // own focus moves, which happens a while after a pop-up opens or
        // closes, at a moment of the server's choosing: dropped, so that
        // only the seed decides. The storm sends capture losses of its own.
        if (uMsg == WM_CANCELMODE)
            return 0;
        if (uMsg == kMenuChoice) {
            // Posted by the menu after its click: the host deletes it now.
            // The separator is an enabled row too (its one-pixel line); the
            // disabled Green is never posted.
            Progress();
            ++m_result.choices;
            const unsigned uRow = (unsigned)lParam;
            if (wParam != 0 || (uRow != kMenuRed && uRow != kMenuRed + 2 && uRow != kMenuRed + 3))
                Fail("the menu posted (" + std::to_string(wParam) + ", " + std::to_string(lParam) +
                     "), not an enabled row");
            CloseMenu();
            return 0;
        }
        // An editor's context menu runs a modal loop: it ends as soon as it
        // waits for input.
        if (uMsg == WM_ENTERIDLE && wParam == MSGF_MENU) {
            EndMenu();
            return 0;
        }
        return Vesk::MDialog::OnWindowMessage(uMsg, wParam, lParam);
    }

    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override
    {
        Progress();
        ++m_result.reports;
        if (uCode == Vesk::kCodeEditStart)
            ++m_result.edits;
        else if (uCode == Vesk::kCodeTextChange)
            ++m_result.typed;
        else if (uCode == Vesk::kCodeSpinChange)
            ++m_result.spins;
        if (uCode == Vesk::kCodeClick)
            ++m_result.clicks;
        else if (uCode == Vesk::kCodePosition)
            ++m_result.scrolls;
        else if (uCode == Vesk::kCodeRepeat)
            ++m_result.repeats;
        const unsigned ordinal = m_ordinal++;
        if (!m_failure.empty())
            return 0;
        if (m_removing.p && uID == m_removing.plan->id) {
            if (!CodeAllowed(m_removing.plan->kind, uCode))
                Fail(std::string(KindName(m_removing.plan->kind)) + " " + std::to_string(uID) + " sent code " +
                     std::to_string(uCode) + " as it was removed");
            return 0;
        }
        CheckReport(uID, uCode, wParam, lParam);
        if (!m_failure.empty())
            return 0;
        if (m_closeOnReport) {
            m_closeOnReport = false;
            ++m_result.deletedDialogs;
            DestroyWindow();  // deletes this dialog: nothing of it after this
            return 0;
        }
        React(uID, uCode, ordinal);
        return 0;
    }

    // The window is gone and its controls with it; the host deletes the
    // dialog.
    int PostNcDestroy() override
    {
        CloseMenu();
        m_controls.clear();
        if (m_ppLive && *m_ppLive == this)
            *m_ppLive = nullptr;
        delete this;
        return 0;
    }

    // ---- building --------------------------------------------------------

    MObject* ParentOf(const Plan& s)
    {
        switch (s.where) {
        case kDialog: return this;
        case kInA: return Panel(kPanelA);
        case kInB: return Panel(kPanelB);
        case kInC: return Panel(kPanelC);
        case kInTabPage: {
            auto it = m_controls.find(s.owner);
            auto* tabs = it == m_controls.end() ? nullptr : dynamic_cast<Vesk::MTabCtrl*>(it->second.p);
            const Vesk::TabItemInfo* tab = tabs ? tabs->GetItemInfo(s.page) : nullptr;
            return tab ? tab->pPanel : nullptr;
        }
        case kNowhere: break;
        }
        return nullptr;
    }

    static MControl* Construct(const Plan& s, Vesk::MObject* pParent, const CRect& rect)
    {
        const wchar_t* t = s.title ? s.title : L"";
        switch (s.kind) {
        case kButton: return new Vesk::MButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kImageButton: return new Vesk::CImageButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kLongPress: return new Vesk::LongPressButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kTextButton: return new Vesk::CTextButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kIconButton: return new Vesk::CIconButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kHelpButton: return new Vesk::CHelpButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kCheck: return new Vesk::CCheckButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kRadio: return new Vesk::CRadioButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kSelect: return new Vesk::CSelectButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kSwitch: return new Vesk::CSwitchButton(pParent, s.id, rect, s.visible, s.enabled);
        case kTextCheck: return new Vesk::TextCheckButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kPanel: return new Vesk::MPanel(pParent, s.id, rect, s.visible);
        case kText: return new Vesk::MText(pParent, s.id, rect, t, s.visible);
        case kArea: return new Vesk::CArea(pParent, s.id, rect, s.visible, s.enabled);
        case kPicture: return new Vesk::MPicture(pParent, s.id, rect, s.visible, s.enabled);
        case kPhoto: return new Vesk::CPhotoFrame(pParent, s.id, rect, s.visible, s.enabled);
        case kSlider: return new Vesk::CSliderPicture(pParent, s.id, rect, s.visible, s.enabled);
        case kGif: return new Vesk::CGifPicture(pParent, s.id, rect, s.visible, s.enabled);
        case kProgress: return new Vesk::MProgress(pParent, s.id, rect, s.visible, s.enabled);
        case kTimer: return new Vesk::CTimerButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kUpgrade: return new Vesk::UpgradeButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kDownload: return new Vesk::DownloadButton(pParent, s.id, rect, t, s.visible, s.enabled);
        case kScrollView: return new Vesk::MScrollView(pParent, s.id, rect, s.visible);
        case kEdit: return new Vesk::MEdit(pParent, s.id, rect, t, s.visible, s.enabled);
        case kNumberEdit: return new Vesk::NumberEdit(pParent, s.id, rect, s.visible);
        case kNumberEdit2: return new Vesk::NumberEdit2(pParent, s.id, rect, s.visible);
        case kSpin: return new Vesk::MSpinButton(pParent, s.id, rect, s.visible, 1);
        case kCombo: return new Vesk::MComboBox(pParent, s.id, rect, s.visible, s.enabled);
        case kColorCombo: return new Vesk::CColorCombo(pParent, s.id, rect, s.visible, s.enabled);
        case kTabRow:
        case kTabColumn: return new Vesk::MTabCtrl(pParent, s.id, rect, s.visible, s.enabled);
        case kButton2: return new Vesk::MButton2(pParent, s.id, rect, s.visible, s.enabled);
        case kButton3: return new Vesk::MButton3(pParent, s.id, rect, s.visible, s.enabled);
        case kCombo2: return new Vesk::MComboBox2(pParent, s.id, rect, s.visible, s.enabled);
        // The editors are made enabled; Dress disables them.
        case kRichEdit: return new Vesk::MRichEdit(pParent, s.id, rect, s.title, s.visible, 1);
        case kEditEx: return new Vesk::MEditEx(pParent, s.id, rect, s.title, s.visible, 1);
        case kLogonEdit: return new Vesk::CLogonEdit(pParent, s.id, rect, s.title, s.visible, 1);
        case kSpinField: return new Vesk::CSpinButton(pParent, s.id, rect, s.visible, 1);
        }
        return nullptr;
    }

    // Makes the control of a layout entry and puts it into its parent's list: at
    // index nAt when that is a valid index, else at the end. Panel B is made
    // with its children.
    MControl* Build(const Plan& s, int nAt)
    {
        Vesk::MObject* pParent = ParentOf(s);
        if (!pParent)
            return nullptr;
        CRect rect = s.rect;
        if (IsContainer(s.kind) && s.where == kDialog) {
            CRect rc;
            ::GetClientRect(m_hWnd, &rc);
            rect = PanelRect(s.id, rc.right > 0 ? rc.right : kStartWidth, rc.bottom > 0 ? rc.bottom : kStartHeight);
        }
        MControl* p = Construct(s, pParent, rect);
        if (!p)
            return nullptr;
        std::vector<MControl*>* pList = s.where == kDialog ? m_PaintManager.GetControls()
                                                           : static_cast<MControl*>(pParent)->GetControls();
        if (nAt >= 0 && (size_t)nAt <= pList->size())
            pList->insert(pList->begin() + nAt, p);
        else
            pList->push_back(p);
        p->SetManager(&m_PaintManager);
        m_controls[s.id] = Entry{ p, &s };
        Dress(s, p);
        if (IsContainer(s.kind)) {
            // Filled first, then laid out: the panel learns its content size.
            for (const Plan& c : kPlans)
                if (c.where == ChildWhere(s.id))
                    Build(c, -1);
            static_cast<MPanel*>(p)->SetControlRect(p->GetRect());
        }
        if (IsTabs(s.kind))
            for (const Plan& c : kPlans)
                if (c.where == kInTabPage && c.owner == s.id)
                    Build(c, -1);
        return p;
    }

    // Images (for the skinned half), groups, a first value, the timer.
    void Dress(const Plan& s, MControl* p)
    {
        using namespace Vesk;
        switch (s.kind) {
        case kButton:
            if (s.skin)
                static_cast<MButton*>(p)->SetImage(L"btn_push.png", 4);
            break;
        case kImageButton:
            if (s.skin)
                static_cast<CImageButton*>(p)->SetImage(L"btn_plus.png", 4);
            // Some show their title in a hover balloon (202 has no title).
            static_cast<CImageButton*>(p)->SetAlrBladderMode(
                (AIRBLADDER_MODE)(s.id == 101 ? 1 : s.id == 309 ? 2 : s.id == 202 ? 3 : 0));
            break;
        case kLongPress:
            if (s.skin)
                static_cast<LongPressButton*>(p)->SetImage(s.id % 2 ? L"btn_plus.png" : L"btn_minus.png", 4);
            p->AddMTimer();
            break;
        case kIconButton:
            if (s.skin) {
                static_cast<CIconButton*>(p)->SetImage(L"btn_push.png", 4);
                static_cast<CIconButton*>(p)->SetIconImage(L"icon_reset.png", 4);
                static_cast<CIconButton*>(p)->SetTextRect(CRect(), CRect(18, 0, 34, 32));
            }
            break;
        case kHelpButton:
            if (s.skin)
                static_cast<CHelpButton*>(p)->SetImage(L"btn_help.png", 1);
            break;
        case kCheck:
            if (s.skin)
                static_cast<CCheckButton*>(p)->SetImage(L"chk_check.png", 8);
            static_cast<CCheckButton*>(p)->SetCheck(s.id % 3 == 0);
            break;
        case kRadio: {
            auto* r = static_cast<CRadioButton*>(p);
            r->SetGroupName(s.group);
            if (s.skin)
                r->SetImage(L"chk_radio.png", 8);
            break;
        }
        case kSelect: {
            auto* b = static_cast<CSelectButton*>(p);
            b->SetGroupName(s.group);
            if (s.skin)
                b->SetImage(L"btn_select.png", 4);
            break;
        }
        case kSwitch:
            if (s.skin)
                static_cast<CSwitchButton*>(p)->SetImage(L"switch_on.png", L"switch_off.png", 4);
            static_cast<CSwitchButton*>(p)->SetCheck(s.id % 2);
            break;
        case kTextCheck:
            if (s.skin)
                static_cast<TextCheckButton*>(p)->SetImage(L"btn_textcheck.png", 8);
            break;
        case kEdit: {
            auto* e = static_cast<MEdit*>(p);
            if (s.skin)
                e->SetImage(L"edit_field.png", 4);
            if (s.id == 131) {
                e->EnablePassWord(1);
                e->SetNumberOnly(1);
                e->SetLimitText(6);
            } else if (s.id == 321) {
                e->SetIconImage(L"icon_reset.png", 4);
                e->SetTitle(L"Default");
            } else if (s.id == 325) {
                e->SetReadOnly(1);
            }
            break;
        }
        case kNumberEdit:
        case kNumberEdit2:
            if (s.skin)
                static_cast<MControlFont*>(p)->SetImage(L"edit_field.png", 4);
            static_cast<MControlFont*>(p)->SetTitle(L"5");
            p->SetEnabled(s.enabled);
            break;
        case kSpin: {
            auto* spin = static_cast<MSpinButton*>(p);
            if (s.skin)
                spin->SetImage(L"edit_field.png", 4);
            spin->SetRange(1, 100);
            spin->SetCurValue(50);
            p->SetEnabled(s.enabled);
            break;
        }
        case kText:
            static_cast<MText*>(p)->EnableMultiLine(s.skin);
            break;
        case kArea:
            if (s.skin) {
                static_cast<CArea*>(p)->SetTransparent(0, 0, RGB(40, 44, 60));
                static_cast<CArea*>(p)->SetFrame(1, Gdiplus::Color(0xFF3768FA), 0);
            }
            break;
        case kPicture:
            static_cast<MPicture*>(p)->SetImage(L"logo_main.png", 1);
            static_cast<MPicture*>(p)->SetShowMode(s.skin ? SHOW_MODE_STRETCH : SHOW_MODE_TILE, 4);
            break;
        case kPhoto: {
            auto* photo = static_cast<CPhotoFrame*>(p);
            photo->SetPhotoFrame(L"logo_main.png", 1);
            photo->SetShowMode(SHOW_MODE_STRETCH, 0);
            if (s.skin)
                photo->SetImage(L"img_photo_ring.png", 2);
            break;
        }
        case kSlider: {
            auto* slider = static_cast<CSliderPicture*>(p);
            if (s.skin)
                slider->SetImage(L"img_banner_saved.png", 1);
            slider->SetShowMode(SHOW_MODE_STRETCH, 0);
            p->AddMTimer();
            slider->SetRun(1, (SLIDER_MODE)(s.id % 3 + 1));
            break;
        }
        case kGif: {
            auto* gif = static_cast<CGifPicture*>(p);
            gif->SetImage(L"anim_connect.gif", 0);
            gif->SetMouseMoveActive(s.id % 2 == 0);
            p->AddMTimer();
            gif->SetRunState(1, 0);
            break;
        }
        case kProgress: {
            auto* bar = static_cast<MProgress*>(p);
            if (s.skin) {
                bar->SetBackGroundImage(CString(L"img_progress_bk.png"));
                bar->SetForeGroundImage(CString(L"img_progress_fg.png"));
            } else {
                bar->SetImage(L"img_progress.png", 2);
            }
            bar->EnableShowText(1);
            bar->SetRunTimer(1);
            p->AddMTimer();
            bar->SetRun(1, 0);
            break;
        }
        case kTimer:
            if (s.skin)
                static_cast<CTimerButton*>(p)->SetImage(L"btn_push.png", 4);
            p->AddMTimer();
            Arm(s.id, static_cast<CTimerButton*>(p), 1);
            break;
        case kUpgrade:
            if (s.skin)
                static_cast<UpgradeButton*>(p)->SetImage(L"btn_upgrade.png", 4);
            static_cast<UpgradeButton*>(p)->SetUpgradeStatus(s.id % 2);
            break;
        case kDownload:
            if (s.skin)
                static_cast<DownloadButton*>(p)->SetImage(L"btn_download.png", 4);
            static_cast<DownloadButton*>(p)->SetDownloadProcess(s.id % 2 ? 42 : 0);
            break;
        case kCombo: {
            auto* c = static_cast<MComboBox*>(p);
            if (s.skin) {
                c->SetImage(L"combo_box.png", 4);
                c->SetBackImage(L"combo_drop.png");
            }
            for (int i = 0; s.id == 332 && i < 25; ++i)
                c->AddItem(L"Rate", 125 * (i + 1));
            c->SetCurSel(s.id == 332 ? 3 : -1);
            break;
        }
        case kCombo2: {
            auto* c = static_cast<MComboBox2*>(p);
            if (s.skin)
                c->SetImage(L"combo_arrow.png", 4);
            c->SetGroupName(s.group);
            for (int i = 0; i < 5; ++i)
                c->AddItem(L"Multimedia", i);
            break;
        }
        case kColorCombo:
            static_cast<CColorCombo*>(p)->SetAreaColor(Gdiplus::Color(0xFF30A0E0));
            break;
        case kButton2:
            static_cast<MButton2*>(p)->SetGroupName(s.group);
            break;
        case kButton3:
            if (s.skin)
                static_cast<MButton3*>(p)->SetImage(L"btn_push.png", 4);
            break;
        case kTabRow:
        case kTabColumn: {
            // Three profile tabs, two of them with a page. No tab is selected
            // while it is built: a selection would be reported.
            auto* tabs = static_cast<MTabCtrl*>(p);
            const CRect rc = tabs->GetRect();
            const bool bColumn = s.kind == kTabColumn;
            tabs->SetTabType(bColumn ? Vesk::TAB_TYPE_COLUMN : Vesk::TAB_TYPE_ROW);
            tabs->SetTabCtrlHeight(40);
            if (bColumn)
                tabs->SetTabCtrlWidth(40);
            const CRect rcPage = bColumn ? CRect(rc.left + 40, rc.top, rc.right, rc.bottom)
                                         : CRect(rc.left, rc.top + 40, rc.right, rc.bottom);
            static const wchar_t* const kIcons[] = { L"tab_profile1.png", L"tab_profile2.png", L"tab_profile3.png" };
            for (int i = 0; i < 3; ++i) {
                MControl* page = i < 2 ? tabs->CreatePanel(L"MTabLayout", s.id * 10 + i, rcPage) : nullptr;
                tabs->InsertItem(s.id * 10 + i, L"Profile", s.skin ? kIcons[i] : L"", page, 2, bColumn ? 40 : 0);
            }
            break;
        }
        case kRichEdit: {
            auto* e = static_cast<MRichEdit*>(p);
            if (s.skin)
                e->SetImage(L"edit_rich.png", 4);
            // Enough lines for the bar to show, and room to type more.
            e->SetLimitText(0);
            std::wstring text;
            for (int i = 0; i < 24; ++i)
                text += L"Line " + std::to_wstring(i) + L" of the notes\r";
            e->SetControlTitle(text.c_str());
            e->SetReadOnly(s.id == kReadOnlyEdit);
            break;
        }
        case kEditEx:
            if (s.skin)
                static_cast<MEditEx*>(p)->SetImage(L"edit_rich.png", 4);
            break;
        case kLogonEdit:
            static_cast<CLogonEdit*>(p)->SetIconImage(L"icon_logon.png", 1);
            break;
        case kSpinField: {
            auto* spin = static_cast<CSpinButton*>(p);
            if (s.skin)
                spin->SetImage(L"edit_rich.png", 4);
            spin->SetRange(1, 99);
            spin->SetCurValue((int)(s.id % 100));
            break;
        }
        case kTextButton:
        case kPanel:
        case kScrollView:
            break;
        }
        if (IsRichEditor(s.kind) && !s.enabled)
            p->SetEnabled(0);
        p->UpdateControl(1);
    }

    // A timer button's countdown: SetRun(bRun) by the host. A countdown that
    // really started may end in one click report from a tick; any click ends it.
    void Arm(unsigned id, Vesk::CTimerButton* p, int bRun)
    {
        const int bEnabled = p->IsEnabled();
        p->SetRun(bRun);
        if (!bEnabled)
            return;
        if (bRun)
            m_armed.insert(id);
        else
            m_armed.erase(id);
    }


    void Layout(CRect rc)
    {
        SetCaptionRect(CRect(0, 0, rc.Width(), 8));
        for (unsigned id : { kPanelA, kPanelC })
            if (MPanel* p = Panel(id))
                p->SetControlRect(PanelRect(id, rc.Width(), rc.Height()));
    }

    // The host removes the page of a tab itself (not through the tab
    // control): its buttons go with it, and the tab is left without a page.
    void RemovePage(unsigned tabId, int nPage)
    {
        auto it = m_controls.find(tabId);
        if (it == m_controls.end())
            return;
        auto* tabs = static_cast<Vesk::MTabCtrl*>(it->second.p);
        const Vesk::TabItemInfo* tab = tabs->GetItemInfo(nPage);
        if (!tab || !tab->pPanel)
            return;
        for (const Plan& c : kPlans)
            if (c.where == kInTabPage && c.owner == tabId && c.page == nPage)
                m_controls.erase(c.id);
        tabs->RemoveControl(tab->pPanel);
        ++m_result.recreated;
    }

    // The host's menu, opened by the colour combo; one at a time.
    void OpenMenu(unsigned comboId)
    {
        CloseMenu();
        auto it = m_controls.find(comboId);
        if (it == m_controls.end())
            return;
        m_pMenu = new Vesk::MenuWnd(this);
        m_pMenu->AddMenu(L"Red", kMenuRed, -1);
        m_pMenu->AddMenu(L"Green", kMenuRed + 1, -1);
        m_pMenu->AddSeparator(kMenuRed + 2);
        m_pMenu->AddMenu(L"Blue", kMenuRed + 3, -1);
        m_pMenu->SetItemEnable(L"Green", 0);
        POINT pt = { it->second.p->GetRect().left, it->second.p->GetRect().bottom };
        ClientToScreen(&pt);
        if (m_pMenu->Create(m_hWnd, CPoint(pt.x, pt.y), kMenuChoice, 160))
            m_pMenu->ShowWindow(SW_SHOW);
    }

    void CloseMenu()
    {
        delete m_pMenu;
        m_pMenu = nullptr;
    }

    static const unsigned kMenuChoice = WM_APP + 16;
    static const unsigned kMenuRed = 900;
    Vesk::MenuWnd* m_pMenu = nullptr;

    static Where ChildWhere(unsigned panelId)
    {
        return panelId == kPanelA ? kInA : panelId == kPanelB ? kInB : panelId == kPanelC ? kInC : kNowhere;
    }

    // Drops the entry of a control and, for a panel, of everything in it.
    void Forget(const Plan& s)
    {
        m_controls.erase(s.id);
        m_armed.erase(s.id);
        for (const Plan& c : kPlans)
            if ((IsContainer(s.kind) && c.where == ChildWhere(s.id)) ||
                (IsTabs(s.kind) && c.where == kInTabPage && c.owner == s.id))
                Forget(c);
    }

    // Deletes the control of an id (a panel with its children) and makes it
    // again from its layout entry, at its old index or at the end.
    bool Recreate(unsigned id, bool bSameIndex)
    {
        auto it = m_controls.find(id);
        if (it == m_controls.end())
            return false;
        const Plan& s = *it->second.plan;
        MControl* p = it->second.p;
        Vesk::MObject* pParent = ParentOf(s);
        if (!pParent)
            return false;
        std::vector<MControl*>* pList = s.where == kDialog ? m_PaintManager.GetControls()
                                                           : static_cast<MControl*>(pParent)->GetControls();
        int nAt = -1;
        for (size_t i = 0; i < pList->size(); ++i)
            if ((*pList)[i] == p)
                nAt = (int)i;
        if (nAt < 0) {
            Fail(std::string("the host's ") + KindName(s.kind) + " " + std::to_string(id) +
                 " is missing from its parent's list");
            return false;
        }
        Forget(s);
        // A focused control loses the focus as it is removed: an edit then
        // ends its edit and reports it, from a control the host has let go.
        m_removing = Entry{ p, &s };
        if (s.where == kDialog)
            m_PaintManager.RemoveControl(p);
        else
            static_cast<MControl*>(pParent)->RemoveControl(p);
        m_removing = Entry{ nullptr, nullptr };
        ++m_result.recreated;
        Build(s, bSameIndex ? nAt : -1);
        return true;
    }

    // ---- the rules of a report ------------------------------------------

    // The scroll bar that is reporting now: the one of that id whose move
    // is being reported, in any live panel.
    Vesk::MScroll* ReportingBar(unsigned id)
    {
        for (unsigned pid : { kPanelA, kPanelB, kPanelC }) {
            MPanel* p = Panel(pid);
            if (!p)
                continue;
            MControl* bar = id == kBarVertical ? p->GetScrollVertical() : p->GetScrollHorizontal();
            auto* scroll = dynamic_cast<Vesk::MScroll*>(bar);
            if (scroll && scroll->IsChangeing())
                return scroll;
        }
        // An editor's own bars report through it, as a panel's do.
        for (const auto& e : m_controls) {
            if (!IsRichEditor(e.second.plan->kind))
                continue;
            auto* editor = static_cast<MPanel*>(e.second.p);
            MControl* bar = id == kBarVertical ? editor->GetScrollVertical() : editor->GetScrollHorizontal();
            auto* scroll = dynamic_cast<Vesk::MScroll*>(bar);
            if (scroll && scroll->IsChangeing())
                return scroll;
        }
        return nullptr;
    }

    static bool Shown(MControl* p) { return p->IsVisible() && p->IsParentVisible(); }

    void CheckReport(unsigned id, unsigned code, unsigned wParam, long lParam)
    {
        std::ostringstream what;
        if (id == kBarVertical || id == kBarHorizontal) {
            if (code != 8) {
                what << "scroll bar " << id << " sent code " << code;
                return Fail(what.str());
            }
            Vesk::MScroll* bar = ReportingBar(id);
            if (!bar) {
                what << "code 8 with id " << id << " while no bar of a live panel moves";
                return Fail(what.str());
            }
            const int pos = bar->GetScrollCurrentPos();
            if ((int)wParam != pos || pos < 0 || pos > bar->GetScrollMaxRange()) {
                what << "bar " << id << " reported position " << (int)wParam << ", it holds " << pos << " of "
                     << bar->GetScrollMaxRange();
                return Fail(what.str());
            }
            if (!m_PaintManager.m_bLButtonDown && !g_bScreenReaderActing) {
                what << "bar " << id << " reported a move while the window holds no press";
                return Fail(what.str());
            }
            if (!Shown(bar) || !bar->IsEnabled()) {
                what << "bar " << id << " reported while hidden or disabled";
                return Fail(what.str());
            }
            return;
        }
        if (id == kStepUp || id == kStepDown) {
            // A numeric edit's step button passes its press on; its parent
            // must be a live numeric edit that is shown and enabled.
            if (code != 1) {
                what << "step button " << id << " sent code " << code;
                return Fail(what.str());
            }
            bool bHeld = false;
            for (const auto& e : m_controls)
                if ((e.second.plan->kind == kNumberEdit || e.second.plan->kind == kNumberEdit2) &&
                    Shown(e.second.p) && e.second.p->IsEnabled())
                    bHeld = true;
            if (!bHeld) {
                what << "step button " << id << " pressed with no numeric edit shown and enabled";
                return Fail(what.str());
            }
            return;
        }
        auto it = m_controls.find(id);
        if (it == m_controls.end()) {
            what << "report (code " << code << ") from id " << id << ", which names no control";
            return Fail(what.str());
        }
        const Kind kind = it->second.plan->kind;
        MControl* p = it->second.p;
        if (!CodeAllowed(kind, code)) {
            what << KindName(kind) << " " << id << " sent code " << code;
            return Fail(what.str());
        }
        if (!Shown(p)) {
            what << KindName(kind) << " " << id << " sent code " << code << " while hidden";
            return Fail(what.str());
        }
        // A countdown ends with its click whether or not the button is enabled.
        const bool bExpiry = kind == kTimer && code == Vesk::kCodeClick && g_bInTick;
        if (kind == kTimer && code == Vesk::kCodeClick) {
            if (bExpiry && !m_armed.count(id)) {
                what << "CTimerButton " << id << " clicked from a tick with no countdown running";
                return Fail(what.str());
            }
            if (bExpiry)
                ++m_result.expiries;
            m_armed.erase(id);
        }
        if ((code == Vesk::kCodePress || (code == Vesk::kCodeClick && !bExpiry) || code == Vesk::kCodeRepeat) && !p->IsEnabled()) {
            what << KindName(kind) << " " << id << " sent code " << code << " while disabled";
            return Fail(what.str());
        }
        if (code == Vesk::kCodeRepeat && !m_PaintManager.m_bLButtonDown) {
            what << "LongPressButton " << id << " repeated while the window holds no press";
            return Fail(what.str());
        }
        int check = -1;
        switch (kind) {
        case kCheck: check = static_cast<Vesk::CCheckButton*>(p)->GetCheck(); break;
        case kRadio: check = static_cast<Vesk::CRadioButton*>(p)->GetCheck(); break;
        case kSelect: check = static_cast<Vesk::CSelectButton*>(p)->GetCheck(); break;
        case kSwitch: check = static_cast<Vesk::CSwitchButton*>(p)->GetCheck(); break;
        case kTextCheck: check = static_cast<Vesk::TextCheckButton*>(p)->GetCheck(); break;
        default: break;
        }
        if (code == Vesk::kCodeKeyToggle && lParam != check) {
            what << KindName(kind) << " " << id << " reported value " << lParam << " by key, it holds " << check;
            return Fail(what.str());
        }
        if (kind == kSwitch && code == Vesk::kCodeClick && lParam != check) {
            what << "CSwitchButton " << id << " reported value " << lParam << ", it holds " << check;
            return Fail(what.str());
        }
        if (kind == kScrollView) {
            const CPoint offset = static_cast<Vesk::MScrollView*>(p)->GetContentOffset();
            const int held = lParam == kBarVertical ? offset.y : lParam == kBarHorizontal ? offset.x : -1;
            if (held < 0 || (int)wParam != held) {
                what << "MScrollView " << id << " reported offset " << (int)wParam << " along " << lParam
                     << ", it shows " << offset.x << "," << offset.y;
                return Fail(what.str());
            }
        }
        if ((kind == kRadio || kind == kSelect) && code == Vesk::kCodeClick && check != 1) {
            what << KindName(kind) << " " << id << " reported a click and is not checked";
            return Fail(what.str());
        }
        if (kind == kCombo || kind == kCombo2) {
            auto* combo = static_cast<Vesk::MComboBox*>(p);
            if ((int)wParam < 0 || (int)wParam >= combo->GetItemCount() || combo->GetCurSel() != (int)wParam) {
                what << KindName(kind) << " " << id << " reported row " << (int)wParam << " of "
                     << combo->GetItemCount() << ", selection " << combo->GetCurSel();
                return Fail(what.str());
            }
        }
        if (IsTabs(kind)) {
            auto* tabs = static_cast<Vesk::MTabCtrl*>(p);
            if ((int)wParam < 0 || (int)wParam >= tabs->GetItemCount() || tabs->GetSelectItem() != (int)wParam) {
                what << KindName(kind) << " " << id << " reported tab " << (int)wParam << " of "
                     << tabs->GetItemCount();
                return Fail(what.str());
            }
            // The page is shown before the report.
            const Vesk::TabItemInfo* tab = tabs->GetItemInfo((int)wParam);
            if (tab->pPanel && !tab->pPanel->IsVisible()) {
                what << KindName(kind) << " " << id << " reported tab " << (int)wParam << " before showing its page";
                return Fail(what.str());
            }
        }
        if ((kind == kButton2 || kind == kCombo2) && code == Vesk::kCodeClick) {
            const int bChecked = kind == kButton2 ? static_cast<Vesk::MButton2*>(p)->GetCheck()
                                                  : static_cast<Vesk::MComboBox2*>(p)->GetCheck();
            if (kind == kButton2 && !bChecked) {
                what << "MButton2 " << id << " reported a click and is not selected";
                return Fail(what.str());
            }
        }
    }

    // ---- what the host does with a report --------------------------------

    void React(unsigned id, unsigned code, unsigned ordinal)
    {
        const uint32_t h = Decide(m_seed, m_index, id, code, ordinal);
        const unsigned roll = h % 1000;
        const bool bSameIndex = (h >> 10) & 1;
        const bool bar = id == kBarVertical || id == kBarHorizontal;
        if (bar) {
            // Bars are not the host's to delete; their panels are.
            if (roll < 30)
                Recreate(kPlans[(h >> 12) % kPlanCount].id, bSameIndex);
            else if (roll < 50)
                Recreate(kPanelB, bSameIndex);
            else if (roll < 70)
                Relayout((h >> 12) % 3);
            return;
        }
        auto sender = m_controls.find(id);
        const Kind kind = sender == m_controls.end() ? kButton : sender->second.plan->kind;
        if ((kind == kCombo || kind == kCombo2) && code == Vesk::kCodeClick)
            ++m_result.choices;
        if (IsTabs(kind))
            ++m_result.tabs;
        if (kind == kColorCombo && code == Vesk::kCodeClick) {
            // A colour combo's click opens the host's menu, which takes the
            // activation (and so closes any open drop-down).
            ++m_result.menus;
            OpenMenu(id);
            return;
        }
        if (IsTabs(kind) && roll >= 200 && roll < 260) {
            // The page just shown goes, from inside the selection's report.
            RemovePage(id, (int)(h >> 12) % 3);
            return;
        }
        if (roll < 100) {
            // The sender itself, from inside its own report.
            if (Recreate(id, bSameIndex))
                ++m_result.deletedSenders;
        } else if (roll < 140) {
            Recreate(kPlans[(h >> 12) % kPlanCount].id, bSameIndex);
        } else if (roll < 160) {
            // Panel B with all its children: the sender may be one of them.
            Recreate(kPanelB, bSameIndex);
        } else if (roll < 190) {
            auto it = m_controls.find(id);
            if (it != m_controls.end()) {
                if ((h >> 11) & 1)
                    it->second.p->SetVisible(0);
                else
                    it->second.p->SetEnabled(0);
            }
        } else if (roll < 200) {
            Relayout((h >> 12) % 3);
        }
    }

    // Lays one panel out again where it is, as a host does after changing
    // its children.
    void Relayout(unsigned n)
    {
        static const unsigned ids[] = { kPanelA, kPanelB, kPanelC };
        if (MPanel* p = Panel(ids[n % 3]))
            p->SetControlRect(p->GetRect());
    }

    // Scrolls a panel back to its start, as a host does when it shows a page.
    void ScrollHome(unsigned n)
    {
        static const unsigned ids[] = { kPanelA, kPanelB, kPanelC };
        MPanel* p = Panel(ids[n % 3]);
        if (!p)
            return;
        for (MControl* bar : { p->GetScrollVertical(), p->GetScrollHorizontal() })
            if (auto* scroll = dynamic_cast<Vesk::MScroll*>(bar)) {
                scroll->SetScrollCurrentPos(0);
                scroll->UpdateControl(1);
            }
        p->UpdateControl(1);
    }

    // ---- what must hold after every message -------------------------------

    void CheckState()
    {
        if (!m_failure.empty())
            return;
        std::set<MControl*> live;
        for (const auto& e : m_controls)
            live.insert(e.second.p);
        std::set<MControl*> bars;
        // The step buttons (and bars) of the fields, which take the focus
        // with a press.
        for (const auto& e : m_controls)
            if (IsField(e.second.plan->kind) || IsRichEditor(e.second.plan->kind))
                for (MControl* c : *e.second.p->GetControls())
                    bars.insert(c);
        for (unsigned pid : { kPanelA, kPanelB, kPanelC })
            if (MPanel* p = Panel(pid)) {
                if (p->GetScrollVertical())
                    bars.insert(p->GetScrollVertical());
                if (p->GetScrollHorizontal())
                    bars.insert(p->GetScrollHorizontal());
            }
        // The tab controls' pages (and their bars) are controls too.
        for (const auto& e : m_controls)
            if (IsTabs(e.second.plan->kind))
                for (MControl* page : *e.second.p->GetControls()) {
                    live.insert(page);
                    if (auto* panel = dynamic_cast<MPanel*>(page))
                        for (MControl* bar : { panel->GetScrollVertical(), panel->GetScrollHorizontal() })
                            if (bar)
                                bars.insert(bar);
                }
        Vesk::PaintManager& pm = m_PaintManager;
        for (MControl* p : pm.m_vecControls)
            if (!live.count(p))
                return Fail("the window's control list holds a control the host does not know");
        if (!pm.m_vecAreaControls.empty())
            return Fail("the window's area list is not empty");
        if (pm.m_pHoverControl && !std::count(pm.m_vecControls.begin(), pm.m_vecControls.end(), pm.m_pHoverControl))
            return Fail("the hover control is not one of the window's controls");
        if (pm.m_pFocusControl && !live.count(pm.m_pFocusControl) && !bars.count(pm.m_pFocusControl))
            return Fail("the focus control is no live control");
        for (MControl* p : pm.m_vecMTimerControls)
            if (!live.count(p))
                return Fail("the multimedia-timer list holds a control that is gone");
        for (unsigned pid : { kPanelA, kPanelB, kPanelC }) {
            MPanel* panel = Panel(pid);
            if (!panel)
                continue;
            for (MControl* c : *panel->GetControls())
                if (!live.count(c) && !bars.count(c))
                    return Fail("panel " + std::to_string(pid) + " holds a child the host does not know");
        }
        // Tabs name only their own children as pages and select a tab or
        // none.
        for (const auto& e : m_controls) {
            if (!IsTabs(e.second.plan->kind))
                continue;
            auto* tabs = static_cast<Vesk::MTabCtrl*>(e.second.p);
            if (tabs->GetSelectItem() < -1 || tabs->GetSelectItem() >= tabs->GetItemCount())
                return Fail("tab control " + std::to_string(e.first) + " selects tab " +
                            std::to_string(tabs->GetSelectItem()) + " of " + std::to_string(tabs->GetItemCount()));
            for (int i = 0; i < tabs->GetItemCount(); ++i) {
                MControl* page = tabs->GetItemInfo(i)->pPanel;
                if (page && !std::count(tabs->GetControls()->begin(), tabs->GetControls()->end(), page))
                    return Fail("tab control " + std::to_string(e.first) + " names a page it does not hold");
            }
        }
        // One selected member of the mouse-function group.
        int nSelected = 0;
        for (const auto& e : m_controls) {
            const Plan& s = *e.second.plan;
            if (s.where != kInC || !s.group || std::wstring(s.group) != L"MouseFunction")
                continue;
            nSelected += s.kind == kCombo2 ? static_cast<Vesk::MComboBox2*>(e.second.p)->GetCheck()
                                           : static_cast<Vesk::MButton2*>(e.second.p)->GetCheck();
        }
        if (nSelected > 1)
            return Fail("two members of the mouse-function group are selected");
        // Every pop-up window (drop-downs, the host's menu) is bound to a
        // live pop-up object, or to none.
        if (std::string bad = UnboundPopup(); !bad.empty())
            return Fail(bad);
        // The balloon belongs to this window, or has no window at all.
        if (Vesk::MAirBladder* pBalloon = pm.m_pAirBladder) {
            const HWND hBalloon = pBalloon->GetSafeHwnd();
            if (hBalloon && !::IsWindow(hBalloon))
                return Fail("the balloon holds the handle of a window that is gone");
            if (hBalloon && ::GetWindow(hBalloon, GW_OWNER) != m_hWnd)
                return Fail("the balloon's window is not owned by the dialog");
        }
        for (int i = 0; m_pTransient && i < 2; ++i)
            if (m_pTransient[i] && m_pTransient[i]->GetSafeHwnd() && !::IsWindow(m_pTransient[i]->GetSafeHwnd()))
                return Fail("a loading or tips window holds the handle of a window that is gone");
        // At most one checked radio button per group and parent.
        std::map<std::pair<int, std::wstring>, int> checked;
        for (const auto& e : m_controls)
            if (e.second.plan->kind == kRadio && static_cast<Vesk::CRadioButton*>(e.second.p)->GetCheck())
                if (++checked[{ (int)e.second.plan->where, std::wstring(e.second.plan->group) }] > 1)
                    return Fail("two radio buttons of one group are checked");
    }

    // A window of the library's class on this thread whose object is none
    // of the dialog's own windows nor a live pop-up: empty when there is none.
    struct PopupWalk {
        std::vector<const Vesk::MWindow*> known;  // this dialog, its balloon, the loading and tips windows
        std::string bad;
    };
    static BOOL CALLBACK CheckPopup(HWND h, LPARAM p)
    {
        auto& walk = *reinterpret_cast<PopupWalk*>(p);
        wchar_t cls[32] = {};
        ::GetClassNameW(h, cls, 32);
        if (wcscmp(cls, L"MWindow") != 0)
            return TRUE;
        auto* object = (Vesk::MWindow*)GetWindowLongPtrW(h, GWLP_USERDATA);
        if (object && !std::count(walk.known.begin(), walk.known.end(), object) &&
            !Vesk::Internal::IsLivePopup(object)) {
            wchar_t title[32] = {};
            ::GetWindowTextW(h, title, 32);
            char text[96];
            snprintf(text, sizeof(text), "window \"%ls\" is bound to an object that is gone", title);
            walk.bad = text;
            return FALSE;
        }
        return TRUE;
    }
    std::string UnboundPopup() const
    {
        PopupWalk walk;
        walk.known.push_back(this);
        walk.known.push_back(m_PaintManager.m_pAirBladder);
        for (int i = 0; m_pTransient && i < 2; ++i)
            walk.known.push_back(m_pTransient[i]);
        EnumThreadWindows(GetCurrentThreadId(), CheckPopup, (LPARAM)&walk);
        return walk.bad;
    }

private:
    uint32_t m_seed;
    Result& m_result;
    StormDialog** m_ppLive;
};

// ---- the generator -------------------------------------------------------------

// The dialog itself, a child of it (an edit laid over a control), or a
// window it owns (the same edit in a layered dialog).
bool IsDialogWindow(HWND hDialog, HWND hWnd)
{
    return hWnd && (hWnd == hDialog || GetParent(hWnd) == hDialog || GetWindow(hWnd, GW_OWNER) == hDialog);
}


bool OnWine()
{
    static const bool s_bWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return s_bWine;
}

// A window that takes the focus, the activation and the capture away.
LRESULT CALLBACK HelperProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

HWND MakeHelper()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HelperProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeskStormHelper";
    RegisterClassW(&wc);
    HWND hWnd = CreateWindowExW(WS_EX_TOOLWINDOW, L"VeskStormHelper", L"storm helper", WS_POPUP | WS_VISIBLE, 900,
                                40, 60, 60, nullptr, nullptr, wc.hInstance, nullptr);
    return hWnd;
}

class Generator {
public:
    Generator(uint32_t seed, HWND hHelper, Result& result, Elements& elements)
        : m_rng(seed), m_reader(seed ^ 0x5EADE12u), m_hHelper(hHelper), m_result(result), m_elements(elements)
    {
    }

    // The dialog the messages go to: a new one after the host deleted the
    // last, at the size every dialog starts with.
    void Aim(StormDialog* pDialog)
    {
        m_pDialog = pDialog;
        pDialog->m_pTransient = m_transient;
        m_hWnd = pDialog->GetSafeHwnd();
        m_cx = kStartWidth;
        m_cy = kStartHeight;
    }

    // One input message (or host action) of the sequence.
    void Step()
    {
        if (!m_queue.empty()) {
            Item item = m_queue.front();
            m_queue.erase(m_queue.begin());
            Deliver(item);
            return;
        }
        const unsigned r = m_rng.Below(1000);
        if (r < 20)
            Hold();
        else if (r < 300)
            Deliver(Mouse(WM_MOUSEMOVE, MoveFlags()));
        else if (r < 400)
            Gesture();
        else if (r < 460)
            Deliver(Mouse(WM_LBUTTONDOWN, MK_LBUTTON));
        else if (r < 520)
            Deliver(Mouse(WM_LBUTTONUP, 0));
        else if (r < 545)
            Deliver(Mouse(WM_LBUTTONDBLCLK, MK_LBUTTON));
        else if (r < 570)
            Deliver(Mouse(WM_RBUTTONDOWN, MK_RBUTTON));
        else if (r < 595)
            Deliver(Mouse(WM_RBUTTONUP, 0));
        else if (r < 660)
            Deliver(Wheel());
        else if (r < 680)
            Deliver(Item{ WM_MOUSELEAVE, 0, (long)kStormMark, m_rng.Percent(30) });
        else if (r < 820)
            Key();
        else if (r < 870)
            Activation();
        else if (r < 880)
            Resize();
        else if (r < 928)
            Toggle();
        else if (r < 950)
            TypeBurst();  // often: the pop-ups and transient windows end edits when they take the activation
        else if (r < 955) {
            const unsigned n = m_rng.Below(3);
            Hash(0x48000000u | n);
            m_pDialog->ScrollHome(n);
        } else if (r < 962)
            Deliver(Mouse(WM_MOUSEMOVE, 0, true));  // outside the client area
        else if (r < 982)
            PopupInput();
        else if (r < 997)
            Transient();
        else
            Deliver(Item{ WM_MOUSEMOVE, 0, (long)MAKELPARAM(m_rng.Range(0, m_cx), m_rng.Range(0, m_cy)), false });
    }

    // Now and then, between two messages: a screen reader takes hold of an
    // element (of a control that exists now, or of the window), or its user
    // acts on one it holds, which may be of a dialog deleted long ago. Its
    // choices come from a stream of their own, so the input messages a seed
    // gives stay the same.
    void ScreenReader()
    {
        const unsigned r = m_reader.Below(800);
        if (r >= 100)
            return;
        if (r < 50) {
            Vesk::MControl* pControl = nullptr;
            if (r >= 5 && !m_pDialog->m_controls.empty()) {
                auto it = m_pDialog->m_controls.begin();
                std::advance(it, (long)m_reader.Below((unsigned)m_pDialog->m_controls.size()));
                pControl = it->second.p;
            }
            m_elements.Hold(m_pDialog->Manager(), pControl);
        } else {
            // The report of the action may delete the dialog: nothing of it
            // is touched afterwards.
            g_bScreenReaderActing = true;
            m_elements.Act(m_reader.Below(64), (double)m_reader.Below(101) / 100.0);
            g_bScreenReaderActing = false;
        }
    }

    void Finish()
    {
        BYTE state[256] = {};
        SetKeyboardState(state);
        if (GetCapture())
            ReleaseCapture();
        EndLoading(0);
        EndTips(0);
    }

private:
    struct Item {
        unsigned msg;
        unsigned wParam;
        long lParam;  // client coordinates for the wheel too (see Deliver)
        bool post;
        bool handle = false;  // lParam is a window handle, which differs from run to run
        bool toFocus = false; // to the window with the keyboard when it is one of the dialog's own
        // For an open pop-up rather than the dialog: 1 a drop-down, 2 the
        // host's menu; lParam then holds the point as thousandths of its size.
        int popup = 0;
    };

    void Hash(uint32_t v)
    {
        m_result.sequence = (m_result.sequence ^ v) * 16777619U;
    }

    void Deliver(const Item& item)
    {
        Hash(item.msg);
        Hash(item.wParam);
        Hash(item.handle ? (item.lParam ? 0x48574e44u : 0u) : (uint32_t)item.lParam);
        Hash(item.post ? 1 : 0);
        Hash(item.toFocus ? 1 : 0);
        Hash((uint32_t)item.popup);
        long lParam = item.lParam;
        HWND hTarget = m_hWnd;
        if (item.popup) {
            // Without that pop-up open nothing is sent.
            hTarget = FindPopup(item.popup == 2 ? L"Menu Window" : L"ComboWnd");
            if (!hTarget)
                return;
            RECT rc = {};
            GetClientRect(hTarget, &rc);
            lParam = (long)MAKELPARAM((int)(rc.right * LOWORD(item.lParam) / 1000),
                                      (int)(rc.bottom * HIWORD(item.lParam) / 1000));
        }
        if (item.msg == WM_MOUSEWHEEL) {
            // The wheel carries screen coordinates. Converted here, so that
            // the sequence itself never depends on where the window is.
            POINT pt = { (short)LOWORD(lParam), (short)HIWORD(lParam) };
            ClientToScreen(m_hWnd, &pt);
            lParam = (long)MAKELPARAM(pt.x, pt.y);
        }
        // Keys and characters typed into an open edit go to its window.
        if (item.toFocus)
            if (HWND hFocus = GetFocus(); hFocus && IsDialogWindow(m_hWnd, hFocus))
                hTarget = hFocus;
        if (item.post) {
            ++m_result.posted;
            PostMessageW(hTarget, item.msg, item.wParam, lParam);
        } else {
            SendMessageW(hTarget, item.msg, item.wParam, lParam);
        }
    }

    void DeliverTo(HWND hWnd, const Item& item)
    {
        Hash(0x57000000u);
        Hash(item.msg);
        Hash(item.wParam);
        Hash((uint32_t)item.lParam);
        Hash(item.post ? 1 : 0);
        if (!hWnd || !IsWindow(hWnd))
            return;
        ++m_result.transient;
        if (item.post)
            PostMessageW(hWnd, item.msg, item.wParam, item.lParam);
        else
            SendMessageW(hWnd, item.msg, item.wParam, item.lParam);
    }

    // ---- the balloon, the loading window and the tips window -------------

    // A message for a balloon: short, several lines, empty, long, only line
    // breaks, or none at all (refused).
    const wchar_t* BalloonText()
    {
        static const std::wstring s_long(400, L'w');
        static const wchar_t* const texts[] = { L"Saved to the mouse", L"Two\nlines", L"", L"Three\nline\nballoon",
                                                s_long.c_str(), L"\n\n\n", nullptr };
        const unsigned n = m_rng.Below(sizeof(texts) / sizeof(texts[0]));
        Hash(0x54580000u | n);
        return texts[n];
    }

    // A screen point: over the dialog mostly, sometimes at the ends of the range.
    POINT Anchor()
    {
        const unsigned r = m_rng.Below(10);
        const CPoint pt = Target();
        Hash(0x41500000u | r);
        Hash((uint32_t)MAKELPARAM(pt.x, pt.y));
        static const POINT extremes[] = { { INT_MIN, INT_MIN }, { INT_MAX, INT_MAX }, { 0, 0 }, { -100000, 5 } };
        if (r < 4)
            return extremes[r];
        POINT screen = { pt.x, pt.y };
        ClientToScreen(m_hWnd, &screen);
        return screen;
    }

    // One act of the host or of the user on the transient windows.
    void Transient()
    {
        Vesk::PaintManager& pm = m_pDialog->Manager();
        auto balloon = [&pm]() -> HWND { return pm.m_pAirBladder ? pm.m_pAirBladder->GetSafeHwnd() : nullptr; };
        static const int kTypes[] = { 0, 1, 4, 5, -1, 99 };
        static const int kShows[] = { SW_HIDE, SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE, 99 };
        static const int kKeys[] = { 0, 0, 7, 9, 101, 104 };
        static const unsigned kMouse[] = { WM_MOUSEMOVE,   WM_LBUTTONDOWN,  WM_LBUTTONUP, WM_RBUTTONDOWN,
                                           WM_RBUTTONUP,   WM_LBUTTONDBLCLK, WM_MOUSEWHEEL, WM_KEYDOWN };
        const unsigned r = m_rng.Below(14);
        Hash(0x42000000u | r);
        switch (r) {
        case 0:
        case 1:
        case 2: {
            const wchar_t* text = BalloonText();
            const POINT pt = Anchor();
            const int type = kTypes[m_rng.Below(6)];
            const int mode = m_rng.Range(0, 7);
            Hash((uint32_t)(type * 16 + mode));
            ++m_result.transient;
            pm.SetAirBladderMsg(text, pt, (Vesk::AIRBLADDER_TYPE)type, (Vesk::AIRBLADDER_MODE)mode);
            break;
        }
        case 3: {
            const int show = kShows[m_rng.Below(5)], key = kKeys[m_rng.Below(6)];
            Hash((uint32_t)(show * 1000 + key));
            ++m_result.transient;
            pm.ShowAirBladder(show, key);
            break;
        }
        case 4: {
            const unsigned msg = kMouse[m_rng.Below(8)];
            const int x = m_rng.Range(-5, 200), y = m_rng.Range(-5, 60);
            DeliverTo(balloon(), Item{ msg, msg == WM_KEYDOWN ? (unsigned)VK_ESCAPE : 0u, (long)MAKELPARAM(x, y),
                                       m_rng.Percent(30) });
            break;
        }
        case 5: DeliverTo(balloon(), Item{ WM_KILLFOCUS, 0, 0, m_rng.Percent(30) }); break;
        case 6: DeliverTo(balloon(), Item{ WM_USER + 66, 0, 0, m_rng.Percent(50) }); break;
        case 7: DeliverTo(balloon(), Item{ WM_CLOSE, 0, 0, true }); break;
        case 8: DeliverTo(balloon(), Item{ WM_TIMER, 10, 0, m_rng.Percent(30) }); break;
        case 9: {
            const unsigned how = m_rng.Below(4);
            if (m_transient[0] && how > 0)
                EndLoading(how);
            else
                MakeLoading();
            break;
        }
        case 10: {
            static const unsigned kLoadingMsgs[] = { WM_TIMER, WM_TIMER, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                                     WM_MOUSELEAVE, WM_USER + 66, WM_CLOSE };
            const unsigned msg = kLoadingMsgs[m_rng.Below(8)];
            // Mostly over the close button of a 400-pixel-wide window.
            const int x = m_rng.Percent(60) ? m_rng.Range(358, 380) : m_rng.Range(-5, 420);
            const int y = m_rng.Percent(60) ? m_rng.Range(8, 28) : m_rng.Range(-5, 300);
            const long lParam = msg == WM_MOUSELEAVE ? (long)kStormMark : (long)MAKELPARAM(x, y);
            HWND h = m_transient[0] ? m_transient[0]->GetSafeHwnd() : nullptr;
            DeliverTo(h, Item{ msg, msg == WM_TIMER ? 100u : 0u, lParam, msg == WM_CLOSE || m_rng.Percent(20) });
            break;
        }
        case 11: {
            const unsigned how = m_rng.Below(4);
            if (m_transient[1] && how > 0)
                EndTips(how);
            else
                MakeTips();
            break;
        }
        case 12: {
            static const wchar_t* const titles[] = { L"Profile", L"", nullptr, L"Macro recorded" };
            static const wchar_t* const texts[] = { L"Ctrl + 1", nullptr, L"" };
            static const wchar_t* const subs[] = { L"Gaming", nullptr, L"" };
            const unsigned t = m_rng.Below(4), u = m_rng.Below(3), v = m_rng.Below(3);
            Hash(0x4B000000u | t << 8 | u << 4 | v);
            const POINT pt = Anchor();
            if (auto* pTips = static_cast<Vesk::CKeyboardTips*>(m_transient[1])) {
                ++m_result.transient;
                pTips->SetAirBladderMsg(titles[t], texts[u], subs[v], pt);
            }
            break;
        }
        default: {
            static const unsigned kTipsMsgs[] = { WM_KILLFOCUS, WM_TIMER, WM_USER + 66, WM_CLOSE, WM_LBUTTONDOWN };
            const unsigned msg = kTipsMsgs[m_rng.Below(5)];
            HWND h = m_transient[1] ? m_transient[1]->GetSafeHwnd() : nullptr;
            DeliverTo(h, Item{ msg, msg == WM_TIMER ? 10u : 0u, 0, msg == WM_CLOSE || m_rng.Percent(30) });
            break;
        }
        }
    }

    // A loading window owned by the dialog or by no one, of some size,
    // sometimes none; a window that went is made again on the same object.
    void MakeLoading()
    {
        const bool bOwned = m_rng.Percent(70);
        const int w = m_rng.Percent(10) ? 0 : m_rng.Range(40, 420), h = m_rng.Percent(10) ? 0 : m_rng.Range(30, 320);
        Hash(0x4C000000u ^ (uint32_t)(w << 12) ^ (uint32_t)h ^ (bOwned ? 1u : 0u));
        auto* pLoading = static_cast<Vesk::LoadingWnd*>(m_transient[0]);
        if (!pLoading)
            m_transient[0] = pLoading = new Vesk::LoadingWnd;
        ++m_result.transient;
        pLoading->CreateDlg(bOwned ? m_hWnd : nullptr, CRect(700, 80, 700 + w, 80 + h));
    }

    // how 1: the object is deleted (its window with it); 2: the window is
    // destroyed; 3: the window is closed (WM_CLOSE, later). 0: deleted.
    void EndWindow(int slot, unsigned how)
    {
        Hash(0x45000000u | (unsigned)slot << 4 | how);
        Vesk::MWindow* pWindow = m_transient[slot];
        if (!pWindow)
            return;
        ++m_result.transient;
        if (how == 2)
            pWindow->DestroyWindow();
        else if (how == 3)
            pWindow->PostMessageW(WM_CLOSE, 0, 0);
        else {
            m_transient[slot] = nullptr;
            delete pWindow;
        }
    }
    void EndLoading(unsigned how) { EndWindow(0, how); }
    void EndTips(unsigned how) { EndWindow(1, how); }

    void MakeTips()
    {
        const bool bOwned = m_rng.Percent(70);
        Hash(0x4D540000u | (bOwned ? 1u : 0u));
        auto* pTips = static_cast<Vesk::CKeyboardTips*>(m_transient[1]);
        if (!pTips)
            m_transient[1] = pTips = new Vesk::CKeyboardTips;
        ++m_result.transient;
        pTips->Create(bOwned ? m_hWnd : nullptr, L"Keyboard tips", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 0, 0));
    }

    // A point worth aiming at: inside or at the edge of a control of the
    // layout, on a panel's bar strips, anywhere in the client, or outside it.
    // What clicks at all: every family that reports a click.
    // A spin box clicks through its step buttons.
    static bool Clickable(const Plan& s) { return CodeAllowed(s.kind, 2) || s.kind == kSpin; }

    CPoint Target(bool bClick = false)
    {
        const unsigned r = m_rng.Below(100);
        if (r < 55 || (bClick && r < 90)) {
            const Plan* pPlan = &kPlans[m_rng.Below(kPlanCount)];
            // A quarter of the aims go to the families with pop-ups and
            // pages, which hold few entries of the layout.
            if (m_rng.Percent(25)) {
                static const std::vector<int> s_popupPlans = [] {
                    std::vector<int> v;
                    for (int i = 0; i < kPlanCount; ++i)
                        if (kPlans[i].kind >= kCombo || kPlans[i].where == kInTabPage)
                            v.push_back(i);
                    return v;
                }();
                pPlan = &kPlans[s_popupPlans[m_rng.Below((unsigned)s_popupPlans.size())]];
            }
            // Clicks go mostly to what can be clicked.
            for (int tries = 0; bClick && !Clickable(*pPlan) && tries < 4; ++tries)
                pPlan = &kPlans[m_rng.Below(kPlanCount)];
            const Plan& s = *pPlan;
            CRect rc = IsContainer(s.kind) && s.where == kDialog ? PanelRect(s.id, m_cx, m_cy) : s.rect;
            // A spin box's step buttons lie along its right end.
            if (s.kind == kSpin && m_rng.Percent(60))
                rc.left = std::max(rc.left, rc.right - 18);
            if (m_rng.Percent(20)) {
                // An edge, a pixel or two either side.
                const int d = m_rng.Range(-2, 3);
                switch (m_rng.Below(4)) {
                case 0: return CPoint(rc.left + d, m_rng.Range(rc.top, rc.bottom));
                case 1: return CPoint(rc.right - 1 + d, m_rng.Range(rc.top, rc.bottom));
                case 2: return CPoint(m_rng.Range(rc.left, rc.right), rc.top + d);
                default: return CPoint(m_rng.Range(rc.left, rc.right), rc.bottom - 1 + d);
                }
            }
            return CPoint(m_rng.Range(rc.left, rc.right), m_rng.Range(rc.top, rc.bottom));
        }
        if (r < 80) {
            // The bar strips of the panels (five pixels along the right and
            // bottom edges), where the thumbs are.
            const unsigned pid = m_rng.Percent(50) ? kPanelA : (m_rng.Percent(60) ? kPanelC : kPanelB);
            const CRect rc = PanelRect(pid, m_cx, m_cy);
            if (m_rng.Percent(65))
                return CPoint(m_rng.Range(rc.right - 5, rc.right), m_rng.Range(rc.top, rc.bottom));
            return CPoint(m_rng.Range(rc.left, rc.right), m_rng.Range(rc.bottom - 5, rc.bottom));
        }
        if (r < 95)
            return CPoint(m_rng.Range(0, m_cx), m_rng.Range(0, m_cy));
        return Outside();
    }

    CPoint Outside()
    {
        switch (m_rng.Below(4)) {
        case 0: return CPoint(m_rng.Range(-60, 0), m_rng.Range(-60, m_cy + 60));
        case 1: return CPoint(m_rng.Range(m_cx, m_cx + 60), m_rng.Range(-60, m_cy + 60));
        case 2: return CPoint(m_rng.Range(0, m_cx), m_rng.Range(-60, 0));
        default: return CPoint(m_rng.Range(0, m_cx), m_rng.Range(m_cy, m_cy + 60));
        }
    }

    unsigned MoveFlags()
    {
        unsigned flags = 0;
        if (m_rng.Percent(25))
            flags |= MK_LBUTTON;
        if (m_rng.Percent(5))
            flags |= MK_RBUTTON;
        if (m_rng.Percent(5))
            flags |= MK_SHIFT;
        return flags;
    }

    Item Mouse(unsigned msg, unsigned flags, bool bOutside = false, bool bClick = false)
    {
        m_last = bOutside ? Outside() : Target(bClick);
        return Item{ msg, flags, (long)MAKELPARAM(m_last.x, m_last.y), m_rng.Percent(25) };
    }

    // Press, drag a few steps (along a bar or across controls), release
    // inside or elsewhere.
    void Gesture()
    {
        const bool bClick = m_rng.Percent(50);
        Item down = Mouse(WM_LBUTTONDOWN, MK_LBUTTON, false, bClick);
        Deliver(down);
        CPoint pt = m_last;
        if (bClick) {
            // A click: a little jitter, the release where the press was, all
            // sent or all posted so that they arrive in order.
            const int jitter = m_rng.Range(0, 3);
            for (int i = 0; i < jitter; ++i)
                m_queue.push_back(Item{ WM_MOUSEMOVE, MK_LBUTTON,
                                        (long)MAKELPARAM(pt.x + m_rng.Range(-2, 3), pt.y + m_rng.Range(-2, 3)),
                                        down.post });
            m_queue.push_back(Item{ WM_LBUTTONUP, 0, (long)MAKELPARAM(pt.x, pt.y), down.post });
            return;
        }
        const int steps = m_rng.Range(0, 6);
        const bool vertical = m_rng.Percent(60);
        for (int i = 0; i < steps; ++i) {
            const int d = m_rng.Range(-40, 41);
            if (vertical)
                pt.y += d;
            else
                pt.x += d;
            if (m_rng.Percent(10))
                pt = Target();
            m_queue.push_back(Item{ WM_MOUSEMOVE, MK_LBUTTON, (long)MAKELPARAM(pt.x, pt.y), m_rng.Percent(25) });
        }
        if (m_rng.Percent(80)) {
            if (m_rng.Percent(30))
                pt = Target();
            m_queue.push_back(Item{ WM_LBUTTONUP, 0, (long)MAKELPARAM(pt.x, pt.y), m_rng.Percent(25) });
        }
    }

    // Input for an open pop-up (a combo's drop-down, or the host's menu):
    // a move, a press, a release or a whole click somewhere in it; half the
    // time right after a click on one of the combos, so that the click
    // opens what the input then meets. The point is drawn as a share of the
    // pop-up's size, so that the sequence never depends on what is open.
    void PopupInput()
    {
        const bool bOpen = m_rng.Percent(50);
        if (bOpen) {
            static const std::vector<int> s_combos = [] {
                std::vector<int> v;
                for (int i = 0; i < kPlanCount; ++i)
                    if (kPlans[i].kind == kCombo || kPlans[i].kind == kCombo2 || kPlans[i].kind == kColorCombo)
                        v.push_back(i);
                return v;
            }();
            const CRect rc = kPlans[s_combos[m_rng.Below((unsigned)s_combos.size())]].rect;
            // Sent, as the input that follows: the click has opened the
            // drop-down by the time that input arrives.
            const CPoint pt(m_rng.Range(rc.left + 2, rc.right - 2), m_rng.Range(rc.top + 2, rc.bottom - 2));
            Deliver(Item{ WM_LBUTTONDOWN, MK_LBUTTON, (long)MAKELPARAM(pt.x, pt.y), false });
            m_queue.push_back(Item{ WM_LBUTTONUP, 0, (long)MAKELPARAM(pt.x, pt.y), false });
        }
        const int popup = m_rng.Percent(30) ? 2 : 1;
        const long lPoint = (long)MAKELPARAM(m_rng.Below(1000), m_rng.Below(1000));
        // Right after an opening click, mostly a whole click on the pop-up:
        // other windows take the activation soon, which closes it.
        const unsigned what = bOpen && m_rng.Percent(60) ? 3 : m_rng.Below(6);
        const bool bPost = m_rng.Percent(10);
        auto queue = [&](unsigned msg, unsigned wParam) {
            Item item{ msg, wParam, lPoint, bPost };
            item.popup = popup;
            m_queue.push_back(item);
        };
        if (what == 0 || what >= 3)
            queue(WM_MOUSEMOVE, 0);
        if (what == 1 || what >= 3)
            queue(WM_LBUTTONDOWN, MK_LBUTTON);
        if (what == 2 || what >= 3)
            queue(WM_LBUTTONUP, 0);
    }

    static BOOL CALLBACK FindTitled(HWND h, LPARAM p)
    {
        auto& find = *reinterpret_cast<std::pair<const wchar_t*, HWND>*>(p);
        wchar_t title[32] = {};
        GetWindowTextW(h, title, 32);
        if (wcscmp(title, find.first) == 0 && IsWindowVisible(h)) {
            find.second = h;
            return FALSE;
        }
        return TRUE;
    }
    static HWND FindPopup(const wchar_t* pszTitle)
    {
        std::pair<const wchar_t*, HWND> find(pszTitle, nullptr);
        EnumThreadWindows(GetCurrentThreadId(), FindTitled, (LPARAM)&find);
        return find.second;
    }

    // A long press on a long-press button: the pointer rests on it for
    // long enough (by the storm's clock) for it to repeat, then lets go.
    void Hold()
    {
        std::vector<const Plan*> buttons;
        for (const Plan& s : kPlans)
            if (s.kind == kLongPress)
                buttons.push_back(&s);
        const CRect rc = buttons[m_rng.Below((unsigned)buttons.size())]->rect;
        const CPoint pt(m_rng.Range(rc.left + 2, rc.right - 2), m_rng.Range(rc.top + 2, rc.bottom - 2));
        const bool bPost = m_rng.Percent(25);
        Deliver(Item{ WM_LBUTTONDOWN, MK_LBUTTON, (long)MAKELPARAM(pt.x, pt.y), bPost });
        const int steps = m_rng.Range(12, 50);
        for (int i = 0; i < steps; ++i)
            m_queue.push_back(Item{ WM_MOUSEMOVE, MK_LBUTTON,
                                    (long)MAKELPARAM(pt.x + m_rng.Range(-1, 2), pt.y + m_rng.Range(-1, 2)), bPost });
        m_queue.push_back(Item{ WM_LBUTTONUP, 0, (long)MAKELPARAM(pt.x, pt.y), bPost });
    }

    Item Wheel()
    {
        static const short deltas[] = { 120, -120, 240, -240, 360, -600, 60, -30, 1200 };
        const short delta = deltas[m_rng.Below(sizeof(deltas) / sizeof(deltas[0]))];
        const CPoint pt = Target();
        return Item{ WM_MOUSEWHEEL, (unsigned)MAKEWPARAM(m_rng.Percent(10) ? MK_SHIFT : 0, (WORD)delta),
                     (long)MAKELPARAM(pt.x, pt.y), m_rng.Percent(25) };
    }

    void Key()
    {
        static const WORD keys[] = { VK_SPACE, VK_SPACE, VK_SPACE, VK_TAB,  VK_TAB,   VK_LEFT,    VK_RIGHT,
                                     VK_UP,    VK_DOWN,  'A',      'S',     'Z',      VK_RETURN,  VK_ESCAPE,
                                     '5',      '0',      VK_BACK,  VK_ADD,  VK_SUBTRACT, VK_NUMPAD7, VK_DELETE };
        const WORD vk = keys[m_rng.Below(sizeof(keys) / sizeof(keys[0]))];
        // Modifiers through the thread's key state, which is where the paint
        // manager reads them.
        BYTE state[256] = {};
        if (m_rng.Percent(25)) {
            static const BYTE mods[][2] = { { VK_SHIFT, VK_LSHIFT }, { VK_CONTROL, VK_LCONTROL }, { VK_MENU, VK_LMENU } };
            const unsigned n = m_rng.Below(3);
            // Wine's rich-edit services (8.0) crash on Ctrl+Right past the
            // last word of a text, in their own windows too: not sent there.
            if (!(n == 1 && (vk == VK_LEFT || vk == VK_RIGHT) && OnWine()))
                state[mods[n][0]] = state[mods[n][1]] = 0x80;
            Hash(0x4d000000u | n);
        }
        SetKeyboardState(state);
        const UINT scan = MapVirtualKeyW(vk, 0);
        const long lDown = (long)(1 | (scan << 16));
        const long lUp = (long)(1 | (scan << 16) | (1u << 30) | (1u << 31));
        const unsigned r = m_rng.Below(12);
        const bool bFocus = m_rng.Percent(40);
        if (r < 6) {
            Deliver(Item{ WM_KEYDOWN, vk, lDown, m_rng.Percent(40), false, bFocus });
            m_queue.push_back(Item{ WM_KEYUP, vk, lUp, m_rng.Percent(40), false, bFocus });
        } else if (r < 8) {
            Deliver(Item{ WM_KEYDOWN, vk, lDown, m_rng.Percent(40), false, bFocus });
        } else if (r < 9) {
            Deliver(Item{ WM_KEYUP, vk, lUp, m_rng.Percent(40), false, bFocus });
        } else {
            // Characters, mostly into an open edit: text, digits, Backspace.
            static const wchar_t chars[] = { L' ', L'\t', L'a', L'\r', 0x1B, L'7', L'2', L'x', L'&', 0x08, 0x16 };
            Deliver(Item{ WM_CHAR, chars[m_rng.Below(sizeof(chars) / sizeof(chars[0]))], lDown, m_rng.Percent(40),
                          false, m_rng.Percent(80) });
        }
    }

    // A few characters in a row, as typed into an open edit (or, without
    // one, into the dialog).
    void TypeBurst()
    {
        static const wchar_t chars[] = { L'4', L'2', L'9', L'b', L'Q', L' ', 0x08, L'0', L'1' };
        const int n = m_rng.Range(2, 7);
        const bool bPost = m_rng.Percent(30);
        for (int i = 0; i < n; ++i)
            m_queue.push_back(Item{ WM_CHAR, chars[m_rng.Below(sizeof(chars) / sizeof(chars[0]))], 1, bPost, false,
                                    true });
    }

    // Activation, focus and capture, told to the window or done for real.
    void Activation()
    {
        const unsigned r = m_rng.Below(11);
        Hash(0x41000000u | r);
        switch (r) {
        case 0: Deliver(Item{ WM_ACTIVATE, WA_INACTIVE, (long)(LONG_PTR)m_hHelper, false, true }); break;
        case 1: Deliver(Item{ WM_ACTIVATE, m_rng.Percent(50) ? (unsigned)WA_ACTIVE : (unsigned)WA_CLICKACTIVE, 0, false }); break;
        case 2: Deliver(Item{ WM_NCACTIVATE, 0, 0, m_rng.Percent(30) }); break;
        case 3: Deliver(Item{ WM_NCACTIVATE, 1, 0, m_rng.Percent(30) }); break;
        case 4: {
            const bool bHelper = m_rng.Percent(50);
            const bool bPost = m_rng.Percent(30);
            Deliver(Item{ WM_CAPTURECHANGED, 0, (long)(LONG_PTR)(bHelper ? m_hHelper : nullptr), bPost, true });
            break;
        }
        case 5: SetCapture(m_hHelper); break;
        case 6: ReleaseCapture(); break;
        case 7: SetFocus(m_hHelper); break;
        case 8: SetFocus(m_hWnd); break;
        case 9: SetActiveWindow(m_rng.Percent(50) ? m_hHelper : m_hWnd); break;
        default: SetForegroundWindow(m_hWnd); SetActiveWindow(m_hWnd); SetFocus(m_hWnd); break;
        }
    }

    void Resize()
    {
        m_cx = m_rng.Range(kMinWidth, kMaxWidth + 1);
        m_cy = m_rng.Range(kMinHeight, kMaxHeight + 1);
        Hash(0x52000000u ^ (uint32_t)(m_cx << 12) ^ (uint32_t)m_cy);
        SetWindowPos(m_hWnd, nullptr, 0, 0, m_cx, m_cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The host shows, hides, enables, disables or sets a control between
    // messages: usually back to how the layout has it.
    void Toggle()
    {
        const Plan& s = kPlans[m_rng.Below(kPlanCount)];
        const unsigned r = m_rng.Below(100);
        Hash(0x54000000u ^ (s.id << 8) ^ r);
        auto it = m_pDialog->m_controls.find(s.id);
        if (it == m_pDialog->m_controls.end())
            return;
        MControl* p = it->second.p;
        if (r < 45) {
            p->SetVisible(s.visible);
            p->SetEnabled(s.enabled);
        } else if (r < 65) {
            p->SetVisible(!p->IsVisible());
        } else if (r < 85) {
            p->SetEnabled(!p->IsEnabled());
        } else {
            const int v = (int)(r % 2);
            switch (s.kind) {
            case kCheck: static_cast<Vesk::CCheckButton*>(p)->SetCheck(v); break;
            case kRadio: static_cast<Vesk::CRadioButton*>(p)->SetCheck(v); break;
            case kSelect: static_cast<Vesk::CSelectButton*>(p)->SetCheck(v); break;
            case kSwitch: static_cast<Vesk::CSwitchButton*>(p)->SetCheck(v); break;
            case kTextCheck: static_cast<Vesk::TextCheckButton*>(p)->SetCheck(v); break;
            case kPanel:
            case kScrollView: static_cast<MPanel*>(p)->SetControlRect(p->GetRect()); break;
            case kTimer: m_pDialog->Arm(s.id, static_cast<Vesk::CTimerButton*>(p), v); break;
            case kSlider:
                p->SetVisible(1);
                static_cast<Vesk::CSliderPicture*>(p)->SetRun(1, (Vesk::SLIDER_MODE)(r % 4));
                break;
            case kGif: static_cast<Vesk::CGifPicture*>(p)->SetRunState(v, (int)r % 9 - 1); break;
            case kProgress:
                if (v)
                    static_cast<Vesk::MProgress*>(p)->SetRun(1, 0);
                else
                    static_cast<Vesk::MProgress*>(p)->SetProgress((int)r);
                break;
            case kUpgrade: static_cast<Vesk::UpgradeButton*>(p)->SetUpgradeStatus(v); break;
            case kDownload: static_cast<Vesk::DownloadButton*>(p)->SetDownloadProcess(v ? (int)r : 0); break;
            case kArea: static_cast<Vesk::CArea*>(p)->SetTransparent(v ? 0 : 80, v ? 0 : 40, RGB(r, 40, 60)); break;
            case kPicture: static_cast<Vesk::MPicture*>(p)->SetShowMode((Vesk::enumShowMode)(r % 7), (int)r); break;
            case kPhoto: static_cast<Vesk::CPhotoFrame*>(p)->SetShowMode((Vesk::enumShowMode)(r % 6), (int)r); break;
            case kText: static_cast<Vesk::MText*>(p)->SetTitle(v ? L"Changed" : L"A longer label than before"); break;
            default: p->SetVisible(!p->IsVisible()); break;
            }
        }
    }

    Random m_rng;
    Random m_reader;
    HWND m_hWnd = nullptr;
    HWND m_hHelper;
    StormDialog* m_pDialog = nullptr;
    // The loading and tips windows the host has made; they outlive dialogs
    // (their windows go with an owner that goes).
    Vesk::MWindow* m_transient[2] = { nullptr, nullptr };
    Result& m_result;
    Elements& m_elements;
    std::vector<Item> m_queue;
    CPoint m_last;
    int m_cx = kStartWidth;
    int m_cy = kStartHeight;
};

// Runs the queued messages (ticks, posted input and, with bPaint, paints),
// at most nMax of them, through the dialog's own pre-translation as its
// message loop would.
void Pump(StormDialog*& pDialog, int nMax, bool bPaint = true)
{
    MSG msg;
    const UINT flags = bPaint ? PM_REMOVE : PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    for (int i = 0; i < nMax && PeekMessageW(&msg, nullptr, 0, 0, flags); ++i) {
        Progress();
        if (msg.message == WM_QUIT) {
            PostQuitMessage((int)msg.wParam);
            return;
        }
        // What the timer thread and the system's mouse tracking post comes at
        // moments of their own: dropped, so that only the seed decides.
        // The editors' caret blink and their text services' timers are window
        // timers of the same kind.
        if (msg.message == Vesk::PaintManager::TickMessage() || msg.message == WM_TIMER ||
            ((msg.message == WM_MOUSELEAVE || msg.message == WM_MOUSEHOVER) && msg.lParam != kStormMark))
            continue;
        // So do the hide timer of the balloon and the tips and the loading
        // window's animation timer: the storm sends its own.
        if (msg.message == WM_TIMER && (msg.wParam == 10 || msg.wParam == 100))
            continue;
        if (pDialog && IsDialogWindow(pDialog->GetSafeHwnd(), msg.hwnd) && pDialog->PreTranslateMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

Result Run(const Options& options)
{
    Result result;
    result.seed = options.seed;
    result.sequence = 2166136261U;
    auto say = [&](const std::string& line) {
        if (options.log)
            options.log(line);
    };
    // The host finds its controls by id: two entries of one id would leave
    // one control unknown to it.
    {
        std::set<unsigned> ids;
        for (const Plan& s : kPlans)
            if (!ids.insert(s.id).second) {
                result.ok = false;
                result.failure = "the layout names id " + std::to_string(s.id) + " twice";
                return result;
            }
    }

    g_seed = (LONG)options.seed;
    g_index = -1;
    g_watchdogSeconds = (LONG)(options.watchdogSeconds ? options.watchdogSeconds : 1);
    g_previousFilter = SetUnhandledExceptionFilter(CrashLine);
    g_clock = (LONG)GetTickCount();
    Vesk::Internal::SetTickSourceForTesting(StormClock);
    HANDLE hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE hWatchdog =
        options.watchdogSeconds && hStop ? CreateThread(nullptr, 0, Watchdog, hStop, 0, nullptr) : nullptr;

    {
        // Released after every dialog: they outlive them, as a client's do.
        Elements elements;
        std::string failure;
        StormDialog* pDialog = nullptr;  // the live dialog; cleared when the host deletes it
        HWND hHelper = MakeHelper();
        Generator generator(options.seed, hHelper, result, elements);
        // A new dialog, shown in front, settled and checked. The real pointer
        // rests away from both windows, so that the system's own moves and
        // leaves do not depend on where it was. The generator aims at it
        // before its first check, which looks at the generator's windows too.
        auto open = [&]() -> bool {
            pDialog = new StormDialog(options.seed, result, failure, &pDialog);
            pDialog->Manager().SetPaintPause(0);
            HWND h = pDialog->Create(nullptr, L"Vesk storm", WS_POPUP, 0,
                                     CRect(40, 40, 40 + kStartWidth, 40 + kStartHeight));
            if (!h) {
                failure = "the storm's dialog could not be created";
                return false;
            }
            generator.Aim(pDialog);
            SetCursorPos(1250, 1000);
            ShowWindow(h, SW_SHOW);
            SetForegroundWindow(h);
            SetActiveWindow(h);
            SetFocus(h);
            UpdateWindow(h);
            Pump(pDialog, 1000);
            if (pDialog)
                pDialog->CheckState();
            return pDialog != nullptr;
        };
        unsigned deletedSeen = 0;
        // After each message and pump: a dialog the host deleted from its
        // report is replaced; a window gone any other way breaks a rule.
        auto replace = [&]() -> bool {
            if (pDialog)
                return true;
            if (result.deletedDialogs == deletedSeen) {
                failure = "the dialog went without the host deleting it";
                return false;
            }
            deletedSeen = result.deletedDialogs;
            ++result.replaced;
            Pump(pDialog, 2000);
            return open();
        };
        if (open()) {
            const ULONGLONG tStart = GetTickCount64();
            ULONGLONG tStep = 0, tPump = 0, tCheck = 0;
            std::ostringstream first;
            first << "storm: seed " << options.seed << ", "
                  << (options.seconds ? std::to_string(options.seconds) + " s" : std::to_string(options.messages) + " messages");
            say(first.str());
            for (unsigned i = 0;; ++i) {
                if (options.seconds ? GetTickCount64() - tStart >= (ULONGLONG)options.seconds * 1000
                                    : i >= options.messages)
                    break;
                g_index = (LONG)i;
                pDialog->m_index = i;
                pDialog->m_ordinal = 0;
                // Now and then the host's next report closes the window and
                // deletes the dialog.
                if (i % kReplaceEvery == kReplaceEvery - 1)
                    pDialog->m_closeOnReport = true;
                const ULONGLONG t0 = Now();
                InterlockedExchangeAdd(&g_clock, kMillisecondsPerMessage);
                generator.Step();
                if (!failure.empty() || !replace())
                    break;
                generator.ScreenReader();
                if (!failure.empty() || !replace())
                    break;
                pDialog->Tick();
                if (!failure.empty() || !replace())
                    break;
                ++result.messages;
                Progress();
                const ULONGLONG t1 = Now();
                // Ticks, paints and posted messages run every few messages,
                // so posted input piles up a little before it is handled.
                // Painting is the slow part of a message: the window is
                // painted after every 16th.
                if (i % 4 == 3)
                    Pump(pDialog, 64, i % 16 == 15);
                if (!failure.empty() || !replace())
                    break;
                const ULONGLONG t2 = Now();
                pDialog->CheckState();
                std::string unanswered;
                if (!elements.Ask(2, unanswered) && failure.empty())
                    failure = "message " + std::to_string(i) + ": " + unanswered;
                tStep += t1 - t0;
                tPump += t2 - t1;
                tCheck += Now() - t2;
                if (!failure.empty())
                    break;
                if (options.logEvery && (i + 1) % options.logEvery == 0) {
                    std::ostringstream s;
                    s << "storm: seed " << options.seed << ": " << (i + 1) << " messages, " << result.reports
                      << " reports, " << result.recreated << " re-created, " << result.replaced
                      << " dialogs replaced";
                    say(s.str());
                }
            }
            if (failure.empty() && pDialog) {
                g_index = (LONG)result.messages;
                pDialog->m_index = result.messages;
                Pump(pDialog, 2000);
                if (pDialog)
                    pDialog->CheckState();
                else
                    replace();
            }
            // The storm goes on until a report closes the window from inside
            // itself and the dialog is deleted; these messages are not
            // counted.
            if (failure.empty() && pDialog) {
                const uint32_t sequence = result.sequence;
                const unsigned posted = result.posted;
                pDialog->m_closeOnReport = true;
                const unsigned deletedBefore = result.deletedDialogs;
                for (unsigned k = 0; k < 20000 && pDialog; ++k) {
                    g_index = (LONG)(result.messages + k);
                    pDialog->m_index = result.messages + k;
                    InterlockedExchangeAdd(&g_clock, kMillisecondsPerMessage);
                    generator.Step();
                    if (pDialog)
                        pDialog->Tick();
                    Progress();
                    if (pDialog && k % 4 == 3)
                        Pump(pDialog, 64, k % 16 == 15);
                    if (pDialog)
                        pDialog->CheckState();
                    if (!failure.empty())
                        break;
                }
                if (!pDialog) {
                    if (result.deletedDialogs == deletedBefore)
                        failure = "the dialog went without the host deleting it";
                    else
                        result.closedFromReport = 1;
                    Pump(pDialog, 2000);
                }
                result.sequence = sequence;
                result.posted = posted;
            }
            generator.Finish();
            {
                std::ostringstream s;
                s << "storm: seed " << options.seed << " time: sending " << tStep / 1000 << " ms, pumping "
                  << tPump / 1000 << " ms, checking " << tCheck / 1000 << " ms";
                say(s.str());
            }
        }
        if (!failure.empty()) {
            result.ok = false;
            result.failure = failure;
            say("storm: seed " + std::to_string(options.seed) + " FAILED at " + result.failure);
        }
        if (pDialog) {
            pDialog->m_controls.clear();
            HWND h = pDialog->GetSafeHwnd();
            if (h && IsWindow(h))
                DestroyWindow(h);  // deletes the dialog
            else
                delete pDialog;
            pDialog = nullptr;
        }
        if (hHelper)
            DestroyWindow(hHelper);
        Pump(pDialog, 2000);
        // Every held element outlived its dialog: each says so, and letting
        // them go gives the provider back every object.
        std::string unbalanced;
        if (!elements.Ask(64, unbalanced) || !elements.Release(unbalanced)) {
            result.ok = false;
            if (result.failure.empty())
                result.failure = unbalanced;
            say("storm: seed " + std::to_string(options.seed) + " FAILED: " + unbalanced);
        }
        std::ostringstream s;
        s << "storm: seed " << options.seed << " done: " << result.messages << " messages (" << result.posted
          << " posted), " << result.reports << " reports (" << result.clicks << " clicks, " << result.scrolls
          << " scrolls, " << result.repeats << " repeats, " << result.edits << " edits, " << result.typed
          << " typed, " << result.spins << " spins, " << result.expiries << " countdowns), " << result.recreated
          << " re-created (" << result.deletedSenders << " senders in their own report), " << result.replaced
          << " dialogs deleted from a report and replaced, " << result.choices << " rows chosen in pop-ups, "
          << result.menus << " menus opened, " << result.tabs << " tabs selected"
          << ", " << result.transient << " on the transient windows"
          << (result.closedFromReport ? ", closed from a report" : "") << "; screen reader: " << elements.Asked()
          << " elements asked, " << elements.Gone() << " answers of gone elements";
        say(s.str());
    }

    if (hWatchdog) {
        SetEvent(hStop);
        WaitForSingleObject(hWatchdog, INFINITE);
        CloseHandle(hWatchdog);
    }
    if (hStop)
        CloseHandle(hStop);
    SetUnhandledExceptionFilter(g_previousFilter);
    Vesk::Internal::SetTickSourceForTesting(nullptr);
    g_index = -1;
    return result;
}

} // namespace VeskStorm
