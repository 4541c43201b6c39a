// Whole hatches on a raster through HatchAt, as the window runs them, and the lines added to
// the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "hatch/hatch_run.h"
#include "hatch/hatch_undo.h"
#include "drawing/jgdata.h"
#include "render/canvas.h"
#include "render/view.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Family {
    const char16_t* spacing;
    const char16_t* angle;
};

// A 300 x 200 pixel paint box showing 150 x 100 millimetres: view x = column / 2,
// view y = 100 - row / 2.
struct RasterScene {
    Canvas raster{300, 200};
    UnitGval g;
    TJGdata JG;
    HatchBoundary bound;
    HatchUndo undo;

    RasterScene() {
        g.VLeft = 0;
        g.VBottom = 0;
        g.VRight = 150;
        g.VTop = 100;
        g.VScale = 2;
        g.VWidth = 300;
        g.VHeight = 200;
    }
    // A black outline through the pixels (l, t) and (r, b), both included.
    void Frame(int l, int t, int r, int b) {
        raster.FillRect({l, t, r + 1, t + 1}, 0x000000);
        raster.FillRect({l, b, r + 1, b + 1}, 0x000000);
        raster.FillRect({l, t, l + 1, b + 1}, 0x000000);
        raster.FillRect({r, t, r + 1, b + 1}, 0x000000);
    }
    TUndoField Hatch(int x, int y, std::initializer_list<Family> families) {
        HatchRequest req{.view = g, .x = x, .y = y, .toDrawing = HatchToDrawingScale(JG)};
        for (const Family& f : families) {
            const HatchFamilyParams p = ReadHatchFamily(f.spacing, f.angle);
            req.families.push_back({p.d, p.a});
        }
        HatchResult r = HatchAt(raster, req);
        EXPECT_FALSE(r.Interrupted());
        bound = std::move(r.boundary);
        return AddHatchLines(JG, r.spans, undo);
    }
    std::vector<TJwwEntLine> Lines() const {
        return {JG.EntLine.v.begin(), JG.EntLine.v.begin() + JG.EntLineN};
    }
};

// The room: 100 x 50 millimetres, from (20, 20) to (120, 70); its traced outline runs one
// pixel inside, at x 20.5 and 119.5, y 20.5 and 69.5.
void DrawRoom(RasterScene& s) { s.Frame(40, 60, 240, 160); }

TEST(HatchScene, RectangleAtSpacingTenAndAngleZero) {
    RasterScene s;
    DrawRoom(s);
    // Click at pixel (140, 110): the view point (70, 45).
    const TUndoField added = s.Hatch(140, 110, {{u"10", u"0"}});
    EXPECT_EQ(added, (TUndoField{5, 0, 0}));
    const std::vector<TJwwEntLine> lines = s.Lines();
    ASSERT_EQ(lines.size(), 5u);
    // The line through the click first, then upwards, then downwards.
    const double ys[] = {45, 55, 65, 35, 25};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].y1, ys[i]) << i;
        EXPECT_EQ(lines[i].y2, ys[i]) << i;
        EXPECT_EQ(lines[i].x1, 20.5) << i;
        EXPECT_EQ(lines[i].x2, 119.5) << i;
    }
}

TEST(HatchScene, IslandStaysFree) {
    RasterScene s;
    DrawRoom(s);
    // A closed box inside the room, from (80, 37.5) to (110, 52.5).
    s.Frame(160, 95, 220, 125);
    s.Hatch(80, 110, {{u"10", u"0"}});
    const std::vector<TJwwEntLine> lines = s.Lines();
    int through = 0;
    for (const auto& l : lines) {
        // No span has any part inside the island's outline (x 79.5 .. 110.5).
        const double lo = std::min(l.x1, l.x2), hi = std::max(l.x1, l.x2);
        const bool crossesIsland = l.y1 > 37 && l.y1 < 53;
        if (crossesIsland) {
            ++through;
            EXPECT_TRUE(hi <= 79.5 || lo >= 110.5) << l.x1 << ".." << l.x2 << " at " << l.y1;
        }
    }
    // Only the line through the click (y 45) passes the island: it becomes two spans.
    EXPECT_EQ(through, 2);
    EXPECT_EQ(lines.size(), 4u + 2u);
}

