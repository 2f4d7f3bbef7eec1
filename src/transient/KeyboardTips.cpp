/*
 * Draws a small three-line tip panel above a screen point and hides it again on loss of focus or a
 * timer tick. SetAirBladderMsg stores the texts and the anchor and hands over to AutoFit, which
 * moves the window and paints at once through OnPaint. DrawTips composes the panel in m_pPicture
 * and then copies the finished picture to the window in one step, so no half-drawn panel is seen.
 * The picture's pixels are made on demand and go with the window; the line fonts are kept until
 * the object goes.
 */
#include "transient/KeyboardTips.h"

#include "core/MRender.h"
#include "transient/TransientWindow.h"

namespace Vesk {

namespace {

const int kWidth = 190;
const int kHeight = 100;
const COLORREF kFrameColour = 0x00505050;
const COLORREF kPanelColour = 0x00141414;
const COLORREF kTitleColour = 0x00E6E6E6;
const COLORREF kTextColour = 0x00FFFFFF;
const UINT kLineFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS;

// Restores a context's state saved for the scope.
class SavedDC {
public:
    // SaveDC answers 0 on failure, and the destructor then restores nothing.
    explicit SavedDC(HDC hDC) : m_hDC(hDC), m_nSaved(::SaveDC(hDC)) {}
    ~SavedDC()
    {
        if (m_nSaved)
            ::RestoreDC(m_hDC, m_nSaved);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC m_hDC;
    int m_nSaved;
};

} // namespace

// The Picture object lives from here to the destructor, so the methods use m_pPicture without a
// null check; its pixels come with Prepare.
CKeyboardTips::CKeyboardTips()
    : m_ptMsg{ 0, 0 }, m_pFontFamily(nullptr),
      m_format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces),
      m_pBkImage(nullptr), m_nBkWidth(0), m_nBkHeight(0), m_nBackMode(BACK_MODE_FRAME), m_nBackValue(18),
      m_hFont14(nullptr), m_hFont18(nullptr), m_pPicture(new Transient::Picture)
{
    m_format.SetAlignment(Gdiplus::StringAlignmentCenter);
    m_format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
}

// The window goes with the object, unbound first so that none of its last
// messages reaches a half-destroyed object.
CKeyboardTips::~CKeyboardTips()
{
    const HWND hWnd = m_hWnd;
    UnbindWindow();
    Transient::DestroyUnbound(hWnd);
    m_hWnd = nullptr;
    delete m_pPicture;
    if (m_hFont14)
        ::DeleteObject(m_hFont14);
    if (m_hFont18)
        ::DeleteObject(m_hFont18);
    delete m_pBkImage;
    Transient::ReleaseFamily(m_pFontFamily);
}

VESK_TRANSIENT_COMMON_MEMBERS(CKeyboardTips)
VESK_TRANSIENT_CLOSABLE_MEMBERS(CKeyboardTips)

int CKeyboardTips::OnInitDialog()
{
    LoadTempFont();
    return 1;
}

void CKeyboardTips::OnDestroyMessage(HWND)
{
    // Frees the pixels but not the Picture object: if the host creates a window again, Prepare
    // makes new ones.
    m_pPicture->Release();
    PostNcDestroy();
}

int CKeyboardTips::OnKillFocus(HWND)
{
    ShowWindow(SW_HIDE);
    // A hide timer left running could hide the window after it had been shown again.
    KillTimer(Transient::kHideTimer);
    return 0;
}

int CKeyboardTips::OnPaint()
{
    Transient::PaintWindow(*this, [this] { DrawTips(); });
    return 0;
}

void CKeyboardTips::OnTimer(unsigned int uIDEvent)
{
    Transient::HideOnTimer(*this, uIDEvent);
}

int CKeyboardTips::LoadBKImage(CString strFile)
{
    return Transient::LoadPicture(strFile, m_pBkImage, m_nBkWidth, m_nBkHeight);
}

int CKeyboardTips::LoadBKImage(unsigned int uResID, CString strType)
{
    return Transient::LoadPicture(uResID, strType, m_pBkImage, m_nBkWidth, m_nBkHeight);
}

int CKeyboardTips::SetAirBladderMsg(const wchar_t* pszTitle, const wchar_t* pszText, const wchar_t* pszSubText,
                                    POINT ptAnchor)
{
    if (!pszTitle || !pszText)
        return 0;
    const wchar_t* pszSub = pszSubText ? pszSubText : L"";
    // A null sub-text has become an empty one above, so the two compare as equal. An unchanged
    // message returns before the move and the repaint.
    if (m_strTitle.Compare(pszTitle) == 0 && m_strText.Compare(pszText) == 0 && m_strSubText.Compare(pszSub) == 0 &&
        m_ptMsg.x == ptAnchor.x && m_ptMsg.y == ptAnchor.y)
        return 1;
    m_strTitle = pszTitle;
    m_strText = pszText;
    m_strSubText = pszSub;
    m_ptMsg = ptAnchor;
    AutoFit();
    return 1;
}

void CKeyboardTips::AutoFit()
{
    if (m_strTitle.IsEmpty())
        return;
    const long long x = m_ptMsg.x;
    const long long y = m_ptMsg.y;
    // Computed in 64 bits, since arithmetic on an anchor near the int limits could overflow.
    // Anchor (500, 400) gives left 500 - 95 = 405, top 300, right 595 and bottom 400.
    const CRect rc = Transient::ClampedRect(x - kWidth / 2, y - kHeight, x - kWidth / 2 + kWidth, y);
    MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), 1);
    OnPaint();
}

