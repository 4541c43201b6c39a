// What a click, an undo and the hover after them cost in the window (TForm1 on the in-memory
// host, 1920 x 1080, every redraw included) on large drawings: the example plan tiled to
// about 100,000 and 1,000,000 entities (walls, door swings, furniture, labels, dimensions,
// and a few points per tile, as real plans have them), fitted in the view.
// Goals: a click on a room and its redraws <= 3 ms at 100k entities, <= 10 ms at 1M; an undo
// the same; the first hover after a hatch <= 3 ms at 100k; the full redraw at 100k <= 13 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/hatch_window.h"
#include "cli/headless_host.h"
#include "platform/posix/glyph_freetype.h"
#include "util/text_number.h"
#include "util/textcodec.h"

namespace {

constexpr int kW = 1920, kH = 1080;
// One copy of the plan every 9 x 6.5 m (it covers about 8.2 x 5.5 m).
constexpr double kPitchX = 9000, kPitchY = 6500;

std::vector<std::u16string> SplitLines(const std::u16string& s) {
    std::vector<std::u16string> out;
    size_t at = 0;
    while (at < s.size()) {
        size_t end = s.find(u'\n', at);
        if (end == s.npos) end = s.size();
        std::u16string line = s.substr(at, end - at);
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        out.push_back(std::move(line));
        at = end + 1;
    }
    return out;
}

// The line with the first `pairs` coordinate pairs after its command shifted by (dx, dy).
std::u16string Shifted(const std::u16string& line, size_t skip, int pairs, double dx, double dy) {
    std::u16string head = line.substr(0, skip), rest = line.substr(skip);
    std::u16string out = head;
    size_t at = 0;
    for (int k = 0; k < pairs * 2; ++k) {
        while (at < rest.size() && rest[at] == u' ') out += rest[at++];
        size_t end = rest.find(u' ', at);
        if (end == rest.npos) end = rest.size();
        const double v = TextToFloat(std::u16string_view(rest).substr(at, end - at));
        out += FloatToText(v + (k % 2 == 0 ? dx : dy));
        at = end;
    }
    return out + rest.substr(at);
}

bool IsRecord(const std::u16string& l) {
    return !l.empty() && (l[0] == u' ' || l[0] == u'-' || (l[0] >= u'0' && l[0] <= u'9'));
}

// The example plan tiled until it holds at least `want` entities; `entities` is the count.
std::string TiledPlan(int want, int& side) {
    std::string bytes;
    ReadFileBytes(std::filesystem::path(NH_SOURCE_DIR) / "examples" / "plan.txt", bytes);
    const std::vector<std::u16string> lines = SplitLines(DecodeAnsi(bytes));
    // The header runs up to the first layer group name; the rest is drawn in every tile.
    size_t body = 0;
    while (body < lines.size() && !lines[body].starts_with(u"lgn")) ++body;
    int perTile = 4;   // the points added to each tile
    for (size_t i = body; i < lines.size(); ++i) {
        const std::u16string& l = lines[i];
        perTile += IsRecord(l) || l.starts_with(u"ci ") || l.starts_with(u"ch ") ? 1 : 0;
    }
    const int tiles = (want + perTile - 1) / perTile;
    side = 1;
    while (side * side < tiles) ++side;
    std::u16string s;
    for (size_t i = 0; i < body; ++i) s += lines[i] + u"\r\n";
    for (int t = 0; t < tiles; ++t) {
        const double dx = (t % side) * kPitchX, dy = (t / side) * kPitchY;
        for (size_t i = body; i < lines.size(); ++i) {
            const std::u16string& l = lines[i];
            if (IsRecord(l))
                s += Shifted(l, 0, 2, dx, dy);
            else if (l.starts_with(u"ci ") || l.starts_with(u"ch ") || l.starts_with(u"cs "))
                s += Shifted(l, 3, 1, dx, dy);
            else
                s += l;
            s += u"\r\n";
        }
        for (const auto& p :
             {std::pair{4000.0, 3700.0}, {6400.0, 4300.0}, {1800.0, 1200.0}, {5000.0, 800.0}})
            s += u"pt " + FloatToText(p.first + dx) + u' ' + FloatToText(p.second + dy) + u"\r\n";
    }
    return EncodeAnsi(s);
}

FreeTypeGlyphEngine& Glyphs() {
    static FreeTypeGlyphEngine engine;
    return engine;
}

// The window on the tiled plan, started and painted, with one click and its undo done
// before (the indexes built, the region raster of the clicked room found).
struct TiledForm {
    std::filesystem::path dir;
    UnitGval g;
    HeadlessHost host{kW, kH};
    std::unique_ptr<TForm1> form;
    int entities = 0;
    int x = 0, y = 0, ox = 0, oy = 0;   // in the middle tile's big room; in the next tile's
    double firstClickMs = 0;

