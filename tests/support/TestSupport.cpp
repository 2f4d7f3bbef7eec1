/*
 * Drives windows from a test, reads back what they drew and records what they received. Input goes
 * in either through SendInput, which needs the message pumps to deliver it, or as messages sent
 * straight to a window procedure. Pictures come out as Pixels, the common form for screen
 * captures, bitmaps, DIB renderings and image files, and the strip writers build the same form to
 * save it as PNG. The window and control classes append to logs and counters, then run a test's
 * callback, so a test opens a window, acts, pumps and inspects the records. Freed-memory tracking
 * rests on global state shared by the allocator, the exception handler and the watch.
 */
#include "TestSupport.h"

#include "core/Internal.h"

#include "GifWriter.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <cstdlib>

namespace VeskTest {

// A point outside the picture answers 0, the same value as a fully transparent black pixel, so a
// test expecting black should check the size too. Inside, rows follow each other without padding:
// in a picture 4 wide, At(1, 2) reads index 2 * 4 + 1 = 9.
uint32_t Pixels::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return argb[(size_t)y * (size_t)width + (size_t)x];
}

BITMAPINFO TopDown32(int width, int height)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // The negative height is what makes the rows run top to bottom; a positive one would put the
    // bottom row first and flip every picture. At 32 bits a row needs no padding, so the rows fit
    // a plain width * height vector.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

// The first registration of a class name fixes its procedure: a later call with the same name and
// another pfnProc still creates a window that runs the first one. Use a name of its own for each
// procedure.
HWND MakePlainWindow(const wchar_t* pszClass, WNDPROC pfnProc, HWND hParent, DWORD dwStyle, int cx, int cy)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = pfnProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = pszClass;
    RegisterClassW(&wc);  // a second registration of the class fails harmlessly
    return CreateWindowExW(0, pszClass, L"", dwStyle, 0, 0, cx, cy, hParent, nullptr, wc.hInstance, nullptr);
}

namespace {

// Takes at most one message and returns false when the queue was empty. WM_QUIT is not dispatched
// but noted in sawQuit with its exit code; since it has been removed from the queue, the caller
// has to post it again.
bool PumpOnce(bool& sawQuit, int& quitCode)
{
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (msg.message == WM_QUIT) {
        sawQuit = true;
        quitCode = (int)msg.wParam;
        return true;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void SendMouse(DWORD flags, int screenX, int screenY)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // Absolute mouse input runs from 0 to 65535 across the primary screen, so the last pixel must
    // map to 65535; adding half the width keeps the division from always falling short. With a
    // width of 1920, x = 1919 gives (1919 * 65535 + 960) / 1919 = 65535 and x = 0 gives 0. The
    // 64-bit product cannot overflow, and the divisor stays at least 1.
    in.mi.dx = (LONG)(((long long)screenX * 65535 + cx / 2) / (cx > 1 ? cx - 1 : 1));
    in.mi.dy = (LONG)(((long long)screenY * 65535 + cy / 2) / (cy > 1 ? cy - 1 : 1));
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

void SendKey(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    // The scan code is filled in as well, so that the resulting key messages carry one in their
    // lParam as those of a real key do.
    in.ki.wScan = (WORD)MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof(in));
}

// Width and height are set only after GetDIBits has delivered every row, so any failure comes back
// as a picture whose Empty() is true. The bitmap must not be selected into a device context during
// the call.
Pixels FromDib(HDC hdc, HBITMAP hBitmap, int width, int height)
{
    Pixels out;
    if (width <= 0 || height <= 0)
        return out;
    BITMAPINFO bi = TopDown32(width, height);
    out.argb.resize((size_t)width * (size_t)height);
    if (GetDIBits(hdc, hBitmap, 0, (UINT)height, out.argb.data(), &bi, DIB_RGB_COLORS) != height) {
        out.argb.clear();
        return out;
    }
    out.width = width;
    out.height = height;
    return out;
}

// Looks up the encoder by MIME type and leaves *clsid untouched when it returns false.
bool PngEncoder(CLSID* clsid)
{
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // GDI+ asks for size bytes, more than count structures take, because the strings they point to
    // lie in the same block. The class id is therefore copied out before the buffer goes.
    std::vector<unsigned char> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (codecs[i].MimeType && wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}

} // namespace

// Each message handled restarts the idle period, while maxMs bounds the whole call, so a window
// that keeps posting to itself cannot hold the test forever. Running into maxMs still returns
// true; false means WM_QUIT alone.
bool PumpUntilIdle(unsigned idleMs, unsigned maxMs)
{
    bool sawQuit = false;
    int quitCode = 0;
    DWORD start = GetTickCount();
    DWORD lastBusy = start;
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFFF0
    // to 0x00000010 it gives 32 ms.
    while (GetTickCount() - start < maxMs) {
        if (PumpOnce(sawQuit, quitCode)) {
            lastBusy = GetTickCount();
            if (sawQuit)
                break;
            continue;
        }
        if (GetTickCount() - lastBusy >= idleMs)
            break;
        // Sleeps until a message arrives but 5 ms at most, so that the idle and total times are
        // checked again even when nothing comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    // The quit message was taken off the queue above; posting it again lets an outer message loop
    // end too.
    if (sawQuit)
        PostQuitMessage(quitCode);
    return !sawQuit;
}

// The condition is never true, so the full time passes unless WM_QUIT ends the wait early.
void PumpFor(unsigned ms)
{
    PumpUntil([] { return false; }, ms);
}

// The condition is tested before each single message, so the loop stops right after the message
// that fulfilled it and leaves later ones queued.
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs)
{
    bool sawQuit = false;
    int quitCode = 0;
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start >= timeoutMs)
            break;
        if (!PumpOnce(sawQuit, quitCode))
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        if (sawQuit)
            break;
    }
    if (sawQuit)
        PostQuitMessage(quitCode);
    // Asked once more after the loop, so a condition met by the last message counts even if the
    // time ran out or WM_QUIT came. The callback must therefore bear being called again after it
    // has answered true.
    return done();
}

