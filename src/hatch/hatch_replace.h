// Re-hatching: the lines of an older hatch (the hatch attribute, from the file or the tool's
// own) that lie inside a region, so that a new hatch can take their place.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "drawing/jgdata.h"
#include "hatch/exact_region.h"

// Indices (ascending) of the first `count` lines of `jg` that carry the hatch attribute, pass
// `shown` and whose middle lies inside the region (its outer loop and islands; text boxes do
// not count, a hatch line ends at them). `toDrawing` turns a layer group's coordinates into
// the region's units: see LGrpDivisor.
std::vector<int32_t> HatchLinesInside(const TJGdata& jg, int32_t count, const ExactRegion& region,
                                      double toDrawing,
                                      const std::function<bool(const TJwwEntAttr&)>& shown);
