/*
 * Implements clickable buttons that hold a checked value: check, radio, select, switch and text
 * check buttons. DrawControl paints a button's looks side by side as slots, and m_nState picks the
 * slot on show, so a plain look change needs a repaint but no redrawing. Mouse and key handlers
 * change m_bCheck, derive the look from it, and notify the host as their last step. The classes
 * forward to the templates in ToggleShared, which work directly on their fields; the switch and
 * partly the select button run their own mouse logic. m_bMouseDown ties a release to its press and
 * freezes hover changes in between.
 */
#include "buttons/ToggleButtons.h"
#include "buttons/ButtonStates.h"
#include "core/Colour.h"
#include "core/Diagnostics.h"
#include "core/Internal.h"
#include "core/ReportCodes.h"
#include "core/MRender.h"
#include "windows/PaintManager.h"

namespace Vesk {

namespace {

using namespace ButtonStates;

// Select buttons show "selected" in the pressed slot.
const int kSelected = kPressed;

// GDI+ text on one line, trailing spaces measured.
const int kLineFlags = Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces;

// Select buttons keep their title at one size whatever the control's font
// size, to the right of a 35-pixel mark.
const Gdiplus::REAL kSelectTextSize = 14.0f;
const int kSelectTextLeft = 35;

// The gap between a check mark and its title.
const int kCheckTextGap = 8;

// The look of an eight-look button at rest: hover or normal, checked or not.
int EightLook(int bCheck, bool bInside)
{
    // The check value may be a number other than 1, since SetCheck stores what it is given, so it
    // is reduced to 0 or 1 before it reaches WithCheck. A stored 5 under the pointer gives
    // WithCheck(kHover, 1).
    return WithCheck(bInside ? kHover : kNormal, bCheck ? 1 : 0);
}

// The look an eight-look button keeps when the pointer is not involved.
int EightResting(int bCheck, int bEnabled)
{
    // Disabled wins over normal, but the checked half is kept: a checked, disabled button becomes
    // WithCheck(kDisabled, 1), so the user can still see its value.
    return WithCheck(bEnabled ? kNormal : kDisabled, bCheck ? 1 : 0);
}

// Four looks leave no room for a hovered selected button: once checked, the pointer makes no
// difference. Unchecked and inside gives kHover; checked and inside stays kSelected.
int SelectLook(int bCheck, bool bInside)
{
    return bCheck ? kSelected : (bInside ? kHover : kNormal);
}

// Disabled hides the selection here, unlike in the eight-look buttons. The value survives in
// m_bCheck, and enabling the button again brings back kSelected.
int SelectResting(int bCheck, int bEnabled)
{
    return !bEnabled ? kDisabled : (bCheck ? kSelected : kNormal);
}

// One line of GDI+ text in a layout rectangle.
void DrawPlusText(Gdiplus::Graphics& graphics, Gdiplus::FontFamily* pFamily, Gdiplus::REAL size, int nStyle,
                  Gdiplus::StringAlignment align, Gdiplus::StringAlignment lineAlign, const Gdiplus::RectF& layout,
                  Gdiplus::Color clr, const wchar_t* pszText)
{
    // The size test matters because callers subtract the mark from the slot width. A select button
    // 30 pixels wide asks for 30 - 35 = -5, and GDI+ would take a zero width as unlimited instead
    // of as no room.
    if (!pFamily || !pszText || !*pszText || layout.Width <= 0 || layout.Height <= 0)
        return;
    Gdiplus::Font font(pFamily, size, nStyle, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format(kLineFlags);
    format.SetAlignment(align);
    format.SetLineAlignment(lineAlign);
    Gdiplus::SolidBrush brush(clr);
    // A length of -1 makes GDI+ read up to the terminating null, so the text must be
    // null-terminated.
    graphics.DrawString(pszText, -1, &font, layout, &format, &brush);
}

// Where a sibling walk looks for the other members of a group.
struct GroupWalk {
    // Both pointers are borrowed from the button that starts the walk, and the structure lives on
    // the stack of ResetGroup. It must not be kept after the walk ends.
    const wchar_t* pszClass;
    const CString* pGroup;
    bool bOnlyActive;
};

} // namespace

// What the toggle buttons share: the group reset of radio and select
// buttons, the eight-look machine of check, radio and text check buttons,
// strips taken from the window's cache, the keyboard triggers and the
// drawing of check marks with their titles. A friend of every class of the
// family, so that one copy serves them all.
class ToggleShared {
public:
    // ---- looks and repaints ---------------------------------------------

    // Shows another look; the picture already holds it, so the repaint needs
    // no rebuild. 1 when the look changed.
    template <class T>
    static int Show(T& b, int nState)
    {
        // Mouse moves arrive in streams; leaving here when the look is unchanged avoids a repaint
        // for each of them. The result travels back through the mouse handlers as their return
        // value.
        if (nState == b.m_nState)
            return 0;
        b.m_nState = nState;
        b.UpdateControl(0);
        return 1;
    }

    // ---- image strips ---------------------------------------------------

