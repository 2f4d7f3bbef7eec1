#pragma once

// Library-internal: everything the list box and the drag list share, written
// once over the members both keep under the same names (rows and their
// lock, row height, hot, selected and edited rows, drawn range, image list,
// editor). Each list adds only its own drawing, its mouse rules and the band
// its editor lies in (GetTextRect).
//
// Geometry comes from the row core (lists/RowCore.h): the rows a paint
// draws, the hit tests over them in window coordinates, the bar's range.
// After a change of the rows or of the scroll position, the drawn range is
// laid out again at once (once a first paint has drawn it), so that a move
// or a press before the next paint meets the rows that paint will show.
//
// Editing: the editor (CEditWindow) lies over the edited row's text band.
// An edit follows its row when rows are inserted, deleted or swapped, or the
// list scrolls, and ends, committing its text, when the row leaves the view;
// deleting the edited row cancels it. Reports come last, after the list's
// state and repaint; a commit (29) and the report it precedes are watched
// with a dispatch guard in between, as the host may delete the list from
// the first.
//
// Locks: m_csItems around the row lookups, hit tests and drawing, never
// across a report or a call into the editor.
#include "controls/DispatchGuard.h"
#include "core/Colour.h"
#include "core/Lock.h"
#include "core/MRender.h"
#include "core/ReportCodes.h"
#include "input/FieldMath.h"
#include "lists/ListBox.h"
#include "lists/ListEdit.h"
#include "lists/RowCore.h"

#include <climits>
#include <new>

namespace Vesk {
namespace Internal {

template <class List>
struct ListRows {
    // An EndEdit result: the host deleted the list meanwhile.
    static const int kGone = -2;
    static const int kWheelRows = 10;
    static const int kMaxDragWidth = 300;
    // A row text longer than this is measured by its start: the drag
    // picture is at most kMaxDragWidth wide anyway.
    static const int kMeasuredChars = 512;
    // The most of the first drawn row above the view that the strip holds.
    static const int kMaxHidden = 1024;

    // ---- life ---------------------------------------------------------------

    static void Init(List& l)
    {
        InitializeCriticalSection(&l.m_csItems);
        FitBar(l);
    }

    static void Destroy(List& l)
    {
        // Detached first: the editor's destruction calls nothing of a list
        // that is going.
        CEditWindow* pEdit = l.m_pEditWindow;
        l.m_pEditWindow = nullptr;
        EditOverlay::Discard(pEdit);
        {
            ScopedLock lock(l.m_csItems);
            RowCore::EraseAll(l.m_vecItems);
        }
        DeleteCriticalSection(&l.m_csItems);
    }

    // ---- rows ---------------------------------------------------------------

    static size_t Count(List& l)
    {
        ScopedLock lock(l.m_csItems);
        return l.m_vecItems.size();
    }

    static bool IsRow(List& l, int nIndex) { return RowCore::IsRow(nIndex, Count(l)); }

    static int Insert(List& l, int nIndex, const wchar_t* pszText, int nImage, LONG lData)
    {
        ListItem* pItem = new (std::nothrow) ListItem;
        if (!pItem)
            return -1;
        pItem->strText = pszText;
        pItem->nImage = nImage;
        pItem->lData = lData;
        int nAt;
        size_t nCount;
        {
            ScopedLock lock(l.m_csItems);
            nAt = RowCore::Insert(l.m_vecItems, nIndex, pItem);
            nCount = l.m_vecItems.size();
        }
        if (nAt < 0) {
            delete pItem;
            return -1;
        }
        RowCore::Inserted(nAt, { &l.m_nHotItem, &l.m_nCurSel, &l.m_nEditItem });
        RowsChanged(l);
        return (int)nCount - 1;
    }

    static int SetData(List& l, int nIndex, LONG lData)
    {
        ScopedLock lock(l.m_csItems);
        if (!RowCore::IsRow(nIndex, l.m_vecItems.size()))
            return 0;
        l.m_vecItems[(size_t)nIndex]->lData = lData;
        return 1;
    }

