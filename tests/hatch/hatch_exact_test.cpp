// The exact hatch: ends on the drawing's geometry, sound spans, texts as islands; checked on
// generated floor plans at several view sizes and on tables of degenerate outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "hatch/hatch_area.h"
#include "hatch/hatch_lines.h"
#include "hatch/hatch_polyline.h"
#include "hatch/hatch_region.h"
#include "hatch/hatch_run.h"
#include "hatch/hatch_trace.h"
#include "hatch/hatch_undo.h"
#include "drawing/jgdata.h"
#include "drawing/preview_redraw.h"
#include "exact_checker.h"
#include "hatch_click.h"
#include "hatch_test_util.h"
#include "platform/posix/glyph_freetype.h"
#include "render/canvas.h"
#include "render/view.h"

namespace {

using namespace exact_checker;

constexpr double kPi = std::numbers::pi;


HatchResult HatchOnce(const TJGdata& jg, UnitGval& g, const EntityIndex& index, int w, int h, int x,
                      int y, double spacing, double angle, bool snap, bool islands) {
    g.VWidth = w;
    g.VHeight = h;
    const RasterView view(g);
    return HatchAtView(jg, g, index, view.ViewX(x), view.ViewY(y), spacing, angle, snap, islands);
}

struct PlanCase {
    int w, h;
    double zoom;   // 1: the whole plan; more: closer
    double turn;   // degrees
    bool islands;
};

// The view of a case: the whole plan, zoomed about its centre.
UnitGval CaseView(const TJGdata& jg, const PlanCase& cs) {
    UnitGval g;
    if (Glyphs().Ok()) g.Glyphs = &Glyphs();
    FitViewToExtents(jg, g, cs.w, cs.h);
    if (cs.zoom != 1) {
        const double cx = (g.VLeft + g.VRight) / 2, cy = (g.VBottom + g.VTop) / 2;
        g.VScale *= cs.zoom;
        g.VLeft = cx - cs.w / 2.0 / g.VScale;
        g.VRight = cx + cs.w / 2.0 / g.VScale;
        g.VBottom = cy - cs.h / 2.0 / g.VScale;
        g.VTop = cy + cs.h / 2.0 / g.VScale;
    }
    return g;
}

// Twelve random clicks into the plan of `seed`, each hatch checked.
void CheckPlanCase(const PlanCase& cs, unsigned seed, CheckTally& tally, std::string& firstFault) {
    PlanShape shape;
    shape.turn = cs.turn * kPi / 180;
    shape.seed = seed;
    TJGdata jg;
    const Plan plan = MakePlan(shape);
    jg.ParseText(plan.text);
    UnitGval g = CaseView(jg, cs);
    EntityIndex index;
    index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
    std::mt19937 rng((seed + 1) * 31);
    for (int n = 0; n < 12; ++n) {
        const int x = std::uniform_int_distribution<int>(5, cs.w - 6)(rng);
        const int y = std::uniform_int_distribution<int>(5, cs.h - 6)(rng);
        const double angle = std::uniform_real_distribution<double>(-kPi, kPi)(rng);
        const double spacing = std::uniform_real_distribution<double>(0.8, 3)(rng);
        const HatchResult r =
            HatchOnce(jg, g, index, cs.w, cs.h, x, y, spacing, angle, true, cs.islands);
        if (!r.filled) continue;
        tally.lostCuts += r.lostCuts;
        HatchOutcome h;
        h.lines = r.spans;
        const double k = index.ToDrawing();
        // The click's centre as the hatch converts it.
        h.clickX = RasterView(g).ViewX(x) * k;
        h.clickY = RasterView(g).ViewY(y) * k;
        h.spacing = spacing * k;
        h.angle = angle;
        h.islands = cs.islands;
        h.pixel = r.region.pixel;
        for (const auto& box : index.TextBoxes())
            h.clickOnIsland |= cs.islands && InsideBox(box, h.clickX, h.clickY);
        std::string fault;
        CheckHatch(h, index, g, tally, &fault);
        CheckStaysInRoom(h, plan, r.region.pixel, tally, &fault);
        if (fault.empty()) continue;
        // Every faulty hatch is told, so that a long run lists the seeds to look at.
        const std::string where = "seed " + std::to_string(seed) + " view " + std::to_string(cs.w) +
                                  "x" + std::to_string(cs.h) + " click " + std::to_string(x) + "," +
                                  std::to_string(y) + " angle " + std::to_string(angle) + ": " +
                                  fault;
        std::printf("%s\n", where.c_str());
        if (firstFault.empty()) firstFault = where;
    }
}

// Random clicks into generated plans at several view sizes and zooms: every hatch keeps what
// the checker asks. NH_CHECKER_ROUNDS repeats the table with other seeds (a longer run by hand);
// NH_CHECKER_SEED runs only the case of that seed (a fault the long run found).
TEST(ExactHatch, GeneratedPlansHoldEveryProperty) {
    const PlanCase cases[] = {
        {800, 600, 1, 0, true},     {1024, 768, 1, 17, true},    {1920, 1080, 1, 0, true},
        {1280, 900, 2.5, 33, true}, {1600, 1000, 1, -61, false}, {640, 480, 1.7, 45, true},
    };
    CheckTally tally;
    std::string firstFault;
    const char* roundsEnv = std::getenv("NH_CHECKER_ROUNDS");
    const int rounds = roundsEnv ? std::max(1, std::atoi(roundsEnv)) : 1;
    const char* onlyEnv = std::getenv("NH_CHECKER_SEED");
    const unsigned first = 7, only = onlyEnv ? unsigned(std::atoi(onlyEnv)) : 0;
    const size_t n = std::size(cases);
    if (only >= first) {
        CheckPlanCase(cases[(only - first) % n], only, tally, firstFault);
    } else {
        unsigned seed = first;
        for (int round = 0; round < rounds; ++round)
            for (const PlanCase& cs : cases) CheckPlanCase(cs, seed++, tally, firstFault);
        // Seeds whose faults longer runs found, each with its case as there: a sliver of a
        // span at a room's corner, a click on a wall's face beside a room, a line along a wall
        // into a corner, glyph pockets of two dimension figures joined into one outline, a
        // click on a wall band's corner pixel, a click whose centre lies a hair beyond the
        // wall, a click on a door swing's pixel that the outline over the arc left out, lines
        // along a wall out of the view, text boxes a pixel below the view's top edge (their
        // outlines' pieces ended at the edge's outline and were joined across the boxes), a
        // rotated text box whose corner stands just inside the view's bottom edge (the fill's
        // end inside the box ran on through it, the edge's end was moved onto the box), a
        // sliver inside a square column's corner snapped onto two of its sides; lines about
        // 0.2 degrees off a dimension line ending half a pixel from it, and further faults of
        // the snapped ends at 2,000 rounds (loose ends, lines in a text box or out of the room),
        // and an outline broken into chains whose loose ends must join over more than 10 pixels;
        // on the region's own raster: a wedge where two door swings cross, a gap of two of its
        // pixels between a swing and a wall, a click a hair beyond a wall face.
        for (const unsigned found : {370u, 802u, 882u, 1019u, 1435u, 1991u, 2815u, 2676u, 2854u,
                                     2367u, 2814u, 2704u, 4395u, 5959u, 6089u, 6171u, 8572u,
                                     9030u, 11608u, 4792u, 8182u, 11374u, 100u, 5236u, 8608u})
            if (found >= seed) CheckPlanCase(cases[(found - first) % n], found, tally, firstFault);
    }
    std::printf(
        "hatches %d lines %d ends %d: on entity %d (worst %.3g), view edge %d, glyph %d, "
        "closed slot %d, loose %d; clicked in a room %d; spans cut at a lost entity %d\n",
        tally.hatches, tally.lines, tally.ends, tally.endsOnEntity, tally.worstEndDist,
        tally.endsAtEdge, tally.endsAtGlyph, tally.endsAtSlot, tally.endsLoose, tally.roomHatches,
        tally.lostCuts);
    EXPECT_GT(tally.hatches, only >= first ? 0 : 40);
    EXPECT_EQ(tally.notParallel, 0);
    EXPECT_EQ(tally.offSpacing, 0);
    EXPECT_EQ(tally.crossings, 0);
    EXPECT_EQ(tally.inTextBox, 0);
    EXPECT_EQ(tally.clickMissed, 0);
    EXPECT_EQ(tally.endsLoose, 0);
    // The region holds every entity its lines meet: the last guard never has to cut.
    EXPECT_EQ(tally.lostCuts, 0);
    EXPECT_EQ(tally.outOfRoom, 0);
    EXPECT_EQ(firstFault, "");
}

// A rectangular room of 4.2 x 3.3 m between its wall faces, holding texts (one touching no
// wall, one rotated) and a round column: the area is the room's less the column's, whatever
// the view size; the texts take nothing off.
TEST(ExactHatch, AreaOfARoomHoldingTextsIsBetweenTheWallFaces) {
    struct Case {
        int w, h;
        bool zusun;
    };
    const double W = 4200, H = 3300, R = 250;
    const double want = (W * H - kPi * R * R) / 1e6;
    for (const Case cs : {Case{800, 600, false}, Case{1024, 768, false}, Case{1920, 1080, false},
                          Case{1024, 768, true}}) {
        // In paper units (Zusun) the same room is stored at 1:100 on paper.
        const double u = cs.zusun ? 0.01 : 1;
        std::u16string t = u"hs";
        for (int i = 0; i < 16; ++i) t += u" 100";
        t += u"\n";
        if (cs.zusun) t += u"bz\n";
        t += u"cn0 3 3 0.3 2\n";
        auto num = [&](double v) { return FloatToText(v * u); };
        auto line = [&](double x1, double y1, double x2, double y2) {
            t += num(x1) + u' ' + num(y1) + u' ' + num(x2) + u' ' + num(y2) + u'\n';
        };
        // Walls 150 thick: outer and inner faces.
        line(-150, -150, W + 150, -150);
        line(W + 150, -150, W + 150, H + 150);
        line(W + 150, H + 150, -150, H + 150);
        line(-150, H + 150, -150, -150);
        line(0, 0, W, 0);
        line(W, 0, W, H);
        line(W, H, 0, H);
        line(0, H, 0, 0);
        t += u"ci " + num(3000) + u' ' + num(1000) + u' ' + num(R) + u'\n';
        t += u"ch " + num(600) + u' ' + num(2400) + u" 1 0 \"居間・食堂\n";
        t += u"ch " + num(1500) + u' ' + num(800) + u" 1 1 \"収納\n";
        // Two labels stacked against the right wall, their boxes 0.6 mm apart, and a vertical
        // one by the left wall.
        t += u"ch " + num(3500) + u' ' + num(100) + u" 1 0 \"物入\n";
        t += u"ch " + num(3500) + u' ' + num(560) + u" 1 0 \"ＰＳ\n";
        t += u"cv " + num(150) + u' ' + num(1900) + u" 1 0 \"便所\n";
        TJGdata jg;
        jg.ParseText(t);
        if (cs.zusun) {
            ASSERT_TRUE(jg.Zusun);
        }
        UnitGval g;
        if (Glyphs().Ok()) g.Glyphs = &Glyphs();
        FitViewToExtents(jg, g, cs.w, cs.h);
        EntityIndex index;
        index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
        // (2000, 1600) of the room: 20, 16 in view units either way.
        const int x = g.PixX(20), y = g.PixY(16);
        for (const bool islands : {true, false}) {
            const HatchResult r = HatchOnce(jg, g, index, cs.w, cs.h, x, y, 2, 0.3, true, islands);
            ASSERT_TRUE(r.filled);
            const double m2 =
                AreaInSquareMetres(r.region.area, index.ToDrawing(), jg.LGrpScale[jg.CurLGrp & 15]);
            EXPECT_NEAR(m2, want, 0.005)
                << cs.w << "x" << cs.h << " zusun " << cs.zusun << " islands " << islands;
            EXPECT_FALSE(r.region.cutAtEdge);
            if (!islands) continue;
            // No piece of line between two boxes shorter than a paper millimetre, none in one,
            // and none in the slot between the stacked labels.
            const double k = index.ToDrawing(), eps = 1e-6 * W * u;
            const double slotY0 = (100 + 300 + 50) * u, slotY1 = (560 - 50) * u;
            auto onBox = [&](double x, double y) {
                for (const auto& b : index.TextBoxes())
                    for (size_t i = 0; i < 4; ++i) {
                        const GeoPrim e = MakeSegment(b[i].x, b[i].y, b[(i + 1) % 4].x, b[(i + 1) % 4].y);
                        if (DistanceTo(e, x, y) <= eps) return true;
                    }
                return false;
            };
            for (const HatchSegment& sp : r.spans) {
                const double len = std::hypot(sp.x2 - sp.x1, sp.y2 - sp.y1);
                if (onBox(sp.x1, sp.y1) && onBox(sp.x2, sp.y2)) {
                    EXPECT_GE(len, 1.0 * k - eps);
                }
                const double my = (sp.y1 + sp.y2) / 2, mx = (sp.x1 + sp.x2) / 2;
                EXPECT_FALSE(my > slotY0 && my < slotY1 && mx > 3600 * u && mx < 4000 * u)
                    << "a line in the slot between the stacked labels at y " << my;
                for (const auto& b : index.TextBoxes())
                    EXPECT_FALSE(InsideBox(b, (sp.x1 + sp.x2) / 2, (sp.y1 + sp.y2) / 2));
            }
        }
    }
}

// A hostile file's layer-group scale that is no positive number: the drawing is mirrored,
// and the hatch still ends every line on the rectangle's sides.
TEST(ExactHatch, ScaleOfNoPositiveNumberStillEndsOnTheGeometry) {
    for (const char16_t* scale : {u"-100", u"-1"}) {
        TJGdata jg;
        std::u16string t = u"hs";
        for (int i = 0; i < 16; ++i) t += u' ' + std::u16string(scale);
        jg.ParseText(t + u"\n0 0 100 0\n100 0 100 50\n100 50 0 50\n0 50 0 0\n");
        UnitGval g;
        FitViewToExtents(jg, g, 640, 480);
        EntityIndex index;
        index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
        // The fitted view's centre is the rectangle's.
        const HatchResult r = HatchOnce(jg, g, index, 640, 480, 320, 240, 10, 0.3, true, true);
        ASSERT_FALSE(r.spans.empty());
        for (const HatchSegment& s : r.spans)
            for (const GeoPoint e : {GeoPoint{s.x1, s.y1}, GeoPoint{s.x2, s.y2}}) {
                double d = HUGE_VAL;
                for (const GeoPrim& p : index.Prims()) d = std::min(d, DistanceTo(p, e.x, e.y));
                EXPECT_LT(d, 1e-9) << e.x << "," << e.y;
            }
    }
}

// A 100 x 50 rectangle hatched at spacing 10 gives lines from x = 0 to x = 100 exactly, at
// every view size; with snap off the ends stay inside, on the raster.
TEST(ExactHatch, RectangleEndsExactlyOnItsSides) {
    TJGdata jg;
    jg.ParseText(u"0 0 100 0\n100 0 100 50\n100 50 0 50\n0 50 0 0\n");
    for (const int w : {300, 640, 1024, 1920}) {
        UnitGval g;
        FitViewToExtents(jg, g, w, w * 3 / 4);
        EntityIndex index;
        index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
        // The click at a pixel whose centre lies on a line at a multiple of 10 from y = 0.
        const int x = g.PixX(50), y = g.PixY(25);
        const double y0 = g.ViewY(y);
        const HatchResult r = HatchOnce(jg, g, index, w, w * 3 / 4, x, y, 10, 0, true, true);
        ASSERT_FALSE(r.spans.empty());
        for (const HatchSegment& s : r.spans) {
            EXPECT_EQ(std::min(s.x1, s.x2), 0.0) << w;
            EXPECT_EQ(std::max(s.x1, s.x2), 100.0) << w;
            EXPECT_NEAR(std::fmod(s.y1 - y0 + 1000, 10), 0, 1e-9);
        }
        const HatchResult raw = HatchOnce(jg, g, index, w, w * 3 / 4, x, y, 10, 0, false, true);
        for (const HatchSegment& s : raw.spans) EXPECT_GT(std::min(s.x1, s.x2), 0.0);
    }
}

}   // namespace

