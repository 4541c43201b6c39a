// Replays every stored fuzz input (the seeds and every input that ever failed) through the
// harness bodies, without libFuzzer: a finding aborts the test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_harness.h"
#include "util/textcodec.h"

namespace fs = std::filesystem;

namespace {

struct Harness {
    const char* name;
    int (*body)(const uint8_t*, size_t);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Harness;
// without it a parameter is printed as raw bytes.
void PrintTo(const Harness& h, std::ostream* os) { *os << h.name; }

// Each name is both the input folder's name and the test's suffix, so it must be unique and hold
// only letters, digits or underscores.
const Harness kHarnesses[] = {
    {"reader", FuzzReader}, {"render", FuzzRender}, {"hatch", FuzzHatch},
    {"text", FuzzText},     {"settings", FuzzSettings}, {"pat", FuzzPat}};

std::vector<fs::path> Inputs(const std::string& harness) {
    std::vector<fs::path> v;
    for (const char* set : {"corpus", "regressions"}) {
        const fs::path d = fs::path(NH_FUZZ_DIR) / set / harness;
        // directory_iterator would throw on a folder that does not exist.
        if (!fs::is_directory(d)) continue;
        for (const auto& e : fs::directory_iterator(d))
            if (e.is_regular_file() && e.path().filename() != ".keep") v.push_back(e.path());
    }
    // Directory order is unspecified; sorting whole paths puts corpus before regressions.
    std::sort(v.begin(), v.end());
    return v;
}

class Replay : public ::testing::TestWithParam<Harness> {};

TEST_P(Replay, EveryStoredInputPasses) {
    const Harness& h = GetParam();
    const std::vector<fs::path> inputs = Inputs(h.name);
    // With no inputs the loop below would pass without running anything.
    EXPECT_FALSE(inputs.empty()) << "no seeds for " << h.name;
    for (const fs::path& p : inputs) {
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(p, bytes)) << p;
        SCOPED_TRACE(p.string());
        // Printed before the body runs: FuzzFail aborts the process, so the last name on stderr is
        // the failing input.
        std::fprintf(stderr, "%s\n", p.filename().c_str());
        h.body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(kHarnesses),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace
