// Screen readers and the keyboard: the UI Automation tree of a real dialog,
// read through the platform where Wine 8 implements it (UiaNodeFromHandle,
// UiaNavigate, UiaGetPropertyValue) and through the provider interfaces
// where it does not (bounding rectangles, patterns); the patterns' reports
// against a person's clicks and keys; elements that outlive their controls
// and windows; the focus cue in the window's pixels.
#include "buttons/PushButtons.h"
#include "buttons/ToggleButtons.h"
#include "controls/MPanel.h"
#include "controls/MScroll.h"
#include "controls/MScrollView.h"
#include "display/Progress.h"
#include "input/Edit.h"
#include "input/RichEdit.h"
#include "input/RichEditVariants.h"
#include "input/SpinBox.h"
#include "device/MouseFunction.h"
#include "lists/ComboBox.h"
#include "lists/ListBox.h"
#include "lists/Menu.h"
#include "lists/Tabs.h"
#include "windows/Accessibility.h"
#include "windows/PopupCore.h"
#include "windows/UiaPlatform.h"
#include "TestSupport.h"
#include "UiaClient.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Vesk;
using VeskTest::Pixels;
using VeskTest::ReportDialog;
using VeskTest::UiaClient::NodeRef;
namespace U = Vesk::Uia;

namespace {

// ---- a provider element, held by a test -----------------------------------------

class Element {
public:
    // An empty element holds two null pointers. Tests get one when a walk runs past the last
    // sibling or when nothing was found, and they check for it with the bool conversion.
    Element() = default;
    // Takes over the caller's reference: the two queries add references of their own and the
    // passed one is then released. The out pointers of Navigate or ElementProviderFromPoint can
    // therefore be handed in directly, and the caller must not release them afterwards. A null
    // pointer gives an empty element.
    explicit Element(IUnknown* pUnknown)
    {
        if (pUnknown) {
            pUnknown->QueryInterface(IID_IRawElementProviderSimple, (void**)&m_pSimple);
            pUnknown->QueryInterface(IID_IRawElementProviderFragment, (void**)&m_pFragment);
            pUnknown->Release();
        }
    }
    // The constructor consumes the reference that the test hook returns. A null control asks for
    // the element of the window itself, which is how the tests below reach the root.
    static Element Of(PaintManager& pm, MControl* pControl)
    {
        return Element(Internal::AccessibleElementForTesting(&pm, pControl));
    }
    ~Element() { Reset(); }
    // The pointers change hands without AddRef, so the source has to be nulled or both destructors
    // would release the same references. Declaring the moves also removes the implicit copies,
    // which keeps one owner per reference.
    Element(Element&& o) noexcept : m_pSimple(o.m_pSimple), m_pFragment(o.m_pFragment)
    {
        o.m_pSimple = nullptr;
        o.m_pFragment = nullptr;
    }
    // Reset leaves both members null, so the swaps hand nulls to the source. Without the self
    // check, assigning an element to itself would release what it holds. Loops such as e =
    // e.Go(...) rely on the order here: the new element exists before the old one is released.
    Element& operator=(Element&& o) noexcept
    {
        if (this != &o) {
            Reset();
            std::swap(m_pSimple, o.m_pSimple);
            std::swap(m_pFragment, o.m_pFragment);
        }
        return *this;
    }
    // Nulls the pointers after releasing them, so the destructor or a second Reset finds nothing
    // left to release.
    void Reset()
    {
        if (m_pSimple)
            m_pSimple->Release();
        if (m_pFragment)
            m_pFragment->Release();
        m_pSimple = nullptr;
        m_pFragment = nullptr;
    }
    // Looks at the simple interface alone. Bounds, Go and Pattern use their pointers without a
    // check, so a test asserts the element first; Property, Text and Flag also answer on an empty
    // one.
    explicit operator bool() const { return m_pSimple != nullptr; }
    IRawElementProviderSimple* Simple() const { return m_pSimple; }
    IRawElementProviderFragment* Fragment() const { return m_pFragment; }

    // An empty element (nothing found) answers nothing.
    HRESULT Property(int nId, VARIANT& v) const
    {
        // The variant is initialised before the call, so it reads as VT_EMPTY when there is no
        // element to ask. Text then gives an empty string and Flag gives -1.
        VariantInit(&v);
        return m_pSimple ? m_pSimple->GetPropertyValue(nId, &v) : E_POINTER;
    }
    // A property of another type, a failed call and an empty string all come back as L"". A test
    // that needs to tell a dead element from an empty text checks the HRESULT of Property instead.
    // The string is copied before VariantClear frees the BSTR.
    std::wstring Text(int nId) const
    {
        VARIANT v;
        Property(nId, v);
        std::wstring s = v.vt == VT_BSTR ? v.bstrVal : L"";
        VariantClear(&v);
        return s;
    }
    // Folds the variant into 1, 0 or -1, where -1 means that no boolean was answered. VARIANT_TRUE
    // is itself -1, so the raw value would look like that missing answer.
    int Flag(int nId) const
    {
        VARIANT v;
        Property(nId, v);
        return v.vt == VT_BOOL ? (v.boolVal ? 1 : 0) : -1;
    }
    // UI Automation gives screen coordinates as left, top, width and height, while CRect wants
    // right and bottom: left 20 with width 160 becomes right 180. The zeroed start makes a call
    // that writes nothing come out as an empty rectangle.
    CRect Bounds() const
    {
        UiaRect rc = {};
        m_pFragment->get_BoundingRectangle(&rc);
        return CRect((int)rc.left, (int)rc.top, (int)(rc.left + rc.width), (int)(rc.top + rc.height));
    }
    // The reference Navigate returns goes straight into the new element. Where there is no
    // neighbour, pNext stays null and the result is empty, which is what ends the sibling walks.
    Element Go(NavigateDirection direction) const
    {
        IRawElementProviderFragment* pNext = nullptr;
        m_pFragment->Navigate(direction, &pNext);
        return Element(pNext);
    }
    // The pattern object, as its interface; null when not offered.
    template <class T>
    T* Pattern(int nPatternId) const
    {
        // The cast does no QueryInterface, so T has to be the interface that belongs to
        // nPatternId. The caller owns the returned reference and releases it; the object count
        // checks in the lifetime tests would show one that was kept.
        IUnknown* pUnknown = nullptr;
        if (FAILED(m_pSimple->GetPatternProvider(nPatternId, &pUnknown)))
            return nullptr;
        return static_cast<T*>(pUnknown);
    }

private:
    IRawElementProviderSimple* m_pSimple = nullptr;
    IRawElementProviderFragment* m_pFragment = nullptr;
};

// A rectangle on the screen in the window's client coordinates.
CRect ToClient(HWND hWnd, CRect rc)
{
    // The client area's origin on the screen is subtracted from the rectangle. With an origin of
    // (100, 50), a control at (120, 400) on the screen is at (20, 350) in the client area, so
    // expected values do not depend on where the window opened.
    POINT pt = { 0, 0 };
    ClientToScreen(hWnd, &pt);
    rc.OffsetRect(-pt.x, -pt.y);
    return rc;
}

// ---- events the provider raised --------------------------------------------------

struct Event {
    // A control number of 0 stands for the window as a whole, as in the structure events counted
    // below. nProperty is 0 for events that are not about a property.
    int nEvent, nProperty;
    unsigned int uControl;
};
// Global because the sink is a plain function pointer with no context argument. It follows that
// one EventLog can be in use at a time. Tests also clear the vector directly to start a new count
// between two steps.
std::vector<Event> g_events;
void RecordEvent(HWND, int nEvent, int nProperty, unsigned int uControl)
{
    g_events.push_back({ nEvent, nProperty, uControl });
}
// Installs the sink for its own lifetime, so a test that returns early from an ASSERT still
// removes it. Tests declare it before their dialog: locals are destroyed in reverse order, so the
// sink is still in place while the dialog goes away.
struct EventLog {
    EventLog()
    {
        g_events.clear();
        Internal::SetAccessibleEventSinkForTesting(RecordEvent);
    }
    ~EventLog() { Internal::SetAccessibleEventSinkForTesting(nullptr); }
    // All three fields have to match, so a property change is found only when its property id is
    // passed too. With the default of 0 the count covers events that carry no property.
    int Count(int nEvent, unsigned int uControl, int nProperty = 0) const
    {
        int n = 0;
        for (const Event& e : g_events)
            if (e.nEvent == nEvent && e.uControl == uControl && e.nProperty == nProperty)
                ++n;
        return n;
    }
};

// ---- the settings dialog ---------------------------------------------------------------

// The shape of the sample's Settings page: caption buttons and a push button
// on the dialog, every toggle family in a panel whose content is taller than
// the panel.
enum : unsigned int {
    // The values count on from the last one given: kApply is 11, kProfile1 is 21 and kCalibrate is
    // 29. They appear as text in the automation ids of kSettingsTree and in the hit tests, so a
    // new entry in the middle shifts those expectations.
    kClose = 10, kApply, kPanel = 20, kProfile1, kProfile2, kRate125, kRate500, kSnap, kRipple, kSleep, kHelp,
    kCalibrate
};

// Keep Open's coordinates and creation order in step with kSettingsTree, the dump lines and the
// scroll numbers, which are worked out from them. Open has to succeed before the other methods are
// used, since they look controls up in the opened dialog.
struct SettingsDialog {
    ReportDialog dlg;
    MPanel* pPanel = nullptr;

