// Gaps in the hatch raster: the short straight lines that close a line's free end onto the
// nearest other black pixel, and the search for the narrowest gaps a leaking fill escapes by.
#pragma once
#include <cstdint>
#include <vector>

#include "hatch/hatch_region.h"
#include "hatch/hatch_trace.h"

class Canvas;

// A closing line between the centres of two black pixels; `gap` is the white width it
// bridges in pixels (the distance between the centres less one).
struct GapLine {
    TPolyField a, b;
    double gap = 0;
};

// Pixels of a width in paper millimetres at `pixelsPerMm` (the view scale).
inline double GapPixels(double mm, double pixelsPerMm) { return mm * pixelsPerMm; }

// No gap wider than this many pixels is closed or searched, however far the view is zoomed.
constexpr int kMaxGapPixels = 256;

// The closing lines of every gap up to `maxGap` pixels, narrowest first. A gap starts at a
// free end of a black line (a black pixel with at most one black neighbour of eight) and goes
// to the nearest black pixel that is not reached from that end along the line within a few
// times the gap's width, so that a line never closes onto itself.
std::vector<GapLine> FindGapLines(const Canvas& raster, double maxGap);

// Draws in black the lines whose gap is at most `maxGap` pixels, eight-connected so that the
// four-connected fill cannot pass them.
void DrawGapLines(Canvas& raster, const std::vector<GapLine>& lines, double maxGap);

// The pixels of one closing line, from a to b.
std::vector<TPolyField> GapLinePixels(const GapLine& line);

// True when the filled box touches the raster's edge: the region is not closed in the view.
bool BoxTouchesEdge(const CanvasRect& box, const Canvas& raster);

// Where a fill from (x, y) escapes to the raster's edge. `raster` is the print raster with
// the gaps up to `closedGap` already drawn; gaps wider than that and up to `maxGap` pixels
// are tried, narrowest first. `found` is false when no such gap keeps the fill off the edge
// (the click was outside). Otherwise `gaps` are the closing lines of the smallest set of
// gaps that does, each on the border of the fill that results, and `width` is the widest of
// them in pixels.
struct LeakReport {
    bool found = false;
    std::vector<GapLine> gaps;
    double width = 0;
};
// The raster is changed during the search and restored.
LeakReport FindLeak(Canvas& raster, int x, int y, double closedGap, double maxGap);
