#pragma once

#include "controls/MControlFont.h"

namespace Vesk {

class PushIconShared;

// Push buttons whose look also shows a status the host sets. Like the push
// buttons they draw their four looks (normal, hover, pressed, disabled) side
// by side once and show the slot of their state; none changes the cursor.
//
// Reports to the parent (id, code, 0, 0): 1 when the left button goes down
// inside the enabled button, 2 when it comes up inside after that press.
// A report is always the last thing a handler does: the host may delete the
// button from its handler.

// A button that can count down ten seconds in its title ("Pair(7s)") and
// then clicks itself: one code 2 per countdown, at the first tick of the
// window's multimedia control timer more than 10 000 ms after SetRun(1), or
// earlier when the user clicks it. The host adds it with AddMTimer once it
// has its paint manager. The countdown goes on while the button is
// disabled. Titles are drawn with GDI+.
class VESK_API CTimerButton : public MControlFont {
public:
    CTimerButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr,
                 int bVisible = 1, int bEnabled = 1);
    CTimerButton(const CTimerButton& other);
    CTimerButton& operator=(const CTimerButton& other);
    ~CTimerButton() override;

    // Starts (or restarts) the countdown with 1, stops it with 0. A disabled
    // button changes nothing and answers the run flag it has; else it
    // answers bRun.
    int SetRun(int bRun);
    // The corner size kept unscaled when the state image is stretched.
    void SetFrameSize(int nFrameSize);

    // Shows or hides the dotted focus frame; 0 on a disabled button, else 1.
    int SetControlFocus(int bFocus) override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlTimer() override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    int m_nState;          // 0 normal, 1 hover, 2 pressed, 3 disabled; also the slot shown
    int m_nFrameSize;
    DWORD m_dwStartTick;   // Internal::TickCount at the last SetRun

private:
    // The title with the whole seconds left while counting.
    CString ShownTitle() const;
};

// An image-only button that can show its fourth image (a badge: an update
// is available) whatever its state.
class VESK_API UpgradeButton : public MControlFont {
public:
    UpgradeButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr,
                  int bVisible = 1, int bEnabled = 1);
    UpgradeButton(const UpgradeButton& other);
    UpgradeButton& operator=(const UpgradeButton& other);
    ~UpgradeButton() override;

    // Non-zero shows image 3 whatever the state; repaints only on a change.
    void SetUpgradeStatus(int nStatus);
    int GetUpgradeStatus() const { return m_nUpgradeStatus; }

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    int m_nState;
    int m_nFrameSize;
    int m_nUpgradeStatus;
};

// A titled button that turns into a progress bar with its percentage while
// a download runs: above 0 image 0 is the track and image 1 fills the share
// of the percentage (100 and above fill it all), and the percentage is the
// text. It keeps reporting presses and clicks in either look. An icon can be
// loaded (owned; a copy gets its own) but is not drawn.
class VESK_API DownloadButton : public MControlFont {
public:
    DownloadButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr,
                   int bVisible = 1, int bEnabled = 1);
    DownloadButton(const DownloadButton& other);
    DownloadButton& operator=(const DownloadButton& other);
    ~DownloadButton() override;

    // The percentage; 0 or less shows the button. Repaints only on a change.
    void SetDownloadProcess(int nPercent);
    // As MButton's: an owned icon strip from the skins folder; a file that
    // cannot be loaded returns 0 and keeps the icon. No repaint.
    int SetIconImage(const wchar_t* pszFileName, int nCount);
    void SetFrameSize(int nFrameSize);
    void SetTextRect(CRect rect);

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    int m_nState;
    int m_nFrameSize;
    Gdiplus::Image* m_pIconImage;  // owned
    int m_nIconWidth;
    int m_nIconHeight;
    int m_nIconCount;
    CRect m_rcIcon;
    CRect m_rcText;
    int m_nDownloadProcess;

private:
    friend class PushIconShared;
};

} // namespace Vesk
