#pragma once

// The two windows the benchmark compares, built the same way: N buttons in
// a grid over a 1 024 x 768 client area. VeskScene is a skinned dialog of
// MButtons; NativeScene a plain top-level window of BUTTON children.
#include "Vesk.h"

#include <vector>

namespace VeskBench {

const int kClientWidth = 1024;
const int kClientHeight = 768;

// Cell i of a grid of n cells over the client area, one pixel inset, with
// about as many columns per row as the client's aspect asks.
RECT GridRect(int i, int n);
POINT GridCentre(int i, int n);

// Private bytes of the process: PrivateUsage of GetProcessMemoryInfo, or,
// where that reads 0, the committed private pages of the address space.
size_t PrivateBytes();
// Which of the two the last PrivateBytes call used.
const char* PrivateBytesSource();

// Registers a window class of the program once (later calls find it) and
// returns its name.
const wchar_t* BenchClass(const wchar_t* pszName, WNDPROC pfnProc, HBRUSH hBackground);

// Runs the thread's queued messages, returning when the queue is empty.
void Pump();
// Lets the window system finish what earlier scenes left it (under Wine the
// X server may still be drawing a large paint's pictures for a while, which
// slows every call that waits for it), then pumps: before each timed series.
void Settle();

class VeskScene {
public:
    VeskScene();
    ~VeskScene();
    VeskScene(const VeskScene&) = delete;
    VeskScene& operator=(const VeskScene&) = delete;

    HWND Window() const;
    // Creates the n buttons, each with the default skin's push strip.
    void Populate(int n);
    int Count() const { return m_nCount; }
    // Paints what is pending (the first paint after Populate).
    void Paint();
    // Every cached picture current: the whole client repainted.
    void RepaintWarm();
    // Makes every control's picture stale, for a cold repaint after it.
    void MarkStale();
    // A move to the centre of button i and the repaint it causes.
    void HoverTo(int i);
    // A single-line edit over the first cell, its native edit open.
    void OpenEdit();
    // A character typed into the open edit (alternately a letter and
    // Backspace, so the text keeps its length), the change mirrored into
    // the control's title and everything it repaints painted.
    void TypeChar(int i);

private:
    class Dialog;
    Dialog* m_pDialog;
    int m_nCount = 0;
    HWND m_hEdit = nullptr;
};

class NativeScene {
public:
    NativeScene();
    ~NativeScene();
    NativeScene(const NativeScene&) = delete;
    NativeScene& operator=(const NativeScene&) = delete;

    HWND Window() const { return m_hWnd; }
    void Populate(int n);
    int Count() const { return (int)m_vecButtons.size(); }
    void Paint();
    void RepaintAll();
    // The system's hit test of the child under the point, the move sent to
    // it, and the repaint of the two buttons whose look a hover changes.
    void HoverTo(int i);
    // A native EDIT child over the first cell, focused; the same typing.
    void OpenEdit();
    void TypeChar(int i);

private:
    HWND m_hWnd = nullptr;
    HWND m_hHot = nullptr;
    HWND m_hEdit = nullptr;
    std::vector<HWND> m_vecButtons;
};

// The platform's floors for a small paint and a message, measured beside
// the scenes: a plain window whose WM_PAINT only blits the update rectangle
// from a kept 32-bit section (the least a kept-picture paint can cost), and
// a window procedure that does nothing with the mouse moves sent to it.
class FloorWindow {
public:
    FloorWindow();
    ~FloorWindow();
    FloorWindow(const FloorWindow&) = delete;
    FloorWindow& operator=(const FloorWindow&) = delete;

    HWND Window() const { return m_hWnd; }
    // InvalidateRect of rc, then UpdateWindow: one blit of rc.
    void PaintRect(const RECT& rc);
    // A WM_MOUSEMOVE sent to the window, which returns 0 at once.
    void SendMove(int x, int y);

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd = nullptr;
    HDC m_hdcKept = nullptr;
    HBITMAP m_hKept = nullptr;
    HGDIOBJ m_hOld = nullptr;
};

// Typing into a rich-text field: a 400 x 240 multi-line field, focused, and
// one character typed (WM_CHAR) with the repaint it causes. The Vesk field is
// an MRichEdit on the windowless text services; the native one a rich-edit
// window of the same services.
class RichTypingScene {
public:
    explicit RichTypingScene(bool bNative);
    ~RichTypingScene();
    RichTypingScene(const RichTypingScene&) = delete;
    RichTypingScene& operator=(const RichTypingScene&) = delete;

    // Types the step's character; every few hundred the text starts again.
    void Type(int step);

private:
    class Dialog;
    Dialog* m_pDialog = nullptr;  // Vesk
    HWND m_hWnd = nullptr;        // native: the top-level window...
    HWND m_hEdit = nullptr;       // ...and its rich-edit child
};

} // namespace VeskBench
