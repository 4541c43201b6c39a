/*
 * Reads from the drawing what a hatch needs to line up with it. SnapPoint gathers entity ends and
 * crossings from the index and keeps the nearest. AlignmentAt goes through the lines twice, first
 * for the hatch line nearest the click, then for the closest parallel beside it, which gives the
 * spacing. Both give nothing when no candidate lies within reach.
 */
#include "hatch/pattern_align.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/drawing_units.h"
#include "drawing/entity_index.h"
#include "drawing/jgdata.h"

std::optional<GeoPoint> SnapPoint(const EntityIndex& index, GeoPoint at, double reach) {
    // Negated so that a NaN reach stops here too, like zero or a negative one.
    if (!(reach > 0)) return std::nullopt;
    const std::vector<int32_t> near =
        index.Query(at.x - reach, at.y - reach, at.x + reach, at.y + reach);
    std::optional<GeoPoint> best;
    double bestD = reach;
    auto offer = [&](GeoPoint p) {
        const double d = std::hypot(p.x - at.x, p.y - at.y);
        // bestD starts at reach, so a point exactly that far away still counts; of two equally
        // near points the later offer wins.
        if (d <= bestD) bestD = d, best = p;
    };
    const auto& prims = index.Prims();
    for (const int32_t i : near) {
        const GeoPrim& p = prims[size_t(i)];
        if (p.text) continue;
        if (p.kind == GeoPrim::Segment) {
            offer({p.x1, p.y1});
            offer({p.x2, p.y2});
        } else if (std::fabs(p.sweep) < 2 * std::numbers::pi) {
            // A full turn has no ends, so only a shorter sweep offers its two.
            offer(ArcPointAt(p, p.start));
            offer(ArcPointAt(p, p.start + p.sweep));
        }
    }
    // Crossings of the few entities there (a crowded spot keeps to its ends).
    if (near.size() <= 64)
        for (size_t a = 0; a < near.size(); ++a)
            for (size_t b = a + 1; b < near.size(); ++b) {
                // With at most 64 entities no more than 64 * 63 / 2 = 2016 pairs are tried.
                const GeoPrim &pa = prims[size_t(near[a])], &pb = prims[size_t(near[b])];
                GeoPoint c;
                if (pa.text || pb.text || !CornerNear(pa, pb, at.x, at.y, reach, c)) continue;
                // On both pieces, not only on the lines they lie on.
                const double on = 1e-6 * (1 + reach);
                if (DistanceTo(pa, c.x, c.y) <= on && DistanceTo(pb, c.x, c.y) <= on) offer(c);
            }
    return best;
}

std::optional<HatchAlignment> AlignmentAt(const TJGdata& jg, double toDrawing, GeoPoint at,
                                          double reach) {
    struct Seg {
        GeoPoint a, b;
    };
    auto seg = [&](int32_t i) {
        const TJwwEntLine& e = jg.EntLine[size_t(i)];
        // The divisor depends on the line's layer group, so lines of different groups are compared
        // only after this conversion.
        const double f = toDrawing / LGrpDivisor(jg, e.att.LGrp);
        return Seg{{e.x1 * f, e.y1 * f}, {e.x2 * f, e.y2 * f}};
    };
    auto distance = [](const Seg& s, GeoPoint p) {
        const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(p.x - s.a.x - t * dx, p.y - s.a.y - t * dy);
    };
    int32_t picked = -1;
    double bestD = reach;
    for (int32_t i = 0; i < jg.EntLineN; ++i) {
        if (!(jg.EntLine[size_t(i)].att.Attr & 1)) continue;
        const double d = distance(seg(i), at);
        if (d <= bestD) bestD = d, picked = i;
    }
    if (picked < 0) return std::nullopt;
    const Seg s = seg(picked);
    const double len = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    const double ux = (s.b.x - s.a.x) / len, uy = (s.b.y - s.a.y) / len;
    HatchAlignment r;
    r.angle = std::atan2(uy, ux);
    // The way a line was drawn must not matter: -pi/4 becomes 3pi/4. The next test turns pi into
    // 0, whether it came from a line drawn right to left or from a tiny negative angle rounded up
    // here.
    if (r.angle < 0) r.angle += std::numbers::pi;
    if (!(r.angle < std::numbers::pi)) r.angle = 0;
    r.through = s.a;
    // The nearest parallel hatch line whose stretch along the direction overlaps this one's.
    const double lo = s.a.x * ux + s.a.y * uy, hi = lo + len;
    const double tiny = 1e-9 * (len + std::fabs(lo));
    for (int32_t i = 0; i < jg.EntLineN; ++i) {
        if (i == picked || !(jg.EntLine[size_t(i)].att.Attr & 1)) continue;
        const Seg o = seg(i);
        const double ol = std::hypot(o.b.x - o.a.x, o.b.y - o.a.y);
        if (!(ol > 0)) continue;
        // The sine of the angle between the two lines; its sign is dropped below, so lines drawn
        // in opposite directions are parallel too.
        const double cross = ((o.b.x - o.a.x) * uy - (o.b.y - o.a.y) * ux) / ol;
        if (std::fabs(cross) > 1e-9) continue;
        const double t1 = o.a.x * ux + o.a.y * uy, t2 = o.b.x * ux + o.b.y * uy;
        if (std::max(t1, t2) < lo || std::min(t1, t2) > hi) continue;
        const double d = std::fabs(-(o.a.x - s.a.x) * uy + (o.a.y - s.a.y) * ux);
        // Pieces on the picked line itself lie at distance zero but for rounding, and tiny keeps
        // them from passing for a neighbour.
        if (d > tiny && (r.spacing == 0 || d < r.spacing)) r.spacing = d;
    }
    return r;
}
