// MRender through real device contexts: what each helper leaves in the pixels
// of a DIB section, the measures it returns and the files it writes.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

using Vesk::CPoint;
using Vesk::CRect;
using Vesk::MRender;
using VeskTest::Pixels;

namespace {

// A 32-bit top-down DIB section with its own memory DC, filled with one colour:
// the source of the blends.
class Surface {
public:
    // Creates the section and selects it into a DC of its own. The bitmap that was in the DC
    // before is kept in m_hOld, because the destructor has to put it back.
    Surface(int width, int height, COLORREF fill)
    {
        BITMAPINFO bi = VeskTest::TopDown32(width, height);
        m_hBitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &m_pBits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        m_hOld = SelectObject(dc, m_hBitmap);
        RECT rc = { 0, 0, width, height };
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    }
    ~Surface()
    {
        // The order matters: GDI does not delete a bitmap that is still selected into a DC, so the
        // old one goes back first.
        SelectObject(dc, m_hOld);
        DeleteDC(dc);
        DeleteObject(m_hBitmap);
    }
    // A copy would release the same DC and bitmap a second time.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc = nullptr;

private:
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    void* m_pBits = nullptr;
};

// Pixels are read as 0xAARRGGBB, so red is in bits 16 to 23. A COLORREF is the other way round,
// with red in the lowest byte: RGB(0x10, 0x20, 0x30) is 0x302010 but appears here as 0x102030.
int Red(const Pixels& p, int x, int y) { return (int)((p.At(x, y) >> 16) & 0xFF); }
int Green(const Pixels& p, int x, int y) { return (int)((p.At(x, y) >> 8) & 0xFF); }
int Blue(const Pixels& p, int x, int y) { return (int)(p.At(x, y) & 0xFF); }

// Every pixel of p outside rc still has the colour rgb.
bool UntouchedOutside(const Pixels& p, const RECT& rc, uint32_t rgb)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Right and bottom are exclusive, as in GDI: a rectangle from 10 to 110 covers the
            // pixels 10 to 109.
            const bool inside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
            if (!inside && p.RgbAt(x, y) != rgb)
                return false;
        }
    return true;
}

// An empty rectangle contains no pixel, so every pixel counts as outside and is compared.
bool AllPixels(const Pixels& p, uint32_t rgb) { return UntouchedOutside(p, RECT{ 0, 0, 0, 0 }, rgb); }

// The library's own face, so the measures do not hang on installed fonts.
Gdiplus::FontFamily* TextFamily()
{
    return VeskTest::LibraryFontFamily();
}

// Returns the whole file, or an empty vector if it cannot be opened or is not read in full. An
// empty file gives the same result, so callers check the size first.
std::vector<unsigned char> ReadFile(const std::wstring& path)
{
    std::vector<unsigned char> bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = GetFileSize(h, nullptr), read = 0;
    bytes.resize(size);
    // The leading :: is needed because this function has the same name as the Windows call and
    // hides it.
    if (size && (!::ReadFile(h, bytes.data(), size, &read, nullptr) || read != size))
        bytes.clear();
    CloseHandle(h);
    return bytes;
}

// True for a folder as well as for a file, since only the presence of attributes is tested.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Reads a value at a byte offset. The bytes are copied rather than reached through a cast pointer
// because header fields can be unaligned, such as the DWORD at offset 2. An offset too near the
// end gives zero instead of reading past the buffer.
template <typename T> T Field(const std::vector<unsigned char>& bytes, size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= bytes.size())
        memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

} // namespace

// White blended over black shows each row's (column's) alpha as its grey value.
TEST(MRender, TransitionsRampTheAlphaAcrossRowsAndColumns)
{
    struct Case {
        int start, end;
        std::vector<std::pair<int, int>> steps;  // (row or column, alpha)
        int result;
    };
    // Start and end are percentages of transparency: 0 gives alpha 255, 100 gives 0, and 40 gives
    // 153, which is 60 % of 255. Step i of 100 lies i/100 of the way along, so the last one, 99,
    // stops just short of the end value: 0 to 100 finishes at 2, not 0. The call returns the alpha
    // of that last step.
    const Case cases[] = {
        { 0, 100, { { 0, 255 }, { 50, 127 }, { 99, 2 } }, 2 },
        { 100, 0, { { 0, 0 }, { 50, 127 }, { 99, 252 } }, 252 },
        { 40, 40, { { 0, 153 }, { 50, 153 }, { 99, 153 } }, 153 },
        { 25, 75, { { 0, 191 }, { 50, 127 }, { 99, 64 } }, 64 },
    };
    Surface white(100, 100, RGB(255, 255, 255));
    for (const Case& c : cases) {
        for (int vertical = 0; vertical < 2; ++vertical) {
            SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end << (vertical ? " vertical" : " horizontal"));
            // The ramp runs along the side of 100 and the other side is 4, so step numbers and
            // pixel coordinates agree in both directions.
            const CRect rc = vertical ? CRect(0, 0, 4, 100) : CRect(0, 0, 100, 4);
            // No alpha is -1, so a callback that never ran cannot look like a result.
            int result = -1;
            Pixels p = VeskTest::RenderToDib(rc.right, rc.bottom, [&](HDC hdc) {
                result = vertical ? MRender::DrawVerticalTransition(hdc, white.dc, rc, rc, c.start, c.end)
                                  : MRender::DrawHorizontalTransition(hdc, white.dc, rc, rc, c.start, c.end);
            });
            EXPECT_EQ(c.result, result);
            for (const auto& step : c.steps) {
                // The step is the row in the vertical case and the column in the horizontal one;
                // the other coordinate stays at 2, inside the strip.
                const int x = vertical ? 2 : step.first, y = vertical ? step.first : 2;
                EXPECT_EQ(step.second, Red(p, x, y)) << "at step " << step.first;
                // A step is one row (column) at full length: the other end agrees.
                EXPECT_EQ(step.second, vertical ? Red(p, 0, y) : Red(p, x, 3));
            }
        }
    }
}

