#include "cli/cli_common.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

bool CheckReadable(const std::string& in, std::string& err) {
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
    return true;
}

int Fail(const std::string& msg) {
    std::fprintf(stderr, "nurihatch-cli: %s\n", msg.c_str());
    return 2;
}
