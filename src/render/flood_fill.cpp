#include "render/flood_fill.h"

#include <algorithm>
#include <bit>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Scanline fill with an explicit stack of pending row ranges (Heckbert's seed fill): a range
// of row y is searched for runs of fillable pixels; every run found is widened to its full
// extent, reported, and its row beyond (in the direction of travel) queued; only the parts of
// the run that stick out past the range also send work back to the row it came from.
//
// A run always ends at a border pixel or at the raster's edge, never at a visited pixel:
// runs are widened fully when found, so no fillable pixel ever touches a visited one in its
// row. Widening therefore only looks for border colours, and the visited mask is needed only
// to skip runs that are done.

namespace {

constexpr uint32_t kColourBits = 0xFFFFFFu;

// First i in [x, end) whose pixel is (kBorder) or is not (!kBorder) the border; end if none.
template <bool kBorder>
int ScanRight(const uint32_t* row, int x, int end, uint32_t border) {
#if defined(__SSE2__)
    const __m128i vb = _mm_set1_epi32(int(border));
    const __m128i vm = _mm_set1_epi32(int(kColourBits));
    auto hits = [&](int at) {
        const __m128i v =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)), vm);
        const int m = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, vb)));
        return kBorder ? m : m ^ 0xF;
    };
    while (x + 16 <= end) {
        const int m = hits(x) | hits(x + 4) << 4 | hits(x + 8) << 8 | hits(x + 12) << 12;
        if (m) return x + std::countr_zero(unsigned(m));
        x += 16;
    }
    while (x + 4 <= end) {
        if (const int m = hits(x)) return x + std::countr_zero(unsigned(m));
        x += 4;
    }
#endif
    for (; x < end; ++x)
        if (((row[x] & kColourBits) == border) == kBorder) return x;
    return end;
}

// Last border pixel in [lo, x); lo - 1 if none.
int LastBorder(const uint32_t* row, int lo, int x, uint32_t border) {
#if defined(__SSE2__)
    const __m128i vb = _mm_set1_epi32(int(border));
    const __m128i vm = _mm_set1_epi32(int(kColourBits));
    while (x - 4 >= lo) {
        const __m128i v =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - 4)), vm);
        if (const int m = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, vb))))
            return x - 4 + 31 - std::countl_zero(unsigned(m));
        x -= 4;
    }
#endif
    while (--x >= lo)
        if ((row[x] & kColourBits) == border) return x;
    return lo - 1;
}

// One bit per pixel, rows padded to whole words.
class VisitedMask {
public:
    VisitedMask(int width, int height)
        : stride_((size_t(width) + 63) / 64), words_(stride_ * size_t(height), 0) {}

    bool Test(int y, int x) const { return (Row(y)[x >> 6] >> (x & 63)) & 1; }

    // First clear bit in [x, end), end if none.
    int FirstClear(int y, int x, int end) const {
        const uint64_t* row = Row(y);
        size_t w = size_t(x) >> 6;
        uint64_t bits = ~row[w] & (~uint64_t(0) << (x & 63));
        for (;;) {
            if (bits) return std::min(int(w * 64 + std::countr_zero(bits)), end);
            if (++w * 64 >= size_t(end)) return end;
            bits = ~row[w];
        }
    }

    void Set(int y, int x0, int x1) {   // [x0, x1)
        uint64_t* row = Row(y);
        size_t w0 = size_t(x0) >> 6, w1 = size_t(x1 - 1) >> 6;
        const uint64_t head = ~uint64_t(0) << (x0 & 63);
        const uint64_t tail = ~uint64_t(0) >> (63 - ((x1 - 1) & 63));
        if (w0 == w1) {
            row[w0] |= head & tail;
            return;
        }
        row[w0] |= head;
        for (size_t w = w0 + 1; w < w1; ++w) row[w] = ~uint64_t(0);
        row[w1] |= tail;
    }

private:
    uint64_t* Row(int y) { return &words_[size_t(y) * stride_]; }
    const uint64_t* Row(int y) const { return &words_[size_t(y) * stride_]; }

    size_t stride_;
    std::vector<uint64_t> words_;
};

struct Pending {
    int y, x0, x1;   // range of row y to search, x1 exclusive
    int dy;          // direction of travel: the row it came from is y - dy
};

}   // namespace

bool VisitBorderFill(const uint32_t* pixels, int width, int height, int x, int y,
                     uint32_t borderPixel, SpanSink sink) {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const uint32_t border = borderPixel & kColourBits;
    auto row = [&](int r) { return pixels + size_t(r) * size_t(width); };
    if ((row(y)[x] & kColourBits) == border) return false;

    VisitedMask visited(width, height);
    std::vector<Pending> stack;
    auto take = [&](int r, int x0, int x1) {
        visited.Set(r, x0, x1);
        sink(r, x0, x1);
    };

    {
        const int l = LastBorder(row(y), 0, x, border) + 1;
        const int r = ScanRight<true>(row(y), x, width, border);
        take(y, l, r);
        stack.push_back({y + 1, l, r, 1});
        stack.push_back({y - 1, l, r, -1});
    }

    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        if (p.y < 0 || p.y >= height) continue;
        const uint32_t* px = row(p.y);
        int cx = p.x0;
        for (;;) {
            // Next pixel in the range that is neither border nor visited.
            for (;;) {
                cx = ScanRight<false>(px, cx, p.x1, border);
                if (cx >= p.x1 || !visited.Test(p.y, cx)) break;
                cx = visited.FirstClear(p.y, cx, p.x1);
            }
            if (cx >= p.x1) break;
            // Only a run starting at the range's left end can reach further left.
            const int l = cx == p.x0 ? LastBorder(px, 0, cx, border) + 1 : cx;
            const int r = ScanRight<true>(px, cx, width, border);
            take(p.y, l, r);
            stack.push_back({p.y + p.dy, l, r, p.dy});
            // The row we came from is done over [x0, x1), and its pixels x0 - 1 and x1 are
            // borders or done as well; look back only where the run sticks out further.
            if (l < p.x0 - 1) stack.push_back({p.y - p.dy, l, p.x0 - 1, -p.dy});
            if (r > p.x1 + 1) stack.push_back({p.y - p.dy, p.x1 + 1, r, -p.dy});
            cx = r + 1;
        }
    }
    return true;
}
