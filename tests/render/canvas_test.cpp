/*
 * Checks the canvas by drawing small shapes and comparing the pixels with pictures typed as text,
 * in which blanks or newlines separate the rows. Where a picture would prove too little, a slow
 * but simple reference in the test decides instead: a point-in-polygon count, a four-neighbour
 * search, a copy of one pixel at a time or the same line on a larger canvas. Random inputs come
 * from fixed seeds, and the loops over random shapes print the seed or the coordinates when they
 * fail. Colours are 0x00BBGGRR throughout, while the raw pixels behind them have red and blue
 * swapped. Each test builds its own canvases, so the tests share no state and can run in any
 * order.
 */
#include "render/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "render/ascii_raster.h"
#include "render/flood_fill.h"
#include "render/polygon_fill.h"

using ascii_raster::FromAscii;
using ascii_raster::RasterIs;
using ascii_raster::ToAscii;

namespace {

// These are the four inks the text pictures know without extra ones. A test that paints in another
// colour would see '?' in its picture and has to compare pixels instead.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kBlue = 0xFF0000, kRed = 0x0000FF;

// Relies on a new canvas being white, which StoresTopDownDibBytesAndTakesColorRefs checks.
Canvas White(int w, int h) { return Canvas(w, h); }

// A canvas of random colours, so that XOR and "left untouched" show on every pixel.
Canvas Noise(int w, int h, uint32_t seed) {
    // The same size and seed give the same picture again, so a test can call this once per case
    // and start from equal pixels.
    Canvas c(w, h);
    std::mt19937 rng(seed);
    // The mask clears the top byte, since a colour uses only the lower 24 bits.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.SetPixel(x, y, rng() & 0xFFFFFF);
    return c;
}

bool SamePixels(const Canvas& a, const Canvas& b) {
    // The sizes have to match before the pixels are compared: std::equal takes its length from `a`
    // alone and would read past the end of a smaller `b`.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    // Compares the raw 32-bit pixels, including the top byte that no picture shows. It counts on
    // the rows lying one after another without padding.
    return std::equal(a.Bits(), a.Bits() + size_t(a.Width()) * a.Height(), b.Bits());
}

void SetPen(Canvas& c, uint32_t color, int width = 1, PenStyle style = PenStyle::Solid,
            PenMode mode = PenMode::Copy) {
    // Replaces all four pen fields at once, so a style or mode left by an earlier call cannot
    // linger when the caller omits it.
    c.Pen() = {color, width, style, mode};
}

}   // namespace

// --- memory layout and single pixels ------------------------------------------------------

TEST(CanvasPixels, StoresTopDownDibBytesAndTakesColorRefs) {
    // Three pixels per row put (2, 1) at index 1 * 3 + 2 = 5, byte 20. The bytes there run blue,
    // green, red, zero, so on a little-endian machine the pixel reads as 0x00RRGGBB, the reverse
    // of the colour's byte order.
    Canvas c(3, 2);
    c.SetPixel(2, 1, 0x123456);   // 0x00BBGGRR: blue 0x12, green 0x34, red 0x56
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.Bits());
    const size_t at = (1 * 3 + 2) * 4;
    EXPECT_EQ(bytes[at + 0], 0x12);
    EXPECT_EQ(bytes[at + 1], 0x34);
    EXPECT_EQ(bytes[at + 2], 0x56);
    EXPECT_EQ(bytes[at + 3], 0x00);
    EXPECT_EQ(c.GetPixel(2, 1), 0x123456u);
    EXPECT_EQ(c.Bits()[0], 0x00FFFFFFu) << "a new canvas is white";
    // Blue is 0xFF0000 as a colour and 0x0000FF as a pixel. Code that works on Bits() directly has
    // to convert first, as the flood fill tests do with the border colour.
    EXPECT_EQ(PixelFromColor(kBlue), 0x000000FFu);
    EXPECT_EQ(ColorFromPixel(PixelFromColor(0xA1B2C3)), 0xA1B2C3u);
}

