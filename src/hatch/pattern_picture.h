// A small picture of a pattern, drawn with the pattern engine itself: the window's list and
// the command line's sheet show what a hatch with it makes.
#pragma once
#include <cstdint>

#include "hatch/hatch_preview.h"
#include "hatch/pattern.h"
#include "hatch/raster_view.h"

class Canvas;
struct CanvasRect;

// The pattern clipped to `box` on the canvas, its origin at the box's lower left corner, in
// `color` (0x00BBGGRR): `pxPerMm` pixels per paper millimetre, a real-size pattern as at 1:50.
// The box is filled white first. At most a few thousand pieces are drawn, so a very dense
// pattern shows grey, never stalls.
void DrawPatternPicture(Canvas& cv, const CanvasRect& box, const HatchPattern& pattern,
                        double pxPerMm, uint32_t color = 0);

// The pieces of the families (placed in view units) drawn into the pixels of the spans only,
// so that restoring the spans takes them away again: the live preview shows the pattern a
// click would make. Nothing is drawn, false, when the spans' box would hold more than `most`
// pieces (the plain tint then stands for it).
bool DrawPatternInSpans(Canvas& cv, const std::vector<PixelSpan>& spans, const CanvasRect& box,
                        const RasterView& view, const std::vector<PlacedFamily>& families,
                        uint32_t color, size_t most = 20000);
