#pragma once

// Library-internal: the text-host interface the platform's windowless text
// services call, and the rich edit's host object that answers it.
#include "controls/DispatchGuard.h"
#include "core/Types.h"

#include <windows.h>
#include <imm.h>
#include <ole2.h>
#include <richedit.h>
#include <textserv.h>

namespace Vesk {

class MRichEdit;

namespace Internal {

// The two interface ids of the text services; the import libraries of some
// tool chains do not carry them.
inline constexpr IID kIidTextServices = { 0x8D33F740, 0xCF58, 0x11CE,
                                          { 0xA8, 0x9D, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5 } };
inline constexpr IID kIidTextHost = { 0xC5BDD8D0, 0xD26E, 0x11CE,
                                      { 0xA8, 0x9E, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5 } };

} // namespace Internal

// The text-host interface, slot for slot and call for call the platform's:
// IUnknown's three methods (stdcall), then the 39 host methods as plain
// virtual functions, which 32-bit compilers call with the thiscall
// convention, as the text services expect. Nothing may be added here: no
// destructor, no further virtual function, no calling-convention macro.
class ITextHost : public IUnknown {
public:
    virtual HDC TxGetDC() = 0;
    virtual INT TxReleaseDC(HDC hdc) = 0;
    virtual BOOL TxShowScrollBar(INT fnBar, BOOL fShow) = 0;
    virtual BOOL TxEnableScrollBar(INT fuSBFlags, INT fuArrowflags) = 0;
    virtual BOOL TxSetScrollRange(INT fnBar, LONG nMinPos, INT nMaxPos, BOOL fRedraw) = 0;
    virtual BOOL TxSetScrollPos(INT fnBar, INT nPos, BOOL fRedraw) = 0;
    virtual void TxInvalidateRect(LPCRECT prc, BOOL fMode) = 0;
    virtual void TxViewChange(BOOL fUpdate) = 0;
    virtual BOOL TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight) = 0;
    virtual BOOL TxShowCaret(BOOL fShow) = 0;
    virtual BOOL TxSetCaretPos(INT x, INT y) = 0;
    virtual BOOL TxSetTimer(UINT idTimer, UINT uTimeout) = 0;
    virtual void TxKillTimer(UINT idTimer) = 0;
    virtual void TxScrollWindowEx(INT dx, INT dy, LPCRECT lprcScroll, LPCRECT lprcClip, HRGN hrgnUpdate,
                                  LPRECT lprcUpdate, UINT fuScroll) = 0;
    virtual void TxSetCapture(BOOL fCapture) = 0;
    virtual void TxSetFocus() = 0;
    virtual void TxSetCursor(HCURSOR hcur, BOOL fText) = 0;
    virtual BOOL TxScreenToClient(LPPOINT lppt) = 0;
    virtual BOOL TxClientToScreen(LPPOINT lppt) = 0;
    virtual HRESULT TxActivate(LONG* plOldState) = 0;
    virtual HRESULT TxDeactivate(LONG lNewState) = 0;
    virtual HRESULT TxGetClientRect(LPRECT prc) = 0;
    virtual HRESULT TxGetViewInset(LPRECT prc) = 0;
    virtual HRESULT TxGetCharFormat(const CHARFORMATW** ppCF) = 0;
    virtual HRESULT TxGetParaFormat(const PARAFORMAT** ppPF) = 0;
    virtual COLORREF TxGetSysColor(int nIndex) = 0;
    virtual HRESULT TxGetBackStyle(TXTBACKSTYLE* pstyle) = 0;
    virtual HRESULT TxGetMaxLength(DWORD* plength) = 0;
    virtual HRESULT TxGetScrollBars(DWORD* pdwScrollBar) = 0;
    virtual HRESULT TxGetPasswordChar(TCHAR* pch) = 0;
    virtual HRESULT TxGetAcceleratorPos(LONG* pcp) = 0;
    virtual HRESULT TxGetExtent(LPSIZEL lpExtent) = 0;
    virtual HRESULT OnTxCharFormatChange(const CHARFORMATW* pcf) = 0;
    virtual HRESULT OnTxParaFormatChange(const PARAFORMAT* ppf) = 0;
    virtual HRESULT TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits) = 0;
    virtual HRESULT TxNotify(DWORD iNotify, void* pv) = 0;
    virtual HIMC TxImmGetContext() = 0;
    virtual void TxImmReleaseContext(HIMC himc) = 0;
    virtual HRESULT TxGetSelectionBarWidth(LONG* lSelBarWidth) = 0;
};

// Counts a call into the text services for their owner: the outermost call
// runs, when it returns, the layout and the change handling the services
// asked for meanwhile (they are not called again from inside their own
// callbacks). Nothing is touched of an owner deleted during the call.
class ServicesCall {
public:
    explicit ServicesCall(MRichEdit& owner);
    ~ServicesCall();
    ServicesCall(const ServicesCall&) = delete;
    ServicesCall& operator=(const ServicesCall&) = delete;

private:
    MRichEdit& m_owner;
    DispatchGuard m_guard;
};

