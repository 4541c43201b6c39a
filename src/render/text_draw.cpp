/*
 * Draws a string as separate rotated glyphs, stepping a pen position along the text direction.
 * DrawTextStr is the entry: it replaces texts of unusable size by a line, normalises a negative
 * width, then lets the trailing markers and the special codes change text, width and spacing. Only
 * after that does it choose between fixed advance, proportional advance and the markup
 * interpreter, because the choice depends on the final spacing and text. DrawTextRun and
 * DrawTextProp pass each glyph to DrawTextChar, which clips it, builds the font and converts the
 * position to pixels.
 */
#include "render/text_draw.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "render/canvas.h"
#include "render/clipping.h"
#include "render/glyph_engine.h"
#include "render/markup.h"
#include "render/primitives.h"
#include "render/special_codes.h"
#include "render/view.h"
#include "util/geometry.h"
#include "util/text_unit.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Outside the 6 to 1000 pixel band (or practically zero) a size cannot make readable glyphs.
bool SizeOutOfRange(double v, double scale) {
    // Height and width may be negative, so the magnitude is tested. At 2 pixels per unit a height
    // of 2 gives 4 pixels and is out of range.
    const double a = std::fabs(v);
    return a < 1e-12 || a * scale < 6 || a * scale > 1000;
}

}   // namespace

int CellCountBeforeLast(std::u16string_view s) {
    if (s.empty()) return 0;
    return GetHankakuCount(s.substr(0, s.size() - 1));
}

