// The message box and progress overlay a paint manager draws over its
// window: the text, the progress animation and the fade-out, run by the
// window's own timers.
#include "windows/PaintManager.h"

#include "core/Manager.h"

#include <cwchar>

namespace Vesk {

// Replaces the text and box and restarts the counters without starting a timer. The font is
// dropped first because DrawMessage reads the height only when it creates one.
void PaintManager::SetMessage(CString strMessage, CRect rect, int nFontHeight)
{
    ClearGDIFont();
    m_nMessageFade = 255;
    m_strMessage = strMessage;
    m_nMessageFontHeight = nFontHeight;
    m_nProgress = 0;
    m_rcMessage = rect;
    Invalidate();
}

// Nulling the handle makes a repeated call harmless and has the next DrawMessage build a new font.
void PaintManager::ClearGDIFont()
{
    if (m_hMessageFont)
        DeleteObject(m_hMessageFont);
    m_hMessageFont = nullptr;
}

void PaintManager::SetProgress(int nValue, CString strMessage, CRect rect)
{
    // A repeated target returns here, so a new text or rectangle passed with it is ignored.
    if (nValue == m_nProgressTarget)
        return;
    // A value under 5 counts as a new run: a fade still ticking from the last one would reset
    // m_nProgress to 0.
    const bool bWindow = HasWindow();
    if (nValue < 5 && bWindow)
        ::KillTimer(m_hWnd, kFadeTimer);
    m_nMessageFade = 255;
    m_strMessage = strMessage;
    m_nProgressTarget = nValue;
    // Without a rectangle the box is a strip at the bottom of the client area: a height of 400
    // gives 340 to 398.
    if (rect.IsRectEmpty()) {
        CRect rcClient;
        GetClientRect(rcClient);
        rcClient.top = rcClient.bottom - 60;
        rcClient.bottom -= 2;
        m_rcMessage = rcClient;
    } else {
        m_rcMessage = rect;
    }
    // Steps under 6, and all backward ones, jump at once: 40 to 45 jumps, 40 to 46 takes three
    // timer ticks of 2.
    if (m_nProgressTarget - m_nProgress < 6) {
        m_nProgress = m_nProgressTarget;
        InvalidateRect(m_rcMessage, FALSE);
        if (m_nProgress > 99 && bWindow)
            ::SetTimer(m_hWnd, kFadeTimer, 50, nullptr);
    } else if (bWindow) {
        ::SetTimer(m_hWnd, kProgressTimer, 10, nullptr);
    }
}

// The window's own timers 66, 88 and 99; OnTimer hands them here.
void PaintManager::OnMessageTimer(unsigned int uEventID)
{
    if (!HasWindow())
        return;
    switch (uEventID) {
    case kProgressTimer:
        m_nProgress += 2;
        if (m_nProgress >= m_nProgressTarget)
            ::KillTimer(m_hWnd, kProgressTimer);
        ::InvalidateRect(m_hWnd, &m_rcMessage, FALSE);
        if (m_nProgress >= 100)
            ::SetTimer(m_hWnd, kFadeTimer, 50, nullptr);
        break;
    case kFadeTimer:
        m_nMessageFade -= 10;
        // From 255 in tens, the 24th tick gives 15 and ends the run, about 1.2 seconds after it
        // began.
        if (m_nMessageFade < 20) {
            m_nMessageFade = 0;
            m_nProgress = 0;
            ::KillTimer(m_hWnd, kFadeTimer);
            Invalidate();
        }
        ::InvalidateRect(m_hWnd, &m_rcMessage, FALSE);
        break;
    case kMessageTimer:
        ::KillTimer(m_hWnd, kMessageTimer);
        ::SetTimer(m_hWnd, kFadeTimer, 50, nullptr);
        break;
    default:
        break;
    }
}

void PaintManager::DrawMessage(HDC hdc)
{
    if (m_strMessage.IsEmpty())
        return;
    {
        Gdiplus::Graphics graphics(hdc);
        Gdiplus::SolidBrush fill(Gdiplus::Color(0xFF141414));
        graphics.FillRectangle(&fill, m_rcMessage.left, m_rcMessage.top, m_rcMessage.Width(), m_rcMessage.Height());
        Gdiplus::Pen pen(Gdiplus::Color(0xFF6D6D6D), 2.0f);
        graphics.DrawRectangle(&pen, m_rcMessage.left, m_rcMessage.top, m_rcMessage.Width(), m_rcMessage.Height());
        // GDI+ must finish before GDI draws the text on the same DC, or the fill could land over
        // it.
        graphics.Flush(Gdiplus::FlushIntentionSync);
    }
    if (!m_hMessageFont) {
        LOGFONTW lf = {};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        // A negative height asks for character height, not cell height.
        lf.lfHeight = -m_nMessageFontHeight;
        lf.lfCharSet = DEFAULT_CHARSET;
        // The name is kept while it is copied (GetFontName returns a copy),
        // and at most 31 characters go, so the face keeps its terminator.
        const CString strFace = Manager::GetFontName();
        wcsncpy(lf.lfFaceName, strFace.GetString(), LF_FACESIZE - 1);
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
        m_hMessageFont = CreateFontIndirectW(&lf);
    }
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 255, 255));
    HGDIOBJ hOldFont = m_hMessageFont ? SelectObject(hdc, m_hMessageFont) : nullptr;
    const UINT uFormat = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL;
    RECT rcCalc = m_rcMessage;
    const int t = DrawTextW(hdc, m_strMessage, -1, &rcCalc, uFormat | DT_CALCRECT);
    // DT_VCENTER works only on single lines, so the measured height centres the text: top 340,
    // height 58 and text 20 give 359 to 379.
    RECT rcText = { m_rcMessage.left, m_rcMessage.top + (m_rcMessage.Height() - t) / 2, m_rcMessage.right, 0 };
    rcText.bottom = rcText.top + t;
    DrawTextW(hdc, m_strMessage, -1, &rcText, uFormat);
    if (hOldFont)
        SelectObject(hdc, hOldFont);
}

} // namespace Vesk
