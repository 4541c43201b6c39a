// TForm1 against the in-memory host: start-up, settings file, keys, navigation, hatch, undo,
// OK and Cancel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "hatch/hatch_run.h"
#include "app/hatch_window.h"
#include "cli/headless_host.h"
#include "drawing/interchange.h"
#include "util/text_number.h"
#include "util/text_unit.h"
#include "util/textcodec.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
    std::string s;
    ReadFileBytes(p, s);
    return s;
}

void Spit(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A room 6000 x 4000 at 1:100 (60 x 40 paper millimetres) with a round column in it.
const std::string kRoom =
    "hq\r\nhs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
    "lg0\r\nly1\r\nlc2\r\nlt1\r\n"
    "0 0 6000 0\r\n6000 0 6000 4000\r\n6000 4000 0 4000\r\n0 4000 0 0\r\n"
    "ci 1500 2000 400\r\n";

struct FormTest : ::testing::Test {
    fs::path dir;
    UnitGval g;
    HeadlessHost host{1024, 768};
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        // The process id too: test programs of several build trees may run at once.
        dir = fs::path(::testing::TempDir()) /
              ("nh_form_" + std::to_string(getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        host.bounds = {10, 20, 700, 500};
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Temp() const { return dir / "JWC_TEMP.TXT"; }
    fs::path Dat() const { return dir / "nurihatch.dat"; }

    // Start-up as the window does it, up to the first paint.
    void Start(const std::string& drawing = kRoom) {
        Spit(Temp(), drawing);
        form = std::make_unique<TForm1>(host, g, FormFiles::BesideProgram(dir / "nurihatch.exe"));
        form->FormCreate();
        form->FormShow();
        form->PaintBox1Paint();
    }
    void Click(int x, int y) {
        host.cursor = {x, y};
        form->PaintBox1MouseDown(kMouseLeft, x, y);
        form->PaintBox1MouseUp(kMouseLeft, x, y);
    }
    int Key(int key, bool shift = false, bool ctrl = false) {
        form->FormKeyDown(key, shift, ctrl);
        return key;
    }
    // The keys pressed while the form was busy reach it once it is idle again.
    void DeliverQueuedKeys() {
        const std::vector<int> keys = std::move(host.keyQueue);
        host.keyQueue.clear();
        for (int k : keys) Key(k);
    }
    void Ok() {
        form->Button1Click();
        ASSERT_TRUE(host.closed);
        form->FormClose();
    }
    struct View {
        double l, b, r, t, s;
    };
    View Now() const { return {g.VLeft, g.VBottom, g.VRight, g.VTop, g.VScale}; }
    std::vector<TJwwEntLine> AddedLines() const {
        const TJGdata& jg = *form->JG;
        return std::vector<TJwwEntLine>(jg.EntLine.v.begin() + 4,
                                        jg.EntLine.v.begin() + jg.EntLineN);
    }
};

// --- start-up, settings, OK and Cancel ------------------------------------------------------

TEST_F(FormTest, StartUpFillsTheWindow) {
    Start();
    EXPECT_EQ(host.items[Ctl::ComboBox1].size(), 266u);
    EXPECT_EQ(host.items[Ctl::ComboBox1][10], u"SXF-1");
    EXPECT_EQ(host.items[Ctl::ComboBox2].size(), 51u);
    EXPECT_EQ(host.items[Ctl::ComboBox2][14], u"ランダム線5");
    EXPECT_EQ(host.items[Ctl::ComboBox2][15], u"倍長線種1");
    EXPECT_EQ(host.index[Ctl::ComboBox1], 0);
    EXPECT_EQ(host.text[Ctl::Edit1], u"1");
    EXPECT_EQ(host.text[Ctl::ComboBox4], u"0");
    EXPECT_EQ(host.text[Ctl::LabelM], u"ハッチを行う箇所をクリックして下さい。");
    EXPECT_EQ(host.text[Ctl::LabelN], u"線:0　点:0　円弧:0");
    EXPECT_EQ(host.bounds.left, 50);   // no settings file: the defaults place the window
    EXPECT_EQ(host.bounds.width, 480);
    EXPECT_NE(host.text[Ctl::Memo1].find(u"　直前の塗りハッチを削除します。\r\n"),
              std::u16string::npos);
    // The fitted preview: the room's frame is drawn in the middle of the paint box.
    EXPECT_EQ(form->PaintBox().Width(), 1024);
    EXPECT_GT(host.presented, 0);
    EXPECT_EQ(form->PaintBox().GetPixel(512, 384), 0xFFFFFFu);
    EXPECT_NE(form->PaintBox().GetPixel(512, g.PixY(40)), 0xFFFFFFu);   // the top wall
}

TEST_F(FormTest, SettingsFileDefaultsAndCorrections) {
    const struct {
        const char* name;
        std::string file;   // empty: no file
        int fmx, fmy, fmw, fmh;
        double p1, p3, grdn;
        double gap = 0;
        int preview = 1;
    } cases[] = {
        {"none", "", 50, 50, 480, 480, 1, 1, 10},
        {"three lines", "100\r\n120\r\n200\r\n", 100, 120, 320, 480, 1, 1, 10},
        {"bad spacings",
         "1\r\n2\r\n400\r\n400\r\n0\r\n0.5\r\n0\r\n0\r\n-1\r\n0\r\nabc\r\n30\r\n-2\r\n45\r\n", 1, 2,
         400, 400, 1, 1, 0.5},
        {"utf-8 mark, LF, extra lines",
         "\xEF\xBB\xBF"
         "5\n6\n700\n600\n1\n2.5\n3\n4\n-1\n1\n2\n3\n4\n5\n0\n1\n0.6\n0\n99\n",
         5, 6, 700, 600, 2, 4, 2.5, 0.6, 0},
        {"gap out of range", "1\n2\n400\n400\n0\n1\n0\n0\n0\n0\n1\n0\n1\n0\n1\n1\n-3\n", 1, 2, 400,
         400, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Dat());
        if (!c.file.empty()) Spit(Dat(), c.file);
        TForm1 f(host, g, FormFiles::BesideProgram(dir / "nurihatch.exe"));
        f.DatFile = Dat();
        f.OpenDatFile();
        EXPECT_EQ(std::make_tuple(f.Fmx, f.Fmy, f.Fmw, f.Fmh),
                  std::make_tuple(c.fmx, c.fmy, c.fmw, c.fmh));
        EXPECT_EQ(f.hat_p1, c.p1);
        EXPECT_EQ(f.hat_p3, c.p3);
        EXPECT_EQ(f.grdn, c.grdn);
        EXPECT_EQ(f.hat_gap, c.gap);
        EXPECT_EQ(f.hat_preview, c.preview);
    }
}

TEST_F(FormTest, OkWritesDrawingAndSettings) {
    Start();
    host.bounds = {10, 20, 700, 500};   // where the user left the window
    host.text[Ctl::Edit1] = u"abc";
    host.text[Ctl::ComboBox4] = u"45";
    host.checked[Ctl::CheckBox2] = true;
    host.SetItemIndex(Ctl::ComboBox1, 3);
    host.text[Ctl::Edit3] = u"0.25";
    host.checked[Ctl::CheckBox7] = false;
    form->grdn = 0.5 * 100;   // the spacing in drawing units, as start-up leaves it
    Ok();
    EXPECT_EQ(host.text[Ctl::Edit1], u"abc");   // the box is not corrected, the value is
    EXPECT_EQ(Slurp(Dat()),
              "\xEF\xBB\xBF"
              "10\r\n20\r\n700\r\n500\r\n0\r\n0.5\r\n3\r\n0\r\n-1\r\n1\r\n1\r\n45\r\n1\r\n0\r\n"
              "1\r\n1\r\n0.25\r\n0\r\n");
    const std::string out = Slurp(Temp());
    EXPECT_EQ(out.substr(0, 4), "hd\r\n");
    EXPECT_NE(out.find("ci 1500 2000 400\r\n"), std::string::npos);
    EXPECT_EQ(host.statusLog.back(), u"ファイル生成中です");
    EXPECT_EQ(host.statusLog[host.statusLog.size() - 2], u"処理中です");
}

TEST_F(FormTest, CancelAndCloseLeaveBothFilesAsTheyWere) {
    Spit(Dat(), "60\r\n70\r\n500\r\n500\r\n");
    Start();
    Click(512, 384);
    ASSERT_GT(form->Undo.AddLineN, 0);
    form->Button2Click();
    EXPECT_TRUE(host.closed);
    form->FormClose();
    EXPECT_EQ(Slurp(Temp()), kRoom);
    EXPECT_EQ(Slurp(Dat()), "60\r\n70\r\n500\r\n500\r\n");
}

TEST_F(FormTest, GridFromIndicatedPoints) {
    Start(
        "hs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
        "hp1 500 300\r\nhp2 900 300\r\n0 0 1000 1000\r\n");
    EXPECT_EQ(form->grd, 1);
    EXPECT_EQ(form->grdx, 5);
    EXPECT_EQ(form->grdy, 3);
    EXPECT_EQ(form->grdn, 1000);   // 10 paper millimetres in drawing units while running
    Ok();
    EXPECT_NE(Slurp(Dat()).find("\r\n10\r\n"), std::string::npos);   // back in millimetres
}

// --- keys and navigation --------------------------------------------------------------------

TEST_F(FormTest, KeyDispatch) {
    Start();
    const ScreenPoint overPreview{500, 300}, overSettings{1100, 300}, elsewhere{-50, -50};
    const struct {
        const char* name;
        int key;
        ScreenPoint cursor;
        bool consumed, viewChanges;
    } cases[] = {
        {"page up zooms", kKeyPageUp, overPreview, true, true},
        {"page down zooms", kKeyPageDown, elsewhere, true, true},
        {"home fits", kKeyHome, overPreview, true, false},
        {"end centres", kKeyEnd, elsewhere, true, false},
        {"left over preview pans", kKeyLeft, overPreview, true, true},
        {"up outside preview goes to the control", kKeyUp, elsewhere, false, false},
        {"keys over the settings column go to the control", kKeyPageUp, overSettings, false, false},
        {"delete over the settings column", kKeyDelete, overSettings, false, false},
        {"delete undoes", kKeyDelete, overPreview, true, false},
        {"escape undoes", kKeyEscape, overPreview, true, false},
        {"other keys", 'A', overPreview, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int key = kKeyHome;
        host.cursor = overPreview;
        form->FormKeyDown(key, false);   // start from the fitted view
        const View before = Now();
        host.cursor = c.cursor;
        EXPECT_EQ(Key(c.key) == 0, c.consumed);
        const View after = Now();
        EXPECT_EQ(before.l != after.l || before.s != after.s, c.viewChanges);
    }
}

TEST_F(FormTest, NavigationArithmetic) {
    Start();
    const View fit = Now();
    // Fit: 60 x 40 mm into 1024 x 768 with a tenth free, centred on (30, 20).
    EXPECT_DOUBLE_EQ(fit.s, 1024 / 60.0 * 0.9);
    EXPECT_DOUBLE_EQ((fit.l + fit.r) / 2, 30);
    EXPECT_DOUBLE_EQ(fit.r - fit.l, 1024 / fit.s);

    // Zoom about a point keeps the view point under it.
    const double px = g.ViewX(200), py = g.ViewY(150);
    form->ZoomAt(200, 150, 1.5);
    EXPECT_NEAR(g.ViewX(200), px, 1e-9);
    EXPECT_NEAR(g.ViewY(150), py, 1e-9);
    EXPECT_DOUBLE_EQ(g.VScale, fit.s * 1.5);

    // Previous view: a left-and-right drag to the lower left swaps, twice returns.
    const View zoomed = Now();
    auto chord = [&](int x1, int y1, int x2, int y2) {
        form->PaintBox1MouseDown(kMouseLeft, x1, y1);
        form->PaintBox1MouseDown(kMouseRight, x1, y1);
        form->PaintBox1MouseMove(kMouseLeft | kMouseRight, x2, y2);
        form->PaintBox1MouseUp(kMouseLeft | kMouseRight, x2, y2);
    };
    chord(600, 300, 400, 500);
    EXPECT_DOUBLE_EQ(g.VScale, fit.s);
    chord(600, 300, 400, 500);
    EXPECT_DOUBLE_EQ(g.VScale, zoomed.s);
    EXPECT_DOUBLE_EQ(g.VLeft, zoomed.l);

    // Lower right: the rectangle fills the box. Upper left: half the scale. Upper right: fit.
    chord(100, 100, 300, 200);
    EXPECT_NEAR(g.VScale, std::min(1024 / (200 / zoomed.s), 768 / (100 / zoomed.s)), 1e-9);
    const double s = g.VScale;
    chord(300, 300, 100, 100);
    EXPECT_NEAR(g.VScale, s / 2, 1e-9);
    chord(100, 300, 300, 100);
    EXPECT_DOUBLE_EQ(g.VScale, fit.s);

    // A chord within 5 pixels centres on the pressed point at the same scale.
    const double cx = g.ViewX(100), cy = g.ViewY(100);
    chord(100, 100, 103, 100);
    EXPECT_NEAR((g.VLeft + g.VRight) / 2, cx, 1e-9);
    EXPECT_NEAR((g.VBottom + g.VTop) / 2, cy, 1e-9);
    EXPECT_DOUBLE_EQ(g.VScale, fit.s);

    // Pan by keys: half the width, a tenth with Shift.
    host.cursor = {500, 300};
    const View p0 = Now();
    Key(kKeyRight);
    EXPECT_NEAR(g.VLeft - p0.l, (p0.r - p0.l) / 2, 1e-9);
    Key(kKeyDown, true);
    EXPECT_NEAR(p0.b - g.VBottom, (p0.t - p0.b) / 10, 1e-9);

    // Middle-button drag moves the drawing with the mouse.
    const View m0 = Now();
    form->PaintBox1MouseDown(kMouseMiddle, 500, 400);
    form->PaintBox1MouseMove(kMouseMiddle, 520, 380);
    form->PaintBox1MouseUp(kMouseMiddle, 520, 380);
    EXPECT_NEAR(m0.l - g.VLeft, 20 / m0.s, 1e-9);
    EXPECT_NEAR(m0.b - g.VBottom, 20 / m0.s, 1e-9);

    // A resize keeps centre and scale and shows the preview at the new size at once.
    const View r0 = Now();
    const int presented = host.presented;
    host.Resize(800, 600);
    form->FormResize();
    EXPECT_EQ(host.presented, presented + 1);
    EXPECT_EQ(form->PaintBox().Width(), 800);
    EXPECT_EQ(form->PaintBox().Height(), 600);
    EXPECT_EQ(form->PaintBox().GetPixel(400, 300), 0xFFFFFFu);   // the room's middle, drawn
    EXPECT_NE(form->PaintBox().GetPixel(400, int(300 + 20 * r0.s)), 0xFFFFFFu);   // its wall
    EXPECT_DOUBLE_EQ(g.VScale, r0.s);
    EXPECT_NEAR((g.VLeft + g.VRight) / 2, (r0.l + r0.r) / 2, 1e-9);
    EXPECT_NEAR(g.VRight - g.VLeft, 800 / r0.s, 1e-9);

    // The wheel zooms only over the preview.
    host.cursor = {1100, 300};
    EXPECT_FALSE(form->FormMouseWheel(true, host.cursor));
    host.cursor = {300, 300};
    EXPECT_TRUE(form->FormMouseWheel(true, host.cursor));
    EXPECT_DOUBLE_EQ(g.VScale, r0.s * 1.5);
}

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
    form->PrintRaster();   // so the first poll of Esc is inside the hatch's stages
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

TEST_F(FormTest, HiddenHatchLinesDoNotSplitTheRegionAndBoxesAreClearedAfterwards) {
    Start();
    Click(512, 384);
    const int32_t first = form->Undo.AddLineN;
    host.checked[Ctl::CheckBox3] = true;
    form->CheckBox3Click();
    EXPECT_FALSE(g.GraAtt.DisplayHatch);
    host.text[Ctl::ComboBox4] = u"90";
    Click(512, 384);
    EXPECT_FALSE(host.checked[Ctl::CheckBox3]);
    EXPECT_TRUE(g.GraAtt.DisplayHatch);
    // Vertical lines across the whole room height: the horizontal hatch did not cut them.
    int full = 0;
    const auto lines = AddedLines();
    for (size_t i = first; i < lines.size(); ++i)
        full += std::fabs(lines[i].y1 - lines[i].y2) > 3900;
    EXPECT_GT(full, 20);
}

// --- writing on OK: failures keep the window and the work -----------------------------------

// The lines OK writes for the form's drawing as it is now.
std::string WhatOkWrites(TForm1& f) { return InterchangeText(*f.JG); }

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FormTest, FailedWriteKeepsTheWindowTheDrawingAndTheFile) {
    const struct {
        const char* name;
        std::function<void(FormTest&)> spoil, mend;
        std::u16string says;   // part of the message box
    } cases[] = {
        {"read-only file",
         [](FormTest& t) {
             fs::permissions(
                 t.Temp(),
                 fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                 fs::perm_options::remove);
         },
         [](FormTest& t) {
             fs::permissions(t.Temp(), fs::perms::owner_write, fs::perm_options::add);
         },
         u"読み取り専用"},
        {"a folder in the file's place",
         [](FormTest& t) {
             fs::rename(t.Temp(), t.dir / "kept.txt");
             fs::create_directory(t.Temp());
         },
         [](FormTest& t) {
             fs::remove(t.Temp());
             fs::rename(t.dir / "kept.txt", t.Temp());
         },
         u"理由："},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host = HeadlessHost{1024, 768};
        fs::remove(Dat());
        Start();
        host.SetItemIndex(Ctl::ComboBox1, 3);
        form->ComboBox1Change();
        Click(512, 384);
        const int32_t lines = form->Undo.AddLineN;
        ASSERT_GT(lines, 0);
        const std::string want = WhatOkWrites(*form);
        c.spoil(*this);
        const std::vector<std::string> before = Listing(dir);

        form->Button1Click();
        EXPECT_FALSE(host.closed);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].find(c.says), std::u16string::npos)
            << Utf16ToUtf8(host.messages[0]);
        EXPECT_NE(host.messages[0].find(u"[キャンセル]"), std::u16string::npos);
        EXPECT_EQ(host.text[Ctl::LabelM],
                  u"保存できませんでした：[OK]で再試行、[キャンセル]で保存せずに終了します。");
        EXPECT_EQ(form->Undo.AddLineN, lines);
        EXPECT_EQ(form->JG->EntLineN, 4 + lines);
        EXPECT_EQ(Listing(dir), before);   // no temporary file left, nothing replaced
        EXPECT_FALSE(fs::exists(Dat()));

        // The drawing goes on as before: a new hatch takes the chosen colour and layer.
        host.text[Ctl::ComboBox4] = u"90";
        Click(512, 392);   // between two of the first hatch's lines
        const TJwwEntLine& newest = form->JG->EntLine[form->JG->EntLineN - 1];
        EXPECT_EQ(newest.att.Col, 3);
        EXPECT_EQ(newest.att.Lay, 1);
        const std::string wantNow = WhatOkWrites(*form);
        EXPECT_NE(wantNow, want);

        // Once the cause is gone, OK writes what it would have written at once.
        c.mend(*this);
        form->Button1Click();
        EXPECT_TRUE(host.closed);
        form->FormClose();
        EXPECT_EQ(Slurp(Temp()), wantNow);
        EXPECT_TRUE(fs::exists(Dat()));
    }
}

TEST_F(FormTest, ReadOnlyFileKeepsItsModeAndBytes) {
    Start();
    Click(512, 384);
    fs::permissions(Temp(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    form->Button1Click();
    form->Button2Click();   // the user gives up: Cancel
    ASSERT_TRUE(host.closed);
    form->FormClose();
    EXPECT_EQ(Slurp(Temp()), kRoom);
    EXPECT_EQ(fs::status(Temp()).permissions() & fs::perms::owner_write, fs::perms::none);
    fs::permissions(Temp(), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(FormTest, StartWithoutADrawing) {
    const struct {
        const char* name;
        std::function<void(FormTest&)> make;
        std::u16string status;
        bool clicksHatch;
    } cases[] = {
        {"no JWC_TEMP.TXT", [](FormTest&) {},
         u"JWC_TEMP.TXT がありません：Jw_cad の外部変形から起動して下さい。", false},
        {"a folder named JWC_TEMP.TXT", [](FormTest& t) { fs::create_directory(t.Temp()); },
         u"JWC_TEMP.TXT を読み込めません：Jw_cad の外部変形から起動して下さい。", false},
        {"an empty file", [](FormTest& t) { Spit(t.Temp(), ""); },
         u"選択範囲に図形がありません：ハッチを行う箇所をクリックして下さい。", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host = HeadlessHost{1024, 768};
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(*this);
        const std::vector<std::string> files = Listing(dir);
        form = std::make_unique<TForm1>(host, g, FormFiles::BesideProgram(dir / "nurihatch.exe"));
        form->FormCreate();
        form->FormShow();
        form->PaintBox1Paint();
        EXPECT_EQ(host.text[Ctl::LabelM], c.status);
        Click(512, 384);
        EXPECT_EQ(form->Undo.UndoN > 0, c.clicksHatch);
        form->Button1Click();
        EXPECT_TRUE(host.closed);
        EXPECT_TRUE(host.messages.empty());
        form->FormClose();
        if (c.clicksHatch) {
            EXPECT_NE(Slurp(Temp()).find("z1\r\n"), std::string::npos);
        } else {
            EXPECT_EQ(Listing(dir), files);   // no file is made, none is changed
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

// --- typed values ---------------------------------------------------------------------------

TEST_F(FormTest, AnglesAndSpacingsAreReducedAsReadAndSavedAsUsed) {
    const struct {
        std::u16string spacing, angle;
        double savedSpacing, savedAngle;
    } cases[] = {
        {u"1", u"1e20", 1, std::fmod(1e20, 360.0)},
        {u"1", u"-30", 1, 330},
        {u"1", u"720", 1, 0},
        {u"1", u"-0.0", 1, 0},
        {u"1", u"1e400", 1, 0},   // not finite
        {u"1", u"nan", 1, 0},
        {u"1e400", u"45", 1, 45},
        {u"2.5", u"359.5", 2.5, 359.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.spacing + u" " + c.angle));
        host = HeadlessHost{1024, 768};
        fs::remove(Dat());
        Start();
        host.text[Ctl::Edit1] = c.spacing;
        host.text[Ctl::ComboBox4] = c.angle;
        Click(512, 384);
        // The room is 60 x 40 mm: at least 1 mm apart, a few hundred lines at most.
        EXPECT_GT(form->Undo.AddLineN, 0);
        EXPECT_LT(form->Undo.AddLineN, 400);
        Ok();
        const std::u16string saved = DecodeAnsi(Slurp(Dat()).substr(3));
        const std::vector<std::u16string_view> lines = SplitLines(saved);
        ASSERT_EQ(lines.size(),
                  18u);   // the 14, the two boxes of the exact hatch, 隙間, プレビュー
        EXPECT_EQ(TextToFloat(lines[10]), c.savedSpacing);
        EXPECT_EQ(TextToFloat(lines[11]), c.savedAngle);
        EXPECT_EQ(lines[11], FloatToText(c.savedAngle));

        // Read back, the saved values are what the window starts with.
        host = HeadlessHost{1024, 768};
        Start();
        EXPECT_EQ(host.text[Ctl::Edit1], FloatToText(c.savedSpacing));
        EXPECT_EQ(host.text[Ctl::ComboBox4], FloatToText(c.savedAngle));
    }
}

// --- gaps, leaks and the live preview ---------------------------------------------------------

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

namespace {

// A spacing far too small for the room: the window says so, adds nothing, and Delete still
// takes back the hatch before it.
TEST_F(FormTest, TooDenseHatchSaysSoAndAddsNothing) {
    Start();
    Click(512, 384);
    const size_t first = AddedLines().size();
    ASSERT_GT(first, 0u);
    host.text[Ctl::Edit1] = u"0.000001";
    Click(512, 392);   // between two of the first hatch's lines: the click is not on one
    EXPECT_EQ(host.text[Ctl::LabelM], kHatchTooDense);
    EXPECT_EQ(AddedLines().size(), first);
    Key(kKeyDelete);
    EXPECT_TRUE(AddedLines().empty());
}

}   // namespace
