/*
 * Converts text between file bytes and UTF-16, and reads and writes whole files. Decoding turns
 * each byte it cannot read into a lone low surrogate, and EncodeUtf8 turns that unit back into the
 * byte, so the two must agree on the range U+DC80..U+DCFF. DecodeText reports the encoding it
 * found through its reference argument, for the caller to keep if it will write the text back. The
 * file functions handle raw bytes only and report failure by returning false.
 */
#include "util/textcodec.h"

#include "util/text_unit.h"

#include <atomic>
#include <fstream>
#include <random>
#include <system_error>

#include "codepage/codepage.h"

namespace {

bool IsByteEscape(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

std::u16string DecodeUtf16(std::string_view s, bool bigEndian) {
    std::u16string out;
    out.reserve(s.size() / 2 + 1);
    size_t i = 0;
    for (; i + 1 < s.size(); i += 2) {
        const unsigned a = static_cast<unsigned char>(s[i]);
        const unsigned b = static_cast<unsigned char>(s[i + 1]);
        // The casts to unsigned char above keep bytes from 0x80 up from sign-extending into the
        // other half. Little-endian bytes 41 30 give 0x3041.
        out += char16_t(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    // An odd final byte is half a code unit. It is kept as an escape when it can be one
    // (0x80..0xFF); an ASCII byte has no escape form and is dropped.
    if (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b >= 0x80) out += char16_t(0xDC00 + b);
    }
    return out;
}

bool HasPrefix(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}   // namespace

std::u16string DecodeUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += char16_t(b);
            ++i;
            continue;
        }
        char32_t cp;
        size_t validPrefix;
        // A length of 0 means no valid sequence starts here. E3 81 41 becomes U+DCE3, U+DC81, "A".
        const size_t len = DecodeUtf8At(s, i, cp, validPrefix);
        if (len == 0) {
            // Escape only the offending byte; its would-be continuation bytes are not valid
            // starts either, so they get escaped one by one in turn.
            out += char16_t(0xDC00 + b);
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += len;
    }
    return out;
}

std::u16string DecodeText(std::string_view bytes, TextEncoding& enc) {
    if (HasPrefix(bytes, "\xEF\xBB\xBF")) {
        enc = TextEncoding::Utf8Bom;
        return DecodeUtf8(bytes.substr(3));
    }
    if (HasPrefix(bytes, "\xFF\xFE")) {
        enc = TextEncoding::Utf16LE;
        return DecodeUtf16(bytes.substr(2), false);
    }
    if (HasPrefix(bytes, "\xFE\xFF")) {
        enc = TextEncoding::Utf16BE;
        return DecodeUtf16(bytes.substr(2), true);
    }
    // Without a mark nothing is guessed: unmarked UTF-8 is read as ANSI too, and so is an empty
    // file.
    enc = TextEncoding::Ansi;
    return AnsiCodePageDecode(bytes);
}

std::u16string DecodeAnsi(std::string_view bytes) { return AnsiCodePageDecode(bytes); }

std::string EncodeAnsi(std::u16string_view s) { return AnsiCodePageEncode(s); }

std::string EncodeUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        // Pairs must be tested before escapes, because the low half of a real pair can lie in the
        // escape range: U+1F480 is D83D DC80, and its second unit alone would be written as byte
        // 80.
        if (GlyphLenAt(s, i) == 2) {
            AppendUtf8(out, CodePointAt(s, i));
            ++i;
        } else if (IsByteEscape(c)) {
            out += char(c & 0xFF);   // a byte that did not decode goes back as it was
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            out += '?';   // as the code page writes what it cannot hold
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

// The views point into the caller's buffer, which must outlive them. "a\r\n\nb" gives "a", "" and
// "b".
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(text.substr(start, i - start));
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // Reached with text left only when the last line has no terminator; empty text gives no lines.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::filesystem::path TextToPath(std::u16string_view s) {
#ifdef _WIN32
    return std::filesystem::path(std::wstring(s.begin(), s.end()));
#else
    return std::filesystem::path(EncodeUtf8(s));
#endif
}

bool ReadFileBytes(const std::filesystem::path& path, std::string& out) {
    out.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is only a hint to avoid regrowth; the loop below reads to the end whatever it says.
    if (!ec) out.reserve(size_t(size));
    // The last block usually comes up short, which makes read fail with gcount above 0, so both
    // are tested. A file of 70000 bytes arrives as 65536, then 4464, then 0.
    char buf[1 << 16];
    while (f.read(buf, sizeof buf) || f.gcount() > 0) out.append(buf, size_t(f.gcount()));
    // Reaching the end sets eofbit and failbit as well, so only badbit tells a real read error.
    if (f.bad()) {
        out.clear();
        return false;
    }
    return true;
}

namespace {

// A name no other writer in this or another process picks: a random per-process tag plus a
// counter.
std::filesystem::path TempNameBeside(const std::filesystem::path& path) {
    static const unsigned long long tag = [] {
        std::random_device rd;
        return (static_cast<unsigned long long>(rd()) << 32) ^ rd();
    }();
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp = path;
    // Appending to the full path keeps the temporary file in the target's folder, so the later
    // rename does not have to cross file systems.
    tmp += ".tmp" + std::to_string(tag) + "-" + std::to_string(++counter);
    return tmp;
}

}   // namespace

bool WriteFileAtomic(const std::filesystem::path& name, std::string_view bytes) {
    std::error_code ec;
    // Through a link to its target; never over a device, a directory or a pipe.
    std::filesystem::path path = name;
    // Renaming onto a link would replace the link itself, so its target is resolved first.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(name, ec))) {
        path = std::filesystem::weakly_canonical(name, ec);
        if (ec) return false;
    }
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    // A path that does not exist yet passes, and the rename creates it.
    if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) return false;
    std::filesystem::path tmp;
    for (int attempt = 0;; ++attempt) {
        tmp = TempNameBeside(path);
        if (!std::filesystem::exists(tmp, ec)) break;
        // Gives up once 101 names in a row are taken.
        if (attempt == 100) return false;
    }
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) {
            std::filesystem::remove(tmp, ec);
            return false;
        }
        f.write(bytes.data(), std::streamsize(bytes.size()));
        // Flushing pushes buffered bytes out so that a full disk shows in the stream state; close
        // can fail as well and is checked separately.
        f.flush();
        const bool written = bool(f);
        f.close();
        if (!written || f.fail()) {
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // The stream is closed by now, which Windows needs before it will rename the file.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}
