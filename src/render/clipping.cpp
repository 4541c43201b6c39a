#include "render/clipping.h"

#include <cmath>

#include "render/view.h"

namespace {

constexpr double kEps = 1e-12;

// d * num / den as written, and the same with the quotient first when the product
// overflows, so far-away end points (±1e300) still land on the edge line.
double Along(double d, double num, double den) {
    const double v = d * num / den;
    if (std::isfinite(v)) return v;
    return d * (num / den);
}

}   // namespace

int32_t ClipCode(const UnitGval& g, double x, double y) {
    int32_t c = 0;
    if (std::isnan(x)) c |= kClipLeft | kClipRight;
    if (std::isnan(y)) c |= kClipBelow | kClipAbove;
    if (x < g.VLeft + kEps) c |= kClipLeft;
    if (x > g.VRight - kEps) c |= kClipRight;
    if (y < g.VBottom + kEps) c |= kClipBelow;
    if (y > g.VTop - kEps) c |= kClipAbove;
    return c;
}

int32_t ClipPoint(const UnitGval& g, double x, double y) { return ClipCode(g, x, y) == 0 ? 0 : 2; }

int32_t ClipBox(const UnitGval& g, double x1, double y1, double x2, double y2) {
    const int32_t c1 = ClipCode(g, x1, y1);
    const int32_t c2 = ClipCode(g, x2, y2);
    if (c1 == 0 && c2 == 0) return 0;
    if (c1 & c2) return 2;
    return 1;
}

namespace {

// Moves one end point onto the edges its code names, in the order left, right, below, above,
// taking the next bit from the code of the moved point. x0/y0/dx/dy describe the whole
// incoming segment.
void ClipEnd(const UnitGval& g, double& x, double& y, int32_t c, double x0, double y0, double dx,
             double dy) {
    if ((c & kClipLeft) && std::fabs(dx) > kEps) {
        x = g.VLeft;
        y = y0 + Along(g.VLeft - x0, dy, dx);
        c = ClipCode(g, x, y);
    }
    if ((c & kClipRight) && std::fabs(dx) > kEps) {
        x = g.VRight;
        y = y0 + Along(g.VRight - x0, dy, dx);
        c = ClipCode(g, x, y);
    }
    if ((c & kClipBelow) && std::fabs(dy) > kEps) {
        y = g.VBottom;
        x = x0 + Along(g.VBottom - y0, dx, dy);
        c = ClipCode(g, x, y);
    }
    if ((c & kClipAbove) && std::fabs(dy) > kEps) {
        y = g.VTop;
        x = x0 + Along(g.VTop - y0, dx, dy);
    }
}

}   // namespace

int32_t ClipLine(const UnitGval& g, double& x1, double& y1, double& x2, double& y2) {
    const int32_t c1 = ClipCode(g, x1, y1);
    const int32_t c2 = ClipCode(g, x2, y2);
    if (c1 == 0 && c2 == 0) return 0;
    if (c1 & c2) return 2;

    const double x0 = x1, y0 = y1;
    const double dx = x2 - x1, dy = y2 - y1;
    ClipEnd(g, x1, y1, c1, x0, y0, dx, dy);
    ClipEnd(g, x2, y2, c2, x0, y0, dx, dy);

    // Infinite or undefined input leaves no point to draw to.
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return 2;
    if (std::fabs(x1 - x2) < kEps && std::fabs(y1 - y2) < kEps) return 2;
    return 1;
}
