// Speed of the hatch stages at the size of a large paint box (1920 x 1080), on the print-mode
// preview of a generated floor plan (about 10,000 entities: walls, doors as arcs, 2,000 text
// labels, dimensions), clicked inside a room that holds text.
// Goals: the raster stages together (fill, erosion, tracing, simplification, closing) for a
// room <= 1 ms: fill, erosion and tracing look only at the filled area's box; the erosion at
// least 100 times faster than through per-pixel canvas calls on a memory device context
// (about 580 ms at this size), so <= 5.8 ms even over the whole raster.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <cstring>
#include <memory>
#include <string>

#include <filesystem>

#include "hatch/hatch_lines.h"
#include "hatch/hatch_polyline.h"
#include "hatch/hatch_region.h"
#include "hatch/hatch_run.h"
#include "hatch/region_clip.h"
#include "hatch/region_fill.h"
#include "hatch/hatch_trace.h"
#include "hatch/hatch_undo.h"
#include "app/hatch_window.h"
#include "cli/headless_host.h"
#include "drawing/entity_index.h"
#include "drawing/jgdata.h"
#include "drawing/preview_redraw.h"
#include "platform/posix/glyph_freetype.h"
#include "render/canvas.h"
#include "render/view.h"
#include "util/text_number.h"
#include "util/textcodec.h"

namespace {

constexpr int kW = 1920, kH = 1080;
// Rooms of 4 x 3.5 m in a 12 x 8 grid at 1:100, walls 150 thick; the clicked room is one of
// the middle ones.
constexpr int kCols = 12, kRows = 8;
constexpr double kRoomW = 4000, kRoomH = 3500, kWall = 150;
constexpr int kClickCol = 5, kClickRow = 4;
// Runs of the benchmarks that restore the raster before every run (a paused 8 MB copy).
constexpr int kCopyingRuns = 200;

std::u16string Num(double v) { return FloatToText(v); }

void Line(std::u16string& s, double x1, double y1, double x2, double y2) {
    s += Num(x1) + u' ' + Num(y1) + u' ' + Num(x2) + u' ' + Num(y2) + u'\n';
}

// The interchange text of the floor plan.
std::u16string FloorPlan(int& entities) {
    std::u16string s = u"hs";
    for (int i = 0; i < 16; ++i) s += u" 100";
    s += u"\nlg0\nly0\nlc2\nlt1\ncn0 2.5 2.5 0.2 2\ncn$ＭＳ ゴシック\n";
    entities = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const double x0 = c * kRoomW, y0 = r * kRoomH;
            const double x1 = x0 + kRoomW, y1 = y0 + kRoomH;
            // Walls: the inner faces of the room, and the outer faces on the building's edge;
            // the door opening of 900 in the bottom wall, 500 from the left.
            const double ix0 = x0 + kWall / 2, iy0 = y0 + kWall / 2;
            const double ix1 = x1 - kWall / 2, iy1 = y1 - kWall / 2;
            const double d0 = ix0 + 500, d1 = d0 + 900;
            Line(s, ix0, iy0, d0, iy0);
            Line(s, d1, iy0, ix1, iy0);
            Line(s, ix1, iy0, ix1, iy1);
            Line(s, ix1, iy1, ix0, iy1);
            Line(s, ix0, iy1, ix0, iy0);
            // The door jambs close the wall ends.
            Line(s, d0, iy0, d0, iy0 - kWall);
            Line(s, d1, iy0, d1, iy0 - kWall);
            entities += 7;
            // The door: a leaf and its swing.
            Line(s, d0, iy0, d0, iy0 + 900);
            s += u"ci " + Num(d0) + u' ' + Num(iy0) + u" 900 0 90 1 0\n";
            entities += 2;
            // Furniture: a table of four lines and some shelves.
            const double tx = ix0 + 2200, ty = iy0 + 600;
            Line(s, tx, ty, tx + 1200, ty);
            Line(s, tx + 1200, ty, tx + 1200, ty + 800);
            Line(s, tx + 1200, ty + 800, tx, ty + 800);
            Line(s, tx, ty + 800, tx, ty);
            entities += 4;
            for (int k = 0; k < 60; ++k) {
                const double yy = iy1 - 80 - k * 8;
                Line(s, ix1 - 600, yy, ix1 - 100, yy);
                ++entities;
            }
            // Labels: two rows of words in the room's upper half.
            for (int k = 0; k < 21; ++k) {
                const double lx = ix0 + 200 + (k % 7) * 480, ly = iy1 - 600 - (k / 7) * 420;
                s += u"ch " + Num(lx) + u' ' + Num(ly) + u" 1 0 \"室" + IntToText(r * kCols + c) +
                     u"-" + IntToText(k) + u'\n';
                ++entities;
            }
            // Dimensions along the room's top, outside the clicked room's interior.
            for (int k = 0; k < 11; ++k) {
                s += u"msg\n";
                const double a = x0 + k * 350, b = a + 350;
                Line(s, a, y1 - 30, b, y1 - 30);
                s += u"cs " + Num(a + 100) + u' ' + Num(y1 - 20) + u" 1 0 \"350\n";
                ++entities;
            }
        }
    return s;
}

