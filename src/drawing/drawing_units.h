// The divisor that turns stored coordinates into view units (paper millimetres). The extents
// and every drawer go through this one function so that they always agree.
#pragma once
#include <cstdint>

#include "drawing/jgdata.h"

// 1 for a drawing in paper units, else the scale of the layer group. A scale of 0 (only a
// broken file can hold one) would divide by zero, so it is taken as 1.
inline double LGrpDivisor(const TJGdata& jg, int32_t lgrp) {
    if (jg.Zusun) return 1.0;
    const double s = jg.LGrpScale[static_cast<size_t>(lgrp & 15)];
    return s == 0 ? 1.0 : s;
}
