#include "hatch/hatch_region.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "render/canvas.h"
#include "render/flood_fill.h"

namespace {

// Stored pixels carry 0x00RRGGBB; the fourth byte is no part of the colour.
constexpr uint32_t kColorMask = 0xFFFFFFu;
constexpr uint32_t kWhitePixel = PixelFromColor(kHatchErased);

// Columns [x0, x1) of one row that has a row below it (`stride` pixels further on). `above`
// holds the row above as it was before the pass; `before` receives this row's pixels before
// the pass. Both buffers are indexed by column and readable at x0 - 1 and x1. Branch-free, so
// that the compiler runs it on whole vectors of pixels.
[[gnu::always_inline]] inline void ErodeRowBody(uint32_t* __restrict row,
                                                uint32_t* __restrict before,
                                                const uint32_t* __restrict above, int x0, int x1,
                                                int stride) {
    const uint32_t* __restrict down = row + stride;
    for (int x = x0; x < x1; ++x) before[x] = row[x];
    for (int x = x0; x < x1; ++x) {
        const uint32_t c = before[x];
        // The fourth byte is no part of the colour: masked once, after the differences.
        const uint32_t other =
            ((before[x - 1] ^ c) | (before[x + 1] ^ c) | (above[x] ^ c) | (down[x] ^ c)) &
            kColorMask;
        row[x] = other == 0 ? kWhitePixel : c;
    }
}

using ErodeRowFn = void (*)(uint32_t*, uint32_t*, const uint32_t*, int, int, int);

void ErodeRowPlain(uint32_t* row, uint32_t* before, const uint32_t* above, int x0, int x1,
                   int stride) {
    ErodeRowBody(row, before, above, x0, x1, stride);
}

#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
// The same loop on eight pixels per vector where the processor has them; the baseline
// x86-64 build has four. Not for Windows: GCC there does not align the stack for them.
[[gnu::target("avx2")]] void ErodeRowWide(uint32_t* row, uint32_t* before, const uint32_t* above,
                                          int x0, int x1, int stride) {
    ErodeRowBody(row, before, above, x0, x1, stride);
}

ErodeRowFn PickErodeRow() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? ErodeRowWide : ErodeRowPlain;
}
#else
ErodeRowFn PickErodeRow() { return ErodeRowPlain; }
#endif

}   // namespace

bool FillRegion(Canvas& raster, int x, int y) {
    CanvasRect box;
    return FillRegion(raster, x, y, box);
}

bool FillRegion(Canvas& raster, int x, int y, CanvasRect& box) {
    raster.Brush() = CanvasBrush{kHatchFill, BrushStyle::Solid};
    box = CanvasRect{};
    CanvasRect b{raster.Width(), raster.Height(), 0, 0};
    uint32_t* bits = raster.Bits();
    const size_t w = size_t(raster.Width());
    const uint32_t blue = PixelFromColor(kHatchFill);
    const bool filled = VisitBorderFill(bits, raster.Width(), raster.Height(), x, y,
                                        PixelFromColor(kHatchBorder), [&](int row, int x0, int x1) {
                                            std::fill(bits + size_t(row) * w + size_t(x0),
                                                      bits + size_t(row) * w + size_t(x1), blue);
                                            b.left = std::min(b.left, x0);
                                            b.right = std::max(b.right, x1);
                                            b.top = std::min(b.top, row);
                                            b.bottom = std::max(b.bottom, row + 1);
                                        });
    if (filled) box = b;
    return filled;
}

CanvasRect WholeRaster(const Canvas& raster) {
    return CanvasRect{0, 0, raster.Width(), raster.Height()};
}

bool ErodeRegion(Canvas& raster, const EscPoll& escDown) {
    return ErodeRegion(raster, escDown, WholeRaster(raster));
}

bool ErodeRegion(Canvas& raster, const EscPoll& escDown, const CanvasRect& box) {
    const int w = raster.Width(), h = raster.Height();
    const int x0 = std::max(box.left, 0), x1 = std::min(box.right, w);
    const int y0 = std::max(box.top, 0), y1 = std::min(box.bottom, h);
    if (x0 >= x1 || y0 >= y1) return true;
    static const ErodeRowFn erodeRow = PickErodeRow();
    uint32_t* bits = raster.Bits();
    // up: the row above as it was before the pass; cur: this row before the pass. Both are
    // indexed by column, with one more column on either side: the raster's pixel there, or
    // white outside the raster.
    std::vector<uint32_t> up(size_t(w) + 2, kWhitePixel), cur(size_t(w) + 2, kWhitePixel);
    for (int x = x0 - 1; x <= x1 && y0 > 0; ++x)
        if (x >= 0 && x < w)
            up[size_t(x + 1)] = bits[size_t(y0 - 1) * size_t(w) + size_t(x)] & kColorMask;
    for (int y = y0; y < y1; ++y) {
        if (EscIsDown(escDown)) return false;
        // The last row touches the white outside: nothing there can change.
        if (y + 1 == h) break;
        uint32_t* row = bits + size_t(y) * size_t(w);
        cur[size_t(x0)] = x0 > 0 ? row[x0 - 1] & kColorMask : kWhitePixel;
        cur[size_t(x1) + 1] = x1 < w ? row[x1] & kColorMask : kWhitePixel;
        erodeRow(row, cur.data() + 1, up.data() + 1, x0, x1, w);
        std::swap(up, cur);
    }
    return true;
}
