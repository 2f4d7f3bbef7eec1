/*
 * Measures what one wheel notch costs, repaint included, in two windows laid out by the same
 * CellRect grid: a Vesk scroll view of buttons and a native pane of child windows. MeasureScroll
 * builds the Vesk scene first, because the distance its content moves sets the step handed to the
 * native scene. Both scenes start half way down the content and take the same alternating notches,
 * sent straight to the window procedure and painted before Wheel returns. Each scene lives in its
 * own block, so its window is gone before the next one is built.
 */
#include "BenchScroll.h"

#include "BenchScenes.h"
#include "Vesk.h"

#include <cwchar>
#include <vector>

namespace VeskBench {

using namespace Vesk;

namespace {

// One button a row, 32 px high with 4 px between, over the client's width
// less the bar; the view fills the client.
const int kColumns = 1;
const int kRowHeight = 36;
const int kButtonHeight = 32;
const int kBarRoom = 24;

// With one column w is 1000, so cell 2 is left 2, top 74, right 998, bottom 106.
RECT CellRect(int i)
{
    const int w = (kClientWidth - kBarRoom) / kColumns;
    const int col = i % kColumns, row = i / kColumns;
    RECT rc = { col * w + 2, row * kRowHeight + 2, (col + 1) * w - 2, row * kRowHeight + 2 + kButtonHeight };
    return rc;
}

// The wheel at the middle of the client, in screen coordinates.
LPARAM WheelPoint(HWND hWnd)
{
    POINT pt = { kClientWidth / 2, kClientHeight / 2 };
    ClientToScreen(hWnd, &pt);
    return MAKELPARAM(pt.x, pt.y);
}

// The cast through short keeps the sign in the high word: -120 travels as 0xFF88, and PaneProc
// casts it back. The zero low word means no key or button is held.
WPARAM Notch(int step)
{
    // Alternately toward the user (down the content) and back.
    return MAKEWPARAM(0, (WORD)(short)(step % 2 == 0 ? -WHEEL_DELTA : WHEEL_DELTA));
}

class ScrollDialog : public MDialog {
protected:
    void InitUI(CRect) override { m_PaintManager.SetPaintPause(0); }
};

class VeskScroll {
public:
    explicit VeskScroll(int n)
    {
        m_dialog.Create(nullptr, L"Vesk scroll bench", WS_POPUP | WS_CLIPCHILDREN, 0,
                        CRect(0, 0, kClientWidth, kClientHeight));
        m_pView = static_cast<MScrollView*>(
            m_dialog.CreateControl(L"MScrollView", 10, CRect(0, 0, kClientWidth, kClientHeight), L"", 1, 1));
        // Room for the R, the longest int (11 characters) and the terminator.
        wchar_t title[16];
        for (int i = 0; m_pView && i < n; ++i) {
            swprintf(title, 16, L"R%d", i);
            auto* pButton = static_cast<MButton*>(
                m_pView->CreateControl(L"MButton", (unsigned)(1000 + i), CRect(CellRect(i)), title, 1, 1));
            if (pButton)
                pButton->SetImage(L"btn_push.png", 4);
        }
        if (m_pView) {
            m_pView->SetControlRect(m_pView->GetRect());
            // Half the content's height, so that there is content both above and below: 100 rows
            // give 1800.
            m_pView->SetContentOffset(0, (n / kColumns) * kRowHeight / 2);
        }
        m_dialog.ShowWindow(SW_SHOW);
        ::UpdateWindow(Window());
        Pump();
    }
    ~VeskScroll()
    {
        if (HWND hWnd = Window())
            ::DestroyWindow(hWnd);
        Pump();
    }
    VeskScroll(const VeskScroll&) = delete;
    VeskScroll& operator=(const VeskScroll&) = delete;

