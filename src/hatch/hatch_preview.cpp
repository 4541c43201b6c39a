/*
 * Paints hover feedback straight into canvas pixels and takes it off again by copying the same
 * pixels from a second canvas. TintSpans pairs with RestoreSpans, DrawLeakMarks with RestoreMarks.
 * A restore must get the list its paint got, or some painted pixels stay. ChordMarks supplies such
 * a list from gaps in drawing units, while LeakStatus words the message.
 */
#include "hatch/hatch_preview.h"

#include <algorithm>
#include <cmath>

#include "hatch/gap_chords.h"
#include "util/text_number.h"

void TintSpans(Canvas& target, const std::vector<PixelSpan>& spans, uint32_t tint) {
    const uint32_t t = PixelFromColor(tint);
    const int w = target.Width(), h = target.Height();
    uint32_t* bits = target.Bits();
    for (const PixelSpan& s : spans) {
        if (s.y < 0 || s.y >= h) continue;
        uint32_t* row = bits + size_t(s.y) * size_t(w);
        for (int x = std::max(s.x0, 0); x < std::min(s.x1, w); ++x) {
            // Half of each channel from the picture, half from the tint.
            const uint32_t p = row[x];
            // Clearing each channel's low bit keeps the shift from spilling into the channel
            // below, and two halves reach at most 0xFE, so nothing carries: 0xFF with 0xC0 gives
            // 0x7F + 0x60 = 0xDF. A second tint over the first moves the pixel closer to the tint.
            row[x] = (((p & 0xFEFEFEu) >> 1) + ((t & 0xFEFEFEu) >> 1)) | (p & 0xFF000000u);
        }
    }
}

void RestoreSpans(Canvas& target, const Canvas& from, const std::vector<PixelSpan>& spans) {
    const int w = std::min(target.Width(), from.Width());
    const int h = std::min(target.Height(), from.Height());
    for (const PixelSpan& s : spans) {
        if (s.y < 0 || s.y >= h) continue;
        const int x0 = std::max(s.x0, 0), x1 = std::min(s.x1, w);
        // A span wholly off one side ends up with x0 past x1, a range std::copy must not get.
        if (x0 >= x1) continue;
        std::copy(from.Bits() + size_t(s.y) * size_t(from.Width()) + size_t(x0),
                  from.Bits() + size_t(s.y) * size_t(from.Width()) + size_t(x1),
                  target.Bits() + size_t(s.y) * size_t(target.Width()) + size_t(x0));
    }
}

namespace {

// f(x, y) for every pixel inside w x h that the marks of `gaps` cover: each closing line
// three pixels wide.
template <class F>
void ForEachMarkPixel(const std::vector<GapLine>& gaps, int w, int h, F&& f) {
    for (const GapLine& g : gaps)
        for (const TPolyField& p : GapLinePixels(g))
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Neighbouring 3 x 3 blocks overlap, so `f` meets the same pixel several times
                    // and has to give the same result each time.
                    const int x = p.x + dx, y = p.y + dy;
                    if (x >= 0 && y >= 0 && x < w && y < h) f(size_t(x), size_t(y));
                }
}

}   // namespace

void DrawLeakMarks(Canvas& target, const std::vector<GapLine>& gaps) {
    const uint32_t red = PixelFromColor(kLeakMark);
    const size_t w = size_t(target.Width());
    uint32_t* bits = target.Bits();
    ForEachMarkPixel(gaps, target.Width(), target.Height(),
                     [&](size_t x, size_t y) { bits[y * w + x] = red; });
}

std::u16string LeakStatus(double widthMm) {
    std::u16string s = u"領域が閉じていません";
    // Zero still counts as a gap and shows 0.1. The small subtraction stops rounding noise from
    // adding a tenth: 0.3000000001 shows 0.3, while 0.31 shows 0.4.
    if (widthMm >= 0) {
        // One decimal, up, and never "0.0" for a gap that exists.
        const double shown = std::max(0.1, std::ceil(widthMm * 10 - 1e-6) / 10);
        s += u"（隙間 " + FloatToText(shown) + u" mm）";
    }
    return s;
}

void RestoreMarks(Canvas& target, const Canvas& from, const std::vector<GapLine>& gaps) {
    const size_t tw = size_t(target.Width()), fw = size_t(from.Width());
    uint32_t* bits = target.Bits();
    const uint32_t* was = from.Bits();
    // The smaller size bounds both buffers, but each keeps its own row stride.
    ForEachMarkPixel(gaps, std::min(target.Width(), from.Width()),
                     std::min(target.Height(), from.Height()),
                     [&](size_t x, size_t y) { bits[y * tw + x] = was[y * fw + x]; });
}

std::vector<GapLine> ChordMarks(const std::vector<GapChord>& chords, const RasterView& view,
                                double toDrawing) {
    std::vector<GapLine> out;
    if (!view.Usable() || toDrawing == 0) return out;
    for (const GapChord& c : chords) {
        const double ax = view.Col(c.a.x / toDrawing), ay = view.Row(c.a.y / toDrawing);
        const double bx = view.Col(c.b.x / toDrawing), by = view.Row(c.b.y / toDrawing);
        // Off only when both ends lie over two pixels beyond the same side: at width 100, -5 and
        // -3 are dropped, -5 and 120 kept, since that line may cross the view.
        auto off = [&](double u, double v, double n) { return u < -2 && v < -2 ? true : u > n + 2 && v > n + 2; };
        if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by)) ||
            off(ax, bx, view.width) || off(ay, by, view.height))
            continue;
        // A mark is a few pixels long however far the view is zoomed out; far in, it is clamped.
        auto px = [](double v) { return int32_t(std::clamp(std::lround(v), -100000L, 100000L)); };
        out.push_back(GapLine{{px(ax), px(ay)}, {px(bx), px(by)}, c.width});
    }
    return out;
}
