#include "drawing/entity_index.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "attributes/display_attributes.h"
#include "drawing/drawing_units.h"
#include "drawing/jgdata.h"
#include "render/image_ref.h"
#include "render/text_draw.h"
#include "util/geometry.h"
#include "util/text_unit.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kTwoPi = 2 * std::numbers::pi;
// MakeGrid allows one cell more than this, because a width of exactly 256 cells gives int(256) + 1
// = 257 columns.
constexpr int kMaxCellsPerSide = 256;
// Entries of all cells together: many long lines (dense hatches) would take a lot of memory
// and time in a fine grid; past this the grid gets coarser.
constexpr int64_t kMaxCellItems = int64_t(1) << 23;

// Sixteen layers to a group: group 2, layer 5 is index 37.
int32_t LayerIndex(const TJwwEntAttr& a) { return a.LGrp * 16 + a.Lay; }

// The colour the print-mode preview gives an entity pen (the layer's gray included).
bool PrintsBlack(const TgraAttribute& print, const TJwwEntAttr& a) {
    const int32_t layer = LayerIndex(a);
    // State 2 replaces the pen's colour by the gray, state 3 is the one Hidden tests for. The mask
    // drops the top byte, so black means that the three colour bytes are zero.
    switch (print.GetAttrLayerState(layer)) {
        case 2:
            return (print.GetGrayColor() & 0xFFFFFF) == 0;
        case 3:
            return false;
        default:
            return (print.GetAttrColcol(a.Col) & 0xFFFFFF) == 0;
    }
}

// Pen 10 means that the solid carries its own colour. The layer state is not asked in that case,
// so the caller has to rule out hidden layers itself, as SolidShown does through Plain.
bool SolidPrintsBlack(const TgraAttribute& print, const TJwwEntAttr& a, int32_t color) {
    if (a.Col == 10) return (color & 0xFFFFFF) == 0;
    return PrintsBlack(print, a);
}

// fmod keeps the sign of its argument, hence the correction: -90 gives 270, 450 gives 90.
double Norm360(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0) r += 360.0;
    return r;
}

}   // namespace

namespace {

// Emptied, their memory kept for the next build.
void ClearLists(std::vector<int32_t>& start, std::vector<int32_t>& items,
                std::vector<int32_t>& large) {
    start.clear();
    items.clear();
    large.clear();
}

}   // namespace

void EntityIndex::Clear() {
    prims_.clear();
    textFirst_.clear();
    ClearLists(base_.start, base_.items, base_.large);
    ClearLists(added_.start, added_.items, added_.large);
    built_ = 0;
    lineLimit_ = INT32_MAX;
    nx_ = ny_ = 0;
}

namespace {

// What the print-mode preview shows of a drawing, as primitives in the hatch's drawing units:
// one member a kind of entity.
class IndexBuilder {
public:
    IndexBuilder(const TJGdata& jg, const TgraAttribute& att, double toDrawing,
                 std::vector<GeoPrim>& prims, std::vector<int32_t>& textFirst)
        : jg_(jg), att_(att), print_(att), k_(toDrawing), prims_(prims), textFirst_(textFirst) {
        print_.SetPrintMode(true, 0, 0, 0);
        hojo_ = att.GetDispHojo() != 0;
    }

