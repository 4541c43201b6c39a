/*
 * Draws one text entity by turning its base point, direction vector and alignment code into a
 * start and end point in view units. GLDrawText hands DrawTextStr the font name only after
 * TextFaceStyle has stripped the style marks from it and returned them as flags.
 */
#include "drawing/drawing_text.h"

#include "drawing/drawing_units.h"
#include "render/canvas.h"
#include "render/image_ref.h"
#include "render/primitives.h"
#include "render/text_draw.h"
#include "render/view.h"
#include "util/geometry.h"

int32_t TextFaceStyle(std::u16string& face, bool vertical) {
    int32_t style = 0;
    // The two-character endings go first: tested later, "A!/" would match "/" alone and leave "A!"
    // as the face.
    if (face.ends_with(u"!/") || face.ends_with(u"/!")) {
        face.resize(face.size() - 2);
        style = kStyleBold | kStyleItalic;
    } else if (face.ends_with(u"/")) {
        face.pop_back();
        style = kStyleItalic;
    } else if (face.ends_with(u"!")) {
        face.pop_back();
        style = kStyleBold;
    }
    // Brackets come off after the style marks, since "<A>!" ends in ">" only once "!" is gone.
    if (face.starts_with(u"<")) face.erase(0, 1);
    if (face.ends_with(u">")) face.pop_back();
    if (vertical) face.insert(face.begin(), u'@');
    return style;
}

void GLDrawText(const TJGdata& jg, UnitGval& g, Canvas& cv, bool /*dispmode*/, int32_t dcol,
                TJwwEntText e) {
    if (IsImageRef(e.st)) return;   // drawn as an image frame
    if (g.GraAtt.RegionPass && !g.GraAtt.RegionTexts) return;   // texts are the region's holes
    const double s = LGrpDivisor(jg, e.att.LGrp);
    SetEntPen(g, cv, e.att.LGrp * 16 + e.att.Lay, e.att.Col, 1);
    if (dcol >= 0) cv.Pen().color = uint32_t(dcol);
    const double px = e.x1 / s, py = e.y1 / s;
    const bool vertical = e.no == 1;

    // Unlike the positions, the text size is not divided by s.
    double L = GetStrWidth(e.st, e.mw, e.md);
    double T = e.mh;
    if (vertical) std::swap(L, T);
    double dx = 0, dy = 0;
    // Codes 0 to 8 form a grid: cc % 3 picks dx, cc / 3 picks dy. With L = 30 and T = 4, code 5
    // gives (-30, -2); other values shift nothing.
    switch (e.cc) {
        case 1:
            dx = -L / 2;
            break;
        case 2:
            dx = -L;
            break;
        case 3:
            dy = -T / 2;
            break;
        case 4:
            dx = -L / 2;
            dy = -T / 2;
            break;
        case 5:
            dx = -L;
            dy = -T / 2;
            break;
        case 6:
            dy = -T;
            break;
        case 7:
            dx = -L / 2;
            dy = -T;
            break;
        case 8:
            dx = -L;
            dy = -T;
            break;
        default:
            break;
    }
    // The offset lies along the text's own axes, so it is turned before being added.
    const double ang = GetAngle(e.x2, e.y2);
    const double X0 = px + RotPointX(dx, dy, 0, 0, ang);
    const double Y0 = py + RotPointY(dx, dy, 0, 0, ang);
    const double X1 = X0 + e.x2 / s, Y1 = Y0 + e.y2 / s;
    const double H = vertical ? e.mw : e.mh;
    const double W = vertical ? e.mh : e.mw;

    std::u16string face = e.fo;
    const int32_t style = TextFaceStyle(face, vertical);
    DrawTextStr(g, cv, style, face, X0, Y0, X1, Y1, H, W, e.md, e.st);
}