// Moves to a client point of the window and sends the button events there.
static void MouseAt(HWND hWnd, int x, int y, std::initializer_list<DWORD> buttons)
{
    POINT pt = { x, y };
    ClientToScreen(hWnd, &pt);
    // The move has to come first: the button events carry no MOUSEEVENTF_MOVE, so they act where
    // the pointer already is.
    SendMouse(MOUSEEVENTF_MOVE, pt.x, pt.y);
    for (DWORD flags : buttons)
        SendMouse(flags, pt.x, pt.y);
}

void MoveMouse(HWND hWnd, int x, int y) { MouseAt(hWnd, x, y, {}); }
void Click(HWND hWnd, int x, int y) { MouseAt(hWnd, x, y, { MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP }); }
void MouseDown(HWND hWnd, int x, int y) { MouseAt(hWnd, x, y, { MOUSEEVENTF_LEFTDOWN }); }
void MouseUp(HWND hWnd, int x, int y) { MouseAt(hWnd, x, y, { MOUSEEVENTF_LEFTUP }); }

void KeyDown(WORD vk) { SendKey(vk, false); }
void KeyUp(WORD vk) { SendKey(vk, true); }

// Returns an empty picture when the window does not exist. Otherwise it forces a repaint of the
// window and its children, pumps until things settle, and copies from the window's DC, so anything
// covering the window can show up in the result.
Pixels CaptureClient(HWND hWnd)
{
    Pixels out;
    RECT rc;
    if (!IsWindow(hWnd) || !GetClientRect(hWnd, &rc))
        return out;
    RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntilIdle(20, 1000);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    HDC hdcWnd = GetDC(hWnd);
    HDC hdcMem = CreateCompatibleDC(hdcWnd);
    HBITMAP hbm = CreateCompatibleBitmap(hdcWnd, w, h);
    HGDIOBJ old = SelectObject(hdcMem, hbm);
    BitBlt(hdcMem, 0, 0, w, h, hdcWnd, 0, 0, SRCCOPY);
    // GetDIBits requires a bitmap that is not selected into a device context, so it is taken out
    // before the pixels are read.
    SelectObject(hdcMem, old);
    out = FromDib(hdcMem, hbm, w, h);
    // What is on the screen is opaque, whatever the alpha bytes say.
    for (uint32_t& p : out.argb)
        p |= 0xFF000000u;
    DeleteObject(hbm);
    DeleteDC(hdcMem);
    ReleaseDC(hWnd, hdcWnd);
    return out;
}

