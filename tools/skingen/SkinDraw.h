#pragma once

// Drawing helpers shared by every image of the default skin, and the theme
// palette. All coordinates are in pixels of the final image: the generator
// draws each image supersampled and scales the graphics for the draw code.
#include "core/Gdiplus.h"

#include <string>

namespace Skin {

// The generator's resource id of its label face (skingen.rc).
constexpr int kLabelFontResource = 117;

// The dark theme. Hosts draw their text in these colours too, so they are
// documented in docs/skin.md and must stay in step with it.
namespace Palette {
constexpr Gdiplus::ARGB Window = 0xFF14161B;
constexpr Gdiplus::ARGB Header = 0xFF1B1E24;
constexpr Gdiplus::ARGB PageRow = 0xFF181A20;
constexpr Gdiplus::ARGB Panel = 0xFF1E2128;
constexpr Gdiplus::ARGB Border = 0xFF2C313B;
constexpr Gdiplus::ARGB HoverFill = 0xFF2A2E37;
constexpr Gdiplus::ARGB PressedFill = 0xFF22252C;
constexpr Gdiplus::ARGB TextPrimary = 0xFFE8EAEE;
constexpr Gdiplus::ARGB TextSecondary = 0xFF8B92A0;
constexpr Gdiplus::ARGB Dim = 0xFF4A4F59;
constexpr Gdiplus::ARGB Accent = 0xFF3768FA;
constexpr Gdiplus::ARGB Danger = 0xFFE5484D;
constexpr Gdiplus::ARGB White = 0xFFFFFFFF;
} // namespace Palette

// The order of the frames in every state strip; check-like controls repeat
// the four states checked in frames 4 to 7.
enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

// Colour arithmetic on 0xAARRGGBB values.
Gdiplus::ARGB WithAlpha(Gdiplus::ARGB colour, int alpha);
// t = 0 gives a, t = 1 gives b (every channel, alpha too).
Gdiplus::ARGB Mix(Gdiplus::ARGB a, Gdiplus::ARGB b, float t);
// Moves the colour towards white (amount > 0) or black (amount < 0).
Gdiplus::ARGB Shade(Gdiplus::ARGB colour, float amount);

// A rounded rectangle as a closed path; the radius is clamped to the box.
void AddRoundRect(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& box, float radius);
void FillRoundRect(Gdiplus::Graphics& g, const Gdiplus::RectF& box, float radius, const Gdiplus::Brush& brush);
void FillRoundRect(Gdiplus::Graphics& g, const Gdiplus::RectF& box, float radius, Gdiplus::ARGB colour);
// A border of the given width lying inside the box: a 1-px border on a box
// with whole-pixel edges covers exactly the outermost pixels, so it is crisp.
void StrokeRoundRect(Gdiplus::Graphics& g, const Gdiplus::RectF& box, float radius, Gdiplus::ARGB colour,
                     float width = 1.0f);

void FillRect(Gdiplus::Graphics& g, const Gdiplus::RectF& box, Gdiplus::ARGB colour);
// A vertical gradient from the box's top edge to its bottom edge.
void FillVerticalGradient(Gdiplus::Graphics& g, const Gdiplus::RectF& box, Gdiplus::ARGB top, Gdiplus::ARGB bottom);
void FillRoundVerticalGradient(Gdiplus::Graphics& g, const Gdiplus::RectF& box, float radius, Gdiplus::ARGB top,
                               Gdiplus::ARGB bottom);
// A horizontal 1-px line filling pixel row y from x0 to x1; with fade > 0 the
// line fades out towards both ends over that many pixels.
void HairlineH(Gdiplus::Graphics& g, float x0, float x1, float y, Gdiplus::ARGB colour, float fade = 0.0f);
// A soft glow: the colour at the centre of the ellipse, falling off smoothly
// to nothing at its edge.
void FillGlow(Gdiplus::Graphics& g, const Gdiplus::RectF& ellipse, Gdiplus::ARGB centre);
// A soft shadow under a rounded box: `spread` pixels of falloff, darkest
// (`alpha`) at the box's edge, moved down by `dy`.
void DropShadow(Gdiplus::Graphics& g, const Gdiplus::RectF& box, float radius, float spread, int alpha, float dy);
// An anti-aliased stroke with round caps.
void StrokeLine(Gdiplus::Graphics& g, Gdiplus::PointF a, Gdiplus::PointF b, Gdiplus::ARGB colour, float width);

// Line glyphs drawn centred in a box; `size` is the glyph's width.
enum class Glyph { Minus, Cross, Plus, Check, Question, ChevronDown, ArrowUp };
void DrawGlyph(Gdiplus::Graphics& g, Glyph glyph, const Gdiplus::RectF& box, float size, Gdiplus::ARGB colour,
               float stroke = 1.0f);

// One line of text centred in the box, in the library's own semibold face
// (carried by the generator as a resource, so every machine draws the same
// letters); size in pixels. Nothing when the face cannot be loaded.
void DrawLabel(Gdiplus::Graphics& g, const wchar_t* text, const Gdiplus::RectF& box, float size,
               Gdiplus::ARGB colour);

// Writes the bitmap as PNG through the GDI+ encoder for "image/png".
bool SavePng(Gdiplus::Bitmap& bitmap, const std::wstring& path);

} // namespace Skin
