// The canvas's memory and pixels, its lines, the pen styles and XOR drawing, against ASCII
// goldens; rectangles, polygons and brushes are in canvas_shapes_test.cpp, flood fill and
// area copies in canvas_fill_test.cpp.
#include "render/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "render/ascii_raster.h"
#include "render/canvas_test_util.h"

using ascii_raster::FromAscii;
using ascii_raster::RasterIs;
using canvas_test::kBlack;
using canvas_test::kBlue;
using canvas_test::kRed;
using canvas_test::Noise;
using canvas_test::SamePixels;
using canvas_test::SetPen;
using canvas_test::White;

// --- memory layout and single pixels ------------------------------------------------------

TEST(CanvasPixels, StoresTopDownDibBytesAndTakesColorRefs) {
    Canvas c(3, 2);
    c.SetPixel(2, 1, 0x123456);   // 0x00BBGGRR: blue 0x12, green 0x34, red 0x56
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.Bits());
    // Row 1 follows row 0 without padding, so pixel (2, 1) is the sixth of four bytes each and
    // starts at byte 20.
    const size_t at = (1 * 3 + 2) * 4;
    EXPECT_EQ(bytes[at + 0], 0x12);
    EXPECT_EQ(bytes[at + 1], 0x34);
    EXPECT_EQ(bytes[at + 2], 0x56);
    EXPECT_EQ(bytes[at + 3], 0x00);
    EXPECT_EQ(c.GetPixel(2, 1), 0x123456u);
    EXPECT_EQ(c.Bits()[0], 0x00FFFFFFu) << "a new canvas is white";
    // The two formats hold red and blue in opposite places: blue is the high byte of a colour and
    // the low byte of a pixel. Converting there and back must give the same colour.
    EXPECT_EQ(PixelFromColor(kBlue), 0x000000FFu);
    EXPECT_EQ(ColorFromPixel(PixelFromColor(0xA1B2C3)), 0xA1B2C3u);
}

