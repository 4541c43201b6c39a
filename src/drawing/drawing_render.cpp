// The preview drawers of TJGdata: one per entity kind, and GLDrawALL, which hands every
// visible entity to its drawer in the fixed pass order.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <type_traits>

#include "drawing/drawing_text.h"
#include "drawing/drawing_units.h"
#include "drawing/jgdata.h"
#include "drawing/preview_patch.h"
#include "drawing/view_cull.h"
#include "render/canvas.h"
#include "render/image_ref.h"
#include "render/marks.h"
#include "render/primitives.h"
#include "render/view.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

int32_t LayerIndex(const TJwwEntAttr& a) { return a.LGrp * 16 + a.Lay; }

bool PrintModeOn(const UnitGval& g) {
    int32_t s0 = 0, s1 = 0, s2 = 0;
    return g.GraAtt.GetPrintMode(s0, s1, s2);
}

// Lines, circles and arcs: the entity pen, and solid black on the print-mode raster so that
// a dotted line is still a closed border for the flood fill.
void SetLinePen(UnitGval& g, Canvas& cv, const TJwwEntAttr& a) {
    SetEntPen(g, cv, LayerIndex(a), a.Col, a.Ltp);
    if (PrintModeOn(g)) {
        cv.Pen().color = 0;
        cv.Pen().style = PenStyle::Solid;
    }
}

// Solids: pen 10 paints in the solid's own colour, in print mode too.
void SetSolidPen(UnitGval& g, Canvas& cv, const TJwwEntAttr& a, int32_t color) {
    if (a.Col == 10) {
        CanvasPen& p = cv.Pen();
        p.color = uint32_t(color);
        p.width = 0;
        p.style = PenStyle::Solid;
        cv.Brush().color = uint32_t(color);
        cv.Brush().style = BrushStyle::Solid;
    } else {
        SetEntPen(g, cv, LayerIndex(a), a.Col, 1);
        SetEntBrush(g, cv, LayerIndex(a), a.Col, 1);
    }
}

// Brings an angle in degrees into [0, 360).
double Norm360(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0) r += 360.0;
    return r;
}

void ClearWPnt(UnitGval& g) {
    g.WPnt.clear();
    g.WPntN = 0;
}

}   // namespace

bool TJGdata::CheckAbort(const UnitGval& g) { return g.IsEscDown(); }

void TJGdata::GLDrawLine(UnitGval& g, Canvas& cv, const TJwwEntLine& e) const {
    SetLinePen(g, cv, e.att);
    const double d = LGrpDivisor(*this, e.att.LGrp);
    DrawLineW(g, cv, e.x1 / d, e.y1 / d, e.x2 / d, e.y2 / d);
}

void TJGdata::GLDrawCirc(UnitGval& g, Canvas& cv, const TJwwEntCircle& e) const {
    SetLinePen(g, cv, e.att);
    const double d = LGrpDivisor(*this, e.att.LGrp);
    DrawEllipseW(g, cv, e.cx / d, e.cy / d, e.cr / d, 1, 0);
}

void TJGdata::GLDrawArc(UnitGval& g, Canvas& cv, const TJwwEntArc& e) const {
    SetLinePen(g, cv, e.att);
    const double d = LGrpDivisor(*this, e.att.LGrp);
    // Arcs always run counter-clockwise from sa to ea.
    const double s = Norm360(e.sa);
    const double w = Norm360(e.ea - e.sa);
    if (std::fabs(w) <= 1e-10)
        DrawEllipseW(g, cv, e.cx / d, e.cy / d, e.cr / d, e.he, e.ka * kDeg);
    else
        DrawArcW(g, cv, e.cx / d, e.cy / d, e.cr / d, e.he, e.ka * kDeg, s * kDeg, w * kDeg);
}

void TJGdata::GLDrawPnt(UnitGval& g, Canvas& cv, const TJwwEntPnt& e) const {
    const double d = LGrpDivisor(*this, e.att.LGrp);
    DrawMarkW(g, cv, 0, e.px / d, e.py / d, 0, 1, LayerIndex(e.att), e.att.Col, e.att.Wid);
}

