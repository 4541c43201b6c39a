// Text boxes against the text drawer: generated texts of every kind keep all the ink FreeType
// gives them inside their box, at two view scales, and the box reaches no farther than the
// margin past the glyph cells the drawer hands to the glyph engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/drawing_text.h"
#include "drawing/drawing_units.h"
#include "drawing/entity_index.h"
#include "drawing/render_test_util.h"
#include "platform/posix/glyph_freetype.h"
#include "render/canvas.h"
#include "render/recording_glyph_engine.h"
#include "render/view.h"
#include "util/geometry.h"
#include "util/text_number.h"
#include "util/text_unit.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kScales[] = {4, 9};   // pixels per millimetre of the renders

using Quad = std::array<GeoPoint, 4>;

// A box as a frame: from its first corner along its first side (u) and its last side (v).
struct BoxFrame {
    GeoPoint o;
    double ux, uy, vx, vy, lu, lv;
    explicit BoxFrame(const GeoPoint c[4]) : o(c[0]) {
        lu = std::hypot(c[1].x - o.x, c[1].y - o.y);
        lv = std::hypot(c[3].x - o.x, c[3].y - o.y);
        ux = (c[1].x - o.x) / lu, uy = (c[1].y - o.y) / lu;
        vx = (c[3].x - o.x) / lv, vy = (c[3].y - o.y) / lv;
    }
    double U(GeoPoint p) const { return (p.x - o.x) * ux + (p.y - o.y) * uy; }
    double V(GeoPoint p) const { return (p.x - o.x) * vx + (p.y - o.y) * vy; }
    // How far p lies outside the box (0 inside).
    double Outside(GeoPoint p) const {
        const double u = U(p), v = V(p);
        return std::max({-u, u - lu, -v, v - lv, 0.0});
    }
};

// The cell of every glyph the drawer asked for, by the engine's contract: from the top-left
// corner along the escapement, half-width glyphs the font's width long and others twice
// that, the cell's height down from there.
std::vector<Quad> CellsOf(const RecordingGlyphEngine& eng, const UnitGval& g) {
    std::vector<Quad> cells;
    for (const auto& c : eng.calls) {
        const double a = c.font.escapement / 1800.0 * kPi;
        const bool half = c.glyph.size() == 1 && IsHankakuUnit(c.glyph[0]);
        const double len = (half ? 1 : 2) * c.font.width / g.VScale, h = c.font.height / g.VScale;
        const GeoPoint p{g.ViewX(c.x), g.ViewY(c.y)};
        const double ax = std::cos(a) * len, ay = std::sin(a) * len;
        const double dx = std::sin(a) * h, dy = -std::cos(a) * h;
        cells.push_back(
            Quad{{p, {p.x + ax, p.y + ay}, {p.x + ax + dx, p.y + ay + dy}, {p.x + dx, p.y + dy}}});
    }
    return cells;
}

