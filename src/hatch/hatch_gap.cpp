#include "hatch/hatch_gap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>
#include <utility>

#include "render/canvas.h"
#include "render/flood_fill.h"

namespace {

constexpr uint32_t kColorMask = 0xFFFFFFu;
constexpr uint32_t kBlackPixel = PixelFromColor(kHatchBorder);

struct Raster {
    const uint32_t* bits;
    int w, h;
    bool Black(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h &&
               (bits[size_t(y) * size_t(w) + size_t(x)] & kColorMask) == kBlackPixel;
    }
    int BlackNeighbours(int x, int y) const {
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && Black(x + dx, y + dy)) ++n;
        return n;
    }
};

// Marks of the pixels an end reached along its own line. Everything an end marks or looks at
// lies within `reach` of it, so the marks live in a window round the end instead of a whole
// frame; a window that would be larger than the frame is the frame. Marks of earlier ends
// carry other ids and need no clearing.
class EndStamps {
public:
    EndStamps(int w, int h, int reach) : w_(w), half_(reach), side_(2 * int64_t(reach) + 1) {
        whole_ = side_ * side_ >= int64_t(w) * h;
        marks_.assign(whole_ ? size_t(w) * size_t(h) : size_t(side_ * side_), -1);
    }
    void Centre(int x, int y) { cx_ = x, cy_ = y; }
    int32_t& At(int x, int y) {
        if (whole_) return marks_[size_t(y) * size_t(w_) + size_t(x)];
        return marks_[size_t(int64_t(y - cy_ + half_) * side_ + (x - cx_ + half_))];
    }

private:
    int w_, half_;
    int64_t side_;
    bool whole_ = false;
    int cx_ = 0, cy_ = 0;
    std::vector<int32_t> marks_;
};

}   // namespace

std::vector<TPolyField> GapLinePixels(const GapLine& line) {
    std::vector<TPolyField> out;
    int x = line.a.x, y = line.a.y;
    const int dx = std::abs(line.b.x - x), dy = -std::abs(line.b.y - y);
    const int sx = x < line.b.x ? 1 : -1, sy = y < line.b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        out.push_back({x, y});
        if (x == line.b.x && y == line.b.y) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
    return out;
}

std::vector<GapLine> FindGapLines(const Canvas& raster, double maxGap) {
    std::vector<GapLine> lines;
    const Raster r{raster.Bits(), raster.Width(), raster.Height()};
    if (!(maxGap > 0) || r.w <= 0 || r.h <= 0) return lines;
    // Centres at most maxGap + 1 apart; the line walked from the end within `depth` steps is
    // its own and never closes the gap.
    // No black pixel lies farther than the raster's diagonal, however far the view is zoomed.
    // Nor is a gap wider than kMaxGapPixels one to close: that bounds the work and the marks
    // of a view zoomed far in.
    const double reach =
        std::min({maxGap + 1, std::hypot(double(r.w), double(r.h)), double(kMaxGapPixels)});
    const int R = int(std::floor(reach + 1e-9));
    const int depth = 2 * R + 2;
    EndStamps stamp(r.w, r.h, depth);
    std::vector<std::pair<TPolyField, int>> queue;
    std::set<std::pair<int64_t, int64_t>> seen;
    int32_t id = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            if (!r.Black(x, y) || r.BlackNeighbours(x, y) > 1) continue;
            ++id;
            stamp.Centre(x, y);
            // The pixels of this line near its end, by an eight-connected walk along black.
            queue.clear();
            queue.push_back({{x, y}, 0});
            stamp.At(x, y) = id;
            for (size_t i = 0; i < queue.size(); ++i) {
                const auto [p, d] = queue[i];
                if (d >= depth) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x + dx, ny = p.y + dy;
                        if (!r.Black(nx, ny)) continue;
                        int32_t& s = stamp.At(nx, ny);
                        if (s == id) continue;
                        s = id;
                        queue.push_back({{nx, ny}, d + 1});
                    }
            }
            // The nearest black pixel that is not its own, ties to the first row, then column.
            // Square rings outwards: ring k holds no pixel nearer than k, so the search ends
            // soon after the first find instead of covering the whole reach.
            int64_t best2 = int64_t(R) * R;   // until found: the farthest allowed
            int bdx = 0, bdy = 0;
            bool found = false;
            auto consider = [&](int dx, int dy) {
                const int64_t d2 = int64_t(dx) * dx + int64_t(dy) * dy;
                if (d2 > best2 || std::sqrt(double(d2)) > reach + 1e-9) return;
                if (found && d2 == best2 && (dy > bdy || (dy == bdy && dx > bdx))) return;
                const int nx = x + dx, ny = y + dy;
                if (!r.Black(nx, ny) || stamp.At(nx, ny) == id) return;
                best2 = d2, bdx = dx, bdy = dy, found = true;
            };
            const int last = std::min(R, std::max({x, r.w - 1 - x, y, r.h - 1 - y}));
            for (int k = 1; k <= last && int64_t(k) * k <= best2; ++k) {
                for (int dy = -k + 1; dy <= k - 1; ++dy) {
                    consider(-k, dy);
                    consider(k, dy);
                }
                for (int dx = -k; dx <= k; ++dx) {
                    consider(dx, -k);
                    consider(dx, k);
                }
            }
            if (!found) continue;
            const int bx = x + bdx, by = y + bdy;
            const int64_t ka = int64_t(y) * r.w + x, kb = int64_t(by) * r.w + bx;
            if (!seen.insert({std::min(ka, kb), std::max(ka, kb)}).second) continue;
            lines.push_back({{x, y}, {bx, by}, std::sqrt(double(best2)) - 1});
        }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const GapLine& a, const GapLine& b) { return a.gap < b.gap; });
    return lines;
}

