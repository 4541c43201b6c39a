// The crossing rule of lines clipped against the exact region: lines through vertices, along
// edges, staircases, islands touching the outer loop, arcs crossed, grazed and touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "hatch/region_clip.h"
#include "hatch/text_islands.h"
#include "hatch_test_util.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Loops of raster edges through the chains' points (a repeated last point closes nothing).
ExactRegion RegionOf(const std::vector<std::string>& chains) {
    ExactRegion r;
    r.pixel = 1;
    for (const TPolyLineField& c : ChainsOf(chains)) {
        RegionLoop loop;
        size_t n = c.p.size();
        if (n >= 2 && c.p.front() == c.p.back()) --n;
        for (size_t i = 0; i < n; ++i) {
            RegionEdge e;
            e.a = {double(c.p[i].x), double(c.p[i].y)};
            e.b = {double(c.p[(i + 1) % n].x), double(c.p[(i + 1) % n].y)};
            loop.edges.push_back(e);
            if (r.minX > r.maxX) r.minX = r.maxX = e.a.x, r.minY = r.maxY = e.a.y;
            r.minX = std::min(r.minX, e.a.x), r.maxX = std::max(r.maxX, e.a.x);
            r.minY = std::min(r.minY, e.a.y), r.maxY = std::max(r.maxY, e.a.y);
        }
        r.loops.push_back(loop);
    }
    return r;
}

// A disc of radius R about (cx, cy) as `pieces` arc edges of one circle, from angle `from`.
ExactRegion DiscOf(double cx, double cy, double R, int pieces, double from) {
    ExactRegion r;
    r.pixel = 1;
    r.arcs.push_back(MakeArc(cx, cy, R, 1, 0, 0, 2 * kPi));
    FinishPrim(r.arcs[0]);
    RegionLoop loop;
    for (int i = 0; i < pieces; ++i) {
        RegionEdge e;
        e.kind = EdgeKind::Entity;
        e.arc = 0;
        e.ta = from + 2 * kPi * i / pieces;
        e.tb = from + 2 * kPi * (i + 1) / pieces;
        e.a = ArcPointAt(r.arcs[0], e.ta);
        e.b = ArcPointAt(r.arcs[0], e.tb);
        loop.edges.push_back(e);
    }
    r.loops.push_back(loop);
    r.minX = cx - R, r.maxX = cx + R, r.minY = cy - R, r.maxY = cy + R;
    return r;
}

