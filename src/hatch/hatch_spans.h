// Where a hatch line lies inside the traced boundary: its crossings with the boundary chains,
// decided by a rule that neither counts a crossing twice nor misses one at vertices on the
// line or along edges that lie on it.
#pragma once
#include <vector>

#include "hatch/hatch_trace.h"
#include "hatch/region_clip.h"


// The line (x0, y0) + t (dx, dy), in pixels. Every boundary vertex is given a side once: the
// positive side when (p - origin) x direction >= 0 (a vertex on the line counts as positive),
// else the negative side; an edge crosses when its two ends lie on different sides. Each
// closed run of edges therefore crosses an even number of times, so pairing the crossings in
// order along the line gives the spans inside. Open chains whose ends no other chain shares
// are closed by their chord, so that parity holds for every chain the tracer left.
class BoundaryCrossings {
public:
    explicit BoundaryCrossings(const std::vector<TPolyLineField>& PLN);

    // The spans of the line inside the boundary, in order. With `mustContain` a span holds
    // t = 0 whenever a crossing lies on either side of it: when the pairing has none there
    // (a click on an outline pixel, the line along the outline), points on the line are
    // taken to the negative side instead, and failing that a span ending within a pixel of
    // 0 reaches on to it, or else a span of one pixel about 0 is added (the click's own
    // pixel, when it lies within the boundary's box).
    void Spans(double x0, double y0, double dx, double dy, bool mustContain,
               std::vector<LineSpan>& out);

    // The raw crossing parameters of the last Spans call, sorted.
    const std::vector<double>& Crossings() const { return t_; }

    // The box of all edges, pixels; no line outside it has a crossing. Empty: minX > maxX.
    double minX = 0, minY = 0, maxX = -1, maxY = -1;

private:
    // Crossings and spans with points on the line on the positive side, or on the negative.
    void Pair(double x0, double y0, double dx, double dy, bool zeroPositive,
              std::vector<LineSpan>& out);
    struct Edge {
        double ax, ay, bx, by;
    };
    std::vector<Edge> edges_;
    std::vector<double> t_;
};

struct UnitGval;
struct HatchSegment;

// How many lines of the family through the clicked pixel (cx, cy) at spacing d (view units)
// and angle a (radians) FamilySpans tries: the one through the click and those that can meet
// the edges' box. Infinite when d, a or the view's scale is no finite usable value, or the
// lines are too dense to count.
double FamilyLineCount(const BoundaryCrossings& bc, const UnitGval& g, int cx, int cy, double d,
                       double a);

// The lines of one family through the clicked pixel (cx, cy): spacing d (view units) and angle
// a (radians); the line through the click first, then its neighbours on the a + 90 degree
// side, then on the other, each side until a line misses the view (w x h pixels) or the
// edges' box, or `lines` holds more than kMaxHatchSpans. Each span
// goes to `lines` in drawing units (view units times toDrawing), running in the line's
// direction. Esc is polled after every line; false when it stopped the family. `clickSpan`
// is set when a span of the first line holds the click. `holdClick`: the click lies in the
// region, so the line through it must have a span holding it (false for a click on an island).
bool FamilySpans(BoundaryCrossings& bc, const UnitGval& g, int cx, int cy, int w, int h, double d,
                 double a, double toDrawing, const EscPoll& esc, std::vector<HatchSegment>& lines,
                 bool* clickSpan = nullptr, bool holdClick = true);
