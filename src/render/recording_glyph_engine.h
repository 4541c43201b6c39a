// A glyph engine that draws nothing and logs every call, so tests can check where and with
// which font each glyph would be drawn. Measurement answers from a fixed rule that a test can
// replace.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "render/glyph_engine.h"
#include "util/text_unit.h"

class RecordingGlyphEngine : public GlyphEngine {
public:
    struct Call {
        GlyphFont font;
        int32_t x = 0, y = 0;
        uint32_t color = 0;
        std::u16string glyph;
    };
    struct Measure {
        GlyphFont font;
        std::u16string glyph;
    };

    std::vector<Call> calls;
    std::vector<Measure> measures;
    // Default: a monospace font whose cell is as tall as the em, half-width glyphs half an em wide.
    std::function<GlyphExtent(const GlyphFont&, std::u16string_view)> measure;

    void DrawGlyph(Canvas&, const GlyphFont& font, int32_t x, int32_t y, uint32_t color,
                   std::u16string_view glyph) override {
        calls.push_back({font, x, y, color, std::u16string(glyph)});
    }

    GlyphExtent MeasureGlyph(const GlyphFont& font, std::u16string_view glyph) override {
        measures.push_back({font, std::u16string(glyph)});
        if (measure) return measure(font, glyph);
        const int32_t em = font.height < 0 ? -font.height : font.height;
        const bool half = IsHankaku(glyph);
        return {half ? em / 2 : em, em};
    }

    // The glyphs drawn, concatenated.
    std::u16string Text() const {
        std::u16string s;
        for (const auto& c : calls) s += c.glyph;
        return s;
    }
    void Clear() {
        calls.clear();
        measures.clear();
    }
};
