// Drawing helpers of the default skin.
#include "SkinDraw.h"

#include <cmath>
#include <cwchar>
#include <vector>

namespace Skin {

using namespace Gdiplus;

namespace {

// The result is signed so that Mix can subtract one channel from another and get a negative step
// when the second is darker.
int Channel(ARGB colour, int shift) { return (int)((colour >> shift) & 0xFF); }

// Saturates each channel before shifting it into place; an unclamped 256 or -1 would spill into
// the neighbouring channels.
ARGB Pack(int a, int r, int g, int b)
{
    auto clamp = [](int v) { return (ARGB)std::min(255, std::max(0, v)); };
    return (clamp(a) << 24) | (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

} // namespace

// Replaces the alpha instead of scaling the old one: WithAlpha(0xFF2C313B, 150) gives 0x962C313B.
ARGB WithAlpha(ARGB colour, int alpha) { return (colour & 0x00FFFFFF) | ((ARGB)std::min(255, std::max(0, alpha)) << 24); }

ARGB Mix(ARGB a, ARGB b, float t)
{
    // Rounds to the nearest step. A t outside 0..1 runs past the end colours, and Pack then clamps
    // the result.
    auto lerp = [t](int x, int y) { return (int)std::lround(x + (y - x) * t); };
    return Pack(lerp(Channel(a, 24), Channel(b, 24)), lerp(Channel(a, 16), Channel(b, 16)),
                lerp(Channel(a, 8), Channel(b, 8)), lerp(Channel(a, 0), Channel(b, 0)));
}

ARGB Shade(ARGB colour, float amount)
{
    // Both targets keep the colour's own alpha, so Mix moves only red, green and blue. With amount
    // 0.2 a channel of 44 becomes 44 + 211 * 0.2 = 86.
    ARGB target = amount >= 0 ? (colour | 0x00FFFFFF) : (colour & 0xFF000000);
    return Mix(colour, target, std::fabs(amount));
}

void AddRoundRect(GraphicsPath& path, const RectF& box, float radius)
{
    // Half the shorter side is the largest radius whose corners do not overlap. A 48 x 10 box
    // asked for radius 12 gets 5, which makes it a capsule.
    float r = std::min(radius, std::min(box.Width, box.Height) / 2);
    // A square box, as StrokeRoundRect makes from radius 0, has no arcs to add and goes in as a
    // plain rectangle.
    if (r <= 0) {
        path.AddRectangle(box);
        return;
    }
    float d = 2 * r;
    float right = box.X + box.Width, bottom = box.Y + box.Height;
    // Starts a separate figure, so nothing already in the path is joined to this one. The arcs
    // then run clockwise from the top-left corner; GDI+ links the end of each to the start of the
    // next, which draws the top, right and bottom edges, and CloseFigure adds the left one.
    // Reordering the arcs would cross those edges.
    path.StartFigure();
    path.AddArc(box.X, box.Y, d, d, 180, 90);
    path.AddArc(right - d, box.Y, d, d, 270, 90);
    path.AddArc(right - d, bottom - d, d, d, 0, 90);
    path.AddArc(box.X, bottom - d, d, d, 90, 90);
    path.CloseFigure();
}

void FillRoundRect(Graphics& g, const RectF& box, float radius, const Brush& brush)
{
    GraphicsPath path;
    AddRoundRect(path, box, radius);
    g.FillPath(&brush, &path);
}

void FillRoundRect(Graphics& g, const RectF& box, float radius, ARGB colour)
{
    SolidBrush brush{Color(colour)};
    FillRoundRect(g, box, radius, brush);
}

void StrokeRoundRect(Graphics& g, const RectF& box, float radius, ARGB colour, float width)
{
    // The pen runs along the middle of the border, half a width inside the box.
    float h = width / 2;
    // For a 160 x 32 box and width 1 the pen's path is 159 x 31, starting at (0.5, 0.5), so the
    // ink covers 0 to 1 and stays inside the box.
    RectF inner(box.X + h, box.Y + h, box.Width - width, box.Height - width);
    GraphicsPath path;
    // Taking half a width off the radius makes the stroke's outer edge follow the same curve as
    // FillRoundRect with the full radius: radius 6 and width 1 give a path radius of 5.5.
    AddRoundRect(path, inner, std::max(0.0f, radius - h));
    Pen pen{Color(colour), width};
    g.DrawPath(&pen, &path);
}

void FillRect(Graphics& g, const RectF& box, ARGB colour)
{
    SolidBrush brush{Color(colour)};
    g.FillRectangle(&brush, box);
}

namespace {

// A gradient brush across the box. The brush's band is a little longer than
// the box and mirrored beyond it, so the first and last rows never pick up
// the colour of the opposite end when GDI+ rounds at the band's edges.
LinearGradientBrush* NewGradient(const RectF& box, ARGB from, ARGB to, LinearGradientMode mode)
{
    // The caller owns the brush and must delete it. The box must have a positive width and height,
    // as GDI+ cannot build a gradient over an empty rectangle; each caller checks this first.
    auto* brush = new LinearGradientBrush(box, Color(from), Color(to), mode);
    brush->SetWrapMode(WrapModeTileFlipXY);
    return brush;
}

} // namespace

void FillVerticalGradient(Graphics& g, const RectF& box, ARGB top, ARGB bottom)
{
    if (box.Width <= 0 || box.Height <= 0)
        return;
    LinearGradientBrush* brush = NewGradient(box, top, bottom, LinearGradientModeVertical);
    g.FillRectangle(brush, box);
    delete brush;
}

void FillRoundVerticalGradient(Graphics& g, const RectF& box, float radius, ARGB top, ARGB bottom)
{
    if (box.Width <= 0 || box.Height <= 0)
        return;
    // The gradient spans the whole box, not only the straight part of the sides, so the rounded
    // corners just cut away pieces of it.
    LinearGradientBrush* brush = NewGradient(box, top, bottom, LinearGradientModeVertical);
    FillRoundRect(g, box, radius, *brush);
    delete brush;
}

void HairlineH(Graphics& g, float x0, float x1, float y, ARGB colour, float fade)
{
    float length = x1 - x0;
    if (length <= 0)
        return;
    // Limits each ramp to half the line so that the two never overlap. A 10-px line with fade 120
    // gets two 5-px ramps that meet in the middle, and no solid piece.
    fade = std::min(fade, length / 2);
    if (fade <= 0) {
        FillRect(g, RectF(x0, y, length, 1), colour);
        return;
    }
    // Three pieces: fade in, solid middle, fade out.
    ARGB clear = WithAlpha(colour, 0);
    // The transparent end keeps the line's own red, green and blue, so only the alpha changes
    // along the ramp. From 1 to 959 with fade 240, the pieces are 1 to 241, 241 to 719 and 719 to
    // 959.
    LinearGradientBrush* in = NewGradient(RectF(x0, y, fade, 1), clear, colour, LinearGradientModeHorizontal);
    LinearGradientBrush* out = NewGradient(RectF(x1 - fade, y, fade, 1), colour, clear, LinearGradientModeHorizontal);
    g.FillRectangle(in, RectF(x0, y, fade, 1));
    if (length > 2 * fade)
        FillRect(g, RectF(x0 + fade, y, length - 2 * fade, 1), colour);
    g.FillRectangle(out, RectF(x1 - fade, y, fade, 1));
    delete in;
    delete out;
}

void FillGlow(Graphics& g, const RectF& ellipse, ARGB centre)
{
    // One radial gradient fill: stacking faint rings instead would lose the
    // outer falloff, as each ring's change rounds away on an opaque backdrop.
    GraphicsPath path;
    path.AddEllipse(ellipse);
    PathGradientBrush brush(&path);
    brush.SetCenterPoint(PointF(ellipse.X + ellipse.Width / 2, ellipse.Y + ellipse.Height / 2));
    brush.SetCenterColor(Color(centre));
    Color surround(WithAlpha(centre, 0));
    int one = 1;
    // A single surround colour serves the whole outline. The count is passed by address because
    // GDI+ writes back how many colours it used.
    brush.SetSurroundColors(&surround, &one);
    // Ease-in towards the centre (a smoothstep), so the glow has no visible rim or peak.
    const int stops = 9;
    // Position 0 is the ellipse's edge and 1 its centre; the factor is the share of the centre
    // colour there. GDI+ requires the first position to be 0 and the last 1, which dividing by
    // stops - 1 ensures. At t = 0.25 the factor is 0.156, at 0.5 it is 0.5.
    REAL factors[stops], positions[stops];
    for (int i = 0; i < stops; ++i) {
        REAL t = (REAL)i / (stops - 1);
        positions[i] = t;
        factors[i] = t * t * (3 - 2 * t);
    }
    brush.SetBlend(factors, positions, stops);
    g.FillPath(&brush, &path);
}

void DropShadow(Graphics& g, const RectF& box, float radius, float spread, int alpha, float dy)
{
    // The box itself is covered by what casts the shadow: only the ring
    // around it is painted, which keeps large shadows cheap.
    GraphicsState state = g.Save();
    // A corner of radius r cuts about 0.29 r into the box along each axis, so 0.3 r plus a pixel
    // keeps the excluded rectangle within the rounded shape. The caller must paint the box
    // afterwards, or the unshaded hole shows.
    float inset = radius * 0.3f + 1;
    g.SetClip(RectF(box.X + inset, box.Y + inset, box.Width - 2 * inset, box.Height - 2 * inset), CombineModeExclude);
    // Rings lie half a pixel apart. The minimum of one keeps the divisions by steps valid when
    // spread is 0.
    const int steps = std::max(1, (int)std::ceil(spread * 2));
    double covered = 0;
    double target = alpha / 255.0;
    for (int i = 0; i < steps; ++i) {
        double t = (double)(i + 1) / steps;
        double want = target * t * t;
        // Rings are painted from the largest inwards and pile up, so each adds only what is
        // lacking. For alpha 48 and spread 10, the last of 20 rings raises the coverage from 0.170
        // to 0.188: 0.018 / 0.830 = 0.022, an alpha of 6.
        double a = covered >= 1 ? 0 : (want - covered) / (1 - covered);
        covered = want;
        float grow = spread * (1.0f - (float)i / steps);
        RectF ring(box.X - grow, box.Y - grow + dy, box.Width + 2 * grow, box.Height + 2 * grow);
        FillRoundRect(g, ring, radius + grow, WithAlpha(0xFF000000, (int)std::lround(a * 255)));
    }
    // Lifts the excluded clip, which would otherwise keep the caller from painting the box itself.
    g.Restore(state);
}

void StrokeLine(Graphics& g, PointF a, PointF b, ARGB colour, float width)
{
    // Round caps reach half a width beyond both end points, so strokes sharing a point, as in the
    // glyphs below, join without a notch.
    Pen pen{Color(colour), width};
    pen.SetStartCap(LineCapRound);
    pen.SetEndCap(LineCapRound);
    g.DrawLine(&pen, a, b);
}

void DrawGlyph(Graphics& g, Glyph glyph, const RectF& box, float size, ARGB colour, float stroke)
{
    float cx = box.X + box.Width / 2, cy = box.Y + box.Height / 2;
    float h = size / 2;
    switch (glyph) {
    case Glyph::Minus: {
        // Snapped to whole pixels so that a 1-px bar stays one crisp row.
        float top = std::floor(cy - stroke / 2 + 0.5f);
        // In a 36 x 28 box at the origin, size 10 and stroke 1 give left 13 and top 14: a bar over
        // columns 13 to 22 of one row.
        float left = std::floor(cx - h + 0.5f);
        FillRect(g, RectF(left, top, std::floor(size + 0.5f), stroke), colour);
        break;
    }
    case Glyph::Cross:
        StrokeLine(g, PointF(cx - h, cy - h), PointF(cx + h, cy + h), colour, stroke);
        StrokeLine(g, PointF(cx - h, cy + h), PointF(cx + h, cy - h), colour, stroke);
        break;
    case Glyph::Plus: {
        // Both bars snapped like the minus, so the cross stays crisp.
        float top = std::floor(cy - stroke / 2 + 0.5f), left = std::floor(cx - h + 0.5f);
        float length = std::floor(size + 0.5f);
        float column = std::floor(cx - stroke / 2 + 0.5f), upper = std::floor(cy - h + 0.5f);
        FillRect(g, RectF(left, top, length, stroke), colour);
        FillRect(g, RectF(column, upper, stroke, length), colour);
        break;
    }
    case Glyph::Check:
        // For size 10 the strokes run from (-5, 0) through (-1.5, 3.5) to (5, -3.5), relative to
        // the centre with y pointing down.
        StrokeLine(g, PointF(cx - h, cy), PointF(cx - h * 0.3f, cy + h * 0.7f), colour, stroke);
        StrokeLine(g, PointF(cx - h * 0.3f, cy + h * 0.7f), PointF(cx + h, cy - h * 0.7f), colour, stroke);
        break;
    case Glyph::ArrowUp:
        StrokeLine(g, PointF(cx, cy + h), PointF(cx, cy - h), colour, stroke);
        StrokeLine(g, PointF(cx - h * 0.75f, cy - h * 0.2f), PointF(cx, cy - h), colour, stroke);
        StrokeLine(g, PointF(cx + h * 0.75f, cy - h * 0.2f), PointF(cx, cy - h), colour, stroke);
        break;
    case Glyph::Question: {
        // A hook (an arc and a short stem) over a dot.
        Pen pen{Color(colour), stroke};
        pen.SetStartCap(LineCapRound);
        pen.SetEndCap(LineCapRound);
        float r = h * 0.55f;
        // The sweep starts at the left and runs clockwise over the top to 45 degrees below the
        // right, ending about 1.7 r under the arc's top, the height where the stem begins.
        g.DrawArc(&pen, cx - r, cy - h, 2 * r, 2 * r, 180, 225);
        StrokeLine(g, PointF(cx + r * 0.1f, cy - h + 1.7f * r), PointF(cx, cy + h * 0.35f), colour, stroke);
        SolidBrush dot{Color(colour)};
        g.FillEllipse(&dot, cx - stroke * 0.7f, cy + h * 0.75f - stroke * 0.7f, stroke * 1.4f, stroke * 1.4f);
        break;
    }
    case Glyph::ChevronDown:
        // A "v" half as tall as it is wide, centred on the box.
        StrokeLine(g, PointF(cx - h, cy - h / 2), PointF(cx, cy + h / 2), colour, stroke);
        StrokeLine(g, PointF(cx, cy + h / 2), PointF(cx + h, cy - h / 2), colour, stroke);
        break;
    }
}

namespace {

// The face of the generator's own font resource, loaded once for the run.
FontFamily* LabelFamily()
{
    // The family belongs to this collection, so the collection is kept for the whole run too. The
    // lambda runs on the first call only, and a failure is remembered as null without another try;
    // GDI+ must therefore be started before the first label is drawn.
    static PrivateFontCollection* s_fonts = nullptr;
    static FontFamily* s_family = [] {
        HMODULE module = GetModuleHandleW(nullptr);
        HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(kLabelFontResource), L"TTF");
        HGLOBAL data = res ? LoadResource(module, res) : nullptr;
        if (!data)
            return static_cast<FontFamily*>(nullptr);
        s_fonts = new PrivateFontCollection;
        s_fonts->AddMemoryFont(LockResource(data), (INT)SizeofResource(module, res));
        auto* family = new FontFamily;
        int found = 0;
        if (s_fonts->GetFamilyCount() < 1 || s_fonts->GetFamilies(1, family, &found) != Ok || found != 1) {
            delete family;
            return static_cast<FontFamily*>(nullptr);
        }
        return family;
    }();
    return s_family;
}

} // namespace

void DrawLabel(Graphics& g, const wchar_t* text, const RectF& box, float size, ARGB colour)
{
    FontFamily* family = LabelFamily();
    if (!family || !text)
        return;
    // UnitPixel makes the size independent of the bitmap's resolution, while the graphics' own
    // scaling still applies.
    Font font(family, size, FontStyleRegular, UnitPixel);
    StringFormat format(StringFormatFlagsNoWrap);
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    SolidBrush brush{Color(colour)};
    // The caller's hint is put back after the text, since g goes on being used for other drawing.
    const TextRenderingHint hint = g.GetTextRenderingHint();
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    g.DrawString(text, -1, &font, box, &format, &brush);
    g.SetTextRenderingHint(hint);
}

bool SavePng(Bitmap& bitmap, const std::wstring& path)
{
    UINT count = 0, bytes = 0;
    if (GetImageEncodersSize(&count, &bytes) != Ok || bytes == 0)
        return false;
    // Sized by bytes, not by count, because the strings that the codec entries point to are stored
    // behind the array in the same block. It must outlive the search and the save.
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    if (GetImageEncoders(count, bytes, codecs) != Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (codecs[i].MimeType && wcscmp(codecs[i].MimeType, L"image/png") == 0)
            return bitmap.Save(path.c_str(), &codecs[i].Clsid, nullptr) == Ok;
    return false;
}

} // namespace Skin
