#pragma once

#include "controls/MControlFont.h"
#include "transient/AirBladderTypes.h"

namespace Vesk {

class PushIconShared;

// The push buttons. Every one of them draws all its looks once, side by side,
// into its cached picture (normal, hover, pressed, disabled, each starting
// from the window pixels beneath the button) and then shows the slot of its
// state, so a state change only asks for a repaint without a rebuild.
//
// Reports to the parent (id, code, 0, 0): 1 when the left button goes down
// inside the enabled button, 2 when it comes up inside after a press on it;
// a LongPressButton also reports 32 every further 300 ms while it is held.
// A report is always the last thing a handler does: the host may delete the
// button from its handler.
//
// Icons loaded with SetIconImage belong to the button; a copy gets its own
// copy of the icon. State images belong to the window's image cache.

// A skinned button: state image i stretched over slot i (corners of
// m_nFrameSize pixels kept) and the title centred on it. Factory name
// "MButton" (both factories).
// Owned, as every control, by the list that holds it; only the window's
// thread calls it.
class VESK_API MButton : public MControlFont {
public:
    MButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr, int bVisible = 1,
            int bEnabled = 1);
    MButton(const MButton& other);
    MButton& operator=(const MButton& other);
    ~MButton() override;

    // An owned icon strip straight from a file of the skins folder: frame
    // width = width / count (a count below 1 counts as 1). A file that cannot
    // be loaded returns 0 and keeps the icon the button had. No repaint.
    int SetIconImage(const wchar_t* pszFileName, int nCount);
    // The corner size kept unscaled when the state image is stretched.
    void SetFrameSize(int nFrameSize);
    // Where GDI+ titles go, relative to the button (empty: the whole button).
    void SetTextRect(CRect rect);

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    // Draws the slots of the image buttons: state image i unscaled at the
    // slot's top-left and the icon's first frame near the middle.
    void DrawImageSlots(HDC& hdc);

    int m_nState;                  // 0 normal, 1 hover, 2 pressed, 3 disabled; also the slot shown
    int m_nFrameSize;              // corner size of the stretched state image
    Gdiplus::Image* m_pIconImage;  // owned
    int m_nIconWidth;
    int m_nIconHeight;
    int m_nIconCount;
    CRect m_rcIcon;
    CRect m_rcText;

private:
    friend class PushIconShared;
    void CopyButton(const MButton& other);
};

// An image-only button that can show the title in a balloon while hovered.
// Factory name "CImageButton" (both factories).
// Owned, as every control, by the list that holds it; only the window's
// thread calls it.
class VESK_API CImageButton : public MButton {
public:
    CImageButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr,
                 int bVisible = 1, int bEnabled = 1);
    CImageButton(const CImageButton& other);
    CImageButton& operator=(const CImageButton& other);
    ~CImageButton() override;

    // Where the hover balloon sits: 0 none, 1 right of the button, 2 left.
    void SetAlrBladderMode(AIRBLADDER_MODE nMode);
    // Shows the balloon with the title while hovered, hides it otherwise.
    void SetAirBladderInfo();

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;

    AIRBLADDER_MODE m_nBladderMode;
};

// An image-only button that repeats a report (code 32) while it is held.
// It ticks with the window's multimedia timer: the host adds it with
// AddMTimer once the button has its paint manager. The repeat ends with the
// press, whatever ends it: a release, a lost capture or deactivated window,
// hiding, disabling, or deleting the button. Factory name "LongPressButton"
// (panels' factory only).
// Owned, as every control, by the list that holds it; only the window's
// thread calls it.
class VESK_API LongPressButton : public MButton {
public:
    LongPressButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr,
                    int bVisible = 1, int bEnabled = 1);
    LongPressButton(const LongPressButton& other);
    LongPressButton& operator=(const LongPressButton& other);
    ~LongPressButton() override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlVisible(int bVisible) override;
    int OnControlTimer() override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;

    DWORD m_dwPressTick;  // the press, then each repeat (Internal::TickCount)

private:
    // Ends a press without a report: no repeat, normal (or disabled) look.
    void StopRepeat();
};

// A text-only button whose text colour shows its state. It leaves the
// cursor alone. Factory name "CTextButton" (both factories).
// Owned, as every control, by the list that holds it; only the window's
// thread calls it.
class VESK_API CTextButton : public MControlFont {
public:
    CTextButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr,
                int bVisible = 1, int bEnabled = 1);
    CTextButton(const CTextButton& other);
    CTextButton& operator=(const CTextButton& other);
    ~CTextButton() override;

    // The text colours of the four states. No repaint; the text brush keeps
    // its colour (the button draws with GDI, which drops the alpha).
    void SetTextButtonColor(Gdiplus::Color clrNormal, Gdiplus::Color clrHover, Gdiplus::Color clrPressed,
                            Gdiplus::Color clrDisabled);

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;

    Gdiplus::Color m_clrHover;
    Gdiplus::Color m_clrPressed;
    Gdiplus::Color m_clrDisabled;
    int m_nState;
};

// A skinned button with an icon beside the title; the title takes the
// colour of the state. Factory name "CIconButton" (both factories).
// Owned, as every control, by the list that holds it; only the window's
// thread calls it.
class VESK_API CIconButton : public MControlFont {
public:
    CIconButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr,
                int bVisible = 1, int bEnabled = 1);
    CIconButton(const CIconButton& other);
    CIconButton& operator=(const CIconButton& other);
    ~CIconButton() override;

    // As MButton's. An icon of one frame shows in every state, else frame i
    // shows in state i.
    int SetIconImage(const wchar_t* pszFileName, int nCount);
    // The title colours of the four states (GDI: the alpha is dropped).
    void SetTextButtonColor(Gdiplus::Color clrNormal, Gdiplus::Color clrHover, Gdiplus::Color clrPressed,
                            Gdiplus::Color clrDisabled);
    // rcIcon places the icon (its left edge, relative to the button).
    void SetTextRect(CRect rcText, CRect rcIcon);
    void SetFrameSize(int nFrameSize);

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    int m_nState;
    int m_nFrameSize;
    Gdiplus::Image* m_pIconImage;  // owned
    int m_nIconWidth;
    int m_nIconHeight;
    int m_nIconCount;
    CRect m_rcIcon;
    CRect m_rcText;
    Gdiplus::Color m_clrHover;
    Gdiplus::Color m_clrPressed;
    Gdiplus::Color m_clrDisabled;

private:
    friend class PushIconShared;
    void CopyButton(const CIconButton& other);
};

// A picture (the whole image stretched over the control) that shows its
// title in a balloon while the pointer is over it. It sends no report.
// Factory name "CHelpButton" (both factories).
// Owned, as every control, by the list that holds it; only the window's
// thread calls it.
class VESK_API CHelpButton : public MControlFont {
public:
    CHelpButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr,
                int bVisible = 1, int bEnabled = 1);
    CHelpButton(const CHelpButton& other);
    CHelpButton& operator=(const CHelpButton& other);
    ~CHelpButton() override;

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
};

} // namespace Vesk
