// Input half of the paint manager: dispatch, hover, press, capture, keys,
// focus, control timers, the multimedia-timer tick, the tooltip and the caret.
#include "windows/PaintManager.h"

#include "controls/MControl.h"

namespace Vesk {

long PaintManager::OnWindowMessage(unsigned int, unsigned int, long) { return 0; }
int PaintManager::PreTranslateMessage(MSG*) { return 0; }
void PaintManager::OnMTimer(unsigned int) {}
void PaintManager::RunMTimerTick() {}
void PaintManager::SetFocusControl(MControl* pControl) { m_pFocusControl = pControl; }
MControl* PaintManager::GetNextFocusableControl() { return nullptr; }
MControl* PaintManager::GetPrevFocusableControl() { return nullptr; }
MControl* PaintManager::FindFocusable(bool) { return nullptr; }
HWND PaintManager::SetCapture() { return nullptr; }
int PaintManager::ReleaseCapture() { return 0; }
int PaintManager::SetTimer(MControl*, unsigned int, unsigned int) { return 0; }
int PaintManager::KillTimer(MControl*, unsigned int) { return 0; }
void PaintManager::KillTimer(MControl*) {}
void PaintManager::ClearTimers() {}
unsigned int PaintManager::AllocateTimerID() { return 0; }
void PaintManager::SetMTimer(unsigned int) {}
void PaintManager::KillMTimer(unsigned int) {}
void PaintManager::KillMTimer() {}
int PaintManager::AddMTimer(MControl*) { return 1; }
int PaintManager::DeleteTimer(MControl*) { return 0; }
void PaintManager::SetTooltip(const wchar_t*, CRect) {}
void PaintManager::ClearTooltip() {}
int PaintManager::CreateCaret(HBITMAP, int, int) { return 1; }
int PaintManager::SetCaretPos(MRichEdit*, int, int) { return 0; }
int PaintManager::ShowCaret(int) { return 1; }
void PaintManager::DrawCaret(HDC&, CRect) {}
int PaintManager::OnMouseMove(unsigned int, CPoint) { return 1; }
int PaintManager::OnLButtonDown(unsigned int, CPoint) { return 1; }
int PaintManager::OnLButtonUp(unsigned int, CPoint) { return 1; }
int PaintManager::OnLButtonDblClk(unsigned int, CPoint) { return 1; }
int PaintManager::OnRButtonDown(unsigned int, CPoint) { return 1; }
int PaintManager::OnRButtonUp(unsigned int, CPoint) { return 1; }
int PaintManager::OnMouseWheel(unsigned int, short, CPoint) { return 0; }
int PaintManager::OnMouseLeave() { return 1; }
int PaintManager::OnKeyDown(unsigned int, long) { return 1; }
int PaintManager::OnKeyUp(unsigned int, long) { return 0; }
int PaintManager::OnNcActivate(int) { return 1; }
void PaintManager::OnTimer(unsigned int) {}
void PaintManager::StartDrag() {}

} // namespace Vesk
