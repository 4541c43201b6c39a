// The area label: its text (digits, rounding, the 帖 count), and its place in generated rooms
// checked against a geometry of the test's own (polygons and exact circles, even-odd) and a
// brute-force search over a grid of candidate centres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "hatch/area_label.h"
#include "util/text_unit.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(AreaLabelText, DigitsRoundingAndMats) {
    struct Case {
        double m2;
        int decimals;
        bool jo;
        std::u16string want;
    };
    const Case cases[] = {
        {0, 0, true, u"0㎡（0.0帖）"},
        {0, 2, false, u"0.00㎡"},
        {0, 4, false, u"0.0000㎡"},
        {1.62, 2, true, u"1.62㎡（1.0帖）"},
        {1.62, 0, false, u"2㎡"},
        {7.85, 0, true, u"8㎡（4.8帖）"},
        {7.85, 2, false, u"7.85㎡"},
        {7.85, 2, true, u"7.85㎡（4.8帖）"},
        {7.85, 4, true, u"7.8500㎡（4.8帖）"},
        {1e6, 0, false, u"1000000㎡"},
        {1e6, 2, true, u"1000000.00㎡（617284.0帖）"},
        {1e6, 4, false, u"1000000.0000㎡"},
        // Halves go away from zero on the decimal the area stands for, though the nearest
        // double of 1.005 or 2.675 lies below it.
        {0.005, 2, false, u"0.01㎡"},
        {1.005, 2, false, u"1.01㎡"},
        {2.675, 2, true, u"2.68㎡（1.7帖）"},
        {0.125, 2, false, u"0.13㎡"},
        {0.0049, 2, false, u"0.00㎡"},
        {9.995, 2, false, u"10.00㎡"},
        {9.5, 0, false, u"10㎡"},
        {0.00005, 4, false, u"0.0001㎡"},
        {0.00004999, 4, false, u"0.0000㎡"},
        {0.081, 2, true, u"0.08㎡（0.1帖）"},   // 0.05 帖
        {8.1, 1, true, u"8.1㎡（5.0帖）"},
        {1e20, 0, false, u"100000000000000000000㎡"},
        // Digits beyond 0..4 are clamped.
        {7.85, -3, false, u"8㎡"},
        {7.85, 9, false, u"7.8500㎡"},
        // No area, no label.
        {std::nan(""), 2, true, u""},
        {-1, 2, true, u""},
        {-1e-9, 0, false, u""},
        {kInf, 2, false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m2 << " m2, " << c.decimals << " digits, jo " << c.jo);
        EXPECT_EQ(Utf16ToUtf8(AreaLabelText(c.m2, c.decimals, c.jo)), Utf16ToUtf8(c.want));
    }
}

// ---- The test's own geometry: the region as polygons and circles, inside by even-odd.

struct Circle {
    GeoPoint o;
    double r;
};

struct Room {
    std::vector<std::vector<GeoPoint>> polys;   // [0] the outer wall, then islands
    std::vector<Circle> circles;                // islands
    std::vector<std::array<GeoPoint, 4>> texts;
};

struct Rect {
    double x1, y1, x2, y2;
};

Rect LabelBox(GeoPoint c, double w, double h) {
    return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
}

