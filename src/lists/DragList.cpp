// The drag list: centred rows, a filled selection and an outlined hover, a
// click reported on release and rows renamed after a right press. What it
// shares with the list box is in lists/ListRows.h.
#include "lists/ListBox.h"

#include "core/Internal.h"
#include "core/Manager.h"
#include "core/MRender.h"
#include "input/FieldMath.h"
#include "lists/ListRows.h"

#include <memory>

namespace Vesk {

using Rows = Internal::ListRows<DListBox>;

namespace {

const int kRowHeight = 36;
const int kDragIconColumn = 60;
const int kEditInset = 6;
const int kEditImageFrames = 4;
// A COLORREF keeps blue in its high byte, so 0xFA6837 is red 0x37, green 0x68, blue 0xFA.
const COLORREF kEditBack = 0xFA6837;
const COLORREF kEditText = 0x050505;
const COLORREF kSelectedText = RGB(255, 255, 255);
const float kHoverPen = 2.0f;
// A row shows its text as typed: no "&" is taken for a mnemonic.
const UINT kRowTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_NOPREFIX;

} // namespace

DListBox::DListBox(MObject* pParent, unsigned int uID, CRect rect, int bVisible)
    : MPanel(pParent, uID, rect, bVisible), m_nItemHeight(kRowHeight), m_nHotItem(-1), m_nCurSel(-1),
      m_clrHotBack(Manager::GetSelectColor()), m_clrSelBack(Manager::GetSelectColor()), m_nFirstVisible(-1),
      m_nLastVisible(-1), m_nIconColumnWidth(kDragIconColumn), m_pImageList(nullptr), m_bShowEdit(0),
      m_nEditItem(-1), m_nFirstOffset(0), m_pEditWindow(nullptr), m_pEditImage(nullptr), m_nEditImageWidth(0),
      m_nEditImageHeight(0), m_pOwnedImage(nullptr)
{
    Rows::Init(*this);
}

DListBox::~DListBox()
{
    Rows::Destroy(*this);
    // The base's strip pointer may show the owned strip: it never frees it.
    if (m_pImage == m_pOwnedImage)
        m_pImage = nullptr;
    delete m_pOwnedImage;
    delete m_pEditImage;
}

// ---- rows -------------------------------------------------------------------

VESK_LIST_ROW_OPERATIONS(DListBox)
LONG DListBox::GetCurData() { return Rows::CurData(*this); }

// ---- images -----------------------------------------------------------------

int DListBox::SetImage(const wchar_t* pszFileName, int nCount)
{
    // The size is loaded into locals, so a failed load returns with the base's width, height and
    // frame count unchanged.
    int nWidth = 0, nHeight = 0;
    // The strip it replaces is deleted: the base shows the new one at once.
    if (!LoadOwnedStrip(pszFileName, nCount, m_pOwnedImage, nWidth, nHeight))
        return 0;
    // The base only borrows the strip here; m_pOwnedImage stays the owner, which is why the
    // destructor clears this pointer before deleting.
    m_pImage = m_pOwnedImage;
    m_nImageWidth = nWidth;
    m_nImageHeight = nHeight;
    m_nImageCount = Internal::FrameCount(nCount);
    m_strImagePath = pszFileName;
    UpdateControl(1);
    return 1;
}

// The caller's frame count is ignored: the strip is loaded with four frames whatever is passed.
int DListBox::SetEditImage(const wchar_t* pszFileName, int)
{
    if (!LoadOwnedStrip(pszFileName, kEditImageFrames, m_pEditImage, m_nEditImageWidth, m_nEditImageHeight))
        return 0;
    UpdateControl(1);
    return 1;
}

// ---- editing ----------------------------------------------------------------

void DListBox::ShowEdit() { Rows::ShowEdit(*this, kEditBack, kEditText); }

// Gives the band the edit occupies: font size plus 5 pixels high, centred on the edited row and
// inset 6 at both sides. With a 36 pixel row and a font of 16, the top is (36 - 16 - 5) / 2 = 7
// below the row's and the band is 21 high. The sums run in 64 bits and are clamped to int at the
// end. Without an edited row the result is an empty rectangle.
CRect DListBox::GetTextRect()
{
    using Internal::ClampToInt;
    if (m_nEditItem < 0)
        return CRect();
    const CRect rcRow = Rows::RowWindowRect(*this, m_nEditItem);
    if (rcRow.IsRectEmpty())
        return rcRow;
    const long long s = m_nFontWidth;
    const long long nTop = rcRow.top + ((long long)rcRow.Height() - s - 5) / 2;
    return CRect(Internal::Shifted(rcRow.left, kEditInset), ClampToInt(nTop), Internal::Shifted(rcRow.right, -kEditInset),
                 ClampToInt(nTop + s + 5));
}

// ---- geometry and input -----------------------------------------------------

HBITMAP DListBox::GetControlDropBitmap() { return Rows::DropBitmap(*this, true); }

int DListBox::OnControlMouseMove(unsigned int, CPoint pt) { return m_bEnabled ? Rows::TrackHot(*this, pt) : 0; }

// Selects on the press but sends no click; that waits for the release. A press inside the list
// that hits no row keeps the selection and leaves a running edit open.
int DListBox::OnControlLButtonDown(unsigned int, CPoint pt)
{
    if (!m_bEnabled || !m_rcControl.PtInRect(pt))
        return 0;
    const int nRow = Rows::PressedRow(*this, pt);
    if (nRow >= 0)
        m_nCurSel = nRow;
    const int nCommitted = nRow >= 0 ? Rows::EndEdit(*this, 0) : -1;
    // After kGone no member may be touched, so this test has to stay ahead of the repaint and the
    // report.
    if (nCommitted == Rows::kGone)
        return 1;
    UpdateControl(1);
    // Reporting comes last: the selection is already set, and nothing here uses the object
    // afterwards.
    Rows::Report(*this, nCommitted, 0);
    return 1;
}

int DListBox::OnControlLButtonUp(unsigned int, CPoint pt)
{
    if (!m_bEnabled || !m_rcControl.PtInRect(pt))
        return 0;
    // The row under the release itself: a drop's release comes after a drag
    // loop that moved the pointer without a single move.
    const int nRow = Rows::PressedRow(*this, pt);
    // A release inside the list but on no row is consumed without a click.
    if (nRow < 0)
        return 1;
    // Press row 2 and release on row 5, and row 5 is selected and clicked. The click passes no
    // row, so the selection must be set before it is sent.
    m_nCurSel = nRow;
    UpdateControl(1);
    SendMessageW(kCodeClick);
    return 1;
}

// Moves the selection without sending a message, and repaints only if the row changed.
int DListBox::OnControlLButtonDblClk(unsigned int, CPoint pt)
{
    if (!m_bEnabled || !m_rcControl.PtInRect(pt))
        return 0;
    const int nRow = Rows::PressedRow(*this, pt);
    if (nRow >= 0 && nRow != m_nCurSel) {
        m_nCurSel = nRow;
        UpdateControl(1);
    }
    return 1;
}

int DListBox::OnControlRButtonDown(unsigned int, CPoint pt) { return Rows::EditAt(*this, pt); }

int DListBox::OnControlRButtonUp(unsigned int, CPoint pt)
{
    if (!m_bEnabled)
        return 0;
    const bool bInside = m_rcControl.PtInRect(pt) != 0;
    const int nRow = Rows::SelectAt(*this, pt);
    // Unlike the list box, this also reports a release that hit no row, as long as it was inside
    // the control; a row of -1 then arrives as 0xFFFFFFFF.
    if (bInside)
        SendMessageW(kCodeRightRelease, (unsigned int)nRow);
    return 1;
}

int DListBox::OnControlScroll(int, unsigned int nDirection, CPoint) { return Rows::Wheel(*this, nDirection); }

// ---- drawing ----------------------------------------------------------------

void DListBox::DrawControl(HDC& hdc, CRect)
{
    // These are made when the first row is drawn, so a paint without rows creates none. Later rows
    // reuse the same Graphics, which relies on one strip DC serving the whole paint.
    std::unique_ptr<Gdiplus::Graphics> graphics;
    std::unique_ptr<Gdiplus::SolidBrush> selFill;
    std::unique_ptr<Gdiplus::Pen> hoverPen;
    HFONT hFont = nullptr;
    const COLORREF clrText = GetGDITextColor();
    auto drawRow = [&](HDC hdcStrip, int r, const ListItem& item, const CRect& rc) {
        if (!graphics) {
            graphics.reset(new Gdiplus::Graphics(hdcStrip));
            selFill.reset(new Gdiplus::SolidBrush(m_clrSelBack));
            hoverPen.reset(new Gdiplus::Pen(m_clrHotBack, kHoverPen));
            hFont = GetGDIFont();
        }
        const int w = rc.Width(), H = rc.Height();
        if (r == m_nCurSel)
            graphics->FillRectangle(selFill.get(), 1, rc.top, w - 1, H);
        // The 2 pixel pen is centred on its path. In a 36 pixel row the lines run at top + 1 and
        // top + 34, so the outline covers top to top + 35 and stays within the row. A selected row
        // under the pointer gets both fill and outline.
        if (r == m_nHotItem)
            graphics->DrawRectangle(hoverPen.get(), 2, rc.top + 1, w - 3, H - 3);
        if (item.strText.IsEmpty())
            return;
        // The text is drawn with GDI on the DC that GDI+ is filling. Without this flush a batched
        // fill could land on top of the text.
        graphics->Flush(Gdiplus::FlushIntentionSync);
        CRect rcText = rc;
        MRender::DrawTextW(hdcStrip, rcText, item.strText, r == m_nCurSel ? kSelectedText : clrText, hFont,
                           kRowTextFormat);
    };
    // The closing callback flushes shapes still pending, such as those of a last row that has no
    // text and so returned before its own flush.
    Rows::Draw(*this, hdc, drawRow, [&] {
        if (graphics)
            graphics->Flush(Gdiplus::FlushIntentionSync);
    });
}

} // namespace Vesk
