// Rectangles, polygons and brushes on the canvas: which pixels a shape covers, checked
// against goldens and against point-in-polygon on random polygons, and the hatch brushes.
#include "render/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "render/ascii_raster.h"
#include "render/canvas_test_util.h"
#include "render/polygon_fill.h"

using ascii_raster::RasterIs;
using canvas_test::kBlack;
using canvas_test::kBlue;
using canvas_test::kRed;
using canvas_test::SetPen;
using canvas_test::White;

// --- rectangles and polygons -----------------------------------------------------------------

TEST(CanvasShapes, RectangleCoversLeftTopToRightBottomMinusOne) {
    struct Case {
        const char* name;
        PenStyle pen;
        BrushStyle brush;
        CanvasRect r;
        // Rows are split by spaces so that a golden fits on one line; the loop below turns the
        // spaces into the line breaks that RasterIs expects.
        const char* picture;
    };
    // The box {1, 1, 6, 5} puts the outline on columns 1..5 and rows 1..4, which leaves columns
    // 2..4 of rows 2..3 for the brush. With the null pen the fill starts in the same corner but
    // stops at column 4 and row 3. A box one pixel wide is outline alone, and left == right draws
    // nothing.
    const Case cases[] = {
        {"pen and brush",
         PenStyle::Solid,
         BrushStyle::Solid,
         {1, 1, 6, 5},
         "....... .#####. .#BBB#. .#BBB#. .#####. ......."},
        {"corners swapped",
         PenStyle::Solid,
         BrushStyle::Solid,
         {6, 5, 1, 1},
         "....... .#####. .#BBB#. .#BBB#. .#####. ......."},
        {"null pen: fill one pixel smaller",
         PenStyle::Null,
         BrushStyle::Solid,
         {1, 1, 6, 5},
         "....... .BBBB.. .BBBB.. .BBBB.. ....... ......."},
        {"hollow brush",
         PenStyle::Solid,
         BrushStyle::Hollow,
         {1, 1, 6, 5},
         "....... .#####. .#...#. .#...#. .#####. ......."},
        {"one column",
         PenStyle::Solid,
         BrushStyle::Solid,
         {2, 1, 3, 5},
         "....... ..#.... ..#.... ..#.... ..#.... ......."},
        {"empty",
         PenStyle::Solid,
         BrushStyle::Solid,
         {2, 1, 2, 5},
         "....... ....... ....... ....... ....... ......."},
    };
    for (const Case& t : cases) {
        Canvas c = White(7, 6);
        SetPen(c, kBlack, 1, t.pen);
        c.Brush() = {kBlue, t.brush};
        c.Rectangle(t.r.left, t.r.top, t.r.right, t.r.bottom);
        std::string picture = t.picture;
        for (char& ch : picture)
            if (ch == ' ') ch = '\n';
        EXPECT_TRUE(RasterIs(c, picture)) << t.name;
    }
}

TEST(CanvasShapes, WidePenRectangleFillsOnlyInsideThePen) {
    // The outline's path runs along columns 2 and 7 and rows 2 and 6. A pen of 3 reaches one pixel
    // to either side, so it takes columns 1..3 and 6..8 and rows 1..3 and 5..7; the brush keeps
    // columns 4..5 of row 4.
    Canvas c = White(10, 9);
    SetPen(c, kBlack, 3);
    c.Brush() = {kBlue, BrushStyle::Solid};
    c.Rectangle(2, 2, 8, 7);
    EXPECT_TRUE(RasterIs(c, R"(
    ..........
    .########.
    .########.
    .########.
    .###BB###.
    .########.
    .########.
    .########.
    ..........
  )"));
}

TEST(CanvasShapes, PolygonFillsCentresInsideAndLeavesRightAndBottomEdges) {
    struct Case {
        const char* name;
        std::vector<CanvasPoint> pts;
        PenStyle pen;
        // Side of the square canvas; it has to agree with the rows and columns of the picture.
        int size;
        const char* picture;
    };
    // In the right triangle, row y fills x from 0 up to but not including 6 - y: six pixels in row
    // 0, one in row 5. The hole case holds both loops in one list: the edge (0, 0)-(2, 2) is
    // walked out and back and cancels in the parity, while the centre (4, 4) has two crossings to
    // its left and stays empty. The two-point case includes (4, 3), which a single LineTo from (1,
    // 1) would leave out.
    const Case cases[] = {
        {"square with pen: outline through the vertices",
         {{1, 1}, {5, 1}, {5, 5}, {1, 5}},
         PenStyle::Solid,
         7,
         "....... .#####. .#BBB#. .#BBB#. .#BBB#. .#####. ......."},
        {"square without pen",
         {{1, 1}, {5, 1}, {5, 5}, {1, 5}},
         PenStyle::Null,
         7,
         "....... .BBBB.. .BBBB.. .BBBB.. .BBBB.. ....... ......."},
        {"right triangle",
         {{0, 0}, {6, 0}, {0, 6}},
         PenStyle::Null,
         7,
         "BBBBBB. BBBBB.. BBBB... BBB.... BB..... B...... ......."},
        {"apex up",
         {{3, 0}, {6, 6}, {0, 6}},
         PenStyle::Null,
         7,
         "....... ...B... ..BB... ..BBB.. .BBBB.. .BBBBB. ......."},
        {"even-odd hole from an inner loop of the same turn",
         {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}},
         PenStyle::Null,
         9,
         "BBBBBBBB. BBBBBBBB. BB....BB. BB....BB. BB....BB. BB....BB. BBBBBBBB. BBBBBBBB. "
         "........."},
        {"two points: outline there and back",
         {{1, 1}, {4, 3}},
         PenStyle::Solid,
         5,
         "..... .#... ..##. ....# ....."},
    };
    for (const Case& t : cases) {
        Canvas c = White(t.size, t.size);
        SetPen(c, kBlack, 1, t.pen);
        c.Brush() = {kBlue, BrushStyle::Solid};
        c.Polygon(t.pts);
        std::string picture = t.picture;
        for (char& ch : picture)
            if (ch == ' ') ch = '\n';
        EXPECT_TRUE(RasterIs(c, picture)) << t.name;
    }
}

