#include "hatch/pattern.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hatch/region_clip.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// Members k of the family whose line can meet the box: kLo to kHi. False when the range is
// no finite one.
bool MemberRange(const ExactRegion& r, const PlacedFamily& f, double& kLo, double& kHi) {
    if (r.minX > r.maxX) return false;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const double x : {r.minX, r.maxX})
        for (const double y : {r.minY, r.maxY}) {
            const double s = f.ux * (y - f.origin.y) - f.uy * (x - f.origin.x);
            lo = std::min(lo, s), hi = std::max(hi, s);
        }
    const double slack = 1e-9 * (1 + hi - lo);   // a line through a corner still counts
    kLo = std::ceil((lo - slack) / f.pitch), kHi = std::floor((hi + slack) / f.pitch);
    return std::isfinite(kLo) && std::isfinite(kHi);
}

// Member numbers beyond 2^52 have no neighbours a step apart in a double: a loop from kLo to
// kHi would never end, and the lines could not be placed one pitch apart anyway.
bool Countable(double kLo, double kHi) {
    constexpr double kMost = 4503599627370496.0;   // 2^52
    return std::fabs(kLo) < kMost && std::fabs(kHi) < kMost;
}

// Where member k's dash sequence starts, moved along the line by whole periods to near the
// region's centre (a continuous line anywhere along it): the same dashes, but parameters of
// the region's own size, so no far origin rounds an end off its place. `along` is how far
// that point lies from the family's origin along the line.
GeoPoint MemberOrigin(const PlacedFamily& f, double k, const ExactRegion& r, double& along) {
    const double n = f.pitch * k;
    const GeoPoint across{f.origin.x - f.uy * n, f.origin.y + f.ux * n};
    const double cx = (r.minX + r.maxX) / 2, cy = (r.minY + r.maxY) / 2;
    const double centre = (cx - across.x) * f.ux + (cy - across.y) * f.uy;
    if (f.dashes.empty()) {
        along = std::round(centre);
    } else {
        const double phase = std::fmod(f.stepAlong * k, f.period);
        along = phase + std::floor((centre - phase) / f.period) * f.period;
    }
    if (!std::isfinite(along)) along = 0;
    return {across.x + f.ux * along, across.y + f.uy * along};
}

// The stretch [t0, t1] of the line o + t u inside the box; false if none.
bool BoxChord(const ExactRegion& r, GeoPoint o, double ux, double uy, double& t0, double& t1) {
    t0 = -HUGE_VAL, t1 = HUGE_VAL;
    const double lo[2] = {r.minX, r.minY}, hi[2] = {r.maxX, r.maxY}, p[2] = {o.x, o.y},
                 u[2] = {ux, uy};
    for (int i = 0; i < 2; ++i) {
        if (u[i] == 0) {
            if (p[i] < lo[i] || p[i] > hi[i]) return false;
            continue;
        }
        double a = (lo[i] - p[i]) / u[i], b = (hi[i] - p[i]) / u[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a), t1 = std::min(t1, b);
    }
    return t0 <= t1;
}

}   // namespace

std::vector<PlacedFamily> PlaceFamilies(const HatchPattern& pattern, const PatternPlacement& at) {
    std::vector<PlacedFamily> out;
    const double k = at.unit, c = std::cos(at.angle), s = std::sin(at.angle);
    if (!(k > 0) || !std::isfinite(k) || !std::isfinite(c) || !std::isfinite(s)) return out;
    for (const PatternFamily& pf : pattern.families) {
        PlacedFamily f;
        const double a = pf.angle * kDeg + at.angle;
        f.ux = std::cos(a), f.uy = std::sin(a);
        // What rounding leaves of an axis is the axis: a 90 degree family stays vertical.
        if (std::fabs(f.ux) < 1e-15) f.ux = 0;
        if (std::fabs(f.uy) < 1e-15) f.uy = 0;
        f.origin = {at.origin.x + k * (c * pf.x - s * pf.y), at.origin.y + k * (s * pf.x + c * pf.y)};
        double dx = pf.dx, dy = pf.dy;
        if (dy < 0) dx = -dx, dy = -dy;   // the same members, counted the other way
        f.stepAlong = dx * k, f.pitch = dy * k;
        bool ok = f.pitch > 0 && std::isfinite(f.pitch) && std::isfinite(f.stepAlong) &&
                  std::isfinite(a) && std::isfinite(f.origin.x) && std::isfinite(f.origin.y);
        for (const double d : pf.dashes) {
            f.dashes.push_back(d * k);
            f.period += std::fabs(d * k);
            ok = ok && std::isfinite(d * k);
        }
        if (!f.dashes.empty() && !(f.period > 0 && std::isfinite(f.period))) ok = false;
        // Gaps alone draw nothing, and would walk every period of every line for it.
        if (!f.dashes.empty() && std::none_of(f.dashes.begin(), f.dashes.end(),
                                              [](double d) { return d >= 0; }))
            ok = false;
        if (ok) out.push_back(std::move(f));
    }
    return out;
}

