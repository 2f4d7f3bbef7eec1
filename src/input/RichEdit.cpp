/*
 * Runs a windowless rich edit control inside a panel: the Windows text services hold and draw the
 * text, and a CTxtWinHost links them to the editor. InitControl makes that host; until then, and
 * if making it fails, settings and title live only in the members, and calls to the services
 * answer 0 or empty. Afterwards nearly every operation is a message passed through TxSendMessage,
 * and the services' text is the true one, with m_strTitle kept as a mirror of it. Window messages
 * are filtered by visibility, focus and position before the services see them. Layout and change
 * reports raised during a services call are flagged and handled later in RunPendingWork.
 */
#include "input/RichEdit.h"

#include "controls/DispatchGuard.h"
#include "core/Colour.h"
#include "core/Lock.h"
#include "core/ReportCodes.h"
#include "input/FieldMath.h"
#include "input/TextHost.h"
#include "windows/PaintManager.h"

#include <windowsx.h>

#include <climits>
#include <cstdio>
#include <cwchar>
#include <new>
#include <vector>

namespace Vesk {

namespace {

// The context menu's commands.
enum : unsigned int {
    // The ids must not be 0: ShowContextMenu marks its separators with 0, and TrackPopupMenu
    // returns 0 when nothing was chosen.
    kMenuUndo = 101,
    kMenuCut = 102,
    kMenuCopy = 103,
    kMenuPaste = 104,
    kMenuClear = 105,
    kMenuSelectAll = 106,
    kMenuRedo = 107,
};

// What the services allow when the editor sets no limit of its own.
constexpr int kServicesLimit = 32767;
// The longest line GetLine can ask for, because the request carries the buffer size in a single
// wchar_t.
constexpr int kMaxLineChars = 65535;
constexpr wchar_t kBullet = 0x2022;
const unsigned int kVerticalBar = 1;
const unsigned int kHorizontalBar = 2;

// Pure black text would read as transparent in a layered window's picture
// (no colour, no alpha); one bit of red keeps it, invisibly.
COLORREF ServicesColour(COLORREF clr)
{
    // The mask drops the high byte before the test, so 0xFF000000 counts as black too. Black
    // becomes 0x000001, while 0x141414 passes unchanged. Applying it twice gives the same colour,
    // so a colour read back from the host's format can be sent again.
    return (clr & 0x00FFFFFF) == 0 ? RGB(1, 0, 0) : (clr & 0x00FFFFFF);
}

// Text sizes in pixels that a font can have.
constexpr int kMinFontSize = 1;
// The upper end also keeps the twips computed in SetFont small: 1000 pixels at 96 per inch are
// 15000 twips.
constexpr int kMaxFontSize = 1000;

// Builds the font description shared by SetFont and GetDefaultFont. It starts from the stock GUI
// font, so whatever is not set here, such as the pitch and the normal weight, comes from there. A
// null face name gives an empty one.
LOGFONTW EditFont(const wchar_t* pszFace, int nSize, bool bBold, bool bUnderline, bool bItalic)
{
    // Clamped before the sign change below: 0 would ask GDI for its default height, and a negative
    // size would turn from a character height into a cell height.
    nSize = nSize < kMinFontSize ? kMinFontSize : nSize > kMaxFontSize ? kMaxFontSize : nSize;
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    // At most 31 characters, so that the face keeps its terminator.
    wcsncpy(lf.lfFaceName, pszFace ? pszFace : L"", LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Negative means the height of the characters without the internal leading, so size 12 gives
    // -12.
    lf.lfHeight = -nSize;
    if (bBold)
        lf.lfWeight = FW_BOLD;
    lf.lfUnderline = bUnderline ? 1 : 0;
    lf.lfItalic = bItalic ? 1 : 0;
    return lf;
}

// The casts bring the result back to T, since the operators promote small integer types to int.
// Both arguments must have the same type, which is why callers cast the ES_ constants to long or
// DWORD.
template <class T>
void SetBit(T& bits, T bit, bool bOn)
{
    bits = bOn ? (T)(bits | bit) : (T)(bits & ~bit);
}

// The services call this repeatedly during EM_STREAMIN until it delivers 0 bytes or returns an
// error. The cookie is the FILE that LoadRtf opened. A short read at the end of the file is no
// error; only ferror stops the stream, and its code ends up in EDITSTREAM::dwError.
DWORD CALLBACK ReadFileStream(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    FILE* pFile = reinterpret_cast<FILE*>(dwCookie);
    const size_t n = cb > 0 ? fread(pbBuff, 1, (size_t)cb, pFile) : 0;
    *pcb = (LONG)n;
    return ferror(pFile) ? ERROR_READ_FAULT : 0;
}

// The counterpart for EM_STREAMOUT, with SaveRtf's FILE as the cookie. fwrite only buffers, so a
// full disk may show up first when SaveRtf closes the file.
DWORD CALLBACK WriteFileStream(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    FILE* pFile = reinterpret_cast<FILE*>(dwCookie);
    const size_t n = cb > 0 ? fwrite(pbBuff, 1, (size_t)cb, pFile) : 0;
    *pcb = (LONG)n;
    // A short write (a full disk) stops the stream as an error.
    return n != (size_t)(cb > 0 ? cb : 0) ? ERROR_WRITE_FAULT : 0;
}

} // namespace

// ---- construction -----------------------------------------------------------

MRichEdit::MRichEdit(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTipInfo, int bVisible, int)
    : MPanel(pParent, uID, rect, bVisible), m_nEditState(0), m_pTxtHost(nullptr), m_bWantTab(1), m_bWantReturn(1),
      m_bWantCtrlReturn(1), m_bRich(1), m_bReadOnly(0), m_bPassword(0), m_bWordWrap(0), m_dwTextColor(0x141414),
      m_nLimitText(256), m_lWinStyle(WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE), m_bInited(0), m_bAccumulateDBC(0),
      m_strTipInfo(pszTipInfo ? pszTipInfo : L""), m_rcTextPadding(5, 5, 5, 5), m_chPassWord(kBullet),
      m_pIconImage(nullptr), m_nIconWidth(0), m_nIconHeight(0), m_nIconCount(1)
{
    m_strTitle.Empty();
    m_bTabStop = 1;
    m_uAlignment = 1;
    m_bEnabled = 1;
}

// The copy starts idle and without services, and gets its own from its own InitControl. The host
// is never shared, because it is bound to the editor it was initialised with.
MRichEdit::MRichEdit(const MRichEdit& other) : MPanel(other), m_nEditState(0), m_pTxtHost(nullptr), m_bInited(0)
{
    CopyEditSettings(other);
}

// The editor keeps its own services, if it has them, and only takes over the settings. The edit
// state and m_bInited stay as they are, so an assignment never causes a second InitControl.
MRichEdit& MRichEdit::operator=(const MRichEdit& other)
{
    if (this == &other)
        return *this;
    MPanel::operator=(other);
    CopyEditSettings(other);
    if (m_pTxtHost) {
        // The services keep their text: the title follows it, not the other's.
        m_strTitle = GetControlTitle();
        // Running services do not look at the members, so the copied colour and limit have to be
        // pushed to them.
        ApplyCharFormat(m_dwTextColor);
        ApplyLimit();
    }
    return *this;
}

// Every setting added to the class belongs here as well, since both the copy constructor and the
// assignment rely on it. The host, the edit state and m_bInited are left out on purpose: they
// describe one running editor.
void MRichEdit::CopyEditSettings(const MRichEdit& other)
{
    m_bWantTab = other.m_bWantTab;
    m_bWantReturn = other.m_bWantReturn;
    m_bWantCtrlReturn = other.m_bWantCtrlReturn;
    m_bRich = other.m_bRich;
    m_bReadOnly = other.m_bReadOnly;
    m_bPassword = other.m_bPassword;
    m_bWordWrap = other.m_bWordWrap;
    m_dwTextColor = other.m_dwTextColor;
    m_nLimitText = other.m_nLimitText;
    m_lWinStyle = other.m_lWinStyle;
    m_bAccumulateDBC = other.m_bAccumulateDBC;
    m_strTipInfo = other.m_strTipInfo;
    m_rcTextPadding = other.m_rcTextPadding;
    m_chPassWord = other.m_chPassWord;
    // The icon belongs to the window's image cache.
    m_pIconImage = other.m_pIconImage;
    m_nIconWidth = other.m_nIconWidth;
    m_nIconHeight = other.m_nIconHeight;
    m_nIconCount = other.m_nIconCount;
}

MRichEdit::~MRichEdit()
{
    CTxtWinHost* pHost = m_pTxtHost;
    if (!pHost)
        return;
    // Cleared before the shutdown, so that anything calling back into the editor meanwhile finds
    // no services and returns early.
    m_pTxtHost = nullptr;
    // A focused editor's system caret is left on the window otherwise.
    if (m_bFocused && pHost->Window() && !pHost->Layered())
        ::DestroyCaret();
    // Shutdown has to come before Release, since the host may be gone once the editor's reference
    // is dropped.
    pHost->Shutdown();
    pHost->Release();
}

void MRichEdit::InitControl(PaintManager* pManager)
{
    // Runs once. A call without a paint manager does not count and may be repeated, but after the
    // first real call m_bInited stays set even when the services could not be made, so there is no
    // second attempt.
    if (m_bInited || !pManager)
        return;
    MPanel::InitControl(pManager);
    m_bInited = 1;
    SetFont();

    CTxtWinHost* pHost = new (std::nothrow) CTxtWinHost;
    if (!pHost)
        return;
    // Read-only set before the services existed counts from the start.
    const DWORD dwStyle = (DWORD)m_lWinStyle | (m_bReadOnly ? ES_READONLY : 0);
    // A title set earlier was cut to the limit of that time; the limit may have changed since, so
    // it is cut again before the services start with it.
    const CString strText = LimitedText(m_strTitle);
    // The host goes into m_pTxtHost only after Init succeeds. During Init the editor therefore
    // still behaves as one without services, and on failure nothing has to be undone in it.
    if (!pHost->Init(this, dwStyle, strText)) {
        pHost->Shutdown();
        pHost->Release();
        return;
    }
    m_pTxtHost = pHost;
    m_strTitle = strText;
    // Flag first, notice second: on the notice the services ask the host for the new value. The
    // property setters further down follow the same order.
    pHost->SetFlag(CTxtWinHost::kTransparent, true);
    pHost->PropertyChanged(TXTBIT_BACKSTYLECHANGE, 0);
    // Turns all language options off, automatic font switching among them, so the text keeps the
    // font the editor sets.
    TxSendMessage(EM_SETLANGOPTIONS, 0, 0, nullptr);
    // ENM_CHANGE makes the services report edits, and the mirrored title depends on those reports.
    TxSendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_DROPFILES | ENM_LINK, nullptr);
    ApplyLimit();
    // The text area first, so that the services start on the right one.
    SetControlRect(m_rcControl);
    pHost->ActivateInPlace();
}

// ---- the services -----------------------------------------------------------

HRESULT MRichEdit::TxSendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* plResult)
{
    ITextServices* pServices = m_pTxtHost ? m_pTxtHost->Services() : nullptr;
    if (!pServices)
        return S_FALSE;
    LRESULT lResult = 0;
    HRESULT hr;
    {
        // The inner braces end the ServicesCall as soon as the services return. After them only
        // locals are used, no member of the editor.
        ServicesCall call(*this);
        hr = pServices->TxSendMessage(uMsg, wParam, lParam, &lResult);
    }
    if (plResult)
        *plResult = lResult;
    return hr;
}

