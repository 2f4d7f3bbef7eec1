/*
 * Provides the windows the benchmark draws and types into, with the helpers they share for layout,
 * memory figures and message pumping. VeskScene and NativeScene place their buttons by the same
 * GridRect, so a step number means the same spot in both. FloorWindow does the bare minimum, a
 * copy from a kept bitmap, as a lower bound for a paint. RichTypingScene types the same text into
 * a Vesk or a native rich edit. Work is driven by sent messages followed by UpdateWindow, so it is
 * finished when the call returns.
 */
#include "BenchScenes.h"

#include "core/PhaseClock.h"

#include <psapi.h>

#include <cmath>
#include <cstring>
#include <cwchar>

namespace VeskBench {

using namespace Vesk;

namespace {

struct Grid {
    int cols;
    int rows;
};

// Picks the columns so that the cells come out about square in the client area, then as many rows
// as n needs.
Grid GridOf(int n)
{
    if (n < 1)
        n = 1;
    int cols = (int)std::ceil(std::sqrt((double)n * kClientWidth / kClientHeight));
    cols = cols < 1 ? 1 : cols;
    // Rounds up, so the last row may be partly empty: 10 cells in 4 columns give (10 + 3) / 4 = 3
    // rows.
    const int rows = (n + cols - 1) / cols;
    return { cols, rows };
}

void Title(wchar_t (&buffer)[16], int i)
{
    swprintf(buffer, 16, L"B%d", i);
}

LRESULT CALLBACK NativeProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

const wchar_t* NativeClass()
{
    return BenchClass(L"VeskBenchNative", NativeProc, (HBRUSH)(COLOR_BTNFACE + 1));
}

} // namespace

// The product is taken before the division, which spreads the remainder over the cells: 3 columns
// over 100 pixels have edges at 0, 33, 66 and 100. Each side then gives up one pixel, leaving 2
// between neighbours. The n has to be the one the scene was populated with, or the cells don't
// match.
RECT GridRect(int i, int n)
{
    const Grid g = GridOf(n);
    const int col = i % g.cols, row = i / g.cols;
    RECT rc;
    rc.left = col * kClientWidth / g.cols + 1;
    rc.right = (col + 1) * kClientWidth / g.cols - 1;
    rc.top = row * kClientHeight / g.rows + 1;
    rc.bottom = (row + 1) * kClientHeight / g.rows - 1;
    return rc;
}

POINT GridCentre(int i, int n)
{
    const RECT rc = GridRect(i, n);
    return { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
}

namespace {

// The committed private pages of the address space, for systems whose
// PrivateUsage reads 0 (Wine fills only part of the counters).
size_t CommittedPrivateBytes()
{
    size_t total = 0;
    MEMORY_BASIC_INFORMATION mbi;
    const char* p = nullptr;
    // Walks the address space region by region from address 0; VirtualQuery returns 0 past the
    // last one, which ends the loop.
    while (VirtualQuery(p, &mbi, sizeof(mbi)) == sizeof(mbi)) {
        // Images and mapped files are of other types, and reserved memory isn't committed, so
        // neither counts.
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE)
            total += mbi.RegionSize;
        const char* next = static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize;
        // Stops if the next address has not moved forward, as when the sum wraps round.
        if (next <= p)
            break;
        p = next;
    }
    return total;
}

// Which source the latest PrivateBytes call used; PrivateBytesSource reports it, so it is asked
// after measuring.
bool g_bPrivateUsage = true;

} // namespace

size_t PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    pmc.cb = sizeof(pmc);
    // A failed call and a zero reading both lead to the page walk.
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof(pmc)) &&
        pmc.PrivateUsage != 0) {
        g_bPrivateUsage = true;
        return pmc.PrivateUsage;
    }
    g_bPrivateUsage = false;
    return CommittedPrivateBytes();
}

const char* PrivateBytesSource()
{
    return g_bPrivateUsage ? "PrivateUsage" : "committed MEM_PRIVATE pages (PrivateUsage reads 0 here)";
}

// Returns the name so that the call can stand directly in CreateWindowExW. The first registration
// under a name holds: a later call with another procedure or brush changes nothing.
const wchar_t* BenchClass(const wchar_t* pszName, WNDPROC pfnProc, HBRUSH hBackground)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = pfnProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = hBackground;
    wc.lpszClassName = pszName;
    RegisterClassW(&wc);  // fails harmlessly once it exists
    return pszName;
}

