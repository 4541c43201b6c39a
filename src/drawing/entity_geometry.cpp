#include "drawing/entity_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// A segment's parameter this far outside [0, 1] still counts: its end points are on it.
constexpr double kEndSlack = 1e-12;
// Below this flatness the ellipse is a stroke, not a curve; it takes part as no crossing.
constexpr double kMinFlat = 1e-9;

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool FullTurn(const GeoPrim& p) { return std::fabs(p.sweep) >= kTwoPi - 1e-12; }

// True when ellipse parameter t lies on the arc.
bool OnArc(const GeoPrim& p, double t) {
    if (FullTurn(p)) return true;
    double d = p.sweep >= 0 ? t - p.start : p.start - t;
    d = std::fmod(d, kTwoPi);
    if (d < 0) d += kTwoPi;
    const double w = std::fabs(p.sweep);
    // Just below a full turn is just before the start.
    return d <= w + 1e-12 || d >= kTwoPi - 1e-12;
}

// The arc's frame: a point relative to the centre, turned back by the tilt, y divided by the
// flatness, so that the ellipse becomes the circle of radius r.
void ToLocal(const GeoPrim& p, double x, double y, double& lx, double& ly) {
    const double qx = x - p.x1, qy = y - p.y1;
    lx = p.ct * qx + p.st * qy;
    ly = (-p.st * qx + p.ct * qy) / p.flat;
}

void ArcCrossings(const GeoPrim& p, double px, double py, double ux, double uy,
                  std::vector<GeoCrossing>& out) {
    if (std::fabs(p.flat) < kMinFlat || !(p.r > 0)) return;
    double lx, ly;
    ToLocal(p, px, py, lx, ly);
    const double lux = p.ct * ux + p.st * uy;
    const double luy = (-p.st * ux + p.ct * uy) / p.flat;
    const double a = lux * lux + luy * luy;
    if (!(a > 0)) return;
    // Solved from the line's point nearest the centre (in the circle's frame), so that a
    // line from far away, or a very flat ellipse, loses no digits to cancellation.
    const double s0 = -(lx * lux + ly * luy) / a;
    const double mx = lx + s0 * lux, my = ly + s0 * luy;
    const double r2 = p.r * p.r, m2 = mx * mx + my * my;
    double disc = (r2 - m2) / a;
    // A line that touches the ellipse is a tangent, not a miss by rounding.
    if (disc < 0 && disc >= -1e-12 * (r2 + m2) / a) disc = 0;
    if (disc < 0) return;
    const double half = std::sqrt(disc);
    const double s1 = s0 - half, s2 = s0 + half;
    for (int k = 0; k < (disc == 0 ? 1 : 2); ++k) {
        const double s = k == 0 ? s1 : s2;
        const double t = std::atan2(ly + s * luy, lx + s * lux);
        if (OnArc(p, t)) out.push_back({s, {px + s * ux, py + s * uy}});
    }
}

GeoPoint SegmentNearest(const GeoPrim& p, double x, double y) {
    const double dx = p.x2 - p.x1, dy = p.y2 - p.y1;
    const double len2 = dx * dx + dy * dy;
    if (!(len2 > 0)) return {p.x1, p.y1};
    double w = ((x - p.x1) * dx + (y - p.y1) * dy) / len2;
    w = std::clamp(w, 0.0, 1.0);
    return {p.x1 + w * dx, p.y1 + w * dy};
}

double Dist2(GeoPoint a, double x, double y) {
    return (a.x - x) * (a.x - x) + (a.y - y) * (a.y - y);
}

GeoPoint ArcNearest(const GeoPrim& p, double x, double y) {
    const double w = FullTurn(p) ? kTwoPi : p.sweep;
    if (p.flat == 1) {
        // A circle: straight out from the centre, or the nearer end of the arc.
        const double t = std::atan2(y - p.y1, x - p.x1) - std::atan2(p.st, p.ct);
        if (OnArc(p, t)) return ArcPointAt(p, t);
        const GeoPoint a = ArcPointAt(p, p.start), b = ArcPointAt(p, p.start + w);
        return Dist2(a, x, y) <= Dist2(b, x, y) ? a : b;
    }
    // An ellipse: the best of a fine sampling, refined by narrowing around it.
    constexpr int kSamples = 256;
    double bestT = p.start, best = Dist2(ArcPointAt(p, p.start), x, y);
    for (int i = 1; i <= kSamples; ++i) {
        const double t = p.start + w * i / kSamples;
        const double d = Dist2(ArcPointAt(p, t), x, y);
        if (d < best) best = d, bestT = t;
    }
    double lo = bestT - std::fabs(w) / kSamples, hi = bestT + std::fabs(w) / kSamples;
    if (!FullTurn(p)) {
        const double a = std::min(p.start, p.start + w), b = std::max(p.start, p.start + w);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    }
    for (int i = 0; i < 60; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (Dist2(ArcPointAt(p, m1), x, y) < Dist2(ArcPointAt(p, m2), x, y))
            hi = m2;
        else
            lo = m1;
    }
    return ArcPointAt(p, (lo + hi) / 2);
}

}   // namespace

