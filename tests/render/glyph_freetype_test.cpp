// The FreeType glyph engine on the IPA fonts: face mapping, cell placement, width, rotation,
// styles, vertical faces and monochrome output.
#include "platform/posix/glyph_freetype.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/canvas.h"
#include "render/keep_picture.h"

namespace {

// The starting values are an empty box: the first pixel found replaces all four sides. With no
// pixel, count stays 0 and Width() and Height() are negative, so size checks with a lower bound
// fail instead of passing by accident.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;   // inclusive
    int count = 0;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Everything that differs from back counts as ink, so the default works only on a canvas whose
// background is white and with a pen of another colour.
Box InkBox(const Canvas& cv, uint32_t back = 0xFFFFFF) {
    Box b;
    for (int y = 0; y < cv.Height(); ++y)
        for (int x = 0; x < cv.Width(); ++x)
            if (cv.GetPixel(x, y) != back) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    return b;
}

// A positive h is the height of the whole cell, a negative one the character height, as the
// measuring test uses it. A w of 0 leaves the width to the engine. esc is in tenths of a degree,
// counterclockwise, so 900 is a quarter turn.
GlyphFont Font(std::u16string face, int h, int w = 0, int esc = 0) {
    GlyphFont f;
    f.face = std::move(face);
    f.height = h;
    f.width = w;
    f.escapement = esc;
    return f;
}

class FreeTypeEngine : public ::testing::Test {
protected:
    // One engine serves all the tests in the process, so its glyph cache carries over from test to
    // test. A test may compare cache sizes before and after a call, but must not expect a
    // particular number.
    static FreeTypeGlyphEngine& Engine() {
        static FreeTypeGlyphEngine e;
        return e;
    }
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the tests can use the engine
        // without checking it again.
        if (!Engine().Ok()) GTEST_SKIP() << "no Japanese font installed";
    }
};

TEST_F(FreeTypeEngine, HostFacesMapToTheJapaneseGothicAndMincho) {
    struct Case {
        std::u16string face;
        const char* file;
    } cases[] = {
        {u"ＭＳ ゴシック", "ipag.ttf"}, {u"@ＭＳ ゴシック", "ipag.ttf"},
        {u"ＭＳ 明朝", "ipam.ttf"},     {u"ＭＳ Ｐゴシック", "ipagp.ttf"},
        {u"ＭＳ Ｐ明朝", "ipamp.ttf"},  {u"MS Gothic", "ipag.ttf"},
    };
    for (const Case& c : cases) {
        // canonical resolves symbolic links, so the comparison sees the real font file even if the
        // engine was given an alias. Including the extension matters: "ipag.ttf" does not occur in
        // "ipagp.ttf", so fixed and proportional faces cannot be confused.
        const std::string file = std::filesystem::canonical(Engine().FaceFile(c.face)).string();
        EXPECT_NE(file.find(c.file), std::string::npos) << file;
    }
}

TEST_F(FreeTypeEngine, UnknownFaceStillDrawsKanji) {
    for (std::u16string face : {u"No Such Face 123", u"", u"DejaVu Sans"}) {
        Canvas cv(60, 60);
        Engine().DrawGlyph(cv, Font(face, 40), 10, 10, 0x000000, u"漢");
        EXPECT_GT(InkBox(cv).count, 100) << std::string(face.begin(), face.end());
    }
}

TEST_F(FreeTypeEngine, OutputIsMonochromeInThePenColour) {
    Canvas cv(200, 80);
    // Slant, weight, underline and a 25 degree turn are combined because sloping edges are where
    // smoothing would leave in-between colours.
    GlyphFont f = Font(u"ＭＳ 明朝", 37, 0, 250);
    f.weight = 700;
    f.italic = true;
    f.underline = true;
    Engine().DrawGlyph(cv, f, 10, 30, 0x0000FF, u"永");
    Engine().DrawGlyph(cv, Font(u"ＭＳ ゴシック", 23, 7, 3310), 80, 10, 0x0000FF, u"g");
    int red = 0;
    for (int y = 0; y < cv.Height(); ++y)
        for (int x = 0; x < cv.Width(); ++x) {
            const uint32_t c = cv.GetPixel(x, y);
            ASSERT_TRUE(c == 0xFFFFFF || c == 0x0000FF) << std::hex << c << " at " << x << "," << y;
            red += c == 0x0000FF;
        }
    EXPECT_GT(red, 100);
}

