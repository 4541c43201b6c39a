/*
 * Draws one text with inline "^" codes by gathering glyphs into a run and sending the run out
 * whenever the drawing state is about to change. Walk splits the text and hands codes to Code,
 * which notes the change as pending and calls Flush; Flush draws the gathered run in the old
 * state, then applies the new one. Drawing a run moves the cursor X_, Y_ along the baseline.
 * One-glyph effects are placed from that cursor, so the run must be flushed before them.
 */
#include "render/markup.h"

#include <cmath>
#include <string>

#include "render/canvas.h"
#include "render/text_draw.h"
#include "render/view.h"

namespace {

// What Flush changes once the old run is out. RestoreColor is carried here too, though it sets pen
// and brush and leaves the face alone.
enum class FaceAction { None, RestoreColor, FixedFace, RestoreFace };

// Effect numbers in the order of their code letters.
constexpr std::u16string_view kEffectCodes = u"udonbBcw";

class MarkupWriter {
public:
    // The pen colour is read before any code can change it, so that "^%" can return to it.
    MarkupWriter(UnitGval& g, Canvas& cv, int32_t style, std::u16string_view face, double X,
                 double Y, double ang, double H, double W, double D)
        : g_(g),
          cv_(cv),
          base_(style),
          cur_(style),
          pend_(style),
          face_(face),
          startFace_(face),
          startColor_(cv.Pen().color),
          X_(X),
          Y_(Y),
          ang_(ang),
          H_(H),
          W_(W),
          D_(D),
          ca_(std::cos(ang)),
          sa_(std::sin(ang)) {}

    void Walk(std::u16string_view t);
    // The markup code c after "^" while markup is on; i is just past c and may move on.
    void Code(std::u16string_view t, char16_t c, size_t& i);

private:
    // Widths are counted in half-width units of (W + D) / 2: with W = 4 and D = 1, a run counted
    // as 3 moves the cursor 7.5. The run is cleared last because both the drawing and the count
    // read it.
    void DrawRun() {
        if (run_.empty()) return;
        DrawTextRun(g_, cv_, cur_, face_, X_, Y_, ang_, H_, W_, D_, run_);
        Advance(GetHankakuCount(run_) * (W_ + D_) / 2);
        run_.clear();
    }
    // Steps that markup-off's "^^" shares: draw, then take the pending style and pen.
    void FlushStyleAndPen() {
        // The gathered glyphs belong to the old style and colour, so they go out before either
        // changes.
        DrawRun();
        cur_ = pend_;
        if (pendPen_ > 0) {
            cv_.Pen().color = uint32_t(g_.GraAtt.GetAttrColcol(pendPen_));
            pendPen_ = 0;
        }
    }
    void Flush() {
        FlushStyleAndPen();
        switch (action_) {
            case FaceAction::RestoreColor:
                cv_.Pen().color = startColor_;
                cv_.Brush().color = startColor_;
                break;
            case FaceAction::FixedFace:
                face_ = u"ＭＳ ゴシック";
                break;
            case FaceAction::RestoreFace:
                face_ = startFace_;
                break;
            case FaceAction::None:
                break;
        }
        // Without this reset a later "^!" would repeat the action, for instance undoing a pen
        // colour chosen since a "^%".
        action_ = FaceAction::None;
    }
    void Advance(double a) {
        X_ += ca_ * a;
        Y_ += sa_ * a;
    }
    // Keeps a code that is not acted on as visible text, caret included.
    void Literal(char16_t c) {
        run_ += u'^';
        run_ += c;
        prev_ = 1;
    }
    // Draws glyph alone with the effect: back along the baseline from the cursor by
    // p·D/2 + p·W/4 + shareW·W, up by upH·|H|. Effects that sit at the cursor have no share.
    void DrawEffect(std::u16string_view glyph, double shareW, double upH, double h, double w,
                    double s) {
        // The first two terms of back lead from the cursor to the middle of the previous glyph,
        // the third is the effect's own share. With W = 4, D = 1 and p = 2, the middle lies 1 + 2
        // = 3 back; a share of 1/4 starts the glyph 4 back, so one 2 wide is centred there.
        const double p = prev_;
        const double back = shareW == 0 ? 0 : p * D_ / 2 + p * W_ / 4 + shareW * W_;
        // The size of H is used, so a negative height still shifts to the same side of the
        // baseline.
        const double up = upH * std::fabs(H_);
        const double px = X_ - ca_ * back - sa_ * up;
        const double py = Y_ - sa_ * back + ca_ * up;
        DrawTextRun(g_, cv_, cur_, face_, px, py, ang_, h, w, s, glyph);
    }
    // Returns the number of extra code units consumed.
    size_t GlyphWithEffect(std::u16string_view t, size_t i, std::u16string_view glyph, bool half);

