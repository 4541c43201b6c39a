// Clipping of points, boxes and segments in drawing units against the visible rectangle
// (VLeft, VBottom, VRight, VTop of the shared view).
#pragma once
#include <cstdint>

struct UnitGval;

// Region code bits. A point on an edge, or within 1e-12 inside it, is outside that edge.
inline constexpr int32_t kClipLeft = 1;
inline constexpr int32_t kClipRight = 2;
inline constexpr int32_t kClipBelow = 4;
inline constexpr int32_t kClipAbove = 8;

// Region code of a point; 0 means strictly inside. A coordinate that is not a number lies on
// neither side of the view and gets both bits of its axis.
int32_t ClipCode(const UnitGval& g, double x, double y);
// 0 inside, 2 outside.
int32_t ClipPoint(const UnitGval& g, double x, double y);
// 0 both corners inside, 2 wholly outside one edge, 1 otherwise.
int32_t ClipBox(const UnitGval& g, double x1, double y1, double x2, double y2);
// Clips the segment in place: 0 wholly inside (unchanged), 1 clipped, 2 nothing visible.
// One pass only: a segment passing beside a corner may keep end points on the extended edge
// lines; the canvas clips those pixels.
int32_t ClipLine(const UnitGval& g, double& x1, double& y1, double& x2, double& y2);