HFONT CKeyboardTips::GetGDIFont11()
{
    if (!m_hFont14)
        m_hFont14 = Transient::CreateGuiFont(14);
    return m_hFont14;
}

HFONT CKeyboardTips::GetGDIFont2()
{
    if (!m_hFont18)
        m_hFont18 = Transient::CreateGuiFont(18);
    return m_hFont18;
}

void CKeyboardTips::LoadTempFont()
{
    // Keeps the first family when OnInitDialog runs again; loading over it would lose the pointer
    // that the destructor releases.
    if (!m_pFontFamily)
        m_pFontFamily = Transient::LoadTempFont();
}

void CKeyboardTips::DrawTips()
{
    RECT rcClient;
    if (!GetClientRect(&rcClient))
        return;
    const int w = rcClient.right - rcClient.left;
    const int h = rcClient.bottom - rcClient.top;
    HDC hdcWindow = ::GetDC(m_hWnd);
    if (!hdcWindow)
        return;
    if (m_pPicture->Prepare(hdcWindow, w, h)) {
        HDC hdc = m_pPicture->DC();
        {
            // Ends before the copy to the window, so whatever the drawing selected into the
            // context is undone by then.
            SavedDC saved(hdc);
            // The frame is one pixel wide at the top and left, two at the
            // right and bottom: the panel's look since its first skins.
            RECT rcFrame = { 0, 0, w, h };
            RECT rcPanel = { 1, 1, w - 2, h - 2 };
            MRender::FillSolidRect(hdc, &rcFrame, kFrameColour);
            MRender::FillSolidRect(hdc, &rcPanel, kPanelColour);
            if (!m_strTitle.IsEmpty()) {
                // At a width of 190 the lines span x = 10 to 170; text wider than these 160 pixels
                // ends in an ellipsis.
                CRect rcTitle(10, 10, w - 20, 23);
                CRect rcText(10, 39, w - 20, 59);
                CRect rcSub(10, 67, w - 20, 87);
                MRender::DrawTextW(hdc, rcTitle, m_strTitle, kTitleColour, GetGDIFont11(), kLineFormat);
                MRender::DrawTextW(hdc, rcText, m_strText, kTextColour, GetGDIFont11(), kLineFormat);
                MRender::DrawTextW(hdc, rcSub, m_strSubText, kTextColour, GetGDIFont2(), kLineFormat);
            }
        }
        ::BitBlt(hdcWindow, 0, 0, w, h, hdc, 0, 0, SRCCOPY);
    }
    ::ReleaseDC(m_hWnd, hdcWindow);
}

} // namespace Vesk
