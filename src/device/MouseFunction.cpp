/*
 * Draws and tracks a check for two flat controls that act as one exclusive group, a button and a
 * combo, and for a button that toggles by itself. On a release inside, a group member checks
 * itself, then walks its siblings and unchecks those with the same group name; the click is passed
 * on after that, since the host may delete the control in response. Drawing hands DrawStateStrip a
 * callback that paints one look into its slot, and a checked control shows the pressed look
 * whatever its state.
 */
#include "device/MouseFunction.h"

#include "buttons/ButtonStates.h"
#include "controls/DispatchGuard.h"
#include "core/Colour.h"
#include "core/Manager.h"
#include "core/MRender.h"
#include "core/ReportCodes.h"
#include "core/Alignment.h"

namespace Vesk {

namespace {

using namespace ButtonStates;
using Internal::GdiColour;

// Both group classes start with this name, so sibling members exclude each other until
// SetGroupName parts them.
const wchar_t kDefaultGroup[] = L"MouseFunction";
const int kLooks = 4;
const Gdiplus::ARGB kFlatFill = 0xFF333333;
const UINT kCentredTitle = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS;
const int kTitleFlags = Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces;
// MComboBox2's arrow sits this far in from the right edge.
const int kArrowInset = 15;

// GDI title colours of the four looks: the text colour, then white while
// pressed and grey while disabled.
COLORREF GdiTitleColour(int nLook, const Gdiplus::Color& clrText)
{
    if (nLook == kPressed)
        return RGB(255, 255, 255);
    if (nLook == kDisabled)
        return RGB(0x80, 0x80, 0x80);
    return GdiColour(clrText);
}

// The flat looks of MButton2 and MComboBox2: dark, dark with a frame of the
// selection colour under the pointer, filled with it when pressed.
void DrawFlatLook(HDC hdc, int nLook, const CRect& rcSlot)
{
    const int w = rcSlot.Width(), h = rcSlot.Height();
    const Gdiplus::Color clrSelect = Manager::GetSelectColor();
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::SolidBrush fill(nLook == kPressed ? clrSelect : Gdiplus::Color(kFlatFill));
    graphics.FillRectangle(&fill, rcSlot.left, 0, w, h);
    if (nLook == kHover) {
        // The pen is centred on its outline: in a slot 100 wide the outline runs from 1 to 98,
        // which leaves the 2-pixel line room on both sides without touching the next slot.
        Gdiplus::Pen frame(clrSelect, 2.0f);
        graphics.DrawRectangle(&frame, rcSlot.left + 1, 1, w - 3, h - 3);
    }
    // The title may follow through plain GDI on the same context, so the GDI+ output has to be
    // finished first.
    graphics.Flush(Gdiplus::FlushIntentionSync);
}

// One GDI+ line of text in layout.
void DrawPlusTitle(HDC hdc, Gdiplus::FontFamily* pFamily, int nSize, Gdiplus::FontStyle nStyle,
                   Gdiplus::TextRenderingHint nHint, const Gdiplus::StringFormat& format, const CRect& rc,
                   Gdiplus::Color clr, const wchar_t* pszText)
{
    if (!pFamily || !pszText || !*pszText || rc.IsRectEmpty())
        return;
    Gdiplus::Graphics graphics(hdc);
    graphics.SetTextRenderingHint(nHint);
    Gdiplus::Font font(pFamily, (Gdiplus::REAL)nSize, nStyle, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush brush(clr);
    const Gdiplus::RectF layout((Gdiplus::REAL)rc.left, (Gdiplus::REAL)rc.top, (Gdiplus::REAL)rc.Width(),
                                (Gdiplus::REAL)rc.Height());
    graphics.DrawString(pszText, -1, &font, layout, &format, &brush);
    graphics.Flush(Gdiplus::FlushIntentionSync);
}

// Passed through ForEachSibling's single context pointer. It points into the calling control, so
// it is good only during the walk.
struct GroupWalk {
    const MControl* pCaller;
    const CString* pGroup;
};

} // namespace

// What MButton2 and MComboBox2 share (neither derives from the other): the
// group, the check, the focus flag and the release, written once.
class FunctionGroup {
public:
    // Unchecks the other members of the caller's group and leaves the caller's own check alone.
    // The answer is 1 once the walk was made, even if no sibling belonged to the group, and 0
    // without a parent.
    template <class T>
    static int Reset(T& self)
    {
        if (!self.m_pParent)
            return 0;
        GroupWalk walk = { &self, &self.m_strGroupName };
        self.ForEachSibling(&FunctionGroup::Visit, &walk);
        return 1;
    }

