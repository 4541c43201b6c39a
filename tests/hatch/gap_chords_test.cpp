// Gap chords on the drawing's geometry, on generated drawings: cuts in straight and curved
// double walls at odd angles, wall ends short of what they run into, ends drawn onto other
// entities, and random plans for what every result keeps whatever the bound or the box.
#include "hatch/gap_chords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "drawing/entity_index.h"
#include "drawing/jgdata.h"
#include "drawing/render_test_util.h"
#include "render/view.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBand = 1.2;   // between a wall's two faces

double Uni(std::mt19937& rng, double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng);
}

double Dist(GeoPoint a, GeoPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A frame turned by `turn` and moved to `o`: cases are drawn in it at odd angles, far from zero.
struct Frame {
    double turn = 0;
    GeoPoint o;
    GeoPoint At(double x, double y) const {
        const double c = std::cos(turn), s = std::sin(turn);
        return {o.x + c * x - s * y, o.y + s * x + c * y};
    }
    GeoPoint Local(GeoPoint p) const {
        const double c = std::cos(turn), s = std::sin(turn), dx = p.x - o.x, dy = p.y - o.y;
        return {c * dx + s * dy, -s * dx + c * dy};
    }
};

Frame RandomFrame(std::mt19937& rng, double spread = 3e4) {
    return {Uni(rng, -kPi, kPi), {Uni(rng, -spread, spread), Uni(rng, -spread, spread)}};
}

// A drawing of lines, arcs and texts given in the current frame; stored coordinates are the
// hatch's drawing units (scale 1).
class Sketch {
public:
    Frame frame;
    void Line(double x1, double y1, double x2, double y2) {
        const GeoPoint a = frame.At(x1, y1), b = frame.At(x2, y2);
        Put(jg_, kEntLine, jg_.EntLineN, jg_.EntLine, ::Line(a.x, a.y, b.x, b.y));
    }
    // Angles in degrees from the ellipse's axis, which is tilted by tiltDeg; sa == ea: whole.
    void Arc(double cx, double cy, double r, double saDeg, double eaDeg, double flat = 1,
             double tiltDeg = 0) {
        TJwwEntArc a;
        a.att = Att(2);
        const GeoPoint c = frame.At(cx, cy);
        a.cx = c.x, a.cy = c.y, a.cr = r, a.sa = saDeg, a.ea = eaDeg, a.he = flat;
        a.ka = tiltDeg + frame.turn * 180 / kPi;
        Put(jg_, kEntArc, jg_.EntArcN, jg_.EntArc, a);
    }
    // A text along the frame's x axis from its lower-left corner (x, y).
    void Text(double x, double y, double size, std::u16string st) {
        TJwwEntText t;
        t.att = Att(2);
        const GeoPoint p = frame.At(x, y);
        t.x1 = p.x, t.y1 = p.y, t.x2 = std::cos(frame.turn), t.y2 = std::sin(frame.turn);
        t.mw = t.mh = size;
        t.st = std::move(st);
        Put(jg_, kEntText, jg_.EntTextN, jg_.EntText, t);
    }
    const EntityIndex& Index() {
        index_.Build(jg_, view_.GraAtt, 1);
        return index_;
    }

private:
    TJGdata jg_;
    UnitGval view_;
    EntityIndex index_;
};

// A closed rectangle of four lines.
void Box(Sketch& s, double x1, double y1, double x2, double y2) {
    s.Line(x1, y1, x2, y1), s.Line(x2, y1, x2, y2), s.Line(x2, y2, x1, y2), s.Line(x1, y2, x1, y1);
}

std::vector<GapChord> AllChords(const EntityIndex& index, double maxWidth) {
    return FindGapChords(index, -1e6, -1e6, 1e6, 1e6, maxWidth);
}

// Where points of these coordinates may differ by rounding.
double PlaceTol(const Frame& f) { return 1e-9 * (std::fabs(f.o.x) + std::fabs(f.o.y) + 100); }

// ---- Cuts in double walls -------------------------------------------------------------------

// A wall with its cuts as drawn: the two ends of each cut face, the cut's width, and which
// face a point lies on.
struct CutWall {
    std::vector<std::pair<GeoPoint, GeoPoint>> cuts;
    std::vector<double> widths;
    std::function<int(GeoPoint)> face;
};

// A straight wall 40 long with caps, the faces at y = 0 (outer) and y = kBand (inner), cut
// at c by w.
CutWall StraightWall(Sketch& s, std::mt19937& rng, double w, bool cutOuter, bool cutInner) {
    CutWall wall;
    const double c = Uni(rng, 15, 25);
    const bool cut[2] = {cutOuter, cutInner};
    for (int f = 0; f < 2; ++f) {
        const double y = f * kBand;
        if (!cut[f]) {
            s.Line(0, y, 40, y);
            continue;
        }
        s.Line(0, y, c, y), s.Line(c + w, y, 40, y);
        wall.cuts.push_back({s.frame.At(c, y), s.frame.At(c + w, y)});
        wall.widths.push_back(w);
    }
    s.Line(0, 0, 0, kBand), s.Line(40, 0, 40, kBand);
    const Frame fr = s.frame;
    wall.face = [fr](GeoPoint p) { return fr.Local(p).y > kBand / 2; };
    return wall;
}

// A wall curved round the frame's origin over 120 degrees, the outer face cut by a chord of w
// (the inner face by the same angle).
CutWall CurvedWall(Sketch& s, std::mt19937& rng, double w, bool cutOuter, bool cutInner) {
    CutWall wall;
    const double R = Uni(rng, 25, 60), beta = Uni(rng, 40, 70) * kPi / 180;
    const double g = 2 * std::asin(w / (2 * (R + kBand)));
    const bool cut[2] = {cutOuter, cutInner};
    for (int f = 0; f < 2; ++f) {
        const double r = f ? R : R + kBand;
        if (!cut[f]) {
            s.Arc(0, 0, r, 0, 120);
            continue;
        }
        s.Arc(0, 0, r, 0, beta * 180 / kPi), s.Arc(0, 0, r, (beta + g) * 180 / kPi, 120);
        wall.cuts.push_back({s.frame.At(r * std::cos(beta), r * std::sin(beta)),
                             s.frame.At(r * std::cos(beta + g), r * std::sin(beta + g))});
        wall.widths.push_back(2 * r * std::sin(g / 2));
    }
    const double c = std::cos(120 * kPi / 180), sn = std::sin(120 * kPi / 180);
    s.Line(R, 0, R + kBand, 0), s.Line(R * c, R * sn, (R + kBand) * c, (R + kBand) * sn);
    const Frame fr = s.frame;
    wall.face = [fr, R](GeoPoint p) {
        const GeoPoint l = fr.Local(p);
        return std::hypot(l.x, l.y) < R + kBand / 2;
    };
    return wall;
}

// True when the chord joins p and q (either way round).
bool Joins(const GapChord& c, GeoPoint p, GeoPoint q, double tol) {
    return (Dist(c.a, p) <= tol && Dist(c.b, q) <= tol) ||
           (Dist(c.a, q) <= tol && Dist(c.b, p) <= tol);
}

// A double wall cut through one or both faces by a gap of random width, at random angles and
// places: each cut face is closed by one chord between its own two ends, as wide as the cut,
// and no chord runs across the wall band; below the narrowest cut nothing is closed.
TEST(GapChords, CutWallsCloseInTheirOwnFace) {
    struct Case {
        const char* name;
        bool curved, cutOuter, cutInner;
    };
    const Case cases[] = {{"straight, both faces", false, true, true},
                          {"straight, inner face", false, false, true},
                          {"curved, both faces", true, true, true},
                          {"curved, inner face", true, false, true}};
    std::mt19937 rng(11);
    for (const Case& cs : cases)
        for (int n = 0; n < 100; ++n) {
            Sketch s;
            s.frame = RandomFrame(rng);
            const double w = Uni(rng, 0.2, 5);
            const CutWall wall = cs.curved ? CurvedWall(s, rng, w, cs.cutOuter, cs.cutInner)
                                           : StraightWall(s, rng, w, cs.cutOuter, cs.cutInner);
            const EntityIndex& index = s.Index();
            const auto [lo, hi] = std::minmax_element(wall.widths.begin(), wall.widths.end());
            const std::string where = std::string(cs.name) + " #" + std::to_string(n);
            const auto chords = AllChords(index, *hi * Uni(rng, 1 + 1e-6, 1.5));
            ASSERT_EQ(chords.size(), wall.cuts.size()) << where;
            for (size_t k = 0; k < wall.cuts.size(); ++k) {
                const auto [p, q] = wall.cuts[k];
                const auto hit = std::count_if(chords.begin(), chords.end(), [&](const auto& c) {
                    return Joins(c, p, q, PlaceTol(s.frame)) &&
                           std::fabs(c.width - wall.widths[k]) <= 1e-9 * wall.widths[k];
                });
                EXPECT_EQ(hit, 1) << where << " cut " << k;
            }
            for (const GapChord& c : chords)
                EXPECT_EQ(wall.face(c.a), wall.face(c.b)) << where << ": across the band";
            EXPECT_TRUE(AllChords(index, *lo * Uni(rng, 0.2, 0.999)).empty()) << where;
        }
}

// ---- Ends short of what they run into -------------------------------------------------------

enum class Target { Face, Circle, Ellipse };

struct ShortEndCase {
    const char* name;
    Target target;
    bool doubleEnd;    // an uncapped double wall end rather than a single line
    double textEdge;   // where a text box's near edge lies, a fraction of the gap from the
                       // wall (the line's end inside the box); < 0: no text
};

// Lines ending w short of the case's target; ends[i] closes onto hits[i].
struct ShortEnds {
    std::vector<GeoPoint> ends, hits;
};

ShortEnds DrawShortEnds(Sketch& s, std::mt19937& rng, const ShortEndCase& cs, double w) {
    ShortEnds out;
    // A line going off in +x of frame f from w short of its origin.
    auto approach = [&](const Frame& f, double y) {
        const Frame keep = s.frame;
        s.frame = f;
        s.Line(w, y, w + 15, y);
        out.ends.push_back(f.At(w, y)), out.hits.push_back(f.At(0, y));
        s.frame = keep;
    };
    if (cs.target == Target::Face) {
        Box(s, -kBand, -20, 0, 20);
        const double y0 = Uni(rng, -10, 10);
        approach(s.frame, y0);
        if (cs.doubleEnd) approach(s.frame, y0 + kBand), s.Line(w + 15, y0, w + 15, y0 + kBand);
        // A text's box reaches its margin past the text's corner.
        if (cs.textEdge >= 0) s.Text(cs.textEdge * w + kTextBoxMargin, y0 - 1.5, 3, u"AB");
        return out;
    }
    const bool circle = cs.target == Target::Circle;
    const double R = Uni(rng, 2, 20), flat = circle ? 1 : Uni(rng, 0.3, 0.9);
    const double tilt = circle ? 0 : Uni(rng, -kPi, kPi);
    s.Arc(0, 0, R, 0, 0, flat, tilt * 180 / kPi);
    // A point of the ellipse and its outward normal, in the frame.
    const double t = Uni(rng, -kPi, kPi), ct = std::cos(tilt), st = std::sin(tilt);
    const double ex = R * std::cos(t), ey = R * flat * std::sin(t);
    const double nx = flat * std::cos(t), ny = std::sin(t);
    const GeoPoint p = s.frame.At(ct * ex - st * ey, st * ex + ct * ey);
    approach({s.frame.turn + std::atan2(st * nx + ct * ny, ct * nx - st * ny), p}, 0);
    return out;
}

// Wall ends stopping short by w of a wall face, a circle or a tilted ellipse, at random
// angles: each end is closed by one chord along its own direction, w wide, onto the entity
// ahead; a text box in between or on the end changes nothing.
TEST(GapChords, EndsCloseAlongTheirDirection) {
    const ShortEndCase cases[] = {{"line to a wall face", Target::Face, false, -1},
                                  {"double wall end to a wall face", Target::Face, true, -1},
                                  {"line to a wall through a text", Target::Face, false, 0.5},
                                  {"line ending on a text's edge", Target::Face, false, 1},
                                  {"line to a circle", Target::Circle, false, -1},
                                  {"line to a tilted ellipse", Target::Ellipse, false, -1}};
    std::mt19937 rng(23);
    for (const ShortEndCase& cs : cases)
        for (int n = 0; n < 100; ++n) {
            Sketch s;
            s.frame = RandomFrame(rng);
            const double w = Uni(rng, 0.2, 5);
            const auto [ends, hits] = DrawShortEnds(s, rng, cs, w);
            const EntityIndex& index = s.Index();
            if (cs.textEdge >= 0) {
                ASSERT_TRUE(std::any_of(index.Prims().begin(), index.Prims().end(),
                                        [](const GeoPrim& p) { return p.text; }));
            }
            const std::string where = std::string(cs.name) + " #" + std::to_string(n);
            const auto chords = AllChords(index, w * Uni(rng, 1 + 1e-6, 2));
            ASSERT_EQ(chords.size(), ends.size()) << where;
            for (size_t k = 0; k < ends.size(); ++k) {
                const auto hit = std::count_if(chords.begin(), chords.end(), [&](const auto& c) {
                    return Dist(c.a, ends[k]) <= PlaceTol(s.frame) &&
                           Dist(c.b, hits[k]) <= PlaceTol(s.frame) &&
                           std::fabs(c.width - w) <= 1e-9 * w &&
                           DistanceTo(index.Prims()[size_t(c.to)], c.b.x, c.b.y) <=
                               PlaceTol(s.frame);
                });
                EXPECT_EQ(hit, 1) << where << " end " << k;
            }
            EXPECT_TRUE(AllChords(index, w * Uni(rng, 0.2, 0.999)).empty()) << where;
        }
}

// ---- Ends drawn onto other entities ---------------------------------------------------------

// Entities drawn end to end, or ending on another's side, at random angles and places: no end
// is free, so nothing is closed however wide the bound.
TEST(GapChords, SharedEndsGiveNoChord) {
    struct Case {
        const char* name;
        std::function<void(Sketch&, std::mt19937&)> draw;
    };
    const Case cases[] = {
        {"door swing on its jamb",
         [](Sketch& s, std::mt19937& rng) {
             const double d = Uni(rng, 6, 12);
             Box(s, -20, 0, 0, kBand), Box(s, d, 0, d + 20, kBand);
             s.Line(0, 0, 0, -d);      // the leaf, from the hinge
             s.Arc(0, 0, d, 270, 0);   // from its tip to the strike jamb's corner
         }},
        {"closed rectangle",
         [](Sketch& s, std::mt19937& rng) { Box(s, 0, 0, Uni(rng, 0.5, 30), Uni(rng, 0.5, 30)); }},
        {"circle", [](Sketch& s, std::mt19937& rng) { s.Arc(0, 0, Uni(rng, 0.5, 30), 0, 0); }},
        {"arc closed up to rounding",
         [](Sketch& s, std::mt19937& rng) {
             const double from = Uni(rng, 0, 360);
             s.Arc(0, 0, Uni(rng, 0.5, 30), from, from + 360 - 1e-7, Uni(rng, 0.3, 1));
         }},
        {"ellipse arc closed by its chord",
         [](Sketch& s, std::mt19937& rng) {
             const double r = Uni(rng, 1, 20), flat = Uni(rng, 0.2, 1);
             s.Arc(0, 0, r, 0, 180, flat);
             s.Line(-r, 0, r, 0);
         }},
        {"arc standing on a rectangle's side",
         [](Sketch& s, std::mt19937& rng) {
             const double r = Uni(rng, 1, 5);
             Box(s, -10, -5, 10, 0);
             s.Arc(Uni(rng, -4, 4), 0, r, 0, 180);
         }},
        {"rounded rectangle",
         [](Sketch& s, std::mt19937& rng) {
             const double a = Uni(rng, 1, 20), b = Uni(rng, 1, 20), r = Uni(rng, 0.2, 3);
             s.Line(0, -r, a, -r), s.Line(a + r, 0, a + r, b), s.Line(a, b + r, 0, b + r);
             s.Line(-r, b, -r, 0);
             s.Arc(a, 0, r, 270, 0), s.Arc(a, b, r, 0, 90), s.Arc(0, b, r, 90, 180);
             s.Arc(0, 0, r, 180, 270);
         }},
    };
    std::mt19937 rng(37);
    for (const Case& cs : cases)
        for (int n = 0; n < 50; ++n) {
            Sketch s;
            s.frame = RandomFrame(rng);
            cs.draw(s, rng);
            const EntityIndex& index = s.Index();
            ASSERT_FALSE(index.Prims().empty());
            const auto chords = AllChords(index, 25);
            EXPECT_TRUE(chords.empty()) << cs.name << " #" << n << ": " << chords.size()
                                        << " chords, the first " << chords[0].width << " wide";
        }
}

// A bound that is no width finds nothing, even where there are gaps to close.
TEST(GapChords, BoundThatIsNoWidthFindsNothing) {
    Sketch s;
    s.frame = {0.3, {100, 200}};
    s.Line(0, 0, 10, 0), s.Line(11, 0, 20, 0);
    const EntityIndex& index = s.Index();
    ASSERT_EQ(AllChords(index, 2).size(), 1u);
    const double bounds[] = {0.0, -1.0, std::nan(""), INFINITY};
    for (const double bound : bounds) EXPECT_TRUE(AllChords(index, bound).empty()) << bound;
}

// ---- Random plans ---------------------------------------------------------------------------

// Walls cut through one face, both or none, curved walls, stray lines, arcs, a door whose
// swing stops short of its jamb and a text, each at its own odd angle, round a point far out.
void DrawPlan(Sketch& s, std::mt19937& rng) {
    const Frame base = RandomFrame(rng);
    auto place = [&] {
        s.frame = {Uni(rng, -kPi, kPi), base.At(Uni(rng, -40, 40), Uni(rng, -40, 40))};
    };
    auto coin = [&] { return Uni(rng, 0, 1) < 0.5; };
    for (int i = 0; i < 3; ++i) place(), StraightWall(s, rng, Uni(rng, 0.2, 5), coin(), coin());
    for (int i = 0; i < 2; ++i) place(), CurvedWall(s, rng, Uni(rng, 0.2, 5), coin(), coin());
    for (int i = 0; i < 5; ++i) place(), s.Line(0, 0, Uni(rng, 1, 30), 0);
    for (int i = 0; i < 3; ++i) {
        place();
        s.Arc(0, 0, Uni(rng, 1, 10), Uni(rng, 0, 360), Uni(rng, 0, 360), Uni(rng, 0.3, 1),
              Uni(rng, 0, 180));
    }
    place();
    const double d = Uni(rng, 6, 12);
    Box(s, -20, 0, 0, kBand), Box(s, d, 0, d + 20, kBand);
    s.Line(0, 0, 0, -d);
    s.Arc(0, 0, d, 270, 360 - Uni(rng, 1, 20));
    place();
    s.Text(0, 0, Uni(rng, 1, 4), u"ABC");
}

// The brute-force view of a plan's free ends, over every primitive without the index.
struct Oracle {
    const std::vector<GeoPrim>& prims;
    double tol;   // what touches

    struct End {
        int32_t prim;
        GeoPoint p, dir;
    };
    static bool Whole(const GeoPrim& g) {
        return g.kind == GeoPrim::Arc && std::fabs(g.sweep) >= 2 * kPi - 1e-12;
    }
    // End k with the way out of its primitive: back from the other end, or against the
    // arc's sweep at its start and with it at its end.
    static End EndOf(const GeoPrim& g, int32_t i, int k) {
        if (g.kind == GeoPrim::Segment) {
            const GeoPoint p = k ? GeoPoint{g.x2, g.y2} : GeoPoint{g.x1, g.y1};
            const GeoPoint o = k ? GeoPoint{g.x1, g.y1} : GeoPoint{g.x2, g.y2};
            const double l = Dist(o, p);
            return {i, p, {(p.x - o.x) / l, (p.y - o.y) / l}};
        }
        const double t = k ? g.start + g.sweep : g.start;
        const double way = (k ? 1 : -1) * (g.sweep < 0 ? -1 : 1);
        const double ex = -g.r * std::sin(t) * way, ey = g.r * g.flat * std::cos(t) * way;
        const double dx = g.ct * ex - g.st * ey, dy = g.st * ex + g.ct * ey, l = std::hypot(dx, dy);
        return {i, ArcPointAt(g, t), {dx / l, dy / l}};
    }
    std::vector<End> FreeEnds() const {
        std::vector<End> out;
        for (int32_t i = 0; i < int32_t(prims.size()); ++i) {
            if (prims[size_t(i)].text || Whole(prims[size_t(i)])) continue;
            for (int k = 0; k < 2; ++k) {
                const End e = EndOf(prims[size_t(i)], i, k);
                bool touched = Dist(e.p, EndOf(prims[size_t(i)], i, 1 - k).p) <= tol;
                for (int32_t j = 0; j < int32_t(prims.size()) && !touched; ++j)
                    touched = j != i && !prims[size_t(j)].text &&
                              DistanceTo(prims[size_t(j)], e.p.x, e.p.y) <= tol;
                if (!touched) out.push_back(e);
            }
        }
        return out;
    }
    static bool Ahead(const End& e, GeoPoint q) {
        const double d = Dist(e.p, q);
        return (q.x - e.p.x) * e.dir.x + (q.y - e.p.y) * e.dir.y > 0.5 * d;
    }
    // The shortest way across from e: to a free end facing it, or along its direction.
    double Shortest(const End& e, const std::vector<End>& ends) const {
        double best = INFINITY;
        for (const End& f : ends)
            if (Dist(f.p, e.p) > 0 && Ahead(e, f.p) && Ahead(f, e.p))
                best = std::min(best, Dist(e.p, f.p));
        std::vector<GeoCrossing> xs;
        for (int32_t j = 0; j < int32_t(prims.size()); ++j) {
            const GeoPrim& q = prims[size_t(j)];
            if (j == e.prim || q.text) continue;
            if (q.kind == GeoPrim::Segment &&
                std::fabs((q.x2 - q.x1) * e.dir.y - (q.y2 - q.y1) * e.dir.x) <=
                    1e-9 * std::hypot(q.x2 - q.x1, q.y2 - q.y1))
                continue;   // along the ray
            xs.clear();
            LineCrossings(q, e.p.x, e.p.y, e.dir.x, e.dir.y, xs);
            for (const GeoCrossing& x : xs)
                if (x.s > 0) best = std::min(best, Dist(e.p, x.p));
        }
        return best;
    }
};

// Every chord starts at a free end and is that end's shortest way across; every free end
// with a way across within the bound has its chord; the list is sorted, within the bound,
// each gap once.
void CheckAgainstOracle(const std::vector<GapChord>& chords, const EntityIndex& index, double bound,
                        const std::string& where) {
    const Oracle oracle{index.Prims(), 1e-9 * 1e5};
    const std::vector<Oracle::End> ends = oracle.FreeEnds();
    const double tol = 1e-9 * 1e5;
    for (size_t k = 0; k < chords.size(); ++k) {
        const GapChord& c = chords[k];
        ASSERT_TRUE(c.from >= 0 && c.to >= 0 && size_t(c.to) < index.Prims().size()) << where;
        EXPECT_TRUE(c.width > 0 && c.width <= bound) << where;
        EXPECT_NEAR(c.width, Dist(c.a, c.b), 1e-12 * c.width) << where;
        if (k) {
            EXPECT_LE(chords[k - 1].width, c.width) << where;
        }
        EXPECT_FALSE(index.Prims()[size_t(c.to)].text) << where;
        EXPECT_LE(DistanceTo(index.Prims()[size_t(c.to)], c.b.x, c.b.y), tol) << where;
        const auto e = std::find_if(ends.begin(), ends.end(), [&](const Oracle::End& f) {
            return f.prim == c.from && Dist(f.p, c.a) <= tol;
        });
        ASSERT_NE(e, ends.end()) << where << ": chord from an end that is not free";
        EXPECT_NEAR(c.width, oracle.Shortest(*e, ends), 1e-6) << where;
        for (size_t m = 0; m < k; ++m)
            EXPECT_FALSE(Joins(chords[m], c.a, c.b, tol)) << where << ": one gap twice";
    }
    for (const Oracle::End& e : ends) {
        if (!(oracle.Shortest(e, ends) <= bound - 1e-6)) continue;
        EXPECT_TRUE(std::any_of(
            chords.begin(), chords.end(),
            [&](const GapChord& c) { return Dist(c.a, e.p) <= tol || Dist(c.b, e.p) <= tol; }))
            << where << ": a free end left open";
    }
}

bool Same(const GapChord& x, const GapChord& y) {
    return x.a.x == y.a.x && x.a.y == y.a.y && x.b.x == y.b.x && x.b.y == y.b.y &&
           x.width == y.width && x.from == y.from && x.to == y.to;
}

// A box round half the plan's free ends finds the chords whose free end lies in it as the
// whole plan has them, or seen from the other end of the same gap.
void CheckHalfBox(const EntityIndex& index, const std::vector<GapChord>& whole, double bound,
                  const std::string& where) {
    double cx = 0, cy = 0;
    for (const GapChord& c : whole)
        cx += c.a.x / double(whole.size()), cy += c.a.y / double(whole.size());
    const double x1 = cx - 1e6, x2 = cx, y1 = cy - 1e6, y2 = cy + 1e6;
    const auto inHalf = FindGapChords(index, x1, y1, x2, y2, bound);
    auto inBox = [&](GeoPoint p) { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; };
    for (const GapChord& c : whole)
        if (inBox(c.a)) {
            EXPECT_TRUE(std::any_of(inHalf.begin(), inHalf.end(),
                                    [&](const GapChord& p) { return Same(p, c); }))
                << where << ": missed in the box";
        }
    for (const GapChord& p : inHalf) {
        EXPECT_TRUE(inBox(p.a)) << where;
        GapChord back = p;
        std::swap(back.a, back.b), std::swap(back.from, back.to);
        EXPECT_TRUE(std::any_of(whole.begin(), whole.end(),
                                [&](const GapChord& c) { return Same(c, p) || Same(c, back); }))
            << where << ": not in the whole plan";
    }
}

// Random plans and random pairs of bounds: the chords found with the smaller bound are
// exactly those found with the larger one that are no wider; both agree with the brute-force
// view; a smaller box agrees with the whole. Gaps of both kinds are closed on the way.
TEST(GapChords, RandomPlansKeepEveryRuleWhateverTheBound) {
    std::mt19937 rng(41);
    size_t toEnds = 0, toSides = 0;
    for (int n = 0; n < 60; ++n) {
        Sketch s;
        DrawPlan(s, rng);
        const EntityIndex& index = s.Index();
        for (int pair = 0; pair < 3; ++pair) {
            const std::string where = "plan " + std::to_string(n) + " pair " + std::to_string(pair);
            const double m1 = Uni(rng, 0.05, 8), m2 = Uni(rng, m1, 10);
            const auto small = AllChords(index, m1), large = AllChords(index, m2);
            CheckAgainstOracle(small, index, m1, where + " small");
            CheckAgainstOracle(large, index, m2, where + " large");
            std::vector<GapChord> within;
            for (const GapChord& c : large)
                if (c.width <= m1) within.push_back(c);
            ASSERT_EQ(small.size(), within.size()) << where;
            for (size_t k = 0; k < small.size(); ++k)
                EXPECT_TRUE(Same(small[k], within[k])) << where;
            CheckHalfBox(index, large, m2, where);
            for (const GapChord& c : large) {
                const GeoPrim& to = index.Prims()[size_t(c.to)];
                const bool atEnd =
                    !Oracle::Whole(to) && (Dist(Oracle::EndOf(to, c.to, 0).p, c.b) <= 1e-4 ||
                                           Dist(Oracle::EndOf(to, c.to, 1).p, c.b) <= 1e-4);
                ++(atEnd ? toEnds : toSides);
            }
        }
    }
    // The plans do have gaps of both kinds to close.
    EXPECT_GT(toEnds, 100u);
    EXPECT_GT(toSides, 100u);
}

}   // namespace
