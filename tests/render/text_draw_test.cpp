// Text drawing with the recording engine: glyph cells and logical fonts, the size limits, the
// mirror, the trailing markers and the proportional band.
#include "render/text_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "text_test_util.h"

namespace {

constexpr double kPi = std::numbers::pi;

using TextDraw = TextFixture;

TEST_F(TextDraw, GlyphCellCornerAndLogicalFont) {
    struct Case {
        const char* name;
        std::u16string glyph;
        double X, Y, H, W, ang;
        double refX, refY;   // top-left corner of the cell, view units
        int height, width, esc;
        uint8_t charSet;
    } cases[] = {
        {"half-width upright", u"A", 10, 20, 5, 4, 0, 10, 25, 50, 20, 0, 1},
        {"full-width upright", u"漢", 10, 20, 5, 4, 0, 10, 25, 50, 20, 0, 77},
        {"half-width katakana", u"ｱ", 10, 20, 5, 4, 0, 10, 25, 50, 20, 0, 1},
        {"surrogate pair", u"𠀋", 10, 20, 5, 4, 0, 10, 25, 50, 20, 0, 77},
        {"control character is full width", u"\t", 10, 20, 5, 4, 0, 10, 25, 50, 20, 0, 77},
        {"quarter turn", u"A", 50, 20, 5, 4, kPi / 2, 45, 20, 50, 20, 900, 1},
        {"half turn", u"A", 50, 20, 5, 4, kPi, 50, 15, 50, 20, 1800, 1},
        {"negative height hangs below", u"A", 10, 20, -5, 4, 0, 10, 20, 50, 20, 0, 1},
        {"negative width", u"A", 10, 20, 5, -4, 0, 10, 25, 50, 20, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng.Clear();
        cv.Pen().color = 0x123456;
        DrawTextChar(g, cv, 0, u"ＭＳ ゴシック", c.X, c.Y, c.H, c.W, c.ang, c.glyph);
        ASSERT_EQ(eng.calls.size(), 1u);
        const auto& call = eng.calls[0];
        ExpectAt(0, c.refX, c.refY);
        EXPECT_EQ(call.font.height, c.height);
        EXPECT_EQ(call.font.width, c.width);
        EXPECT_EQ(call.font.escapement, c.esc);
        EXPECT_EQ(call.font.charSet, c.charSet);
        EXPECT_EQ(call.font.weight, 400);
        EXPECT_EQ(call.font.face, u"ＭＳ ゴシック");
        EXPECT_EQ(call.color, 0x123456u);
        EXPECT_EQ(call.glyph, c.glyph);
        EXPECT_EQ(cv.Brush().style, BrushStyle::Hollow);
    }
}

TEST_F(TextDraw, FontSizesAndPixelsRoundHalvesToEven) {
    SetView(2, 400, 400);
    struct Case {
        double X, H, W;
        int px, height, width;
    } cases[] = {
        {50.25, 6.25, 6.5, 100, 12, 6},   // 100.5 -> 100, 12.5 -> 12, 6.5 -> 6
        {50.75, 6.75, 7.5, 102, 14, 8},   // 101.5 -> 102, 13.5 -> 14, 7.5 -> 8
    };
    for (const auto& c : cases) {
        eng.Clear();
        DrawTextChar(g, cv, 0, u"", c.X, 10, c.H, c.W, 0, u"A");
        ASSERT_EQ(eng.calls.size(), 1u);
        EXPECT_EQ(eng.calls[0].x, c.px);
        EXPECT_EQ(eng.calls[0].font.height, c.height);
        EXPECT_EQ(eng.calls[0].font.width, c.width);
    }
}

TEST_F(TextDraw, StyleFlagsSetWeightItalicUnderlineStrikeOut) {
    for (int style = 0; style < 16; ++style) {
        eng.Clear();
        DrawTextChar(g, cv, style, u"f", 10, 10, 5, 4, 0, u"A");
        ASSERT_EQ(eng.calls.size(), 1u);
        const GlyphFont& f = eng.calls[0].font;
        EXPECT_EQ(f.weight, style & 1 ? 700 : 400);
        EXPECT_EQ(f.italic, (style & 2) != 0);
        EXPECT_EQ(f.underline, (style & 4) != 0);
        EXPECT_EQ(f.strikeOut, (style & 8) != 0);
    }
}

TEST_F(TextDraw, DoubleAtFaceTurnsTheGlyphHalfWayInTheSameCell) {
    struct Case {
        double ang;
        int esc;
    } cases[] = {{0, 1800}, {kPi / 2, 2700}, {kPi, 0}, {3 * kPi / 2, 900}};
    for (const Case& c : cases) {
        eng.Clear();
        const double X = 50, Y = 50, H = 5, W = 4;
        DrawTextChar(g, cv, 0, u"@@ＭＳ 明朝", X, Y, H, W, c.ang, u"漢");
        ASSERT_EQ(eng.calls.size(), 1u);
        EXPECT_EQ(eng.calls[0].font.face, u"ＭＳ 明朝");
        EXPECT_EQ(eng.calls[0].font.escapement, c.esc);
        // The reference moves from the top-left to the bottom-right corner of the cell.
        const double rx = X + std::cos(c.ang) * W, ry = Y + std::sin(c.ang) * W;
        ExpectAt(0, rx, ry);
    }
}

TEST_F(TextDraw, VisibilityCellIsHalfTheWidthForOneCodeUnit) {
    // The view starts at x = 0. The left half of the cell lies just off screen, the right half
    // on it: a one-unit glyph tests only its left half and is skipped, a surrogate pair tests
    // its full width and is drawn.
    const double W = 4, X = -W / 2 - 0.01;
    struct Case {
        std::u16string glyph;
        double X;
        size_t drawn;
    } cases[] = {
        {u"漢", X, 0},      {u"𠀋", X, 1},
        {u"A", X, 0},       {u"漢", X + 0.02, 1},   // the cell's right edge now just inside
        {u"漢", -W / 2, 0},                         // right edge exactly on the border: outside
        {u"漢", 100, 0},                            // left edge on the right border
    };
    for (const Case& c : cases) {
        eng.Clear();
        DrawTextChar(g, cv, 0, u"", c.X, 50, 5, W, 0, c.glyph);
        EXPECT_EQ(eng.calls.size(), c.drawn) << c.X;
    }
}

TEST_F(TextDraw, RunAdvancesHalfACellForHalfWidthGlyphs) {
    DrawTextRun(g, cv, 0, u"", 10, 10, 0, 5, 4, 1, u"Aあ𠀋B");
    ASSERT_EQ(eng.calls.size(), 4u);
    EXPECT_EQ(eng.Text(), u"Aあ𠀋B");
    ExpectAt(0, 10, 15);
    ExpectAt(1, 12.5, 15);
    ExpectAt(2, 17.5, 15);
    ExpectAt(3, 22.5, 15);
}

TEST_F(TextDraw, SizeLimitsDrawAThreePixelLineInstead) {
    SetView(2, 400, 400);
    struct Case {
        double H, W;
        bool glyphs;
    } cases[] = {
        {2.995, 4, false},     // 5.99 pixels
        {3, 4, true},          // 6 pixels
        {500, 4, true},        // 1000 pixels
        {500.005, 4, false},   // 1000.01 pixels
        {4, 2.995, false},   {4, 3, true},       {4, 500, true}, {4, 500.005, false}, {4, -3, true},
        {-3, 4, true},       {4, -2.995, false}, {0, 4, false},  {1e-13, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.H << " x " << c.W);
        eng.Clear();
        Canvas fresh(400, 400);
        fresh.Pen().color = 0x0000FF;
        fresh.Pen().width = 1;
        DrawTextStr(g, fresh, 0, u"", 20, 100, 80, 100, c.H, c.W, 0, u"AB");
        EXPECT_EQ(!eng.calls.empty(), c.glyphs);
        // The fallback line from (20, 100) to (80, 100): pixels 40..160 on row 200, 3 wide.
        const bool line =
            fresh.GetPixel(100, 199) == 0x0000FF && fresh.GetPixel(100, 201) == 0x0000FF;
        EXPECT_EQ(line, !c.glyphs);
        if (!c.glyphs) {
            EXPECT_EQ(fresh.Pen().width, 3);
        }
    }
}

TEST_F(TextDraw, EmptyTextDrawsNothing) {
    Canvas fresh(100, 100);
    DrawTextStr(g, fresh, 0, u"", 1, 1, 5, 5, 0, 0, 0, u"");
    EXPECT_TRUE(eng.calls.empty());
    EXPECT_EQ(fresh.GetPixel(30, 70), 0xFFFFFFu);
}

TEST_F(TextDraw, NegativeWidthDrawsFromTheEndTurnedHalfWay) {
    DrawTextStr(g, cv, 0, u"", 10, 10, 30, 10, 5, -4, 1, u"AB");
    ASSERT_EQ(eng.calls.size(), 2u);
    EXPECT_EQ(eng.calls[0].font.escapement, 1800);
    EXPECT_EQ(eng.calls[0].font.width, 20);
    // From the end point (30, 10), backwards, the spacing negated: (4 - 1) / 2 per glyph.
    ExpectAt(0, 30, 5);
    ExpectAt(1, 28.5, 5);
}

TEST_F(TextDraw, NegativeHeightHangsTheCellsBelowThePoints) {
    DrawTextStr(g, cv, 0, u"", 10, 10, 30, 10, -5, 4, 0, u"AB");
    ASSERT_EQ(eng.calls.size(), 2u);
    ExpectAt(0, 10, 10);
    ExpectAt(1, 12, 10);
    EXPECT_EQ(eng.calls[0].font.height, 50);
}

TEST(TrailingMarkers, RewriteTextWidthAndSpacing) {
    struct Case {
        const char* name;
        std::u16string text;
        double W, D;
        std::u16string outText;
        double outW, outD;
    } cases[] = {
        {"no markers", u"AB", 4, 1, u"AB", 4, 1},
        // S = 0.5 + 0.5 over "A" and "B"; m = 1 (the "A" before the last unit of "AB").
        {"half-width dot", u"AB･", 4, 1, u"AB", 4, (2 + 1.0) / 1 * 2},
        {"dot not at the end", u"A･B", 4, 1, u"A･B", 4, 1},
        // S = 4 D over 漢字語・; m = 4 (漢字); two gaps take 2 W + S.
        {"two middle dots", u"漢字語・・", 4, 1, u"漢字語", 4, (2 * 4 + 4.0) / 4 * 2},
        {"caret digit narrows", u"abcdef^2", 4, 1, u"abcdef", 3, 0.75},
        {"caret digit too large", u"ab^3", 4, 1, u"ab", 4, 1},
        {"caret without digit", u"ab^", 4, 1, u"ab^", 4, 1},
        {"caret digit then letter", u"ab^2c", 4, 1, u"ab^2c", 4, 1},
        {"zero is no digit", u"abcdef^0", 4, 1, u"abcdef^0", 4, 1},
        // The dot comes off first, then the "^2": N0 counts the text before any removal.
        {"caret digit and dot", u"abcdefgh^2･", 4, 1, u"abcdefgh", 4 * 9.0 / 11,
         (2 + 5.0) / 9 * 2 * 9.0 / 11},
        {"lone dot", u"･", 4, 1, u"", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string t = c.text;
        double W = c.W, D = c.D;
        ApplyTrailingMarkers(t, W, D);
        EXPECT_EQ(t, c.outText);
        EXPECT_DOUBLE_EQ(W, c.outW);
        EXPECT_DOUBLE_EQ(D, c.outD);
    }
}

TEST_F(TextDraw, DotMarkerSpreadsTheTextOverItsOwnLength) {
    DrawTextStr(g, cv, 0, u"", 10, 10, 30, 10, 5, 4, 1, u"AB･");
    ASSERT_EQ(eng.Text(), u"AB");
    ExpectAt(1, 10 + (4 + 6.0) / 2, 15);
}

TEST_F(TextDraw, ProportionalBandMeasuresEveryGlyph) {
    struct Case {
        double D;
        bool prop;
    } cases[] = {{0.0009999999, true}, {0.005, true},      {0.0100000001, true},
                 {0.0009999, false},   {0.0100001, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.D);
        eng.Clear();
        DrawTextStr(g, cv, 0, u"@@ＭＳ Ｐゴシック", 10, 10, 30, 10, 5, 4, c.D, u"Aあ");
        ASSERT_EQ(eng.calls.size(), 2u);
        EXPECT_EQ(eng.measures.size(), c.prop ? 2u : 0u);
        if (c.prop) {
            EXPECT_EQ(eng.measures[0].font.height, -400);
            EXPECT_EQ(eng.measures[0].font.face, u"ＭＳ Ｐゴシック");
            EXPECT_EQ(eng.calls[0].font.face, u"ＭＳ Ｐゴシック");   // drawn turned, "@@" taken off
            // "A" measures half as wide as tall: it is drawn 2 units wide and advances 2.
            EXPECT_EQ(eng.calls[0].font.width, 10);
            EXPECT_EQ(eng.calls[1].font.width, 20);
            // "@@" moves each reference to the far corner: X + W, Y.
            ExpectAt(0, 10 + 2, 10);
            ExpectAt(1, 12 + 4, 10);
        }
    }
}

TEST_F(TextDraw, ProportionalAdvanceFollowsTheMeasuredRatio) {
    eng.measure = [](const GlyphFont&, std::u16string_view g) {
        return GlyphExtent{g == u"i" ? 100 : 300, 400};
    };
    DrawTextProp(g, cv, 0, u"x", 10, 10, 0, 5, 4, u"iWi");
    ASSERT_EQ(eng.calls.size(), 3u);
    ExpectAt(0, 10, 15);
    ExpectAt(1, 11, 15);
    ExpectAt(2, 14, 15);
}

TEST_F(TextDraw, CodesAreDrawnPlainAndCaretsAsMarkup) {
    g.Now = [] {
        using namespace std::chrono;
        return local_days(2024y / May / 3d) + hours(14);
    };
    struct Case {
        std::u16string text, drawn;
    } cases[] = {
        {u"$y", u"24"},   {u"%%^!x", u"%%^!x"},   // a code: carets are not markup
        {u"a^!b", u"ab"},                         // markup
        {u"a^x", u"a^x"},                         // markup with a literal code
        {u"$y･", u"24"},                          // markers before the code
    };
    for (const Case& c : cases) {
        eng.Clear();
        DrawTextStr(g, cv, 0, u"", 10, 10, 30, 10, 5, 4, 0, c.text);
        EXPECT_EQ(eng.Text(), c.drawn);
    }
}

// Without a glyph engine a text leaves the canvas as it was on every path where an engine
// draws its glyphs (the recording one paints nothing, so the canvas stays blank with it too);
// the line that stands in for a size out of range needs no engine and is drawn either way.
TEST_F(TextDraw, NoEngineDrawsNothingButTheStandInLine) {
    const struct {
        const char* name;
        std::u16string_view face, text;
        double H, W, D;
        bool line;
    } cases[] = {
        {"run", u"", u"A漢", 5, 4, 0, false},
        {"proportional", u"", u"AB", 5, 4, 0.005, false},
        {"markup", u"", u"A^uB", 5, 4, 0, false},
        {"vertical face", u"@@ＭＳ ゴシック", u"縦", 5, 4, 0, false},
        {"too small", u"", u"AB", 0.1, 0.1, 0, true},
    };
    const Canvas blank = cv;
    GlyphEngine* const engines[] = {&eng, nullptr};
    for (const auto& c : cases) {
        for (GlyphEngine* engine : engines) {
            SCOPED_TRACE(std::string(c.name) + (engine ? " with an engine" : " without"));
            g.Glyphs = engine;
            eng.Clear();
            cv = blank;
            cv.Pen().color = 0x123456;
            DrawTextStr(g, cv, 0, c.face, 10, 10, 30, 10, c.H, c.W, c.D, c.text);
            const bool same =
                std::equal(cv.Bits(), cv.Bits() + size_t(cv.Width()) * cv.Height(), blank.Bits());
            EXPECT_EQ(same, !c.line);
            EXPECT_EQ(eng.calls.empty(), !engine || c.line);
        }
    }
}

}   // namespace