TEST(CanvasPixels, OutsideReadsInvalidAndWritesNothing) {
    Canvas c(4, 3);
    // (4, 0) and (0, 3) lie just one past the last column and row. The INT_MIN and INT_MAX pair
    // shows that the bounds check holds at the ends of the int range too.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {INT_MIN, INT_MAX}}) {
        EXPECT_EQ(c.GetPixel(x, y), kClrInvalid) << x << "," << y;
        c.SetPixel(x, y, kBlack);
    }
    EXPECT_TRUE(RasterIs(c, "....\n....\n...."));
}

TEST(CanvasPixels, ResizeKeepsTopLeftAndWhitensTheRest) {
    Canvas c = FromAscii(R"(
    #B
    R.
  )");
    c.Resize(3, 3);
    EXPECT_TRUE(RasterIs(c, R"(
    #B.
    R..
    ...
  )"));
    // Shrinking keeps the left column of the grown picture, so the white pixels added before fall
    // away with the rest.
    c.Resize(1, 2);
    EXPECT_TRUE(RasterIs(c, "#\nR"));
    // A negative width counts as zero, after which no pixel is inside the canvas.
    c.Resize(-5, 4);
    EXPECT_EQ(c.Width(), 0);
    EXPECT_EQ(c.GetPixel(0, 0), kClrInvalid);
}

// --- lines ----------------------------------------------------------------------------------

struct LineCase {
    // Names the case in the test list. INSTANTIATE_TEST_SUITE_P turns it into an identifier, so
    // two names must still differ once their punctuation has become underscores.
    const char* name;
    int w, h;
    // The first point is drawn and the second is not: from (0, 1) to (4, 1) covers columns 0 to 3.
    CanvasPoint from, to;
    // Rows separated by blanks. The test turns the blanks into newlines, because the picture
    // parser splits rows only there.
    const char* picture;
};

// Ties (the line passing exactly between two pixels) go up or left in every direction, and
// the end pixel is always left out.
const LineCase kLineCases[] = {
    {"right", 5, 3, {0, 1}, {4, 1}, "..... ####. ....."},
    {"left", 5, 3, {4, 1}, {0, 1}, "..... .#### ....."},
    {"down", 3, 3, {1, 0}, {1, 2}, ".#. .#. ..."},
    {"up", 3, 3, {1, 2}, {1, 0}, "... .#. .#."},
    {"diagonal down right", 4, 4, {0, 0}, {3, 3}, "#... .#.. ..#. ...."},
    {"diagonal up left", 4, 4, {3, 3}, {0, 0}, ".... .#.. ..#. ...#"},
    {"diagonal down left", 4, 4, {3, 0}, {0, 3}, "...# ..#. .#.. ...."},
    {"diagonal up right", 4, 4, {0, 3}, {3, 0}, ".... ..#. .#.. #..."},
    {"shallow right down, ties", 5, 3, {0, 0}, {4, 2}, "##... ..##. ....."},
    {"shallow left up, ties", 5, 3, {4, 2}, {0, 0}, ".#... ..##. ....#"},
    {"shallow right up, ties", 5, 3, {0, 2}, {4, 0}, "...#. .##.. #...."},
    {"shallow left down, ties", 5, 3, {4, 0}, {0, 2}, "...## .##.. ....."},
    {"steep down right, ties", 3, 5, {0, 0}, {2, 4}, "#.. #.. .#. .#. ..."},
    {"steep up left, ties", 3, 5, {2, 4}, {0, 0}, "... #.. .#. .#. ..#"},
    {"steep down left, ties", 3, 5, {2, 0}, {0, 4}, "..# .#. .#. #.. ..."},
    {"steep up right, ties", 3, 5, {0, 4}, {2, 0}, "... .#. .#. #.. #.."},
    {"shallow without ties", 6, 3, {0, 0}, {5, 2}, "##.... ..##.. ....#."},
    {"zero length", 3, 3, {1, 1}, {1, 1}, "... ... ..."},
};

// Runs the one test body below once for each entry of kLineCases.
class LinePixels : public testing::TestWithParam<LineCase> {};

TEST_P(LinePixels, MatchGolden) {
    const LineCase& t = GetParam();
    Canvas c = White(t.w, t.h);
    SetPen(c, kBlack);
    c.MoveTo(t.from.x, t.from.y);
    c.LineTo(t.to.x, t.to.y);
    std::string picture = t.picture;
    for (char& ch : picture)
        if (ch == ' ') ch = '\n';
    EXPECT_TRUE(RasterIs(c, picture));
    // The pen stops on the end point although that pixel stays unpainted. The next LineTo starts
    // there and paints it, so chained lines cover a joint once and not twice.
    EXPECT_EQ(c.PenPos(), t.to);
}

// googletest accepts only letters, digits and underscores here, so "steep up left, ties" becomes
// "steep_up_left__ties". The cast matters because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Canvas, LinePixels, testing::ValuesIn(kLineCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(CanvasLines, ClippedLineKeepsThePixelsOfTheWholeLine) {
    // The same line on a small canvas and on one large enough to hold it whole must agree
    // where they overlap: clipping may not shift the Bresenham walk.
    const int kSmall = 24, kMargin = 80, kBig = kSmall + 2 * kMargin;
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> coord(-kMargin, kSmall + kMargin - 1);
    for (int iter = 0; iter < 2000; ++iter) {
        // Values in braces are evaluated from left to right, so the four random numbers always go
        // to the same coordinates.
        const CanvasPoint a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
        Canvas small = White(kSmall, kSmall), big = White(kBig, kBig);
        // The dotted pen checks the pattern as well as the path: pixels cut off before the canvas
        // must still advance the dots, or the visible part would start in the wrong phase.
        SetPen(small, kBlack, 1, PenStyle::Dot);
        SetPen(big, kBlack, 1, PenStyle::Dot);
        small.MoveTo(a.x, a.y);
        small.LineTo(b.x, b.y);
        big.MoveTo(a.x + kMargin, a.y + kMargin);
        big.LineTo(b.x + kMargin, b.y + kMargin);
        Canvas crop = White(kSmall, kSmall);
        // Takes columns and rows 80 to 103 of the big canvas, the part that corresponds to the
        // small one. Right and bottom of the rectangle are exclusive.
        crop.CopyRect(0, 0, big, {kMargin, kMargin, kMargin + kSmall, kMargin + kSmall});
        ASSERT_TRUE(SamePixels(small, crop))
            << "line (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ")\n"
            << ascii_raster::SideBySide(ascii_raster::ToRows(crop), ascii_raster::ToRows(small));
    }
}