// Texts of every kind from a fixed seed.
class TextGen {
public:
    double Uni(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    bool Chance(double p) { return Uni(0, 1) < p; }

    std::u16string Glyphs(int n) {
        static const std::u16string half = u"ABXYZabgjpqy0189-.,() ｱｶﾞﾊﾟｯ";
        static const std::u16string full = u"縦書き文字塗りハッチ図面平方「」、。ー（）Ａ１";
        std::u16string s;
        for (int i = 0; i < n; ++i) {
            const int k = Int(0, 20);
            if (k == 0)
                s += u"\U00020BB7";   // a pair of code units
            else if (k < 10)
                s += half[size_t(Int(0, int(half.size()) - 1))];
            else
                s += full[size_t(Int(0, int(full.size()) - 1))];
        }
        return s;
    }
    // Glyphs with markup codes between them: styles, pens, faces, one-glyph effects, markup
    // off and on, and codes that stand as they are; bold (the last) when asked for.
    std::u16string Markup(bool bold) {
        static const char16_t* const codes[] = {
            u"^#", u"^_", u"^-", u"^$3", u"^%", u"^&",     u"^\\\"", u"^u", u"^d",  u"^o",
            u"^n", u"^b", u"^B", u"^c",  u"^w", u"^*^u^^", u"^x",    u"^$", u"^\\", u"^!"};
        std::u16string s = Chance(0.5) ? Glyphs(Int(0, 2)) : u"";
        for (int i = Int(1, 4); i > 0; --i) s += codes[Int(0, bold ? 19 : 18)] + Glyphs(Int(1, 3));
        return s;
    }
    TJwwEntText Next(int i) {
        TJwwEntText e;
        e.att.Col = Int(1, 6);
        e.att.LGrp = Int(0, 1);   // the second group at 1:2
        e.cc = Int(0, 8);
        e.mw = Uni(2, 8), e.mh = Uni(2, 8);
        e.md = Chance(0.3) ? 0 : Chance(0.1) ? 0.005 : Uni(-0.5, 2);
        double ang = 0;
        switch (i % 6) {
            case 0:   // horizontal
                e.st = Glyphs(Int(1, 8));
                break;
            case 1:   // vertical, down the page
                e.no = 1, ang = -90;
                e.st = Glyphs(Int(1, 8));
                break;
            case 2:
            case 3:   // turned by odd angles, either way of writing
                e.no = i % 6 == 3, ang = Uni(-180, 180);
                e.st = Glyphs(Int(1, 8));
                break;
            case 4:   // a dimension figure, centred on its line
                e.no = 2, e.cc = 1, e.md = 0, ang = Uni(-180, 180);
                e.mw = e.mh = Uni(2.5, 5);
                e.st = Digits();
                break;
            default:
                e.no = Int(0, 1), ang = Chance(0.5) ? Uni(-180, 180) : -90.0 * e.no;
                e.st = Markup(true);
                break;
        }
        // Bold too: upright glyphs of vertical writing thicken across their turned strokes.
        static const char16_t* const faces[] = {u"ＭＳ ゴシック", u"ＭＳ 明朝", u"ＭＳ ゴシック!"};
        e.fo = faces[Int(0, 2)];
        if (i % 6 != 4) Vary(e);
        const double len = Uni(5, 60), k = e.att.LGrp == 1 ? 2 : 1;
        e.x2 = std::cos(ang * kPi / 180) * len, e.y2 = std::sin(ang * kPi / 180) * len;
        e.x1 = Uni(-50, 50) * k, e.y1 = Uni(-50, 50) * k;
        return e;
    }

private:
    std::u16string Digits() {
        std::u16string s = IntToText(Int(1, 999));
        if (Chance(0.5)) s += u"," + IntToText(Int(100, 999));
        if (Chance(0.3)) s += u"." + IntToText(Int(1, 9));
        return s;
    }
    // Mirrored sizes, the spacing markers at the end, now and then.
    void Vary(TJwwEntText& e) {
        if (Chance(0.12)) e.mw = -e.mw;
        if (Chance(0.12)) e.mh = -e.mh;
        static const char16_t* const markers[] = {u"･", u"・・", u"^2"};
        if (Chance(0.15) && GetHankakuCount(e.st) >= 4) e.st += markers[Int(0, 2)];
    }
    std::mt19937 rng_{20240503};
};

std::string Describe(const TJwwEntText& e) {
    std::ostringstream o;
    o << "\"" << Utf16ToUtf8(e.st) << "\" no " << e.no << " cc " << e.cc << " mw " << e.mw << " mh "
      << e.mh << " md " << e.md << " angle " << GetAngleDeg(e.x2, e.y2) << " group " << e.att.LGrp
      << " face " << Utf16ToUtf8(e.fo);
    return o.str();
}

class TextBox : public ::testing::Test {
protected:
    static FreeTypeGlyphEngine& Engine() {
        static FreeTypeGlyphEngine e;
        return e;
    }
    void SetUp() override {
        if (!Engine().Ok()) GTEST_SKIP() << "no Japanese font installed";
        jg.LGrpScale.fill(1);
        jg.LGrpScale[1] = 2;
    }
    // What the drawer asks of the glyph engine, at a scale fine enough that pixel rounding does
    // not count, in a view holding the whole text.
    struct Drawn {
        std::vector<Quad> cells;
        bool prop = false;   // advances measured from the font
    };
    Drawn Draw(const TJwwEntText& e) {
        RecordingGlyphEngine rec;
        UnitGval g;
        const double s = LGrpDivisor(jg, e.att.LGrp);
        const double scale = 400 / std::max(std::fabs(e.mw), std::fabs(e.mh));
        SetView(g, int(800 * scale), int(800 * scale), scale, e.x1 / s - 400, e.y1 / s - 400);
        g.Glyphs = &rec;
        Canvas cv(1, 1);
        GLDrawText(jg, g, cv, false, -1, e);
        return {CellsOf(rec, g), !rec.measures.empty()};
    }
    // Draws the text through FreeType on a canvas around `around`; returns the ink's pixel
    // centres in view units.
    std::vector<GeoPoint> Ink(const TJwwEntText& e, double scale, const std::vector<Quad>& around) {
        double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
        for (const Quad& q : around)
            for (const GeoPoint& p : q)
                x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x),
                y2 = std::max(y2, p.y);
        const double border = 3;
        UnitGval g;
        const int w = int(std::ceil((x2 - x1 + 2 * border) * scale));
        const int h = int(std::ceil((y2 - y1 + 2 * border) * scale));
        SetView(g, w, h, scale, x1 - border, y1 - border);
        g.Glyphs = &Engine();
        Canvas cv(w, h);
        GLDrawText(jg, g, cv, false, -1, e);
        std::vector<GeoPoint> ink;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (cv.GetPixel(x, y) != 0xFFFFFF)
                    ink.push_back({g.ViewX(x + 0.5), g.ViewY(y + 0.5)});
        return ink;
    }

