// Whole files: round trips, the files Jw_cad wrote, and hostile input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "drawing/interchange.h"
#include "drawing_test_util.h"
#include "util/textcodec.h"

namespace fs = std::filesystem;

namespace {

// Copies only the first n entries, because a table may be longer than the number of entities it
// holds. n must not exceed the table's size, or the end iterator runs past it.
template <class T>
std::vector<T> Valid(const EntTable<T>& t, int32_t n) {
    return std::vector<T>(t.v.begin(), t.v.begin() + n);
}

// Compares the order list first, then each kind's table cut to its own count. EXPECT rather than
// ASSERT lets one run report each table that differs.
void ExpectSameEntities(const TJGdata& a, const TJGdata& b) {
    auto order = [](const TJGdata& jg) {
        std::vector<TJwwEntNo> v;
        // Block entries are left out of the order because the writer puts none in its output, so
        // only the drawing read from the source text would have them.
        for (int32_t i = 0; i < jg.EntN; ++i)
            if (jg.EntNo[i].yn != kEntBlk) v.push_back(jg.EntNo[i]);
        return v;
    };
    EXPECT_EQ(order(a), order(b));
    // The tables are compared exactly, coordinates included, so an input for this check needs
    // numbers that survive being written as text.
    EXPECT_EQ(Valid(a.EntLine, a.EntLineN), Valid(b.EntLine, b.EntLineN));
    EXPECT_EQ(Valid(a.EntCirc, a.EntCircN), Valid(b.EntCirc, b.EntCircN));
    EXPECT_EQ(Valid(a.EntArc, a.EntArcN), Valid(b.EntArc, b.EntArcN));
    EXPECT_EQ(Valid(a.EntText, a.EntTextN), Valid(b.EntText, b.EntTextN));
    EXPECT_EQ(Valid(a.EntPnt, a.EntPntN), Valid(b.EntPnt, b.EntPntN));
    EXPECT_EQ(Valid(a.EntMark, a.EntMarkN), Valid(b.EntMark, b.EntMarkN));
    EXPECT_EQ(Valid(a.EntDim, a.EntDimN), Valid(b.EntDim, b.EntDimN));
    EXPECT_EQ(Valid(a.EntSld2, a.EntSld2N), Valid(b.EntSld2, b.EntSld2N));
    EXPECT_EQ(Valid(a.EntSld3, a.EntSld3N), Valid(b.EntSld3, b.EntSld3N));
    EXPECT_EQ(Valid(a.EntSld4, a.EntSld4N), Valid(b.EntSld4, b.EntSld4N));
    EXPECT_EQ(Valid(a.EntSldC, a.EntSldCN), Valid(b.EntSldC, b.EntSldCN));
    EXPECT_EQ(Valid(a.EntSldE, a.EntSldEN), Valid(b.EntSldE, b.EntSldEN));
    EXPECT_EQ(Valid(a.EntSldO, a.EntSldON), Valid(b.EntSldO, b.EntSldON));
    EXPECT_EQ(Valid(a.EntSldG, a.EntSldGN), Valid(b.EntSldG, b.EntSldGN));
}

// Jw_cad reads the output with the drawing's own header, so the second reading gets it too.
const std::u16string kHeader =
    u"hs 100 100 50 100 100 100 100 100 100 100 100 100 100 100 100 100\n"
    u"hcw 2 2.5 3 4 5 6 7 8 9 10\nhch 2 2.5 3 4 5 6 7 8 9 10\n"
    u"hcd 0 0 0.5 0.5 0.5 0.5 1 1 1 1\nhcc 1 1 2 2 3 3 4 4 5 5\n";

// State lines such as lg, lc and cn are mixed with the entities so that the writer has to repeat
// each change at the right place. The coordinates in the last line test number formatting:
// 123456.789012345 has 15 significant digits and must come back as the same double.
const std::u16string kEveryKind =
    u"lg0\nly0\nlc2\nlt1\nlw3\n"
    u"0 0 100 0\nz1\n0 10 100 10\n"
    u"lc101\nlt31\nci 50 50 25\nci 50 50 25 10 350 0.5 30\n"
    u"pl\n0 0 10 0\n10 0 10 10\nz2\n10 10 0 0\n#\n"
    u"lg2\nly5\ncn3\ncc4\ncn\"$<ＭＳ 明朝>\nch 1 2 3 4 \"洋室　６畳 \"quoted\"\n"
    u"cn0 2.5 3.5 0.25 6\ncv 5 6 0 -1 \"縦書き\nc2 5 6 1 0 \"^@BMimage.bmp,10,20\n"
    u"pn4\npt 7 8\nz5\npt 9 10 2.5 45 3\n"
    u"lc3\nlt2\nmsg\n0 -10 100 -10\ncn2\ncs 50 -8 1 0 \"100\n"
    u"BL 3 3 door\n"
    u"lc10 16711680\nlw0\nsl 0 0 1 1\nsl 0 0 1 0 1 1\nsl 0 0 2 0 2 2 0 2\n"
    u"lc5\nsc 0 0 5 1 0 0 3.14159 100\nse 0 0 5 0.5 0.1 0 3.14159 0\n"
    u"so 0 0 5 1 0 0 6.28318 2\nsg 0 0 5 1 0 0 6.28318 1.5\n"
    u"lg15\nlyF\nlc9\nlt9\n1e-5 -2.5e+20 123456.789012345 0.1\n";

TEST(RoundTrip, EveryKindReadWrittenAndReadAgainIsTheSame) {
    auto a = ReadDrawing(kHeader + kEveryKind);
    // The 22 entries are 6 plain lines (3 of them inside "pl"), 2 "ci", 3 texts, 2 "pt", 1
    // dimension, 1 "BL", 3 "sl" and one each of "sc", "se", "so" and "sg". The line and the "cs"
    // text after "msg" together make the single dimension. A new kind added to the text changes
    // this number.
    ASSERT_EQ(a->EntN, 22);
    a->S_Init();
    auto lines = WrittenLines(*a);
    // The opening "hd" is checked and then removed, so that the second input has the same shape as
    // the first: the header, then the entities.
    ASSERT_EQ(lines.front(), u"hd");
    lines.erase(lines.begin());
    auto b = ReadDrawing(kHeader + JoinLines(lines));
    ExpectSameEntities(*a, *b);
    EXPECT_EQ(b->EntBlkN, 0);
}

// A folder for one test, emptied on creation and deleted with its contents at the end of the
// scope. The process id and test name in its path keep parallel runs apart. Two objects alive in
// the same test would share the folder, and the second constructor would wipe the first one's
// files.
struct TempDir {
    fs::path dir;
    TempDir() {
        // current_test_info() is null outside a running test, so a TempDir can only be created
        // from a test body or something it calls.
        dir = fs::path(::testing::TempDir()) /
              ("nh_file_" + std::to_string(getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TempDir() { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, so it is flushed and closed at the semicolon, before the
        // caller can open the path. Binary mode keeps CR LF and odd bytes as given, and an
        // existing file of that name is replaced.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

std::string Slurp(const fs::path& p) {
    std::string s;
    // A failed read marks the test as failed but does not stop it, since ASSERT cannot be used in
    // a function that returns a value.
    EXPECT_TRUE(ReadFileBytes(p, s)) << p;
    return s;
}

// Reads a file as the tool does at start and writes it as OK does; returns the bytes written.
std::string PassThrough(const fs::path& in, const fs::path& out, TJGdata& jg) {
    EXPECT_EQ(ReadInterchangeFile(jg, in), ReadOutcome::Read);
    EXPECT_TRUE(WriteInterchangeFile(jg, out).Ok());
    return Slurp(out);
}

const fs::path kReal = fs::path(NH_FIXTURES_DIR) / "real";

TEST(RealFiles, LineWrittenByJwcad) {
    TempDir t;
    TJGdata jg;
    const std::string out = PassThrough(kReal / "line-10000-sjis-crlf.txt", t.dir / "out.txt", jg);
    EXPECT_FALSE(jg.MojiCode);
    EXPECT_EQ(jg.LGrpScale[7], 100);
    EXPECT_EQ(jg.Mojisyu[9].mc, 5);   // right-aligned "hcc" values
    EXPECT_EQ(jg.Mojisyu[10].mh, 10);
    EXPECT_EQ(jg.CurFont, u"<ＭＳ ゴシック>");
    EXPECT_EQ(jg.CurMjs, 2);
    // Exact comparison is intended: the reader must arrive at the same double as the compiler does
    // for this literal.
    EXPECT_EQ(jg.AreaX1, 7306.10278372591);
    EXPECT_EQ(jg.ZumenFile, u"");
    ASSERT_EQ(jg.EntN, 1);
    EXPECT_EQ(jg.EntLine[0].x1, -5000);   // the line written with a leading blank
    EXPECT_EQ(jg.EntLine[0].att.Col, 2);
    // None of the header values come back. The output is "hd", the state the line needs and the
    // line itself, without its leading blank.
    EXPECT_EQ(out, "hd\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\n-5000 0 5000 0\r\n");
}

TEST(RealFiles, HeadersPointsAndFreeTextKind) {
    TJGdata hdr, pts, rng;
    // ASSERT stops the test here, since the checks below would otherwise run on drawings that were
    // never filled.
    ASSERT_TRUE(hdr.OpenTempFile(kReal / "header-only.txt"));
    ASSERT_TRUE(pts.OpenTempFile(kReal / "header-points-free-text.txt"));
    ASSERT_TRUE(rng.OpenTempFile(kReal / "header-range-points.txt"));

    EXPECT_EQ(hdr.CurLGrp, 2);
    EXPECT_EQ(hdr.CurLay, 6);
    EXPECT_EQ(hdr.LGrpScale[0], 250);
    EXPECT_EQ(hdr.Mojisyu[10].mw, 6);
    EXPECT_EQ(hdr.EntN, 0);

    EXPECT_EQ(pts.IPointN, 4);
    EXPECT_EQ(pts.IPoints[1], (TJwwIndPoint{true, 34262.8515141222, 19199.8914568925, 1}));
    EXPECT_EQ(pts.IPoints[2].sta, 0);
    EXPECT_EQ(pts.IPoints[2].x, -40496.8595011236);
    // Kind 0 is the free size, whose width, height, spacing and colour are held in the CurMjs
    // fields and not in the Mojisyu table.
    EXPECT_EQ(pts.CurMjs, 0);
    EXPECT_EQ(std::make_tuple(pts.CurMjsW, pts.CurMjsH, pts.CurMjsD, pts.CurMjsC),
              std::make_tuple(3.0, 3.0, 0.5, 2));

    EXPECT_EQ(rng.IPointN, 9);
    // Index 11 is in use although the count is 9, so IPointN is the number of points present and
    // not a bound for looping over IPoints.
    EXPECT_EQ(rng.IPoints[11].y, 21250.5480255399);
    EXPECT_EQ(rng.AreaX1, -190002.623126338);
    EXPECT_EQ(rng.LGrpScale[15], 600);
    EXPECT_EQ(rng.Mojisyu[9].mw, 1.5);

    // A header-only drawing goes back as the current layer group and layer.
    hdr.S_Init();
    EXPECT_EQ(WrittenLines(hdr), (std::vector<std::u16string>{u"hd", u"lg2", u"ly6"}));
}

TEST(Files, UndecodableBytesComeBackUnchanged) {
    TempDir t;
    // 0xFF is no Shift_JIS byte; 0x82 at the end lacks its trail byte.
    const std::string text =
        "lg0\r\nly0\r\ncn1\r\ncc0\r\ncn\"$<\x82\x6C\x82\x72 \x83\x53>\r\n"
        "ch 0 0 1 0 \"a\xFF\x93\xFA b\x82\r\n";
    TJGdata jg;
    const std::string out = PassThrough(t.Write("in.txt", text), t.dir / "out.txt", jg);
    EXPECT_EQ(out, "hd\r\n" + text);
}

// A lead byte read alone (before the text's quote) and written before a byte that can follow
// it joins that byte on the next reading, here into an NEC code that Windows writes as the IBM
// one: the first write already gives the bytes of every later one.
TEST(Files, LoneLeadByteIsWrittenAsItReadsBack) {
    TempDir t;
    // In the second case 0x88 cannot pair with the quote (0x22) and is read alone. Written
    // directly before 0x9F, it forms the pair 88 9F, which is one kanji on the next reading. In
    // the others the third lead byte is left over after a pair, and "c" (0x63) or "A" (0x41) is a
    // valid trail byte for it.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"joins an NEC code", "ch 0 0 1 0 \xEE\xEE\xEE\"c2\r\n"},
        {"joins a kanji", "ch 0 0 1 0 \x88\"\x9F\r\n"},
        {"after a pair", "ch 0 0 1 0 \x81\x81\x81\"A\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata first, second;
        const std::string once = PassThrough(t.Write("in.txt", c.text), t.dir / "once.txt", first);
        const std::string twice = PassThrough(t.dir / "once.txt", t.dir / "twice.txt", second);
        // Equality with the input is not expected, only that a second pass changes nothing more.
        EXPECT_EQ(twice, once);
        ASSERT_EQ(second.EntTextN, 1);
        // The first reading may hold the lone byte and its follower as separate characters.
        // Encoding and decoding that string gives the joined form that the second reading must
        // hold.
        EXPECT_EQ(second.EntText[0].st, DecodeAnsi(EncodeAnsi(first.EntText[0].st)));
    }
}

TEST(Files, Utf8WithMarkStaysUtf8) {
    TempDir t;
    const std::string text =
        "\xEF\xBB\xBFlg0\r\nly0\r\ncn1\r\ncc0\r\ncn\"$<MS>\r\n"
        "ch 0 0 1 0 \"\xE6\x97\xA5\xF0\x9F\x98\x80\xC0\r\n";
    TJGdata jg;
    const std::string out = PassThrough(t.Write("in.txt", text), t.dir / "out.txt", jg);
    EXPECT_TRUE(jg.MojiCode);
    // Three UTF-16 units are compared: one for 日 and two for the surrogate pair of the emoji. The
    // stray byte 0xC0 after them is covered by the byte comparison below.
    EXPECT_EQ(jg.EntText[0].st.substr(0, 3), u"日😀");
    // substr(3) skips the input's mark, because "hd" goes between the mark and the first line.
    EXPECT_EQ(out, "\xEF\xBB\xBFhd\r\n" + text.substr(3));
}

TEST(Files, FailedWriteLeavesWhatWasThere) {
    // Each target cannot be replaced by a file; whatever is there stays, and nothing is added.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;   // what stands at the target beforehand
        bool folder;                                 // the target is a folder afterwards
    } cases[] = {
        {"in a folder that does not exist", [](const fs::path&) {}, false},
        {"an empty folder in its place", [](const fs::path& p) { fs::create_directory(p); }, true},
        {"a folder with a file in its place",
         [](const fs::path& p) {
             fs::create_directory(p);
             std::ofstream(p / "keep.txt") << "kept";
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop, so each case starts with an empty folder and the last one's
        // leftovers are gone before the listing.
        TempDir t;
        const fs::path target = c.folder ? t.dir / "out.txt" : t.dir / "missing-dir" / "out.txt";
        c.make(target);
        std::vector<fs::path> before;
        for (const auto& e : fs::recursive_directory_iterator(t.dir)) before.push_back(e.path());
        TJGdata jg;
        jg.SendMem(u"hd");
        EXPECT_FALSE(jg.SaveTempFile(target));
        std::vector<fs::path> after;
        for (const auto& e : fs::recursive_directory_iterator(t.dir)) after.push_back(e.path());
        // Directory iteration has no defined order, so both listings are sorted before they are
        // compared. A leftover temporary file or a newly created "missing-dir" would show up as an
        // extra path.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
        EXPECT_EQ(fs::is_directory(target), c.folder);
    }
}

// A drawing several times the writer's block: curves ("pl" blocks) whose attributes change
// often, so that blocks meet the points where bytes are handed on, texts in each encoding.
// What reaches the file is what the whole text is; Esc halfway leaves the file as it was.
TEST(Files, ALargeDrawingStreamsTheSameBytesAndEscLeavesTheFileAlone) {
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Shift_JIS");
        std::string text = utf8 ? "\xEF\xBB\xBFhq\r\n" : "hq\r\n";
        const std::string room = utf8 ? "\xE6\xB4\x8B\xE5\xAE\xA4" : "\x97\x6D\x8E\xBA";   // 洋室
        for (int i = 0; i < 400000; ++i) {
            const std::string n = std::to_string(i);
            // In each group of seven, i % 7 == 0 sets a colour and opens a curve, and 3 closes it,
            // so the curve holds the coordinate lines of 0, 1 and 2. The other four lines stand
            // alone, with a text before that of 5. As i grows by 7 between curves, i % 9 runs 0,
            // 7, 5, 3 and so on, and the colour differs from one curve to the next.
            switch (i % 7) {
                case 0: text += "lc" + std::to_string(i % 9) + "\r\npl\r\n"; break;
                case 3: text += "#\r\n"; break;
                case 5: text += "ch " + n + " 5 1 0 \"" + room + n + "\r\n"; break;
                default: break;
            }
            text += n + ".25 " + n + " -" + n + " 1e-3\r\n";
        }
        TempDir t;
        const fs::path in = t.Write("in.txt", text);
        TJGdata jg;
        ASSERT_EQ(ReadInterchangeFile(jg, in), ReadOutcome::Read);
        const std::string whole = InterchangeText(jg);
        // More than 12 MiB (12,582,912 bytes) is required, so that shrinking the input cannot
        // quietly turn this into a test of a single block.
        ASSERT_GT(whole.size(), size_t(12) << 20);
        const fs::path out = t.dir / "out.txt";
        ASSERT_TRUE(WriteInterchangeFile(jg, out).Ok());
        // A plain == inside EXPECT_TRUE keeps a failure from printing two texts of many megabytes.
        EXPECT_TRUE(Slurp(out) == whole) << "the streamed file differs from the text";

        const std::string before = Slurp(out);
        int polls = 0;
        // The callback answers false 2500 times and true from the 2501st poll on, so the stop
        // falls after writing has begun. If the writer came to poll less often than that, the
        // write would finish and the outcome below would not be Interrupted.
        const WriteResult r =
            WriteInterchangeFile(jg, out, {.escDown = [&] { return ++polls > 2500; }});
        EXPECT_EQ(r.outcome, WriteOutcome::Interrupted);
        EXPECT_TRUE(Slurp(out) == before);
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(t.dir)) files += e.is_regular_file();
        // The two files are in.txt and out.txt.
        EXPECT_EQ(files, 2u) << "a temporary file was left";
        // Producing the text again after the stop shows that the interrupted run left no
        // half-advanced state in the drawing.
        EXPECT_TRUE(InterchangeText(jg) == whole) << "a stopped write changed what is written next";
    }
}

TEST(HostileInput, NeverCrashesAndKeepsWhatItCan) {
    TempDir t;
    std::string manyFields = "hrgb";
    for (int i = 0; i < 10000; ++i) manyFields += " " + std::to_string(i);
    std::string longLine = "ch 0 0 1 0 \"" + std::string(1 << 20, 'x');
    std::string truncatedUtf16 = "\xFF\xFE";
    // Each unit is written low byte first, to match the FF FE mark. Only "0 0 1 1" is a complete
    // line; the rest ends after two coordinates and half a unit, so one line entity is expected.
    for (char16_t c : std::u16string(u"0 0 1 1\n0 0")) {
        truncatedUtf16 += static_cast<char>(c & 0xFF);
        truncatedUtf16 += static_cast<char>(c >> 8);
    }
    truncatedUtf16 += '2';   // ends on half a code unit
    // These are values that overflow, are malformed or, like 2147483648, lie one above the largest
    // int32_t.
    std::string numbers = "1e999 nan --5 2147483648\nci 0 0 1e999\npt -- +7\nlc2147483648\n";
    // The explicit lengths 9 and 4 are needed because a string built from a bare literal would end
    // at the first NUL. The first and last lines count as entities and the line of NULs gives
    // none, hence 2.
    std::string nul = std::string("0 0 1\0 1\n", 9) + std::string("\0\0\0\n", 4) + "0 0 2 2\n";

    auto none = [](const TJGdata&) {};
    struct {
        const char* name;
        std::string bytes;
        std::function<void(const TJGdata&)> check;
    } files[] = {
        {"many-fields", manyFields + "\n0 0 1 1\n",
         [](const TJGdata& jg) {
             // Value i lands in RGB[i + 1], so 355 is at index 356. The line count after it shows
             // that reading goes on normally past the overlong line.
             EXPECT_EQ(jg.RGB[356], 355);   // the rest of the 10,000 values is ignored
             EXPECT_EQ(jg.EntLineN, 1);
         }},
        {"long-line", longLine + "\n",
         [](const TJGdata& jg) { EXPECT_EQ(jg.EntText[0].st.size(), 1u << 20); }},
        {"utf16", truncatedUtf16, [](const TJGdata& jg) { EXPECT_EQ(jg.EntLineN, 1); }},
        {"numbers", numbers,
         [](const TJGdata& jg) {
             // Not numbers: each reads as 0, and the short lines still count their fields.
             ASSERT_EQ(jg.EntLineN, 1);
             EXPECT_EQ(jg.EntLine[0].x1, 0);
             ASSERT_EQ(jg.EntCircN, 1);
             EXPECT_EQ(jg.EntCirc[0].cr, 0);
             // A leading plus sign is accepted, while the "--" before it reads as 0.
             EXPECT_EQ(jg.EntPnt[0].py, 7);
             EXPECT_EQ(jg.CurCol, 0);
         }},
        {"nul", nul, [](const TJGdata& jg) { EXPECT_EQ(jg.EntLineN, 2); }},
        {"empty", "", none},
        {"only-blanks", "   \r\n\t\r\n", none},
        {"lone-mark", "\xEF\xBB\xBF", [](const TJGdata& jg) { EXPECT_TRUE(jg.MojiCode); }},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        TJGdata jg;
        std::string out = PassThrough(t.Write(f.name, f.bytes), t.dir / "out", jg);
        // Output for a drawing with MojiCode set begins with the three-byte UTF-8 mark, which has
        // to go before the first line can be compared.
        if (jg.MojiCode) out.erase(0, 3);
        // This holds for each input, even the empty one: a drawing without entities is still
        // written with its "hd" line.
        EXPECT_EQ(out.substr(0, 4), "hd\r\n");
        f.check(jg);
    }
}

TEST(HostileInput, DirectoryOrMissingFileGivesAnEmptyDrawing) {
    TempDir t;
    for (const fs::path& p : {t.dir, t.dir / "nope.txt"}) {
        TJGdata jg;
        // A failed open returns false and leaves the new drawing without entities and with
        // MojiCode unset, so a caller can go on with it as an empty one.
        EXPECT_FALSE(jg.OpenTempFile(p)) << p;
        EXPECT_EQ(jg.EntN, 0);
        EXPECT_FALSE(jg.MojiCode);
    }
}

}   // namespace
