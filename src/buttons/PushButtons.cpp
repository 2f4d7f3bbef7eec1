/*
 * Implements the push button controls: MButton with its image and long-press variants, and the
 * text, icon and help buttons built directly on MControlFont. DrawControl paints the looks side by
 * side into a strip, and m_nState selects the slot to show, so a state change only needs
 * UpdateControl(0). Except in the help button, mouse events go through the shared handlers, which
 * change m_nState, repaint and then report to the host. LongPressButton adds a timer that repeats
 * a report while the button is held. The image and help buttons also show their title in the paint
 * manager's balloon.
 */
#include "buttons/PushButtons.h"
#include "buttons/ButtonHandlers.h"
#include "core/Colour.h"
#include "core/ReportCodes.h"
#include "core/Internal.h"
#include "core/MRender.h"
#include "windows/PaintManager.h"

namespace Vesk {

namespace {

using namespace ButtonStates;

// A held LongPressButton repeats once more than this many ms have passed.
const DWORD kRepeatDelay = 300;
// One slot for each of normal, hover, pressed and disabled. The state values index both the strip
// and the colour arrays below, so their order must match.
const int kSlots = 4;

// One line, centred, cut at a word with an ellipsis.
const UINT kTitleFormat = DT_WORD_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER;

// A point of the window's client area on the screen (unchanged without a window).
POINT ToScreen(PaintManager* pManager, POINT pt)
{
    HWND hWnd = pManager ? pManager->GetPaintWnd() : nullptr;
    if (hWnd && ::IsWindow(hWnd))
        ::ClientToScreen(hWnd, &pt);
    return pt;
}

} // namespace

// ---- MButton ----------------------------------------------------------------

MButton::MButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, bEnabled, 1), m_nState(ButtonStates::OnEnable(bEnabled)),
      m_nFrameSize(8), m_pIconImage(nullptr), m_nIconWidth(0), m_nIconHeight(0), m_nIconCount(4)
{
    m_uAlignment = 1;
}

// The icon pointer has to be null before CopyButton runs, because the shared copy deletes the
// target's icon before it clones the other one.
MButton::MButton(const MButton& other) : MControlFont(other), m_pIconImage(nullptr)
{
    CopyButton(other);
}

MButton& MButton::operator=(const MButton& other)
{
    // Without this test a self-assignment would delete the icon and then clone from the deleted
    // image.
    if (this != &other) {
        MControlFont::operator=(other);
        CopyButton(other);
    }
    return *this;
}

void MButton::CopyButton(const MButton& other)
{
    PushIconShared::Copy(*this, other);
}

MButton::~MButton()
{
    delete m_pIconImage;
}

int MButton::SetIconImage(const wchar_t* pszFileName, int nCount)
{
    return PushIconShared::SetIconImage(*this, pszFileName, nCount);
}

// Only stores the value; DrawControl reads it when it draws the strip's frames, and no repaint is
// requested here.
void MButton::SetFrameSize(int nFrameSize)
{
    m_nFrameSize = nFrameSize;
}

// The rectangle is relative to the button's own top-left corner, not to the window; DrawControl
// shifts it into each slot. An empty one gives the title the whole slot.
void MButton::SetTextRect(CRect rect)
{
    m_rcText = rect;
}

