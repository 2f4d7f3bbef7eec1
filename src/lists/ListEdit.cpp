/*
 * Gives the shared edit overlay its list-specific parts: typed text is copied into the owner's
 * title, the owner's slot is emptied when the editor leaves, and text colours too close to the
 * background are replaced.
 */
#include "lists/ListEdit.h"

#include <cstdlib>

namespace Vesk {

CEditWindow::CEditWindow(MControlFont* pOwner, CEditWindow** ppOwnerSlot, COLORREF clrBack, COLORREF clrText)
    : EditOverlay(pOwner), m_clrEditBack(clrBack), m_clrEditText(clrText), m_ppOwnerSlot(ppOwnerSlot)
{
}

void CEditWindow::SetColors(COLORREF clrBack, COLORREF clrText)
{
    m_clrEditBack = clrBack;
    m_clrEditText = clrText;
}

bool CEditWindow::MirrorText(const CString& strText)
{
    // The cast holds because the constructor accepts only an MControlFont as owner.
    auto* pOwner = static_cast<MControlFont*>(m_pOwner);
    if (strText == pOwner->GetTitle())
        return false;
    // Stored only: the overlay asks for the repaint and reports.
    pOwner->SetControlTitle(strText);
    return true;
}

void CEditWindow::LeaveOwner()
{
    // A slot already emptied or holding another editor stays untouched.
    if (m_ppOwnerSlot && *m_ppOwnerSlot == this)
        *m_ppOwnerSlot = nullptr;
}

namespace Internal {

namespace {

// Perceived brightness, 0 ... 255 (the broadcast weights, in integers).
int Brightness(COLORREF clr)
{
    return (GetRValue(clr) * 299 + GetGValue(clr) * 587 + GetBValue(clr) * 114) / 1000;
}

} // namespace

COLORREF ReadableTextColour(COLORREF clrText, COLORREF clrBack)
{
    const int kLeast = 96;
    // White (255) on RGB(240, 240, 240) differs by 15, under 96, so near black is returned.
    if (clrBack == 0xFFFFFFFF || std::abs(Brightness(clrText & 0xFFFFFF) - Brightness(clrBack)) >= kLeast)
        return clrText;
    return Brightness(clrBack) >= 128 ? RGB(5, 5, 5) : RGB(250, 250, 250);
}

} // namespace Internal

} // namespace Vesk
