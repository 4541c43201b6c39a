#include "hatch/region_fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The region's loops become polygons (arcs as chords), and the polygons' edges are cut into
// vertical slabs at every vertex and where two edges cross: inside a slab no edge starts,
// ends or crosses another, so the edges spanning it lie in one order from bottom to top and
// every second gap between them is inside. Each gap is a trapezoid with vertical sides; a gap that
// the next slab continues between the same two edges grows into it, so a solid ends only where one
// of its two edges does.

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kMaxChords = 4096;
// Beyond this a coordinate counts as lost: differences of two and their products stay finite.
constexpr double kFar = 1e150;
// Splitting a slab where two of its edges cross goes no deeper than this, and a region
// crossing itself all over gets no more splits than a few per edge: past them a crossing
// is taken as rounding.
constexpr int kMaxSplits = 48;
constexpr size_t kSplitsPerEdge = 16;

bool Usable(double v) { return std::fabs(v) <= kFar; }   // false for NaN too
bool Usable(GeoPoint p) { return Usable(p.x) && Usable(p.y); }

bool Counts(const RegionLoop& l, const FillOptions& o) {
    return l.role != LoopRole::TextBox || o.textHoles;
}

// The arc an edge follows; none for a straight edge, a lost index or an arc flattened into
// a segment (its piece is then as straight as the edge's chord).
const GeoPrim* ArcOf(const ExactRegion& r, const RegionEdge& e) {
    if (e.arc < 0 || size_t(e.arc) >= r.arcs.size()) return nullptr;
    const GeoPrim& p = r.arcs[size_t(e.arc)];
    return p.kind == GeoPrim::Arc ? &p : nullptr;
}

// The largest distance of the ellipse's points from its centre.
double ArcReach(const GeoPrim& p) { return std::fabs(p.r) * std::max(1.0, std::fabs(p.flat)); }

// The larger side of the box of the counted loops, arcs' whole ellipses included.
double RegionSize(const ExactRegion& r, const FillOptions& o) {
    double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
    auto grow = [&](double x, double y, double d) {
        if (!Usable(x) || !Usable(y) || !Usable(d)) return;
        x1 = std::min(x1, x - d), y1 = std::min(y1, y - d);
        x2 = std::max(x2, x + d), y2 = std::max(y2, y + d);
    };
    for (const RegionLoop& l : r.loops) {
        if (!Counts(l, o)) continue;
        for (const RegionEdge& e : l.edges) {
            grow(e.a.x, e.a.y, 0);
            if (const GeoPrim* p = ArcOf(r, e)) grow(p->x1, p->y1, ArcReach(*p));
        }
    }
    return x2 >= x1 ? std::max(x2 - x1, y2 - y1) : 0;
}

// Chords for dt of the arc's parameter, each within the flatness of it.
int ChordCount(const GeoPrim& p, double dt, double flatness) {
    // A chord over h of parameter strays from the arc by at most h^2 / 8 times the largest
    // second derivative, which for an ellipse is its reach.
    const double steps = std::ceil(std::fabs(dt) * std::sqrt(ArcReach(p) / (8 * flatness)));
    // At least one chord per quarter turn, so that a whole ellipse keeps an inside.
    const double quarters = std::ceil(std::fabs(dt) / (kTwoPi / 4) * (1 - 1e-12));
    const double n = std::max(steps, quarters);
    if (!(n < kMaxChords)) return kMaxChords;   // NaN too
    return std::max(1, int(n));
}

