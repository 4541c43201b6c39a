#include "hatch/region_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/entity_index.h"
#include "hatch/text_islands.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double SideOf(GeoPoint p, GeoPoint o, double ux, double uy) {
    return ux * (p.y - o.y) - uy * (p.x - o.x);
}

// How far a fraction of the way lies outside [0, 1].
double Outside(double f) { return f < 0 ? -f : f > 1 ? f - 1 : 0; }

// Where an ellipse parameter lies on the piece from ta to tb, as a fraction of the way: of the
// turns that give the same point, the one on the piece or nearest to it (a root a hair before
// the start is just before it, not near the end of a long way round).
double PieceFraction(double t, double ta, double tb) {
    const double dt = tb - ta;
    if (dt == 0) return -1;
    const double u = std::remainder(t - ta, kTwoPi);
    double best = u / dt;
    for (const double turn : {-kTwoPi, kTwoPi}) {
        const double f = (u + turn) / dt;
        if (Outside(f) < Outside(best)) best = f;
    }
    return best;
}

// The direction (cos a, sin a) with what rounding leaves of an axis taken as the axis.
void Direction(double a, double& ux, double& uy) {
    ux = std::cos(a), uy = std::sin(a);
    if (std::fabs(ux) < 1e-15) ux = 0;
    if (std::fabs(uy) < 1e-15) uy = 0;
}

}   // namespace

RegionClipper::RegionClipper(const ExactRegion& region) : r_(region) {
    for (const RegionLoop& l : r_.loops) {
        Box b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        auto grow = [&](GeoPoint p) {
            b.x1 = std::min(b.x1, p.x), b.y1 = std::min(b.y1, p.y);
            b.x2 = std::max(b.x2, p.x), b.y2 = std::max(b.y2, p.y);
        };
        arcBoxStart_.push_back(arcBoxes_.size());
        for (const RegionEdge& e : l.edges) {
            grow(e.a);
            arcBoxes_.push_back({HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL});
            if (e.arc < 0) continue;
            Box& eb = arcBoxes_.back();
            // A few points along the piece and its sagitta: the bulge stays inside the box.
            const GeoPrim& p = r_.arcs[size_t(e.arc)];
            const double d = std::fabs(e.tb - e.ta);
            const double sag = std::fabs(p.r) * std::max(1.0, std::fabs(p.flat)) *
                               (1 - std::cos(std::min(d, std::numbers::pi) / 8));
            for (int i = 0; i <= 8; ++i) {
                const GeoPoint q = ArcPointAt(p, e.ta + (e.tb - e.ta) * i / 8);
                grow({q.x - sag, q.y - sag});
                grow({q.x + sag, q.y + sag});
                eb.x1 = std::min(eb.x1, q.x - sag), eb.y1 = std::min(eb.y1, q.y - sag);
                eb.x2 = std::max(eb.x2, q.x + sag), eb.y2 = std::max(eb.y2, q.y + sag);
            }
        }
        boxes_.push_back(b);
    }
}

void RegionClipper::ArcCrossings(const RegionEdge& e, bool need, GeoPoint o, double ux,
                                 double uy) {
    const GeoPrim& p = r_.arcs[size_t(e.arc)];
    // The side of the arc's point at t: A + B cos t + D sin t.
    const double A = ux * (p.y1 - o.y) - uy * (p.x1 - o.x);
    const double B = p.r * (ux * p.st - uy * p.ct);
    const double D = p.r * p.flat * (ux * p.ct + uy * p.st);
    const double M = std::hypot(B, D);
    struct Root {
        double t, f;
    };
    Root roots[2];
    int n = 0;
    const bool usable = M > 0 && std::isfinite(M);
    if (!need && !(usable && std::fabs(A) <= M)) return;   // the line misses the whole ellipse
    if (usable) {
        const double phi = std::atan2(D, B), w = std::acos(std::clamp(-A / M, -1.0, 1.0));
        const bool meets = std::fabs(A) <= M;
        for (const double t : {phi - w, phi + w})
            if (meets || need) roots[n++] = {t, PieceFraction(t, e.ta, e.tb)};
        if (n == 2 && (w == 0 || w == std::numbers::pi)) n = 1;   // a tangent touch, or the nearest approach
    }
    // Rounding can put a root a hair on the wrong side of a piece's end (a line through the
    // end, a tangent): the root nearest an end then goes in or out until the count of
    // crossings agrees with the sides of the ends.
    bool in[2] = {false, false};
    int k = 0;
    for (int i = 0; i < n; ++i) k += in[i] = roots[i].f > 0 && roots[i].f < 1;
    if (k % 2 != int(need) && n > 0) {
        auto nearEnd = [](const Root& r) {
            return r.f < 0 || r.f > 1 ? Outside(r.f) : std::min(r.f, 1 - r.f);
        };
        const int flip = n == 2 && nearEnd(roots[1]) < nearEnd(roots[0]) ? 1 : 0;
        in[flip] = !in[flip];
        k += in[flip] ? 1 : -1;
    }
    if (need && k == 0) {   // no usable root: the chord's crossing
        const double sa = SideOf(e.a, o, ux, uy), sb = SideOf(e.b, o, ux, uy);
        const double f = sa / (sa - sb);
        Add({e.a.x + (e.b.x - e.a.x) * f, e.a.y + (e.b.y - e.a.y) * f}, o, ux, uy);
        return;
    }
    for (int i = 0; i < n; ++i)
        if (in[i]) Add(ArcPointAt(p, roots[i].t), o, ux, uy);
}