// Source and destination rectangles have the same size but different positions, so mixing them up
// shows in the colours.
TEST(MRender, TransitionsReadTheSourceRectangleAndDrawOnlyTheDestination)
{
    // Source: black above row 50, white from there on.
    Surface source(20, 100, RGB(0, 0, 0));
    RECT lower = { 0, 50, 20, 100 };
    HBRUSH whiteBrush = (HBRUSH)GetStockObject(WHITE_BRUSH);
    FillRect(source.dc, &lower, whiteBrush);

    const CRect dst(5, 10, 15, 30);
    int result = -1;
    Pixels p = VeskTest::RenderToDib(20, 40, [&](HDC hdc) {
        // Both percentages are 0, so the copy is opaque throughout and returns 255. The source
        // rectangle starts at row 50, in the white half; reading at the destination's own rows, 10
        // to 29, would give black.
        result = MRender::DrawVerticalTransition(hdc, source.dc, dst, CRect(3, 50, 13, 70), 0, 0);
    });
    EXPECT_EQ(255, result);
    EXPECT_EQ(0xFFFFFFu, p.RgbAt(5, 10));
    EXPECT_EQ(0xFFFFFFu, p.RgbAt(14, 29));
    EXPECT_TRUE(UntouchedOutside(p, dst, 0));

    // Empty, inverted and null inputs draw nothing and give 255.
    Pixels none = VeskTest::RenderToDib(20, 40, [&](HDC hdc) {
        HDC null = nullptr;
        // The ramp from 0 to 100 would end at a low alpha if anything were drawn, so a result of
        // 255 can be told apart from a completed ramp.
        EXPECT_EQ(255, MRender::DrawVerticalTransition(hdc, source.dc, CRect(0, 10, 20, 10), dst, 0, 100));
        EXPECT_EQ(255, MRender::DrawVerticalTransition(hdc, source.dc, CRect(0, 30, 20, 10), dst, 0, 100));
        EXPECT_EQ(255, MRender::DrawHorizontalTransition(hdc, source.dc, CRect(15, 0, 15, 40), dst, 0, 100));
        EXPECT_EQ(255, MRender::DrawVerticalTransition(hdc, null, dst, dst, 0, 100));
        EXPECT_EQ(255, MRender::DrawHorizontalTransition(null, source.dc, dst, dst, 0, 100));
    });
    EXPECT_TRUE(AllPixels(none, 0));
}

// The fade is strongest at the square's top left pixel and falls with the distance from it,
// reaching 0 at a distance equal to the square's size.
TEST(MRender, RightBottomTransitionFadesTheCornerSquareRadially)
{
    Surface white(60, 40, RGB(255, 255, 255));
    // The square is placed by the rectangle's size, not its position: 40 x 30
    // with a size of 17 puts it at (23, 13). 255 / 17 = 15 per pixel of distance.
    const int s = 17, x0 = 23, y0 = 13;
    Pixels p = VeskTest::RenderToDib(60, 40, [&](HDC hdc) {
        // The rectangle starts at (5, 5) on purpose. If its position counted, the square would
        // begin at (28, 18) instead of (40 - 17, 30 - 17) = (23, 13).
        MRender::DrawRightBottomTransition(hdc, white.dc, CRect(5, 5, 45, 35), s, 0xDEADBEEF);
    });
    // Offsets within the square and the expected alpha, 255 - 15 * distance. Offset (3, 4) is 5
    // away and gives 255 - 75 = 180. Offset (8, 15) is exactly 17 away and gives 0; (16, 16) is
    // about 22.6 away, where the alpha is held at 0 rather than going negative.
    const struct { int i, j, alpha; } cases[] = {
        { 0, 0, 255 }, { 1, 0, 240 }, { 0, 10, 105 }, { 16, 0, 15 }, { 3, 4, 180 }, { 8, 15, 0 }, { 16, 16, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.alpha, Red(p, x0 + c.i, y0 + c.j)) << c.i << ", " << c.j;
    EXPECT_TRUE(UntouchedOutside(p, RECT{ x0, y0, x0 + s, y0 + s }, 0));

    Pixels none = VeskTest::RenderToDib(60, 40, [&](HDC hdc) {
        HDC null = nullptr;
        // A size of zero and a negative size draw nothing, and neither does a null context on
        // either side.
        MRender::DrawRightBottomTransition(hdc, white.dc, CRect(0, 0, 40, 30), 0, 0);
        MRender::DrawRightBottomTransition(hdc, white.dc, CRect(0, 0, 40, 30), -5, 0);
        MRender::DrawRightBottomTransition(hdc, null, CRect(0, 0, 40, 30), s, 0);
        MRender::DrawRightBottomTransition(null, white.dc, CRect(0, 0, 40, 30), s, 0);
    });
    EXPECT_TRUE(AllPixels(none, 0));
}

// The source is built so that each of the nine regions has its own colour; any piece that is cut
// or placed wrongly shows as a wrong colour at a known place.
TEST(MRender, NinePieceFrameKeepsCornersAndStretchesEdgesAndCentre)
{
    // Cell 1 of a two-cell strip (each 30 x 30); borders left 6, top 8,
    // right 10, bottom 4 split it into nine regions of distinct colours.
    // Cell 0 is grey and must never show.
    const uint32_t colours[3][3] = {
        { 0xFFC00000, 0xFF00C000, 0xFF0000C0 },
        { 0xFFC0C000, 0xFF00C0C0, 0xFFC000C0 },
        { 0xFF604020, 0xFF206040, 0xFF402060 },
    };
    // Region edges inside the cell: columns at 6 and 30 - 10 = 20, rows at 8 and 30 - 4 = 26. The
    // last entry closes the final region.
    const int srcCol[] = { 0, 6, 20, 30 }, srcRow[] = { 0, 8, 26, 30 };
    Gdiplus::Bitmap strip(60, 30, PixelFormat32bppARGB);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            uint32_t c = 0xFF808080;
            if (x >= 30) {
                // Coordinates are taken relative to cell 1, which starts at x = 30. Pixel (36, 8)
                // becomes column 6, row 8, the first pixel of the centre region.
                const int cx = x - 30, row = y < srcRow[1] ? 0 : y < srcRow[2] ? 1 : 2;
                const int col = cx < srcCol[1] ? 0 : cx < srcCol[2] ? 1 : 2;
                c = colours[row][col];
            }
            strip.SetPixel(x, y, Gdiplus::Color(c));
        }

    const CRect dst(10, 10, 110, 70);
    Pixels p = VeskTest::RenderToDib(130, 90, [&](HDC hdc) {
        Gdiplus::Graphics g(hdc);
        // Crisp piece boundaries, so every pixel belongs to exactly one region.
        g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        // After the destination come the source cell (x 30, y 0, size 30 x 30) and the borders in
        // the order left, top, right, bottom. They all differ, so swapping two of them would
        // change the picture.
        MRender::DrawImageFrameMID(&g, &strip, dst, 30, 0, 30, 30, 6, 8, 10, 4);
        EXPECT_EQ(Gdiplus::Ok, g.GetLastStatus());
    });
    // The checks below read fixed coordinates, so they need a picture that really exists.
    ASSERT_FALSE(p.Empty());
    VeskTest::SavePng(p, VeskTest::ArtifactPath(L"render_nine_piece.png"));
    // Corners keep their source size; edges and centre take the rest. A
    // stretched piece may round its first row or column differently (Wine's
    // GDI+ leaves the first stretched row empty), so those are checked from
    // one pixel in; the unscaled corners are checked whole.
    const int dstCol[] = { 10, 16, 100, 110 }, dstRow[] = { 10, 18, 66, 70 };
    // The destination edges come from unscaled borders: columns 10 + 6 = 16 and 110 - 10 = 100,
    // rows 10 + 8 = 18 and 70 - 4 = 66. Comparing row or col with 1 adds one pixel of margin to
    // the stretched pieces only, so the middle rows run from 19 to 64. Every wrong pixel is
    // counted, but only the first five are reported.
    int wrong = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            for (int y = dstRow[row] + (row == 1); y < dstRow[row + 1] - (row == 1); ++y)
                for (int x = dstCol[col] + (col == 1); x < dstCol[col + 1] - (col == 1); ++x)
                    if (p.RgbAt(x, y) != (colours[row][col] & 0xFFFFFF) && ++wrong <= 5)
                        ADD_FAILURE() << "region " << row << "," << col << " at " << x << "," << y << ": " << std::hex
                                      << p.RgbAt(x, y);
    EXPECT_EQ(0, wrong);
    EXPECT_TRUE(UntouchedOutside(p, dst, 0));
}

