// Region isolation on the hatch raster: the border fill from the clicked pixel and the
// erosion that leaves only the filled area's outline.
#pragma once
#include <cstdint>
#include <functional>

#include "render/canvas.h"

// Colours of the hatch raster (0x00BBGGRR).
inline constexpr uint32_t kHatchFill = 0xFF0000;     // filled area and its outline (blue)
inline constexpr uint32_t kHatchTraced = 0x0000FF;   // outline pixels already traced (red)
inline constexpr uint32_t kHatchBorder = 0x000000;   // everything the preview drew (black)
inline constexpr uint32_t kHatchErased = 0xFFFFFF;   // background and eroded pixels (white)

// True while the Esc key is down; an empty function never is.
using EscPoll = std::function<bool()>;

inline bool EscIsDown(const EscPoll& escDown) { return escDown && escDown(); }

// Fills with solid blue every pixel 4-connected to (x, y) that is not black; the canvas edge
// stops the fill. False when nothing was filled (a black seed or one outside the canvas).
bool FillRegion(Canvas& raster, int x, int y);
// The same, and `box` receives the filled pixels' bounding box (right and bottom exclusive);
// the later stages need to look no further than that box.
bool FillRegion(Canvas& raster, int x, int y, CanvasRect& box);

// The whole raster as a box.
CanvasRect WholeRaster(const Canvas& raster);

// Whitens every pixel whose four edge neighbours all had its own colour (outside the canvas
// counts as white), as if all pixels were tested at once, in one pass with a row buffer.
// Esc is polled before every row; false when it stopped the pass (the rows above are done).
bool ErodeRegion(Canvas& raster, const EscPoll& escDown);
// The same erosion restricted to the pixels inside `box` (clipped to the raster); the pixels
// around it are read as they are but never changed. Rows are counted from the box's top.
bool ErodeRegion(Canvas& raster, const EscPoll& escDown, const CanvasRect& box);