    // bScrollView: the library's scroll view in place of the plain panel.
    bool Open(bool bScrollView = false)
    {
        if (!dlg.Open(320, 240))
            return false;
        PaintManager& pm = dlg.Manager();
        // An image button without a title has no text of its own to be named by, so the host
        // supplies the name. The sleep switch below is named in the same way.
        MControl* pClose = dlg.CreateControl(L"CImageButton", kClose, CRect(280, 8, 308, 36), L"", 1, 1);
        pm.SetAccessibleName(pClose, L"Close");
        dlg.CreateControl(L"MButton", kApply, CRect(200, 200, 300, 230), L"Apply", 1, 1);
        // The panel covers 180 x 120 pixels, from y 40 to y 160. Its children are placed in window
        // coordinates, not relative to the panel's corner.
        const CRect rcPanel(10, 40, 190, 160);
        pPanel = dlg.Add(bScrollView ? new MScrollView(&dlg, kPanel, rcPanel) : new MPanel(&dlg, kPanel, rcPanel));
        // y is an offset from 50, the top of the first child. Calibrate at 300 therefore spans 350
        // to 370, far below the panel's bottom at 160. The content then reaches from 40 to 370,
        // the 330 pixels the scrolling tests count on.
        auto make = [&](const wchar_t* pszClass, unsigned int uID, int y, const wchar_t* pszTitle) {
            return pPanel->CreateControl(pszClass, uID, CRect(20, 50 + y, 180, 70 + y), pszTitle, 1, 1);
        };
        static_cast<CSelectButton*>(make(L"CSelectButton", kProfile1, 0, L"Profile 1"))->SetCheck(1);
        make(L"CSelectButton", kProfile2, 24, L"Profile 2");
        make(L"CRadioButton", kRate125, 48, L"125 Hz");
        static_cast<CRadioButton*>(make(L"CRadioButton", kRate500, 72, L"500 Hz"))->SetCheck(1);
        static_cast<CCheckButton*>(make(L"CCheckButton", kSnap, 96, L"Angle snapping"))->SetCheck(1);
        make(L"CCheckButton", kRipple, 120, L"Ripple control")->SetEnabled(0);
        MControl* pSleep = make(L"CSwitchButton", kSleep, 144, nullptr);
        pm.SetAccessibleName(pSleep, L"Sleep when idle");
        make(L"CHelpButton", kHelp, 168, L"Sleeps after five minutes");
        make(L"MButton", kCalibrate, 300, L"Calibrate");
        // The two families get a group name each, so Profile 1 and 500 Hz can be checked at the
        // same time. The dialog's GetControl finds the panel's children by id as well.
        for (unsigned int id : { kProfile1, kProfile2 })
            static_cast<CSelectButton*>(dlg.GetControl(id))->SetGroupName(L"profile");
        for (unsigned int id : { kRate125, kRate500 })
            static_cast<CRadioButton*>(dlg.GetControl(id))->SetGroupName(L"rate");
        pPanel->SetControlRect(pPanel->GetRect());
        VeskTest::PumpUntilIdle();
        return true;
    }
    HWND Handle() const { return dlg.Handle(); }
    PaintManager& Manager() { return dlg.Manager(); }
    Element Of(unsigned int uID) { return Element::Of(Manager(), dlg.GetControl(uID)); }
};

// One type serves for the expected table and for what the walk saw. In the seen rows the two text
// pointers stay null, because the strings read from the platform are temporaries that a pointer
// could not outlive.
struct Row {
    int nDepth;
    int nType;
    const wchar_t* pszName;
    const wchar_t* pszId;
    int bEnabled;
    int nToggle;  // toggle state, or selected for radio buttons; -1 for neither
};

// Listed as a depth-first walk meets them: a parent before its children, siblings in the order
// Open made them, and the panel's own bar, id 1, ahead of its children. The test pairs rows by
// index, so the order is part of the expectation. The help button is named Help; its title is the
// help text.
const Row kSettingsTree[] = {
    { 1, U::kButtonControl, L"Close", L"10", 1, -1 },
    { 1, U::kButtonControl, L"Apply", L"11", 1, -1 },
    { 1, U::kPaneControl, L"", L"20", 1, -1 },
    { 2, U::kScrollBarControl, L"Vertical", L"1", 1, -1 },
    { 2, U::kRadioButtonControl, L"Profile 1", L"21", 1, 1 },
    { 2, U::kRadioButtonControl, L"Profile 2", L"22", 1, 0 },
    { 2, U::kRadioButtonControl, L"125 Hz", L"23", 1, 0 },
    { 2, U::kRadioButtonControl, L"500 Hz", L"24", 1, 1 },
    { 2, U::kCheckBoxControl, L"Angle snapping", L"25", 1, 1 },
    { 2, U::kCheckBoxControl, L"Ripple control", L"26", 0, 0 },
    { 2, U::kButtonControl, L"Sleep when idle", L"27", 1, 0 },
    { 2, U::kImageControl, L"Help", L"28", 1, -1 },
    { 2, U::kButtonControl, L"Calibrate", L"29", 1, -1 },
};

// ---- the tree --------------------------------------------------------------------

TEST(AccessibilityTree, EveryControlOnceInDrawingOrderThroughThePlatform)
{
    SettingsDialog s;
    ASSERT_TRUE(s.Open());
    NodeRef root = NodeRef::FromWindow(s.Handle());
    ASSERT_TRUE(root) << "UiaNodeFromHandle";
    EXPECT_EQ(root.Text(U::kFrameworkIdProperty), L"Vesk");

    std::vector<Row> seen;
    std::vector<std::wstring> ids;
    // A std::function rather than auto, because the lambda calls itself for the children. It
    // captures itself by reference, so it has to stay in scope for the whole walk.
    std::function<void(const NodeRef&, int)> walk = [&](const NodeRef& node, int nDepth) {
        for (NodeRef child = node.Go(NavigateDirection_FirstChild); child;
             child = child.Go(NavigateDirection_NextSibling)) {
            ids.push_back(child.Text(U::kAutomationIdProperty));
            // Radio buttons report being selected and the other types a toggle state, so the
            // control type decides which property fills the row's last field.
            const int nType = child.Number(U::kControlTypeProperty);
            seen.push_back({ nDepth, nType, nullptr, nullptr, child.Flag(U::kIsEnabledProperty),
                             nType == U::kRadioButtonControl ? child.Flag(U::kSelectionItemIsSelectedProperty)
                                                             : child.Number(U::kToggleToggleStateProperty) });
            EXPECT_EQ(child.Text(U::kFrameworkIdProperty), L"Vesk");
            // Names are compared during the walk, before the recursion adds further rows and moves
            // the last index. The bound check keeps a tree with too many nodes from reading past
            // the table; the size assertion after the walk reports that case.
            const size_t i = seen.size() - 1;
            if (i < sizeof(kSettingsTree) / sizeof(kSettingsTree[0])) {
                EXPECT_EQ(child.Text(U::kNameProperty), kSettingsTree[i].pszName) << "row " << i;
            }
            walk(child, nDepth + 1);
        }
    };
    walk(root, 1);

    // Has to be an ASSERT: the loop below indexes ids, seen and the table together, and a shorter
    // table would be read past its end.
    ASSERT_EQ(seen.size(), sizeof(kSettingsTree) / sizeof(kSettingsTree[0]));
    for (size_t i = 0; i < seen.size(); ++i) {
        const Row& want = kSettingsTree[i];
        EXPECT_EQ(ids[i], want.pszId) << "row " << i;
        EXPECT_EQ(seen[i].nDepth, want.nDepth) << want.pszName;
        EXPECT_EQ(seen[i].nType, want.nType) << want.pszName;
        EXPECT_EQ(seen[i].bEnabled, want.bEnabled) << want.pszName;
        // Wine 8 reads the states of patterns only through their pattern
        // providers, which it does not implement; the provider's own
        // answers are checked in StatesAndClassNamesOfTheControls.
        if (!VeskTest::RunningOnWine()) {
            EXPECT_EQ(seen[i].nToggle, want.nToggle) << want.pszName;
        }
    }
    s.dlg.Close();
}

TEST(AccessibilityTree, StatesAndClassNamesOfTheControls)
{
    SettingsDialog s;
    ASSERT_TRUE(s.Open());
    // The Select and Radio buttons offer selection and no toggle, the check and switch buttons the
    // reverse, and the help and push buttons neither. Testing for the absent pattern matters as
    // much as for the present one, since a client picks its actions by what is offered.
    const struct {
        unsigned int uID;
        const wchar_t* pszClass;
        int nToggle;    // -1: no toggle pattern
        int nSelected;  // -1: no selection pattern
        const wchar_t* pszHelp;
    } cases[] = {
        { kProfile1, L"CSelectButton", -1, 1, L"" },  { kProfile2, L"CSelectButton", -1, 0, L"" },
        { kRate125, L"CRadioButton", -1, 0, L"" },    { kRate500, L"CRadioButton", -1, 1, L"" },
        { kSnap, L"CCheckButton", 1, -1, L"" },       { kRipple, L"CCheckButton", 0, -1, L"" },
        { kSleep, L"CSwitchButton", 0, -1, L"" },     { kHelp, L"CHelpButton", -1, -1, L"Sleeps after five minutes" },
        { kApply, L"MButton", -1, -1, L"" },          { kClose, L"CImageButton", -1, -1, L"" },
    };
    for (const auto& c : cases) {
        Element e = s.Of(c.uID);
        ASSERT_TRUE(e) << c.uID;
        EXPECT_EQ(e.Text(U::kClassNameProperty), c.pszClass);
        EXPECT_EQ(e.Text(U::kHelpTextProperty), c.pszHelp) << c.uID;
        auto* pToggle = e.Pattern<U::IToggleProvider>(U::kTogglePattern);
        auto* pSelect = e.Pattern<U::ISelectionItemProvider>(U::kSelectionItemPattern);
        EXPECT_EQ(pToggle != nullptr, c.nToggle >= 0) << c.uID;
        EXPECT_EQ(pSelect != nullptr, c.nSelected >= 0) << c.uID;
        if (pToggle) {
            // Starts at a state that no case expects, so a call that returned S_OK without writing
            // would fail the comparison. bSelected below starts at -1 for the same reason.
            U::ToggleState state = U::ToggleState_Indeterminate;
            EXPECT_EQ(pToggle->get_ToggleState(&state), S_OK);
            EXPECT_EQ((int)state, c.nToggle) << c.uID;
            pToggle->Release();
        }
        if (pSelect) {
            BOOL bSelected = -1;
            EXPECT_EQ(pSelect->get_IsSelected(&bSelected), S_OK);
            EXPECT_EQ(bSelected, c.nSelected) << c.uID;
            pSelect->Release();
        }
        EXPECT_EQ(e.Pattern<IUnknown>(U::kInvokePattern) != nullptr, c.uID == kApply || c.uID == kClose);
    }
    s.dlg.Close();
}

// A control of the host's own class.
class HostControl : public MControlFont {
public:
    using MControlFont::MControlFont;

protected:
    // The tests that use this class read the tree and not pixels, so it has nothing to draw.
    void DrawControl(HDC&, CRect) override {}
};

TEST(AccessibilityTree, NamesComeFromTheHostTheTitleOrTheTooltip)
{
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 60));
    PaintManager& pm = dlg.Manager();
    // The cases spell out the order of sources. A name set by the host wins over the title, the
    // title is trimmed, and the tooltip steps in when the title is empty. The tooltip is the help
    // text unless it already became the name, so the fourth case expects no help. A description
    // from the host is the help text as well.
    const struct {
        const wchar_t* pszClass;
        const wchar_t* pszTitle;
        const wchar_t* pszTooltip;
        const wchar_t* pszHostName;
        const wchar_t* pszHostDescription;
        const wchar_t* pszName;
        const wchar_t* pszHelp;
    } cases[] = {
        { L"MButton", L"Apply", nullptr, nullptr, nullptr, L"Apply", L"" },
        { L"MButton", L"   Reset  ", nullptr, nullptr, nullptr, L"Reset", L"" },
        { L"MButton", L"Apply", L"Writes the page", nullptr, nullptr, L"Apply", L"Writes the page" },
        { L"CImageButton", L"", L"Close", nullptr, nullptr, L"Close", L"" },
        { L"CImageButton", L"Title", nullptr, L"Minimize", L"Hides the window", L"Minimize", L"Hides the window" },
        { L"CHelpButton", L"Sleeps after five minutes", nullptr, nullptr, nullptr, L"Help",
          L"Sleeps after five minutes" },
        { L"CSwitchButton", nullptr, nullptr, L"Battery saver", nullptr, L"Battery saver", L"" },
    };
    // Counted up inside CreateControl, so after that call the current control's id is uID - 1. The
    // messages and the expected automation id use that value.
    unsigned int uID = 1;
    for (const auto& c : cases) {
        // The controls lie on top of each other, which does no harm here: names, help and ids are
        // read from each element directly, without hit testing or pixels.
        MControl* p = dlg.CreateControl(c.pszClass, uID++, CRect(10, 10, 60, 40), c.pszTitle, 1, 1);
        ASSERT_TRUE(p);
        if (c.pszTooltip)
            p->SetTooltip(c.pszTooltip);
        if (c.pszHostName)
            pm.SetAccessibleName(p, c.pszHostName);
        if (c.pszHostDescription)
            pm.SetAccessibleDescription(p, c.pszHostDescription);
        Element e = Element::Of(pm, p);
        EXPECT_EQ(e.Text(U::kNameProperty), c.pszName) << uID - 1;
        EXPECT_EQ(e.Text(U::kHelpTextProperty), c.pszHelp) << uID - 1;
        EXPECT_EQ(e.Text(U::kAutomationIdProperty), std::to_wstring(uID - 1));
    }
    // Roles give the host's own classes their types, or keep a decoration
    // out of the screen reader's way.
    MControl* pText = dlg.Add(new HostControl(&dlg, 40, CRect(0, 0, 10, 10), L"Label"));
    // Made without a title, as a decoration has nothing to say. Both host controls use ids well
    // above those the loop gave out.
    MControl* pBackdrop = dlg.Add(new HostControl(&dlg, 41, CRect(0, 0, 10, 10)));
    pm.SetAccessibleRole(pText, ACCESSIBLE_ROLE_TEXT);
    pm.SetAccessibleRole(pBackdrop, ACCESSIBLE_ROLE_DECORATION);
    VARIANT v;
    // Taken after the roles were set, yet the elements hold no copy of them: the same text element
    // is asked again below, after a further SetAccessibleRole call.
    Element text = Element::Of(pm, pText), backdrop = Element::Of(pm, pBackdrop);
    text.Property(U::kControlTypeProperty, v);
    EXPECT_EQ(v.lVal, U::kTextControl);
    EXPECT_EQ(text.Text(U::kNameProperty), L"Label");
    EXPECT_EQ(text.Flag(U::kIsControlElementProperty), 1);
    EXPECT_EQ(backdrop.Flag(U::kIsControlElementProperty), 0);
    EXPECT_EQ(backdrop.Flag(U::kIsContentElementProperty), 0);
    // A type no client could know is ignored.
    pm.SetAccessibleRole(pText, 12345);
    // The role set before, text, has to survive the refused one. A fall back to the class's
    // default type would show here as a different number.
    text.Property(U::kControlTypeProperty, v);
    EXPECT_EQ(v.lVal, U::kTextControl);
    dlg.Close();
}

