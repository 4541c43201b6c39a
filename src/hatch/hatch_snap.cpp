#include "hatch/hatch_snap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "hatch/hatch_region.h"
#include "render/canvas.h"
#include "render/view.h"
#include "util/text_number.h"

namespace {

constexpr size_t kMaxGapCandidates = 256;

// How far outward (pixels) the entity may lie along the line: a line nearly parallel to a wall
// meets it far from where it met the wall's pixels.
constexpr double kOutwardPx = 64;
// How far inward (pixels) the entity may lie: a rounded pixel can stand on its far side, and a
// line meeting the entity at a shallow angle meets it well inside.
constexpr double kInwardPx = 64;
// Steps of the walk over the raster (pixels), and the last stretch before the entity that it
// leaves out: the entity's own pixel may lie either side of its exact line.
constexpr double kWalkStepPx = 0.5;
constexpr double kWalkEndPx = 0.5;
// Spans of the raster this short (pixels) are slivers where the line passes by a corner.
constexpr double kSliverPx = 0.5;
// The last stretch before the entity that a sliver's walk leaves out (pixels).
constexpr double kSliverEndPx = 0.25;
// The longest way (pixels) through an entity's pixels that joins two spans of a line.
constexpr double kInkJoinPx = 4096;

struct PixelFrame {
    double k, vs, left, bottom;
    int height;
    double X(double x) const { return (x / k - left) * vs; }
    double Y(double y) const { return height - (y / k - bottom) * vs; }
};

bool InsideBox(const std::array<GeoPoint, 4>& b, double x, double y) {
    int pos = 0;
    for (size_t i = 0; i < 4; ++i) {
        const GeoPoint a = b[i], c = b[(i + 1) % 4];
        pos += (c.x - a.x) * (y - a.y) - (c.y - a.y) * (x - a.x) > 0;
    }
    return pos == 0 || pos == 4;
}

PixelFrame FrameOf(const SnapContext& c) {
    return {c.index.ToDrawing(), c.g.VScale, c.g.VLeft, c.g.VBottom, c.g.VHeight};
}

// An end on the view's edge is where the view cut the region: it stays.
bool AtViewEdge(const SnapContext& c, const PixelFrame& f, double ex, double ey) {
    const int w = c.raster ? c.raster->Width() : c.g.VWidth;
    const int h = c.raster ? c.raster->Height() : c.g.VHeight;
    const double epx = f.X(ex), epy = f.Y(ey);
    return epx < 0.75 || epy < 0.75 || epx > w - 1.75 || epy > h - 1.75;
}

// False when the raster shows, between the end and the entity, an unfilled pixel after a
// drawn one: the line has left the region across a border into another.
// With `strict`, any pixel that is neither fill, outline nor border fails.
bool WalkStaysInside(const Canvas& raster, const PixelFrame& f, double ex, double ey, GeoPoint p,
                     bool strict, double endPx = kWalkEndPx) {
    const double x0 = f.X(ex), y0 = f.Y(ey), x1 = f.X(p.x), y1 = f.Y(p.y);
    const double len = std::hypot(x1 - x0, y1 - y0);
    if (!(len > endPx)) return true;
    const uint32_t blue = PixelFromColor(kHatchFill), red = PixelFromColor(kHatchTraced);
    const uint32_t black = PixelFromColor(kHatchBorder);
    const uint32_t* bits = raster.Bits();
    const int w = raster.Width(), h = raster.Height();
    bool seenBorder = false;
    const int steps = int((len - endPx) / kWalkStepPx);
    for (int i = 1; i <= steps; ++i) {
        const double t = i * kWalkStepPx / len;
        const int px = RoundHalf(x0 + (x1 - x0) * t), py = RoundHalf(y0 + (y1 - y0) * t);
        if (px < 0 || py < 0 || px >= w || py >= h) return false;
        const uint32_t v = bits[size_t(py) * size_t(w) + size_t(px)] & 0xFFFFFFu;
        if (v == black)
            seenBorder = true;
        else if (v != blue && v != red && (seenBorder || strict))
            return false;
    }
    return true;
}

// True when an entity other than `hit` ends within `reach` of the way from the raster end to
// the entity: only through such a gap can the way leave the region. Ends shared by two
// primitives (a corner, a door jamb meeting its wall) are no gap.
bool FreeEndNear(const SnapContext& c, const std::vector<int32_t>& near, int32_t hit, double ex,
                 double ey, GeoPoint p, double reach) {
    const std::vector<GeoPrim>& prims = c.index.Prims();
    const GeoPrim path = MakeSegment(ex, ey, p.x, p.y);
    auto endsOf = [](const GeoPrim& q, GeoPoint out[2]) {
        if (q.kind == GeoPrim::Segment) {
            out[0] = {q.x1, q.y1};
            out[1] = {q.x2, q.y2};
            return 2;
        }
        if (std::fabs(q.sweep) >= 2 * 3.14159265358979 - 1e-12) return 0;
        out[0] = ArcPointAt(q, q.start);
        out[1] = ArcPointAt(q, q.start + q.sweep);
        return 2;
    };
    const double touch = reach * 1e-3;
    // Among many entities (a dense hatch beside this one) the pairwise test would take long:
    // say a free end may be there, which only keeps the end from moving far.
    if (near.size() > kMaxGapCandidates) return true;
    for (const int32_t i : near) {
        if (i == hit) continue;
        const GeoPrim& q = prims[size_t(i)];
        if (q.text && !c.textIslands) continue;
        GeoPoint ends[2];
        const int n = endsOf(q, ends);
        for (int k = 0; k < n; ++k) {
            if (DistanceTo(path, ends[k].x, ends[k].y) > reach) continue;
            bool shared = false;
            for (const int32_t j : near) {
                if (j == i) continue;
                const GeoPrim& o = prims[size_t(j)];
                if (o.text && !c.textIslands) continue;
                if (DistanceTo(o, ends[k].x, ends[k].y) <= touch) {
                    shared = true;
                    break;
                }
            }
            if (!shared) return true;
        }
    }
    return false;
}

// True when every point from a to b lies within `reach` of an entity that bounds: the way
// runs through the drawn pixels of an entity (past the free end of a line, along a curve it
// grazes), not across a region between entities.
bool AlongInk(const SnapContext& c, GeoPoint a, GeoPoint b, double reach, double step) {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const int n = int(std::ceil(len / step));
    for (int i = 0; i <= n; ++i) {
        const double t = n > 0 ? double(i) / n : 0;
        const double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
        bool inked = false;
        for (const int32_t j : c.index.Query(x - reach, y - reach, x + reach, y + reach)) {
            const GeoPrim& p = c.index.Prims()[size_t(j)];
            if ((!p.text || c.textIslands) && DistanceTo(p, x, y) <= reach) {
                inked = true;
                break;
            }
        }
        if (!inked) return false;
    }
    return true;
}

}   // namespace