    static LONG Data(List& l, int nIndex)
    {
        ScopedLock lock(l.m_csItems);
        return RowCore::IsRow(nIndex, l.m_vecItems.size()) ? l.m_vecItems[(size_t)nIndex]->lData : 0;
    }

    static CString Text(List& l, int nIndex)
    {
        ScopedLock lock(l.m_csItems);
        return RowCore::IsRow(nIndex, l.m_vecItems.size()) ? l.m_vecItems[(size_t)nIndex]->strText : CString();
    }

    static int Modify(List& l, int nIndex, const wchar_t* pszText)
    {
        ScopedLock lock(l.m_csItems);
        if (!RowCore::IsRow(nIndex, l.m_vecItems.size()))
            return 0;
        l.m_vecItems[(size_t)nIndex]->strText = pszText;
        return 1;
    }

    static int FindText(List& l, const wchar_t* pszText)
    {
        const CString strText(pszText);
        ScopedLock lock(l.m_csItems);
        for (size_t i = 0; i < l.m_vecItems.size(); ++i)
            if (l.m_vecItems[i]->strText == strText)
                return (int)i;
        return -1;
    }

    static int FindData(List& l, LONG lData)
    {
        ScopedLock lock(l.m_csItems);
        for (size_t i = 0; i < l.m_vecItems.size(); ++i)
            if (l.m_vecItems[i]->lData == lData)
                return (int)i;
        return -1;
    }

    static int SetCurSel(List& l, int nIndex)
    {
        if (nIndex != -1 && !IsRow(l, nIndex))
            return 0;
        if (nIndex == l.m_nCurSel)
            return 1;
        l.m_nCurSel = nIndex;
        if (l.m_bVisible)
            l.UpdateControl(1);
        return 1;
    }

    static int SetCurData(List& l, LONG lData)
    {
        const int nIndex = FindData(l, lData);
        if (nIndex >= 0)
            SetCurSel(l, nIndex);
        return nIndex;
    }

    static void SetItemHeight(List& l, int nHeight) { l.m_nItemHeight = RowCore::RowHeight(nHeight); }

    static int Delete(List& l, int nIndex)
    {
        if (!IsRow(l, nIndex))
            return 0;
        l.m_nHotItem = l.m_nCurSel = -1;
        // An edit of the row that goes is cancelled: its text has no row left.
        if (RowCore::Deleted(nIndex, { &l.m_nEditItem }) & 1)
            CancelEdit(l);
        {
            ScopedLock lock(l.m_csItems);
            RowCore::Erase(l.m_vecItems, nIndex);
        }
        RowsChanged(l);
        return 1;
    }

    static int DeleteAll(List& l)
    {
        CancelEdit(l);
        {
            ScopedLock lock(l.m_csItems);
            RowCore::EraseAll(l.m_vecItems);
        }
        l.m_nHotItem = l.m_nCurSel = -1;
        Store(l, RowCore::Range());
        // A list filled again starts at its top.
        if (l.m_pScrollVertical)
            l.m_pScrollVertical->SetScrollCurrentPos(0);
        FitBar(l);
        if (l.m_bVisible)
            l.UpdateControl(1);
        return 1;
    }

    static void Swap(List& l, int a, int b)
    {
        {
            ScopedLock lock(l.m_csItems);
            const size_t n = l.m_vecItems.size();
            if (a == b || !RowCore::IsRow(a, n) || !RowCore::IsRow(b, n))
                return;
            ListItem* pA = l.m_vecItems[(size_t)a];
            l.m_vecItems[(size_t)a] = l.m_vecItems[(size_t)b];
            l.m_vecItems[(size_t)b] = pA;
        }
        RowCore::Swapped(a, b, { &l.m_nHotItem, &l.m_nCurSel, &l.m_nEditItem });
        // No repaint (the host usually selects next); an edit goes along.
        Report(l, FollowEdit(l), 0);
    }

