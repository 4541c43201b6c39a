#include "hatch/region_finder.h"

#include <algorithm>
#include <cmath>

#include "drawing/entity_index.h"
#include "drawing/jgdata.h"
#include "hatch/hatch_gap.h"
#include "render/flood_fill.h"
#include "render/view.h"

namespace {

// The first raster round a click: this many pixels either way.
constexpr int kStartHalf = 128;
// White pixels kept round the drawing's box, so that its outside is one connected region.
constexpr int kOutsideMargin = 4;
// Coordinates beyond this many pixels are no grid position a raster can take.
constexpr double kMaxGridIndex = 1e15;

double LevelScale(int level) { return kRegionPxPerMm / double(int64_t(1) << level); }

// The drawing's box in view units: every primitive that bounds, texts included.
void MeasureExtents(const EntityIndex& index, double& x0, double& y0, double& x1, double& y1) {
    const double k = index.ToDrawing();
    x0 = y0 = 1;
    x1 = y1 = -1;
    for (const GeoPrim& p : index.Prims()) {
        double a = p.bx1 / k, b = p.bx2 / k, c = p.by1 / k, d = p.by2 / k;
        if (a > b) std::swap(a, b);
        if (c > d) std::swap(c, d);
        if (!(std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d)))
            continue;
        if (x0 > x1) {
            x0 = a, x1 = b, y0 = c, y1 = d;
            continue;
        }
        x0 = std::min(x0, a), x1 = std::max(x1, b);
        y0 = std::min(y0, c), y1 = std::max(y1, d);
    }
}

// A value in grid pixels, kept where int64 arithmetic on it cannot overflow.
int64_t GridIndex(double v) {
    return int64_t(std::clamp(std::round(v), -kMaxGridIndex, kMaxGridIndex));
}

// A chord (drawing units) as a closing line between pixels of the raster.
GapLine ChordOnRaster(const GapChord& c, const RasterView& v, double k) {
    auto px = [&](GeoPoint p) {
        return TPolyField{int32_t(std::clamp(std::lround(v.Col(p.x / k)), -1L << 24, 1L << 24)),
                          int32_t(std::clamp(std::lround(v.Row(p.y / k)), -1L << 24, 1L << 24))};
    };
    return GapLine{px(c.a), px(c.b), 0};
}

void DrawChords(Canvas& raster, const std::vector<GapChord>& chords, size_t n, const RasterView& v,
                double k) {
    std::vector<GapLine> lines;
    for (size_t i = 0; i < n && i < chords.size(); ++i) lines.push_back(ChordOnRaster(chords[i], v, k));
    DrawGapLines(raster, lines);
}

// True when a pixel of the chord's line lies on or beside a filled pixel.
bool ChordMeetsFill(const GapChord& c, const FoundRegion& f, double k) {
    for (const TPolyField& p : GapLinePixels(ChordOnRaster(c, f.view, k)))
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (f.Filled(p.x + dx, p.y + dy)) return true;
    return false;
}

}   // namespace

bool RegionFinder::SameScene(const RegionScene& s) const {
    return s.version == version_ && s.gap == gap_ && s.textIslands == texts_ && s.jg == jg_;
}

void RegionFinder::Invalidate() {
    for (Level& l : levels_) l.valid = false;
    found_ = FoundRegion{};
    version_ = ~uint64_t(0);
    gap_ = -1;
}

const Canvas& RegionFinder::Raster() const { return levels_[size_t(lastLevel_)].canvas; }

Canvas& RegionFinder::WorkingCopy() {
    const Level& L = levels_[size_t(lastLevel_)];
    const Canvas& src = L.canvas;
    if (workLevel_ == lastLevel_ && workStamp_ == L.stamp && work_.Width() == src.Width() &&
        work_.Height() == src.Height()) {
        // The copy differs from its raster only where the last hatch worked.
        if (workDirty_.right > workDirty_.left && workDirty_.bottom > workDirty_.top)
            work_.CopyRect(workDirty_.left, workDirty_.top, src, workDirty_);
    } else {
        work_ = src;   // into the buffer it has: a new one each click costs its page faults
    }
    workLevel_ = lastLevel_;
    workStamp_ = L.stamp;
    // A hatch fills, erodes and traces the region found and looks no further than its box.
    const CanvasRect& b = found_.box;
    workDirty_ = {b.left - 3, b.top - 3, b.right + 3, b.bottom + 3};
    return work_;
}

