// Hatch lines on hand-made boundaries: the even-odd spans, the vertex rule, the view test and
// the order of the points along a line.
#include "app/hatch_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numbers>

#include "hatch_test_util.h"
#include "render/view.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A 200 x 100 pixel paint box at one pixel per millimetre: view x = column, y = 100 - row.
struct LineScene {
    UnitGval g;
    HatchBoundary bound;

    explicit LineScene(const std::vector<std::string>& chains) {
        g.VLeft = 0;
        g.VBottom = 0;
        g.VRight = 200;
        g.VTop = 100;
        g.VScale = 1;
        g.VWidth = 200;
        g.VHeight = 100;
        bound.PLN = ChainsOf(chains);
        bound.box = {0, 0, 200, 100};
    }
    HatchFrame Frame(double toDrawing = 1) const {
        return HatchFrame{
            .g = g, .bound = bound, .Width = 200, .Height = 100, .ToDrawing = toDrawing};
    }
};

std::string SpanText(const std::vector<HatchSegment>& lines) {
    std::string s;
    char buf[96];
    for (const HatchSegment& l : lines) {
        std::snprintf(buf, sizeof buf, "%s%g,%g-%g,%g", s.empty() ? "" : " ", l.x1, l.y1, l.x2,
                      l.y2);
        s += buf;
    }
    return s;
}

struct VertexCase {
    const char* name;
    std::vector<std::string> chains;   // pixels
    double y;                          // the horizontal line, view units
    const char* spans;
};

const VertexCase kVertexCases[] = {
    // The line passes through the two side corners of a diamond, where the outline crosses it:
    // each corner counts once.
    {"CrossingVertexCountsOnce", {"50,10 80,50 50,90 20,50 50,10"}, 50, "20,50-80,50"},
    // The middle corner of a W only touches the line from below: it counts twice, so the
    // line goes on beyond it, as two spans.
    {"TouchingVertexCountsTwice",
     {"10,10 90,10 90,80 50,40 10,80 10,10"},
     60,
     "10,60-50,60 50,60-90,60"},
    // A crossing at the first point of a closed chain counts once as well; were it counted
    // twice, the pairs after it would hatch the gap between the two diamonds.
    {"CrossingAtFirstPointOfClosedChain",
     {"80,50 50,90 20,50 50,10 80,50", "150,10 180,50 150,90 120,50 150,10"},
     50,
     "20,50-80,50 120,50-180,50"},
    {"TouchingAtFirstPointOfClosedChain",
     {"10,5 190,5 190,95 10,95 10,5", "100,30 120,50 100,70 80,50 100,30"},
     70,
     "10,70-100,70 100,70-190,70"},
    // A boundary stretch lying on the line, the boundary staying below it on both sides (the
    // top of an island): the island's outline counts twice, so the line goes on past it.
    {"StretchOnLineTouching",
     {"10,5 190,5 190,95 10,95 10,5", "60,40 140,40 140,60 60,60 60,40 60,40"},
     60,
     "10,60-60,60 140,60-190,60"},
    // A stretch on the line where the boundary goes from above to below counts once.
    {"StretchOnLineCrossing",
     {"10,10 100,10 100,40 150,40 150,90 10,90 10,10"},
     60,
     "10,60-100,60"},
    {"Island",
     {"10,5 190,5 190,95 10,95 10,5", "60,30 140,30 140,70 60,70 60,30 60,30"},
     50,
     "10,50-60,50 140,50-190,50"},
};

class VertexRule : public ::testing::TestWithParam<VertexCase> {};

TEST_P(VertexRule, Spans) {
    const VertexCase& c = GetParam();
    LineScene s(c.chains);
    std::vector<HatchSegment> lines;
    EXPECT_GE(HatchLine(s.Frame(), 30, c.y, 1e5, 0, lines), 1);
    EXPECT_EQ(SpanText(lines), c.spans);
}

