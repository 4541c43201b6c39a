/*
 * Converts an area by squared length factors, reading scale 0 as 1.
 */
#include "hatch/hatch_area.h"

double AreaInSquareMetres(double area, double toDrawing, double scale) {
    if (!(toDrawing > 0)) return 0;
    const double s = scale == 0 ? 1 : scale;
    return area / (toDrawing * toDrawing) * (s * s) / 1e6;
}
