// The box a text keeps free of hatch lines: the glyph cells the text drawer lays out.
#include <algorithm>
#include <cmath>
#include <utility>

#include "drawing/drawing_units.h"
#include "drawing/entity_index.h"
#include "drawing/jgdata.h"
#include "render/image_ref.h"
#include "render/text_draw.h"
#include "util/geometry.h"
#include "util/text_unit.h"

namespace {

// Glyph cells in a text line's frame: u along it from the first pen position, v across it.
struct CellSpan {
    double u1 = HUGE_VAL, u2 = -HUGE_VAL, v1 = HUGE_VAL, v2 = -HUGE_VAL;
    void Add(double ua, double ub, double va, double vb) {
        u1 = std::min(u1, ua), u2 = std::max(u2, ub);
        v1 = std::min({v1, va, vb}), v2 = std::max({v2, va, vb});
    }
};

// A run laid out as the run drawer does from u: glyphs h high (below the line when negative)
// v above it, full width w, spacing d.
void RunCells(CellSpan& span, std::u16string_view t, double u, double v, double h, double w,
              double d) {
    for (size_t i = 0; i < t.size(); i += size_t(GlyphLenAt(t, i))) {
        const bool half = IsHankakuGlyphAt(t, i);
        span.Add(u, u + (half ? w / 2 : w), v, v + h);
        u += half ? (w + d) / 2 : w + d;
    }
}

// One-glyph markup effects by code letter "udonbBc": back by a share of the full width (for
// half- and full-width glyphs; none: the cursor moves on), up, height and width as parts.
constexpr double kBack[2][7] = {{0, 0, .125, .25, .125, .15, 0}, {0, 0, .25, .5, .25, .3, 0}};
constexpr double kUp[7] = {.5, 0, .25, 0, 0, 0, .25}, kHigh[7] = {.5, .5, .5, 1, 1, 1, .5};
constexpr double kWide[2][7] = {{1, 1, .5, 1, 1, 1, 1}, {.5, .5, .5, 1, 1, 1, .5}};

// The markup interpreter's walk, keeping only where glyphs go.
struct MarkupCells {
    CellSpan& span;
    const double H, W, D;
    bool on = true;
    int effect = 0, prev = 0;
    double x = 0;
    std::u16string run;

    void Walk(std::u16string_view t);
    void Code(std::u16string_view t, char16_t c, size_t& i);
    size_t GlyphWithEffect(std::u16string_view t, size_t i, std::u16string_view glyph);
    void DrawRun() {
        RunCells(span, run, x, 0, H, W, D);
        x += GetHankakuCount(run) * (W + D) / 2;
        run.clear();
    }
    void Literal(char16_t c) { run += u'^', run += c, prev = 1; }
};

// Returns the code units taken beyond the glyph.
size_t MarkupCells::GlyphWithEffect(std::u16string_view t, size_t i, std::u16string_view glyph) {
    const bool half = IsHankakuGlyphAt(t, i);
    const int code = std::exchange(effect, 0);
    std::u16string g(glyph);
    if (code == 8 && !half) {   // drawn with the code
        run += u"^w" + g;
        prev = 2;
        return 0;
    }
    double share = 0, up = .25, h = .5, w = .5, sp = 0;
    if (code == 8) {   // a small pair with the half-width glyph after it
        if (IsHankakuGlyphAt(t, i + 1)) g += t[i + 1];
        share = double(g.size()) / 8;
    } else {
        const int k = half ? 0 : 1, j = code - 1;
        share = kBack[k][j], up = kUp[j], h = kHigh[j], w = kWide[k][j], sp = D;
    }
    const double back = share == 0 ? 0 : prev * D / 2 + prev * W / 4 + share * W;
    RunCells(span, g, x - back, up * std::fabs(H), h * H, w * W, sp);
    if (share == 0) x += (W + D) / 2;
    prev = half ? 1 : 2;
    return g.size() - glyph.size();
}

void MarkupCells::Code(std::u16string_view t, char16_t c, size_t& i) {
    const bool more = i < t.size();
    const size_t e = std::u16string_view(u"udonbBcw").find(c);
    effect = 0;
    if (c == u'$' && !more) {
        run += u"^$", prev = 1;
    } else if (c == u'$' && (t[i] < u'1' || t[i] > u'9')) {
        Literal(u'$'), run += t[i++];
    } else if (c == u'$' || c == u'\\') {   // a pen number; a face after the backslash
        i += more;
        DrawRun();
    } else if (std::u16string_view(u"!/_-#%&*").find(c) != t.npos) {
        DrawRun();
        on = c != u'*';
    } else if (e != t.npos && more && t[i] != u'^') {
        effect = int(e) + 1;
        DrawRun();
    } else {
        Literal(c);
    }
}

void MarkupCells::Walk(std::u16string_view t) {
    for (size_t i = 0; i < t.size();) {
        const std::u16string_view glyph = t.substr(i, size_t(GlyphLenAt(t, i)));
        if (glyph == u"^" && i + 1 == t.size()) {
            run += u'^';
            break;
        }
        if (glyph == u"^") {
            const char16_t c = t[i + 1];
            i += 2;
            if (on) {
                Code(t, c, i);
            } else if (c == u'^') {
                DrawRun();
                on = true;
            } else {
                Literal(c);
            }
        } else if (effect != 0) {
            i += glyph.size() + GlyphWithEffect(t, i, glyph);
        } else {
            run += glyph;
            prev = IsHankakuGlyphAt(t, i) ? 1 : 2;
            i += glyph.size();
        }
    }
    DrawRun();
}

}   // namespace

