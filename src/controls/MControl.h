#pragma once

#include "core/MObject.h"

#include <typeinfo>
#include <vector>

namespace Vesk {

class PaintManager;
class AccessibleView;
namespace Internal {
struct Pixels32;
}

// Places an edge relative to a span (see MControl::PositionItem2Value). A
// value, for any thread.
struct VESK_API POSITION_ITEM {
    int nMode;               // 0 fixed offset, 1 offset from the centre, 2 percentage
    unsigned int bFromEnd;   // measure from the far end / in the negative direction
    float fValue;            // pixels or percent
};

// Base of every windowless control: identity, rectangle and state flags, two
// owned child lists, a cached picture, and the routing of mouse, wheel, key
// and timer events down to the right child and then to the protected
// OnControl... handlers that derived classes override.
//
// Ownership: a control owns its children; whoever holds a control in a list
// deletes it when removing it. A deleted control detaches itself first: its
// parent's hot child and the paint manager's references to it are cleared, and
// it leaves its parent's lists if it is still in one.
//
// Threads: only the thread of the control's window calls it; the window's
// multimedia timer ticks controls there too (the timer thread only posts).
class VESK_API MControl : public MObject {
public:
    MControl(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1, int bResponse = 1);
    // A copy takes the identity, rectangle, flags, tooltip and cursor; it
    // starts without children, cached pictures or paint manager of its own.
    MControl(const MControl& other);
    MControl& operator=(const MControl& other);
    ~MControl() override;

    const wchar_t* GetClassNameW() const override;
    const wchar_t* GetObjectClass() override;
    const wchar_t* BaseObjectClassName() override;

    // The virtual operations keep this order: hosts derive from the
    // library's controls, so each one's slot in the table is part of the
    // interface (tests/AbiTests.cpp checks it).
    virtual void InitControl(PaintManager* pManager);
    virtual int PtInRect(CPoint pt);

protected:
    virtual void DrawControl(HDC& hdc, CRect rcPaint) = 0;

public:
    virtual int DrawSubControls(HDC& hdc, CRect rcPaint);
    virtual int IsDraw(CPoint pt);
    virtual void SetUpdate(int bUpdate, unsigned long dwBackColor);
    virtual int SetControlFocus(int bFocus);
    virtual void InitUI(CRect rect);
    virtual int OnMousePointChange(CPoint& pt);
    virtual int OnCheckMouseResponse(unsigned int nFlags, CPoint pt);
    virtual long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam);
    virtual long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam);

    unsigned int GetControlID() const { return m_uID; }
    CRect GetRect() const { return m_rcControl; }
    MObject* GetParantObject() const { return m_pParent; }
    void SetParent(MObject* pParent) { m_pParent = pParent; }
    PaintManager* GetManager() const { return m_pManager; }
    void SetManager(PaintManager* pManager);
    std::vector<MControl*>* GetControls() { return &m_vecControls; }
    // Grows rcArea by the rectangles of this control and of each descendant
    // that a paint of rcPaint draws (shown and meeting rcPaint): the pixels
    // their cached pictures may copy from beneath them. The paint manager lays
    // the background there.
    void AddDrawnArea(const CRect& rcPaint, CRect& rcArea);

    int IsVisible() const { return m_bVisible; }
    int IsEnabled() const { return m_bEnabled; }
    int IsFocused() const { return m_bFocused; }
    int IsTabStop() const { return m_bTabStop; }
    int IsDragDrop() const { return m_bDragDrop; }
    int IsRunTimer() const { return m_bRunTimer; }
    // 1 when a tick of the window's multimedia timer would do nothing here:
    // the control is not ticked (no run-timer flag, hidden), or it is of a
    // class declared idle while stopped (TickIdleWhileStopped), its run flag
    // is clear, and every child it would tick is idle too. A window whose
    // listed controls are all idle stops posting ticks until something
    // happens to it (PaintManager::OnMTimer).
    int IsTickIdle();
    int GetDblClk() const { return m_bDblClk; }
    int GetRresponse() const { return m_bResponse; }
    int GetUpdate() const { return m_bUpdate; }
    int IsKeyDown() const { return m_bKeyDown; }

    void SetTabStop(int bTabStop) { m_bTabStop = bTabStop; }
    void SetDragDrop(int bDragDrop) { m_bDragDrop = bDragDrop; }
    void SetRresponse(int bResponse) { m_bResponse = bResponse; }
    void SetRunTimer(int bRunTimer);

    // The shortcut key (virtual-key code, 0 = none) and the modifier code that
    // must accompany it; the mouse-out tracking and the double-click (code 3)
    // and key (code 14) reports.
    void SetShortcutKey(unsigned int uKey, unsigned int uModifier = 0);
    void SetTrackMouseOut(int bTrack) { m_bTrackMouseOut = bTrack; }
    void SetNotifyDblClk(int bNotify) { m_bNotifyDblClk = bNotify; }
    void SetNotifyKey(int bNotify) { m_bNotifyKey = bNotify; }
    int IsMouseOut() const { return m_bMouseOut; }

    // Moves or resizes the control (the second form: position and size) and
    // repaints the old and the new place when it is shown.
    void SetRect(CRect rect);
    void SetRect(int x, int y, int cx, int cy);
    // Show, hide, enable, disable; only a change repaints.
    void SetVisible(int bVisible);
    void SetVisible(int bVisible, int bRepaint);
    void SetEnabled(int bEnabled);
    // 1 when every container above the control is shown (a window is).
    int IsParentVisible();

    // Asks the parent to repaint the control (bRebuild: its picture is made
    // again); only when shown, unless bForce.
    void UpdateControl(int bRebuild = 1, int bForce = 0);
    void UpdateControl(CRect rect, int bRebuild = 1, int bForce = 0);
    void UpdateAControl(int bAnimate = 0, int bForce = 0);
    // Reports (own id, code, wParam, lParam) to the parent; its answer, 0
    // without a parent. The host may delete the control while it runs.
    long SendMessageW(unsigned int uCode, unsigned int wParam = 0, long lParam = 0);

    // Draws the control and its children where they meet rcPaint.
    void Draw(HDC& hdc, CRect rcPaint);
    void UpdateMemDC(HDC& hdc, int cx, int cy);
    void UpdateAnimateDC(HDC& hdc, int cx, int cy);

    // The dispatchers the window calls: each routes the event to the child
    // under the point (or the one holding the mouse) and then to the
    // control's own OnControl... handler; non-zero when it was taken. The
    // wheel (OnScroll) goes to the hot child, then the control, then its
    // other children, until one takes the notch.
    int OnMouseMove(unsigned int nFlags, CPoint pt);
    int OnLButtonDown(unsigned int nFlags, CPoint pt);
    int OnLButtonUp(unsigned int nFlags, CPoint pt);
    int OnLButtonDblClk(unsigned int nFlags, CPoint pt);
    int OnRButtonDown(unsigned int nFlags, CPoint pt);
    int OnRButtonUp(unsigned int nFlags, CPoint pt);
    int OnRButtonDblClk(unsigned int nFlags, CPoint pt);
    int OnScroll(int nKind, unsigned int nDirection, CPoint pt);
    int OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier);
    int OnKeyUp(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier);
    int OnTimer();
    int OnFocus(int bFocus);
    int IsFocusControl();
    MControl* GetFocusControl(MControl* pControl);
    MControl* GetNextFocusableControl(MControl* pControl);
    MControl* GetPrevFocusableControl(MControl* pControl);

    // The descendant of an id (depth first, not the control itself), or null.
    MControl* GetControl(unsigned int uID);
    // Deletes a child of the control's list (the focus goes first when it
    // held it); always 0. RemoveAllControl deletes every child.
    int RemoveControl(MControl* pControl);
    void RemoveAllControl();
    // Enters the control in its window's multimedia-timer ticks; nothing
    // without a paint manager.
    void AddMTimer();

    // The cursor over the control by name: "arrow", "wait", "cross",
    // "sizewe", "sizens", "hand", "help" (exactly); other names change
    // nothing. Always 0.
    long SetCursorEx(const wchar_t* pszName);
    void SetTooltip(const wchar_t* pszTooltip);
    void SetTooltip(CString strTooltip, CRect rect);
    void ClearTooltip();
    const wchar_t* GetTooltip() const { return m_strTooltip; }
    void SetTooltipCtrlID(int nID);
    int GetTooltipCtrlID();
    HBITMAP GetDropBitmap();

