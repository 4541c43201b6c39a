/*
 * Fits the view to a drawing or a rectangle and paints the preview. Both fits save the old view,
 * then set the pixel size and the scale before centring. Painting goes from back to front: cleared
 * canvas, frame, grid, origin cross, scene. The view and its bounds are shared through UnitGval,
 * so a fit must come before the redraw that is to show it.
 */
#include "drawing/preview_redraw.h"

#include <cmath>

#include "drawing/drawing_units.h"
#include "drawing/jgdata.h"
#include "render/canvas.h"
#include "render/primitives.h"
#include "render/view.h"
#include "util/geometry.h"

namespace {

constexpr int32_t kFrameColor = 0xFFFF00;
constexpr int32_t kGridColor = 0xC0C0C0;
constexpr int32_t kGridOriginColor = 0xFF0000;
constexpr int32_t kOriginColor = 0x0000FF;
// Tested on each axis; a denser grid is left out whole, not thinned.
constexpr int kMaxGridLines = 100;

// Holds one view only: a second fit overwrites the first saved one. The pixel size is not saved.
void SaveView(UnitGval& g) {
    g.SvScale = g.VScale;
    g.SvLeft = g.VLeft;
    g.SvBottom = g.VBottom;
    g.SvRight = g.VRight;
    g.SvTop = g.VTop;
}

}   // namespace

void FitViewToExtents(const TJGdata& jg, UnitGval& g, int32_t width, int32_t height) {
    SaveView(g);
    g.VWidth = width;
    g.VHeight = height;
    jg.GetMinMaxZahyo(g);
    double w = std::fabs(g.ExtMaxX - g.ExtMinX), h = std::fabs(g.ExtMaxY - g.ExtMinY);
    // A flat or empty drawing has no extent on an axis; the floor keeps the divisions below from
    // dividing by zero.
    if (w <= 1e-10) w = 1e-10;
    if (h <= 1e-10) h = 1e-10;
    const double sx = g.VWidth / w * 0.9, sy = g.VHeight / h * 0.9;
    // The smaller scale fits both axes: 400 x 200 units in 800 x 600 pixels give 1.8 and 2.7, so
    // 1.8 is taken.
    g.VScale = sx >= sy ? sy : sx;
    const double cx = (g.ExtMaxX + g.ExtMinX) / 2, cy = (g.ExtMaxY + g.ExtMinY) / 2;
    g.SetViewCentre(cx, cy);
}

void FitViewToRect(UnitGval& g, double x1, double y1, double x2, double y2, int32_t width,
                   int32_t height) {
    SaveView(g);
    g.VWidth = width;
    g.VHeight = height;
    double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    // Written negated so that a NaN size also takes the floor.
    if (!(w > 1e-10)) w = 1e-10;
    if (!(h > 1e-10)) h = 1e-10;
    const double sx = width / w, sy = height / h;
    g.VScale = sx < sy ? sx : sy;
    g.SetViewCentre((x1 + x2) / 2, (y1 + y2) / 2);
}

void DrawGrid(const TJGdata& jg, UnitGval& g, Canvas& cv, const PreviewGrid& grid) {
    if (grid.on) {
        SetPen(cv, kGridColor, 0, 0);
        // The spacing is held in drawing-file units; the grid is drawn in paper millimetres.
        const double step = grid.spacing / LGrpDivisor(jg, jg.CurLGrp);
        // A spacing that is not positive (a hand-edited settings file) draws no lines.
        if (step > 0 && std::isfinite(step) && (g.VRight - g.VLeft) / step <= kMaxGridLines &&
            (g.VTop - g.VBottom) / step <= kMaxGridLines) {
            // Truncation goes towards zero: with step 10 and origin 0, a left edge of -25 starts
            // at -20, one of 25 at 20, just outside the view.
            const double x0 = std::trunc((g.VLeft - grid.ox) / step) * step + grid.ox;
            const double y0 = std::trunc((g.VBottom - grid.oy) / step) * step + grid.oy;
            // Counted, so rounding can never keep the loop going.
            for (int k = 0; k <= kMaxGridLines + 2; ++k) {
                const double x = x0 + k * step;
                if (!(x < g.VRight)) break;
                DrawLineW(g, cv, x, g.VBottom, x, g.VTop);
            }
            for (int k = 0; k <= kMaxGridLines + 2; ++k) {
                const double y = y0 + k * step;
                if (!(y < g.VTop)) break;
                DrawLineW(g, cv, g.VLeft, y, g.VRight, y);
            }
        }
        if (!IsSamePoint(grid.ox, grid.oy, 0, 0)) {
            SetPen(cv, kGridOriginColor, 0, 2);
            // Dividing by the scale keeps each arm 5 pixels long at any zoom.
            const double d = 5 / g.VScale;
            DrawLineW(g, cv, grid.ox - d, grid.oy, grid.ox + d, grid.oy);
            DrawLineW(g, cv, grid.ox, grid.oy + d, grid.ox, grid.oy - d);
        }
    }
    SetPen(cv, kOriginColor, 0, 2);
    const double d = 5 / g.VScale;
    DrawLineW(g, cv, -d, -d, d, d);
    DrawLineW(g, cv, -d, d, d, -d);
}

void DrawFrameAndGrid(const TJGdata& jg, UnitGval& g, Canvas& cv, const PreviewGrid& grid) {
    SetPen(cv, kFrameColor, 0, 0);
    PixRect(cv, 0, 0, cv.Width() - 1, cv.Height() - 1);
    DrawGrid(jg, g, cv, grid);
}

void RedrawPreview(const TJGdata& jg, UnitGval& g, Canvas& cv, const PreviewGrid& grid) {
    ClearCanvas(g, cv, cv.Width(), cv.Height());
    DrawFrameAndGrid(jg, g, cv, grid);
    jg.GLDrawALL(g, cv);
}
