// GetMinMaxZahyo: the box of the drawing in view units, from a few characteristic points of
// every entity, for fitting the view.
#include <cmath>
#include <numbers>

#include "drawing/drawing_units.h"
#include "drawing/jgdata.h"
#include "render/image_ref.h"
#include "render/view.h"
#include "util/geometry.h"

namespace {

constexpr double kExtLimit = 1e8;
constexpr double kDeg = std::numbers::pi / 180.0;

// Brings an angle in degrees into [0, 360).
double Norm360(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0) r += 360.0;
    return r;
}

class ExtBox {
public:
    explicit ExtBox(UnitGval& g) : g_(g) {}

    void Init(double x, double y, double d) {
        g_.ExtMinX = g_.ExtMaxX = x / d;
        g_.ExtMinY = g_.ExtMaxY = y / d;
        Clamp();
    }
    void Add(double x, double y, double d) {
        x /= d;
        y /= d;
        if (x < g_.ExtMinX) g_.ExtMinX = x;
        if (x > g_.ExtMaxX) g_.ExtMaxX = x;
        if (y < g_.ExtMinY) g_.ExtMinY = y;
        if (y > g_.ExtMaxY) g_.ExtMaxY = y;
        Clamp();
    }
    void Widen(double m) {
        g_.ExtMinX -= m;
        g_.ExtMinY -= m;
        g_.ExtMaxX += m;
        g_.ExtMaxY += m;
        Clamp();
    }
    // Ends of the ellipse's own axes that the arc passes, plus its two end points.
    // Angles in degrees.
    void AddArc(double cx, double cy, double r, double sa, double ea, double he, double ka,
                double d) {
        auto add = [&](double t) {
            const double u = r * std::cos(t * kDeg), v = r * he * std::sin(t * kDeg);
            Add(cx + RotPointX(u, v, 0, 0, ka * kDeg), cy + RotPointY(u, v, 0, 0, ka * kDeg), d);
        };
        const double sweep = Norm360(ea - sa);
        if (std::fabs(sweep) <= 1e-10) {
            for (double q : {0.0, 90.0, 180.0, 270.0}) add(q);
            return;
        }
        add(sa);
        add(ea);
        const double s = Norm360(sa);
        for (double q : {0.0, 90.0, 180.0, 270.0}) {
            double gap = q == 0 ? 360.0 - s : q - s;
            if (gap < 0) gap += 360.0;
            if (sweep >= gap) add(q);
        }
    }

private:
    // Both bounds stay within +-1e8, so the box never turns inside out.
    void Clamp() {
        auto clamp = [this](double& v) {
            if (v < -kExtLimit) v = -kExtLimit, g_.ExtClamped = true;
            if (v > kExtLimit) v = kExtLimit, g_.ExtClamped = true;
        };
        clamp(g_.ExtMinX);
        clamp(g_.ExtMinY);
        clamp(g_.ExtMaxX);
        clamp(g_.ExtMaxY);
    }
    UnitGval& g_;
};

// Start and end in degrees of an arc or ring solid whose angles are radians; a negative sweep
// is measured as the same arc run the other way.
template <class Solid>
void SolidArcDegrees(const Solid& e, double& s, double& en) {
    s = e.sa / kDeg;
    en = (e.sa + e.da) / kDeg;
    if (e.da < 0) std::swap(s, en);
}

double Div(const TJGdata& jg, const TJwwEntAttr& a) { return LGrpDivisor(jg, a.LGrp); }

// Seeds the box with the first entity of the first kind that has one.
void Seed(const TJGdata& jg, ExtBox& box) {
    auto seed = [&](double x, double y, const TJwwEntAttr& a) { box.Init(x, y, Div(jg, a)); };
    // clang-format off
    if (jg.EntLineN > 0) return seed(jg.EntLine[0].x1, jg.EntLine[0].y1, jg.EntLine[0].att);
    if (jg.EntCircN > 0) return seed(jg.EntCirc[0].cx, jg.EntCirc[0].cy, jg.EntCirc[0].att);
    if (jg.EntArcN > 0) return seed(jg.EntArc[0].cx, jg.EntArc[0].cy, jg.EntArc[0].att);
    if (jg.EntPntN > 0) return seed(jg.EntPnt[0].px, jg.EntPnt[0].py, jg.EntPnt[0].att);
    if (jg.EntMarkN > 0) return seed(jg.EntMark[0].px, jg.EntMark[0].py, jg.EntMark[0].att);
    if (jg.EntTextN > 0) return seed(jg.EntText[0].x1, jg.EntText[0].y1, jg.EntText[0].att);
    if (jg.EntDimN > 0) return seed(jg.EntDim[0].lin.x1, jg.EntDim[0].lin.y1, jg.EntDim[0].att);
    if (jg.EntSld2N > 0) return seed(jg.EntSld2[0].x1, jg.EntSld2[0].y1, jg.EntSld2[0].att);
    if (jg.EntSld3N > 0) return seed(jg.EntSld3[0].x1, jg.EntSld3[0].y1, jg.EntSld3[0].att);
    if (jg.EntSld4N > 0) return seed(jg.EntSld4[0].x1, jg.EntSld4[0].y1, jg.EntSld4[0].att);
    if (jg.EntSldCN > 0) return seed(jg.EntSldC[0].cx, jg.EntSldC[0].cy, jg.EntSldC[0].att);
    if (jg.EntSldEN > 0) return seed(jg.EntSldE[0].cx, jg.EntSldE[0].cy, jg.EntSldE[0].att);
    if (jg.EntSldON > 0) return seed(jg.EntSldO[0].cx, jg.EntSldO[0].cy, jg.EntSldO[0].att);
    if (jg.EntSldGN > 0) return seed(jg.EntSldG[0].cx, jg.EntSldG[0].cy, jg.EntSldG[0].att);
    // clang-format on
}

