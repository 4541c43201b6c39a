// TForm1's several regions in one hatch, re-hatching over older hatch lines, and the layer a
// hatch goes to: driven as the user does it, checked on the drawing OK writes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "app/form_fixture.h"
#include "drawing/interchange.h"
#include "hatch/raster_view.h"

namespace {

// Rooms side by side at 1:100 (drawing units: real millimetres), sharing their walls; a
// column in the second. `rooms` holds each room's box.
struct Plan {
    std::vector<std::array<double, 4>> rooms;
    std::string text;
};

Plan FiveRooms(std::mt19937& rng, const std::string& trailer = "") {
    // Whole millimetres: the walls are where the file says, to the last digit.
    auto uni = [&](double a, double b) {
        return std::round(std::uniform_real_distribution<double>(a, b)(rng));
    };
    Plan p;
    p.text = "hq\r\nhs 100 100 50 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
             "lg0\r\nly1\r\nlc2\r\nlt1\r\n";
    auto line = [&](double x1, double y1, double x2, double y2) {
        p.text += std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                  std::to_string(y2) + "\r\n";
    };
    // Three rooms below, two above, each of its own size.
    const double h1 = uni(2500, 3500), h2 = uni(2500, 3500);
    std::vector<double> below{0}, above{0};
    for (int i = 0; i < 3; ++i) below.push_back(below.back() + uni(2500, 4000));
    above.push_back(uni(3000, below.back() - 3000));
    above.push_back(below.back());
    line(0, 0, below.back(), 0);
    line(0, h1, below.back(), h1);
    line(0, h1 + h2, below.back(), h1 + h2);
    for (double b : below) line(b, 0, b, h1);
    for (double a : above) line(a, h1, a, h1 + h2);
    for (size_t i = 0; i + 1 < below.size(); ++i) p.rooms.push_back({below[i], 0, below[i + 1], h1});
    for (size_t i = 0; i + 1 < above.size(); ++i)
        p.rooms.push_back({above[i], h1, above[i + 1], h1 + h2});
    const auto& r = p.rooms[1];
    p.text += "ci " + std::to_string((r[0] + r[2]) / 2 + 600) + " " + std::to_string(h1 / 2) + " 300\r\n";
    p.text += trailer;
    return p;
}

struct FormRegionsTest : FormTest {
    // The paint-box pixel of a drawing point (group 0, 1:100).
    std::pair<int, int> Pixel(double x, double y) const {
        const RasterView v(g);
        return {int(std::lround(v.Col(x / 100))), int(std::lround(v.Row(y / 100)))};
    }
    // A point inside the room, away from its column and the shared walls.
    std::pair<int, int> InRoom(const std::array<double, 4>& r) const {
        return Pixel(r[0] + 400, r[1] + 400);
    }
    void Press(int state, std::pair<int, int> p, std::pair<int, int> to) {
        host.cursor = {p.first, p.second};
        form->PaintBox1MouseDown(state, p.first, p.second);
        form->PaintBox1MouseMove(state, to.first, to.second);
        form->PaintBox1MouseUp(state, to.first, to.second);
    }
    void ShiftClick(std::pair<int, int> p) { Press(kMouseLeft | kMouseShift, p, p); }
    std::string Drawing() { return InterchangeText(*form->JG); }
    // The tool's own lines: those after the lines read.
    std::vector<TJwwEntLine> AddedLines() const {
        const TJGdata& jg = *form->JG;
        return std::vector<TJwwEntLine>(jg.EntLine.v.begin() + form->Undo.OwnLinesFrom,
                                        jg.EntLine.v.begin() + jg.EntLineN);
    }
};

// Five rooms gathered with Shift+click make one hatch: one origin, one undo entry, the areas
// of five single hatches summed. One Delete takes all of it back: OK then writes the file as
// read.
TEST_F(FormRegionsTest, FiveRoomsGatheredAreOneHatchAndOneUndo) {
    std::mt19937 rng(2503);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Plan plan = FiveRooms(rng);
        host = HeadlessHost{int(700 + 200 * round), int(500 + 100 * round)};
        Start(plan.text);
        const std::string before = Drawing();
        const std::string passthrough = [&] {
            TJGdata jg;
            ReadInterchangeFile(jg, Temp());
            return InterchangeText(jg);
        }();
        std::vector<double> single;
        for (const auto& r : plan.rooms) {
            const auto [x, y] = InRoom(r);
            Click(x, y);
            ASSERT_GT(form->LastArea, 0);
            single.push_back(form->LastArea);
            Key(kKeyDelete);
        }
        ASSERT_EQ(Drawing(), before);
        for (size_t i = 0; i + 1 < plan.rooms.size(); ++i) ShiftClick(InRoom(plan.rooms[i]));
        EXPECT_EQ(form->PendingRegions(), 4);
        EXPECT_EQ(form->Undo.UndoN, 0);   // nothing is added while regions are gathered
        const auto last = InRoom(plan.rooms.back());
        Click(last.first, last.second);
        EXPECT_EQ(form->PendingRegions(), 0);
        EXPECT_EQ(form->Undo.UndoN, 1);
        double sum = 0;
        for (double a : single) sum += a;
        EXPECT_NEAR(form->LastArea, sum, 1e-9 * sum);
        ASSERT_EQ(form->LastAreas.size(), single.size());
        for (size_t i = 0; i < single.size(); ++i) EXPECT_NEAR(form->LastAreas[i], single[i], 1e-9);
        // One origin: every line (angle 0, spacing 1 mm) on the grid of the first click.
        const double y0 = g.ViewY(InRoom(plan.rooms[0]).second) * 100;
        int inEach[5] = {};
        for (const TJwwEntLine& l : AddedLines()) {
            const double k = (l.y1 - y0) / 100;
            EXPECT_NEAR(k, std::round(k), 1e-6);
            for (size_t i = 0; i < plan.rooms.size(); ++i) {
                const auto& r = plan.rooms[i];
                const double mx = (l.x1 + l.x2) / 2;
                if (mx > r[0] && mx < r[2] && l.y1 > r[1] && l.y1 < r[3]) ++inEach[i];
            }
        }
        for (int n : inEach) EXPECT_GT(n, 10);
        Key(kKeyDelete);
        EXPECT_EQ(form->Undo.UndoN, 0);
        EXPECT_EQ(Drawing(), before);
        Ok();
        EXPECT_EQ(Slurp(Temp()), passthrough);
        form.reset();
    }
}