bool RegionFinder::Render(const RegionScene& s, int level, int64_t i0, int64_t j0, int w, int h) {
    Level& L = levels_[size_t(level)];
    if (L.valid && L.i0 == i0 && L.j0 == j0 && L.w == w && L.h == h) return true;
    const double R = LevelScale(level);
    UnitGval g = *s.g;
    g.VScale = R;
    g.VWidth = w;
    g.VHeight = h;
    g.VLeft = double(i0) / R;
    g.VBottom = double(j0 - 1) / R;
    g.VRight = g.VLeft + w / R;
    g.VTop = g.VBottom + h / R;
    g.GraAtt.SetPrintMode(true, 0, 0, 0);
    g.GraAtt.RegionPass = true;
    g.GraAtt.RegionTexts = !s.textIslands;
    L.canvas.Reshape(w, h);
    std::fill(L.canvas.Bits(), L.canvas.Bits() + size_t(w) * size_t(h),
              PixelFromColor(kHatchErased));
    if (s.boxes) {
        s.boxes->Select(*s.jg, g, CanvasRect{0, 0, w, h}, selection_);
        s.jg->GLDrawALL(g, L.canvas, &selection_);
    } else {
        s.jg->GLDrawALL(g, L.canvas);
    }
    ++renders_;
    L.stamp = ++stamps_;
    L.valid = false;
    L.chords.clear();
    if (g.IsEscDown()) return false;
    if (s.gap > 0 && s.index) {
        const double k = s.index->ToDrawing();
        const std::vector<GapChord> chords = FindGapChords(
            *s.index, std::min(g.VLeft * k, g.VRight * k), std::min(g.VBottom * k, g.VTop * k),
            std::max(g.VLeft * k, g.VRight * k), std::max(g.VBottom * k, g.VTop * k),
            s.gap * std::fabs(k));
        DrawChords(L.canvas, chords, chords.size(), RasterView(g), k);
        L.chords = chords;
    }
    L.i0 = i0, L.j0 = j0, L.w = w, L.h = h;
    L.valid = true;
    return true;
}

// The region of (col, row) on the raster into f's mask and box; false for a black pixel
// or one outside.
static bool FillMask(const Canvas& raster, int col, int row, FoundRegion& f) {
    const int w = raster.Width(), h = raster.Height();
    f.mask.assign(size_t(w) * size_t(h), 0);
    CanvasRect b{w, h, 0, 0};
    const bool filled = VisitBorderFill(
        raster.Bits(), w, h, col, row, PixelFromColor(kHatchBorder), [&](int y, int x0, int x1) {
            uint8_t* line = f.mask.data() + size_t(y) * size_t(w);
            std::fill(line + x0, line + x1, uint8_t(1));
            b.left = std::min(b.left, x0), b.right = std::max(b.right, x1);
            b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y + 1);
        });
    f.box = filled ? b : CanvasRect{};
    return filled;
}

void RegionFinder::FillFrom(int level, int col, int row) {
    found_.filled = FillMask(levels_[size_t(level)].canvas, col, row, found_);
}

bool RegionFinder::FoundAgain(double vx, double vy, bool leakSearch) {
    if (!found_.filled || !levels_[size_t(lastLevel_)].valid) return false;
    if (leakSearch && found_.open && !found_.searched) return false;
    const RasterView& v = found_.view;
    const int col = int(std::lround(v.Col(vx))), row = int(std::lround(v.Row(vy)));
    if (!found_.Filled(col, row)) return false;
    found_.x = col, found_.y = row;
    return true;
}

RegionFinder::GridBox RegionFinder::ExtentsAt(double R, int64_t ci, int64_t cj) const {
    // The drawing's box with its margin, stretched to the click when it lies outside (an
    // empty drawing: the first raster round the click).
    const bool none = ex0_ > ex1_;
    const int64_t m = none ? kStartHalf : kOutsideMargin;
    return GridBox{std::min(ci, none ? ci : GridIndex(std::floor(ex0_ * R))) - m,
                   std::min(cj, none ? cj : GridIndex(std::floor(ey0_ * R))) - m,
                   std::max(ci, none ? ci : GridIndex(std::ceil(ex1_ * R))) + m + 1,
                   std::max(cj, none ? cj : GridIndex(std::ceil(ey1_ * R))) + m + 1};
}