// The rich edit's text host: it owns the text services it creates and
// answers their calls for its owner control, on the window's thread.
//
// Lifetime: made and owned by one MRichEdit (one reference). The services
// may take references of their own (some versions take none, so nothing
// relies on them). Shutdown() comes first when the owner goes: it clears the
// owner, so that a late call of the services finds an inert host, then
// deactivates and releases the services; Release() then frees the host.
class CTxtWinHost final : public ITextHost {
public:
    // Host flag bits (m_dwHostFlags), lowest first.
    enum : DWORD {
        kAutoWordSel = 1u << 0,
        kWordWrap = 1u << 1,
        kAllowBeep = 1u << 2,
        kRich = 1u << 3,
        kSaveSelection = 1u << 4,
        kInPlaceActive = 1u << 5,
        kTransparent = 1u << 6,
        kTimer = 1u << 7,
        kCaptured = 1u << 8,
        kCaretShown = 1u << 9,
    };

    CTxtWinHost();
    CTxtWinHost(const CTxtWinHost&) = delete;
    CTxtWinHost& operator=(const CTxtWinHost&) = delete;

    // Creates the text services for the owner with the edit style and the
    // initial text (null or empty: none). False when the services cannot be
    // loaded, created or given the text; the caller then releases the host.
    bool Init(MRichEdit* pOwner, DWORD dwStyle, const wchar_t* pszText);
    void Shutdown();

    ITextServices* Services() const { return m_pTextServices; }
    MRichEdit* Owner() const { return m_pOwner; }
    bool HasFlag(DWORD dwFlag) const { return (m_dwHostFlags & dwFlag) != 0; }
    void SetFlag(DWORD dwFlag, bool bOn) { m_dwHostFlags = bOn ? (m_dwHostFlags | dwFlag) : (m_dwHostFlags & ~dwFlag); }
    // Tells the services that property bits changed (nothing without them).
    void PropertyChanged(DWORD dwMask, DWORD dwBits);
    // The text area in window client coordinates; the extent follows in
    // HIMETRIC and the services learn of both.
    void SetClientRect(const CRect& rc);
    // Activates the services in place (the flag is cleared when they refuse).
    void ActivateInPlace();
    // The device context for measuring: the window's paint DC, or the screen's.
    int PixelsPerInch(bool bVertical);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ITextHost
    HDC TxGetDC() override;
    INT TxReleaseDC(HDC hdc) override;
    BOOL TxShowScrollBar(INT fnBar, BOOL fShow) override;
    BOOL TxEnableScrollBar(INT fuSBFlags, INT fuArrowflags) override;
    BOOL TxSetScrollRange(INT fnBar, LONG nMinPos, INT nMaxPos, BOOL fRedraw) override;
    BOOL TxSetScrollPos(INT fnBar, INT nPos, BOOL fRedraw) override;
    void TxInvalidateRect(LPCRECT prc, BOOL fMode) override;
    void TxViewChange(BOOL fUpdate) override;
    BOOL TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight) override;
    BOOL TxShowCaret(BOOL fShow) override;
    BOOL TxSetCaretPos(INT x, INT y) override;
    BOOL TxSetTimer(UINT idTimer, UINT uTimeout) override;
    void TxKillTimer(UINT idTimer) override;
    void TxScrollWindowEx(INT dx, INT dy, LPCRECT lprcScroll, LPCRECT lprcClip, HRGN hrgnUpdate, LPRECT lprcUpdate,
                          UINT fuScroll) override;
    void TxSetCapture(BOOL fCapture) override;
    void TxSetFocus() override;
    void TxSetCursor(HCURSOR hcur, BOOL fText) override;
    BOOL TxScreenToClient(LPPOINT lppt) override;
    BOOL TxClientToScreen(LPPOINT lppt) override;
    HRESULT TxActivate(LONG* plOldState) override;
    HRESULT TxDeactivate(LONG lNewState) override;
    HRESULT TxGetClientRect(LPRECT prc) override;
    HRESULT TxGetViewInset(LPRECT prc) override;
    HRESULT TxGetCharFormat(const CHARFORMATW** ppCF) override;
    HRESULT TxGetParaFormat(const PARAFORMAT** ppPF) override;
    COLORREF TxGetSysColor(int nIndex) override;
    HRESULT TxGetBackStyle(TXTBACKSTYLE* pstyle) override;
    HRESULT TxGetMaxLength(DWORD* plength) override;
    HRESULT TxGetScrollBars(DWORD* pdwScrollBar) override;
    HRESULT TxGetPasswordChar(TCHAR* pch) override;
    HRESULT TxGetAcceleratorPos(LONG* pcp) override;
    HRESULT TxGetExtent(LPSIZEL lpExtent) override;
    HRESULT OnTxCharFormatChange(const CHARFORMATW* pcf) override;
    HRESULT OnTxParaFormatChange(const PARAFORMAT* ppf) override;
    HRESULT TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits) override;
    HRESULT TxNotify(DWORD iNotify, void* pv) override;
    HIMC TxImmGetContext() override;
    void TxImmReleaseContext(HIMC himc) override;
    HRESULT TxGetSelectionBarWidth(LONG* lSelBarWidth) override;

    MRichEdit* m_pOwner;
    LONG m_cRef;
    ITextServices* m_pTextServices;
    DWORD m_dwStyle;
    DWORD m_dwHostFlags;
    SIZE m_sizeCaret;
    LONG m_lSelBarWidth;
    LONG m_lMaxLength;
    CRect m_rcClient;
    SIZEL m_sizelExtent;
    CHARFORMAT2W m_cf;
    PARAFORMAT2 m_pf;
    LONG m_lAccelPos;

    // The owner's live window (null without owner, manager or window), and
    // whether it is layered.
    HWND Window() const;
    bool Layered() const;

private:
    ~CTxtWinHost();
    // A screen DC handed out by TxGetDC when the window has no paint DC.
    HDC m_hScreenDC = nullptr;
};

} // namespace Vesk
