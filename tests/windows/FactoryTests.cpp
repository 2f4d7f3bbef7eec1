// The two control factories, the window's and the panel's: which class
// names each accepts (exactly, case-sensitively), what it makes of them, and
// how the factory's two integers reach the constructors.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Vesk;

namespace {

// A row of the table both tests walk through. At least one of the two factory flags has to be
// true, or the flag test below has no control to examine and stops.
struct FactoryCase {
    const wchar_t* pszName;
    bool bWindow;  // the window's factory makes it
    bool bPanel;   // the panel's factory makes it
    std::function<bool(MControl*)> isRightClass;
    // Need not equal the name used for creation: many classes answer L"MControl", so the class
    // itself is checked separately through `isRightClass`.
    const wchar_t* pszClassName;  // what the control answers
    // Tells whether GetTitle returns the factory's title. It is false both for controls without a
    // title and for text controls that use the string otherwise or ignore it.
    bool bTakesTitle;
    int nEnabledWithZero;  // what IsEnabled answers when the factory's second integer is 0
};

// The cast accepts T and classes derived from it, so a match does not prove that the object is
// exactly a T.
template <class T>
std::function<bool(MControl*)> Is()
{
    return [](MControl* p) { return dynamic_cast<T*>(p) != nullptr; };
}

// A class added to or removed from either factory needs its row changed here. A row with a single
// true flag also checks that the other factory answers null for that name.
const FactoryCase kCases[] = {
    { L"MButton", true, true, Is<MButton>(), L"MControl", true, 0 },
    { L"CImageButton", true, true, Is<CImageButton>(), L"MControl", true, 0 },
    { L"CTextButton", true, true, Is<CTextButton>(), L"MControl", true, 0 },
    { L"CIconButton", true, true, Is<CIconButton>(), L"MControl", true, 0 },
    { L"CHelpButton", true, true, Is<CHelpButton>(), L"MControl", true, 0 },
    { L"LongPressButton", false, true, Is<LongPressButton>(), L"MControl", true, 1 },
    { L"CCheckButton", true, true, Is<CCheckButton>(), L"MControl", true, 0 },
    { L"CRadioButton", true, true, Is<CRadioButton>(), L"RadioButton", true, 0 },
    { L"CSelectButton", true, true, Is<CSelectButton>(), L"CSelectButton", true, 0 },
    { L"CSwitchButton", true, true, Is<CSwitchButton>(), L"MControl", false, 0 },
    { L"TextCheckButton", true, false, Is<TextCheckButton>(), L"MControl", true, 1 },
    { L"MText", true, true, Is<MText>(), L"MControl", true, 0 },  // a label is always made disabled
    { L"CArea", true, true, Is<CArea>(), L"MControl", false, 1 },
    { L"MPicture", true, true, Is<MPicture>(), L"MControl", false, 0 },
    { L"CPhotoFrame", true, true, Is<CPhotoFrame>(), L"MControl", false, 0 },
    { L"CSliderPicture", true, true, Is<CSliderPicture>(), L"MControl", false, 0 },
    { L"CGifPicture", true, true, Is<CGifPicture>(), L"MControl", false, 0 },
    { L"MProgress", true, true, Is<MProgress>(), L"MControl", false, 0 },
    { L"CTimerButton", true, true, Is<CTimerButton>(), L"MControl", true, 0 },
    { L"UpgradeButton", false, true, Is<UpgradeButton>(), L"MControl", true, 1 },
    { L"DownloadButton", false, true, Is<DownloadButton>(), L"MControl", true, 1 },
    // The edit takes the factory's title as its tip; its title starts empty.
    { L"MEdit", true, true, Is<MEdit>(), L"MControl", false, 0 },
    { L"MSpinButton", true, true, Is<MSpinButton>(), L"MControl", false, 1 },
    { L"NumberEdit", false, true, Is<NumberEdit>(), L"MControl", false, 1 },
    { L"NumberEdit2", false, true, Is<NumberEdit2>(), L"MControl", false, 1 },
    // The editors take the factory's title as their tip and are always enabled.
    { L"MRichEdit", true, true, Is<MRichEdit>(), L"MControl", false, 1 },
    { L"MEditEx", true, true, Is<MEditEx>(), L"MControl", false, 1 },
    { L"CSpinButton", true, true, Is<CSpinButton>(), L"MControl", false, 1 },
    { L"MComboBox", true, true, Is<MComboBox>(), L"MControl", false, 0 },
    { L"MTabCtrl", true, true, Is<MTabCtrl>(), L"MControl", false, 0 },
    { L"MTabLayout", true, true, Is<MTabLayout>(), L"MControl", false, 1 },
    { L"MenuItem", true, true, Is<MenuItem>(), L"MenuItem", true, 1 },
    { L"CComboBoxList", true, false, Is<CComboBoxList>(), L"MControl", false, 1 },
    { L"MButton2", false, true, Is<MButton2>(), L"MButton2", false, 1 },
    { L"MButton3", false, true, Is<MButton3>(), L"MControl", false, 1 },
    { L"MComboBox2", false, true, Is<MComboBox2>(), L"MComboBox2", false, 1 },
};

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Open(400, 300));
        // The panel has the dialog as its parent and is created anew for each test, so both
        // factories are tried within the same window.
        panel = new MPanel(&dlg, 900, CRect(0, 0, 400, 300), 1);
        dlg.Add(panel);
    }
    VeskTest::ReportDialog dlg;
    MPanel* panel = nullptr;
};

} // namespace

