// The three island styles on generated rooms holding a column with an island in it and a
// free-standing door swing: what each style hatches, and the area it measures.
#include "hatch/island_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "drawing/entity_index.h"
#include "drawing/jgdata.h"
#include "drawing/preview_redraw.h"
#include "hatch/hatch_run.h"
#include "hatch/region_finder.h"
#include "render/view.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A room [0, w] x [0, h] (paper mm, 1:1), a square column of side s at (cx, cy) with a square
// of side 0.4 s in its middle, and a door swing: a quarter disc of radius r at (dx, dy),
// turned by `turn` degrees, its two leaves and its arc.
struct Nest {
    double w, h, cx, cy, s, dx, dy, r, turn;

    std::u16string Drawing() const {
        std::string t = "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
        auto line = [&](double x1, double y1, double x2, double y2) {
            t += std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                 std::to_string(y2) + "\n";
        };
        auto square = [&](double x, double y, double side) {
            const double a = side / 2;
            line(x - a, y - a, x + a, y - a);
            line(x + a, y - a, x + a, y + a);
            line(x + a, y + a, x - a, y + a);
            line(x - a, y + a, x - a, y - a);
        };
        line(0, 0, w, 0);
        line(w, 0, w, h);
        line(w, h, 0, h);
        line(0, h, 0, 0);
        square(cx, cy, s);
        square(cx, cy, 0.4 * s);
        const double a = turn * kPi / 180, b = a + kPi / 2;
        line(dx, dy, dx + r * std::cos(a), dy + r * std::sin(a));
        line(dx, dy, dx + r * std::cos(b), dy + r * std::sin(b));
        t += "ci " + std::to_string(dx) + " " + std::to_string(dy) + " " + std::to_string(r) + " " +
             std::to_string(turn) + " " + std::to_string(turn + 90) + " 1 0\n";
        return std::u16string(t.begin(), t.end());
    }
    // 0 the room's own area, 1 the column round its island, 2 the island in the column,
    // 3 the door's quarter disc; -1 near an outline (not judged) or outside.
    int Part(double x, double y) const {
        const double m = 0.1;
        if (x < m || y < m || x > w - m || y > h - m) return -1;
        const double ax = std::fabs(x - cx), ay = std::fabs(y - cy);
        auto near = [&](double half) {
            return std::fabs(std::max(ax, ay) - half) < m;
        };
        if (near(s / 2) || near(0.2 * s)) return -1;
        if (std::max(ax, ay) < 0.2 * s) return 2;
        if (std::max(ax, ay) < s / 2) return 1;
        const double px = x - dx, py = y - dy, d = std::hypot(px, py);
        double t = std::atan2(py, px) * 180 / kPi - turn;
        t = std::fmod(t + 720, 360);
        const double ca = std::cos(turn * kPi / 180), sa = std::sin(turn * kPi / 180);
        const double along1 = std::fabs(-sa * px + ca * py), along2 = std::fabs(ca * px + sa * py);
        if (std::fabs(d - r) < m || (d < r + m && (along1 < m || along2 < m))) return -1;
        if (d < r && t < 90) return 3;
        return 0;
    }
};

