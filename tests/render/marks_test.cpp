// Point and mark shapes of DrawMarkW: their extent, fill and turn.
#include "render/marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "render/canvas.h"
#include "render/view.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kGround = 0x808080;   // painted first, to tell a back fill from no fill
constexpr uint32_t kBlue = 0xFF0000;     // pen 6

// 8 pixels per unit; the mark point (0, 0) is the pixel (60, 60).
struct MarkCanvas {
    UnitGval g;
    Canvas cv{121, 121};
    MarkCanvas() {
        g.VScale = 8;
        g.VWidth = g.VHeight = 121;
        g.VLeft = -7.5;
        g.VBottom = -7.625;   // row 121 - 61 = 60
        g.VRight = g.VLeft + 121 / 8.0;
        g.VTop = g.VBottom + 121 / 8.0;
        cv.FillRect({0, 0, 121, 121}, kGround);
    }
    void Draw(int32_t code, double ang = 0, double bai = 1, int32_t pen = 6, int32_t wid = 0) {
        DrawMarkW(g, cv, code, 0, 0, ang, bai, 0, pen, wid);
    }
    // Box of the pixels that are not the ground, relative to the mark pixel.
    void Box(int& l, int& t, int& r, int& b) const {
        l = t = 1000;
        r = b = -1000;
        for (int y = 0; y < cv.Height(); ++y)
            for (int x = 0; x < cv.Width(); ++x)
                if (cv.GetPixel(x, y) != kGround) {
                    l = std::min(l, x - 60), r = std::max(r, x - 60);
                    t = std::min(t, y - 60), b = std::max(b, y - 60);
                }
    }
    uint32_t At(double u, double v) const { return cv.GetPixel(g.PixX(u), g.PixY(v)); }
};

struct MarkCase {
    int32_t code;
    int l, t, r, b;          // expected pixel box around the mark pixel (rows grow downwards)
    double probeU, probeV;   // a point inside the shape
    uint32_t inside;         // its colour: back fill, pen fill, or the untouched ground
};

// Shapes at bai 1, ang 0: 1.25 units is 10 pixels.
TEST(Marks, ShapeTable) {
    const MarkCase cases[] = {
        {0, -5, -5, 5, 5, 0, 0, kGround},      // pen 6: 0.35 / 2 + 0.5 = 0.675 units, 5.4 px
        {1, -60, -10, 0, 10, -5, 0, kWhite},   // arrowhead, back fill
        {2, -10, -10, 10, 10, 0, 0, kWhite},   // square, back fill
        {3, -10, -10, 10, 10, 0, 0, kGround},      {4, -10, -10, 10, 10, 0, 0, kGround},
        {5, -10, -10, 10, 10, 0, 0, kBlue},   // square, pen fill
        {6, -60, -10, 0, 10, -5, 0, kBlue},   // arrowhead, pen fill
        {7, -10, -10, 10, 10, 0, 0, kGround},      {8, -14, -14, 14, 14, 0.5, 0.5, kGround},
        {9, -60, -10, 0, 10, -5, 0, kGround},      {10, -14, -14, 14, 14, 0.5, -0.5, kGround},
        {11, -60, -10, 0, 10, -5, 0, kGround},   // hollow arrowhead
        {-1, -9, -10, 9, 10, 0.6, 0, kGround},     {-2, -10, -10, 10, 10, 0, 0, kGround},
        {-4, -10, -10, 10, 10, 0.5, 0.5, kGround}, {-5, -10, -10, 10, 10, 0, 0, kGround},
        {-6, -12, -13, 12, 7, 0, 0, kGround},      {-7, -7, -7, 7, 7, 0.5, 0, kGround},
        {42, -10, -10, 10, 10, 0, 0, kGround},   // unknown codes are circles
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        MarkCanvas m;
        m.Draw(c.code);
        int l, t, r, b;
        m.Box(l, t, r, b);
        EXPECT_NEAR(l, c.l, 1);
        EXPECT_NEAR(t, c.t, 1);
        EXPECT_NEAR(r, c.r, 1);
        EXPECT_NEAR(b, c.b, 1);
        EXPECT_EQ(m.At(c.probeU, c.probeV), c.inside);
        EXPECT_EQ(m.g.WPntN, 0);
    }
}

// The point circle is not scaled by bai, has at least one pixel of radius, and takes the
// width code before the pen's width.
TEST(Marks, PointRadius) {
    struct Case {
        int32_t pen, wid;
        double bai;
        int radius;
    } cases[] = {
        {6, 0, 1, 5}, {6, 0, 3, 5}, {6, 100, 1, 8}, {1, 0, 1, 2}, {0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pen " << c.pen << " wid " << c.wid << " bai " << c.bai);
        MarkCanvas m;
        m.Draw(0, 0, c.bai, c.pen, c.wid);
        int l, t, r, b;
        m.Box(l, t, r, b);
        EXPECT_NEAR(r, c.radius, 1);
        EXPECT_NEAR(b, c.radius, 1);
    }
}

// Code -3: a circle of the pen's width times bai, at least one pixel.
TEST(Marks, PenWidthCircle) {
    MarkCanvas m;
    m.Draw(-3, 0, 4, 8);   // pen 8: width 0.5, times 4 = 2 units = 16 px
    int l, t, r, b;
    m.Box(l, t, r, b);
    EXPECT_NEAR(r, 16, 1);
    MarkCanvas tiny;
    tiny.Draw(-3, 0, 1, 1);   // 0.1 units = 0.8 px: one pixel
    tiny.Box(l, t, r, b);
    EXPECT_NEAR(r, 1, 1);
    EXPECT_GE(r, 0);
}

// Arrowheads point along ang; bai scales every local length; bai 0 is bai 1.
TEST(Marks, TurnAndScale) {
    struct Case {
        double angDeg, bai;
        int l, t, r, b;
    } cases[] = {
        {90, 1, -10, 0, 10, 60},    // pointing up, tails below
        {180, 1, 0, -10, 60, 10},   // pointing left
        {0, 0.5, -30, -5, 0, 5},  {0, 0, -60, -10, 0, 10}, {0, -2, -60, -10, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ang " << c.angDeg << " bai " << c.bai);
        MarkCanvas m;
        m.Draw(6, c.angDeg * std::numbers::pi / 180, c.bai);
        int l, t, r, b;
        m.Box(l, t, r, b);
        EXPECT_NEAR(l, c.l, 1);
        EXPECT_NEAR(t, c.t, 1);
        EXPECT_NEAR(r, c.r, 1);
        EXPECT_NEAR(b, c.b, 1);
    }
}

// In print mode the arrowhead is outlined in black and still filled with the back colour.
TEST(Marks, BackFillStaysWhiteInPrintMode) {
    MarkCanvas m;
    m.g.GraAtt.SetPrintMode(true, 0, 0, 0);
    m.Draw(1);
    EXPECT_EQ(m.At(-5, 0), kWhite);
    EXPECT_EQ(m.cv.GetPixel(60, 60), kBlack);
    EXPECT_EQ(m.At(-7.5, 1.25), kBlack);
}

}   // namespace
