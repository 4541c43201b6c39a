/*
 * Repaints only the part of the preview that a change to the drawing touches. Each entity is
 * reduced to a box in view units, which PreviewBoxes keeps by kind and index, so scrolling or
 * zooming needs no new measuring. ReachOf turns the entities between two sets of counts into a
 * pixel box, Select lists the entities whose boxes meet such a box, and RedrawPreviewBox paints
 * those and copies the result. Boxes are rounded towards too large: an oversized one costs some
 * drawing, an undersized one would leave wrong pixels. Changed has to be called before reused
 * table slots are measured again.
 */
#include "drawing/preview_patch.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "drawing/drawing_units.h"
#include "drawing/entity_index.h"
#include "drawing/jgdata.h"
#include "render/image_ref.h"
#include "render/primitives.h"
#include "render/view.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Pixels an entity's drawing may stray beyond its geometry: rounding, a line's end, the
// pixel the view's cull keeps anyway.
constexpr double kPadPx = 6;

// A box that starts inverted, with l above r and b above t, so the first Add sets all four sides
// and a box nothing was added to stays recognisable. With unbounded set the sides no longer count
// and Measure stores the whole plane.
struct Reach {
    double l = std::numeric_limits<double>::infinity(), b = l, r = -l, t = -l;
    bool unbounded = false;
    void Add(double x, double y) {
        // std::min and std::max keep the old side when x is NaN, so without the flag a broken
        // coordinate would vanish unnoticed.
        if (!std::isfinite(x) || !std::isfinite(y)) unbounded = true;
        l = std::min(l, x), r = std::max(r, x), b = std::min(b, y), t = std::max(t, y);
    }
    // Two opposite corners are enough for the square around the disc. The callers pass rad without
    // a sign.
    void Disc(double x, double y, double rad) {
        if (!std::isfinite(rad)) unbounded = true;
        Add(x - rad, y - rad);
        Add(x + rad, y + rad);
    }
};

// A kind without a case counts as 0, which makes Select skip it, so a new DrawKind needs a case
// here, in CapacityOf and in Measurer::Of.
int32_t CountOf(const TJGdata& jg, DrawKind k) {
    switch (k) {
        case DrawKind::Line:
            return jg.EntLineN;
        case DrawKind::Circ:
            return jg.EntCircN;
        case DrawKind::Arc:
            return jg.EntArcN;
        case DrawKind::Pnt:
            return jg.EntPntN;
        case DrawKind::Mark:
            return jg.EntMarkN;
        case DrawKind::Text:
            return jg.EntTextN;
        case DrawKind::Dim:
            return jg.EntDimN;
        case DrawKind::Sld2:
            return jg.EntSld2N;
        case DrawKind::Sld3:
            return jg.EntSld3N;
        case DrawKind::Sld4:
            return jg.EntSld4N;
        case DrawKind::SldC:
            return jg.EntSldCN;
        case DrawKind::SldE:
            return jg.EntSldEN;
        case DrawKind::SldO:
            return jg.EntSldON;
        case DrawKind::SldG:
            return jg.EntSldGN;
        default:
            return 0;
    }
}

// The slots made so far, which can exceed CountOf: the hatch undo lowers only the count, and the
// entities behind it can still be read.
size_t CapacityOf(const TJGdata& jg, DrawKind k) {
    switch (k) {
        case DrawKind::Line:
            return jg.EntLine.capacity();
        case DrawKind::Circ:
            return jg.EntCirc.capacity();
        case DrawKind::Arc:
            return jg.EntArc.capacity();
        case DrawKind::Pnt:
            return jg.EntPnt.capacity();
        case DrawKind::Mark:
            return jg.EntMark.capacity();
        case DrawKind::Text:
            return jg.EntText.capacity();
        case DrawKind::Dim:
            return jg.EntDim.capacity();
        case DrawKind::Sld2:
            return jg.EntSld2.capacity();
        case DrawKind::Sld3:
            return jg.EntSld3.capacity();
        case DrawKind::Sld4:
            return jg.EntSld4.capacity();
        case DrawKind::SldC:
            return jg.EntSldC.capacity();
        case DrawKind::SldE:
            return jg.EntSldE.capacity();
        case DrawKind::SldO:
            return jg.EntSldO.capacity();
        case DrawKind::SldG:
            return jg.EntSldG.capacity();
        default:
            return 0;
    }
}

// The reach of one entity, in view units; as the view's cull measures it, and texts by
// their glyph cells with room to spare.
struct Measurer {
    const TJGdata& jg;
    const UnitGval& g;

