// nurihatch-cli patterns: the pattern list (the built-ins and those of --pat files) and a PNG
// sheet of their pictures, drawn with the pattern engine as the window's list draws them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "cli/png_writer.h"
#include "hatch/pat_file.h"
#include "hatch/pattern_picture.h"
#include "platform/posix/glyph_freetype.h"
#include "render/canvas.h"
#include "util/text_number.h"
#include "util/text_unit.h"

namespace {

// Gathers patterns into one list, prints it and, when a PNG file was named, draws the same list as
// a grid of captioned cells. PatternsCommand handles the options in order and lets AddPatFile
// append to the list, so the built-ins come first and a pattern's printed number is also its place
// on the sheet. Bad options end in PatternsUsage before the list is printed.
const char kPatternsUsage[] =
    "usage: nurihatch-cli patterns [--pat FILE]... [--png SHEET.png] [--dpi D]\n";

int PatternsUsage(const std::string& why) {
    std::fprintf(stderr, "nurihatch-cli: %s\n%s", why.c_str(), kPatternsUsage);
    return 2;
}

}   // namespace

bool AddPatFile(const std::string& file, std::vector<HatchPattern>& out, std::string& err) {
    if (!CheckReadable(file, err)) return false;
    PatLibrary lib = ReadPatFile(file);
    // A problem inside a readable file is only a warning: the patterns that were read still join
    // the list and the result is true.
    if (!lib.problem.empty()) std::fprintf(stderr, "nurihatch-cli: %s\n", Utf16ToUtf8(lib.problem).c_str());
    for (HatchPattern& p : lib.patterns) out.push_back(std::move(p));
    return true;
}

int PatternsCommand(int argc, char** argv) {
    std::vector<HatchPattern> list = BuiltinPatterns();
    std::string png, err;
    double dpi = 96;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option takes a value, so this test precedes the name tests: a lone last word is
        // reported as lacking a value even when it is unknown.
        if (i + 1 >= argc) return PatternsUsage(a + " needs a value");
        const std::string v = argv[++i];
        if (a == "--pat") {
            if (!AddPatFile(v, list, err)) return Fail(err);
        } else if (a == "--png") {
            png = v;
        } else if (a == "--dpi") {
            dpi = TextToFloat(std::string_view(v));
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too.
            if (!(dpi >= 48 && dpi <= 600)) return PatternsUsage("--dpi wants 48 to 600");
        } else {
            return PatternsUsage("unknown option " + a);
        }
    }
    for (size_t i = 0; i < list.size(); ++i)
        std::printf("%zu\t%s\t%s\t%s\n", i, list[i].id.c_str(), Utf16ToUtf8(list[i].name).c_str(),
                    Utf16ToUtf8(list[i].description).c_str());
    std::fflush(stdout);
    if (png.empty()) return 0;

    // Cells of 24 x 16 paper mm and a caption, four to a row.
    const double px = dpi / 25.4;
    // At 96 dpi px is about 3.78, which truncates to cells of 90 x 60, captions of 18 and gaps of
    // 7 pixels; four columns make a sheet 4 * 97 + 7 = 395 wide.
    const int cw = int(24 * px), ch = int(16 * px), cap = int(5 * px), pad = int(2 * px);
    const int cols = 4, rows = int((list.size() + cols - 1) / cols);
    Canvas sheet(cols * (cw + pad) + pad, rows * (ch + cap + pad) + pad);
    FreeTypeGlyphEngine glyphs;
    GlyphFont font;
    font.height = -int(3 * px);
    font.face = u"ＭＳ ゴシック";
    for (size_t i = 0; i < list.size(); ++i) {
        const int x = pad + int(i % cols) * (cw + pad), y = pad + int(i / cols) * (ch + cap + pad);
        const CanvasRect box{x, y + cap, x + cw, y + cap + ch};
        DrawPatternPicture(sheet, box, list[i], px);
        sheet.Pen() = CanvasPen{.color = 0x808080};
        sheet.MoveTo(box.left, box.top);
        for (const auto& [cx, cy] : {std::pair{box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                                     {box.left, box.bottom - 1}, {box.left, box.top}})
            sheet.LineTo(cx, cy);
        // Without a glyph engine the sheet still gets its pictures and frames, only no captions.
        if (!glyphs.Ok()) continue;
        // A long name is set smaller to fit its cell whole (down to 60 %), then cut.
        GlyphFont f = font;
        int width = 0;
        for (const char16_t c : list[i].name) width += glyphs.MeasureGlyph(f, std::u16string_view(&c, 1)).cx;
        const double h0 = -font.height;
        // With h0 = 11, cw = 90 and a name 120 wide, 11 * 90 / 120 = 8.25 beats the floor of 6.6,
        // so the height becomes -8. The drawing below then moves the glyphs down by 11 - 8 = 3
        // pixels.
        if (width > cw) f.height = -std::max(1, int(std::max(0.6 * h0, h0 * cw / width)));
        int gx = x;
        for (const char16_t c : list[i].name) {
            const std::u16string_view g(&c, 1);
            if (gx + glyphs.MeasureGlyph(f, g).cx > x + cw) break;
            glyphs.DrawGlyph(sheet, f, gx, y + (-font.height + f.height), 0, g);
            gx += glyphs.MeasureGlyph(f, g).cx;
        }
    }
    if (!WritePng(sheet, png, err)) return Fail(err);
    return 0;
}