namespace {

// The first crossing of the line (ex, ey) + s (ux, uy) with an entity that bounds, for s in
// [-back, ahead].
struct Crossing {
    int32_t prim = -1;
    double s = 0;
    GeoPoint p;
};

Crossing FirstCrossing(const SnapContext& c, double ex, double ey, double ux, double uy,
                       double back, double ahead, bool texts = true) {
    const double qx1 = ex - ux * back, qy1 = ey - uy * back;
    const double qx2 = ex + ux * ahead, qy2 = ey + uy * ahead;
    thread_local std::vector<GeoCrossing> hits;
    Crossing best;
    best.s = ahead;
    for (const int32_t i : c.index.Query(std::min(qx1, qx2), std::min(qy1, qy2), std::max(qx1, qx2),
                                         std::max(qy1, qy2))) {
        const GeoPrim& p = c.index.Prims()[size_t(i)];
        if (p.text && (!c.textIslands || !texts)) continue;
        hits.clear();
        LineCrossings(p, ex, ey, ux, uy, hits);
        for (const GeoCrossing& k : hits)
            if (k.s >= -back && k.s <= best.s) best = {i, k.s, k.p};
    }
    return best;
}

// How far (drawing units, up to `limit`) the line runs on from (ex, ey) within `reach` of
// entities that bound: a line nearly parallel to a wall runs along its pixels.
double InkRun(const SnapContext& c, double ex, double ey, double ux, double uy, double reach,
              double step, double limit) {
    double s = 0;
    while (s + step <= limit && AlongInk(c, {ex + ux * s, ey + uy * s},
                                         {ex + ux * (s + step), ey + uy * (s + step)}, reach, step))
        s += step;
    return s;
}

// Where the line leaves the view's pixels going outward: its parameter, or none ahead.
double ViewExit(const PixelFrame& f, int w, int h, double ex, double ey, double ux, double uy) {
    // Pixels per drawing unit along the line, in each axis (pixel rows run down).
    const double vx = ux * f.vs / f.k, vy = -uy * f.vs / f.k;
    const double x = f.X(ex), y = f.Y(ey);
    double s = 1e300;
    if (vx > 0) s = std::min(s, (w - 1 - x) / vx);
    if (vx < 0) s = std::min(s, -x / vx);
    if (vy > 0) s = std::min(s, (h - 1 - y) / vy);
    if (vy < 0) s = std::min(s, -y / vy);
    return s;
}

// True when the end may move from (ex, ey) to the crossing `k` ahead of it or behind: near
// enough, or along a way that leaves the region nowhere.
bool MayReach(const SnapContext& c, const PixelFrame& f, double ex, double ey, const Crossing& k,
              bool sliver) {
    const double px = f.k / f.vs, r = kSnapReachPx * px;
    const bool near = DistanceTo(c.index.Prims()[size_t(k.prim)], ex, ey) <= r;
    if (!c.raster || k.s <= 0) return near;
    // A sliver's end is a touch of the traced outline, on either side of the entity it
    // passes: farther than the reach, only over the region's own pixels, nearly to the entity.
    if (sliver && !near) return WalkStaysInside(*c.raster, f, ex, ey, k.p, true, kSliverEndPx);
    // Nothing crosses the way there (the crossing is the first), so it can only leave the
    // region through a gap between two entities, which has a free end of one beside it.
    thread_local std::vector<int32_t> around;
    const auto& q = c.index.Query(std::min(ex, k.p.x) - r, std::min(ey, k.p.y) - r,
                                  std::max(ex, k.p.x) + r, std::max(ey, k.p.y) + r);
    around.assign(q.begin(), q.end());
    const bool gapless = !FreeEndNear(c, around, k.prim, ex, ey, k.p, 1.5 * px);
    if (near) return gapless || WalkStaysInside(*c.raster, f, ex, ey, k.p, false);
    // Farther than the reach: only along a way the raster shows as the region's outline or
    // border all through (a wall's band narrower than a pixel or two, met at a shallow angle,
    // ends its raster pixels early), or one that runs along the drawn pixels of entities all
    // the way and leaves the region nowhere (a line nearly parallel to a wall).
    if (WalkStaysInside(*c.raster, f, ex, ey, k.p, true) ||
        (AlongInk(c, {ex, ey}, k.p, r, px / 2) &&
         (gapless || WalkStaysInside(*c.raster, f, ex, ey, k.p, false))))
        return true;
    // Or one that leaves the region nowhere and runs along an entity's pixels first, then on
    // over the raster with nothing drawn in the way (a line nearly parallel to a wall that
    // draws slowly away from it towards the next one).
    if (!gapless) return false;
    const double ux = (k.p.x - ex) / k.s, uy = (k.p.y - ey) / k.s;
    const double run = InkRun(c, ex, ey, ux, uy, r, px / 2, k.s);
    return run > 0 && WalkStaysInside(*c.raster, f, ex + ux * run, ey + uy * run, k.p, false);
}

}   // namespace

