#pragma once

// Library-internal: the native edit overlay of the text controls.
//
// A text control draws its own text. While the user types, it lays a real
// platform edit window over its text rectangle; the edit mirrors every change
// back into the control and is hidden again when the edit ends. Every family
// with such an editor (single-line and numeric edits, list rows, DPI stages,
// colour values) uses this one class through a thin subclass that names its
// window class and its owner.
//
// The overlay superclasses "Edit" (MWindow's superclass pattern, which makes
// each object call the copied edit procedure however the class came to be
// registered). The paint manager reflects the edit's WM_COMMAND and colour
// requests back to it as the message number + 0x2000.
//
// Lifetime. The overlay belongs to its owner, which keeps a pointer to it (its
// slot). Its window is made on the first edit, hidden between edits and
// destroyed with the owner or when the owner changes its geometry; the object
// deletes itself when its window is destroyed, exactly once:
// - the owner detaches first (Discard), so a destruction it starts calls
//   nothing of it and repaints nothing through it;
// - a window destroyed by someone else (the host window going) leaves the
//   owner's slot, if the slot still holds this overlay, and repaints it;
// - while a call into the overlay runs (its window procedure, where the
//   platform edit is still using the window, or an owner-side call that gives
//   it the focus) the destruction is put off: a discarded overlay is hidden at
//   once and destroyed by a message posted to itself, and an object whose
//   window went meanwhile is deleted when the last call returns.
// Only an overlay whose window was never made is deleted by its owner.
//
// Reports (to the owner's parent, with the owner's id) come last in every
// handler: the host may delete the owner, its panel or its dialog from them.
// The edit's own notifications (a change of the text, the loss of the
// keyboard) arrive while the platform edit handles a message; they are
// noted and reported once its procedure has returned, so that nothing a
// host does in its handler destroys the edit under its running code.
// Threads: the window's thread only.
#include "controls/DispatchGuard.h"
#include "controls/MControl.h"
#include "core/ReportCodes.h"
#include "windows/MWindow.h"

#include <initializer_list>
#include <new>

namespace Vesk {

class PaintManager;

// How an overlay's window is made.
struct EditOverlaySetup {
    CRect rcText;                 // where it lies, in client coordinates of the painted window
    DWORD dwEditStyle = 0;        // ES_ bits: alignment, password, multi-line or auto-scroll
    bool bChildAlways = false;    // a child window also when the painted window is layered
    int nLimit = 0;               // EM_LIMITTEXT
    wchar_t chPassword = 0;       // EM_SETPASSWORDCHAR, with ES_PASSWORD
    bool bNumberOnly = false;     // ES_NUMBER
    bool bReadOnly = false;       // EM_SETREADONLY
    bool bEnabled = true;
    HFONT hFont = nullptr;        // copied: the owner may delete its font at any time
    const wchar_t* pszText = L"";
};

class EditOverlay : public MWindow {
public:
    ~EditOverlay() override;

    const wchar_t* GetSuperClassName() const override { return L"Edit"; }
    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    void OnDestroyMessage(HWND hWnd) override;

    // ---- the owner's side -------------------------------------------------
    // Makes the window over setup.rcText: a child of the painted window, or a
    // pop-up in screen coordinates when that window is layered (unless
    // bChildAlways), with font, limit, password character, text, no
    // modification, no margins, enabled state, read-only state; shown
    // without activation, focused, all text selected, and then ready. False
    // when no window could be made.
    bool Make(PaintManager* pManager, const EditOverlaySetup& setup);
    // Moves a made overlay to a rectangle in client coordinates.
    void MoveTo(const CRect& rcClient);
    // Starts typing: the limit, the text, shown, the caret after the last
    // character, the keyboard focus.
    void Begin(int nLimit, const wchar_t* pszText);
    // Gives the keyboard back to a shown overlay.
    void Refocus();
    // Hides the overlay (kept for the next edit). A pop-up gives the keyboard
    // back to the painted window, which the platform does not do for it.
    void Hide();
    bool IsMade() const;
    bool IsShown() const;
    bool HasFocus() const;
    CString Text() const;
    // A text set by the program: no report of a user change follows.
    void SetText(const wchar_t* pszText);