struct Scene {
    TJGdata jg;
    UnitGval g;
    FreeTypeGlyphEngine glyphs;
    Canvas print{kW, kH};   // the print-mode preview
    int x = 0, y = 0;       // the click
    int entities = 0;

    Scene() {
        jg.ParseText(FloorPlan(entities));
        if (glyphs.Ok()) g.Glyphs = &glyphs;
        g.GraAtt.SetPrintMode(true, 0, 0, 0);
        FitViewToExtents(jg, g, kW, kH);
        RedrawPreview(jg, g, print, PreviewGrid{});
        // Inside the clicked room, left of the table and below the labels.
        x = g.PixX((kClickCol * kRoomW + 1200) / 100);
        y = g.PixY((kClickRow * kRoomH + 1300) / 100);
    }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

// The raster after each stage, made once.
struct Stages {
    Canvas filled, eroded, traced;
    CanvasRect box;
    std::vector<TPolyLineField> chains, simplified;
    HatchBoundary bound;
    Stages() {
        Scene& s = TheScene();
        filled = s.print;
        FillRegion(filled, s.x, s.y, box);
        eroded = filled;
        ErodeRegion(eroded, {}, box);
        traced = eroded;
        chains = TraceEdges(traced, {}, box).PLN;
        simplified = SimplifyChains(chains);
        Canvas c = s.print;
        bound = HatchAt(c, HatchRequest{.view = s.g, .x = s.x, .y = s.y}).boundary;
    }
};

Stages& TheStages() {
    static Stages st;
    return st;
}

size_t CountPixels(const Canvas& c, uint32_t color) {
    size_t n = 0;
    for (size_t i = 0; i < size_t(c.Width()) * size_t(c.Height()); ++i)
        n += (c.Bits()[i] & 0xFFFFFFu) == PixelFromColor(color);
    return n;
}

void BM_Fill(benchmark::State& state) {
    Scene& s = TheScene();
    Canvas c = s.print;
    for (auto _ : state) {
        state.PauseTiming();
        c = s.print;
        state.ResumeTiming();
        CanvasRect box;
        benchmark::DoNotOptimize(FillRegion(c, s.x, s.y, box));
    }
    state.counters["entities"] = s.entities;
    state.counters["glyphs"] = s.glyphs.Ok() ? double(s.glyphs.CachedGlyphs()) : -1;
    state.counters["black"] = double(CountPixels(s.print, 0x000000));
    state.counters["filled"] = double(CountPixels(c, 0xFF0000));
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond)->Iterations(kCopyingRuns);

void BM_Erode(benchmark::State& state) {
    const Stages& st = TheStages();
    Canvas c = st.filled;
    for (auto _ : state) {
        state.PauseTiming();
        c = st.filled;
        state.ResumeTiming();
        benchmark::DoNotOptimize(ErodeRegion(c, {}, st.box));
    }
    state.counters["outline"] = double(CountPixels(c, 0xFF0000));
    state.counters["boxPixels"] =
        double(st.box.right - st.box.left) * double(st.box.bottom - st.box.top);
}
BENCHMARK(BM_Erode)->Unit(benchmark::kMillisecond)->Iterations(kCopyingRuns);

// The erosion over the whole raster, as before the box.
void BM_ErodeWholeRaster(benchmark::State& state) {
    const Stages& st = TheStages();
    Canvas c = st.filled;
    for (auto _ : state) {
        state.PauseTiming();
        c = st.filled;
        state.ResumeTiming();
        benchmark::DoNotOptimize(ErodeRegion(c, {}));
    }
}
BENCHMARK(BM_ErodeWholeRaster)->Unit(benchmark::kMillisecond)->Iterations(kCopyingRuns);

// The memory floor under the whole-raster erosion, in the same run: the C library's
// vectorised search through every byte of the same raster (restored before each run) for a
// byte it does not hold.
void BM_RasterReadFloor(benchmark::State& state) {
    const Stages& st = TheStages();
    Canvas c = st.filled;
    for (auto _ : state) {
        state.PauseTiming();
        c = st.filled;
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            std::memchr(c.Bits(), 0x7F, size_t(c.Width()) * size_t(c.Height()) * 4));
    }
}
BENCHMARK(BM_RasterReadFloor)->Unit(benchmark::kMillisecond)->Iterations(kCopyingRuns);

