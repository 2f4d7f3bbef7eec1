#pragma once

#include "core/MObject.h"
#include "core/MRender.h"
#include "core/MTimer.h"
#include "windows/DropTarget.h"
#include "windows/KeptPicture.h"
#include "windows/MShadow.h"
#include "transient/AirBladderTypes.h"

#include <map>
#include <vector>

namespace Vesk {

class MWindow;
class MControl;
class MRichEdit;
class MAirBladder;

// The control types a host gives controls of its own classes
// (PaintManager::SetAccessibleRole): UI Automation's control type ids, named
// here because not every toolchain's headers name them.
enum enumAccessibleRole : int {
    ACCESSIBLE_ROLE_DECORATION = -1,  // screen readers pass over it
    ACCESSIBLE_ROLE_DEFAULT = 0,      // the library's choice for the class
    ACCESSIBLE_ROLE_BUTTON = 50000,
    ACCESSIBLE_ROLE_CHECK_BOX = 50002,
    ACCESSIBLE_ROLE_COMBO_BOX = 50003,
    ACCESSIBLE_ROLE_EDIT = 50004,
    ACCESSIBLE_ROLE_IMAGE = 50006,
    ACCESSIBLE_ROLE_LIST_ITEM = 50007,
    ACCESSIBLE_ROLE_LIST = 50008,
    ACCESSIBLE_ROLE_MENU = 50009,
    ACCESSIBLE_ROLE_MENU_ITEM = 50011,
    ACCESSIBLE_ROLE_PROGRESS_BAR = 50012,
    ACCESSIBLE_ROLE_RADIO_BUTTON = 50013,
    ACCESSIBLE_ROLE_SCROLL_BAR = 50014,
    ACCESSIBLE_ROLE_SLIDER = 50015,
    ACCESSIBLE_ROLE_SPINNER = 50016,
    ACCESSIBLE_ROLE_TAB = 50018,
    ACCESSIBLE_ROLE_TAB_ITEM = 50019,
    ACCESSIBLE_ROLE_TEXT = 50020,
    ACCESSIBLE_ROLE_CUSTOM = 50025,
    ACCESSIBLE_ROLE_GROUP = 50026,
    ACCESSIBLE_ROLE_PANE = 50033,
};

// How the window's background image is drawn. 32 bits wide whatever the
// compiler's enum settings: it crosses the DLL boundary.
enum enumBackMode : int {
    BACK_MODE_NORMAL = 0,  // unscaled at the client origin
    BACK_MODE_FRAME = 1,   // nine-piece stretch over the client area
};

// One cached skin image of a window: the decoded image and the size of one
// frame of its strip. Owned by the paint manager (its image cache), used on
// the window's thread.
struct VESK_API ImgResInfo {
    Gdiplus::Image* pImage;
    int nWidth;            // frame width: image width / nCount
    unsigned int nHeight;
    unsigned int nCount;
    CString strName;       // file records
    unsigned int nResID;   // resource records

    ImgResInfo();
    ~ImgResInfo();
    ImgResInfo(const ImgResInfo&) = delete;
    ImgResInfo& operator=(const ImgResInfo&) = delete;
};

// One control timer: a native timer of the painted window that ticks one
// control. Owned by the paint manager, used on the window's thread.
struct VESK_API ControlTimerInfo {
    HWND hWnd;
    unsigned int uKey;       // the control's own name for the timer
    unsigned int uEventID;   // native id
    int bKilled;             // stopped; the record stays for a restart
    MControl* pControl;
};

#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251)  // containers are reached only through the members
#endif

// The controller of one native window whose contents are windowless controls:
// it owns the top-level controls, paints the window through one off-screen
// bitmap, routes input to the controls, runs their timers, shows the tooltip
// and the caret, caches the window's skin images and fonts, and is the
// window's drop target.
//
// Threads: everything runs on the window's thread. The window's multimedia
// timer ticks on the timer service's thread, which only posts one private
// message to the window; the controls' timer handlers run when that message
// is handled, so repaints and reports always come from the window's thread.
//
// Lifetime: each skinned window object owns its paint manager (the dialog's
// m_PaintManager). Controls belong to the paint manager (or to their parent
// control) and never outlive its caches. Removing or deleting a control makes
// the paint manager forget every reference it holds to it.
class VESK_API PaintManager : public CMTimer, public CIDropTarget {
public:
    PaintManager();
    PaintManager(const PaintManager& other);
    PaintManager& operator=(const PaintManager& other);
    ~PaintManager() override;