INSTANTIATE_TEST_SUITE_P(Cases, VertexRule, ::testing::ValuesIn(kVertexCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HatchLine, MissingTheViewGivesMinusOne) {
    LineScene s({"10,10 190,10 190,90 10,90 10,10"});
    std::vector<HatchSegment> lines;
    EXPECT_EQ(HatchLine(s.Frame(), 50, 100.5, 1e5, 0, lines), -1);
    EXPECT_EQ(HatchLine(s.Frame(), -0.5, 50, 1e5, kPi / 2, lines), -1);
    // On the view's edge it still counts as touching the view.
    EXPECT_EQ(HatchLine(s.Frame(), 50, 100, 1e5, 0, lines), 0);
    EXPECT_TRUE(lines.empty());
}

TEST(HatchLine, CountsPairsIncludingSkippedOnes) {
    // At 135 degrees through the top-right corner of the first square, which it only touches
    // (a pair of length 0, skipped), then across the second square.
    LineScene s({"10,10 60,10 60,60 10,60 10,10 10,10", "105,50 155,50 155,95 105,95 105,50"});
    std::vector<HatchSegment> lines;
    EXPECT_EQ(HatchLine(s.Frame(), 60, 90, 1e5, 3 * kPi / 4, lines), 2);
    ASSERT_EQ(lines.size(), 1u);
    // Sorted along the line's direction: from lower right to upper left.
    EXPECT_NEAR(lines[0].x1, 145, 1e-9);
    EXPECT_NEAR(lines[0].y1, 5, 1e-9);
    EXPECT_NEAR(lines[0].x2, 105, 1e-9);
    EXPECT_NEAR(lines[0].y2, 45, 1e-9);
}

TEST(HatchLine, SpansInDrawingUnits) {
    LineScene s({"10,10 190,10 190,90 10,90 10,10"});
    std::vector<HatchSegment> lines;
    HatchLine(s.Frame(50), 100, 50, 1e5, 0, lines);
    EXPECT_EQ(SpanText(lines), "500,2500-9500,2500");
}

TEST(SortCrossPoints, AlongTheLineDirection) {
    std::vector<CrossPoint> pts = {{3, 3}, {-1, -1}, {5, 5}, {0, 0}};
    SortCrossPoints(pts, 1, 1, kPi / 4);
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_EQ(pts[0].x, -1);
    EXPECT_EQ(pts[1].x, 0);
    EXPECT_EQ(pts[2].x, 3);
    EXPECT_EQ(pts[3].x, 5);
    // Reversed direction, reversed order.
    SortCrossPoints(pts, 1, 1, kPi / 4 + kPi);
    EXPECT_EQ(pts[0].x, 5);
    EXPECT_EQ(pts[3].x, -1);
}

TEST(HatchFamily, ClickLineFirstThenUpwardsThenDownwards) {
    LineScene s({"10,10 190,10 190,90 10,90 10,10"});
    // Click at pixel (100, 45): view (100, 55); spacing 20 at angle 0.
    HatchFrame f{.g = s.g, .bound = s.bound, .HatX = 100, .HatY = 45, .Width = 200, .Height = 100};
    std::vector<HatchSegment> lines;
    ASSERT_TRUE(HatchFamily(f, 20, 0, lines));
    const double ys[] = {55, 75, 35, 15};
    ASSERT_EQ(lines.size(), std::size(ys));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].y1, ys[i], 1e-9);
        EXPECT_NEAR(lines[i].y2, ys[i], 1e-9);
        EXPECT_NEAR(lines[i].x1, 10, 1e-9);
        EXPECT_NEAR(lines[i].x2, 190, 1e-9);
    }
}

TEST(HatchFamily, EscAfterALineStopsTheFamily) {
    LineScene s({"10,10 190,10 190,90 10,90 10,10"});
    int polls = 0;
    HatchFrame f{.g = s.g,
                 .bound = s.bound,
                 .HatX = 100,
                 .HatY = 45,
                 .Width = 200,
                 .Height = 100,
                 .esc = [&] { return ++polls >= 2; }};
    std::vector<HatchSegment> lines;
    EXPECT_FALSE(HatchFamily(f, 20, 0, lines));
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(lines.size(), 2u);
}

TEST(ReadHatchFamily, SpacingThatIsNoPositiveNumberBecomesOne) {
    struct Case {
        const char16_t* d;
        const char16_t* a;
        double spacing, degrees;
        bool reset;
    };
    // A zero, negative or unreadable spacing expects 1.0 with the reset flag set; an empty or
    // unreadable angle expects 0 degrees.
    const Case cases[] = {
        {u"2.5", u"45", 2.5, 45, false},
        {u"0", u"30", 1.0, 30, true},
        {u"-3", u"", 1.0, 0, true},
        {u"abc", u"x", 1.0, 0, true},
    };
    for (const Case& c : cases) {
        const HatchFamilyParams p = ReadHatchFamily(c.d, c.a);
        EXPECT_EQ(p.d, c.spacing);
        // The angle is typed in degrees but held in radians, so 45 must come back as about 0.7854;
        // the tolerance allows for rounding.
        EXPECT_NEAR(p.a, c.degrees * kPi / 180, 1e-15);
        EXPECT_EQ(p.spacingReset, c.reset);
    }
}

}   // namespace
