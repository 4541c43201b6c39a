// nurihatch-cli render end to end: options, the PNG it writes, and its error exits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "drawing/jgdata.h"
#include "drawing/sample_drawings.h"

namespace fs = std::filesystem;

namespace {

// Runs the CLI; stderr goes to `err`. Returns the exit code.
int RunCli(const std::string& args, const fs::path& err) {
    // The shell splits the arguments, so paths need quoting by the caller. The redirection
    // truncates the error file, which therefore holds the messages of the latest run only.
    const std::string cmd =
        std::string(NH_CLI_PATH) + " " + args + " >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    // A run that did not exit normally gives -1, which matches neither the success code 0 nor the
    // error code 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string, so comparing two missing files would
// report them equal.
std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Each byte goes through uint8_t first because char may be signed, and a byte from 0x80 up would
// otherwise spread ones over the higher bits. The bytes 00 04 00 00 give 262144, and 00 00 04 00
// give 1024. The caller makes sure that four bytes exist at the offset.
uint32_t BigEndian32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

struct RenderCli : ::testing::Test {
    fs::path dir, err;
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // directories.
        dir = fs::path(::testing::TempDir()) /
              ("nh_render_" + std::to_string(getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        err = dir / "stderr.txt";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The drawing with every kind, written as the tool writes JWC_TEMP.TXT, with its scales.
    fs::path EveryKindFile() {
        TJGdata jg;
        BuildEveryKind(jg);
        jg.S_Init();
        // The scale and header lines are sent before S_EntAll so that they precede the entities.
        jg.SendMem(u"hs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100");
        jg.SendMem(u"hd");
        jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        const fs::path p = dir / "every-kind.txt";
        // EXPECT is used because ASSERT needs a function returning void. On a failed save the path
        // is still returned, and the test goes on.
        EXPECT_TRUE(jg.SaveTempFile(p));
        return p;
    }
    // A PNG opens with an 8 byte signature, then the IHDR chunk: its length at 8, its type at 12,
    // width at 16 and height at 20. Signature and whole chunk take 8 + 25 = 33 bytes, so the size
    // check guards the reads below. A failed ASSERT leaves only this helper, not the calling test.
    void ExpectPng(const fs::path& p, uint32_t w, uint32_t h) {
        const std::string png = Slurp(p);
        ASSERT_GE(png.size(), 33u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(BigEndian32(png, 16), w);
        EXPECT_EQ(BigEndian32(png, 20), h);
    }
    // Single quotes keep spaces in a path together for the shell. The path itself must not contain
    // a single quote.
    std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }
};

TEST_F(RenderCli, WritesThePreviewAsPng) {
    const fs::path in = EveryKindFile();
    ASSERT_EQ(RunCli("render " + Q(in) + " -o " + Q(dir / "a.png"), err), 0) << Slurp(err);
    ExpectPng(dir / "a.png", 1024, 768);
    // The options come before the input here and after it in the other runs, so both orders are
    // covered.
    ASSERT_EQ(
        RunCli("render --size 320x200 -o " + Q(dir / "b.png") + " --print --grid 10 " + Q(in), err),
        0)
        << Slurp(err);
    ExpectPng(dir / "b.png", 320, 200);
    ASSERT_EQ(RunCli("render " + Q(in) + " --size 320x200 -o " + Q(dir / "c.png"), err), 0);
    // Both pictures have the same size and input, which leaves only --print and --grid to account
    // for the difference.
    EXPECT_NE(Slurp(dir / "b.png"), Slurp(dir / "c.png"))
        << "print mode and grid change the picture";
    EXPECT_EQ(Slurp(err), "");
    // Only the PNGs and the input are left: no temporary files.
    int files = 0;
    // The input and the captured stderr end in .txt and are skipped, so a, b and c make three.
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().extension() != ".txt";
    EXPECT_EQ(files, 3);
}

TEST_F(RenderCli, RealFile) {
    const fs::path in = fs::path(NH_FIXTURES_DIR) / "real" / "line-10000-sjis-crlf.txt";
    ASSERT_EQ(RunCli("render " + Q(in) + " -o " + Q(dir / "line.png") + " --size 64x48", err), 0);
    ExpectPng(dir / "line.png", 64, 48);
}

struct BadCase {
    const char* name;
    std::string args;   // {in} and {out} are replaced
};

// Every error: exit code 2, one line on stderr, and no output file.
TEST_F(RenderCli, ErrorsLeaveNoFile) {
    const fs::path in = EveryKindFile();
    const BadCase cases[] = {
        {"missing input", "render {dir}/none.txt -o {out}"},
        {"input is a directory", "render {dir} -o {out}"},
        {"no output", "render {in}"},
        {"no input", "render -o {out}"},
        {"size without height", "render {in} -o {out} --size 640x"},
        {"size zero", "render {in} -o {out} --size 0x480"},
        {"size too large", "render {in} -o {out} --size 8193x10"},
        {"size not a number", "render {in} -o {out} --size big"},
        {"size missing", "render {in} -o {out} --size"},
        {"grid not positive", "render {in} -o {out} --grid -5"},
        {"grid not a number", "render {in} -o {out} --grid ten"},
        {"unknown option", "render {in} -o {out} --colour"},
        {"two inputs", "render {in} {in} -o {out}"},
        {"output directory missing", "render {in} -o {dir}/no/such/dir/out.png"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string args = c.args;
        auto replace = [&](const std::string& key, const std::string& value) {
            // The search restarts from the beginning after each replacement, so a value must not
            // contain its own key or the loop would not end.
            for (size_t p; (p = args.find(key)) != std::string::npos;)
                args.replace(p, key.size(), value);
        };
        replace("{in}", Q(in));
        replace("{out}", Q(dir / "out.png"));
        // This path goes in without quotes, because the cases append to it, so it must not contain
        // spaces.
        replace("{dir}", dir.string());
        EXPECT_EQ(RunCli(args, err), 2);
        const std::string msg = Slurp(err);
        EXPECT_FALSE(msg.empty());
        // The usage text may run over several lines. For other messages the first newline must
        // also be the last character, which is what makes them one line.
        if (msg.rfind("usage:", 0) != 0) {
            EXPECT_EQ(msg.rfind("nurihatch-cli: ", 0), 0u) << msg;
            EXPECT_EQ(msg.find('\n'), msg.size() - 1) << "one line: " << msg;
        }
        EXPECT_FALSE(fs::exists(dir / "out.png"));
        EXPECT_FALSE(fs::exists(dir / "out.png.tmp"));
    }
}

// The hover tint keeps texts free as the hatch does: resting on a room's label tints the room
// round it, and --text-islands off gives another picture.
TEST_F(RenderCli, HoverKeepsTextIslandsFreeUnlessTurnedOff) {
    const fs::path in = dir / "label-room.txt";
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the program reads it.
    std::ofstream(in, std::ios::binary)
        << "hq\r\nhs 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100 100\r\n"
           "lg0\r\nly1\r\nlc2\r\nlt1\r\n"
           "0 0 6000 0\r\n6000 0 6000 4000\r\n6000 4000 0 4000\r\n0 4000 0 0\r\n"
           "ch 2500 1800 1 0 \"LIVING\r\n";
    // The hover point is the middle of the default 1024 x 768 picture.
    const std::string base = "render " + in.string() + " --hover 512,384 -o ";
    ASSERT_EQ(RunCli(base + (dir / "on.png").string(), err), 0) << Slurp(err);
    ASSERT_EQ(RunCli(base + (dir / "again.png").string() + " --text-islands on", err), 0);
    ASSERT_EQ(RunCli(base + (dir / "off.png").string() + " --text-islands off", err), 0);
    // Equal bytes show that leaving the option out means on. This relies on rendering the same
    // input to the same bytes every time.
    EXPECT_EQ(Slurp(dir / "on.png"), Slurp(dir / "again.png"));
    EXPECT_NE(Slurp(dir / "on.png"), Slurp(dir / "off.png"));
    EXPECT_EQ(RunCli(base + (dir / "bad.png").string() + " --text-islands maybe", err), 2);
}

}   // namespace

namespace {

// A drawing's file name may hold bytes that decode in no encoding: the file-name codes show
// them, and looking the file up must neither throw nor abort.
TEST_F(RenderCli, UndecodableDrawingFileName) {
    const fs::path in = dir / "odd-name.txt";
    // The byte 0x80 sits in the drawing's name on the file= line, and the text holds %f, so
    // drawing that text has to use the name.
    std::ofstream(in, std::ios::binary)
        << "file=C:\\a\x80.jww\r\nhs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nch 0 0 10 0 \"%f\r\n"
        << "0 0 10 10\r\n";
    EXPECT_EQ(RunCli("render " + Q(in) + " -o " + Q(dir / "a.png") + " --size 64x48", err), 0)
        << Slurp(err);
    EXPECT_TRUE(fs::exists(dir / "a.png"));
    // The hatch command reads the same drawing, so it must also get through the odd name with exit
    // code 0.
    EXPECT_EQ(RunCli("hatch " + Q(in) + " -o " + Q(dir / "out.txt") + " --click 32,24", err), 0)
        << Slurp(err);
}

}   // namespace
