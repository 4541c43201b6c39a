// The text harness: the first byte picks sizes, angle and path, the rest is the text (its
// encoding found by the byte-order mark, as in a drawing file); a line break in it separates
// the drawing's file name, which the file-name codes print.
#include <chrono>

#include "drawing/drawing_text.h"
#include "drawing/jgdata.h"
#include "fuzz/fuzz_harness.h"
#include "render/canvas.h"
#include "render/markup.h"
#include "render/recording_glyph_engine.h"
#include "render/special_codes.h"
#include "render/text_draw.h"
#include "render/view.h"
#include "util/textcodec.h"

int FuzzText(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t k = data[0];
    TextEncoding enc;
    std::u16string text =
        DecodeText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), enc);
    std::u16string file = u"C:\\jww\\図面.jww";
    if (const size_t nl = text.find(u'\n'); nl != std::u16string::npos) {
        file = text.substr(nl + 1);
        text.resize(nl);
    }

    RecordingGlyphEngine eng;
    UnitGval g;
    g.Glyphs = &eng;
    g.Now = [] { return std::chrono::local_seconds(std::chrono::seconds(1700000000)); };
    g.VWidth = 64;
    g.VHeight = 64;
    g.VScale = (k & 3) == 3 ? 1e6 : 1 + (k & 3);
    g.VRight = g.VWidth / g.VScale;
    g.VTop = g.VHeight / g.VScale;
    SetTextCodeValues(g, file, 100);
    Canvas cv(64, 64);

    static const double sizes[] = {3, 0, -2, 1e-9, 1e9, 0.5, 7, 40};
    static const double angles[] = {0, 90, 30, -45, 180, 1e12};
    const double H = sizes[(k >> 2) & 7];
    double W = sizes[(k >> 5) & 7], D = 0.5;
    const double ang = angles[k % 6];
    const int32_t style = k & 15;

    std::u16string shown = text;
    ApplySpecialCode(g, shown, W, D);
    ApplyTrailingMarkers(shown, W, D);
    DrawTextMarkup(g, cv, style, u"ＭＳ ゴシック", 1, 2, ang, H, W, D, shown);
    DrawTextStr(g, cv, style, u"@ＭＳ 明朝", 1, 2, 40, 30, H, W, D, shown);
    DrawTextProp(g, cv, style, u"Arial", 1, 2, ang, H, W, shown);

    // The same text as a drawing's text entity, its font name taken from the file name.
    TJGdata jg;
    TJwwEntText e;
    e.no = k % 10;
    e.cc = k % 9;
    e.cn = 0;
    e.mw = W;
    e.mh = H;
    e.md = D;
    e.x2 = 10 * (1 + (k & 1));
    e.y2 = (k & 2) ? 5 : 0;
    e.fo = file.substr(0, 40);
    e.st = text;
    GLDrawText(jg, g, cv, false, -1, e);
    return 0;
}
