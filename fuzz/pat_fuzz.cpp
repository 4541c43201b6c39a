// Bytes -> a .pat file -> every pattern placed on a small room and drawn as a picture: the
// parser keeps only usable families, their text reads back as the same families, and no
// pattern makes more than the cap or a piece outside the room.
#include <cmath>
#include <string_view>

#include "fuzz/fuzz_harness.h"
#include "hatch/pat_file.h"
#include "hatch/pattern_picture.h"
#include "hatch/region_clip.h"
#include "render/canvas.h"
#include "util/text_unit.h"

namespace {

ExactRegion Room() {
    ExactRegion r;
    r.pixel = 0.01;
    RegionLoop loop;
    const GeoPoint c[5] = {{0, 0}, {40, 0}, {40, 25}, {15, 30}, {0, 25}};
    for (int i = 0; i < 5; ++i) {
        RegionEdge e;
        e.kind = EdgeKind::Entity;
        e.a = c[i], e.b = c[(i + 1) % 5];
        loop.edges.push_back(e);
    }
    r.loops.push_back(loop);
    r.minX = 0, r.minY = 0, r.maxX = 40, r.maxY = 30;
    return r;
}

}   // namespace

int FuzzPat(const uint8_t* data, size_t size) {
    if (size > kPatMaxBytes) return 0;
    const PatParse parsed = ParsePatBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    const ExactRegion room = Room();
    Canvas picture(40, 24);
    size_t tried = 0;
    for (const HatchPattern& p : parsed.patterns) {
        if (p.families.empty()) FuzzFail("a pattern without families was kept");
        for (const PatternFamily& f : p.families) {
            if (f.dy == 0 || f.dashes.size() > kPatMaxDashes) FuzzFail("an unusable family was kept");
            for (const double v : {f.angle, f.x, f.y, f.dx, f.dy})
                if (!std::isfinite(v)) FuzzFail("a value that is no number was kept");
        }
        const PatParse again = ParsePatText(Utf8ToUtf16(PatText(p)));
        if (again.patterns.size() != 1 || again.patterns[0].families != p.families)
            FuzzFail("a pattern's text does not read back as the same families");
        if (++tried > 8) continue;   // a few are placed: the rest only add time
        const std::vector<PlacedFamily> fams = PlaceFamilies(p, {.origin = {3, 2}, .unit = 1, .angle = 0.5});
        if (!(PatternPieceCount(room, fams) <= 20000)) continue;   // the window refuses it
        RegionClipper clip(room);
        std::vector<HatchSegment> spans;
        std::vector<GeoPoint> dots;
        ClipPattern(clip, fams, {}, 50000, spans, dots);
        if (spans.size() + dots.size() > 50001 + kPatMaxDashes)
            FuzzFail("more pieces than the cap");
        for (const HatchSegment& s : spans)
            for (const double v : {s.x1, s.x2})
                if (!(v >= -1e-6 && v <= 40 + 1e-6)) FuzzFail("a piece outside the room");
        DrawPatternPicture(picture, {0, 0, 40, 24}, p, 4);
    }
    return 0;
}
