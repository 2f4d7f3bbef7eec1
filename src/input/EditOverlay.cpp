#include "input/EditOverlay.h"

#include "windows/PaintManager.h"

namespace Vesk {

namespace {

// The paint manager reflects these to the child that sent them.
const unsigned int kReflect = 0x2000;

bool IsLive(HWND hWnd)
{
    return hWnd && ::IsWindow(hWnd);
}

HFONT CopyFont(HFONT hFont)
{
    LOGFONTW lf;
    if (!hFont || ::GetObjectW(hFont, sizeof(lf), &lf) != sizeof(lf))
        return nullptr;
    return ::CreateFontIndirectW(&lf);
}

} // namespace

EditOverlay::EditOverlay(MControl* pOwner)
    : m_pOwner(pOwner), m_hBkBrush(nullptr), m_bReady(0), m_hHost(nullptr), m_bPopup(false),
      m_bLayeredHost(false), m_hFont(nullptr), m_nCalls(0), m_nInEdit(0), m_bDeleteOnReturn(false),
      m_bSettingText(false), m_bChangePending(false), m_bFocusLostPending(false)
{
}

EditOverlay::~EditOverlay()
{
    if (m_hBkBrush)
        ::DeleteObject(m_hBkBrush);
    // The window is gone (or was never made) before the object: the font is
    // no longer selected anywhere.
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

EditOverlay::CallScope::~CallScope()
{
    if (--m_overlay.m_nCalls == 0 && m_overlay.m_bDeleteOnReturn)
        delete &m_overlay;
}

UINT EditOverlay::DestroyMessage()
{
    static const UINT s_uMessage = ::RegisterWindowMessageW(L"Vesk.EditOverlay.Destroy");
    return s_uMessage;
}

bool EditOverlay::IsMade() const
{
    return IsLive(m_hWnd);
}

bool EditOverlay::IsShown() const
{
    return IsLive(m_hWnd) && ::IsWindowVisible(m_hWnd);
}

bool EditOverlay::HasFocus() const
{
    return IsLive(m_hWnd) && ::GetFocus() == m_hWnd;
}

CString EditOverlay::Text() const
{
    CString strText;
    GetWindowTextW(strText);
    return strText;
}

void EditOverlay::SetText(const wchar_t* pszText)
{
    if (!IsLive(m_hWnd))
        return;
    m_bSettingText = true;
    ::SetWindowTextW(m_hWnd, pszText ? pszText : L"");
    m_bSettingText = false;
}

bool EditOverlay::Make(PaintManager* pManager, const EditOverlaySetup& setup)
{
    CallScope scope(*this);
    HWND hHost = pManager ? pManager->GetPaintWnd() : nullptr;
    if (!IsLive(hHost))
        return false;
    m_hHost = hHost;
    m_bLayeredHost = pManager->IsLayered() != 0;
    m_bPopup = m_bLayeredHost && !setup.bChildAlways;
    CRect rc = setup.rcText;
    if (m_bPopup)
        ::MapWindowPoints(hHost, nullptr, (POINT*)&rc, 2);
    // The style holds every bit the edit reads when it is made: ES_NUMBER
    // too, where setting it later would leave it to WM_STYLECHANGED.
    DWORD dwStyle = (m_bPopup ? WS_POPUP | WS_VISIBLE : WS_CHILD) | setup.dwEditStyle;
    if (setup.bNumberOnly)
        dwStyle |= ES_NUMBER;
    m_hFont = CopyFont(setup.hFont);
    if (!Create(hHost, L"", dwStyle, 0, rc) || !IsLive(m_hWnd))
        return false;
    if (m_hFont)
        ::SendMessageW(m_hWnd, WM_SETFONT, (WPARAM)m_hFont, TRUE);
    ::SendMessageW(m_hWnd, EM_LIMITTEXT, (WPARAM)setup.nLimit, 0);
    if ((dwStyle & ES_PASSWORD) && setup.chPassword)
        ::SendMessageW(m_hWnd, EM_SETPASSWORDCHAR, setup.chPassword, 0);
    SetText(setup.pszText);
    ::SendMessageW(m_hWnd, EM_SETMODIFY, FALSE, 0);
    ::SendMessageW(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    ::EnableWindow(m_hWnd, setup.bEnabled ? TRUE : FALSE);
    ::SendMessageW(m_hWnd, EM_SETREADONLY, setup.bReadOnly ? TRUE : FALSE, 0);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    // Giving the focus may end another control's edit, and its report may
    // reach host code that discards this overlay: the call scope puts that off.
    ::SetFocus(m_hWnd);
    if (!IsLive(m_hWnd))
        return false;
    ::SendMessageW(m_hWnd, EM_SETSEL, 0, -1);
    m_bReady = 1;
    return true;
}

void EditOverlay::MoveTo(const CRect& rcClient)
{
    if (!IsLive(m_hWnd))
        return;
    CRect rc = rcClient;
    if (m_bPopup && IsLive(m_hHost))
        ::MapWindowPoints(m_hHost, nullptr, (POINT*)&rc, 2);
    ::MoveWindow(m_hWnd, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}

void EditOverlay::Begin(int nLimit, const wchar_t* pszText)
{
    CallScope scope(*this);
    if (!IsLive(m_hWnd))
        return;
    ::SendMessageW(m_hWnd, EM_LIMITTEXT, (WPARAM)nLimit, 0);
    SetText(pszText);
    ::ShowWindow(m_hWnd, SW_SHOW);
    const int nLength = ::GetWindowTextLengthW(m_hWnd);
    ::SendMessageW(m_hWnd, EM_SETSEL, (WPARAM)nLength, -1);
    ::SetFocus(m_hWnd);
}

void EditOverlay::Refocus()
{
    CallScope scope(*this);
    if (IsLive(m_hWnd) && ::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
}

void EditOverlay::Hide()
{
    CallScope scope(*this);
    if (!IsLive(m_hWnd))
        return;
    const bool bHadFocus = ::GetFocus() == m_hWnd;
    // A hidden child hands the focus to its parent; a hidden pop-up leaves
    // the keyboard nowhere.
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (bHadFocus && m_bPopup && IsLive(m_hHost))
        ::SetFocus(m_hHost);
}

void EditOverlay::Discard(EditOverlay* pOverlay)
{
    if (!pOverlay)
        return;
    pOverlay->m_pOwner = nullptr;
    pOverlay->m_bReady = 0;
    if (!IsLive(pOverlay->m_hWnd)) {
        if (pOverlay->m_nCalls > 0)
            pOverlay->m_bDeleteOnReturn = true;
        else
            delete pOverlay;
        return;
    }
    if (pOverlay->m_nCalls > 0) {
        // The platform edit (or the call that gave it the focus) is still
        // using the window: it must not go under it.
        pOverlay->Hide();
        if (::PostMessageW(pOverlay->m_hWnd, DestroyMessage(), 0, 0))
            return;
    }
    ::DestroyWindow(pOverlay->m_hWnd);  // its OnDestroyMessage deletes it
}

void EditOverlay::OnDestroyMessage(HWND)
{
    m_bReady = 0;
    if (MControl* pOwner = m_pOwner) {
        LeaveOwner();
        m_pOwner = nullptr;
        // The owner shows its own text again where the edit was.
        pOwner->UpdateControl(1);
    }
    if (m_nCalls > 0)
        m_bDeleteOnReturn = true;
    else
        delete this;
}

long EditOverlay::PassOn(unsigned int uMsg, unsigned int wParam, long lParam)
{
    ++m_nInEdit;
    const long lResult = (long)::CallWindowProcW(m_pfnOldWndProc, m_hWnd, uMsg, wParam, lParam);
    --m_nInEdit;
    return lResult;
}

void EditOverlay::ReportPending()
{
    // Only once the platform edit has returned: a host that deletes or moves
    // the owner, or closes the whole window, from a report must not destroy
    // the edit while its own procedure is still using it.
    if (m_nInEdit > 0)
        return;
    const bool bChanged = m_bChangePending, bFocusLost = m_bFocusLostPending;
    m_bChangePending = m_bFocusLostPending = false;
    if (bChanged && m_pOwner && m_bReady && MirrorText(Text())) {
        m_pOwner->UpdateControl(1);
        m_pOwner->SendMessageW(kCodeTextChange);
    }
    // A host that deleted the owner from the first report has detached it.
    if (bFocusLost && m_pOwner)
        m_pOwner->SendMessageW(kCodeEditEnd);
}

bool EditOverlay::IsEditingInput(unsigned int uMsg, unsigned int wParam) const
{
    switch (uMsg) {
    case WM_CHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
        return true;
    case WM_KEYDOWN:
        // Delete (Shift+Delete cuts) and Shift+Insert (pastes) change the
        // text without a character.
        return wParam == VK_DELETE || (wParam == VK_INSERT && (::GetKeyState(VK_SHIFT) & 0x8000));
    default:
        return false;
    }
}

long EditOverlay::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    CallScope scope(*this);
    if (uMsg == DestroyMessage()) {
        if (!m_pOwner)
            ::DestroyWindow(m_hWnd);
        return 0;
    }
    switch (uMsg) {
    case WM_KILLFOCUS: {
        // The overlay stays shown: the owner ends the edit when it loses the
        // focus of its window.
        const long lResult = PassOn(uMsg, wParam, lParam);
        m_bFocusLostPending = m_pOwner != nullptr && ReportsFocusLoss();
        ReportPending();
        return lResult;
    }
    case WM_PRINT:
        // A layered window is pushed whole from the paint manager's picture:
        // nothing is printed into it.
        if (m_bLayeredHost)
            return 0;
        break;
    case WM_COMMAND + kReflect:
        OnReflectedCommand(wParam);
        return 0;
    case WM_CTLCOLOREDIT + kReflect:
    case WM_CTLCOLORSTATIC + kReflect:
        return OnColourRequest((HDC)(LONG_PTR)wParam);
    default:
        // Typing that was queued for the overlay before its edit ended (a
        // posted character reaches a hidden overlay) changes nothing.
        if (m_pOwner && (!TakesChars() || !::IsWindowVisible(m_hWnd)) && IsEditingInput(uMsg, wParam))
            return uMsg == WM_CHAR ? 1 : 0;
        break;
    }
    const long lResult = PassOn(uMsg, wParam, lParam);
    ReportPending();
    return lResult;
}

void EditOverlay::OnReflectedCommand(unsigned int wParam)
{
    switch (HIWORD(wParam)) {
    case EN_UPDATE:
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        break;
    case EN_CHANGE:
        // A text the program set is no user change. The user's change is
        // mirrored and reported once the edit's own message is done.
        if (m_bReady && m_pOwner && !m_bSettingText) {
            m_bChangePending = true;
            ReportPending();
        }
        break;
    default:
        break;
    }
}

long EditOverlay::OnColourRequest(HDC hdc)
{
    if (!m_pOwner)
        return 0;
    const COLORREF clrBack = BackColour();
    if (clrBack == 0xFFFFFFFF)
        return 0;
    if (hdc) {
        ::SetBkMode(hdc, TRANSPARENT);
        ::SetTextColor(hdc, TextColour());
    }
    // Made once: a later colour of the owner does not replace it.
    if (!m_hBkBrush)
        m_hBkBrush = ::CreateSolidBrush(clrBack);
    return (long)(LONG_PTR)m_hBkBrush;
}

namespace EditSession {

EndResult Finish(MControl& owner, EditOverlay* pOverlay, CString& strTitle, int& bFocused)
{
    bFocused = 0;
    if (!pOverlay || !pOverlay->IsShown())
        return kNotOpen;
    const CString strText = pOverlay->Text();
    if (strText != strTitle) {
        strTitle = strText;
        owner.UpdateControl(1);
    }
    DispatchGuard guard(owner);
    pOverlay->Hide();
    if (!guard.Alive())
        return kOwnerGone;
    return owner.IsVisible() && owner.IsParentVisible() ? kEnded : kEndedQuietly;
}

} // namespace EditSession

} // namespace Vesk