    // The owner no longer wants this overlay (it is deleted, or its geometry
    // or style changed): detached at once, its window destroyed, or hidden
    // and destroyed later while a call into it runs. Null is ignored.
    static void Discard(EditOverlay* pOverlay);

protected:
    explicit EditOverlay(MControl* pOwner);

    // What the subclass knows of its owner (called only while attached).
    // Takes the user's text into the owner; true when it differed from the
    // owner's text (code 26 follows).
    virtual bool MirrorText(const CString& strText) = 0;
    // The owner's colours: background (0xFFFFFFFF: the edit's own colours)
    // and text, both Windows RGB values.
    virtual COLORREF BackColour() const = 0;
    virtual COLORREF TextColour() const = 0;
    // 0: typed characters and the editing keys do nothing.
    virtual int TakesChars() const { return 1; }
    // Whether the edit losing the keyboard is reported (code 29). Owners that
    // report 29 only for a committed change (the list rows) say no.
    virtual bool ReportsFocusLoss() const { return true; }
    // Clears the owner's slot if it still holds this overlay.
    virtual void LeaveOwner() = 0;

    MControl* m_pOwner;  // null once detached
    HBRUSH m_hBkBrush;   // made on the first colour request, owned
    int m_bReady;        // set at the end of Make

private:
    // Counts a call into the overlay; the last one to return deletes an
    // object whose window went meanwhile.
    class CallScope {
    public:
        explicit CallScope(EditOverlay& overlay) : m_overlay(overlay) { ++m_overlay.m_nCalls; }
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        EditOverlay& m_overlay;
    };

    // The message to the platform edit's own procedure.
    long PassOn(unsigned int uMsg, unsigned int wParam, long lParam);
    // Codes 26 and 29 noted while the platform edit ran, reported (in that
    // order) once it has returned from the outermost message.
    void ReportPending();
    void OnReflectedCommand(unsigned int wParam);
    long OnColourRequest(HDC hdc);
    bool IsEditingInput(unsigned int uMsg, unsigned int wParam) const;
    static UINT DestroyMessage();

