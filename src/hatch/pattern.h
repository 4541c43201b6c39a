// Hatch patterns: families of parallel lines, each cut into dashes, gaps and dots phased from
// the family's origin, clipped by the exact region. One pattern unit is one paper millimetre
// (or one real millimetre with 実寸); the placement scales and turns it about the hatch origin.
#pragma once
#include <string>
#include <vector>

#include "hatch/exact_region.h"
#include "hatch/hatch_lines.h"
#include "hatch/hatch_region.h"

class RegionClipper;

// One family: the first line runs through (x, y) at `angle` degrees; member k runs through
// (x, y) + k (dx along the line, dy across it, to its left). Dashes: a positive length draws,
// a negative one is a gap, 0 is a dot; none: the lines are continuous. The dash sequence
// starts at each member's own origin.
struct PatternFamily {
    double angle = 0;
    double x = 0, y = 0;
    double dx = 0, dy = 1;
    std::vector<double> dashes;
    bool operator==(const PatternFamily&) const = default;
};

struct HatchPattern {
    std::string id;               // the command line's name of a built-in; a file's: empty
    std::u16string name;          // as the list shows it
    std::u16string description;
    std::vector<PatternFamily> families;
    bool realSize = false;        // its sizes are meant in real millimetres (実寸) by default
};

// Where a pattern lies in the drawing: pattern point p goes to origin + R(angle) (unit p).
struct PatternPlacement {
    GeoPoint origin;     // drawing units
    double unit = 1;     // drawing units per pattern unit, the scale included
    double angle = 0;    // radians
};

// A family as it lies in the drawing: unit direction u, normal n = (-u.y, u.x), the origin of
// member 0, the step from member to member (its part along n is `pitch` > 0), the dashes in
// drawing units and their period.
struct PlacedFamily {
    double ux = 1, uy = 0;
    GeoPoint origin;
    double stepAlong = 0, pitch = 1;
    std::vector<double> dashes;
    double period = 0;   // sum of |dash|; 0: continuous
};

// The families a placement makes; a family with no usable step (dy = 0, values not finite),
// dashes of no length at all or gaps alone is left out.
std::vector<PlacedFamily> PlaceFamilies(const HatchPattern& pattern, const PatternPlacement& at);

// At least as many dashes, dots and continuous spans as the pattern can make in the region's
// box (each member's chord through the box, in whole periods): what a hatch is refused by
// before its work (a region whose notches cut a piece in two is caught by the count of what
// was made). Infinite when there is no finite count. Cheap: one step per member line.
double PatternPieceCount(const ExactRegion& region, const std::vector<PlacedFamily>& families);

// The pieces of every family inside the region: dashes and continuous spans into `spans`,
// dots into `dots`. Ends where a dash meets the region's edge lie on it; the others lie at
// their place in the dash sequence from the member's origin. A stretch of a member that runs
// along a straight edge (on a wall) is left out. Stops early once more than
// `most` pieces came (the caller refuses the hatch); false when Esc stopped it (polled after
// each member line).
bool ClipPattern(RegionClipper& clip, const std::vector<PlacedFamily>& families,
                 const EscPoll& esc, size_t most, std::vector<HatchSegment>& spans,
                 std::vector<GeoPoint>& dots);

// --- built-in patterns -------------------------------------------------------------------

// The sizes the parametric patterns take from the window (pattern units).
struct PatternParams {
    double pitch = 1;     // １線, ２線, ３線: distance between pitch lines ("間隔")
    double lineGap = 0.3; // ２線, ３線: "線間隔"
    double vPitch = 3;    // 馬目地: "縦ピッチ", one course
    double hPitch = 6;    // 馬目地: "横ピッチ", one brick
};

// The list of built-in patterns, in the order the window shows them. The first is the plain
// lines of the spacing and angle boxes (the default, drawn by the families themselves, not by
// this list's entry).
std::vector<HatchPattern> BuiltinPatterns(const PatternParams& params = {});

// A family whose members repeat by `step` (a vector in pattern units, any direction but along
// the lines): the .pat step (dx, dy) is `step` seen in the family's own frame.
PatternFamily LatticeFamily(double angleDeg, double x, double y, double stepX, double stepY,
                            std::vector<double> dashes = {});

inline constexpr std::u16string_view kPlainPatternName = u"１線（間隔・角度）";
