// Exact crossings of a line with segments and elliptic arcs, nearest points and corners, and
// the index of displayed entities built from a drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>

#include "drawing/entity_geometry.h"
#include "drawing/entity_index.h"
#include "drawing/jgdata.h"
#include "render/view.h"
#include "util/text_number.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<GeoCrossing> Cross(const GeoPrim& p, double px, double py, double ux, double uy) {
    GeoPrim q = p;
    EXPECT_TRUE(FinishPrim(q));
    std::vector<GeoCrossing> out;
    LineCrossings(q, px, py, ux, uy, out);
    return out;
}

TEST(EntityGeometry, LineCrossingsTable) {
    const double r2 = std::sqrt(0.5);
    struct Case {
        const char* name;
        GeoPrim prim;
        double px, py, ux, uy;
        std::vector<double> xs;   // x of the crossings, in order found
    };
    const Case cases[] = {
        {"vertical wall keeps its x", MakeSegment(100, 0, 100, 50), 3.3, 20.7, 1, 0, {100}},
        {"segment end counts", MakeSegment(0, 0, 10, 10), -5, 10, 1, 0, {10}},
        {"beyond the end misses", MakeSegment(0, 0, 10, 10), -5, 10.001, 1, 0, {}},
        {"parallel misses", MakeSegment(0, 0, 10, 0), 0, 0, 1, 0, {}},
        {"circle twice", MakeArc(0, 0, 5, 1, 0, 0, 2 * kPi), -10, 3, 1, 0, {-4, 4}},
        {"circle tangent once", MakeArc(0, 0, 5, 1, 0, 0, 2 * kPi), -10, 5, 1, 0, {0}},
        {"upper half arc", MakeArc(0, 0, 5, 1, 0, 0, kPi), -10, 3, 1, 0, {-4, 4}},
        {"lower half arc misses", MakeArc(0, 0, 5, 1, 0, kPi, kPi), -10, 3, 1, 0, {}},
        {"clockwise sweep", MakeArc(0, 0, 5, 1, 0, 0, -kPi / 2), -10, -3, 1, 0, {4}},
        // Ellipse 10 x 5 (flatness 0.5), turned by 90 degrees: x = -5 sin t, y = 10 cos t.
        {"tilted ellipse", MakeArc(0, 0, 10, 0.5, kPi / 2, 0, 2 * kPi), -20, 0, 1, 0, {-5, 5}},
        {"diagonal through circle", MakeArc(0, 0, 1, 1, 0, 0, 2 * kPi), -2, -2, r2, r2, {-r2, r2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = Cross(c.prim, c.px, c.py, c.ux, c.uy);
        ASSERT_EQ(got.size(), c.xs.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].p.x, c.xs[i], 1e-9);
            // The point lies on the line and on the primitive.
            EXPECT_NEAR((got[i].p.x - c.px) * c.uy - (got[i].p.y - c.py) * c.ux, 0, 1e-9);
            GeoPrim q = c.prim;
            FinishPrim(q);
            EXPECT_LT(DistanceTo(q, got[i].p.x, got[i].p.y), 1e-9);
        }
    }
    EXPECT_EQ(Cross(MakeSegment(100, 0, 100, 50), 3.3, 20.7, 1, 0)[0].p.x, 100.0);
}

TEST(EntityGeometry, NearestPointsAndCorners) {
    GeoPrim arc = MakeArc(0, 0, 10, 0.5, 0, 0, 2 * kPi);
    ASSERT_TRUE(FinishPrim(arc));
    EXPECT_NEAR(DistanceTo(arc, 0, 8), 3, 1e-6);
    EXPECT_NEAR(DistanceTo(arc, 13, 0), 3, 1e-6);
    GeoPrim quarter = MakeArc(0, 0, 10, 1, 0, 0, kPi / 2);
    ASSERT_TRUE(FinishPrim(quarter));
    EXPECT_NEAR(DistanceTo(quarter, -10, -3), std::hypot(10, 13), 1e-9);   // to the nearer end

    GeoPrim a = MakeSegment(0, 0, 10, 0), b = MakeSegment(12, 1, 12, 9);
    FinishPrim(a);
    FinishPrim(b);
    GeoPoint c;
    ASSERT_TRUE(CornerNear(a, b, 11, 1, 3, c));
    EXPECT_EQ(c.x, 12);
    EXPECT_EQ(c.y, 0);
    EXPECT_FALSE(CornerNear(a, b, 0, 5, 3, c));
    GeoPrim circle = MakeArc(0, 0, 5, 1, 0, 0, 2 * kPi);
    FinishPrim(circle);
    ASSERT_TRUE(CornerNear(MakeSegment(-9, 3, -8, 3), circle, 4.2, 3.1, 1, c));
    EXPECT_NEAR(c.x, 4, 1e-12);
    // Two circles of radius 5, 6 apart, meet at (3, +-4); an ellipse and a circle likewise
    // where the ellipse (5 cos t, 2.5 sin t) meets the circle of radius 4 round the origin.
    GeoPrim other = MakeArc(6, 0, 5, 1, 0, 0, kPi / 4);   // the corner lies off the arc itself
    FinishPrim(other);
    ASSERT_TRUE(CornerNear(circle, other, 3.3, -3.6, 1, c));
    EXPECT_NEAR(c.x, 3, 1e-12);
    EXPECT_NEAR(c.y, -4, 1e-12);
    EXPECT_FALSE(CornerNear(circle, other, 3, 0, 1, c));   // no corner within reach
    GeoPrim ellipse = MakeArc(0, 0, 5, 0.5, 0.3, 0, 2 * kPi), ring = MakeArc(0, 0, 4, 1, 0, 0, 1);
    FinishPrim(ellipse);
    FinishPrim(ring);
    // cos^2 t = (16 - 6.25) / (25 - 6.25): the corner in the first quadrant of the ellipse.
    const double t = std::acos(std::sqrt(9.75 / 18.75));
    const GeoPoint want = ArcPointAt(ellipse, t);
    ASSERT_TRUE(CornerNear(ellipse, ring, want.x + 0.2, want.y - 0.1, 1, c));
    EXPECT_NEAR(c.x, want.x, 1e-12);
    EXPECT_NEAR(c.y, want.y, 1e-12);
    EXPECT_NEAR(std::hypot(c.x, c.y), 4, 1e-12);
}