// The same erosion through one canvas call per pixel read or write, for comparison.
void BM_ErodePerPixelCalls(benchmark::State& state) {
    const Stages& st = TheStages();
    Canvas c = st.filled;
    std::vector<uint32_t> row(kW);
    for (auto _ : state) {
        state.PauseTiming();
        c = st.filled;
        state.ResumeTiming();
        auto at = [&](int px, int py) {
            const uint32_t v = c.GetPixel(px, py);
            return v == kClrInvalid ? 0xFFFFFFu : v;
        };
        for (int y = 0; y < kH; ++y) {
            bool leftWhitened = false;
            uint32_t leftBefore = 0xFFFFFF;
            for (int x = 0; x < kW; ++x) {
                const uint32_t col = c.GetPixel(x, y);
                const uint32_t left = x == 0         ? 0xFFFFFFu
                                      : leftWhitened ? leftBefore
                                                     : c.GetPixel(x - 1, y);
                const uint32_t up = y > 0 ? row[size_t(x)] : 0xFFFFFFu;
                row[size_t(x)] = col;
                leftBefore = col;
                leftWhitened =
                    left == col && at(x + 1, y) == col && up == col && at(x, y + 1) == col;
                if (leftWhitened) c.SetPixel(x, y, 0xFFFFFF);
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ErodePerPixelCalls)->Unit(benchmark::kMillisecond)->Iterations(kCopyingRuns);

void BM_Trace(benchmark::State& state) {
    const Stages& st = TheStages();
    Canvas c = st.eroded;
    size_t chains = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c = st.eroded;
        state.ResumeTiming();
        chains = TraceEdges(c, {}, st.box).PLN.size();
    }
    size_t points = 0;
    for (const auto& ch : st.chains) points += ch.p.size();
    state.counters["chains"] = double(chains);
    state.counters["points"] = double(points);
}
BENCHMARK(BM_Trace)->Unit(benchmark::kMillisecond)->Iterations(kCopyingRuns);

void BM_Simplify(benchmark::State& state) {
    const Stages& st = TheStages();
    for (auto _ : state) benchmark::DoNotOptimize(SimplifyChains(st.chains));
    size_t points = 0;
    for (const auto& ch : st.simplified) points += ch.p.size();
    state.counters["vertices"] = double(points);
}
BENCHMARK(BM_Simplify)->Unit(benchmark::kMillisecond);

void BM_Close(benchmark::State& state) {
    const Stages& st = TheStages();
    for (auto _ : state) benchmark::DoNotOptimize(CloseChains(st.simplified));
}
BENCHMARK(BM_Close)->Unit(benchmark::kMillisecond);

// Closing 3,000 open chains over a 1920 x 1080 raster: rings cut into pieces whose ends lie a
// few pixels off their partners, as a region crowded with glyphs leaves them. Goal: <= 2 ms.
void BM_CloseOpenChains(benchmark::State& state) {
    std::mt19937 rng(7);
    auto uni = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    std::vector<TPolyLineField> chains;
    while (chains.size() < 3000) {
        const int cx = uni(0, kW), cy = uni(0, kH), rad = uni(4, 40);
        TPolyLineField ring[3];
        for (int k = 0; k <= 24; ++k) {
            const double a = k * 2 * 3.14159265358979 / 24;
            const TPolyField q{cx + int(std::lround(rad * std::cos(a))),
                               cy + int(std::lround(rad * std::sin(a)))};
            for (int p = 0; p < 3; ++p)
                if (k >= p * 8 && k <= p * 8 + 8) ring[p].Append(q);
        }
        for (TPolyLineField& c : ring) {
            c.p.front().x += uni(-3, 3), c.p.back().y += uni(-3, 3);
            chains.push_back(c);
        }
    }
    size_t kept = 0;
    for (auto _ : state) {
        const std::vector<TPolyLineField> closed = CloseChains(chains, kW, kH);
        kept = size_t(std::count_if(closed.begin(), closed.end(),
                                    [](const TPolyLineField& c) { return !c.p.empty(); }));
    }
    state.counters["open"] = double(chains.size());
    state.counters["kept"] = double(kept);
}
BENCHMARK(BM_CloseOpenChains)->Unit(benchmark::kMillisecond);

// Fill, erosion, tracing, simplification and closing from the print-mode preview: a hatch
// without families.
void BM_RasterStages(benchmark::State& state) {
    Scene& s = TheScene();
    Canvas c = s.print;
    const HatchRequest req{.view = s.g, .x = s.x, .y = s.y};
    for (auto _ : state) {
        state.PauseTiming();
        c = s.print;
        state.ResumeTiming();
        benchmark::DoNotOptimize(HatchAt(c, req));
    }
}
BENCHMARK(BM_RasterStages)->Unit(benchmark::kMillisecond)->Iterations(kCopyingRuns);

// The clicked room's traced chains rebuilt on the entities they follow: the exact region.
const EntityIndex& TheIndex() {
    static EntityIndex index = [] {
        EntityIndex i;
        i.Build(TheScene().jg, TheScene().g.GraAtt, HatchToDrawingScale(TheScene().jg));
        return i;
    }();
    return index;
}

RegionSource SourceOf(const Scene& s, const Stages& st) {
    return RegionSource{.view = s.g,
                        .toDrawing = HatchToDrawingScale(s.jg),
                        .index = &TheIndex(),
                        .raster = &st.traced};
}

void BM_ExactRegion(benchmark::State& state) {
    Scene& s = TheScene();
    const Stages& st = TheStages();
    const RegionSource source = SourceOf(s, st);
    size_t edges = 0;
    for (auto _ : state) {
        const ExactRegion r = BuildExactRegion(st.bound.PLN, source);
        edges = 0;
        for (const RegionLoop& l : r.loops) edges += l.edges.size();
        benchmark::DoNotOptimize(r.area);
    }
    state.counters["edges"] = double(edges);
}
BENCHMARK(BM_ExactRegion)->Unit(benchmark::kMillisecond);

// One family at spacing 1 mm and 45 degrees clipped against the region, and the lines added
// to (and taken back from) the drawing.
void BM_HatchLines(benchmark::State& state) {
    Scene& s = TheScene();
    const Stages& st = TheStages();
    const ExactRegion region = BuildExactRegion(st.bound.PLN, SourceOf(s, st));
    const double k = HatchToDrawingScale(s.jg);
    const GeoPoint click{s.g.ViewX(s.x) * k, s.g.ViewY(s.y) * k};
    HatchUndo undo;
    size_t count = 0;
    for (auto _ : state) {
        RegionClipper clip(region);
        std::vector<HatchSegment> lines;
        ClipFamilySpans(clip, click, 1.0 * k, 3.14159265358979 / 4, nullptr, lines);
        AddHatchLines(s.jg, lines, undo);
        UndoHatch(s.jg, undo);
        count = lines.size();
    }
    state.counters["lines"] = double(count);
}
BENCHMARK(BM_HatchLines)->Unit(benchmark::kMillisecond);

// The index of the displayed entities that the exact hatch queries, built from the plan.
void BM_EntityIndexBuild(benchmark::State& state) {
    Scene& s = TheScene();
    EntityIndex index;
    for (auto _ : state) {
        index.Build(s.jg, s.g.GraAtt, HatchToDrawingScale(s.jg));
        benchmark::DoNotOptimize(index.Prims().data());
    }
    state.counters["primitives"] = double(index.Prims().size());
}
BENCHMARK(BM_EntityIndexBuild)->Unit(benchmark::kMillisecond);

// What the index costs the window between two clicks instead of a build: it follows a hatch
// of 50 lines in the clicked room and then its undo.
void BM_EntityIndexFollowsHatchAndUndo(benchmark::State& state) {
    Scene& s = TheScene();
    EntityIndex index;
    index.Build(s.jg, s.g.GraAtt, HatchToDrawingScale(s.jg));
    const double x0 = kClickCol * kRoomW, y0 = kClickRow * kRoomH;
    std::vector<HatchSegment> lines;
    for (int i = 0; i < 50; ++i) lines.push_back({x0, y0 + 50.0 * i, x0 + kRoomW, y0 + 50.0 * i});
    HatchUndo undo;
    for (auto _ : state) {
        const int32_t before = s.jg.EntLineN;
        AddHatchLines(s.jg, lines, undo);
        index.SyncLines(s.jg, s.g.GraAtt, before);
        UndoHatch(s.jg, undo);
        index.SyncLines(s.jg, s.g.GraAtt, s.jg.EntLineN);
        benchmark::DoNotOptimize(index.Prims().data());
    }
}
BENCHMARK(BM_EntityIndexFollowsHatchAndUndo)->Unit(benchmark::kMicrosecond);

// The whole click as the window runs it: the print-mode redraw, every stage, the lines added
// to the drawing and the normal redraw that shows them. The undo between runs is not timed;
// the index of the displayed entities follows it in the next run.
// Argument 1: ends on the lines and texts as islands (the defaults); 0: both off, pixel ends.
// Goal with both on: <= 8 ms. Third argument 1: the view zoomed in on the room so that it
// covers four times the view's area (the region found whole all the same).
void BM_RunHatch(benchmark::State& state) {
    namespace fs = std::filesystem;
    Scene& s = TheScene();
    const fs::path dir = fs::temp_directory_path() / "nurihatch-bench-runhatch";
    fs::create_directories(dir);
    int entities = 0;
    WriteFileAtomic(dir / "JWC_TEMP.TXT", EncodeAnsi(FloorPlan(entities)));
    UnitGval g;
    if (s.glyphs.Ok()) g.Glyphs = &s.glyphs;
    HeadlessHost host(kW, kH);
    TForm1 form(host, g, FormFiles::BesideProgram(dir / "nurihatch.exe"));
    form.FormCreate();
    form.FormShow();
    host.SetChecked(Ctl::CheckBox5, state.range(0) != 0);
    host.SetChecked(Ctl::CheckBox6, state.range(0) != 0);
    form.PaintBox1Paint();
    int x = s.x, y = s.y;
    if (state.range(2) != 0) {
        const double d = 100, x0 = kClickCol * kRoomW, y0 = kClickRow * kRoomH;
        form.ZoomToRect((x0 + kRoomW / 4) / d, (y0 + kRoomH / 4) / d, (x0 + kRoomW * 3 / 4) / d,
                        (y0 + kRoomH * 3 / 4) / d);
        x = g.PixX((x0 + kRoomW * 0.4) / d), y = g.PixY((y0 + kRoomH * 0.4) / d);
    }
    int lines = 0;
    for (auto _ : state) {
        form.PaintBox1MouseDown(kMouseLeft, x, y);
        form.PaintBox1MouseUp(kMouseLeft, x, y);
        state.PauseTiming();
        lines = form.Undo.AddLineN;
        int key = kKeyDelete;
        form.FormKeyDown(key, false);
        // As after the mouse rested over the preview: the region's raster is cached.
        if (state.range(1) != 0) form.PaintBox1MouseMove(0, x, y);
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    state.counters["renders"] = form.RegionRenders();
    fs::remove_all(dir);
}
// Arguments: exact ends and text islands on; the region's raster cached by a hover before
// the click; zoomed in.
BENCHMARK(BM_RunHatch)
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 0, 1})
    ->Unit(benchmark::kMillisecond);

// The window on the benchmark plan, fitted and painted, for the live preview.
struct FormScene {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "nurihatch-bench-hover";
    UnitGval g;
    HeadlessHost host{kW, kH};
    std::unique_ptr<TForm1> form;
    FormScene() {
        std::filesystem::create_directories(dir);
        int entities = 0;
        WriteFileAtomic(dir / "JWC_TEMP.TXT", EncodeAnsi(FloorPlan(entities)));
        if (TheScene().glyphs.Ok()) g.Glyphs = &TheScene().glyphs;
        form = std::make_unique<TForm1>(host, g, FormFiles::BesideProgram(dir / "nurihatch.exe"));
        form->FormCreate();
        form->FormShow();
        form->PaintBox1Paint();
    }
    ~FormScene() {
        form.reset();
        std::filesystem::remove_all(dir);
    }
};

// The mouse moving onto a region, to the tinted frame ready to show. Between runs, not
// timed, the mouse rests in another room, so that every run tints a new region. Arg 0: a
// room; 1: the whole outside of the plan. Arg 1: the region rasters are cached (found
// before), or forgotten before every run (the first move after the drawing changed).
void BM_Hover(benchmark::State& state) {
    FormScene f;
    Scene& s = TheScene();
    const int x = state.range(0) == 0 ? s.x : 3, y = state.range(0) == 0 ? s.y : 3;
    const int ox = f.g.PixX(((kClickCol - 1) * kRoomW + 1200) / 100);
    const int oy = f.g.PixY((kClickRow * kRoomH + 1300) / 100);
    f.form->PaintBox1MouseMove(0, x, y);
    f.form->PaintBox1MouseMove(0, ox, oy);
    const int renders = f.form->RegionRenders();
    for (auto _ : state) {
        state.PauseTiming();
        f.form->PaintBox1MouseMove(0, ox, oy);
        if (state.range(1) == 0) f.form->InvalidateRegions();
        state.ResumeTiming();
        f.form->PaintBox1MouseMove(0, x, y);
    }
    state.counters["renders"] = double(f.form->RegionRenders() - renders) / double(state.iterations());
    size_t tinted = 0;
    for (int yy = 0; yy < kH; ++yy)
        for (int xx = 0; xx < kW; ++xx)
            tinted += f.form->PaintBox().GetPixel(xx, yy) != f.form->RepBmp->GetPixel(xx, yy);
    state.counters["tinted"] = double(tinted);
}
BENCHMARK(BM_Hover)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kCopyingRuns);

