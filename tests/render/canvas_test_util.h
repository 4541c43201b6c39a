// What the canvas tests share: the golden colours, blank and noisy canvases, a pixel-exact
// comparison and a pen setter.
#pragma once
#include <algorithm>
#include <cstdint>
#include <random>

#include "render/canvas.h"

namespace canvas_test {

inline constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kBlue = 0xFF0000, kRed = 0x0000FF;

inline Canvas White(int w, int h) { return Canvas(w, h); }

// A canvas of random colours, so that XOR and "left untouched" show on every pixel.
inline Canvas Noise(int w, int h, uint32_t seed) {
    Canvas c(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.SetPixel(x, y, rng() & 0xFFFFFF);
    return c;
}

// The same size and the same pixels.
inline bool SamePixels(const Canvas& a, const Canvas& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    return std::equal(a.Bits(), a.Bits() + size_t(a.Width()) * a.Height(), b.Bits());
}

// The pen for the next drawing call.
inline void SetPen(Canvas& c, uint32_t color, int width = 1, PenStyle style = PenStyle::Solid,
                   PenMode mode = PenMode::Copy) {
    c.Pen() = {color, width, style, mode};
}

}   // namespace canvas_test
