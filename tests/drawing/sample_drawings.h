// A drawing with every entity kind the preview draws, laid out on a 1:100 sheet of about
// 200 x 140 mm, for the redraw tests and the rendered pictures.
#pragma once
#include <numbers>
#include <string>

#include "drawing/jgdata.h"
#include "drawing/render_test_util.h"

// Paper millimetres to the drawing's units at 1:100.
inline constexpr double kSampleScale = 100;

inline void BuildEveryKind(TJGdata& jg) {
    constexpr double S = kSampleScale;
    constexpr double pi = std::numbers::pi;
    jg.LGrpScale.fill(S);
    auto line = [&](double x1, double y1, double x2, double y2, TJwwEntAttr a) {
        Put(jg, kEntLine, jg.EntLineN, jg.EntLine, Line(x1 * S, y1 * S, x2 * S, y2 * S, a));
    };
    // Frame of the sheet and the nine pens, solid and then in their line types.
    line(0, 0, 200, 0, Att(2));
    line(200, 0, 200, 140, Att(2));
    line(200, 140, 0, 140, Att(2));
    line(0, 140, 0, 0, Att(2));
    for (int p = 1; p <= 9; ++p) {
        line(5, 135 - 3 * p, 45, 135 - 3 * p, Att(p));
        line(50, 135 - 3 * p, 90, 135 - 3 * p, Att(p, p));
    }
    TJwwEntAttr hatch = Att(5);
    hatch.Attr = 1;
    for (int k = 0; k < 5; ++k) line(95 + 3 * k, 105, 105 + 3 * k, 130, hatch);

    // Circles and arcs.
    TJwwEntCircle c;
    c.att = Att(3);
    c.cx = 140 * S, c.cy = 120 * S, c.cr = 12 * S;
    Put(jg, kEntCirc, jg.EntCircN, jg.EntCirc, c);
    c.att = Att(6, 2);
    c.cr = 8 * S;
    Put(jg, kEntCirc, jg.EntCircN, jg.EntCirc, c);
    TJwwEntArc a;
    a.att = Att(8);
    a.cx = 175 * S, a.cy = 120 * S, a.cr = 12 * S, a.he = 0.5, a.ka = 30, a.sa = 0, a.ea = 270;
    Put(jg, kEntArc, jg.EntArcN, jg.EntArc, a);
    a.att = Att(2);
    a.cr = 6 * S, a.he = 1, a.ka = 0, a.sa = 350, a.ea = 10;
    Put(jg, kEntArc, jg.EntArcN, jg.EntArc, a);

    // Points in four pens, and every mark code in a row.
    for (int p = 0; p < 4; ++p) {
        TJwwEntPnt pt;
        pt.att = Att(p + 1);
        pt.px = (10 + 6 * p) * S, pt.py = 95 * S;
        Put(jg, kEntPnt, jg.EntPntN, jg.EntPnt, pt);
    }
    int k = 0;
    for (int code : {-7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
        TJwwEntMark m;
        m.att = Att(k % 2 ? 6 : 2);
        m.px = (10 + 10 * k) * S, m.py = 85 * S;
        m.bai = 1, m.ang = 30, m.cod = code;
        Put(jg, kEntMark, jg.EntMarkN, jg.EntMark, m);
        ++k;
    }

    // Solids: segment, triangle, square in its own colour, the arc solid forms and rings.
    auto attSolid = [](int32_t col) { return Att(col); };
    TJwwEntSld2 s2;
    s2.att = attSolid(2);
    s2.x1 = 5 * S, s2.y1 = 70 * S, s2.x2 = 25 * S, s2.y2 = 60 * S;
    Put(jg, kEntSld2, jg.EntSld2N, jg.EntSld2, s2);
    TJwwEntSld3 s3;
    s3.att = attSolid(4);
    s3.x1 = 30 * S, s3.y1 = 55 * S, s3.x2 = 50 * S, s3.y2 = 55 * S, s3.x3 = 40 * S, s3.y3 = 72 * S;
    Put(jg, kEntSld3, jg.EntSld3N, jg.EntSld3, s3);
    TJwwEntSld4 s4;
    s4.att = attSolid(10);
    s4.Color = 0x0080FF;   // orange
    s4.x1 = 55 * S, s4.y1 = 55 * S, s4.x2 = 75 * S, s4.y2 = 55 * S;
    s4.x3 = 75 * S, s4.y3 = 72 * S, s4.x4 = 55 * S, s4.y4 = 72 * S;
    Put(jg, kEntSld4, jg.EntSld4N, jg.EntSld4, s4);
    int col = 0;
    for (int32_t fl : {100, 0, 5, 1}) {
        TJwwEntSldC sc;
        sc.att = attSolid(col % 2 ? 3 : 7);
        sc.cx = (85 + 25 * col) * S, sc.cy = 58 * S, sc.cr = 10 * S, sc.he = 1;
        sc.sa = pi / 6, sc.da = pi / 2, sc.fl = fl;
        Put(jg, kEntSldC, jg.EntSldCN, jg.EntSldC, sc);
        ++col;
    }
    TJwwEntSldC se;
    se.att = attSolid(6);
    se.cx = 10 * S, se.cy = 35 * S, se.cr = 8 * S, se.he = 0.6, se.sa = 0, se.da = 1.5 * pi,
    se.fl = 1;
    Put(jg, kEntSldE, jg.EntSldEN, jg.EntSldE, se);
    TJwwEntSldD so;
    so.att = attSolid(3);
    so.cx = 35 * S, so.cy = 35 * S, so.cr = 10 * S, so.he = 0.5, so.ka = 0.3, so.sa = 0,
    so.da = 2 * pi;
    so.ri = 6 * S;
    Put(jg, kEntSldO, jg.EntSldON, jg.EntSldO, so);
    TJwwEntSldD sg = so;
    sg.att = attSolid(5);
    sg.cx = 62 * S;
    Put(jg, kEntSldG, jg.EntSldGN, jg.EntSldG, sg);
    sg.att = attSolid(8);
    sg.cx = 88 * S, sg.ri = 0, sg.he = 1, sg.cr = 8 * S;   // no hole: the filled ellipse
    Put(jg, kEntSldG, jg.EntSldGN, jg.EntSldG, sg);

    // An image frame under a line, a plain text, a dimension and a block insert.
    TJwwEntText img;
    img.att = Att(1);
    img.x1 = 110 * S, img.y1 = 15 * S, img.x2 = 1;
    img.st = u"^@BMC:\\pictures\\plan.bmp,40,25";
    Put(jg, kEntText, jg.EntTextN, jg.EntText, img);
    line(105, 27, 155, 27, Att(2));
    TJwwEntText t;
    t.att = Att(2);
    t.x1 = 165 * S, t.y1 = 30 * S, t.x2 = 1, t.mw = t.mh = 3.5;
    t.st = u"TEXT";
    Put(jg, kEntText, jg.EntTextN, jg.EntText, t);
    TJwwEntDim d;
    d.att = Att(2);
    d.lin = Line(10 * S, 10 * S, 90 * S, 10 * S, Att(1));
    d.txt.att = Att(2);
    d.txt.x1 = 45 * S, d.txt.y1 = 11 * S, d.txt.x2 = 1;
    d.txt.mw = d.txt.mh = 2.5;
    d.txt.st = u"8000";
    Put(jg, kEntDim, jg.EntDimN, jg.EntDim, d);
    TJwwEntBlk b;
    b.att = Att(2);
    b.px = 180 * S, b.py = 60 * S, b.nam = u"block";
    Put(jg, kEntBlk, jg.EntBlkN, jg.EntBlk, b);
}
