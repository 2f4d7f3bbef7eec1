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
    int width;            // of the whole image, every frame side by side (an animation: of one frame)
    int height;
    int frames;           // frames of equal width, left to right (an animation: in time)
    DrawFrame draw;
    // Written as a looping GIF. GIF pixels are opaque or clear: what the draw
    // code leaves transparent stays clear, soft edges are blended over white.
    bool animation = false;
    int delayCs = 10;        // an animation's time per frame, in hundredths of a second
};

// Every image, in the order they are written.
const SkinImage* SkinImages(int* count);

} // namespace Skin