    static LONG CurData(List& l) { return Data(l, l.m_nCurSel); }

    // ---- layout -------------------------------------------------------------

    // Where the rows are shown, in window coordinates: the list without its
    // vertical bar while that is shown.
    static CRect RowArea(const List& l)
    {
        CRect rc = l.m_rcControl;
        if (l.m_pScrollVertical && l.m_pScrollVertical->IsVisible())
            rc.right = rc.right - l.m_nScrollSize > rc.left ? rc.right - l.m_nScrollSize : rc.left;
        return rc;
    }

    static RowCore::Range Drawn(const List& l)
    {
        RowCore::Range range;
        range.nFirst = l.m_nFirstVisible;
        range.nLast = l.m_nLastVisible;
        range.nFirstOffset = l.m_nFirstOffset;
        return range;
    }

    static void Store(List& l, const RowCore::Range& range)
    {
        l.m_nFirstVisible = range.nFirst;
        l.m_nLastVisible = range.nLast;
        l.m_nFirstOffset = range.Empty() ? 0 : range.nFirstOffset;
    }

    // The rows the bar's position shows now; the caller holds m_csItems.
    static RowCore::Range Layout(const List& l)
    {
        const int h = RowArea(l).Height();
        const MScroll* pBar = l.m_pScrollVertical;
        const size_t nCount = l.m_vecItems.size();
        const long long nScroll = RowCore::ScrollOffset(RowCore::ContentHeight(nCount, l.m_nItemHeight), h,
                                                        pBar ? pBar->GetScrollCurrentPos() : 0,
                                                        pBar ? pBar->GetScrollMaxRange() : 0);
        return RowCore::Visible(nCount, l.m_nItemHeight, h, nScroll);
    }

    // The drawn range laid out again for the rows and position of now
    // (nothing before the first paint).
    static void Relayout(List& l)
    {
        ScopedLock lock(l.m_csItems);
        if (!Drawn(l).Empty())
            Store(l, Layout(l));
    }

    static long long ContentHeight(List& l)
    {
        ScopedLock lock(l.m_csItems);
        return RowCore::ContentHeight(l.m_vecItems.size(), l.m_nItemHeight);
    }

    // The bar shows exactly while the rows do not fit; its range is their
    // height.
    static void FitBar(List& l)
    {
        const long long nContent = ContentHeight(l);
        l.FitScrollBar(l.m_pScrollVertical, l.m_rcControl.Height() < nContent ? 1 : 0,
                       nContent > INT_MAX ? INT_MAX : (int)nContent);
    }

    // After an insertion or a deletion. A list filled row by row asks for
    // its repaint once: while its picture is stale, the window already has
    // the request (each one costs the window an invalidation).
    static void RowsChanged(List& l)
    {
        FitBar(l);
        Relayout(l);
        // A stale picture alone does not mean a paint is coming: a list made
        // after the window's first paint has never been drawn. Asked once
        // until the next paint, so filling many rows stays cheap.
        if (l.m_bVisible && (l.GetUpdate() || !l.m_bRepaintAsked)) {
            l.UpdateControl(1);
            l.m_bRepaintAsked = true;
        }
        Report(l, FollowEdit(l), 0);
    }

    // After the view moved (wheel, bar).
    static int Scrolled(List& l)
    {
        Relayout(l);
        if (l.m_bVisible)
            l.UpdateControl(1);
        return FollowEdit(l);
    }

    static void SetRect(List& l, const CRect& rect)
    {
        // The panel places its bars; the rows decide whether the vertical
        // one shows.
        l.MPanel::SetControlRect(rect);
        FitBar(l);
        Relayout(l);
        Report(l, FollowEdit(l), 0);
    }

    static int PtIn(List& l, CPoint pt)
    {
        // The whole rectangle, the bar's strip too: the window finds the
        // list by it, and the list hands a press there to its bar.
        return l.m_bVisible && l.m_rcControl.PtInRect(pt) ? 1 : 0;
    }

