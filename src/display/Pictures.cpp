#include "display/Pictures.h"
#include "buttons/ButtonHandlers.h"
#include "core/Internal.h"
#include "core/MRender.h"
#include "core/Manager.h"
#include "windows/PaintManager.h"

#include <algorithm>
#include <vector>

namespace Vesk {

namespace {

// One frame of a GIF animation lasts this many control-timer ticks.
const int kTicksPerFrame = 5;
// A slide takes this many ticks (at least one pixel a tick).
const int kSlideSteps = 100;
// The ground a sliding picture enters over (a GDI colour).
const COLORREF kSlideGround = 0xF2F2F2;
// The photo frame's decoration keeps corners of this size.
const int kDecorationCorner = 12;
const int kPhotoSlots = 4;

// The owned strip of a picture, from a file of the skins folder or a
// resource of the host; the count is stored only when the load succeeded.
int LoadFileStrip(Gdiplus::Image*& pImage, int& fw, int& fh, int& nCountOut, const wchar_t* pszFileName,
                  int nCount)
{
    if (!MControlFont::LoadOwnedStrip(pszFileName, nCount, pImage, fw, fh))
        return 0;
    nCountOut = Internal::FrameCount(nCount);
    return 1;
}

int LoadResourceStrip(Gdiplus::Image*& pImage, int& fw, int& fh, int& nCountOut, unsigned int uResID,
                      const CString& strType, int nCount)
{
    if (!MControlFont::LoadOwnedStrip(uResID, strType, Manager::GetInstance(), nCount, pImage, fw, fh))
        return 0;
    nCountOut = Internal::FrameCount(nCount);
    return 1;
}

} // namespace

// The layout members the three owning pictures share (none derives from
// another) and what they do with them, written once.
class PictureShared {
public:
    // Draws the first frame (fw x fh) of pImage into rc by the layout of
    // the picture; layout 5 needs its source rectangle (pCustom).
    template <class Picture>
    static void Draw(const Picture& p, HDC hdc, Gdiplus::Image* pImage, int fw, int fh, const CRect& rc,
                     const CRect* pCustom)
    {
        if (!hdc || !pImage || fw <= 0 || fh <= 0 || rc.IsRectEmpty())
            return;
        const int w = rc.Width(), h = rc.Height();
        switch (p.m_nShowMode) {
        case SHOW_MODE_NORMAL: {
            const int x = p.m_uAlignment == 0 ? 0 : p.m_uAlignment == 2 ? w - fw : (w - fw) / 2;
            const int y = p.m_uVAlignment == 0 ? 0 : p.m_uVAlignment == 8 ? h - fh : (h - fh) / 2;
            Gdiplus::Graphics graphics(hdc);
            MControlFont::DrawFrameOf(graphics, pImage, fw, fh, 0, rc.left + x, rc.top + y);
            break;
        }
        case SHOW_MODE_TILE: {
            // One textured fill: tiles repeat from the top-left corner and
            // the fill's edge cuts the last ones, with no call per tile.
            Gdiplus::Graphics graphics(hdc);
            Gdiplus::TextureBrush tiles(pImage, Gdiplus::WrapModeTile, 0, 0, fw, fh);
            tiles.TranslateTransform((Gdiplus::REAL)rc.left, (Gdiplus::REAL)rc.top);
            graphics.FillRectangle(&tiles, rc.left, rc.top, w, h);
            break;
        }
        case SHOW_MODE_STRETCH:
            Stretch(hdc, pImage, rc, CRect(0, 0, fw, fh));
            break;
        case SHOW_MODE_FRAME:
            MControlFont::DrawFrameOf(hdc, pImage, fw, fh, 0, rc, p.m_nFrameSize);
            break;
        case SHOW_MODE_MID: {
            // Borders a host made too wide for the image or the control
            // shrink in proportion.
            Gdiplus::Graphics graphics(hdc);
            MRender::DrawImageFrameMID(&graphics, pImage, rc, 0, 0, fw, fh, p.m_nMIDLeft, p.m_nMIDTop,
                                       p.m_nMIDRight, p.m_nMIDBottom);
            break;
        }
        case SHOW_MODE_CUSTOM:
            if (pCustom)
                Stretch(hdc, pImage, rc, *pCustom);
            break;
        default:
            break;  // a layout of no name draws nothing
        }
    }