namespace {

// A click on a room's label (inside its text island) hatches the room round the label: the
// lines keep the spacing from the click, stay out of the box, and the line through the click
// runs on both sides of the box; the area is the room's.
TEST(ExactHatch, ClickOnALabelHatchesTheRoomRoundIt) {
    struct Case {
        int w, h;
        double turnDeg;   // the label's direction
    };
    const double W = 4000, H = 3000;
    for (const Case cs : {Case{800, 600, 0}, Case{1920, 1080, 0}, Case{1024, 768, 30}}) {
        std::u16string t = u"hs";
        for (int i = 0; i < 16; ++i) t += u" 100";
        t += u"\ncn0 3 3 0.3 2\n";
        auto line = [&](double x1, double y1, double x2, double y2) {
            t += FloatToText(x1) + u' ' + FloatToText(y1) + u' ' + FloatToText(x2) + u' ' +
                 FloatToText(y2) + u'\n';
        };
        line(0, 0, W, 0);
        line(W, 0, W, H);
        line(W, H, 0, H);
        line(0, H, 0, 0);
        const double a = cs.turnDeg * kPi / 180;
        t += u"ch 1500 1400 " + FloatToText(std::cos(a)) + u' ' + FloatToText(std::sin(a)) +
             u" \"居間・食堂\n";
        TJGdata jg;
        jg.ParseText(t);
        UnitGval g;
        if (Glyphs().Ok()) g.Glyphs = &Glyphs();
        FitViewToExtents(jg, g, cs.w, cs.h);
        EntityIndex index;
        index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
        ASSERT_EQ(index.TextBoxes().size(), 1u);
        const auto& box = index.TextBoxes()[0];
        const double k = index.ToDrawing();
        const double mx = (box[0].x + box[2].x) / 2, my = (box[0].y + box[2].y) / 2;
        const int x = g.PixX(mx / k), y = g.PixY(my / k);
        const double angle = 0.2;
        const HatchResult r = HatchOnce(jg, g, index, cs.w, cs.h, x, y, 1.5, angle, true, true);
        ASSERT_TRUE(r.filled) << cs.w;
        ASSERT_FALSE(r.spans.empty()) << cs.w;
        HatchOutcome h;
        h.lines = r.spans;
        // The click's centre as the hatch converts it.
        h.clickX = RasterView(g).ViewX(x) * k;
        h.clickY = RasterView(g).ViewY(y) * k;
        ASSERT_TRUE(InsideBox(box, h.clickX, h.clickY));
        h.spacing = 1.5 * k;
        h.angle = angle;
        h.clickOnIsland = true;
        CheckTally tally;
        std::string fault;
        CheckHatch(h, index, g, tally, &fault);
        EXPECT_EQ(fault, "") << cs.w;
        EXPECT_EQ(tally.endsLoose, 0) << cs.w;
        // The line through the click: a span ending on the box either side of the click.
        int before = 0, after = 0;
        const double ca = std::cos(angle), sa = std::sin(angle);
        for (const HatchSegment& s : r.spans) {
            const double off = (s.x1 - h.clickX) * -sa + (s.y1 - h.clickY) * ca;
            if (std::fabs(off) > 1e-6 * k) continue;
            const double t1 = (s.x1 - h.clickX) * ca + (s.y1 - h.clickY) * sa;
            const double t2 = (s.x2 - h.clickX) * ca + (s.y2 - h.clickY) * sa;
            before += std::max(t1, t2) < 0;
            after += std::min(t1, t2) > 0;
        }
        EXPECT_EQ(before, 1) << cs.w;
        EXPECT_EQ(after, 1) << cs.w;
        const double m2 = AreaInSquareMetres(r.region.area, k, jg.LGrpScale[jg.CurLGrp & 15]);
        EXPECT_NEAR(m2, W * H / 1e6, 0.005) << cs.w;
    }
}

}   // namespace

