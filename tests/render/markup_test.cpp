// Inline markup with the recording engine: styles, pen colours, faces, markup off and on,
// literal codes, and where and how big each one-glyph effect is drawn.
#include "render/markup.h"

#include <gtest/gtest.h>

#include "render/canvas.h"
#include "render/text_draw.h"
#include "text_test_util.h"
#include "util/text_unit.h"

namespace {

// Start (10, 10), upright, H 6, W 4, D 1: a half-width cell is 2.5 long, a full-width one 5.
constexpr double X0 = 10, Y0 = 10, H = 6, W = 4, D = 1;

class Markup : public TextFixture {
protected:
    static constexpr uint32_t kStart = 0x00AA55;
    void Draw(std::u16string_view text, int32_t style = 0,
              std::u16string_view face = u"ＭＳ 明朝") {
        eng.Clear();
        cv.Pen().color = kStart;
        DrawTextMarkup(g, cv, style, face, X0, Y0, 0, H, W, D, text);
    }
    const RecordingGlyphEngine::Call& Glyph(size_t i) const { return eng.calls.at(i); }
};

TEST_F(Markup, StyleCodesSwitchTheRestOfTheText) {
    struct Case {
        std::u16string code;
        int weight;
        bool italic, underline, strike;
    } cases[] = {
        {u"^!", 700, false, false, false},
        {u"^/", 400, true, false, false},
        {u"^_", 400, false, true, false},
        {u"^-", 400, false, false, true},
    };
    for (const Case& c : cases) {
        Draw(u"a" + c.code + u"bc^#d");
        ASSERT_EQ(eng.Text(), u"abcd");
        EXPECT_EQ(Glyph(0).font.weight, 400);
        for (size_t i : {1, 2}) {
            EXPECT_EQ(Glyph(i).font.weight, c.weight);
            EXPECT_EQ(Glyph(i).font.italic, c.italic);
            EXPECT_EQ(Glyph(i).font.underline, c.underline);
            EXPECT_EQ(Glyph(i).font.strikeOut, c.strike);
        }
        EXPECT_EQ(Glyph(3).font, Glyph(0).font);   // "^#": back to the base style
        // The codes take no room: b follows a by one half-width cell.
        ExpectAt(1, X0 + 2.5, Y0 + H);
        ExpectAt(3, X0 + 7.5, Y0 + H);
    }
}

TEST_F(Markup, StylesAccumulateAndHashReturnsToTheBaseStyle) {
    Draw(u"^!^/a^#b", kStyleUnderline);
    ASSERT_EQ(eng.Text(), u"ab");
    EXPECT_EQ(Glyph(0).font.weight, 700);
    EXPECT_TRUE(Glyph(0).font.italic);
    EXPECT_TRUE(Glyph(0).font.underline);
    EXPECT_EQ(Glyph(1).font.weight, 400);
    EXPECT_FALSE(Glyph(1).font.italic);
    EXPECT_TRUE(Glyph(1).font.underline);
}

TEST_F(Markup, PenColoursAndTheirRestore) {
    Draw(u"a^$3bc^%d");
    ASSERT_EQ(eng.Text(), u"abcd");
    const uint32_t pen3 = uint32_t(g.GraAtt.GetAttrColcol(3));
    ASSERT_NE(pen3, kStart);
    EXPECT_EQ(Glyph(0).color, kStart);
    EXPECT_EQ(Glyph(1).color, pen3);
    EXPECT_EQ(Glyph(2).color, pen3);
    EXPECT_EQ(Glyph(3).color, kStart);
    EXPECT_EQ(cv.Brush().color, kStart);

    Draw(u"^!^$5a^%b");
    EXPECT_EQ(Glyph(1).font.weight, 400);   // "^%" also returns to the base style
}

TEST_F(Markup, FixedFaceAndItsRestore) {
    Draw(u"a^\\\"b^&c", 0, u"@ＭＳ 明朝");
    ASSERT_EQ(eng.Text(), u"abc");
    EXPECT_EQ(Glyph(0).font.face, u"@ＭＳ 明朝");
    EXPECT_EQ(Glyph(1).font.face, u"ＭＳ ゴシック");
    EXPECT_EQ(Glyph(2).font.face, u"@ＭＳ 明朝");
    // A backslash followed by anything else only swallows that character.
    Draw(u"a^\\xb");
    EXPECT_EQ(eng.Text(), u"ab");
    EXPECT_EQ(Glyph(1).font.face, u"ＭＳ 明朝");
}

TEST_F(Markup, LiteralCodes) {
    struct Case {
        std::u16string text, drawn;
    } cases[] = {
        {u"a^$xb", u"a^$xb"},                                       // "^$" without a pen digit
        {u"a^$0", u"a^$0"},     {u"a^$", u"a^$"}, {u"a^", u"a^"},   // caret at the end
        {u"a^^b", u"a^^b"},                         // both carets while markup is on
        {u"a^zb", u"a^zb"},     {u"a^u", u"a^u"},   // effect code at the end
        {u"a^u^!b", u"a^ub"},                       // effect code before a caret
        {u"漢^w字", u"漢^w字"},                     // a small pair needs half-width glyphs
    };
    for (const Case& c : cases) {
        Draw(c.text);
        EXPECT_EQ(eng.Text(), c.drawn) << Utf16ToUtf8(c.text);
    }
    // Literal characters take their cells: "b" after "a^zb" starts 3 half cells on.
    Draw(u"a^zb");
    ExpectAt(3, X0 + 7.5, Y0 + H);
}

TEST_F(Markup, StarSwitchesInterpretationOffUntilTwoCarets) {
    Draw(u"a^*b^!c^^d^!e");
    ASSERT_EQ(eng.Text(), u"ab^!cde");
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Glyph(i).font.weight, 400) << i;
    EXPECT_EQ(Glyph(6).font.weight, 700);
    ExpectAt(5, X0 + 5 * 2.5, Y0 + H);   // d after a, b, ^, !, c
}

