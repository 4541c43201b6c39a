// The text drawer on text entities: base points, direction, vertical writing, face and style
// marks, the group scale, image references and the colour override.
#include "drawing/drawing_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/canvas.h"
#include "render/recording_glyph_engine.h"
#include "render/view.h"
#include "util/text_unit.h"

namespace {

class TextEntity : public ::testing::Test {
protected:
    TextEntity() : cv(1000, 1000) {
        g.VScale = 10;
        g.VWidth = g.VHeight = 1000;
        g.VLeft = g.VBottom = 0;
        g.VRight = g.VTop = 100;
        g.Glyphs = &eng;
        jg.LGrpScale.fill(1);
    }
    // mw 4, md 1, mh 5, two half-width letters: L = 5, T = 5.
    TJwwEntText Text(int cc, std::u16string st = u"AB") const {
        TJwwEntText e;
        e.att.Col = 2;
        e.cc = cc;
        e.mw = 4, e.mh = 5, e.md = 1;
        e.x1 = 50, e.y1 = 50;
        e.x2 = 20, e.y2 = 0;
        e.fo = u"ＭＳ ゴシック";
        e.st = std::move(st);
        return e;
    }
    void Draw(const TJwwEntText& e, int32_t dcol = -1) {
        eng.Clear();
        GLDrawText(jg, g, cv, false, dcol, e);
    }
    // Pixel of the top-left cell corner of a glyph whose cell's bottom-left is (x, y), upright.
    void ExpectFirstCell(double x, double y, double h) {
        ASSERT_FALSE(eng.calls.empty());
        EXPECT_EQ(eng.calls[0].x, int(std::nearbyint(x * 10)));
        EXPECT_EQ(eng.calls[0].y, 1000 - int(std::nearbyint((y + h) * 10)));
    }