TEST(AccessibilityTree, TextFieldsTellTheirTextWithoutEndingAnEdit)
{
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 120));
    // The window needs the keyboard focus before the edit can take it through SetFocusControl
    // further down.
    SetFocus(dlg.Handle());
    PaintManager& pm = dlg.Manager();
    auto* pEdit = static_cast<MEdit*>(dlg.CreateControl(L"MEdit", 1, CRect(10, 10, 150, 36), L"", 1, 1));
    ASSERT_TRUE(pEdit);
    pEdit->SetTitle(L"Vesk M1");
    pm.SetAccessibleName(pEdit, L"Device name");
    auto* pSpin = dlg.Add(new MSpinButton(&dlg, 2, CRect(10, 50, 90, 76)));
    pSpin->SetCurValue(7);
    VeskTest::PumpUntilIdle();

    // The user is typing: a screen reader reads the field, and the edit
    // goes on.
    pm.SetFocusControl(pEdit);
    VeskTest::PumpUntilIdle();
    ASSERT_TRUE(pEdit->IsEditFocused());
    // Clears the reports that focusing produced, so whatever Codes(1) shows later was caused by
    // reading the field. An edit that ended would have reported to the dialog.
    dlg.reports.clear();
    Element edit = Element::Of(pm, pEdit), spin = Element::Of(pm, pSpin);
    VARIANT v;
    edit.Property(U::kControlTypeProperty, v);
    EXPECT_EQ(v.lVal, U::kEditControl);
    EXPECT_EQ(edit.Text(U::kNameProperty), L"Device name");
    EXPECT_EQ(edit.Text(U::kValueValueProperty), L"Vesk M1");
    // The text is offered twice, as a property and through the Value pattern, and both ways have
    // to agree without taking the focus from the edit.
    auto* pValue = edit.Pattern<U::IValueProvider>(U::kValuePattern);
    ASSERT_TRUE(pValue);
    BSTR bstr = nullptr;
    EXPECT_EQ(pValue->get_Value(&bstr), S_OK);
    EXPECT_EQ(std::wstring(bstr ? bstr : L""), L"Vesk M1");
    SysFreeString(bstr);
    // Refusing leaves the field alone: the focus check after it would also notice a SetValue that
    // replaced the text by ending the edit.
    EXPECT_EQ(pValue->SetValue(L"typed"), U::kInvalidOperation) << "text arrives by typing";
    pValue->Release();
    EXPECT_TRUE(pEdit->IsEditFocused());
    EXPECT_TRUE(dlg.Codes(1).empty()) << "reading the field ended the edit";

    spin.Property(U::kControlTypeProperty, v);
    EXPECT_EQ(v.lVal, U::kSpinnerControl);
    EXPECT_EQ(spin.Text(U::kValueValueProperty), L"7");
    // A password is not read out.
    pEdit->EnablePassWord(1);
    // The same element gave the text before, so the change to an empty value comes from the
    // password switch alone. The name stays a separate property and is not affected by this check.
    EXPECT_EQ(edit.Text(U::kValueValueProperty), L"");
    dlg.Close();
}

TEST(AccessibilityTree, RichEditorsTellTheirTextAndSpinValue)
{
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(320, 200));
    PaintManager& pm = dlg.Manager();
    // The classes are made by name and come back as MControl pointers, so each cast has to match
    // its class string. The assertion after the three calls covers a name the dialog could not
    // create.
    auto* pRich = static_cast<MRichEdit*>(dlg.CreateControl(L"MRichEdit", 1, CRect(10, 10, 200, 60), L"", 1, 1));
    auto* pLine = static_cast<MEditEx*>(dlg.CreateControl(L"MEditEx", 2, CRect(10, 70, 200, 100), L"", 1, 1));
    auto* pSpin = static_cast<CSpinButton*>(dlg.CreateControl(L"CSpinButton", 3, CRect(10, 110, 100, 134), L"", 1, 1));
    ASSERT_TRUE(pRich && pLine && pSpin);
    pRich->SetControlTitle(L"Notes of the macro");
    pLine->SetControlTitle(L"Burst");
    pSpin->SetCurValue(12);
    pm.SetAccessibleName(pRich, L"Notes");
    VeskTest::PumpUntilIdle();

    // type is a long because that is what the variant's lVal holds. The spin button's value is
    // expected as text, 12 set as a number and read back as L"12".
    struct Case {
        MControl* p;
        long type;
        const wchar_t* value;
    } cases[] = { { pRich, U::kEditControl, L"Notes of the macro" },
                  { pLine, U::kEditControl, L"Burst" },
                  { pSpin, U::kSpinnerControl, L"12" } };
    for (const Case& c : cases) {
        Element e = Element::Of(pm, c.p);
        VARIANT v;
        e.Property(U::kControlTypeProperty, v);
        EXPECT_EQ(v.lVal, c.type) << "an editor is no plain pane";
        EXPECT_EQ(e.Text(U::kValueValueProperty), c.value);
    }
    EXPECT_EQ(Element::Of(pm, pRich).Text(U::kNameProperty), L"Notes");
    dlg.Close();
}

TEST(AccessibilityTree, LabelsAreasAndProgressBars)
{
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 120));
    PaintManager& pm = dlg.Manager();
    MControl* pText = dlg.CreateControl(L"MText", 1, CRect(10, 10, 150, 30), L"Firmware 1.4.2", 1, 0);
    MControl* pArea = dlg.CreateControl(L"CArea", 2, CRect(0, 0, 300, 120), nullptr, 1, 0);
    auto* pBar = static_cast<MProgress*>(dlg.CreateControl(L"MProgress", 3, CRect(10, 40, 150, 50), nullptr, 1, 1));
    ASSERT_TRUE(pText && pArea && pBar);
    pBar->SetMaxProgress(200);
    pBar->SetProgress(50);
    // These elements are taken once and asked again after the host changes something. The area's
    // answer flips from decoration to content on its existing element as soon as it has a name.
    Element text = Element::Of(pm, pText), area = Element::Of(pm, pArea), bar = Element::Of(pm, pBar);
    VARIANT v;
    text.Property(U::kControlTypeProperty, v);
    EXPECT_EQ(v.lVal, U::kTextControl);
    EXPECT_EQ(text.Text(U::kNameProperty), L"Firmware 1.4.2");
    EXPECT_EQ(text.Flag(U::kIsEnabledProperty), 1) << "a label is disabled only so that it takes no press";
    // An area is a decoration until the host names it.
    EXPECT_EQ(area.Flag(U::kIsControlElementProperty), 0);
    pm.SetAccessibleName(pArea, L"Firmware card");
    EXPECT_EQ(area.Flag(U::kIsControlElementProperty), 1);
    // A progress bar's value is read, never set.
    auto* pRange = bar.Pattern<U::IRangeValueProvider>(U::kRangeValuePattern);
    ASSERT_TRUE(pRange);
    // The doubles start at 0 and the flag at FALSE, all different from what is expected, so
    // getters that write nothing are noticed.
    double dValue = 0, dMax = 0;
    BOOL bReadOnly = FALSE;
    EXPECT_EQ(pRange->get_Value(&dValue), S_OK);
    EXPECT_EQ(pRange->get_Maximum(&dMax), S_OK);
    EXPECT_EQ(pRange->get_IsReadOnly(&bReadOnly), S_OK);
    EXPECT_EQ(dValue, 50.0);
    EXPECT_EQ(dMax, 200.0);
    EXPECT_TRUE(bReadOnly);
    // The bar is enabled, but a value that is read-only is refused with the same code as a
    // disabled control. The progress is checked afterwards to show that the refused 100 did not
    // get through.
    EXPECT_EQ(pRange->SetValue(100), U::kElementNotEnabled);
    EXPECT_EQ(pBar->GetProgress(), 50);
    pRange->Release();
    dlg.Close();
}

// The body of the two tests below: the plain panel and the scroll view have to give the same
// rectangles, hits and percentages. An ASSERT in here returns from this function only, which is
// enough because the callers do nothing after it.
void CheckScrolledChildren(bool bScrollView)
{
    SettingsDialog s;
    ASSERT_TRUE(s.Open(bScrollView));
    // An area child stays where it is, beneath the content.
    MControl* pBackdrop = s.pPanel->CreateArea(L"MButton", 50, CRect(12, 42, 40, 60), L"", 1, 1);
    ASSERT_TRUE(pBackdrop);
    HWND hWnd = s.Handle();
    // The panel's bar is found by id 1, the number it has in the tree table. All four elements are
    // taken before the scrolling and used after it, so the test also covers elements whose place
    // changes.
    Element calibrate = s.Of(kCalibrate), profile = s.Of(kProfile1), bar = s.Of(1), panel = s.Of(kPanel);
    ASSERT_TRUE(calibrate && profile && bar && panel);
    // The content is taller than the panel: the panel scrolls, the bar moves.
    auto* pScroll = panel.Pattern<U::IScrollProvider>(U::kScrollPattern);
    auto* pRange = bar.Pattern<U::IRangeValueProvider>(U::kRangeValuePattern);
    ASSERT_TRUE(pScroll && pRange);
    EXPECT_EQ(bar.Text(U::kNameProperty), L"Vertical");

    const CRect rcBefore = ToClient(hWnd, calibrate.Bounds());
    // Unscrolled, Calibrate is where Open put it: 50 + 300 = 350. That is below the panel's bottom
    // of 160, so it counts as off-screen, while Profile 1 at 50 to 70 does not.
    EXPECT_EQ(rcBefore, CRect(20, 350, 180, 370));
    Element backdrop = Element::Of(s.Manager(), pBackdrop);
    EXPECT_EQ(calibrate.Flag(U::kIsOffscreenProperty), 1);
    EXPECT_EQ(profile.Flag(U::kIsOffscreenProperty), 0);

    double dMax = 0;
    ASSERT_EQ(pRange->get_Maximum(&dMax), S_OK);
    // Moves the bar to its end through the pattern and lets the queue run, so that the children
    // have their new places before they are measured.
    ASSERT_EQ(pRange->SetValue(dMax), S_OK);
    VeskTest::PumpUntilIdle();
    double dPercent = 0;
    EXPECT_EQ(pScroll->get_VerticalScrollPercent(&dPercent), S_OK);
    EXPECT_NEAR(dPercent, 100.0, 1.0);

    // Moved up by the panel's offset: content 330 px tall in 120 px.
    const CRect rcAfter = ToClient(hWnd, calibrate.Bounds());
    // The bar counts to 330, but the content moves by what does not fit: 330 - 120 = 210 pixels.
    // Calibrate goes from 350 to 140 and ends flush with the panel's bottom at 160. Profile 1 goes
    // from 50 to -160 and is out of view.
    EXPECT_EQ(rcAfter, CRect(20, 140, 180, 160));
    EXPECT_EQ(calibrate.Flag(U::kIsOffscreenProperty), 0);
    EXPECT_EQ(profile.Flag(U::kIsOffscreenProperty), 1);
    // The bar itself stays where it is, and so does the area child.
    EXPECT_EQ(ToClient(hWnd, bar.Bounds()), CRect(185, 40, 190, 160));
    EXPECT_EQ(ToClient(hWnd, backdrop.Bounds()), CRect(12, 42, 40, 60));

    // The rectangle is where the pointer reaches the control, and where
    // the root finds it.
    s.dlg.reports.clear();
    // The middle of the moved rectangle, (100, 150). A click there has to reach Calibrate, which
    // shows that the reported place and the mouse's hit testing use the same scroll offset.
    const CPoint centre((rcAfter.left + rcAfter.right) / 2, (rcAfter.top + rcAfter.bottom) / 2);
    VeskTest::SendClick(hWnd, centre.x, centre.y);
    EXPECT_EQ(s.dlg.Codes(kCalibrate), (std::vector<unsigned>{ 1, 2 }));
    IRawElementProviderFragmentRoot* pRoot = nullptr;
    // The temporary element is gone at the end of this line, but QueryInterface added a reference
    // for pRoot, so the root stays usable until its Release below.
    Element::Of(s.Manager(), nullptr).Simple()->QueryInterface(IID_IRawElementProviderFragmentRoot, (void**)&pRoot);
    ASSERT_TRUE(pRoot);
    // Takes client coordinates, since the expected places are known in them, and converts to the
    // screen as a client would pass them. Half a pixel is added because the interface takes
    // doubles and this aims at the pixel's middle. A hit on nothing gives an empty element and so
    // an empty id.
    auto at = [&](CPoint pt) {
        POINT ptScreen = pt;
        ClientToScreen(hWnd, &ptScreen);
        IRawElementProviderFragment* pHit = nullptr;
        pRoot->ElementProviderFromPoint(ptScreen.x + 0.5, ptScreen.y + 0.5, &pHit);
        return Element(pHit).Text(U::kAutomationIdProperty);
    };
    EXPECT_EQ(at(centre), L"29");
    // The children begin at x 20 and the panel at x 10, so 15 lies in the margin between them.
    EXPECT_EQ(at(CPoint(15, 100)), L"20") << "the panel, between its children";
    EXPECT_EQ(at(CPoint(187, 100)), L"1") << "the bar";
    // Before scrolling, Profile 1 was at this point. Now the panel shows what was 210 pixels
    // further down, y 270, which is the gap between Help, ending at 238, and Calibrate, starting
    // at 350.
    EXPECT_EQ(at(CPoint(100, 60)), L"20") << "a child scrolled out of the panel is not there";
    EXPECT_EQ(at(CPoint(5, 5)), L"") << "the window itself";
    pRoot->Release();

    // Platform clients read the same through UiaGetPropertyValue.
    NodeRef root = NodeRef::FromWindow(hWnd);
    // The panel is the window's last child and Calibrate the last child of the panel. The area
    // child was made later than Calibrate, but it does not take the last place in the tree.
    NodeRef node = root.Go(NavigateDirection_LastChild).Go(NavigateDirection_LastChild);
    EXPECT_EQ(node.Text(U::kAutomationIdProperty), L"29");
    EXPECT_EQ(node.Flag(U::kIsOffscreenProperty), 0);

    pScroll->Release();
    pRange->Release();
    s.dlg.Close();
}

TEST(AccessibilityTree, ScrolledPanelChildrenMoveWithTheBarAndLeaveTheScreen)
{
    CheckScrolledChildren(false);
}

TEST(AccessibilityTree, ScrollViewChildrenMoveWithTheBarAndLeaveTheScreen)
{
    CheckScrolledChildren(true);
}

