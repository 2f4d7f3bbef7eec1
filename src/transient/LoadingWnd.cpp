/*
 * Shows an animated waiting window whose picture is composed in memory and pushed to the screen
 * with per-pixel alpha. CreateDlg loads the GIF and the logo and creates the window; OnInitDialog
 * then starts the timer and loads the close button. Every second timer tick moves to the next
 * frame and calls DrawWindow, where DrawLayers stacks background, animation frame and button from
 * layers cached in m_pLayers. Mouse handlers merely change m_nCloseState, which the next frame
 * picks up. Loaders that replace a drawn picture also mark its cached layer as stale, and new
 * loaders must do the same.
 */
#include "transient/LoadingWnd.h"

#include "controls/MControlFont.h"
#include "core/Internal.h"
#include "core/MRender.h"
#include "transient/TransientWindow.h"

#include <memory>
#include <vector>

namespace Vesk {

namespace {

const unsigned int kAnimationTimer = 100;
const unsigned int kAnimationPeriod = 18;  // ms; a frame every second tick
const int kAnimationWidth = 232;
const int kAnimationHeight = 58;
const int kCloseFrames = 4;
const int kCloseInset = 39;  // from the right edge to the button's left
const int kCloseTop = 10;
const int kFrameBorder = 10;
const DWORD kStyle = 0x96000000;  // WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
// Alpha 0xF0 is 240 of 255, so about 6% of what lies behind the window shows through the white.
const Gdiplus::ARGB kPlainBackground = 0xF0FFFFFF;

} // namespace

namespace Transient {

// The frame's layers that do not change while the animation runs: the
// background with the logo, each frame of the animation at its drawn size
// (decoded once, when it is first shown) and the close button's strip. A
// frame then costs a copy and two blends instead of decoding and scaling.
struct LoadingLayers {
    // Each flag says that its layer holds a finished drawing. Clearing a flag is enough to have
    // the layer redrawn on the next frame.
    Picture base;
    bool bBase = false;
    // Indexed by frame number; an entry is null until that frame is first shown. A drawn frame
    // takes 232 * 58 * 4 = 53,824 bytes, so 18 of them hold about 946 KB.
    std::vector<std::unique_ptr<Picture>> frames;
    Picture close;
    bool bClose = false;

