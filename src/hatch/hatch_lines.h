// The hatch families' values as the window reads them, the span type the lines go into the
// drawing as, and the bounds on one hatch's work.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "hatch/hatch_polyline.h"

class TJGdata;

// One span of a hatch line in drawing-file units, ready for TJGdata::A_Line.
struct HatchSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// LGrpScale of the current layer group, or 1 when the drawing is in paper units.
double HatchToDrawingScale(const TJGdata& JG);

// An angle in degrees as the window reads it, from a box or the settings file: reduced to
// [0, 360), and 0 for a value that is not finite.
double ReduceAngle(double degrees);
// A spacing as the window reads it: a value that is not a finite positive number becomes 1.0.
double UsableSpacing(double spacing);

// The largest angle the window takes as typed, either way round: beyond it a number is
// taken as a slip, not as so many turns.
inline constexpr double kMaxTypedAngle = 360;
// An angle box as typed, in degrees through ReduceAngle; 0 with `reset` set for a text that
// is no number or lies beyond kMaxTypedAngle (an empty box is 0 as it is).
double TypedAngle(std::u16string_view text, bool& reset);

// Spacing (paper millimetres) and angle (radians) of one family as read from the window's
// texts, through UsableSpacing and ReduceAngle. When the spacing had to become 1.0,
// spacingReset tells the window to show "1.0" in the edit box; an angle that is no number or
// lies beyond kMaxTypedAngle becomes 0 and sets angleReset (an empty angle is 0 as it is).
struct HatchFamilyParams {
    double d = 1.0;
    double a = 0;
    bool spacingReset = false;
    bool angleReset = false;
};
HatchFamilyParams ReadHatchFamily(std::u16string_view spacingText, std::u16string_view angleText);

// Bounds of one hatch, so that no drawing, view or typed value makes it run on: the lines
// tried over all families, and the spans kept.
inline constexpr double kMaxHatchLines = 100000;
inline constexpr size_t kMaxHatchSpans = 100000;
