#include "hatch/island_style.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "hatch/region_finder.h"
#include "render/canvas.h"

void DropIslands(ExactRegion& region) {
    if (region.Empty()) return;
    std::erase_if(region.loops, [](const RegionLoop& l) { return l.role == LoopRole::Island; });
    double area = 0;
    for (const RegionLoop& l : region.loops)
        if (l.role == LoopRole::Outer) area += std::fabs(l.area);
    region.area = area;
}

void MergeNested(ExactRegion& region, const ExactRegion& more) {
    if (more.Empty()) return;
    if (region.Empty()) {
        region = more;
        return;
    }
    const int32_t arcBase = int32_t(region.arcs.size());
    region.arcs.insert(region.arcs.end(), more.arcs.begin(), more.arcs.end());
    for (RegionLoop loop : more.loops) {
        for (RegionEdge& e : loop.edges)
            if (e.arc >= 0) e.arc += arcBase;
        region.loops.push_back(std::move(loop));
    }
    region.area += more.area;
    region.cutAtEdge = region.cutAtEdge || more.cutAtEdge;
    if (more.minX <= more.maxX) {
        if (region.minX > region.maxX) {
            region.minX = more.minX, region.minY = more.minY;
            region.maxX = more.maxX, region.maxY = more.maxY;
        } else {
            region.minX = std::min(region.minX, more.minX);
            region.minY = std::min(region.minY, more.minY);
            region.maxX = std::max(region.maxX, more.maxX);
            region.maxY = std::max(region.maxY, more.maxY);
        }
    }
}

namespace {

constexpr int32_t kMask = -1, kOutside = -2, kUnset = -3;

}   // namespace

