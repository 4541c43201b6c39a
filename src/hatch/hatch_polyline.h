// Boundary polylines: the traced pixel chains simplified to their corners, small chains
// dropped, nearly closed chains closed, loose ends joined, and the box around them all.
#pragma once
#include <vector>

#include "hatch/hatch_trace.h"

// The traced boundary: the chains in pixels.
struct HatchBoundary {
    std::vector<TPolyLineField> PLN;
};

// Each chain as the vertices where its run of steps changes; a straight stretch or a regular
// staircase becomes one segment. Chains of two points, and chains of three that come back to
// their start, are left out.
std::vector<TPolyLineField> SimplifyChains(const std::vector<TPolyLineField>& PLN);

// Area enclosed by the chain in square pixels, closing it first when it is open.
double ChainArea(const TPolyLineField& chain);

// A chain with no points, or with equal first and last points, is closed.
bool ChainClosed(const TPolyLineField& chain);

// Drops open chains that enclose nothing or whose ends are more than 10 pixels apart, closes
// the others, and moves the loose ends of chains that belong together onto each other.
// Dropped chains keep their slot with no points. Given the raster's size, a chain whose two
// ends lie beside the same side of the raster closes along that side.
std::vector<TPolyLineField> CloseChains(std::vector<TPolyLineField> PLN, int width = 0,
                                        int height = 0);
