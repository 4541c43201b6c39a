// nurihatch-cli: the tool's core without a window, for scripting, tests and benchmarks.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/jgdata.h"
#include "drawing/jgdata_json.h"
#include "util/textcodec.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  nurihatch-cli passthrough IN -o OUT   read IN as the tool does at start and write OUT as OK does\n"
    "  nurihatch-cli dump IN                 print the drawing read from IN as JSON\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int Fail(const std::string& msg) {
    std::fprintf(stderr, "nurihatch-cli: %s\n", msg.c_str());
    return 2;
}

// Loads IN as the window does at start. Unlike the window, a missing or unreadable input is
// an error here: the user named the file and wants to know.
bool Load(const std::string& in, TJGdata& jg, std::string& err) {
    std::error_code ec;
    if (!std::filesystem::exists(in, ec)) {
        err = "cannot read " + in + ": no such file";
        return false;
    }
    if (std::filesystem::is_directory(in, ec)) {
        err = "cannot read " + in + ": is a directory";
        return false;
    }
    if (!std::ifstream(in, std::ios::binary)) {
        err = "cannot read " + in + ": permission denied or unreadable";
        return false;
    }
    jg.OpenTempFile(in);
    jg.S_Init();
    return true;
}

int Passthrough(const std::vector<std::string>& args) {
    std::string in, out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) out = args[++i];
        else if (in.empty() && args[i] != "-o") in = args[i];
        else return Usage();
    }
    if (in.empty() || out.empty()) return Usage();
    TJGdata jg;
    std::string err;
    if (!Load(in, jg, err)) return Fail(err);
    jg.SendMem(u"hd");
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    if (!jg.SaveTempFile(out)) return Fail("cannot write " + out);
    return 0;
}

int Dump(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    TJGdata jg;
    std::string err;
    if (!Load(args[0], jg, err)) return Fail(err);
    const std::string json = DrawingToJson(jg);
    if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0)
        return Fail("cannot write the output");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string cmd = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (cmd == "passthrough") return Passthrough(args);
    if (cmd == "dump") return Dump(args);
    if (cmd == "-h" || cmd == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return Usage();
}
