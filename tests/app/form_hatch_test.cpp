// TForm1's hatch and undo: the lines a click adds, cross hatching, Esc and close requests
// that stop a hatch or the writing without undoing anything, a failing hatch, and undo and
// redo by the keys.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "app/form_fixture.h"
#include "drawing/interchange.h"
#include "hatch/hatch_run.h"
#include "util/text_number.h"
#include "util/text_unit.h"

namespace fs = std::filesystem;

namespace {

// --- hatch and undo -------------------------------------------------------------------------

TEST_F(FormTest, HatchInsideTheRoomAroundTheColumn) {
    Start();
    const std::string passthrough = [&] {
        TJGdata jg;
        ReadInterchangeFile(jg, Temp());
        return InterchangeText(jg);
    }();
    host.SetItemIndex(Ctl::ComboBox1, 3);
    form->ComboBox1Change();
    Click(512, 384);   // the middle of the room: (30, 20) mm

    // The area: 6 x 4 m less the column of radius 0.4 m.
    const std::u16string done =
        u"完了しました（面積 23.50㎡）：ハッチを行う箇所をクリックして下さい。";
    EXPECT_EQ(host.text[Ctl::LabelM], done);
    const std::vector<std::u16string> stages(host.statusLog.end() - 5, host.statusLog.end());
    EXPECT_EQ(stages, (std::vector<std::u16string>{
                          u"ハッチを行う箇所をスキャン中です（[Esc]:中断）",
                          u"エッジをスキャン中です（[Esc]:中断）", u"エッジ処理中です",
                          u"ハッチ処理中です（[Esc]:中断）", done}));
    const auto lines = AddedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(host.text[Ctl::LabelN],
              u"線:" + IntToText(int32_t(lines.size())) + u"　点:0　円弧:0");
    bool throughClick = false;
    int throughColumn = 0;
    for (const TJwwEntLine& l : lines) {
        EXPECT_EQ(l.att.Attr, 1);
        EXPECT_EQ(l.att.Col, 3);
        EXPECT_EQ(l.att.Lay, 1);   // the current layer: the first "ly" line of the file
        EXPECT_NEAR(l.y1, l.y2, 1e-6);
        // Spacing 1 mm = 100 drawing units, counted from the line through the click.
        const double k = (l.y1 - g.ViewY(384) * 100) / 100;
        EXPECT_NEAR(k, std::round(k), 1e-6);
        // The ends lie on the walls and on the column, exactly.
        if (std::fabs(l.y1 - 2000) < 1e-6 && std::min(l.x1, l.x2) > 1900 - 1e-9)
            throughClick = true;
        for (const double x : {l.x1, l.x2}) {
            const double onColumn = std::hypot(x - 1500, l.y1 - 2000) - 400;
            EXPECT_TRUE(std::fabs(x) < 1e-9 || std::fabs(x - 6000) < 1e-9 ||
                        std::fabs(onColumn) < 1e-9)
                << x << "," << l.y1;
        }
        if (std::fabs(l.y1 - 2000) < 350) {
            // Lines at the column's height stop at it: the column stays free.
            EXPECT_FALSE(std::min(l.x1, l.x2) < 1500 && std::max(l.x1, l.x2) > 1500);
            ++throughColumn;
        }
    }
    EXPECT_TRUE(throughClick);
    EXPECT_GE(throughColumn, 12);   // those lines come in two pieces, left and right of it

    // Delete removes the hatch; OK then writes what was read.
    host.cursor = {512, 384};
    Key(kKeyDelete);
    EXPECT_EQ(form->JG->EntLineN, 4);
    EXPECT_EQ(host.text[Ctl::LabelN], u"線:0　点:0　円弧:0");
    Ok();
    EXPECT_EQ(Slurp(Temp()), passthrough);
}

TEST_F(FormTest, CrossHatchIsOneUndoEntryAndBlackPixelsHatchNothing) {
    Start();
    host.checked[Ctl::CheckBox2] = true;
    host.text[Ctl::ComboBox5] = u"90";
    host.text[Ctl::Edit2] = u"-3";
    Click(512, 384);
    EXPECT_EQ(host.text[Ctl::Edit2], u"1.0");   // a spacing that is not positive becomes 1.0
    ASSERT_EQ(form->Undo.UndoN, 1);
    const int32_t both = form->Undo.UndoL[0].linen;
    int vertical = 0;
    for (const TJwwEntLine& l : AddedLines()) vertical += std::fabs(l.x1 - l.x2) < 1e-6;
    EXPECT_GT(vertical, 0);
    EXPECT_LT(vertical, both);

    // The room's top wall is black in the print-mode raster: nothing to hatch, the status says
    // so and no undo entry is recorded, so the next Delete removes the cross hatch.
    const int wallRow = g.PixY(40);
    Click(512, wallRow);
    EXPECT_EQ(host.text[Ctl::LabelM], u"線の上です：ハッチを行う箇所をクリックして下さい。");
    ASSERT_EQ(form->Undo.UndoN, 1);
    host.cursor = {512, 384};
    Key(kKeyDelete);
    EXPECT_EQ(form->Undo.AddLineN, 0);
    EXPECT_EQ(form->JG->EntN, 5);
}

TEST_F(FormTest, EscInterruptsWithoutLinesAndKeepsThePreviousHatch) {
    Start();
    Click(512, 384);
    const int32_t first = form->Undo.AddLineN;
    ASSERT_GT(first, 0);

    // Esc goes down while a stage runs and is released three polls later.
    for (const std::u16string stage :
         {u"ハッチを行う箇所をスキャン中です（[Esc]:中断）",
          u"エッジをスキャン中です（[Esc]:中断）", u"ハッチ処理中です（[Esc]:中断）"}) {
        SCOPED_TRACE(Utf16ToUtf8(stage));
        long pressedAt = 0;
        host.esc = [&](long n) {
            if (!pressedAt && host.text[Ctl::LabelM] == stage) {
                pressedAt = n;
                host.keyQueue.push_back(kKeyEscape);   // its key press waits in the queue
            }
            return pressedAt && n < pressedAt + 3;
        };
        host.text[Ctl::ComboBox4] = u"45";
        Click(512, 384);
        host.esc = nullptr;
        DeliverQueuedKeys();
        EXPECT_GT(pressedAt, 0);
        EXPECT_EQ(host.text[Ctl::LabelM], u"中断しました：ハッチを行う箇所をクリックして下さい。");
        EXPECT_EQ(form->Undo.AddLineN, first);   // nothing of the interrupted hatch stays
        EXPECT_EQ(form->JG->EntLineN, 4 + first);
        EXPECT_EQ(form->Undo.UndoN, 1);   // the press that interrupted undid nothing
        EXPECT_TRUE(host.enabled[Ctl::Button1]);
    }
}

// A hatch that fails on the way (here the host, asked for Esc) lets the exception through to
// the window, which reports it. OK, Cancel and the settings are usable again, the press is
// over and the raster it half filled is not used again: the next click hatches the column.
TEST_F(FormTest, FailedHatchUnlocksTheSettingsAndEndsThePress) {
    Start();
    form->PaintBox1MouseMove(0, 512, 384);   // the region found: Esc is first polled by the hatch
    const Ctl locked[] = {Ctl::Button1, Ctl::Button2, Ctl::Panel4};
    int lockedWhileRunning = 0;
    host.esc = [&](long) -> bool {
        for (Ctl c : locked) lockedWhileRunning += !host.enabled[c];
        throw std::runtime_error("host gone");
    };
    host.cursor = {512, 384};
    form->PaintBox1MouseDown(kMouseLeft, 512, 384);
    EXPECT_THROW(form->PaintBox1MouseUp(kMouseLeft, 512, 384), std::runtime_error);
    EXPECT_EQ(lockedWhileRunning, 3);
    for (Ctl c : locked) EXPECT_TRUE(host.enabled[c]) << int(c);
    EXPECT_EQ(form->JG->EntLineN, 4);

    host.esc = nullptr;
    Click(g.PixX(15), g.PixY(20));   // inside the column: 0.4 m round
    EXPECT_NEAR(form->LastArea, 0.50, 0.02);   // not the room's 23.50
    EXPECT_GT(form->JG->EntLineN, 4);
}

// The boxes "ハッチング線を非表示" and "実線以外を非表示" as the user sets them.
void SetDisplayBoxes(FormTest& t, bool hideHatch, bool hideNonSolid) {
    t.host.checked[Ctl::CheckBox3] = hideHatch;
    t.form->CheckBox3Click();
    t.host.checked[Ctl::CheckBox4] = hideNonSolid;
    t.form->CheckBox4Click();
}

std::vector<TJwwEntLine> LinesFrom(const TJGdata& jg, int32_t from) {
    return std::vector<TJwwEntLine>(jg.EntLine.v.begin() + from,
                                    jg.EntLine.v.begin() + jg.EntLineN);
}

bool SameLines(const std::vector<TJwwEntLine>& a, const std::vector<TJwwEntLine>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& p, const auto& q) {
        return p.x1 == q.x1 && p.y1 == q.y1 && p.x2 == q.x2 && p.y2 == q.y2;
    });
}