    void Lines(int32_t from, int32_t to);
    void CirclesAndArcs();
    void Points();
    void Marks();
    void Texts();
    void Dimensions();
    void Solids();
    void ArcSolids();
    void Rings();

private:
    // Drawing units of a layer group to the hatch's drawing units.
    double Factor(int32_t lgrp) const { return k_ / LGrpDivisor(jg_, lgrp); }
    bool Hidden(const TJwwEntAttr& a) const { return print_.GetAttrLayerState(LayerIndex(a)) == 3; }
    bool Plain(const TJwwEntAttr& a) const { return !Hidden(a) && (hojo_ || a.Col != 9); }
    // The print colour is not asked here, so a line bounds whatever its pen. Bit 0 of Attr follows
    // DisplayHatch, and line types other than 1 follow DisplayHasen.
    bool LineShown(const TJwwEntAttr& a) const {
        if (Hidden(a)) return false;
        if (!hojo_ && (a.Ltp == 9 || a.Col == 9)) return false;
        if (!att_.DisplayHatch && (a.Attr & 1)) return false;
        if (!att_.DisplayHasen && a.Ltp != 1) return false;
        return true;
    }
    bool SolidShown(const TJwwEntAttr& a, int32_t color) const {
        return Plain(a) && SolidPrintsBlack(print_, a, color);
    }
    // f(entity, index, layer group factor) for each solid of the table that shows.
    template <class Table, class F>
    void EachSolid(const Table& table, int32_t n, F&& f) {
        // n is trusted as the number of valid entries; it must not exceed the table's size.
        for (int32_t i = 0; i < n; ++i) {
            const auto& e = table[size_t(i)];
            if (SolidShown(e.att, e.Color)) f(e, i, Factor(e.att.LGrp));
        }
    }
    // A shape with a value that is not finite is dropped without notice, so the number of
    // primitives says nothing about the number of entities. The grid depends on this: one NaN or
    // infinite box would spoil its extents.
    void Add(GeoPrim p, int32_t yn, int32_t no, bool text = false) {
        p.yn = yn;
        p.no = no;
        p.text = text;
        if (FinishPrim(p)) prims_.push_back(p);
    }
    void Segment(GeoPoint a, GeoPoint b, int32_t yn, int32_t no, bool text = false) {
        Add(MakeSegment(a.x, a.y, b.x, b.y), yn, no, text);
    }
    void Polygon(std::initializer_list<GeoPoint> pts, int32_t yn, int32_t no) {
        const GeoPoint* p = pts.begin();
        // The modulo closes the outline: for a triangle the last edge runs from point 2 back to
        // point 0.
        for (size_t i = 0; i < pts.size(); ++i) Segment(p[i], p[(i + 1) % pts.size()], yn, no);
    }
    void Mark(const TJwwEntMark& e, int32_t i);
    void TextBox(const TJwwEntText& t, int32_t yn, int32_t no);
    void ImageFrame(const TJwwEntText& e, int32_t i);
    void ArcSolid(const TJwwEntSldC& e, int32_t yn, int32_t i, bool outlineOnly);
    void Ring(const TJwwEntSldD& e, int32_t yn, int32_t i, bool even);

