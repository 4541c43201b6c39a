// Boundary tracing: walks the blue outline left by the erosion into pixel chains, marking
// every visited pixel red so that it is not visited again.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "hatch/hatch_region.h"

class Canvas;

struct TPolyField {
    int32_t x = 0, y = 0;   // pixel
    friend bool operator==(const TPolyField&, const TPolyField&) = default;
};

// A chain of pixels in walking order; n is always p.size().
struct TPolyLineField {
    int32_t n = 0;
    std::vector<TPolyField> p;

    void Append(TPolyField pt) {
        p.push_back(pt);
        n = int32_t(p.size());
    }
    void Clear() {
        p.clear();
        n = 0;
    }
    friend bool operator==(const TPolyLineField&, const TPolyLineField&) = default;
};

// Neighbour indices of a pixel, y growing downwards; a move is named by the index it goes to:
//   0 1 2
//   3 4 5
//   6 7 8
using TraceOrder = std::array<int, 7>;

// The neighbours to try after a move: three on the left of the direction of travel, the one
// straight ahead, three on the right; never the way back. Index 4 has no list.
const TraceOrder& TracePreference(int previousMove);

// The first index of `order` whose colour is blue and not `excluded`, or -1. Colours are
// 0x00BBGGRR.
int NextNeighbour(uint32_t excluded, const std::array<uint32_t, 9>& colours,
                  const TraceOrder& order);

// Traces one chain into `chain` (emptied first). Its start is the first blue pixel in reading
// order at or after the linear index `scanFrom` (y * width + x), which is moved onto that
// start: no pixel before a chain's start is blue once the chain has been traced, so the next
// search can begin there. False, with `chain` empty, when no blue pixel is left.
bool TraceChain(Canvas& raster, int64_t& scanFrom, TPolyLineField& chain);
// The same within `box` (clipped to the raster): pixels outside it count as not blue.
bool TraceChain(Canvas& raster, const CanvasRect& box, int64_t& scanFrom, TPolyLineField& chain);

struct TracedEdges {
    std::vector<TPolyLineField> PLN;
    bool interrupted = false;   // Esc stopped the tracing; PLN holds the chains traced so far
};

// Traces chains until no blue pixel is left; Esc is polled before every chain.
TracedEdges TraceEdges(Canvas& raster, const EscPoll& escDown);
// The same within `box`: the filled area's box leaves nothing of the outline outside it.
TracedEdges TraceEdges(Canvas& raster, const EscPoll& escDown, const CanvasRect& box);
