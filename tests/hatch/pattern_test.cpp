// The pattern engine: pieces clipped by generated regions against a brute-force reference,
// every dash end on the boundary or at its place in the dash sequence, .pat files read as the
// built-ins they describe, and the density guard counting before the work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "hatch/pat_file.h"
#include "hatch/pattern.h"
#include "hatch/region_clip.h"
#include "util/text_unit.h"

namespace {

constexpr double kPi = std::numbers::pi;

using Poly = std::vector<GeoPoint>;

// Straight-edged loops as an exact region.
ExactRegion RegionOf(const std::vector<Poly>& loops) {
    ExactRegion r;
    r.pixel = 1e-3;
    for (const Poly& p : loops) {
        RegionLoop loop;
        for (size_t i = 0; i < p.size(); ++i) {
            RegionEdge e;
            e.kind = EdgeKind::Entity;
            e.a = p[i], e.b = p[(i + 1) % p.size()];
            loop.edges.push_back(e);
            if (r.minX > r.maxX) r.minX = r.maxX = e.a.x, r.minY = r.maxY = e.a.y;
            r.minX = std::min(r.minX, e.a.x), r.maxX = std::max(r.maxX, e.a.x);
            r.minY = std::min(r.minY, e.a.y), r.maxY = std::max(r.maxY, e.a.y);
        }
        r.loops.push_back(loop);
    }
    return r;
}

// A star-shaped loop about (cx, cy), radii in [r0, r1].
Poly Star(std::mt19937& rng, double cx, double cy, double r0, double r1, int n) {
    std::uniform_real_distribution<double> turn(0, 2 * kPi), radius(r0, r1);
    std::vector<double> a(static_cast<size_t>(n));
    for (double& x : a) x = turn(rng);
    std::sort(a.begin(), a.end());
    Poly p;
    for (const double x : a) {
        const double r = radius(rng);
        p.push_back({cx + r * std::cos(x), cy + r * std::sin(x)});
    }
    return p;
}

HatchPattern RandomPattern(std::mt19937& rng) {
    std::uniform_real_distribution<double> angle(-180, 180), u(-5, 5), pitch(0.4, 3), len(0.1, 2);
    std::uniform_int_distribution<int> families(1, 3), dashes(0, 5), kind(0, 3);
    HatchPattern p;
    for (int f = families(rng); f > 0; --f) {
        PatternFamily fam{angle(rng), u(rng), u(rng), u(rng), pitch(rng) * (kind(rng) ? 1 : -1), {}};
        for (int d = dashes(rng); d > 0; --d) {
            const int k = kind(rng);
            fam.dashes.push_back(k == 0 ? 0 : k == 1 ? -len(rng) : len(rng));
        }
        if (!fam.dashes.empty()) {
            fam.dashes.push_back(-len(rng));   // never no period at all
            if (std::none_of(fam.dashes.begin(), fam.dashes.end(), [](double d) { return d >= 0; }))
                fam.dashes.insert(fam.dashes.begin(), kind(rng) ? len(rng) : 0);   // something drawn
        }
        p.families.push_back(fam);
    }
    return p;
}

struct Piece {
    GeoPoint a, b;
    bool dot;
};

// The reference: each member line crossed with every edge, paired even-odd, then every dash
// of the sequence laid from the member's origin over the stretches inside.
std::vector<Piece> BruteForce(const std::vector<Poly>& loops, const std::vector<PlacedFamily>& fams) {
    std::vector<Piece> out;
    for (const PlacedFamily& f : fams) {
        const double nx = -f.uy, ny = f.ux;
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (const Poly& p : loops)
            for (const GeoPoint& q : p) {
                const double s = (q.x - f.origin.x) * nx + (q.y - f.origin.y) * ny;
                lo = std::min(lo, s), hi = std::max(hi, s);
            }
        for (double k = std::floor(lo / f.pitch) - 1; k <= std::ceil(hi / f.pitch) + 1; ++k) {
            const GeoPoint o{f.origin.x + f.ux * f.stepAlong * k + nx * f.pitch * k,
                             f.origin.y + f.uy * f.stepAlong * k + ny * f.pitch * k};
            std::vector<double> ts;
            for (const Poly& p : loops)
                for (size_t i = 0; i < p.size(); ++i) {
                    const GeoPoint a = p[i], b = p[(i + 1) % p.size()];
                    const double sa = (a.x - o.x) * nx + (a.y - o.y) * ny;
                    const double sb = (b.x - o.x) * nx + (b.y - o.y) * ny;
                    if ((sa >= 0) == (sb >= 0)) continue;
                    const double t = sa / (sa - sb);
                    ts.push_back((a.x + (b.x - a.x) * t - o.x) * f.ux + (a.y + (b.y - a.y) * t - o.y) * f.uy);
                }
            std::sort(ts.begin(), ts.end());
            auto at = [&](double t) { return GeoPoint{o.x + f.ux * t, o.y + f.uy * t}; };
            for (size_t i = 0; i + 1 < ts.size(); i += 2) {
                const double t1 = ts[i], t2 = ts[i + 1];
                if (f.dashes.empty()) {
                    out.push_back({at(t1), at(t2), false});
                    continue;
                }
                for (double m = std::floor(t1 / f.period) - 1; m * f.period <= t2 + f.period; ++m) {
                    double c = m * f.period;
                    for (const double d : f.dashes) {
                        const double from = c;
                        c += std::fabs(d);
                        if (d == 0 && from >= t1 && from <= t2) out.push_back({at(from), at(from), true});
                        if (d > 0 && std::min(c, t2) > std::max(from, t1))
                            out.push_back({at(std::max(from, t1)), at(std::min(c, t2)), false});
                    }
                }
            }
        }
    }
    return out;
}

bool Near(GeoPoint a, GeoPoint b, double tol) { return std::hypot(a.x - b.x, a.y - b.y) <= tol; }

// Generated rooms with islands, far from the drawing's origin and near it, and random
// patterns with dashes, gaps and dots: the engine gives the reference's pieces, and every
// end lies on an edge or at its own place in the dash sequence.
TEST(PatternClip, GeneratedRegionsAgainstBruteForce) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> centre(-3000, 3000), scale(0.5, 3), turn(-kPi, kPi);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const double cx = round % 3 ? centre(rng) : 0, cy = round % 3 ? centre(rng) : 0;
        std::vector<Poly> loops{Star(rng, cx, cy, 12, 25, 3 + round % 9)};
        if (round % 2) loops.push_back(Star(rng, cx, cy, 2, 8, 3 + round % 5));   // an island
        const ExactRegion region = RegionOf(loops);
        const HatchPattern pattern = RandomPattern(rng);
        const std::vector<PlacedFamily> fams = PlaceFamilies(
            pattern, {.origin = {centre(rng) / 10, centre(rng) / 10}, .unit = scale(rng), .angle = turn(rng)});
        ASSERT_EQ(fams.size(), pattern.families.size());
        RegionClipper clip(region);
        std::vector<HatchSegment> spans;
        std::vector<GeoPoint> dots;
        ASSERT_TRUE(ClipPattern(clip, fams, {}, 1000000, spans, dots));

