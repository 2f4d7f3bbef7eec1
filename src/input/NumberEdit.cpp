/*
 * Implements two numeric fields whose number can be typed into a native edit laid over the text or
 * stepped with two child buttons. Every member of both classes forwards to one template core, and
 * a traits struct supplies what differs: overlay class, button images and rectangles, lowest
 * value. The title string holds the number: typed text is mirrored into it by the overlay, a
 * button's click arrives through OnMessage and goes to Step, and DrawControl paints the title
 * where the edit would lie. The host may delete a field from any report it receives, so code that
 * runs after a report must not touch the field unless a guard says it is alive.
 */
#include "input/NumberEdit.h"

#include "core/MRender.h"
#include "core/ReportCodes.h"
#include "input/EditOverlay.h"
#include "input/FieldMath.h"
#include "input/StepButtons.h"

namespace Vesk {

// The native edits of the numeric fields, superclasses of "Edit".
class CNumberEditWnd final : public OwnedEditOverlay<NumberEdit> {
public:
    explicit CNumberEditWnd(NumberEdit* pOwner) : OwnedEditOverlay<NumberEdit>(pOwner) {}
    // The name must differ from the sibling overlay's, as each of the two is its own window class
    // built on "Edit". Both classes are defined ahead of the core because SetEditWindow converts
    // an Overlay pointer to EditOverlay, which needs the complete type.
    const wchar_t* GetWindowClassName() const override { return L"CNumberEditWnd"; }
};

class CNumberEditWnd2 final : public OwnedEditOverlay<NumberEdit2> {
public:
    explicit CNumberEditWnd2(NumberEdit2* pOwner) : OwnedEditOverlay<NumberEdit2>(pOwner) {}
    const wchar_t* GetWindowClassName() const override { return L"CNumberEditWnd2"; }
};

namespace Internal {

namespace {

// The ids the two buttons report with. OnMessage compares against them to tell a step up from a
// step down, so they must stay different from each other.
const unsigned int kUpID = 20;
const unsigned int kDownID = 21;
// Limits stepping only. Typing is limited by the digit count below, so a typed 57 stays in the
// title as it is, and the next step up brings it to 20.
const int kHighest = 20;
const int kTypedDigits = 2;
// Taken off both ends of the field, so the text stays centred on it. In NumberEdit this is exactly
// where the buttons end (2 + 15 pixels); in NumberEdit2 the arrows begin 13 pixels from the right
// end, which leaves 4 pixels free.
const int kTextInset = 17;
const int kLooks = 4;
// Index of the last of the four looks, counted from 0. SetControlEnabled stores it as the state
// and DrawControl picks the grey text by it, so it has to stay below kLooks.
const int kDisabledLook = 3;
const COLORREF kDisabledText = RGB(0x80, 0x80, 0x80);
// DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX keeps an ampersand in a title set
// by the program from being drawn as an underline.
const UINT kNumberFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_NOPREFIX;

} // namespace

// What the two fields differ in.
template <class Field>
struct NumberFieldTraits;

template <>
struct NumberFieldTraits<NumberEdit> {
    using Overlay = CNumberEditWnd;
    static const wchar_t* UpImage() { return L"img_btn_addvalue.png"; }
    static const wchar_t* DownImage() { return L"img_btn_subtract.png"; }
    static const int kLowest = 0;
    // Plus at the left end, minus at the right end, 15 x 15.
    static CRect UpRect(const CRect& rc, int m)
    {
        // For a field from (100,50) to (200,80) the middle m is 65, which gives (102,58)-(117,73)
        // here and (183,58)-(198,73) for the minus button. Shifted stops at the ends of int, so
        // extreme rectangles do not wrap around.
        return CRect(Shifted(rc.left, 2), Shifted(m, -7), Shifted(rc.left, 17), Shifted(m, 8));
    }
    static CRect DownRect(const CRect& rc, int m)
    {
        return CRect(Shifted(rc.right, -17), Shifted(m, -7), Shifted(rc.right, -2), Shifted(m, 8));
    }
};

template <>
struct NumberFieldTraits<NumberEdit2> {
    using Overlay = CNumberEditWnd2;
    static const wchar_t* UpImage() { return L"img_btn_value_up.png"; }
    static const wchar_t* DownImage() { return L"img_btn_value_down.png"; }
    // An empty title reads as 0, below this range, so a step in either direction gives 1.
    static const int kLowest = 1;
    // Two 10 x 10 arrows stacked at the right end.
    static CRect UpRect(const CRect& rc, int m)
    {
        // The arrows share the edge m. A rectangle's bottom row is not part of it, so a point at
        // height m belongs to the lower arrow alone. With right = 200 and m = 65 they are
        // (187,55)-(197,65) and (187,65)-(197,75).
        return CRect(Shifted(rc.right, -13), Shifted(m, -10), Shifted(rc.right, -3), m);
    }
    static CRect DownRect(const CRect& rc, int m)
    {
        return CRect(Shifted(rc.right, -13), m, Shifted(rc.right, -3), Shifted(m, 10));
    }
};

// Everything the two fields do, written once.
template <class Field>
struct NumberFieldCore {
    using Traits = NumberFieldTraits<Field>;
    using Overlay = typename Traits::Overlay;

