// The box GetMinMaxZahyo measures for fitting the view.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "drawing/jgdata.h"
#include "drawing/render_test_util.h"
#include "render/view.h"

namespace {

// Feeds small drawings to GetMinMaxZahyo and compares the four bounds it leaves in the UnitGval. A
// table pairs a function that fills an empty TJGdata with the box expected from it, and one test
// runs every row on fresh objects; two more tests look at how the box starts. The bounds are in
// paper units: stored coordinates are divided by the scale of the entity's layer group unless
// Zusun is set. A drawing with a single entity gets an extra margin of 100, so rows that check
// exact bounds add a second one.
constexpr double kPi = std::numbers::pi;

void AddLine(TJGdata& jg, double x1, double y1, double x2, double y2, int32_t lgrp = 0) {
    Put(jg, kEntLine, jg.EntLineN, jg.EntLine, Line(x1, y1, x2, y2, Att(2, 1, lgrp)));
}

void AddPoint(TJGdata& jg, double x, double y) {
    TJwwEntPnt p;
    p.att = Att(2);
    p.px = x;
    p.py = y;
    Put(jg, kEntPnt, jg.EntPntN, jg.EntPnt, p);
}

// Angles are in degrees here, unlike in AddSolidArc. The centre stays at its default, and he = 1
// keeps the curve a true circle.
void AddArc(TJGdata& jg, double r, double sa, double ea) {
    TJwwEntArc a;
    a.att = Att(2);
    a.cr = r;
    a.sa = sa;
    a.ea = ea;
    a.he = 1;
    Put(jg, kEntArc, jg.EntArcN, jg.EntArc, a);
}

// sa and da are radians, and da is a sweep counted from sa, not an end angle, so it may be
// negative.
void AddSolidArc(TJGdata& jg, double sa, double da) {
    TJwwEntSldC s;
    s.att = Att(2);
    s.cr = 10;
    s.he = 1;
    s.sa = sa;
    s.da = da;
    s.fl = 0;
    Put(jg, kEntSldC, jg.EntSldCN, jg.EntSldC, s);
}

struct ExtCase {
    const char* name;
    std::function<void(TJGdata&)> build;
    double minX, minY, maxX, maxY;
};

// The margin goes on the seed, not on the finished box: the lone line from (0, 0) to (10, 0) gives
// -100 to 100, not -100 to 110, because 10 already lies inside the widened seed.
const ExtCase kCases[] = {
    {"empty drawing", [](TJGdata&) {}, -100, -100, 100, 100},
    {"one entity is widened by 100", [](TJGdata& jg) { AddLine(jg, 0, 0, 10, 0); }, -100, -100, 100,
     100},
    {"two lines, no margin",
     [](TJGdata& jg) {
         AddLine(jg, 0, 0, 10, 0);
         AddLine(jg, 0, 5, 0, 20);
     },
     0, 0, 10, 20},
    {"layer group of scale 50",
     [](TJGdata& jg) {
         // Only group 3 is scaled, and both lines are on it: 10 / 50 = 0.2 and 20 / 50 = 0.4.
         jg.LGrpScale[3] = 50;
         AddLine(jg, 0, 0, 10, 0, 3);
         AddLine(jg, 0, 5, 0, 20, 3);
     },
     0, 0, 0.2, 0.4},
    {"a scale of 0 is taken as 1",
     [](TJGdata& jg) {
         jg.LGrpScale[0] = 0;
         AddLine(jg, 0, 0, 10, 0);
         AddLine(jg, 0, 5, 0, 20);
     },
     0, 0, 10, 20},
    {"paper units ignore the scale",
     [](TJGdata& jg) {
         jg.Zusun = true;
         jg.LGrpScale[0] = 50;
         AddLine(jg, 0, 0, 10, 0);
         AddLine(jg, 0, 5, 0, 20);
     },
     0, 0, 10, 20},
    {"each group with its own scale",
     [](TJGdata& jg) {
         // The second line ends at 1000 / 100 = 10 and -500 / 100 = -5, so lines of both groups
         // meet in one box of paper units.
         jg.LGrpScale[1] = 100;
         AddLine(jg, 0, 0, 10, 0);
         AddLine(jg, 0, 0, 1000, -500, 1);
     },
     0, -5, 10, 0},
    {"circle",
     [](TJGdata& jg) {
         TJwwEntCircle c;
         c.att = Att(2);
         c.cr = 5;
         Put(jg, kEntCirc, jg.EntCircN, jg.EntCirc, c);
         AddPoint(jg, 1, 1);
     },
     -5, -5, 5, 5},
    {"arc 350 to 10 passes only 0 degrees",
     [](TJGdata& jg) {
         // The arc's ends lie at x = 10 * cos(10 degrees) = 9.85, so a maxX of 10 can only come
         // from the crossing of 0 degrees. The minX of 0 comes from the added point.
         AddArc(jg, 10, 350, 10);
         AddPoint(jg, 0, 0);
     },
     0, -10 * std::sin(10 * kPi / 180), 10, 10 * std::sin(10 * kPi / 180)},
    {"arc with equal angles is a full ellipse",
     [](TJGdata& jg) {
         AddArc(jg, 10, 30, 30);
         AddPoint(jg, 0, 0);
     },
     -10, -10, 10, 10},
    {"arc solid, positive sweep",
     [](TJGdata& jg) {
         AddSolidArc(jg, 0, kPi / 2);
         AddPoint(jg, 5, 5);
     },
     0, 0, 10, 10},
    {"arc solid, the same arc with a negative sweep",
     [](TJGdata& jg) {
         // The sweep runs from pi / 2 back to 0 and must cover the same quarter as the row before.
         AddSolidArc(jg, kPi / 2, -kPi / 2);
         AddPoint(jg, 5, 5);
     },
     0, 0, 10, 10},
    {"far end point clamped at 1e8",
     [](TJGdata& jg) {
         AddLine(jg, 0, 0, 3e8, 0);
         AddPoint(jg, 0, 1);
     },
     0, 0, 1e8, 1},
    // Both bounds are clamped, so a drawing wholly beyond the limit cannot turn the box
    // inside out.
    {"drawing wholly beyond the limit",
     [](TJGdata& jg) {
         AddLine(jg, 3e8, 0, 4e8, 0);
         AddLine(jg, 3e8, -2e8, 4e8, -3e8);
     },
     1e8, -1e8, 1e8, 0},
    {"dimension: its line and its text's base point",
     [](TJGdata& jg) {
         TJwwEntDim d;
         d.att = Att(2);
         d.lin = Line(0, 0, 10, 0);
         d.txt.x1 = 5;
         d.txt.y1 = -3;
         d.txt.x2 = 50;   // the text's direction is not measured
         d.txt.y2 = 50;
         Put(jg, kEntDim, jg.EntDimN, jg.EntDim, d);
         AddPoint(jg, 1, 0);
     },
     0, -3, 10, 0},
    // The picture's size is paper millimetres: its far corner is where the frame is drawn.
    {"image reference on a group of scale 100",
     [](TJGdata& jg) {
         // The corner is divided, 1000 / 100 = 10 and 500 / 100 = 5, but the size is not: 10 + 30
         // = 40 and 5 + 20 = 25.
         jg.LGrpScale[0] = 100;
         TJwwEntText t;
         t.att = Att(2);
         t.x1 = 1000;
         t.y1 = 500;
         t.st = u"^@BMC:\\pic.bmp,30,20";
         Put(jg, kEntText, jg.EntTextN, jg.EntText, t);
         AddPoint(jg, 1000, 500);
     },
     10, 5, 40, 25},
    {"a text counts only its base point",
     [](TJGdata& jg) {
         TJwwEntText t;
         t.att = Att(2);
         t.x1 = 3;
         t.y1 = 4;
         t.x2 = 100;
         t.st = u"long text";
         Put(jg, kEntText, jg.EntTextN, jg.EntText, t);
         AddPoint(jg, 0, 0);
     },
     0, 0, 3, 4},
};

TEST(DrawingExtents, Table) {
    for (const ExtCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        c.build(jg);
        // Each row needs its own UnitGval, since GetMinMaxZahyo can leave earlier bounds in place,
        // as the block test below shows.
        UnitGval g;
        jg.GetMinMaxZahyo(g);
        EXPECT_NEAR(g.ExtMinX, c.minX, 1e-9);
        EXPECT_NEAR(g.ExtMinY, c.minY, 1e-9);
        EXPECT_NEAR(g.ExtMaxX, c.maxX, 1e-9);
        EXPECT_NEAR(g.ExtMaxY, c.maxY, 1e-9);
    }
}

// Block inserts are not measured: nothing seeds the box, which keeps its previous values
// (widened by 100 when the block is the drawing's only entity).
TEST(DrawingExtents, BlocksOnlyKeepThePreviousBox) {
    TJwwEntBlk b;
    b.px = 500;
    b.py = 500;
    {
        TJGdata jg;
        Put(jg, kEntBlk, jg.EntBlkN, jg.EntBlk, b);
        UnitGval g;
        // Four different start values show that the box is kept: 1 - 100 = -99 and 4 + 100 = 104,
        // with no trace of the block's 500.
        g.ExtMinX = 1, g.ExtMinY = 2, g.ExtMaxX = 3, g.ExtMaxY = 4;
        jg.GetMinMaxZahyo(g);
        EXPECT_DOUBLE_EQ(g.ExtMinX, -99);
        EXPECT_DOUBLE_EQ(g.ExtMinY, -98);
        EXPECT_DOUBLE_EQ(g.ExtMaxX, 103);
        EXPECT_DOUBLE_EQ(g.ExtMaxY, 104);
    }
    {
        TJGdata jg;
        Put(jg, kEntBlk, jg.EntBlkN, jg.EntBlk, b);
        Put(jg, kEntBlk, jg.EntBlkN, jg.EntBlk, b);
        UnitGval g;
        // With two inserts the margin for a single entity does not apply either, so the start
        // values come back unchanged.
        g.ExtMinX = 1, g.ExtMinY = 2, g.ExtMaxX = 3, g.ExtMaxY = 4;
        jg.GetMinMaxZahyo(g);
        EXPECT_DOUBLE_EQ(g.ExtMinX, 1);
        EXPECT_DOUBLE_EQ(g.ExtMaxY, 4);
    }
}

// The seed comes from the first kind that has an entity, not from the order of reading.
TEST(DrawingExtents, SeedOfTheFirstKindWithTheMargin) {
    TJGdata jg;
    TJwwEntMark m;
    m.att = Att(2);
    m.px = 7;
    m.py = 8;
    Put(jg, kEntMark, jg.EntMarkN, jg.EntMark, m);
    UnitGval g;
    jg.GetMinMaxZahyo(g);
    // Both sides are counted from the mark's own place: 7 - 100 = -93 and 7 + 100 = 107.
    EXPECT_DOUBLE_EQ(g.ExtMinX, -93);
    EXPECT_DOUBLE_EQ(g.ExtMinY, -92);
    EXPECT_DOUBLE_EQ(g.ExtMaxX, 107);
    EXPECT_DOUBLE_EQ(g.ExtMaxY, 108);
}

}   // namespace
