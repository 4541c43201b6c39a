// Code page 932 through iconv. ASCII is copied directly (glibc's CP932 maps 0x00..0x7F to
// U+0000..U+007F, 0x5C and 0x7E included), so iconv only sees the non-ASCII runs.
#include "codepage/codepage.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kCodePage = "CP932";
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// One handle per direction and thread, opened on first use and reused: opening costs far more
// than converting a run.
struct Handle {
    iconv_t cd;
    Handle(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Handle() {
        if (ok()) iconv_close(cd);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return cd != iconv_t(-1); }
    void reset() const { iconv(cd, nullptr, nullptr, nullptr, nullptr); }
};

const Handle& DecodeHandle() {
    thread_local Handle h(kUtf16, kCodePage);
    return h;
}

const Handle& EncodeHandle() {
    thread_local Handle h(kCodePage, kUtf16);
    return h;
}

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// A trail byte outside ASCII: only those can be kept as escapes.
bool IsHighTrailByte(unsigned char b) { return b >= 0x80 && b <= 0xFC; }
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsByteEscape(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

constexpr uint64_t kHighBits = 0x8080808080808080ull;

}   // namespace

namespace {

// What iconv makes of one character's bytes, asked once and kept: bad bytes and characters
// outside the code page then cost a lookup, not a failed conversion each.
// 0: not asked yet; 0xFFFF: no character (the byte becomes an escape).
char16_t AskDecode(const Handle& h, const unsigned char* b, size_t n) {
    char16_t c = 0;
    char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(b));
    size_t inLeft = n;
    char* op = reinterpret_cast<char*>(&c);
    size_t outLeft = sizeof c;
    const size_t rc = iconv(h.cd, &in, &inLeft, &op, &outLeft);
    h.reset();
    return rc == size_t(-1) || inLeft != 0 || outLeft != 0 || c == 0 || c == 0xFFFF ? 0xFFFF : c;
}

char16_t DecodeSingle(const Handle& h, unsigned char b) {
    thread_local std::vector<char16_t> known(0x100, 0);
    char16_t& k = known[b];
    if (k == 0) k = AskDecode(h, &b, 1);
    return k;
}

char16_t DecodePair(const Handle& h, unsigned char lead, unsigned char trail) {
    thread_local std::vector<char16_t> known(0x10000, 0);
    char16_t& k = known[size_t(lead) << 8 | trail];
    if (k == 0) {
        const unsigned char b[2] = {lead, trail};
        k = AskDecode(h, b, 2);
    }
    return k;
}

std::u16string DecodeRuns(std::string_view bytes) {
    // Every byte yields at most one code unit (a double-byte character yields one).
    std::u16string out(bytes.size(), u'\0');
    char16_t* o = out.data();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    const Handle& h = DecodeHandle();

    while (p < end) {
        while (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            if (w & kHighBits) break;
            for (int k = 0; k < 8; ++k) o[k] = p[k];
            o += 8;
            p += 8;
        }
        while (p < end && *p < 0x80) *o++ = *p++;
        if (p == end) break;
        if (!h.ok()) {
            // Without a converter the bytes still survive a round trip as escapes.
            while (p < end && *p >= 0x80) *o++ = char16_t(0xDC00 + *p++);
            continue;
        }
        // A lead byte takes its trail byte along even when that is ASCII. A pair that makes no
        // character keeps its lead byte as an escape, and its trail byte too when that is no
        // ASCII, so that it does not start the next character; a lead byte at the very end is
        // an escape.
        if (IsLeadByte(*p)) {
            const char16_t c = end - p >= 2 ? DecodePair(h, p[0], p[1]) : char16_t(0xFFFF);
            if (c != 0xFFFF) {
                *o++ = c;
                p += 2;
                continue;
            }
            const bool pair = end - p >= 2 && IsHighTrailByte(p[1]);
            *o++ = char16_t(0xDC00 + *p++);
            if (pair) *o++ = char16_t(0xDC00 + *p++);
            continue;
        }
        const char16_t c = DecodeSingle(h, *p);
        *o++ = c != 0xFFFF ? c : char16_t(0xDC00 + *p);
        ++p;
    }
    out.resize(size_t(o - out.data()));
    return out;
}

// Whether a character comes back from writing: glibc decodes a few codes that Windows does not
// know (0xEEEE, say) to characters it cannot encode again. Asked once per character.
bool Writable(char16_t c) {
    thread_local std::vector<int8_t> known(0x10000, 0);   // 0 unknown, 1 yes, 2 no
    int8_t& k = known[c];
    if (k == 0) {
        const std::string b = AnsiCodePageEncode(std::u16string_view(&c, 1));
        k = (b != "?" && DecodeRuns(b) == std::u16string_view(&c, 1)) ? 1 : 2;
    }
    return k == 1;
}

}   // namespace

