#pragma once

// What the transient-window tests share: a kept picture saved for a person
// to look at.
#include "TestSupport.h"

#include "transient/TransientWindow.h"

#include <functional>

namespace VeskTest {

// The premultiplied picture over a backdrop (0x00RRGGBB at each pixel),
// written as a PNG into the artifacts folder.
inline void SavePicture(const Vesk::Transient::Picture& pic, const wchar_t* name,
                        const std::function<uint32_t(int x, int y)>& backdrop)
{
    Pixels px;
    px.width = pic.Width();
    px.height = pic.Height();
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            const uint32_t p = pic.Pixel(x, y), a = p >> 24, under = backdrop(x, y);
            uint32_t out = 0xFF000000u;
            for (int shift : { 16, 8, 0 })
                out |= ((((p >> shift) & 0xFF) + (255 - a) * ((under >> shift) & 0xFF) / 255) & 0xFF) << shift;
            px.argb.push_back(out);
        }
    SavePng(px, ArtifactPath(name));
}

} // namespace VeskTest
