#pragma once

// Helpers shared by the test programs: message pumping, real input, pixel
// capture and PNG output. Everything runs on the calling (UI) thread.
#include "Vesk.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace VeskTest {

// 32-bit pixels, top row first, each 0xAARRGGBB.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;

    bool Empty() const { return width <= 0 || height <= 0; }
    uint32_t At(int x, int y) const;
    // The colour without alpha, 0x00RRGGBB.
    uint32_t RgbAt(int x, int y) const { return At(x, y) & 0x00FFFFFF; }
};

// A Windows colour (COLORREF) as the 0x00RRGGBB that Pixels::RgbAt answers.
inline uint32_t RgbOf(COLORREF c)
{
    return (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
}

// A 32-bit top-down DIB header: row 0 is the top row, as Pixels stores it.
BITMAPINFO TopDown32(int width, int height);
// A plain window of a class registered (once) with the procedure; parent
// HWND_MESSAGE makes a message-only window.
HWND MakePlainWindow(const wchar_t* pszClass, WNDPROC pfnProc, HWND hParent, DWORD dwStyle, int cx = 0, int cy = 0);

// Runs the thread's messages until the queue has stayed empty for idleMs,
// or maxMs have passed. Returns false if a WM_QUIT was seen (it is re-posted).
bool PumpUntilIdle(unsigned idleMs = 30, unsigned maxMs = 3000);
// Runs messages for a fixed time.
void PumpFor(unsigned ms);
// Runs messages until done() is true or timeoutMs pass; returns done().
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 3000);

// Synthesised input through SendInput; the coordinates are client
// coordinates of hWnd. The window should be visible and in front.
void MoveMouse(HWND hWnd, int x, int y);
void Click(HWND hWnd, int x, int y);
// The left button alone, at a client point (safe from any thread).
void MouseDown(HWND hWnd, int x, int y);
void MouseUp(HWND hWnd, int x, int y);
void KeyDown(WORD vk);
void KeyUp(WORD vk);

// Mouse messages sent straight to a window, in client coordinates, for tests
// that need no real pointer: a move, a left press, a left release, and the
// three in a row.
void SendMove(HWND hWnd, int x, int y, WPARAM keys = 0);
void SendDown(HWND hWnd, int x, int y);
void SendUp(HWND hWnd, int x, int y);
void SendClick(HWND hWnd, int x, int y);

// Sets the thread's key state as the keyboard would (the paint manager reads
// the modifier code from it); all keys up again on destruction.
struct HeldKeys {
    explicit HeldKeys(std::initializer_list<BYTE> keys = {})
    {
        BYTE state[256] = {};
        for (BYTE vk : keys)
            state[vk] = 0x80;
        SetKeyboardState(state);
    }
    ~HeldKeys()
    {
        BYTE state[256] = {};
        SetKeyboardState(state);
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;
};

// Repaints the window and reads its client area back from the screen.
Pixels CaptureClient(HWND hWnd);
// Reads a bitmap (DDB or DIB section) into 32-bit pixels.
Pixels CaptureBitmap(HBITMAP hBitmap);
// Draws into a fresh 32-bit top-down DIB section through a callback that gets
// its memory DC; returns the pixels.
Pixels RenderToDib(int width, int height, const std::function<void(HDC)>& draw);

// Writes pixels as PNG through the GDI+ encoder. Needs GDI+ started.
bool SavePng(const Pixels& pixels, const std::wstring& path);
// An image file as 32-bit pixels (frame nFrame of an animation); empty if
// GDI+ cannot decode it.
Pixels LoadImagePixels(const std::wstring& path, int nFrame = 0);
// Where a test puts files a person may want to look at (created on demand).
std::wstring ArtifactPath(const std::wstring& fileName);

// The library's own Open Sans Regular, loaded from vesk.dll's resources into
// a private collection: a face every machine has, so text measures do not
// depend on the fonts installed. Null if the resource cannot be read.
Gdiplus::FontFamily* LibraryFontFamily();

// The test program's folder, with its trailing backslash.
std::wstring ProgramFolder();
// <program folder>\skins\theme1\ (the library's skins folder), created on
// demand. The folders stay: other test programs of the build share them.
std::wstring SkinsFolder();
// A PNG of colours.size() frames side by side, frame i filled with
// colours[i] (0xAARRGGBB).
bool WriteStrip(const std::wstring& path, int width, int height, const std::vector<uint32_t>& colours);
// The same with the frames stacked top to bottom, each frameHeight high.
bool WriteStackedStrip(const std::wstring& path, int width, int frameHeight, const std::vector<uint32_t>& colours);
bool WriteBytes(const std::wstring& path, const void* data, size_t size);
// An animated GIF of colours.size() opaque frames, frame i filled with
// colours[i], each shown for delayCs hundredths of a second.
bool WriteGifFrames(const std::wstring& path, int width, int height, const std::vector<uint32_t>& colours,
                    int delayCs = 10);

// A file in the skins folder for the life of a test. Each test program
// gives its files a name prefix of its own, so that programs running at the
// same time never meet each other's files.
//
// A file of that name the build put there (the default skin's images are
// named by the library) is moved aside for the test and put back after it.
class SkinFile {
public:
    explicit SkinFile(const std::wstring& name)
        : m_name(name), m_path(SkinsFolder() + m_name), m_saved(m_path + L".saved-by-test")
    {
        DeleteFileW(m_saved.c_str());
        m_bSaved = MoveFileW(m_path.c_str(), m_saved.c_str()) != 0;
    }
    ~SkinFile()
    {
        Remove();
        if (m_bSaved)
            MoveFileW(m_saved.c_str(), m_path.c_str());
    }
    SkinFile(const SkinFile&) = delete;
    SkinFile& operator=(const SkinFile&) = delete;