TEST(CanvasPixels, OutsideReadsInvalidAndWritesNothing) {
    Canvas c(4, 3);
    // One step past each side, then the extremes. Without a check on x itself, (4, 0) would index
    // pixel 4, which is (0, 1), and a write there would go unnoticed by a mere buffer-size check.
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
    // The row length grows from 2 to 3, so the second row has to move: its R goes from index 2 to
    // index 3. Keeping the buffer as it was would shear the picture.
    c.Resize(3, 3);
    EXPECT_TRUE(RasterIs(c, R"(
    #B.
    R..
    ...
  )"));
    // Shrinking cuts off columns and rows at the right and bottom, again with a new row length.
    c.Resize(1, 2);
    EXPECT_TRUE(RasterIs(c, "#\nR"));
    // A negative width counts as 0, and then even (0, 0) lies outside.
    c.Resize(-5, 4);
    EXPECT_EQ(c.Width(), 0);
    EXPECT_EQ(c.GetPixel(0, 0), kClrInvalid);
}

// --- lines ----------------------------------------------------------------------------------

struct LineCase {
    // Becomes part of the test's name, so it must stay unique once other characters are replaced
    // by underscores.
    const char* name;
    int w, h;
    CanvasPoint from, to;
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

// Empty because it just carries the LineCase; each table row runs as a test of its own.
class LinePixels : public testing::TestWithParam<LineCase> {};

TEST_P(LinePixels, MatchGolden) {
    const LineCase& t = GetParam();
    Canvas c = White(t.w, t.h);
    SetPen(c, kBlack);
    c.MoveTo(t.from.x, t.from.y);
    // For (0, 0) to (4, 2) the line is at y = 0.5 for x = 1 and the tie goes up to row 0; drawn
    // from (4, 2) it picks the same pixel (1, 0). The two pictures differ just in which end is
    // missing.
    c.LineTo(t.to.x, t.to.y);
    std::string picture = t.picture;
    for (char& ch : picture)
        if (ch == ' ') ch = '\n';
    EXPECT_TRUE(RasterIs(c, picture));
    // The pen moves to the end point although that pixel was not drawn, so a following LineTo
    // starts with it and paints it once. This holds for the zero length line too.
    EXPECT_EQ(c.PenPos(), t.to);
}

INSTANTIATE_TEST_SUITE_P(Canvas, LinePixels, testing::ValuesIn(kLineCases), [](const auto& info) {
    std::string n = info.param.name;
    // Test names may hold letters, digits and underscores, so spaces and commas are replaced. The
    // cast is needed because isalnum is undefined for negative char values.
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(CanvasLines, ClippedLineKeepsThePixelsOfTheWholeLine) {
    // The same line on a small canvas and on one large enough to hold it whole must agree
    // where they overlap: clipping may not shift the Bresenham walk.
    const int kSmall = 24, kMargin = 80, kBig = kSmall + 2 * kMargin;
    std::mt19937 rng(1234);
    // Coordinates run from -80 to 103. Shifted by the margin they are 0..183, which just fits the
    // big canvas of 184, so the reference line is not clipped.
    std::uniform_int_distribution<int> coord(-kMargin, kSmall + kMargin - 1);
    for (int iter = 0; iter < 2000; ++iter) {
        // Braces evaluate the calls from left to right, so the fixed seed gives the same lines
        // with any compiler that has the same distribution.
        const CanvasPoint a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
        Canvas small = White(kSmall, kSmall), big = White(kBig, kBig);
        // Dots make the check stricter than a solid pen would: a clipped line that restarted its
        // pattern at the canvas border would cover the right path with the wrong gaps.
        SetPen(small, kBlack, 1, PenStyle::Dot);
        SetPen(big, kBlack, 1, PenStyle::Dot);
        small.MoveTo(a.x, a.y);
        small.LineTo(b.x, b.y);
        big.MoveTo(a.x + kMargin, a.y + kMargin);
        big.LineTo(b.x + kMargin, b.y + kMargin);
        Canvas crop = White(kSmall, kSmall);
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
    // A span from INT_MIN to INT_MAX is 2^32 - 1, too much for an int32, and walking such a line
    // pixel by pixel would take far too long. The first line beside the canvas is x + y = 20,
    // while the corner (5, 5) reaches just 10; its bounding box still contains the canvas, so
    // comparing boxes is not enough to reject it.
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
    // The patterns in pixels, on and off: Dash 18, 6; Dot 3, 3; DashDot 9, 6, 3, 6; DashDotDot 9,
    // 3, 3, 3, 3, 3. All repeat within 24 pixels, so a line of 30 also shows the start of the next
    // round.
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
        SetPen(c, kBlack, 0, t.style);
        c.MoveTo(0, 0);
        c.LineTo(30, 0);
        std::string want = t.row;
        // The table writes gaps as dots, which stand for white in a golden; here the ground is
        // red.
        for (char& ch : want)
            if (ch == '.') ch = 'R';
        EXPECT_TRUE(RasterIs(c, want)) << "style " << int(t.style);
    }
}

TEST(CanvasPens, PatternRunsOnAcrossPolylineSegmentsButRestartsPerLineTo) {
    // The polyline's pixels count on through the corner: 0..3 lie on the top row and 4..7 run down
    // column 4. Dots are on for 0..2, off for 3..5 and on again for 6..7, so the corner (4, 0) is
    // a gap and (4, 2) and (4, 3) are drawn.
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

    // The second LineTo starts its dots afresh at (4, 0), so the corner is black and (4, 3)
    // becomes the gap.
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

TEST(CanvasPens, RectangleOutlinePatternStartsTopRightCounterClockwise) {
    // The outline has 14 pixels. From (4, 0) three are on going left, three off round the top left
    // corner, three on from (0, 2) to (1, 3), three off along the bottom, and the last two, (4, 2)
    // and (4, 1), are on.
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
    // The tip of width 3 is a full 3 by 3 block, so the line from column 2 to 6 covers 1..7, end
    // point included, unlike a thin line.
    Canvas line = White(9, 5);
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

    // A zero length line still stamps the tip once, where a thin pen would draw nothing. At width
    // 5 the tip is a 5 by 5 block without its four corner pixels.
    Canvas dot = White(7, 7);
    SetPen(dot, kBlack, 5);
    dot.MoveTo(3, 3);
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
    // 0xFFFFFF ^ 0xFFFF00 = 0x0000FF. The corners must be red too: an outline that visited them
    // twice would turn them white again.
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
    // Non-zero in all three channels, so a flip changes red, green and blue alike.
    const uint32_t kPen = 0x3355AA;
    auto rect = [](Canvas& c) { c.Rectangle(5, 4, 31, 22); };
    auto poly = [](Canvas& c) { c.Polyline(kZigzag); };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const Canvas before = Noise(36, 28, 7);
        // The unary plus turns both lambdas into plain function pointers of one type, which lets
        // them share a list and be compared below. That needs lambdas without captures, hence the
        // static kZigzag.
        for (auto draw : {+rect, +poly}) {
            // What one copy-mode call covers.
            Canvas cover = White(36, 28);
            // Black on white makes a mask: a pixel that is black here was covered, however often
            // the path passed over it.
            SetPen(cover, kBlack, t.width, t.style);
            cover.Brush().style = BrushStyle::Hollow;
            draw(cover);

            Canvas c = before;
            SetPen(c, kPen, t.width, t.style, PenMode::Xor);
            c.Brush().style = BrushStyle::Hollow;
            draw(c);
            // Without this, a call that draws nothing would pass the restore check below.
            EXPECT_FALSE(SamePixels(c, before));
            // A thin pen draws segment by segment, so its crossings flip twice, as in GDI; a wide
            // pen covers its whole path once.
            if (t.width > 1 || draw == +rect)
                for (int y = 0; y < 28; ++y)
                    for (int x = 0; x < 36; ++x) {
                        // A covered pixel must be flipped exactly once and the others keep their
                        // noise. A second flip would give back the old colour and fail here.
                        const uint32_t was = before.GetPixel(x, y);
                        ASSERT_EQ(c.GetPixel(x, y),
                                  cover.GetPixel(x, y) == kBlack ? was ^ kPen : was)
                            << x << "," << y;
                    }
            // XOR with the same colour undoes itself, so this also holds for the thin polyline:
            // whatever number of flips a crossing got in the first call, it gets the same number
            // again.
            draw(c);
            EXPECT_TRUE(SamePixels(c, before));
        }
    }
}
