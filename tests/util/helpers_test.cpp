/*
 * Holds the number, text and plane-geometry helpers to exact results. Tables pin the edge cases;
 * loops of random input then compare the helpers with the standard library, with a plain
 * restatement of the rule, or with their own inverse. The number tables run through both the
 * UTF-16 and the narrow overloads, and the table of reals serves two tests, so a new row must suit
 * both. Random loops start from fixed seeds, so a failure comes back on the next run. The tests
 * share only constant tables and can run in any order.
 */
#include "util/geometry.h"
#include "util/text_number.h"
#include "util/text_unit.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The int32 limits are wanted results twice over: the last values TextToInt accepts, and the
// values RoundHalf clamps to.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Makes one UTF-16 unit of each byte, which is right for ASCII only. A byte from 0x80 up would not
// be decoded as UTF-8, and where char is signed it would even become a unit such as 0xFFC2, so
// other texts are written as u"" literals.
std::u16string Widen(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// --- TextToInt ----------------------------------------------------------------------------

struct IntCase {
    const char* text;
    // 0 stands both for a real zero and for a refused text, as TextToInt returns nothing that
    // tells them apart.
    int32_t want;
};

// Decimal texts must fit int32 or they read as 0. Hexadecimal ones are taken as a 32-bit pattern
// instead: "$FFFFFFFF" is -1, while "$100000000" needs 33 bits and gives 0. Leading zeros do not
// count as digits, so the nine digits of "$000000001" still read as 1. A sign applies after the
// pattern is formed; negating "$80000000" gives kMin again.
const IntCase kIntCases[] = {
    {" 12", 12},
    {"-7", -7},
    {"$F", 15},
    {"$G", 0},
    {"12a", 0},
    {"", 0},
    {"2147483648", 0},
    {"2147483647", kMax},
    {"-2147483648", kMin},
    {"-2147483649", 0},
    {"99999999999", 0},
    {"+5", 5},
    {"007", 7},
    {"-0", 0},
    // hexadecimal forms and the 32-bit pattern rule
    {"$FFFFFFFF", -1},
    {"$7fffffff", kMax},
    {"$80000000", kMin},
    {"$100000000", 0},
    {"$000000001", 1},
    {"0x1f", 31},
    {"0X1F", 31},
    {"x10", 16},
    {"X10", 16},
    {"-$1", -1},
    {"+$A", 10},
    {"-$80000000", kMin},
    // nothing after blanks, sign or prefix; stray characters
    {"$", 0},
    {"-", 0},
    {"+", 0},
    {"  ", 0},
    {"0x", 0},
    {"-0x", 0},
    {"x", 0},
    {"$-1", 0},
    {"--5", 0},
    {"+-5", 0},
    {"1 ", 0},
    {"\t1", 0},
    {"1.0", 0},
    {"1e3", 0},
    {"0x1g", 0},
    {"- 5", 0},
};

TEST(TextToInt, TableOnWideAndNarrowText) {
    for (const auto& c : kIntCases) {
        // Both overloads must agree on each row. The quotes in the message make leading and
        // trailing blanks visible.
        EXPECT_EQ(TextToInt(Widen(c.text)), c.want) << '"' << c.text << '"';
        EXPECT_EQ(TextToInt(std::string_view(c.text)), c.want) << '"' << c.text << '"';
    }
}

TEST(TextToInt, UnitsOutsideAsciiAreNotDigits) {
    // A narrowing cast would turn U+0131 into '1' and U+FF11 (full-width 1) into '\x11'.
    EXPECT_EQ(TextToInt(u"1\u0131"), 0);
    // Digits only to the eye: full-width 1 and 2 lie outside ASCII, so the text has no digit at
    // all and reads as 0.
    EXPECT_EQ(TextToInt(u"\uFF11\uFF12"), 0);
    EXPECT_EQ(TextToInt(u"$\u0146"), 0);   // low byte 'F'
    EXPECT_EQ(TextToInt(u"\u3000"
                        u"1"),
              0);   // only U+0020 counts as a blank
    // In the narrow overload the bytes 0xC2 0xB2 are negative where char is signed. A digit test
    // must refuse them and with them the whole text, not stop after the 1.
    EXPECT_EQ(TextToInt(std::string_view("1\xC2\xB2")), 0);
}

TEST(TextToInt, HugeTexts) {
    // About a million digits. Overflow has to be noticed on the way, since a value left to wrap
    // could end on any int32, not just 0.
    const std::string digits(1 << 20, '7');
    EXPECT_EQ(TextToInt(std::string_view(digits)), 0);
    EXPECT_EQ(TextToInt(Widen(digits)), 0);
    // The length of a text says nothing about its size: after a million zeros the value is still
    // 42, so a limit on the digit count would be wrong here.
    const std::string zeros = std::string(1 << 20, '0') + "42";
    EXPECT_EQ(TextToInt(Widen(zeros)), 42);
    // The same digits after "$" are hexadecimal, so the wanted value is 0x42, which is 66.
    EXPECT_EQ(TextToInt(Widen("$" + zeros)), 0x42);
}

// --- TextToFloat --------------------------------------------------------------------------

struct FloatCase {
    const char* text;
    // Compared exactly, so a row asks for the double nearest to the decimal, not for a close one.
    double want;
};

// In this table a wanted 0 also means that ReadFloat refuses the text, "1e-400" included. A text
// that is a proper zero, such as "0", must therefore stay out of it and goes into the list in the
// ReadFloat test.
const FloatCase kFloatCases[] = {
    {"1189", 1189},
    {"-0.5", -0.5},
    {"1.5e3", 1500},
    {"3,5", 0},
    {"abc", 0},
    {" 2", 2},
    {"2 ", 0},
    {"", 0},
    {"  ", 0},
    // forms Jw_cad writes
    {"1.5e-005", 1.5e-5},
    {"7306.10278372591", 7306.10278372591},
    {"-2989.07922912206", -2989.07922912206},
    {"1E+2", 100},
    {"+1.5", 1.5},
    {"5.", 5},
    {".5", 0.5},
    {"-.5", -0.5},
    {"00012.50", 12.5},
    {"4.9e-324", 4.9e-324},
    {"1.7976931348623157e308", 1.7976931348623157e308},
    // malformed
    {".", 0},
    {"-", 0},
    {"+", 0},
    {"e5", 0},
    {".e5", 0},
    {"1e", 0},
    {"1e+", 0},
    {"1e-", 0},
    {"1e5.5", 0},
    {"1.2.3", 0},
    {"--5", 0},
    {"+-5", 0},
    {"- 5", 0},
    {"1 e5", 0},
    {"\t2", 0},
    {"0x10", 0},
    {"nan", 0},
    {"NaN", 0},
    {"inf", 0},
    {"-INF", 0},
    {"infinity", 0},
    {"1d3", 0},
    // out of range: overflow is no finite real, underflow's nearest real is 0
    {"1e999", 0},
    {"-1e999", 0},
    {"1e-400", 0},
};

TEST(TextToFloat, TableOnWideAndNarrowText) {
    for (const auto& c : kFloatCases) {
        EXPECT_EQ(TextToFloat(Widen(c.text)), c.want) << '"' << c.text << '"';
        EXPECT_EQ(TextToFloat(std::string_view(c.text)), c.want) << '"' << c.text << '"';
    }
}

// ReadFloat reads what TextToFloat reads and tells a number from a text that is none: in the
// table every number but the zeros below reads as something else than 0.
TEST(ReadFloat, TellsANumberFromNone) {
    for (const auto& c : kFloatCases) {
        // Starts at a value no row wants, so a refused text must set the result to 0 and not leave
        // it as it was.
        double v = -1;
        EXPECT_EQ(ReadFloat(Widen(c.text), v), c.want != 0) << '"' << c.text << '"';
        EXPECT_EQ(v, c.want) << '"' << c.text << '"';
    }
    // Proper zeros: accepted, with value 0. As -0.0 == 0, the sign of "-0.0" is not checked here.
    for (const char* zero : {"0", "-0.0", "0e5", " .0"}) {
        double v = -1;
        EXPECT_TRUE(ReadFloat(Widen(zero), v)) << zero;
        EXPECT_EQ(v, 0) << zero;
    }
}

TEST(TextToFloat, UnitsOutsideAsciiAreRejected) {
    EXPECT_EQ(TextToFloat(u"1\u012E5"), 0);   // low byte '.'
    EXPECT_EQ(TextToFloat(u"1\u0165"
                          u"3"),
              0);   // low byte 'e'
    // A full-width digit is no digit for reals either.
    EXPECT_EQ(TextToFloat(u"\uFF11"), 0);
    // Only U+0020 may lead a number; the ideographic space U+3000 makes the text unreadable, as it
    // does for TextToInt.
    EXPECT_EQ(TextToFloat(u"\u3000"
                          u"2"),
              0);
}

// Whatever the path a number takes, it reads as the correctly rounded value: the same bits
// as the standard library's reading, on random decimals of every length around the short
// ones' limit, both signs, leading zeros and points anywhere.
TEST(TextToFloat, RandomDecimalsReadCorrectlyRounded) {
    std::mt19937_64 rng(7);
    for (int k = 0; k < 200000; ++k) {
        std::string t;
        if (rng() % 3 == 0) t += rng() % 2 ? '-' : '+';
        const int digits = 1 + int(rng() % 19);
        // Ranges from 0 to digits. At 0 the condition below writes no point, and the loop ends
        // before it reaches digits, so both of these give a whole number. In between, 3 digits
        // with point 1 give the form "1.23".
        const int point = int(rng() % unsigned(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) t += '.';
            // About a third of the digits are 0 (1/4 + 3/4 * 1/10), which makes runs of leading
            // and trailing zeros frequent.
            t += char('0' + (rng() % 4 == 0 ? 0 : rng() % 10));
        }
        // std::from_chars accepts a leading minus but no plus, so the plus is cut off for the
        // reference reading only. The view points into t and must not outlive it.
        const std::string_view body = t[0] == '+' ? std::string_view(t).substr(1) : t;
        double want = 0;
        std::from_chars(body.data(), body.data() + body.size(), want);
        const double got = TextToFloat(Widen(t));
        // -0.0 and 0.0 compare equal, so the sign needs its own check: "-000" has to read as
        // negative zero.
        ASSERT_EQ(std::signbit(got), std::signbit(want)) << t;
        ASSERT_EQ(got, want) << t;
        ASSERT_EQ(TextToFloat(std::string_view(t)), want) << t;
    }
}

// Written numbers are the 15-digit rounding with trailing zeros dropped, as "%.15g" gives it
// where that has no exponent: on short decimals as files hold them and on arbitrary reals of
// every size, negative ones too.
TEST(FloatToText, FifteenDigitRoundingOnShortDecimalsAndArbitraryReals) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int k = 0; k < 200000; ++k) {
        double x = 0;
        if (k % 2 == 0) {
            // Even rounds take a whole number below 10^12, at most 12 digits, which 15-digit
            // rounding leaves intact.
            std::string t = std::to_string(rng() % 1000000000000ULL);
            const size_t point = size_t(rng() % t.size());
            // The place is below the text's length, so a point has a digit on each side: "123456"
            // with place 2 becomes "12.3456". Place 0 leaves a whole number.
            if (point > 0) t.insert(point, ".");
            x = TextToFloat(std::string_view(t));
        } else {
            // The exponent runs from -5 to 16, so the values reach past both ends of the range
            // that is written without an exponent.
            x = unit(rng) * std::pow(10.0, int(rng() % 22) - 5);
        }
        if (rng() % 2) x = -x;
        char want[64];
        std::snprintf(want, sizeof want, "%.15g", x);
        // "%.15g" writes an exponent as "1e+15" where FloatToText writes "1E15". Such values
        // cannot be compared as text and are left to the table of formats.
        if (std::string_view(want).find('e') != std::string_view::npos) continue;
        ASSERT_EQ(FloatToText(x), Widen(want)) << want;
    }
}

