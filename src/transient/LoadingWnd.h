#pragma once

#include "core/Gdiplus.h"
#include "windows/MWindow.h"
#include "windows/PaintManager.h"

namespace Vesk {

namespace Transient {
class Picture;
struct LoadingLayers;
}

// The waiting window a host shows while it talks to the device: a
// borderless popup with per-pixel alpha, a translucent white (or skinned)
// background, the logo "logo\logo_loading.png", the animation
// "loading\loading.gif" running in its middle (a new frame every second tick
// of an 18 ms window timer) and a close button "img_sys_close.png" (four
// frames) in its top-right corner.
//
// The host constructs it and calls CreateDlg. A click on the close button
// only posts kCloseClickMessage (WM_USER + 500, no parameters) to the owner,
// which decides what to do; the window stays open until the owner closes it
// or deletes the object (which destroys the window). Everything runs on the
// window's thread.
class VESK_API LoadingWnd : public MWindow {
public:
    // Posted to the owner when the close button is clicked.
    static const unsigned int kCloseClickMessage = WM_USER + 500;
    static const int kAnimateSlots = 19;

    LoadingWnd();
    ~LoadingWnd() override;
    // The object owns its pictures and window; copies would free them twice.
    LoadingWnd(const LoadingWnd&) = delete;
    LoadingWnd& operator=(const LoadingWnd&) = delete;

    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    int PreTranslateMessage(MSG* pMsg) override;
    int OnInitDialog() override;
    void OnDestroyMessage(HWND hWnd) override;

    // Answers the private close request (WM_USER + 66) and does nothing else: 1.
    virtual long OnUserCloseWindow(unsigned int wParam, long lParam);
    // Does nothing: the owner ends the window.
    virtual void CloseWindow();
    virtual int OnCreate(CREATESTRUCTW* pCreate);
    virtual int OnSize(unsigned int uType, int cx, int cy);
    virtual int OnMouseMove(unsigned int nFlags, CPoint pt);
    virtual int OnMouseLeave(unsigned int wParam, long lParam);
    virtual int OnMouseHover(unsigned int wParam, long lParam);
    virtual int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt);
    virtual int OnLButtonDown(unsigned int nFlags, CPoint pt);
    virtual int OnLButtonUp(unsigned int nFlags, CPoint pt);
    virtual int OnLButtonDblClk(unsigned int nFlags, CPoint pt);
    virtual int OnRButtonDown(unsigned int nFlags, CPoint pt);
    virtual int OnRButtonUp(unsigned int nFlags, CPoint pt);
    virtual int OnRButtonDblClk(unsigned int nFlags, CPoint pt);
    virtual int OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags);
    virtual int OnNcHitTest(CPoint pt);
    virtual int OnGetMinMaxInfo(MINMAXINFO* pInfo);
    virtual int OnNcCalcSize(int bCalcValidRects, NCCALCSIZE_PARAMS* pParams);
    virtual int OnNcActivate(int bActive);
    virtual int OnSetFocus(HWND hWndOld);
    virtual int OnKillFocus(HWND hWndNew);
    virtual int OnWindowPosChanging(WINDOWPOS* pPos);
    virtual int OnWindowPosChanged(WINDOWPOS* pPos);
    virtual int OnPaint();
    virtual void OnTimer(unsigned int uIDEvent);
    virtual int OnNcPaint();
    virtual int OnClose();
    virtual int PostNcDestroy();
    virtual int OnDestroy();

    // Loads the animation and the logo and creates the visible window at
    // rect (screen coordinates), owned by hWndOwner (which may be null).
    HWND CreateDlg(HWND hWndOwner, CRect rect);
    // The background picture, from the skins folder or the host's image
    // resources; one that cannot be loaded answers 0 and keeps the one before.
    int LoadBKImage(CString strFile);
    int LoadBKImage(unsigned int uResID, CString strType);
    void SetBackMode(enumBackMode nMode, int nValue);
    // The animation from a GIF of the skins folder: 1 when it loaded with at
    // least one frame. A file that fails ends the animation (no picture, no
    // frames) and answers 0.
    int LoadGifImage(CString strPath);
    // A picture kept for the host in slot 0 ... 18 (not drawn); 0 for a slot
    // outside them or a file that cannot be loaded (the slot keeps its picture).
    int LoadAnimateImage(CString strPath, int nSlot);
    // Paints the window and pushes the picture; nothing while minimised or
    // for a window of no size.
    void DrawWindow();
    void SetupRegion(int nCorner);

protected:
    // Ends the animation for good: a GIF that cannot show a frame.
    void DropGif();
    // The frame's layers drawn into the picture; false when they could not
    // be made.
    bool DrawLayers(HDC hdcRef, int w, int h);
    // Frame n of the animation at its drawn size, decoded on first use;
    // null (and the animation ended) when the GIF cannot show it.
    const Transient::Picture* AnimationFrame(HDC hdcRef, int nFrame);

    Gdiplus::Image* m_pBkImage;
    int m_nBkWidth;
    int m_nBkHeight;
    Gdiplus::Image* m_pLogoImage;
    int m_nLogoWidth;
    int m_nLogoHeight;
    enumBackMode m_nBackMode;
    int m_nBackValue;
    Gdiplus::Image* m_pGifImage;
    int m_nGifFrameCount;
    GUID m_guidFrameDimension;
    int m_bRunning;
    Gdiplus::Image* m_pAnimateImages[kAnimateSlots];
    CSize m_sizeAnimate[kAnimateSlots];
    int m_bTracking;
    CRect m_rcClose;
    int m_nCloseState;
    Gdiplus::Image* m_pCloseImage;
    int m_nCloseWidth;
    int m_nCloseHeight;
    int m_nCurFrame;
    int m_nFrameCount;
    int m_nTickCount;
    int m_nTickSteps;
    // The picture last pushed to the window.
    Transient::Picture* m_pPicture;
    // What stays the same from frame to frame, drawn once.
    Transient::LoadingLayers* m_pLayers;
};

} // namespace Vesk