TEST(IslandStyle, EachStyleHatchesAndMeasuresWhatItsNameSays) {
    const struct {
        IslandStyle style;
        bool hatched[4];   // room, column ring, island in the column, door
    } styles[] = {
        {IslandStyle::Normal, {true, false, true, false}},
        {IslandStyle::Outer, {true, false, false, false}},
        {IslandStyle::Ignore, {true, true, true, true}},
    };
    std::mt19937 rng(2501);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    for (int round = 0; round < 12; ++round) {
        Nest n;
        n.w = uni(50, 90), n.h = uni(40, 70);
        n.s = uni(12, 18);
        n.cx = uni(n.s, n.w / 2 - n.s / 2 - 2), n.cy = uni(n.s, n.h - n.s);
        n.r = uni(6, 10);
        n.dx = uni(n.w / 2 + n.r + 1, n.w - n.r - 1), n.dy = uni(n.r + 1, n.h - n.r - 1);
        n.turn = uni(0, 360);
        const double angle = uni(0, kPi);
        TJGdata jg;
        jg.ParseText(n.Drawing());
        UnitGval g;
        FitViewToExtents(jg, g, int(uni(300, 900)), int(uni(240, 700)));
        EntityIndex index;
        index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
        const double room = n.w * n.h, column = n.s * n.s, inner = 0.16 * n.s * n.s;
        const double door = kPi * n.r * n.r / 4;
        for (const auto& st : styles) {
            SCOPED_TRACE("round " + std::to_string(round) + " style " + std::to_string(int(st.style)));
            RegionFinder finder;
            const RegionScene scene{.jg = &jg, .g = &g, .index = &index};
            HatchRequest req{.toDrawing = index.ToDrawing()};
            req.families.push_back({0.7, angle});
            req.entities = &index;
            req.islands = st.style;
            // A click in the room's own area, beside the room's corner.
            const HatchResult r = HatchClick(finder, scene, 1.5, 1.5, req);
            ASSERT_FALSE(r.region.Empty());
            double want = room;
            if (!st.hatched[1]) want -= column - (st.hatched[2] ? inner : 0);
            if (!st.hatched[3]) want -= door;
            EXPECT_NEAR(r.region.area, want, 1e-4 * room);
            bool seen[4] = {};
            for (const HatchSegment& sp : r.spans)
                for (int k = 0; k <= 20; ++k) {
                    const double x = sp.x1 + (sp.x2 - sp.x1) * k / 20;
                    const double y = sp.y1 + (sp.y2 - sp.y1) * k / 20;
                    const int part = n.Part(x, y);
                    if (part < 0) continue;
                    seen[part] = true;
                    EXPECT_TRUE(st.hatched[part]) << "part " << part << " at " << x << "," << y;
                }
            for (int part = 0; part < 4; ++part) EXPECT_EQ(seen[part], st.hatched[part]) << part;
        }
    }
}

// What the preview tints follows the style: the region's pixels, and what the style adds.
TEST(IslandStyle, TheTintedPixelsFollowTheStyle) {
    const Nest n{80, 60, 20, 30, 20, 55, 30, 10, 30};
    TJGdata jg;
    jg.ParseText(n.Drawing());
    UnitGval g;
    FitViewToExtents(jg, g, 640, 480);
    EntityIndex index;
    index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
    RegionFinder finder;
    const RegionScene scene{.jg = &jg, .g = &g, .index = &index};
    const FoundRegion& f = finder.Find(scene, 1.5, 1.5, false);
    ASSERT_TRUE(f.filled);
    for (const IslandStyle style : {IslandStyle::Normal, IslandStyle::Outer, IslandStyle::Ignore}) {
        const NestedAreas a = FindNestedAreas(f, finder.Raster(), style);
        ASSERT_EQ(a.mask.size(), f.mask.size());
        double px[4] = {};
        int judged[4] = {};
        for (int row = 0; row < f.view.height; ++row)
            for (int col = 0; col < f.view.width; ++col) {
                const int part = n.Part(f.view.ViewX(col), f.view.ViewY(row));
                if (part < 0) continue;
                ++judged[part];
                px[part] += a.mask[size_t(row) * size_t(f.view.width) + size_t(col)];
            }
        const bool want[3][4] = {{1, 0, 1, 0}, {1, 0, 0, 0}, {1, 1, 1, 1}};
        for (int part = 0; part < 4; ++part) {
            ASSERT_GT(judged[part], 0);
            EXPECT_EQ(px[part], want[int(style)][part] ? judged[part] : 0)
                << "style " << int(style) << " part " << part;
        }
        EXPECT_EQ(a.evenSeeds.size(), style == IslandStyle::Normal ? 1u : 0u);
    }
}

}   // namespace
