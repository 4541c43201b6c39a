// Boundary polylines: simplification, area, closing and joining, and the box.
#include "hatch/hatch_polyline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "hatch/hatch_trace.h"
#include "hatch_test_util.h"
#include "render/ascii_raster.h"
#include "render/canvas.h"
#include "render/view.h"

namespace {

TEST(SimplifyChains, TracedRectangleKeepsItsCornersAndTheDoubleStart) {
    Canvas raster = ascii_raster::FromAscii(R"(
      ..........
      .BBBBBBBB.
      .B......B.
      .B......B.
      .BBBBBBBB.
      ..........)");
    const TracedEdges t = TraceEdges(raster, {});
    ASSERT_EQ(t.PLN.size(), 1u);
    EXPECT_EQ(ChainTexts(SimplifyChains(t.PLN)),
              std::vector<std::string>{"1,1 8,1 8,4 1,4 1,1 1,1"});
}

struct SimplifyCase {
    const char* name;
    std::vector<std::string> in, out;
};

const SimplifyCase kSimplifyCases[] = {
    {"StraightStretch", {"0,0 1,0 2,0 3,0 4,0"}, {"0,0 4,0"}},
    {"Corner", {"0,0 1,0 2,0 3,1 4,2 5,3"}, {"0,0 2,0 5,3"}},
    // Two steps right and one diagonal, repeated: one segment from the first to the last pixel.
    {"RegularStaircase", {"0,0 1,0 2,0 3,1 4,1 5,1 6,2 7,2 8,2 9,3"}, {"0,0 9,3"}},
    // The staircase ends with part of its pattern: that part still belongs to it.
    {"StaircaseWithPartialEnd", {"0,0 1,0 2,1 3,1 4,2 5,2"}, {"0,0 5,2"}},
    // Two points, and three that go out and come back, enclose nothing and are left out; the
    // chains after them keep their order.
    {"ShortChainsLeftOut", {"0,0 1,0", "5,5 6,5 7,6", "3,3 4,3 3,3", "9,9 9,9"}, {"5,5 6,5 7,6"}},
};

class Simplify : public ::testing::TestWithParam<SimplifyCase> {};

TEST_P(Simplify, Vertices) {
    EXPECT_EQ(ChainTexts(SimplifyChains(ChainsOf(GetParam().in))), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, Simplify, ::testing::ValuesIn(kSimplifyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A line at 30 degrees to the pixel grid is no exact repetition of one pattern: where its
// rhythm changes a vertex remains, but every vertex is a pixel of the line and lies within
// a pixel of the straight line, and the staircase is gone.
TEST(SimplifyChains, ThirtyDegreeLineFollowsTheStraightLine) {
    const double slope = std::tan(30 * 3.14159265358979 / 180);
    TPolyLineField line;
    for (int x = 0; x <= 100; ++x) line.Append({x, int(std::lround(x * slope))});
    const std::vector<TPolyLineField> out = SimplifyChains({line});
    ASSERT_EQ(out.size(), 1u);
    const auto& v = out[0].p;
    EXPECT_EQ(v.front(), line.p.front());
    EXPECT_EQ(v.back(), line.p.back());
    EXPECT_LE(v.size(), line.p.size() / 4);
    size_t at = 0;
    for (const TPolyField& q : v) {
        while (at < line.p.size() && !(line.p[at] == q)) ++at;
        ASSERT_LT(at, line.p.size()) << "vertex " << q.x << ',' << q.y << " out of order";
        EXPECT_LE(std::fabs(q.y - q.x * slope), 1.0);
    }
}

TEST(ChainArea, ClosedOpenAndFlat) {
    EXPECT_DOUBLE_EQ(ChainArea(ChainOf("0,0 10,0 10,5 0,5 0,0")), 50);
    EXPECT_DOUBLE_EQ(ChainArea(ChainOf("0,0 0,5 10,5 10,0 0,0")), 50);   // either direction
    EXPECT_DOUBLE_EQ(ChainArea(ChainOf("0,0 10,0 10,5 0,5")), 50);       // closed for the sum
    EXPECT_DOUBLE_EQ(ChainArea(ChainOf("0,0 3,0 7,0 9,0")), 0);
    EXPECT_DOUBLE_EQ(ChainArea(TPolyLineField{}), 0);
}

struct CloseCase {
    const char* name;
    std::vector<std::string> in, out;
    int w = 0, h = 0;   // the raster's size, when the case needs its edges
};

const CloseCase kCloseCases[] = {
    {"NearlyClosedIsClosed", {"0,0 10,0 10,10 0,10 0,8"}, {"0,0 10,0 10,10 0,10 0,8 0,0"}},
    {"EndsTooFarApartIsDropped", {"0,0 20,0 20,20 0,20 0,12"}, {""}},
    {"StraightOpenChainIsDropped", {"0,0 4,0 8,0"}, {""}},
    {"ClosedChainsUntouched",
     {"0,0 5,0 5,5 0,0", "", "9,9 12,9 12,12 9,9"},
     {"0,0 5,0 5,5 0,0", "", "9,9 12,9 12,12 9,9"}},
    // Two halves of an outline facing each other: each loose end of the first moves onto the
    // nearest loose end of the second, and the chains stay two.
    {"FacingChainsAreJoined",
     {"0,10 0,0 20,0 20,10", "21,12 21,20 -1,20 -1,12"},
     {"-1,12 0,0 20,0 21,12", "21,12 21,20 -1,20 -1,12"}},
    // An end that overshoots (its neighbour lies nearer than itself) is the one that moves.
    {"OvershootingEndMoves",
     {"0,10 0,0 20,0 20,10", "20,11 20,20 0,20 0,12 -3,10"},
     {"0,10 0,0 20,0 20,11", "20,11 20,20 0,20 0,12 0,10"}},
    // A pocket whose ends are near each other but nearer still to the outline beside it,
    // whose ends join each other first: it closes on itself, not joined to an outline far off,
    // which would draw an edge where nothing is.
    {"PocketClosesOnItselfOnceItsNeighboursAreJoined",
     {"2,-1 2,-10 20,-10 20,-1", "20,0 20,10 3,10 3,0", "0,0 1,1 1,2 -3,4 -4,3 -4,2",
      "100,100 100,90 120,90 120,100", "120,101 120,110 100,110 100,101"},
     {"3,0 2,-10 20,-10 20,0", "20,0 20,10 3,10 3,0", "0,0 1,1 1,2 -3,4 -4,3 -4,2 0,0",
      "100,101 100,90 120,90 120,101", "120,101 120,110 100,110 100,101"}},
    // Two boxes a pixel below the raster's top edge, on a wall: the outline along the edge
    // took the row above them, so the pieces round them and the pocket between them end
    // beside the edge. Each closes along the edge, none is joined across a box.
    {"PiecesEndingAtTheEdgeCloseAlongIt",
     {"0,0 99,0 99,49 0,49 0,0", "10,1 10,22 60,22 60,1", "30,1 30,20 40,20 40,1"},
     {"0,0 99,0 99,49 0,49 0,0", "10,1 10,22 60,22 60,1 10,1", "30,1 30,20 40,20 40,1 30,1"},
     100,
     50},
};

class Close : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Close, Chains) {
    EXPECT_EQ(ChainTexts(CloseChains(ChainsOf(GetParam().in), GetParam().w, GetParam().h)),
              GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, Close, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace
