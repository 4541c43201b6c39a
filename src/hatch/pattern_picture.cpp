#include "hatch/pattern_picture.h"

#include <cmath>

#include "hatch/region_clip.h"
#include "render/canvas.h"

namespace {

// The box as a region in pixel units, y up from its lower left corner.
ExactRegion BoxRegion(double w, double h) {
    ExactRegion r;
    r.pixel = 1;
    RegionLoop loop;
    const GeoPoint c[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
        RegionEdge e;
        e.kind = EdgeKind::ViewEdge;
        e.a = c[i], e.b = c[(i + 1) % 4];
        loop.edges.push_back(e);
    }
    loop.area = w * h;
    r.loops.push_back(loop);
    r.area = w * h;
    r.minX = 0, r.minY = 0, r.maxX = w, r.maxY = h;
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
    const double unit = pattern.realSize ? pxPerMm / 50 : pxPerMm;
    const std::vector<PlacedFamily> families =
        PlaceFamilies(pattern, {.origin = {0, 0}, .unit = unit, .angle = 0});
    std::vector<HatchSegment> spans;
    std::vector<GeoPoint> dots;
    constexpr size_t kMost = 4000;
    if (!(PatternPieceCount(region, families) <= 4 * kMost)) {
        cv.FillRect(box, 0xC0C0C0);   // finer than the pixels
        return;
    }
    RegionClipper clip(region);
    ClipPattern(clip, families, {}, kMost, spans, dots);
    CanvasPen& pen = cv.Pen();
    const CanvasPen keep = pen;
    pen = CanvasPen{.color = color};
    auto px = [&](double x) { return box.left + int(std::lround(x)); };
    auto py = [&](double y) { return box.bottom - 1 - int(std::lround(y)); };
    for (const HatchSegment& s : spans) {
        cv.MoveTo(px(s.x1), py(s.y1));
        cv.LineTo(px(s.x2), py(s.y2));
        cv.SetPixel(px(s.x2), py(s.y2), color);   // the last pixel too
    }
    for (const GeoPoint& d : dots) cv.SetPixel(px(d.x), py(d.y), color);
    pen = keep;
}