namespace {

// A wall between two rooms whose two faces both have an opening far narrower than a pixel
// where the line through the click runs: the raster shows the wall closed, and no line of
// the left room may reach through the openings into the wall's band or the room beyond.
TEST(ExactHatch, NoLineJumpsThroughAnOpeningNarrowerThanAPixel) {
    for (const int w : {400, 800, 1600}) {
        for (const double angle : {0.0, 0.004, -0.01}) {
            // Where the click will be: the view depends on the drawing's extents only.
            std::u16string t = u"hs";
            for (int i = 0; i < 16; ++i) t += u" 100";
            t += u"\n0 0 6000 0\n6000 0 6000 3000\n6000 3000 0 3000\n0 3000 0 0\n";
            TJGdata probe;
            probe.ParseText(t);
            UnitGval g;
            FitViewToExtents(probe, g, w, w * 3 / 4);
            const double k = HatchToDrawingScale(probe);
            const int x = g.PixX(1500 / k), y = g.PixY(1500 / k);
            const double y0 = g.ViewY(y) * k, gw = 0.3 / g.VScale * k;
            for (const double wx : {3000.0, 3150.0})
                t += FloatToText(wx) + u" 0 " + FloatToText(wx) + u' ' + FloatToText(y0 - gw / 2) +
                     u'\n' + FloatToText(wx) + u' ' + FloatToText(y0 + gw / 2) + u' ' +
                     FloatToText(wx) + u" 3000\n";
            TJGdata jg;
            jg.ParseText(t);
            FitViewToExtents(jg, g, w, w * 3 / 4);
            ASSERT_EQ(g.PixY(y0 / k), y);
            EntityIndex index;
            index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
            const HatchResult r = HatchOnce(jg, g, index, w, w * 3 / 4, x, y, 2, angle, true, true);
            ASSERT_FALSE(r.spans.empty());
            for (const HatchSegment& s : r.spans)
                EXPECT_LE(std::max(s.x1, s.x2), 3000 + 1e-6) << w << " " << angle;
        }
    }
}

}   // namespace