    template <class Picture>
    static int SetShowMode(Picture& p, enumShowMode nMode, int nValue)
    {
        if (nMode == p.m_nShowMode && (nMode != SHOW_MODE_FRAME || nValue == p.m_nFrameSize))
            return 0;
        p.m_nFrameSize = nValue;
        p.m_nShowMode = nMode;
        p.UpdateControl(1);
        return 1;
    }

    template <class Picture>
    static int SetShowModeMID(Picture& p, int nLeft, int nTop, int nRight, int nBottom)
    {
        p.m_nMIDLeft = nLeft;
        p.m_nMIDTop = nTop;
        p.m_nMIDRight = nRight;
        p.m_nMIDBottom = nBottom;
        p.m_nShowMode = SHOW_MODE_MID;
        p.UpdateControl(1);
        return 1;
    }

    template <class Picture>
    static void CopyLayout(Picture& to, const Picture& from)
    {
        to.m_nShowMode = from.m_nShowMode;
        to.m_nFrameSize = from.m_nFrameSize;
        to.m_nMIDLeft = from.m_nMIDLeft;
        to.m_nMIDTop = from.m_nMIDTop;
        to.m_nMIDRight = from.m_nMIDRight;
        to.m_nMIDBottom = from.m_nMIDBottom;
    }

