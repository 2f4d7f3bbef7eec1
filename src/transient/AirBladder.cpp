/*
 * Fits a balloon window to its message and paints it as a layered picture. SetAirBladderMsg stores
 * text, anchor, type and mode, then AutoFit measures the text, chooses a rectangle for the mode,
 * moves the window and paints. Painting runs through OnPaint into DrawBalloon, which draws off
 * screen and pushes the result to the window. AutoFit leaves behind the line count and text
 * alignment that DrawBalloon uses, so a changed message has to be fitted before it is painted.
 * Measuring and drawing build their fonts from one font family, loaded on first need and kept
 * until destruction.
 */
#include "transient/AirBladder.h"

#include "core/MRender.h"
#include "transient/TransientWindow.h"

#include <memory>

namespace Vesk {

namespace {

const unsigned int kHideDelay = 5000;  // ms
// Used with UnitPixel, so the text size does not follow the screen's DPI.
const Gdiplus::REAL kFontPixels = 14.0f;
const int kFrameBorder = 6;

bool SameAnchor(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

// NoWrap keeps lines breaking only at the message's own line breaks, so the count made in AutoFit
// matches what is drawn. MeasureTrailingSpaces lets spaces at a line's end count towards the
// width.
MAirBladder::MAirBladder()
    : m_ptMsg{ 0, 0 }, m_nType(AIRBLADDER_TYPE_TIMED), m_nMode(AIRBLADDER_MODE_BELOW), m_pFontFamily(nullptr),
      m_format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces),
      m_pBkImage(nullptr), m_nBkWidth(0), m_nBkHeight(0), m_pArrowTImage(nullptr), m_nArrowTWidth(0),
      m_nArrowTHeight(0), m_pArrowLImage(nullptr), m_nArrowLWidth(0), m_nArrowLHeight(0), m_pArrowRImage(nullptr),
      m_nArrowRWidth(0), m_nArrowRHeight(0), m_nBackMode(BACK_MODE_FRAME), m_nBackValue(18), m_nLineCount(1),
      m_pPicture(new Transient::Picture)
{
    m_format.SetAlignment(Gdiplus::StringAlignmentNear);
    m_format.SetLineAlignment(Gdiplus::StringAlignmentNear);
}

// The window goes with the object: first unbound, so that none of its last
// messages reaches a half-destroyed object.
MAirBladder::~MAirBladder()
{
    // The handle is put aside because the window is destroyed only after the object has been
    // unbound from it.
    const HWND hWnd = m_hWnd;
    UnbindWindow();
    Transient::DestroyUnbound(hWnd);
    m_hWnd = nullptr;
    delete m_pPicture;
    delete m_pBkImage;
    delete m_pArrowTImage;
    delete m_pArrowLImage;
    delete m_pArrowRImage;
    Transient::ReleaseFamily(m_pFontFamily);
}

VESK_TRANSIENT_COMMON_MEMBERS(MAirBladder)
VESK_TRANSIENT_CLOSABLE_MEMBERS(MAirBladder)

int MAirBladder::OnInitDialog()
{
    LoadTempFont();
    return 1;
}

void MAirBladder::OnDestroyMessage(HWND)
{
    // What the window showed went with it: the same message set again is
    // fitted into the next window instead of being taken as shown already.
    m_strMsg.Empty();
    // Frees what the picture holds but not the Picture object, which lives until the destructor so
    // that DrawBalloon can prepare it again for a next window.
    m_pPicture->Release();
    PostNcDestroy();
}

int MAirBladder::OnKillFocus(HWND)
{
    // Hiding leaves the window, its message and its picture in place, unlike destruction, which
    // empties them.
    if (m_nMode != AIRBLADDER_MODE_PINNED)
        ShowWindow(SW_HIDE);
    KillTimer(Transient::kHideTimer);
    return 0;
}

int MAirBladder::OnPaint()
{
    Transient::PaintWindow(*this, [this] { DrawBalloon(); });
    return 0;
}

void MAirBladder::OnTimer(unsigned int uIDEvent)
{
    Transient::HideOnTimer(*this, uIDEvent);
}

// The size stored with the picture is the source size DrawBalloon passes on. Nothing is repainted
// here, so a new background appears with the next paint.
int MAirBladder::LoadBKImage(CString strFile)
{
    return Transient::LoadPicture(strFile, m_pBkImage, m_nBkWidth, m_nBkHeight);
}

int MAirBladder::LoadBKImage(unsigned int uResID, CString strType)
{
    return Transient::LoadPicture(uResID, strType, m_pBkImage, m_nBkWidth, m_nBkHeight);
}

int MAirBladder::LoadArrowLImage(CString strFile)
{
    return Transient::LoadPicture(strFile, m_pArrowLImage, m_nArrowLWidth, m_nArrowLHeight);
}

int MAirBladder::LoadArrowLImage(unsigned int uResID, CString strType)
{
    return Transient::LoadPicture(uResID, strType, m_pArrowLImage, m_nArrowLWidth, m_nArrowLHeight);
}

int MAirBladder::LoadArrowRImage(CString strFile)
{
    return Transient::LoadPicture(strFile, m_pArrowRImage, m_nArrowRWidth, m_nArrowRHeight);
}

int MAirBladder::LoadArrowRImage(unsigned int uResID, CString strType)
{
    return Transient::LoadPicture(uResID, strType, m_pArrowRImage, m_nArrowRWidth, m_nArrowRHeight);
}

int MAirBladder::LoadArrowTImage(CString strFile)
{
    return Transient::LoadPicture(strFile, m_pArrowTImage, m_nArrowTWidth, m_nArrowTHeight);
}

int MAirBladder::LoadArrowTImage(unsigned int uResID, CString strType)
{
    return Transient::LoadPicture(uResID, strType, m_pArrowTImage, m_nArrowTWidth, m_nArrowTHeight);
}

int MAirBladder::SetAirBladderMsg(const wchar_t* pszText, POINT ptAnchor, AIRBLADDER_TYPE nType,
                                  AIRBLADDER_MODE nMode)
{
    // No text is no message: nothing to show, and nothing to clear either.
    if (!pszText)
        return 0;
    if (m_strMsg.Compare(pszText) == 0 && SameAnchor(m_ptMsg, ptAnchor) && m_nType == nType && m_nMode == nMode)
        return 1;
    // AutoFit may have centred the format for the previous message. Without this reset, a
    // multi-line text following a single-line one would be drawn centred too.
    m_format.SetAlignment(Gdiplus::StringAlignmentNear);
    m_format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    m_strMsg = pszText;
    m_ptMsg = ptAnchor;
    m_nType = nType;
    m_nMode = nMode;
    AutoFit();
    // A balloon that stays must not be hidden by the timer of a timed one
    // set just before it.
    if (m_nType != AIRBLADDER_TYPE_STAY)
        SetTimer(Transient::kHideTimer, kHideDelay);
    else
        KillTimer(Transient::kHideTimer);
    return 1;
}

// The caller owns the returned font. Loading the family here lets a message be measured even if
// OnInitDialog has not run.
Gdiplus::Font* MAirBladder::MakeFont()
{
    LoadTempFont();
    if (!m_pFontFamily)
        return nullptr;
    auto* pFont = new Gdiplus::Font(m_pFontFamily, kFontPixels, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    // GDI+ constructors report failure through the status, not through a null pointer, so a bad
    // font has to be caught here.
    if (pFont->GetLastStatus() != Gdiplus::Ok) {
        delete pFont;
        return nullptr;
    }
    return pFont;
}

void MAirBladder::AutoFit()
{
    if (m_strMsg.IsEmpty())
        return;
    std::unique_ptr<Gdiplus::Font> font(MakeFont());
    const Gdiplus::Size size = Transient::MeasureLines(font.get(), &m_format, m_strMsg);
    const long long W = size.Width;
    const long long h = size.Height;
    // Each line break adds a line, even at the end: "a\nb" and "a\n" both count as two. The
    // measured height is taken as that of one line and multiplied by this count, so two lines of
    // 20 pixels give H = 40.
    int nBreaks = 0;
    for (int i = 0; i < m_strMsg.GetLength(); ++i)
        if (m_strMsg[i] == L'\n')
            ++nBreaks;
    m_nLineCount = 1 + nBreaks;
    if (m_nLineCount == 1 || m_nMode == AIRBLADDER_MODE_ABOVE) {
        m_format.SetAlignment(Gdiplus::StringAlignmentCenter);
        m_format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    }
    // In 64 bits: anchors anywhere and texts of any length place the window
    // without overflow, clamped afterwards.
    const long long H = m_nLineCount * h;
    const long long x = m_ptMsg.x;
    const long long y = m_ptMsg.y;
    CRect rc;
    switch (m_nMode) {
    case AIRBLADDER_MODE_RIGHT:
        // The anchor is the window's top left corner.
        rc = Transient::ClampedRect(x, y, x + W + 40, y + H + 20);
        break;
    case AIRBLADDER_MODE_LEFT:
        // The anchor lies on the right edge, 27 pixels below the top; the height is H + 20.
        rc = Transient::ClampedRect(x - W - 40, y - 27, x, y + H - 7);
        break;
    case AIRBLADDER_MODE_BELOW:
        // The anchor lies on the top edge, 25 pixels in from the left.
        rc = Transient::ClampedRect(x - 25, y, x + W + 15, y + H + 30);
        break;
    case AIRBLADDER_MODE_ABOVE: {
        // The right edge is computed from left, not from x, so the halving loses no pixel: W = 101
        // puts left at x - 65 and keeps the full width of 131.
        const long long left = x - (W + 30) / 2;
        rc = Transient::ClampedRect(left, y - H - 20, left + W + 30, y);
        break;
    }
    case AIRBLADDER_MODE_PINNED:
        // The height comes to H - 35: three lines of 20 pixels give a window 25 pixels high.
        rc = Transient::ClampedRect(x, y - 10, x + W + 40, y + H - 45);
        // From here on the count serves the vertical placement in DrawBalloon and is no longer the
        // number of lines in the message.
        m_nLineCount -= 2;
        break;
    default:
        rc = CRect(0, 0, 0, 0);
        break;
    }
    // A mode that gives no positive size (mode 5 under 35 pixels of text)
    // makes an empty window, which paints nothing.
    MoveWindow(rc.left, rc.top, rc.Width() > 0 ? rc.Width() : 0, rc.Height() > 0 ? rc.Height() : 0, 1);
    // Has to follow the move, because DrawBalloon takes its size from the client rectangle.
    OnPaint();
}

// After a failed load the pointer stays null, so the next call tries again.
void MAirBladder::LoadTempFont()
{
    if (!m_pFontFamily)
        m_pFontFamily = Transient::LoadTempFont();
}

void MAirBladder::DrawBalloon()
{
    RECT rcClient;
    if (!GetClientRect(&rcClient))
        return;
    const int w = rcClient.right - rcClient.left;
    const int h = rcClient.bottom - rcClient.top;
    HDC hdcScreen = ::GetDC(m_hWnd);
    // The screen DC is needed only while the picture is prepared, and is released before the
    // result is checked so that the early return does not leak it.
    const bool bReady = hdcScreen && m_pPicture->Prepare(hdcScreen, w, h) && m_pPicture->Bitmap();
    if (hdcScreen)
        ::ReleaseDC(m_hWnd, hdcScreen);
    if (!bReady)
        return;
    {
        // The inner block destroys the Graphics object before the bitmap is pushed, so its drawing
        // is finished by then.
        Gdiplus::Graphics graphics(m_pPicture->Bitmap());
        if (m_pBkImage)
            MRender::DrawImageFrame(&graphics, m_pBkImage, CRect(0, 0, w - 1, h - 1), 0, 0, m_nBkWidth, m_nBkHeight,
                                    kFrameBorder);
        if (!m_strMsg.IsEmpty()) {
            std::unique_ptr<Gdiplus::Font> font(MakeFont());
            if (font) {
                graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
                Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
                // The line height does not depend on the text: measured on
                // none, so a long message is not laid out a second time.
                const int nLine = MRender::GetTextBounds(font.get(), &m_format, L"").Height;
                const Gdiplus::REAL T = (Gdiplus::REAL)m_nLineCount * (Gdiplus::REAL)nLine;
                // Centres the text block vertically, then lowers it one pixel for each line after
                // the first. With two lines of 20 pixels in a window 60 high, T is 40 and the top
                // is 10 + 1 = 11. The 8 pixel margins on both sides leave W + 24 for the text in a
                // window W + 40 wide.
                const Gdiplus::RectF layout(8.0f, ((Gdiplus::REAL)h - T) * 0.5f + (Gdiplus::REAL)(m_nLineCount - 1),
                                            (Gdiplus::REAL)(w - 16), T + 2.0f);
                graphics.DrawString(m_strMsg, m_strMsg.GetLength(), font.get(), layout, &m_format, &white);
            }
        }
    }
    // Reached without a message or font as well; the picture then shows at most the background.
    m_pPicture->PushLayered(m_hWnd);
}

} // namespace Vesk