    bool Png(int width, int height, const std::vector<uint32_t>& colours = { 0xFF3060A0 })
    {
        return WriteStrip(m_path, width, height, colours);
    }
    bool Text(const char* text) { return WriteBytes(m_path, text, strlen(text)); }
    bool Gif(int width, int height, const std::vector<uint32_t>& colours)
    {
        return WriteGifFrames(m_path, width, height, colours);
    }
    // Images loaded from the file keep it open: delete them first.
    void Remove() { DeleteFileW(m_path.c_str()); }
    const wchar_t* Name() const { return m_name.c_str(); }
    const wchar_t* Path() const { return m_path.c_str(); }

private:
    std::wstring m_name;
    std::wstring m_path;
    std::wstring m_saved;
    bool m_bSaved = false;
};

// Opens a control's cached picture to a test: every look it keeps, side by
// side, as its last rebuild left them.
template <class T>
class PictureProbe : public T {
public:
    using T::T;
    Pixels Picture() const
    {
        const Vesk::CSize size = this->m_sizeMemDC;
        HDC hdcPicture = this->m_hMemDC;
        return RenderToDib(size.cx, size.cy,
                           [&](HDC hdc) { BitBlt(hdc, 0, 0, size.cx, size.cy, hdcPicture, 0, 0, SRCCOPY); });
    }
};

// The face GDI actually chose for a font (what GetTextFaceW reports).
std::wstring GdiFaceOf(HFONT hFont);

// A shown window of this thread with the title (a combo's drop-down is
// "ComboWnd", a menu "Menu Window"); null when there is none.
HWND FindShownWindow(const wchar_t* pszTitle);
// The drop-down window of this thread, if one is open.
inline HWND FindDropDown()
{
    return FindShownWindow(L"ComboWnd");
}
// The library's selection colour as Pixels::RgbAt reads it.
inline uint32_t SelectionRgb()
{
    return Vesk::Manager::GetSelectColor().GetValue() & 0x00FFFFFF;
}

// True when the program runs under Wine (for skipping what Wine lacks).
bool RunningOnWine();

// Objects whose memory faults on every touch once they are deleted: a
// Trapped<T> lives in pages of its own, which become inaccessible (and stay
// reserved, so nothing reuses them) when it is deleted. A FreedTouchWatch
// notes every access to such pages while it lives: window procedures may
// swallow the fault itself, so a crash alone would not show it.
struct FreedPages {
    static void* Allocate(size_t size);
    static void Free(void* p, size_t size);
};

template <class T>
class Trapped : public T {
public:
    using T::T;
    static void* operator new(size_t size) { return FreedPages::Allocate(size); }
    static void operator delete(void* p, size_t size) { FreedPages::Free(p, size); }
};

class FreedTouchWatch {
public:
    FreedTouchWatch();
    ~FreedTouchWatch();
    FreedTouchWatch(const FreedTouchWatch&) = delete;
    FreedTouchWatch& operator=(const FreedTouchWatch&) = delete;
    // A freed Trapped object was read or written since the watch began.
    bool Touched() const;
    // Trapped objects deleted since the watch began.
    int Deleted() const;

private:
    void* m_handler;
};

// A plain skinned window for tests: records the messages it receives and lets
// a test hook any of them.
class TestWindow : public Vesk::MWindow {
public:
    std::vector<unsigned int> messages;
    std::function<bool(unsigned int, unsigned int, long, long&)> hook;
    std::function<void(HWND)> onDestroy;
    int initDialogCalls = 0;

    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    int OnInitDialog() override;
    void OnDestroyMessage(HWND hWnd) override;
    bool Received(unsigned int uMsg) const;
    // Accessors for the protected handle members.
    WNDPROC OldProc() const { return m_pfnOldWndProc; }
};

// A control that fills itself with one colour through its cached picture and
// counts how often it had to draw that picture.
class SolidControl : public Vesk::MControl {
public:
    SolidControl(Vesk::MObject* pParent, unsigned int uID, Vesk::CRect rect, COLORREF clr = RGB(200, 40, 40))
        : MControl(pParent, uID, rect), colour(clr)
    {
    }
    COLORREF colour;
    int redraws = 0;

protected:
    void DrawControl(HDC& hdc, Vesk::CRect rcPaint) override;
};

// A solid control that logs its handler calls into a list, as
// "move:7@3,4" (kind, id, point), "down", "up", "dbl", "rdown",
// "wheel+"/"wheel-" and "key:7" ("key:7!" when its shortcut matched); the
// mouse and wheel handlers answer `claims`. It counts timer ticks and focus
// changes, and runs a test's code from its move and timer handlers.
class LoggingControl : public SolidControl {
public:
    LoggingControl(Vesk::MObject* pParent, unsigned int uID, Vesk::CRect rect, std::vector<std::string>& log,
                   COLORREF clr = RGB(200, 40, 40))
        : SolidControl(pParent, uID, rect, clr), log(log)
    {
    }
    static std::string Tag(const char* pszWhat, unsigned int uID, Vesk::CPoint pt);

