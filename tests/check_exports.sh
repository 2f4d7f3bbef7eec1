#!/usr/bin/env bash
# Checks that vesk.dll is a PE32 i386 DLL that exports the library's core
# classes whole (including their static data) and imports system DLLs only.
set -euo pipefail
objdump=$1
dll=$2
dump=$("$objdump" -p "$dll")
fail=0

grep -q 'Magic.*010b' <<<"$dump" || { echo "not a PE32 image"; fail=1; }
"$objdump" -f "$dll" | grep -q 'i386' || { echo "not an i386 image"; fail=1; }

exports=$(awk '/\[Ordinal\/Name Pointer\] Table/{on=1; next} on && NF==0{on=0} on' <<<"$dump")
need=(
  # Manager: functions and static data
  _ZN4Vesk7Manager11SetInstanceEP11HINSTANCE__
  _ZN4Vesk7Manager11MessageLoopEv
  _ZN4Vesk7Manager11m_hInstanceE
  _ZN4Vesk7Manager14m_gdiplusTokenE
  _ZN4Vesk7Manager21m_gdiplusStartupInputE
  _ZN4Vesk7Manager10m_fontnameE
  _ZN4Vesk7Manager11m_fontwidthE
  _ZN4Vesk7Manager14m_select_colorE
  _ZN4Vesk7ManageraSERKS0_
  _ZN4Vesk7ManageraSEOS0_
  # MObject: constructors, destructor, assignment, vtable
  _ZN4Vesk7MObjectC2Ev
  _ZN4Vesk7MObjectD1Ev
  _ZN4Vesk7MObjectaSERKS0_
  _ZTVN4Vesk7MObjectE
  _ZN4Vesk7MObject7IsClassEPKw
  # MWindow: constructors, assignment, vtable, procedures, wrappers
  _ZN4Vesk7MWindowC2Ev
  _ZN4Vesk7MWindowC1ERKS0_
  _ZN4Vesk7MWindowaSERKS0_
  _ZTVN4Vesk7MWindowE
  _ZN4Vesk7MWindow7WndProcEP6HWND__jjl
  _ZN4Vesk7MWindow11ControlProcEP6HWND__jjl
  _ZN4Vesk7MWindow9ShowModalEi
  _ZN4Vesk7MWindow12CenterWindowEPS0_
  # CMTimer, outside the namespace, with its static data
  _ZN7CMTimerC2Ev
  _ZN7CMTimerD1Ev
  _ZTV7CMTimer
  _ZN7CMTimer12m_bIsTmierOKE
  _ZN7CMTimer11m_uAccuracyE
  _ZN7CMTimer8SetTimerEjN4Vesk7CStringEi
  _ZN7CMTimer13TimerCallProcEjjmmm
  # MRender
  _ZN4Vesk7MRender16SaveBitmapToFileEP9HBITMAP__PKw
  _ZN4Vesk7MRender17DrawImageFrameMIDEPN7Gdiplus8GraphicsEPNS1_5ImageERKNS_5CRectEiiiiiiii
  _ZN4Vesk7MRenderaSERKS0_
  # MControl and POSITION_ITEM
  _ZN4Vesk8MControlC2EPNS_7MObjectEjNS_5CRectEiii
  _ZN4Vesk8MControlD0Ev
  _ZTVN4Vesk8MControlE
  _ZN4Vesk8MControl18PositionItem2ValueERKNS_13POSITION_ITEMEii
  _ZN4Vesk8MControl13RemoveControlEPS0_
  # MControlFont and MDialog
  _ZN4Vesk12MControlFontC2EPNS_7MObjectEjNS_5CRectEPKwiii
  _ZN4Vesk12MControlFontC1ERKS0_
  _ZN4Vesk12MControlFontaSERKS0_
  _ZN4Vesk12MControlFontD0Ev
  _ZTVN4Vesk12MControlFontE
  _ZN4Vesk12MControlFont8SetImageEPKwi
  _ZN4Vesk12MControlFont8SetImageEjNS_7CStringEi
  _ZN4Vesk12MControlFont10GetGDIFontEv
  _ZN4Vesk7MDialogC2Ev
  _ZN4Vesk7MDialogC1ERKS0_
  _ZN4Vesk7MDialogaSERKS0_
  _ZN4Vesk7MDialogD0Ev
  _ZTVN4Vesk7MDialogE
  _ZN4Vesk7MDialog15OnWindowMessageEjjl
  _ZN4Vesk7MDialog18GetAirBladderPointEPNS_8MControlEj
  _ZN4Vesk7MDialog4DoOKEv
  # PaintManager, its drop target base, records, image list, shadow, drag source
  _ZN4Vesk12PaintManagerC2Ev
  _ZN4Vesk12PaintManagerD0Ev
  _ZTVN4Vesk12PaintManagerE
  _ZN4Vesk12PaintManager8OnMTimerEj
  _ZN4Vesk12PaintManager6OnDropEP12tagFORMATETCR12tagSTGMEDIUMPm
  _ZN4Vesk12CIDropTargetC2EP6HWND__
  _ZN4Vesk12CIDropTarget9QueryDropEmPm
  _ZN4Vesk10ImgResInfoC2Ev
  _ZN4Vesk10MImageListC2Ev
  _ZN4Vesk10MImageList11InsertImageEiPKwii
  _ZN4Vesk7MRender17LoadImageFromFileENS_7CStringE
  _ZN4Vesk7MShadow10s_bHasInitE
  _ZN4Vesk12CIDataObjectC2EPNS_12CIDropSourceE
  # the button families, scroll bars and the panel
  _ZN4Vesk11CHelpButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk11CIconButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk11CTextButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk12CCheckButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk12CImageButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk12CRadioButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk13CSelectButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk13CSwitchButtonC2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk15CScrollVerticalC2EPNS_7MObjectEjNS_5CRectEi
  _ZN4Vesk15LongPressButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk15TextCheckButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk17CScrollHorizontalC2EPNS_7MObjectEjNS_5CRectEi
  _ZN4Vesk6MPanelC2EPNS_7MObjectEjNS_5CRectEi
  _ZN4Vesk7MButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk7MScrollC2EPNS_7MObjectEjNS_5CRectEi
  _ZTVN4Vesk11CHelpButtonE
  _ZTVN4Vesk11CIconButtonE
  _ZTVN4Vesk11CTextButtonE
  _ZTVN4Vesk12CCheckButtonE
  _ZTVN4Vesk12CImageButtonE
  _ZTVN4Vesk12CRadioButtonE
  _ZTVN4Vesk13CSelectButtonE
  _ZTVN4Vesk13CSwitchButtonE
  _ZTVN4Vesk15CScrollVerticalE
  _ZTVN4Vesk15LongPressButtonE
  _ZTVN4Vesk15TextCheckButtonE
  _ZTVN4Vesk17CScrollHorizontalE
  _ZTVN4Vesk6MPanelE
  _ZTVN4Vesk7MButtonE
  _ZTVN4Vesk7MScrollE
  _ZN4Vesk6MPanel13CreateControlEPKwjNS_5CRectES2_ii
  _ZN4Vesk7MScroll13SetScrollInfoEiiii
  _ZN4Vesk12CRadioButton15ResetGroupCheckEv
  _ZN4Vesk15LongPressButton14OnControlTimerEv
  # the text input families: constructors, copies, destructors, vtables, methods
  _ZN4Vesk5MEditC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk5MEditC1ERKS0_
  _ZN4Vesk5MEditaSERKS0_
  _ZN4Vesk5MEditD0Ev
  _ZTVN4Vesk5MEditE
  _ZN4Vesk5MEdit12SetIconImageEPKwi
  _ZN4Vesk5MEdit13SetEditWindowEPNS_8CEditWndE
  _ZN4Vesk5MEdit15GetControlTitleEv
  _ZN4Vesk5MEdit8ShowEditEv
  _ZN4Vesk10NumberEditC2EPNS_7MObjectEjNS_5CRectEi
  _ZN4Vesk10NumberEditC1ERKS0_
  _ZN4Vesk10NumberEditaSERKS0_
  _ZN4Vesk10NumberEditD0Ev
  _ZTVN4Vesk10NumberEditE
  _ZN4Vesk10NumberEdit9OnMessageEjjjl
  _ZN4Vesk10NumberEdit11SetEditFontEPKwiiii
  _ZN4Vesk10NumberEdit13SetEditWindowEPNS_14CNumberEditWndE
  _ZN4Vesk11NumberEdit2C2EPNS_7MObjectEjNS_5CRectEi
  _ZN4Vesk11NumberEdit2C1ERKS0_
  _ZN4Vesk11NumberEdit2aSERKS0_
  _ZN4Vesk11NumberEdit2D0Ev
  _ZTVN4Vesk11NumberEdit2E
  _ZN4Vesk11NumberEdit29OnMessageEjjjl
  _ZN4Vesk11NumberEdit213SetEditWindowEPNS_15CNumberEditWnd2E
  _ZN4Vesk11MSpinButtonC2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk11MSpinButtonC1ERKS0_
  _ZN4Vesk11MSpinButtonaSERKS0_
  _ZN4Vesk11MSpinButtonD0Ev
  _ZTVN4Vesk11MSpinButtonE
  _ZN4Vesk11MSpinButton9CalcValueEi
  _ZN4Vesk11MSpinButton11SetCurValueEi
  _ZN4Vesk11MSpinButton8SetRangeEii
  # pop-ups, combos, menus, tabs and mouse-function buttons: constructors,
  # copies, assignment, destructor and vtable of each; the records and TAB_TYPE
  _ZN4Vesk9MPopupWndC1ERKS0_
  _ZN4Vesk9MPopupWndaSERKS0_
  _ZN4Vesk9MPopupWndD0Ev
  _ZTVN4Vesk9MPopupWndE
  _ZN4Vesk12CComboBoxWndC1ERKS0_
  _ZN4Vesk12CComboBoxWndaSERKS0_
  _ZN4Vesk12CComboBoxWndD0Ev
  _ZTVN4Vesk12CComboBoxWndE
  _ZN4Vesk9MComboBoxC1ERKS0_
  _ZN4Vesk9MComboBoxaSERKS0_
  _ZN4Vesk9MComboBoxD0Ev
  _ZTVN4Vesk9MComboBoxE
  _ZN4Vesk13CComboBoxListC1ERKS0_
  _ZN4Vesk13CComboBoxListaSERKS0_
  _ZN4Vesk13CComboBoxListD0Ev
  _ZTVN4Vesk13CComboBoxListE
  _ZN4Vesk11CColorComboC1ERKS0_
  _ZN4Vesk11CColorComboaSERKS0_
  _ZN4Vesk11CColorComboD0Ev
  _ZTVN4Vesk11CColorComboE
  _ZN4Vesk7MenuWndC1ERKS0_
  _ZN4Vesk7MenuWndaSERKS0_
  _ZN4Vesk7MenuWndD0Ev
  _ZTVN4Vesk7MenuWndE
  _ZN4Vesk8MenuItemC1ERKS0_
  _ZN4Vesk8MenuItemaSERKS0_
  _ZN4Vesk8MenuItemD0Ev
  _ZTVN4Vesk8MenuItemE
  _ZN4Vesk8MTabCtrlC1ERKS0_
  _ZN4Vesk8MTabCtrlaSERKS0_
  _ZN4Vesk8MTabCtrlD0Ev
  _ZTVN4Vesk8MTabCtrlE
  _ZN4Vesk10MTabLayoutC1ERKS0_
  _ZN4Vesk10MTabLayoutaSERKS0_
  _ZN4Vesk10MTabLayoutD0Ev
  _ZTVN4Vesk10MTabLayoutE
  _ZN4Vesk8MButton2C1ERKS0_
  _ZN4Vesk8MButton2aSERKS0_
  _ZN4Vesk8MButton2D0Ev
  _ZTVN4Vesk8MButton2E
  _ZN4Vesk8MButton3C1ERKS0_
  _ZN4Vesk8MButton3aSERKS0_
  _ZN4Vesk8MButton3D0Ev
  _ZTVN4Vesk8MButton3E
  _ZN4Vesk10MComboBox2C1ERKS0_
  _ZN4Vesk10MComboBox2aSERKS0_
  _ZN4Vesk10MComboBox2D0Ev
  _ZTVN4Vesk10MComboBox2E
  _ZN4Vesk9MPopupWndC2Ev
  _ZN4Vesk12CComboBoxWndC2Ev
  _ZN4Vesk9MComboBoxC2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk13CComboBoxListC2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk11CColorComboC2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk7MenuWndC2EPNS_7MObjectE
  _ZN4Vesk8MenuItemC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk8MTabCtrlC2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk10MTabLayoutC2EPNS_7MObjectEjNS_5CRectEi
  _ZN4Vesk8MButton2C2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk8MButton3C2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk10MComboBox2C2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk9ComboItemC2Ev
  _ZN4Vesk14MenuItemChangeC2Ev
  _ZN4Vesk11TabItemInfoC2Ev
  _ZN4Vesk8MTabCtrl10SetTabTypeENS_8TAB_TYPEE
  _ZN4Vesk8MTabCtrl11GetItemInfoEi
  _ZN4Vesk7MenuWnd6CreateEP6HWND__NS_6CPointEji
  _ZN4Vesk9MComboBox9OnMessageEjjjl
  _ZN4Vesk10MComboBox215ResetGroupCheckEv
  # the scroll view, the snapshot and the default look
  _ZN4Vesk11MScrollViewC2EPNS_7MObjectEjNS_5CRectEi
  _ZN4Vesk11MScrollViewC1ERKS0_
  _ZN4Vesk11MScrollViewaSERKS0_
  _ZTVN4Vesk11MScrollViewE
  _ZN4Vesk11MScrollView16SetContentOffsetEii
  _ZN4Vesk12PaintManager12SaveSnapshotEPKw
  _ZN4Vesk12PaintManager11PrintClientEP5HDC__
  _ZN4Vesk7MDialog12SaveSnapshotEPKw
  _ZN4Vesk7Manager14SetDefaultLookEi
  # labels, areas, pictures (with both enumerations in their setters), the progress bar, status buttons
  _ZN4Vesk5MTextC2EPNS_7MObjectEjNS_5CRectEPKwi
  _ZN4Vesk5MTextaSERKS0_
  _ZN4Vesk5MText15EnableMultiLineEi
  _ZN4Vesk5CAreaC2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk5CAreaaSERKS0_
  _ZN4Vesk5CArea14SetTransparentEiim
  _ZN4Vesk8MPictureC2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk8MPictureaSERKS0_
  _ZN4Vesk8MPicture11SetShowModeENS_12enumShowModeEi
  _ZN4Vesk11CPhotoFrameC2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk11CPhotoFrameaSERKS0_
  _ZN4Vesk14CSliderPictureC2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk14CSliderPictureaSERKS0_
  _ZN4Vesk14CSliderPicture6SetRunEiNS_11SLIDER_MODEE
  _ZN4Vesk11CGifPictureC2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk11CGifPictureaSERKS0_
  _ZN4Vesk11CGifPicture11SetRunStateEii
  _ZN4Vesk9MProgressC2EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk9MProgressaSERKS0_
  _ZN4Vesk9MProgress6SetRunEii
  _ZN4Vesk12CTimerButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk12CTimerButtonaSERKS0_
  _ZN4Vesk12CTimerButton6SetRunEi
  _ZN4Vesk13UpgradeButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk13UpgradeButtonaSERKS0_
  _ZN4Vesk14DownloadButtonC2EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk14DownloadButtonaSERKS0_
  _ZN4Vesk14DownloadButton18SetDownloadProcessEi
  _ZTVN4Vesk5MTextE
  _ZTVN4Vesk5CAreaE
  _ZTVN4Vesk8MPictureE
  _ZTVN4Vesk11CPhotoFrameE
  _ZTVN4Vesk14CSliderPictureE
  _ZTVN4Vesk11CGifPictureE
  _ZTVN4Vesk9MProgressE
  _ZTVN4Vesk12CTimerButtonE
  _ZTVN4Vesk13UpgradeButtonE
  _ZTVN4Vesk14DownloadButtonE
  # the rich edit and its variants: constructors, copies, assignment,
  # destructors, tables and a few operations of each
  _ZN4Vesk9MRichEditC1EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk9MRichEditC1ERKS0_
  _ZN4Vesk9MRichEditaSERKS0_
  _ZN4Vesk9MRichEditD0Ev
  _ZN4Vesk9MRichEditD1Ev
  _ZTVN4Vesk9MRichEditE
  _ZN4Vesk9MRichEdit13TxSendMessageEjjlPl
  _ZN4Vesk9MRichEdit10OnTxNotifyEmPv
  _ZN4Vesk9MRichEdit7LoadRtfEPKw
  _ZN4Vesk9MRichEdit7SaveRtfEPKw
  _ZN4Vesk9MRichEdit12GetTextRangeEll
  _ZN4Vesk9MRichEdit7GetLineEii
  _ZN4Vesk9MRichEdit17SetDropAcceptFileEi
  _ZN4Vesk9MRichEdit12SetIconImageEPKwi
  _ZN4Vesk7MEditExC1EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk7MEditExC1ERKS0_
  _ZN4Vesk7MEditExaSERKS0_
  _ZN4Vesk7MEditExD0Ev
  _ZN4Vesk7MEditExD1Ev
  _ZTVN4Vesk7MEditExE
  _ZN4Vesk10CLogonEditC1EPNS_7MObjectEjNS_5CRectEPKwii
  _ZN4Vesk10CLogonEditC1ERKS0_
  _ZN4Vesk10CLogonEditaSERKS0_
  _ZN4Vesk10CLogonEditD0Ev
  _ZN4Vesk10CLogonEditD1Ev
  _ZTVN4Vesk10CLogonEditE
  _ZN4Vesk11CSpinButtonC1EPNS_7MObjectEjNS_5CRectEii
  _ZN4Vesk11CSpinButtonC1ERKS0_
  _ZN4Vesk11CSpinButtonaSERKS0_
  _ZN4Vesk11CSpinButtonD0Ev
  _ZN4Vesk11CSpinButtonD1Ev
  _ZTVN4Vesk11CSpinButtonE
  _ZN4Vesk11CSpinButton11SetCurValueEi
  _ZN4Vesk11CSpinButton8SetRangeEii
  # the trace hook
  _ZN4Vesk7M_TraceEPKwz
  # what hosts tell screen readers, the tree dump and the focus cue
  _ZN4Vesk12PaintManager17SetAccessibleNameEPNS_8MControlEPKw
  _ZN4Vesk12PaintManager24SetAccessibleDescriptionEPNS_8MControlEPKw
  _ZN4Vesk12PaintManager17SetAccessibleRoleEPNS_8MControlEi
  _ZN4Vesk12PaintManager22DescribeAccessibleTreeEv
  _ZN4Vesk12PaintManager11SetFocusCueEi
  _ZN4Vesk12PaintManager16SetFocusCueColorEm
)
for sym in "${need[@]}"; do
  grep -qE -- "[[:space:]]${sym}(@[0-9]+)?$" <<<"$exports" || { echo "missing export: $sym"; fail=1; }