namespace {

// Regions bounded by arcs: their area is exact, the corners where two arcs (or an arc and a
// line) meet taken where the curves cross, and each arc followed along its curve.
TEST(ExactHatch, AreaOfRegionsBoundedByArcs) {
    struct Case {
        const char16_t* name;
        std::u16string shape;   // 1:100, millimetres
        double cx, cy;          // a point inside, millimetres
        double want;            // square metres
    };
    const double R = 2000, d = 2400;
    const double lens = (2 * R * R * std::acos(d / (2 * R)) - d / 2 * std::sqrt(4 * R * R - d * d));
    const Case cases[] = {
        {u"lens of two circles", u"ci 0 0 2000\nci 2400 0 2000\n", 1200, 0, lens / 1e6},
        {u"room with a rounded corner",
         u"0 0 4000 0\n4000 0 4000 2000\nci 3000 2000 1000 0 90 1 0\n3000 3000 0 3000\n"
         u"0 3000 0 0\n",
         2000, 1500, (12e6 - 1e6 + kPi * 1e6 / 4) / 1e6},
        {u"room cut by two door swings meeting",
         u"0 0 4000 0\n4000 0 4000 3000\n4000 3000 0 3000\n0 3000 0 0\n"
         u"ci 0 0 2500 0 90 1 0\nci 4000 0 2500 90 180 1 0\n",
         2000, 2800, 0},
    };
    for (const Case& cs : cases) {
        double want = cs.want;
        if (want == 0) {
            // The room less the two quarter discs, plus the half of their lens in the room.
            const double a = 2500, half = 2000;
            const double lens =
                2 * a * a * std::acos(half / a) - 2 * half * std::sqrt(a * a - half * half);
            want = (12e6 - kPi * a * a / 2 + lens / 2) / 1e6;
        }
        for (const int w : {640, 1024, 1920}) {
            std::u16string t = u"hs";
            for (int i = 0; i < 16; ++i) t += u" 100";
            t += u"\n" + cs.shape;
            TJGdata jg;
            jg.ParseText(t);
            UnitGval g;
            FitViewToExtents(jg, g, w, w * 3 / 4);
            EntityIndex index;
            index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
            const double k = index.ToDrawing();
            const int x = g.PixX(cs.cx / k), y = g.PixY(cs.cy / k);
            const HatchResult r = HatchOnce(jg, g, index, w, w * 3 / 4, x, y, 2, 0.4, true, true);
            ASSERT_TRUE(r.filled);
            const double m2 = AreaInSquareMetres(r.region.area, k, jg.LGrpScale[jg.CurLGrp & 15]);
            EXPECT_NEAR(m2, want, 1e-6) << w << " case " << (&cs - cases);
        }
    }
}

}   // namespace

