// The region the user meant: found on a raster of its own, whatever the window's size and
// zoom; open regions make no line until asked; gaps closed on the geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "drawing/preview_redraw.h"
#include "exact_checker.h"
#include "hatch/hatch_area.h"
#include "hatch_click.h"

namespace {

using namespace exact_checker;

// The same click on the same drawing hatches the same region at every window size and at
// every zoom that shows the click: the same lines and the same area, also for rooms that run
// off the view's edges, rooms holding labels (a click on one included) and door swings.
TEST(ExactHatch, SameClickSameHatchAtEveryViewSizeAndZoom) {
    struct View {
        int w, h;
        double zoom;   // about the click; 1: the whole plan
    };
    const View views[] = {{400, 300, 1},   {800, 600, 1},   {1024, 768, 1}, {1920, 1080, 1},
                          {2560, 1440, 1}, {3840, 2160, 1}, {1024, 768, 4}, {640, 480, 12}};
    int compared = 0;
    // NH_CHECKER_ROUNDS runs that many times the seeds (a longer run by hand).
    const char* roundsEnv = std::getenv("NH_CHECKER_ROUNDS");
    const unsigned rounds = roundsEnv ? unsigned(std::max(1, std::atoi(roundsEnv))) : 1;
    for (unsigned seed = 1; seed <= 6 * rounds; ++seed) {
        PlanShape shape;
        shape.seed = seed;
        shape.turn = (seed % 3) * 0.37;
        const Plan plan = MakePlan(shape);
        TJGdata jg;
        jg.ParseText(plan.text);
        std::mt19937 rng(seed * 977);
        for (const Plan::Room& room : plan.rooms) {
            double px, py;
            plan.Turn(std::uniform_real_distribution<double>(room.x0, room.x1)(rng),
                      std::uniform_real_distribution<double>(room.y0, room.y1)(rng), px, py);
            HatchResult first;
            bool have = false;
            for (const View& v : views) {
                UnitGval g;
                if (Glyphs().Ok()) g.Glyphs = &Glyphs();
                FitViewToExtents(jg, g, v.w, v.h);
                EntityIndex index;
                index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
                const double k = index.ToDrawing();
                if (v.zoom != 1) {
                    g.VScale *= v.zoom;
                    g.SetViewCentre(px / k, py / k);
                }
                const HatchResult r =
                    HatchAtView(jg, g, index, px / k, py / k, 1.5, 0.6, true, true);
                const std::string at = "seed " + std::to_string(seed) + " view " +
                                       std::to_string(v.w) + "x" + std::to_string(v.h) + " zoom " +
                                       std::to_string(v.zoom);
                if (!have) {
                    first = r;
                    have = true;
                    if (!r.filled) break;   // on a line: nothing to compare
                    continue;
                }
                ASSERT_EQ(r.filled, first.filled) << at;
                EXPECT_NEAR(AreaInSquareMetres(r.region.area, k, 100),
                            AreaInSquareMetres(first.region.area, k, 100), 0.01)
                    << at;
                ASSERT_EQ(r.spans.size(), first.spans.size()) << at;
                for (size_t i = 0; i < r.spans.size(); ++i) {
                    const HatchSegment &a = r.spans[i], &b = first.spans[i];
                    ASSERT_LT(std::max({std::fabs(a.x1 - b.x1), std::fabs(a.y1 - b.y1),
                                        std::fabs(a.x2 - b.x2), std::fabs(a.y2 - b.y2)}),
                              1e-6)
                        << at << " span " << i;
                }
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 150);
}

// A room of double walls 1.2 mm apart with a cut of width w in its bottom wall, through both
// faces or the inner one only, at several window sizes: the width the open region reports is
// the cut's, a tolerance of that width (and of the width shown) closes the cut in its face,
// and the area is then the room's between its inner faces.
TEST(ExactHatch, GapToleranceClosesTheCutItReports) {
    const double W = 4000, H = 3000, T = 120;
    for (const double w : {0.2, 0.35, 0.7, 1.3, 2.0, 3.1, 4.9})
        for (const bool both : {true, false}) {
            const double c0 = 1500, c1 = c0 + w * 100;
            std::u16string t = u"hs";
            for (int i = 0; i < 16; ++i) t += u" 100";
            t += u"\n";
            auto line = [&](double x1, double y1, double x2, double y2) {
                t += FloatToText(x1) + u' ' + FloatToText(y1) + u' ' + FloatToText(x2) + u' ' +
                     FloatToText(y2) + u'\n';
            };
            line(0, 0, c0, 0), line(c1, 0, W, 0), line(W, 0, W, H), line(W, H, 0, H),
                line(0, H, 0, 0);
            if (both)
                line(-T, -T, c0, -T), line(c1, -T, W + T, -T);
            else
                line(-T, -T, W + T, -T);
            line(W + T, -T, W + T, H + T), line(W + T, H + T, -T, H + T), line(-T, H + T, -T, -T);
            TJGdata jg;
            jg.ParseText(t);
            for (const auto& [vw, vh] :
                 {std::pair{400, 300}, {1024, 768}, {1920, 1080}, {3840, 2160}}) {
                UnitGval g;
                FitViewToExtents(jg, g, vw, vh);
                EntityIndex index;
                index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
                const double k = index.ToDrawing();
                const std::string at = "w " + std::to_string(w) + " both " + std::to_string(both) +
                                       " view " + std::to_string(vw);
                auto hatch = [&](double gap) {
                    return HatchAtView(jg, g, index, 20, 15, 2, 0.4, true, true, gap);
                };
                if (both) {
                    const HatchResult open = hatch(0);
                    EXPECT_TRUE(open.leaks) << at;
                    EXPECT_TRUE(open.spans.empty()) << at;
                    ASSERT_FALSE(open.leakChords.empty()) << at;
                    EXPECT_NEAR(open.leakWidth, w, 0.05) << at;
                    const double shown = std::ceil(open.leakWidth * 10 - 1e-6) / 10;
                    EXPECT_FALSE(hatch(shown).leaks) << at;
                }
                for (const double gap : {w, std::ceil(w * 10 - 1e-6) / 10 + 0.3}) {
                    const HatchResult r = hatch(gap);
                    ASSERT_FALSE(r.leaks) << at << " gap " << gap;
                    ASSERT_FALSE(r.spans.empty()) << at;
                    EXPECT_NEAR(AreaInSquareMetres(r.region.area, k, 100), W * H / 1e6, 0.01)
                        << at << " gap " << gap;
                    // Lines end on the chord across the cut, not short of it.
                    int onChord = 0;
                    for (const HatchSegment& sp : r.spans) {
                        ASSERT_GE(std::min(sp.y1, sp.y2), -1e-6) << at << " gap " << gap;
                        for (const auto& [x, y] : {std::pair{sp.x1, sp.y1}, {sp.x2, sp.y2}})
                            if (x > c0 + 1 && x < c1 - 1 && std::fabs(y) < 1) {
                                EXPECT_NEAR(y, 0, 1e-6) << at << " gap " << gap;
                                ++onChord;
                            }
                    }
                    if (c1 - c0 > 60) {
                        EXPECT_GT(onChord, 0) << at << " gap " << gap;
                    }
                }
            }
        }
}

// Clicks no raster can take (not finite, or far beyond any grid) and drawings far out: the
// finder answers without crashing, and nothing it cannot hold is called closed.
TEST(RegionFinder, HostileClicksAndDrawingsAnswerSafely) {
    const struct {
        const char16_t* drawing;
        double vx, vy;
    } cases[] = {
        {u"0 0 100 0\n100 0 100 100\n100 100 0 100\n0 100 0 0\n", NAN, 1},
        {u"0 0 100 0\n100 0 100 100\n100 100 0 100\n0 100 0 0\n", INFINITY, 1},
        {u"0 0 100 0\n100 0 100 100\n100 100 0 100\n0 100 0 0\n", 1e300, -1e300},
        {u"0 0 100 0\n100 0 100 100\n100 100 0 100\n0 100 0 0\n", 3e16, 2},
        {u"1e300 1e300 -1e300 -1e300\n0 0 100 0\n", 50, 50},
        {u"1e14 1e14 1.0000001e14 1e14\n0 0 10 0\n", 5, 5},
    };
    for (const auto& c : cases) {
        TJGdata jg;
        jg.ParseText(std::u16string(u"hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n") + c.drawing);
        UnitGval g;
        FitViewToExtents(jg, g, 320, 240);
        EntityIndex index;
        index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
        RegionFinder finder;
        const RegionScene scene{.jg = &jg, .g = &g, .index = &index, .gap = 1};
        const FoundRegion& f = finder.Find(scene, c.vx, c.vy, true);
        if (f.filled) {
            EXPECT_TRUE(f.open || f.capped) << c.vx;
            EXPECT_LE(double(f.view.width) * f.view.height, double(kRegionLevelPixels)) << c.vx;
        }
        const HatchResult r = HatchAtView(jg, g, index, c.vx, c.vy, 10, 0.3, true, true, 1);
        EXPECT_LE(r.spans.size(), kMaxHatchSpans);
    }
}

}   // namespace

// A hatch works on a copy of the finder's raster, which after each hatch gets back only the
// box the hatch worked in: before every hatch the copy must be the clean raster again, over
// random clicks in rooms, on walls and outside. The rasters drawn with only the entities the
// boxes say reach them are those drawn asking every entity.
TEST(RegionFinderCopy, TheWorkingCopyIsTheCleanRasterBeforeEveryHatch) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        exact_checker::PlanShape shape;
        shape.cols = 4;
        shape.rows = 3;
        shape.turn = seed * 0.37;
        shape.seed = seed;
        const exact_checker::Plan plan = exact_checker::MakePlan(shape);
        TJGdata jg;
        jg.ParseText(plan.text);
        UnitGval g;
        g.Glyphs = &Glyphs();
        FitViewToExtents(jg, g, 640, 480);
        EntityIndex index;
        index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
        RegionFinder finder, plain;
        PreviewBoxes boxes;
        const RegionScene scene{
            .jg = &jg, .g = &g, .index = &index, .gap = seed % 2 ? 0.0 : 1.0, .boxes = &boxes};
        RegionScene everyEntity = scene;
        everyEntity.boxes = nullptr;
        HatchRequest req{.toDrawing = index.ToDrawing()};
        req.families.push_back({1.5, 0.6});
        req.entities = &index;
        std::mt19937 rng(seed);
        auto uni = [&](double a, double b) {
            return std::uniform_real_distribution<double>(a, b)(rng);
        };
        for (int n = 0; n < 16; ++n) {
            double px = 0, py = 0;
            if (n % 4 == 3) {   // anywhere: on a wall, outside the building
                px = uni(g.VLeft, g.VRight) * 100, py = uni(g.VBottom, g.VTop) * 100;
            } else {
                const auto& room = plan.rooms[size_t(rng() % plan.rooms.size())];
                plan.Turn(uni(room.x0 + 50, room.x1 - 50), uni(room.y0 + 50, room.y1 - 50), px, py);
            }
            const HatchResult r = HatchClick(finder, scene, px / 100, py / 100, req, n % 5 == 4);
            plain.Find(everyEntity, px / 100, py / 100, n % 5 != 4);
            ASSERT_EQ(finder.Raster().Width(), plain.Raster().Width());
            ASSERT_EQ(finder.Raster().Height(), plain.Raster().Height());
            const size_t pixels = size_t(plain.Raster().Width()) * plain.Raster().Height();
            ASSERT_TRUE(std::equal(plain.Raster().Bits(), plain.Raster().Bits() + pixels,
                                   finder.Raster().Bits()))
                << "seed " << seed << " click " << n;
            if (!r.filled) continue;
            const Canvas& copy = finder.WorkingCopy();
            const Canvas& clean = finder.Raster();
            ASSERT_EQ(copy.Width(), clean.Width());
            ASSERT_EQ(copy.Height(), clean.Height());
            ASSERT_TRUE(std::equal(copy.Bits(), copy.Bits() + size_t(copy.Width()) * copy.Height(),
                                   clean.Bits()))
                << "seed " << seed << " click " << n;
        }
    }
}