struct EffectCase {
    const char* name;
    std::u16string text;   // the effect glyph is the second glyph drawn
    double back;           // back along the baseline from the cursor
    double up;             // raised above the baseline
    double h, w;           // glyph size
    double nextX;          // where a following "x" starts
};

TEST_F(Markup, EffectsPlaceAndSizeOneGlyph) {
    // After "A" (p = 1) the cursor is at 12.5; after "漢" (p = 2) at 15.
    const EffectCase cases[] = {
        {"superscript", u"A^u1x", 0, H / 2, H / 2, W, 15},
        {"subscript", u"A^d1x", 0, 0, H / 2, W, 15},
        {"small enclosed", u"A^o1x", D / 2 + W / 4 + W / 8, H / 4, H / 2, W / 2, 12.5},
        {"overstrike", u"A^n1x", D / 2 + W / 4 + W / 4, 0, H, W, 12.5},
        {"overstrike b", u"A^b1x", D / 2 + W / 4 + W / 8, 0, H, W, 12.5},
        {"overstrike B", u"A^B1x", D / 2 + W / 4 + W * 0.15, 0, H, W, 12.5},
        {"raised small", u"A^c1x", 0, H / 4, H / 2, W, 15},
        {"full-width superscript", u"漢^u字x", 0, H / 2, H / 2, W / 2, 17.5},
        {"full-width subscript", u"漢^d字x", 0, 0, H / 2, W / 2, 17.5},
        {"full-width enclosed", u"漢^o字x", D + W / 2 + W / 4, H / 4, H / 2, W / 2, 15},
        {"full-width overstrike", u"漢^n字x", D + W / 2 + W / 2, 0, H, W, 15},
        {"full-width b", u"漢^b字x", D + W / 2 + W * 0.25, 0, H, W, 15},
        {"full-width B", u"漢^B字x", D + W / 2 + W * 0.3, 0, H, W, 15},
        {"full-width raised", u"漢^c字x", 0, H / 4, H / 2, W / 2, 17.5},
        {"digit in a circle", u"○^o1x", D + W / 2 + W / 8, H / 4, H / 2, W / 2, 15},
        {"after a half-width at the start", u"^n1x", W / 4, 0, H, W, 10},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Draw(c.text);
        const bool atStart = c.text.starts_with(u"^");
        const size_t e = atStart ? 0 : 1;
        ASSERT_EQ(eng.calls.size(), e + 2);
        const double cursor = atStart ? X0 : (c.text[0] == u'A' ? 12.5 : 15);
        const double x = cursor - c.back, y = Y0 + c.up;
        ExpectAt(e, x, y + c.h);
        EXPECT_EQ(Glyph(e).font.height, RoundEven(c.h * 10));
        EXPECT_EQ(Glyph(e).font.width, RoundEven(c.w * 10 / 2));
        ExpectAt(e + 1, c.nextX, Y0 + H);
        EXPECT_EQ(Glyph(e + 1).glyph, u"x");
    }
}

TEST_F(Markup, OverstrikeLaysTheGlyphOverThePreviousOne) {
    Draw(u"漢^n字");
    ASSERT_EQ(eng.calls.size(), 2u);
    EXPECT_EQ(Glyph(1).x, Glyph(0).x);
    EXPECT_EQ(Glyph(1).y, Glyph(0).y);
}

TEST_F(Markup, SmallPairCentresTwoDigitsInTheFullWidthCell) {
    Draw(u"漢^w12x");
    ASSERT_EQ(eng.Text(), u"漢12x");
    // Back from 15 by D + W/2 + 2·W/8, raised H/4; half size; the pair's own spacing is 0.
    const double x = 15 - (D + W / 2 + 2 * W / 8), y = Y0 + H / 4;
    ExpectAt(1, x, y + H / 2);
    ExpectAt(2, x + W / 4, y + H / 2);
    EXPECT_EQ(Glyph(1).font.width, 10);
    ExpectAt(3, 15, Y0 + H);
    // With a full-width glyph after it only one digit is taken.
    Draw(u"漢^w1字");
    ASSERT_EQ(eng.Text(), u"漢1字");
    ExpectAt(1, 15 - (D + W / 2 + W / 8), Y0 + H / 4 + H / 2);
    ExpectAt(2, 15, Y0 + H);
}

TEST_F(Markup, RotatedTextMovesEffectsAlongAndUpTheLine) {
    eng.Clear();
    DrawTextMarkup(g, cv, 0, u"", 50, 50, std::numbers::pi / 2, H, W, D, u"A^u1");
    ASSERT_EQ(eng.calls.size(), 2u);
    // Along is +y, up is -x: the superscript starts 2.5 up the line and H/2 to the left.
    // Cell corner: X - sin·h, Y + cos·h with h = H/2.
    ExpectAt(1, 50 - H / 2 - H / 2, 52.5);
    EXPECT_EQ(Glyph(1).font.escapement, 900);
}

TEST_F(Markup, ReachedThroughDrawTextStrWithTheFaceStyle) {
    eng.Clear();
    DrawTextStr(g, cv, kStyleItalic, u"f", 10, 10, 30, 10, H, W, D, u"a^!b");
    ASSERT_EQ(eng.Text(), u"ab");
    EXPECT_TRUE(Glyph(0).font.italic);
    EXPECT_EQ(Glyph(1).font.weight, 700);
    EXPECT_TRUE(Glyph(1).font.italic);
}

}   // namespace