    // The drawn row under a point in window coordinates, or -1.
    static int HitRow(List& l, CPoint pt)
    {
        ScopedLock lock(l.m_csItems);
        return RowCore::HitTest(Drawn(l), l.m_vecItems.size(), l.m_nItemHeight, RowArea(l), pt);
    }

    // The row's rectangle in window coordinates as the rows lie now; empty
    // for a row out of view.
    static CRect RowWindowRect(List& l, int nRow)
    {
        ScopedLock lock(l.m_csItems);
        return RowCore::RowRect(Layout(l), l.m_vecItems.size(), l.m_nItemHeight, RowArea(l), nRow);
    }

    // The row's rectangle in window coordinates where the last paint drew it
    // (what a press meets); empty for a row that paint did not draw.
    static CRect DrawnRowRect(List& l, int nRow)
    {
        ScopedLock lock(l.m_csItems);
        const size_t nCount = l.m_vecItems.size();
        return RowCore::RowRect(Drawn(l), nCount, l.m_nItemHeight, RowArea(l), nRow);
    }

    // ---- mouse --------------------------------------------------------------

    // Hot-row tracking over the drawn rows (a change repaints): 1 while the
    // point stays in the hot row, else 0.
    static int TrackHot(List& l, CPoint pt)
    {
        int nHot = -1;
        {
            ScopedLock lock(l.m_csItems);
            const size_t nCount = l.m_vecItems.size();
            const RowCore::Range drawn = RowCore::Clamped(Drawn(l), nCount);
            if (drawn.Empty())
                return 0;
            if (l.m_rcControl.PtInRect(pt)) {
                const CRect rcRows = RowArea(l);
                if (RowCore::RowRect(drawn, nCount, l.m_nItemHeight, rcRows, l.m_nHotItem).PtInRect(pt))
                    return 1;
                nHot = RowCore::HitTest(drawn, nCount, l.m_nItemHeight, rcRows, pt);
            }
        }
        if (nHot != l.m_nHotItem) {
            l.m_nHotItem = nHot;
            l.UpdateControl(1);
        }
        return 0;
    }

    // The row under a press or release, made the hot row as a move there
    // would (no move need come first).
    static int PressedRow(List& l, CPoint pt)
    {
        const int nRow = l.m_rcControl.PtInRect(pt) ? HitRow(l, pt) : -1;
        l.m_nHotItem = nRow;
        return nRow;
    }

    // The row under a point becomes the selection (also -1), repainted on a
    // change; the row.
    static int SelectAt(List& l, CPoint pt)
    {
        const int nRow = PressedRow(l, pt);
        if (nRow != l.m_nCurSel) {
            l.m_nCurSel = nRow;
            l.UpdateControl(1);
        }
        return nRow;
    }

    // The press that opens the edit of the row under it (the list box's
    // double click, the drag list's right press): it selects the row and
    // opens its edit. 0 outside the list or while disabled, else 1.
    static int EditAt(List& l, CPoint pt)
    {
        if (!l.m_bEnabled || !l.m_rcControl.PtInRect(pt))
            return 0;
        const int nRow = PressedRow(l, pt);
        if (nRow < 0)
            return 1;
        l.m_nCurSel = nRow;
        l.UpdateControl(1);
        l.ShowEdit();
        return 1;
    }

    static int Wheel(List& l, unsigned int nDirection)
    {
        CScrollVertical* pBar = l.m_pScrollVertical;
        if (!l.m_bEnabled || !pBar || l.m_rcControl.Height() >= ContentHeight(l))
            return 0;
        if (!pBar->ScrollRow(nDirection == 1 ? kWheelRows : -kWheelRows))
            return 1;
        if (pBar->IsVisible())
            pBar->UpdateControl(1);
        Report(l, Scrolled(l), 0);
        return 1;
    }