double PatternPieceCount(const ExactRegion& region, const std::vector<PlacedFamily>& families) {
    double count = 0;
    for (const PlacedFamily& f : families) {
        double kLo, kHi;
        if (!MemberRange(region, f, kLo, kHi)) continue;
        if (!(kHi - kLo < kMaxHatchLines)) return HUGE_VAL;   // too many lines to even look at
        if (!Countable(kLo, kHi)) return HUGE_VAL;   // a region too far from the pattern's origin
        double drawn = 0;   // dashes and dots of one period
        for (const double d : f.dashes) drawn += d >= 0;
        for (double k = kLo; k <= kHi; ++k) {
            double t0, t1;
            double along;
            if (!BoxChord(region, MemberOrigin(f, k, region, along), f.ux, f.uy, t0, t1)) continue;
            count += f.dashes.empty() ? 1 : (std::floor((t1 - t0) / f.period) + 2) * drawn;
        }
        if (!std::isfinite(count)) return HUGE_VAL;
    }
    return count;
}

namespace {

// Straight edges of the region that lie along the family's lines: their offset across the
// lines from the family's origin and their stretch along them. A line on a wall is no line of
// the hatch (rooms on one grid would each draw one over their shared wall).
struct AlongEdge {
    double s, t0, t1;
    bool operator<(const AlongEdge& o) const { return s < o.s; }
};

std::vector<AlongEdge> EdgesAlong(const ExactRegion& r, const PlacedFamily& f) {
    std::vector<AlongEdge> v;
    for (const RegionLoop& l : r.loops)
        for (size_t i = 0; i < l.edges.size(); ++i) {
            const RegionEdge& e = l.edges[i];
            if (e.arc >= 0) continue;
            const GeoPoint a = e.a, b = l.edges[(i + 1) % l.edges.size()].a;
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            if (!(len > 0) || std::fabs(dx * f.uy - dy * f.ux) > 1e-12 * len) continue;
            const double ta = (a.x - f.origin.x) * f.ux + (a.y - f.origin.y) * f.uy;
            const double tb = (b.x - f.origin.x) * f.ux + (b.y - f.origin.y) * f.uy;
            v.push_back({f.ux * (a.y - f.origin.y) - f.uy * (a.x - f.origin.x), std::min(ta, tb),
                         std::max(ta, tb)});
        }
    std::sort(v.begin(), v.end());
    return v;
}

}   // namespace

bool ClipPattern(RegionClipper& clip, const std::vector<PlacedFamily>& families,
                 const EscPoll& esc, size_t most, std::vector<HatchSegment>& spans,
                 std::vector<GeoPoint>& dots) {
    const ExactRegion& r = clip.Region();
    if (r.Empty()) return true;
    std::vector<LineSpan> inside;
    std::vector<const AlongEdge*> walls;
    for (const PlacedFamily& f : families) {
        double kLo, kHi;
        if (!MemberRange(r, f, kLo, kHi) || !Countable(kLo, kHi)) continue;
        const std::vector<AlongEdge> walled = EdgesAlong(r, f);
        for (double k = kLo; k <= kHi; ++k) {
            double along;
            const GeoPoint o = MemberOrigin(f, k, r, along);
            // The walls this member runs along, in its own parameter.
            walls.clear();
            const double sk = k * f.pitch, tol = 1e-9 * (f.pitch + std::fabs(sk));
            for (auto w = std::lower_bound(walled.begin(), walled.end(), AlongEdge{sk - tol, 0, 0});
                 w != walled.end() && w->s <= sk + tol; ++w)
                walls.push_back(&*w);
            auto onWall = [&](double t) {
                for (const AlongEdge* w : walls)
                    if (t + along >= w->t0 && t + along <= w->t1) return true;
                return false;
            };
            clip.Spans(o, f.ux, f.uy, inside);
            for (const LineSpan& s : inside) {
                // From the span's own start, not the member's origin: an origin far off
                // would put ends a rounding outside the region.
                auto at = [&](double t) {
                    return GeoPoint{s.p1.x + f.ux * (t - s.t1), s.p1.y + f.uy * (t - s.t1)};
                };
                if (!walls.empty() && onWall((s.t1 + s.t2) / 2)) continue;
                if (f.dashes.empty()) {
                    spans.push_back({s.p1.x, s.p1.y, s.p2.x, s.p2.y});
                    continue;
                }
                // Periods from the one holding the span's start; every dash placed from the
                // member's origin, so pieces keep their place across islands and rooms.
                for (double m = std::floor(s.t1 / f.period); m * f.period <= s.t2; ++m) {
                    double c = m * f.period;
                    for (const double d : f.dashes) {
                        const double from = c, len = std::fabs(d);
                        c += len;
                        if (d < 0) continue;
                        if (d == 0) {
                            if (from >= s.t1 && from <= s.t2) dots.push_back(at(from));
                            continue;
                        }
                        const double a = std::max(from, s.t1), b = std::min(from + len, s.t2);
                        if (!(b > a)) continue;
                        const GeoPoint pa = a == s.t1 ? s.p1 : at(a);
                        const GeoPoint pb = b == s.t2 ? s.p2 : at(b);
                        spans.push_back({pa.x, pa.y, pb.x, pb.y});
                    }
                    if (spans.size() + dots.size() > most) return true;
                }
            }
            if (spans.size() + dots.size() > most) return true;
            if (EscIsDown(esc)) return false;
        }
    }
    return true;
}
