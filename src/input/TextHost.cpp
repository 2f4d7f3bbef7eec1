// The rich edit's text host: the platform's windowless text services call it
// for everything a window would give them (device context, caret, capture,
// timers, scroll bars, invalidation, formats and properties). The calls that
// reach the editor, its parent or the paint manager catch whatever a
// container or a host's override throws: nothing unwinds through the
// services' frames.
#include "input/TextHost.h"

#include "core/NoThrow.h"
#include "input/RichEdit.h"
#include "windows/PaintManager.h"

#include <climits>
#include <cwchar>

namespace Vesk {

namespace {

// The services' factory, looked up once: the library that has it stays
// loaded for the life of the process, so no services ever outlive their code.
PCreateTextServices TextServicesFactory()
{
    static const PCreateTextServices s_pfnCreate = [] {
        const wchar_t* const names[] = { L"Msftedit.dll", L"Riched20.dll" };
        for (const wchar_t* pszName : names) {
            HMODULE hModule = ::LoadLibraryW(pszName);
            if (!hModule)
                continue;
            if (void (*pfn)() = reinterpret_cast<void (*)()>(::GetProcAddress(hModule, "CreateTextServices")))
                return reinterpret_cast<PCreateTextServices>(pfn);
            ::FreeLibrary(hModule);
        }
        return PCreateTextServices(nullptr);
    }();
    return s_pfnCreate;
}

// Text drawn pure black in a layered window would read as transparent
// (alpha 0 and no colour): the paint's alpha fix-up needs one bit of colour.
COLORREF Visible(COLORREF clr)
{
    return (clr & 0x00FFFFFF) == 0 ? RGB(1, 0, 0) : clr;
}

LONG Himetric(int nPixels, int nPerInch)
{
    if (nPixels <= 0 || nPerInch <= 0)
        return 0;
    const long long v = (long long)nPixels * 2540 / nPerInch;
    return v > LONG_MAX ? LONG_MAX : (LONG)v;
}

} // namespace

ServicesCall::ServicesCall(MRichEdit& owner) : m_owner(owner), m_guard(owner)
{
    ++m_owner.m_nServicesDepth;
}

ServicesCall::~ServicesCall()
{
    if (!m_guard.Alive())
        return;
    if (--m_owner.m_nServicesDepth == 0)
        m_owner.RunPendingWork();
}

CTxtWinHost::CTxtWinHost()
    : m_pOwner(nullptr), m_cRef(0), m_pTextServices(nullptr), m_dwStyle(0), m_dwHostFlags(0), m_sizeCaret{ 0, 0 },
      m_lSelBarWidth(0), m_lMaxLength(32767), m_sizelExtent{ 0, 0 }, m_cf(), m_pf(), m_lAccelPos(-1)
{
}

CTxtWinHost::~CTxtWinHost()
{
    Shutdown();
}

bool CTxtWinHost::Init(MRichEdit* pOwner, DWORD dwStyle, const wchar_t* pszText)
{
    m_pOwner = pOwner;
    m_cRef = 1;

    LOGFONTW lf = {};
    if (HFONT hFont = pOwner->GetDefaultFont()) {
        ::GetObjectW(hFont, sizeof(lf), &lf);
        ::DeleteObject(hFont);
    }
    m_cf.cbSize = sizeof(m_cf);
    m_cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    m_cf.yHeight = MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 1440, PixelsPerInch(true));
    m_cf.yOffset = 0;
    m_cf.dwEffects = (lf.lfWeight > 699 ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0) |
                     (lf.lfUnderline ? CFE_UNDERLINE : 0);
    m_cf.bCharSet = lf.lfCharSet;
    m_cf.bPitchAndFamily = lf.lfPitchAndFamily;
    wcsncpy(m_cf.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
    m_cf.szFaceName[LF_FACESIZE - 1] = 0;
    m_cf.crTextColor = Layered() ? Visible(pOwner->m_dwTextColor) : pOwner->m_dwTextColor;

    m_dwStyle = dwStyle;
    m_pf.cbSize = sizeof(m_pf);
    m_pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING |
                  PFM_OFFSETINDENT | PFM_RTLPARA;
    m_pf.wAlignment = (dwStyle & ES_CENTER) ? PFA_CENTER : (dwStyle & ES_RIGHT) ? PFA_RIGHT : PFA_LEFT;
    m_pf.cTabCount = 1;
    m_pf.rgxTabs[0] = 720;

    SetFlag(kRich, pOwner->m_bRich != 0);
    m_lMaxLength = pOwner->m_nLimitText > 0 ? pOwner->m_nLimitText : 32767;
    // One line that scrolls sideways does not wrap; everything else does.
    SetFlag(kWordWrap, (dwStyle & (WS_HSCROLL | ES_AUTOHSCROLL)) == 0);
    SetFlag(kInPlaceActive, true);
    // Transparent from the start: some services read the back style only
    // when they are made.
    SetFlag(kTransparent, true);

    const PCreateTextServices pfnCreate = TextServicesFactory();
    if (!pfnCreate)
        return false;
    IUnknown* pUnknown = nullptr;
    ::ITextHost* pPlatformHost = reinterpret_cast<::ITextHost*>(static_cast<ITextHost*>(this));
    if (FAILED(pfnCreate(nullptr, pPlatformHost, &pUnknown)) || !pUnknown)
        return false;
    void* pServices = nullptr;
    const HRESULT hr = pUnknown->QueryInterface(Internal::kIidTextServices, &pServices);
    pUnknown->Release();
    if (FAILED(hr) || !pServices)
        return false;
    m_pTextServices = static_cast<ITextServices*>(pServices);
    if (pszText && *pszText) {
        ServicesCall call(*pOwner);
        if (FAILED(m_pTextServices->TxSetText(pszText)))
            return false;
    }
    return true;
}

void CTxtWinHost::Shutdown()
{
    // Whatever the services call from here on finds no owner and does nothing.
    m_pOwner = nullptr;
    if (ITextServices* pServices = m_pTextServices) {
        m_pTextServices = nullptr;
        pServices->OnTxInPlaceDeactivate();
        pServices->Release();
    }
    if (m_hScreenDC) {
        ::ReleaseDC(nullptr, m_hScreenDC);
        m_hScreenDC = nullptr;
    }
}

HWND CTxtWinHost::Window() const
{
    PaintManager* pManager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    HWND hWnd = pManager ? pManager->GetPaintWnd() : nullptr;
    return hWnd && ::IsWindow(hWnd) ? hWnd : nullptr;
}

bool CTxtWinHost::Layered() const
{
    PaintManager* pManager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    return pManager && pManager->IsLayered();
}

int CTxtWinHost::PixelsPerInch(bool bVertical)
{
    PaintManager* pManager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    HDC hdc = pManager ? pManager->GetPaintDC() : nullptr;
    HDC hScreen = hdc ? nullptr : ::GetDC(nullptr);
    const int n = ::GetDeviceCaps(hdc ? hdc : hScreen, bVertical ? LOGPIXELSY : LOGPIXELSX);
    if (hScreen)
        ::ReleaseDC(nullptr, hScreen);
    return n > 0 ? n : 96;
}

void CTxtWinHost::PropertyChanged(DWORD dwMask, DWORD dwBits)
{
    if (!m_pTextServices)
        return;
    if (!m_pOwner) {
        m_pTextServices->OnTxPropertyBitsChange(dwMask, dwBits);
        return;
    }
    ServicesCall call(*m_pOwner);
    m_pTextServices->OnTxPropertyBitsChange(dwMask, dwBits);
}

void CTxtWinHost::SetClientRect(const CRect& rc)
{
    m_rcClient = rc;
    m_sizelExtent.cx = Himetric(rc.Width(), PixelsPerInch(false));
    m_sizelExtent.cy = Himetric(rc.Height(), PixelsPerInch(true));
    PropertyChanged(TXTBIT_CLIENTRECTCHANGE | TXTBIT_EXTENTCHANGE, TXTBIT_CLIENTRECTCHANGE | TXTBIT_EXTENTCHANGE);
}

void CTxtWinHost::ActivateInPlace()
{
    SetFlag(kInPlaceActive, true);
    if (!m_pTextServices || !m_pOwner)
        return;
    ServicesCall call(*m_pOwner);
    if (FAILED(m_pTextServices->OnTxInPlaceActivate(&m_rcClient)))
        SetFlag(kInPlaceActive, false);
}

// ---- IUnknown ---------------------------------------------------------------

HRESULT STDMETHODCALLTYPE CTxtWinHost::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, Internal::kIidTextHost)) {
        *ppvObject = static_cast<ITextHost*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CTxtWinHost::AddRef()
{
    return (ULONG)::InterlockedIncrement(&m_cRef);
}

ULONG STDMETHODCALLTYPE CTxtWinHost::Release()
{
    const LONG n = ::InterlockedDecrement(&m_cRef);
    if (n == 0)
        delete this;
    return n > 0 ? (ULONG)n : 0;
}

// ---- device context ---------------------------------------------------------

HDC CTxtWinHost::TxGetDC()
{
    PaintManager* pManager = m_pOwner ? m_pOwner->GetManager() : nullptr;
    if (pManager && pManager->GetPaintDC())
        return pManager->GetPaintDC();
    // No window yet (or no more): measuring needs a DC all the same.
    if (!m_hScreenDC)
        m_hScreenDC = ::GetDC(nullptr);
    return m_hScreenDC;
}

INT CTxtWinHost::TxReleaseDC(HDC)
{
    // The paint DC belongs to the paint manager and the screen DC is kept
    // until the host goes.
    return 1;
}

// ---- scroll bars ------------------------------------------------------------

BOOL CTxtWinHost::TxShowScrollBar(INT fnBar, BOOL fShow)
{
    return Internal::CallNoThrow((BOOL)FALSE, [&]() -> BOOL {
        if (!m_pOwner)
            return FALSE;
        const int bShow = fShow ? 1 : 0;
        if (fnBar == SB_VERT || fnBar == SB_BOTH) {
            MControl* pBar = m_pOwner->m_pScrollVertical;
            if (pBar && pBar->IsVisible() != bShow) {
                pBar->SetVisible(bShow);
                // The text area narrows or widens with the bar, once the
                // services have returned.
                m_pOwner->RequestLayout();
            }
        }
        if (fnBar == SB_HORZ || fnBar == SB_BOTH) {
            MControl* pBar = m_pOwner->m_pScrollHorizontal;
            if (pBar && pBar->IsVisible() != bShow)
                pBar->SetVisible(bShow);
        }
        return TRUE;
    });
}

BOOL CTxtWinHost::TxEnableScrollBar(INT fuSBFlags, INT fuArrowflags)
{
    return TxShowScrollBar(fuSBFlags, fuArrowflags != ESB_DISABLE_BOTH);
}

BOOL CTxtWinHost::TxSetScrollRange(INT fnBar, LONG nMinPos, INT nMaxPos, BOOL)
{
    return Internal::CallNoThrow((BOOL)FALSE, [&]() -> BOOL {
        if (!m_pOwner)
            return FALSE;
        const bool bVertical = fnBar == SB_VERT;
        MScroll* pBar = bVertical ? static_cast<MScroll*>(m_pOwner->m_pScrollVertical)
                                  : static_cast<MScroll*>(m_pOwner->m_pScrollHorizontal);
        if (!pBar || (fnBar != SB_VERT && fnBar != SB_HORZ))
            return FALSE;
        long long nSpan = (long long)nMaxPos - nMinPos;
        if (nSpan < 0)
            nSpan = 0;
        if (nSpan > INT_MAX)
            nSpan = INT_MAX;
        const int nView = bVertical ? m_rcClient.Height() : m_rcClient.Width();
        if (nSpan > nView) {
            pBar->SetScrollMaxRange((int)nSpan);
            if (bVertical)
                pBar->SetRangeEx();
            else
                pBar->SetRange();
            TxShowScrollBar(fnBar, TRUE);
        } else if (pBar->IsVisible()) {
            TxShowScrollBar(fnBar, FALSE);
        }
        pBar->UpdateControl(1);
        return TRUE;
    });
}

BOOL CTxtWinHost::TxSetScrollPos(INT fnBar, INT nPos, BOOL)
{
    return Internal::CallNoThrow((BOOL)FALSE, [&]() -> BOOL {
        if (!m_pOwner || (fnBar != SB_VERT && fnBar != SB_HORZ))
            return FALSE;
        const bool bVertical = fnBar == SB_VERT;
        MScroll* pBar = bVertical ? static_cast<MScroll*>(m_pOwner->m_pScrollVertical)
                                  : static_cast<MScroll*>(m_pOwner->m_pScrollHorizontal);
        // A bar under the user's hand knows its position better.
        if (!pBar || pBar->IsChangeing())
            return TRUE;
        pBar->SetScrollCurrentPos(nPos);
        if (bVertical)
            pBar->SetRangeEx();
        else
            pBar->SetRange();
        pBar->UpdateControl(1);
        if (bVertical && !pBar->IsVisible() && pBar->GetScrollMaxRange() > m_rcClient.Height())
            TxShowScrollBar(SB_VERT, TRUE);
        return TRUE;
    });
}

// ---- painting ---------------------------------------------------------------

void CTxtWinHost::TxInvalidateRect(LPCRECT prc, BOOL)
{
    HWND hWnd = Window();
    if (!hWnd)
        return;
    // A layered window is pushed whole.
    if (Layered())
        ::InvalidateRect(hWnd, nullptr, TRUE);
    else
        ::InvalidateRect(hWnd, prc ? prc : &m_rcClient, FALSE);
}

void CTxtWinHost::TxViewChange(BOOL fUpdate)
{
    Internal::CallNoThrow([&] {
        if (!m_pOwner)
            return;
        m_pOwner->OnTxViewChanged(fUpdate ? 1 : 0);
        TxInvalidateRect(nullptr, FALSE);
    });
}

// ---- caret ------------------------------------------------------------------
//
// A normal window shows the system caret (the paint hides it while it copies
// the picture to the window); a layered window is pushed as a whole picture,
// which a system caret cannot be drawn on, so the paint manager draws it.

BOOL CTxtWinHost::TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight)
{
    return Internal::CallNoThrow((BOOL)FALSE, [&]() -> BOOL {
        HWND hWnd = Window();
        if (!hWnd)
            return FALSE;
        // A width of 0 is the window border's width, as for the system caret:
        // the paint manager's caret needs it spelt out.
        if (xWidth <= 0)
            xWidth = ::GetSystemMetrics(SM_CXBORDER) > 0 ? ::GetSystemMetrics(SM_CXBORDER) : 1;
        m_sizeCaret.cx = xWidth;
        m_sizeCaret.cy = yHeight;
        if (Layered())
            return m_pOwner->GetManager()->CreateCaret(hbmp, xWidth, yHeight);
        return ::CreateCaret(hWnd, hbmp, xWidth, yHeight);
    });
}

