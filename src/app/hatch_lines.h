// Hatch lines: families of parallel lines through the clicked point, each line cut into the
// spans that lie inside the boundary (even-odd over all boundary polylines).
#pragma once
#include <string_view>
#include <vector>

#include "app/hatch_polyline.h"

struct UnitGval;
class TJGdata;

// One span of a hatch line in drawing-file units, ready for TJGdata::A_Line.
struct HatchSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A point where a hatch line meets the boundary, view units.
struct CrossPoint {
    double x = 0, y = 0;
};

// Everything one hatch reads besides the family's spacing and angle.
struct HatchFrame {
    const UnitGval& g;            // the view (VLeft, VTop, VRight, VBottom, VScale)
    const HatchBoundary& bound;   // chains in pixels and their box in view units
    int HatX = 0, HatY = 0;       // the clicked pixel
    int Width = 0, Height = 0;    // the paint box in pixels
    double ToDrawing = 1;         // view units to drawing units: see HatchToDrawingScale
    EscPoll esc;                  // polled after every line
};

// LGrpScale of the current layer group, or 1 when the drawing is in paper units.
double HatchToDrawingScale(const TJGdata& JG);

// An angle in degrees as the window reads it, from a box or the settings file: reduced to
// [0, 360), and 0 for a value that is not finite.
double ReduceAngle(double degrees);
// A spacing as the window reads it: a value that is not a finite positive number becomes 1.0.
double UsableSpacing(double spacing);

// Spacing (paper millimetres) and angle (radians) of one family as read from the window's
// texts, through UsableSpacing and ReduceAngle. When the spacing had to become 1.0,
// spacingReset tells the window to show "1.0" in the edit box.
struct HatchFamilyParams {
    double d = 1.0;
    double a = 0;
    bool spacingReset = false;
};
HatchFamilyParams ReadHatchFamily(std::u16string_view spacingText, std::u16string_view angleText);

// Orders the points by their position along the line through (x0, y0) at angle a: a
// selection sort that swaps in the earliest point of the smallest position.
void SortCrossPoints(std::vector<CrossPoint>& points, double x0, double y0, double a);

// One line through (x0, y0) at angle a, reaching L on either side: appends its spans inside
// the boundary to `lines` and returns how many point pairs it had (skipped ones included),
// or -1 when the line misses the view.
int HatchLine(const HatchFrame& f, double x0, double y0, double L, double a,
              std::vector<HatchSegment>& lines);

// Bounds of one hatch, so that no drawing, view or typed value makes it run on: the lines
// tried over all families, and the spans kept.
inline constexpr double kMaxHatchLines = 100000;
inline constexpr size_t kMaxHatchSpans = 100000;

// All lines of one family: the line through the clicked point, then its neighbours at
// spacing d on the a + 90 degree side, then on the a - 90 degree side, each side until a line
// misses the view or passes the boundary's box (beyond it no line has a span). Stops early
// once `lines` holds more than kMaxHatchSpans. False when Esc stopped the family.
bool HatchFamily(const HatchFrame& f, double d, double a, std::vector<HatchSegment>& lines);
