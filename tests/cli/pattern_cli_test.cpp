// nurihatch-cli's patterns: the list and its sheet, a hatch with a built-in against the same
// pattern read from a .pat file, and the options' errors.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_run.h"

namespace fs = std::filesystem;

namespace {

using cli_run::Result;
using cli_run::Slurp;

// Each test works in a directory of its own, named after the process id and the test, so runs side
// by side do not touch each other's files.
struct PatternCli : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("nh_patcli_" + std::to_string(getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Plan() const { return std::string(NH_SOURCE_DIR) + "/examples/plan.txt"; }
};

// The search goes on one character after each match starts, so overlapping matches count too: "aa"
// is found twice in "aaa".
size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

TEST_F(PatternCli, ListAndSheet) {
    // The second pattern breaks at the file's fourth line, "x". The command must still end with 0,
    // list the good pattern and name that line on stderr.
    std::ofstream(dir / "mine.pat") << "*mine, ours\n0,0,0,0,2\n*bad\nx\n";
    // The paths go to the shell unquoted, so the test directory's path must hold no spaces.
    const Result r = cli_run::Cli("patterns --pat " + (dir / "mine.pat").string() + " --png " +
                             (dir / "sheet.png").string(),
                         dir / "err.txt");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(Count(r.out, "\n"), 19u);   // the built-ins and the file's one
    for (const char* id : {"\tlines\t", "\trc\t", "\tsand\t", "\thoneycomb\t", "\tmine\tours\n"})
        EXPECT_NE(r.out.find(id), std::string::npos) << id;
    EXPECT_EQ(Slurp(dir / "sheet.png").substr(0, 4), "\x89PNG");
    EXPECT_NE(Slurp(dir / "err.txt").find("mine.pat 4"), std::string::npos);
}

// The same grid as a built-in and from a file: the same file written, byte for byte; its
// dots are points.
TEST_F(PatternCli, FilePatternGivesTheBuiltinsLines) {
    // Two line families at 0 and 90 degrees, 2 apart. The name holds a space, hence the shell
    // quotes around it below.
    std::ofstream(dir / "grid.pat") << "*my grid\r\n0, 0,0, 0,2\r\n90, 0,0, 0,2\r\n";
    const std::string common = " --origin drawing --scale 1.5 --pattern-angle 10 --click 380,380 --click 600,300";
    ASSERT_EQ(cli_run::Cli("hatch " + Plan() + " -o " + (dir / "a.txt").string() + " --pattern grid" + common).code, 0);
    ASSERT_EQ(cli_run::Cli("hatch " + Plan() + " -o " + (dir / "b.txt").string() + " --pat " +
                  (dir / "grid.pat").string() + " --pattern 'my grid'" + common)
                  .code,
              0);
    const std::string a = Slurp(dir / "a.txt");
    // Without this, two files with no hatch in them would also compare equal.
    EXPECT_GT(a.size(), Slurp(Plan()).size() + 1000);
    EXPECT_EQ(a, Slurp(dir / "b.txt"));

    const Result sand = cli_run::Cli("hatch " + Plan() + " -o " + (dir / "s.txt").string() +
                            " --pattern 砂 --click 380,380");
    ASSERT_EQ(sand.code, 0);
    // The line end in front ties the match to the start of a line, so "pt " inside a text is not
    // counted.
    EXPECT_GT(Count(Slurp(dir / "s.txt"), "\r\npt "), 100u);
}

TEST_F(PatternCli, BadOptionsWriteNothing) {
    for (const char* opts : {"--pattern nothing", "--origin here", "--origin 1,x", "--real-size yes",
                             "--pat /nonexistent.pat"}) {
        SCOPED_TRACE(opts);
        const fs::path out = dir / "out.txt";
        // The click is valid, so the refusal can come only from the option under test.
        EXPECT_EQ(cli_run::Cli("hatch " + Plan() + " -o " + out.string() + " " + opts + " --click 380,380").code, 2);
        EXPECT_FALSE(fs::exists(out));
    }
}

}   // namespace
