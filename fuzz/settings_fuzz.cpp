// The settings harness: the input is the settings file beside the program. Whatever it holds,
// every value the window takes from it lies in its range, a click and OK work, the drawing
// written carries no pen or line type outside Jw_cad's, and the file OK writes reads back as
// the same settings.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>

#include "app/hatch_window.h"
#include "cli/headless_host.h"
#include "fuzz/fuzz_harness.h"
#include "render/recording_glyph_engine.h"

namespace fs = std::filesystem;

namespace {

// Every setting the file holds, as the window took it.
auto Taken(const TForm1& f) {
    return std::make_tuple(f.Fmx, f.Fmy, f.Fmw, f.Fmh, f.grd, f.grdn, f.col, f.ltp, f.wid,
                           f.hat_cr, f.hat_p1, f.hat_p2, f.hat_p3, f.hat_p4, f.hat_sn, f.hat_tx,
                           f.hat_gap, f.hat_preview, f.hide_hasen, f.fill_mode, f.fill_col,
                           f.area_label, f.area_jo, f.area_dec, f.fill_holes, f.fill_recent,
                           f.hat_islands, f.hat_replace, f.hat_layer);
}

void CheckRanges(const TForm1& f, HeadlessHost& host) {
    auto need = [](bool ok, const char* what) {
        if (!ok) FuzzFail(std::string("a setting out of range: ") + what);
    };
    need(host.GetItemIndex(Ctl::ComboBox1) >= 0 && host.GetItemIndex(Ctl::ComboBox1) <= 265, "colour");
    need(host.GetItemIndex(Ctl::ComboBox2) >= 0 && host.GetItemIndex(Ctl::ComboBox2) <= 50, "line type");
    need(host.GetItemIndex(Ctl::ComboBox6) == 0 || host.GetItemIndex(Ctl::ComboBox6) == 1, "fill");
    need(f.Fmw >= 320 && f.Fmh >= 320, "window size");
    need(std::isfinite(f.hat_p1) && f.hat_p1 > 0 && std::isfinite(f.hat_p3) && f.hat_p3 > 0, "spacing");
    need(f.hat_p2 >= 0 && f.hat_p2 < 360 && f.hat_p4 >= 0 && f.hat_p4 < 360, "angle");
    need(f.hat_gap >= 0 && f.hat_gap <= 10, "gap");
    need(f.fill_col >= -1 && f.fill_col <= 0xFFFFFF, "fill colour");
    for (const int c : f.fill_recent) need(c >= -1 && c <= 0xFFFFFF, "recent colour");
    need(f.area_dec >= 0 && f.area_dec <= 4, "decimals");
    need(host.GetItemIndex(Ctl::ComboBox9) >= 0 && host.GetItemIndex(Ctl::ComboBox9) <= 2, "islands");
    need(host.GetItemIndex(Ctl::ComboBox10) >= 0 && host.GetItemIndex(Ctl::ComboBox10) <= 256, "layer");
    need(f.hat_replace == 0 || f.hat_replace == 1, "replace");
}

}   // namespace

int FuzzSettings(const uint8_t* data, size_t size) {
    const fs::path dir = ScratchFolder("settings");
    std::ofstream(dir / "nurihatch.dat", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A small room at 1:100, as Jw_cad hands it over: the click's region raster grows with the
    // room's size on paper, and a larger one only made each input slower.
    auto drawing = [&] {
        std::ofstream(dir / "JWC_TEMP.TXT", std::ios::binary | std::ios::trunc)
            << "hs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
               "0 0 2000 0\r\n2000 0 2000 1500\r\n2000 1500 0 1500\r\n0 1500 0 0\r\n";
    };
    drawing();
    RecordingGlyphEngine glyphs;
    UnitGval g;
    g.Glyphs = &glyphs;
    HeadlessHost host(80, 60);
    TForm1 form(host, g, FormFiles::BesideProgram(dir / "nurihatch.exe"));
    form.FormCreate();
    form.FormShow();
    CheckRanges(form, host);
    form.PaintBox1Paint();
    host.cursor = {40, 30};
    form.PaintBox1MouseDown(kMouseLeft, 40, 30);
    form.PaintBox1MouseUp(kMouseLeft, 40, 30);
    const auto taken = Taken(form);
    form.Button1Click();
    if (!host.closed) FuzzFail("OK did not close the window");
    form.FormClose();
    std::string out;
    ReadFileBytes(dir / "JWC_TEMP.TXT", out);
    if (out.find("\nlc-") != std::string::npos || out.find("\nlt-") != std::string::npos)
        FuzzFail("a negative pen or line type written");

    // What OK saved reads back as what was taken (the window's place may move onto the screen),
    // with the same drawing handed over again.
    drawing();
    HeadlessHost again(80, 60);
    UnitGval g2;
    g2.Glyphs = &glyphs;
    TForm1 second(again, g2, FormFiles::BesideProgram(dir / "nurihatch.exe"));
    second.FormCreate();
    second.FormShow();
    auto a = taken, b = Taken(second);
    std::get<0>(a) = std::get<0>(b), std::get<1>(a) = std::get<1>(b);
    if (a != b) {
        std::string which;
        auto name = [&]<size_t... I>(std::index_sequence<I...>) {
            ((std::get<I>(a) != std::get<I>(b) ? (which += " " + std::to_string(I + 1), 0) : 0), ...);
        };
        name(std::make_index_sequence<std::tuple_size_v<decltype(a)>>{});
        FuzzFail("the settings OK wrote read back otherwise, lines" + which);
    }
    return 0;
}