    // A disabled member refuses. Otherwise the check is stored before the group is walked, and a
    // change to unchecked clears the rest just as a change to checked does; setting the same value
    // again neither walks nor updates. The result is the check now in force, not whether it
    // changed.
    template <class T>
    static int SetCheck(T& self, int bCheck)
    {
        if (!self.m_bEnabled)
            return self.m_bCheck;
        const bool bChanged = bCheck != self.m_bCheck;
        self.m_bCheck = bCheck;
        self.m_nState = bCheck ? kCheckedOffset : kNormal;
        if (bChanged) {
            self.ResetGroupCheck();
            self.UpdateControl(0);
        }
        return self.m_bCheck;
    }

    // Does not ask whether the member is enabled and does not touch its group, so a caller that
    // wants a single checked member has to call ResetGroupCheck as well.
    template <class T>
    static void SetControlCheck(T& self, int bCheck)
    {
        self.m_bCheck = bCheck;
        self.m_nState = bCheck ? kCheckedOffset : kNormal;
        self.UpdateControl(0);
    }

    template <class T>
    static int Focus(T& self, int bFocus)
    {
        if (!self.m_bVisible || !self.m_bEnabled)
            return 0;
        self.m_bFocus = bFocus;
        self.UpdateControl(1);
        return 1;
    }

    // A release inside selects the member and unselects the rest of its
    // group; outside it only ends the look. Answers whether the look changed
    // and sets bInside.
    template <class T>
    static int Release(T& self, CPoint pt, bool& bInside)
    {
        bInside = false;
        if (!self.m_bEnabled)
            return 0;
        bInside = self.m_rcControl.PtInRect(pt) != 0;
        // Taken before they are overwritten, because they decide the answer. A pressed, unchecked
        // member released inside goes to kHover and check 1 and answers 1; a checked one already
        // in kHover answers 0, though bInside still tells the caller to report the click.
        const int nOldState = self.m_nState, bOldCheck = self.m_bCheck;
        self.m_nState = bInside ? kHover : kNormal;
        if (bInside) {
            self.m_bCheck = 1;
            self.ResetGroupCheck();
        }
        if (self.m_nState == nOldState && self.m_bCheck == bOldCheck)
            return 0;
        self.UpdateControl(0);
        return 1;
    }

private:
    // Buttons and combos count as one group, so checking a button also unchecks a combo of the
    // same name. Names are compared by code unit: "Mode" and "mode" are two groups.
    static void Visit(MControl* pSibling, void* pContext)
    {
        const GroupWalk& walk = *static_cast<const GroupWalk*>(pContext);
        if (pSibling == walk.pCaller)
            return;
        if (pSibling->IsClass(L"MButton2")) {
            if (MButton2* pButton = dynamic_cast<MButton2*>(pSibling))
                if (pButton->m_strGroupName == *walk.pGroup)
                    UncheckMember(*pButton);
        } else if (pSibling->IsClass(L"MComboBox2")) {
            if (MComboBox2* pCombo = dynamic_cast<MComboBox2*>(pSibling))
                if (pCombo->m_strGroupName == *walk.pGroup)
                    UncheckMember(*pCombo);
        }
    }

