// Circles, ellipses and arcs of every size against their 72 chords drawn one by one with
// DrawLineW: the cheap ways of drawing small and fully visible curves must light exactly the
// same pixels, in every pen, mode and position, including points that fall on a pixel's edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "render/canvas.h"
#include "render/primitives.h"
#include "render/view.h"

namespace {

constexpr int kW = 48, kH = 36;
constexpr double kStep5Deg = 0.08726646259971647;

UnitGval MakeView(double left, double bottom, double scale) {
    UnitGval g;
    g.VLeft = left;
    g.VBottom = bottom;
    g.VScale = scale;
    g.VWidth = kW;
    g.VHeight = kH;
    g.VRight = left + kW / scale;
    g.VTop = bottom + kH / scale;
    return g;
}

struct Curve {
    double cx, cy, r, flat, tilt, start, sweep;
    bool whole;   // an ellipse, not an arc
};

// The curve as 72 chords, each through DrawLineW, the points worked out as the drawers do.
void DrawByChords(UnitGval& g, Canvas& cv, const Curve& c) {
    const double ct = std::cos(c.tilt), st = std::sin(c.tilt);
    auto at = [&](int i) {
        const double t = c.whole ? 0 + i * kStep5Deg : c.start + i * (c.sweep / 72);
        const double ex = c.r * std::cos(t), ey = c.r * c.flat * std::sin(t);
        return TGraph_Point{c.cx + (ct * ex - st * ey), c.cy + (st * ex + ct * ey)};
    };
    TGraph_Point p = at(0);
    for (int i = 1; i <= 72; ++i) {
        const TGraph_Point q = at(i);
        DrawLineW(g, cv, p.x, p.y, q.x, q.y);
        p = q;
    }
}

void DrawFast(UnitGval& g, Canvas& cv, const Curve& c) {
    if (c.whole)
        DrawEllipseW(g, cv, c.cx, c.cy, c.r, c.flat, c.tilt);
    else
        DrawArcW(g, cv, c.cx, c.cy, c.r, c.flat, c.tilt, c.start, c.sweep);
}

void SetUpPen(Canvas& cv, uint32_t color, PenStyle style, PenMode mode, int width) {
    cv.Pen() = {color, width, style, mode};
    cv.Brush().style = BrushStyle::Hollow;
}

std::string Describe(const Curve& c, double scale) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "c=(%.17g, %.17g) r=%.17g flat=%.17g tilt=%.17g arc=%.17g+%.17g%s scale=%.17g",
                  c.cx, c.cy, c.r, c.flat, c.tilt, c.start, c.sweep, c.whole ? " (whole)" : "",
                  scale);
    return buf;
}

// Draws a run of curves on two canvases, one with the drawers and one chord by chord, and
// compares every pixel and the pen position after each curve.
void ExpectSame(const UnitGval& view, const std::vector<Curve>& curves, uint32_t color,
                PenStyle style, PenMode mode, int width) {
    UnitGval g1 = view, g2 = view;
    Canvas a(kW, kH), b(kW, kH);
    SetUpPen(a, color, style, mode, width);
    SetUpPen(b, color, style, mode, width);
    for (const Curve& c : curves) {
        DrawFast(g1, a, c);
        DrawByChords(g2, b, c);
        ASSERT_EQ(0, std::memcmp(a.Bits(), b.Bits(), size_t(kW) * kH * 4))
            << Describe(c, view.VScale) << " style " << int(style) << " mode " << int(mode)
            << " width " << width;
        ASSERT_EQ(a.PenPos(), b.PenPos()) << Describe(c, view.VScale);
    }
}

struct PenCase {
    PenStyle style;
    PenMode mode;
    int width;
};
constexpr PenCase kPens[] = {
    {PenStyle::Solid, PenMode::Copy, 1}, {PenStyle::Dot, PenMode::Copy, 0},
    {PenStyle::Solid, PenMode::Xor, 1},  {PenStyle::Dash, PenMode::Xor, 1},
    {PenStyle::Solid, PenMode::Copy, 3}, {PenStyle::Solid, PenMode::Xor, 2},
    {PenStyle::Null, PenMode::Copy, 1},
};

