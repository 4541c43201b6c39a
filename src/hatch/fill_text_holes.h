// Text boxes cut out of a colour fill, when the user asks for labels on the bare paper.
#pragma once
#include <array>
#include <vector>

#include "hatch/region_fill.h"

// Each box (a convex quadrilateral, corners either way round) is cut out of the solids; what
// is left of a solid is split into triangles and convex quadrilaterals again.
void CutBoxesFromSolids(std::vector<FillSolid>& solids,
                        const std::vector<std::array<GeoPoint, 4>>& boxes);