protected:
    virtual void SetControlRect(CRect rect);
    virtual void SetControlVisible(int bVisible);
    virtual void SetControlWndVisible(int bVisible);
    virtual void SetControlEnabled(int bEnabled);
    virtual int OnControlTimer();
    virtual HBITMAP GetControlDropBitmap();
    virtual int OnControlMouseMove(unsigned int nFlags, CPoint pt);
    virtual int OnControlSetCursor(unsigned int nFlags, CPoint pt);
    virtual int OnControlLButtonDown(unsigned int nFlags, CPoint pt);
    virtual int OnControlLButtonUp(unsigned int nFlags, CPoint pt);
    virtual int OnControlLButtonDblClk(unsigned int nFlags, CPoint pt);
    virtual int OnControlScroll(int nKind, unsigned int nDirection, CPoint pt);
    virtual int OnControlRButtonDown(unsigned int nFlags, CPoint pt);
    virtual int OnControlRButtonUp(unsigned int nFlags, CPoint pt);
    virtual int OnControlRButtonDblClk(unsigned int nFlags, CPoint pt);
    virtual int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier);
    virtual void OnPositionChange();
    virtual void InvalidateRect(const RECT* pRect, int bErase);

    // Declares that a control of exactly this class (a derived class may
    // tick as it likes, so it is not covered) does nothing on a tick while
    // m_bRun is clear. Called from the constructor, with typeid of the class.
    void TickIdleWhileStopped(const std::type_info& exactClass) { m_pTickIdleClass = &exactClass; }

    int UseImageECM() const { return 0; }
    int PositionItem2Value(const POSITION_ITEM& item, int a, int b);

    // The cached-picture pattern every DrawControl follows. BeginCachedPicture
    // returns 1 when the picture is stale: the memory bitmap is then cx x cy
    // (cx may be wider than the control, for state strips) and holds the
    // target's pixels under the control in its first frame; the caller draws
    // into m_hMemDC and the picture counts as current. When the picture is
    // current it returns 0 and nothing is touched. BlitCachedPicture copies
    // the frame starting at xSource to the control's place in the target: one
    // BitBlt, no allocation.
    int BeginCachedPicture(HDC& hdc, int cx, int cy);
    void BlitCachedPicture(HDC& hdc, int xSource = 0);

    // State strips: every look of a control (normal, hover, pressed, ...)
    // is drawn once, side by side, into the cached picture, each slot
    // starting from the pixels beneath the control; a state change then only
    // asks for a repaint with the rebuild flag 0 and drawing is one BitBlt of
    // the shown slot. drawSlot(HDC hdcStrip, int nSlot, const CRect& rcSlot)
    // draws one slot while the picture is stale. A shown index out of range
    // shows slot 0.
    template <class DrawSlot>
    void DrawStateStrip(HDC& hdc, int nSlots, int nShown, DrawSlot drawSlot)
    {
        const int w = m_rcControl.Width(), h = m_rcControl.Height();
        if (w <= 0 || h <= 0 || nSlots < 1)
            return;
        if (BeginCachedPicture(hdc, nSlots * w, h))
            for (int i = 0; i < nSlots; ++i)
                drawSlot(m_hMemDC, i, CRect(i * w, 0, (i + 1) * w, h));
        BlitCachedPicture(hdc, (nShown < 0 || nShown >= nSlots ? 0 : nShown) * w);
    }

    // Group exclusion: calls pfnVisit for every other control that shares
    // this control's parent (the dialog's controls when the parent is the
    // dialog, the parent control's children otherwise), under the lock of
    // that list. 0 without a parent or a sibling list, else 1.
    int ForEachSibling(void (*pfnVisit)(MControl* pSibling, void* pContext), void* pContext);

    // The run flag of a timer-driven control together with the tests every
    // tick makes: the control runs its timer behaviour, is running and is
    // shown (the paint manager ticks only controls whose parents are shown).
    int IsTimerActive() const { return m_bRunTimer && m_bRun && m_bVisible ? 1 : 0; }

    MObject* m_pParent;
    PaintManager* m_pManager;
    unsigned int m_uID;
    CRect m_rcControl;
    int m_bVisible;
    int m_bEnabled;
    int m_bDragDrop;
    int m_bResponse;
    int m_bTabStop;
    int m_bDblClk;
    int m_bPressed;
    int m_bKeyDown;
    int m_bFocused;
    unsigned int m_uShortcutKey;
    unsigned int m_uShortcutModifier;
    int m_bUpdate;
    int m_bAnimate;
    int m_bRunTimer;
    int m_bRun;
    std::vector<MControl*> m_vecAreaControls;
    std::vector<MControl*> m_vecControls;
    CRITICAL_SECTION m_csArea;
    CRITICAL_SECTION m_csControls;
    MControl* m_pHotControl;
    CSize m_sizeMemDC;
    HBITMAP m_hMemBitmap;
    HDC m_hMemDC;
    HGDIOBJ m_hOldBitmap;
    CSize m_sizeAnimateDC;
    HBITMAP m_hAnimateBitmap;
    HDC m_hAnimateDC;
    HGDIOBJ m_hOldAnimateBitmap;
    CString m_strTooltip;
    HCURSOR m_hCursor;
    int m_bTrackMouseOut;
    int m_bNotifyDblClk;
    int m_bNotifyKey;
    int m_bMouseOut;

