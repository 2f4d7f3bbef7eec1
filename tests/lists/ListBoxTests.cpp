// The list box in a real dialog: rows, the bar, hit tests and drawing over
// the drawn rows, editing a row in place through its native edit, the edit
// following its row through host changes, hosts that delete the list from
// its reports, and a hundred thousand rows scrolled to the end.
#include "ListTestSupport.h"

#include <climits>
#include <functional>
#include <memory>

using ListTest::ReportsOf;
using ListTest::Seen;
using Vesk::CPoint;
using Vesk::CRect;
using Vesk::MListBox;
using Vesk::kCodeEditEnd;
using Vesk::kCodePosition;
using Vesk::kCodePress;
using Vesk::kCodeRightRelease;
using Vesk::kCodeTextChange;

namespace {

using ProbeList = ListTest::Probe<MListBox>;

const unsigned kID = 40;
const CRect kRect(20, 20, 240, 170);  // 150 pixels: five rows of 30 fit
const int H = 30;

// The middle of row r of a list at rc that shows its first row at the top.
CPoint RowPoint(const CRect& rc, int r)
{
    return CPoint(rc.left + 60, rc.top + r * H + H / 2);
}

class ListBoxTest : public ListTest::ListDialogTest {
protected:
    // Row i has the text "Row i" and the data 100 + i. The rectangle and the editing switch can be
    // varied by tests that need a taller list or one that can't be edited.
    ProbeList* Make(int nRows, CRect rc = kRect, int bEditing = 1)
    {
        ProbeList* p = dlg.Add(new ProbeList(&dlg, kID, rc));
        p->SetImage(editSkin.Name(), 2);
        p->EnableShowEdit(bEditing);
        for (int i = 0; i < nRows; ++i)
            p->AddString((L"Row " + std::to_wstring(i)).c_str(), (LONG)(100 + i), -1);
        Capture();  // the first paint draws the rows
        return p;
    }
    // Opens the edit of row r by a double click; its native edit.
    HWND EditRow(ProbeList* list, int r, CRect rc = kRect)
    {
        // The row is checked with EXPECT because Google Test's ASSERT macros can't be used in a
        // function that returns a value. Callers therefore assert on the returned window
        // themselves.
        DoubleClick(RowPoint(rc, r));
        EXPECT_EQ(r, list->EditItem());
        return Overlay();
    }
    // The band the edit of a row at rcRow lies in (font of 16 pixels).
    static CRect Band(const CRect& rcRow) { return CRect(rcRow.left + 3, rcRow.top + 4, rcRow.right - 1, rcRow.top + 26); }
};

// ---- rows and the bar -------------------------------------------------------

TEST_F(ListBoxTest, AnEmptyListHasNoHotRowAndReportsAPressOnNoRow)
{
    ProbeList* list = Make(0);
    Move(CPoint(100, 60));
    EXPECT_EQ(-1, list->Hot());
    Press(CPoint(100, 60));
    Release(CPoint(100, 60));
    Capture();
    // The row travels as an unsigned value, so "no row" arrives as -1 converted to unsigned.
    EXPECT_EQ(std::vector<Seen>({ { kCodePress, (unsigned)-1, 0 } }), ReportsOf(dlg, kID));
    EXPECT_EQ(-1, list->First()) << "nothing drawn";
    EXPECT_EQ(-1, list->GetCurSel());
}

TEST_F(ListBoxTest, TheSixthRowOfAListOf150PixelsShowsTheBarWithRange180)
{
    // Five rows take 5 * 30 = 150 pixels, exactly the height of the list, and need no bar. The
    // sixth makes 180, and the bar's range is this full height of the rows, not the part out of
    // view.
    ProbeList* list = Make(5);
    EXPECT_FALSE(list->Bar()->IsVisible());
    EXPECT_EQ(5, list->AddString(L"Row 5"));
    EXPECT_TRUE(list->Bar()->IsVisible());
    EXPECT_EQ(180, list->Bar()->GetScrollMaxRange());
    list->DeleteItem(0);
    EXPECT_FALSE(list->Bar()->IsVisible()) << "five rows fit again";
    EXPECT_EQ(150, list->Bar()->GetScrollMaxRange());
}

// A list made in a window that has already painted has never been drawn:
// the rows it is given still ask for the paint that lays them out, so that
// the next press finds its row.
TEST_F(ListBoxTest, AListMadeAfterTheWindowsFirstPaintIsPaintedForItsRows)
{
    // The window paints before the list exists, so nothing has laid out the list when its rows
    // arrive.
    Capture();
    ProbeList* list = dlg.Add(new ProbeList(&dlg, kID, kRect));
    for (int i = 0; i < 3; ++i)
        list->AddString((L"Row " + std::to_wstring(i)).c_str(), (LONG)i, -1);
    // Only the message queue is run here, without a Capture, so the paint must come from what the
    // added rows asked for.
    VeskTest::PumpUntilIdle();
    EXPECT_EQ(0, list->First()) << "the window painted the list";
    EXPECT_EQ(2, list->Last());
    Press(RowPoint(kRect, 1));
    Release(RowPoint(kRect, 1));
    EXPECT_EQ(std::vector<Seen>({ { kCodePress, 1u, 0 } }), ReportsOf(dlg, kID));
}

TEST_F(ListBoxTest, RowOperationsAnswerAsDocumented)
{
    ProbeList* list = Make(3);
    EXPECT_EQ(-1, list->InsertString(5, L"x", -1, 0)) << "beyond the rows";
    EXPECT_EQ(-1, list->InsertString(-2, L"x", -1, 0));
    // The rows are now "row 0", "Row 0", "Row 1", "Row 2". The "Row 1" appended next becomes row
    // 4, which is why the search below finds the older one at 2.
    EXPECT_EQ(3, list->InsertString(0, L"row 0", -1, 7)) << "count - 1, not the index";
    EXPECT_EQ(L"row 0", std::wstring(list->GetItemText(0)));
    EXPECT_EQ(4, list->AddString(L"Row 1", 9L, -1));
    EXPECT_EQ(2, list->FindString(L"Row 1")) << "the first of equal rows";
    EXPECT_EQ(-1, list->FindString(L"row 1")) << "case-sensitive";
    EXPECT_EQ(4, list->FindItemData(9));
    EXPECT_EQ(1, list->SetItemData(4, 11));
    EXPECT_EQ(11, list->GetItemData(4));
    EXPECT_EQ(0, list->SetItemData(5, 1));
    EXPECT_EQ(0, list->GetItemData(-1));
    // A null text is taken as an empty one, and the change still succeeds.
    EXPECT_EQ(1, list->ModifyItemString(1, nullptr));
    EXPECT_EQ(L"", std::wstring(list->GetItemText(1)));
    EXPECT_EQ(L"", std::wstring(list->GetItemText(99)));
    EXPECT_TRUE(list->GetItemRect(0).IsRectEmpty());

    EXPECT_EQ(0, list->SetCurSel(5));
    EXPECT_EQ(1, list->SetCurSel(2));
    EXPECT_EQ(1, list->SetCurSel(2)) << "unchanged";
    // Finds the row by its data: row 4 was given 11 above. Data that no row has, as in the next
    // call, returns -1 and leaves the selection where it was.
    EXPECT_EQ(4, list->SetCurData(11));
    EXPECT_EQ(4, list->GetCurSel());
    EXPECT_EQ(-1, list->SetCurData(12345));
    EXPECT_EQ(4, list->GetCurSel());

    list->SwapItem(0, 4);
    EXPECT_EQ(L"Row 1", std::wstring(list->GetItemText(0)));
    EXPECT_EQ(0, list->GetCurSel()) << "the selection stays with its row";
    // A row with itself, a negative index and an index one past the five rows: each has to leave
    // the order as it is.
    for (auto pair : { std::make_pair(1, 1), std::make_pair(-1, 2), std::make_pair(2, 5) }) {
        list->SwapItem(pair.first, pair.second);
        EXPECT_EQ(L"", std::wstring(list->GetItemText(1)));
        EXPECT_EQ(L"Row 1", std::wstring(list->GetItemText(2)));
    }
    EXPECT_TRUE(dlg.reports.empty()) << "host changes report nothing";

    EXPECT_EQ(0, list->DeleteItem(5));
    // Row 4 is deleted while row 0 is selected, and the selection is still cleared. A host that
    // wants to keep it has to set it again.
    EXPECT_EQ(1, list->DeleteItem(4));
    EXPECT_EQ(-1, list->GetCurSel()) << "a deletion clears the selection";
    EXPECT_EQ(1, list->DeleteAllItems());
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_EQ(0, list->Bar()->GetScrollMaxRange());
    EXPECT_EQ(-1, list->First());
}

// ---- drawing and hit tests --------------------------------------------------

TEST_F(ListBoxTest, RowsShowTheSelectionTheirIconsAndTheirTexts)
{
    VeskTest::SkinFile icon{ L"lists_icon.png" };
    ASSERT_TRUE(icon.Png(16, 16, { 0xFFE02020 }));
    Vesk::MImageList images;
    images.SetDrawImgSize(16, 16);
    ASSERT_EQ(0, images.AddImage(icon.Path(), 1, 1));
    ProbeList* list = dlg.Add(new ProbeList(&dlg, kID, kRect));
    list->SetImageList(&images);
    // The number after the text is the image index: 0 is the icon added above, -1 means no icon.
    list->AddString(L"Mouse", 0);
    list->AddString(L"Keys", -1);
    list->AddString(L"Delay", 0);
    list->SetCurSel(1);
    VeskTest::Pixels shot = Capture();
    VeskTest::SavePng(shot, VeskTest::ArtifactPath(L"listbox_rows.png"));

    // Three rows end at y 110, so this point shows the background.
    const uint32_t back = shot.RgbAt(230, 160);  // below the rows
    EXPECT_EQ(ListTest::SelectionRgb(), shot.RgbAt(24, 20 + H + 2)) << "the selected row filled";
    EXPECT_EQ(back, shot.RgbAt(24, 20 + 2)) << "other rows show what lies beneath";
    // The point (32, 35) is halfway down row 0, which spans y 20 to 50, and inside the icon column
    // at its left.
    EXPECT_EQ(0xE02020u, shot.RgbAt(20 + 12, 20 + 15)) << "the icon of row 0 in its column";
    EXPECT_NE(0xE02020u, shot.RgbAt(20 + 12, 20 + H + 15)) << "row 1 has none";
    int nText = 0;  // white text pixels of row 0, right of the icon column
    // Any pixel that differs from the background counts, so the blended edges of the glyphs are
    // included.
    for (int x = 20 + 35; x < 20 + 100; ++x)
        for (int y = 20 + 5; y < 20 + 25; ++y)
            nText += shot.RgbAt(x, y) != back;
    EXPECT_GT(nText, 20);
    // Row rectangles are relative to the strip the rows are drawn into, not to the window: row 0
    // starts at 0, 0 and is 240 - 20 = 220 wide.
    EXPECT_EQ(CRect(0, 0, 220, H), list->ItemRect(0)) << "rows laid out in the strip";
}

TEST_F(ListBoxTest, MovesFollowTheDrawnRowsAndTheRightReleaseReportsItsRow)
{
    ProbeList* list = Make(3);
    Move(RowPoint(kRect, 2));
    EXPECT_EQ(2, list->Hot());
    Move(CPoint(100, 150));  // below the last row
    EXPECT_EQ(-1, list->Hot());
    RightPress(RowPoint(kRect, 1));
    RightRelease(RowPoint(kRect, 1));
    EXPECT_EQ(std::vector<Seen>({ { kCodeRightRelease, 1, 0 } }), ReportsOf(dlg, kID));
    EXPECT_EQ(1, list->GetCurSel());
    dlg.reports.clear();
    // Pressing the right button below the rows drops the selection of row 1, but neither the press
    // nor the release is reported.
    RightPress(CPoint(100, 150));
    RightRelease(CPoint(100, 150));
    EXPECT_TRUE(ReportsOf(dlg, kID).empty()) << "over no row";
    EXPECT_EQ(-1, list->GetCurSel());
}

TEST_F(ListBoxTest, TheWheelScrollsTenStepsAndTheBarTakesItsPresses)
{
    ProbeList* list = Make(20);
    ASSERT_TRUE(list->Bar()->IsVisible());
    Wheel(RowPoint(kRect, 1));
    // The position is measured on the scale of the bar's range of 600, not in pixels of rows
    // moved; the conversion follows below.
    EXPECT_EQ(100, list->Bar()->GetScrollCurrentPos()) << "10 steps of the bar";
    Capture();
    // (600 - 150) x 100 / 600 = 75 pixels down: row 2, 15 of it hidden.
    EXPECT_EQ(2, list->First());
    EXPECT_EQ(15, list->FirstOffset());
    Move(CPoint(100, 21));
    EXPECT_EQ(2, list->Hot()) << "the hit test counts the hidden part";

    // A press on the bar's strip drags the thumb: the bar reports it, the
    // list repaints and passes the report on.
    dlg.reports.clear();
    // The bar lies inside the list's own rectangle, at its right edge, so the list has to tell
    // presses on it from presses on a row.
    const CPoint thumb(kRect.right - 2, kRect.top + 30);
    Press(thumb);
    VeskTest::SendMove(hwnd, thumb.x, thumb.y + 20, MK_LBUTTON);
    Release(CPoint(thumb.x, thumb.y + 20));
    EXPECT_GT(list->Bar()->GetScrollCurrentPos(), 100);
    // The report still bears the bar's id, 1, and not the list's 40. A host that wants scroll
    // reports has to look for that id.
    EXPECT_GE(dlg.Count(1, kCodePosition), 1) << "the bar's own report, unchanged";
    EXPECT_EQ(0, dlg.Count(kID, kCodePress)) << "not a press on a row";
    Capture();
    EXPECT_GT(list->First(), 2);
}

TEST_F(ListBoxTest, AHundredThousandRowsScrollToTheLastRow)
{
    ProbeList* list = Make(0);
    for (int i = 0; i < 100000; ++i)
        list->AddString(L"Step", -1);
    // 100000 rows of 30 pixels, far taller than any bitmap worth drawing, which is why the strip's
    // height is checked below.
    EXPECT_EQ(3000000, list->Bar()->GetScrollMaxRange());
    Capture();
    // The thumb (at the top of the track) dragged far past the end.
    const CPoint thumb(kRect.right - 2, kRect.top + 20);
    Press(thumb);
    // Dragging 400 pixels goes well beyond a list 150 high, so the position has to stop at its
    // end. The last five rows, 99995 to 99999, then fill the view exactly.
    VeskTest::SendMove(hwnd, thumb.x, thumb.y + 400, MK_LBUTTON);
    Release(CPoint(thumb.x, thumb.y + 400));
    VeskTest::Pixels shot = Capture();
    VeskTest::SavePng(shot, VeskTest::ArtifactPath(L"listbox_100000_end.png"));
    EXPECT_EQ(99999, list->Last());
    EXPECT_EQ(99995, list->First());
    // The strip may be at most 150 + 2 * 30 = 210 pixels high, however many rows the list holds.
    EXPECT_LE(list->Strip().cy, kRect.Height() + 2 * H) << "only the rows in view";
    Move(CPoint(100, kRect.bottom - 3));
    EXPECT_EQ(99999, list->Hot());
    Press(CPoint(100, kRect.bottom - 3));
    EXPECT_EQ(99999, list->GetCurSel());
}

// ---- editing in place -------------------------------------------------------

struct DoubleClickCase {
    int bEditing;
    bool bOverlay;
};

// The selection and the single press report are the same in both cases; the switch decides only
// whether the edit opens.
TEST_F(ListBoxTest, ADoubleClickSelectsAndEditsOnlyWhileEditingIsAllowed)
{
    for (const DoubleClickCase c : { DoubleClickCase{ 0, false }, DoubleClickCase{ 1, true } }) {
        SCOPED_TRACE(c.bEditing);
        ProbeList* list = Make(4, kRect, c.bEditing);
        DoubleClick(RowPoint(kRect, 1));
        EXPECT_EQ(1, list->GetCurSel());
        EXPECT_EQ(c.bOverlay, OverlayShown());
        EXPECT_EQ(std::vector<Seen>({ { kCodePress, 1, 0 } }), ReportsOf(dlg, kID)) << "editing reports nothing";
        if (c.bOverlay) {
            HWND hEdit = Overlay();
            // Row 1 spans y 50 to 80, so the band is 23 to 239 across and 54 to 76 down, 22 pixels
            // high with 4 left free above and below.
            EXPECT_EQ(Band(CRect(20, 50, 240, 80)), InputTest::RectIn(hwnd, hEdit)) << "the row's text band";
            EXPECT_EQ(L"Row 1", InputTest::TextOf(hEdit));
            EXPECT_EQ(hEdit, GetFocus());
            VeskTest::Pixels shot = Capture();
            VeskTest::SavePng(shot, VeskTest::ArtifactPath(L"listbox_editing.png"));
            // The point (21, 51) is in row 1 but outside the native edit, so this colour must come
            // from the list's own drawing. The mask drops the alpha byte.
            EXPECT_EQ(kFieldColour & 0xFFFFFF, shot.RgbAt(21, 51)) << "the edited row shows the field";
        }
        // The next round makes another list with the same id and place, so this one has to go
        // first.
        dlg.Manager().RemoveControl(list);
        dlg.reports.clear();
    }
}

TEST_F(ListBoxTest, PressingAnotherRowCommitsTheEditBeforeReportingThePress)
{
    ProbeList* list = Make(5);
    HWND hEdit = EditRow(list, 2);
    ASSERT_NE(nullptr, hEdit);
    dlg.reports.clear();
    InputTest::Type(hEdit, L"!?");
    // One report for each typed character. They carry no row, so a host has to get the text from
    // the list's title.
    EXPECT_EQ(std::vector<Seen>({ { kCodeTextChange, 0, 0 }, { kCodeTextChange, 0, 0 } }), ReportsOf(dlg, kID));
    EXPECT_EQ(L"Row 2!?", std::wstring(list->GetTitle())) << "the title follows the edit";

    dlg.reports.clear();
    Press(RowPoint(kRect, 2));  // the edited row itself: the edit goes on
    Release(RowPoint(kRect, 2));
    EXPECT_TRUE(OverlayShown());
    dlg.reports.clear();
    Press(RowPoint(kRect, 4));
    Release(RowPoint(kRect, 4));
    // The order matters to a host: when it hears of the press on row 4, the text of row 2 is
    // already stored.
    EXPECT_EQ(std::vector<Seen>({ { kCodeEditEnd, 0, 2 }, { kCodePress, 4, 0 } }), ReportsOf(dlg, kID));
    EXPECT_EQ(L"Row 2!?", std::wstring(list->GetItemText(2)));
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(-1, list->EditItem());
    EXPECT_EQ(4, list->GetCurSel());

    // An edit ended without a change reports nothing of it.
    EditRow(list, 1);
    dlg.reports.clear();
    // Nothing was typed, so the edit closes and only the press is reported.
    Press(RowPoint(kRect, 3));
    EXPECT_EQ(std::vector<Seen>({ { kCodePress, 3, 0 } }), ReportsOf(dlg, kID));
}

struct HostChange {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*change)(MListBox*);
    int nFollowedRow;  // the row the edit lies on afterwards, -1: cancelled
};

