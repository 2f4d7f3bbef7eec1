// The GIF writer of the build tools and tests, read back by GDI+.
#include "GifWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using VeskTools::GifFrame;
using VeskTools::WriteGif;

namespace {

// What GDI+ made of a file. A file it cannot open leaves frames at 0, so tests assert the frame
// count before indexing the pixels.
struct Decoded {
    UINT frames = 0;
    std::vector<VeskTest::Pixels> pixels;
    std::vector<long> delays;  // hundredths of a second
    bool loops = false;
};

Decoded Decode(const std::wstring& path)
{
    Decoded out;
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromFile(path.c_str()));
    if (!image || image->GetLastStatus() != Gdiplus::Ok)
        return out;
    GUID time = Gdiplus::FrameDimensionTime;
    out.frames = image->GetFrameCount(&time);
    for (UINT i = 0; i < out.frames; ++i) {
        image->SelectActiveFrame(&time, i);
        VeskTest::Pixels p;
        p.width = (int)image->GetWidth();
        p.height = (int)image->GetHeight();
        p.argb.resize((size_t)p.width * p.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                Gdiplus::Color c;
                image->GetPixel(x, y, &c);
                p.argb[(size_t)y * p.width + x] = c.GetValue();
            }
        out.pixels.push_back(p);
    }
    UINT size = image->GetPropertyItemSize(PropertyTagFrameDelay);
    if (size > 0) {
        // The reported size covers the PropertyItem header and the values behind it, so one byte
        // buffer holds both. item->value points into that buffer, so the delays are copied out
        // while it lives.
        std::vector<BYTE> buffer(size);
        auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
        // length counts bytes, four to a delay: three frames give 12 / 4 = 3 values.
        if (image->GetPropertyItem(PropertyTagFrameDelay, size, item) == Gdiplus::Ok)
            for (UINT i = 0; i < item->length / 4; ++i)
                out.delays.push_back(static_cast<const long*>(item->value)[i]);
    }
    // Only the presence of the loop tag is recorded, not its count.
    out.loops = image->GetPropertyItemSize(PropertyTagLoopCount) > 0;
    return out;
}

std::vector<uint32_t> Filled(int w, int h, uint32_t argb)
{
    return std::vector<uint32_t>((size_t)w * h, argb);
}

}  // namespace

// Each frame has a single colour, which a palette can hold exactly, so the test can demand
// equality. The delays written are 10, 20 and 30.
TEST(GifWriter, OneColourFramesReadBackWithTheirDelaysAndLoop)
{
    const std::wstring path = VeskTest::ArtifactPath(L"gif_three_frames.gif");
    const uint32_t colours[] = { 0xFFD02020, 0xFF20B040, 0xFF2040D0 };
    std::vector<GifFrame> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back({ Filled(7, 5, colours[i]), 10 * (i + 1) });
    ASSERT_TRUE(WriteGif(path, 7, 5, frames));

    Decoded d = Decode(path);
    ASSERT_EQ(d.frames, 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.pixels[i].width, 7);
        EXPECT_EQ(d.pixels[i].At(0, 0), colours[i]) << "frame " << i;
        EXPECT_EQ(d.pixels[i].At(6, 4), colours[i]) << "frame " << i;
    }
    ASSERT_EQ(d.delays.size(), 3u);
    EXPECT_EQ(d.delays[0], 10);
    EXPECT_EQ(d.delays[2], 30);
    EXPECT_TRUE(d.loops);
}