double Cross(GeoPoint o, GeoPoint a, GeoPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double PointSegment(GeoPoint p, GeoPoint a, GeoPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

double PointRect(GeoPoint p, const Rect& r) {
    return std::hypot(std::max({r.x1 - p.x, p.x - r.x2, 0.0}),
                      std::max({r.y1 - p.y, p.y - r.y2, 0.0}));
}

// Closed segments meet (touching counts).
bool SegmentsMeet(GeoPoint a, GeoPoint b, GeoPoint c, GeoPoint d) {
    const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return PointSegment(c, a, b) == 0 || PointSegment(d, a, b) == 0 || PointSegment(a, c, d) == 0 ||
           PointSegment(b, c, d) == 0;
}

std::array<GeoPoint, 4> Corners(const Rect& r) {
    return {GeoPoint{r.x1, r.y1}, GeoPoint{r.x2, r.y1}, GeoPoint{r.x2, r.y2}, GeoPoint{r.x1, r.y2}};
}

bool InsideRoom(const Room& room, GeoPoint p) {
    bool in = false;
    for (const auto& poly : room.polys)
        for (size_t i = 0, n = poly.size(); i < n; ++i) {
            const GeoPoint a = poly[i], b = poly[(i + 1) % n];
            if ((a.y > p.y) != (b.y > p.y) && a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y) > p.x)
                in = !in;
        }
    for (const Circle& c : room.circles) in ^= std::hypot(p.x - c.o.x, p.y - c.o.y) < c.r;
    return in;
}

// Distance between the box and a segment; 0 when they meet.
double RectSegment(const Rect& r, GeoPoint a, GeoPoint b) {
    const auto k = Corners(r);
    double d = std::min(PointRect(a, r), PointRect(b, r));
    for (int i = 0; i < 4; ++i) {
        if (SegmentsMeet(k[i], k[(i + 1) % 4], a, b)) return 0;
        d = std::min(d, PointSegment(k[i], a, b));
    }
    return d;
}

// Distance between the box and a circle's rim; 0 when the rim meets it.
double RectRim(const Rect& r, const Circle& c) {
    double far = 0;
    for (const GeoPoint& k : Corners(r)) far = std::max(far, std::hypot(k.x - c.o.x, k.y - c.o.y));
    const double near = PointRect(c.o, r);
    return c.r < near ? near - c.r : c.r > far ? c.r - far : 0;
}

bool InQuad(const std::array<GeoPoint, 4>& q, GeoPoint p) {
    int pos = 0, neg = 0;
    for (int i = 0; i < 4; ++i) {
        const double s = Cross(q[i], q[(i + 1) % 4], p);
        pos += s > 0, neg += s < 0;
    }
    return pos == 0 || neg == 0;
}

// Distance between the box and a (convex) text box; 0 when they overlap or touch.
double RectQuad(const Rect& r, const std::array<GeoPoint, 4>& q) {
    double d = kInf;
    for (int i = 0; i < 4; ++i) {
        if (InQuad(q, Corners(r)[i])) return 0;
        d = std::min(d, RectSegment(r, q[i], q[(i + 1) % 4]));
    }
    return d;
}

// The label box's clearance when it fits (inside the region, clear of every text box);
// -1 when it does not.
double Clearance(const Room& room, GeoPoint c, double w, double h) {
    if (!InsideRoom(room, c)) return -1;
    const Rect r = LabelBox(c, w, h);
    double d = kInf;
    for (const auto& poly : room.polys)
        for (size_t i = 0; i < poly.size() && d > 0; ++i)
            d = std::min(d, RectSegment(r, poly[i], poly[(i + 1) % poly.size()]));
    for (const Circle& k : room.circles) d = std::min(d, RectRim(r, k));
    for (const auto& t : room.texts) d = std::min(d, RectQuad(r, t));
    return d > 0 ? d : -1;
}

// The box tested the plain way: its corners and edge middles inside, none of its edges meeting
// a region edge or rim, no island wholly within it, no text box overlapping it.
void ExpectBoxFits(const Room& room, GeoPoint c, double w, double h) {
    const Rect r = LabelBox(c, w, h);
    const auto k = Corners(r);
    for (int i = 0; i < 4; ++i) {
        const GeoPoint a = k[i], b = k[(i + 1) % 4], m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        EXPECT_TRUE(InsideRoom(room, a)) << "corner " << i;
        EXPECT_TRUE(InsideRoom(room, m)) << "edge middle " << i;
        for (const auto& poly : room.polys)
            for (size_t e = 0; e < poly.size(); ++e)
                EXPECT_FALSE(SegmentsMeet(a, b, poly[e], poly[(e + 1) % poly.size()]));
        for (const Circle& o : room.circles) {
            const double near = PointSegment(o.o, a, b);
            const double far = std::max(std::hypot(a.x - o.o.x, a.y - o.o.y),
                                        std::hypot(b.x - o.o.x, b.y - o.o.y));
            EXPECT_FALSE(near <= o.r && o.r <= far) << "edge " << i << " meets a rim";
        }
    }
    for (const auto& poly : room.polys)
        for (const GeoPoint& p : poly) EXPECT_GT(PointRect(p, r), 0) << "island vertex inside";
    for (const Circle& o : room.circles) {
        EXPECT_GT(RectRim(r, o), 0) << "rim meets the box";
        EXPECT_GT(PointRect(o.o, r), 0) << "circle inside the box";
    }
    for (const auto& t : room.texts) EXPECT_GT(RectQuad(r, t), 0) << "overlaps a text box";
}

// The room as the hatch would hand it over: straight edges, circles as arc pieces (either way
// round, from any angle), islands' role set.
ExactRegion RegionOf(const Room& room, std::mt19937& rng) {
    ExactRegion region;
    for (size_t p = 0; p < room.polys.size(); ++p) {
        RegionLoop loop;
        loop.role = p == 0 ? LoopRole::Outer : LoopRole::Island;
        const auto& poly = room.polys[p];
        for (size_t i = 0; i < poly.size(); ++i)
            loop.edges.push_back(
                {.kind = EdgeKind::Entity, .a = poly[i], .b = poly[(i + 1) % poly.size()]});
        region.loops.push_back(loop);
    }
    for (const Circle& c : room.circles) {
        const double tilt = std::uniform_real_distribution<double>(-kPi, kPi)(rng);
        const double dir = rng() % 2 ? 1 : -1,
                     from = std::uniform_real_distribution<double>(0, 6)(rng);
        const int pieces = int(rng() % 4) + 1;
        region.arcs.push_back(MakeArc(c.o.x, c.o.y, c.r, 1, tilt, 0, 2 * kPi));
        FinishPrim(region.arcs.back());
        RegionLoop loop;
        loop.role = LoopRole::Island;
        for (int i = 0; i < pieces; ++i) {
            RegionEdge e{.kind = EdgeKind::Entity, .arc = int32_t(region.arcs.size() - 1)};
            e.ta = from + dir * 2 * kPi * i / pieces,
            e.tb = from + dir * 2 * kPi * (i + 1) / pieces;
            e.a = ArcPointAt(region.arcs.back(), e.ta), e.b = ArcPointAt(region.arcs.back(), e.tb);
            loop.edges.push_back(e);
        }
        region.loops.push_back(loop);
    }
    // A text box's loop is no boundary: one across the whole room must change nothing.
    RegionLoop text;
    text.role = LoopRole::TextBox;
    const auto& outer = room.polys[0];
    text.edges.push_back({.kind = EdgeKind::TextBox, .a = outer[0], .b = outer[outer.size() / 2]});
    text.edges.push_back({.kind = EdgeKind::TextBox, .a = outer[outer.size() / 2], .b = outer[0]});
    region.loops.push_back(text);
    region.minX = region.minY = kInf, region.maxX = region.maxY = -kInf;
    for (const GeoPoint& p : outer)
        region.minX = std::min(region.minX, p.x), region.maxX = std::max(region.maxX, p.x),
        region.minY = std::min(region.minY, p.y), region.maxY = std::max(region.maxY, p.y);
    return region;
}

// ---- Generated rooms.

double Uni(std::mt19937& rng, double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng);
}

// A rectangle with a notch cut out of some corners (counter-clockwise), or a star-shaped
// polygon; `size` its smaller extent.
std::vector<GeoPoint> Outline(std::mt19937& rng, double& size) {
    std::vector<GeoPoint> p;
    if (rng() % 2) {
        const double W = Uni(rng, 3000, 9000), H = Uni(rng, 3000, 9000);
        size = std::min(W, H);
        double nx[4], ny[4];
        bool notch[4];
        for (int k = 0; k < 4; ++k)
            notch[k] = rng() % 2, nx[k] = Uni(rng, 0.1, 0.4) * W, ny[k] = Uni(rng, 0.1, 0.4) * H;
        auto corner = [&](int k, GeoPoint at, GeoPoint in1, GeoPoint in2) {
            if (!notch[k]) return p.push_back(at);
            p.push_back(in1), p.push_back({in1.x + in2.x - at.x, in1.y + in2.y - at.y}),
                p.push_back(in2);
        };
        corner(0, {0, 0}, {0, ny[0]}, {nx[0], 0});
        corner(1, {W, 0}, {W - nx[1], 0}, {W, ny[1]});
        corner(2, {W, H}, {W, H - ny[2]}, {W - nx[2], H});
        corner(3, {0, H}, {nx[3], H}, {0, H - ny[3]});
    } else {
        const int n = 5 + int(rng() % 20);
        const double R = Uni(rng, 2000, 5000);
        size = R;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * kPi * (i + Uni(rng, -0.3, 0.3)) / n;
            const double r = R * Uni(rng, 0.35, 1);
            p.push_back({r * std::cos(a), r * std::sin(a)});
        }
    }
    return p;
}

