#include "render/primitives.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <span>

#include "render/canvas.h"
#include "render/view.h"
#include "util/geometry.h"

namespace {

constexpr double kEps = 1e-12;
constexpr double kStep5Deg = 0.08726646259971647;   // 5 degrees
constexpr int kArcSteps = 72;
constexpr double kMaxFillEdgePix = 10000;   // longer first edges are not handed to the polygon fill

PenStyle PenStyleOf(int32_t code) {
    static constexpr PenStyle kStyles[] = {PenStyle::Solid,   PenStyle::Dash,       PenStyle::Dot,
                                           PenStyle::DashDot, PenStyle::DashDotDot, PenStyle::Null};
    return code >= 1 && code <= 5 ? kStyles[code] : PenStyle::Solid;
}

BrushStyle BrushStyleOf(int32_t code) {
    static constexpr BrushStyle kStyles[] = {BrushStyle::Hollow,     BrushStyle::Solid,
                                             BrushStyle::Horizontal, BrushStyle::Vertical,
                                             BrushStyle::FDiagonal,  BrushStyle::BDiagonal,
                                             BrushStyle::Cross,      BrushStyle::DiagCross};
    return code >= 1 && code <= 7 ? kStyles[code] : BrushStyle::Hollow;
}

uint32_t ToCanvasColor(int32_t c) { return uint32_t(c) & 0xFFFFFFu; }

int32_t EntColor(const UnitGval& g, int32_t layer, int32_t pen) {
    switch (g.GraAtt.GetAttrLayerState(layer)) {
        case 2:
            return g.GraAtt.GetGrayColor();
        case 3:
            return g.GraAtt.GetBackColor();
        default:
            return g.GraAtt.GetAttrColcol(pen);
    }
}

void SetWPntCount(UnitGval& g, int32_t n) {
    if (int32_t(g.WPnt.size()) < n) g.WPnt.resize(n);
    g.WPntN = n;
}

void ClearWPnt(UnitGval& g) {
    g.WPnt.clear();
    g.WPntN = 0;
}

void ClearSPnt(UnitGval& g) {
    g.SPnt.clear();
    g.SPntN = 0;
}

void AddSPnt(UnitGval& g, int32_t x, int32_t y) {
    g.SPnt.resize(g.SPntN);   // callers may have left stale points beyond the count
    g.SPnt.push_back({x, y});
    g.SPntN = int32_t(g.SPnt.size());
}

// Points of the ellipse (cx, cy, r, flat) tilted about its centre. The tilt's cosine and sine
// are taken once per curve, not per point: the same values RotPointX/RotPointY would use.
struct Ellipse {
    double cx, cy, r, flat, ct, st;
    Ellipse(double cx_, double cy_, double r_, double flat_, double tilt)
        // Most curves are not tilted: no cosine and sine taken for that (the same values).
        : cx(cx_),
          cy(cy_),
          r(r_),
          flat(flat_),
          ct(tilt == 0 ? 1.0 : std::cos(tilt)),
          st(tilt == 0 ? tilt : std::sin(tilt)) {}
    TGraph_Point At(double t) const { return At(std::cos(t), std::sin(t)); }
    TGraph_Point At(double cost, double sint) const {
        const double ex = r * cost;
        const double ey = r * flat * sint;
        return {cx + (ct * ex - st * ey), cy + (st * ex + ct * ey)};
    }
};

// The cosines and sines of a whole circle's 73 points, worked out once: they were a sixth
// of the preview redraw of a plan with a few thousand circles. The same expressions as
// Ellipse::At(0 + i * kStep5Deg), so the points are the same to the last bit.
// One more pair, a copy of the last, so that loops over them run in whole pairs.
struct CircleSteps {
    static constexpr int kPadded = kArcSteps + 2;
    double c[kPadded], s[kPadded];
    CircleSteps() {
        for (int i = 0; i < kPadded; ++i) {
            const int k = std::min(i, kArcSteps);
            c[i] = std::cos(0 + k * kStep5Deg);
            s[i] = std::sin(0 + k * kStep5Deg);
        }
    }
};

// Appends 73 arc points from start in 72 equal steps of sweep / 72.
void PutArc(UnitGval& g, int32_t at, double cx, double cy, double r, double flat, double tilt,
            double start, double sweep) {
    const Ellipse e(cx, cy, r, flat, tilt);
    const double step = sweep / kArcSteps;
    for (int i = 0; i <= kArcSteps; ++i) g.WPnt[at + i] = e.At(start + i * step);
}

// Draws the chords between the 73 points at(0) .. at(72) with DrawLineW, each clipped on its
// own.
template <class PointAt>
void DrawChords(UnitGval& g, Canvas& cv, const PointAt& at) {
    TGraph_Point p = at(0);
    for (int i = 1; i <= kArcSteps; ++i) {
        const TGraph_Point q = at(i);
        DrawLineW(g, cv, p.x, p.y, q.x, q.y);
        p = q;
    }
}

// The same chords as DrawChords when the whole curve lies inside the view, so that no chord is
// clipped: each point is rounded to its pixel once, and only the chords that light a pixel not
// lit already are stroked. A small circle has 72 chords but only a few pixels, so most chords
// end on the pixel they start from, which the chord before has just set.
template <class PixelsOf>
void DrawInsideChords(Canvas& cv, const PixelsOf& pixelsOf) {
    CanvasPoint pix[kArcSteps + 1];
    pixelsOf(pix);
    const CanvasPen& pen = cv.Pen();
    const bool thin = pen.width <= 1;
    // A copy-mode pen lights the first pixel of any chord whatever its style.
    const bool copy = thin && pen.mode == PenMode::Copy && pen.style != PenStyle::Null;
    const uint32_t color = pen.color;
    PixLine(cv, pix[0].x, pix[0].y, pix[1].x, pix[1].y);
    for (int i = 2; i <= kArcSteps; ++i) {
        const CanvasPoint a = pix[i - 1], b = pix[i];
        // The end pixel of the chord before is set; a chord on it alone sets it again.
        if (thin && a == b) continue;
        if (copy && std::abs(b.x - a.x) <= 1 && std::abs(b.y - a.y) <= 1) {
            cv.SetPixel(b.x, b.y, color);
            continue;
        }
        PixLine(cv, a.x, a.y, b.x, b.y);
    }
    cv.MoveTo(pix[kArcSteps].x, pix[kArcSteps].y);   // where the last chord leaves the pen
}

// Draws the curve of the ellipse e through at(0) .. at(72) as DrawChords does, at a cost that
// follows its size in pixels; pixelsOf(pix) sets pix[i] to the pixel of at(i), i = 0 .. 72. Curves
// that reach the view's edge, or whose values are not all finite, take the chords one by one.
template <class PointAt, class PixelsOf>
void DrawCurve(UnitGval& g, Canvas& cv, const Ellipse& e, bool finite, const PointAt& at,
               const PixelsOf& pixelsOf) {
    const double R = std::fabs(e.r) * std::max(1.0, std::fabs(e.flat));
    if (!finite || !std::isfinite(e.flat) || !std::isfinite(R) || !std::isfinite(g.VScale) ||
        !(g.VScale > 0)) {
        DrawChords(g, cv, at);
        return;
    }
    // Every point lies within R of the centre, up to rounding.
    const double m = (std::fabs(e.cx) + std::fabs(e.cy) + R) * 1e-12;
    const double x0 = e.cx - R - m, x1 = e.cx + R + m, y0 = e.cy - R - m, y1 = e.cy + R + m;
    if (ClipCode(g, x0, y0) != 0 || ClipCode(g, x1, y1) != 0) {
        DrawChords(g, cv, at);
        return;
    }
    // Rounding to pixels keeps order, so a box on one pixel puts every point there: each chord
    // sets that pixel alone.
    const int32_t px = g.PixX(x0), py = g.PixY(y0);
    if (cv.Pen().width <= 1 && px == g.PixX(x1) && py == g.PixY(y1)) {
        cv.SetPixel(px, py, cv.Pen().color);
        cv.MoveTo(px, py);
        return;
    }
    DrawInsideChords(cv, pixelsOf);
}

// True when every point lies beyond one and the same edge.
bool AllOutsideOneEdge(const UnitGval& g, int32_t n) {
    assert(n <= int32_t(g.WPnt.size()) && "WPntN counts more points than WPnt holds");
    int32_t c = ~0;
    for (int32_t i = 0; i < n && c != 0; ++i) c &= ClipCode(g, g.WPnt[i].x, g.WPnt[i].y);
    return c != 0;
}

void FlushRun(UnitGval& g, Canvas& cv) {
    if (g.SPntN >= 2) PixPolyline(g, cv);
    ClearSPnt(g);
}

}   // namespace

