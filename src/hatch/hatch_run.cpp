#include "hatch/hatch_run.h"

#include <algorithm>
#include <cmath>

#include "hatch/hatch_trace.h"
#include "hatch/pattern.h"
#include "hatch/region_clip.h"
#include "hatch/text_islands.h"
#include "drawing/entity_index.h"
#include "render/canvas.h"

namespace {

// Fills from the click; a fill that reaches the raster's edge leaks.
void Fill(Canvas& raster, const HatchRequest& req, HatchResult& r, CanvasRect& box) {
    r.filled = FillRegion(raster, req.x, req.y, box);
    r.leaks = r.filled && BoxTouchesEdge(box, raster);
}

// The point the lines go through (or the origin they are placed on), drawing units.
GeoPoint Through(const HatchRequest& req) {
    const double k = req.toDrawing;
    const bool exact = std::isfinite(req.throughX) && std::isfinite(req.throughY);
    const bool origin = std::isfinite(req.originX) && std::isfinite(req.originY);
    return {(origin ? req.originX : exact ? req.throughX : req.view.ViewX(req.x)) * k,
            (origin ? req.originY : exact ? req.throughY : req.view.ViewY(req.y)) * k};
}

// A spacing (paper mm) that, given to every family, keeps the spans within kMaxHatchSpans:
// the spans a line of each family gets on average, measured on a trial of a thousand lines,
// times the lines at that spacing, with a little to spare; -1 when it cannot be measured.
double SpacingForSpans(const ExactRegion& region, const HatchRequest& req) {
    const GeoPoint click = Through(req);
    const double k = std::fabs(req.toDrawing);
    double need = 0;   // spans times spacing, over all families
    for (const HatchFamilyLines& f : req.families) {
        const double width = ClipLineCount(region, click, f.spacing * k, f.angle) * f.spacing;
        const double trial = width / 1000;
        const double lines = ClipLineCount(region, click, trial * k, f.angle);
        if (!std::isfinite(width) || !(lines > 0) || !std::isfinite(lines)) return -1;
        RegionClipper clip(region);
        std::vector<HatchSegment> spans;
        if (!ClipFamilySpans(clip, click, trial * k, f.angle, req.esc, spans)) return -1;
        need += double(spans.size()) / lines * width;
    }
    return need * 1.05 / double(kMaxHatchSpans);
}

// The pattern placed on `origin` (drawing units), its pieces counted before they are made.
bool PatternLines(const ExactRegion& region, const HatchRequest& req, GeoPoint origin,
                  HatchResult& r) {
    const std::vector<PlacedFamily> families = PlaceFamilies(
        *req.pattern, {.origin = origin, .unit = req.patternUnit, .angle = req.patternAngle});
    if (families.empty() && !req.pattern->families.empty()) {   // no usable size
        r.refused = std::isfinite(req.patternUnit) ? kHatchTooDense : kHatchTooSparse;
        return true;
    }
    if (!(PatternPieceCount(region, families) <= kMaxHatchLines)) {
        r.refused = kHatchTooDense;
        return true;
    }
    RegionClipper clip(region);
    if (!ClipPattern(clip, families, req.esc, kMaxHatchSpans, r.spans, r.dots) ||
        EscIsDown(req.esc)) {
        r.spans.clear();
        r.dots.clear();
        return false;
    }
    return true;
}

// Every family clipped against the region; false when Esc stopped one (then there are none).
bool ClippedLines(const ExactRegion& region, const HatchRequest& req, HatchResult& r) {
    const double k = req.toDrawing;
    const GeoPoint click = Through(req);
    if (req.pattern) return PatternLines(region, req, click, r);
    auto spacing = [&](const HatchFamilyLines& f) { return f.spacing * std::fabs(k); };
    double count = 0, width = 0;   // width: the region across the families, paper mm
    for (const HatchFamilyLines& f : req.families) {
        // A spacing beyond what drawing units hold (1.7e308 typed) is too large, not small.
        if (std::isfinite(f.spacing) && f.spacing > 0 && !std::isfinite(spacing(f))) {
            r.refused = kHatchTooSparse;
            return true;
        }
        const double n = ClipLineCount(region, click, spacing(f), f.angle);
        count += n;
        width += n * f.spacing;
    }
    if (!(count <= kMaxHatchLines)) {
        r.refused = kHatchTooDense;
        // n lines at spacing d span (n - 1) d: a line or two more at the bound, whatever it is.
        if (std::isfinite(width)) r.minSpacing = width / (kMaxHatchLines - 4);
        return true;
    }
    RegionClipper clip(region);
    for (const HatchFamilyLines& f : req.families)
        if (!ClipFamilySpans(clip, click, spacing(f), f.angle, req.esc, r.spans) ||
            EscIsDown(req.esc)) {
            r.spans.clear();
            return false;
        }
    return true;
}

}   // namespace

