// GetMinMaxZahyo: the box of the drawing in view units, from a few characteristic points of
// every entity, for fitting the view.
#include <cmath>
#include <numbers>

#include "drawing/drawing_units.h"
#include "drawing/jgdata.h"
#include "render/image_ref.h"
#include "render/view.h"
#include "util/myfunc.h"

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
        auto clamp = [](double& v) {
            if (v < -kExtLimit) v = -kExtLimit;
            if (v > kExtLimit) v = kExtLimit;
        };
        clamp(g_.ExtMinX);
        clamp(g_.ExtMinY);
        clamp(g_.ExtMaxX);
        clamp(g_.ExtMaxY);
    }
    UnitGval& g_;
};

// Start and end in degrees of an arc solid whose angles are radians; a negative sweep is
// measured as the same arc run the other way.
void SolidArcDegrees(const TJwwEntSldC& e, double& s, double& en) {
    s = e.sa / kDeg;
    en = (e.sa + e.da) / kDeg;
    if (e.da < 0) std::swap(s, en);
}
void SolidArcDegrees(const TJwwEntSldD& e, double& s, double& en) {
    s = e.sa / kDeg;
    en = (e.sa + e.da) / kDeg;
    if (e.da < 0) std::swap(s, en);
}

}   // namespace

void TJGdata::GetMinMaxZahyo(UnitGval& g) const {
    ExtBox box(g);
    auto div = [this](const TJwwEntAttr& a) { return LGrpDivisor(*this, a.LGrp); };

    // Seed with the first entity of the first kind that has one.
    if (EntLineN > 0)
        box.Init(EntLine[0].x1, EntLine[0].y1, div(EntLine[0].att));
    else if (EntCircN > 0)
        box.Init(EntCirc[0].cx, EntCirc[0].cy, div(EntCirc[0].att));
    else if (EntArcN > 0)
        box.Init(EntArc[0].cx, EntArc[0].cy, div(EntArc[0].att));
    else if (EntPntN > 0)
        box.Init(EntPnt[0].px, EntPnt[0].py, div(EntPnt[0].att));
    else if (EntMarkN > 0)
        box.Init(EntMark[0].px, EntMark[0].py, div(EntMark[0].att));
    else if (EntTextN > 0)
        box.Init(EntText[0].x1, EntText[0].y1, div(EntText[0].att));
    else if (EntDimN > 0)
        box.Init(EntDim[0].lin.x1, EntDim[0].lin.y1, div(EntDim[0].att));
    else if (EntSld2N > 0)
        box.Init(EntSld2[0].x1, EntSld2[0].y1, div(EntSld2[0].att));
    else if (EntSld3N > 0)
        box.Init(EntSld3[0].x1, EntSld3[0].y1, div(EntSld3[0].att));
    else if (EntSld4N > 0)
        box.Init(EntSld4[0].x1, EntSld4[0].y1, div(EntSld4[0].att));
    else if (EntSldCN > 0)
        box.Init(EntSldC[0].cx, EntSldC[0].cy, div(EntSldC[0].att));
    else if (EntSldEN > 0)
        box.Init(EntSldE[0].cx, EntSldE[0].cy, div(EntSldE[0].att));
    else if (EntSldON > 0)
        box.Init(EntSldO[0].cx, EntSldO[0].cy, div(EntSldO[0].att));
    else if (EntSldGN > 0)
        box.Init(EntSldG[0].cx, EntSldG[0].cy, div(EntSldG[0].att));

    if (EntN == 0) {
        g.ExtMinX = g.ExtMinY = -100;
        g.ExtMaxX = g.ExtMaxY = 100;
    } else if (EntN == 1) {
        box.Widen(100);
    }

    for (int32_t i = 0; i < EntLineN; ++i) {
        const TJwwEntLine& e = EntLine[i];
        const double d = div(e.att);
        box.Add(e.x1, e.y1, d);
        box.Add(e.x2, e.y2, d);
    }
    for (int32_t i = 0; i < EntCircN; ++i) {
        const TJwwEntCircle& e = EntCirc[i];
        box.AddArc(e.cx, e.cy, e.cr, 0, 0, 1, 0, div(e.att));
    }
    for (int32_t i = 0; i < EntArcN; ++i) {
        const TJwwEntArc& e = EntArc[i];
        box.AddArc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka, div(e.att));
    }
    for (int32_t i = 0; i < EntPntN; ++i) box.Add(EntPnt[i].px, EntPnt[i].py, div(EntPnt[i].att));
    for (int32_t i = 0; i < EntMarkN; ++i)
        box.Add(EntMark[i].px, EntMark[i].py, div(EntMark[i].att));
    std::u16string path;
    for (int32_t i = 0; i < EntTextN; ++i) {
        const TJwwEntText& e = EntText[i];
        const double d = div(e.att);
        box.Add(e.x1, e.y1, d);
        if (IsImageRef(e.st)) {
            // The picture's size is already in paper millimetres: the far corner is where
            // the frame is drawn, x1 / d + w, so a fitted view shows the whole frame.
            double w = 0, h = 0;
            GetImageSize(e.st, path, w, h);
            box.Add(e.x1 + w * d, e.y1 + h * d, d);
        }
    }
    for (int32_t i = 0; i < EntDimN; ++i) {
        const TJwwEntDim& e = EntDim[i];
        const double d = div(e.att);
        box.Add(e.lin.x1, e.lin.y1, d);
        box.Add(e.lin.x2, e.lin.y2, d);
        box.Add(e.txt.x1, e.txt.y1, d);
    }
    for (int32_t i = 0; i < EntSld2N; ++i) {
        const TJwwEntSld2& e = EntSld2[i];
        const double d = div(e.att);
        box.Add(e.x1, e.y1, d);
        box.Add(e.x2, e.y2, d);
    }
    for (int32_t i = 0; i < EntSld3N; ++i) {
        const TJwwEntSld3& e = EntSld3[i];
        const double d = div(e.att);
        box.Add(e.x1, e.y1, d);
        box.Add(e.x2, e.y2, d);
        box.Add(e.x3, e.y3, d);
    }
    for (int32_t i = 0; i < EntSld4N; ++i) {
        const TJwwEntSld4& e = EntSld4[i];
        const double d = div(e.att);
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
            box.AddArc(e.cx, e.cy, e.cr, s, en, e.he, e.ka / kDeg, div(e.att));
        }
    };
    addSolidArcs(EntSldC, EntSldCN);
    addSolidArcs(EntSldE, EntSldEN);
    addSolidArcs(EntSldO, EntSldON);
    addSolidArcs(EntSldG, EntSldGN);
}
