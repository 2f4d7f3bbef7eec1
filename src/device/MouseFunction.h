#pragma once

#include "buttons/PushButtons.h"
#include "lists/ComboBox.h"

namespace Vesk {

class FunctionGroup;

// The buttons of the page on which each mouse button gets its function.
//
// MButton2 and MComboBox2 form groups: members of one group (siblings whose
// class name is "MButton2" or "MComboBox2" and whose group name is the same,
// exactly; "MouseFunction" by default) exclude each other, so a function is
// either a plain button or a combo whose list offers more. Selecting one
// unselects the others whatever their visibility or enabled state; a
// disabled member keeps its disabled look. A selected member always shows
// its pressed look (frame 2).

// A flat, selectable button. A press inside reports (id, 1, 0, 0); every
// release inside selects it, unselects the rest of its group and reports
// (id, 2, 0, 0), also when the press began elsewhere.
class VESK_API MButton2 : public MButton {
public:
    MButton2(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    MButton2(const MButton2& other);
    MButton2& operator=(const MButton2& other);
    ~MButton2() override;

    const wchar_t* GetClassNameW() const override;
    int SetControlFocus(int bFocus) override;

    int GetCheck();
    // Ignored while disabled; selecting unselects the rest of the group. No report.
    int SetCheck(int bCheck);
    // Sets the flag without the enabled test and without the group.
    void SetControlCheck(int bCheck);
    void SetGroupName(const wchar_t* pszGroupName);
    CString GetGroupName();
    int ResetGroupCheck();

protected:
    friend class FunctionGroup;

    void DrawControl(HDC& hdc, CRect rcPaint) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;

    int m_bCheck;
    int m_bFocus;
    CString m_strGroupName;
};

// A combo drawn flat like MButton2 and taking part in its groups: a click
// selects it, unselects the rest of the group and opens its list. The
// release itself reports nothing; a row chosen in the list is reported as
// the combo's (id, 2, index, 0).
class VESK_API MComboBox2 : public MComboBox {
public:
    MComboBox2(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    MComboBox2(const MComboBox2& other);
    MComboBox2& operator=(const MComboBox2& other);
    ~MComboBox2() override;

    const wchar_t* GetClassNameW() const override;
    int SetControlFocus(int bFocus) override;

    int GetCheck();
    int SetCheck(int bCheck);
    void SetControlCheck(int bCheck);
    void SetGroupName(const wchar_t* pszGroupName);
    CString GetGroupName();
    int ResetGroupCheck();

protected:
    friend class FunctionGroup;

    void DrawControl(HDC& hdc, CRect rcPaint) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;

    int m_bCheck;
    int m_bFocus;
    CString m_strGroupName;
};

// A skinned push button that toggles a check on every click: a press inside
// reports (id, 1, 0, 0), every release inside toggles and reports
// (id, 2, 0, 0). Checked, it shows its pressed frame.
class VESK_API MButton3 : public MButton {
public:
    MButton3(MObject* pParent, unsigned int uID, CRect rect, int bVisible = 1, int bEnabled = 1);
    MButton3(const MButton3& other);
    MButton3& operator=(const MButton3& other);
    ~MButton3() override;

    int GetCheck();
    // Stored (and repainted) while enabled.
    int SetCheck(int bCheck);

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;

    int m_bCheck;
};

} // namespace Vesk
