// TForm1's live preview: the tint of the region a click would hatch, the gap tolerance, text
// islands in the tint, and the marks of a leak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/form_fixture.h"
#include "platform/posix/glyph_freetype.h"

namespace {

// The room with an opening of 100 (one paper millimetre) in its bottom wall, 2000 from the left.
const std::string kGapRoom =
    "hq\r\nhs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
    "lg0\r\nly1\r\nlc2\r\nlt1\r\n"
    "0 0 2000 0\r\n2100 0 6000 0\r\n6000 0 6000 4000\r\n6000 4000 0 4000\r\n0 4000 0 0\r\n";

// The pixels where the paint box differs from the preview it was drawn from.
std::vector<std::pair<int, int>> Changed(const Canvas& shown, const Canvas& base) {
    std::vector<std::pair<int, int>> v;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            if (shown.GetPixel(x, y) != base.GetPixel(x, y)) v.push_back({x, y});
    return v;
}

// The changed pixels that lie outside the box of paint-box pixels [x0, x1] x [y0, y1].
size_t Outside(const std::vector<std::pair<int, int>>& px, int x0, int y0, int x1, int y1) {
    return size_t(std::count_if(px.begin(), px.end(), [&](const auto& p) {
        return p.first < x0 || p.first > x1 || p.second < y0 || p.second > y1;
    }));
}

uint32_t Blend(uint32_t colour, uint32_t tint) {
    return ((colour & 0xFEFEFEu) >> 1) + ((tint & 0xFEFEFEu) >> 1);
}

TEST_F(FormTest, HoverTintsWhatAClickFillsAndRendersOnlyForANewRegion) {
    Start(kGapRoom);
    ASSERT_TRUE(host.checked[Ctl::CheckBox7]);   // on by default
    form->PaintBox1MouseMove(0, 400, 300);
    const int renders = form->RegionRenders();
    ASSERT_GT(renders, 0);
    for (int k = 1; k < 20; ++k) form->PaintBox1MouseMove(0, 400 + k, 300 + k);
    EXPECT_EQ(form->RegionRenders(), renders);
    // The opening lets the room's region out into the drawing's outside: the leak tint, the
    // width of the opening, and the opening marked red in the bottom wall.
    EXPECT_EQ(host.text[Ctl::LabelM], u"領域が閉じていません（隙間 1 mm）");
    std::vector<std::pair<int, int>> tinted = Changed(form->PaintBox(), *form->RepBmp);
    EXPECT_EQ(form->PaintBox().GetPixel(5, 5), Blend(0xFFFFFF, kLeakTint));
    EXPECT_EQ(form->PaintBox().GetPixel(g.PixX(20.5), g.PixY(0)), kLeakMark);

    // A tolerance wider than the opening closes it: the room alone tinted.
    host.text[Ctl::Edit3] = u"1.2";
    form->Edit3Change();
    form->PaintBox1MouseMove(0, 410, 310);
    EXPECT_EQ(host.text[Ctl::LabelM], u"ハッチを行う箇所をクリックして下さい。");
    tinted = Changed(form->PaintBox(), *form->RepBmp);
    EXPECT_EQ(form->PaintBox().GetPixel(410, 310), Blend(0xFFFFFF, kHoverTint));
    EXPECT_EQ(form->PaintBox().GetPixel(5, 5), 0xFFFFFFu);
    EXPECT_EQ(Outside(tinted, g.PixX(0), g.PixY(40), g.PixX(60), g.PixY(0)), 0u);
    // Nearly every pixel inside the walls.
    const double inner = double(g.PixX(60) - g.PixX(0) - 1) * double(g.PixY(0) - g.PixY(40) - 1);
    EXPECT_GT(double(tinted.size()), 0.97 * inner);
    // Leaving the paint box takes the tint away; coming back brings it again.
    form->PaintBox1MouseLeave();
    EXPECT_TRUE(Changed(form->PaintBox(), *form->RepBmp).empty());
    form->PaintBox1MouseMove(0, 410, 310);
    EXPECT_EQ(Changed(form->PaintBox(), *form->RepBmp), tinted);

    // The click hatches that region: every line ends inside the room, on the closing line at
    // the opening; the tint is gone.
    Click(410, 310);
    EXPECT_EQ(host.text[Ctl::LabelM].substr(0, 6), u"完了しました");
    ASSERT_GT(form->Undo.AddLineN, 0);
    const TJGdata& jg = *form->JG;
    for (int i = 5; i < jg.EntLineN; ++i) {   // after the room's five walls
        const TJwwEntLine& l = jg.EntLine.v[size_t(i)];
        EXPECT_GT(std::min(l.y1, l.y2), -2 * 100 / g.VScale);
        EXPECT_LT(std::max(l.y1, l.y2), 4000.0);
    }
    EXPECT_TRUE(Changed(form->PaintBox(), *form->RepBmp).empty());

    // Off: the mouse tints nothing.
    host.checked[Ctl::CheckBox7] = false;
    form->CheckBox7Click();
    form->PaintBox1MouseMove(0, 420, 320);
    EXPECT_TRUE(Changed(form->PaintBox(), *form->RepBmp).empty());
}

// A closed room holding a label: with "文字を避ける" the label is a hole of the lines, not a
// wall, so the tint covers the whole room, also when the mouse rests on the label itself;
// unchecked, the label's strokes bound the region and stay untinted.
TEST_F(FormTest, HoverCoversLabelsTheHatchLeavesAsHoles) {
    FreeTypeGlyphEngine glyphs;
    if (!glyphs.Ok()) GTEST_SKIP() << "no fonts";
    g.Glyphs = &glyphs;
    Start(
        "hq\r\nhs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
        "lg0\r\nly1\r\nlc2\r\nlt1\r\n"
        "0 0 6000 0\r\n6000 0 6000 4000\r\n6000 4000 0 4000\r\n0 4000 0 0\r\n"
        "ch 2500 1800 1 0 \"LIVING\r\n");
    ASSERT_TRUE(host.checked[Ctl::CheckBox6]);
    const int x = g.PixX(10), y = g.PixY(10);   // in the room, away from the label
    form->PaintBox1MouseMove(0, x, y);
    const std::vector<std::pair<int, int>> withIslands = Changed(form->PaintBox(), *form->RepBmp);
    const std::pair<int, int> label{g.PixX(25.5), g.PixY(18.5)};
    EXPECT_NE(std::find(withIslands.begin(), withIslands.end(), label), withIslands.end());
    EXPECT_EQ(Outside(withIslands, g.PixX(0), g.PixY(40), g.PixX(60), g.PixY(0)), 0u);

    // The mouse on the label: the same region.
    form->PaintBox1MouseLeave();
    form->PaintBox1MouseMove(0, label.first, label.second);
    EXPECT_EQ(Changed(form->PaintBox(), *form->RepBmp), withIslands);

    // Unchecked, the label's strokes are borders: fewer pixels, all of them in the first tint.
    host.checked[Ctl::CheckBox6] = false;
    form->PaintBox1MouseLeave();
    form->PaintBox1MouseMove(0, x, y);
    std::vector<std::pair<int, int>> without = Changed(form->PaintBox(), *form->RepBmp);
    std::vector<std::pair<int, int>> with = withIslands;
    std::sort(without.begin(), without.end());
    std::sort(with.begin(), with.end());
    EXPECT_LT(without.size(), with.size());
    EXPECT_TRUE(std::includes(with.begin(), with.end(), without.begin(), without.end()));
}

// An open region makes no line: the click says so with the opening's width, marks it, and
// offers a second click that hatches the region as it is, up to the drawing's extents.
TEST_F(FormTest, OpenRegionMakesNoLineUntilASecondClickAndItsGapIsMarked) {
    Start(kGapRoom);
    Click(410, 310);
    EXPECT_EQ(host.text[Ctl::LabelM],
              u"領域が閉じていません（隙間 1 mm）：再度クリックでハッチします。");
    EXPECT_EQ(form->Undo.AddLineN, 0);
    EXPECT_EQ(form->Undo.UndoN, 0);
    EXPECT_TRUE(form->OffersOpenHatch());
    // The marks are red and lie on the opening in the bottom wall, 20 to 21 paper mm from the
    // left; nothing else differs from the preview.
    const std::vector<std::pair<int, int>> marks = Changed(form->PaintBox(), *form->RepBmp);
    ASSERT_FALSE(marks.empty());
    const int wallY = g.PixY(0);
    for (const auto& [x, y] : marks) {
        ASSERT_EQ(form->PaintBox().GetPixel(x, y), kLeakMark);
        ASSERT_LE(std::abs(y - wallY), 1);
        ASSERT_GE(x, g.PixX(20) - 1);
        ASSERT_LE(x, g.PixX(21) + 1);
    }
    // A repaint keeps them; the next action (Delete) takes them away.
    form->PaintBox1Paint();
    EXPECT_EQ(Changed(form->PaintBox(), *form->RepBmp), marks);
    host.cursor = {500, 300};
    Key(kKeyDelete);
    EXPECT_TRUE(Changed(form->PaintBox(), *form->RepBmp).empty());

    // The second click on the spot (the offer outlives the marks) hatches the open region,
    // one undo entry, said as such.
    EXPECT_TRUE(form->OffersOpenHatch());
    EXPECT_EQ(form->JG->EntLineN, 5);
    Click(411, 311);
    EXPECT_EQ(form->Undo.UndoN, 1);
    EXPECT_GT(form->JG->EntLineN, 5);
    EXPECT_NE(host.text[Ctl::LabelM].find(u"開いた領域です"), std::u16string::npos);
    EXPECT_TRUE(form->LastCutAtEdge);
}

}   // namespace
