// The combo box and its drop-down through a real dialog: the real pointer
// opens, chooses and closes the drop-down window; looks are read back from
// the dialog's pixels and from the drop-down's paint manager (the drop-down
// is layered, and layered windows cannot be read from the screen under
// Wine without a window manager).
#include "lists/ComboBox.h"
#include "core/Internal.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Vesk::CComboBoxList;
using Vesk::CComboBoxWnd;
using Vesk::CRect;
using Vesk::CString;
using Vesk::kCodeClick;
using Vesk::MComboBox;
using Vesk::MWindow;
using VeskTest::Pixels;
using VeskTest::ReportDialog;

namespace {

const COLORREF kBack = RGB(20, 22, 27);
// The combo skin: four frames of 60 x 30, each a body colour with its right
// 32 pixels (the arrow) in a colour of its own.
const uint32_t kBody[4] = { 0xFF204060, 0xFF306090, 0xFF4080C0, 0xFF505050 };
const uint32_t kArrow[4] = { 0xFFA02020, 0xFFC03030, 0xFFE04040, 0xFF808080 };
const int kFrameWidth = 60;

using VeskTest::FindDropDown;

CComboBoxList* ListOf(HWND hDrop)
{
    auto* pDrop = hDrop ? dynamic_cast<CComboBoxWnd*>((MWindow*)GetWindowLongPtrW(hDrop, GWLP_USERDATA)) : nullptr;
    return pDrop ? pDrop->GetList() : nullptr;
}

// The list as its paint manager draws it, read from the manager.
Pixels ListPixels(CComboBoxList* pList)
{
    Pixels out;
    if (!pList || !pList->GetManager())
        return out;
    const CRect rc = pList->GetRect();
    HBITMAP hBitmap = pList->GetManager()->GetDropBitmap(pList, CRect(0, 0, rc.Width(), rc.Height()), 0);
    out = VeskTest::CaptureBitmap(hBitmap);
    if (hBitmap)
        DeleteObject(hBitmap);
    return out;
}

bool Near(uint32_t rgb, uint32_t expected, int tolerance = 6)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs((int)((rgb >> shift) & 0xFF) - (int)((expected >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Opens the protected state of a combo.
class Combo : public MComboBox {
public:
    using MComboBox::MComboBox;
    int State() const { return m_nState; }
    bool ClosedByClick() const { return m_bClosedByClick; }
    CComboBoxWnd* DropDown() const { return m_pComboWnd; }
};

struct ComboTest : ::testing::Test {
    // Declared before the dialog: the dialog (and its image cache) goes first.
    VeskTest::SkinFile skin{ L"combo_test_box.png" };
    ReportDialog dlg;
    HWND h = nullptr;
    int popupsBefore = 0;

    void SetUp() override
    {
        Pixels strip;
        strip.width = 4 * kFrameWidth;
        strip.height = 30;
        strip.argb.resize((size_t)strip.width * strip.height);
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < strip.width; ++x) {
                const int f = x / kFrameWidth;
                strip.argb[(size_t)y * strip.width + x] = x % kFrameWidth >= kFrameWidth - 32 ? kArrow[f] : kBody[f];
            }
        ASSERT_TRUE(VeskTest::SavePng(strip, skin.Path()));
        popupsBefore = Vesk::Internal::LivePopupCount();
        ASSERT_TRUE(dlg.Open(420, 320));
        h = dlg.Handle();
        dlg.Manager().SetBackColor(kBack, kBack);
        Rest();
    }

    void TearDown() override
    {
        dlg.Close();
        VeskTest::PumpUntilIdle();
        EXPECT_EQ(popupsBefore, Vesk::Internal::LivePopupCount()) << "every drop-down freed itself";
    }

    // The pointer rests in a corner no control uses.
    void Rest()
    {
        VeskTest::MoveMouse(h, 410, 310);
        VeskTest::PumpUntilIdle();
    }

    template <class T = Combo>
    T* Make(int nItems, CRect rc = CRect(20, 20, 220, 50))
    {
        T* p = dlg.Add(new T(&dlg, 7, rc));
        p->SetImage(skin.Name(), 4);
        for (int i = 0; i < nItems; ++i)
            p->AddItem((L"Item " + std::to_wstring(i)).c_str(), 100 + i);
        VeskTest::PumpUntilIdle();
        return p;
    }

    // Clicks the combo and answers the drop-down window (null if none).
    HWND Open(MComboBox* p)
    {
        const CRect rc = p->GetRect();
        VeskTest::Click(h, rc.left + 40, (rc.top + rc.bottom) / 2);
        VeskTest::PumpUntilIdle();
        return FindDropDown();
    }
};

} // namespace

// The drop-down's height follows the items up to 20 rows; from 21 rows on the
// list scrolls.
TEST_F(ComboTest, DropDownHeightAndBarFollowTheItems)
{
    struct Case {
        int items;
        int height;
        bool bar;
        int range;
    };
    for (const Case& c : { Case{ 0, 12, false, 0 }, Case{ 20, 612, false, 600 }, Case{ 21, 612, true, 630 } }) {
        SCOPED_TRACE(c.items);
        Combo* combo = Make(c.items);
        const HWND hDrop = Open(combo);
        ASSERT_TRUE(hDrop);
        EXPECT_EQ(hDrop, GetActiveWindow()) << "the drop-down takes the activation";
        RECT rcWindow, rcClient;
        GetWindowRect(hDrop, &rcWindow);
        GetClientRect(hDrop, &rcClient);
        POINT below = { 20, 52 };
        ClientToScreen(h, &below);
        EXPECT_EQ(below.x, rcWindow.left);
        EXPECT_EQ(below.y, rcWindow.top) << "2 pixels below the combo";
        EXPECT_EQ(200, rcWindow.right - rcWindow.left);
        EXPECT_EQ(c.height, rcWindow.bottom - rcWindow.top);
        EXPECT_EQ(c.height, rcClient.bottom) << "no frame or caption";
        CComboBoxList* list = ListOf(hDrop);
        ASSERT_TRUE(list);
        EXPECT_EQ(CRect(3, 6, 197, c.height - 6), list->GetRect());
        EXPECT_EQ(c.items, list->GetItemCount());
        auto* bar = static_cast<Vesk::MScroll*>(list->GetScrollVertical());
        EXPECT_EQ(c.bar, bar->IsVisible() != 0);
        EXPECT_EQ(c.range, bar->GetScrollMaxRange());
        // A click elsewhere closes it without a report.
        VeskTest::Click(h, 400, 300);
        VeskTest::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(hDrop));
        EXPECT_TRUE(dlg.reports.empty());
        dlg.Manager().RemoveControl(combo);
    }
}

TEST_F(ComboTest, ThePressedRowIsChosenWhereverTheReleaseHappens)
{
    Combo* combo = Make(5);
    const HWND hDrop = Open(combo);
    ASSERT_TRUE(hDrop);
    CComboBoxList* list = ListOf(hDrop);
    ASSERT_TRUE(list);
    // Row 1 lies at 36 ... 66 of the drop-down, row 3 at 96 ... 126.
    VeskTest::MoveMouse(hDrop, 50, 50);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(1, list->GetHotItem());
    const Pixels hot = ListPixels(list);
    ASSERT_FALSE(hot.Empty());
    VeskTest::SavePng(hot, VeskTest::ArtifactPath(L"combo_list_hot.png"));
    const uint32_t select = VeskTest::SelectionRgb();
    EXPECT_TRUE(Near(hot.RgbAt(150, 30 + 2), select)) << "the hot row is filled with the selection colour";
    EXPECT_FALSE(Near(hot.RgbAt(150, 60 + 2), select)) << "row 2 is not";

    // The combo has taken the choice before it reports it.
    int selectedAtReport = -2;
    dlg.onReport = [&](const ReportDialog::Report&) {
        selectedAtReport = combo->GetCurSel();
        return 0L;
    };
    VeskTest::MouseDown(hDrop, 50, 50);
    VeskTest::PumpUntilIdle();
    VeskTest::MouseUp(hDrop, 50, 110);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(1, selectedAtReport);
    ASSERT_EQ(1u, dlg.reports.size());
    EXPECT_EQ(7u, dlg.reports[0].id);
    EXPECT_EQ((unsigned)kCodeClick, dlg.reports[0].code);
    EXPECT_EQ(1u, dlg.reports[0].wParam);
    EXPECT_EQ(0, dlg.reports[0].lParam);
    EXPECT_EQ(1, combo->GetCurSel());
    EXPECT_EQ(CString(L"Item 1"), combo->GetTitle());
    EXPECT_FALSE(IsWindow(hDrop)) << "a choice closes the drop-down";
    EXPECT_EQ(nullptr, combo->DropDown());
}

TEST_F(ComboTest, AClickOnTheOpenComboOnlyClosesIt)
{
    Combo* combo = Make(3);
    HWND hDrop = Open(combo);
    ASSERT_TRUE(hDrop);
    EXPECT_FALSE(combo->ClosedByClick()) << "cleared after the opening click";
    hDrop = Open(combo);
    EXPECT_EQ(nullptr, hDrop) << "the click closed the list and did not open it again";
    EXPECT_FALSE(combo->ClosedByClick());
    EXPECT_TRUE(Open(combo)) << "the next click opens it";
    EXPECT_TRUE(dlg.reports.empty());
}

// A drop-down closed by anything but a press on the combo leaves the combo
// unpressed: the next click opens the list again.
TEST_F(ComboTest, ADropDownClosedWithoutAPressKeepsTheNextClick)
{
    Combo* combo = Make(3);
    const HWND hDrop = Open(combo);
    ASSERT_TRUE(hDrop);
    // The pointer rests over the combo, no button held, and the drop-down
    // is closed by its close request.
    VeskTest::MoveMouse(h, 100, 35);
    PostMessageW(hDrop, WM_USER + 66, 0, 0);
    VeskTest::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hDrop));
    EXPECT_FALSE(combo->ClosedByClick());
    EXPECT_NE(2, combo->State());
    EXPECT_TRUE(Open(combo));
}