    // An owning picture's assignment: the base takes the other's image
    // pointer, so the picture's own goes first and a copy comes in.
    template <class Picture>
    static void AssignOwnedImage(Picture& to, const Picture& from, Gdiplus::Image* pMine)
    {
        delete pMine;
        to.m_pImage = MControlFont::CloneOwnedImage(from.m_pImage);
    }

private:
    // The src cell of the image stretched over rc. The filter samples past
    // the edges of what it stretches: a cell that is not the whole image
    // (a frame of a strip, a chosen rectangle) is copied out first, and the
    // mirrored wrap keeps the edges from fading into clear pixels.
    static void Stretch(HDC hdc, Gdiplus::Image* pImage, const CRect& rc, const CRect& rcSource)
    {
        // Only what the image has: a host's rectangle may reach past it.
        CRect src;
        if (!src.IntersectRect(rcSource, CRect(0, 0, (int)pImage->GetWidth(), (int)pImage->GetHeight())))
            return;
        const int cw = src.Width(), ch = src.Height();
        if (cw <= 0 || ch <= 0)
            return;
        Gdiplus::Image* pCell = pImage;
        Gdiplus::Bitmap* pCopy = nullptr;
        if (src.left != 0 || src.top != 0 || (UINT)cw != pImage->GetWidth() || (UINT)ch != pImage->GetHeight()) {
            pCopy = new Gdiplus::Bitmap(cw, ch, PixelFormat32bppPARGB);  // GDI+ allocates: null when out of memory
            if (!pCopy || pCopy->GetLastStatus() != Gdiplus::Ok) {
                delete pCopy;
                return;
            }
            Gdiplus::Graphics cell(pCopy);
            cell.DrawImage(pImage, Gdiplus::Rect(0, 0, cw, ch), src.left, src.top, cw, ch, Gdiplus::UnitPixel);
            pCell = pCopy;
        }
        Gdiplus::Graphics graphics(hdc);
        Gdiplus::ImageAttributes attributes;
        attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        graphics.DrawImage(pCell, Gdiplus::Rect(rc.left, rc.top, rc.Width(), rc.Height()), 0, 0, cw, ch,
                           Gdiplus::UnitPixel, &attributes);
        delete pCopy;
    }
};

// ---- MPicture ---------------------------------------------------------------

MPicture::MPicture(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, nullptr, bVisible, bEnabled, 1), m_nShowMode(SHOW_MODE_NORMAL),
      m_nFrameSize(4), m_nMIDLeft(0), m_nMIDTop(0), m_nMIDRight(0), m_nMIDBottom(0)
{
    m_nImageCount = 1;
}

MPicture::MPicture(const MPicture& other) : MControlFont(other), m_rcCustom(other.m_rcCustom)
{
    PictureShared::CopyLayout(*this, other);
    m_pImage = CloneOwnedImage(other.m_pImage);
}

MPicture& MPicture::operator=(const MPicture& other)
{
    if (this != &other) {
        Gdiplus::Image* pMine = m_pImage;
        MControlFont::operator=(other);
        PictureShared::AssignOwnedImage(*this, other, pMine);
        PictureShared::CopyLayout(*this, other);
        m_rcCustom = other.m_rcCustom;
    }
    return *this;
}

MPicture::~MPicture()
{
    delete m_pImage;
    m_pImage = nullptr;
}

int MPicture::SetShowMode(enumShowMode nMode, int nValue)
{
    return PictureShared::SetShowMode(*this, nMode, nValue);
}

int MPicture::SetShowModeMID(int nLeft, int nTop, int nRight, int nBottom)
{
    return PictureShared::SetShowModeMID(*this, nLeft, nTop, nRight, nBottom);
}

void MPicture::SetCustomRect(CRect rect)
{
    m_rcCustom = rect;
}

int MPicture::SetImage(const wchar_t* pszFileName, int nCount)
{
    if (!LoadFileStrip(m_pImage, m_nImageWidth, m_nImageHeight, m_nImageCount, pszFileName,
                                 nCount))
        return 0;
    UpdateControl(1);
    return 1;
}

int MPicture::SetImage(unsigned int uResID, CString strType, int nCount)
{
    if (!LoadResourceStrip(m_pImage, m_nImageWidth, m_nImageHeight, m_nImageCount, uResID, strType,
                                     nCount))
        return 0;
    UpdateControl(1);
    return 1;
}

void MPicture::DrawControl(HDC& hdc, CRect)
{
    DrawStateStrip(hdc, 1, 0, [&](HDC hdcPicture, int, const CRect& rc) {
        PictureShared::Draw(*this, hdcPicture, m_pImage, m_nImageWidth, m_nImageHeight, rc, &m_rcCustom);
    });
}

// ---- CPhotoFrame ------------------------------------------------------------

CPhotoFrame::CPhotoFrame(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, nullptr, bVisible, bEnabled, 1), m_pPhotoFrame(nullptr),
      m_nPhotoFrameWidth(0), m_nPhotoFrameHeight(0), m_nState(0), m_nShowMode(SHOW_MODE_NORMAL), m_nFrameSize(4),
      m_nMIDLeft(0), m_nMIDTop(0), m_nMIDRight(0), m_nMIDBottom(0)
{
    m_nImageCount = 1;
}

CPhotoFrame::CPhotoFrame(const CPhotoFrame& other) : MControlFont(other), m_pPhotoFrame(nullptr)
{
    m_pImage = CloneOwnedImage(other.m_pImage);
    CopyPhoto(other);
}

CPhotoFrame& CPhotoFrame::operator=(const CPhotoFrame& other)
{
    if (this != &other) {
        Gdiplus::Image* pMine = m_pImage;
        MControlFont::operator=(other);
        PictureShared::AssignOwnedImage(*this, other, pMine);
        CopyPhoto(other);
    }
    return *this;
}

void CPhotoFrame::CopyPhoto(const CPhotoFrame& other)
{
    delete m_pPhotoFrame;
    m_pPhotoFrame = CloneOwnedImage(other.m_pPhotoFrame);
    m_nPhotoFrameWidth = other.m_nPhotoFrameWidth;
    m_nPhotoFrameHeight = other.m_nPhotoFrameHeight;
    m_nState = other.m_nState;
    PictureShared::CopyLayout(*this, other);
}

CPhotoFrame::~CPhotoFrame()
{
    delete m_pImage;
    m_pImage = nullptr;
    delete m_pPhotoFrame;
}

int CPhotoFrame::SetShowMode(enumShowMode nMode, int nValue)
{
    return PictureShared::SetShowMode(*this, nMode, nValue);
}

int CPhotoFrame::SetShowModeMID(int nLeft, int nTop, int nRight, int nBottom)
{
    return PictureShared::SetShowModeMID(*this, nLeft, nTop, nRight, nBottom);
}

int CPhotoFrame::SetImage(const wchar_t* pszFileName, int nCount)
{
    return LoadFileStrip(m_pImage, m_nImageWidth, m_nImageHeight, m_nImageCount, pszFileName,
                                   nCount);
}

int CPhotoFrame::SetImage(unsigned int uResID, CString strType, int nCount)
{
    return LoadResourceStrip(m_pImage, m_nImageWidth, m_nImageHeight, m_nImageCount, uResID, strType,
                                       nCount);
}

int CPhotoFrame::SetPhotoFrame(const wchar_t* pszFileName, int nCount)
{
    return LoadOwnedStrip(pszFileName, nCount, m_pPhotoFrame, m_nPhotoFrameWidth, m_nPhotoFrameHeight);
}

int CPhotoFrame::SetPhotoFrame(unsigned int uResID, CString strType, int nCount)
{
    return LoadOwnedStrip(uResID, strType, Manager::GetInstance(), nCount, m_pPhotoFrame, m_nPhotoFrameWidth,
                          m_nPhotoFrameHeight);
}

void CPhotoFrame::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    if (w <= 0 || h <= 0)
        return;
    if (BeginCachedPicture(hdc, kPhotoSlots * w, h)) {
        // The picture is laid out once and copied to the other looks; the
        // decoration then goes over the first three only.
        const CRect rcFirst(0, 0, w, h);
        PictureShared::Draw(*this, m_hMemDC, m_pPhotoFrame, m_nPhotoFrameWidth, m_nPhotoFrameHeight, rcFirst,
                            nullptr);
        for (int i = 1; i < kPhotoSlots; ++i)
            ::BitBlt(m_hMemDC, i * w, 0, w, h, m_hMemDC, 0, 0, SRCCOPY);
        // The decoration is optional: no image, no decoration.
        for (int i = 0; i < kPhotoSlots - 1; ++i)
            DrawFrameOf(m_hMemDC, m_pImage, m_nImageWidth, m_nImageHeight, 1, CRect(i * w, 0, (i + 1) * w, h),
                        kDecorationCorner);
    }
    BlitCachedPicture(hdc, (m_nState >= 0 && m_nState < kPhotoSlots ? m_nState : 0) * w);
}

