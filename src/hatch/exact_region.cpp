#include "hatch/exact_region.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "drawing/entity_index.h"
#include "render/canvas.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// How far a boundary vertex may lie from the entity it follows, and a corner from the two
// vertices beside it (pixels).
constexpr double kMatchPx = 2.5;
constexpr double kCornerPx = 4;
// How far inward of the raster edge (pixels) the entity it follows may lie: the outline runs
// inside the entity's pixels, so a face inward of it bounds some other region.
constexpr double kInwardPx = 0.5;
// How often an edge that follows no entity is halved at most.
constexpr int kSplitDepth = 8;
// The edge from a corner's first half to its second, over a closed gap between entities.
constexpr int32_t kGapEdge = -2;
// Below this flatness an ellipse is drawn as a stroke: its pieces are taken straight.
constexpr double kMinFlat = 1e-9;

// One traced chain, closed, in the hatch's drawing units.
struct Chain {
    std::vector<GeoPoint> raw;   // the traced vertices
    std::vector<int32_t> edge;   // the entity each edge (from vertex i) follows, or -1
    std::vector<GeoPoint> at;    // the vertices put on the entities
    // Per edge: the border lies right of it (1: the region is on its left), left (-1), or
    // the raster does not tell (0).
    std::vector<int8_t> inward;
    int matched = 0;             // edges on an entity that is no text box
};

struct Matcher {
    const EntityIndex& index;
    double reach, inwardLimit;
    bool texts;

    // The entity the edge from a to b follows: near both its ends and its middle, and not
    // inward of it; of several, the nearest; -1 for none.
    int32_t Followed(GeoPoint a, GeoPoint b, int inward) const {
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const GeoPoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        // Unit normal towards the region.
        const double nx = len > 0 ? -(b.y - a.y) / len * inward : 0;
        const double ny = len > 0 ? (b.x - a.x) / len * inward : 0;
        double best = reach;
        int32_t found = -1;
        for (const int32_t q :
             index.Query(std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                         std::max(a.x, b.x) + reach, std::max(a.y, b.y) + reach)) {
            const GeoPrim& p = index.Prims()[size_t(q)];
            if (p.text && !texts) continue;
            const GeoPoint c = NearestPoint(p, m.x, m.y);
            if (inward != 0 && (c.x - m.x) * nx + (c.y - m.y) * ny > inwardLimit) continue;
            const double d = std::max({DistanceTo(p, a.x, a.y), DistanceTo(p, b.x, b.y),
                                       std::hypot(c.x - m.x, c.y - m.y)});
            if (d <= best) best = d, found = q;
        }
        return found;
    }

    bool Near(GeoPoint v) const {
        for (const int32_t q : index.Query(v.x - reach, v.y - reach, v.x + reach, v.y + reach)) {
            const GeoPrim& p = index.Prims()[size_t(q)];
            if ((!p.text || texts) && DistanceTo(p, v.x, v.y) <= reach) return true;
        }
        return false;
    }

    // Each edge of the chain to the entity it follows. An edge that follows none but runs
    // between entities is halved until its pieces follow one or are short: the simplified
    // outline runs one edge past the point where a line goes over into the arc it touches.
    void MatchEdges(Chain& c) const {
        std::vector<GeoPoint> raw;
        std::vector<int8_t> inward;
        c.edge.clear();
        c.matched = 0;
        auto follow = [&](auto&& self, GeoPoint a, GeoPoint b, int side, int depth) -> void {
            const int32_t q = Followed(a, b, side);
            if (q < 0 && depth > 0 && std::hypot(b.x - a.x, b.y - a.y) > reach && Near(a) &&
                Near(b)) {
                const GeoPoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
                self(self, a, m, side, depth - 1);
                self(self, m, b, side, depth - 1);
                return;
            }
            raw.push_back(a);
            inward.push_back(int8_t(side));
            c.edge.push_back(q);
            c.matched += q >= 0 && !index.Prims()[size_t(q)].text;
        };
        const size_t n = c.raw.size();
        for (size_t i = 0; i < n; ++i)
            follow(follow, c.raw[i], c.raw[(i + 1) % n], c.inward[i], kSplitDepth);
        c.raw.swap(raw);
        c.inward.swap(inward);
    }
};

