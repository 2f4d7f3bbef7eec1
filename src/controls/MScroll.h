#pragma once

#include "controls/MControlFont.h"

namespace Vesk {

// The scroll-bar model: a range (positions run 0 ... range), a position, a
// page size, a line size and a thumb rectangle in window coordinates. The
// direction classes below add their geometry, the mouse (thumb dragging and
// page clicks) and skin drawing.
//
// A bar reports only what the user does: a thumb drag or a page click sends
// its parent OnBaseMessage(id, kCodePosition, new position, 0). Setting
// values from code is never reported, and none of the setters repaints;
// their callers ask for the repaint.
//
// A bar is inactive (not scrollable) while its page is not smaller than its
// range: it then ignores the mouse and draws only what lies beneath it.
//
// A panel makes its two bars itself (children 1 and 2) and owns them; a
// control that scrolls something of its own may make a bar with new and
// keep it among its children. Only the window's thread calls a bar.
class VESK_API MScroll : public MControlFont {
public:
    MScroll(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1);
    // Copies share the image strip (the window's cache owns it).
    MScroll(const MScroll& other);
    MScroll& operator=(const MScroll& other);
    ~MScroll() override;

    // Moves the thumb by a pixel delta, as far as the track allows, and
    // reports the new position; the pixels actually moved. 0 here.
    virtual int MoveRange(int nDelta);
    // Recompute the page size (when derived), the thumb and the scrollable
    // flag from range and position; the position. 0 here.
    virtual int SetRange();
    // As SetRange, with the position mapped against range minus the bar's
    // length (content positions of a view one bar long). 0 here.
    virtual int SetRangeEx();

    // Reports of end children (arrow buttons): ids 1 and 3 step back by a
    // line, ids 2 and 4 forward, when their lParam is 2. Nothing is passed on.
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;

    int GetScrollMaxRange() const { return m_nMaxRange; }
    int GetScrollCurrentPos() const { return m_nCurrentPos; }
    // 1 while a move of the user's is being reported.
    int IsChangeing() const { return m_bChangeing; }

    int SetScrollCurrentPos(int nPos);
    // The position, mapped by SetRangeEx (a horizontal bar keeps its thumb).
    int SetScrollCurrentPosEx(int nPos);
    // The range; a derived page size is derived again.
    int SetScrollMaxRange(int nRange);
    // A non-zero page is kept as it is from now on (0 derives it again); a
    // non-zero line becomes the line step.
    int SetScrollSize(int nPage, int nLine);
    int SetScrollInfo(int nRange, int nPos, int nPage, int nLine);
    // position + rows x line step, kept within 0 ... range; 1 if the position
    // changed. Neither reported nor repainted.
    int ScrollRow(int nRows);

protected:
    // The panel that owns a bar lays it out and reads its thumb.
    friend class MPanel;
    // Screen readers read and set the position as a drag does.
    friend class AccessibleView;

    void DrawControl(HDC& hdc, CRect rcPaint) override;
    // Stores the rectangle, recomputes the thumb and places the end
    // children: id 6 and 7 at the top and bottom ends, 4 and 5 at the left
    // and right ends, each m_nArrowSize long; they are shown exactly while
    // the bar is scrollable.
    void SetControlRect(CRect rect) override;

    // The work of the direction classes, along y (bVertical) or x.
    // SetRange / SetRangeEx: bAgainstView maps the position against range
    // minus the bar's length. Returns the position.
    int ComputeThumb(bool bVertical, bool bAgainstView);
    // MoveRange: moves the thumb, derives the position and reports it.
    int MoveThumb(bool bVertical, int nDelta);
    // The share of a delta that keeps the thumb on the track (never the
    // opposite way).
    int ClampToTrack(bool bVertical, int nDelta) const;
    // The thumb length on a track of nTrack pixels: the page's share of the
    // track, raised to 100 where the track has 50 to spare beyond that (else
    // track - 50), and always within 1 ... track (0 without a track).
    int ThumbLength(int nTrack) const;
    // The mouse; nDragPos is the direction class's drag coordinate.
    int MouseMove(bool bVertical, int& nDragPos, CPoint pt);
    int MouseDown(bool bVertical, int& nDragPos, CPoint pt);
    int MouseUp(bool bVertical, int& nDragPos, CPoint pt);
    // Takes a strip from the window's cache (a resource of the library
    // module, or a skins-folder file); null without a paint manager or image.
    ImgResInfo* TakeStrip(unsigned int uResID, const CString& strType, int nCount);
    ImgResInfo* TakeStrip(const wchar_t* pszFileName, int nCount);

    int m_nThumbState;
    int m_bHover;
    int m_bScrollable;
    int m_nArrowSize;
    int m_nMaxRange;
    int m_nCurrentPos;
    int m_nPageSize;
    int m_nLineSize;
    CRect m_rcThumb;
    int m_bAutoPage;
    int m_bChangeing;
};

// The vertical bar. Skin: three frames side by side (image width / 3 by the
// image height): 0 the track, 1 the thumb under the mouse, 2 the thumb
// otherwise (also while dragged). Default image: the library's resource of
// the paint manager's vertical id, or "img_scroll_v.png" when the id is 0.
// A panel's child 1 (see MScroll for who owns a bar).
class VESK_API CScrollVertical : public MScroll {
public:
    CScrollVertical(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1);
    CScrollVertical(const CScrollVertical& other);
    CScrollVertical& operator=(const CScrollVertical& other);

    int MoveRange(int nDelta) override;
    int SetRange() override;
    int SetRangeEx() override;

    void InitControl(PaintManager* pManager) override;
    // Strips from the window's cache; the resource form reads the library
    // module. The frame size is that of the table above, whatever the count.
    int SetImage(unsigned int uResID, CString strType, int nCount) override;
    int SetImage(const wchar_t* pszFileName, int nCount) override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;

    // The mouse y at the last drag step; -1 when not dragging.
    int m_nDragPos;
};

// The horizontal bar. Skin: four frames stacked top to bottom (image height
// / 4 high; the full image width from a resource, width / 3 from a file):
// 0 not drawn, 1 the thumb, 2 the thumb under the mouse, 3 the thumb
// dragged. Default image: the library's resource of the paint manager's
// horizontal id, or "img_scroll_h.png" when the id is 0. A panel's child 2
// (see MScroll for who owns a bar).
class VESK_API CScrollHorizontal : public MScroll {
public:
    CScrollHorizontal(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1);
    CScrollHorizontal(const CScrollHorizontal& other);
    CScrollHorizontal& operator=(const CScrollHorizontal& other);

    int MoveRange(int nDelta) override;
    int SetRange() override;

    void InitControl(PaintManager* pManager) override;
    int SetImage(unsigned int uResID, CString strType, int nCount) override;
    int SetImage(const wchar_t* pszFileName, int nCount) override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;

    // The mouse x at the last drag step; -1 when not dragging.
    int m_nDragPos;
};

} // namespace Vesk
