/*
 * Tests a point against four corners by counting the edges that have it on their positive side.
 */
#include "hatch/text_islands.h"

#include <cstddef>


bool InsideTextBox(const std::array<GeoPoint, 4>& b, double x, double y) {
    int pos = 0;
    for (size_t i = 0; i < 4; ++i) {
        const GeoPoint a = b[i], c = b[(i + 1) % 4];
        pos += (c.x - a.x) * (y - a.y) - (c.y - a.y) * (x - a.x) > 0;
    }
    return pos == 0 || pos == 4;
}