        const double tol = 1e-7 * (1 + std::fabs(cx) + std::fabs(cy));
        std::vector<Piece> ref = BruteForce(loops, fams);
        // Pieces of a hair's length are touches, or dashes that only just reach in: which
        // side of the rounding they fall on is no property of either.
        std::erase_if(ref, [&](const Piece& p) { return !p.dot && Near(p.a, p.b, tol); });
        std::erase_if(spans, [&](const HatchSegment& s) { return Near({s.x1, s.y1}, {s.x2, s.y2}, tol); });
        size_t refDots = 0;
        for (const Piece& p : ref) refDots += p.dot;
        EXPECT_EQ(dots.size(), refDots);
        EXPECT_EQ(spans.size(), ref.size() - refDots);
        for (const HatchSegment& s : spans) {
            const bool found = std::any_of(ref.begin(), ref.end(), [&](const Piece& p) {
                return !p.dot && Near(p.a, {s.x1, s.y1}, tol) && Near(p.b, {s.x2, s.y2}, tol);
            });
            EXPECT_TRUE(found) << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
        }
        for (const GeoPoint& d : dots)
            EXPECT_TRUE(std::any_of(ref.begin(), ref.end(),
                                    [&](const Piece& p) { return p.dot && Near(p.a, d, tol); }));