TEST(CanvasLines, HugeCoordinatesAreClippedArithmetically) {
    struct Case {
        CanvasPoint from, to;
        const char* picture;
    };
    // INT_MIN and INT_MAX lie 4294967295 apart, more than an int holds, so lengths and slopes need
    // wider arithmetic. The line that passes beside the canvas keeps x + y = 20, while the
    // farthest corner (5, 5) only reaches 10.
    const Case cases[] = {
        // y = x + 1 from far outside to far outside
        {{-1000000000, -999999999},
         {1000000000, 1000000001},
         "...... #..... .#.... ..#... ...#.. ....#."},
        {{INT_MIN, 3}, {INT_MAX, 3}, "...... ...... ...... ###### ...... ......"},
        {{INT_MAX, 2}, {INT_MIN, 2}, "...... ...... ###### ...... ...... ......"},
        {{4, INT_MIN}, {4, INT_MAX}, "....#. ....#. ....#. ....#. ....#. ....#."},
        // y = (x + 1e9) / 2e9 passes exactly between rows 0 and 1 at x = 0: the tie goes up,
        // whichever way the line is drawn
        {{-1000000000, 0}, {1000000000, 1}, "#..... .##### ...... ...... ...... ......"},
        {{1000000000, 1}, {-1000000000, 0}, "#..... .##### ...... ...... ...... ......"},
        {{-1000000000, 0}, {1000000000, 2}, "...... ###### ...... ...... ...... ......"},
        // passes beside the canvas
        {{-1000000000, 1000000020},
         {1000000000, -999999980},
         "...... ...... ...... ...... ...... ......"},
        {{INT_MIN, INT_MIN}, {INT_MIN + 10, INT_MAX}, "...... ...... ...... ...... ...... ......"},
    };
    for (const Case& t : cases) {
        Canvas c = White(6, 6);
        SetPen(c, kBlack);
        c.MoveTo(t.from.x, t.from.y);
        c.LineTo(t.to.x, t.to.y);
        std::string picture = t.picture;
        for (char& ch : picture)
            if (ch == ' ') ch = '\n';
        EXPECT_TRUE(RasterIs(c, picture))
            << t.from.x << "," << t.from.y << " - " << t.to.x << "," << t.to.y;
    }
}

