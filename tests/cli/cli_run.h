// Running nurihatch-cli from the tests: the real program, its standard output and exit code.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cli_run {

struct Result {
    int code = -1;
    std::string out;
};

// Runs the CLI with the arguments (shell-quoted by the caller), stdout captured, stderr to `err`.
inline Result Cli(const std::string& args, const std::filesystem::path& err = "/dev/null") {
    Result r;
    const std::string cmd = std::string(NH_CLI_PATH) + " " + args + " 2>" + err.string();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline void Spit(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

}   // namespace cli_run