int CPhotoFrame::OnControlMouseMove(unsigned int, CPoint pt)
{
    return MoveHandler(*this, m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, false);
}

int CPhotoFrame::OnControlLButtonDown(unsigned int, CPoint pt)
{
    return PressHandler(*this, m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, false);
}

int CPhotoFrame::OnControlLButtonUp(unsigned int, CPoint pt)
{
    return ReleaseHandler(*this, m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, false);
}

// ---- CSliderPicture ---------------------------------------------------------

CSliderPicture::CSliderPicture(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, nullptr, bVisible, bEnabled, 1), m_nShowMode(SHOW_MODE_NORMAL),
      m_nFrameSize(4), m_nMIDLeft(0), m_nMIDTop(0), m_nMIDRight(0), m_nMIDBottom(0), m_nSlideMode(SLIDER_MODE_LEFT),
      m_nSlidePos(0), m_nSlideEnd(0)
{
    m_nImageCount = 1;
    m_bRunTimer = 1;
    // Between slides the ticks do nothing.
    TickIdleWhileStopped(typeid(CSliderPicture));
}

CSliderPicture::CSliderPicture(const CSliderPicture& other) : MControlFont(other)
{
    m_pImage = CloneOwnedImage(other.m_pImage);
    CopySlider(other);
}