    const TJGdata& jg_;
    const TgraAttribute& att_;
    TgraAttribute print_;
    double k_;
    bool hojo_ = false;
    std::vector<GeoPrim>& prims_;
    std::vector<int32_t>& textFirst_;
};

// Lines, circles and arcs: black in print mode whatever their layer's state. Hatch lines,
// the tool's own or the file's, never bound a region.
void IndexBuilder::Lines(int32_t from, int32_t to) {
    to = std::min(to, att_.OwnLinesFrom);
    for (int32_t i = from; i < to; ++i) {
        const TJwwEntLine& e = jg_.EntLine[size_t(i)];
        if ((e.att.Attr & 1) || !LineShown(e.att)) continue;
        const double f = Factor(e.att.LGrp);
        Segment({e.x1 * f, e.y1 * f}, {e.x2 * f, e.y2 * f}, kEntLine, i);
    }
}

void IndexBuilder::CirclesAndArcs() {
    for (int32_t i = 0; i < jg_.EntCircN; ++i) {
        const TJwwEntCircle& e = jg_.EntCirc[size_t(i)];
        if (!LineShown(e.att)) continue;
        const double f = Factor(e.att.LGrp);
        Add(MakeArc(e.cx * f, e.cy * f, e.cr * f, 1, 0, 0, kTwoPi), kEntCirc, i);
    }
    for (int32_t i = 0; i < jg_.EntArcN; ++i) {
        const TJwwEntArc& e = jg_.EntArc[size_t(i)];
        if (!LineShown(e.att)) continue;
        const double f = Factor(e.att.LGrp);
        // The sweep is brought into one turn: from 350 to 20 degrees the difference is -330, which
        // becomes 30. Equal angles give 0, and that stands for the whole ellipse, not for an empty
        // arc.
        const double s = Norm360(e.sa), w = Norm360(e.ea - e.sa);
        const bool whole = std::fabs(w) <= 1e-10;
        Add(MakeArc(e.cx * f, e.cy * f, e.cr * f, e.he, e.ka * kDeg, whole ? 0 : s * kDeg,
                    whole ? kTwoPi : w * kDeg),
            kEntArc, i);
    }
}

// Points: a disc of the pen's width and the point radius, in paper millimetres. The tool's
// own points (a pattern's dots) never bound a region.
void IndexBuilder::Points() {
    for (int32_t i = 0; i < std::min(jg_.EntPntN, att_.OwnPntFrom); ++i) {
        const TJwwEntPnt& e = jg_.EntPnt[size_t(i)];
        if (!Plain(e.att) || !PrintsBlack(print_, e.att)) continue;
        const double f = Factor(e.att.LGrp);
        const double w = e.att.Wid != 0 ? e.att.Wid * 0.01 : att_.GetAttrColwid(e.att.Col);
        const double r = w / 2 + att_.GetAttrColten(e.att.Col);
        if (r > 0) Add(MakeArc(e.px * f, e.py * f, r * k_, 1, 0, 0, kTwoPi), kEntPnt, i);
    }
}

void IndexBuilder::Marks() {
    for (int32_t i = 0; i < jg_.EntMarkN; ++i) {
        const TJwwEntMark& e = jg_.EntMark[size_t(i)];
        if (Plain(e.att) && PrintsBlack(print_, e.att)) Mark(e, i);
    }
}

// A mark's outline: sizes in paper millimetres around its point, turned and scaled.
void IndexBuilder::Mark(const TJwwEntMark& e, int32_t i) {
    const double f = Factor(e.att.LGrp);
    const double x = e.px * f, y = e.py * f, ang = e.ang * kDeg;
    // A factor of zero or below counts as 1; the mark would otherwise shrink to a point or be
    // mirrored.
    const double bai = e.bai <= 1e-10 ? 1 : e.bai;
    const double ca = std::cos(ang), sa = std::sin(ang);
    // Scales the offset (u, v), turns it and adds it to the mark's point. With an angle of 90
    // degrees, bai = 2 and k_ = 1, at(1, 0) lies 2 above the point.
    auto at = [&](double u, double v) {
        return GeoPoint{x + (ca * u - sa * v) * bai * k_, y + (sa * u + ca * v) * bai * k_};
    };
    auto polar = [&](double r, double deg) {
        return at(r * std::cos(deg * kDeg), r * std::sin(deg * kDeg));
    };
    auto line = [&](GeoPoint a, GeoPoint b) { Segment(a, b, kEntMark, i); };
    // Unlike at, this does not apply bai, so callers multiply the radius by it themselves.
    auto circle = [&](double r) { Add(MakeArc(x, y, r * k_, 1, 0, 0, kTwoPi), kEntMark, i); };
    constexpr double h = 1.25, len = 7.5, arcR = 1.25 * std::numbers::sqrt2;
    switch (e.cod) {
        // Code 0 draws nothing, whereas a code not listed here gets the circle of the default
        // case.
        case 0:
            break;
        case 1:
        case 6:
        case 11:
            Polygon({at(0, 0), at(-len, h), at(-len, -h)}, kEntMark, i);
            break;
        case 2:
        case 5:
        case -5:
            Polygon({at(-h, -h), at(h, -h), at(h, h), at(-h, h)}, kEntMark, i);
            break;
        // Two quarter arcs that meet in the mark's point and form an S: the first runs from (arcR,
        // arcR) to (0, 0), the second from (-arcR, -arcR) to (0, 0). The mark's angle goes in as
        // the tilt, so the parameter angles stay fixed.
        case 8: {
            const GeoPoint c1 = at(arcR, 0), c2 = at(-arcR, 0);
            Add(MakeArc(c1.x, c1.y, arcR * bai * k_, 1, ang, 90 * kDeg, 90 * kDeg), kEntMark, i);
            Add(MakeArc(c2.x, c2.y, arcR * bai * k_, 1, ang, 270 * kDeg, 90 * kDeg), kEntMark, i);
            break;
        }
        case 9:
            line(at(0, 0), at(-len, h));
            line(at(0, 0), at(-len, -h));
            break;
        case 10:
            line(polar(2.5, 45), polar(2.5, 225));
            break;
        case -1:
            line(at(0, h), at(0, -h));
            line(polar(h, 30), polar(h, 210));
            line(polar(h, 150), polar(h, 330));
            break;
        case -3:
            circle(att_.GetAttrColwid(e.att.Col) * bai);
            break;
        case -4:
            line(at(0, h), at(0, -h));
            line(at(-h, 0), at(h, 0));
            break;
        case -6: {
            // Corners 5/3 from the centre make a triangle 1.5 * 5/3 = 2.5 high, as high as the
            // square above.
            constexpr double r = 5.0 / 3.0;
            Polygon({polar(r, 90), polar(r, 210), polar(r, 330)}, kEntMark, i);
            break;
        }
        case -7:
            line(polar(h, 45), polar(h, 225));
            line(polar(h, 135), polar(h, 315));
            break;
        default:
            circle(h * bai);
            break;
    }
}

// A text's box, grown by the margin, bounds like a closed outline.
void IndexBuilder::TextBox(const TJwwEntText& t, int32_t yn, int32_t no) {
    GeoPoint c[4];
    if (!TextBoxCorners(jg_, t.att.LGrp, t, kTextBoxMargin, c)) return;
    std::array<GeoPoint, 4> box;
    for (size_t j = 0; j < 4; ++j) box[j] = {c[j].x * k_, c[j].y * k_};
    // The box is read back from its edges' first corners: all four, or none.
    const size_t first = prims_.size();
    for (size_t j = 0; j < 4; ++j) Segment(box[j], box[(j + 1) % 4], yn, no, true);
    if (prims_.size() == first + 4)
        textFirst_.push_back(int32_t(first));
    else
        prims_.resize(first);
}

void IndexBuilder::ImageFrame(const TJwwEntText& e, int32_t i) {
    std::u16string path;
    double w = 0, h = 0;
    ParseImageRef(e.st, path, w, h);
    const double s = LGrpDivisor(jg_, e.att.LGrp);
    // The corner is a drawing position and is divided by the scale; width and height are paper
    // sizes and take only k_. The edges are not flagged as text, so an image bounds like any
    // outline.
    const double xa = e.x1 / s * k_, ya = e.y1 / s * k_, xb = xa + w * k_, yb = ya + h * k_;
    Polygon({{xa, ya}, {xb, ya}, {xb, yb}, {xa, yb}}, kEntText, i);
}

// Texts: image frames, and the boxes of the others.
void IndexBuilder::Texts() {
    // Four edges a box: room for them at once, not by doubling past a million labels.
    const size_t need = prims_.size() + 4 * size_t(std::max(jg_.EntTextN, 0));
    if (need > prims_.capacity()) prims_.reserve(need);
    textFirst_.reserve(textFirst_.size() + size_t(std::max(jg_.EntTextN, 0)));
    for (int32_t i = 0; i < jg_.EntTextN; ++i) {
        const TJwwEntText& e = jg_.EntText[size_t(i)];
        if (!Plain(e.att) || !PrintsBlack(print_, e.att)) continue;
        if (IsImageRef(e.st))
            ImageFrame(e, i);
        else
            TextBox(e, kEntText, i);
    }
}

// Dimensions: the line like a line, the figure like a text.
void IndexBuilder::Dimensions() {
    for (int32_t i = 0; i < jg_.EntDimN; ++i) {
        const TJwwEntDim& e = jg_.EntDim[size_t(i)];
        // A hidden dimension drops out whole. After that, line and figure are tested by their own
        // attributes, so one can enter without the other; only the figure has to print black.
        if (Hidden(e.att)) continue;
        const TJwwEntAttr& la = e.lin.att;
        if (!Hidden(la) && !(!hojo_ && (la.Ltp == 9 || la.Col == 9))) {
            const double f = Factor(la.LGrp);
            Segment({e.lin.x1 * f, e.lin.y1 * f}, {e.lin.x2 * f, e.lin.y2 * f}, kEntDim, i);
        }
        const TJwwEntText& t = e.txt;
        if ((!hojo_ && t.att.Col == 9) || !PrintsBlack(print_, t.att) || Hidden(t.att)) continue;
        TextBox(t, kEntDim, i);
    }
}

// Solids: their outlines. The tool's own (a colour fill) never bound a region.
void IndexBuilder::Solids() {
    EachSolid(jg_.EntSld2, jg_.EntSld2N, [&](const TJwwEntSld2& e, int32_t i, double f) {
        Segment({e.x1 * f, e.y1 * f}, {e.x2 * f, e.y2 * f}, kEntSld2, i);
    });
    const int32_t sld3 = std::min(jg_.EntSld3N, att_.OwnSld3From);
    const int32_t sld4 = std::min(jg_.EntSld4N, att_.OwnSld4From);
    EachSolid(jg_.EntSld3, sld3, [&](const TJwwEntSld3& e, int32_t i, double f) {
        Polygon({{e.x1 * f, e.y1 * f}, {e.x2 * f, e.y2 * f}, {e.x3 * f, e.y3 * f}}, kEntSld3, i);
    });
    EachSolid(jg_.EntSld4, sld4, [&](const TJwwEntSld4& e, int32_t i, double f) {
        Polygon({{e.x1 * f, e.y1 * f},
                 {e.x2 * f, e.y2 * f},
                 {e.x3 * f, e.y3 * f},
                 {e.x4 * f, e.y4 * f}},
                kEntSld4, i);
    });
}

// Arc solids: the arc, and the straight edges that close it as the fill closes it.
void IndexBuilder::ArcSolid(const TJwwEntSldC& e, int32_t yn, int32_t i, bool outlineOnly) {
    const double f = Factor(e.att.LGrp);
    const double cx = e.cx * f, cy = e.cy * f, r = e.cr * f;
    // fl selects how the arc is closed: 100 is the whole ellipse, whose start and sweep are
    // ignored, 5 the chord, 0 two edges to the centre, other values two edges to the crossing of
    // the end tangents.
    if (std::fabs(e.fl - 100) < 1e-12) {
        Add(MakeArc(cx, cy, r, e.he, e.ka, 0, kTwoPi), yn, i);
        return;
    }
    // The angles of solids are used as radians as they stand, while those of arcs and marks are
    // converted from degrees.
    const GeoPrim a = MakeArc(cx, cy, r, e.he, e.ka, e.sa, e.da);
    Add(a, yn, i);
    if (outlineOnly) return;
    const GeoPoint p = ArcPointAt(a, e.sa), q = ArcPointAt(a, e.sa + e.da);
    if (std::fabs(e.fl - 5) < 1e-12) {
        Segment(q, p, yn, i);
        return;
    }
    GeoPoint m{cx, cy};
    if (std::fabs(double(e.fl)) >= 1e-12) {
        // Directions at right angles to the radii at both ends. For r = 1 about the origin, start
        // 0 and a quarter turn, the lines are x = 1 and y = 1, and m becomes (1, 1). If
        // GetCrossPoint returns 0, m stays at the centre.
        const double ta = e.sa + e.ka + std::numbers::pi / 2;
        const double tb = e.sa + e.da + e.ka - std::numbers::pi / 2;
        double px = 0, py = 0;
        if (GetCrossPoint(px, py, p.x, p.y, p.x + 10 * std::cos(ta), p.y + 10 * std::sin(ta), q.x,
                          q.y, q.x + 10 * std::cos(tb), q.y + 10 * std::sin(tb)) != 0)
            m = {px, py};
    }
    Segment(q, m, yn, i);
    Segment(m, p, yn, i);
}

void IndexBuilder::ArcSolids() {
    EachSolid(jg_.EntSldC, jg_.EntSldCN,
              [&](const TJwwEntSldC& e, int32_t i, double) { ArcSolid(e, kEntSldC, i, false); });
    EachSolid(jg_.EntSldE, jg_.EntSldEN,
              [&](const TJwwEntSldC& e, int32_t i, double) { ArcSolid(e, kEntSldE, i, true); });
}

// Rings: the outer and inner arcs and the straight ends between them.
void IndexBuilder::Ring(const TJwwEntSldD& e, int32_t yn, int32_t i, bool even) {
    const double f = Factor(e.att.LGrp);
    const double cx = e.cx * f, cy = e.cy * f, r = e.cr * f, ri = e.ri * f;
    double innerFlat = e.he;
    // Chooses the inner flatness so that the ring is equally wide on both axes. With cr = 10, he =
    // 0.5 and ri = 8 it is -5 / 8 + 1 = 0.375; the inner half axis is 3, which is 2 less than the
    // outer 5, just as 8 is 2 less than 10.
    if (even) innerFlat = e.ri == 0 ? 1 : (e.cr * e.he - e.cr) / e.ri + 1;
    const GeoPrim outer = MakeArc(cx, cy, r, e.he, e.ka, e.sa, e.da);
    const GeoPrim inner = MakeArc(cx, cy, ri, innerFlat, e.ka, e.sa, e.da);
    Add(outer, yn, i);
    if (ri != 0) Add(inner, yn, i);
    const GeoPoint p = ArcPointAt(outer, e.sa), q = ArcPointAt(outer, e.sa + e.da);
    // Without an inner radius the ends run to the centre and the ring becomes a sector.
    const GeoPoint pi = ri != 0 ? ArcPointAt(inner, e.sa) : GeoPoint{cx, cy};
    const GeoPoint qi = ri != 0 ? ArcPointAt(inner, e.sa + e.da) : GeoPoint{cx, cy};
    Segment(p, pi, yn, i);
    Segment(q, qi, yn, i);
}

void IndexBuilder::Rings() {
    EachSolid(jg_.EntSldO, jg_.EntSldON,
              [&](const TJwwEntSldD& e, int32_t i, double) { Ring(e, kEntSldO, i, false); });
    EachSolid(jg_.EntSldG, jg_.EntSldGN,
              [&](const TJwwEntSldD& e, int32_t i, double) { Ring(e, kEntSldG, i, true); });
}

}   // namespace