    explicit TiledForm(int want) {
        dir = std::filesystem::temp_directory_path() /
              ("nurihatch-bench-click-" + std::to_string(want));
        std::filesystem::create_directories(dir);
        int side = 1;
        WriteFileAtomic(dir / "JWC_TEMP.TXT", TiledPlan(want, side));
        if (Glyphs().Ok()) g.Glyphs = &Glyphs();
        form = std::make_unique<TForm1>(host, g, FormFiles::BesideProgram(dir / "nurihatch.exe"));
        form->FormCreate();
        form->FormShow();
        form->PaintBox1Paint();
        const TJGdata& jg = *form->JG;
        entities = jg.EntLineN + jg.EntCircN + jg.EntArcN + jg.EntTextN + jg.EntPntN + jg.EntMarkN +
                   jg.EntDimN + jg.EntSld2N + jg.EntSld3N + jg.EntSld4N;
        const double scale = 50;   // the plan's 1:50
        const double cx = (side / 2) * kPitchX, cy = (side / 2) * kPitchY;
        // Eight by five tiles around the middle one in view, as when working on a floor.
        form->ZoomToRect((cx - 3.5 * kPitchX) / scale, (cy + 3 * kPitchY) / scale,
                         (cx + 4.5 * kPitchX) / scale, (cy - 2 * kPitchY) / scale);
        // The left room of the plan (0..3600 x 0..4500), away from its table and labels.
        x = g.PixX((cx + 2700) / scale), y = g.PixY((cy + 1800) / scale);
        ox = g.PixX((cx + kPitchX + 2700) / scale), oy = g.PixY((cy + 1800) / scale);
        // The first click also builds what later clicks reuse (the indexes of the drawing).
        const auto t0 = std::chrono::steady_clock::now();
        Click();
        firstClickMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        Undo();
    }
    ~TiledForm() {
        form.reset();
        std::filesystem::remove_all(dir);
    }
    void Click() {
        form->PaintBox1MouseDown(kMouseLeft, x, y);
        form->PaintBox1MouseUp(kMouseLeft, x, y);
    }
    void Undo() {
        int key = kKeyDelete;
        form->FormKeyDown(key, false);
    }
};

TiledForm& Tiled(int want) {
    static std::unique_ptr<TiledForm> form;
    static int held = -1;
    if (held != want) {
        form.reset();   // one large drawing in memory at a time
        form = std::make_unique<TiledForm>(want);
        held = want;
    }
    return *form;
}

void Counters(benchmark::State& state, TiledForm& f, int lines) {
    state.counters["entities"] = f.entities;
    state.counters["lines"] = lines;
}

// A click in a room: the hatch and every redraw it makes. The undo between runs is not timed.
void BM_ClickTiled(benchmark::State& state) {
    TiledForm& f = Tiled(int(state.range(0)));
    int lines = 0;
    for (auto _ : state) {
        f.Click();
        state.PauseTiming();
        lines = f.form->Undo.AddLineN;
        f.Undo();
        state.ResumeTiming();
    }
    Counters(state, f, lines);
    state.counters["first_click_ms"] = f.firstClickMs;
}

// Delete after a click: the hatch taken back and the preview redrawn. The click is not timed.
void BM_UndoTiled(benchmark::State& state) {
    TiledForm& f = Tiled(int(state.range(0)));
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Click();
        lines = f.form->Undo.AddLineN;
        state.ResumeTiming();
        f.Undo();
    }
    Counters(state, f, lines);
}

// The first hover after a hatch: the mouse moves from the hatched room into the next tile's
// room and tints it. The click before and the undo after are not timed.
void BM_FirstHoverAfterHatch(benchmark::State& state) {
    TiledForm& f = Tiled(int(state.range(0)));
    const int renders = f.form->RegionRenders();
    for (auto _ : state) {
        state.PauseTiming();
        f.form->PaintBox1MouseMove(0, f.x, f.y);
        f.Click();
        state.ResumeTiming();
        f.form->PaintBox1MouseMove(0, f.ox, f.oy);
        state.PauseTiming();
        f.Undo();
        state.ResumeTiming();
    }
    state.counters["entities"] = f.entities;
    // Region rasters rendered per run: the neighbour's room lies outside the clicked one's.
    state.counters["renders"] =
        double(f.form->RegionRenders() - renders) / double(state.iterations());
}

// The full redraw of the whole tiled plan, fitted in the view (a zoom, a pan, a display
// switch).
void BM_RedrawTiled(benchmark::State& state) {
    TiledForm& f = Tiled(int(state.range(0)));
    f.form->FitView();
    for (auto _ : state) f.form->Redraw();
    state.counters["entities"] = f.entities;
}

}   // namespace

// The smaller drawing's runs first, then the larger's: each is loaded once.
BENCHMARK(BM_ClickTiled)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoTiled)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstHoverAfterHatch)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawTiled)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickTiled)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoTiled)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