CSliderPicture& CSliderPicture::operator=(const CSliderPicture& other)
{
    if (this != &other) {
        Gdiplus::Image* pMine = m_pImage;
        MControlFont::operator=(other);
        PictureShared::AssignOwnedImage(*this, other, pMine);
        CopySlider(other);
    }
    return *this;
}

void CSliderPicture::CopySlider(const CSliderPicture& other)
{
    PictureShared::CopyLayout(*this, other);
    m_nSlideMode = other.m_nSlideMode;
    m_nSlidePos = other.m_nSlidePos;
    m_nSlideEnd = other.m_nSlideEnd;
}

CSliderPicture::~CSliderPicture()
{
    delete m_pImage;
    m_pImage = nullptr;
}

void CSliderPicture::InitControl(PaintManager*) {}

int CSliderPicture::SetShowMode(enumShowMode nMode, int nValue)
{
    return PictureShared::SetShowMode(*this, nMode, nValue);
}

int CSliderPicture::SetShowModeMID(int nLeft, int nTop, int nRight, int nBottom)
{
    return PictureShared::SetShowModeMID(*this, nLeft, nTop, nRight, nBottom);
}

int CSliderPicture::SetImage(const wchar_t* pszFileName, int nCount)
{
    return LoadFileStrip(m_pImage, m_nImageWidth, m_nImageHeight, m_nImageCount, pszFileName,
                                   nCount);
}

int CSliderPicture::SetImage(unsigned int uResID, CString strType, int nCount)
{
    return LoadResourceStrip(m_pImage, m_nImageWidth, m_nImageHeight, m_nImageCount, uResID, strType,
                                       nCount);
}

int CSliderPicture::SetRun(int bRun, SLIDER_MODE nMode)
{
    if (!m_bEnabled)
        return m_bRun;
    const int bOld = m_bRun;
    m_bRun = bRun;
    m_nSlideMode = nMode;
    switch (nMode) {
    case SLIDER_MODE_LEFT:
        m_nSlidePos = 0;
        m_nSlideEnd = m_rcControl.Width();
        break;
    case SLIDER_MODE_TOP:
        m_nSlidePos = m_rcControl.top;
        m_nSlideEnd = m_rcControl.bottom;
        break;
    case SLIDER_MODE_RIGHT:
        m_nSlidePos = m_rcControl.right;
        m_nSlideEnd = m_rcControl.left;
        break;
    default:
        break;
    }
    if (bRun != bOld)
        UpdateControl(1);
    return m_bRun;
}

int CSliderPicture::OnControlTimer()
{
    if (!IsTimerActive())
        return 0;
    // At least a pixel a step, so a small picture still arrives; the edge
    // stops at the end instead of passing it.
    const int nAcross = std::max(1, m_rcControl.Width() / kSlideSteps);
    const int nDown = std::max(1, m_rcControl.Height() / kSlideSteps);
    bool bDone = true;  // a direction of no name has nothing to show
    switch (m_nSlideMode) {
    case SLIDER_MODE_LEFT:
    case SLIDER_MODE_TOP: {
        const long long pos = (long long)m_nSlidePos + (m_nSlideMode == SLIDER_MODE_LEFT ? nAcross : nDown);
        m_nSlidePos = (int)std::min<long long>(pos, m_nSlideEnd);
        bDone = m_nSlidePos >= m_nSlideEnd;
        break;
    }
    case SLIDER_MODE_RIGHT: {
        const long long pos = (long long)m_nSlidePos - nAcross;
        m_nSlidePos = (int)std::max<long long>(pos, m_nSlideEnd);
        bDone = m_nSlidePos <= m_nSlideEnd;
        break;
    }
    default:
        break;
    }
    if (bDone)
        m_bRun = 0;
    // Only the copy to the window changes: the picture itself stays.
    InvalidateRect(&m_rcControl, 0);
    return 1;
}

