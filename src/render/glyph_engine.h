// GlyphEngine: the platform's logical fonts, reduced to what the text drawers need — draw one
// glyph with a given font at a pixel, and measure one glyph. The GDI engine (Windows), the
// FreeType engine (Linux) and the recording engine of the tests implement it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class Canvas;

// The fields of a logical font that the text drawers set.
struct GlyphFont {
    int32_t height = 0;       // > 0: cell height in pixels; < 0: character height (em) in pixels
    int32_t width = 0;        // average width of a half-width character in pixels; 0: natural
    int32_t escapement = 0;   // tenths of a degree, counter-clockwise
    int32_t orientation = 0;
    int32_t weight = 400;   // 700 is bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = 1;   // 1 default, 77 for full-width glyphs
    std::u16string face;   // a leading "@" selects the vertical variant
    friend bool operator==(const GlyphFont&, const GlyphFont&) = default;
};

// Text extent of a glyph as the platform reports it: advance and cell height, in pixels.
struct GlyphExtent {
    int32_t cx = 0;
    int32_t cy = 0;
};

class GlyphEngine {
public:
    virtual ~GlyphEngine() = default;

    // Draws glyph (one code unit or a surrogate pair) with the top-left corner of its cell at
    // pixel (x, y), the cell turned about that corner by the escapement. Only the glyph's own
    // pixels are painted, in color (0x00BBGGRR): the background stays clear.
    virtual void DrawGlyph(Canvas& cv, const GlyphFont& font, int32_t x, int32_t y, uint32_t color,
                           std::u16string_view glyph) = 0;

    // Extent of glyph in an upright font of the given face, height and style.
    virtual GlyphExtent MeasureGlyph(const GlyphFont& font, std::u16string_view glyph) = 0;
};