void MButton::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width();
    // Looked up once for all the looks (a lookup clones the family).
    Gdiplus::FontFamily* pFamily = nullptr;
    // Kept apart from pFamily so that a lookup that found nothing is not repeated for the other
    // slots.
    bool bFamilyLooked = false;
    DrawStateStrip(hdc, kSlots, m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        DrawStripFrame(hdcStrip, i, rcSlot, m_nFrameSize);
        if (m_strTitle.IsEmpty())
            return;
        // With GDI text the title is centred in the whole slot. m_rcText does not place it here;
        // being non-empty, it only switches the hover and pressed colour.
        if (m_bGDIText) {
            // Hover and pressed titles turn dark over a text area of their own.
            COLORREF clr = GetGDITextColor();
            if (i == kDisabled)
                clr = RGB(0x96, 0x96, 0x96);
            else if (i != kNormal && !m_rcText.IsRectEmpty())
                clr = RGB(0x33, 0x33, 0x33);
            CRect rc = rcSlot;
            MRender::DrawTextW(hdcStrip, rc, m_strTitle, clr, GetGDIFont(), kTitleFormat);
            return;
        }
        if (!bFamilyLooked) {
            pFamily = GetFontFamily(m_strFontName);
            bFamilyLooked = true;
        }
        if (!pFamily)
            return;
        CRect rc = rcSlot;
        if (!m_rcText.IsRectEmpty()) {
            rc = m_rcText;
            // Slots lie w apart. With w = 100 and a text area from 10 to 90, the hover title (slot
            // 1) goes to 110..190, and the pressed one (slot 2) to 210..290 before it sinks by a
            // pixel.
            rc.OffsetRect(i * w, 0);
        }
        if (i == kPressed)
            rc.OffsetRect(1, 1);  // the pressed title sinks in
        DrawGdiplusTitle(hdcStrip, pFamily, m_nFontWidth, m_nFontStyle, m_nTextRenderingHint, m_strTitle,
                         i == kDisabled ? Gdiplus::Color(0xFF808080) : m_clrText, rc);
    });
}

// Draws the looks of the buttons that show a picture and no title. The frame strip supplies the
// difference between the states; the icon is frame 0 in every slot.
void MButton::DrawImageSlots(HDC& hdc)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    DrawStateStrip(hdc, kSlots, m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        Gdiplus::Graphics graphics(hdcStrip);
        DrawStripFrame(graphics, i, rcSlot.left, rcSlot.top);
        // The icon is centred, then moved 2 right and 4 up. For a 40 x 40 button with a 16 x 16
        // icon, slot 1 gets it at x = 40 + 12 + 2 = 54 and y = 12 - 4 = 8.
        DrawFrameOf(graphics, m_pIconImage, m_nIconWidth, m_nIconHeight, 0,
                       i * w + (w - m_nIconWidth) / 2 + 2, (h - m_nIconHeight) / 2 - 4);
    });
}

void MButton::SetControlEnabled(int bEnabled)
{
    // An unchanged value must leave here: going on would reset a hovered or pressed button to its
    // normal look.
    if (bEnabled == m_bEnabled)
        return;
    MControlFont::SetControlEnabled(bEnabled);
    m_nState = ButtonStates::OnEnable(bEnabled);
    // The disabled look is already a slot of the strip, so no rebuild is needed.
    UpdateControl(0);
}

int MButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    return MoveHandler(*this, m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, true);
}

int MButton::OnControlLButtonDown(unsigned int, CPoint pt)
{
    return PressHandler(*this, m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, true);
}

int MButton::OnControlLButtonUp(unsigned int, CPoint pt)
{
    return ReleaseHandler(*this, m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, true);
}

// Keys neither change the state nor report a click here; the base class decides the answer.
int MButton::OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)
{
    return MControlFont::OnControlKeyDown(nChar, nRepCnt, nModifier);
}

// ---- CImageButton -----------------------------------------------------------

CImageButton::CImageButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                           int bEnabled)
    : MButton(pParent, uID, rect, pszTitle, bVisible, bEnabled), m_nBladderMode((AIRBLADDER_MODE)0)
{
}

CImageButton::CImageButton(const CImageButton& other) : MButton(other), m_nBladderMode(other.m_nBladderMode) {}

CImageButton& CImageButton::operator=(const CImageButton& other)
{
    if (this != &other) {
        MButton::operator=(other);
        m_nBladderMode = other.m_nBladderMode;
    }
    return *this;
}

CImageButton::~CImageButton() {}

void CImageButton::SetAlrBladderMode(AIRBLADDER_MODE nMode)
{
    m_nBladderMode = nMode;
}