void RegionClipper::LoopCrossings(size_t li, GeoPoint o, double ux, double uy) {
    const std::vector<RegionEdge>& edges = r_.loops[li].edges;
    const size_t n = edges.size();
    side_.resize(n);
    for (size_t i = 0; i < n; ++i) side_[i] = SideOf(edges[i].a, o, ux, uy);
    for (size_t i = 0; i < n; ++i) {
        const RegionEdge& e = edges[i];
        const double sa = side_[i], sb = side_[(i + 1) % n];
        const bool need = (sa >= 0) != (sb >= 0);
        if (e.arc >= 0) {
            // A piece whose box lies on one side, ends too, is not met: the many pieces of
            // one arc a region can hold cost a test each, not a root each.
            if (!need && OneSide(arcBoxes_[arcBoxStart_[li] + i], o, ux, uy)) continue;
            ArcCrossings(e, need, o, ux, uy);
            continue;
        }
        if (!need) continue;
        // On the edge itself: a wall along x = 0 gives ends at x = 0, not a rounding off it.
        const GeoPoint b = edges[(i + 1) % n].a;
        const double f = sa / (sa - sb);
        Add(f == 0 ? e.a : GeoPoint{e.a.x + (b.x - e.a.x) * f, e.a.y + (b.y - e.a.y) * f}, o, ux,
            uy);
    }
}

bool RegionClipper::OneSide(const Box& b, GeoPoint o, double ux, double uy) {
    int pos = 0, neg = 0;
    for (const GeoPoint c : {GeoPoint{b.x1, b.y1}, GeoPoint{b.x2, b.y1}, GeoPoint{b.x1, b.y2},
                             GeoPoint{b.x2, b.y2}}) {
        const double s = SideOf(c, o, ux, uy);
        pos += s > 0, neg += s < 0;
    }
    return pos == 4 || neg == 4;
}

void RegionClipper::Spans(GeoPoint o, double ux, double uy, std::vector<LineSpan>& out) {
    out.clear();
    t_.clear();
    for (size_t li = 0; li < r_.loops.size(); ++li) {
        if (OneSide(boxes_[li], o, ux, uy)) continue;   // the loop lies on one side: no crossing
        LoopCrossings(li, o, ux, uy);
    }
    std::sort(t_.begin(), t_.end());
    // Shorter than anything a pixel can show: a touch, or a tangent's rounding.
    const double shortest = 1e-4 * r_.pixel;
    for (size_t i = 0; i + 1 < t_.size(); i += 2)
        if (t_[i + 1].t - t_[i].t > shortest)
            out.push_back({t_[i].t, t_[i + 1].t, t_[i].p, t_[i + 1].p});
}

namespace {

// The lines of the family through `through` (spacing d along the normal (-uy, ux)) that can
// meet the region's box: lines kLo to kHi, the one through the point (k = 0) always among them.
// False when the range is no finite one.
bool LineRange(const ExactRegion& r, GeoPoint through, double d, double ux, double uy,
               double& kLo, double& kHi) {
    double lo = 0, hi = 0;
    if (r.minX <= r.maxX)
        for (const double x : {r.minX, r.maxX})
            for (const double y : {r.minY, r.maxY}) {
                const double s = SideOf({x, y}, through, ux, uy);
                lo = std::min(lo, s), hi = std::max(hi, s);
            }
    const double slack = 1e-9 * (1 + hi - lo);   // a line through a corner still counts
    kLo = std::ceil((lo - slack) / d), kHi = std::floor((hi + slack) / d);
    return std::isfinite(kLo) && std::isfinite(kHi);
}

}   // namespace

double ClipLineCount(const ExactRegion& region, GeoPoint through, double d, double a) {
    if (!(d > 0) || !std::isfinite(d) || !std::isfinite(a)) return HUGE_VAL;
    double ux, uy, kLo, kHi;
    Direction(a, ux, uy);
    return LineRange(region, through, d, ux, uy, kLo, kHi) ? kHi - kLo + 1 : HUGE_VAL;
}