BOOL CTxtWinHost::TxShowCaret(BOOL fShow)
{
    return Internal::CallNoThrow((BOOL)FALSE, [&]() -> BOOL {
        HWND hWnd = Window();
        if (!hWnd)
            return FALSE;
        SetFlag(kCaretShown, fShow != 0);
        if (!Layered())
            return fShow ? ::ShowCaret(hWnd) : ::HideCaret(hWnd);
        PaintManager* pManager = m_pOwner->GetManager();
        MRichEdit* pOwner = m_pOwner;
        if (pManager->GetCurrentCaretObject() == pOwner &&
            (pOwner->IsReadOnly() || !pOwner->IsVisible() || !pOwner->IsEnabled()))
            return pManager->ShowCaret(0);
        return pManager->ShowCaret(fShow ? 1 : 0);
    });
}

BOOL CTxtWinHost::TxSetCaretPos(INT x, INT y)
{
    return Internal::CallNoThrow((BOOL)FALSE, [&]() -> BOOL {
        if (!Window())
            return FALSE;
        if (Layered()) {
            PaintManager* pManager = m_pOwner->GetManager();
            pManager->SetCaretColor(m_pOwner->GetTextColor());
            return pManager->SetCaretPos(m_pOwner, x, y);
        }
        return ::SetCaretPos(x, y);
    });
}

