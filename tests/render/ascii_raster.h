// Small pictures of a canvas as text, for goldens:
//   '#' black 0x000000, '.' white 0xFFFFFF, 'B' blue 0xFF0000, 'R' red 0x0000FF
// (colours 0x00BBGGRR); any other colour prints as '?'. More inks can be passed for a test
// that needs them. A picture is written one row per line; blanks around a row and empty lines
// are ignored, so a raw string literal can be indented with the code.
//
//   EXPECT_TRUE(RasterIs(canvas, R"(
//     #....
//     .#...
//   )"));
//
// On a mismatch the message shows the expected and the actual picture side by side and
// marks the differing pixels.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "render/canvas.h"

namespace ascii_raster {

struct Ink {
    char ch;
    uint32_t color;   // 0x00BBGGRR
};

inline constexpr Ink kInks[] = {{'#', 0x000000}, {'.', 0xFFFFFF}, {'B', 0xFF0000}, {'R', 0x0000FF}};

inline char CharOf(uint32_t color, std::span<const Ink> extra = {}) {
    for (const Ink& i : kInks)
        if (i.color == color) return i.ch;
    for (const Ink& i : extra)
        if (i.color == color) return i.ch;
    return '?';
}

// Colour of a picture character; false when the character is no ink.
inline bool ColorOf(char ch, uint32_t& color, std::span<const Ink> extra = {}) {
    for (const Ink& i : kInks)
        if (i.ch == ch) return color = i.color, true;
    for (const Ink& i : extra)
        if (i.ch == ch) return color = i.color, true;
    return false;
}

inline std::vector<std::string> Rows(std::string_view picture) {
    std::vector<std::string> rows;
    size_t pos = 0;
    while (pos <= picture.size()) {
        size_t end = picture.find('\n', pos);
        if (end == std::string_view::npos) end = picture.size();
        std::string_view line = picture.substr(pos, end - pos);
        const size_t a = line.find_first_not_of(" \t\r");
        if (a != std::string_view::npos) {
            const size_t b = line.find_last_not_of(" \t\r");
            rows.emplace_back(line.substr(a, b - a + 1));
        }
        pos = end + 1;
    }
    return rows;
}

// A canvas holding the picture; every row must have the same width.
inline Canvas FromAscii(std::string_view picture, std::span<const Ink> extra = {}) {
    const std::vector<std::string> rows = Rows(picture);
    const int h = int(rows.size()), w = rows.empty() ? 0 : int(rows[0].size());
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(int(rows[y].size()), w) << "ragged picture row " << y;
        for (int x = 0; x < w && x < int(rows[y].size()); ++x) {
            uint32_t color = 0;
            EXPECT_TRUE(ColorOf(rows[y][x], color, extra)) << "no ink '" << rows[y][x] << "'";
            c.SetPixel(x, y, color);
        }
    }
    return c;
}

inline std::vector<std::string> ToRows(const Canvas& c, std::span<const Ink> extra = {}) {
    std::vector<std::string> rows(size_t(c.Height()), std::string(size_t(c.Width()), '.'));
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) rows[y][x] = CharOf(c.GetPixel(x, y), extra);
    return rows;
}

inline std::string ToAscii(const Canvas& c, std::span<const Ink> extra = {}) {
    std::string s;
    for (const std::string& r : ToRows(c, extra)) s += r + '\n';
    return s;
}

// Expected | actual | differences ('x'), side by side.
inline std::string SideBySide(const std::vector<std::string>& expected,
                              const std::vector<std::string>& actual) {
    size_t ew = 8, aw = 6;
    for (const auto& r : expected) ew = std::max(ew, r.size());
    for (const auto& r : actual) aw = std::max(aw, r.size());
    std::ostringstream out;
    auto pad = [](const std::string& s, size_t w) { return s + std::string(w - s.size(), ' '); };
    out << pad("expected", ew) << "  " << pad("actual", aw) << "  diff\n";
    const size_t h = std::max(expected.size(), actual.size());
    for (size_t y = 0; y < h; ++y) {
        const std::string e = y < expected.size() ? expected[y] : "";
        const std::string a = y < actual.size() ? actual[y] : "";
        std::string d(std::max(e.size(), a.size()), '.');
        for (size_t x = 0; x < d.size(); ++x)
            if (x >= e.size() || x >= a.size() || e[x] != a[x]) d[x] = 'x';
        out << pad(e, ew) << "  " << pad(a, aw) << "  " << d << '\n';
    }
    return out.str();
}

inline ::testing::AssertionResult RasterIs(const Canvas& c, std::string_view expected,
                                           std::initializer_list<Ink> extra = {}) {
    const std::span<const Ink> inks(extra.begin(), extra.size());
    const std::vector<std::string> want = Rows(expected);
    const std::vector<std::string> got = ToRows(c, inks);
    if (want == got) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n" << SideBySide(want, got);
}

}   // namespace ascii_raster
