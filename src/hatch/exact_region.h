// The region a hatch fills as one exact value: loops of edges in drawing units, each a piece
// of a displayed entity (segment or arc), of the view's edge, of a closed gap, of a text box,
// or a raster edge where no entity matches. The raster found which region was meant; this
// says where exactly it ends. Lines, the area and whatever else a hatch makes come from it.
#pragma once
#include <cstdint>
#include <vector>

#include "drawing/entity_geometry.h"
#include "hatch/gap_chords.h"
#include "hatch/hatch_region.h"
#include "hatch/hatch_trace.h"
#include "hatch/raster_view.h"

class Canvas;
class EntityIndex;

enum class EdgeKind : uint8_t { Entity, ViewEdge, Gap, TextBox, Raster };

struct RegionEdge {
    EdgeKind kind = EdgeKind::Raster;
    GeoPoint a, b;       // from, to (drawing units)
    int32_t prim = -1;   // Entity, TextBox: the primitive of the index it follows
    // Along an arc (region.arcs[arc]) from ellipse parameter ta to tb; -1: straight.
    int32_t arc = -1;
    double ta = 0, tb = 0;
};

enum class LoopRole : uint8_t { Outer, Island, TextBox };

struct RegionLoop {
    LoopRole role = LoopRole::Outer;
    std::vector<RegionEdge> edges;   // closed: each edge starts where the one before ends
    double area = 0;                 // signed, square drawing units
};

struct ExactRegion {
    std::vector<RegionLoop> loops;
    std::vector<GeoPrim> arcs;   // the arcs the edges follow
    double area = 0;             // the outer loop's less the islands' (texts never count)
    bool cutAtEdge = false;      // the region runs along the view's edge: it may be open
    double minX = 0, minY = 0, maxX = -1, maxY = -1;   // box of every edge; empty: minX > maxX
    double pixel = 0;                                  // drawing units per raster pixel
    bool Empty() const { return loops.empty(); }
};

// How the traced chains become the region.
struct RegionSource {
    RasterView view;
    double toDrawing = 1;   // drawing units per view unit
    // The displayed entities (in the hatch's drawing units); none: every edge stays the
    // raster's.
    const EntityIndex* index = nullptr;
    bool textIslands = true;   // text boxes bound the region
    bool gaps = false;         // the raster had gaps closed: unmatched chords between entities
    // The traced raster (borders black): which side of an outline edge the borders lie on.
    const Canvas* raster = nullptr;
    // Open chains the closing dropped (each as simplified): one whose missing side runs
    // along an entity is an island all the same.
    const std::vector<TPolyLineField>* dropped = nullptr;
    // The chords that closed gaps in the raster: where the outline crosses one, the region's
    // edge is the chord itself.
    const std::vector<GapChord>* chords = nullptr;
    EscPoll esc;
};

// The traced chains (pixels of `view`) rebuilt on the entities they follow: each edge matched
// to the entity it runs along (of two faces within reach, the nearest one on the side where
// the raster shows the border), corners where neighbouring entities meet, and a raster edge kept where no
// entity matches or a corner would land farther than a few pixels from its raster vertex.
// Stops early, empty, when Esc is down.
ExactRegion BuildExactRegion(const std::vector<TPolyLineField>& PLN, const RegionSource& source);