// An end of one primitive that lies on the other, near v: where drawn entities meet end to
// end (a door's swing on its jamb, tangent there) the shared end is the corner, exactly.
// The ends of a primitive; false for a whole ellipse.
bool EndsOf(const GeoPrim& p, GeoPoint e[2]) {
    if (p.kind == GeoPrim::Segment) {
        e[0] = {p.x1, p.y1}, e[1] = {p.x2, p.y2};
        return true;
    }
    if (std::fabs(p.sweep) >= kTwoPi - 1e-12) return false;
    e[0] = ArcPointAt(p, p.start), e[1] = ArcPointAt(p, p.start + p.sweep);
    return true;
}

bool SharedEnd(const GeoPrim& a, const GeoPrim& b, GeoPoint v, double reach, GeoPoint& out) {
    double best = reach;
    bool found = false;
    for (const auto& [p, q] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        GeoPoint e[2];
        if (!EndsOf(*p, e)) continue;
        for (const GeoPoint end : e) {
            const double d = std::hypot(end.x - v.x, end.y - v.y);
            const double tol = 1e-9 * (std::fabs(end.x) + std::fabs(end.y) + q->r + 1);
            if (d <= best && DistanceTo(*q, end.x, end.y) <= tol) best = d, out = end, found = true;
        }
    }
    return found;
}

// Where the outline turns round an entity's free end (it comes back along the same entity,
// or leaves it for no other), the vertex is that end: its projection would stop short and let
// a line through the tip cross the entity.
bool TipAtEnd(const GeoPrim& p, GeoPoint v, double reach, GeoPoint& out) {
    GeoPoint e[2];
    if (!EndsOf(p, e)) return false;
    double best = reach;
    bool found = false;
    for (const GeoPoint end : e) {
        const double d = std::hypot(end.x - v.x, end.y - v.y);
        if (d <= best) best = d, out = end, found = true;
    }
    return found;
}

// Each vertex where its two edges' entities meet, or onto the one it has.
void PlaceVertices(Chain& c, const EntityIndex& index, double cornerReach, double tipReach) {
    const size_t n = c.raw.size();
    c.at.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const int32_t in = c.edge[(i + n - 1) % n], out = c.edge[i];
        const GeoPoint v = c.raw[i];
        c.at[i] = v;
        if (in >= 0 && in == out) {
            const GeoPoint a = c.raw[(i + n - 1) % n], b = c.raw[(i + 1) % n];
            const bool back = (v.x - a.x) * (b.x - v.x) + (v.y - a.y) * (b.y - v.y) < 0;
            const GeoPrim& p = index.Prims()[size_t(in)];
            if (!back || !TipAtEnd(p, v, tipReach, c.at[i])) c.at[i] = NearestPoint(p, v.x, v.y);
            continue;
        }
        if ((in >= 0) != (out >= 0)) {
            const GeoPrim& p = index.Prims()[size_t(in >= 0 ? in : out)];
            if (!TipAtEnd(p, v, tipReach, c.at[i])) c.at[i] = NearestPoint(p, v.x, v.y);
            continue;
        }
        if (in >= 0 && out >= 0 && in != out) {
            const GeoPrim &a = index.Prims()[size_t(in)], &b = index.Prims()[size_t(out)];
            if (!SharedEnd(a, b, v, cornerReach, c.at[i]) &&
                !CornerNear(a, b, v.x, v.y, cornerReach, c.at[i]))
                c.at[i] = NearestPoint(DistanceTo(a, v.x, v.y) <= DistanceTo(b, v.x, v.y) ? a : b,
                                       v.x, v.y);
        }
    }
}

// Vertex i of `c` into the rebuilt `out`, placed at `at`, its edge onward `edge`.
void KeepVertex(Chain& out, const Chain& c, size_t i, GeoPoint at, int32_t edge) {
    out.raw.push_back(c.raw[i]);
    out.at.push_back(at);
    out.edge.push_back(edge);
    out.inward.push_back(c.inward[i]);
}

