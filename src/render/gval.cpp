#include "render/gval.h"

#include "util/myfunc.h"

int32_t UnitGval::PixX(double x) const { return RoundHalf((x - VLeft) * VScale); }
int32_t UnitGval::PixY(double y) const { return VHeight - RoundHalf((y - VBottom) * VScale); }
