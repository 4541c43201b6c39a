// The area of a hatched region from its exact boundary: the traced chains rebuilt on the
// entities they follow (each vertex onto its entity, corners where two entities meet, arcs
// followed along their curve). Islands of geometry are subtracted; islands of text never
// are, so a room's area does not shrink because it holds its label.
#pragma once
#include <vector>

#include "hatch/hatch_trace.h"

class EntityIndex;
struct UnitGval;

struct RegionArea {
    double area = 0;          // drawing units squared
    int matched = 0;          // boundary vertices put on an entity
    int vertices = 0;         // boundary vertices in all
    bool cutAtEdge = false;   // the boundary runs along the view's edge: the region may be open
};

// Chains in pixels of the view `g` (a raster of width x height); the index, when there is one,
// in the hatch's drawing units (toDrawing per view unit). Without an index the area is the
// traced outline's.
RegionArea ExactRegionArea(const std::vector<TPolyLineField>& PLN, const EntityIndex* index,
                           double toDrawing, const UnitGval& g, int width, int height);

// Square drawing units to square metres of the real size: `toDrawing` drawing units per view
// unit, `scale` the drawing's scale (LGrpScale of the current group) whatever its units.
double AreaInSquareMetres(double area, double toDrawing, double scale);
