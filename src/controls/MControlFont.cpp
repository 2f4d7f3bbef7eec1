/*
 * Keeps the text and image state of a control and supplies the drawing routines for it. Setters
 * store values, and those that can make the cached GDI font stale mostly drop it, so that
 * GetGDIFont rebuilds it from face, size and style at the next draw or measurement. Text takes one
 * of two paths, chosen by m_bGDIText: GDI with that cached font, or GDI+ with a family cloned from
 * the paint manager's lookup. Image strips come either from the manager, which must be set before
 * SetImage can succeed, or through LoadOwnedStrip into pointers the caller owns. The strip drawing
 * routines check the frame against the image first, and those that draw stretched into a device
 * context try GDI before falling back to GDI+.
 */
#include "controls/MControlFont.h"
#include "core/Colour.h"
#include "core/Diagnostics.h"
#include "core/MRender.h"
#include "core/Manager.h"
#include "core/Internal.h"
#include "windows/PaintManager.h"
#include "core/Alignment.h"

#include <climits>
#include <cwchar>

namespace Vesk {

namespace {

// GDI+ text: one line, trailing spaces measured, as the GDI form draws it.
const int kLineFormat = Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces;

} // namespace

// Starts with opaque white text, left aligned and vertically centred (4 is DT_VCENTER), drawn by
// GDI. The GDI font and the family stay null until something draws or measures, so construction
// needs no paint manager.
MControlFont::MControlFont(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                           int bEnabled, int bResponse)
    : MControl(pParent, uID, rect, bVisible, bEnabled, bResponse), m_strTitle(pszTitle ? pszTitle : L""),
      m_strFontName(Manager::GetFontName()), m_nFontWidth(Manager::GetFontWidth()), m_clrText(0xFFFFFFFF),
      m_pTextBrush(new Gdiplus::SolidBrush(m_clrText)), m_nFontStyle(Gdiplus::FontStyleRegular),
      m_pFontFamily(nullptr), m_uAlignment(0), m_uVAlignment(4),
      m_nTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit), m_hGDIFont(nullptr), m_bGDIText(1),
      m_pImage(nullptr), m_nImageWidth(0), m_nImageHeight(0), m_nImageCount(4)
{
}

// The brush is made anew and the font handle and family start null, because the destructor frees
// all three: sharing them would free them twice. The remaining fields have no value until
// CopyFontProperties fills them.
MControlFont::MControlFont(const MControlFont& other)
    : MControl(other), m_clrText(other.m_clrText), m_pTextBrush(new Gdiplus::SolidBrush(other.m_clrText)),
      m_pFontFamily(nullptr), m_hGDIFont(nullptr)
{
    CopyFontProperties(other);
}

MControlFont& MControlFont::operator=(const MControlFont& other)
{
    if (this == &other)
        return *this;
    MControl::operator=(other);
    // The cached font and family describe the old face and size, so both go before the new
    // description is copied in. They are made again on demand.
    ClearGDIFont();
    delete m_pFontFamily;
    m_pFontFamily = nullptr;
    // Replaces the brush along with the colour. The call is virtual, so an override in a derived
    // class runs during assignment too.
    SetTextColor(other.m_clrText);
    CopyFontProperties(other);
    return *this;
}

// Copies only what can be shared or duplicated by value. The colour, brush, GDI font and family
// are left to the two callers, since each of them needs its own objects. A new plain field of this
// class belongs here, or copies will lack it.
void MControlFont::CopyFontProperties(const MControlFont& other)
{
    m_strTitle = other.m_strTitle;
    m_strFontName = other.m_strFontName;
    m_strImagePath = other.m_strImagePath;
    m_nFontWidth = other.m_nFontWidth;
    m_nFontStyle = other.m_nFontStyle;
    m_uAlignment = other.m_uAlignment;
    m_uVAlignment = other.m_uVAlignment;
    m_nTextRenderingHint = other.m_nTextRenderingHint;
    m_bGDIText = other.m_bGDIText;
    m_pImage = other.m_pImage;
    m_nImageWidth = other.m_nImageWidth;
    m_nImageHeight = other.m_nImageHeight;
    m_nImageCount = other.m_nImageCount;
}

MControlFont::~MControlFont()
{
    // Frees the three objects the control owns. m_pImage is left alone because the strip is the
    // cache's.
    ClearGDIFont();
    delete m_pTextBrush;
    delete m_pFontFamily;
}

void MControlFont::SetTextFont(CString strFontName)
{
    m_strFontName = strFontName;
}

