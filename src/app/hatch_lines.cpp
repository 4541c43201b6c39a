#include "app/hatch_lines.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "drawing/drawing_units.h"
#include "render/view.h"
#include "util/geometry.h"
#include "util/text_number.h"

namespace {

constexpr double kPi = std::numbers::pi;
// A boundary vertex this close to a hatch line (view units) lies on it.
constexpr double kOnLine = 1e-8;
// Both ends of a segment this far on one side: the segment cannot meet the line.
constexpr double kClear = 1e-6;

struct HatchRay {
    double x1, y1, x2, y2;   // the line B, far longer than the view
    double x0, y0;           // its pass point
    double ca, sa;           // cos a, sin a
    // Signed distance of a point from the line.
    double Side(const CrossPoint& p) const { return (p.x - x0) * sa - (p.y - y0) * ca; }
};

// cos and sin of an angle; at a multiple of 90 degrees the one that should be 0 is 0, so that
// horizontal and vertical hatch lines come out exactly horizontal and vertical.
std::pair<double, double> Direction(double a) {
    double c = std::cos(a), s = std::sin(a);
    if (std::fabs(c) < 1e-15) c = 0;
    if (std::fabs(s) < 1e-15) s = 0;
    return {c, s};
}

bool MeetsRay(const HatchRay& B, double x1, double y1, double x2, double y2, double& px,
              double& py) {
    return GetCrossPoint(px, py, x1, y1, x2, y2, B.x1, B.y1, B.x2, B.y2) == 1;
}

// Scratch of one hatch line, reused from chain to chain.
struct ChainScratch {
    std::vector<CrossPoint> v;   // the chain in view units
    std::vector<double> side;    // signed distance of each point from the line
};

// Appends where the line meets one chain. A point found at a segment's first vertex was
// already found as the end of the segment before; it stays only when the boundary merely
// touches the line there (the two points then make a span of length 0, and the pairs after
// it keep their parity). Whether the boundary crosses is decided by the nearest vertices
// before and after that are not on the line, so that a stretch of the boundary lying on the
// line, a repeated point, and the closing vertex of a closed chain count like any vertex.
void AddCrossings(const TPolyLineField& chain, const UnitGval& g, const HatchRay& B,
                  ChainScratch& s, std::vector<CrossPoint>& points) {
    const int n = chain.n;
    if (n < 2) return;
    s.v.resize(size_t(n));
    s.side.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        s.v[size_t(i)] = {g.ViewX(chain.p[size_t(i)].x), g.ViewY(chain.p[size_t(i)].y)};
        s.side[size_t(i)] = B.Side(s.v[size_t(i)]);
    }
    const bool closed = n >= 3 && chain.p.front() == chain.p.back();
    auto onLine = [&](int i) { return std::fabs(s.side[size_t(i)]) <= kOnLine; };
    // The nearest vertex off the line from `i` on in direction `dir`, going round a closed
    // chain; -1 at the end of an open chain.
    auto offLine = [&](int i, int dir) {
        for (int steps = 0; steps < n; ++steps, i += dir) {
            if (i < 0 || i > n - 1) {
                if (!closed) return -1;
                i = i < 0 ? n - 2 : 1;   // the last point repeats the first
            }
            if (!onLine(i)) return i;
        }
        return -1;
    };
    auto crossesAt = [&](int j) {
        const int before = offLine(j - 1, -1), after = offLine(j + 1, +1);
        if (before >= 0 && after >= 0)
            return (s.side[size_t(before)] > 0) != (s.side[size_t(after)] > 0);
        if (j == 0) return false;
        // At an open end: the chord between the two neighbours.
        double px, py;
        const CrossPoint& a = s.v[size_t(j) - 1];
        const CrossPoint& b = s.v[size_t(j) + 1];
        return MeetsRay(B, a.x, a.y, b.x, b.y, px, py);
    };

    for (int j = 0; j + 1 < n; ++j) {
        // A repeated point adds nothing of its own.
        if (chain.p[size_t(j)] == chain.p[size_t(j) + 1]) continue;
        const double s1 = s.side[size_t(j)], s2 = s.side[size_t(j) + 1];
        if ((s1 > kClear && s2 > kClear) || (s1 < -kClear && s2 < -kClear)) continue;
        const CrossPoint& p1 = s.v[size_t(j)];
        const CrossPoint& p2 = s.v[size_t(j) + 1];
        double px, py;
        if (!MeetsRay(B, p1.x, p1.y, p2.x, p2.y, px, py)) continue;
        const bool atFirst = std::fabs(px - p1.x) <= 1e-8 && std::fabs(py - p1.y) <= 1e-8;
        if (atFirst && (j > 0 || closed) && crossesAt(j)) continue;
        points.push_back({px, py});
    }
}

}   // namespace

double HatchToDrawingScale(const TJGdata& JG) { return LGrpDivisor(JG, JG.CurLGrp); }