// The tool's own lines never bound a later click, whatever the boxes say: a second click in
// the hatched room makes the lines a click there makes in the room never hatched.
TEST_F(FormTest, OwnLinesNeverBoundALaterClick) {
    const struct {
        const char* name;
        double dy;   // paper mm below the first click
        const char16_t* angle;
        bool hideHatch, hideNonSolid;
    } cases[] = {
        {"the same spot", 0, u"0", false, false},
        {"between two of the first lines", 0.5, u"0", false, false},
        {"across the first lines", 0.5, u"90", false, false},
        {"between them, hatching hidden", 0.5, u"0", true, false},
        {"between them, non-solid hidden", 0.5, u"0", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto hatch = [&](bool hatchedBefore) {
            host = HeadlessHost{1024, 768};
            Start();
            if (hatchedBefore) Click(512, 384);
            const int32_t before = form->JG->EntLineN;
            SetDisplayBoxes(*this, c.hideHatch, c.hideNonSolid);
            host.text[Ctl::ComboBox4] = c.angle;
            Click(512, g.PixY(g.ViewY(384) - c.dy));
            return LinesFrom(*form->JG, before);
        };
        const std::vector<TJwwEntLine> second = hatch(true);
        const std::vector<TJwwEntLine> alone = hatch(false);
        ASSERT_GT(alone.size(), 20u);
        EXPECT_TRUE(SameLines(second, alone)) << second.size() << " lines, " << alone.size();
    }
}

// The display boxes keep the user's state across hatches. "ハッチング線を非表示" hides the hatch
// lines read from the file, never those the tool added: the preview shows them until Delete
// takes them back.
TEST_F(FormTest, DisplayBoxesKeepTheirStateAndOwnLinesStayInThePreview) {
    const std::string drawing = kRoom + "z1\r\n0 -500 6000 -500\r\n";   // a hatch line read
    for (const bool hideHatch : {false, true}) {
        for (const bool hideNonSolid : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "hide hatch " << hideHatch << ", non-solid " << hideNonSolid);
            host = HeadlessHost{1024, 768};
            Start(drawing);
            const int32_t read = form->JG->EntLineN;
            SetDisplayBoxes(*this, hideHatch, hideNonSolid);
            auto shown = [&](double x, double y) {
                return form->PaintBox().GetPixel(g.PixX(x), g.PixY(y)) != 0xFFFFFFu;
            };
            auto boxesKept = [&] {
                EXPECT_EQ(host.checked[Ctl::CheckBox3], hideHatch);
                EXPECT_EQ(host.checked[Ctl::CheckBox4], hideNonSolid);
                EXPECT_EQ(g.GraAtt.DisplayHatch, !hideHatch);
                EXPECT_EQ(g.GraAtt.DisplayHasen, !hideNonSolid);
            };
            EXPECT_EQ(shown(30, -5), !hideHatch);

            Click(g.PixX(30), g.PixY(20));
            boxesKept();
            const std::vector<TJwwEntLine> first = LinesFrom(*form->JG, read);
            // One of them well away from the column and the walls.
            const auto away = std::find_if(first.begin(), first.end(), [](const auto& l) {
                return l.y1 > 2800 && l.y1 < 3500;
            });
            ASSERT_NE(away, first.end());
            const double farY = away->y1 / 100;
            EXPECT_TRUE(shown(45, farY));
            EXPECT_EQ(shown(30, -5), !hideHatch);
            // Hiding the hatching afterwards leaves them shown too.
            SetDisplayBoxes(*this, true, hideNonSolid);
            EXPECT_TRUE(shown(45, farY));
            EXPECT_FALSE(shown(30, -5));
            SetDisplayBoxes(*this, hideHatch, hideNonSolid);

            Click(g.PixX(15), g.PixY(20));   // the column
            boxesKept();
            EXPECT_TRUE(shown(45, farY));
            Key(kKeyDelete);
            Key(kKeyDelete);
            EXPECT_EQ(form->JG->EntLineN, read);
            EXPECT_FALSE(shown(45, farY));   // what showed there was the first hatch
            boxesKept();
        }
    }
}

