// The checker's own geometry, which must not share a fault with the code it checks: distances
// and crossings on generated arcs and segments whose answer follows from how they were made,
// the breaches the fuzz harness looks for, and the index's live primitives after undo.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <tuple>

#include "exact_checker.h"
#include "hatch/hatch_undo.h"
#include "hatch_invariants.h"

namespace {

using namespace hatch_invariants;

constexpr double kPi = std::numbers::pi;

// An arc built field by field, so that no constructor of the code under test is involved.
GeoPrim Arc(double cx, double cy, double r, double flat, double tilt, double start, double sweep) {
    GeoPrim p;
    p.kind = GeoPrim::Arc;
    p.x1 = cx, p.y1 = cy, p.r = r, p.flat = flat, p.ct = std::cos(tilt), p.st = std::sin(tilt);
    p.start = start, p.sweep = sweep;
    return p;
}

GeoPrim Segment(double x1, double y1, double x2, double y2) {
    GeoPrim p;
    p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
    return p;
}

// A point of an arc at parameter t, its unit tangent and its outward unit normal.
struct OnArc {
    GeoPoint at, tangent, out;
};

OnArc PointOf(const GeoPrim& p, double t) {
    const double ex = p.r * std::cos(t), ey = p.r * p.flat * std::sin(t);
    // The gradient of (x / r)^2 + (y / (r flat))^2 points out of the ellipse.
    const double gx = std::cos(t) / p.r, gy = std::sin(t) / (p.r * p.flat);
    const double g = std::hypot(gx, gy);
    auto turn = [&](double x, double y) {
        return GeoPoint{p.ct * x - p.st * y, p.st * x + p.ct * y};
    };
    const GeoPoint at = turn(ex, ey), out = turn(gx / g, gy / g);
    return {{p.x1 + at.x, p.y1 + at.y}, {-out.y, out.x}, out};
}

// Random arcs of every kind: radius and flatness of either sign, tilted, whole or partial.
struct ArcMaker {
    std::mt19937 rng;
    double Uni(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    GeoPrim Next() {
        const double r = Uni(10, 5000) * (Uni(0, 1) < 0.2 ? -1 : 1);
        const double flat = (Uni(0, 1) < 0.3 ? 1 : Uni(0.05, 3)) * (Uni(0, 1) < 0.2 ? -1 : 1);
        const double sweep = Uni(0, 1) < 0.3 ? 2 * kPi : Uni(0.5, 6) * (Uni(0, 1) < 0.3 ? -1 : 1);
        return Arc(Uni(-1e4, 1e4), Uni(-1e4, 1e4), r, flat, Uni(-kPi, kPi), Uni(-10, 10), sweep);
    }
    // A parameter of the arc at least `margin` (radians) from its ends.
    double Inside(const GeoPrim& p, double margin) {
        const double w = std::fabs(p.sweep);
        const double f = w >= 2 * kPi ? Uni(0, w) : Uni(margin, w - margin);
        return p.sweep >= 0 ? p.start + f : p.start - f;
    }
};

// A point on the normal of an arc's inner point lies as far from the arc as it was moved:
// outward any distance (the ellipse is convex), inward less than its smallest radius of
// curvature (a disc that small rolls inside it). Beyond the ends of a circle's arc the nearer
// end is nearest.
TEST(CheckerGeometry, DistanceToArcsAndSegmentsIsWhatTheirMakingGives) {
    ArcMaker make{std::mt19937(5)};
    for (int n = 0; n < 3000; ++n) {
        const GeoPrim p = make.Next();
        const double a = std::fabs(p.r), b = std::fabs(p.r * p.flat);
        const double curve = std::min(a, b) * std::min(a, b) / std::max(a, b);
        const OnArc q = PointOf(p, make.Inside(p, 0.01));
        for (const double d : {make.Uni(0, 3 * a), -make.Uni(0, 0.9 * curve), 0.0}) {
            const double x = q.at.x + d * q.out.x, y = q.at.y + d * q.out.y;
            EXPECT_NEAR(PrimDistance(p, x, y), std::fabs(d), 1e-9 * a) << n << " offset " << d;
        }
    }
    for (int n = 0; n < 500; ++n) {
        GeoPrim p = make.Next();
        p.flat = 1;
        p.sweep = make.Uni(0.3, 5);
        // A circle's point at t lies in the direction t + tilt from the centre (and opposite
        // for a negative radius): take a direction the arc does not reach.
        const double dir = p.start + std::atan2(p.st, p.ct) + (p.r < 0 ? kPi : 0) + p.sweep +
                           make.Uni(0.01, 2 * kPi - p.sweep - 0.01);
        const double at = std::fabs(p.r) * make.Uni(0, 3);
        const double x = p.x1 + at * std::cos(dir), y = p.y1 + at * std::sin(dir);
        const GeoPoint e1 = PointOf(p, p.start).at, e2 = PointOf(p, p.start + p.sweep).at;
        const double want =
            std::min(std::hypot(x - e1.x, y - e1.y), std::hypot(x - e2.x, y - e2.y));
        EXPECT_NEAR(PrimDistance(p, x, y), want, 1e-9 * std::fabs(p.r)) << n;
    }
    struct SegmentCase {
        double x, y, want;
    };
    const GeoPrim s = Segment(1e6, 1e6 + 3, 1e6 + 40, 1e6 + 3);
    for (const SegmentCase c :
         {SegmentCase{1e6 + 10, 1e6 + 7, 4}, SegmentCase{1e6 - 3, 1e6 - 1, 5},
          SegmentCase{1e6 + 43, 1e6 + 7, 5}, SegmentCase{1e6 + 40, 1e6 + 3, 0}})
        EXPECT_EQ(PrimDistance(s, c.x, c.y), c.want) << c.x - 1e6 << "," << c.y - 1e6;
}

// Spans laid through, onto, along and past generated primitives: whether the primitive
// crosses the span's inside follows from how the span was laid.
TEST(CheckerGeometry, CrossingsFollowFromHowTheSpanWasLaid) {
    constexpr double tol = 1e-6;
    struct Case {
        const char* name;
        bool arcsOnly, segmentsOnly, wholeOnly;
        // The span from where it starts and ends along the unit direction u through the
        // primitive's point, u at `slant` radians off the normal; shifted by `across` along
        // the normal (outward for arcs) first.
        double from, to, slant, across;
        bool crosses;
    };
    const Case cases[] = {
        {"through it", false, false, false, -300, 200, 0.9, 0, true},
        {"ending on it, going out", false, false, false, 0, 200, 0.9, 0, false},
        {"short of it, going out", false, false, false, 3 * tol, 200, 0.9, 0, false},
        {"a hair into it, going out", false, false, false, -1e3 * tol, 200, 0.9, 0, true},
        {"tangent to it", true, false, true, -300, 300, kPi / 2, 0, false},
        {"a tangent moved off it", true, false, true, -300, 300, kPi / 2, 2 * tol, false},
        {"a tangent moved into it", true, false, true, -1e4, 1e4, kPi / 2, -1e-3, true},
        {"along it", false, true, false, -300, 300, kPi / 2, 0, false},
        {"beside it", false, true, false, -300, 300, kPi / 2, 2 * tol, false},
    };
    ArcMaker make{std::mt19937(9)};
    for (const Case& c : cases)
        for (int n = 0; n < 400; ++n) {
            const bool arc = c.arcsOnly || (!c.segmentsOnly && n % 2 == 0);
            GeoPrim p;
            OnArc q;
            if (arc) {
                p = make.Next();
                if (c.wholeOnly) p.sweep = 2 * kPi;
                q = PointOf(p, make.Inside(p, 0.2));
            } else {
                const double x = make.Uni(-1e4, 1e4), y = make.Uni(-1e4, 1e4);
                const double a = make.Uni(-kPi, kPi), l1 = make.Uni(50, 500),
                             l2 = make.Uni(50, 500);
                p = Segment(x - l1 * std::cos(a), y - l1 * std::sin(a), x + l2 * std::cos(a),
                            y + l2 * std::sin(a));
                q = {{x, y}, {std::cos(a), std::sin(a)}, {-std::sin(a), std::cos(a)}};
            }
            // Both sides of a segment alike; an arc's span leaves it outward.
            const double side = !arc && n % 4 == 1 ? -1 : 1;
            const double slant = c.slant * (n % 3 == 0 ? -1 : 1);
            const double ux = side * (q.out.x * std::cos(slant) + q.tangent.x * std::sin(slant));
            const double uy = side * (q.out.y * std::cos(slant) + q.tangent.y * std::sin(slant));
            const double ox = q.at.x + c.across * side * q.out.x;
            const double oy = q.at.y + c.across * side * q.out.y;
            const Span s{ox + c.from * ux, oy + c.from * uy, ox + c.to * ux, oy + c.to * uy};
            EXPECT_EQ(CrossesInside(p, s, tol), c.crosses)
                << c.name << " #" << n << (arc ? " arc" : " segment") << " r " << p.r << " flat "
                << p.flat << " sweep " << p.sweep;
        }
    // A segment's tip resting on the span, and one through it.
    const Span s{0, 0, 100, 0};
    EXPECT_FALSE(CrossesInside(Segment(50, 0, 50, 30), s, tol));
    EXPECT_FALSE(CrossesInside(Segment(50, 30, 50, tol / 2), s, tol));
    EXPECT_TRUE(CrossesInside(Segment(50, 30, 50, -3 * tol), s, tol));
    // An arc's end resting on it: the quarter circle from (60, 0) up to (50, 10).
    EXPECT_FALSE(CrossesInside(Arc(50, 0, 10, 1, 0, 0, kPi / 2), s, tol));
    EXPECT_TRUE(CrossesInside(Arc(50, 0, 10, 1, 0, -0.01, kPi / 2), s, tol));
}

// The cheap invariants on a square room hatched by hand: the faithful hatch passes, at any
// size and offset of the coordinates (where their rounding is far larger than at the origin),
// and each kind of fault is named.
TEST(CheckerGeometry, FirstBreachNamesEachFault) {
    const double kAngle = 0.3;
    struct Case {
        const char* name;
        bool alter;       // the middle line altered
        double turn;      // radians its second end turns about its first
        double shift;     // along the normal, both ends, room sides
        double stretch;   // its second end moved on along the line, room sides
        bool box;         // a text box across its middle
        bool islands;
        double wobble;        // its second end moved across it, room sides
        bool hugeArc;         // that end on a piece of a circle far larger than the room
        const char* breach;   // the start of the message, "" for none
    };
    const Case cases[] = {
        {"faithful", false, 0, 0, 0, false, true, 0, false, ""},
        {"a line turned", true, 1e-6, 0, 0, false, true, 0, false, "a line at no family's angle"},
        {"a line off the spacing", true, 0, 0.005, 0, false, true, 0, false,
         "a line off its family's spacing"},
        {"a line through the wall", true, 0, 0, 0.3, false, true, 0, false,
         "a line's inside is crossed"},
        {"a line through a text box", true, 0, 0, 0, true, true, 0, false,
         "a line's inside is crossed"},
        {"a text box while texts are no islands", true, 0, 0, 0, true, false, 0, false, ""},
        {"a line not finite", true, 0, 0, HUGE_VAL, false, true, 0, false,
         "a line with a coordinate"},
        {"an end off by the rounding of the huge arc it is on", true, 0, 0, 0, false, true, 1e-5,
         true, ""},
        {"an end off as much on the wall", true, 0, 0, 0, false, true, 1e-5, false,
         "a line at no family's angle"},
    };
    struct Place {
        double side, offset;   // the room's side and its corner's coordinates
        bool faultsSeen;       // faults of the cases' sizes lie above the rounding there
    };
    for (const Place at : {Place{100, 0, true}, Place{0.01, 0, true}, Place{1e5, 3e7, true},
                           Place{100, -2e5, true}, Place{100, 1e13, false}})
        for (const Case& c : cases) {
            if (!at.faultsSeen && *c.breach) continue;
            const double L = at.side, o = at.offset, spacing = 0.07 * L;
            const double cx = o + 0.41 * L, cy = o + 0.37 * L;   // the click
            std::vector<GeoPrim> prims;
            auto square = [&](double x0, double y0, double a, bool text) {
                const double xs[4] = {x0, x0 + a, x0 + a, x0}, ys[4] = {y0, y0, y0 + a, y0 + a};
                for (int i = 0; i < 4; ++i) {
                    prims.push_back(Segment(xs[i], ys[i], xs[(i + 1) % 4], ys[(i + 1) % 4]));
                    prims.back().text = text;
                }
            };
            square(o, o, L, false);
            // The lines of the room, clipped to it by hand.
            const double ux = std::cos(kAngle), uy = std::sin(kAngle), nx = -uy, ny = ux;
            std::vector<Span> lines;
            for (int k = -30; k <= 30; ++k) {
                const double px = cx - o + k * spacing * nx, py = cy - o + k * spacing * ny;
                const double lo =
                    std::max(std::min(-px / ux, (L - px) / ux), std::min(-py / uy, (L - py) / uy));
                const double hi =
                    std::min(std::max(-px / ux, (L - px) / ux), std::max(-py / uy, (L - py) / uy));
                if (hi - lo > 1e-3 * L)
                    lines.push_back({o + (px + lo * ux), o + (py + lo * uy), o + (px + hi * ux),
                                     o + (py + hi * uy)});
            }
            ASSERT_GT(lines.size(), 12u);
            // Rounding as a longer computation leaves it: 1e-13 of the coordinates' size.
            std::mt19937 rng(2);
            for (Span& s : lines)
                for (double* v : {&s.x1, &s.y1, &s.x2, &s.y2})
                    *v += (std::fabs(o) + L) * 1e-13 *
                          std::uniform_real_distribution<double>(-1, 1)(rng);
            if (c.alter) {
                Span& s = lines[lines.size() / 2];
                const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len = std::hypot(dx, dy);
                const double rx = std::cos(c.turn) * dx - std::sin(c.turn) * dy;
                const double ry = std::sin(c.turn) * dx + std::cos(c.turn) * dy;
                s.x2 = s.x1 + rx + c.stretch * L * rx / len;
                s.y2 = s.y1 + ry + c.stretch * L * ry / len;
                const double sx = c.shift * L * nx, sy = c.shift * L * ny;
                s = {s.x1 + sx, s.y1 + sy, s.x2 + sx, s.y2 + sy};
                if (c.hugeArc) {
                    // A piece of a circle across the end, its centre far back along the line.
                    const double R = 1e6 * L, t = std::atan2(ry, rx), d = 0.01 * L / R;
                    prims.push_back(
                        Arc(s.x2 - R * std::cos(t), s.y2 - R * std::sin(t), R, 1, 0, t - d, 2 * d));
                }
                s.x2 += c.wobble * L * nx, s.y2 += c.wobble * L * ny;
                if (c.box)
                    square((s.x1 + s.x2) / 2 - 0.02 * L, (s.y1 + s.y2) / 2 - 0.02 * L, 0.04 * L,
                           true);
            }
            const std::string breach =
                FirstBreach(lines, {{spacing, kAngle}}, cx, cy, prims, c.islands, std::fabs(o) + L);
            if (*c.breach)
                EXPECT_EQ(breach.substr(0, std::string(c.breach).size()), c.breach)
                    << c.name << " side " << L << " at " << o << ": " << breach;
            else
                EXPECT_EQ(breach, "") << c.name << " side " << L << " at " << o;
        }
}

// After hatches added, undone and redone, with the index following them, the live primitives
// are those of an index built anew.
TEST(CheckerGeometry, LivePrimsAfterUndoAreWhatARebuildHolds) {
    using exact_checker::LivePrims;
    exact_checker::PlanShape shape;
    shape.seed = 4;
    TJGdata jg;
    jg.ParseText(exact_checker::MakePlan(shape).text);
    UnitGval g;
    const double k = HatchToDrawingScale(jg);
    EntityIndex synced;
    synced.Build(jg, g.GraAtt, k);
    HatchUndo undo;
    std::mt19937 rng(3);
    auto key = [](const std::vector<GeoPrim>& prims) {
        std::vector<std::tuple<int, int, int, double, double, double, double, double>> v;
        for (const GeoPrim& p : prims)
            v.emplace_back(p.yn, p.no, int(p.kind), p.x1, p.y1, p.x2, p.y2, p.r);
        std::sort(v.begin(), v.end());
        return v;
    };
    int32_t changedFrom = INT32_MAX;
    for (int step = 0; step < 40; ++step) {
        const int32_t before = jg.EntLineN;
        const int what = std::uniform_int_distribution<int>(0, 2)(rng);
        if (what == 0) {
            std::vector<HatchSegment> lines;
            for (int i = std::uniform_int_distribution<int>(1, 20)(rng); i > 0; --i) {
                const double x = std::uniform_real_distribution<double>(0, 9000)(rng);
                lines.push_back({x, 0, x + 500, 3000});
            }
            AddHatchLines(jg, lines, undo);
        } else if (what == 1) {
            UndoHatch(jg, undo);
        } else {
            RedoHatch(jg, undo);
        }
        changedFrom = std::min({changedFrom, before, jg.EntLineN});
        // Now and then built anew, so that later undos take back lines of the build itself.
        if (step % 7 == 3)
            synced.Build(jg, g.GraAtt, k);
        else
            synced.SyncLines(jg, g.GraAtt, changedFrom);
        changedFrom = INT32_MAX;
        EntityIndex fresh;
        fresh.Build(jg, g.GraAtt, k);
        ASSERT_EQ(key(LivePrims(synced, jg.EntLineN)), key(fresh.Prims())) << "step " << step;
    }
}

}   // namespace