TEST_F(ListBoxTest, AnEditStaysOnItsRowThroughTheHostsChanges)
{
    // 300 pixels hold all eight rows, and a ninth after the insertion, so no bar appears and the
    // expected edit positions need no scroll offset.
    const CRect rcTall(20, 20, 240, 320);  // ten rows
    const HostChange cases[] = {
        { "the edited row deleted", [](MListBox* l) { l->DeleteItem(2); }, -1 },
        { "a row before it deleted", [](MListBox* l) { l->DeleteItem(0); }, 1 },
        { "a row inserted before it", [](MListBox* l) { l->InsertString(1, L"new", -1, 0); }, 3 },
        { "swapped", [](MListBox* l) { l->SwapItem(2, 5); }, 5 },
    };
    for (const HostChange& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeList* list = Make(8, rcTall);
        HWND hEdit = EditRow(list, 2, rcTall);
        ASSERT_NE(nullptr, hEdit);
        // Without a change the commit would report nothing, and the expected reports below could
        // not tell a kept edit from a cancelled one.
        InputTest::Type(hEdit, L"*");
        dlg.reports.clear();
        c.change(list);
        EXPECT_EQ(c.nFollowedRow, list->EditItem());
        EXPECT_EQ(c.nFollowedRow >= 0, OverlayShown());
        if (c.nFollowedRow >= 0) {
            const int top = rcTall.top + c.nFollowedRow * H;
            // No Capture comes between the change and this check: the edit has to move as part of
            // the change, not with the next paint.
            EXPECT_EQ(Band(CRect(20, top, 240, top + H)), InputTest::RectIn(hwnd, hEdit)) << "the edit moved along";
        }
        // Row 6 exists in every case, as the last of seven rows after a deletion, and is never the
        // row the edit has followed to, so the press ends an open edit.
        Press(RowPoint(rcTall, 6));
        Release(RowPoint(rcTall, 6));
        std::vector<Seen> expected;
        // An edit whose row was deleted is dropped without a report, so there only the press is
        // left.
        if (c.nFollowedRow >= 0)
            expected.push_back({ kCodeEditEnd, 0, c.nFollowedRow });
        expected.push_back({ kCodePress, 6, 0 });
        EXPECT_EQ(expected, ReportsOf(dlg, kID));
        if (c.nFollowedRow >= 0) {
            EXPECT_EQ(L"Row 2*", std::wstring(list->GetItemText(c.nFollowedRow)));
        }
        dlg.Manager().RemoveControl(list);
        dlg.reports.clear();
    }
}

