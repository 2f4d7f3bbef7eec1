/*
 * Times a Vesk MListBox against a native LISTBOX filled with the same text, and prints what came
 * of it. MeasureListBoxes builds the two windows one after the other, each in its own block that
 * destroys it before the next begins, and puts both through a fill, wheel notches and jumps. Each
 * timed step ends with UpdateWindow, so the repaint falls inside the figure. ReportListBoxes only
 * reads the figures it is handed and prints them twice, as a table and as plain lines.
 */
#include "BenchListBox.h"

#include "BenchScenes.h"
#include "Vesk.h"

#include <cstdio>
#include <string>

using namespace Vesk;

namespace VeskBench {

namespace {

const CRect kListRect(20, 20, 320, 620);
// Given to the native list alone; 600 pixels of list hold 20 such rows.
const int kRowHeight = 30;

// One wheel notch at the middle of a window, down for even steps: a long
// way down and back, so the view never rests at an end.
void WheelOver(HWND hWnd, const CRect& rcClient, int nStep)
{
    // WM_MOUSEWHEEL carries screen coordinates, so the middle of the client rectangle is converted
    // before it is sent.
    POINT pt = { (rcClient.left + rcClient.right) / 2, (rcClient.top + rcClient.bottom) / 2 };
    ::ClientToScreen(hWnd, &pt);
    // The direction turns every 50 steps, not every step: 0 to 49 go down, 50 to 99 come back up.
    // The cast to WORD keeps the sign bit, which the receiver reads from the high word.
    const short delta = (nStep / 50) % 2 ? WHEEL_DELTA : -WHEEL_DELTA;
    ::SendMessageW(hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)delta), MAKELPARAM(pt.x, pt.y));
}

LRESULT CALLBACK HostProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

class Dialog : public MDialog {
public:
    PaintManager& Manager() { return m_PaintManager; }
};

} // namespace

// If the Vesk control can't be created, its fill figure stays 0 and its summaries stay as
// constructed, while the native half still runs.
ListBoxFigures MeasureListBoxes(int nRows, int nWarmup, int nReps)
{
    ListBoxFigures figures;
    figures.nRows = nRows;
    const std::wstring text = L"Macro step";

    {
        auto* pDialog = new Dialog;
        pDialog->Create(nullptr, L"Vesk bench list box", WS_POPUP, 0, CRect(0, 0, kClientWidth, kClientHeight));
        pDialog->Manager().SetPaintPause(0);
        auto* pList = static_cast<MListBox*>(pDialog->CreateControl(L"MListBox", 10, kListRect, L"", 1, 1));
        pDialog->ShowWindow(SW_SHOW);
        HWND hWnd = pDialog->GetSafeHwnd();
        if (pList) {
            const double t0 = NowUs();
            for (int i = 0; i < nRows; ++i)
                pList->AddString(text.c_str());
            ::UpdateWindow(hWnd);
            // The single repaint after the loop is spread over the rows: 100000 rows in 50000 us
            // give 0.5 us. A count of zero divides by 1.
            figures.fillVesk = (NowUs() - t0) / (nRows > 0 ? nRows : 1);
            // Lets what the fill left in the queue finish before the wheel is timed.
            Settle();
            figures.wheelVesk = TimeEach(nWarmup, nReps, [&](int step) {
                WheelOver(hWnd, kListRect, step);
                ::UpdateWindow(hWnd);
            });
            // The host moves the bar, as a drag of its thumb does, to the
            // end and back.
            auto* pBar = static_cast<MScroll*>(pList->GetScrollVertical());
            figures.jumpVesk = TimeEach(nWarmup, nReps, [&](int step) {
                // Even steps go to the end of the range and odd steps back to 0, so each step
                // moves the view.
                const int nPos = step % 2 ? 0 : pBar->GetScrollMaxRange();
                pBar->SetScrollCurrentPos(nPos);
                pList->OnMessage(1, kCodePosition, (unsigned)nPos, 0);
                ::UpdateWindow(hWnd);
            });
        }
        ::DestroyWindow(hWnd);
        // Messages still queued are dispatched before the C++ object is deleted.
        Pump();
        delete pDialog;
    }

    {
        const HINSTANCE hInstance = GetModuleHandleW(nullptr);
        HWND hHost = CreateWindowExW(0, BenchClass(L"VeskBenchListBoxHost", HostProc, (HBRUSH)(COLOR_WINDOW + 1)),
                                     L"native bench list box", WS_POPUP | WS_VISIBLE, 0, 0, kClientWidth,
                                     kClientHeight, nullptr, nullptr, hInstance, nullptr);
        // LBS_NOINTEGRALHEIGHT keeps the list at the full 600 pixels instead of trimming it to
        // whole rows.
        HWND hList = CreateWindowExW(0, L"LISTBOX", L"",
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                                     kListRect.left, kListRect.top, kListRect.Width(), kListRect.Height(), hHost,
                                     nullptr, hInstance, nullptr);
        SendMessageW(hList, LB_SETITEMHEIGHT, 0, kRowHeight);
        // 24 bytes a row cover the text: 10 characters and the terminator take 22 bytes in UTF-16.
        SendMessageW(hList, LB_INITSTORAGE, (WPARAM)nRows, (LPARAM)nRows * 24);
        // As a native host fills a long list: without a redraw per row.
        const double t0 = NowUs();
        SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < nRows; ++i)
            SendMessageW(hList, LB_ADDSTRING, 0, (LPARAM)text.c_str());
        // Turning redraw back on paints nothing by itself, so the list is invalidated and updated
        // here, still within the timed span.
        SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(hList, nullptr, TRUE);
        UpdateWindow(hList);
        figures.fillNative = (NowUs() - t0) / (nRows > 0 ? nRows : 1);
        Settle();
        // WheelOver converts from the client area of the window it is given. That is the list
        // itself here, so the rectangle starts at 0, 0 and not at the list's place in its host.
        const CRect rcList(0, 0, kListRect.Width(), kListRect.Height());
        figures.wheelNative = TimeEach(nWarmup, nReps, [&](int step) {
            WheelOver(hList, rcList, step);
            UpdateWindow(hList);
        });
        figures.jumpNative = TimeEach(nWarmup, nReps, [&](int step) {
            // The last row can't reach the top; the list stops at the end of its scroll range,
            // which shows the last rows.
            SendMessageW(hList, LB_SETTOPINDEX, step % 2 ? 0 : (WPARAM)(nRows - 1), 0);
            UpdateWindow(hList);
        });
        DestroyWindow(hHost);
        Pump();
    }
    return figures;
}

