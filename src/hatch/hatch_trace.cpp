/*
 * Turns the blue outline pixels of a raster into chains of points and uses the raster up on the
 * way, since the red left on a walked pixel keeps later walks off it. TraceEdges calls TraceChain
 * until that finds no blue pixel; TraceChain scans for a start, then steps from pixel to pixel,
 * NextNeighbour choosing each step from the row of kPreference for the last move. The scan
 * position passes from call to call, so one raster's chains share one scanFrom, begun at 0.
 */
#include "hatch/hatch_trace.h"

#include <algorithm>
#include <cstdlib>

#include "render/canvas.h"

namespace {

constexpr uint32_t kColorMask = 0xFFFFFFu;
constexpr uint32_t kBluePixel = PixelFromColor(kHatchFill);
constexpr uint32_t kRedPixel = PixelFromColor(kHatchTraced);

constexpr std::array<TraceOrder, 9> kPreference = {{
    {3, 6, 7, 0, 1, 2, 5},   // after move 0
    {0, 3, 6, 1, 2, 5, 8},   // 1
    {1, 0, 3, 2, 5, 8, 7},   // 2
    {6, 7, 8, 3, 0, 1, 2},   // 3
    {-1, -1, -1, -1, -1, -1, -1},
    {2, 1, 0, 5, 8, 7, 6},   // 5, also the first step of a chain
    {7, 8, 5, 6, 3, 0, 1},   // 6
    {8, 5, 2, 7, 6, 3, 0},   // 7
    {5, 2, 1, 8, 7, 6, 3},   // 8
}};

}   // namespace

// at() throws std::out_of_range for a move outside 0 to 8.
const TraceOrder& TracePreference(int previousMove) { return kPreference.at(size_t(previousMove)); }

int NextNeighbour(uint32_t excluded, const std::array<uint32_t, 9>& colours,
                  const TraceOrder& order) {
    for (int k : order) {
        if (k < 0) continue;
        const uint32_t c = colours[size_t(k)];
        if (c == kHatchFill && c != excluded) return k;
    }
    return -1;
}

bool TraceChain(Canvas& raster, int64_t& scanFrom, TPolyLineField& chain) {
    return TraceChain(raster, WholeRaster(raster), scanFrom, chain);
}

bool TraceChain(Canvas& raster, const CanvasRect& box, int64_t& scanFrom, TPolyLineField& chain) {
    chain.Clear();
    const int w = raster.Width(), h = raster.Height();
    const int bx0 = std::max(box.left, 0), bx1 = std::min(box.right, w);
    const int by0 = std::max(box.top, 0), by1 = std::min(box.bottom, h);
    uint32_t* bits = raster.Bits();
    const int64_t total = int64_t(w) * int64_t(h);
    if (bx0 >= bx1 || by0 >= by1) {
        scanFrom = total;
        return false;
    }
    // The first blue pixel inside the box at or after scanFrom, in reading order.
    int64_t i = std::max<int64_t>(scanFrom, int64_t(by0) * w + bx0);
    int64_t found = total;
    for (int y = int(i / w); y < by1 && found == total; ++y) {
        const uint32_t* row = bits + size_t(y) * size_t(w);
        // Only the first row scanned can start in mid-row: with w = 100, a box from column 10 and
        // scanFrom = 305, row 3 starts at column max(5, 10) = 10.
        int x = y == int(i / w) ? std::max(int(i % w), bx0) : bx0;
        for (; x < bx1; ++x)
            if ((row[x] & kColorMask) == kBluePixel) {
                found = int64_t(y) * w + x;
                break;
            }
    }
    // Left on the start, not past it, because a start that stays blue has to be found again by the
    // next call.
    scanFrom = found;
    if (found >= total) return false;

    const int x0 = int(found % w), y0 = int(found / w);
    int x = x0, y = y0;
    int move = 5;
    bool first = true;
    chain.Append({x0, y0});
    for (;;) {
        // Pixels outside the box (and the canvas) are never blue.
        std::array<uint32_t, 9> colours;
        int blue = 0;
        for (int k = 0; k < 9; ++k) {
            const int nx = x + k % 3 - 1, ny = y + k / 3 - 1;
            const bool inside = nx >= bx0 && ny >= by0 && nx < bx1 && ny < by1;
            colours[size_t(k)] =
                inside ? ColorFromPixel(bits[size_t(ny) * size_t(w) + size_t(nx)]) : kClrInvalid;
            if (k != 4 && colours[size_t(k)] == kHatchFill) ++blue;
        }
        uint32_t& here = bits[size_t(y) * size_t(w) + size_t(x)];
        const uint32_t before = here;
        here = kRedPixel;
        // A start with more than one way out stays blue, so that a branch can start there later.
        if (first && blue > 1) here = before;
        const int k = NextNeighbour(kHatchTraced, colours, kPreference[size_t(move)]);
        // Each step after the first turns its pixel red, so the walk runs out of blue and ends.
        if (k < 0) break;
        x += k % 3 - 1;
        y += k / 3 - 1;
        chain.Append({x, y});
        move = k;
        first = false;
    }
    // An end touching the start, diagonally too, closes the chain by repeating the start; a lone
    // pixel gives two equal points, n = 2.
    if (std::abs(x - x0) <= 1 && std::abs(y - y0) <= 1) chain.Append({x0, y0});
    return true;
}

TracedEdges TraceEdges(Canvas& raster, const EscPoll& escDown) {
    return TraceEdges(raster, escDown, WholeRaster(raster));
}

TracedEdges TraceEdges(Canvas& raster, const EscPoll& escDown, const CanvasRect& box) {
    TracedEdges out;
    int64_t scanFrom = 0;
    for (;;) {
        if (EscIsDown(escDown)) {
            out.interrupted = true;
            break;
        }
        TPolyLineField chain;
        if (!TraceChain(raster, box, scanFrom, chain)) break;
        out.PLN.push_back(std::move(chain));
    }
    return out;
}
