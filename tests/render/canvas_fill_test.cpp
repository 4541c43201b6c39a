// Flood fill, rectangle fills and copies on the canvas: goldens, a naive four-neighbour
// search on random rasters, a fill that snakes through a large canvas, clipping and overlap.
#include "render/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "render/ascii_raster.h"
#include "render/canvas_test_util.h"
#include "render/flood_fill.h"

using ascii_raster::FromAscii;
using ascii_raster::RasterIs;
using canvas_test::kBlack;
using canvas_test::kBlue;
using canvas_test::kRed;
using canvas_test::kWhite;
using canvas_test::Noise;
using canvas_test::SamePixels;
using canvas_test::SetPen;
using canvas_test::White;

// --- flood fill ---------------------------------------------------------------------------------

TEST(CanvasFloodFill, Goldens) {
    // Both pictures are one-line strings with a blank between rows, and the seed counts columns
    // and rows from 0.
    struct Case {
        const char* name;
        const char* before;
        CanvasPoint seed;
        uint32_t border;
        CanvasBrush brush;
        bool filled;
        const char* after;
    };
    // A border holds only against steps to the four neighbours. In the first case the wall runs
    // through (3,0), (2,1), (1,2) and (0,3), and a step from (2,0) to (3,1) would be diagonal. In
    // the second, the single white pixel at (3,1) is enough to let the fill out.
    const Case cases[] = {
        {"a diagonal one-pixel line is a closed border",
         "...#.. ..#... .#.... #..... ...... ......",
         {0, 0},
         kBlack,
         {kBlue, BrushStyle::Solid},
         true,
         "BBB#.. BB#... B#.... #..... ...... ......"},
        {"a one-pixel gap lets the fill out",
         "....... .##.##. .#...#. .#...#. .#####. .......",
         {3, 2},
         kBlack,
         {kBlue, BrushStyle::Solid},
         true,
         "BBBBBBB B##B##B B#BBB#B B#BBB#B B#####B BBBBBBB"},
        {"a closed box holds it",
         "....... .#####. .#...#. .#...#. .#####. .......",
         {3, 2},
         kBlack,
         {kBlue, BrushStyle::Solid},
         true,
         "....... .#####. .#BBB#. .#BBB#. .#####. ......."},
        {"only the border colour stops it",
         "RRRRR R#.#R R.B.R RRRRR",
         {2, 1},
         kRed,
         {kBlue, BrushStyle::Solid},
         true,
         "RRRRR RBBBR RBBBR RRRRR"},
        {"brush in the border colour still ends",
         ".#####. .#...#. .#...#. .#####.",
         {2, 1},
         kBlack,
         {kBlack, BrushStyle::Solid},
         true,
         ".#####. .#####. .#####. .#####."},
        {"start on the border fills nothing",
         "..#.. ..#.. ..#..",
         {2, 1},
         kBlack,
         {kBlue, BrushStyle::Solid},
         false,
         "..#.. ..#.. ..#.."},
        {"start outside fills nothing",
         "... ...",
         {3, 0},
         kBlack,
         {kBlue, BrushStyle::Solid},
         false,
         "... ..."},
        {"a hatch brush paints its pattern only",
         "######## #......# #......# #......# #......# #......# ######## ........",
         {3, 3},
         kBlack,
         {kBlue, BrushStyle::Horizontal},
         true,
         "######## #......# #......# #......# #BBBBBB# #......# ######## ........"},
        {"the pen mode does not apply",
         "R.R",
         {1, 0},
         kRed,
         {kBlue, BrushStyle::Solid},
         true,
         "RBR"},
    };
    for (const Case& t : cases) {
        std::string before = t.before, after = t.after;
        // Rows splits at line ends only, so without this the whole string would be one row with
        // blanks that are no ink.
        for (char& ch : before)
            if (ch == ' ') ch = '\n';
        for (char& ch : after)
            if (ch == ' ') ch = '\n';
        Canvas c = FromAscii(before);
        c.Brush() = t.brush;
        // Every case runs under an Xor pen, so a fill that mixed its brush with the pixels below
        // would show: blue xor white is 0x00FFFF, which prints as '?'.
        SetPen(c, 0xFFFFFF, 1, PenStyle::Solid, PenMode::Xor);
        // The result tells whether the start was fillable, not whether a pixel changed. The
        // picture is then compared whole, so paint outside the region fails too.
        EXPECT_EQ(c.FloodFill(t.seed.x, t.seed.y, t.border), t.filled) << t.name;
        EXPECT_TRUE(RasterIs(c, after)) << t.name;
    }
}

