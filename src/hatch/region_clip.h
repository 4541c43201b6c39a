// Hatch lines clipped against the exact region: each line cut by the loop edges exactly (line
// against segment and against arc) and paired even-odd, so its ends lie on the geometry.
#pragma once
#include <array>
#include <vector>

#include "hatch/exact_region.h"
#include "hatch/hatch_lines.h"

// A stretch [t1, t2] of a line, in the line's parameter; clipped against a region, also
// its ends as the points on the edges they were cut at.
struct LineSpan {
    double t1 = 0, t2 = 0;
    GeoPoint p1, p2;
};

// The line o + t (ux, uy), (ux, uy) a unit vector, against the region's loops. Every loop
// vertex is given one side: the positive side when it lies left of the line or on it. A
// straight edge crosses when its ends lie on different sides; an arc piece where the line
// meets the true arc between its ends, as many times as the sides allow (once when its ends
// lie on different sides, none or twice when on one side). Each loop therefore crosses an
// even number of times, and pairing the crossings in order gives the spans inside.
class RegionClipper {
public:
    explicit RegionClipper(const ExactRegion& region);
    void Spans(GeoPoint o, double ux, double uy, std::vector<LineSpan>& out);
    const ExactRegion& Region() const { return r_; }

private:
    void LoopCrossings(size_t loop, GeoPoint o, double ux, double uy);
    void ArcCrossings(const RegionEdge& e, bool need, GeoPoint o, double ux, double uy);
    struct Box {
        double x1, y1, x2, y2;
    };
    static bool OneSide(const Box& b, GeoPoint o, double ux, double uy);
    const ExactRegion& r_;
    std::vector<Box> boxes_;   // each loop's, arcs' bulges included
    std::vector<Box> arcBoxes_;          // each edge's (arc pieces only; empty for the others)
    std::vector<size_t> arcBoxStart_;    // where each loop's edges start in it
    struct Cut {
        double t;
        GeoPoint p;
        bool operator<(const Cut& o) const { return t < o.t; }
    };
    void Add(GeoPoint p, GeoPoint o, double ux, double uy) {
        t_.push_back({(p.x - o.x) * ux + (p.y - o.y) * uy, p});
    }
    std::vector<double> side_;
    std::vector<Cut> t_;
};

// How many lines of the family through `through` at spacing d (drawing units) and angle a
// (radians) can meet the region; infinite when d or a is no usable value.
double ClipLineCount(const ExactRegion& region, GeoPoint through, double d, double a);

// The family's lines inside the region, in drawing units: the line through `through` first,
// then its neighbours on the a + 90 degree side, then on the other, as far as the region
// reaches. Each span runs in the line's direction. Esc is polled after every line; false
// when it stopped the family.
bool ClipFamilySpans(RegionClipper& clip, GeoPoint through, double d, double a,
                     const EscPoll& esc, std::vector<HatchSegment>& out);

class EntityIndex;

// The last guard of a hatch against a region that lost an entity (a raster too coarse to show
// a box apart from the wall beside it, a label the view's edge cuts): each span is cut where a
// displayed entity crosses it, and of the pieces only those with an end on the region's own
// edges stay, outside every text island. In a region that holds every entity it meets,
// nothing changes. Returns how many spans were cut.
int CutAtLostEntities(std::vector<HatchSegment>& spans, const EntityIndex& index, bool texts,
                      double pixel);

// Text boxes closer together than this (paper mm) count as one: no piece of line is left
// between two of them that keeps this close to both (nor any shorter than it).
inline constexpr double kTextMergeMm = 1.0;

// The text boxes of the index whose box meets the region's.
std::vector<std::array<GeoPoint, 4>> TextBoxesNear(const EntityIndex& index,
                                                   const ExactRegion& region);

// Cuts every box (a convex quadrilateral, corners either way round) out of the spans; a
// piece left between two boxes whose ends lie within `merge` (drawing units) of the box at
// the other end goes too.
void SubtractTextBoxes(std::vector<HatchSegment>& spans,
                       const std::vector<std::array<GeoPoint, 4>>& boxes, double merge);
