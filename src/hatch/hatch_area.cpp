#include "hatch/hatch_area.h"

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
// How often an edge that follows no entity is halved at most.
constexpr int kSplitDepth = 8;

// Twice the signed area between the arc from a to b (the short way round, both on it) and
// its chord: the ellipse's r^2 flat (d - sin d) for a sweep of d.
double ArcSegmentArea2(const GeoPrim& p, GeoPoint a, GeoPoint b) {
    const double ta = ArcParamOf(p, a.x, a.y), tb = ArcParamOf(p, b.x, b.y);
    const double d = std::remainder(tb - ta, 2 * std::numbers::pi);
    return p.r * p.r * p.flat * (d - std::sin(d));
}

// One traced chain, closed, in the hatch's drawing units.
struct Chain {
    std::vector<GeoPoint> raw;   // the traced vertices
    std::vector<int32_t> edge;   // the entity each edge (from vertex i) follows, or -1
    std::vector<GeoPoint> at;    // the vertices put on the entities
    int matched = 0;
};

// The entity (not a text's box) that the edge from a to b follows: near both its ends and its
// middle; -1 for none.
int32_t FollowedEntity(const EntityIndex& index, GeoPoint a, GeoPoint b, double reach) {
    double best = reach;
    int32_t found = -1;
    for (const int32_t q : index.Query(std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                                       std::max(a.x, b.x) + reach, std::max(a.y, b.y) + reach)) {
        const GeoPrim& p = index.Prims()[size_t(q)];
        if (p.text) continue;
        const double d = std::max({DistanceTo(p, a.x, a.y), DistanceTo(p, b.x, b.y),
                                   DistanceTo(p, (a.x + b.x) / 2, (a.y + b.y) / 2)});
        if (d <= best) best = d, found = q;
    }
    return found;
}

// True when an entity (not a text's box) lies within `reach` of (x, y).
bool NearEntity(const EntityIndex& index, GeoPoint v, double reach) {
    for (const int32_t q : index.Query(v.x - reach, v.y - reach, v.x + reach, v.y + reach)) {
        const GeoPrim& p = index.Prims()[size_t(q)];
        if (!p.text && DistanceTo(p, v.x, v.y) <= reach) return true;
    }
    return false;
}

// Each edge of the chain to the entity it follows. An edge that follows none but runs between
// entities is halved until its pieces follow one or are short: the simplified outline runs one
// edge past the point where a line goes over into the arc it touches.
void MatchEdges(Chain& c, const EntityIndex& index, double reach) {
    std::vector<GeoPoint> raw;
    c.edge.clear();
    c.matched = 0;
    auto follow = [&](auto&& self, GeoPoint a, GeoPoint b, int depth) -> void {
        const int32_t q = FollowedEntity(index, a, b, reach);
        if (q < 0 && depth > 0 && std::hypot(b.x - a.x, b.y - a.y) > reach &&
            NearEntity(index, a, reach) && NearEntity(index, b, reach)) {
            const GeoPoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
            self(self, a, m, depth - 1);
            self(self, m, b, depth - 1);
            return;
        }
        raw.push_back(a);
        c.edge.push_back(q);
        c.matched += q >= 0;
    };
    const size_t n = c.raw.size();
    for (size_t i = 0; i < n; ++i) follow(follow, c.raw[i], c.raw[(i + 1) % n], kSplitDepth);
    c.raw.swap(raw);
}

// Each vertex where its two edges' entities meet, or onto the one it has.
void PlaceVertices(Chain& c, const EntityIndex& index, double cornerReach) {
    const size_t n = c.raw.size();
    c.at.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const int32_t in = c.edge[(i + n - 1) % n], out = c.edge[i];
        const GeoPoint v = c.raw[i];
        c.at[i] = v;
        if (in >= 0 && out >= 0 && in != out) {
            const GeoPrim &a = index.Prims()[size_t(in)], &b = index.Prims()[size_t(out)];
            if (!CornerNear(a, b, v.x, v.y, cornerReach, c.at[i]))
                c.at[i] = NearestPoint(DistanceTo(a, v.x, v.y) <= DistanceTo(b, v.x, v.y) ? a : b,
                                       v.x, v.y);
        } else if (in >= 0 || out >= 0) {
            c.at[i] = NearestPoint(index.Prims()[size_t(in >= 0 ? in : out)], v.x, v.y);
        }
    }
}

// The signed area of the chain rebuilt on the entities: its vertices joined straight, and
// along an arc the segment between the arc and the chord added exactly.
double RebuiltArea(const Chain& c, const EntityIndex* index) {
    const size_t n = c.at.size();
    double s = 0;
    for (size_t i = 0; i < n; ++i) {
        const GeoPoint a = c.at[i], b = c.at[(i + 1) % n];
        s += a.x * b.y - b.x * a.y;
        if (index && c.edge[i] >= 0 && index->Prims()[size_t(c.edge[i])].kind == GeoPrim::Arc)
            s += ArcSegmentArea2(index->Prims()[size_t(c.edge[i])], a, b);
    }
    return s / 2;
}

// The chains joined into loops: the tracer can leave a loop as two or more open chains that
// meet end to end (either way round).
std::vector<std::vector<TPolyField>> ClosedLoops(const std::vector<TPolyLineField>& PLN) {
    std::vector<std::vector<TPolyField>> loops;
    std::vector<bool> used(PLN.size(), false);
    for (size_t i = 0; i < PLN.size(); ++i) {
        if (used[i] || PLN[i].p.empty()) continue;
        used[i] = true;
        std::vector<TPolyField> loop = PLN[i].p;
        for (bool grew = true; grew && loop.front() != loop.back();) {
            grew = false;
            for (size_t j = 0; j < PLN.size() && !grew; ++j) {
                const std::vector<TPolyField>& q = PLN[j].p;
                if (used[j] || q.size() < 2) continue;
                if (q.front() == loop.back())
                    loop.insert(loop.end(), q.begin() + 1, q.end());
                else if (q.back() == loop.back())
                    loop.insert(loop.end(), q.rbegin() + 1, q.rend());
                else
                    continue;
                used[j] = grew = true;
            }
        }
        loops.push_back(std::move(loop));
    }
    return loops;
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
    Chain c;
    for (const std::vector<TPolyField>& pl : ClosedLoops(PLN)) {
        size_t n = pl.size();
        if (n >= 2 && pl.front() == pl.back()) --n;
        if (n < 3) continue;
        c.raw.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const TPolyField v = pl[i];
            if (v.x <= 0 || v.y <= 0 || v.x >= width - 1 || v.y >= height - 1) r.cutAtEdge = true;
            c.raw[i] = {g.ViewX(v.x) * k, g.ViewY(v.y) * k};
        }
        c.edge.assign(n, -1);
        c.at = c.raw;
        c.matched = 0;
        if (index) {
            MatchEdges(c, *index, kMatchPx * px);
            PlaceVertices(c, *index, kCornerPx * px);
        }
        loops.push_back({RebuiltArea(c, index), c.matched, int(c.raw.size())});
        r.matched += c.matched;
        r.vertices += int(c.raw.size());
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