// The loop as a polygon through its edges' starts (each straight edge runs to the next one's
// start, as the clipper takes it), arc pieces followed by chords; false when a point is lost.
bool FlattenLoop(const ExactRegion& r, const RegionLoop& l, double flatness,
                 std::vector<GeoPoint>& out) {
    out.clear();
    auto add = [&](GeoPoint p) {
        if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
    };
    for (const RegionEdge& e : l.edges) {
        if (!Usable(e.a)) return false;
        add(e.a);
        const GeoPrim* p = ArcOf(r, e);
        if (!p) continue;
        if (!std::isfinite(e.ta) || !std::isfinite(e.tb)) return false;
        // A turn or more is the whole ellipse, once.
        const double dt = std::clamp(e.tb - e.ta, -kTwoPi, kTwoPi);
        const int n = ChordCount(*p, dt, flatness);
        for (int i = 1; i < n; ++i) {
            const GeoPoint q = ArcPointAt(*p, e.ta + dt * i / n);
            if (!Usable(q)) return false;
            add(q);
        }
    }
    while (out.size() > 1 && out.back().x == out.front().x && out.back().y == out.front().y)
        out.pop_back();
    return true;
}

// An edge that is not vertical, from left to right.
struct Edge {
    double x0, y0, x1, y1;
};

// The edge's y at x; its own ends exactly, so that edges meeting at a vertex meet there.
double YAt(const Edge& e, double x) {
    if (x <= e.x0) return e.y0;
    if (x >= e.x1) return e.y1;
    return e.y0 + (x - e.x0) / (e.x1 - e.x0) * (e.y1 - e.y0);
}

// The edges' x's, those closer together than rounding taken as one (the first of them), so
// that no slab is a hair wide: a corner two loops share to the last digit but one, or the
// two sides of a circle, give no solids a hair thin. Edges left vertical go.
std::vector<double> SnapXs(std::vector<Edge>& edges, double tol) {
    std::vector<double> xs;
    xs.reserve(2 * edges.size());
    for (const Edge& e : edges) xs.push_back(e.x0), xs.push_back(e.x1);
    std::sort(xs.begin(), xs.end());
    std::vector<double> to(xs.size());
    for (size_t i = 0; i < xs.size(); ++i)
        to[i] = i > 0 && xs[i] - xs[i - 1] <= tol ? to[i - 1] : xs[i];
    auto snap = [&](double x) {
        return to[size_t(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin())];
    };
    for (Edge& e : edges) e.x0 = snap(e.x0), e.x1 = snap(e.x1);
    std::erase_if(edges, [](const Edge& e) { return !(e.x0 < e.x1); });
    to.erase(std::unique(to.begin(), to.end()), to.end());
    return to;
}

class SlabFill {
public:
    SlabFill(std::vector<Edge> edges, double tol)
        : edges_(std::move(edges)), tol_(tol), splits_(kSplitsPerEdge * edges_.size() + 4096) {}
    std::vector<FillSolid> Solids();

private:
    struct Item {
        double yl, yr;   // at the slab's left and right side
        int edge;
    };
    // A solid growing from slab to slab between the edges lo (below) and hi.
    struct Run {
        int lo, hi;
        double xl, bl, tl;   // left side: x, bottom, top
        double xr, br, tr;   // right side
    };
    void Slab(double x0, double x1, int depth);
    void Gap(const Item& lo, const Item& hi, double x0, double x1);

    std::vector<Edge> edges_;
    double tol_;
    size_t splits_;             // left to make
    std::vector<int> active_;   // the edges spanning the slab
    std::vector<Item> items_;
    std::vector<Run> runs_;
    std::vector<int> lastRun_;   // per edge: the latest run it is the bottom of, or -1
};

void SlabFill::Slab(double x0, double x1, int depth) {
    items_.clear();
    for (const int i : active_) items_.push_back({YAt(edges_[i], x0), YAt(edges_[i], x1), i});
    // By the y in the slab's middle: edges that do not cross lie in this order on both sides.
    std::sort(items_.begin(), items_.end(),
              [](const Item& a, const Item& b) { return a.yl + a.yr < b.yl + b.yr; });
    for (size_t i = 0; i + 1 < items_.size() && depth < kMaxSplits && splits_ > 0; ++i) {
        const Item &a = items_[i], &b = items_[i + 1];
        const double dl = b.yl - a.yl, dr = b.yr - a.yr;
        if (dl >= -tol_ && dr >= -tol_) continue;
        // The two cross inside the slab: each side of the crossing is a slab of its own.
        const double xc = x0 + (x1 - x0) * (dl / (dl - dr));
        if (!(xc > x0 && xc < x1)) continue;   // too near a side to tell from rounding
        --splits_;
        Slab(x0, xc, depth + 1);
        Slab(xc, x1, depth + 1);
        return;
    }
    for (size_t i = 0; i + 1 < items_.size(); i += 2) Gap(items_[i], items_[i + 1], x0, x1);
}

