/*
 * Draws and drives three push buttons that also show a status: a countdown, a badge or a download
 * percentage. Mouse input goes to the shared MoveHandler, PressHandler and ReleaseHandler, which
 * get the button's m_nState, and DrawControl uses that state as the slot to show from a strip of
 * ready-drawn looks. Setters that change what is painted in the strip call UpdateControl(1), while
 * enabling or disabling only selects another slot and calls UpdateControl(0). The countdown starts
 * in SetRun, advances in OnControlTimer and ends there or on a click, in both cases before the
 * host is told.
 */
#include "buttons/StatusButtons.h"
#include "buttons/ButtonHandlers.h"
#include "core/Internal.h"
#include "core/ReportCodes.h"

#include <algorithm>

namespace Vesk {

namespace {

using namespace ButtonStates;

// One slot for each state value from 0 to 3. The state serves directly as the slot index, so a new
// state needs a new slot here as well.
const int kSlots = 4;
// A countdown lasts this long; it ends at the first tick past it.
const DWORD kCountdownMs = 10000;
const Gdiplus::ARGB kFocusInk = 0xFE4CFF29;
const Gdiplus::ARGB kDisabledInk = 0xFF808080;

// The title of look i as the status buttons draw it: grey on the disabled
// look, and one pixel lower and to the right on the pressed one.
struct LookTitle {
    Gdiplus::FontFamily* pFamily;
    int nSize;
    Gdiplus::FontStyle nStyle;
    Gdiplus::TextRenderingHint nHint;
    Gdiplus::Color clrText;

    // rc is taken by value, so the pressed shift moves this title only and leaves the caller's
    // slot rectangle as it was.
    void Draw(HDC hdc, int i, CRect rc, const wchar_t* pszText) const
    {
        if (i == kPressed)
            rc.OffsetRect(1, 1);
        DrawGdiplusTitle(hdc, pFamily, nSize, nStyle, nHint, pszText,
                         i == kDisabled ? Gdiplus::Color(kDisabledInk) : clrText, rc);
    }
};

// PtInRect counts the left and top edges as inside but not the right and bottom ones: in a
// rectangle from 0 to 100, x = 99 hits and x = 100 misses.
bool Inside(const CRect& rc, const CPoint& pt)
{
    return rc.PtInRect(pt) != 0;
}

} // namespace

// ---- CTimerButton -----------------------------------------------------------

CTimerButton::CTimerButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                           int bEnabled)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, bEnabled, 1), m_nState(OnEnable(bEnabled)),
      m_nFrameSize(4), m_dwStartTick(0)
{
    m_uAlignment = 1;
    // The paint manager's multimedia timer ticks only controls that ask for
    // it; without a countdown the ticks do nothing.
    m_bRunTimer = 1;
    TickIdleWhileStopped(typeid(CTimerButton));
}

// The start tick is copied, not taken afresh, so a copy measures its time from the original's
// start.
CTimerButton::CTimerButton(const CTimerButton& other)
    : MControlFont(other), m_nState(other.m_nState), m_nFrameSize(other.m_nFrameSize),
      m_dwStartTick(other.m_dwStartTick)
{
}

CTimerButton& CTimerButton::operator=(const CTimerButton& other)
{
    if (this != &other) {
        MControlFont::operator=(other);
        m_nState = other.m_nState;
        m_nFrameSize = other.m_nFrameSize;
        m_dwStartTick = other.m_dwStartTick;
    }
    return *this;
}

CTimerButton::~CTimerButton() {}

int CTimerButton::SetRun(int bRun)
{
    // This check comes before any change, so a call on a disabled button neither stops a running
    // countdown nor moves its start.
    if (!m_bEnabled)
        return m_bRun;
    m_bRun = bRun;
    // Calling SetRun(1) during a countdown gives the full ten seconds again. On a stop the new
    // tick does no harm, as ShownTitle reads it only while m_bRun is set.
    m_dwStartTick = Internal::TickCount();
    UpdateControl(1);
    return bRun;
}

void CTimerButton::SetFrameSize(int nFrameSize)
{
    m_nFrameSize = nFrameSize;
}