    // Coordinates are divided by this to reach view units: with a divisor of 50, a drawing x of
    // 5000 lies at 100.
    double D(const TJwwEntAttr& a) const { return LGrpDivisor(jg, a.LGrp); }
    // The result is already in view units, so it is not divided by D. Factors below 1 do not
    // shrink it: a bai of 0.5 counts as 1, a bai of 3 triples the reach.
    double MarkReach(const TJwwEntAttr& a, double bai) const {
        const double pen = std::fabs(g.GraAtt.GetAttrColwid(a.Col)) +
                           std::fabs(g.GraAtt.GetAttrColten(a.Col)) + std::fabs(a.Wid * 0.01);
        return (10 + pen) * std::max(1.0, std::fabs(bai));
    }
    // xy holds x, y pairs and must have an even length, as the loop steps by two and ends only on
    // an exact match with end().
    void Points(Reach& r, const TJwwEntAttr& a, std::initializer_list<double> xy) const {
        const double d = D(a);
        for (auto it = xy.begin(); it != xy.end(); it += 2) r.Add(it[0] / d, it[1] / d);
    }
    void Ellipse(Reach& r, const TJwwEntAttr& a, double cx, double cy, double rad,
                 double he) const {
        const double d = D(a);
        // A full circle of the longer half axis covers every tilt and arc angle, so neither is
        // looked at. Radius 100 with divisor 50 reaches 2 for a flatness of 0.5 and 4 for a
        // flatness of 2.
        r.Disc(cx / d, cy / d, std::fabs(rad / d) * std::max(1.0, std::fabs(he)));
    }
    void Text(Reach& r, const TJwwEntText& e) const {
        if (IsImageRef(e.st)) {   // its frame: the corner in drawing units, the size in mm
            std::u16string path;
            double w = 0, h = 0;
            ParseImageRef(e.st, path, w, h);
            const double s = D(e.att);
            r.Add(e.x1 / s, e.y1 / s);
            // Only the corner is scaled: x1 = 5000 with s = 100 and w = 80 gives a frame from 50
            // to 130.
            r.Add(e.x1 / s + w, e.y1 / s + h);
            return;
        }
        // A special code shows a name or a date the stored string does not measure.
        if (!e.st.empty() && (e.st[0] == u'%' || e.st[0] == u'&')) {
            r.unbounded = true;
            return;
        }
        // The margin grows with the text's own size: mw 3, mh 3 and md 0 give 7.
        const double margin = 1 + std::fabs(e.mw) + std::fabs(e.mh) + std::fabs(e.md);
        GeoPoint c[4];
        if (!TextBoxCorners(jg, e.att.LGrp, e, margin, c)) {
            r.unbounded = true;   // drawn whatever the box, as the view's cull does
            return;
        }
        for (const GeoPoint& p : c) r.Add(p.x, p.y);
    }

    Reach Of(DrawKind k, size_t i) const {
        Reach r;
        switch (k) {
            case DrawKind::Line: {
                const auto& e = jg.EntLine[i];
                Points(r, e.att, {e.x1, e.y1, e.x2, e.y2});
                break;
            }
            case DrawKind::Circ: {
                const auto& e = jg.EntCirc[i];
                const double d = D(e.att);
                r.Disc(e.cx / d, e.cy / d, std::fabs(e.cr / d));
                break;
            }
            case DrawKind::Arc: {
                const auto& e = jg.EntArc[i];
                Ellipse(r, e.att, e.cx, e.cy, e.cr, e.he);
                break;
            }
            case DrawKind::Pnt: {
                const auto& e = jg.EntPnt[i];
                const double d = D(e.att);
                r.Disc(e.px / d, e.py / d, MarkReach(e.att, 1));
                break;
            }
            case DrawKind::Mark: {
                const auto& e = jg.EntMark[i];
                const double d = D(e.att);
                r.Disc(e.px / d, e.py / d, MarkReach(e.att, e.bai));
                break;
            }
            case DrawKind::Text:
                Text(r, jg.EntText[i]);
                break;
            case DrawKind::Dim: {
                const auto& e = jg.EntDim[i];
                // The line and the text are each scaled by their own att, not by the dimension's
                // e.att.
                Points(r, e.lin.att, {e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2});
                Text(r, e.txt);
                break;
            }
            case DrawKind::Sld2: {
                const auto& e = jg.EntSld2[i];
                Points(r, e.att, {e.x1, e.y1, e.x2, e.y2});
                break;
            }
            case DrawKind::Sld3: {
                const auto& e = jg.EntSld3[i];
                Points(r, e.att, {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3});
                break;
            }
            case DrawKind::Sld4: {
                const auto& e = jg.EntSld4[i];
                Points(r, e.att, {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4});
                break;
            }
            case DrawKind::SldC: {
                const auto& e = jg.EntSldC[i];
                Ellipse(r, e.att, e.cx, e.cy, e.cr, e.he);
                break;
            }
            case DrawKind::SldE: {
                const auto& e = jg.EntSldE[i];
                Ellipse(r, e.att, e.cx, e.cy, e.cr, e.he);
                break;
            }
            case DrawKind::SldO: {
                const auto& e = jg.EntSldO[i];
                // Either radius may be the larger one, so the outer edge is taken from both.
                Ellipse(r, e.att, e.cx, e.cy, std::max(std::fabs(e.cr), std::fabs(e.ri)), e.he);
                break;
            }
            case DrawKind::SldG: {
                const auto& e = jg.EntSldG[i];
                Ellipse(r, e.att, e.cx, e.cy, std::max(std::fabs(e.cr), std::fabs(e.ri)), e.he);
                break;
            }
            default:
                // Whatever cannot be measured is drawn every time rather than left out.
                r.unbounded = true;
        }
        return r;
    }
};