void EntityIndex::Build(const TJGdata& jg, const TgraAttribute& att, double toDrawing) {
    Clear();
    toDrawing_ = toDrawing;
    // Room for the most primitives each kind makes (the rare mark with three lines aside),
    // taken once: growing by doubling would copy and touch fresh pages over and over.
    // Room never used is never touched.
    const auto n = [](int32_t count) { return size_t(std::max(count, 0)); };
    const size_t texts = n(jg.EntTextN) + n(jg.EntDimN);
    prims_.reserve(n(jg.EntLineN) + n(jg.EntCircN) + n(jg.EntArcN) + n(jg.EntPntN) +
                   4 * n(jg.EntMarkN) + 4 * texts + n(jg.EntDimN) + n(jg.EntSld2N) +
                   3 * n(jg.EntSld3N) + 4 * n(jg.EntSld4N) + 3 * n(jg.EntSldCN) + n(jg.EntSldEN) +
                   4 * (n(jg.EntSldON) + n(jg.EntSldGN)));
    textFirst_.reserve(texts);
    IndexBuilder b(jg, att, toDrawing, prims_, textFirst_);
    b.Lines(0, jg.EntLineN);
    b.CirclesAndArcs();
    b.Points();
    b.Marks();
    b.Texts();
    b.Dimensions();
    b.Solids();
    b.ArcSolids();
    b.Rings();
    built_ = int32_t(prims_.size());
    MakeGrid();
}