void SlabFill::Gap(const Item& lo, const Item& hi, double x0, double x1) {
    double bl = lo.yl, tl = hi.yl, br = lo.yr, tr = hi.yr;
    // A side shorter than rounding is a point: the solid's corner there is one.
    if (tl - bl <= tol_) bl = tl = bl + (tl - bl) / 2;
    if (tr - br <= tol_) br = tr = br + (tr - br) / 2;
    if (tl == bl && tr == br) return;   // a sliver of no area
    const int r = lastRun_[size_t(lo.edge)];
    if (r >= 0) {
        Run& run = runs_[size_t(r)];
        if (run.hi == hi.edge && run.xr == x0) {
            run.xr = x1, run.br = br, run.tr = tr;
            return;
        }
    }
    lastRun_[size_t(lo.edge)] = int(runs_.size());
    runs_.push_back({lo.edge, hi.edge, x0, bl, tl, x1, br, tr});
}

std::vector<FillSolid> SlabFill::Solids() {
    const std::vector<double> xs = SnapXs(edges_, tol_);
    std::vector<int> order(edges_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return edges_[size_t(a)].x0 < edges_[size_t(b)].x0; });
    lastRun_.assign(edges_.size(), -1);
    size_t next = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        const double x0 = xs[k], x1 = xs[k + 1];
        // Every edge starts and ends at one of the xs: it spans the slab or misses it.
        std::erase_if(active_, [&](int i) { return edges_[size_t(i)].x1 <= x0; });
        while (next < order.size() && edges_[size_t(order[next])].x0 <= x0)
            active_.push_back(order[next++]);
        Slab(x0, x1, 0);
    }
    std::vector<FillSolid> out;
    out.reserve(runs_.size());
    for (const Run& r : runs_) {
        FillSolid s;
        if (r.tl == r.bl)
            s = {3, {{r.xl, r.bl}, {r.xr, r.br}, {r.xr, r.tr}}};
        else if (r.tr == r.br)
            s = {3, {{r.xl, r.bl}, {r.xr, r.br}, {r.xl, r.tl}}};
        else
            s = {4, {{r.xl, r.bl}, {r.xr, r.br}, {r.xr, r.tr}, {r.xl, r.tl}}};
        out.push_back(s);
    }
    return out;
}

}   // namespace

std::vector<FillSolid> DecomposeRegion(const ExactRegion& region, const FillOptions& options) {
    const double size = RegionSize(region, options);
    double flatness = options.flatness;
    if (!(flatness > 0 && flatness <= kFar)) flatness = 1e-4 * size;
    if (!(flatness > 0)) flatness = 1;   // a region of no size: any chord will do
    std::vector<Edge> edges;
    std::vector<GeoPoint> pts;
    double far = 0;   // the largest coordinate, for the rounding it brings
    for (const RegionLoop& l : region.loops) {
        if (!Counts(l, options) || !FlattenLoop(region, l, flatness, pts) || pts.size() < 3)
            continue;
        for (size_t i = 0; i < pts.size(); ++i) {
            const GeoPoint a = pts[i], b = pts[(i + 1) % pts.size()];
            far = std::max({far, std::fabs(a.x), std::fabs(a.y)});
            if (a.x < b.x) edges.push_back({a.x, a.y, b.x, b.y});
            if (b.x < a.x) edges.push_back({b.x, b.y, a.x, a.y});
        }
    }
    // A few units of the last place of the largest coordinate, or of the region's size.
    const double tol = 1e-12 * size + 1e-15 * far;
    return SlabFill(std::move(edges), tol).Solids();
}
