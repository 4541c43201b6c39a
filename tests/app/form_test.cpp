// TForm1 against the in-memory host: start-up, the settings file, OK and Cancel, writing on
// OK when the file cannot be written, a start without a drawing, and the typed values as
// saved.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "app/form_fixture.h"
#include "app/status_texts.h"
#include "util/text_number.h"
#include "util/text_unit.h"

namespace fs = std::filesystem;

namespace {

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
    // The help names every key and gesture the window takes, and every box.
    for (const char16_t* named :
         {u"クリック", u"Shift+クリック", u"Ctrl+ドラッグ", u"ホイール", u"中ボタンドラッグ",
          u"左右ボタンでドラッグ", u"[Delete]", u"[Shift+Delete]", u"[Ctrl+Z]", u"[Ctrl+Y]",
          u"[Esc]", u"[PageUp]", u"[PageDown]", u"[Home]", u"[End]", u"[Insert]", u"矢印キー",
          u"[Enter]", u"線色", u"線種", u"ハッチング線を非表示", u"実線以外を非表示", u"間隔",
          u"角度", u"クロスハッチ", u"端点を図形に合わせる", u"文字を避ける", u"隙間",
          u"プレビュー", u"塗り", u"面積を記入", u"帖"})
        EXPECT_NE(host.text[Ctl::Memo1].find(named), std::u16string::npos) << Utf16ToUtf8(named);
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
        int hideHasen = 0;   // line 19, "実線以外を非表示"
    } cases[] = {
        {"none", "", 50, 50, 480, 480, 1, 1, 10},
        {"three lines", "100\r\n120\r\n200\r\n", 100, 120, 320, 480, 1, 1, 10},
        {"bad spacings",
         "1\r\n2\r\n400\r\n400\r\n0\r\n0.5\r\n0\r\n0\r\n-1\r\n0\r\nabc\r\n30\r\n-2\r\n45\r\n", 1, 2,
         400, 400, 1, 1, 0.5},
        {"utf-8 mark, LF, extra lines",
         "\xEF\xBB\xBF"
         "5\n6\n700\n600\n1\n2.5\n3\n4\n-1\n1\n2\n3\n4\n5\n0\n1\n0.6\n0\n99\n0\n",
         5, 6, 700, 600, 2, 4, 2.5, 0.6, 0, 1},
        {"18 lines", "1\n2\n400\n400\n0\n1\n0\n0\n0\n0\n1\n0\n1\n0\n1\n1\n0\n1\n", 1, 2, 400, 400,
         1, 1, 1},
        {"19 lines, non-solid hidden",
         "1\n2\n400\n400\n0\n1\n0\n0\n0\n0\n1\n0\n1\n0\n1\n1\n0\n1\n1\n", 1, 2, 400, 400, 1, 1, 1,
         0, 1, 1},
        // The grid's spacing as the file keeps it, so that the file OK saves reads back alike.
        {"grid spacing of 25 digits", "1\n2\n400\n400\n0\n.5555555555555555555555555\n", 1, 2,
         400, 400, 1, 1, 0.555555555555556},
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
        EXPECT_EQ(f.hide_hasen, c.hideHasen);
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
    host.checked[Ctl::CheckBox4] = true;
    // A fill in a colour from the dialog (0x00BBGGRR 0x123456), the area written in 帖 too.
    host.SetItemIndex(Ctl::ComboBox6, 1);
    form->ComboBox6Change();
    host.chooseColour = [](uint32_t& rgb, std::array<uint32_t, 16>&) {
        rgb = 0x123456;
        return true;
    };
    form->Button3Click();
    EXPECT_EQ(host.text[Ctl::Button3], u"#563412");
    host.checked[Ctl::CheckBox8] = true;
    host.checked[Ctl::CheckBox9] = true;
    form->grdn = 0.5 * 100;   // the spacing in drawing units, as start-up leaves it
    Ok();
    EXPECT_EQ(host.text[Ctl::Edit1], u"abc");   // the box is not corrected, the value is
    EXPECT_EQ(Slurp(Dat()),
              "\xEF\xBB\xBF"
              "10\r\n20\r\n700\r\n500\r\n0\r\n0.5\r\n3\r\n0\r\n-1\r\n1\r\n1\r\n45\r\n1\r\n0\r\n"
              "1\r\n1\r\n0.25\r\n0\r\n1\r\n"
              "1\r\n1193046\r\n1\r\n1\r\n2\r\n0\r\n1193046\r\n-1\r\n-1\r\n-1\r\n"
              "0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0.3\r\n6\r\n"
              "0\r\n0\r\n-1\r\n");
    const std::string out = Slurp(Temp());
    EXPECT_EQ(out.substr(0, 4), "hd\r\n");
    EXPECT_NE(out.find("ci 1500 2000 400\r\n"), std::string::npos);
    EXPECT_EQ(host.statusLog.back(), u"ファイル生成中です");
    EXPECT_EQ(host.statusLog[host.statusLog.size() - 2], u"処理中です");
}

