#pragma once

#include "core/Types.h"
#include "core/Gdiplus.h"

namespace Vesk {

class MWindow;

// Process-wide settings and services: the host's module handle, GDI+ and OLE
// start-up, the default text face and size, the theme folder, the selection
// colour, a registry of the host's windows and the standard message loop.
// Everything here belongs to the host's user-interface thread.
class VESK_API Manager {
public:
    Manager& operator=(const Manager& other);
    Manager& operator=(Manager&& other);

    // The host's module: window classes are registered under it, and images
    // and icons named by resource id come from it. Null until set.
    static void SetInstance(HINSTANCE hInstance);
    static HINSTANCE GetInstance();

    // Starts GDI+, COM and OLE on the calling thread (OLE drag and drop needs
    // it), and empties the window registry. UnInitGdiplus undoes all of it and
    // must come after every image, font and brush of the library is released.
    static void InitGdiplus();
    static void UnInitGdiplus();

    // Defaults copied by text controls when they are constructed.
    static void SetFont(CString strFontName, int nFontWidth);
    static void SetFontName(CString strFontName);
    static CString GetFontName();
    static int GetFontWidth();

    // The default look, off unless the host turns it on: a control that has
    // no image when it receives its paint manager (made by a factory, or
    // added to a window or panel) then takes its family's default image from
    // the skins folder, as docs/skin.md lists them, so a check box shows its
    // box and a button its face without SetImage. Images set later replace
    // it. Controls made before the call keep what they have.
    static void SetDefaultLook(int bEnable);
    static int GetDefaultLook();

    static Gdiplus::Color GetSelectColor();
    static CString GetTheme();

    // A registry of the host's windows, for the host; the library never
    // reads it. A window entered twice is one entry.
    static void AddWnd(MWindow* pWnd);
    static void DeleteWnd(MWindow* pWnd);

    // Runs the thread's message loop until WM_QUIT. While Alt and F4 are both
    // held, messages are dropped, so Alt+F4 cannot close a library window.
    static void MessageLoop();
    // 1 while Alt and F4 are both held (the host's own loop drops the message).
    static int PreTranslateMessage(MSG* pMsg);

private:
    static HINSTANCE m_hInstance;
    static ULONG_PTR m_gdiplusToken;
    static Gdiplus::GdiplusStartupInput m_gdiplusStartupInput;
    static CString m_fontname;
    static int m_fontwidth;
    static Gdiplus::Color m_select_color;
};

// The library's trace hook: accepts a printf-style format and does nothing.
VESK_API void M_Trace(const wchar_t* pszFormat, ...);

} // namespace Vesk
