// The search behind a border flood fill, apart from any painting.
#pragma once
#include <cstdint>

#include "render/span_sink.h"

// Visits every pixel that is 4-connected to (x, y) and whose colour is not `borderPixel`
// (stored pixel format, 0x00RRGGBB; the fourth byte is ignored) and reports them as spans,
// each pixel exactly once. The edge of the raster stops the search. Returns false, reporting
// nothing, when the start is outside or is a border pixel.
//
// The sink may repaint a span at once: once a pixel is reported its colour no longer matters
// to the search. No recursion: pending work is kept on an explicit stack, and the visited
// pixels in a bit mask of width x height bits.
bool VisitBorderFill(const uint32_t* pixels, int width, int height, int x, int y,
                     uint32_t borderPixel, SpanSink sink);