// ---- timers, capture, focus, cursor -------------------------------------------

BOOL CTxtWinHost::TxSetTimer(UINT idTimer, UINT uTimeout)
{
    return Internal::CallNoThrow((BOOL)FALSE, [&]() -> BOOL {
        PaintManager* pManager = m_pOwner ? m_pOwner->GetManager() : nullptr;
        if (!pManager)
            return FALSE;
        // Setting a running timer again restarts it with the new period, as a
        // window's timer would.
        int bStarted = pManager->SetTimer(m_pOwner, idTimer, uTimeout);
        if (!bStarted && pManager->KillTimer(m_pOwner, idTimer))
            bStarted = pManager->SetTimer(m_pOwner, idTimer, uTimeout);
        if (bStarted)
            SetFlag(kTimer, true);
        return bStarted ? TRUE : FALSE;
    });
}

void CTxtWinHost::TxKillTimer(UINT idTimer)
{
    Internal::CallNoThrow([&] {
        PaintManager* pManager = m_pOwner ? m_pOwner->GetManager() : nullptr;
        if (!pManager)
            return;
        pManager->KillTimer(m_pOwner, idTimer);
        SetFlag(kTimer, false);
    });
}

void CTxtWinHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {}

void CTxtWinHost::TxSetCapture(BOOL fCapture)
{
    Internal::CallNoThrow([&] {
        PaintManager* pManager = m_pOwner ? m_pOwner->GetManager() : nullptr;
        if (!pManager)
            return;
        // The paint manager gives the capture up as its own release: a press in
        // progress ends with its click, not as a lost one.
        if (fCapture)
            pManager->SetCapture();
        else
            pManager->ReleaseCapture();
        SetFlag(kCaptured, fCapture != 0);
    });
}