// Where the corner of two neighbouring entities lies beyond the end of one (a text box a
// hair above the line it seems to stand on, two lines that stop short of each other), the
// loop goes to that end and over to the other entity by a closed gap, instead of along
// the first one's extension.
void SplitOvershoots(Chain& c, const EntityIndex& index, double px, double reach) {
    const size_t n = c.raw.size();
    const double tol = 1e-6 * px;
    Chain out;
    for (size_t i = 0; i < n; ++i) {
        const int32_t in = c.edge[(i + n - 1) % n], next = c.edge[i];
        const GeoPoint v = c.raw[i], k = c.at[i];
        auto keep = [&](GeoPoint at, int32_t edge) { KeepVertex(out, c, i, at, edge); };
        if (in < 0 || next < 0 || in == next) {
            keep(k, next);
            continue;
        }
        const GeoPrim &a = index.Prims()[size_t(in)], &b = index.Prims()[size_t(next)];
        const bool onA = DistanceTo(a, k.x, k.y) <= tol, onB = DistanceTo(b, k.x, k.y) <= tol;
        GeoPoint P = k, Q = k;
        if (!onA && onB) {
            P = NearestPoint(a, k.x, k.y), Q = NearestPoint(b, P.x, P.y);
        } else if (onA && !onB) {
            Q = NearestPoint(b, k.x, k.y), P = NearestPoint(a, Q.x, Q.y);
        } else if (!onA && !onB) {
            P = NearestPoint(a, k.x, k.y), Q = NearestPoint(b, k.x, k.y);
        }
        const bool near = std::hypot(P.x - v.x, P.y - v.y) <= reach &&
                          std::hypot(Q.x - v.x, Q.y - v.y) <= reach;
        if (!near || std::hypot(P.x - Q.x, P.y - Q.y) <= tol) {
            keep(near ? P : k, next);
            continue;
        }
        keep(P, kGapEdge);
        keep(Q, next);
    }
    out.matched = c.matched;
    c = std::move(out);
}

// A raster edge that follows no entity runs through the centres of the region's outermost
// pixels; the border lies half a pixel farther out. Vertices between two such edges move out
// to it, on the side where the raster shows the border (a glyph's counter keeps its pixels).
void OutToRasterBorder(Chain& c, double half) {
    const size_t n = c.raw.size();
    auto outward = [&](size_t j, GeoPoint& o) {
        const GeoPoint a = c.raw[j], b = c.raw[(j + 1) % n];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (c.inward[j] == 0 || !(len > 0)) return false;
        // The region lies left of the edge for inward 1: out is right.
        o = {(b.y - a.y) / len * c.inward[j], -(b.x - a.x) / len * c.inward[j]};
        return true;
    };
    std::vector<GeoPoint> moved = c.at;
    for (size_t i = 0; i < n; ++i) {
        const size_t in = (i + n - 1) % n;
        if (c.edge[in] != -1 || c.edge[i] != -1) continue;
        GeoPoint o0, o1;
        const bool k0 = outward(in, o0), k1 = outward(i, o1);
        GeoPoint d{0, 0};
        if (k0 && k1) {
            const double denom = 1 + o0.x * o1.x + o0.y * o1.y;   // mitre: stay half a pixel off both
            const double f = half / std::max(denom, 0.5);
            d = {(o0.x + o1.x) * f, (o0.y + o1.y) * f};
        } else if (k0 || k1) {
            const GeoPoint o = k0 ? o0 : o1;
            d = {o.x * half, o.y * half};
        }
        moved[i] = {c.at[i].x + d.x, c.at[i].y + d.y};
    }
    c.at.swap(moved);
}

