// Boundary tracing: chains of blue pixels, the red marks, and the resumed start search.
#include "hatch/hatch_trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "hatch/hatch_region.h"
#include "hatch_test_util.h"
#include "render/ascii_raster.h"
#include "render/canvas.h"

using ascii_raster::FromAscii;
using ascii_raster::RasterIs;
using ascii_raster::ToAscii;

namespace {

struct TraceCase {
    const char* name;
    const char* raster;
    std::vector<std::string> chains;
    const char* after;
};

const TraceCase kTraceCases[] = {
    // A closed outline walked once round: the start had two blue neighbours, so it stayed blue,
    // the walk ends on it, and the closing appends it once more.
    {"ClosedOutline",
     R"(
       ..B..
       .B.B.
       ..B..)",
     {"2,0 3,1 2,2 1,1 2,0 2,0"},
     R"(
       ..R..
       .R.R.
       ..R..)"},
    // The corner of a rectangle as start: the chain ends with the start twice.
    {"CornerStart",
     R"(
       BBB
       B.B
       BBB)",
     {"0,0 1,0 2,0 2,1 2,2 1,2 0,2 0,1 0,0 0,0"},
     R"(
       RRR
       R.R
       RRR)"},
    {"IsolatedPixel",
     R"(
       ...
       .B.
       ...)",
     {"1,1 1,1"},
     R"(
       ...
       .R.
       ...)"},
    // A branch: the walk takes the first way its preference list offers and leaves the rest
    // for a later chain, which starts at the first blue pixel left in reading order.
    {"Branches",
     R"(
       B....
       .B...
       ..BBB
       ..B..
       ..B..)",
     {"0,0 1,1 2,2 3,2 4,2", "2,3 2,4 2,3"},
     R"(
       R....
       .R...
       ..RRR
       ..R..
       ..R..)"},
    {"NoBluePixel",
     R"(
       .#.
       #R#
       .#.)",
     {},
     R"(
       .#.
       #R#
       .#.)"},
    // The canvas edge ends a walk like any non-blue pixel.
    {"AlongTheEdges",
     R"(
       BBB
       ..B)",
     {"0,0 1,0 2,0 2,1"},
     R"(
       RRR
       ..R)"},
};

class Trace : public ::testing::TestWithParam<TraceCase> {};

TEST_P(Trace, Chains) {
    const TraceCase& c = GetParam();
    Canvas raster = FromAscii(c.raster);
    const TracedEdges t = TraceEdges(raster, {});
    EXPECT_FALSE(t.interrupted);
    EXPECT_EQ(ChainTexts(t.PLN), c.chains);
    EXPECT_TRUE(RasterIs(raster, c.after));
}

INSTANTIATE_TEST_SUITE_P(Cases, Trace, ::testing::ValuesIn(kTraceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NextNeighbour, FirstBlueInOrderNotExcluded) {
    const uint32_t B = 0xFF0000, W = 0xFFFFFF, R = 0x0000FF;
    const std::array<uint32_t, 9> colours = {W, B, W, B, W, W, W, B, W};
    EXPECT_EQ(NextNeighbour(R, colours, TracePreference(5)), 1);    // 2, 1, ...
    EXPECT_EQ(NextNeighbour(R, colours, TracePreference(7)), 7);    // 8, 5, 2, 7, ...
    EXPECT_EQ(NextNeighbour(B, colours, TracePreference(5)), -1);   // blue itself excluded
    const std::array<uint32_t, 9> none = {W, R, W, R, B, R, W, R, W};
    EXPECT_EQ(NextNeighbour(R, none, TracePreference(1)), -1);   // the centre is never tried
}

TEST(TracePreference, NeverTriesTheWayBack) {
    for (int move : {0, 1, 2, 3, 5, 6, 7, 8}) {
        const TraceOrder& order = TracePreference(move);
        for (int k : order) {
            EXPECT_NE(k, 8 - move) << "after move " << move;
            EXPECT_NE(k, 4);
        }
    }
}

TEST(TraceEdges, EscBeforeTheFirstChainTracesNothing) {
    Canvas raster = FromAscii(R"(
      B.B
      ...)");
    const TracedEdges t = TraceEdges(raster, [] { return true; });
    EXPECT_TRUE(t.interrupted);
    EXPECT_TRUE(t.PLN.empty());
    EXPECT_TRUE(RasterIs(raster, R"(
      B.B
      ...)"));
}

TEST(TraceEdges, EscBetweenChainsKeepsThoseTraced) {
    Canvas raster = FromAscii(R"(
      B.B.B
      .....)");
    int polls = 0;
    const TracedEdges t = TraceEdges(raster, [&] { return ++polls >= 3; });
    EXPECT_TRUE(t.interrupted);
    EXPECT_EQ(ChainTexts(t.PLN), (std::vector<std::string>{"0,0 0,0", "2,0 2,0"}));
}

// The tracer as first written: one pixel call at a time, and every chain's start searched
// from the top-left corner.
std::vector<TPolyLineField> RescanningTrace(Canvas& c) {
    static const int kOrder[9][7] = {{3, 6, 7, 0, 1, 2, 5},
                                     {0, 3, 6, 1, 2, 5, 8},
                                     {1, 0, 3, 2, 5, 8, 7},
                                     {6, 7, 8, 3, 0, 1, 2},
                                     {},
                                     {2, 1, 0, 5, 8, 7, 6},
                                     {7, 8, 5, 6, 3, 0, 1},
                                     {8, 5, 2, 7, 6, 3, 0},
                                     {5, 2, 1, 8, 7, 6, 3}};
    const uint32_t blue = 0xFF0000, red = 0x0000FF;
    std::vector<TPolyLineField> PLN;
    for (;;) {
        int x0 = -1, y0 = -1;
        for (int y = 0; y < c.Height() && x0 < 0; ++y)
            for (int x = 0; x < c.Width() && x0 < 0; ++x)
                if (c.GetPixel(x, y) == blue) x0 = x, y0 = y;
        if (x0 < 0) return PLN;
        TPolyLineField chain;
        chain.Append({x0, y0});
        int x = x0, y = y0, move = 5;
        bool first = true;
        for (;;) {
            uint32_t col[9];
            int blueCount = 0;
            for (int k = 0; k < 9; ++k) {
                col[k] = c.GetPixel(x + k % 3 - 1, y + k / 3 - 1);
                if (k != 4 && col[k] == blue) ++blueCount;
            }
            c.SetPixel(x, y, red);
            if (first && blueCount > 1) c.SetPixel(x, y, blue);
            int next = -1;
            for (int k : kOrder[move])
                if (col[k] == blue) {
                    next = k;
                    break;
                }
            if (next < 0) break;
            x += next % 3 - 1;
            y += next / 3 - 1;
            chain.Append({x, y});
            move = next;
            first = false;
        }
        if (std::abs(x - x0) <= 1 && std::abs(y - y0) <= 1) chain.Append({x0, y0});
        PLN.push_back(chain);
    }
}

TEST(TraceEdges, ResumedSearchGivesTheChainsOfARescanningTracer) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        const int w = 1 + int(rng() % 30), h = 1 + int(rng() % 20);
        Canvas raster(w, h);
        const bool outline = seed % 2 == 0;
        const unsigned density = 2 + rng() % 5;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned r = rng() % 10;
                raster.SetPixel(x, y, r < density ? (outline ? 0x000000u : 0xFF0000u) : 0xFFFFFFu);
            }
        if (outline) {
            // Real outlines: fill from a white pixel and erode, as the pipeline does.
            const int sx = int(rng() % unsigned(w)), sy = int(rng() % unsigned(h));
            FillRegion(raster, sx, sy);
            ErodeRegion(raster, {});
        }
        Canvas reference = raster;
        const std::string before = ToAscii(raster);
        const TracedEdges fast = TraceEdges(raster, {});
        const std::vector<TPolyLineField> slow = RescanningTrace(reference);
        ASSERT_EQ(ChainTexts(fast.PLN), ChainTexts(slow)) << "seed " << seed << "\n" << before;
        ASSERT_EQ(ToAscii(raster), ToAscii(reference)) << "seed " << seed << "\n" << before;
    }
}