    // As MControlFont takes a strip, without asking for a repaint: the next
    // paint, whatever causes it, draws the new strip.
    template <class T>
    static int TakeStrip(T& b, ImgResInfo* pInfo, int nCount)
    {
        // A failed load leaves the former strip, its sizes and its frame count untouched, so the
        // button goes on drawing what it had.
        if (!pInfo)
            return 0;
        // Count, image and frame size belong together and are replaced as one set: drawing locates
        // a frame from them, and a mix of old and new values would cut the wrong part of the
        // strip.
        b.m_nImageCount = nCount;
        b.m_pImage = pInfo->pImage;
        b.m_nImageWidth = pInfo->nWidth;
        b.m_nImageHeight = (int)pInfo->nHeight;
        // Clearing the flag marks the painted slots as stale, so the next paint builds them again
        // from the new strip.
        b.m_bUpdate = 0;
        return 1;
    }
    // Needs a manager, because the strip comes from its cache. The button holds just the pointer
    // and frame sizes it gets back; nothing here deletes the image.
    template <class T>
    static int StripFromFile(T& b, const wchar_t* pszFileName, int nCount)
    {
        if (!b.m_pManager || !pszFileName || !*pszFileName)
            return 0;
        // Normalised before both uses, so that the count given to the cache and the one stored in
        // the button are the same.
        nCount = Internal::FrameCount(nCount);
        return TakeStrip(b, b.m_pManager->AddImgResInfo(pszFileName, nCount), nCount);
    }
    // The resource counterpart of StripFromFile, with the same rule that one normalised count goes
    // to both the cache and the button. Returns 0 without a manager or when the cache hands back
    // null.
    template <class T>
    static int StripFromResource(T& b, unsigned int uResID, const CString& strType, int nCount)
    {
        if (!b.m_pManager)
            return 0;
        nCount = Internal::FrameCount(nCount);
        return TakeStrip(b, b.m_pManager->AddImgResInfo(uResID, strType, nCount, 1), nCount);
    }

    // ---- focus and keys -------------------------------------------------

    template <class T>
    static int Focus(T& b, int bFocus)
    {
        // The call names MControl explicitly: each button's own SetControlFocus forwards to this
        // function, so a plain call would recurse without end.
        b.MControl::SetControlFocus(bFocus);
        // Losing the focus always disarms the space bar: a button hidden or
        // disabled while it held the focus must not answer it later.
        if (!bFocus)
            b.m_bKeyFocus = 0;
        // Hidden and disabled buttons get the base class handling above but do not arm the space
        // bar, and they report 0.
        if (!b.m_bVisible || !b.m_bEnabled)
            return 0;
        b.m_bKeyFocus = bFocus;
        // Passes 1, which rebuilds the slots, where a mere change of look passes 0.
        b.UpdateControl(1);
        return 1;
    }

    // The shortcut with its modifier, or the space bar alone once the button
    // holds the keyboard.
    template <class T>
    static bool KeyTriggers(const T& b, unsigned int nChar, unsigned int nModifier)
    {
        // A shortcut key of 0 means that none is set; without that test a key code of 0 would
        // match it. The modifier must be equal, not just contained: a shortcut stored with
        // modifier 0 does not fire while a modifier is reported.
        if (b.m_uShortcutKey != 0 && nChar == b.m_uShortcutKey && nModifier == b.m_uShortcutModifier)
            return true;
        return b.m_bKeyFocus && nChar == VK_SPACE && nModifier == 0;
    }

    // Check and text check buttons: the key toggles through SetCheck (which
    // does nothing while disabled) and reports the value it left.
    template <class T>
    static int ToggleKey(T& b, unsigned int nChar, unsigned int nModifier)
    {
        // A key that is not for this button returns 0, leaving the value alone and sending
        // nothing.
        if (!KeyTriggers(b, nChar, nModifier))
            return 0;
        // The negation folds every non-zero value to 0: a stored 5 turns to 0, and the next key
        // press makes it 1. The message carries the result of SetCheck, not the requested value,
        // so a disabled button reports its unchanged one.
        const int bCheck = b.SetCheck(!b.m_bCheck);
        // Sent last, and b is not touched afterwards, since the host's handler may do anything
        // with the button, even delete it.
        b.SendMessageW(kCodeKeyToggle, 0, bCheck);
        return 1;
    }

    // Radio and select buttons: the key checks an enabled button; the value
    // is reported also when the button is disabled and nothing changed.
    template <class T>
    static int CheckKey(T& b, unsigned int nChar, unsigned int nModifier, int nCheckedLook)
    {
        if (!KeyTriggers(b, nChar, nModifier))
            return 0;
        if (b.m_bEnabled) {
            // The group is reset just on the step from unchecked to checked. A repeated key on a
            // checked button disturbs no other member but still reports.
            if (!b.m_bCheck) {
                b.m_bCheck = 1;
                b.ResetGroupCheck();
            }
            // The caller supplies the checked look because the families number it differently:
            // kCheckedOffset for radio buttons, kSelected for select buttons. Show does nothing if
            // that look is already there.
            Show(b, nCheckedLook);
        }
        b.SendMessageW(kCodeKeyToggle, 0, b.m_bCheck);
        return 1;
    }

    // ---- the eight-look machine (check, radio, text check) --------------

    template <class T>
    static int EightMove(T& b, CPoint pt)
    {
        // While the button is held down the look is frozen: dragging out of the rectangle keeps
        // the pressed look until EightUp settles it. Without this test the first move after a
        // press would replace it with the hover look.
        if (!b.m_bEnabled || b.m_bMouseDown)
            return 0;
        return Show(b, EightLook(b.m_bCheck, b.m_rcControl.PtInRect(pt) != 0));
    }

    // Starts a click but changes no value; the value changes in EightUp, so the user can still
    // back out by releasing elsewhere. A press outside the rectangle leaves m_bMouseDown alone.
    template <class T>
    static int EightDown(T& b, CPoint pt)
    {
        if (!b.m_bEnabled || !b.m_rcControl.PtInRect(pt))
            return 0;
        b.m_bMouseDown = 1;
        // A press on a checked button arms the space bar as the focus does.
        if (b.m_bCheck)
            b.m_bKeyFocus = 1;
        return Show(b, WithCheck(kPressed, b.m_bCheck ? 1 : 0));
    }

