/*
 * Picks out existing hatch lines by testing one point of each, its middle, against the region.
 * Cheap tests on attribute, caller's filter and bounding box come first, so the clipper runs only
 * for lines that pass them. Indices come out ascending because the lines are scanned in order.
 */
#include "hatch/hatch_replace.h"

#include <algorithm>
#include <cmath>

#include "drawing/drawing_units.h"
#include "hatch/region_clip.h"

std::vector<int32_t> HatchLinesInside(const TJGdata& jg, int32_t count, const ExactRegion& region,
                                      double toDrawing,
                                      const std::function<bool(const TJwwEntAttr&)>& shown) {
    std::vector<int32_t> out;
    if (region.Empty()) return out;
    ExactRegion walls = region;
    std::erase_if(walls.loops, [](const RegionLoop& l) { return l.role == LoopRole::TextBox; });
    if (walls.Empty()) return out;
    RegionClipper clip(walls);
    std::vector<LineSpan> spans;
    count = std::min(count, jg.EntLineN);
    for (int32_t i = 0; i < count; ++i) {
        const TJwwEntLine& e = jg.EntLine[size_t(i)];
        if (!(e.att.Attr & 1) || (shown && !shown(e.att))) continue;
        const double k = toDrawing / LGrpDivisor(jg, e.att.LGrp);
        const GeoPoint a{e.x1 * k, e.y1 * k}, b{e.x2 * k, e.y2 * k};
        const GeoPoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        // Written as a negated inside test so that a NaN middle is skipped too.
        if (!(m.x >= region.minX && m.x <= region.maxX && m.y >= region.minY && m.y <= region.maxY))
            continue;
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (!(len > 0) || !std::isfinite(len)) continue;
        // The line's own carrier cut by the region: its middle inside one of the spans.
        spans.clear();
        clip.Spans(a, (b.x - a.x) / len, (b.y - a.y) / len, spans);
        const double tm = len / 2;
        for (const LineSpan& s : spans)
            if (tm >= std::min(s.t1, s.t2) && tm <= std::max(s.t1, s.t2)) {
                out.push_back(i);
                break;
            }
    }
    return out;
}
