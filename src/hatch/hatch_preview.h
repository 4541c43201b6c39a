// What the preview shows of a hatch before and after the click: the tint over the region a
// click would hatch, found on the cached print raster without changing it, and the red marks
// of the gaps a leaking region escapes by.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hatch/hatch_gap.h"
#include "hatch/raster_view.h"
#include "render/canvas.h"

class EntityIndex;

// Colours (0x00BBGGRR) the tint blends half-way into the preview: a closed region, and one
// that reaches the view's edge.
inline constexpr uint32_t kHoverTint = 0xFFC060;
inline constexpr uint32_t kLeakTint = 0x60A0FF;
inline constexpr uint32_t kLeakMark = 0x0000FF;   // red

struct PixelSpan {
    int y, x0, x1;   // x1 exclusive
};

// The region a click at (x, y) fills on `print` (read only), as spans, and its box. Empty when
// the pixel is black or outside.
struct HoverRegion {
    std::vector<PixelSpan> spans;
    CanvasRect box;
    bool leaks = false;   // the region reaches the raster's edge
    bool Empty() const { return spans.empty(); }
};
HoverRegion FindHoverRegion(const Canvas& print, int x, int y);

// The hover, one sequence for the window and the command line, so that both tint what a click
// would hatch. With texts as islands ("文字を避ける") it looks at `out`: the print raster with
// the text boxes painted black, as the hatch paints them.
void HoverIslandRaster(const Canvas& print, const EntityIndex& entities, const RasterView& g,
                       Canvas& out);
// The region a click at (x, y) would hatch, on the print raster or, given `islands`, on the
// raster with them: over a label, the region round it.
HoverRegion FindHoverAt(const Canvas& raster, const EntityIndex* islands, const RasterView& g, int x,
                        int y);
// Tints the region over the preview, in the leak colour when it is not closed; the status it
// asks for, empty when the status stays as it is.
std::u16string TintHover(Canvas& preview, const HoverRegion& r);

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