    static void Construct(Field& f)
    {
        f.m_bTabStop = 1;
        f.m_uAlignment = 0;
    }

    // The settings of another field; buttons, native edit and font stay
    // each field's own.
    static void Copy(Field& f, const Field& other)
    {
        // Used by the copy constructor and by assignment, after the base part has been copied. The
        // copy constructor leaves this colour and the frame corner out of its initialisers because
        // they are set here.
        f.m_clrEditBK = other.m_clrEditBK;
        f.m_nFrameCorner = other.m_nFrameCorner;
        f.m_rcText = other.m_rcText;
        f.m_bTextRectSet = other.m_bTextRectSet;
        f.m_nState = other.m_nState;
        f.m_nValue = other.m_nValue;
        // No edit is open on the target once its overlay is discarded below, whatever the source
        // was doing, so the focus flag must not be carried over.
        f.m_bFocused = 0;
        // Assignment may find an overlay in the slot, which is discarded here. In the copy
        // constructor the slot and the font handle must already be null, because this call and
        // ClearFont read them and would otherwise release garbage.
        SetEditWindow(f, nullptr);
        ClearFont(f);
        // The rectangle may have changed with the base part. During copy construction both button
        // pointers are still null; InitControl makes the buttons later and places them then.
        PlaceButtons(f);
    }

    static void Destroy(Field& f)
    {
        // Runs in the field's own destructor, while its members still exist. The overlay is
        // detached from the field before its window goes, so that destruction does not call back
        // into a half-destroyed owner.
        SetEditWindow(f, nullptr);
        ClearFont(f);
        // The buttons go with the other children.
    }

    static void ClearFont(Field& f)
    {
        if (f.m_hEditFont)
            ::DeleteObject(f.m_hEditFont);
        // Cleared so that a second call deletes nothing and GetDefaultFont knows it has to make a
        // new font.
        f.m_hEditFont = nullptr;
    }

    static void InitControl(Field& f, PaintManager* pManager)
    {
        f.MPanel::InitControl(pManager);
        // Once: the field gets a paint manager again whenever it is added
        // to a window or panel.
        MakeStepButtons(f, { f.m_pIncButton, kUpID, Traits::UpImage() },
                        { f.m_pDecButton, kDownID, Traits::DownImage() });
        // Needed even if the rectangle never changes: the constructor hands its rectangle straight
        // to the base class, so SetControlRect has not placed anything for it.
        PlaceButtons(f);
    }

