// Ends on the geometry: a hatch span that the raster ends at a drawn entity is moved onto the
// exact point where its line meets that entity; and texts made into islands on the raster.
#pragma once
#include <vector>

#include "hatch/hatch_lines.h"
#include "drawing/entity_index.h"
#include "hatch/text_islands.h"

class Canvas;
struct UnitGval;

struct SnapContext {
    const EntityIndex& index;   // drawing units: the hatch's own
    const UnitGval& g;          // the view the raster was drawn in
    const Canvas* raster;       // the traced raster (outline red or blue), or none
    bool textIslands = true;    // text boxes bound the region
};

// Candidates one hatch's snapping may look at, over all its ends and stages.
inline constexpr size_t kMaxSnapWork = 10'000'000;

struct SnapCounts {
    int snapped = 0;   // ends moved onto an entity
    int kept = 0;      // ends left where the raster put them (view edge, no entity in reach)
};

// Reach around a raster end, in pixels: the raster end lies at most about a pixel and a half
// inside the entity's drawn pixels, plus half a one-pixel pen.
inline constexpr double kSnapReachPx = 2.5;

// Moves the end (ex, ey) of a span, whose line runs outward in the unit direction (ux, uy),
// onto the first entity that line meets going outward from a little inside the end, looking
// at least 64 pixels or `maxOutward` ahead. The end stays when that entity lies farther than
// the reach from it (unless the way there runs along drawn entities), when the point lies
// outside the view, when the raster shows an unfilled pixel between (the line would jump
// across a narrow gap into a neighbouring region) or when it would go inward by more than
// `maxInward`. A `sliver` (a span of half a pixel or less, a touch of the outline) moves
// farther than the reach only over the region's own pixels. All in drawing units; true when
// moved.
bool SnapEnd(const SnapContext& c, double ex, double ey, double ux, double uy, double maxInward,
             double maxOutward, GeoPoint& out, bool sliver = false);

// Both ends of every segment; a segment whose ends would cross keeps its raster ends.
void SnapSegments(const SnapContext& c, std::vector<HatchSegment>& segs, SnapCounts* counts);