// --- pen styles ------------------------------------------------------------------------------

TEST(CanvasPens, StylesUseTheWindowsCosmeticPatterns) {
    struct Case {
        PenStyle style;
        const char* row;   // a line from (0, 0) to (30, 0)
    };
    // The line paints columns 0 to 29, so every row ends in an untouched pixel. Dash is 18 on and
    // 6 off, dot 3 on and 3 off, dash-dot 9, 6, 3, 6, and dash-dot-dot 9, 3, 3, 3, 3, 3. All of
    // these repeat after 24 pixels, and the last six columns show the next round beginning.
    const Case cases[] = {
        {PenStyle::Solid, "##############################."},
        {PenStyle::Dash, "##################......######."},
        {PenStyle::Dot, "###...###...###...###...###...."},
        {PenStyle::DashDot, "#########......###......######."},
        {PenStyle::DashDotDot, "#########...###...###...######."},
        {PenStyle::Null, "..............................."},
    };
    for (const Case& t : cases) {
        // Gaps are left alone: a red background stays red in them.
        Canvas c(31, 1);
        c.FillRect({0, 0, 31, 1}, kRed);
        // Width 0 must give the same thin pen as width 1, which the other tests use.
        SetPen(c, kBlack, 0, t.style);
        c.MoveTo(0, 0);
        c.LineTo(30, 0);
        std::string want = t.row;
        // The gaps are written as dots in the table but have to show the red laid down first, as
        // does the end pixel that the line leaves out.
        for (char& ch : want)
            if (ch == '.') ch = 'R';
        EXPECT_TRUE(RasterIs(c, want)) << "style " << int(t.style);
    }
}

