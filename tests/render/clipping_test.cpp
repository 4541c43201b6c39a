/*
 * Checks point, box and line clipping against one fixed 10 by 10 view. A point's code has one bit
 * for each side it lies beyond and is 0 only strictly inside. The other calls return 0 when
 * nothing needs cutting, 2 when nothing is visible and, for boxes and lines, 1 in between. Line
 * clipping rewrites the end points it is given, so the tests pass copies and look at them
 * afterwards only when the result is not 2.
 */
#include "render/clipping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "render/view.h"

namespace {

// The visible rectangle (0, 0)-(10, 10).
UnitGval View10() {
    UnitGval g;
    g.VLeft = 0;
    g.VBottom = 0;
    g.VRight = 10;
    g.VTop = 10;
    g.VScale = 1;
    g.VWidth = 10;
    g.VHeight = 10;
    return g;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(ClipCodeTest, EdgesAndTheTolerance) {
    const UnitGval g = View10();
    struct {
        double x, y;
        // Left is 1, right 2, bottom 4 and top 8, added up at a corner: (-1, -1) gives 1 | 4 = 5.
        int32_t code;
    } cases[] = {
        {5, 5, 0},        {0, 5, 1},   // on an edge counts as outside it
        {5e-13, 5, 1},                 // within 1e-12 inside as well
        {2e-12, 5, 0},    {10, 5, 2},      {10 - 5e-13, 5, 2}, {10 - 2e-12, 5, 0},
        {5, 0, 4},        {5, 1e-13, 4},   {5, 10, 8},         {5, 10 - 1e-13, 8},
        {-1, -1, 1 | 4},  {11, 11, 2 | 8}, {0, 10, 1 | 8},     {-1e300, 1e300, 1 | 8},
        {kNaN, 5, 1 | 2},   // not a number: on no side, so never inside
        {5, kNaN, 4 | 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClipCode(g, c.x, c.y), c.code) << "(" << c.x << ", " << c.y << ")";
        // A point has no partial state, so any nonzero code becomes 2 and 1 is not a possible
        // answer.
        EXPECT_EQ(ClipPoint(g, c.x, c.y), c.code == 0 ? 0 : 2) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(ClipBoxTest, Cases) {
    const UnitGval g = View10();
    struct {
        const char* name;
        double x1, y1, x2, y2;
        // 2 needs both corners beyond one common side. Corners (-5, 5) and (5, -5) have codes 1
        // and 4, which share no bit, so the box counts as 1. Touching x = 10 also gives 1, because
        // an edge is already outside.
        int32_t result;
    } cases[] = {
        {"inside", 1, 1, 9, 9, 0},
        {"one corner out", 1, 1, 12, 9, 1},
        {"around the view", -1, -1, 11, 11, 1},
        {"left of the view", -5, 1, -1, 9, 2},
        {"above, corners swapped", 9, 20, 1, 11, 2},
        {"left and below, not one edge", -5, 5, 5, -5, 1},
        {"touching the right edge", 5, 5, 10, 8, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ClipBox(g, c.x1, c.y1, c.x2, c.y2), c.result) << c.name;
}

struct LineCase {
    const char* name;
    double x1, y1, x2, y2;
    int32_t result;
    double ox1, oy1, ox2, oy2;   // expected end points unless the result is 2
};

// "left to top" has slope 7/9: it meets x = 0 at y = 5 + 4 * 7/9, about 8.11, and y = 10 at x = -4
// + 5 * 9/7, about 2.43. "beside the upper left corner" has end codes 1 and 8 with no common bit,
// so it can be rejected only after a crossing is worked out: at x = 0 it is already at y = 11.
const LineCase kLineCases[] = {
    {"inside", 1, 2, 9, 8, 0, 1, 2, 9, 8},
    {"zero length inside", 5, 5, 5, 5, 0, 5, 5, 5, 5},
    {"from the left", -5, 5, 5, 5, 1, 0, 5, 5, 5},
    {"to the right", 5, 5, 15, 5, 1, 5, 5, 10, 5},
    {"ends exactly on an edge", 5, 5, 10, 5, 1, 5, 5, 10, 5},
    {"from below", 5, -5, 5, 5, 1, 5, 0, 5, 5},
    {"from above, slanted", 3, 14, 7, 6, 1, 5, 10, 7, 6},
    {"left to right across", -5, 5, 15, 5, 1, 0, 5, 10, 5},
    {"right to left across", 15, 2, -5, 2, 1, 10, 2, 0, 2},
    {"bottom to top across", 5, -5, 5, 15, 1, 5, 0, 5, 10},
    {"left to top", -4, 5, 5, 12, 1, 0, 5 + 4 * 7.0 / 9, -4 + 5 * 9.0 / 7, 10},
    {"diagonal through two corners", -5, -5, 15, 15, 1, 0, 0, 10, 10},
    {"through the lower left corner only", -5, 5, 5, -5, 2, 0, 0, 0, 0},
    {"beside the upper left corner", -2, 9, 2, 13, 2, 0, 0, 0, 0},
    {"wholly left", -5, 1, -1, 9, 2, 0, 0, 0, 0},
    {"wholly above, from both sides", -5, 12, 15, 20, 2, 0, 0, 0, 0},
    {"on the top edge", 1, 10, 9, 10, 2, 0, 0, 0, 0},
    {"on the left edge", 0, 1, 0, 9, 2, 0, 0, 0, 0},
    {"zero length outside", 12, 5, 12, 5, 2, 0, 0, 0, 0},
    {"huge horizontal", -1e300, 5, 1e300, 5, 1, 0, 5, 10, 5},
    {"huge vertical", 5, -1e300, 5, 1e300, 1, 5, 0, 5, 10},
};

TEST(ClipLineTest, Cases) {
    const UnitGval g = View10();
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        const int32_t r = ClipLine(g, x1, y1, x2, y2);
        EXPECT_EQ(r, c.result);
        // With result 2 the end points carry no promise, and the zeros in the table are only
        // fillers.
        if (r != c.result || r == 2) continue;
        EXPECT_NEAR(x1, c.ox1, 1e-9);
        EXPECT_NEAR(y1, c.oy1, 1e-9);
        EXPECT_NEAR(x2, c.ox2, 1e-9);
        EXPECT_NEAR(y2, c.oy2, 1e-9);
    }
}

TEST(ClipLineTest, InsideSegmentIsLeftBitForBit) {
    const UnitGval g = View10();
    // 1e-11 lies just beyond the 1e-12 edge tolerance, so this end is still inside. The sums and
    // thirds are inexact in binary, so recomputing a coordinate could change its last bits and
    // fail the exact comparisons below.
    double x1 = 0.1 + 0.2, y1 = 1.0 / 3, x2 = 9.999999, y2 = 1e-11;
    const double a = x1, b = y1, c = x2, d = y2;
    EXPECT_EQ(ClipLine(g, x1, y1, x2, y2), 0);
    EXPECT_EQ(x1, a);
    EXPECT_EQ(y1, b);
    EXPECT_EQ(x2, c);
    EXPECT_EQ(y2, d);
}

TEST(ClipLineTest, SteepSegmentStaysOnItsLine) {
    // Both ends move; every clipped point must still lie on the original segment.
    const UnitGval g = View10();
    for (int i = 0; i < 50; ++i) {
        // dx is 24 - 0.66 * i, which changes sign between i = 36 and 37, so the sweep passes
        // through nearly vertical lines leaning both ways. y1 stays at or below -3 and y2 at or
        // above 14, so both ends are always outside and 0 is impossible.
        const double x1 = -7 + 0.37 * i, y1 = -3 - 0.11 * i, x2 = 17 - 0.29 * i, y2 = 14 + 0.05 * i;
        double a = x1, b = y1, c = x2, d = y2;
        const int32_t r = ClipLine(g, a, b, c, d);
        ASSERT_NE(r, 0) << i;
        if (r == 2) continue;
        const double dx = x2 - x1, dy = y2 - y1;
        // The cross product is zero for a point on the line and needs no division, so it also
        // works where dx is almost 0.
        EXPECT_NEAR((a - x1) * dy - (b - y1) * dx, 0, 1e-9) << i;
        EXPECT_NEAR((c - x1) * dy - (d - y1) * dx, 0, 1e-9) << i;
        for (double v : {a, c}) EXPECT_TRUE(v >= -1e-9 && v <= 10 + 1e-9) << i << " x " << v;
        for (double v : {b, d}) EXPECT_TRUE(v >= -1e-9 && v <= 10 + 1e-9) << i << " y " << v;
    }
}

TEST(ClipLineTest, HugeSlantedSegmentsGiveFiniteEndPoints) {
    // Measured from a start 1e300 away the edge crossings lose every digit; whatever comes
    // back must still be finite numbers the pixel conversion can take.
    const UnitGval g = View10();
    // In the fourth case x2 - x1 is 3.4e308, more than a double can hold, so the difference itself
    // becomes infinite.
    struct {
        double x1, y1, x2, y2;
    } cases[] = {{-1e300, -1e300, 1e300, 1e300},
                 {1e300, 1e300, 5, 5},
                 {-1e300, 3e299, 7e299, -1e300},
                 {-1.7e308, 5, 1.7e308, 6},
                 {5, 5, -1.7e308, -1.7e308}};
    for (const auto& c : cases) {
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        const int32_t r = ClipLine(g, x1, y1, x2, y2);
        EXPECT_NE(r, 0) << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
        // Either 1 or 2 is accepted here, since rounding at this size can decide whether the view
        // is hit.
        if (r == 2) continue;
        for (double v : {x1, y1, x2, y2}) EXPECT_TRUE(std::isfinite(v)) << v;
    }
}

// Infinite ends must give 2 even where the line would cross the view, unlike the finite 1e300 line
// in kLineCases, which is cut normally.
TEST(ClipLineTest, UndefinedInputIsNeverVisible) {
    const UnitGval g = View10();
    struct {
        const char* name;
        double x1, y1, x2, y2;
    } cases[] = {
        {"NaN start x", kNaN, 5, 5, 5},         {"NaN end y", 5, 5, 5, kNaN},
        {"all NaN", kNaN, kNaN, kNaN, kNaN},    {"NaN from outside", -5, kNaN, 15, 5},
        {"infinite across", -kInf, 5, kInf, 5}, {"infinite to inside", -kInf, 5, 5, 5},
    };
    for (const auto& c : cases) {
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        const int32_t r = ClipLine(g, x1, y1, x2, y2);
        EXPECT_EQ(r, 2) << c.name;
    }
}

}   // namespace
