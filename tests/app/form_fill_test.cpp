// TForm1's colour fill and area label: a click in fill mode adds solids that cover the room
// and no line, in one undo entry; the solids go first in the file and never bound a later
// click; the label lands inside the room, clear of its texts.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/form_fixture.h"
#include "drawing/entity_index.h"
#include "hatch/text_islands.h"

namespace {

// The room of the fixture with a label: 60 x 40 paper mm at 1:100, a column of radius 400.
const std::string kLabelledRoom = kRoom + "ch 2500 1800 1 0 \"LIVING\r\n";

double SolidsArea(const TJGdata& jg, int from3, int from4) {
    double twice = 0;
    auto add = [&](std::initializer_list<std::pair<double, double>> p) {
        const auto* q = p.begin();
        double t = 0;
        for (size_t i = 0; i < p.size(); ++i)
            t += q[i].first * q[(i + 1) % p.size()].second -
                 q[(i + 1) % p.size()].first * q[i].second;
        twice += std::fabs(t);
    };
    for (int i = from3; i < jg.EntSld3N; ++i) {
        const TJwwEntSld3& s = jg.EntSld3[size_t(i)];
        add({{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}});
    }
    for (int i = from4; i < jg.EntSld4N; ++i) {
        const TJwwEntSld4& s = jg.EntSld4[size_t(i)];
        add({{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}, {s.x4, s.y4}});
    }
    return twice / 2;
}

struct FillTest : FormTest {
    void FillMode(int rgb) {
        host.SetItemIndex(Ctl::ComboBox6, 1);
        form->ComboBox6Change();
        host.chooseColour = [rgb](uint32_t& c, std::array<uint32_t, 16>&) {
            c = uint32_t(rgb);
            return true;
        };
        form->Button3Click();
    }
};

TEST_F(FillTest, FillCoversTheRoomWithSolidsInOneUndoEntryWrittenFirst) {
    Start(kLabelledRoom);
    FillMode(0x80C0FF);
    const int lines = form->JG->EntLineN;
    Click(700, 300);
    const TJGdata& jg = *form->JG;
    EXPECT_EQ(jg.EntLineN, lines);   // no line
    ASSERT_GT(form->LastSolids, 0);
    EXPECT_EQ(form->PaintBox().GetPixel(700, 300), 0x80C0FFu);   // the preview shows it
    EXPECT_EQ(form->Undo.UndoN, 1);
    // The solids cover the room less the column (arcs within 0.02 mm), texts never counted.
    const double want = 6000.0 * 4000 - std::numbers::pi * 400 * 400;
    EXPECT_NEAR(SolidsArea(jg, 0, 0), want, 0.002 * want);
    EXPECT_NEAR(form->LastArea, want / 1e6, 0.01);
    for (int i = 0; i < jg.EntSld4N; ++i) {
        EXPECT_EQ(jg.EntSld4[size_t(i)].att.Col, 10);
        EXPECT_EQ(jg.EntSld4[size_t(i)].Color, 0xFF + 0xC0 * 256 + 0x80 * 65536);
    }
    // Delete takes every solid back; redo returns them.
    Key(kKeyDelete);
    EXPECT_EQ(jg.EntSld3N + jg.EntSld4N, 0);
    Key(kKeyDelete, true);
    EXPECT_GT(jg.EntSld3N + jg.EntSld4N, 0);
    Ok();
    // In the file the fill comes right after "hd", before the walls.
    const std::string out = Slurp(Temp());
    EXPECT_LT(out.find("sl "), out.find("0 0 6000 0"));
}

// With the setting, the label's box is cut out of the fill: no solid reaches into it, and the
// solids cover the room less the column and the box.
TEST_F(FillTest, TextHolesCutTheLabelOutOfTheFill) {
    Start(kLabelledRoom);
    FillMode(0x80C0FF);
    form->fill_holes = 1;
    Click(700, 300);
    const TJGdata& jg = *form->JG;
    EntityIndex index;
    index.Build(jg, g.GraAtt, 100);
    ASSERT_EQ(index.TextBoxes().size(), 1u);
    const auto& box = index.TextBoxes()[0];
    const double boxArea = std::hypot(box[1].x - box[0].x, box[1].y - box[0].y) *
                           std::hypot(box[2].x - box[1].x, box[2].y - box[1].y);
    const double want = 6000.0 * 4000 - std::numbers::pi * 400 * 400 - boxArea;
    EXPECT_NEAR(SolidsArea(jg, 0, 0), want, 0.002 * want);
    auto centroidOutside = [&](std::initializer_list<std::pair<double, double>> p) {
        double x = 0, y = 0;
        for (const auto& [px, py] : p) x += px / double(p.size()), y += py / double(p.size());
        return !InsideTextBox(box, x, y);
    };
    for (int i = 0; i < jg.EntSld3N; ++i) {
        const TJwwEntSld3& t = jg.EntSld3[size_t(i)];
        EXPECT_TRUE(centroidOutside({{t.x1, t.y1}, {t.x2, t.y2}, {t.x3, t.y3}}));
    }
    for (int i = 0; i < jg.EntSld4N; ++i) {
        const TJwwEntSld4& t = jg.EntSld4[size_t(i)];
        EXPECT_TRUE(centroidOutside({{t.x1, t.y1}, {t.x2, t.y2}, {t.x3, t.y3}, {t.x4, t.y4}}));
    }
}

// A fill never bounds a later click: the hatch over it makes the lines it makes without it.
TEST_F(FillTest, OwnFillNeverBoundsALaterClick) {
    Start();
    Click(700, 300);   // hatch mode: the lines of a fresh window
    const std::vector<TJwwEntLine> fresh = AddedLines();
    Key(kKeyDelete);
    FillMode(0x00FF00);
    Click(700, 300);
    ASSERT_GT(form->LastSolids, 0);
    host.SetItemIndex(Ctl::ComboBox6, 0);
    form->ComboBox6Change();
    Click(700, 300);
    EXPECT_EQ(AddedLines(), fresh);
}

// The area as a text inside the room, at least its height from the walls, clear of the label
// and the column; with 帖 too; undone with the fill.
TEST_F(FillTest, AreaLabelLiesInsideTheRoomClearOfItsTexts) {
    Start(kLabelledRoom);
    host.checked[Ctl::CheckBox8] = true;
    host.checked[Ctl::CheckBox9] = true;
    const int texts = form->JG->EntTextN;
    Click(700, 300);   // a hatch may carry the label as well
    const TJGdata& jg = *form->JG;
    ASSERT_EQ(jg.EntTextN, texts + 1);
    const TJwwEntText& t = jg.EntText[size_t(texts)];
    EXPECT_EQ(t.st, u"23.50㎡（14.5帖）");
    EntityIndex index;
    index.Build(jg, g.GraAtt, 100);
    ASSERT_EQ(index.TextBoxes().size(), 2u);
    const auto& label = index.TextBoxes()[1];
    const auto& living = index.TextBoxes()[0];
    double h = 1e300;
    for (const GeoPoint& p : label) {
        EXPECT_FALSE(InsideTextBox(living, p.x, p.y));
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, 6000);
        EXPECT_GT(p.y, 0);
        EXPECT_LT(p.y, 4000);
        EXPECT_GT(std::hypot(p.x - 1500, p.y - 2000), 400);
        h = std::min(h, std::min({p.x, 6000 - p.x, p.y, 4000 - p.y}));
    }
    EXPECT_GT(h, t.mh * 100);   // its own height from the walls
    Key(kKeyDelete);
    EXPECT_EQ(jg.EntTextN, texts);
}

}   // namespace
