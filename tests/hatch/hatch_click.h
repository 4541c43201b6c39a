// The hatch of a click as the window runs it, for tests: the region found around the view
// point on the finder's own raster, then the clipped lines.
#pragma once
#include "drawing/entity_index.h"
#include "drawing/jgdata.h"
#include "hatch/hatch_run.h"
#include "platform/posix/glyph_freetype.h"
#include "render/view.h"

inline FreeTypeGlyphEngine& Glyphs() {
    static FreeTypeGlyphEngine engine;
    return engine;
}

// The hatch as the window runs it: the region found around the click, the clipped lines.
inline HatchResult HatchAtView(const TJGdata& jg, const UnitGval& g, const EntityIndex& index,
                        double vx, double vy, double spacing, double angle, bool snap,
                        bool islands, double gap = 0) {
    RegionFinder finder;
    const RegionScene scene{
        .jg = &jg, .g = &g, .index = &index, .textIslands = islands, .gap = gap};
    HatchRequest req{.toDrawing = index.ToDrawing()};
    req.families.push_back({spacing, angle});
    req.entities = &index;
    req.snap = snap;
    req.textIslands = islands;
    return HatchClick(finder, scene, vx, vy, req);
}

