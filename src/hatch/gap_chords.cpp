#include "hatch/gap_chords.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <tuple>
#include <unordered_map>

#include "drawing/entity_index.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// cos 60 degrees: how far off its own direction an end may see the end it faces.
constexpr double kFacingCos = 0.5;

// How near two points are the same where entities are drawn end to end: rounding of
// coordinates of that size (and of an arc's radius r).
double Tol(GeoPoint p, double r = 0) {
    return 1e-9 * (std::fabs(p.x) + std::fabs(p.y) + std::fabs(r) + 1);
}

double Dist(GeoPoint a, GeoPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

bool WholeEllipse(const GeoPrim& g) {
    return g.kind == GeoPrim::Arc && std::fabs(g.sweep) >= kTwoPi - 1e-12;
}

// End k of a primitive (0: its start, 1: its end); callers rule out whole ellipses.
GeoPoint EndPoint(const GeoPrim& g, int k) {
    if (g.kind == GeoPrim::Segment) return k == 0 ? GeoPoint{g.x1, g.y1} : GeoPoint{g.x2, g.y2};
    return ArcPointAt(g, k == 0 ? g.start : g.start + g.sweep);
}

struct End {
    GeoPoint p, dir;   // dir: unit, the way the entity would go on past p
};

// End k and its direction; false for a whole ellipse or an end with no direction.
bool EndOf(const GeoPrim& g, int k, End& e) {
    if (WholeEllipse(g)) return false;
    e.p = EndPoint(g, k);
    if (g.kind == GeoPrim::Segment) {
        const GeoPoint o = EndPoint(g, 1 - k);
        e.dir = {e.p.x - o.x, e.p.y - o.y};
    } else {
        // The derivative by the ellipse parameter, turned to point out of the arc.
        const double t = k == 0 ? g.start : g.start + g.sweep;
        const double ex = -g.r * std::sin(t), ey = g.r * g.flat * std::cos(t);
        const double sign = (k == 0) == (g.sweep >= 0) ? -1 : 1;
        e.dir = {sign * (g.ct * ex - g.st * ey), sign * (g.st * ex + g.ct * ey)};
    }
    const double len = std::hypot(e.dir.x, e.dir.y);
    if (!(len > 0) || !std::isfinite(len)) return false;
    e.dir.x /= len, e.dir.y /= len;
    return true;
}

// A segment on the ray's own line: rounding would make LineCrossings find it anywhere.
bool LiesAlong(const GeoPrim& q, const End& e) {
    if (q.kind != GeoPrim::Segment) return false;
    for (const GeoPoint p : {EndPoint(q, 0), EndPoint(q, 1)}) {
        const double off = (p.x - e.p.x) * e.dir.y - (p.y - e.p.y) * e.dir.x;
        if (!(std::fabs(off) <= std::max(Tol(p), Tol(e.p)))) return false;
    }
    return true;
}

// Where one free end may close to.
struct Candidate {
    double width = std::numeric_limits<double>::infinity();
    GeoPoint b;
    int32_t to = -1;
    int toEnd = -1;   // which end of `to` b is; -1: a point inside it
};

// Shorter first; ties always go the same way, whatever order the index returns.
bool Before(const Candidate& x, const Candidate& y) {
    return std::tie(x.width, x.to, x.toEnd, x.b.x, x.b.y) <
           std::tie(y.width, y.to, y.toEnd, y.b.x, y.b.y);
}

class ChordFinder {
public:
    ChordFinder(const EntityIndex& index, double maxWidth)
        : index_(index), prims_(index.Prims()), max_(maxWidth) {}
    std::vector<GapChord> Find(double x1, double y1, double x2, double y2, const EndFilter& keep);

private:
    struct Found {
        GapChord chord;
        int64_t a, b;   // the ends' keys; b -1 when the chord ends inside an entity
    };
    static int64_t Key(int32_t prim, int k) { return int64_t(prim) * 2 + k; }
    bool Free(int32_t i, int k);
    bool Touched(int32_t i, int k, GeoPoint p) const;
    Candidate Facing(int32_t i, int k, const End& e, double reach,
                     const std::vector<int32_t>& near);
    Candidate Along(int32_t i, const End& e, const std::vector<int32_t>& near) const;
    // The chord of end k of primitive i, if one of at most max_.
    bool ChordOf(int32_t i, int k, const End& e, Found& out);

    const EntityIndex& index_;
    const std::vector<GeoPrim>& prims_;
    double max_;
    std::unordered_map<int64_t, bool> free_;
};

bool ChordFinder::Free(int32_t i, int k) {
    const int64_t key = Key(i, k);
    if (const auto it = free_.find(key); it != free_.end()) return it->second;
    End e;
    const bool free = EndOf(prims_[size_t(i)], k, e) && !Touched(i, k, e.p);
    free_.emplace(key, free);
    return free;
}

// Another entity on the end, or its own primitive's other end (an arc closed up to rounding).
// Not bounded by max_, so that which ends are free never depends on it.
bool ChordFinder::Touched(int32_t i, int k, GeoPoint p) const {
    const GeoPrim& own = prims_[size_t(i)];
    if (Dist(EndPoint(own, 1 - k), p) <= Tol(p, own.r)) return true;
    // Wide enough for an arc's tolerance, which grows with its radius.
    const double m = 1e3 * Tol(p);
    for (const int32_t j : index_.Query(p.x - m, p.y - m, p.x + m, p.y + m)) {
        const GeoPrim& q = prims_[size_t(j)];
        if (j != i && !q.text && DistanceTo(q, p.x, p.y) <= Tol(p, q.r)) return true;
    }
    return false;
}

// The nearest free end that e faces and that faces e.
Candidate ChordFinder::Facing(int32_t i, int k, const End& e, double reach,
                              const std::vector<int32_t>& near) {
    Candidate best;
    for (const int32_t j : near) {
        if (prims_[size_t(j)].text) continue;
        for (int m = 0; m < 2; ++m) {
            End f;
            if ((j == i && m == k) || !EndOf(prims_[size_t(j)], m, f)) continue;
            const double dx = f.p.x - e.p.x, dy = f.p.y - e.p.y, d = std::hypot(dx, dy);
            if (!(d > 0) || d > reach) continue;
            if (dx * e.dir.x + dy * e.dir.y <= kFacingCos * d ||
                -(dx * f.dir.x + dy * f.dir.y) <= kFacingCos * d)
                continue;
            const Candidate c{d, f.p, j, m};
            if (Before(c, best) && Free(j, m)) best = c;
        }
    }
    return best;
}

// The first entity the ray from e meets. Its own primitive it never meets again: a segment
// runs along the ray, and an ellipse's tangent touches it only where it starts.
Candidate ChordFinder::Along(int32_t i, const End& e, const std::vector<int32_t>& near) const {
    Candidate best;
    std::vector<GeoCrossing> xs;
    for (const int32_t j : near) {
        const GeoPrim& q = prims_[size_t(j)];
        if (j == i || q.text || LiesAlong(q, e)) continue;
        xs.clear();
        LineCrossings(q, e.p.x, e.p.y, e.dir.x, e.dir.y, xs);
        for (const GeoCrossing& x : xs) {
            if (!(x.s > 0)) continue;
            const Candidate c{Dist(e.p, x.p), x.p, j, -1};
            if (c.width > 0 && Before(c, best)) best = c;
        }
    }
    return best;
}

bool ChordFinder::ChordOf(int32_t i, int k, const End& e, Found& out) {
    // A little past max_, so that every candidate up to it is seen, and with it any that a
    // tie below would prefer.
    const double tol = Tol(e.p);
    const double reach = max_ + 4 * tol;
    const std::vector<int32_t> near =
        index_.Query(e.p.x - reach, e.p.y - reach, e.p.x + reach, e.p.y + reach);
    const Candidate f = Facing(i, k, e, reach, near);
    const Candidate a = Along(i, e, near);
    // The end across a cut wins a tie with the entity met there: the same gap either way.
    const Candidate& c = f.width <= a.width + tol ? f : a;
    if (!(c.width <= max_)) return false;
    out.chord = GapChord{e.p, c.b, Dist(e.p, c.b), i, c.to};
    out.a = Key(i, k);
    out.b = c.toEnd >= 0 ? Key(c.to, c.toEnd) : -1;
    return true;
}

std::vector<GapChord> ChordFinder::Find(double x1, double y1, double x2, double y2,
                                        const EndFilter& keep) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const std::vector<int32_t> inBox = index_.Query(x1, y1, x2, y2);
    std::vector<Found> found;
    for (const int32_t i : inBox) {
        if (prims_[size_t(i)].text) continue;
        for (int k = 0; k < 2; ++k) {
            End e;
            if (!EndOf(prims_[size_t(i)], k, e) || e.p.x < x1 || e.p.x > x2 || e.p.y < y1 ||
                e.p.y > y2 || (keep && !keep(e.p)) || !Free(i, k))
                continue;
            Found f;
            if (ChordOf(i, k, e, f)) found.push_back(f);
        }
    }
    auto order = [](const Found& p, const Found& q) {
        const GapChord &x = p.chord, &y = q.chord;
        return std::tie(x.width, x.from, x.to, x.a.x, x.a.y, x.b.x, x.b.y) <
               std::tie(y.width, y.from, y.to, y.a.x, y.a.y, y.b.x, y.b.y);
    };
    std::sort(found.begin(), found.end(), order);
    // Two free ends that chose each other found one gap: the first of the two is kept.
    std::set<std::pair<int64_t, int64_t>> seen;
    std::vector<GapChord> out;
    for (const Found& f : found)
        if (f.b < 0 || seen.insert({std::min(f.a, f.b), std::max(f.a, f.b)}).second)
            out.push_back(f.chord);
    return out;
}

}   // namespace

std::vector<GapChord> FindGapChords(const EntityIndex& index, double x1, double y1, double x2,
                                    double y2, double maxWidth, const EndFilter& keep) {
    if (!(maxWidth > 0) || !std::isfinite(maxWidth)) return {};
    return ChordFinder(index, maxWidth).Find(x1, y1, x2, y2, keep);
}