void EntityIndex::SyncLines(const TJGdata& jg, const TgraAttribute& att, int32_t firstChanged) {
    const int32_t kept = std::max(firstChanged, 0);
    lineLimit_ = std::min(lineLimit_, kept);
    size_t out = size_t(built_);
    for (size_t i = size_t(built_); i < prims_.size(); ++i)
        if (prims_[i].no < kept) prims_[out++] = prims_[i];
    prims_.resize(out);
    IndexBuilder(jg, att, toDrawing_, prims_, textFirst_).Lines(kept, jg.EntLineN);
    // Without a grid to hang them on, or once they outnumber the rest: anew.
    const size_t added = prims_.size() - size_t(built_);
    if (nx_ == 0 || added > std::max<size_t>(4096, size_t(built_))) {
        Build(jg, att, toDrawing_);
        return;
    }
    if (!FillCells(added_, built_, int32_t(prims_.size()))) {
        Build(jg, att, toDrawing_);
        return;
    }
    for (size_t i = size_t(built_); i < prims_.size(); ++i) {
        const GeoPrim& p = prims_[i];
        box_ = {std::min(box_[0], p.bx1), std::min(box_[1], p.by1), std::max(box_[2], p.bx2),
                std::max(box_[3], p.by2)};
    }
    stamp_.assign(prims_.size(), 0);
    epoch_ = 0;
}