// With no border there are no corners or edges, so the whole image is scaled as a single piece.
TEST(MRender, NinePieceFrameWithBorderZeroIsOneStretchedCentre)
{
    Gdiplus::Bitmap image(10, 10, PixelFormat32bppARGB);
    // The left five columns are red and the right five blue. Stretched from 10 to 100 pixels, the
    // change falls exactly between columns 49 and 50.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            image.SetPixel(x, y, Gdiplus::Color(x < 5 ? 0xFFE00000 : 0xFF0000E0));
    Pixels p = VeskTest::RenderToDib(100, 60, [&](HDC hdc) {
        Gdiplus::Graphics g(hdc);
        g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        MRender::DrawImageFrame(&g, &image, CRect(0, 0, 100, 60), 0, 0, 10, 10, 0);
    });
    EXPECT_EQ(0xE00000u, p.RgbAt(0, 0));
    EXPECT_EQ(0xE00000u, p.RgbAt(49, 59));
    EXPECT_EQ(0x0000E0u, p.RgbAt(50, 0));
    EXPECT_EQ(0x0000E0u, p.RgbAt(99, 59));

    // No graphics, no image, or borders larger than the destination: no crash;
    // only the working graphics object records the null image's failure.
    Pixels none = VeskTest::RenderToDib(40, 40, [&](HDC hdc) {
        Gdiplus::Graphics g(hdc);
        MRender::DrawImageFrame(nullptr, &image, CRect(0, 0, 40, 40), 0, 0, 10, 10, 2);
        MRender::DrawImageFrameMID(nullptr, &image, CRect(0, 0, 40, 40), 0, 0, 10, 10, 1, 2, 3, 4);
        MRender::DrawImageFrame(&g, nullptr, CRect(0, 0, 40, 40), 0, 0, 10, 10, 2);
        // Tells the two null cases apart: a missing graphics object is skipped without a trace,
        // while a missing image leaves an error in the graphics object's status.
        EXPECT_NE(Gdiplus::Ok, g.GetLastStatus());
    });
    EXPECT_TRUE(AllPixels(none, 0));
    // Borders of 8 on both sides need 16 pixels where the destination has 5, which leaves a
    // negative size of -11 for the centre. The picture is not examined; the call only has to
    // return.
    VeskTest::RenderToDib(40, 40, [&](HDC hdc) {
        Gdiplus::Graphics g(hdc);
        MRender::DrawImageFrame(&g, &image, CRect(0, 0, 5, 5), 0, 0, 10, 10, 8);
    });
}

// The position is worked out per axis from the free space, container minus item: none of it for
// left or top, half for centre, all for right or bottom.
TEST(MRender, OriginPointAlignsAnItemInItsContainer)
{
    // Horizontal codes are 1 for centre and 2 for right, vertical ones 4 and 8. For 100 x 50 and
    // an item of 30 x 20, centring gives (70 / 2, 30 / 2) = (35, 15). An odd remainder is cut: 71
    // / 2 is 35. A negative one is cut towards zero, so (11 - 30) / 2 gives -9.
    const struct { int cw, ch, iw, ih, h, v, x, y; } cases[] = {
        { 100, 50, 30, 20, 1, 4, 35, 15 },   // centre, centre
        { 100, 50, 30, 20, 2, 8, 70, 30 },   // right, bottom
        { 100, 50, 30, 20, 0, 0, 0, 0 },     // left, top
        { 100, 50, 30, 20, 3, 5, 0, 0 },     // any other code counts as left, top
        { 100, 50, 30, 20, 4, 1, 0, 0 },     // the other axis' codes too
        { 100, 50, 30, 20, -1, 16, 0, 0 },
        { 101, 51, 30, 20, 1, 4, 35, 15 },   // integer division
        { 11, 10, 30, 21, 1, 4, -9, -5 },    // an item larger than its container: towards zero
        { 10, 10, 30, 20, 2, 8, -20, -10 },
    };
    for (const auto& c : cases) {
        const CPoint pt = MRender::GetOriginPoint(c.cw, c.ch, c.iw, c.ih, c.h, c.v);
        EXPECT_EQ(CPoint(c.x, c.y), pt) << c.cw << "x" << c.ch << " item " << c.iw << "x" << c.ih << " codes "
                                        << c.h << "," << c.v << " gave " << pt.x << "," << pt.y;
    }

    // The rectangle form adds the rectangle's left and top edges and a further 2 to y, whatever
    // the codes. In the first case the centred offset (35, 15) becomes (10 + 35, 10 + 15 + 2) =
    // (45, 27). Even left, top gives y = 12, so callers cannot expect the bare top edge.
    const struct { CRect rc; int iw, ih, h, v, x, y; } rects[] = {
        { CRect(10, 10, 110, 60), 30, 20, 1, 4, 45, 27 },
        { CRect(10, 10, 110, 60), 30, 20, 2, 8, 80, 42 },
        { CRect(10, 10, 110, 60), 30, 20, 0, 0, 10, 12 },
        { CRect(-20, 5, 0, 15), 10, 4, 1, 4, -15, 10 },
    };
    for (const auto& c : rects)
        EXPECT_EQ(CPoint(c.x, c.y), MRender::GetOriginPoint(c.rc, c.iw, c.ih, c.h, c.v));
}