bool SnapEnd(const SnapContext& c, double ex, double ey, double ux, double uy, double maxInward,
             double maxOutward, GeoPoint& out, bool sliver) {
    const PixelFrame f = FrameOf(c);
    if (!(f.vs > 0) || !(f.k > 0)) return false;
    const double px = f.k / f.vs;   // drawing units per pixel
    const int w = c.raster ? c.raster->Width() : c.g.VWidth;
    const int h = c.raster ? c.raster->Height() : c.g.VHeight;
    if (AtViewEdge(c, f, ex, ey)) {
        // Unless an entity crosses the line within reach before the edge: that bounds the
        // span. (A text box there is the caller's: whether the end lies in it decides.)
        const Crossing k =
            FirstCrossing(c, ex, ey, ux, uy, std::min(maxInward, kSnapReachPx * px), 0, false);
        if (k.prim < 0) return false;
        out = k.p;
        return true;
    }

    // From well inside the span outward: no entity crosses a span's inside, but where the
    // raster end stands a little outside an entity's exact line (a rounded pixel), a line
    // meeting it at a shallow angle meets it well inside the raster end.
    const double back = std::min(maxInward, kInwardPx * px);
    double ahead = std::max(maxOutward, kOutwardPx * px);
    Crossing k = FirstCrossing(c, ex, ey, ux, uy, back, ahead);
    if (k.prim < 0) {
        // A line nearly parallel to an entity meets it as far on as it runs along its pixels.
        const double run = InkRun(c, ex, ey, ux, uy, kSnapReachPx * px, px / 2, kInkJoinPx * px);
        if (run + px > ahead) {
            ahead = run + px;
            k = FirstCrossing(c, ex, ey, ux, uy, back, ahead);
        }
    }
    // Running along an entity's pixels out of the view: the view's edge cuts the region there.
    // Nothing crosses the way there; it may leave the region only through a gap, which has a
    // free end beside it, or where the raster shows it crossing a border.
    const double exit = ViewExit(f, w, h, ex, ey, ux, uy);
    if (exit <= ahead && (k.prim < 0 || k.s > exit)) {
        const GeoPoint e{ex + ux * exit, ey + uy * exit};
        if (!c.raster || !AlongInk(c, {ex, ey}, e, kSnapReachPx * px, px / 2)) return false;
        if (!WalkStaysInside(*c.raster, f, ex, ey, e, false)) {
            const double r = kSnapReachPx * px;
            thread_local std::vector<int32_t> around;
            const auto& q = c.index.Query(std::min(ex, e.x) - r, std::min(ey, e.y) - r,
                                          std::max(ex, e.x) + r, std::max(ey, e.y) + r);
            around.assign(q.begin(), q.end());
            if (FreeEndNear(c, around, -1, ex, ey, e, 1.5 * px)) return false;
        }
        out = e;
        return true;
    }
    if (k.prim < 0 || !MayReach(c, f, ex, ey, k, sliver)) return false;
    out = k.p;
    return true;
}

