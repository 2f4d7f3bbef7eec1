// Vesk sample host: the configuration program of a gaming mouse, built the
// way a host uses the library. For now it opens one library window and paints
// it with GDI+; later it grows into a dialog that shows every control.
//
//   vesk_sample.exe                      shows the window until it is closed
//   vesk_sample.exe --screenshot FILE    shows it, saves a PNG of it and exits
#include "Vesk.h"

#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vesk;

namespace {

const int kWidth = 900;
const int kHeight = 560;

// The library carries Open Sans; the sample draws its title with it.
class EmbeddedFonts {
public:
    EmbeddedFonts()
    {
        HMODULE lib = GetModuleHandleW(L"vesk.dll");
        const unsigned ids[] = { 117, 112, 111 };
        for (unsigned id : ids) {
            HRSRC res = FindResourceW(lib, MAKEINTRESOURCEW(id), L"TTF");
            HGLOBAL data = res ? LoadResource(lib, res) : nullptr;
            if (data)
                m_fonts.AddMemoryFont(LockResource(data), (INT)SizeofResource(lib, res));
        }
        INT count = m_fonts.GetFamilyCount();
        if (count > 0) {
            m_families.reset(new Gdiplus::FontFamily[count]);
            m_fonts.GetFamilies(count, m_families.get(), &m_found);
        }
    }
    Gdiplus::FontFamily* Family(const wchar_t* name)
    {
        for (INT i = 0; i < m_found; ++i) {
            wchar_t family[LF_FACESIZE] = {};
            m_families[i].GetFamilyName(family);
            if (wcscmp(family, name) == 0)
                return &m_families[i];
        }
        return nullptr;
    }

private:
    Gdiplus::PrivateFontCollection m_fonts;
    std::unique_ptr<Gdiplus::FontFamily[]> m_families;
    INT m_found = 0;
};

void FillRoundRect(Gdiplus::Graphics& g, const Gdiplus::Brush& brush, Gdiplus::RectF r, float radius)
{
    Gdiplus::GraphicsPath path;
    float d = radius * 2;
    path.AddArc(r.X, r.Y, d, d, 180, 90);
    path.AddArc(r.X + r.Width - d, r.Y, d, d, 270, 90);
    path.AddArc(r.X + r.Width - d, r.Y + r.Height - d, d, d, 0, 90);
    path.AddArc(r.X, r.Y + r.Height - d, d, d, 90, 90);
    path.CloseFigure();
    g.FillPath(&brush, &path);
}

class SampleWindow : public MWindow {
public:
    long OnWindowMessage(unsigned int uMsg, unsigned int wParam, long lParam) override
    {
        switch (uMsg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(m_hWnd, &ps);
            Paint(hdc);
            EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_NCHITTEST: {
            // The header drags the borderless window.
            POINT pt = { (short)LOWORD(lParam), (short)HIWORD(lParam) };
            ScreenToClient(&pt);
            return pt.y < 64 ? HTCAPTION : HTCLIENT;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        }
        return MWindow::OnWindowMessage(uMsg, wParam, lParam);
    }

private:
    void Paint(HDC hdc)
    {
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        const int w = rc.right, h = rc.bottom;
        Gdiplus::Bitmap back(w, h, PixelFormat32bppARGB);
        {
            Gdiplus::Graphics g(&back);
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
            DrawScene(g, (float)w, (float)h);
        }
        Gdiplus::Graphics screen(hdc);
        screen.DrawImage(&back, 0, 0);
    }

    void DrawScene(Gdiplus::Graphics& g, float w, float h)
    {
        using namespace Gdiplus;
        LinearGradientBrush backdrop(PointF(0, 0), PointF(0, h), Color(255, 24, 26, 33), Color(255, 14, 15, 19));
        g.FillRectangle(&backdrop, 0.0f, 0.0f, w, h);

        SolidBrush header(Color(255, 30, 33, 42));
        g.FillRectangle(&header, 0.0f, 0.0f, w, 64.0f);
        SolidBrush accent(Color(0xFF3768FA));
        g.FillRectangle(&accent, 0.0f, 62.0f, w, 2.0f);

        FontFamily* semibold = m_fonts.Family(L"Open Sans Semibold");
        FontFamily* light = m_fonts.Family(L"Open Sans Light");
        FontFamily fallback(L"Tahoma");
        Font title(semibold ? semibold : &fallback, 22, FontStyleRegular, UnitPixel);
        Font body(light ? light : &fallback, 15, FontStyleRegular, UnitPixel);
        SolidBrush white(Color(255, 236, 238, 244));
        SolidBrush grey(Color(255, 140, 146, 160));
        g.DrawString(L"VESK", -1, &title, PointF(28, 16), &white);
        g.DrawString(L"Gaming mouse configuration", -1, &body, PointF(110, 22), &grey);

        // The mouse, drawn as a rounded body with a wheel and a split top.
        RectF mouse(w / 2 - 90, 120, 180, 300);
        SolidBrush shell(Color(255, 44, 48, 60));
        FillRoundRect(g, shell, mouse, 80);
        Pen seam(Color(255, 20, 22, 28), 3);
        g.DrawLine(&seam, mouse.X + mouse.Width / 2, mouse.Y + 6, mouse.X + mouse.Width / 2, mouse.Y + 120);
        FillRoundRect(g, accent, RectF(mouse.X + mouse.Width / 2 - 9, mouse.Y + 40, 18, 46), 9);
        LinearGradientBrush glow(PointF(0, mouse.Y + 194), PointF(0, mouse.Y + 300), Color(0, 55, 104, 250),
                                 Color(160, 55, 104, 250));
        FillRoundRect(g, glow, RectF(mouse.X + 20, mouse.Y + 200, mouse.Width - 40, 90), 40);

        // DPI stages, as the library's stage editor will show them.
        const int stages[] = { 400, 800, 1600, 3200, 6400 };
        Font stageFont(semibold ? semibold : &fallback, 14, FontStyleRegular, UnitPixel);
        StringFormat centre;
        centre.SetAlignment(StringAlignmentCenter);
        centre.SetLineAlignment(StringAlignmentCenter);
        for (int i = 0; i < 5; ++i) {
            RectF chip(60.0f + i * 96.0f, h - 90, 84, 36);
            SolidBrush fill(i == 2 ? Color(0xFF3768FA) : Color(255, 36, 40, 50));
            FillRoundRect(g, fill, chip, 8);
            wchar_t text[16];
            wsprintfW(text, L"%d", stages[i]);
            g.DrawString(text, -1, &stageFont, chip, &centre, &white);
        }
        g.DrawString(L"DPI", -1, &body, PointF(60, h - 120), &grey);
    }

    EmbeddedFonts m_fonts;
};

bool SaveWindowPng(HWND hWnd, const std::wstring& path)
{
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    HDC hdcWnd = GetDC(hWnd);
    HDC hdcMem = CreateCompatibleDC(hdcWnd);
    HBITMAP hbm = CreateCompatibleBitmap(hdcWnd, rc.right, rc.bottom);
    HGDIOBJ old = SelectObject(hdcMem, hbm);
    BitBlt(hdcMem, 0, 0, rc.right, rc.bottom, hdcWnd, 0, 0, SRCCOPY);
    SelectObject(hdcMem, old);
    bool saved = false;
    {
        Gdiplus::Bitmap shot(hbm, nullptr);
        UINT count = 0, size = 0;
        Gdiplus::GetImageEncodersSize(&count, &size);
        std::vector<BYTE> buffer(size);
        auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        if (size && Gdiplus::GetImageEncoders(count, size, codecs) == Gdiplus::Ok)
            for (UINT i = 0; i < count; ++i)
                if (wcscmp(codecs[i].MimeType, L"image/png") == 0)
                    saved = shot.Save(path.c_str(), &codecs[i].Clsid, nullptr) == Gdiplus::Ok;
    }
    DeleteObject(hbm);
    DeleteDC(hdcMem);
    ReleaseDC(hWnd, hdcWnd);
    return saved;
}

void PumpFor(DWORD ms)
{
    DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int nCmdShow)
{
    std::wstring screenshot;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i + 1 < argc; ++i)
        if (wcscmp(argv[i], L"--screenshot") == 0)
            screenshot = argv[i + 1];
    LocalFree(argv);

    Manager::SetInstance(hInstance);
    Manager::InitGdiplus();
    int rc = 0;
    {
        SampleWindow window;
        if (!window.Create(nullptr, L"Vesk sample", WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU, 0,
                           CRect(0, 0, kWidth, kHeight))) {
            Manager::UnInitGdiplus();
            return 1;
        }
        Manager::AddWnd(&window);
        window.CenterWindow();
        window.ShowWindow(screenshot.empty() ? nCmdShow : SW_SHOW);
        window.BringToTop();

        if (screenshot.empty()) {
            Manager::MessageLoop();
        } else {
            PumpFor(300);
            RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            PumpFor(100);
            rc = SaveWindowPng(window.GetSafeHwnd(), screenshot) ? 0 : 2;
            window.DestroyWindow();
            PumpFor(50);
        }
        Manager::DeleteWnd(&window);
    }
    Manager::UnInitGdiplus();
    return rc;
}
