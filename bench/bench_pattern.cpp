// Speed of a dense pattern: a 10 m x 10 m room at 1:100 filled with sand (dots) or gravel
// (dashes and dots), clipped against the exact region and added to the drawing with its undo
// entry, then taken back. Goal: <= 30 ms per 100,000 pieces (s_per_100k <= 0.03), median.
#include <benchmark/benchmark.h>

#include <string>

#include "drawing/jgdata.h"
#include "hatch/hatch_undo.h"
#include "hatch/pattern.h"
#include "hatch/region_clip.h"

namespace {

ExactRegion Room(double size) {
    ExactRegion r;
    r.pixel = 12.5;   // drawing units per pixel of the region's raster at 1:100, 8 px/mm
    RegionLoop loop;
    const GeoPoint c[4] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    for (int i = 0; i < 4; ++i) {
        RegionEdge e;
        e.kind = EdgeKind::Entity;
        e.a = c[i], e.b = c[(i + 1) % 4];
        loop.edges.push_back(e);
    }
    r.loops.push_back(loop);
    r.minX = 0, r.minY = 0, r.maxX = size, r.maxY = size;
    r.area = size * size;
    return r;
}

const HatchPattern& Builtin(const std::string& id) {
    static const std::vector<HatchPattern> all = BuiltinPatterns();
    for (const HatchPattern& p : all)
        if (p.id == id) return p;
    return all.front();
}

// Arguments: the pattern (0 sand, 1 gravel) and the scale in hundredths.
void BM_DensePattern(benchmark::State& state) {
    const HatchPattern& p = Builtin(state.range(0) == 0 ? "sand" : "gravel");
    const double scale = double(state.range(1)) / 100;
    const ExactRegion room = Room(10000);
    TJGdata jg;
    HatchUndo undo;
    jg.A_Attr(1);
    size_t pieces = 0;
    for (auto _ : state) {
        const std::vector<PlacedFamily> fams =
            PlaceFamilies(p, {.origin = {0, 0}, .unit = 100 * scale, .angle = 0.3});
        if (!(PatternPieceCount(room, fams) <= kMaxHatchLines)) {
            state.SkipWithError("refused by the guard");
            break;
        }
        RegionClipper clip(room);
        std::vector<HatchSegment> spans;
        std::vector<GeoPoint> dots;
        ClipPattern(clip, fams, {}, kMaxHatchSpans, spans, dots);
        AddHatchEntities(jg, spans, {}, {}, {}, undo, dots);
        pieces = spans.size() + dots.size();
        state.PauseTiming();
        UndoHatch(jg, undo);
        state.ResumeTiming();
    }
    state.counters["pieces"] = double(pieces);
    state.counters["s_per_100k"] = benchmark::Counter(
        double(pieces) / 1e5, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DensePattern)->Args({0, 100})->Args({0, 60})->Args({1, 100})->Args({1, 50})
    ->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
