// The three island styles on generated rooms holding a column with an island in it and a
// free-standing door swing: what each style hatches, and the area it measures.
#include "hatch/island_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>
#include <random>
#include <string>

#include "drawing/entity_index.h"
#include "drawing/jgdata.h"
#include "drawing/preview_redraw.h"
#include "hatch/hatch_run.h"
#include "hatch/region_finder.h"
#include "render/canvas.h"
#include "render/view.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A room [0, w] x [0, h] (paper mm, 1:1), a square column of side s at (cx, cy) with a square
// of side 0.4 s in its middle, and a door swing: a quarter disc of radius r at (dx, dy),
// turned by `turn` degrees, its two leaves and its arc.
struct Nest {
    double w, h, cx, cy, s, dx, dy, r, turn;

    std::u16string Drawing() const {
        std::string t = "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
        auto line = [&](double x1, double y1, double x2, double y2) {
            t += std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                 std::to_string(y2) + "\n";
        };
        auto square = [&](double x, double y, double side) {
            const double a = side / 2;
            line(x - a, y - a, x + a, y - a);
            line(x + a, y - a, x + a, y + a);
            line(x + a, y + a, x - a, y + a);
            line(x - a, y + a, x - a, y - a);
        };
        line(0, 0, w, 0);
        line(w, 0, w, h);
        line(w, h, 0, h);
        line(0, h, 0, 0);
        square(cx, cy, s);
        square(cx, cy, 0.4 * s);
        const double a = turn * kPi / 180, b = a + kPi / 2;
        line(dx, dy, dx + r * std::cos(a), dy + r * std::sin(a));
        line(dx, dy, dx + r * std::cos(b), dy + r * std::sin(b));
        t += "ci " + std::to_string(dx) + " " + std::to_string(dy) + " " + std::to_string(r) + " " +
             std::to_string(turn) + " " + std::to_string(turn + 90) + " 1 0\n";
        return std::u16string(t.begin(), t.end());
    }
    // 0 the room's own area, 1 the column round its island, 2 the island in the column,
    // 3 the door's quarter disc; -1 near an outline (not judged) or outside.
    int Part(double x, double y) const {
        const double m = 0.1;
        if (x < m || y < m || x > w - m || y > h - m) return -1;
        const double ax = std::fabs(x - cx), ay = std::fabs(y - cy);
        auto near = [&](double half) {
            return std::fabs(std::max(ax, ay) - half) < m;
        };
        if (near(s / 2) || near(0.2 * s)) return -1;
        if (std::max(ax, ay) < 0.2 * s) return 2;
        if (std::max(ax, ay) < s / 2) return 1;
        const double px = x - dx, py = y - dy, d = std::hypot(px, py);
        double t = std::atan2(py, px) * 180 / kPi - turn;
        t = std::fmod(t + 720, 360);
        const double ca = std::cos(turn * kPi / 180), sa = std::sin(turn * kPi / 180);
        const double along1 = std::fabs(-sa * px + ca * py), along2 = std::fabs(ca * px + sa * py);
        if (std::fabs(d - r) < m || (d < r + m && (along1 < m || along2 < m))) return -1;
        if (d < r && t < 90) return 3;
        return 0;
    }
};

TEST(IslandStyle, EachStyleHatchesAndMeasuresWhatItsNameSays) {
    const struct {
        IslandStyle style;
        bool hatched[4];   // room, column ring, island in the column, door
    } styles[] = {
        {IslandStyle::Normal, {true, false, true, false}},
        {IslandStyle::Outer, {true, false, false, false}},
        {IslandStyle::Ignore, {true, true, true, true}},
    };
    std::mt19937 rng(2501);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    for (int round = 0; round < 12; ++round) {
        Nest n;
        n.w = uni(50, 90), n.h = uni(40, 70);
        n.s = uni(12, 18);
        n.cx = uni(n.s, n.w / 2 - n.s / 2 - 2), n.cy = uni(n.s, n.h - n.s);
        n.r = uni(6, 10);
        n.dx = uni(n.w / 2 + n.r + 1, n.w - n.r - 1), n.dy = uni(n.r + 1, n.h - n.r - 1);
        n.turn = uni(0, 360);
        const double angle = uni(0, kPi);
        TJGdata jg;
        jg.ParseText(n.Drawing());
        UnitGval g;
        FitViewToExtents(jg, g, int(uni(300, 900)), int(uni(240, 700)));
        EntityIndex index;
        index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
        const double room = n.w * n.h, column = n.s * n.s, inner = 0.16 * n.s * n.s;
        const double door = kPi * n.r * n.r / 4;
        for (const auto& st : styles) {
            SCOPED_TRACE("round " + std::to_string(round) + " style " + std::to_string(int(st.style)));
            RegionFinder finder;
            const RegionScene scene{.jg = &jg, .g = &g, .index = &index};
            HatchRequest req{.toDrawing = index.ToDrawing()};
            req.families.push_back({0.7, angle});
            req.entities = &index;
            req.islands = st.style;
            // A click in the room's own area, beside the room's corner.
            const HatchResult r = HatchClick(finder, scene, 1.5, 1.5, req);
            ASSERT_FALSE(r.region.Empty());
            double want = room;
            if (!st.hatched[1]) want -= column - (st.hatched[2] ? inner : 0);
            if (!st.hatched[3]) want -= door;
            EXPECT_NEAR(r.region.area, want, 1e-4 * room);
            bool seen[4] = {};
            for (const HatchSegment& sp : r.spans)
                for (int k = 0; k <= 20; ++k) {
                    const double x = sp.x1 + (sp.x2 - sp.x1) * k / 20;
                    const double y = sp.y1 + (sp.y2 - sp.y1) * k / 20;
                    const int part = n.Part(x, y);
                    if (part < 0) continue;
                    seen[part] = true;
                    EXPECT_TRUE(st.hatched[part]) << "part " << part << " at " << x << "," << y;
                }
            for (int part = 0; part < 4; ++part) EXPECT_EQ(seen[part], st.hatched[part]) << part;
        }
    }
}