void ClearCanvas(UnitGval& g, Canvas& cv, int32_t width, int32_t height) {
    const uint32_t back = ToCanvasColor(g.GraAtt.GetBackColor());
    CanvasPen& pen = cv.Pen();
    pen.mode = PenMode::Copy;
    pen.width = 1;
    // A styled pen left from the last entity would leave its gaps on the border unpainted.
    pen.style = PenStyle::Solid;
    pen.color = back;
    cv.Brush() = {back, BrushStyle::Solid};
    cv.Rectangle(0, 0, width, height);
    cv.Brush().style = BrushStyle::Hollow;
}

void SetPen(Canvas& cv, int32_t color, int32_t style, int32_t width) {
    cv.Brush().style = BrushStyle::Hollow;
    CanvasPen& pen = cv.Pen();
    pen.color = ToCanvasColor(color);
    pen.width = width;
    pen.style = PenStyleOf(style);
}

void SetBrush(Canvas& cv, int32_t color, int32_t style) {
    cv.Brush().color = ToCanvasColor(color);
    cv.Brush().style = BrushStyleOf(style);
}

void SetXorPen(Canvas& cv) { cv.Pen().mode = PenMode::Xor; }

void PixLine(Canvas& cv, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    cv.MoveTo(x1, y1);
    cv.LineTo(x2, y2);
    cv.SetPixel(x2, y2, cv.Pen().color);   // the line call leaves the end pixel out
}