// Esc drops the gathered regions and not the last hatch; a second Shift+click on a region
// takes it out again; a plain click on a gathered region hatches those gathered.
TEST_F(FormRegionsTest, GatheredRegionsCanBeDroppedAndTakenOut) {
    std::mt19937 rng(2504);
    const Plan plan = FiveRooms(rng);
    Start(plan.text);
    const auto a = InRoom(plan.rooms[0]), b = InRoom(plan.rooms[2]), c = InRoom(plan.rooms[3]);
    Click(c.first, c.second);
    ASSERT_EQ(form->Undo.UndoN, 1);
    const double areaC = form->LastArea;
    ShiftClick(a);
    ShiftClick(b);
    EXPECT_EQ(form->PendingRegions(), 2);
    EXPECT_EQ(Key(kKeyEscape), 0);
    EXPECT_EQ(form->PendingRegions(), 0);
    EXPECT_EQ(form->Undo.UndoN, 1);   // the hatch of c stays
    ShiftClick(a);
    ShiftClick(b);
    ShiftClick(a);   // out again
    EXPECT_EQ(form->PendingRegions(), 1);
    Click(b.first, b.second);   // on the one gathered: it alone is hatched
    EXPECT_EQ(form->Undo.UndoN, 2);
    EXPECT_EQ(form->LastAreas.size(), 1u);
    // Shift+click on a hatched region: the lines of c never bound, c is found whole.
    ShiftClick(c);
    Click(c.first, c.second);
    EXPECT_NEAR(form->LastArea, areaC, 1e-9);
}