namespace {

// Even-odd membership of the centre (x, y), straight from the definition.
bool InsideEvenOdd(const std::vector<CanvasPoint>& pts, int64_t x, int64_t y) {
    // Flips once for each edge that crosses row y at or to the left of x; an odd number of
    // crossings means inside.
    bool inside = false;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The modulo adds the closing edge from the last point to the first. The points are
        // copies, so the swap below leaves the polygon alone.
        CanvasPoint a = pts[i], b = pts[(i + 1) % pts.size()];
        if (a.y == b.y) continue;
        // With a on top, b.y - a.y is positive, so multiplying the crossing test by it keeps the
        // direction of the inequality.
        if (a.y > b.y) std::swap(a, b);
        // Rows are half-open. A vertex where the path goes on downwards belongs to one of its two
        // edges, not both, so the parity flips once there; the bottom row of a shape falls
        // outside.
        if (y < a.y || y >= b.y) continue;
        // crossing x <= pixel x  <=>  (a.x - x) * (b.y - a.y) + (y - a.y) * (b.x - a.x) <= 0
        const __int128 s =
            __int128(a.x - x) * (int64_t(b.y) - a.y) + __int128(y - a.y) * (int64_t(b.x) - a.x);
        // Zero counts as crossed, which puts a left edge inside and a right edge outside. For the
        // edge (2, 2)-(2, 6) and y = 4, x = 1 gives 1 * 4 = 4, not crossed, and x = 2 gives 0,
        // crossed. The 128 bits are for the full int32 range, where a product of two differences
        // can pass int64.
        if (s <= 0) inside = !inside;
    }
    return inside;
}

}   // namespace

TEST(CanvasShapes, PolygonScanMatchesPointInPolygonOnRandomPolygons) {
    const int W = 40, H = 30;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // A fresh generator per seed lets a failing polygon be rebuilt from the seed in the
        // message alone.
        std::mt19937 rng(seed);
        // Small ones near the canvas, and ones with far-away vertices for the clipping.
        const int64_t reach = seed % 3 == 0 ? 2000000000 : 60;
        // Small polygons take x from -30..70 and y from -30..60, so many cross the canvas border;
        // every third seed spreads its vertices over about a billion pixels each way.
        std::uniform_int_distribution<int64_t> cx(-reach / 2, W + reach / 2),
            cy(-reach / 2, H + reach / 2);
        // 3 to 14 vertices in random order, so edges may cross each other and the even-odd rule is
        // put to work.
        std::vector<CanvasPoint> pts(3 + rng() % 12);
        for (auto& p : pts)
            p = {int32_t(std::clamp<int64_t>(cx(rng), INT_MIN, INT_MAX)),
                 int32_t(std::clamp<int64_t>(cy(rng), INT_MIN, INT_MAX))};
        // Counts rather than flags, so that overlapping spans show up as 2 and fail as well.
        std::vector<int> count(W * H, 0);
        int lastY = -1;
        // A span is half-open, x0..x1 - 1, and a row may come in several spans. The callback
        // indexes count without a bounds check, so it relies on the scan clipping to W by H.
        ScanPolygonEvenOdd(pts, W, H, [&](int y, int x0, int x1) {
            EXPECT_GE(y, lastY) << "rows come top to bottom";
            lastY = y;
            for (int x = x0; x < x1; ++x) ++count[y * W + x];
        });
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(count[y * W + x], InsideEvenOdd(pts, x, y) ? 1 : 0)
                    << "seed " << seed << " pixel " << x << "," << y;
    }
}

