// The list box: rows of text with icons, a filled hover and selection, and
// rows renamed in place. What it shares with the drag list is in
// lists/ListRows.h.
#include "lists/ListBox.h"

#include "core/Manager.h"
#include "input/FieldMath.h"
#include "lists/ListRows.h"

#include <memory>

namespace Vesk {

using Rows = Internal::ListRows<MListBox>;

namespace {

const int kRowHeight = 30;
const int kIconColumn = 30;
const int kTextInset = 5;
const int kEditCorner = 6;
const int kEditFrame = 1;  // of the list's image strip: the field behind the edit
const COLORREF kEditBack = 0xF8F8F7;
const Gdiplus::ARGB kHighlightText = 0xFEFFFFFF;

} // namespace

// An image index of -1 means no icon; DrawControl tests for exactly that value.
ListItem::ListItem() : nImage(-1), lData(0) {}

MListBox::MListBox(MObject* pParent, unsigned int uID, CRect rect, int bVisible)
    : MPanel(pParent, uID, rect, bVisible), m_nItemHeight(kRowHeight), m_nHotItem(-1), m_nCurSel(-1),
      m_clrHotBack(Manager::GetSelectColor()), m_clrSelBack(Manager::GetSelectColor()),
      m_pHighlightBrush(new Gdiplus::SolidBrush(Gdiplus::Color(kHighlightText))),
      m_pStringFormat(new Gdiplus::StringFormat(Gdiplus::StringFormatFlagsNoWrap |
                                                Gdiplus::StringFormatFlagsMeasureTrailingSpaces)),
      m_nFirstVisible(-1), m_nLastVisible(-1), m_nIconColumnWidth(kIconColumn), m_pImageList(nullptr),
      m_bShowEdit(0), m_nEditItem(-1), m_nFirstOffset(0), m_pEditWindow(nullptr)
{
    m_pStringFormat->SetAlignment(Gdiplus::StringAlignmentNear);
    m_pStringFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    // Normal text starts in the same colour as highlighted text, so the two differ only once
    // another text colour is set.
    SetTextColor(Gdiplus::Color(kHighlightText));
    Rows::Init(*this);
}

MListBox::~MListBox()
{
    Rows::Destroy(*this);
    delete m_pHighlightBrush;
    delete m_pStringFormat;
}

// ---- rows -------------------------------------------------------------------

VESK_LIST_ROW_OPERATIONS(MListBox)

// ---- editing ----------------------------------------------------------------

void MListBox::ShowEdit() { Rows::ShowEdit(*this, kEditBack, GetGDITextColor()); }

// Places the edit over the row's text. For a 30 pixel row and a font of 14, the top is -1 + (30 -
// 14 - 6) / 2 = 4 below the row's and the height is 20; for a font of 8 they are (30 - 8 - 4) / 2
// = 9 and 12. Returns an empty rectangle when no row is being edited.
CRect MListBox::GetTextRect()
{
    using Internal::ClampToInt;
    if (m_nEditItem < 0)
        return CRect();
    const CRect rcRow = Rows::RowWindowRect(*this, m_nEditItem);
    if (rcRow.IsRectEmpty())
        return rcRow;
    // A band about the font's height, centred on the row; the faces of 8 and
    // 14 pixels sit where their glyphs need it.
    const long long s = m_nFontWidth, H = rcRow.Height();
    const long long nExtra = s == 8 ? 4 : 6;
    const long long nTop = rcRow.top + (s == 14 ? -1 : 0) + (H - s - nExtra) / 2;
    // The left edge is 3, or 33 with an image list and the default column of 30: two pixels before
    // the place where DrawControl starts the text (5 or 35).
    const int nLeft = Internal::Shifted(rcRow.left, 3 + (m_pImageList ? m_nIconColumnWidth : 0));
    return CRect(nLeft, ClampToInt(nTop), Internal::Shifted(rcRow.right, -1), ClampToInt(nTop + s + nExtra));
}

// ---- geometry and input -----------------------------------------------------

HBITMAP MListBox::GetControlDropBitmap() { return Rows::DropBitmap(*this, false); }

int MListBox::OnControlMouseMove(unsigned int, CPoint pt) { return m_bEnabled ? Rows::TrackHot(*this, pt) : 0; }

// Reports on the press, not on the release as the drag list does. A press inside the list that
// hits no row clears the selection and is still reported, with -1 sent as 0xFFFFFFFF. A disabled
// list, or a point outside, answers 1 and changes nothing.
int MListBox::OnControlLButtonDown(unsigned int, CPoint pt)
{
    if (!m_bEnabled || !m_rcControl.PtInRect(pt))
        return 1;
    const int nRow = Rows::PressedRow(*this, pt);
    m_nCurSel = nRow;
    // A press on another row commits its edit; on the edited row it goes on.
    const int nCommitted = Rows::EndEdit(*this, 0);
    // kGone ends the method before any further member access; keep it directly behind EndEdit.
    if (nCommitted == Rows::kGone)
        return 1;
    UpdateControl(1);
    // Both the committed edit, if there was one, and the press go out here, after the selection is
    // final and the repaint has been requested.
    Rows::Report(*this, nCommitted, kCodePress, (unsigned int)nRow);
    return 1;
}

int MListBox::OnControlLButtonUp(unsigned int, CPoint) { return 0; }

// Renaming starts with a double click here, where the drag list uses the right press.
int MListBox::OnControlLButtonDblClk(unsigned int, CPoint pt) { return Rows::EditAt(*this, pt); }

int MListBox::OnControlRButtonUp(unsigned int, CPoint pt)
{
    if (!m_bEnabled)
        return 0;
    const int nRow = Rows::SelectAt(*this, pt);
    // Only a release on a row is reported, though one on empty space still answers 1.
    if (nRow >= 0)
        SendMessageW(kCodeRightRelease, (unsigned int)nRow);
    return 1;
}

int MListBox::OnControlScroll(int, unsigned int nDirection, CPoint) { return Rows::Wheel(*this, nDirection); }

// ---- drawing ----------------------------------------------------------------

void MListBox::DrawControl(HDC& hdc, CRect)
{
    std::unique_ptr<Gdiplus::Graphics> graphics;
    std::unique_ptr<Gdiplus::Font> font;
    std::unique_ptr<Gdiplus::SolidBrush> hotFill, selFill;
    const CSize icon = m_pImageList ? m_pImageList->GetIconSize() : CSize(0, 0);
    // Text starts at 30 + 5 = 35 with an image list and the default column, else at 5. The column
    // is reserved even for rows without an icon, which keeps the texts aligned.
    const int nTextX = m_pImageList ? m_nIconColumnWidth + kTextInset : kTextInset;
    auto drawRow = [&](HDC hdcStrip, int r, const ListItem& item, const CRect& rc) {
        if (!graphics) {
            graphics.reset(new Gdiplus::Graphics(hdcStrip));
            graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
            // If the font family is not found, font stays null and the rows are drawn without
            // text; fills and icons still appear.
            if (Gdiplus::FontFamily* pFamily = GetFontFamily(m_strFontName))
                font.reset(new Gdiplus::Font(pFamily, (Gdiplus::REAL)m_nFontWidth, m_nFontStyle, Gdiplus::UnitPixel));
            hotFill.reset(new Gdiplus::SolidBrush(m_clrHotBack));
            selFill.reset(new Gdiplus::SolidBrush(m_clrSelBack));
        }
        const bool bEdited = m_bShowEdit && r == m_nEditItem;
        if (bEdited) {
            // The edit lies over the text: the row shows the field behind it.
            graphics->Flush(Gdiplus::FlushIntentionSync);
            DrawStripFrame(hdcStrip, kEditFrame, rc, kEditCorner);
        } else if (r == m_nHotItem || r == m_nCurSel) {
            // Hover wins over selection: a selected row under the pointer takes the hot fill.
            graphics->FillRectangle(r == m_nHotItem ? hotFill.get() : selFill.get(), rc.left, rc.top, rc.Width(),
                                    rc.Height());
        }
        if (m_pImageList && item.nImage != -1) {
            // A 16 pixel icon in the default column gets x = (30 - 16) / 2 + 5 = 12 and ends at
            // 28, clear of the text at 35. In a 30 pixel row it sits 7 below the top.
            const int x = (m_nIconColumnWidth - icon.cx) / 2 + kTextInset;
            const int y = rc.top + (rc.Height() - icon.cy) / 2;
            m_pImageList->DrawItemIcon(graphics.get(), CRect(x, y, x + icon.cx, y + icon.cy), item.nImage);
        }
        // The width test keeps the layout rectangle below from getting a zero or negative width in
        // a narrow list.
        if (bEdited || item.strText.IsEmpty() || !font || rc.Width() <= nTextX)
            return;
        const Gdiplus::RectF layout((Gdiplus::REAL)nTextX, (Gdiplus::REAL)rc.top, (Gdiplus::REAL)(rc.Width() - nTextX),
                                    (Gdiplus::REAL)rc.Height());
        // This repeats the condition of the fill above, so that text on a filled row gets the
        // highlight brush; change the two together.
        const bool bHighlighted = r == m_nHotItem || r == m_nCurSel;
        graphics->DrawString(item.strText, item.strText.GetLength(), font.get(), layout, m_pStringFormat,
                             bHighlighted ? m_pHighlightBrush : m_pTextBrush);
    };
    // GDI+ may still hold batched drawing after the last row, so the closing callback flushes it.
    // With no row drawn there is no Graphics to flush.
    Rows::Draw(*this, hdc, drawRow, [&] {
        if (graphics)
            graphics->Flush(Gdiplus::FlushIntentionSync);
    });
}

} // namespace Vesk
