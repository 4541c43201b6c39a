// nurihatch-cli end to end: the real program, real files, exit codes.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_run.h"

namespace fs = std::filesystem;

namespace {

using cli_run::Cli;
using cli_run::Result;
using cli_run::Slurp;
using cli_run::Spit;

struct CliTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("nh_cli_" + std::to_string(getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

const fs::path kExample = fs::path(NH_SOURCE_DIR) / "examples" / "room.txt";

TEST_F(CliTest, PassthroughWritesWhatOkWrites) {
    const fs::path out = dir / "JWC_TEMP.TXT";
    ASSERT_EQ(Cli("passthrough '" + kExample.string() + "' -o '" + out.string() + "'").code, 0);
    // Shift_JIS and CR LF, as Jw_cad reads it back.
    EXPECT_EQ(Slurp(out),
              "hd\r\nlg0\r\nly1\r\nlc2\r\nlt1\r\n0 0 6000 0\r\n6000 0 6000 4000\r\n"
              "6000 4000 0 4000\r\n0 4000 0 0\r\nci 1500 2000 400\r\ncn3\r\ncc0\r\n"
              "cn\"$<\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E>\r\n"
              "ch 2500 1800 1575 0 \"\x97\x6D\x8E\xBA \x82\x55\x8F\xF4\r\nly0\r\n");
}

TEST_F(CliTest, DumpPrintsTheModelAsJson) {
    const Result r = Cli("dump '" + kExample.string() + "'");
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("\"ZumenFile\":\"C:\\\\jww\\\\sample\\\\room.jww\""), std::string::npos);
    EXPECT_NE(r.out.find("\"CurFont\":\"<ＭＳ ゴシック>\""), std::string::npos);
    EXPECT_NE(
        r.out.find("{\"kind\":\"circle\",\"yn\":2,\"index\":0,\"att\":{\"IPNo\":0,\"LGrp\":0,"
                   "\"Lay\":1,\"Col\":2,\"Ltp\":1,\"Wid\":0,\"Attr\":0},\"cx\":1500,\"cy\":2000,"
                   "\"cr\":400}"),
        std::string::npos);
    EXPECT_NE(r.out.find("\"st\":\"洋室 ６畳\""), std::string::npos);
}

TEST_F(CliTest, ErrorsExitWithTwoAndLeaveNoFile) {
    const fs::path out = dir / "out.txt";
    const fs::path err = dir / "err.txt";
    const struct {
        const char* name;
        std::string args;
    } cases[] = {
        {"missing input",
         "passthrough '" + (dir / "nope.txt").string() + "' -o '" + out.string() + "'"},
        {"directory input", "passthrough '" + dir.string() + "' -o '" + out.string() + "'"},
        {"unwritable output",
         "passthrough '" + kExample.string() + "' -o '" + (dir / "no" / "x").string() + "'"},
        {"dump of missing input", "dump '" + (dir / "nope.txt").string() + "'"},
        {"no output option", "passthrough '" + kExample.string() + "'"},
        {"unknown command", "frobnicate"},
        {"hatch gap too wide", "hatch '" + kExample.string() + "' -o '" + out.string() + "' --gap 11"},
        {"hatch gap below zero", "hatch '" + kExample.string() + "' -o '" + out.string() + "' --gap -1"},
        {"no command", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cli(c.args, err).code, 2);
        EXPECT_FALSE(Slurp(err).empty());
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(dir / "no"));
    }
    EXPECT_EQ(fs::directory_iterator(dir)->path(), err);   // nothing else was left behind
}

}   // namespace