TEST_F(FreeTypeEngine, FullWidthGlyphSitsInTheCellBelowAndRightOfThePoint) {
    // The cell's top-left corner is the pixel given; the cell is height tall and, for a
    // full-width glyph, twice the average width wide. The block glyph nearly fills it, centred.
    struct Case {
        int h, w;
    } cases[] = {{40, 0}, {40, 20}, {40, 40}, {25, 6}, {101, 33}};
    for (const Case& c : cases) {
        Canvas cv(300, 200);
        Engine().DrawGlyph(cv, Font(u"ＭＳ ゴシック", c.h, c.w), 30, 20, 0, u"█");
        const Box b = InkBox(cv);
        // w is the average width, that of a half-width glyph, so {25, 6} gives a cell 12 wide and
        // the ink must stay within x = 30 to 41. With w = 0 the full-width cell is square, h by h.
        const int cellW = c.w ? 2 * c.w : c.h;
        SCOPED_TRACE(testing::Message() << c.h << "/" << c.w);
        EXPECT_GE(b.left, 30);
        EXPECT_GE(b.top, 20);
        EXPECT_LE(b.right, 30 + cellW - 1);
        EXPECT_LE(b.bottom, 20 + c.h - 1);
        // Compares the left and right margins; 1.5 allows for an odd pixel that cannot be shared
        // equally.
        EXPECT_NEAR(b.left - 30, 30 + cellW - 1 - b.right, 1.5);
        EXPECT_NEAR(b.Height(), c.h * 0.96, 2);
        EXPECT_NEAR(b.Width(), cellW * 0.8, 2);
    }
}

TEST_F(FreeTypeEngine, EscapementTurnsTheCellAboutItsCorner) {
    // "一" is a wide flat stroke: turned by 90 degrees it stands tall and narrow.
    Canvas flat(200, 200);
    Engine().DrawGlyph(flat, Font(u"ＭＳ ゴシック", 60), 100, 100, 0, u"一");
    Canvas rot(200, 200);
    Engine().DrawGlyph(rot, Font(u"ＭＳ ゴシック", 60, 0, 900), 100, 100, 0, u"一");
    const Box a = InkBox(flat), b = InkBox(rot);
    EXPECT_GT(a.Width(), 3 * a.Height());
    EXPECT_GT(b.Height(), 3 * b.Width());
    // At 90 degrees the baseline runs up from the corner and the cell extends to its right.
    EXPECT_LT(b.bottom, 100);
    EXPECT_GE(b.left, 100);
    // Turning the outline changes which edge pixels are filled, so the ink may differ by a tenth
    // but not more.
    EXPECT_NEAR(a.count, b.count, a.count / 10);
}

TEST_F(FreeTypeEngine, WidthStretchesAcross) {
    Canvas narrow(300, 80), wide(300, 80);
    Engine().DrawGlyph(narrow, Font(u"ＭＳ ゴシック", 40, 10), 5, 5, 0, u"口");
    Engine().DrawGlyph(wide, Font(u"ＭＳ ゴシック", 40, 40), 5, 5, 0, u"口");
    const Box n = InkBox(narrow), w = InkBox(wide);
    // Average widths 10 and 40 differ by a factor of 4. The narrow glyph is only a few pixels
    // wide, so one pixel of rounding shifts the ratio noticeably.
    EXPECT_NEAR(double(w.Width()) / n.Width(), 4.0, 0.5);
    EXPECT_NEAR(w.Height(), n.Height(), 1);
}

