/*
 * Draws one mark, chosen by a code, at a point with a given angle and scale. Shapes are laid out
 * in local units, passed through a frame that scales, turns and moves them, and handed to the
 * line, polygon, arc and ellipse primitives. The pen is set before any shape, and a filled shape
 * sets its brush after that, because setting the pen leaves a hollow brush. Polygons travel
 * through the point buffer in the shared view, so nothing else may be collecting points there
 * during a call.
 */
#include "render/marks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "render/canvas.h"
#include "render/primitives.h"
#include "render/view.h"
#include "util/geometry.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kHalf = 1.25;   // half the side of the small shapes
constexpr double kArrowLen = 7.5;
constexpr double kArcR = 1.25 * std::numbers::sqrt2;   // the two quarter arcs of code 8

// Local mark frame: scaled by bai, turned by ang, moved to (x, y).
struct MarkFrame {
    double x, y, ang, bai;
    // The offset is added after scaling and turning, so bai never shifts the mark point: with ang
    // 0 and bai 2, At(-7.5, 1.25) is (x - 15, y + 2.5).
    TGraph_Point At(double u, double v) const {
        return {x + RotPointX(u * bai, v * bai, 0, 0, ang),
                y + RotPointY(u * bai, v * bai, 0, 0, ang)};
    }
    // Callers pass r unscaled, since At applies bai.
    TGraph_Point Polar(double r, double deg) const {
        return At(r * std::cos(deg * kDeg), r * std::sin(deg * kDeg));
    }
};

void Segment(UnitGval& g, Canvas& cv, TGraph_Point a, TGraph_Point b) {
    DrawLineW(g, cv, a.x, a.y, b.x, b.y);
}

// Fills with the current brush and outlines with the pen, then empties the buffer.
void Polygon(UnitGval& g, Canvas& cv, std::initializer_list<TGraph_Point> pts) {
    g.WPnt.assign(pts.begin(), pts.end());
    g.WPntN = int32_t(pts.size());
    FillPolygonW(g, cv);
    g.WPnt.clear();
    g.WPntN = 0;
}

// The tip sits on the mark point and the body trails along negative u, so ang is the direction the
// tip points.
void Triangle(UnitGval& g, Canvas& cv, const MarkFrame& f) {
    Polygon(g, cv, {f.At(0, 0), f.At(-kArrowLen, kHalf), f.At(-kArrowLen, -kHalf)});
}

void Square(UnitGval& g, Canvas& cv, const MarkFrame& f) {
    Polygon(g, cv,
            {f.At(-kHalf, -kHalf), f.At(kHalf, -kHalf), f.At(kHalf, kHalf), f.At(-kHalf, kHalf)});
}

// The radius is used as given, not scaled by the frame; a caller whose circle should follow bai
// multiplies it in.
void Circle(UnitGval& g, Canvas& cv, const MarkFrame& f, double r) {
    DrawEllipseW(g, cv, f.x, f.y, r, 1, 0);
}

// The back colour, whatever the print mode: a layer and pen that have no table entry.
void BackFill(UnitGval& g, Canvas& cv) { SetEntBrush(g, cv, -1, -1, 1); }