    // ---- window -------------------------------------------------------
    void Init(HWND hWnd, MWindow* pWindow);
    void DestroyData();
    void OnDestroyMessage(HWND hWnd);
    HWND GetPaintWnd() const { return m_hWnd; }
    HWND GetToolTipWnd() const { return m_hWnd; }
    HDC GetPaintDC() const { return m_hPaintDC; }
    MWindow* GetMDialog() const { return m_pWindow; }
    void GetClientRect(CRect& rect);
    void GetWindowRect(CRect& rect);
    void GetClientSize(int& cx, int& cy);
    long SendMessageW(unsigned int uMsg, unsigned int wParam, long lParam);
    long PostMessageW(unsigned int uMsg, unsigned int wParam, long lParam);

    // ---- controls -----------------------------------------------------
    // nList 0: area controls (drawn first); 1: controls; anything else: no
    // list, the caller owns the control. Class names match exactly.
    MControl* CreateControl(unsigned int nList, MObject* pParent, const wchar_t* pszClassName, unsigned int uID,
                            CRect rect, const wchar_t* pszTitle, int bVisible, int nSecond);
    MControl* CreateControl(MObject* pParent, const wchar_t* pszClassName, unsigned int uID, CRect rect,
                            const wchar_t* pszTitle, int bVisible, int nSecond);
    MControl* CreateArea(MObject* pParent, const wchar_t* pszClassName, unsigned int uID, CRect rect,
                         const wchar_t* pszTitle, int bVisible, int nSecond);
    MControl* GetControl(unsigned int uID);
    // Deletes a control of m_vecControls; 1 when it was one, else 0.
    int RemoveControl(MControl* pControl);
    void ClearControls();
    void ClearAreaControls();
    void ClearAllControls();
    std::vector<MControl*>* GetControls() { return &m_vecControls; }
    // Calls pfnVisit for every control of m_vecControls under the list's
    // lock, by index (a visit may repaint); 1.
    int VisitControls(void (*pfnVisit)(MControl* pControl, void* pContext), void* pContext);
    // A control the host added itself (for example through GetControls)
    // still needs the paint manager: this appends it to list 0 or 1 and
    // attaches it; 0 for a null control or another list.
    int AddControl(MControl* pControl, unsigned int nList = 1);

    // ---- painting -----------------------------------------------------
    long OnControlUpdate(CRect rect, int bRebuild, MControl* pControl);
    void Invalidate();
    void InvalidateRect(CRect rect, int bErase);
    void SetBackColor(COLORREF clrBack, COLORREF clrBorder);
    COLORREF GetBackColor() const { return m_clrBack; }
    COLORREF GetBorderColor() const { return m_clrBorder; }
    void SetBackMode(enumBackMode nMode, int nValue);
    int LoadBKImage(CString strFile);
    int LoadBKImage(unsigned int uResID, CString strType);
    void SetLayeredWindow(int bLayered) { m_bLayered = bLayered; }
    int IsLayered() const { return m_bLayered; }
    void SetMessage(CString strMessage, CRect rect, int nFontHeight);
    void SetProgress(int nValue, CString strMessage, CRect rect);
    int GetProgress() const { return m_nProgress; }
    int GetMessageFade() const { return m_nMessageFade; }
    int OnPaint();
    // The pause at the end of every paint, in ms (15 by default; 0 = none;
    // at most 1000, so that no value makes a paint hang the window's thread).
    // It caps the paint rate of a busy window.
    void SetPaintPause(int nMilliseconds)
    {
        m_nPaintPause = nMilliseconds < 0 ? 0 : (nMilliseconds > 1000 ? 1000 : nMilliseconds);
    }
    int GetPaintPause() const { return m_nPaintPause; }
    // The window's picture as it is now (every control as it would be
    // painted next) written to a PNG file through GDI+'s encoder: for a
    // host's tests and tools, also of a window that is hidden or covered. A
    // layered window's picture keeps its alpha. 0 without a window or file
    // name, for a minimised or empty window, or when the file cannot be
    // written.
    int SaveSnapshot(const wchar_t* pszPngFile);
    // Draws the window's picture as it is now into a device context, with
    // the client's top-left corner at the context's origin: the answer to
    // WM_PRINTCLIENT (and the client part of WM_PRINT), which screenshot and
    // magnifier tools, PrintWindow and AnimateWindow send. 0 when there is
    // nothing to draw.
    int PrintClient(HDC hdc);
    // Read-only view for tests (not for hosts): the picture the window was
    // last painted from, as it was copied or pushed.
    const Internal::KeptPicture& KeptPictureForTesting() const { return m_Picture; }

