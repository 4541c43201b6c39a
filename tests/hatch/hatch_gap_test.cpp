// Gap tolerance: closing lines from free line ends, the same paper width at every zoom, and
// the leak search that marks the gaps a fill escapes by.
#include "hatch/hatch_gap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "hatch/hatch_region.h"
#include "render/ascii_raster.h"
#include "render/canvas.h"

using ascii_raster::FromAscii;
using ascii_raster::ToAscii;

namespace {

void Black(Canvas& c, int x, int y) { c.SetPixel(x, y, 0x000000); }

// A room of `zoom` times 20 x 14 pixels with one-pixel walls, its left wall at x = 2 * zoom;
// the bottom wall has an opening of `gap` pixels, `zoom` times 6 pixels from the left wall.
Canvas RoomWithGap(int zoom, int gap, bool twoGaps = false) {
    const int w = 26 * zoom, h = 20 * zoom;
    const int x0 = 2 * zoom, y0 = 2 * zoom, x1 = x0 + 20 * zoom, y1 = y0 + 14 * zoom;
    Canvas c(w, h);
    for (int x = x0; x <= x1; ++x) Black(c, x, y0), Black(c, x, y1);
    for (int y = y0; y <= y1; ++y) Black(c, x0, y), Black(c, x1, y);
    const int g0 = x0 + 6 * zoom;
    for (int x = g0; x < g0 + gap; ++x) c.SetPixel(x, y1, 0xFFFFFF);
    if (twoGaps)
        for (int y = y0 + 5 * zoom; y < y0 + 5 * zoom + gap; ++y) c.SetPixel(x1, y, 0xFFFFFF);
    return c;
}

struct GapCase {
    double gapMm;   // the opening, paper mm
    double toleranceMm;
    bool closed;   // the fill stays inside the room
};

const GapCase kGapCases[] = {
    {0, 0, true}, {1, 0, false}, {1, 1, true}, {2, 1, false}, {2, 2, true},    {3, 2.5, false},
    {3, 3, true}, {4, 3, false}, {4, 4, true}, {1, 4, true},  {4, 3.9, false}, {2, 5, true},
};

// The same paper widths at one and at two pixels per millimetre: gaps of 0 to 4 pixels at the
// first zoom, 0 to 8 at the second. A closed gap gives exactly the fill of the unbroken room:
// the closing line is the missing piece of the straight wall.
TEST(GapLines, SamePaperWidthClosesAtEveryZoom) {
    for (int zoom : {1, 2}) {
        const double pxPerMm = zoom;
        for (const GapCase& c : kGapCases) {
            const int gapPx = int(c.gapMm * pxPerMm + 0.5);
            Canvas raster = RoomWithGap(zoom, gapPx);
            const double tol = GapPixels(c.toleranceMm, pxPerMm);
            DrawGapLines(raster, FindGapLines(raster, tol), tol);
            CanvasRect box;
            ASSERT_TRUE(FillRegion(raster, 5 * zoom, 5 * zoom, box));
            SCOPED_TRACE("zoom " + std::to_string(zoom) + " gap " + std::to_string(c.gapMm) +
                         " mm tolerance " + std::to_string(c.toleranceMm) + " mm\n" +
                         ToAscii(raster));
            EXPECT_EQ(!BoxTouchesEdge(box, raster), c.closed);
            if (c.closed) {
                Canvas whole = RoomWithGap(zoom, 0);
                FillRegion(whole, 5 * zoom, 5 * zoom);
                EXPECT_EQ(ToAscii(raster), ToAscii(whole));
            }
        }
    }
}

TEST(GapLines, ALineNeverClosesOntoItselfAndCornersNeedNoClosing) {
    // A closed rectangle, a lone line, an L and a hook, each more than four pixels from the
    // others: nothing is a gap.
    Canvas raster = FromAscii(R"(
      ...........................
      .#####.....######..........
      .#...#...........#.........
      .#...#...........#.....#...
      .#####.................#...
      .......................#...
      .......................###.
      ...........................
      ...........................
      ..###########..............)");
    EXPECT_TRUE(FindGapLines(raster, 3).empty()) << ToAscii(raster);
}

TEST(GapLines, FreeEndClosesOntoTheNearestOtherLine) {
    Canvas raster = FromAscii(R"(
      ..........
      .#........
      .#........
      .#...#####
      ..........
      ..........)");
    const std::vector<GapLine> lines = FindGapLines(raster, 3.2);
    // The vertical line's bottom end (1,3) reaches (5,3) over three white pixels, and that is
    // the horizontal line's left end's nearest too; the other ends find nothing within reach.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].a, (TPolyField{1, 3}));
    EXPECT_EQ(lines[0].b, (TPolyField{5, 3}));
    EXPECT_DOUBLE_EQ(lines[0].gap, 3);
    EXPECT_TRUE(FindGapLines(raster, 2.9).empty());
}

struct LeakCase {
    const char* name;
    int gap;   // pixels
    bool twoGaps;
    int clickX, clickY;
    bool found;
    size_t marks;
};

const LeakCase kLeakCases[] = {
    {"OneGap", 2, false, 5, 5, true, 1},
    {"TwoGapsBothMarked", 2, true, 5, 5, true, 2},
    {"ClickOutsideEverything", 2, false, 24, 1, false, 0},
    {"GapWiderThanTheLimit", 7, false, 5, 5, false, 0},
};

TEST(FindLeak, MarksTheGapsTheFillEscapesBy) {
    for (const LeakCase& c : kLeakCases) {
        SCOPED_TRACE(c.name);
        Canvas raster = RoomWithGap(1, c.gap, c.twoGaps);
        const Canvas before = raster;
        {
            Canvas probe = raster;
            CanvasRect box;
            ASSERT_TRUE(FillRegion(probe, c.clickX, c.clickY, box));
            ASSERT_TRUE(BoxTouchesEdge(box, probe));
        }
        const LeakReport leak = FindLeak(raster, c.clickX, c.clickY, 0, 5);
        // The search draws its trial lines into the raster and must take them out again.
        EXPECT_TRUE(std::equal(raster.Bits(),
                               raster.Bits() + size_t(raster.Width()) * raster.Height(),
                               before.Bits()));
        EXPECT_EQ(leak.found, c.found);
        ASSERT_EQ(leak.gaps.size(), c.marks);
        for (const GapLine& g : leak.gaps) {
            EXPECT_DOUBLE_EQ(g.gap, c.gap);
            // Each mark lies across an opening: its ends are wall pixels, its inside white.
            const std::vector<TPolyField> px = GapLinePixels(g);
            EXPECT_EQ(raster.GetPixel(px.front().x, px.front().y), 0x000000u);
            EXPECT_EQ(raster.GetPixel(px.back().x, px.back().y), 0x000000u);
            for (size_t i = 1; i + 1 < px.size(); ++i)
                EXPECT_EQ(raster.GetPixel(px[i].x, px[i].y), 0xFFFFFFu);
        }
        if (c.found) {
            EXPECT_DOUBLE_EQ(leak.width, c.gap);
        }
    }
}

// Gaps narrower than the one already closed are not reported again: with the tolerance at the
// gap, the room is closed and nothing leaks.
TEST(FindLeak, GapsAlreadyClosedAreNotMarked) {
    Canvas raster = RoomWithGap(1, 2, true);
    DrawGapLines(raster, FindGapLines(raster, 2), 2);
    CanvasRect box;
    Canvas probe = raster;
    ASSERT_TRUE(FillRegion(probe, 5, 5, box));
    EXPECT_FALSE(BoxTouchesEdge(box, probe));
    EXPECT_FALSE(FindLeak(raster, 5, 5, 2, 5).found);
}

// On random drawings of lines, closing never removes black, only adds it, and every closing
// line bridges at most the tolerance between two pixels that were black.
TEST(GapLines, RandomDrawingsOnlyAddBlackBetweenBlackPixels) {
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        std::mt19937 rng(seed);
        const int w = 8 + int(rng() % 40), h = 8 + int(rng() % 30);
        Canvas raster(w, h);
        for (int k = int(rng() % 8); k >= 0; --k) {
            GapLine l{{int(rng() % unsigned(w)), int(rng() % unsigned(h))},
                      {int(rng() % unsigned(w)), int(rng() % unsigned(h))}};
            for (const TPolyField& p : GapLinePixels(l)) Black(raster, p.x, p.y);
        }
        const double tol = double(rng() % 6);
        const std::vector<GapLine> lines = FindGapLines(raster, tol);
        Canvas closed = raster;
        DrawGapLines(closed, lines, tol);
        for (const GapLine& l : lines) {
            ASSERT_LE(l.gap, tol + 1e-9) << "seed " << seed;
            ASSERT_EQ(raster.GetPixel(l.a.x, l.a.y), 0u) << "seed " << seed;
            ASSERT_EQ(raster.GetPixel(l.b.x, l.b.y), 0u) << "seed " << seed;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (raster.GetPixel(x, y) == 0) {
                    ASSERT_EQ(closed.GetPixel(x, y), 0u);
                }
    }
}

// A tolerance beyond the raster's diagonal (a tiny drawing zoomed to fit) finds what the
// diagonal finds: no black pixel lies farther, and the search stays within the raster.
TEST(GapLines, ToleranceBeyondTheRasterIsTheDiagonal) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        const int w = 8 + int(rng() % 40), h = 8 + int(rng() % 30);
        Canvas raster(w, h);
        for (int k = int(rng() % 6); k >= 0; --k) {
            GapLine l{{int(rng() % unsigned(w)), int(rng() % unsigned(h))},
                      {int(rng() % unsigned(w)), int(rng() % unsigned(h))}};
            for (const TPolyField& p : GapLinePixels(l)) Black(raster, p.x, p.y);
        }
        const std::vector<GapLine> atDiagonal = FindGapLines(raster, std::hypot(w, h));
        for (const double tol : {1e6, 1e300, HUGE_VAL}) {
            const std::vector<GapLine> lines = FindGapLines(raster, tol);
            ASSERT_EQ(lines.size(), atDiagonal.size()) << "seed " << seed << " tol " << tol;
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].a, atDiagonal[i].a) << "seed " << seed;
                EXPECT_EQ(lines[i].b, atDiagonal[i].b) << "seed " << seed;
            }
        }
    }
}

}   // namespace
