// What cannot appear in the view, told from an entity's own values before it is drawn: a
// redraw zoomed into a large drawing then costs a few comparisons for each entity outside.
#pragma once
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "drawing/drawing_units.h"
#include "drawing/jgdata.h"
#include "render/view.h"

// The view in view units, grown by a few pixels for rounding and line ends.
class ViewBox {
public:
    explicit ViewBox(const UnitGval& g) {
        const double pad = 4 / g.VScale;
        l_ = g.VLeft - pad, b_ = g.VBottom - pad, r_ = g.VRight + pad, t_ = g.VTop + pad;
    }
    // True only when the points' box surely misses the view: a value that is not a number
    // compares false and leaves the entity to its drawer.
    bool Misses(std::initializer_list<double> xs, std::initializer_list<double> ys) const {
        return std::min(xs) > r_ || std::max(xs) < l_ || std::min(ys) > t_ || std::max(ys) < b_;
    }
    bool MissesDisc(double x, double y, double rad) const {
        return Misses({x - rad, x + rad}, {y - rad, y + rad});
    }

private:
    double l_ = 0, b_ = 0, r_ = 0, t_ = 0;
};

// True when the entity cannot appear in the view. Texts and dimensions, whose extent is not
// cheap to bound, are always drawn.
struct OffView {
    const TJGdata& jg;
    const UnitGval& g;
    ViewBox v;

    bool operator()(const TJwwEntLine& e) const {
        const double d = D(e.att);
        return v.Misses({e.x1 / d, e.x2 / d}, {e.y1 / d, e.y2 / d});
    }
    bool operator()(const TJwwEntCircle& e) const {
        const double d = D(e.att);
        return v.MissesDisc(e.cx / d, e.cy / d, std::fabs(e.cr / d));
    }
    bool operator()(const TJwwEntArc& e) const { return Ellipse(e.att, e.cx, e.cy, e.cr, e.he); }
    bool operator()(const TJwwEntPnt& e) const {
        const double d = D(e.att);
        return v.MissesDisc(e.px / d, e.py / d, MarkReach(e.att, 1));
    }
    bool operator()(const TJwwEntMark& e) const {
        const double d = D(e.att);
        return v.MissesDisc(e.px / d, e.py / d, MarkReach(e.att, e.bai));
    }
    bool operator()(const TJwwEntSld2& e) const {
        const double d = D(e.att);
        return v.Misses({e.x1 / d, e.x2 / d}, {e.y1 / d, e.y2 / d});
    }
    bool operator()(const TJwwEntSld3& e) const {
        const double d = D(e.att);
        return v.Misses({e.x1 / d, e.x2 / d, e.x3 / d}, {e.y1 / d, e.y2 / d, e.y3 / d});
    }
    bool operator()(const TJwwEntSld4& e) const {
        const double d = D(e.att);
        return v.Misses({e.x1 / d, e.x2 / d, e.x3 / d, e.x4 / d},
                        {e.y1 / d, e.y2 / d, e.y3 / d, e.y4 / d});
    }
    bool operator()(const TJwwEntSldC& e) const { return Ellipse(e.att, e.cx, e.cy, e.cr, e.he); }
    bool operator()(const TJwwEntSldD& e) const {
        return Ellipse(e.att, e.cx, e.cy, std::max(std::fabs(e.cr), std::fabs(e.ri)), e.he);
    }
    bool operator()(const TJwwEntText&) const { return false; }
    bool operator()(const TJwwEntDim&) const { return false; }

private:
    double D(const TJwwEntAttr& a) const { return LGrpDivisor(jg, a.LGrp); }
    // An ellipse of radius r and flatness he, at any tilt.
    bool Ellipse(const TJwwEntAttr& a, double cx, double cy, double r, double he) const {
        const double d = D(a);
        return v.MissesDisc(cx / d, cy / d, std::fabs(r / d) * std::max(1.0, std::fabs(he)));
    }
    // Points and marks are sized in paper millimetres: the largest shape reaches 7.5 times
    // the size factor, and the point's circle a pen width plus its dot size.
    double MarkReach(const TJwwEntAttr& a, double bai) const {
        const double pen = std::fabs(g.GraAtt.GetAttrColwid(a.Col)) +
                           std::fabs(g.GraAtt.GetAttrColten(a.Col)) + std::fabs(a.Wid * 0.01);
        return (10 + pen) * std::max(1.0, std::fabs(bai));
    }
};
