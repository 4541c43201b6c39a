#include "app/hatch_run.h"

#include "app/hatch_trace.h"
#include "render/canvas.h"

HatchResult HatchAt(Canvas& raster, const HatchRequest& req) {
    HatchResult r;
    // A stage ends the hatch when Esc stopped it or is down once it has finished.
    auto enter = [&](HatchStage s) {
        r.reached = s;
        if (req.progress) req.progress(s);
    };
    auto stopped = [&](bool finished) { return !finished || EscIsDown(req.esc); };

    enter(HatchStage::Fill);
    // The later stages look no further than the filled area's box.
    CanvasRect box;
    r.filled = FillRegion(raster, req.x, req.y, box);

    enter(HatchStage::Erode);
    if (stopped(ErodeRegion(raster, req.esc, box))) return r;

    enter(HatchStage::Trace);
    TracedEdges traced = TraceEdges(raster, req.esc, box);
    if (stopped(!traced.interrupted)) return r;

    enter(HatchStage::Edges);
    r.boundary.PLN = CloseChains(SimplifyChains(traced.PLN));
    if (const auto chainBox = ChainBox(r.boundary.PLN, req.view)) r.boundary.box = *chainBox;

    enter(HatchStage::Lines);
    const HatchFrame frame{.g = req.view,
                           .bound = r.boundary,
                           .HatX = req.x,
                           .HatY = req.y,
                           .Width = raster.Width(),
                           .Height = raster.Height(),
                           .ToDrawing = req.toDrawing,
                           .esc = req.esc};
    for (const HatchFamilySpec& f : req.families)
        if (stopped(HatchFamily(frame, f.spacing, f.angle, r.spans))) {
            r.spans.clear();
            return r;
        }
    r.reached = HatchStage::Done;
    if (req.progress) req.progress(HatchStage::Done);
    return r;
}