bool TextBoxCorners(const TJGdata& jg, int32_t lgrp, const TJwwEntText& e, double margin,
                    GeoPoint corners[4]) {
    if (IsImageRef(e.st) || e.st.empty()) return false;
    const double s = LGrpDivisor(jg, lgrp);
    const bool vertical = e.no == 1;
    double L = GetStrWidth(e.st, e.mw, e.md), T = e.mh;
    if (vertical) std::swap(L, T);
    const int cc = e.cc >= 0 && e.cc <= 8 ? e.cc : 0;
    const double dx = -L / 2 * (cc % 3), dy = -T / 2 * (cc / 3), a0 = GetAngle(e.x2, e.y2);
    double X0 = e.x1 / s + RotPointX(dx, dy, 0, 0, a0), Y0 = e.y1 / s + RotPointY(dx, dy, 0, 0, a0);
    double X1 = X0 + e.x2 / s, Y1 = Y0 + e.y2 / s;
    const double H = vertical ? e.mw : e.mh;
    double W = vertical ? e.mh : e.mw, D = e.md, ang = GetAngle(X1 - X0, Y1 - Y0);
    std::u16string t = e.st;
    if (!(W >= 0)) {   // a negative width runs the text back from the end point
        W = -W, D = -D, ang += std::numbers::pi;
        std::swap(X0, X1), std::swap(Y0, Y1);
    }
    ApplyTrailingMarkers(t, W, D);
    // Special codes show what only the view knows (file name, date): the stored string stands.
    CellSpan span;
    if (D >= kPropBandLow && D <= kPropBandHigh) {
        // The font gives proportional advances, none over the full width.
        if (!t.empty()) span.Add(0, double(t.size()) * W, 0, H);
    } else if (t.find(u'^') == t.npos || t.starts_with(u"%%") || t.starts_with(u"&fs")) {
        RunCells(span, t, 0, 0, H, W, D);
    } else {
        MarkupCells{span, H, W, D}.Walk(t);
    }
    if (!(span.u1 <= span.u2)) return false;   // nothing left to draw
    const double us[4] = {span.u1 - margin, span.u2 + margin, span.u2 + margin, span.u1 - margin};
    const double vs[4] = {span.v1 - margin, span.v1 - margin, span.v2 + margin, span.v2 + margin};
    const double ca = std::cos(ang), sa = std::sin(ang);
    for (int i = 0; i < 4; ++i) {
        corners[i] = {X0 + ca * us[i] - sa * vs[i], Y0 + sa * us[i] + ca * vs[i]};
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) return false;
    }
    return true;
}

