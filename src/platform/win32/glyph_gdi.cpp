/*
 * Draws and measures single glyphs through GDI. A glyph is written in white on a black off-screen
 * bitmap, read back as runs of lit pixels and painted onto the canvas in the wanted colour.
 * Drawing gets a cached font, then looks for cached runs, and on a miss computes a box that sets
 * the size of the off-screen window. Very large glyphs skip the cache and are rendered just where
 * they meet the canvas. All work shares one device context, so each step selects its own font
 * first.
 */
#include "platform/win32/glyph_gdi.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/canvas.h"

namespace {

// Fonts kept before the cache starts afresh; GDI objects are a limited resource.
constexpr size_t kMaxFonts = 256;
// Rendered spans kept before the glyph cache starts afresh.
constexpr size_t kMaxCachedSpans = 4'000'000;
// Glyphs whose box is larger than this are rendered for the visible part only, uncached.
constexpr int kMaxCachedSide = 1024;

struct Span {
    int32_t dy, x0, x1;   // x1 exclusive; relative to the glyph's reference pixel
};

// The multiplication carries a value upwards and the shift brings high bits back down, so hash
// buckets also depend on the early fields.
uint64_t Mix(uint64_t h, uint64_t v) {
    h = (h ^ v) * 0x100000001B3ull;
    return h ^ (h >> 29);
}

struct FontHash {
    size_t operator()(const GlyphFont& f) const {
        uint64_t h = 0xCBF29CE484222325ull;
        h = Mix(h, uint32_t(f.height));
        h = Mix(h, uint32_t(f.width));
        h = Mix(h, uint32_t(f.escapement));
        h = Mix(h, uint32_t(f.orientation));
        h = Mix(h, uint32_t(f.weight));
        // The flags take the three lowest bits and the character set those above: italic with
        // character set 128 gives 1 + 1024 = 1025.
        h = Mix(h, uint64_t(f.italic) | uint64_t(f.underline) << 1 | uint64_t(f.strikeOut) << 2 |
                       uint64_t(f.charSet) << 3);
        for (char16_t c : f.face) h = Mix(h, c);
        return size_t(h);
    }
};

// Holds its own copy of the text, because the caller's view need not outlive the call. The face
// name is compared with any leading "@".
struct GlyphKey {
    GlyphFont font;
    std::u16string glyph;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        uint64_t h = FontHash{}(k.font);
        for (char16_t c : k.glyph) h = Mix(h, c);
        return size_t(h);
    }
};

}   // namespace

struct GdiGlyphEngine::Impl {
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    // What the context held at first. These are selected back before our own objects are deleted.
    HGDIOBJ oldBitmap = nullptr;
    HGDIOBJ oldFont = nullptr;
    uint32_t* bits = nullptr;
    int dibW = 0, dibH = 0;
    std::unordered_map<GlyphFont, HFONT, FontHash> fonts;
    std::unordered_map<GlyphKey, std::vector<Span>, GlyphKeyHash> glyphs;
    // Sum of the sizes of all vectors in `glyphs`; it is reset whenever that map is cleared.
    size_t spanCount = 0;

    Impl() {
        dc = CreateCompatibleDC(nullptr);
        if (!dc) return;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        // The reference point is the cell's top-left corner, and TextOutW uses the coordinates it
        // is given instead of a current position.
        SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        oldFont = GetCurrentObject(dc, OBJ_FONT);
    }

    ~Impl() {
        if (dc) {
            // GDI does not delete an object while it is selected, so the originals go back first;
            // the context itself goes last.
            SelectObject(dc, oldFont);
            if (oldBitmap) SelectObject(dc, oldBitmap);
        }
        for (auto& [f, h] : fonts) DeleteObject(h);
        if (dib) DeleteObject(dib);
        if (dc) DeleteDC(dc);
    }

    // Returns a cached font or creates one. A failed creation is cached as null, so callers must
    // test the handle. A call that empties the cache makes earlier handles invalid, so a handle
    // should not be kept across calls.
    HFONT Font(const GlyphFont& f) {
        if (auto it = fonts.find(f); it != fonts.end()) return it->second;
        if (fonts.size() >= kMaxFonts) {
            // The current font may be one of those about to be deleted, so it is deselected first.
            SelectObject(dc, oldFont);
            for (auto& [k, h] : fonts) DeleteObject(h);
            fonts.clear();
        }
        LOGFONTW lf{};
        lf.lfHeight = f.height;
        lf.lfWidth = f.width;
        lf.lfEscapement = f.escapement;
        lf.lfOrientation = f.orientation;
        lf.lfWeight = f.weight;
        lf.lfItalic = f.italic;
        lf.lfUnderline = f.underline;
        lf.lfStrikeOut = f.strikeOut;
        lf.lfCharSet = f.charSet;
        lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
        lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        lf.lfQuality = NONANTIALIASED_QUALITY;
        lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
        // One place is left for the terminator, which the zeroed structure supplies: a name is cut
        // to 31 characters.
        const size_t n = std::min<size_t>(f.face.size(), LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, f.face.data(), n * sizeof(wchar_t));
        HFONT h = CreateFontIndirectW(&lf);
        fonts.emplace(f, h);
        return h;
    }