private:
    friend class DispatchGuard;
    friend void CollectStalePictures(MControl* pControl, std::vector<MControl*>& stale);
    friend void ForgetManager(MControl* pControl, PaintManager* pManager);
    // Screen readers are told of the area children too.
    friend class AccessibleView;
    // Set while a handler of this control runs that may report to the host:
    // the destructor clears the flag it points to, so the dispatch knows the
    // host deleted the control and touches nothing of it afterwards.
    bool* m_pDispatchAlive = nullptr;
    // The pixels of the cached picture as it was made: a 32-bit section of
    // that bitmap and size (a derived class may have put another in).
    DWORD* m_pMemBits = nullptr;
    HBITMAP m_hMemBitsOf = nullptr;
    CSize m_sizeMemBits;
    const std::type_info* m_pTickIdleClass = nullptr;

    void CopyProperties(const MControl& other);
    Internal::Pixels32 MemPixels() const;
    void ForgetChild(MControl* pChild);
    CPoint ChildPoint(const MControl* pChild, const CPoint& arrived, const CPoint& converted) const;
    int ButtonDown(unsigned int nFlags, CPoint pt, bool bLeft);
    int ButtonUp(unsigned int nFlags, CPoint pt, bool bLeft);
    int ButtonDblClk(unsigned int nFlags, CPoint pt, bool bLeft);
};

} // namespace Vesk
