#pragma once

// The images of the default skin: one table entry per PNG or GIF file.
#include "SkinDraw.h"

namespace Skin {

// Draws one frame. The graphics is clipped to the frame and its origin is
// the frame's top-left corner; `box` is (0, 0, frame width, frame height).
// Code that clips further restores the graphics state (Save/Restore) rather
// than resetting the clip, which would let it draw into the next frame.
using DrawFrame = void (*)(Gdiplus::Graphics& g, int frame, const Gdiplus::RectF& box);

struct SkinImage {
    const wchar_t* file;  // file name in the skins folder (may name a subfolder)
    int width;            // of the whole image, every frame side by side
    int height;
    int frames;           // frames of equal width, left to right
    DrawFrame draw;
};

// Every image, in the order they are written.
const SkinImage* SkinImages(int* count);

// An animated GIF: `frames` pictures of width x height shown one after the
// other, each for delayCs hundredths of a second. GIF pixels are opaque or
// clear: what the draw code leaves transparent stays clear, and its soft
// edges are blended over white (the loading window's background).
struct SkinAnimation {
    const wchar_t* file;  // file name in the skins folder (may name a subfolder)
    int width;            // of one frame
    int height;
    int frames;
    int delayCs;
    DrawFrame draw;       // called with each frame's index
};

const SkinAnimation* SkinAnimations(int* count);

} // namespace Skin
