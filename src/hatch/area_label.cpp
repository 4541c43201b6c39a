#include "hatch/area_label.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <string_view>
#include <utility>

#include "util/text_number.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// x (finite, not negative) with `decimals` digits after the point, rounded half away from zero
// on its 15 significant digits: an area of 1.005 reads 1.01 as on paper, although the double
// nearest to it lies just below.
std::u16string FixedText(double x, int decimals) {
    const std::u16string s = FloatToText(x);
    std::u16string digits;   // the significant digits, the point after `point` of them
    int point = -1, exp = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'E') {
            exp = TextToInt(std::u16string_view(s).substr(i + 1));
            break;
        }
        if (s[i] == u'.')
            point = int(digits.size());
        else
            digits += s[i];
    }
    if (point < 0) point = int(digits.size());
    point += exp;
    const int n = int(digits.size());
    // Written out in full behind a 0 that a carry may run into.
    std::u16string fixed = u"0";
    if (point > 0) fixed += digits.substr(0, size_t(std::min(point, n)));
    if (point > n) fixed.append(size_t(point - n), u'0');
    const size_t whole = fixed.size();
    if (point < 0) fixed.append(size_t(-point), u'0');
    if (point < n) fixed += digits.substr(size_t(std::max(point, 0)));
    const size_t keep = whole + size_t(decimals);
    if (fixed.size() > keep) {
        const bool up = fixed[keep] >= u'5';
        fixed.resize(keep);
        for (size_t i = keep; up && i-- > 0;) {
            if (fixed[i] != u'9') {
                ++fixed[i];
                break;
            }
            fixed[i] = u'0';
        }
    } else {
        fixed.append(keep - fixed.size(), u'0');
    }
    size_t lead = 0;
    while (lead + 1 < whole && fixed[lead] == u'0') ++lead;
    std::u16string out = fixed.substr(lead, whole - lead);
    if (decimals > 0) out += u'.' + fixed.substr(whole);
    return out;
}

// Something the label keeps clear of: a boundary edge (n = 2; a chord of an arc, which may lie
// up to `slack` nearer than the chord) or a text box (n = 4 corners).
struct Obstacle {
    GeoPoint v[4];
    int n = 2;
    double slack = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // box
};

