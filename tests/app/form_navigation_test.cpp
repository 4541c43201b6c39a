// TForm1's keys and navigation: which keys it takes, zooming, panning, the previous view,
// resizing and the wheel.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/form_fixture.h"

namespace {

TEST_F(FormTest, KeyDispatch) {
    Start();
    const ScreenPoint overPreview{500, 300}, overSettings{1100, 300}, elsewhere{-50, -50};
    const struct {
        const char* name;
        int key;
        ScreenPoint cursor;
        bool consumed, viewChanges;
    } cases[] = {
        {"page up zooms", kKeyPageUp, overPreview, true, true},
        {"page down zooms", kKeyPageDown, elsewhere, true, true},
        {"home fits", kKeyHome, overPreview, true, false},
        {"end centres", kKeyEnd, elsewhere, true, false},
        {"left over preview pans", kKeyLeft, overPreview, true, true},
        {"up outside preview goes to the control", kKeyUp, elsewhere, false, false},
        {"keys over the settings column go to the control", kKeyPageUp, overSettings, false, false},
        {"delete over the settings column", kKeyDelete, overSettings, false, false},
        {"delete undoes", kKeyDelete, overPreview, true, false},
        {"escape undoes", kKeyEscape, overPreview, true, false},
        {"other keys", 'A', overPreview, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int key = kKeyHome;
        host.cursor = overPreview;
        form->FormKeyDown(key, false);   // start from the fitted view
        const View before = Now();
        host.cursor = c.cursor;
        EXPECT_EQ(Key(c.key) == 0, c.consumed);
        const View after = Now();
        EXPECT_EQ(before.l != after.l || before.s != after.s, c.viewChanges);
    }
}

TEST_F(FormTest, NavigationArithmetic) {
    Start();
    const View fit = Now();
    // Fit: 60 x 40 mm into 1024 x 768 with a tenth free, centred on (30, 20).
    EXPECT_DOUBLE_EQ(fit.s, 1024 / 60.0 * 0.9);
    EXPECT_DOUBLE_EQ((fit.l + fit.r) / 2, 30);
    EXPECT_DOUBLE_EQ(fit.r - fit.l, 1024 / fit.s);

    // Zoom about a point keeps the view point under it.
    const double px = g.ViewX(200), py = g.ViewY(150);
    form->ZoomAt(200, 150, 1.5);
    EXPECT_NEAR(g.ViewX(200), px, 1e-9);
    EXPECT_NEAR(g.ViewY(150), py, 1e-9);
    EXPECT_DOUBLE_EQ(g.VScale, fit.s * 1.5);

    // Previous view: a left-and-right drag to the lower left swaps, twice returns.
    const View zoomed = Now();
    auto chord = [&](int x1, int y1, int x2, int y2) {
        form->PaintBox1MouseDown(kMouseLeft, x1, y1);
        form->PaintBox1MouseDown(kMouseRight, x1, y1);
        form->PaintBox1MouseMove(kMouseLeft | kMouseRight, x2, y2);
        form->PaintBox1MouseUp(kMouseLeft | kMouseRight, x2, y2);
    };
    chord(600, 300, 400, 500);
    EXPECT_DOUBLE_EQ(g.VScale, fit.s);
    chord(600, 300, 400, 500);
    EXPECT_DOUBLE_EQ(g.VScale, zoomed.s);
    EXPECT_DOUBLE_EQ(g.VLeft, zoomed.l);

    // Lower right: the rectangle fills the box. Upper left: half the scale. Upper right: fit.
    chord(100, 100, 300, 200);
    EXPECT_NEAR(g.VScale, std::min(1024 / (200 / zoomed.s), 768 / (100 / zoomed.s)), 1e-9);
    const double s = g.VScale;
    chord(300, 300, 100, 100);
    EXPECT_NEAR(g.VScale, s / 2, 1e-9);
    chord(100, 300, 300, 100);
    EXPECT_DOUBLE_EQ(g.VScale, fit.s);

    // A chord within 5 pixels centres on the pressed point at the same scale.
    const double cx = g.ViewX(100), cy = g.ViewY(100);
    chord(100, 100, 103, 100);
    EXPECT_NEAR((g.VLeft + g.VRight) / 2, cx, 1e-9);
    EXPECT_NEAR((g.VBottom + g.VTop) / 2, cy, 1e-9);
    EXPECT_DOUBLE_EQ(g.VScale, fit.s);

    // Pan by keys: half the width, a tenth with Shift.
    host.cursor = {500, 300};
    const View p0 = Now();
    Key(kKeyRight);
    EXPECT_NEAR(g.VLeft - p0.l, (p0.r - p0.l) / 2, 1e-9);
    Key(kKeyDown, true);
    EXPECT_NEAR(p0.b - g.VBottom, (p0.t - p0.b) / 10, 1e-9);

    // Middle-button drag moves the drawing with the mouse.
    const View m0 = Now();
    form->PaintBox1MouseDown(kMouseMiddle, 500, 400);
    form->PaintBox1MouseMove(kMouseMiddle, 520, 380);
    form->PaintBox1MouseUp(kMouseMiddle, 520, 380);
    EXPECT_NEAR(m0.l - g.VLeft, 20 / m0.s, 1e-9);
    EXPECT_NEAR(m0.b - g.VBottom, 20 / m0.s, 1e-9);

    // A resize keeps centre and scale and shows the preview at the new size at once.
    const View r0 = Now();
    const int presented = host.presented;
    host.Resize(800, 600);
    form->FormResize();
    EXPECT_EQ(host.presented, presented + 1);
    EXPECT_EQ(form->PaintBox().Width(), 800);
    EXPECT_EQ(form->PaintBox().Height(), 600);
    EXPECT_EQ(form->PaintBox().GetPixel(400, 300), 0xFFFFFFu);   // the room's middle, drawn
    EXPECT_NE(form->PaintBox().GetPixel(400, int(300 + 20 * r0.s)), 0xFFFFFFu);   // its wall
    EXPECT_DOUBLE_EQ(g.VScale, r0.s);
    EXPECT_NEAR((g.VLeft + g.VRight) / 2, (r0.l + r0.r) / 2, 1e-9);
    EXPECT_NEAR(g.VRight - g.VLeft, 800 / r0.s, 1e-9);

    // The wheel zooms only over the preview.
    host.cursor = {1100, 300};
    EXPECT_FALSE(form->FormMouseWheel(true, host.cursor));
    host.cursor = {300, 300};
    EXPECT_TRUE(form->FormMouseWheel(true, host.cursor));
    EXPECT_DOUBLE_EQ(g.VScale, r0.s * 1.5);
}

}   // namespace