// The size comes from the bitmap itself. A null handle, or one that is not a bitmap, gives an
// empty picture.
Pixels CaptureBitmap(HBITMAP hBitmap)
{
    BITMAP bm = {};
    if (!hBitmap || !GetObjectW(hBitmap, sizeof(bm), &bm))
        return Pixels();
    HDC hdc = CreateCompatibleDC(nullptr);
    Pixels out = FromDib(hdc, hBitmap, bm.bmWidth, bm.bmHeight);
    DeleteDC(hdc);
    return out;
}

Pixels RenderToDib(int width, int height, const std::function<void(HDC)>& draw)
{
    Pixels out;
    if (width <= 0 || height <= 0)
        return out;
    BITMAPINFO bi = TopDown32(width, height);
    void* bits = nullptr;
    HBITMAP hbm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!hbm || !bits)
        return out;
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, hbm);
    draw(hdc);
    // GDI may still hold drawing calls in its batch; without the flush the bits read below could
    // lack the last of them.
    GdiFlush();
    out.width = width;
    out.height = height;
    // The pixels are copied here because the memory behind bits belongs to the DIB section and
    // goes with DeleteObject.
    out.argb.assign(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + (size_t)width * (size_t)height);
    SelectObject(hdc, old);
    DeleteDC(hdc);
    DeleteObject(hbm);
    return out;
}

bool SavePng(const Pixels& pixels, const std::wstring& path)
{
    if (pixels.Empty())
        return false;
    CLSID clsid;
    if (!PngEncoder(&clsid))
        return false;
    // Captured screen pixels carry no alpha: written as they are they would be
    // invisible, so a picture without any alpha is written opaque.
    std::vector<uint32_t> data = pixels.argb;
    if (std::none_of(data.begin(), data.end(), [](uint32_t p) { return (p >> 24) != 0; }))
        for (uint32_t& p : data)
            p |= 0xFF000000u;
    // This constructor wraps the given memory instead of copying it, so data must outlive bitmap;
    // being declared earlier, it is destroyed later.
    Gdiplus::Bitmap bitmap(pixels.width, pixels.height, pixels.width * 4, PixelFormat32bppARGB,
                           reinterpret_cast<BYTE*>(data.data()));
    return bitmap.Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
}

// Frame 0 is what a freshly opened image shows, so only higher frames are selected. A frame number
// the file does not have gives an empty picture, as a decoding failure does.
Pixels LoadImagePixels(const std::wstring& path, int nFrame)
{
    Pixels out;
    Gdiplus::Bitmap bitmap(path.c_str());
    if (bitmap.GetLastStatus() != Gdiplus::Ok || bitmap.GetWidth() == 0 || bitmap.GetHeight() == 0)
        return out;
    if (nFrame > 0 && bitmap.SelectActiveFrame(&Gdiplus::FrameDimensionTime, (UINT)nFrame) != Gdiplus::Ok)
        return out;
    Gdiplus::Rect rect(0, 0, (INT)bitmap.GetWidth(), (INT)bitmap.GetHeight());
    Gdiplus::BitmapData data = {};
    if (bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return out;
    out.width = rect.Width;
    out.height = rect.Height;
    out.argb.resize((size_t)rect.Width * rect.Height);
    for (int y = 0; y < rect.Height; ++y) {
        // Rows are found through the stride, which may be wider than the pixels or negative for
        // bottom-up data; the signed offset keeps the negative case working.
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + (ptrdiff_t)y * data.Stride);
        std::copy(row, row + rect.Width, out.argb.begin() + (size_t)y * rect.Width);
    }
    bitmap.UnlockBits(&data);
    return out;
}

// The folder lies beside the program's own: for C:\b\bin\t.exe the file a.png becomes
// C:\b\bin\..\artifacts\a.png. Creating a folder that already exists just fails, which is why the
// result is not looked at.
std::wstring ArtifactPath(const std::wstring& fileName)
{
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring dir(exe);
    size_t slash = dir.find_last_of(L"\\/");
    dir = slash == std::wstring::npos ? std::wstring(L".") : dir.substr(0, slash);
    dir += L"\\..\\artifacts";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir + L"\\" + fileName;
}

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Keeps everything up to and including the last separator. If there is none, npos + 1 wraps to
    // 0 and the result is an empty string.
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// CreateDirectoryW makes one level at a time, so the parent has to be created before the theme
// folder.
std::wstring SkinsFolder()
{
    std::wstring skins = ProgramFolder() + L"skins\\";
    CreateDirectoryW(skins.c_str(), nullptr);
    skins += L"theme1\\";
    CreateDirectoryW(skins.c_str(), nullptr);
    return skins;
}

