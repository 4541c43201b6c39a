// The preview redraw of a large drawing: GLDrawALL over a generated 100,000-entity drawing
// at 1920 x 1080, in colour and in print mode, and the whole redraw around it.
#include <benchmark/benchmark.h>

#include <numbers>
#include <random>
#include <string>

#include "drawing/jgdata.h"
#include "drawing/preview_redraw.h"
#include "render/canvas.h"
#include "render/primitives.h"
#include "render/view.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kScale = 100;   // 1:100, an A1 sheet of 841 x 594 mm

// Adds one entity to a table and returns it for the caller to fill in. The count is a reference to
// the drawing's own counter and is raised first, so the new index is count - 1: the first entity
// makes the count 1 and gets index 0.
template <class T>
T& Append(TJGdata& jg, int32_t yn, int32_t& count, EntTable<T>& table) {
    ++count;
    table.reserveFor(count);
    jg.SetEntNo(yn, count - 1);
    return table[size_t(count - 1)];
}

// Mostly short lines, as a floor plan has them, with circles, arcs, solids and marks:
// 90,000 lines, 3,000 circles, 2,000 arcs, 3,000 solids and 2,000 marks.
const TJGdata& BigDrawing() {
    // Built once on first use and kept until the process ends, so all benchmarks draw the same
    // entities and none of them times the generation.
    static TJGdata* jg = [] {
        auto* d = new TJGdata;
        d->LGrpScale.fill(kScale);
        std::mt19937 rng(20261215);
        // Positions are in drawing units, paper millimetres times 100: X runs to 84,100 and Y to
        // 59,400. Line offsets reach 1,500 either way and radii go from 50 to 800.
        std::uniform_real_distribution<double> X(0, 841 * kScale), Y(0, 594 * kScale);
        std::uniform_real_distribution<double> len(-15 * kScale, 15 * kScale),
            rad(0.5 * kScale, 8 * kScale);
        std::uniform_real_distribution<double> deg(0, 360), unit(0, 1);
        std::uniform_int_distribution<int> pen(1, 8), ltp(1, 4), code(-7, 11);
        auto att = [&](TJwwEntAttr& a) {
            a.Col = pen(rng);
            a.Ltp = ltp(rng) == 1 ? 2 : 1;   // a quarter dotted
            a.Lay = pen(rng);
        };
        for (int i = 0; i < 90000; ++i) {
            TJwwEntLine& e = Append(*d, kEntLine, d->EntLineN, d->EntLine);
            att(e.att);
            // The comma operator fixes the order of the draws, X before Y, so the fixed seed gives
            // each entity the same numbers whatever order a compiler prefers.
            e.x1 = X(rng), e.y1 = Y(rng);
            e.x2 = e.x1 + len(rng), e.y2 = e.y1 + len(rng);
        }
        for (int i = 0; i < 3000; ++i) {
            TJwwEntCircle& e = Append(*d, kEntCirc, d->EntCircN, d->EntCirc);
            att(e.att);
            e.cx = X(rng), e.cy = Y(rng), e.cr = rad(rng);
        }
        for (int i = 0; i < 2000; ++i) {
            TJwwEntArc& e = Append(*d, kEntArc, d->EntArcN, d->EntArc);
            att(e.att);
            e.cx = X(rng), e.cy = Y(rng), e.cr = rad(rng);
            // The flattening he stays between 0.3 and 1, so no arc collapses into a line: a draw
            // of 0.5 gives 0.65.
            e.sa = deg(rng), e.ea = deg(rng), e.he = 0.3 + 0.7 * unit(rng), e.ka = deg(rng);
        }
        // The 3,000 solids come in three kinds, 1,000 of each: three corners, four corners and
        // round.
        for (int i = 0; i < 1000; ++i) {
            TJwwEntSld3& e = Append(*d, kEntSld3, d->EntSld3N, d->EntSld3);
            e.att.Col = pen(rng);
            e.x1 = X(rng), e.y1 = Y(rng);
            e.x2 = e.x1 + len(rng), e.y2 = e.y1 + len(rng), e.x3 = e.x1 + len(rng),
            e.y3 = e.y1 + len(rng);
        }
        for (int i = 0; i < 1000; ++i) {
            TJwwEntSld4& e = Append(*d, kEntSld4, d->EntSld4N, d->EntSld4);
            e.att.Col = 10;
            e.Color = 0x80C0FF;
            e.x1 = X(rng), e.y1 = Y(rng);
            const double w = rad(rng), h = rad(rng);
            // The corners go round the rectangle in order, (x1, y1), (x1 + w, y1), (x1 + w, y1 +
            // h), (x1, y1 + h), so its edges do not cross.
            e.x2 = e.x1 + w, e.y2 = e.y1, e.x3 = e.x1 + w, e.y3 = e.y1 + h, e.x4 = e.x1,
            e.y4 = e.y1 + h;
        }
        for (int i = 0; i < 1000; ++i) {
            TJwwEntSldC& e = Append(*d, kEntSldC, d->EntSldCN, d->EntSldC);
            e.att.Col = pen(rng);
            e.cx = X(rng), e.cy = Y(rng), e.cr = rad(rng), e.he = 1;
            // These angles are in radians, unlike those of the arcs above, which are drawn from 0
            // to 360 degrees.
            e.sa = unit(rng) * 2 * std::numbers::pi, e.da = unit(rng) * 2 * std::numbers::pi;
            e.fl = i % 2 ? 0 : 100;
        }
        for (int i = 0; i < 2000; ++i) {
            TJwwEntMark& e = Append(*d, kEntMark, d->EntMarkN, d->EntMark);
            e.att.Col = pen(rng);
            // The code is drawn from -7 to 11 inclusive, 19 values, so each turns up about 105
            // times in the 2,000 marks.
            e.px = X(rng), e.py = Y(rng), e.bai = 1, e.ang = deg(rng), e.cod = code(rng);
        }
        return d;
    }();
    return *jg;
}

