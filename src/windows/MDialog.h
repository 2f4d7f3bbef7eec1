#pragma once

#include "core/MObject.h"
#include "transient/AirBladderTypes.h"
#include "windows/MWindow.h"
#include "windows/PaintManager.h"

namespace Vesk {

class MControl;

// The skinned top-level window a host derives its dialogs from. It is a
// native window and the parent object of its top-level controls, and owns
// the paint manager that paints them and routes their input.
//
// A host creates the window with one of MWindow's Create forms, builds its
// controls in InitUI, lays them out again in UISize and receives every report
// of every control of the window in OnMessage.
//
// The message cracker calls the hooks of creation, size, paint, close, the
// window position, activation, timers and the mouse (moves, buttons, double
// clicks, hover and leave) before the paint manager sees the message; their
// results are not used. Keys, the wheel and the non-client messages are not
// cracked: OnKeyDown, OnMouseWheel, OnNcHitTest, OnGetMinMaxInfo,
// OnNcCalcSize and OnNcPaint are never called by the library. Keys and the
// wheel reach the controls through the paint manager; a host that wants to
// see them first overrides OnWindowMessage (and passes them on).
//
// DoOK, DoCancel, DoClose, DoYes and DoNo close the window with a result,
// which ShowModal returns (1, 2, 2, 6, 7).
//
// Lifetime: the object outlives its window. When the window is gone the
// paint manager releases its controls and caches, then PostNcDestroy runs; a
// host may delete the dialog there, and the library does not touch it again.
// The host owns the dialog object; only the thread that created the window
// calls it.
class VESK_API MDialog : public MWindow, public MObject {
public:
    MDialog();
    MDialog(const MDialog& other);
    MDialog& operator=(const MDialog& other);
    ~MDialog() override;

    // ---- MWindow ------------------------------------------------------
    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    int PreTranslateMessage(MSG* pMsg) override;
    int OnInitDialog() override;
    void OnDestroyMessage(HWND hWnd) override;

    // The screen point under a control where a balloon tip is anchored: its
    // bottom edge at the left (type 0 and unknown types), the centre (1) or
    // the right (2). (0, 0) without a control.
    virtual POINT GetAirBladderPoint(MControl* pControl, unsigned int uType);
    virtual void OnMinimize();
    virtual void OnMaximize();
    // Hooks of the host: build the controls, lay them out, receive reports.
    virtual void InitUI(CRect rcClient);
    virtual void UISize(CRect rcClient);
    virtual long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam);
    // The private close request: posts WM_CLOSE with the same parameters.
    virtual long OnUserCloseWindow(unsigned int wParam, long lParam);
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
    virtual int OnWindowPosChanging(WINDOWPOS* pPos);
    virtual int OnWindowPosChanged(WINDOWPOS* pPos);
    virtual int OnPaint();
    virtual void OnTimer(unsigned int uIDEvent);
    virtual int OnNcPaint();
    virtual int OnClose();
    virtual int OnDestroy();
    virtual int PostNcDestroy();

    // ---- MObject ------------------------------------------------------
    const wchar_t* GetClassNameW() const override;
    // Hands every report of the window's controls to OnMessage.
    long OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam) override;
    long OnControlUpdate(CRect rect, int bRebuild, MControl* pControl) override;

    // ---- the paint manager's operations -------------------------------
    int LoadBKImage(CString strFile);
    int LoadBKImage(unsigned int uResID, CString strType);
    void SetBackMode(enumBackMode nMode, int nValue);
    void SetScrollResID(unsigned int uVertical, unsigned int uHorizontal);
    void CreateShadow(int bShow, bool bForce);
    int SetSize(int nSize);
    int SetSharpness(unsigned int uSharpness);
    int SetDarkness(unsigned int uDarkness);
    int SetPosition(int x, int y);
    int SetShadowColor(unsigned long clrShadow);
    void SetShadowImage(const wchar_t* pszFile, CRect rcCorner);
    void SetShadowImage(unsigned int uResID, CRect rcCorner);
    void SetShadowShow(int bShow);
    void SetMessage(CString strMessage, CRect rect, int nFontHeight);
    void SetProgress(int nValue, CString strMessage, CRect rect);
    void SetLayeredWindow(int bLayered);
    void EnableWndDrag(int bEnable);
    void SetCaptionRect(CRect rect);
    void SetTooltip(CString strText, CRect rect);
    void ClearTooltip();
    // The control of an id anywhere in the window (depth first), or null.
    // The window keeps owning it.
    MControl* GetControl(unsigned int uID);
    std::vector<MControl*>* GetControls();
    void SetFocusControl(MControl* pControl);
    // The window's multimedia timer, period in ms (PaintManager::SetMTimer).
    void SetMTimer(unsigned int uElapse);
    void KillMTimer(unsigned int uTimerID);
    // The window's picture as a PNG file (PaintManager::SaveSnapshot); 0 on
    // failure.
    int SaveSnapshot(const wchar_t* pszPngFile);

    // ---- own operations -----------------------------------------------
    // A control of the factory's class name, owned by the window (controls
    // list), with the dialog as its parent; null for an unknown name.
    MControl* CreateControl(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                            int bVisible, int nSecond);
    // The same in the area list, drawn beneath the controls.
    MControl* CreateArea(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                         int bVisible, int nSecond);
    // Close the window with a result for ShowModal: 1, 2, 2, 6, 7 (IDOK,
    // IDCANCEL, IDCANCEL, IDYES, IDNO). The close is posted: the window goes
    // when the message loop runs again.
    void DoOK();
    void DoCancel();
    void DoClose();
    void DoYes();
    void DoNo();
    // Shows a balloon tip at a screen point; 0 when either coordinate is 0
    // or the paint manager refused it (a null text, no window).
    int SetAirBladderMsg(const wchar_t* pszText, POINT ptAnchor, AIRBLADDER_TYPE nType);
    void SetupBackTranslucent();
    void SetTooltipCtrlID(int nID) { m_nTooltipCtrlID = nID; }
    int GetTooltipCtrlID() const { return m_nTooltipCtrlID; }

    // The close request posted by DoOK and its siblings (WM_USER + 66).
    static const unsigned int kCloseMessage = WM_USER + 66;

protected:
    // Windows of this family keep the rectangular shape; a derived dialog
    // that wants another sets its own region.
    void SetupRegion(int nCorner);

    PaintManager m_PaintManager;
    COLORREF m_clrTransparentKey;
    int m_nWindowAlpha;
    int m_nTooltipCtrlID;
    CRect m_rcClient;
};

} // namespace Vesk
