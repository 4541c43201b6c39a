/*
 * Reads hatch patterns from .pat files and writes a pattern back as text. ReadPatLibrary gathers
 * the files and passes each to ReadPatFile, which loads the bytes; ParsePatBytes picks a decoding,
 * and ParsePatText turns the lines into patterns through Family and Number. Errors never stop a
 * load: a bad line is recorded by number and skipped, and only the first one reaches the user as
 * `problem`. PatText goes the other way.
 */
#include "hatch/pat_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "util/text_unit.h"
#include "util/textcodec.h"

namespace {

// 0xFEFF counts as blank, so a byte-order mark left in the decoded text cannot hide the `*` of the
// first header.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000' || c == 0xFEFF; }

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A number as the format writes it: plain ASCII, nothing else in the field.
bool Number(std::u16string_view field, double& v) {
    field = Trim(field);
    // 64 characters at most, so the copy always fits `buf`.
    if (field.empty() || field.size() > 64) return false;
    char buf[65];
    size_t n = 0;
    for (const char16_t c : field) {
        if (c > 0x7F) return false;
        buf[n++] = char(c);
    }
    const char* b = buf;
    // from_chars takes a leading minus but no plus.
    if (*b == '+') ++b;
    const auto [end, ec] = std::from_chars(b, buf + n, v);
    // The whole field must be used up, so "1.5mm" fails. from_chars also reads "inf" and "nan",
    // which isfinite turns away.
    return ec == std::errc() && end == buf + n && std::isfinite(v) && std::fabs(v) <= 1e9;
}

// One descriptor line; false when malformed.
bool Family(std::u16string_view line, PatternFamily& f) {
    std::vector<double> v;
    while (true) {
        const size_t comma = line.find(u',');
        double x;
        // An empty field fails here, so a trailing comma makes the line malformed.
        if (!Number(line.substr(0, comma), x)) return false;
        v.push_back(x);
        if (v.size() > 5 + kPatMaxDashes) return false;
        if (comma == std::u16string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    if (v.size() < 5) return false;
    f = PatternFamily{v[0], v[1], v[2], v[3], v[4], {v.begin() + 5, v.end()}};
    if (f.dy == 0) return false;   // every member on one line: no family
    double period = 0;
    bool draws = false;
    for (const double d : f.dashes) period += std::fabs(d), draws |= d >= 0;
    // "0, -2" passes as dots 2 apart; "0" alone has no period to step by, and "-3" alone draws
    // nothing.
    return f.dashes.empty() || (period > 0 && draws);
}

bool ValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        size_t prefix;
        const size_t n = DecodeUtf8At(s, i, cp, prefix);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

}   // namespace

// `cur` is the pattern that descriptor lines go to, null until a header with a name is seen. Blank
// and comment lines count too, so the numbers match the file's own lines.
PatParse ParsePatText(std::u16string_view text) {
    PatParse out;
    HatchPattern* cur = nullptr;
    int number = 0;
    for (std::u16string_view line : SplitLines(text)) {
        ++number;
        if (const size_t semi = line.find(u';'); semi != std::u16string_view::npos)
            line = line.substr(0, semi);
        line = Trim(line);
        if (line.empty()) continue;
        if (line.front() == u'*') {
            line.remove_prefix(1);
            const size_t comma = line.find(u',');
            const std::u16string_view name = Trim(line.substr(0, comma));
            if (name.empty()) {
                out.badLines.push_back(number);
                // Without this, the families below a nameless header would join the pattern before
                // it; now they are recorded as bad until the next header.
                cur = nullptr;
                continue;
            }
            out.patterns.push_back({});
            cur = &out.patterns.back();
            cur->name = std::u16string(name);
            if (comma != std::u16string_view::npos)
                cur->description = std::u16string(Trim(line.substr(comma + 1)));
            continue;
        }
        PatternFamily f;
        if (!cur || !Family(line, f)) {
            out.badLines.push_back(number);
            continue;
        }
        cur->families.push_back(std::move(f));
    }
    // Erasing moves elements, so it waits until `cur` is no longer used.
    std::erase_if(out.patterns, [](const HatchPattern& p) { return p.families.empty(); });
    return out;
}

PatParse ParsePatBytes(std::string_view bytes) {
    const bool bom = bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
    // Plain ASCII is valid UTF-8 and takes this path as well.
    if (!bom && ValidUtf8(bytes)) return ParsePatText(Utf8ToUtf16(bytes));
    TextEncoding enc;
    return ParsePatText(DecodeText(bytes, enc));
}

// `id` and `realSize` have no place in the text and are not written.
std::string PatText(const HatchPattern& p) {
    std::string s = "*" + Utf16ToUtf8(p.name);
    if (!p.description.empty()) s += ", " + Utf16ToUtf8(p.description);
    s += "\r\n";
    for (const PatternFamily& f : p.families) {
        s += Num(f.angle) + ", " + Num(f.x) + ", " + Num(f.y) + ", " + Num(f.dx) + ", " + Num(f.dy);
        for (const double d : f.dashes) s += ", " + Num(d);
        s += "\r\n";
    }
    return s;
}

PatLibrary ReadPatFile(const std::filesystem::path& file) {
    PatLibrary lib;
    std::string bytes;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The size is checked before any bytes are read. A missing, oversized or unreadable file gives
    // an empty library with no `problem` set.
    if (ec || size > kPatMaxBytes || !ReadFileBytes(file, bytes)) return lib;
    PatParse parsed = ParsePatBytes(bytes);
    lib.patterns = std::move(parsed.patterns);
    if (!parsed.badLines.empty()) {
        const std::string at = std::to_string(parsed.badLines.front());
        lib.problem = u"パターンファイルの誤りを読み飛ばしました：" + file.filename().u16string() +
                      u" " + std::u16string(at.begin(), at.end()) + u"行目";
    }
    return lib;
}

PatLibrary ReadPatLibrary(const std::filesystem::path& dir) {
    PatLibrary lib;
    std::vector<std::filesystem::path> files{dir / kPatFileName};
    std::error_code ec;
    std::vector<std::filesystem::path> folder;
    // A missing folder sets `ec` and the loop is not entered. The cap counts matching files only.
    for (std::filesystem::directory_iterator it(dir / kPatFolderName, ec), end;
         !ec && it != end && folder.size() < kPatMaxFiles; it.increment(ec)) {
        std::error_code fe;
        const std::filesystem::path& p = it->path();
        std::u16string ext = p.extension().u16string();
        // Lowers ASCII letters only, so ".PAT" matches too.
        for (char16_t& c : ext) c = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        if (ext == u".pat" && it->is_regular_file(fe)) folder.push_back(p);
    }
    // Directory order is unspecified; sorting keeps the list of patterns steady between runs.
    std::sort(folder.begin(), folder.end());
    files.insert(files.end(), folder.begin(), folder.end());
    for (const std::filesystem::path& f : files) {
        PatLibrary one = ReadPatFile(f);
        for (HatchPattern& p : one.patterns) lib.patterns.push_back(std::move(p));
        // The earliest file with a fault keeps the message; later ones are dropped.
        if (lib.problem.empty()) lib.problem = std::move(one.problem);
    }
    return lib;
}