// Returns once the queue is empty and never waits. A WM_QUIT is taken out like any other message
// and doesn't end the loop.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// GdiFlush completes the batched drawing; the second pump handles what arrived during the wait.
void Settle()
{
    Pump();
    GdiFlush();
    Sleep(300);
    Pump();
}

// ---- Vesk -----------------------------------------------------------------

class VeskScene::Dialog : public MDialog {
public:
    PaintManager& Manager() { return m_PaintManager; }

protected:
    void InitUI(CRect) override { m_PaintManager.SetPaintPause(0); }
};

VeskScene::VeskScene() : m_pDialog(new Dialog)
{
    m_pDialog->Create(nullptr, L"Vesk bench", WS_POPUP | WS_CLIPCHILDREN, 0,
                      CRect(0, 0, kClientWidth, kClientHeight));
    m_pDialog->Manager().SetPaintPause(0);
    m_pDialog->ShowWindow(SW_SHOW);
    ::UpdateWindow(Window());
    Pump();
}

VeskScene::~VeskScene()
{
    if (HWND hWnd = Window())
        ::DestroyWindow(hWnd);
    // Dispatches what is left in the queue before the dialog object goes.
    Pump();
    delete m_pDialog;
}

HWND VeskScene::Window() const
{
    return m_pDialog->GetSafeHwnd();
}

void VeskScene::Populate(int n)
{
    wchar_t title[16];
    for (int i = 0; i < n; ++i) {
        Title(title, i);
        auto* pButton = static_cast<MButton*>(
            m_pDialog->CreateControl(L"MButton", (unsigned)(1000 + i), CRect(GridRect(i, n)), title, 1, 1));
        if (pButton)
            pButton->SetImage(L"btn_push.png", 4);
    }
    // HoverTo works out its target from this count, so it must match the n the buttons were laid
    // out with.
    m_nCount = n;
}

void VeskScene::Paint()
{
    ::UpdateWindow(Window());
}

// The bench's own calls are charged to their phases too, so that the
// breakdown covers the path from the first call on.
void VeskScene::RepaintWarm()
{
    {
        // The inner block closes this phase before the update phase opens, so the two follow each
        // other instead of nesting.
        Internal::PhaseScope phase(Internal::kPhaseInvalidate);
        ::InvalidateRect(Window(), nullptr, FALSE);
    }
    Internal::PhaseScope phase(Internal::kPhaseUpdate);
    ::UpdateWindow(Window());
}

// Goes through the manager's whole control list but has no UpdateWindow call of its own; a caller
// that wants the paint done follows it with Paint or RepaintWarm.
void VeskScene::MarkStale()
{
    PaintManager& manager = m_pDialog->Manager();
    std::vector<MControl*>& controls = *manager.GetControls();
    for (MControl* pControl : controls)
        pControl->SetUpdate(0, manager.GetBackColor());
}