TEST_F(ListBoxTest, AnEditEndsWhenTheListLosesTheFocusHidesOrScrollsItsRowAway)
{
    // Each action has to commit the typed text, not discard it, and report the end exactly once.
    struct Ending {
        const char* name;
        std::function<void(ListBoxTest&, ProbeList*)> end;
    };
    const Ending endings[] = {
        { "a press outside the list", [](ListBoxTest& t, ProbeList*) { t.Click(CPoint(380, 300)); } },
        { "hidden", [](ListBoxTest&, ProbeList* l) { l->SetVisible(0); } },
        { "editing switched off, then a press on its row",
          [](ListBoxTest& t, ProbeList* l) {
              // While editing is allowed, a press on the edited row leaves the edit open. Once it
              // is switched off, the same press has to end it.
              l->EnableShowEdit(0);
              t.Click(RowPoint(kRect, 1));
          } },
        { "the wheel", [](ListBoxTest& t, ProbeList*) { t.Wheel(RowPoint(kRect, 3)); } },
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        // Twelve rows take 360 pixels in a view of 150, so the wheel has something to scroll.
        ProbeList* list = Make(12);
        HWND hEdit = EditRow(list, 1);
        ASSERT_NE(nullptr, hEdit);
        InputTest::Type(hEdit, L"+");
        dlg.reports.clear();
        e.end(*this, list);
        EXPECT_FALSE(OverlayShown());
        EXPECT_EQ(1, dlg.Count(kID, kCodeEditEnd));
        EXPECT_EQ(L"Row 1+", std::wstring(list->GetItemText(1)));
        dlg.Manager().RemoveControl(list);
        dlg.reports.clear();
    }
}