// Random indexes fill the code dictionary many times over, so the clear codes
// and every code width are read back; a gradient of more colours than a
// palette holds comes back close to the original (two varying channels keep
// four bits each: 16 x 16 colours, each the mean of its bucket).
TEST(GifWriter, ManyCodesAndManyColoursRoundTrip)
{
    const int w = 160, h = 120;
    std::vector<uint32_t> noise((size_t)w * h), gradient((size_t)w * h);
    srand(7);
    for (size_t i = 0; i < noise.size(); ++i) {
        // v fixes all three channels, so there are at most 256 colours and a full palette can keep
        // them exactly. For v = 100 they are red 100, green 155 and blue 700 & 0xFF = 188.
        uint32_t v = (uint32_t)(rand() % 256);
        noise[i] = 0xFF000000 | v << 16 | (255 - v) << 8 | (v * 7 & 0xFF);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            gradient[(size_t)y * w + x] = 0xFF000000 | (uint32_t)(x * 255 / (w - 1)) << 16 |
                                          (uint32_t)(y * 255 / (h - 1)) << 8 | 0x40;
    const std::wstring path = VeskTest::ArtifactPath(L"gif_noise_gradient.gif");
    ASSERT_TRUE(WriteGif(path, w, h, { { noise, 5 }, { gradient, 5 } }));

    Decoded d = Decode(path);
    ASSERT_EQ(d.frames, 2u);
    int wrong = 0;
    for (size_t i = 0; i < noise.size(); ++i)
        wrong += d.pixels[0].argb[i] != noise[i];
    EXPECT_EQ(wrong, 0);
    // The largest error of any one channel over the whole picture. A bucket spans 16 levels, so
    // its mean should lie within about half of that from each member, hence the limit of 8.
    int worst = 0;
    for (size_t i = 0; i < gradient.size(); ++i)
        for (int shift : { 0, 8, 16 }) {
            int a = (int)(gradient[i] >> shift & 0xFF), b = (int)(d.pixels[1].argb[i] >> shift & 0xFF);
            worst = std::max(worst, std::abs(a - b));
        }
    EXPECT_LE(worst, 8);
    VeskTest::SavePng(d.pixels[1], VeskTest::ArtifactPath(L"gif_gradient_read_back.png"));
}

// In a 4 x 4 picture indexes 0, 5 and 10 are (0, 0), (1, 1) and (2, 2). Alpha 0x40 is 64 and must
// end as 0; 0xA0 is 160 and must end as 255 with its colour kept. A single frame is also expected
// to carry no loop tag.
TEST(GifWriter, ClearPixelsAreTransparentTheRestOpaque)
{
    std::vector<uint32_t> argb = Filled(4, 4, 0xFF806040);
    argb[0] = 0x00000000;
    argb[5] = 0x40FFFFFF;  // under half opaque: a hole
    argb[10] = 0xA0102030; // over half: opaque
    const std::wstring path = VeskTest::ArtifactPath(L"gif_transparent.gif");
    ASSERT_TRUE(WriteGif(path, 4, 4, { { argb, 0 } }));
    Decoded d = Decode(path);
    ASSERT_EQ(d.frames, 1u);
    EXPECT_EQ(d.pixels[0].At(0, 0) >> 24, 0u);
    EXPECT_EQ(d.pixels[0].At(1, 1) >> 24, 0u);
    EXPECT_EQ(d.pixels[0].At(2, 2), 0xFF102030u);
    EXPECT_EQ(d.pixels[0].At(3, 3), 0xFF806040u);
    EXPECT_FALSE(d.loops);
}

// The cases are a zero width, a negative height, a width beyond the 16 bits GIF has for it, no
// frames, and a second frame of 12 pixels where 16 are due. In the last one the first frame is
// good, so checking that one alone would not be enough.
TEST(GifWriter, BadInputWritesNothing)
{
    const std::wstring path = VeskTest::ArtifactPath(L"gif_bad.gif");
    struct Case {
        int w, h;
        std::vector<GifFrame> frames;
    } cases[] = {
        { 0, 4, { { Filled(1, 4, 0xFF000000), 0 } } },
        { 4, -1, { { Filled(4, 1, 0xFF000000), 0 } } },
        { 70000, 1, { { Filled(70000, 1, 0xFF000000), 0 } } },
        { 4, 4, {} },
        { 4, 4, { { Filled(4, 4, 0xFF000000), 0 }, { Filled(4, 3, 0xFF000000), 0 } } },
    };
    for (const Case& c : cases) {
        // Removing the file first means that one found afterwards can only come from this call.
        DeleteFileW(path.c_str());
        EXPECT_FALSE(WriteGif(path, c.w, c.h, c.frames)) << c.w << "x" << c.h;
        EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_FALSE(WriteGif(std::wstring(), 1, 1, { { Filled(1, 1, 0xFF000000), 0 } }));
}