void EntityIndex::MakeGrid() {
    ClearLists(base_.start, base_.items, base_.large);
    ClearLists(added_.start, added_.items, added_.large);
    nx_ = ny_ = 0;
    stamp_.assign(prims_.size(), 0);
    epoch_ = 0;
    if (prims_.empty()) return;
    // The box of the ordinary primitives; a cell for every few of them.
    double x1 = prims_[0].bx1, y1 = prims_[0].by1, x2 = prims_[0].bx2, y2 = prims_[0].by2;
    double reach = 0;   // the primitives' boxes' widths and heights together
    for (const GeoPrim& p : prims_) {
        x1 = std::min(x1, p.bx1), y1 = std::min(y1, p.by1);
        x2 = std::max(x2, p.bx2), y2 = std::max(y2, p.by2);
        reach += (p.bx2 - p.bx1) + (p.by2 - p.by1);
    }
    box_ = {x1, y1, x2, y2};
    const double w = std::max(x2 - x1, 1e-9), h = std::max(y2 - y1, 1e-9);
    const double target =
        std::clamp(double(prims_.size()) / 2, 1.0, double(kMaxCellsPerSide) * kMaxCellsPerSide);
    cell_ = std::sqrt(w * h / target);
    cell_ = std::max({cell_, w / kMaxCellsPerSide, h / kMaxCellsPerSide});
    // A segment passes about (width + height) / cell + 1 cells: cells large enough that all
    // of them stay within half the entries allowed, so one pass mostly does.
    const double room = double(kMaxCellItems) / 2 - double(prims_.size());
    if (room > 0) cell_ = std::max(cell_, reach / room);
    if (!(cell_ > 0) || !std::isfinite(cell_)) cell_ = 1;
    ox_ = x1, oy_ = y1;
    for (;;) {
        // Clamped as reals: a side of 1e300 over a cell of 1 is no int.
        auto cells = [&](double side) {
            const double n = std::floor(side / cell_);
            return n >= 0 && n < kMaxCellsPerSide ? int(n) + 1 : n >= 0 ? kMaxCellsPerSide + 1 : 1;
        };
        nx_ = cells(w);
        ny_ = cells(h);
        if (FillCells(base_, 0, int32_t(prims_.size())) || (nx_ == 1 && ny_ == 1)) break;
        cell_ *= 2;
    }
}