    TJGdata jg;
};

TEST_F(TextBox, HoldsAllInkAndFitsTheCells) {
    TextGen gen;
    int renders = 0, inked = 0;
    for (int i = 0; i < 600 && !HasFailure(); ++i) {
        const TJwwEntText e = gen.Next(i);
        SCOPED_TRACE(Describe(e));
        // A box exactly when the drawer draws a glyph (markup may leave none).
        GeoPoint c[4];
        const Drawn drawn = Draw(e);
        const std::vector<Quad>& cells = drawn.cells;
        ASSERT_EQ(TextBoxCorners(jg, e.att.LGrp, e, kTextBoxMargin, c), !cells.empty());
        if (cells.empty()) continue;
        const BoxFrame box(c);
        // Cells and box in the box's frame: the box is the cells grown by the margin.
        double u1 = HUGE_VAL, u2 = -HUGE_VAL, v1 = HUGE_VAL, v2 = -HUGE_VAL;
        for (const Quad& q : cells)
            for (const GeoPoint& p : q)
                u1 = std::min(u1, box.U(p)), u2 = std::max(u2, box.U(p)),
                v1 = std::min(v1, box.V(p)), v2 = std::max(v2, box.V(p));
        const double m = kTextBoxMargin, tol = 1 / kScales[1];
        const double reach[4] = {-u1, u2 - box.lu, -v1, v2 - box.lv};
        for (int k = 0; k < 4; ++k) {
            EXPECT_LE(reach[k], -m + tol) << "side " << k << " leaves less than the margin";
            // Proportional advances come from the font, which the box cannot ask: its far end
            // may lie beyond the cells.
            if (!drawn.prop || k != 1) {
                EXPECT_GE(reach[k], -m - tol) << "side " << k << " reaches too far";
            }
        }
        std::vector<Quad> around = cells;
        around.push_back(Quad{c[0], c[1], c[2], c[3]});
        for (const double scale : kScales) {
            const std::vector<GeoPoint> ink = Ink(e, scale, around);
            const GeoPoint* worst = nullptr;
            for (const GeoPoint& p : ink)
                if (!worst || box.Outside(p) > box.Outside(*worst)) worst = &p;
            ++renders;
            if (!worst) continue;   // spaces, or a dot too small to show
            ++inked;
            EXPECT_LE(box.Outside(*worst) * scale, 1.0)
                << "ink outside the box at " << scale << " px/mm: at (" << box.U(*worst) << ", "
                << box.V(*worst) << ") of a box " << box.lu << " by " << box.lv;
        }
    }
    EXPECT_GT(inked, renders * 9 / 10) << "too few renders drew anything to look at";
}

