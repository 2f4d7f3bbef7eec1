#pragma once

// The buttons that keep a checked state: check box, radio button, select
// button, on/off switch and text check button.
//
// They draw as the push buttons do: every look is rendered once, side by
// side, into the control's cached picture (each slot starting from the
// pixels under the control), and a change of look only shows another slot.
//
// Check, radio and text check buttons have eight looks, which are also the
// frames of their image strip: 0 normal, 1 hover, 2 pressed, 3 disabled,
// and 4 to 7 the same looks checked. Select buttons have four: 0 normal,
// 1 hover, 2 selected (also while pressed), 3 disabled. A switch has four
// slots (0 normal, 1 hover, 3 disabled) drawn from the strip of its current
// value.
//
// Reports to the parent: code 2 for a click (the switch adds its new value
// as lParam), code 7 with the resulting check value when the space bar (once
// the button has the keyboard focus) or the shortcut key toggled or checked
// it. SetCheck and the other setters never report.
//
// Groups: radio and select buttons uncheck the other members of their group
// when they become checked. A group is the set of siblings (the dialog's
// controls, or a parent control's children) of the same class name whose
// group name equals exactly, case included.
#include "controls/MControlFont.h"

namespace Vesk {

class ToggleShared;

#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4251)  // GDI+ colour members are reached only through the class
#endif

// A check box: the box (frames 0 to 7 of its strip) at the left, the title
// 8 px after it; a click or Space toggles it. Factory name "CCheckButton"
// (both factories).
// Owned, as every control, by the list that holds it; only the window's
// thread calls it.
class VESK_API CCheckButton : public MControlFont {
public:
    CCheckButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr, int bVisible = 1,
                 int bEnabled = 1);
    CCheckButton(const CCheckButton& other);
    CCheckButton& operator=(const CCheckButton& other);
    ~CCheckButton() override;

    // The strip is taken from the window's cache as MControlFont does, but
    // without a repaint; 0 (old strip kept) without a paint manager or image.
    int SetImage(unsigned int uResID, CString strType, int nCount) override;
    int SetImage(const wchar_t* pszFileName, int nCount) override;
    // The keyboard focus arms the space bar.
    int SetControlFocus(int bFocus) override;

    int GetCheck() const { return m_bCheck; }
    // Stores the value as given (any non-zero value shows checked); ignored
    // while disabled. Answers the check value after the call.
    int SetCheck(int bCheck);

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    Gdiplus::Color m_clrCheckText;
    int m_nState;
    int m_bCheck;
    int m_bMouseDown;
    int m_bKeyFocus;

private:
    friend class ToggleShared;
};

// A radio button: a click or key checks it (never unchecks it) and unchecks
// the rest of its group. GetClassNameW answers "RadioButton" (the name its
// group is found by); the factory name is "CRadioButton" (both factories).
// Owned, as every control, by the list that holds it; only the window's
// thread calls it.
class VESK_API CRadioButton : public MControlFont {
public:
    CRadioButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr, int bVisible = 1,
                 int bEnabled = 1);
    CRadioButton(const CRadioButton& other);
    CRadioButton& operator=(const CRadioButton& other);
    ~CRadioButton() override;

    const wchar_t* GetClassNameW() const override;
    int SetImage(unsigned int uResID, CString strType, int nCount) override;
    int SetImage(const wchar_t* pszFileName, int nCount) override;
    int SetControlFocus(int bFocus) override;

    int GetCheck() const { return m_bCheck; }
    // Ignored while disabled. Becoming checked unchecks the rest of the group.
    int SetCheck(int bCheck);
    // Stores the value and its look only: no group reset, also while disabled.
    void SetControlCheck(int bCheck);
    void SetGroupName(const wchar_t* pszGroupName);
    CString GetGroupName() const { return m_strGroupName; }
    // Unchecks the other members of the group, silently; 0 without a parent.
    int ResetGroupCheck();

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    Gdiplus::Color m_clrCheckText;
    int m_nState;
    int m_bCheck;
    int m_bMouseDown;
    int m_bKeyFocus;
    CString m_strGroupName;

