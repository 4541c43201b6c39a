// Texts as holes of the hatch: whether a point lies in a text's box.
#pragma once
#include <array>

#include "drawing/entity_geometry.h"

// True when (x, y) lies inside the box (corners in order, either way round).
bool InsideTextBox(const std::array<GeoPoint, 4>& box, double x, double y);
