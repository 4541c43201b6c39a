// One hatch on plain data: the region around the clicked pixel of a print-mode raster, its
// boundary and the hatch lines of every family inside it. The window, the command line, the
// tests and the benchmarks all hatch through HatchAt.
#pragma once
#include <functional>
#include <vector>

#include "app/hatch_lines.h"
#include "app/hatch_polyline.h"
#include "app/hatch_region.h"

class Canvas;
struct UnitGval;

// The stages in the order they run; a progress callback hears each one as it starts.
enum class HatchStage { Fill, Erode, Trace, Edges, Lines, Done };

// One family of parallel lines: spacing in view units (paper millimetres), angle in radians.
struct HatchFamilySpec {
    double spacing = 1.0;
    double angle = 0;
};

struct HatchRequest {
    const UnitGval& view;   // the view the raster shows
    int x = 0, y = 0;       // the clicked pixel
    std::vector<HatchFamilySpec> families;
    double toDrawing = 1;   // view units to drawing units: see HatchToDrawingScale
    EscPoll esc;            // polled inside every stage and after it
    std::function<void(HatchStage)> progress;
};

struct HatchResult {
    HatchBoundary boundary;
    std::vector<HatchSegment> spans;         // drawing units, in the order the families made them
    HatchStage reached = HatchStage::Fill;   // Done, or the stage Esc stopped
    bool filled = false;                     // false: the click was on black or off the raster
    bool Interrupted() const { return reached != HatchStage::Done; }
};

// Runs fill, erosion, tracing, simplification, closing and the families on `raster`, which
// holds the print-mode preview and is left with the traced outline. Esc ends the hatch inside
// a stage or right after one; the spans found up to then are dropped.
HatchResult HatchAt(Canvas& raster, const HatchRequest& request);
