// The exact shapes the preview draws for the entities (segments and elliptic arcs) and what the
// hatch asks of them: where a line crosses them, how far a point lies from them, where two of
// them meet.
#pragma once
#include <cstdint>
#include <vector>

struct GeoPoint {
    double x = 0, y = 0;
};

// One piece of a displayed entity, in the hatch's drawing units.
struct GeoPrim {
    enum Kind : uint8_t { Segment, Arc };
    Kind kind = Segment;
    bool text = false;   // an edge of a text box: it bounds only while texts are islands
    int32_t yn = 0;      // entity kind (kEntLine ...) and index, for reports and tests
    int32_t no = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // segment; an arc's centre is (x1, y1)
    // Arc: the ellipse (r cos t, r flat sin t) turned by the tilt (its cosine and sine), for t
    // from start over sweep (radians, either sign; a full turn or more is the whole ellipse).
    double r = 0, flat = 1, ct = 1, st = 0, start = 0, sweep = 0;
    double bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;   // bounding box
};

GeoPrim MakeSegment(double x1, double y1, double x2, double y2);
GeoPrim MakeArc(double cx, double cy, double r, double flat, double tilt, double start,
                double sweep);
// Sets the bounding box from the shape; false when a value is not finite.
bool FinishPrim(GeoPrim& p);

// The ellipse parameter of the direction from an arc's centre to (x, y).
double ArcParamOf(const GeoPrim& p, double x, double y);

// Where a line meets a primitive: the line's parameter and the point on the primitive.
struct GeoCrossing {
    double s = 0;
    GeoPoint p;
};

// Point of an arc at ellipse parameter t.
GeoPoint ArcPointAt(const GeoPrim& p, double t);

// The points where the line (px, py) + s (ux, uy) meets the primitive, each appended once; a
// tangent touch counts once, a segment lying along the line not at all.
void LineCrossings(const GeoPrim& p, double px, double py, double ux, double uy,
                   std::vector<GeoCrossing>& out);

// The point of the primitive nearest to (x, y).
GeoPoint NearestPoint(const GeoPrim& p, double x, double y);
double DistanceTo(const GeoPrim& p, double x, double y);

// Where the two primitives (segments taken as their whole lines, arcs as their whole
// ellipses) meet nearest to (x, y), within `reach` of it.
bool CornerNear(const GeoPrim& a, const GeoPrim& b, double x, double y, double reach,
                GeoPoint& out);
