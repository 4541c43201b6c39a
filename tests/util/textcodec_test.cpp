/*
 * Checks that text files can be read and written back without losing bytes, whatever their
 * encoding or damage. The rule behind most cases is that a byte which cannot be decoded becomes a
 * lone low surrogate, 0xDC00 plus the byte, and the encoders turn U+DC80 to U+DCFF back into that
 * byte. Decoding takes a byte-order mark off the text, so the tests put it back before comparing
 * bytes. The later tests cover line splitting and file access in a temporary directory, and the
 * last one takes a real Shift-JIS file through reading, decoding, splitting and encoding.
 */
#include "util/textcodec.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "codepage/codepage.h"

namespace fs = std::filesystem;

namespace {

// Results are compared as hex dumps because broken text cannot be printed reliably.
std::string Hex(std::string_view bytes) {
    std::string out;
    // Two digits, the space and the terminator fill the buffer exactly. The unsigned loop variable
    // keeps 0xFF from being widened to FFFFFFFF.
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    return out;
}

std::string HexUnits(std::u16string_view text) {
    std::string out;
    char buf[8];
    for (char16_t c : text) {
        std::snprintf(buf, sizeof buf, "%04X ", unsigned(c));
        out += buf;
    }
    return out;
}

// Puts back the mark that DecodeText removes. Every encoding other than Utf8Bom falls through to
// EncodeAnsi, UTF-16 included, so the round trips below use this for marked UTF-8 only.
std::string Encode(std::u16string_view text, TextEncoding enc) {
    return enc == TextEncoding::Utf8Bom ? "\xEF\xBB\xBF" + EncodeUtf8(text) : EncodeAnsi(text);
}

// "ＭＳ ゴシック" in code page 932.
const std::string kMsGothicSjis = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
// The letters are full-width, but the space between the words is the ASCII one. The test on the
// real file looks for this name as well.
const std::u16string kMsGothic = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";

// --- code page 932 -----------------------------------------------------------------------

TEST(AnsiCodePage, DecodesShiftJis) {
    EXPECT_EQ(DecodeAnsi(kMsGothicSjis), kMsGothic);
    EXPECT_EQ(EncodeAnsi(kMsGothic), kMsGothicSjis);
    // Backslash and tilde stay ASCII; half-width katakana are single bytes.
    EXPECT_EQ(DecodeAnsi("C:\\a~b\xB1\xDF"), u"C:\\a~b\uFF71\uFF9F");
    // A trail byte may be an ASCII letter: 0x82 0x6C is one character, not 0x82 + 'l'.
    EXPECT_EQ(DecodeAnsi("a\x82\x6C"
                         "b"),
              u"a\uFF2D"
              u"b");
}

// When a pair fails, only its first byte is escaped and decoding goes on at the next byte. That is
// why 0x82 before a line end leaves the CR LF whole, and why 0x82 0xFF still lets the character
// after it be found.
TEST(AnsiCodePage, UndecodableBytesBecomeEscapes) {
    const struct {
        std::string bytes;
        std::u16string want;
    } cases[] = {
        {"abc\x82\r\n", u"abc\xDC82\r\n"},   // lead byte before a line end
        {"abc\x82", u"abc\xDC82"},           // lead byte at the very end
        {"\xFF", u"\xDCFF"},
        {"\xA0", u"\xDCA0"},
        {"\x80", u"\xDC80"},
        {"\xFD\xFE", u"\xDCFD\xDCFE"},
        {"\x82\x20"
         "x",
         u"\xDC82 x"},                                 // invalid trail byte
        {"\x82\xFF\x82\xA0", u"\xDC82\xDCFF\u3042"},   // the next character is still found
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexUnits(DecodeAnsi(c.bytes)), HexUnits(c.want)) << Hex(c.bytes);
        EXPECT_EQ(Hex(EncodeAnsi(c.want)), Hex(c.bytes));
    }
}