GeoPoint Turned(GeoPoint p, double a, GeoPoint by) {
    return {by.x + p.x * std::cos(a) - p.y * std::sin(a),
            by.y + p.x * std::sin(a) + p.y * std::cos(a)};
}

// A point inside the outer wall (drawn from its box until one is).
GeoPoint PointInside(std::mt19937& rng, const std::vector<GeoPoint>& outer) {
    Room wall{{outer}, {}, {}};
    double x1 = kInf, y1 = kInf, x2 = -kInf, y2 = -kInf;
    for (const GeoPoint& q : outer)
        x1 = std::min(x1, q.x), x2 = std::max(x2, q.x), y1 = std::min(y1, q.y),
        y2 = std::max(y2, q.y);
    for (;;) {
        const GeoPoint p{Uni(rng, x1, x2), Uni(rng, y1, y2)};
        if (InsideRoom(wall, p)) return p;
    }
}

Room MakeRoom(std::mt19937& rng, double& size) {
    Room room;
    std::vector<GeoPoint> outer = Outline(rng, size);
    const double turn = Uni(rng, -kPi, kPi);
    const GeoPoint by{Uni(rng, -50000, 50000), Uni(rng, -50000, 50000)};
    for (GeoPoint& q : outer) q = Turned(q, turn, by);
    room.polys.push_back(outer);
    const int islands = int(rng() % 21);
    for (int i = 0; i < islands; ++i) {
        const GeoPoint o = PointInside(rng, outer);
        const double r = size * Uni(rng, 0.02, 0.08);
        if (rng() % 2) {
            room.circles.push_back({o, r});
            continue;
        }
        const int n = 3 + int(rng() % 4);
        const double a0 = Uni(rng, 0, 2 * kPi);
        std::vector<GeoPoint> poly;
        for (int k = 0; k < n; ++k)
            poly.push_back(Turned({r * Uni(rng, 0.5, 1), 0}, a0 + 2 * kPi * k / n, o));
        room.polys.push_back(poly);
    }
    const int texts = int(rng() % 11);
    for (int i = 0; i < texts; ++i) {
        const GeoPoint o = PointInside(rng, outer);
        const double tw = size * Uni(rng, 0.05, 0.25), th = size * Uni(rng, 0.02, 0.06);
        const double a = rng() % 2 ? turn : Uni(rng, -kPi, kPi);
        std::array<GeoPoint, 4> t = {
            Turned({-tw / 2, -th / 2}, a, o), Turned({tw / 2, -th / 2}, a, o),
            Turned({tw / 2, th / 2}, a, o), Turned({-tw / 2, th / 2}, a, o)};
        if (rng() % 2) std::reverse(t.begin(), t.end());
        room.texts.push_back(t);
    }
    return room;
}

