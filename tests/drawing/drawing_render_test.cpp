// The entity drawers and the scene: where each kind lands, its pen and fill, print mode,
// layer states, the line filter, the pass order and the Esc check.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>

#include "drawing/jgdata.h"
#include "drawing/render_test_util.h"
#include "drawing/view_cull.h"
#include "render/canvas.h"
#include "render/view.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Colours are 0xBBGGRR, the blue byte highest, so 0xFF0000 is blue and 0x0000FF is red.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kBlue = 0xFF0000;   // pen 6
constexpr uint32_t kGray = 0x808080;

// Looks at the square of 2r + 1 pixels a side, 3 x 3 by default, to allow for rounding.
// kClrInvalid is not taken for ink.
bool InkNear(const Canvas& cv, int x, int y, int r = 1) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const uint32_t c = cv.GetPixel(x + dx, y + dy);
            if (c != kWhite && c != kClrInvalid) return true;
        }
    return false;
}

// --- coordinates -------------------------------------------------------------------

struct DivisorCase {
    const char* name;
    bool zusun;
    double scale;
    // In stored units, before the division by the group scale.
    double storedX2;
    int pixelX2;
};

// View (-2, -2) at one pixel per unit on 20 x 10: stored x lands at column x / d + 2.
TEST(EntityDrawers, LineIsDividedByItsGroupScale) {
    const DivisorCase cases[] = {
        {"scale 100", false, 100, 1000, 12},
        {"scale 1", false, 1, 5, 7},
        {"scale 0 counts as 1", false, 0, 5, 7},
        {"paper units", true, 100, 5, 7},
    };
    for (const DivisorCase& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        jg.Zusun = c.zusun;
        // Index 4 matches the third argument of Att below, the layer group. The other groups keep
        // their scale, so a divisor taken from the wrong group shows.
        jg.LGrpScale[4] = c.scale;
        UnitGval g;
        SetView(g, 20, 10, 1, -2, -2);
        Canvas cv(20, 10);
        jg.GLDrawLine(g, cv, Line(0, 0, c.storedX2, 0, Att(2, 1, 4)));
        // The box's edges are inclusive. Stored 1000 at scale 100 gives 10 units and column 10 + 2
        // = 12; with paper units the scale is ignored, so 5 gives column 7. Row 8 is the height 10
        // less the 2 units below y = 0.
        EXPECT_EQ(InkBox(cv), (PixBox{2, 8, c.pixelX2, 8}));
    }
}

TEST(EntityDrawers, DottedLineIsSolidBlackInPrintMode) {
    TJGdata jg;
    UnitGval g;
    SetView(g, 40, 5, 1, -2, -2);
    {
        Canvas cv(40, 5);
        jg.GLDrawLine(g, cv, Line(0, 0, 30, 0, Att(6, 2)));
        // An unbroken line would give 31 pixels, columns 2 to 32 with both ends, so a count from 9
        // to 27 means that there are real gaps.
        const int blue = CountColor(cv, kBlue);
        EXPECT_GT(blue, 8);
        EXPECT_LT(blue, 28) << "a dotted pen leaves gaps";
        EXPECT_EQ(CountColor(cv, kBlack), 0);
    }
    {
        Canvas cv(40, 5);
        jg.GLDrawLine(g, cv, Line(0, 0, 30, 0, Att(6, 31)));
        EXPECT_EQ(CountColor(cv, kBlue), 31) << "line type 31 is solid";
    }
    // The view and the line stay as they were; just the mode changes, which must remove both the
    // dots and the pen's colour.
    g.GraAtt.SetPrintMode(true, 0, 0, 0);
    {
        Canvas cv(40, 5);
        jg.GLDrawLine(g, cv, Line(0, 0, 30, 0, Att(6, 2)));
        EXPECT_EQ(CountColor(cv, kBlack), 31);
        // As many inked pixels as black ones: no blue is left among them.
        EXPECT_EQ(CountInk(cv), 31);
    }
}

struct ArcCase {
    double sa, ea;
    bool left, right, top;   // ink at 180, 0 and 90 degrees
};

// Arcs run counter-clockwise from sa to ea; equal angles make a full circle.
TEST(EntityDrawers, ArcRunsCounterClockwise) {
    // 350 to 10 wraps through 0 and so touches the right side alone, while 10 to 350 goes the long
    // way round and misses just that side. 90 to 180 has ink at both of its ends.
    const ArcCase cases[] = {
        {350, 10, false, true, false}, {10, 350, true, false, true},   {30, 30, true, true, true},
        {-90, 90, false, true, true},  {100, 260, true, false, false}, {90, 180, true, false, true},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sa << " to " << c.ea);
        TJGdata jg;
        UnitGval g;
        SetView(g, 41, 41, 1, -20, -20);
        Canvas cv(41, 41);
        TJwwEntArc a;
        a.att = Att(2);
        a.cr = 15;
        // he is the ratio of the minor to the major radius; 1 keeps the circle.
        a.he = 1;
        a.sa = c.sa;
        a.ea = c.ea;
        jg.GLDrawArc(g, cv, a);
        // Centre at column 20, row 41 - 20 = 21.
        EXPECT_EQ(InkNear(cv, 5, 21), c.left);
        EXPECT_EQ(InkNear(cv, 35, 21), c.right);
        // The top of the radius is at row 21 - 15 = 6. InkNear accepts a neighbouring pixel, since
        // the curve need not round to exactly this one.
        EXPECT_EQ(InkNear(cv, 20, 6), c.top);
    }
}

// A tilted, flattened arc: the ellipse's axes turn with ka (degrees).
TEST(EntityDrawers, ArcTiltAndFlatness) {
    TJGdata jg;
    UnitGval g;
    SetView(g, 41, 41, 1, -20, -20);
    Canvas cv(41, 41);
    TJwwEntArc a;
    a.att = Att(2);
    a.cr = 15;
    // The minor radius is 15 * 0.2 = 3. No start or end angle is set, and the box expected below
    // is that of the whole ellipse.
    a.he = 0.2;
    a.ka = 90;
    jg.GLDrawArc(g, cv, a);
    // Major axis vertical: 15 up and down, 3 to each side.
    EXPECT_EQ(InkBox(cv), (PixBox{17, 6, 23, 36}));
}

struct PointCase {
    double scale;
    int32_t wid;
    int diameter;
};

// Radius: half the width (Wid * 0.01, or the pen's width) plus the pen's point radius, at
// least one pixel. SXF colour 1: width 0.18, point radius 0.2.
TEST(EntityDrawers, PointRadius) {
    // At scale 100 and no width of its own: (0.18 / 2 + 0.2) * 100 = 29 pixels, diameter 58. Wid
    // 50 gives (0.5 / 2 + 0.2) * 100 = 45, diameter 90. At scale 1 the radius of 0.29 pixels is
    // raised to 1, diameter 2.
    const PointCase cases[] = {{100, 0, 58}, {100, 50, 90}, {1, 0, 2}};
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " wid " << c.wid);
        TJGdata jg;
        UnitGval g;
        // Dividing by the scale keeps the origin at the middle of the 101 pixels in every case, so
        // that the largest point, 90 across, still fits.
        SetView(g, 101, 101, c.scale, -50.5 / c.scale, -50.5 / c.scale);
        Canvas cv(101, 101);
        TJwwEntPnt p;
        // SXF colours follow the pens with an offset of 100, so 101 is SXF colour 1.
        p.att = Att(101);
        p.att.Wid = c.wid;
        jg.GLDrawPnt(g, cv, p);
        const PixBox b = InkBox(cv);
        // right is the last inked column, so the difference is one less than the number of
        // columns; the tolerance of 1 covers that and the rounding.
        EXPECT_NEAR(b.right - b.left, c.diameter, 1);
        EXPECT_NEAR(b.bottom - b.top, c.diameter, 1);
    }
}

// The mark's angle is in degrees and its place is divided by the group scale.
TEST(EntityDrawers, MarkTurnsByDegreesAndScales) {
    TJGdata jg;
    jg.LGrpScale[0] = 10;
    UnitGval g;
    // Four pixels per unit, with the origin at column 50 and row 101 - 50 = 51.
    SetView(g, 101, 101, 4, -12.5, -12.5);
    {
        // Open arrowhead pointing up from (1, 0), i.e. column 54, row 51: its tails reach
        // 7.5 * 2 = 15 units = 60 pixels below, 10 pixels to each side, cut at the bottom.
        Canvas cv(101, 101);
        TJwwEntMark m;
        m.att = Att(2);
        m.px = 10;   // 1 unit after the division
        m.py = 0;
        m.cod = 9;
        m.bai = 2;
        m.ang = 90;
        jg.GLDrawMark(g, cv, m);
        // The tails would end at row 111. At the last row, 100, they are 49 of 60 rows down and so
        // about 10 * 49 / 60 = 8 columns out: 54 - 8 = 46 and 54 + 8 = 62.
        EXPECT_EQ(InkBox(cv), (PixBox{46, 51, 62, 100}));
    }
    {
        // Code 5, bai 2, turned 90 degrees: a filled square of side 5 in the pen's colour.
        Canvas cv(101, 101);
        TJwwEntMark m;
        m.att = Att(6);
        m.cod = 5;
        m.bai = 2;
        m.ang = 90;
        jg.GLDrawMark(g, cv, m);
        // Side 5 is 20 pixels, 10 to each side of (50, 51). A quarter turn maps the square onto
        // itself, whereas 90 taken as radians would tilt it and widen the box.
        EXPECT_EQ(InkBox(cv), (PixBox{40, 41, 60, 61}));
        EXPECT_EQ(cv.GetPixel(50, 51), kBlue);
        // bai 0 is taken as 1.
        Canvas cv1(101, 101);
        // With factor 1 the side is 2.5 units or 10 pixels, half of the box above. A factor of 0
        // used as it stands would shrink the mark to nothing.
        m.bai = 0;
        jg.GLDrawMark(g, cv1, m);
        EXPECT_EQ(InkBox(cv1), (PixBox{45, 46, 55, 56}));
    }
}

// --- solids ------------------------------------------------------------------------

