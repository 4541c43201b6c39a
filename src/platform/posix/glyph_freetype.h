// Glyph engine on FreeType and fontconfig.
//
// A logical font is imitated the way GDI builds one: a positive height is the cell height
// (ascent + descent from the OS/2 Windows metrics), a negative one the em; the width is the
// average width of a half-width character, so the glyphs are stretched across the line to an
// em of twice that width; the escapement turns the cell about its top-left corner. Bold
// emboldens the outline, italic slants it, underline and strike-out are drawn as bars across
// the glyph's advance. Glyphs are rasterised in monochrome, so a print-mode picture keeps only
// pure colours.
//
// Faces: the Japanese faces Jw_cad uses ("ＭＳ ゴシック", "ＭＳ 明朝", their "Ｐ" variants) map to
// the IPA gothic and mincho fonts; every other name goes to fontconfig, asking for Japanese,
// and a glyph the chosen font lacks comes from the Japanese default. A face beginning with "@"
// is the vertical variant: full-width glyphs stand upright along the line, half-width glyphs
// lie along it.
//
// Faces, name lookups and rendered glyphs are cached; the text drawers create a font per
// glyph, and this engine does not make them pay for it.
#pragma once
#include <memory>
#include <string>

#include "render/glyph_engine.h"

class FreeTypeGlyphEngine : public GlyphEngine {
public:
    FreeTypeGlyphEngine();
    ~FreeTypeGlyphEngine() override;
    FreeTypeGlyphEngine(const FreeTypeGlyphEngine&) = delete;
    FreeTypeGlyphEngine& operator=(const FreeTypeGlyphEngine&) = delete;

    // False when FreeType could not start or no font was found at all; then nothing is drawn.
    bool Ok() const;

    void DrawGlyph(Canvas& cv, const GlyphFont& font, int32_t x, int32_t y, uint32_t color,
                   std::u16string_view glyph) override;
    GlyphExtent MeasureGlyph(const GlyphFont& font, std::u16string_view glyph) override;

    // The font file a face name resolves to (without the vertical "@"); empty when none.
    std::string FaceFile(std::u16string_view face);
    // Number of rendered glyphs in the cache.
    size_t CachedGlyphs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
