#include "render/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/canvas_line.h"
#include "render/flood_fill.h"
#include "render/polygon_fill.h"

namespace {

constexpr uint32_t kWhitePixel = PixelFromColor(0xFFFFFF);

// Windows' cosmetic dash patterns, in pixels along the major axis: on, off, on, off, ...
struct DashPattern {
    // Length of one period; entries of on from here up are unused. The longest patterns here fill
    // all 24, so a longer one needs a larger array.
    int total;
    bool on[24];
};

// Expands alternating run lengths, starting with "on": {3, 3} gives total 6 with on[0..2] true and
// on[3..5] false.
constexpr DashPattern MakePattern(std::initializer_list<int> lengths) {
    DashPattern p{0, {}};
    bool on = true;
    for (int len : lengths) {
        for (int i = 0; i < len; ++i) p.on[p.total++] = on;
        on = !on;
    }
    return p;
}

constexpr DashPattern kDash = MakePattern({18, 6});
constexpr DashPattern kDot = MakePattern({3, 3});
constexpr DashPattern kDashDot = MakePattern({9, 6, 3, 6});
constexpr DashPattern kDashDotDot = MakePattern({9, 3, 3, 3, 3, 3});

const DashPattern* PatternOf(PenStyle style) {
    switch (style) {
        case PenStyle::Dash:
            return &kDash;
        case PenStyle::Dot:
            return &kDot;
        case PenStyle::DashDot:
            return &kDashDot;
        case PenStyle::DashDotDot:
            return &kDashDotDot;
        // Null means an unbroken line, which the stroke code takes as "no pattern".
        default:
            return nullptr;
    }
}

// Windows' 8 x 8 hatch patterns; bit 0x80 is the leftmost pixel of a row.
constexpr uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00},   // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},   // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},   // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},   // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0xff, 0x08, 0x08, 0x08},   // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},   // diagonal cross
};

// Length of a segment in pattern steps: the larger of the two axis distances, in 64 bits because
// the difference of two ints can overflow. From (0,0) to (10,4) it is 10.
int64_t MajorDistance(const CanvasPoint& p, const CanvasPoint& q) {
    const int64_t dx = int64_t(q.x) - p.x, dy = int64_t(q.y) - p.y;
    return std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
}

// Rows of a round pen tip of diameter w around its centre pixel: (dy, first dx, last dx).
// An even width leans to the right and down, as there is no middle pixel.
struct TipRow {
    int dy, x0, x1;
};

// Tests each pixel of a w x w square against a circle of diameter w. For w = 4, lo is -1 and the
// doubled centre 1, so a corner has 9 + 9 = 18 > 16 and drops out: rows -1 and 2 cover dx 0..1,
// rows 0 and 1 cover dx -1..2.
std::vector<TipRow> PenTip(int w) {
    // Doubling keeps the centre of an even width a whole number, so the test needs no rounding.
    std::vector<TipRow> rows;
    const int lo = -(w - 1) / 2;
    const int64_t twiceCentre = 2 * lo + w - 1;   // in doubled units
    for (int dy = lo; dy < lo + w; ++dy) {
        int x0 = 0, x1 = -1;
        for (int dx = lo; dx < lo + w; ++dx) {
            const int64_t ex = 2 * dx - twiceCentre, ey = 2 * dy - twiceCentre;
            if (ex * ex + ey * ey <= int64_t(w) * w) {
                if (x1 < x0) x0 = dx;
                x1 = dx;
            }
        }
        if (x1 >= x0) rows.push_back({dy, x0, x1});
    }
    return rows;
}

// Spans at least this long are written past the caches: a canvas of thousands of pixels a side
// does not fit them, and a normal store would first read every line it writes.
constexpr int kStreamSpan = 2048;

// Fills row[0, n) with the pixel.
void FillPixels(uint32_t* row, int n, uint32_t pixel) {
#if defined(__SSE2__)
    if (n >= kStreamSpan) {
        while (reinterpret_cast<uintptr_t>(row) % 16 != 0 && n > 0) *row++ = pixel, --n;
        const __m128i v = _mm_set1_epi32(int(pixel));
        for (; n >= 4; n -= 4, row += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(row), v);
        _mm_sfence();   // the streamed pixels are in memory before anything reads them
    }
#endif
    std::fill(row, row + n, pixel);
}

}   // namespace

Canvas::Canvas(int width, int height) { Resize(width, height); }