// Brings the balloon in line with the state the last move left: shown while hovering, hidden
// otherwise. Mode 0, an empty title or a missing manager turns the balloon off for this button.
void CImageButton::SetAirBladderInfo()
{
    if (m_nBladderMode == 0 || m_strTitle.IsEmpty() || !m_pManager)
        return;
    if (m_nState != kHover) {
        if (m_pManager->HasAirBladder())
            m_pManager->ShowAirBladder(SW_HIDE, 0);
        return;
    }
    POINT pt;
    // The balloon points at the middle of a side edge: with top 100 and bottom 130, y is 115, and
    // the mode picks the right or left edge for x.
    pt.y = m_rcControl.top + (m_rcControl.bottom - m_rcControl.top) / 2;
    pt.x = m_nBladderMode == AIRBLADDER_MODE_RIGHT ? m_rcControl.right
         : m_nBladderMode == AIRBLADDER_MODE_LEFT  ? m_rcControl.left
                                                   : 0;
    // Text, position and mode are set before the balloon is shown, and the client point is
    // converted because the balloon is placed in screen coordinates.
    m_pManager->SetAirBladderMsg(m_strTitle, ToScreen(m_pManager, pt), AIRBLADDER_TYPE_HOVER, m_nBladderMode);
    m_pManager->ShowAirBladder(SW_SHOW, 0);
}

// The title is not painted; it serves as the balloon's text.
void CImageButton::DrawControl(HDC& hdc, CRect)
{
    DrawImageSlots(hdc);
}

int CImageButton::OnControlMouseMove(unsigned int nFlags, CPoint pt)
{
    // The balloon is touched only when the move changed the state, so moving about inside the
    // button does not set and show it again.
    if (!MButton::OnControlMouseMove(nFlags, pt))
        return 0;
    SetAirBladderInfo();
    return 1;
}

// ---- LongPressButton --------------------------------------------------------

LongPressButton::LongPressButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                                 int bVisible, int bEnabled)
    : MButton(pParent, uID, rect, pszTitle, bVisible, bEnabled), m_dwPressTick(0)
{
    // The paint manager's multimedia timer ticks only controls that ask for
    // it; between presses the ticks do nothing.
    m_bRunTimer = 1;
    TickIdleWhileStopped(typeid(LongPressButton));
}

LongPressButton::LongPressButton(const LongPressButton& other) : MButton(other), m_dwPressTick(other.m_dwPressTick)
{
}

LongPressButton& LongPressButton::operator=(const LongPressButton& other)
{
    if (this != &other) {
        MButton::operator=(other);
        m_dwPressTick = other.m_dwPressTick;
    }
    return *this;
}

LongPressButton::~LongPressButton() {}

void LongPressButton::DrawControl(HDC& hdc, CRect)
{
    DrawImageSlots(hdc);
}

// Ends a press that got no release: the button returns to its normal or disabled look and no click
// is reported. If the pointer is still over it, the next move brings the hover look back.
void LongPressButton::StopRepeat()
{
    m_bRun = 0;
    const int nState = ButtonStates::OnEnable(m_bEnabled);
    if (m_nState != nState) {
        m_nState = nState;
        UpdateControl(0);
    }
}

void LongPressButton::SetControlVisible(int bVisible)
{
    // A hidden button gets no release: its press ends here.
    if (!bVisible) {
        // The state is corrected before the base class acts on the new visibility. Only a pressed
        // state is dropped, and no click is reported for it.
        m_bRun = 0;
        if (m_nState == kPressed)
            m_nState = ButtonStates::OnEnable(m_bEnabled);
    }
    MButton::SetControlVisible(bVisible);
}

