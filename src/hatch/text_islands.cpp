#include "hatch/text_islands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "hatch/hatch_region.h"
#include "render/canvas.h"
#include "util/text_number.h"

bool InsideTextBox(const std::array<GeoPoint, 4>& b, double x, double y) {
    int pos = 0;
    for (size_t i = 0; i < 4; ++i) {
        const GeoPoint a = b[i], c = b[(i + 1) % 4];
        pos += (c.x - a.x) * (y - a.y) - (c.y - a.y) * (x - a.x) > 0;
    }
    return pos == 0 || pos == 4;
}

void PaintTextIslands(Canvas& raster, const EntityIndex& index, const RasterView& g) {
    const double k = index.ToDrawing();
    if (k == 0 || !std::isfinite(k) || !(g.scale > 0)) return;   // a negative scale mirrors
    const CanvasPen pen = raster.Pen();
    const CanvasBrush brush = raster.Brush();
    raster.Pen().color = kHatchBorder;
    raster.Pen().width = 1;
    raster.Pen().style = PenStyle::Solid;
    raster.Pen().mode = PenMode::Copy;
    raster.Brush().color = kHatchBorder;
    raster.Brush().style = BrushStyle::Solid;
    const double w = raster.Width(), h = raster.Height();
    std::vector<GeoPoint> poly, next;
    std::vector<CanvasPoint> pts;
    for (const auto& box : index.TextBoxes()) {
        poly.clear();
        for (const GeoPoint& p : box)
            poly.push_back(
                {g.Col(p.x / k), g.Row(p.y / k)});
        // Clipped to a little more than the raster, so a box zoomed huge stays cheap.
        const double lim[4] = {-2, -2, w + 2, h + 2};
        for (int side = 0; side < 4 && !poly.empty(); ++side) {
            next.clear();
            auto in = [&](const GeoPoint& p) {
                switch (side) {
                    case 0:
                        return p.x >= lim[0];
                    case 1:
                        return p.y >= lim[1];
                    case 2:
                        return p.x <= lim[2];
                    default:
                        return p.y <= lim[3];
                }
            };
            for (size_t i = 0; i < poly.size(); ++i) {
                const GeoPoint a = poly[i], b = poly[(i + 1) % poly.size()];
                const bool ia = in(a), ib = in(b);
                if (ia) next.push_back(a);
                if (ia != ib) {
                    const double t = side % 2 == 0 ? (lim[side] - a.x) / (b.x - a.x)
                                                   : (lim[side] - a.y) / (b.y - a.y);
                    next.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
                }
            }
            poly.swap(next);
        }
        if (poly.size() < 3) continue;
        pts.clear();
        for (const GeoPoint& p : poly) pts.push_back({RoundHalf(p.x), RoundHalf(p.y)});
        raster.Polygon(pts);
    }
    raster.Pen() = pen;
    raster.Brush() = brush;
}

bool SeedOutsideTextIslands(const Canvas& raster, const EntityIndex& index, const RasterView& g,
                            int& x, int& y) {
    const int w = raster.Width(), h = raster.Height();
    if (x < 0 || y < 0 || x >= w || y >= h || !(g.scale > 0)) return false;
    const uint32_t black = PixelFromColor(kHatchBorder);
    const uint32_t* bits = raster.Bits();
    auto covered = [&](int px, int py) {
        return (bits[size_t(py) * size_t(w) + size_t(px)] & 0xFFFFFFu) == black;
    };
    if (!covered(x, y)) return false;
    const double k = index.ToDrawing(), cx = g.ViewX(x) * k, cy = g.ViewY(y) * k;
    double reach = -1;   // pixels: the holding box's diagonal
    for (const auto& box : index.TextBoxes())
        if (InsideTextBox(box, cx, cy))
            reach = std::max(reach,
                             std::hypot(box[2].x - box[0].x, box[2].y - box[0].y) / k * g.scale);
    if (reach < 0) return false;
    // Rings of growing radius round the click, until no nearer free pixel can follow.
    const int limit = int(std::min(reach + 3, double(std::max(w, h))));
    int64_t best = -1;
    int bx = x, by = y;
    for (int r = 1; r <= limit; ++r) {
        if (best >= 0 && int64_t(r) * r > best) break;
        auto look = [&](int px, int py) {
            if (px < 0 || py < 0 || px >= w || py >= h) return;
            const int64_t d = int64_t(px - x) * (px - x) + int64_t(py - y) * (py - y);
            if ((best < 0 || d < best) && !covered(px, py)) best = d, bx = px, by = py;
        };
        for (int i = -r; i <= r; ++i) {
            look(x + i, y - r);
            look(x + i, y + r);
            if (i != -r && i != r) {
                look(x - r, y + i);
                look(x + r, y + i);
            }
        }
    }
    if (best < 0) return false;
    x = bx;
    y = by;
    return true;
}
