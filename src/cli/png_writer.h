// Writes a canvas as an 8-bit RGB PNG.
#pragma once
#include <string>

class Canvas;

// Writes to a temporary name beside `path` and renames it over the target, so no half-written
// picture is ever left behind. False, with a one-line reason in `err`, on any failure.
bool WritePng(const Canvas& cv, const std::string& path, std::string& err);