RegionFinder::Grown RegionFinder::GrowAt(const RegionScene& s, int level, GridBox box,
                                         const GridBox& ext, int64_t ci, int64_t cj,
                                         GridBox& want) {
    const double R = LevelScale(level);
    for (;;) {
        if (!Render(s, level, box.i0, box.j0, int(box.W()), int(box.H()))) return Grown::Stopped;
        const int col = int(ci - box.i0), row = int(box.j1 - 1 - cj);
        FillFrom(level, col, row);
        lastLevel_ = level;
        found_.closed = levels_[size_t(level)].chords;
        found_.view = RasterView{};
        found_.view.left = double(box.i0) / R;
        found_.view.top = double(box.j1 - 1) / R;
        found_.view.scale = R;
        found_.view.width = int(box.W());
        found_.view.height = int(box.H());
        found_.x = col, found_.y = row;
        if (!found_.filled) return Grown::Done;
        const CanvasRect& b = found_.box;
        const bool left = b.left == 0, right = b.right == box.W(), top = b.top == 0,
                   bottom = b.bottom == box.H();
        // Grow every side the fill reaches while the drawing goes on beyond it.
        GridBox next = box;
        if (left && box.i0 > ext.i0) next.i0 -= std::max<int64_t>(box.W(), kStartHalf);
        if (right && box.i1 < ext.i1) next.i1 += std::max<int64_t>(box.W(), kStartHalf);
        if (bottom && box.j0 > ext.j0) next.j0 -= std::max<int64_t>(box.H(), kStartHalf);
        if (top && box.j1 < ext.j1) next.j1 += std::max<int64_t>(box.H(), kStartHalf);
        next = next.Within(ext);
        if (next == box) {
            found_.open = left || right || top || bottom;
            return Grown::Done;
        }
        if (next.Pixels() > double(kRegionLevelPixels)) {
            want = next;
            return Grown::TooBig;
        }
        box = next;
    }
}

const FoundRegion& RegionFinder::Find(const RegionScene& s, double vx, double vy, bool leakSearch) {
    if (!SameScene(s)) {
        Invalidate();
        version_ = s.version, gap_ = s.gap, texts_ = s.textIslands, jg_ = s.jg;
        ex0_ = ey0_ = 1, ex1_ = ey1_ = -1;
        if (s.index) MeasureExtents(*s.index, ex0_, ey0_, ex1_, ey1_);
    }
    if (!s.jg || !s.g || !std::isfinite(vx) || !std::isfinite(vy)) {
        found_ = FoundRegion{};
        return found_;
    }
    // A point of the region found last finds it again (the hover, then the click there).
    if (FoundAgain(vx, vy, leakSearch)) return found_;
    found_ = FoundRegion{};
    // A click beyond the drawing's box is on its outside: no region there to hatch.
    const double m = kOutsideMargin / kRegionPxPerMm;
    if (ex0_ <= ex1_ && !(vx >= ex0_ - m && vx <= ex1_ + m && vy >= ey0_ - m && vy <= ey1_ + m)) {
        found_.outside = true;
        return found_;
    }
    // The box the last level wanted and could not hold, in view units: the next level, half
    // as fine, starts from it instead of growing again from the click.
    double want[4] = {0, 0, 0, 0};
    bool carried = false;
    for (int level = 0; level < kRegionLevels; ++level) {
        const double R = LevelScale(level);
        const int64_t ci = GridIndex(vx * R), cj = GridIndex(vy * R);
        const GridBox ext = ExtentsAt(R, ci, cj);
        GridBox box = GridBox{ci - kStartHalf, cj - kStartHalf, ci + kStartHalf, cj + kStartHalf};
        if (carried)
            box = {std::min(ci, GridIndex(std::floor(want[0] * R))),
                   std::min(cj, GridIndex(std::floor(want[1] * R))),
                   std::max(ci + 1, GridIndex(std::ceil(want[2] * R))),
                   std::max(cj + 1, GridIndex(std::ceil(want[3] * R)))};
        box = box.Within(ext);
        if (box.Pixels() > double(kRegionLevelPixels)) continue;   // still too big: coarser again
        const Level& cached = levels_[size_t(level)];
        const GridBox held{cached.i0, cached.j0, cached.i0 + cached.w, cached.j0 + cached.h};
        if (cached.valid && ci > held.i0 && cj > held.j0 && ci < held.i1 - 1 && cj < held.j1 - 1 &&
            (!carried || box.Within(held) == box))
            box = held;
        GridBox next{};
        switch (GrowAt(s, level, box, ext, ci, cj, next)) {
            case Grown::Stopped:
                found_.interrupted = true;
                return found_;
            case Grown::Done:
                if (found_.open && leakSearch) SearchLeak(s, level);
                found_.searched = leakSearch;
                return found_;
            case Grown::TooBig:
                want[0] = double(next.i0) / R, want[1] = double(next.j0) / R;
                want[2] = double(next.i1) / R, want[3] = double(next.j1) / R;
                carried = true;
                break;
        }
    }
    // Even the coarsest raster cannot hold it: what it holds is cut there.
    found_.capped = true;
    found_.open = false;
    return found_;
}

