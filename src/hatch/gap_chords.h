// Gaps closed on the drawing's geometry: from each free end of a line or arc, the short chord
// across the gap it leaves, either to the end facing it on the other side of a cut or to the
// first entity the line would meet if it went on.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "drawing/entity_geometry.h"

class EntityIndex;

struct GapChord {
    GeoPoint a, b;                // drawing units: a free end, and the end or point it closes to
    double width = 0;             // |ab| in drawing units
    int32_t from = -1, to = -1;   // prims: the one whose free end is a; the one b lies on
};

// Every gap up to maxWidth (drawing units) whose free end lies in the box: for each free end,
// the shortest chord to another free end facing it across the gap, or to the first entity the
// end meets along its own direction. Sorted by width, each gap once.
//
// An end is free when no other primitive (text boxes never count) touches it and it is not on
// its own primitive elsewhere. Two ends face each other when each lies less than 60 degrees off
// the other's direction: the two sides of a cut in one face of a wall do, an end and the other
// face across the wall band do not. Each end's choice is made among all its candidates before
// the width bound applies, so a larger maxWidth only adds chords. Work is bounded by maxWidth:
// the index is queried only that far round each end; a non-finite or non-positive bound
// finds nothing.
// `keep`, when given, picks the free ends to start from (their targets are all free ends).
using EndFilter = std::function<bool(GeoPoint)>;
std::vector<GapChord> FindGapChords(const EntityIndex& index, double x1, double y1, double x2,
                                    double y2, double maxWidth, const EndFilter& keep = {});
