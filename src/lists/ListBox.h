#pragma once

#include "controls/MPanel.h"
#include "core/MImageList.h"

#include <vector>

namespace Vesk {

class CEditWindow;  // the native edit laid over an edited row (library-internal)
namespace Internal {
template <class List>
struct ListRows;  // what the two lists share (library-internal)
} // namespace Internal

// One row of a list box or drag list, owned by its list.
struct VESK_API ListItem {
    CString strText;
    int nImage;    // index into the list's image list; -1: no icon
    LONG lData;    // the caller's
    CRect rcItem;  // the row in the list's strip as the last paint laid it out
                   // (the first drawn row at y = 0)

    ListItem();
};

// A scrolling list of text rows with one selected row and a hover
// highlight, optional icons from an image list, and optional editing of the
// selected row in place through a native edit laid over its text.
//
// Rows: index -1 means none. InsertString takes -1 ... count - 1 (-1 and an
// empty list append) and answers the new count - 1; other indexes insert
// nothing and answer -1. A paint draws only the rows in view, so lists of a
// hundred thousand rows scroll as fast as short ones; appending is O(1).
// Rows are 30 pixels high (SetItemHeight; heights below 1 count as 1). The
// vertical bar (the panel's child 1) shows exactly while the rows do not
// fit, with a range of count x height.
//
// Reports (id, code, wParam, lParam), each after the list has finished its
// own change: 1 a left press inside the list, wParam the row pressed (-1
// over no row); 5 a right release over a row, wParam the row; 29 an edit in
// place ended with a changed text, lParam the row (its text replaced
// already); 26 the user typed in the edit (the list's title follows the
// edit's text). The bars' reports go up unchanged. The host may delete the
// list from any report.
//
// Editing (EnableShowEdit(1)): a double click on a row opens its edit; a
// press on another row, losing the focus, hiding, moving or scrolling the
// list ends it and commits the text. Deleting the edited row cancels the
// edit; inserting or deleting rows before it, or swapping it, keeps it on
// its row. The edited row shows frame 1 of the list's image strip (corners
// of 6), the edit over its text band.
//
// Host changes (SetCurSel, SetCurData, DeleteItem, ...) report nothing.
// Dragging (SetDragDrop(1)) drags the pressed row's picture, at most 300
// pixels wide. The image list is not owned. No copies. Only the window's
// thread calls a list.
class VESK_API MListBox : public MPanel {
public:
    MListBox(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1);
    MListBox(const MListBox&) = delete;
    MListBox& operator=(const MListBox&) = delete;
    ~MListBox() override;

    // Null texts count as empty.
    int AddString(const wchar_t* pszText, int nImage = -1);
    int AddString(const wchar_t* pszText, LONG lData, int nImage);
    int InsertString(int nIndex, const wchar_t* pszText, int nImage, LONG lData);
    // Row 0 ... count - 1: 1 (GetItemData: the data); other rows: 0.
    int SetItemData(int nIndex, LONG lData);
    LONG GetItemData(int nIndex);
    // Replaces the text without a repaint.
    int ModifyItemString(int nIndex, const wchar_t* pszText);
    // The first row whose text (exactly) or data matches, or -1.
    int FindString(const wchar_t* pszText);
    int FindItemData(LONG lData);
    // Selects the first row of the data without a report; its index or -1.
    int SetCurData(LONG lData);
    // -1 ... count - 1: selects without a report, 1; other indexes: 0.
    int SetCurSel(int nIndex);
    int GetCurSel();
    int GetItemCount();
    // From the next layout or insertion.
    void SetItemHeight(int nHeight);
    int DeleteItem(int nIndex);
    int DeleteAllItems();
    // Always an empty rectangle.
    CRect GetItemRect(int nIndex);
    // Empty for an index outside the rows.
    CString GetItemText(int nIndex);
    int SetImageList(MImageList* pImageList);
    // Exchanges two different rows (without a repaint); nothing otherwise.
    void SwapItem(int nFirst, int nSecond);
    void EnableShowEdit(int bShowEdit);
    // Opens the edit of the selected row (editing allowed, enabled, a row
    // selected and in view).
    void ShowEdit();
    // Ends an open edit, committing its text (code 29 when it changed).
    // Without bForce an edit of the row still selected stays open.
    void HideEdit(int bForce);

    int PtInRect(CPoint pt) override;
    int SetControlFocus(int bFocus) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;
    void SetControlRect(CRect rect) override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlVisible(int bVisible) override;
    HBITMAP GetControlDropBitmap() override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDblClk(unsigned int nFlags, CPoint pt) override;
    int OnControlScroll(int nKind, unsigned int nDirection, CPoint pt) override;
    int OnControlRButtonUp(unsigned int nFlags, CPoint pt) override;

