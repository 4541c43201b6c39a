// Where a pattern is placed: a point picked on the preview snapped to the drawing, and the
// lines of an existing hatch taken over for the next one ("揃える").
#pragma once
#include <optional>

#include "drawing/entity_geometry.h"

class EntityIndex;
class TJGdata;

// The entity end or crossing of two entities nearest to `at` within `reach` (drawing units of
// the index); none there: nothing.
std::optional<GeoPoint> SnapPoint(const EntityIndex& index, GeoPoint at, double reach);

// A hatch's lines as the next click repeats them: the direction (radians, [0, pi)), the
// distance between neighbouring lines (0: the hatch line has no parallel neighbour) and a
// point one of them runs through, in drawing units of the current layer group.
struct HatchAlignment {
    double angle = 0;
    double spacing = 0;
    GeoPoint through;
};

// The hatch line (a line with the hatch attribute) nearest to `at` within `reach`, and its
// nearest parallel hatch line beside it; `toDrawing` as the hatch's (drawing units of the
// current layer group per view unit).
std::optional<HatchAlignment> AlignmentAt(const TJGdata& jg, double toDrawing, GeoPoint at,
                                          double reach);
