/*
 * Draws hatch patterns into a canvas by clipping their line families to a rectangle dressed up as
 * a region, so the picture comes from the same clipper that takes real regions. DrawPatternPicture
 * places the families itself and draws with the canvas pen; DrawPatternInSpans takes families
 * already placed in view units and writes pixels directly, only where the spans allow. Both
 * estimate the number of pieces before clipping, so a dense pattern is turned away early.
 */
#include "hatch/pattern_picture.h"

#include <algorithm>
#include <cmath>

#include "hatch/region_clip.h"
#include "render/canvas.h"

namespace {

// The box as a region in pixel units, y up from its lower left corner.
ExactRegion BoxRegion(double w, double h, double x0 = 0, double y0 = 0) {
    ExactRegion r;
    r.pixel = 1;
    RegionLoop loop;
    // Counterclockwise with y up, in keeping with the positive area set below; the modulo closes
    // the loop from the last corner to the first.
    const GeoPoint c[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
    for (int i = 0; i < 4; ++i) {
        RegionEdge e;
        e.kind = EdgeKind::ViewEdge;
        e.a = c[i], e.b = c[(i + 1) % 4];
        loop.edges.push_back(e);
    }
    loop.area = w * h;
    r.loops.push_back(loop);
    r.area = w * h;
    r.minX = x0, r.minY = y0, r.maxX = x0 + w, r.maxY = y0 + h;
    return r;
}

}   // namespace

void DrawPatternPicture(Canvas& cv, const CanvasRect& box, const HatchPattern& pattern,
                        double pxPerMm, uint32_t color) {
    cv.FillRect(box, 0xFFFFFF);
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0 || !(pxPerMm > 0) || !std::isfinite(pxPerMm)) return;
    // Half a pixel in: the lines along the box's edges stay inside it.
    const ExactRegion region = BoxRegion(w - 1, h - 1);
    // With 4 pixels per millimetre, real-size joints 100 mm apart come out 100 * 4 / 50 = 8 pixels
    // apart.
    const double unit = pattern.realSize ? pxPerMm / 50 : pxPerMm;
    const std::vector<PlacedFamily> families =
        PlaceFamilies(pattern, {.origin = {0, 0}, .unit = unit, .angle = 0});
    std::vector<HatchSegment> spans;
    std::vector<GeoPoint> dots;
    constexpr size_t kMost = 4000;
    // Negated so that a NaN count ends in grey as well.
    if (!(PatternPieceCount(region, families) <= 4 * kMost)) {
        cv.FillRect(box, 0xC0C0C0);   // finer than the pixels
        return;
    }
    RegionClipper clip(region);
    ClipPattern(clip, families, {}, kMost, spans, dots);
    CanvasPen& pen = cv.Pen();
    // The pen belongs to the canvas, so the caller's is put back at the end; the returns above
    // come before it is changed.
    const CanvasPen keep = pen;
    pen = CanvasPen{.color = color};
    auto px = [&](double x) { return box.left + int(std::lround(x)); };
    // Turns y over: 0 falls on the bottom row, bottom - 1, and the region's height h - 1 on the
    // top row.
    auto py = [&](double y) { return box.bottom - 1 - int(std::lround(y)); };
    for (const HatchSegment& s : spans) {
        cv.MoveTo(px(s.x1), py(s.y1));
        cv.LineTo(px(s.x2), py(s.y2));
        cv.SetPixel(px(s.x2), py(s.y2), color);   // the last pixel too
    }
    for (const GeoPoint& d : dots) cv.SetPixel(px(d.x), py(d.y), color);
    pen = keep;
}

bool DrawPatternInSpans(Canvas& cv, const std::vector<PixelSpan>& spans, const CanvasRect& box,
                        const RasterView& view, const std::vector<PlacedFamily>& families,
                        uint32_t color, size_t most) {
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    if (spans.empty() || bw <= 0 || bh <= 0 || !view.Usable()) return false;
    // The box in view units, half a pixel round it.
    const double x0 = view.ViewX(box.left - 0.5), x1 = view.ViewX(box.right + 0.5);
    const double y0 = view.ViewY(box.bottom + 0.5), y1 = view.ViewY(box.top - 0.5);
    ExactRegion region = BoxRegion(x1 - x0, y1 - y0, x0, y0);
    // One pixel in view units, since the clipper measures its shortest span against this.
    region.pixel = 1 / view.scale;
    // Refused before any pixel is written, so the canvas is still untouched when the caller gets
    // false.
    if (!(PatternPieceCount(region, families) <= double(most))) return false;
    RegionClipper clip(region);
    std::vector<HatchSegment> pieces;
    std::vector<GeoPoint> dots;
    ClipPattern(clip, families, {}, most, pieces, dots);
    // One byte per pixel of the box, so that plot needs a single lookup however many spans there
    // are. A span's x1 is exclusive.
    std::vector<uint8_t> mask(size_t(bw) * size_t(bh), 0);
    for (const PixelSpan& s : spans)
        if (s.y >= box.top && s.y < box.bottom)
            for (int x = std::max(s.x0, box.left); x < std::min(s.x1, box.right); ++x)
                mask[size_t(s.y - box.top) * size_t(bw) + size_t(x - box.left)] = 1;
    const uint32_t pixel = PixelFromColor(color);
    const int w = cv.Width(), h = cv.Height();
    uint32_t* bits = cv.Bits();
    auto plot = [&](long x, long y) {
        // Rounding can land just outside the box, which was widened by half a pixel, and the box
        // may itself reach past the canvas; both are tested before mask and bits are indexed.
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom || x >= w || y >= h ||
            x < 0 || y < 0)
            return;
        if (mask[size_t(y - box.top) * size_t(bw) + size_t(x - box.left)])
            bits[size_t(y) * size_t(w) + size_t(x)] = pixel;
    };
    for (const HatchSegment& p : pieces) {
        const double c1 = view.Col(p.x1), r1 = view.Row(p.y1), c2 = view.Col(p.x2), r2 = view.Row(p.y2);
        // Steps along the longer axis, so neighbouring samples are at most a pixel apart and leave
        // no gap: 10 columns by 4 rows gives n = 10 and 11 samples. A piece of no length has n = 0
        // and plots one pixel.
        const int n = int(std::ceil(std::max(std::fabs(c2 - c1), std::fabs(r2 - r1))));
        for (int i = 0; i <= n; ++i) {
            const double f = n ? double(i) / n : 0;
            plot(std::lround(c1 + (c2 - c1) * f), std::lround(r1 + (r2 - r1) * f));
        }
    }
    for (const GeoPoint& d : dots) plot(std::lround(view.Col(d.x)), std::lround(view.Row(d.y)));
    return true;
}