void CSliderPicture::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    if (w <= 0 || h <= 0)
        return;
    if (BeginCachedPicture(hdc, w, h))
        PictureShared::Draw(*this, m_hMemDC, m_pImage, m_nImageWidth, m_nImageHeight, CRect(0, 0, w, h), nullptr);
    if (m_hMemDC) {
        const CRect& rc = m_rcControl;
        CRect rcGround;
        switch (m_nSlideMode) {
        case SLIDER_MODE_LEFT: {
            const int pos = std::clamp(m_nSlidePos, 0, w);
            ::BitBlt(hdc, rc.left, rc.top, pos, h, m_hMemDC, w - pos, 0, SRCCOPY);
            rcGround = CRect(rc.left + pos, rc.top, rc.right, rc.bottom);
            break;
        }
        case SLIDER_MODE_TOP: {
            const int pos = std::clamp(m_nSlidePos, (int)rc.top, (int)rc.bottom);
            ::BitBlt(hdc, rc.left, rc.top, w, pos - rc.top, m_hMemDC, 0, h - (pos - rc.top), SRCCOPY);
            rcGround = CRect(rc.left, pos, rc.right, rc.bottom);
            break;
        }
        case SLIDER_MODE_RIGHT: {
            const int pos = std::clamp(m_nSlidePos, (int)rc.left, (int)rc.right);
            ::BitBlt(hdc, pos, rc.top, rc.right - pos, h, m_hMemDC, 0, 0, SRCCOPY);
            rcGround = CRect(rc.left, rc.top, pos, rc.bottom);
            break;
        }
        default:
            break;
        }
        if (!rcGround.IsRectEmpty())
            MRender::FillSolidRect(hdc, &rcGround, kSlideGround);
    }
    // Seen only while it slides: once the slide is over the picture goes,
    // and the window paints what lies beneath it (a hidden control's repaint
    // has to be forced).
    if (!m_bRun && m_bVisible) {
        SetControlVisible(0);
        UpdateControl(1, 1);
    }
}

// ---- CGifPicture ------------------------------------------------------------

CGifPicture::CGifPicture(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, nullptr, bVisible, bEnabled, 1), m_nFrameCount(0), m_nNextFrame(0),
      m_guidDimension(Gdiplus::FrameDimensionTime), m_nCurFrame(0), m_bMouseMoveActive(false), m_nTickCount(0)
{
    m_nImageCount = 1;
    m_bRunTimer = 1;
    // A stopped animation ticks for nothing.
    TickIdleWhileStopped(typeid(CGifPicture));
}

CGifPicture::CGifPicture(const CGifPicture& other) : MControlFont(other)
{
    CopyGif(other);
}

CGifPicture& CGifPicture::operator=(const CGifPicture& other)
{
    if (this != &other) {
        MControlFont::operator=(other);
        CopyGif(other);
    }
    return *this;
}

void CGifPicture::CopyGif(const CGifPicture& other)
{
    m_nFrameCount = other.m_nFrameCount;
    m_nNextFrame = other.m_nNextFrame;
    m_guidDimension = other.m_guidDimension;
    m_nCurFrame = other.m_nCurFrame;
    m_bMouseMoveActive = other.m_bMouseMoveActive;
    m_nTickCount = other.m_nTickCount;
}

// The image belongs to the window's cache.
CGifPicture::~CGifPicture() {}

int CGifPicture::SetImage(const wchar_t* pszFileName, int)
{
    if (!m_pManager || !pszFileName || !*pszFileName)
        return 0;
    ImgResInfo* pInfo = m_pManager->AddImgResInfo(pszFileName, 4);
    if (!pInfo)
        return 0;
    m_nImageCount = 4;
    m_pImage = pInfo->pImage;
    m_nImageWidth = pInfo->nWidth;
    m_nImageHeight = (int)pInfo->nHeight;
    UpdateControl(1);
    OnSetImage();
    return 1;
}

