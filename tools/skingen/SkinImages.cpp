// The default skin's images. Adding one: write its draw function here and
// give it a row in the table at the end (and in docs/skin.md).
#include "SkinImages.h"

#include <algorithm>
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
// Where the sample puts its connection pulse (a 12 x 12 animation inside).
const RectF kConnectWell(72, 36, 16, 16);
constexpr float kConnectWellRadius = 5;
constexpr ARGB kConnectWellFill = Palette::Window;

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

    // The recessed well of the connection pulse, beside the status line: the
    // pulse's frames are opaque in the well's colour.
    FillRoundRect(g, kConnectWell, kConnectWellRadius, kConnectWellFill);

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

// ---- Controls of the library ----------------------------------------------

// The fill, border and ink of a neutral push button in each state.
struct Look {
    ARGB fill, border, ink;
};

Look PushLook(int frame)
{
    // Neighbouring states differ clearly enough to be told apart at a glance.
    switch (frame) {
    case Hover:
        return {Shade(Palette::HoverFill, 0.08f), Shade(Palette::Border, 0.2f), Palette::White};
    case Pressed:
        return {Palette::PressedFill, Palette::Accent, Palette::TextPrimary};
    case Disabled:
        return {Palette::Window, WithAlpha(Palette::Border, 150), Palette::Dim};
    default:
        return {Palette::HoverFill, Palette::Border, Palette::TextPrimary};
    }
}

// Push button face: stretched by the control with 8-px corners kept, so the
// radius stays inside them.
void DrawPushButton(Graphics& g, int frame, const RectF& box)
{
    const Look look = PushLook(frame);
    FillRoundRect(g, box, 6, look.fill);
    StrokeRoundRect(g, box, 6, look.border);
    if (frame != Disabled && frame != Pressed)
        HairlineH(g, 6, box.Width - 6, 1, WithAlpha(Palette::White, 12));
}

// The accent button of a page (apply, save).
void DrawPrimaryButton(Graphics& g, int frame, const RectF& box)
{
    ARGB top = Shade(Palette::Accent, 0.08f), bottom = Shade(Palette::Accent, -0.06f);
    if (frame == Hover) {
        top = Shade(Palette::Accent, 0.2f);
        bottom = Shade(Palette::Accent, 0.06f);
    } else if (frame == Pressed) {
        top = bottom = Shade(Palette::Accent, -0.2f);
    } else if (frame == Disabled) {
        top = bottom = Mix(Palette::Accent, Palette::Panel, 0.7f);
    }
    FillRoundVerticalGradient(g, box, 6, top, bottom);
    if (frame != Pressed && frame != Disabled)
        HairlineH(g, 6, box.Width - 6, 1, WithAlpha(Palette::White, 40));
}

// The ink of an unchecked indicator and the fill of a checked one.
ARGB RingInk(int state)
{
    switch (state) {
    case Hover:
        return Palette::TextPrimary;
    case Pressed:
        return Palette::Accent;
    case Disabled:
        return Palette::Dim;
    default:
        return Palette::TextSecondary;
    }
}

ARGB CheckedFill(int state)
{
    switch (state) {
    case Hover:
        return Shade(Palette::Accent, 0.15f);
    case Pressed:
        return Shade(Palette::Accent, -0.2f);
    case Disabled:
        return Mix(Palette::Accent, Palette::Panel, 0.65f);
    default:
        return Palette::Accent;
    }
}

// Check box: 8 frames, the four states unchecked then checked.
void DrawCheckBox(Graphics& g, int frame, const RectF& box)
{
    const int state = frame % 4;
    RectF face(1, 1, box.Width - 2, box.Height - 2);
    if (frame < 4) {
        FillRoundRect(g, face, 3, state == Pressed ? Palette::PressedFill : Shade(Palette::Window, 0.02f));
        StrokeRoundRect(g, face, 3, RingInk(state), state == Hover || state == Pressed ? 1.5f : 1.0f);
        return;
    }
    FillRoundRect(g, face, 3, CheckedFill(state));
    DrawGlyph(g, Glyph::Check, face, 9, state == Disabled ? Palette::TextSecondary : Palette::White, 1.6f);
}