void MControlFont::SetTextColor(Gdiplus::Color clrText)
{
    // The brush is replaced, not recoloured, so a pointer to the old one must not be kept across
    // this call. Nothing is repainted here.
    delete m_pTextBrush;
    m_clrText = clrText;
    m_pTextBrush = new Gdiplus::SolidBrush(m_clrText);
}

// Common end of both SetImage forms, called only with a record that was found. Storing comes
// before the repaint so that the new strip is what gets drawn.
void MControlFont::TakeImage(const ImgResInfo* pInfo, int nCount)
{
    m_nImageCount = nCount;
    m_pImage = pInfo->pImage;
    // The record's frame width was cut with the count of the window's first
    // request for this image.
    m_nImageWidth = pInfo->nWidth;
    m_nImageHeight = (int)pInfo->nHeight;
    UpdateControl(1);
}

int MControlFont::SetImage(unsigned int uResID, CString strType, int nCount)
{
    // Strips come from the window's cache, so there is nothing to ask before SetManager. On this
    // and the other failure the previous strip and its sizes stay in place.
    if (!m_pManager)
        return 0;
    nCount = Internal::FrameCount(nCount);
    ImgResInfo* pInfo = m_pManager->AddImgResInfo(uResID, strType, nCount, 1);
    if (!pInfo)
        return 0;
    TakeImage(pInfo, nCount);
    return 1;
}

int MControlFont::SetImage(const wchar_t* pszFileName, int nCount)
{
    if (!m_pManager || !pszFileName || !*pszFileName)
        return 0;
    nCount = Internal::FrameCount(nCount);
    ImgResInfo* pInfo = m_pManager->AddImgResInfo(pszFileName, nCount);
    if (!pInfo)
        return 0;
    TakeImage(pInfo, nCount);
    return 1;
}

void MControlFont::SetControlTitle(const wchar_t* pszTitle)
{
    m_strTitle = pszTitle ? pszTitle : L"";
}

CString MControlFont::GetControlTitle()
{
    return m_strTitle;
}

void MControlFont::SetTitle(const wchar_t* pszTitle)
{
    // The font is dropped and the title stored before the update, so the repaint sees the new
    // text. SetControlTitle is virtual, which lets a derived control handle the title in its own
    // way.
    ClearGDIFont();
    SetControlTitle(pszTitle);
    UpdateControl(1);
}

CString MControlFont::GetTitle()
{
    return GetControlTitle();
}

void MControlFont::SetAlignment(unsigned int uAlignment)
{
    if (uAlignment == m_uAlignment)
        return;
    m_uAlignment = uAlignment;
    UpdateControl(1);
}

void MControlFont::SetVAlignment(unsigned int uVAlignment)
{
    if (uVAlignment == m_uVAlignment)
        return;
    m_uVAlignment = uVAlignment;
    UpdateControl(1);
}

void MControlFont::SetAlignment(unsigned int uAlignment, unsigned int uVAlignment)
{
    // Both codes are compared and set together, so a change of the two costs one repaint instead
    // of two.
    if (uAlignment == m_uAlignment && uVAlignment == m_uVAlignment)
        return;
    m_uAlignment = uAlignment;
    m_uVAlignment = uVAlignment;
    UpdateControl(1);
}

void MControlFont::GetAlignment(unsigned int& uAlignment, unsigned int& uVAlignment) const
{
    uAlignment = m_uAlignment;
    uVAlignment = m_uVAlignment;
}

// A null name becomes an empty face. The control is not repainted; the new font shows at its next
// draw.
void MControlFont::SetFont(const wchar_t* pszFontName, int nFontWidth, Gdiplus::FontStyle nFontStyle)
{
    m_strFontName = pszFontName ? pszFontName : L"";
    m_nFontWidth = nFontWidth;
    m_nFontStyle = nFontStyle;
    ClearGDIFont();
}

void MControlFont::SetFontName(CString strFontName)
{
    ClearGDIFont();
    m_strFontName = strFontName;
}

CString MControlFont::GetTextFont() const
{
    return m_strFontName;
}

void MControlFont::SetFontWidth(int nFontWidth)
{
    ClearGDIFont();
    m_nFontWidth = nFontWidth;
}

HFONT MControlFont::GetGDIFont()
{
    // A failed creation leaves the handle null, so the next call tries again. The handle returned
    // is valid only until ClearGDIFont runs, which several setters do; callers must neither delete
    // it nor keep it.
    if (!m_hGDIFont)
        m_hGDIFont = Internal::CreateControlFont(m_strFontName, m_nFontWidth, m_nFontStyle);
    return m_hGDIFont;
}