TEST_F(ListBoxTest, TheHostMayDeleteTheListFromEachReport)
{
    // Each round deletes the list from inside one kind of report, while the list's own code that
    // sent it is still running. The input below is arranged so that each of the four reports comes
    // up in turn.
    for (unsigned code : { kCodeTextChange, kCodeEditEnd, kCodePress, kCodeRightRelease }) {
        SCOPED_TRACE(code);
        ProbeList* list = Make(5);
        HWND hEdit = EditRow(list, 1);
        ASSERT_NE(nullptr, hEdit);
        dlg.reports.clear();
        bool deleted = false;
        // Installed only after the edit is open, because the double click reports a press too and
        // would delete the list too early in that round. It captures locals by reference, so it
        // has to be taken off before the round ends.
        dlg.onReport = [&](const VeskTest::ReportDialog::Report& r) -> long {
            // The flag keeps a later report from removing the list a second time through a pointer
            // that is no longer valid.
            if (r.id == kID && r.code == code && !deleted) {
                deleted = true;
                dlg.Manager().RemoveControl(list);
            }
            return 0;
        };
        InputTest::Type(hEdit, L"x");
        if (!deleted) {
            // This press ends the edit first and then reports itself, so it serves both the
            // edit-end round and the press round. In the last round it deletes nothing and the
            // right button follows.
            Press(RowPoint(kRect, 3));
            Release(RowPoint(kRect, 3));
        }
        if (!deleted) {
            RightPress(RowPoint(kRect, 2));
            RightRelease(RowPoint(kRect, 2));
        }
        VeskTest::PumpUntilIdle();
        dlg.onReport = nullptr;
        EXPECT_TRUE(deleted);
        EXPECT_FALSE(IsWindow(hEdit)) << "the edit went with its list";
        if (code == kCodeEditEnd) {
            // The edit-end report deleted the list in the middle of a press on row 3, so the press
            // report due after it must not be sent.
            EXPECT_EQ(0, dlg.Count(kID, kCodePress)) << "the chain stops at a deleted list";
        }
        // The dialog has to paint without the list before the next round adds a new one.
        Capture();
        dlg.reports.clear();
    }
}