// Radio button: a ring, and a dot inside while checked.
void DrawRadio(Graphics& g, int frame, const RectF& box)
{
    const int state = frame % 4;
    RectF ring(1.5f, 1.5f, box.Width - 3, box.Height - 3);
    SolidBrush back{Color(state == Pressed ? Palette::PressedFill : Shade(Palette::Window, 0.02f))};
    g.FillEllipse(&back, ring);
    const ARGB ink = frame < 4 ? RingInk(state) : CheckedFill(state);
    Pen pen{Color(ink), frame < 4 && state == Normal ? 1.0f : 1.5f};
    g.DrawEllipse(&pen, ring);
    if (frame >= 4) {
        SolidBrush dot{Color(ink)};
        const float r = box.Width * 0.22f;
        g.FillEllipse(&dot, box.Width / 2 - r, box.Height / 2 - r, 2 * r, 2 * r);
    }
}

// Select button: the marker left of the title (selected is frame 2).
void DrawSelectMarker(Graphics& g, int frame, const RectF& box)
{
    RectF face(2, 2, box.Width - 4, box.Height - 4);
    switch (frame) {
    case Hover:
        FillRoundRect(g, face, 6, Palette::HoverFill);
        StrokeRoundRect(g, face, 6, Shade(Palette::Border, 0.15f));
        break;
    case Pressed:  // selected
        FillRoundRect(g, face, 6, WithAlpha(Palette::Accent, 60));
        StrokeRoundRect(g, face, 6, Palette::Accent);
        FillRoundRect(g, RectF(box.Width / 2 - 4, box.Height / 2 - 4, 8, 8), 4, Palette::Accent);
        break;
    case Disabled:
        StrokeRoundRect(g, face, 6, WithAlpha(Palette::Border, 120));
        break;
    default:
        StrokeRoundRect(g, face, 6, Palette::Border);
        break;
    }
}

// Switches: a track and a knob, off on the left, on on the right.
void DrawSwitch(Graphics& g, int frame, const RectF& box, bool on)
{
    RectF track(1, 2, box.Width - 2, box.Height - 4);
    ARGB trackFill = on ? Palette::Accent : Palette::Border;
    ARGB knob = on ? Palette::White : Palette::TextSecondary;
    if (frame == Hover) {
        trackFill = Shade(trackFill, 0.15f);
        knob = Palette::White;
    } else if (frame == Pressed) {
        trackFill = Shade(trackFill, -0.45f);
    } else if (frame == Disabled) {
        trackFill = Mix(trackFill, Palette::Panel, 0.6f);
        knob = Palette::Dim;
    }
    FillRoundRect(g, track, track.Height / 2, trackFill);
    const float d = track.Height - 4;
    const float x = on ? track.X + track.Width - 2 - d : track.X + 2;
    SolidBrush brush{Color(knob)};
    g.FillEllipse(&brush, x, track.Y + 2, d, d);
}

void DrawSwitchOn(Graphics& g, int frame, const RectF& box) { DrawSwitch(g, frame, box, true); }
void DrawSwitchOff(Graphics& g, int frame, const RectF& box) { DrawSwitch(g, frame, box, false); }

// Text-check button: a pill behind the title; checked ones are lit.
void DrawTextCheck(Graphics& g, int frame, const RectF& box)
{
    const int state = frame % 4;
    RectF face(0.5f, 0.5f, box.Width - 1, box.Height - 1);
    const float radius = face.Height / 2;
    if (frame < 4) {
        if (state == Hover)
            FillRoundRect(g, face, radius, Shade(Palette::HoverFill, 0.08f));
        else if (state == Pressed)
            FillRoundRect(g, face, radius, Palette::PressedFill);
        StrokeRoundRect(g, face, radius, state == Disabled ? WithAlpha(Palette::Border, 120) : Palette::Border);
        return;
    }
    const ARGB fill = CheckedFill(state);
    FillRoundRect(g, face, radius, WithAlpha(fill, state == Disabled ? 50 : 70));
    StrokeRoundRect(g, face, radius, fill);
}

// Small square buttons with a glyph (steppers).
void DrawGlyphButton(Graphics& g, int frame, const RectF& box, Glyph glyph)
{
    const Look look = PushLook(frame);
    RectF face(1, 1, box.Width - 2, box.Height - 2);
    FillRoundRect(g, face, 6, look.fill);
    StrokeRoundRect(g, face, 6, look.border);
    DrawGlyph(g, glyph, face, 10, frame == Normal ? Palette::TextSecondary : look.ink, 1.5f);
}

