#pragma once

#include "controls/MControlFont.h"

namespace Vesk {

// A horizontal progress bar: a share progress / maximum of its width filled,
// optionally with the value as text ("42%" when the maximum is 100, else
// "42"). Its look depends on the images it has: a background and a
// foreground from the window's image cache (both stretched keeping 12-pixel
// ends), else a two-frame strip (frame 0 empty, frame 1 filled; a 14-pixel
// bar at the top), else two rounded rectangles. A maximum of 0 or less fills
// nothing; a value above the maximum fills the whole bar.
//
// Busy mode: while running (SetRun) on the window's multimedia control timer,
// the value steps up by one every third tick and starts again from 0 at the
// maximum. The host turns the timer on (SetRunTimer) and adds the bar with
// AddMTimer. It reports nothing.
//
// The text colour starts grey, but the text brush stays white until
// SetTextColor is called.
class VESK_API MProgress : public MControlFont {
public:
    MProgress(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    MProgress(const MProgress& other);
    MProgress& operator=(const MProgress& other);
    ~MProgress() override;

    // A disabled bar changes nothing. A value above the maximum is cut to
    // it; a negative one is ignored. Answers the value held.
    int SetProgress(int nProgress);
    int GetProgress() const { return m_nProgress; }
    // Stores the maximum only: the value stays, and nothing is repainted.
    void SetMaxProgress(int nMaxProgress);
    int GetMaxProgress() const { return m_nMaxProgress; }
    void EnableShowText(int bShowText);
    // Starts or stops busy mode, and takes nProgress when it lies in
    // 0..maximum. A disabled bar changes nothing. Answers the run flag.
    int SetRun(int bRun, int nProgress);

    // The images of the image look, from the window's cache: a file of the
    // skins folder, or a "PNG" resource of the host program.
    bool SetBackGroundImage(CString strFile);
    bool SetBackGroundImage(unsigned int uResID);
    bool SetForeGroundImage(CString strFile);
    bool SetForeGroundImage(unsigned int uResID);

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    int OnControlTimer() override;

    int m_nProgress;
    int m_nMaxProgress;
    int m_nTickCount;
    int m_bShowText;
    Gdiplus::Image* m_pBackGroundImage;  // the window's cache owns it
    Gdiplus::Image* m_pForeGroundImage;  // the window's cache owns it
    int m_nBackGroundWidth;
    int m_nBackGroundHeight;
    int m_nForeGroundWidth;
    int m_nForeGroundHeight;

private:
    void CopyProgress(const MProgress& other);
    // The record of the window's cache as the foreground or the background.
    bool TakeCached(ImgResInfo* pInfo, bool bForeground);
};

} // namespace Vesk