struct Box {
    double x1 = kInf, y1 = kInf, x2 = -kInf, y2 = -kInf;
    void Add(double x, double y) {
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
};

bool Finite(GeoPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Obstacle MakeObstacle(const GeoPoint* v, int n, double slack) {
    Obstacle o;
    o.n = n, o.slack = slack;
    Box b;
    for (int k = 0; k < n; ++k) o.v[k] = v[k], b.Add(v[k].x, v[k].y);
    o.x1 = b.x1, o.y1 = b.y1, o.x2 = b.x2, o.y2 = b.y2;
    return o;
}

void AddEdge(std::vector<Obstacle>& out, GeoPoint a, GeoPoint b, double slack) {
    const GeoPoint v[2] = {a, b};
    if (Finite(a) && Finite(b)) out.push_back(MakeObstacle(v, 2, slack));
}

// An arc piece is cut into at most this many chords, and all of a region's arcs into at most
// kMaxChords together (a region of hundreds of arc pieces would otherwise give the label's
// search hundreds of thousands of obstacles): the chords then stray further, and say so.
constexpr int kMaxArcPieces = 1024;
constexpr double kMaxChords = 16384;

// The Outer and Island loops as straight edges; an arc cut so that its chords stray at most
// about `tol` from it (the chord of a parameter step dt at most R dt² / 8, R the larger
// semi-axis), each chord carrying how far it may stray.
void Flatten(const ExactRegion& region, double tol, std::vector<Obstacle>& out) {
    auto curvedArc = [&](const RegionEdge& e) -> const GeoPrim* {
        const bool curved = e.arc >= 0 && size_t(e.arc) < region.arcs.size() &&
                            region.arcs[size_t(e.arc)].kind == GeoPrim::Arc;
        return curved ? &region.arcs[size_t(e.arc)] : nullptr;
    };
    auto pieces = [&](const RegionEdge& e, const GeoPrim& arc) {
        const double R = std::fabs(arc.r) * std::max(1.0, std::fabs(arc.flat));
        const double sweep = std::fabs(e.tb - e.ta);
        if (!(std::isfinite(R * sweep) && R * sweep > 0)) return 1.0;
        return std::max(1.0, std::min(std::ceil(sweep * std::sqrt(R / (8 * tol))),
                                      double(kMaxArcPieces)));
    };
    double total = 0;
    for (const RegionLoop& loop : region.loops)
        if (loop.role != LoopRole::TextBox)
            for (const RegionEdge& e : loop.edges)
                if (const GeoPrim* arc = curvedArc(e)) total += pieces(e, *arc);
    const double share = total > kMaxChords ? kMaxChords / total : 1;
    for (const RegionLoop& loop : region.loops) {
        if (loop.role == LoopRole::TextBox) continue;
        for (const RegionEdge& e : loop.edges) {
            const GeoPrim* curved = curvedArc(e);
            if (!curved) {
                AddEdge(out, e.a, e.b, 0);
                continue;
            }
            const GeoPrim& arc = *curved;
            const double R = std::fabs(arc.r) * std::max(1.0, std::fabs(arc.flat));
            const double sweep = std::fabs(e.tb - e.ta);
            const int n = std::max(1, int(pieces(e, arc) * share));
            const double dt = sweep / n, slack = std::isfinite(R * dt * dt) ? R * dt * dt / 8 : 0;
            GeoPoint p = e.a;
            for (int k = 1; k <= n; ++k) {
                const GeoPoint q = k == n ? e.b : ArcPointAt(arc, e.ta + (e.tb - e.ta) * k / n);
                AddEdge(out, p, q, slack);
                p = q;
            }
        }
    }
}

double SegmentDistance2(GeoPoint p, GeoPoint a, GeoPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

// Signed distance between the box |x - c.x| <= hw, |y - c.y| <= hh and the convex polygon
// v[0..n) (n = 2: a segment). Apart: the nearest pair is a vertex of one and an edge of the
// other. Overlapping: minus the least shift that parts them, found on the edge normals of
// both, which are those of their Minkowski sum; either way the value changes no faster than
// the box moves.
double BoxPolygonDistance(const GeoPoint* v, int n, GeoPoint c, double hw, double hh) {
    bool apart = false;
    double depth = kInf;
    auto axis = [&](double ux, double uy) {
        double lo = kInf, hi = -kInf;
        for (int k = 0; k < n; ++k) {
            const double p = (v[k].x - c.x) * ux + (v[k].y - c.y) * uy;
            lo = std::min(lo, p), hi = std::max(hi, p);
        }
        const double r = hw * std::fabs(ux) + hh * std::fabs(uy);
        const double overlap = std::min(hi + r, r - lo);
        if (overlap <= 0) apart = true;
        depth = std::min(depth, overlap);
    };
    axis(1, 0), axis(0, 1);
    const int edges = n == 2 ? 1 : n;
    for (int k = 0; k < edges; ++k) {
        const GeoPoint a = v[k], b = v[(k + 1) % n];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len > 0) axis((a.y - b.y) / len, (b.x - a.x) / len);
    }
    if (!apart) return -depth;
    double d2 = kInf;
    for (int k = 0; k < n; ++k) {
        const double dx = std::max(std::fabs(v[k].x - c.x) - hw, 0.0);
        const double dy = std::max(std::fabs(v[k].y - c.y) - hh, 0.0);
        d2 = std::min(d2, dx * dx + dy * dy);
    }
    const GeoPoint corner[4] = {
        {c.x - hw, c.y - hh}, {c.x + hw, c.y - hh}, {c.x + hw, c.y + hh}, {c.x - hw, c.y + hh}};
    for (int k = 0; k < edges; ++k)
        for (const GeoPoint& q : corner)
            d2 = std::min(d2, SegmentDistance2(q, v[k], v[(k + 1) % n]));
    return std::sqrt(d2);
}

// v in [lo, hi] as an int; lo for NaN. A point far off the box, or a box whose size overflows,
// gives cell numbers no int holds: converting them first is undefined.
int ClampedInt(double v, int lo, int hi) {
    return v >= lo ? (v <= hi ? int(v) : hi) : lo;
}

// Obstacles the label's search looks at, over all its queries, at most (then it keeps the best
// place found so far).
constexpr int64_t kMaxVisits = int64_t(1) << 22;

// Cells of the obstacle grid per side at most.
constexpr int kMaxGridSide = 256;

// The clearance of the label box over the plane: the obstacles binned on a grid of square
// cells over the region's box, each listed in every cell it reaches, so that a query visits the
// cells around the label ring by ring and stops where nothing farther can come nearer.
class Field {
public:
    Field(std::vector<Obstacle> obstacles, const Box& box, double hw, double hh);
    // The least over the obstacles of their signed distance to the box centred at c less their
    // slack; with c outside the region (`inside` false) at most minus c's distance to the
    // boundary. A minimum of functions that change no faster than c moves: so does it.
    double Clearance(GeoPoint c, bool& inside);
    int Evaluations() const { return evals_; }
    int64_t Visits() const { return visits_; }   // obstacles looked at, over all queries

private:
    int CellX(double x) const { return ClampedInt(std::floor((x - ox_) / cs_), 0, nx_ - 1); }
    int CellY(double y) const { return ClampedInt(std::floor((y - oy_) / cs_), 0, ny_ - 1); }
    bool Inside(GeoPoint c);
    void VisitCell(int i, int j, GeoPoint c, bool needRaw, double& best, double& raw);

    std::vector<Obstacle> obs_;
    double ox_, oy_, cs_, hw_, hh_, maxSlack_ = 0;
    int nx_ = 1, ny_ = 1, evals_ = 0;
    int64_t visits_ = 0;
    std::vector<int> first_, items_;   // cell k lists items_[first_[k] .. first_[k + 1])
    std::vector<unsigned> seen_;       // stamp_ when already visited by this query
    unsigned stamp_ = 0;
};

Field::Field(std::vector<Obstacle> obstacles, const Box& box, double hw, double hh)
    : obs_(std::move(obstacles)), ox_(box.x1), oy_(box.y1), hw_(hw), hh_(hh) {
    const double W = box.x2 - box.x1, H = box.y2 - box.y1;
    const double count = double(std::max<size_t>(obs_.size(), 1));
    cs_ = std::max(std::sqrt(W * H / count), std::max(W, H) / kMaxGridSide);
    nx_ = ClampedInt(std::ceil(W / cs_), 1, kMaxGridSide);
    ny_ = ClampedInt(std::ceil(H / cs_), 1, kMaxGridSide);
    // Listed a little beyond their reach, so that rounding never hides one from its cell.
    const double pad = cs_ * 1e-6;
    std::vector<std::pair<int, int>> pairs;   // cell, obstacle
    for (size_t id = 0; id < obs_.size(); ++id) {
        const Obstacle& o = obs_[id];
        maxSlack_ = std::max(maxSlack_, o.slack);
        // A long edge goes in as pieces no longer than a cell: listed along it, not over its box.
        const GeoPoint a = o.v[0], b = o.v[1];
        const int pieces = o.n != 2
                               ? 1
                               : ClampedInt(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / cs_),
                                            1, 4 * kMaxGridSide);
        for (int k = 0; k < pieces; ++k) {
            double x1 = o.x1, y1 = o.y1, x2 = o.x2, y2 = o.y2;
            if (o.n == 2) {
                const double t0 = double(k) / pieces, t1 = double(k + 1) / pieces;
                const double px = a.x + (b.x - a.x) * t0, py = a.y + (b.y - a.y) * t0;
                const double qx = a.x + (b.x - a.x) * t1, qy = a.y + (b.y - a.y) * t1;
                x1 = std::min(px, qx), x2 = std::max(px, qx);
                y1 = std::min(py, qy), y2 = std::max(py, qy);
            }
            for (int j = CellY(y1 - pad); j <= CellY(y2 + pad); ++j)
                for (int i = CellX(x1 - pad); i <= CellX(x2 + pad); ++i)
                    pairs.push_back({j * nx_ + i, int(id)});
        }
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    first_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
    for (const auto& p : pairs) ++first_[size_t(p.first) + 1];
    for (size_t k = 1; k < first_.size(); ++k) first_[k] += first_[k - 1];
    items_.reserve(pairs.size());
    for (const auto& p : pairs) items_.push_back(p.second);
    seen_.assign(obs_.size(), 0);
}

// Even-odd along the ray to +x: only the cells of c's row from c's column on can hold an edge
// crossing it.
bool Field::Inside(GeoPoint c) {
    ++stamp_;
    bool in = false;
    const int j = CellY(c.y);
    for (int i = CellX(c.x); i < nx_; ++i) {
        const size_t cell = size_t(j) * size_t(nx_) + size_t(i);
        for (int k = first_[cell]; k < first_[cell + 1]; ++k) {
            const int id = items_[size_t(k)];
            const Obstacle& o = obs_[size_t(id)];
            if (o.n != 2 || seen_[size_t(id)] == stamp_) continue;
            seen_[size_t(id)] = stamp_;
            const GeoPoint a = o.v[0], b = o.v[1];
            if ((a.y > c.y) != (b.y > c.y) && a.x + (c.y - a.y) / (b.y - a.y) * (b.x - a.x) > c.x)
                in = !in;
        }
    }
    return in;
}

void Field::VisitCell(int i, int j, GeoPoint c, bool needRaw, double& best, double& raw) {
    const size_t cell = size_t(j) * size_t(nx_) + size_t(i);
    visits_ += first_[cell + 1] - first_[cell];
    for (int k = first_[cell]; k < first_[cell + 1]; ++k) {
        const size_t id = size_t(items_[size_t(k)]);
        if (seen_[id] == stamp_) continue;
        seen_[id] = stamp_;
        const Obstacle& o = obs_[id];
        // The gap between the label's box and the obstacle's: it lies no nearer.
        const double gx = std::max({o.x1 - (c.x + hw_), (c.x - hw_) - o.x2, 0.0});
        const double gy = std::max({o.y1 - (c.y + hh_), (c.y - hh_) - o.y2, 0.0});
        const double gap = std::hypot(gx, gy);
        const bool rawToo = needRaw && o.n == 2;
        if (gap - o.slack >= best && (!rawToo || gap >= raw)) continue;
        best = std::min(best, BoxPolygonDistance(o.v, o.n, c, hw_, hh_) - o.slack);
        if (rawToo) raw = std::min(raw, std::sqrt(SegmentDistance2(c, o.v[0], o.v[1])));
    }
}

double Field::Clearance(GeoPoint c, bool& inside) {
    ++evals_;
    inside = Inside(c);
    ++stamp_;
    double best = kInf, raw = kInf;
    const int i0 = CellX(c.x - hw_), i1 = CellX(c.x + hw_);
    const int j0 = CellY(c.y - hh_), j1 = CellY(c.y + hh_);
    for (int k = 0;; ++k) {
        // Ring k: the cells k away from those the box covers.
        const int a0 = i0 - k, a1 = i1 + k, b0 = j0 - k, b1 = j1 + k;
        for (int j = std::max(b0, 0); j <= std::min(b1, ny_ - 1); ++j) {
            if (k == 0 || j == b0 || j == b1) {
                for (int i = std::max(a0, 0); i <= std::min(a1, nx_ - 1); ++i)
                    VisitCell(i, j, c, !inside, best, raw);
            } else {
                if (a0 >= 0) VisitCell(a0, j, c, !inside, best, raw);
                if (a1 < nx_) VisitCell(a1, j, c, !inside, best, raw);
            }
        }
        // Whatever is not seen yet lies beyond the ring: at least k cells from the box.
        const double reach = k * cs_;
        if (reach - maxSlack_ >= best && (inside || reach >= raw)) break;
        if (a0 <= 0 && b0 <= 0 && a1 >= nx_ - 1 && b1 >= ny_ - 1) break;
    }
    return inside ? best : std::min(best, -raw);
}

// Middles of the widest inside stretch of lines across the region's box, `levels` across
// and as many up: points inside to start from, even where the region is thin.
std::vector<GeoPoint> SpanMiddles(const std::vector<Obstacle>& edges, const Box& box, int levels) {
    std::vector<GeoPoint> out;
    std::vector<double> cuts;
    for (int dir = 0; dir < 2; ++dir) {
        for (int l = 0; l < levels; ++l) {
            // dir 0: the line y = at, cut at x; dir 1: x = at, cut at y.
            const double at = dir == 0 ? box.y1 + (box.y2 - box.y1) * (l + 0.5) / levels
                                       : box.x1 + (box.x2 - box.x1) * (l + 0.5) / levels;
            cuts.clear();
            for (const Obstacle& e : edges) {
                const double au = dir == 0 ? e.v[0].y : e.v[0].x,
                             bu = dir == 0 ? e.v[1].y : e.v[1].x;
                const double av = dir == 0 ? e.v[0].x : e.v[0].y,
                             bv = dir == 0 ? e.v[1].x : e.v[1].y;
                if ((au > at) != (bu > at)) cuts.push_back(av + (at - au) / (bu - au) * (bv - av));
            }
            std::sort(cuts.begin(), cuts.end());
            double width = 0, mid = 0;
            for (size_t k = 0; k + 1 < cuts.size(); k += 2)
                if (cuts[k + 1] - cuts[k] > width)
                    width = cuts[k + 1] - cuts[k], mid = (cuts[k] + cuts[k + 1]) / 2;
            if (width > 0) out.push_back(dir == 0 ? GeoPoint{mid, at} : GeoPoint{at, mid});
        }
    }
    return out;
}

struct Cell {
    GeoPoint c;
    double half = 0, value = 0, bound = 0;   // bound: no point of the cell does better
    bool operator<(const Cell& o) const { return bound < o.bound; }
};

// Best-first over square cells: a cell can do no better than its centre's value plus its half
// diagonal, so cells that cannot beat the best by more than `prec` are dropped.
struct Search {
    Field& field;
    double prec;
    double best = -kInf;     // of every point evaluated
    double bestIn = -kInf;   // of those inside the region
    GeoPoint at;
    bool anyInside = false;

    Cell Make(GeoPoint c, double half) {
        bool inside = false;
        const double v = field.Clearance(c, inside);
        best = std::max(best, v);
        if (inside && (!anyInside || v > bestIn)) bestIn = v, at = c, anyInside = true;
        return {c, half, v, v + half * std::sqrt(2.0)};
    }
    void Run(const Box& box, const std::vector<GeoPoint>& seeds);
};

void Search::Run(const Box& box, const std::vector<GeoPoint>& seeds) {
    for (const GeoPoint& p : seeds) Make(p, 0);
    const double W = box.x2 - box.x1, H = box.y2 - box.y1;
    // Some hundreds of cells to start with, however long and thin the box.
    const double size = std::max(std::sqrt(W * H / 256), std::max(W, H) / 256);
    const int nx = ClampedInt(std::ceil(W / size), 1, 4096),
              ny = ClampedInt(std::ceil(H / size), 1, 4096);
    std::priority_queue<Cell> queue;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            queue.push(Make({box.x1 + (i + 0.5) * size, box.y1 + (j + 0.5) * size}, size / 2));
    while (!queue.empty()) {
        const Cell top = queue.top();
        if (top.bound - best <= prec) break;
        if (field.Evaluations() + 4 > kAreaLabelMaxEvaluations) break;
        // A query near a curve of many chords (a circle, its inside all equally far from
        // them) looks at all of them: the search's work is bounded, not only its queries.
        if (field.Visits() > kMaxVisits) break;
        queue.pop();
        const double q = top.half / 2;
        for (int k = 0; k < 4; ++k) {
            const Cell c = Make({top.c.x + (k & 1 ? q : -q), top.c.y + (k & 2 ? q : -q)}, q);
            if (c.bound > best + prec) queue.push(c);
        }
    }
}

}   // namespace

std::u16string AreaLabelText(double m2, int decimals, bool jo) {
    if (!std::isfinite(m2) || m2 < 0) return {};
    std::u16string s = FixedText(m2, std::clamp(decimals, 0, 4)) + u"㎡";
    if (jo) s += u"（" + FixedText(m2 / kSquareMetresPerJo, 1) + u"帖）";
    return s;
}

bool AreaLabelPlace(const ExactRegion& region,
                    const std::vector<std::array<GeoPoint, 4>>& textBoxes, double w, double h,
                    GeoPoint& centre) {
    centre = {(region.minX + region.maxX) / 2, (region.minY + region.maxY) / 2};
    const double hw = std::isfinite(w) && w > 0 ? w / 2 : 0;
    const double hh = std::isfinite(h) && h > 0 ? h / 2 : 0;
    Box ends;
    for (const RegionLoop& loop : region.loops)
        if (loop.role != LoopRole::TextBox)
            for (const RegionEdge& e : loop.edges)
                if (Finite(e.a)) ends.Add(e.a.x, e.a.y);
    if (!(ends.x1 <= ends.x2)) return false;
    const double span = std::max(ends.x2 - ends.x1, ends.y2 - ends.y1);
    const double prec =
        std::max(std::min(hw, hh) > 0 ? std::min(hw, hh) / 50 : span * 1e-4, span * 1e-7);
    std::vector<Obstacle> obstacles;
    Flatten(region, prec / 4, obstacles);
    Box box;
    for (const Obstacle& o : obstacles) box.Add(o.x1, o.y1), box.Add(o.x2, o.y2);
    if (!(box.x1 < box.x2 && box.y1 < box.y2)) return false;
    centre = {(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2};
    const std::vector<GeoPoint> seeds = SpanMiddles(obstacles, box, 8);
    // A text box off the region's box lies beyond its boundary: never the nearest obstacle of a
    // label that fits.
    for (const auto& t : textBoxes) {
        if (!std::all_of(t.begin(), t.end(), Finite)) continue;
        const Obstacle o = MakeObstacle(t.data(), 4, 0);
        if (o.x1 <= box.x2 && o.x2 >= box.x1 && o.y1 <= box.y2 && o.y2 >= box.y1)
            obstacles.push_back(o);
    }
    Field field(std::move(obstacles), box, hw, hh);
    Search search{field, prec};
    search.Run(box, seeds);
    if (search.anyInside) centre = search.at;
    return search.anyInside && search.bestIn > 0;
}