void DrawPlusButton(Graphics& g, int frame, const RectF& box) { DrawGlyphButton(g, frame, box, Glyph::Plus); }
void DrawMinusButton(Graphics& g, int frame, const RectF& box) { DrawGlyphButton(g, frame, box, Glyph::Minus); }

// ---- Text fields --------------------------------------------------------

// The frame of a text field (single-line and numeric edits, spin boxes):
// stretched by the control with 6- to 10-px corners kept, so the radius stays
// inside them. Frame 2 is the field being edited.
void DrawField(Graphics& g, int frame, const RectF& box)
{
    ARGB fill = Shade(Palette::Window, 0.03f), border = Palette::Border;
    switch (frame) {
    case Hover:
        fill = Shade(Palette::Window, 0.06f);
        border = Shade(Palette::Border, 0.25f);
        break;
    case Pressed:
        fill = Palette::PressedFill;
        border = Palette::Accent;
        break;
    case Disabled:
        // Hollow: the window shows through a faded border.
        fill = 0;
        border = WithAlpha(Palette::Border, 160);
        break;
    default:
        break;
    }
    if (fill)
        FillRoundRect(g, box, 5, fill);
    StrokeRoundRect(g, box, 5, border);
}

// The step buttons of a numeric field, drawn unscaled: a round face with a
// plus or minus.
void DrawValueButton(Graphics& g, int frame, const RectF& box, Glyph glyph)
{
    const Look look = PushLook(frame);
    RectF face(0.5f, 0.5f, box.Width - 1, box.Height - 1);
    FillRoundRect(g, face, face.Width / 2, look.fill);
    StrokeRoundRect(g, face, face.Width / 2, frame == Pressed ? Palette::Accent : look.border);
    DrawGlyph(g, glyph, face, 7, frame == Normal ? Palette::TextSecondary : look.ink, 1.3f);
}

void DrawAddValue(Graphics& g, int frame, const RectF& box) { DrawValueButton(g, frame, box, Glyph::Plus); }
void DrawSubtractValue(Graphics& g, int frame, const RectF& box) { DrawValueButton(g, frame, box, Glyph::Minus); }

// An arrow head pointing up or down, stacked with its twin at a field's right
// end: grey, white on a faint face under the mouse, accent pressed.
void DrawStepArrow(Graphics& g, int frame, const RectF& box, bool up)
{
    ARGB ink = Palette::TextSecondary;
    if (frame == Hover || frame == Pressed) {
        FillRoundRect(g, box, 2, WithAlpha(Palette::White, frame == Hover ? 22 : 12));
        ink = frame == Hover ? Palette::White : Palette::Accent;
    } else if (frame == Disabled) {
        ink = Palette::Dim;
    }
    const float cx = box.Width / 2, half = box.Width * 0.3f;
    const float tipY = up ? box.Height * 0.28f : box.Height * 0.72f;
    const float baseY = up ? box.Height * 0.68f : box.Height * 0.32f;
    const PointF head[3] = {PointF(cx - half, baseY), PointF(cx + half, baseY), PointF(cx, tipY)};
    SolidBrush brush{Color(ink)};
    g.FillPolygon(&brush, head, 3);
}

void DrawValueUp(Graphics& g, int frame, const RectF& box) { DrawStepArrow(g, frame, box, true); }
void DrawValueDown(Graphics& g, int frame, const RectF& box) { DrawStepArrow(g, frame, box, false); }

// Help mark: a ring with a question mark, stretched to the control's size.
void DrawHelp(Graphics& g, int, const RectF& box)
{
    RectF ring(1, 1, box.Width - 2, box.Height - 2);
    Pen pen{Color(Palette::TextSecondary), 1.0f};
    g.DrawEllipse(&pen, ring);
    DrawGlyph(g, Glyph::Question, ring, 7, Palette::TextSecondary, 1.2f);
}

