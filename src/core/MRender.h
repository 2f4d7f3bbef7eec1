#pragma once

#include "core/Types.h"
#include "core/Gdiplus.h"

namespace Vesk {

// Drawing routines shared by the windows and controls: nine-piece stretching of
// skin images, fading transitions, text measuring and drawing, solid and
// gradient fills, a rounded rectangle, off-screen bitmaps and BMP output.
// There is no state: every routine is static and draws on the context or
// graphics object it is given. Bad input (null contexts, images, graphics or
// strings, empty rectangles) draws nothing and gives a neutral result.
//
// Colours: FillSolidRect and DrawTextW take GDI colours (0x00BBGGRR);
// DrawColor, DrawGradient and CheckAlphaColor take ARGB colours (0xAARRGGBB,
// alpha 0 draws nothing); DrawRoundRectange takes GDI+ colour objects.
// Any thread may call it on contexts and objects it owns; images and
// bitmaps it makes belong to the caller.
class VESK_API MRender {
public:
    MRender& operator=(const MRender& other);
    MRender& operator=(MRender&& other);

    // Black (low 24 bits zero, any alpha) becomes blue 1, so that a black the
    // caller means to draw is never taken for a black colour key or for 0.
    static void CheckAlphaColor(DWORD& dwColor);

    // Opaque fill through ExtTextOutW; the context's background colour is
    // left set to the colour.
    static void FillSolidRect(HDC& hDC, RECT* lpRect, COLORREF clr);
    static void FillSolidRect(HDC& hDC, int x, int y, int cx, int cy, COLORREF clr);

    // Copies rcSrc onto rcDst row by row (column by column) with a constant
    // alpha moving linearly from the opacity of nStartTransparent percent to
    // that of nEndTransparent percent. The result is the last row's (column's)
    // alpha; 255 for an empty destination or a null context.
    static int DrawVerticalTransition(HDC& hDCDst, HDC& hDCSrc, const CRect& rcDst, const CRect& rcSrc,
                                      int nStartTransparent, int nEndTransparent);
    static int DrawHorizontalTransition(HDC& hDCDst, HDC& hDCSrc, const CRect& rcDst, const CRect& rcSrc,
                                        int nStartTransparent, int nEndTransparent);
    // Fades the nSize square in the bottom-right corner radially, opaque at
    // its top-left pixel. The square is placed by the rectangle's width and
    // height, relative to the context origin. dwReserved is not used.
    static void DrawRightBottomTransition(HDC& hDCDst, HDC& hDCSrc, CRect rc, int nSize, DWORD dwReserved);

    // Nine-piece stretch of the image cell (x, y, cx, cy) into rc: corners
    // unscaled, edges stretched along their length, the centre both ways,
    // nearest source pixel. Borders wider than the cell or rc shrink to fit.
    // A bitmap's cell is blended by the library's frame blender and drawn
    // once; other images (metafiles) are drawn piece by piece by GDI+, and a
    // failure leaves its status as the graphics object's last status.
    static void DrawImageFrame(Gdiplus::Graphics* pGraphics, Gdiplus::Image* pImage, const CRect& rc,
                               int x, int y, int cx, int cy, int nBorder);
    static void DrawImageFrameMID(Gdiplus::Graphics* pGraphics, Gdiplus::Image* pImage, const CRect& rc,
                                  int x, int y, int cx, int cy,
                                  int nLeft, int nTop, int nRight, int nBottom);

    static HDC CreateCompatibleDC(HDC hDC);
    static HBITMAP CreateCompatibleBitmap(HDC hDC, int cx, int cy);
    // A 32-bit bottom-up DIB section; *pBits receives its pixels (null on failure).
    static HBITMAP CreateARGB32Bitmap(HDC hDC, int cx, int cy, BYTE** pBits);

    static int BitBlt(HDC hDCDst, int x, int y, int cx, int cy, HDC hDCSrc, int xSrc, int ySrc);
    static int BitBlt(HDC hDCDst, int x, int y, int cx, int cy, HDC hDCSrc, int xSrc, int ySrc, DWORD dwRop);

    // Size of the text's outline as laid out by GDI+, rounded up, with a
    // height derived from the font's line spacing. A null font or text gives
    // (0, 0); an empty text gives width 0 and the line-based height.
    static Gdiplus::Size GetTextBounds(const Gdiplus::Font* pFont, const Gdiplus::StringFormat* pFormat,
                                       const wchar_t* pszText);
    static Gdiplus::Size GetTextBounds(const Gdiplus::Font* pFont, const Gdiplus::StringFormat* pFormat,
                                       int nWidth, const wchar_t* pszText);
    // One line: near alignment, no wrapping, trailing spaces measured.
    static Gdiplus::Size GetTextBounds(const Gdiplus::Font* pFont, const wchar_t* pszText);

    // Offset of an item inside a container for the text-drawing alignment
    // codes (horizontal 0 left, 1 centre, 2 right; vertical 0 top, 4 centre,
    // 8 bottom; anything else counts as left or top).
    static CPoint GetOriginPoint(int nContainerWidth, int nContainerHeight, int nItemWidth, int nItemHeight,
                                 int nHorizontalAlign, int nVerticalAlign);
    // The same as an absolute position inside rc, 2 pixels lower.
    static CPoint GetOriginPoint(CRect rc, int nItemWidth, int nItemHeight,
                                 int nHorizontalAlign, int nVerticalAlign);

    // Transparent GDI text; the text colour and font are restored afterwards.
    // A null text (or context) gives 0, else the system DrawTextW result.
    static int DrawTextW(HDC hDC, CRect& rc, const wchar_t* pszText, COLORREF clr, HFONT hFont, UINT uFormat);

    // ARGB fills; alpha is honoured, alpha 0 draws nothing.
    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    // Two-colour linear gradient (top to bottom when bVertical, else left to
    // right) blended with the average of the two alphas. nSteps is not used.
    static void DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int nSteps);

    // Draws nothing; kept for callers of the interface.
    static void DrawRectangle(HDC& hDC, const CRect& rc, int nSize, int nColor, int nStyle);

    // A rectangle whose corner radii are width / fRound / 2 and height /
    // fRound / 2 (both the smaller one when they differ by more than 10),
    // outlined with the line colour and width and, when bFill, filled first.
    static void DrawRoundRectange(Gdiplus::Graphics* pGraphics, float x, float y, float width, float height,
                                  float fRound, Gdiplus::Color lineColor, float fLineWidth,
                                  bool bFill, Gdiplus::Color fillColor);

    // Image loaders. A file or resource that cannot be read or decoded gives
    // null. A resource image keeps a private copy of the resource bytes,
    // which is freed when the image is deleted.
    static Gdiplus::Image* LoadImageFromFile(CString strPath);
    static Gdiplus::Image* LoadImageFromIDResource(unsigned int uResID, CString strType, HMODULE hModule);
    // The file's own icon, or that of the program associated with it.
    static HICON LoadIconFromFile(CString strPath);

    // Writes the bitmap as an uncompressed 24-bit BMP file. 1 when the whole
    // file was written; 0 otherwise, and then no file is left behind.
    static int SaveBitmapToFile(HBITMAP hBitmap, const wchar_t* pszFileName);
};

} // namespace Vesk