TEST(RegionClipper, DegenerateOutlines) {
    const double r = std::sqrt(0.5), d2 = 2 * std::sqrt(2.0);
    struct Case {
        const char* name;
        std::vector<std::string> chains;
        double x0, y0, dx, dy;
        std::vector<std::pair<double, double>> spans;
    };
    const std::string square = "0,0 10,0 10,10 0,10 0,0";
    const std::string stairs = "0,0 4,0 4,1 3,1 3,2 2,2 2,3 1,3 1,4 0,4 0,0";
    const Case cases[] = {
        {"through the middle", {square}, 0, 5, 1, 0, {{0, 10}}},
        // Points on the line count as left of it: a line along the top edge runs inside.
        {"along the bottom edge", {square}, 0, 0, 1, 0, {}},
        {"along the top edge", {square}, 0, 10, 1, 0, {{0, 10}}},
        {"through two opposite corners", {square}, 0, 0, r, r, {{0, 10 / r}}},
        {"touching a corner only", {square}, 10, 10, r, -r, {}},
        {"diamond tip", {"5,0 10,5 5,10 0,5 5,0"}, 0, 0, 1, 0, {}},
        {"diamond through side vertices", {"5,0 10,5 5,10 0,5 5,0"}, 0, 5, 1, 0, {{0, 10}}},
        {"45-degree staircase through its vertices", {stairs}, 0, 0, r, r, {{0, d2}}},
        {"island touching the outer outline", {square, "5,2 5,8 10,8 10,2 5,2"}, 0, 5, 1, 0,
         {{0, 5}}},
        {"line along the island's bottom edge", {square, "5,2 5,8 10,8 10,2 5,2"}, 0, 2, 1, 0,
         {{0, 10}}},
        {"line along the island's top edge", {square, "5,2 5,8 10,8 10,2 5,2"}, 0, 8, 1, 0,
         {{0, 5}}},
        {"two regions on one line", {square, "20,0 30,0 30,10 20,10 20,0"}, 10.2, 5, 1, 0,
         {{-10.2, -0.2}, {9.8, 19.8}}},
        {"repeated points and a spike", {"0,0 5,0 5,0 5,-3 5,0 10,0 10,10 0,10 0,0"}, 0, 5, 1, 0,
         {{0, 10}}},
        {"a loop left open is closed by its chord", {"0,0 10,0 10,10 0,10"}, 0, 5, 1, 0,
         {{0, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExactRegion region = RegionOf(c.chains);
        RegionClipper clip(region);
        std::vector<LineSpan> got;
        clip.Spans({c.x0, c.y0}, c.dx, c.dy, got);
        ASSERT_EQ(got.size(), c.spans.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].t1, c.spans[i].first, 1e-9);
            EXPECT_NEAR(got[i].t2, c.spans[i].second, 1e-9);
            // The ends are the points on the edges, on the line.
            EXPECT_NEAR(got[i].p1.x, c.x0 + got[i].t1 * c.dx, 1e-9);
            EXPECT_NEAR(got[i].p2.y, c.y0 + got[i].t2 * c.dy, 1e-9);
        }
    }
}

// Every line of four directions through every vertex of random pixel outlines: each span's
// middle lies inside by a plain even-odd count, and each stretch between spans outside.
TEST(RegionClipper, RandomOutlinesThroughTheirVertices) {
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        std::string walk = "0,0";
        int x = 0, y = 0;
        for (int k = 0; k < 12; ++k) {
            x += std::uniform_int_distribution<int>(-3, 3)(rng);
            y += std::uniform_int_distribution<int>(-3, 3)(rng);
            walk += " " + std::to_string(x) + "," + std::to_string(y);
        }
        const TPolyLineField c = ChainOf(walk + " 0,0");
        const ExactRegion region = RegionOf({walk});
        RegionClipper clip(region);
        auto inside = [&](double mx, double my) {
            bool in = false;
            for (size_t i = 0; i + 1 < c.p.size(); ++i) {
                const double ax = c.p[i].x, ay = c.p[i].y, bx = c.p[i + 1].x, by = c.p[i + 1].y;
                if ((ay > my) != (by > my) && mx < ax + (my - ay) * (bx - ax) / (by - ay)) in = !in;
            }
            return in;
        };
        const double dirs[][2] = {{1, 0}, {0, 1}, {std::sqrt(0.5), std::sqrt(0.5)},
                                  {std::sqrt(0.5), -std::sqrt(0.5)}};
        for (const TPolyField& v : c.p)
            for (const auto& d : dirs) {
                std::vector<LineSpan> spans;
                clip.Spans({double(v.x), double(v.y)}, d[0], d[1], spans);
                // Points on the line count as positive: look a hair to the negative side, off
                // the middle, where a vertex of the walk may sit.
                const double e = 1e-7;
                auto at = [&](double t, double& mx, double& my) {
                    mx = v.x + t * d[0] + e * d[1], my = v.y + t * d[1] - e * d[0];
                };
                for (size_t i = 0; i < spans.size(); ++i) {
                    ASSERT_LT(spans[i].t1, spans[i].t2);
                    double mx, my;
                    at(spans[i].t1 + 0.37 * (spans[i].t2 - spans[i].t1), mx, my);
                    EXPECT_TRUE(inside(mx, my)) << "round " << round;
                    if (i + 1 < spans.size() && spans[i + 1].t1 - spans[i].t2 > 1e-6) {
                        at(spans[i].t2 + 0.37 * (spans[i + 1].t1 - spans[i].t2), mx, my);
                        EXPECT_FALSE(inside(mx, my)) << "round " << round;
                    }
                }
            }
    }
}

