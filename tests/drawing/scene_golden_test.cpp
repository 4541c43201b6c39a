// A tiny scene as an ASCII picture: the stacking of the passes and GDI's pixel conventions
// as the preview shows them ('#' black, '.' white, 'B' blue, 'R' red).
#include <gtest/gtest.h>

#include "drawing/jgdata.h"
#include "drawing/render_test_util.h"
#include "render/ascii_raster.h"
#include "render/canvas.h"
#include "render/view.h"

namespace {

using ascii_raster::RasterIs;

// A blue square solid, a black line across it drawn later, and a red square mark (code 5,
// SXF red) on the line. Scale 1, the view's lower-left corner at (0, 0).
void BuildTiny(TJGdata& jg) {
    TJwwEntSld4 s;
    s.att = Att(6);
    s.x1 = 2, s.y1 = 2, s.x2 = 9, s.y2 = 2, s.x3 = 9, s.y3 = 9, s.x4 = 2, s.y4 = 9;
    Put(jg, kEntSld4, jg.EntSld4N, jg.EntSld4, s);
    TJwwEntMark m;
    m.att = Att(102);
    m.px = 11, m.py = 5, m.bai = 0.8, m.cod = 5;
    Put(jg, kEntMark, jg.EntMarkN, jg.EntMark, m);
    Put(jg, kEntLine, jg.EntLineN, jg.EntLine, Line(1, 5, 13, 5, Att(2)));
}

TEST(SceneGolden, Colour) {
    TJGdata jg;
    BuildTiny(jg);
    UnitGval g;
    SetView(g, 15, 11, 1);
    Canvas cv(15, 11);
    jg.GLDrawALL(g, cv);
    EXPECT_TRUE(RasterIs(cv, R"(
        ...............
        ...............
        ..BBBBBBBB.....
        ..BBBBBBBB.....
        ..BBBBBBBB.....
        ..BBBBBBBBRRR..
        .#########RRR#.
        ..BBBBBBBBRRR..
        ..BBBBBBBB.....
        ..BBBBBBBB.....
        ...............
    )"));
}

// Print mode: every pen black, and the line no longer stands out from the solid.
TEST(SceneGolden, PrintMode) {
    TJGdata jg;
    BuildTiny(jg);
    UnitGval g;
    g.GraAtt.SetPrintMode(true, 0, 0, 0);
    SetView(g, 15, 11, 1);
    Canvas cv(15, 11);
    jg.GLDrawALL(g, cv);
    EXPECT_TRUE(RasterIs(cv, R"(
        ...............
        ...............
        ..########.....
        ..########.....
        ..########.....
        ..###########..
        .#############.
        ..###########..
        ..########.....
        ..########.....
        ...............
    )"));
}

}   // namespace