namespace {

// -o never turns a device, a directory or a link into a regular file: a link is written
// through to its target, a directory or a device is refused with exit 2 and a reason.
TEST_F(CliTest, OutputThroughLinksNeverOverDevicesOrFolders) {
    const fs::path target = dir / "target.txt", link = dir / "link.txt", folder = dir / "folder";
    Spit(target, "old");
    fs::create_symlink(target, link);
    fs::create_directory(folder);
    const struct {
        fs::path out;
        int code;
        const char* says;
    } cases[] = {{link, 0, ""}, {folder, 2, "cannot write"}, {"/dev/null", 2, "cannot write"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out.string());
        const fs::path err = dir / "err.txt";
        const Result r = Cli("passthrough '" + kExample.string() + "' -o '" + c.out.string() + "'", err);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(Slurp(err).find(c.says), std::string::npos);
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(target).substr(0, 4), "hd\r\n");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// The same point of the room clicked at the centre of views of other sizes and zooms (--view):
// the same area each time, the column's disc left out.
TEST_F(CliTest, HatchAreaIsTheSameAtEveryViewSizeAndZoom) {
    const fs::path out = dir / "viewed.txt";
    const struct {
        const char* size;
        const char* view;   // drawing units, centred on (1000, 3000)
    } cases[] = {{"400x300", "500,2500,1500,3500"},
                 {"1920x1080", "0,2000,2000,4000"},
                 {"3840x2160", "900,2900,1100,3100"},
                 {"640x480", "-2000,0,4000,6000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string size = c.size;
        const int w = std::stoi(size.substr(0, size.find('x')));
        const int h = std::stoi(size.substr(size.find('x') + 1));
        const Result r = Cli("hatch '" + kExample.string() + "' -o '" + out.string() +
                             "' --size " + size + " --view " + c.view + " --click " +
                             std::to_string(w / 2) + "," + std::to_string(h / 2));
        ASSERT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("\tarea 23.50\n"), std::string::npos) << r.out;
    }
}

// A room with an opening of one paper millimetre: the click says it is open and by how much
// and adds nothing; --gap of that width closes it; --open hatches it as it is.
TEST_F(CliTest, OpenRegionIsToldAndHatchedOnlyWhenAsked) {
    const fs::path in = dir / "gap.txt", out = dir / "out.txt";
    Spit(in,
         "hs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
         "0 0 2000 0\r\n2100 0 6000 0\r\n6000 0 6000 4000\r\n6000 4000 0 4000\r\n0 4000 0 0\r\n");
    const struct {
        const char* opts;
        const char* says;   // in the click's line
        bool lines;
    } cases[] = {
        {"", "領域が閉じていません（隙間 1 mm）：再度クリックでハッチします。", false},
        {" --gap 1", "完了しました（面積 24.00㎡）", true},
        {" --open", "：開いた領域です。", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opts);
        const Result r = Cli("hatch '" + in.string() + "' -o '" + out.string() + "'" + c.opts +
                             " --click 512,384");
        ASSERT_EQ(r.code, 0);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(Slurp(out).find("z1") != std::string::npos, c.lines) << r.out;
    }
}

// One click in the room of the example, cross hatched; the expected file was checked by eye
// (the lines keep clear of the column and of the text's strokes).
TEST_F(CliTest, HatchWritesTheExpectedFileAndUndoGivesThePassthrough) {
    const fs::path out = dir / "hatched.txt";
    const std::string opts = " --spacing 2 --angle 30 --cross --spacing2 3 --angle2 -45 --color 3";
    const Result r = Cli("hatch '" + kExample.string() + "' -o '" + out.string() + "'" + opts +
                         " --click 700,250");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(Slurp(out), Slurp(fs::path(NH_FIXTURES_DIR) / "hatch" / "room-click.txt"));
    EXPECT_EQ(r.out.substr(0, r.out.find('\t')), "click 700,250");
    // The per-action line: the status with the area, the counters, the area alone.
    EXPECT_NE(
        r.out.find("\t完了しました（面積 23.50㎡）：ハッチを行う箇所をクリックして下さい。\t線:"),
        std::string::npos);
    EXPECT_NE(r.out.find("\tarea 23.50\n"), std::string::npos);

    const fs::path undone = dir / "undone.txt", plain = dir / "plain.txt";
    const Result u = Cli("hatch '" + kExample.string() + "' -o '" + undone.string() + "'" + opts +
                         " --click 700,250 --undo");
    ASSERT_EQ(u.code, 0);
    // The undo line names what went, as many lines as the click's counters showed, and no
    // longer the area of the hatch that is gone.
    const size_t counted = u.out.find("\t線:");
    ASSERT_NE(counted, std::string::npos);
    const std::string lines = u.out.substr(counted + 5, u.out.find("　", counted) - counted - 5);
    EXPECT_NE(u.out.find("undo\t元に戻しました：線 " + lines +
                         " を削除（[Ctrl+Y]でやり直し）\t線:0　点:0　円弧:0\n"),
              std::string::npos)
        << u.out;
    ASSERT_EQ(Cli("passthrough '" + kExample.string() + "' -o '" + plain.string() + "'").code, 0);
    EXPECT_EQ(Slurp(undone), Slurp(plain));
}

// Without snap the ends stay on the raster, inside the walls; without text islands the label's
// strokes bound the lines. The area is the same either way.
TEST_F(CliTest, HatchSnapAndTextIslandsCanBeSwitchedOff) {
    const std::string opts = " --spacing 2 --angle 30 --click 700,250";
    const fs::path on = dir / "on.txt", off = dir / "off.txt";
    const Result a = Cli("hatch '" + kExample.string() + "' -o '" + on.string() + "'" + opts);
    const Result b = Cli("hatch '" + kExample.string() + "' -o '" + off.string() + "'" + opts +
                         " --snap off --text-islands off");
    ASSERT_EQ(a.code, 0);
    ASSERT_EQ(b.code, 0);
    EXPECT_NE(Slurp(on), Slurp(off));
    // A hatch line (after its "z1") from the wall at x = 0, and none without snap.
    EXPECT_NE(Slurp(on).find("z1\r\n0 "), std::string::npos);
    EXPECT_EQ(Slurp(off).find("z1\r\n0 "), std::string::npos);
    EXPECT_NE(b.out.find("\tarea 23.50\n"), std::string::npos);
}

// A very dense hatch beside another: the second room's ends meet tens of thousands of the first
// hatch's line ends at the shared wall (the old per-end snapping took minutes there); both
// rooms are hatched, each line ending exactly on a wall.
TEST_F(CliTest, DenseHatchBesideADenseHatch) {
    const fs::path in = dir / "four-rooms.txt", out = dir / "out.txt";
    std::ofstream(in, std::ios::binary)
        << "hq\r\nhs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nlg0\r\nly1\r\nlc2\r\nlt1\r\n"
           "0 0 100 0\r\n100 0 100 60\r\n100 60 0 60\r\n0 60 0 0\r\n"
           "50 0 50 60\r\n0 30 100 30\r\n";
    const Result r = Cli("hatch '" + in.string() + "' -o '" + out.string() +
                         "' --size 800x650 --spacing 0.0004 --click 200,200 --click 600,200");
    ASSERT_EQ(r.code, 0);
    const size_t first = r.out.find("完了しました"), second = r.out.find("完了しました", first + 1);
    ASSERT_NE(first, std::string::npos) << r.out;
    ASSERT_NE(second, std::string::npos) << r.out;
    // Every written hatch line runs from a wall to a wall (x = 0, 50 or 100), exactly.
    std::istringstream lines(Slurp(out));
    std::string line;
    int hatch = 0, exact = 0;
    while (std::getline(lines, line)) {
        double x1, y1, x2, y2;
        if (std::sscanf(line.c_str(), "%lf %lf %lf %lf", &x1, &y1, &x2, &y2) != 4) continue;
        if (y1 != y2 || y1 == 0 || y1 == 30 || y1 == 60) continue;   // the walls
        ++hatch;
        bool both = true;
        for (const double x : {x1, x2}) {
            double d = 1e9;
            for (const double wall : {0.0, 50.0, 100.0}) d = std::min(d, std::fabs(x - wall));
            ASSERT_LT(d, 0.3) << line;
            both = both && d < 1e-6;
        }
        exact += both;
    }
    EXPECT_GT(hatch, 100000);
    EXPECT_EQ(exact, hatch);
}

TEST_F(CliTest, HatchRejectsBadOptions) {
    const fs::path out = dir / "out.txt";
    for (const std::string bad : {"--size 0x10", "--color 266", "--ltype x", "--click 5", "--frob",
                                  "--snap yes", "--text-islands 1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Cli("hatch '" + kExample.string() + "' -o '" + out.string() + "' " + bad).code,
                  2);
        EXPECT_FALSE(fs::exists(out));
    }
}

}   // namespace

namespace {

// Two rooms side by side at 1:100, the left one with a square column holding a square
// island; at --size 600x400, (100, 100) lies in the left room, (500, 100) in the right one.
const std::string kTwoRooms =
    "hq\r\nhs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
    "lg0\r\nly1\r\nlc2\r\nlt1\r\n"
    "0 0 9000 0\r\n9000 0 9000 4000\r\n9000 4000 0 4000\r\n0 4000 0 0\r\n6000 0 6000 4000\r\n"
    "1000 1000 2000 1000\r\n2000 1000 2000 2000\r\n2000 2000 1000 2000\r\n1000 2000 1000 1000\r\n"
    "1300 1300 1700 1300\r\n1700 1300 1700 1700\r\n1700 1700 1300 1700\r\n1300 1700 1300 1300\r\n";

double AreaOf(const std::string& out, const std::string& action) {
    const size_t line = out.find(action + "\t");
    const size_t at = out.find("\tarea ", line);
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + 6);
}

// The hatch lines (each after its "z1") lying right of x.
size_t HatchLinesRightOf(const std::string& s, double x) {
    size_t n = 0;
    for (size_t p = s.find("z1\r\n"); p != std::string::npos; p = s.find("z1\r\n", p + 1)) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (std::sscanf(s.c_str() + p + 4, "%lf %lf %lf %lf", &x1, &y1, &x2, &y2) == 4 &&
            std::min(x1, x2) >= x)
            ++n;
    }
    return n;
}

