// The preview after hatches, undos and redos is redrawn only in the box of what changed: the
// picture must be the one a full redraw makes, pixel for pixel, whatever the sequence.
#include <gtest/gtest.h>

#include <random>

#include "app/form_fixture.h"
#include "drawing/preview_redraw.h"
#include "hatch/exact_checker.h"
#include "platform/posix/glyph_freetype.h"

namespace {

struct RedrawCase {
    int w, h;
    double zoom;   // applied at the view's centre after the first paint
    double turn;   // degrees the plan is turned by
    bool grid;
    bool print;   // the preview in print mode (everything black), as the region raster is
};

// The first differing pixel, or "" when the pictures are the same.
std::string FirstDifference(const Canvas& a, const Canvas& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

struct FormRedraw : FormTest, ::testing::WithParamInterface<RedrawCase> {};

TEST_P(FormRedraw, BoxRedrawsEqualAFullRedrawAfterRandomHatchesUndosAndRedos) {
    const RedrawCase cs = GetParam();
    FreeTypeGlyphEngine glyphs;
    if (glyphs.Ok()) g.Glyphs = &glyphs;
    host.Resize(cs.w, cs.h);
    for (unsigned seed = 1; seed <= 3; ++seed) {
        exact_checker::PlanShape shape;
        shape.cols = 4;
        shape.rows = 3;
        shape.turn = cs.turn * 3.14159265358979323846 / 180;
        shape.seed = seed;
        const exact_checker::Plan plan = exact_checker::MakePlan(shape);
        Start(EncodeAnsi(plan.text));
        if (cs.print) g.GraAtt.SetPrintMode(true, 0, 0, 0);
        form->grd = cs.grid ? 1 : 0;
        form->grdn = 500;
        if (cs.zoom != 1)
            form->ZoomAt(cs.w / 2, cs.h / 2, cs.zoom);
        else
            form->Redraw();
        std::mt19937 rng(seed * 7919 + unsigned(cs.w));
        auto uni = [&](double a, double b) {
            return std::uniform_real_distribution<double>(a, b)(rng);
        };
        for (int step = 0; step < 30; ++step) {
            const Canvas shownBefore = *form->RepBmp;
            const int parts = host.presentedParts, wholes = host.presented;
            const double pick = uni(0, 1);
            std::string what;
            if (pick < 0.55) {
                // A point well inside a room (or now and then anywhere on the view).
                int x = 0, y = 0;
                if (uni(0, 1) < 0.85) {
                    const auto& room = plan.rooms[size_t(rng() % plan.rooms.size())];
                    double px, py;
                    plan.Turn(uni(room.x0 + 100, room.x1 - 100), uni(room.y0 + 100, room.y1 - 100),
                              px, py);
                    x = g.PixX(px / 100), y = g.PixY(py / 100);
                } else {
                    x = int(uni(0, cs.w)), y = int(uni(0, cs.h));
                }
                form->fill_mode = uni(0, 1) < 0.3 ? 1 : 0;
                form->area_label = uni(0, 1) < 0.3 ? 1 : 0;
                host.checked[Ctl::CheckBox8] = form->area_label == 1;
                host.checked[Ctl::CheckBox2] = uni(0, 1) < 0.3;           // a crossing family
                // Older hatch lines replaced (taken out of the middle of the table), and now
                // and then regions gathered first.
                host.checked[Ctl::CheckBox11] = uni(0, 1) < 0.4;
                if (uni(0, 1) < 0.5) form->PaintBox1MouseMove(0, x, y);   // tinted first
                if (uni(0, 1) < 0.2) {
                    form->PaintBox1MouseDown(kMouseLeft | kMouseShift, x, y);
                    form->PaintBox1MouseUp(kMouseLeft | kMouseShift, x, y);
                    const auto& room = plan.rooms[size_t(rng() % plan.rooms.size())];
                    double px, py;
                    plan.Turn((room.x0 + room.x1) / 2, (room.y0 + room.y1) / 2, px, py);
                    x = g.PixX(px / 100), y = g.PixY(py / 100);
                }
                Click(x, y);
                what = "click " + std::to_string(x) + "," + std::to_string(y);
                // A click that hatched nothing leaves the gathered regions tinted on the
                // clean copy as well; Esc drops them.
                if (form->PendingRegions() > 0) {
                    host.cursor = {cs.w / 2, cs.h / 2};   // over the preview, where Esc acts
                    Key(kKeyEscape);
                }
            } else if (pick < 0.85) {
                Key(kKeyDelete);
                what = "undo";
            } else {
                Key(kKeyDelete, true);
                what = "redo";
            }
            Canvas full(cs.w, cs.h);
            RedrawPreview(*form->JG, g, full,
                          PreviewGrid{cs.grid, form->grdn, form->grdx, form->grdy});
            const std::string where = "seed " + std::to_string(seed) + " step " +
                                      std::to_string(step) + " (" + what + "): ";
            ASSERT_EQ(FirstDifference(*form->RepBmp, full), "") << where << "the clean preview";
            // What changed reached the screen: in the part presented alone when only a part
            // was presented.
            if (host.presentedParts != parts && host.presented == wholes) {
                const ScreenRect part = host.lastPart;
                for (int y = 0; y < cs.h; ++y)
                    for (int x = 0; x < cs.w; ++x) {
                        if (full.GetPixel(x, y) != shownBefore.GetPixel(x, y)) {
                            ASSERT_TRUE(part.Contains({x, y})) << where << x << "," << y;
                        }
                    }
            } else if (host.presentedParts == parts && host.presented == wholes) {
                ASSERT_EQ(FirstDifference(full, shownBefore), "") << where << "not presented";
            }
            // The paint box shows it too, unless an open region's gaps are marked on it.
            if (host.text[Ctl::LabelM].find(u"閉じていません") == std::u16string::npos) {
                ASSERT_EQ(FirstDifference(form->PaintBox(), full), "") << where << "the paint box";
            }
        }
        form.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(ViewSizesAndZooms, FormRedraw,
                         ::testing::Values(RedrawCase{700, 500, 1, 0, false, false},
                                           RedrawCase{1031, 613, 2.3, 17, true, false},
                                           RedrawCase{431, 377, 0.6, -40, false, true},
                                           RedrawCase{800, 600, 4, 90, true, false},
                                           RedrawCase{900, 700, 1.7, 33, false, true}));

}   // namespace