// The first segment paints columns 0 to 3, steps 0 to 3 of a pattern of three on and three off. In
// the polyline the corner (4, 0) is step 4 and falls in the gap, and the dots resume at (4, 2),
// step 6. With separate LineTo calls the corner is step 0 again and is painted.
TEST(CanvasPens, PatternRunsOnAcrossPolylineSegmentsButRestartsPerLineTo) {
    const CanvasPoint pts[] = {{0, 0}, {4, 0}, {4, 4}};
    Canvas poly = White(5, 5);
    SetPen(poly, kBlack, 1, PenStyle::Dot);
    poly.Polyline(pts);
    EXPECT_TRUE(RasterIs(poly, R"(
    ###..
    .....
    ....#
    ....#
    .....
  )"));

    Canvas lines = White(5, 5);
    SetPen(lines, kBlack, 1, PenStyle::Dot);
    lines.MoveTo(0, 0);
    lines.LineTo(4, 0);
    lines.LineTo(4, 4);
    EXPECT_TRUE(RasterIs(lines, R"(
    ###.#
    ....#
    ....#
    .....
    .....
  )"));
}

// Follow the 14 outline pixels from (4, 0) to the left: three on, then three off round the top
// left corner to (0, 1), three on from (0, 2) to (1, 3), three off to (4, 3), and the last two on
// going up the right side.
TEST(CanvasPens, RectangleOutlinePatternStartsTopRightCounterClockwise) {
    Canvas c = White(5, 4);
    SetPen(c, kBlack, 1, PenStyle::Dot);
    c.Brush().style = BrushStyle::Hollow;
    c.Rectangle(0, 0, 5, 4);
    EXPECT_TRUE(RasterIs(c, R"(
    ..###
    ....#
    #...#
    ##...
  )"));
}

TEST(CanvasPens, WidePenStampsARoundTipIncludingTheEnds) {
    Canvas line = White(9, 5);
    // A tip of width 3 is a full 3 by 3 square, so the line from column 2 to 6 covers columns 1 to
    // 7. The end point is included, unlike with a thin pen.
    SetPen(line, kBlack, 3);
    line.MoveTo(2, 2);
    line.LineTo(6, 2);
    EXPECT_TRUE(RasterIs(line, R"(
    .........
    .#######.
    .#######.
    .#######.
    .........
  )"));

    Canvas dot = White(7, 7);
    SetPen(dot, kBlack, 5);
    dot.MoveTo(3, 3);
    // A zero-length line with a wide pen leaves one whole tip, where a thin pen paints nothing. At
    // width 5 the tip loses its four corner pixels.
    dot.LineTo(3, 3);
    EXPECT_TRUE(RasterIs(dot, R"(
    .......
    ..###..
    .#####.
    .#####.
    .#####.
    ..###..
    .......
  )"));
}

// --- XOR ---------------------------------------------------------------------------------------

TEST(CanvasXor, XorPenFlipsColours) {
    Canvas c = White(6, 5);
    // White 0xFFFFFF XOR 0xFFFF00 is 0x0000FF, which is red. The corners must be red too: flipped
    // by both sides that meet there, they would be white again.
    SetPen(c, 0xFFFF00, 1, PenStyle::Solid, PenMode::Xor);   // aqua on white gives red
    c.Brush().style = BrushStyle::Hollow;
    c.Rectangle(1, 1, 5, 4);
    EXPECT_TRUE(RasterIs(c, R"(
    ......
    .RRRR.
    .R..R.
    .RRRR.
    ......
  )"));
}

TEST(CanvasXor, DrawingTwiceRestoresAndWidePensPaintEachPixelOnce) {
    struct Case {
        const char* name;
        int width;
        PenStyle style;
    };
    const Case cases[] = {{"thin", 1, PenStyle::Solid},
                          {"dotted", 0, PenStyle::Dot},
                          {"rubber band", 3, PenStyle::Solid},
                          {"wide", 4, PenStyle::Solid},
                          {"wide dashed", 3, PenStyle::Dash}};
    // Crossing segments and joins are where a wide pen would XOR a pixel twice.
    static constexpr CanvasPoint kZigzag[] = {{2, 2}, {30, 5}, {4, 9}, {33, 20}, {3, 24}, {20, 1}};
    // The three bytes differ, so channels mixed up on the way to the pixel would show against the
    // noise.
    const uint32_t kPen = 0x3355AA;
    auto rect = [](Canvas& c) { c.Rectangle(5, 4, 31, 22); };
    auto poly = [](Canvas& c) { c.Polyline(kZigzag); };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const Canvas before = Noise(36, 28, 7);
        // The unary plus turns each lambda into a plain function pointer. That gives the list one
        // element type and lets `draw == +rect` tell the shapes apart below; it works only while
        // the lambdas capture nothing, which is why kZigzag is static.
        for (auto draw : {+rect, +poly}) {
            // What one copy-mode call covers.
            Canvas cover = White(36, 28);
            // The black shape on white serves as a mask: a black pixel here is one that the XOR
            // call must flip exactly once.
            SetPen(cover, kBlack, t.width, t.style);
            cover.Brush().style = BrushStyle::Hollow;
            draw(cover);

            Canvas c = before;
            SetPen(c, kPen, t.width, t.style, PenMode::Xor);
            c.Brush().style = BrushStyle::Hollow;
            draw(c);
            // Without this, a call that paints nothing would pass the restore check at the end of
            // the loop.
            EXPECT_FALSE(SamePixels(c, before));
            // A thin pen draws segment by segment, so its crossings flip twice, as in GDI; a wide
            // pen covers its whole path once.
            if (t.width > 1 || draw == +rect)
                for (int y = 0; y < 28; ++y)
                    for (int x = 0; x < 36; ++x) {
                        const uint32_t was = before.GetPixel(x, y);
                        ASSERT_EQ(c.GetPixel(x, y),
                                  cover.GetPixel(x, y) == kBlack ? was ^ kPen : was)
                            << x << "," << y;
                    }
            // Works even for the thin polyline whose crossings flip twice, since the second call
            // flips every pixel as often as the first did. It also needs the dash pattern to start
            // afresh with each call.
            draw(c);
            EXPECT_TRUE(SamePixels(c, before));
        }
    }
}

// --- rectangles and polygons -----------------------------------------------------------------

TEST(CanvasShapes, RectangleCoversLeftTopToRightBottomMinusOne) {
    struct Case {
        const char* name;
        PenStyle pen;
        BrushStyle brush;
        CanvasRect r;
        const char* picture;
    };
    // The rectangle {1, 1, 6, 5} covers columns 1 to 5 and rows 1 to 4, with right and bottom
    // exclusive. Without a pen the fill loses one more column and row and ends at column 4 and row
    // 3. One column wide, the shape is all outline; with left equal to right, nothing is painted.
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

// The outline runs along columns 2 to 7 and rows 2 to 6, and a pen of width 3 adds one pixel on
// either side of it. That leaves only columns 4 and 5 of row 4 for the brush.
TEST(CanvasShapes, WidePenRectangleFillsOnlyInsideThePen) {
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
        int size;
        const char* picture;
    };
    // Without a pen a pixel on a left or top edge is filled and one on a right or bottom edge is
    // not: the apex-up triangle spans x = 2 to 4 in row 2 and fills columns 2 and 3. The hole is
    // reached by a bridge from (0, 0) to (2, 2) that is walked twice and cancels out. In the
    // two-point case the closing segment starts at (4, 3), so that pixel is painted as well.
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
    // Counts the polygon's edges that cross the row at or to the left of the pixel; an odd count
    // means inside.
    bool inside = false;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The modulo closes the polygon by joining the last vertex to the first.
        CanvasPoint a = pts[i], b = pts[(i + 1) % pts.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        // Each edge owns its top row but not its bottom row, so a vertex shared by an upper and a
        // lower edge is counted once. With both ends included it would toggle twice and cancel.
        if (y < a.y || y >= b.y) continue;
        // crossing x <= pixel x  <=>  (a.x - x) * (b.y - a.y) + (y - a.y) * (b.x - a.x) <= 0
        const __int128 s =
            __int128(a.x - x) * (int64_t(b.y) - a.y) + __int128(y - a.y) * (int64_t(b.x) - a.x);
        // Equality counts as crossed, which fills left edges and leaves out right ones. Take the
        // edge from (6, 0) to (0, 6) at y = 2: pixel 4 gives 2 * 6 - 2 * 6 = 0 and is counted,
        // pixel 3 gives 3 * 6 - 12 = 6 and is not. The sum uses 128 bits because over the full int
        // range it can exceed 64.
        if (s <= 0) inside = !inside;
    }
    return inside;
}

}   // namespace

TEST(CanvasShapes, PolygonScanMatchesPointInPolygonOnRandomPolygons) {
    const int W = 40, H = 30;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // A fresh generator per round means that a reported seed is enough to rebuild the failing
        // polygon.
        std::mt19937 rng(seed);
        // Small ones near the canvas, and ones with far-away vertices for the clipping.
        const int64_t reach = seed % 3 == 0 ? 2000000000 : 60;
        std::uniform_int_distribution<int64_t> cx(-reach / 2, W + reach / 2),
            cy(-reach / 2, H + reach / 2);
        // Three to fourteen vertices in random order, so the edges usually cross each other and
        // the even-odd rule is really put to use.
        std::vector<CanvasPoint> pts(3 + rng() % 12);
        for (auto& p : pts)
            p = {int32_t(std::clamp<int64_t>(cx(rng), INT_MIN, INT_MAX)),
                 int32_t(std::clamp<int64_t>(cy(rng), INT_MIN, INT_MAX))};
        // Holds how often each pixel was covered. A count rather than a flag also catches spans
        // that overlap.
        std::vector<int> count(W * H, 0);
        int lastY = -1;
        // Each span is half-open, from x0 up to but not including x1. A row may come in several
        // spans, so y may repeat but not go back. The callback indexes `count` directly and
        // therefore depends on the scan keeping every span inside W by H.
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
    // Neighbouring vertices are about 314,000 units apart, and the nearest edge is still almost
    // 1e9 away from the canvas.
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

    Canvas r = White(6, 4);
    SetPen(r, kBlack);
    r.Brush() = {kRed, BrushStyle::Solid};
    // The rectangle is four billion units wide, too much for an int. Its bottom of 3 is exclusive,
    // so the only visible side is the black one in row 2, with the fill above it.
    r.Rectangle(-2000000000, -2000000000, 2000000000, 3);
    EXPECT_TRUE(RasterIs(r, "RRRRRR\nRRRRRR\n######\n......"));
}

// --- brushes ------------------------------------------------------------------------------------

TEST(CanvasBrushes, HatchesUseTheWindowsPatternsAndKeepTheirBackground) {
    struct Case {
        BrushStyle style;
        const char* picture;
    };
    // Blue is the hatch line and red the background that must show through. The straight hatches
    // have their line in row 4 or column 4 of the 8 by 8 tile.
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
        c.FillRect({0, 0, 8, 8}, kRed);
        SetPen(c, kBlack, 1, PenStyle::Null);
        c.Brush() = {kBlue, t.style};
        // A polygon without a pen fills columns and rows 0 to 7, the whole tile. Rectangle(0, 0,
        // 8, 8) with the same pen would stop at 6.
        const CanvasPoint all[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
        c.Polygon(all);
        std::string picture = t.picture;
        for (char& ch : picture)
            if (ch == ' ') ch = '\n';
        EXPECT_TRUE(RasterIs(c, picture)) << "style " << int(t.style);
    }
}

TEST(CanvasBrushes, HatchIsAlignedToTheCanvasOrigin) {
    Canvas c = White(12, 11);
    SetPen(c, kBlack, 1, PenStyle::Null);
    c.Brush() = {kBlue, BrushStyle::Cross};
    // The lines stay at column 4 and row 4 of the canvas. Counted from the rectangle's own corner
    // they would land in column 7 and row 6.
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

// --- flood fill ---------------------------------------------------------------------------------

TEST(CanvasFloodFill, Goldens) {
    struct Case {
        const char* name;
        const char* before;
        CanvasPoint seed;
        uint32_t border;
        CanvasBrush brush;
        // The expected return value: false when the start lies outside the canvas or on the border
        // colour, true otherwise.
        bool filled;
        const char* after;
    };
    // The fill spreads to the four direct neighbours only, so the diagonal line holds it to 3 + 2
    // + 1 = 6 pixels. With the hatch brush it has to travel through all 30 pixels of the box
    // although only row 4 is painted, so it cannot judge from the painted colour where it has
    // been.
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
        for (char& ch : before)
            if (ch == ' ') ch = '\n';
        for (char& ch : after)
            if (ch == ' ') ch = '\n';
        Canvas c = FromAscii(before);
        c.Brush() = t.brush;
        // Every case runs with an XOR pen, not just the one named after it. If the mode leaked
        // into the fill, blue on white would come out as 0x00FFFF, which the picture shows as '?'.
        SetPen(c, 0xFFFFFF, 1, PenStyle::Solid, PenMode::Xor);
        EXPECT_EQ(c.FloodFill(t.seed.x, t.seed.y, t.border), t.filled) << t.name;
        EXPECT_TRUE(RasterIs(c, after)) << t.name;
    }
}

namespace {

// Plain four-neighbour search: what a border fill must cover.
std::vector<char> NaiveFill(const Canvas& c, int sx, int sy, uint32_t border) {
    const int w = c.Width(), h = c.Height();
    std::vector<char> in(size_t(w) * h, 0);
    // A start outside the canvas or on the border gives an empty mask, matching a fill that
    // returns false.
    if (c.GetPixel(sx, sy) == kClrInvalid || c.GetPixel(sx, sy) == border) return in;
    std::deque<CanvasPoint> queue{{sx, sy}};
    // Pixels are marked when they enter the queue rather than when they leave it, so none is
    // queued twice.
    in[size_t(sy) * w + sx] = 1;
    while (!queue.empty()) {
        const CanvasPoint p = queue.front();
        queue.pop_front();
        const CanvasPoint next[] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        for (const CanvasPoint& q : next) {
            const uint32_t col = c.GetPixel(q.x, q.y);
            // The test for kClrInvalid has to come first: it turns away neighbours outside the
            // canvas before their coordinates are used as an index.
            if (col == kClrInvalid || col == border || in[size_t(q.y) * w + q.x]) continue;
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
            // Covered pixels show as 'B' and the others keep their own ink. The random rasters
            // contain no blue, so the two cannot be confused.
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
        // Sizes start at 1, so canvases of a single row or column come up too.
        const int w = 1 + int(rng() % 70), h = 1 + int(rng() % 40);
        // Around the density where walls start to enclose pockets, with a third colour that is
        // no border.
        const double density = 0.2 + 0.35 * (rng() % 1000) / 1000.0;
        std::uniform_real_distribution<double> u(0, 1);
        Canvas c(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // One random number decides among three colours: below the density black, in the
                // next 0.1 red, otherwise white. The density lies between 0.2 and just under 0.55.
                const double r = u(rng);
                c.SetPixel(x, y, r < density ? kBlack : r < density + 0.1 ? kRed : kWhite);
            }
        // The start may land on a black pixel. Then the search gives an empty mask, and the
        // visitor must return false and report nothing.
        const int sx = int(rng() % w), sy = int(rng() % h);
        const std::vector<char> want = NaiveFill(c, sx, sy, kBlack);

        std::vector<char> got(size_t(w) * h, 0);
        bool twice = false;
        // Works on raw pixels, hence the converted border colour. The callback only records the
        // spans and leaves the raster as it is, so the same canvas can be painted for the second
        // check further down.
        const bool ok = VisitBorderFill(c.Bits(), w, h, sx, sy, PixelFromColor(kBlack),
                                        [&](int y, int x0, int x1) {
                                            for (int x = x0; x < x1; ++x) {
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
        // Even seeds paint in the border colour itself, where filled pixels can no longer be told
        // from walls.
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
    // The 200 walls stand at columns 20, 60 and so on up to 7980, each with a gap of one pixel.
    // Even ones stop short of the last row and odd ones start at row 1, so the way through
    // alternates between bottom and top and runs to some 1.6 million rows. A fill that recursed
    // along it would exhaust the stack.
    for (int x = 20, k = 0; x < n; x += 40, ++k)
        c.FillRect({x, k % 2 ? 1 : 0, x + 1, k % 2 ? n : n - 1}, kBlack);
    c.Brush() = {kBlue, BrushStyle::Solid};
    ASSERT_TRUE(c.FloodFill(0, 0, kBlack));
    size_t white = 0;
    // Reads the pixels directly and converts only the colour it looks for, since there are 64
    // million of them.
    for (size_t i = 0; i < size_t(n) * n; ++i) white += c.Bits()[i] == PixelFromColor(kWhite);
    EXPECT_EQ(white, 0u);
    // The far corner lies in the last lane and is reached only after passing every wall.
    EXPECT_EQ(c.GetPixel(n - 1, n - 1), kBlue);
}

// --- area fills and copies --------------------------------------------------------------------

TEST(CanvasAreas, FillRectClipsAndLeavesOutRightAndBottom) {
    Canvas c = White(5, 4);
    c.FillRect({-3, 1, 2, 3}, kBlue);
    // Only columns 3 and 4 of row 0 remain after clipping at the top and the right.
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
    // With {5, 4, {-4, -4, 20, 20}}, source column 0 belongs at 5 + 4 = 9, beyond the eight
    // columns of the target, so nothing is copied. Clipping the source without moving the target
    // along would wrongly paint from (5, 4). In the INT_MIN case both offsets cancel and the top
    // left part is copied in place, and the rectangle with swapped corners copies nothing.
    const Case cases[] = {
        {0, 0, {0, 0, 9, 7}},       {2, 1, {1, 1, 8, 6}},
        {-3, -2, {0, 0, 9, 7}},     {5, 4, {-4, -4, 20, 20}},
        {INT_MAX, 0, {0, 0, 9, 7}}, {INT_MIN, INT_MIN, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
        {1, 1, {6, 6, 2, 2}}};
    for (const Case& t : cases) {
        const Canvas dstBefore = Noise(8, 6, 11);
        // Reference: one pixel at a time.
        Canvas want = dstBefore;
        for (int64_t y = 0; y < 6; ++y)
            for (int64_t x = 0; x < 8; ++x) {
                // The source pixel that belongs at this target pixel. 64-bit loop variables keep
                // the sum from overflowing with INT_MIN and INT_MAX in the table.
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
        // The source is a separate copy, so this result cannot depend on the order in which pixels
        // are moved.
        viaCopy.CopyRect(dx, dy, Canvas(before), {0, 0, 10, 8});
        Canvas inPlace = before;
        // Source and target are the same canvas. A pixel must be read before it is overwritten,
        // and which order achieves that depends on the direction of the shift. The strip that the
        // shift uncovers keeps its old pixels, as in the reference.
        inPlace.Draw(dx, dy, inPlace);
        EXPECT_TRUE(SamePixels(inPlace, viaCopy)) << "shift " << dx << "," << dy;
    }
}