// The fewest of the narrowest gaps wider than the tolerance whose closing keeps the fill
// off the drawing's outside; closing more only ever shrinks the fill, so they are bisected.
void RegionFinder::SearchLeak(const RegionScene& s, int level) {
    if (!s.index) return;
    const Level& L = levels_[size_t(level)];
    const double k = s.index->ToDrawing(), ak = std::fabs(k);
    const RasterView v = found_.view;
    const double x0 = v.ViewX(-0.5) * k, x1 = v.ViewX(L.w - 0.5) * k;
    const double y0 = v.ViewY(L.h - 0.5) * k, y1 = v.ViewY(-0.5) * k;
    std::vector<GapChord> chords;
    // A gap the fill escapes by starts at an end on the fill's border.
    auto onBorder = [&](GeoPoint p) {
        const int col = int(std::lround(v.Col(p.x / k))), row = int(std::lround(v.Row(p.y / k)));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (found_.Filled(col + dx, row + dy)) return true;
        return false;
    };
    for (const GapChord& c : FindGapChords(*s.index, std::min(x0, x1), std::min(y0, y1),
                                           std::max(x0, x1), std::max(y0, y1), kMaxLeakMm * ak,
                                           onBorder))
        if (c.width > s.gap * ak && ChordMeetsFill(c, found_, k)) chords.push_back(c);
    if (chords.empty()) return;
    const FoundRegion open = found_;
    auto closedWith = [&](size_t n) {
        scratch_ = L.canvas;
        DrawChords(scratch_, chords, n, v, k);
        FillMask(scratch_, open.x, open.y, found_);
        const CanvasRect& b = found_.box;
        return b.left > 0 && b.top > 0 && b.right < L.w && b.bottom < L.h;
    };
    if (!closedWith(chords.size())) {
        found_ = open;
        return;
    }
    size_t lo = 1, hi = chords.size();   // the answer lies in [lo, hi]
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (closedWith(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    closedWith(lo);
    const FoundRegion closed = found_;
    found_ = open;
    for (size_t i = 0; i < lo; ++i)
        if (ChordMeetsFill(chords[i], closed, k)) found_.leaks.push_back(chords[i]);
    found_.leakWidth = chords[lo - 1].width / ak;
}

HoverRegion RegionOnView(const FoundRegion& f, const RasterView& on) {
    HoverRegion r;
    if (!f.filled || !on.Usable() || !f.view.Usable()) return r;
    // The fill's box on the view, one pixel wider for rounding; an open region goes on
    // beyond the raster, whose margin it fills all round.
    int c0 = 0, c1 = on.width, r0 = 0, r1 = on.height;
    if (!f.open) {
        const double x0 = on.Col(f.view.ViewX(f.box.left - 1)), x1 = on.Col(f.view.ViewX(f.box.right));
        const double y0 = on.Row(f.view.ViewY(f.box.top - 1)), y1 = on.Row(f.view.ViewY(f.box.bottom));
        c0 = int(std::clamp(std::floor(std::min(x0, x1)), 0.0, double(on.width)));
        c1 = int(std::clamp(std::ceil(std::max(x0, x1)) + 1, 0.0, double(on.width)));
        r0 = int(std::clamp(std::floor(std::min(y0, y1)), 0.0, double(on.height)));
        r1 = int(std::clamp(std::ceil(std::max(y0, y1)) + 1, 0.0, double(on.height)));
    }
    auto filled = [&](int col, int row) {
        if (col < 0 || row < 0 || col >= f.view.width || row >= f.view.height) return f.open;
        return f.mask[size_t(row) * size_t(f.view.width) + size_t(col)] != 0;
    };
    CanvasRect b{on.width, on.height, 0, 0};
    for (int y = r0; y < r1; ++y) {
        const int row = int(std::lround(f.view.Row(on.ViewY(y))));
        int start = -1;
        for (int x = c0; x <= c1; ++x) {
            const bool in = x < c1 && filled(int(std::lround(f.view.Col(on.ViewX(x)))), row);
            if (in && start < 0) start = x;
            if (!in && start >= 0) {
                r.spans.push_back({y, start, x});
                b.left = std::min(b.left, start), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y + 1);
                start = -1;
            }
        }
    }
    if (!r.spans.empty()) r.box = b;
    r.leaks = f.open || f.capped;
    return r;
}
