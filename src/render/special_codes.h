// Text special codes: a text that is wholly one of Jw_cad's codes is drawn with the drawing
// file's name, a date, an era year or the scale in its place. The stored text never changes.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct UnitGval;

// A local date and time broken into fields; weekday 0 is Sunday.
struct CodeDateTime {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0, weekday = 0;
};
CodeDateTime BreakDateTime(std::chrono::local_seconds t);

// Now, from the injected clock when there is one, else the system's local time.
std::chrono::local_seconds CodeNow(const UnitGval& g);

// Date pattern with the fields yyyy yy m mm d dd h hh n nn s ss aaa AM/PM; "/" and ":" are the
// date and time separators ("/" and ":"), weekday names the Japanese short ones.
std::u16string FormatDateTime(std::u16string_view pattern, const CodeDateTime& t);

struct TWareki {
    std::u16string year;         // Western year
    std::u16string eraNameOld;   // without Reiwa: Heisei keeps counting after 2019-04-30
    std::u16string eraYearOld;
    std::u16string eraName;   // with Reiwa
    std::u16string eraYear;
};
// Empty era names and years before 1868-10-23.
TWareki GetWareki(const CodeDateTime& t);

// Components split at every "\" and "/" (a doubled separator counts once), at most 81;
// k is the index of the last one.
struct TSplitPath {
    std::vector<std::u16string> c;
    int k = 0;
};
TSplitPath SplitPath(std::u16string_view path);

std::u16string GetFileNameOnly(std::u16string_view path);
std::u16string ChangeExtSafe(std::u16string_view name, std::u16string_view ext);
std::u16string GetWord(std::u16string_view s, int n);
int GetGapCellCount(std::u16string_view s);

// Replaces a text that is a special code and reports whether it was one; a J digit after a
// whole-date code widens the spacing D. W is the character width.
bool ApplySpecialCode(const UnitGval& g, std::u16string& text, double W, double& D);

// The values the window stores at start: the drawing file's name and its last-modified time
// (two-second resolution; now when there is no such file), the fixed texts and the scale.
void SetTextCodeValues(UnitGval& g, std::u16string_view zumenFile, double curScale);