TEST(AccessibilityTree, DumpShowsTypeNameValueStateAndRectangle)
{
    SettingsDialog s;
    ASSERT_TRUE(s.Open());
    // The cast copies the text into a std::wstring within this statement, while the returned
    // CString still exists.
    const std::wstring dump = (const wchar_t*)s.Manager().DescribeAccessibleTree();
    // A selection of the dump's lines, in order. Off-screen means wholly outside the panel: Angle
    // snapping, 146 to 166, still shows its upper part above 160 and is not marked, while Ripple
    // control, 170 to 190, is. A disabled control is not marked as focusable.
    const wchar_t* const lines[] = {
        L"window \"Vesk control test\" [0,0 320x240]\r\n",
        L"  button \"Close\" [280,8 28x28]\r\n",
        L"  pane \"\" scrolled 0% [10,40 180x120]\r\n",
        L"    scroll bar \"Vertical\" 0 of 330 [185,40 5x120]\r\n",
        L"    radio button \"Profile 1\" selected (focusable) [20,50 160x20]\r\n",
        L"    check box \"Angle snapping\" on (focusable) [20,146 160x20]\r\n",
        L"    check box \"Ripple control\" off (disabled, off-screen) [20,170 160x20]\r\n",
        L"    button \"Sleep when idle\" off (focusable, off-screen) [20,194 160x20]\r\n",
        L"    image \"Help\" (off-screen) [20,218 160x20]\r\n",
        L"    button \"Calibrate\" (off-screen) [20,350 160x20]\r\n",
    };
    // Each search starts at the last line found, so a line that comes too early counts as missing.
    // When one is not found, the start stays where it was and the remaining lines are still
    // checked.
    size_t from = 0;
    for (const wchar_t* pszLine : lines) {
        const size_t at = dump.find(pszLine, from);
        EXPECT_NE(at, std::wstring::npos) << "missing, or out of order: " << std::string(pszLine, pszLine + wcslen(pszLine))
                                          << "\nin:\n" << std::string(dump.begin(), dump.end());
        if (at != std::wstring::npos)
            from = at;
    }
    s.dlg.Close();
}

// ---- patterns and a person's input ---------------------------------------------------------

struct PatternCase {
    // person acts through the mouse or keyboard and pattern through UI Automation. Both get a
    // control of the same class, and the test compares the reports they leave.
    const char* pszName;
    const wchar_t* pszClass;
    std::function<void(ReportDialog&, MControl&)> person;
    std::function<HRESULT(const Element&)> pattern;
};

