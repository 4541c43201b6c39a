// Scan conversion of polygons by the alternate (even-odd) rule.
#pragma once
#include <span>

#include "render/canvas.h"
#include "render/span_sink.h"

// Reports the pixels of a width x height raster that the polygon through `points` (closed
// implicitly) covers: those whose centre (x, y) is inside by the even-odd rule, a centre on
// a left or top edge counting as inside and one on a right or bottom edge as outside. So the
// right and bottom edges of the outline stay unfilled. Spans come row by row from the top,
// left to right, never overlapping. Works with an active edge table over the visible rows
// only, so many vertices and huge coordinates stay cheap.
void ScanPolygonEvenOdd(std::span<const CanvasPoint> points, int width, int height, SpanSink sink);
