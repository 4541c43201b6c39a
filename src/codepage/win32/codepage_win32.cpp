// The ANSI code page through the Windows API. Jw_cad writes its interchange files in
// Shift_JIS, so code page 932 is used whatever the system's own ANSI code page is.
//
// Characters are converted one at a time with MB_ERR_INVALID_CHARS, so a byte that does not
// decode is found exactly and kept as a U+DC80..U+DCFF escape, as the iconv version does.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "codepage/codepage.h"

namespace {

constexpr UINT kCodePage = 932;

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// A trail byte outside ASCII: only those can be kept as escapes.
bool IsHighTrailByte(unsigned char b) { return b >= 0x80 && b <= 0xFC; }
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsByteEscape(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// Windows maps these single bytes to U+0080 and private-use characters; they are no
// characters of Shift_JIS, so they stay escapes as on Linux.
bool IsUnassignedSingle(unsigned char b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }

// One character of 1 or 2 bytes; false when the bytes are no character of the code page.
bool DecodeOne(const unsigned char* p, int n, char16_t& out) {
    wchar_t w[2];
    const int got = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS,
                                        reinterpret_cast<const char*>(p), n, w, 2);
    if (got != 1) return false;
    out = char16_t(w[0]);
    return true;
}

}   // namespace

std::u16string AnsiCodePageDecode(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            out += char16_t(b);
            ++p;
            continue;
        }
        char16_t c;
        if (IsLeadByte(b)) {
            // A lead byte takes its trail byte along, even an ASCII one.
            if (end - p >= 2 && DecodeOne(p, 2, c)) {
                out += c;
                p += 2;
                continue;
            }
        } else if (!IsUnassignedSingle(b) && DecodeOne(p, 1, c)) {
            out += c;
            ++p;
            continue;
        }
        // A lead byte with a trail byte that makes no character takes the trail byte along,
        // so that it does not start the next one.
        const bool pair = IsLeadByte(b) && end - p >= 2 && IsHighTrailByte(p[1]);
        out += char16_t(0xDC00 + b);
        ++p;
        if (pair) out += char16_t(0xDC00 + *p++);
    }
    return out;
}

std::string AnsiCodePageEncode(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    const char16_t* const begin = text.data();
    const char16_t* const end = begin + text.size();
    for (const char16_t* p = begin; p < end;) {
        const char16_t c = *p;
        if (c < 0x80) {
            out += char(c);
            ++p;
            continue;
        }
        // A low unit right after a high one belongs to a pair; only a lone one is an escape.
        if (IsByteEscape(c) && !(p > begin && IsHigh(p[-1]))) {
            out += char(c & 0xFF);
            ++p;
            continue;
        }
        if (IsHigh(c) || IsLow(c)) {
            // Code page 932 holds no character beyond the basic plane, nor a lone surrogate.
            out += '?';
            p += (IsHigh(c) && p + 1 < end && IsLow(p[1])) ? 2 : 1;
            continue;
        }
        char buf[4];
        BOOL usedDefault = FALSE;
        const wchar_t w = wchar_t(c);
        const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &w, 1, buf, sizeof buf,
                                          "?", &usedDefault);
        if (n <= 0 || usedDefault) {
            out += '?';
        } else {
            out.append(buf, size_t(n));
        }
        ++p;
    }
    return out;
}