TEST_F(FactoryTest, EachFactoryMakesItsClassesByExactName)
{
    // Each row uses up four ids, whether a control results or not. Counting from 11, they stay
    // well below the panel's own 900.
    unsigned int uID = 10;
    for (const FactoryCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.pszName).c_str());
        // Both factories are asked for every name, even where the row expects nothing, so an
        // unexpected extra class is noticed as well.
        MControl* pWindow = dlg.CreateControl(c.pszName, ++uID, CRect(0, 0, 40, 20), L"T", 1, 1);
        MControl* pPanel = panel->CreateControl(c.pszName, ++uID, CRect(0, 0, 40, 20), L"T", 1, 1);
        EXPECT_EQ(c.bWindow, pWindow != nullptr);
        EXPECT_EQ(c.bPanel, pPanel != nullptr);
        for (MControl* p : { pWindow, pPanel }) {
            if (!p)
                continue;
            EXPECT_TRUE(c.isRightClass(p));
            EXPECT_STREQ(c.pszClassName, p->GetClassNameW());
            EXPECT_EQ(&dlg.Manager(), p->GetManager()) << "made with the window's paint manager";
        }
        if (pPanel) {
            // The parent is the object whose factory was called, not the window in both cases. The
            // cast compares the pointers as the common base type.
            EXPECT_EQ(static_cast<MObject*>(panel), pPanel->GetParantObject());
        }
        if (pWindow) {
            EXPECT_EQ(static_cast<MObject*>(&dlg), pWindow->GetParantObject());
        }

        // Names are compared exactly.
        std::wstring lower(c.pszName);
        // L"MButton" becomes L"mbutton". Every name in the table has a capital letter, so the
        // lowered form differs from it each time and both factories must refuse it.
        for (wchar_t& ch : lower)
            ch = (wchar_t)towlower(ch);
        EXPECT_EQ(nullptr, dlg.CreateControl(lower.c_str(), ++uID, CRect(), L"", 1, 1));
        EXPECT_EQ(nullptr, panel->CreateControl(lower.c_str(), ++uID, CRect(), L"", 1, 1));
    }
    EXPECT_EQ(nullptr, dlg.CreateControl(L"", 1, CRect(), L"", 1, 1));
    // Null must be refused like an unknown name and not be compared as a string.
    EXPECT_EQ(nullptr, panel->CreateControl(nullptr, 1, CRect(), L"", 1, 1));
}

TEST_F(FactoryTest, TheFactoriesPassTitleVisibleAndEnabledFlags)
{
    unsigned int uID = 100;
    for (const FactoryCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.pszName).c_str());
        // The window's factory is preferred, and the panel's is used for classes that it alone
        // makes. A class known to both is thus checked here through the window only.
        MControl* p = c.bWindow ? dlg.CreateControl(c.pszName, ++uID, CRect(0, 0, 40, 20), L"Title", 0, 0)
                                : panel->CreateControl(c.pszName, ++uID, CRect(0, 0, 40, 20), L"Title", 0, 0);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0, p->IsVisible());
        // Some classes ignore the second integer and stay enabled although 0 was passed, which is
        // why the expected value comes from the row.
        EXPECT_EQ(c.nEnabledWithZero, p->IsEnabled());
        // GetTitle is reached through MControlFont. A control without that base has no title to
        // compare, so its row must not claim one.
        auto* pText = dynamic_cast<MControlFont*>(p);
        if (!pText) {
            EXPECT_FALSE(c.bTakesTitle) << "only text controls take a title";
            continue;
        }
        // For a text control that does not take the title, an empty string is required, so a title
        // that slipped through would show.
        EXPECT_STREQ(c.bTakesTitle ? L"Title" : L"", pText->GetTitle().GetString());
    }
}