void ReportListBoxes(const ListBoxFigures& f)
{
    // Vesk over native, so above 1 means Vesk took longer; 0 stands for no native figure to divide
    // by.
    auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    printf("\nList box of %d rows (Vesk MListBox, native LISTBOX), us: appending a row; a wheel notch and its "
           "repaint;\na jump between the first and the last rows and its repaint\n",
           f.nRows);
    printf("%-8s | %17s %17s %7s\n", "", "Vesk", "native", "ratio");
    printf("%-8s | %10.2f        %10.2f        %7.2f\n", "append", f.fillVesk, f.fillNative,
           ratio(f.fillVesk, f.fillNative));
    const struct {
        const char* pszName;
        const Summary& vesk;
        const Summary& native;
    } rows[] = { { "wheel", f.wheelVesk, f.wheelNative }, { "jump", f.jumpVesk, f.jumpNative } };
    for (const auto& r : rows)
        printf("%-8s | %10.1f (%3.0f%%) %10.1f (%3.0f%%) %7.2f\n", r.pszName, r.vesk.median, r.vesk.iqrPercent,
               r.native.median, r.native.iqrPercent, ratio(r.vesk.median, r.native.median));
    // Ends each figure's name with the row count, as in "listbox_wheel_vesk_n100000".
    const std::string n = "_n" + std::to_string(f.nRows);
    printf("\nlistbox_append_vesk%s %.6g us\nlistbox_append_native%s %.6g us\n", n.c_str(), f.fillVesk, n.c_str(),
           f.fillNative);
    for (const auto& r : rows) {
        printf("listbox_%s_vesk%s %.6g us\nlistbox_%s_vesk%s_iqr %.6g %%\n", r.pszName, n.c_str(), r.vesk.median,
               r.pszName, n.c_str(), r.vesk.iqrPercent);
        printf("listbox_%s_native%s %.6g us\nlistbox_%s_native%s_iqr %.6g %%\n", r.pszName, n.c_str(),
               r.native.median, r.pszName, n.c_str(), r.native.iqrPercent);
        printf("listbox_%s_ratio%s %.6g x\n", r.pszName, n.c_str(), ratio(r.vesk.median, r.native.median));
    }
    fflush(stdout);
}

} // namespace VeskBench
