// Canvas speed at the size of a large paint box (1920 x 1080).
// Goals: border flood fill of an empty canvas <= 3 ms; of a canvas cluttered with 20,000
// small closed boxes <= 10 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "render/canvas.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr uint32_t kBlack = 0x000000, kBlue = 0xFF0000;

// A border fill ignores every colour but the border's, so filling the same canvas again
// covers the same pixels: no reset between iterations is needed.
void BM_FloodFillEmpty(benchmark::State& state) {
    Canvas c(kW, kH);
    c.Brush() = {kBlue, BrushStyle::Solid};
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.FloodFill(kW / 2, kH / 2, kBlack));
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = double(kW) * kH;
}
BENCHMARK(BM_FloodFillEmpty)->Unit(benchmark::kMillisecond);

void BM_FloodFillBoxes(benchmark::State& state) {
    Canvas c(kW, kH);
    std::mt19937 rng(42);
    c.Pen() = {kBlack, 1, PenStyle::Solid, PenMode::Copy};
    c.Brush().style = BrushStyle::Hollow;
    for (int i = 0; i < 20000; ++i) {
        const int x = int(rng() % kW), y = int(rng() % kH);
        const int w = 3 + int(rng() % 6), h = 3 + int(rng() % 6);
        c.Rectangle(x, y, x + w, y + h);
    }
    // Start in the open space between the boxes (not inside one), nearest the middle.
    c.Brush() = {kBlue, BrushStyle::Solid};
    int sx = kW / 2;
    const int sy = kH / 2;
    size_t filled = 0;
    for (;; ++sx) {
        if (c.GetPixel(sx, sy) == kBlack) continue;
        Canvas probe = c;
        probe.FloodFill(sx, sy, kBlack);
        filled = 0;
        for (size_t i = 0; i < size_t(kW) * kH; ++i)
            filled += probe.Bits()[i] == PixelFromColor(kBlue);
        if (filled > size_t(kW) * kH / 4) break;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.FloodFill(sx, sy, kBlack));
        benchmark::ClobberMemory();
    }
    state.counters["filled"] = double(filled);
}
BENCHMARK(BM_FloodFillBoxes)->Unit(benchmark::kMillisecond);

void BM_LineTo100k(benchmark::State& state) {
    Canvas c(kW, kH);
    c.Pen() = {kBlack, 1, PenStyle::Solid, PenMode::Copy};
    std::mt19937 rng(7);
    std::vector<CanvasPoint> ends;
    for (int i = 0; i < 100000; ++i) {
        const int x = int(rng() % kW), y = int(rng() % kH);
        ends.push_back({x, y});
        ends.push_back({x + int(rng() % 41) - 20, y + int(rng() % 41) - 20});
    }
    for (auto _ : state) {
        for (size_t i = 0; i < ends.size(); i += 2) {
            c.MoveTo(ends[i].x, ends[i].y);
            c.LineTo(ends[i + 1].x, ends[i + 1].y);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 100000);
}
BENCHMARK(BM_LineTo100k)->Unit(benchmark::kMillisecond);

// A 10,000-point star across the canvas: many edges on every row.
void BM_Polygon10k(benchmark::State& state) {
    Canvas c(kW, kH);
    c.Pen() = {kBlack, 1, PenStyle::Solid, PenMode::Copy};
    c.Brush() = {kBlue, BrushStyle::Solid};
    std::vector<CanvasPoint> star;
    for (int i = 0; i < 10000; ++i) {
        const double t = 2 * M_PI * i / 10000, r = i % 2 ? 100 : 1500;
        star.push_back({int(kW / 2 + r * std::cos(t)), int(kH / 2 + r * std::sin(t))});
    }
    for (auto _ : state) {
        c.Polygon(star);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Polygon10k)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