// Black is raised to the nearest other colour, blue 1, and its alpha is kept, even when that alpha
// is 0. A value with any colour bit set stays as it is.
TEST(MRender, CheckAlphaColorLiftsOnlyBlack)
{
    const struct { DWORD in, out; } cases[] = {
        { 0xFF000000, 0xFF000001 }, { 0x00000000, 0x00000001 }, { 0x80000000, 0x80000001 },
        { 0xFF000001, 0xFF000001 }, { 0xFF000100, 0xFF000100 }, { 0x00800000, 0x00800000 },
        { 0xFFFFFFFF, 0xFFFFFFFF },
    };
    for (const auto& c : cases) {
        // The function changes its argument in place, so each case works on a copy and the input
        // remains available for the failure message.
        DWORD colour = c.in;
        MRender::CheckAlphaColor(colour);
        EXPECT_EQ(c.out, colour) << std::hex << c.in;
    }
}

// Covers the overload that takes a rectangle and the one that takes x, y, width and height.
TEST(MRender, FillSolidRectFillsWithTheGdiColourAndKeepsIt)
{
    COLORREF bk1 = 0, bk2 = 0;
    Pixels p = VeskTest::RenderToDib(40, 20, [&](HDC hdc) {
        RECT rc = { 2, 3, 12, 13 };
        MRender::FillSolidRect(hdc, &rc, RGB(0x10, 0x20, 0x30));
        // The fill colour remains the context's background colour after the call. Code that draws
        // opaque text or hatched brushes afterwards has to set its own.
        bk1 = GetBkColor(hdc);
        MRender::FillSolidRect(hdc, 20, 5, 10, 4, RGB(0xA0, 0xB0, 0xC0));
        bk2 = GetBkColor(hdc);
        MRender::FillSolidRect(hdc, nullptr, RGB(255, 255, 255));
        // Were a negative width turned round, this would fill columns 30 to 34; the check at (32,
        // 10) looks there.
        MRender::FillSolidRect(hdc, 35, 0, -5, 20, RGB(255, 255, 255));  // inverted
        HDC null = nullptr;
        MRender::FillSolidRect(null, &rc, RGB(255, 255, 255));
    });
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), bk1);
    EXPECT_EQ(RGB(0xA0, 0xB0, 0xC0), bk2);
    // First and last filled pixel of the rectangle 2, 3, 12, 13. Column 12 is already outside,
    // because the right edge is exclusive.
    EXPECT_EQ(0x102030u, p.RgbAt(2, 3));
    EXPECT_EQ(0x102030u, p.RgbAt(11, 12));
    EXPECT_EQ(0u, p.RgbAt(12, 12));
    EXPECT_EQ(0xA0B0C0u, p.RgbAt(20, 5));
    EXPECT_EQ(0xA0B0C0u, p.RgbAt(29, 8));
    EXPECT_EQ(0u, p.RgbAt(30, 8));
    EXPECT_EQ(0u, p.RgbAt(32, 10));
}

// The colour is 0xAARRGGBB here, not a COLORREF, so a value built with RGB() has alpha 0 and
// leaves the picture as it was.
TEST(MRender, DrawColorHonoursAlphaAndDrawsNothingAtAlphaZero)
{
    const RECT rc = { 10, 5, 60, 15 };
    // Expected channels are those of the blend over black: 0x80FFFFFF gives 255 * 128 / 255 = 128,
    // or 0x80, in each channel. The inverted and empty rectangles use opaque white, so any drawing
    // would be obvious.
    const struct { DWORD colour; RECT rc; int red, green, blue; bool drawn; } cases[] = {
        { 0x00FF0000, rc, 0, 0, 0, false },       // a GDI colour: alpha 0
        { 0x00FFFFFF, rc, 0, 0, 0, false },
        { 0xFF2050A0, rc, 0x20, 0x50, 0xA0, true },
        { 0x80FFFFFF, rc, 0x80, 0x80, 0x80, true },
        { 0xFFFFFFFF, RECT{ 60, 5, 10, 15 }, 0, 0, 0, false },  // inverted
        { 0xFFFFFFFF, RECT{ 10, 5, 10, 15 }, 0, 0, 0, false },  // empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        Pixels p = VeskTest::RenderToDib(70, 20, [&](HDC hdc) { MRender::DrawColor(hdc, c.rc, c.colour); });
        // The three channels are read at the first pixel, near the middle and at the last pixel,
        // which also shows that the fill reaches both corners. A difference of 1 is allowed for
        // rounding in the blend.
        EXPECT_NEAR(c.red, Red(p, 10, 5), 1);
        EXPECT_NEAR(c.green, Green(p, 35, 10), 1);
        EXPECT_NEAR(c.blue, Blue(p, 59, 14), 1);
        EXPECT_TRUE(UntouchedOutside(p, rc, 0));
        if (!c.drawn) {
            EXPECT_TRUE(AllPixels(p, 0));
        }
    }
    MRender::DrawColor(nullptr, rc, 0xFFFFFFFF);
}

