// What the preview shows of a hatch before and after the click: the tint over the region a
// click would hatch, found on the cached print raster without changing it, and the red marks
// of the gaps a leaking region escapes by.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hatch/hatch_gap.h"
#include "render/canvas.h"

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

// Blends `tint` half-way into the pixels of the spans.
void TintSpans(Canvas& target, const std::vector<PixelSpan>& spans, uint32_t tint);
// Copies the pixels of the spans back from `from` (of the same size).
void RestoreSpans(Canvas& target, const Canvas& from, const std::vector<PixelSpan>& spans);

// Red marks over the closing lines of the gaps: each line three pixels wide.
void DrawLeakMarks(Canvas& target, const std::vector<GapLine>& gaps);

// The status for a region that is not closed; with the width of the widest gap when one
// is known (negative: none).
std::u16string LeakStatus(double widthMm);
