#include "util/text_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

int HexValue(char32_t c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
}

// Works on both char and char16_t text; anything outside ASCII simply fails the digit tests.
template <class C>
int32_t ParseInt(std::basic_string_view<C> s) {
    size_t i = 0, n = s.size();
    while (i < n && s[i] == C(' ')) ++i;
    bool neg = false;
    if (i < n && (s[i] == C('+') || s[i] == C('-'))) {
        neg = s[i] == C('-');
        ++i;
    }
    bool hex = false;
    if (i < n && (s[i] == C('$') || s[i] == C('x') || s[i] == C('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == C('0') && (s[i + 1] == C('x') || s[i + 1] == C('X'))) {
        hex = true;
        i += 2;
    }
    if (i == n) return 0;   // nothing after the blanks, sign or prefix

    if (hex) {
        // Hex is a 32-bit pattern: "$FFFFFFFF" is -1. Leading zeros do not count towards the
        // eight digits, only the value must fit.
        uint32_t v = 0;
        for (; i < n; ++i) {
            int d = HexValue(char32_t(s[i]));
            if (d < 0 || v > 0x0FFFFFFFu) return 0;
            v = (v << 4) | uint32_t(d);
        }
        return int32_t(neg ? 0u - v : v);
    }

    const uint32_t limit = neg ? 2147483648u : 2147483647u;
    uint32_t v = 0;
    for (; i < n; ++i) {
        char32_t c = char32_t(s[i]);
        if (!IsDigit(c)) return 0;
        uint32_t d = uint32_t(c - '0');
        if (v > (limit - d) / 10) return 0;
        v = v * 10 + d;
    }
    return int32_t(neg ? 0u - v : v);
}

// Checks the decimal syntax by hand (from_chars alone would accept "inf", "nan" and
// hexadecimal digits, and stops silently at trailing junk) and hands the checked characters,
// without a leading "+", to from_chars.
template <class C>
double ParseFloat(std::basic_string_view<C> s, bool* valid = nullptr) {
    if (valid) *valid = false;
    size_t i = 0, n = s.size();
    while (i < n && s[i] == C(' ')) ++i;
    size_t start = i;
    if (i < n && (s[i] == C('+') || s[i] == C('-'))) ++i;
    size_t mantDigits = 0, fracDigits = 0;
    uint64_t mant = 0;   // the digits as an integer, while there are few enough
    while (i < n && IsDigit(char32_t(s[i])))
        mant = mant * 10 + uint64_t(s[i] - C('0')), ++i, ++mantDigits;
    if (i < n && s[i] == C('.')) {
        ++i;
        while (i < n && IsDigit(char32_t(s[i])))
            mant = mant * 10 + uint64_t(s[i] - C('0')), ++i, ++mantDigits, ++fracDigits;
    }
    if (mantDigits == 0) return 0;
    // Up to 15 digits and no exponent, as drawing files write nearly all their numbers: the
    // digits and the power of ten are exact doubles, so one division rounds correctly and
    // gives what from_chars gives.
    if (i == n && mantDigits <= 15) {
        static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double v = double(mant) / kPow10[fracDigits];
        if (valid) *valid = true;
        return s[start] == C('-') ? -v : v;
    }
    if (i < n && (s[i] == C('e') || s[i] == C('E'))) {
        ++i;
        if (i < n && (s[i] == C('+') || s[i] == C('-'))) ++i;
        size_t expDigits = 0;
        while (i < n && IsDigit(char32_t(s[i]))) ++i, ++expDigits;
        if (expDigits == 0) return 0;
    }
    if (i != n) return 0;

    if (s[start] == C('+')) ++start;
    const size_t len = n - start;
    double v = 0;
    std::from_chars_result r;
    char small[256];
    if (len <= sizeof small) {
        for (size_t k = 0; k < len; ++k) small[k] = char(s[start + k]);
        r = std::from_chars(small, small + len, v);
    } else {
        std::string big(len, '\0');
        for (size_t k = 0; k < len; ++k) big[k] = char(s[start + k]);
        r = std::from_chars(big.data(), big.data() + len, v);
    }
    // Beyond the range of a 64-bit real ("1e999") there is no finite value: reads as 0.
    if (r.ec != std::errc()) return 0;
    if (valid) *valid = true;
    return v;
}

}   // namespace

int32_t TextToInt(std::u16string_view s) { return ParseInt(s); }
int32_t TextToInt(std::string_view s) { return ParseInt(s); }
double TextToFloat(std::u16string_view s) { return ParseFloat(s); }
bool ReadFloat(std::u16string_view s, double& v) {
    bool valid = false;
    v = ParseFloat(s, &valid);
    return valid;
}
double TextToFloat(std::string_view s) { return ParseFloat(s); }

std::u16string IntToText(int32_t v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::u16string(buf, r.ptr);
}

std::u16string FloatToText(double x) {
    std::u16string s;
    AppendFloatToText(s, x);
    return s;
}

namespace {

template <class Str>
void AppendAscii(Str& s, std::string_view a) {
    s.append(a.begin(), a.end());
}

// The text of x in ASCII, appended to a string of either width.
template <class Str>
void AppendFloat(Str& s, double x) {
    const bool neg = std::signbit(x);
    if (std::isnan(x)) {
        AppendAscii(s, neg ? "-NAN" : "NAN");
        return;
    }
    if (std::isinf(x)) {
        AppendAscii(s, neg ? "-INF" : "INF");
        return;
    }
    if (x == 0) {
        s.push_back('0');
        return;
    }

    // Shortest route to 15 correctly rounded significant digits: "d.dddddddddddddde±XX".
    // The shortest text that reads back as x is, when it has at most 15 digits, exactly the
    // 15-digit rounding (15-digit decimals lie several ulps apart; not so for subnormals), and
    // much cheaper to get. Numbers read from a file written this way always take that path.
    char buf[32];
    std::to_chars_result r{buf, {}};
    if (std::fabs(x) >= std::numeric_limits<double>::min())
        r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    if (r.ptr == buf || std::find(buf, r.ptr, 'e') - buf > 16)
        r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
    const char* p = buf;
    char dig[16];
    int k = 0;
    dig[k++] = *p++;
    if (*p == '.') {
        ++p;
        while (*p != 'e') dig[k++] = *p++;
    }
    ++p;   // 'e'
    const bool expNeg = *p == '-';
    ++p;
    int e = 0;
    for (; p < r.ptr; ++p) e = e * 10 + (*p - '0');
    if (expNeg) e = -e;
    while (k > 1 && dig[k - 1] == '0') --k;
    const int n = e + 1;   // |x| = 0.d1d2...dk * 10^n

    // The decimal separator is always ".": Jw_cad reads the file back with ".".
    char out[48];
    int o = 0;
    if (neg) out[o++] = '-';
    if (n > 15 || n < -3) {
        out[o++] = dig[0];
        if (k > 1) {
            out[o++] = '.';
            for (int j = 1; j < k; ++j) out[o++] = dig[j];
        }
        out[o++] = 'E';
        if (e < 0) out[o++] = '-';
        char eb[8];
        auto er = std::to_chars(eb, eb + sizeof eb, e < 0 ? -e : e);
        for (const char* q = eb; q < er.ptr; ++q) out[o++] = *q;
    } else if (n <= 0) {
        out[o++] = '0';
        out[o++] = '.';
        for (int j = 0; j < -n; ++j) out[o++] = '0';
        for (int j = 0; j < k; ++j) out[o++] = dig[j];
    } else {
        for (int j = 0; j < n; ++j) out[o++] = j < k ? dig[j] : '0';
        if (k > n) {
            out[o++] = '.';
            for (int j = n; j < k; ++j) out[o++] = dig[j];
        }
    }
    s.append(out, out + o);
}

}   // namespace

void AppendFloatToText(std::u16string& s, double x) { AppendFloat(s, x); }
void AppendFloatToText(std::string& s, double x) { AppendFloat(s, x); }

std::u16string StripBlanks(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s)
        if (c != u' ' && c != u'\u3000' && c >= 0x20) out += c;
    return out;
}
