// The cut of hatch spans at entities a region lost, against every primitive looked at one by
// one: a span that crosses none stays whole; one that crosses any keeps the piece from each end
// to the nearest crossing, so no kept piece crosses an entity inside it. Spans run through
// sparse and dense drawings, long ones across many cells of the index.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "drawing/entity_geometry.h"
#include "drawing/entity_index.h"
#include "drawing/jgdata.h"
#include "hatch/region_clip.h"
#include "render/view.h"
#include "util/text_number.h"

namespace {

// Parameters along the span (0 at its start) where any primitive crosses its inside.
std::vector<double> AllCrossings(const EntityIndex& index, const HatchSegment& s, double eps) {
    const double len = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    const double ux = (s.x2 - s.x1) / len, uy = (s.y2 - s.y1) / len;
    std::vector<double> out;
    std::vector<GeoCrossing> hits;
    for (const GeoPrim& p : index.Prims()) {
        hits.clear();
        LineCrossings(p, s.x1, s.y1, ux, uy, hits);
        for (const GeoCrossing& c : hits)
            if (c.s > eps && c.s < len - eps) out.push_back(c.s);
    }
    return out;
}

TEST(LostEntities, SpansAreCutAtTheirNearestCrossingFromEachEnd) {
    std::mt19937 rng(17);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    for (const int lines : {0, 5, 60, 3000}) {
        TJGdata jg;
        std::u16string t;
        for (int i = 0; i < lines; ++i) {
            const double x = uni(0, 1000), y = uni(0, 1000), a = uni(-std::numbers::pi, std::numbers::pi);
            const double l = i % 10 == 0 ? uni(500, 1500) : uni(2, 40);
            t += FloatToText(x) + u' ' + FloatToText(y) + u' ' + FloatToText(x + l * std::cos(a)) +
                 u' ' + FloatToText(y + l * std::sin(a)) + u'\n';
        }
        t += u"ci 500 500 120\n";
        jg.ParseText(t);
        UnitGval g;
        EntityIndex index;
        index.Build(jg, g.GraAtt, 1);
        for (const double pixel : {0.05, 1.0, 30.0}) {
            std::vector<HatchSegment> spans;
            for (int i = 0; i < 80; ++i) {
                const double x = uni(-200, 1200), y = uni(-200, 1200), a = uni(0, std::numbers::pi);
                const double l = i % 4 == 0 ? uni(800, 2000) : uni(0.5, 60);
                spans.push_back({x, y, x + l * std::cos(a), y + l * std::sin(a)});
            }
            std::vector<HatchSegment> cut = spans;
            const int n = CutAtLostEntities(cut, index, false, pixel);
            size_t k = 0;
            int wasCut = 0;
            for (const HatchSegment& s : spans) {
                const std::vector<double> at = AllCrossings(index, s, 1e-6);
                const std::string where = std::to_string(lines) + " lines, pixel " +
                                          std::to_string(pixel) + ", span " + std::to_string(&s - spans.data());
                if (at.empty()) {
                    ASSERT_LT(k, cut.size()) << where;
                    EXPECT_EQ(cut[k].x1, s.x1) << where;
                    EXPECT_EQ(cut[k].y2, s.y2) << where;
                    ++k;
                    continue;
                }
                ++wasCut;
                const double first = *std::min_element(at.begin(), at.end());
                const double last = *std::max_element(at.begin(), at.end());
                const double len = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
                const double ux = (s.x2 - s.x1) / len, uy = (s.y2 - s.y1) / len;
                ASSERT_LE(k + 2, cut.size()) << where;
                EXPECT_NEAR(cut[k].x2, s.x1 + ux * first, 1e-6) << where;
                EXPECT_NEAR(cut[k].y2, s.y1 + uy * first, 1e-6) << where;
                EXPECT_NEAR(cut[k + 1].x1, s.x1 + ux * last, 1e-6) << where;
                EXPECT_NEAR(cut[k + 1].y1, s.y1 + uy * last, 1e-6) << where;
                k += 2;
            }
            EXPECT_EQ(k, cut.size());
            EXPECT_EQ(n, wasCut);
        }
    }
}

}   // namespace