int32_t RoundEven(double x) {
    // The processor's default rounding: ties to even.
    const double r = std::nearbyint(x);
    // The negated comparisons also catch NaN, which returns the lower limit. Both checks must
    // precede the cast, since converting an out-of-range double is undefined.
    if (!(r > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (!(r < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(r);
}

void ApplyTrailingMarkers(std::u16string& text, double& W, double& D) {
    const int n0 = GetHankakuCount(text);
    // Sum of the spacing after each glyph but the last, markers included. The branches below
    // spread this sum plus the width of the removed markers over the remaining gaps, so the text
    // keeps its overall length.
    double S = 0;
    bool dot = false, caret = false;
    int k = 0, c = 0;
    for (size_t i = 0; i < text.size();) {
        const int len = GlyphLenAt(text, i);
        const bool last = i + size_t(len) == text.size();
        const char16_t ch = text[i];
        const bool single = len == 1;
        if (!last) S += (single && IsHankakuUnit(ch)) ? D / 2 : D;
        if (single && ch == u'\uFF65' && last) {
            dot = true;
            caret = false;
        } else if (single && ch == u'\u30FB') {
            ++k;
            caret = false;
        } else if (single && ch == u'^') {
            c = 0;
            caret = true;
        } else if (single && ch >= u'1' && ch <= u'9' && caret) {
            c = ch - u'0';
            caret = false;
        } else {
            // Any ordinary glyph cancels the markers seen so far, so only those at the very end
            // count. "^12" is no marker, because the 2 resets what "^1" had set.
            dot = false;
            k = 0;
            c = 0;
            caret = false;
        }
        i += size_t(len);
    }
    // Handled first because this marker is the last unit. It adds half a character width, and S
    // carries that on to the next step, so "・･" adds one and a half.
    if (dot) {
        text.pop_back();
        const int m = CellCountBeforeLast(text);
        if (m > 0) {
            D = (W / 2 + S) / m * 2;
            S = W / 2 + S;
        }
    }
    if (k > 0) {
        text.erase(text.size() - std::min(text.size(), size_t(k)));
        const int m = CellCountBeforeLast(text);
        // With W = 4, no spacing, one marker and two cells before the last glyph, D becomes 4 / 2
        // * 2 = 4. Each cell then gains 2, together the width of the marker.
        if (m > 0) D = (k * W + S) / m * 2;
    }
    if (c > 0) {
        text.erase(text.size() - std::min(text.size(), size_t(2)));
        // Shrinks width and spacing by c cells out of the original n0, which includes the markers:
        // 10 cells and a digit of 4 give a factor of 0.6. If fewer than two cells would remain,
        // the marker is removed without scaling.
        if (n0 - c >= 2) {
            const double f = double(n0 - c) / n0;
            W *= f;
            D *= f;
        }
    }
}

void DrawTextStr(UnitGval& g, Canvas& cv, int32_t style, std::u16string_view face, double X0,
                 double Y0, double X1, double Y1, double H, double W, double D,
                 std::u16string_view text) {
    if (GetHankakuCount(text) == 0) return;
    if (SizeOutOfRange(H, g.VScale) || SizeOutOfRange(W, g.VScale)) {
        cv.Pen().width = 3;
        DrawLineW(g, cv, X0, Y0, X1, Y1);
        return;
    }
    double ang = GetAngle(X1 - X0, Y1 - Y0);
    // A negative width is drawn as a positive one from the other end: the text starts at the
    // former end point and runs half a turn round.
    if (!(W >= 0)) {
        W = -W;
        D = -D;
        ang += kPi;
        std::swap(X0, X1);
        std::swap(Y0, Y1);
    }
    std::u16string s(text);
    // Markers must go first, because a code is recognised only when it makes up the whole text.
    ApplyTrailingMarkers(s, W, D);
    const bool code = ApplySpecialCode(g, s, W, D);
    if (D >= kPropBandLow && D <= kPropBandHigh) {
        DrawTextProp(g, cv, style, face, X0, Y0, ang, H, W, s);
    } else if (code || s.find(u'^') == std::u16string::npos) {
        DrawTextRun(g, cv, style, face, X0, Y0, ang, H, W, D, s);
    } else {
        DrawTextMarkup(g, cv, style, face, X0, Y0, ang, H, W, D, s);
    }
}

void DrawTextRun(UnitGval& g, Canvas& cv, int32_t style, std::u16string_view face, double X,
                 double Y, double ang, double H, double W, double D, std::u16string_view text) {
    const double ca = std::cos(ang), sa = std::sin(ang);
    for (size_t i = 0; i < text.size();) {
        const int len = GlyphLenAt(text, i);
        const std::u16string_view glyph = text.substr(i, size_t(len));
        DrawTextChar(g, cv, style, face, X, Y, H, W, ang, glyph);
        // Half-width glyphs take half of both width and spacing: W = 4 and D = 1 advance 2.5
        // instead of 5.
        const double a = (len == 1 && IsHankakuUnit(glyph[0])) ? (W + D) / 2 : W + D;
        X += ca * a;
        Y += sa * a;
        i += size_t(len);
    }
}

void DrawTextProp(UnitGval& g, Canvas& cv, int32_t style, std::u16string_view face, double X,
                  double Y, double ang, double H, double W, std::u16string_view text) {
    const double r = W / H;
    std::u16string_view measureFace = face;
    if (measureFace.starts_with(u"@@")) measureFace.remove_prefix(2);
    GlyphFont mf;
    // Measuring at one fixed size keeps the advance independent of the zoom; only the ratio of cx
    // to cy is used. An extent of 200 by 400 with W = 4 advances 2.
    mf.height = -400;
    mf.face = std::u16string(measureFace);
    mf.weight = (style & kStyleBold) ? 700 : 400;
    mf.italic = (style & kStyleItalic) != 0;
    const double ca = std::cos(ang), sa = std::sin(ang);
    for (size_t i = 0; i < text.size();) {
        const int len = GlyphLenAt(text, i);
        const std::u16string_view glyph = text.substr(i, size_t(len));
        i += size_t(len);
        GlyphExtent ext{};
        if (g.Glyphs) ext = g.Glyphs->MeasureGlyph(mf, glyph);
        // A glyph the engine cannot measure takes no room rather than dividing by zero.
        const double adv = ext.cy != 0 ? double(ext.cx) / ext.cy * H * r : 0.0;
        DrawTextChar(g, cv, style, face, X, Y, H, adv, ang, glyph);
        X += ca * adv;
        Y += sa * adv;
    }
}

void DrawTextChar(UnitGval& g, Canvas& cv, int32_t style, std::u16string_view face, double X,
                  double Y, double H, double W, double ang, std::u16string_view glyph) {
    if (glyph.empty()) return;
    const double q = glyph.size() == 1 ? std::fabs(W) / 2 : std::fabs(W);
    const double ca = std::cos(ang), sa = std::sin(ang);
    double rx, ry;
    if (H >= 0) {
        // Moves from the bottom-left to the top-left corner, the reference point used from here
        // on; a negative H means the point is already there.
        rx = X - sa * H;
        ry = Y + ca * H;
    } else {
        H = -H;
        rx = X;
        ry = Y;
    }
    const double ux = ca * q, uy = sa * q;
    const double vx = sa * H, vy = -ca * H;
    // The glyph is skipped only when all four corners of its turned cell fail the clip test.
    if (ClipPoint(g, rx, ry) != 0 && ClipPoint(g, rx + ux, ry + uy) != 0 &&
        ClipPoint(g, rx + vx, ry + vy) != 0 && ClipPoint(g, rx + ux + vx, ry + uy + vy) != 0)
        return;

    GlyphFont f;
    f.height = RoundEven(std::fabs(H) * g.VScale);
    f.width = RoundEven(std::fabs(W) * g.VScale / 2);
    // Converts radians to tenths of a degree: a quarter turn gives 900.
    f.escapement = RoundEven(ang / kPi * 1800);
    f.orientation = 0;
    f.weight = (style & kStyleBold) ? 700 : 400;
    f.italic = (style & kStyleItalic) != 0;
    f.underline = (style & kStyleUnderline) != 0;
    f.strikeOut = (style & kStyleStrikeOut) != 0;
    f.charSet = (glyph.size() == 1 && IsHankakuUnit(glyph[0])) ? 1 : 77;
    if (face.starts_with(u"@@")) {
        face.remove_prefix(2);
        f.escapement += 1800;
        if (f.escapement >= 3600) f.escapement -= 3600;
        // The half turn would swing the glyph out of its cell, so the reference point moves to the
        // opposite corner, one width along and one height down.
        rx += ca * std::fabs(W) + std::cos(ang - kPi / 2) * std::fabs(H);
        ry += sa * std::fabs(W) + std::sin(ang - kPi / 2) * std::fabs(H);
    }
    f.face = std::u16string(face);

    cv.Brush().style = BrushStyle::Hollow;
    if (!g.Glyphs) return;
    const int32_t px = RoundEven((rx - g.VLeft) * g.VScale);
    // View Y grows upward and pixel rows grow downward, so the offset is subtracted from the view
    // height.
    const int32_t py = g.VHeight - RoundEven((ry - g.VBottom) * g.VScale);
    g.Glyphs->DrawGlyph(cv, f, px, py, cv.Pen().color, glyph);
}