    // A child's report: the bars' position changes repaint the rows; every
    // report goes up unchanged.
    static long ChildReport(List& l, unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)
    {
        if ((uID == 1 || uID == 2) && uCode == kCodePosition) {
            DispatchGuard guard(l);
            const int nCommitted = Scrolled(l);
            if (nCommitted == kGone)
                return 0;
            Report(l, nCommitted, 0);
            if (!guard.Alive())
                return 0;
        }
        return l.m_pParent ? l.m_pParent->OnBaseMessage(uID, uCode, wParam, lParam) : 0;
    }

    // ---- drawing ------------------------------------------------------------

    // The cached picture is a strip of the rows in view: drawn again only
    // when stale (or when the rows shown moved without a repaint request),
    // else one copy. drawRow(hdcStrip, nRow, item, rcRow) draws one row at
    // rcRow of the strip, which starts with the window's pixels beneath;
    // finish() runs after the rows, before the strip is shown (GDI+ flushes
    // there).
    template <class DrawRow, class Finish>
    static void Draw(List& l, HDC& hdc, DrawRow drawRow, Finish finish)
    {
        const CRect rcRows = RowArea(l);
        const int w = rcRows.Width(), h = rcRows.Height();
        if (w <= 0 || h <= 0)
            return;
        l.m_bRepaintAsked = false;
        ScopedLock lock(l.m_csItems);
        const RowCore::Range range = Layout(l);
        const RowCore::Range before = Drawn(l);
        const bool bMoved = range.nFirst != before.nFirst || range.nLast != before.nLast ||
                            range.nFirstOffset != before.nFirstOffset;
        Store(l, range);
        // The strip starts at the first row's top, hidden part and all (a
        // row taller than kMaxHidden starts above the strip instead).
        const int nHidden = l.m_nFirstOffset < kMaxHidden ? l.m_nFirstOffset : kMaxHidden;
        if (!l.GetUpdate() || bMoved || !l.m_hMemDC) {
            // Only what is shown: the rows from the first one's hidden top
            // down to the view's bottom.
            const int nStrip = h + nHidden;
            l.UpdateMemDC(hdc, w, nStrip);
            if (!l.m_hMemDC) {
                l.m_bUpdate = 0;  // no picture this time: the next paint tries again
                return;
            }
            ::PatBlt(l.m_hMemDC, 0, 0, w, nStrip, WHITENESS);
            ::BitBlt(l.m_hMemDC, 0, nHidden, w, h, hdc, rcRows.left, rcRows.top, SRCCOPY);
            const long long H = RowCore::RowHeight(l.m_nItemHeight);
            for (int r = range.nFirst; !range.Empty() && r <= range.nLast; ++r) {
                ListItem* pItem = l.m_vecItems[(size_t)r];
                const long long top = (long long)(r - range.nFirst) * H - (l.m_nFirstOffset - nHidden);
                if (top >= nStrip)
                    break;
                pItem->rcItem = CRect(0, ClampToInt(top), w, ClampToInt(top + H));
                drawRow(l.m_hMemDC, r, *pItem, pItem->rcItem);
            }
            finish();
        }
        ::BitBlt(hdc, rcRows.left, rcRows.top, w, h, l.m_hMemDC, 0, nHidden, SRCCOPY);
    }

