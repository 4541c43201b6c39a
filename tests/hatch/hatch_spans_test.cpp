// The crossing rule of the hatch lines on degenerate outlines: lines through vertices, along
// edges, 45-degree staircases, islands touching the outer outline, a click on the outline.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "hatch/hatch_lines.h"
#include "hatch/hatch_spans.h"
#include "hatch_test_util.h"
#include "render/view.h"

namespace {

TEST(BoundaryCrossings, DegenerateOutlines) {
    const double r = std::sqrt(0.5), d2 = 2 * std::sqrt(2.0);
    struct Case {
        const char* name;
        std::vector<std::string> chains;
        double x0, y0, dx, dy;
        bool mustContain;
        std::vector<std::pair<double, double>> spans;
    };
    const std::string square = "0,0 10,0 10,10 0,10 0,0";
    const Case cases[] = {
        {"through the middle", {square}, 0, 5, 1, 0, false, {{0, 10}}},
        {"along the bottom edge", {square}, 0, 0, 1, 0, false, {{0, 10}}},
        {"along the top edge", {square}, 0, 10, 1, 0, false, {}},
        {"along the top edge through a click on it", {square}, 3, 10, 1, 0, true, {{-3, 7}}},
        {"through two opposite corners", {square}, 0, 0, r, r, false, {{0, 10 / r}}},
        {"touching a corner only", {square}, 10, 10, r, -r, false, {}},
        {"diamond tip", {"5,0 10,5 5,10 0,5 5,0"}, 0, 0, 1, 0, false, {}},
        {"diamond through side vertices", {"5,0 10,5 5,10 0,5 5,0"}, 0, 5, 1, 0, false, {{0, 10}}},
        {"45-degree staircase through its vertices",
         {"0,0 4,0 4,1 3,1 3,2 2,2 2,3 1,3 1,4 0,4 0,0"},
         0,
         0,
         r,
         r,
         false,
         {{0, d2}}},
        {"staircase, click on its inner corner",
         {"0,0 4,0 4,1 3,1 3,2 2,2 2,3 1,3 1,4 0,4 0,0"},
         2,
         2,
         r,
         r,
         true,
         {{-d2, 0}}},
        {"island touching the outer outline",
         {square, "5,2 5,8 10,8 10,2 5,2"},
         0,
         5,
         1,
         0,
         false,
         {{0, 5}}},
        {"line along the island's edge",
         {square, "5,2 5,8 10,8 10,2 5,2"},
         0,
         2,
         1,
         0,
         false,
         {{0, 5}}},
        // The click just past the outline, beside another region: the near span reaches
        // to it, nothing spans the stretch between the two.
        {"click just outside, beside another region",
         {square, "20,0 30,0 30,10 20,10 20,0"},
         10.2,
         5,
         1,
         0,
         true,
         {{-10.2, 0}, {9.8, 19.8}}},
        // Farther from every span (a corner pixel the line leaves at once): the click's own
        // pixel, not the stretch to the crossings either side.
        {"click far from every span",
         {square, "40,0 50,0 50,10 40,10 40,0"},
         25,
         5,
         1,
         0,
         true,
         {{-25, -15}, {-0.5, 0.5}, {15, 25}}},
        {"click at a corner, along an edge an island shares",
         {square, "10,10 6,10 6,6 10,6 10,10"},
         0,
         10,
         1,
         0,
         true,
         {{0, 6}}},
        {"repeated points and a spike",
         {"0,0 5,0 5,0 5,-3 5,0 10,0 10,10 0,10 0,0"},
         0,
         5,
         1,
         0,
         false,
         {{0, 10}}},
        {"two open chains meeting at both ends",
         {"0,0 10,0 10,10", "10,10 0,10 0,0"},
         0,
         5,
         1,
         0,
         false,
         {{0, 10}}},
        {"a loose open chain is closed by its chord",
         {"0,0 10,0 10,10 0,10"},
         0,
         5,
         1,
         0,
         false,
         {{0, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundaryCrossings bc(ChainsOf(c.chains));
        std::vector<LineSpan> got;
        bc.Spans(c.x0, c.y0, c.dx, c.dy, c.mustContain, got);
        ASSERT_EQ(got.size(), c.spans.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].t1, c.spans[i].first, 1e-9);
            EXPECT_NEAR(got[i].t2, c.spans[i].second, 1e-9);
        }
        // Whatever the line, the crossings pair up.
        EXPECT_EQ(bc.Crossings().size() % 2, 0u);
    }
}

// Every line of a family through every vertex of random pixel outlines (45-degree and
// axis-parallel lines through pixel centres hit vertices all the time): crossings always pair
// up, and the middle of each span lies inside by a plain winding count.
TEST(BoundaryCrossings, RandomOutlinesPairUp) {
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        // A random orthogonal-and-diagonal walk closed back to its start.
        TPolyLineField c;
        int x = 0, y = 0;
        c.Append({x, y});
        for (int k = 0; k < 12; ++k) {
            x += std::uniform_int_distribution<int>(-3, 3)(rng);
            y += std::uniform_int_distribution<int>(-3, 3)(rng);
            c.Append({x, y});
        }
        c.Append({0, 0});
        BoundaryCrossings bc({c});
        const double dirs[][2] = {
            {1, 0}, {0, 1}, {std::sqrt(0.5), std::sqrt(0.5)}, {std::sqrt(0.5), -std::sqrt(0.5)}};
        for (const TPolyField& v : c.p)
            for (const auto& d : dirs) {
                std::vector<LineSpan> spans;
                bc.Spans(v.x, v.y, d[0], d[1], false, spans);
                EXPECT_EQ(bc.Crossings().size() % 2, 0u);
                for (const LineSpan& s : spans) {
                    ASSERT_LE(s.t1, s.t2);
                    // Points on the line count as positive: the line shifted a hair to the
                    // negative side.
                    const double t = (s.t1 + s.t2) / 2, e = 1e-7;
                    const double mx = v.x + t * d[0] - e * d[1], my = v.y + t * d[1] + e * d[0];
                    bool in = false;
                    for (size_t i = 0; i + 1 < c.p.size(); ++i) {
                        const double ax = c.p[i].x, ay = c.p[i].y;
                        const double bx = c.p[i + 1].x, by = c.p[i + 1].y;
                        if ((ay > my) != (by > my) && mx < ax + (my - ay) * (bx - ax) / (by - ay))
                            in = !in;
                    }
                    EXPECT_TRUE(in) << "round " << round << " span " << s.t1 << ".." << s.t2;
                }
            }
    }
}

// A small region in a large view with fine spacing: the family tries only the lines that can
// meet the region's box, not every line across the view, and still hatches the whole region.
TEST(FamilySpans, TriesOnlyTheLinesThatCanMeetTheRegion) {
    BoundaryCrossings bc({ChainOf("990,990 1010,990 1010,1010 990,1010 990,990")});
    UnitGval g;
    g.VWidth = g.VHeight = 2000;
    g.VScale = 1;
    g.SetViewCentre(1000, 1000);
    const double d = 0.05;
    for (const double a : {0.0, 0.3, std::numbers::pi / 4, 1.2, std::numbers::pi / 2, 2.8}) {
        SCOPED_TRACE(a);
        int polls = 0;
        std::vector<HatchSegment> lines;
        ASSERT_TRUE(FamilySpans(
            bc, g, 1000, 1000, 2000, 2000, d, a, 1, [&] { return ++polls < 0; }, lines));
        // Lines a spacing apart across the square's width seen along the normal.
        const double across = 20 * (std::fabs(std::cos(a)) + std::fabs(std::sin(a))) / d;
        EXPECT_LE(polls, across + 3);
        EXPECT_GE(double(lines.size()), across - 3);
    }
}

}   // namespace
