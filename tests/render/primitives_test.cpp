/*
 * Draws lines, rectangles, polylines, polygons, ellipses, arcs and arc solids on small canvases
 * and compares the result with ASCII pictures or single pixels. The tests in drawing units build a
 * view with MakeView, set pen and brush, then call the primitive. Polylines and polygons take no
 * point arguments: they read the view's own WPnt and WPntN, so PutPoints has to run before each
 * such call. Further tests cover pen and brush codes, layer states, print mode and clearing, and
 * the last one feeds NaN and 1e300 through the same calls.
 */
#include "render/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "render/ascii_raster.h"
#include "render/canvas.h"
#include "render/view.h"

namespace {

using ascii_raster::RasterIs;

constexpr int32_t kBlack = 0x000000;
// Colours hold red in the low byte and blue in the high one, so 0xFF0000 is blue and 0x0000FF is
// red.
constexpr int32_t kBlue = 0xFF0000;
constexpr uint32_t kWhitePx = 0xFFFFFF;
constexpr double kPi = std::numbers::pi;

// A view of w x h pixels with its lower left corner at (left, bottom), kept by the same
// invariant the navigation keeps. The canvas a test draws on may be larger than the view, so
// anything drawn outside the visible rectangle shows up.
UnitGval MakeView(double left, double bottom, double scale, int32_t w, int32_t h) {
    UnitGval g;
    g.VLeft = left;
    g.VBottom = bottom;
    g.VScale = scale;
    g.VWidth = w;
    g.VHeight = h;
    // The far edges follow from size and scale: 6 x 4 pixels at 0.5 pixels per unit from (10, 20)
    // give VRight = 10 + 6 / 0.5 = 22 and VTop = 20 + 4 / 0.5 = 28.
    g.VRight = left + w / scale;
    g.VTop = bottom + h / scale;
    return g;
}

// One-pixel black pen; the brush as given.
void BlackPen(Canvas& cv, int32_t brushColor = kBlack, int32_t brushStyle = 0) {
    // The pen has to come first: SetPen resets the brush to hollow, so a brush set before it would
    // be lost and the fill tests would find no blue.
    SetPen(cv, kBlack, 0, 1);
    SetBrush(cv, brushColor, brushStyle);
}

// ---------------------------------------------------------------- pixels

TEST(PixLineTest, DrawsBothEndPixels) {
    Canvas cv(6, 4);
    BlackPen(cv);
    PixLine(cv, 0, 0, 4, 2);
    PixLine(cv, 5, 3, 5, 3);   // zero length: the end pixel alone
    // In the pictures '.' is white, '#' black and 'B' blue, and the first picture row is canvas
    // row 0. Indentation and the line breaks around the picture do not count.
    EXPECT_TRUE(RasterIs(cv, R"(
        ##....
        ..##..
        ....#.
        .....#
    )"));
}

TEST(PixLineTest, EndPixelTakesThePenColour) {
    Canvas cv(5, 1);
    SetPen(cv, kBlue, 0, 1);
    // Drawn from right to left, so the end pixel is column 0. A canvas polyline leaves its last
    // pixel out; PixLine has to paint it, and in the pen's colour.
    PixLine(cv, 4, 0, 0, 0);
    EXPECT_TRUE(RasterIs(cv, "BBBBB"));
}

struct PixRectCase {
    const char* name;
    int32_t x1, y1, x2, y2;
    const char* picture;
};

// The cases vary the two extents |x2 - x1| and |y2 - y1|. An extent of 2 or 1 pixels collapses: 2
// by 2 draws nothing, 2 by 4 only column x1, 5 by 1 only row y1. At 4 by 4 the outline covers
// columns and rows 1 to 4, with 5 left out, and swapping the corners gives the same picture.
const PixRectCase kPixRectCases[] = {
    {"2 x 2 extent: nothing", 1, 1, 3, 3, R"(
        ......
        ......
        ......
        ......
        ......)"},
    {"narrow: one vertical line, both ends", 1, 0, 3, 4, R"(
        .#....
        .#....
        .#....
        .#....
        .#....)"},
    {"flat: one horizontal line at y1", 0, 2, 5, 3, R"(
        ......
        ......
        ######
        ......
        ......)"},
    {"rectangle: right and bottom left out", 1, 1, 5, 5, R"(
        ......
        .####.
        .#..#.
        .#..#.
        .####.)"},
    {"corners given the other way round", 5, 5, 1, 1, R"(
        ......
        .####.
        .#..#.
        .#..#.
        .####.)"},
};

TEST(PixRectTest, Cases) {
    for (const PixRectCase& c : kPixRectCases) {
        SCOPED_TRACE(c.name);
        Canvas cv(6, 5);
        // The default brush style 0 is hollow, so the inside of the outlines stays white.
        BlackPen(cv);
        PixRect(cv, c.x1, c.y1, c.x2, c.y2);
        EXPECT_TRUE(RasterIs(cv, c.picture));
    }
}

// ---------------------------------------------------------------- drawing units

TEST(DrawLineWTest, ClipsToTheViewAndKeepsEndPixels) {
    UnitGval g = MakeView(0, 0, 1, 6, 4);   // columns 0..6, rows 0..4
    Canvas cv(9, 5);
    BlackPen(cv);
    // The cut ends land on columns 0 and 6 and both are painted: seven pixels in row 4 - 1 = 3,
    // while canvas columns 7 and 8 stay white.
    DrawLineW(g, cv, -3, 1, 12, 1);     // across the view: cut at both side edges
    DrawLineW(g, cv, 2, 2, 2, 2);       // zero length inside: one pixel
    // y = 4 equals VTop and maps to row 0, which the canvas does have, so the blank first row
    // shows that the edge itself is rejected.
    DrawLineW(g, cv, 1, 4, 5, 4);       // on the top edge: outside
    DrawLineW(g, cv, 7, 0.5, 8, 0.5);   // right of the view, though on the canvas
    EXPECT_TRUE(RasterIs(cv, R"(
        .........
        .........
        ..#......
        #######..
        .........
    )"));
}

TEST(DrawLineWTest, ScaleAndOffsetOfTheView) {
    UnitGval g = MakeView(10, 20, 0.5, 6, 4);   // (10, 20)-(22, 28)
    Canvas cv(6, 4);
    BlackPen(cv);
    // Columns are (12 - 10) * 0.5 = 1 and (18 - 10) * 0.5 = 4. For rows the offset is rounded
    // before it is subtracted from the height: 0.5 becomes 1 and gives row 3, 3.5 becomes 4 and
    // gives row 0. Rounding 4 - 0.5 as a whole would give row 4, below the canvas.
    DrawLineW(g, cv, 12, 21, 18, 27);   // rows 4 - 0.5 and 4 - 3.5: halves round away from 0
    EXPECT_TRUE(RasterIs(cv, R"(
        ....#.
        ...#..
        ..#...
        .#....
    )"));
}

TEST(DrawRectWTest, InsideIsACanvasRectangle) {
    UnitGval g = MakeView(0, 0, 1, 8, 6);
    Canvas cv(10, 7);
    BlackPen(cv, kBlue, 1);
    // The corners map to columns 1 and 6 and rows 5 and 1. As with PixRect the right column and
    // the bottom row are left out, so the outline covers columns 1 to 5 and rows 1 to 4.
    DrawRectW(g, cv, 1, 1, 6, 5);
    EXPECT_TRUE(RasterIs(cv, R"(
        ..........
        .#####....
        .#BBB#....
        .#BBB#....
        .#####....
        ..........
        ..........
    )"));
}

TEST(DrawRectWTest, PartlyOutsideBecomesAPolygon) {
    UnitGval g = MakeView(0, 0, 1, 8, 6);
    Canvas cv(10, 7);
    BlackPen(cv, kBlue, 1);
    // Only the sides x = 4 and y = 2 cross the view, so only column 4 and row 6 - 2 = 4 are black;
    // no line is drawn along the view's border where the shape is cut. Unlike a canvas rectangle,
    // the polygon paints its right column and bottom row.
    DrawRectW(g, cv, -2, 2, 4, 9);   // reaches beyond the left and the top edge
    EXPECT_TRUE(RasterIs(cv, R"(
        BBBB#.....
        BBBB#.....
        BBBB#.....
        BBBB#.....
        #####.....
        ..........
        ..........
    )"));
    // The point list that FillPolygonW reads has to be empty after the call, so that no corner of
    // this rectangle is left in it for later drawing.
    EXPECT_EQ(g.WPntN, 0);
    EXPECT_TRUE(g.WPnt.empty());
}

TEST(DrawRectWTest, OutsideOrTinyDrawsNothing) {
    UnitGval g = MakeView(0, 0, 1, 8, 6);
    Canvas cv(10, 7);
    BlackPen(cv, kBlue, 1);
    DrawRectW(g, cv, 8.5, 1, 9.5, 5);   // right of the view, on the canvas
    // Maps to columns 1 and 3 and rows 5 and 3, the same 2 by 2 extent for which PixRect draws
    // nothing.
    DrawRectW(g, cv, 1, 1, 3, 3);       // 2 x 2 pixels
    EXPECT_TRUE(RasterIs(cv, R"(
        ..........
        ..........
        ..........
        ..........
        ..........
        ..........
        ..........
    )"));
}

// ---------------------------------------------------------------- polylines and polygons

void PutPoints(UnitGval& g, std::initializer_list<TGraph_Point> pts) {
    // Replaces the view's point list. WPntN is a count separate from the vector's size, so the two
    // have to be set together.
    g.WPnt.assign(pts.begin(), pts.end());
    g.WPntN = int32_t(pts.size());
}

TEST(DrawPolylineWTest, RunsBreakWhereTheyLeaveAndEnterTheView) {
    UnitGval g = MakeView(0, 0, 1, 6, 4);
    Canvas cv(10, 5);
    BlackPen(cv);
    // The first run goes from column 1 to the cut at 6 and omits 6; the second enters at 6, goes
    // to 1 and omits 1. That gives columns 1 to 5 in row 3 and 2 to 6 in row 1. The side at x = 8
    // lies wholly outside.
    PutPoints(g, {{1, 1}, {8, 1}, {8, 3}, {1, 3}});
    DrawPolylineW(g, cv);
    // Each run is one canvas polyline, which leaves its last pixel out.
    EXPECT_TRUE(RasterIs(cv, R"(
        ..........
        ..#####...
        ..........
        .#####....
        ..........
    )"));
    EXPECT_EQ(g.SPntN, 0);
}

TEST(DrawPolylineWTest, LeavingAndReenteringAtOnceStartsANewRun) {
    // The corner (9, 3) lies right of the view: the second run starts where the polyline
    // comes back in, not where it went out.
    UnitGval g = MakeView(0, 0, 1, 6, 6);
    Canvas cv(10, 7);
    BlackPen(cv);
    // The line leaves through x = 6 at y = 1 + 2 * 5 / 8 = 2.25, row 4, and returns at y = 3 + 2 *
    // 3 / 8 = 3.75, row 2. Joining the two runs would also paint column 6 in rows 4 and 3.
    PutPoints(g, {{1, 1}, {9, 3}, {1, 5}});
    DrawPolylineW(g, cv);
    EXPECT_TRUE(RasterIs(cv, R"(
        ..........
        ..##......
        ....###...
        ..........
        ....##....
        .###......
        ..........
    )"));
}

TEST(DrawPolylineWTest, InsideRunIsOneStroke) {
    UnitGval g = MakeView(0, 0, 1, 6, 4);
    Canvas cv(6, 5);
    BlackPen(cv);
    // Only the last pixel of the whole stroke, column 2 of row 1, is left out; both corners at x =
    // 4 are painted.
    PutPoints(g, {{1, 1}, {4, 1}, {4, 3}, {2, 3}});
    DrawPolylineW(g, cv);
    EXPECT_TRUE(RasterIs(cv, R"(
        ......
        ...##.
        ....#.
        .####.
        ......
    )"));
}

TEST(DrawPolylineWTest, RejectsWithoutDrawing) {
    UnitGval g = MakeView(0, 0, 1, 6, 4);
    Canvas cv(10, 5);
    BlackPen(cv);
    // 6.5 is just past VRight = 6, and all three points still fall on the canvas, so a missing
    // rejection would leave black pixels.
    PutPoints(g, {{7, 1}, {9, 3}, {6.5, 3}});   // all right of the view
    DrawPolylineW(g, cv);
    // A single point forms no segment, so no pixel is drawn, unlike DrawLineW with two equal ends.
    PutPoints(g, {{1, 1}});   // one point
    DrawPolylineW(g, cv);
    EXPECT_TRUE(RasterIs(cv, R"(
        ..........
        ..........
        ..........
        ..........
        ..........
    )"));
}

TEST(FillPolygonWTest, OneEdgeBeyondTheViewIsNotDrawnButPartlyInsideIs) {
    UnitGval g = MakeView(0, 0, 1, 10, 10);
    Canvas cv(20, 20);
    BlackPen(cv, kBlue, 1);
    PutPoints(g, {{12, 2}, {18, 8}, {14, 5}});   // right of the view, on the canvas
    FillPolygonW(g, cv);
    // Drawing the outline would blacken both pixels: the edge from (14, 5) to (18, 8) passes
    // column 15 at row 5 - 0.75 = 4.25, and (12, 8) is the corner (12, 2).
    EXPECT_EQ(cv.GetPixel(15, 4), kWhitePx);
    EXPECT_EQ(cv.GetPixel(12, 8), kWhitePx);

    PutPoints(g, {{5, 2}, {9, 14}, {1, 14}});   // two corners above, one inside
    FillPolygonW(g, cv);
    // At height 8 the triangle spans x = 3 to 7, so this pixel is well inside and takes the brush.
    EXPECT_EQ(cv.GetPixel(5, 10 - 8), uint32_t(kBlue));
    EXPECT_EQ(cv.GetPixel(5, 10 - 2), uint32_t(kBlack));   // the inside corner
}

// At 2 pixels per unit the two lengths are 10000 and 10001 pixels, one on each side of the limit.
// In the first case the second edge is already slightly longer than 10000 pixels and the polygon
// is still filled, so the first edge alone decides.
TEST(FillPolygonWTest, FirstEdgeOver10000PixelsFallsBackToTheOutline) {
    struct {
        double edgeUnits;   // at 2 pixels per unit
        bool filled;
    } cases[] = {{5000, true}, {5000.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edgeUnits);
        UnitGval g = MakeView(0, 0, 2, 20, 20);   // (0, 0)-(10, 10)
        Canvas cv(20, 20);
        BlackPen(cv, kBlue, 1);
        PutPoints(g, {{1, 1}, {1 + c.edgeUnits, 1}, {1, 9}});
        FillPolygonW(g, cv);
        EXPECT_EQ(cv.GetPixel(g.PixX(2), g.PixY(3)), c.filled ? uint32_t(kBlue) : kWhitePx);
        EXPECT_EQ(cv.GetPixel(g.PixX(4), g.PixY(1)), uint32_t(kBlack));   // first edge
        EXPECT_EQ(cv.GetPixel(g.PixX(1), g.PixY(5)), uint32_t(kBlack));   // closing edge
        // After the fallback WPnt still holds 3 + 1 points, so the next polyline or polygon needs
        // its own list put in first.
        if (!c.filled) {
            // The outline is the polygon closed by a copy of its first point.
            ASSERT_EQ(g.WPntN, 4);
            EXPECT_EQ(g.WPnt[3].x, 1);
            EXPECT_EQ(g.WPnt[3].y, 1);
        }
    }
}

// ---------------------------------------------------------------- curves

TEST(DrawEllipseWTest, FullOutlineClippedToTheView) {
    UnitGval g = MakeView(0, 0, 1, 40, 40);
    Canvas cv(60, 40);
    BlackPen(cv);
    // After the centre come the major radius, the ratio of minor to major axis and the tilt in
    // radians. Radius 15 around 20 puts the outline at 35 and 5 on both axes.
    DrawEllipseW(g, cv, 20, 20, 15, 1, 0);
    for (auto [x, y] : {std::pair{35, 20}, {5, 20}, {20, 35}, {20, 5}})
        EXPECT_EQ(cv.GetPixel(g.PixX(x), g.PixY(y)), uint32_t(kBlack)) << x << "," << y;
    EXPECT_EQ(cv.GetPixel(g.PixX(20), g.PixY(20)), kWhitePx);

    // A circle crossing the right edge leaves nothing beyond column 40.
    DrawEllipseW(g, cv, 38, 20, 10, 1, 0);
    // The circle reaches x = 48 and the canvas has 60 columns, so a missing cut would show in
    // columns 41 to 48.
    for (int x = 41; x < 60; ++x)
        for (int y = 0; y < 40; ++y) ASSERT_EQ(cv.GetPixel(x, y), kWhitePx) << x << "," << y;
    EXPECT_EQ(cv.GetPixel(g.PixX(28), g.PixY(20)), uint32_t(kBlack));
    EXPECT_EQ(cv.GetPixel(g.PixX(38), g.PixY(30)), uint32_t(kBlack));
    EXPECT_EQ(cv.GetPixel(g.PixX(38), g.PixY(20)), kWhitePx);
}

TEST(DrawEllipseWTest, FlatnessAndTilt) {
    UnitGval g = MakeView(0, 0, 1, 40, 40);
    Canvas cv(40, 40);
    BlackPen(cv);
    // The major half axis 16 points up and reaches y = 36 and 4; the minor one is 16 * 0.5 = 8 and
    // reaches x = 28. Without the tilt (36, 20) would be on the outline, so that pixel has to stay
    // white.
    DrawEllipseW(g, cv, 20, 20, 16, 0.5, kPi / 2);   // major axis upright
    EXPECT_EQ(cv.GetPixel(g.PixX(20), g.PixY(36)), uint32_t(kBlack));
    EXPECT_EQ(cv.GetPixel(g.PixX(20), g.PixY(4)), uint32_t(kBlack));
    EXPECT_EQ(cv.GetPixel(g.PixX(28), g.PixY(20)), uint32_t(kBlack));
    EXPECT_EQ(cv.GetPixel(g.PixX(36), g.PixY(20)), kWhitePx);
}

TEST(DrawArcWTest, RunsFromStartThroughTheSweep) {
    // East, north, west and south are the outline points at 0, pi / 2, pi and 3 * pi / 2. A
    // positive sweep turns counter-clockwise, a negative one clockwise, and both ends are drawn:
    // pi with a sweep of -pi touches west, north and east.
    struct {
        const char* name;
        double start, sweep;
        bool east, north, west, south;
    } cases[] = {
        {"first quadrant", 0, kPi / 2, true, true, false, false},
        {"clockwise quadrant", 0, -kPi / 2, true, false, false, true},
        {"upper half from the west", kPi, -kPi, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnitGval g = MakeView(0, 0, 1, 40, 40);
        Canvas cv(40, 40);
        BlackPen(cv);
        DrawArcW(g, cv, 20, 20, 15, 1, 0, c.start, c.sweep);
        auto drawn = [&](double x, double y) {
            return cv.GetPixel(g.PixX(x), g.PixY(y)) == uint32_t(kBlack);
        };
        EXPECT_EQ(drawn(35, 20), c.east);
        EXPECT_EQ(drawn(20, 35), c.north);
        EXPECT_EQ(drawn(5, 20), c.west);
        EXPECT_EQ(drawn(20, 5), c.south);
    }
}

// ---------------------------------------------------------------- arc solids

struct Probe {
    double x, y;   // offset from the centre, drawing units
    bool filled;
};

// The meaning of extra depends on kind. For kArcSolidC it selects a form: 100 the full ellipse, 0
// the sector, 5 the segment, 1 the corner between arc and end tangents; kArcSolidE knows 100 too.
// For kArcSolidO and kArcSolidG it is the inner radius along the major axis. Both draw a ring but
// shrink the inner minor axis differently.
struct ArcSolidCase {
    const char* name;
    int32_t kind;
    // flat is the ratio of minor to major axis; start and sweep are radians. For radius 30 and the
    // quarter from 0 to pi / 2, the diagonal meets the chord at (15, 15), the arc near (21.2,
    // 21.2) and the crossing of the tangents at (30, 30). So (18, 18) belongs to the sector and
    // the segment, and (28, 28) only to the tangent corner.
    double flat, start, sweep, extra;
    std::vector<Probe> probes;
};

// Centre (40, 40), radius 30, 2 pixels per unit, on a 160 x 160 canvas. Probes stay well
// clear of every border so the 72-chord flattening does not matter, and off the positive x
// axis, where the outline of a full ring joins its outer and inner arc.
const ArcSolidCase kArcSolidCases[] = {
    {"101 full ellipse",
     kArcSolidC,
     1,
     1,
     0.5,
     100,
     {{0, 0, true}, {-20, -5, true}, {0, 25, true}, {0, 33, false}}},
    {"101 sector",
     kArcSolidC,
     1,
     0,
     kPi / 2,
     0,
     {{3, 3, true},
      {18, 18, true},
      {25, 3, true},
      {-3, 10, false},
      {10, -3, false},
      {24, 24, false}}},
    {"101 segment between arc and chord",
     kArcSolidC,
     1,
     0,
     kPi / 2,
     5,
     {{3, 3, false}, {12, 12, false}, {18, 18, true}, {-10, -10, false}}},
    {"101 tangent corner",
     kArcSolidC,
     1,
     0,
     kPi / 2,
     1,
     {{28, 28, true}, {3, 3, false}, {18, 18, false}, {-10, 5, false}}},
    {"101 parallel tangents use the centre",
     kArcSolidC,
     1,
     0,
     kPi,
     1,
     {{0, 5, true}, {-20, 5, true}, {0, -5, false}}},
    {"111 outline only", kArcSolidE, 1, 0, 0, 100, {{0, 0, false}, {10, 10, false}}},
    {"105 ring with a hole",
     kArcSolidO,
     1,
     0,
     2 * kPi,
     10,
     {{0, 0, false}, {-5, 0, false}, {-20, 0, true}, {0, -20, true}, {0, 35, false}}},
    // flatness 0.8: outer minor semi-axis 24, inner 16 * 0.8 = 12.8 (105) or 24 - 14 = 10 (106)
    {"105 inner ellipse as flat as the outer",
     kArcSolidO,
     0.8,
     0,
     2 * kPi,
     16,
     {{0, 11.5, false}, {0, 20, true}, {-13, 0, false}, {-23, 0, true}}},
    {"106 band of even width",
     kArcSolidG,
     0.8,
     0,
     2 * kPi,
     16,
     {{0, 11.5, true}, {0, 8, false}, {0, 20, true}, {-13, 0, false}, {-23, 0, true}}},
    {"106 half ring", kArcSolidG, 1, 0, kPi, 16, {{0, 20, true}, {0, 10, false}, {0, -20, false}}},
    {"106 inner radius 0 fills the whole arc",
     kArcSolidG,
     0.8,
     0,
     2 * kPi,
     0,
     {{2, 2, true}, {-2, -2, true}, {0, 20, true}, {-20, 0, true}}},
    {"unknown kind", 107, 1, 0, 2 * kPi, 10, {{0, 20, false}, {20, 0, false}}},
};

TEST(FillArcSolidWTest, Kinds) {
    for (const ArcSolidCase& c : kArcSolidCases) {
        SCOPED_TRACE(c.name);
        UnitGval g = MakeView(0, 0, 2, 160, 160);
        Canvas cv(160, 160);
        SetPen(cv, kBlack, 0, 1);
        SetBrush(cv, kBlue, 1);
        FillArcSolidW(g, cv, c.kind, 40, 40, 30, c.flat, 0, c.start, c.sweep, c.extra);
        for (const Probe& p : c.probes) {
            // An offset of (0, 20) is the point (40, 60), which is column 80 and row 160 - 120 =
            // 40.
            const uint32_t px = cv.GetPixel(g.PixX(40 + p.x), g.PixY(40 + p.y));
            // Only the blue of the brush counts as filled. A black outline pixel reads as not
            // filled, so a stray line through a probe that expects the fill fails as well.
            EXPECT_EQ(px == uint32_t(kBlue), p.filled) << "at (" << p.x << ", " << p.y << ")";
        }
        // The point list has to be empty after each kind in the table, including the outline kind
        // and the unknown 107.
        EXPECT_EQ(g.WPntN, 0);
        EXPECT_TRUE(g.WPnt.empty());
    }
}

TEST(FillArcSolidWTest, OutlineKindDrawsTheArcOnly) {
    UnitGval g = MakeView(0, 0, 2, 160, 160);
    Canvas cv(160, 160);
    SetPen(cv, kBlack, 0, 1);
    SetBrush(cv, kBlue, 1);
    // With extra 0 start and sweep count: the arc goes a quarter turn from (30, 0), and its middle
    // is about (21.2, 21.2).
    FillArcSolidW(g, cv, kArcSolidE, 40, 40, 30, 1, 0, 0, kPi / 2, 0);
    auto at = [&](double x, double y) { return cv.GetPixel(g.PixX(40 + x), g.PixY(40 + y)); };
    EXPECT_EQ(at(30, 0), uint32_t(kBlack));
    EXPECT_EQ(at(30 * std::cos(kPi / 4), 30 * std::sin(kPi / 4)), uint32_t(kBlack));
    EXPECT_EQ(at(-30, 0), kWhitePx);   // the arc is not closed round
    EXPECT_EQ(at(10, 10), kWhitePx);   // nor filled

    // Form 100 is the whole ellipse whatever the angles say.
    FillArcSolidW(g, cv, kArcSolidE, 40, 40, 30, 1, 0, 0, 0, 100);
    // This point was white after the first call, so the black comes from form 100, although its
    // sweep is 0.
    EXPECT_EQ(at(-30, 0), uint32_t(kBlack));
    EXPECT_EQ(at(0, -30), uint32_t(kBlack));
    EXPECT_EQ(at(0, 0), kWhitePx);
}

TEST(FillArcSolidWTest, TiltTurnsTheSolid) {
    UnitGval g = MakeView(0, 0, 2, 160, 160);
    Canvas cv(160, 160);
    SetPen(cv, kBlack, 0, 1);
    SetBrush(cv, kBlue, 1);
    // A sector of the first quadrant, turned a quarter: now the second quadrant.
    FillArcSolidW(g, cv, kArcSolidC, 40, 40, 30, 1, kPi / 2, 0, kPi / 2, 0);
    // These are the offsets (-10, 10) and (10, 10). Untilted, the sector would fill the second and
    // leave the first white.
    EXPECT_EQ(cv.GetPixel(g.PixX(30), g.PixY(50)), uint32_t(kBlue));
    EXPECT_EQ(cv.GetPixel(g.PixX(50), g.PixY(50)), kWhitePx);
}

// ---------------------------------------------------------------- pens and brushes

struct EntPenCase {
    const char* name;
    int32_t state;   // of layer 0x2B
    int32_t pen, ltype;
    bool print;
    uint32_t color;
    PenStyle style;
};

// The line type affects only the style: in these rows 1 and 31 are solid, and 2, 5, 9 and 32
// dotted. Print mode turns state 1 colours black but keeps the dots, and leaves the gray of state
// 2 alone.
const EntPenCase kEntPenCases[] = {
    {"normal layer, pen 6, solid", 1, 6, 1, false, 0xFF0000, PenStyle::Solid},
    {"SXF solid type 31", 1, 102, 31, false, 0x0000FF, PenStyle::Solid},
    {"line type 2 is dotted", 1, 6, 2, false, 0xFF0000, PenStyle::Dot},
    {"line type 9 is dotted", 1, 9, 9, false, 0xFF80FF, PenStyle::Dot},
    {"SXF type 32 is dotted", 1, 1, 32, false, 0xC0C000, PenStyle::Dot},
    {"gray layer", 2, 6, 1, false, 0x808080, PenStyle::Solid},
    {"hidden layer takes the back colour", 3, 6, 1, false, 0xFFFFFF, PenStyle::Solid},
    {"pen without an entry", 1, 10, 1, false, 0xFFFFFF, PenStyle::Solid},
    {"print mode: black", 1, 6, 1, true, 0x000000, PenStyle::Solid},
    {"print mode: SXF black, still dotted", 1, 111, 5, true, 0x000000, PenStyle::Dot},
    {"print mode leaves the gray layer gray", 2, 6, 1, true, 0x808080, PenStyle::Solid},
};

TEST(SetEntPenTest, Cases) {
    for (const EntPenCase& c : kEntPenCases) {
        SCOPED_TRACE(c.name);
        // Layer states and print mode live in the view, so each case needs a new one.
        UnitGval g;
        g.GraAtt.jwvLay[0x2B].sta = c.state;
        if (c.print) g.GraAtt.SetPrintMode(true, 0, 0, 0);
        Canvas cv(2, 2);
        // Pen and brush start with a colour, width and fill that no case expects, so SetEntPen has
        // to replace them all to pass.
        SetPen(cv, 0x123456, 0, 7);
        SetBrush(cv, 0x123456, 1);
        SetEntPen(g, cv, 0x2B, c.pen, c.ltype);
        EXPECT_EQ(cv.Pen().color, c.color);
        EXPECT_EQ(cv.Pen().style, c.style);
        EXPECT_LE(cv.Pen().width, 1);   // one pixel
        EXPECT_EQ(cv.Brush().style, BrushStyle::Hollow);

        // Runs after the hollow check because SetEntPen clears the brush. The brush colour follows
        // the same layer, pen and print rules, so one expected colour serves both; the final 1 is
        // the solid style code.
        SetEntBrush(g, cv, 0x2B, c.pen, 1);
        EXPECT_EQ(cv.Brush().color, c.color);
        EXPECT_EQ(cv.Brush().style, BrushStyle::Solid);
    }
}

TEST(SetEntPenTest, OtherLayersAreNotAffected) {
    UnitGval g;
    // State 3 would give the back colour 0xFFFFFF. Layer 0x2C keeps its default state, so pen 6
    // still has to come out as 0xFF0000 there.
    g.GraAtt.jwvLay[0x2B].sta = 3;
    Canvas cv(2, 2);
    SetEntPen(g, cv, 0x2C, 6, 1);
    EXPECT_EQ(cv.Pen().color, 0xFF0000u);
    SetEntPen(g, cv, 300, 6, 1);   // outside the table: drawn normally
    EXPECT_EQ(cv.Pen().color, 0xFF0000u);
}

TEST(SetPenTest, StyleCodes) {
    // Codes 0 to 5 choose a style; codes outside that range, here 6 and -1, fall back to solid, so
    // the line stays visible.
    const std::pair<int32_t, PenStyle> cases[] = {
        {0, PenStyle::Solid},   {1, PenStyle::Dash},       {2, PenStyle::Dot},
        {3, PenStyle::DashDot}, {4, PenStyle::DashDotDot}, {5, PenStyle::Null},
        {6, PenStyle::Solid},   {-1, PenStyle::Solid},
    };
    for (auto [code, style] : cases) {
        Canvas cv(2, 2);
        // A solid brush is set first to prove that SetPen makes it hollow whatever the style code.
        SetBrush(cv, kBlue, 1);
        SetPen(cv, 0x0000FF, code, 3);
        EXPECT_EQ(cv.Pen().style, style) << code;
        EXPECT_EQ(cv.Pen().color, 0x0000FFu) << code;
        EXPECT_EQ(cv.Pen().width, 3) << code;
        EXPECT_EQ(cv.Brush().style, BrushStyle::Hollow) << code;
    }
}

TEST(SetBrushTest, StyleCodes) {
    // Here codes outside 1 to 7 give a hollow brush, so an unknown code fills nothing. The colour
    // is stored even then.
    const std::pair<int32_t, BrushStyle> cases[] = {
        {0, BrushStyle::Hollow},   {1, BrushStyle::Solid},     {2, BrushStyle::Horizontal},
        {3, BrushStyle::Vertical}, {4, BrushStyle::FDiagonal}, {5, BrushStyle::BDiagonal},
        {6, BrushStyle::Cross},    {7, BrushStyle::DiagCross}, {8, BrushStyle::Hollow},
        {-3, BrushStyle::Hollow},
    };
    for (auto [code, style] : cases) {
        Canvas cv(2, 2);
        SetBrush(cv, 0x00FF00, code);
        EXPECT_EQ(cv.Brush().style, style) << code;
        EXPECT_EQ(cv.Brush().color, 0x00FF00u) << code;
    }
}

TEST(ClearCanvasTest, PaintsTheBackColourAndRestoresTheCopyPen) {
    UnitGval g;
    Canvas cv(7, 5);
    cv.FillRect({0, 0, 7, 5}, 0x0000FF);
    SetPen(cv, kBlack, 2, 1);   // dotted: its gaps must not survive on the border
    // In xor mode a border stroke would mix with the red beneath instead of covering it, so
    // ClearCanvas has to go back to copy mode before it draws.
    SetXorPen(cv);
    EXPECT_EQ(cv.Pen().mode, PenMode::Xor);
    ClearCanvas(g, cv, 7, 5);
    EXPECT_TRUE(RasterIs(cv, R"(
        .......
        .......
        .......
        .......
        .......
    )"));
    EXPECT_EQ(cv.Pen().mode, PenMode::Copy);
    // The pen is left in the back colour and the brush hollow, so a caller has to set its own pen
    // before drawing or its lines will not show on the white ground.
    EXPECT_EQ(cv.Pen().color, 0xFFFFFFu);
    EXPECT_EQ(cv.Brush().style, BrushStyle::Hollow);
}

// ---------------------------------------------------------------- undefined input

TEST(PrimitivesTest, FarAndUndefinedCoordinatesDoNotStopTheRedraw) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    UnitGval g = MakeView(0, 0, 1, 20, 10);
    Canvas cv(20, 10);
    BlackPen(cv, kBlue, 1);

    // A NaN in either end, a centre, a radius, a corner or a polygon point must make the call
    // return without painting. One scan after all the calls checks this, so a single stray pixel
    // from any of them fails.
    DrawLineW(g, cv, nan, 5, 5, 5);
    DrawLineW(g, cv, 5, nan, nan, 5);
    DrawEllipseW(g, cv, nan, 5, 3, 1, 0);
    DrawRectW(g, cv, nan, 1, 4, 4);
    PutPoints(g, {{1, 1}, {nan, 2}, {3, nan}});
    FillPolygonW(g, cv);
    PutPoints(g, {{1, 1}, {nan, 2}, {3, 3}});   // both segments touch the undefined point
    DrawPolylineW(g, cv);
    FillArcSolidW(g, cv, kArcSolidC, 5, 5, nan, 1, 0, 0, 1, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(cv.GetPixel(x, y), kWhitePx) << x << "," << y;

    // A rectangle round the whole view: its outline lies outside, nothing is filled.
    DrawRectW(g, cv, -1e300, -1e300, 1e300, 1e300);
    EXPECT_EQ(cv.GetPixel(10, 5), kWhitePx);

    // A far line through the view still shows.
    DrawLineW(g, cv, -1e300, 5, 1e300, 5);
    // The view ends at x = 20, one past the last canvas column, so the visible part of the line is
    // columns 0 to 19.
    for (int x = 0; x <= 19; ++x) EXPECT_EQ(cv.GetPixel(x, 5), uint32_t(kBlack)) << x;

    // A short first edge sends a far polygon to the fill as it is; it must still come back.
    PutPoints(g, {{2, 2}, {4, 2}, {1e300, 3}});
    // The first edge is only 2 pixels long, so the 10000 pixel limit does not catch the corner at
    // 1e300. The fill has to cope with that corner and finish, and still draw the first edge
    // through (3, 2).
    FillPolygonW(g, cv);
    EXPECT_EQ(cv.GetPixel(3, 10 - 2), uint32_t(kBlack));
}

}   // namespace
