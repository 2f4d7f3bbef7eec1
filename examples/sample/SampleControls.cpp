/*
 * Draws the page tabs and the fallback backdrop through cached pictures, and sets up the labels. A
 * tab renders its looks once, side by side; after that a pointer move or a selection changes a
 * flag and asks the parent for a repaint, which copies the matching look. A click is only reported
 * to the parent, which answers by calling SetSelected on the tabs. The backdrop has a single look,
 * which is redrawn when its geometry is set.
 */
#include "SampleControls.h"

using namespace Vesk;

namespace Sample {

namespace {

// Drops the alpha and reverses the channel order: 0xFF3768FA becomes 0x00FA6837.
COLORREF ToColorRef(Gdiplus::ARGB argb)
{
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

void AddRoundRect(Gdiplus::GraphicsPath& path, Gdiplus::RectF r, float radius)
{
    // The arcs run clockwise from the top left. GDI+ joins each to the one before with a straight
    // line, which makes the sides, and CloseFigure adds the left one. The rectangle must be at
    // least d wide and high, or the corners overlap.
    const float d = radius * 2;
    path.AddArc(r.X, r.Y, d, d, 180, 90);
    path.AddArc(r.X + r.Width - d, r.Y, d, d, 270, 90);
    path.AddArc(r.X + r.Width - d, r.Y + r.Height - d, d, d, 0, 90);
    path.AddArc(r.X, r.Y + r.Height - d, d, d, 90, 90);
    path.CloseFigure();
}

void FillSolid(HDC hdc, const RECT& rc, Gdiplus::ARGB argb)
{
    // FillRect leaves out the right and bottom edges, so bands that share a coordinate meet
    // without overlapping.
    HBRUSH brush = ::CreateSolidBrush(ToColorRef(argb));
    ::FillRect(hdc, &rc, brush);
    ::DeleteObject(brush);
}

} // namespace

// ---- labels -----------------------------------------------------------------

MText* NewLabel(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszText, const wchar_t* pszFontName,
                int nFontSize, Gdiplus::ARGB clrText)
{
    MText* pLabel = new MText(pParent, uID, rect, pszText);
    pLabel->SetFont(pszFontName, nFontSize, Gdiplus::FontStyleRegular);
    pLabel->SetTextColor(Gdiplus::Color(clrText));
    pLabel->SetAlignment(DT_LEFT, DT_VCENTER);
    pLabel->SetRresponse(0);
    return pLabel;
}

// ---- PageTab ----------------------------------------------------------------

PageTab::PageTab(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int nIndex)
    : MControlFont(pParent, uID, rect, pszTitle), m_nIndex(nIndex), m_bSelected(0), m_bHover(0), m_bDown(0)
{
    SetFont(L"Open Sans Semibold", 14, Gdiplus::FontStyleRegular);
    SetTextColor(Gdiplus::Color(Palette::kTextSecondary));
    m_uAlignment = DT_CENTER;
    m_uVAlignment = DT_VCENTER;
}

void PageTab::SetSelected(int bSelected)
{
    // Reduced to 0 or 1 so that the comparison holds for any non-zero argument. The dialog calls
    // this on every tab, and those whose state stays the same skip the repaint.
    bSelected = bSelected ? 1 : 0;
    if (bSelected == m_bSelected)
        return;
    m_bSelected = bSelected;
    ShowState();
}

int PageTab::MeasureTitle()
{
    return MeasureControlText(m_strTitle).cx;
}

void PageTab::DrawControl(HDC& hdc, CRect)
{
    const int cx = m_rcControl.Width(), cy = m_rcControl.Height();
    if (BeginCachedPicture(hdc, cx * kLookCount, cy)) {
        // The colours follow the order of the kLook values. For a tab 100 wide the looks start at
        // x = 0, 100 and 200, and the underline runs from 212 to 288.
        static const Gdiplus::ARGB text[kLookCount] = { Palette::kTextSecondary, Palette::kTextHover,
                                                         Palette::kTextPrimary };
        for (int i = 0; i < kLookCount; ++i) {
            const int x = i * cx;
            RECT rcText = { x + kPadding, 0, x + cx - kPadding, cy };
            DrawControlText(m_hMemDC, rcText, m_strTitle, Gdiplus::Color(text[i]));
        }
        // The underline spans the title, not the whole hit area.
        RECT rcLine = { kLookSelected * cx + kPadding, cy - 2, kLookSelected * cx + cx - kPadding, cy };
        FillSolid(m_hMemDC, rcLine, Palette::kAccent);
    }
    int nLook = kLookNormal;
    // Selection is tested first, so the selected tab does not change under the pointer.
    if (m_bSelected)
        nLook = kLookSelected;
    else if (m_bHover)
        nLook = kLookHover;
    BlitCachedPicture(hdc, nLook * cx);
}

void PageTab::ShowState()
{
    if (m_pParent)
        m_pParent->OnControlUpdate(m_rcControl, 0, this);
}

int PageTab::OnControlMouseMove(unsigned int, CPoint pt)
{
    const int bInside = m_rcControl.PtInRect(pt) ? 1 : 0;
    // Repaints only when the pointer crosses the tab's edge, not on every move within it.
    if (bInside != m_bHover) {
        m_bHover = bInside;
        ShowState();
    }
    return bInside;
}

int PageTab::OnControlLButtonDown(unsigned int, CPoint pt)
{
    if (!m_bEnabled || !m_rcControl.PtInRect(pt))
        return 0;
    m_bDown = 1;
    return 1;
}

int PageTab::OnControlLButtonUp(unsigned int, CPoint pt)
{
    // A click needs both press and release inside the tab; sliding off before letting go cancels
    // it. The press is forgotten either way.
    const bool bClick = m_bDown && m_bEnabled && m_rcControl.PtInRect(pt);
    m_bDown = 0;
    // Last: the parent selects the page, which repaints this tab among others.
    if (bClick && m_pParent)
        m_pParent->OnBaseMessage(m_uID, kCodeClick, (unsigned int)m_nIndex, 0);
    return bClick ? 1 : 0;
}

// ---- FallbackBackdrop -------------------------------------------------------

FallbackBackdrop::FallbackBackdrop(MObject* pParent, unsigned int uID, CRect rect)
    : MControlFont(pParent, uID, rect, nullptr, 1, 1, 0), m_nHeaderBottom(0), m_nBandBottom(0)
{
}

void FallbackBackdrop::SetGeometry(int nHeaderBottom, int nBandBottom, CRect rcPanel)
{
    m_nHeaderBottom = nHeaderBottom;
    m_nBandBottom = nBandBottom;
    m_rcPanel = rcPanel;
    // The new geometry may come with an unchanged size, so a rebuild is asked for; otherwise the
    // cached picture would keep the old bands.
    UpdateControl(1);
}

void FallbackBackdrop::DrawControl(HDC& hdc, CRect)
{
    const int cx = m_rcControl.Width(), cy = m_rcControl.Height();
    if (BeginCachedPicture(hdc, cx, cy)) {
        RECT rc = { 0, 0, cx, cy };
        FillSolid(m_hMemDC, rc, Palette::kWindow);
        rc = { 0, 0, cx, m_nHeaderBottom };
        FillSolid(m_hMemDC, rc, Palette::kHeader);
        rc = { 0, m_nHeaderBottom, cx, m_nBandBottom };
        FillSolid(m_hMemDC, rc, Palette::kBand);
        // Hairlines under the header and the tab band.
        rc = { 0, m_nHeaderBottom - 1, cx, m_nHeaderBottom };
        FillSolid(m_hMemDC, rc, Palette::kBorder);
        // With the dialog's 64 and 108 the hairlines fall on rows 63 and 107, the last of each
        // band, so they must follow the fills.
        rc = { 0, m_nBandBottom - 1, cx, m_nBandBottom };
        FillSolid(m_hMemDC, rc, Palette::kBorder);

        Gdiplus::Graphics g(m_hMemDC);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        const CRect& p = m_rcPanel;
        // The panel's rectangle is moved from window to picture coordinates. A panel from 20 to
        // 820 gives an outline from 20.5 to 819.5, inside its bounds.
        Gdiplus::RectF panel((float)(p.left - m_rcControl.left) + 0.5f, (float)(p.top - m_rcControl.top) + 0.5f,
                             (float)p.Width() - 1, (float)p.Height() - 1);
        Gdiplus::GraphicsPath path;
        AddRoundRect(path, panel, 8);
        Gdiplus::SolidBrush fill{ Gdiplus::Color(Palette::kPanel) };
        g.FillPath(&fill, &path);
        Gdiplus::Pen edge(Gdiplus::Color(Palette::kBorder), 1.0f);
        g.DrawPath(&edge, &path);
        // The window's own one-pixel frame.
        g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        // An outline of width cx - 1 ends on column cx - 1, the last one; a width of cx would lose
        // the right edge.
        g.DrawRectangle(&edge, 0, 0, cx - 1, cy - 1);
    }
    BlitCachedPicture(hdc);
}

} // namespace Sample