void PersonClicks(ReportDialog& dlg, MControl& control)
{
    // Aims at the centre of the rectangle the control was given. These dialogs do not scroll, so
    // that is also where it is drawn.
    const CRect rc = control.GetRect();
    VeskTest::SendClick(dlg.Handle(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// Tab to the control, then the space bar.
void PersonPressesSpace(ReportDialog& dlg, MControl& control)
{
    // Sets the focus directly instead of sending Tabs, so the controls need no tab stop or
    // particular order for this.
    dlg.Manager().SetFocusControl(&control);
    SendMessageW(dlg.Handle(), WM_KEYDOWN, VK_SPACE, 1);
    // The key-up flags as Windows sends them: a repeat count of 1, with bit 30 for the key having
    // been down and bit 31 for its release.
    SendMessageW(dlg.Handle(), WM_KEYUP, VK_SPACE, (LPARAM)0xC0000001);
}

// Returns the pattern's own result, or E_NOINTERFACE when none is offered. The tests expect S_OK
// or kElementNotEnabled, so a missing pattern fails in both places.
HRESULT Invoke(const Element& e)
{
    auto* p = e.Pattern<U::IInvokeProvider>(U::kInvokePattern);
    if (!p)
        return E_NOINTERFACE;
    const HRESULT hr = p->Invoke();
    p->Release();
    // An invoke runs from the window's queue, as a click would.
    VeskTest::PumpUntilIdle();
    // The result tells whether the invoke was accepted. What it did is seen in the dialog's
    // reports, which the pumping above has let arrive.
    return hr;
}

// Unlike Invoke, this does not run the queue. The tests read the reports straight after it, so a
// toggle has to report before the call returns. Select below works the same way.
HRESULT Toggle(const Element& e)
{
    auto* p = e.Pattern<U::IToggleProvider>(U::kTogglePattern);
    if (!p)
        return E_NOINTERFACE;
    const HRESULT hr = p->Toggle();
    p->Release();
    return hr;
}

// Serves buttons as well as list rows and tabs, which offer the same selection item pattern.
// Selecting a row may scroll its list first, and that too is finished when the call returns.
HRESULT Select(const Element& e)
{
    auto* p = e.Pattern<U::ISelectionItemProvider>(U::kSelectionItemPattern);
    if (!p)
        return E_NOINTERFACE;
    const HRESULT hr = p->Select();
    p->Release();
    return hr;
}

// The two check buttons are compared with the space bar and the remaining classes with a click. A
// new class needs a person function that makes it report, because an empty trail fails the test.
const PatternCase kPatternCases[] = {
    { "MButton invoke", L"MButton", PersonClicks, Invoke },
    { "CImageButton invoke", L"CImageButton", PersonClicks, Invoke },
    { "CTextButton invoke", L"CTextButton", PersonClicks, Invoke },
    { "CIconButton invoke", L"CIconButton", PersonClicks, Invoke },
    { "CTimerButton invoke", L"CTimerButton", PersonClicks, Invoke },
    { "CPhotoFrame invoke", L"CPhotoFrame", PersonClicks, Invoke },
    { "CCheckButton toggle", L"CCheckButton", PersonPressesSpace, Toggle },
    { "TextCheckButton toggle", L"TextCheckButton", PersonPressesSpace, Toggle },
    { "CSwitchButton toggle", L"CSwitchButton", PersonClicks, Toggle },
    { "CRadioButton select", L"CRadioButton", PersonClicks, Select },
    { "CSelectButton select", L"CSelectButton", PersonClicks, Select },
};

// The reports of one control as (code, wParam, lParam) triples.
std::vector<long> Trail(const ReportDialog& dlg, unsigned int uID)
{
    // Flattened into one vector so that a single comparison covers number, order and parameters. A
    // press with wParam 30 becomes { 1, 30, 0 }, and a further report would add three more values.
    // Reports of other ids are left out, so two controls can be compared by trail.
    std::vector<long> trail;
    for (const auto& r : dlg.reports)
        if (r.id == uID) {
            trail.push_back((long)r.code);
            trail.push_back((long)r.wParam);
            trail.push_back(r.lParam);
        }
    return trail;
}

TEST(AccessibilityPatterns, ReportLikeTheMouseOrTheSpaceBar)
{
    for (const PatternCase& c : kPatternCases) {
        SCOPED_TRACE(c.pszName);
        ReportDialog dlg;
        ASSERT_TRUE(dlg.Open(360, 120));
        // Three alike: one for the person, one for the pattern, one disabled;
        // a group sibling shows that selecting unchecks it.
        MControl* pPerson = dlg.CreateControl(c.pszClass, 1, CRect(10, 10, 110, 40), L"One", 1, 1);
        MControl* pPattern = dlg.CreateControl(c.pszClass, 2, CRect(120, 10, 220, 40), L"Two", 1, 1);
        MControl* pDisabled = dlg.CreateControl(c.pszClass, 3, CRect(230, 10, 330, 40), L"Three", 1, 1);
        ASSERT_TRUE(pPerson && pPattern && pDisabled);
        // Disabled before anything happens, so that the pattern can later be tried on a control
        // that a person could not operate.
        pDisabled->SetEnabled(0);
        VeskTest::PumpUntilIdle();

        c.person(dlg, *pPerson);
        VeskTest::PumpUntilIdle();
        const std::vector<long> person = Trail(dlg, 1);
        // Two empty trails would compare as equal, so the person's side has to have reported
        // something first.
        EXPECT_FALSE(person.empty());

        Element e = Element::Of(dlg.Manager(), pPattern);
        ASSERT_TRUE(e);
        EXPECT_EQ(c.pattern(e), S_OK);
        EXPECT_EQ(Trail(dlg, 2), person);
        // The person's click had checked the first button. Selecting the second has to clear it
        // although no group name was set, since the two stand in the same dialog.
        if (dynamic_cast<CRadioButton*>(pPattern)) {
            EXPECT_EQ(static_cast<CRadioButton*>(pPerson)->GetCheck(), 0) << "the group was not reset";
        }

        // Counts the reports of the whole dialog, so a refused call that made a sibling report
        // would show as well.
        const size_t nBefore = dlg.reports.size();
        Element disabled = Element::Of(dlg.Manager(), pDisabled);
        EXPECT_EQ(c.pattern(disabled), U::kElementNotEnabled);
        EXPECT_EQ(dlg.reports.size(), nBefore);
        dlg.Close();
    }
}

TEST(AccessibilityPatterns, BarValueReportsAsADrag)
{
    SettingsDialog s;
    ASSERT_TRUE(s.Open());
    Element bar = s.Of(1);
    auto* pRange = bar.Pattern<U::IRangeValueProvider>(U::kRangeValuePattern);
    ASSERT_TRUE(pRange);
    // Each start value differs from the expected answer: 0 against 330, TRUE against a bar that
    // can be set, and -1 against a position.
    double dMax = 0, dValue = -1;
    BOOL bReadOnly = TRUE;
    EXPECT_EQ(pRange->get_Maximum(&dMax), S_OK);
    EXPECT_EQ(pRange->get_IsReadOnly(&bReadOnly), S_OK);
    EXPECT_EQ(dMax, 330.0);
    EXPECT_FALSE(bReadOnly);

    // A person drags the thumb down 20 px: code 8 from the bar, with the
    // position it reached.
    auto* pBar = static_cast<CScrollVertical*>(s.pPanel->GetScrollVertical());
    s.dlg.reports.clear();
    // Ten pixels below the top of the bar, which starts at 40 with the panel. At position 0 the
    // thumb is up there. The x of 187 lies inside the bar, 185 to 190.
    const int yThumb = 40 + 10;
    VeskTest::SendMove(s.Handle(), 187, yThumb);
    VeskTest::SendDown(s.Handle(), 187, yThumb);
    VeskTest::SendMove(s.Handle(), 187, yThumb + 20, MK_LBUTTON);
    VeskTest::SendUp(s.Handle(), 187, yThumb + 20);
    // The move, press, drag and release together leave exactly one report, so the pattern below
    // must not send one per step either.
    ASSERT_EQ(s.dlg.Codes(1), (std::vector<unsigned>{ 8 }));
    const unsigned int nDragged = s.dlg.reports.back().wParam;
    EXPECT_EQ((int)nDragged, pBar->GetScrollCurrentPos());

    // The pattern asks for that position back at 0, then for the dragged one.
    EXPECT_EQ(pRange->SetValue(0), S_OK);
    EXPECT_EQ(pBar->GetScrollCurrentPos(), 0);
    s.dlg.reports.clear();
    // The bar was put back to 0 and the reports were cleared, so this call makes a real change. It
    // has to give the same code and the same wParam as the drag.
    EXPECT_EQ(pRange->SetValue((double)nDragged), S_OK);
    ASSERT_EQ(s.dlg.Codes(1), (std::vector<unsigned>{ 8 }));
    EXPECT_EQ(s.dlg.reports.back().wParam, nDragged);
    EXPECT_EQ(pRange->get_Value(&dValue), S_OK);
    EXPECT_EQ(dValue, (double)nDragged);

    // Out of range: refused, nothing reported.
    s.dlg.reports.clear();
    // The range runs from 0 to 330, so 331 and -1 are the nearest whole values outside. They are
    // refused and not clamped to the ends.
    EXPECT_EQ(pRange->SetValue(dMax + 1), E_INVALIDARG);
    EXPECT_EQ(pRange->SetValue(-1), E_INVALIDARG);
    EXPECT_TRUE(s.dlg.reports.empty());

    // The panel's scrolling steps the same bar.
    Element panel = s.Of(kPanel);
    auto* pScroll = panel.Pattern<U::IScrollProvider>(U::kScrollPattern);
    ASSERT_TRUE(pScroll);
    // kNoScroll leaves the horizontal axis alone, while 0 takes the vertical one back to the top.
    // The reports are cleared afterwards, so that the single step below is counted by itself.
    EXPECT_EQ(pScroll->SetScrollPercent(U::kNoScroll, 0), S_OK);
    s.dlg.reports.clear();
    EXPECT_EQ(pScroll->Scroll(U::ScrollAmount_NoAmount, U::ScrollAmount_SmallIncrement), S_OK);
    EXPECT_EQ(s.dlg.Codes(1), (std::vector<unsigned>{ 8 }));
    EXPECT_GT(pBar->GetScrollCurrentPos(), 0);
    // The axis that cannot scroll answers with an invalid operation, while an amount outside the
    // enumeration and a percentage of 101 are bad arguments. The three checks keep those two kinds
    // of refusal apart.
    EXPECT_EQ(pScroll->Scroll(U::ScrollAmount_SmallIncrement, U::ScrollAmount_NoAmount), U::kInvalidOperation)
        << "the content is not wider than the panel";
    EXPECT_EQ(pScroll->Scroll((U::ScrollAmount)9, U::ScrollAmount_NoAmount), E_INVALIDARG);
    EXPECT_EQ(pScroll->SetScrollPercent(U::kNoScroll, 101), E_INVALIDARG);
    BOOL bHorizontal = TRUE;
    EXPECT_EQ(pScroll->get_HorizontallyScrollable(&bHorizontal), S_OK);
    EXPECT_FALSE(bHorizontal);
    pScroll->Release();
    pRange->Release();
    s.dlg.Close();
}

// The colour swatch, a menu row and the mouse-function buttons: a pattern
// gives the reports a person's click gives. The function buttons live in
// panels; the two of a group exclude each other.
struct MadeCase {
    // Holds a function where PatternCase has a class name, because these controls are made in
    // different ways: as a child of the panel, as an object added to the dialog, or by name on the
    // dialog.
    const char* pszName;
    std::function<MControl*(ReportDialog&, MPanel&, unsigned int, CRect)> make;
    std::function<HRESULT(const Element&)> pattern;
};

MControl* InPanel(MPanel& panel, const wchar_t* pszClass, unsigned int uID, CRect rc)
{
    return panel.CreateControl(pszClass, uID, rc, L"", 1, 1);
}

const MadeCase kMadeCases[] = {
    { "MButton2 select", [](ReportDialog&, MPanel& p, unsigned id, CRect rc) { return InPanel(p, L"MButton2", id, rc); },
      Select },
    { "MButton3 toggle", [](ReportDialog&, MPanel& p, unsigned id, CRect rc) { return InPanel(p, L"MButton3", id, rc); },
      Toggle },
    { "CColorCombo invoke",
      [](ReportDialog& dlg, MPanel&, unsigned id, CRect rc) -> MControl* { return dlg.Add(new CColorCombo(&dlg, id, rc)); },
      Invoke },
    { "MenuItem invoke",
      [](ReportDialog& dlg, MPanel&, unsigned id, CRect rc) { return dlg.CreateControl(L"MenuItem", id, rc, L"Row", 1, 1); },
      Invoke },
};

TEST(AccessibilityPatterns, SwatchMenuRowAndFunctionButtonsReportLikeAClick)
{
    for (const MadeCase& c : kMadeCases) {
        SCOPED_TRACE(c.pszName);
        ReportDialog dlg;
        ASSERT_TRUE(dlg.Open(360, 120));
        // Covers the whole dialog, so the three rectangles below mean the same place whether a
        // control is made in the panel or on the dialog, and none is cut off.
        auto* pPanel = dlg.Add(new MPanel(&dlg, 90, CRect(0, 0, 360, 120), 1));
        MControl* pPerson = c.make(dlg, *pPanel, 1, CRect(10, 10, 110, 40));
        MControl* pPattern = c.make(dlg, *pPanel, 2, CRect(120, 10, 220, 40));
        MControl* pDisabled = c.make(dlg, *pPanel, 3, CRect(230, 10, 330, 40));
        ASSERT_TRUE(pPerson && pPattern && pDisabled);
        pDisabled->SetEnabled(0);
        VeskTest::PumpUntilIdle();

        PersonClicks(dlg, *pPerson);
        VeskTest::PumpUntilIdle();
        const std::vector<long> person = Trail(dlg, 1);
        EXPECT_FALSE(person.empty());
        Element e = Element::Of(dlg.Manager(), pPattern);
        ASSERT_TRUE(e);
        EXPECT_EQ(c.pattern(e), S_OK);
        VeskTest::PumpUntilIdle();
        EXPECT_EQ(Trail(dlg, 2), person);
        // The cast limits this check to the buttons that exclude each other. The person's click
        // had checked the first one, so selecting the second must have cleared it.
        if (auto* pButton = dynamic_cast<MButton2*>(pPerson)) {
            EXPECT_EQ(pButton->GetCheck(), 0) << "the group was not reset";
        }

        const size_t nBefore = dlg.reports.size();
        Element disabled = Element::Of(dlg.Manager(), pDisabled);
        EXPECT_EQ(c.pattern(disabled), U::kElementNotEnabled);
        EXPECT_EQ(dlg.reports.size(), nBefore);
        dlg.Close();
    }
}

// A combo opens and closes its drop-down through ExpandCollapse without a
// report, and tells its text; a tab control tells the selected tab's text.
TEST(AccessibilityPatterns, CombosOpenAndCloseAndTabsTellTheirSelection)
{
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(400, 300));
    PaintManager& pm = dlg.Manager();
    auto* pCombo = dlg.Add(new MComboBox(&dlg, 5, CRect(10, 10, 150, 40)));
    for (const wchar_t* psz : { L"500 Hz", L"1000 Hz", L"2000 Hz" })
        pCombo->AddItem(psz);
    // Selects the second row, 1000 Hz. Opening and closing the drop-down must leave this choice
    // alone, which is checked after the rounds.
    pCombo->SetCurSel(1);
    pCombo->SetTooltip(L"Polling rate");
    auto* pTabs = dlg.Add(new MTabCtrl(&dlg, 6, CRect(200, 10, 380, 200)));
    pTabs->InsertItem(0, L"Profile 1", nullptr, nullptr, 1, 60);
    pTabs->InsertItem(1, L"Profile 2", nullptr, nullptr, 2, 60);
    pTabs->SetSelectItem(0);
    VeskTest::PumpUntilIdle();
    // Filling and selecting may have reported; from here on the log has to stay empty until the
    // drop-down rounds are over.
    dlg.reports.clear();

    Element combo = Element::Of(pm, pCombo), tabs = Element::Of(pm, pTabs);
    ASSERT_TRUE(combo && tabs);
    VARIANT v;
    combo.Property(U::kControlTypeProperty, v);
    EXPECT_EQ(v.lVal, U::kComboBoxControl);
    EXPECT_EQ(combo.Text(U::kNameProperty), L"Polling rate");
    EXPECT_EQ(combo.Text(U::kValueValueProperty), L"1000 Hz");
    auto* pExpand = combo.Pattern<U::IExpandCollapseProvider>(U::kExpandCollapsePattern);
    ASSERT_TRUE(pExpand);
    // The counts below are relative to this number, so popups that are already alive do not
    // disturb them. One more has to exist while the combo is open, even after two Expand calls,
    // and none extra after Collapse.
    const int nPopups = Internal::LivePopupCount();
    U::ExpandCollapseState state = U::ExpandCollapseState_LeafNode;
    EXPECT_EQ(pExpand->get_ExpandCollapseState(&state), S_OK);
    EXPECT_EQ(state, U::ExpandCollapseState_Collapsed);
    // The second round shows that a combo closed through the pattern can be opened again and
    // leaves no popup behind.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Twice: an expand on an open combo leaves it open.
        EXPECT_EQ(pExpand->Expand(), S_OK);
        EXPECT_EQ(pExpand->Expand(), S_OK);
        VeskTest::PumpUntilIdle();
        EXPECT_EQ(pExpand->get_ExpandCollapseState(&state), S_OK);
        EXPECT_EQ(state, U::ExpandCollapseState_Expanded);
        EXPECT_EQ(Internal::LivePopupCount(), nPopups + 1);
        EXPECT_EQ(pExpand->Collapse(), S_OK);
        VeskTest::PumpUntilIdle();
        EXPECT_EQ(pExpand->get_ExpandCollapseState(&state), S_OK);
        EXPECT_EQ(state, U::ExpandCollapseState_Collapsed);
        EXPECT_EQ(Internal::LivePopupCount(), nPopups);
    }
    pExpand->Release();
    EXPECT_TRUE(dlg.reports.empty()) << "opening and closing chose a row";
    EXPECT_EQ(pCombo->GetCurSel(), 1);

    tabs.Property(U::kControlTypeProperty, v);
    EXPECT_EQ(v.lVal, U::kTabControl);
    EXPECT_EQ(tabs.Text(U::kValueValueProperty), L"Profile 1");
    pTabs->SetSelectItem(1);
    // Read from the element taken before the selection changed, so the value is looked up at the
    // time of the question and not kept from the start.
    EXPECT_EQ(tabs.Text(U::kValueValueProperty), L"Profile 2");
    dlg.Close();
}

// A list box of 40 macros (id 5, five rows in view, the third selected) and
// a drag list of three steps (id 6, all in view, none selected).
void AddTwoLists(ReportDialog& dlg, MListBox*& pList, DListBox*& pSteps)
{
    // 150 pixels high with rows of 30, so five rows fit and the 40 rows need 1200. The view size,
    // the off-screen rows and the scrolling checks follow from these numbers.
    pList = dlg.Add(new MListBox(&dlg, 5, CRect(10, 10, 190, 160)));
    for (int i = 0; i < 40; ++i)
        pList->AddString((L"Macro " + std::to_wstring(i)).c_str());
    pList->SetCurSel(2);
    // Three rows need 90 of the 150 pixels, so this list has nothing to scroll. No row is
    // selected, which gives the tests an empty selection to read.
    pSteps = dlg.Add(new DListBox(&dlg, 6, CRect(200, 10, 390, 160)));
    for (const wchar_t* psz : { L"A down", L"50 ms", L"A up" })
        pSteps->AddString(psz);
}

// Both lists are lists: named by their tooltip, telling the selected row's
// text, scrolling their rows with their bar as a drag of it does (the bar's
// report); a list whose rows fit offers no scrolling.
TEST(AccessibilityPatterns, ListsTellTheirSelectedRowAndScrollTheirRows)
{
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(400, 300));
    PaintManager& pm = dlg.Manager();
    MListBox* pList = nullptr;
    DListBox* pSteps = nullptr;
    AddTwoLists(dlg, pList, pSteps);
    pList->SetTooltip(L"Macros");
    VeskTest::PumpUntilIdle();
    dlg.reports.clear();

    Element list = Element::Of(pm, pList), steps = Element::Of(pm, pSteps);
    ASSERT_TRUE(list && steps);
    // Two different list classes have to show the same control type. The loop takes pointers
    // because elements cannot be copied.
    for (const Element* e : { &list, &steps }) {
        VARIANT v;
        e->Property(U::kControlTypeProperty, v);
        EXPECT_EQ(v.lVal, U::kListControl);
    }
    EXPECT_EQ(list.Text(U::kNameProperty), L"Macros");
    EXPECT_EQ(list.Text(U::kValueValueProperty), L"Macro 2");
    EXPECT_EQ(steps.Text(U::kValueValueProperty), L"") << "nothing selected";
    pSteps->SetCurSel(1);
    EXPECT_EQ(steps.Text(U::kValueValueProperty), L"50 ms");

    auto* pScroll = list.Pattern<U::IScrollProvider>(U::kScrollPattern);
    ASSERT_TRUE(pScroll);
    BOOL bScrollable = FALSE;
    EXPECT_EQ(pScroll->get_VerticallyScrollable(&bScrollable), S_OK);
    EXPECT_TRUE(bScrollable);
    double dView = 0;
    EXPECT_EQ(pScroll->get_VerticalViewSize(&dView), S_OK);
    // The visible share of the content in percent: 150 of 40 x 30 = 1200 pixels is 12.5. A change
    // of the row height or the number of rows changes this value.
    EXPECT_NEAR(dView, 100.0 * 150 / (40 * 30), 0.01);
    EXPECT_EQ(pScroll->Scroll(U::ScrollAmount_NoAmount, U::ScrollAmount_LargeIncrement), S_OK);
    EXPECT_EQ(dlg.Codes(1), (std::vector<unsigned>{ 8 })) << "the list's bar reports as under a drag";
    MScroll* pBar = dynamic_cast<MScroll*>(pList->GetScrollVertical());
    ASSERT_TRUE(pBar);
    EXPECT_GT(pBar->GetScrollCurrentPos(), 0);
    EXPECT_EQ(pScroll->SetScrollPercent(U::kNoScroll, 100), S_OK);
    // A hundred percent has to be the very end of the bar's range, not just near it, so the last
    // row can be reached this way.
    EXPECT_EQ(pBar->GetScrollCurrentPos(), pBar->GetScrollMaxRange());
    EXPECT_EQ(pScroll->Scroll(U::ScrollAmount_SmallIncrement, U::ScrollAmount_NoAmount), U::kInvalidOperation);
    pScroll->Release();

    EXPECT_EQ(steps.Pattern<U::IScrollProvider>(U::kScrollPattern), nullptr) << "three rows fit";
    dlg.Close();
}

// The n-th child of an element, walked to as a client walks.
Element ChildAt(const Element& parent, int n)
{
    // n counts from 0. A parent with fewer children gives an empty element, because the loop stops
    // as soon as a step finds nothing. In lists the rows come before the bar, so n is also the
    // row's index.
    Element e = parent.Go(NavigateDirection_FirstChild);
    for (int i = 0; i < n && e; ++i)
        e = e.Go(NavigateDirection_NextSibling);
    return e;
}

