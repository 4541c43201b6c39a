/*
 * Computes rotated points, directions, distances, text widths and line crossings on plain doubles,
 * with no shared state. Comparisons use small fixed tolerances, so rounding noise does not
 * separate values that should be equal. Angles are in radians except where GetAngleDeg converts
 * them.
 */
#include "util/geometry.h"

#include "util/text_unit.h"

#include <algorithm>
#include <cmath>

// X and Y are rotated by separate calls and both need the original point: storing the new x before
// asking for y gives a wrong y.
double RotPointX(double x, double y, double cx, double cy, double ang) {
    return cx + std::cos(ang) * (x - cx) - std::sin(ang) * (y - cy);
}

double RotPointY(double x, double y, double cx, double cy, double ang) {
    return cy + std::sin(ang) * (x - cx) + std::cos(ang) * (y - cy);
}

bool IsEqual(double a, double b) { return std::fabs(b - a) <= 1e-10; }

bool IsSamePoint(double x1, double y1, double x2, double y2) {
    return IsEqual(x1, x2) && IsEqual(y1, y2);
}

// atan2 yields -pi to pi, so negative angles gain a full turn: (0, -1) gives -1.571, returned as
// 4.712.
double GetAngle(double dx, double dy) {
    if (std::fabs(dx) < 1e-14 && std::fabs(dy) < 1e-14) return 0;
    double a = std::atan2(dy, dx);
    // Just below the X axis counts as 0, never as almost a full turn.
    if (IsEqual(a, 0)) return 0;
    if (a < 0) a += kFullTurn;
    return a;
}

double GetAngleDeg(double dx, double dy) { return GetAngle(dx, dy) / kDegFactor; }

double GetDist(double x1, double y1, double x2, double y2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double GetStrWidth(std::u16string_view s, double mw, double md) {
    double w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        // With mw 4 and md 1, a half-width unit adds 2.5 and another glyph 5; the last glyph's gap
        // is included.
        if (IsHankakuUnit(c)) {
            w += mw / 2 + md / 2;
        } else {
            w += mw + md;
            if (GlyphLenAt(s, i) == 2) ++i;
        }
    }
    return w;
}

namespace {
// Rounds to a 1e-8 grid, dropping the fraction towards zero, so near-zero differences vanish.
double Snap(double v) { return std::trunc(v / 1e-8 + 0.5) * 1e-8; }

bool Within(double v, double a, double b) {
    return v >= std::min(a, b) - 1e-8 && v <= std::max(a, b) + 1e-8;
}
}   // namespace

// Returns 0 for parallel lines, leaving px and py untouched, 1 when the crossing lies on both
// segments, 2 when it lies outside either. For (0,0)-(2,2) and (0,2)-(2,0), slopes 1 and -1 and
// intercepts 0 and 2 give x = 2 / 2 = 1, y = 1, result 1.
int GetCrossPoint(double& px, double& py, double x1, double y1, double x2, double y2, double x3,
                  double y3, double x4, double y4) {
    const double dA = Snap(x1 - x2);
    const double dB = Snap(x3 - x4);
    if (dA == 0 && dB == 0) return 0;
    double x, y;
    if (dA == 0) {
        const double mB = (y4 - y3) / (x4 - x3);
        x = x1;
        y = (x1 - x3) * mB + y3;
    } else if (dB == 0) {
        const double mA = (y2 - y1) / (x2 - x1);
        x = x3;
        y = (x3 - x1) * mA + y1;
    } else {
        const double mA = (y2 - y1) / (x2 - x1);
        const double cA = y1 - mA * x1;
        const double mB = (y4 - y3) / (x4 - x3);
        const double cB = y3 - mB * x3;
        if (Snap(mA - mB) == 0) return 0;
        x = (cB - cA) / (mA - mB);
        y = mA * x + cA;
    }
    px = x;
    py = y;
    if (Within(x, x1, x2) && Within(y, y1, y2) && Within(x, x3, x4) && Within(y, y3, y4)) return 1;
    return 2;
}
