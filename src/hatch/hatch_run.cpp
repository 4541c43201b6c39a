#include "hatch/hatch_run.h"

#include <cmath>

#include "hatch/hatch_area.h"
#include "hatch/hatch_spans.h"
#include "hatch/hatch_trace.h"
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
    const double scale = req.view.VScale;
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

// More lines than one hatch may try, or a view that is no finite number.
bool TooDense(const BoundaryCrossings& crossings, const HatchRequest& req) {
    double count = 0;
    for (const HatchFamilyLines& f : req.families)
        count += FamilyLineCount(crossings, req.view, req.x, req.y, f.spacing, f.angle);
    const UnitGval& g = req.view;
    const bool usableView =
        std::isfinite(g.VLeft) && std::isfinite(g.VTop) && std::isfinite(g.VScale) && g.VScale > 0;
    return !usableView || !(count <= kMaxHatchLines);
}

// Every family's spans; false when Esc stopped one (then there are none).
bool AllFamilies(BoundaryCrossings& crossings, const Canvas& raster, const HatchRequest& req,
                 const Seed& seed, HatchResult& r) {
    bool first = true;
    for (const HatchFamilyLines& f : req.families) {
        bool clickSpan = false;
        if (!FamilySpans(crossings, req.view, req.x, req.y, raster.Width(), raster.Height(),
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

}   // namespace

HatchResult HatchAt(Canvas& raster, const HatchRequest& req) {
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
    if (const auto chainBox = ChainBox(r.boundary.PLN, req.view)) r.boundary.box = *chainBox;

    enter(HatchStage::Lines);
    BoundaryCrossings crossings(r.boundary.PLN);
    if (TooDense(crossings, req)) {
        r.refused = kHatchTooDense;
        enter(HatchStage::Done);
        return r;
    }
    if (!AllFamilies(crossings, raster, req, seed, r)) return r;
    if (req.entities && req.snap && r.filled) {
        const SnapContext c{*req.entities, req.view, &raster, req.textIslands};
        SnapSegments(c, r.spans, &r.snapped);
    }
    const RegionArea area = ExactRegionArea(r.boundary.PLN, req.entities, req.toDrawing, req.view,
                                            raster.Width(), raster.Height());
    r.area = area.area;
    r.cutAtEdge = area.cutAtEdge;
    if (r.spans.size() > kMaxHatchSpans) {
        r.spans.clear();
        r.refused = kHatchTooDense;
    }
    enter(HatchStage::Done);
    return r;
}
