// Shared by the nurihatch-cli commands.
#pragma once
#include <string>
#include <vector>

// True when `in` names a file that can be read; otherwise a one-line reason in `err`.
bool CheckReadable(const std::string& in, std::string& err);

// Prints "nurihatch-cli: msg" on stderr and returns the exit code for errors, 2.
int Fail(const std::string& msg);

struct WriteResult;
// "cannot write OUT: why" for a failed WriteInterchangeFile.
std::string WriteError(const std::string& out, const WriteResult& w);

// Pictures (the preview and the hatch raster) are at most this many pixels a side: a
// 256 MB canvas.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr char kPictureSizeRule[] = "expected WxH, 1 to 8192 pixels each";
// "WxH" with both sides from 1 to kMaxPictureSide.
bool ParsePictureSize(const std::string& s, int& w, int& h);

// "X1,Y1,X2,Y2": four finite numbers, the view's rectangle in drawing units.
inline constexpr char kViewRule[] = "expected X1,Y1,X2,Y2 in drawing units, a rectangle";
bool ParseViewRect(const std::string& s, double r[4]);

int HatchCommand(int argc, char** argv);   // argv[0] is "hatch"
int PatternsCommand(int argc, char** argv);   // argv[0] is "patterns"
// Reads a .pat file's patterns onto `out`; its first malformed line is named on stderr. False,
// with the reason in `err`, when the file cannot be read.
bool AddPatFile(const std::string& file, std::vector<struct HatchPattern>& out, std::string& err);