bool ClipFamilySpans(RegionClipper& clip, GeoPoint through, double d, double a,
                     const EscPoll& esc, std::vector<HatchSegment>& out) {
    const ExactRegion& r = clip.Region();
    if (!(d > 0) || !std::isfinite(d) || !std::isfinite(a) || r.Empty()) return true;
    double ux, uy, kLo, kHi;
    Direction(a, ux, uy);
    if (!LineRange(r, through, d, ux, uy, kLo, kHi)) return true;
    std::vector<LineSpan> spans;
    auto line = [&](int64_t k) {
        const GeoPoint o{through.x - uy * d * double(k), through.y + ux * d * double(k)};
        clip.Spans(o, ux, uy, spans);
        for (const LineSpan& s : spans) out.push_back({s.p1.x, s.p1.y, s.p2.x, s.p2.y});
    };
    line(0);
    if (EscIsDown(esc)) return false;
    for (const int side : {1, -1}) {
        const double last = side > 0 ? kHi : kLo;
        // Counted rather than measured, so a side ends even where the step is below the
        // coordinates' precision.
        for (int64_t k = side; double(k) * side <= last * side && out.size() <= kMaxHatchSpans;
             k += side) {
            line(k);
            if (EscIsDown(esc)) return false;
        }
    }
    return true;
}

namespace {

// The primitives that can cut the spans (text edges only when texts count), in a grid of their
// own over the spans' box: in a drawing of labels most of the index is text edges, which are
// then set aside once rather than at every piece of every span. Not usable when its cells
// would hold too many entries (long lines across the box); the index is asked then.
class CutCandidates {
public:
    CutCandidates(const EntityIndex& index, bool texts, const std::vector<HatchSegment>& spans,
                  double pixel)
        : index_(index) {
        if (spans.empty()) return;
        x0_ = y0_ = INFINITY;
        double x1 = -INFINITY, y1 = -INFINITY;
        for (const HatchSegment& s : spans) {
            x0_ = std::min({x0_, s.x1, s.x2}), y0_ = std::min({y0_, s.y1, s.y2});
            x1 = std::max({x1, s.x1, s.x2}), y1 = std::max({y1, s.y1, s.y2});
        }
        // Wider than any piece's margin.
        const double grow = 2e-3 * std::fabs(pixel) + 1e-6 * (1 + std::max({std::fabs(x0_),
                                                    std::fabs(y0_), std::fabs(x1), std::fabs(y1)}));
        x0_ -= grow, y0_ -= grow, x1 += grow, y1 += grow;
        if (!(x1 - x0_ < INFINITY) || !(y1 - y0_ < INFINITY)) return;
        for (const int32_t q : index.Query(x0_, y0_, x1, y1))
            if (texts || !index.Prims()[size_t(q)].text) prims_.push_back(q);
        if (prims_.empty()) {
            usable_ = true;
            return;
        }
        constexpr int kMaxSide = 1024;
        constexpr size_t kMaxEntries = size_t(1) << 22;
        const double w = x1 - x0_, h = y1 - y0_;
        cell_ = std::max({64 * std::fabs(pixel), std::sqrt(w * h / double(prims_.size())),
                          w / kMaxSide, h / kMaxSide, 1e-300});
        nx_ = std::min(kMaxSide, int(w / cell_) + 1), ny_ = std::min(kMaxSide, int(h / cell_) + 1);
        start_.assign(size_t(nx_) * ny_ + 1, 0);
        size_t total = 0;
        for (const int32_t q : prims_) {
            int c0, r0, c1, r1;
            Cells(index.Prims()[size_t(q)], c0, r0, c1, r1);
            total += size_t(c1 - c0 + 1) * size_t(r1 - r0 + 1);
            if (total > kMaxEntries) return;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) ++start_[size_t(r) * nx_ + c + 1];
        }
        for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        items_.resize(total);
        std::vector<int32_t> fill(start_.begin(), start_.end() - 1);
        for (const int32_t q : prims_) {
            int c0, r0, c1, r1;
            Cells(index.Prims()[size_t(q)], c0, r0, c1, r1);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) items_[size_t(fill[size_t(r) * nx_ + c]++)] = q;
        }
        seen_.assign(index.Prims().size(), 0);
        usable_ = true;
    }
    bool Usable() const { return usable_; }

    // f(q) for the candidates whose boxes meet the box (some more than once), or with the
    // grid unusable, for the index's primitives that meet it.
    template <class F>
    void InBox(double x0, double y0, double x1, double y1, bool texts, F&& f) {
        if (!usable_) {
            for (const int32_t q : index_.Query(x0, y0, x1, y1))
                if (texts || !index_.Prims()[size_t(q)].text) f(q);
            return;
        }
        if (prims_.empty()) return;
        if (++epoch_ == 0) std::fill(seen_.begin(), seen_.end(), 0), epoch_ = 1;
        const int c0 = Col(x0), c1 = Col(x1), r0 = Row(y0), r1 = Row(y1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const size_t k = size_t(r) * nx_ + c;
                for (int32_t j = start_[k]; j < start_[k + 1]; ++j) {
                    const int32_t q = items_[size_t(j)];
                    if (seen_[size_t(q)] == epoch_) continue;
                    seen_[size_t(q)] = epoch_;
                    const GeoPrim& p = index_.Prims()[size_t(q)];
                    if (p.bx2 < x0 || p.bx1 > x1 || p.by2 < y0 || p.by1 > y1) continue;
                    f(q);
                }
            }
    }