TEST_F(ListBoxTest, BadRowHeightsAndTextsStayDrawable)
{
    ProbeList* list = Make(3);
    // The same list goes through all four heights and gains two rows each time, from 3 to 11, so
    // the largest height is multiplied by several rows and would overflow an int if taken as it
    // is.
    for (int nHeight : { 0, -1, INT_MAX, 1 }) {
        SCOPED_TRACE(nHeight);
        list->SetItemHeight(nHeight);
        EXPECT_GE(list->RowHeight(), 1);
        list->AddString(std::wstring(100000, L'w').c_str());
        // A null text still adds a row, which has to be drawn and hit like the others.
        list->AddString(nullptr);
        list->SetRect(kRect);
        // Scrolled to the far end, where a wrong total height or a bad division by the row height
        // would show.
        list->Bar()->SetScrollCurrentPos(list->Bar()->GetScrollMaxRange());
        list->UpdateControl(1);
        Capture();
        Move(RowPoint(kRect, 1));
        Press(RowPoint(kRect, 1));
        Release(RowPoint(kRect, 1));
        // Both sides are widened to 64 bits, since 150 plus a very large row height could overflow
        // an int in the check itself.
        EXPECT_LE((long long)list->Strip().cy, (long long)kRect.Height() + list->RowHeight());
        // With odd heights the press may hit some row or none, so the only demand is that the
        // selection never points past the last row.
        EXPECT_LT(list->GetCurSel(), list->GetItemCount());
    }
}

} // namespace