// Keeps the overlapping top left part and makes new area white. Negative sizes count as 0, and an
// unchanged size leaves the pixels alone.
void Canvas::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    // The new buffer is complete before any member changes, so a failed allocation leaves the
    // canvas as it was.
    std::vector<uint32_t, FrameAllocator<uint32_t>> bits(size_t(width) * size_t(height),
                                                         kWhitePixel);
    const int w = std::min(width, width_), h = std::min(height, height_);
    // No row to copy when either canvas has no columns (indexing an empty vector is undefined).
    for (int y = 0; w > 0 && y < h; ++y)
        std::memcpy(&bits[size_t(y) * width], &bits_[size_t(y) * width_], size_t(w) * 4);
    bits_ = std::move(bits);
    width_ = width;
    height_ = height;
}

void Canvas::Reshape(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const size_t n = size_t(width) * size_t(height);
    if (n > bits_.capacity())
        bits_ = std::vector<uint32_t, FrameAllocator<uint32_t>>(n);
    else
        bits_.resize(n);
    width_ = width;
    height_ = height;
}

void Canvas::SetPixel(int x, int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    bits_[size_t(y) * width_ + x] = PixelFromColor(color);
}

uint32_t Canvas::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kClrInvalid;
    return ColorFromPixel(bits_[size_t(y) * width_ + x]);
}

// The position moves even when the pen is Null or the line lies outside the canvas.
void Canvas::LineTo(int x, int y) {
    const CanvasPoint pts[2] = {pos_, {x, y}};
    Stroke(pts, false);
    pos_ = {x, y};
}

void Canvas::Polyline(std::span<const CanvasPoint> points) {
    if (points.size() >= 2) Stroke(points, false);
}

// The fill goes first so that the outline lies on top. It follows the pen's mode, so an XOR pen
// makes the brush XOR as well.
void Canvas::Polygon(std::span<const CanvasPoint> points) {
    if (points.size() < 2) return;
    if (brush_.style != BrushStyle::Hollow) {
        const PenMode mode = pen_.mode;
        ScanPolygonEvenOdd(points, width_, height_,
                           [&](int y, int x0, int x1) { PaintBrushSpan(y, x0, x1, mode); });
    }
    Stroke(points, true);
}

// right and bottom are exclusive, corners may come in either order, and an empty rectangle draws
// nothing.
void Canvas::Rectangle(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left == right || top == bottom) return;
    // The outline runs through the last column and row; the fill stays inside the pen.
    const int pw = pen_.style == PenStyle::Null ? 0 : std::max(pen_.width, 1);
    // After the swap right is greater than left, so right - 1 still fits an int when it is cast
    // back for the outline.
    const int64_t r1 = int64_t(right) - 1, b1 = int64_t(bottom) - 1;
    // With left 10, right 20 and a pen of 3, the outline centres on columns 10 and 19 and covers
    // 9..11 and 18..20, and the fill takes 12..17. With a Null pen the fill is 10..18, leaving
    // column 19 unpainted.
    const int64_t fl = std::max<int64_t>(int64_t(left) + (pw + 1) / 2, 0);
    const int64_t ft = std::max<int64_t>(int64_t(top) + (pw + 1) / 2, 0);
    const int64_t fr = std::min<int64_t>(r1 - pw / 2, width_);
    const int64_t fb = std::min<int64_t>(b1 - pw / 2, height_);
    if (brush_.style != BrushStyle::Hollow && fl < fr)
        for (int64_t y = ft; y < fb; ++y) PaintBrushSpan(int(y), int(fl), int(fr), pen_.mode);
    // Counter-clockwise from the top right, which is where a styled pen's pattern starts.
    const CanvasPoint pts[4] = {{int(r1), top}, {left, top}, {left, int(b1)}, {int(r1), int(b1)}};
    Stroke(pts, true);
}

// Needs at least two points, as an open line has n - 1 segments and n is unsigned. Callers ensure
// this. Widths of 0 or below count as thin.
void Canvas::Stroke(std::span<const CanvasPoint> points, bool closed) {
    if (pen_.style == PenStyle::Null || width_ == 0 || height_ == 0) return;
    if (pen_.width <= 1)
        StrokeThin(points, closed);
    else
        StrokeWide(points, closed);
}