    TJGdata jg;
    UnitGval g;
    Canvas cv;
    RecordingGlyphEngine eng;
};

TEST_F(TextEntity, BasePointsMoveTheStartAlongAndAcross) {
    struct Case {
        int cc;
        double dx, dy;
    } cases[] = {
        {0, 0, 0},  {1, -2.5, 0},  {2, -5, 0},  {3, 0, -2.5}, {4, -2.5, -2.5}, {5, -5, -2.5},
        {6, 0, -5}, {7, -2.5, -5}, {8, -5, -5}, {9, 0, 0},    {-1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cc);
        Draw(Text(c.cc));
        ASSERT_EQ(eng.Text(), u"AB");
        ExpectFirstCell(50 + c.dx, 50 + c.dy, 5);
    }
}

TEST_F(TextEntity, BasePointTurnsWithTheText) {
    TJwwEntText e = Text(4);
    e.x2 = 0, e.y2 = 20;   // straight up
    Draw(e);
    ASSERT_EQ(eng.calls.size(), 2u);
    EXPECT_EQ(eng.calls[0].font.escapement, 900);
    // Offset (-2.5, -2.5) turned by 90 degrees is (2.5, -2.5); the cell's top-left corner is
    // then H to the left of the start.
    EXPECT_EQ(eng.calls[0].x, int(std::nearbyint((52.5 - 5) * 10)));
    EXPECT_EQ(eng.calls[0].y, 1000 - 475);
}

TEST_F(TextEntity, BasePointUsesTheStoredStringBeforeCodesAndMarkers) {
    // "$y" is 2 half cells long as stored, whatever it shows; "AB･" is 3.
    TJwwEntText code = Text(2, u"$y");
    Draw(code);
    ExpectFirstCell(45, 50, 5);
    Draw(Text(2, u"AB･"));
    ASSERT_EQ(eng.Text(), u"AB");
    ExpectFirstCell(50 - 7.5, 50, 5);
}

TEST_F(TextEntity, VerticalWritingExchangesSizesAndUsesTheAtFace) {
    TJwwEntText e = Text(4, u"縦書");
    e.no = 1;
    e.x2 = 0, e.y2 = -20;   // down the page
    Draw(e);
    ASSERT_EQ(eng.calls.size(), 2u);
    EXPECT_EQ(eng.calls[0].font.face, u"@ＭＳ ゴシック");
    EXPECT_EQ(eng.calls[0].font.height, 40);   // mw
    EXPECT_EQ(eng.calls[0].font.width, 25);    // mh / 2
    EXPECT_EQ(eng.calls[0].font.escapement, 2700);
    // L = 10 (two full-width glyphs of 4 + 1) and T = 5 exchanged: along -5/2, across -10/2.
    // Turned by -90 degrees: (dx, dy) = (-2.5, -5) -> (-5, 2.5).
    const double X0 = 50 - 5, Y0 = 50 + 2.5;
    // Cell corner: X - sin(ang)·H, Y + cos(ang)·H with H = mw = 4.
    EXPECT_EQ(eng.calls[0].x, int(std::nearbyint((X0 + 4) * 10)));
    EXPECT_EQ(eng.calls[0].y, 1000 - int(std::nearbyint(Y0 * 10)));
    // The next glyph one full cell (mh + md = 6) further down.
    EXPECT_EQ(eng.calls[1].y - eng.calls[0].y, 60);
}

TEST_F(TextEntity, FaceStyleMarks) {
    struct Case {
        std::u16string fo, face;
        int weight;
        bool italic;
    } cases[] = {
        {u"ＭＳ 明朝", u"ＭＳ 明朝", 400, false},
        {u"ＭＳ 明朝!", u"ＭＳ 明朝", 700, false},
        {u"ＭＳ 明朝/", u"ＭＳ 明朝", 400, true},
        {u"ＭＳ 明朝!/", u"ＭＳ 明朝", 700, true},
        {u"ＭＳ 明朝/!", u"ＭＳ 明朝", 700, true},
        {u"<ＭＳ 明朝>/", u"ＭＳ 明朝", 400, true},
        {u"<ＭＳ 明朝>", u"ＭＳ 明朝", 400, false},
        {u"ＭＳ 明朝/>", u"ＭＳ 明朝/", 400, false},   // the mark must be last
        {u"", u"", 400, false},                        // no face is substituted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.fo));
        TJwwEntText e = Text(0);
        e.fo = c.fo;
        Draw(e);
        ASSERT_FALSE(eng.calls.empty());
        EXPECT_EQ(eng.calls[0].font.face, c.face);
        EXPECT_EQ(eng.calls[0].font.weight, c.weight);
        EXPECT_EQ(eng.calls[0].font.italic, c.italic);
    }
    std::u16string face = u"<ＭＳ ゴシック>!";
    EXPECT_EQ(TextFaceStyle(face, true), 1);
    EXPECT_EQ(face, u"@ＭＳ ゴシック");
}

TEST_F(TextEntity, GroupScaleDividesCoordinatesNotSizes) {
    jg.LGrpScale[3] = 10;
    TJwwEntText e = Text(0);
    e.att.LGrp = 3;
    e.x1 = 300, e.y1 = 200;
    Draw(e);
    ExpectFirstCell(30, 20, 5);
    EXPECT_EQ(eng.calls[0].font.height, 50);
    jg.Zusun = true;
    e.x1 = 30, e.y1 = 20;
    Draw(e);
    ExpectFirstCell(30, 20, 5);
}

TEST_F(TextEntity, ImageReferencesNeedAComma) {
    Draw(Text(0, u"^@BMpic.bmp,10,20"));
    EXPECT_TRUE(eng.calls.empty());
    Draw(Text(0, u"^@BMpic"));
    EXPECT_EQ(eng.Text(), u"^@BMpic");
}

TEST_F(TextEntity, PenColourAndOverride) {
    Draw(Text(0));
    ASSERT_FALSE(eng.calls.empty());
    EXPECT_EQ(eng.calls[0].color, uint32_t(g.GraAtt.GetAttrColcol(2)));
    Draw(Text(0), 0x0000FF);
    EXPECT_EQ(eng.calls[0].color, 0x0000FFu);
    EXPECT_EQ(cv.Pen().color, 0x0000FFu);
}

}   // namespace