// Where an outline leaves an entity for a raster edge and the entity's point lies farther
// than a pixel and a half from the raster vertex (a wall ending a few pixels short of the
// view's edge, the outline going on along the edge), the raster vertex stays too, joined to
// the entity's point by a raster edge: the raster edge beyond keeps its place.
void KeepFarRasterVertices(Chain& c, double far) {
    const size_t n = c.raw.size();
    Chain out;
    for (size_t i = 0; i < n; ++i) {
        const int32_t in = c.edge[(i + n - 1) % n], next = c.edge[i];
        const GeoPoint v = c.raw[i], at = c.at[i];
        auto keep = [&](GeoPoint pos, int32_t edge) { KeepVertex(out, c, i, pos, edge); };
        const bool one = (in >= 0) != (next >= 0) && (in == -1 || next == -1);
        if (!one || std::hypot(at.x - v.x, at.y - v.y) <= far) {
            keep(at, next);
            continue;
        }
        if (in >= 0) {   // entity, then raster: its point, over to the raster vertex
            keep(at, -1);
            keep(v, next);
        } else {   // raster, then entity: the raster vertex, over to its point
            keep(v, -1);
            keep(at, next);
        }
    }
    out.matched = c.matched;
    c = std::move(out);
}

// Where the outline crosses a closed gap it runs on raster edges from one entity to the other
// (the vertices where it leaves them lie on them, short of the gap's ends); the region's edge
// there is the chord that closed it: each entity followed to its end of the chord, the chord
// between.
void CollapseOntoChords(Chain& c, const std::vector<GapChord>& chords, double reach) {
    const size_t n = c.at.size();
    if (chords.empty() || n < 3) return;
    size_t s = 0;   // a vertex an entity's edge leads into: no run passes it
    while (s < n && !(c.edge[(s + n - 1) % n] >= 0 && c.edge[s] == -1)) ++s;
    if (s == n) return;
    // The chord from entity p to entity q near the run from u to v, its ends in that order.
    auto chordOf = [&](int32_t p, int32_t q, GeoPoint u, GeoPoint v, double len, GeoPoint& a,
                       GeoPoint& b) {
        for (const GapChord& g : chords) {
            const bool fwd = g.from == p && g.to == q, back = g.from == q && g.to == p;
            if (!fwd && !back) continue;
            const GeoPoint e = fwd ? g.a : g.b, f = fwd ? g.b : g.a;
            if (std::hypot(u.x - e.x, u.y - e.y) <= len + reach &&
                std::hypot(v.x - f.x, v.y - f.y) <= len + reach) {
                a = e, b = f;
                return true;
            }
        }
        return false;
    };
    Chain out;
    std::vector<GeoPoint> place(n);
    std::vector<bool> placed(n, false);
    for (size_t k = 0; k < n;) {
        const size_t i = (s + k) % n;
        size_t m = 0;   // raster edges from vertex i on
        double len = 0;
        while (m < n - 1 && c.edge[(i + m) % n] == -1) {
            const GeoPoint p = c.at[(i + m) % n], q = c.at[(i + m + 1) % n];
            len += std::hypot(q.x - p.x, q.y - p.y);
            ++m;
        }
        const size_t j = (i + m) % n;
        const int32_t in = c.edge[(i + n - 1) % n], next = c.edge[j];
        GeoPoint a, b;
        if (m > 0 && in >= 0 && next >= 0 && chordOf(in, next, c.at[i], c.at[j], len, a, b)) {
            KeepVertex(out, c, i, a, kGapEdge);
            place[j] = b, placed[j] = true;
            k += m;
            continue;
        }
        KeepVertex(out, c, i, placed[i] ? place[i] : c.at[i], c.edge[i]);
        ++k;
    }
    out.matched = c.matched;
    c = std::move(out);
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

// Which side of the edge from a to b (pixels) the border lies on, from the raster's black
// pixels a pixel or so either side of its middle: 1 right (the region on the left), -1 left,
// 0 when the raster does not tell.
int8_t InwardOf(const Canvas* raster, TPolyField a, TPolyField b) {
    if (!raster) return 0;
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (!(len > 0)) return 0;
    // Left of the edge in drawing terms is right of it on the raster, whose rows run down.
    const double nx = dy / len, ny = -dx / len;
    const double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;
    const uint32_t black = PixelFromColor(kHatchBorder);
    auto blackAt = [&](double x, double y) {
        const int px = int(std::lround(x)), py = int(std::lround(y));
        if (px < 0 || py < 0 || px >= raster->Width() || py >= raster->Height()) return false;
        return (raster->Bits()[size_t(py) * size_t(raster->Width()) + size_t(px)] & 0xFFFFFFu) ==
               black;
    };
    int left = 0, right = 0;
    for (const double d : {1.0, 1.5}) {
        left += blackAt(mx + d * nx, my + d * ny);
        right += blackAt(mx - d * nx, my - d * ny);
    }
    return left == right ? 0 : right > left ? 1 : -1;
}

// The traced loops in drawing units, each edge told which side of it the border lies on, and
// whether one runs along the view's edge.
std::vector<Chain> RawChains(const std::vector<TPolyLineField>& PLN, const RegionSource& s,
                             bool& cutAtEdge) {
    std::vector<Chain> chains;
    const double k = s.toDrawing;
    for (const std::vector<TPolyField>& pl : ClosedLoops(PLN)) {
        size_t n = pl.size();
        if (n >= 2 && pl.front() == pl.back()) --n;
        if (n < 3) continue;
        Chain c;
        c.raw.resize(n);
        c.inward.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const TPolyField v = pl[i];
            if (s.view.AtEdge(v.x, v.y)) cutAtEdge = true;
            c.raw[i] = {s.view.ViewX(v.x) * k, s.view.ViewY(v.y) * k};
            c.inward[i] = InwardOf(s.raster, v, pl[(i + 1) % n]);
        }
        chains.push_back(std::move(c));
    }
    return chains;
}