    UnitGval& g_;
    Canvas& cv_;
    const int32_t base_;
    int32_t cur_, pend_;
    int32_t pendPen_ = 0;
    FaceAction action_ = FaceAction::None;
    int effect_ = 0;
    // Width of the last glyph in half-width units, 1 or 2; 0 until one has been taken.
    int prev_ = 0;
    bool on_ = true;
    std::u16string face_;
    const std::u16string startFace_;
    const uint32_t startColor_;
    std::u16string run_;
    double X_, Y_;
    const double ang_, H_, W_, D_, ca_, sa_;
};

size_t MarkupWriter::GlyphWithEffect(std::u16string_view t, size_t i, std::u16string_view glyph,
                                     bool half) {
    const double H = H_, W = W_, D = D_;
    size_t extra = 0;
    // Effects 1, 2 and 7 pass W here but W / 2 for full-width glyphs: both come out W / 2 wide,
    // hence the same advance. The others overlay the previous glyph and leave the cursor where it
    // is.
    if (half) {
        switch (effect_) {
            case 1:
                DrawEffect(glyph, 0, 0.5, H / 2, W, D);
                Advance((W + D) / 2);
                break;
            case 2:
                DrawEffect(glyph, 0, 0, H / 2, W, D);
                Advance((W + D) / 2);
                break;
            case 3:
                DrawEffect(glyph, 1.0 / 8, 0.25, H / 2, W / 2, D);
                break;
            case 4:
                DrawEffect(glyph, 1.0 / 4, 0, H, W, D);
                break;
            case 5:
                // Half the centring share of effect 4, so the glyph lands W / 8 right of centre
                // and overlaps the previous one slightly displaced.
                DrawEffect(glyph, 1.0 / 8, 0, H, W, D);
                break;
            case 6:
                DrawEffect(glyph, 0.15, 0, H, W, D);
                break;
            case 7:
                DrawEffect(glyph, 0, 0.25, H / 2, W, D);
                Advance((W + D) / 2);
                break;
            case 8: {
                std::u16string pair(glyph);
                const size_t j = i + glyph.size();
                // A second half-width unit joins the pair and is reported as extra, so that Walk
                // does not draw it again.
                if (GlyphLenAt(t, j) == 1 && IsHankakuUnit(t[j])) {
                    pair += t[j];
                    extra = 1;
                }
                DrawEffect(pair, pair.size() / 8.0, 0.25, H / 2, W / 2, 0);
                break;
            }
        }
        prev_ = 1;
    } else {
        switch (effect_) {
            case 1:
                DrawEffect(glyph, 0, 0.5, H / 2, W / 2, D);
                Advance((W + D) / 2);
                break;
            case 2:
                DrawEffect(glyph, 0, 0, H / 2, W / 2, D);
                Advance((W + D) / 2);
                break;
            case 3:
                DrawEffect(glyph, 1.0 / 4, 0.25, H / 2, W / 2, D);
                break;
            case 4:
                DrawEffect(glyph, 1.0 / 2, 0, H, W, D);
                break;
            case 5:
                DrawEffect(glyph, 0.25, 0, H, W, D);
                break;
            case 6:
                DrawEffect(glyph, 0.3, 0, H, W, D);
                break;
            case 7:
                DrawEffect(glyph, 0, 0.25, H / 2, W / 2, D);
                Advance((W + D) / 2);
                break;
            case 8:
                // A full-width glyph forms no pair: code and glyph go back into the run as plain
                // text.
                run_ += u"^w";
                run_ += glyph;
                break;
        }
        prev_ = 2;
    }
    effect_ = 0;
    return extra;
}

void MarkupWriter::Code(std::u16string_view t, char16_t c, size_t& i) {
    effect_ = 0;
    switch (c) {
        case u'!':
            pend_ |= 1;
            Flush();
            break;
        case u'/':
            pend_ |= 2;
            Flush();
            break;
        case u'_':
            pend_ |= 4;
            Flush();
            break;
        case u'-':
            pend_ |= 8;
            Flush();
            break;
        case u'$':
            if (i == t.size()) {
                run_ += u"^$";
                prev_ = 1;
                i = t.size();
            } else if (t[i] >= u'1' && t[i] <= u'9') {
                // Digits 1 to 9 only, as 0 in pendPen_ means no change; "^$0" stays as text.
                pendPen_ = t[i] - u'0';
                ++i;
                Flush();
            } else {
                Literal(u'$');
                run_ += t[i];
                ++i;
            }
            break;
        case u'#':
            pend_ = base_;
            Flush();
            break;
        case u'\\':
            // The unit after the backslash is consumed whatever it is, but only a quote selects
            // the fixed face.
            if (i < t.size()) {
                if (t[i] == u'"') action_ = FaceAction::FixedFace;
                ++i;
            }
            Flush();
            break;
        case u'&':
            action_ = FaceAction::RestoreFace;
            Flush();
            break;
        case u'%':
            pend_ = base_;
            action_ = FaceAction::RestoreColor;
            Flush();
            break;
        case u'*':
            on_ = false;
            Flush();
            break;
        default: {
            const size_t e = kEffectCodes.find(c);
            // The glyph must follow at once: "^u" at the end of the text or before another "^"
            // stays literal. The effect number is the letter's position plus one, u giving 1 and w
            // giving 8, so the order of kEffectCodes must match the cases in GlyphWithEffect.
            if (e != std::u16string_view::npos && i < t.size() && t[i] != u'^') {
                effect_ = int(e) + 1;
                Flush();
            } else {
                Literal(c);
            }
            break;
        }
    }
}

void MarkupWriter::Walk(std::u16string_view t) {
    size_t i = 0;
    while (i < t.size()) {
        const int len = GlyphLenAt(t, i);
        const std::u16string_view glyph = t.substr(i, size_t(len));
        if (len == 1 && t[i] == u'^') {
            // A lone caret at the end has no code letter and is drawn as itself.
            if (i + 1 == t.size()) {
                run_ += u'^';
                break;
            }
            const char16_t c = t[i + 1];
            i += 2;
            if (!on_) {
                // While markup is off, "^^" is the one code obeyed; it switches markup on and is
                // not drawn.
                if (c == u'^') {
                    FlushStyleAndPen();
                    on_ = true;
                } else {
                    Literal(c);
                }
                continue;
            }
            Code(t, c, i);
            continue;
        }
        const bool half = len == 1 && IsHankakuUnit(t[i]);
        if (effect_ != 0) {
            i += glyph.size() + GlyphWithEffect(t, i, glyph, half);
            continue;
        }
        run_ += glyph;
        prev_ = half ? 1 : 2;
        i += glyph.size();
    }
    // Glyphs after the last code are still waiting in the run.
    DrawRun();
}

}   // namespace

void DrawTextMarkup(UnitGval& g, Canvas& cv, int32_t style, std::u16string_view face, double X,
                    double Y, double ang, double H, double W, double D, std::u16string_view text) {
    MarkupWriter(g, cv, style, face, X, Y, ang, H, W, D).Walk(text);
}
