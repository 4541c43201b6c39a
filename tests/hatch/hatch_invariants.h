// The hatch's geometric invariants by brute force, on the primitives' own fields: the plan
// checker and the hatch fuzz harness both use them, so that neither trusts the entity index
// or the geometry of the code they check. Every primitive is looked at; a box test only skips
// those that cannot be near.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "drawing/entity_geometry.h"

namespace hatch_invariants {

inline constexpr double kTwoPi = 6.283185307179586476925286766559;

// A hatch line's span in drawing units.
struct Span {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One family of a hatch: spacing in drawing units, angle in radians.
struct Family {
    double spacing = 1, angle = 0;
};

inline double Magnitude(std::initializer_list<double> values) {
    double m = 0;
    for (const double v : values) m = std::max(m, std::fabs(v));
    return m;
}

// --- segments ------------------------------------------------------------------------------

inline double SegmentDistance(double ax, double ay, double bx, double by, double x, double y) {
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const double w = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
    if (!(w > 0)) return std::hypot(x - ax, y - ay);
    if (w >= 1) return std::hypot(x - bx, y - by);
    // From the nearer end, so that a point on the segment near an end comes out at 0.
    if (w <= 0.5) return std::hypot(ax + w * dx - x, ay + w * dy - y);
    return std::hypot(bx - (1 - w) * dx - x, by - (1 - w) * dy - y);
}

// --- elliptic arcs -------------------------------------------------------------------------

// An arc as the points c + R(tilt) (ra cos t, rb sin t) for t from a0 over w >= 0 (the whole
// ellipse when full), rb = r flat; the radius and the flatness keep their signs.
struct ArcFrame {
    double cx = 0, cy = 0, ct = 1, st = 0, ra = 0, rb = 0, a0 = 0, w = 0;
    bool full = false;