std::wstring SelectedName(const Element& container)
{
    // Has three kinds of answer: a text for a missing pattern, (none) when there is not exactly
    // one selected item, and otherwise that item's name. The brackets keep the first two from
    // being taken for a real row.
    auto* p = container.Pattern<U::ISelectionProvider>(U::kSelectionPattern);
    if (!p)
        return L"(no Selection)";
    SAFEARRAY* pArray = nullptr;
    std::wstring name = L"(none)";
    if (SUCCEEDED(p->GetSelection(&pArray)) && pArray) {
        // Starts at -1, the upper bound of an empty array. An upper bound of 0 means one item, and
        // the same variable then serves as the index of that item.
        LONG nUpper = -1;
        ::SafeArrayGetUBound(pArray, 1, &nUpper);
        IUnknown* pUnknown = nullptr;
        // SafeArrayGetElement adds a reference to the interface it copies out, and the temporary
        // Element releases it. Destroying the array afterwards drops the array's own reference.
        if (nUpper == 0 && SUCCEEDED(::SafeArrayGetElement(pArray, &nUpper, &pUnknown)))
            name = Element(pUnknown).Text(U::kNameProperty);
        ::SafeArrayDestroy(pArray);
    }
    p->Release();
    return name;
}

int IsSelected(const Element& e)
{
    // -1 marks an element that offers no selection at all, as opposed to one that is merely not
    // selected.
    auto* p = e.Pattern<U::ISelectionItemProvider>(U::kSelectionItemPattern);
    if (!p)
        return -1;
    BOOL b = FALSE;
    p->get_IsSelected(&b);
    p->Release();
    return b ? 1 : 0;
}

// Rows and tabs are elements of their own, under their control and before
// its bars, walked through the platform; a list of 100 000 rows makes only
// the elements a client reaches.
TEST(AccessibilityTree, RowsAndTabsAreItemsOfTheirControlThroughThePlatform)
{
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(400, 300));
    auto* pList = dlg.Add(new MListBox(&dlg, 5, CRect(10, 10, 190, 160)));
    for (int i = 0; i < 100000; ++i)
        pList->AddString((L"Row " + std::to_wstring(i)).c_str());
    auto* pTabs = dlg.Add(new MTabCtrl(&dlg, 6, CRect(200, 10, 380, 200)));
    pTabs->InsertItem(0, L"Profile 1", nullptr, nullptr, 1, 60);
    pTabs->InsertItem(1, L"Profile 2", nullptr, nullptr, 1, 60);
    VeskTest::PumpUntilIdle();
    // Taken after the lists are filled, so the difference at the end counts the objects the walk
    // itself brought about and not those of the setup.
    const long nObjects = Internal::AccessibleObjectsForTesting();
    {
        // The list was added first and is therefore the window's first child. The inner block ends
        // the life of these nodes before the dialog closes.
        NodeRef list = NodeRef::FromWindow(dlg.Handle()).Go(NavigateDirection_FirstChild);
        ASSERT_EQ(list.Number(U::kControlTypeProperty), U::kListControl);
        NodeRef row = list.Go(NavigateDirection_FirstChild);
        EXPECT_EQ(row.Number(U::kControlTypeProperty), U::kListItemControl);
        EXPECT_EQ(row.Text(U::kNameProperty), L"Row 0");
        EXPECT_EQ(row.Go(NavigateDirection_NextSibling).Text(U::kNameProperty), L"Row 1");
        EXPECT_EQ(row.Go(NavigateDirection_Parent).Number(U::kControlTypeProperty), U::kListControl);
        // The rows come before the list's bar, the last row next to it.
        NodeRef bar = list.Go(NavigateDirection_LastChild);
        EXPECT_EQ(bar.Number(U::kControlTypeProperty), U::kScrollBarControl);
        // Reached backwards from the bar, so row 99999 is found in one step. A walk from the front
        // would make an element for each row and break the limit checked below.
        NodeRef last = bar.Go(NavigateDirection_PreviousSibling);
        EXPECT_EQ(last.Text(U::kNameProperty), L"Row 99999");
        EXPECT_EQ(last.Go(NavigateDirection_NextSibling).Number(U::kControlTypeProperty), U::kScrollBarControl);

        NodeRef tabs = list.Go(NavigateDirection_NextSibling);
        ASSERT_EQ(tabs.Number(U::kControlTypeProperty), U::kTabControl);
        NodeRef tab = tabs.Go(NavigateDirection_FirstChild);
        EXPECT_EQ(tab.Number(U::kControlTypeProperty), U::kTabItemControl);
        EXPECT_EQ(tab.Text(U::kNameProperty), L"Profile 1");
        EXPECT_EQ(tab.Go(NavigateDirection_NextSibling).Text(U::kNameProperty), L"Profile 2");
        EXPECT_FALSE(tab.Go(NavigateDirection_NextSibling).Go(NavigateDirection_NextSibling)) << "a tab without a page";
        // The nodes above are still held here, so their objects count too. A limit of 20 leaves
        // room for them and is far below the 100 000 a complete set would need.
        EXPECT_LT(Internal::AccessibleObjectsForTesting() - nObjects, 20) << "only the rows walked to";
    }
    dlg.Close();
}

// Select of a row or a tab is a click on it: the list box reports the press
// (1, the row), the drag list the release (2), the tab control its tab (1);
// a row out of view is off-screen and comes into view by the list's bar
// first (its report 8). Selection tells the selected one. The element of a
// row deleted since, or of a deleted list, is gone.
TEST(AccessibilityPatterns, RowsAndTabsSelectLikeAClickAndGoWithTheirRows)
{
    // Compared after the inner block, when the dialog, the elements and the pattern pointers are
    // gone. Everything that takes a reference in this test has to stay inside that block.
    const long nBaseline = Internal::AccessibleObjectsForTesting();
    {
        ReportDialog dlg;
        ASSERT_TRUE(dlg.Open(400, 300));
        PaintManager& pm = dlg.Manager();
        MListBox* pList = nullptr;
        DListBox* pSteps = nullptr;
        AddTwoLists(dlg, pList, pSteps);
        auto* pTabs = dlg.Add(new MTabCtrl(&dlg, 7, CRect(10, 200, 190, 260)));
        pTabs->SetTabCtrlHeight(30);
        pTabs->InsertItem(0, L"Profile 1", nullptr, nullptr, 1, 60);
        pTabs->InsertItem(1, L"Profile 2", nullptr, nullptr, 1, 60);
        pTabs->SetSelectItem(0);
        VeskTest::PumpUntilIdle();
        dlg.reports.clear();

        Element list = Element::Of(pm, pList), steps = Element::Of(pm, pSteps), tabs = Element::Of(pm, pTabs);
        ASSERT_TRUE(list && steps && tabs);
        EXPECT_EQ(SelectedName(list), L"Macro 2");
        EXPECT_EQ(SelectedName(steps), L"(none)");
        // Row 30 starts 900 pixels into the content, far beyond the 150 in view, and can still be
        // walked to. Rows 0 and 2 are in view, and row 2 is the one AddTwoLists selected.
        Element row0 = ChildAt(list, 0), row2 = ChildAt(list, 2), row30 = ChildAt(list, 30);
        ASSERT_TRUE(row0 && row2 && row30);
        EXPECT_EQ(row30.Text(U::kNameProperty), L"Macro 30");
        EXPECT_EQ(IsSelected(row2), 1);
        EXPECT_EQ(IsSelected(row30), 0);
        // The list is not scrolled yet, so its first row begins at the list's own corner, (10,
        // 10), and is one row height of 30 tall.
        const CRect rc0 = ToClient(dlg.Handle(), row0.Bounds());
        EXPECT_EQ(rc0.top, 10);
        EXPECT_EQ(rc0.left, 10);
        EXPECT_EQ(rc0.Height(), 30);
        EXPECT_EQ(row0.Flag(U::kIsOffscreenProperty), 0);
        EXPECT_EQ(row30.Flag(U::kIsOffscreenProperty), 1);
        {
            // The row under a point of the screen.
            Element root = Element::Of(pm, nullptr);
            IRawElementProviderFragmentRoot* pRoot = nullptr;
            ASSERT_EQ(root.Simple()->QueryInterface(IID_IRawElementProviderFragmentRoot, (void**)&pRoot), S_OK);
            // Bounds are already screen coordinates, which is what ElementProviderFromPoint takes,
            // so no conversion is needed here. Five pixels in from the corner is well inside the
            // 30 pixel row.
            const CRect rc1 = ChildAt(list, 1).Bounds();
            IRawElementProviderFragment* pHit = nullptr;
            EXPECT_EQ(pRoot->ElementProviderFromPoint(rc1.left + 5, rc1.top + 5, &pHit), S_OK);
            EXPECT_EQ(Element(pHit).Text(U::kNameProperty), L"Macro 1");
            pRoot->Release();
        }
        EXPECT_TRUE(row30.Bounds().IsRectEmpty()) << "a row not drawn has no place";

        // One call has to do two things in turn: bring the row into view, which the bar with id 1
        // reports, and press it, which the list with id 5 reports. Row 0 leaves the view by it, as
        // only five rows fit.
        EXPECT_EQ(Select(row30), S_OK);
        EXPECT_FALSE(dlg.Codes(1).empty()) << "the list's bar moved as under a drag";
        EXPECT_EQ(Trail(dlg, 5), (std::vector<long>{ 1, 30, 0 })) << "the press of a person's click";
        EXPECT_EQ(pList->GetCurSel(), 30);
        EXPECT_EQ(row30.Flag(U::kIsOffscreenProperty), 0);
        EXPECT_EQ(row0.Flag(U::kIsOffscreenProperty), 1);
        EXPECT_EQ(IsSelected(row30), 1);
        EXPECT_EQ(IsSelected(row2), 0);
        EXPECT_EQ(SelectedName(list), L"Macro 30");

        EXPECT_EQ(Select(ChildAt(steps, 1)), S_OK);
        // This report carries no row, its wParam is 0, so the chosen row is read from GetCurSel on
        // the next line.
        EXPECT_EQ(Trail(dlg, 6), (std::vector<long>{ 2, 0, 0 })) << "the drag list reports the release";
        EXPECT_EQ(pSteps->GetCurSel(), 1);

        Element tab0 = ChildAt(tabs, 0), tab1 = ChildAt(tabs, 1);
        ASSERT_TRUE(tab0 && tab1);
        VARIANT v;
        tab1.Property(U::kControlTypeProperty, v);
        EXPECT_EQ(v.lVal, U::kTabItemControl);
        EXPECT_EQ(tab1.Text(U::kNameProperty), L"Profile 2");
        EXPECT_EQ(IsSelected(tab0), 1);
        EXPECT_EQ(Select(tab1), S_OK);
        // The second value is the tab's index. The tab control reports once for the selection,
        // with no separate release.
        EXPECT_EQ(Trail(dlg, 7), (std::vector<long>{ 1, 1, 0 }));
        EXPECT_EQ(pTabs->GetSelectItem(), 1);
        EXPECT_EQ(SelectedName(tabs), L"Profile 2");

        // Rows deleted under their elements; then the whole list.
        Element row39 = ChildAt(list, 39);
        ASSERT_TRUE(row39);
        // These pointers are fetched while the rows still exist. What follows shows that a pattern
        // a client already holds notices the deletion too, not just the element it came from.
        auto* pSelect39 = row39.Pattern<U::ISelectionItemProvider>(U::kSelectionItemPattern);
        auto* pSelect30 = row30.Pattern<U::ISelectionItemProvider>(U::kSelectionItemPattern);
        auto* pScroll30 = row30.Pattern<U::IScrollItemProvider>(U::kScrollItemPattern);
        ASSERT_TRUE(pSelect39 && pSelect30 && pScroll30);
        // Deletes the last row, so the rows before it keep their index. Row 0 has to go on
        // answering, which shows that one deleted row does not cut off the others.
        pList->DeleteItem(39);
        EXPECT_EQ(row39.Property(U::kNameProperty, v), U::kElementNotAvailable);
        EXPECT_EQ(pSelect39->Select(), U::kElementNotAvailable);
        IUnknown* pPattern = nullptr;
        EXPECT_EQ(row39.Simple()->GetPatternProvider(U::kSelectionItemPattern, &pPattern), U::kElementNotAvailable);
        EXPECT_EQ(row0.Text(U::kNameProperty), L"Macro 0");
        pTabs->DeleteItem(1);
        EXPECT_EQ(tab1.Property(U::kNameProperty, v), U::kElementNotAvailable);
        dlg.reports.clear();
        pm.RemoveControl(pList);
        EXPECT_EQ(row0.Property(U::kNameProperty, v), U::kElementNotAvailable);
        // The null pointer is rejected before the element looks whether its row still exists, so a
        // dead element answers E_POINTER here and "not available" on the next call.
        EXPECT_EQ(row30.Fragment()->get_BoundingRectangle(nullptr), E_POINTER);
        UiaRect rc;
        EXPECT_EQ(row30.Fragment()->get_BoundingRectangle(&rc), U::kElementNotAvailable);
        IRawElementProviderFragment* pNext = nullptr;
        EXPECT_EQ(row30.Fragment()->Navigate(NavigateDirection_NextSibling, &pNext), U::kElementNotAvailable);
        EXPECT_EQ(pNext, nullptr);
        EXPECT_EQ(pSelect30->Select(), U::kElementNotAvailable);
        EXPECT_EQ(pScroll30->ScrollIntoView(), U::kElementNotAvailable);
        EXPECT_TRUE(dlg.reports.empty());
        // The pattern pointers are plain references without an owner object. They have to be
        // released before the count after the block can match the baseline.
        for (IUnknown* p : { (IUnknown*)pSelect39, (IUnknown*)pSelect30, (IUnknown*)pScroll30 })
            p->Release();
        dlg.Close();
    }
    EXPECT_EQ(Internal::AccessibleObjectsForTesting(), nBaseline);
}

