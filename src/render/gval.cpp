#include "render/gval.h"

#include <algorithm>
#include <limits>

#include "util/myfunc.h"

int32_t UnitGval::PixX(double x) const { return RoundHalf((x - VLeft) * VScale); }

int32_t UnitGval::PixY(double y) const {
    // A clamped row far off the paint box must not wrap around when subtracted.
    const int64_t row = int64_t(VHeight) - RoundHalf((y - VBottom) * VScale);
    return int32_t(std::clamp<int64_t>(row, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}
