#include "app/hatch_region.h"

#include <utility>
#include <vector>

#include "render/canvas.h"

namespace {

// Stored pixels carry 0x00RRGGBB; the fourth byte is no part of the colour.
constexpr uint32_t kColorMask = 0xFFFFFFu;
constexpr uint32_t kWhitePixel = PixelFromColor(kHatchErased);

// One row that has a row below it (which follows it in memory). `above` holds the row above
// as it was before the pass; `before` receives this row's colours before the pass. Both
// buffers have a white pixel before the first and after the last column.
void ErodeRow(uint32_t* row, uint32_t* before, const uint32_t* above, int w) {
    const uint32_t* down = row + w;
    for (int x = 0; x < w; ++x) before[x] = row[x] & kColorMask;
    for (int x = 0; x < w; ++x) {
        const uint32_t c = before[x];
        if (before[x - 1] == c && before[x + 1] == c && above[x] == c &&
            (down[x] & kColorMask) == c)
            row[x] = kWhitePixel;
    }
}

}   // namespace

bool FillRegion(Canvas& raster, int x, int y) {
    raster.Brush() = CanvasBrush{kHatchFill, BrushStyle::Solid};
    return raster.FloodFill(x, y, kHatchBorder);
}

bool ErodeRegion(Canvas& raster, const EscPoll& escDown) {
    const int w = raster.Width(), h = raster.Height();
    if (w <= 0 || h <= 0) return true;
    uint32_t* bits = raster.Bits();
    // up: the row above as it was before the pass; cur: this row before the pass. Both have
    // a white pixel on either side for the columns outside the canvas.
    std::vector<uint32_t> up(size_t(w) + 2, kWhitePixel), cur(size_t(w) + 2, kWhitePixel);
    for (int y = 0; y < h; ++y) {
        if (EscIsDown(escDown)) return false;
        // The last row touches the white outside: nothing there can change.
        if (y + 1 == h) break;
        ErodeRow(bits + size_t(y) * size_t(w), cur.data() + 1, up.data() + 1, w);
        std::swap(up, cur);
    }
    return true;
}