        // Each end: on an edge, or where the sequence from its member's origin puts one.
        auto onEdge = [&](GeoPoint q) {
            for (const Poly& p : loops)
                for (size_t i = 0; i < p.size(); ++i) {
                    const GeoPoint a = p[i], b = p[(i + 1) % p.size()];
                    const double l = std::hypot(b.x - a.x, b.y - a.y);
                    const double t = std::clamp(((q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y)) / (l * l), 0.0, 1.0);
                    if (Near(q, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, tol)) return true;
                }
            return false;
        };
        auto inSequence = [&](GeoPoint q) {
            for (const PlacedFamily& f : fams) {
                if (f.dashes.empty()) continue;
                const double nx = -f.uy, ny = f.ux;
                const double k = std::round(((q.x - f.origin.x) * nx + (q.y - f.origin.y) * ny) / f.pitch);
                const GeoPoint o{f.origin.x + f.ux * f.stepAlong * k + nx * f.pitch * k,
                                 f.origin.y + f.uy * f.stepAlong * k + ny * f.pitch * k};
                if (std::fabs((q.x - o.x) * nx + (q.y - o.y) * ny) > tol) continue;
                const double t = (q.x - o.x) * f.ux + (q.y - o.y) * f.uy;
                const double phase = t - std::floor(t / f.period) * f.period;
                double c = 0;
                for (const double d : f.dashes) {
                    for (const double place : {c, c + std::fabs(d)})
                        if (std::fabs(phase - place) <= tol ||
                            std::fabs(phase - place + f.period) <= tol ||
                            std::fabs(phase - place - f.period) <= tol)
                            return true;
                    c += std::fabs(d);
                }
            }
            return false;
        };
        for (const HatchSegment& s : spans)
            for (const GeoPoint q : {GeoPoint{s.x1, s.y1}, GeoPoint{s.x2, s.y2}})
                EXPECT_TRUE(onEdge(q) || inSequence(q)) << q.x << "," << q.y;
        for (const GeoPoint& d : dots) EXPECT_TRUE(inSequence(d));
    }
}

// Each built-in written as .pat text and read back is the same pattern and gives the same
// pieces; a hand-written file of a few of them gives their lines to rounding.
TEST(PatFile, BuiltinsReadBackFromPatText) {
    const ExactRegion region = RegionOf({{{-7, -5}, {31, -3}, {29, 22}, {2, 17}, {-6, 26}}});
    auto pieces = [&](const HatchPattern& p) {
        RegionClipper clip(region);
        std::vector<HatchSegment> spans;
        std::vector<GeoPoint> dots;
        ClipPattern(clip, PlaceFamilies(p, {.origin = {1.5, -2}, .unit = 1.7, .angle = 0.3}), {},
                    1000000, spans, dots);
        return std::make_pair(spans, dots);
    };
    std::string all;
    for (const HatchPattern& b : BuiltinPatterns()) all += PatText(b);
    const PatParse parsed = ParsePatBytes(all);
    EXPECT_TRUE(parsed.badLines.empty());
    const std::vector<HatchPattern> builtins = BuiltinPatterns();
    ASSERT_EQ(parsed.patterns.size(), builtins.size());
    for (size_t i = 0; i < builtins.size(); ++i) {
        SCOPED_TRACE(parsed.patterns[i].id);
        EXPECT_EQ(parsed.patterns[i].name, builtins[i].name);
        EXPECT_EQ(parsed.patterns[i].families, builtins[i].families);
        const auto [s1, d1] = pieces(parsed.patterns[i]);
        const auto [s2, d2] = pieces(builtins[i]);
        ASSERT_EQ(s1.size(), s2.size());
        ASSERT_EQ(d1.size(), d2.size());
        EXPECT_GT(s1.size() + d1.size(), 0u);
        for (size_t k = 0; k < s1.size(); ++k)
            EXPECT_TRUE(s1[k].x1 == s2[k].x1 && s1[k].y1 == s2[k].y1 && s1[k].x2 == s2[k].x2 &&
                        s1[k].y2 == s2[k].y2);
    }

    // Written by hand as a user would: 馬目地 of 3 x 6, 方眼, ３線 at a pitch of 1.
    const char* byHand =
        ";; patterns of our own\r\n"
        "*馬目地, running bond\r\n0, 0,0, 0,3\r\n90, 0,0, 3,-3, 3,-3\r\n"
        "*grid\r\n0,0,0,0,2\r\n90,0,0,0,2\r\n"
        "*three\r\n0, 0,-0.3, 0,1\r\n0, 0,0, 0,1\r\n0, 0,0.3, 0,1\r\n";
    const PatParse hand = ParsePatText(Utf8ToUtf16(byHand));
    ASSERT_EQ(hand.patterns.size(), 3u);
    const std::vector<HatchPattern> same = {builtins[3], builtins[16], builtins[2]};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto [s1, d1] = pieces(hand.patterns[i]);
        const auto [s2, d2] = pieces(same[i]);
        ASSERT_EQ(s1.size(), s2.size());
        for (const HatchSegment& a : s1)
            EXPECT_TRUE(std::any_of(s2.begin(), s2.end(), [&](const HatchSegment& b) {
                return Near({a.x1, a.y1}, {b.x1, b.y1}, 1e-9) && Near({a.x2, a.y2}, {b.x2, b.y2}, 1e-9);
            }));
    }
}