HatchResult HatchAt(Canvas& raster, const HatchRequest& request) {
    HatchRequest req = request;
    req.view.width = raster.Width();
    req.view.height = raster.Height();
    HatchResult r;
    // A stage ends the hatch when Esc stopped it or is down once it has finished.
    auto enter = [&](HatchStage s) {
        r.reached = s;
        if (req.progress) req.progress(s);
    };
    auto stopped = [&](bool finished) { return !finished || EscIsDown(req.esc); };

    enter(HatchStage::Fill);
    CanvasRect box;   // the later stages look no further than the filled area's box
    Fill(raster, req, r, box);

    enter(HatchStage::Erode);
    if (stopped(ErodeRegion(raster, req.esc, box))) return r;

    enter(HatchStage::Trace);
    TracedEdges traced = TraceEdges(raster, req.esc, box);
    if (stopped(!traced.interrupted)) return r;

    enter(HatchStage::Edges);
    const std::vector<TPolyLineField> simplified = SimplifyChains(traced.PLN);
    r.boundary.PLN = CloseChains(simplified, raster.Width(), raster.Height());
    std::vector<TPolyLineField> dropped;
    for (size_t i = 0; i < simplified.size() && i < r.boundary.PLN.size(); ++i)
        if (r.boundary.PLN[i].p.empty() && simplified[i].p.size() >= 3)
            dropped.push_back(simplified[i]);

    enter(HatchStage::Lines);
    if (!req.view.Usable()) {
        r.refused = kHatchTooDense;
        enter(HatchStage::Done);
        return r;
    }
    RegionSource source{.view = req.view,
                        .toDrawing = req.toDrawing,
                        .index = req.entities,
                        .textIslands = false,   // texts are holes cut from the lines, never walls
                        .gaps = req.gapsClosed,
                        .raster = &raster,
                        .dropped = &dropped,
                        .chords = req.chords,
                        .esc = req.esc};
    r.region = BuildExactRegion(r.boundary.PLN, source);   // the area needs it whatever the boxes say
    if (stopped(true)) return r;
    const bool ignore = req.islands == IslandStyle::Ignore;
    if (ignore) DropIslands(r.region);
    const bool rebuilt = req.entities && req.snap;
    ExactRegion rasterOnly;
    if (!rebuilt) {   // the lines end where the raster's edges are
        source.index = nullptr;
        rasterOnly = BuildExactRegion(r.boundary.PLN, source);
        if (ignore) DropIslands(rasterOnly);
    }
    if (!ClippedLines(rebuilt ? r.region : rasterOnly, req, r)) return r;
    // Ignoring islands, the lines run over what the region left out on purpose.
    if (rebuilt && !ignore) r.lostCuts = CutAtLostEntities(r.spans, *req.entities, false, r.region.pixel);
    if (req.entities && req.textIslands) {
        const auto boxes = TextBoxesNear(*req.entities, r.region);
        SubtractTextBoxes(r.spans, boxes, kTextMergeMm * std::fabs(req.toDrawing));
        std::erase_if(r.dots, [&](GeoPoint p) {
            return std::any_of(boxes.begin(), boxes.end(),
                               [&](const auto& b) { return InsideTextBox(b, p.x, p.y); });
        });
    }
    if (r.spans.size() + r.dots.size() > kMaxHatchSpans) {
        if (!req.pattern) r.minSpacing = SpacingForSpans(rebuilt ? r.region : rasterOnly, req);
        r.spans.clear();
        r.dots.clear();
        r.refused = kHatchTooDense;
    }
    enter(HatchStage::Done);
    return r;
}

HatchResult HatchClick(RegionFinder& finder, const RegionScene& scene, double vx, double vy,
                       const HatchRequest& request, bool hatchOpen) {
    HatchResult r;
    if (request.progress) request.progress(HatchStage::Fill);
    const FoundRegion& f = finder.Find(scene, vx, vy, !hatchOpen);
    if (f.interrupted) return r;
    r.capped = f.capped;
    r.outside = f.outside;
    if (!f.filled) {
        r.reached = HatchStage::Done;
        return r;
    }
    if (f.open && !hatchOpen) {
        // No line for a region that is not closed, unless the user asks for it.
        r.filled = true;
        r.leaks = true;
        r.leakChords = f.leaks;
        r.leakWidth = f.leakWidth;
        r.reached = HatchStage::Done;
        return r;
    }
    std::vector<std::pair<double, double>> nested;   // view points of the areas "通常" adds
    if (request.islands == IslandStyle::Normal)
        for (const auto& [col, row] : FindNestedAreas(f, finder.Raster(), request.islands).evenSeeds)
            nested.emplace_back(f.view.ViewX(col), f.view.ViewY(row));
    Canvas& raster = finder.WorkingCopy();   // the finder keeps its clean picture
    HatchRequest req = request;
    req.view = f.view;
    req.x = f.x;
    req.y = f.y;
    if (!std::isfinite(req.throughX) || !std::isfinite(req.throughY)) {
        req.throughX = vx;
        req.throughY = vy;
    }
    req.gapsClosed = scene.gap > 0;
    req.chords = &f.closed;
    req.textIslands = scene.textIslands;
    r = HatchAt(raster, req);   // leaves the finder's region as it is
    r.leaks = f.open;
    r.capped = f.capped;
    r.leakChords = f.leaks;
    r.leakWidth = f.leakWidth;
    for (const auto& [nx, ny] : nested) {
        if (r.Interrupted() || !r.refused.empty()) break;
        const FoundRegion& g = finder.Find(scene, nx, ny, false);
        if (g.interrupted) {
            r.spans.clear();
            r.reached = HatchStage::Fill;
            break;
        }
        if (!g.filled || g.open) continue;
        HatchRequest inner = req;
        inner.view = g.view;
        inner.x = g.x;
        inner.y = g.y;
        inner.chords = &g.closed;
        const HatchResult s = HatchAt(finder.WorkingCopy(), inner);
        if (s.Interrupted()) {
            r.spans.clear();
            r.reached = s.reached;
            break;
        }
        if (!s.refused.empty()) {
            r.spans.clear();
            r.refused = s.refused;
            break;
        }
        r.spans.insert(r.spans.end(), s.spans.begin(), s.spans.end());
        MergeNested(r.region, s.region);
        r.lostCuts += s.lostCuts;
        r.capped = r.capped || g.capped;
    }
    return r;
}