// Lines across a disc bounded by arc pieces: every span is the exact chord, its ends on the
// circle; lines through the pieces' ends count once; a tangent or a line beside the disc
// gives nothing.
TEST(RegionClipper, ArcsCutExactly) {
    std::mt19937 rng(11);
    const double cx = 1234.5, cy = -678.25, R = 40;
    for (int round = 0; round < 300; ++round) {
        const int pieces = 1 + round % 7;
        const double from = std::uniform_real_distribution<double>(-kPi, kPi)(rng);
        const ExactRegion disc = DiscOf(cx, cy, R, pieces, from);
        RegionClipper clip(disc);
        const double a = std::uniform_real_distribution<double>(-kPi, kPi)(rng);
        const double ux = std::cos(a), uy = std::sin(a);
        // Offsets across the disc, through the pieces' ends, tangent and beyond.
        std::vector<double> offsets{-R, R, 1.5 * R};
        for (int k = 0; k < 10; ++k)
            offsets.push_back(std::uniform_real_distribution<double>(-R, R)(rng));
        for (const RegionLoop& l : disc.loops)
            for (const RegionEdge& e : l.edges)
                offsets.push_back(-uy * (e.a.x - cx) + ux * (e.a.y - cy));
        for (const double h : offsets) {
            SCOPED_TRACE("round " + std::to_string(round) + " offset " + std::to_string(h));
            const GeoPoint o{cx - uy * h - ux * 100, cy + ux * h - uy * 100};
            std::vector<LineSpan> spans;
            clip.Spans(o, ux, uy, spans);
            if (std::fabs(h) >= R * (1 - 1e-12)) {
                EXPECT_TRUE(spans.empty());
                continue;
            }
            ASSERT_EQ(spans.size(), 1u);
            const double half = std::sqrt(R * R - h * h);
            EXPECT_NEAR(spans[0].t1, 100 - half, 1e-9);
            EXPECT_NEAR(spans[0].t2, 100 + half, 1e-9);
            for (const GeoPoint p : {spans[0].p1, spans[0].p2})
                EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), R, 1e-9);
        }
    }
}

// A line that grazes an arc piece between its ends (both on one side) is cut twice there:
// the sliver of the disc it crosses stays out of the span outside it.
TEST(RegionClipper, GrazedArcPieceCutsTwice) {
    // A half disc above y = 0, closed by its diameter.
    ExactRegion r;
    r.pixel = 1;
    r.arcs.push_back(MakeArc(0, 0, 10, 1, 0, 0, kPi));
    FinishPrim(r.arcs[0]);
    RegionLoop loop;
    RegionEdge arc;
    arc.kind = EdgeKind::Entity;
    arc.arc = 0;
    arc.ta = 0, arc.tb = kPi;
    arc.a = {10, 0}, arc.b = {-10, 0};
    RegionEdge chord;
    chord.kind = EdgeKind::Entity;
    chord.a = {-10, 0}, chord.b = {10, 0};
    loop.edges = {arc, chord};
    r.loops.push_back(loop);
    r.minX = -10, r.maxX = 10, r.minY = 0, r.maxY = 10;
    RegionClipper clip(r);
    std::vector<LineSpan> spans;
    clip.Spans({-20, 9.9}, 1, 0, spans);   // both piece ends lie below the line
    ASSERT_EQ(spans.size(), 1u);
    const double half = std::sqrt(100 - 9.9 * 9.9);
    EXPECT_NEAR(spans[0].t1, 20 - half, 1e-9);
    EXPECT_NEAR(spans[0].t2, 20 + half, 1e-9);
}

// A small region and a fine spacing: the family tries only the lines that can meet the
// region's box and still hatches all of it, each line on the spacing from the point.
TEST(ClipFamilySpans, TriesOnlyTheLinesThatCanMeetTheRegion) {
    const ExactRegion region = RegionOf({"990,990 1010,990 1010,1010 990,1010"});
    const double d = 0.05;
    for (const double a : {0.0, 0.3, kPi / 4, 1.2, kPi / 2, 2.8}) {
        SCOPED_TRACE(a);
        RegionClipper clip(region);
        int polls = 0;
        std::vector<HatchSegment> lines;
        ASSERT_TRUE(ClipFamilySpans(clip, {1000, 1000}, d, a, [&] { return ++polls < 0; }, lines));
        const double across = 20 * (std::fabs(std::cos(a)) + std::fabs(std::sin(a))) / d;
        EXPECT_LE(polls, across + 3);
        EXPECT_LE(ClipLineCount(region, {1000, 1000}, d, a), across + 3);
        EXPECT_GE(double(lines.size()), across - 3);
        for (const HatchSegment& s : lines) {
            const double off = (-(s.x1 - 1000) * std::sin(a) + (s.y1 - 1000) * std::cos(a)) / d;
            EXPECT_NEAR(off, std::round(off), 1e-6);
        }
    }
    // No usable spacing or angle: no line, and a count that refuses the hatch.
    for (const double bad : {0.0, -1.0, HUGE_VAL, std::nan("")})
        EXPECT_FALSE(ClipLineCount(region, {1000, 1000}, bad, 0) < HUGE_VAL);
}

}   // namespace