TEST_F(FreeTypeEngine, StylesChangeTheGlyph) {
    auto draw = [](GlyphFont f) {
        Canvas cv(100, 80);
        Engine().DrawGlyph(cv, f, 10, 10, 0, u"H");
        return InkBox(cv);
    };
    GlyphFont plain = Font(u"ＭＳ ゴシック", 50);
    const Box p = draw(plain);
    GlyphFont bold = plain;
    bold.weight = 700;
    // Bold must add more than a fifth to the ink; multiplying before dividing keeps the integer
    // limit accurate.
    EXPECT_GT(draw(bold).count, p.count * 6 / 5);
    GlyphFont italic = plain;
    italic.italic = true;
    EXPECT_GT(draw(italic).Width(), p.Width() + 5);
    GlyphFont under = plain;
    under.underline = true;
    const Box u = draw(under);
    EXPECT_GT(u.bottom, p.bottom);   // the bar sits below the baseline
    // The half-width advance at height 50 is 25, and one pixel is allowed for rounding.
    EXPECT_GE(u.Width(), 24);        // across the advance of a half-width glyph
    GlyphFont strike = plain;
    strike.strikeOut = true;
    const Box s = draw(strike);
    EXPECT_GT(s.count, p.count);
    EXPECT_EQ(s.bottom, p.bottom);   // inside the glyph's height
}

TEST_F(FreeTypeEngine, VerticalFaceStandsFullWidthGlyphsUpright) {
    // Going down the page (escapement 270 degrees) a full-width glyph of the "@" face looks as
    // it does upright; a half-width one lies along the line.
    Canvas upright(120, 120), vertical(120, 120);
    Engine().DrawGlyph(upright, Font(u"ＭＳ ゴシック", 60), 20, 20, 0, u"下");
    // The text runs down from (80, 20) and the cell extends 60 to the left, so it covers about the
    // same square as the upright cell that starts at (20, 20).
    Engine().DrawGlyph(vertical, Font(u"@ＭＳ ゴシック", 60, 0, 2700), 80, 20, 0, u"下");
    const Box a = InkBox(upright), b = InkBox(vertical);
    EXPECT_NEAR(a.Width(), b.Width(), 2);
    EXPECT_NEAR(a.Height(), b.Height(), 2);
    // Same picture, shifted: compare pixel by pixel.
    int diff = 0;
    // Offsets are taken from each box's own corner, which removes any shift between the two
    // pictures. The quarter allowed below covers edge pixels that rasterize differently after
    // turning.
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            diff +=
                upright.GetPixel(a.left + x, a.top + y) != vertical.GetPixel(b.left + x, b.top + y);
    EXPECT_LT(diff, a.count / 4);
    // The cell hangs left of the corner and runs down from it.
    EXPECT_LE(b.right, 80);
    EXPECT_GE(b.top, 20);

    Canvas half(120, 120);
    // A half-width glyph turns with the line, so the flat hyphen must come out taller than it is
    // wide.
    Engine().DrawGlyph(half, Font(u"@ＭＳ ゴシック", 60, 0, 2700), 80, 20, 0, u"-");
    const Box h = InkBox(half);
    EXPECT_GT(h.Height(), 2 * h.Width());
}

TEST_F(FreeTypeEngine, MeasuresAnEmOfTheRequestedCharacterHeight) {
    const GlyphExtent full = Engine().MeasureGlyph(Font(u"ＭＳ ゴシック", -400), u"あ");
    const GlyphExtent half = Engine().MeasureGlyph(Font(u"ＭＳ ゴシック", -400), u"A");
    EXPECT_NEAR(full.cx, 400, 1);
    EXPECT_NEAR(half.cx, 200, 1);
    EXPECT_EQ(full.cy, 400);
    // In the fixed-pitch face a half-width glyph advances 200, so a result under 150 shows that
    // the proportional widths are really used.
    const GlyphExtent prop = Engine().MeasureGlyph(Font(u"ＭＳ Ｐゴシック", -400), u"i");
    EXPECT_LT(prop.cx, 150);
}