// The same move onto a room with a pattern chosen (Arg: its list entry; 8 砂利, 9 砂): the
// tint and the pattern's own lines over it. Regions cached, as a mouse moving over rooms
// already seen.
void BM_HoverPattern(benchmark::State& state) {
    FormScene f;
    Scene& s = TheScene();
    f.host.SetItemIndex(Ctl::ComboBox7, int(state.range(0)));
    f.host.SetItemIndex(Ctl::ComboBox8, 2);
    const int ox = f.g.PixX(((kClickCol - 1) * kRoomW + 1200) / 100);
    const int oy = f.g.PixY((kClickRow * kRoomH + 1300) / 100);
    f.form->PaintBox1MouseMove(0, s.x, s.y);
    f.form->PaintBox1MouseMove(0, ox, oy);
    for (auto _ : state) {
        state.PauseTiming();
        f.form->PaintBox1MouseMove(0, ox, oy);
        state.ResumeTiming();
        f.form->PaintBox1MouseMove(0, s.x, s.y);
    }
}
BENCHMARK(BM_HoverPattern)->Arg(0)->Arg(8)->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(kCopyingRuns);

// The mouse moving inside the region it already tints: nothing is found or drawn again.
void BM_HoverInside(benchmark::State& state) {
    FormScene f;
    Scene& s = TheScene();
    f.form->PaintBox1MouseMove(0, s.x, s.y);
    int k = 0;
    for (auto _ : state) f.form->PaintBox1MouseMove(0, s.x + (k++ & 3), s.y);
}
BENCHMARK(BM_HoverInside)->Unit(benchmark::kMillisecond);


