/*
 * Turns one click into hatch spans by working on the raster in place: close gaps, flood the
 * region, thin it to its outline, trace that into chains, then cut each family's lines at the
 * chains. Each stage reads what the previous one left in the raster or the result, so their order
 * is fixed. Esc ends the run early with `reached` naming the stage it stopped in, while a refused
 * hatch still ends as Done.
 */
#include "app/hatch_run.h"

#include <cmath>

#include "app/hatch_area.h"
#include "app/hatch_spans.h"
#include "app/hatch_trace.h"
#include "drawing/entity_index.h"
#include "render/canvas.h"
#include "render/view.h"

HatchResult HatchAt(Canvas& raster, const HatchRequest& req) {
    HatchResult r;
    // A stage ends the hatch when Esc stopped it or is down once it has finished.
    auto enter = [&](HatchStage s) {
        r.reached = s;
        if (req.progress) req.progress(s);
    };
    auto stopped = [&](bool finished) { return !finished || EscIsDown(req.esc); };

    enter(HatchStage::Fill);
    const double scale = req.view.VScale;
    if (req.gap > 0 && !req.gapsClosed) {
        const double gap = GapPixels(req.gap, scale);
        DrawGapLines(raster, FindGapLines(raster, gap), gap);
    }
    // A click on a text island fills the region round it.
    int seedX = req.x, seedY = req.y;
    bool inIsland = false;
    if (req.entities && req.textIslands) {
        PaintTextIslands(raster, *req.entities, req.view);
        // Only the fill and the leak search start from the moved seed; the hatch lines still run
        // through the clicked point.
        inIsland = SeedOutsideTextIslands(raster, *req.entities, req.view, seedX, seedY);
    }
    // The later stages look no further than the filled area's box.
    CanvasRect box;
    r.filled = FillRegion(raster, seedX, seedY, box);
    r.leaks = r.filled && BoxTouchesEdge(box, raster);
    if (r.leaks && req.leakSearch > 0 && scale > 0) {
        // The fill only turned pixels blue, which the search fills over like white.
        const LeakReport leak = FindLeak(raster, seedX, seedY, GapPixels(req.gap, scale),
                                         GapPixels(req.leakSearch, scale));
        if (leak.found) {
            r.leakGaps = leak.gaps;
            // Pixels back to view units: 6 pixels at scale 2 give 3.
            r.leakWidth = leak.width / scale;
        }
    }

    enter(HatchStage::Erode);
    if (stopped(ErodeRegion(raster, req.esc, box))) return r;

    enter(HatchStage::Trace);
    TracedEdges traced = TraceEdges(raster, req.esc, box);
    if (stopped(!traced.interrupted)) return r;

    enter(HatchStage::Edges);
    r.boundary.PLN = CloseChains(SimplifyChains(traced.PLN));
    if (const auto chainBox = ChainBox(r.boundary.PLN, req.view)) r.boundary.box = *chainBox;

    enter(HatchStage::Lines);
    BoundaryCrossings crossings(r.boundary.PLN);
    double count = 0;
    for (const HatchFamilySpec& f : req.families)
        count += FamilyLineCount(crossings, req.view, req.x, req.y, f.spacing, f.angle);
    const UnitGval& g = req.view;
    const bool usableView =
        std::isfinite(g.VLeft) && std::isfinite(g.VTop) && std::isfinite(g.VScale) && g.VScale > 0;
    // Tested before any span is made, on the sum over all families: two of 60000 lines each are
    // refused together. The negated comparison also refuses a NaN count.
    if (!usableView || !(count <= kMaxHatchLines)) {
        r.refused = kHatchTooDense;
        r.reached = HatchStage::Done;
        if (req.progress) req.progress(HatchStage::Done);
        return r;
    }
    bool first = true;
    for (const HatchFamilySpec& f : req.families) {
        bool clickSpan = false;
        if (stopped(FamilySpans(crossings, req.view, req.x, req.y, raster.Width(), raster.Height(),
                                f.spacing, f.angle, req.toDrawing, req.esc, r.spans, &clickSpan,
                                !inIsland))) {
            // Spans of families already finished go too, so Esc never leaves a partial hatch.
            r.spans.clear();
            return r;
        }
        if (first) r.clickSpan = clickSpan;
        first = false;
    }
    if (req.entities && req.snap && r.filled) {
        const SnapContext c{*req.entities, req.view, &raster, req.textIslands};
        SnapSegments(c, r.spans, &r.snapped);
    }
    // Measured from the chains, so spacing and snapping do not affect it. Without entities every
    // smaller loop is subtracted as an island.
    const RegionArea area = ExactRegionArea(r.boundary.PLN, req.entities, req.toDrawing, req.view,
                                            raster.Width(), raster.Height());
    r.area = area.area;
    r.cutAtEdge = area.cutAtEdge;
    // The line count alone cannot rule this out: 60000 lines with two spans each make 120000.
    // Unlike the earlier refusal, this one keeps the area.
    if (r.spans.size() > kMaxHatchSpans) {
        r.spans.clear();
        r.refused = kHatchTooDense;
    }
    r.reached = HatchStage::Done;
    if (req.progress) req.progress(HatchStage::Done);
    return r;
}
