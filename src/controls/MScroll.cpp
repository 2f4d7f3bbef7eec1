#include "controls/MScroll.h"
#include "controls/DispatchGuard.h"
#include "controls/MPanel.h"
#include "core/Internal.h"
#include "core/Lock.h"
#include "core/ReportCodes.h"
#include "windows/PaintManager.h"

#include <climits>

namespace Vesk {

namespace {

// End children of a bar (arrow buttons and the like) and the reports of
// theirs that step the bar by a line.
const unsigned int kEndTop = 6, kEndBottom = 7, kEndLeft = 4, kEndRight = 5;
const long kStepReport = 2;

// The length of each end cap of a three-piece stretch.
const int kCap = 6;

long long Clamp64(long long v, long long lo, long long hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

int ToInt(long long v)
{
    return (int)Clamp64(v, INT_MIN, INT_MAX);
}

// Caps of kCap pixels, or half the piece when it is shorter than two caps.
int CapOf(int nLength)
{
    return nLength < 2 * kCap ? nLength / 2 : kCap;
}

// The frame (sx, sy, sw, sh) stretched into rc with its top and bottom caps
// kept, or with its left and right caps kept; a short piece scales its caps.
void StretchThreePiece(HDC hdc, Gdiplus::Image* pImage, bool bVertical, int sx, int sy, int sw, int sh,
                       const CRect& rc)
{
    if (sw <= 0 || sh <= 0 || rc.IsRectEmpty())
        return;
    Internal::FrameCut src = {}, dst = {};
    if (bVertical) {
        src.top = src.bottom = CapOf(sh);
        dst.top = dst.bottom = CapOf(rc.Height());
    } else {
        src.left = src.right = CapOf(sw);
        dst.left = dst.right = CapOf(rc.Width());
    }
    Internal::DrawImageFrameGdi(hdc, pImage, rc, sx, sy, sw, sh, src, dst);
}

} // namespace

// ---- MScroll ----------------------------------------------------------------

MScroll::MScroll(MObject* pParent, unsigned int uID, CRect rect, int bVisible)
    : MControlFont(pParent, uID, rect, L"", bVisible, 1, 1), m_nThumbState(0), m_bHover(0), m_bScrollable(0),
      m_nArrowSize(0), m_nMaxRange(1000), m_nCurrentPos(0), m_nPageSize(0), m_nLineSize(10), m_bAutoPage(0),
      m_bChangeing(0)
{
}

MScroll::MScroll(const MScroll& other) = default;
MScroll& MScroll::operator=(const MScroll& other) = default;

MScroll::~MScroll()
{
    // A panel must not keep a pointer to its deleted bar.
    if (MPanel* pPanel = dynamic_cast<MPanel*>(m_pParent))
        pPanel->ForgetScrollBar(this);
}

int MScroll::MoveRange(int) { return 0; }
int MScroll::SetRange() { return 0; }
int MScroll::SetRangeEx() { return 0; }

void MScroll::DrawControl(HDC&, CRect) {}

long MScroll::OnMessage(unsigned int uID, unsigned int, unsigned int, long lParam)
{
    if (lParam != kStepReport)
        return 0;
    if (uID == 1 || uID == 3)
        MoveRange(-m_nLineSize);
    else if (uID == 2 || uID == 4)
        MoveRange(m_nLineSize);
    return 0;
}

int MScroll::SetScrollCurrentPos(int nPos)
{
    m_nCurrentPos = nPos;
    SetRange();
    return 1;
}

int MScroll::SetScrollCurrentPosEx(int nPos)
{
    m_nCurrentPos = nPos;
    SetRangeEx();
    return 1;
}

int MScroll::SetScrollMaxRange(int nRange)
{
    m_nMaxRange = nRange;
    if (m_bAutoPage)
        m_nPageSize = 0;
    SetRange();
    return 1;
}

int MScroll::SetScrollSize(int nPage, int nLine)
{
    m_nPageSize = nPage;
    if (nPage)
        m_bAutoPage = 0;
    if (nLine)
        m_nLineSize = nLine;
    SetRange();
    return 1;
}

int MScroll::SetScrollInfo(int nRange, int nPos, int nPage, int nLine)
{
    m_nMaxRange = nRange;
    m_nCurrentPos = nPos;
    if (nPage) {
        m_nPageSize = nPage;
        m_bAutoPage = 0;
    }
    if (nLine)
        m_nLineSize = nLine;
    SetRange();
    return 1;
}

int MScroll::ScrollRow(int nRows)
{
    const int nOld = m_nCurrentPos;
    const long long nMax = m_nMaxRange > 0 ? m_nMaxRange : 0;
    m_nCurrentPos = (int)Clamp64((long long)m_nCurrentPos + (long long)nRows * m_nLineSize, 0, nMax);
    SetRange();
    return m_nCurrentPos != nOld ? 1 : 0;
}

void MScroll::SetControlRect(CRect rect)
{
    MControlFont::SetControlRect(rect);
    SetRange();
    const CRect& rc = m_rcControl;
    const int a = m_nArrowSize;
    ScopedLock lock(m_csControls);
    // By index: a child's repaint may reach code that changes the list.
    for (size_t i = 0; i < m_vecControls.size(); ++i) {
        MControl* pChild = m_vecControls[i];
        CRect rcEnd;
        switch (pChild->GetControlID()) {
        case kEndTop: rcEnd.SetRect(rc.left, rc.top, rc.right, rc.top + a); break;
        case kEndBottom: rcEnd.SetRect(rc.left, rc.bottom - a, rc.right, rc.bottom); break;
        case kEndLeft: rcEnd.SetRect(rc.left, rc.top, rc.left + a, rc.bottom); break;
        case kEndRight: rcEnd.SetRect(rc.right - a, rc.top, rc.right, rc.bottom); break;
        default: continue;
        }
        pChild->SetVisible(m_bScrollable ? 1 : 0);
        pChild->SetRect(rcEnd);
    }
}

int MScroll::ThumbLength(int nTrack) const
{
    if (nTrack < 1)
        return 0;
    int t = nTrack;
    if (m_nMaxRange > 0) {
        const int nShare = ToInt((long long)((double)m_nPageSize / (double)m_nMaxRange * (double)nTrack));
        t = nShare > m_nArrowSize / 2 ? nShare : m_nArrowSize / 2;
    }
    if (t < 100)
        t = nTrack - 50 > 100 ? 100 : nTrack - 50;
    // Short tracks would give a thumb of no or negative length.
    if (t < 1)
        t = 1;
    if (t > nTrack)
        t = nTrack;
    return t;
}

int MScroll::ComputeThumb(bool bVertical, bool bAgainstView)
{
    const CRect& rc = m_rcControl;
    const int lo = bVertical ? rc.top : rc.left, hi = bVertical ? rc.bottom : rc.right;
    const int nLength = hi - lo, a = m_nArrowSize, k = nLength - 2 * a;

    if (m_nPageSize == 0) {
        m_nPageSize = (long long)nLength * 10 < m_nMaxRange ? m_nMaxRange / 10 : nLength;
        m_bAutoPage = 1;
    }
    const int t = ThumbLength(k);

    // A span of 0 or less (no range, or a content no longer than the view)
    // leaves the thumb at the start of the track.
    const long long nSpan = bAgainstView ? (long long)m_nMaxRange - nLength : (long long)m_nMaxRange;
    double y = (double)(a + lo);
    if (nSpan > 0)
        y += (double)m_nCurrentPos / (double)nSpan * (double)(k - t);
    const double yMax = (double)(hi - a / 2 - a);
    if (y < (double)(a + lo))
        y = (double)(a + lo);
    if (y > yMax)
        y = yMax;
    const int nStart = ToInt((long long)y);

    if (bVertical)
        m_rcThumb.SetRect(rc.left, nStart, rc.right, nStart + t);
    else
        m_rcThumb.SetRect(nStart, rc.top, nStart + t, rc.bottom);

    // A thumb pushed past the end (a position beyond the range) is pulled
    // back onto the bar, and the position with it; along x as along y.
    const int nEnd = bVertical ? m_rcThumb.bottom : m_rcThumb.right;
    if (nEnd > hi) {
        m_rcThumb.OffsetRect(bVertical ? 0 : hi - nEnd, bVertical ? hi - nEnd : 0);
        const int nOffset = (bVertical ? m_rcThumb.top : m_rcThumb.left) - lo - a;
        if (k - t > 0)
            m_nCurrentPos = ToInt((long long)nOffset * m_nMaxRange / (k - t));
    }
    m_bScrollable = m_nPageSize < m_nMaxRange ? 1 : 0;
    return m_nCurrentPos;
}

int MScroll::ClampToTrack(bool bVertical, int nDelta) const
{
    const CRect& rc = m_rcControl;
    const int lo = (bVertical ? rc.top : rc.left) + m_nArrowSize;
    const int hi = (bVertical ? rc.bottom : rc.right) - m_nArrowSize;
    const int nStart = bVertical ? m_rcThumb.top : m_rcThumb.left;
    const int nEnd = bVertical ? m_rcThumb.bottom : m_rcThumb.right;
    int d = nDelta;
    if (d < 0 && nStart + d < lo)
        d = lo - nStart;
    else if (d > 0 && nEnd + d > hi)
        d = hi - nEnd;
    // A thumb already beyond the end is not pushed the other way.
    if ((nDelta < 0 && d > 0) || (nDelta > 0 && d < 0))
        d = 0;
    return d;
}

int MScroll::MoveThumb(bool bVertical, int nDelta)
{
    if (nDelta == 0)
        return 0;
    const int d = ClampToTrack(bVertical, nDelta);
    if (d == 0)
        return 0;
    const CRect& rc = m_rcControl;
    const int lo = bVertical ? rc.top : rc.left;
    const int k = (bVertical ? rc.Height() : rc.Width()) - 2 * m_nArrowSize;
    m_rcThumb.OffsetRect(bVertical ? 0 : d, bVertical ? d : 0);
    const int t = ThumbLength(k);
    m_bChangeing = 1;
    // A thumb that fills its track has nowhere to go: the position stays.
    if (k - t > 0) {
        const int nOffset = (bVertical ? m_rcThumb.top : m_rcThumb.left) - lo - m_nArrowSize;
        m_nCurrentPos = ToInt((long long)nOffset * m_nMaxRange / (k - t));
    }
    if (m_bVisible)
        UpdateControl(1);
    // The report comes last: the parent's handler may delete this bar.
    DispatchGuard guard(*this);
    SendMessageW(kCodePosition, (unsigned int)m_nCurrentPos, 0);
    if (guard.Alive())
        m_bChangeing = 0;
    return d;
}

int MScroll::MouseMove(bool bVertical, int& nDragPos, CPoint pt)
{
    if (!m_bScrollable || !m_bEnabled)
        return 0;
    // A drag belongs to the press that started it. The release of that press
    // may never reach the bar (it was hidden meanwhile, or the release went
    // to the control under the pointer): once the window holds no press, the
    // drag is over and the move is an ordinary one.
    if (nDragPos != -1 && (!m_pManager || !m_pManager->IsLButtonDown()))
        nDragPos = -1;
    if (nDragPos != -1) {
        const int d = ClampToTrack(bVertical, (bVertical ? pt.y : pt.x) - nDragPos);
        if (d != 0) {
            nDragPos += d;
            MoveRange(d);  // reports; nothing of the bar is touched after it
        }
        return 1;
    }
    int bHover = m_bHover, nState = m_nThumbState;
    if (!m_bPressed) {
        bHover = m_rcControl.PtInRect(pt) ? 1 : 0;
        nState = bHover && m_rcThumb.PtInRect(pt) ? 1 : 0;
    }
    if (bHover == m_bHover && nState == m_nThumbState && m_bUpdate)
        return 0;
    m_bHover = bHover;
    m_nThumbState = nState;
    SetUpdate(0, 0);
    if (m_bVisible)
        UpdateControl(0);
    return 1;
}

int MScroll::MouseDown(bool bVertical, int& nDragPos, CPoint pt)
{
    if (!m_bScrollable || !m_bEnabled)
        return 0;
    const int nCoord = bVertical ? pt.y : pt.x;
    if (!m_rcThumb.PtInRect(pt)) {
        const int nLength = bVertical ? m_rcControl.Height() : m_rcControl.Width();
        const int nStep =
            m_nMaxRange > 0 ? ToInt((long long)(nLength - 2 * m_nArrowSize) * m_nPageSize / m_nMaxRange) : 0;
        return MoveRange(nCoord < (bVertical ? m_rcThumb.top : m_rcThumb.left) ? -nStep : nStep);
    }
    nDragPos = nCoord;
    if (m_nThumbState == 2)
        return 0;
    m_nThumbState = 2;
    // The picture holds one look only: a new state draws it again.
    SetUpdate(0, 0);
    if (m_bVisible)
        UpdateControl(0);
    return 1;
}

int MScroll::MouseUp(bool, int& nDragPos, CPoint pt)
{
    // A release always ends a drag, also on a bar that has become inactive.
    nDragPos = -1;
    if (!m_bScrollable || !m_bEnabled)
        return 0;
    const int nState = m_rcThumb.PtInRect(pt) ? 1 : 0;
    if (nState == m_nThumbState)
        return 0;
    m_nThumbState = nState;
    SetUpdate(0, 0);
    if (m_bVisible)
        UpdateControl(0);
    return 1;
}

ImgResInfo* MScroll::TakeStrip(unsigned int uResID, const CString& strType, int nCount)
{
    if (!m_pManager)
        return nullptr;
    ImgResInfo* pInfo = m_pManager->AddImgResInfo(uResID, strType, Internal::FrameCount(nCount), 0);
    if (!pInfo || !pInfo->pImage)
        return nullptr;
    m_pImage = pInfo->pImage;
    m_nImageCount = Internal::FrameCount(nCount);
    // Drawn again with the new strip at the next paint (no repaint now).
    m_bUpdate = 0;
    return pInfo;
}

ImgResInfo* MScroll::TakeStrip(const wchar_t* pszFileName, int nCount)
{
    if (!m_pManager || !pszFileName || !*pszFileName)
        return nullptr;
    ImgResInfo* pInfo = m_pManager->AddImgResInfo(pszFileName, Internal::FrameCount(nCount));
    if (!pInfo || !pInfo->pImage)
        return nullptr;
    m_pImage = pInfo->pImage;
    m_nImageCount = Internal::FrameCount(nCount);
    m_bUpdate = 0;
    return pInfo;
}

// ---- CScrollVertical --------------------------------------------------------

CScrollVertical::CScrollVertical(MObject* pParent, unsigned int uID, CRect rect, int bVisible)
    : MScroll(pParent, uID, rect, bVisible), m_nDragPos(-1)
{
    SetRange();
}

CScrollVertical::CScrollVertical(const CScrollVertical& other) = default;
CScrollVertical& CScrollVertical::operator=(const CScrollVertical& other) = default;

int CScrollVertical::MoveRange(int nDelta) { return MoveThumb(true, nDelta); }
int CScrollVertical::SetRange() { return ComputeThumb(true, false); }
int CScrollVertical::SetRangeEx() { return ComputeThumb(true, true); }

void CScrollVertical::InitControl(PaintManager* pManager)
{
    MScroll::InitControl(pManager);
    if (!pManager)
        return;
    if (const unsigned int uID = pManager->GetScrollVID())
        SetImage(uID, L"PNG", 4);
    else
        SetImage(L"img_scroll_v.png", 1);
}

int CScrollVertical::SetImage(unsigned int uResID, CString strType, int nCount)
{
    if (!TakeStrip(uResID, strType, nCount))
        return 0;
    // Three frames side by side, whatever the count.
    m_nImageWidth = (int)m_pImage->GetWidth() / 3;
    m_nImageHeight = (int)m_pImage->GetHeight();
    return 1;
}

int CScrollVertical::SetImage(const wchar_t* pszFileName, int nCount)
{
    if (!TakeStrip(pszFileName, nCount))
        return 0;
    m_nImageWidth = (int)m_pImage->GetWidth() / 3;
    m_nImageHeight = (int)m_pImage->GetHeight();
    return 1;
}

void CScrollVertical::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    if (w <= 0 || h <= 0)
        return;
    if (BeginCachedPicture(hdc, w, h) && m_bScrollable && m_pImage && m_nImageWidth > 0 && m_nImageHeight > 0) {
        const int fw = m_nImageWidth, fh = m_nImageHeight;
        CRect rcThumb = m_rcThumb;
        rcThumb.OffsetRect(-m_rcControl.left, -m_rcControl.top);
        const CRect rcTrack(rcThumb.left, 0, rcThumb.right, h);
        StretchThreePiece(m_hMemDC, m_pImage, true, 0, 0, fw, fh, rcTrack);
        const int nFrame = m_nThumbState == 1 ? 1 : 2;
        StretchThreePiece(m_hMemDC, m_pImage, true, nFrame * fw, 0, fw, fh, rcThumb);
    }
    BlitCachedPicture(hdc);
}

int CScrollVertical::OnControlMouseMove(unsigned int, CPoint pt) { return MouseMove(true, m_nDragPos, pt); }
int CScrollVertical::OnControlLButtonDown(unsigned int, CPoint pt) { return MouseDown(true, m_nDragPos, pt); }
int CScrollVertical::OnControlLButtonUp(unsigned int, CPoint pt) { return MouseUp(true, m_nDragPos, pt); }

// ---- CScrollHorizontal ------------------------------------------------------

CScrollHorizontal::CScrollHorizontal(MObject* pParent, unsigned int uID, CRect rect, int bVisible)
    : MScroll(pParent, uID, rect, bVisible), m_nDragPos(-1)
{
    SetRange();
}

CScrollHorizontal::CScrollHorizontal(const CScrollHorizontal& other) = default;
CScrollHorizontal& CScrollHorizontal::operator=(const CScrollHorizontal& other) = default;

int CScrollHorizontal::MoveRange(int nDelta) { return MoveThumb(false, nDelta); }
int CScrollHorizontal::SetRange() { return ComputeThumb(false, false); }

void CScrollHorizontal::InitControl(PaintManager* pManager)
{
    MScroll::InitControl(pManager);
    if (!pManager)
        return;
    if (const unsigned int uID = pManager->GetScrollHID())
        SetImage(uID, L"PNG", 4);
    else
        SetImage(L"img_scroll_h.png", 1);
}

int CScrollHorizontal::SetImage(unsigned int uResID, CString strType, int nCount)
{
    if (!TakeStrip(uResID, strType, nCount))
        return 0;
    // Four frames stacked; a resource's frames are as wide as the image.
    m_nImageWidth = (int)m_pImage->GetWidth();
    m_nImageHeight = (int)m_pImage->GetHeight() / 4;
    return 1;
}

int CScrollHorizontal::SetImage(const wchar_t* pszFileName, int nCount)
{
    if (!TakeStrip(pszFileName, nCount))
        return 0;
    // A skin file's frames take the left third of the image.
    m_nImageWidth = (int)m_pImage->GetWidth() / 3;
    m_nImageHeight = (int)m_pImage->GetHeight() / 4;
    return 1;
}

void CScrollHorizontal::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    if (w <= 0 || h <= 0)
        return;
    if (BeginCachedPicture(hdc, w, h) && m_bScrollable) {
        {
            Gdiplus::Graphics graphics(m_hMemDC);
            Gdiplus::SolidBrush line(Gdiplus::Color(0xC8141414));
            graphics.FillRectangle(&line, 0, h / 2, w, 1);
        }
        if (m_pImage && m_nImageWidth > 0 && m_nImageHeight > 0) {
            const int nFrame = m_nThumbState == 1 ? 2 : (m_nThumbState == 2 ? 3 : 1);
            CRect rcThumb = m_rcThumb;
            rcThumb.OffsetRect(-m_rcControl.left, -m_rcControl.top);
            StretchThreePiece(m_hMemDC, m_pImage, false, 0, nFrame * m_nImageHeight, m_nImageWidth, m_nImageHeight,
                              rcThumb);
        }
    }
    BlitCachedPicture(hdc);
}

int CScrollHorizontal::OnControlMouseMove(unsigned int, CPoint pt) { return MouseMove(false, m_nDragPos, pt); }
int CScrollHorizontal::OnControlLButtonDown(unsigned int, CPoint pt) { return MouseDown(false, m_nDragPos, pt); }
int CScrollHorizontal::OnControlLButtonUp(unsigned int, CPoint pt) { return MouseUp(false, m_nDragPos, pt); }

} // namespace Vesk
