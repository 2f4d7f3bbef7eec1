#pragma once

#include "controls/MPanel.h"

#include <ole2.h>
#include <richedit.h>

namespace Vesk {

class CTxtWinHost;

// The multi-line, optionally formatted text editor. It lays no native window
// over itself: it hosts the platform's windowless text services and draws
// their output in the window's paint pass. The window's messages reach it
// through the paint manager's raw pass (OnWindowMessage) and go on to the
// services; the services call back into a private host object.
//
// Text services exist from InitControl (when the editor joins a paint
// manager) to the destructor. Without them the editor is empty and inert:
// SetControlTitle only stores its text, which becomes the initial text, and
// every operation gives its neutral result (TxSendMessage 1, most others 0
// or empty).
//
// Reports to the parent (id, code, 0, 0): 1 when the left button goes down
// inside the enabled editor, 2 when it comes up inside after that press; the
// reports of its scroll bars (ids 1 and 2, code 8) pass on unchanged. Text
// changes are not reported; the text is mirrored into the title, so that the
// placeholder (the tip) shows while the editor is empty. A report is the last
// thing a handler does: the host may delete the editor from it.
//
// The context menu (Undo, Redo, Cut, Copy, Paste, Clear, Select all) runs
// the platform's modal menu loop, which dispatches every message of the
// thread meanwhile; the editor touches nothing of itself afterwards if it was
// deleted during the loop.
class VESK_API MRichEdit : public MPanel {
public:
    MRichEdit(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTipInfo = nullptr, int bVisible = 1,
              int bSecond = 1);
    // A copy takes the settings, the title and the tip; it starts without
    // text services (it makes its own when it joins a paint manager).
    MRichEdit(const MRichEdit& other);
    // Assignment takes the settings, title and tip; the editor keeps its own
    // text services and their text.
    MRichEdit& operator=(const MRichEdit& other);
    ~MRichEdit() override;

    void InitControl(PaintManager* pManager) override;
    int SetControlFocus(int bFocus) override;
    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;
    // Lays out the text area: the rectangle less the text padding, less the
    // vertical bar while it shows (multi-line), the horizontal bar along its
    // bottom (sideways scrolling); the text never leaves the rectangle.
    void SetControlRect(CRect rect) override;
    void SetTextFont(CString strFontName) override;
    void SetTextColor(Gdiplus::Color clrText) override;
    void SetControlTitle(const wchar_t* pszTitle) override;
    CString GetControlTitle() override;

    // A message to the text services: their result (S_OK is 0), with the
    // message's own result in *plResult when given. 1 without services,
    // *plResult untouched.
    virtual HRESULT TxSendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* plResult);
    // The services redrew part of the view. 1.
    virtual int OnTxViewChanged(int bUpdate);
    // A notification of the services (EN_CHANGE: the title follows the text).
    virtual void OnTxNotify(DWORD iNotify, void* pv);