// The marks drawn as a few strokes: true when the code is one of them.
bool DrawStrokeMark(UnitGval& g, Canvas& cv, int32_t code, const MarkFrame& f) {
    switch (code) {
        case -1:
            Segment(g, cv, f.At(0, kHalf), f.At(0, -kHalf));
            Segment(g, cv, f.Polar(kHalf, 30), f.Polar(kHalf, 210));
            Segment(g, cv, f.Polar(kHalf, 150), f.Polar(kHalf, 330));
            return true;
        case -4:
            Segment(g, cv, f.At(0, kHalf), f.At(0, -kHalf));
            Segment(g, cv, f.At(-kHalf, 0), f.At(kHalf, 0));
            return true;
        case -5: {
            const TGraph_Point a = f.At(-kHalf, -kHalf), b = f.At(kHalf, -kHalf),
                               c = f.At(kHalf, kHalf), d = f.At(-kHalf, kHalf);
            Segment(g, cv, a, b);
            Segment(g, cv, b, c);
            Segment(g, cv, c, d);
            Segment(g, cv, d, a);
            return true;
        }
        case -6: {
            // A circumradius of 5/3 makes the triangle 1.5 * 5/3 = 2.5 high, the same as the side
            // of the square.
            constexpr double r = 5.0 / 3.0;
            const TGraph_Point a = f.Polar(r, 90), b = f.Polar(r, 210), c = f.Polar(r, 330);
            Segment(g, cv, a, b);
            Segment(g, cv, b, c);
            Segment(g, cv, c, a);
            return true;
        }
        case -7:
            Segment(g, cv, f.Polar(kHalf, 45), f.Polar(kHalf, 225));
            Segment(g, cv, f.Polar(kHalf, 135), f.Polar(kHalf, 315));
            return true;
        default:
            return false;
    }
}

}   // namespace

void DrawMarkW(UnitGval& g, Canvas& cv, int32_t code, double x, double y, double ang, double bai,
               int32_t layer, int32_t pen, int32_t wid) {
    // An explicit width is in hundredths, so 25 gives 0.25; zero takes the width from the pen's
    // table.
    const double w = wid != 0 ? wid * 0.01 : g.GraAtt.GetAttrColwid(pen);
    SetEntPen(g, cv, layer, pen, 1);
    // Zero and negative scales count as 1, so the shape neither collapses nor flips.
    if (bai <= 1e-10) bai = 1;
    const MarkFrame f{x, y, ang, bai};
    // VScale is pixels per drawing unit, so this is the smallest radius that still shows.
    const double onePixel = 1 / g.VScale;

    switch (code) {
        case 0:
            Circle(g, cv, f, std::max(w / 2 + g.GraAtt.GetAttrColten(pen), onePixel));
            break;
        case 1:
            BackFill(g, cv);
            Triangle(g, cv, f);
            break;
        case 2:
            BackFill(g, cv);
            Square(g, cv, f);
            break;
        case 5:
            SetEntBrush(g, cv, layer, pen, 1);
            Square(g, cv, f);
            break;
        case 6:
            SetEntBrush(g, cv, layer, pen, 1);
            Triangle(g, cv, f);
            break;
        case 8: {
            // An S: two quarter arcs meeting at the mark point.
            const TGraph_Point c1 = f.At(kArcR, 0), c2 = f.At(-kArcR, 0);
            // At has already scaled the centres, but the radius needs bai here. The first arc runs
            // from 90 to 180 degrees about (kArcR, 0) and the second from 270 to 360 about
            // (-kArcR, 0), so both end at the local origin.
            DrawArcW(g, cv, c1.x, c1.y, kArcR * bai, 1, ang, 90 * kDeg, 90 * kDeg);
            DrawArcW(g, cv, c2.x, c2.y, kArcR * bai, 1, ang, 270 * kDeg, 90 * kDeg);
            break;
        }
        case 9:
            Segment(g, cv, f.At(0, 0), f.At(-kArrowLen, kHalf));
            Segment(g, cv, f.At(0, 0), f.At(-kArrowLen, -kHalf));
            break;
        case 10:
            Segment(g, cv, f.Polar(2.5, 45), f.Polar(2.5, 225));
            break;
        case 11:
            Triangle(g, cv, f);   // hollow brush left by SetEntPen
            break;
        case -3:
            Circle(g, cv, f, std::max(g.GraAtt.GetAttrColwid(pen) * bai, onePixel));
            break;
        default:   // 3, 4, 7, -2 and unknown codes
            // Nothing has been drawn when this returns false, so the circle stands alone.
            if (DrawStrokeMark(g, cv, code, f)) break;
            Circle(g, cv, f, kHalf * bai);
            break;
    }
}