    HWND Window() const { return m_dialog.GetSafeHwnd(); }
    int Offset() const { return m_pView ? m_pView->GetContentOffset().y : 0; }
    void Wheel(int step)
    {
        ::SendMessageW(Window(), WM_MOUSEWHEEL, Notch(step), WheelPoint(Window()));
        ::UpdateWindow(Window());
    }

private:
    ScrollDialog m_dialog;
    MScrollView* m_pView = nullptr;
};

// A top-level window whose client is a pane of N BUTTON children; a notch
// moves them all with ScrollWindowEx, as a native scrolled form does.
class NativeScroll {
public:
    NativeScroll(int n, int nStep) : m_nStep(nStep)
    {
        const wchar_t* kPane =
            BenchClass(L"VeskBenchScrollPane", &NativeScroll::PaneProc, (HBRUSH)(COLOR_BTNFACE + 1));
        HINSTANCE hInstance = GetModuleHandleW(nullptr);
        m_hWnd = CreateWindowExW(0, kPane, L"Native scroll bench", WS_POPUP | WS_CLIPCHILDREN | WS_VSCROLL, 0, 0,
                                 kClientWidth, kClientHeight, nullptr, nullptr, hInstance, nullptr);
        // Set only once the window exists, so messages sent during creation find a null pointer
        // here; PaneProc checks for it.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
        // The pane has no scroll position of its own: the buttons are created already shifted up.
        // With 100 rows, row 0 lies at 2 - 1800 = -1798.
        const int nOffset = (n / kColumns) * kRowHeight / 2;
        wchar_t title[16];
        for (int i = 0; i < n; ++i) {
            swprintf(title, 16, L"R%d", i);
            const RECT rc = CellRect(i);
            CreateWindowExW(0, L"BUTTON", title, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rc.left, rc.top - nOffset,
                            rc.right - rc.left, rc.bottom - rc.top, m_hWnd, (HMENU)(INT_PTR)(1000 + i), hInstance,
                            nullptr);
        }
        ShowWindow(m_hWnd, SW_SHOW);
        // Paints pane and buttons now, which keeps the first full paint out of the timed notches.
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
    }
    ~NativeScroll()
    {
        if (m_hWnd)
            DestroyWindow(m_hWnd);
        Pump();
    }
    // The window holds this object's address, so a copy could not stand in for it.
    NativeScroll(const NativeScroll&) = delete;
    NativeScroll& operator=(const NativeScroll&) = delete;

    HWND Window() const { return m_hWnd; }
    // UpdateWindow would paint the pane alone; RDW_ALLCHILDREN brings the buttons' repaint into
    // the timed call too.
    void Wheel(int step)
    {
        ::SendMessageW(m_hWnd, WM_MOUSEWHEEL, Notch(step), WheelPoint(m_hWnd));
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

private:
    static LRESULT CALLBACK PaneProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (uMsg == WM_MOUSEWHEEL) {
            auto* pSelf = reinterpret_cast<NativeScroll*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
            if (pSelf) {
                // A notch toward the user moves the content up.
                const int dy = (short)HIWORD(wParam) < 0 ? -pSelf->m_nStep : pSelf->m_nStep;
                // Null rectangles scroll the whole client area, and SW_SCROLLCHILDREN moves the
                // button windows along with it. Nothing limits the travel here; the alternating
                // notches cancel out.
                ScrollWindowEx(hWnd, 0, dy, nullptr, nullptr, nullptr, nullptr,
                               SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
            }
            return 0;
        }
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }

    HWND m_hWnd = nullptr;
    int m_nStep;
};

} // namespace

ScrollRow MeasureScroll(int n, int warmup, int reps)
{
    ScrollRow row;
    row.n = n;
    {
        VeskScroll scene(n);
        const int nBefore = scene.Offset();
        // An untimed notch down to learn the step from the change in offset; the notch up after it
        // undoes the move.
        scene.Wheel(0);
        row.nStep = scene.Offset() - nBefore;
        if (row.nStep < 0)
            row.nStep = -row.nStep;
        scene.Wheel(1);
        row.vesk = TimeEach(warmup, reps, [&](int step) { scene.Wheel(step); });
    }
    Pump();
    {
        // When the Vesk offset did not change, the native pane still needs a distance to scroll,
        // so it takes 10 pixels.
        NativeScroll scene(n, row.nStep > 0 ? row.nStep : 10);
        row.native = TimeEach(warmup, reps, [&](int step) { scene.Wheel(step); });
    }
    Pump();
    return row;
}

} // namespace VeskBench