    // ---- window geometry ----------------------------------------------
    void SetCaptionRect(CRect rect) { m_rcCaption = rect; }
    void GetCaptionRect(CRect& rect) const { rect = m_rcCaption; }
    void EnableWndDrag(int bEnable) { m_bWndDrag = bEnable; }
    void SetWindowMaxSize(int cx, int cy);
    void SetWindowMixSize(int cx, int cy);
    void GetWindowMinSize(int& cx, int& cy);
    void GetWindowManSize(int& cx, int& cy);
    int OnGetMinMaxInfo(MINMAXINFO* pInfo);
    int OnWindowPosChanged(WINDOWPOS* pPos);
    int OnCreate() { return 1; }
    int OnSize() { return 1; }
    int OnNcHitTest() { return 1; }
    int OnNcCalcSize() { return 1; }
    int OnWindowPosChanging() { return 1; }
    int OnNcPaint() { return 1; }
    int OnDestroy() { return 1; }
    int OnMouseHover() { return 1; }
    int OnRButtonDblClk() { return 1; }
    int PostNcDestroy();

    // ---- shadow -------------------------------------------------------
    void CreateShadow(int bShow, bool bForce);
    int SetSize(int nSize);
    int SetSharpness(unsigned int uSharpness);
    int SetDarkness(unsigned int uDarkness);
    int SetPosition(int x, int y);
    int SetShadowColor(unsigned long clrShadow);
    void SetShadowImage(const wchar_t* pszFile, CRect rcCorner);
    void SetShadowImage(unsigned int uResID, CRect rcCorner);
    void SetShadowShow(int bShow);
    void DisableShadow(int bDisable);
    MShadow* GetShadow() { return &m_Shadow; }

    // ---- balloon tip --------------------------------------------------
    // The window's balloon tip: a message at a screen point (see
    // MAirBladder::SetAirBladderMsg), made on first use and made again when
    // its window is gone. 0 for a null text or without a window.
    int SetAirBladderMsg(const wchar_t* pszText, POINT ptAnchor, AIRBLADDER_TYPE nType, AIRBLADDER_MODE nMode);
    // Shows or hides the balloon; a non-zero key guards a hide against
    // another owner's balloon. 0 without a balloon.
    int ShowAirBladder(int nShow, int nKey);
    int HasAirBladder() const { return m_pAirBladder ? 1 : 0; }
    // The key of whoever last showed the balloon.
    int GetAirBladderOwner() const { return m_nAirBladderOwner; }
    void SetAirBladderOwner(int nKey) { m_nAirBladderOwner = nKey; }

    // ---- images and fonts ---------------------------------------------
    // The window's cached image of a skins-folder file, loaded on the first
    // request (later requests get the same record whatever their count).
    ImgResInfo* AddImgResInfo(const wchar_t* pszFileName, int nCount);
    // bApp non-zero: a resource of the host program, else of the library.
    ImgResInfo* AddImgResInfo(unsigned int uResID, CString strType, int nCount, int bApp);
    void ClearImgResInfo();
    Gdiplus::FontFamily* AddTempFont(const wchar_t* pszName, const wchar_t* pszFile);
    Gdiplus::FontFamily* AddTempFont(const wchar_t* pszName, unsigned int uResID);
    Gdiplus::FontFamily* FindTempFont(const wchar_t* pszName);
    void AddGDITempFont(unsigned int uResID, CString strType);
    void ClearTempFont();
    void ClearGDIFont();
    void SetScrollResID(unsigned int uVertical, unsigned int uHorizontal);
    unsigned int GetScrollVID() const { return m_nScrollVResID; }
    unsigned int GetScrollHID() const { return m_nScrollHResID; }
    COLORREF GetDefaultEnabledColor() const { return m_clrDefaultEnabled; }
    void SetDefaultEnabledColor(COLORREF clr) { m_clrDefaultEnabled = clr; }

    // ---- input --------------------------------------------------------
    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam);
    int PreTranslateMessage(MSG* pMsg);
    void OnMTimer(unsigned int uTimerID) override;
    MControl* GetHoverControl() const { return m_pHoverControl; }
    MControl* GetFocusControl() const { return m_pFocusControl; }
    void SetFocusControl(MControl* pControl);
    MControl* GetNextFocusableControl();
    MControl* GetPrevFocusableControl();
    HWND SetCapture();
    int ReleaseCapture();
    int IsCaptured() const { return m_bCaptured; }
    // The left button went down on a control and has not come up.
    int IsLButtonDown() const { return m_bLButtonDown; }