bool WriteStrip(const std::wstring& path, int width, int height, const std::vector<uint32_t>& colours)
{
    if (width <= 0 || height <= 0 || colours.empty())
        return false;
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.argb.resize((size_t)width * height);
    int frames = (int)colours.size();
    int frameWidth = width / frames;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int f = frameWidth ? x / frameWidth : 0;
            // The last frame takes the pixels left over by the division: with width 10 and 3
            // colours a frame is 3 wide, and x = 9 gives frame 3, held to 2. With more colours
            // than pixels across, frameWidth is 0 and the whole picture gets the first colour.
            pixels.argb[(size_t)y * width + x] = colours[f < frames ? f : frames - 1];
        }
    return SavePng(pixels, path);
}

// An existing file is replaced. False means that it could not be opened or that fewer than size
// bytes were written.
bool WriteBytes(const std::wstring& path, const void* data, size_t size)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file)
        return false;
    bool ok = fwrite(data, 1, size, file) == size;
    fclose(file);
    return ok;
}

std::wstring GdiFaceOf(HFONT hFont)
{
    // GDI settles on a real face only when the font is selected into a device context; a memory DC
    // is enough. The old font goes back before the DC is deleted, and hFont stays the caller's.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, hFont);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    DeleteDC(dc);
    return face;
}

namespace {

// Carries the wanted title into the enumeration callback and the match back out, through its
// LPARAM.
struct TitleSearch {
    const wchar_t* pszTitle;
    HWND hFound;
};

BOOL CALLBACK MatchTitle(HWND hWnd, LPARAM lParam)
{
    auto& search = *reinterpret_cast<TitleSearch*>(lParam);
    // Longer titles are cut to 63 characters, so a search title beyond that length finds nothing.
    wchar_t title[64] = {};
    GetWindowTextW(hWnd, title, 64);
    if (wcscmp(title, search.pszTitle) != 0 || !IsWindowVisible(hWnd))
        return TRUE;
    search.hFound = hWnd;
    // FALSE ends the enumeration, so the first visible match is the one reported.
    return FALSE;
}

} // namespace

HWND FindShownWindow(const wchar_t* pszTitle)
{
    TitleSearch search = { pszTitle, nullptr };
    EnumThreadWindows(GetCurrentThreadId(), MatchTitle, (LPARAM)&search);
    return search.hFound;
}

bool RunningOnWine()
{
    // Wine's ntdll exports wine_get_version, which the one of Windows does not have.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

namespace {

// A half-open range: first belongs to the object, last is the address just past it.
struct FreedRange {
    ULONG_PTR first, last;
};
// Ranges are added and not removed. That stays correct because the pages are never released, so no
// new allocation can get an address from an old range.
std::vector<FreedRange>& FreedRanges()
{
    static std::vector<FreedRange> s_ranges;
    return s_ranges;
}
// Global because a vectored exception handler receives no context pointer. Both values are reset
// when a watch is constructed, so watches should not overlap: a second would wipe what the first
// has seen.
volatile LONG g_freedTouched = 0;
volatile LONG g_freedDeleted = 0;

// For an access violation the second parameter is the address touched. The handler only takes note
// and lets the search go on, so the fault then proceeds as it would without a watch.
LONG CALLBACK WatchFreedPages(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        const ULONG_PTR address = record->ExceptionInformation[1];
        for (const FreedRange& range : FreedRanges())
            if (address >= range.first && address < range.last)
                InterlockedExchange(&g_freedTouched, 1);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

// Ends the program on failure, because an operator new that may throw must not return null.
void* FreedPages::Allocate(size_t size)
{
    void* p = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!p)
        abort();
    return p;
}

// Protection works on whole pages, but the recorded range covers just the object's bytes: for a
// 100-byte object a later access at offset 200 faults too, yet does not count as a touch.
void FreedPages::Free(void* p, size_t size)
{
    DWORD old = 0;
    VirtualProtect(p, size, PAGE_NOACCESS, &old);
    FreedRanges().push_back({ (ULONG_PTR)p, (ULONG_PTR)p + size });
    InterlockedIncrement(&g_freedDeleted);
}

// The argument 1 puts the handler at the front, ahead of frame-based handlers, so it sees faults
// that a window procedure's caller would swallow.
FreedTouchWatch::FreedTouchWatch() : m_handler(AddVectoredExceptionHandler(1, WatchFreedPages))
{
    InterlockedExchange(&g_freedTouched, 0);
    InterlockedExchange(&g_freedDeleted, 0);
}

FreedTouchWatch::~FreedTouchWatch()
{
    RemoveVectoredExceptionHandler(m_handler);
}

bool FreedTouchWatch::Touched() const { return g_freedTouched != 0; }
int FreedTouchWatch::Deleted() const { return (int)g_freedDeleted; }

long TestWindow::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    // Recorded before the hook runs, so Received() also finds messages the hook answered itself.
    messages.push_back(uMsg);
    long result = 0;
    if (hook && hook(uMsg, wParam, lParam, result))
        return result;
    return MWindow::OnWindowMessage(uMsg, wParam, lParam);
}

int TestWindow::OnInitDialog()
{
    ++initDialogCalls;
    return 1;
}

void TestWindow::OnDestroyMessage(HWND hWnd)
{
    if (onDestroy)
        onDestroy(hWnd);
}

bool TestWindow::Received(unsigned int uMsg) const
{
    return std::find(messages.begin(), messages.end(), uMsg) != messages.end();
}

} // namespace VeskTest

