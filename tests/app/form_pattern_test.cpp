// Patterns in the window: neighbouring rooms on one grid at the drawing's origin, ３線 and
// 馬目地 as Jw_cad draws them, dots as points of the hatch, 基点 and 揃える, the pattern files
// beside the program and the settings' pattern lines.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/form_fixture.h"
#include "hatch/hatch_run.h"
#include "util/text_number.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Two rooms side by side at 1:100, sharing the wall at x = 6000: 60 x 40 and 50 x 40 paper mm.
const std::string kTwoRooms =
    "hq\r\nhs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
    "lg0\r\nly1\r\nlc2\r\nlt1\r\n"
    "0 0 11000 0\r\n11000 0 11000 4000\r\n11000 4000 0 4000\r\n0 4000 0 0\r\n"
    "6000 0 6000 4000\r\n";

struct FormPatternTest : FormTest {
    void Choose(int pattern, int origin) {
        host.SetItemIndex(Ctl::ComboBox7, pattern);
        form->ComboBox7Change();
        host.SetItemIndex(Ctl::ComboBox8, origin);
    }
    void ClickView(double vx, double vy) { Click(g.PixX(vx), g.PixY(vy)); }
    std::vector<TJwwEntLine> Added() const {
        const TJGdata& jg = *form->JG;
        return std::vector<TJwwEntLine>(jg.EntLine.v.begin() + 5, jg.EntLine.v.begin() + jg.EntLineN);
    }
    // Offset of the line along the normal of `angle`, in pitches from `through`.
    static double Pitches(const TJwwEntLine& l, double angle, double pitch, double tx = 0, double ty = 0) {
        return (-(l.x1 - tx) * std::sin(angle) + (l.y1 - ty) * std::cos(angle)) / pitch;
    }
};

double Frac(double v) { return v - std::round(v); }