namespace {

// Plain four-neighbour search: what a border fill must cover.
std::vector<char> NaiveFill(const Canvas& c, int sx, int sy, uint32_t border) {
    const int w = c.Width(), h = c.Height();
    std::vector<char> in(size_t(w) * h, 0);
    // A start outside the canvas or on the border gives an empty mask. The test must come before
    // the mask is written at the start, as that index is valid only inside.
    if (c.GetPixel(sx, sy) == kClrInvalid || c.GetPixel(sx, sy) == border) return in;
    std::deque<CanvasPoint> queue{{sx, sy}};
    in[size_t(sy) * w + sx] = 1;
    while (!queue.empty()) {
        const CanvasPoint p = queue.front();
        queue.pop_front();
        const CanvasPoint next[] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        for (const CanvasPoint& q : next) {
            const uint32_t col = c.GetPixel(q.x, q.y);
            // kClrInvalid stands for a position off the canvas and is tested first, so the mask is
            // never indexed outside its range.
            if (col == kClrInvalid || col == border || in[size_t(q.y) * w + q.x]) continue;
            // Marked when queued, not when taken out: a pixel reachable from several neighbours
            // enters the queue only once.
            in[size_t(q.y) * w + q.x] = 1;
            queue.push_back(q);
        }
    }
    return in;
}

std::string MaskPicture(const Canvas& c, const std::vector<char>& mask) {
    std::string s;
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            const char ch = ascii_raster::CharOf(c.GetPixel(x, y));
            // The rasters shown here hold only black, red and white, so a 'B' can only mean a
            // masked pixel.
            s += mask[size_t(y) * c.Width() + x] ? 'B' : ch;
        }
        s += '\n';
    }
    return s;
}

}   // namespace

TEST(CanvasFloodFill, MatchesNaiveFourNeighbourSearchOnRandomRasters) {
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        std::mt19937 rng(seed);
        // Widths run from 1 to 70 and heights from 1 to 40, so single rows and columns occur as
        // well.
        const int w = 1 + int(rng() % 70), h = 1 + int(rng() % 40);
        // Around the density where walls start to enclose pockets, with a third colour that is
        // no border.
        const double density = 0.2 + 0.35 * (rng() % 1000) / 1000.0;
        std::uniform_real_distribution<double> u(0, 1);
        Canvas c(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double r = u(rng);
                // One draw picks the colour. With a density of 0.4, values below 0.4 give black,
                // those from 0.4 up to 0.5 red, and the rest white.
                c.SetPixel(x, y, r < density ? kBlack : r < density + 0.1 ? kRed : kWhite);
            }
        // The start is inside the canvas but may be a black pixel; then the expected mask is empty
        // and the visitor must return false.
        const int sx = int(rng() % w), sy = int(rng() % h);
        const std::vector<char> want = NaiveFill(c, sx, sy, kBlack);

        std::vector<char> got(size_t(w) * h, 0);
        bool twice = false;
        // The visitor reads the raw pixels, so the border colour is passed in their form. It
        // reports runs of a row from x0 up to but not including x1.
        const bool ok = VisitBorderFill(c.Bits(), w, h, sx, sy, PixelFromColor(kBlack),
                                        [&](int y, int x0, int x1) {
                                            for (int x = x0; x < x1; ++x) {
                                                // Looked up before the mark is set; the other way
                                                // round every pixel would count as seen twice.
                                                twice |= got[size_t(y) * w + x] != 0;
                                                got[size_t(y) * w + x] = 1;
                                            }
                                        });
        EXPECT_EQ(ok, c.GetPixel(sx, sy) != kBlack);
        EXPECT_FALSE(twice) << "seed " << seed << ": a pixel was reported twice";
        ASSERT_EQ(got, want) << "seed " << seed << ", start " << sx << "," << sy << "\n"
                             << ascii_raster::SideBySide(ascii_raster::Rows(MaskPicture(c, want)),
                                                         ascii_raster::Rows(MaskPicture(c, got)));

        // And the canvas paints exactly those pixels, whatever the brush colour.
        Canvas painted = c;
        // Even seeds paint in the border colour, so pixels already filled look like walls while
        // the fill is still running. c itself stays unpainted, since it supplies the expected
        // colour of the pixels outside the region.
        painted.Brush() = {seed % 2 ? kBlue : kBlack, BrushStyle::Solid};
        painted.FloodFill(sx, sy, kBlack);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(painted.GetPixel(x, y),
                          want[size_t(y) * w + x] ? painted.Brush().color : c.GetPixel(x, y))
                    << "seed " << seed << " pixel " << x << "," << y;
    }
}

