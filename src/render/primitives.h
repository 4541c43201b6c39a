// The drawing primitives every preview drawer uses: pen and brush set-up, pixel lines,
// rectangles, polylines and polygons, and lines, rectangles, ellipses, arcs, polylines,
// polygons and arc-shaped solids given in drawing units, clipped to the view.
//
// Drawing units are paper millimetres; the view and GraAtt are read from the shared values,
// and WPnt/SPnt are their scratch buffers. A caller of DrawPolylineW or FillPolygonW fills
// WPnt and sets WPntN itself, then empties both afterwards.
#pragma once
#include <cstdint>

#include "render/clipping.h"

class Canvas;
struct UnitGval;

// Pen style codes of SetPen: 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot, 5 invisible,
// anything else solid.
// Brush style codes of SetBrush/SetEntBrush: 1 solid, 2 horizontal, 3 vertical, 4 forward
// diagonal, 5 backward diagonal, 6 cross, 7 diagonal cross, anything else hollow.

// Arc-solid kinds of FillArcSolidW.
inline constexpr int32_t kArcSolidC = 101;   // arc solid: sector, segment, tangent or full ellipse
inline constexpr int32_t kArcSolidE = 111;   // outline only
inline constexpr int32_t kArcSolidO = 105;   // ring band, same inner flatness
inline constexpr int32_t kArcSolidG = 106;   // ring band of even width

// Fills the whole paint box with the back colour; leaves a copy-mode one-pixel pen in the
// back colour and a hollow brush.
void ClearCanvas(UnitGval& g, Canvas& cv, int32_t width, int32_t height);
void SetPen(Canvas& cv, int32_t color, int32_t style, int32_t width);
void SetBrush(Canvas& cv, int32_t color, int32_t style);
void SetXorPen(Canvas& cv);

// Pixel coordinates. PixLine draws both end pixels.
void PixLine(Canvas& cv, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void PixRect(Canvas& cv, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Over the first SPntN points of SPnt.
void PixPolyline(UnitGval& g, Canvas& cv);
void PixPolygon(UnitGval& g, Canvas& cv);

// Entity pen: colour by the layer state (2 gray, 3 back colour, else the pen's colour), one
// pixel wide, solid for line types 1 and 31 and dotted otherwise; hollow brush.
void SetEntPen(UnitGval& g, Canvas& cv, int32_t layer, int32_t pen, int32_t ltype);
void SetEntBrush(UnitGval& g, Canvas& cv, int32_t layer, int32_t pen, int32_t style);

// Drawing units. Angles in radians; flatness is minor over major semi-axis.
void DrawLineW(UnitGval& g, Canvas& cv, double x1, double y1, double x2, double y2);
void DrawRectW(UnitGval& g, Canvas& cv, double x1, double y1, double x2, double y2);
void DrawEllipseW(UnitGval& g, Canvas& cv, double cx, double cy, double r, double flat,
                  double tilt);
void DrawArcW(UnitGval& g, Canvas& cv, double cx, double cy, double r, double flat, double tilt,
              double start, double sweep);
// Over the first WPntN points of WPnt.
void DrawPolylineW(UnitGval& g, Canvas& cv);
// Over the first WPntN points of WPnt; a polygon whose first edge spans more than 10000
// pixels is drawn as its closed outline instead (WPntN grows by one).
void FillPolygonW(UnitGval& g, Canvas& cv);
// Fills WPnt itself and empties it when done. extra: the kind's own parameter (form code of
// 101/111, inner radius of 105/106).
void FillArcSolidW(UnitGval& g, Canvas& cv, int32_t kind, double cx, double cy, double r,
                   double flat, double tilt, double start, double sweep, double extra);
