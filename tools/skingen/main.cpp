// vesk_skingen: writes the default skin as PNG files (animations as GIFs).
//
//   vesk_skingen [FOLDER]
//
// Without FOLDER the images go to "skins\theme1\" beside the program, which
// is where the library looks for them when the program is a host. The exit
// code is 0 when every image was written, 1 when any failed.
#include "SkinImages.h"

#include "GifWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

// The program's own folder, with a trailing backslash; empty if unknown.
std::wstring ProgramFolder()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), (DWORD)buffer.size());
        if (length == 0)
            return std::wstring();
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            size_t slash = path.find_last_of(L"\\/");
            return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
        }
        if (buffer.size() >= 32768)
            return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}

// Creates the folder and every missing parent; true if it exists afterwards.
bool MakeFolders(const std::wstring& folder)
{
    for (size_t i = 1; i < folder.size(); ++i)
        if (folder[i] == L'\\' || folder[i] == L'/')
            CreateDirectoryW(folder.substr(0, i).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Averages each scale x scale block of `big` into one pixel of `out`, with
// the colours weighted by their alpha so transparent samples add no colour.
bool Downsample(Bitmap& big, Bitmap& out, int scale)
{
    const int w = (int)out.GetWidth(), h = (int)out.GetHeight();
    Rect bigRect(0, 0, w * scale, h * scale), outRect(0, 0, w, h);
    BitmapData src = {}, dst = {};
    if (big.LockBits(&bigRect, ImageLockModeRead, PixelFormat32bppARGB, &src) != Ok)
        return false;
    if (out.LockBits(&outRect, ImageLockModeWrite, PixelFormat32bppARGB, &dst) != Ok) {
        big.UnlockBits(&src);
        return false;
    }
    const int samples = scale * scale;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(dst.Scan0) + (ptrdiff_t)y * dst.Stride);
        for (int x = 0; x < w; ++x) {
            uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < scale; ++sy) {
                const uint32_t* in = reinterpret_cast<const uint32_t*>(
                    static_cast<const BYTE*>(src.Scan0) + (ptrdiff_t)(y * scale + sy) * src.Stride) + x * scale;
                for (int sx = 0; sx < scale; ++sx) {
                    uint32_t p = in[sx];
                    uint32_t pa = p >> 24;
                    a += pa;
                    r += ((p >> 16) & 0xFF) * pa;
                    g += ((p >> 8) & 0xFF) * pa;
                    b += (p & 0xFF) * pa;
                }
            }
            uint32_t alpha = (uint32_t)((a + samples / 2) / samples);
            uint32_t pixel = 0;
            if (a > 0 && alpha > 0)
                pixel = (alpha << 24) | (uint32_t)((r + a / 2) / a) << 16 | (uint32_t)((g + a / 2) / a) << 8 |
                        (uint32_t)((b + a / 2) / a);
            row[x] = pixel;
        }
    }
    out.UnlockBits(&dst);
    big.UnlockBits(&src);
    return true;
}

// The folder part of a path (up to its last separator) exists afterwards.
bool MakeParentFolders(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos || MakeFolders(path.substr(0, slash + 1));
}

// The frames of a strip (each image.width wide) as a looping GIF: clear
// pixels stay clear, the rest is blended over white and made opaque.
bool SaveAnimation(Bitmap& strip, const Skin::SkinImage& image, const std::wstring& path)
{
    const int w = image.width, h = image.height;
    Rect all(0, 0, w * image.frames, h);
    BitmapData data = {};
    if (strip.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok)
        return false;
    std::vector<VeskTools::GifFrame> frames(image.frames);
    for (int f = 0; f < image.frames; ++f) {
        frames[f].nDelayCs = image.delayCs;
        frames[f].argb.resize((size_t)w * h);
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                                                    (ptrdiff_t)y * data.Stride) + f * w;
            for (int x = 0; x < w; ++x) {
                const uint32_t p = row[x], a = p >> 24;
                uint32_t pixel = 0;
                if (a != 0) {
                    pixel = 0xFF000000u;
                    for (int shift : {16, 8, 0})
                        pixel |= ((((p >> shift) & 0xFF) * a + 255 * (255 - a) + 127) / 255) << shift;
                }
                frames[f].argb[(size_t)y * w + x] = pixel;
            }
        }
    }
    strip.UnlockBits(&data);
    return VeskTools::WriteGif(path, w, h, frames);
}

// Draws the image supersampled, then averages it down. Anti-aliasing that
// way is the same on every GDI+, and edges get many more coverage levels.
// An animation is drawn as a strip of its frames side by side, then cut into
// the frames of a GIF.
bool RenderImage(const Skin::SkinImage& image, const std::wstring& path)
{
    if (image.width <= 0 || image.height <= 0 || image.frames <= 0 || !image.draw ||
        (!image.animation && image.width % image.frames != 0))
        return false;
    const int stripWidth = image.animation ? image.width * image.frames : image.width;
    const int scale = (long long)stripWidth * image.height <= 512 * 512 ? 8 : 4;
    const int frameWidth = stripWidth / image.frames;
    Bitmap big(stripWidth * scale, image.height * scale, PixelFormat32bppARGB);
    if (big.GetLastStatus() != Ok)
        return false;
    {
        Graphics g(&big);
        if (g.GetLastStatus() != Ok)
            return false;
        g.Clear(Color(0, 0, 0, 0));
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        // Whole-number coordinates are pixel edges: a 1-px line drawn along a
        // pixel row covers just that row.
        g.SetPixelOffsetMode(PixelOffsetModeHalf);
        for (int frame = 0; frame < image.frames; ++frame) {
            g.ResetTransform();
            g.ResetClip();
            g.SetClip(Rect(frame * frameWidth * scale, 0, frameWidth * scale, image.height * scale));
            g.ScaleTransform((REAL)scale, (REAL)scale);
            g.TranslateTransform((REAL)(frame * frameWidth), 0);
            image.draw(g, frame, RectF(0, 0, (REAL)frameWidth, (REAL)image.height));
        }
    }
    Bitmap out(stripWidth, image.height, PixelFormat32bppARGB);
    if (out.GetLastStatus() != Ok || !Downsample(big, out, scale) || !MakeParentFolders(path))
        return false;
    return image.animation ? SaveAnimation(out, image, path) : Skin::SavePng(out, path);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring folder = argc > 1 && argv[1][0] ? std::wstring(argv[1]) : ProgramFolder() + L"skins\\theme1\\";
    if (folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    if (!MakeFolders(folder)) {
        fwprintf(stderr, L"vesk_skingen: cannot create the folder %ls\n", folder.c_str());
        return 1;
    }

    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (GdiplusStartup(&token, &input, nullptr) != Ok) {
        fwprintf(stderr, L"vesk_skingen: GDI+ did not start\n");
        return 1;
    }
    int count = 0, failed = 0;
    const Skin::SkinImage* images = Skin::SkinImages(&count);
    for (int i = 0; i < count; ++i) {
        if (!RenderImage(images[i], folder + images[i].file)) {
            fwprintf(stderr, L"vesk_skingen: could not write %ls%ls\n", folder.c_str(), images[i].file);
            ++failed;
        }
    }
    GdiplusShutdown(token);
    wprintf(L"vesk_skingen: %d of %d images written to %ls\n", count - failed, count, folder.c_str());
    return failed ? 1 : 0;
}
