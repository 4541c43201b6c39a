// Decoding and encoding through the Windows code page on the inputs of bench_util's code page
// benchmarks: 10 MB of bytes no character takes and 10 MB of UTF-16 the code page cannot hold.
// Prints the median of several runs in MB/s (goal: >= 100 MB/s).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "codepage/codepage.h"

namespace {

template <class F>
double MedianSeconds(F&& run) {
    std::vector<double> s;
    for (int k = 0; k < 7; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        s.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
}

void Report(const char* what, size_t bytes, double seconds) {
    std::printf("%-34s %8.1f ms %9.1f MB/s\n", what, seconds * 1e3, double(bytes) / 1e6 / seconds);
}

}   // namespace

int main() {
    static const char* const units[] = {"\x80", "\x85\x40", "\xA0\xFD"};
    static const char* const names[] = {"decode 80", "decode 85 40", "decode A0 FD"};
    size_t sink = 0;
    for (int u = 0; u < 3; ++u) {
        std::string bytes;
        while (bytes.size() < (size_t(10) << 20)) bytes += units[u];
        const double t = MedianSeconds([&] { sink += AnsiCodePageDecode(bytes).size(); });
        Report(names[u], bytes.size(), t);
    }
    for (int u = 0; u < 2; ++u) {
        const std::u16string text(size_t(5) << 20, u == 0 ? u'\u0100' : char16_t(0xD800));
        const double t = MedianSeconds([&] { sink += AnsiCodePageEncode(text).size(); });
        Report(u == 0 ? "encode U+0100" : "encode lone surrogates", text.size() * 2, t);
    }
    return sink == 0;
}
