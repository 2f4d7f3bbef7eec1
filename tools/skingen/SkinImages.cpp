// The default skin's images. Adding one: write its draw function here and
// give it a row in the table at the end (and in docs/skin.md).
#include "SkinImages.h"

#include <cmath>

namespace Skin {

using namespace Gdiplus;

namespace {

// ---- The sample host: a borderless 960 x 600 dialog -----------------------

// Bands of the dialog's background, in pixels from the top.
constexpr float kHeaderBottom = 64;
constexpr float kPageRowBottom = 108;
const RectF kPanel(20, 120, 920, 460);
constexpr float kPanelRadius = 10;

void DrawMainBackground(Graphics& g, int, const RectF& box)
{
    const float w = box.Width, h = box.Height;

    // Window fill below the bands: a gentle darkening towards the bottom.
    FillVerticalGradient(g, RectF(0, kPageRowBottom, w, h - kPageRowBottom), Shade(Palette::Window, 0.012f),
                         Shade(Palette::Window, -0.03f));

    // Header band, lit faintly from above, with the accent glowing behind the logo.
    RectF header(0, 0, w, kHeaderBottom);
    FillVerticalGradient(g, header, Shade(Palette::Header, 0.025f), Palette::Header);
    GraphicsState state = g.Save();
    g.SetClip(header, CombineModeIntersect);
    FillGlow(g, RectF(-150, -110, 460, 240), WithAlpha(Palette::Accent, 40));
    g.Restore(state);

    // Page-name row: its own band, between two separators.
    FillVerticalGradient(g, RectF(0, kHeaderBottom, w, kPageRowBottom - kHeaderBottom), Palette::PageRow,
                         Shade(Palette::PageRow, -0.02f));
    HairlineH(g, 0, w, kHeaderBottom, Palette::Border);
    HairlineH(g, 0, w, kPageRowBottom - 1, WithAlpha(Palette::Border, 150));

    // Page panel: a soft shadow, a faint top-lit fill, a crisp border and a
    // highlight along its top edge.
    DropShadow(g, kPanel, kPanelRadius, 10, 48, 3);
    FillRoundVerticalGradient(g, kPanel, kPanelRadius, Shade(Palette::Panel, 0.02f), Palette::Panel);
    StrokeRoundRect(g, kPanel, kPanelRadius, Palette::Border);
    HairlineH(g, kPanel.X + kPanelRadius, kPanel.X + kPanel.Width - kPanelRadius, kPanel.Y + 1,
              WithAlpha(Palette::White, 9), 120);

    // The window has no frame: a highlight under its top edge and a 1-px border.
    HairlineH(g, 1, w - 1, 1, WithAlpha(Palette::White, 16), 240);
    StrokeRoundRect(g, box, 0, Palette::Border);
}

// The product mark: a "V" whose arms read as the two buttons of a mouse,
// with the wheel between them.
void DrawLogo(Graphics& g, int, const RectF& box)
{
    const float cx = box.Width / 2;

    // A halo so the mark lifts off the dark header.
    FillGlow(g, RectF(cx - 20, 0, 40, 40), WithAlpha(Palette::Accent, 70));

    // The V's outline as one closed shape (round ends, round bottom, sharp
    // notch inside), so it is filled in one pass and has no seam. Arc angles
    // run clockwise from the x axis, as GDI+ measures them.
    const float top = 9, bottom = 30.5f, halfWidth = 3.5f, spread = 11;
    const PointF a(cx - spread, top), tip(cx, bottom), c(cx + spread, top);
    const float armLength = std::sqrt(spread * spread + (bottom - top) * (bottom - top));
    const float dx = spread / armLength, dy = (bottom - top) / armLength;  // down the left arm
    const float slant = std::atan2(dy, dx) * 180 / 3.14159265f;             // its angle
    const float d = 2 * halfWidth;
    // The inner edges of the arms meet on the centre line.
    const float innerX = a.X + dy * halfWidth, innerY = a.Y - dx * halfWidth;
    const PointF notch(cx, innerY + (cx - innerX) / dx * dy);

    GraphicsPath v;
    v.AddArc(a.X - halfWidth, a.Y - halfWidth, d, d, slant - 90, -180);
    v.AddArc(tip.X - halfWidth, tip.Y - halfWidth, d, d, slant + 90, -(2 * slant));
    v.AddArc(c.X - halfWidth, c.Y - halfWidth, d, d, 90 - slant, -180);
    v.AddLine(PointF(c.X - dy * halfWidth, c.Y - dx * halfWidth), notch);
    v.CloseFigure();
    LinearGradientBrush ink(PointF(a.X - halfWidth, 4), PointF(c.X + halfWidth, bottom + halfWidth),
                            Color(Shade(Palette::Accent, 0.45f)), Color(Shade(Palette::Accent, -0.25f)));
    g.FillPath(&ink, &v);
    // The right arm in shade: two facets of one folded band.
    GraphicsState state = g.Save();
    g.SetClip(RectF(cx, 0, box.Width - cx, box.Height), CombineModeIntersect);
    SolidBrush shade{Color(WithAlpha(0xFF0A1440, 70))};
    g.FillPath(&shade, &v);
    g.Restore(state);

    // The wheel.
    FillRoundRect(g, RectF(cx - 2, 4, 4, 9), 2, Shade(Palette::Accent, 0.6f));
}

// Caption buttons: a glyph, and a rounded fill under the mouse.
void DrawCaptionButton(Graphics& g, int frame, const RectF& box, Glyph glyph, ARGB hoverFill, ARGB pressedFill,
                       ARGB pressedGlyph, float stroke)
{
    ARGB fill = 0, ink = Palette::TextSecondary;
    switch (frame) {
    case Hover:
        fill = hoverFill;
        ink = Palette::White;
        break;
    case Pressed:
        fill = pressedFill;
        ink = pressedGlyph;
        break;
    case Disabled:
        ink = Palette::Dim;
        break;
    default:
        break;
    }
    // One pixel in from the sides: buttons placed edge to edge keep a gap.
    RectF face(box.X + 1, box.Y, box.Width - 2, box.Height);
    if (fill)
        FillRoundRect(g, face, 6, fill);
    DrawGlyph(g, glyph, box, 10, ink, stroke);
}

void DrawMinimise(Graphics& g, int frame, const RectF& box)
{
    DrawCaptionButton(g, frame, box, Glyph::Minus, Palette::HoverFill, Palette::PressedFill,
                      Mix(Palette::TextPrimary, Palette::TextSecondary, 0.3f), 1.0f);
}

void DrawClose(Graphics& g, int frame, const RectF& box)
{
    DrawCaptionButton(g, frame, box, Glyph::Cross, Palette::Danger, Shade(Palette::Danger, -0.22f),
                      WithAlpha(Palette::White, 235), 1.25f);
}

const SkinImage kImages[] = {
    // The sample host's own images.
    {L"bk_main.png", 960, 600, 1, DrawMainBackground},
    {L"logo_main.png", 40, 40, 1, DrawLogo},
    {L"btn_min.png", 144, 28, 4, DrawMinimise},
    {L"btn_close.png", 144, 28, 4, DrawClose},
};

} // namespace

const SkinImage* SkinImages(int* count)
{
    *count = (int)(sizeof(kImages) / sizeof(kImages[0]));
    return kImages;
}

} // namespace Skin
