// The preview's fit and full redraw, as plain functions of the drawing, the shared values
// and a canvas of the paint box's size, so the window and the headless tools share them.
#pragma once
#include <cstdint>

class Canvas;
class TJGdata;
struct UnitGval;

struct PreviewGrid {
    bool on = false;         // grd = 1
    double spacing = 10;     // grdn: drawing-file units while the program runs
    double ox = 0, oy = 0;   // grdx, grdy: grid origin, view units
};

// Saves the view, measures the drawing and centres it at a scale that leaves a tenth of the
// width x height paint box free. Does not redraw.
void FitViewToExtents(const TJGdata& jg, UnitGval& g, int32_t width, int32_t height);

// Saves the view and shows the rectangle (view units) whole and centred in the width x
// height paint box. Does not redraw.
void FitViewToRect(UnitGval& g, double x1, double y1, double x2, double y2, int32_t width,
                   int32_t height);

// Clears the canvas in the back colour and draws the frame, the grid when on, the origin
// cross and the scene. The canvas has the paint box's size.
void RedrawPreview(const TJGdata& jg, UnitGval& g, Canvas& cv, const PreviewGrid& grid);

// The frame, the grid and the cross, as RedrawPreview draws them over the cleared canvas.
void DrawFrameAndGrid(const TJGdata& jg, UnitGval& g, Canvas& cv, const PreviewGrid& grid);

// The grid and the cross of the drawing origin, under the scene; part of RedrawPreview.
void DrawGrid(const TJGdata& jg, UnitGval& g, Canvas& cv, const PreviewGrid& grid);