void DrawGapLines(Canvas& raster, const std::vector<GapLine>& lines, double maxGap) {
    const int w = raster.Width(), h = raster.Height();
    uint32_t* bits = raster.Bits();
    for (const GapLine& l : lines) {
        if (l.gap > maxGap + 1e-9) continue;
        for (const TPolyField& p : GapLinePixels(l))
            if (p.x >= 0 && p.y >= 0 && p.x < w && p.y < h)
                bits[size_t(p.y) * size_t(w) + size_t(p.x)] = kBlackPixel;
    }
}

bool BoxTouchesEdge(const CanvasRect& box, const Canvas& raster) {
    return box.left <= 0 || box.top <= 0 || box.right >= raster.Width() ||
           box.bottom >= raster.Height();
}

LeakReport FindLeak(Canvas& raster, int x, int y, double closedGap, double maxGap) {
    LeakReport out;
    std::vector<GapLine> lines = FindGapLines(raster, maxGap);
    std::erase_if(lines, [&](const GapLine& l) { return l.gap <= closedGap + 1e-9; });
    if (lines.empty()) return out;
    const int w = raster.Width(), h = raster.Height();
    uint32_t* bits = raster.Bits();
    // Does the fill stay off the edge with the first n lines drawn? The lines go into the
    // raster for the search and come out again: a copy of the frame for each try would cost
    // more than the fill itself on a large view. `rows` gets the fill's spans when asked.
    std::vector<std::pair<size_t, uint32_t>> kept;
    auto closes = [&](size_t n, std::vector<std::vector<std::pair<int, int>>>* rows) {
        kept.clear();
        for (size_t i = 0; i < n; ++i)
            for (const TPolyField& p : GapLinePixels(lines[i]))
                if (p.x >= 0 && p.y >= 0 && p.x < w && p.y < h) {
                    const size_t k = size_t(p.y) * size_t(w) + size_t(p.x);
                    kept.push_back({k, bits[k]});
                    bits[k] = kBlackPixel;
                }
        CanvasRect box{w, h, 0, 0};
        const bool filled =
            VisitBorderFill(bits, w, h, x, y, kBlackPixel, [&](int row, int x0, int x1) {
                box.left = std::min(box.left, x0);
                box.right = std::max(box.right, x1);
                box.top = std::min(box.top, row);
                box.bottom = std::max(box.bottom, row + 1);
                if (rows) (*rows)[size_t(row)].push_back({x0, x1});
            });
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) bits[it->first] = it->second;
        return filled && !BoxTouchesEdge(box, raster);
    };
    if (!closes(lines.size(), nullptr)) return out;
    // The fewest lines (narrowest first), whole widths at a time.
    size_t lo = 0, hi = lines.size();   // closes(hi); !closes(lo) as the fill reached the edge
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (closes(mid, nullptr))
            hi = mid;
        else
            lo = mid;
    }
    while (hi < lines.size() && lines[hi].gap <= lines[hi - 1].gap + 1e-9) ++hi;
    std::vector<std::vector<std::pair<int, int>>> rows(static_cast<size_t>(h));
    closes(hi, &rows);
    for (auto& r : rows) std::sort(r.begin(), r.end());
    auto filled = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= w || py >= h) return false;
        const auto& r = rows[size_t(py)];
        auto it = std::upper_bound(r.begin(), r.end(), std::pair<int, int>{px, INT_MAX});
        return it != r.begin() && px < std::prev(it)->second;
    };
    for (size_t i = 0; i < hi; ++i) {
        bool onBorder = false;
        for (const TPolyField& p : GapLinePixels(lines[i]))
            if (filled(p.x - 1, p.y) || filled(p.x + 1, p.y) || filled(p.x, p.y - 1) ||
                filled(p.x, p.y + 1))
                onBorder = true;
        if (!onBorder) continue;
        out.gaps.push_back(lines[i]);
        out.width = std::max(out.width, lines[i].gap);
    }
    out.found = !out.gaps.empty();
    return out;
}