void CTxtWinHost::TxSetFocus()
{
    Internal::CallNoThrow([&] {
        MRichEdit* pOwner = m_pOwner;
        if (!pOwner || pOwner->IsFocused())
            return;
        // Through the paint manager, so that one control holds the focus.
        if (PaintManager* pManager = pOwner->GetManager())
            pManager->SetFocusControl(pOwner);
        else
            pOwner->SetControlFocus(1);
    });
}

void CTxtWinHost::TxSetCursor(HCURSOR hcur, BOOL)
{
    if (m_pOwner)
        ::SetCursor(hcur);
}

BOOL CTxtWinHost::TxScreenToClient(LPPOINT lppt)
{
    HWND hWnd = Window();
    return hWnd && lppt ? ::ScreenToClient(hWnd, lppt) : FALSE;
}

BOOL CTxtWinHost::TxClientToScreen(LPPOINT lppt)
{
    HWND hWnd = Window();
    return hWnd && lppt ? ::ClientToScreen(hWnd, lppt) : FALSE;
}

HRESULT CTxtWinHost::TxActivate(LONG*) { return S_OK; }
HRESULT CTxtWinHost::TxDeactivate(LONG) { return S_OK; }

// ---- layout, formats, properties ----------------------------------------------

HRESULT CTxtWinHost::TxGetClientRect(LPRECT prc)
{
    if (!prc)
        return E_INVALIDARG;
    *prc = m_rcClient;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetViewInset(LPRECT prc)
{
    if (!prc)
        return E_INVALIDARG;
    ::SetRectEmpty(prc);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** ppCF)
{
    if (!ppCF)
        return E_INVALIDARG;
    *ppCF = reinterpret_cast<const CHARFORMATW*>(&m_cf);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** ppPF)
{
    if (!ppPF)
        return E_INVALIDARG;
    *ppPF = reinterpret_cast<const PARAFORMAT*>(&m_pf);
    return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int nIndex)
{
    return Visible(::GetSysColor(nIndex));
}

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* pstyle)
{
    if (!pstyle)
        return E_INVALIDARG;
    *pstyle = HasFlag(kTransparent) ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* plength)
{
    if (!plength)
        return E_INVALIDARG;
    *plength = (DWORD)m_lMaxLength;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* pdwScrollBar)
{
    if (!pdwScrollBar)
        return E_INVALIDARG;
    *pdwScrollBar = m_dwStyle & (WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL);
    return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(TCHAR* pch)
{
    if (!pch)
        return E_INVALIDARG;
    *pch = m_pOwner ? m_pOwner->m_chPassWord : (TCHAR)0x2022;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* pcp)
{
    if (!pcp)
        return E_INVALIDARG;
    *pcp = m_lAccelPos;
    return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL lpExtent)
{
    if (!lpExtent)
        return E_INVALIDARG;
    *lpExtent = m_sizelExtent;
    return S_OK;
}

HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*) { return S_OK; }
HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT*) { return S_OK; }