TEST_F(ComboTest, AnEmptyDropDownIgnoresClicks)
{
    Combo* combo = Make(0);
    const HWND hDrop = Open(combo);
    ASSERT_TRUE(hDrop);
    VeskTest::Click(hDrop, 50, 6);
    VeskTest::PumpUntilIdle();
    EXPECT_TRUE(IsWindow(hDrop));
    EXPECT_TRUE(dlg.reports.empty());
    EXPECT_EQ(-1, ListOf(hDrop)->GetFirstVisible()) << "an empty list draws no row";
}

// The combo's four looks keep the frame's right 32 pixels (the arrow)
// unscaled; the title sits in the text rectangle.
TEST_F(ComboTest, LooksKeepTheArrowUnscaled)
{
    Combo* combo = Make(2);
    combo->SetCurSel(0);
    combo->SetTextColorEx(Gdiplus::Color(0xFFFFFFFF), Gdiplus::Color(0xFFFFFF00));
    Pixels normal = VeskTest::CaptureClient(h);
    VeskTest::SavePng(normal, VeskTest::ArtifactPath(L"combo_normal.png"));
    EXPECT_EQ(kArrow[0] & 0xFFFFFF, normal.RgbAt(220 - 10, 35));
    EXPECT_EQ(kArrow[0] & 0xFFFFFF, normal.RgbAt(220 - 31, 25));
    EXPECT_EQ(kBody[0] & 0xFFFFFF, normal.RgbAt(220 - 34, 25));
    EXPECT_EQ(kBody[0] & 0xFFFFFF, normal.RgbAt(22, 22));
    int light = 0;
    for (int x = 23; x < 120; ++x)
        for (int y = 25; y < 45; ++y)
            light += (normal.RgbAt(x, y) & 0xFF) > 0xB0;
    EXPECT_GT(light, 20) << "the selected item's text";

    VeskTest::MoveMouse(h, 100, 35);
    Pixels hover = VeskTest::CaptureClient(h);
    EXPECT_EQ(kArrow[1] & 0xFFFFFF, hover.RgbAt(220 - 10, 35));
    combo->SetEnabled(0);
    Pixels disabled = VeskTest::CaptureClient(h);
    EXPECT_EQ(kBody[3] & 0xFFFFFF, disabled.RgbAt(22, 22));
    EXPECT_EQ(3, combo->State());
}