private:
    int Col(double x) const { return Clamp((x - x0_) / cell_, nx_); }
    int Row(double y) const { return Clamp((y - y0_) / cell_, ny_); }
    static int Clamp(double v, int n) {
        const double c = std::floor(v);
        return !(c >= 0) ? 0 : c >= n - 1 ? n - 1 : int(c);
    }
    void Cells(const GeoPrim& p, int& c0, int& r0, int& c1, int& r1) const {
        c0 = Col(p.bx1), c1 = Col(p.bx2), r0 = Row(p.by1), r1 = Row(p.by2);
    }

    const EntityIndex& index_;
    bool usable_ = false;
    std::vector<int32_t> prims_;
    double x0_ = 0, y0_ = 0, cell_ = 1;
    int nx_ = 0, ny_ = 0;
    std::vector<int32_t> start_, items_;
    std::vector<uint32_t> seen_;
    uint32_t epoch_ = 0;
};

// The first and the last place where a displayed entity crosses the inside of the segment
// from a to b (parameters from 0 to len); false when none does. The candidates are asked
// along the segment piece by piece from each end, so a long slanted line does not look at the
// whole box it spans, and a span across a thousand entities stops at the first piece that
// meets one.
bool OuterCrossings(const EntityIndex& index, CutCandidates& near, bool texts, GeoPoint a,
                    GeoPoint b, double pixel, double& first, double& last) {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (!(len > 0) || !std::isfinite(len)) return false;
    const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
    // The span's own ends lie on entities to a rounding of their coordinates; anything
    // farther in crosses it, however small the view shows it.
    const double size = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
    const double margin = std::min(1e-3 * pixel, 1e-9 * (1 + size)), step = 64 * pixel;
    const int pieces = int(std::min(4096.0, std::ceil(len / step)));
    std::vector<GeoCrossing> hits;
    first = INFINITY;
    last = -INFINITY;
    // Every crossing of piece i: a crossing within a piece is found by that piece's query.
    auto piece = [&](int i) {
        const double s0 = len * i / pieces, s1 = len * (i + 1) / pieces;
        const double x0 = a.x + ux * s0, y0 = a.y + uy * s0, x1 = a.x + ux * s1, y1 = a.y + uy * s1;
        near.InBox(std::min(x0, x1) - margin, std::min(y0, y1) - margin, std::max(x0, x1) + margin,
                   std::max(y0, y1) + margin, texts, [&](int32_t q) {
                       hits.clear();
                       LineCrossings(index.Prims()[size_t(q)], a.x, a.y, ux, uy, hits);
                       for (const GeoCrossing& c : hits)
                           if (c.s > margin && c.s < len - margin) {
                               first = std::min(first, c.s);
                               last = std::max(last, c.s);
                           }
                   });
    };
    // From the start until the pieces looked at hold a crossing, then likewise from the end.
    int i = 0;
    for (; i < pieces; ++i) {
        piece(i);
        if (first <= len * (i + 1) / pieces) break;
    }
    if (i == pieces) return false;
    for (int j = pieces - 1; j > i; --j) {
        if (last >= len * (j + 1) / pieces) break;   // pieces beyond j hold the last
        piece(j);
    }
    return true;
}

}   // namespace

int CutAtLostEntities(std::vector<HatchSegment>& spans, const EntityIndex& index, bool texts,
                      double pixel) {
    int cut = 0;
    std::vector<HatchSegment> kept;
    kept.reserve(spans.size());
    CutCandidates near(index, texts, spans, pixel);
    for (const HatchSegment& s : spans) {
        const GeoPoint a{s.x1, s.y1}, b{s.x2, s.y2};
        double front = 0, back = 0;
        if (!OuterCrossings(index, near, texts, a, b, pixel, front, back)) {
            kept.push_back(s);
            continue;
        }
        ++cut;
        // The piece from each end of the span to the first entity it meets, unless it lies in
        // a text island (an end the lost region put inside a label).
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
        auto keep = [&](const HatchSegment& piece) {
            const double mx = (piece.x1 + piece.x2) / 2, my = (piece.y1 + piece.y2) / 2;
            if (texts)
                for (const auto& box : index.TextBoxes())
                    if (InsideTextBox(box, mx, my)) return;
            kept.push_back(piece);
        };
        keep({a.x, a.y, a.x + ux * front, a.y + uy * front});
        keep({a.x + ux * back, a.y + uy * back, b.x, b.y});
    }
    spans.swap(kept);
    return cut;
}

std::vector<std::array<GeoPoint, 4>> TextBoxesNear(const EntityIndex& index,
                                                   const ExactRegion& region) {
    std::vector<std::array<GeoPoint, 4>> near;
    if (region.Empty()) return near;
    for (const auto& b : index.TextBoxes()) {
        double x0 = b[0].x, x1 = b[0].x, y0 = b[0].y, y1 = b[0].y;
        for (const GeoPoint& p : b)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
            y1 = std::max(y1, p.y);
        if (x1 >= region.minX && x0 <= region.maxX && y1 >= region.minY && y0 <= region.maxY)
            near.push_back(b);
    }
    return near;
}