namespace {

// A message whose own result is wanted (0 without services).
LRESULT Send(MRichEdit& edit, UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    // Starts at 0, which is what callers get without services. The HRESULT is dropped, so a failed
    // message and a result of 0 look the same; callers that must tell them apart test m_pTxtHost
    // first.
    LRESULT lResult = 0;
    edit.TxSendMessage(uMsg, wParam, lParam, &lResult);
    return lResult;
}

// Packs a pointer for a message parameter. The object has to live only until Send returns, so
// locals are fine.
template <class T>
LPARAM Ptr(T* p)
{
    return reinterpret_cast<LPARAM>(p);
}

} // namespace

int MRichEdit::OnTxViewChanged(int)
{
    return 1;
}

void MRichEdit::OnTxNotify(DWORD iNotify, void*)
{
    // Reads the whole text back from the services for each change, so m_strTitle and the
    // placeholder test in DrawFrames follow what the user types.
    if (iNotify == EN_CHANGE)
        MirrorTitle(GetControlTitle());
}

// Goes to MControlFont's setter and not to the editor's own SetControlTitle, which would write the
// text back into the services, replace the selection and raise another change.
void MRichEdit::MirrorTitle(const CString& strText)
{
    // Must run before the title is stored, as it compares old and new. The placeholder shows only
    // for an empty title, so only a step between empty and not empty needs the repaint: "" to "a"
    // does, "a" to "ab" does not.
    if (!m_strTipInfo.IsEmpty() && m_strTitle.IsEmpty() != strText.IsEmpty() && m_bVisible)
        UpdateControl(1);
    MControlFont::SetControlTitle(strText);
}

// Cuts a text to m_nLimitText characters, or to kServicesLimit when that is 0 or negative. With a
// limit of 256 and a surrogate pair at indices 255 and 256, the cut at 256 would leave the first
// half alone, so 255 characters are returned. Null gives an empty string.
CString MRichEdit::LimitedText(const wchar_t* pszText) const
{
    if (!pszText)
        return CString();
    const size_t nLimit = (size_t)(m_nLimitText > 0 ? m_nLimitText : kServicesLimit);
    size_t n = wcslen(pszText);
    if (n <= nLimit)
        return CString(pszText);
    // Never half a surrogate pair.
    n = nLimit;
    if (n > 0 && IS_HIGH_SURROGATE(pszText[n - 1]))
        --n;
    return CString(pszText, (int)n);
}

