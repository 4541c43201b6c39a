// Closing lines on the hatch raster: the chords of closed gaps drawn black, eight-connected
// so that the four-connected fill cannot pass them, and the red marks of open ones.
#pragma once
#include <cstdint>
#include <vector>

#include "hatch/hatch_region.h"
#include "hatch/hatch_trace.h"

class Canvas;

// A closing line between the centres of two pixels; `gap` is the width it bridges (the
// chord's, in drawing units, for marks).
struct GapLine {
    TPolyField a, b;
    double gap = 0;
};

// The pixels of one closing line, from a to b, eight-connected.
std::vector<TPolyField> GapLinePixels(const GapLine& line);

// Draws the lines in black.
void DrawGapLines(Canvas& raster, const std::vector<GapLine>& lines);

// True when the filled box touches the raster's edge.
bool BoxTouchesEdge(const CanvasRect& box, const Canvas& raster);
