// The drag list in a real dialog: the click reported on release, the edit
// opened by a right press, its look, its owned images, and a row dragged
// through OLE onto its own window.
#include "ListTestSupport.h"

#include <memory>

using ListTest::ReportsOf;
using ListTest::Seen;
using Vesk::CPoint;
using Vesk::CRect;
using Vesk::DListBox;
using Vesk::kCodeClick;
using Vesk::kCodeEditEnd;
using Vesk::kCodeRightRelease;

namespace {

using ProbeList = ListTest::Probe<DListBox>;

// Row 0 ends up at y 20 to 56 and row 5 at 200 to 236, so a list of up to six rows fills the
// rectangle without scrolling.
const unsigned kID = 41;
const CRect kRect(20, 20, 220, 236);  // six rows of 36
const int H = 36;

// Client coordinates of the middle of row r, counted from the top of the rectangle, so it holds
// only while the list is unscrolled. Row 1 gives x 80 and y 20 + 36 + 18 = 74.
CPoint RowPoint(int r)
{
    return CPoint(kRect.left + 60, kRect.top + r * H + H / 2);
}

class DragListTest : public ListTest::ListDialogTest {
protected:
    // Row i carries the data 10 + i, so no row has data 0 and a 0 from GetCurData can only mean
    // that nothing is selected.
    ProbeList* Make(int nRows)
    {
        ProbeList* p = dlg.Add(new ProbeList(&dlg, kID, kRect));
        p->EnableShowEdit(1);
        const wchar_t* steps[] = { L"A down", L"50 ms", L"A up", L"B down", L"80 ms", L"B up" };
        for (int i = 0; i < nRows; ++i)
            p->AddString(steps[i % 6], (LONG)(10 + i), -1);
        // The rows have to be painted once before the test presses on them, because presses are
        // matched against drawn rows.
        Capture();
        return p;
    }
};

TEST_F(DragListTest, APressSelectsSilentlyAndItsReleaseReportsTheClick)
{
    ProbeList* list = Make(4);
    Press(RowPoint(1));
    EXPECT_EQ(1, list->GetCurSel());
    EXPECT_TRUE(ReportsOf(dlg, kID).empty()) << "a press sends nothing";
    Release(RowPoint(1));
    // The click report carries no row: both values are 0 although row 1 is selected. A host has to
    // ask the list for its selection.
    EXPECT_EQ(std::vector<Seen>({ { kCodeClick, 0, 0 } }), ReportsOf(dlg, kID));
    EXPECT_EQ(11, list->GetCurData());

    // A release takes the row under itself, whichever row the moves left hot.
    dlg.reports.clear();
    Press(RowPoint(0));
    // The button goes up at row 3 with no move sent in between, so a list that trusted its hot row
    // would still answer with row 0.
    VeskTest::SendUp(hwnd, RowPoint(3).x, RowPoint(3).y);
    EXPECT_EQ(3, list->GetCurSel());
    EXPECT_EQ(1, dlg.Count(kID, kCodeClick));
    dlg.reports.clear();
    // Four rows end at y 20 + 4 * 36 = 164 and this point is at 233. A left click there reports
    // nothing and keeps row 3 selected.
    Press(CPoint(100, kRect.bottom - 3));  // below the rows
    Release(CPoint(100, kRect.bottom - 3));
    EXPECT_TRUE(ReportsOf(dlg, kID).empty());
    EXPECT_EQ(3, list->GetCurSel());

    // Unlike the left button, a right press below the rows clears the selection, and its release
    // is still reported, with -1 for the row.
    RightPress(CPoint(100, kRect.bottom - 3));
    RightRelease(CPoint(100, kRect.bottom - 3));
    EXPECT_EQ(std::vector<Seen>({ { kCodeRightRelease, (unsigned)-1, 0 } }), ReportsOf(dlg, kID));
    EXPECT_EQ(0, list->GetCurData()) << "no selection";
}

TEST_F(DragListTest, ARightPressEditsTheRowAndALeftPressOnAnotherCommitsIt)
{
    ProbeList* list = Make(4);
    RightPress(RowPoint(1));
    // The edit opens on the press itself; the release that follows only adds its report and leaves
    // the edit open.
    ASSERT_TRUE(OverlayShown());
    HWND hEdit = Overlay();
    // Left and right 6 in, (36 - 16 - 5) / 2 down, 16 + 5 high.
    EXPECT_EQ(CRect(26, 20 + H + 7, 214, 20 + H + 28), InputTest::RectIn(hwnd, hEdit));
    EXPECT_EQ(L"50 ms", InputTest::TextOf(hEdit));
    RightRelease(RowPoint(1));
    EXPECT_EQ(std::vector<Seen>({ { kCodeRightRelease, 1, 0 } }), ReportsOf(dlg, kID));
    VeskTest::SavePng(Capture(), VeskTest::ArtifactPath(L"draglist_editing.png"));

    // Selecting the whole text makes the typing replace "50 ms"; otherwise the new characters
    // would be added to the old ones.
    SendMessageW(hEdit, EM_SETSEL, 0, -1);
    InputTest::Type(hEdit, L"75 ms");
    dlg.reports.clear();
    Press(RowPoint(3));
    // The last value of the edit-end report is the row that was edited, here 1, not the pressed
    // row 3. It arrives on the press, ahead of the click that the release reports.
    EXPECT_EQ(std::vector<Seen>({ { kCodeEditEnd, 0, 1 } }), ReportsOf(dlg, kID));
    EXPECT_FALSE(OverlayShown());
    Release(RowPoint(3));
    EXPECT_EQ(L"75 ms", std::wstring(list->GetItemText(1)));
    EXPECT_EQ(std::vector<Seen>({ { kCodeEditEnd, 0, 1 }, { kCodeClick, 0, 0 } }), ReportsOf(dlg, kID));

    // A right press on another row commits the open edit first.
    RightPress(RowPoint(0));
    hEdit = Overlay();
    // The text has to change, since the next expectation is an edit-end report for row 0.
    InputTest::Type(hEdit, L"!");
    dlg.reports.clear();
    RightPress(RowPoint(2));
    EXPECT_EQ(std::vector<Seen>({ { kCodeEditEnd, 0, 0 } }), ReportsOf(dlg, kID));
    EXPECT_TRUE(OverlayShown()) << "now over row 2";
    EXPECT_EQ(2, list->EditItem());
}

TEST_F(DragListTest, RowsAreCentredTheSelectionFilledAndTheHoverOutlined)
{
    ProbeList* list = Make(3);
    // Unselected rows get a dark text, so that the white pixels searched for below can come from
    // the selected row alone.
    list->SetTextColor(Gdiplus::Color(0xFF202020));
    list->SetCurSel(0);
    Move(RowPoint(2));
    VeskTest::Pixels shot = Capture();
    VeskTest::SavePng(shot, VeskTest::ArtifactPath(L"draglist_rows.png"));
    // Three rows end at y 128, so this sample at y 231 shows the bare background.
    const uint32_t back = shot.RgbAt(kRect.left + 5, kRect.bottom - 5);
    EXPECT_EQ(ListTest::SelectionRgb(), shot.RgbAt(kRect.left + 3, kRect.top + 3)) << "the selected row filled";
    EXPECT_EQ(back, shot.RgbAt(kRect.left, kRect.top + 3)) << "one pixel left free";
    const int top2 = kRect.top + 2 * H;
    EXPECT_EQ(ListTest::SelectionRgb(), shot.RgbAt(kRect.left + 2, top2 + 10)) << "the hover outline";
    EXPECT_EQ(back, shot.RgbAt(kRect.left + 10, top2 + 10)) << "inside the outline";
    // The selected row's text is white and centred: its first and last
    // white pixels lie about as far from either edge.
    int nLeft = -1, nRight = -1;
    // Columns are walked from left to right, so the first white hit fixes nLeft and the last one
    // stays in nRight. The lines scanned, y 28 to 47, lie inside row 0.
    for (int x = kRect.left; x < kRect.right; ++x)
        for (int y = kRect.top + 8; y < kRect.top + 28; ++y)
            if (shot.RgbAt(x, y) == 0xFFFFFF) {
                nRight = x;
                if (nLeft < 0)
                    nLeft = x;
            }
    ASSERT_GE(nLeft, 0);
    // Both gaps are counted from the outermost pixel columns, 20 and 219. White at 90 to 149 would
    // give 70 on each side; the 4 pixels allow for uneven space around the glyphs.
    EXPECT_LE(std::abs((nLeft - kRect.left) - (kRect.right - 1 - nRight)), 4);
}

TEST_F(DragListTest, ImagesItLoadsAreItsOwnAndABadFileKeepsThem)
{
    ProbeList* list = Make(1);
    VeskTest::SkinFile strip{ L"draglist_strip.png" };
    VeskTest::SkinFile edit{ L"draglist_editimg.png" };
    ASSERT_TRUE(strip.Png(60, 20, { 0xFF102030, 0xFF203040 }));
    ASSERT_TRUE(edit.Png(80, 10, { 0xFF405060 }));
    // The strip is 60 wide and is split into 2 images, hence the image size of 30 by 20.
    EXPECT_EQ(1, list->SetImage(strip.Name(), 2));
    EXPECT_EQ(Vesk::CSize(30, 20), list->GetImageSize());
    EXPECT_EQ(1, list->SetEditImage(edit.Name(), 4));
    EXPECT_EQ(0, list->SetImage(L"draglist_missing.png", 2));
    EXPECT_EQ(0, list->SetEditImage(L"draglist_missing.png", 4));
    EXPECT_EQ(Vesk::CSize(30, 20), list->GetImageSize()) << "the strip it had";
    EXPECT_EQ(1, list->HasImage());
    // The two files are locals and end with this body, before the fixture's dialog does, so the
    // list has to go first.
    dlg.Manager().RemoveControl(list);  // frees both while their files are still there
}

// ---- dragging a row through OLE ---------------------------------------------

// The host of the sample: notes the row under a held press as it moves,
// and, when a row's picture is dropped, swaps the noted row with the row
// the drop's release selected.
class DropDialog : public VeskTest::ReportDialog {
public:
    // Not owned. It stays null until the test sets it, and both handlers check it because messages
    // arrive earlier than that.
    DListBox* list = nullptr;
    int nDragged = -1;
    // Owned: each new picture replaces and deletes the one before, and the destructor deletes the
    // last.
    HBITMAP hPicture = nullptr;
    ~DropDialog() override
    {
        if (hPicture)
            DeleteObject(hPicture);
    }
    int OnMouseMove(unsigned int nFlags, CPoint pt) override
    {
        // Noted before the base class gets the move, because that same move may start the drag,
        // and the drop needs nDragged already set.
        if ((nFlags & MK_LBUTTON) && list)
            nDragged = list->GetCurSel();
        return ReportDialog::OnMouseMove(nFlags, pt);
    }
    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override
    {
        if (uMsg == STM_SETIMAGE && wParam == IMAGE_BITMAP && list) {
            if (hPicture)
                DeleteObject(hPicture);
            // The handle arrives in a 32-bit long. Windows handles keep their meaning when
            // sign-extended to pointer size, which the cast through LONG_PTR does.
            hPicture = reinterpret_cast<HBITMAP>((LONG_PTR)lParam);  // taken
            const int nDropped = list->GetCurSel();
            list->SwapItem(nDragged, nDropped);
            // A swap takes the selection along with its row, so after swapping 0 and 3 it would
            // sit on 0. Setting it again puts it back on the row the drop landed on.
            list->SetCurSel(nDropped);
            return 0;
        }
        return ReportDialog::OnWindowMessage(uMsg, wParam, lParam);
    }
};

// Runs on its own thread because an OLE drag keeps the thread that started it in a loop until the
// button is released. The pauses give that loop time to start and then to see the move before the
// release.
DWORD WINAPI DropOnRowThree(void* p)
{
    HWND h = static_cast<HWND>(p);
    Sleep(300);
    VeskTest::MoveMouse(h, RowPoint(3).x, RowPoint(3).y);
    Sleep(200);
    VeskTest::MouseUp(h, RowPoint(3).x, RowPoint(3).y);
    return 0;
}

TEST(DragList, ARowDraggedOntoItsWindowGivesItsPictureAndTheDropRowIsSelected)
{
    DropDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 300));
    auto* list = dlg.Add(new ProbeList(&dlg, kID, kRect));
    dlg.list = list;
    for (const wchar_t* step : { L"A down", L"50 ms", L"A up", L"B down", L"80 ms" })
        list->AddString(step, -1);
    list->SetDragDrop(1);
    HWND hWnd = dlg.Handle();
    VeskTest::CaptureClient(hWnd);

    VeskTest::MoveMouse(hWnd, RowPoint(0).x, RowPoint(0).y);
    VeskTest::PumpUntilIdle();
    VeskTest::MouseDown(hWnd, RowPoint(0).x, RowPoint(0).y);
    VeskTest::PumpUntilIdle();
    ASSERT_EQ(0, list->GetCurSel()) << "the pressed row";
    // Started before the move that begins the drag, since the test's thread may not get past that
    // move until the drop is done.
    HANDLE hDropper = CreateThread(nullptr, 0, DropOnRowThree, hWnd, 0, nullptr);
    ASSERT_NE(nullptr, hDropper);
    // The point, y 58, already lies in row 1, yet the dragged row stays 0 because it is read from
    // the selection and not from the pointer.
    VeskTest::MoveMouse(hWnd, RowPoint(0).x + 20, RowPoint(0).y + 20);  // past the drag distance
    VeskTest::PumpUntil([&] { return dlg.hPicture != nullptr; }, 4000);
    // The thread still sends input to the window, so it has to finish before the dialog closes.
    WaitForSingleObject(hDropper, 5000);
    CloseHandle(hDropper);
    VeskTest::PumpUntilIdle();

    ASSERT_NE(nullptr, dlg.hPicture) << "the drop did not reach the window";
    VeskTest::Pixels picture = VeskTest::CaptureBitmap(dlg.hPicture);
    VeskTest::SavePng(picture, VeskTest::ArtifactPath(L"draglist_drag_picture.png"));
    EXPECT_LE(picture.width, 300);
    EXPECT_GE(picture.width, 60) << "the icon column and the text";
    EXPECT_EQ(H, picture.height);
    EXPECT_EQ(ListTest::SelectionRgb(), picture.RgbAt(3, 3)) << "the row as drawn, selected";
    int nText = 0;  // the centred text lies inside the picture
    // Counts white pixels along the middle line of the picture, y 18, where the text of a selected
    // row has to cross.
    for (int x = 0; x < picture.width; ++x)
        nText += picture.RgbAt(x, H / 2) == 0xFFFFFF;
    EXPECT_GT(nText, 2);
    EXPECT_EQ(0, dlg.nDragged);
    EXPECT_EQ(3, list->GetCurSel()) << "the drop's release selected the row it landed on";
    EXPECT_EQ(L"A down", std::wstring(list->GetItemText(3)));
    EXPECT_EQ(L"B down", std::wstring(list->GetItemText(0)));
    EXPECT_EQ(1, dlg.Count(kID, kCodeClick)) << "the drop's release, the drag's own press none";
    dlg.Close();
}

} // namespace