namespace {

// The stretch [t0, t1] of a + t (b - a), t in [0, 1], inside the convex box; false if none.
bool InsideBox(const std::array<GeoPoint, 4>& q, GeoPoint a, GeoPoint b, double& t0, double& t1) {
    double twice = 0;
    for (size_t i = 0; i < 4; ++i)
        twice += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
    const double turn = twice >= 0 ? 1 : -1;   // inside is left of each edge when positive
    t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    for (size_t i = 0; i < 4; ++i) {
        const GeoPoint p = q[i], e{q[(i + 1) % 4].x - p.x, q[(i + 1) % 4].y - p.y};
        // Inside where turn * cross(e, x - p) >= 0: f(t) = f0 + t df.
        const double f0 = turn * (e.x * (a.y - p.y) - e.y * (a.x - p.x));
        const double df = turn * (e.x * dy - e.y * dx);
        if (df == 0) {
            if (f0 < 0) return false;
            continue;
        }
        const double t = -f0 / df;
        if (df > 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (!(t0 < t1)) return false;
    }
    return true;
}

}   // namespace

namespace {

// Squared distance from p to the segment from a to b.
double SegmentDistance2(GeoPoint a, GeoPoint b, GeoPoint p) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    const double ex = a.x + dx * t - p.x, ey = a.y + dy * t - p.y;
    return ex * ex + ey * ey;
}

// Distance from p to the box's outline (0 inside). One root of the least square: the root
// keeps order, so it is the least of the four distances to the last bit.
double BoxDistance(const std::array<GeoPoint, 4>& q, GeoPoint p) {
    if (InsideTextBox(q, p.x, p.y)) return 0;
    double d2 = INFINITY;
    for (size_t i = 0; i < 4; ++i) d2 = std::min(d2, SegmentDistance2(q[i], q[(i + 1) % 4], p));
    return std::sqrt(d2);
}

// The box (a rectangle, either way round) grown by d on every side.
std::array<GeoPoint, 4> Grown(const std::array<GeoPoint, 4>& q, double d) {
    std::array<GeoPoint, 4> g = q;
    for (size_t i = 0; i < 4; ++i) {
        // Out along both edges that meet here.
        for (const size_t j : {(i + 1) % 4, (i + 3) % 4}) {
            const double ex = q[i].x - q[j].x, ey = q[i].y - q[j].y, len = std::hypot(ex, ey);
            if (len > 0) g[i].x += ex / len * d, g[i].y += ey / len * d;
        }
    }
    return g;
}

// A box as its centre, unit axes and half sides, when it is a rectangle: the distance to it
// then takes a few products instead of four segment distances.
struct BoxFrame {
    GeoPoint c;
    double ux = 1, uy = 0, hu = 0, hv = 0;
    bool rect = false;
};

BoxFrame FrameOf(const std::array<GeoPoint, 4>& q) {
    BoxFrame f;
    const double ex = q[1].x - q[0].x, ey = q[1].y - q[0].y, fx = q[3].x - q[0].x,
                 fy = q[3].y - q[0].y;
    const double le = std::hypot(ex, ey), lf = std::hypot(fx, fy);
    f.c = {(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
    if (!(le > 0) || !(lf > 0) || !std::isfinite(le * lf)) return f;
    // Square corners, and the fourth where the other three put it.
    const double scale = le + lf + std::fabs(q[0].x) + std::fabs(q[0].y);
    const double tol = 1e-12 * scale;
    if (std::fabs(ex * fx + ey * fy) > tol * (le + lf) ||
        std::fabs(q[0].x + ex + fx - q[2].x) > tol || std::fabs(q[0].y + ey + fy - q[2].y) > tol)
        return f;
    f.ux = ex / le, f.uy = ey / le, f.hu = le / 2, f.hv = lf / 2;
    f.rect = true;
    return f;
}

// Distance from p to the box (0 inside).
double FrameDistance(const BoxFrame& f, const std::array<GeoPoint, 4>& q, GeoPoint p) {
    if (!f.rect) return BoxDistance(q, p);
    const double dx = p.x - f.c.x, dy = p.y - f.c.y;
    const double u = std::fabs(dx * f.ux + dy * f.uy) - f.hu;
    const double v = std::fabs(dy * f.ux - dx * f.uy) - f.hv;
    if (u <= 0 && v <= 0) return 0;
    return u <= 0 ? v : v <= 0 ? u : std::sqrt(u * u + v * v);
}

}   // namespace

namespace {

// The boxes a line of one direction can meet, by its offset along the normal: buckets of
// boxes over the range of offsets, so a span looks at the boxes beside it only.
class BoxBuckets {
public:
    // A box counts for the offsets it covers, widened by `pad` either side; within a bucket
    // the boxes stand in order along the line, so a span looks at those beside it only.
    BoxBuckets(const std::vector<std::array<GeoPoint, 4>>& boxes, double nx, double ny, double pad)
        : nx_(nx), ny_(ny) {
        std::vector<std::pair<double, double>> range;
        double lo = INFINITY, hi = -INFINITY, sum = 0;
        for (const auto& q : boxes) {
            double a = INFINITY, b = -INFINITY;
            for (const GeoPoint& p : q) a = std::min(a, p.x * nx + p.y * ny), b = std::max(b, p.x * nx + p.y * ny);
            a -= pad, b += pad;
            range.emplace_back(a, b);
            lo = std::min(lo, a), hi = std::max(hi, b), sum += b - a;
        }
        lo_ = lo;
        const double mean = sum / double(std::max<size_t>(boxes.size(), 1));
        n_ = std::isfinite(hi - lo) && mean > 0
                 ? size_t(std::clamp((hi - lo) / mean, 1.0, double(4 * boxes.size() + 1)))
                 : 1;
        step_ = n_ > 1 ? (hi - lo) / double(n_) : INFINITY;
        lists_.resize(n_);
        reach_.assign(n_, 0);
        for (size_t i = 0; i < range.size(); ++i) {
            double a = INFINITY, b = -INFINITY;
            for (const GeoPoint& p : boxes[i]) a = std::min(a, Along(p)), b = std::max(b, Along(p));
            a -= pad, b += pad;
            for (size_t k = Bucket(range[i].first); k <= Bucket(range[i].second); ++k) {
                lists_[k].push_back({a, b, i});
                reach_[k] = std::max(reach_[k], b - a);
            }
        }
        for (auto& l : lists_)
            std::sort(l.begin(), l.end(), [](const Entry& x, const Entry& y) { return x.lo < y.lo; });
    }
    bool Same(double nx, double ny) const {
        return std::fabs(nx * ny_ - ny * nx_) < 1e-9 && nx * nx_ + ny * ny_ > 0;
    }
    // f(box) for the boxes in the bucket of a's offset and its neighbours (a box may come
    // more than once) that reach the stretch from a to b along the line: a direction that
    // differs by rounding is still found.
    template <class F>
    void Near(GeoPoint a, GeoPoint b, F&& f) const {
        const size_t k = Bucket(a.x * nx_ + a.y * ny_);
        const double slack = 1e-6 * (1 + std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x),
                                                    std::fabs(b.y)}));
        const double s0 = std::min(Along(a), Along(b)) - slack;
        const double s1 = std::max(Along(a), Along(b)) + slack;
        for (size_t j = k > 0 ? k - 1 : 0; j <= k + 1 && j < n_; ++j) {
            const std::vector<Entry>& l = lists_[j];
            auto it = std::lower_bound(l.begin(), l.end(), s0 - reach_[j],
                                       [](const Entry& e, double v) { return e.lo < v; });
            for (; it != l.end() && it->lo <= s1; ++it)
                if (it->hi >= s0) f(it->box);
        }
    }

private:
    struct Entry {
        double lo, hi;   // along the line
        size_t box;
    };
    double Along(GeoPoint p) const { return p.x * ny_ - p.y * nx_; }
    size_t Bucket(double v) const {
        if (!(step_ < INFINITY)) return 0;
        return size_t(std::clamp(std::floor((v - lo_) / step_), 0.0, double(n_ - 1)));
    }
    double nx_, ny_, lo_ = 0, step_ = INFINITY;
    size_t n_ = 1;
    std::vector<std::vector<Entry>> lists_;
    std::vector<double> reach_;   // the longest box of each bucket along the line
};

}   // namespace