    // Control timers: native timers of the window, one per control and key;
    // uElapse in milliseconds. 1 when the timer started.
    int SetTimer(MControl* pControl, unsigned int uKey, unsigned int uElapse);
    int KillTimer(MControl* pControl, unsigned int uKey);
    void KillTimer(MControl* pControl);
    // The control's own key of its running timer behind a native timer id
    // of the window (what WM_TIMER carries); 0 when it is none of its timers.
    int GetTimerKey(MControl* pControl, unsigned int uEventID, unsigned int& uKey);
    void ClearTimers();
    // The window's multimedia timer, which ticks the controls of AddMTimer
    // on the window's thread; uElapse is its period in milliseconds. A
    // long-press button measures its 300 ms repeats on the clock, so any
    // period up to 50 ms keeps them on time; what moves on screen (sliders,
    // the DPI stage, animated pictures, the progress bar) wants 15 to 30 ms.
    // A second call replaces the timer.
    void SetMTimer(unsigned int uElapse);
    void KillMTimer(unsigned int uTimerID);
    void KillMTimer();
    int AddMTimer(MControl* pControl);
    int DeleteTimer(MControl* pControl);
    // Idle ticks are not posted (the timer stops after a while); the window's
    // messages, repaint requests and AddMTimer bring them back. A control
    // whose timer behaviour starts without any of those (SetRunTimer) calls
    // this.
    void WakeTicks();
    using CMTimer::KillTimer;
    using CMTimer::SetTimer;

    void SetTooltip(const wchar_t* pszText, CRect rect);
    void ClearTooltip();
    int GetTooltipCtrlID() const { return m_nTooltipCtrlID; }
    void SetTooltipCtrlID(int nID) { m_nTooltipCtrlID = nID; }
    HWND GetTooltipWindow() const { return m_hToolTip; }

    int CreateCaret(HBITMAP hBitmap, int nWidth, int nHeight);
    // The colour the caret is drawn in (Windows RGB): its editor's text colour.
    void SetCaretColor(COLORREF clr) { m_clrCaret = clr; }
    int SetCaretPos(MRichEdit* pEdit, int x, int y);
    int ShowCaret(int bShow);
    void DrawCaret(HDC& hdc, CRect rcPaint);
    MRichEdit* GetCurrentCaretObject() const { return m_pCaretObject; }

    // The paint manager forgets every reference it keeps to the control:
    // hover, focus, caret owner, the multimedia-timer list and its control
    // timers. Controls call it when they are deleted.
    void ForgetControl(MControl* pControl);

    // ---- accessibility ------------------------------------------------
    // Screen readers see every shown control of the window through UI
    // Automation; these tell them what the library cannot know. A name
    // (image-only buttons, controls of the host's own classes) is read in
    // place of the title; a description is read as help; a role
    // (enumAccessibleRole, or any UI Automation control type id) gives a
    // control of the host's own class its type, or marks a decoration that
    // screen readers pass over. Null or empty text removes a name or
    // description. Kept until the control is deleted; ignored for a control
    // that has not been given this paint manager (SetManager, AddControl or
    // a factory).
    void SetAccessibleName(MControl* pControl, const wchar_t* pszName);
    void SetAccessibleDescription(MControl* pControl, const wchar_t* pszDescription);
    void SetAccessibleRole(MControl* pControl, int nControlType);
    // The window as screen readers see it, one element a line, indented by
    // depth: type, name, value, states and rectangle (client coordinates).
    // Empty without a window.
    CString DescribeAccessibleTree();
    // The focus cue: a 1-px rectangle just inside the focus control, shown
    // once the user moves the focus with the keyboard and hidden by a mouse
    // press, following the window's UI state. On by default.
    void SetFocusCue(int bShow);
    void SetFocusCueColor(COLORREF clr);

    // ---- drag pictures ------------------------------------------------
    // A new 32-bit bitmap of rect (relative to the control) showing the
    // control and its children as they are drawn in the window; null for a
    // null control or an empty rectangle.
    HBITMAP GetDropBitmap(MControl* pControl, CRect rect, unsigned long dwReserved);

    // ---- drop target --------------------------------------------------
    // Registers the window for drops of bitmaps, DIBs, files and metafiles.
    int InitDragDrop();
    // The paint manager is embedded in its window object: OLE's references
    // never delete it.
    ULONG STDMETHODCALLTYPE Release() override;
    bool OnDrop(FORMATETC* pFmtEtc, STGMEDIUM& medium, DWORD* pdwEffect) override;

