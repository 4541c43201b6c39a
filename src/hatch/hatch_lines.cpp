/*
 * Turns typed spacing and angle into values within range, replacing unusable input and flagging
 * that for the window.
 */
#include "hatch/hatch_lines.h"

#include <cmath>
#include <numbers>

#include "drawing/drawing_units.h"
#include "util/text_number.h"

double HatchToDrawingScale(const TJGdata& JG) { return LGrpDivisor(JG, JG.CurLGrp); }

double ReduceAngle(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    double r = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its first argument: -90 is still -90 here and becomes 270.
    if (r < 0) r += 360;
    if (!(r < 360) || r == 0) r = 0;   // a tiny negative angle rounds up to 360; no -0
    return r;
}

double UsableSpacing(double spacing) {
    return std::isfinite(spacing) && spacing > 0 ? spacing : 1.0;
}

double TypedAngle(std::u16string_view text, bool& reset) {
    double a = 0;
    reset = !text.empty() && !(ReadFloat(text, a) && std::fabs(a) <= kMaxTypedAngle);
    return reset ? 0 : ReduceAngle(a);
}

HatchFamilyParams ReadHatchFamily(std::u16string_view spacingText, std::u16string_view angleText) {
    HatchFamilyParams f;
    const double d = TextToFloat(spacingText);
    f.d = UsableSpacing(d);
    // NaN differs from every number, so it sets the flag too, while a typed 1 does not.
    f.spacingReset = f.d != d;
    f.a = TypedAngle(angleText, f.angleReset) * std::numbers::pi / 180;
    return f;
}
