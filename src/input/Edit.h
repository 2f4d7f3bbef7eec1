#pragma once

#include "controls/MControlFont.h"

namespace Vesk {

class CEditWnd;  // the native edit overlay of MEdit (library-internal)
template <class Owner>
class OwnedEditOverlay;

// The plain text box. At rest it draws a four-look background frame, its
// text (mask characters in password mode, the tip while it has no text) and
// an optional icon at its right end. A press on the text (or gaining the
// focus) lays a native edit window exactly over the text rectangle, which
// takes the keyboard and mirrors every change into the title; losing the
// focus in the window commits the text and hides the edit again.
//
// Looks (also the frame of the skin strip): 0 normal, 1 hover, 2 editing,
// 3 disabled. The title is the text: SetTitle/SetControlTitle set it,
// GetControlTitle (and GetTitle) end an edit first, GetTitleEx does not.
//
// Reports (id, code, 0, 0): 30 an edit started; 26 the user changed the text
// (the title holds it already); 29 an edit ended, and also whenever the edit
// loses the keyboard (focus to another program, or just before the edit
// ends); 1 a press on the text (and Space while focused); 2 the release of
// that press (and Space after 1); 9 a press on the icon, 31 its release.
// Every report comes last: the host may delete the edit from its handler.
//
// Style settings (password, multi-line, digits only, read-only state,
// alignment, password character) and the font reach the native edit when it
// is made: they apply after the next change of the rectangle, which
// destroys it. Limit, text, focus and selection apply at every edit.
//
// Copies take the settings, the title and a copy of the icon; they start
// without a native edit. The icon belongs to the edit.
class VESK_API MEdit : public MControlFont {
public:
    MEdit(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTipInfo = nullptr, int bVisible = 1,
          int bEnabled = 1);
    MEdit(const MEdit& other);
    MEdit& operator=(const MEdit& other);
    ~MEdit() override;

    // The title without a repaint, a report or a change of the native edit
    // (null counts as empty).
    void SetEditText(const wchar_t* pszText);
    // The native edit's text while it is shown, else the title.
    CString GetEditText();
    // The title, without ending an edit.
    CString GetTitleEx();
    // The placeholder drawn while the title is empty (null = none). No repaint.
    void SetTipInfo(const wchar_t* pszTipInfo);
    // 1 while the native edit is shown and has the keyboard.
    int IsEditFocused();
    // A fixed text rectangle (window client coordinates); without one the
    // rectangle follows the control (CalcTextRect). A change of the control
    // rectangle computes it again.
    void SetTextRect(CRect rect);
    CRect GetTextRect();
    // An owned icon strip from a file of the skins folder, shown near the
    // right edge: frame width = width / count (a count below 1 counts as 1).
    // A file that cannot be loaded returns 0 and keeps the icon the edit had.
    // No repaint.
    int SetIconImage(const wchar_t* pszFileName, int nCount);
    // The text colour as a Windows RGB value.
    DWORD GetEditTextColor();
    // The background of the native edit (Windows RGB); 0xFFFFFFFF leaves the
    // edit its own colours. Taken at the edit's first colour request.
    void SetEditBKColor(DWORD clrBack) { m_clrEditBK = clrBack; }
    DWORD GetEditBKColor() const { return m_clrEditBK; }
    void SetLimitText(int nLimit) { m_nLimitText = nLimit; }
    int GetLimitText() const { return m_nLimitText; }
    void SetPassWordChar(wchar_t chPassWord) { m_chPassWord = chPassWord; }
    wchar_t GetPassWordChar() const { return m_chPassWord; }
    void EnablePassWord(int bPassWord) { m_bPassWord = bPassWord; }
    int IsPassWordMode() const { return m_bPassWord; }
    void EnableMultLine(int bMultLine) { m_bMultLine = bMultLine; }
    int IsMultLineMode() const { return m_bMultLine; }
    void SetReadOnly(int bReadOnly) { m_bReadOnly = bReadOnly; }
    int IsReadOnly() const { return m_bReadOnly; }
    void SetNumberOnly(int bNumberOnly) { m_bNumberOnly = bNumberOnly; }
    int IsNumberOnly() const { return m_bNumberOnly; }
    // 0: typed characters (and the keys that delete or paste) do nothing in
    // the native edit, which still shows and moves the caret.
    void EnableCharMessage(int bCharMessage) { m_bCharMessage = bCharMessage; }
    int GetCharMessage() const { return m_bCharMessage; }
    // Replaces the native edit. One that is replaced is detached and
    // destroyed, so it never calls back into the edit.
    void SetEditWindow(CEditWnd* pEditWnd);

    void SetControlTitle(const wchar_t* pszTitle) override;
    CString GetControlTitle() override;
    int SetControlFocus(int bFocus) override;

protected:
    void ShowEdit();
    void HideEdit();
    CRect CalcTextRect(int bRecompute);

    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlRect(CRect rect) override;
    void SetControlVisible(int bVisible) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    CString m_strTipInfo;
    int m_bPassWord;
    int m_bMultLine;
    int m_bReadOnly;
    int m_bNumberOnly;
    int m_bCharMessage;
    int m_nLimitText;
    wchar_t m_chPassWord;
    DWORD m_clrEditBK;
    int m_nEditState;
    int m_nFrameCorner;
    Gdiplus::Image* m_pIconImage;
    int m_nIconWidth;
    int m_nIconHeight;
    int m_nIconCount;
    CRect m_rcIcon;
    CRect m_rcText;
    int m_bTextRectSet;
    int m_nIconState;
    CEditWnd* m_pEditWnd;

private:
    friend class OwnedEditOverlay<MEdit>;
    void CopyEdit(const MEdit& other);
    void PlaceIcon();
    bool OnIcon(const CPoint& pt) const;
    // Where the native edit lies: the text rectangle, or a band of the font's
    // height across the control when that is empty.
    CRect OverlayRect();
    // ShowEdit: false when the host deleted the edit from a report.
    bool StartEdit();
    // Ends an open edit without its report (see EditSession::Finish).
    int EndEdit();
};

} // namespace Vesk