TEST(TextToFloat, LongTexts) {
    const std::string digits(1 << 20, '9');
    EXPECT_EQ(TextToFloat(std::string_view(digits)), 0);   // about 1e1048576: out of range
    EXPECT_EQ(TextToFloat(Widen(digits)), 0);
    // Longer than any stack buffer but a plain number all the same.
    const std::string padded = std::string(5000, '0') + "12.25" + std::string(5000, '0');
    // Five thousand zeros on either side change neither the value nor its exactness.
    EXPECT_EQ(TextToFloat(Widen(padded)), 12.25);
    EXPECT_EQ(TextToFloat(std::string_view(padded)), 12.25);
    // The stray character comes after more than 10000 good ones, so the text must be read to its
    // end before a value is given.
    EXPECT_EQ(TextToFloat(Widen("+" + padded + "x")), 0);
}

// --- FloatToText --------------------------------------------------------------------------

struct FormatCase {
    double x;
    const char16_t* want;
};

// The form follows the decimal exponent after rounding to 15 digits: from -4 to 14 the number is
// written out, outside that with E and no plus sign or padding. So 1e14 gives "100000000000000"
// and 1e15 gives "1E15", while 999999999999999.9 first rounds up to 1E15 and takes that form.
// Negative zero loses its sign; infinities and NaN keep theirs.
TEST(FloatToText, GeneralFormatWith15Digits) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const FormatCase cases[] = {
        {1189, u"1189"},
        {0.5, u"0.5"},
        {2.0, u"2"},
        {0.0001, u"0.0001"},
        {0.00001, u"1E-5"},
        {1.0 / 3, u"0.333333333333333"},
        {999999999999999, u"999999999999999"},
        {1e15, u"1E15"},
        {123456789012345678.0, u"1.23456789012346E17"},
        {-2.5, u"-2.5"},
        {100, u"100"},
        {1e-7, u"1E-7"},
        {-1e20, u"-1E20"},
        {0.0, u"0"},
        {-0.0, u"0"},
        {0.1 + 0.2, u"0.3"},
        {0.00012345, u"0.00012345"},
        {1.5e-5, u"1.5E-5"},
        {-1.5e-5, u"-1.5E-5"},
        {1e100, u"1E100"},
        {1e-100, u"1E-100"},
        {1.7976931348623157e308, u"1.79769313486232E308"},
        {4.9406564584124654e-324, u"4.94065645841247E-324"},
        {123.456, u"123.456"},
        {1e14, u"100000000000000"},
        {12345678901234.5, u"12345678901234.5"},
        {0.001, u"0.001"},
        {-7306.10278372591, u"-7306.10278372591"},
        // rounding to 15 digits moves the value into the next decade
        {999999999999999.9, u"1E15"},
        {9.9999999999999999e-5, u"0.0001"},
        {0.99999999999999999, u"1"},
        {inf, u"INF"},
        {-inf, u"-INF"},
        {nan, u"NAN"},
        {-nan, u"-NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToText(c.x), std::u16string(c.want)) << c.x;
}

TEST(FloatToText, ReadsBackWithin15Digits) {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    std::uniform_int_distribution<int> exp10(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        double x = mant(rng) * std::pow(10.0, exp10(rng));
        if (i % 2) x = -x;
        const std::u16string text = FloatToText(x);
        const double back = TextToFloat(text);
        // Rounding to 15 digits is off by at most half a unit of the last one: for a leading digit
        // of 1 that is 0.5e-14, or 5e-15 of the value. The extra 0.1e-15 leaves room for the
        // binary rounding.
        ASSERT_NEAR(back, x, std::fabs(x) * 5.1e-15) << Utf16ToUtf8(text);
        // The decimal sign must not be a comma, because TextToFloat reads "3,5" as 0.
        ASSERT_EQ(text.find(u','), std::u16string::npos);
    }
}

// --- RoundHalf and the other number helpers -----------------------------------------------

TEST(RoundHalf, HalvesAwayFromZeroAndClampsOutOfRange) {
    const double inf = std::numeric_limits<double>::infinity();
    // The rows near the limits tell rounding from clamping: 2147483646.5 rounds up to kMax, which
    // still fits, 2147483647.4 rounds down to it, and 1e10 is clamped. NaN has no nearest integer
    // and gives 0.
    const struct {
        double x;
        int32_t want;
    } cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {2.49, 2},
        {-0.4, 0},
        {-0.5, -1},
        {0.49999, 0},
        {0.5, 1},
        {0, 0},
        {-1.5, -2},
        {1e6 + 0.5, 1000001},
        {2147483646.5, kMax},
        {2147483647.4, kMax},
        {-2147483647.5, kMin},
        {-2147483648.4, kMin},
        {1e10, kMax},
        {-1e10, kMin},
        {inf, kMax},
        {-inf, kMin},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundHalf(c.x), c.want) << c.x;
}