// The lookup runs once and its outcome is kept, null included, so a first call that fails decides
// for the rest of the run. Callers share the one family and must not delete it.
Gdiplus::FontFamily* VeskTest::LibraryFontFamily()
{
    // Kept for the whole run: families of a collection die with it.
    static Gdiplus::PrivateFontCollection* s_fonts = nullptr;
    static Gdiplus::FontFamily* s_family = [] {
        HMODULE lib = Vesk::Internal::LibraryModule();
        HRSRC res = lib ? FindResourceW(lib, MAKEINTRESOURCEW(112), L"TTF") : nullptr;
        HGLOBAL data = res ? LoadResource(lib, res) : nullptr;
        if (!data)
            return static_cast<Gdiplus::FontFamily*>(nullptr);
        s_fonts = new Gdiplus::PrivateFontCollection;
        s_fonts->AddMemoryFont(LockResource(data), (INT)SizeofResource(lib, res));
        Gdiplus::FontFamily* family = new Gdiplus::FontFamily;
        int found = 0;
        if (s_fonts->GetFamilyCount() < 1 || s_fonts->GetFamilies(1, family, &found) != Gdiplus::Ok || found != 1) {
            delete family;
            return static_cast<Gdiplus::FontFamily*>(nullptr);
        }
        return family;
    }();
    return s_family;
}

// Closing here, while this class's overrides and pm still exist, lets the destroy messages reach
// the paint manager; in the base destructor they no longer would.
VeskTest::HostWindow::~HostWindow()
{
    Close();
}

bool VeskTest::HostWindow::Open(int cx, int cy, int x, int y, DWORD dwExStyle)
{
    // A popup without a frame: the client area is the whole window.
    HWND hWnd = Create(nullptr, L"Vesk test host", WS_POPUP | WS_CLIPCHILDREN, dwExStyle,
                       Vesk::CRect(x, y, x + cx, y + cy));
    if (!hWnd)
        return false;
    ::ShowWindow(hWnd, SW_SHOW);
    ::SetForegroundWindow(hWnd);
    ::SetActiveWindow(hWnd);
    ::SetFocus(hWnd);
    ::UpdateWindow(hWnd);
    // Lets activation and the first paints finish, so that a test starts from a quiet window.
    PumpUntilIdle();
    return true;
}

void VeskTest::HostWindow::Close()
{
    // The window may already be gone, closed by the test or by a handler; then only the pumping
    // remains, so Close() can be called repeatedly.
    if (m_hWnd && IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    PumpUntilIdle(10, 500);
}

// The hook comes first, and its result counts only when it returns true. WM_ERASEBKGND is answered
// before the paint manager, so no background is erased. A nonzero answer from the paint manager
// ends the handling; zero passes the message on to MWindow.
long VeskTest::HostWindow::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    if (hook) {
        long result = 0;
        if (hook(uMsg, wParam, lParam, result))
            return result;
    }
    if (uMsg == WM_ERASEBKGND)
        return 1;
    if (long result = pm.OnWindowMessage(uMsg, wParam, lParam))
        return result;
    return MWindow::OnWindowMessage(uMsg, wParam, lParam);
}