GeoPrim MakeSegment(double x1, double y1, double x2, double y2) {
    GeoPrim p;
    p.kind = GeoPrim::Segment;
    p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
    return p;
}

GeoPrim MakeArc(double cx, double cy, double r, double flat, double tilt, double start,
                double sweep) {
    GeoPrim p;
    p.kind = GeoPrim::Arc;
    p.x1 = cx, p.y1 = cy;
    // A negative radius (a hostile file, a mirrored scale) draws the same ellipse half a turn
    // on: kept positive, every parameter names the point it names on the drawing.
    if (r < 0) r = -r, start += kTwoPi / 2;
    p.r = r, p.flat = flat, p.start = start, p.sweep = sweep;
    p.ct = std::cos(tilt), p.st = std::sin(tilt);
    if (std::fabs(flat) < kMinFlat && std::isfinite(start) && std::isfinite(sweep)) {
        // Flattened to nothing the ellipse is drawn as a stroke along its axis: it bounds and
        // crosses as that segment, over the stretch of the axis its sweep covers.
        const double a = std::min(start, start + sweep), b = std::max(start, start + sweep);
        // Whether the sweep passes the parameter t0 (or a whole turn from it).
        auto passes = [&](double t0) {
            return b - a >= kTwoPi || std::ceil((a - t0) / kTwoPi) <= std::floor((b - t0) / kTwoPi);
        };
        const double lo = passes(kTwoPi / 2) ? -1 : std::min(std::cos(a), std::cos(b));
        const double hi = passes(0) ? 1 : std::max(std::cos(a), std::cos(b));
        return MakeSegment(cx + r * lo * p.ct, cy + r * lo * p.st, cx + r * hi * p.ct,
                           cy + r * hi * p.st);
    }
    return p;
}

bool FinishPrim(GeoPrim& p) {
    if (p.kind == GeoPrim::Segment) {
        if (!std::isfinite(p.x1) || !std::isfinite(p.y1) || !std::isfinite(p.x2) ||
            !std::isfinite(p.y2))
            return false;
        p.bx1 = std::min(p.x1, p.x2), p.bx2 = std::max(p.x1, p.x2);
        p.by1 = std::min(p.y1, p.y2), p.by2 = std::max(p.y1, p.y2);
        return true;
    }
    if (!std::isfinite(p.x1) || !std::isfinite(p.y1) || !std::isfinite(p.r) ||
        !std::isfinite(p.flat) || !std::isfinite(p.ct) || !std::isfinite(p.st) ||
        !std::isfinite(p.start) || !std::isfinite(p.sweep))
        return false;
    // The box of the whole ellipse: enough for finding it.
    const double a = std::fabs(p.r), b = std::fabs(p.r * p.flat);
    const double hx = std::hypot(a * p.ct, b * p.st), hy = std::hypot(a * p.st, b * p.ct);
    p.bx1 = p.x1 - hx, p.bx2 = p.x1 + hx, p.by1 = p.y1 - hy, p.by2 = p.y1 + hy;
    return std::isfinite(p.bx1) && std::isfinite(p.bx2) && std::isfinite(p.by1) &&
           std::isfinite(p.by2);
}

GeoPoint ArcPointAt(const GeoPrim& p, double t) {
    const double ex = p.r * std::cos(t), ey = p.r * p.flat * std::sin(t);
    return {p.x1 + (p.ct * ex - p.st * ey), p.y1 + (p.st * ex + p.ct * ey)};
}

double ArcParamOf(const GeoPrim& p, double x, double y) {
    if (std::fabs(p.flat) < kMinFlat) return p.start;
    double lx, ly;
    ToLocal(p, x, y, lx, ly);
    return std::atan2(ly, lx);
}