// One character costs one question mark, so a surrogate pair gives a single "?" and not two.
// Unlike the escapes U+DC80 to U+DCFF, other lone surrogates stand for no byte and are lost in the
// same way.
TEST(AnsiCodePage, UnrepresentableCharactersBecomeQuestionMarks) {
    const struct {
        std::u16string text;
        std::string want;
    } cases[] = {
        {u"\u00E9", "?"},
        {u"a\U0001F600"
         u"b",
         "a?b"},
        {u"\xD800"
         u"a",
         "?a"},
        {u"\xDE00", "?"},
        {u"a\xD800", "a?"},
        {u"\u00E9\u3042", "?\x82\xA0"},
        // a high surrogate followed by U+DC80 is a pair, not a lone escape
        {u"\xD800\xDC80", "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(EncodeAnsi(c.text)), Hex(c.want)) << HexUnits(c.text);
}

TEST(AnsiCodePage, DuplicateCodesKeepTheCharacter) {
    // NEC and IBM extensions share characters; writing back picks one code for each, which
    // must read as the same character again.
    for (std::string bytes : {"\x87\x90", "\xED\x40", "\xFA\x4A", "\xEE\xF9"}) {
        const std::u16string text = DecodeAnsi(bytes);
        ASSERT_EQ(text.size(), 1u) << Hex(bytes);
        // A unit in the surrogate range would mean that the bytes had been escaped instead of
        // decoded.
        EXPECT_FALSE(text[0] >= 0xD800 && text[0] <= 0xDFFF) << Hex(bytes);
        // The characters are compared, not the bytes, since encoding may choose the other code of
        // the same character.
        EXPECT_EQ(DecodeAnsi(EncodeAnsi(text)), text) << Hex(bytes);
    }
}

TEST(AnsiCodePage, CodesWithNoWayBackStayBytes) {
    // Codes Windows does not assign, which glibc still decodes to a character it cannot
    // encode, and a lead byte without its trail: all come back byte for byte.
    for (std::string bytes : {"\xEE\xEE\xFB", "\xEE\xED", "a\xEE\xEE\x82\xA0", "\xEE\xEEz"}) {
        const std::u16string text = DecodeAnsi(bytes);
        EXPECT_EQ(Hex(EncodeAnsi(text)), Hex(bytes)) << HexUnits(text);
    }
    // Both bytes of the code get an escape of their own, and the valid character before them is
    // not disturbed.
    EXPECT_EQ(DecodeAnsi("\x82\xA0\xEE\xEE"), u"あ\xDCEE\xDCEE");
}

TEST(AnsiCodePage, RandomBytesComeBackUnchanged) {
    // Lead bytes of the duplicate codes (0x87, 0xED, 0xEE, 0xFA..0xFC) are left out: those
    // come back as the other code of the same character (see above).
    std::string pool;
    for (int b = 0; b < 256; ++b)
        if (b != 0x87 && b != 0xED && b != 0xEE && b < 0xFA) pool += char(b);
    // The loop above stops below 0xFA, so these three are added back: they lead no character and
    // must come through as escapes.
    for (int b : {0xFD, 0xFE, 0xFF}) pool += char(b);
    const uint32_t seed = 932;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1), len(0, 40);
    for (int round = 0; round < 5000; ++round) {
        // The pool contains the zero byte, so the text is built by length and not as a C string.
        std::string bytes(len(rng), '\0');
        for (auto& b : bytes) b = pool[pick(rng)];
        const std::u16string text = DecodeAnsi(bytes);
        ASSERT_EQ(Hex(EncodeAnsi(text)), Hex(bytes))
            << "seed " << seed << " round " << round << " text " << HexUnits(text);
    }
}

// --- byte-order marks and round trips -----------------------------------------------------

TEST(DecodeText, ChoosesTheEncodingByTheMark) {
    const struct {
        // Rows with a zero byte give their length explicitly, because a plain literal would end at
        // the first zero. The mark counts at the start only: after the letter a, the same three
        // bytes are ordinary code page 932 input.
        std::string bytes;
        TextEncoding enc;
        std::u16string want;
    } cases[] = {
        {"\xEF\xBB\xBF"
         "a\xE3\x81\x82",
         TextEncoding::Utf8Bom, u"a\u3042"},
        {std::string("\xFF\xFE"
                     "a\0B\x30",
                     6),
         TextEncoding::Utf16LE, u"a\u3042"},
        {std::string("\xFE\xFF\0a\x30\x42", 6), TextEncoding::Utf16BE, u"a\u3042"},
        {std::string("\xFF\xFE"
                     "=\xD8\0\xDE",
                     6),
         TextEncoding::Utf16LE, u"\U0001F600"},
        {"\xEF\xBB\xBF", TextEncoding::Utf8Bom, u""},
        {"\xFF\xFE", TextEncoding::Utf16LE, u""},
        {"", TextEncoding::Ansi, u""},
        // half a mark is just bytes; 0xEF 0xBB is no character, so both stay bytes
        {"\xEF\xBB", TextEncoding::Ansi, u"\xDCEF\xDCBB"},
        {"a\xEF\xBB\xBF", TextEncoding::Ansi, u"a\xDCEF\xDCBB\uFF7F"},
        {"\x82\xA0", TextEncoding::Ansi, u"\u3042"},
        // an odd final byte is kept as an escape when it can be one, else dropped
        {std::string("\xFF\xFE"
                     "A\0\x82",
                     5),
         TextEncoding::Utf16LE, u"A\xDC82"},
        {std::string("\xFE\xFF\0A"
                     "B",
                     5),
         TextEncoding::Utf16BE, u"A"},
        {std::string("\xFF\xFE\x41", 3), TextEncoding::Utf16LE, u""},
    };
    for (const auto& c : cases) {
        // Starts with an encoding other than the expected one, so that a DecodeText which leaves
        // enc unset cannot pass by chance.
        TextEncoding enc = TextEncoding::Utf16BE;
        if (c.enc == TextEncoding::Utf16BE) enc = TextEncoding::Ansi;
        EXPECT_EQ(HexUnits(DecodeText(c.bytes, enc)), HexUnits(c.want)) << Hex(c.bytes);
        EXPECT_EQ(enc, c.enc) << Hex(c.bytes);
    }
}

TEST(DecodeText, Utf8WithInvalidBytesRoundTrips) {
    const struct {
        std::string body;
        // Each byte of a broken sequence gets its own escape: E3 81 becomes two units, where
        // Utf8ToUtf16 would merge them into one U+FFFD and lose the bytes. Encoded surrogates have
        // to be refused as well. ED B2 80 would otherwise decode to U+DC80 and be written back as
        // the single byte 80.
        std::u16string want;
    } cases[] = {
        {"a\x80"
         "b",
         u"a\xDC80"
         u"b"},
        {"\xC0\xAF", u"\xDCC0\xDCAF"},             // overlong '/'
        {"\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},   // overlong, three bytes
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},   // encoded surrogate
        {"\xE3\x81", u"\xDCE3\xDC81"},             // cut off at the end
        {"\xE3\x81"
         "A",
         u"\xDCE3\xDC81"
         u"A"},
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},   // above U+10FFFF
        {"\xF0\x9F\x98\x80\x80", u"\U0001F600\xDC80"},       // escape right after a pair
        {"\xFF\xFE", u"\xDCFF\xDCFE"},
        {"\xC3\xA9\xE3\x81\x82\xF4\x8F\xBF\xBF", u"\u00E9\u3042\U0010FFFF"},
    };
    for (const auto& c : cases) {
        TextEncoding enc;
        // Without the mark in front, the body would be decoded as code page 932. With it, the row
        // FF FE is content and no longer a UTF-16 mark.
        const std::string bytes = "\xEF\xBB\xBF" + c.body;
        const std::u16string text = DecodeText(bytes, enc);
        ASSERT_EQ(enc, TextEncoding::Utf8Bom);
        EXPECT_EQ(HexUnits(text), HexUnits(c.want)) << Hex(c.body);
        EXPECT_EQ(Hex(Encode(text, enc)), Hex(bytes));
    }
}

