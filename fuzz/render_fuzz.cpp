// The renderer's harness: whatever was read is fitted to a small view and drawn in colour and
// in print mode, with the FreeType glyph engine; then once more zoomed far in.
#include <memory>

#include "drawing/jgdata.h"
#include "drawing/preview_redraw.h"
#include "fuzz/fuzz_harness.h"
#include "platform/posix/glyph_freetype.h"
#include "render/canvas.h"
#include "render/special_codes.h"
#include "render/view.h"

namespace {

FreeTypeGlyphEngine& Glyphs() {
    static FreeTypeGlyphEngine* e = new FreeTypeGlyphEngine;   // fonts load once per process
    return *e;
}

void Draw(const TJGdata& jg, bool print, double zoom) {
    constexpr int kW = 96, kH = 64;
    UnitGval g;
    if (Glyphs().Ok()) g.Glyphs = &Glyphs();
    g.Now = [] { return std::chrono::local_seconds(std::chrono::seconds(1700000000)); };
    if (print) g.GraAtt.SetPrintMode(true, 0, 0, 0);
    SetTextCodeValues(g, jg.ZumenFile, jg.LGrpScale[size_t(jg.CurLGrp & 15)]);
    Canvas cv(kW, kH);
    FitViewToExtents(jg, g, kW, kH);
    if (zoom != 1) {
        const double cx = (g.VLeft + g.VRight) / 2, cy = (g.VBottom + g.VTop) / 2;
        g.VScale *= zoom;
        g.VLeft = cx - kW / g.VScale / 2;
        g.VRight = cx + kW / g.VScale / 2;
        g.VBottom = cy - kH / g.VScale / 2;
        g.VTop = cy + kH / g.VScale / 2;
    }
    PreviewGrid grid;
    grid.on = print;
    grid.spacing = 1;
    RedrawPreview(jg, g, cv, grid);
}

}   // namespace

int FuzzRender(const uint8_t* data, size_t size) {
    TJGdata jg;
    LoadDrawingBytes(std::string_view(reinterpret_cast<const char*>(data), size), jg);
    Draw(jg, false, 1);
    Draw(jg, true, 1);
    Draw(jg, false, 1e4);
    return 0;
}
