// The GDI glyph engine against the system's fonts (under Wine: the IPA fonts standing in for
// "ＭＳ ゴシック" and "ＭＳ 明朝").
#include "platform/win32/glyph_gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/canvas.h"

namespace {

constexpr uint32_t kBack = 0x00FFFF;   // yellow, so a stray white or black pixel shows
constexpr uint32_t kInk = 0xFF0000;    // blue

struct Ink {
    int count = 0, other = 0;   // pixels in the ink colour; pixels changed to anything else
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;   // inclusive box of the ink
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

Ink InkOf(const Canvas& cv) {
    Ink k;
    for (int y = 0; y < cv.Height(); ++y)
        for (int x = 0; x < cv.Width(); ++x) {
            const uint32_t c = cv.GetPixel(x, y);
            if (c == kBack) continue;
            if (c != kInk) {
                ++k.other;
                continue;
            }
            ++k.count;
            k.left = std::min(k.left, x);
            k.top = std::min(k.top, y);
            k.right = std::max(k.right, x);
            k.bottom = std::max(k.bottom, y);
        }
    return k;
}

Canvas Blank(int w, int h) {
    Canvas cv(w, h);
    cv.FillRect({0, 0, w, h}, kBack);
    return cv;
}

GlyphFont Gothic(int height, int escapement = 0) {
    GlyphFont f;
    f.height = height;
    f.escapement = escapement;
    f.orientation = escapement;
    f.charSet = 1;
    f.face = u"ＭＳ ゴシック";
    return f;
}

class GdiGlyphs : public ::testing::Test {
protected:
    GdiGlyphEngine engine_;
};

TEST_F(GdiGlyphs, PaintsOnlyTheGlyphInItsColour) {
    Canvas cv = Blank(120, 120);
    engine_.DrawGlyph(cv, Gothic(-40), 30, 30, kInk, u"田");
    const Ink k = InkOf(cv);
    EXPECT_EQ(k.other, 0) << "antialiasing or a painted background";
    // A box character: solid strokes round its square, none of the cell filled.
    EXPECT_GT(k.count, 100);
    EXPECT_LT(k.count, 40 * 40 / 2);
    // The cell's top-left corner is the reference point; the glyph lies right of and below it.
    EXPECT_GE(k.left, 30);
    EXPECT_GE(k.top, 30);
    EXPECT_LE(k.right, 30 + 40);
    EXPECT_LE(k.bottom, 30 + 45);
    EXPECT_GT(k.Width(), 25);
    EXPECT_GT(k.Height(), 25);
}

TEST_F(GdiGlyphs, SizeFollowsTheHeight) {
    Canvas small = Blank(200, 200), large = Blank(200, 200);
    engine_.DrawGlyph(small, Gothic(-30), 10, 10, kInk, u"田");
    engine_.DrawGlyph(large, Gothic(-90), 10, 10, kInk, u"田");
    const Ink s = InkOf(small), l = InkOf(large);
    ASSERT_GT(s.count, 0);
    EXPECT_NEAR(double(l.Height()) / s.Height(), 3.0, 0.4);
    EXPECT_NEAR(double(l.Width()) / s.Width(), 3.0, 0.4);
}

TEST_F(GdiGlyphs, EscapementTurnsTheGlyphCounterClockwise) {
    // "一" is a horizontal bar; turned a quarter to the left it stands upright above and to the
    // right of the reference point, since the cell's top edge now runs upwards on its left.
    Canvas flat = Blank(200, 200), turned = Blank(200, 200);
    engine_.DrawGlyph(flat, Gothic(-60), 70, 70, kInk, u"一");
    engine_.DrawGlyph(turned, Gothic(-60, 900), 70, 130, kInk, u"一");
    const Ink f = InkOf(flat), t = InkOf(turned);
    ASSERT_GT(f.count, 0);
    ASSERT_GT(t.count, 0);
    EXPECT_GT(f.Width(), 4 * f.Height());
    EXPECT_GT(t.Height(), 4 * t.Width());
    EXPECT_LE(t.bottom, 130 + 2);
    EXPECT_GE(t.left, 70);
    EXPECT_EQ(t.other, 0);
}

TEST_F(GdiGlyphs, VerticalFaceTurnsFullWidthGlyphs) {
    // A face named with "@" lays full-width glyphs on their side along the line, so that a line
    // turned a quarter to the right shows them upright.
    GlyphFont vertical = Gothic(-60);
    vertical.face = u"@ＭＳ ゴシック";
    Canvas flat = Blank(200, 200), side = Blank(200, 200);
    engine_.DrawGlyph(flat, Gothic(-60), 70, 70, kInk, u"一");
    engine_.DrawGlyph(side, vertical, 70, 70, kInk, u"一");
    const Ink f = InkOf(flat), v = InkOf(side);
    ASSERT_GT(v.count, 0);
    EXPECT_GT(f.Width(), 4 * f.Height());
    EXPECT_GT(v.Height(), 4 * v.Width());
}

TEST_F(GdiGlyphs, CachedGlyphDrawsTheSamePixelsElsewhere) {
    Canvas a = Blank(160, 100), b = Blank(160, 100);
    engine_.DrawGlyph(a, Gothic(-32), 10, 20, kInk, u"あ");
    const size_t cached = engine_.CachedGlyphs();
    engine_.DrawGlyph(b, Gothic(-32), 90, 40, kInk, u"あ");
    EXPECT_EQ(engine_.CachedGlyphs(), cached) << "the second draw must come from the cache";
    int differing = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 70; ++x) differing += a.GetPixel(x, y) != b.GetPixel(x + 80, y + 20);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(InkOf(a).count, 0);
}

TEST_F(GdiGlyphs, GlyphsAcrossOrOffTheEdgeAreClipped) {
    const struct {
        const char* name;
        int height, x, y;
        bool inks;
    } cases[] = {
        {"partly left and above", -40, -20, -20, true},
        {"partly right and below", -40, 90, 90, true},
        {"entirely off to the right", -40, 500, 10, false},
        {"entirely above", -40, 10, -300, false},
        // The canvas lies on the middle cross of the glyph.
        {"huge, larger than the canvas", -3000, -1450, -1400, true},
        {"huge and far away", -3000, 100000, 100000, false},
    };
    for (const auto& c : cases) {
        Canvas cv = Blank(100, 100);
        engine_.DrawGlyph(cv, Gothic(c.height), c.x, c.y, kInk, u"田");
        const Ink k = InkOf(cv);
        EXPECT_EQ(k.count > 0, c.inks) << c.name;
        EXPECT_EQ(k.other, 0) << c.name;
    }
}

TEST_F(GdiGlyphs, UnderlineAddsABarBelowTheGlyph) {
    Canvas plain = Blank(120, 120), under = Blank(120, 120);
    GlyphFont f = Gothic(-40);
    engine_.DrawGlyph(plain, f, 20, 20, kInk, u"ロ");
    f.underline = true;
    engine_.DrawGlyph(under, f, 20, 20, kInk, u"ロ");
    const Ink p = InkOf(plain), u = InkOf(under);
    EXPECT_GT(u.count, p.count);
    EXPECT_GE(u.bottom, p.bottom);
}

TEST_F(GdiGlyphs, MeasuresUprightExtents) {
    const GlyphExtent full = engine_.MeasureGlyph(Gothic(-40), u"あ");
    const GlyphExtent half = engine_.MeasureGlyph(Gothic(-40), u"a");
    EXPECT_NEAR(full.cx, 40, 2);
    EXPECT_NEAR(half.cx, 20, 2) << "a fixed-pitch face: half-width glyphs are half as wide";
    EXPECT_GE(full.cy, 40);
    EXPECT_EQ(full.cy, half.cy);
    // The escapement turns the drawing, not the measurement.
    const GlyphExtent turned = engine_.MeasureGlyph(Gothic(-40, 450), u"あ");
    EXPECT_EQ(turned.cx, full.cx);
    EXPECT_EQ(turned.cy, full.cy);
    // A positive height is the cell height.
    EXPECT_EQ(engine_.MeasureGlyph(Gothic(30), u"あ").cy, 30);
    EXPECT_EQ(engine_.MeasureGlyph(Gothic(-40), u"").cx, 0);
}

TEST_F(GdiGlyphs, NothingForAnEmptyGlyphOrAZeroHeight) {
    Canvas cv = Blank(60, 60);
    engine_.DrawGlyph(cv, Gothic(-20), 10, 10, kInk, u"");
    engine_.DrawGlyph(cv, Gothic(0), 10, 10, kInk, u"田");
    EXPECT_EQ(InkOf(cv).count, 0);
}

}   // namespace
