// Cutting text boxes out of hatch lines in a drawing of piled-up labels: the work should follow
// the pieces made and the boxes beside each line, not every pair of close labels.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "hatch/region_clip.h"

namespace {

// n labels over a square whose side keeps about eight of them on any point, some turned, as
// the generated big drawings pile them; and lines at 45 degrees across it, `spacing` apart.
struct Scene {
    std::vector<std::array<GeoPoint, 4>> boxes;
    std::vector<HatchSegment> spans;
};

Scene PiledLabels(int n, double spacing) {
    std::mt19937 rng(20270104);
    std::uniform_real_distribution<double> u(0, 1);
    Scene s;
    const double w = 60, h = 10, side = std::sqrt(n * w * h / 8);
    for (int i = 0; i < n; ++i) {
        const double x = u(rng) * side, y = u(rng) * side, k = 0.5 + u(rng);
        const double a = i % 4 == 0 ? u(rng) * 3.14159265358979 : 0;
        const double cx = std::cos(a), sx = std::sin(a);
        std::array<GeoPoint, 4> q;
        const double corners[4][2] = {{0, 0}, {w * k, 0}, {w * k, h * k}, {0, h * k}};
        for (int j = 0; j < 4; ++j)
            q[size_t(j)] = {x + corners[j][0] * cx - corners[j][1] * sx,
                            y + corners[j][0] * sx + corners[j][1] * cx};
        s.boxes.push_back(q);
    }
    const double r = std::sqrt(0.5);
    for (double off = -side; off <= side; off += spacing)
        s.spans.push_back({-off * r, off * r, side * 2 * r - off * r, side * 2 * r + off * r});
    return s;
}

void BM_SubtractPiledLabels(benchmark::State& state) {
    const Scene scene = PiledLabels(int(state.range(0)), 2);
    size_t pieces = 0;
    for (auto _ : state) {
        std::vector<HatchSegment> spans = scene.spans;
        SubtractTextBoxes(spans, scene.boxes, 1);
        pieces = spans.size();
        benchmark::DoNotOptimize(spans.data());
    }
    state.counters["spans"] = double(scene.spans.size());
    state.counters["pieces"] = double(pieces);
}
BENCHMARK(BM_SubtractPiledLabels)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);   // mean, median, deviation

}   // namespace

BENCHMARK_MAIN();
