// One hatch on plain data: the region around the clicked pixel of a print-mode raster, its
// boundary and the hatch lines of every family inside it. The window, the command line, the
// tests and the benchmarks all hatch through HatchAt.
#pragma once
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "hatch/hatch_gap.h"
#include "hatch/hatch_lines.h"
#include "hatch/hatch_polyline.h"
#include "hatch/hatch_region.h"
#include "hatch/exact_region.h"
#include "hatch/island_style.h"
#include "hatch/pattern.h"
#include "hatch/region_finder.h"
#include "hatch/raster_view.h"

class Canvas;
class EntityIndex;

// The stages in the order they run; a progress callback hears each one as it starts.
enum class HatchStage { Fill, Erode, Trace, Edges, Lines, Done };

// One family of parallel lines: spacing in view units (paper millimetres), angle in radians.
struct HatchFamilyLines {
    double spacing = 1.0;
    double angle = 0;
};

struct HatchRequest {
    RasterView view;        // the view the raster shows (its size is the raster's)
    int x = 0, y = 0;       // the clicked pixel
    // The point the lines go through, view units; not finite: the clicked pixel's centre.
    double throughX = NAN, throughY = NAN;
    std::vector<HatchFamilyLines> families;
    // The hatch origin, view units: the families run through it and a pattern is placed on
    // it. Not finite: the point above (the click).
    double originX = NAN, originY = NAN;
    // A pattern instead of the families, placed on the origin: `patternUnit` drawing units
    // per pattern unit (its scale included), turned by `patternAngle` radians.
    const HatchPattern* pattern = nullptr;
    double patternUnit = 1;
    double patternAngle = 0;
    double toDrawing = 1;   // view units to drawing units: see HatchToDrawingScale
    // The raster has gaps closed by chords: an edge along one between entities is a gap, and
    // with the chords given, exactly the chord.
    bool gapsClosed = false;
    const std::vector<GapChord>* chords = nullptr;
    EscPoll esc;   // polled inside every stage and after it
    std::function<void(HatchStage)> progress;
    // The displayed entities in drawing units (see EntityIndex); without them the ends stay
    // where the raster puts them and texts bound by their strokes.
    const EntityIndex* entities = nullptr;
    bool snap = true;          // ends onto the entities ("端点を図形に合わせる")
    bool textIslands = true;   // texts and dimension figures kept free ("文字を避ける")
    IslandStyle islands = IslandStyle::Normal;   // which nested outlines are hatched
};

struct HatchResult {
    HatchBoundary boundary;
    ExactRegion region;   // the region the lines were clipped against; its area is the hatch's
    std::vector<HatchSegment> spans;         // drawing units, in the order the families made them
    std::vector<GeoPoint> dots;              // a pattern's dots, drawing units
    HatchStage reached = HatchStage::Fill;   // Done, or the stage Esc stopped
    bool filled = false;                     // false: the click was on black or off the raster
    int lostCuts = 0;                // spans cut where an entity the region lost crosses them
    bool leaks = false;              // the region is not closed
    std::vector<GapChord> leakChords;   // the gaps it escapes by (HatchClick)
    double leakWidth = -1;           // paper mm of the widest of them; -1: none found
    bool capped = false;             // the region raster stopped at its cap
    bool outside = false;            // the click lies beyond the drawing: nothing to hatch
    // Set when the hatch ran to the end but made no lines because it would have made too many
    // (a spacing too small for the region, or no usable spacing, angle or view): the status
    // text for the user.
    std::u16string_view refused;
    // With kHatchTooDense: a spacing (paper mm) that, given to every family, keeps the hatch
    // within the bounds for this region; -1 when no spacing would (an unusable view).
    double minSpacing = -1;
    bool Interrupted() const { return reached != HatchStage::Done; }
};

inline constexpr std::u16string_view kHatchTooDense =
    u"間隔が小さすぎます：ハッチを行う箇所をクリックして下さい。";
inline constexpr std::u16string_view kHatchTooSparse =
    u"間隔が大きすぎます：ハッチを行う箇所をクリックして下さい。";

// Runs fill, erosion, tracing, simplification, closing and the families on `raster`, which
// holds the print-mode picture and is left with the traced outline. The chains become the
// exact region, rebuilt on the entities; the lines are clipped against it (with snap off,
// against its raster edges only) and the area comes from it. With texts as islands the text
// boxes are cut out of the lines (texts never bound the region and never reduce its area).
// Esc ends the hatch inside a stage or right after one; the spans found up to then are
// dropped.
// A hatch that would try more than kMaxHatchLines lines or keep more than kMaxHatchSpans
// spans keeps none and says so in `refused`; for a pattern its dashes and dots count, and
// the count is made before the lines are.
HatchResult HatchAt(Canvas& raster, const HatchRequest& request);

// A click at the view point (vx, vy): the region found on the finder's own raster, then
// hatched there, through the request's point when it gives one (one origin for the regions
// of one hatch). With the "通常" style the areas nested at even depths inside its islands
// are found and hatched too, and belong to the result's region. A region that is not closed makes no line (`leaks`, with the gaps it escapes
// by) unless `hatchOpen`: then it is hatched up to the drawing's extents.
HatchResult HatchClick(RegionFinder& finder, const RegionScene& scene, double vx, double vy,
                       const HatchRequest& request, bool hatchOpen = false);