// Ctrl+drag gathers every closed region wholly inside the band, and none it only overlaps.
TEST_F(FormRegionsTest, ABandGathersTheRegionsWhollyInside) {
    std::mt19937 rng(2505);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Plan plan = FiveRooms(rng);
        Start(plan.text);
        // Round the two left rooms below, into the third's left part.
        const auto& r0 = plan.rooms[0];
        const auto& r2 = plan.rooms[2];
        const auto from = Pixel(r0[0] - 300, r0[3] + 200);
        const auto to = Pixel(r2[0] + 500, r0[1] - 300);
        Press(kMouseLeft | kMouseCtrl, from, to);
        EXPECT_EQ(form->PendingRegions(), 2);
        EXPECT_EQ(form->Undo.UndoN, 0);
        const auto in = InRoom(plan.rooms[1]);
        Click(in.first, in.second);
        EXPECT_EQ(form->LastAreas.size(), 2u);
        EXPECT_EQ(form->Undo.UndoN, 1);
        form.reset();
    }
}

// Re-hatching: with "既存ハッチを置き換え" a room hatched at 2 mm and hatched again at 5 mm
// holds only the new lines; the lines of the room beside it stay as they were; one Delete
// brings the 2 mm lines back exactly. Without it the old lines stay and do not bound the
// region either.
TEST_F(FormRegionsTest, ReplacingAnOlderHatchTakesOnlyItsLinesInTheRegion) {
    std::mt19937 rng(2506);
    const Plan plan = FiveRooms(rng);
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "hatches read from the file" : "hatches made since the start");
        Start(plan.text);
        const auto a = InRoom(plan.rooms[0]), b = InRoom(plan.rooms[1]);
        host.text[Ctl::Edit1] = u"2";
        Click(a.first, a.second);
        const double area = form->LastArea;
        Click(b.first, b.second);
        if (fromFile) {   // the two hatches come in with the drawing
            Ok();
            std::string written = Slurp(Temp());
            written.replace(0, 4, "hq\r\nhs 100 100 50 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n");
            form.reset();
            Spit(Temp(), written);
            form = std::make_unique<TForm1>(host, g, FormFiles::BesideProgram(dir / "nurihatch.exe"));
            form->FormCreate();
            form->FormShow();
            form->PaintBox1Paint();
        }
        const std::string hatched = Drawing();
        const auto& ra = plan.rooms[0];
        auto inA = [&](const TJwwEntLine& l) {
            const double mx = (l.x1 + l.x2) / 2, my = (l.y1 + l.y2) / 2;
            return mx > ra[0] && mx < ra[2] && my > ra[1] && my < ra[3];
        };
        std::vector<TJwwEntLine> outside;
        for (int32_t i = 0; i < form->JG->EntLineN; ++i)
            if (!inA(form->JG->EntLine[size_t(i)])) outside.push_back(form->JG->EntLine[size_t(i)]);

        host.text[Ctl::Edit1] = u"5";
        host.checked[Ctl::CheckBox11] = true;
        Click(a.first, a.second);
        EXPECT_NEAR(form->LastArea, area, 1e-9);
        const double y0 = g.ViewY(a.second) * 100;
        std::vector<TJwwEntLine> nowOutside;
        int inside = 0;
        for (int32_t i = 0; i < form->JG->EntLineN; ++i) {
            const TJwwEntLine& l = form->JG->EntLine[size_t(i)];
            if (!inA(l)) {
                nowOutside.push_back(l);
                continue;
            }
            ++inside;
            const double k = (l.y1 - y0) / 500;   // on the 5 mm grid of the click
            EXPECT_NEAR(k, std::round(k), 1e-6) << l.y1;
        }
        EXPECT_GT(inside, 3);
        EXPECT_EQ(nowOutside, outside);
        Key(kKeyDelete);
        EXPECT_EQ(Drawing(), hatched);
        Key(kKeyDelete, true);   // redo
        Key(kKeyDelete);
        EXPECT_EQ(Drawing(), hatched);

        // Not replacing: the old lines stay, and the region is the room all the same.
        host.checked[Ctl::CheckBox11] = false;
        const int32_t lines = form->JG->EntLineN;
        Click(a.first, a.second);
        EXPECT_NEAR(form->LastArea, area, 1e-9);
        EXPECT_GT(form->JG->EntLineN, lines);
        form.reset();
    }
}

