// Placing the window on the monitors' work areas: a table of layouts, and properties over
// random ones.
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

// Stands outside the unnamed namespace because GoogleTest finds a printer by argument-dependent
// lookup, which searches the namespace of PixelRect itself.
void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// Only this strip at the top of the window has to be visible. The rest may hang below a work area.
constexpr int kTitle = 31;                    // frame and caption at 96 DPI
const PixelRect kPrimary{0, 0, 1920, 1040};   // 1920 x 1080 less the task bar
const PixelRect kRight{1920, 0, 3840, 1040};
const PixelRect kLeft{-1920, 0, 0, 1080};

// Right and bottom are exclusive, so At(50, 50) spans 50 to 530 in both directions.
PixelRect At(int left, int top, int w = 480, int h = 480) { return {left, top, left + w, top + h}; }

// A title bar that the areas cover stays, otherwise the window is shifted without resizing. With
// only the primary, a left edge of 2500 becomes 1920 - 480 = 1440. A top of 1030 puts the title
// bar's end at 1061, past 1040, so the top becomes 1040 - 480 = 560. A window too large for the
// area is aligned to its top left corner.
TEST(PlaceOnWorkArea, Layouts) {
    const struct {
        const char* name;
        PixelRect window;
        std::vector<PixelRect> areas;
        PixelRect want;
    } cases[] = {
        {"on the screen stays", At(50, 50), {kPrimary}, At(50, 50)},
        {"a second monitor that is gone", At(2500, 50), {kPrimary}, At(1440, 50)},
        {"on the second monitor stays", At(2500, 50), {kPrimary, kRight}, At(2500, 50)},
        {"on a monitor left of the primary stays",
         At(-1500, 300),
         {kLeft, kPrimary},
         At(-1500, 300)},
        {"the left monitor is gone", At(-1500, 300), {kPrimary}, At(0, 300)},
        {"title bar across two monitors stays", At(1700, 100), {kPrimary, kRight}, At(1700, 100)},
        {"title bar above the screen", At(300, -200), {kPrimary}, At(300, 0)},
        {"title bar a little above", At(300, -1), {kPrimary}, At(300, 0)},
        {"title bar below the work area", At(300, 1030), {kPrimary}, At(300, 560)},
        {"lower part off the screen, title bar on it, stays",
         At(300, 900),
         {kPrimary},
         At(300, 900)},
        {"half off the left edge", At(-100, 300), {kPrimary}, At(0, 300)},
        {"larger than the screen", At(-100, -50, 2200, 1300), {kPrimary}, At(0, 0, 2200, 1300)},
        {"far below right: the nearer monitor", At(5000, 3000), {kPrimary, kRight}, At(3360, 560)},
        {"far left: the left monitor", At(-9000, 500), {kLeft, kPrimary}, At(-1920, 500)},
        {"a monitor below another",
         At(100, 2100),
         {kPrimary, {0, 1040, 1280, 2064}},
         At(100, 1584)},
        {"no monitors known", At(2500, 50), {}, At(2500, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceOnWorkArea(c.window, kTitle, c.areas), c.want);
    }
}

// Side by side monitors of random sizes, random windows anywhere.
TEST(PlaceOnWorkArea, TitleBarEndsOnAMonitorAndTheSizeStays) {
    // The fixed seed repeats the same cases on every run of one build, so a reported case number
    // can be looked up again.
    std::mt19937 rng(12);
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int n = 0; n < 2000; ++n) {
        std::vector<PixelRect> areas;
        int x = uni(-3000, 0);
        for (int m = uni(1, 3); m > 0; --m) {
            // The smallest area width, 1000, exceeds the largest window width, 900, so a whole
            // title bar fits on one area. Heights start at 600, so a window can be taller than its
            // area.
            const int w = uni(1000, 2560), top = uni(-300, 300);
            areas.push_back({x, top, x + w, top + uni(600, 1440)});
            x += w;
        }
        const PixelRect win = At(uni(-8000, 8000), uni(-4000, 4000), uni(320, 900), uni(320, 900));
        SCOPED_TRACE(testing::Message() << "case " << n);
        const PixelRect got = PlaceOnWorkArea(win, kTitle, areas);
        EXPECT_EQ(got.Width(), win.Width());
        EXPECT_EQ(got.Height(), win.Height());
        // The whole title bar lies on one work area (every area is wider than the window).
        bool onOne = false;
        for (const PixelRect& a : areas)
            onOne |= got.left >= a.left && got.right <= a.right && got.top >= a.top &&
                     got.top + kTitle <= a.bottom;
        // A title bar the areas cover already is left where it is.
        int64_t covered = 0;
        // The areas abut without overlapping, so the sum counts no pixel twice. A 480 wide title
        // bar with 220 pixels left of a seam and 260 right of it gives 6820 + 8060 = 14880 = 480 *
        // 31, which is full cover.
        for (const PixelRect& a : areas) {
            const int64_t w = std::min(win.right, a.right) - std::max(win.left, a.left);
            const int64_t h = std::min(win.top + kTitle, a.bottom) - std::max(win.top, a.top);
            // Both spans must be positive: a rectangle apart in both directions has two negative
            // spans, whose product would count as cover.
            if (w > 0 && h > 0) covered += w * h;
        }
        if (covered == int64_t(win.Width()) * kTitle) {
            EXPECT_EQ(got, win);
        } else {
            EXPECT_TRUE(onOne);
        }
        // The result has to be a fixed point, or a window would wander each time its position is
        // restored.
        EXPECT_EQ(PlaceOnWorkArea(got, kTitle, areas), got) << "placing twice moves again";
    }
}

}   // namespace