    // bRadio: a click checks instead of toggling, and resets the group.
    template <bool bRadio, class T>
    static int EightUp(T& b, CPoint pt)
    {
        // The press is remembered and cleared before the enabled test. A button disabled while
        // held down would otherwise keep m_bMouseDown set, and EightMove would ignore the pointer
        // once it was enabled again.
        const int bWasDown = b.m_bMouseDown;
        b.m_bMouseDown = 0;
        if (!b.m_bEnabled)
            return 0;
        const bool bInside = b.m_rcControl.PtInRect(pt) != 0;
        // Both halves are required: a press that began elsewhere and ends here is no click, nor is
        // one that began here and ends outside.
        const bool bClick = bInside && bWasDown;
        if (bClick) {
            if constexpr (bRadio) {
                // A radio click on the checked button keeps the value at 1 and resets the group
                // again. Clicking cannot uncheck it; that takes another member of the group or a
                // call from code.
                b.m_bCheck = 1;
                b.ResetGroupCheck();
            } else {
                b.m_bCheck = !b.m_bCheck;
            }
        }
        // Computed after the value has changed. For a check button at 0, a press and release
        // inside gives m_bCheck 1 and WithCheck(kHover, 1), then the click message. With the
        // release outside, the value stays 0, the look becomes WithCheck(kNormal, 0) and nothing
        // is sent.
        const int nChanged = Show(b, EightLook(b.m_bCheck, bInside));
        if (!bClick)
            return nChanged;
        // Last: the host may delete the button from its handler.
        b.SendMessageW(kCodeClick, 0, 0);
        return 1;
    }

    // Leaves the check value as it is, so enabling restores the look that belongs to it. Repeating
    // the present setting does nothing, which avoids a needless repaint.
    template <class T>
    static void EightEnable(T& b, int bEnabled)
    {
        if (bEnabled == b.m_bEnabled)
            return;
        // Qualified for the same reason as in Focus: the button's own SetControlEnabled leads back
        // here.
        b.MControl::SetControlEnabled(bEnabled);
        b.m_nState = EightResting(b.m_bCheck, bEnabled);
        b.UpdateControl(0);
    }

    // Check and text check buttons store any value; the look is checked
    // for every non-zero one.
    template <class T>
    static int StoreCheck(T& b, int bCheck)
    {
        // A disabled button refuses the new value and answers with the old one. Callers learn from
        // the result what is really stored, and ToggleKey relies on that.
        if (!b.m_bEnabled)
            return b.m_bCheck;
        const bool bChanged = bCheck != b.m_bCheck;
        b.m_bCheck = bCheck;
        const int nState = EightResting(bCheck, 1);
        // Value and look are compared separately. SetCheck(1) on a checked, hovered button changes
        // no value but returns the look to rest, so it repaints; going from 1 to 2 keeps the look
        // but counts as a change of value.
        if (bChanged || nState != b.m_nState) {
            b.m_nState = nState;
            b.UpdateControl(0);
        }
        return b.m_bCheck;
    }

    // ---- groups ---------------------------------------------------------

    // Radio and select buttons: becoming checked unchecks the rest of the
    // group; unchecking leaves the others alone.
    template <class T>
    static int StoreGroupCheck(T& b, int bCheck, int nCheckedLook)
    {
        // As in StoreCheck, a disabled button keeps its value and returns it; here that also means
        // that the rest of the group is left untouched.
        if (!b.m_bEnabled)
            return b.m_bCheck;
        const bool bChanged = bCheck != b.m_bCheck;
        b.m_bCheck = bCheck;
        const int nState = bCheck ? nCheckedLook : kNormal;
        // The button's own value is stored before the others are cleared. Storing 1 over 1 skips
        // the walk; storing 0 skips it too, so a group may end up with no checked member.
        if (bChanged && bCheck)
            b.ResetGroupCheck();
        if (bChanged || nState != b.m_nState) {
            b.m_nState = nState;
            b.UpdateControl(0);
        }
        return b.m_bCheck;
    }

    // Stores the name and nothing more. Values already checked stay so until the next reset, which
    // compares the names as they are at that moment.
    template <class T>
    static void SetGroupName(T& b, const wchar_t* pszGroupName)
    {
        b.m_strGroupName = pszGroupName ? pszGroupName : L"";
    }

    // Unchecks the other members of b's group: siblings whose class name is
    // b's and whose group name equals b's exactly. bOnlyActive leaves hidden
    // and disabled members alone. Nothing is reported for them.
    template <class T>
    static int ResetGroup(T& b, bool bOnlyActive)
    {
        // Without a parent there are no siblings to walk, and 0 tells the caller that no reset
        // took place.
        if (!b.m_pParent)
            return 0;
        GroupWalk walk = { b.GetClassNameW(), &b.m_strGroupName, bOnlyActive };
        // The callback is instantiated for the same T as b, so members are cast to the type that
        // started the reset. The walk carries the class name, group name and filter across the
        // untyped context pointer.
        b.ForEachSibling(&ToggleShared::UncheckMember<T>, &walk);
        return 1;
    }

    // Called for a sibling of the button being checked; pContext must be the GroupWalk built by
    // ResetGroup. It writes the fields directly, because SetCheck would refuse to clear a disabled
    // member.
    template <class T>
    static void UncheckMember(MControl* pSibling, void* pContext)
    {
        const GroupWalk& walk = *static_cast<const GroupWalk*>(pContext);
        // The class name is compared before the cast: a class derived from T under another name
        // would pass the dynamic_cast, yet does not belong to the group.
        if (!pSibling->IsClass(walk.pszClass))
            return;
        T* pMember = dynamic_cast<T*>(pSibling);
        if (!pMember || pMember->m_strGroupName != *walk.pGroup)
            return;
        if (walk.bOnlyActive && !(pMember->m_bVisible && pMember->m_bEnabled))
            return;
        pMember->m_bCheck = 0;
        // A disabled member keeps the disabled look.
        pMember->m_nState = pMember->m_bEnabled ? kNormal : kDisabled;
        pMember->UpdateControl(0);
    }