// "書込レイヤ" puts the hatch on the current layer; a fixed layer takes the lines, in that
// group's scale, and the area label; the list names the layers as the file does.
TEST_F(FormRegionsTest, TheHatchGoesToTheChosenLayer) {
    std::mt19937 rng(2507);
    // A layer's name as Jw_cad writes it (the file in UTF-8 here, with its mark).
    const Plan plan = FiveRooms(rng, "lg2\r\nly7\r\nlynハッチ\r\n");
    Start("\xEF\xBB\xBF" + plan.text);
    const auto& items = host.items[Ctl::ComboBox10];
    ASSERT_EQ(items.size(), 257u);
    EXPECT_EQ(items[0], u"書込レイヤ");
    EXPECT_EQ(items[1 + 2 * 16 + 7], u"2-7 ハッチ");
    const auto a = InRoom(plan.rooms[0]);
    const auto& r = plan.rooms[0];
    struct Case {
        int item;
        int32_t lgrp, lay;
        double k;   // the group's coordinates per group 0's (1:50 against 1:100)
    } cases[] = {{0, 0, 1, 1}, {1 + 2 * 16 + 7, 2, 7, 0.5}, {1 + 0x3A, 3, 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        host.SetItemIndex(Ctl::ComboBox10, c.item);
        host.checked[Ctl::CheckBox8] = true;   // with the area label
        Click(a.first, a.second);
        const std::vector<TJwwEntLine> lines = AddedLines();
        ASSERT_FALSE(lines.empty());
        for (const TJwwEntLine& l : lines) {
            EXPECT_EQ(l.att.LGrp, c.lgrp);
            EXPECT_EQ(l.att.Lay, c.lay);
            for (const double x : {l.x1, l.x2}) {
                const bool onWall = std::fabs(x - r[0] * c.k) < 1e-6 || std::fabs(x - r[2] * c.k) < 1e-6;
                EXPECT_TRUE(onWall) << x;
            }
        }
        const TJwwEntText& label = form->JG->EntText[size_t(form->JG->EntTextN - 1)];
        EXPECT_EQ(label.att.LGrp, c.lgrp);
        EXPECT_EQ(label.att.Lay, c.lay);
        Key(kKeyDelete);
    }
    // The next line the user draws in Jw_cad is not affected: the current layer stays.
    EXPECT_EQ(form->JG->CurLGrp, 0);
    EXPECT_EQ(form->JG->CurLay, 1);
}

// The island style, the replacement and the layer are the settings file's lines 39 to 41;
// an older file of 38 lines reads as "通常", no replacement, "書込レイヤ".
TEST_F(FormRegionsTest, StyleReplacementAndLayerAreRemembered) {
    std::mt19937 rng(2508);
    const Plan plan = FiveRooms(rng);
    Start(plan.text);
    EXPECT_EQ(host.GetItemIndex(Ctl::ComboBox9), 0);
    EXPECT_FALSE(host.checked[Ctl::CheckBox11]);
    EXPECT_EQ(host.GetItemIndex(Ctl::ComboBox10), 0);
    EXPECT_EQ(host.items[Ctl::ComboBox9], (std::vector<std::u16string>{u"通常", u"外側", u"無視"}));
    host.SetItemIndex(Ctl::ComboBox9, 2);
    host.checked[Ctl::CheckBox11] = true;
    host.SetItemIndex(Ctl::ComboBox10, 1 + 0x07);
    Ok();
    const std::string saved = Slurp(Dat());
    EXPECT_EQ(saved.substr(saved.size() - 9), "2\r\n1\r\n7\r\n");
    form.reset();
    host = HeadlessHost{1024, 768};
    Start(plan.text);
    EXPECT_EQ(host.GetItemIndex(Ctl::ComboBox9), 2);
    EXPECT_TRUE(host.checked[Ctl::CheckBox11]);
    EXPECT_EQ(host.GetItemIndex(Ctl::ComboBox10), 1 + 0x07);
    form.reset();
    // Older and broken files.
    std::string older = saved.substr(0, saved.size() - 9);
    for (const std::string& tail : {std::string(), std::string("7\r\n-4\r\n999\r\n")}) {
        Spit(Dat(), older + tail);
        host = HeadlessHost{1024, 768};
        Start(plan.text);
        EXPECT_EQ(host.GetItemIndex(Ctl::ComboBox9), 0);
        EXPECT_EQ(host.GetItemIndex(Ctl::ComboBox10), 0);
        EXPECT_EQ(host.checked[Ctl::CheckBox11], !tail.empty());   // -4 is on, as any nonzero
        form.reset();
    }
}

}   // namespace