void PixRect(Canvas& cv, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const bool narrow = std::abs(int64_t(x1) - x2) <= 2;
    const bool flat = std::abs(int64_t(y1) - y2) <= 2;
    if (narrow && flat) return;
    if (narrow)
        PixLine(cv, x1, y1, x1, y2);
    else if (flat)
        PixLine(cv, x1, y1, x2, y1);
    else
        cv.Rectangle(x1, y1, x2, y2);
}

void PixPolyline(UnitGval& g, Canvas& cv) {
    assert(g.SPntN <= int32_t(g.SPnt.size()) && "SPntN counts more points than SPnt holds");
    cv.Polyline(std::span<const CanvasPoint>(g.SPnt.data(), size_t(g.SPntN)));
}

void PixPolygon(UnitGval& g, Canvas& cv) {
    assert(g.SPntN <= int32_t(g.SPnt.size()) && "SPntN counts more points than SPnt holds");
    cv.Polygon(std::span<const CanvasPoint>(g.SPnt.data(), size_t(g.SPntN)));
}

void SetEntPen(UnitGval& g, Canvas& cv, int32_t layer, int32_t pen, int32_t ltype) {
    cv.Brush().style = BrushStyle::Hollow;
    CanvasPen& p = cv.Pen();
    p.color = ToCanvasColor(EntColor(g, layer, pen));
    p.width = 0;
    p.style = (ltype == 1 || ltype == 31) ? PenStyle::Solid : PenStyle::Dot;
}

void SetEntBrush(UnitGval& g, Canvas& cv, int32_t layer, int32_t pen, int32_t style) {
    SetBrush(cv, EntColor(g, layer, pen), style);
}

void DrawLineW(UnitGval& g, Canvas& cv, double x1, double y1, double x2, double y2) {
    if (ClipLine(g, x1, y1, x2, y2) == 2) return;
    PixLine(cv, g.PixX(x1), g.PixY(y1), g.PixX(x2), g.PixY(y2));
}

void DrawRectW(UnitGval& g, Canvas& cv, double x1, double y1, double x2, double y2) {
    switch (ClipBox(g, x1, y1, x2, y2)) {
        case 0:
            PixRect(cv, g.PixX(x1), g.PixY(y1), g.PixX(x2), g.PixY(y2));
            break;
        case 1:
            SetWPntCount(g, 4);
            g.WPnt[0] = {x1, y1};
            g.WPnt[1] = {x2, y1};
            g.WPnt[2] = {x2, y2};
            g.WPnt[3] = {x1, y2};
            FillPolygonW(g, cv);
            ClearWPnt(g);
            break;
        default:
            break;
    }
}

void DrawEllipseW(UnitGval& g, Canvas& cv, double cx, double cy, double r, double flat,
                  double tilt) {
    static const CircleSteps steps;
    const Ellipse e(cx, cy, r, flat, tilt);
    const bool finite = std::isfinite(cx) && std::isfinite(cy) && std::isfinite(tilt);
    const auto at = [&](int i) { return e.At(steps.c[i], steps.s[i]); };
    DrawCurve(g, cv, e, finite, at, [&](CanvasPoint* pix) {
        // The curve lies inside the view, so every value is finite and in range: PixX and
        // PixY without their guards, as one loop the compiler runs two points at a time.
        const double ex = e.r, ey = e.r * e.flat, left = g.VLeft, bottom = g.VBottom;
        const double scale = g.VScale;
        const int32_t height = g.VHeight;
        int32_t xs[CircleSteps::kPadded], ys[CircleSteps::kPadded];
        for (int i = 0; i < CircleSteps::kPadded; ++i) {
            const double px = ex * steps.c[i], py = ey * steps.s[i];
            const double x = (e.cx + (e.ct * px - e.st * py) - left) * scale;
            const double y = (e.cy + (e.st * px + e.ct * py) - bottom) * scale;
            // RoundHalf's halves away from zero (-0 goes to 0 either way).
            xs[i] = int32_t(x + std::copysign(0.5, x));
            ys[i] = height - int32_t(y + std::copysign(0.5, y));
        }
        for (int i = 0; i <= kArcSteps; ++i) pix[i] = CanvasPoint{xs[i], ys[i]};
    });
}