    HWND m_hHost;            // the painted window
    bool m_bPopup;           // a pop-up in screen coordinates
    bool m_bLayeredHost;
    HFONT m_hFont;           // owned copy of the owner's font
    int m_nCalls;            // calls into the overlay running
    int m_nInEdit;           // calls of the platform edit's procedure running
    bool m_bDeleteOnReturn;  // the window went during a call
    bool m_bSettingText;     // a program's text is being set
    bool m_bChangePending;   // the user changed the text (code 26 due)
    bool m_bFocusLostPending;  // the edit lost the keyboard (code 29 due)
};

// The overlay of an owner that keeps its text in its title and offers
// GetTitleEx, SetEditText, GetEditBKColor, GetEditTextColor and the slot
// m_pEditWnd (to which it grants this class access). The families' overlays
// derive from it and name their window class.
template <class Owner>
class OwnedEditOverlay : public EditOverlay {
public:
    explicit OwnedEditOverlay(Owner* pOwner) : EditOverlay(pOwner) {}

protected:
    Owner* TheOwner() const { return static_cast<Owner*>(m_pOwner); }
    bool MirrorText(const CString& strText) override
    {
        if (strText == TheOwner()->GetTitleEx())
            return false;
        TheOwner()->SetEditText(strText);
        return true;
    }
    COLORREF BackColour() const override { return TheOwner()->GetEditBKColor(); }
    COLORREF TextColour() const override { return TheOwner()->GetEditTextColor(); }
    void LeaveOwner() override
    {
        if (TheOwner()->m_pEditWnd == this)
            TheOwner()->m_pEditWnd = nullptr;
    }
};

// Whether a control the host may have changed from a report can still send
// the next report of a chain: it is alive (the caller's guard), shown and
// enabled.
inline bool InService(MControl& control)
{
    return control.IsVisible() && control.IsEnabled() && control.IsParentVisible();
}

// Reports codes in order (0 is skipped). After the first, a chain stops as
// soon as the host has deleted the control from a report, or hidden or
// disabled it: it has taken the control out of service.
inline void ReportInOrder(MControl& control, std::initializer_list<unsigned int> codes)
{
    DispatchGuard guard(control);
    bool bFirst = true;
    for (unsigned int uCode : codes) {
        if (!uCode)
            continue;
        if (!bFirst && (!guard.Alive() || !InService(control)))
            return;
        bFirst = false;
        control.SendMessageW(uCode);
    }
}

// The owner's side of an edit, shared by the controls that keep their text
// in their title and their overlay in a slot.
namespace EditSession {

// Starts the edit, or gives the keyboard back to one that is open: the
// overlay in the slot moved to setup.rcText, or a new one (made by make())
// made from setup; then limit, text, shown, caret at the end, focus; the
// focus flag set and uStartCode reported last (0: none). Nothing for a
// hidden control. Without a window (none could be made) the control keeps
// drawing its title and nothing is reported. False when the host deleted
// the owner meanwhile: the caller touches nothing of it.
template <class Overlay, class Owner, class Make>
bool StartWith(Owner& owner, Overlay*& pSlot, int& bFocused, const EditOverlaySetup& setup, Make make,
               unsigned int uStartCode)
{
    // A hidden control (or one in a hidden panel) does not edit: its edit
    // would lie over whatever the window shows there.
    if (!owner.IsVisible() || !owner.IsParentVisible())
        return true;
    if (pSlot && pSlot->IsShown()) {
        pSlot->Refocus();
        bFocused = 1;
        return true;
    }
    DispatchGuard guard(owner);
    Overlay* pOverlay = pSlot;
    if (pOverlay && !pOverlay->IsMade()) {
        pSlot = nullptr;
        EditOverlay::Discard(pOverlay);
        pOverlay = nullptr;
    }
    if (pOverlay) {
        pOverlay->MoveTo(setup.rcText);
    } else {
        pOverlay = make();
        if (!pOverlay)
            return true;
        pSlot = pOverlay;
        const bool bMade = pOverlay->Make(owner.GetManager(), setup);
        if (!guard.Alive())
            return false;
        if (pSlot != pOverlay)
            return true;  // the window went at once
        if (!bMade) {
            pSlot = nullptr;
            EditOverlay::Discard(pOverlay);
            return true;
        }
    }
    pOverlay->Begin(setup.nLimit, setup.pszText);
    if (!guard.Alive())
        return false;
    if (pSlot != pOverlay)
        return true;
    bFocused = 1;
    if (uStartCode)
        owner.SendMessageW(uStartCode);
    return guard.Alive();
}

// StartWith for the overlays made from their owner alone, reporting code 30.
template <class Overlay, class Owner>
bool Start(Owner& owner, Overlay*& pSlot, int& bFocused, const EditOverlaySetup& setup)
{
    return StartWith(owner, pSlot, bFocused, setup, [&owner] { return new (std::nothrow) Overlay(&owner); },
                     kCodeEditStart);
}

enum EndResult { kNotOpen, kEnded, kEndedQuietly, kOwnerGone };

// Ends an open edit without its report: the focus flag cleared, the typed
// text taken into the title (the control repainted when it changed), the
// overlay hidden. Hiding takes the keyboard from the edit, whose own code 29
// may make the host delete the owner: then kOwnerGone, and the caller
// touches nothing of it; or hide it: then kEndedQuietly, as a hidden control
// reports nothing. kEnded: the caller reports code 29 last.
EndResult Finish(MControl& owner, EditOverlay* pOverlay, CString& strTitle, int& bFocused);

} // namespace EditSession

} // namespace Vesk
