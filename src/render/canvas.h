// Canvas: our own raster in memory with the drawing operations and pixel conventions of a
// GDI paint-box canvas.
//
// Memory is laid out as a top-down 32-bit DIB: Height() rows of Width() pixels, no padding,
// each pixel the bytes B, G, R, 0 (the uint32 0x00RRGGBB on a little-endian machine), so a
// window shows it with one call and no copy. Colours enter and leave the API as 0x00BBGGRR
// (blue is 0xFF0000, red 0x0000FF) and are converted only by PixelFromColor/ColorFromPixel.
//
// GDI conventions kept here:
// - a line leaves out its last pixel; cosmetic lines are Bresenham lines whose ties go to
//   the pixel with the smaller minor coordinate, so a line lights the same pixels in both
//   directions (apart from the left-out end);
// - Rectangle(l, t, r, b) covers columns l..r-1 and rows t..b-1; its fill leaves out the
//   right and bottom edge (with a null pen the filled area is one pixel smaller);
// - Polygon fills by the alternate (even-odd) rule the pixels whose centres lie inside,
//   a centre on a left or top edge counting as inside and one on a right or bottom edge not;
// - FloodFill spreads to the four edge neighbours only, so a diagonal one-pixel line is a
//   border;
// - styled cosmetic pens use the Windows patterns and leave their gaps untouched, the
//   pattern running on across the segments of one polyline or rectangle outline;
// - hatch brushes use the 8 x 8 Windows patterns aligned to the canvas origin and leave the
//   background of the hatch untouched.
//
// Pens wider than one pixel are drawn as a round brush of the pen's diameter stamped along
// every line, end points included (round caps and joins, as a geometric pen); dash styles
// stretch with the width; widths beyond 1024 are drawn 1024 wide. Everything one call covers
// with a wide pen is painted once, so XOR twice still restores.
//
// Coordinates may lie far outside the canvas (up to the full int range): lines are clipped
// arithmetically and keep exactly the pixels the unclipped line would have.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "render/frame_allocator.h"

// The one place where API colours and stored pixels are converted (swap red and blue).
inline constexpr uint32_t PixelFromColor(uint32_t color) {
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}
inline constexpr uint32_t ColorFromPixel(uint32_t pixel) {
    return PixelFromColor(pixel & 0xFFFFFFu);
}

inline constexpr uint32_t kClrInvalid = 0xFFFFFFFFu;   // GetPixel outside the canvas

enum class PenStyle : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Null };
enum class PenMode : uint8_t { Copy, Xor };   // Xor: pixel ^= colour (pens and shape fills)
enum class BrushStyle : uint8_t {
    Solid,
    Hollow,
    Horizontal,
    Vertical,
    FDiagonal,   // falling from upper left to lower right
    BDiagonal,   // rising from lower left to upper right
    Cross,
    DiagCross,
};

struct CanvasPen {
    uint32_t color = 0x000000;   // 0x00BBGGRR
    int width = 1;               // 0 and 1: one pixel wide
    PenStyle style = PenStyle::Solid;
    PenMode mode = PenMode::Copy;
};

struct CanvasBrush {
    uint32_t color = 0xFFFFFF;   // 0x00BBGGRR
    BrushStyle style = BrushStyle::Solid;
};

struct CanvasPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

// Right and bottom are exclusive, as in a Windows RECT.
struct CanvasRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);   // white

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t* Bits() { return bits_.data(); }
    const uint32_t* Bits() const { return bits_.data(); }
    // Keeps the overlapping top-left part; new pixels are white. Negative sizes count as 0.
    void Resize(int width, int height);
    // A new size whose pixels are left as they come (the caller paints them all), in the
    // buffer it has when that is large enough: no copy, no fresh pages.
    void Reshape(int width, int height);

    CanvasPen& Pen() { return pen_; }
    const CanvasPen& Pen() const { return pen_; }
    CanvasBrush& Brush() { return brush_; }
    const CanvasBrush& Brush() const { return brush_; }

    void MoveTo(int x, int y) { pos_ = {x, y}; }
    // Draws from the current position to (x, y) without the end pixel; (x, y) becomes current.
    void LineTo(int x, int y);
    CanvasPoint PenPos() const { return pos_; }

    void Rectangle(int left, int top, int right, int bottom);
    // Lines through the points; the last point itself is left out. The current position stays.
    void Polyline(std::span<const CanvasPoint> points);
    // Even-odd fill with the brush, then the closed outline with the pen.
    void Polygon(std::span<const CanvasPoint> points);

    void SetPixel(int x, int y, uint32_t color);   // ignores pen mode; outside: nothing
    uint32_t GetPixel(int x, int y) const;         // kClrInvalid outside

    // Fills with the brush (copy mode) every pixel 4-connected to (x, y) whose colour is not
    // `border`. False, and nothing filled, when the start is outside or has the border colour.
    bool FloodFill(int x, int y, uint32_t border);

    // Solid fill of [left, right) x [top, bottom), clipped; ignores pen mode and brush.
    void FillRect(const CanvasRect& rect, uint32_t color);
    // Copies src's pixels in srcRect so that srcRect's top-left lands on (x, y); both sides are
    // clipped and pixels not covered keep their colour. src may be this canvas.
    void CopyRect(int x, int y, const Canvas& src, const CanvasRect& srcRect);
    void Draw(int x, int y, const Canvas& src) {
        CopyRect(x, y, src, {0, 0, src.width_, src.height_});
    }

private:
    struct Span {
        int32_t y, x0, x1;   // x1 exclusive
    };

    // Pen outline through the points (closed: back to the first), with the style pattern
    // running on from segment to segment.
    void Stroke(std::span<const CanvasPoint> points, bool closed);
    void StrokeThin(std::span<const CanvasPoint> points, bool closed);
    void StrokeWide(std::span<const CanvasPoint> points, bool closed);
    void PaintBrushSpan(int y, int x0, int x1, PenMode mode);
    void PaintPenSpans(std::vector<Span>& spans);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t, FrameAllocator<uint32_t>> bits_;
    CanvasPen pen_;
    CanvasBrush brush_;
    CanvasPoint pos_;
};
