// The layers of src/: every file includes headers of its own layer or of a lower one only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Folders under src/ from the bottom up; the longest matching folder names a file's layer.
// Layers of the same rank are siblings and do not include each other.
struct Layer {
    const char* dir;
    int rank;
};
constexpr Layer kLayers[] = {
    {"codepage", 0}, {"util", 1},    {"attributes", 2},
    {"render", 3},   {"drawing", 4}, {"hatch", 5}, {"app", 6},
    {"platform", 7}, {"cli", 8},     {"platform/win32/shell", 8},
};

// The layer of a path relative to src/ ("render/canvas.h"); null outside every layer.
const Layer* LayerOf(const std::string& path) {
    const Layer* best = nullptr;
    size_t bestLen = 0;
    for (const Layer& l : kLayers) {
        const std::string dir = std::string(l.dir) + "/";
        if (path.compare(0, dir.size(), dir) == 0 && dir.size() > bestLen) {
            best = &l;
            bestLen = dir.size();
        }
    }
    return best;
}

// Why `file` may not include `header` (both relative to src/); empty when it may.
std::string Violation(const std::string& file, const std::string& header) {
    const Layer* from = LayerOf(file);
    const Layer* to = LayerOf(header);
    if (!from) return "file outside every layer";
    if (!to || to == from) return "";
    if (to->rank < from->rank) return "";
    return std::string(from->dir) + " includes " +
           (to->rank > from->rank ? "higher " : "sibling ") + to->dir;
}

// The quoted includes of a source file.
std::vector<std::string> QuotedIncludes(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
        const size_t h = line.find_first_not_of(" \t");
        if (h == std::string::npos || line.compare(h, 1, "#") != 0) continue;
        const size_t inc = line.find_first_not_of(" \t", h + 1);
        if (inc == std::string::npos || line.compare(inc, 7, "include") != 0) continue;
        const size_t q1 = line.find('"', inc);
        const size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
        if (q2 != std::string::npos) out.push_back(line.substr(q1 + 1, q2 - q1 - 1));
    }
    return out;
}

TEST(Layers, TheRuleItself) {
    struct Case {
        const char* file;
        const char* header;
        bool allowed;
    };
    const Case cases[] = {
        {"util/textcodec.cpp", "codepage/codepage.h", true},
        {"codepage/posix/codepage_iconv.cpp", "codepage/codepage.h", true},
        {"codepage/posix/codepage_iconv.cpp", "util/text_number.h", false},
        {"util/geometry.cpp", "render/canvas.h", false},
        {"render/text_draw.cpp", "util/text_number.h", true},
        {"render/canvas.cpp", "platform/posix/glyph_freetype.h", false},
        {"platform/posix/glyph_freetype.cpp", "render/canvas.h", true},
        {"platform/posix/glyph_freetype.cpp", "app/hatch_window.h", true},
        {"cli/main.cpp", "platform/posix/glyph_freetype.h", true},
        {"platform/win32/shell/winmain.cpp", "platform/win32/glyph_gdi.h", true},
        {"platform/win32/glyph_gdi.cpp", "platform/win32/shell/main_form.h", false},
        {"cli/main.cpp", "platform/win32/shell/main_form.h", false},
        {"drawing/reader.cpp", "app/hatch_window.h", false},
        {"app/hatch_window.cpp", "drawing/jgdata.h", true},
        {"app/hatch_window.cpp", "hatch/hatch_run.h", true},
        {"hatch/hatch_run.cpp", "app/hatch_window.h", false},
        {"hatch/hatch_run.cpp", "drawing/entity_index.h", true},
        {"app/hatch_window.cpp", "hatch_window.h", true},   // beside it: not a layer path
    };
    for (const Case& c : cases)
        EXPECT_EQ(Violation(c.file, c.header).empty(), c.allowed) << c.file << " -> " << c.header;
}

TEST(Layers, NoFileIncludesAHigherLayer) {
    const fs::path src = fs::path(NH_SOURCE_DIR) / "src";
    size_t files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        ++files;
        const std::string file = e.path().lexically_relative(src).generic_string();
        EXPECT_NE(LayerOf(file), nullptr) << file << " lies outside every layer";
        for (const std::string& h : QuotedIncludes(e.path())) {
            const std::string why = Violation(file, h);
            EXPECT_TRUE(why.empty()) << file << ": #include \"" << h << "\": " << why;
        }
    }
    EXPECT_GT(files, 50u);   // the walk found the tree
}

}   // namespace