    std::vector<std::string>& log;
    int claims = 1;
    int timerResult = 0;    // what the timer handler answers
    int timerCalls = 0;
    DWORD timerThread = 0;  // the thread of the last tick
    int focusGained = 0, focusLost = 0;
    std::function<void()> onTimer;  // runs inside the timer handler
    std::function<void()> onMove;   // runs inside the move handler

protected:
    int OnControlMouseMove(unsigned int nFlags, Vesk::CPoint pt) override;
    int OnControlLButtonDown(unsigned int nFlags, Vesk::CPoint pt) override;
    int OnControlLButtonUp(unsigned int nFlags, Vesk::CPoint pt) override;
    int OnControlLButtonDblClk(unsigned int nFlags, Vesk::CPoint pt) override;
    int OnControlRButtonDown(unsigned int nFlags, Vesk::CPoint pt) override;
    int OnControlScroll(int nKind, unsigned int nDirection, Vesk::CPoint pt) override;
    int OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier) override;
    int OnControlTimer() override;
    int SetControlFocus(int bFocus) override;
};

// A skinned window with a paint manager, wired as the library's dialog is:
// the paint manager gets every message after the hook, reports from the
// controls are recorded, and repaint requests reach the paint manager.
// Create it with Open(); controls made with pm.CreateControl(this, ...) have
// the window as parent.
class HostWindow : public Vesk::MWindow, public Vesk::MObject {
public:
    struct Report {
        unsigned id, code, wParam;
        long lParam;
    };
    Vesk::PaintManager pm;
    std::vector<Report> reports;
    // Runs before the paint manager; return true to answer the message with result.
    std::function<bool(unsigned int, unsigned int, long, long&)> hook;
    // Runs for each report, after it is recorded.
    std::function<void(const Report&)> onReport;

    ~HostWindow() override;
    // A visible popup window of the given client size at (x, y) on screen,
    // in front and active; false when it could not be created.
    bool Open(int cx, int cy, int x = 40, int y = 40, DWORD dwExStyle = 0);
    void Close();

    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    int PreTranslateMessage(MSG* pMsg) override;
    int OnInitDialog() override;
    void OnDestroyMessage(HWND hWnd) override;
    long OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam) override;
    long OnControlUpdate(Vesk::CRect rect, int bRebuild, Vesk::MControl* pControl) override;
    HWND Handle() const { return m_hWnd; }
};

// A real skinned dialog for control tests: modeless, shown in front, painted
// without the paint pause, with every report of its controls recorded. A
// press that no control takes would start the system's window-move loop,
// which needs a window manager: the dialog counts those instead.
// Controls: dlg.CreateControl(L"MButton", ...), or dlg.Add(new ...) for
// controls made with their constructors (parent = &dlg).
class ReportDialog : public Vesk::MDialog {
public:
    struct Report {
        unsigned id, code, wParam;
        long lParam;
    };
    std::vector<Report> reports;
    // Runs for each report, after it is recorded; its result is returned.
    std::function<long(const Report&)> onReport;
    int captionDrags = 0;

    ~ReportDialog() override;
    // A visible dialog of the given client size at (x, y) on screen.
    bool Open(int cx, int cy, int x = 40, int y = 40);
    void Close();
    HWND Handle() const { return m_hWnd; }
    Vesk::PaintManager& Manager() { return m_PaintManager; }
    // Appends a control made by its constructor to the dialog's controls.
    template <class T>
    T* Add(T* pControl)
    {
        m_PaintManager.AddControl(pControl, 1);
        return pControl;
    }
    // Runs n ticks of the window's multimedia timer, sent as the timer's
    // own message. The timer is started on first use with a period long
    // enough that only these ticks come.
    void Tick(int n = 1);
    // How many reports of this id and code arrived; the codes of one id.
    int Count(unsigned id, unsigned code) const;
    std::vector<unsigned> Codes(unsigned id) const;

    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override;
    long OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam) override;
};

} // namespace VeskTest