    // Makes the off-screen DIB at least w x h pixels.
    bool Reserve(int w, int h) {
        if (!dc) return false;
        if (w <= dibW && h <= dibH) return true;
        // Neither side shrinks: a request for 60 x 80 on a bitmap of 100 x 50 makes 100 x 80.
        const int nw = std::max(w, dibW), nh = std::max(h, dibH);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = nw;
        bi.bmiHeader.biHeight = -nh;   // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* p = nullptr;
        HBITMAP b = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        if (!b) return false;
        // The new bitmap is selected before the old one is deleted, as a selected bitmap cannot
        // be. The first selection alone returns the context's original bitmap, so that is the one
        // kept.
        HGDIOBJ prev = SelectObject(dc, b);
        if (!oldBitmap) oldBitmap = prev;
        if (dib) DeleteObject(dib);
        dib = b;
        // The pixels belong to the bitmap, so the old pointer is useless once it has been
        // replaced.
        bits = static_cast<uint32_t*>(p);
        dibW = nw;
        dibH = nh;
        return true;
    }

    // Renders the glyph with its reference pixel at (refX, refY) of a w x h window and hands
    // every run of glyph pixels to `out` relative to the reference pixel.
    template <class Out>
    void Render(HFONT font, std::u16string_view glyph, int refX, int refY, int w, int h, Out out) {
        if (w <= 0 || h <= 0 || !Reserve(w, h)) return;
        // GDI may batch its drawing, so it is flushed before memory is touched directly, and again
        // below before the result is read.
        GdiFlush();
        // Rows are dibW pixels apart, however narrow the window. Clearing the window is enough,
        // since nothing outside it is read.
        for (int r = 0; r < h; ++r) std::memset(bits + size_t(r) * size_t(dibW), 0, size_t(w) * 4);
        SelectObject(dc, font);
        TextOutW(dc, refX, refY, reinterpret_cast<const wchar_t*>(glyph.data()), int(glyph.size()));
        GdiFlush();
        for (int r = 0; r < h; ++r) {
            const uint32_t* row = bits + size_t(r) * size_t(dibW);
            int c = 0;
            while (c < w) {
                while (c < w && !Lit(row[c])) ++c;
                if (c >= w) break;
                const int start = c;
                while (c < w && Lit(row[c])) ++c;
                // The run excludes its end: with refX = 5, lit columns 7 to 9 are passed on as 2
                // and 5.
                out(r - refY, start - refX, c - refX);
            }
        }
    }

    // Glyph pixels are white on black; a stray grey edge counts when it is mostly white.
    static bool Lit(uint32_t px) {
        // Half of full white on average: three channels of 128 make 384 and count, three of 127
        // make 381 and do not.
        return ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF) >= 384;
    }

    // The box around the glyph's cell turned by the escapement about the reference pixel, with
    // room for overhangs (italics, underline, glyphs wider than their advance).
    RECT Box(HFONT font, const GlyphFont& f, std::u16string_view glyph) {
        SelectObject(dc, font);
        SIZE sz{};
        GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(glyph.data()), int(glyph.size()),
                              &sz);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        const double cellH = std::max<LONG>(sz.cy, tm.tmHeight);
        // The margin grows with the cell: a height of 20 gives 14 pixels on each side.
        const double m = cellH / 2 + 4;
        const double w = std::max<LONG>(sz.cx, tm.tmMaxCharWidth) + tm.tmOverhang;
        const double xs[4] = {-m, w + m, w + m, -m}, ys[4] = {-m, -m, cellH + m, cellH + m};
        const double a = (((f.escapement % 3600) + 3600) % 3600) / 10.0 * std::numbers::pi / 180;
        const double ca = std::cos(a), sa = std::sin(a);
        double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
        // At 900 the far end of the top edge, (w, 0), maps to (0, -w), so the text runs up the
        // screen. The extremes of the four turned corners form the box.
        for (int i = 0; i < 4; ++i) {
            // Counter-clockwise on the screen, whose y axis points down.
            const double px = xs[i] * ca + ys[i] * sa;
            const double py = -xs[i] * sa + ys[i] * ca;
            x0 = std::min(x0, px);
            y0 = std::min(y0, py);
            x1 = std::max(x1, px);
            y1 = std::max(y1, py);
        }
        // Clamped before the conversion, as a double outside LONG's range has no defined result.
        // The added 1 leaves room for the exclusive right and bottom edges.
        const double lim = 1e6;
        return RECT{LONG(std::floor(std::max(x0, -lim))), LONG(std::floor(std::max(y0, -lim))),
                    LONG(std::ceil(std::min(x1, lim))) + 1, LONG(std::ceil(std::min(y1, lim))) + 1};
    }
};