// Extent of a box along a direction and across it.
void ExtentAlong(const GeoPoint c[4], double ang, double& along, double& across) {
    const double ca = std::cos(ang), sa = std::sin(ang);
    double u1 = HUGE_VAL, u2 = -HUGE_VAL, v1 = HUGE_VAL, v2 = -HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
        const double u = c[i].x * ca + c[i].y * sa, v = -c[i].x * sa + c[i].y * ca;
        u1 = std::min(u1, u), u2 = std::max(u2, u), v1 = std::min(v1, v), v2 = std::max(v2, v);
    }
    along = u2 - u1, across = v2 - v1;
}

TEST(VerticalTextBox, RunsDownTheColumnOneCharacterWide) {
    struct Case {
        std::u16string_view st;
        double mw, mh, md, angleDeg;
        int cc;
    } cases[] = {
        {u"縦書きです", 3, 3, 0, -90, 0},   // a 15 by 3 label
        {u"縦書", 4, 5, 1, -90, 4},       {u"平面図ABC", 3, 4, 0.5, -90, 8},
        {u"ｱｲｳ縦", 2.5, 3, 0.25, 30, 2},  {u"縦", 6, 2, 0, 180, 6},
        {u"縦書き文字", 2, 7, 2, -45, 5},
    };
    TJGdata jg;
    jg.LGrpScale.fill(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.st));
        const double a = c.angleDeg * kPi / 180;
        TJwwEntText e;
        e.no = 1, e.cc = c.cc, e.mw = c.mw, e.mh = c.mh, e.md = c.md;
        e.x1 = 10, e.y1 = 20, e.x2 = std::cos(a) * 30, e.y2 = std::sin(a) * 30;
        e.fo = u"ＭＳ ゴシック";
        e.st = c.st;
        GeoPoint k[4];
        ASSERT_TRUE(TextBoxCorners(jg, 0, e, kTextBoxMargin, k));
        // Each glyph as tall as mh down the column with the spacing between glyphs (half of it
        // after a half-width one); the column as wide as mw.
        const bool lastHalf = IsHankakuGlyphAt(c.st, c.st.size() - 1);
        const double len = GetStrWidth(c.st, c.mh, c.md) - (lastHalf ? c.md / 2 : c.md);
        double along, across;
        ExtentAlong(k, a, along, across);
        EXPECT_NEAR(along, len + 2 * kTextBoxMargin, 1e-9);
        EXPECT_NEAR(across, c.mw + 2 * kTextBoxMargin, 1e-9);
    }
}

TEST(TextBoxNone, TextsThatDrawNothingHaveNoBox) {
    struct Case {
        const char* what;
        std::u16string st;
        double mw, x1;
        bool box;
    } cases[] = {
        {"a plain text", u"AB", 4, 10, true},
        {"an image reference", u"^@BMimage.bmp,10,20", 4, 10, false},
        {"an empty string", u"", 4, 10, false},
        {"a spacing marker alone", u"･", 4, 10, false},
        {"spacing dots alone", u"・・", 4, 10, false},
        {"a width that is no number", u"AB", std::nan(""), 10, false},
        {"a start point at infinity", u"AB", 4, HUGE_VAL, false},
    };
    TJGdata jg;
    jg.LGrpScale.fill(1);
    for (const Case& c : cases) {
        TJwwEntText e;
        e.mw = c.mw, e.mh = 5, e.x1 = c.x1, e.y1 = 20, e.x2 = 10;
        e.st = c.st;
        GeoPoint k[4];
        EXPECT_EQ(TextBoxCorners(jg, 0, e, kTextBoxMargin, k), c.box) << c.what;
    }
}

}   // namespace