// The two alphas are averaged into one value for the whole area, and that average decides whether
// nothing is drawn, or how strongly the gradient is blended.
TEST(MRender, DrawGradientRunsBetweenItsColoursWithTheAverageAlpha)
{
    // Alpha 0 after averaging draws nothing.
    const DWORD silent[][2] = { { 0x00FF0000, 0x000000FF }, { 0x01FFFFFF, 0x00FFFFFF } };
    for (const auto& c : silent) {
        Pixels p = VeskTest::RenderToDib(100, 20, [&](HDC hdc) {
            MRender::DrawGradient(hdc, RECT{ 0, 0, 100, 20 }, c[0], c[1], false, 0);
        });
        EXPECT_TRUE(AllPixels(p, 0)) << std::hex << c[0] << " " << c[1];
    }

    // Opaque, horizontal and vertical: each end is near its colour, the middle between.
    for (int vertical = 0; vertical < 2; ++vertical) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        const RECT rc = { 0, 0, vertical ? 20 : 100, vertical ? 100 : 20 };
        // The picture is 10 pixels larger each way than the gradient, which leaves a margin where
        // overdrawing would show.
        Pixels p = VeskTest::RenderToDib(rc.right + 10, rc.bottom + 10, [&](HDC hdc) {
            MRender::DrawGradient(hdc, rc, 0xFFFF0000, 0xFF0000FF, vertical != 0, 64);
        });
        // The end point is the last pixel along the run, 99, and the middle is at 50; across the
        // run both are taken at 10.
        const int endX = vertical ? 10 : 99, endY = vertical ? 99 : 10;
        const int midX = vertical ? 10 : 50, midY = vertical ? 50 : 10;
        // The ends are allowed to be 5 off, since the first and last pixel need not have exactly
        // the pure colours.
        EXPECT_GE(Red(p, 0, 0), 250);
        EXPECT_LE(Blue(p, 0, 0), 5);
        EXPECT_LE(Red(p, endX, endY), 5);
        EXPECT_GE(Blue(p, endX, endY), 250);
        EXPECT_NEAR(127, Red(p, midX, midY), 4);
        EXPECT_NEAR(127, Blue(p, midX, midY), 4);
        EXPECT_EQ(0, Green(p, midX, midY));
        EXPECT_TRUE(UntouchedOutside(p, rc, 0));
    }

    // Translucent: blended through an off-screen copy with the average alpha
    // ((255 + 1) >> 1 = 128).
    Pixels half = VeskTest::RenderToDib(60, 20, [&](HDC hdc) {
        // Both ends are white, so only the alpha can make a difference. White at 128 over black
        // gives a grey of about 128, and the top row has the same value as the middle: the alpha
        // is uniform and does not run from 255 to 1.
        MRender::DrawGradient(hdc, RECT{ 10, 0, 50, 20 }, 0xFFFFFFFF, 0x01FFFFFF, true, 0);
    });
    EXPECT_NEAR(128, Red(half, 30, 10), 2);
    EXPECT_NEAR(128, Blue(half, 10, 0), 2);
    EXPECT_TRUE(UntouchedOutside(half, RECT{ 10, 0, 50, 20 }, 0));

    Pixels none = VeskTest::RenderToDib(20, 20, [&](HDC hdc) {
        // An inverted rectangle with opaque colours and an empty one with translucent colours, so
        // both ways of drawing meet an unusable area.
        MRender::DrawGradient(hdc, RECT{ 15, 0, 5, 20 }, 0xFFFFFFFF, 0xFFFFFFFF, false, 0);
        MRender::DrawGradient(hdc, RECT{ 0, 0, 20, 0 }, 0x80FFFFFF, 0x80FFFFFF, true, 0);
    });
    EXPECT_TRUE(AllPixels(none, 0));
    MRender::DrawGradient(nullptr, RECT{ 0, 0, 20, 20 }, 0xFFFFFFFF, 0xFFFFFFFF, false, 0);
}

// The text colour and the font are put back after the call, but the background mode is not: it is
// left TRANSPARENT although the context was OPAQUE before.
TEST(MRender, DrawTextWDrawsTransparentlyAndRestoresTheContext)
{
    // Without antialiasing a text pixel is either the full text colour or untouched, so black
    // pixels can be counted exactly. The negative height asks for a character height of 16 rather
    // than a cell height.
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                             L"Tahoma");
    ASSERT_NE(nullptr, font);
    int result = -1, nullResult = -1;
    COLORREF colourAfter = 0;
    HGDIOBJ fontBefore = nullptr, fontAfter = nullptr;
    int modeAfter = 0;
    CRect measured(0, 0, 300, 40);
    Pixels p = VeskTest::RenderToDib(120, 40, [&](HDC hdc) {
        RECT all = { 0, 0, 120, 40 };
        FillRect(hdc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        // The context starts with settings the function has to overcome or restore: opaque mode
        // with a green background, and a text colour no other step uses.
        SetBkMode(hdc, OPAQUE);
        SetBkColor(hdc, RGB(0, 255, 0));  // would show if the text were opaque
        SetTextColor(hdc, RGB(1, 2, 3));
        fontBefore = GetCurrentObject(hdc, OBJ_FONT);
        CRect rc(10, 5, 110, 35);
        // A null text gives 0 and comes before the real drawing, so anything it drew or changed
        // would show in the later checks.
        nullResult = MRender::DrawTextW(hdc, rc, nullptr, RGB(0, 0, 0), font, DT_SINGLELINE);
        result = MRender::DrawTextW(hdc, rc, L"Hello", RGB(0, 0, 0), font, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        colourAfter = GetTextColor(hdc);
        fontAfter = GetCurrentObject(hdc, OBJ_FONT);
        modeAfter = GetBkMode(hdc);
        // DT_CALCRECT writes the text's extent back into the caller's rectangle.
        MRender::DrawTextW(hdc, measured, L"Hello", RGB(0, 0, 0), font, DT_SINGLELINE | DT_CALCRECT);
    });
    DeleteObject(font);
    EXPECT_EQ(0, nullResult);
    EXPECT_GT(result, 0);
    EXPECT_EQ(RGB(1, 2, 3), colourAfter);
    EXPECT_EQ(fontBefore, fontAfter);
    EXPECT_EQ(TRANSPARENT, modeAfter);
    // The rectangle started 300 wide; a smaller width shows that the measured extent reached the
    // caller.
    EXPECT_GT(measured.Width(), 10);
    EXPECT_LT(measured.Width(), 300);

    int dark = 0, green = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.RgbAt(x, y);
            // A comparison adds 1 when it is true. Black pixels are the text itself, green ones
            // would be its background.
            dark += c == 0;
            green += c == 0x00FF00;
        }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(0, green);
    EXPECT_TRUE(UntouchedOutside(p, RECT{ 10, 5, 110, 35 }, 0xFFFFFF));

    CRect rc(0, 0, 10, 10);
    EXPECT_EQ(0, MRender::DrawTextW(nullptr, rc, L"x", 0, nullptr, 0));
}