TEST(AccessibilityPatterns, ThroughThePlatform)
{
    if (VeskTest::RunningOnWine())
        GTEST_SKIP() << "Wine 8's uiautomationcore has no UiaGetPatternProvider (its stub ends the process); "
                        "the patterns are tested through the provider interfaces above";
    SettingsDialog s;
    ASSERT_TRUE(s.Open());
    const auto& api = VeskTest::UiaClient::Client();
    ASSERT_TRUE(api.GetPatternProvider && api.Invoke);
    // The window's first child is Close and the next one is Apply. The id is asserted before
    // anything is invoked, so a changed order does not press another button.
    NodeRef apply = NodeRef::FromWindow(s.Handle()).Go(NavigateDirection_FirstChild).Go(NavigateDirection_NextSibling);
    ASSERT_EQ(apply.Text(U::kAutomationIdProperty), L"11");
    VeskTest::UiaClient::PatternObject pattern = nullptr;
    ASSERT_EQ(api.GetPatternProvider(apply.Get(), U::kInvokePattern, &pattern), S_OK);
    ASSERT_TRUE(pattern);
    s.dlg.reports.clear();
    EXPECT_EQ(api.Invoke(pattern), S_OK);
    api.PatternRelease(pattern);
    // The invoke returns before the click has run, so the test pumps until both reports, the press
    // and the click, are there.
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return s.dlg.Codes(kApply).size() == 2; }));
    EXPECT_EQ(s.dlg.Codes(kApply), (std::vector<unsigned>{ 1, 2 }));
    s.dlg.Close();
}

// ---- lifetime -------------------------------------------------------------------------

TEST(AccessibilityLifetime, ElementsOutliveTheirControlsAndWindows)
{
    const long nBaseline = Internal::AccessibleObjectsForTesting();
    {
        SettingsDialog s;
        ASSERT_TRUE(s.Open());
        // Three elements for three ways to go: apply loses its button, snap loses its dialog, and
        // root stands for the window itself.
        Element apply = s.Of(kApply), snap = s.Of(kSnap), root = Element::Of(s.Manager(), nullptr);
        auto* pInvoke = apply.Pattern<U::IInvokeProvider>(U::kInvokePattern);
        ASSERT_TRUE(pInvoke && snap && root);
        EXPECT_EQ(apply.Text(U::kNameProperty), L"Apply");

        // The host deletes the button: every call on what a client holds
        // answers "not available".
        s.Manager().RemoveControl(s.dlg.GetControl(kApply));
        VARIANT v;
        EXPECT_EQ(apply.Property(U::kNameProperty, v), U::kElementNotAvailable);
        IRawElementProviderFragment* pNext = nullptr;
        EXPECT_EQ(apply.Fragment()->Navigate(NavigateDirection_Parent, &pNext), U::kElementNotAvailable);
        EXPECT_EQ(pNext, nullptr);
        UiaRect rc;
        EXPECT_EQ(apply.Fragment()->get_BoundingRectangle(&rc), U::kElementNotAvailable);
        // The pattern object was handed out before the button was deleted and is still referenced
        // here, so it has to notice by itself that its control is gone.
        EXPECT_EQ(pInvoke->Invoke(), U::kElementNotAvailable);
        IUnknown* pPattern = nullptr;
        EXPECT_EQ(apply.Simple()->GetPatternProvider(U::kInvokePattern, &pPattern), U::kElementNotAvailable);

        // A control the host deletes from its own report.
        s.dlg.onReport = [&](const ReportDialog::Report& r) {
            // Code 2 is the click, the second report of an invoke. Removing the button at that
            // moment destroys it while its own click is still being handled.
            if (r.id == kCalibrate && r.code == 2)
                s.pPanel->RemoveControl(s.dlg.GetControl(kCalibrate));
            return 0L;
        };
        Element calibrate = s.Of(kCalibrate);
        // S_OK, because the invoke was accepted while the button still existed. The button
        // disappears during the pumping at the end of Invoke, and the element outlives it.
        EXPECT_EQ(Invoke(calibrate), S_OK);
        EXPECT_EQ(s.dlg.GetControl(kCalibrate), nullptr);
        EXPECT_EQ(calibrate.Property(U::kNameProperty, v), U::kElementNotAvailable);

        // The window closes: the rest goes the same way.
        s.dlg.Close();
        EXPECT_EQ(snap.Property(U::kNameProperty, v), U::kElementNotAvailable);
        EXPECT_EQ(root.Fragment()->Navigate(NavigateDirection_FirstChild, &pNext), U::kElementNotAvailable);
        IRawElementProviderFragmentRoot* pRoot = nullptr;
        EXPECT_EQ(snap.Fragment()->get_FragmentRoot(&pRoot), U::kElementNotAvailable);
        // Released after the window has closed, and inside the block so that the count below
        // includes it.
        pInvoke->Release();
    }
    // Every reference the provider handed out came back.
    EXPECT_EQ(Internal::AccessibleObjectsForTesting(), nBaseline);
}

TEST(AccessibilityLifetime, CallsFromOtherThreadsRunOnTheWindowsThread)
{
    SettingsDialog s;
    ASSERT_TRUE(s.Open());
    Element snap = s.Of(kSnap);
    auto* pToggle = snap.Pattern<U::IToggleProvider>(U::kTogglePattern);
    ASSERT_TRUE(pToggle);
    std::wstring name;
    // Starts as a failure and the thread id as 0, which is not a valid id, so neither check can
    // pass unless the call and the report really took place.
    HRESULT hrToggle = E_FAIL;
    DWORD dwReportThread = 0;
    s.dlg.onReport = [&](const ReportDialog::Report&) {
        dwReportThread = GetCurrentThreadId();
        return 0L;
    };
    bool bDone = false;
    // The window's thread keeps its messages running (as a modal loop does)
    // while another thread reads and acts.
    std::thread worker([&] {
        name = snap.Text(U::kNameProperty);
        hrToggle = pToggle->Toggle();
        bDone = true;
    });
    // Pumping is what lets the worker's calls finish, since they are carried out on this thread.
    // Joining straight away would leave the two threads waiting for each other. The limit of ten
    // seconds ends the wait if an answer does not come.
    EXPECT_TRUE(VeskTest::PumpUntil([&] { return bDone; }, 10000));
    worker.join();
    EXPECT_EQ(name, L"Angle snapping");
    EXPECT_EQ(hrToggle, S_OK);
    // Snap was checked by Open, so a single toggle leaves it at 0. A call that ran twice would
    // have brought it back to 1.
    EXPECT_EQ(static_cast<CCheckButton*>(s.dlg.GetControl(kSnap))->GetCheck(), 0);
    EXPECT_EQ(dwReportThread, GetCurrentThreadId()) << "the report came from the worker";
    EXPECT_EQ(s.dlg.Codes(kSnap), (std::vector<unsigned>{ 7 }));

    s.dlg.Close();
    HRESULT hrAfter = S_OK;
    // This time nothing is pumped while the main thread waits in join. An element whose window is
    // gone therefore has to answer on the calling thread; a call that waited for the window's
    // thread would hang here.
    std::thread late([&] {
        VARIANT v;
        hrAfter = snap.Property(U::kNameProperty, v);
    });
    late.join();
    EXPECT_EQ(hrAfter, U::kElementNotAvailable);
    pToggle->Release();
}