size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

}   // namespace

// --add-click gathers a region for the next --click: one hatch of both, its area the sum of
// the two single ones, taken back by one --undo; --islands chooses what the column holds.
TEST_F(CliTest, HatchGathersRegionsAndChoosesTheIslandStyle) {
    const fs::path in = dir / "two.txt", out = dir / "out.txt", plain = dir / "plain.txt";
    Spit(in, kTwoRooms);
    const std::string base = "hatch '" + in.string() + "' -o '" + out.string() + "' --size 600x400";
    const Result singles = Cli(base + " --click 100,100 --undo --click 500,100");
    ASSERT_EQ(singles.code, 0);
    const double left = AreaOf(singles.out, "click 100,100"), right = AreaOf(singles.out, "click 500,100");
    ASSERT_GT(left, 0);
    ASSERT_GT(right, 0);
    const Result both = Cli(base + " --add-click 100,100 --click 500,100");
    ASSERT_EQ(both.code, 0);
    EXPECT_NEAR(AreaOf(both.out, "click 500,100"), left + right, 0.011);
    EXPECT_NE(both.out.find("\tregions "), std::string::npos);
    EXPECT_EQ(both.out.find("add-click 100,100\t完了"), std::string::npos);   // nothing made yet
    ASSERT_EQ(Cli(base + " --add-click 100,100 --click 500,100 --undo").code, 0);
    ASSERT_EQ(Cli("passthrough '" + in.string() + "' -o '" + plain.string() + "'").code, 0);
    EXPECT_EQ(Slurp(out), Slurp(plain));

    double area[3];
    const char* styles[] = {"normal", "outer", "ignore"};
    for (int i = 0; i < 3; ++i) {
        const Result r = Cli(base + " --islands " + styles[i] + " --click 100,100");
        ASSERT_EQ(r.code, 0);
        area[i] = AreaOf(r.out, "click 100,100");
    }
    // The room 24 m², the column 1 m², the island in it 0.16 m².
    EXPECT_NEAR(area[0], 24 - 1 + 0.16, 0.011);
    EXPECT_NEAR(area[1], 24 - 1, 0.011);
    EXPECT_NEAR(area[2], 24, 0.011);
}