    static void PlaceButtons(Field& f)
    {
        const CRect rc = f.m_rcControl;
        const int m = Middle(rc);
        PlaceStepButtons(f, f.m_pIncButton, Traits::UpRect(rc, m), f.m_pDecButton, Traits::DownRect(rc, m));
    }

    static void SetControlRect(Field& f, CRect rect)
    {
        if (rect == f.m_rcControl)
            return;
        // The new rectangle must be stored first, since PlaceButtons and a computed text rectangle
        // are both derived from it. A text rectangle set through SetTextRect is returned
        // unchanged, so an open edit then stays where it was.
        f.MControlFont::SetControlRect(rect);
        PlaceButtons(f);
        // An open edit follows its field.
        if (f.m_pEditWnd && f.m_pEditWnd->IsShown())
            f.m_pEditWnd->MoveTo(GetTextRect(f));
    }

    static void SetControlTitle(Field& f, const wchar_t* pszTitle)
    {
        // A null title counts as empty. The comparison below then avoids a repaint, and a write to
        // the native edit that would disturb the caret, when nothing changes.
        const wchar_t* psz = pszTitle ? pszTitle : L"";
        if (f.m_strTitle == psz)
            return;
        f.m_strTitle = psz;
        // Also keeps an open edit in step with the title. SetText marks the change as the
        // program's, so the host gets no report of a user change.
        if (f.m_pEditWnd)
            f.m_pEditWnd->SetText(f.m_strTitle);
        f.UpdateControl(1);
    }

    static CString GetControlTitle(Field& f)
    {
        // Copied first: the host may delete the field from the report.
        const CString strTitle = GetEditText(f);
        // Reading the title therefore ends an open edit and can send code 29 to the host. Callers
        // that only want the text use GetEditText or GetTitleEx, which leave the edit open.
        HideEdit(f);
        return strTitle;
    }

    static void SetEditText(Field& f, const wchar_t* pszText)
    {
        // The overlay calls this to mirror what the user typed. It only stores the text: writing
        // back to the native edit, as SetControlTitle does, is not wanted here because the text
        // has just come from there.
        const wchar_t* psz = pszText ? pszText : L"";
        if (f.m_strTitle != psz)
            f.m_strTitle = psz;
    }

    static CString GetEditText(Field& f)
    {
        // Only a shown overlay is asked. One kept hidden between edits still holds the text of an
        // earlier edit, which the title may have left behind.
        if (f.m_pEditWnd && f.m_pEditWnd->IsShown())
            return f.m_pEditWnd->Text();
        return f.m_strTitle;
    }

    static void SetTextRect(Field& f, CRect rect)
    {
        // Uses the same coordinates as the control's rectangle, not offsets within it, as
        // DrawControl subtracts the control's origin. The flag makes GetTextRect return this
        // rectangle instead of computing one. An edit already open is not moved.
        f.m_rcText = rect;
        f.m_bTextRectSet = 1;
    }

    // Without a rectangle from the host the result is computed afresh on each call, so it follows
    // changes of the field's rectangle and font size.
    static CRect GetTextRect(Field& f) { return f.m_bTextRectSet ? f.m_rcText : CalcTextRect(f, 1); }

    static CRect CalcTextRect(Field& f, int)
    {
        CRect rc = f.m_rcControl;
        rc.left = Shifted(rc.left, kTextInset);
        rc.right = Shifted(rc.right, -kTextInset);
        // Despite its name, m_nFontWidth serves as the font size and so as the height of the band.
        // A field from (100,50) to (200,80) with size 14 gives (117,58)-(183,72): 17 pixels off
        // each end, and a top of 50 + (30 - 14) / 2. A negative size gives a band of height 0.
        CentreBand(rc, f.m_rcControl, BandHeight(f.m_nFontWidth, 0));
        f.m_rcText = rc;
        return rc;
    }