TEST(DecodeText, RandomUtf8BytesComeBackUnchanged) {
    const uint32_t seed = 65001;
    std::mt19937 rng(seed);
    // Mostly bytes that start or continue sequences, so that valid and broken ones mix.
    const std::string pool =
        "aZ\r\n\x7F\x80\x81\xA0\xBF\xC0\xC2\xC3\xDF\xE0\xE3\xED\xEF\xF0\xF4\xF5\xFF";
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1), len(0, 24);
    for (int round = 0; round < 5000; ++round) {
        std::string bytes = "\xEF\xBB\xBF";
        // The length is drawn once, before the bytes, and may be 0, which leaves the mark alone.
        for (size_t n = len(rng); n > 0; --n) bytes += pool[pick(rng)];
        TextEncoding enc;
        const std::u16string text = DecodeText(bytes, enc);
        ASSERT_EQ(Hex(Encode(text, enc)), Hex(bytes)) << "seed " << seed << " round " << round;
    }
}

// Pairs have to be recognised before escapes. In D800 DC80 the second unit looks like the escape
// of 0x80, yet the two are U+10080 and take four bytes. Outside a pair, U+DC7F and U+DD00 lie just
// beyond the escape range and become "?".
TEST(EncodeUtf8, EscapesSurrogatesAndPairs) {
    const struct {
        std::u16string text;
        std::string want;
    } cases[] = {
        {u"\xDC80\xDCFF", "\x80\xFF"},
        {u"\xD800"
         u"a",
         "?a"},
        {u"\xDC7F", "?"},   // below the escape range
        {u"\xDD00", "?"},
        {u"\xD800\xDC80", "\xF0\x90\x82\x80"},   // a real pair, not an escape
        {u"\u3042\U0001F600", "\xE3\x81\x82\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(EncodeUtf8(c.text)), Hex(c.want)) << HexUnits(c.text);
}

// --- lines --------------------------------------------------------------------------------

TEST(SplitLines, AllThreeTerminators) {
    const struct {
        std::u16string text;
        // A terminator ends a line and does not separate two, so "a\n" is one line and the empty
        // text has none, while "\n" alone is one empty line. CR LF counts once, but LF CR is two
        // terminators: "a\r\r\nb" splits after the lone CR and again after the CR LF. Blanks and
        // tabs stay in the line.
        std::vector<std::u16string> want;
    } cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\nb\rc", {u"a", u"b", u"c"}},
        {u"a\r\n", {u"a"}},
        {u"a\n", {u"a"}},
        {u"a\r", {u"a"}},
        {u"\n", {u""}},
        {u"\r\n\r\n", {u"", u""}},
        {u"a\r\r\nb", {u"a", u"", u"b"}},
        {u"a\n\rb", {u"a", u"", u"b"}},
        {u"a\n\n", {u"a", u""}},
        {u" x \t\r\n", {u" x \t"}},
    };
    for (const auto& c : cases) {
        const auto lines = SplitLines(c.text);
        std::vector<std::u16string> got(lines.begin(), lines.end());
        EXPECT_EQ(got, c.want) << HexUnits(c.text);
    }
}

// --- files --------------------------------------------------------------------------------

class FileTest : public ::testing::Test {
protected:
    // The process id and the test name keep tests apart when several run at once. The directory is
    // removed first, since a crashed run whose process id has come round again may have left files
    // there.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("nh_textcodec_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Runs even when a failed ASSERT has left the test body early, so the directory does not stay
    // behind.
    void TearDown() override { fs::remove_all(dir_); }

    // Lists what lies directly in the test directory, which exposes a forgotten temporary file.
    // Directory iteration has no defined order, hence the sort.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(FileTest, ReadFileBytes) {
    // The old content shows whether a failed read clears the output or leaves stale data for the
    // caller.
    std::string out = "stale";
    EXPECT_FALSE(ReadFileBytes(dir_ / "missing.txt", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ReadFileBytes(dir_, out));

    // A zero byte, a CR LF and 0xFF would reveal C-string handling or text mode, and the 200000
    // further bytes make the file far too long for a single small buffer.
    const std::string bytes = std::string("a\0b\r\n\xFF", 6) + std::string(200000, 'x');
    ASSERT_TRUE(WriteFileAtomic(dir_ / "f.bin", bytes));
    ASSERT_TRUE(ReadFileBytes(dir_ / "f.bin", out));
    EXPECT_EQ(out, bytes);

    ASSERT_TRUE(WriteFileAtomic(dir_ / "empty", ""));
    out = "stale";
    // An empty file is a success and a missing one a failure, although both leave the output
    // empty. Only the return value tells them apart.
    EXPECT_TRUE(ReadFileBytes(dir_ / "empty", out));
    EXPECT_TRUE(out.empty());
}

TEST_F(FileTest, WriteFileAtomicReplacesAndLeavesNoTemporaryFile) {
    const fs::path target = dir_ / "JWC_TEMP.TXT";
    ASSERT_TRUE(WriteFileAtomic(target, "first version, rather long\r\n"));
    // The second content is shorter than the first, so writing over the old file without
    // truncating it would leave a tail behind.
    ASSERT_TRUE(WriteFileAtomic(target, "hq\r\n"));
    std::string out;
    ASSERT_TRUE(ReadFileBytes(target, out));
    EXPECT_EQ(out, "hq\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST_F(FileTest, WriteFileAtomicFailsCleanly) {
    // Missing parent directories are an error and are not created on the way.
    EXPECT_FALSE(WriteFileAtomic(dir_ / "no" / "such" / "dir" / "JWC_TEMP.TXT", "hd\r\n"));
    EXPECT_FALSE(fs::exists(dir_ / "no"));

    // A directory in the way of the target: it stays, and no temporary file is left beside it.
    fs::create_directory(dir_ / "JWC_TEMP.TXT");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // write is tried. Its presence later shows that the directory was not emptied or replaced.
    std::ofstream(dir_ / "JWC_TEMP.TXT" / "inside") << "keep";
    EXPECT_FALSE(WriteFileAtomic(dir_ / "JWC_TEMP.TXT", "hd\r\n"));
    EXPECT_TRUE(fs::is_directory(dir_ / "JWC_TEMP.TXT"));
    EXPECT_TRUE(fs::exists(dir_ / "JWC_TEMP.TXT" / "inside"));
    EXPECT_EQ(Names(), std::vector<std::string>{"JWC_TEMP.TXT"});
}

// --- a file Jw_cad wrote ------------------------------------------------------------------

fs::path RealFixture(const char* name) {
    // Returns the first existing match, or an empty path when neither directory has the file.
    // NH_SOURCE_DIR must not end in a slash, because parent_path() would then drop only the slash
    // and not the last directory.
    for (fs::path dir : {fs::path(NH_FIXTURES_DIR) / "real",
                         fs::path(NH_SOURCE_DIR).parent_path() / "shared" / "fixtures" / "real"}) {
        if (fs::exists(dir / name)) return dir / name;
    }
    return {};
}

TEST(RealFile, ShiftJisInterchangeFileRoundTrips) {
    const fs::path path = RealFixture("line-10000-sjis-crlf.txt");
    ASSERT_FALSE(path.empty()) << "fixture line-10000-sjis-crlf.txt not found";
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));

    TextEncoding enc;
    const std::u16string text = DecodeText(bytes, enc);
    // The file carries no mark, so it must be taken as code page 932.
    EXPECT_EQ(enc, TextEncoding::Ansi);
    // No unit may be an escape. The byte comparison at the end would not notice one, since escapes
    // also come back unchanged.
    for (char16_t c : text) ASSERT_FALSE(c >= 0xDC80 && c <= 0xDCFF) << "undecoded byte";

    const auto lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], u"hq");
    EXPECT_EQ(lines[1], u"file=");
    EXPECT_EQ(lines[14], u"cn\"$<" + kMsGothic + u">");
    EXPECT_EQ(lines[16], u" -5000 0 5000 0");

    std::u16string joined;
    // The inner += returns joined, so the line goes in first and its terminator after it. This
    // rebuilds the file only because every line in it, the last one included, ends with CR LF.
    for (auto line : lines) (joined += line) += u"\r\n";
    EXPECT_EQ(Hex(EncodeAnsi(joined)), Hex(bytes));
}

}   // namespace