    // ---- drawing --------------------------------------------------------

    // Check and radio buttons: eight slots, each the strip's frame at the
    // left, vertically centred, and the title beside it.
    template <class T>
    static void DrawCheckLooks(T& b, HDC& hdc, COLORREF clrDisabledGdi)
    {
        const int h = b.m_rcControl.Height();
        const int fw = b.m_nImageWidth, fh = b.m_nImageHeight;
        const wchar_t* pszTitle = b.m_strTitle;
        const bool bTitle = !b.m_strTitle.IsEmpty();
        Gdiplus::FontFamily* pFamily = nullptr;
        // The GDI+ font family is fetched once, outside the slot loop. It stays null for an empty
        // title or for GDI text, and that null is what switches off the GDI+ branch below.
        if (bTitle && !b.m_bGDIText)
            pFamily = b.GetFontFamily(b.m_strFontName);

        // Paints the eight looks through the callback, which runs with one slot index at a time.
        // Indexes from kCheckedOffset upwards are the checked looks; each half has its own
        // disabled slot.
        b.DrawStateStrip(hdc, 8, b.m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
            const bool bDisabled = i == kDisabled || i == kDisabled + kCheckedOffset;
            const bool bChecked = i >= kCheckedOffset;
            {
                // The braces end the life of the Graphics object before the GDI text below. GDI
                // must not draw on a device context that a live GDI+ Graphics still holds.
                Gdiplus::Graphics graphics(hdcStrip);
                // A frame 16 pixels high in a control of 30 starts at (30 - 16) / 2 = 7. A frame
                // taller than the control gets a negative top and is centred with both ends
                // outside.
                b.DrawStripFrame(graphics, i, rcSlot.left, (h - fh) / 2);
                if (pFamily) {
                    const Gdiplus::Color clr = bDisabled ? Gdiplus::Color(0xFF808080)
                                                         : (bChecked ? b.m_clrCheckText : b.m_clrText);
                    DrawCheckTitlePlus(b, graphics, pFamily, rcSlot, fw, clr);
                }
            }
            if (bTitle && b.m_bGDIText) {
                const COLORREF clr =
                    bDisabled ? clrDisabledGdi : Internal::GdiColour(bChecked ? b.m_clrCheckText : b.m_clrText);
                // The mark's width and the gap are taken off the left: with a slot at 120 and a
                // 16-pixel frame the text starts at 120 + 16 + 8 = 144.
                CRect rcText(rcSlot.left + fw + kCheckTextGap, 0, rcSlot.right, h);
                // The masks keep just the alignment bits: 12 covers DT_VCENTER and DT_BOTTOM, 3
                // covers DT_CENTER and DT_RIGHT. DT_SINGLELINE is required, as GDI ignores
                // vertical alignment without it.
                MRender::DrawTextW(hdcStrip, rcText, pszTitle, clr, b.GetGDIFont(),
                                   (b.m_uVAlignment & 12) | (b.m_uAlignment & 3) | DT_SINGLELINE | DT_WORD_ELLIPSIS);
            }
        });
    }

    // The GDI+ title of a check or radio button: measured, placed by the
    // alignment in the whole control, then kept right of the mark.
    template <class T>
    static void DrawCheckTitlePlus(T& b, Gdiplus::Graphics& graphics, Gdiplus::FontFamily* pFamily,
                                   const CRect& rcSlot, int fw, Gdiplus::Color clr)
    {
        const int w = rcSlot.Width(), h = rcSlot.Height();
        Gdiplus::Font font(pFamily, (Gdiplus::REAL)b.m_nFontWidth, b.m_nFontStyle, Gdiplus::UnitPixel);
        Gdiplus::StringFormat format(kLineFlags);
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        // Measured with the same font and format flags that DrawPlusText uses; if the two
        // differed, the computed origin would not fit the text drawn.
        const Gdiplus::Size size = MRender::GetTextBounds(&font, &format, b.m_strTitle);
        // The origin is relative to the control, so the slot's left edge, the mark and the gap are
        // added afterwards. An offset of 0, a slot at 120 and a 16-pixel mark put the title at
        // 144.
        const CPoint offset =
            MRender::GetOriginPoint(w, h, size.Width, size.Height, (int)b.m_uAlignment, (int)b.m_uVAlignment);
        const Gdiplus::RectF layout((Gdiplus::REAL)(rcSlot.left + offset.x + fw + kCheckTextGap),
                                    (Gdiplus::REAL)(offset.y + 2), (Gdiplus::REAL)(w - offset.x - fw - 3),
                                    (Gdiplus::REAL)size.Height);
        graphics.SetTextRenderingHint(b.m_nTextRenderingHint);
        DrawPlusText(graphics, pFamily, (Gdiplus::REAL)b.m_nFontWidth, b.m_nFontStyle, Gdiplus::StringAlignmentNear,
                     Gdiplus::StringAlignmentNear, layout, clr, b.m_strTitle);
    }
};

// ---- CCheckButton -----------------------------------------------------------

CCheckButton::CCheckButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                           int bEnabled)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, bEnabled, 1), m_clrCheckText(0xFFFFFFFF),
      m_nState(EightResting(0, bEnabled)), m_bCheck(0), m_bMouseDown(0), m_bKeyFocus(0)
{
    // These are fields of the base class, so they are set in the body and not in the initialiser
    // list. The title is grey at rest and takes m_clrCheckText, white by default, in the checked
    // looks.
    SetTextColor(Gdiplus::Color(0xFF969696));
    m_nImageCount = 8;
    m_uVAlignment = DT_VCENTER;
    m_bTabStop = 1;
}

