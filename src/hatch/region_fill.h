// A hatch region's colour fill as Jw_cad solids: triangles and convex quadrilaterals that
// together cover the region exactly, none overlapping another.
#pragma once
#include <vector>

#include "hatch/exact_region.h"

struct FillSolid {
    int n = 4;       // 3 or 4
    GeoPoint p[4];   // corners counter-clockwise; convex, of positive area
};

struct FillOptions {
    // Drawing units: arcs are followed by chords within this sagitta (at most 4096 chords an
    // edge). Zero, less or no number: a ten-thousandth of the region's size.
    double flatness = 0;
    bool textHoles = false;   // text box loops are holes too (by default a fill runs under texts)
};

// Solids that cover the region (even-odd over its loops, text box loops left out unless
// textHoles), no two overlapping, none reaching into a hole. An arc is followed by chords
// between points on it, so the fill's edge keeps within the flatness of the arc. A loop with
// a point that is no finite number (or beyond 1e150) is left out.
std::vector<FillSolid> DecomposeRegion(const ExactRegion& region, const FillOptions& options);