// The reset icon of an icon button: a circular arrow in each state's ink.
void DrawResetIcon(Graphics& g, int frame, const RectF& box)
{
    const ARGB ink = frame == Disabled ? Palette::Dim : frame == Normal ? Palette::TextSecondary : Palette::White;
    Pen pen{Color(ink), 1.5f};
    pen.SetStartCap(LineCapRound);
    pen.SetEndCap(LineCapRound);
    const float r = box.Width / 2 - 3;
    const float cx = box.Width / 2, cy = box.Height / 2;
    g.DrawArc(&pen, cx - r, cy - r, 2 * r, 2 * r, -60, 300);
    // The arrow head at the arc's open end.
    const PointF tip(cx + r * 0.5f, cy - r * 0.87f);
    StrokeLine(g, tip, PointF(tip.X + 3.2f, tip.Y - 0.4f), ink, 1.5f);
    StrokeLine(g, tip, PointF(tip.X + 0.6f, tip.Y + 3.2f), ink, 1.5f);
    if (frame == Pressed) {
        SolidBrush dot{Color(Palette::Accent)};
        g.FillEllipse(&dot, cx - 1.5f, cy - 1.5f, 3.0f, 3.0f);
    }
}

// The rename icon of a text field: a pencil, grey, white under the mouse,
// accent pressed, dim disabled.
void DrawRenameIcon(Graphics& g, int frame, const RectF& box)
{
    const ARGB ink = frame == Disabled ? Palette::Dim
                     : frame == Pressed ? Palette::Accent
                     : frame == Hover   ? Palette::White
                                        : Palette::TextSecondary;
    const float s = box.Width;
    // The shaft from the top right down to the point at the bottom left.
    StrokeLine(g, PointF(s * 0.72f, s * 0.22f), PointF(s * 0.3f, s * 0.64f), ink, 2.4f);
    const PointF point[3] = {PointF(s * 0.22f, s * 0.78f), PointF(s * 0.25f, s * 0.6f), PointF(s * 0.4f, s * 0.75f)};
    SolidBrush brush{Color(ink)};
    g.FillPolygon(&brush, point, 3);
    // The line the pencil writes.
    HairlineH(g, s * 0.5f, s * 0.86f, std::floor(s * 0.8f), WithAlpha(ink, 180));
}

// Vertical scroll bar: 0 track, 1 thumb under the mouse, 2 thumb. The bar
// stretches the middle and keeps 6-px caps, so each shape is a capsule.
void DrawScrollVertical(Graphics& g, int frame, const RectF& box)
{
    const ARGB fill = frame == 0 ? WithAlpha(Palette::White, 14)
                      : frame == 1 ? Shade(Palette::TextSecondary, 0.25f)
                                   : WithAlpha(Palette::TextSecondary, 170);
    FillRoundRect(g, RectF(0, 0, box.Width, box.Height), box.Width / 2, fill);
}

