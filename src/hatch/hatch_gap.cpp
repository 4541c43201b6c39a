/*
 * Walks each closing line pixel by pixel in integers, then blackens those pixels in the raster.
 */
#include "hatch/hatch_gap.h"

#include <cstdlib>

#include "render/canvas.h"

std::vector<TPolyField> GapLinePixels(const GapLine& line) {
    std::vector<TPolyField> out;
    int x = line.a.x, y = line.a.y;
    const int dx = std::abs(line.b.x - x), dy = -std::abs(line.b.y - y);
    const int sx = x < line.b.x ? 1 : -1, sy = y < line.b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        out.push_back({x, y});
        if (x == line.b.x && y == line.b.y) break;
        // e2 is fixed before both tests, so one pass can step x and y together: (0,0) to (2,1)
        // starts with err 1 and gives (0,0), (1,1), (2,1).
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
    return out;
}

void DrawGapLines(Canvas& raster, const std::vector<GapLine>& lines) {
    const int w = raster.Width(), h = raster.Height();
    uint32_t* bits = raster.Bits();
    const uint32_t black = PixelFromColor(kHatchBorder);
    // Clipping is per pixel, so a line with an end outside the raster still draws its inner part.
    for (const GapLine& l : lines)
        for (const TPolyField& p : GapLinePixels(l))
            if (p.x >= 0 && p.y >= 0 && p.x < w && p.y < h)
                bits[size_t(p.y) * size_t(w) + size_t(p.x)] = black;
}

bool BoxTouchesEdge(const CanvasRect& box, const Canvas& raster) {
    return box.left <= 0 || box.top <= 0 || box.right >= raster.Width() ||
           box.bottom >= raster.Height();
}
