// The two control factories, the window's and the panel's: which class
// names each accepts (exactly, case-sensitively), what it makes of them, and
// how the factory's two integers reach the constructors.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Vesk;

namespace {

struct FactoryCase {
    const wchar_t* pszName;
    bool bWindow;  // the window's factory makes it
    bool bPanel;   // the panel's factory makes it
    std::function<bool(MControl*)> isRightClass;
    const wchar_t* pszClassName;  // what the control answers
    bool bTakesTitle;
    bool bSecondIsEnabled;  // else the enabled flag is the constant 1
};

template <class T>
std::function<bool(MControl*)> Is()
{
    return [](MControl* p) { return dynamic_cast<T*>(p) != nullptr; };
}

const FactoryCase kCases[] = {
    { L"MButton", true, true, Is<MButton>(), L"MControl", true, true },
    { L"CImageButton", true, true, Is<CImageButton>(), L"MControl", true, true },
    { L"CTextButton", true, true, Is<CTextButton>(), L"MControl", true, true },
    { L"CIconButton", true, true, Is<CIconButton>(), L"MControl", true, true },
    { L"CHelpButton", true, true, Is<CHelpButton>(), L"MControl", true, true },
    { L"LongPressButton", false, true, Is<LongPressButton>(), L"MControl", true, false },
    { L"CCheckButton", true, true, Is<CCheckButton>(), L"MControl", true, true },
    { L"CRadioButton", true, true, Is<CRadioButton>(), L"RadioButton", true, true },
    { L"CSelectButton", true, true, Is<CSelectButton>(), L"CSelectButton", true, true },
    { L"CSwitchButton", true, true, Is<CSwitchButton>(), L"MControl", false, true },
    { L"TextCheckButton", true, false, Is<TextCheckButton>(), L"MControl", true, false },
    // The edit takes the factory's title as its tip; its title starts empty.
    { L"MEdit", true, true, Is<MEdit>(), L"MControl", false, true },
    { L"MSpinButton", true, true, Is<MSpinButton>(), L"MControl", false, false },
    { L"NumberEdit", false, true, Is<NumberEdit>(), L"MControl", false, false },
    { L"NumberEdit2", false, true, Is<NumberEdit2>(), L"MControl", false, false },
};

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Open(400, 300));
        panel = new MPanel(&dlg, 900, CRect(0, 0, 400, 300), 1);
        dlg.Add(panel);
    }
    VeskTest::ReportDialog dlg;
    MPanel* panel = nullptr;
};

} // namespace

TEST_F(FactoryTest, EachFactoryMakesItsClassesByExactName)
{
    unsigned int uID = 10;
    for (const FactoryCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.pszName).c_str());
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
            EXPECT_EQ(static_cast<MObject*>(panel), pPanel->GetParantObject());
        }
        if (pWindow) {
            EXPECT_EQ(static_cast<MObject*>(&dlg), pWindow->GetParantObject());
        }

        // Names are compared exactly.
        std::wstring lower(c.pszName);
        for (wchar_t& ch : lower)
            ch = (wchar_t)towlower(ch);
        EXPECT_EQ(nullptr, dlg.CreateControl(lower.c_str(), ++uID, CRect(), L"", 1, 1));
        EXPECT_EQ(nullptr, panel->CreateControl(lower.c_str(), ++uID, CRect(), L"", 1, 1));
    }
    EXPECT_EQ(nullptr, dlg.CreateControl(L"", 1, CRect(), L"", 1, 1));
    EXPECT_EQ(nullptr, panel->CreateControl(nullptr, 1, CRect(), L"", 1, 1));
}

TEST_F(FactoryTest, TheFactoriesPassTitleVisibleAndEnabledFlags)
{
    unsigned int uID = 100;
    for (const FactoryCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.pszName).c_str());
        MControl* p = c.bWindow ? dlg.CreateControl(c.pszName, ++uID, CRect(0, 0, 40, 20), L"Title", 0, 0)
                                : panel->CreateControl(c.pszName, ++uID, CRect(0, 0, 40, 20), L"Title", 0, 0);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0, p->IsVisible());
        EXPECT_EQ(c.bSecondIsEnabled ? 0 : 1, p->IsEnabled());
        auto* pText = dynamic_cast<MControlFont*>(p);
        ASSERT_NE(nullptr, pText);
        EXPECT_STREQ(c.bTakesTitle ? L"Title" : L"", pText->GetTitle().GetString());
    }
}