namespace {

// Mode and styling are template parameters so that the pixel loop doesn't test them each time.
// pattern may be null only when kStyled is false. There is no bounds check on the write: the
// inclusive box passed to Walk has to keep it inside the bitmap.
template <bool kXor, bool kStyled>
void StrokeThinWith(uint32_t* bits, int width, int height, uint32_t pixel,
                    const DashPattern* pattern, std::span<const CanvasPoint> points, bool closed) {
    const canvas_line::Box box{0, 0, width - 1, height - 1};
    const size_t n = points.size();
    const size_t segments = closed ? n : n - 1;
    int64_t phase = 0;
    for (size_t s = 0; s < segments; ++s) {
        const CanvasPoint& p = points[s];
        const CanvasPoint& q = points[(s + 1) % n];
        canvas_line::Walk(p.x, p.y, q.x, q.y, false, box, [&](int x, int y, int64_t i) {
            if constexpr (kStyled) {
                if (!pattern->on[(phase + i) % pattern->total]) return;
            }
            uint32_t& px = bits[size_t(y) * width + x];
            if constexpr (kXor)
                px ^= pixel;
            else
                px = pixel;
        });
        // Carries the pattern around corners. With kDot, a first segment of length 10 leaves phase
        // 4, so the next begins in the gap. The full length counts, not the pixels visited, so
        // clipped parts use up pattern too.
        if constexpr (kStyled) phase = (phase + MajorDistance(p, q)) % pattern->total;
    }
}

}   // namespace

void Canvas::StrokeThin(std::span<const CanvasPoint> points, bool closed) {
    const uint32_t pixel = PixelFromColor(pen_.color);
    const DashPattern* pattern = PatternOf(pen_.style);
    const bool x = pen_.mode == PenMode::Xor;
    uint32_t* bits = bits_.data();
    if (pattern) {
        if (x)
            StrokeThinWith<true, true>(bits, width_, height_, pixel, pattern, points, closed);
        else
            StrokeThinWith<false, true>(bits, width_, height_, pixel, pattern, points, closed);
    } else {
        if (x)
            StrokeThinWith<true, false>(bits, width_, height_, pixel, pattern, points, closed);
        else
            StrokeThinWith<false, false>(bits, width_, height_, pixel, pattern, points, closed);
    }
}

// Widths beyond this are drawn this wide: stamping costs the square of the width per pixel,
// and no pen of the preview comes near it.
constexpr int kMaxPenWidth = 1024;

void Canvas::StrokeWide(std::span<const CanvasPoint> points, bool closed) {
    const int w = std::min(pen_.width, kMaxPenWidth);
    // Text strokes come by the thousand with one pen: its tip and the span list are kept
    // from the stroke before instead of allocated for every one.
    static thread_local int tipWidth = -1;
    static thread_local std::vector<TipRow> tip;
    static thread_local std::vector<Span> spans;
    if (w != tipWidth) {
        tip = PenTip(w);
        tipWidth = w;
    }
    spans.clear();
    const DashPattern* pattern = PatternOf(pen_.style);
    // Centre pixels whose tip can reach the canvas.
    const canvas_line::Box box{-int64_t(w), -int64_t(w), int64_t(width_) - 1 + w,
                               int64_t(height_) - 1 + w};
    const size_t n = points.size();
    const size_t segments = closed ? n : n - 1;
    int64_t phase = 0;
    const int64_t period = pattern ? int64_t(pattern->total) * w : 1;
    for (size_t s = 0; s < segments; ++s) {
        const CanvasPoint& p = points[s];
        const CanvasPoint& q = points[(s + 1) % n];
        canvas_line::Walk(p.x, p.y, q.x, q.y, true, box, [&](int x, int y, int64_t i) {
            if (pattern && !pattern->on[((phase + i) % period) / w]) return;
            for (const TipRow& r : tip) {
                const int64_t yy = int64_t(y) + r.dy;
                if (yy < 0 || yy >= height_) continue;
                const int64_t x0 = std::max<int64_t>(int64_t(x) + r.x0, 0);
                const int64_t x1 = std::min<int64_t>(int64_t(x) + r.x1 + 1, width_);
                if (x0 < x1) spans.push_back({int32_t(yy), int32_t(x0), int32_t(x1)});
            }
        });
        phase = (phase + MajorDistance(p, q)) % period;
    }
    PaintPenSpans(spans);
    // A very wide pen's list is not held on to.
    if (spans.capacity() > (size_t(1) << 16)) spans = std::vector<Span>{};
}

