#pragma once

#include "controls/MControlFont.h"
#include "display/DisplayTypes.h"

namespace Vesk {

class PictureShared;

// The picture controls. MPicture, CPhotoFrame and CSliderPicture own their
// images: they read them straight from the skins folder or the host's
// resources, delete them when replaced and on destruction, and a copy gets
// copies of its own. CGifPicture takes its image from the window's cache and
// never deletes it.
//
// Images are strips of frames side by side; the frame width is image width /
// count (a count below 1 counts as 1). A file or resource that cannot be
// read, is not an image, or is too narrow for one pixel per frame loads
// nothing: the setter answers 0 and the control keeps its previous image.
//
// Layouts (enumShowMode) draw the first frame fw x fh into the control's
// w x h: 0 unscaled, placed by the alignment (left, centre or right; top,
// centre or bottom); 1 tiled from the top-left, edge tiles cut; 2 stretched;
// 3 nine pieces keeping corners of the frame size; 4 nine pieces with four
// borders (shrunk in proportion when they do not fit); 5 (MPicture only) the
// custom source rectangle stretched over the control.

// A picture in one of six layouts. It reports nothing.
class VESK_API MPicture : public MControlFont {
public:
    MPicture(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    MPicture(const MPicture& other);
    MPicture& operator=(const MPicture& other);
    ~MPicture() override;

    // The layout and the corner size of layout 3 (stored whatever the
    // layout). 0 when nothing changes (the same layout, and for layout 3 the
    // same corner size), else 1 and a repaint.
    int SetShowMode(enumShowMode nMode, int nValue);
    // Layout 4 with its four borders; repaints, 1.
    int SetShowModeMID(int nLeft, int nTop, int nRight, int nBottom);
    // The source rectangle of layout 5. No repaint.
    void SetCustomRect(CRect rect);
    // The frame size (fw, fh).
    CSize GetImageSize() const { return CSize(m_nImageWidth, m_nImageHeight); }

    // An owned strip from a file of the skins folder (repaints on success).
    int SetImage(const wchar_t* pszFileName, int nCount) override;
    // An owned strip from an image resource of the host program (repaints
    // on success).
    int SetImage(unsigned int uResID, CString strType, int nCount) override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;

    enumShowMode m_nShowMode;
    int m_nFrameSize;
    int m_nMIDLeft;
    int m_nMIDTop;
    int m_nMIDRight;
    int m_nMIDBottom;
    CRect m_rcCustom;

private:
    friend class PictureShared;
};

// A picture (layouts 0-4) with a decoration laid over it, which reacts to
// the mouse like a button: states 0 normal, 1 hover, 2 pressed, reports 1
// when the left button goes down inside the enabled control and 2 when it
// comes up inside after that press. The decoration is frame 1 of the image
// strip (SetImage), stretched over the control with 12-pixel corners in
// states 0 to 2; the fourth look shows the picture alone. A disabled photo
// frame keeps its state and ignores the mouse. Neither setter repaints.
class VESK_API CPhotoFrame : public MControlFont {
public:
    CPhotoFrame(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    CPhotoFrame(const CPhotoFrame& other);
    CPhotoFrame& operator=(const CPhotoFrame& other);
    ~CPhotoFrame() override;

    int SetShowMode(enumShowMode nMode, int nValue);
    int SetShowModeMID(int nLeft, int nTop, int nRight, int nBottom);

    // The decoration strip (owned), from the skins folder or the host's resources.
    int SetImage(const wchar_t* pszFileName, int nCount) override;
    int SetImage(unsigned int uResID, CString strType, int nCount) override;
    // The picture (owned), laid out by the show mode.
    int SetPhotoFrame(const wchar_t* pszFileName, int nCount);
    int SetPhotoFrame(unsigned int uResID, CString strType, int nCount);

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;

    Gdiplus::Image* m_pPhotoFrame;  // owned
    int m_nPhotoFrameWidth;
    int m_nPhotoFrameHeight;
    int m_nState;
    enumShowMode m_nShowMode;
    int m_nFrameSize;
    int m_nMIDLeft;
    int m_nMIDTop;
    int m_nMIDRight;
    int m_nMIDBottom;

private:
    friend class PictureShared;
    void CopyPhoto(const CPhotoFrame& other);
};

// A picture (layouts 0-4) that slides into its rectangle over a light grey
// ground, from the left, the top or the right (SLIDER_MODE), in 100 steps of
// the window's multimedia control timer (at least a pixel a step), and hides
// itself at the next drawing once the slide is over. The host adds it with
// AddMTimer once it has its paint manager. SetImage does not repaint.
class VESK_API CSliderPicture : public MControlFont {
public:
    CSliderPicture(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    CSliderPicture(const CSliderPicture& other);
    CSliderPicture& operator=(const CSliderPicture& other);
    ~CSliderPicture() override;

    int SetShowMode(enumShowMode nMode, int nValue);
    int SetShowModeMID(int nLeft, int nTop, int nRight, int nBottom);
    // Starts (run 1) or stops a slide in the direction of nMode, from its
    // start. A disabled control changes nothing. Answers the run flag.
    int SetRun(int bRun, SLIDER_MODE nMode);

    void InitControl(PaintManager* pManager) override;
    int SetImage(const wchar_t* pszFileName, int nCount) override;
    int SetImage(unsigned int uResID, CString strType, int nCount) override;

protected:
    int OnControlTimer() override;
    void DrawControl(HDC& hdc, CRect rcPaint) override;

    enumShowMode m_nShowMode;
    int m_nFrameSize;
    int m_nMIDLeft;
    int m_nMIDTop;
    int m_nMIDRight;
    int m_nMIDBottom;
    SLIDER_MODE m_nSlideMode;
    int m_nSlidePos;  // the moving edge: from the left, relative; from the top or right, in window coordinates
    int m_nSlideEnd;

private:
    friend class PictureShared;
    void CopySlider(const CSliderPicture& other);
};

// The frames of a multi-frame image (an animated GIF from the window's image
// cache) stretched over the control, one frame per five ticks of the window's
// multimedia control timer while running (the delays stored in the image are
// not used). The host adds it with AddMTimer. With SetMouseMoveActive it
// plays while the pointer is over it and rests on its first frame otherwise.
// Selecting a frame changes the cached image that other controls of the
// window may share. It reports nothing.
class VESK_API CGifPicture : public MControlFont {
public:
    CGifPicture(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    CGifPicture(const CGifPicture& other);
    CGifPicture& operator=(const CGifPicture& other);
    ~CGifPicture() override;

    // The image of a file of the skins folder from the window's cache (the
    // count is not used); 0 without a paint manager or an image.
    int SetImage(const wchar_t* pszFileName, int nCount) override;
    using MControlFont::SetImage;
    // Runs or stops the animation, showing frame nFrame (a frame outside the
    // image starts from the first). 0, and nothing changes, for an image of
    // one frame or none.
    int SetRunState(int bRun, int nFrame);
    void SetMouseMoveActive(bool bActive);

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlTimer() override;

    // Counts the image's frames (none: the control lets the image go).
    void OnSetImage();
    int IsAnimate();
    void SelectActiveFrame(int nFrame);
    void ActiveNextFrame();

    int m_nFrameCount;
    int m_nNextFrame;
    GUID m_guidDimension;
    int m_nCurFrame;
    bool m_bMouseMoveActive;
    int m_nTickCount;

private:
    void CopyGif(const CGifPicture& other);
};

} // namespace Vesk