TEST_F(ComboTest, ItemOperationsAnswerAsDocumented)
{
    Combo* combo = Make(3);
    EXPECT_EQ(3, combo->InsertItem(0, L"First", 7)) << "count - 1, not the index";
    EXPECT_EQ(CString(L"First"), combo->GetItemText(0));
    EXPECT_EQ(-1, combo->InsertItem(9, L"Far", 0));
    EXPECT_EQ(-1, combo->InsertItem(-2, L"Far", 0));
    EXPECT_EQ(0, combo->SetItemData(-1, 5));
    EXPECT_EQ(0, combo->GetItemData(-1));
    EXPECT_EQ(0, combo->SetCurSel(4)) << "count";
    EXPECT_EQ(1, combo->SetCurSel(-1));
    EXPECT_EQ(CString(), combo->GetTitle());
    EXPECT_EQ(1, combo->SelectData(102));
    EXPECT_EQ(3, combo->GetCurSel());
    EXPECT_EQ(102, combo->GetCurData());
    // Deleting the selected item leaves the selection and title alone; the
    // data of a selection past the end reads as 0.
    EXPECT_EQ(1, combo->DeleteItem(3));
    EXPECT_EQ(3, combo->GetCurSel());
    EXPECT_EQ(CString(L"Item 2"), combo->GetTitle());
    EXPECT_EQ(0, combo->GetCurData());
    EXPECT_EQ(1, combo->DeleteItem(-1));
    EXPECT_EQ(0, combo->DeleteItem(3));
    EXPECT_EQ(1, combo->SetItemText(1, L"Renamed"));
    EXPECT_EQ(1, combo->FindData(100));
    EXPECT_EQ(-1, combo->FindData(555));
    EXPECT_EQ(1, combo->DelAllItems());
    EXPECT_EQ(0, combo->GetItemCount());
    EXPECT_EQ(-1, combo->GetCurSel());
}

