#include "app/hatch_area.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/entity_index.h"
#include "render/view.h"

namespace {

// How far a boundary vertex may lie from the entity it follows, and a corner from the two
// vertices beside it (pixels).
constexpr double kMatchPx = 2.5;
constexpr double kCornerPx = 4;
// Steps along an arc between two of its boundary points (radians).
constexpr double kArcStep = std::numbers::pi / 180;

double Shoelace(const std::vector<GeoPoint>& v) {
    double s = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const GeoPoint a = v[i], b = v[(i + 1) % v.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2;
}

// Points along an arc from a to b (both on it) the short way, b excluded.
void FollowArc(const GeoPrim& p, GeoPoint a, GeoPoint b, std::vector<GeoPoint>& out) {
    const double ta = ArcParamOf(p, a.x, a.y), tb = ArcParamOf(p, b.x, b.y);
    double d = std::remainder(tb - ta, 2 * std::numbers::pi);
    const int n = int(std::fabs(d) / kArcStep);
    for (int i = 1; i < n; ++i) out.push_back(ArcPointAt(p, ta + d * i / n));
}

}   // namespace

RegionArea ExactRegionArea(const std::vector<TPolyLineField>& PLN, const EntityIndex* index,
                           double toDrawing, const UnitGval& g, int width, int height) {
    RegionArea r;
    const double k = toDrawing;
    if (!(g.VScale > 0) || !(k > 0)) return r;
    const double px = k / g.VScale;
    struct Loop {
        double area;
        int matched, n;
    };
    std::vector<Loop> loops;
    std::vector<GeoPoint> poly, raw, at;
    std::vector<int32_t> edge;
    const double reach = kMatchPx * px;
    for (const TPolyLineField& c : PLN) {
        size_t n = c.p.size();
        if (n >= 2 && c.p.front() == c.p.back()) --n;
        if (n < 3) continue;
        raw.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const TPolyField v = c.p[i];
            if (v.x <= 0 || v.y <= 0 || v.x >= width - 1 || v.y >= height - 1) r.cutAtEdge = true;
            raw[i] = {g.ViewX(v.x) * k, g.ViewY(v.y) * k};
        }
        // Each edge of the chain to the entity it follows: near both its ends and its middle.
        edge.assign(n, -1);
        int matched = 0;
        if (index)
            for (size_t i = 0; i < n; ++i) {
                const GeoPoint a = raw[i], b = raw[(i + 1) % n];
                double best = reach;
                for (const int32_t q :
                     index->Query(std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                                  std::max(a.x, b.x) + reach, std::max(a.y, b.y) + reach)) {
                    const GeoPrim& p = index->Prims()[size_t(q)];
                    if (p.text) continue;
                    const double d = std::max({DistanceTo(p, a.x, a.y), DistanceTo(p, b.x, b.y),
                                               DistanceTo(p, (a.x + b.x) / 2, (a.y + b.y) / 2)});
                    if (d <= best) best = d, edge[i] = q;
                }
                matched += edge[i] >= 0;
            }
        // Each vertex where its two edges' entities meet, or onto the one it has.
        at.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const int32_t in = edge[(i + n - 1) % n], out = edge[i];
            const GeoPoint v = raw[i];
            at[i] = v;
            if (in >= 0 && out >= 0 && in != out) {
                GeoPoint corner;
                const GeoPrim &a = index->Prims()[size_t(in)], &b = index->Prims()[size_t(out)];
                if (CornerNear(a, b, v.x, v.y, kCornerPx * px, corner))
                    at[i] = corner;
                else
                    at[i] = NearestPoint(DistanceTo(a, v.x, v.y) <= DistanceTo(b, v.x, v.y) ? a : b,
                                         v.x, v.y);
            } else if (in >= 0 || out >= 0) {
                at[i] = NearestPoint(index->Prims()[size_t(in >= 0 ? in : out)], v.x, v.y);
            }
        }
        poly.clear();
        for (size_t i = 0; i < n; ++i) {
            poly.push_back(at[i]);
            if (edge[i] >= 0 && index->Prims()[size_t(edge[i])].kind == GeoPrim::Arc)
                FollowArc(index->Prims()[size_t(edge[i])], at[i], at[(i + 1) % n], poly);
        }
        loops.push_back({Shoelace(poly), matched, int(n)});
        r.matched += matched;
        r.vertices += int(n);
    }
    if (loops.empty()) return r;
    // The outer outline is the largest; an island counts when it follows the geometry (a
    // text's box or glyphs follow no entity that bounds the area).
    size_t outer = 0;
    for (size_t i = 1; i < loops.size(); ++i)
        if (std::fabs(loops[i].area) > std::fabs(loops[outer].area)) outer = i;
    r.area = std::fabs(loops[outer].area);
    for (size_t i = 0; i < loops.size(); ++i)
        if (i != outer && (!index || 2 * loops[i].matched >= loops[i].n))
            r.area -= std::fabs(loops[i].area);
    if (r.area < 0) r.area = 0;
    return r;
}

double AreaInSquareMetres(double area, double toDrawing, double scale) {
    if (!(toDrawing > 0)) return 0;
    const double s = scale == 0 ? 1 : scale;
    return area / (toDrawing * toDrawing) * (s * s) / 1e6;
}