namespace {

// True when the snapping of one hatch has done all the work it may (see kMaxSnapWork).
bool OverBudget(const SnapContext& c, size_t workStart) {
    return c.index.Examined() - workStart > kMaxSnapWork;
}

// True when q starts on p's line, ahead of p, running the same way.
bool SameLine(const HatchSegment& p, const HatchSegment& q) {
    const double dx = p.x2 - p.x1, dy = p.y2 - p.y1, len = std::hypot(dx, dy);
    const double gx = q.x1 - p.x2, gy = q.y1 - p.y2, gap = std::hypot(gx, gy);
    const double qx = q.x2 - q.x1, qy = q.y2 - q.y1;
    return len > 0 && qx * dx + qy * dy > 0 &&
           std::fabs(gx * dy - gy * dx) <= 1e-9 * len * std::max(gap, len);
}

// True when an entity (that bounds) crosses the open stretch from a to b.
bool Blocked(const SnapContext& c, GeoPoint a, GeoPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (!(len > 0)) return false;
    thread_local std::vector<GeoCrossing> hits;
    for (const int32_t i : c.index.Query(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                         std::max(a.y, b.y))) {
        const GeoPrim& p = c.index.Prims()[size_t(i)];
        if (p.text && !c.textIslands) continue;
        hits.clear();
        LineCrossings(p, a.x, a.y, dx / len, dy / len, hits);
        for (const GeoCrossing& k : hits)
            if (k.s >= 0 && k.s <= len) return true;
    }
    return false;
}

// Spans that an entity crosses inside (the traced outline cut a corner of it by a pixel or
// less: a wall's end, a text box's corner) are split where it crosses; a piece between two
// crossings shorter than `drop` is the corner itself and goes. Crossings within the reach of
// an end are the snap's.
void SplitAtCrossings(const SnapContext& c, std::vector<HatchSegment>& segs, double px,
                      size_t workStart) {
    const double reach = kSnapReachPx * px, drop = 2 * reach;
    std::vector<HatchSegment> out;
    std::vector<double> at;
    thread_local std::vector<GeoCrossing> hits;
    for (const HatchSegment& s : segs) {
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len = std::hypot(dx, dy);
        const double chunk = std::max(32 * px, len / 256);
        at.clear();
        // Along the span a piece at a time, so that a long one asks for no more than it meets.
        for (double t0 = 0; len > 0 && t0 < len && !OverBudget(c, workStart); t0 += chunk) {
            const double t1 = std::min(len, t0 + chunk);
            const double ax = s.x1 + dx * t0 / len, ay = s.y1 + dy * t0 / len;
            const double bx = s.x1 + dx * t1 / len, by = s.y1 + dy * t1 / len;
            for (const int32_t i : c.index.Query(std::min(ax, bx), std::min(ay, by),
                                                 std::max(ax, bx), std::max(ay, by))) {
                const GeoPrim& p = c.index.Prims()[size_t(i)];
                if (p.text && !c.textIslands) continue;
                hits.clear();
                LineCrossings(p, s.x1, s.y1, dx / len, dy / len, hits);
                for (const GeoCrossing& k : hits)
                    if (k.s > reach && k.s < len - reach) at.push_back(k.s);
            }
        }
        if (at.empty()) {
            out.push_back(s);
            continue;
        }
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
        at.insert(at.begin(), 0);
        at.push_back(len);
        for (size_t j = 0; j + 1 < at.size(); ++j) {
            const bool inner = j > 0 && j + 2 < at.size();
            if (at[j + 1] - at[j] <= 1e-9 * len || (inner && at[j + 1] - at[j] < drop)) continue;
            out.push_back({s.x1 + dx * at[j] / len, s.y1 + dy * at[j] / len,
                           s.x1 + dx * at[j + 1] / len, s.y1 + dy * at[j + 1] / len});
        }
    }
    segs.swap(out);
}

// Spans of one line that the raster split apart with no entity between become one: `gapMax`
// or less from each other (a spike of the traced outline), or farther while the way between
// runs through an entity's drawn pixels (a line passing just beyond a free end, or grazing a
// circle). Only spans of the region join: nothing reaches into a neighbouring one.
void JoinSplitSpans(const SnapContext& c, std::vector<HatchSegment>& segs, double gapMax,
                    size_t workStart) {
    size_t out = 0;
    for (size_t i = 0; i < segs.size(); ++i) {
        if (out > 0 && !OverBudget(c, workStart)) {
            HatchSegment& p = segs[out - 1];
            const HatchSegment& q = segs[i];
            const double dx = p.x2 - p.x1, dy = p.y2 - p.y1, len = std::hypot(dx, dy);
            const double gx = q.x1 - p.x2, gy = q.y1 - p.y2, gap = std::hypot(gx, gy);
            const bool sameLine = SameLine(p, q);
            // Overlapping (an end snapped over the gap) or close with nothing between; spans
            // that meet at an entity (both sides of a line) stay apart.
            const bool overlap = (gx * dx + gy * dy) / len < -1e-9 * len;
            // The gap is searched a pixel further either way: the entity's exact line may lie
            // just outside its pixels.
            const double ux = dx / len * gapMax, uy = dy / len * gapMax;
            auto free = [&] { return !Blocked(c, {p.x2 - ux, p.y2 - uy}, {q.x1 + ux, q.y1 + uy}); };
            if (sameLine &&
                (overlap || (gapMax > 0 && gap <= gapMax && free()) ||
                 (gapMax > 0 && gap <= kInkJoinPx * gapMax && free() &&
                  AlongInk(c, {p.x2, p.y2}, {q.x1, q.y1}, kSnapReachPx * gapMax, gapMax / 2)))) {
                if ((q.x2 - p.x2) * dx + (q.y2 - p.y2) * dy > 0) {
                    p.x2 = q.x2;
                    p.y2 = q.y2;
                }
                continue;
            }
        }
        segs[out++] = segs[i];
    }
    segs.resize(out);
}

}   // namespace