// The best clearance over a grid of candidate centres across the outer wall's box and where
// it was found; -1 when no candidate fits.
struct Brute {
    double best = -1;
    GeoPoint at;
};

Brute BruteBest(const Room& room, double w, double h, int steps) {
    double x1 = kInf, y1 = kInf, x2 = -kInf, y2 = -kInf;
    for (const GeoPoint& q : room.polys[0])
        x1 = std::min(x1, q.x), x2 = std::max(x2, q.x), y1 = std::min(y1, q.y),
        y2 = std::max(y2, q.y);
    Brute out;
    for (int j = 0; j <= steps; ++j)
        for (int i = 0; i <= steps; ++i) {
            const GeoPoint c{x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * j / steps};
            const double d = Clearance(room, c, w, h);
            if (d > out.best) out = {d, c};
        }
    return out;
}

// Places a w x h label and checks it against `known`, the best clearance some centres were
// seen to give (no more than the best there is). Returns whether it was placed.
bool CheckPlacement(const Room& room, const ExactRegion& region, double w, double h, double known) {
    GeoPoint c;
    const bool placed = AreaLabelPlace(region, room.texts, w, h, c);
    const double prec = std::min(w, h) / 100;
    EXPECT_TRUE(InsideRoom(room, c)) << c.x << ", " << c.y;
    if (placed) {
        ExpectBoxFits(room, c, w, h);
        EXPECT_GE(Clearance(room, c, w, h), 0.9 * known - prec) << "seen " << known;
    } else {
        // A fit seen is a real one: only one within the search's precision may be missed.
        EXPECT_LE(known, 2 * prec);
    }
    return placed;
}

TEST(AreaLabelPlace, GeneratedRoomsAgainstBruteForce) {
    std::mt19937 rng(20240611);
    int fits = 0, none = 0, tight = 0;
    for (int round = 0; round < 160; ++round) {
        double size = 0;
        const Room room = MakeRoom(rng, size);
        const ExactRegion region = RegionOf(room, rng);
        // From a small label to one nearly the room's size, wide or nearly square.
        const double w = size * std::exp(Uni(rng, std::log(0.03), std::log(0.95)));
        const double h = w * Uni(rng, 0.15, 1);
        SCOPED_TRACE(testing::Message() << "round " << round << ", label " << w << " x " << h);
        const Brute brute = BruteBest(room, w, h, 80);
        (CheckPlacement(room, region, w, h, brute.best) ? fits : none)++;
        if (brute.best <= 0) continue;
        // Grown by nearly all the room it had on every side, the label still fits at the
        // brute force's best centre, with little to spare.
        const double grow = 0.9 * brute.best / std::sqrt(2.0);
        const double tw = w + 2 * grow, th = h + 2 * grow;
        const double margin = Clearance(room, brute.at, tw, th);
        SCOPED_TRACE(testing::Message()
                     << "grown to " << tw << " x " << th << ", margin " << margin);
        ASSERT_GT(margin, 0);
        tight += CheckPlacement(room, region, tw, th, margin);
    }
    // Both answers were put to the test.
    EXPECT_GT(fits, 30);
    EXPECT_GT(none, 10);
    EXPECT_GT(tight, 30);
}