// Called on the manager's timer ticks. It first checks that the press is still real, then sends
// the repeat report if enough time has passed.
int LongPressButton::OnControlTimer()
{
    if (!IsTimerActive())
        return 0;
    // The press may have ended without a release reaching the button (a drag
    // took the mouse, the window gave the press up): the repeat never
    // outlives the window's own record of a held button.
    if (m_nState != kPressed || !m_pManager || !m_pManager->IsLButtonDown()) {
        StopRepeat();
        return 1;
    }
    const DWORD dwNow = Internal::TickCount();
    // The unsigned subtraction stays right when the tick count wraps: a press 100 ms before the
    // wrap, seen 201 ms after it, gives 301. Exactly 300 is not yet enough.
    if (dwNow - m_dwPressTick > kRepeatDelay) {
        // The next wait starts at this report, so a late tick is not made up: pressed at 1000 and
        // reported at 1310, the next report comes after 1610. Storing the tick first also leaves
        // the report as the last use of the button.
        m_dwPressTick = dwNow;
        SendMessageW(kCodeRepeat);
    }
    return 1;
}

int LongPressButton::OnControlMouseMove(unsigned int nFlags, CPoint pt)
{
    return MButton::OnControlMouseMove(nFlags, pt);
}

int LongPressButton::OnControlLButtonDown(unsigned int nFlags, CPoint pt)
{
    if (m_bEnabled && m_rcControl.PtInRect(pt)) {
        // The clock and the run flag are set before the base handler, which sends the press
        // report: the host may delete the button during it. The test is the same one the press
        // handler applies, so a press that is refused starts no repeat.
        m_dwPressTick = Internal::TickCount();
        m_bRun = 1;
    }
    return MButton::OnControlLButtonDown(nFlags, pt);
}

int LongPressButton::OnControlLButtonUp(unsigned int nFlags, CPoint pt)
{
    // Cleared first because the base handler may report the click, after which the button may no
    // longer exist. Repeats do not replace the click: a release inside a button still pressed
    // reports it as well.
    m_bRun = 0;
    return MButton::OnControlLButtonUp(nFlags, pt);
}

// ---- CTextButton ------------------------------------------------------------

CTextButton::CTextButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                         int bEnabled)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, bEnabled, 1), m_clrHover(0xFEFEDB00),
      m_clrPressed(0xFEA0A0A0), m_clrDisabled(0xFE808080), m_nState(ButtonStates::OnEnable(bEnabled))
{
    // The text brush keeps the base's white: the title is drawn with GDI.
    m_clrText = Gdiplus::Color(0xFECCCCCC);
}

CTextButton::CTextButton(const CTextButton& other)
    : MControlFont(other), m_clrHover(other.m_clrHover), m_clrPressed(other.m_clrPressed),
      m_clrDisabled(other.m_clrDisabled), m_nState(other.m_nState)
{
}

CTextButton& CTextButton::operator=(const CTextButton& other)
{
    if (this != &other) {
        MControlFont::operator=(other);
        m_clrHover = other.m_clrHover;
        m_clrPressed = other.m_clrPressed;
        m_clrDisabled = other.m_clrDisabled;
        m_nState = other.m_nState;
    }
    return *this;
}

CTextButton::~CTextButton() {}

void CTextButton::SetTextButtonColor(Gdiplus::Color clrNormal, Gdiplus::Color clrHover, Gdiplus::Color clrPressed,
                                     Gdiplus::Color clrDisabled)
{
    // The base class's text colour doubles as the normal look; the other three have members of
    // their own. No repaint is requested here.
    m_clrText = clrNormal;
    m_clrHover = clrHover;
    m_clrPressed = clrPressed;
    m_clrDisabled = clrDisabled;
}

// Only the title is drawn, once in each state's colour; this button has no frame or icon.
void CTextButton::DrawControl(HDC& hdc, CRect)
{
    const Gdiplus::Color colours[kSlots] = { m_clrText, m_clrHover, m_clrPressed, m_clrDisabled };
    DrawStateStrip(hdc, kSlots, m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        if (m_strTitle.IsEmpty())
            return;
        CRect rc = rcSlot;
        MRender::DrawTextW(hdcStrip, rc, m_strTitle, Internal::GdiColour(colours[i]), GetGDIFont(), kTitleFormat);
    });
}