// Memberwise copying is enough for what this class adds: a colour, a look and flags. The switch
// button, which owns images, has to write its own copies.
CCheckButton::CCheckButton(const CCheckButton& other) = default;
CCheckButton& CCheckButton::operator=(const CCheckButton& other) = default;
CCheckButton::~CCheckButton() = default;

int CCheckButton::SetImage(unsigned int uResID, CString strType, int nCount)
{
    return ToggleShared::StripFromResource(*this, uResID, strType, nCount);
}

int CCheckButton::SetImage(const wchar_t* pszFileName, int nCount)
{
    return ToggleShared::StripFromFile(*this, pszFileName, nCount);
}

int CCheckButton::SetControlFocus(int bFocus)
{
    return ToggleShared::Focus(*this, bFocus);
}

int CCheckButton::SetCheck(int bCheck)
{
    return ToggleShared::StoreCheck(*this, bCheck);
}

void CCheckButton::DrawControl(HDC& hdc, CRect)
{
    ToggleShared::DrawCheckLooks(*this, hdc, RGB(0x80, 0x80, 0x80));
}

void CCheckButton::SetControlEnabled(int bEnabled)
{
    ToggleShared::EightEnable(*this, bEnabled);
}

int CCheckButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    return ToggleShared::EightMove(*this, pt);
}

int CCheckButton::OnControlLButtonDown(unsigned int, CPoint pt)
{
    return ToggleShared::EightDown(*this, pt);
}

int CCheckButton::OnControlLButtonUp(unsigned int, CPoint pt)
{
    // The false argument selects the toggling branch: a click turns the value over and no group is
    // involved.
    return ToggleShared::EightUp<false>(*this, pt);
}

int CCheckButton::OnControlKeyDown(unsigned int nChar, unsigned int, unsigned int nModifier)
{
    return ToggleShared::ToggleKey(*this, nChar, nModifier);
}

// ---- CRadioButton -----------------------------------------------------------

CRadioButton::CRadioButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                           int bEnabled)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, bEnabled, 1), m_clrCheckText(0xFFFFFFFF),
      m_nState(EightResting(0, bEnabled)), m_bCheck(0), m_bMouseDown(0), m_bKeyFocus(0)
{
    SetTextColor(Gdiplus::Color(0xFF969696));
    m_nImageCount = 8;
    m_uVAlignment = DT_VCENTER;
    m_bTabStop = 1;
}

CRadioButton::CRadioButton(const CRadioButton& other) = default;
CRadioButton& CRadioButton::operator=(const CRadioButton& other) = default;
CRadioButton::~CRadioButton() = default;

const wchar_t* CRadioButton::GetClassNameW() const
{
    // This name also decides group membership: ResetGroup passes it to the walk, and siblings that
    // do not answer to it are skipped.
    return L"RadioButton";
}

int CRadioButton::SetImage(unsigned int uResID, CString strType, int nCount)
{
    return ToggleShared::StripFromResource(*this, uResID, strType, nCount);
}

int CRadioButton::SetImage(const wchar_t* pszFileName, int nCount)
{
    return ToggleShared::StripFromFile(*this, pszFileName, nCount);
}

int CRadioButton::SetControlFocus(int bFocus)
{
    return ToggleShared::Focus(*this, bFocus);
}

int CRadioButton::SetCheck(int bCheck)
{
    // kCheckedOffset is the first of the checked looks, the one used here for a checked button at
    // rest.
    return ToggleShared::StoreGroupCheck(*this, bCheck, kCheckedOffset);
}

// Sets value and look without the rules of SetCheck: it works on a disabled button and leaves the
// group alone. The caller must see to it that no other member stays checked.
void CRadioButton::SetControlCheck(int bCheck)
{
    m_bCheck = bCheck;
    m_nState = EightResting(bCheck, m_bEnabled);
    UpdateControl(0);
}

void CRadioButton::SetGroupName(const wchar_t* pszGroupName)
{
    ToggleShared::SetGroupName(*this, pszGroupName);
}

int CRadioButton::ResetGroupCheck()
{
    // False includes hidden and disabled members, so a radio button that cannot be used at the
    // moment loses its check mark as well.
    return ToggleShared::ResetGroup(*this, false);
}

void CRadioButton::DrawControl(HDC& hdc, CRect)
{
    // This grey applies to titles drawn with GDI. Disabled GDI+ titles take the fixed grey in
    // DrawCheckLooks instead.
    ToggleShared::DrawCheckLooks(*this, hdc, RGB(0x33, 0x33, 0x33));
}

void CRadioButton::SetControlEnabled(int bEnabled)
{
    ToggleShared::EightEnable(*this, bEnabled);
}

int CRadioButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    return ToggleShared::EightMove(*this, pt);
}

int CRadioButton::OnControlLButtonDown(unsigned int, CPoint pt)
{
    return ToggleShared::EightDown(*this, pt);
}

int CRadioButton::OnControlLButtonUp(unsigned int, CPoint pt)
{
    return ToggleShared::EightUp<true>(*this, pt);
}

int CRadioButton::OnControlKeyDown(unsigned int nChar, unsigned int, unsigned int nModifier)
{
    return ToggleShared::CheckKey(*this, nChar, nModifier, kCheckedOffset);
}

// ---- CSelectButton ----------------------------------------------------------

CSelectButton::CSelectButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle, int bVisible,
                             int bEnabled)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, bEnabled, 1), m_nState(SelectResting(0, bEnabled)),
      m_bCheck(0), m_bMouseDown(0), m_bKeyFocus(0)
{
    SetTextColor(Gdiplus::Color(0xFEFFFFFF));
    m_nImageCount = 4;
    m_uVAlignment = DT_VCENTER;
    m_bTabStop = 1;
}

