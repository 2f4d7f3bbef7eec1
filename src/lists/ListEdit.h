#pragma once

// Library-internal: the native edit that the list controls lay over a row
// while the user renames it. The list box, the drag list and the macro and
// record lists make it the same way; its window class is "EditWindow", the
// single-line edit's class (each object calls the copied edit procedure,
// whoever registered the name first).
//
// It is the shared overlay (input/EditOverlay.h) with an owner of any list
// class: the owner's title follows the text as the user types (code 26),
// and losing the keyboard reports nothing, since a list reports 29 only when
// it commits a changed row itself. The owner keeps it in a slot, which the
// window's destruction clears (m_ppOwnerSlot). Lifetime as every overlay's:
// the owner detaches it (EditOverlay::Discard) before it goes.
#include "controls/MControlFont.h"
#include "input/EditOverlay.h"

namespace Vesk {

class CEditWindow final : public EditOverlay {
public:
    // Colours are Windows RGB values; 0xFFFFFFFF as background leaves the
    // edit its own colours.
    CEditWindow(MControlFont* pOwner, CEditWindow** ppOwnerSlot, COLORREF clrBack, COLORREF clrText);

    const wchar_t* GetWindowClassName() const override { return L"EditWindow"; }
    // Taken at the edit's first colour request (the brush is made once).
    void SetColors(COLORREF clrBack, COLORREF clrText);

    // What every list edit is made with.
    static const int kLimitText = 120;

protected:
    bool MirrorText(const CString& strText) override;
    COLORREF BackColour() const override { return m_clrEditBack; }
    COLORREF TextColour() const override { return m_clrEditText; }
    bool ReportsFocusLoss() const override { return false; }
    void LeaveOwner() override;

private:
    COLORREF m_clrEditBack;
    COLORREF m_clrEditText;
    CEditWindow** m_ppOwnerSlot;  // the owner's pointer to this editor
};

namespace Internal {

// A text colour that can be read on the background: the one given, or a
// near black when the two are too alike (a white row text over the light
// edit background).
COLORREF ReadableTextColour(COLORREF clrText, COLORREF clrBack);

} // namespace Internal

} // namespace Vesk