// Paints the union of the spans once, so overlapping stamps do not XOR each other away.
void Canvas::PaintPenSpans(std::vector<Span>& spans) {
    // Sorting by row, then start, lets one forward pass find every overlap. It reorders the
    // caller's vector.
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    const uint32_t pixel = PixelFromColor(pen_.color);
    const bool x = pen_.mode == PenMode::Xor;
    size_t i = 0;
    while (i < spans.size()) {
        const int y = spans[i].y;
        int x0 = spans[i].x0, x1 = spans[i].x1;
        ++i;
        while (i < spans.size() && spans[i].y == y && spans[i].x0 <= x1) {
            // The maximum matters when one span lies inside another: [2,9) followed by [3,5) must
            // still end at 9. Overlapping [2,5) and [4,7) become [2,7), so column 4 is XORed once,
            // not twice.
            x1 = std::max(x1, spans[i].x1);
            ++i;
        }
        uint32_t* row = &bits_[size_t(y) * width_];
        if (x)
            for (int c = x0; c < x1; ++c) row[c] ^= pixel;
        else
            std::fill(row + x0, row + x1, pixel);
    }
}

void Canvas::PaintBrushSpan(int y, int x0, int x1, PenMode mode) {
    if (brush_.style == BrushStyle::Hollow || x0 >= x1) return;
    const uint32_t pixel = PixelFromColor(brush_.color);
    uint32_t* row = &bits_[size_t(y) * width_];
    const bool x = mode == PenMode::Xor;
    if (brush_.style == BrushStyle::Solid) {
        if (x)
            for (int c = x0; c < x1; ++c) row[c] ^= pixel;
        else
            FillPixels(row + x0, x1 - x0, pixel);
        return;
    }
    const uint8_t bits = kHatch[int(brush_.style) - int(BrushStyle::Horizontal)][y & 7];
    if (bits == 0) return;
    for (int c = x0; c < x1; ++c) {
        if (!(bits & (0x80u >> (c & 7)))) continue;
        if (x)
            row[c] ^= pixel;
        else
            row[c] = pixel;
    }
}

// Paints with the current brush in Copy mode whatever the pen's mode is. A Hollow brush changes no
// pixels.
bool Canvas::FloodFill(int x, int y, uint32_t border) {
    return VisitBorderFill(
        bits_.data(), width_, height_, x, y, PixelFromColor(border),
        [&](int row, int x0, int x1) { PaintBrushSpan(row, x0, x1, PenMode::Copy); });
}

void Canvas::FillRect(const CanvasRect& rect, uint32_t color) {
    const int x0 = std::max(rect.left, 0), x1 = std::min(rect.right, width_);
    const int y0 = std::max(rect.top, 0), y1 = std::min(rect.bottom, height_);
    // std::fill needs an ordered range, so reversed columns must stop here; reversed rows just
    // make the loop run zero times.
    if (x0 >= x1) return;
    const uint32_t pixel = PixelFromColor(color);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = &bits_[size_t(y) * width_];
        std::fill(row + x0, row + x1, pixel);
    }
}

// Copies pixels as they are, ignoring pen and brush, and clips the rectangle to both canvases.
void Canvas::CopyRect(int x, int y, const Canvas& src, const CanvasRect& srcRect) {
    // Clip in 64 bits: offsets and rectangles may be anywhere.
    int64_t sl = srcRect.left, st = srcRect.top, sr = srcRect.right, sb = srcRect.bottom;
    int64_t dl = x, dt = y;
    // Trimming the low edge shifts the other side by the same amount: a source left of -3 with x =
    // 10 becomes source 0 and destination 13.
    auto cut = [](int64_t& lo, int64_t& hi, int64_t& dst, int64_t limLo, int64_t limHi) {
        if (lo < limLo) {
            dst += limLo - lo;
            lo = limLo;
        }
        hi = std::min(hi, limHi);
    };
    cut(sl, sr, dl, 0, src.width_);
    cut(st, sb, dt, 0, src.height_);
    // The same cut on the destination side, moving the source along.
    int64_t dr = dl + (sr - sl), db = dt + (sb - st);
    cut(dl, dr, sl, 0, width_);
    cut(dt, db, st, 0, height_);
    // The size comes from the destination edges, since sr and sb were not adjusted by the second
    // cut.
    const int64_t w = dr - dl, h = db - dt;
    if (w <= 0 || h <= 0) return;
    // A copy within this canvas that moves down must go bottom-up not to read what it wrote.
    const bool upward = &src == this && dt > st;
    for (int64_t k = 0; k < h; ++k) {
        const int64_t r = upward ? h - 1 - k : k;
        std::memmove(&bits_[size_t(dt + r) * width_ + size_t(dl)],
                     &src.bits_[size_t(st + r) * src.width_ + size_t(sl)], size_t(w) * 4);
    }
}
