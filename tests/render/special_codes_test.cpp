// Special codes at pinned dates: fields and their padding by prefix, era boundaries, "元",
// the J digit, file-name codes on a Windows path, scale codes; and the path helpers.
#include "render/special_codes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "render/view.h"
#include "util/text_number.h"
#include "util/text_unit.h"

namespace {

using namespace std::chrono;

// The defaults give midnight, so a bare date is the first second of its day, which is what the era
// boundary cases need.
local_seconds At(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    return local_days(year(y) / month(m) / day(d)) + hours(hh) + minutes(mm) + seconds(ss);
}

// Fixture with a clock and file data under the test's control. Tests change `now` or the `Code...`
// values first and then call `Shown`, so each call sees the latest setting.
struct Codes : ::testing::Test {
    UnitGval g;
    local_seconds now = At(2024, 5, 3, 14, 5, 9);   // a Friday
    Codes() {
        // Captures `this`, not the value, so assigning `now` in a test body takes effect on the
        // next code without setting `g.Now` again.
        g.Now = [this] { return now; };
        // Year 5, month 1, day 2, hour 3, minute 4 and second 6 all differ and have one digit, so
        // a swapped field or a missing pad shows up.
        g.CodeFileDate = At(2005, 1, 2, 3, 4, 6);   // a Sunday
        g.CodeFileName = u"C:\\a\\b\\design.jww";
    }
    // The text drawn for t, or "<not a code>".
    std::u16string Shown(std::u16string t) {
        // `ApplySpecialCode` rewrites the text in place, so `t` is taken by value and the table
        // row stays intact for the failure message. The spacing result in `D` is dropped here. The
        // marker text keeps a refused code apart from a code that yields empty text.
        double D = 1;
        return ApplySpecialCode(g, t, 4, D) ? t : u"<not a code>";
    }
};

struct Row {
    std::u16string code, shown;
};

void ExpectRows(Codes& f, std::initializer_list<Row> rows) {
    // A failed row doesn't stop the loop. The code itself is streamed out because the two compared
    // texts don't tell which row it was.
    for (const Row& r : rows) EXPECT_EQ(f.Shown(r.code), r.shown) << Utf16ToUtf8(r.code);
}

// `$` gives the bare number, `&` pads with a space and `%` with a zero, each to two places.
TEST_F(Codes, WesternFieldsArePaddedByPrefix) {
    // Every field is below ten and different from the others, so all three paddings are visible.
    now = At(2005, 3, 4, 9, 7, 8);
    ExpectRows(*this, {
                          {u"$y", u"5"},
                          {u"&y", u" 5"},
                          {u"%y", u"05"},
                          {u"$m", u"3"},
                          {u"&m", u" 3"},
                          {u"%m", u"03"},
                          {u"$d", u"4"},
                          {u"&d", u" 4"},
                          {u"%d", u"04"},
                          {u"$H", u"9"},
                          {u"&H", u" 9"},
                          {u"%H", u"09"},
                          {u"$M", u"7"},
                          {u"&M", u" 7"},
                          {u"%M", u"07"},
                          {u"$S", u"8"},
                          {u"&S", u" 8"},
                          {u"%S", u"08"},
                      });
    // With two-digit fields there is nothing to pad, so any prefix gives the same digits.
    now = At(2024, 11, 23, 21, 45, 59);
    ExpectRows(*this, {{u"$y", u"24"},
                       {u"&m", u"11"},
                       {u"%d", u"23"},
                       {u"$H", u"21"},
                       {u"&M", u"45"},
                       {u"%S", u"59"}});
}

// `_` pads with a space and `=` with a zero, and both read `CodeFileDate` instead of the clock. In
// `_F` the prefix governs only month and day; the time keeps its zeros. `=J` keeps spaces despite
// its prefix, and its year is 2005 - 1988 = 17.
TEST_F(Codes, FileDateFieldsUseTheFileTime) {
    ExpectRows(*this, {
                          {u"_y", u" 5"},
                          {u"=y", u"05"},
                          {u"_m", u" 1"},
                          {u"=m", u"01"},
                          {u"_d", u" 2"},
                          {u"=d", u"02"},
                          {u"_H", u" 3"},
                          {u"=H", u"03"},
                          {u"_M", u" 4"},
                          {u"=M", u"04"},
                          {u"_S", u" 6"},
                          {u"=S", u"06"},
                          {u"_w", u"日"},
                          {u"=W", u"日"},
                          {u"_wa", u"SUN"},
                          {u"=ma", u"JAN"},
                          {u"_n", u"AM"},
                          {u"=N", u"前"},
                          {u"_F", u"2005/ 1/ 2 03:04:06"},
                          {u"=F", u"2005/01/02 03:04:06"},
                          {u"_f", u"2005/ 1/ 2"},
                          {u"=f", u"2005/01/02"},
                          {u"_j", u"2005/ 1/ 2"},
                          {u"=J", u"平成17年 1月 2日"},
                      });
}

// The hour is taken modulo 12, so midnight and noon both show 0, never 12, and 23 shows 11.
TEST_F(Codes, TwelveHourCodes) {
    struct Case {
        int h, m;
        std::u16string dollar, amp, pct;
    } cases[] = {
        {0, 30, u"0", u" 0", u"00"},   {12, 30, u"0", u" 0", u"00"}, {13, 5, u"1", u" 1", u"01"},
        {11, 59, u"11", u"11", u"11"}, {23, 0, u"11", u"11", u"11"},
    };
    for (const Case& c : cases) {
        now = At(2024, 5, 3, c.h, c.m);
        EXPECT_EQ(Shown(u"$h"), c.dollar) << c.h;
        EXPECT_EQ(Shown(u"&h"), c.amp) << c.h;
        EXPECT_EQ(Shown(u"%h"), c.pct) << c.h;
    }
    ExpectRows(*this, {{u"_h", u" 3"}, {u"=h", u"03"}});
}

// Names ignore the padding prefix. `w` and `W` both give the Japanese weekday, and an added `a`
// gives the English short form. `%mm` joins the two texts with a full-width space.
TEST_F(Codes, NamesAndMarks) {
    ExpectRows(*this, {
                          {u"$w", u"金"},
                          {u"&W", u"金"},
                          {u"%wa", u"FRI"},
                          {u"$ma", u"MAY"},
                          {u"&ma", u"MAY"},
                          {u"$n", u"PM"},
                          {u"%N", u"後"},
                          {u"$T", u"0:00"},
                          {u"_T", u"0:00"},
                          {u"%m1", u"%m1"},
                          {u"%m2", u"%m2"},
                          {u"%mm", u"%m1\u3000%m2"},
                          {u"$j", u"2024/ 5/ 3"},
                          {u"%J", u"令和6年 5月 3日"},
                      });
    // One second before noon, the last moment that still counts as AM.
    now = At(2024, 5, 5, 11, 59, 59);
    ExpectRows(*this, {{u"$wa", u"SUN"}, {u"$n", u"AM"}, {u"$N", u"前"}});
}

// Dates come in pairs around each change of era: the last day of one and the first day of the
// next. The day before Meiji starts still counts as a code but yields empty text.
TEST_F(Codes, EraBoundaries) {
    struct Case {
        local_seconds date;
        // `yearOld` is what `$Y` gives: it goes on counting Heisei after 2019, so 2024 is 2024 -
        // 1988 = 36 where `year` has 6.
        std::u16string name, year, yearOld;
    } cases[] = {
        {At(2019, 4, 30), u"平成", u"31", u"31"},  {At(2019, 5, 1), u"令和", u"元", u"31"},
        {At(2024, 5, 3), u"令和", u"6 ", u"36"},   {At(1989, 1, 7), u"昭和", u"64", u"64"},
        {At(1989, 1, 8), u"平成", u"元", u"1 "},   {At(1926, 12, 24), u"大正", u"15", u"15"},
        {At(1926, 12, 25), u"昭和", u"元", u"1 "}, {At(1912, 7, 29), u"明治", u"45", u"45"},
        {At(1912, 7, 30), u"大正", u"元", u"1 "},  {At(1868, 10, 23), u"明治", u"元", u"1 "},
        {At(1868, 10, 22), u"", u"", u""},
    };
    for (const Case& c : cases) {
        now = c.date;
        SCOPED_TRACE(Utf16ToUtf8(c.name + u" " + c.year));
        // The second letter is full-width. That form yields the era name, while a plain `$G`
        // yields the year.
        EXPECT_EQ(Shown(u"$GＧ"), c.name);
        EXPECT_EQ(Shown(u"$G"), c.year);
        EXPECT_EQ(Shown(u"$E"), c.year);
        EXPECT_EQ(Shown(u"$Y"), c.yearOld);   // without Reiwa, and never "元"
    }
}

// In era years `$` pads on the right, so "6 " still takes two places. A full-width Ｇ adds the name
// and a second full-width Ｅ adds 年; forms that mix widths fall back to the year alone.
TEST_F(Codes, EraYearsArePaddedByPrefix) {
    // Reiwa 2 for the file against Reiwa 6 for the clock, so a prefix reading the wrong date
    // fails. `=Y` gives 2020 - 1988 = 32.
    g.CodeFileDate = At(2020, 1, 1);
    ExpectRows(*this, {
                          {u"$G", u"6 "},
                          {u"&G", u" 6"},
                          {u"%G", u"06"},
                          {u"_G", u" 2"},
                          {u"=G", u"02"},
                          {u"$Y", u"36"},
                          {u"&Y", u"36"},
                          {u"=Y", u"32"},
                          {u"$GＧＥ", u"令和6 "},
                          {u"%GＧＥＥ", u"令和06年"},
                          {u"&GＧＥ", u"令和 6"},
                          {u"$GGEE", u"6 "},
                          {u"$GＧEＥ", u"6 "},
                          {u"%GGＥ", u"06"},
                      });
    // In the first year 元 replaces the number and takes no padding, not even with `%`.
    now = At(2019, 5, 10);
    ExpectRows(*this, {{u"$G", u"元"}, {u"%GＧＥＥ", u"令和元年"}, {u"$J", u"令和元年 5月10日"}});
    // Heisei 7 is a one-digit year, needed to see the padding of `$Y`, which 36 cannot show.
    now = At(1995, 1, 1);
    ExpectRows(*this, {{u"$Y", u"7 "}, {u"&Y", u" 7"}, {u"%Y", u"07"}});
}

// A single digit from 1 to 9 after `J` or `j` sets the spacing. For `$J5` the sum is 5 + 2.5 +
// 12.5 = 20, and 20 / 13 * 2 is about 3.08. A zero, several digits or letters leave the spacing at
// 1, and a seventh trailing character makes the text no code.
TEST_F(Codes, JDigitWidensTheSpacing) {
    struct Case {
        std::u16string text;
        bool code;
        std::u16string shown;
        double D;
    } cases[] = {
        // 令和6年 5月 3日: five full-width glyphs, five half-width; 13 cells before the last.
        {u"$J5", true, u"令和6年 5月 3日", (5 * 1 + 5 * 0.5 + (4 + 1) / 2.0 * 5) / 13 * 2},
        {u"$J12", true, u"令和6年 5月 3日", 1},
        {u"$Jabc", true, u"令和6年 5月 3日", 1},
        {u"$J123456", true, u"令和6年 5月 3日", 1},
        {u"$J1234567", false, u"$J1234567", 1},
        {u"&j9", true, u"2024/ 5/ 3", (10 * 0.5 + (4 + 1) / 2.0 * 9) / 9 * 2},
        {u"$J0", true, u"令和6年 5月 3日", 1},
    };
    for (const Case& c : cases) {
        std::u16string t = c.text;
        // The call changes the spacing in place, so each case must start from 1 again, as the
        // formulas assume.
        double D = 1;
        EXPECT_EQ(ApplySpecialCode(g, t, 4, D), c.code) << Utf16ToUtf8(c.text);
        EXPECT_EQ(t, c.shown);
        EXPECT_DOUBLE_EQ(D, c.D) << Utf16ToUtf8(c.text);
    }
}

// The digit after `F` counts folders upwards from the file: 1 is b, 2 is a, 3 is the drive, and
// larger numbers stay at the drive. After `%f` it is a length instead, so 3 gives "des" and 9
// gives the whole stem.
TEST_F(Codes, FileNameCodesOnAWindowsPath) {
    ExpectRows(*this, {
                          {u"$F", u"C:\\a\\b\\design.jww"},
                          {u"&F", u"C:\\a\\b\\design.jww"},
                          {u"$F1", u"b"},
                          {u"&F2", u"a"},
                          {u"%F3", u"C:"},
                          {u"$F5", u"C:"},
                          {u"%f", u"design.jww"},
                          {u"$f", u"design"},
                          {u"&f", u"design"},
                          {u"%f3", u"des"},
                          {u"%ff", u"design"},
                          {u"%f9", u"design"},
                          {u"_F1", u"<not a code>"},
                          {u"%fg", u"<not a code>"},
                      });
    // With no file name these are still codes, and they draw nothing.
    g.CodeFileName = u"";
    ExpectRows(*this, {{u"$F", u""}, {u"$F1", u""}, {u"%f", u""}, {u"$f", u""}});
}

// Words are counted from 1 in the name without folder or extension. Number 7 is past the end and
// gives the last word, while 10 and 99999 give the whole stem. Zero, no number, a letter or six
// digits leave the text unchanged, yet it still counts as a code.
TEST_F(Codes, FsPicksAWordOfTheName) {
    g.CodeFileName = u"D:\\plans\\one two three.jww";
    ExpectRows(*this, {
                          {u"&fs1", u"one"},
                          {u"&fs2", u"two"},
                          {u"&fs3", u"three"},
                          {u"&fs7", u"three"},
                          {u"&fs10", u"one two three"},
                          {u"&fs99999", u"one two three"},
                          {u"&fs0", u"&fs0"},
                          {u"&fs", u"&fs"},
                          {u"&fsx", u"&fsx"},
                          {u"&fs100000", u"&fs100000"},
                      });
}

// The `P` forms use scale divided by print ratio: 50 / 2 = 25 gives 1/25. A value below 1 is
// turned over and rounded to one decimal, so 0.3 becomes 3.3/1. The lower-case forms keep only the
// number, so 0.5 and 2 would both read "2".
TEST_F(Codes, ScaleCodes) {
    struct Case {
        double S, P;
        std::u16string SS, SP, ss, sp;
    } cases[] = {
        {50, 1, u"1/50", u"1/50", u"50", u"50"},      {0.5, 1, u"2/1", u"2/1", u"2", u"2"},
        {0.3, 1, u"3.3/1", u"3.3/1", u"3.3", u"3.3"}, {50, 2, u"1/50", u"1/25", u"50", u"25"},
        {1, 2, u"1/1", u"2/1", u"1", u"2"},           {2.5, 1, u"1/2.5", u"1/2.5", u"2.5", u"2.5"},
    };
    for (const Case& c : cases) {
        g.CodeScale = c.S;
        g.CodePrintRatio = c.P;
        EXPECT_EQ(Shown(u"%SS"), c.SS) << c.S;
        EXPECT_EQ(Shown(u"%SP"), c.SP) << c.S;
        EXPECT_EQ(Shown(u"%ss"), c.ss) << c.S;
        EXPECT_EQ(Shown(u"%sp"), c.sp) << c.S;
    }
}

// The whole text must match, so a space before or after is enough to refuse it. A leading `%%` is
// accepted and left as it stands, which lets such text be drawn without caret markup.
TEST_F(Codes, TextsThatAreNoCode) {
    ExpectRows(*this, {
                          {u"$F ", u"<not a code>"},
                          {u" $F", u"<not a code>"},
                          {u"$x", u"<not a code>"},
                          {u"abc", u"<not a code>"},
                          {u"$", u"<not a code>"},
                          {u"", u"<not a code>"},
                          {u"%%", u"%%"},
                          {u"%%abc", u"%%abc"},
                          {u"$GＧＥＥＥ", u"<not a code>"},
                      });
}

// Two equal separators in a row act as one, but `\/` counts as two and leaves an empty part
// between. Three backslashes are a pair plus one, hence a single empty part. In every row `k` is
// the index of the last part, so an empty path has `k` 0 and one empty part.
TEST(PathHelpers, SplitPath) {
    struct Case {
        std::u16string path;
        int k;
        std::vector<std::u16string> first;   // c0, c1, ...
    } cases[] = {
        {u"C:\\a\\b\\f.jww", 3, {u"C:", u"a", u"b", u"f.jww"}},
        {u"\\\\server\\share\\f", 3, {u"", u"server", u"share", u"f"}},
        {u"C:\\a\\", 2, {u"C:", u"a", u""}},
        {u"a//b", 1, {u"a", u"b"}},
        {u"a\\/b", 2, {u"a", u"", u"b"}},
        {u"a\\\\\\b", 2, {u"a", u"", u"b"}},
        {u"", 0, {u""}},
    };
    for (const Case& c : cases) {
        const TSplitPath r = SplitPath(c.path);
        EXPECT_EQ(r.k, c.k) << Utf16ToUtf8(c.path);
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(r.c[i], c.first[i]) << i;
    }
    // More than 81 components: the last one keeps only what follows the 81st separator.
    std::u16string deep;
    // Builds 86 parts, d0 to d84 and then "end", more than the result can index.
    for (int i = 0; i < 85; ++i) deep += u"d" + IntToText(i) + u"\\";
    deep += u"end";
    const TSplitPath r = SplitPath(deep);
    EXPECT_EQ(r.k, 80);
    EXPECT_EQ(r.c[79], u"d79");
    // The final part takes the last slot, where d80 would otherwise stand; d0 to d79 keep their
    // own places.
    EXPECT_EQ(r.c[80], u"end");
}

TEST(PathHelpers, FileNameExtensionWordAndGaps) {
    EXPECT_EQ(GetFileNameOnly(u"C:\\a\\x.jww"), u"x.jww");
    // A drive colon ends the folder part even without a backslash.
    EXPECT_EQ(GetFileNameOnly(u"C:x.jww"), u"x.jww");
    EXPECT_EQ(GetFileNameOnly(u"/home/u/x"), u"x");
    EXPECT_EQ(GetFileNameOnly(u"   "), u"");
    // A character that is not allowed in a Windows file name makes the result empty, as it does
    // for `ChangeExtSafe` below.
    EXPECT_EQ(GetFileNameOnly(u"C:\\a|b.jww"), u"");
    EXPECT_EQ(ChangeExtSafe(u"design.jww", u""), u"design");
    // Only a dot after the last separator starts an extension, so the dot in the folder name is
    // left alone.
    EXPECT_EQ(ChangeExtSafe(u"a.b\\design", u""), u"a.b\\design");
    EXPECT_EQ(ChangeExtSafe(u"x.tar.gz", u""), u"x.tar");
    EXPECT_EQ(ChangeExtSafe(u"x.txt", u".dat"), u"x.dat");
    EXPECT_EQ(ChangeExtSafe(u"x<y.txt", u""), u"");
    EXPECT_EQ(GetWord(u"one two three", 1), u"one");
    EXPECT_EQ(GetWord(u"one two three", 2), u"two");
    EXPECT_EQ(GetWord(u"one two three", 3), u"three");
    EXPECT_EQ(GetWord(u"one  three", 2), u"three");   // an empty word gives the last one
    EXPECT_EQ(GetWord(u"single", 1), u"single");
    // Counts cells before the last glyph: a and b take 1 each, 漢 takes 2 and the control character
    // none, so 4. The literal is split because `\x01c` would be read as one hex escape.
    EXPECT_EQ(GetGapCellCount(u"ab漢\x01"
                              u"c"),
              4);
    EXPECT_EQ(GetGapCellCount(u"𠀋x"), 2);
    EXPECT_EQ(GetGapCellCount(u"x"), 0);
    EXPECT_EQ(GetGapCellCount(u""), 0);
}

// A doubled letter pads with a zero. Minutes are `n`, since `m` is the month. `AM/PM` switches `h`
// to a twelve-hour clock where midnight is 12, unlike the 0 of `$h`.
TEST(DatePattern, FieldsAndSeparators) {
    const CodeDateTime t = BreakDateTime(At(2007, 8, 9, 0, 5, 6));
    EXPECT_EQ(FormatDateTime(u"yyyy/mm/dd hh:nn:ss", t), u"2007/08/09 00:05:06");
    EXPECT_EQ(FormatDateTime(u"yy m d h n s", t), u"07 8 9 0 5 6");
    EXPECT_EQ(FormatDateTime(u"h AM/PM", t), u"12 AM");
    EXPECT_EQ(FormatDateTime(u"aaa", t), u"木");
}

TEST(StartValues, FileTimeAtTwoSecondsOrNow) {
    UnitGval g;
    // Far from the file's own time, so the fallback to the clock can't be mistaken for a file
    // date.
    const local_seconds now = At(2030, 6, 7, 8, 9, 10);
    g.Now = [now] { return now; };

    // The process id keeps test runs going on at the same time from sharing one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("nurihatch_code_values_" + std::to_string(getpid()) + ".jww");
    { std::ofstream(path) << "x"; }
    // 2021-03-04 05:06:07 local time, an odd second.
    std::tm tm{};
    // `tm_year` counts from 1900 and `tm_mon` from 0, so 121 and 2 mean March 2021. The -1 below
    // lets `mktime` work out daylight saving itself.
    tm.tm_year = 121, tm.tm_mon = 2, tm.tm_mday = 4, tm.tm_hour = 5, tm.tm_min = 6, tm.tm_sec = 7;
    tm.tm_isdst = -1;
    const auto sys = system_clock::from_time_t(std::mktime(&tm));
    // The stream above is closed by its own block first; a write flushed after this call would
    // replace the time set here.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::from_sys(sys));

    SetTextCodeValues(g, Utf8ToUtf16(path.string()), 250);
    // The odd second 7 goes down to 6, because file times are kept in steps of two seconds.
    EXPECT_EQ(g.CodeFileDate, At(2021, 3, 4, 5, 6, 6));
    EXPECT_EQ(g.CodeFileName, Utf8ToUtf16(path.string()));
    EXPECT_EQ(g.CodeScale, 250);
    EXPECT_EQ(g.CodePrintRatio, 1);
    EXPECT_EQ(g.CodeTimeText, u"0:00");
    EXPECT_EQ(g.CodeText1, u"%m1");
    EXPECT_EQ(g.CodeText2, u"%m2");
    // Removing the file sets up the next call, where the same path no longer exists and the clock
    // is used instead.
    std::filesystem::remove(path);

    SetTextCodeValues(g, Utf8ToUtf16(path.string()), 1);
    EXPECT_EQ(g.CodeFileDate, now);
    SetTextCodeValues(g, u"", 1);
    EXPECT_EQ(g.CodeFileDate, now);
    EXPECT_EQ(g.CodeFileName, u"");
}

}   // namespace
