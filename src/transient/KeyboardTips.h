#pragma once

#include "core/Gdiplus.h"
#include "windows/MWindow.h"
#include "windows/PaintManager.h"

namespace Vesk {

namespace Transient {
class Picture;
}

// The keyboard-tips window: a fixed popup of 190 x 100 pixels standing just
// above a screen point, with three centred lines on a dark panel: a grey
// title, a white text and a white sub-text in a larger font. It paints with
// plain GDI (it is not layered) and hides when it loses the focus, or on
// timer 10 if the host starts it (SetTimer(10, ...)).
//
// The host owns the object, creates its window with MWindow::Create and feeds
// it with SetAirBladderMsg. Everything runs on the window's thread. Deleting
// the object destroys its window.
class VESK_API CKeyboardTips : public MWindow {
public:
    CKeyboardTips();
    ~CKeyboardTips() override;
    // The object owns its fonts, pictures and window; copies would free them twice.
    CKeyboardTips(const CKeyboardTips&) = delete;
    CKeyboardTips& operator=(const CKeyboardTips&) = delete;

    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    int PreTranslateMessage(MSG* pMsg) override;
    int OnInitDialog() override;
    void OnDestroyMessage(HWND hWnd) override;

    // Posts WM_CLOSE with the two parameters; 1.
    virtual long OnUserCloseWindow(unsigned int wParam, long lParam);
    // Posts WM_CLOSE: the window goes, the object stays with the host.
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

    // Kept for the host; the painting does not use it. A picture that cannot
    // be loaded answers 0 and keeps the one before.
    int LoadBKImage(CString strFile);
    int LoadBKImage(unsigned int uResID, CString strType);
    void SetBackMode(enumBackMode nMode, int nValue);
    // Sets the three lines and the anchor (screen coordinates): the window
    // stands centred above it and is painted; 1. The same texts and anchor
    // again change nothing; an empty title stores the texts and leaves the
    // window where it is. A null title or text answers 0 and changes
    // nothing; a null sub-text is empty.
    int SetAirBladderMsg(const wchar_t* pszTitle, const wchar_t* pszText, const wchar_t* pszSubText,
                         POINT ptAnchor);
    // Places the window for the stored anchor and paints it, when the title
    // is not empty.
    void AutoFit();
    // The 14- and 18-pixel fonts of the lines, made on first use and kept.
    HFONT GetGDIFont11();
    HFONT GetGDIFont2();
    void SetupRegion(int nCorner);
    void LoadTempFont();

protected:
    // Draws the panel and the lines into the kept picture and copies it to
    // the window.
    void DrawTips();

    CString m_strTitle;
    CString m_strText;
    CString m_strSubText;
    POINT m_ptMsg;
    Gdiplus::FontFamily* m_pFontFamily;
    Gdiplus::StringFormat m_format;
    Gdiplus::Image* m_pBkImage;
    int m_nBkWidth;
    int m_nBkHeight;
    enumBackMode m_nBackMode;
    int m_nBackValue;
    HFONT m_hFont14;
    HFONT m_hFont18;
    // The picture last copied to the window.
    Transient::Picture* m_pPicture;
};

} // namespace Vesk
