#include "hatch/hatch_spans.h"

#include "hatch/hatch_lines.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// Pixels: a crossing this near the click is at the click.
constexpr double kOnLine = 1e-9;
// Pixels: a span ending this near the click reaches on to it.
constexpr double kNearClick = 1;

}   // namespace

BoundaryCrossings::BoundaryCrossings(const std::vector<TPolyLineField>& PLN) {
    // How often each open end occurs: an end shared with another chain is not loose.
    std::map<std::pair<int, int>, int> ends;
    for (const TPolyLineField& c : PLN) {
        if (c.n < 2 || c.p.front() == c.p.back()) continue;
        ++ends[{c.p.front().x, c.p.front().y}];
        ++ends[{c.p.back().x, c.p.back().y}];
    }
    for (const TPolyLineField& c : PLN) {
        if (c.n < 2) continue;
        for (int i = 0; i + 1 < c.n; ++i) {
            const TPolyField a = c.p[size_t(i)], b = c.p[size_t(i) + 1];
            if (a == b) continue;
            edges_.push_back({double(a.x), double(a.y), double(b.x), double(b.y)});
        }
        const TPolyField f = c.p.front(), l = c.p.back();
        if (f == l) continue;
        const bool loose = ends[{f.x, f.y}] % 2 == 1 || ends[{l.x, l.y}] % 2 == 1;
        if (loose) edges_.push_back({double(l.x), double(l.y), double(f.x), double(f.y)});
    }
    for (const Edge& e : edges_) {
        const bool first = &e == &edges_.front();
        minX = first ? std::min(e.ax, e.bx) : std::min({minX, e.ax, e.bx});
        maxX = first ? std::max(e.ax, e.bx) : std::max({maxX, e.ax, e.bx});
        minY = first ? std::min(e.ay, e.by) : std::min({minY, e.ay, e.by});
        maxY = first ? std::max(e.ay, e.by) : std::max({maxY, e.ay, e.by});
    }
}

void BoundaryCrossings::Pair(double x0, double y0, double dx, double dy, bool zeroPositive,
                             std::vector<LineSpan>& out) {
    out.clear();
    t_.clear();
    for (const Edge& e : edges_) {
        const double sa = (e.ax - x0) * dy - (e.ay - y0) * dx;
        const double sb = (e.bx - x0) * dy - (e.by - y0) * dx;
        const bool pa = zeroPositive ? sa >= 0 : sa > 0, pb = zeroPositive ? sb >= 0 : sb > 0;
        if (pa == pb) continue;
        const double ta = (e.ax - x0) * dx + (e.ay - y0) * dy;
        const double tb = (e.bx - x0) * dx + (e.by - y0) * dy;
        t_.push_back(sa == sb ? ta : ta + (tb - ta) * (sa / (sa - sb)));
    }
    std::sort(t_.begin(), t_.end());
    // A chord that closed a loose chain can still leave one crossing unpaired: it is dropped.
    const size_t pairs = t_.size() / 2;
    for (size_t i = 0; i < pairs; ++i) {
        const LineSpan s{t_[2 * i], t_[2 * i + 1]};
        if (s.t2 - s.t1 > 1e-9) out.push_back(s);   // not a touch, nor rounding
    }
}

void BoundaryCrossings::Spans(double x0, double y0, double dx, double dy, bool mustContain,
                              std::vector<LineSpan>& out) {
    Pair(x0, y0, dx, dy, true, out);
    // A span ending at the click holds it: the crossing there can come out a rounding
    // error beside it.
    auto holds = [](const std::vector<LineSpan>& v) {
        for (const LineSpan& s : v)
            if (s.t1 <= kOnLine && s.t2 >= -kOnLine) return true;
        return false;
    };
    if (!mustContain || holds(out)) return;
    // The click on an outline pixel, with the line along the outline: the points on the line
    // taken to the other side.
    std::vector<LineSpan> other;
    Pair(x0, y0, dx, dy, false, other);
    if (holds(other)) {
        out = std::move(other);
        return;
    }
    Pair(x0, y0, dx, dy, true, out);
    // The click's pixel just outside the outline drawn straight over a staircase: the span
    // ending within a pixel of it reaches on to the click.
    LineSpan* nearest = nullptr;
    auto gap = [](const LineSpan& o) { return o.t1 > 0 ? o.t1 : -o.t2; };
    for (LineSpan& o : out)
        if (gap(o) <= kNearClick && (!nearest || gap(o) < gap(*nearest))) nearest = &o;
    if (nearest) {
        nearest->t1 = std::min(nearest->t1, 0.0);
        nearest->t2 = std::max(nearest->t2, 0.0);
        return;
    }
    // Else the line holds the click's own pixel, which the fill reached (a corner pixel the
    // line leaves at once, or one the outline drawn straight over an arc's staircase left
    // out with the whole line). Joining the crossings either side of the click would span
    // what lies beyond the outline there: a room beside a wall clicked on its face.
    if (edges_.empty() || x0 < minX - 1 || x0 > maxX + 1 || y0 < minY - 1 || y0 > maxY + 1) return;
    const LineSpan own{-kNearClick / 2, kNearClick / 2};
    out.insert(std::lower_bound(out.begin(), out.end(), own,
                                [](const LineSpan& a, const LineSpan& b) { return a.t1 < b.t1; }),
               own);
}