// Copies own their items: each is freed once, and neither sees the other's
// changes; a copy has no drop-down.
TEST_F(ComboTest, CopiesOwnTheirItems)
{
    Combo* combo = Make(3);
    ASSERT_TRUE(Open(combo));
    {
        MComboBox copy(*combo);
        EXPECT_EQ(3, copy.GetItemCount());
        combo->SetItemText(0, L"Changed");
        EXPECT_EQ(CString(L"Item 0"), copy.GetItemText(0));
        MComboBox assigned(nullptr, 1, CRect(0, 0, 10, 10));
        assigned.AddItem(L"Other");
        assigned = copy;
        EXPECT_EQ(3, assigned.GetItemCount());
    }
    EXPECT_TRUE(combo->DropDown()) << "the original keeps its drop-down";
}

// The host may delete a combo while its list is open, and close the whole
// dialog from the choice report: no deleted object is touched afterwards.
TEST_F(ComboTest, DeletedCombosAndClosedDialogsAreNeverTouched)
{
    using TrappedCombo = VeskTest::Trapped<Combo>;
    {
        VeskTest::FreedTouchWatch watch;
        TrappedCombo* combo = Make<TrappedCombo>(4);
        const HWND hDrop = Open(combo);
        ASSERT_TRUE(hDrop);
        dlg.Manager().RemoveControl(combo);
        VeskTest::PumpUntilIdle();
        EXPECT_EQ(1, watch.Deleted());
        EXPECT_FALSE(IsWindow(hDrop)) << "the released drop-down closed";
        EXPECT_FALSE(watch.Touched());
    }
    {
        VeskTest::FreedTouchWatch watch;
        TrappedCombo* combo = Make<TrappedCombo>(4);
        const HWND hDrop = Open(combo);
        ASSERT_TRUE(hDrop);
        dlg.onReport = [&](const ReportDialog::Report& r) {
            if (r.code == kCodeClick)
                DestroyWindow(h);  // the dialog goes inside the drop-down's click
            return 0L;
        };
        VeskTest::Click(hDrop, 50, 20);
        VeskTest::PumpUntilIdle();
        EXPECT_EQ(1u, dlg.reports.size());
        EXPECT_FALSE(IsWindow(h));
        EXPECT_FALSE(IsWindow(hDrop));
        EXPECT_EQ(1, watch.Deleted()) << "the combo went with the dialog";
        EXPECT_FALSE(watch.Touched());
    }
}

