/*
 * Draws a horizontal bar whose filled part follows a value out of a maximum, and advances that
 * value by itself in busy mode. SetProgress, SetRun and the timer write the same value and ask for
 * a repaint; DrawControl then turns it into pixels through FillWidth. The look is chosen at
 * drawing time: the foreground image first, then the base class's strip, then plain rounded
 * rectangles. Cached images come in through TakeCached, which needs a paint manager, so they can
 * be set only once the bar has one.
 */
#include "display/Progress.h"
#include "core/Internal.h"
#include "core/MRender.h"
#include "windows/PaintManager.h"

#include <algorithm>

namespace Vesk {

namespace {

const int kEndCap = 12;       // image look: the ends kept unscaled
const int kStripHeight = 14;  // strip look: the bar's height from the top
const int kStripCorner = 2;
const int kTicksPerStep = 3;  // busy mode
const Gdiplus::ARGB kPlainTrack = 0xFF050505;
const Gdiplus::ARGB kPlainFill = 0xFF3768FA;

// The filled width: the share of w, in 64 bits (w times any int fits), none
// for a maximum of 0 or less, never outside the bar.
int FillWidth(int w, int nProgress, int nMax)
{
    // Besides the division by zero, this keeps std::clamp valid below: its upper bound w must not
    // be less than 0.
    if (nMax <= 0 || w <= 0)
        return 0;
    // The division cuts towards zero: w 200 at 42 of 100 gives 84, but w 50 at 1 of 100 gives 0,
    // so a small value may show no fill. A value of 150 of 100 gives 300 and is clamped to 200; a
    // negative one ends at 0.
    const long long f = (long long)w * nProgress / nMax;
    return (int)std::clamp<long long>(f, 0, w);
}

} // namespace

MProgress::MProgress(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, nullptr, bVisible, bEnabled, 1), m_nProgress(0), m_nMaxProgress(100),
      m_nTickCount(0), m_bShowText(0), m_pBackGroundImage(nullptr), m_pForeGroundImage(nullptr),
      m_nBackGroundWidth(0), m_nBackGroundHeight(0), m_nForeGroundWidth(0), m_nForeGroundHeight(0)
{
    // The colour only: the text brush keeps the base's white until
    // SetTextColor makes a new one.
    m_clrText = Gdiplus::Color(0xFF808080);
    m_uAlignment = 1;
    m_uVAlignment = 4;
    // DrawControl asks the strip for frames 0 and 1, so the image has to be divided in two.
    m_nImageCount = 2;
    m_bRun = 0;
    // Out of busy mode the ticks do nothing.
    TickIdleWhileStopped(typeid(MProgress));
}

MProgress::MProgress(const MProgress& other) : MControlFont(other)
{
    CopyProgress(other);
}

MProgress& MProgress::operator=(const MProgress& other)
{
    if (this != &other) {
        MControlFont::operator=(other);
        CopyProgress(other);
    }
    return *this;
}

// Shared by the copy constructor and the assignment, after the base class has copied its part. A
// new field must be added here or copies lose it. The image pointers are copied as they are, so
// both bars show the same cached images.
void MProgress::CopyProgress(const MProgress& other)
{
    m_nProgress = other.m_nProgress;
    m_nMaxProgress = other.m_nMaxProgress;
    m_nTickCount = other.m_nTickCount;
    m_bShowText = other.m_bShowText;
    m_pBackGroundImage = other.m_pBackGroundImage;
    m_pForeGroundImage = other.m_pForeGroundImage;
    m_nBackGroundWidth = other.m_nBackGroundWidth;
    m_nBackGroundHeight = other.m_nBackGroundHeight;
    m_nForeGroundWidth = other.m_nForeGroundWidth;
    m_nForeGroundHeight = other.m_nForeGroundHeight;
}

// Both images belong to the window's cache.
MProgress::~MProgress() {}

// The cut comes before the sign test, so with a negative maximum the cut value is itself negative
// and the old value stays. With a maximum of 100, 150 is stored as 100. Setting the value already
// held causes no repaint.
int MProgress::SetProgress(int nProgress)
{
    if (!m_bEnabled)
        return m_nProgress;
    if (nProgress > m_nMaxProgress)
        nProgress = m_nMaxProgress;
    if (nProgress >= 0 && nProgress != m_nProgress) {
        m_nProgress = nProgress;
        UpdateControl(1);
    }
    return m_nProgress;
}

// The held value may now lie above the maximum. FillWidth's clamp then draws a full bar, and the
// next busy step returns the value to 0.
void MProgress::SetMaxProgress(int nMaxProgress)
{
    m_nMaxProgress = nMaxProgress;
}

void MProgress::EnableShowText(int bShowText)
{
    m_bShowText = bShowText;
}

// A value outside the range, such as -1, switches the run flag and leaves the bar where it is. The
// old flag and value are kept for comparison, so a call that changes both repaints once and one
// that changes neither does not repaint.
int MProgress::SetRun(int bRun, int nProgress)
{
    if (!m_bEnabled)
        return m_bRun;
    const int bOld = m_bRun, nOld = m_nProgress;
    m_bRun = bRun;
    if (nProgress >= 0 && nProgress <= m_nMaxProgress)
        m_nProgress = nProgress;
    if (m_bRun != bOld || m_nProgress != nOld)
        UpdateControl(1);
    return m_bRun;
}

// Pointer, width and height are replaced together, because DrawControl cuts the image by the
// stored size. Without a record the earlier image stays and nothing is repainted.
bool MProgress::TakeCached(ImgResInfo* pInfo, bool bForeground)
{
    if (!pInfo)
        return false;
    (bForeground ? m_pForeGroundImage : m_pBackGroundImage) = pInfo->pImage;
    (bForeground ? m_nForeGroundWidth : m_nBackGroundWidth) = pInfo->nWidth;
    (bForeground ? m_nForeGroundHeight : m_nBackGroundHeight) = (int)pInfo->nHeight;
    UpdateControl(1);
    return true;
}

// The manager is tested first, so a bar without one answers false and no lookup is made. The other
// three image setters work the same way.
bool MProgress::SetBackGroundImage(CString strFile)
{
    return m_pManager && TakeCached(m_pManager->AddImgResInfo(strFile, 1), false);
}

bool MProgress::SetBackGroundImage(unsigned int uResID)
{
    return m_pManager && TakeCached(m_pManager->AddImgResInfo(uResID, L"PNG", 1, 1), false);
}

bool MProgress::SetForeGroundImage(CString strFile)
{
    return m_pManager && TakeCached(m_pManager->AddImgResInfo(strFile, 1), true);
}

bool MProgress::SetForeGroundImage(unsigned int uResID)
{
    return m_pManager && TakeCached(m_pManager->AddImgResInfo(uResID, L"PNG", 1, 1), true);
}

void MProgress::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    DrawStateStrip(hdc, 1, 0, [&](HDC hdcBar, int, const CRect& rc) {
        const int f = FillWidth(w, m_nProgress, m_nMaxProgress);
        // The foreground decides for the image look: a background set alone is not drawn, and the
        // bar falls through to the strip or the plain look.
        if (m_pForeGroundImage) {
            Gdiplus::Graphics graphics(hdcBar);
            if (m_pBackGroundImage)
                MRender::DrawImageFrameMID(&graphics, m_pBackGroundImage, rc, 0, 0, m_nBackGroundWidth,
                                           m_nBackGroundHeight, kEndCap, 0, kEndCap, 0);
            // The f test matters beside the value test, since a small non-zero value can round
            // down to no pixels.
            if (m_nProgress != 0 && f > 0) {
                const CRect rcFill(0, 0, f, h);
                if (f < kEndCap) {
                    // Too short for its ends: the left of the fill, cut.
                    Gdiplus::ImageAttributes attributes;
                    // Mirrored tiling gives the scaler image pixels to blend with at the borders,
                    // instead of transparent ones that would leave faint edges.
                    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
                    // The source width is limited to the image: f 8 takes 8 columns from an image
                    // 40 wide, but an image 5 wide gives its 5 columns stretched to 8.
                    graphics.DrawImage(m_pForeGroundImage, Gdiplus::Rect(0, 0, f, h), 0, 0,
                                       std::min(f, m_nForeGroundWidth), m_nForeGroundHeight, Gdiplus::UnitPixel,
                                       &attributes);
                } else {
                    MRender::DrawImageFrameMID(&graphics, m_pForeGroundImage, rcFill, 0, 0, m_nForeGroundWidth,
                                               m_nForeGroundHeight, kEndCap, 0, kEndCap, 0);
                }
            }
        } else if (m_pImage) {
            // The empty frame goes down at full width first, then the filled frame covers its left
            // part. The height is fixed, whatever the control's height.
            DrawStripFrame(hdcBar, 0, CRect(0, 0, w, kStripHeight), kStripCorner);
            if (m_nProgress != 0 && f > 0)
                DrawStripFrame(hdcBar, 1, CRect(0, 0, f, kStripHeight), kStripCorner);
        } else {
            Gdiplus::Graphics graphics(hdcBar);
            MRender::DrawRoundRectange(&graphics, 0, 0, (float)w, (float)h, 3, Gdiplus::Color(kPlainTrack), 1, true,
                                       Gdiplus::Color(kPlainTrack));
            if (m_nProgress != 0 && f > 0)
                MRender::DrawRoundRectange(&graphics, 0, 0, (float)f, (float)h, 3, Gdiplus::Color(kPlainFill), 1,
                                           true, Gdiplus::Color(kPlainFill));
        }
        // This leaves only the drawing callback; the text below is common to all three looks and
        // lies on top of them.
        if (!m_bShowText)
            return;
        Gdiplus::FontFamily* pFamily = GetFontFamily(m_strFontName);
        if (!pFamily || !m_pTextBrush)
            return;
        CString strText;
        // The title serves as a prefix: title "Load " and value 42 give "Load 42%" for a maximum
        // of 100, but "Load 42" for 50. The value is not converted to a percentage.
        strText.Format(L"%ls%d%ls", m_strTitle.GetString(), m_nProgress, m_nMaxProgress == 100 ? L"%" : L"");
        Gdiplus::Graphics graphics(hdcBar);
        graphics.SetTextRenderingHint(m_nTextRenderingHint);
        Gdiplus::Font font(pFamily, (Gdiplus::REAL)m_nFontWidth, m_nFontStyle, Gdiplus::UnitPixel);
        Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap |
                                     Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        // The text box is 60 by 20 pixels at the top, centred across: for w 200 it runs from x 70
        // to 130.
        graphics.DrawString(strText, -1, &font, Gdiplus::RectF((w - 60) * 0.5f, 0.0f, 60.0f, 20.0f), &format,
                            m_pTextBrush);
    });
}

// Answers 1 only when a step was made. With a maximum of 100 the value goes 98, 99, 0, so busy
// mode never reaches 100. The sum is compared in 64 bits so that the largest int wraps to 0
// instead of overflowing.
int MProgress::OnControlTimer()
{
    if (!IsTimerActive())
        return 0;
    // m_nTickCount carries the count between calls; ticks that do not complete a step end here
    // without a repaint.
    if (!Internal::TickDivider::Next(m_nTickCount, kTicksPerStep))
        return 0;
    // From a value at or past the maximum (after a lowered maximum, say) it
    // starts again from empty too.
    m_nProgress = (long long)m_nProgress + 1 >= m_nMaxProgress || m_nProgress < 0 ? 0 : m_nProgress + 1;
    UpdateControl(1);
    return 1;
}

} // namespace Vesk