    // The drag picture: the hot row as drawn, as wide as its icon column,
    // its text and 10 pixels (at most 300), from the row's left edge, or
    // about its middle for rows that centre their text (else the text
    // would be cut away); the row becomes the selection. Null while
    // disabled or over no row.
    static HBITMAP DropBitmap(List& l, bool bCentred)
    {
        if (!l.m_bEnabled || !l.m_pManager)
            return nullptr;
        const int nHot = l.m_nHotItem;
        CString strText;
        CRect rcRow;
        {
            ScopedLock lock(l.m_csItems);
            const size_t nCount = l.m_vecItems.size();
            if (!RowCore::IsRow(nHot, nCount))
                return nullptr;
            strText = l.m_vecItems[(size_t)nHot]->strText;
            rcRow = RowCore::RowRect(Drawn(l), nCount, l.m_nItemHeight, RowArea(l), nHot);
        }
        CRect rcShown;
        if (!rcShown.IntersectRect(rcRow, RowArea(l)))
            return nullptr;
        long long nWidth = (long long)l.m_nIconColumnWidth + TextWidth(l, strText) + 10;
        if (nWidth > kMaxDragWidth)
            nWidth = kMaxDragWidth;
        if (nWidth < rcShown.Width()) {
            if (bCentred)
                rcShown.left += (int)((rcShown.Width() - nWidth) / 2);
            rcShown.right = rcShown.left + (int)(nWidth < 0 ? 0 : nWidth);
        }
        if (rcShown.IsRectEmpty())
            return nullptr;
        rcShown.OffsetRect(-l.m_rcControl.left, -l.m_rcControl.top);
        if (l.m_nCurSel != nHot) {
            l.m_nCurSel = nHot;
            l.UpdateControl(1);
        }
        return l.m_pManager->GetDropBitmap(&l, rcShown, 0);
    }

    // The row text's width in the list's face two pixels larger.
    static int TextWidth(List& l, const CString& strText)
    {
        if (strText.IsEmpty())
            return 0;
        Gdiplus::FontFamily* pFamily = l.GetFontFamily(l.m_strFontName);
        if (!pFamily)
            return 0;
        Gdiplus::Font font(pFamily, (Gdiplus::REAL)(l.m_nFontWidth + 2), l.m_nFontStyle, Gdiplus::UnitPixel);
        const int nLength = strText.GetLength() < kMeasuredChars ? strText.GetLength() : kMeasuredChars;
        const CString strMeasured(strText.GetString(), nLength);
        return MRender::GetTextBounds(&font, strMeasured).Width;
    }

    // ---- editing ------------------------------------------------------------

    static bool IsEditOpen(const List& l) { return l.m_pEditWindow && l.m_pEditWindow->IsShown(); }

    // The editor's band over the edited row, empty unless the band lies in
    // view.
    static CRect EditBand(List& l)
    {
        CRect rc = l.GetTextRect();
        const CRect rcRows = RowArea(l);
        if (rc.IsRectEmpty() || rc.top < rcRows.top || rc.bottom > rcRows.bottom)
            return CRect();
        return rc;
    }

    // Opens the edit of the selected row. The edit of another row ends
    // first (its commit reported last).
    static void ShowEdit(List& l, COLORREF clrBack, COLORREF clrText)
    {
        if (!l.m_bShowEdit || !l.m_bEnabled || !IsRow(l, l.m_nCurSel))
            return;
        int nCommitted = -1;
        if (l.m_nEditItem >= 0 && l.m_nEditItem != l.m_nCurSel) {
            nCommitted = EndEdit(l, 1);
            if (nCommitted == kGone)
                return;
        }
        if (OpenEdit(l, l.m_nCurSel, clrBack, clrText))
            Report(l, nCommitted, 0);
    }

    // False when the host deleted the list meanwhile.
    static bool OpenEdit(List& l, int nRow, COLORREF clrBack, COLORREF clrText)
    {
        l.m_nEditItem = nRow;
        EditOverlaySetup setup;
        setup.rcText = EditBand(l);
        if (setup.rcText.IsRectEmpty()) {
            l.m_nEditItem = -1;
            return true;
        }
        DispatchGuard guard(l);
        // The list holds the window's focus while its edit is open, so that
        // a press anywhere else ends the edit.
        if (l.m_pManager && l.m_pManager->GetFocusControl() != &l) {
            l.m_pManager->SetFocusControl(&l);
            if (!guard.Alive())
                return false;
            if (l.m_nEditItem != nRow || !IsRow(l, nRow))
                return true;
        }
        const CString strText = Text(l, nRow);
        setup.dwEditStyle = ES_AUTOHSCROLL;
        if (l.m_uAlignment & 1)
            setup.dwEditStyle |= ES_CENTER;
        else if (l.m_uAlignment & 2)
            setup.dwEditStyle |= ES_RIGHT;
        setup.nLimit = CEditWindow::kLimitText;
        setup.bEnabled = l.m_bEnabled != 0;
        setup.hFont = l.GetGDIFont();
        setup.pszText = strText;
        const COLORREF clrReadable = ReadableTextColour(clrText, clrBack);
        List* pList = &l;
        const bool bAlive = EditSession::StartWith(
            l, l.m_pEditWindow, l.m_bFocused, setup,
            [pList, clrBack, clrReadable] {
                return new (std::nothrow) CEditWindow(pList, &pList->m_pEditWindow, clrBack, clrReadable);
            },
            0);
        if (!bAlive)
            return false;
        if (!IsEditOpen(l))
            l.m_nEditItem = -1;
        if (l.m_bVisible)
            l.UpdateControl(1);
        return true;
    }