namespace {

// A family's lines in pixels: direction (dx, dy), and (nx, ny) from one line to the next on
// the a + 90 degree side; lines kLo to kHi can meet the edges' box.
struct FamilyGeometry {
    double dx = 0, dy = 0, nx = 0, ny = 0;
    double kLo = 0, kHi = 0;
    bool usable = false;
};

FamilyGeometry Geometry(const BoundaryCrossings& bc, const UnitGval& g, int cx, int cy, double d,
                        double a) {
    FamilyGeometry f;
    const double step = d * g.VScale;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(a)) return f;
    // Pixels run down: the view's direction (cos a, sin a) is (cos a, -sin a) in pixels.
    double ca = std::cos(a), sa = std::sin(a);
    if (std::fabs(ca) < 1e-15) ca = 0;
    if (std::fabs(sa) < 1e-15) sa = 0;
    f.dx = ca;
    f.dy = -sa;
    f.nx = -sa * step;
    f.ny = -ca * step;
    double lo = 0, hi = 0;   // reach of the box along the unit normal
    if (bc.minX <= bc.maxX) {
        for (const double x : {bc.minX, bc.maxX})
            for (const double y : {bc.minY, bc.maxY}) {
                const double t = (x - cx) * -sa + (y - cy) * -ca;
                lo = std::min(lo, t);
                hi = std::max(hi, t);
            }
    }
    const double slack = 1e-9 * (1 + hi - lo);   // a line through a corner still counts
    f.kLo = std::ceil((lo - slack) / step);
    f.kHi = std::floor((hi + slack) / step);
    f.usable = std::isfinite(f.kLo) && std::isfinite(f.kHi);
    return f;
}

}   // namespace

double FamilyLineCount(const BoundaryCrossings& bc, const UnitGval& g, int cx, int cy, double d,
                       double a) {
    const FamilyGeometry f = Geometry(bc, g, cx, cy, d, a);
    return f.usable ? f.kHi - f.kLo + 1 : HUGE_VAL;
}

bool FamilySpans(BoundaryCrossings& bc, const UnitGval& g, int cx, int cy, int w, int h, double d,
                 double a, double toDrawing, const EscPoll& esc, std::vector<HatchSegment>& lines,
                 bool* clickSpan, bool holdClick) {
    if (clickSpan) *clickSpan = false;
    const FamilyGeometry fam = Geometry(bc, g, cx, cy, d, a);
    if (!fam.usable) return true;
    const double dx = fam.dx, dy = fam.dy, nx = fam.nx, ny = fam.ny;
    auto misses = [&](double x0, double y0) {
        int pos = 0;
        const double corners[4][2] = {
            {0, 0}, {double(w), 0}, {double(w), double(h)}, {0, double(h)}};
        for (const auto& c : corners) pos += (c[0] - x0) * dy - (c[1] - y0) * dx >= 0;
        return pos == 0 || pos == 4;
    };
    std::vector<LineSpan> spans;
    auto line = [&](int64_t k) {
        const double x0 = cx + double(k) * nx, y0 = cy + double(k) * ny;
        if (misses(x0, y0)) return false;
        bc.Spans(x0, y0, dx, dy, k == 0 && holdClick, spans);
        for (const LineSpan& s : spans) {
            if (k == 0 && clickSpan && s.t1 <= 0 && s.t2 >= 0) *clickSpan = true;
            const double px1 = x0 + s.t1 * dx, py1 = y0 + s.t1 * dy;
            const double px2 = x0 + s.t2 * dx, py2 = y0 + s.t2 * dy;
            lines.push_back({g.ViewX(px1) * toDrawing, g.ViewY(py1) * toDrawing,
                             g.ViewX(px2) * toDrawing, g.ViewY(py2) * toDrawing});
        }
        return true;
    };
    line(0);
    if (EscIsDown(esc)) return false;
    for (const int side : {1, -1}) {
        const double last = side > 0 ? fam.kHi : fam.kLo;
        // Counted rather than measured, so a side ends even where the step is below the
        // coordinates' precision.
        for (int64_t k = side; double(k) * side <= last * side && lines.size() <= kMaxHatchSpans;
             k += side) {
            const bool hit = line(k);
            if (EscIsDown(esc)) return false;
            if (!hit) break;
        }
    }
    return true;
}