private:
    friend class ToggleShared;
};

// A tab-like button, one selected per group. Its group reset leaves hidden
// and disabled members alone. GetClassNameW and the factory name are both
// "CSelectButton" (both factories).
// Owned, as every control, by the list that holds it; only the window's
// thread calls it.
class VESK_API CSelectButton : public MControlFont {
public:
    CSelectButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr, int bVisible = 1,
                  int bEnabled = 1);
    CSelectButton(const CSelectButton& other);
    CSelectButton& operator=(const CSelectButton& other);
    ~CSelectButton() override;

    const wchar_t* GetClassNameW() const override;
    int SetImage(unsigned int uResID, CString strType, int nCount) override;
    int SetImage(const wchar_t* pszFileName, int nCount) override;
    int SetControlFocus(int bFocus) override;

    int GetCheck() const { return m_bCheck; }
    int SetCheck(int bCheck);
    void SetControlCheck(int bCheck);
    void SetGroupName(const wchar_t* pszGroupName);
    CString GetGroupName() const { return m_strGroupName; }
    int ResetGroupCheck();

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    int m_nState;
    int m_bCheck;
    int m_bMouseDown;
    int m_bKeyFocus;
    CString m_strGroupName;

private:
    friend class ToggleShared;
};

// An on/off switch drawn from two strips it owns, one per value. No title,
// no keys. Factory name "CSwitchButton" (both factories).
// Owned, as every control, by the list that holds it; only the window's
// thread calls it.
class VESK_API CSwitchButton : public MControlFont {
public:
    CSwitchButton(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    // A copy holds copies of the two strips.
    CSwitchButton(const CSwitchButton& other);
    CSwitchButton& operator=(const CSwitchButton& other);
    ~CSwitchButton() override;

    int GetCheck() const { return m_bCheck; }
    // Stores the value, also while disabled. Answers it.
    int SetCheck(int bCheck);
    // Both strips from files of the skins folder, each cut into nCount
    // frames (below 1 counts as 1). A file that cannot be loaded keeps the
    // strip that look had. 1 only when both were loaded.
    int SetImage(const wchar_t* pszCheckFile, const wchar_t* pszUncheckFile, int nCount);
    // 1 when both looks have a strip.
    int HasImage() const { return m_pCheckImage && m_pUncheckImage ? 1 : 0; }

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    int m_nState;
    Gdiplus::Image* m_pCheckImage;
    Gdiplus::Image* m_pUncheckImage;
    int m_nCheckWidth;
    int m_nCheckHeight;
    int m_nUncheckWidth;
    int m_nUncheckHeight;
    int m_bCheck;
    int m_bMouseDown;

private:
    friend class ToggleShared;
};

// A check button whose look lies mostly in its text colour (always drawn
// with GDI+, centred). Factory name "TextCheckButton" (the window's factory
// only: a panel makes it with new).
// Owned, as every control, by the list that holds it; only the window's
// thread calls it.
class VESK_API TextCheckButton : public MControlFont {
public:
    TextCheckButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle = nullptr,
                    int bVisible = 1, int bEnabled = 1);
    TextCheckButton(const TextCheckButton& other);
    TextCheckButton& operator=(const TextCheckButton& other);
    ~TextCheckButton() override;

    int SetControlFocus(int bFocus) override;

    int GetCheck() const { return m_bCheck; }
    int SetCheck(int bCheck);
    // Normal, hover, pressed and disabled text colours; no repaint.
    void SetTextButtonColor(Gdiplus::Color clrNormal, Gdiplus::Color clrHover, Gdiplus::Color clrPressed,
                            Gdiplus::Color clrDisabled);

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    int m_nState;
    int m_bCheck;
    int m_bMouseDown;
    int m_bKeyFocus;
    Gdiplus::Color m_clrHover;
    Gdiplus::Color m_clrPressed;
    Gdiplus::Color m_clrDisabled;

private:
    friend class ToggleShared;
};

#if defined(_MSC_VER)
#pragma warning(pop)
#endif

} // namespace Vesk