    static void SetEditFont(Field& f, const wchar_t* pszFontName, int nSize, int bBold, int bUnderline, int bItalic)
    {
        // The three flags are combined into GDI+ style bits, so bold and italic together give 1 |
        // 2 = 3. Any non-zero flag counts as set, which lets the overload below pass masked bits
        // directly.
        const int nStyle = (bBold ? Gdiplus::FontStyleBold : 0) | (bUnderline ? Gdiplus::FontStyleUnderline : 0) |
                           (bItalic ? Gdiplus::FontStyleItalic : 0);
        // A shown edit keeps the copy it was made with.
        ClearFont(f);
        f.m_hEditFont = CreateControlFont(pszFontName, nSize, nStyle);
    }

    static void SetEditFont(Field& f)
    {
        const int nStyle = f.m_nFontStyle;
        SetEditFont(f, f.m_strFontName, f.m_nFontWidth, nStyle & Gdiplus::FontStyleBold,
                    nStyle & Gdiplus::FontStyleUnderline, nStyle & Gdiplus::FontStyleItalic);
    }

    static HFONT GetDefaultFont(Field& f)
    {
        // Made on first use and kept. The field owns the handle: callers must not delete it, nor
        // hold it across a SetEditFont call, which replaces it.
        if (!f.m_hEditFont)
            SetEditFont(f);
        return f.m_hEditFont;
    }

    static void SetEditWindow(Field& f, Overlay* pEditWnd)
    {
        // Setting the overlay already in the slot must do nothing, or it would be discarded while
        // the slot still pointed to it.
        if (pEditWnd == f.m_pEditWnd)
            return;
        Overlay* pOld = f.m_pEditWnd;
        // The slot changes before the old overlay is discarded, so nothing that runs during the
        // discard finds the old pointer there.
        f.m_pEditWnd = pEditWnd;
        EditOverlay::Discard(pOld);
    }

    static void ShowEdit(Field& f)
    {
        if (!f.m_bEnabled)
            return;
        // An overlay kept from an earlier edit takes only the rectangle, the limit and the text
        // from this setup. Style, digits-only, enabled state and font count only when a new
        // overlay is made.
        EditOverlaySetup setup;
        setup.rcText = GetTextRect(f);
        setup.dwEditStyle = ES_AUTOHSCROLL | ES_CENTER;
        // As a child window the edit takes client coordinates even over a layered window, the same
        // ones GetTextRect returns.
        setup.bChildAlways = true;
        setup.nLimit = kTypedDigits;
        setup.bNumberOnly = true;
        setup.bEnabled = f.m_bEnabled == 1;
        setup.hFont = GetDefaultFont(f);
        setup.pszText = f.m_strTitle;
        // Opens the edit or, if it is already open, gives it the keyboard again. The result, false
        // when the host deleted the field, can be ignored only because nothing of the field is
        // used afterwards.
        EditSession::Start(f, f.m_pEditWnd, f.m_bFocused, setup);
    }

    static void HideEdit(Field& f)
    {
        // Finish takes the typed text into the title and hides the overlay, which stays in the
        // slot for the next edit. Only kEnded is reported: with no open edit or a field hidden
        // meanwhile there is nothing to send, and after kOwnerGone the field no longer exists.
        if (EditSession::Finish(f, f.m_pEditWnd, f.m_strTitle, f.m_bFocused) == EditSession::kEnded)
            f.SendMessageW(kCodeEditEnd);
    }

    static int SetControlFocus(Field& f, int bFocus)
    {
        if (!f.m_bEnabled) {
            // Disabling keeps an open edit, but losing the focus ends it.
            if (!bFocus)
                HideEdit(f);
            return 0;
        }
        // The repaint is requested before the edit opens or closes, because both may end in a
        // report from which the host deletes the field. For the same reason only a constant is
        // returned afterwards.
        f.UpdateControl(1);
        if (bFocus)
            ShowEdit(f);
        else
            HideEdit(f);
        return 1;
    }