// Outward to float, so that a box never shrinks.
float Down(double v) {
    // The conversion rounds to nearest and may land above v: 0.1 becomes about 0.1000000015, and
    // the step down gives about 0.099999994.
    const float f = float(v);
    return double(f) > v ? std::nextafter(f, -kInf) : f;
}
float Up(double v) {
    const float f = float(v);
    return double(f) < v ? std::nextafter(f, kInf) : f;
}

// The box in view units a pixel box of `g` covers, grown by the pad.
struct ViewRange {
    double l, b, r, t;
    ViewRange(const UnitGval& g, const CanvasRect& px) {
        const double pad = kPadPx / g.VScale;
        // The inverse of PixX and PixY, which count rows from the view's bottom.
        l = g.VLeft + px.left / g.VScale - pad, r = g.VLeft + px.right / g.VScale + pad;
        t = g.VBottom + (g.VHeight - px.top) / g.VScale + pad;
        b = g.VBottom + (g.VHeight - px.bottom) / g.VScale - pad;
        // Far from the origin a float box is coarser than a pixel: grow by its step too.
        const double slack =
            1e-6 * std::max({std::fabs(l), std::fabs(r), std::fabs(b), std::fabs(t)});
        // At a coordinate of 1,000,000 this adds 1, while neighbouring floats there are 0.0625
        // apart.
        l -= slack, r += slack, b -= slack, t += slack;
    }
};

}   // namespace

// A snapshot of the counts; one taken before a change and one after it are what ReachOf compares.
EntityCounts EntityCounts::Of(const TJGdata& jg) {
    EntityCounts c;
    for (size_t k = 0; k < kDrawKinds; ++k) c.n[k] = CountOf(jg, DrawKind(k));
    return c;
}

void PreviewBoxes::Clear() {
    for (auto& b : boxes_) b.clear();
    jg_ = nullptr;
}

// `from` tells, for each kind, how many leading entities are unchanged. Their boxes stay and the
// later ones are dropped, to be measured anew on demand. Without this call a slot reused after an
// undo would keep the box of its former entity.
void PreviewBoxes::Changed(const EntityCounts& from) {
    for (size_t k = 0; k < kDrawKinds; ++k)
        if (size_t(std::max(from.n[k], 0)) < boxes_[k].size())
            boxes_[k].resize(size_t(std::max(from.n[k], 0)));
}

// Measures only the entities from the end of the stored boxes up to upTo. Stored boxes are not
// checked again, so an entity edited in place, or new pen widths in g.GraAtt, need Changed or
// Clear first.
void PreviewBoxes::Measure(const TJGdata& jg, const UnitGval& g, size_t kind, int32_t upTo) {
    // The drawing is recognised by its address alone.
    if (jg_ != &jg) {
        for (auto& b : boxes_) b.clear();
        jg_ = &jg;
    }
    std::vector<Box>& v = boxes_[kind];
    // upTo may lie beyond the current count, for entities just undone, but not beyond the slots
    // that exist.
    const size_t n = std::min(size_t(std::max(upTo, 0)), CapacityOf(jg, DrawKind(kind)));
    if (v.size() >= n) return;
    // Reserving exactly n would move all boxes at each small append; growing by half keeps that
    // rare.
    if (n > v.capacity()) v.reserve(std::max(n, v.capacity() + v.capacity() / 2));
    const Measurer m{jg, g};
    for (size_t i = v.size(); i < n; ++i) {
        const Reach r = m.Of(DrawKind(kind), i);
        // The negated comparisons also catch a reach nothing was added to. An infinite box meets
        // every query, so such an entity is always selected.
        if (r.unbounded || !(r.l <= r.r) || !(r.b <= r.t))
            v.push_back({-kInf, -kInf, kInf, kInf});
        else
            v.push_back({Down(r.l), Down(r.b), Up(r.r), Up(r.t)});
    }
}

