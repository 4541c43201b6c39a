// The hatch harness: the input is the drawing in a headless window; its last four bytes
// choose the clicks, a Delete, cross hatching, the spacing and the angle, the fifth from last
// fill or hatch, the area label, the island style, replacing and a pattern. OK writes it back.
// The plain lines of each click must keep the cheap invariants (tests/hatch/hatch_invariants.h).

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/hatch_window.h"
#include "hatch/raster_view.h"
#include "cli/headless_host.h"
#include "drawing/entity_index.h"
#include "drawing/jgdata.h"
#include "fuzz/fuzz_harness.h"
#include "hatch/hatch_lines.h"
#include "render/recording_glyph_engine.h"
#include "tests/hatch/hatch_invariants.h"
#include "util/text_number.h"

namespace fs = std::filesystem;

namespace {

// The lines one click added to the drawing (from line `before` on) against the entities shown
// before the first click: each parallel to a family and on its spacing from the click, none
// crossed inside by an entity.
void CheckClick(const TJGdata& jg, int32_t before, const UnitGval& g, int x, int y,
                const std::vector<hatch_invariants::Family>& families, const EntityIndex& shown,
                bool islands) {
    std::vector<hatch_invariants::Span> lines;
    for (int32_t i = std::max(before, 0); i < jg.EntLineN; ++i) {
        const TJwwEntLine& e = jg.EntLine[size_t(i)];
        lines.push_back({e.x1, e.y1, e.x2, e.y2});
    }
    if (lines.empty()) return;
    const double k = shown.ToDrawing();
    const double scale =
        std::fabs(k) * hatch_invariants::Magnitude({g.VLeft, g.VRight, g.VBottom, g.VTop});
    const std::string breach = hatch_invariants::FirstBreach(
        lines, families, RasterView(g).ViewX(x) * k, RasterView(g).ViewY(y) * k, shown.Prims(),
        islands, scale);
    if (!breach.empty())
        FuzzFail(breach + " (click " + std::to_string(x) + "," + std::to_string(y) + ")");
}

}   // namespace

int FuzzHatch(const uint8_t* data, size_t size) {
    constexpr int kW = 80, kH = 60;
    uint8_t p[4] = {40, 30, 0, 0};
    for (size_t k = 0; k < 4 && k < size; ++k) p[k] = data[size - 1 - k];
    static const char16_t* const angles[] = {u"0", u"45", u"90", u"-30", u"1E+300", u"abc"};

    const fs::path dir = ScratchFolder("hatch");
    fs::remove(dir / "nurihatch.dat");   // no settings carried from one input to the next
    std::ofstream(dir / "JWC_TEMP.TXT", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    RecordingGlyphEngine glyphs;
    UnitGval g;
    g.Glyphs = &glyphs;
    HeadlessHost host(kW, kH);
    TForm1 form(host, g, FormFiles::BesideProgram(dir / "nurihatch.exe"));
    form.FormCreate();
    form.FormShow();
    // Spacings relative to the fitted view keep a family to a few dozen lines, so that inputs
    // stay fast enough to go deep; the typed ones are a user's hostile values (a spacing that
    // the window resets to 1.0 may make the cap's 100,000 lines: the unit tests hold that).
    const double viewWidth = std::fabs(g.VRight - g.VLeft);
    auto spacing = [&](int k) -> std::u16string {
        static const double perView[] = {3, 10, 40, 1e9, 7, 25};   // 1e9: beyond the cap
        static const char16_t* const typed[] = {u"1e-06", u"1E+300"};
        return k < 6 ? FloatToText(viewWidth / perView[k]) : typed[k - 6];
    };
    host.SetText(Ctl::Edit1, spacing((p[2] >> 3) & 7));
    host.SetText(Ctl::ComboBox4, angles[p[3] % 6]);
    host.SetText(Ctl::Edit2, spacing((p[3] >> 3) & 7));
    host.SetText(Ctl::ComboBox5, angles[(p[3] >> 6) % 6]);
    host.SetChecked(Ctl::CheckBox2, p[2] & 4);
    const uint8_t q = size >= 5 ? data[size - 5] : 0;
    if (q & 1) {
        host.SetItemIndex(Ctl::ComboBox6, 1);   // 塗りつぶし
        form.ComboBox6Change();
    }
    host.SetChecked(Ctl::CheckBox8, q & 2);
    host.SetChecked(Ctl::CheckBox9, q & 4);
    const int islandStyle = (q >> 3) % 3;
    host.SetItemIndex(Ctl::ComboBox9, islandStyle);
    form.ComboBox9Change();
    host.SetChecked(Ctl::CheckBox11, q & 0x20);
    const int pattern = (q >> 6) * 5;   // the plain lines, or one of three others
    if (pattern > 0) {
        host.SetItemIndex(Ctl::ComboBox7, pattern);
        form.ComboBox7Change();
    }
    // Pattern pieces, lines through ignored islands and replaced hatches are no plain family
    // held by the invariants.
    const bool checked = pattern == 0 && islandStyle != 2 && !(q & 0x20);
    form.PaintBox1Paint();

    // What the preview shows before any hatch, and the families as the window reads them at
    // a click, in drawing units.
    EntityIndex shown;
    if (form.JG) shown.Build(*form.JG, g.GraAtt, HatchToDrawingScale(*form.JG));
    std::vector<hatch_invariants::Family> families;
    const Ctl boxes[2][2] = {{Ctl::Edit1, Ctl::ComboBox4}, {Ctl::Edit2, Ctl::ComboBox5}};
    for (int f = 0; f < (host.GetChecked(Ctl::CheckBox2) ? 2 : 1); ++f) {
        const HatchFamilyParams fp =
            ReadHatchFamily(host.GetText(boxes[f][0]), host.GetText(boxes[f][1]));
        families.push_back({fp.d * std::fabs(shown.ToDrawing()), fp.a});
    }
    auto click = [&](int x, int y) {
        const int32_t before = form.JG ? form.JG->EntLineN : 0;
        host.cursor = {x, y};
        form.PaintBox1MouseDown(kMouseLeft, x, y);
        form.PaintBox1MouseUp(kMouseLeft, x, y);
        if (form.JG && checked)
            CheckClick(*form.JG, before, g, x, y, families, shown, host.GetChecked(Ctl::CheckBox6));
    };
    click(p[0] % kW, p[1] % kH);
    if (p[2] & 1) click((p[0] * 7 + 13) % kW, (p[1] * 5 + 11) % kH);
    if (p[2] & 2) {
        int key = kKeyDelete;
        form.FormKeyDown(key, false);
    }
    form.Button1Click();
    if (host.closed) form.FormClose();
    return 0;
}