    static void SetControlVisible(Field& f, int bVisible)
    {
        // A hidden field would leave its native edit over whatever comes
        // next: the edit ends (and is reported) while the field is shown.
        if (!bVisible && EditSession::Finish(f, f.m_pEditWnd, f.m_strTitle, f.m_bFocused) == EditSession::kEnded) {
            // Watches the field across the report, since the host may delete it there and the call
            // to the base class below still needs it.
            DispatchGuard guard(f);
            f.SendMessageW(kCodeEditEnd);
            if (!guard.Alive())
                return;
        }
        f.MPanel::SetControlVisible(bVisible);
    }

    static void SetControlEnabled(Field& f, int bEnabled)
    {
        if (bEnabled == f.m_bEnabled)
            return;
        // The buttons follow: a disabled field steps no value.
        f.MPanel::SetControlEnabled(bEnabled);
        // Set directly because this state selects the look DrawControl paints. ShowNormal leaves
        // it alone while the field is disabled, so mouse moves do not wipe out the disabled look.
        f.m_nState = bEnabled ? 0 : kDisabledLook;
        f.UpdateControl(0);
    }

    // The step of a button, from the title read as a number.
    static void Step(Field& f, bool bUp)
    {
        // The title is the source of the number, not m_nValue, which typing and SetControlTitle do
        // not update. An empty title reads as 0, so a step up from it gives 1.
        const int v = ParseInt(f.m_strTitle);
        f.m_nValue = bUp ? ClampStepUp(v, kHighest) : ClampStepDown(v, Traits::kLowest);
        CString strValue;
        strValue.Format(L"%d", f.m_nValue);
        // At an end of the range the text stays the same, for example a step up from "20", and
        // then there is neither a repaint nor a report.
        if (strValue == f.m_strTitle)
            return;
        f.m_strTitle = strValue;
        // An edit that is open shows the stepped number too; SetText sends no report of a user
        // change for it, so the host hears of the step once, through the click below.
        if (f.m_pEditWnd)
            f.m_pEditWnd->SetText(f.m_strTitle);
        f.UpdateControl(1);
        // Sent last and under the field's own id, so the host sees one click from the field and
        // not the button's. The title already holds the new number when the host reads it.
        f.SendMessageW(kCodeClick);
    }

    static long OnMessage(Field& f, unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)
    {
        // The buttons are children of the field, so their reports arrive here. Their clicks are
        // used up by Step, while everything else travels on to the field's parent with its id
        // unchanged, or gives 0 when there is no parent.
        if (uCode == kCodeClick && (uID == kUpID || uID == kDownID)) {
            Step(f, uID == kUpID);
            return 1;
        }
        return f.m_pParent ? f.m_pParent->OnBaseMessage(uID, uCode, wParam, lParam) : 0;
    }

    // The field has no hover look: moves and releases show the normal one.
    static int ShowNormal(Field& f)
    {
        if (!f.m_bEnabled || f.m_nState == 0)
            return 0;
        // The return value tells whether the look changed; a field already in its normal look is
        // not repainted on every mouse move.
        f.m_nState = 0;
        f.UpdateControl(0);
        return 1;
    }

    static int OnLButtonDown(Field& f, CPoint pt)
    {
        // PtInRect leaves out the right and bottom edges. A press inside a field whose edit is
        // already open just returns the keyboard to that edit.
        if (!f.m_bEnabled || !f.m_rcControl.PtInRect(pt))
            return 0;
        ShowEdit(f);
        return 1;
    }

    static int OnKeyDown(Field& f, unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)
    {
        if (f.m_bEnabled && f.m_bFocused && nChar == VK_SPACE && nModifier == 0) {
            // A plain space acts like a mouse press: press first, then click. The click is dropped
            // if the host deletes, hides or disables the field while handling the press, and the
            // return below uses nothing of the field.
            ReportInOrder(f, { kCodePress, kCodeClick });
            return 1;
        }
        return f.MControl::OnControlKeyDown(nChar, nRepCnt, nModifier);
    }

