// Points and marks: the small shapes drawn at a point, in the pen of an entity.
#pragma once
#include <cstdint>

class Canvas;
struct UnitGval;

// Draws the shape of `code` at (x, y) (drawing units), turned by ang (radians) and scaled
// by bai (taken as 1 when not positive). Code 0 is a point: a circle of the pen's width and
// point radius, at least one pixel, whatever bai. wid: the entity's width code (0: the pen's).
void DrawMarkW(UnitGval& g, Canvas& cv, int32_t code, double x, double y, double ang, double bai,
               int32_t layer, int32_t pen, int32_t wid);