    // ---- text ---------------------------------------------------------
    long GetTextLength(DWORD dwFlags = GTL_DEFAULT);
    long StreamIn(int nFormat, EDITSTREAM& es);
    long StreamOut(int nFormat, EDITSTREAM& es);
    // Rich text from or to a file. 0 on success; otherwise a Win32 error
    // code: ERROR_OPEN_FAILED when the file cannot be opened (the text is
    // then untouched), ERROR_READ_FAULT / ERROR_WRITE_FAULT when reading or
    // writing failed, the stream's own error, or ERROR_NOT_READY without text
    // services.
    long LoadRtf(const wchar_t* pszPath);
    long SaveRtf(const wchar_t* pszPath);
    int GetModify();
    void SetModify(int bModified = 1);
    void GetSel(CHARRANGE& cr);
    void GetSel(long& nStartChar, long& nEndChar);
    int SetSel(CHARRANGE& cr);
    int SetSel(long nStartChar, long nEndChar);
    void ReplaceSel(const wchar_t* pszNewText, int bCanUndo = 0);
    void ReplaceSelW(const wchar_t* pszNewText, int bCanUndo = 0);
    CString GetSelText();
    int SetSelAll();
    int SetSelNone();
    int GetZoom(int& nNum, int& nDen);
    // 0 (nothing sent) when a value is negative or above 64.
    int SetZoom(int nNum, int nDen);
    int SetZoomOff();
    WORD GetSelectionType();
    int GetAutoURLDetect();
    int SetAutoURLDetect(int bAutoDetect = 1);
    DWORD GetEventMask();
    DWORD SetEventMask(DWORD dwEventMask);
    // The text from nStartChar up to nEndChar (-1: the end), both clamped
    // into the text; empty when the range is empty.
    CString GetTextRange(long nStartChar, long nEndChar);
    void HideSelection(int bHide = 1, int bChangeStyle = 0);
    void ScrollCaret();
    int InsertText(long nInsertAfterChar, const wchar_t* pszText, int bCanUndo = 0);
    int AppendText(const wchar_t* pszText, int bCanUndo = 0);
    DWORD GetDefaultCharFormat(CHARFORMAT2W& cf);
    int SetDefaultCharFormat(CHARFORMAT2W& cf);
    DWORD GetSelectionCharFormat(CHARFORMAT2W& cf);
    int SetSelectionCharFormat(CHARFORMAT2W& cf);
    int SetWordCharFormat(CHARFORMAT2W& cf);
    DWORD GetParaFormat(PARAFORMAT2& pf);
    int SetParaFormat(PARAFORMAT2& pf);
    int CanUndo();
    int CanRedo();
    int CanPaste(UINT nFormat = 0);
    int Undo();
    int Redo();
    // Removes the whole text (the menu's Clear removes the selection only).
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    int GetLineCount();
    // Line nIndex, at most nMaxChars characters (1 ... 65535; anything else
    // gives an empty text).
    CString GetLine(int nIndex, int nMaxChars);
    int LineIndex(int nLine = -1);
    int LineLength(int nLine = -1);
    long LineFromChar(long nIndex);
    int LineScroll(int nLines, int nChars = 0);
    CPoint PosFromChar(UINT nChar);
    int CharFromPos(CPoint pt);
    void EmptyUndoBuffer();
    UINT SetUndoLimit(UINT nLimit);
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void HomeUp();
    void EndDown();
    void LineLeft();
    void LineRight();
    void PageLeft();
    void PageRight();
    void HomeLeft();
    void EndRight();
    // The services' own drop target (a reference the caller releases), or
    // null. The window stays the only registered drop target; a host hands
    // the drops it wants the editor to take to this one.
    IDropTarget* GetTxDropTarget();
    // Files dropped on the editor are notified (EN_DROPFILES) or not; the
    // other notifications stay as they are. 1 when the event mask was 0.
    int SetDropAcceptFile(int bAccept);

