// Text boxes cut out of a fill's solids: against sampling, what is left covers exactly the
// solids less the boxes, once, in solids Jw_cad takes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "hatch/fill_text_holes.h"
#include "hatch/text_islands.h"

namespace {

bool InSolid(const FillSolid& s, double x, double y) {
    int pos = 0, neg = 0;
    for (int i = 0; i < s.n; ++i) {
        const GeoPoint a = s.p[i], b = s.p[(i + 1) % s.n];
        const double c = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        pos += c > 0, neg += c < 0;
    }
    return pos == 0 || neg == 0;
}

TEST(CutBoxesFromSolids, LeavesTheSolidsLessTheBoxesOnce) {
    std::mt19937 rng(7);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    for (int round = 0; round < 30; ++round) {
        // A strip of unit squares and triangles, and boxes turned at odd angles across them.
        std::vector<FillSolid> solids;
        for (int i = 0; i < 8; ++i) {
            FillSolid s;
            if (i % 3 == 2) {
                s.n = 3;
                s.p[0] = {double(i), 0}, s.p[1] = {i + 1.0, 0}, s.p[2] = {i + 1.0, 1};
            } else {
                s.p[0] = {double(i), 0}, s.p[1] = {i + 1.0, 0}, s.p[2] = {i + 1.0, 1},
                s.p[3] = {double(i), 1};
            }
            solids.push_back(s);
        }
        const std::vector<FillSolid> before = solids;
        std::vector<std::array<GeoPoint, 4>> boxes;
        for (int k = 0; k < 3; ++k) {
            const double cx = uni(0, 8), cy = uni(0, 1), w = uni(0.2, 2), h = uni(0.1, 0.8);
            const double a = uni(-std::numbers::pi, std::numbers::pi);
            std::array<GeoPoint, 4> q;
            const double us[4] = {-w, w, w, -w}, vs[4] = {-h, -h, h, h};
            for (int j = 0; j < 4; ++j)
                q[size_t(j)] = {cx + us[j] * std::cos(a) - vs[j] * std::sin(a),
                                cy + us[j] * std::sin(a) + vs[j] * std::cos(a)};
            if (k == 1) std::swap(q[1], q[3]);   // either way round
            boxes.push_back(q);
        }
        CutBoxesFromSolids(solids, boxes);
        for (const FillSolid& s : solids) {
            ASSERT_TRUE(s.n == 3 || s.n == 4);
            double twice = 0;
            for (int i = 0; i < s.n; ++i)
                twice += s.p[i].x * s.p[(i + 1) % s.n].y - s.p[(i + 1) % s.n].x * s.p[i].y;
            EXPECT_GT(twice, 0) << round;   // counter-clockwise, of positive area
        }
        for (int n = 0; n < 4000; ++n) {
            const double x = uni(-0.5, 8.5), y = uni(-0.5, 1.5);
            bool wanted = false, inBox = false;
            for (const FillSolid& s : before) wanted |= InSolid(s, x, y);
            for (const auto& q : boxes) inBox |= InsideTextBox(q, x, y);
            int covers = 0;
            for (const FillSolid& s : solids) covers += InSolid(s, x, y);
            // Points on a shared edge may count twice: the samples almost never land there.
            ASSERT_EQ(covers, wanted && !inBox ? 1 : 0) << round << " at " << x << "," << y;
        }
    }
}

}   // namespace