// Fill, erosion and tracing within the filled area's box give the chains and the picture inside
// the box of the same stages over the whole raster; the pixels outside the box stay untouched.
TEST(TraceEdges, StagesWithinTheFilledBoxEqualWholeRasterStages) {
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(seed);
        const int w = 1 + int(rng() % 40), h = 1 + int(rng() % 30);
        Canvas raster(w, h);
        const unsigned density = 1 + rng() % 5;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                raster.SetPixel(x, y, rng() % 10 < density ? 0u : 0xFFFFFFu);
        // Closed walls now and then, so that small rooms occur beside leaky ones.
        for (int k = int(rng() % 3); k > 0; --k) {
            const int x0 = int(rng() % unsigned(w)), y0 = int(rng() % unsigned(h));
            const int x1 = x0 + 2 + int(rng() % 8), y1 = y0 + 2 + int(rng() % 8);
            for (int x = x0; x <= x1; ++x) raster.SetPixel(x, y0, 0), raster.SetPixel(x, y1, 0);
            for (int y = y0; y <= y1; ++y) raster.SetPixel(x0, y, 0), raster.SetPixel(x1, y, 0);
        }
        const int sx = int(rng() % unsigned(w)), sy = int(rng() % unsigned(h));
        const std::string before = ToAscii(raster);

        Canvas whole = raster;
        const bool filled = FillRegion(whole, sx, sy);
        ErodeRegion(whole, {});
        const TracedEdges wholeEdges = TraceEdges(whole, {});

        Canvas boxed = raster;
        CanvasRect box;
        ASSERT_EQ(FillRegion(boxed, sx, sy, box), filled) << "seed " << seed;
        if (!filled) {
            ASSERT_EQ(ToAscii(boxed), before) << "seed " << seed;
            continue;
        }
        ASSERT_TRUE(box.left < box.right && box.top < box.bottom) << "seed " << seed;
        ErodeRegion(boxed, {}, box);
        const TracedEdges boxedEdges = TraceEdges(boxed, {}, box);
        ASSERT_EQ(ChainTexts(boxedEdges.PLN), ChainTexts(wholeEdges.PLN)) << "seed " << seed << "\n"
                                                                          << before;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                ASSERT_EQ(boxed.GetPixel(x, y), in ? whole.GetPixel(x, y) : raster.GetPixel(x, y))
                    << "seed " << seed << " pixel " << x << "," << y << "\nbefore:\n"
                    << before << "\nboxed:\n"
                    << ToAscii(boxed) << "\nwhole:\n"
                    << ToAscii(whole);
            }
    }
}

TEST(FillRegion, BoxIsTheFilledPixelsBoundingBox) {
    Canvas raster = FromAscii(R"(
      .......
      .####..
      .#..#..
      .#...#.
      .####..
      .......)");
    CanvasRect box;
    ASSERT_TRUE(FillRegion(raster, 2, 2, box));
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 5);
    EXPECT_EQ(box.bottom, 4);
    EXPECT_FALSE(FillRegion(raster, 1, 1, box));
    EXPECT_EQ(box.right - box.left, 0);
}

}   // namespace