    explicit ArcFrame(const GeoPrim& p)
        : cx(p.x1), cy(p.y1), ct(p.ct), st(p.st), ra(p.r), rb(p.r * p.flat) {
        full = std::fabs(p.sweep) >= kTwoPi - 1e-12;
        w = full ? kTwoPi : std::fabs(p.sweep);
        a0 = full || p.sweep >= 0 ? p.start : p.start + p.sweep;
    }
    GeoPoint At(double t) const {
        const double ex = ra * std::cos(t), ey = rb * std::sin(t);
        return {cx + ct * ex - st * ey, cy + st * ex + ct * ey};
    }
    GeoPoint Tangent(double t) const {
        const double ex = -ra * std::sin(t), ey = rb * std::cos(t);
        return {ct * ex - st * ey, st * ex + ct * ey};
    }
    // Where parameter t lies from the start, in [0, 2 pi).
    double FromStart(double t) const {
        double d = std::fmod(t - a0, kTwoPi);
        if (d < 0) d += kTwoPi;
        return d < kTwoPi ? d : 0;
    }
};

// Distance from (x, y) to the arc: the best of a dense sampling, each local minimum of it
// narrowed down by golden sections within its neighbouring samples. Beyond `within` it may
// return any lower bound that is larger than `within`.
inline double ArcDistance(const GeoPrim& p, double x, double y, double within = HUGE_VAL) {
    const ArcFrame a(p);
    const double qx = x - a.cx, qy = y - a.cy;
    const double X = a.ct * qx + a.st * qy, Y = -a.st * qx + a.ct * qy;
    // Every point of the ellipse lies between its semi-axes from the centre.
    const double lo = std::min(std::fabs(a.ra), std::fabs(a.rb));
    const double hi = std::max(std::fabs(a.ra), std::fabs(a.rb));
    const double q = std::hypot(X, Y);
    const double bound = std::max({0.0, q - hi, lo - q});
    if (bound > within) return bound;
    auto d2 = [&](double t) {
        const double ex = a.ra * std::cos(t) - X, ey = a.rb * std::sin(t) - Y;
        return ex * ex + ey * ey;
    };
    constexpr int kSamples = 512;
    const double step = a.w / kSamples;
    std::array<double, kSamples + 1> s;
    // cos and sin of the samples by turning, exact enough to pick candidates.
    const double cs = std::cos(step), sn = std::sin(step);
    double c = std::cos(a.a0), si = std::sin(a.a0);
    for (int i = 0; i <= kSamples; ++i) {
        const double ex = a.ra * c - X, ey = a.rb * si - Y;
        s[size_t(i)] = ex * ex + ey * ey;
        const double nc = c * cs - si * sn;
        si = si * cs + c * sn;
        c = nc;
    }
    double best = std::min(d2(a.a0), d2(a.a0 + a.w));
    for (int i = 0; i <= kSamples; ++i) {
        const bool first = i == 0, last = i == kSamples;
        // On the whole ellipse the last sample is the first.
        if (a.full && last) continue;
        const double before = first ? (a.full ? s[kSamples - 1] : HUGE_VAL) : s[size_t(i) - 1];
        const double after = s[size_t(i) + (last ? 0 : 1)];
        // Strictly below the one before: a run of equal samples (a circle round the point)
        // needs no narrowing.
        if (!(s[size_t(i)] < before) || (!last && s[size_t(i)] > after)) continue;
        double l = a.a0 + step * (i - 1), h = a.a0 + step * (i + 1);
        if (!a.full) l = std::max(l, a.a0), h = std::min(h, a.a0 + a.w);
        constexpr double g = 0.6180339887498949;
        double m1 = h - g * (h - l), m2 = l + g * (h - l), f1 = d2(m1), f2 = d2(m2);
        for (int k = 0; k < 80 && h - l > 0; ++k) {
            if (f1 <= f2) {
                h = m2, m2 = m1, f2 = f1, m1 = h - g * (h - l), f1 = d2(m1);
            } else {
                l = m1, m1 = m2, f1 = f2, m2 = l + g * (h - l), f2 = d2(m2);
            }
        }
        best = std::min({best, f1, f2, d2((l + h) / 2)});
    }
    return std::sqrt(best);
}

inline double PrimDistance(const GeoPrim& p, double x, double y, double within = HUGE_VAL) {
    if (p.kind == GeoPrim::Segment) return SegmentDistance(p.x1, p.y1, p.x2, p.y2, x, y);
    return ArcDistance(p, x, y, within);
}

// The size of a primitive's coordinates.
inline double PrimMagnitude(const GeoPrim& p) {
    if (p.kind == GeoPrim::Segment) return Magnitude({p.x1, p.y1, p.x2, p.y2});
    return Magnitude({p.x1, p.y1}) + Magnitude({p.r, p.r * p.flat});
}

// A box round the primitive (for arcs the whole ellipse's).
inline void PrimBox(const GeoPrim& p, double& x1, double& y1, double& x2, double& y2) {
    if (p.kind == GeoPrim::Segment) {
        x1 = std::min(p.x1, p.x2), x2 = std::max(p.x1, p.x2);
        y1 = std::min(p.y1, p.y2), y2 = std::max(p.y1, p.y2);
        return;
    }
    const double a = std::fabs(p.r), b = std::fabs(p.r * p.flat);
    const double hx = std::hypot(a * p.ct, b * p.st), hy = std::hypot(a * p.st, b * p.ct);
    x1 = p.x1 - hx, x2 = p.x1 + hx, y1 = p.y1 - hy, y2 = p.y1 + hy;
}

// --- crossings -----------------------------------------------------------------------------

// Whether primitive p crosses the inside of span s: at a point where they meet, the span
// reaches farther than `tol` from the primitive on both sides, and the primitive farther than
// `tol` from the span's line on both sides. A span ending on the primitive, a touch, a piece
// lying along the line and a tip resting on it are no crossing.
inline bool CrossesInside(const GeoPrim& p, const Span& s, double tol, GeoPoint* at = nullptr) {
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len = std::hypot(dx, dy);
    if (!(len > 2 * tol) || !std::isfinite(len)) return false;
    const double ux = dx / len, uy = dy / len;
    // Signed distance from the span's line.
    auto side = [&](double x, double y) { return ux * (y - s.y1) - uy * (x - s.x1); };
    if (p.kind == GeoPrim::Segment) {
        const double ex = p.x2 - p.x1, ey = p.y2 - p.y1, el = std::hypot(ex, ey);
        if (!(el > 2 * tol)) return false;
        const double da = side(p.x1, p.y1), db = side(p.x2, p.y2);
        if (!((da > tol && db < -tol) || (da < -tol && db > tol))) return false;
        const double vx = ex / el, vy = ey / el;
        const double e1 = vx * (s.y1 - p.y1) - vy * (s.x1 - p.x1);
        const double e2 = vx * (s.y2 - p.y1) - vy * (s.x2 - p.x1);
        if (!((e1 > tol && e2 < -tol) || (e1 < -tol && e2 > tol))) return false;
        if (at) {
            const double w = da / (da - db);
            *at = {p.x1 + w * ex, p.y1 + w * ey};
        }
        return true;
    }
    // The arc's distance from the line: d(t) = gamma + alpha cos t + beta sin t, zero where
    // they meet (in the ellipse's own frame a circle after scaling, met by a line).
    const ArcFrame a(p);
    const double nx = -uy, ny = ux;
    const double gamma = side(a.cx, a.cy);
    const double alpha = a.ra * (nx * a.ct + ny * a.st);
    const double beta = a.rb * (ny * a.ct - nx * a.st);
    const double rho = std::hypot(alpha, beta);
    if (!(rho > std::fabs(gamma) + tol) || !std::isfinite(rho)) return false;
    auto d = [&](double t) { return gamma + alpha * std::cos(t) + beta * std::sin(t); };
    const double phi = std::atan2(beta, alpha), half = std::acos(-gamma / rho);
    // How far the piece from parameter tl to th (from the start) gets from the line: at its
    // ends, or where d is largest or smallest (phi and phi + pi) if they lie within.
    auto reach = [&](double tl, double th) {
        double m = std::max(std::fabs(d(a.a0 + tl)), std::fabs(d(a.a0 + th)));
        for (const double e : {phi, phi + kTwoPi / 2}) {
            // Its first place from tl on (tl is below 0 on the whole ellipse).
            double f = std::fmod(a.FromStart(e) - tl, kTwoPi);
            if (f < 0) f += kTwoPi;
            if (tl + f <= th) m = std::max(m, std::fabs(d(a.a0 + tl + f)));
        }
        return m;
    };
    const double f1 = a.FromStart(phi - half), f2 = a.FromStart(phi + half);
    std::vector<double> roots;   // from the start, ascending
    for (const double f : {std::min(f1, f2), std::max(f1, f2)})
        if (a.full || f <= a.w) roots.push_back(f);
    for (size_t i = 0; i < roots.size(); ++i) {
        const double f = roots[i];
        double before, after;
        if (a.full) {
            const double other = roots[1 - i];
            before = other < f ? other : other - kTwoPi;
            after = other > f ? other : other + kTwoPi;
        } else {
            before = i > 0 ? roots[i - 1] : 0;
            after = i + 1 < roots.size() ? roots[i + 1] : a.w;
        }
        if (!(reach(before, f) > tol) || !(reach(f, after) > tol)) continue;
        const double t = a.a0 + f;
        const GeoPoint x = a.At(t), tg = a.Tangent(t);
        const double tl = std::hypot(tg.x, tg.y);
        if (!(tl > 0)) continue;
        const double sin = std::fabs(ux * tg.y - uy * tg.x) / tl;
        const double along = ux * (x.x - s.x1) + uy * (x.y - s.y1);
        if (along * sin > tol && (len - along) * sin > tol) {
            if (at) *at = x;
            return true;
        }
    }
    return false;
}

// Whether the primitive's box, grown by `margin`, meets the span's box.
inline bool BoxesMeet(const GeoPrim& p, const Span& s, double margin) {
    double x1, y1, x2, y2;
    PrimBox(p, x1, y1, x2, y2);
    return !(x2 + margin < std::min(s.x1, s.x2) || x1 - margin > std::max(s.x1, s.x2) ||
             y2 + margin < std::min(s.y1, s.y2) || y1 - margin > std::max(s.y1, s.y2));
}

// --- the family a line belongs to ----------------------------------------------------------

// How far the span's direction turns its second end off the family's line through its first.
inline double OffAngle(const Span& s, const Family& f) {
    return std::fabs((s.x2 - s.x1) * std::sin(f.angle) - (s.y2 - s.y1) * std::cos(f.angle));
}

// How far the span's first end lies from the family's nearest line through the click.
inline double OffSpacing(const Span& s, const Family& f, double clickX, double clickY) {
    const double off = (s.x1 - clickX) * -std::sin(f.angle) + (s.y1 - clickY) * std::cos(f.angle);
    const double n = std::round(off / f.spacing);
    // A spacing below what the coordinates resolve there puts a line anywhere.
    if (!std::isfinite(n) || std::fabs(n) > 0x1p52) return 0;
    return std::fabs(off - n * f.spacing);
}

// --- the cheap invariants, for any drawing -------------------------------------------------

// The first breach by the lines of one click, or "": each line finite, parallel to one of the
// families and at a multiple of its spacing from the click, and no primitive (text boxes only
// with islands) crossing its inside. `scale` is the size of the view's coordinates. The
// tolerance is a part of the largest coordinates involved (the view's, the line's, those of
// the primitives its ends lie on and of the one crossing it): far above their rounding,
// which grows with them, and far below a pixel of any view that shows a drawing at its size.
inline std::string FirstBreach(const std::vector<Span>& lines, const std::vector<Family>& families,
                               double clickX, double clickY, const std::vector<GeoPrim>& prims,
                               bool islands, double scale) {
    constexpr double kRel = 1e-10;
    char buf[320];
    auto where = [&](const char* what, const Span& s) {
        std::snprintf(buf, sizeof buf, "%s: line %.17g,%.17g - %.17g,%.17g", what, s.x1, s.y1, s.x2,
                      s.y2);
        return std::string(buf);
    };
    std::vector<Family> usable;
    for (const Family& f : families)
        if (std::isfinite(f.angle) && std::isfinite(f.spacing) && f.spacing > 0)
            usable.push_back(f);
    if (usable.empty()) return "";
    const double clickSize = Magnitude({clickX, clickY});
    for (const Span& s : lines) {
        if (!std::isfinite(s.x1) || !std::isfinite(s.y1) || !std::isfinite(s.x2) ||
            !std::isfinite(s.y2))
            return where("a line with a coordinate that is not finite", s);
        const double size = std::max({scale, clickSize, Magnitude({s.x1, s.y1, s.x2, s.y2})});
        double tol = kRel * size;
        // An end placed on a primitive carries the rounding of that primitive's coordinates
        // (an ellipse of a huge flatness, say): of those it lies on, the one that asks least.
        const double own = tol;
        for (const Span end : {Span{s.x1, s.y1, s.x1, s.y1}, Span{s.x2, s.y2, s.x2, s.y2}}) {
            double least = HUGE_VAL;
            for (const GeoPrim& p : prims) {
                const double ptol = std::max(own, kRel * PrimMagnitude(p));
                if (ptol < least && BoxesMeet(p, end, ptol) &&
                    PrimDistance(p, end.x1, end.y1, ptol) <= ptol)
                    least = ptol;
            }
            if (least < HUGE_VAL) tol = std::max(tol, least);
        }
        bool parallel = false, onSpacing = false;
        for (const Family& f : usable) {
            if (!(OffAngle(s, f) <= tol)) continue;
            parallel = true;
            onSpacing |= OffSpacing(s, f, clickX, clickY) <= tol;
        }
        if (!parallel) return where("a line at no family's angle", s);
        if (!onSpacing) return where("a line off its family's spacing", s);
        for (const GeoPrim& p : prims) {
            if (p.text && !islands) continue;
            const double ptol = std::max(tol, kRel * PrimMagnitude(p));
            if (!BoxesMeet(p, s, ptol)) continue;
            GeoPoint x;
            if (!CrossesInside(p, s, ptol, &x)) continue;
            char what[128];
            std::snprintf(what, sizeof what, " by entity kind %d #%d at %.17g,%.17g", int(p.yn),
                          int(p.no), x.x, x.y);
            return where("a line's inside is crossed", s) + what;
        }
    }
    return "";
}

}   // namespace hatch_invariants