    // Ends an open edit: the typed text replaces the row's when it differs,
    // the editor hides, the row is drawn again. Without bForce an edit of
    // the row still selected (while editing is allowed) stays. The row
    // committed with a changed text (code 29 due, reported by the caller),
    // -1, or kGone.
    static int EndEdit(List& l, int bForce)
    {
        CEditWindow* pEdit = l.m_pEditWindow;
        const bool bOpen = pEdit && pEdit->IsShown();
        if (!bForce && bOpen && l.m_bShowEdit && l.m_nEditItem >= 0 && l.m_nEditItem == l.m_nCurSel)
            return -1;
        l.m_bFocused = 0;
        const int nRow = l.m_nEditItem;
        l.m_nEditItem = -1;
        if (!bOpen)
            return -1;
        const CString strOld = Text(l, nRow);
        CString strNew = strOld;
        const EditSession::EndResult end = EditSession::Finish(l, pEdit, strNew, l.m_bFocused);
        if (end == EditSession::kOwnerGone)
            return kGone;
        int nCommitted = -1;
        if (strNew != strOld) {
            ScopedLock lock(l.m_csItems);
            if (RowCore::IsRow(nRow, l.m_vecItems.size())) {
                l.m_vecItems[(size_t)nRow]->strText = strNew;
                nCommitted = nRow;
            }
        }
        if (l.m_bVisible)
            l.UpdateControl(1);
        return end == EditSession::kEnded ? nCommitted : -1;
    }

    // Hides the editor without reading it.
    static void CancelEdit(List& l)
    {
        l.m_nEditItem = -1;
        l.m_bFocused = 0;
        if (l.m_pEditWindow)
            l.m_pEditWindow->Hide();
    }

    // After the rows moved under an open edit: it follows its row, or ends
    // when the row left the view.
    static int FollowEdit(List& l)
    {
        if (l.m_nEditItem < 0 || !IsEditOpen(l))
            return -1;
        const CRect rc = EditBand(l);
        if (rc.IsRectEmpty())
            return EndEdit(l, 1);
        l.m_pEditWindow->MoveTo(rc);
        return -1;
    }

    static void HideEdit(List& l, int bForce) { Report(l, EndEdit(l, bForce), 0); }

    static int Focus(List& l, int bFocus)
    {
        // Read first: the host may delete the list from the commit's report.
        const int nResult = l.m_bEnabled ? 1 : 0;
        // Losing the focus ends an edit also while disabled: else the
        // editor would stay on the screen with nothing to close it.
        if (!bFocus)
            HideEdit(l, 1);
        return nResult;
    }

    // A list that hides ends its edit first, while it is still shown.
    static bool Hiding(List& l, int bVisible)
    {
        if (bVisible)
            return true;
        DispatchGuard guard(l);
        HideEdit(l, 1);
        return guard.Alive();
    }

    // ---- reports ------------------------------------------------------------