bool EntityIndex::FillCells(CellLists& lists, int32_t from, int32_t to) const {
    const int64_t cells = int64_t(nx_) * ny_;
    const int64_t largeCells = std::max<int64_t>(64, cells / 16);
    lists.large.clear();
    std::vector<int32_t>& count = lists.start;
    count.assign(size_t(cells) + 1, 0);
    // Entries counted so far; the count stops past the limit (a single cell has none).
    int64_t total = 0;
    const int64_t limit = cells > 1 ? kMaxCellItems : INT64_MAX;
    auto each = [&](auto&& f) {
        for (int32_t i = from; i < to && total <= limit; ++i) {
            const GeoPrim& p = prims_[size_t(i)];
            int cx1, cy1, cx2, cy2;
            CellRange(p.bx1, p.by1, p.bx2, p.by2, cx1, cy1, cx2, cy2);
            if (p.kind == GeoPrim::Segment && cx2 > cx1 && cy2 > cy1) {
                // A slanted segment goes into the cells it passes, column by column, not into
                // every cell of its box: many long slanted lines (hatches) would fill the grid.
                const bool ltr = p.x1 <= p.x2;
                const double xa = ltr ? p.x1 : p.x2, ya = ltr ? p.y1 : p.y2;
                const double xb = ltr ? p.x2 : p.x1, yb = ltr ? p.y2 : p.y1;
                const double slope = (yb - ya) / (xb - xa), pad = cell_ * 1e-6;
                // The first and last columns hold what lies beyond the grid's sides too.
                for (int cx = cx1; cx <= cx2; ++cx) {
                    const double lo = cx == cx1 ? xa : std::max(xa, ox_ + cx * cell_ - pad);
                    const double hi = cx == cx2 ? xb : std::min(xb, ox_ + (cx + 1) * cell_ + pad);
                    const double y1 = ya + slope * (lo - xa), y2 = ya + slope * (hi - xa);
                    const int r1 = CellOf(std::min(y1, y2) - pad, oy_, ny_);
                    const int r2 = CellOf(std::max(y1, y2) + pad, oy_, ny_);
                    for (int cy = r1; cy <= r2; ++cy) f(i, int64_t(cy) * nx_ + cx);
                }
                continue;
            }
            if (int64_t(cx2 - cx1 + 1) * (cy2 - cy1 + 1) > largeCells) {
                f(i, -1);
                continue;
            }
            for (int cy = cy1; cy <= cy2; ++cy)
                for (int cx = cx1; cx <= cx2; ++cx) f(i, int64_t(cy) * nx_ + cx);
        }
    };
    each([&](int32_t i, int64_t c) {
        if (c < 0) {
            lists.large.push_back(i);
        } else {
            ++count[size_t(c) + 1];
            ++total;
        }
    });
    if (total > limit) {
        ClearLists(lists.start, lists.items, lists.large);
        return false;
    }
    for (size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
    lists.items.resize(size_t(count.back()));
    // Filled from each cell's start on, which leaves start[c] at the next cell's start.
    each([&](int32_t i, int64_t c) {
        if (c >= 0) lists.items[size_t(count[size_t(c)]++)] = i;
    });
    for (size_t c = count.size() - 1; c > 0; --c) count[c] = count[c - 1];
    count[0] = 0;
    return true;
}

int EntityIndex::CellOf(double v, double o, int n) const {
    // Compared as a double before the conversion, because a value too large for int must not be
    // converted. In a grid of 10 cells, 12.4 gives 9 and -3 gives 0.
    const double c = std::floor((v - o) / cell_);
    if (!(c >= 0)) return 0;   // NaN too
    return c >= n - 1 ? n - 1 : int(c);
}

// Clamping leaves no range that can fail, so the result is always true and callers ignore it.
bool EntityIndex::CellRange(double x1, double y1, double x2, double y2, int& cx1, int& cy1,
                            int& cx2, int& cy2) const {
    cx1 = CellOf(x1, ox_, nx_), cx2 = CellOf(x2, ox_, nx_);
    cy1 = CellOf(y1, oy_, ny_), cy2 = CellOf(y2, oy_, ny_);
    return true;
}

namespace {

// True when segment p meets the box (the part of it within the box is not empty).
bool SegmentMeetsBox(const GeoPrim& p, double x1, double y1, double x2, double y2) {
    // Narrows the stretch t0 to t1 of the segment side by side and stops once it is empty. From
    // (0, 0) to (10, 10) against the box (6, 0) to (8, 2): x leaves 0.6 to 0.8, but y demands t <=
    // 0.2, so the segment misses although the boxes overlap.
    double t0 = 0, t1 = 1;
    // Keeps the parameters t with q t <= r.
    auto clip = [&](double q, double r) {
        // The segment runs parallel to this side, or has no length: it is within for every t or
        // for none.
        if (q == 0) return r >= 0;
        const double t = r / q;
        if (q < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    const double dx = p.x2 - p.x1, dy = p.y2 - p.y1;
    return clip(-dx, p.x1 - x1) && clip(dx, x2 - p.x1) && clip(-dy, p.y1 - y1) &&
           clip(dy, y2 - p.y1);
}

}   // namespace

const std::vector<int32_t>& EntityIndex::Query(double x1, double y1, double x2, double y2) const {
    result_.clear();
    if (nx_ == 0) return result_;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Beside every primitive: the edge cells, which also hold what reaches beyond the grid,
    // may hold many.
    if (x2 < box_[0] || x1 > box_[2] || y2 < box_[1] || y1 > box_[3]) {
        ++examined_;
        return result_;
    }
    if (++epoch_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        epoch_ = 1;
    }
    size_t examined = 0;
    auto take = [&](int32_t i) {
        ++examined;
        const GeoPrim& p = prims_[size_t(i)];
        if (stamp_[size_t(i)] == epoch_) return;
        stamp_[size_t(i)] = epoch_;
        if (p.bx2 < x1 || p.bx1 > x2 || p.by2 < y1 || p.by1 > y2) return;
        if (p.kind == GeoPrim::Segment && !SegmentMeetsBox(p, x1, y1, x2, y2)) return;
        if (i < built_ && p.yn == kEntLine && p.no >= lineLimit_) return;   // undone since
        result_.push_back(i);
    };
    int cx1, cy1, cx2, cy2;
    CellRange(x1, y1, x2, y2, cx1, cy1, cx2, cy2);
    for (const CellLists* lists : {&base_, &added_}) {
        if (lists->start.empty()) continue;
        for (const int32_t i : lists->large) take(i);
        for (int cy = cy1; cy <= cy2; ++cy)
            for (int cx = cx1; cx <= cx2; ++cx) {
                const size_t c = size_t(int64_t(cy) * nx_ + cx);
                for (int32_t j = lists->start[c]; j < lists->start[c + 1]; ++j)
                    take(lists->items[size_t(j)]);
            }
    }
    examined_ += examined + 1;   // a query that finds nothing is work too
    return result_;
}
