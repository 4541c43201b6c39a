/*
 * Counts display cells and converts text between UTF-16 and UTF-8, one code point at a time. Each
 * conversion loop decodes a code point, passes it to an append function that picks the encoded
 * length, and advances by the units consumed. Broken input never stops a conversion: it becomes
 * U+FFFD and decoding resumes after it.
 */
#include "util/text_unit.h"

int GetHankakuCount(std::u16string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        const int len = GlyphLenAt(s, i);
        n += (len == 1 && IsHankakuUnit(s[i])) ? 1 : 2;
        i += size_t(len);
    }
    return n;
}

// Does not reject surrogates, so callers replace lone ones first. U+3042 takes the three-byte
// branch and becomes E3 81 82.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (GlyphLenAt(s, i) == 2) {
            cp = CodePointAt(s, i);
            ++i;
        } else if (IsHighSurrogate(s[i]) || IsLowSurrogate(s[i])) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Needs i < s.size(). On a 0 result cp may hold a partial value and must not be used.
size_t DecodeUtf8At(std::string_view s, size_t i, char32_t& cp, size_t& validPrefix) {
    const unsigned char b0 = (unsigned char)s[i];
    validPrefix = 1;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;   // overlong
        else if (b0 == 0xED)
            hi = 0x9F;   // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;   // overlong
        else if (b0 == 0xF4)
            hi = 0x8F;   // above U+10FFFF
    } else {
        return 0;
    }
    for (size_t k = 1; k < len; ++k) {
        if (i + k >= s.size()) return 0;
        const unsigned char b = (unsigned char)s[i + k];
        if (b < lo || b > hi) return 0;
        // Only the second byte has a narrowed range; later ones may be anything from 0x80 to 0xBF.
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        validPrefix = k + 1;
    }
    return len;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += char16_t(cp);
    } else {
        // U+1F600 less 0x10000 is 0xF600: the top ten bits, 0x3D, give D83D and the low ten,
        // 0x200, give DE00.
        out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
        out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp;
        size_t valid;
        const size_t len = DecodeUtf8At(s, i, cp, valid);
        if (len == 0) {
            out += u'\uFFFD';   // one replacement for the broken part
            // valid is at least 1, so the loop always advances. E3 81 41 fails with valid 2: one
            // U+FFFD, then "A" is read normally.
            i += valid;
            continue;
        }
        AppendUtf16(out, cp);
        i += len;
    }
    return out;
}
