// Pattern files in the .pat format: "*NAME, description" starts a pattern, each following
// line "angle, x-origin, y-origin, delta-x, delta-y [, dash-1, dash-2, ...]" adds a family;
// ";" starts a comment. Metric: one unit is one pattern unit. Shift_JIS or UTF-8 (with or
// without a byte-order mark).
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "hatch/pattern.h"

struct PatParse {
    std::vector<HatchPattern> patterns;   // in the order of the file; those with no family left out
    std::vector<int> badLines;            // 1-based numbers of the lines skipped as malformed
};

// Parses decoded text. Never throws; a malformed line is skipped and recorded.
PatParse ParsePatText(std::u16string_view text);
// Decodes the bytes (a byte-order mark, else UTF-8 when they are valid UTF-8, else
// Shift_JIS) and parses them.
PatParse ParsePatBytes(std::string_view bytes);

// The .pat text of a pattern (values with 17 significant digits, so they read back the same).
std::string PatText(const HatchPattern& pattern);

// Every pattern file beside the program: "nurihatch.pat" in its folder, then every .pat file
// of the folder "patterns" there, by name.
struct PatLibrary {
    std::vector<HatchPattern> patterns;
    // Empty, or the first malformed line's place for the status, e.g.
    // "パターンファイルの誤りを読み飛ばしました：nurihatch.pat 12行目"
    std::u16string problem;
};
PatLibrary ReadPatLibrary(const std::filesystem::path& programDir);
// One file, as the library reads each of its files.
PatLibrary ReadPatFile(const std::filesystem::path& file);

inline constexpr char kPatFileName[] = "nurihatch.pat";
inline constexpr char kPatFolderName[] = "patterns";
// Bounds that keep any file quick to read: bytes read of one file, files of the folder,
// dashes of one line.
inline constexpr size_t kPatMaxBytes = 4 << 20;
inline constexpr size_t kPatMaxFiles = 256;
inline constexpr size_t kPatMaxDashes = 64;