void CGifPicture::OnSetImage()
{
    const UINT nDimensions = m_pImage ? m_pImage->GetFrameDimensionsCount() : 0;
    if (nDimensions == 0) {
        m_nFrameCount = 0;
        m_pImage = nullptr;  // it stays in the cache
        return;
    }
    std::vector<GUID> dimensions(nDimensions);
    if (m_pImage->GetFrameDimensionsList(dimensions.data(), nDimensions) != Gdiplus::Ok) {
        m_nFrameCount = 0;
        m_pImage = nullptr;
        return;
    }
    // Frames are selected in the dimension they were counted in (time for
    // a GIF, pages for a multi-page image).
    m_guidDimension = dimensions[0];
    m_nFrameCount = (int)m_pImage->GetFrameCount(&m_guidDimension);
    if (m_nCurFrame < 0 || m_nCurFrame >= m_nFrameCount)
        m_nCurFrame = 0;
    m_nNextFrame = 0;
}

int CGifPicture::SetRunState(int bRun, int nFrame)
{
    if (m_nFrameCount <= 1)
        return 0;
    // A frame the image does not have would never be reached by the
    // animation's steps: it starts from the first instead.
    m_nCurFrame = nFrame >= 0 && nFrame < m_nFrameCount ? nFrame : 0;
    m_bRun = bRun != 0;
    m_nTickCount = 0;
    // The frame shown is chosen when the picture is rebuilt.
    UpdateControl(1);
    return 1;
}

void CGifPicture::SetMouseMoveActive(bool bActive)
{
    m_bMouseMoveActive = bActive;
}

int CGifPicture::IsAnimate()
{
    return m_nFrameCount > 1 ? 1 : 0;
}

void CGifPicture::SelectActiveFrame(int nFrame)
{
    if (m_pImage && m_nFrameCount > 1 && nFrame >= 0 && nFrame < m_nFrameCount)
        m_pImage->SelectActiveFrame(&m_guidDimension, (UINT)nFrame);
}

void CGifPicture::ActiveNextFrame()
{
    if (m_nFrameCount < 2)
        return;
    m_nNextFrame = m_nNextFrame + 1 >= m_nFrameCount || m_nNextFrame < 0 ? 0 : m_nNextFrame + 1;
    SelectActiveFrame(m_nNextFrame);
}

int CGifPicture::OnControlMouseMove(unsigned int, CPoint pt)
{
    if (!m_bEnabled || m_bPressed || !m_bMouseMoveActive || m_nFrameCount <= 1)
        return 0;
    // Entering starts the animation from its first frame and leaving rests
    // it there; moves that cross no edge leave it playing.
    const int bInside = m_rcControl.PtInRect(pt) ? 1 : 0;
    if (bInside == m_bRun)
        return 0;
    m_bRun = bInside;
    m_nCurFrame = 0;
    m_nTickCount = 0;
    UpdateControl(1);
    return 0;
}

int CGifPicture::OnControlTimer()
{
    if (!IsTimerActive())
        return 0;
    if (!Internal::TickDivider::Next(m_nTickCount, kTicksPerFrame))
        return 0;
    if (m_nFrameCount >= m_nCurFrame) {
        m_nCurFrame = m_nCurFrame + 1 >= m_nFrameCount ? 0 : m_nCurFrame + 1;
        UpdateControl(1);
    }
    return 0;
}

void CGifPicture::DrawControl(HDC& hdc, CRect)
{
    DrawStateStrip(hdc, 1, 0, [&](HDC hdcPicture, int, const CRect& rc) {
        if (!m_pImage)
            return;
        if (m_nFrameCount > 1 && m_nCurFrame >= 0 && m_nCurFrame < m_nFrameCount)
            m_pImage->SelectActiveFrame(&m_guidDimension, (UINT)m_nCurFrame);
        Gdiplus::Graphics graphics(hdcPicture);
        graphics.DrawImage(m_pImage, rc.left, rc.top, rc.Width(), rc.Height());
    });
}

} // namespace Vesk