namespace {

// True when an edge of one box crosses or touches an edge of the other.
bool OutlinesCross(const std::array<GeoPoint, 4>& p, const std::array<GeoPoint, 4>& q) {
    auto turn = [](GeoPoint a, GeoPoint b, GeoPoint c) {
        const double t = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        return (t > 0) - (t < 0);
    };
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j) {
            const GeoPoint a = p[i], b = p[(i + 1) % 4], c = q[j], d = q[(j + 1) % 4];
            if (turn(a, b, c) * turn(a, b, d) <= 0 && turn(c, d, a) * turn(c, d, b) <= 0 &&
                std::max(a.x, b.x) >= std::min(c.x, d.x) && std::max(c.x, d.x) >= std::min(a.x, b.x) &&
                std::max(a.y, b.y) >= std::min(c.y, d.y) && std::max(c.y, d.y) >= std::min(a.y, b.y))
                return true;
        }
    return false;
}

// Pairs of boxes standing within `merge` of each other: the slot between them is closed.
std::vector<std::pair<size_t, size_t>> ClosePairs(const std::vector<std::array<GeoPoint, 4>>& boxes,
                                                  double merge) {
    struct Box {
        double x0, x1, y0, y1;
        size_t i;
    };
    std::vector<Box> bb;
    for (size_t i = 0; i < boxes.size(); ++i) {
        Box b{INFINITY, -INFINITY, INFINITY, -INFINITY, i};
        for (const GeoPoint& p : boxes[i])
            b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x), b.y0 = std::min(b.y0, p.y),
            b.y1 = std::max(b.y1, p.y);
        bb.push_back(b);
    }
    std::sort(bb.begin(), bb.end(), [](const Box& a, const Box& b) { return a.x0 < b.x0; });
    std::vector<std::pair<size_t, size_t>> pairs;
    constexpr size_t kMaxPairs = 1 << 16;   // a drawing of piled-up texts closes no more slots
    for (size_t i = 0; i < bb.size() && pairs.size() < kMaxPairs; ++i)
        for (size_t j = i + 1; j < bb.size() && bb[j].x0 <= bb[i].x1 + merge; ++j) {
            if (bb[j].y0 > bb[i].y1 + merge || bb[i].y0 > bb[j].y1 + merge) continue;
            double d = INFINITY;
            for (const GeoPoint& p : boxes[bb[i].i]) d = std::min(d, BoxDistance(boxes[bb[j].i], p));
            for (const GeoPoint& p : boxes[bb[j].i]) d = std::min(d, BoxDistance(boxes[bb[i].i], p));
            // Two labels laid across each other hold no corner of the other, yet touch.
            if (d <= merge || OutlinesCross(boxes[bb[i].i], boxes[bb[j].i]))
                pairs.emplace_back(bb[i].i, bb[j].i);
        }
    return pairs;
}

