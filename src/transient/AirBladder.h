#pragma once

#include "core/Gdiplus.h"
#include "transient/AirBladderTypes.h"
#include "windows/MWindow.h"
#include "windows/PaintManager.h"

namespace Vesk {

namespace Transient {
class Picture;
}

// The balloon tip: a small borderless popup with per-pixel alpha that shows
// a white message, one line or several (line breaks are character 10), on
// the skinned background "img_tip_bk.png" next to a screen point. It sizes
// itself to the text, places itself in one of five modes and hides after
// five seconds (any type but 4) or when it loses the focus (any mode but 5).
//
// Each paint manager owns at most one, made by PaintManager::SetAirBladderMsg
// and shown or hidden with PaintManager::ShowAirBladder; the window is owned
// by the paint manager's window and made again when it is gone. A host may
// also make one itself (MWindow::Create) and feed it SetAirBladderMsg.
//
// The arrow pictures and the background mode are kept for the host; the
// painting uses the background picture only. Everything runs on the
// window's thread. Deleting the object destroys its window.
class VESK_API MAirBladder : public MWindow {
public:
    MAirBladder();
    ~MAirBladder() override;
    // The object owns its pictures and window; copies would free them twice.
    MAirBladder(const MAirBladder&) = delete;
    MAirBladder& operator=(const MAirBladder&) = delete;

    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    int PreTranslateMessage(MSG* pMsg) override;
    int OnInitDialog() override;
    void OnDestroyMessage(HWND hWnd) override;

    // Posts WM_CLOSE with the two parameters; 1.
    virtual long OnUserCloseWindow(unsigned int wParam, long lParam);
    // Posts WM_CLOSE: the window goes, the object stays.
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

    // The pictures, from the skins folder or the host's image resources. A
    // picture that cannot be loaded answers 0 and keeps the one before.
    int LoadBKImage(CString strFile);
    int LoadBKImage(unsigned int uResID, CString strType);
    int LoadArrowLImage(CString strFile);
    int LoadArrowLImage(unsigned int uResID, CString strType);
    int LoadArrowRImage(CString strFile);
    int LoadArrowRImage(unsigned int uResID, CString strType);
    int LoadArrowTImage(CString strFile);
    int LoadArrowTImage(unsigned int uResID, CString strType);
    void SetBackMode(enumBackMode nMode, int nValue);

    // Sets the message and places the window by the anchor (screen
    // coordinates), the type and the mode; 1. The same message, anchor,
    // type and mode again change nothing (the hide timer runs on). A null
    // text answers 0 and changes nothing.
    int SetAirBladderMsg(const wchar_t* pszText, POINT ptAnchor, AIRBLADDER_TYPE nType, AIRBLADDER_MODE nMode);
    // Measures the message, sizes and moves the window, paints it. An empty
    // message leaves the window as it is.
    void AutoFit();
    void SetupRegion(int nCorner);
    // Loads the family of the library's embedded face (a generic sans serif
    // when it cannot be read); a family already loaded stays.
    void LoadTempFont();

protected:
    // Draws the picture and pushes it to the layered window. Nothing for a
    // size of zero or less, or one too large to hold.
    void DrawBalloon();
    // The message's font: 14 pixels of the embedded family; null without one.
    Gdiplus::Font* MakeFont();

    CString m_strMsg;
    POINT m_ptMsg;
    AIRBLADDER_TYPE m_nType;
    AIRBLADDER_MODE m_nMode;
    Gdiplus::FontFamily* m_pFontFamily;
    Gdiplus::StringFormat m_format;
    Gdiplus::Image* m_pBkImage;
    int m_nBkWidth;
    int m_nBkHeight;
    Gdiplus::Image* m_pArrowTImage;
    int m_nArrowTWidth;
    int m_nArrowTHeight;
    Gdiplus::Image* m_pArrowLImage;
    int m_nArrowLWidth;
    int m_nArrowLHeight;
    Gdiplus::Image* m_pArrowRImage;
    int m_nArrowRWidth;
    int m_nArrowRHeight;
    enumBackMode m_nBackMode;
    int m_nBackValue;
    int m_nLineCount;
    // The picture last pushed to the window.
    Transient::Picture* m_pPicture;
};

} // namespace Vesk