bool IsArc(const GeoPrim& p) { return p.kind == GeoPrim::Arc && std::fabs(p.flat) >= kMinFlat; }

// The edges of a rebuilt chain, and its signed area (along an arc the segment between the arc
// and its chord counted exactly).
RegionLoop LoopOf(const Chain& c, const RegionSource& s, ExactRegion& region) {
    RegionLoop loop;
    const size_t n = c.at.size();
    std::vector<int32_t> arcOf;   // region.arcs index of each primitive used here
    double twice = 0;
    for (size_t i = 0; i < n; ++i) {
        RegionEdge e;
        e.a = c.at[i];
        e.b = c.at[(i + 1) % n];
        twice += e.a.x * e.b.y - e.b.x * e.a.y;
        const int32_t q = c.edge[i];
        if (q >= 0) {
            const GeoPrim& p = s.index->Prims()[size_t(q)];
            e.kind = p.text ? EdgeKind::TextBox : EdgeKind::Entity;
            e.prim = q;
            if (IsArc(p)) {
                e.arc = int32_t(region.arcs.size());
                region.arcs.push_back(p);
                e.ta = ArcParamOf(p, e.a.x, e.a.y);
                const double d = std::remainder(ArcParamOf(p, e.b.x, e.b.y) - e.ta, kTwoPi);
                e.tb = e.ta + d;
                twice += p.r * p.r * p.flat * (d - std::sin(d));
            }
        } else {
            const GeoPoint ra = c.raw[i], rb = c.raw[(i + 1) % n];
            const double k = s.toDrawing;
            auto edgePx = [&](GeoPoint v) {
                return s.view.AtEdge(s.view.Col(v.x / k), s.view.Row(v.y / k), 0.5);
            };
            const bool between = s.index && c.edge[(i + n - 1) % n] >= 0 && c.edge[(i + 1) % n] >= 0;
            e.kind = q == kGapEdge                 ? EdgeKind::Gap
                     : edgePx(ra) && edgePx(rb)    ? EdgeKind::ViewEdge
                     : s.gaps && between           ? EdgeKind::Gap
                                                   : EdgeKind::Raster;
        }
        loop.edges.push_back(e);
    }
    loop.area = twice / 2;
    return loop;
}

void GrowBox(ExactRegion& r, GeoPoint p) {
    if (r.minX > r.maxX) {
        r.minX = r.maxX = p.x;
        r.minY = r.maxY = p.y;
        return;
    }
    r.minX = std::min(r.minX, p.x), r.maxX = std::max(r.maxX, p.x);
    r.minY = std::min(r.minY, p.y), r.maxY = std::max(r.maxY, p.y);
}

