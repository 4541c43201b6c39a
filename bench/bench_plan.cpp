// The preview redraw of a floor plan at 1:100 tiled to about 100,000 entities, shown whole at
// 1920 x 1080: most rooms are a few pixels wide there, so its points, door arcs and columns are
// the small entities a real plan is full of.
#include <benchmark/benchmark.h>

#include <string>

#include "drawing/jgdata.h"
#include "drawing/preview_redraw.h"
#include "render/canvas.h"
#include "render/primitives.h"
#include "render/view.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kScale = 100;
constexpr double kTileW = 7600, kTileH = 4900;   // a room of 7200 x 4500 mm and its margin

template <class T>
T& Append(TJGdata& jg, int32_t yn, int32_t& count, EntTable<T>& table) {
    ++count;
    table.reserveFor(count);
    jg.SetEntNo(yn, count - 1);
    return table[size_t(count - 1)];
}

// One room: 24 wall, partition and furniture lines, two door swings, a round table, two points
// and a column: 30 entities, 6.7 % of them points.
void AddRoom(TJGdata& jg, double ox, double oy) {
    auto line = [&](double x1, double y1, double x2, double y2, int32_t col) {
        TJwwEntLine& e = Append(jg, kEntLine, jg.EntLineN, jg.EntLine);
        e.att.Col = col;
        e.att.Ltp = 1;
        e.x1 = ox + x1, e.y1 = oy + y1, e.x2 = ox + x2, e.y2 = oy + y2;
    };
    // Walls, 150 mm thick, the outer and inner face, with two door openings.
    line(0, 0, 5400, 0, 2), line(6200, 0, 7200, 0, 2), line(7200, 0, 7200, 4500, 2);
    line(7200, 4500, 0, 4500, 2), line(0, 4500, 0, 0, 2);
    line(150, 150, 5400, 150, 2), line(6200, 150, 7050, 150, 2), line(7050, 150, 7050, 4350, 2);
    line(7050, 4350, 150, 4350, 2), line(150, 4350, 150, 150, 2);
    // A partition with a door.
    line(3600, 150, 3600, 3000, 2), line(3600, 3800, 3600, 4350, 2), line(3750, 150, 3750, 3000, 2);
    line(3750, 3800, 3750, 4350, 2);
    // Door leaves.
    line(3600, 3000, 2800, 3000, 3), line(6200, 0, 6200, 800, 3);
    // A kitchen counter and a table top.
    line(4000, 3700, 6400, 3700, 1), line(6400, 3700, 6400, 4300, 1), line(6400, 4300, 4000, 4300, 1);
    line(4000, 4300, 4000, 3700, 1), line(900, 900, 2400, 900, 1), line(2400, 900, 2400, 1800, 1);
    line(2400, 1800, 900, 1800, 1), line(900, 1800, 900, 900, 1);
    for (auto [cx, cy, sa] : {std::tuple{3600.0, 3000.0, 90.0}, {6200.0, 0.0, 90.0}}) {
        TJwwEntArc& a = Append(jg, kEntArc, jg.EntArcN, jg.EntArc);
        a.att.Col = 3, a.att.Ltp = 1;
        a.cx = ox + cx, a.cy = oy + cy, a.cr = 800, a.sa = sa, a.ea = sa + 90, a.he = 1;
    }
    TJwwEntCircle& c = Append(jg, kEntCirc, jg.EntCircN, jg.EntCirc);
    c.att.Col = 1, c.att.Ltp = 1;
    c.cx = ox + 1800, c.cy = oy + 3000, c.cr = 450;
    for (auto [px, py] : {std::pair{1650.0, 1350.0}, {5400.0, 2200.0}}) {
        TJwwEntPnt& p = Append(jg, kEntPnt, jg.EntPntN, jg.EntPnt);
        p.att.Col = 1;
        p.px = ox + px, p.py = oy + py;
    }
    TJwwEntSld4& s = Append(jg, kEntSld4, jg.EntSld4N, jg.EntSld4);
    s.att.Col = 10, s.Color = 0x808080;
    s.x1 = ox + 7050, s.y1 = oy + 150, s.x2 = ox + 6850, s.y2 = oy + 150;
    s.x3 = ox + 6850, s.y3 = oy + 350, s.x4 = ox + 7050, s.y4 = oy + 350;
}

const TJGdata& TiledPlan() {
    static TJGdata* jg = [] {
        auto* d = new TJGdata;
        d->LGrpScale.fill(kScale);
        constexpr int kCols = 58, kRows = 58;   // 3,364 rooms, 100,920 entities
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) AddRoom(*d, c * kTileW, r * kTileH);
        return d;
    }();
    return *jg;
}

// The full redraw of the window (clear, frame, grid, origin cross and the scene), in colour and
// in print mode, the whole plan in view.
void BM_RedrawTiledPlan(benchmark::State& state) {
    const TJGdata& jg = TiledPlan();
    UnitGval g;
    Canvas cv(kWidth, kHeight);
    const bool print = state.range(0) != 0;
    if (print) g.GraAtt.SetPrintMode(true, 0, 0, 0);
    FitViewToExtents(jg, g, kWidth, kHeight);
    const PreviewGrid grid{!print, 10 * kScale, 0, 0};
    for (auto _ : state) {
        RedrawPreview(jg, g, cv, grid);
        benchmark::DoNotOptimize(cv.Bits());
    }
    state.counters["entities"] = jg.EntN;
    state.SetLabel(print ? "print mode" : "colour");
}
BENCHMARK(BM_RedrawTiledPlan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