// The click's hatch on a found region (its raster cached), without adding the lines or the
// redraw. Arg 0: the room; 1: the plan's outside, hatched open up to the drawing's extents.
void BM_HatchClickCached(benchmark::State& state) {
    FormScene f;
    Scene& s = TheScene();
    const RasterView view(f.g);
    const int x = state.range(0) == 0 ? s.x : 3, y = state.range(0) == 0 ? s.y : 3;
    RegionFinder finder;
    const RegionScene scene = f.form->Scene();
    finder.Find(scene, view.ViewX(x), view.ViewY(y), true);
    size_t spans = 0;
    for (auto _ : state) {
        HatchRequest req{.toDrawing = HatchToDrawingScale(*f.form->JG)};
        req.entities = scene.index;
        req.families.push_back({1.0, 3.14159265358979 / 4});
        const HatchResult r = HatchClick(finder, scene, view.ViewX(x), view.ViewY(y), req, true);
        spans = r.spans.size();
    }
    state.counters["lines"] = double(spans);
}
BENCHMARK(BM_HatchClickCached)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The click's hatch as above, in each island style: Arg 0 "通常" (the areas nested in the
// islands found and hatched too), 1 "外側" (the region alone), 2 "無視".
void BM_HatchClickIslands(benchmark::State& state) {
    FormScene f;
    Scene& s = TheScene();
    const RasterView view(f.g);
    RegionFinder finder;
    const RegionScene scene = f.form->Scene();
    finder.Find(scene, view.ViewX(s.x), view.ViewY(s.y), true);
    size_t spans = 0;
    for (auto _ : state) {
        HatchRequest req{.toDrawing = HatchToDrawingScale(*f.form->JG)};
        req.entities = scene.index;
        req.families.push_back({1.0, 3.14159265358979 / 4});
        req.islands = IslandStyle(state.range(0));
        const HatchResult r = HatchClick(finder, scene, view.ViewX(s.x), view.ViewY(s.y), req);
        spans = r.spans.size();
    }
    state.counters["lines"] = double(spans);
}
BENCHMARK(BM_HatchClickIslands)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The mouse moving onto a room (rasters cached) in each island style, as BM_Hover: "通常"
// and "無視" look into the region's islands for the tint.
void BM_HoverIslands(benchmark::State& state) {
    FormScene f;
    Scene& s = TheScene();
    f.host.SetItemIndex(Ctl::ComboBox9, int(state.range(0)));
    const int ox = f.g.PixX(((kClickCol - 1) * kRoomW + 1200) / 100);
    const int oy = f.g.PixY((kClickRow * kRoomH + 1300) / 100);
    f.form->PaintBox1MouseMove(0, s.x, s.y);
    f.form->PaintBox1MouseMove(0, ox, oy);
    for (auto _ : state) {
        state.PauseTiming();
        f.form->PaintBox1MouseMove(0, ox, oy);
        state.ResumeTiming();
        f.form->PaintBox1MouseMove(0, s.x, s.y);
    }
}
BENCHMARK(BM_HoverIslands)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(kCopyingRuns);