// Malformed lines are skipped with their numbers, whatever surrounds them; names come in
// Shift_JIS or UTF-8.
TEST(PatFile, MalformedLinesAndEncodings) {
    const struct {
        const char* name;
        std::string bytes;
        size_t patterns;
        std::vector<int> bad;
        std::u16string first;
    } cases[] = {
        {"descriptor before any name", "0,0,0,0,1\n*A\n0,0,0,0,1\n", 1, {1}, u"A"},
        {"too few values, text, no pitch, no period",
         "*A, a\n0,0,0,1\n0,0,0,0,x\n0,0,0,1,0\n0,0,0,0,1,0,0\n45, 0,0, 0,1, 1,-1\n", 1, {2, 3, 4, 5}, u"A"},
        {"empty name, a pattern with nothing", "*\n0,0,0,0,1\n*B\n*C\n90,0,0,0,2 ; comment\n", 1, {1, 2}, u"C"},
        {"numbers out of range", "*A\n1e300,0,0,0,1\nnan,0,0,0,1\n0,0,0,0,1\n", 1, {2, 3}, u"A"},
        {"gaps alone", "*A\n0,0,0,0,1,-1,-2\n0,0,0,0,1,-1,0\n", 1, {2}, u"A"},
        {"Shift_JIS", "*\x8d\xbb, sand\r\n0,0,0,0,1,0,-1\r\n", 1, {}, u"砂"},
        {"UTF-8 with mark", "\xEF\xBB\xBF*\xE7\xA0\x82\r\n0,0,0,0,1,0,-1\r\n", 1, {}, u"砂"},
        {"UTF-8", "*\xE7\xA0\x82\n0,0,0,0,1,0,-1\n", 1, {}, u"砂"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PatParse p = ParsePatBytes(c.bytes);
        ASSERT_EQ(p.patterns.size(), c.patterns);
        EXPECT_EQ(p.patterns[0].name, c.first);
        EXPECT_EQ(p.badLines, c.bad);
    }
}

// The guard counts at least what the engine makes, so a refusal before the work never
// misses a hatch that was too dense, and stays near the true count for a plain room.
TEST(PatternClip, CountBoundsThePieces) {
    const ExactRegion room = RegionOf({{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}});
    for (const HatchPattern& p : BuiltinPatterns()) {
        SCOPED_TRACE(p.id);
        const std::vector<PlacedFamily> fams =
            PlaceFamilies(p, {.origin = {0, 0}, .unit = p.realSize ? 1.0 : 100.0, .angle = 0.2});
        RegionClipper clip(room);
        std::vector<HatchSegment> spans;
        std::vector<GeoPoint> dots;
        ClipPattern(clip, fams, {}, 10000000, spans, dots);
        const double made = double(spans.size() + dots.size()), counted = PatternPieceCount(room, fams);
        EXPECT_GE(counted, made);
        EXPECT_LE(counted, 2 * made + 100);
    }
    EXPECT_EQ(PatternPieceCount(room, PlaceFamilies(BuiltinPatterns()[9], {.unit = 1e-6})), HUGE_VAL);
}

// A small room so far from the pattern's origin that its members' numbers pass 2^52 (where a
// double's step exceeds one): refused by the count, drawn by nobody, and neither loops.
TEST(PatternClip, RoomBeyondTheMembersADoubleCanCount) {
    for (const double far : {1e16, 1e19, 1e22}) {
        SCOPED_TRACE(far);
        // Off every family's line through the origin (none is at 20.3 degrees).
        const double x = far, y = 0.37 * far;
        const ExactRegion room = RegionOf({{{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}}});
        for (const HatchPattern& p : BuiltinPatterns()) {
            const std::vector<PlacedFamily> fams = PlaceFamilies(p, {.origin = {0, 0}, .unit = 0.01});
            if (fams.empty()) continue;
            EXPECT_EQ(PatternPieceCount(room, fams), HUGE_VAL) << p.id;
            RegionClipper clip(room);
            std::vector<HatchSegment> spans;
            std::vector<GeoPoint> dots;
            ClipPattern(clip, fams, {}, 10000000, spans, dots);
            EXPECT_TRUE(spans.empty() && dots.empty()) << p.id;
        }
    }
}

}   // namespace