TEST(CanvasFloodFill, LargeSerpentineDoesNotOverflowAnything) {
    // 8000 x 8000 with walls that force the fill to snake through the whole canvas.
    const int n = 8000;
    Canvas c(n, n);
    // Walls stand at x = 20, 60, ... 7980. Even ones leave only the bottom row open and odd ones
    // only the top row, so the fill has to cross the full height between one wall and the next.
    for (int x = 20, k = 0; x < n; x += 40, ++k)
        c.FillRect({x, k % 2 ? 1 : 0, x + 1, k % 2 ? n : n - 1}, kBlack);
    c.Brush() = {kBlue, BrushStyle::Solid};
    ASSERT_TRUE(c.FloodFill(0, 0, kBlack));
    size_t white = 0;
    // One corridor missed behind any of the walls would leave white pixels here. The far corner,
    // checked below, lies beyond the last wall.
    for (size_t i = 0; i < size_t(n) * n; ++i) white += c.Bits()[i] == PixelFromColor(kWhite);
    EXPECT_EQ(white, 0u);
    EXPECT_EQ(c.GetPixel(n - 1, n - 1), kBlue);
}

// --- area fills and copies --------------------------------------------------------------------

TEST(CanvasAreas, FillRectClipsAndLeavesOutRightAndBottom) {
    Canvas c = White(5, 4);
    // Columns -3 to 1 and rows 1 to 2 are asked for, and clipping leaves columns 0 and 1.
    c.FillRect({-3, 1, 2, 3}, kBlue);
    c.FillRect({3, -100, 100, 1}, kRed);
    c.FillRect({4, 3, 2, 4}, kBlack);   // right < left: nothing
    EXPECT_TRUE(RasterIs(c, R"(
    ...RR
    BB...
    BB...
    .....
  )"));
}

TEST(CanvasAreas, CopyRectClipsBothSidesAndHandlesOverlap) {
    const Canvas src = Noise(9, 7, 3);
    struct Case {
        int x, y;
        CanvasRect r;
    };
    // The target position belongs to the rectangle's own corner, even when that lies off the
    // source. For {5, 4, {-4, -4, 20, 20}} source column 0 would land in column 9 of an 8 wide
    // canvas, so nothing is copied. With INT_MIN throughout, the offsets cancel and the source
    // lands at 0,0.
    const Case cases[] = {
        {0, 0, {0, 0, 9, 7}},       {2, 1, {1, 1, 8, 6}},
        {-3, -2, {0, 0, 9, 7}},     {5, 4, {-4, -4, 20, 20}},
        {INT_MAX, 0, {0, 0, 9, 7}}, {INT_MIN, INT_MIN, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
        {1, 1, {6, 6, 2, 2}}};
    for (const Case& t : cases) {
        const Canvas dstBefore = Noise(8, 6, 11);
        // Reference: one pixel at a time.
        Canvas want = dstBefore;
        // 64-bit counters, because x - t.x with t.x at INT_MIN does not fit an int.
        for (int64_t y = 0; y < 6; ++y)
            for (int64_t x = 0; x < 8; ++x) {
                const int64_t sx = x - t.x + t.r.left, sy = y - t.y + t.r.top;
                if (sx >= t.r.left && sx < t.r.right && sy >= t.r.top && sy < t.r.bottom &&
                    sx >= 0 && sy >= 0 && sx < 9 && sy < 7)
                    want.SetPixel(int(x), int(y), src.GetPixel(int(sx), int(sy)));
            }
        Canvas got = dstBefore;
        got.CopyRect(t.x, t.y, src, t.r);
        EXPECT_TRUE(SamePixels(got, want)) << "copy to " << t.x << "," << t.y;
    }

    // The middle-button pan: the picture shifted within one canvas, in every direction.
    for (auto [dx, dy] : {std::pair{2, 1}, {-2, -1}, {3, -2}, {-1, 2}, {0, 3}, {0, -3}}) {
        const Canvas before = Noise(10, 8, 5);
        Canvas viaCopy = before;
        // The source is a separate copy, so no pixel is read after being overwritten. That makes
        // this the reference for the shift within one canvas.
        viaCopy.CopyRect(dx, dy, Canvas(before), {0, 0, 10, 8});
        Canvas inPlace = before;
        // Source and target are the same pixels here. For a shift of 2,1, copying from the top
        // left onwards would read pixels already replaced, while -2,-1 has the same trouble from
        // the other end; hence shifts of both signs.
        inPlace.Draw(dx, dy, inPlace);
        EXPECT_TRUE(SamePixels(inPlace, viaCopy)) << "shift " << dx << "," << dy;
    }
}
