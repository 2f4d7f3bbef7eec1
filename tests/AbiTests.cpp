// The binary interface hosts compile against: every exported class's
// virtual operations sit in the slots of the published order, and no slot
// of the DLL's tables is empty.
//
// Under the Itanium C++ ABI (GCC, Clang, MinGW) a pointer to a virtual
// member function holds 1 + the byte offset of its slot in the table, and a
// virtual destructor takes two slots (complete and deleting) where it is
// declared. MSVC's member pointers are thunks, so there the table is skipped.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace Vesk;

namespace {

// Turns a pointer to member into the index of its slot, or -1 when the member is not virtual. No
// object is needed and no table is read: the number comes from the pointer the compiler builds
// from the class declarations this test includes. An override gives the slot of the base operation
// it replaces, so CSliderPicture::InitControl gives 8 just as MControl's does.
template <class Member>
int SlotOf(Member pMember)
{
    // The decoding holds only for a pointer made of two machine words. Where the compiler lays
    // member pointers out differently, the build stops here instead of the table filling with
    // meaningless numbers.
    static_assert(sizeof(Member) == 2 * sizeof(void*), "Itanium member pointers: address and adjustment");
    // The first word gets the slot code or the function's address, the second the adjustment of
    // the this pointer, which is not used. The bytes are copied because the language has no cast
    // from a member pointer to an integer.
    uintptr_t raw[2];
    memcpy(raw, &pMember, sizeof(raw));
    // The lowest bit tells the two cases apart: it is set for a virtual member, while an ordinary
    // function's address is even. With 8-byte pointers slot 10 is stored as 1 + 80 = 81, and (81 -
    // 1) / 8 gives 10 again; with 4-byte pointers it is 41, which also gives 10. The -1 matches no
    // row, since expected slots start at 0, so an operation that stops being virtual fails the
    // test.
    return (raw[0] & 1) ? (int)((raw[0] - 1) / sizeof(void*)) : -1;
}

// The protected virtual operations, made nameable.
struct ControlProbe : MControl {
    using MControl::DrawControl;
    using MControl::GetControlDropBitmap;
    using MControl::InvalidateRect;
    using MControl::OnControlKeyDown;
    using MControl::OnControlLButtonDblClk;
    using MControl::OnControlLButtonDown;
    using MControl::OnControlLButtonUp;
    using MControl::OnControlMouseMove;
    using MControl::OnControlRButtonDblClk;
    using MControl::OnControlRButtonDown;
    using MControl::OnControlRButtonUp;
    using MControl::OnControlScroll;
    using MControl::OnControlSetCursor;
    using MControl::OnControlTimer;
    using MControl::OnPositionChange;
    using MControl::SetControlEnabled;
    using MControl::SetControlRect;
    using MControl::SetControlVisible;
    using MControl::SetControlWndVisible;
};

// Only lends its name to form member pointers; no object of it is made here. The using declaration
// repeats the member in the public part of a struct, and the pointer still refers to MPanel's own
// operation, so the slot is not changed by going through the probe.
struct PanelProbe : MPanel {
    using MPanel::OnControlKeyUp;
};

// Separate from PanelProbe because the operation of the same name has another slot here: 44, right
// after 43, the last one listed for MControlFont, whereas in MPanel it follows CreateArea and both
// CreateControl overloads and has 47.
struct TabsProbe : MTabCtrl {
    using MTabCtrl::OnControlKeyUp;
};

// One checked operation. The SLOT macro fills the fields by position, so their order here must
// stay the same as in the macro.
struct Row {
    // The member as written in the table, including the cast that picks an overload. It is a
    // string literal, so it needs no release, and it names the row in a failure message.
    const char* pszMember;
    // Result of SlotOf, so it follows the class declarations the test was compiled with; -1 for a
    // member that is not virtual.
    int nSlot;      // where the member sits in the DLL's table
    // Written by hand and counted from 0 through the bases' slots. MObject's destructor takes 0
    // and 1, so IsClass is 2; MObject ends at 7, so MControl's own operations start at 8. Changing
    // a number here to make the test pass means accepting that already compiled hosts call the
    // wrong operation.
    int nExpected;  // where the published order puts it
};

// Names the member once for both the text and the pointer. An overloaded member needs a cast to
// its exact signature, or the compiler cannot choose: the two SetImage overloads of MControlFont
// have slots 40 and 41. The commas inside such a cast do no harm, because parentheses keep it one
// macro argument.
#define SLOT(member, expected) { #member, SlotOf(member), expected }

// The balloon, loading and tips windows declare the same operations after
// MWindow's, in one order.
#define TRANSIENT_SLOTS(W)                                                                                          \
    SLOT(&W::OnUserCloseWindow, 9), SLOT(&W::CloseWindow, 10), SLOT(&W::OnCreate, 11), SLOT(&W::OnSize, 12),       \
        SLOT(&W::OnMouseMove, 13), SLOT(&W::OnMouseLeave, 14), SLOT(&W::OnMouseHover, 15),                          \
        SLOT(&W::OnMouseWheel, 16), SLOT(&W::OnLButtonDown, 17), SLOT(&W::OnLButtonUp, 18),                         \
        SLOT(&W::OnLButtonDblClk, 19), SLOT(&W::OnRButtonDown, 20), SLOT(&W::OnRButtonUp, 21),                      \
        SLOT(&W::OnRButtonDblClk, 22), SLOT(&W::OnKeyDown, 23), SLOT(&W::OnNcHitTest, 24),                          \
        SLOT(&W::OnGetMinMaxInfo, 25), SLOT(&W::OnNcCalcSize, 26), SLOT(&W::OnNcActivate, 27),                      \
        SLOT(&W::OnSetFocus, 28), SLOT(&W::OnKillFocus, 29), SLOT(&W::OnWindowPosChanging, 30),                     \
        SLOT(&W::OnWindowPosChanged, 31), SLOT(&W::OnPaint, 32), SLOT(&W::OnTimer, 33), SLOT(&W::OnNcPaint, 34),    \
        SLOT(&W::OnClose, 35), SLOT(&W::PostNcDestroy, 36), SLOT(&W::OnDestroy, 37),                                \
        SLOT(&W::OnWindowMessage, 5), SLOT(&W::PreTranslateMessage, 6), SLOT(&W::OnInitDialog, 7),                  \
        SLOT(&W::OnDestroyMessage, 8)

// Each class's own virtual operations, in the published order, after its
// bases' (the destructor counts two).
const Row kRows[] = {
    SLOT(&MObject::IsClass, 2),
    SLOT(&MObject::GetClassNameW, 3),
    SLOT(&MObject::GetObjectClass, 4),
    SLOT(&MObject::BaseObjectClassName, 5),
    SLOT(&MObject::OnBaseMessage, 6),
    SLOT(&MObject::OnControlUpdate, 7),

    SLOT(&ControlProbe::InitControl, 8),
    SLOT(&ControlProbe::PtInRect, 9),
    SLOT(&ControlProbe::DrawControl, 10),
    SLOT(&ControlProbe::DrawSubControls, 11),
    SLOT(&ControlProbe::IsDraw, 12),
    SLOT(&ControlProbe::SetUpdate, 13),
    SLOT(&ControlProbe::SetControlFocus, 14),
    SLOT(&ControlProbe::InitUI, 15),
    SLOT(&ControlProbe::OnMousePointChange, 16),
    SLOT(&ControlProbe::OnCheckMouseResponse, 17),
    SLOT(&ControlProbe::OnWindowMessage, 18),
    SLOT(&ControlProbe::OnMessage, 19),
    SLOT(&ControlProbe::SetControlRect, 20),
    SLOT(&ControlProbe::SetControlVisible, 21),
    SLOT(&ControlProbe::SetControlWndVisible, 22),
    SLOT(&ControlProbe::SetControlEnabled, 23),
    SLOT(&ControlProbe::OnControlTimer, 24),
    SLOT(&ControlProbe::GetControlDropBitmap, 25),
    SLOT(&ControlProbe::OnControlMouseMove, 26),
    SLOT(&ControlProbe::OnControlSetCursor, 27),
    SLOT(&ControlProbe::OnControlLButtonDown, 28),
    SLOT(&ControlProbe::OnControlLButtonUp, 29),
    SLOT(&ControlProbe::OnControlLButtonDblClk, 30),
    SLOT(&ControlProbe::OnControlScroll, 31),
    SLOT(&ControlProbe::OnControlRButtonDown, 32),
    SLOT(&ControlProbe::OnControlRButtonUp, 33),
    SLOT(&ControlProbe::OnControlRButtonDblClk, 34),
    SLOT(&ControlProbe::OnControlKeyDown, 35),
    SLOT(&ControlProbe::OnPositionChange, 36),
    SLOT(&ControlProbe::InvalidateRect, 37),

    SLOT(&MControlFont::SetTextFont, 38),
    SLOT(&MControlFont::SetTextColor, 39),
    SLOT((int (MControlFont::*)(unsigned int, CString, int)) & MControlFont::SetImage, 40),
    SLOT((int (MControlFont::*)(const wchar_t*, int)) & MControlFont::SetImage, 41),
    SLOT(&MControlFont::SetControlTitle, 42),
    SLOT(&MControlFont::GetControlTitle, 43),

    SLOT(&PanelProbe::CreateArea, 44),
    SLOT((MControl * (MPanel::*)(unsigned int, MObject*, const wchar_t*, unsigned int, CRect, const wchar_t*, int,
                                 int)) & MPanel::CreateControl,
         45),
    SLOT((MControl * (MPanel::*)(const wchar_t*, unsigned int, CRect, const wchar_t*, int, int)) & MPanel::CreateControl,
         46),
    SLOT(&PanelProbe::OnControlKeyUp, 47),

    // The pictures and status buttons add no operation of their own: their
    // overrides take their bases' slots.
    SLOT((int (MPicture::*)(unsigned int, CString, int)) & MPicture::SetImage, 40),
    SLOT((int (MPicture::*)(const wchar_t*, int)) & MPicture::SetImage, 41),
    SLOT((int (CPhotoFrame::*)(const wchar_t*, int)) & CPhotoFrame::SetImage, 41),
    SLOT(&CSliderPicture::InitControl, 8),
    SLOT((int (CSliderPicture::*)(unsigned int, CString, int)) & CSliderPicture::SetImage, 40),
    SLOT((int (CGifPicture::*)(const wchar_t*, int)) & CGifPicture::SetImage, 41),
    SLOT(&CTimerButton::SetControlFocus, 14),
    SLOT(&MRichEdit::TxSendMessage, 48),
    SLOT(&MRichEdit::OnTxViewChanged, 49),
    SLOT(&MRichEdit::OnTxNotify, 50),

    SLOT(&MScroll::MoveRange, 44),
    SLOT(&MScroll::SetRange, 45),
    SLOT(&MScroll::SetRangeEx, 46),

    SLOT(&MWindow::GetWindowClassName, 2),
    SLOT(&MWindow::GetSuperClassName, 3),
    SLOT(&MWindow::ShowWindow, 4),
    SLOT(&MWindow::OnWindowMessage, 5),
    SLOT(&MWindow::PreTranslateMessage, 6),
    SLOT(&MWindow::OnInitDialog, 7),
    SLOT(&MWindow::OnDestroyMessage, 8),

    SLOT(&MDialog::GetAirBladderPoint, 9),
    SLOT(&MDialog::OnMinimize, 10),
    SLOT(&MDialog::OnMaximize, 11),
    SLOT(&MDialog::InitUI, 12),
    SLOT(&MDialog::UISize, 13),
    SLOT(&MDialog::OnMessage, 14),
    SLOT(&MDialog::OnUserCloseWindow, 15),
    SLOT(&MDialog::OnCreate, 16),
    SLOT(&MDialog::OnSize, 17),
    SLOT(&MDialog::OnMouseMove, 18),
    SLOT(&MDialog::OnMouseLeave, 19),
    SLOT(&MDialog::OnMouseHover, 20),
    SLOT(&MDialog::OnMouseWheel, 21),
    SLOT(&MDialog::OnLButtonDown, 22),
    SLOT(&MDialog::OnLButtonUp, 23),
    SLOT(&MDialog::OnLButtonDblClk, 24),
    SLOT(&MDialog::OnRButtonDown, 25),
    SLOT(&MDialog::OnRButtonUp, 26),
    SLOT(&MDialog::OnRButtonDblClk, 27),
    SLOT(&MDialog::OnKeyDown, 28),
    SLOT(&MDialog::OnNcHitTest, 29),
    SLOT(&MDialog::OnGetMinMaxInfo, 30),
    SLOT(&MDialog::OnNcCalcSize, 31),
    SLOT(&MDialog::OnNcActivate, 32),
    SLOT(&MDialog::OnWindowPosChanging, 33),
    SLOT(&MDialog::OnWindowPosChanged, 34),
    SLOT(&MDialog::OnPaint, 35),
    SLOT(&MDialog::OnTimer, 36),
    SLOT(&MDialog::OnNcPaint, 37),
    SLOT(&MDialog::OnClose, 38),
    SLOT(&MDialog::OnDestroy, 39),
    SLOT(&MDialog::PostNcDestroy, 40),

    // The pop-ups: MWindow's operations, then the same list in both (MenuWnd
    // is built like MPopupWnd without deriving from it).
    SLOT(&MPopupWnd::GetParent, 9),
    SLOT(&MPopupWnd::InitUI, 10),
    SLOT(&MPopupWnd::UISize, 11),
    SLOT(&MPopupWnd::OnMessage, 12),
    SLOT(&MPopupWnd::OnUserCloseWindow, 13),
    SLOT(&MPopupWnd::CloseWindow, 14),
    SLOT(&MPopupWnd::OnCreate, 15),
    SLOT(&MPopupWnd::OnSize, 16),
    SLOT(&MPopupWnd::OnMouseMove, 17),
    SLOT(&MPopupWnd::OnMouseLeave, 18),
    SLOT(&MPopupWnd::OnMouseHover, 19),
    SLOT(&MPopupWnd::OnMouseWheel, 20),
    SLOT(&MPopupWnd::OnLButtonDown, 21),
    SLOT(&MPopupWnd::OnLButtonUp, 22),
    SLOT(&MPopupWnd::OnLButtonDblClk, 23),
    SLOT(&MPopupWnd::OnRButtonDown, 24),
    SLOT(&MPopupWnd::OnRButtonUp, 25),
    SLOT(&MPopupWnd::OnRButtonDblClk, 26),
    SLOT(&MPopupWnd::OnKeyDown, 27),
    SLOT(&MPopupWnd::OnNcHitTest, 28),
    SLOT(&MPopupWnd::OnGetMinMaxInfo, 29),
    SLOT(&MPopupWnd::OnNcCalcSize, 30),
    SLOT(&MPopupWnd::OnNcActivate, 31),
    SLOT(&MPopupWnd::OnWindowPosChanging, 32),
    SLOT(&MPopupWnd::OnWindowPosChanged, 33),
    SLOT(&MPopupWnd::OnPaint, 34),
    SLOT(&MPopupWnd::OnTimer, 35),
    SLOT(&MPopupWnd::OnNcPaint, 36),
    SLOT(&MPopupWnd::OnClose, 37),
    SLOT(&MPopupWnd::PostNcDestroy, 38),
    SLOT(&MPopupWnd::OnDestroy, 39),

    SLOT(&MenuWnd::GetParent, 9),
    SLOT(&MenuWnd::InitUI, 10),
    SLOT(&MenuWnd::UISize, 11),
    SLOT(&MenuWnd::OnMessage, 12),
    SLOT(&MenuWnd::OnUserCloseWindow, 13),
    SLOT(&MenuWnd::CloseWindow, 14),
    SLOT(&MenuWnd::OnCreate, 15),
    SLOT(&MenuWnd::OnSize, 16),
    SLOT(&MenuWnd::OnMouseMove, 17),
    SLOT(&MenuWnd::OnMouseLeave, 18),
    SLOT(&MenuWnd::OnMouseHover, 19),
    SLOT(&MenuWnd::OnMouseWheel, 20),
    SLOT(&MenuWnd::OnLButtonDown, 21),
    SLOT(&MenuWnd::OnLButtonUp, 22),
    SLOT(&MenuWnd::OnLButtonDblClk, 23),
    SLOT(&MenuWnd::OnRButtonDown, 24),
    SLOT(&MenuWnd::OnRButtonUp, 25),
    SLOT(&MenuWnd::OnRButtonDblClk, 26),
    SLOT(&MenuWnd::OnKeyDown, 27),
    SLOT(&MenuWnd::OnNcHitTest, 28),
    SLOT(&MenuWnd::OnGetMinMaxInfo, 29),
    SLOT(&MenuWnd::OnNcCalcSize, 30),
    SLOT(&MenuWnd::OnNcActivate, 31),
    SLOT(&MenuWnd::OnWindowPosChanging, 32),
    SLOT(&MenuWnd::OnWindowPosChanged, 33),
    SLOT(&MenuWnd::OnPaint, 34),
    SLOT(&MenuWnd::OnTimer, 35),
    SLOT(&MenuWnd::OnNcPaint, 36),
    SLOT(&MenuWnd::OnClose, 37),
    SLOT(&MenuWnd::PostNcDestroy, 38),
    SLOT(&MenuWnd::OnDestroy, 39),
    SLOT((void (CComboBoxList::*)(unsigned int, unsigned int)) & CComboBoxList::SetAlignment, 48),
    SLOT(&TabsProbe::OnControlKeyUp, 44),
    TRANSIENT_SLOTS(MAirBladder),
    TRANSIENT_SLOTS(LoadingWnd),
    TRANSIENT_SLOTS(CKeyboardTips),

    SLOT((void (CMTimer::*)(UINT, CString)) & CMTimer::OnMTimer, 0),
    SLOT((void (CMTimer::*)(UINT)) & CMTimer::OnMTimer, 1),

    SLOT(&CIDropTarget::QueryInterface, 0),
    SLOT(&CIDropTarget::AddRef, 1),
    SLOT(&CIDropTarget::Release, 2),
    SLOT(&CIDropTarget::DragEnter, 3),
    SLOT(&CIDropTarget::DragOver, 4),
    SLOT(&CIDropTarget::DragLeave, 5),
    SLOT(&CIDropTarget::Drop, 6),
    SLOT(&CIDropTarget::OnDrop, 9),
};

#undef TRANSIENT_SLOTS
#undef SLOT

} // namespace