// What the preview tints follows the style: the region's pixels, and what the style adds.
TEST(IslandStyle, TheTintedPixelsFollowTheStyle) {
    const Nest n{80, 60, 20, 30, 20, 55, 30, 10, 30};
    TJGdata jg;
    jg.ParseText(n.Drawing());
    UnitGval g;
    FitViewToExtents(jg, g, 640, 480);
    EntityIndex index;
    index.Build(jg, g.GraAtt, HatchToDrawingScale(jg));
    RegionFinder finder;
    const RegionScene scene{.jg = &jg, .g = &g, .index = &index};
    const FoundRegion& f = finder.Find(scene, 1.5, 1.5, false);
    ASSERT_TRUE(f.filled);
    for (const IslandStyle style : {IslandStyle::Normal, IslandStyle::Outer, IslandStyle::Ignore}) {
        const NestedAreas a = FindNestedAreas(f, finder.Raster(), style);
        ASSERT_EQ(a.mask.size(), f.mask.size());
        double px[4] = {};
        int judged[4] = {};
        for (int row = 0; row < f.view.height; ++row)
            for (int col = 0; col < f.view.width; ++col) {
                const int part = n.Part(f.view.ViewX(col), f.view.ViewY(row));
                if (part < 0) continue;
                ++judged[part];
                px[part] += a.mask[size_t(row) * size_t(f.view.width) + size_t(col)];
            }
        const bool want[3][4] = {{1, 0, 1, 0}, {1, 0, 0, 0}, {1, 1, 1, 1}};
        for (int part = 0; part < 4; ++part) {
            ASSERT_GT(judged[part], 0);
            EXPECT_EQ(px[part], want[int(style)][part] ? judged[part] : 0)
                << "style " << int(style) << " part " << part;
        }
        EXPECT_EQ(a.evenSeeds.size(), style == IslandStyle::Normal ? 1u : 0u);
    }
}