TEST(IntToText, DecimalWithoutPadding) {
    EXPECT_EQ(IntToText(0), u"0");
    EXPECT_EQ(IntToText(-7), u"-7");
    EXPECT_EQ(IntToText(1000), u"1000");
    // The magnitude of kMin does not fit int32, so it cannot be written by negating first and then
    // taking digits.
    EXPECT_EQ(IntToText(kMin), u"-2147483648");
    EXPECT_EQ(IntToText(kMax), u"2147483647");
}

// --- text helpers -------------------------------------------------------------------------

TEST(TextHelpers, StripBlanksAndIsHankaku) {
    // Blanks go from everywhere in the text, not just its ends: controls below U+0020, the space
    // itself and the ideographic space U+3000.
    EXPECT_EQ(StripBlanks(u" a\u3000b\t\r\nc\x1F "), u"abc");
    EXPECT_EQ(StripBlanks(u" \u3000\t"), u"");
    EXPECT_EQ(StripBlanks(u"\x7F\uFF61"), u"\x7F\uFF61");   // DEL is not below U+0020

    // Half-width means U+0020 to U+007E or U+FF61 to U+FF9F; the rows sit on both ends of each
    // range and just outside them. A lone surrogate half and an empty text are not half-width.
    const struct {
        const char16_t* ch;
        bool want;
    } cases[] = {
        {u" ", true},       {u"~", true},       {u"A", true},       {u"\uFF61", true},
        {u"\uFF9F", true},  {u"\x1F", false},   {u"\t", false},     {u"\x7F", false},
        {u"\uFF60", false}, {u"\uFFA0", false}, {u"\u3042", false}, {u"\uFF21", false},
        {u"\xD83D", false}, {u"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsHankaku(c.ch), c.want) << int(c.ch[0]);
}

// Glyphs by the rule as it is stated, kept naive on purpose: a high unit followed by a low one
// is one glyph of two units, every other unit a glyph of its own.
std::vector<std::pair<size_t, char32_t>> GlyphsByRule(std::u16string_view s) {
    std::vector<std::pair<size_t, char32_t>> out;
    for (size_t i = 0; i < s.size();) {
        // The bound is tested before s[i + 1] is read, so a high unit at the end of the text
        // counts as single.
        const bool pair = s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() &&
                          s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
        // Ten bits come from each half: for D83D DE00 they are 0x3D and 0x200, and 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        const char32_t cp =
            pair ? 0x10000 + (char32_t(s[i] & 0x3FF) << 10) + char32_t(s[i + 1] & 0x3FF) : s[i];
        out.push_back({i, cp});
        i += pair ? 2 : 1;
    }
    return out;
}

TEST(TextUnits, GlyphsAgreeWithTheRule) {
    EXPECT_EQ(GlyphLenAt(u"a\xD83D", 1), 1);   // lone high at the end
    EXPECT_EQ(GlyphLenAt(u"\U0001F600", 0), 2);
    EXPECT_EQ(CodePointAt(u"\U0001F600", 0), char32_t(0x1F600));
    // At the end of the text the length is 0, so a walk has to stop by the index, as the loop
    // below does.
    EXPECT_EQ(GlyphLenAt(u"ab", 2), 0);
    EXPECT_EQ(CodePointAt(u"ab", 2), char32_t(0));

    const uint32_t seed = 777;
    std::mt19937 rng(seed);
    // Six of the eight units are surrogate halves, so pairs, lone halves and halves in the wrong
    // order turn up often. The other two are half-width, which makes the cell count vary.
    const char16_t pool[] = {u'a', 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xD83D, 0xDE00, 0xFF61};
    // pick has to cover the indices of pool exactly, 0 to 7; it must grow with the pool. Lengths
    // from 0 include the empty text.
    std::uniform_int_distribution<int> pick(0, 7), len(0, 12);
    for (int round = 0; round < 3000; ++round) {
        std::u16string s(size_t(len(rng)), u'a');
        for (auto& c : s) c = pool[pick(rng)];
        std::vector<std::pair<size_t, char32_t>> walked;
        int cells = 0;
        // Moves on by what GlyphLenAt returns, so a length of 0 inside the text would keep the
        // loop from ending.
        for (size_t i = 0; i < s.size(); i += size_t(GlyphLenAt(s, i))) {
            walked.push_back({i, CodePointAt(s, i)});
            // A half-width glyph takes one cell and any other two, a lone surrogate half included;
            // the sum must be what GetHankakuCount finds.
            cells += IsHankakuGlyphAt(s, i) ? 1 : 2;
        }
        ASSERT_EQ(walked, GlyphsByRule(s)) << "seed " << seed << " round " << round;
        ASSERT_EQ(GetHankakuCount(s), cells) << "seed " << seed << " round " << round;
    }
}

TEST(TextUnits, SurrogateHalves) {
    const struct {
        char16_t c;
        // The rows take the first and last unit of each half and the neighbours just outside, D7FF
        // and E000.
        bool high, low;
    } cases[] = {
        {u'a', false, false},   {0xD7FF, false, false}, {0xD800, true, false},
        {0xDBFF, true, false},  {0xDC00, false, true},  {0xDFFF, false, true},
        {0xE000, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsHighSurrogate(c.c), c.high) << int(c.c);
        EXPECT_EQ(IsLowSurrogate(c.c), c.low) << int(c.c);
    }
}

TEST(Utf, ConvertsBothWaysAndReplacesBrokenInput) {
    // One character for each UTF-8 length from one to four bytes, then U+FFFF, which is no
    // character but converts like one.
    const std::u16string text = u"a\u00E9\u3042\U0001F600\uFFFF";
    const std::string utf8 = "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80\xEF\xBF\xBF";
    EXPECT_EQ(Utf16ToUtf8(text), utf8);
    EXPECT_EQ(Utf8ToUtf16(utf8), text);

    // Each lone half becomes U+FFFD, EF BF BD in UTF-8. The literals are split because b is a
    // hexadecimal digit and would be drawn into the escape before it.
    EXPECT_EQ(Utf16ToUtf8(u"a\xD800"
                          u"b\xDC00"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToUtf16("a\x80"
                          "b"),
              u"a\uFFFD"
              u"b");
    // E3 81 begins a valid three-byte sequence, so the two bytes together give one U+FFFD, and the
    // A that breaks it off is kept. In the cases below no byte continues a valid beginning, so
    // each byte gets a mark of its own.
    EXPECT_EQ(Utf8ToUtf16("\xE3\x81"
                          "A"),
              u"\uFFFD"
              u"A");                                                           // truncated sequence
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");                       // overlong
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");             // encoded surrogate
    EXPECT_EQ(Utf8ToUtf16("\xF4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD");   // above U+10FFFF
    EXPECT_EQ(Utf8ToUtf16("\xE3\x81"), u"\uFFFD");                             // cut off at the end
}

// --- geometry -----------------------------------------------------------------------------

TEST(Geometry, GetAngleUsesTheFixedTurnAndSnapsToZero) {
    const double pi = 3.141592653589793;
    // A direction below the axis gets the turn 6.28318530717958 added, slightly less than 2 pi:
    // (0, -1) gives 4.7123889803846835. A result within a hair of the full turn becomes 0, as for
    // (1, -1e-12), but (1, -1e-9) keeps its angle. A vector as short as 1e-15 counts as having no
    // direction.
    const struct {
        double dx, dy, want;
    } cases[] = {
        {0, 0, 0},
        {1e-15, -1e-15, 0},
        {-1, 0, pi},
        {1, -1e-12, 0},
        {1, -1e-9, 6.28318530717958 - 1e-9},
        {0, -1, 4.7123889803846835},
        {0, 1, pi / 2},
        {1, 1, pi / 4},
        {1e-13, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GetAngle(c.dx, c.dy), c.want, 1e-15) << c.dx << "," << c.dy;
    // Guards the short constant: with a full-precision 2 pi the angle would come out as 3 pi / 2,
    // a few units in the last place higher.
    EXPECT_NE(GetAngle(0, -1), 3 * pi / 2);
    EXPECT_EQ(GetAngle(1, -1e-12), 0.0);
}

TEST(Geometry, GetAngleDegUsesTheFixedDegreeFactor) {
    // Exact to the last bit. The factor from radians to degrees is a rounded constant, so a right
    // angle is not quite 90; code that compares degrees has to allow for it.
    EXPECT_EQ(GetAngleDeg(0, 1), 90.000000000000085);
    EXPECT_NE(GetAngleDeg(0, 1), 90.0);
    EXPECT_EQ(GetAngleDeg(1, 0), 0.0);
}

TEST(Geometry, EqualityToleranceIsInclusive) {
    // These rows place the tolerance between 0.9e-10 and 2e-10. IsSamePoint applies it to each
    // axis by itself, so being off in x alone or in y alone is enough to differ.
    EXPECT_TRUE(IsEqual(0, 5e-11));
    EXPECT_TRUE(IsEqual(1, 1 + 0.9e-10));
    EXPECT_FALSE(IsEqual(0, 2e-10));
    EXPECT_TRUE(IsSamePoint(1, 2, 1 + 5e-11, 2 - 5e-11));
    EXPECT_FALSE(IsSamePoint(1, 2, 1, 2 + 2e-10));
    EXPECT_FALSE(IsSamePoint(1, 2, 1 - 2e-10, 2));
}

TEST(Geometry, RotAndDist) {
    const double pi = 3.141592653589793;
    // The arguments are the point, the centre and the angle, and positive angles turn
    // counter-clockwise: (2, 1) about (1, 1) by a quarter goes to (1, 2).
    EXPECT_NEAR(RotPointX(2, 1, 1, 1, pi / 2), 1, 1e-15);
    EXPECT_NEAR(RotPointY(2, 1, 1, 1, pi / 2), 2, 1e-15);
    EXPECT_NEAR(RotPointX(3, 1, 1, 1, pi), -1, 1e-15);
    EXPECT_NEAR(RotPointY(1, 3, 1, 1, -pi / 2), 1, 1e-15);
    EXPECT_NEAR(RotPointX(1, 3, 1, 1, -pi / 2), 3, 1e-15);
    EXPECT_EQ(GetDist(1, 1, 4, 5), 5.0);
}

TEST(Geometry, GetStrWidth) {
    // With size 4 and spacing 1 a full-width glyph takes 5 and a half-width one half of both, 2.5.
    // The spacing after the last glyph counts too: a half, a full and a half glyph give 2.5 + 5 +
    // 2.5 = 10. A pair of surrogates is one full glyph, and a tab or a lone half is as wide as
    // one.
    const struct {
        const char16_t* s;
        double want;
    } cases[] = {
        {u"", 0},
        {u"ab", 5},
        {u"\uFF71", 2.5},
        {u"\u6F22", 5},
        {u"\U0001F600", 5},
        {u"\t", 5},
        {u"\xD83D", 5},
        {u"\xDE00", 5},
        {u"\xD83D"
         u"a",
         7.5},
        {u"a\u3042 ", 10},
    };
    for (const auto& c : cases) EXPECT_EQ(GetStrWidth(c.s, 4, 1), c.want) << Utf16ToUtf8(c.s);
}

TEST(Geometry, GetCrossPoint) {
    // A value no crossing in the table has. Rows that want it show that the output point is left
    // untouched when the result is 0.
    const double kUnset = -999;
    const struct {
        double x1, y1, x2, y2, x3, y3, x4, y4;
        // 0 for no crossing, 1 for one on segment A, its ends widened by 1e-8, and 2 for one on
        // A's extension.
        int want;
        double px, py;
    } cases[] = {
        {0, 0, 10, 0, 5, -5, 5, 5, 1, 5, 0},
        {0, 0, 10, 0, 0, 1, 10, 1, 0, kUnset, kUnset},     // parallel
        {0, 0, 10, 0, 20, -5, 20, 5, 2, 20, 0},            // outside A
        {5, -5, 5, 5, 0, 0, 10, 0, 1, 5, 0},               // A vertical
        {0, 0, 0, 5, 3, -1, 3, 9, 0, kUnset, kUnset},      // both vertical
        {0, 0, 1e-9, 5, 3, -1, 3, 9, 0, kUnset, kUnset},   // snapped to vertical
        {0, 0, 10, 10, 0, 10, 10, 0, 1, 5, 5},
        {0, 0, 1, 1, 3, 0, 4, -1, 2, 1.5, 1.5},   // outside both
        {0, 0, 10, 0, 10 + 0.5e-8, -5, 10 + 0.5e-8, 5, 1, 10 + 0.5e-8,
         0},   // within 1e-8 of the end
        {0, 0, 10, 0, 10 + 2e-8, -5, 10 + 2e-8, 5, 2, 10 + 2e-8, 0},
        {0, 0, 10, 1, 0, 1, 10, 2, 0, kUnset, kUnset},   // same slope
    };
    for (const auto& c : cases) {
        double px = kUnset, py = kUnset;
        EXPECT_EQ(GetCrossPoint(px, py, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.want)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_NEAR(px, c.px, 1e-12);
        EXPECT_NEAR(py, c.py, 1e-12);
    }
}

TEST(Geometry, CrossPointSnapBandIsAsymmetric) {
    // Truncating v/1e-8 + 0.5 makes the band that counts as vertical -1.5e-8 < v < 0.5e-8.
    const struct {
        // A runs from (x1, 0) to (x2, 5) and B stands upright at x = 3, so a vertical A has no
        // crossing with it and gives 0.
        double x1, x2;
        int want;
    } cases[] = {
        {0, 1.4e-8, 0},   // x1 - x2 = -1.4e-8: vertical
        {0, 1.6e-8, 2},   // -1.6e-8: a steep line, crosses B's line far above B
        {0.4e-8, 0, 0},   // +0.4e-8: vertical
        {0.6e-8, 0, 2},   // +0.6e-8: a steep line
    };
    for (const auto& c : cases) {
        double px = 0, py = 0;
        // For x1 - x2 = -1.4e-8 the sum is -1.4 + 0.5 = -0.9, which truncates to 0: vertical. For
        // -1.6e-8 it is -1.1, which gives -1: A keeps its slope and meets x = 3 at a height of
        // about 9e8.
        EXPECT_EQ(GetCrossPoint(px, py, c.x1, 0, c.x2, 5, 3, -1, 3, 9), c.want) << c.x1 - c.x2;
    }
}

}   // namespace