TEST(HatchScene, CrossHatchIsOneUndoEntry) {
    RasterScene s;
    s.JG.A_Line(0, 0, 1, 1);   // something of the user's own
    DrawRoom(s);
    const TUndoField added = s.Hatch(140, 110, {{u"10", u"0"}, {u"20", u"90"}});
    // The verticals follow the horizontals: through the click, then on the a + 90 degree side
    // (to the left), then to the right.
    EXPECT_EQ(added, (TUndoField{10, 0, 0}));
    EXPECT_EQ(s.undo.UndoN, 1);
    const std::vector<TJwwEntLine> lines = s.Lines();
    ASSERT_EQ(lines.size(), 11u);
    const double xs[] = {70, 50, 30, 90, 110};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[6 + i].x1, xs[i]);
        EXPECT_EQ(lines[6 + i].x2, xs[i]);
        EXPECT_EQ(std::min(lines[6 + i].y1, lines[6 + i].y2), 20.5);
        EXPECT_EQ(std::max(lines[6 + i].y1, lines[6 + i].y2), 69.5);
    }
    EXPECT_TRUE(UndoHatch(s.JG, s.undo));
    EXPECT_EQ(s.JG.EntLineN, 1);
    EXPECT_EQ(s.JG.EntN, 1);
    EXPECT_EQ(s.undo.UndoN, 0);
}

TEST(HatchScene, ClickOnBlackAddsNothingButAnEntry) {
    RasterScene s;
    DrawRoom(s);
    const TUndoField added = s.Hatch(40, 100, {{u"10", u"0"}});
    EXPECT_EQ(added, (TUndoField{0, 0, 0}));
    EXPECT_EQ(s.JG.EntLineN, 0);
    EXPECT_EQ(s.undo.UndoN, 1);
    EXPECT_TRUE(s.bound.PLN.empty());
}

TEST(HatchScene, DrawingUnitsFromLayerGroupScaleOrPaperUnits) {
    struct Case {
        const char* name;
        bool Zusun;
        double scale;    // of the current layer group 3
        double factor;   // expected drawing units per millimetre
    };
    const Case cases[] = {
        {"LayerGroupScale", false, 50, 50},
        {"PaperUnits", true, 50, 1},
        {"ScaleZeroCountsAsOne", false, 0, 1},
    };
    for (const Case& c : cases) {
        RasterScene s;
        s.JG.Zusun = c.Zusun;
        s.JG.CurLGrp = 3;
        s.JG.LGrpScale.fill(7);
        s.JG.LGrpScale[3] = c.scale;
        DrawRoom(s);
        s.Hatch(140, 110, {{u"10", u"0"}});
        ASSERT_EQ(s.JG.EntLineN, 5) << c.name;
        const TJwwEntLine& l = s.JG.EntLine[0];
        EXPECT_DOUBLE_EQ(l.x1, 20.5 * c.factor) << c.name;
        EXPECT_DOUBLE_EQ(l.y1, 45 * c.factor) << c.name;
        EXPECT_DOUBLE_EQ(l.x2, 119.5 * c.factor) << c.name;
    }
}

TEST(HatchAt, ReportsEveryStageInOrder) {
    RasterScene s;
    DrawRoom(s);
    std::vector<HatchStage> heard;
    const HatchRequest req{
        .view = s.g, .x = 140, .y = 110, .families = {{10, 0}}, .progress = [&](HatchStage st) {
            heard.push_back(st);
        }};
    const HatchResult r = HatchAt(s.raster, req);
    EXPECT_EQ(heard,
              (std::vector<HatchStage>{HatchStage::Fill, HatchStage::Erode, HatchStage::Trace,
                                       HatchStage::Edges, HatchStage::Lines, HatchStage::Done}));
    EXPECT_TRUE(r.filled);
    EXPECT_EQ(r.reached, HatchStage::Done);
    EXPECT_EQ(r.spans.size(), 5u);
}