// A room lined with columns and texts along its walls, free in the middle: the label goes into
// the middle, at least its own height from everything, however the room lies on the sheet (the
// label stays upright, so the middle is roomy enough for it at any angle).
TEST(AreaLabelPlace, FreeMiddleOfACrowdedRoom) {
    struct Case {
        double turn, x, y;
    };
    const Case cases[] = {{0, 0, 0}, {kPi / 6, 12000, -3000}, {2.0, -80000, 45000}, {kPi, 5, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << k.turn);
        const GeoPoint by{k.x, k.y};
        auto at = [&](double x, double y) { return Turned({x, y}, k.turn, by); };
        Room room;
        room.polys.push_back({at(0, 0), at(7000, 0), at(7000, 5000), at(0, 5000)});
        // Columns below and above the free middle [1800, 5200] x [900, 4100].
        for (double x = 1000; x <= 6000; x += 1000)
            room.circles.push_back({at(x, 700), 200}), room.circles.push_back({at(x, 4300), 200});
        // Texts to its left and right, and one by the top wall.
        room.texts.push_back({at(300, 2000), at(1800, 2000), at(1800, 3000), at(300, 3000)});
        room.texts.push_back({at(6700, 3000), at(5200, 3000), at(5200, 2000), at(6700, 2000)});
        room.texts.push_back({at(200, 4550), at(2500, 4550), at(2500, 4850), at(200, 4850)});
        std::mt19937 rng(7);
        const ExactRegion region = RegionOf(room, rng);
        const double w = 1500, h = 500;
        GeoPoint c;
        ASSERT_TRUE(AreaLabelPlace(region, room.texts, w, h, c));
        // In the room's own frame the label's corners lie within the free middle.
        for (const GeoPoint& q : Corners(LabelBox(c, w, h))) {
            const GeoPoint u = Turned({q.x - by.x, q.y - by.y}, -k.turn, {0, 0});
            EXPECT_GT(u.x, 1800);
            EXPECT_LT(u.x, 5200);
            EXPECT_GT(u.y, 900);
            EXPECT_LT(u.y, 4100);
        }
        EXPECT_GE(Clearance(room, c, w, h), h);
    }
}

// A round room, its wall arcs of one circle (split anywhere, turned by any tilt): the label
// goes to the middle, clearing the wall by the radius less its half
// diagonal; a label whose diagonal exceeds the diameter has no place.
TEST(AreaLabelPlace, RoundRoomCentresTheLabel) {
    const double R = 2500;
    const GeoPoint o{31000, -7000};
    struct Case {
        double w, h;
        int pieces;
        double tilt;
    };
    const double d = 2 * R / std::sqrt(2.0);   // the side of the square that just fits
    const Case cases[] = {
        {100, 40, 1, 0},
        {1800, 900, 3, 0.4},
        {3000, 1200, 7, -2},
        {d * 0.98, d * 0.98, 2, 1},
        {d * 1.002, d * 1.002, 4, 0},
        {2 * R + 1, 10, 5, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " in " << c.pieces << " arcs");
        ExactRegion region;
        region.arcs.push_back(MakeArc(o.x, o.y, R, 1, c.tilt, 0, 2 * kPi));
        FinishPrim(region.arcs[0]);
        RegionLoop loop;
        for (int i = 0; i < c.pieces; ++i) {
            RegionEdge e{.kind = EdgeKind::Entity, .arc = 0};
            e.ta = 1 - 2 * kPi * i / c.pieces, e.tb = 1 - 2 * kPi * (i + 1) / c.pieces;
            e.a = ArcPointAt(region.arcs[0], e.ta), e.b = ArcPointAt(region.arcs[0], e.tb);
            loop.edges.push_back(e);
        }
        region.loops.push_back(loop);
        const double half = std::hypot(c.w, c.h) / 2, prec = std::min(c.w, c.h) / 100;
        GeoPoint at;
        const bool placed = AreaLabelPlace(region, {}, c.w, c.h, at);
        EXPECT_LT(std::hypot(at.x - o.x, at.y - o.y), R);
        EXPECT_EQ(placed, half < R);
        if (!placed) continue;
        // Within the search's precision of the best clearance: hardly off the middle.
        EXPECT_LT(std::hypot(at.x - o.x, at.y - o.y), 4 * prec);
        const Room round{{}, {{o, R}}, {}};
        const Rect box = LabelBox(at, c.w, c.h);
        EXPECT_NEAR(RectRim(box, round.circles[0]), R - half, 2 * prec);
    }
}