// A colour fill's solids for a room of 6 x 4 m (mm) with 50 columns, circles of radius 150
// and squares of 300, at a flatness of 0.02 paper mm at 1:100. Goal: <= 5 ms. Argument 1:
// and the solids added to a drawing as one undo entry (taken back between runs, not timed).
void BM_DecomposeRoom(benchmark::State& state) {
    ExactRegion room;
    auto loop = [](LoopRole role, std::initializer_list<GeoPoint> pts) {
        RegionLoop l;
        l.role = role;
        for (const GeoPoint p : pts) l.edges.push_back({.a = p});
        for (size_t i = 0; i < l.edges.size(); ++i)
            l.edges[i].b = l.edges[(i + 1) % l.edges.size()].a;
        return l;
    };
    room.loops.push_back(loop(LoopRole::Outer, {{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}}));
    room.minX = 0, room.minY = 0, room.maxX = 6000, room.maxY = 4000;
    for (int i = 0; i < 50; ++i) {
        const double x = 300 + 600 * (i % 10), y = 400 + 800 * (i / 10);
        if (i % 2 == 0) {
            room.loops.push_back(loop(LoopRole::Island, {{x - 150, y - 150}, {x + 150, y - 150},
                                                         {x + 150, y + 150}, {x - 150, y + 150}}));
            continue;
        }
        room.arcs.push_back(MakeArc(x, y, 150, 1, 0, 0, 2 * 3.14159265358979));
        FinishPrim(room.arcs.back());
        RegionLoop l;
        l.role = LoopRole::Island;
        const int32_t arc = int32_t(room.arcs.size() - 1);
        l.edges.push_back(
            {.a = {x + 150, y}, .b = {x + 150, y}, .arc = arc, .ta = 0, .tb = 2 * 3.14159265358979});
        room.loops.push_back(l);
    }
    size_t solids = 0;
    TJGdata jg;
    HatchUndo undo;
    for (auto _ : state) {
        const std::vector<FillSolid> s = DecomposeRegion(room, {.flatness = 2});
        solids = s.size();
        if (state.range(0) != 0) {
            AddHatchEntities(jg, {}, s, TSolidColor::OfRgb(0x80C0FF), {}, undo);
            state.PauseTiming();
            UndoHatch(jg, undo);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(s.data());
    }
    state.counters["solids"] = double(solids);
}
BENCHMARK(BM_DecomposeRoom)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);   // mean, median, deviation

}   // namespace

BENCHMARK_MAIN();
