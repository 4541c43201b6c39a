// Region isolation: the border fill from the click and the erosion to the outline.
#include "hatch/hatch_region.h"

#include <gtest/gtest.h>

#include <random>

#include "render/ascii_raster.h"
#include "render/canvas.h"

using ascii_raster::FromAscii;
using ascii_raster::RasterIs;
using ascii_raster::ToAscii;

namespace {

struct FillErodeCase {
    const char* name;
    const char* before;
    int x, y;      // the click
    bool filled;   // FillRegion's answer
    const char* filledPicture;
    const char* erodedPicture;
};

const FillErodeCase kFillErodeCases[] = {
    {"InsideClosedRectangle",
     R"(
       ........
       .######.
       .#....#.
       .#....#.
       .#....#.
       .#....#.
       .######.
       ........)",
     3, 3, true,
     R"(
       ........
       .######.
       .#BBBB#.
       .#BBBB#.
       .#BBBB#.
       .#BBBB#.
       .######.
       ........)",
     R"(
       ........
       .######.
       .#BBBB#.
       .#B..B#.
       .#B..B#.
       .#BBBB#.
       .######.
       ........)"},
    // Outside every shape: the canvas edge bounds the fill and becomes part of the outline.
    {"OutsideReachesCanvasEdge",
     R"(
       .......
       .###...
       .#.#...
       .###...
       .......
       .......)",
     5, 4, true,
     R"(
       BBBBBBB
       B###BBB
       B#.#BBB
       B###BBB
       BBBBBBB
       BBBBBBB)",
     R"(
       BBBBBBB
       B###B.B
       B#.#B.B
       B###B.B
       BBBB..B
       BBBBBBB)"},
    // A diagonal one-pixel line is a border; the fill spreads to edge neighbours only.
    {"DiagonalLineIsBorder",
     R"(
       ....#
       ...#.
       ..#..
       .#...
       #....)",
     0, 0, true,
     R"(
       BBBB#
       BBB#.
       BB#..
       B#...
       #....)",
     R"(
       BBBB#
       B.B#.
       BB#..
       B#...
       #....)"},
    // A gap of one pixel lets the fill leak through.
    {"GapLeaks",
     R"(
       ..#..
       ..#..
       .....
       ..#..)",
     0, 0, true,
     R"(
       BB#BB
       BB#BB
       BBBBB
       BB#BB)",
     R"(
       BB#BB
       BB#BB
       B.B.B
       BB#BB)"},
    {"BlackSeedFillsNothing",
     R"(
       ...
       .#.
       ...)",
     1, 1, false,
     R"(
       ...
       .#.
       ...)",
     R"(
       ...
       .#.
       ...)"},
    // Pixels already blue (a grid origin mark, a blue solid) join the filled area.
    {"BlueMarkJoinsArea",
     R"(
       .....
       .B...
       .....
       .....)",
     4, 3, true,
     R"(
       BBBBB
       BBBBB
       BBBBB
       BBBBB)",
     R"(
       BBBBB
       B...B
       B...B
       BBBBB)"},
};

class FillErode : public ::testing::TestWithParam<FillErodeCase> {};

TEST_P(FillErode, FillThenErode) {
    const FillErodeCase& c = GetParam();
    Canvas raster = FromAscii(c.before);
    EXPECT_EQ(FillRegion(raster, c.x, c.y), c.filled);
    EXPECT_TRUE(RasterIs(raster, c.filledPicture));
    EXPECT_TRUE(ErodeRegion(raster, {}));
    EXPECT_TRUE(RasterIs(raster, c.erodedPicture));
}

INSTANTIATE_TEST_SUITE_P(Cases, FillErode, ::testing::ValuesIn(kFillErodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reference: every pixel tested against a copy taken before the pass.
Canvas SimultaneousErosion(const Canvas& before) {
    Canvas after = before;
    auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= before.Width() || y >= before.Height()
                   ? 0xFFFFFFu
                   : before.GetPixel(x, y);
    };
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) {
            const uint32_t c = at(x, y);
            if (at(x - 1, y) == c && at(x + 1, y) == c && at(x, y - 1) == c && at(x, y + 1) == c)
                after.SetPixel(x, y, 0xFFFFFF);
        }
    return after;
}

TEST(ErodeRegion, OnePassEqualsSimultaneousErosionOnRandomRasters) {
    const uint32_t inks[] = {0xFF0000, 0xFFFFFF, 0x000000, 0x0000FF};
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        // Wide enough for several vectors of pixels and a ragged tail.
        const int w = 1 + int(rng() % 70), h = 1 + int(rng() % 16);
        // Mostly large blobs of one colour, so that whole neighbourhoods agree often.
        const int inkCount = 2 + int(rng() % 3);
        Canvas raster(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool keep = x > 0 && rng() % 4 != 0;
                raster.SetPixel(x, y, keep ? raster.GetPixel(x - 1, y) : inks[rng() % inkCount]);
            }
        const Canvas expected = SimultaneousErosion(raster);
        const std::string before = ToAscii(raster);
        // A box of it changes what the whole pass changes there and nothing around it.
        const int bx = int(rng() % unsigned(w)), by = int(rng() % unsigned(h));
        const CanvasRect box{bx, by, bx + 1 + int(rng() % unsigned(w - bx)),
                             by + 1 + int(rng() % unsigned(h - by))};
        Canvas boxed = raster;
        ASSERT_TRUE(ErodeRegion(boxed, {}, box));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inside =
                    x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                ASSERT_EQ(boxed.GetPixel(x, y), (inside ? expected : raster).GetPixel(x, y))
                    << "seed " << seed << " at " << x << "," << y;
            }
        ASSERT_TRUE(ErodeRegion(raster, {}));
        ASSERT_EQ(ToAscii(raster), ToAscii(expected)) << "seed " << seed << "\nbefore:\n"
                                                      << before << "\none pass:\n"
                                                      << ToAscii(raster) << "\nsimultaneous:\n"
                                                      << ToAscii(expected);
    }
}

TEST(ErodeRegion, EscStopsBeforeTheNextRow) {
    Canvas raster = FromAscii(R"(
      BBBB
      BBBB
      BBBB
      BBBB)");
    int polls = 0;
    // Down from the third poll on: rows 0 and 1 are done, rows 2 and 3 untouched.
    EXPECT_FALSE(ErodeRegion(raster, [&] { return ++polls >= 3; }));
    EXPECT_EQ(polls, 3);
    EXPECT_TRUE(RasterIs(raster, R"(
      BBBB
      B..B
      BBBB
      BBBB)"));
}

TEST(ErodeRegion, EmptyCanvasCompletes) {
    Canvas raster(0, 0);
    EXPECT_TRUE(ErodeRegion(raster, [] { return true; }));
}

}   // namespace