double ReduceAngle(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    // fmod keeps the dividend's sign: -450 gives -90, which adding 360 turns into 270.
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360;
    if (!(r < 360) || r == 0) r = 0;   // a tiny negative angle rounds up to 360; no -0
    return r;
}

double UsableSpacing(double spacing) {
    return std::isfinite(spacing) && spacing > 0 ? spacing : 1.0;
}

HatchFamilyParams ReadHatchFamily(std::u16string_view spacingText, std::u16string_view angleText) {
    HatchFamilyParams f;
    const double d = TextToFloat(spacingText);
    f.d = UsableSpacing(d);
    f.spacingReset = f.d != d;
    f.a = ReduceAngle(TextToFloat(angleText)) * kPi / 180;
    return f;
}

void SortCrossPoints(std::vector<CrossPoint>& points, double x0, double y0, double a) {
    const size_t count = points.size();
    if (count < 2) return;
    std::vector<double> key(count);
    for (size_t i = 0; i < count; ++i) key[i] = RotPointX(points[i].x, points[i].y, x0, y0, -a);
    for (size_t i = 0; i + 1 < count; ++i) {
        size_t best = i;
        for (size_t k = i + 1; k < count; ++k)
            if (key[k] < key[best]) best = k;
        if (best != i) {
            std::swap(points[i], points[best]);
            std::swap(key[i], key[best]);
        }
    }
}

int HatchLine(const HatchFrame& f, double x0, double y0, double L, double a,
              std::vector<HatchSegment>& lines) {
    const UnitGval& g = f.g;
    const auto [ca, sa] = Direction(a);
    const HatchRay B{x0 - L * ca, y0 - L * sa, x0 + L * ca, y0 + L * sa, x0, y0, ca, sa};
    double px, py;
    const bool inView = MeetsRay(B, g.VLeft, g.VBottom, g.VRight, g.VBottom, px, py) ||
                        MeetsRay(B, g.VRight, g.VBottom, g.VRight, g.VTop, px, py) ||
                        MeetsRay(B, g.VRight, g.VTop, g.VLeft, g.VTop, px, py) ||
                        MeetsRay(B, g.VLeft, g.VTop, g.VLeft, g.VBottom, px, py);
    if (!inView) return -1;

    std::vector<CrossPoint> points;
    ChainScratch scratch;
    for (const TPolyLineField& chain : f.bound.PLN) AddCrossings(chain, g, B, scratch, points);
    SortCrossPoints(points, x0, y0, a);

    const HatchBoundary& b = f.bound;
    int pairs = 0;
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        ++pairs;
        const CrossPoint q1 = points[i], q2 = points[i + 1];
        if (GetDist(q1.x, q1.y, q2.x, q2.y) <= 1e-7) continue;
        const double mx = (q1.x + q2.x) / 2, my = (q1.y + q2.y) / 2;
        if (mx < b.box.PLx1 || mx > b.box.PLx2 || my < b.box.PLy1 || my > b.box.PLy2) continue;
        const double k = f.ToDrawing;
        lines.push_back({q1.x * k, q1.y * k, q2.x * k, q2.y * k});
    }
    return pairs;
}

namespace {

// How far the boundary's box reaches from the clicked point along the family's normal, on the
// a + 90 degree side (first) and the a - 90 degree side, with room for rounding.
std::pair<double, double> BoxReach(const HatchFrame& f, double x0, double y0, double a) {
    const auto [nx, ny] = Direction(a + kPi / 2);
    const HatchBox& b = f.bound.box;
    double lo = 0, hi = 0;
    for (const double x : {b.PLx1, b.PLx2})
        for (const double y : {b.PLy1, b.PLy2}) {
            const double t = (x - x0) * nx + (y - y0) * ny;
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
    const double slack = 1e-6 + 1e-9 * (hi - lo);
    return {hi + slack, -lo + slack};
}

}   // namespace

bool HatchFamily(const HatchFrame& f, double d, double a, std::vector<HatchSegment>& lines) {
    const UnitGval& g = f.g;
    const double x0 = g.ViewX(f.HatX), y0 = g.ViewY(f.HatY);
    // The sum of the squares, not its root: every line reaches far beyond the view.
    const double L = (double(f.Width) * f.Width + double(f.Height) * f.Height) / g.VScale;
    HatchLine(f, x0, y0, L, a, lines);
    if (EscIsDown(f.esc)) return false;
    const auto [upReach, downReach] = BoxReach(f, x0, y0, a);
    for (const double side : {a + kPi / 2, a - kPi / 2}) {
        const auto [cs, ss] = Direction(side);
        const double dx = d * cs, dy = d * ss;
        const double reach = side > a ? upReach : downReach;
        double x = x0, y = y0;
        // Counted rather than measured: where d is below the coordinates' precision the
        // point does not move, and the count still ends the side.
        for (double k = 1; k * d <= reach && lines.size() <= kMaxHatchSpans; ++k) {
            x += dx;
            y += dy;
            const int r = HatchLine(f, x, y, L, a, lines);
            if (EscIsDown(f.esc)) return false;
            if (r == -1) break;
        }
    }
    return true;
}
