/*
 * Checks and parses command-line values and words the errors for the commands. The parsers return
 * false on bad text and leave the message to the caller, and may have written part of their output
 * by then, so the output counts only after true. CheckReadable and WriteError build reasons that
 * Fail can print.
 */
#include <cmath>
#include <cstdlib>
#include "cli/cli_common.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "drawing/interchange.h"

bool CheckReadable(const std::string& in, std::string& err) {
    // The error_code overloads report trouble through ec instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(in, ec)) {
        err = "cannot read " + in + ": no such file";
        return false;
    }
    // Tested apart from the open below, since opening a directory as a stream can succeed on POSIX
    // systems.
    if (std::filesystem::is_directory(in, ec)) {
        err = "cannot read " + in + ": is a directory";
        return false;
    }
    if (!std::ifstream(in, std::ios::binary)) {
        err = "cannot read " + in + ": permission denied or unreadable";
        return false;
    }
    return true;
}

int Fail(const std::string& msg) {
    std::fprintf(stderr, "nurihatch-cli: %s\n", msg.c_str());
    return 2;
}

std::string WriteError(const std::string& out, const WriteResult& w) {
    switch (w.outcome) {
        case WriteOutcome::ReadOnly:
            return "cannot write " + out + ": the file is read-only";
        case WriteOutcome::Interrupted:
            return "cannot write " + out + ": interrupted";
        default:
            return "cannot write " + out + ": " + w.error.message();
    }
}

bool ParsePictureSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    const std::string a = s.substr(0, x), b = s.substr(x + 1);
    auto digits = [](const std::string& t) {
        // Five digits at most keep std::stoi in range; signs, blanks and a second x, as in
        // "10x20x30", are refused.
        return !t.empty() && t.size() <= 5 &&
               t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(a) || !digits(b)) return false;
    w = std::stoi(a);
    h = std::stoi(b);
    return w >= 1 && h >= 1 && w <= kMaxPictureSide && h <= kMaxPictureSide;
}

bool ParseViewRect(const std::string& s, double r[4]) {
    size_t from = 0;
    for (int k = 0; k < 4; ++k) {
        const size_t comma = s.find(',', from);
        // The first three numbers must be followed by a comma and the fourth must not, so exactly
        // four parts pass.
        if ((k < 3) == (comma == std::string::npos)) return false;
        const std::string part = s.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        char* end = nullptr;
        r[k] = std::strtod(part.c_str(), &end);
        // The number must use up its whole part, so "1a" fails, as do infinities and NaN.
        if (part.empty() || *end != 0 || !std::isfinite(r[k])) return false;
        from = comma + 1;
    }
    // The corners may come in either order, but a rectangle without width or height is refused.
    return r[0] != r[2] && r[1] != r[3];
}