int CTimerButton::SetControlFocus(int bFocus)
{
    if (!m_bEnabled)
        return 0;
    if (bFocus == m_bFocused)
        return 1;
    m_bFocused = bFocus;
    // The focus frame is painted into the strip itself, so the strip has to be redrawn and not
    // just shown again.
    UpdateControl(1);
    return 1;
}

CString CTimerButton::ShownTitle() const
{
    if (!m_bRun)
        return m_strTitle;
    // Whole seconds left, never below 0: a tick may come late.
    const DWORD dwElapsed = Internal::TickCount() - m_dwStartTick;
    // Elapsed time is cut down to whole seconds before the subtraction, so the title starts at 10:
    // after 2500 ms it is (10000 - 2000) / 1000 = 8, after 9999 ms it is 1. The first test also
    // keeps the unsigned subtraction from wrapping on a late tick.
    const int nLeft = dwElapsed >= kCountdownMs ? 0 : (int)((kCountdownMs - dwElapsed / 1000 * 1000) / 1000);
    CString strText;
    strText.Format(L"%ls(%ds)", m_strTitle.GetString(), nLeft);
    return strText;
}

void CTimerButton::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    // With an empty title no text is drawn at all, so a running countdown shows no seconds either.
    const bool bTitle = !m_strTitle.IsEmpty();
    CString strText;
    LookTitle title = {};
    if (bTitle) {
        // Read once, ahead of the strip, so that all the slots show the same second even if the
        // clock moves on while they are drawn.
        strText = ShownTitle();
        title = { GetFontFamily(m_strFontName), m_nFontWidth, m_nFontStyle, m_nTextRenderingHint, m_clrText };
    }
    DrawStateStrip(hdc, kSlots, m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        DrawStripFrame(hdcStrip, i, rcSlot, m_nFrameSize);
        if (m_bFocused) {
            Gdiplus::Graphics graphics(hdcStrip);
            Gdiplus::Pen pen(Gdiplus::Color(kFocusInk), 1.0f);
            pen.SetDashStyle(Gdiplus::DashStyleDot);
            // Coordinates are those of the whole strip, hence i * w. With w = 100, slot 1 gets a
            // frame from x = 106 to 194, which is 6 pixels in from each side, and 2 pixels in at
            // top and bottom.
            graphics.DrawRectangle(&pen, i * w + 6, 2, w - 12, h - 4);
        }
        if (bTitle)
            title.Draw(hdcStrip, i, rcSlot, strText);
    });
}

void CTimerButton::SetControlEnabled(int bEnabled)
{
    // A repeated call with the same value must stop here, or it would reset a hovered or pressed
    // button to the look OnEnable gives.
    if (bEnabled == m_bEnabled)
        return;
    MControlFont::SetControlEnabled(bEnabled);
    m_nState = OnEnable(bEnabled);
    UpdateControl(0);
}

int CTimerButton::OnControlTimer()
{
    if (!IsTimerActive())
        return 0;
    UpdateControl(1);  // the seconds in the title
    // Unsigned subtraction gives the right elapsed time even when the tick counter wraps past zero
    // between start and now. The test is strict: at exactly 10000 ms the title already reads 0s,
    // but the click waits for a later tick.
    if (Internal::TickCount() - m_dwStartTick > kCountdownMs) {
        // Over before the host hears of it: a restart from its handler
        // stands, and a second tick cannot click again.
        m_bRun = 0;
        // The host may delete the button while handling this, so no member may be touched
        // afterwards; the return below uses a constant.
        SendMessageW(kCodeClick);
    }
    return 1;
}

int CTimerButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    return MoveHandler(*this, m_nState, m_bEnabled, Inside(m_rcControl, pt), false);
}

int CTimerButton::OnControlLButtonDown(unsigned int, CPoint pt)
{
    return PressHandler(*this, m_nState, m_bEnabled, Inside(m_rcControl, pt), false);
}

