// Writes a canvas as a binary PPM when NH_TEXT_RENDER_DIR names a folder, for looking at the
// pictures the text tests draw.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/canvas.h"

inline void Keep(const Canvas& cv, const char* name) {
    const char* dir = std::getenv("NH_TEXT_RENDER_DIR");
    if (!dir) return;
    FILE* f = std::fopen((std::string(dir) + "/" + name + ".ppm").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", cv.Width(), cv.Height());
    for (int y = 0; y < cv.Height(); ++y)
        for (int x = 0; x < cv.Width(); ++x) {
            const uint32_t c = cv.GetPixel(x, y);
            const unsigned char rgb[3] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
}