// Catches a virtual operation that was inserted, removed or moved among the listed ones. One new
// operation ahead of MControl's slot 20 would shift that row and the later ones of MControl, and
// those of the classes derived from it too. An operation added behind the last listed one moves no
// row, so it goes unnoticed until it gets a row of its own.
TEST(Abi, EveryVirtualOperationSitsInItsPublishedSlot)
{
#if defined(_MSC_VER)
    // The skip returns from the test body, so no row is compared and the run reports the test as
    // skipped, not as passed.
    GTEST_SKIP() << "MSVC's member pointers do not carry the slot";
#endif
    // A mismatch does not end the loop, so one run lists every displaced member. The first failing
    // row of a class usually shows where the order changed; the rows after it are often only
    // shifted by it.
    for (const Row& row : kRows)
        EXPECT_EQ(row.nExpected, row.nSlot) << row.pszMember;
}

// A pure virtual operation's slot in the DLL's table holds the library's
// pure-call handler, not address 0, so that a call made while an object is
// still being built stops with a message instead of jumping to nowhere.
TEST(Abi, PureSlotsOfTheDllTablesAreFilled)
{
#if defined(_MSC_VER)
    // The table names below are in the Itanium mangling as well, so a DLL built with MSVC would
    // not export them.
    GTEST_SKIP() << "MSVC fills pure slots with _purecall itself";
#endif
    // Finds the DLL only if it is already loaded in this process under exactly this name. It takes
    // no reference, so the handle must not be freed.
    HMODULE hDll = GetModuleHandleW(L"vesk.dll");
    // Ends the test at once, since without the module no table can be looked up.
    ASSERT_NE(nullptr, hDll);
    // Exported symbol of each table and the slot to look at, numbered as in kRows; a slot that
    // moves there must be changed here too. In a mangled name each part follows its length, as in
    // 4Vesk and 8MControl; CMTimer lacks the namespace part because it is global. MControlFont is
    // listed beside MControl because every class has a table of its own, with its own entry for an
    // operation it inherits.
    const struct {
        const char* pszTable;
        int nSlot;
    } pure[] = {
        { "_ZTVN4Vesk8MControlE", 10 },      // DrawControl
        { "_ZTVN4Vesk12MControlFontE", 10 },  // DrawControl
        { "_ZTV7CMTimer", 1 },                // OnMTimer(UINT)
        { "_ZTVN4Vesk12CIDropTargetE", 9 },   // OnDrop
    };
    // The tables are read from the loaded DLL itself, unlike the slot numbers of the test above.
    for (const auto& entry : pure) {
        // A table starts with the offset to the top and the type's record;
        // the slots follow.
        const void* const* pTable = reinterpret_cast<const void* const*>(GetProcAddress(hDll, entry.pszTable));
        // Must stop the test, because the next check reads through the pointer. A renamed class or
        // a lost export shows up here; the entries after it are then not checked.
        ASSERT_NE(nullptr, pTable) << entry.pszTable << " is exported";
        // The exported symbol marks the start of the whole table, while slots are counted behind
        // its two leading words, hence the 2: DrawControl's slot 10 is element 12. Only an empty
        // entry is detected, not which function fills it.
        EXPECT_NE(nullptr, pTable[2 + entry.nSlot]) << entry.pszTable << " slot " << entry.nSlot;
    }
}
