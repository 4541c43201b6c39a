// Texts as islands of the hatch: their boxes painted onto the raster so the fill goes round
// them, and a click inside one taken to the region round the text.
#pragma once
#include <array>

#include "drawing/entity_index.h"
#include "hatch/raster_view.h"

class Canvas;

// True when (x, y) lies inside the box (corners in order, either way round).
bool InsideTextBox(const std::array<GeoPoint, 4>& box, double x, double y);

// Paints every text box of the index black on the raster, so the fill goes round texts as
// round islands.
void PaintTextIslands(Canvas& raster, const EntityIndex& index, const RasterView& view);

// A click inside a text island means the region round the text: (x, y) becomes the nearest
// pixel of the raster (with the islands painted) that nothing covers. False, and (x, y) kept,
// when the click lies in no text box or no such pixel is near.
bool SeedOutsideTextIslands(const Canvas& raster, const EntityIndex& index,
                            const RasterView& view, int& x, int& y);