    // Writes the fields directly instead of calling SetCheck. SetCheck would refuse a disabled
    // member, and its own walk of the group would come back and uncheck the member that started
    // this one.
    template <class T>
    static void UncheckMember(T& member)
    {
        member.m_bCheck = 0;
        // A disabled member keeps the disabled look.
        member.m_nState = member.m_bEnabled ? kNormal : kDisabled;
        member.UpdateControl(0);
    }
};

// The members a group member has beside its look: copies, its class name,
// focus, check and group name, all through FunctionGroup. The function
// button and the function combo share them, each over its own base.
#define VESK_FUNCTION_GROUP_MEMBERS(Class, Base) \
    Class::Class(const Class& other) \
        : Base(other), m_bCheck(other.m_bCheck), m_bFocus(other.m_bFocus), m_strGroupName(other.m_strGroupName) \
    { \
    } \
 \
    Class& Class::operator=(const Class& other) \
    { \
        if (this != &other) { \
            Base::operator=(other); \
            m_bCheck = other.m_bCheck; \
            m_bFocus = other.m_bFocus; \
            m_strGroupName = other.m_strGroupName; \
        } \
        return *this; \
    } \
 \
    Class::~Class() {} \
 \
    const wchar_t* Class::GetClassNameW() const { return L"" #Class; } \
    int Class::SetControlFocus(int bFocus) { return FunctionGroup::Focus(*this, bFocus); } \
    int Class::GetCheck() { return m_bCheck; } \
    int Class::SetCheck(int bCheck) { return FunctionGroup::SetCheck(*this, bCheck); } \
    void Class::SetControlCheck(int bCheck) { FunctionGroup::SetControlCheck(*this, bCheck); } \
    void Class::SetGroupName(const wchar_t* pszGroupName) { m_strGroupName = pszGroupName ? pszGroupName : L""; } \
    CString Class::GetGroupName() { return m_strGroupName; } \
    int Class::ResetGroupCheck() { return FunctionGroup::Reset(*this); }

// ---- MButton2 ---------------------------------------------------------------

MButton2::MButton2(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MButton(pParent, uID, rect, L"", bVisible, bEnabled), m_bCheck(0), m_bFocus(0), m_strGroupName(kDefaultGroup)
{
}

VESK_FUNCTION_GROUP_MEMBERS(MButton2, MButton)

void MButton2::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width();
    Gdiplus::FontFamily* pFamily = nullptr;
    // A flag rather than a null test, so that a lookup that yields null is not repeated for the
    // next look. An empty or GDI-drawn title needs no lookup at all.
    bool bFamilyLooked = false;
    DrawStateStrip(hdc, kLooks, m_bCheck ? kPressed : m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        DrawFlatLook(hdcStrip, i, rcSlot);
        if (m_strTitle.IsEmpty())
            return;
        if (m_bGDIText) {
            CRect rc = rcSlot;
            MRender::DrawTextW(hdcStrip, rc, m_strTitle, GdiTitleColour(i, m_clrText), GetGDIFont(), kCentredTitle);
            return;
        }
        if (!bFamilyLooked) {
            pFamily = GetFontFamily(m_strFontName);
            bFamilyLooked = true;
        }
        CRect rc = rcSlot;
        // m_rcText is relative to the control, so it moves by whole widths into the slot: with w =
        // 80, a left edge of 10 becomes 170 in slot 2. An empty m_rcText means the whole slot.
        if (!m_rcText.IsRectEmpty()) {
            rc = m_rcText;
            rc.OffsetRect(i * w, 0);
        }
        if (i == kPressed)
            rc.OffsetRect(1, 1);
        Gdiplus::StringFormat format(kTitleFlags);
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        DrawPlusTitle(hdcStrip, pFamily, m_nFontWidth, m_nFontStyle, m_nTextRenderingHint, format, rc,
                      i == kDisabled ? Gdiplus::Color(0xFF808080) : m_clrText, m_strTitle);
    });
}

int MButton2::OnControlLButtonUp(unsigned int, CPoint pt)
{
    bool bInside;
    // The answer is held in a local because the control may be gone when SendMessageW returns.
    const int nChanged = FunctionGroup::Release(*this, pt, bInside);
    // Last: the host may delete the button from its handler.
    if (bInside)
        SendMessageW(kCodeClick);
    return nChanged;
}

// ---- MComboBox2 -------------------------------------------------------------

MComboBox2::MComboBox2(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MComboBox(pParent, uID, rect, bVisible, bEnabled), m_bCheck(0), m_bFocus(0), m_strGroupName(kDefaultGroup)
{
}

VESK_FUNCTION_GROUP_MEMBERS(MComboBox2, MComboBox)

void MComboBox2::DrawControl(HDC& hdc, CRect)
{
    const int w = m_rcControl.Width(), h = m_rcControl.Height();
    // Indexed by look number, so the entries have to stay in the order of the looks.
    const Gdiplus::Color plusColours[kLooks] = { m_clrText, m_clrHoverText, m_clrPressedText, m_clrDisabledText };
    Gdiplus::FontFamily* pFamily = nullptr;
    bool bFamilyLooked = false;
    DrawStateStrip(hdc, kLooks, m_bCheck ? kPressed : m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        DrawFlatLook(hdcStrip, i, rcSlot);
        {
            Gdiplus::Graphics graphics(hdcStrip);
            // Measured back from the slot's right edge: with w = 120, an image 10 wide and i = 1
            // the arrow starts at 240 - 10 - 15 = 215, which is 95 inside its slot.
            DrawStripFrame(graphics, i, (i + 1) * w - m_nImageWidth - kArrowInset, (h - m_nImageHeight) / 2);
            graphics.Flush(Gdiplus::FlushIntentionSync);
        }
        if (m_strTitle.IsEmpty())
            return;
        if (m_bGDIText) {
            CRect rc = m_rcText;
            rc.OffsetRect(i * w, 0);
            MRender::DrawTextW(hdcStrip, rc, m_strTitle, GdiTitleColour(i, m_clrText), GetGDIFont(),
                               m_uAlignment | m_uVAlignment | DT_SINGLELINE | DT_WORD_ELLIPSIS);
            return;
        }
        if (!bFamilyLooked) {
            pFamily = GetFontFamily(m_strFontName);
            bFamilyLooked = true;
        }
        Gdiplus::StringFormat format(kTitleFlags);
        format.SetAlignment(Internal::AlignmentOf(m_uAlignment, DT_CENTER, DT_RIGHT));
        format.SetLineAlignment(Internal::AlignmentOf(m_uVAlignment, DT_VCENTER, DT_BOTTOM));
        // Only the horizontal extent comes from m_rcText. The height is the control's own, so the
        // vertical alignment works over the full control, while the GDI branch aligns within
        // m_rcText.
        const CRect rc(m_rcText.left + i * w, 0, m_rcText.left + i * w + m_rcText.Width(), h);
        DrawPlusTitle(hdcStrip, pFamily, m_nFontWidth, m_nFontStyle, m_nTextRenderingHint, format, rc,
                      plusColours[i], m_strTitle);
    });
}

int MComboBox2::OnControlLButtonUp(unsigned int, CPoint pt)
{
    bool bInside;
    const int nChanged = FunctionGroup::Release(*this, pt, bInside);
    if (bInside) {
        // Opening activates the list, and the host's window hears of it
        // before the call returns: it may delete the combo meanwhile.
        DispatchGuard guard(*this);
        OnMessage(kOpenID, kCodeClick, 0, 0);
        // A deleted combo must not be touched any more, so this answers without going on to
        // m_bClosedByClick.
        if (!guard.Alive())
            return 1;
    }
    // Cleared after OnMessage, so the old value still stands during that call; a release outside
    // clears it as well.
    m_bClosedByClick = false;
    return nChanged;
}

// ---- MButton3 ---------------------------------------------------------------

MButton3::MButton3(MObject* pParent, unsigned int uID, CRect rect, int bVisible, int bEnabled)
    : MButton(pParent, uID, rect, L"", bVisible, bEnabled), m_bCheck(0)
{
}

MButton3::MButton3(const MButton3& other) : MButton(other), m_bCheck(other.m_bCheck) {}

MButton3& MButton3::operator=(const MButton3& other)
{
    if (this != &other) {
        MButton::operator=(other);
        m_bCheck = other.m_bCheck;
    }
    return *this;
}

MButton3::~MButton3() {}

int MButton3::GetCheck() { return m_bCheck; }

// Changes only the check, not m_nState, and knows no group: other buttons keep theirs. A disabled
// button refuses; the answer is the check in force.
int MButton3::SetCheck(int bCheck)
{
    if (m_bEnabled && bCheck != m_bCheck) {
        m_bCheck = bCheck;
        UpdateControl(0);
    }
    return m_bCheck;
}

void MButton3::DrawControl(HDC& hdc, CRect)
{
    DrawStateStrip(hdc, kLooks, m_bCheck ? kPressed : m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
        DrawStripFrame(hdcStrip, i, rcSlot, m_nFrameSize);
        if (m_strTitle.IsEmpty())
            return;
        if (m_bGDIText) {
            CRect rc = rcSlot;
            MRender::DrawTextW(hdcStrip, rc, m_strTitle, GdiTitleColour(i, m_clrText), GetGDIFont(), kCentredTitle);
            return;
        }
        CRect rc = rcSlot;
        if (i == kPressed)
            rc.OffsetRect(1, 1);
        Gdiplus::StringFormat format(kTitleFlags);
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        DrawPlusTitle(hdcStrip, GetFontFamily(m_strFontName), m_nFontWidth, m_nFontStyle, m_nTextRenderingHint,
                      format, rc, i == kPressed ? Gdiplus::Color(0xFF050505) : m_clrText, m_strTitle);
    });
}

int MButton3::OnControlLButtonUp(unsigned int, CPoint pt)
{
    if (!m_bEnabled)
        return 0;
    const bool bInside = m_rcControl.PtInRect(pt) != 0;
    const int nOld = m_nState;
    m_nState = bInside ? kHover : kNormal;
    if (bInside)
        m_bCheck = !m_bCheck;
    // A release inside flips the check each time, so it counts as a change even if m_nState was
    // kHover already. Outside, only a different state counts: kPressed to kNormal answers 1,
    // kNormal to kNormal answers 0.
    const int nChanged = m_nState != nOld || bInside ? 1 : 0;
    if (nChanged)
        UpdateControl(0);
    // Last: the host may delete the button from its handler.
    if (bInside)
        SendMessageW(kCodeClick);
    return nChanged;
}

} // namespace Vesk
