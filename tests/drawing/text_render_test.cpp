// Text entities through the FreeType engine: the ink lands in the box the placement rules
// give, for horizontal, turned and vertical writing, and print mode keeps pure colours.
// Set NH_TEXT_RENDER_DIR to keep the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drawing/drawing_text.h"
#include "platform/posix/glyph_freetype.h"
#include "render/canvas.h"
#include "render/keep_picture.h"
#include "render/view.h"
#include "util/geometry.h"

namespace {

// Inclusive pixel box. The start values lie beyond any canvas, so the first inked pixel replaces
// all four; without ink, right and bottom stay at -1 and count at 0.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// Looks at columns x0 to x1 - 1 and rows y0 to y1 - 1, cut to the canvas, and counts every pixel
// that is not pure white.
Ink InkIn(const Canvas& cv, int x0, int y0, int x1, int y1) {
    Ink b;
    for (int y = std::max(0, y0); y < std::min(cv.Height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(cv.Width(), x1); ++x)
            if (cv.GetPixel(x, y) != 0xFFFFFF) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    return b;
}

class TextRender : public ::testing::Test {
protected:
    // One engine serves all tests: it is built at the first call and lives until the program ends,
    // so the pointer each fixture puts in g.Glyphs stays valid.
    static FreeTypeGlyphEngine& Engine() {
        static FreeTypeGlyphEngine e;
        return e;
    }
    TextRender() : cv(800, 600) {
        // 5 pixels per unit make the 800 x 600 canvas 160 x 120 units; the edges below must agree
        // with that.
        g.VScale = 5;
        g.VWidth = 800, g.VHeight = 600;
        g.VLeft = 0, g.VBottom = 0, g.VRight = 160, g.VTop = 120;
        g.Glyphs = &Engine();
        // A fixed clock, so that text depending on the time gives the same picture on every run.
        g.Now = [] {
            using namespace std::chrono;
            return local_days(2024y / May / 3d) + hours(9);
        };
        jg.LGrpScale.fill(1);
    }
    void SetUp() override {
        // The skip sits here and not in the constructor because the macro returns from its
        // function; skipping in SetUp also keeps the test body from running.
        if (!Engine().Ok()) GTEST_SKIP() << "no Japanese font installed";
    }
    TJwwEntText Text(double x, double y, double angDeg, std::u16string st, int no = 0) {
        TJwwEntText e;
        e.att.Col = 1;
        e.no = no;
        e.mw = 6, e.mh = 6, e.md = 0.5;
        e.x1 = x, e.y1 = y;
        // (x2, y2) is a direction from the start, not an end point; the length 50 does not set the
        // length of the text.
        e.x2 = std::cos(angDeg * std::numbers::pi / 180) * 50;
        e.y2 = std::sin(angDeg * std::numbers::pi / 180) * 50;
        e.fo = u"ＭＳ ゴシック";
        e.st = std::move(st);
        return e;
    }
    int PX(double x) const { return int(std::lround(x * 5)); }
    // Drawing y runs up and pixel y runs down: PY(106) = 600 - 530 = 70, above PY(100) = 100.
    int PY(double y) const { return 600 - int(std::lround(y * 5)); }

    TJGdata jg;
    UnitGval g;
    Canvas cv;
};

TEST_F(TextRender, HorizontalTextFillsItsLine) {
    const TJwwEntText e = Text(10, 100, 0, u"塗りハッチ Jw_cad");
    GLDrawText(jg, g, cv, false, -1, e);
    const double L = GetStrWidth(e.st, e.mw, e.md);
    const Ink ink = InkIn(cv, 0, 0, 800, 600);
    EXPECT_GE(ink.left, PX(10) - 1);
    EXPECT_LE(ink.right, PX(10 + L));
    // The margin of 3 + 0.5 is half the character width of 6 plus the gap, about one half-width
    // letter.
    EXPECT_GT(ink.right, PX(10 + L - 3 - 0.5));   // the last letter ends near the line's end
    EXPECT_GE(ink.top, PY(106) - 1);
    EXPECT_LE(ink.bottom, PY(100) + 8);   // descenders may pass the baseline of the cell
    Keep(cv, "entity_horizontal");
}

TEST_F(TextRender, SampleDrawingLooksRight) {
    // Several angles and sizes, a vertical line, markup, codes and a dimension value.
    GLDrawText(jg, g, cv, false, -1, Text(10, 105, 0, u"平面図 S=1/100 ^!太字^#と^u2乗"));
    TJwwEntText big = Text(10, 80, 0, u"図面 $J");
    big.mw = big.mh = 10;
    big.fo = u"ＭＳ 明朝";
    GLDrawText(jg, g, cv, false, -1, big);
    GLDrawText(jg, g, cv, false, -1, Text(20, 20, 30, u"30度の文字 ABC"));
    GLDrawText(jg, g, cv, false, -1, Text(100, 60, -45, u"右下がり"));
    TJwwEntText vert = Text(140, 110, -90, u"縦書き「テキスト」、ABC。", 1);
    vert.mw = vert.mh = 5;
    GLDrawText(jg, g, cv, false, -1, vert);
    TJwwEntText dim = Text(70, 30, 0, u"1,820");
    // Base point 1 centres the text along its direction, so the value straddles x = 70.
    dim.cc = 1;
    dim.mw = dim.mh = 3;
    dim.md = 0;
    GLDrawText(jg, g, cv, false, -1, dim);
    Keep(cv, "entity_sample");

    // The vertical line stands in its column: right of its start, one character wide.
    const Ink v = InkIn(cv, PX(138), 0, 800, 600);
    EXPECT_GE(v.left, PX(140) - 1);
    EXPECT_LE(v.right, PX(145) + 1);
    EXPECT_GE(v.top, PY(110) - 1);
    // Characters laid side by side instead of stacked would make the box wide and fail here.
    EXPECT_GT(v.bottom - v.top, 4 * (v.right - v.left));
}

TEST_F(TextRender, PrintModeGlyphsAreBlackOnly) {
    g.GraAtt.SetPrintMode(true, 0, 0, 0);
    // The 20 degree turn gives slanted edges, where smoothing would show up as grey pixels.
    TJwwEntText e = Text(10, 60, 20, u"印刷モード Print");
    e.att.Col = 5;
    GLDrawText(jg, g, cv, false, -1, e);
    int black = 0;
    for (int y = 0; y < cv.Height(); ++y)
        for (int x = 0; x < cv.Width(); ++x) {
            const uint32_t c = cv.GetPixel(x, y);
            // ASSERT stops at the first wrong pixel instead of reporting up to 480000 of them.
            ASSERT_TRUE(c == 0xFFFFFF || c == 0) << std::hex << c;
            black += c == 0;
        }
    // An empty canvas would pass the loop above, so a minimum of black pixels is required as well.
    EXPECT_GT(black, 500);
}

}   // namespace