// The plain per-pixel flood the run-based one must agree with: the outside flooded from the
// ring pixel by pixel over the whole box.
constexpr int32_t kMask = -1, kOutside = -2, kUnset = -3;
NestedAreas ReferenceNestedAreas(const FoundRegion& f, const Canvas& raster, IslandStyle style,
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
    const int x0 = std::max(0, f.box.left - 1), y0 = std::max(0, f.box.top - 1);
    const int x1 = std::min(W, f.box.right + 1), y1 = std::min(H, f.box.bottom + 1);
    const int bw = x1 - x0, bh = y1 - y0;
    if (bw <= 0 || bh <= 0) return out;
    auto at = [&](int x, int y) { return size_t(y - y0) * size_t(bw) + size_t(x - x0); };
    // White is the same in either byte order: anything else is a wall.
    const uint32_t* bits = raster.Bits();
    auto wall = [&](int x, int y) {
        return (bits[size_t(y) * size_t(W) + size_t(x)] & 0xFFFFFFu) != 0xFFFFFFu;
    };
    std::vector<int32_t> lab(size_t(bw) * size_t(bh), kUnset);
    // The floods below take their pixels in any order: a stack is the cheapest.
    std::vector<std::pair<int, int>> queue;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (f.mask[size_t(y) * size_t(W) + size_t(x)] != 0) {
                lab[at(x, y)] = kMask;
            } else if (x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1) {
                lab[at(x, y)] = kOutside;
                queue.emplace_back(x, y);
            }
        }
    constexpr int dx4[] = {1, -1, 0, 0}, dy4[] = {0, 0, 1, -1};
    constexpr int dx8[] = {1, -1, 0, 0, 1, 1, -1, -1}, dy8[] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!queue.empty()) {
        const auto [x, y] = queue.back();
        queue.pop_back();
        for (int k = 0; k < 4; ++k) {
            const int nx = x + dx4[k], ny = y + dy4[k];
            if (nx < x0 || ny < y0 || nx >= x1 || ny >= y1 || lab[at(nx, ny)] != kUnset) continue;
            lab[at(nx, ny)] = kOutside;
            queue.emplace_back(nx, ny);
        }
    }
    // What is left lies in the region's holes: white areas (4-connected) and walls
    // (8-connected, so that a diagonal stroke is one wall and the white on its two sides two
    // areas).
    std::vector<uint8_t> isWall;
    std::vector<int> size;
    std::vector<std::pair<int, int>> first;
    // The holes' box: only there do the holes touch anything, so only there is looked again.
    int hx0 = x1, hy0 = y1, hx1 = x0 - 1, hy1 = y0 - 1;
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
                hx0 = std::min(hx0, cx), hx1 = std::max(hx1, cx);
                hy0 = std::min(hy0, cy), hy1 = std::max(hy1, cy);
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
    const int sx0 = std::max(x0, hx0 - 1), sy0 = std::max(y0, hy0 - 1);
    const int sx1 = std::min(x1, hx1 + 2), sy1 = std::min(y1, hy1 + 2);
    for (int y = sy0; y < sy1; ++y)
        for (int x = sx0; x < sx1; ++x) {
            const int32_t a = lab[at(x, y)];
            if (a == kOutside) continue;
            for (int k = 0; k < 4; k += 2) {   // right and down cover every pair once
                const int nx = x + (k == 0 ? 1 : 0), ny = y + (k == 0 ? 0 : 1);
                if (nx >= sx1 || ny >= sy1) continue;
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
    for (int y = sy0; y < sy1; ++y)
        for (int x = sx0; x < sx1; ++x) {
            const int32_t l = lab[at(x, y)];
            if (l >= 0 && hatched[size_t(l)]) out.mask[size_t(y) * size_t(W) + size_t(x)] = 1;
        }
    return out;
}


// Random walls (outlines, blobs, diagonal strokes) and the fill of a random white pixel, at
// times reaching the raster's edge: the run-based search gives the reference's mask and seeds.
TEST(IslandStyle, NestedAreasAgreeWithAPixelFlood) {
    std::mt19937 rng(2027);
    for (int round = 0; round < 400; ++round) {
        const int W = 8 + int(rng() % 90), H = 8 + int(rng() % 70);
        Canvas c(W, H);
        uint32_t* bits = c.Bits();
        auto put = [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < W && y < H) bits[size_t(y) * size_t(W) + size_t(x)] = 0xFF000000u;
        };
        const int shapes = 1 + int(rng() % 12);
        for (int s = 0; s < shapes; ++s) {
            const int x = int(rng() % unsigned(W)), y = int(rng() % unsigned(H));
            const int w = 1 + int(rng() % unsigned(W)), h = 1 + int(rng() % unsigned(H));
            switch (rng() % 3) {
            case 0:   // an outline
                for (int i = 0; i <= w; ++i) put(x + i, y), put(x + i, y + h);
                for (int i = 0; i <= h; ++i) put(x, y + i), put(x + w, y + i);
                break;
            case 1:   // a small blob
                for (int i = 0; i < w % 5; ++i)
                    for (int j = 0; j < h % 5; ++j) put(x + i, y + j);
                break;
            default:   // a diagonal stroke
                for (int i = 0; i < std::min(w, h); ++i) put(x + i, y + ((rng() & 1) ? i : -i));
            }
        }
        // The fill: white pixels 4-connected to a white seed.
        FoundRegion f;
        f.filled = true;
        f.view.width = W, f.view.height = H;
        f.mask.assign(size_t(W) * size_t(H), 0);
        int sx = -1, sy = -1;
        for (int tries = 0; tries < 50 && sx < 0; ++tries) {
            const int x = int(rng() % unsigned(W)), y = int(rng() % unsigned(H));
            if ((bits[size_t(y) * size_t(W) + size_t(x)] & 0xFFFFFFu) == 0xFFFFFFu) sx = x, sy = y;
        }
        if (sx < 0) continue;
        std::vector<std::pair<int, int>> stack{{sx, sy}};
        f.mask[size_t(sy) * size_t(W) + size_t(sx)] = 1;
        f.box = {sx, sy, sx + 1, sy + 1};
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            f.box.left = std::min(f.box.left, x), f.box.top = std::min(f.box.top, y);
            f.box.right = std::max(f.box.right, x + 1), f.box.bottom = std::max(f.box.bottom, y + 1);
            for (const auto& [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
                if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
                const size_t i = size_t(ny) * size_t(W) + size_t(nx);
                if (f.mask[i] || (bits[i] & 0xFFFFFFu) != 0xFFFFFFu) continue;
                f.mask[i] = 1;
                stack.emplace_back(nx, ny);
            }
        }
        for (const IslandStyle style : {IslandStyle::Normal, IslandStyle::Ignore}) {
            const int minPixels = int(rng() % 20);
            const NestedAreas got = FindNestedAreas(f, c, style, minPixels);
            const NestedAreas want = ReferenceNestedAreas(f, c, style, minPixels);
            ASSERT_EQ(got.mask, want.mask) << "round " << round << " style " << int(style);
            ASSERT_EQ(got.evenSeeds, want.evenSeeds) << "round " << round;
        }
    }
}

}   // namespace
