// Which region a click means, found the same way at every window size and zoom: on a raster
// of its own, at a resolution fixed in paper millimetres on a grid anchored at the view's
// origin, rendered in print mode around the click and grown while the fill reaches its edge
// and the drawing goes on beyond it. The window's pixels only say where the click was.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "drawing/preview_patch.h"
#include "hatch/gap_chords.h"
#include "hatch/hatch_preview.h"
#include "hatch/raster_view.h"
#include "render/canvas.h"

class EntityIndex;
class TJGdata;
struct UnitGval;

// Pixels per paper millimetre of the finest raster; each coarser level halves it.
inline constexpr double kRegionPxPerMm = 8;
// 8, 4, 2, 1 px/mm: the coarsest holds 2 x 2 m of paper (A0 is 1.19 x 0.84 m).
inline constexpr int kRegionLevels = 4;
// Pixels of one level's raster at most: a region that needs more goes a level coarser, and
// at the coarsest level the raster stops there (the region is cut by the cap).
inline constexpr int64_t kRegionLevelPixels = int64_t(4) << 20;
// Gaps up to this width (paper mm) can be closed; a wider tolerance is refused.
inline constexpr double kMaxGapMm = 10;
// Gaps up to this width are looked for when a region is open.
inline constexpr double kMaxLeakMm = 5;

// What a region is found in.
struct RegionScene {
    const TJGdata* jg = nullptr;
    const UnitGval* g = nullptr;         // display switches, layer states, glyphs, Esc
    const EntityIndex* index = nullptr;  // what bounds, in the hatch's drawing units
    bool textIslands = true;   // texts are holes of the region, not walls: they are not drawn
    double gap = 0;            // gaps up to this width (paper mm) are closed
    // Changes whenever what the raster shows may have changed (drawing, display switches).
    uint64_t version = 0;
    // The entities' reach, kept up to date with the drawing: a raster then draws only the
    // entities that reach it instead of asking every entity of the drawing.
    PreviewBoxes* boxes = nullptr;
};

struct FoundRegion {
    bool filled = false;   // false: the click is on a line (or nothing could be found)
    bool interrupted = false;   // Esc stopped the rendering
    bool searched = false;      // the leak search ran (for an open region)
    bool open = false;     // the fill reaches the drawing's outside
    bool capped = false;   // the raster stopped at its cap: the region may go on
    bool outside = false;  // the click lies beyond the drawing's box (nothing is filled)
    RasterView view;       // the raster's
    int x = 0, y = 0;      // the click on it
    CanvasRect box;        // the filled pixels' box
    std::vector<uint8_t> mask;     // 1 for every filled pixel of the raster
    // Open: the narrowest gaps (wider than the tolerance) whose closing keeps the fill in,
    // and the widest of them in paper mm; none found: empty and -1.
    std::vector<GapChord> leaks;
    double leakWidth = -1;
    std::vector<GapChord> closed;   // the chords the raster has drawn (gaps up to the tolerance)
    bool Filled(int col, int row) const {
        return col >= 0 && row >= 0 && col < view.width && row < view.height &&
               mask[size_t(row) * size_t(view.width) + size_t(col)] != 0;
    }
};

class RegionFinder {
public:
    // The region around the view point (vx, vy) (paper mm). With `leakSearch`, an open region
    // is told by which gaps it escapes.
    const FoundRegion& Find(const RegionScene& scene, double vx, double vy, bool leakSearch);
    // The raster of the last Find (the clean picture, gaps closed); a hatch works on a copy.
    const Canvas& Raster() const;
    // A copy of it to work on, in a buffer kept from one hatch to the next: only the part the
    // last hatch worked in is copied again.
    Canvas& WorkingCopy();
    // Forget every cached raster (the drawing or what it shows changed).
    void Invalidate();
    // Rasters rendered so far (tests and benchmarks count them).
    int Renders() const { return renders_; }

private:
    // A box of a level's grid: columns i0 .. i1 - 1 and rows j0 .. j1 - 1, rows counting up.
    struct GridBox {
        int64_t i0 = 0, j0 = 0, i1 = 0, j1 = 0;
        int64_t W() const { return i1 - i0; }
        int64_t H() const { return j1 - j0; }
        // As a real: boxes far out on the grid would overflow an integer product.
        double Pixels() const { return double(W()) * double(H()); }
        GridBox Within(const GridBox& o) const {
            return {std::max(i0, o.i0), std::max(j0, o.j0), std::min(i1, o.i1), std::min(j1, o.j1)};
        }
        bool operator==(const GridBox&) const = default;
    };
    enum class Grown { Done, TooBig, Stopped };
    // The region found last holds (vx, vy): it is the answer again.
    bool FoundAgain(double vx, double vy, bool leakSearch);
    // The drawing's box on a level's grid (R pixels per mm), with the click (ci, cj).
    GridBox ExtentsAt(double R, int64_t ci, int64_t cj) const;
    // Renders and fills from `box` on, growing it while the fill reaches a side the drawing
    // goes on beyond; TooBig with the box it would need in `want`.
    Grown GrowAt(const RegionScene& s, int level, GridBox box, const GridBox& ext, int64_t ci,
                 int64_t cj, GridBox& want);
    struct Level {
        Canvas canvas;
        int64_t i0 = 0, j0 = 0;   // global column and row of the bottom-left pixel
        int w = 0, h = 0;
        bool valid = false;
        std::vector<GapChord> chords;   // drawn into it
        uint64_t stamp = 0;             // which rendering the canvas holds
    };
    bool Render(const RegionScene& s, int level, int64_t i0, int64_t j0, int w, int h);
    void FillFrom(int level, int col, int row);
    void SearchLeak(const RegionScene& s, int level);
    bool SameScene(const RegionScene& s) const;

    std::array<Level, kRegionLevels> levels_;
    Canvas scratch_, work_;
    DrawSelection selection_;
    // The working copy is of this level's rendering, and differs from it only in this box.
    int workLevel_ = -1;
    uint64_t workStamp_ = 0, stamps_ = 0;
    CanvasRect workDirty_;
    int lastLevel_ = 0;
    FoundRegion found_;
    uint64_t version_ = ~uint64_t(0);
    double gap_ = -1;
    bool texts_ = false;
    const TJGdata* jg_ = nullptr;
    int renders_ = 0;
    // The drawing's box in view units, of the scene last measured.
    double ex0_ = 0, ey0_ = 0, ex1_ = -1, ey1_ = -1;
};

// The filled region mapped onto a view of other pixels (the window's): the spans of its
// pixels whose centres fall on filled raster pixels.
HoverRegion RegionOnView(const FoundRegion& f, const RasterView& on);