CSelectButton::CSelectButton(const CSelectButton& other) = default;
CSelectButton& CSelectButton::operator=(const CSelectButton& other) = default;
CSelectButton::~CSelectButton() = default;

const wchar_t* CSelectButton::GetClassNameW() const
{
    return L"CSelectButton";
}

int CSelectButton::SetImage(unsigned int uResID, CString strType, int nCount)
{
    return ToggleShared::StripFromResource(*this, uResID, strType, nCount);
}

int CSelectButton::SetImage(const wchar_t* pszFileName, int nCount)
{
    return ToggleShared::StripFromFile(*this, pszFileName, nCount);
}

int CSelectButton::SetControlFocus(int bFocus)
{
    return ToggleShared::Focus(*this, bFocus);
}

int CSelectButton::SetCheck(int bCheck)
{
    return ToggleShared::StoreGroupCheck(*this, bCheck, kSelected);
}

// Like its radio counterpart, bypasses the enabled test and the group. On a disabled button the
// value is stored but the look stays kDisabled until it is enabled.
void CSelectButton::SetControlCheck(int bCheck)
{
    m_bCheck = bCheck;
    m_nState = SelectResting(bCheck, m_bEnabled);
    UpdateControl(0);
}

void CSelectButton::SetGroupName(const wchar_t* pszGroupName)
{
    ToggleShared::SetGroupName(*this, pszGroupName);
}

int CSelectButton::ResetGroupCheck()
{
    // True spares hidden and disabled members: one of them that was checked keeps its value while
    // another member becomes selected, so code that reads the group must allow for that.
    return ToggleShared::ResetGroup(*this, true);
}

void CSelectButton::DrawControl(HDC& hdc, CRect)
{
    const int h = m_rcControl.Height();
    // An empty title leaves the family null, and the slots then receive the strip frame alone.
    Gdiplus::FontFamily* pFamily = m_strTitle.IsEmpty() ? nullptr : GetFontFamily(m_strFontName);
    DrawStateStrip(hdc, 4, m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        Gdiplus::Graphics graphics(hdcStrip);
        DrawStripFrame(graphics, i, rcSlot.left, (h - m_nImageHeight) / 2);
        if (!pFamily)
            return;
        graphics.SetTextRenderingHint(m_nTextRenderingHint);
        // The text area starts after the mark and takes the rest: a slot 150 wide leaves 150 - 35
        // = 115 pixels. It spans the full height, so the centred line alignment places the title
        // vertically.
        const Gdiplus::RectF layout((Gdiplus::REAL)(rcSlot.left + kSelectTextLeft), 0.0f,
                                    (Gdiplus::REAL)(rcSlot.Width() - kSelectTextLeft), (Gdiplus::REAL)h);
        DrawPlusText(graphics, pFamily, kSelectTextSize, m_nFontStyle, Gdiplus::StringAlignmentNear,
                     Gdiplus::StringAlignmentCenter, layout, i == kDisabled ? Gdiplus::Color(0xFF808080) : m_clrText,
                     m_strTitle);
    });
}

void CSelectButton::SetControlEnabled(int bEnabled)
{
    if (bEnabled == m_bEnabled)
        return;
    MControl::SetControlEnabled(bEnabled);
    m_nState = SelectResting(m_bCheck, bEnabled);
    UpdateControl(0);
}

int CSelectButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    // The same freeze as in EightMove: a held button keeps kSelected until it is released.
    if (!m_bEnabled || m_bMouseDown)
        return 0;
    return ToggleShared::Show(*this, SelectLook(m_bCheck, m_rcControl.PtInRect(pt) != 0));
}

int CSelectButton::OnControlLButtonDown(unsigned int, CPoint pt)
{
    if (!m_bEnabled || !m_rcControl.PtInRect(pt))
        return 0;
    m_bMouseDown = 1;
    if (m_bCheck)
        m_bKeyFocus = 1;
    // The press previews the selection while m_bCheck is still unchanged. Released outside, an
    // unchecked button falls back through SelectLook(0, false) to kNormal.
    return ToggleShared::Show(*this, kSelected);
}

int CSelectButton::OnControlLButtonUp(unsigned int, CPoint pt)
{
    // Read and cleared before the enabled test, so that a button disabled during a press does not
    // stay stuck as held down.
    const int bWasDown = m_bMouseDown;
    m_bMouseDown = 0;
    if (!m_bEnabled)
        return 0;
    const bool bInside = m_rcControl.PtInRect(pt) != 0;
    const bool bClick = bInside && bWasDown;
    if (bClick) {
        // Sets 1 instead of toggling, so a click on the selected button leaves it selected. The
        // look is computed afterwards and comes out as kSelected.
        m_bCheck = 1;
        ResetGroupCheck();
    }
    const int nChanged = ToggleShared::Show(*this, SelectLook(m_bCheck, bInside));
    if (!bClick)
        return nChanged;
    // Last: the host may delete the button from its handler. An already
    // selected button reports its click too.
    SendMessageW(kCodeClick, 0, 0);
    return 1;
}

int CSelectButton::OnControlKeyDown(unsigned int nChar, unsigned int, unsigned int nModifier)
{
    return ToggleShared::CheckKey(*this, nChar, nModifier, kSelected);
}

// ---- CSwitchButton ----------------------------------------------------------

CSwitchButton::CSwitchButton(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, nullptr, bVisible, bEnabled, 1), m_nState(bEnabled ? kNormal : kDisabled),
      m_pCheckImage(nullptr), m_pUncheckImage(nullptr), m_nCheckWidth(0), m_nCheckHeight(0), m_nUncheckWidth(0),
      m_nUncheckHeight(0), m_bCheck(0), m_bMouseDown(0)
{
    // The image pointers start as null, so destroying or painting a switch before SetImage is
    // valid: delete accepts null, and DrawControl tests for it.
    m_uVAlignment = DT_VCENTER;
    m_bTabStop = 1;
}