// The fill and label lines (20 to 29) are read range-checked, shown in their boxes and
// written back as read; a value out of range is its default, a file of 19 lines hatches.
TEST_F(FormTest, FillSettingsAreReadCheckedAndShown) {
    const std::string first19 = "60\r\n70\r\n500\r\n500\r\n0\r\n10\r\n0\r\n0\r\n-1\r\n0\r\n1\r\n0\r\n1\r\n0\r\n"
                                "1\r\n1\r\n0\r\n1\r\n0\r\n";
    const struct {
        const char* name;
        std::string lines;          // 20 to 29
        int mode;                   // ComboBox6
        const char16_t* caption;    // Button3
        bool label, jo;
        std::string saved;          // lines 20 to 29 as OK writes them
    } cases[] = {
        {"19 lines", "", 0, u"線色", false, false, "0\r\n-1\r\n0\r\n0\r\n2\r\n0\r\n-1\r\n-1\r\n-1\r\n-1\r\n"},
        {"a red fill, labelled", "1\r\n255\r\n1\r\n0\r\n3\r\n1\r\n255\r\n65280\r\n-1\r\n-1\r\n", 1,
         u"#FF0000", true, false, "1\r\n255\r\n1\r\n0\r\n3\r\n1\r\n255\r\n65280\r\n-1\r\n-1\r\n"},
        {"out of range", "7\r\n99999999\r\n-3\r\n2\r\n9\r\n5\r\n-5\r\n16777216\r\nabc\r\n1\r\n", 1,
         u"線色", true, true, "1\r\n-1\r\n1\r\n1\r\n2\r\n1\r\n-1\r\n-1\r\n0\r\n1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Spit(Dat(), "\xEF\xBB\xBF" + first19 + c.lines);
        Start();
        EXPECT_EQ(host.GetItemIndex(Ctl::ComboBox6), c.mode);
        EXPECT_EQ(host.text[Ctl::Button3], c.caption);
        EXPECT_EQ(host.checked[Ctl::CheckBox8], c.label);
        EXPECT_EQ(host.checked[Ctl::CheckBox9], c.jo);
        Ok();
        std::string saved = Slurp(Dat());
        // The pattern's lines, then the island style, the replacement and the layer.
        const std::string patterns =
            "0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0.3\r\n6\r\n0\r\n0\r\n-1\r\n";
        ASSERT_GE(saved.size(), c.saved.size() + patterns.size());
        EXPECT_EQ(saved.substr(saved.size() - patterns.size()), patterns);
        saved.resize(saved.size() - patterns.size());
        EXPECT_EQ(saved.substr(saved.size() - c.saved.size()), c.saved);
        form.reset();
    }
}

// "実線以外を非表示" is the settings file's line 19: read at start into the box and the preview,
// written on OK; an older file without it starts unchecked.
TEST_F(FormTest, TheNonSolidBoxIsRememberedInTheSettings) {
    const std::string first14 =
        "60\r\n70\r\n500\r\n500\r\n0\r\n10\r\n0\r\n0\r\n-1\r\n0\r\n1\r\n0\r\n1\r\n0\r\n";
    const std::string first18 = first14 + "1\r\n1\r\n0\r\n1\r\n";
    const struct {
        const char* name;
        std::string file;
        bool checked;
    } cases[] = {
        {"19 lines, checked", first18 + "1\r\n", true},
        {"14 lines", first14, false},
        {"18 lines", first18, false},
        {"19 lines, unchecked", first18 + "0\r\n", false},
    };
    auto line19 = [&] {
        const std::string s = Slurp(Dat());
        size_t at = 0;
        for (int i = 0; i < 18 && at != std::string::npos; ++i) at = s.find("\r\n", at) + 2;
        return s.substr(at, s.find("\r\n", at) - at);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Spit(Dat(), c.file);
        host.closed = false;
        host.checked[Ctl::CheckBox4] = !c.checked;   // left over: the file must decide
        g.GraAtt.DisplayHasen = c.checked;
        Start();
        EXPECT_EQ(host.checked[Ctl::CheckBox4], c.checked);
        EXPECT_EQ(g.GraAtt.DisplayHasen, !c.checked);
        // The user turns it over; OK keeps that for the next start.
        host.checked[Ctl::CheckBox4] = !c.checked;
        form->CheckBox4Click();
        EXPECT_EQ(g.GraAtt.DisplayHasen, c.checked);
        Ok();
        EXPECT_EQ(line19(), c.checked ? "0" : "1");
        host.closed = false;
        Start();
        EXPECT_EQ(host.checked[Ctl::CheckBox4], !c.checked);
        EXPECT_EQ(g.GraAtt.DisplayHasen, c.checked);
    }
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

// --- writing on OK: failures keep the window and the work -----------------------------------

// The lines OK writes for the form's drawing as it is now.
std::string WhatOkWrites(TForm1& f) { return InterchangeText(*f.JG); }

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
         u"JWC_TEMP.TXT が読み取り専用のため"},
        {"a folder in the file's place",
         [](FormTest& t) {
             fs::rename(t.Temp(), t.dir / "kept.txt");
             fs::create_directory(t.Temp());
         },
         [](FormTest& t) {
             fs::remove(t.Temp());
             fs::rename(t.dir / "kept.txt", t.Temp());
         },
         u"JWC_TEMP.TXT を保存できませんでした。\r\n" + Temp().u16string() +
             u"\r\n理由：同じ名前のフォルダがあります。"},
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
        // Nothing bounds a region there: only the second click hatches it, up to the view.
        EXPECT_EQ(form->OffersOpenHatch(), c.clicksHatch);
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

// --- typed values ---------------------------------------------------------------------------

TEST_F(FormTest, AnglesAndSpacingsAreReducedAsReadAndSavedAsUsed) {
    const struct {
        std::u16string spacing, angle;
        double savedSpacing, savedAngle;
    } cases[] = {
        {u"1", u"1e20", 1, 0},   // no angle anyone means: replaced, not reduced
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
        // The 14, the two boxes of the exact hatch, 隙間, プレビュー, 実線以外を非表示, the fill
        // and the area label, the pattern, the island style, the replacement and the layer.
        ASSERT_EQ(lines.size(), 41u);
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

}   // namespace

namespace {

// Hostile values reach no drawing: list indices out of range in the settings file are the
// lists' first entries, a spacing too large and a click off the picture say so and add nothing.
TEST_F(FormTest, HostileSettingsAndInputsAreToldNotUsed) {
    const std::string first6 = "60\r\n70\r\n500\r\n500\r\n0\r\n10\r\n";
    for (const std::string& indices : {std::string("2147483647\r\n300\r\n"), std::string("-5\r\n51\r\n")}) {
        SCOPED_TRACE(indices);
        Spit(Dat(), "\xEF\xBB\xBF" + first6 + indices);
        Start();
        EXPECT_EQ(host.GetItemIndex(Ctl::ComboBox1), 0);
        EXPECT_EQ(host.GetItemIndex(Ctl::ComboBox2), 0);
        Click(512, 384);
        ASSERT_GT(form->Undo.AddLineN, 0);
        Ok();
        const std::string out = Slurp(Temp());
        EXPECT_EQ(out.find("lc-"), std::string::npos);
        EXPECT_EQ(out.find("lc391"), std::string::npos);
        form.reset();
        host = HeadlessHost{1024, 768};
    }
    Start();
    const struct {
        const char16_t* spacing;
        int x, y;
        const char16_t* says;
    } cases[] = {
        {u"1.7e308", 512, 384, u"間隔が大きすぎます：ハッチを行う箇所をクリックして下さい。"},
        {u"1", -5, 384, u"画面の外です：ハッチを行う箇所をクリックして下さい。"},
        {u"1", 512, 768, u"画面の外です：ハッチを行う箇所をクリックして下さい。"},
    };
    for (const auto& c : cases) {
        host.text[Ctl::Edit1] = c.spacing;
        Click(c.x, c.y);
        EXPECT_EQ(host.text[Ctl::LabelM], c.says);
        EXPECT_EQ(form->Undo.UndoN, 0);
    }
}

}   // namespace

namespace {

// A click beyond the drawing's box is on its outside: it says so, adds nothing, and a second
// click there does not hatch it as an open region. A drawing beyond the view's reach says
// that instead, at start and on a click.
TEST_F(FormTest, ClickBeyondTheDrawingIsToldNotHatched) {
    const std::string far =
        "hq\r\nhs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nlg0\r\nly0\r\n"
        " 2e8 2e8 2.000001e8 2e8\r\n 2.000001e8 2e8 2.000001e8 2.000001e8\r\n"
        " 2.000001e8 2.000001e8 2e8 2.000001e8\r\n 2e8 2.000001e8 2e8 2e8\r\n";
    const struct {
        const std::string* drawing;
        const char16_t* atStart;
        const char16_t* says;
    } cases[] = {
        {&kRoom, u"ハッチを行う箇所をクリックして下さい。", u"図形の外です：ハッチを行う箇所をクリックして下さい。"},
        {&far, status::kFarDrawing, status::kFarDrawing},
    };
    for (const auto& c : cases) {
        Start(*c.drawing);
        EXPECT_EQ(host.text[Ctl::LabelM], c.atStart);
        for (int k = 0; k < 2; ++k) {
            Click(8, 8);
            EXPECT_EQ(host.text[Ctl::LabelM], c.says);
            EXPECT_EQ(form->Undo.UndoN, 0);
        }
        form.reset();
        host = HeadlessHost{1024, 768};
    }
}

}   // namespace
