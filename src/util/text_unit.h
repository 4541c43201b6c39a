// The units of UTF-16 text: half-width units, surrogate pairs, display cells, and the one
// conversion to UTF-8. A glyph is one code unit, or two for a surrogate pair.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Half-width: printable ASCII and the half-width katakana block.
inline constexpr bool IsHankakuUnit(char16_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F);
}
// Whether the first code unit is half-width; false for an empty text.
inline bool IsHankaku(std::u16string_view ch) { return !ch.empty() && IsHankakuUnit(ch[0]); }

inline constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Length in code units of the glyph starting at pos: 2 for a surrogate pair, else 1
// (0 at or past the end).
inline int GlyphLenAt(std::u16string_view s, size_t pos) {
    if (pos >= s.size()) return 0;
    return (IsHighSurrogate(s[pos]) && pos + 1 < s.size() && IsLowSurrogate(s[pos + 1])) ? 2 : 1;
}
// The code point of the glyph starting at pos; a lone surrogate stands for itself, and
// past the end is 0.
inline char32_t CodePointAt(std::u16string_view s, size_t pos) {
    if (GlyphLenAt(s, pos) == 2)
        return 0x10000 + ((char32_t(s[pos]) - 0xD800) << 10) + (char32_t(s[pos + 1]) - 0xDC00);
    return pos < s.size() ? s[pos] : 0;
}
// Whether the glyph starting at pos is a single half-width unit.
inline bool IsHankakuGlyphAt(std::u16string_view s, size_t pos) {
    return GlyphLenAt(s, pos) == 1 && IsHankakuUnit(s[pos]);
}

// Half-width cell count: 1 per half-width glyph, 2 per other glyph (a pair counts 2).
int GetHankakuCount(std::u16string_view s);

// UTF-8 <-> UTF-16 without any loss for valid input. A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view s);
void AppendUtf8(std::string& out, char32_t cp);       // one code point, as UTF-8
void AppendUtf16(std::u16string& out, char32_t cp);   // one code point, as UTF-16
// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is not a valid,
// shortest-form encoding of a scalar value. `validPrefix` tells how many bytes formed a valid
// prefix, so a caller can replace the whole broken part at once.
size_t DecodeUtf8At(std::string_view s, size_t i, char32_t& cp, size_t& validPrefix);
std::u16string Utf8ToUtf16(std::string_view s);
