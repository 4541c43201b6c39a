// The exact hatch: ends on the drawing's geometry, sound spans, texts as islands; checked on
// generated floor plans at several view sizes and on tables of degenerate outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/hatch_lines.h"
#include "app/hatch_polyline.h"
#include "app/hatch_region.h"
#include "app/hatch_snap.h"
#include "app/hatch_spans.h"
#include "app/hatch_trace.h"
#include "drawing/jgdata.h"
#include "drawing/preview_redraw.h"
#include "exact_checker.h"
#include "hatch_test_util.h"
#include "platform/posix/glyph_freetype.h"
#include "render/canvas.h"
#include "render/view.h"

namespace {

using namespace exact_checker;

constexpr double kPi = std::numbers::pi;

// The engine is built on the first call and then shared. The test stores its address in each
// UnitGval, so it must outlive them all, which a function-level static does.
FreeTypeGlyphEngine& Glyphs() {
    static FreeTypeGlyphEngine engine;
    return engine;
}

// The hatch as the window runs it, from the print-mode raster to snapped lines.
struct OneHatch {
    std::vector<HatchSegment> lines;
    SnapCounts counts;
    bool filled = false, clickSpan = false;
};

// Takes the click as a pixel column and row. When the fill fails, the result comes back with
// filled false and no lines, so callers must look at filled before they use the lines.
OneHatch HatchOnce(const TJGdata& jg, UnitGval& g, const EntityIndex& index, int w, int h, int x,
                   int y, double spacing, double angle, bool snap, bool islands) {
    OneHatch r;
    Canvas raster(w, h);
    // Zero thresholds draw each table pen in black, so a pale or white pen still bounds the fill.
    // The mode lives in g, which the next click uses again, so it is switched off right after the
    // redraw.
    g.GraAtt.SetPrintMode(true, 0, 0, 0);
    RedrawPreview(jg, g, raster, PreviewGrid{});
    g.GraAtt.SetPrintMode(false, 0, 0, 0);
    // Text islands have to be in the raster before the fill, because the region and the edges
    // traced from it are read from these pixels.
    if (islands) PaintTextIslands(raster, index, g);
    r.filled = FillRegion(raster, x, y);
    if (!r.filled) return r;
    ErodeRegion(raster, {});
    const TracedEdges traced = TraceEdges(raster, {});
    const std::vector<TPolyLineField> PLN = CloseChains(SimplifyChains(traced.PLN));
    BoundaryCrossings bc(PLN);
    FamilySpans(bc, g, x, y, w, h, spacing, angle, index.ToDrawing(), {}, r.lines, &r.clickSpan);
    // Snapping comes last and works in place on the finished spans. It still needs the raster,
    // which therefore has to live until here.
    if (snap) {
        const SnapContext c{index, g, &raster, islands};
        SnapSegments(c, r.lines, &r.counts);
    }
    return r;
}

// Random clicks into generated plans at several view sizes and zooms: every hatch keeps what
// the checker asks.
TEST(ExactHatch, GeneratedPlansHoldEveryProperty) {
    struct Case {
        int w, h;
        double zoom;   // 1: the whole plan; more: closer
        double turn;   // degrees
        bool islands;
    };
    const Case cases[] = {
        {800, 600, 1, 0, true},     {1024, 768, 1, 17, true},    {1920, 1080, 1, 0, true},
        {1280, 900, 2.5, 33, true}, {1600, 1000, 1, -61, false}, {640, 480, 1.7, 45, true},
    };
    CheckTally tally;
    std::string firstFault;
    unsigned seed = 7;
    for (const Case& cs : cases) {
        PlanSpec spec;
        spec.turn = cs.turn * kPi / 180;
        spec.seed = seed++;
        const Plan plan = MakePlan(spec);
        TJGdata jg;
        jg.ParseText(plan.text);
        UnitGval g;
        if (Glyphs().Ok()) g.Glyphs = &Glyphs();
        FitViewToExtents(jg, g, cs.w, cs.h);
        // Zooms about the middle of the fitted view. The centre is taken before the bounds are
        // overwritten, and all four bounds are rebuilt from the new scale: at zoom 2.5 the 1280
        // pixel wide view spans 1280 / VScale units, 2.5 times fewer than before.
        if (cs.zoom != 1) {
            const double cx = (g.VLeft + g.VRight) / 2, cy = (g.VBottom + g.VTop) / 2;
            g.VScale *= cs.zoom;
            g.VLeft = cx - cs.w / 2.0 / g.VScale;
            g.VRight = cx + cs.w / 2.0 / g.VScale;
            g.VBottom = cy - cs.h / 2.0 / g.VScale;
            g.VTop = cy + cs.h / 2.0 / g.VScale;
        }
        EntityIndex index;
        index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
        // The seed was already raised for the plan, so the first case draws its clicks from 8 * 31
        // = 248. The runs are repeatable as long as the order of the draws below stays the same.
        std::mt19937 rng(seed * 31);
        for (int n = 0; n < 12; ++n) {
            // Keeps clicks at least 5 pixels off the border: columns 5 to 794 for a width of 800.
            const int x = std::uniform_int_distribution<int>(5, cs.w - 6)(rng);
            const int y = std::uniform_int_distribution<int>(5, cs.h - 6)(rng);
            const double angle = std::uniform_real_distribution<double>(-kPi, kPi)(rng);
            const double spacing = std::uniform_real_distribution<double>(0.8, 3)(rng);
            const OneHatch r =
                HatchOnce(jg, g, index, cs.w, cs.h, x, y, spacing, angle, true, cs.islands);
            if (!r.filled) continue;
            HatchOutcome h;
            h.lines = r.lines;
            // The checker gets click and spacing in drawing units, by the same factor that
            // FamilySpans was given. The angle needs no scaling.
            const double k = index.ToDrawing();
            h.clickX = g.ViewX(x) * k;
            h.clickY = g.ViewY(y) * k;
            h.spacing = spacing * k;
            h.angle = angle;
            h.islands = cs.islands;
            std::string fault;
            if (std::getenv("NH_CHECKER_VERBOSE")) std::printf("case %dx%d\n", cs.w, cs.h);
            CheckHatch(h, index, g, tally, &fault);
            // Only the first fault is kept as text, with the view and click needed to repeat it,
            // while the tally goes on through the remaining clicks.
            if (!fault.empty() && firstFault.empty())
                firstFault = "view " + std::to_string(cs.w) + "x" + std::to_string(cs.h) +
                             " click " + std::to_string(x) + "," + std::to_string(y) + " angle " +
                             std::to_string(angle) + ": " + fault;
        }
    }
    std::printf(
        "hatches %d lines %d ends %d: on entity %d (worst %.3g), view edge %d, glyph %d, "
        "grazing %d, loose %d\n",
        tally.hatches, tally.lines, tally.ends, tally.endsOnEntity, tally.worstEndDist,
        tally.endsAtEdge, tally.endsAtGlyph, tally.endsGrazing, tally.endsLoose);
    // Clicks that fill nothing are skipped, so of 6 * 12 = 72 clicks more than 40 must give a
    // hatch. Without this bound the zero counts below could pass on an empty run.
    EXPECT_GT(tally.hatches, 40);
    EXPECT_EQ(tally.notParallel, 0);
    EXPECT_EQ(tally.offSpacing, 0);
    EXPECT_EQ(tally.crossings, 0);
    EXPECT_EQ(tally.inTextBox, 0);
    EXPECT_EQ(tally.clickMissed, 0);
    EXPECT_EQ(tally.endsLoose, 0);
    EXPECT_EQ(firstFault, "");
}

}   // namespace