namespace {

// A sliver of a span, half a pixel or less, where the line passes close by a corner: the
// raster may show it straddling the entity where the line enters the region, so that one end
// found no entity outward and the other went back onto that entity. Then the entity is the
// entry: the end that found none goes there, and the other goes on outward to where the line
// leaves (never into a text island). True when both ends are placed so (a and b set); else a
// and b stay as they are.
bool EnterAtSliver(const SnapContext& c, const HatchSegment& s, double ux, double uy, double ahead,
                   bool movedA, GeoPoint& a, GeoPoint& b) {
    const GeoPoint ra{s.x1, s.y1}, rb{s.x2, s.y2};
    // The moved end P with its outward direction, and the other end O.
    const GeoPoint p = movedA ? ra : rb, o = movedA ? rb : ra, t = movedA ? a : b;
    const double vx = movedA ? -ux : ux, vy = movedA ? -uy : uy;
    const PixelFrame f = FrameOf(c);
    // Only an end that went inward, not past the other one; the other not at the view's edge.
    if ((t.x - p.x) * vx + (t.y - p.y) * vy >= 0 || (t.x - o.x) * vx + (t.y - o.y) * vy <= 0 ||
        AtViewEdge(c, f, o.x, o.y))
        return false;
    GeoPoint q;
    if (!SnapEnd(c, p.x, p.y, vx, vy, 0, ahead, q) || (q.x - t.x) * vx + (q.y - t.y) * vy <= 0)
        return false;
    if (c.textIslands)
        for (const auto& box : c.index.TextBoxes())
            if (InsideBox(box, (t.x + q.x) / 2, (t.y + q.y) / 2)) return false;
    (movedA ? b : a) = t;
    (movedA ? a : b) = q;
    return true;
}

// The text boxes that meet an area, in a coarse grid, for asking which box holds a point.
class BoxGrid {
public:
    BoxGrid(const std::vector<std::array<GeoPoint, 4>>& boxes, double x1, double y1, double x2,
            double y2)
        : boxes_(boxes), x1_(x1), y1_(y1) {
        const double w = x2 - x1, h = y2 - y1;
        if (!(w >= 0) || !(h >= 0) || !std::isfinite(w) || !std::isfinite(h)) return;
        cell_ = std::max({w, h, 1e-9}) / kCells;
        start_.assign(kCells * kCells + 1, 0);
        // Two passes: count each cell's boxes, then place them.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int32_t> at;
            if (pass == 1) {
                for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
                items_.resize(size_t(start_.back()));
                at.assign(start_.begin(), start_.end() - 1);
            }
            for (size_t b = 0; b < boxes_.size(); ++b) {
                int cx1, cy1, cx2, cy2;
                if (!Cells(boxes_[b], cx1, cy1, cx2, cy2)) continue;
                for (int cy = cy1; cy <= cy2; ++cy)
                    for (int cx = cx1; cx <= cx2; ++cx) {
                        const size_t cellNo = size_t(cy) * kCells + size_t(cx);
                        if (pass == 0)
                            ++start_[cellNo + 1];
                        else
                            items_[size_t(at[cellNo]++)] = int32_t(b);
                    }
            }
        }
    }