    static void DrawControl(Field& f, HDC& hdc)
    {
        CRect rcText;
        bool bPrepared = false;
        // The callback paints one look into its own slot of the strip, frame first and text over
        // it. An empty title leaves just the frame.
        f.DrawStateStrip(hdc, kLooks, f.m_nState, [&](HDC hdcStrip, int i, const CRect& rcSlot) {
            f.DrawStripFrame(hdcStrip, i, rcSlot, f.m_nFrameCorner);
            if (f.m_strTitle.IsEmpty())
                return;
            // The text rectangle is the same for each look, so it is worked out once, on the first
            // slot that needs it.
            if (!bPrepared) {
                bPrepared = true;
                // Where the native edit lies, so typed and drawn text agree.
                rcText = GetTextRect(f);
                // Turns client coordinates into offsets within the control. For a control at
                // (100,50) the text rectangle (117,58)-(183,72) becomes (17,8)-(83,22).
                rcText.OffsetRect(-f.m_rcControl.left, -f.m_rcControl.top);
            }
            CRect rc = rcText;
            // Moves a copy to the slot, so the shared rectangle stays usable for the next one.
            // With a slot starting at 200 the text lies at (217,8)-(283,22).
            rc.OffsetRect(rcSlot.left, 0);
            MRender::DrawTextW(hdcStrip, rc, f.m_strTitle, i == kDisabledLook ? kDisabledText : f.GetGDITextColor(),
                               GetDefaultFont(f), kNumberFormat);
        });
    }
};

} // namespace Internal

// NumberEdit and NumberEdit2 differ only in their traits: every member
// function of both is the shared one of NumberFieldCore.
#define VESK_NUMBER_FIELD_MEMBERS(Field, Overlay)                                                                 \
    Field::Field(MObject* pParent, unsigned int uID, CRect rect, int bVisible)                                   \
        : MPanel(pParent, uID, rect, bVisible), m_clrEditBK(0x333333), m_nFrameCorner(6), m_bTextRectSet(0),     \
          m_nState(0), m_nValue(0), m_pIncButton(nullptr), m_pDecButton(nullptr), m_pEditWnd(nullptr),          \
          m_hEditFont(nullptr)                                                                                   \
    {                                                                                                            \
        Internal::NumberFieldCore<Field>::Construct(*this);                                                      \
    }                                                                                                            \
    Field::Field(const Field& other)                                                                             \
        : MPanel(other), m_bTextRectSet(0), m_nState(0), m_nValue(0), m_pIncButton(nullptr),                     \
          m_pDecButton(nullptr), m_pEditWnd(nullptr), m_hEditFont(nullptr)                                       \
    {                                                                                                            \
        Internal::NumberFieldCore<Field>::Copy(*this, other);                                                    \
    }                                                                                                            \
    Field& Field::operator=(const Field& other)                                                                  \
    {                                                                                                            \
        if (this != &other) {                                                                                    \
            MPanel::operator=(other);                                                                            \
            Internal::NumberFieldCore<Field>::Copy(*this, other);                                                \
        }                                                                                                        \
        return *this;                                                                                            \
    }                                                                                                            \
    Field::~Field() { Internal::NumberFieldCore<Field>::Destroy(*this); }                                        \
    void Field::InitControl(PaintManager* pManager) { Internal::NumberFieldCore<Field>::InitControl(*this, pManager); } \
    void Field::SetControlRect(CRect rect) { Internal::NumberFieldCore<Field>::SetControlRect(*this, rect); }    \
    void Field::SetControlTitle(const wchar_t* pszTitle)                                                         \
    {                                                                                                            \
        Internal::NumberFieldCore<Field>::SetControlTitle(*this, pszTitle);                                      \
    }                                                                                                            \
    CString Field::GetControlTitle() { return Internal::NumberFieldCore<Field>::GetControlTitle(*this); }        \
    int Field::SetControlFocus(int bFocus) { return Internal::NumberFieldCore<Field>::SetControlFocus(*this, bFocus); } \
    long Field::OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)                 \
    {                                                                                                            \
        return Internal::NumberFieldCore<Field>::OnMessage(*this, uID, uCode, wParam, lParam);                   \
    }                                                                                                            \
    CString Field::GetTitleEx() { return m_strTitle; }                                                           \
    void Field::SetEditText(const wchar_t* pszText) { Internal::NumberFieldCore<Field>::SetEditText(*this, pszText); } \
    CString Field::GetEditText() { return Internal::NumberFieldCore<Field>::GetEditText(*this); }                \
    void Field::SetTextRect(CRect rect) { Internal::NumberFieldCore<Field>::SetTextRect(*this, rect); }          \
    CRect Field::GetTextRect() { return Internal::NumberFieldCore<Field>::GetTextRect(*this); }                  \
    CRect Field::CalcTextRect(int bRecompute) { return Internal::NumberFieldCore<Field>::CalcTextRect(*this, bRecompute); } \
    void Field::SetEditFont(const wchar_t* pszFontName, int nFontSize, int bBold, int bUnderline, int bItalic)   \
    {                                                                                                            \
        Internal::NumberFieldCore<Field>::SetEditFont(*this, pszFontName, nFontSize, bBold, bUnderline, bItalic); \
    }                                                                                                            \
    void Field::SetEditFont() { Internal::NumberFieldCore<Field>::SetEditFont(*this); }                          \
    HFONT Field::GetDefaultFont() { return Internal::NumberFieldCore<Field>::GetDefaultFont(*this); }            \
    DWORD Field::GetEditTextColor() { return GetGDITextColor(); }                                                \
    void Field::SetEditWindow(Overlay* pEditWnd) { Internal::NumberFieldCore<Field>::SetEditWindow(*this, pEditWnd); } \
    void Field::ShowEdit() { Internal::NumberFieldCore<Field>::ShowEdit(*this); }                                \
    void Field::HideEdit() { Internal::NumberFieldCore<Field>::HideEdit(*this); }                                \
    void Field::DrawControl(HDC& hdc, CRect) { Internal::NumberFieldCore<Field>::DrawControl(*this, hdc); }      \
    void Field::SetControlVisible(int bVisible) { Internal::NumberFieldCore<Field>::SetControlVisible(*this, bVisible); } \
    void Field::SetControlEnabled(int bEnabled) { Internal::NumberFieldCore<Field>::SetControlEnabled(*this, bEnabled); } \
    int Field::OnControlMouseMove(unsigned int, CPoint) { return Internal::NumberFieldCore<Field>::ShowNormal(*this); } \
    int Field::OnControlLButtonDown(unsigned int, CPoint pt)                                                     \
    {                                                                                                            \
        return Internal::NumberFieldCore<Field>::OnLButtonDown(*this, pt);                                       \
    }                                                                                                            \
    int Field::OnControlLButtonUp(unsigned int, CPoint) { return Internal::NumberFieldCore<Field>::ShowNormal(*this); } \
    int Field::OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)                \
    {                                                                                                            \
        return Internal::NumberFieldCore<Field>::OnKeyDown(*this, nChar, nRepCnt, nModifier);                    \
    }

// Expanded after the overlay classes and the core, since the generated members need both complete.
// A member added to the macro appears in both classes and has to be declared in both; a difference
// between the fields belongs in the traits instead.
VESK_NUMBER_FIELD_MEMBERS(NumberEdit, CNumberEditWnd)
VESK_NUMBER_FIELD_MEMBERS(NumberEdit2, CNumberEditWnd2)

#undef VESK_NUMBER_FIELD_MEMBERS

} // namespace Vesk