int CTimerButton::OnControlLButtonUp(unsigned int, CPoint pt)
{
    // A click ends the countdown before it is reported, as expiry does.
    return ReleaseHandler(*this, m_nState, m_bEnabled, Inside(m_rcControl, pt), false, [](MControl& self) {
        // The cast holds because ReleaseHandler was given this very button. The strip is redrawn
        // only if a countdown was running, since only then do the seconds have to leave the title.
        CTimerButton& button = static_cast<CTimerButton&>(self);
        if (button.m_bRun) {
            button.m_bRun = 0;
            button.UpdateControl(1);
        }
    });
}

int CTimerButton::OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)
{
    return MControlFont::OnControlKeyDown(nChar, nRepCnt, nModifier);
}

// ---- UpgradeButton ----------------------------------------------------------

UpgradeButton::UpgradeButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                             int bEnabled)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, bEnabled, 1), m_nState(OnEnable(bEnabled)),
      m_nFrameSize(8), m_nUpgradeStatus(0)
{
    m_uAlignment = 1;
}

UpgradeButton::UpgradeButton(const UpgradeButton& other)
    : MControlFont(other), m_nState(other.m_nState), m_nFrameSize(other.m_nFrameSize),
      m_nUpgradeStatus(other.m_nUpgradeStatus)
{
}

UpgradeButton& UpgradeButton::operator=(const UpgradeButton& other)
{
    if (this != &other) {
        MControlFont::operator=(other);
        m_nState = other.m_nState;
        m_nFrameSize = other.m_nFrameSize;
        m_nUpgradeStatus = other.m_nUpgradeStatus;
    }
    return *this;
}

UpgradeButton::~UpgradeButton() {}

// The status is kept apart from m_nState, which goes on following the mouse, so clearing it brings
// back the look that is current by then.
void UpgradeButton::SetUpgradeStatus(int nStatus)
{
    if (nStatus == m_nUpgradeStatus)
        return;
    m_nUpgradeStatus = nStatus;
    UpdateControl(1);
}

void UpgradeButton::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    // An image of exactly the control's size is drawn as it is; any other size is stretched with
    // its corners kept. A 24 x 24 image on a 30 x 24 button is therefore stretched.
    const bool bUnscaled = m_nImageWidth == w && m_nImageHeight == h;
    DrawStateStrip(hdc, kSlots, m_nUpgradeStatus ? kDisabled : m_nState,
                   [&](HDC hdcStrip, int i, const CRect& rcSlot) {
                       if (bUnscaled) {
                           Gdiplus::Graphics graphics(hdcStrip);
                           DrawStripFrame(graphics, i, rcSlot.left, rcSlot.top);
                       } else {
                           DrawStripFrame(hdcStrip, i, rcSlot, m_nFrameSize);
                       }
                   });
}

void UpgradeButton::SetControlEnabled(int bEnabled)
{
    if (bEnabled == m_bEnabled)
        return;
    MControlFont::SetControlEnabled(bEnabled);
    m_nState = OnEnable(bEnabled);
    UpdateControl(0);
}

int UpgradeButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    return MoveHandler(*this, m_nState, m_bEnabled, Inside(m_rcControl, pt), false);
}

int UpgradeButton::OnControlLButtonDown(unsigned int, CPoint pt)
{
    return PressHandler(*this, m_nState, m_bEnabled, Inside(m_rcControl, pt), false);
}

int UpgradeButton::OnControlLButtonUp(unsigned int, CPoint pt)
{
    return ReleaseHandler(*this, m_nState, m_bEnabled, Inside(m_rcControl, pt), false);
}

int UpgradeButton::OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)
{
    return MControlFont::OnControlKeyDown(nChar, nRepCnt, nModifier);
}

// ---- DownloadButton ---------------------------------------------------------

DownloadButton::DownloadButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                               int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, bEnabled, 1), m_nState(OnEnable(bEnabled)),
      m_nFrameSize(8), m_pIconImage(nullptr), m_nIconWidth(0), m_nIconHeight(0), m_nIconCount(4),
      m_nDownloadProcess(0)
{
    m_uAlignment = 1;
}

// The pointer is set to null before Copy runs, because Copy also serves assignment, where the
// target may already hold an icon.
DownloadButton::DownloadButton(const DownloadButton& other)
    : MControlFont(other), m_pIconImage(nullptr), m_nDownloadProcess(other.m_nDownloadProcess)
{
    PushIconShared::Copy(*this, other);
}