NestedAreas FindNestedAreas(const FoundRegion& f, const Canvas& raster, IslandStyle style,
                            int minPixels) {
    NestedAreas out;
    out.mask = f.mask;
    const int W = f.view.width, H = f.view.height;
    if (style == IslandStyle::Outer || !f.filled || W <= 0 || H <= 0 ||
        raster.Width() != W || raster.Height() != H ||
        f.mask.size() != size_t(W) * size_t(H))
        return out;
    // One pixel around the filled box: a ring outside the region, from which the outside
    // floods in up to and over the outer wall.
    const int bx0 = std::max(0, f.box.left - 1), by0 = std::max(0, f.box.top - 1);
    const int bx1 = std::min(W, f.box.right + 1), by1 = std::min(H, f.box.bottom + 1);
    if (bx1 <= bx0 || by1 <= by0) return out;
    // The outside's flood on runs of unfilled pixels, row against row: a leaking region's box
    // holds millions of pixels but only a few runs a row, and its holes lie in a small box.
    struct Run {
        int a, b;   // columns [a, b)
    };
    std::vector<Run> runs;
    std::vector<int32_t> rowStart;
    rowStart.reserve(size_t(by1 - by0) + 1);
    for (int y = by0; y < by1; ++y) {
        rowStart.push_back(int32_t(runs.size()));
        const uint8_t* m = f.mask.data() + size_t(y) * size_t(W);
        int x = bx0;
        while (x < bx1) {
            // Skip filled pixels eight at a time where the row allows.
            constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
            for (uint64_t w8; x + 8 <= bx1; x += 8) {
                std::memcpy(&w8, m + x, 8);
                if ((w8 - kOnes) & ~w8 & kHighs) break;   // a zero byte among them
            }
            while (x < bx1 && m[x] != 0) ++x;
            if (x >= bx1) break;
            const int a = x;
            while (x < bx1 && m[x] == 0) ++x;
            runs.push_back({a, x});
        }
    }
    rowStart.push_back(int32_t(runs.size()));
    std::vector<int32_t> parent(runs.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = int32_t(i);
    auto find = [&](int32_t i) {
        while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    for (int y = by0 + 1; y < by1; ++y) {   // 4-connected: runs of two rows that overlap
        int32_t i = rowStart[size_t(y - by0 - 1)], j = rowStart[size_t(y - by0)];
        const int32_t ie = rowStart[size_t(y - by0)], je = rowStart[size_t(y - by0 + 1)];
        while (i < ie && j < je) {
            const Run& u = runs[size_t(i)];
            const Run& v = runs[size_t(j)];
            if (u.a < v.b && v.a < u.b) {
                const int32_t ru = find(i), rv = find(j);
                if (ru != rv) parent[size_t(std::max(ru, rv))] = std::min(ru, rv);
            }
            if (u.b < v.b) ++i; else ++j;
        }
    }
    std::vector<uint8_t> outside(runs.size(), 0);
    for (int y = by0; y < by1; ++y)
        for (int32_t i = rowStart[size_t(y - by0)]; i < rowStart[size_t(y - by0 + 1)]; ++i) {
            const Run& r = runs[size_t(i)];
            if (y == by0 || y == by1 - 1 || r.a == bx0 || r.b == bx1) outside[size_t(find(i))] = 1;
        }
    // The holes' box, and one pixel round it: only there is anything left to do.
    int hx0 = bx1, hy0 = by1, hx1 = bx0 - 1, hy1 = by0 - 1;
    for (int y = by0; y < by1; ++y)
        for (int32_t i = rowStart[size_t(y - by0)]; i < rowStart[size_t(y - by0 + 1)]; ++i) {
            if (outside[size_t(find(i))]) continue;
            hx0 = std::min(hx0, runs[size_t(i)].a), hx1 = std::max(hx1, runs[size_t(i)].b - 1);
            hy0 = std::min(hy0, y), hy1 = std::max(hy1, y);
        }
    if (hx1 < hx0) return out;   // no holes
    const int x0 = hx0 - 1, y0 = hy0 - 1, x1 = hx1 + 2, y1 = hy1 + 2;   // inside the box's ring
    const int bw = x1 - x0, bh = y1 - y0;
    auto at = [&](int x, int y) { return size_t(y - y0) * size_t(bw) + size_t(x - x0); };
    // White is the same in either byte order: anything else is a wall.
    const uint32_t* bits = raster.Bits();
    auto wall = [&](int x, int y) {
        return (bits[size_t(y) * size_t(W) + size_t(x)] & 0xFFFFFFu) != 0xFFFFFFu;
    };
    std::vector<int32_t> lab(size_t(bw) * size_t(bh), kMask);
    for (int y = y0; y < y1; ++y)
        for (int32_t i = rowStart[size_t(y - by0)]; i < rowStart[size_t(y - by0 + 1)]; ++i) {
            const Run& r = runs[size_t(i)];
            const int a = std::max(r.a, x0), b = std::min(r.b, x1);
            const int32_t v = outside[size_t(find(i))] ? kOutside : kUnset;
            for (int x = a; x < b; ++x) lab[at(x, y)] = v;
        }
    std::vector<std::pair<int, int>> queue;
    constexpr int dx8[] = {1, -1, 0, 0, 1, 1, -1, -1}, dy8[] = {0, 0, 1, -1, 1, -1, 1, -1};
    // What is left lies in the region's holes: white areas (4-connected) and walls
    // (8-connected, so that a diagonal stroke is one wall and the white on its two sides two
    // areas).
    std::vector<uint8_t> isWall;
    std::vector<int> size;
    std::vector<std::pair<int, int>> first;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (lab[at(x, y)] != kUnset) continue;
            const int32_t id = int32_t(isWall.size());
            const bool w = wall(x, y);
            isWall.push_back(w);
            first.emplace_back(x, y);
            size.push_back(0);
            lab[at(x, y)] = id;
            queue.emplace_back(x, y);
            while (!queue.empty()) {
                const auto [cx, cy] = queue.back();
                queue.pop_back();
                ++size[size_t(id)];
                for (int k = 0; k < (w ? 8 : 4); ++k) {
                    const int nx = cx + dx8[k], ny = cy + dy8[k];
                    if (nx < x0 || ny < y0 || nx >= x1 || ny >= y1) continue;
                    if (lab[at(nx, ny)] != kUnset || wall(nx, ny) != w) continue;
                    lab[at(nx, ny)] = id;
                    queue.emplace_back(nx, ny);
                }
            }
        }
    const size_t n = isWall.size();
    if (n == 0) return out;
    // Which areas touch which (edge neighbours), the region itself as node n.
    std::vector<std::vector<int32_t>> next(n + 1);
    auto node = [&](int32_t l) { return l == kMask ? int32_t(n) : l; };
    auto link = [&](int32_t a, int32_t b) {   // a pair seen again right after is kept once
        std::vector<int32_t>& v = next[size_t(a)];
        if (v.empty() || v.back() != b) v.push_back(b);
    };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int32_t a = lab[at(x, y)];
            if (a == kOutside) continue;
            for (int k = 0; k < 4; k += 2) {   // right and down cover every pair once
                const int nx = x + (k == 0 ? 1 : 0), ny = y + (k == 0 ? 0 : 1);
                if (nx >= x1 || ny >= y1) continue;
                const int32_t b = lab[at(nx, ny)];
                if (b == kOutside || b == a) continue;
                link(node(a), node(b));
                link(node(b), node(a));
            }
        }
    // Walls crossed from the region: a wall adds one level, a white area takes the level of
    // the wall it is reached through.
    std::vector<int> depth(n + 1, -1);
    depth[n] = 0;
    std::deque<int32_t> q{int32_t(n)};
    while (!q.empty()) {
        const int32_t a = q.front();
        q.pop_front();
        const bool aWall = size_t(a) < n && isWall[size_t(a)];
        for (int32_t b : next[size_t(a)]) {
            if (depth[size_t(b)] >= 0) continue;
            const bool bWall = size_t(b) < n && isWall[size_t(b)];
            if (bWall == aWall) continue;   // only walls and white areas alternate
            depth[size_t(b)] = depth[size_t(a)] + (bWall ? 1 : 0);
            q.push_back(b);
        }
    }
    std::vector<uint8_t> hatched(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (style == IslandStyle::Ignore) {
            hatched[i] = 1;
        } else if (!isWall[i] && depth[i] >= 2 && depth[i] % 2 == 0) {
            hatched[i] = 1;
            if (size[i] >= minPixels) out.evenSeeds.push_back(first[i]);
        }
    }
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int32_t l = lab[at(x, y)];
            if (l >= 0 && hatched[size_t(l)]) out.mask[size_t(y) * size_t(W) + size_t(x)] = 1;
        }
    return out;
}
