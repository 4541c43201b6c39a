// TForm1's live preview: the tint of the region a click would hatch, the gap tolerance, text
// islands in the tint, and the marks of a leak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/form_fixture.h"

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

// The pixels a click at (x, y) fills on the print raster.
std::vector<std::pair<int, int>> Filled(const Canvas& print, int x, int y) {
    Canvas c = print;
    FillRegion(c, x, y);
    std::vector<std::pair<int, int>> v;
    for (int yy = 0; yy < c.Height(); ++yy)
        for (int xx = 0; xx < c.Width(); ++xx)
            if (c.GetPixel(xx, yy) == kHatchFill && print.GetPixel(xx, yy) != kHatchFill)
                v.push_back({xx, yy});
    return v;
}

uint32_t Blend(uint32_t colour, uint32_t tint) {
    return ((colour & 0xFEFEFEu) >> 1) + ((tint & 0xFEFEFEu) >> 1);
}

TEST_F(FormTest, HoverTintsWhatAClickFillsAndRendersThePrintRasterOnce) {
    Start(kGapRoom);
    ASSERT_TRUE(host.checked[Ctl::CheckBox7]);   // on by default
    const int renders = form->PrintRenders();
    for (int k = 0; k < 20; ++k) form->PaintBox1MouseMove(0, 400 + k, 300 + k);
    EXPECT_EQ(form->PrintRenders(), renders + 1);
    // The opening lets the room's region reach the view's edge: the leak tint and status.
    EXPECT_EQ(host.text[Ctl::LabelM], u"領域が閉じていません");
    std::vector<std::pair<int, int>> tinted = Changed(form->PaintBox(), *form->RepBmp);
    EXPECT_EQ(tinted, Filled(form->PrintRaster(), 419, 319));
    EXPECT_EQ(form->PaintBox().GetPixel(5, 5), Blend(0xFFFFFF, kLeakTint));

    // A tolerance wider than the opening closes it: a new print raster, the room alone tinted.
    host.text[Ctl::Edit3] = u"1.2";
    form->Edit3Change();
    form->PaintBox1MouseMove(0, 410, 310);
    EXPECT_EQ(form->PrintRenders(), renders + 2);
    EXPECT_EQ(host.text[Ctl::LabelM], u"ハッチを行う箇所をクリックして下さい。");
    tinted = Changed(form->PaintBox(), *form->RepBmp);
    EXPECT_EQ(tinted, Filled(form->PrintRaster(), 410, 310));
    EXPECT_EQ(form->PaintBox().GetPixel(410, 310), Blend(0xFFFFFF, kHoverTint));
    EXPECT_EQ(form->PaintBox().GetPixel(5, 5), 0xFFFFFFu);
    const int wallY = g.PixY(0);
    for (const auto& [x, y] : tinted) ASSERT_LT(y, wallY);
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

// A closed room holding a label: with "文字を避ける" the tint leaves the label's box free, as the
// hatch does, also when the mouse rests on the label itself.
TEST_F(FormTest, HoverKeepsTextIslandsFreeAsTheHatchDoes) {
    Start(
        "hq\r\nhs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
        "lg0\r\nly1\r\nlc2\r\nlt1\r\n"
        "0 0 6000 0\r\n6000 0 6000 4000\r\n6000 4000 0 4000\r\n0 4000 0 0\r\n"
        "ch 2500 1800 1 0 \"LIVING\r\n");
    ASSERT_TRUE(host.checked[Ctl::CheckBox6]);
    const int x = g.PixX(10), y = g.PixY(10);   // in the room, away from the label
    form->PaintBox1MouseMove(0, x, y);
    const std::vector<std::pair<int, int>> withIslands = Changed(form->PaintBox(), *form->RepBmp);
    EXPECT_EQ(withIslands, Filled(form->HoverRaster(true), x, y));
    // The label's base point lies in its box: not tinted.
    const std::pair<int, int> label{g.PixX(25.5), g.PixY(18.5)};
    EXPECT_EQ(std::find(withIslands.begin(), withIslands.end(), label), withIslands.end());

    // The mouse on the label: the same region round it.
    form->PaintBox1MouseMove(0, label.first, label.second);
    EXPECT_EQ(Changed(form->PaintBox(), *form->RepBmp), withIslands);

    // Unchecked, the tint covers the label's box too, but for its strokes.
    host.checked[Ctl::CheckBox6] = false;
    form->PaintBox1MouseLeave();
    form->PaintBox1MouseMove(0, x, y);
    std::vector<std::pair<int, int>> without = Changed(form->PaintBox(), *form->RepBmp);
    std::vector<std::pair<int, int>> with = withIslands;
    std::sort(without.begin(), without.end());
    std::sort(with.begin(), with.end());
    EXPECT_GT(without.size(), with.size());
    EXPECT_TRUE(std::includes(without.begin(), without.end(), with.begin(), with.end()));
}

TEST_F(FormTest, LeakIsMarkedUntilTheNextActionAndAClickOutsideMarksNothing) {
    Start(kGapRoom);
    Click(410, 310);
    EXPECT_EQ(host.text[Ctl::LabelM], u"領域が閉じていません：約 1 mm");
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

    // Outside everything no tolerance up to 5 mm closes the region: no mark, no width.
    Click(5, 5);
    EXPECT_EQ(host.text[Ctl::LabelM], u"領域が閉じていません");
    EXPECT_TRUE(Changed(form->PaintBox(), *form->RepBmp).empty());
}

}   // namespace