// Heights are compared exactly with values worked out from the font, while widths are only held to
// a range or compared with each other, as they depend on the letters.
TEST(MRender, TextBoundsFollowTheOutlineAndTheLineHeight)
{
    ASSERT_NE(nullptr, TextFamily());
    Gdiplus::Font font(TextFamily(), 16.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    ASSERT_EQ(Gdiplus::Ok, font.GetLastStatus());
    const double h = font.GetHeight(0.0f);
    ASSERT_GT(h, 10.0);
    const bool fractional = h != (double)(int)h;
    // The rounding depends on whether the font's height is a whole number. For a height of 21.8
    // the results are (int)25.8 = 25 without a width limit and (int)23.8 = 23 with one; for
    // exactly 20 both are 21.
    const int lineHeight = fractional ? (int)(h + 4) : (int)h + 1;        // no width limit
    const int wrappedLine = fractional ? (int)(h + 2) : (int)(h + 1);      // with a width limit

    Gdiplus::StringFormat format(0, LANG_NEUTRAL);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);

    // No width limit: the height depends on the font alone.
    const Gdiplus::Size empty = MRender::GetTextBounds(&font, &format, L"");
    EXPECT_EQ(0, empty.Width);
    EXPECT_EQ(lineHeight, empty.Height);
    const Gdiplus::Size hello = MRender::GetTextBounds(&font, &format, L"Hello");
    const Gdiplus::Size longer = MRender::GetTextBounds(&font, &format, L"Hello, world");
    EXPECT_GT(hello.Width, 20);
    EXPECT_LT(hello.Width, 80);
    EXPECT_GT(longer.Width, hello.Width);
    EXPECT_EQ(lineHeight, hello.Height);

    // One line with the format made inside: the same measures.
    const Gdiplus::Size line = MRender::GetTextBounds(&font, L"Hello");
    EXPECT_EQ(hello.Width, line.Width);
    EXPECT_EQ(lineHeight, line.Height);
    EXPECT_EQ(lineHeight, MRender::GetTextBounds(&font, L"").Height);

    // With a width limit: one line gives the line height plus 1; wrapped
    // lines give their outline's height plus 5.
    Gdiplus::StringFormat wrapping(0, LANG_NEUTRAL);
    // A limit of 500 is wide enough for the word to stay on one line, so its width equals the one
    // measured without a limit.
    const Gdiplus::Size shortText = MRender::GetTextBounds(&font, &wrapping, 500, L"Hello");
    EXPECT_EQ(hello.Width, shortText.Width);
    EXPECT_EQ(wrappedLine + 1, shortText.Height);
    // At 60 pixels the sentence has to wrap. The width may exceed the limit by 1.
    const Gdiplus::Size wrapped = MRender::GetTextBounds(&font, &wrapping, 60, L"one two three four five six");
    EXPECT_LE(wrapped.Width, 61);
    // Wine's GDI+ adds only the first line of a wrapped string to a path
    // (MeasureString wraps it correctly), so there the outline is one word.
    if (!VeskTest::RunningOnWine()) {
        EXPECT_GT(wrapped.Height, 2 * h);
    }

    // Null font or text: nothing to measure.
    const Gdiplus::Size zero(0, 0);
    // Each overload is tried with a null font and a null text and has to give a zero size. Equals
    // is used because Gdiplus::Size has no == operator.
    EXPECT_TRUE(zero.Equals(MRender::GetTextBounds(nullptr, &format, L"Hello")));
    EXPECT_TRUE(zero.Equals(MRender::GetTextBounds(&font, &format, nullptr)));
    EXPECT_TRUE(zero.Equals(MRender::GetTextBounds(nullptr, &format, 100, L"Hello")));
    EXPECT_TRUE(zero.Equals(MRender::GetTextBounds(&font, &format, 100, nullptr)));
    EXPECT_TRUE(zero.Equals(MRender::GetTextBounds(nullptr, L"Hello")));
    EXPECT_TRUE(zero.Equals(MRender::GetTextBounds(&font, nullptr)));
}

// The divisor sets the corners: each corner's diameter is the side divided by it, so 100 / 3 and
// 60 / 3 give radii of about 16.7 and 10. The corners are therefore elliptical unless width and
// height are equal.
TEST(MRender, RoundRectangleIsOutlinedAndOptionallyFilled)
{
    const Gdiplus::Color line(255, 0, 0, 255), fill(255, 255, 0, 0);
    // Left: filled; right: outline only. 100 x 60 with divisor 3: radii 16.7 and 10.
    Pixels p = VeskTest::RenderToDib(240, 80, [&](HDC hdc) {
        Gdiplus::Graphics g(hdc);
        MRender::DrawRoundRectange(&g, 10, 10, 100, 60, 3, line, 2, true, fill);
        // The same shape 120 pixels further right. It is given the fill colour too, so the flag
        // alone has to prevent the filling.
        MRender::DrawRoundRectange(&g, 130, 10, 100, 60, 3, line, 2, false, fill);
        // Nothing for no graphics, a zero divisor or no area.
        MRender::DrawRoundRectange(nullptr, 10, 10, 100, 60, 3, line, 2, true, fill);
        // These calls would cover the whole picture or its edges if they drew anything, and so
        // spoil the checks below.
        MRender::DrawRoundRectange(&g, 0, 0, 240, 80, 0, line, 2, true, fill);
        MRender::DrawRoundRectange(&g, 0, 0, 0, 80, 3, line, 2, true, fill);
        MRender::DrawRoundRectange(&g, 0, 0, 240, -5, 3, line, 2, true, fill);
    });
    ASSERT_TRUE(VeskTest::SavePng(p, VeskTest::ArtifactPath(L"render_round_rect.png")));
    // Each check runs for both shapes; dx moves the filled shape's coordinates to the outlined
    // one.
    for (int dx : { 0, 120 }) {
        SCOPED_TRACE(dx ? "outlined" : "filled");
        EXPECT_EQ(dx ? 0u : 0xFF0000u, p.RgbAt(60 + dx, 40));     // centre
        // The pen is 2 wide and centred on the edge, so the pixels at 10 and at 110 both lie under
        // it.
        EXPECT_EQ(0x0000FFu, p.RgbAt(60 + dx, 10));               // middle of the top line
        EXPECT_EQ(0x0000FFu, p.RgbAt(10 + dx, 40));               // middle of the left line
        EXPECT_EQ(0x0000FFu, p.RgbAt(110 + dx, 40));              // middle of the right line
        // Inside the bounding rectangle, which starts at (10, 10), but beyond the corner's arc; a
        // square corner would colour it.
        EXPECT_EQ(0u, p.RgbAt(12 + dx, 12));                      // cut off by the rounded corner
        EXPECT_EQ(0u, p.RgbAt(108 + dx, 68));
        EXPECT_EQ(0u, p.RgbAt(5 + dx, 5));                        // outside
    }
}

