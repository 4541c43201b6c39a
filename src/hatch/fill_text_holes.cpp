#include "hatch/fill_text_holes.h"

#include <cmath>

namespace {

using Poly = std::vector<GeoPoint>;

double Cross(GeoPoint o, GeoPoint a, GeoPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double TwiceArea(const Poly& p) {
    double t = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const GeoPoint a = p[i], b = p[(i + 1) % p.size()];
        t += a.x * b.y - b.x * a.y;
    }
    return t;
}

// The part of p on the side of the line from a to b where side(x) = Cross(a, b, x) * sign >= 0.
Poly ClipHalf(const Poly& p, GeoPoint a, GeoPoint b, double sign) {
    Poly out;
    for (size_t i = 0; i < p.size(); ++i) {
        const GeoPoint u = p[i], v = p[(i + 1) % p.size()];
        const double su = Cross(a, b, u) * sign, sv = Cross(a, b, v) * sign;
        if (su >= 0) out.push_back(u);
        if ((su >= 0) != (sv >= 0)) {
            const double t = su / (su - sv);
            out.push_back({u.x + (v.x - u.x) * t, u.y + (v.y - u.y) * t});
        }
    }
    return out;
}

// A convex polygon as solids: a fan of quadrilaterals and a last triangle.
void AddConvex(const Poly& p, double minArea, std::vector<FillSolid>& out) {
    if (p.size() < 3 || !(std::fabs(TwiceArea(p)) / 2 > minArea)) return;
    const bool ccw = TwiceArea(p) > 0;
    auto at = [&](size_t i) { return ccw ? p[i] : p[p.size() - 1 - i]; };
    for (size_t i = 1; i + 1 < p.size();) {
        FillSolid s;
        s.p[0] = at(0);
        const size_t n = i + 2 < p.size() ? 3 : 2;   // corners beyond the fan's first
        s.n = int(n) + 1;
        for (size_t k = 0; k < n; ++k) s.p[k + 1] = at(i + k);
        Poly piece(s.p, s.p + s.n);
        if (std::fabs(TwiceArea(piece)) / 2 > minArea) out.push_back(s);
        i += n - 1;
    }
}

}   // namespace

void CutBoxesFromSolids(std::vector<FillSolid>& solids,
                        const std::vector<std::array<GeoPoint, 4>>& boxes) {
    for (const auto& q : boxes) {
        Poly box(q.begin(), q.end());
        const double turn = TwiceArea(box) >= 0 ? 1 : -1;   // inside is left of each edge
        double bx0 = INFINITY, by0 = INFINITY, bx1 = -INFINITY, by1 = -INFINITY;
        for (const GeoPoint& p : q)
            bx0 = std::min(bx0, p.x), by0 = std::min(by0, p.y), bx1 = std::max(bx1, p.x),
            by1 = std::max(by1, p.y);
        std::vector<FillSolid> next;
        for (const FillSolid& s : solids) {
            Poly rest(s.p, s.p + s.n);
            double sx0 = INFINITY, sy0 = INFINITY, sx1 = -INFINITY, sy1 = -INFINITY;
            for (const GeoPoint& p : rest)
                sx0 = std::min(sx0, p.x), sy0 = std::min(sy0, p.y), sx1 = std::max(sx1, p.x),
                sy1 = std::max(sy1, p.y);
            if (sx0 >= bx1 || sx1 <= bx0 || sy0 >= by1 || sy1 <= by0) {
                next.push_back(s);
                continue;
            }
            const double minArea = 1e-12 * std::fabs(TwiceArea(rest));
            // Outside the box is the union of what lies outside each edge and inside the
            // edges before it: convex pieces that do not overlap.
            for (size_t e = 0; e < 4 && rest.size() >= 3; ++e) {
                const GeoPoint a = q[e], b = q[(e + 1) % 4];
                AddConvex(ClipHalf(rest, a, b, -turn), minArea, next);
                rest = ClipHalf(rest, a, b, turn);
            }
        }
        solids.swap(next);
    }
}
