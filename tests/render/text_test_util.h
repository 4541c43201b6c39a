// A view, a canvas and a recording glyph engine for the text tests, with the pixel arithmetic
// of the text drawers (ties to even) for stating where a glyph is expected.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/canvas.h"
#include "render/recording_glyph_engine.h"
#include "render/view.h"

class TextFixture : public ::testing::Test {
protected:
    // 100 x 100 view units at 10 pixels each, lower-left corner at the origin.
    TextFixture() : cv(1000, 1000) { SetView(10, 1000, 1000); }

    void SetView(double scale, int w, int h, double left = 0, double bottom = 0) {
        g.VScale = scale;
        g.VWidth = w;
        g.VHeight = h;
        g.VLeft = left;
        g.VBottom = bottom;
        g.VRight = left + w / scale;
        g.VTop = bottom + h / scale;
        g.Glyphs = &eng;
    }
    // Pixel of a view point, as the text drawers round it.
    int Px(double x) const { return int(std::nearbyint((x - g.VLeft) * g.VScale)); }
    int Py(double y) const { return g.VHeight - int(std::nearbyint((y - g.VBottom) * g.VScale)); }

    // The glyph cell of call i starts at the top-left corner (x, y) in view units.
    void ExpectAt(size_t i, double x, double y) const {
        ASSERT_LT(i, eng.calls.size());
        EXPECT_EQ(eng.calls[i].x, Px(x)) << "glyph " << i;
        EXPECT_EQ(eng.calls[i].y, Py(y)) << "glyph " << i;
    }

    UnitGval g;
    Canvas cv;
    RecordingGlyphEngine eng;
};