// The stretches of a line inside boxes, overlapping ones joined: a slot that lies well inside
// one changes nothing the boxes do not cut already, so it need not be sought.
class Covered {
public:
    template <class In>
    void Set(const std::vector<In>& in) {
        runs_.clear();
        for (const In& i : in) runs_.push_back({i.t0, i.t1});
        std::sort(runs_.begin(), runs_.end());
        size_t n = 0;
        for (const auto& r : runs_)
            if (n > 0 && r.first <= runs_[n - 1].second)
                runs_[n - 1].second = std::max(runs_[n - 1].second, r.second);
            else
                runs_[n++] = r;
        runs_.resize(n);
    }
    // True when [t0, t1] lies strictly inside one run.
    bool Within(double t0, double t1) const {
        auto it = std::lower_bound(runs_.begin(), runs_.end(), t0,
                                   [](const std::pair<double, double>& r, double v) { return r.first < v; });
        if (it == runs_.begin()) return false;
        --it;
        return it->first < t0 && t1 < it->second;
    }

private:
    std::vector<std::pair<double, double>> runs_;
};

// Where along a + t (b - a) a point keeps within `merge` of both boxes together (the sum of
// its distances to them, convex along the line, at most `merge`): the slot between them.
// `pg` and `qg`: the stretches of the line inside the boxes grown by `merge`, where the slot
// lies.
struct Stretch {
    bool known = false, meets = false;
    double a = 0, b = 0;
};

bool SlotBetween(const std::array<GeoPoint, 4>& p, const std::array<GeoPoint, 4>& q,
                 const BoxFrame& pf, const BoxFrame& qf, const Stretch& pg, const Stretch& qg,
                 GeoPoint a, GeoPoint b, double merge, const Covered& covered, double& t0,
                 double& t1) {
    if (!pg.meets || !qg.meets) return false;
    const double from = std::max(pg.a, qg.a), to = std::min(pg.b, qg.b);
    if (!(from < to) || covered.Within(from, to)) return false;
    auto g = [&](double t) {
        const GeoPoint x{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        return FrameDistance(pf, p, x) + FrameDistance(qf, q, x);
    };
    // The least sum, by golden section (to a millionth of the stretch: the slot's ends are
    // no drawn line); then its ends either side by bisection.
    double lo = from, hi = to;
    constexpr double r = 0.6180339887498949;
    double m1 = hi - r * (hi - lo), m2 = lo + r * (hi - lo), g1 = g(m1), g2 = g(m2);
    for (int k = 0; k < 30; ++k) {
        if (g1 <= g2) {
            hi = m2, m2 = m1, g2 = g1;
            m1 = hi - r * (hi - lo), g1 = g(m1);
        } else {
            lo = m1, m1 = m2, g1 = g2;
            m2 = lo + r * (hi - lo), g2 = g(m2);
        }
    }
    const double tm = (lo + hi) / 2;
    if (!(g(tm) <= merge)) return false;
    auto edge = [&](double in, double out) {
        if (g(out) <= merge) return out;
        for (int k = 0; k < 24; ++k) {
            const double m = (in + out) / 2;
            if (g(m) <= merge)
                in = m;
            else
                out = m;
        }
        return in;
    };
    t0 = edge(tm, from);
    t1 = edge(tm, to);
    return t1 > t0;
}

}   // namespace

