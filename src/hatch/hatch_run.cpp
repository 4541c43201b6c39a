#include "hatch/hatch_run.h"

#include <cmath>

#include "hatch/hatch_area.h"
#include "hatch/hatch_spans.h"
#include "hatch/hatch_trace.h"
#include "hatch/region_clip.h"
#include "hatch/text_islands.h"
#include "drawing/entity_index.h"
#include "render/canvas.h"
#include "render/view.h"

namespace {

// Where the fill starts: the click, or the nearest free pixel beside the text island it hit.
struct Seed {
    int x = 0, y = 0;
    bool inIsland = false;
};

// Closes the gaps, paints the text islands and fills from the click; a fill that reaches the
// view's edge looks for the narrow passages it escaped through.
Seed Fill(Canvas& raster, const HatchRequest& req, HatchResult& r, CanvasRect& box) {
    const double scale = req.view.scale;
    if (req.gap > 0 && !req.gapsClosed) {
        const double gap = GapPixels(req.gap, scale);
        DrawGapLines(raster, FindGapLines(raster, gap), gap);
    }
    Seed seed{req.x, req.y, false};
    if (req.entities && req.textIslands) {
        PaintTextIslands(raster, *req.entities, req.view);
        seed.inIsland = SeedOutsideTextIslands(raster, *req.entities, req.view, seed.x, seed.y);
    }
    r.filled = FillRegion(raster, seed.x, seed.y, box);
    r.leaks = r.filled && BoxTouchesEdge(box, raster);
    if (r.leaks && req.leakSearch > 0 && scale > 0) {
        // The fill only turned pixels blue, which the search fills over like white.
        const LeakReport leak = FindLeak(raster, seed.x, seed.y, GapPixels(req.gap, scale),
                                         GapPixels(req.leakSearch, scale));
        if (leak.found) {
            r.leakGaps = leak.gaps;
            r.leakWidth = leak.width / scale;
        }
    }
    return seed;
}

UnitGval GvalOf(const RasterView& v) {
    UnitGval g;
    g.VLeft = v.left, g.VTop = v.top, g.VScale = v.scale, g.VWidth = v.width,
    g.VHeight = v.height;
    g.VBottom = v.top - v.height / v.scale, g.VRight = v.left + v.width / v.scale;
    return g;
}

// More lines than one hatch may try, or a view that is no finite number.
bool TooDense(const BoundaryCrossings& crossings, const HatchRequest& req) {
    double count = 0;
    const UnitGval g = GvalOf(req.view);
    for (const HatchFamilyLines& f : req.families)
        count += FamilyLineCount(crossings, g, req.x, req.y, f.spacing, f.angle);
    return !req.view.Usable() || !(count <= kMaxHatchLines);
}

// Every family's spans; false when Esc stopped one (then there are none).
bool AllFamilies(BoundaryCrossings& crossings, const Canvas& raster, const HatchRequest& req,
                 const Seed& seed, HatchResult& r) {
    bool first = true;
    for (const HatchFamilyLines& f : req.families) {
        bool clickSpan = false;
        if (!FamilySpans(crossings, GvalOf(req.view), req.x, req.y, raster.Width(), raster.Height(),
                         f.spacing, f.angle, req.toDrawing, req.esc, r.spans, &clickSpan,
                         !seed.inIsland) ||
            EscIsDown(req.esc)) {
            r.spans.clear();
            return false;
        }
        if (first) r.clickSpan = clickSpan;
        first = false;
    }
    return true;
}

// The lines of the old way: the raster's spans, their ends snapped one by one.
bool SnappedLines(Canvas& raster, const HatchRequest& req, const Seed& seed, HatchResult& r) {
    BoundaryCrossings crossings(r.boundary.PLN);
    if (TooDense(crossings, req)) {
        r.refused = kHatchTooDense;
        return true;
    }
    if (!AllFamilies(crossings, raster, req, seed, r)) return false;
    if (req.entities && req.snap && r.filled) {
        const UnitGval g = GvalOf(req.view);
        const SnapContext c{*req.entities, g, &raster, req.textIslands};
        SnapSegments(c, r.spans, &r.snapped);
    }
    return true;
}

// Every family clipped against the region; false when Esc stopped one (then there are none).
bool ClippedLines(const ExactRegion& region, const HatchRequest& req, HatchResult& r) {
    const GeoPoint click{req.view.ViewX(req.x) * req.toDrawing,
                         req.view.ViewY(req.y) * req.toDrawing};
    double count = 0;
    for (const HatchFamilyLines& f : req.families)
        count += ClipLineCount(region, click, f.spacing * std::fabs(req.toDrawing), f.angle);
    if (!(count <= kMaxHatchLines)) {
        r.refused = kHatchTooDense;
        return true;
    }
    RegionClipper clip(region);
    bool first = true;
    for (const HatchFamilyLines& f : req.families) {
        bool clickSpan = false;
        if (!ClipFamilySpans(clip, click, f.spacing * std::fabs(req.toDrawing), f.angle, req.esc, r.spans,
                             &clickSpan) ||
            EscIsDown(req.esc)) {
            r.spans.clear();
            return false;
        }
        if (first) r.clickSpan = clickSpan;
        first = false;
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
    const Seed seed = Fill(raster, req, r, box);

    enter(HatchStage::Erode);
    if (stopped(ErodeRegion(raster, req.esc, box))) return r;

    enter(HatchStage::Trace);
    TracedEdges traced = TraceEdges(raster, req.esc, box);
    if (stopped(!traced.interrupted)) return r;

    enter(HatchStage::Edges);
    r.boundary.PLN = CloseChains(SimplifyChains(traced.PLN), raster.Width(), raster.Height());

    enter(HatchStage::Lines);
    if (!req.view.Usable()) {
        r.refused = kHatchTooDense;
        enter(HatchStage::Done);
        return r;
    }
    RegionSource source{.view = req.view,
                        .toDrawing = req.toDrawing,
                        .index = req.entities,
                        .textIslands = req.textIslands,
                        .gaps = req.gap > 0,
                        .raster = &raster,
                        .esc = req.esc};
    r.region = BuildExactRegion(r.boundary.PLN, source);   // the area needs it whatever the boxes say
    if (stopped(true)) return r;
    if (req.exact) {
        const bool rebuilt = req.entities && req.snap;
        ExactRegion rasterOnly;
        if (!rebuilt) {
            source.index = nullptr;
            rasterOnly = BuildExactRegion(r.boundary.PLN, source);
        }
        if (!ClippedLines(rebuilt ? r.region : rasterOnly, req, r)) return r;
    } else if (!SnappedLines(raster, req, seed, r)) {
        return r;
    }
    r.area = r.region.area;
    r.cutAtEdge = r.region.cutAtEdge;
    if (r.spans.size() > kMaxHatchSpans) {
        r.spans.clear();
        r.refused = kHatchTooDense;
    }
    enter(HatchStage::Done);
    return r;
}