// Gives the pixels touched by entities added or removed between the two counts, clipped to the
// view, or an empty box when no count differs.
CanvasRect PreviewBoxes::ReachOf(const TJGdata& jg, const UnitGval& g, const EntityCounts& from,
                                 const EntityCounts& to) {
    double l = std::numeric_limits<double>::infinity(), b = l, r = -l, t = -l;
    for (size_t k = 0; k < kDrawKinds; ++k) {
        // The order of the counts does not matter: from 120 to 100 and from 100 to 120 both cover
        // entities 100 to 119.
        const int32_t i0 = std::max(std::min(from.n[k], to.n[k]), 0);
        const int32_t i1 = std::max(from.n[k], to.n[k]);
        if (i1 <= i0) continue;
        Measure(jg, g, k, i1);
        const std::vector<Box>& v = boxes_[k];
        for (size_t i = size_t(i0); i < size_t(i1) && i < v.size(); ++i) {
            l = std::min(l, double(v[i].l)), r = std::max(r, double(v[i].r));
            b = std::min(b, double(v[i].b)), t = std::max(t, double(v[i].t));
        }
    }
    const int w = g.VWidth, h = g.VHeight;
    if (!(l <= r) || !(b <= t)) return {0, 0, 0, 0};
    // To pixels with the pad, clamped before converting so that far boxes cannot overflow.
    const double pad = kPadPx + 1;
    // Infinite sides end one pixel outside the view here, which keeps the conversion to int32_t in
    // range.
    auto col = [&](double x) { return std::clamp((x - g.VLeft) * g.VScale, -1.0, double(w) + 1); };
    auto row = [&](double y) {
        return std::clamp(h - (y - g.VBottom) * g.VScale, -1.0, double(h) + 1);
    };
    // Rows run downwards, so the top comes from t and the bottom from b. The right and bottom
    // edges are exclusive: a side at column 100 gives 93 on the left or 108 on the right.
    CanvasRect px{int32_t(std::floor(col(l) - pad)), int32_t(std::floor(row(t) - pad)),
                  int32_t(std::ceil(col(r) + pad)) + 1, int32_t(std::ceil(row(b) + pad)) + 1};
    px.left = std::max(px.left, 0), px.top = std::max(px.top, 0);
    px.right = std::min(px.right, w), px.bottom = std::min(px.bottom, h);
    if (px.right <= px.left || px.bottom <= px.top) return {0, 0, 0, 0};
    return px;
}

// Fills `out` with indices in ascending order within each kind, measuring missing boxes on the
// way.
void PreviewBoxes::Select(const TJGdata& jg, const UnitGval& g, const CanvasRect& box,
                          DrawSelection& out) {
    out.Clear();
    const ViewRange q(g, box);
    const float l = Down(q.l), b = Down(q.b), r = Up(q.r), t = Up(q.t);
    for (size_t k = 0; k < kDrawKinds; ++k) {
        const int32_t n = CountOf(jg, DrawKind(k));
        Measure(jg, g, k, n);
        const std::vector<Box>& v = boxes_[k];
        std::vector<int32_t>& sel = out.of[k];
        // After an undo more boxes than entities may be stored, and those beyond the count must
        // not be selected.
        const size_t m = std::min(size_t(std::max(n, 0)), v.size());
        for (size_t i = 0; i < m; ++i) {
            const Box& e = v[i];
            // Boxes that merely touch count as meeting.
            if (e.l <= r && e.r >= l && e.b <= t && e.t >= b) sel.push_back(int32_t(i));
        }
    }
}

// `sel` must name every entity that reaches into `box`, as Select finds them, since the box is
// cleared and anything not named disappears from it.
void RedrawPreviewBox(const TJGdata& jg, UnitGval& g, Canvas& target, Canvas& scratch,
                      const PreviewGrid& grid, const CanvasRect& box, const DrawSelection& sel) {
    const int w = target.Width(), h = target.Height();
    // Both canvases need the same size, because the box is copied to the same pixel position.
    if (scratch.Width() != w || scratch.Height() != h) scratch.Reshape(w, h);
    // The pen and brush as a full clear leaves them, the clear itself only in the box.
    const uint32_t back = uint32_t(g.GraAtt.GetBackColor()) & 0xFFFFFFu;
    scratch.Pen() = CanvasPen{.color = back};
    scratch.Brush() = {back, BrushStyle::Hollow};
    scratch.FillRect(box, back);
    DrawFrameAndGrid(jg, g, scratch, grid);
    // Selected entities are drawn whole and may run past the box, over remains of earlier calls;
    // this does no harm because only the box is copied to the target.
    jg.GLDrawALL(g, scratch, &sel);
    target.CopyRect(box.left, box.top, scratch, box);
}
