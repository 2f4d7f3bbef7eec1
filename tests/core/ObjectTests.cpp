/*
 * Checks how MObject compares class names and how a control's report travels up a chain of
 * parents. Small subclasses stand in for real controls: one supplies a class name, one forwards
 * reports to its parent, and one at the top records them and answers. The answer returns through
 * the same chain of calls, so a test can check both what arrived and what came back.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using Vesk::CRect;
using Vesk::MControl;
using Vesk::MObject;

namespace {

// Overrides the class name only, so IsClass is tested in its inherited form. The pointer is stored
// without a copy, so the text must outlive the object; the tests pass literals.
struct Named : MObject {
    const wchar_t* name;
    explicit Named(const wchar_t* n) : name(n) {}
    const wchar_t* GetClassNameW() const override { return name; }
};

// A container that passes its children's reports on unchanged.
struct PassingPanel : MObject {
    MObject* parent;
    explicit PassingPanel(MObject* p) : parent(p) {}
    long OnBaseMessage(unsigned int id, unsigned int code, unsigned int wParam, long lParam) override
    {
        // Without a parent the chain ends here with 0, the same answer the base class gives.
        return parent ? parent->OnBaseMessage(id, code, wParam, lParam) : 0;
    }
};

struct Report {
    unsigned int id, code, wParam;
    long lParam;
};

// The top of a parent chain, answering every report.
struct Receiver : MObject {
    std::vector<Report> reports;
    long OnBaseMessage(unsigned int id, unsigned int code, unsigned int wParam, long lParam) override
    {
        reports.push_back({ id, code, wParam, lParam });
        // A value other than the base's 0, so a test can tell an answered report from a dropped
        // one.
        return 42;
    }
};

} // namespace

TEST(MObject, IsClassComparesWholeNamesExactly)
{
    Named control(L"MControl");
    Named radio(L"RadioButton");
    struct Case { MObject* object; const wchar_t* name; int expected; };
    // Covers a different case, one letter too many, one too few and a null name, so neither a
    // prefix nor a case-blind comparison would pass.
    const Case cases[] = {
        { &control, L"MControl", 1 },
        { &control, L"mcontrol", 0 },
        { &control, L"MControlX", 0 },
        { &control, L"MContro", 0 },
        { &control, nullptr, 0 },
        { &radio, L"MControl", 0 },
        { &radio, L"RadioButton", 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.object->IsClass(c.name)) << (c.name ? c.name : L"(null)");
}

TEST(MObject, BaseAnswersNullNamesAndDropsCalls)
{
    MObject base;
    EXPECT_EQ(nullptr, base.GetClassNameW());
    EXPECT_EQ(nullptr, base.GetObjectClass());
    EXPECT_EQ(nullptr, base.BaseObjectClassName());
    // A null class name is never equal to anything, not even to null.
    EXPECT_EQ(0, base.IsClass(L"MDialog"));
    EXPECT_EQ(0, base.IsClass(nullptr));
    EXPECT_EQ(0, base.OnBaseMessage(1, 2, 3, 4));
    EXPECT_EQ(0, base.OnControlUpdate(CRect(0, 0, 10, 10), 1, nullptr));

    MObject copy(base);
    copy = base;
    EXPECT_EQ(nullptr, copy.GetClassNameW());
}

TEST(MObject, ReportClimbsUnchangedThroughPassingContainers)
{
    Receiver dialog;
    PassingPanel outer(&dialog);
    PassingPanel inner(&outer);
    EXPECT_EQ(42, inner.OnBaseMessage(1001, 2, 7, -9));
    ASSERT_EQ(1u, dialog.reports.size());
    EXPECT_EQ(1001u, dialog.reports[0].id);
    EXPECT_EQ(2u, dialog.reports[0].code);
    EXPECT_EQ(7u, dialog.reports[0].wParam);
    EXPECT_EQ(-9, dialog.reports[0].lParam);

    // A parent that is no container drops the report.
    Named plain(L"MControl");
    PassingPanel orphan(&plain);
    EXPECT_EQ(0, orphan.OnBaseMessage(5, 2, 0, 0));
}