// 100 000 items: the list draws only the rows in view, and after scrolling
// to the end the last row is drawn and can be chosen.
TEST_F(ComboTest, LongListsDrawOnlyTheRowsInView)
{
    Combo* combo = Make(0);
    for (int i = 0; i < 100000; ++i)
        combo->AddItem(L"Row", i);
    const HWND hDrop = Open(combo);
    ASSERT_TRUE(hDrop);
    CComboBoxList* list = ListOf(hDrop);
    ASSERT_TRUE(list);
    EXPECT_EQ(0, list->GetFirstVisible());
    EXPECT_EQ(19, list->GetLastVisible());
    auto* bar = static_cast<Vesk::MScroll*>(list->GetScrollVertical());
    EXPECT_EQ(3000000, bar->GetScrollMaxRange());
    bar->SetScrollCurrentPos(bar->GetScrollMaxRange());
    list->UpdateControl(1);
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(99980, list->GetFirstVisible());
    EXPECT_EQ(99999, list->GetLastVisible());
    VeskTest::Click(hDrop, 50, 612 - 6 - 10);
    VeskTest::PumpUntilIdle();
    ASSERT_EQ(1u, dlg.reports.size());
    EXPECT_EQ(99999u, dlg.reports[0].wParam);
}

// The wheel scrolls the open list by six lines of its bar.
TEST_F(ComboTest, TheWheelScrollsALongList)
{
    Combo* combo = Make(40);
    const HWND hDrop = Open(combo);
    CComboBoxList* list = ListOf(hDrop);
    ASSERT_TRUE(list);
    auto* bar = static_cast<Vesk::MScroll*>(list->GetScrollVertical());
    POINT pt = { 50, 100 };
    ClientToScreen(hDrop, &pt);
    SendMessageW(hDrop, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(60, bar->GetScrollCurrentPos());
    EXPECT_EQ(1, list->GetFirstVisible()) << "(1200 - 600) x 60 / 1200 = 30: one row down";
}

// A combo disabled or hidden while its list is open closes the list; a
// choice that reaches a combo no longer shown is not taken.
TEST_F(ComboTest, DisablingOrHidingClosesTheList)
{
    Combo* combo = Make(3);
    HWND hDrop = Open(combo);
    ASSERT_TRUE(hDrop);
    combo->SetEnabled(0);
    VeskTest::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hDrop));
    combo->SetEnabled(1);
    hDrop = Open(combo);
    ASSERT_TRUE(hDrop);
    combo->SetVisible(0);
    VeskTest::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hDrop));

    auto* panel = dlg.Add(new Vesk::MPanel(&dlg, 60, CRect(0, 100, 400, 200)));
    auto* inner = static_cast<MComboBox*>(panel->CreateControl(L"MComboBox", 61, CRect(10, 110, 200, 140), L"", 1, 1));
    ASSERT_TRUE(inner);
    inner->AddItem(L"One");
    inner->AddItem(L"Two");
    panel->SetVisible(0);
    inner->OnMessage(0, kCodeClick, 1, MComboBox::kChoiceMark);
    EXPECT_EQ(-1, inner->GetCurSel());
    EXPECT_TRUE(dlg.reports.empty());
}