    // The private message the multimedia timer posts to the window.
    static UINT TickMessage();

protected:
    void DrawControl(HDC& hdc, CRect rcPaint);
    void DrawBackImage(Gdiplus::Graphics& graphics, CRect rcClient);

    int OnMouseMove(unsigned int nFlags, CPoint pt);
    int OnLButtonDown(unsigned int nFlags, CPoint pt);
    int OnLButtonUp(unsigned int nFlags, CPoint pt);
    int OnLButtonDblClk(unsigned int nFlags, CPoint pt);
    int OnRButtonDown(unsigned int nFlags, CPoint pt);
    int OnRButtonUp(unsigned int nFlags, CPoint pt);
    int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt);
    int OnMouseLeave();
    int OnKeyDown(unsigned int nChar, long lParam);
    int OnKeyUp(unsigned int nChar, long lParam);
    int OnNcActivate(int bActive);
    void OnTimer(unsigned int uEventID);
    // WM_PRINT: the client from the kept picture, the rest by the system.
    long OnPrint(HDC hdc, unsigned int uFlags);

private:
    // The window's own native timers: caret blink, message box and progress.
    enum : unsigned int { kCaretTimer = 6553, kMessageTimer = 66, kFadeTimer = 88, kProgressTimer = 99 };
    bool HasWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    // The caret stops blinking and is not shown, its area painted again;
    // the next ShowCaret(1) starts it afresh.
    void SwitchCaretOff();

    // Holds back the window's invalidations through one walk of a mouse move
    // (PaintManagerInput.cpp).
    class InvalidateHold;
    void ReleaseHeldInvalidation();

    void RunMTimerTick();
    bool TicksIdle();
    void ParkMTimer();
    void StopCaretTimer();
    // Ends a press without a click (capture lost, window deactivated): the
    // hover control gets a release far outside itself.
    void CancelPress();
    int OnCaptureChanged(HWND hWndNew);
    // Makes the control under pt the hover control before a press, when the
    // pointer has not moved since the controls changed under it.
    void HoverAt(unsigned int nFlags, CPoint pt);
    void OnMessageTimer(unsigned int uEventID);
    // Deletes the balloon tip, which destroys its window.
    void DestroyAirBladder();
    void StartDrag();
    void DeliverBitmap(HBITMAP hBitmap, bool bOwned);
    // STM_SETIMAGE reached the paint manager, so the window did not take the
    // dropped picture being delivered (a window that takes it answers itself).
    void NoteUnhandledImage();
    unsigned int AllocateTimerID();
    MControl* FindFocusable(bool bForward);
    void CopyFrom(const PaintManager& other);
    // As GetDropBitmap for a rectangle in window coordinates, covered with
    // an ARGB colour when it has alpha.
    HBITMAP GenerateBitmap(MControl* pControl, CRect rect, unsigned long dwColor);
    HBITMAP RenderControl(MControl* pControl, CRect rcDraw, CPoint ptFrom, CSize size);
    // The steps of a paint: where the background goes, the message box
    // over everything, and the picture to the window.
    Internal::Background BackgroundOf() const;
    CRect BackgroundArea(const CRect& rcDraw);
    // Every control in drawing order (area controls, then controls), each
    // list under its lock and by index.
    template <class Visit>
    void VisitDrawOrder(Visit&& visit);
    void DrawMessage(HDC hdc);
    void Present(HDC hWndDC, const CRect& rcDirty);
    // Brings the kept picture up to date inside rcDirty (client coordinates)
    // for a client of w x h: the background, the controls, the caret and the
    // message box. False when no picture could be made.
    bool RenderPicture(HDC hdcWindow, const CRect& rcDirty, int w, int h);
    // The whole picture brought up to date, outside a paint; false for a
    // window without a client area or without a picture.
    bool RenderWholePicture(int& w, int& h);