    std::vector<ListItem*> m_vecItems;
    CRITICAL_SECTION m_csItems;
    int m_nItemHeight;
    int m_nHotItem;
    int m_nCurSel;
    Gdiplus::Color m_clrHotBack;
    Gdiplus::Color m_clrSelBack;
    Gdiplus::SolidBrush* m_pHighlightBrush;  // text of the hot and selected rows
    Gdiplus::StringFormat* m_pStringFormat;
    int m_nFirstVisible;
    int m_nLastVisible;
    int m_nIconColumnWidth;
    MImageList* m_pImageList;
    int m_bShowEdit;
    int m_nEditItem;
    int m_nFirstOffset;
    CEditWindow* m_pEditWindow;

private:
    friend struct Internal::ListRows<MListBox>;
    // A repaint has been asked for since the last paint (rows filled one by
    // one ask once, also before the list's first paint).
    bool m_bRepaintAsked = false;
    // The editor's band over the edited row, in window coordinates.
    CRect GetTextRect();
};

// The drag list: a scrolling list of rows made to be dragged. Rows are drawn
// as centred text, the selected one filled and the hovered one outlined in
// the library's selection colour; 36 pixels high.
//
// A left press selects its row silently; its release over a row reports
// (id, 2, 0, 0). A right press on a row opens its edit (when editing is
// allowed); the right release reports (id, 5, row or -1, 0). 29 and 26 as
// the list box's. Dragging: the host calls SetDragDrop(1); the press's row
// is the drag picture (at most 300 pixels wide) and the drop's release
// selects the row it lands on, so a host that handles the dropped picture
// (STM_SETIMAGE) reorders with SwapItem. Everything else as MListBox.
class VESK_API DListBox : public MPanel {
public:
    DListBox(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1);
    DListBox(const DListBox&) = delete;
    DListBox& operator=(const DListBox&) = delete;
    ~DListBox() override;

    int AddString(const wchar_t* pszText, int nImage = -1);
    int AddString(const wchar_t* pszText, LONG lData, int nImage);
    int InsertString(int nIndex, const wchar_t* pszText, int nImage, LONG lData);
    int SetItemData(int nIndex, LONG lData);
    LONG GetItemData(int nIndex);
    int ModifyItemString(int nIndex, const wchar_t* pszText);
    int FindString(const wchar_t* pszText);
    int FindItemData(LONG lData);
    int SetCurData(LONG lData);
    int SetCurSel(int nIndex);
    int GetCurSel();
    // The selected row's data; 0 without a selection.
    LONG GetCurData();
    int GetItemCount();
    void SetItemHeight(int nHeight);
    int DeleteItem(int nIndex);
    int DeleteAllItems();
    CRect GetItemRect(int nIndex);
    CString GetItemText(int nIndex);
    // Stored; the drag list draws no icons.
    int SetImageList(MImageList* pImageList);
    void SwapItem(int nFirst, int nSecond);
    void EnableShowEdit(int bShowEdit);
    void ShowEdit();
    void HideEdit(int bForce);

    // An image strip the list owns, read straight from the skins folder
    // (frame width = width / count, a count below 1 counting as 1); stored,
    // not drawn. 1, or 0 when the file does not load: the list keeps the
    // image it had.
    int SetImage(const wchar_t* pszFileName, int nCount) override;
    using MControlFont::SetImage;
    // The same for the edit image (four frames); stored, not drawn.
    int SetEditImage(const wchar_t* pszFileName, int nCount);

    int PtInRect(CPoint pt) override;
    int SetControlFocus(int bFocus) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;
    void SetControlRect(CRect rect) override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlVisible(int bVisible) override;
    HBITMAP GetControlDropBitmap() override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDblClk(unsigned int nFlags, CPoint pt) override;
    int OnControlScroll(int nKind, unsigned int nDirection, CPoint pt) override;
    int OnControlRButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlRButtonUp(unsigned int nFlags, CPoint pt) override;

    std::vector<ListItem*> m_vecItems;
    CRITICAL_SECTION m_csItems;
    int m_nItemHeight;
    int m_nHotItem;
    int m_nCurSel;
    Gdiplus::Color m_clrHotBack;  // the hover outline
    Gdiplus::Color m_clrSelBack;  // the selected row's fill
    int m_nFirstVisible;
    int m_nLastVisible;
    int m_nIconColumnWidth;  // counted into the drag picture's width
    MImageList* m_pImageList;
    int m_bShowEdit;
    int m_nEditItem;
    int m_nFirstOffset;
    CEditWindow* m_pEditWindow;
    Gdiplus::Image* m_pEditImage;  // owned
    int m_nEditImageWidth;
    int m_nEditImageHeight;
    // The strip SetImage loaded: owned here, while the base's strip pointer
    // only shows it (the base never frees what it points to).
    Gdiplus::Image* m_pOwnedImage;

private:
    friend struct Internal::ListRows<DListBox>;
    bool m_bRepaintAsked = false;  // as MListBox's
    CRect GetTextRect();
};

} // namespace Vesk