done

# Classes exported whole: the vtable, constructor and destructors, and every
# member function by name (whatever its overloads).
need_class() {
  local cls=$1; shift
  local prefix="_ZN4Vesk${#cls}${cls}"
  for sym in "_ZTVN4Vesk${#cls}${cls}E" "${prefix}C1Ev" "${prefix}C2Ev" "${prefix}D0Ev" "${prefix}D1Ev"; do
    grep -qE -- "[[:space:]]${sym}(@[0-9]+)?$" <<<"$exports" || { echo "missing export: $sym"; fail=1; }
  done
  for member in "$@"; do
    grep -qE -- "[[:space:]]${prefix}${#member}${member}E" <<<"$exports" || { echo "missing export: ${cls}::${member}"; fail=1; }
    ((++checked))
  done
}
checked=0
transient_handlers=(OnWindowMessage PreTranslateMessage OnInitDialog OnDestroyMessage OnUserCloseWindow CloseWindow
  OnCreate OnSize OnMouseMove OnMouseLeave OnMouseHover OnMouseWheel OnLButtonDown OnLButtonUp OnLButtonDblClk
  OnRButtonDown OnRButtonUp OnRButtonDblClk OnKeyDown OnNcHitTest OnGetMinMaxInfo OnNcCalcSize OnNcActivate
  OnSetFocus OnKillFocus OnWindowPosChanging OnWindowPosChanged OnPaint OnTimer OnNcPaint OnClose PostNcDestroy
  OnDestroy SetupRegion LoadBKImage SetBackMode)