void CTextButton::SetControlEnabled(int bEnabled)
{
    // As in MButton, an unchanged value must not reset the hover or pressed look.
    if (bEnabled == m_bEnabled)
        return;
    MControlFont::SetControlEnabled(bEnabled);
    m_nState = ButtonStates::OnEnable(bEnabled);
    UpdateControl(0);
}

int CTextButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    // The last argument is false in all three mouse handlers: a text button never changes the
    // cursor.
    return MoveHandler(*this, m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, false);
}

int CTextButton::OnControlLButtonDown(unsigned int, CPoint pt)
{
    return PressHandler(*this, m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, false);
}

int CTextButton::OnControlLButtonUp(unsigned int, CPoint pt)
{
    return ReleaseHandler(*this, m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, false);
}

// ---- CIconButton ------------------------------------------------------------

CIconButton::CIconButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                         int bEnabled)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, bEnabled, 1), m_nState(ButtonStates::OnEnable(bEnabled)),
      m_nFrameSize(8), m_pIconImage(nullptr), m_nIconWidth(0), m_nIconHeight(0), m_nIconCount(4),
      m_clrHover(0xFFFFFFFF), m_clrPressed(0xFFFFFFFF), m_clrDisabled(0xFF323232)
{
    m_uAlignment = 1;
}

// Null first, as in MButton: CopyButton deletes whatever icon the target holds.
CIconButton::CIconButton(const CIconButton& other) : MControlFont(other), m_pIconImage(nullptr)
{
    CopyButton(other);
}

CIconButton& CIconButton::operator=(const CIconButton& other)
{
    if (this != &other) {
        MControlFont::operator=(other);
        CopyButton(other);
    }
    return *this;
}

// The shared helper copies the state, frame and icon members; the three colours exist only in this
// class and are copied here. A new member of this class has to be added here too, or copies will
// miss it.
void CIconButton::CopyButton(const CIconButton& other)
{
    PushIconShared::Copy(*this, other);
    m_clrHover = other.m_clrHover;
    m_clrPressed = other.m_clrPressed;
    m_clrDisabled = other.m_clrDisabled;
}

CIconButton::~CIconButton()
{
    delete m_pIconImage;
}

int CIconButton::SetIconImage(const wchar_t* pszFileName, int nCount)
{
    return PushIconShared::SetIconImage(*this, pszFileName, nCount);
}

void CIconButton::SetTextButtonColor(Gdiplus::Color clrNormal, Gdiplus::Color clrHover, Gdiplus::Color clrPressed,
                                     Gdiplus::Color clrDisabled)
{
    m_clrText = clrNormal;
    m_clrHover = clrHover;
    m_clrPressed = clrPressed;
    m_clrDisabled = clrDisabled;
}

// Both rectangles are relative to the button. DrawControl takes only the left edge of rcIcon and
// centres the icon vertically by itself.
void CIconButton::SetTextRect(CRect rcText, CRect rcIcon)
{
    m_rcText = rcText;
    m_rcIcon = rcIcon;
}

void CIconButton::SetFrameSize(int nFrameSize)
{
    m_nFrameSize = nFrameSize;
}

void CIconButton::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    const Gdiplus::Color colours[kSlots] = { m_clrText, m_clrHover, m_clrPressed, m_clrDisabled };
    DrawStateStrip(hdc, kSlots, m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        DrawStripFrame(hdcStrip, i, rcSlot, m_nFrameSize);
        {
            // The inner block destroys the GDI+ object before GDI draws the title on the same DC,
            // so the two do not overlap in their use of it.
            Gdiplus::Graphics graphics(hdcStrip);
            // An icon with a single frame is used for every look; otherwise the slot number is
            // also the frame number. With w = 120 and an icon left of 10, the pressed icon stands
            // at 10 + 2 * 120 = 250.
            DrawFrameOf(graphics, m_pIconImage, m_nIconWidth, m_nIconHeight, m_nIconCount == 1 ? 0 : i,
                           m_rcIcon.left + i * w, (h - m_nIconHeight) / 2);
        }
        // The title appears only in GDI text mode; there is no GDI+ branch as in MButton.
        if (m_strTitle.IsEmpty() || !m_bGDIText)
            return;
        CRect rc = rcSlot;
        // The mask lets only the vertical bits of m_uVAlignment through, so other bits in it
        // cannot alter the format. With neither bit set the title sits at the top, since DT_TOP is
        // 0.
        MRender::DrawTextW(hdcStrip, rc, m_strTitle, Internal::GdiColour(colours[i]), GetGDIFont(),
                           (m_uVAlignment & (DT_VCENTER | DT_BOTTOM)) | DT_CENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS);
    });
}