public:
    // The window's state. Public: the windows and control families built on
    // the paint manager read and set parts of it directly.
    MWindow* m_pWindow;
    int m_bInit;
    HWND m_hWnd;
    HDC m_hPaintDC;
    COLORREF m_clrBack;
    COLORREF m_clrBorder;
    CRect m_rcCaption;
    SIZE m_szMaxWindow;
    SIZE m_szMinWindow;
    POINT m_ptLastDrag;
    int m_bDragArmed;
    HBITMAP m_hDragBitmap;
    int m_bLayered;
    Gdiplus::Image* m_pBKImage;
    int m_nBKWidth;
    int m_nBKHeight;
    MShadow m_Shadow;
    CString m_strMessage;
    int m_nMessageFade;
    int m_nProgress;
    int m_nProgressTarget;
    CRect m_rcMessage;
    unsigned int m_uMTimerID;
    unsigned int m_uLastTimerID;
    int m_bMouseTracking;
    int m_bLButtonDown;
    int m_bCaptured;
    int m_bWndDrag;
    unsigned int m_nScrollVResID;
    unsigned int m_nScrollHResID;
    COLORREF m_clrDefaultEnabled;
    MControl* m_pHoverControl;
    MControl* m_pFocusControl;
    int m_nTooltipCtrlID;
    HWND m_hToolTip;
    MAirBladder* m_pAirBladder;
    int m_nAirBladderOwner;
    std::vector<MControl*> m_vecAreaControls;
    std::vector<MControl*> m_vecControls;
    std::vector<MControl*> m_vecMTimerControls;
    CRITICAL_SECTION m_csArea;
    CRITICAL_SECTION m_csControls;
    CRITICAL_SECTION m_csMTimer;
    enumBackMode m_nBackMode;
    int m_nBackValue;
    CRect m_rcCaret;
    int m_bCaretOn;
    int m_bCaretShow;
    MRichEdit* m_pCaretObject;
    std::map<CString, ImgResInfo*> m_mapImgRes;
    std::map<unsigned int, ImgResInfo*> m_mapImgResApp;
    std::map<unsigned int, ImgResInfo*> m_mapImgResDll;
    CRITICAL_SECTION m_csImgRes;
    std::vector<ControlTimerInfo*> m_vecTimers;
    CRITICAL_SECTION m_csTimers;
    std::map<CString, Gdiplus::FontFamily*> m_mapTempFont;
    std::vector<HANDLE> m_vecGDIFont;
    CRITICAL_SECTION m_csTempFont;
    HFONT m_hMessageFont;
    int m_nMessageFontHeight;

private:
    friend class DispatchGuard;
    // Set while the window's messages run calls that may reach the host
    // (DispatchGuard): the destructor clears the flag it points to.
    bool* m_pDispatchAlive = nullptr;
    // Controls the factory made for a list of the caller's (CreateControl
    // with a list other than 0 and 1): told when this manager goes.
    std::vector<MControl*> m_vecLooseControls;
    int m_nPaintPause;
    volatile LONG m_bTickPending;   // a tick message is queued
    // Every listed control was idle at the last tick: the timer thread posts
    // no ticks until the window handles a message or a control asks for a
    // repaint or joins the list (WakeTicks). Idle for long, the timer itself
    // is stopped (parked) and started again with its period on waking.
    int m_nInvalidateHeld = 0;      // InvalidateHold scopes open
    bool m_bHeldInvalidation = false;
    bool m_bHeldErase = false;
    CRect m_rcHeldInvalidation;     // what they held back, as one rectangle
    volatile LONG m_bTicksIdle = 0;
    volatile LONG m_nIdleTicks = 0;    // timer expiries since, counted on the timer thread
    volatile LONG m_bParkPosted = 0;   // the request to park is queued
    unsigned int m_uMTimerPeriod = 0;  // of the window's multimedia timer, ms
    bool m_bMTimerParked = false;
    bool m_bRegisteredDrop;         // RegisterDragDrop succeeded for m_hWnd
    bool m_bDelivering;             // a dropped picture is being sent
    bool m_bImageRefused;           // ... and the window left it to the paint manager
    bool m_bReleasingCapture = false; // the paint manager itself is giving the capture up
    bool m_bBalloonActivating = false; // the balloon is being made or shown, and takes the activation
    COLORREF m_clrCaret = 0x000000; // caret colour (Windows RGB): the caret's editor's text colour
    bool m_bCaretTimer = false;     // the blink timer runs: a paint without a caret has it to stop
    Internal::KeptPicture m_Picture;  // the off-screen picture, kept between paints
};

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

namespace Internal {
// Lets a test add a class name to the factory (not for hosts: families join
// through the table of ControlFactory.cpp). The creator receives the
// factory's arguments after the parent.
using ControlCreator = MControl* (*)(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                                    int bVisible, int nSecond);
VESK_API void RegisterControlClassForTesting(const wchar_t* pszClassName, ControlCreator pfnCreate);
} // namespace Internal

} // namespace Vesk