// The caller owns what these functions return and has to delete it, as the test does with each
// bitmap and DC.
TEST(MRender, CreatesBottomUp32BitSectionsAndCompatibleObjects)
{
    BYTE* bits = nullptr;
    HBITMAP hbm = MRender::CreateARGB32Bitmap(nullptr, 5, 3, &bits);
    ASSERT_NE(nullptr, hbm);
    ASSERT_NE(nullptr, bits);
    DIBSECTION ds = {};
    // For a DIB section GetObjectW fills the whole DIBSECTION and returns its size. An ordinary
    // bitmap would return the smaller size of a BITMAP, so this also proves the kind of bitmap.
    ASSERT_EQ((int)sizeof(ds), GetObjectW(hbm, sizeof(ds), &ds));
    EXPECT_EQ(32, ds.dsBm.bmBitsPixel);
    EXPECT_EQ(5, ds.dsBmih.biWidth);
    EXPECT_EQ(3, ds.dsBmih.biHeight);  // positive: bottom-up
    // The first row in memory is the bottom row of the picture.
    reinterpret_cast<uint32_t*>(bits)[0] = 0x00112233;
    // Rows of 32-bit pixels need no padding, so the index is row * 5 + column. Index 14 is the
    // last pixel in memory, the right end of the top row, and is read back at (4, 0).
    reinterpret_cast<uint32_t*>(bits)[5 * 3 - 1] = 0x00445566;
    // GDI may batch its work, so it is flushed between direct access to the pixels and the next
    // GDI call on the bitmap.
    GdiFlush();
    Pixels p = VeskTest::CaptureBitmap(hbm);
    EXPECT_EQ(0x112233u, p.RgbAt(0, 2));
    EXPECT_EQ(0x445566u, p.RgbAt(4, 0));
    DeleteObject(hbm);

    // Starts as a pointer that is not null, so the check shows that a failed call clears it. The
    // pointer is never followed.
    bits = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(nullptr, MRender::CreateARGB32Bitmap(nullptr, 0, 3, &bits));
    EXPECT_EQ(nullptr, bits);
    EXPECT_EQ(nullptr, MRender::CreateARGB32Bitmap(nullptr, 4, -3, nullptr));

    // The forwarders and both BitBlt forms.
    Pixels out = VeskTest::RenderToDib(40, 20, [](HDC hdc) {
        HDC mem = MRender::CreateCompatibleDC(hdc);
        HBITMAP bmp = MRender::CreateCompatibleBitmap(hdc, 10, 10);
        // An ASSERT in here leaves only the lambda. The test goes on with a black picture and
        // fails at the colour checks below.
        ASSERT_NE(nullptr, mem);
        ASSERT_NE(nullptr, bmp);
        HGDIOBJ old = SelectObject(mem, bmp);
        MRender::FillSolidRect(mem, 0, 0, 10, 10, RGB(0x20, 0x90, 0x40));
        // Without a raster operation the pixels are copied. NOTSRCCOPY in the next call inverts
        // them, turning 0x209040 into 0xDF6FBF.
        EXPECT_NE(0, MRender::BitBlt(hdc, 2, 3, 10, 10, mem, 0, 0));
        EXPECT_NE(0, MRender::BitBlt(hdc, 20, 3, 10, 10, mem, 0, 0, NOTSRCCOPY));
        // The bitmap has to leave the DC before it can be deleted.
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
    });
    EXPECT_EQ(0x209040u, out.RgbAt(2, 3));
    EXPECT_EQ(0x209040u, out.RgbAt(11, 12));
    EXPECT_EQ(0xDF6FBFu, out.RgbAt(20, 3));
    // This rectangle spans both blocks and the gap between them, columns 12 to 19, so the gap
    // needs the extra check at (15, 5).
    EXPECT_TRUE(UntouchedOutside(out, RECT{ 2, 3, 30, 13 }, 0));
    EXPECT_EQ(0u, out.RgbAt(15, 5));
}

TEST(MRender, DrawRectangleDrawsNothing)
{
    // The rectangle covers the whole picture, so a line or fill anywhere in it would be found.
    Pixels p = VeskTest::RenderToDib(20, 20, [](HDC hdc) { MRender::DrawRectangle(hdc, CRect(0, 0, 20, 20), 2, 255, 1); });
    EXPECT_TRUE(AllPixels(p, 0));
    // Stateless: assignment copies nothing and exists for hosts.
    MRender a, b;
    a = b;
    a = std::move(b);
}

