// Shared by the nurihatch-cli commands.
#pragma once
#include <string>

// True when `in` names a file that can be read; otherwise a one-line reason in `err`.
bool CheckReadable(const std::string& in, std::string& err);

// Prints "nurihatch-cli: msg" on stderr and returns the exit code for errors, 2.
int Fail(const std::string& msg);

int HatchCommand(int argc, char** argv);   // argv[0] is "hatch"