// Curves from a hundredth of a pixel to wider than the view, anywhere from inside to beyond
// the edges, at odd scales.
TEST(SmallCurves, RandomCurvesLightTheSamePixelsAsTheirChords) {
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 60; ++round) {
        const double scale = std::exp(unit(rng) * 8 - 3);   // 0.05 .. 150 pixels per unit
        const UnitGval view = MakeView(unit(rng) * 200 - 100, unit(rng) * 200 - 100, scale);
        std::vector<Curve> curves;
        for (int i = 0; i < 40; ++i) {
            Curve c{};
            c.cx = view.VLeft + (unit(rng) * 1.4 - 0.2) * kW / scale;
            c.cy = view.VBottom + (unit(rng) * 1.4 - 0.2) * kH / scale;
            c.r = std::exp(unit(rng) * 8.5 - 4.6) / scale;   // 0.01 .. 50 pixels
            c.flat = i % 3 == 0 ? 1 : 0.1 + unit(rng) * 2.5;
            c.tilt = i % 4 == 0 ? 0 : unit(rng) * 7 - 0.5;
            c.whole = i % 2 == 0;
            c.start = unit(rng) * 6.3;
            c.sweep = (unit(rng) * 2 - 0.4) * 6.3;
            curves.push_back(c);
        }
        const PenCase& p = kPens[size_t(round) % std::size(kPens)];
        ExpectSame(view, curves, 0x3070B0u + uint32_t(round), p.style, p.mode, p.width);
    }
}

// Centres and radii on quarter pixels, so the points at 0, 90, 180 and 270 degrees fall
// exactly on pixel edges, where the rounding of a point worked out another way could differ.
TEST(SmallCurves, PointsOnPixelEdgesRoundAsTheChordsDo) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> quarter(8, 4 * kW - 8), half(8, 4 * kH - 8),
        radius(1, 24);
    for (double scale : {1.0, 4.0, 0.5}) {
        const UnitGval view = MakeView(0, 0, scale);
        std::vector<Curve> curves;
        for (int i = 0; i < 200; ++i) {
            Curve c{};
            c.cx = (quarter(rng) / 4.0 + 0.5) / scale;
            c.cy = (half(rng) / 4.0) / scale;
            c.r = radius(rng) / 4.0 / scale;
            c.flat = 1;
            c.whole = i % 2 == 0;
            c.start = (i % 4) * std::numbers::pi / 2;
            c.sweep = ((i / 4) % 4 + 1) * std::numbers::pi / 2;
            curves.push_back(c);
        }
        for (const PenCase& p : kPens) ExpectSame(view, curves, 0x000000, p.style, p.mode, p.width);
    }
}

// Values that are not finite, and a view without a scale, leave the drawers to the chords.
TEST(SmallCurves, NonFiniteValuesDrawAsTheirChords) {
    const double inf = INFINITY, nan = NAN;
    const UnitGval view = MakeView(0, 0, 2);
    const std::vector<Curve> curves = {
        {10, 10, inf, 1, 0, 0, 1, true},  {10, 10, 1, nan, 0, 0, 1, true},
        {10, 10, 1, 1, inf, 0, 1, false}, {10, 10, 1, 1, 0, nan, 1, false},
        {10, 10, 1, 1, 0, 0, inf, false}, {nan, 10, 1, 1, 0, 0, 1, true},
        {10, 10, 1e300, 1e10, 0, 0, 1, false},
    };
    for (const PenCase& p : kPens) ExpectSame(view, curves, 0x000000, p.style, p.mode, p.width);
    UnitGval flat = view;
    flat.VScale = 0;
    ExpectSame(flat, curves, 0x000000, PenStyle::Solid, PenMode::Copy, 1);
}

}   // namespace