std::u16string AnsiCodePageDecode(std::string_view bytes) {
    std::u16string out = DecodeRuns(bytes);
    // Each unit stands for one byte, or two after a lead byte; a character that would not be
    // written back as itself keeps its bytes as escapes instead, so they survive unchanged.
    size_t at = 0, bad = 0;
    for (char16_t c : out) {
        if (at >= bytes.size()) return out;
        const unsigned char b = static_cast<unsigned char>(bytes[at]);
        const bool pair = c >= 0x80 && !IsByteEscape(c) && IsLeadByte(b) && at + 1 < bytes.size();
        if (c >= 0x80 && !IsByteEscape(c) && !Writable(c)) ++bad;
        at += pair ? 2 : 1;
    }
    if (bad == 0 || at != bytes.size()) return out;
    std::u16string fixed;
    fixed.reserve(out.size() + bad);
    at = 0;
    for (char16_t c : out) {
        const unsigned char b = static_cast<unsigned char>(bytes[at]);
        const size_t n =
            c >= 0x80 && !IsByteEscape(c) && IsLeadByte(b) && at + 1 < bytes.size() ? 2 : 1;
        if (c >= 0x80 && !IsByteEscape(c) && !Writable(c)) {
            for (size_t k = 0; k < n; ++k)
                fixed += char16_t(0xDC00 + static_cast<unsigned char>(bytes[at + k]));
        } else {
            fixed += c;
        }
        at += n;
    }
    return fixed;
}

namespace {

// The bytes iconv makes of one character, asked once and kept: 0 not asked yet, 1 none (a
// "?"), 0x1BB one byte BB, 0xLLTT two bytes.
uint16_t EncodeOne(const Handle& h, char16_t c) {
    thread_local std::vector<uint16_t> known(0x10000, 0);
    uint16_t& k = known[c];
    if (k != 0) return k;
    unsigned char b[4] = {};
    char* in = reinterpret_cast<char*>(&c);
    size_t inLeft = sizeof c;
    char* op = reinterpret_cast<char*>(b);
    size_t outLeft = sizeof b;
    const size_t rc = iconv(h.cd, &in, &inLeft, &op, &outLeft);
    h.reset();
    const size_t n = sizeof b - outLeft;
    if (rc == size_t(-1) || inLeft != 0 || n == 0 || n > 2)
        k = 1;
    else
        k = n == 1 ? uint16_t(0x100 | b[0]) : uint16_t(b[0] << 8 | b[1]);
    return k;
}

}   // namespace

std::string AnsiCodePageEncode(std::u16string_view text) {
    // At most two bytes per code unit; a surrogate pair becomes a single "?".
    std::string out(text.size() * 2, '\0');
    char* o = out.data();
    const char16_t* const begin = text.data();
    const char16_t* p = begin;
    const char16_t* const end = begin + text.size();
    const Handle& h = EncodeHandle();

    while (p < end) {
        while (p < end && *p < 0x80) *o++ = char(*p++);
        if (p == end) break;
        // A low unit right after a high one belongs to a pair; only a lone one is an escape.
        if (IsByteEscape(*p) && !(p > begin && IsHigh(p[-1]))) {
            *o++ = char(*p++ & 0xFF);
            continue;
        }
        // A surrogate (a pair, or a lone one) is outside the code page: one "?" for it.
        if (IsHigh(*p) || IsLow(*p) || !h.ok()) {
            *o++ = '?';
            p += (IsHigh(*p) && p + 1 < end && IsLow(p[1])) ? 2 : 1;
            continue;
        }
        const uint16_t k = EncodeOne(h, *p++);
        if (k == 1) {
            *o++ = '?';
        } else if (k < 0x200) {
            *o++ = char(k & 0xFF);
        } else {
            *o++ = char(k >> 8);
            *o++ = char(k & 0xFF);
        }
    }
    out.resize(size_t(o - out.data()));
    return out;
}
