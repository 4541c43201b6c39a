// The colour fill's solids: each point of the region in exactly one, none outside it, their
// areas adding up to the region's, each a convex triangle or quadrilateral.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include "hatch/region_fill.h"

namespace {

constexpr double kPi = std::numbers::pi;
using Poly = std::vector<GeoPoint>;

double Cross(GeoPoint o, GeoPoint a, GeoPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Signed, measured from the first point so that far coordinates keep their digits.
double PolyArea(const Poly& p) {
    double s = 0;
    for (size_t i = 1; i + 1 < p.size(); ++i) s += Cross(p[0], p[i], p[i + 1]);
    return s / 2;
}

Poly Corners(const FillSolid& s) { return Poly(s.p, s.p + std::clamp(s.n, 0, 4)); }

double SegmentDistance(GeoPoint p, GeoPoint a, GeoPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double PolyDistance(const Poly& p, GeoPoint q) {
    double d = HUGE_VAL;
    for (size_t i = 0; i < p.size(); ++i)
        d = std::min(d, SegmentDistance(q, p[i], p[(i + 1) % p.size()]));
    return d;
}

bool InPoly(const Poly& p, GeoPoint q) {
    bool in = false;
    for (size_t i = 0; i < p.size(); ++i) {
        const GeoPoint a = p[i], b = p[(i + 1) % p.size()];
        if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

RegionLoop StraightLoop(const Poly& pts, LoopRole role = LoopRole::Outer) {
    RegionLoop l;
    l.role = role;
    for (size_t i = 0; i < pts.size(); ++i) {
        RegionEdge e;
        e.kind = role == LoopRole::TextBox ? EdgeKind::TextBox : EdgeKind::Entity;
        e.a = pts[i], e.b = pts[(i + 1) % pts.size()];
        l.edges.push_back(e);
    }
    l.area = PolyArea(pts);
    return l;
}

int AddEllipse(ExactRegion& r, GeoPoint c, double radius, double flat, double tilt) {
    r.arcs.push_back(MakeArc(c.x, c.y, radius, flat, tilt, 0, 2 * kPi));
    FinishPrim(r.arcs.back());
    return int(r.arcs.size()) - 1;
}

// Along the ellipse r.arcs[arc] in `pieces` pieces from t0 over `sweep`, closed by a straight
// edge unless the sweep is a whole turn.
RegionLoop ArcLoop(const ExactRegion& r, int arc, int pieces, double t0, double sweep,
                   LoopRole role) {
    const GeoPrim& p = r.arcs[size_t(arc)];
    RegionLoop l;
    l.role = role;
    for (int i = 0; i < pieces; ++i) {
        RegionEdge e;
        e.kind = EdgeKind::Entity;
        e.arc = arc;
        e.ta = t0 + sweep * i / pieces, e.tb = t0 + sweep * (i + 1) / pieces;
        e.a = ArcPointAt(p, e.ta), e.b = ArcPointAt(p, e.tb);
        l.edges.push_back(e);
    }
    if (std::fabs(sweep) >= 2 * kPi) {
        l.edges.back().b = l.edges.front().a;
    } else {
        RegionEdge e;
        e.a = l.edges.back().b, e.b = l.edges.front().a;
        l.edges.push_back(e);
    }
    return l;
}

ExactRegion RegionOf(std::vector<RegionLoop> loops) { return {.loops = std::move(loops)}; }

// How many solids hold the point strictly inside.
int Covering(const std::vector<FillSolid>& solids, GeoPoint q) {
    int k = 0;
    for (const FillSolid& s : solids) {
        const Poly c = Corners(s);
        const double turn = PolyArea(c) > 0 ? 1 : -1;
        bool in = true;
        for (size_t i = 0; i < c.size() && in; ++i)
            in = turn * Cross(c[i], c[(i + 1) % c.size()], q) > 0;
        k += in;
    }
    return k;
}

// Each solid a convex triangle or quadrilateral, counter-clockwise, of distinct finite corners
// and positive area; returns the sum of their areas.
double CheckShapes(const std::vector<FillSolid>& solids) {
    double sum = 0;
    for (const FillSolid& s : solids) {
        EXPECT_TRUE(s.n == 3 || s.n == 4) << s.n;
        const Poly c = Corners(s);
        for (size_t i = 0; i < c.size(); ++i) {
            EXPECT_TRUE(std::isfinite(c[i].x) && std::isfinite(c[i].y));
            for (size_t j = i + 1; j < c.size(); ++j)
                EXPECT_FALSE(c[i].x == c[j].x && c[i].y == c[j].y) << "corners " << i << ", " << j;
        }
        int left = 0;   // turns counter-clockwise, none straight
        for (size_t i = 0; i < c.size(); ++i)
            left += Cross(c[i], c[(i + 1) % c.size()], c[(i + 2) % c.size()]) > 0;
        EXPECT_EQ(left, int(c.size()));
        const double a = std::fabs(PolyArea(c));
        EXPECT_GT(a, 0);
        sum += a;
    }
    return sum;
}

// The area two convex polygons share: a clipped by every edge of b, from a's first corner.
double SharedArea(const Poly& a, Poly b) {
    const GeoPoint o = a[0];
    Poly cur;
    for (const GeoPoint p : a) cur.push_back({p.x - o.x, p.y - o.y});
    for (GeoPoint& p : b) p = {p.x - o.x, p.y - o.y};
    if (PolyArea(b) < 0) std::reverse(b.begin(), b.end());
    for (size_t i = 0; i < b.size() && !cur.empty(); ++i) {
        const GeoPoint p = b[i], q = b[(i + 1) % b.size()];
        Poly next;
        for (size_t j = 0; j < cur.size(); ++j) {
            const GeoPoint u = cur[j], v = cur[(j + 1) % cur.size()];
            const double su = Cross(p, q, u), sv = Cross(p, q, v);
            if (su >= 0) next.push_back(u);
            if ((su >= 0) != (sv >= 0)) {
                const double f = su / (su - sv);
                next.push_back({u.x + (v.x - u.x) * f, u.y + (v.y - u.y) * f});
            }
        }
        cur.swap(next);
    }
    return cur.size() >= 3 ? std::fabs(PolyArea(cur)) : 0;
}

// The areas the solids share pairwise (those whose boxes meet).
double OverlapSum(const std::vector<FillSolid>& solids) {
    std::vector<std::array<double, 4>> boxes;
    for (const FillSolid& s : solids) {
        std::array<double, 4> b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (const GeoPoint p : Corners(s))
            b = {std::min(b[0], p.x), std::min(b[1], p.y), std::max(b[2], p.x),
                 std::max(b[3], p.y)};
        boxes.push_back(b);
    }
    double sum = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[j][0] < boxes[i][2] && boxes[i][0] < boxes[j][2] &&
                boxes[j][1] < boxes[i][3] && boxes[i][1] < boxes[j][3])
                sum += SharedArea(Corners(solids[i]), Corners(solids[j]));
    return sum;
}

struct Probe {
    GeoPoint p;
    bool in;
};

// A hand-made region, the area its fill must have, points it must cover once and points it
// must leave alone.
struct HandCase {
    const char* name;
    ExactRegion region;
    FillOptions options;
    double area, areaTol;   // square drawing units
    size_t maxSolids;
    std::vector<Probe> probes;
};

std::vector<HandCase> HandCases() {
    const Poly square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    auto Rect = [](double x1, double y1, double x2, double y2) {
        return Poly{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double R = 50, flat = 0.01;
    const GeoPoint c{1000, -2000};
    ExactRegion disc;
    disc.loops.push_back(
        ArcLoop(disc, AddEllipse(disc, c, R, 1, 0), 1, 0, 2 * kPi, LoopRole::Outer));
    const ExactRegion withText =
        RegionOf({StraightLoop(square), StraightLoop(Rect(2, 2, 4, 3), LoopRole::TextBox)});
    // A five-pointed star drawn in one stroke: its middle is crossed twice, so it is a hole.
    Poly star;
    for (int k = 0; k < 5; ++k)
        star.push_back(
            {10 * std::cos(kPi / 2 + 4 * kPi * k / 5), 10 * std::sin(kPi / 2 + 4 * kPi * k / 5)});
    const double inner = 10 * std::cos(2 * kPi / 5) / std::cos(kPi / 5);
    const double starArea =
        5 * 10 * inner * std::sin(kPi / 5) - 2.5 * inner * inner * std::sin(2 * kPi / 5);
    const double big = 1e12, hair = 1e-7;
    const LoopRole hole = LoopRole::Island;
    // clang-format off
    return {
        {"square", RegionOf({StraightLoop(square)}), {}, 100, 1e-10, 1,
         {{{5, 5}, true}, {{9.9, 0.1}, true}, {{15, 5}, false}, {{-1, -1}, false}}},
        {"square with a square hole touching nothing",
         RegionOf({StraightLoop(square), StraightLoop(Rect(3, 3, 7, 7), hole)}), {}, 84, 1e-10, 4,
         {{{1, 1}, true}, {{5, 8.5}, true}, {{5, 5}, false}}},
        {"island touching the outer loop at its corner",
         RegionOf({StraightLoop(square), StraightLoop({{0, 0}, {4, 2}, {2, 4}}, hole)}), {}, 94,
         1e-10, 8, {{{2, 2}, false}, {{0.5, 3}, true}, {{3, 0.5}, true}, {{9, 9}, true}}},
        {"island touching the outer loop's side at its vertex",
         RegionOf({StraightLoop(square), StraightLoop({{0, 5}, {3, 2}, {6, 5}, {3, 8}}, hole)}), {},
         82, 1e-10, 8, {{{3, 5}, false}, {{0.5, 1}, true}, {{0.5, 9}, true}, {{8, 5}, true}}},
        {"island sharing a stretch of the outer loop's side",
         RegionOf({StraightLoop(square), StraightLoop(Rect(0, 3, 4, 6), hole)}), {}, 88, 1e-10, 6,
         {{{2, 4.5}, false}, {{2, 1}, true}, {{2, 8}, true}, {{6, 4.5}, true}}},
        {"disc of one full-circle arc edge", disc, {flat}, kPi * R * R, 2 * kPi * R * flat, 4096,
         {{c, true}, {{c.x + R - 2 * flat, c.y}, true}, {{c.x + R + 1e-6, c.y}, false}}},
        {"text box under the fill", withText, {}, 100, 1e-10, 4, {{{3, 2.5}, true}}},
        {"text box as a hole", withText, {.textHoles = true}, 98, 1e-10, 4,
         {{{3, 2.5}, false}, {{3, 3.5}, true}}},
        {"empty region", ExactRegion{}, {}, 0, 0, 0, {}},
        {"island with a point that is no number",
         RegionOf({StraightLoop(square), StraightLoop({{3, 3}, {3, nan}, {7, 7}, {7, 3}}, hole)}),
         {}, 100, 1e-10, 1, {{{5, 5}, true}, {{1, 1}, true}}},
        {"only loop with a point that is no number",
         RegionOf({StraightLoop({{0, 0}, {10, 0}, {nan, 10}})}), {}, 0, 0, 0, {}},
        {"self-crossing loop", RegionOf({StraightLoop({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}), {},
         50, 1e-10, 4, {{{2, 5}, true}, {{8, 5}, true}, {{9, 1.5}, true}, {{1, 1.5}, true},
                        {{5, 2}, false}, {{5, 8}, false}}},
        {"five-pointed star in one stroke", RegionOf({StraightLoop(star)}), {}, starArea, 1e-10, 20,
         {{{0, 0}, false}, {{0, 9}, true}, {{0, -9}, false}}},
        {"overlapping loops: what both hold is a hole",
         RegionOf({StraightLoop(Rect(0, 4, 10, 6)), StraightLoop(Rect(3, 0, 7, 10))}), {}, 44,
         1e-10, 6, {{{5, 5}, false}, {{1, 5}, true}, {{9, 5}, true}, {{5, 1}, true}}},
        {"two rooms side by side, one solid each",
         RegionOf({StraightLoop(square), StraightLoop(Rect(3, 20, 7, 30))}), {}, 140, 1e-10, 2,
         {{{1, 1}, true}, {{5, 25}, true}, {{5, 15}, false}}},
        {"repeated points and a spike",
         RegionOf({StraightLoop({{0, 0}, {5, 0}, {5, 0}, {5, -3}, {5, 0}, {10, 0}, {10, 10},
                                 {0, 10}, {0, 0}})}),
         {}, 100, 1e-10, 2, {{{4.3, 6.1}, true}, {{5, -1}, false}}},
        {"thin slanted strip",
         RegionOf({StraightLoop({{0, 0}, {10, 1}, {10, 1 + hair}, {0, hair}})}), {}, 10 * hair,
         1e-15, 1, {{{5, 0.5 + hair / 2}, true}, {{5, 0.5 + 2 * hair}, false}}},
        {"far from the origin", RegionOf({StraightLoop(Rect(big, big, big + 1000, big + 1000))}),
         {}, 1e6, 1e-3, 1, {{{big + 500, big + 500}, true}, {{big - 1, big + 500}, false}}},
        {"tiny", RegionOf({StraightLoop(Rect(0, 0, 1e-6, 1e-6))}), {}, 1e-12, 1e-22, 1,
         {{{5e-7, 5e-7}, true}, {{2e-6, 5e-7}, false}}},
    };
    // clang-format on
}

TEST(DecomposeRegion, HandMadeRegions) {
    for (const HandCase& k : HandCases()) {
        SCOPED_TRACE(k.name);
        const std::vector<FillSolid> solids = DecomposeRegion(k.region, k.options);
        EXPECT_NEAR(CheckShapes(solids), k.area, k.areaTol);
        EXPECT_LE(solids.size(), k.maxSolids);
        EXPECT_EQ(solids.empty(), k.area == 0);
        EXPECT_LE(OverlapSum(solids), 1e-9 * k.area);
        for (const Probe& p : k.probes)
            EXPECT_EQ(Covering(solids, p.p), int(p.in)) << p.p.x << ", " << p.p.y;
        // None a hair wide, not even where the disc's chords meet at one x but for rounding.
        double x1 = HUGE_VAL, x2 = -HUGE_VAL, thinnest = HUGE_VAL;
        for (const FillSolid& s : solids) {
            double lo = HUGE_VAL, hi = -HUGE_VAL;
            for (const GeoPoint q : Corners(s)) lo = std::min(lo, q.x), hi = std::max(hi, q.x);
            x1 = std::min(x1, lo), x2 = std::max(x2, hi), thinnest = std::min(thinnest, hi - lo);
        }
        EXPECT_GT(thinnest, 1e-6 * (x2 - x1));
    }
}

// A generated region in its own frame: the outer polygon and islands clear of each other,
// with what the oracle needs to tell inside from outside without the solids.
struct Island {
    enum Kind { Polygon, Ellipse, Half, Text } kind;
    Poly pts;                                   // Polygon, Text
    GeoPoint c;                                 // Ellipse, Half: centre
    double r = 0, flat = 1, tilt = 0, t0 = 0;   // Half: the arc side from t0 over half a turn
    int pieces = 1;
    bool reverse = false;
    double area = 0;
};

struct Scene {
    Poly outer;
    std::vector<Island> islands;
    double size = 0;
};

// k points about c at jittered angles in turn (gaps under half a turn), radii from lo to hi.
Poly Ring(std::mt19937& rng, int k, GeoPoint c, double lo, double hi) {
    std::uniform_real_distribution<double> u(0, 1);
    Poly p;
    for (int i = 0; i < k; ++i) {
        const double t = 2 * kPi * (i + 0.8 * u(rng)) / k, rad = lo + (hi - lo) * u(rng);
        p.push_back({c.x + rad * std::cos(t), c.y + rad * std::sin(t)});
    }
    return p;
}

// Steps along the bottom and the top over shared x's, at heights of quarter sizes: vertical
// walls, repeated points where two steps have one height, vertices level with each other.
Poly RoomOutline(std::mt19937& rng, double R) {
    const int m = std::uniform_int_distribution<int>(1, 8)(rng);
    std::uniform_int_distribution<int> quarter(2, 4);
    std::vector<double> xs{0}, bottom, top;
    for (int i = 0; i < m; ++i) {
        xs.push_back(xs.back() + std::uniform_real_distribution<double>(0.3, 1)(rng));
        bottom.push_back(-R * quarter(rng) / 4), top.push_back(R * quarter(rng) / 4);
    }
    for (double& x : xs) x = -R + 2 * R * x / xs.back();
    Poly p;
    for (int i = 0; i < m; ++i)
        p.push_back({xs[i], bottom[i]}), p.push_back({xs[i + 1], bottom[i]});
    for (int i = m - 1; i >= 0; --i) p.push_back({xs[i + 1], top[i]}), p.push_back({xs[i], top[i]});
    return p;
}

Island MakeIsland(std::mt19937& rng, GeoPoint c, double rho) {
    std::uniform_real_distribution<double> u(0, 1);
    Island is;
    const double pick = u(rng);
    is.kind = pick < 0.35   ? Island::Polygon
              : pick < 0.7  ? Island::Ellipse
              : pick < 0.85 ? Island::Half
                            : Island::Text;
    is.c = c, is.reverse = u(rng) < 0.5, is.pieces = std::uniform_int_distribution<int>(1, 4)(rng);
    is.tilt = 2 * kPi * u(rng), is.t0 = 2 * kPi * u(rng);
    if (is.kind == Island::Polygon) {
        is.pts = Ring(rng, std::uniform_int_distribution<int>(3, 12)(rng), c, rho, rho);
    } else if (is.kind == Island::Text) {
        const double phi = 0.2 + 1.1 * u(rng), w = rho * std::cos(phi), h = rho * std::sin(phi);
        const double ct = std::cos(is.tilt), st = std::sin(is.tilt);
        const GeoPoint corners[] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
        for (const GeoPoint k : corners)
            is.pts.push_back({c.x + ct * k.x - st * k.y, c.y + st * k.x + ct * k.y});
    } else {
        is.flat = (0.3 + 1.3 * u(rng)) * (u(rng) < 0.3 ? -1 : 1);
        is.r = rho / std::max(1.0, std::fabs(is.flat));
        is.area = kPi * is.r * is.r * std::fabs(is.flat) / (is.kind == Island::Half ? 2 : 1);
    }
    if (!is.pts.empty()) {
        if (is.reverse) std::reverse(is.pts.begin(), is.pts.end());
        is.area = std::fabs(PolyArea(is.pts));
    }
    return is;
}

Scene MakeScene(std::mt19937& rng, bool room) {
    std::uniform_real_distribution<double> u(0, 1);
    Scene s;
    s.size = 20 * std::pow(250.0, u(rng));
    s.outer =
        room ? RoomOutline(rng, s.size)
             : Ring(rng, std::uniform_int_distribution<int>(5, 40)(rng), {}, 0.35 * s.size, s.size);
    const int want = std::uniform_int_distribution<int>(0, 50)(rng);
    std::vector<std::pair<GeoPoint, double>> discs;
    const double margin = 1e-3 * s.size;
    for (int tries = 0; tries < 60 * want && int(discs.size()) < want; ++tries) {
        const GeoPoint c{s.size * (2 * u(rng) - 1), s.size * (2 * u(rng) - 1)};
        const double rho = s.size * (0.02 + 0.18 * u(rng));
        if (!InPoly(s.outer, c) || PolyDistance(s.outer, c) < rho + margin) continue;
        bool clear = true;
        for (const auto& [d, dr] : discs)
            clear = clear && std::hypot(c.x - d.x, c.y - d.y) >= rho + dr + margin;
        if (!clear) continue;
        discs.push_back({c, rho});
        s.islands.push_back(MakeIsland(rng, c, rho));
    }
    return s;
}

// Where an island's ellipse puts q: its radius in the ellipse's own frame (1 on the ellipse)
// and which side of the half's diameter it lies on.
void EllipseFrame(const Island& is, GeoPoint q, double& rad, double& side) {
    const double ct = std::cos(is.tilt), st = std::sin(is.tilt);
    const double dx = q.x - is.c.x, dy = q.y - is.c.y;
    const double u = (ct * dx + st * dy) / is.r, v = (-st * dx + ct * dy) / (is.r * is.flat);
    rad = std::hypot(u, v);
    side = std::cos(is.t0) * v - std::sin(is.t0) * u;
}

// The point of an island's ellipse at parameter t, moved by d along the outward normal.
GeoPoint EllipseOffset(const Island& is, double t, double d) {
    const double ct = std::cos(is.tilt), st = std::sin(is.tilt), b = is.r * is.flat;
    const double nx = std::fabs(b) * std::cos(t), ny = is.r * std::sin(t) * (b < 0 ? -1 : 1);
    const double k = d / std::hypot(nx, ny);
    const double ex = is.r * std::cos(t) + k * nx, ey = b * std::sin(t) + k * ny;
    return {is.c.x + ct * ex - st * ey, is.c.y + st * ex + ct * ey};
}

// How far q lies from the straight edge of a half ellipse, its diameter through t0.
double HalfDiameterDistance(const Island& is, GeoPoint q) {
    return SegmentDistance(q, EllipseOffset(is, is.t0, 0), EllipseOffset(is, is.t0 + kPi, 0));
}

// Ellipses as the outer loop at every flatness, also none or no number: each solid's corners
// lie on or in the ellipse, and every point farther than the flatness inside it is covered.
TEST(DecomposeRegion, ChordsKeepWithinTheFlatness) {
    struct Case {
        double r, flat, tilt, flatness;
        int pieces;
        double sweep;   // of the pieces together; more than a turn is the whole ellipse once
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {100, 1, 0, 0.5, 1, 2 * kPi},        {100, 0.4, 0.7, 0.01, 3, 2 * kPi},
        {100, -1.7, 2.1, 1e-3, 2, -2 * kPi}, {100, 1, 0, 0, 1, 2 * kPi},
        {100, 0.5, 1, -3, 4, 2 * kPi},       {100, 0.5, 1, nan, 4, 2 * kPi},
        {100, 1, 0.2, 0.05, 1, 4 * kPi},     {100, 1, 0, 80, 1, 2 * kPi},
        {100, 0.6, 0.3, 1e4, 1, 2 * kPi},
    };
    const GeoPoint c{-3e5, 7e5};
    for (const Case& k : cases) {
        SCOPED_TRACE("flat " + std::to_string(k.flat) + " flatness " + std::to_string(k.flatness));
        ExactRegion region;
        const int arc = AddEllipse(region, c, k.r, k.flat, k.tilt);
        region.loops.push_back(ArcLoop(region, arc, k.pieces, 0.4, k.sweep, LoopRole::Outer));
        const std::vector<FillSolid> solids = DecomposeRegion(region, {k.flatness});
        const Island is{Island::Ellipse, {}, c, k.r, k.flat, k.tilt};
        const double a = k.r, b = k.r * std::fabs(k.flat);
        const double f = k.flatness > 0 ? k.flatness : 1e-4 * 2 * std::max(a, b);
        const double exact = kPi * a * b;
        const double sum = CheckShapes(solids);
        EXPECT_LE(sum, exact * (1 + 1e-12));
        EXPECT_GE(sum, exact - 2 * kPi * std::max(a, b) * f);
        // However coarse the flatness, a chord spans a quarter turn at most.
        EXPECT_GE(sum, 2 * a * b * (1 - 1e-9));
        EXPECT_LE(OverlapSum(solids), 1e-12 * exact);
        for (const FillSolid& s : solids)
            for (const GeoPoint q : Corners(s)) {
                double rad, side;
                EllipseFrame(is, q, rad, side);
                EXPECT_LE(rad, 1 + 1e-9);
            }
        if (1.05 * f >= 0.5 * std::min(a, b) * std::min(a, b) / std::max(a, b)) continue;
        for (int i = 0; i < 64; ++i) {
            const double t = 2 * kPi * (i + 0.29) / 64;
            EXPECT_EQ(Covering(solids, EllipseOffset(is, t, -1.05 * f)), 1) << "t " << t;
        }
    }
}

// 1 inside the region, 0 outside, -1 too near an edge to tell (within `eps`, or within the
// flatness of an arc); from the scene alone.
int Oracle(const Scene& s, bool textHoles, double flatness, double eps, GeoPoint q) {
    if (PolyDistance(s.outer, q) < eps) return -1;
    if (!InPoly(s.outer, q)) return 0;
    for (const Island& is : s.islands) {
        if (is.kind == Island::Text && !textHoles) continue;
        if (!is.pts.empty()) {
            if (PolyDistance(is.pts, q) < eps) return -1;
            if (InPoly(is.pts, q)) return 0;
            continue;
        }
        double rad, side;
        EllipseFrame(is, q, rad, side);
        const double lo = is.r * std::min(1.0, std::fabs(is.flat));
        if (std::fabs(rad - 1) * lo < flatness + eps) return -1;
        if (is.kind == Island::Half) {
            if (HalfDiameterDistance(is, q) < eps) return -1;
            if (rad < 1 && side > 0) return 0;
        } else if (rad < 1) {
            return 0;
        }
    }
    return 1;
}

// Turned by `angle` about the origin, then moved by `off`.
struct Placement {
    double angle;
    GeoPoint off;
    GeoPoint operator()(GeoPoint p) const {
        const double ca = std::cos(angle), sa = std::sin(angle);
        return {off.x + (ca * p.x - sa * p.y), off.y + (sa * p.x + ca * p.y)};
    }
};

// The scene placed, as the hatch's region.
ExactRegion ToRegion(const Scene& s, const Placement& place, bool textHoles, double& area,
                     double& arcLength) {
    auto placed = [&](const Poly& p) {
        Poly out;
        for (const GeoPoint q : p) out.push_back(place(q));
        return out;
    };
    ExactRegion r{.minX = HUGE_VAL, .minY = HUGE_VAL, .maxX = -HUGE_VAL, .maxY = -HUGE_VAL};
    r.loops.push_back(StraightLoop(placed(s.outer)));
    for (const RegionEdge& e : r.loops[0].edges)   // the outline holds every island
        r.minX = std::min(r.minX, e.a.x), r.minY = std::min(r.minY, e.a.y),
        r.maxX = std::max(r.maxX, e.a.x), r.maxY = std::max(r.maxY, e.a.y);
    r.area = std::fabs(PolyArea(s.outer));
    area = r.area, arcLength = 0;
    for (const Island& is : s.islands) {
        if (is.kind == Island::Text) {
            r.loops.push_back(StraightLoop(placed(is.pts), LoopRole::TextBox));
            if (textHoles) area -= is.area;
            continue;
        }
        r.area -= is.area, area -= is.area;
        if (is.kind == Island::Polygon) {
            r.loops.push_back(StraightLoop(placed(is.pts), LoopRole::Island));
            continue;
        }
        const int arc = AddEllipse(r, place(is.c), is.r, is.flat, is.tilt + place.angle);
        const double turn = is.kind == Island::Half ? kPi : 2 * kPi;
        const double t0 = is.reverse && is.kind == Island::Half ? is.t0 + kPi : is.t0;
        r.loops.push_back(
            ArcLoop(r, arc, is.pieces, t0, is.reverse ? -turn : turn, LoopRole::Island));
        arcLength += turn * is.r * std::max(1.0, std::fabs(is.flat));
    }
    return r;
}

// Generated regions: star-shaped outlines and stepped rooms with up to 50 islands (convex
// polygons, ellipses, half ellipses, text boxes) clear of each other, turned by odd angles
// and moved up to 1e6 away. Random points are covered once inside and not at all outside,
// points just beyond the flatness inside an arc hole stay uncovered, the areas add up and no
// two solids share area.
TEST(DecomposeRegion, GeneratedRegionsAreCoveredOnce) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> u(0, 1);
    for (int round = 0; round < 160; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool room = round % 2 == 1;
        const Scene s = MakeScene(rng, room);
        Placement place{room && round % 4 == 1 ? 0 : 2 * kPi * u(rng)};
        if (round % 3) place.off = {2e6 * u(rng) - 1e6, 2e6 * u(rng) - 1e6};
        const bool textHoles = u(rng) < 0.5;
        const double flatness = std::array{0.0, 1e-3, 2e-2}[(round / 3) % 3] * s.size;
        double area, arcLength;
        const ExactRegion region = ToRegion(s, place, textHoles, area, arcLength);
        const std::vector<FillSolid> solids = DecomposeRegion(region, {flatness, textHoles});
        const double f =
            flatness > 0 ? flatness
                         : 1e-4 * std::max(region.maxX - region.minX, region.maxY - region.minY);

        const double sum = CheckShapes(solids);
        EXPECT_NEAR(sum, area, 1e-9 * area + arcLength * f);
        EXPECT_LE(OverlapSum(solids), 1e-9 * area);

        const double eps = 1e-6 * s.size;
        for (int i = 0; i < 300; ++i) {
            const GeoPoint q{s.size * (2.1 * u(rng) - 1.05), s.size * (2.1 * u(rng) - 1.05)};
            const int want = Oracle(s, textHoles, f, eps, q);
            if (want < 0) continue;
            ASSERT_EQ(Covering(solids, place(q)), want) << q.x << ", " << q.y;
        }
        for (const Island& is : s.islands) {
            if (is.kind != Island::Ellipse && is.kind != Island::Half) continue;
            const double a = is.r, b = is.r * std::fabs(is.flat), d = 1.05 * f;
            if (d >= 0.5 * std::min(a, b) * std::min(a, b) / std::max(a, b)) continue;
            for (int k = 0; k < 12; ++k) {
                const double t = is.t0 + (is.kind == Island::Half ? kPi : 2 * kPi) * (k + 0.5) / 12;
                const GeoPoint in = EllipseOffset(is, t, -d);
                if (is.kind == Island::Ellipse || HalfDiameterDistance(is, in) > 2 * d) {
                    EXPECT_EQ(Covering(solids, place(in)), 0) << "just inside an arc hole";
                }
                EXPECT_EQ(Covering(solids, place(EllipseOffset(is, t, 2 * eps))), 1)
                    << "just outside an arc hole";
            }
        }
    }
}

// The even-odd area of polygons, by horizontal strips between the y's of every vertex and
// every crossing: inside a strip the width inside is linear in y, its middle gives the area.
double EvenOddArea(const std::vector<Poly>& loops) {
    std::vector<std::pair<GeoPoint, GeoPoint>> edges;
    for (const Poly& p : loops)
        for (size_t i = 0; i < p.size(); ++i) edges.push_back({p[i], p[(i + 1) % p.size()]});
    std::vector<double> ys;
    for (const auto& [a, b] : edges) ys.push_back(a.y);
    for (const auto& [a, b] : edges)
        for (const auto& [c, d] : edges) {
            const GeoPoint e{a.x + d.x - c.x, a.y + d.y - c.y};   // a + (d - c)
            const double den = Cross(a, b, e), t = Cross(a, c, e) / den;
            const double w = Cross(a, c, b) / den;
            if (den != 0 && t > 0 && t < 1 && w > 0 && w < 1) ys.push_back(a.y + t * (b.y - a.y));
        }
    std::sort(ys.begin(), ys.end());
    double area = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const double y = (ys[k] + ys[k + 1]) / 2;
        std::vector<double> xs;
        for (const auto& [a, b] : edges)
            if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            area += (xs[i + 1] - xs[i]) * (ys[k + 1] - ys[k]);
    }
    return area;
}

// Scribbles: up to three loops of random points in any order, crossing themselves and each
// other, often on a coarse grid (vertical edges, shared vertices, edges along each other).
TEST(DecomposeRegion, CrossingLoopsAreEvenOdd) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> u(0, 100);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Poly> loops(std::uniform_int_distribution<size_t>(1, 3)(rng));
        for (Poly& p : loops) {
            p.resize(std::uniform_int_distribution<size_t>(3, 10)(rng));
            for (GeoPoint& q : p) q = {u(rng), u(rng)};
            if (round % 2 == 0)
                for (GeoPoint& q : p) q = {std::round(q.x / 20) * 20, std::round(q.y / 20) * 20};
        }
        std::vector<RegionLoop> rl;
        for (const Poly& p : loops) rl.push_back(StraightLoop(p));
        const std::vector<FillSolid> solids = DecomposeRegion(RegionOf(rl), {});
        const double area = EvenOddArea(loops);
        EXPECT_NEAR(CheckShapes(solids), area, 1e-9 * 1e4);
        EXPECT_LE(OverlapSum(solids), 1e-9 * 1e4);
        for (int i = 0; i < 400; ++i) {
            const GeoPoint q{u(rng), u(rng)};
            bool in = false, near = false;
            for (const Poly& p : loops) in ^= InPoly(p, q), near |= PolyDistance(p, q) < 1e-7;
            if (near) continue;
            ASSERT_EQ(Covering(solids, q), int(in)) << q.x << ", " << q.y;
        }
    }
}

}   // namespace