// With the origin at the drawing's, rooms hatched one after the other share one grid: each
// line's offset along the normal is whole pitches (３線: whole pitches, or ±線間隔 about them),
// whatever spot of each room was clicked.
TEST_F(FormPatternTest, NeighbouringRoomsShareTheGrid) {
    const struct {
        const char* name;
        int pattern;
        const char16_t* spacing;
        const char16_t* angle;    // the plain lines' box
        const char16_t* pangle;   // the pattern's
        double lineAngle, pitch;  // degrees, paper mm
        std::vector<double> offsets;   // paper mm about each pitch line
    } cases[] = {
        {"plain lines", 0, u"1.7", u"30", u"0", 30, 1.7, {0}},
        {"plain lines, steep", 0, u"0.93", u"97.5", u"0", 97.5, 0.93, {0}},
        {"３線", 2, u"2.5", u"0", u"-20", -20, 2.5, {-0.3, 0, 0.3}},
        {"２線", 1, u"1.9", u"0", u"45", 45, 1.9, {-0.15, 0.15}},
        {"plain lines on the walls' grid", 0, u"2", u"90", u"0", 90, 2, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(kTwoRooms);
        Choose(c.pattern, 2);
        host.text[Ctl::Edit1] = c.spacing;
        host.text[Ctl::ComboBox4] = c.angle;
        host.text[Ctl::Edit5] = c.pangle;
        ClickView(23.3, 11.7);
        const int32_t first = form->JG->EntLineN;
        ClickView(91.1, 31.9);
        ASSERT_GT(first, 5);
        ASSERT_GT(form->JG->EntLineN, first);
        const double a = c.lineAngle * kPi / 180, pitch = c.pitch * 100;
        for (const TJwwEntLine& l : Added()) {
            // Along the family, and on a pitch line or at one of its offsets from it.
            EXPECT_NEAR(std::sin(std::atan2(l.y2 - l.y1, l.x2 - l.x1) - a), 0, 1e-12);
            const double k = Pitches(l, a, pitch);
            bool on = false;
            for (const double o : c.offsets) on |= std::fabs(Frac(k - o / c.pitch)) <= 1e-9;
            EXPECT_TRUE(on) << k;
            // None over a wall: the walls at x = 0, 6000, 11000 lie on the grid of 200.
            EXPECT_FALSE(l.x1 == l.x2 && (l.x1 == 0 || l.x1 == 6000 || l.x1 == 11000));
        }
        form.reset();
    }
}

// 馬目地: a long line every course, and cross pieces one course long that stand on whole
// bricks in one course and half a brick along in the next.
TEST_F(FormPatternTest, RunningBondAlternatesCourseByCourse) {
    Start(kTwoRooms);
    Choose(3, 2);
    host.text[Ctl::Edit1] = u"3";    // 縦ピッチ
    host.text[Ctl::Edit7] = u"7";    // 横ピッチ
    ClickView(30, 20);
    const double course = 300, brick = 700;
    int cross[2] = {0, 0};
    for (const TJwwEntLine& l : Added()) {
        if (l.y1 == l.y2) {
            EXPECT_NEAR(Frac(l.y1 / course), 0, 1e-9);
            continue;
        }
        EXPECT_NEAR(l.x1, l.x2, 1e-9);
        EXPECT_LE(std::fabs(l.y2 - l.y1), course + 1e-9);
        const int row = int(std::floor((l.y1 + l.y2) / 2 / course));
        const double shift = (row & 1) ? 0.5 : 0;
        EXPECT_NEAR(Frac(l.x1 / brick - shift), 0, 1e-9) << row;
        ++cross[row & 1];
    }
    EXPECT_GT(cross[0], 5);
    EXPECT_GT(cross[1], 5);
}

// A pattern's dots are points ("pt") with the hatch attribute, one undo entry with the
// pattern's lines; they never bound a later click.
TEST_F(FormPatternTest, DotsArePointsOfTheHatch) {
    Start(kTwoRooms);
    const int gravel = 8;
    ASSERT_EQ(form->PatternList()[gravel].id, "gravel");
    Choose(gravel, 0);
    ClickView(30, 20);
    const int32_t points = form->JG->EntPntN, lines = form->JG->EntLineN;
    ASSERT_GT(points, 50);
    ASSERT_GT(lines, 5 + 50);
    for (int32_t i = 0; i < points; ++i) EXPECT_EQ(form->JG->EntPnt[size_t(i)].att.Attr & 1, 1);
    EXPECT_NE(host.text[Ctl::LabelN].find(u"点:" + IntToText(points)), std::u16string::npos);
    ClickView(30.2, 20.1);   // the same room again, dots and all in it
    EXPECT_EQ(form->JG->EntPntN, 2 * points);
    EXPECT_EQ(form->JG->EntLineN - lines, lines - 5);
    Key(kKeyDelete);
    Key(kKeyDelete);
    EXPECT_EQ(form->JG->EntPntN, 0);
    EXPECT_EQ(form->JG->EntLineN, 5);
    ClickView(30, 20);
    Ok();
    const std::string out = Slurp(Temp());
    size_t written = 0;
    for (size_t p = out.find("\r\npt "); p != std::string::npos; p = out.find("\r\npt ", p + 1)) ++written;
    EXPECT_EQ(written, size_t(points));
}

// A pattern far too fine for the room is refused before anything is made, with no undo entry.
TEST_F(FormPatternTest, TooDenseIsRefused) {
    Start(kTwoRooms);
    Choose(9, 2);   // sand
    host.text[Ctl::Edit4] = u"0.01";
    ClickView(30, 20);
    EXPECT_EQ(host.text[Ctl::LabelM], kHatchTooDense);
    EXPECT_EQ(form->JG->EntPntN, 0);
    EXPECT_EQ(form->Undo.UndoN, 0);
    host.text[Ctl::Edit4] = u"-1";
    ClickView(30, 20);
    EXPECT_EQ(form->Undo.UndoN, 0);
    EXPECT_NE(host.text[Ctl::LabelM].find(u"倍率"), std::u16string::npos);
}

// 基点 snaps the picked point to the wall's corner; 揃える takes a hatch line's angle, spacing
// and phase, so the next room continues the first one's lines.
TEST_F(FormPatternTest, PickedOriginAndAlignment) {
    Start(kTwoRooms);
    form->Button4Click();
    Click(g.PixX(60) + 3, g.PixY(40) - 2);   // a few pixels off the corner (6000, 4000)
    EXPECT_EQ(form->pat_origin, 3);
    EXPECT_EQ(form->pat_ox, 6000);
    EXPECT_EQ(form->pat_oy, 4000);
    EXPECT_EQ(form->Undo.UndoN, 0);   // the pick hatched nothing
    host.text[Ctl::Edit1] = u"1.3";
    host.text[Ctl::ComboBox4] = u"60";
    ClickView(20, 20);
    for (const TJwwEntLine& l : Added())
        EXPECT_NEAR(Frac(Pitches(l, kPi / 3, 130, 6000, 4000)), 0, 1e-9);

    // A room hatched through its click, then 揃える on one of its lines.
    form.reset();
    Start(kTwoRooms);
    host.text[Ctl::Edit1] = u"2.1";
    host.text[Ctl::ComboBox4] = u"-35";
    ClickView(21.37, 13.9);
    const TJwwEntLine l0 = Added()[3];
    host.text[Ctl::Edit1] = u"9";
    host.text[Ctl::ComboBox4] = u"0";
    form->Button5Click();
    ClickView(80, 20);   // no hatch line there: it waits
    EXPECT_EQ(form->pat_origin, 0);
    ClickView((l0.x1 + l0.x2) / 200, (l0.y1 + l0.y2) / 200);
    EXPECT_EQ(form->pat_origin, 3);
    EXPECT_NEAR(TextToFloat(host.text[Ctl::Edit1]), 2.1, 1e-9);
    const int32_t first = form->JG->EntLineN;
    ClickView(80, 20);
    ASSERT_GT(form->JG->EntLineN, first);
    const double a = -35 * kPi / 180;
    for (const TJwwEntLine& l : Added()) EXPECT_NEAR(Frac(Pitches(l, a, 210, l0.x1, l0.y1)), 0, 1e-6);
}

// Pattern files beside the program join the list after the built-ins; the first malformed
// line is named once in the status.
TEST_F(FormPatternTest, PatternFilesBesideTheProgram) {
    Spit(dir / "nurihatch.pat", "*mine, test\r\n0,0,0,0,2\r\n0,0,0,0\r\n");
    std::filesystem::create_directories(dir / "patterns");
    Spit(dir / "patterns" / "b.pat", "*\x8d\xbb\r\n0,0,0,0.5,1,0,-1\r\n");
    Spit(dir / "patterns" / "a.PAT", "*first\r\n45,0,0,0,3\r\n");
    Spit(dir / "patterns" / "c.txt", "*not\r\n0,0,0,0,1\r\n");
    Start(kTwoRooms);
    const size_t builtins = BuiltinPatterns().size();
    const std::vector<std::u16string>& items = host.items[Ctl::ComboBox7];
    ASSERT_EQ(items.size(), builtins + 3);
    EXPECT_EQ(items[builtins], u"mine");
    EXPECT_EQ(items[builtins + 1], u"first");
    EXPECT_EQ(items[builtins + 2], u"砂");
    EXPECT_EQ(host.text[Ctl::LabelM], u"パターンファイルの誤りを読み飛ばしました：nurihatch.pat 3行目");
    Choose(int(builtins), 2);
    ClickView(30, 20);
    for (const TJwwEntLine& l : Added()) EXPECT_NEAR(Frac(l.y1 / 200), 0, 1e-9);
    EXPECT_EQ(Added().size(), 19u);   // y = 200 ... 3800
}

// The pattern lines follow the fill's in the settings file: an older file reads as the plain
// lines through the click, values out of range as their defaults, and OK saves what was used.
TEST_F(FormPatternTest, PatternSettingsLines) {
    const std::string first29 =
        "60\r\n70\r\n500\r\n500\r\n0\r\n10\r\n0\r\n0\r\n-1\r\n0\r\n1\r\n0\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"
        "1\r\n0\r\n0\r\n-1\r\n0\r\n0\r\n2\r\n0\r\n-1\r\n-1\r\n-1\r\n-1\r\n";
    const struct {
        const char* name;
        std::string lines;   // 30 on
        int pattern, origin;
        const char16_t *scale, *angle;
        bool real;
        std::string saved;
    } cases[] = {
        {"29 lines", "", 0, 0, u"1", u"0", false, "0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0.3\r\n6\r\n"},
        {"tile at a picked point", "13\r\n2.5\r\n15\r\n1\r\n3\r\n1200.5\r\n-30\r\n0.4\r\n8\r\n", 13, 3,
         u"2.5", u"15", true, "13\r\n2.5\r\n15\r\n1\r\n3\r\n1200.5\r\n-30\r\n0.4\r\n8\r\n"},
        {"out of range", "99999\r\n-2\r\n400\r\n7\r\n9\r\nnan\r\n1e300\r\n-1\r\nx\r\n", 0, 0, u"1",
         u"40", true, "0\r\n1\r\n40\r\n1\r\n0\r\n0\r\n0\r\n1\r\n1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Spit(Dat(), "\xEF\xBB\xBF" + first29 + c.lines);
        Start(kTwoRooms);
        EXPECT_EQ(host.GetItemIndex(Ctl::ComboBox7), c.pattern);
        EXPECT_EQ(host.GetItemIndex(Ctl::ComboBox8), c.origin);
        EXPECT_EQ(host.text[Ctl::Edit4], c.scale);
        EXPECT_EQ(host.text[Ctl::Edit5], c.angle);
        EXPECT_EQ(host.checked[Ctl::CheckBox10], c.real);
        Ok();
        // The pattern's lines, then the three of the regions' boxes.
        std::string saved = Slurp(Dat());
        const std::string regions = "0\r\n0\r\n-1\r\n";
        ASSERT_GE(saved.size(), c.saved.size() + regions.size());
        EXPECT_EQ(saved.substr(saved.size() - regions.size()), regions);
        saved.resize(saved.size() - regions.size());
        EXPECT_EQ(saved.substr(saved.size() - c.saved.size()), c.saved);
        form.reset();
    }
    // The plain lines of an older file still run through the click.
    Spit(Dat(), "\xEF\xBB\xBF" + first29);
    Start(kTwoRooms);
    host.text[Ctl::Edit1] = u"3.3";
    ClickView(17.77, 21.11);
    const double through = g.ViewY(g.PixY(21.11)) * 100;   // the pixel's centre
    ASSERT_FALSE(Added().empty());
    for (const TJwwEntLine& l : Added()) EXPECT_NEAR(Frac((l.y1 - through) / 330), 0, 1e-9);
}

}   // namespace

namespace {

// The hover shows a chosen pattern in its own lines, only inside the tinted region, and takes
// them away with the tint; the plain lines keep the plain tint.
TEST_F(FormPatternTest, HoverDrawsThePatternInsideTheRegion) {
    Start(kTwoRooms);
    const uint32_t line = 0x803000;
    auto count = [&](int x0, int x1) {
        int n = 0;
        const Canvas& pb = form->PaintBox();
        for (int y = 0; y < pb.Height(); ++y)
            for (int x = x0; x < x1; ++x) n += pb.GetPixel(x, y) == line;
        return n;
    };
    const int wall = g.PixX(60), right = g.PixX(110);
    form->PaintBox1MouseMove(0, g.PixX(30), g.PixY(20));
    EXPECT_EQ(count(0, form->PaintBox().Width()), 0);   // the plain lines: the tint alone
    Choose(16, 2);   // 方眼
    form->PaintBox1MouseMove(0, g.PixX(80), g.PixY(20));
    const int inRight = count(wall + 2, right - 1);
    EXPECT_GT(inRight, 200);
    EXPECT_EQ(count(0, wall - 1), 0);   // nothing in the other room
    form->PaintBox1MouseMove(0, g.PixX(30), g.PixY(20));
    EXPECT_EQ(count(wall + 2, right - 1), 0);
    EXPECT_GT(count(0, wall - 1), 200);
}

}   // namespace

namespace {

// 実寸: the tile grid's 100 is real millimetres, whatever the scale; unchecked, paper ones.
TEST_F(FormPatternTest, RealSizeIsInRealMillimetres) {
    for (const char* scale : {"100", "50"}) {
        SCOPED_TRACE(scale);
        std::string drawing = kTwoRooms;
        for (size_t p = drawing.find(" 100"); p != std::string::npos && p < drawing.find("\r\nlg"); p = drawing.find(" 100", p + 1))
            drawing.replace(p, 4, std::string(" ") + scale);
        Start(drawing);
        Choose(13, 2);
        EXPECT_TRUE(host.checked[Ctl::CheckBox10]);   // the tile grid is meant in real mm
        ClickView(30 * 100 / std::stod(scale), 20 * 100 / std::stod(scale));
        size_t across = 0;
        for (const TJwwEntLine& l : Added()) {
            const bool flat = std::fabs(l.y1 - l.y2) < 1e-9;   // ends cut to a rounding
            EXPECT_NEAR(Frac((flat ? l.y1 : l.x1) / 100), 0, 1e-9);
            across += flat;
        }
        EXPECT_EQ(across, 39u);   // y = 100 ... 3900 in the 4 m room
        EXPECT_EQ(Added().size(), 39u + 59u);
        form.reset();
    }
    Start(kTwoRooms);
    Choose(13, 2);
    host.checked[Ctl::CheckBox10] = false;   // 100 paper mm: wider than the room
    ClickView(30, 20);
    EXPECT_TRUE(Added().empty());
}

}   // namespace

namespace {

// 基点 takes the crossing of two lines where no end is near, and the clicked point itself
// where nothing is.
TEST_F(FormPatternTest, PickedOriginSnapsToACrossing) {
    Start(kTwoRooms + "1000 1000 5000 3000\r\n1000 3000 5000 1000\r\n");
    form->Button4Click();
    Click(g.PixX(30) - 2, g.PixY(20) + 3);
    EXPECT_NEAR(form->pat_ox, 3000, 1e-9);
    EXPECT_NEAR(form->pat_oy, 2000, 1e-9);
    form->Button4Click();
    const int x = g.PixX(85), y = g.PixY(25);
    Click(x, y);
    EXPECT_NEAR(form->pat_ox, g.ViewX(x) * 100, 1e-9);
    EXPECT_NEAR(form->pat_oy, (g.VTop - y / g.VScale) * 100, 1e-6);
}

}   // namespace
