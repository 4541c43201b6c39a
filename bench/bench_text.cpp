// Texts in the preview with the FreeType engine: a 1920 x 1080 view holding 5,000 visible
// texts of 10 glyphs each, about 20 pixels high, mixed kana, kanji and ASCII, at several
// angles. Goal: 100 ms or less per redraw of the texts.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "drawing/drawing_text.h"
#include "platform/posix/glyph_freetype.h"
#include "render/canvas.h"
#include "render/view.h"

namespace {

// Times redraws of one fixed set of texts through GLDrawText. MakeTexts builds 5,000 entities from
// a seeded generator before timing starts, and Run then clears one canvas and draws them all in
// each iteration. The two benchmarks differ only in whether every fourth text has its no field set
// to 1.
constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kScale = 5;   // pixels per millimetre: a 4 mm text is 20 pixels high

std::vector<TJwwEntText> MakeTexts(int n, bool vertical) {
    static const std::u16string pool =
        u"あいうえおかきくけこアイウエオカキクケコ図面平面詳細縮尺塗ハッチ線色寸法"
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static const double angles[] = {0, 0, 0, 30, 45, 90, 180, 270, 315};
    // The fixed seed gives both benchmarks and every run the same strings and positions, so their
    // times can be compared.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    // The view is 384 x 216 mm, so start points fall between 20 and 364 across and 20 and 196 up.
    std::uniform_real_distribution<double> px(20, kWidth / kScale - 20),
        py(20, kHeight / kScale - 20);
    std::vector<TJwwEntText> v;
    for (int i = 0; i < n; ++i) {
        TJwwEntText e;
        e.att.Col = 1 + i % 8;
        e.no = vertical && i % 4 == 0 ? 1 : 0;
        e.cc = i % 9;
        e.mw = 4, e.mh = 4, e.md = 0.5;
        e.x1 = px(rng), e.y1 = py(rng);
        const double a = angles[size_t(i) % std::size(angles)] * 3.14159265358979 / 180;
        // A direction 40 mm long relative to x1, y1, not an end point.
        e.x2 = std::cos(a) * 40, e.y2 = std::sin(a) * 40;
        e.fo = i % 3 ? u"ＭＳ ゴシック" : u"ＭＳ 明朝";
        for (int k = 0; k < 10; ++k) e.st += pool[pick(rng)];
        v.push_back(std::move(e));
    }
    return v;
}

void Run(benchmark::State& state, bool vertical) {
    // Static, so the fonts load once for both benchmarks and all repetitions.
    static FreeTypeGlyphEngine engine;
    if (!engine.Ok()) {
        state.SkipWithError("no Japanese font");
        return;
    }
    TJGdata jg;
    jg.LGrpScale.fill(1);
    UnitGval g;
    g.VScale = kScale;
    g.VWidth = kWidth, g.VHeight = kHeight;
    g.VLeft = 0, g.VBottom = 0, g.VRight = kWidth / kScale, g.VTop = kHeight / kScale;
    g.Glyphs = &engine;
    Canvas cv(kWidth, kHeight);
    const auto texts = MakeTexts(5000, vertical);
    for (auto _ : state) {
        cv.FillRect({0, 0, kWidth, kHeight}, 0xFFFFFF);
        for (const auto& e : texts) GLDrawText(jg, g, cv, false, -1, e);
        benchmark::DoNotOptimize(cv.Bits());
    }
    // 50000 is 5,000 texts times 10 glyphs; change it together with the MakeTexts call or the
    // inner loop there.
    state.counters["glyphs/s"] =
        benchmark::Counter(double(state.iterations()) * 50000, benchmark::Counter::kIsRate);
}

void BM_Texts5000(benchmark::State& state) { Run(state, false); }
void BM_Texts5000WithVertical(benchmark::State& state) { Run(state, true); }

}   // namespace

BENCHMARK(BM_Texts5000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Texts5000WithVertical)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