namespace {

// A rectangle w x h about (cx, cy) turned by a, corners in order.
std::array<GeoPoint, 4> TurnedBox(double cx, double cy, double w, double h, double a) {
    std::array<GeoPoint, 4> q;
    const double us[4] = {-w / 2, w / 2, w / 2, -w / 2}, vs[4] = {-h / 2, -h / 2, h / 2, h / 2};
    for (size_t i = 0; i < 4; ++i)
        q[i] = {cx + us[i] * std::cos(a) - vs[i] * std::sin(a),
                cy + us[i] * std::sin(a) + vs[i] * std::cos(a)};
    return q;
}

}   // namespace

// Text boxes cut out of the lines: against sampling along each line, over random boxes (some
// overlapping, either way round) and two families of random direction, each piece kept lies
// outside every box and every sample outside all boxes is kept.
TEST(SubtractTextBoxes, KeepsExactlyWhatLiesOutsideEveryBox) {
    std::mt19937 rng(41);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    for (int round = 0; round < 40; ++round) {
        std::vector<std::array<GeoPoint, 4>> boxes;
        for (int i = 0; i < 12; ++i) {
            auto q = TurnedBox(uni(0, 100), uni(0, 100), uni(2, 30), uni(1, 8), uni(-kPi, kPi));
            if (i % 2) std::reverse(q.begin(), q.end());
            boxes.push_back(q);
        }
        std::vector<HatchSegment> spans;
        for (int f = 0; f < 2; ++f) {
            const double a = uni(-kPi, kPi), ux = std::cos(a), uy = std::sin(a);
            for (double off = -80; off <= 80; off += 1.7)
                spans.push_back({50 - 90 * ux - off * uy, 50 - 90 * uy + off * ux,
                                 50 + 90 * ux - off * uy, 50 + 90 * uy + off * ux});
        }
        auto inside = [&](double x, double y) {
            for (const auto& q : boxes)
                if (InsideTextBox(q, x, y)) return true;
            return false;
        };
        std::vector<HatchSegment> all = spans;
        SubtractTextBoxes(all, boxes, 0);
        size_t pieces = 0;
        for (const HatchSegment& s : spans) {
            std::vector<HatchSegment> kept = {s};
            SubtractTextBoxes(kept, boxes, 0);
            pieces += kept.size();
            for (const HatchSegment& k : kept)
                for (double t : {0.02, 0.5, 0.98})
                    ASSERT_FALSE(inside(k.x1 + (k.x2 - k.x1) * t, k.y1 + (k.y2 - k.y1) * t)) << round;
            for (double t = 0.0005; t < 1; t += 0.01) {
                const double x = s.x1 + (s.x2 - s.x1) * t, y = s.y1 + (s.y2 - s.y1) * t;
                if (inside(x, y)) continue;
                bool covered = false;
                for (const HatchSegment& k : kept)
                    covered |= DistanceTo(MakeSegment(k.x1, k.y1, k.x2, k.y2), x, y) < 1e-9;
                ASSERT_TRUE(covered) << round << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(all.size(), pieces) << round;   // all lines at once cut as one by one
    }
}

// Stacked labels: the piece between two boxes goes when it keeps within the merge distance of
// both, however long it runs at a shallow angle, and stays when the boxes stand farther apart.
TEST(SubtractTextBoxes, PiecesBetweenCloseBoxesGo) {
    struct Case {
        double gap, angle, merge;
        bool kept;
    };
    for (const Case c : {Case{0.6, 0.3, 1, false}, Case{0.6, 1.5, 1, false}, Case{0.6, 0.05, 1, false},
                         Case{0.6, 0, 1, false},
                         Case{1.4, 0.3, 1, true}, Case{0.6, 0.3, 0, true}}) {
        // Two boxes 10 wide, 3 tall, one above the other `gap` apart.
        const std::vector<std::array<GeoPoint, 4>> boxes = {TurnedBox(0, 0, 10, 3, 0),
                                                            TurnedBox(0, 3 + c.gap, 10, 3, 0)};
        // One line through the slot's middle point at the angle.
        const double mx = 0, my = 1.5 + c.gap / 2, ux = std::cos(c.angle), uy = std::sin(c.angle);
        std::vector<HatchSegment> spans = {{mx - 40 * ux, my - 40 * uy, mx + 40 * ux, my + 40 * uy}};
        SubtractTextBoxes(spans, boxes, c.merge);
        bool inSlot = false;
        for (const HatchSegment& s : spans) {
            const double y = (s.y1 + s.y2) / 2, x = (s.x1 + s.x2) / 2;
            inSlot |= y > 1.5 && y < 1.5 + c.gap && std::fabs(x) < 5;
        }
        EXPECT_EQ(inSlot, c.kept) << c.gap << " " << c.angle << " " << c.merge << " pieces "
                                  << spans.size();
    }
}

// Piled-up labels, turned and either way round, with a merge distance: every piece kept lies
// outside every box, and no point of it keeps within the merge distance of two boxes together
// (the slot between them goes), whether the lines are cut as a family or one by one.
TEST(SubtractTextBoxes, PiledLabelsLeaveNoSlotBetweenCloseBoxes) {
    std::mt19937 rng(43);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto distance = [](const std::array<GeoPoint, 4>& q, double x, double y) {
        if (InsideTextBox(q, x, y)) return 0.0;
        double d = INFINITY;
        for (size_t i = 0; i < 4; ++i)
            d = std::min(d, DistanceTo(MakeSegment(q[i].x, q[i].y, q[(i + 1) % 4].x,
                                                   q[(i + 1) % 4].y), x, y));
        return d;
    };
    for (int round = 0; round < 30; ++round) {
        const double merge = uni(0.3, 2);
        std::vector<std::array<GeoPoint, 4>> boxes;
        for (int i = 0; i < 40; ++i) {
            const double a = i % 3 == 0 ? uni(-kPi, kPi) : 0;
            auto q = TurnedBox(uni(0, 60), uni(0, 60), uni(4, 20), uni(1, 4), a);
            if (i % 2) std::reverse(q.begin(), q.end());
            boxes.push_back(q);
        }
        std::vector<HatchSegment> spans;
        const double a = uni(-kPi, kPi), ux = std::cos(a), uy = std::sin(a);
        for (double off = -45; off <= 45; off += 0.37)
            spans.push_back({30 - 50 * ux - off * uy, 30 - 50 * uy + off * ux,
                             30 + 50 * ux - off * uy, 30 + 50 * uy + off * ux});
        std::vector<HatchSegment> all = spans;
        SubtractTextBoxes(all, boxes, merge);
        std::vector<HatchSegment> single;
        for (const HatchSegment& s : spans) {
            std::vector<HatchSegment> one = {s};
            SubtractTextBoxes(one, boxes, merge);
            single.insert(single.end(), one.begin(), one.end());
        }
        ASSERT_EQ(all.size(), single.size()) << round;
        for (const HatchSegment& k : all)
            for (double t = 0.05; t < 1; t += 0.1) {
                const double x = k.x1 + (k.x2 - k.x1) * t, y = k.y1 + (k.y2 - k.y1) * t;
                for (size_t p = 0; p < boxes.size(); ++p) {
                    const double dp = distance(boxes[p], x, y);
                    ASSERT_GT(dp, 0) << round << " inside box " << p;
                    for (size_t q = p + 1; q < boxes.size(); ++q)
                        ASSERT_GT(dp + distance(boxes[q], x, y), merge * (1 - 1e-6))
                            << round << " between " << p << " and " << q << " at " << x << "," << y;
                }
            }
    }
}
