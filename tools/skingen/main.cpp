// vesk_skingen: writes the default skin as PNG files (animations as GIFs).
//
//   vesk_skingen [FOLDER]
//
// Without FOLDER the images go to "skins\theme1\" beside the program, which
// is where the library looks for them when the program is a host. The exit
// code is 0 when every image was written, 1 when any failed.
#include "SkinImages.h"

#include "GifWriter.h"

#include <cstddef>
#include <cstdio>
#include <cstdint>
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

// Draws the image supersampled, then averages it down into `out` (of the
// image's size). Anti-aliasing that way is the same on every GDI+, and edges
// get many more coverage levels.
bool RenderStrip(const Skin::SkinImage& image, Bitmap& out)
{
    if (image.width <= 0 || image.height <= 0 || image.frames <= 0 || image.width % image.frames != 0 || !image.draw)
        return false;
    const int scale = (long long)image.width * image.height <= 512 * 512 ? 8 : 4;
    const int frameWidth = image.width / image.frames;
    Bitmap big(image.width * scale, image.height * scale, PixelFormat32bppARGB);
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
    return out.GetLastStatus() == Ok && Downsample(big, out, scale);
}

// The folder part of a path (up to its last separator) exists afterwards.
bool MakeParentFolders(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos || MakeFolders(path.substr(0, slash + 1));
}

bool RenderImage(const Skin::SkinImage& image, const std::wstring& path)
{
    Bitmap out(image.width, image.height, PixelFormat32bppARGB);
    return MakeParentFolders(path) && RenderStrip(image, out) && Skin::SavePng(out, path);
}

// The frames are drawn as one strip, side by side, then cut apart: clear
// pixels stay clear, the rest is blended over white and made opaque.
bool RenderAnimation(const Skin::SkinAnimation& animation, const std::wstring& path)
{
    if (animation.frames <= 0 || animation.width <= 0 || animation.height <= 0)
        return false;
    const Skin::SkinImage strip = {animation.file, animation.width * animation.frames, animation.height,
                                   animation.frames, animation.draw};
    Bitmap out(strip.width, strip.height, PixelFormat32bppARGB);
    if (!MakeParentFolders(path) || !RenderStrip(strip, out))
        return false;
    Rect rect(0, 0, strip.width, strip.height);
    BitmapData data = {};
    if (out.LockBits(&rect, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok)
        return false;
    std::vector<VeskTools::GifFrame> frames(animation.frames);
    for (int f = 0; f < animation.frames; ++f) {
        frames[f].nDelayCs = animation.delayCs;
        frames[f].argb.resize((size_t)animation.width * animation.height);
        for (int y = 0; y < animation.height; ++y) {
            const uint32_t* row =
                reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + (ptrdiff_t)y * data.Stride) +
                f * animation.width;
            for (int x = 0; x < animation.width; ++x) {
                const uint32_t p = row[x], a = p >> 24;
                uint32_t pixel = 0;
                if (a != 0) {
                    pixel = 0xFF000000u;
                    for (int shift : {16, 8, 0})
                        pixel |= ((((p >> shift) & 0xFF) * a + 255 * (255 - a) + 127) / 255) << shift;
                }
                frames[f].argb[(size_t)y * animation.width + x] = pixel;
            }
        }
    }
    out.UnlockBits(&data);
    return VeskTools::WriteGif(path, animation.width, animation.height, frames);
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
    int animations = 0;
    const Skin::SkinAnimation* gifs = Skin::SkinAnimations(&animations);
    for (int i = 0; i < animations; ++i) {
        if (!RenderAnimation(gifs[i], folder + gifs[i].file)) {
            fwprintf(stderr, L"vesk_skingen: could not write %ls%ls\n", folder.c_str(), gifs[i].file);
            ++failed;
        }
    }
    count += animations;
    GdiplusShutdown(token);
    wprintf(L"vesk_skingen: %d of %d images written to %ls\n", count - failed, count, folder.c_str());
    return failed ? 1 : 0;
}