GdiGlyphEngine::GdiGlyphEngine() : impl_(std::make_unique<Impl>()) {}
GdiGlyphEngine::~GdiGlyphEngine() = default;

void GdiGlyphEngine::DrawGlyph(Canvas& cv, const GlyphFont& font, int32_t x, int32_t y,
                               uint32_t color, std::u16string_view glyph) {
    Impl& m = *impl_;
    if (!m.dc || glyph.empty() || font.height == 0) return;
    HFONT hf = m.Font(font);
    if (!hf) return;
    const int64_t W = cv.Width(), H = cv.Height();
    uint32_t* bits = cv.Bits();
    const uint32_t px = PixelFromColor(color);
    // Paints one run, clipped to the canvas; 64-bit sums keep distant positions from overflowing.
    auto put = [&](int32_t dy, int32_t x0, int32_t x1) {
        const int64_t row = int64_t(y) + dy;
        if (row < 0 || row >= H) return;
        const int64_t a = std::max<int64_t>(0, int64_t(x) + x0);
        const int64_t b = std::min<int64_t>(W, int64_t(x) + x1);
        if (a < b) std::fill(bits + row * W + a, bits + row * W + b, px);
    };

    GlyphKey key{font, std::u16string(glyph)};
    if (auto it = m.glyphs.find(key); it != m.glyphs.end()) {
        for (const Span& s : it->second) put(s.dy, s.x0, s.x1);
        return;
    }
    const RECT box = m.Box(hf, font, glyph);
    const int64_t bw = int64_t(box.right) - box.left, bh = int64_t(box.bottom) - box.top;
    if (bw <= kMaxCachedSide && bh <= kMaxCachedSide) {
        std::vector<Span> spans;
        // The reference pixel is placed so that the box starts at 0: a left edge of -14 puts it in
        // column 14.
        m.Render(hf, glyph, -box.left, -box.top, int(bw), int(bh),
                 [&](int32_t dy, int32_t x0, int32_t x1) {
                     spans.push_back({dy, x0, x1});
                 });
        // Emptied before the new glyph is counted, so the total matches what the map will hold.
        if (m.spanCount + spans.size() > kMaxCachedSpans) {
            m.glyphs.clear();
            m.spanCount = 0;
        }
        m.spanCount += spans.size();
        // Painted before the runs are moved into the cache.
        for (const Span& s : spans) put(s.dy, s.x0, s.x1);
        m.glyphs.emplace(std::move(key), std::move(spans));
        return;
    }
    // A huge glyph: render only the part that lands on the canvas.
    const int64_t l = std::max<int64_t>(box.left, -int64_t(x)),
                  t = std::max<int64_t>(box.top, -int64_t(y));
    // Box and canvas edges are compared relative to the reference pixel: on a canvas 800 wide with
    // x = 700, nothing beyond 100 is needed. The window is therefore no larger than the canvas.
    const int64_t r = std::min<int64_t>(box.right, W - x), b = std::min<int64_t>(box.bottom, H - y);
    if (l >= r || t >= b) return;
    // The runs go straight to the canvas and are not cached, because they are cut for this
    // position.
    m.Render(hf, glyph, int(-l), int(-t), int(r - l), int(b - t), put);
}

GlyphExtent GdiGlyphEngine::MeasureGlyph(const GlyphFont& font, std::u16string_view glyph) {
    Impl& m = *impl_;
    if (!m.dc || glyph.empty()) return {};
    GlyphFont upright = font;
    // Measured with an unturned copy of the font, so the result is the size along and across the
    // line. The copy takes its own place in the font cache.
    upright.escapement = 0;
    upright.orientation = 0;
    HFONT hf = m.Font(upright);
    if (!hf) return {};
    SelectObject(m.dc, hf);
    SIZE sz{};
    if (!GetTextExtentPoint32W(m.dc, reinterpret_cast<const wchar_t*>(glyph.data()),
                               int(glyph.size()), &sz))
        return {};
    return {int32_t(sz.cx), int32_t(sz.cy)};
}

size_t GdiGlyphEngine::CachedFonts() const { return impl_->fonts.size(); }
size_t GdiGlyphEngine::CachedGlyphs() const { return impl_->glyphs.size(); }
