#pragma once

#include "controls/MControlFont.h"
#include "controls/MScroll.h"

namespace Vesk {

// The container control: owns child controls, creates them by class name,
// passes their reports on to its own parent unchanged, answers their repaint
// requests, and carries a vertical and a horizontal scroll bar (children 1
// and 2) that appear when the content is larger than the panel. It draws
// nothing itself.
//
// Coordinates: the children's rectangles are in content coordinates. The
// panel shifts incoming mouse points by its scroll offsets, (content height
// - panel height) x position / range vertically and likewise horizontally;
// its own bars (ids 1 and 2) get window coordinates. The children are drawn
// at their own rectangles: panels that scroll what they show use the bars'
// positions when they draw.
//
// Layout: SetControlRect places every child with id 1 along the right edge
// and every child with id 2 along the bottom edge, m_nScrollSize thick, and
// takes the content size from the last other child of the list. Children
// added later count from the next SetControlRect, which hosts call after
// filling a panel.
//
// No factory makes a panel: a host makes one with new and hands it to its
// window (PaintManager::AddControl) or to a parent control's children, which
// then own it; give it its paint manager before filling it, so that its
// factory hands the manager on. MScrollView is the panel whose content
// scrolls as it shows. Only the window's thread calls a panel.
class VESK_API MPanel : public MControlFont {
public:
    MPanel(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1);
    // A copy takes the panel's settings and makes scroll bars of its own; it
    // starts without other children and without a paint manager.
    MPanel(const MPanel& other);
    MPanel& operator=(const MPanel& other);
    ~MPanel() override;

    void InitControl(PaintManager* pManager) override;
    int DrawSubControls(HDC& hdc, CRect rcPaint) override;
    void SetUpdate(int bUpdate, unsigned long dwBackColor) override;
    int SetControlFocus(int bFocus) override;
    int OnMousePointChange(CPoint& pt) override;
    int OnCheckMouseResponse(unsigned int nFlags, CPoint pt) override;
    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;
    long OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam) override;
    long OnControlUpdate(CRect rect, int bRebuild, MControl* pControl) override;

    // The factory. nType 0 appends the new control to the area children, 1
    // to the children; any other type keeps it in neither list and leaves it
    // to the caller. Null for an empty or unknown class name (names match
    // exactly; the panel accepts a set of its own). The new control gets the
    // panel's paint manager when the panel has one.
    virtual MControl* CreateArea(const wchar_t* pszClassName, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                                 int bVisible, int nSecond);
    virtual MControl* CreateControl(unsigned int nType, MObject* pParent, const wchar_t* pszClassName,
                                    unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                                    int nSecond);
    virtual MControl* CreateControl(const wchar_t* pszClassName, unsigned int uID, CRect rect,
                                    const wchar_t* pszTitle, int bVisible, int nSecond);

    // Moves the panel and lays out its bars and content size again (see
    // above). Public: hosts call it after filling a panel.
    void SetControlRect(CRect rect) override;

    // The bars (null after a host removed one).
    MControl* GetScrollVertical() const { return m_pScrollVertical; }
    MControl* GetScrollHorizontal() const { return m_pScrollHorizontal; }
    // Store the content size only; the next SetControlRect computes it anew.
    void SetVirtualHeight(int nHeight) { m_nVirtualHeight = nHeight; }
    void SetVirtualWidth(int nWidth) { m_nVirtualWidth = nWidth; }
    int GetVirtualHeight() const { return m_nVirtualHeight; }
    int GetVirtualWidth() const { return m_nVirtualWidth; }
    // Wheel scrolling and the shifting of mouse points.
    void SetEnableScroll(int bEnable) { m_bEnableScroll = bEnable; }
    int GetEnableScroll() const { return m_bEnableScroll; }
    // Depth-first search of the descendants by id.
    MControl* GetControl(unsigned int uID);

protected:
    virtual int OnControlKeyUp(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier);

    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlVisible(int bVisible) override;
    void SetControlWndVisible(int bVisible) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlTimer() override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDblClk(unsigned int nFlags, CPoint pt) override;
    int OnControlScroll(int nKind, unsigned int nDirection, CPoint pt) override;
    int OnControlRButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlRButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlRButtonDblClk(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    // The content offsets of the current bar positions (0 while the content
    // fits that way).
    int VerticalOffset() const;
    int HorizontalOffset() const;

    // Shows a bar exactly when the content does not fit and gives it the
    // content size as its range; repaints it when either changed its look.
    // Lists that lay out their own rows fit their bar with it after the
    // panel's layout.
    void FitScrollBar(MScroll* pBar, int bNeeded, int nRange);

    int m_bInitialized;
    int m_nVirtualHeight;
    int m_nVirtualWidth;
    CScrollVertical* m_pScrollVertical;
    CScrollHorizontal* m_pScrollHorizontal;
    int m_nScrollSize;
    int m_bEnableScroll;

private:
    friend class MScroll;
    void CreateScrollBars();
    // True when the control lies inside this panel (at any depth).
    bool HoldsControl(const MControl* pControl) const;
    // A bar of the panel is being deleted.
    void ForgetScrollBar(const MScroll* pBar);
};

} // namespace Vesk