    void Release()
    {
        base.Release();
        bBase = false;
        frames.clear();
        close.Release();
        bClose = false;
    }
};

} // namespace Transient

// The frame count of 18 holds until a GIF loads and sets its own. Two tick steps of 18 ms give a
// nominal 36 ms per frame.
LoadingWnd::LoadingWnd()
    : m_pBkImage(nullptr), m_nBkWidth(0), m_nBkHeight(0), m_pLogoImage(nullptr), m_nLogoWidth(0),
      m_nLogoHeight(0), m_nBackMode(BACK_MODE_FRAME), m_nBackValue(18), m_pGifImage(nullptr), m_nGifFrameCount(0),
      m_guidFrameDimension(Gdiplus::FrameDimensionTime), m_bRunning(0), m_pAnimateImages{}, m_sizeAnimate{},
      m_bTracking(0), m_rcClose(0, 0, 0, 0), m_nCloseState(0), m_pCloseImage(nullptr), m_nCloseWidth(0),
      m_nCloseHeight(0), m_nCurFrame(0), m_nFrameCount(18), m_nTickCount(0), m_nTickSteps(2),
      m_pPicture(new Transient::Picture), m_pLayers(new Transient::LoadingLayers)
{
}

// The window goes with the object, unbound first so that none of its last
// messages reaches a half-destroyed object.
LoadingWnd::~LoadingWnd()
{
    const HWND hWnd = m_hWnd;
    // The timer is stopped while the window is still bound to the object.
    KillTimer(kAnimationTimer);
    UnbindWindow();
    Transient::DestroyUnbound(hWnd);
    m_hWnd = nullptr;
    delete m_pLayers;
    delete m_pPicture;
    delete m_pBkImage;
    delete m_pLogoImage;
    delete m_pGifImage;
    for (Gdiplus::Image* pImage : m_pAnimateImages)
        delete pImage;
    delete m_pCloseImage;
}

VESK_TRANSIENT_COMMON_MEMBERS(LoadingWnd)

int LoadingWnd::OnInitDialog()
{
    // Also called when the window could not be made.
    if (!::IsWindow(m_hWnd))
        return 1;
    SetTimer(kAnimationTimer, kAnimationPeriod);
    m_bRunning = 1;
    // The strip loader yields the size of one frame, not of the whole strip. With a client 400
    // wide and frames 29 wide, the button spans x = 361 to 390. If the first load fails, the
    // rectangle stays empty and no point hits it.
    if (MControlFont::LoadOwnedStrip(L"img_sys_close.png", kCloseFrames, m_pCloseImage, m_nCloseWidth,
                                     m_nCloseHeight)) {
        m_pLayers->bClose = false;
        RECT rc = { 0, 0, 0, 0 };
        GetClientRect(&rc);
        m_rcClose = CRect(rc.right - kCloseInset, kCloseTop, rc.right - kCloseInset + m_nCloseWidth,
                          kCloseTop + m_nCloseHeight);
    }
    return 1;
}

void LoadingWnd::OnDestroyMessage(HWND)
{
    // The system's tracking ends with the window, so a window created later has to ask for it
    // afresh. The loaded images stay, and the released layers are redrawn from them.
    m_bTracking = 0;
    m_nCloseState = 0;
    m_pPicture->Release();
    m_pLayers->Release();
    PostNcDestroy();
}

long LoadingWnd::OnUserCloseWindow(unsigned int, long) { return 1; }
void LoadingWnd::CloseWindow() {}

// No handler of the close button repaints: the next animation frame shows it.
int LoadingWnd::OnMouseMove(unsigned int, CPoint pt)
{
    if (!m_bTracking) {
        TRACKMOUSEEVENT tme = { sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 400 };
        // Without tracking no leave message would come to put the light out, so on failure the
        // button is not lit and the next move tries again.
        if (!::TrackMouseEvent(&tme))
            return 0;
        m_bTracking = 1;
    }
    m_nCloseState = m_rcClose.PtInRect(pt) ? 1 : 0;
    return 0;
}

// The leave ends the system's tracking, so the next move asks for it again:
// otherwise the button would stay lit after the pointer left a second time.
int LoadingWnd::OnMouseLeave(unsigned int, long)
{
    m_bTracking = 0;
    m_nCloseState = 0;
    return 0;
}

int LoadingWnd::OnLButtonDown(unsigned int, CPoint pt)
{
    m_nCloseState = m_rcClose.PtInRect(pt) ? 2 : 0;
    return 0;
}

int LoadingWnd::OnLButtonUp(unsigned int, CPoint pt)
{
    if (!m_rcClose.PtInRect(pt)) {
        m_nCloseState = 0;
        return 0;
    }
    // The release point alone decides whether this is a click. The message is posted, not sent, so
    // this handler has returned before the owner, on the same thread, reacts by deleting the
    // object.
    m_nCloseState = 1;
    if (m_hWndParent && ::IsWindow(m_hWndParent))
        ::PostMessageW(m_hWndParent, kCloseClickMessage, 0, 0);
    return 0;
}

int LoadingWnd::OnKillFocus(HWND) { return 0; }

int LoadingWnd::OnPaint()
{
    Transient::PaintWindow(*this, [this] { DrawWindow(); });
    return 0;
}

void LoadingWnd::OnTimer(unsigned int uIDEvent)
{
    // Ticks that arrive after OnClose or the destruction handlers have cleared m_bRunning are
    // ignored; OnInitDialog sets it again.
    if (uIDEvent != kAnimationTimer || !m_bRunning)
        return;
    // The first tick raises the count to 1 and returns; the second reaches 2, resets it and draws.
    // Drawing goes on without a GIF too, which keeps the close button's look current.
    if (++m_nTickCount < m_nTickSteps)
        return;
    m_nTickCount = 0;
    if (++m_nCurFrame >= m_nFrameCount)
        m_nCurFrame = 0;
    DrawWindow();
}

int LoadingWnd::OnClose()
{
    m_bRunning = 0;
    return 1;
}

int LoadingWnd::PostNcDestroy()
{
    m_bRunning = 0;
    return 0;
}

int LoadingWnd::OnDestroy()
{
    m_bRunning = 0;
    return 0;
}

HWND LoadingWnd::CreateDlg(HWND hWndOwner, CRect rect)
{
    // Both pictures are loaded before Create, so they are ready for the first drawing. A failure
    // of either does not stop the window from being created.
    LoadGifImage(L"loading\\loading.gif");
    if (Transient::LoadPicture(L"logo\\logo_loading.png", m_pLogoImage, m_nLogoWidth, m_nLogoHeight))
        m_pLayers->bBase = false;
    return Create(hWndOwner, L"Loading Window", kStyle, 0, rect);
}

int LoadingWnd::LoadBKImage(CString strFile)
{
    const int nLoaded = Transient::LoadPicture(strFile, m_pBkImage, m_nBkWidth, m_nBkHeight);
    // After a failed load the old picture remains, and the cached base still matches it.
    if (nLoaded)
        m_pLayers->bBase = false;
    return nLoaded;
}

int LoadingWnd::LoadBKImage(unsigned int uResID, CString strType)
{
    const int nLoaded = Transient::LoadPicture(uResID, strType, m_pBkImage, m_nBkWidth, m_nBkHeight);
    if (nLoaded)
        m_pLayers->bBase = false;
    return nLoaded;
}

int LoadingWnd::LoadGifImage(CString strPath)
{
    CString strSkins = Internal::GetSkinPath();
    Gdiplus::Image* pImage =
        strPath.IsEmpty() || strSkins.IsEmpty() ? nullptr : MRender::LoadImageFromFile(strSkins + strPath);
    UINT nFrames = 0;
    if (pImage) {
        const UINT nDimensions = pImage->GetFrameDimensionsCount();
        if (nDimensions >= 1) {
            std::vector<GUID> dimensions(nDimensions);
            if (pImage->GetFrameDimensionsList(dimensions.data(), nDimensions) == Gdiplus::Ok)
                nFrames = pImage->GetFrameCount(&dimensions[0]);
        }
    }
    // Zero frames stands for every failure above: no path, no image, no frame dimension or no list
    // of them. The old GIF is given up in that case too.
    if (nFrames < 1) {
        delete pImage;
        DropGif();
        return 0;
    }
    delete m_pGifImage;
    // The cached frames were drawn from the GIF just deleted.
    m_pLayers->frames.clear();
    m_pGifImage = pImage;
    m_nGifFrameCount = (int)nFrames;
    m_nFrameCount = (int)nFrames;
    // The animation goes on from its current position if the new GIF reaches that far: at frame
    // 17, a GIF of 12 frames starts again at 0.
    if (m_nCurFrame >= m_nFrameCount)
        m_nCurFrame = 0;
    return 1;
}

int LoadingWnd::LoadAnimateImage(CString strPath, int nSlot)
{
    if (nSlot < 0 || nSlot >= kAnimateSlots)
        return 0;
    // Local ints are needed because CSize holds LONG members, which cannot bind to the loader's
    // int references. The slot's size is written only after success.
    int cx = m_sizeAnimate[nSlot].cx, cy = m_sizeAnimate[nSlot].cy;
    if (!Transient::LoadPicture(strPath, m_pAnimateImages[nSlot], cx, cy))
        return 0;
    m_sizeAnimate[nSlot] = CSize(cx, cy);
    return 1;
}

void LoadingWnd::DropGif()
{
    m_pLayers->frames.clear();
    delete m_pGifImage;
    m_pGifImage = nullptr;
    m_nGifFrameCount = 0;
}

void LoadingWnd::DrawWindow()
{
    RECT rcClient;
    if (IsIconic() || !GetClientRect(&rcClient))
        return;
    const int w = rcClient.right - rcClient.left;
    const int h = rcClient.bottom - rcClient.top;
    HDC hdcScreen = ::GetDC(m_hWnd);
    const bool bReady = hdcScreen && m_pPicture->Prepare(hdcScreen, w, h) && DrawLayers(hdcScreen, w, h);
    if (hdcScreen)
        ::ReleaseDC(m_hWnd, hdcScreen);
    // Nothing is pushed when a layer could not be made, so the screen keeps the last picture
    // pushed.
    if (!bReady)
        return;
    ::GdiFlush();
    m_pPicture->PushLayered(m_hWnd);
}

bool LoadingWnd::DrawLayers(HDC hdcRef, int w, int h)
{
    Transient::LoadingLayers& layers = *m_pLayers;
    // The base is redrawn when a loader has cleared bBase or the client size has changed. It is
    // the one layer a frame cannot do without; a missing animation or button still answers true.
    if (!layers.bBase || layers.base.Width() != w || layers.base.Height() != h) {
        if (!layers.base.Prepare(hdcRef, w, h) || !layers.base.Bitmap())
            return false;
        Gdiplus::Graphics graphics(layers.base.Bitmap());
        if (!m_pBkImage || m_pBkImage->GetLastStatus() != Gdiplus::Ok) {
            Gdiplus::SolidBrush brush{ Gdiplus::Color(kPlainBackground) };
            graphics.FillRectangle(&brush, 0, 0, w, h);
        } else {
            MRender::DrawImageFrame(&graphics, m_pBkImage, CRect(0, 0, w, h), 0, 0, m_nBkWidth, m_nBkHeight,
                                    kFrameBorder);
        }
        // The logo's lower edge sits 20 pixels above the animation. For h = 400 and a logo 60
        // high, the animation starts at 171 and the logo at 171 - 60 - 20 = 91.
        if (m_pLogoImage)
            graphics.DrawImage(m_pLogoImage, (w - m_nLogoWidth) / 2, (h - kAnimationHeight) / 2 - m_nLogoHeight - 20,
                               m_nLogoWidth, m_nLogoHeight);
        layers.bBase = true;
    }
    m_pPicture->CopyPixels(layers.base);
    // A GIF of a single frame is not drawn. The index falls back to 0 because AnimationFrame
    // requires one below m_nGifFrameCount.
    if (m_pGifImage && m_nGifFrameCount > 1) {
        if (const Transient::Picture* pFrame = AnimationFrame(hdcRef, m_nCurFrame < m_nGifFrameCount ? m_nCurFrame : 0))
            pFrame->BlendInto(*m_pPicture, (w - kAnimationWidth) / 2, (h - kAnimationHeight) / 2, 0, 0,
                              kAnimationWidth, kAnimationHeight);
    }
    if (m_pCloseImage) {
        if (!layers.bClose) {
            const int cx = (int)m_pCloseImage->GetWidth(), cy = (int)m_pCloseImage->GetHeight();
            if (layers.close.Prepare(hdcRef, cx, cy) && layers.close.Bitmap()) {
                Gdiplus::Graphics graphics(layers.close.Bitmap());
                // The explicit size draws the strip pixel for pixel; without it GDI+ would scale
                // by the image's resolution.
                graphics.DrawImage(m_pCloseImage, 0, 0, cx, cy);
                layers.bClose = true;
            }
        }
        // A state outside the strip shows frame 0. With frames 29 wide, the pressed state 2 reads
        // from x = 58.
        const int nState = m_nCloseState < 0 || m_nCloseState >= kCloseFrames ? 0 : m_nCloseState;
        if (layers.bClose)
            layers.close.BlendInto(*m_pPicture, m_rcClose.left, m_rcClose.top, m_nCloseWidth * nState, 0,
                                   m_nCloseWidth, m_nCloseHeight);
    }
    return true;
}

const Transient::Picture* LoadingWnd::AnimationFrame(HDC hdcRef, int nFrame)
{
    Transient::LoadingLayers& layers = *m_pLayers;
    if (layers.frames.size() < (size_t)m_nGifFrameCount)
        layers.frames.resize((size_t)m_nGifFrameCount);
    // A reference into the vector, valid only as long as layers.frames is not resized or cleared.
    std::unique_ptr<Transient::Picture>& pFrame = layers.frames[(size_t)nFrame];
    if (pFrame)
        return pFrame.get();
    // A GIF whose frame cannot be selected or drawn (cut short, say) ends
    // the animation rather than failing on every tick.
    std::unique_ptr<Transient::Picture> pMade(new Transient::Picture);
    bool bShown = pMade->Prepare(hdcRef, kAnimationWidth, kAnimationHeight) && pMade->Bitmap() &&
                  m_pGifImage->SelectActiveFrame(&m_guidFrameDimension, (UINT)nFrame) == Gdiplus::Ok;
    if (bShown) {
        Gdiplus::Graphics graphics(pMade->Bitmap());
        bShown = graphics.DrawImage(m_pGifImage, 0, 0, kAnimationWidth, kAnimationHeight) == Gdiplus::Ok;
    }
    if (!bShown) {
        // DropGif clears layers.frames, which leaves pFrame dangling, so it must not be touched
        // after this call. With m_pGifImage now null, later frames skip the animation.
        DropGif();
        return nullptr;
    }
    pFrame = std::move(pMade);
    return pFrame.get();
}

} // namespace Vesk
