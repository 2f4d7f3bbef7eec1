// A small GIF89a writer for build tools and tests: GDI+ saves only the first
// frame of a GIF, and animated skin images and test fixtures need more.
//
// Each frame covers the whole canvas and carries its own palette. A frame of
// at most 256 colours is written exactly; a richer one is reduced by dropping
// low bits of every channel until it fits, each palette entry being the mean
// of the colours that share it. Pixels whose alpha is below 128 are written
// as the frame's transparent index (the frame is then disposed to the
// background before the next one is shown); every other pixel is opaque, its
// alpha dropped. Two or more frames loop for ever.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VeskTools {

struct GifFrame {
    std::vector<uint32_t> argb;  // 0xAARRGGBB, width * height, rows from the top
    int nDelayCs;                // delay after the frame, in hundredths of a second
};

// Writes the frames to `path`. False, with no file written, when the size is
// outside 1..65535, there is no frame, a frame's pixel count is not
// width * height, or the file cannot be written.
bool WriteGif(const std::wstring& path, int width, int height, const std::vector<GifFrame>& frames);

// The same, into memory (for resources and tests); empty on the same failures.
std::vector<uint8_t> EncodeGif(int width, int height, const std::vector<GifFrame>& frames);

}  // namespace VeskTools