// Compares the file byte by byte at fixed offsets, so the layout is checked without relying on
// another BMP reader.
TEST(MRender, SavesA24BitBmpFile)
{
    const std::wstring small = VeskTest::ArtifactPath(L"render_3x2.bmp");
    // Removes a file left by an earlier run, so what is read below was written by this one.
    DeleteFileW(small.c_str());
    BYTE* bits = nullptr;
    HBITMAP hbm = MRender::CreateARGB32Bitmap(nullptr, 3, 2, &bits);
    ASSERT_NE(nullptr, hbm);
    auto* px = reinterpret_cast<uint32_t*>(bits);
    // Gives each of the six pixels its own blue value, 0x30 to 0x35, so a swapped row or column is
    // noticed.
    for (int i = 0; i < 6; ++i)
        px[i] = 0x00102030u + (uint32_t)i;  // bottom row first
    GdiFlush();
    ASSERT_EQ(1, MRender::SaveBitmapToFile(hbm, small.c_str()));
    DeleteObject(hbm);

    const std::vector<unsigned char> file = ReadFile(small);
    // 14 bytes of file header, 40 of info header and two rows of 12 bytes make 78. The pixels
    // begin at 14 + 40 = 54.
    ASSERT_EQ(78u, file.size());
    // The letters BM, read as one little-endian word.
    EXPECT_EQ(0x4D42, Field<WORD>(file, 0));
    EXPECT_EQ(78u, Field<DWORD>(file, 2));
    EXPECT_EQ(0u, Field<DWORD>(file, 6));   // both reserved fields
    EXPECT_EQ(54u, Field<DWORD>(file, 10));
    EXPECT_EQ(40u, Field<DWORD>(file, 14));
    EXPECT_EQ(3, Field<LONG>(file, 18));
    // A positive height marks the rows as stored from the bottom up.
    EXPECT_EQ(2, Field<LONG>(file, 22));
    EXPECT_EQ(1, Field<WORD>(file, 26));
    // The source has 32 bits per pixel; the fourth byte is dropped in the file.
    EXPECT_EQ(24, Field<WORD>(file, 28));
    EXPECT_EQ(0u, Field<DWORD>(file, 30));
    // Rows of 12 bytes (9 of pixels, 3 of padding), bottom row first, blue first.
    const unsigned char firstPixel[] = { 0x30, 0x20, 0x10 }, fourthPixel[] = { 0x33, 0x20, 0x10 };
    // Pixel 0 is 0x102030 and is stored as 30 20 10. With three pixels to a row, pixel 3
    // (0x102033) opens the second row, 12 bytes further on.
    EXPECT_EQ(0, memcmp(file.data() + 54, firstPixel, 3));
    EXPECT_EQ(0, memcmp(file.data() + 54 + 12, fourthPixel, 3));
}

// Uses a screen-compatible bitmap instead of a DIB section and reads the file back through GDI+,
// an independent decoder.
TEST(MRender, SavedBmpReadsBackWithTheSamePixels)
{
    // A row of 41 pixels takes 123 bytes and is padded to 124.
    const int w = 41, h = 29;  // an odd width exercises the row padding
    // The largest values are 40 * 6 = 240, 28 * 8 = 224 and 68 * 3 = 204, so no channel passes 255
    // and wraps. Red gives the column and green the row, so a misplaced pixel has the wrong
    // colour.
    auto colour = [](int x, int y) { return RGB(x * 6, y * 8, (x + y) * 3); };
    HDC screen = GetDC(nullptr);
    // The bitmap takes the screen's colour format, so the exact comparison below needs a screen
    // with 8 bits per channel.
    HBITMAP ddb = CreateCompatibleBitmap(screen, w, h);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, ddb);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            MRender::FillSolidRect(mem, x, y, 1, 1, colour(x, y));
    // Taken out of the DC before the DC is deleted and before the bitmap is handed to the function
    // that saves it.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);

    const std::wstring path = VeskTest::ArtifactPath(L"render_pattern.bmp");
    ASSERT_EQ(1, MRender::SaveBitmapToFile(ddb, path.c_str()));
    DeleteObject(ddb);
    {
        // GDI+ keeps the file open for as long as this object exists; the inner block closes it
        // before the test ends.
        Gdiplus::Bitmap back(path.c_str());
        ASSERT_EQ(Gdiplus::Ok, back.GetLastStatus());
        ASSERT_EQ((UINT)w, back.GetWidth());
        ASSERT_EQ((UINT)h, back.GetHeight());
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Gdiplus::Color c;
                back.GetPixel(x, y, &c);
                const COLORREF want = colour(x, y);
                if ((c.GetR() != GetRValue(want) || c.GetG() != GetGValue(want) || c.GetB() != GetBValue(want)) &&
                    ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << (unsigned)c.GetValue();
            }
        EXPECT_EQ(0, wrong);
    }
}

// Each refusal has to return 0, and where a usable path was given, no file may be left there.
TEST(MRender, SaveBitmapToFileRefusesBadInputWithoutLeavingAFile)
{
    HBITMAP hbm = MRender::CreateARGB32Bitmap(nullptr, 4, 4, nullptr);
    ASSERT_NE(nullptr, hbm);
    // The folder does not exist, so the file cannot be created even though the bitmap is valid.
    const std::wstring missingDir = VeskTest::ArtifactPath(L"no_such_folder\\render.bmp");
    EXPECT_EQ(0, MRender::SaveBitmapToFile(hbm, missingDir.c_str()));
    EXPECT_FALSE(FileExists(missingDir));
    EXPECT_EQ(0, MRender::SaveBitmapToFile(hbm, nullptr));
    EXPECT_EQ(0, MRender::SaveBitmapToFile(hbm, L""));

    const std::wstring path = VeskTest::ArtifactPath(L"render_refused.bmp");
    // Without this, a file from an earlier run would make the checks for its absence fail.
    DeleteFileW(path.c_str());
    EXPECT_EQ(0, MRender::SaveBitmapToFile(nullptr, path.c_str()));
    EXPECT_FALSE(FileExists(path));
    // Not a bitmap: a brush, then a bitmap that no longer exists.
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // The handle is a live GDI object of the wrong kind, so a test for null alone would let it
    // through.
    EXPECT_EQ(0, MRender::SaveBitmapToFile(reinterpret_cast<HBITMAP>(brush), path.c_str()));
    DeleteObject(brush);
    DeleteObject(hbm);
    // The handle still has its old value, but the bitmap behind it is gone. The check after it
    // covers the brush as well, since both calls use the same path.
    EXPECT_EQ(0, MRender::SaveBitmapToFile(hbm, path.c_str()));
    EXPECT_FALSE(FileExists(path));
}