int VeskTest::HostWindow::PreTranslateMessage(MSG* pMsg)
{
    return pm.PreTranslateMessage(pMsg);
}

int VeskTest::HostWindow::OnInitDialog()
{
    pm.Init(m_hWnd, this);
    return 1;
}

void VeskTest::HostWindow::OnDestroyMessage(HWND hWnd)
{
    pm.OnDestroyMessage(hWnd);
}

long VeskTest::HostWindow::OnBaseMessage(unsigned int nID, unsigned int nCode, unsigned int wParam, long lParam)
{
    reports.push_back(Report{ nID, nCode, wParam, lParam });
    if (onReport)
        onReport(reports.back());
    return 0;
}

long VeskTest::HostWindow::OnControlUpdate(Vesk::CRect rect, int bRebuild, Vesk::MControl* pControl)
{
    return pm.OnControlUpdate(rect, bRebuild, pControl);
}

// Fills the cached picture only when BeginCachedPicture asks for it, which is what redraws counts,
// and copies it out on every call. The rectangle starts at 0, 0 since the picture has its own
// coordinates. A changed colour shows only after the next rebuild.
void VeskTest::SolidControl::DrawControl(HDC& hdc, Vesk::CRect)
{
    if (BeginCachedPicture(hdc, m_rcControl.Width(), m_rcControl.Height())) {
        ++redraws;
        RECT all = { 0, 0, m_rcControl.Width(), m_rcControl.Height() };
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(m_hMemDC, &all, brush);
        DeleteObject(brush);
    }
    BlitCachedPicture(hdc);
}

std::string VeskTest::LoggingControl::Tag(const char* pszWhat, unsigned int uID, Vesk::CPoint pt)
{
    return std::string(pszWhat) + ":" + std::to_string(uID) + "@" + std::to_string(pt.x) + "," + std::to_string(pt.y);
}

// claims is read after onMove has run, so the callback can still decide the answer to this very
// move.
int VeskTest::LoggingControl::OnControlMouseMove(unsigned int, Vesk::CPoint pt)
{
    log.push_back(Tag("move", m_uID, pt));
    if (onMove)
        onMove();
    return claims;
}

int VeskTest::LoggingControl::OnControlLButtonDown(unsigned int, Vesk::CPoint pt)
{
    log.push_back(Tag("down", m_uID, pt));
    return claims;
}

int VeskTest::LoggingControl::OnControlLButtonUp(unsigned int, Vesk::CPoint pt)
{
    log.push_back(Tag("up", m_uID, pt));
    return claims;
}

int VeskTest::LoggingControl::OnControlLButtonDblClk(unsigned int, Vesk::CPoint pt)
{
    log.push_back(Tag("dbl", m_uID, pt));
    return claims;
}

int VeskTest::LoggingControl::OnControlRButtonDown(unsigned int, Vesk::CPoint pt)
{
    log.push_back(Tag("rdown", m_uID, pt));
    return claims;
}

int VeskTest::LoggingControl::OnControlScroll(int, unsigned int nDirection, Vesk::CPoint pt)
{
    log.push_back(Tag(nDirection ? "wheel+" : "wheel-", m_uID, pt));
    return claims;
}

int VeskTest::LoggingControl::OnControlKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nModifier)
{
    // The base handler runs first because its result decides about the "!" mark; whatever it logs
    // on the way therefore stands before this entry.
    const int shortcut = MControl::OnControlKeyDown(nChar, nRepCnt, nModifier);
    log.push_back("key:" + std::to_string(m_uID) + (shortcut ? "!" : ""));
    return shortcut;
}

// timerResult is read after onTimer, so the callback can set the answer for the current tick.
int VeskTest::LoggingControl::OnControlTimer()
{
    ++timerCalls;
    timerThread = GetCurrentThreadId();
    if (onTimer)
        onTimer();
    return timerResult;
}

// Counts calls rather than changes: a repeated call with the same value counts again.
int VeskTest::LoggingControl::SetControlFocus(int bFocus)
{
    (bFocus ? focusGained : focusLost)++;
    return MControl::SetControlFocus(bFocus);
}

// ---- ReportDialog -----------------------------------------------------------

