// How the outlines nested inside a region's outer boundary take part in a hatch: "通常" every
// other nesting level is hatched (even-odd), "外側" only the area between the outer boundary
// and the first islands, "無視" everything inside the outer boundary. Texts as holes are no
// islands: they are cut out whatever the style.
#pragma once
#include <cstdint>
#include <vector>

#include "hatch/exact_region.h"

class Canvas;
struct FoundRegion;

enum class IslandStyle : uint8_t { Normal, Outer, Ignore };

// The region without its islands of geometry: the outer loop and the text boxes, the area
// the outer loop's.
void DropIslands(ExactRegion& region);

// Adds `more` (a region inside one of `region`'s islands, disjoint from it) to `region`: the
// even-odd rule over all loops then covers both.
void MergeNested(ExactRegion& region, const ExactRegion& more);

// What lies inside the found region's islands, level by level, on the finder's raster: each
// enclosed white area is nested as deep as the walls one crosses to reach it from the region.
struct NestedAreas {
    // Pixels (of the found region's raster) of each enclosed white area at an even depth of
    // 2 or more, one per area, at least `minPixels` large: where "通常" hatches again.
    std::vector<std::pair<int, int>> evenSeeds;
    // 1 for every pixel the style hatches: the region's own, and what the style adds.
    std::vector<uint8_t> mask;
};
NestedAreas FindNestedAreas(const FoundRegion& found, const Canvas& raster, IslandStyle style,
                            int minPixels = 16);