void TJGdata::GLDrawMark(UnitGval& g, Canvas& cv, const TJwwEntMark& e) const {
    const double d = LGrpDivisor(*this, e.att.LGrp);
    DrawMarkW(g, cv, e.cod, e.px / d, e.py / d, e.ang * kDeg, e.bai, LayerIndex(e.att), e.att.Col,
              e.att.Wid);
}

void TJGdata::GLDrawDim(UnitGval& g, Canvas& cv, bool hojof, const TJwwEntDim& e) const {
    if (!(hojof && (e.lin.att.Ltp == 9 || e.lin.att.Col == 9))) GLDrawLine(g, cv, e.lin);
    if (!(hojof && e.txt.att.Col == 9))
        GLDrawText(*this, g, cv, g.GraAtt.GetDisplayMode(), -1, e.txt);
}

void TJGdata::GLDrawSolid2(UnitGval& g, Canvas& cv, const TJwwEntSld2& e) const {
    SetSolidPen(g, cv, e.att, e.Color);
    const double d = LGrpDivisor(*this, e.att.LGrp);
    g.WPnt.assign({{e.x1 / d, e.y1 / d}, {e.x2 / d, e.y2 / d}});
    g.WPntN = 2;
    DrawPolylineW(g, cv);
    ClearWPnt(g);
}

void TJGdata::GLDrawSolid3(UnitGval& g, Canvas& cv, const TJwwEntSld3& e) const {
    SetSolidPen(g, cv, e.att, e.Color);
    const double d = LGrpDivisor(*this, e.att.LGrp);
    g.WPnt.assign({{e.x1 / d, e.y1 / d}, {e.x2 / d, e.y2 / d}, {e.x3 / d, e.y3 / d}});
    g.WPntN = 3;
    FillPolygonW(g, cv);
    ClearWPnt(g);
}

void TJGdata::GLDrawSolid4(UnitGval& g, Canvas& cv, const TJwwEntSld4& e) const {
    SetSolidPen(g, cv, e.att, e.Color);
    const double d = LGrpDivisor(*this, e.att.LGrp);
    // Corners in stored order: crossing corners give the self-intersecting polygon.
    g.WPnt.assign(
        {{e.x1 / d, e.y1 / d}, {e.x2 / d, e.y2 / d}, {e.x3 / d, e.y3 / d}, {e.x4 / d, e.y4 / d}});
    g.WPntN = 4;
    FillPolygonW(g, cv);
    ClearWPnt(g);
}