// Horizontal scroll bar: four rows of 6 px (0 unused, 1 thumb, 2 thumb under
// the mouse, 3 thumb dragged); the bar reads a third of the width, so each
// row holds the same capsule three times.
void DrawScrollHorizontal(Graphics& g, int, const RectF& box)
{
    const float rowHeight = box.Height / 4, cell = box.Width / 3;
    const ARGB fills[] = {0, WithAlpha(Palette::TextSecondary, 170), Shade(Palette::TextSecondary, 0.25f),
                          Palette::Accent};
    for (int row = 1; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            FillRoundRect(g, RectF(column * cell, row * rowHeight, cell, rowHeight), rowHeight / 2, fills[row]);
}

// Combo box face: the push button's rounded face, with the right 32 px (kept
// unscaled by the combo) holding a separator and a chevron.
void DrawComboBox(Graphics& g, int frame, const RectF& box)
{
    const Look look = PushLook(frame);
    FillRoundRect(g, box, 6, look.fill);
    StrokeRoundRect(g, box, 6, look.border);
    if (frame != Disabled && frame != Pressed)
        HairlineH(g, 6, box.Width - 6, 1, WithAlpha(Palette::White, 12));
    const float arrowLeft = box.Width - 32;
    FillRect(g, RectF(arrowLeft, 7, 1, box.Height - 14), WithAlpha(look.border, 200));
    const ARGB ink = frame == Disabled ? Palette::Dim : frame == Normal ? Palette::TextSecondary : Palette::White;
    DrawGlyph(g, Glyph::ChevronDown, RectF(arrowLeft, 0, 32, box.Height), 9, ink, 1.5f);
}

// The drop-down's background, stretched over the list with 6-px corners: a
// rounded panel with a border; the corners outside it stay clear, which the
// layered drop-down shows as transparency.
void DrawComboDrop(Graphics& g, int, const RectF& box)
{
    FillRoundRect(g, box, 6, Shade(Palette::Panel, 0.03f));
    StrokeRoundRect(g, box, 6, Palette::Border);
}

// The arrow of a flat function combo (MComboBox2), one frame per state.
void DrawComboArrow(Graphics& g, int frame, const RectF& box)
{
    const ARGB inks[] = { Palette::TextSecondary, Palette::White, Palette::Accent, Palette::Dim };
    const ARGB ink = inks[frame & 3];
    DrawGlyph(g, Glyph::ChevronDown, box, 8, ink, 1.5f);
}

// Profile tabs: a badge with n dots (the profile's number); frame 0 an
// outline, frame 1 (hot and selected) an accent badge with white dots.
void DrawProfileTab(Graphics& g, int frame, const RectF& box, int nDots)
{
    const RectF badge(4, 3, box.Width - 8, box.Height - 6);
    if (frame == 0) {
        StrokeRoundRect(g, badge, 7, Palette::Border);
    } else {
        FillRoundRect(g, badge, 7, Palette::Accent);
        HairlineH(g, 10, box.Width - 10, 4, WithAlpha(Palette::White, 40));
    }
    const ARGB dot = frame == 0 ? Palette::TextSecondary : Palette::White;
    const float d = 5, gap = 4, width = nDots * d + (nDots - 1) * gap;
    SolidBrush brush{Color(dot)};
    for (int i = 0; i < nDots; ++i)
        g.FillEllipse(&brush, (box.Width - width) / 2 + i * (d + gap), box.Height / 2 - d / 2, d, d);
}

void DrawProfile1(Graphics& g, int frame, const RectF& box) { DrawProfileTab(g, frame, box, 1); }
void DrawProfile2(Graphics& g, int frame, const RectF& box) { DrawProfileTab(g, frame, box, 2); }
void DrawProfile3(Graphics& g, int frame, const RectF& box) { DrawProfileTab(g, frame, box, 3); }

// ---- Rich-text editors ------------------------------------------------------

// The frame of the editors: a dark inset field stretched with 4-px corners
// (the radius stays inside them); the focused frame has an accent border.
void DrawEditFrame(Graphics& g, int frame, const RectF& box)
{
    ARGB fill = Shade(Palette::Window, -0.01f), border = Palette::Border;
    if (frame == Hover) {
        border = Shade(Palette::Border, 0.25f);
    } else if (frame == Pressed) {  // focused
        fill = Shade(Palette::Window, -0.03f);
        border = Palette::Accent;
    } else if (frame == Disabled) {
        // Faded: half see-through, on whatever lies beneath.
        fill = WithAlpha(Palette::Panel, 120);
        border = WithAlpha(Palette::Border, 110);
    }
    FillRoundRect(g, box, 4, fill);
    StrokeRoundRect(g, box, 4, border);
}

// The log-on field's icon: a head and shoulders.
void DrawLogonIcon(Graphics& g, int, const RectF& box)
{
    SolidBrush ink{Color(Palette::TextSecondary)};
    const float cx = box.Width / 2;
    g.FillEllipse(&ink, cx - 4, 2.0f, 8.0f, 8.0f);
    GraphicsPath shoulders;
    shoulders.AddArc(cx - 8, 11.0f, 16.0f, 14.0f, 180.0f, 180.0f);
    shoulders.CloseFigure();
    g.FillPath(&ink, &shoulders);
}

// ---- Display controls and status buttons ---------------------------------

// Progress bar, image look: a dark capsule for the track and an accent one
// for the fill; the bar stretches both keeping 12-px ends.
void DrawProgressTrack(Graphics& g, int, const RectF& box)
{
    FillRoundRect(g, box, box.Height / 2, Shade(Palette::Window, -0.25f));
    StrokeRoundRect(g, box, box.Height / 2, Palette::Border);
}

void DrawProgressFill(Graphics& g, int, const RectF& box)
{
    FillRoundVerticalGradient(g, box, box.Height / 2, Shade(Palette::Accent, 0.22f), Shade(Palette::Accent, -0.08f));
    HairlineH(g, 5, box.Width - 5, 1, WithAlpha(Palette::White, 50), 3);
}

// Progress bar, strip look: frame 0 the empty bar, frame 1 the filled one,
// stretched with 2-px corners.
void DrawProgressStrip(Graphics& g, int frame, const RectF& box)
{
    if (frame == 0) {
        FillRoundRect(g, box, 2, Shade(Palette::Window, -0.25f));
        StrokeRoundRect(g, box, 2, Palette::Border);
    } else {
        FillRoundVerticalGradient(g, box, 2, Shade(Palette::Accent, 0.22f), Shade(Palette::Accent, -0.08f));
    }
}

// Firmware update button: an up arrow in a ring; frame 3 (shown while an
// update is available) lights it with a red badge.
void DrawUpgrade(Graphics& g, int frame, const RectF& box)
{
    const RectF ring(3, 3, box.Width - 6, box.Height - 6);
    ARGB ink = Palette::TextSecondary, fill = 0, edge = Palette::Border;
    switch (frame) {
    case Hover:
        ink = Palette::White;
        fill = Palette::HoverFill;
        edge = Shade(Palette::Border, 0.3f);
        break;
    case Pressed:
        ink = Palette::Accent;
        fill = Palette::PressedFill;
        edge = Palette::Accent;
        break;
    case Disabled:  // the badge
        ink = Palette::White;
        fill = Palette::Accent;
        edge = Shade(Palette::Accent, 0.2f);
        break;
    default:
        break;
    }
    if (fill) {
        SolidBrush brush{Color(fill)};
        g.FillEllipse(&brush, ring);
    }
    Pen pen{Color(edge), 1.5f};
    g.DrawEllipse(&pen, ring);
    DrawGlyph(g, Glyph::ArrowUp, ring, 11, ink, 1.8f);
    if (frame == Disabled) {
        const float r = 4.5f, cx = box.Width - 7, cy = 7;
        SolidBrush rim{Color(Palette::Panel)};
        g.FillEllipse(&rim, cx - r - 1.5f, cy - r - 1.5f, 2 * r + 3, 2 * r + 3);
        SolidBrush badge{Color(Palette::Danger)};
        g.FillEllipse(&badge, cx - r, cy - r, 2 * r, 2 * r);
    }
}

// Download button, stretched with 8-px corners: an accent outline; accent
// filled under the mouse. While a download runs the button shows frame 0 as
// the track and frame 1 as the part done.
void DrawDownload(Graphics& g, int frame, const RectF& box)
{
    switch (frame) {
    case Hover:
        FillRoundVerticalGradient(g, box, 6, Shade(Palette::Accent, 0.12f), Shade(Palette::Accent, -0.06f));
        break;
    case Pressed:
        FillRoundRect(g, box, 6, Shade(Palette::Accent, -0.3f));
        break;
    case Disabled:
        FillRoundRect(g, box, 6, Mix(Palette::Accent, Palette::Panel, 0.7f));
        break;
    default:
        FillRoundRect(g, box, 6, Shade(Palette::Window, 0.03f));
        StrokeRoundRect(g, box, 6, Palette::Accent);
        break;
    }
}

// The photo frame's decoration (frame 1; frame 0 a plain outline), drawn
// over the picture with 12-px corners kept: a rounded accent ring, clear
// inside.
void DrawPhotoRing(Graphics& g, int frame, const RectF& box)
{
    if (frame == 0) {
        StrokeRoundRect(g, box, 12, Palette::Border);
        return;
    }
    StrokeRoundRect(g, box, 12, Palette::Accent, 3);
    StrokeRoundRect(g, RectF(3, 3, box.Width - 6, box.Height - 6), 9, WithAlpha(Palette::White, 40));
}

// The banner a sliding picture brings in after a page is saved.
void DrawSavedBanner(Graphics& g, int, const RectF& box)
{
    FillRoundVerticalGradient(g, box, 8, Shade(Palette::Accent, 0.1f), Shade(Palette::Accent, -0.1f));
    DrawGlyph(g, Glyph::Check, RectF(10, 0, 18, box.Height), 11, Palette::White, 2);
    DrawLabel(g, L"Settings saved", RectF(28, 0, box.Width - 34, box.Height), 13, Palette::White);
}

// The connection pulse (an animation of opaque frames): a dot in the well's
// colour with a ring spreading from it and fading.
void DrawConnectPulse(Graphics& g, int frame, const RectF& box)
{
    FillRect(g, box, kConnectWellFill);
    const float cx = box.Width / 2, cy = box.Height / 2;
    const float t = frame / 8.0f;
    const float r = 2.5f + t * 3.5f;
    Pen ring{Color(WithAlpha(Palette::Accent, (int)(220 * (1 - t)))), 1.3f};
    g.DrawEllipse(&ring, cx - r, cy - r, 2 * r, 2 * r);
    SolidBrush dot{Color(Shade(Palette::Accent, 0.15f))};
    g.FillEllipse(&dot, cx - 2.5f, cy - 2.5f, 5.0f, 5.0f);
}

// ---- Transient windows: the balloon tip and the loading window -----------

// The balloon's background: a dark rounded panel with a crisp border, drawn
// as a nine-piece frame with 6-px corners, so the radius stays inside them.
constexpr ARGB kTipFill = 0xF21B1E24;  // Palette::Header, nearly opaque

void DrawTipBackground(Graphics& g, int, const RectF& box)
{
    FillRoundRect(g, box, 4, kTipFill);
    StrokeRoundRect(g, box, 4, Palette::Border);
    HairlineH(g, 4, box.Width - 4, 1, WithAlpha(Palette::White, 12));
}

// The balloon's arrows, in its fill: pointing left, right and up.
void DrawTipArrow(Graphics& g, const PointF (&points)[3])
{
    SolidBrush brush{Color(kTipFill)};
    g.FillPolygon(&brush, points, 3);
}

void DrawTipArrowLeft(Graphics& g, int, const RectF& box)
{
    const PointF points[3] = {PointF(0, box.Height / 2), PointF(box.Width, 0), PointF(box.Width, box.Height)};
    DrawTipArrow(g, points);
}

void DrawTipArrowRight(Graphics& g, int, const RectF& box)
{
    const PointF points[3] = {PointF(box.Width, box.Height / 2), PointF(0, box.Height), PointF(0, 0)};
    DrawTipArrow(g, points);
}

void DrawTipArrowTop(Graphics& g, int, const RectF& box)
{
    const PointF points[3] = {PointF(box.Width / 2, 0), PointF(box.Width, box.Height), PointF(0, box.Height)};
    DrawTipArrow(g, points);
}

// The loading window's close button. The window is a translucent white, so
// the glyph is dark: grey, then darker on a light grey disc under the mouse
// and a darker disc pressed; faint disabled.
void DrawLoadingClose(Graphics& g, int frame, const RectF& box)
{
    const ARGB grey = Shade(Palette::TextSecondary, -0.15f);
    ARGB fill = 0, ink = grey;
    switch (frame) {
    case Hover:
        fill = 0xFFE3E6EB;
        ink = Palette::Header;
        break;
    case Pressed:
        fill = 0xFFC9CED6;
        ink = Palette::Window;
        break;
    case Disabled:
        ink = WithAlpha(grey, 90);
        break;
    default:
        break;
    }
    if (fill) {
        SolidBrush brush{Color(fill)};
        g.FillEllipse(&brush, RectF(0.5f, 0.5f, box.Width - 1, box.Height - 1));
    }
    DrawGlyph(g, Glyph::Cross, box, 7, ink, 1.4f);
}

// The loading animation, one of kLoadingFrames frames: a row of dots with a
// swell of colour running through it from left to right.
constexpr int kLoadingFrames = 18;
constexpr int kLoadingDots = 9;

void DrawLoadingFrame(Graphics& g, int frame, const RectF& box)
{
    const float spacing = 22, cy = box.Height / 2;
    const float x0 = box.Width / 2 - spacing * (kLoadingDots - 1) / 2;
    // The swell enters left of the first dot and leaves right of the last.
    const float wave = -2.0f + (kLoadingDots + 3.0f) * (float)frame / kLoadingFrames;
    for (int i = 0; i < kLoadingDots; ++i) {
        const float t = std::max(0.0f, 1.0f - std::fabs(i - wave) / 2.0f);
        const float r = 4.0f + 3.0f * t;
        SolidBrush brush{Color(Mix(0xFFC3CEF2, Palette::Accent, t))};
        g.FillEllipse(&brush, RectF(x0 + i * spacing - r, cy - r, 2 * r, 2 * r));
    }
}

const SkinImage kImages[] = {
    // The sample host's own images.
    {L"bk_main.png", 960, 600, 1, DrawMainBackground},
    {L"logo_main.png", 40, 40, 1, DrawLogo},
    {L"btn_min.png", 144, 28, 4, DrawMinimise},
    {L"btn_close.png", 144, 28, 4, DrawClose},
    // Controls: buttons, toggles and scroll bars.
    {L"btn_push.png", 160, 32, 4, DrawPushButton},
    {L"btn_primary.png", 160, 32, 4, DrawPrimaryButton},
    {L"btn_plus.png", 112, 28, 4, DrawPlusButton},
    {L"btn_minus.png", 112, 28, 4, DrawMinusButton},
    {L"btn_help.png", 16, 16, 1, DrawHelp},
    {L"icon_reset.png", 64, 16, 4, DrawResetIcon},
    {L"chk_check.png", 144, 18, 8, DrawCheckBox},
    {L"chk_radio.png", 144, 18, 8, DrawRadio},
    {L"btn_select.png", 112, 28, 4, DrawSelectMarker},
    {L"switch_on.png", 144, 20, 4, DrawSwitchOn},
    {L"switch_off.png", 144, 20, 4, DrawSwitchOff},
    {L"btn_textcheck.png", 768, 28, 8, DrawTextCheck},
    // Text fields: the frame and the step buttons.
    {L"edit_field.png", 96, 24, 4, DrawField},
    {L"icon_rename.png", 64, 16, 4, DrawRenameIcon},
    {L"img_btn_addvalue.png", 60, 15, 4, DrawAddValue},
    {L"img_btn_subtract.png", 60, 15, 4, DrawSubtractValue},
    {L"img_btn_value_up.png", 40, 10, 4, DrawValueUp},
    {L"img_btn_value_down.png", 40, 10, 4, DrawValueDown},
    {L"img_spin_up.png", 48, 10, 4, DrawValueUp},
    {L"img_spin_down.png", 48, 10, 4, DrawValueDown},
    {L"img_scroll_v.png", 18, 72, 3, DrawScrollVertical},
    {L"img_scroll_h.png", 72, 24, 1, DrawScrollHorizontal},
    // Combo boxes and tabs of the sample's Buttons page.
    {L"combo_box.png", 480, 32, 4, DrawComboBox},
    {L"combo_drop.png", 48, 48, 1, DrawComboDrop},
    {L"combo_arrow.png", 48, 12, 4, DrawComboArrow},
    {L"tab_profile1.png", 80, 30, 2, DrawProfile1},
    {L"tab_profile2.png", 80, 30, 2, DrawProfile2},
    {L"tab_profile3.png", 80, 30, 2, DrawProfile3},
    // Display controls and status buttons.
    {L"img_progress_bk.png", 48, 10, 1, DrawProgressTrack},
    {L"img_progress_fg.png", 48, 10, 1, DrawProgressFill},
    {L"img_progress.png", 80, 14, 2, DrawProgressStrip},
    {L"btn_upgrade.png", 128, 32, 4, DrawUpgrade},
    {L"btn_download.png", 160, 32, 4, DrawDownload},
    {L"img_photo_ring.png", 112, 56, 2, DrawPhotoRing},
    {L"img_banner_saved.png", 140, 32, 1, DrawSavedBanner},
    {L"anim_connect.gif", 12, 12, 8, DrawConnectPulse, true, 10},
    // Transient windows: the balloon tip and the loading window.
    {L"img_tip_bk.png", 24, 24, 1, DrawTipBackground},
    {L"img_tip_arrow_left.png", 7, 12, 1, DrawTipArrowLeft},
    {L"img_tip_arrow_right.png", 7, 12, 1, DrawTipArrowRight},
    {L"img_tip_arrow_top.png", 12, 7, 1, DrawTipArrowTop},
    {L"img_sys_close.png", 64, 16, 4, DrawLoadingClose},
    {L"logo\\logo_loading.png", 40, 40, 1, DrawLogo},
    {L"loading\\loading.gif", 232, 58, kLoadingFrames, DrawLoadingFrame, true, 4},
    // The rich-text editors: their frame and the log-on field's icon.
    {L"edit_rich.png", 160, 32, 4, DrawEditFrame},
    {L"icon_logon.png", 20, 20, 1, DrawLogonIcon},
};

} // namespace

const SkinImage* SkinImages(int* count)
{
    *count = (int)(sizeof(kImages) / sizeof(kImages[0]));
    return kImages;
}

} // namespace Skin
