// What the preview shows of a hatch before the click: the tint over the region a click would
// hatch, and the red marks of the gaps an open region escapes by.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hatch/hatch_gap.h"
#include "hatch/raster_view.h"
#include "render/canvas.h"


// Colours (0x00BBGGRR) the tint blends half-way into the preview: a closed region, and one
// that reaches the view's edge.
inline constexpr uint32_t kHoverTint = 0xFFC060;
inline constexpr uint32_t kLeakTint = 0x60A0FF;
inline constexpr uint32_t kLeakMark = 0x0000FF;   // red

struct PixelSpan {
    int y, x0, x1;   // x1 exclusive
};

// The region a click would fill, as spans of the preview's pixels, and their box.
struct HoverRegion {
    std::vector<PixelSpan> spans;
    CanvasRect box;
    bool leaks = false;   // the region is open (or cut by the raster's cap)
    bool Empty() const { return spans.empty(); }
};

// Blends `tint` half-way into the pixels of the spans.
void TintSpans(Canvas& target, const std::vector<PixelSpan>& spans, uint32_t tint);
// Copies the pixels of the spans back from `from` (of the same size).
void RestoreSpans(Canvas& target, const Canvas& from, const std::vector<PixelSpan>& spans);

// Red marks over the closing lines of the gaps: each line three pixels wide.
void DrawLeakMarks(Canvas& target, const std::vector<GapLine>& gaps);
// Copies back from `from` every pixel DrawLeakMarks painted for `gaps`.
void RestoreMarks(Canvas& target, const Canvas& from, const std::vector<GapLine>& gaps);
struct GapChord;
// Gaps found on the geometry (drawing units, `toDrawing` per view unit) as closing lines
// between pixels of the view; those wholly off it are left out.
std::vector<GapLine> ChordMarks(const std::vector<GapChord>& chords, const RasterView& view,
                                double toDrawing);

// The status for a region that is not closed; with the width of the widest gap it escapes
// by when one is known (negative: none), rounded up to a tenth of a millimetre so that a
// tolerance of the width shown closes it.
std::u16string LeakStatus(double widthMm);