namespace {

// What a query of the index finds, in an order of its own.
std::vector<std::tuple<int, int, int, double, double, double, double, double>> Found(
    const EntityIndex& index, double x1, double y1, double x2, double y2) {
    std::vector<std::tuple<int, int, int, double, double, double, double, double>> out;
    for (const int32_t i : index.Query(x1, y1, x2, y2)) {
        const GeoPrim& p = index.Prims()[size_t(i)];
        out.emplace_back(p.yn, p.no, int(p.kind), p.x1, p.y1, p.x2, p.y2, p.r);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Hatches added, undone and redone in a random order, the index following the lines from the
// first one each change touched (several changes at a time, too): every query finds what it
// finds in an index built anew.
TEST(ExactHatch, IndexFollowingHatchesAndUndoFindsWhatARebuildFinds) {
    PlanShape shape;
    shape.seed = 3;
    TJGdata jg;
    jg.ParseText(MakePlan(shape).text);
    UnitGval g;
    const double k = HatchToDrawingScale(jg);
    EntityIndex synced;
    synced.Build(jg, g.GraAtt, k);
    HatchUndo undo;
    std::mt19937 rng(11);
    auto uni = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    int32_t changedFrom = INT32_MAX;
    for (int step = 0; step < 60; ++step) {
        const int32_t before = jg.EntLineN;
        const int what = std::uniform_int_distribution<int>(0, 2)(rng);
        if (what == 0) {
            std::vector<HatchSegment> lines;
            const int n = std::uniform_int_distribution<int>(0, 30)(rng);
            for (int i = 0; i < n; ++i) {
                const double x = uni(-500, 12000), y = uni(-500, 9000);
                lines.push_back({x, y, x + uni(-3000, 3000), y + uni(-3000, 3000)});
            }
            AddHatchLines(jg, lines, undo);
        } else if (what == 1) {
            UndoHatch(jg, undo);
        } else {
            RedoHatch(jg, undo);
        }
        changedFrom = std::min({changedFrom, before, jg.EntLineN});
        if (step % 3 == 2) continue;   // let changes gather before the index follows
        // Now and then built anew (as when a display switch changed), so that later undos
        // take back lines of the build itself.
        if (step % 7 == 0)
            synced.Build(jg, g.GraAtt, k);
        else
            synced.SyncLines(jg, g.GraAtt, changedFrom);
        changedFrom = INT32_MAX;
        EntityIndex fresh;
        fresh.Build(jg, g.GraAtt, k);
        for (int q = 0; q < 12; ++q) {
            const double x = uni(-1000, 12000), y = uni(-1000, 9000), s = uni(10, 4000);
            ASSERT_EQ(Found(synced, x, y, x + s, y + s), Found(fresh, x, y, x + s, y + s))
                << "step " << step << " query " << q;
        }
    }
}

}   // namespace