// Only what the print-mode preview draws black bounds: hidden layers, the two check boxes,
// block inserts and gray layers' texts stay out, and hatch lines, shown or not; scales of
// the layer groups are applied.
TEST(EntityIndex, HoldsWhatThePreviewShows) {
    TJGdata jg;
    jg.ParseText(
        u"hs 100 50 100 100 100 100 100 100 100 100 100 100 100 100 100 100\n"
        u"lg0\nly0\nlc2\nlt1\n"
        u"0 0 1000 0\n"                 // line, group 0 (1:100)
        u"ci 500 500 200\n"             // circle
        u"lt2\n0 100 1000 100\nlt1\n"   // a broken line
        u"z1\n0 200 1000 200\n"         // a hatch line (attribute bit 0)
        u"ly1\n0 300 1000 300\nly0\n"   // a line on layer 1
        u"lg1\n0 0 500 0\n"             // group 1 at 1:50: the same length on paper
        u"lg0\nBL 0 0 \"blk\n"
        u"cn0 3 3 0 2\nch 0 1000 1 0 \"ABC\n");
    UnitGval g;
    auto count = [&](int32_t yn) {
        EntityIndex idx;
        idx.Build(jg, g.GraAtt, 100);
        int n = 0;
        for (const GeoPrim& p : idx.Prims()) n += p.yn == yn;
        return n;
    };
    EXPECT_EQ(count(kEntLine), 4);
    EXPECT_EQ(count(kEntCirc), 1);
    EXPECT_EQ(count(kEntText), 4);   // the four edges of the text's box
    g.GraAtt.DisplayHatch = false;
    EXPECT_EQ(count(kEntLine), 4);
    g.GraAtt.DisplayHasen = false;
    EXPECT_EQ(count(kEntLine), 3);
    g.GraAtt.jwvLay[1].sta = 3;   // layer 0-1 hidden
    EXPECT_EQ(count(kEntLine), 2);
    g.GraAtt.jwvLay[0].sta = 2;   // gray: lines still bound, texts do not
    EXPECT_EQ(count(kEntLine), 2);
    EXPECT_EQ(count(kEntText), 0);

    // Group 1's line (1:50) in the hatch's drawing units (1:100) is 1000 long.
    EntityIndex idx;
    idx.Build(jg, g.GraAtt, 100);
    bool found = false;
    for (const GeoPrim& p : idx.Prims())
        if (p.yn == kEntLine && p.y1 == 0 && p.x2 == 1000 && p.x1 == 0) found = true;
    EXPECT_TRUE(found);
    // Queries find what lies in the box, once each.
    const auto& near = idx.Query(990, -5, 1010, 5);
    EXPECT_GE(near.size(), 1u);
    for (size_t i = 0; i < near.size(); ++i)
        for (size_t j = i + 1; j < near.size(); ++j) EXPECT_NE(near[i], near[j]);
}

