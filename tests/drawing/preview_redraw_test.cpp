// The window's fit and full redraw: frame, grid, origin cross and scene.
#include "drawing/preview_redraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "drawing/jgdata.h"
#include "drawing/render_test_util.h"
#include "drawing/sample_drawings.h"
#include "render/canvas.h"
#include "render/view.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr uint32_t kAqua = 0xFFFF00, kRed = 0x0000FF, kBlue = 0xFF0000, kSilver = 0xC0C0C0;

TEST(PreviewFit, CentresTheExtentsWithATenthToSpare) {
    TJGdata jg;
    Put(jg, kEntLine, jg.EntLineN, jg.EntLine, Line(0, 0, 10, 0));
    Put(jg, kEntLine, jg.EntLineN, jg.EntLine, Line(0, 5, 0, 20));
    UnitGval g;
    g.VScale = 7, g.VLeft = 1, g.VBottom = 2, g.VRight = 3, g.VTop = 4;
    FitViewToExtents(jg, g, 200, 100);
    EXPECT_DOUBLE_EQ(g.VScale, 4.5);   // the height decides: 100 / 20 * 0.9
    EXPECT_DOUBLE_EQ(g.VLeft, 5 - 100 / 4.5);
    EXPECT_DOUBLE_EQ(g.VRight, 5 + 100 / 4.5);
    EXPECT_DOUBLE_EQ(g.VBottom, 10 - 50 / 4.5);
    EXPECT_DOUBLE_EQ(g.VTop, 10 + 50 / 4.5);
    EXPECT_EQ(g.VWidth, 200);
    EXPECT_EQ(g.VHeight, 100);
    EXPECT_DOUBLE_EQ(g.SvScale, 7);
    EXPECT_DOUBLE_EQ(g.SvLeft, 1);
    EXPECT_DOUBLE_EQ(g.SvTop, 4);
}

// Two equal points have no extent: the guard keeps the scale finite.
TEST(PreviewFit, DrawingWithoutExtent) {
    TJGdata jg;
    for (int i = 0; i < 2; ++i) {
        TJwwEntPnt p;
        p.att = Att(2);
        p.px = 3, p.py = 4;
        Put(jg, kEntPnt, jg.EntPntN, jg.EntPnt, p);
    }
    UnitGval g;
    FitViewToExtents(jg, g, 100, 100);
    EXPECT_TRUE(std::isfinite(g.VScale));
    EXPECT_GT(g.VScale, 0);
    EXPECT_NEAR((g.VLeft + g.VRight) / 2, 3, 1e-6);
    // At this scale the point's circle lies far outside the view; the redraw still ends.
    Canvas cv(100, 100);
    RedrawPreview(jg, g, cv, {});
    EXPECT_EQ(cv.GetPixel(0, 0), kAqua);
}

struct Redrawn {
    TJGdata jg;
    UnitGval g;
    Canvas cv{120, 90};
    void Run(const PreviewGrid& grid = {}) {
        FitViewToExtents(jg, g, cv.Width(), cv.Height());
        RedrawPreview(jg, g, cv, grid);
    }
    uint32_t At(double x, double y) const { return cv.GetPixel(g.PixX(x), g.PixY(y)); }
};

TEST(PreviewRedraw, FrameCrossAndScene) {
    for (bool print : {false, true}) {
        SCOPED_TRACE(print ? "print mode" : "normal");
        Redrawn r;
        r.g.GraAtt.SetPrintMode(print, 0, 0, 0);
        r.cv.FillRect({0, 0, 120, 90}, 0x123456);   // the old picture is cleared
        Put(r.jg, kEntLine, r.jg.EntLineN, r.jg.EntLine, Line(10, -20, 10, 20, Att(6)));
        Put(r.jg, kEntLine, r.jg.EntLineN, r.jg.EntLine, Line(-30, -20, -30, 20, Att(6)));
        r.Run();
        EXPECT_EQ(r.cv.GetPixel(0, 0), kAqua);
        // The rectangle call leaves out its right and bottom edge, as GDI's does.
        EXPECT_EQ(r.cv.GetPixel(118, 88), kAqua);
        EXPECT_EQ(r.cv.GetPixel(118, 0), kAqua);
        EXPECT_EQ(r.cv.GetPixel(119, 50), kWhite);
        EXPECT_EQ(r.At(0, 0), kRed) << "origin cross, drawn in print mode too";
        EXPECT_EQ(r.At(10, 0), print ? kBlack : kBlue);
        EXPECT_EQ(CountColor(r.cv, 0x123456), 0);
        EXPECT_EQ(r.cv.GetPixel(60, 1), kWhite);
    }
}

struct GridCase {
    const char* name;
    double spacing;   // drawing-file units; the group scale is 100
    double ox, oy;
    bool lines, originMark;
};

