// The view a hatch raster shows: where its pixels lie in view units (paper millimetres). One
// conversion each way and one notion of "at the view's edge" for the whole hatch.
#pragma once
#include "render/view.h"

struct RasterView {
    double left = 0, top = 0;   // view units at the centre of pixel (0, 0)
    double scale = 0;           // pixels per view unit
    int width = 0, height = 0;

    RasterView() = default;
    // The paint box's view (its size is the raster's). Rows count down from the top the
    // renderer puts the bottom row under, so a pixel converts back to where it was drawn.
    RasterView(const UnitGval& g)   // NOLINT: every caller holds the window's view
        : left(g.VLeft),
          top(g.VBottom + g.VHeight / g.VScale),
          scale(g.VScale),
          width(g.VWidth),
          height(g.VHeight) {}

    bool Usable() const;
    // Pixel to view, no rounding; view to pixel, no rounding.
    double ViewX(double col) const { return left + col / scale; }
    double ViewY(double row) const { return top - row / scale; }
    double Col(double x) const { return (x - left) * scale; }
    double Row(double y) const { return (top - y) * scale; }
    // A point (pixels) within `margin` pixels of the raster's outermost pixels: the view's
    // edge cut the region there.
    bool AtEdge(double col, double row, double margin = 0) const {
        return col <= margin || row <= margin || col >= width - 1 - margin ||
               row >= height - 1 - margin;
    }
};

inline bool RasterView::Usable() const {
    return scale > 0 && scale < 1e300 && left - left == 0 && top - top == 0 && width > 0 &&
           height > 0;
}