void SubtractTextBoxes(std::vector<HatchSegment>& spans,
                       const std::vector<std::array<GeoPoint, 4>>& boxes, double merge) {
    if (boxes.empty()) return;
    std::vector<HatchSegment> kept;
    kept.reserve(spans.size());
    struct In {
        double t0, t1;
        size_t box;
        bool operator<(const In& o) const { return t0 < o.t0; }
    };
    std::vector<In> in;
    std::vector<BoxBuckets> buckets;   // one for each direction of line
    // The boxes of close pairs only (a few among a million labels): for each its close partners
    // (each pair once, from start[m] to start[m + 1]), its box grown by the merge distance and
    // its frame.
    std::vector<int32_t> member(boxes.size(), -1);
    std::vector<int32_t> start, partners;
    std::vector<std::array<GeoPoint, 4>> grown;
    std::vector<BoxFrame> frames;
    Covered covered;
    if (merge > 0) {
        const auto pairs = ClosePairs(boxes, merge);
        for (const auto& [p, q] : pairs)
            for (const size_t i : {p, q})
                if (member[i] < 0) {
                    member[i] = int32_t(grown.size());
                    grown.push_back(Grown(boxes[i], merge));
                    frames.push_back(FrameOf(boxes[i]));
                }
        start.assign(grown.size() + 1, 0);
        for (const auto& pq : pairs) ++start[size_t(member[pq.first]) + 1];
        for (size_t m = 1; m < start.size(); ++m) start[m] += start[m - 1];
        partners.resize(pairs.size());
        std::vector<int32_t> fill(start.begin(), start.end() - 1);
        for (const auto& [p, q] : pairs) partners[size_t(fill[size_t(member[p])]++)] = int32_t(q);
    }
    std::vector<int32_t> near(boxes.size(), -1);   // the boxes beside the line now: in seen
    std::vector<Stretch> stretch;                   // for each of seen, inside its grown box
    std::vector<size_t> seen;                      // their indices
    struct Bounds {
        double x0, y0, x1, y1;
    };
    std::vector<Bounds> bounds;   // of each box, grown by the merge distance
    for (const auto& q : boxes) {
        Bounds b{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (const GeoPoint& p : q)
            b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y), b.x1 = std::max(b.x1, p.x),
            b.y1 = std::max(b.y1, p.y);
        bounds.push_back({b.x0 - merge, b.y0 - merge, b.x1 + merge, b.y1 + merge});
    }
    for (const HatchSegment& s : spans) {
        const GeoPoint a{s.x1, s.y1}, b{s.x2, s.y2};
        auto at = [&](double t) { return GeoPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; };
        in.clear();
        double t0 = 0, t1 = 0;
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
        const BoxBuckets* buck = nullptr;
        for (const BoxBuckets& bb : buckets)
            if (bb.Same(nx, ny) || bb.Same(-nx, -ny)) buck = &bb;
        // Lines come in a family or two; a stray direction is looked up the slow way.
        if (!buck && len > 0 && buckets.size() < 4) buck = &buckets.emplace_back(boxes, nx, ny, merge);
        seen.clear();
        const Bounds sb{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                        std::max(a.y, b.y)};
        auto test = [&](size_t q) {
            const Bounds& o = bounds[q];
            if (o.x0 > sb.x1 || o.x1 < sb.x0 || o.y0 > sb.y1 || o.y1 < sb.y0) return;
            if (near[q] < 0) near[q] = int32_t(seen.size()), seen.push_back(q);
            if (InsideBox(boxes[q], a, b, t0, t1)) in.push_back({t0, t1, q});
        };
        if (buck)
            buck->Near(a, b, test);
        else if (len > 0)
            for (size_t q = 0; q < boxes.size(); ++q) test(q);
        // The slots between close boxes beside the line.
        covered.Set(in);
        stretch.assign(seen.size(), Stretch{});
        // Each box's grown stretch once for the line, however many partners it has.
        auto grownStretch = [&](size_t q) -> const Stretch& {
            Stretch& st = stretch[size_t(near[q])];
            if (!st.known)
                st.known = true, st.meets = InsideBox(grown[size_t(member[q])], a, b, st.a, st.b);
            return st;
        };
        for (const size_t p : seen) {
            const int32_t mp = member[p];
            if (mp < 0) continue;
            for (int32_t j = start[size_t(mp)]; j < start[size_t(mp) + 1]; ++j) {
                const size_t q = size_t(partners[size_t(j)]);
                if (near[q] >= 0 &&
                    SlotBetween(boxes[p], boxes[q], frames[size_t(mp)], frames[size_t(member[q])],
                                grownStretch(p), grownStretch(q), a, b, merge, covered, t0, t1))
                    in.push_back({t0, t1, p});
            }
        }
        for (const size_t q : seen) near[q] = -1;
        if (in.empty() || !(std::hypot(b.x - a.x, b.y - a.y) > 0)) {
            kept.push_back(s);
            continue;
        }
        std::sort(in.begin(), in.end());
        double from = 0;   // the start of the next piece outside every box
        size_t i = 0;
        while (i < in.size()) {
            const double lo = in[i].t0;
            double hi = in[i].t1;
            size_t last = in[i].box;   // the box the group ends on so far
            // Boxes that overlap, or stand so close that the piece between them keeps within
            // `merge` of both (a slot between stacked labels), are one.
            for (++i; i < in.size(); ++i) {
                const bool overlaps = in[i].t0 <= hi;
                if (!overlaps && !(BoxDistance(boxes[in[i].box], at(hi)) <= merge &&
                                   BoxDistance(boxes[last], at(in[i].t0)) <= merge))
                    break;
                if (in[i].t1 > hi) hi = in[i].t1, last = in[i].box;
            }
            if (lo > from) kept.push_back({at(from).x, at(from).y, at(lo).x, at(lo).y});
            from = std::max(from, hi);
        }
        if (from < 1) kept.push_back({at(from).x, at(from).y, b.x, b.y});
    }
    spans.swap(kept);
}