need_class MAirBladder "${transient_handlers[@]}" LoadArrowLImage LoadArrowRImage LoadArrowTImage SetAirBladderMsg \
  AutoFit LoadTempFont
need_class LoadingWnd "${transient_handlers[@]}" CreateDlg LoadGifImage LoadAnimateImage DrawWindow
need_class CKeyboardTips "${transient_handlers[@]}" SetAirBladderMsg AutoFit GetGDIFont11 GetGDIFont2 LoadTempFont
for sym in _ZN4Vesk12PaintManager16SetAirBladderMsgEPKw8tagPOINTNS_15AIRBLADDER_TYPEENS_15AIRBLADDER_MODEE \
  _ZN4Vesk12PaintManager14ShowAirBladderEii; do
  grep -qE -- "[[:space:]]${sym}(@[0-9]+)?$" <<<"$exports" || { echo "missing export: $sym"; fail=1; }
done

imports=$(grep 'DLL Name:' <<<"$dump" | awk '{print tolower($3)}')
for dll_name in $imports; do
  case "$dll_name" in
    kernel32.dll|user32.dll|gdi32.dll|gdiplus.dll|ole32.dll|oleaut32.dll|msvcrt.dll|msimg32.dll|\
    winmm.dll|shlwapi.dll|shell32.dll|comctl32.dll|imm32.dll|advapi32.dll|uxtheme.dll) ;;
    *) echo "imports a non-system DLL: $dll_name"; fail=1 ;;
  esac
done

if [ "$fail" = 0 ]; then echo "vesk.dll: PE32 i386, ${#need[@]} required exports and $checked members of whole classes present, system imports only"; fi
exit $fail