void LineCrossings(const GeoPrim& p, double px, double py, double ux, double uy,
                   std::vector<GeoCrossing>& out) {
    if (p.kind == GeoPrim::Arc) {
        ArcCrossings(p, px, py, ux, uy, out);
        return;
    }
    const double dx = p.x2 - p.x1, dy = p.y2 - p.y1;
    const double den = Cross(ux, uy, dx, dy);
    if (den == 0) return;   // parallel: along the line is no crossing
    const double ax = p.x1 - px, ay = p.y1 - py;
    const double w = Cross(ax, ay, ux, uy) / den;
    if (w < -kEndSlack || w > 1 + kEndSlack) return;
    const double s = Cross(ax, ay, dx, dy) / den;
    // The point from the segment's side, so that it lies on the entity itself; a vertical or
    // horizontal wall keeps its coordinate exactly.
    GeoPoint q{p.x1 + w * dx, p.y1 + w * dy};
    if (dx == 0) q.x = p.x1;
    if (dy == 0) q.y = p.y1;
    out.push_back({s, q});
}

GeoPoint NearestPoint(const GeoPrim& p, double x, double y) {
    return p.kind == GeoPrim::Segment ? SegmentNearest(p, x, y) : ArcNearest(p, x, y);
}

double DistanceTo(const GeoPrim& p, double x, double y) {
    return std::sqrt(Dist2(NearestPoint(p, x, y), x, y));
}

namespace {

// The derivative of an arc's point by its ellipse parameter.
GeoPoint ArcTangentAt(const GeoPrim& p, double t) {
    const double ex = -p.r * std::sin(t), ey = p.r * p.flat * std::cos(t);
    return {p.ct * ex - p.st * ey, p.st * ex + p.ct * ey};
}

// Where two whole ellipses meet near (x, y): Newton's method on the two parameters from the
// points nearest (x, y), which converges fast where the curves cross rather than touch.
bool EllipsesMeetNear(const GeoPrim& a, const GeoPrim& b, double x, double y, double reach,
                      GeoPoint& out) {
    if (std::fabs(a.flat) < kMinFlat || std::fabs(b.flat) < kMinFlat) return false;
    double ta = ArcParamOf(a, x, y), tb = ArcParamOf(b, x, y);
    for (int i = 0; i < 50; ++i) {
        const GeoPoint pa = ArcPointAt(a, ta), pb = ArcPointAt(b, tb);
        const GeoPoint da = ArcTangentAt(a, ta), db = ArcTangentAt(b, tb);
        // pa + da dta = pb + db dtb
        const double den = Cross(da.x, da.y, -db.x, -db.y);
        if (den == 0 || !std::isfinite(den)) return false;
        const double rx = pb.x - pa.x, ry = pb.y - pa.y;
        const double dta = Cross(rx, ry, -db.x, -db.y) / den;
        const double dtb = Cross(da.x, da.y, rx, ry) / den;
        ta += dta;
        tb += dtb;
        if (std::fabs(dta) + std::fabs(dtb) < 1e-15) break;
    }
    const GeoPoint pa = ArcPointAt(a, ta), pb = ArcPointAt(b, tb);
    const double gap = std::hypot(pa.x - pb.x, pa.y - pb.y);
    if (!(gap <= 1e-9 * (std::fabs(a.r) + std::fabs(b.r))) || !(Dist2(pa, x, y) <= reach * reach))
        return false;
    out = pa;
    return true;
}

}   // namespace

bool CornerNear(const GeoPrim& a, const GeoPrim& b, double x, double y, double reach,
                GeoPoint& out) {
    if (a.kind == GeoPrim::Arc && b.kind == GeoPrim::Arc)
        return EllipsesMeetNear(a, b, x, y, reach, out);
    const GeoPrim& seg = a.kind == GeoPrim::Segment ? a : b;
    GeoPrim other = a.kind == GeoPrim::Segment ? b : a;
    const double ux = seg.x2 - seg.x1, uy = seg.y2 - seg.y1;
    if (ux == 0 && uy == 0) return false;
    if (other.kind == GeoPrim::Segment) {
        // Both as whole lines.
        const double dx = other.x2 - other.x1, dy = other.y2 - other.y1;
        const double den = Cross(ux, uy, dx, dy);
        if (den == 0) return false;
        const double w = Cross(other.x1 - seg.x1, other.y1 - seg.y1, ux, uy) / den;
        const GeoPoint q{other.x1 + w * dx, other.y1 + w * dy};
        if (!(Dist2(q, x, y) <= reach * reach)) return false;
        out = q;
        return true;
    }
    other.start = 0;
    other.sweep = kTwoPi;
    std::vector<GeoCrossing> c;
    LineCrossings(other, seg.x1, seg.y1, ux, uy, c);
    double best = reach * reach;
    bool found = false;
    for (const GeoCrossing& k : c) {
        const double d = Dist2(k.p, x, y);
        if (d <= best) best = d, out = k.p, found = true;
    }
    return found;
}