// The move is sent straight to the window, so the real pointer stays where it is. Takes i from 0
// to the populated count less one.
void VeskScene::HoverTo(int i)
{
    const POINT pt = GridCentre(i, m_nCount);
    {
        Internal::PhaseScope phase(Internal::kPhaseDispatch);
        ::SendMessageW(Window(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    }
    Internal::PhaseScope phase(Internal::kPhaseUpdate);
    ::UpdateWindow(Window());
}

namespace {

// What a keyboard's typing amounts to: a character and the paints it leaves.
void TypeInto(HWND hEdit, HWND hWindow, int i)
{
    ::SendMessageW(hEdit, WM_CHAR, i % 2 ? VK_BACK : L'a', 1);
    ::UpdateWindow(hWindow);
    ::UpdateWindow(hEdit);
}

// Shared by both scenes, so the two fields have the same 240 x 32 pixels.
const RECT kEditRect = { 8, 8, 248, 40 };

} // namespace

void VeskScene::OpenEdit()
{
    auto* pEdit = static_cast<MEdit*>(m_pDialog->CreateControl(L"MEdit", 999, CRect(kEditRect), L"Name", 1, 1));
    if (!pEdit)
        return;
    pEdit->SetImage(L"edit_field.png", 4);
    pEdit->SetTitle(L"A profile name of some length");
    m_pDialog->Manager().SetFocusControl(pEdit);
    // The window that took the focus receives the typing. It is null when no window of this thread
    // has the focus, and TypeChar then does nothing.
    m_hEdit = ::GetFocus();
    Paint();
}

// Even steps type a letter and odd steps delete it, so the text doesn't grow over a long run.
void VeskScene::TypeChar(int i)
{
    if (m_hEdit)
        TypeInto(m_hEdit, Window(), i);
}

// ---- native ----------------------------------------------------------------

NativeScene::NativeScene()
{
    m_hWnd = CreateWindowExW(0, NativeClass(), L"Native bench", WS_POPUP | WS_CLIPCHILDREN, 0, 0, kClientWidth,
                             kClientHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::UpdateWindow(m_hWnd);
    Pump();
}

NativeScene::~NativeScene()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    Pump();
}

void NativeScene::Populate(int n)
{
    wchar_t title[16];
    m_vecButtons.reserve((size_t)n);
    HINSTANCE hInstance = GetModuleHandleW(nullptr);
    for (int i = 0; i < n; ++i) {
        Title(title, i);
        const RECT rc = GridRect(i, n);
        // Same titles, places and numbers as the Vesk buttons; for a child window the menu
        // argument carries its id.
        m_vecButtons.push_back(CreateWindowExW(0, L"BUTTON", title, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rc.left,
                                               rc.top, rc.right - rc.left, rc.bottom - rc.top, m_hWnd,
                                               (HMENU)(INT_PTR)(1000 + i), hInstance, nullptr));
    }
}

void NativeScene::Paint()
{
    RepaintAll();
}

// The buttons are windows of their own, so RDW_ALLCHILDREN is needed to take them in, and
// RDW_UPDATENOW has them painted before the call returns.
void NativeScene::RepaintAll()
{
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void NativeScene::OpenEdit()
{
    // The field overlaps the first buttons and is therefore raised to the top of the z-order. A
    // selection with both ends past the text puts the caret at its end, so typing appends.
    m_hEdit = CreateWindowExW(0, L"EDIT", L"A profile name of some length", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                              kEditRect.left, kEditRect.top, kEditRect.right - kEditRect.left,
                              kEditRect.bottom - kEditRect.top, m_hWnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    ::SetWindowPos(m_hEdit, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetFocus(m_hEdit);
    ::SendMessageW(m_hEdit, EM_SETSEL, 0x7FFF, 0x7FFF);
    Paint();
}

void NativeScene::TypeChar(int i)
{
    if (m_hEdit)
        TypeInto(m_hEdit, m_hWnd, i);
}

void NativeScene::HoverTo(int i)
{
    POINT pt = GridCentre(i, Count());
    // The point is in the parent's client area here and is mapped into the button's own before the
    // message is sent.
    HWND hChild = ::ChildWindowFromPointEx(m_hWnd, pt, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    // Between buttons nothing is repainted, and the last hot button stays remembered.
    if (!hChild || hChild == m_hWnd)
        return;
    ::MapWindowPoints(m_hWnd, hChild, &pt, 1);
    ::SendMessageW(hChild, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    // A move within the same button costs the message alone.
    if (hChild == m_hHot)
        return;
    // A hot-tracking button repaints itself when the pointer arrives and
    // the one it left repaints when the pointer goes.
    if (m_hHot)
        ::InvalidateRect(m_hHot, nullptr, FALSE);
    ::InvalidateRect(hChild, nullptr, FALSE);
    if (m_hHot)
        ::UpdateWindow(m_hHot);
    ::UpdateWindow(hChild);
    m_hHot = hChild;
}

// ---- floors ---------------------------------------------------------------

FloorWindow::FloorWindow()
{
    m_hWnd = CreateWindowExW(0, BenchClass(L"VeskBenchFloor", &FloorWindow::Proc, nullptr), L"Floor bench", WS_POPUP, 0, 0, kClientWidth, kClientHeight, nullptr, nullptr,
                             GetModuleHandleW(nullptr), this);
    HDC hdcWindow = GetDC(m_hWnd);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kClientWidth;
    bi.bmiHeader.biHeight = kClientHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    m_hdcKept = CreateCompatibleDC(hdcWindow);
    m_hKept = CreateDIBSection(hdcWindow, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // One byte value fills all 4 bytes of each pixel, so the picture is uniform and the row order
    // of the bitmap doesn't matter.
    if (pBits)
        memset(pBits, 0x5A, (size_t)kClientWidth * kClientHeight * 4);
    m_hOld = SelectObject(m_hdcKept, m_hKept);
    ReleaseDC(m_hWnd, hdcWindow);
    // Set before the window is shown, because WM_PAINT finds the kept bitmap through it; until
    // then a paint copies nothing.
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
    ShowWindow(m_hWnd, SW_SHOW);
    UpdateWindow(m_hWnd);
    Pump();
}

FloorWindow::~FloorWindow()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    // A bitmap can't be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(m_hdcKept, m_hOld);
    DeleteObject(m_hKept);
    DeleteDC(m_hdcKept);
    Pump();
}

// Mouse moves and background erasing are answered at once, which leaves message delivery and one
// BitBlt as the whole cost.
LRESULT CALLBACK FloorWindow::Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_MOUSEMOVE:
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        auto* pSelf = reinterpret_cast<FloorWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hWnd, &ps);
        if (pSelf && pSelf->m_hdcKept) {
            // Copies only the invalid part, so PaintRect is charged for the rectangle it asked
            // for.
            const RECT& rc = ps.rcPaint;
            BitBlt(hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, pSelf->m_hdcKept, rc.left, rc.top,
                   SRCCOPY);
        }
        // BeginPaint and EndPaint run even without a bitmap; they validate the window, and
        // WM_PAINT would keep coming otherwise.
        EndPaint(hWnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}

void FloorWindow::PaintRect(const RECT& rc)
{
    ::InvalidateRect(m_hWnd, &rc, FALSE);
    ::UpdateWindow(m_hWnd);
}

void FloorWindow::SendMove(int x, int y)
{
    ::SendMessageW(m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

// ---- typing -----------------------------------------------------------------

namespace {

const RECT kTypingField = { 20, 20, 420, 260 };
const int kTypingRun = 400;  // characters before the text starts again

wchar_t TypedCharacter(int step)
{
    static const wchar_t kText[] = L"The quick brown fox jumps over the lazy dog. ";
    // Less 1 leaves out the terminator, so the 45 characters repeat and step 45 types "T" again.
    // Steps must not be negative.
    return kText[(size_t)step % (sizeof(kText) / sizeof(kText[0]) - 1)];
}

} // namespace

class RichTypingScene::Dialog : public MDialog {
public:
    MRichEdit* pEdit = nullptr;

protected:
    // Builds the edit, hands it to the paint manager and gives it the focus, so that characters
    // sent to the dialog's window reach it.
    void InitUI(CRect) override
    {
        m_PaintManager.SetPaintPause(0);
        pEdit = new MRichEdit(this, 1, CRect(kTypingField));
        m_PaintManager.AddControl(pEdit, 1);
        pEdit->SetLimitText(0);
        m_PaintManager.SetFocusControl(pEdit);
    }
};

// Sets either m_pDialog or m_hEdit, and Type goes by which of them it finds.
RichTypingScene::RichTypingScene(bool bNative)
{
    if (!bNative) {
        m_pDialog = new Dialog;
        m_pDialog->Create(nullptr, L"Vesk typing", WS_POPUP, 0, CRect(0, 0, 440, 280));
        m_hWnd = m_pDialog->GetSafeHwnd();
    } else {
        // The newer services' window class where the system has it.
        const wchar_t* pszClass = LoadLibraryW(L"Msftedit.dll") ? L"RICHEDIT50W" : L"RichEdit20W";
        // A rich edit class exists only once its library is loaded, so this comes before the
        // control is created.
        if (!LoadLibraryW(L"Msftedit.dll"))
            LoadLibraryW(L"Riched20.dll");
        m_hWnd = CreateWindowExW(0, L"STATIC", L"Native typing", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 440, 280, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        m_hEdit = CreateWindowExW(0, pszClass, L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL,
                                  kTypingField.left, kTypingField.top, kTypingField.right - kTypingField.left,
                                  kTypingField.bottom - kTypingField.top, m_hWnd, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    }
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
    ::SetFocus(m_hEdit ? m_hEdit : m_hWnd);
    ::UpdateWindow(m_hWnd);
    Pump();
}

RichTypingScene::~RichTypingScene()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    Pump();
    delete m_pDialog;
}

// Every 400th step, step 0 included, empties the field first, which keeps the text short. The
// sentence doesn't restart with it: 400 leaves 40 over 45, so that step types the "d" of "dog".
// Emptying falls within the same call as the character.
void RichTypingScene::Type(int step)
{
    const wchar_t ch = TypedCharacter(step);
    if (m_pDialog) {
        if (step % kTypingRun == 0 && m_pDialog->pEdit)
            m_pDialog->pEdit->SetControlTitle(L"");
        ::SendMessageW(m_hWnd, WM_CHAR, ch, 1);
        ::UpdateWindow(m_hWnd);
    } else if (m_hEdit) {
        if (step % kTypingRun == 0)
            ::SetWindowTextW(m_hEdit, L"");
        ::SendMessageW(m_hEdit, WM_CHAR, ch, 1);
        ::UpdateWindow(m_hEdit);
    }
}

} // namespace VeskBench
