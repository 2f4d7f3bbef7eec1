#pragma once

// Library-internal: the mouse handlers of every control that behaves like a
// push button (the push and status buttons, the photo frame), built on the
// transitions of ButtonStates.h, and the pieces two button families share.
#include "buttons/ButtonStates.h"
#include "controls/MControlFont.h"
#include "core/Internal.h"

namespace Vesk {

// Each handler stores the new state, repaints from the state strip (rebuild
// flag 0) when it changed and answers 1 then, else 0. Reports come last,
// because the host may delete the control from its report handler.
//
// With bCursor the control shows the hand while the pointer is over it and
// gives the arrow back when the pointer leaves it (or a press ends outside
// it). It does not set the arrow on every move outside itself: every control
// of the window gets the move that finds the new hover control, and a button
// later in the list would take the hand away from the one under the pointer.
int MoveHandler(MControl& self, int& nState, int bEnabled, bool bInside, bool bCursor);
// A press inside the enabled control reports code 1 (also when it was
// already shown pressed).
int PressHandler(MControl& self, int& nState, int bEnabled, bool bInside, bool bCursor);
// A release after a press inside reports code 2. pfnBeforeClick runs on the
// control just before that report, after the repaint: the last change a
// control makes to itself before the host hears of the click.
int ReleaseHandler(MControl& self, int& nState, int bEnabled, bool bInside, bool bCursor,
                   void (*pfnBeforeClick)(MControl& self) = nullptr);

// A button title drawn with GDI+ in the control's family, size, style and
// rendering hint: one line centred both ways in rc, trailing spaces measured.
// Nothing without a family or a text.
void DrawGdiplusTitle(HDC hdc, Gdiplus::FontFamily* pFamily, int nSize, Gdiplus::FontStyle nStyle,
                      Gdiplus::TextRenderingHint nHint, const wchar_t* pszText, Gdiplus::Color clrText,
                      const CRect& rc);

// The buttons that carry MButton's state, frame and icon members without
// deriving from it (CIconButton, DownloadButton): what they do with them is
// written here. Each is a friend.
class PushIconShared {
public:
    template <class Button>
    static void Copy(Button& to, const Button& from)
    {
        to.m_nState = from.m_nState;
        to.m_nFrameSize = from.m_nFrameSize;
        delete to.m_pIconImage;
        // Never shared: each button deletes its own icon.
        to.m_pIconImage = MControlFont::CloneOwnedImage(from.m_pIconImage);
        to.m_nIconWidth = from.m_nIconWidth;
        to.m_nIconHeight = from.m_nIconHeight;
        to.m_nIconCount = from.m_nIconCount;
        to.m_rcIcon = from.m_rcIcon;
        to.m_rcText = from.m_rcText;
    }

    template <class Button>
    static int SetIconImage(Button& button, const wchar_t* pszFileName, int nCount)
    {
        // A file that cannot be loaded leaves the icon as it was.
        if (!MControlFont::LoadOwnedStrip(pszFileName, nCount, button.m_pIconImage, button.m_nIconWidth,
                                          button.m_nIconHeight))
            return 0;
        button.m_nIconCount = Internal::FrameCount(nCount);
        return 1;
    }
};

} // namespace Vesk