// A hair-thin label in a round room of a hundred arc pieces asks for chords finer than any
// budget: the search stops at its bound of work and still gives a place inside, clear of the
// wall, near the middle.
TEST(AreaLabelPlace, HairThinLabelInARoundRoomOfManyArcs) {
    const double R = 2500;
    const GeoPoint o{-400, 900};
    ExactRegion region;
    region.arcs.push_back(MakeArc(o.x, o.y, R, 1, 0.3, 0, 2 * kPi));
    FinishPrim(region.arcs[0]);
    RegionLoop loop;
    for (int i = 0; i < 100; ++i) {
        RegionEdge e{.kind = EdgeKind::Entity, .arc = 0};
        e.ta = 2 * kPi * i / 100, e.tb = 2 * kPi * (i + 1) / 100;
        e.a = ArcPointAt(region.arcs[0], e.ta), e.b = ArcPointAt(region.arcs[0], e.tb);
        loop.edges.push_back(e);
    }
    region.loops.push_back(loop);
    for (const double h : {1e-9, 1e-3}) {
        SCOPED_TRACE(h);
        GeoPoint at;
        ASSERT_TRUE(AreaLabelPlace(region, {}, 1500, h, at));
        EXPECT_LT(std::hypot(at.x - o.x, at.y - o.y), R / 10);
        const Room round{{}, {{o, R}}, {}};
        EXPECT_GT(RectRim(LabelBox(at, 1500, h), round.circles[0]), 0);
    }
}

// Rooms at the edge of what a double holds: a box whose size overflows, a room far from the
// origin with a text far off it. The grid's cell numbers are clamped before they become ints
// (converting first is undefined), and whatever place is found is a finite point.
TEST(AreaLabelPlace, RoomsAtTheEdgeOfTheDoubles) {
    std::mt19937 rng(5);
    const double M = 1e308;
    const Room rooms[] = {
        {{{{-M, -M}, {M, -M}, {M, M}, {-M, M}}}, {}, {}},
        {{{{1e300, -1e300}, {1.5e300, -1e300}, {1.5e300, 1e299}, {1e300, 1e299}}}, {}, {}},
        {{{{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}}, {}, {}},
    };
    const std::vector<std::array<GeoPoint, 4>> texts = {
        {GeoPoint{-M, 0}, GeoPoint{-M + 1e292, 0}, GeoPoint{-M + 1e292, 1}, GeoPoint{-M, 1}},
        {GeoPoint{1e307, 1e307}, GeoPoint{1.1e307, 1e307}, GeoPoint{1.1e307, 1.1e307},
         GeoPoint{1e307, 1.1e307}}};
    for (const Room& room : rooms)
        for (const double w : {1e-300, 1.0, 1e300}) {
            GeoPoint at{0, 0};
            AreaLabelPlace(RegionOf(room, rng), texts, w, w / 2, at);
            EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << w;
        }
}

TEST(AreaLabelPlace, NothingToPlaceIn) {
    std::mt19937 rng(3);
    const Room square{{{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}}, {}, {}};
    struct Case {
        const char* name;
        ExactRegion region;
        double w, h;
    };
    ExactRegion textOnly;
    textOnly.loops.push_back({.role = LoopRole::TextBox,
                              .edges = {{.a = {0, 0}, .b = {9, 0}}, {.a = {9, 0}, .b = {0, 0}}}});
    const Case cases[] = {
        {"no loops", ExactRegion{}, 10, 10},
        {"a text box's loop only", textOnly, 10, 10},
        {"a label wider than the room", RegionOf(square, rng), 1000.5, 10},
        {"a label taller than the room", RegionOf(square, rng), 10, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeoPoint at{-1, -1};
        EXPECT_FALSE(AreaLabelPlace(c.region, {}, c.w, c.h, at));
        if (!c.region.Empty() && c.region.loops[0].role == LoopRole::Outer) {
            EXPECT_TRUE(InsideRoom(square, at));
        }
    }
}

}   // namespace