void DrawArcW(UnitGval& g, Canvas& cv, double cx, double cy, double r, double flat, double tilt,
              double start, double sweep) {
    const Ellipse e(cx, cy, r, flat, tilt);
    const double step = sweep / kArcSteps;
    const bool finite = std::isfinite(cx) && std::isfinite(cy) && std::isfinite(tilt) &&
                        std::isfinite(start) && std::isfinite(sweep);
    const auto at = [&](int i) { return e.At(start + i * step); };
    // The cosine and sine of each step by turning the last pair by the step: a sixth of the
    // cost of the library's, and within 1e-13 of it over 72 steps. Angles as large as
    // start + sweep carry their own rounding into the exact points. Where the turned point is
    // too near a pixel boundary to tell its rounding, the exact point is worked out instead.
    const double R = std::fabs(r) * std::max(1.0, std::fabs(flat));
    const double angleErr = 1e-12 + (std::fabs(start) + std::fabs(sweep)) * 1e-15;
    const double roundErr =
        (std::fabs(cx) + std::fabs(cy) + std::fabs(g.VLeft) + std::fabs(g.VBottom) + R) * 1e-14;
    const double d = (2 * R * angleErr + roundErr) * g.VScale + 1e-9;
    // Only curves inside the view get here (finite, in range): the steps turned first, then
    // all points rounded both ways at once in a loop the compiler runs on vectors.
    DrawCurve(g, cv, e, finite, at, [&](CanvasPoint* pix) {
        constexpr int kPadded = kArcSteps + 2;   // whole pairs
        double cs[kPadded], sn[kPadded];
        const double cStep = std::cos(step), sStep = std::sin(step);
        cs[0] = std::cos(start), sn[0] = std::sin(start);
        for (int i = 1; i <= kArcSteps; ++i) {
            cs[i] = cs[i - 1] * cStep - sn[i - 1] * sStep;
            sn[i] = sn[i - 1] * cStep + cs[i - 1] * sStep;
        }
        cs[kPadded - 1] = cs[kArcSteps], sn[kPadded - 1] = sn[kArcSteps];
        const double left = g.VLeft, bottom = g.VBottom, scale = g.VScale;
        const double ey = e.r * e.flat;
        int32_t xs[kPadded], ys[kPadded], clear[kPadded];
        for (int i = 0; i < kPadded; ++i) {
            const double ex = e.r * cs[i], fy = ey * sn[i];
            const double x = (e.cx + (e.ct * ex - e.st * fy) - left) * scale;
            const double y = (e.cy + (e.st * ex + e.ct * fy) - bottom) * scale;
            // RoundsClear on both: halves away from zero at either end of the doubt.
            const double xl = x - d, xh = x + d, yl = y - d, yh = y + d;
            const int32_t x0 = int32_t(xl + std::copysign(0.5, xl));
            const int32_t x1 = int32_t(xh + std::copysign(0.5, xh));
            const int32_t y0 = int32_t(yl + std::copysign(0.5, yl));
            const int32_t y1 = int32_t(yh + std::copysign(0.5, yh));
            xs[i] = x0;
            ys[i] = g.VHeight - y0;
            clear[i] = (x0 == x1) & (y0 == y1);
        }
        for (int i = 0; i <= kArcSteps; ++i) {
            if (clear[i]) {
                pix[i] = CanvasPoint{xs[i], ys[i]};
                continue;
            }
            const TGraph_Point q = at(i);
            pix[i] = CanvasPoint{g.PixX(q.x), g.PixY(q.y)};
        }
    });
}