// Lines from TgraAttribute::OwnLinesFrom on are the tool's own: neither a build nor following
// added lines takes them in, whatever their attributes. The hatch line read ("z1") never
// bounds either.
TEST(EntityIndex, LeavesOutTheToolsOwnLines) {
    const struct {
        const char* name;
        int32_t ownFrom;
        int builtLines;    // of the three read
        int syncedLines;   // once two more are added
    } cases[] = {
        {"no own lines", INT32_MAX, 2, 4},
        {"own lines after those read", 3, 2, 2},
        {"own lines from the second read", 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        jg.ParseText(u"0 0 1000 0\n0 100 1000 100\nz1\n0 200 1000 200\n");
        UnitGval g;
        g.GraAtt.OwnLinesFrom = c.ownFrom;
        auto lines = [](const EntityIndex& idx, double y) {
            int n = 0;
            for (const int32_t i : idx.Query(-10, y - 1, 1010, y + 1))
                n += idx.Prims()[size_t(i)].yn == kEntLine;
            return n;
        };
        EntityIndex idx;
        idx.Build(jg, g.GraAtt, 1);
        EXPECT_EQ(lines(idx, 0) + lines(idx, 100) + lines(idx, 200), c.builtLines);
        const int32_t before = jg.EntLineN;
        jg.A_Line(0, 300, 1000, 300);
        jg.A_Line(0, 400, 1000, 400);
        idx.SyncLines(jg, g.GraAtt, before);
        int synced = 0;
        for (const double y : {0, 100, 200, 300, 400}) synced += lines(idx, y);
        EXPECT_EQ(synced, c.syncedLines);
        EntityIndex fresh;
        fresh.Build(jg, g.GraAtt, 1);
        int built = 0;
        for (const double y : {0, 100, 200, 300, 400}) built += lines(fresh, y);
        EXPECT_EQ(built, c.syncedLines);
    }
}

// Slanted lines go into the cells they pass rather than their boxes: a query round a point
// still finds every line within its reach, for lines of the build and for lines added after
// it that reach far beyond the grid (a hatch on a wider view), and when so many long lines
// (a dense hatch) make the grid coarser.
TEST(EntityIndex, QueriesFindEveryLineWithinReach) {
    // longEvery 0: all lines run across the plan at about 45 degrees, as a dense hatch does.
    struct Case {
        int rounds, lines, longEvery, queries;
    };
    std::mt19937 rng(5);
    auto uni = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    for (const Case cs : {Case{20, 300, 3, 400}, Case{1, 60000, 0, 60}}) {
        for (int round = 0; round < cs.rounds; ++round) {
            TJGdata jg;
            std::u16string t;
            for (int i = 0; i < cs.lines; ++i) {
                // Short lines, long slanted ones and some nearly axis-parallel.
                double x = uni(0, 1000), y = uni(0, 1000);
                const double len = i % std::max(cs.longEvery, 1) ? uni(1, 30) : uni(300, 1500);
                double a = i % 7 == 0 ? uni(-1e-4, 1e-4) : uni(-kPi, kPi);
                if (cs.longEvery == 0) x = uni(-1000, 1000), y = 0, a = kPi / 4 + uni(-0.01, 0.01);
                const double l = cs.longEvery == 0 ? 1414 : len;
                t += FloatToText(x) + u' ' + FloatToText(y) + u' ' +
                     FloatToText(x + l * std::cos(a)) + u' ' + FloatToText(y + l * std::sin(a)) +
                     u'\n';
            }
            jg.ParseText(t);
            ASSERT_EQ(jg.EntLineN, cs.lines);
            UnitGval g;
            EntityIndex idx;
            idx.Build(jg, g.GraAtt, 1);
            const int32_t before = jg.EntLineN;
            for (int i = 0; i < 40; ++i) {
                const double x = uni(-3000, 4000), y = uni(-3000, 4000), a = uni(-kPi, kPi);
                jg.A_Line(x, y, x + 5000 * std::cos(a), y + 5000 * std::sin(a));
            }
            idx.SyncLines(jg, g.GraAtt, before);
            for (int q = 0; q < cs.queries; ++q) {
                const double x = uni(-3500, 4500), y = uni(-3500, 4500), r = uni(0.01, 40);
                const auto& found = idx.Query(x - r, y - r, x + r, y + r);
                const std::set<int32_t> got(found.begin(), found.end());
                for (size_t i = 0; i < idx.Prims().size(); ++i) {
                    if (DistanceTo(idx.Prims()[i], x, y) <= r) {
                        ASSERT_TRUE(got.count(int32_t(i)))
                            << cs.lines << " lines, round " << round << ", query " << x << "," << y
                            << " r " << r << " misses prim " << i;
                    }
                }
            }
        }
    }
}

TEST(EntityIndex, TextBoxGrowsByTheMargin) {
    TJGdata jg;
    jg.ParseText(
        u"hs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\n"
        u"cn0 4 5 0 2\nch 1000 2000 1 0 \"AB\n");
    GeoPoint c[4];
    ASSERT_TRUE(TextBoxCorners(jg, 0, jg.EntText[0], 0.5, c));
    // Two half-width glyphs of width 4: 4 mm long, 5 mm high, from (10, 20) in view units.
    EXPECT_NEAR(c[0].x, 9.5, 1e-12);
    EXPECT_NEAR(c[0].y, 19.5, 1e-12);
    EXPECT_NEAR(c[2].x, 14.5, 1e-12);
    EXPECT_NEAR(c[2].y, 25.5, 1e-12);
}

}   // namespace