void TJGdata::GLDrawSolidC(UnitGval& g, Canvas& cv, const TJwwEntSldC& e) const {
    SetSolidPen(g, cv, e.att, e.Color);
    const double d = LGrpDivisor(*this, e.att.LGrp);
    FillArcSolidW(g, cv, kArcSolidC, e.cx / d, e.cy / d, e.cr / d, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::GLDrawSolidE(UnitGval& g, Canvas& cv, const TJwwEntSldC& e) const {
    SetSolidPen(g, cv, e.att, e.Color);
    const double d = LGrpDivisor(*this, e.att.LGrp);
    FillArcSolidW(g, cv, kArcSolidE, e.cx / d, e.cy / d, e.cr / d, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::GLDrawSolidO(UnitGval& g, Canvas& cv, const TJwwEntSldD& e) const {
    SetSolidPen(g, cv, e.att, e.Color);
    const double d = LGrpDivisor(*this, e.att.LGrp);
    FillArcSolidW(g, cv, kArcSolidO, e.cx / d, e.cy / d, e.cr / d, e.he, e.ka, e.sa, e.da,
                  e.ri / d);
}

void TJGdata::GLDrawSolidG(UnitGval& g, Canvas& cv, const TJwwEntSldD& e) const {
    SetSolidPen(g, cv, e.att, e.Color);
    const double d = LGrpDivisor(*this, e.att.LGrp);
    // An inner radius of 0 leaves the even-width band undefined; FillArcSolidW then shrinks
    // the inner edge to the centre, so a full ring without a hole is the filled ellipse.
    FillArcSolidW(g, cv, kArcSolidG, e.cx / d, e.cy / d, e.cr / d, e.he, e.ka, e.sa, e.da,
                  e.ri / d);
}

void TJGdata::GLDrawImage(UnitGval& g, Canvas& cv, bool dispmode, int32_t dcol,
                          const TJwwEntText& e) const {
    if (!IsImageRef(e.st)) return;
    std::u16string path;
    double w = 0, h = 0;
    ParseImageRef(e.st, path, w, h);
    // The corner is stored in drawing units, the size in paper millimetres.
    const double s = LGrpDivisor(*this, e.att.LGrp);
    const double xa = e.x1 / s, ya = e.y1 / s;
    // The picture itself is never opened, so display mode too shows the frame.
    (void)dispmode;
    const int32_t layer = LayerIndex(e.att);
    SetEntPen(g, cv, layer, e.att.Col, 1);
    SetEntBrush(g, cv, layer, e.att.Col, 5);
    if (dcol >= 0) {
        cv.Pen().color = uint32_t(dcol);
        cv.Brush().color = uint32_t(dcol);
    }
    DrawRectW(g, cv, xa, ya, xa + w, ya + h);
}

namespace {

const std::vector<int32_t>* Pick(const DrawSelection* only, DrawKind k) {
    return only ? &only->of[size_t(k)] : nullptr;
}

bool Hidden(const UnitGval& g, const TJwwEntAttr& a) {
    return g.GraAtt.GetAttrLayerState(LayerIndex(a)) == 3;
}

// Draws entities 0 .. n-1 of a table (or those of `only`, ascending, when given) that are not
// on a hidden layer, pass the filter and can reach the view. Esc is polled after every drawn
// entity whose index is a multiple of 10 and at the end of the pass; false means stop the
// whole redraw.
template <class T, class Filter, class Draw>
bool RunPass(UnitGval& g, const OffView& off, const EntTable<T>& table, int32_t n, Filter filter,
             Draw draw, const std::vector<int32_t>* only = nullptr) {
    auto one = [&](int32_t i) {
        const T& e = table[size_t(i)];
        if (Hidden(g, e.att)) return true;
        bool shown = false;
        if constexpr (std::is_invocable_v<Filter, const T&, int32_t>)
            shown = filter(e, i);   // a filter that also asks where the entity stands
        else
            shown = filter(e);
        if (!shown || off(e)) return true;
        draw(e);
        return !(i % 10 == 0 && TJGdata::CheckAbort(g));
    };
    if (only) {
        for (const int32_t i : *only)
            if (i >= 0 && i < n && !one(i)) return false;
    } else {
        for (int32_t i = 0; i < n; ++i)
            if (!one(i)) return false;
    }
    return !TJGdata::CheckAbort(g);
}

}   // namespace

void TJGdata::GLDrawALL(UnitGval& g, Canvas& cv, const DrawSelection* only) const {
    const bool hojo = g.GraAtt.GetDispHojo() != 0;
    const bool showHatch = g.GraAtt.DisplayHatch;
    const bool showHasen = g.GraAtt.DisplayHasen;

    auto plain = [hojo](const auto& e) { return hojo || e.att.Col != 9; };
    // Lines, circles and arcs also answer to the two check boxes of the window.
    auto shows = [=](const TJwwEntAttr& a, bool own) {
        if (!hojo && (a.Ltp == 9 || a.Col == 9)) return false;
        if (!own && !showHatch && (a.Attr & 1)) return false;
        if (!showHasen && a.Ltp != 1) return false;
        return true;
    };
    auto lineFilter = [=](const auto& e) { return shows(e.att, false); };
    // The tool's own lines: not hidden with the file's hatching, and never a region's border.
    const int32_t ownFrom = g.GraAtt.OwnLinesFrom;
    const bool regionPass = g.GraAtt.RegionPass;
    // Hatch lines, the file's or the tool's, never bound a region: a click between two of
    // them means the room they hatch.
    auto entLineFilter = [=](const TJwwEntLine& e, int32_t i) {
        if (regionPass && (e.att.Attr & 1)) return false;
        if (i < ownFrom) return shows(e.att, false);
        return !regionPass && shows(e.att, true);
    };
    // The tool's own solids likewise stay out of the region raster: a fill bounds no click.
    auto solidFilter = [=](int32_t ownSolidFrom) {
        return [=](const auto& e, int32_t i) {
            return plain(e) && !(regionPass && i >= ownSolidFrom);
        };
    };
    auto all = [](const auto&) { return true; };
    const OffView off{*this, g, ViewBox(g)};

    // Image frames first, beneath everything.
    if (!RunPass(
            g, off, EntText, EntTextN, plain,
            [&](const TJwwEntText& e) { GLDrawImage(g, cv, g.GraAtt.GetDisplayMode(), -1, e); },
            Pick(only, DrawKind::Text)))
        return;
    if (!RunPass(
            g, off, EntSld2, EntSld2N, plain, [&](const auto& e) { GLDrawSolid2(g, cv, e); },
            Pick(only, DrawKind::Sld2)))
        return;
    if (!RunPass(
            g, off, EntSld3, EntSld3N, solidFilter(g.GraAtt.OwnSld3From),
            [&](const auto& e) { GLDrawSolid3(g, cv, e); }, Pick(only, DrawKind::Sld3)))
        return;
    if (!RunPass(
            g, off, EntSld4, EntSld4N, solidFilter(g.GraAtt.OwnSld4From),
            [&](const auto& e) { GLDrawSolid4(g, cv, e); }, Pick(only, DrawKind::Sld4)))
        return;
    if (!RunPass(
            g, off, EntSldC, EntSldCN, plain, [&](const auto& e) { GLDrawSolidC(g, cv, e); },
            Pick(only, DrawKind::SldC)))
        return;
    if (!RunPass(
            g, off, EntSldE, EntSldEN, plain, [&](const auto& e) { GLDrawSolidE(g, cv, e); },
            Pick(only, DrawKind::SldE)))
        return;
    if (!RunPass(
            g, off, EntSldO, EntSldON, plain, [&](const auto& e) { GLDrawSolidO(g, cv, e); },
            Pick(only, DrawKind::SldO)))
        return;
    if (!RunPass(
            g, off, EntSldG, EntSldGN, plain, [&](const auto& e) { GLDrawSolidG(g, cv, e); },
            Pick(only, DrawKind::SldG)))
        return;

    cv.Brush().style = BrushStyle::Hollow;

    if (!RunPass(
            g, off, EntLine, EntLineN, entLineFilter, [&](const auto& e) { GLDrawLine(g, cv, e); },
            Pick(only, DrawKind::Line)))
        return;
    if (!RunPass(
            g, off, EntCirc, EntCircN, lineFilter, [&](const auto& e) { GLDrawCirc(g, cv, e); },
            Pick(only, DrawKind::Circ)))
        return;
    if (!RunPass(
            g, off, EntArc, EntArcN, lineFilter, [&](const auto& e) { GLDrawArc(g, cv, e); },
            Pick(only, DrawKind::Arc)))
        return;
    const int32_t ownPntFrom = g.GraAtt.OwnPntFrom;
    auto pntFilter = [=](const TJwwEntPnt& e, int32_t i) {
        return plain(e) && !(regionPass && i >= ownPntFrom);
    };
    if (!RunPass(
            g, off, EntPnt, EntPntN, pntFilter, [&](const auto& e) { GLDrawPnt(g, cv, e); },
            Pick(only, DrawKind::Pnt)))
        return;
    if (!RunPass(
            g, off, EntMark, EntMarkN, plain, [&](const auto& e) { GLDrawMark(g, cv, e); },
            Pick(only, DrawKind::Mark)))
        return;
    if (!RunPass(
            g, off, EntText, EntTextN, plain,
            [&](const TJwwEntText& e) {
                GLDrawText(*this, g, cv, g.GraAtt.GetDisplayMode(), -1, e);
            },
            Pick(only, DrawKind::Text)))
        return;
    RunPass(
        g, off, EntDim, EntDimN, all, [&](const auto& e) { GLDrawDim(g, cv, !hojo, e); },
        Pick(only, DrawKind::Dim));
}
