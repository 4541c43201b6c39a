#include "render/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A view at origin, 2 pixels per unit, on a 100 x 100 paint box: (0, 0)-(50, 50).
UnitGval View2() {
    UnitGval g;
    g.VLeft = 0;
    g.VBottom = 0;
    g.VScale = 2;
    g.VWidth = 100;
    g.VHeight = 100;
    g.VRight = 50;
    g.VTop = 50;
    return g;
}

TEST(GvalTest, ViewToPixelAndBack) {
    const UnitGval g = View2();
    EXPECT_EQ(g.PixX(10), 20);
    EXPECT_EQ(g.PixY(10), 80);
    EXPECT_DOUBLE_EQ(g.ViewX(20), 10);
    EXPECT_DOUBLE_EQ(g.ViewY(80), 10);
    // The corners of the view are the corners of the paint box.
    EXPECT_EQ(g.PixX(g.VRight), 100);
    EXPECT_EQ(g.PixY(g.VTop), 0);
    EXPECT_EQ(g.PixY(g.VBottom), 100);
}

TEST(GvalTest, HalvesRoundAwayFromZero) {
    const UnitGval g = View2();
    struct {
        double v;
        int32_t col;
    } cases[] = {{0.25, 1}, {-0.25, -1}, {0.75, 2}, {-0.75, -2}, {0.2, 0}, {-0.2, 0}, {1.25, 3}};
    for (const auto& c : cases) EXPECT_EQ(g.PixX(c.v), c.col) << c.v;
    // Rows count down from VHeight, so the rounding mirrors too.
    EXPECT_EQ(g.PixY(0.25), 99);
    EXPECT_EQ(g.PixY(-0.25), 101);
}

TEST(GvalTest, ShiftedViewMeasuresFromItsOwnCorner) {
    UnitGval g;
    g.VLeft = -30.5;
    g.VBottom = 12;
    g.VScale = 0.5;
    g.VWidth = 40;
    g.VHeight = 30;
    g.VRight = g.VLeft + g.VWidth / g.VScale;
    g.VTop = g.VBottom + g.VHeight / g.VScale;
    EXPECT_EQ(g.PixX(-30.5), 0);
    EXPECT_EQ(g.PixX(-10.5), 10);
    EXPECT_EQ(g.PixY(12), 30);
    EXPECT_EQ(g.PixY(42), 15);
    // Both directions agree, through the invariant, although one measures from VTop.
    for (int row = 0; row <= 30; row += 5) EXPECT_EQ(g.PixY(g.ViewY(row)), row) << row;
    for (int col = 0; col <= 40; col += 5) EXPECT_EQ(g.PixX(g.ViewX(col)), col) << col;
    EXPECT_DOUBLE_EQ(g.ViewX(3), -24.5);   // no rounding on the way back
    EXPECT_DOUBLE_EQ(g.ViewY(3), 66);
}

TEST(GvalTest, FarPointsClampInsteadOfWrapping) {
    const UnitGval g = View2();
    const int32_t lo = std::numeric_limits<int32_t>::min(),
                  hi = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(g.PixX(1e300), hi);
    EXPECT_EQ(g.PixX(-1e300), lo);
    // Far below the view the row must stay far below the paint box, not wrap to the top.
    EXPECT_EQ(g.PixY(-1e300), hi);
    EXPECT_EQ(g.PixY(1e300), 100 - hi);
    EXPECT_GT(g.PixY(-1.2e9), 100);
    EXPECT_EQ(g.PixX(std::nan("")), 0);
}

}   // namespace
