// Glyph engine on GDI: each glyph is drawn by TextOutW with the logical font the text
// drawers ask for (CreateFontIndirectW) into a small off-screen DIB, and its pixels are
// copied into the canvas in the requested colour. The fonts are not antialiased, so a
// print-mode picture keeps only pure colours.
//
// Fonts and rendered glyphs are cached: the text drawers create a font per glyph, and a
// redraw draws the same glyphs again.
#pragma once
#include <cstddef>
#include <memory>

#include "render/glyph_engine.h"

class GdiGlyphEngine : public GlyphEngine {
public:
    GdiGlyphEngine();
    ~GdiGlyphEngine() override;
    GdiGlyphEngine(const GdiGlyphEngine&) = delete;
    GdiGlyphEngine& operator=(const GdiGlyphEngine&) = delete;

    void DrawGlyph(Canvas& cv, const GlyphFont& font, int32_t x, int32_t y, uint32_t color,
                   std::u16string_view glyph) override;
    GlyphExtent MeasureGlyph(const GlyphFont& font, std::u16string_view glyph) override;

    size_t CachedFonts() const;
    size_t CachedGlyphs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