// --replace on takes the older hatch's lines in the region out; --layer puts the new lines on
// a layer of their own; bad values are refused.
TEST_F(CliTest, HatchReplacesOlderHatchesAndWritesToTheChosenLayer) {
    const fs::path in = dir / "two.txt", once = dir / "once.txt", again = dir / "again.txt";
    Spit(in, kTwoRooms);
    ASSERT_EQ(Cli("hatch '" + in.string() + "' -o '" + once.string() +
                  "' --size 600x400 --spacing 2 --click 100,100 --click 500,100")
                  .code,
              0);
    // The file as Jw_cad hands it over again: its scale line in front.
    std::string hatched = Slurp(once);
    hatched.replace(0, 4, kTwoRooms.substr(0, kTwoRooms.find("lg0")));
    Spit(in, hatched);
    const size_t before = Count(hatched, "z1\r\n");
    auto run = [&](const std::string& opts) {
        const Result r = Cli("hatch '" + in.string() + "' -o '" + again.string() +
                             "' --size 600x400 --spacing 5 --click 500,100" + opts);
        EXPECT_EQ(r.code, 0);
        return Slurp(again);
    };
    const std::string kept = run(""), replaced = run(" --replace on");
    const size_t added = Count(kept, "z1\r\n") - before;
    ASSERT_GT(added, 0u);
    // The right room's 2 mm lines went, its 5 mm ones came; the left room kept all of its.
    const size_t oldRight = HatchLinesRightOf(hatched, 6000 - 1e-6);
    ASSERT_GT(oldRight, 0u);
    EXPECT_EQ(Count(replaced, "z1\r\n"), before - oldRight + added);
    EXPECT_EQ(HatchLinesRightOf(replaced, 6000 - 1e-6), added);
    const std::string layered = run(" --layer 2,A");
    const size_t lg = layered.find("lg2\r\n"), ly = layered.find("lyA\r\n");
    EXPECT_NE(lg, std::string::npos);
    EXPECT_NE(ly, std::string::npos);
    for (const char* bad : {" --islands even", " --replace yes", " --layer 1,G", " --layer 3",
                            " --add-click 5"}) {
        const Result r = Cli("hatch '" + in.string() + "' -o '" + again.string() + "'" + bad);
        EXPECT_EQ(r.code, 2) << bad;
    }
}