// The view is about 160 x 120 mm.
TEST(PreviewRedraw, Grid) {
    const GridCase cases[] = {
        {"10 mm", 1000, 3, 4, true, true},
        {"origin at the drawing origin has no mark", 1000, 0, 0, true, false},
        {"1 mm would need more than 100 lines", 100, 3, 4, false, true},
        {"spacing 0", 0, 3, 4, false, true},
        {"negative spacing", -1000, 3, 4, false, true},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        Redrawn r;
        r.jg.LGrpScale.fill(100);
        Put(r.jg, kEntLine, r.jg.EntLineN, r.jg.EntLine, Line(-6000, -4000, -6000, 4000, Att(2)));
        Put(r.jg, kEntLine, r.jg.EntLineN, r.jg.EntLine, Line(6000, -4000, 6000, 4000, Att(2)));
        r.Run(PreviewGrid{true, c.spacing, c.ox, c.oy});
        EXPECT_EQ(CountColor(r.cv, kSilver) > 0, c.lines);
        if (c.lines) {
            // Lines run through the grid origin, every 10 mm.
            EXPECT_EQ(r.At(c.ox + 20, c.oy + 5), kSilver);
            EXPECT_EQ(r.At(c.ox + 5, c.oy - 30), kSilver);
            EXPECT_EQ(r.At(c.ox + 5, c.oy + 15), kWhite);
        }
        EXPECT_EQ(r.At(c.ox, c.oy) == kBlue, c.originMark);
        EXPECT_EQ(r.At(0, 0), kRed);
    }
}

TEST(PreviewRedraw, GridOff) {
    Redrawn r;
    Put(r.jg, kEntLine, r.jg.EntLineN, r.jg.EntLine, Line(-60, -40, 60, 40, Att(2)));
    Put(r.jg, kEntLine, r.jg.EntLineN, r.jg.EntLine, Line(-60, 40, 60, -40, Att(2)));
    r.Run(PreviewGrid{false, 10, 3, 4});
    EXPECT_EQ(CountColor(r.cv, kSilver), 0);
    EXPECT_EQ(CountColor(r.cv, kBlue), 0);
}

std::set<uint32_t> Colours(const Canvas& cv) {
    std::set<uint32_t> s;
    for (int y = 0; y < cv.Height(); ++y)
        for (int x = 0; x < cv.Width(); ++x) s.insert(cv.GetPixel(x, y));
    return s;
}

// In print mode every pen is black; only the frame, the cross and solids in their own
// colour keep a colour.
TEST(PreviewRedraw, EveryKindInPrintModeIsBlackOnWhite) {
    Redrawn normal, print;
    normal.cv.Resize(800, 600);
    print.cv.Resize(800, 600);
    BuildEveryKind(normal.jg);
    BuildEveryKind(print.jg);
    print.g.GraAtt.SetPrintMode(true, 0, 0, 0);
    normal.Run();
    print.Run();
    const std::set<uint32_t> allowed = {kWhite, kBlack, kAqua, kRed, 0x0080FF};
    for (uint32_t c : Colours(print.cv)) EXPECT_TRUE(allowed.count(c)) << std::hex << c;
    EXPECT_GE(Colours(normal.cv).size(), 10u) << "pens in their colours";
    // The solid in its own colour is the same in both.
    EXPECT_EQ(CountColor(normal.cv, 0x0080FF), CountColor(print.cv, 0x0080FF));
    EXPECT_GT(CountColor(print.cv, 0x0080FF), 1000);
    // Every entity drawn in colour is drawn in print mode: the print raster has ink
    // wherever the normal one has a pen colour.
    int missing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (normal.cv.GetPixel(x, y) != kWhite && print.cv.GetPixel(x, y) == kWhite) ++missing;
    EXPECT_EQ(missing, 0);
}

// Files written by Jw_cad itself render: the 10,000 mm line at 1:100 is 100 mm long.
TEST(PreviewRedraw, RealFiles) {
    const std::filesystem::path dir = std::filesystem::path(NH_FIXTURES_DIR) / "real";
    {
        Redrawn r;
        r.cv.Resize(1024, 768);
        r.jg.OpenTempFile(dir / "line-10000-sjis-crlf.txt");
        r.jg.S_Init();
        ASSERT_EQ(r.jg.EntLineN, 1);
        r.Run();
        // One entity: its first point (-50, 0) is widened by 100 on every side, 200 x 200
        // mm, so the height decides: 768 / 200 * 0.9 pixels per millimetre.
        EXPECT_NEAR(r.g.VScale, 768 / 200.0 * 0.9, 1e-9);
        const int row = r.g.PixY(0);
        int run = 0;
        for (int x = 0; x < 1024; ++x) run += r.cv.GetPixel(x, row) == kBlack;
        EXPECT_NEAR(run, 100 * r.g.VScale, 2);
        EXPECT_EQ(CountColor(r.cv, kBlack), run);
    }
    for (const char* name :
         {"header-only.txt", "header-points-free-text.txt", "header-range-points.txt"}) {
        SCOPED_TRACE(name);
        Redrawn r;
        r.jg.OpenTempFile(dir / name);
        r.jg.S_Init();
        r.Run();
        for (uint32_t c : Colours(r.cv))
            EXPECT_TRUE(c == kWhite || c == kAqua || c == kRed) << std::hex << c;
        EXPECT_EQ(r.At(0, 0), kRed);
    }
}

}   // namespace