void CIconButton::SetControlEnabled(int bEnabled)
{
    // An unchanged value returns early so that the hover or pressed look survives.
    if (bEnabled == m_bEnabled)
        return;
    MControlFont::SetControlEnabled(bEnabled);
    m_nState = ButtonStates::OnEnable(bEnabled);
    UpdateControl(0);
}

int CIconButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    return MoveHandler(*this, m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, true);
}

int CIconButton::OnControlLButtonDown(unsigned int, CPoint pt)
{
    return PressHandler(*this, m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, true);
}

int CIconButton::OnControlLButtonUp(unsigned int, CPoint pt)
{
    return ReleaseHandler(*this, m_nState, m_bEnabled, m_rcControl.PtInRect(pt) != 0, true);
}

int CIconButton::OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)
{
    return MControlFont::OnControlKeyDown(nChar, nRepCnt, nModifier);
}

// ---- CHelpButton ------------------------------------------------------------

CHelpButton::CHelpButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                         int bEnabled)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, bEnabled, 1)
{
    // A single picture serves all states, matching the one-slot strip in DrawControl.
    m_nImageCount = 1;
}

CHelpButton::CHelpButton(const CHelpButton& other) : MControlFont(other) {}

CHelpButton& CHelpButton::operator=(const CHelpButton& other)
{
    if (this != &other)
        MControlFont::operator=(other);
    return *this;
}

CHelpButton::~CHelpButton() {}

void CHelpButton::DrawControl(HDC& hdc, CRect)
{
    // One slot and a constant state 0: this button looks the same whether hovered, pressed or
    // disabled. The picture is stretched to the button's size, and without one nothing is drawn.
    DrawStateStrip(hdc, 1, 0, [&](HDC hdcStrip, int, const CRect& rcSlot) {
        if (!m_pImage)
            return;
        Gdiplus::Graphics graphics(hdcStrip);
        graphics.DrawImage(m_pImage, rcSlot.left, rcSlot.top, rcSlot.Width(), rcSlot.Height());
    });
}

// Shows the title as a balloon while the pointer is inside. There is no hover state to compare
// with, so each move inside sets and shows the balloon again; the answer is 1 only for those
// moves.
int CHelpButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    if (!m_bEnabled || m_strTitle.IsEmpty() || !m_pManager)
        return 0;
    if (!m_rcControl.PtInRect(pt)) {
        // Only this button's own balloon (or any, for a button without an id).
        if (m_pManager->HasAirBladder() && (m_uID == 0 || m_pManager->GetAirBladderOwner() == (int)m_uID))
            m_pManager->ShowAirBladder(SW_HIDE, 0);
        return 0;
    }
    // The balloon is anchored 20 pixels in from the left edge, at the top: a button at left 300
    // gives x = 320 before the conversion to screen coordinates.
    POINT ptAnchor = { m_rcControl.left + 20, m_rcControl.top };
    m_pManager->SetAirBladderMsg(m_strTitle, ToScreen(m_pManager, ptAnchor), AIRBLADDER_TYPE_HOVER,
                                 AIRBLADDER_MODE_RIGHT);
    // Recording the id is what lets the leaving move above recognise the balloon as this button's
    // and hide it. Id 0 means the button has none, so nothing is recorded.
    if (m_uID != 0)
        m_pManager->SetAirBladderOwner((int)m_uID);
    m_pManager->ShowAirBladder(SW_SHOW, 0);
    return 1;
}

} // namespace Vesk