// Clones both strips because the destructor deletes them; sharing the pointers would free each
// image twice. The pressed state is not taken over, since the copy has received no press of its
// own.
CSwitchButton::CSwitchButton(const CSwitchButton& other)
    : MControlFont(other), m_nState(other.m_nState), m_pCheckImage(CloneOwnedImage(other.m_pCheckImage)),
      m_pUncheckImage(CloneOwnedImage(other.m_pUncheckImage)), m_nCheckWidth(other.m_nCheckWidth),
      m_nCheckHeight(other.m_nCheckHeight), m_nUncheckWidth(other.m_nUncheckWidth),
      m_nUncheckHeight(other.m_nUncheckHeight), m_bCheck(other.m_bCheck), m_bMouseDown(0)
{
}

CSwitchButton& CSwitchButton::operator=(const CSwitchButton& other)
{
    // Without this test, assigning a switch to itself would clone and delete its own images for
    // nothing.
    if (this == &other)
        return *this;
    MControlFont::operator=(other);
    // Both clones are made before the old images are deleted, so if making one throws, this switch
    // still has the strips it had.
    Gdiplus::Image* pCheck = CloneOwnedImage(other.m_pCheckImage);
    Gdiplus::Image* pUncheck = CloneOwnedImage(other.m_pUncheckImage);
    delete m_pCheckImage;
    delete m_pUncheckImage;
    m_pCheckImage = pCheck;
    m_pUncheckImage = pUncheck;
    m_nState = other.m_nState;
    m_nCheckWidth = other.m_nCheckWidth;
    m_nCheckHeight = other.m_nCheckHeight;
    m_nUncheckWidth = other.m_nUncheckWidth;
    m_nUncheckHeight = other.m_nUncheckHeight;
    m_bCheck = other.m_bCheck;
    m_bMouseDown = 0;
    // The slots painted so far show the old strips, so they are marked for rebuilding at the next
    // paint.
    m_bUpdate = 0;
    return *this;
}

CSwitchButton::~CSwitchButton()
{
    delete m_pCheckImage;
    delete m_pUncheckImage;
}

// Unlike the check and radio buttons, a disabled switch accepts a new value. No message is sent to
// the host from here.
int CSwitchButton::SetCheck(int bCheck)
{
    const bool bChanged = bCheck != m_bCheck;
    m_bCheck = bCheck;
    // A disabled switch keeps its disabled look whatever its value.
    const int nState = m_bEnabled ? kNormal : kDisabled;
    // Taken before m_nState is overwritten. If the value is the same and just the look differs, as
    // when a hovered switch is set again, the cheaper repaint without a rebuild is enough.
    const bool bLook = nState != m_nState;
    m_nState = nState;
    // The other value is drawn from the other strip: the slots are rebuilt.
    if (bChanged)
        UpdateControl(1);
    else if (bLook)
        UpdateControl(0);
    return bCheck;
}

int CSwitchButton::SetImage(const wchar_t* pszCheckFile, const wchar_t* pszUncheckFile, int nCount)
{
    nCount = Internal::FrameCount(nCount);
    // The two strips load independently, each with its own frame size, so they may differ in size.
    // The count is shared, and the result is 1 when both loads succeed.
    const int bChecked = LoadOwnedStrip(pszCheckFile, nCount, m_pCheckImage, m_nCheckWidth, m_nCheckHeight);
    const int bUnchecked = LoadOwnedStrip(pszUncheckFile, nCount, m_pUncheckImage, m_nUncheckWidth, m_nUncheckHeight);
    m_nImageCount = nCount;
    if (bChecked || bUnchecked)
        m_bUpdate = 0;  // the next paint draws the new strips
    return bChecked && bUnchecked ? 1 : 0;
}

void CSwitchButton::DrawControl(HDC& hdc, CRect)
{
    const int h = m_rcControl.Height();
    // The slots hold the four looks of the current value alone. This is why a change of value must
    // pass 1 to UpdateControl, while hover and disabled changes can pass 0.
    Gdiplus::Image* pImage = m_bCheck ? m_pCheckImage : m_pUncheckImage;
    const int fw = m_bCheck ? m_nCheckWidth : m_nUncheckWidth;
    const int fh = m_bCheck ? m_nCheckHeight : m_nUncheckHeight;
    DrawStateStrip(hdc, 4, m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        if (!pImage) {
            // The callback runs for several slots in one paint; testing for the first keeps a
            // lacking image from being noted once per slot.
            if (i == 0)
                Internal::NoteNoImage(this);
            return;
        }
        Gdiplus::Graphics graphics(hdcStrip);
        MControlFont::DrawFrameOf(graphics, pImage, fw, fh, i, rcSlot.left, (h - fh) / 2);
    });
}

void CSwitchButton::SetControlEnabled(int bEnabled)
{
    if (bEnabled == m_bEnabled)
        return;
    MControl::SetControlEnabled(bEnabled);
    m_nState = bEnabled ? kNormal : kDisabled;
    UpdateControl(0);
}

int CSwitchButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    if (!m_bEnabled || m_bMouseDown)
        return 0;
    return ToggleShared::Show(*this, m_rcControl.PtInRect(pt) ? kHover : kNormal);
}

int CSwitchButton::OnControlLButtonDown(unsigned int, CPoint pt)
{
    if (!m_bEnabled || !m_rcControl.PtInRect(pt))
        return 0;
    m_bMouseDown = 1;
    // The press shows the hover look, not a pressed one. It also sets the look for a press that
    // arrives without a move before it.
    m_nState = kHover;
    UpdateControl(1);
    return 1;
}