TEST(CanvasShapes, HugeShapesWithManyVerticesAreClipped) {
    // A circle of 20,000 vertices and radius 1e9 around the canvas: all inside, no edge visible.
    std::vector<CanvasPoint> circle;
    // Neighbouring vertices are about 314,000 pixels apart, yet the chords sag inwards by only
    // some 12 pixels, so the outline stays far from the canvas. The radius still fits an int32.
    for (int i = 0; i < 20000; ++i) {
        const double t = 2 * M_PI * i / 20000;
        circle.push_back(
            {int32_t(std::lround(1e9 * std::cos(t))), int32_t(std::lround(1e9 * std::sin(t)))});
    }
    Canvas c = White(6, 4);
    SetPen(c, kBlack);
    c.Brush() = {kBlue, BrushStyle::Solid};
    c.Polygon(circle);
    EXPECT_TRUE(RasterIs(c, "BBBBBB\nBBBBBB\nBBBBBB\nBBBBBB"));

    // The width of 4e9 does not fit an int32. Of the outline, just the bottom edge is in view, on
    // row 3 - 1 = 2, with the fill above it and row 3 untouched.
    Canvas r = White(6, 4);
    SetPen(r, kBlack);
    r.Brush() = {kRed, BrushStyle::Solid};
    r.Rectangle(-2000000000, -2000000000, 2000000000, 3);
    EXPECT_TRUE(RasterIs(r, "RRRRRR\nRRRRRR\n######\n......"));
}

// --- brushes ------------------------------------------------------------------------------------

TEST(CanvasBrushes, HatchesUseTheWindowsPatternsAndKeepTheirBackground) {
    struct Case {
        BrushStyle style;
        const char* picture;
    };
    const Case cases[] = {
        {BrushStyle::Horizontal,
         "RRRRRRRR RRRRRRRR RRRRRRRR RRRRRRRR BBBBBBBB RRRRRRRR RRRRRRRR RRRRRRRR"},
        {BrushStyle::Vertical,
         "RRRRBRRR RRRRBRRR RRRRBRRR RRRRBRRR RRRRBRRR RRRRBRRR RRRRBRRR RRRRBRRR"},
        {BrushStyle::FDiagonal,
         "BRRRRRRR RBRRRRRR RRBRRRRR RRRBRRRR RRRRBRRR RRRRRBRR RRRRRRBR RRRRRRRB"},
        {BrushStyle::BDiagonal,
         "RRRRRRRB RRRRRRBR RRRRRBRR RRRRBRRR RRRBRRRR RRBRRRRR RBRRRRRR BRRRRRRR"},
        {BrushStyle::Cross,
         "RRRRBRRR RRRRBRRR RRRRBRRR RRRRBRRR BBBBBBBB RRRRBRRR RRRRBRRR RRRRBRRR"},
        {BrushStyle::DiagCross,
         "BRRRRRRB RBRRRRBR RRBRRBRR RRRBBRRR RRRBBRRR RRBRRBRR RBRRRRBR BRRRRRRB"},
    };
    for (const Case& t : cases) {
        Canvas c(8, 8);
        // A red ground tells gaps that are left alone from gaps painted white.
        c.FillRect({0, 0, 8, 8}, kRed);
        SetPen(c, kBlack, 1, PenStyle::Null);
        c.Brush() = {kBlue, t.style};
        // Vertices at 8 fill columns and rows 0..7, one whole pattern tile; a null-pen Rectangle
        // with the same corners would miss the last column and row.
        const CanvasPoint all[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
        c.Polygon(all);
        std::string picture = t.picture;
        for (char& ch : picture)
            if (ch == ' ') ch = '\n';
        EXPECT_TRUE(RasterIs(c, picture)) << "style " << int(t.style);
    }
}

TEST(CanvasBrushes, HatchIsAlignedToTheCanvasOrigin) {
    // The lines fall on column 4 and row 4 of the canvas. A pattern anchored at the rectangle's
    // corner (3, 2) would put them on column 7 and row 6.
    Canvas c = White(12, 11);
    SetPen(c, kBlack, 1, PenStyle::Null);
    c.Brush() = {kBlue, BrushStyle::Cross};
    c.Rectangle(3, 2, 12, 11);   // fills columns 3..10, rows 2..9
    EXPECT_TRUE(RasterIs(c, R"(
    ............
    ............
    ....B.......
    ....B.......
    ...BBBBBBBB.
    ....B.......
    ....B.......
    ....B.......
    ....B.......
    ....B.......
    ............
  )"));
}
