/*
 * Matches the whole of a text against the known codes and replaces it with a value computed from
 * the UnitGval passed in. SetTextCodeValues stores the file name, file time, scale and default
 * texts there, and ApplySpecialCode reads them later, so the values must be set before texts are
 * drawn. ApplySpecialCode strips a J digit and calls MatchCode, which tries plain codes, file name
 * codes, whole dates, single date fields and era codes in that order. The first character of a
 * prefixed code selects both the padding and the time source. Times are broken into a
 * CodeDateTime, from which FormatDateTime and GetWareki build the text.
 */
#include "render/special_codes.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "render/view.h"
#include "util/geometry.h"
#include "util/text_number.h"
#include "util/text_unit.h"
#include "util/textcodec.h"

using namespace std::chrono;

namespace {

// With no platform locale to ask, the Japanese conventions.
constexpr char16_t kDateSep = u'/';
constexpr char16_t kTimeSep = u':';
// Indexed by CodeDateTime::weekday, so Sunday must stay first. The "wa" code looks up the English
// name by the same index, which ties the order of both weekday tables together.
constexpr const char16_t* kWeekdayShort[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
constexpr const char16_t* kWeekdayEn[7] = {u"SUN", u"MON", u"TUE", u"WED", u"THU", u"FRI", u"SAT"};
constexpr const char16_t* kMonthEn[12] = {u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN",
                                          u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};

// Pads with zeros on the left up to width and never cuts: 5 at width 2 gives "05", while 12 at
// width 1 stays "12".
std::u16string Digits(int v, int width) {
    std::u16string s = IntToText(v);
    while (int(s.size()) < width) s.insert(s.begin(), u'0');
    return s;
}

// The two platform calls take their arguments in opposite order. Both fill a tm owned by the
// caller instead of the shared static buffer of std::localtime.
std::tm LocalTm(std::time_t t) {
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    return tm;
}

local_seconds SystemLocalNow() {
    const std::tm tm = LocalTm(std::time(nullptr));
    // tm counts years from 1900 and months from 0, whereas chrono wants the real year and months
    // from 1, hence the two offsets.
    const auto day = local_days(year(tm.tm_year + 1900) / month(unsigned(tm.tm_mon + 1)) /
                                std::chrono::day(unsigned(tm.tm_mday)));
    return day + hours(tm.tm_hour) + minutes(tm.tm_min) + seconds(tm.tm_sec);
}

enum class Pad { None, SpaceBefore, ZeroBefore, SpaceAfter };

// Pads one-character strings only. A two-digit number passes unchanged, and so does the empty era
// year of a date before the first known era.
std::u16string Padded(std::u16string s, Pad pad) {
    if (s.size() != 1) return s;
    switch (pad) {
        case Pad::SpaceBefore:
            return u" " + s;
        case Pad::ZeroBefore:
            return u"0" + s;
        case Pad::SpaceAfter:
            return s + u" ";
        case Pad::None:
            break;
    }
    return s;
}

bool IsPrefix(char16_t c) { return c == u'$' || c == u'&' || c == u'%' || c == u'_' || c == u'='; }
// These two prefixes read the stored file date; the other three read the current time.
bool FromFile(char16_t prefix) { return prefix == u'_' || prefix == u'='; }

// Western number fields: "$" as is, "&" and "_" a space before one digit, "%" and "=" a zero.
Pad WesternPad(char16_t prefix) {
    switch (prefix) {
        case u'&':
        case u'_':
            return Pad::SpaceBefore;
        case u'%':
        case u'=':
            return Pad::ZeroBefore;
        default:
            return Pad::None;
    }
}

// Era years: like the Western fields except that "$" puts the space after the digit.
Pad EraPad(char16_t prefix) { return prefix == u'$' ? Pad::SpaceAfter : WesternPad(prefix); }

std::u16string EraYearShown(const std::u16string& y, char16_t prefix) {
    // The first year of an era is written with its own character instead of the digit 1, and it
    // gets no padding whatever the prefix.
    if (y == u"1") return u"元";
    return Padded(y, EraPad(prefix));
}

// "yyyy/", the month and the day with a space before one digit.
std::u16string SpacedDate(const CodeDateTime& t) {
    return FormatDateTime(u"yyyy/", t) + Padded(IntToText(t.month), Pad::SpaceBefore) + u"/" +
           Padded(IntToText(t.day), Pad::SpaceBefore);
}

std::u16string EraDate(const CodeDateTime& t) {
    const TWareki w = GetWareki(t);
    // The era year is not padded here, unlike month and day: 2024-05-01 gives 令和6年 5月 1日.
    const std::u16string y = w.eraYear == u"1" ? u"元" : w.eraYear;
    return w.eraName + y + u"年" + Padded(IntToText(t.month), Pad::SpaceBefore) + u"月" +
           Padded(IntToText(t.day), Pad::SpaceBefore) + u"日";
}

std::u16string NameWithoutExt(const UnitGval& g) {
    // Only the last extension goes: "plan.v2.jww" becomes "plan.v2". A path that GetFileNameOnly
    // rejects ends up as an empty text.
    return ChangeExtSafe(GetFileNameOnly(g.CodeFileName), u"");
}

std::u16string ScaleText(double s, double p, bool ratio) {
    // r is the drawing scale's denominator after the print ratio is divided out: s = 100 and p = 1
    // give "1/100", or "100" without ratio.
    const double r = s / p;
    if (r >= 1) return (ratio ? u"1/" : u"") + FloatToText(r);
    // Enlargements are turned over and rounded to one decimal: s = 3 and p = 8 give 2.67, shown as
    // "2.7/1".
    const double v = std::trunc(p / s * 10 + 0.5) / 10;
    return FloatToText(v) + (ratio ? u"/1" : u"");
}

// The era letter groups after a prefix; the mixed spellings show only the era year.
enum class EraKind { None, Year, Name, NameYear, NameYearNen };

EraKind EraLetters(std::u16string_view s) {
    // U+FF27 and U+FF25 are the full-width forms of G and E. Width matters: a half-width G
    // followed by a full-width one asks for the era name, but "GG" in half-width letters matches
    // nothing here and remains ordinary text.
    if (s == u"E" || s == u"G") return EraKind::Year;
    if (s == u"G\uFF27") return EraKind::Name;
    if (s == u"G\uFF27\uFF25") return EraKind::NameYear;
    if (s == u"G\uFF27\uFF25\uFF25") return EraKind::NameYearNen;
    static constexpr std::u16string_view kYearOnly[] = {
        u"G\uFF27E",  u"GG\uFF25",       u"GGE",       u"G\uFF27\uFF25E", u"G\uFF27E\uFF25",
        u"G\uFF27EE", u"GG\uFF25\uFF25", u"GG\uFF25E", u"GGE\uFF25",      u"GGEE"};
    for (auto k : kYearOnly)
        if (s == k) return EraKind::Year;
    return EraKind::None;
}

// The codes without a prefix: the two comment texts and the scales.
bool MatchPlainCode(const UnitGval& g, std::u16string_view t, std::u16string& out) {
    if (t == u"%m1") return out = g.CodeText1, true;
    if (t == u"%m2") return out = g.CodeText2, true;
    if (t == u"%mm") return out = g.CodeText1 + u"\u3000" + g.CodeText2, true;
    // The capital codes write the scale as a ratio and the small ones as a bare number. A second
    // letter P or p divides by the print ratio, so both pairs agree while that ratio is 1.
    if (t == u"%SS") return out = ScaleText(g.CodeScale, 1, true), true;
    if (t == u"%SP") return out = ScaleText(g.CodeScale, g.CodePrintRatio, true), true;
    if (t == u"%ss") return out = ScaleText(g.CodeScale, 1, false), true;
    if (t == u"%sp") return out = ScaleText(g.CodeScale, g.CodePrintRatio, false), true;
    return false;
}

// The file name codes; t has a prefix and at least one more unit.
bool MatchFileCode(const UnitGval& g, std::u16string_view t, std::u16string& out) {
    const char16_t p = t[0];
    const std::u16string_view rest = t.substr(1);
    const bool westernOnly = p == u'$' || p == u'&' || p == u'%';
    if (westernOnly && rest == u"F") return out = g.CodeFileName, true;
    if (westernOnly && rest.size() == 2 && rest[0] == u'F' && rest[1] >= u'1' && rest[1] <= u'9') {
        const TSplitPath sp = SplitPath(g.CodeFileName);
        // The digit counts folders upward from the file name. For "C:\a\b.jww" the last index is
        // 2, so F1 gives "a" and F2 gives "C:"; larger digits stop at the first component.
        const int i = sp.k - (rest[1] - u'0');
        out = sp.c[size_t(i < 0 ? 0 : i)];
        return true;
    }
    if (t == u"%f") return out = GetFileNameOnly(g.CodeFileName), true;
    if (t == u"$f" || t == u"&f") return out = NameWithoutExt(g), true;
    if (p == u'%' && rest.size() == 2 && rest[0] == u'f') {
        const char16_t h = rest[1];
        // The character after "%f" is a length limit in hexadecimal style: 1 to 9, then a to f for
        // 10 to 15. Anything else leaves n at 0 and the code unmatched. The limit counts UTF-16
        // units, not display cells.
        int n = 0;
        if (h >= u'1' && h <= u'9')
            n = h - u'0';
        else if (h >= u'a' && h <= u'f')
            n = h - u'a' + 10;
        if (n > 0) {
            out = NameWithoutExt(g).substr(0, size_t(n));
            return true;
        }
    }

    return false;
}

// A single field of the date and time, or the English weekday or month.
bool MatchDateField(const UnitGval& g, char16_t p, std::u16string_view rest, const CodeDateTime& d,
                    std::u16string& out) {
    const Pad wp = WesternPad(p);
    if (rest.size() == 1) {
        switch (rest[0]) {
            case u'y':
                return out = Padded(IntToText(d.year % 100), wp), true;
            case u'm':
                return out = Padded(IntToText(d.month), wp), true;
            case u'd':
                return out = Padded(IntToText(d.day), wp), true;
            case u'H':
                return out = Padded(IntToText(d.hour), wp), true;
            case u'M':
                return out = Padded(IntToText(d.minute), wp), true;
            case u'S':
                return out = Padded(IntToText(d.second), wp), true;
            case u'h':
                // Noon and midnight both show as 0 here, whereas FormatDateTime writes 12 for them
                // when its pattern holds AM/PM.
                return out = Padded(IntToText(d.hour % 12), wp), true;
            case u'Y':
                // Takes the era count without Reiwa, so a date in 2024 gives 36, while the E and G
                // codes give 6.
                return out = Padded(GetWareki(d).eraYearOld, EraPad(p)), true;
            case u'w':
            case u'W':
                return out = FormatDateTime(u"aaa", d), true;
            case u'n':
                return out = FormatDateTime(u"AM/PM", d), true;
            case u'N':
                return out = d.hour < 12 ? u"前" : u"後", true;
            case u'T':
                return out = g.CodeTimeText, true;
            default:
                break;
        }
    }
    if (rest == u"wa") {
        out = FormatDateTime(u"aaa", d);
        for (int i = 0; i < 7; ++i)
            if (out == kWeekdayShort[i]) out = kWeekdayEn[i];
        return true;
    }
    // Needs a month from 1 to 12, which BreakDateTime guarantees by taking it from a calendar
    // date.
    if (rest == u"ma") return out = kMonthEn[d.month - 1], true;

    return false;
}

bool MatchEraCode(char16_t p, std::u16string_view rest, const CodeDateTime& d,
                  std::u16string& out) {
    switch (EraLetters(rest)) {
        case EraKind::None:
            return false;
        case EraKind::Year:
            // A date before the first era has an empty year, so the code is still matched and the
            // text becomes empty.
            out = EraYearShown(GetWareki(d).eraYear, p);
            return true;
        case EraKind::Name:
            out = GetWareki(d).eraName;
            return true;
        case EraKind::NameYear: {
            const TWareki w = GetWareki(d);
            out = w.eraName + EraYearShown(w.eraYear, p);
            return true;
        }
        case EraKind::NameYearNen: {
            const TWareki w = GetWareki(d);
            out = w.eraName + EraYearShown(w.eraYear, p) + u"年";
            return true;
        }
    }
    return false;
}

// Replacement of a whole-text code; false when text is none of them. date: whether the code
// is one of the whole-date codes that a J digit widens.
bool MatchCode(const UnitGval& g, std::u16string_view t, std::u16string& out, bool& date) {
    // Cleared before the first return so that the caller never reads a stale flag; only the j and
    // J branches set it.
    date = false;
    if (MatchPlainCode(g, t, out)) return true;
    if (t.size() < 2 || !IsPrefix(t[0])) return false;
    if (MatchFileCode(g, t, out)) return true;

    const char16_t p = t[0];
    const std::u16string_view rest = t.substr(1);
    const bool nowPrefix = !FromFile(p);
    // Both sources go through the same broken-down form, so all field codes below work alike for
    // the current time and the file date.
    const CodeDateTime d = BreakDateTime(nowPrefix ? CodeNow(g) : g.CodeFileDate);
    // With the file date prefixes, F and f mean a date with and without the time. "_" fills with
    // spaces and "=" with zeros: "_f" gives "2024/ 5/ 1" and "=f" gives "2024/05/01".
    if (!nowPrefix) {
        if (rest == u"F") {
            out = (p == u'_') ? SpacedDate(d) + FormatDateTime(u" hh:nn:ss", d)
                              : FormatDateTime(u"yyyy/mm/dd hh:nn:ss", d);
            return true;
        }
        if (rest == u"f") {
            out = (p == u'_') ? SpacedDate(d) : FormatDateTime(u"yyyy/mm/dd", d);
            return true;
        }
    }

    // Whole dates.
    if (rest == u"j") return out = SpacedDate(d), date = true, true;
    if (rest == u"J") return out = EraDate(d), date = true, true;
    if (MatchDateField(g, p, rest, d, out)) return true;
    return MatchEraCode(p, rest, d, out);
}

}   // namespace

CodeDateTime BreakDateTime(local_seconds t) {
    // floor rounds toward the past even for times before 1970, where truncation would pick the
    // next day and leave a negative time of day.
    const local_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> tod{t - day};
    CodeDateTime r;
    r.year = int(ymd.year());
    r.month = int(unsigned(ymd.month()));
    r.day = int(unsigned(ymd.day()));
    r.hour = int(tod.hours().count());
    r.minute = int(tod.minutes().count());
    r.second = int(tod.seconds().count());
    r.weekday = int(weekday{day}.c_encoding());
    return r;
}

// Tests or callers that set g.Now get repeatable dates; an empty function falls back to the system
// clock.
local_seconds CodeNow(const UnitGval& g) { return g.Now ? g.Now() : SystemLocalNow(); }

std::u16string FormatDateTime(std::u16string_view pat, const CodeDateTime& t) {
    // Decided for the whole pattern in advance, because an hour field may come before the AM/PM
    // mark that switches it to twelve hours.
    const bool ampm = pat.find(u"AM/PM") != std::u16string_view::npos;
    std::u16string out;
    size_t i = 0;
    auto run = [&](char16_t c) {
        size_t n = 0;
        while (i + n < pat.size() && pat[i + n] == c) ++n;
        return n;
    };
    while (i < pat.size()) {
        const char16_t c = pat[i];
        // Must be tested before the separator branch and consumed as one piece, otherwise the
        // slash within it would be output as a date separator.
        if (pat.substr(i).starts_with(u"AM/PM")) {
            out += t.hour < 12 ? u"AM" : u"PM";
            i += 5;
        } else if (c == u'y') {
            const size_t n = run(c);
            out += n >= 3 ? Digits(t.year, 4) : Digits(t.year % 100, 2);
            i += n;
        } else if (c == u'm' || c == u'd' || c == u'h' || c == u'n' || c == u's') {
            // At most two letters form one field, so a third "m" starts another month field.
            // Minutes are "n", since "m" is taken by the month.
            const size_t n = std::min<size_t>(run(c), 2);
            int v = c == u'm'   ? t.month
                    : c == u'd' ? t.day
                    : c == u'n' ? t.minute
                    : c == u's' ? t.second
                                : t.hour;
            // Hours 0 and 12 both become 12, and 13 becomes 1.
            if (c == u'h' && ampm) v = (t.hour % 12 == 0) ? 12 : t.hour % 12;
            out += Digits(v, int(n));
            i += n;
        } else if (pat.substr(i).starts_with(u"aaa")) {
            out += kWeekdayShort[t.weekday];
            i += 3;
        } else if (c == u'/') {
            out += kDateSep;
            ++i;
        } else if (c == u':') {
            out += kTimeSep;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

TWareki GetWareki(const CodeDateTime& t) {
    TWareki w;
    w.year = IntToText(t.year);
    // Packs the date into a yyyymmdd number, so era boundaries compare as plain integers:
    // 2019-05-01 becomes 20190501.
    const int64_t n = int64_t(t.year) * 10000 + t.month * 100 + t.day;
    const int y = t.year;
    // Tests run from the newest era back and the first hit wins, so this order must be kept. Each
    // offset is the year before the era began: 1989-01-07 is still 昭和 64, because 1989 - 1925 =
    // 64. If no test hits, both strings stay empty.
    auto era = [&](bool reiwa, std::u16string& name, std::u16string& yr) {
        if (reiwa && n >= 20190501)
            name = u"令和", yr = IntToText(y - 2018);
        else if (n >= 19890108)
            name = u"平成", yr = IntToText(y - 1988);
        else if (n >= 19261225)
            name = u"昭和", yr = IntToText(y - 1925);
        else if (n >= 19120730)
            name = u"大正", yr = IntToText(y - 1911);
        else if (n >= 18681023)
            name = u"明治", yr = IntToText(y - 1867);
    };
    era(false, w.eraNameOld, w.eraYearOld);
    era(true, w.eraName, w.eraYear);
    return w;
}

TSplitPath SplitPath(std::u16string_view path) {
    TSplitPath r;
    // All 81 slots exist from the start, so any index from 0 to k is valid, even for an empty
    // path.
    r.c.assign(81, std::u16string());
    auto sep = [](char16_t c) { return c == u'\\' || c == u'/'; };
    auto next = [&r] {
        // Once slot 80 is reached, each further separator empties it, so it ends up holding the
        // text after the last separator and k still points at the file name.
        if (r.k == 80)
            r.c[80].clear();   // no room left: the rest collects in the last component
        else
            ++r.k;
    };
    for (size_t i = 0; i < path.size();) {
        // Only two equal separators merge. A leading "\\" therefore gives one empty component
        // before the server name.
        if (i + 1 < path.size() && sep(path[i]) && path[i + 1] == path[i]) {
            next();
            i += 2;
        } else if (sep(path[i])) {
            next();
            ++i;
        } else {
            r.c[size_t(r.k)] += path[i];
            ++i;
        }
    }
    return r;
}

std::u16string GetFileNameOnly(std::u16string_view path) {
    // Blank paths and paths with control characters or one of the listed signs give an empty name
    // rather than a partial one.
    if (StripBlanks(path).empty()) return {};
    for (char16_t c : path)
        if (c < 0x20 || c == u'"' || c == u'<' || c == u'>' || c == u'|') return {};
    // The colon counts as a separator too, so "C:plan.jww" gives "plan.jww".
    const size_t p = path.find_last_of(u"\\/:");
    return std::u16string(p == std::u16string_view::npos ? path : path.substr(p + 1));
}

std::u16string ChangeExtSafe(std::u16string_view name, std::u16string_view ext) {
    for (char16_t c : name)
        if (c < 0x20 || c == u'"' || c == u'<' || c == u'>' || c == u'|') return {};
    const size_t sep = name.find_last_of(u"\\/:");
    const size_t start = sep == std::u16string_view::npos ? 0 : sep + 1;
    const size_t dot = name.find_last_of(u'.');
    // A dot counts only after the last separator: "a.b/plan" has no extension and keeps its folder
    // name whole.
    std::u16string r(
        name.substr(0, dot != std::u16string_view::npos && dot >= start ? dot : name.size()));
    if (!ext.empty()) {
        if (ext[0] != u'.') r += u'.';
        r += ext;
    }
    return r;
}

// Counts words from 1, ending one at each space. "A B C" with n = 2 gives "B"; the last word has
// no space after it and comes from the fallback, which also serves an n that is too large or an
// empty word between two spaces.
std::u16string GetWord(std::u16string_view s, int n) {
    std::u16string word, result;
    bool found = false;
    int count = 0;
    for (char16_t c : s) {
        if (c != u' ') {
            word += c;
            continue;
        }
        ++count;
        if (!found && count == n) {
            result = word;
            found = true;
        }
        word.clear();
    }
    if (!found || result.empty()) return word;
    return result;
}

// Counts cells of the glyphs that start before the last code unit: 1 for half-width, 2 for others,
// 0 for control characters. "2024/ 5/ 1" gives 9, the number of half-width gaps between its ten
// characters.
int GetGapCellCount(std::u16string_view s) {
    int n = 0;
    for (size_t i = 0; i + 1 < s.size();) {
        const char16_t c = s[i];
        const bool pair = GlyphLenAt(s, i) == 2;
        n += c < 0x20 ? 0 : (!pair && IsHankakuUnit(c)) ? 1 : 2;
        i += pair ? 2 : 1;
    }
    return n;
}

bool ApplySpecialCode(const UnitGval& g, std::u16string& text, double W, double& D) {
    if (text.empty()) return false;
    int jdigit = 0;
    // Accepts one to six characters after the J or j and always cuts them off. "$J3" becomes "$J"
    // with a digit of 3, while "$J12" also becomes "$J" but leaves the spacing alone.
    if (text.size() >= 2 && IsPrefix(text[0]) && (text[1] == u'J' || text[1] == u'j') &&
        text.size() - 2 >= 1 && text.size() - 2 <= 6) {
        const int32_t v = TextToInt(std::u16string_view(text).substr(2));
        if (v >= 1 && v <= 9) jdigit = v;
        text.resize(2);
    }
    std::u16string out;
    bool date = false;
    if (MatchCode(g, text, out, date)) {
        text = std::move(out);
        if (date && jdigit > 0) {
            const int gaps = GetGapCellCount(text);
            if (gaps > 0) {
                // The digit adds that many half-width cells to the total, which is then shared
                // among the gaps. D belongs to a full-width cell, hence the factor 2: a total of
                // 18 over 9 gaps sets D to 4.
                const double total = GetStrWidth(text, D, 0) + (W + D) / 2 * jdigit;
                D = total / gaps * 2;
            }
        }
        return true;
    }
    if (text.starts_with(u"&fs")) {
        const int32_t n = TextToInt(std::u16string_view(text).substr(3));
        // Numbers 1 to 9 pick one word of the file name and larger ones give the whole name.
        // Outside the range the text stays as it is but still counts as a code.
        if (n >= 1 && n <= 99999) {
            text = NameWithoutExt(g);
            if (n <= 9) text = GetWord(text, n);
        }
        return true;
    }
    // Such a text is not replaced, yet reporting it as a code makes DrawTextStr skip the markup
    // interpreter.
    return text.starts_with(u"%%");
}

void SetTextCodeValues(UnitGval& g, std::u16string_view zumenFile, double curScale) {
    g.CodeFileName = std::u16string(zumenFile);
    g.CodeTimeText = u"0:00";
    // Each comment text starts as its own code, so "%m1" is drawn as "%m1" until another value is
    // stored.
    g.CodeText1 = u"%m1";
    g.CodeText2 = u"%m2";
    g.CodeScale = curScale;
    g.CodePrintRatio = 1.0;
    // Set before the file is looked at, so every early return below leaves the current time in
    // place. An injected clock must already be in g.
    g.CodeFileDate = CodeNow(g);
    if (zumenFile.empty()) return;
    std::error_code ec;
    const std::filesystem::path p = TextToPath(zumenFile);
    if (!std::filesystem::is_regular_file(p, ec)) return;
    const auto ft = std::filesystem::last_write_time(p, ec);
    if (ec) return;
    const std::time_t tt =
        system_clock::to_time_t(time_point_cast<system_clock::duration>(file_clock::to_sys(ft)));
    const std::tm tm = LocalTm(tt);
    // A DOS file time keeps even seconds only.
    const auto day = local_days(year(tm.tm_year + 1900) / month(unsigned(tm.tm_mon + 1)) /
                                std::chrono::day(unsigned(tm.tm_mday)));
    // Integer division drops the odd second: 37 becomes 36.
    g.CodeFileDate = day + hours(tm.tm_hour) + minutes(tm.tm_min) + seconds(tm.tm_sec / 2 * 2);
}
