/*
 * Drives a Vesk combo box and a native one through the same steps: filled on construction, then
 * opened, scrolled a notch at a time and closed. Each scene holds the handle of its open list from
 * Open to Close, and Scroll does nothing while that handle is null, so Open has to come first. The
 * Vesk list is found by searching the thread's windows, the native one by asking the combo box for
 * it.
 */
#include "BenchLists.h"

#include "BenchScenes.h"

using namespace Vesk;

namespace VeskBench {

namespace {

const CRect kComboRect(20, 20, 320, 50);

// Callback for EnumThreadWindows; p points to the HWND to fill. Returning FALSE ends the search at
// the first visible match, and without a match the caller's value stays as it was.
BOOL CALLBACK FindDropDown(HWND h, LPARAM p)
{
    wchar_t title[16] = {};
    GetWindowTextW(h, title, 16);
    if (wcscmp(title, L"ComboWnd") == 0 && IsWindowVisible(h)) {
        *reinterpret_cast<HWND*>(p) = h;
        return FALSE;
    }
    return TRUE;
}

// One wheel notch at the middle of a window, down for even steps.
void Wheel(HWND hWnd, int nStep)
{
    RECT rc;
    // Window rectangles are in screen coordinates already, as the wheel message needs them.
    GetWindowRect(hWnd, &rc);
    // Each down step is followed by one up, so the view stays near where it began.
    const short delta = nStep % 2 ? WHEEL_DELTA : -WHEEL_DELTA;
    SendMessageW(hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)delta),
                 MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
}

LRESULT CALLBACK HostProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

} // namespace

// ---- Vesk -----------------------------------------------------------------

class VeskComboScene::Dialog : public MDialog {
public:
    PaintManager& Manager() { return m_PaintManager; }
};

VeskComboScene::VeskComboScene(int nRows) : m_pDialog(new Dialog)
{
    m_pDialog->Create(nullptr, L"Vesk bench lists", WS_POPUP, 0, CRect(0, 0, kClientWidth, kClientHeight));
    m_pDialog->Manager().SetPaintPause(0);
    m_pCombo = static_cast<MComboBox*>(m_pDialog->CreateControl(L"MComboBox", 10, kComboRect, L"", 1, 1));
    if (m_pCombo) {
        m_pCombo->SetImage(L"combo_box.png", 4);
        for (int i = 0; i < nRows; ++i)
            m_pCombo->AddItem(L"Row of the list", i);
    }
    m_pDialog->ShowWindow(SW_SHOW);
    ::UpdateWindow(m_pDialog->GetSafeHwnd());
    Pump();
}

VeskComboScene::~VeskComboScene()
{
    if (HWND hWnd = m_pDialog->GetSafeHwnd())
        ::DestroyWindow(hWnd);
    // The queue is emptied while the dialog object still exists; only then is it deleted.
    Pump();
    delete m_pDialog;
}

bool VeskComboScene::Open()
{
    if (!m_pCombo)
        return false;
    // The combo's own open request, as its button release makes it.
    m_pCombo->OnMessage(9, kCodeClick, 0, 0);
    // Cleared first, so that a handle from an earlier opening can't pass for a result of this
    // search.
    m_hDrop = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDropDown, (LPARAM)&m_hDrop);
    if (!m_hDrop)
        return false;
    // The window's user data is read as its MWindow; if that is no MPopupWnd, the pause is left as
    // it is.
    if (auto* pDrop = dynamic_cast<MPopupWnd*>((MWindow*)GetWindowLongPtrW(m_hDrop, GWLP_USERDATA)))
        pDrop->GetPaintManager()->SetPaintPause(0);
    ::UpdateWindow(m_hDrop);
    return true;
}

void VeskComboScene::Close()
{
    // The drop-down may have gone by itself since Open, hence the IsWindow test.
    if (m_hDrop && ::IsWindow(m_hDrop))
        ::SendMessageW(m_hDrop, WM_CLOSE, 0, 0);
    m_hDrop = nullptr;
    Pump();
}

void VeskComboScene::Scroll(int nStep)
{
    if (!m_hDrop)
        return;
    Wheel(m_hDrop, nStep);
    ::UpdateWindow(m_hDrop);
}

// ---- native ----------------------------------------------------------------

NativeComboScene::NativeComboScene(int nRows)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeskBenchListHost";
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    // A second scene finds the class registered already; the call then fails, and the window is
    // created from the existing class.
    RegisterClassW(&wc);
    m_hWnd = CreateWindowExW(0, wc.lpszClassName, L"native bench lists", WS_POPUP | WS_VISIBLE, 0, 0, kClientWidth,
                             kClientHeight, nullptr, nullptr, wc.hInstance, nullptr);
    // Twenty rows of its own height open below the field.
    m_hCombo = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                               kComboRect.left, kComboRect.top, kComboRect.Width(), 600, m_hWnd, nullptr,
                               wc.hInstance, nullptr);
    SendMessageW(m_hCombo, CB_SETMINVISIBLE, 20, 0);
    // 32 bytes a row are exactly the text: 15 characters and the terminator in UTF-16.
    SendMessageW(m_hCombo, CB_INITSTORAGE, (WPARAM)nRows, (LPARAM)nRows * 32);
    for (int i = 0; i < nRows; ++i)
        SendMessageW(m_hCombo, CB_ADDSTRING, 0, (LPARAM)L"Row of the list");
    UpdateWindow(m_hWnd);
    Pump();
}

NativeComboScene::~NativeComboScene()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    Pump();
}

bool NativeComboScene::Open()
{
    SendMessageW(m_hCombo, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    // The drop-down part is a window of its own, and wheel notches and repaints go to it, not to
    // the combo box.
    m_hList = GetComboBoxInfo(m_hCombo, &info) ? info.hwndList : nullptr;
    if (!m_hList)
        return false;
    UpdateWindow(m_hList);
    return true;
}

void NativeComboScene::Close()
{
    SendMessageW(m_hCombo, CB_SHOWDROPDOWN, FALSE, 0);
    m_hList = nullptr;
    Pump();
}

void NativeComboScene::Scroll(int nStep)
{
    if (!m_hList)
        return;
    Wheel(m_hList, nStep);
    UpdateWindow(m_hList);
}

} // namespace VeskBench
