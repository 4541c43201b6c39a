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

        // A non-ASCII run; a lead byte takes its trail byte along even when that is ASCII.
        const unsigned char* runEnd = p;
        while (runEnd < end && *runEnd >= 0x80) runEnd += IsLeadByte(*runEnd) ? 2 : 1;
        if (runEnd > end) runEnd = end;

        if (!h.ok()) {
            // Without a converter the bytes still survive a round trip as escapes.
            while (p < runEnd) *o++ = char16_t(0xDC00 + *p++);
            continue;
        }
        char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(p));
        size_t inLeft = size_t(runEnd - p);
        char* op = reinterpret_cast<char*>(o);
        size_t outLeft = inLeft * sizeof(char16_t);
        const size_t rc = iconv(h.cd, &in, &inLeft, &op, &outLeft);
        o = reinterpret_cast<char16_t*>(op);
        p = reinterpret_cast<const unsigned char*>(in);
        if (rc == size_t(-1)) {
            // EILSEQ or EINVAL (a lead byte at the very end): keep the offending byte as an
            // escape and go on right after it; a lead byte with a trail byte that makes no
            // character takes the trail byte along, so that it does not start the next one.
            // Output space cannot run out (see above).
            h.reset();
            const bool pair = IsLeadByte(*p) && end - p >= 2 && IsHighTrailByte(p[1]);
            *o++ = char16_t(0xDC00 + *p++);
            if (pair) *o++ = char16_t(0xDC00 + *p++);
        }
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
        const char16_t* runEnd = p;
        while (runEnd < end && *runEnd >= 0x80) {
            if (IsHigh(*runEnd) && runEnd + 1 < end && IsLow(runEnd[1])) {
                runEnd += 2;
                continue;
            }
            if (IsByteEscape(*runEnd)) break;
            ++runEnd;
        }

        size_t rc = size_t(-1);
        char* in = reinterpret_cast<char*>(const_cast<char16_t*>(p));
        if (h.ok()) {
            size_t inLeft = size_t(runEnd - p) * sizeof(char16_t);
            size_t outLeft = size_t(out.data() + out.size() - o);
            rc = iconv(h.cd, &in, &inLeft, &o, &outLeft);
            p = reinterpret_cast<const char16_t*>(in);
        }
        if (rc == size_t(-1)) {
            // A character the code page cannot hold, or a lone surrogate: one "?" for it.
            if (h.ok()) h.reset();
            *o++ = '?';
            p += (IsHigh(*p) && p + 1 < end && IsLow(p[1])) ? 2 : 1;
        }
    }
    out.resize(size_t(o - out.data()));
    return out;
}
