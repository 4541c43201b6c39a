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
        for (const RegionEdge& e : l.edges) {
            grow(e.a);
            if (e.arc < 0) continue;
            // A few points along the piece and its sagitta: the bulge stays inside the box.
            const GeoPrim& p = r_.arcs[size_t(e.arc)];
            const double d = std::fabs(e.tb - e.ta);
            const double sag = std::fabs(p.r) * std::max(1.0, std::fabs(p.flat)) *
                               (1 - std::cos(std::min(d, std::numbers::pi) / 8));
            for (int i = 0; i <= 8; ++i) {
                const GeoPoint q = ArcPointAt(p, e.ta + (e.tb - e.ta) * i / 8);
                grow({q.x - sag, q.y - sag});
                grow({q.x + sag, q.y + sag});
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
    if (M > 0 && std::isfinite(M)) {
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

void RegionClipper::Spans(GeoPoint o, double ux, double uy, std::vector<LineSpan>& out) {
    out.clear();
    t_.clear();
    for (size_t li = 0; li < r_.loops.size(); ++li) {
        const Box& b = boxes_[li];
        int pos = 0, neg = 0;
        for (const GeoPoint c : {GeoPoint{b.x1, b.y1}, GeoPoint{b.x2, b.y1}, GeoPoint{b.x1, b.y2},
                                 GeoPoint{b.x2, b.y2}}) {
            const double s = SideOf(c, o, ux, uy);
            pos += s > 0, neg += s < 0;
        }
        if (pos == 4 || neg == 4) continue;   // the loop lies on one side: no crossing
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

// Where displayed entities cross the inside of the segment from a to b: its parameters
// (0 to len), sorted. The index is asked along the segment piece by piece, so a long slanted
// line does not look at the whole box it spans.
void CrossingsAlong(const EntityIndex& index, bool texts, GeoPoint a, GeoPoint b, double pixel,
                    std::vector<double>& out) {
    out.clear();
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (!(len > 0) || !std::isfinite(len)) return;
    const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
    // The span's own ends lie on entities to a rounding of their coordinates; anything
    // farther in crosses it, however small the view shows it.
    const double size = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
    const double margin = std::min(1e-3 * pixel, 1e-9 * (1 + size)), step = 64 * pixel;
    const int pieces = int(std::min(4096.0, std::ceil(len / step)));
    std::vector<GeoCrossing> hits;
    for (int i = 0; i < pieces; ++i) {
        const double s0 = len * i / pieces, s1 = len * (i + 1) / pieces;
        const double x0 = a.x + ux * s0, y0 = a.y + uy * s0, x1 = a.x + ux * s1, y1 = a.y + uy * s1;
        for (const int32_t q : index.Query(std::min(x0, x1) - margin, std::min(y0, y1) - margin,
                                           std::max(x0, x1) + margin, std::max(y0, y1) + margin)) {
            const GeoPrim& p = index.Prims()[size_t(q)];
            if (p.text && !texts) continue;
            hits.clear();
            LineCrossings(p, a.x, a.y, ux, uy, hits);
            for (const GeoCrossing& c : hits)
                if (c.s > margin && c.s < len - margin) out.push_back(c.s);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(),
                          [&](double x, double y) { return y - x <= margin; }),
              out.end());
}

}   // namespace

int CutAtLostEntities(std::vector<HatchSegment>& spans, const EntityIndex& index, bool texts,
                      double pixel) {
    int cut = 0;
    std::vector<HatchSegment> kept;
    kept.reserve(spans.size());
    std::vector<double> at;
    for (const HatchSegment& s : spans) {
        const GeoPoint a{s.x1, s.y1}, b{s.x2, s.y2};
        CrossingsAlong(index, texts, a, b, pixel, at);
        if (at.empty()) {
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
        keep({a.x, a.y, a.x + ux * at.front(), a.y + uy * at.front()});
        keep({a.x + ux * at.back(), a.y + uy * at.back(), b.x, b.y});
    }
    spans.swap(kept);
    return cut;
}