namespace Internal {

HFONT CreateControlFont(const wchar_t* pszFace, int nSize, int nStyle)
{
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    // The face keeps its terminating zero, however long the host's name.
    size_t nLength = pszFace ? wcslen(pszFace) : 0;
    // lfFaceName holds LF_FACESIZE (32) characters including the zero, so at most 31 are copied.
    // An empty name clears the stock font's face and leaves the choice to GDI.
    if (nLength > LF_FACESIZE - 1)
        nLength = LF_FACESIZE - 1;
    if (nLength)
        wmemcpy(lf.lfFaceName, pszFace, nLength);
    lf.lfFaceName[nLength] = L'\0';
    lf.lfCharSet = DEFAULT_CHARSET;
    // -INT_MIN does not exist: the largest size stands in for it.
    lf.lfHeight = nSize == INT_MIN ? -INT_MAX : -nSize;
    // The weight is added to that of the stock font: 400 + 700 gives 1100, which is cut to 1000.
    if (nStyle & Gdiplus::FontStyleBold) {
        // Heavier than the default face, within what GDI accepts.
        lf.lfWeight += FW_BOLD;
        if (lf.lfWeight > 1000)
            lf.lfWeight = 1000;
    }
    if (nStyle & Gdiplus::FontStyleUnderline)
        lf.lfUnderline = TRUE;
    if (nStyle & Gdiplus::FontStyleItalic)
        lf.lfItalic = TRUE;
    return ::CreateFontIndirectW(&lf);
}

} // namespace Internal

void MControlFont::ClearGDIFont()
{
    if (m_hGDIFont)
        ::DeleteObject(m_hGDIFont);
    // Nulling the handle is what makes GetGDIFont build a new font, and it makes a second call
    // harmless.
    m_hGDIFont = nullptr;
}

Gdiplus::FontFamily* MControlFont::GetFontFamily(const wchar_t* pszFontName)
{
    if (!m_pManager)
        return nullptr;
    // The lookup result is cloned so that the control has a family of its own to delete. Each call
    // with a manager replaces the previous clone, so a pointer from an earlier call is dead
    // afterwards, even for the same face.
    Gdiplus::FontFamily* pFound = m_pManager->FindTempFont(pszFontName);
    delete m_pFontFamily;
    m_pFontFamily = pFound ? pFound->Clone() : nullptr;
    return m_pFontFamily;
}

COLORREF MControlFont::GetGDITextColor() const
{
    return Internal::GdiColour(m_clrText);
}

void MControlFont::DrawControlText(HDC hdc, const RECT& rc, const wchar_t* pszText)
{
    DrawControlText(hdc, rc, pszText, m_clrText);
}