TEST(EntityDrawers, SolidColours) {
    struct Case {
        const char* name;
        // Colour 10 makes the solid use its own Color field; with the other value here, 6, the pen
        // decides and Color is ignored.
        int32_t col;
        bool print;
        uint32_t fill;
    } cases[] = {
        {"own colour", 10, false, 0x00FF00},
        {"own colour in print mode too", 10, true, 0x00FF00},
        {"pen colour", 6, false, kBlue},
        {"pen colour black in print mode", 6, true, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        UnitGval g;
        g.GraAtt.SetPrintMode(c.print, 0, 0, 0);
        SetView(g, 20, 20, 1, -5, -5);
        Canvas cv(20, 20);
        TJwwEntSld3 s;
        s.att = Att(c.col);
        s.Color = 0x00FF00;
        s.x2 = 10;
        // The triangle is (0, 0), (10, 0), (0, 10), the first corner being left unset.
        s.x3 = 0, s.y3 = 10;
        jg.GLDrawSolid3(g, cv, s);
        // Column 7 and row 12 are the point (2, 3), well inside the triangle: the origin is at
        // column 5, row 15.
        EXPECT_EQ(cv.GetPixel(7, 12), c.fill);
        EXPECT_EQ(CountInk(cv), CountColor(cv, c.fill)) << "outline in the same colour";
    }
}

// Corners are taken in stored order: crossing order gives the bow tie.
TEST(EntityDrawers, FourPointSolidKeepsStoredOrder) {
    TJGdata jg;
    UnitGval g;
    SetView(g, 30, 30, 2, -2.5, -2.5);
    // Takes the corners as x, y pairs in the order in which they are stored, and draws them on a
    // fresh canvas so that the two shapes can be compared.
    auto draw = [&](std::array<double, 8> p) {
        Canvas cv(30, 30);
        TJwwEntSld4 s;
        s.att = Att(2);
        s.x1 = p[0], s.y1 = p[1], s.x2 = p[2], s.y2 = p[3];
        s.x3 = p[4], s.y3 = p[5], s.x4 = p[6], s.y4 = p[7];
        jg.GLDrawSolid4(g, cv, s);
        return cv;
    };
    const Canvas square = draw({0, 0, 10, 0, 10, 10, 0, 10});
    const Canvas bowTie = draw({0, 0, 10, 10, 10, 0, 0, 10});
    // (1, 5) lies in the bow tie's left wing, (5, 8.5) above its waist.
    EXPECT_EQ(square.GetPixel(g.PixX(1), g.PixY(5)), kBlack);
    EXPECT_EQ(square.GetPixel(g.PixX(5), g.PixY(8.5)), kBlack);
    EXPECT_EQ(bowTie.GetPixel(g.PixX(1), g.PixY(5)), kBlack);
    // Here the stored order makes the difference: a drawer that sorted the corners into an outline
    // without crossings would fill this point, as it does for the square.
    EXPECT_EQ(bowTie.GetPixel(g.PixX(5), g.PixY(8.5)), kWhite);
}

TEST(EntityDrawers, TwoPointSolidIsASegment) {
    TJGdata jg;
    UnitGval g;
    SetView(g, 20, 10, 1, -2, -2);
    Canvas cv(20, 10);
    TJwwEntSld2 s;
    s.att = Att(2);
    s.x2 = 10;
    jg.GLDrawSolid2(g, cv, s);
    EXPECT_EQ(InkBox(cv).top, 8);
    EXPECT_EQ(InkBox(cv).bottom, 8);
    // From column 2 to 12 that leaves columns 2 to 11, where GLDrawLine would paint 11 pixels.
    EXPECT_EQ(CountInk(cv), 10) << "a polyline leaves out its last pixel";
    // The point buffer lives in g and is shared by the calls, so a drawer must leave it empty;
    // points left over could run into the next shape.
    EXPECT_EQ(g.WPntN, 0);
    EXPECT_TRUE(g.WPnt.empty());
}

struct Probe {
    // In drawing units, turned into a pixel with PixX and PixY when the probe is read.
    double x, y;
    bool filled;
};

struct ArcSolidCase {
    const char* name;
    int32_t kind;   // kEntSldC, kEntSldE, kEntSldO, kEntSldG
    // The angles are in radians, unlike those of TJwwEntArc, and da is the sweep from sa, not the
    // end angle. extra is the form number fl for kEntSldC and kEntSldE, and the inner radius ri
    // for the two ring kinds.
    double he, sa, da, extra;
    std::vector<Probe> probes;
};

// Arc solids as drawn: radius 10 about the origin, pen 6.
TEST(EntityDrawers, ArcSolidKinds) {
    const double q = kPi / 2, full = 2 * kPi;
    // The probes tell the quarter shapes apart. The chord runs along x + y = 10: (2, 2) lies on
    // the centre's side of it, (6, 6) beyond it but inside the circle at distance 8.5, and (9, 9)
    // outside the circle at 12.7 but within the tangent corner at (10, 10). The negative sweep
    // starts at 90 degrees and goes back to 0, so it covers the same quarter as the sector.
    const ArcSolidCase cases[] = {
        {"full ellipse (form 100)", kEntSldC, 1, 0, q, 100, {{0.5, 0.5, true}, {-5, -5, true}}},
        {"sector (form 0)", kEntSldC, 1, 0, q, 0, {{2, 2, true}, {-5, -5, false}, {9, 9, false}}},
        {"segment (form 5)", kEntSldC, 1, 0, q, 5, {{2, 2, false}, {6, 6, true}, {9, 9, false}}},
        {"tangent corner (other form)",
         kEntSldC,
         1,
         0,
         q,
         1,
         {{2, 2, false}, {6, 6, false}, {9, 9, true}}},
        {"outline only", kEntSldE, 1, 0, q, 1, {{2, 2, false}, {6, 6, false}, {9, 9, false}}},
        {"outline only, full", kEntSldE, 1, 0, q, 100, {{-5, -5, false}}},
        {"ring band", kEntSldO, 1, 0, q, 5, {{2, 2, false}, {5, 5, true}, {9, 9, false}}},
        // Flatness 0.5: the same-flatness ring keeps an inner ellipse 5 x 2.5, the even-width
        // ring an inner one 5 x 0, so (0, 1.5) is inside only the latter's band.
        {"flat ring, same inner flatness",
         kEntSldO,
         0.5,
         0,
         full,
         5,
         {{0, 1.5, false}, {0, 4, true}}},
        {"flat ring, even band", kEntSldG, 0.5, 0, full, 5, {{0, 1.5, true}, {0, 4, true}}},
        {"ring of inner radius 0 is the filled ellipse",
         kEntSldG,
         1,
         0,
         full,
         0,
         {{0.5, 0.5, true}, {-5, -5, true}, {5, 5, true}}},
        {"negative sweep", kEntSldC, 1, q, -q, 0, {{2, 2, true}, {-5, -5, false}}},
    };
    for (const ArcSolidCase& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        UnitGval g;
        SetView(g, 120, 120, 4, -15, -15);
        Canvas cv(120, 120);
        // Both records are filled for each case, and the switch hands over the one that the kind's
        // drawer takes.
        TJwwEntSldC sc;
        sc.att = Att(6);
        sc.cr = 10, sc.he = c.he, sc.sa = c.sa, sc.da = c.da, sc.fl = int32_t(c.extra);
        TJwwEntSldD sd;
        sd.att = Att(6);
        sd.cr = 10, sd.he = c.he, sd.sa = c.sa, sd.da = c.da, sd.ri = c.extra;
        switch (c.kind) {
            case kEntSldC:
                jg.GLDrawSolidC(g, cv, sc);
                break;
            case kEntSldE:
                jg.GLDrawSolidE(g, cv, sc);
                break;
            case kEntSldO:
                jg.GLDrawSolidO(g, cv, sd);
                break;
            case kEntSldG:
                jg.GLDrawSolidG(g, cv, sd);
                break;
        }
        // For the outline kinds every probe expects no fill, so this count is what shows that
        // something was drawn at all.
        EXPECT_GT(CountColor(cv, kBlue), 20);
        for (const Probe& p : c.probes)
            EXPECT_EQ(cv.GetPixel(g.PixX(p.x), g.PixY(p.y)) == kBlue, p.filled)
                << "at (" << p.x << ", " << p.y << ")";
        // Filled or outlined, each kind must leave the shared point buffer empty.
        EXPECT_EQ(g.WPntN, 0);
    }
}

// Ring radii are stored in drawing units like the centre.
TEST(EntityDrawers, RingInnerRadiusIsDividedToo) {
    TJGdata jg;
    jg.LGrpScale[0] = 100;
    UnitGval g;
    SetView(g, 120, 120, 4, -15, -15);
    Canvas cv(120, 120);
    TJwwEntSldD s;
    s.att = Att(6);
    // After the division by 100 the outer radius is 10 and the inner one 5.
    s.cr = 1000, s.he = 1, s.da = 2 * kPi, s.ri = 500;
    jg.GLDrawSolidO(g, cv, s);
    // The three probes go outwards from the centre: at 2 in the hole, at 7.5 in the band and at 11
    // beyond the ring.
    EXPECT_EQ(cv.GetPixel(g.PixX(0), g.PixY(2)), kWhite);
    EXPECT_EQ(cv.GetPixel(g.PixX(0), g.PixY(7.5)), kBlue);
    EXPECT_EQ(cv.GetPixel(g.PixX(0), g.PixY(11)), kWhite);
}

// --- image frames ------------------------------------------------------------------

TEST(ImageFrames, FrameAtTheDividedCornerWithThePaperSize) {
    TJGdata jg;
    jg.LGrpScale[0] = 100;
    UnitGval g;
    SetView(g, 40, 30, 1, 0, 0);
    TJwwEntText t;
    t.att = Att(6);
    t.x1 = 1000;
    t.y1 = 500;
    // The numbers after the path are the frame's width and height on paper. Unlike the corner they
    // are not divided by the group scale: 1000 and 500 become 10 and 5, while 20 x 10 stays.
    t.st = u"^@BMpictures\\a.bmp,20,10";
    Canvas cv(40, 30);
    jg.GLDrawImage(g, cv, false, -1, t);
    // (10, 5)-(30, 15): rows 30-15 .. 30-5, the rectangle leaving out its far edges.
    EXPECT_EQ(InkBox(cv), (PixBox{10, 15, 29, 24}));
    EXPECT_EQ(cv.GetPixel(10, 15), kBlue);
    // Hatched inside: some pixels painted, most left alone.
    int inside = 0, painted = 0;
    // Leaves out the border, so that the count covers the hatching alone: 8 rows of 18 make 144
    // pixels, of which 15 to 71 may be painted.
    for (int y = 16; y < 24; ++y)
        for (int x = 11; x < 29; ++x) ++inside, painted += cv.GetPixel(x, y) == kBlue;
    EXPECT_GT(painted, inside / 10);
    EXPECT_LT(painted, inside / 2);
}

TEST(ImageFrames, ColourPrintModeAndOverride) {
    struct Case {
        const char* name;
        bool print;
        // -1 leaves the colour to the pen, the print mode and the layer; any other value here is
        // used as the colour itself.
        int32_t dcol;
        int32_t layerState;
        uint32_t expect;
    } cases[] = {
        {"pen colour", false, -1, 1, kBlue},
        {"print mode", true, -1, 1, kBlack},
        {"gray layer", false, -1, 2, kGray},
        {"given colour", false, 0x0000FF, 1, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata jg;
        UnitGval g;
        g.GraAtt.SetPrintMode(c.print, 0, 0, 0);
        // States are stored flat, 16 layers to a group: group 1, layer 2, the same pair that Att
        // gets below.
        g.GraAtt.jwvLay[size_t(1 * 16 + 2)].sta = c.layerState;
        SetView(g, 40, 30, 1, 0, 0);
        TJwwEntText t;
        t.att = Att(6, 1, 1, 2);
        t.x1 = 5, t.y1 = 5;
        // With a single number the frame is as high as it is wide. From y = 5 it reaches up to 25,
        // which is row 30 - 25 = 5, the corner probed below.
        t.st = u"^@BMa.bmp,20";
        Canvas cv(40, 30);
        jg.GLDrawImage(g, cv, false, c.dcol, t);
        EXPECT_EQ(cv.GetPixel(5, 5), c.expect) << "upper-left corner";
        EXPECT_EQ(CountInk(cv), CountColor(cv, c.expect));
    }
}

TEST(ImageFrames, OnlyImageReferencesHaveFrames) {
    // The first has the mark but no size, the second a comma but no mark, and the third a
    // lower-case b, which shows that the mark is matched by case.
    for (const char16_t* s : {u"^@BMa.bmp", u"plain text, with a comma", u"^@bMa.bmp,20"}) {
        TJGdata jg;
        UnitGval g;
        SetView(g, 40, 30, 1, 0, 0);
        TJwwEntText t;
        t.att = Att(6);
        t.x1 = 5, t.y1 = 5;
        t.st = s;
        Canvas cv(40, 30);
        jg.GLDrawImage(g, cv, false, -1, t);
        EXPECT_EQ(CountInk(cv), 0);
    }
}

// --- the scene ---------------------------------------------------------------------

struct Scene {
    TJGdata jg;
    UnitGval g;
    Canvas cv{60, 60};
    // One pixel per unit, with the origin at column 30, row 30, so that the view covers -30 to 30
    // both ways.
    Scene() { SetView(g, 60, 60, 1, -30, -30); }
    void Draw() { jg.GLDrawALL(g, cv); }
};

TEST(Scene, EmptyDrawingDrawsNothing) {
    Scene s;
    s.Draw();
    EXPECT_EQ(CountInk(s.cv), 0);
}

// Layer state 3 hides, 2 grays; the layer states read from the file do not matter.
TEST(Scene, LayerStates) {
    struct Case {
        int32_t sta;
        uint32_t expect;
    } cases[] = {{1, kBlue}, {2, kGray}, {3, kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sta);
        Scene s;
        s.g.GraAtt.jwvLay[size_t(3 * 16 + 5)].sta = c.sta;
        // Both states read from the file are set to hidden, so a scene that looked at them would
        // lose the entities in all three cases, and the black line on layer 4 of this group too.
        s.jg.LayStat[size_t(3 * 16 + 5)] = 3;
        s.jg.LGrpStat[3] = 3;
        Put(s.jg, kEntLine, s.jg.EntLineN, s.jg.EntLine, Line(-10, 0, 10, 0, Att(6, 1, 3, 5)));
        TJwwEntText t;
        t.att = Att(6, 1, 3, 5);
        t.x1 = -10, t.y1 = 10;
        t.st = u"^@BMa.bmp,5";
        Put(s.jg, kEntText, s.jg.EntTextN, s.jg.EntText, t);
        // The same entities on another layer are always drawn.
        Put(s.jg, kEntLine, s.jg.EntLineN, s.jg.EntLine, Line(-10, -20, 10, -20, Att(2, 1, 3, 4)));
        s.Draw();
        EXPECT_EQ(s.cv.GetPixel(s.g.PixX(0), s.g.PixY(0)), c.expect);
        // The frame starts at y = 10 and is 5 high, so this is its upper-left corner.
        EXPECT_EQ(s.cv.GetPixel(s.g.PixX(-10), s.g.PixY(15)), c.expect) << "image frame";
        EXPECT_EQ(s.cv.GetPixel(s.g.PixX(0), s.g.PixY(-20)), kBlack);
    }
}

struct FilterCase {
    const char* name;
    std::function<void(TJGdata&)> add;
    // The display switches for auxiliary lines, hatch lines and lines that are not solid; false
    // hides.
    bool hojo, hatch, hasen;
    bool drawn;
    // Lines with this index or a higher one are the tool's own; the default leaves none. The cases
    // add a single line, index 0, so 0 makes it an own line and 1 makes it one read before them.
    int32_t ownFrom = INT32_MAX;   // TgraAttribute::OwnLinesFrom
    bool regionPass = false;
};

void AddCircle(TJGdata& jg, TJwwEntAttr a) {
    TJwwEntCircle c;
    c.att = a;
    c.cr = 10;
    Put(jg, kEntCirc, jg.EntCircN, jg.EntCirc, c);
}

// The quarter from 0 to 90 degrees, in degrees as TJwwEntArc wants them.
void AddArcEnt(TJGdata& jg, TJwwEntAttr a) {
    TJwwEntArc c;
    c.att = a;
    c.cr = 10;
    c.he = 1;
    c.ea = 90;
    Put(jg, kEntArc, jg.EntArcN, jg.EntArc, c);
}

void AddSolid(TJGdata& jg, TJwwEntAttr a) {
    TJwwEntSld3 s;
    s.att = a;
    s.x2 = 10, s.y3 = 10;
    Put(jg, kEntSld3, jg.EntSld3N, jg.EntSld3, s);
}

// The given attributes go to the dimension's line alone. The dimension itself keeps a plain pen,
// so that a case tests how the filter treats the line.
void AddDim(TJGdata& jg, TJwwEntAttr lineAtt) {
    TJwwEntDim d;
    d.att = Att(2);
    d.lin = Line(-10, 0, 10, 0, lineAtt);
    Put(jg, kEntDim, jg.EntDimN, jg.EntDim, d);
}

TJwwEntAttr WithAttr(TJwwEntAttr a, int32_t attr) {
    a.Attr = attr;
    return a;
}

// Adds a line across the view.
std::function<void(TJGdata&)> AddLine(TJwwEntAttr a) {
    // The attributes are captured by value because the returned function is called after this one
    // has ended.
    return [a](TJGdata& jg) { Put(jg, kEntLine, jg.EntLineN, jg.EntLine, Line(-10, 0, 10, 0, a)); };
}

TEST(Scene, LineFilter) {
    // A switch does not reach every kind. Attr 1 marks hatching on lines and arcs, but a solid
    // carrying it stays. A dotted dimension line stays when non-solid lines are hidden, yet one in
    // the auxiliary pen goes with the auxiliary lines. For a mark the auxiliary line type does not
    // count. Only line type 1 passes as solid, so type 31 is hidden although it is drawn without
    // gaps.
    const FilterCase cases[] = {
        {"hatch line, hatching hidden", AddLine(WithAttr(Att(2), 1)), true, false, true, false},
        {"hatch line, hatching shown", AddLine(WithAttr(Att(2), 1)), true, true, true, true},
        {"plain line, hatching hidden", AddLine(WithAttr(Att(2), 2)), true, false, true, true},
        {"hatch-marked arc, hatching hidden",
         [](TJGdata& jg) { AddArcEnt(jg, WithAttr(Att(2), 1)); }, true, false, true, false},
        {"hatch-marked solid, hatching hidden",
         [](TJGdata& jg) { AddSolid(jg, WithAttr(Att(2), 1)); }, true, false, true, true},
        {"dotted circle, non-solid hidden", [](TJGdata& jg) { AddCircle(jg, Att(2, 2)); }, true,
         true, false, false},
        {"solid circle, non-solid hidden", [](TJGdata& jg) { AddCircle(jg, Att(2, 1)); }, true,
         true, false, true},
        {"SXF solid type 31 is not type 1", [](TJGdata& jg) { AddArcEnt(jg, Att(2, 31)); }, true,
         true, false, false},
        {"dimension with a dotted line, non-solid hidden",
         [](TJGdata& jg) { AddDim(jg, Att(2, 2)); }, true, true, false, true},
        {"auxiliary pen line, auxiliary hidden", AddLine(Att(9)), false, true, true, false},
        {"auxiliary type line, auxiliary hidden", AddLine(Att(2, 9)), false, true, true, false},
        {"auxiliary pen line, auxiliary shown", AddLine(Att(9)), true, true, true, true},
        {"auxiliary pen point, auxiliary hidden",
         [](TJGdata& jg) {
             TJwwEntPnt p;
             p.att = Att(9);
             Put(jg, kEntPnt, jg.EntPntN, jg.EntPnt, p);
         },
         false, true, true, false},
        {"mark of auxiliary type, auxiliary hidden",
         [](TJGdata& jg) {
             TJwwEntMark m;
             m.att = Att(2, 9);
             m.cod = 5;
             Put(jg, kEntMark, jg.EntMarkN, jg.EntMark, m);
         },
         false, true, true, true},
        {"dimension line in the auxiliary pen, auxiliary hidden",
         [](TJGdata& jg) { AddDim(jg, Att(9)); }, false, true, true, false},
        {"auxiliary pen image, auxiliary hidden",
         [](TJGdata& jg) {
             TJwwEntText t;
             t.att = Att(9);
             t.st = u"^@BMa.bmp,10";
             Put(jg, kEntText, jg.EntTextN, jg.EntText, t);
         },
         false, true, true, false},
        // The tool's own lines (from OwnLinesFrom on): hatching hidden leaves them shown, the
        // region pass leaves them out; the other switches still apply.
        {"own hatch line, hatching hidden", AddLine(WithAttr(Att(2), 1)), true, false, true, true,
         0},
        {"hatch line read before the own ones, hatching hidden", AddLine(WithAttr(Att(2), 1)), true,
         false, true, false, 1},
        {"own hatch line, region pass", AddLine(WithAttr(Att(2), 1)), true, true, true, false, 0,
         true},
        {"line read before the own ones, region pass", AddLine(Att(2)), true, true, true, true, 1,
         true},
        {"own dotted line, non-solid hidden", AddLine(WithAttr(Att(2, 2), 1)), true, false, false,
         false, 0},
        {"own auxiliary pen line, auxiliary hidden", AddLine(WithAttr(Att(9), 1)), false, false,
         true, false, 0},
        {"circle while lines are own, region pass", [](TJGdata& jg) { AddCircle(jg, Att(2)); },
         true, true, true, true, 0, true},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.g.GraAtt.SetDispHojo(c.hojo);
        s.g.GraAtt.DisplayHatch = c.hatch;
        s.g.GraAtt.DisplayHasen = c.hasen;
        s.g.GraAtt.OwnLinesFrom = c.ownFrom;
        s.g.GraAtt.RegionPass = c.regionPass;
        c.add(s.jg);
        s.Draw();
        // The scene holds just this one entity, so any ink at all means that it was drawn.
        EXPECT_EQ(CountInk(s.cv) > 0, c.drawn);
    }
}

// Bottom to top: image frames, solids, lines, circles, arcs, points, marks, dimensions,
// whatever the order of reading.
TEST(Scene, PassOrder) {
    Scene s;
    TJGdata& jg = s.jg;
    // The entities go in from the topmost to the lowest, the reverse of the passes, so drawing
    // them in the order of reading would fail the probes.
    AddDim(jg, Att(102));   // red, along y = 0
    TJwwEntMark m;
    m.att = Att(3);   // green filled square at (-5, 0)
    m.px = -5;
    m.cod = 5;
    m.bai = 2;
    Put(jg, kEntMark, jg.EntMarkN, jg.EntMark, m);
    Put(jg, kEntLine, jg.EntLineN, jg.EntLine, Line(-20, 5, 20, 5, Att(6)));   // blue
    TJwwEntSld4 sq;   // black square (-15, -15)-(15, 15)
    sq.att = Att(2);
    sq.x1 = -15, sq.y1 = -15, sq.x2 = 15, sq.y2 = -15, sq.x3 = 15, sq.y3 = 15, sq.x4 = -15,
    sq.y4 = 15;
    Put(jg, kEntSld4, jg.EntSld4N, jg.EntSld4, sq);
    TJwwEntText img;   // yellow frame, under the square
    img.att = Att(4);
    img.x1 = -25, img.y1 = -25;
    // One number, so a square frame from (-25, -25) to (25, 25), reaching out 10 units beyond the
    // black square on each side.
    img.st = u"^@BMa.bmp,50";
    Put(jg, kEntText, jg.EntTextN, jg.EntText, img);
    s.Draw();
    auto at = [&](double x, double y) { return s.cv.GetPixel(s.g.PixX(x), s.g.PixY(y)); };
    EXPECT_EQ(at(-25, 25), 0x00C0C0u) << "frame corner outside the square";
    EXPECT_EQ(at(10, 10), kBlack) << "solid over the frame's hatch";
    EXPECT_EQ(at(10, 5), kBlue) << "line over the solid";
    // With bai 2 the mark's side is 5, covering y from -2.5 to 2.5. At y = 2 it is clear of the
    // dimension line on y = 0, where the next probe finds both.
    EXPECT_EQ(at(-5, 2), 0x00C000u) << "mark over the solid";
    EXPECT_EQ(at(-5, 0), 0x0000FFu) << "dimension over the mark";
}

struct EscCase {
    int pressedAfter;   // Esc goes down once this line is on the canvas
    // The highest line index still drawn before the stop takes hold.
    int lastDrawn;
    int hiddenLine;   // a line on a hidden layer, or -1
};

// 25 lines, each on its own row; Esc is polled after every drawn line whose index is a
// multiple of 10 and at the end of every pass.
TEST(Scene, EscStopsAfterTheNextTenthEntity) {
    const EscCase cases[] = {
        {5, 10, -1},  {10, 10, -1}, {15, 20, -1},
        {22, 24, -1}, {5, 20, 10},   // a skipped entity is no occasion to poll
    };
    for (const EscCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "after line " << c.pressedAfter);
        Scene s;
        // Index 1 is layer 1 of group 0, which is where the hidden line is put below.
        s.g.GraAtt.jwvLay[1].sta = 3;
        for (int i = 0; i < 25; ++i)
            Put(s.jg, kEntLine, s.jg.EntLineN, s.jg.EntLine,
                Line(-20, 25 - 2 * i, 20, 25 - 2 * i, Att(2, 1, 0, i == c.hiddenLine ? 1 : 0)));
        // Solids are drawn before the lines, circles and points after them. The solid must
        // therefore survive the stop, and the other two must not appear.
        AddSolid(s.jg, Att(6));
        AddCircle(s.jg, Att(3));
        TJwwEntPnt p;
        p.att = Att(2);
        // To the left of the lines, which start at x = -20, and below the last one at y = -23, so
        // that their ink cannot be taken for the point's.
        p.px = -25, p.py = -28;
        Put(s.jg, kEntPnt, s.jg.EntPntN, s.jg.EntPnt, p);
        // The lines are two rows apart, so the pixel at x = 0 belongs to line i alone. The solid
        // beneath is blue and does not pass for a line.
        auto drawn = [&](int i) {
            return s.cv.GetPixel(s.g.PixX(0), s.g.PixY(25 - 2 * i)) == kBlack;
        };
        // The key state is read off the canvas: once the line is there, Esc counts as held at each
        // later poll.
        s.g.EscDown = [&] { return drawn(c.pressedAfter); };
        s.Draw();
        for (int i = 0; i < 25; ++i) {
            if (i != c.hiddenLine) {
                EXPECT_EQ(drawn(i), i <= c.lastDrawn) << "line " << i;
            }
        }
        EXPECT_GT(CountColor(s.cv, kBlue), 0) << "the solid drawn before stays";
        EXPECT_EQ(CountColor(s.cv, 0x00C000), 0) << "no circle after the stop";
        // The point is black like the lines, so its place is searched instead of counting a
        // colour.
        EXPECT_FALSE(InkNear(s.cv, s.g.PixX(-25), s.g.PixY(-28), 2)) << "no point after the stop";
    }
}

TEST(Scene, EscHeldEndsTheFirstPassEvenIfItDrewNothing) {
    Scene s;
    AddCircle(s.jg, Att(2));
    int polls = 0;
    // Reports Esc as down from the first poll on, and counts the polls.
    s.g.EscDown = [&] { return ++polls > 0; };
    s.Draw();
    // The single poll comes at the end of the first pass, which has no entity to draw; the
    // circle's pass is not reached.
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(CountInk(s.cv), 0);
}

// --- skipping what lies outside the view ---------------------------------------------

// One random entity of a kind the redraw may skip, around the origin, in a random layer group.
struct CullCase {
    TJGdata jg;
    // Asks the skip test about the entity. It holds a reference to the entity inside jg, so jg
    // must neither be moved nor get further entities while this is in use.
    std::function<bool(const OffView&)> off;
};

void RandomEntity(std::mt19937& rng, CullCase& c) {
    std::uniform_real_distribution<double> pos(-40, 40), rad(0.5, 30), deg(0, 360), flat(0.2, 2),
        size(0.2, 3);
    std::uniform_int_distribution<int> kind(0, 8), pen(1, 9), lgrp(0, 2), code(-8, 12);
    TJGdata& jg = c.jg;
    const int group = lgrp(rng);
    // Divisors above, at and below 1, so that a skip test which forgets the division, or
    // multiplies instead, is caught.
    jg.LGrpScale[size_t(group)] = group == 0 ? 1 : group == 1 ? 50 : 0.5;
    const double d = jg.LGrpScale[size_t(group)];
    TJwwEntAttr a = Att(pen(rng), 1, group);
    // One entity in four gets a width of its own, 200 * 0.01 = 2 units, to test that the skip
    // allows for ink beside the geometry.
    a.Wid = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 200 : 0;
    // Multiplied by the group scale, so that after the drawer's division the positions lie within
    // -40 to 40 in every group.
    auto P = [&] { return pos(rng) * d; };
    switch (kind(rng)) {
        case 0: {
            const TJwwEntLine& e =
                Put(jg, kEntLine, jg.EntLineN, jg.EntLine, Line(P(), P(), P(), P(), a));
            c.off = [&e](const OffView& o) { return o(e); };
            break;
        }
        case 1: {
            TJwwEntCircle e;
            e.att = a, e.cx = P(), e.cy = P(), e.cr = rad(rng) * d;
            const auto& r = Put(jg, kEntCirc, jg.EntCircN, jg.EntCirc, e);
            c.off = [&r](const OffView& o) { return o(r); };
            break;
        }
        case 2: {
            TJwwEntArc e;
            e.att = a, e.cx = P(), e.cy = P(), e.cr = rad(rng) * d;
            e.sa = deg(rng), e.ea = deg(rng), e.he = flat(rng), e.ka = deg(rng);
            const auto& r = Put(jg, kEntArc, jg.EntArcN, jg.EntArc, e);
            c.off = [&r](const OffView& o) { return o(r); };
            break;
        }
        case 3: {
            TJwwEntPnt e;
            e.att = a, e.px = P(), e.py = P();
            const auto& r = Put(jg, kEntPnt, jg.EntPntN, jg.EntPnt, e);
            c.off = [&r](const OffView& o) { return o(r); };
            break;
        }
        // Marks take two of the nine kinds and come up twice as often as the others, as their
        // extent depends on code, size and angle.
        case 4:
        case 5: {
            TJwwEntMark e;
            e.att = a, e.px = P(), e.py = P(), e.bai = size(rng), e.ang = deg(rng);
            e.cod = code(rng);
            const auto& r = Put(jg, kEntMark, jg.EntMarkN, jg.EntMark, e);
            c.off = [&r](const OffView& o) { return o(r); };
            break;
        }
        case 6: {
            TJwwEntSld3 e;
            e.att = a, e.x1 = P(), e.y1 = P(), e.x2 = P(), e.y2 = P(), e.x3 = P(), e.y3 = P();
            const auto& r = Put(jg, kEntSld3, jg.EntSld3N, jg.EntSld3, e);
            c.off = [&r](const OffView& o) { return o(r); };
            break;
        }
        case 7: {
            TJwwEntSld4 e;
            e.att = a, e.x1 = P(), e.y1 = P(), e.x2 = P(), e.y2 = P(), e.x3 = P(), e.y3 = P();
            e.x4 = P(), e.y4 = P();
            const auto& r = Put(jg, kEntSld4, jg.EntSld4N, jg.EntSld4, e);
            c.off = [&r](const OffView& o) { return o(r); };
            break;
        }
        default: {
            TJwwEntSldD e;
            // The two radii are drawn independently, so the inner one may be the larger.
            e.att = a, e.cx = P(), e.cy = P(), e.cr = rad(rng) * d, e.ri = rad(rng) * d;
            // Converted to radians for the solids; the arc above keeps its angles in degrees.
            e.he = flat(rng), e.ka = deg(rng) * kPi / 180;
            e.sa = deg(rng) * kPi / 180, e.da = deg(rng) * kPi / 180;
            const auto& r = Put(jg, kEntSldO, jg.EntSldON, jg.EntSldO, e);
            c.off = [&r](const OffView& o) { return o(r); };
            break;
        }
    }
}

// The entity drawn alone on a large view gives its pixels; then, for random windows of the
// same scale, whatever the skip test calls outside the window must have no pixel in it.
TEST(ViewCull, WhatIsSkippedHasNoPixelInTheView) {
    // The fixed seed makes the same build meet the same entities on each run, so the entity number
    // in a failure message can be found again.
    std::mt19937 rng(515);
    constexpr int kSize = 400;
    int skipped = 0, windows = 0;
    for (int n = 0; n < 400; ++n) {
        CullCase c;
        RandomEntity(rng, c);
        const double scale = std::uniform_real_distribution<double>(2, 6)(rng);
        UnitGval g;
        SetView(g, kSize, kSize, scale, -kSize / 2 / scale, -kSize / 2 / scale);
        // Print mode changes the pen, so the ink is measured again and the skip test asked again
        // for each mode.
        for (bool print : {false, true}) {
            g.GraAtt.SetPrintMode(print, 0, 0, 0);
            Canvas cv(kSize, kSize);
            c.jg.GLDrawALL(g, cv);
            const PixBox ink = InkBox(cv);
            std::uniform_int_distribution<int> at(0, kSize - 1), len(1, 120);
            for (int k = 0; k < 30; ++k) {
                const int wx = at(rng), wy = at(rng), ww = len(rng), wh = len(rng);
                UnitGval w = g;
                // The copy keeps the print mode and the layers of g. Rows count downwards but y
                // upwards, so the lower edge lies wy + wh rows below the top: at scale 4 and top
                // 50, wy 100 and wh 60 give 50 - 160 / 4 = 10.
                SetView(w, ww, wh, scale, g.VLeft + wx / scale, g.VTop - (wy + wh) / scale);
                // Only a skip is checked. An entity kept without need costs time but loses no ink,
                // so it is no failure here.
                if (!c.off(OffView{c.jg, w, ViewBox(w)})) continue;
                ++skipped;
                // The whole box around the ink must miss the window, which asks more than that no
                // inked pixel lies in it. An entity that left no ink passes.
                const bool apart = ink.empty() || ink.right < wx || ink.left > wx + ww - 1 ||
                                   ink.bottom < wy || ink.top > wy + wh - 1;
                EXPECT_TRUE(apart) << "entity " << n << " pixels " << ink << " window (" << wx
                                   << "," << wy << ") " << ww << "x" << wh;
            }
            // Goes up once per entity and mode, not per window: 800 in all, so the bound below
            // asks for more than 4000 skips out of 24000 windows.
            ++windows;
        }
    }
    // Most random windows miss a single entity: the test must see the skip at work.
    EXPECT_GT(skipped, windows * 5);
}

}   // namespace
