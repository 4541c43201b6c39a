#include "render/polygon_fill.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using i128 = __int128;

int64_t FloorDiv(i128 a, int64_t b) {   // b > 0
    i128 q = a / b;
    if (a % b != 0 && a < 0) --q;
    return int64_t(q);
}

// A non-horizontal edge over the rows [y0, y1) it crosses inside the raster. Its x on the
// current row is x + r / dy exactly (0 <= r < dy), stepped from row to row without error.
struct Edge {
    int64_t y0, y1;
    int64_t x, r;
    int64_t dy;
    int64_t stepX, stepR;
    int64_t key;   // FirstColumn() clamped to the raster, for the current row

    // Pixels at or right of this column are on the inner side of the edge.
    int64_t FirstColumn() const { return x + (r > 0 ? 1 : 0); }

    void NextRow() {
        x += stepX;
        r += stepR;
        if (r >= dy) {
            r -= dy;
            ++x;
        }
    }
};

}   // namespace

void ScanPolygonEvenOdd(std::span<const CanvasPoint> points, int width, int height, SpanSink sink) {
    const size_t n = points.size();
    if (n < 3 || width <= 0 || height <= 0) return;

    std::vector<Edge> edges;
    for (size_t i = 0; i < n; ++i) {
        CanvasPoint a = points[i], b = points[(i + 1) % n];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        // A row's centre on the top vertex is crossed, one on the bottom vertex is not.
        const int64_t y0 = std::max<int64_t>(a.y, 0), y1 = std::min<int64_t>(b.y, height);
        if (y0 >= y1) continue;
        Edge e;
        e.y0 = y0;
        e.y1 = y1;
        e.dy = int64_t(b.y) - a.y;
        const int64_t dx = int64_t(b.x) - a.x;
        e.stepX = FloorDiv(dx, e.dy);
        e.stepR = dx - e.stepX * e.dy;
        const i128 num = i128(y0 - a.y) * dx;
        const int64_t q = FloorDiv(num, e.dy);
        e.x = a.x + q;
        e.r = int64_t(num - i128(q) * e.dy);
        edges.push_back(e);
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });

    // The active edges stay sorted by their crossing from row to row; edges seldom swap
    // places between two rows, so an insertion sort usually costs little more than a pass.
    std::vector<Edge> active;
    size_t next = 0;
    int64_t y = edges.front().y0;
    while (y < height && (next < edges.size() || !active.empty())) {
        if (active.empty() && edges[next].y0 > y) y = edges[next].y0;
        while (next < edges.size() && edges[next].y0 == y) active.push_back(edges[next++]);

        for (Edge& e : active) e.key = std::clamp<int64_t>(e.FirstColumn(), 0, width);
        size_t budget = 4 * active.size() + 64;   // beyond that, many edges cross: sort afresh
        for (size_t i = 1; i < active.size(); ++i) {
            if (active[i - 1].key <= active[i].key) continue;
            const Edge e = active[i];
            size_t j = i;
            for (; j > 0 && active[j - 1].key > e.key && budget > 0; --j, --budget)
                active[j] = active[j - 1];
            active[j] = e;
            if (budget == 0) {
                std::sort(active.begin(), active.end(),
                          [](const Edge& l, const Edge& r) { return l.key < r.key; });
                break;
            }
        }
        // A pixel is inside when an odd number of crossings lie at or left of its centre.
        for (size_t k = 0; k + 1 < active.size(); k += 2)
            if (active[k].key < active[k + 1].key)
                sink(int(y), int(active[k].key), int(active[k + 1].key));

        ++y;
        size_t keep = 0;
        for (Edge& e : active) {
            if (e.y1 <= y) continue;
            e.NextRow();
            active[keep++] = e;
        }
        active.resize(keep);
    }
}