HRESULT CTxtWinHost::TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits)
{
    if (!pdwBits)
        return E_INVALIDARG;
    DWORD bits = 0;
    if (m_dwStyle & ES_MULTILINE)
        bits |= TXTBIT_MULTILINE;
    if (HasFlag(kRich))
        bits |= TXTBIT_RICHTEXT;
    if (m_dwStyle & ES_READONLY)
        bits |= TXTBIT_READONLY;
    if (m_dwStyle & ES_PASSWORD)
        bits |= TXTBIT_USEPASSWORD;
    if (!(m_dwStyle & ES_NOHIDESEL))
        bits |= TXTBIT_HIDESELECTION;
    if (HasFlag(kAutoWordSel))
        bits |= TXTBIT_AUTOWORDSEL;
    if (HasFlag(kWordWrap))
        bits |= TXTBIT_WORDWRAP;
    if (HasFlag(kAllowBeep))
        bits |= TXTBIT_ALLOWBEEP;
    if (HasFlag(kSaveSelection))
        bits |= TXTBIT_SAVESELECTION;
    *pdwBits = bits & dwMask;
    return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD iNotify, void* pv)
{
    return Internal::CallNoThrow((HRESULT)S_OK, [&]() -> HRESULT {
        if (!m_pOwner)
            return S_OK;
        if (iNotify == EN_REQUESTRESIZE && pv) {
            const REQRESIZE* pResize = static_cast<const REQRESIZE*>(pv);
            CRect rc = m_rcClient;
            rc.right = rc.left + pResize->rc.right;
            rc.bottom = rc.top + pResize->rc.bottom;
            SetClientRect(rc);
        }
        // A change is handled once the services' call has returned: its handler
        // may set the text, which the services must not be asked for while they
        // are still making the change.
        if (iNotify == EN_CHANGE)
            m_pOwner->NotifyChange();
        else
            m_pOwner->OnTxNotify(iNotify, pv);
        return S_OK;
    });
}

HIMC CTxtWinHost::TxImmGetContext() { return nullptr; }
void CTxtWinHost::TxImmReleaseContext(HIMC) {}

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* lSelBarWidth)
{
    if (!lSelBarWidth)
        return E_INVALIDARG;
    *lSelBarWidth = m_lSelBarWidth;
    return S_OK;
}

} // namespace Vesk