int CSwitchButton::OnControlLButtonUp(unsigned int, CPoint pt)
{
    const int bWasDown = m_bMouseDown;
    m_bMouseDown = 0;
    if (!m_bEnabled)
        return 0;
    // Released outside: the value stays as it was and the switch returns to normal. A release
    // inside without an earlier press is dropped below.
    if (!m_rcControl.PtInRect(pt))
        return ToggleShared::Show(*this, kNormal);
    if (!bWasDown)
        return 0;
    m_bCheck = !m_bCheck;
    // Copied before the repaint and sent with the click, so the host receives the new value
    // directly: a switch at 0 reports 1. The other buttons here send 0 with their click code.
    const int bCheck = m_bCheck;
    UpdateControl(1);
    // Last: the host may delete the switch from its handler.
    SendMessageW(kCodeClick, 0, bCheck);
    return 1;
}

int CSwitchButton::OnControlKeyDown(unsigned int, unsigned int, unsigned int)
{
    return 0;
}

// ---- TextCheckButton --------------------------------------------------------

TextCheckButton::TextCheckButton(MObject* pParent, unsigned int uID, CRect rect, const wchar_t* pszTitle,
                                 int bVisible, int bEnabled)
    : MControlFont(pParent, uID, rect, pszTitle, bVisible, bEnabled, 1), m_nState(EightResting(0, bEnabled)),
      m_bCheck(0), m_bMouseDown(0), m_bKeyFocus(0), m_clrHover(0xFEC95100), m_clrPressed(0xFEC95100),
      m_clrDisabled(0xFE808080)
{
    // Besides the normal colour, this button keeps colours of its own for hover, pressed and
    // disabled; DrawControl assigns them to the eight looks.
    SetTextColor(Gdiplus::Color(0xFEFFFFFF));
    m_nImageCount = 8;
    m_uVAlignment = DT_VCENTER;
    m_bTabStop = 1;
}

TextCheckButton::TextCheckButton(const TextCheckButton& other) = default;
TextCheckButton& TextCheckButton::operator=(const TextCheckButton& other) = default;
TextCheckButton::~TextCheckButton() = default;

int TextCheckButton::SetControlFocus(int bFocus)
{
    return ToggleShared::Focus(*this, bFocus);
}

int TextCheckButton::SetCheck(int bCheck)
{
    return ToggleShared::StoreCheck(*this, bCheck);
}

void TextCheckButton::SetTextButtonColor(Gdiplus::Color clrNormal, Gdiplus::Color clrHover,
                                         Gdiplus::Color clrPressed, Gdiplus::Color clrDisabled)
{
    // The normal colour goes through the base class setter, named explicitly; the other three
    // belong to this class and are stored here for DrawControl.
    MControlFont::SetTextColor(clrNormal);
    m_clrHover = clrHover;
    m_clrPressed = clrPressed;
    m_clrDisabled = clrDisabled;
}

// Paints eight looks from four colours; the colour table is indexed by slot, so its order must
// follow the numbering of the looks. Checking swaps the normal and pressed colours, while hover
// and disabled are the same in both halves. Pressing a checked button therefore shows the normal
// colour.
void TextCheckButton::DrawControl(HDC& hdc, CRect)
{
    const int h = m_rcControl.Height();
    // The checked looks take the colours in the other order: a checked
    // button at rest shows the pressed colour.
    const Gdiplus::Color colours[8] = { m_clrText,    m_clrHover, m_clrPressed, m_clrDisabled,
                                        m_clrPressed, m_clrHover, m_clrText,    m_clrDisabled };
    Gdiplus::FontFamily* pFamily = m_strTitle.IsEmpty() ? nullptr : GetFontFamily(m_strFontName);
    DrawStateStrip(hdc, 8, m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        Gdiplus::Graphics graphics(hdcStrip);
        DrawStripFrame(graphics, i, rcSlot.left, (h - m_nImageHeight) / 2);
        if (!pFamily)
            return;
        graphics.SetTextRenderingHint(m_nTextRenderingHint);
        // The pressed look sinks by one pixel.
        const int nSink = i == kPressed ? 1 : 0;
        // The shift applies to the unchecked pressed slot alone, as kPressed is compared without
        // the checked offset. Its title moves one pixel right and one down; the strip frame stays
        // where it is.
        const Gdiplus::RectF layout((Gdiplus::REAL)(rcSlot.left + nSink), (Gdiplus::REAL)nSink,
                                    (Gdiplus::REAL)rcSlot.Width(), (Gdiplus::REAL)h);
        DrawPlusText(graphics, pFamily, (Gdiplus::REAL)m_nFontWidth, m_nFontStyle, Gdiplus::StringAlignmentCenter,
                     Gdiplus::StringAlignmentCenter, layout, colours[i], m_strTitle);
    });
}

void TextCheckButton::SetControlEnabled(int bEnabled)
{
    ToggleShared::EightEnable(*this, bEnabled);
}

int TextCheckButton::OnControlMouseMove(unsigned int, CPoint pt)
{
    return ToggleShared::EightMove(*this, pt);
}

int TextCheckButton::OnControlLButtonDown(unsigned int, CPoint pt)
{
    return ToggleShared::EightDown(*this, pt);
}

int TextCheckButton::OnControlLButtonUp(unsigned int, CPoint pt)
{
    return ToggleShared::EightUp<false>(*this, pt);
}

int TextCheckButton::OnControlKeyDown(unsigned int nChar, unsigned int, unsigned int nModifier)
{
    return ToggleShared::ToggleKey(*this, nChar, nModifier);
}

} // namespace Vesk