TEST(AccessibilityLifetime, BadArgumentsGetNeutralAnswers)
{
    SettingsDialog s;
    ASSERT_TRUE(s.Open());
    Element apply = s.Of(kApply), root = Element::Of(s.Manager(), nullptr);
    EXPECT_EQ(apply.Simple()->GetPropertyValue(U::kNameProperty, nullptr), E_POINTER);
    EXPECT_EQ(apply.Simple()->GetPatternProvider(U::kInvokePattern, nullptr), E_POINTER);
    EXPECT_EQ(apply.Fragment()->Navigate(NavigateDirection_Parent, nullptr), E_POINTER);
    EXPECT_EQ(apply.Fragment()->get_BoundingRectangle(nullptr), E_POINTER);
    // Starts as a pointer that is not null, so the check below proves that Navigate wrote null for
    // a direction it does not know. pPattern further down is set up in the same way.
    IRawElementProviderFragment* pFragment = (IRawElementProviderFragment*)1;
    EXPECT_EQ(apply.Fragment()->Navigate((NavigateDirection)77, &pFragment), S_OK);
    EXPECT_EQ(pFragment, nullptr);
    VARIANT v;
    // An unknown property is no error: the call succeeds and leaves the variant empty, which is
    // how a provider says that it does not support one. The same holds for an unknown pattern and
    // its null pointer.
    EXPECT_EQ(apply.Property(123456, v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    IUnknown* pPattern = (IUnknown*)1;
    EXPECT_EQ(apply.Simple()->GetPatternProvider(-5, &pPattern), S_OK);
    EXPECT_EQ(pPattern, nullptr);
    IRawElementProviderFragmentRoot* pFragmentRoot = nullptr;
    // Only the window's element is a fragment root. A client that asks a button for it has to get
    // a refusal and not a second root.
    EXPECT_EQ(apply.Simple()->QueryInterface(IID_IRawElementProviderFragmentRoot, (void**)&pFragmentRoot),
              E_NOINTERFACE);
    // Names for nothing, or for a control of no window, change nothing.
    s.Manager().SetAccessibleName(nullptr, L"x");
    s.Manager().SetAccessibleDescription(s.dlg.GetControl(kApply), nullptr);
    // Belongs to no dialog, as its parent is null, so the manager has no place for it in the tree
    // and the element comes out empty.
    MButton stray(nullptr, 5, CRect(0, 0, 10, 10), L"Stray");
    EXPECT_FALSE(Element::Of(s.Manager(), &stray));
    EXPECT_EQ(apply.Text(U::kNameProperty), L"Apply");
    s.dlg.Close();
    EXPECT_EQ(s.Manager().DescribeAccessibleTree(), CString());
}

// ---- keyboard --------------------------------------------------------------------------

// Tab and Shift+Tab as the message loop hands them to the window.
void PressTab(ReportDialog& dlg, bool bShift = false)
{
    // keys lives to the end of the function, so Shift counts as held while the message is handled
    // and while the queue runs. For a plain Tab the set is empty.
    VeskTest::HeldKeys keys = bShift ? VeskTest::HeldKeys{ VK_SHIFT } : VeskTest::HeldKeys{};
    MSG msg = {};
    msg.hwnd = dlg.Handle();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    msg.lParam = 1;
    // Called directly because a SendMessage would go past this step, in which the dialog takes Tab
    // as navigation. The keys for a control itself, such as Space, are sent to the window instead.
    dlg.PreTranslateMessage(&msg);
    VeskTest::PumpUntilIdle();
}

// How many pixels of the cue colour lie on the ring one pixel inside rc.
int CuePixels(const Pixels& px, const CRect& rc, uint32_t rgb)
{
    // The horizontal loop covers the ring's corners, so the vertical one starts and ends one pixel
    // further in and does not count them again. The result can therefore be compared exactly with
    // Ring.
    int n = 0;
    for (int x = rc.left + 1; x < rc.right - 1; ++x)
        n += (px.RgbAt(x, rc.top + 1) == rgb) + (px.RgbAt(x, rc.bottom - 2) == rgb);
    for (int y = rc.top + 2; y < rc.bottom - 2; ++y)
        n += (px.RgbAt(rc.left + 1, y) == rgb) + (px.RgbAt(rc.right - 2, y) == rgb);
    return n;
}

int Ring(const CRect& rc)
{
    // The number of pixels CuePixels visits: for 80 x 30 that is 2 x 78 + 2 x 26 = 208. Equality
    // means an unbroken ring, with nothing drawn over any part of it.
    return 2 * (rc.Width() - 2) + 2 * (rc.Height() - 4);
}

TEST(AccessibilityKeyboard, TabMovesAVisibleCueAndSpaceAndEnterClick)
{
    EventLog events;
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 100));
    SetFocus(dlg.Handle());
    const CRect rcA(10, 10, 90, 40), rcB(110, 10, 190, 40), rcC(210, 10, 290, 40);
    MControl* pA = dlg.CreateControl(L"MButton", 1, rcA, L"A", 1, 1);
    MControl* pB = dlg.CreateControl(L"MButton", 2, rcB, L"B", 1, 1);
    MControl* pC = dlg.CreateControl(L"MButton", 3, rcC, L"C", 1, 1);
    // A and B become tab stops and C does not. C later shows that a button without a tab stop can
    // be given the focus but takes no keys.
    pA->SetTabStop(1);
    pB->SetTabStop(1);
    const COLORREF clrCue = RGB(0, 255, 128);
    dlg.Manager().SetFocusCueColor(clrCue);
    const uint32_t rgbCue = VeskTest::RgbOf(clrCue);
    VeskTest::PumpUntilIdle();

    // Before any Tab: no cue anywhere, whatever has the focus.
    dlg.Manager().SetFocusControl(pA);
    VeskTest::PumpUntilIdle();
    Pixels px = VeskTest::CaptureClient(dlg.Handle());
    EXPECT_EQ(CuePixels(px, rcA, rgbCue), 0);

    PressTab(dlg);
    // The focus was on A, so one Tab goes to B, the next tab stop. Only now does the cue appear,
    // since the keyboard has been used to move.
    EXPECT_EQ(dlg.Manager().GetFocusControl(), pB);
    px = VeskTest::CaptureClient(dlg.Handle());
    VeskTest::SavePng(px, VeskTest::ArtifactPath(L"accessibility_focus_cue.png"));
    EXPECT_EQ(CuePixels(px, rcB, rgbCue), Ring(rcB)) << "the cue rings the focus control";
    EXPECT_EQ(CuePixels(px, rcA, rgbCue), 0);
    // At least one and not exactly one, as the test does not care how often the focus is
    // announced, just that B's own id is among the events.
    EXPECT_GE(events.Count(U::kAutomationFocusChangedEvent, 2), 1);

    PressTab(dlg, true);
    EXPECT_EQ(dlg.Manager().GetFocusControl(), pA);
    px = VeskTest::CaptureClient(dlg.Handle());
    EXPECT_EQ(CuePixels(px, rcA, rgbCue), Ring(rcA));
    EXPECT_EQ(CuePixels(px, rcB, rgbCue), 0) << "the old cue is gone";
    EXPECT_GE(events.Count(U::kAutomationFocusChangedEvent, 1), 1);

    // The root knows the focus; a client can move it.
    Element root = Element::Of(dlg.Manager(), nullptr);
    IRawElementProviderFragmentRoot* pRoot = nullptr;
    root.Simple()->QueryInterface(IID_IRawElementProviderFragmentRoot, (void**)&pRoot);
    ASSERT_TRUE(pRoot);
    IRawElementProviderFragment* pFocus = nullptr;
    EXPECT_EQ(pRoot->GetFocus(&pFocus), S_OK);
    EXPECT_EQ(Element(pFocus).Text(U::kAutomationIdProperty), L"1");
    pRoot->Release();
    EXPECT_EQ(Element::Of(dlg.Manager(), pA).Flag(U::kHasKeyboardFocusProperty), 1);
    // A client may put the focus on a control that Tab would pass over. The focus goes back to A
    // afterwards, because the key tests below expect their reports from id 1.
    EXPECT_EQ(Element::Of(dlg.Manager(), pC).Fragment()->SetFocus(), S_OK);
    EXPECT_EQ(dlg.Manager().GetFocusControl(), pC);
    dlg.Manager().SetFocusControl(pA);

    // Space presses on the way down and clicks on the way up; Enter clicks.
    dlg.reports.clear();
    SendMessageW(dlg.Handle(), WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_EQ(dlg.Codes(1), (std::vector<unsigned>{ 1 }));
    // Bit 30 says that the key was already down, as Windows sets it while a key repeats. The
    // repeat must not add a second press, so the trail after the release is still one press and
    // one click.
    SendMessageW(dlg.Handle(), WM_KEYDOWN, VK_SPACE, 1 | (1 << 30));  // the key repeats
    SendMessageW(dlg.Handle(), WM_KEYUP, VK_SPACE, (LPARAM)0xC0000001);
    EXPECT_EQ(dlg.Codes(1), (std::vector<unsigned>{ 1, 2 }));
    // Enter needs no release: press and click both come with the key down, which adds { 1, 2 } to
    // the codes.
    SendMessageW(dlg.Handle(), WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(dlg.Codes(1), (std::vector<unsigned>{ 1, 2, 1, 2 }));

    // Tab away while Space is held: the press ends without a click.
    SendMessageW(dlg.Handle(), WM_KEYDOWN, VK_SPACE, 1);
    // The focus goes from A to B while A is pressed. A keeps its press without a click, so its
    // trail ends in a single 1, and the key-up that now arrives at B must not count as a click
    // there.
    PressTab(dlg);
    SendMessageW(dlg.Handle(), WM_KEYUP, VK_SPACE, (LPARAM)0xC0000001);
    EXPECT_EQ(dlg.Codes(1), (std::vector<unsigned>{ 1, 2, 1, 2, 1 }));
    EXPECT_TRUE(dlg.Codes(2).empty()) << "Space came up on another button";

    // A mouse press hides the cue.
    VeskTest::SendClick(dlg.Handle(), 150, 80);
    VeskTest::PumpUntilIdle();
    px = VeskTest::CaptureClient(dlg.Handle());
    // B got the focus with the last Tab and would carry the ring. The click at (150, 80) fell on
    // the empty part of the dialog below the buttons, so no button was pressed to hide it.
    EXPECT_EQ(CuePixels(px, rcB, rgbCue), 0);

    // A push button that is no tab stop takes no keys, as before.
    dlg.reports.clear();
    dlg.Manager().SetFocusControl(pC);
    SendMessageW(dlg.Handle(), WM_KEYDOWN, VK_SPACE, 1);
    SendMessageW(dlg.Handle(), WM_KEYUP, VK_SPACE, (LPARAM)0xC0000001);
    SendMessageW(dlg.Handle(), WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_TRUE(dlg.reports.empty());

    // The host switches the cue off.
    dlg.Manager().SetFocusCue(0);
    dlg.Manager().SetFocusControl(pB);
    // Moves with the keyboard again, from B back to A, because that is what brought the cue up
    // before. With the cue switched off, A's ring has to stay free of its colour.
    PressTab(dlg, true);
    px = VeskTest::CaptureClient(dlg.Handle());
    EXPECT_EQ(CuePixels(px, rcA, rgbCue), 0);
    dlg.Close();
}

TEST(AccessibilityKeyboard, DefaultCueStandsOutOnTheDefaultSkin)
{
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(240, 60));
    SetFocus(dlg.Handle());
    const CRect rc(20, 14, 140, 46);
    auto* pButton = static_cast<MButton*>(dlg.CreateControl(L"MButton", 1, rc, L"Apply", 1, 1));
    // Stands beside the tested button for the saved picture; nothing is asserted about it. It is
    // no tab stop, so the Tab below has one place to go.
    auto* pPrimary = static_cast<MButton*>(dlg.CreateControl(L"MButton", 2, CRect(150, 14, 230, 46), L"OK", 1, 1));
    pButton->SetImage(L"btn_push.png", 4);
    pPrimary->SetImage(L"btn_primary.png", 4);
    pButton->SetTabStop(1);
    PressTab(dlg);
    ASSERT_EQ(dlg.Manager().GetFocusControl(), pButton);
    const Pixels px = VeskTest::CaptureClient(dlg.Handle());
    VeskTest::SavePng(px, VeskTest::ArtifactPath(L"accessibility_default_cue.png"));
    // The colour is the cue's default, as this test sets none. For 120 x 32 the ring has 2 x 118 +
    // 2 x 28 = 292 pixels, and all of them have to show over the button's picture.
    EXPECT_EQ(CuePixels(px, rc, VeskTest::RgbOf(RGB(255, 196, 0))), Ring(rc));
    dlg.Close();
}

// Globals because a WinEvent callback gets no context pointer. The window is set before the hook
// is installed, so the callback can already sort out the events of other windows.
HWND g_hFocusWindow = nullptr;
std::vector<LONG> g_focusChildren;
void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD dwEvent, HWND hWnd, LONG idObject, LONG idChild, DWORD, DWORD)
{
    // The hook covers the whole process, so focus changes of other windows and of objects other
    // than the client area arrive here as well and are dropped.
    if (dwEvent == EVENT_OBJECT_FOCUS && hWnd == g_hFocusWindow && idObject == OBJID_CLIENT)
        g_focusChildren.push_back(idChild);
}

TEST(AccessibilityKeyboard, FocusAlsoReachesOlderClients)
{
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 100));
    SetFocus(dlg.Handle());
    MControl* pA = dlg.CreateControl(L"MButton", 1, CRect(10, 10, 90, 40), L"A", 1, 1);
    pA->SetTabStop(1);
    g_hFocusWindow = dlg.Handle();
    g_focusChildren.clear();
    // Out of context means that the events come through this thread's message queue, which is why
    // the test pumps after pressing Tab. The process id limits the hook to this program, and the
    // thread id of 0 takes in its threads.
    HWINEVENTHOOK hHook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, OnWinEvent,
                                          GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hHook);
    PressTab(dlg);
    VeskTest::PumpUntil([] { return !g_focusChildren.empty(); }, 1000);
    // Removed before the assertion, which may leave the test early and would otherwise leave the
    // hook behind.
    UnhookWinEvent(hHook);
    ASSERT_FALSE(g_focusChildren.empty());
    // Positive child ids are positions counted from 1 and 0 is the object itself, so a negative
    // number cannot be mistaken for either.
    EXPECT_LT(g_focusChildren.back(), 0) << "a control's element, numbered as windowless content is";

    // The client object of the window.
    IAccessible* pAccessible = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(dlg.Handle(), OBJID_CLIENT, IID_IAccessible, (void**)&pAccessible), S_OK);
    ASSERT_TRUE(pAccessible);
    long nChildren = -1;
    pAccessible->get_accChildCount(&nChildren);
    pAccessible->Release();
    // Wine 8's oleacc answers with its default client object, which does not
    // reach UI Automation providers.
    if (!VeskTest::RunningOnWine()) {
        EXPECT_EQ(nChildren, 1) << "the platform serves older clients from the same tree";
    }
    dlg.Close();
}

// ---- events ----------------------------------------------------------------------------

TEST(AccessibilityEvents, ToggleNameAndStructureChanges)
{
    EventLog events;
    SettingsDialog s;
    ASSERT_TRUE(s.Open());
    Element snap = s.Of(kSnap), root = Element::Of(s.Manager(), nullptr);
    ASSERT_TRUE(snap && root);
    VeskTest::PumpUntilIdle();
    // Opening the dialog and creating its controls raised events of their own. They are dropped
    // here so that the exact counts below belong to the two changes alone.
    g_events.clear();

    // Snap was checked by Open, so this is a real change. It and the new title each have to raise
    // one event, told apart by their property id.
    static_cast<CCheckButton*>(s.dlg.GetControl(kSnap))->SetCheck(0);
    static_cast<CCheckButton*>(s.dlg.GetControl(kSnap))->SetTitle(L"Angle snap");
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(events.Count(U::kAutomationPropertyChangedEvent, kSnap, U::kToggleToggleStateProperty), 1);
    EXPECT_EQ(events.Count(U::kAutomationPropertyChangedEvent, kSnap, U::kNameProperty), 1);
    EXPECT_EQ(snap.Text(U::kNameProperty), L"Angle snap");

    g_events.clear();
    s.dlg.CreateControl(L"MButton", 40, CRect(200, 40, 300, 70), L"New", 1, 1);
    VeskTest::PumpUntilIdle();
    // Counted under control 0, since the event is about the window's tree and not about the new
    // button.
    EXPECT_EQ(events.Count(U::kStructureChangedEvent, 0), 1);
    g_events.clear();
    s.Manager().RemoveControl(s.dlg.GetControl(40));
    s.Manager().Invalidate();
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(events.Count(U::kStructureChangedEvent, 0), 1);
    g_events.clear();
    // Hiding a control takes it out of the tree as well.
    s.dlg.GetControl(kClose)->SetVisible(0);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(events.Count(U::kStructureChangedEvent, 0), 1);
    s.dlg.Close();
}

// A held row tells when it is selected or no longer is; rows added or
// deleted change the tree's structure.
TEST(AccessibilityEvents, RowsTellTheirSelectionAndTheirCount)
{
    EventLog events;
    ReportDialog dlg;
    ASSERT_TRUE(dlg.Open(400, 300));
    MListBox* pList = nullptr;
    DListBox* pSteps = nullptr;
    AddTwoLists(dlg, pList, pSteps);
    Element list = Element::Of(dlg.Manager(), pList);
    // The rows are held for the whole test. They are the one that loses the selection and the one
    // that gains it.
    Element row2 = ChildAt(list, 2), row3 = ChildAt(list, 3);
    ASSERT_TRUE(row2 && row3);
    VeskTest::PumpUntilIdle();
    g_events.clear();

    pList->SetCurSel(3);
    dlg.Manager().Invalidate();
    VeskTest::PumpUntilIdle();
    // Both events are counted under the list's id, 5, as a row has no control id of its own.
    EXPECT_EQ(events.Count(U::kAutomationPropertyChangedEvent, 5, U::kSelectionItemIsSelectedProperty), 2)
        << "row 2 left the selection, row 3 joined it";
    // A moved selection leaves the tree as it was, so no structure event may come with it. The
    // deletion below is the opposite case: 39 rows instead of 40.
    EXPECT_EQ(events.Count(U::kStructureChangedEvent, 0), 0);
    g_events.clear();
    pList->DeleteItem(39);
    dlg.Manager().Invalidate();
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(events.Count(U::kStructureChangedEvent, 0), 1);
    dlg.Close();
}

} // namespace