// --- Esc that stops something, undo and redo ------------------------------------------------

TEST_F(FormTest, TheEscThatStopsProcessingNeverUndoes) {
    Start();
    Click(512, 384);
    const int32_t first = form->Undo.AddLineN;
    ASSERT_GT(first, 0);
    const struct {
        const char* name;
        long firstPoll;   // the poll that finds Esc down: a redraw first waits for its release
        std::function<void(FormTest&)> run;
    } cases[] = {
        {"a wheel zoom's redraw", 2,
         [](FormTest& t) {
             t.host.cursor = {300, 300};
             t.form->FormMouseWheel(true, t.host.cursor);
         }},
        {"a Page Up redraw", 2,
         [](FormTest& t) {
             t.host.cursor = {300, 300};
             t.Key(kKeyPageUp);
         }},
        {"the writing on OK", 1, [](FormTest& t) { t.form->Button1Click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Esc is down for two polls; its key press waits in the queue.
        const long from = host.escPolls + c.firstPoll;
        host.esc = [&](long n) {
            if (n == from) host.keyQueue.push_back(kKeyEscape);
            return n >= from && n < from + 2;
        };
        c.run(*this);
        host.esc = nullptr;
        EXPECT_GE(host.escPolls, from) << "Esc was polled";
        host.cursor = {512, 384};
        DeliverQueuedKeys();
        EXPECT_EQ(form->Undo.AddLineN, first);
        EXPECT_FALSE(host.closed);
    }
    EXPECT_EQ(host.text[Ctl::LabelM], u"中断しました：ファイルは保存していません。");
    EXPECT_EQ(Slurp(Temp()), kRoom);

    // Idle, Esc undoes; Ctrl+Y and Shift+Delete put the hatch back.
    EXPECT_EQ(Key(kKeyEscape), 0);
    EXPECT_EQ(form->Undo.AddLineN, 0);
    EXPECT_EQ(Key(kKeyY, false, true), 0);
    EXPECT_EQ(form->Undo.AddLineN, first);
    EXPECT_EQ(host.text[Ctl::LabelN], u"線:" + IntToText(first) + u"　点:0　円弧:0");
    EXPECT_EQ(Key(kKeyDelete), 0);
    EXPECT_EQ(Key(kKeyDelete, true), 0);
    EXPECT_EQ(form->Undo.AddLineN, first);
    EXPECT_NE(Key(kKeyY), 0);   // Y alone is no redo
    Ok();
    EXPECT_NE(Slurp(Temp()).find("z1\r\n"), std::string::npos);
}

// A close request (title-bar close, Alt+F4) while something runs stops it as Esc does; the
// window then closes as it would have, without OK: nothing is written.
TEST_F(FormTest, ACloseRequestStopsProcessingAndTheWindowClosesWithoutWriting) {
    const std::u16string stopped = u"中断しました：ハッチを行う箇所をクリックして下さい。";
    const struct {
        const char* name;
        std::u16string from;   // the status at which the request comes; empty: at once
        std::function<void(FormTest&)> run;
        std::u16string after;      // the status once stopped
        std::u16string notAfter;   // a status of a later stage that must not come
    } cases[] = {
        {"while the region is scanned", u"ハッチを行う箇所をスキャン中です（[Esc]:中断）",
         [](FormTest& t) { t.Click(512, 384); }, stopped, u"エッジをスキャン中です（[Esc]:中断）"},
        {"while the edges are traced", u"エッジをスキャン中です（[Esc]:中断）",
         [](FormTest& t) { t.Click(512, 384); }, stopped, u"ハッチ処理中です（[Esc]:中断）"},
        {"while the lines are made", u"ハッチ処理中です（[Esc]:中断）",
         [](FormTest& t) { t.Click(512, 384); }, stopped, u"完了しました"},
        {"while OK writes", u"", [](FormTest& t) { t.form->Button1Click(); },
         u"中断しました：ファイルは保存していません。", u"ファイル生成中です"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host = HeadlessHost{1024, 768};
        fs::remove(Dat());
        Start();
        Click(512, 384);
        const int32_t first = form->Undo.AddLineN;
        ASSERT_GT(first, 0);
        host.text[Ctl::ComboBox4] = u"45";
        const size_t logFrom = host.statusLog.size();
        bool asked = c.from.empty();
        host.closeRequest = [&] {
            asked = asked || host.text[Ctl::LabelM] == c.from;
            return asked;
        };
        c.run(*this);
        EXPECT_TRUE(asked);
        EXPECT_EQ(host.text[Ctl::LabelM], c.after);
        for (size_t i = logFrom; i < host.statusLog.size(); ++i)
            EXPECT_EQ(host.statusLog[i].find(c.notAfter), std::u16string::npos)
                << Utf16ToUtf8(host.statusLog[i]);
        // Stopped, not undone: the first hatch stays and the buttons work again.
        EXPECT_EQ(form->Undo.AddLineN, first);
        EXPECT_EQ(form->Undo.UndoN, 1);
        EXPECT_EQ(form->JG->EntLineN, 4 + first);
        EXPECT_TRUE(host.enabled[Ctl::Button1]);
        EXPECT_FALSE(host.closed);   // the window closes once the handler has returned
        EXPECT_TRUE(host.messages.empty());

        // The queued request is carried out: the close handler, without OK.
        form->FormClose();
        host.closeRequest = nullptr;
        EXPECT_EQ(Slurp(Temp()), kRoom);
        EXPECT_FALSE(fs::exists(Dat()));
        EXPECT_EQ(Listing(dir), (std::vector<std::string>{"JWC_TEMP.TXT"}));
    }
}

// A spacing far too small for the room: the window says so, adds nothing, and Delete still
// takes back the hatch before it.
TEST_F(FormTest, TooDenseHatchSaysSoAndAddsNothing) {
    Start();
    Click(512, 384);
    const size_t first = AddedLines().size();
    ASSERT_GT(first, 0u);
    host.text[Ctl::Edit1] = u"0.000001";
    Click(512, 392);   // between two of the first hatch's lines: the click is not on one
    EXPECT_EQ(host.text[Ctl::LabelM].substr(0, 10), u"間隔が小さすぎます（");
    EXPECT_EQ(AddedLines().size(), first);
    Key(kKeyDelete);
    EXPECT_TRUE(AddedLines().empty());
}

}   // namespace
