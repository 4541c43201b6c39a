// Number formatting and parsing and the code page 932 codec at the sizes of a large
// interchange file (about 4 MB, mostly ASCII numbers with some Japanese text lines).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "util/text_number.h"

namespace {

// Measures number formatting and parsing one value at a time, and the code page codec on one large
// text. Coordinates supplies seeded, repeatable values, which the number benchmarks use directly
// and InterchangeText turns into lines for the codec benchmarks. All input is prepared before the
// timed loops, so only the conversions are measured.
std::vector<double> Coordinates(size_t n) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> coord(-50000.0, 50000.0);
    std::vector<double> v(n);
    for (auto& x : v) x = coord(rng);
    // The cast cuts toward zero: -12.7 becomes -12.
    for (size_t i = 0; i < n; i += 7) v[i] = double(int(v[i]));   // some whole numbers, as drawn
    return v;
}

// Lines like the ones Jw_cad writes: mostly "x1 y1 x2 y2", now and then a text entity.
const std::u16string& InterchangeText() {
    // Built on the first call and then shared, so the decode and encode benchmarks work on the
    // same text.
    static const std::u16string text = [] {
        const std::vector<double> v = Coordinates(4096);
        std::u16string t;
        size_t k = 0;
        // The size counts UTF-16 units and is tested between lines, so the last line is complete
        // and the text ends slightly above the limit.
        for (int line = 0; t.size() < 4'000'000; ++line) {
            if (line % 25 == 0) {
                t += u"ch 100 200 3.5 0 \"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF \u5E73\u9762\u56F3 "
                     u"\u7B2C" +
                     IntToText(line) + u"\u9805\r\n";
                continue;
            }
            for (int j = 0; j < 4; ++j) {
                if (j) t += u' ';
                // k wraps around the 4,096 values; at four a line, the numbers repeat after 1,024
                // coordinate lines.
                t += FloatToText(v[k++ % v.size()]);
            }
            t += u"\r\n";
        }
        return t;
    }();
    return text;
}

void BM_FloatToText(benchmark::State& state) {
    const std::vector<double> v = Coordinates(4096);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToText(v[i]));
        // The mask wraps 4095 to 0 without a division; it needs a power of two equal to the number
        // of values made above.
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatToText);

void BM_TextToFloat(benchmark::State& state) {
    std::vector<std::u16string> texts;
    for (double x : Coordinates(4096)) texts.push_back(FloatToText(x));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextToFloat(texts[i]));
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToFloat);

void BM_AnsiCodePageDecode(benchmark::State& state) {
    const std::string bytes = AnsiCodePageEncode(InterchangeText());
    for (auto _ : state) benchmark::DoNotOptimize(AnsiCodePageDecode(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_AnsiCodePageDecode)->Unit(benchmark::kMillisecond);

void BM_AnsiCodePageEncode(benchmark::State& state) {
    const std::u16string& text = InterchangeText();
    // One encoding outside the timing gives the output size, so both codec benchmarks report their
    // rate in code page bytes, not UTF-16 units.
    const size_t outBytes = AnsiCodePageEncode(text).size();
    for (auto _ : state) benchmark::DoNotOptimize(AnsiCodePageEncode(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(outBytes));
}
BENCHMARK(BM_AnsiCodePageEncode)->Unit(benchmark::kMillisecond);

// 10 MB that no code page character takes: bytes that decode to nothing (arg 0: 0x80, a
// single byte; 1: 0x85 0x40, a lead byte whose pair is unassigned; 2: 0xA0 0xFD), each kept
// as an escape. Goal: >= 100 MB/s.
void BM_AnsiCodePageDecodeUndecodable(benchmark::State& state) {
    static const char* const units[] = {"\x80", "\x85\x40", "\xA0\xFD"};
    std::string bytes;
    while (bytes.size() < (size_t(10) << 20)) bytes += units[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(AnsiCodePageDecode(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_AnsiCodePageDecodeUndecodable)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// 10 MB of text the code page cannot hold (arg 0: U+0100; 1: lone surrogates), each a "?".
// Goal: >= 100 MB/s of the text's UTF-16.
void BM_AnsiCodePageEncodeOutside(benchmark::State& state) {
    const std::u16string text((size_t(5) << 20), state.range(0) == 0 ? u'\u0100' : char16_t(0xD800));
    for (auto _ : state) benchmark::DoNotOptimize(AnsiCodePageEncode(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * 2));
}
BENCHMARK(BM_AnsiCodePageEncodeOutside)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