// Esc pressed while a stage runs stops the hatch in that stage and drops every span, also
// those of a family that was already finished.
TEST(HatchAt, EscStopsInTheStageItArrivesIn) {
    for (const HatchStage stage : {HatchStage::Erode, HatchStage::Trace, HatchStage::Lines}) {
        RasterScene s;
        DrawRoom(s);
        bool down = false;
        const HatchRequest req{.view = s.g,
                               .x = 140,
                               .y = 110,
                               .families = {{10, 0}, {10, kPi / 2}},
                               .esc = [&] { return down; },
                               .progress = [&](HatchStage st) { down = down || st == stage; }};
        const HatchResult r = HatchAt(s.raster, req);
        EXPECT_EQ(r.reached, stage) << int(stage);
        EXPECT_TRUE(r.Interrupted());
        EXPECT_TRUE(r.spans.empty()) << int(stage);
    }
}

// Esc anywhere in the geometric stage (rebuilding the region, clipping the lines of either
// family) stops the hatch there and keeps no span.
TEST(HatchAt, EscInTheGeometricStageKeepsNothing) {
    auto run = [](long downFrom, long& polls) {
        RasterScene s;
        DrawRoom(s);
        bool lines = false;
        polls = 0;
        const HatchRequest req{.view = s.g,
                               .x = 140,
                               .y = 110,
                               .families = {{2, 0.3}, {3, kPi / 2}},
                               .esc = [&] { return lines && ++polls >= downFrom; },
                               .progress = [&](HatchStage st) { lines = st == HatchStage::Lines; }};
        return HatchAt(s.raster, req);
    };
    long all = 0;
    const HatchResult whole = run(LONG_MAX, all);
    ASSERT_FALSE(whole.Interrupted());
    ASSERT_FALSE(whole.spans.empty());
    ASSERT_GT(all, 20);   // a poll for the region and one for every line
    for (const long n : {1L, 2L, all / 3, all / 2, all - 1, all}) {
        long polls = 0;
        const HatchResult r = run(n, polls);
        EXPECT_EQ(r.reached, HatchStage::Lines) << n;
        EXPECT_TRUE(r.spans.empty()) << n;
        EXPECT_LE(polls, n + 1) << "it stops right after the poll that finds Esc down";
    }
}

}   // namespace

namespace {

// Whatever the spacing, angle or view, a hatch ends soon: too many lines give no lines and
// the status that says why; a usable hatch at the cap's edge still runs.
TEST(HatchAt, TooManyLinesGiveNoneAndSayWhy) {
    const struct {
        const char* name;
        double spacing, angle;
        double viewLeft;   // where the view starts, millimetres
        bool refused;
    } cases[] = {
        {"ordinary", 10, 0, 0, false},
        {"one_line_per_hundredth_millimetre", 0.01, 0, 0, false},   // 5,000 lines
        {"spacing_one_millionth", 1e-6, 0, 0, true},
        {"spacing_below_a_double_step", 1e-300, 0.3, 0, true},
        {"spacing_larger_than_the_view", 1e300, 0, 0, false},
        {"nan_spacing", std::nan(""), 0, 0, true},
        {"infinite_spacing", HUGE_VAL, 0, 0, true},
        {"nan_angle", 10, std::nan(""), 0, true},
        {"huge_angle", 10, 1e300, 0, false},
        {"view_far_out", 10, 0, 1e300, true},   // the view's edges are no finite numbers
        {"tiny_spacing_far_out", 1e-9, 0, 1e8, true},
    };
    for (const auto& c : cases) {
        RasterScene s;
        DrawRoom(s);
        s.g.VLeft += c.viewLeft;
        s.g.VRight += c.viewLeft;
        s.g.VScale = c.viewLeft > 1e200 ? HUGE_VAL : s.g.VScale;
        const HatchRequest req{.view = s.g, .x = 140, .y = 110, .families = {{c.spacing, c.angle}}};
        const HatchResult r = HatchAt(s.raster, req);
        EXPECT_EQ(r.reached, HatchStage::Done) << c.name;
        EXPECT_EQ(!r.refused.empty(), c.refused) << c.name;
        if (c.refused) {
            EXPECT_EQ(r.refused, kHatchTooDense) << c.name;
            EXPECT_TRUE(r.spans.empty()) << c.name;
        } else {
            EXPECT_FALSE(r.spans.empty()) << c.name;
            EXPECT_LE(r.spans.size(), kMaxHatchSpans) << c.name;
        }
    }
}

}   // namespace