    // The box that holds (x, y), or none.
    const std::array<GeoPoint, 4>* Holding(double x, double y) const {
        if (start_.empty()) return nullptr;
        const double fx = (x - x1_) / cell_, fy = (y - y1_) / cell_;
        // The far sides belong to the last cells: the area is that of the ends themselves.
        if (!(fx >= 0 && fy >= 0 && fx <= kCells && fy <= kCells)) return nullptr;
        const size_t cellNo =
            size_t(std::min(int(fy), kCells - 1)) * kCells + size_t(std::min(int(fx), kCells - 1));
        for (int32_t i = start_[cellNo]; i < start_[cellNo + 1]; ++i)
            if (InsideBox(boxes_[size_t(items_[size_t(i)])], x, y))
                return &boxes_[size_t(items_[size_t(i)])];
        return nullptr;
    }

private:
    static constexpr int kCells = 64;
    bool Cells(const std::array<GeoPoint, 4>& b, int& cx1, int& cy1, int& cx2, int& cy2) const {
        double bx1 = b[0].x, by1 = b[0].y, bx2 = b[0].x, by2 = b[0].y;
        for (const GeoPoint& p : b) {
            bx1 = std::min(bx1, p.x), by1 = std::min(by1, p.y);
            bx2 = std::max(bx2, p.x), by2 = std::max(by2, p.y);
        }
        if (!std::isfinite(bx1 + by1 + bx2 + by2)) return false;
        auto cell = [&](double v, double o) {
            return int(std::clamp(std::floor((v - o) / cell_), -1.0, double(kCells)));
        };
        cx1 = std::max(cell(bx1, x1_), 0), cy1 = std::max(cell(by1, y1_), 0);
        cx2 = std::min(cell(bx2, x1_), kCells - 1), cy2 = std::min(cell(by2, y1_), kCells - 1);
        return cx1 <= cx2 && cy1 <= cy2;
    }
    const std::vector<std::array<GeoPoint, 4>>& boxes_;
    double x1_, y1_, cell_ = 1;
    std::vector<int32_t> start_, items_;
};