    // A commit's code 29 (for nCommitted >= 0) and then uCode (0: none): the
    // second only while the host left the list alive and in service.
    static void Report(List& l, int nCommitted, unsigned int uCode, unsigned int wParam = 0, long lParam = 0)
    {
        if (nCommitted == kGone)
            return;
        DispatchGuard guard(l);
        if (nCommitted >= 0) {
            l.SendMessageW(kCodeEditEnd, 0, nCommitted);
            if (!guard.Alive() || !InService(l))
                return;
        }
        if (uCode)
            l.SendMessageW(uCode, wParam, lParam);
    }
};

} // namespace Internal
} // namespace Vesk

// The row operations both lists export, written once: each forwards to the
// shared code above (Rows names ListRows<List> in the list's source file).
#define VESK_LIST_ROW_OPERATIONS(List)                                                                               \
    int List::AddString(const wchar_t* pszText, int nImage) { return Rows::Insert(*this, -1, pszText, nImage, 0); } \
    int List::AddString(const wchar_t* pszText, LONG lData, int nImage)                                            \
    {                                                                                                              \
        return Rows::Insert(*this, -1, pszText, nImage, lData);                                                    \
    }                                                                                                              \
    int List::InsertString(int nIndex, const wchar_t* pszText, int nImage, LONG lData)                             \
    {                                                                                                              \
        return Rows::Insert(*this, nIndex, pszText, nImage, lData);                                                \
    }                                                                                                              \
    int List::SetItemData(int nIndex, LONG lData) { return Rows::SetData(*this, nIndex, lData); }                  \
    LONG List::GetItemData(int nIndex) { return Rows::Data(*this, nIndex); }                                       \
    int List::ModifyItemString(int nIndex, const wchar_t* pszText) { return Rows::Modify(*this, nIndex, pszText); } \
    int List::FindString(const wchar_t* pszText) { return Rows::FindText(*this, pszText); }                        \
    int List::FindItemData(LONG lData) { return Rows::FindData(*this, lData); }                                    \
    int List::SetCurData(LONG lData) { return Rows::SetCurData(*this, lData); }                                    \
    int List::SetCurSel(int nIndex) { return Rows::SetCurSel(*this, nIndex); }                                     \
    int List::GetCurSel() { return m_nCurSel; }                                                                    \
    int List::GetItemCount() { return (int)Rows::Count(*this); }                                                   \
    void List::SetItemHeight(int nHeight) { Rows::SetItemHeight(*this, nHeight); }                                 \
    int List::DeleteItem(int nIndex) { return Rows::Delete(*this, nIndex); }                                       \
    int List::DeleteAllItems() { return Rows::DeleteAll(*this); }                                                  \
    CRect List::GetItemRect(int) { return CRect(); }                                                               \
    CString List::GetItemText(int nIndex) { return Rows::Text(*this, nIndex); }                                    \
    void List::SwapItem(int nFirst, int nSecond) { Rows::Swap(*this, nFirst, nSecond); }                           \
    void List::EnableShowEdit(int bShowEdit) { m_bShowEdit = bShowEdit; }                                          \
    int List::SetImageList(MImageList* pImageList)                                                                 \
    {                                                                                                              \
        m_pImageList = pImageList;                                                                                 \
        return 1;                                                                                                  \
    }                                                                                                              \
    void List::HideEdit(int bForce) { Rows::HideEdit(*this, bForce); }                                             \
    int List::PtInRect(CPoint pt) { return Rows::PtIn(*this, pt); }                                                \
    void List::SetControlRect(CRect rect) { Rows::SetRect(*this, rect); }                                          \
    int List::SetControlFocus(int bFocus) { return Rows::Focus(*this, bFocus); }                                   \
    long List::OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)                   \
    {                                                                                                              \
        return Rows::ChildReport(*this, uID, uCode, wParam, lParam);                                               \
    }                                                                                                              \
    void List::SetControlVisible(int bVisible)                                                                     \
    {                                                                                                              \
        if (Rows::Hiding(*this, bVisible))                                                                         \
            MPanel::SetControlVisible(bVisible);                                                                   \
    }