// Sends the host's whole default format with the given colour. m_dwTextColor is not touched, so
// SetControlEnabled can show another colour for a while and return to the editor's own.
void MRichEdit::ApplyCharFormat(COLORREF clrText)
{
    if (!m_pTxtHost)
        return;
    m_pTxtHost->m_cf.crTextColor = ServicesColour(clrText);
    m_pTxtHost->PropertyChanged(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
    // Not every version of the services reads the host's format again on
    // that notice; as the default format it reaches the text in all.
    CHARFORMAT2W cf = m_pTxtHost->m_cf;
    Send(*this, EM_SETCHARFORMAT, SCF_DEFAULT, Ptr(&cf));
}

// Called whenever m_nLimitText may have changed and once from InitControl. The host's value is set
// before the notice, because the services read it from there.
void MRichEdit::ApplyLimit()
{
    if (!m_pTxtHost)
        return;
    m_pTxtHost->m_lMaxLength = m_nLimitText > 0 ? m_nLimitText : kServicesLimit;
    m_pTxtHost->PropertyChanged(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
    // The same as a message, for the services that do not ask again.
    Send(*this, EM_EXLIMITTEXT, 0, (LPARAM)m_pTxtHost->m_lMaxLength);
}

// Asks for a new layout. Inside a services call it is only noted, since SetControlRect would call
// into the services again while they are at work; otherwise it is done at once.
void MRichEdit::RequestLayout()
{
    m_bLayoutPending = true;
    if (m_nServicesDepth == 0)
        RunPendingWork();
}

// The same scheme for a changed text. Several changes within one services call merge into a single
// report.
void MRichEdit::NotifyChange()
{
    m_bChangePending = true;
    if (m_nServicesDepth == 0)
        RunPendingWork();
}

void MRichEdit::RunPendingWork()
{
    // A request made while the loop below runs only sets its flag; the running loop picks it up in
    // its next round, so there is no recursion.
    if (m_bRunningPending)
        return;
    m_bRunningPending = true;
    // Watches whether the editor still exists, since a change handler may delete it.
    DispatchGuard guard(*this);
    // A few rounds at most: a bar that appears narrows the text, which may
    // then wrap short enough for the bar to go, and so on; a change handler
    // may change the text again.
    for (int nRound = 0; nRound < 4 && (m_bLayoutPending || m_bChangePending); ++nRound) {
        if (m_bLayoutPending) {
            // Cleared before the work, not after it: a request that arises during SetControlRect
            // then survives for the next round. The change flag below is handled the same way.
            m_bLayoutPending = false;
            SetControlRect(m_rcControl);
        }
        if (m_bChangePending) {
            m_bChangePending = false;
            OnTxNotify(EN_CHANGE, nullptr);
            // The editor is gone: return without touching a member, not even m_bRunningPending.
            if (!guard.Alive())
                return;
        }
    }
    // Requests left after the fourth round are dropped, which ends a bar that appears and
    // disappears on every pass.
    m_bLayoutPending = false;
    m_bChangePending = false;
    m_bRunningPending = false;
}

// ---- the window's messages --------------------------------------------------

void MRichEdit::PlaceComposition()
{
    HWND hWnd = m_pTxtHost ? m_pTxtHost->Window() : nullptr;
    if (!hWnd)
        return;
    HIMC hImc = ::ImmGetContext(hWnd);
    if (!hImc)
        return;
    POINT pt;
    // The caret position is already in client coordinates, as the composition form expects. If it
    // cannot be read, the window stays where it is, but the input context must still be released
    // below.
    if (::GetCaretPos(&pt)) {
        COMPOSITIONFORM form = {};
        form.dwStyle = CFS_POINT;
        form.ptCurrentPos = pt;
        ::ImmSetCompositionWindow(hImc, &form);
    }
    ::ImmReleaseContext(hWnd, hImc);
}

// Decides which of the window's messages reach the services. Mouse messages need the right
// position or the services' own capture, keys need the focus, and a few others have their own
// case. The answer is 0 for whatever is turned away here.
long MRichEdit::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    // A hidden page's editor takes no keys and no clicks.
    if (!m_pTxtHost || !m_bVisible || !m_bEnabled || !IsParentVisible())
        return 0;
    HWND hWnd = m_pTxtHost->Window();

    const bool bMouse = uMsg >= WM_MOUSEFIRST && uMsg <= 0x20D;
    if (bMouse || uMsg == WM_SETCURSOR) {
        if (bMouse && !m_bResponse)
            return 0;
        // The wheel scrolls through OnControlScroll; with Ctrl it zooms.
        if (uMsg == WM_MOUSEWHEEL && !(GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL))
            return 0;
        // The position comes in three forms. Ordinary mouse messages carry client coordinates; the
        // wheel carries screen coordinates, converted below; WM_SETCURSOR carries a hit test
        // instead, so the cursor is asked for its place.
        POINT pt = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        if (uMsg == WM_SETCURSOR) {
            if (LOWORD(lParam) != HTCLIENT || !hWnd || !::GetCursorPos(&pt))
                return 0;
            ::ScreenToClient(hWnd, &pt);
        } else if (uMsg == WM_MOUSEWHEEL && hWnd) {
            ::ScreenToClient(hWnd, &pt);
        }
        // While the services hold the capture, as in a selection dragged out of the editor, every
        // position is let through. The tests inside apply only without it.
        if (!m_pTxtHost->HasFlag(CTxtWinHost::kCaptured)) {
            if (uMsg >= WM_LBUTTONDOWN && uMsg <= WM_RBUTTONDOWN && !m_rcControl.PtInRect(pt))
                return 0;
            // The right release inside the editor is kept from the services
            // (the context menu follows it); the paint manager still ends
            // the press with it, or its capture would outlive the press.
            if (uMsg == WM_RBUTTONUP)
                return 0;
            // The text area is smaller than the control by the padding and a visible bar, so a
            // click on those does not reach the services. Neither does one while the paint manager
            // holds the capture for a control.
            if (!m_pTxtHost->m_rcClient.PtInRect(pt) || (m_pManager && m_pManager->IsCaptured()))
                return 0;
        }
        // Focus before the press, so that the services already have it when they place the caret.
        if (uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONDBLCLK || uMsg == WM_RBUTTONDOWN)
            SetControlFocus(1);
        return TxSendMessage(uMsg, wParam, lParam, nullptr);
    }

    if (uMsg >= WM_KEYFIRST && uMsg <= 0x109) {
        if (m_bFocused && getenv("VESK_DBG")) { long a=0,b=0; GetSel(a,b); fprintf(stderr, "key %u %04x w=%x text='%ls' sel=%ld,%ld\n", m_uID, uMsg, wParam, GetControlTitle().GetString(), a, b); fflush(stderr); }
        return m_bFocused ? TxSendMessage(uMsg, wParam, lParam, nullptr) : 0;
    }

    switch (uMsg) {
    case WM_IME_COMPOSITION:
        if (m_bFocused)
            PlaceComposition();
        return 0;
    case WM_TIMER: {
        // The services' own timers run on the window: each expiry goes to
        // them under their own id.
        unsigned int uKey = 0;
        // wParam is the window's timer id. GetTimerKey answers only for timers of this editor and
        // yields the id the services know.
        if (m_pManager && m_pManager->GetTimerKey(this, wParam, uKey))
            TxSendMessage(WM_TIMER, uKey, 0, nullptr);
        return 0;
    }
    case WM_CONTEXTMENU: {
        CPoint ptScreen(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (!hWnd)
            return 0;
        // With lParam -1 there is no mouse position. The control's top left corner is the fallback
        // should the caret position not be available.
        if (lParam == -1) {
            // From the keyboard: the focused editor shows its menu at its caret.
            if (!m_bFocused)
                return 0;
            POINT ptCaret = { m_rcControl.left, m_rcControl.top };
            ::GetCaretPos(&ptCaret);
            ::ClientToScreen(hWnd, &ptCaret);
            ptScreen = CPoint(ptCaret.x, ptCaret.y);
        } else {
            POINT pt = ptScreen;
            ::ScreenToClient(hWnd, &pt);
            if (!m_rcControl.PtInRect(pt))
                return 0;
        }
        DispatchGuard guard(*this);
        ShowContextMenu(ptScreen);
        // The editor was deleted while the menu was open. Answer without touching any member.
        if (!guard.Alive())
            return 1;
        return TxSendMessage(uMsg, wParam, lParam, nullptr);
    }
    case WM_HELP:
        return TxSendMessage(uMsg, wParam, lParam, nullptr);
    default:
        // WM_COMMAND included: the context menu returns its choice, so no
        // other window's command can run an edit operation here.
        return 0;
    }
}

void MRichEdit::ShowContextMenu(CPoint ptScreen)
{
    HWND hWnd = m_pTxtHost ? m_pTxtHost->Window() : nullptr;
    HMENU hMenu = hWnd ? ::CreatePopupMenu() : nullptr;
    if (!hMenu)
        return;
    // Without services the type reads as 0, which is SEL_EMPTY, so Cut, Copy and Clear are greyed.
    const bool bSelection = GetSelectionType() != SEL_EMPTY;
    const bool bWritable = !m_bReadOnly;
    // The rows appear in this order, and an id of 0 makes a separator. The enabled states are a
    // snapshot from before the menu opens.
    const struct {
        unsigned int uID;
        const wchar_t* pszText;
        bool bEnabled;
    } items[] = {
        { kMenuUndo, L"Undo(&U)", CanUndo() != 0 },
        { kMenuRedo, L"Redo(&R)", CanRedo() != 0 },
        { 0, nullptr, false },
        { kMenuCut, L"Cut(&X)", bWritable && bSelection },
        { kMenuCopy, L"Copy(&C)", bSelection },
        { kMenuPaste, L"Paste(&V)", bWritable },
        { kMenuClear, L"Clear(&L)", bWritable && bSelection },
        { 0, nullptr, false },
        { kMenuSelectAll, L"SelectAll(&A)", true },
    };
    for (const auto& item : items) {
        if (!item.uID) {
            ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        ::AppendMenuW(hMenu, MF_STRING, item.uID, item.pszText);
        ::EnableMenuItem(hMenu, item.uID, MF_BYCOMMAND | (item.bEnabled ? MF_ENABLED : MF_GRAYED));
    }
    // The menu's modal loop dispatches every message meanwhile; the host
    // may delete the editor from one of them.
    DispatchGuard guard(*this);
    // TPM_RETURNCMD delivers the choice as the return value, 0 for none, and TPM_NONOTIFY keeps
    // the window from being told about it. The command is then run here and not through
    // WM_COMMAND.
    const int nCommand = (int)::TrackPopupMenu(hMenu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, ptScreen.x,
                                               ptScreen.y, 0, hWnd, nullptr);
    ::DestroyMenu(hMenu);
    // The menu is local and is destroyed in either case; the command needs an editor that still
    // exists.
    if (guard.Alive())
        RunMenuCommand(nCommand);
}

// A cancelled menu arrives as 0 and ends in the default branch.
void MRichEdit::RunMenuCommand(int nCommand)
{
    switch (nCommand) {
    case kMenuUndo:
        Undo();
        break;
    case kMenuRedo:
        Redo();
        break;
    case kMenuCut:
        Cut();
        break;
    case kMenuCopy:
        Copy();
        break;
    case kMenuPaste:
        Paste();
        break;
    case kMenuClear:
        // The selection only: the item is offered for a selection.
        Send(*this, WM_CLEAR);
        break;
    case kMenuSelectAll:
        SetSelAll();
        break;
    default:
        break;
    }
}

long MRichEdit::OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)
{
    // Only position reports of the editor's own bars are translated into scrolling. Every message,
    // these included, still goes on to the panel at the end.
    if (uCode == kCodePosition && m_pTxtHost && (uID == kVerticalBar || uID == kHorizontalBar)) {
        const bool bVertical = uID == kVerticalBar;
        const MScroll* pBar = bVertical ? static_cast<const MScroll*>(m_pScrollVertical)
                                        : static_cast<const MScroll*>(m_pScrollHorizontal);
        if (pBar) {
            // The vertical thumb runs over positions up to the range less
            // the bar's length, as the services set it: the text follows the
            // thumb.
            long long nPos = pBar->GetScrollCurrentPos();
            const long long nRange = pBar->GetScrollMaxRange();
            if (bVertical && nRange > 0) {
                // Scales a position within the full range to the part the text can scroll. With a
                // range of 1000 and a bar 200 high the span is 800, so position 500 becomes 500 *
                // 800 / 1000 = 400. A bar at least as long as the range leaves nothing to scroll
                // and gives 0. The product is formed in 64 bits.
                long long nSpan = nRange - pBar->GetRect().Height();
                nPos = nSpan > 0 ? nPos * nSpan / nRange : 0;
            }
            if (nPos < 0)
                nPos = 0;
            if (nPos <= 0xFFFF) {
                Send(*this, bVertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, (WORD)nPos));
            } else {
                // The scroll message carries 16 bits of position.
                POINT pt = {};
                // The current position is read first, so that setting one axis leaves the other
                // where it is.
                Send(*this, EM_GETSCROLLPOS, 0, Ptr(&pt));
                (bVertical ? pt.y : pt.x) = Internal::ClampToInt(nPos);
                Send(*this, EM_SETSCROLLPOS, 0, Ptr(&pt));
            }
        }
    }
    return MPanel::OnMessage(uID, uCode, wParam, lParam);
}

// ---- focus, state, mouse ----------------------------------------------------

int MRichEdit::SetControlFocus(int bFocus)
{
    bFocus = bFocus ? 1 : 0;
    const int nOld = m_nEditState;
    // The edit state doubles as the frame number of the four-frame skin: 0 idle, 1 mouse over, 2
    // pressed or focused, 3 disabled. A disabled editor keeps 3 whatever focus it is given.
    m_nEditState = !m_bEnabled ? 3 : bFocus ? 2 : 0;
    if (m_pTxtHost) {
        m_pTxtHost->ActivateInPlace();
        // The services hear only of real changes, so a repeated call does not send WM_SETFOCUS
        // twice.
        if (bFocus != m_bFocused) {
            // The flag first: the services may ask for the focus while they
            // take it.
            m_bFocused = bFocus;
            TxSendMessage(bFocus ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, nullptr);
        }
    }
    if (!bFocus)
        MPanel::SetControlFocus(0);
    if (nOld != m_nEditState && m_bVisible)
        UpdateControl(1);
    // Tells whether the look changed, not whether the focus was taken.
    return nOld != m_nEditState ? 1 : 0;
}

void MRichEdit::SetControlEnabled(int bEnabled)
{
    if (bEnabled == m_bEnabled)
        return;
    MPanel::SetControlEnabled(bEnabled);
    m_nEditState = bEnabled ? 0 : 3;
    // A disabled editor shows its text in the paint manager's colour; without a manager it keeps
    // its own. Since m_dwTextColor is not overwritten, enabling restores the old colour.
    ApplyCharFormat(bEnabled || !m_pManager ? m_dwTextColor : m_pManager->GetDefaultEnabledColor());
    if (m_bVisible)
        UpdateControl(0);
}

int MRichEdit::OnControlMouseMove(unsigned int, CPoint pt)
{
    // State 2 stays while the mouse moves, otherwise a hover would wipe out the look of a focused
    // editor.
    if (m_bReadOnly || !m_bEnabled || m_nEditState == 2)
        return 0;
    const int nState = m_rcControl.PtInRect(pt) ? 1 : 0;
    if (nState == m_nEditState)
        return 0;
    m_nEditState = nState;
    if (m_bVisible)
        UpdateControl(0);
    return 1;
}

int MRichEdit::OnControlLButtonDown(unsigned int, CPoint pt)
{
    if (!m_bEnabled || !m_rcControl.PtInRect(pt))
        return 0;
    // The press is the editor's (the services select with it) even when its
    // look does not change: answered 0, it would start a window drag.
    if (m_bReadOnly)
        return 1;
    // Remembered before the change, so that a second click into a focused editor causes no
    // repaint.
    const int nOld = m_nEditState;
    m_nEditState = 2;
    if (m_pTxtHost) {
        m_pTxtHost->ActivateInPlace();
        if (!m_bFocused) {
            m_bFocused = 1;
            TxSendMessage(WM_SETFOCUS, 0, 0, nullptr);
        }
    }
    if (nOld != m_nEditState && m_bVisible)
        UpdateControl(0);
    // Last: the host may delete the editor from its report.
    SendMessageW(kCodePress);
    return 1;
}

// A click is reported only if the release falls inside and the state was still 2, so a press
// dragged out of the editor ends without one. The state drops to hover or idle here, while the
// keyboard focus stays.
int MRichEdit::OnControlLButtonUp(unsigned int, CPoint pt)
{
    if (m_bReadOnly || !m_bEnabled)
        return 0;
    const int nOld = m_nEditState;
    const bool bInside = m_rcControl.PtInRect(pt) != 0;
    m_nEditState = bInside ? 1 : 0;
    if (nOld != m_nEditState && m_bVisible)
        UpdateControl(0);
    if (bInside && nOld == 2)
        SendMessageW(kCodeClick);
    return nOld != m_nEditState ? 1 : 0;
}

int MRichEdit::OnControlScroll(int, unsigned int nDirection, CPoint)
{
    // The wheel moves the text one line per call. Direction 0 is up and any other value is down.
    // If only the horizontal bar is visible the answer is still 1, though nothing scrolls.
    if (m_pScrollVertical && m_pScrollVertical->IsVisible()) {
        TxSendMessage(WM_VSCROLL, nDirection == 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
        return 1;
    }
    return m_pScrollHorizontal && m_pScrollHorizontal->IsVisible() ? 1 : 0;
}

int MRichEdit::OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)
{
    // Passes by MPanel's key handling and goes straight to MControl. The typing itself reaches the
    // services through OnWindowMessage.
    return MControl::OnControlKeyDown(nChar, nRepCnt, nModifier);
}

// ---- layout -----------------------------------------------------------------

CRect MRichEdit::PaddedArea(const CRect& rect) const
{
    // In 64 bits: a padding may be anything a host passes.
    return CRect(Internal::ClampToInt((long long)rect.left + m_rcTextPadding.left),
                 Internal::ClampToInt((long long)rect.top + m_rcTextPadding.top),
                 Internal::ClampToInt((long long)rect.right - m_rcTextPadding.right),
                 Internal::ClampToInt((long long)rect.bottom - m_rcTextPadding.bottom));
}

// Null is allowed, so the layout code need not ask whether a bar exists.
void MRichEdit::PlaceBar(MControl* pBar, const CRect& rc)
{
    if (pBar)
        pBar->SetRect(rc);
}

void MRichEdit::ApplyTextArea(CRect rcText)
{
    if (!m_pTxtHost)
        return;
    // The text is drawn where the services are told, and nothing redraws
    // the window outside the editor: the text area stays inside it.
    const CRect& rc = m_rcControl;
    // Left and top are settled first because right and bottom are held against them. In a control
    // from 0 to 100 with a padding of 60 on both sides, left is 60 and right 40; right is raised
    // to 60, which gives an empty area and not an inverted one.
    rcText.left = rcText.left < rc.left ? rc.left : rcText.left > rc.right ? rc.right : rcText.left;
    rcText.top = rcText.top < rc.top ? rc.top : rcText.top > rc.bottom ? rc.bottom : rcText.top;
    rcText.right = rcText.right > rc.right ? rc.right : rcText.right < rcText.left ? rcText.left : rcText.right;
    rcText.bottom = rcText.bottom > rc.bottom ? rc.bottom : rcText.bottom < rcText.top ? rcText.top : rcText.bottom;
    m_pTxtHost->SetClientRect(rcText);
}

void MRichEdit::SetControlRect(CRect rect)
{
    // The bars are placed here, not by the panel's layout: the editor has
    // no content of its own to scroll.
    MControl::SetControlRect(rect);
    if (!m_pTxtHost)
        return;
    // Example: a control of 200 by 100 with padding 5 gives (5, 5, 195, 95). With a visible
    // vertical bar of width 8, the bar takes x 187 to 195 and the text ends at 195 - 18 = 177,
    // which leaves a gap of 10 between them.
    CRect rc = PaddedArea(rect);
    if ((m_lWinStyle & ES_MULTILINE) && m_pScrollVertical && m_pScrollVertical->IsVisible()) {
        PlaceBar(m_pScrollVertical, CRect(rc.right - m_nScrollSize, rc.top, rc.right, rc.bottom));
        rc.right -= m_nScrollSize + 10;
    }
    // Uses the already narrowed right edge, so the horizontal bar ends before the vertical one. It
    // lies over the bottom strip of the text area, whose height is not reduced.
    if (m_lWinStyle & (WS_HSCROLL | ES_AUTOHSCROLL))
        PlaceBar(m_pScrollHorizontal, CRect(rc.left, rc.bottom - m_nScrollSize, rc.right, rc.bottom));
    ApplyTextArea(rc);
}

// A layout with given vertical padding, which replaces the stored top and bottom and so also holds
// for later SetControlRect calls. Unlike there, a multi-line editor gives up the bar's width
// whether the bar is visible or not, and there is no gap of 10.
void MRichEdit::LayOutLine(const CRect& rect, int nTopPadding, int nBottomPadding)
{
    MControl::SetControlRect(rect);
    if (!m_pTxtHost)
        return;
    m_rcTextPadding.top = nTopPadding;
    m_rcTextPadding.bottom = nBottomPadding;
    CRect rc = PaddedArea(rect);
    if (m_lWinStyle & ES_MULTILINE) {
        PlaceBar(m_pScrollVertical, CRect(rc.right - m_nScrollSize, rc.top, rc.right, rc.bottom));
        rc.right -= m_nScrollSize;
    }
    if (m_lWinStyle & (WS_HSCROLL | ES_AUTOHSCROLL))
        PlaceBar(m_pScrollHorizontal, CRect(rc.left, rc.bottom - m_nScrollSize, rc.right, rc.bottom));
    ApplyTextArea(rc);
}

// ---- drawing ----------------------------------------------------------------

void MRichEdit::DrawControl(HDC& hdc, CRect rcPaint)
{
    // Skin and placeholder first, the text over them: the services draw with a transparent
    // background.
    DrawFrames(hdc, m_rcControl.Width(), kTipTop);
    DrawServicesText(hdc, rcPaint);
}

void MRichEdit::DrawFrames(HDC& hdc, int nFrameWidth, TipPlace nTip, int nShift)
{
    // Reading the status resets it: one failed draw does not end the frames.
    if (!m_pImage || m_pImage->GetLastStatus() != Gdiplus::Ok)
        return;
    // Tests the mirrored title and does not ask the services, so it is right only as long as
    // OnTxNotify receives the changes.
    const bool bShowTip = nTip != kNoTip && m_strTitle.IsEmpty() && !m_strTipInfo.IsEmpty();
    const CRect rcLocal(0, 0, m_rcControl.Width(), m_rcControl.Height());
    DrawStateStrip(hdc, 4, m_nEditState, [&](HDC hdcStrip, int nSlot, const CRect& rcSlot) {
        // The frame may be narrower than its slot; the rest of the slot's width is then left free.
        DrawStripFrame(hdcStrip, nSlot, CRect(rcSlot.left, rcSlot.top, rcSlot.left + nFrameWidth, rcSlot.bottom), 4);
        if (!bShowTip)
            return;
        CRect rcTip = PaddedArea(rcLocal);
        // The area was computed for a control at the origin and is moved into the slot here. For a
        // slot that starts at x 400, a left padding of 5 puts the tip at 405.
        rcTip.OffsetRect(rcSlot.left, nShift);
        DrawLabel(hdcStrip, m_strTipInfo, Gdiplus::Color(0xFF808080), m_nFontWidth, rcTip, m_nTextRenderingHint,
                  nTip == kTipCentred);
    });
}

// Draws one unwrapped line with GDI+. An empty text, an empty rectangle, a size of 0 or less, or
// an unknown font family draws nothing.
void MRichEdit::DrawLabel(HDC hdc, const wchar_t* pszText, Gdiplus::Color clr, int nSize, const CRect& rc,
                          Gdiplus::TextRenderingHint nHint, bool bCentred)
{
    if (!pszText || !*pszText || rc.IsRectEmpty() || nSize <= 0)
        return;
    Gdiplus::FontFamily* pFamily = GetFontFamily(m_strFontName);
    if (!pFamily)
        return;
    Gdiplus::Graphics graphics(hdc);
    graphics.SetTextRenderingHint(nHint);
    // Sized in pixels, the same unit EditFont uses, so the placeholder matches the size of the
    // typed text.
    Gdiplus::Font font(pFamily, (Gdiplus::REAL)nSize, m_nFontStyle, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(bCentred ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
    Gdiplus::SolidBrush brush(clr);
    const Gdiplus::RectF layout((Gdiplus::REAL)rc.left, (Gdiplus::REAL)rc.top, (Gdiplus::REAL)rc.Width(),
                                (Gdiplus::REAL)rc.Height());
    graphics.DrawString(pszText, -1, &font, layout, &format, &brush);
    // GDI+ may hold its output back. It has to be in the picture before plain GDI calls draw on
    // the same device context.
    graphics.Flush(Gdiplus::FlushIntentionSync);
}

void MRichEdit::DrawServicesText(HDC& hdc, const CRect& rcPaint)
{
    ITextServices* pServices = m_pTxtHost ? m_pTxtHost->Services() : nullptr;
    if (!pServices || !hdc)
        return;
    const CRect rcBounds = m_pTxtHost->m_rcClient;
    CRect rcUpdate;
    // Skips the services when the text area is empty or lies outside the part being painted.
    // Otherwise they receive only the overlap as the update rectangle.
    if (rcBounds.IsRectEmpty() || !rcUpdate.IntersectRect(rcPaint, rcBounds))
        return;
    RECTL rclBounds = { rcBounds.left, rcBounds.top, rcBounds.right, rcBounds.bottom };
    // The services select fonts and clip as they draw: the paint's own
    // state comes back afterwards.
    const int nSaved = ::SaveDC(hdc);
    {
        ServicesCall call(*this);
        pServices->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, hdc, nullptr, &rclBounds, nullptr, &rcUpdate,
                          nullptr, 0, TXTVIEW_ACTIVE);
    }
    // SaveDC returns 0 on failure, and then there is no state to go back to.
    if (nSaved)
        ::RestoreDC(hdc, nSaved);
}

// ---- title ------------------------------------------------------------------

void MRichEdit::SetControlTitle(const wchar_t* pszTitle)
{
    // The text is cut here because the limit in the services applies to typing and pasting, and
    // the title must equal what they are given.
    const CString strText = LimitedText(pszTitle);
    if (!m_strTipInfo.IsEmpty() && m_strTitle.IsEmpty() != strText.IsEmpty() && m_bVisible)
        UpdateControl(1);
    // Stored also without services; InitControl starts them with this title.
    MControlFont::SetControlTitle(strText);
    if (!m_pTxtHost)
        return;
    // Replaces the whole text. The FALSE keeps the replacement out of the undo list, so the user
    // cannot undo back to an earlier title.
    SetSel(0, -1);
    Send(*this, EM_REPLACESEL, FALSE, Ptr(strText.GetString()));
}

CString MRichEdit::GetControlTitle()
{
    if (!m_pTxtHost)
        return m_strTitle;
    // 1200 is the code page of UTF-16, so length and text are both counted in wchar_t units.
    GETTEXTLENGTHEX length = { GTL_DEFAULT, 1200 };
    const LRESULT n = Send(*this, EM_GETTEXTLENGTHEX, Ptr(&length));
    // The upper bound keeps the byte count below and the conversion to int within range.
    if (n <= 0 || n > INT_MAX / 2)
        return CString();
    std::vector<wchar_t> buffer((size_t)n + 1, 0);
    // The size is given in bytes and includes the terminator: 10 characters need 11 elements, or
    // 22 bytes.
    GETTEXTEX get = { (DWORD)(buffer.size() * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr };
    const LRESULT nCopied = Send(*this, EM_GETTEXTEX, Ptr(&get), Ptr(buffer.data()));
    buffer.back() = 0;
    return CString(buffer.data(), (int)(nCopied < 0 ? 0 : nCopied > n ? n : nCopied));
}

// ---- text operations --------------------------------------------------------

long MRichEdit::GetTextLength(DWORD dwFlags)
{
    GETTEXTLENGTHEX length = { dwFlags, 1200 };
    return (long)Send(*this, EM_GETTEXTLENGTHEX, Ptr(&length));
}

// The stream runs to its end before Send returns, so the caller may close its file right
// afterwards. Errors of the callback are in es.dwError, not in the result.
long MRichEdit::StreamIn(int nFormat, EDITSTREAM& es)
{
    return (long)Send(*this, EM_STREAMIN, (WPARAM)nFormat, Ptr(&es));
}

long MRichEdit::StreamOut(int nFormat, EDITSTREAM& es)
{
    return (long)Send(*this, EM_STREAMOUT, (WPARAM)nFormat, Ptr(&es));
}

// Returns 0 on success, otherwise a Windows error code. A null or empty path counts as a file that
// cannot be opened. Binary mode keeps the C runtime from translating line ends in the RTF data.
long MRichEdit::LoadRtf(const wchar_t* pszPath)
{
    if (!m_pTxtHost)
        return ERROR_NOT_READY;
    FILE* pFile = pszPath && *pszPath ? _wfopen(pszPath, L"rb") : nullptr;
    if (!pFile)
        return ERROR_OPEN_FAILED;
    EDITSTREAM es = { reinterpret_cast<DWORD_PTR>(pFile), 0, ReadFileStream };
    StreamIn(SF_RTF, es);
    fclose(pFile);
    return (long)es.dwError;
}

// Opening with "wb" empties an existing file at once, so after a failed save its former content is
// gone.
long MRichEdit::SaveRtf(const wchar_t* pszPath)
{
    if (!m_pTxtHost)
        return ERROR_NOT_READY;
    FILE* pFile = pszPath && *pszPath ? _wfopen(pszPath, L"wb") : nullptr;
    if (!pFile)
        return ERROR_OPEN_FAILED;
    EDITSTREAM es = { reinterpret_cast<DWORD_PTR>(pFile), 0, WriteFileStream };
    StreamOut(SF_RTF, es);
    // What is still buffered is written by the close.
    const bool bClosed = fclose(pFile) == 0;
    // The stream's error takes precedence, as it came first; the file has been closed by then in
    // either case.
    if (es.dwError)
        return (long)es.dwError;
    return bClosed ? 0 : ERROR_WRITE_FAULT;
}

int MRichEdit::GetModify()
{
    return Send(*this, EM_GETMODIFY) ? 1 : 0;
}

void MRichEdit::SetModify(int bModified)
{
    Send(*this, EM_SETMODIFY, bModified ? TRUE : FALSE);
}

void MRichEdit::GetSel(CHARRANGE& cr)
{
    // Preset so that an editor without services reports an empty selection at 0.
    cr.cpMin = cr.cpMax = 0;
    Send(*this, EM_EXGETSEL, 0, Ptr(&cr));
}

void MRichEdit::GetSel(long& nStartChar, long& nEndChar)
{
    CHARRANGE cr;
    GetSel(cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}

int MRichEdit::SetSel(CHARRANGE& cr)
{
    return (int)Send(*this, EM_EXSETSEL, 0, Ptr(&cr));
}

// The rich edit conventions apply: 0 with -1 selects the whole text, and a start of -1 removes the
// selection.
int MRichEdit::SetSel(long nStartChar, long nEndChar)
{
    CHARRANGE cr = { nStartChar, nEndChar };
    return SetSel(cr);
}

// Without a selection the text goes in at the caret. Null counts as empty and so just deletes the
// selection.
void MRichEdit::ReplaceSel(const wchar_t* pszNewText, int bCanUndo)
{
    Send(*this, EM_REPLACESEL, bCanUndo ? TRUE : FALSE, Ptr(pszNewText ? pszNewText : L""));
}

void MRichEdit::ReplaceSelW(const wchar_t* pszNewText, int bCanUndo)
{
    ReplaceSel(pszNewText, bCanUndo);
}

CString MRichEdit::GetSelText()
{
    if (!m_pTxtHost)
        return CString();
    CHARRANGE cr;
    GetSel(cr);
    // Subtracted in 64 bits, so the length cannot overflow before the range test.
    const long long n = (long long)cr.cpMax - cr.cpMin;
    if (n <= 0 || n > INT_MAX / 2)
        return CString();
    // Asked for with the buffer's size, so the services never write past it.
    std::vector<wchar_t> buffer((size_t)n + 1, 0);
    GETTEXTEX get = { (DWORD)(buffer.size() * sizeof(wchar_t)), GT_SELECTION, 1200, nullptr, nullptr };
    const LRESULT nCopied = Send(*this, EM_GETTEXTEX, Ptr(&get), Ptr(buffer.data()));
    buffer.back() = 0;
    return CString(buffer.data(), (int)(nCopied < 0 ? 0 : nCopied > n ? n : nCopied));
}

int MRichEdit::SetSelAll()
{
    return SetSel(0, -1);
}

int MRichEdit::SetSelNone()
{
    return SetSel(-1, 0);
}

int MRichEdit::GetZoom(int& nNum, int& nDen)
{
    return Send(*this, EM_GETZOOM, Ptr(&nNum), Ptr(&nDen)) ? 1 : 0;
}

int MRichEdit::SetZoom(int nNum, int nDen)
{
    // The services take a ratio with terms up to 64, for example 2 and 1 for double size. Values
    // outside that are refused here and the zoom stays.
    if (nNum < 0 || nNum > 64 || nDen < 0 || nDen > 64)
        return 0;
    return Send(*this, EM_SETZOOM, (WPARAM)nNum, (LPARAM)nDen) ? 1 : 0;
}

int MRichEdit::SetZoomOff()
{
    return Send(*this, EM_SETZOOM, 0, 0) ? 1 : 0;
}

WORD MRichEdit::GetSelectionType()
{
    return (WORD)Send(*this, EM_SELECTIONTYPE);
}

int MRichEdit::GetAutoURLDetect()
{
    return Send(*this, EM_GETAUTOURLDETECT) ? 1 : 0;
}

int MRichEdit::SetAutoURLDetect(int bAutoDetect)
{
    if (!m_pTxtHost)
        return 0;
    // This message answers 0 for success, so the result is turned round. As Send also gives 0
    // without services, the host has to be tested first.
    return Send(*this, EM_AUTOURLDETECT, bAutoDetect ? TRUE : FALSE) == 0 ? 1 : 0;
}

DWORD MRichEdit::GetEventMask()
{
    return (DWORD)Send(*this, EM_GETEVENTMASK);
}

// Replaces the whole mask and returns the former one. Leaving out ENM_CHANGE stops the title from
// following the text, so read the mask first and change single bits, as SetDropAcceptFile does.
DWORD MRichEdit::SetEventMask(DWORD dwEventMask)
{
    return (DWORD)Send(*this, EM_SETEVENTMASK, 0, (LPARAM)dwEventMask);
}

CString MRichEdit::GetTextRange(long nStartChar, long nEndChar)
{
    if (!m_pTxtHost)
        return CString();
    // The bounds are forced into the text because EM_GETTEXTRANGE is not told the buffer's size.
    // In a text of 10 characters, 4 to -1 becomes 4 to 10 and needs 6 characters plus the
    // terminator; 12 to -1 is empty.
    const long nLength = GetTextLength(GTL_DEFAULT);
    if (nEndChar == -1 || nEndChar > nLength)
        nEndChar = nLength;
    if (nStartChar < 0)
        nStartChar = 0;
    if (nEndChar < 0)
        nEndChar = 0;
    if (nStartChar >= nEndChar)
        return CString();
    std::vector<wchar_t> buffer((size_t)(nEndChar - nStartChar) + 1, 0);
    TEXTRANGEW range = { { nStartChar, nEndChar }, buffer.data() };
    const LRESULT nCopied = Send(*this, EM_GETTEXTRANGE, 0, Ptr(&range));
    buffer.back() = 0;
    const long n = nEndChar - nStartChar;
    return CString(buffer.data(), (int)(nCopied < 0 ? 0 : nCopied > n ? n : nCopied));
}

void MRichEdit::HideSelection(int bHide, int bChangeStyle)
{
    Send(*this, EM_HIDESELECTION, bHide ? TRUE : FALSE, bChangeStyle ? TRUE : FALSE);
}

void MRichEdit::ScrollCaret()
{
    Send(*this, EM_SCROLLCARET);
}

// An empty selection at the position turns the replacement into an insertion. The result is that
// of the selection call, not of the insertion; AppendText does the same.
int MRichEdit::InsertText(long nInsertAfterChar, const wchar_t* pszText, int bCanUndo)
{
    const int nResult = SetSel(nInsertAfterChar, nInsertAfterChar);
    ReplaceSel(pszText, bCanUndo);
    return nResult;
}

int MRichEdit::AppendText(const wchar_t* pszText, int bCanUndo)
{
    const int nResult = SetSel(-1, -1);
    ReplaceSel(pszText, bCanUndo);
    return nResult;
}

DWORD MRichEdit::GetDefaultCharFormat(CHARFORMAT2W& cf)
{
    // The services recognise the structure's version by its size, so it is set here for the
    // caller. The other format calls do this too.
    cf.cbSize = sizeof(cf);
    return (DWORD)Send(*this, EM_GETCHARFORMAT, SCF_DEFAULT, Ptr(&cf));
}

int MRichEdit::SetDefaultCharFormat(CHARFORMAT2W& cf)
{
    if (!m_pTxtHost)
        return 0;
    cf.cbSize = sizeof(cf);
    if (Send(*this, EM_SETCHARFORMAT, SCF_DEFAULT, Ptr(&cf)) != 1)
        return 0;
    // What the services made of it becomes the host's default, complete.
    CHARFORMAT2W taken = {};
    // The caller's structure may describe only some attributes through its mask. The host needs a
    // full format, because SetFont and ApplyCharFormat change single fields of it and send it
    // whole.
    taken.cbSize = sizeof(taken);
    Send(*this, EM_GETCHARFORMAT, SCF_DEFAULT, Ptr(&taken));
    m_pTxtHost->m_cf = taken;
    return 1;
}

DWORD MRichEdit::GetSelectionCharFormat(CHARFORMAT2W& cf)
{
    cf.cbSize = sizeof(cf);
    return (DWORD)Send(*this, EM_GETCHARFORMAT, SCF_SELECTION, Ptr(&cf));
}

int MRichEdit::SetSelectionCharFormat(CHARFORMAT2W& cf)
{
    if (!m_pTxtHost)
        return 0;
    cf.cbSize = sizeof(cf);
    return Send(*this, EM_SETCHARFORMAT, SCF_SELECTION, Ptr(&cf)) ? 1 : 0;
}

int MRichEdit::SetWordCharFormat(CHARFORMAT2W& cf)
{
    if (!m_pTxtHost)
        return 0;
    cf.cbSize = sizeof(cf);
    // With SCF_WORD an empty selection formats the word the caret is in.
    return Send(*this, EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, Ptr(&cf)) ? 1 : 0;
}

DWORD MRichEdit::GetParaFormat(PARAFORMAT2& pf)
{
    pf.cbSize = sizeof(pf);
    return (DWORD)Send(*this, EM_GETPARAFORMAT, 0, Ptr(&pf));
}

int MRichEdit::SetParaFormat(PARAFORMAT2& pf)
{
    if (!m_pTxtHost)
        return 0;
    pf.cbSize = sizeof(pf);
    if (!Send(*this, EM_SETPARAFORMAT, 0, Ptr(&pf)))
        return 0;
    // Kept by the host only once the services have accepted it.
    m_pTxtHost->m_pf = pf;
    return 1;
}

int MRichEdit::CanUndo()
{
    return Send(*this, EM_CANUNDO) ? 1 : 0;
}

int MRichEdit::CanRedo()
{
    return Send(*this, EM_CANREDO) ? 1 : 0;
}

int MRichEdit::CanPaste(UINT nFormat)
{
    return Send(*this, EM_CANPASTE, nFormat) ? 1 : 0;
}

int MRichEdit::Undo()
{
    return Send(*this, EM_UNDO) ? 1 : 0;
}

int MRichEdit::Redo()
{
    return Send(*this, EM_REDO) ? 1 : 0;
}

// Empties the whole text, unlike the menu's Clear, which removes only the selection.
void MRichEdit::Clear()
{
    SetSel(0, -1);
    Send(*this, WM_CLEAR);
}

void MRichEdit::Copy()
{
    Send(*this, WM_COPY);
}

void MRichEdit::Cut()
{
    Send(*this, WM_CUT);
}

void MRichEdit::Paste()
{
    Send(*this, WM_PASTE);
}

int MRichEdit::GetLineCount()
{
    return m_pTxtHost ? (int)Send(*this, EM_GETLINECOUNT) : 0;
}

CString MRichEdit::GetLine(int nIndex, int nMaxChars)
{
    if (!m_pTxtHost || nMaxChars < 1 || nMaxChars > kMaxLineChars)
        return CString();
    // The first character of the buffer tells the services its size.
    std::vector<wchar_t> buffer((size_t)nMaxChars + 1, 0);
    // A request for 80 characters stores 80 here, and the buffer has 81 elements.
    buffer[0] = (wchar_t)nMaxChars;
    const LRESULT n = Send(*this, EM_GETLINE, (WPARAM)nIndex, Ptr(buffer.data()));
    const int nCopied = n < 0 ? 0 : n > nMaxChars ? nMaxChars : (int)n;
    // EM_GETLINE adds no terminator, so it is written behind the characters actually copied.
    buffer[(size_t)nCopied] = 0;
    return CString(buffer.data(), nCopied);
}

int MRichEdit::LineIndex(int nLine)
{
    return (int)Send(*this, EM_LINEINDEX, (WPARAM)nLine);
}

int MRichEdit::LineLength(int nLine)
{
    return (int)Send(*this, EM_LINELENGTH, (WPARAM)nLine);
}

long MRichEdit::LineFromChar(long nIndex)
{
    return (long)Send(*this, EM_EXLINEFROMCHAR, 0, (LPARAM)nIndex);
}

int MRichEdit::LineScroll(int nLines, int nChars)
{
    // Mind the order: the message takes the characters first and the lines second, the reverse of
    // this method's parameters.
    return Send(*this, EM_LINESCROLL, (WPARAM)nChars, (LPARAM)nLines) ? 1 : 0;
}

CPoint MRichEdit::PosFromChar(UINT nChar)
{
    POINTL pt = { 0, 0 };
    // The rich edit form of the message writes the point through wParam. Without services the
    // point stays (0, 0).
    Send(*this, EM_POSFROMCHAR, (WPARAM)&pt, (LPARAM)nChar);
    return CPoint(pt.x, pt.y);
}

int MRichEdit::CharFromPos(CPoint pt)
{
    POINTL ptl = { pt.x, pt.y };
    return (int)Send(*this, EM_CHARFROMPOS, 0, Ptr(&ptl));
}

void MRichEdit::EmptyUndoBuffer()
{
    Send(*this, EM_EMPTYUNDOBUFFER);
}

UINT MRichEdit::SetUndoLimit(UINT nLimit)
{
    return (UINT)Send(*this, EM_SETUNDOLIMIT, nLimit);
}

// These scroll commands go straight to the services and need no bar on screen.
void MRichEdit::LineUp() { Send(*this, WM_VSCROLL, SB_LINEUP); }
void MRichEdit::LineDown() { Send(*this, WM_VSCROLL, SB_LINEDOWN); }
void MRichEdit::PageUp() { Send(*this, WM_VSCROLL, SB_PAGEUP); }
void MRichEdit::PageDown() { Send(*this, WM_VSCROLL, SB_PAGEDOWN); }
void MRichEdit::HomeUp() { Send(*this, WM_VSCROLL, SB_TOP); }
void MRichEdit::EndDown() { Send(*this, WM_VSCROLL, SB_BOTTOM); }
void MRichEdit::LineLeft() { Send(*this, WM_HSCROLL, SB_LINELEFT); }
void MRichEdit::LineRight() { Send(*this, WM_HSCROLL, SB_LINERIGHT); }
void MRichEdit::PageLeft() { Send(*this, WM_HSCROLL, SB_PAGELEFT); }
void MRichEdit::PageRight() { Send(*this, WM_HSCROLL, SB_PAGERIGHT); }
void MRichEdit::HomeLeft() { Send(*this, WM_HSCROLL, SB_LEFT); }
void MRichEdit::EndRight() { Send(*this, WM_HSCROLL, SB_RIGHT); }

IDropTarget* MRichEdit::GetTxDropTarget()
{
    ITextServices* pServices = m_pTxtHost ? m_pTxtHost->Services() : nullptr;
    if (!pServices)
        return nullptr;
    IDropTarget* pTarget = nullptr;
    ServicesCall call(*this);
    // On success the pointer comes with a reference that the caller must release, as usual for COM
    // out parameters.
    if (FAILED(pServices->TxGetDropTarget(&pTarget)))
        return nullptr;
    return pTarget;
}

int MRichEdit::SetDropAcceptFile(int bAccept)
{
    if (!m_pTxtHost)
        return 0;
    // Only the drop notification changes: the text mirror, the placeholder
    // and the spin field's clamp live on the change notification.
    const DWORD dwMask = GetEventMask();
    SetEventMask(bAccept ? (dwMask | ENM_DROPFILES) : (dwMask & ~(DWORD)ENM_DROPFILES));
    // Answers 1 only if no notification at all was enabled before.
    return dwMask == 0 ? 1 : 0;
}

// ---- properties -------------------------------------------------------------

void MRichEdit::SetTextColor(Gdiplus::Color clrText)
{
    MPanel::SetTextColor(clrText);
    m_dwTextColor = Internal::GdiColour(clrText);
    ApplyCharFormat(m_dwTextColor);
    // The caret is shared through the paint manager, so its colour is changed only while it
    // belongs to this editor.
    if (m_pManager && m_pManager->GetCurrentCaretObject() == this)
        m_pManager->SetCaretColor(m_dwTextColor);
}

// The base call comes first, since SetFont reads the font name from the member.
void MRichEdit::SetTextFont(CString strFontName)
{
    MPanel::SetTextFont(strFontName);
    SetFont();
}

void MRichEdit::SetFont()
{
    const int nStyle = (int)m_nFontStyle;
    SetFont(m_strFontName, m_nFontWidth, nStyle & Gdiplus::FontStyleBold, nStyle & Gdiplus::FontStyleUnderline,
            nStyle & Gdiplus::FontStyleItalic);
}

// Changes only the font fields of the host's default format and sends it again as a whole. Before
// the services exist it does nothing.
void MRichEdit::SetFont(const wchar_t* pszFaceName, int nSize, int bBold, int bUnderline, int bItalic)
{
    if (!m_pTxtHost)
        return;
    const LOGFONTW lf = EditFont(pszFaceName, nSize, bBold != 0, bUnderline != 0, bItalic != 0);
    CHARFORMAT2W& cf = m_pTxtHost->m_cf;
    // From pixels to twips, 1440 to the inch: 12 pixels at 96 per inch are 12 * 1440 / 96 = 180.
    cf.yHeight = MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 1440, m_pTxtHost->PixelsPerInch(true));
    // Only these three effects are replaced; other bits of the format keep their values.
    cf.dwEffects &= ~(DWORD)(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE);
    cf.dwEffects |= (lf.lfWeight > 699 ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0) |
                    (lf.lfUnderline ? CFE_UNDERLINE : 0);
    cf.bCharSet = lf.lfCharSet;
    cf.bPitchAndFamily = lf.lfPitchAndFamily;
    wcsncpy(cf.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
    cf.szFaceName[LF_FACESIZE - 1] = 0;
    // Sends the colour already in use and not m_dwTextColor, so a font change on a disabled editor
    // keeps the disabled colour.
    ApplyCharFormat(cf.crTextColor);
}

// Makes a new font on each call; the caller owns it and has to delete it.
HFONT MRichEdit::GetDefaultFont()
{
    const int nStyle = (int)m_nFontStyle;
    const LOGFONTW lf = EditFont(m_strFontName, m_nFontWidth, (nStyle & Gdiplus::FontStyleBold) != 0,
                                 (nStyle & Gdiplus::FontStyleUnderline) != 0, (nStyle & Gdiplus::FontStyleItalic) != 0);
    return ::CreateFontIndirectW(&lf);
}

void MRichEdit::SetRich(int bRich)
{
    m_bRich = bRich;
    if (!m_pTxtHost)
        return;
    m_pTxtHost->SetFlag(CTxtWinHost::kRich, bRich != 0);
    m_pTxtHost->PropertyChanged(TXTBIT_RICHTEXT, bRich ? TXTBIT_RICHTEXT : 0);
}

// Before the services exist only the member is set, and InitControl adds ES_READONLY from it. The
// bit never enters m_lWinStyle.
void MRichEdit::SetReadOnly(int bReadOnly)
{
    m_bReadOnly = bReadOnly;
    if (!m_pTxtHost)
        return;
    SetBit(m_pTxtHost->m_dwStyle, (DWORD)ES_READONLY, bReadOnly != 0);
    m_pTxtHost->PropertyChanged(TXTBIT_READONLY, bReadOnly ? TXTBIT_READONLY : 0);
}

// Here the bit is also kept in m_lWinStyle, so a setting made early reaches the services with the
// style that InitControl passes.
void MRichEdit::SetPassword(int bPassword)
{
    m_bPassword = bPassword;
    SetBit(m_lWinStyle, (long)ES_PASSWORD, bPassword != 0);
    if (!m_pTxtHost)
        return;
    SetBit(m_pTxtHost->m_dwStyle, (DWORD)ES_PASSWORD, bPassword != 0);
    m_pTxtHost->PropertyChanged(TXTBIT_USEPASSWORD, bPassword ? TXTBIT_USEPASSWORD : 0);
}

void MRichEdit::SetWordWrap(int bWordWrap)
{
    m_bWordWrap = bWordWrap;
    if (!m_pTxtHost)
        return;
    m_pTxtHost->SetFlag(CTxtWinHost::kWordWrap, bWordWrap != 0);
    m_pTxtHost->PropertyChanged(TXTBIT_WORDWRAP, bWordWrap ? TXTBIT_WORDWRAP : 0);
}

// 0 or a negative value stands for kServicesLimit, both here and in LimitedText.
void MRichEdit::SetLimitText(int nLimit)
{
    m_nLimitText = nLimit;
    ApplyLimit();
}

// Only the style bit changes. SetControlRect and LayOutLine read it at the next layout, and
// InitControl hands it to the services.
void MRichEdit::SetMultiLine(int bMultiLine)
{
    SetBit(m_lWinStyle, (long)ES_MULTILINE, bMultiLine != 0);
}

void MRichEdit::SetTextPadding(RECT rcPadding)
{
    m_rcTextPadding = rcPadding;
    if (m_bVisible)
        UpdateControl(1);
    // The same control rectangle again, so that the text area and the bars are computed from the
    // new padding.
    if (m_pTxtHost)
        SetControlRect(m_rcControl);
}

// Takes the icon from the window's image cache, so it needs a paint manager. If the image cannot
// be had, the former icon stays complete, because the members are set only after that test. A
// count below 1 is treated as 1.
int MRichEdit::SetIconImage(const wchar_t* pszFileName, int nCount)
{
    if (!m_pManager || !pszFileName)
        return 0;
    if (nCount < 1)
        nCount = 1;
    const ImgResInfo* pInfo = m_pManager->AddImgResInfo(pszFileName, nCount);
    if (!pInfo || !pInfo->pImage)
        return 0;
    m_pIconImage = pInfo->pImage;
    m_nIconWidth = pInfo->nWidth;
    m_nIconHeight = (int)pInfo->nHeight;
    m_nIconCount = nCount;
    if (m_bVisible)
        UpdateControl(1);
    return 1;
}

} // namespace Vesk