    // ---- properties ---------------------------------------------------
    // The text colour as a Windows RGB value.
    DWORD GetTextColor() const { return m_dwTextColor; }
    void SetFont();
    // Face (at most 31 characters), size in pixels (1 to 1000) and styles
    // of the text.
    // Nothing without text services.
    void SetFont(const wchar_t* pszFaceName, int nSize, int bBold, int bUnderline, int bItalic);
    // A new font of the editor's face, size and style; the caller deletes it.
    HFONT GetDefaultFont();
    void SetRich(int bRich);
    int IsRich() const { return m_bRich; }
    void SetReadOnly(int bReadOnly);
    int IsReadOnly() const { return m_bReadOnly; }
    void SetPassword(int bPassword);
    int IsPassword() const { return m_bPassword; }
    void SetWordWrap(int bWordWrap);
    int GetWordWrap() const { return m_bWordWrap; }
    // The most characters the text may hold (0 or less: 32767).
    void SetLimitText(int nLimit);
    int GetLimitText() const { return m_nLimitText; }
    // Styles take effect when the text services are made.
    void SetMultiLine(int bMultiLine);
    int IsMultiLine() const { return (m_lWinStyle & ES_MULTILINE) ? 1 : 0; }
    void SetWinStyle(long lStyle) { m_lWinStyle = lStyle; }
    long GetWinStyle() const { return m_lWinStyle; }
    void SetPassWordChar(wchar_t chPassWord) { m_chPassWord = chPassWord; }
    wchar_t GetPassWordChar() const { return m_chPassWord; }
    void SetTipInfo(const wchar_t* pszTipInfo) { m_strTipInfo = pszTipInfo ? pszTipInfo : L""; }
    CString GetTipInfo() const { return m_strTipInfo; }
    // Insets of the text area from the rectangle; the text area follows at once.
    void SetTextPadding(RECT rcPadding);
    CRect GetTextPadding() const { return m_rcTextPadding; }
    // An icon from the window's image cache (drawn by the log-on field). 0
    // without a paint manager or when the image cannot be loaded.
    int SetIconImage(const wchar_t* pszFileName, int nCount);
    void SetWantTab(int bWantTab) { m_bWantTab = bWantTab; }
    int IsWantTab() const { return m_bWantTab; }
    void SetWantReturn(int bWantReturn) { m_bWantReturn = bWantReturn; }
    int IsWantReturn() const { return m_bWantReturn; }
    void SetWantCtrlReturn(int bWantCtrlReturn) { m_bWantCtrlReturn = bWantCtrlReturn; }
    int IsWantCtrlReturn() const { return m_bWantCtrlReturn; }
    void SetAccumulateDBCMode(int bMode) { m_bAccumulateDBC = bMode; }
    int IsAccumulateDBCMode() const { return m_bAccumulateDBC; }
    int GetEditState() const { return m_nEditState; }
    int IsInited() const { return m_bInited; }

protected:
    void DrawControl(HDC& hdc, CRect rcPaint) override;
    void SetControlEnabled(int bEnabled) override;
    int OnControlMouseMove(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, CPoint pt) override;
    int OnControlScroll(int nKind, unsigned int nDirection, CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;

    // For the variants' layouts: the padded text area of a rectangle, a bar
    // placed (or a bar's rectangle when it has none), the text area handed to
    // the services (clipped to the rectangle).
    CRect PaddedArea(const CRect& rect) const;
    void PlaceBar(MControl* pBar, const CRect& rc);
    void ApplyTextArea(CRect rcText);
    // Where the tip (placeholder) goes in each frame: nowhere, at the top of
    // the padded area, or centred on its line and nShift pixels lower.
    enum TipPlace { kNoTip, kTipTop, kTipCentred };
    // The strip of the four frames (normal, hover, focused, disabled), each
    // nFrameWidth wide, drawn nine-piece over the pixels beneath, with the
    // tip while the text is empty; then frame m_nEditState. Nothing without
    // a usable frame image.
    void DrawFrames(HDC& hdc, int nFrameWidth, TipPlace nTip, int nShift = 0);
    // The single-line layout of the variants: the rectangle stored and,
    // with services, the top and bottom padding set, a vertical bar at the
    // padded area's right end (multi-line style), a horizontal bar along its
    // bottom (sideways scrolling), then the text area.
    void LayOutLine(const CRect& rect, int nTopPadding, int nBottomPadding);
    // The services draw the text over whatever lies beneath it.
    void DrawServicesText(HDC& hdc, const CRect& rcPaint);
    // One line of text in the control's face and style at a size of its own,
    // near-aligned and centred vertically in rc, without wrapping.
    void DrawLabel(HDC hdc, const wchar_t* pszText, Gdiplus::Color clr, int nSize, const CRect& rc,
                   Gdiplus::TextRenderingHint nHint, bool bCentred);
    // Repaints (rebuild) when the text changed between empty and not empty
    // while there is a tip; then the title is the text.
    void MirrorTitle(const CString& strText);
    // A text the editor can hold whole: at most the limit of characters.
    CString LimitedText(const wchar_t* pszText) const;

    int m_nEditState;
    CTxtWinHost* m_pTxtHost;
    int m_bWantTab;
    int m_bWantReturn;
    int m_bWantCtrlReturn;
    int m_bRich;
    int m_bReadOnly;
    int m_bPassword;
    int m_bWordWrap;
    DWORD m_dwTextColor;
    int m_nLimitText;
    long m_lWinStyle;
    int m_bInited;
    int m_bAccumulateDBC;
    CString m_strTipInfo;
    CRect m_rcTextPadding;
    wchar_t m_chPassWord;
    Gdiplus::Image* m_pIconImage;
    int m_nIconWidth;
    int m_nIconHeight;
    int m_nIconCount;

private:
    friend class CTxtWinHost;
    friend class ServicesCall;
    void CopyEditSettings(const MRichEdit& other);
    // The host's character format with this text colour, and the limit,
    // handed to the services.
    void ApplyCharFormat(COLORREF clrText);
    void ApplyLimit();
    // The services asked for a layout (a bar appeared or went), or changed
    // the text, while they were busy: the layout and the change handler
    // (OnTxNotify with EN_CHANGE, which may set the text itself) run when
    // their outermost call has returned, never inside it.
    void RequestLayout();
    void NotifyChange();
    void RunPendingWork();
    void ShowContextMenu(CPoint ptScreen);
    void RunMenuCommand(int nCommand);
    void PlaceComposition();
    int m_nServicesDepth = 0;
    bool m_bLayoutPending = false;
    bool m_bChangePending = false;
    bool m_bRunningPending = false;
};

} // namespace Vesk