TEST_F(FreeTypeEngine, CachedGlyphDrawsTheSamePixelsAtAnotherPlace) {
    Canvas a(100, 100), b(100, 100);
    const GlyphFont f = Font(u"ＭＳ 明朝", 30, 12, 450);
    Engine().DrawGlyph(a, f, 30, 40, 0, u"字");
    // Read after the first draw, so the glyph is already stored; the second draw with the same
    // font must add nothing.
    const size_t cached = Engine().CachedGlyphs();
    Engine().DrawGlyph(b, f, 37, 45, 0, u"字");
    EXPECT_EQ(Engine().CachedGlyphs(), cached);
    // The offsets 7 and 5 are 37 - 30 and 45 - 40. Stopping at 90 keeps the shifted reads, at most
    // 96 and 94, inside the 100 by 100 canvas.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x + 7, y + 5));
}

TEST_F(FreeTypeEngine, GlyphsOffTheCanvasAreClippedNotWrapped) {
    Canvas cv(40, 40);
    Engine().DrawGlyph(cv, Font(u"ＭＳ ゴシック", 60), 25, -20, 0, u"█");
    // This glyph lies wholly off the left side. Any pixel it left behind would probably pull
    // b.left below 24, as would the first glyph's overhang if it wrapped into the next row.
    Engine().DrawGlyph(cv, Font(u"ＭＳ ゴシック", 60), -1000000, 5, 0, u"█");
    const Box b = InkBox(cv);
    EXPECT_GE(b.left, 24);
    EXPECT_EQ(b.top, 0);
    Keep(cv, "clip");
}

TEST_F(FreeTypeEngine, SampleSheet) {
    // Japanese text at several sizes and angles, and a vertical line, for looking at.
    Canvas cv(640, 400);
    const std::u16string text = u"塗りハッチ Jw_cad 図面";
    struct Line {
        std::u16string face;
        int h, w, esc, x, y;
    } lines[] = {
        {u"ＭＳ ゴシック", 14, 7, 0, 10, 10},   {u"ＭＳ ゴシック", 24, 12, 0, 10, 30},
        {u"ＭＳ 明朝", 40, 20, 0, 10, 60},      {u"ＭＳ ゴシック", 24, 12, 300, 20, 240},
        {u"ＭＳ 明朝", 20, 14, 3150, 300, 110}, {u"ＭＳ Ｐゴシック", 30, 9, 1800, 600, 390},
    };
    for (const Line& l : lines) {
        // The position is kept as a double and cut to whole pixels only for drawing, so rounding
        // errors do not build up along a slanted line.
        double x = l.x, y = l.y;
        const double a = l.esc / 10.0 * 3.14159265358979 / 180;
        for (char16_t c : text) {
            const bool half = c < 0x80;
            Engine().DrawGlyph(cv, Font(l.face, l.h, l.w, l.esc), int(x), int(y), 0,
                               std::u16string(1, c));
            // With w = 12 a kanji advances 24 and an ASCII character 12. At 30 degrees the 24
            // becomes about 20.8 to the right and 12 up; y is subtracted because canvas rows count
            // downwards.
            const double adv = half ? l.w : 2 * l.w;
            x += std::cos(a) * adv;
            y -= std::sin(a) * adv;
        }
    }
    const std::u16string vtext = u"縦書き「テキスト」、ABC。";
    int y = 120;
    for (char16_t c : vtext) {
        const bool half = c < 0x80;
        Engine().DrawGlyph(cv, Font(u"@ＭＳ 明朝", 28, 14, 2700), 620, y, 0, std::u16string(1, c));
        // Down the page the advance follows the same rule with w = 14: 28 for a full-width glyph
        // and 14 for a half-width one.
        y += half ? 14 : 28;
    }
    Keep(cv, "sheet");
    EXPECT_GT(InkBox(cv).count, 3000);
}

}   // namespace