// The box of an arc piece: its ends and the points between where it turns in x or y.
void GrowByArc(ExactRegion& r, const GeoPrim& p, double ta, double tb) {
    const double lo = std::min(ta, tb), hi = std::max(ta, tb);
    const double turns[2] = {std::atan2(-p.flat * p.st, p.ct), std::atan2(p.flat * p.ct, p.st)};
    for (const double t0 : turns)
        for (double t = t0 + std::ceil((lo - t0) / std::numbers::pi) * std::numbers::pi; t <= hi;
             t += std::numbers::pi)
            GrowBox(r, ArcPointAt(p, t));
    GrowBox(r, ArcPointAt(p, tb));
}

// The outer loop is the largest; an island of geometry is taken off the area, one of texts
// (boxes, or glyphs when texts bound by their strokes) never is.
void AssignRoles(ExactRegion& r, const std::vector<Chain>& chains, bool withIndex) {
    size_t outer = 0;
    for (size_t i = 1; i < r.loops.size(); ++i)
        if (std::fabs(r.loops[i].area) > std::fabs(r.loops[outer].area)) outer = i;
    r.area = std::fabs(r.loops[outer].area);
    for (size_t i = 0; i < r.loops.size(); ++i) {
        if (i == outer) continue;
        const bool geometry =
            !withIndex || 2 * chains[i].matched >= int(chains[i].raw.size());
        r.loops[i].role = geometry ? LoopRole::Island : LoopRole::TextBox;
        if (geometry) r.area -= std::fabs(r.loops[i].area);
    }
    if (r.area < 0) r.area = 0;
}

}   // namespace

ExactRegion BuildExactRegion(const std::vector<TPolyLineField>& PLN, const RegionSource& s) {
    ExactRegion r;
    // A hostile file's scale may be negative: the drawing is then mirrored, no less exact.
    if (!s.view.Usable() || s.toDrawing == 0 || !std::isfinite(s.toDrawing)) return r;
    const double px = std::fabs(s.toDrawing) / s.view.scale;
    r.pixel = px;
    std::vector<Chain> chains = RawChains(PLN, s, r.cutAtEdge);
    std::vector<Chain> dropped;
    if (s.index && s.dropped) {
        bool ignored = false;
        dropped = RawChains(*s.dropped, s, ignored);
    }
    std::optional<Matcher> m;
    if (s.index) m.emplace(Matcher{*s.index, kMatchPx * px, kInwardPx * px, s.textIslands});
    // Each chain's edges onto the entities they follow; false when it follows too few.
    auto rebuild = [&](Chain& c, bool needGeometry) {
        c.edge.assign(c.raw.size(), -1);
        c.at = c.raw;
        if (!m) return true;
        m->MatchEdges(c);
        if (needGeometry && 2 * c.matched < int(c.raw.size())) return false;
        PlaceVertices(c, *s.index, kCornerPx * px, kMatchPx * px);
        SplitOvershoots(c, *s.index, px, kCornerPx * px);
        KeepFarRasterVertices(c, 1.5 * px);
        if (s.chords) CollapseOntoChords(c, *s.chords, kCornerPx * px);
        OutToRasterBorder(c, px / 2);
        return true;
    };
    // An island a pixel from another border shares its outline pixels there, so its own chain
    // stays open and the closing drops it: it comes back where an entity runs along its
    // missing side, and follows geometry.
    for (Chain& c : dropped)
        if (m->Followed(c.raw.back(), c.raw.front(), 0) >= 0 && rebuild(c, true))
            chains.push_back(std::move(c));
    for (Chain& c : chains) {
        if (EscIsDown(s.esc)) return ExactRegion{};
        if (c.at.empty()) rebuild(c, false);   // the dropped ones came rebuilt
        r.loops.push_back(LoopOf(c, s, r));
    }
    if (r.loops.empty()) return r;
    AssignRoles(r, chains, s.index != nullptr);
    for (const RegionLoop& l : r.loops)
        for (const RegionEdge& e : l.edges) {
            GrowBox(r, e.a);
            if (e.arc >= 0) GrowByArc(r, r.arcs[size_t(e.arc)], e.ta, e.tb);
        }
    return r;
}