// A view fitted to the drawing and a cleared canvas. Print mode is set first because both the
// fitting and the clearing are given g.
struct Preview {
    UnitGval g;
    Canvas cv{kWidth, kHeight};
    explicit Preview(bool print) {
        if (print) g.GraAtt.SetPrintMode(true, 0, 0, 0);
        FitViewToExtents(BigDrawing(), g, kWidth, kHeight);
        ClearCanvas(g, cv, kWidth, kHeight);
    }
};

void BM_GLDrawALL(benchmark::State& state) {
    const TJGdata& jg = BigDrawing();
    Preview p(state.range(0) != 0);
    // The canvas is not cleared between runs, so each run draws over the same picture and the time
    // is that of the entities alone.
    for (auto _ : state) {
        jg.GLDrawALL(p.g, p.cv);
        benchmark::DoNotOptimize(p.cv.Bits());
    }
    state.counters["entities"] = jg.EntN;
    state.SetLabel(state.range(0) ? "print mode" : "colour");
}
BENCHMARK(BM_GLDrawALL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The full redraw of the window: clear, frame, grid, origin cross and the scene.
void BM_RedrawPreview(benchmark::State& state) {
    const TJGdata& jg = BigDrawing();
    Preview p(false);
    // The spacing is 1,000 drawing units, which is 10 mm on the 1:100 sheet.
    const PreviewGrid grid{true, 10 * kScale, 0, 0};
    for (auto _ : state) {
        RedrawPreview(jg, p.g, p.cv, grid);
        benchmark::DoNotOptimize(p.cv.Bits());
    }
}
BENCHMARK(BM_RedrawPreview)->Unit(benchmark::kMillisecond);

// The same redraw zoomed in: the view shows 1/N of the extents' width around their centre, so
// most entities lie outside it. N = 1 is the full view.
void BM_RedrawZoomed(benchmark::State& state) {
    const TJGdata& jg = BigDrawing();
    Preview p(false);
    // The centre is taken before the scale changes and set again afterwards, so the zoom stays on
    // the middle of the extents.
    const double cx = (p.g.VLeft + p.g.VRight) / 2, cy = (p.g.VBottom + p.g.VTop) / 2;
    // With N = 10 the view covers a tenth of the width and a tenth of the height, about one
    // hundredth of the area.
    p.g.VScale *= double(state.range(0));
    p.g.SetViewCentre(cx, cy);
    const PreviewGrid grid{true, 10 * kScale, 0, 0};
    for (auto _ : state) {
        RedrawPreview(jg, p.g, p.cv, grid);
        benchmark::DoNotOptimize(p.cv.Bits());
    }
    state.SetLabel("1/" + std::to_string(state.range(0)) + " of the extents");
}
BENCHMARK(BM_RedrawZoomed)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