void DrawPolylineW(UnitGval& g, Canvas& cv) {
    const int32_t n = g.WPntN;
    if (n < 2) return;
    if (AllOutsideOneEdge(g, n)) return;

    ClearSPnt(g);
    for (int32_t j = 1; j < n; ++j) {
        double x1 = g.WPnt[j - 1].x, y1 = g.WPnt[j - 1].y;
        double x2 = g.WPnt[j].x, y2 = g.WPnt[j].y;
        const int32_t r = ClipLine(g, x1, y1, x2, y2);
        if (r == 2) {
            FlushRun(g, cv);
            continue;
        }
        if (g.SPntN == 0) AddSPnt(g, g.PixX(x1), g.PixY(y1));
        AddSPnt(g, g.PixX(x2), g.PixY(y2));
        // A clipped segment leaves or enters the view: the run ends here.
        if (r == 1 && g.SPntN >= 2) FlushRun(g, cv);
    }
    FlushRun(g, cv);
}

void FillPolygonW(UnitGval& g, Canvas& cv) {
    const int32_t n = g.WPntN;
    if (n < 3) return;
    if (AllOutsideOneEdge(g, n)) return;
    // The fill takes the points unclipped; a point that is not a number has no pixel.
    for (int32_t i = 0; i < n; ++i)
        if (std::isnan(g.WPnt[i].x) || std::isnan(g.WPnt[i].y)) return;

    const TGraph_Point p0 = g.WPnt[0];
    const double edge = GetDist(p0.x, p0.y, g.WPnt[1].x, g.WPnt[1].y) * g.VScale;
    if (edge > kMaxFillEdgePix) {
        // Too large for the platform's polygon fill: the clipped closed outline instead.
        SetWPntCount(g, n + 1);
        g.WPnt[n] = p0;
        DrawPolylineW(g, cv);
        return;
    }

    ClearSPnt(g);
    g.SPnt.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) AddSPnt(g, g.PixX(g.WPnt[i].x), g.PixY(g.WPnt[i].y));
    PixPolygon(g, cv);
    ClearSPnt(g);
}

void FillArcSolidW(UnitGval& g, Canvas& cv, int32_t kind, double cx, double cy, double r,
                   double flat, double tilt, double start, double sweep, double extra) {
    auto is = [](double v, double want) { return std::fabs(v - want) < kEps; };

    switch (kind) {
        case kArcSolidC:
            if (is(extra, 100)) {
                SetWPntCount(g, kArcSteps);
                const Ellipse e(cx, cy, r, flat, tilt);
                for (int i = 0; i < kArcSteps; ++i) g.WPnt[i] = e.At(i * kStep5Deg);
            } else if (is(extra, 5)) {
                SetWPntCount(g, kArcSteps + 1);
                PutArc(g, 0, cx, cy, r, flat, tilt, start, sweep);
            } else {
                SetWPntCount(g, kArcSteps + 2);
                PutArc(g, 0, cx, cy, r, flat, tilt, start, sweep);
                TGraph_Point extraPt{cx, cy};
                if (!is(extra, 0)) {
                    // The corner where the tangents at both arc ends meet.
                    const TGraph_Point a = g.WPnt[0], b = g.WPnt[kArcSteps];
                    const double ta = start + tilt + std::numbers::pi / 2;
                    const double tb = start + sweep + tilt - std::numbers::pi / 2;
                    double px = 0, py = 0;
                    if (GetCrossPoint(px, py, a.x, a.y, a.x + 10 * std::cos(ta),
                                      a.y + 10 * std::sin(ta), b.x, b.y, b.x + 10 * std::cos(tb),
                                      b.y + 10 * std::sin(tb)) != 0)
                        extraPt = {px, py};
                }
                g.WPnt[kArcSteps + 1] = extraPt;
            }
            FillPolygonW(g, cv);
            break;
        case kArcSolidE:
            SetWPntCount(g, kArcSteps + 1);
            if (is(extra, 100))
                PutArc(g, 0, cx, cy, r, flat, tilt, 0, kArcSteps * kStep5Deg);
            else
                PutArc(g, 0, cx, cy, r, flat, tilt, start, sweep);
            DrawPolylineW(g, cv);
            break;
        case kArcSolidO:
        case kArcSolidG: {
            double innerFlat = flat;
            if (kind == kArcSolidG) {
                // An inner radius of 0 has no band width to keep: the inner edge shrinks to
                // the centre and the solid fills the whole outer arc.
                innerFlat = extra == 0 ? 1 : (r * flat - r) / extra + 1;
            }
            SetWPntCount(g, 2 * (kArcSteps + 1));
            PutArc(g, 0, cx, cy, r, flat, tilt, start, sweep);
            PutArc(g, kArcSteps + 1, cx, cy, extra, innerFlat, tilt, start + sweep, -sweep);
            FillPolygonW(g, cv);
            break;
        }
        default:
            break;
    }
    ClearWPnt(g);
}
