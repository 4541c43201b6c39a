#include "app/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int64_t Overlap(const PixelRect& a, const PixelRect& b) {
    const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance between two rectangles; 0 when they touch or overlap.
int64_t Distance2(const PixelRect& a, const PixelRect& b) {
    const int64_t dx = std::max({int64_t(b.left) - a.right, int64_t(a.left) - b.right, int64_t(0)});
    const int64_t dy = std::max({int64_t(b.top) - a.bottom, int64_t(a.top) - b.bottom, int64_t(0)});
    return dx * dx + dy * dy;
}

// The start of a span of length `len` within [lo, hi): moved as little as possible, and to
// `lo` when it does not fit.
int Clamp(int start, int len, int lo, int hi) {
    if (len >= hi - lo) return lo;
    return std::clamp(start, lo, hi - len);
}

}   // namespace

PixelRect PlaceOnWorkArea(const PixelRect& window, int titleHeight,
                          std::span<const PixelRect> workAreas) {
    if (workAreas.empty()) return window;
    const int title = std::clamp(titleHeight, 1, std::max(window.Height(), 1));
    const PixelRect bar{window.left, window.top, window.right, window.top + title};
    const int64_t barArea = int64_t(bar.Width()) * bar.Height();
    int64_t covered = 0;
    for (const PixelRect& a : workAreas) covered += Overlap(bar, a);
    if (barArea > 0 && covered >= barArea) return window;

    // The nearest work area; of several the title bar touches, the one it overlaps most.
    const PixelRect* best = nullptr;
    int64_t bestDist = std::numeric_limits<int64_t>::max(), bestOverlap = -1;
    for (const PixelRect& a : workAreas) {
        if (a.Width() <= 0 || a.Height() <= 0) continue;
        const int64_t d = Distance2(bar, a), o = Overlap(bar, a);
        if (d < bestDist || (d == bestDist && o > bestOverlap)) {
            best = &a;
            bestDist = d;
            bestOverlap = o;
        }
    }
    if (!best) return window;
    const int w = window.Width(), h = window.Height();
    // Wholly on the area when it fits; a taller window keeps its title bar at the top.
    const int left = Clamp(window.left, w, best->left, best->right);
    const int top = Clamp(window.top, h, best->top, best->bottom);
    return {left, top, left + w, top + h};
}