// Where the line from (ex, ey) going inward, against (ux, uy), leaves the box that holds the
// end: the parameter behind the end (positive), or a negative value if it does not.
double LeaveBoxInward(const std::array<GeoPoint, 4>& box, double ex, double ey, double ux,
                      double uy) {
    double best = -1;
    thread_local std::vector<GeoCrossing> hits;
    for (size_t j = 0; j < 4; ++j) {
        const GeoPrim e = MakeSegment(box[j].x, box[j].y, box[(j + 1) % 4].x, box[(j + 1) % 4].y);
        hits.clear();
        LineCrossings(e, ex, ey, -ux, -uy, hits);
        for (const GeoCrossing& k : hits)
            if (k.s >= 0 && (best < 0 || k.s < best)) best = k.s;
    }
    return best;
}

}   // namespace

void SnapSegments(const SnapContext& c, std::vector<HatchSegment>& segs, SnapCounts* counts) {
    if (!(c.g.VScale > 0)) return;
    // A drawing whose scale is no positive number (a hostile file) keeps the raster's ends.
    const double px = c.index.ToDrawing() / c.g.VScale;
    if (!(px > 0) || !std::isfinite(px)) return;
    // Dense hatches beside dense hatches put thousands of lines near every span: past this
    // much work the remaining spans keep the raster's ends, so a click always ends soon.
    const size_t workStart = c.index.Examined();
    JoinSplitSpans(c, segs, px, workStart);
    SplitAtCrossings(c, segs, px, workStart);
    // The raster's gap to the span before and after on the same line: the entity that split
    // them lies in it, however far a line nearly parallel to it runs along its pixels.
    const std::vector<HatchSegment> raster = segs;
    auto gapTo = [&](size_t i, size_t j) {
        const HatchSegment &p = raster[std::min(i, j)], &q = raster[std::max(i, j)];
        return SameLine(p, q) ? std::hypot(q.x1 - p.x2, q.y1 - p.y2) + px : 0.0;
    };
    // A raster end inside a text box (the painted island's pixels rounded off a corner) goes
    // back to where the line leaves the box; a span wholly inside one goes.
    std::unique_ptr<BoxGrid> boxes;
    if (c.textIslands && !c.index.TextBoxes().empty() && !segs.empty()) {
        double x1 = segs[0].x1, y1 = segs[0].y1, x2 = x1, y2 = y1;
        for (const HatchSegment& s : segs) {
            x1 = std::min({x1, s.x1, s.x2}), y1 = std::min({y1, s.y1, s.y2});
            x2 = std::max({x2, s.x1, s.x2}), y2 = std::max({y2, s.y1, s.y2});
        }
        boxes = std::make_unique<BoxGrid>(c.index.TextBoxes(), x1, y1, x2, y2);
    }
    // A span that goes is left empty here and taken out after the loop.
    bool dropped = false;
    auto goes = [&](HatchSegment& s) {
        s = {s.x1, s.y1, s.x1, s.y1};
        dropped = true;
        if (counts) counts->kept += 2;
    };
    const PixelFrame frame = FrameOf(c);
    for (size_t i = 0; i < segs.size(); ++i) {
        if (OverBudget(c, workStart)) {
            if (counts) counts->kept += int(2 * (segs.size() - i));
            break;
        }
        HatchSegment& s = segs[i];
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
        const double len = std::hypot(dx, dy);
        if (!(len > 0)) continue;
        const double ux = dx / len, uy = dy / len;
        GeoPoint a{s.x1, s.y1}, b{s.x2, s.y2};
        const double before = i > 0 ? gapTo(i - 1, i) : 0;
        const double after = i + 1 < segs.size() ? gapTo(i, i + 1) : 0;
        const auto* boxA = boxes ? boxes->Holding(s.x1, s.y1) : nullptr;
        const auto* boxB = boxes ? boxes->Holding(s.x2, s.y2) : nullptr;
        const double backA = boxA ? LeaveBoxInward(*boxA, s.x1, s.y1, -ux, -uy) : -1;
        const double backB = boxB ? LeaveBoxInward(*boxB, s.x2, s.y2, ux, uy) : -1;
        if ((boxA && (backA < 0 || backA >= len)) || (boxB && (backB < 0 || backB >= len)) ||
            (boxA && boxB && backA + backB >= len)) {
            goes(s);
            continue;
        }
        const bool sliver = len <= kSliverPx * px;
        bool ma = boxA ? true : SnapEnd(c, s.x1, s.y1, -ux, -uy, len / 2, before, a, sliver);
        bool mb = boxB ? true : SnapEnd(c, s.x2, s.y2, ux, uy, len / 2, after, b, sliver);
        if (boxA) a = {s.x1 + ux * backA, s.y1 + uy * backA};
        if (boxB) b = {s.x2 - ux * backB, s.y2 - uy * backB};
        if (ma != mb && !boxA && !boxB && sliver &&
            EnterAtSliver(c, s, ux, uy, ma ? before : after, ma, a, b))
            ma = mb = true;
        // A sliver with an end that found no entity is a touch of the outline, not a line.
        if (sliver && ((!ma && !AtViewEdge(c, frame, s.x1, s.y1)) ||
                       (!mb && !AtViewEdge(c, frame, s.x2, s.y2)))) {
            goes(s);
            continue;
        }
        // Ends that would pass each other keep the raster's.
        if ((b.x - a.x) * ux + (b.y - a.y) * uy <= 0) {
            if (counts) counts->kept += 2;
            continue;
        }
        s = {a.x, a.y, b.x, b.y};
        if (counts) {
            counts->snapped += int(ma) + int(mb);
            counts->kept += int(!ma) + int(!mb);
        }
    }
    if (dropped)
        segs.erase(
            std::remove_if(segs.begin(), segs.end(),
                           [](const HatchSegment& s) { return s.x1 == s.x2 && s.y1 == s.y2; }),
            segs.end());
    // An end snapped across a raster gap onto the entity beyond covers the next span.
    JoinSplitSpans(c, segs, 0, workStart);
}
