// What OK writes: exact lines and bytes.
#include <gtest/gtest.h>

#include "drawing_test_util.h"
#include "util/text_number.h"

namespace {

using Lines = std::vector<std::u16string>;

// Reads `text`, prepares the writer as the window does, and returns what OK writes.
Lines WriteBack(std::u16string_view text) {
    auto jg = ReadDrawing(text);
    jg->S_Init();
    return WrittenLines(*jg);
}

TEST(Writer, AddedHatchLineAfterWhatWasRead) {
    auto jg = ReadDrawing(u"lg0\nly0\nlc1\nlt1\n0 0 10 0\nci 5 5 2\n");
    jg->S_Init();
    jg->A_LGrp(jg->CurLGrp);
    jg->A_Lay(jg->CurLay);
    jg->A_Col(3, 1);
    jg->A_PCol(3, 1);
    jg->A_Ltp(1, 1);
    jg->A_Attr(1);
    jg->A_Line(0, 1, 10, 1);
    WrittenLines(*jg);
    EXPECT_EQ(
        jg->EncodeTempFile(),
        "hd\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n0 0 10 0\r\nci 5 5 2\r\nlc3\r\nz1\r\n0 1 10 1\r\n");
}

TEST(Writer, EmptyDrawingAndEmptyBuffer) {
    EXPECT_EQ(WriteBack(u""), (Lines{u"hd", u"lg0", u"ly0"}));
    TJGdata jg;
    EXPECT_EQ(jg.EncodeTempFile(), "hq\r\n");   // nothing at all in the buffer
}

struct WriteCase {
    const char* name;
    std::u16string in;
    Lines out;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriterLines : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriterLines, AsOkWritesThem) { EXPECT_EQ(WriteBack(GetParam().in), GetParam().out); }

const WriteCase kWriteCases[] = {
    {"zero_length_line_left_out_with_its_attribute_lines",
     u"lg0\nly0\nlc1\nlt1\nz1\nz3\n5 5 5 5\n0 0 1 0\n",
     {u"hd", u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 0"}},
    {"blank_text_left_out_dimension_gets_its_length",
     u"lg0\nly0\nlc1\nlt1\ncn1\nch 0 0 1 0 \" 　\t\nmsg\n0 0 100 0\ncs 50 5 1 0 \"  \n",
     {u"hd", u"lg0", u"ly0", u"lc1", u"lt1", u"cn1", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"msg",
      u"0 0 100 0", u"cs 50 5 1 0 \"100"}},
    {"free_text_kind_written_once",
     u"lg0\nly0\ncn0 2.5 2.5 0 3\nch 0 0 1 0 \"a\nch 0 5 1 0 \"b\n",
     {u"hd", u"lg0", u"ly0", u"cn0 2.5 2.5 0 3", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"ch 0 0 1 0 \"a",
      u"ch 0 5 1 0 \"b"}},
    // An empty font name would read back as none; the file named no current font either.
    {"text_without_a_font_gets_the_default",
     u"lg0\nly0\ncn\"$\nch 0 0 1 0 \"a\n",
     {u"hd", u"lg0", u"ly0", u"cn1", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"ch 0 0 1 0 \"a"}},
    // "ÿ" and "ǿ" are not in the code page: in the file both names are "<?>", written once.
    {"font_names_alike_in_the_code_page_written_once",
     u"lg0\nly0\ncn\"$<ÿ>\nch 0 0 1 0 \"a\ncn\"$<ǿ>\nch 0 5 1 0 \"b\n",
     {u"hd", u"lg0", u"ly0", u"cn1", u"cc0", u"cn\"$<?>", u"ch 0 0 1 0 \"a", u"ch 0 5 1 0 \"b"}},
    {"widths_only_when_read_and_clamped",
     u"lg0\nly0\nlc1\nlt1\nlw40000\n0 0 1 0\n",
     {u"hd", u"lg0", u"ly0", u"lc1", u"lt1", u"lw0", u"0 0 1 0"}},
    {"mark_code_and_size_fixed",
     u"lg0\nly0\npn2\npt 1 1 0 0 12\n",
     {u"hd", u"lg0", u"ly0", u"pn2", u"pt 1 1 1 0 -3"}},
    {"unsupported_solid_forms_left_out",
     u"lg0\nly0\nlc1\nsc 0 0 5 1 0 0 3 3\nse 0 0 5 1 0 0 3 5\nsc 0 0 5 1 0 0 3 100\n",
     {u"hd", u"lg0", u"ly0", u"lc1", u"sc 0 0 5 1 0 0 3 100"}},
    {"paper_units_and_solid_colour",
     u"bz\nlg1\nly2\nlc10 65280\nsl 0 0 1 1 2 0\n",
     {u"hd", u"bz", u"lg1", u"ly2", u"lc10 65280", u"sl 0 0 1 1 2 0"}},
    {"block_inserts_never_written_and_current_layer_restored",
     u"lg2\nly3\nlg5\nly1\nBL 0 0 door\n",
     {u"hd", u"lg2", u"ly3"}},
    {"layer_line_follows_every_layer_group_line",
     u"lg1\nly4\nlc1\nlt1\n0 0 1 0\nlg2\nly4\n0 0 2 0\n",
     {u"hd", u"lg1", u"ly4", u"lc1", u"lt1", u"0 0 1 0", u"lg2", u"ly4", u"0 0 2 0", u"lg1",
      u"ly4"}},
    {"polyline_block_written_as_a_block",
     u"lg0\nly0\nlc2\nlt1\npl\n0 0 1 0\nz1\n1 0 1 1\n#\n5 5 6 6\n",
     {u"hd", u"lg0", u"ly0", u"lc2", u"lt1", u"pl", u"0 0 1 0", u"z1", u"1 0 1 1", u"#",
      u"5 5 6 6"}},
    {"consecutive_blocks_stay_apart",
     u"lg0\nly0\nlc2\nlt1\npl\n0 0 1 0\n#\npl\n1 0 1 1\n#\n",
     {u"hd", u"lg0", u"ly0", u"lc2", u"lt1", u"pl", u"0 0 1 0", u"#", u"pl", u"1 0 1 1", u"#"}},
    {"block_of_only_zero_length_lines_vanishes",
     u"lg0\nly0\nlc2\nlt1\npl\n3 3 3 3\n#\nci 0 0 1\n",
     {u"hd", u"lg0", u"ly0", u"lc2", u"lt1", u"ci 0 0 1"}},
    // The attribute lines before "msg" belong to the dimension line, those after it to the
    // dimension: each set of bits is written where the reader gives it back.
    {"dimension_and_its_line_keep_their_attribute_bits",
     u"lg0\nly0\nlc1\nlt1\ncn1\nz1\nmsg\nz2\n0 0 100 0\nz3\ncs 50 5 1 0 \"100\n",
     {u"hd", u"lg0", u"ly0", u"lc1", u"lt1", u"cn1", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"z1", u"z2",
      u"msg", u"0 0 100 0", u"z3", u"cs 50 5 1 0 \"100"}},
    {"dimension_left_out_with_all_its_attribute_lines",
     u"lg0\nly0\nlc1\nlt1\nz1\nmsg\n5 5 5 5\nz3\ncs 50 5 1 0 \"x\n0 0 1 0\n",
     {u"hd", u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 0"}},
    // Layer and colour lines with no entity after them would be dropped by the next write.
    {"left_out_entities_take_back_their_layer_and_colour_lines",
     u"lg2\nly6\nlc3\nlt2\n0 0 0 0\npl\n1 1 1 1\n#\nlg0\nly1\nlc2\nlt1\n0 0 6000 0\n",
     {u"hd", u"lg0", u"ly1", u"lc2", u"lt1", u"0 0 6000 0", u"lg2", u"ly6"}},
    // Lengths below what 15 digits keep at the place: the written ends would coincide, so
    // the entity is left out at once rather than written with no length and lost later.
    {"line_shorter_than_the_digits_kept_left_out",
     u"lg0\nly0\nlc1\nlt1\n100000 0 100000.00000000012 0\n100000 0 100000.0000000012 0\n"
     u"sl 100000 0 100000.00000000012 0\n",
     {u"hd", u"lg0", u"ly0", u"lc1", u"lt1", u"100000 0 100000.000000001 0"}},
    {"sizes_at_the_bound_decided_as_written",
     u"lg0\nly0\nlc1\nlt1\nci 0 0 1.000000000000001e-10\nci 0 0 1.0000000000001e-10\n"
     u"pn1\npt 0 0 1.000000000000001e-10 0 1\n",
     {u"hd", u"lg0", u"ly0", u"lc1", u"lt1", u"ci 0 0 1.0000000000001E-10", u"pn1",
      u"pt 0 0 1 0 1"}},
    {"numbers_in_the_general_format",
     u"lg0\nly0\nlc1\nlt1\n0.00001 1.5e-005 1189 -2.5\n",
     {u"hd", u"lg0", u"ly0", u"lc1", u"lt1", u"1E-5 1.5E-5 1189 -2.5"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, WriterLines, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Writer, EscStopsAndEmptiesTheBuffer) {
    std::u16string text = u"lg3\nly1\nlg0\nly0\nlc1\nlt1\n";
    for (int i = 0; i < 250; ++i) text += u"0 " + IntToText(i) + u" 1 1\n";
    auto jg = ReadDrawing(text);
    jg->S_Init();
    int polls = 0;
    jg->EscPressed = [&] { return ++polls == 2; };   // held down at the 100th entity
    // Only the current layer group and layer follow: no "hd", no entity.
    EXPECT_EQ(WrittenLines(*jg), (Lines{u"lg3", u"ly1"}));
    EXPECT_EQ(polls, 2);
}

TEST(Writer, Utf8InputIsWrittenAsUtf8WithMark) {
    TJGdata jg;
    jg.MojiCode = true;
    jg.SendMem(u"ch 0 0 1 0 \"日本");
    EXPECT_EQ(jg.EncodeTempFile(),
              "\xEF\xBB\xBF"
              "ch 0 0 1 0 \"\xE6\x97\xA5\xE6\x9C\xAC\r\n");
    jg.StopJwwGaibu();
    jg.MojiCode = false;
    jg.SendMem(u"ch 0 0 1 0 \"日本");
    EXPECT_EQ(jg.EncodeTempFile(), "ch 0 0 1 0 \"\x93\xFA\x96\x7B\r\n");   // code page 932
}

TEST(EntityConstruction, ListIndicesToNumbersAndAttributeBits) {
    TJGdata jg;
    jg.CurCol = 6;
    jg.CurLtp = 2;
    const struct {
        int index, col, ltp;
    } cases[] = {
        {0, 6, 2},     {-3, 6, 2},    {1, 1, 1},     {9, 9, 9},     {10, 101, 11}, {11, 102, 12},
        {14, 105, 15}, {15, 106, 16}, {18, 109, 19}, {19, 110, 31}, {50, 141, 62}, {265, 356, 277},
    };
    for (const auto& c : cases) {
        jg.A_Col(c.index, 1);
        jg.A_PCol(c.index, 1);
        jg.A_Ltp(c.index, 1);
        EXPECT_EQ(jg.w_Col, c.col) << c.index;
        EXPECT_EQ(jg.w_PtCol, c.col) << c.index;
        EXPECT_EQ(jg.w_Ltp, c.ltp) << c.index;
    }
    jg.A_Col(7, 0);
    EXPECT_EQ(jg.w_Col, 7);   // any other mode passes the value through
    jg.A_Attr(24);
    EXPECT_EQ(jg.w_Attr, 16);
    jg.A_Attr(15);
    EXPECT_EQ(jg.w_Attr, 15);

    jg.A_Line(1, 1, 1 + 5e-11, 1);
    EXPECT_EQ(jg.EntN, 0);
    jg.A_Attr(1);
    jg.A_Line(0, 0, 1, 0);
    jg.A_Line(0, 1, 1, 1);   // the attributes stay for every line added in a row
    EXPECT_EQ(jg.EntLine[1].att.Attr, 1);
    EXPECT_EQ(jg.EntLine[1].CrvNo, 0);
}

}   // namespace
