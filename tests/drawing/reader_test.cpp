// The command table: lines in, model fields out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "drawing/interchange.h"
#include "drawing_test_util.h"
#include "util/textcodec.h"

namespace {

// One row of the table: a short interchange text and the check to run on the model read from it.
// The rows share no state, so each text must set up whatever pen, layer or text kind its check
// relies on.
struct ReadCase {
    const char* name;
    std::u16string text;
    std::function<void(const TJGdata&)> check;
};

// GoogleTest finds this overload by argument lookup and prints the row's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReaderRules : public ::testing::TestWithParam<ReadCase> {};

// Reads the row's text into a new model and hands it to the check. An ASSERT inside a check leaves
// only that lambda, which is enough here because nothing follows the call.
TEST_P(ReaderRules, SetsTheModel) {
    const ReadCase& c = GetParam();
    auto jg = ReadDrawing(c.text);
    c.check(*jg);
}

const ReadCase kCases[] = {
    {"circle_needs_exactly_four_fields", u"ci 0 0 10\nci 0 0 10 \n",
     [](const TJGdata& jg) {
         // The two lines differ only in the trailing blank, and that is enough to reject the
         // second. EntN counts entities of all kinds, so 1 also shows that it did not turn into
         // something else.
         ASSERT_EQ(jg.EntN, 1);
         EXPECT_EQ(jg.EntNo[0], (TJwwEntNo{kEntCirc, 0}));
         EXPECT_EQ(jg.EntCirc[0].cr, 10);
     }},
    {"arc_takes_seven_values", u"ci 1 2 3 10 80 0.5 30\n",
     [](const TJGdata& jg) {
         ASSERT_EQ(jg.EntArcN, 1);
         const TJwwEntArc& a = jg.EntArc[0];
         // The tuple lists the members in the order of the fields: centre, radius, start and end
         // angle, then he and ka.
         EXPECT_EQ(std::make_tuple(a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka),
                   std::make_tuple(1.0, 2.0, 3.0, 10.0, 80.0, 0.5, 30.0));
     }},
    {"point_then_four_fields_become_a_line", u"pn5\npt 1 2\npt 1 2 3\n",
     [](const TJGdata& jg) {
         ASSERT_EQ(jg.EntN, 2);
         EXPECT_EQ(jg.EntPnt[0].att.Col, 5);
         EXPECT_EQ(jg.EntNo[1].yn, kEntLine);
         const TJwwEntLine& l = jg.EntLine[0];
         // "pt 1 2 3" has four fields, so it is taken as a line whose first field is the word
         // itself. "pt" reads as 0, which gives (0, 1) to (2, 3).
         EXPECT_EQ(std::make_tuple(l.x1, l.y1, l.x2, l.y2), std::make_tuple(0.0, 1.0, 2.0, 3.0));
     }},
    {"mark", u"pn3\npt 5 6 2 45 7\n",
     [](const TJGdata& jg) {
         ASSERT_EQ(jg.EntMarkN, 1);
         const TJwwEntMark& m = jg.EntMark[0];
         EXPECT_EQ(m.att.Col, 3);
         // With five numbers instead of two, pt makes a mark: position, bai, ang and cod, in that
         // order.
         EXPECT_EQ(std::make_tuple(m.px, m.py, m.bai, m.ang, m.cod),
                   std::make_tuple(5.0, 6.0, 2.0, 45.0, 7));
     }},
    {"layer_group_hex_digit_and_first_sets_current", u"lgF 3\nlgG\nly2 7\nlyA\n",
     [](const TJGdata& jg) {
         // The first lg line sets the current group, F = 15, and the digit after it is that
         // group's state. The later lgG leaves CurLGrp alone and only moves the write group
         // w_LGrp.
         EXPECT_EQ(jg.CurLGrp, 15);
         EXPECT_EQ(jg.LGrpStat[15], 3);
         EXPECT_EQ(jg.w_LGrp, 0);   // "G" is not a hex digit
         EXPECT_EQ(jg.CurLay, 2);
         // Layer tables are flat, indexed by group * 16 + layer. The group is 0 here because lgG
         // had reset the write group before ly2 was read.
         EXPECT_EQ(jg.LayStat[0 * 16 + 2], 7);
         EXPECT_EQ(jg.w_Lay, 10);
     }},
    {"names_join_their_fields", u"lg3\nlgnWalls and  doors\nly4\nlyn壁 芯\n",
     [](const TJGdata& jg) {
         // The name is put together again from its fields with one blank between them, so the
         // double blank before "doors" shrinks to one.
         EXPECT_EQ(jg.LGrpName[3], u"Walls and doors");
         EXPECT_EQ(jg.LayName[3 * 16 + 4], u"壁 芯");
     }},
    {"solid_colour_from_lc10", u"lc10 255\nsl 0 0 1 1\n",
     [](const TJGdata& jg) {
         ASSERT_EQ(jg.EntSld2N, 1);
         // The colour value comes from the second field of lc10 and is stored in the solid itself,
         // next to pen number 10.
         EXPECT_EQ(jg.EntSld2[0].Color, 255);
         EXPECT_EQ(jg.EntSld2[0].att.Col, 10);
         EXPECT_EQ(jg.CurCol, 10);
     }},
    {"indicated_points", u"hp5- 10 20\nhp0 1 2\nhp100 1 2\nhp7ci 3 4\nhp8 1\n",
     [](const TJGdata& jg) {
         // Five hp lines, two points: hp0 and hp100 are refused for their number although both
         // coordinates are there, and hp8 because it has only one coordinate.
         EXPECT_EQ(jg.IPointN, 2);
         // The last member records the suffix after the number: "-" gives 1 here and "ci" gives 3
         // below.
         EXPECT_EQ(jg.IPoints[5], (TJwwIndPoint{true, 10, 20, 1}));
         EXPECT_EQ(jg.IPoints[7], (TJwwIndPoint{true, 3, 4, 3}));
         EXPECT_FALSE(jg.IPoints[0].flg);
         EXPECT_FALSE(jg.IPoints[8].flg);
     }},
    {"hhp_numbers_only_the_next_entity", u"hhp12ln\nci 0 0 1\nci 0 0 2\n",
     [](const TJGdata& jg) {
         EXPECT_EQ(jg.EntCirc[0].att.IPNo, 12);
         EXPECT_EQ(jg.EntCirc[1].att.IPNo, 0);
     }},
    {"attribute_bits_for_one_entity", u"z1\nz3\nci 0 0 1\nci 0 0 2\n",
     [](const TJGdata& jg) {
         // Each z line sets one bit, z1 the value 1 and z3 the value 4, so the two add up to 5.
         // The next entity starts again from 0.
         EXPECT_EQ(jg.EntCirc[0].att.Attr, 5);
         EXPECT_EQ(jg.EntCirc[1].att.Attr, 0);
     }},
    {"polyline_block_numbers_its_lines",
     u"pl\n0 0 1 0\n1 0 1 1\n1 1 0 1\n#\n0 1 0 0\npl\n5 5 6 6\n",
     [](const TJGdata& jg) {
         // All five lines are ordinary entries of the line table; only CrvNo tells the blocks
         // apart. "#" ends block 1, the fourth line stands alone with 0, and the second pl starts
         // number 2.
         ASSERT_EQ(jg.EntLineN, 5);
         EXPECT_EQ(jg.EntLine[0].CrvNo, 1);
         EXPECT_EQ(jg.EntLine[2].CrvNo, 1);
         EXPECT_EQ(jg.EntLine[3].CrvNo, 0);
         EXPECT_EQ(jg.EntLine[4].CrvNo, 2);
     }},
    {"attribute_line_ends_a_block", u"pl\n0 0 1 0\nlc3\n1 0 1 1\n",
     [](const TJGdata& jg) {
         EXPECT_EQ(jg.EntLine[0].CrvNo, 1);
         EXPECT_EQ(jg.EntLine[1].CrvNo, 0);
     }},
    {"dimension", u"lc4\nmsg\n0 0 100 0\ncn0 2 3 0 6\ncs 50 5 10 0 \"100\n",
     [](const TJGdata& jg) {
         ASSERT_EQ(jg.EntN, 1);
         // The line after msg goes into the dimension and not into the line table, so the line and
         // its text count as one entity.
         EXPECT_EQ(jg.EntLineN, 0);
         ASSERT_EQ(jg.EntDimN, 1);
         const TJwwEntDim& d = jg.EntDim[0];
         EXPECT_EQ(std::make_tuple(d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2),
                   std::make_tuple(0.0, 0.0, 100.0, 0.0));
         EXPECT_EQ(d.lin.att.Col, 4);
         EXPECT_EQ(d.txt.st, u"100");
         // The number tells which command wrote the text: cs gives 2 here, and cv gives 1 in the
         // vertical text case below.
         EXPECT_EQ(d.txt.no, 2);
         // The line keeps pen 4 from lc4, while the text takes its colour from the fourth value of
         // cn0, 6, and its height from the second, 3.
         EXPECT_EQ(d.txt.att.Col, 6);
         EXPECT_EQ(d.txt.mh, 3);
     }},
    {"text_from_text_kind",
     u"hcw 1 2 3 4 5 6 7 8 9 10\nhcc 1 2 3 4 5 6 7 8 9 10\ncn4\ncc5\n"
     u"cn\"$<ＭＳ 明朝>\nch 1 2 3 4 \"a  \"b\" c\nch 1 2 3 4 plain words\n",
     [](const TJGdata& jg) {
         ASSERT_EQ(jg.EntTextN, 2);
         const TJwwEntText& t = jg.EntText[0];
         // Everything after the first quote is the text, with double blanks and inner quotes kept.
         // Without an opening quote only one field is taken, so the second text ends at "plain".
         EXPECT_EQ(t.st, u"a  \"b\" c");
         // The hcw and hcc lines hold 1 to 10, so kind n has width n and colour n; cn4 must
         // therefore give 4 for both.
         EXPECT_EQ(t.mw, 4);
         EXPECT_EQ(t.att.Col, 4);
         EXPECT_EQ(t.cc, 5);
         EXPECT_EQ(t.fo, u"<ＭＳ 明朝>");
         EXPECT_EQ(jg.CurFont, u"<ＭＳ 明朝>");
         EXPECT_EQ(jg.EntText[1].st, u"plain");
     }},
    // A kind outside 1 ... 10 reads as free size with the current free-size values, which is
    // how it is written back: the second read gives the same kind and sizes.
    {"out_of_range_text_kind_is_free_size",
     u"cn1\ncn0 2.5 3.5 0.5 7\ncn111\nch 0 0 1 0 \"a\ncn-4\nch 0 0 1 0 \"b\n",
     [](const TJGdata& jg) {
         ASSERT_EQ(jg.EntTextN, 2);
         for (int i = 0; i < 2; ++i) {
             const TJwwEntText& t = jg.EntText[size_t(i)];
             EXPECT_EQ(t.cn, 0) << i;
             EXPECT_EQ(std::make_tuple(t.mw, t.mh, t.md, t.att.Col),
                       std::make_tuple(2.5, 3.5, 0.5, 7))
                 << i;
         }
         // The first cn line sets the current kind and the later ones leave it, so cn1 still
         // stands after cn0, cn111 and cn-4.
         EXPECT_EQ(jg.CurMjs, 1);
     }},
    {"vertical_free_size_text", u"cn0 2.5 3.5 0.5 7\ncv 0 0 0 -1 \"縦\n",
     [](const TJGdata& jg) {
         const TJwwEntText& t = jg.EntText[0];
         EXPECT_EQ(t.no, 1);
         EXPECT_EQ(t.cn, 0);
         EXPECT_EQ(std::make_tuple(t.mw, t.mh, t.md, t.att.Col), std::make_tuple(2.5, 3.5, 0.5, 7));
         EXPECT_EQ(jg.CurMjs, 0);
         EXPECT_EQ(jg.CurMjsC, 7);
     }},
    {"degenerate_solids",
     u"sl 0 0 0 0 5 5\nsl 0 0 1 0 1 0\nsl 0 0 4 0 4 4 0 0\nsl 0 0 4 0 4 4 0 4\n",
     [](const TJGdata& jg) {
         // Repeated corners lower the kind. Three points with two equal neighbours become a
         // segment between the two distinct ones, and four points whose last equals the first
         // become a triangle; four distinct corners stay as they are.
         ASSERT_EQ(jg.EntN, 4);
         EXPECT_EQ(jg.EntNo[0].yn, kEntSld2);
         EXPECT_EQ(jg.EntSld2[0].x2, 5);
         EXPECT_EQ(jg.EntNo[1].yn, kEntSld2);
         EXPECT_EQ(jg.EntSld2[1].x2, 1);
         EXPECT_EQ(jg.EntNo[2].yn, kEntSld3);
         EXPECT_EQ(jg.EntNo[3].yn, kEntSld4);
     }},
    {"arc_and_ring_solids",
     u"sc 1 2 3 1 0 0 3.14 5\nse 1 2 3 1 0 0 3.14 100\nso 1 2 3 1 0 0 6.28 1\nsg 1 2 3 1 0 0 6.28 "
     u"2\n",
     [](const TJGdata& jg) {
         ASSERT_EQ(jg.EntN, 4);
         // The last value of the line lands in fl for sc and se, but in ri for the ring forms so
         // and sg.
         EXPECT_EQ(jg.EntSldC[0].fl, 5);
         EXPECT_EQ(jg.EntSldE[0].fl, 100);
         EXPECT_EQ(jg.EntSldO[0].ri, 1);
         EXPECT_EQ(jg.EntSldG[0].ri, 2);
     }},
    {"file_name_keeps_blanks", u"file=C:\\my dir\\x.jww\n",
     [](const TJGdata& jg) { EXPECT_EQ(jg.ZumenFile, u"C:\\my dir\\x.jww"); }},
    {"header_values",
     u"hk 1.5\nhzs 420 297\nbz\nhn 1 2 3 4\nhrgb 1 2 3 4 5 6 7 8 9 10\n"
     u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n",
     [](const TJGdata& jg) {
         EXPECT_EQ(jg.Jikukaku, 1.5);
         EXPECT_EQ(jg.ZumenXsize, 420);
         EXPECT_TRUE(jg.Zusun);
         EXPECT_EQ(jg.AreaX2, 3);
         // RGB is indexed by pen number from 1, so the first of the ten values is in slot 1,
         // whereas LGrpScale counts from 0 and has its sixteenth value in slot 15.
         EXPECT_EQ(jg.RGB[1], 1);
         EXPECT_EQ(jg.RGB[10], 10);
         EXPECT_EQ(jg.LGrpScale[15], 16);
     }},
    {"short_header_line_falls_through_to_a_line", u"hs 1 2 3\n",
     [](const TJGdata& jg) {
         EXPECT_EQ(jg.LGrpScale[0], 1.0);
         ASSERT_EQ(jg.EntLineN, 1);
         // The four fields "hs 1 2 3" read as a line from (0, 1) to (2, 3), the word counting as
         // 0.
         EXPECT_EQ(jg.EntLine[0].x2, 2);
     }},
    {"block_insert", u"BL 1 2 door\n",
     [](const TJGdata& jg) {
         ASSERT_EQ(jg.EntBlkN, 1);
         EXPECT_EQ(jg.EntBlk[0].nam, u"door");
     }},
    {"widths", u"lw25\n0 0 1 1\n",
     [](const TJGdata& jg) {
         EXPECT_TRUE(jg.WidF);
         EXPECT_EQ(jg.EntLine[0].att.Wid, 25);
     }},
    {"line_ends_cr_lf_lf_cr", u"0 0 1 1\r\n0 0 2 2\n0 0 3 3\r0 0 4 4",
     [](const TJGdata& jg) { EXPECT_EQ(jg.EntLineN, 4); }},
};

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores, or GoogleTest refuses them.
INSTANTIATE_TEST_SUITE_P(Lines, ReaderRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one table through growth and undo. The size of the vector, its reserved memory and the
// drawing's own count are three different numbers, and only the count says which entries are part
// of the drawing.
TEST(DrawingModel, TablesGrowAndReuseSlotsAfterUndo) {
    TJGdata jg;
    jg.A_Line(0, 0, 1, 0);
    EXPECT_EQ(jg.EntLine.capacity(), 1u);   // only the entries the drawing holds are made
    EXPECT_EQ(jg.EntLine.v.capacity(), 16u);
    // Together with the line above this makes 1024 lines, which fill the reserved memory exactly;
    // the next one has to grow it.
    for (int i = 1; i < 1024; ++i) jg.A_Line(0, i, 1, i);
    EXPECT_EQ(jg.EntLine.v.capacity(), 1024u);
    jg.A_Line(0, 1024, 1, 1024);
    EXPECT_EQ(jg.EntLine.v.capacity(), 2048u);   // the memory doubles
    EXPECT_EQ(jg.EntLine.capacity(), 1025u);
    EXPECT_EQ(jg.EntN, 1025);
    EXPECT_EQ(jg.EntLine[1024].y1, 1024);
    EXPECT_EQ(jg.EntLine[0].y1, 0);   // earlier lines survive the growth

    // The undo drops the newest lines by lowering the counts; the next line reuses the slot.
    jg.EntN -= 2;
    // The order list and the line table have to shrink together, since an order entry holds an
    // index into its table. 1025 - 2 leaves 1023, so the next line takes slot 1023 and brings the
    // count to 1024.
    jg.EntLineN -= 2;
    jg.A_Line(5, 5, 6, 6);
    EXPECT_EQ(jg.EntN, 1024);
    EXPECT_EQ(jg.EntNo[1023], (TJwwEntNo{kEntLine, 1023}));
    EXPECT_EQ(jg.EntLine[1023].x1, 5);
    EXPECT_EQ(jg.EntLine[1024].y1, 1024);      // the slot beyond the count keeps its line
    EXPECT_EQ(jg.EntLine.capacity(), 1025u);   // never given back
}

}   // namespace

// A file is decoded line by line as it is read; it must read as its whole text decoded at
// once does, whatever bytes it holds: Shift_JIS lead bytes at a line's end or before CR,
// stray high bytes, lone CR and LF, blanks and tabs around numbers, in ANSI and in UTF-8
// with its mark.
TEST(ReaderFile, ReadsAsTheWholeTextDecodedAtOnce) {
    // The pieces are joined in random order, so neighbours change each other's meaning: "0 0 100
    // 0" is a line on its own, but followed by " 5" it has five fields.
    const std::string pieces[] = {"ch 0 0 1 0 \"",
                                  "\x93\xFA\x96\x7B",
                                  "\x81",
                                  "\x9F",
                                  "\xE0",
                                  "\xFC",
                                  "\xA0",
                                  "\x80",
                                  "\xFD",
                                  "\xE6\x97\xA5",
                                  "\xE6\x97",
                                  "\r",
                                  "\n",
                                  "\r\n",
                                  "0 0 100 0",
                                  " 5",
                                  "\t",
                                  " ",
                                  "=",
                                  "-.5 +3\t1e5 ",
                                  "cn\"$<",
                                  ">",
                                  "lg1\r\nly2\r\n",
                                  "ci 0 0 50\n",
                                  "pt 1 2\r"};
    // The process id keeps test processes running side by side from writing over each other's
    // file.
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                       ("nh_reader_lines_" + std::to_string(getpid()) + ".txt");
    // A fixed seed repeats the same texts from run to run, so the round number printed on a
    // failure is enough to find its input again.
    std::mt19937 rng(11);
    for (int n = 0; n < 400; ++n) {
        // Every third round, starting with round 0, begins with the UTF-8 mark.
        std::string bytes = n % 3 == 0 ? "\xEF\xBB\xBF" : "";
        const int count = std::uniform_int_distribution<int>(1, 40)(rng);
        for (int k = 0; k < count; ++k) bytes += pieces[rng() % std::size(pieces)];
        { std::ofstream(file, std::ios::binary) << bytes; }
        // The braces above close the stream, so the bytes are in the file before it is opened for
        // reading.
        TJGdata read;
        ASSERT_TRUE(read.OpenTempFile(file));
        TJGdata whole;
        TextEncoding enc;
        whole.ParseText(DecodeText(bytes, enc));
        // ParseText receives decoded characters only, so the encoding found by DecodeText is
        // copied into the model by hand to match what the file reader sets.
        whole.MojiCode = enc == TextEncoding::Utf8Bom;
        EXPECT_EQ(read.MojiCode, whole.MojiCode) << n;
        // Writing both models back as interchange text compares everything the writer puts out in
        // one step, without a comparison for each table.
        EXPECT_EQ(InterchangeText(read), InterchangeText(whole)) << n;
    }
    std::filesystem::remove(file);
}

// A large file is read in blocks of a mebibyte: a CR LF, a two-byte character or the line
// itself split across a block's end reads as it would in one piece.
TEST(ReaderFile, LinesAcrossTheBlocksReadAsInOnePiece) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                       ("nh_reader_blocks_" + std::to_string(getpid()) + ".txt");
    constexpr size_t kBlock = size_t(1) << 20;
    for (const bool utf8 : {false, true}) {
        // Moves the start of the straddling line one byte at a time. A negative d wraps when cast
        // to size_t, and adding kBlock wraps it back, so the sum is the intended size.
        for (int d = -3; d <= 3; ++d) {
            std::string bytes = utf8 ? "\xEF\xBB\xBF" : "";
            int k = 0;
            // Lines up to a few bytes before the block's end, then the line that straddles it.
            while (bytes.size() + 40 < kBlock + size_t(d)) {
                // These lines are at most 19 bytes long, well under the margin of 40, so the loop
                // stops short of the target and the padding length below cannot go under zero.
                bytes += "0 " + std::to_string(k) + " 100 " + std::to_string(k + 1) + "\r\n";
                ++k;
            }
            // Blanks fill up to kBlock + d - 1 bytes, and "ch" follows directly. With d = 0 the
            // "c" is the last byte of the first mebibyte and the "h" the first of the next.
            bytes += std::string(kBlock + size_t(d) - bytes.size() - 1, ' ') + "ch 0 0 1 0 \"" +
                     (utf8 ? "\xE6\x97\xA5" : "\x93\xFA") + "\r\n" + "0 0 7 7\r" + "0 0 8 8\n";
            // Circles after the boundary show that reading carries on correctly well into the
            // second block, not just for the line that crosses into it.
            for (int j = 0; j < 3000; ++j) bytes += "ci 0 " + std::to_string(j) + " 5\r\n";
            { std::ofstream(file, std::ios::binary) << bytes; }
            TJGdata read;
            ASSERT_TRUE(read.OpenTempFile(file));
            TJGdata whole;
            TextEncoding enc;
            whole.ParseText(DecodeText(bytes, enc));
            whole.MojiCode = enc == TextEncoding::Utf8Bom;
            // The plain count comes first because a lost or split line shows here as two numbers,
            // next to the long texts the following check prints.
            EXPECT_EQ(read.EntN, whole.EntN) << utf8 << " " << d;
            EXPECT_EQ(InterchangeText(read), InterchangeText(whole)) << utf8 << " " << d;
        }
    }
    std::filesystem::remove(file);
}