VeskTest::ReportDialog::~ReportDialog()
{
    Close();
}

bool VeskTest::ReportDialog::Open(int cx, int cy, int x, int y)
{
    // Set before Create, so that the very first paints already run without the pause.
    m_PaintManager.SetPaintPause(0);
    if (!Create(nullptr, L"Vesk control test", WS_POPUP, 0, Vesk::CRect(x, y, x + cx, y + cy)))
        return false;
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
    ::SetActiveWindow(m_hWnd);
    ::SetFocus(m_hWnd);
    ::UpdateWindow(m_hWnd);
    PumpUntilIdle();
    return true;
}

void VeskTest::ReportDialog::Close()
{
    if (m_hWnd && IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    PumpUntilIdle(10, 500);
}

// The ticks are sent, not posted, so their handlers have finished when this returns. m_hWnd is
// checked before each one because a handler may close the dialog, and the timer id is read afresh
// each time.
void VeskTest::ReportDialog::Tick(int n)
{
    if (m_PaintManager.m_uMTimerID == 0)
        m_PaintManager.SetMTimer(60000);
    for (int i = 0; i < n && m_hWnd; ++i)
        ::SendMessageW(m_hWnd, Vesk::PaintManager::TickMessage(), (WPARAM)m_PaintManager.m_uMTimerID, 0);
}

int VeskTest::ReportDialog::Count(unsigned id, unsigned code) const
{
    int n = 0;
    for (const Report& r : reports)
        if (r.id == id && r.code == code)
            ++n;
    return n;
}

// In order of arrival, repeats included.
std::vector<unsigned> VeskTest::ReportDialog::Codes(unsigned id) const
{
    std::vector<unsigned> codes;
    for (const Report& r : reports)
        if (r.id == id)
            codes.push_back(r.code);
    return codes;
}

long VeskTest::ReportDialog::OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam)
{
    if (uMsg == WM_NCLBUTTONDOWN && wParam == HTCAPTION) {
        ++captionDrags;
        return 0;
    }
    return Vesk::MDialog::OnWindowMessage(uMsg, wParam, lParam);
}

long VeskTest::ReportDialog::OnMessage(unsigned int uID, unsigned int uCode, unsigned int wParam, long lParam)
{
    reports.push_back(Report{ uID, uCode, wParam, lParam });
    return onReport ? onReport(reports.back()) : 0;
}

// Row y belongs to frame y / frameHeight: with a height of 5, row 12 takes colours[2]. No colours
// or a frame height of 0 make an empty picture, which SavePng refuses.
bool VeskTest::WriteStackedStrip(const std::wstring& path, int width, int frameHeight,
                                 const std::vector<uint32_t>& colours)
{
    Pixels px;
    px.width = width;
    px.height = frameHeight * (int)colours.size();
    px.argb.resize((size_t)px.width * px.height);
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < width; ++x)
            px.argb[(size_t)y * width + x] = colours[(size_t)(y / frameHeight)];
    return SavePng(px, path);
}

bool VeskTest::WriteGifFrames(const std::wstring& path, int width, int height, const std::vector<uint32_t>& colours,
                              int delayCs)
{
    if (width <= 0 || height <= 0)
        return false;
    std::vector<VeskTools::GifFrame> frames;
    // Alpha is forced to opaque, so 0x003060A0 and 0xFF3060A0 give the same frame.
    for (uint32_t colour : colours)
        frames.push_back({ std::vector<uint32_t>((size_t)width * height, colour | 0xFF000000), delayCs });
    return VeskTools::WriteGif(path, width, height, frames);
}

// The handler has finished when this returns, and the real pointer does not move. Each coordinate
// is packed into 16 bits: -1 travels as 0xFFFF and reads back as -1 when taken as a signed value.
void VeskTest::SendMove(HWND hWnd, int x, int y, WPARAM keys)
{
    SendMessageW(hWnd, WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
}

void VeskTest::SendDown(HWND hWnd, int x, int y)
{
    SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

void VeskTest::SendUp(HWND hWnd, int x, int y)
{
    // The key flags are 0 because the left button no longer counts as held once its release is
    // reported.
    SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void VeskTest::SendClick(HWND hWnd, int x, int y)
{
    SendMove(hWnd, x, y);
    SendDown(hWnd, x, y);
    SendUp(hWnd, x, y);
}