// Lines, circles, arcs, points and marks.
void AddLinework(const TJGdata& jg, ExtBox& box) {
    for (int32_t i = 0; i < jg.EntLineN; ++i) {
        const TJwwEntLine& e = jg.EntLine[i];
        const double d = Div(jg, e.att);
        box.Add(e.x1, e.y1, d);
        box.Add(e.x2, e.y2, d);
    }
    for (int32_t i = 0; i < jg.EntCircN; ++i) {
        const TJwwEntCircle& e = jg.EntCirc[i];
        box.AddArc(e.cx, e.cy, e.cr, 0, 0, 1, 0, Div(jg, e.att));
    }
    for (int32_t i = 0; i < jg.EntArcN; ++i) {
        const TJwwEntArc& e = jg.EntArc[i];
        box.AddArc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka, Div(jg, e.att));
    }
    for (int32_t i = 0; i < jg.EntPntN; ++i) {
        const TJwwEntPnt& e = jg.EntPnt[i];
        box.Add(e.px, e.py, Div(jg, e.att));
    }
    for (int32_t i = 0; i < jg.EntMarkN; ++i) {
        const TJwwEntMark& e = jg.EntMark[i];
        box.Add(e.px, e.py, Div(jg, e.att));
    }
}

// Texts (with the frames of image references) and dimensions.
void AddTexts(const TJGdata& jg, ExtBox& box) {
    std::u16string path;
    for (int32_t i = 0; i < jg.EntTextN; ++i) {
        const TJwwEntText& e = jg.EntText[i];
        const double d = Div(jg, e.att);
        box.Add(e.x1, e.y1, d);
        if (IsImageRef(e.st)) {
            // The picture's size is already in paper millimetres: the far corner is where
            // the frame is drawn, x1 / d + w, so a fitted view shows the whole frame.
            double w = 0, h = 0;
            GetImageSize(e.st, path, w, h);
            box.Add(e.x1 + w * d, e.y1 + h * d, d);
        }
    }
    for (int32_t i = 0; i < jg.EntDimN; ++i) {
        const TJwwEntDim& e = jg.EntDim[i];
        const double d = Div(jg, e.att);
        box.Add(e.lin.x1, e.lin.y1, d);
        box.Add(e.lin.x2, e.lin.y2, d);
        box.Add(e.txt.x1, e.txt.y1, d);
    }
}

void AddSolids(const TJGdata& jg, ExtBox& box) {
    for (int32_t i = 0; i < jg.EntSld2N; ++i) {
        const TJwwEntSld2& e = jg.EntSld2[i];
        const double d = Div(jg, e.att);
        box.Add(e.x1, e.y1, d);
        box.Add(e.x2, e.y2, d);
    }
    for (int32_t i = 0; i < jg.EntSld3N; ++i) {
        const TJwwEntSld3& e = jg.EntSld3[i];
        const double d = Div(jg, e.att);
        box.Add(e.x1, e.y1, d);
        box.Add(e.x2, e.y2, d);
        box.Add(e.x3, e.y3, d);
    }
    for (int32_t i = 0; i < jg.EntSld4N; ++i) {
        const TJwwEntSld4& e = jg.EntSld4[i];
        const double d = Div(jg, e.att);
        box.Add(e.x1, e.y1, d);
        box.Add(e.x2, e.y2, d);
        box.Add(e.x3, e.y3, d);
        box.Add(e.x4, e.y4, d);
    }
    auto addSolidArcs = [&](const auto& table, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            const auto& e = table[i];
            double s = 0, en = 0;
            SolidArcDegrees(e, s, en);
            box.AddArc(e.cx, e.cy, e.cr, s, en, e.he, e.ka / kDeg, Div(jg, e.att));
        }
    };
    addSolidArcs(jg.EntSldC, jg.EntSldCN);
    addSolidArcs(jg.EntSldE, jg.EntSldEN);
    addSolidArcs(jg.EntSldO, jg.EntSldON);
    addSolidArcs(jg.EntSldG, jg.EntSldGN);
}

}   // namespace

void TJGdata::GetMinMaxZahyo(UnitGval& g) const {
    g.ExtClamped = false;
    ExtBox box(g);
    Seed(*this, box);
    if (EntN == 0) {
        g.ExtMinX = g.ExtMinY = -100;
        g.ExtMaxX = g.ExtMaxY = 100;
    } else if (EntN == 1) {
        box.Widen(100);
    }
    AddLinework(*this, box);
    AddTexts(*this, box);
    AddSolids(*this, box);
}