DownloadButton& DownloadButton::operator=(const DownloadButton& other)
{
    // Without this guard Copy would get the same object as source and target, and both would share
    // the one owned icon.
    if (this != &other) {
        MControlFont::operator=(other);
        PushIconShared::Copy(*this, other);
        m_nDownloadProcess = other.m_nDownloadProcess;
    }
    return *this;
}

DownloadButton::~DownloadButton()
{
    // Deleting null is harmless when no icon was loaded. As a GDI+ object, the icon has to go
    // before GdiplusShutdown.
    delete m_pIconImage;
}

// The value is stored as given, with no limit applied. DrawControl holds back the bar but not the
// text: 120 fills the whole width and reads 120%.
void DownloadButton::SetDownloadProcess(int nPercent)
{
    if (nPercent == m_nDownloadProcess)
        return;
    m_nDownloadProcess = nPercent;
    UpdateControl(1);
}

int DownloadButton::SetIconImage(const wchar_t* pszFileName, int nCount)
{
    return PushIconShared::SetIconImage(*this, pszFileName, nCount);
}

void DownloadButton::SetFrameSize(int nFrameSize)
{
    m_nFrameSize = nFrameSize;
}

void DownloadButton::SetTextRect(CRect rect)
{
    m_rcText = rect;
}

void DownloadButton::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    LookTitle title = { GetFontFamily(m_strFontName), m_nFontWidth, m_nFontStyle, m_nTextRenderingHint, m_clrText };
    if (m_nDownloadProcess <= 0) {
        DrawStateStrip(hdc, kSlots, m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
            DrawStripFrame(hdcStrip, i, rcSlot, m_nFrameSize);
            if (!m_strTitle.IsEmpty())
                title.Draw(hdcStrip, i, rcSlot, m_strTitle);
        });
        return;
    }
    // The progress look is one picture whatever the state. The share is
    // taken in 64 bits and never leaves the bar.
    const int f = (int)std::min<long long>((long long)w * m_nDownloadProcess / 100, w);
    // One slot and index 0, so m_nState has no effect on this look. For w = 150 and 33 percent, f
    // is 4950 / 100 = 49 pixels; the 64-bit product keeps a huge percentage from overflowing
    // before the limit to w.
    DrawStateStrip(hdc, 1, 0, [&](HDC hdcBar, int, const CRect& rc) {
        DrawStripFrame(hdcBar, 0, rc, m_nFrameSize);
        // A small share can round down to nothing, as 1 percent of 50 pixels does; then only the
        // track is drawn.
        if (f > 0)
            DrawStripFrame(hdcBar, 1, CRect(0, 0, f, h), m_nFrameSize);
        CString strText;
        strText.Format(L"%d%%", m_nDownloadProcess);
        // Drawn directly and not through LookTitle, so the percentage is neither greyed when
        // disabled nor shifted when pressed.
        DrawGdiplusTitle(hdcBar, title.pFamily, m_nFontWidth, m_nFontStyle, m_nTextRenderingHint, strText, m_clrText,
                         rc);
    });
}

void DownloadButton::SetControlEnabled(int bEnabled)
{
    if (bEnabled == m_bEnabled)
        return;
    MControlFont::SetControlEnabled(bEnabled);
    m_nState = OnEnable(bEnabled);
    UpdateControl(0);
}

int DownloadButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    return MoveHandler(*this, m_nState, m_bEnabled, Inside(m_rcControl, pt), false);
}

int DownloadButton::OnControlLButtonDown(unsigned int, CPoint pt)
{
    return PressHandler(*this, m_nState, m_bEnabled, Inside(m_rcControl, pt), false);
}

// A click leaves the percentage alone; only SetDownloadProcess, or assignment from another button,
// changes it.
int DownloadButton::OnControlLButtonUp(unsigned int, CPoint pt)
{
    return ReleaseHandler(*this, m_nState, m_bEnabled, Inside(m_rcControl, pt), false);
}

int DownloadButton::OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)
{
    return MControlFont::OnControlKeyDown(nChar, nRepCnt, nModifier);
}

} // namespace Vesk