void MControlFont::DrawControlText(HDC hdc, const RECT& rc, const wchar_t* pszText, Gdiplus::Color clrText)
{
    if (!hdc || !pszText || !*pszText || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    if (m_bGDIText) {
        CRect rcText(rc);
        // The masks let through only the alignment bits: 3 covers DT_CENTER and DT_RIGHT, 12
        // covers DT_VCENTER and DT_BOTTOM. Codes 1 and 4 thus add 5 to the fixed flags.
        // DT_SINGLELINE is needed for vertical alignment to work, and DT_NOPREFIX draws an
        // ampersand as itself.
        MRender::DrawTextW(hdc, rcText, pszText, Internal::GdiColour(clrText), GetGDIFont(),
                           (m_uAlignment & 3) | (m_uVAlignment & 12) | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        return;
    }
    Gdiplus::FontFamily* pFamily = GetFontFamily(m_strFontName);
    if (!pFamily)
        return;
    Gdiplus::Graphics graphics(hdc);
    graphics.SetTextRenderingHint(m_nTextRenderingHint);
    Gdiplus::Font font(pFamily, (Gdiplus::REAL)m_nFontWidth, m_nFontStyle, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format(kLineFormat);
    format.SetAlignment(Internal::AlignmentOf(m_uAlignment, DT_CENTER, DT_RIGHT));
    format.SetLineAlignment(Internal::AlignmentOf(m_uVAlignment, DT_VCENTER, DT_BOTTOM));
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    // A local brush, because clrText may differ from the colour m_pTextBrush was made with.
    Gdiplus::SolidBrush brush(clrText);
    const Gdiplus::RectF layout((Gdiplus::REAL)rc.left, (Gdiplus::REAL)rc.top, (Gdiplus::REAL)(rc.right - rc.left),
                                (Gdiplus::REAL)(rc.bottom - rc.top));
    graphics.DrawString(pszText, -1, &font, layout, &format, &brush);
}

CSize MControlFont::MeasureControlText(const wchar_t* pszText)
{
    if (!pszText || !*pszText)
        return CSize(0, 0);
    if (m_bGDIText) {
        HDC hdc = ::CreateCompatibleDC(nullptr);
        if (!hdc)
            return CSize(0, 0);
        // The old font is selected back before the context is deleted, so the cached font is not
        // left selected and can be deleted later.
        const HGDIOBJ hOld = ::SelectObject(hdc, GetGDIFont());
        SIZE size = {};
        ::GetTextExtentPoint32W(hdc, pszText, (int)wcslen(pszText), &size);
        ::SelectObject(hdc, hOld);
        ::DeleteDC(hdc);
        return CSize(size.cx, size.cy);
    }
    Gdiplus::FontFamily* pFamily = GetFontFamily(m_strFontName);
    // Zero size matches DrawControlText, which draws no text without a family.
    if (!pFamily)
        return CSize(0, 0);
    Gdiplus::Font font(pFamily, (Gdiplus::REAL)m_nFontWidth, m_nFontStyle, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format(kLineFormat);
    const Gdiplus::Size size = MRender::GetTextBounds(&font, &format, pszText);
    return CSize(size.Width, size.Height);
}

void MControlFont::DrawFrameOf(Gdiplus::Graphics& graphics, Gdiplus::Image* pImage, int fw, int fh, int nFrame,
                               int x, int y)
{
    if (!pImage || fw <= 0 || fh <= 0 || nFrame < 0)
        return;
    // The right edge of the frame must lie within the image. With 20-pixel frames in an 80-pixel
    // strip, frame 3 ends at 80 and is drawn; frame 4 would end at 100 and is skipped.
    if ((long long)(nFrame + 1) * fw > (long long)pImage->GetWidth())
        return;
    graphics.DrawImage(pImage, Gdiplus::Rect(x, y, fw, fh), nFrame * fw, 0, fw, fh, Gdiplus::UnitPixel);
}

void MControlFont::DrawStripFrame(Gdiplus::Graphics& graphics, int nFrame, int x, int y)
{
    // The missing strip is noted here; DrawFrameOf then returns at its own null check.
    if (!m_pImage)
        Internal::NoteNoImage(this);
    DrawFrameOf(graphics, m_pImage, m_nImageWidth, m_nImageHeight, nFrame, x, y);
}

void MControlFont::DrawStripFrame(Gdiplus::Graphics& graphics, int nFrame, const CRect& rc, int nCorner)
{
    const int fw = m_nImageWidth, fh = m_nImageHeight;
    if (!m_pImage)
        Internal::NoteNoImage(this);
    if (!m_pImage || fw <= 0 || fh <= 0 || nFrame < 0 || rc.IsRectEmpty())
        return;
    if ((long long)(nFrame + 1) * fw > (long long)m_pImage->GetWidth())
        return;
    MRender::DrawImageFrame(&graphics, m_pImage, rc, nFrame * fw, 0, fw, fh, nCorner < 0 ? 0 : nCorner);
}

void MControlFont::DrawStripFrame(HDC hdc, int nFrame, const CRect& rc, int nCorner)
{
    if (!m_pImage) {
        Internal::NoteNoImage(this);
        return;
    }
    DrawFrameOf(hdc, m_pImage, m_nImageWidth, m_nImageHeight, nFrame, rc, nCorner);
}

void MControlFont::DrawFrameOf(HDC hdc, Gdiplus::Image* pImage, int fw, int fh, int nFrame, const CRect& rc,
                               int nCorner)
{
    if (!hdc || !pImage || fw <= 0 || fh <= 0 || nFrame < 0 || rc.IsRectEmpty())
        return;
    if ((long long)(nFrame + 1) * fw > (long long)pImage->GetWidth())
        return;
    if (nCorner < 0)
        nCorner = 0;
    // A nonzero result means GDI has drawn the frame. The Graphics object is made only when it has
    // not.
    if (Internal::DrawImageFrameGdi(hdc, pImage, rc, nFrame * fw, 0, fw, fh, nCorner))
        return;
    Gdiplus::Graphics graphics(hdc);
    MRender::DrawImageFrame(&graphics, pImage, rc, nFrame * fw, 0, fw, fh, nCorner);
}

namespace {

// Two borders along one axis that fit both the cell and the destination:
// where they would overlap (pieces of negative size, drawn mirrored) they
// shrink in proportion until they meet.
void FitBorders(long long nCell, long long nDest, int& a, int& b)
{
    a = a < 0 ? 0 : a;
    b = b < 0 ? 0 : b;
    const long long nLimit = nCell < nDest ? nCell : nDest;
    const long long nSum = (long long)a + b;
    if (nSum <= nLimit)
        return;
    // For borders 8 and 4 with a limit of 6, a becomes 8 * 6 / 12 = 4 and b the remaining 2.
    const long long nA = nLimit > 0 ? (long long)a * nLimit / nSum : 0;
    a = (int)nA;
    // Taking the remainder makes the pair fill the limit exactly. Borders 7 and 4 with a limit of
    // 5 give 3 and 2; dividing both would give 3 and 1 and lose a pixel.
    b = (int)(nLimit > 0 ? nLimit - nA : 0);
}

} // namespace

void MControlFont::DrawStripFrame(HDC hdc, int nFrame, const CRect& rc, int nLeft, int nTop, int nRight,
                                  int nBottom)
{
    const int fw = m_nImageWidth, fh = m_nImageHeight;
    if (!hdc || !m_pImage || fw <= 0 || fh <= 0 || nFrame < 0 || rc.IsRectEmpty())
        return;
    if ((long long)(nFrame + 1) * fw > (long long)m_pImage->GetWidth())
        return;
    Internal::FrameCut cut = { nLeft, nTop, nRight, nBottom };
    // Left and right compete for the width, top and bottom for the height, so each pair is fitted
    // by itself. Both drawing paths below use the fitted values.
    FitBorders(fw, rc.Width(), cut.left, cut.right);
    FitBorders(fh, rc.Height(), cut.top, cut.bottom);
    if (Internal::DrawImageFrameGdi(hdc, m_pImage, rc, nFrame * fw, 0, fw, fh, cut, cut))
        return;
    Gdiplus::Graphics graphics(hdc);
    MRender::DrawImageFrameMID(&graphics, m_pImage, rc, nFrame * fw, 0, fw, fh, cut.left, cut.top, cut.right,
                               cut.bottom);
}

namespace {

// Takes a freshly loaded strip into pImage when it has at least one pixel per
// frame; otherwise deletes it and leaves pImage and the sizes alone.
int AdoptOwnedStrip(Gdiplus::Image* pLoaded, int nCount, Gdiplus::Image*& pImage, int& nFrameWidth,
                    int& nFrameHeight)
{
    if (!pLoaded)
        return 0;
    // Division rounds down: 100 pixels in 3 frames give 33 each, and the last column is never part
    // of a frame. Three pixels in 4 frames give 0 and the strip is refused. The count must not be
    // zero, which is why callers pass it through FrameCount.
    const int nWidth = (int)pLoaded->GetWidth() / nCount;
    const int nHeight = (int)pLoaded->GetHeight();
    if (nWidth <= 0 || nHeight <= 0) {
        delete pLoaded;
        return 0;
    }
    // The old image goes only once the new one has passed the checks. pImage must therefore be
    // null or an image the caller owns, never a strip from the cache.
    delete pImage;
    pImage = pLoaded;
    nFrameWidth = nWidth;
    nFrameHeight = nHeight;
    return 1;
}

} // namespace

int MControlFont::LoadOwnedStrip(const wchar_t* pszFileName, int nCount, Gdiplus::Image*& pImage, int& nFrameWidth,
                                 int& nFrameHeight)
{
    if (!pszFileName || !*pszFileName)
        return 0;
    // The file name is appended to the skin path as it stands; with no skin path nothing is
    // loaded.
    CString strPath = Internal::GetSkinPath();
    if (strPath.IsEmpty())
        return 0;
    strPath += pszFileName;
    return AdoptOwnedStrip(MRender::LoadImageFromFile(strPath), Internal::FrameCount(nCount), pImage, nFrameWidth,
                           nFrameHeight);
}

int MControlFont::LoadOwnedStrip(unsigned int uResID, const wchar_t* pszType, HMODULE hModule, int nCount,
                                 Gdiplus::Image*& pImage, int& nFrameWidth, int& nFrameHeight)
{
    if (!pszType || !*pszType)
        return 0;
    return AdoptOwnedStrip(MRender::LoadImageFromIDResource(uResID, pszType, hModule), Internal::FrameCount(nCount), pImage,
                           nFrameWidth, nFrameHeight);
}

Gdiplus::Image* MControlFont::CloneOwnedImage(Gdiplus::Image* pImage)
{
    // The clone is a separate object that the caller must delete, so the copy and the original can
    // each free their own.
    return pImage ? pImage->Clone() : nullptr;
}

} // namespace Vesk
