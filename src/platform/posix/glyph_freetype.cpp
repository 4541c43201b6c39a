/*
 * Turns characters into runs of set pixels, fills them into a canvas in one colour, and measures
 * them without drawing. A face name goes through Resolve and fontconfig to an opened face; Render
 * picks the glyph there or in the fallback face, then scales and turns its outline, and Rasterise
 * reduces it to spans. DrawGlyph keeps the spans by face, character, size and style, so a repeated
 * glyph costs one lookup and the fills. The library, faces and caches are shared without a lock,
 * so an engine serves one thread at a time. The constructor sets the fallback before names are
 * resolved, because Resolve caches its answers.
 */
#include "platform/posix/glyph_freetype.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "render/canvas.h"
#include "util/text_unit.h"

namespace {

// Slant of synthesised italics, as a shear of x by y.
constexpr double kItalicShear = 0.2;
// Rendered spans kept before the glyph cache starts afresh.
constexpr size_t kMaxCachedSpans = 4'000'000;

// Vertical presentation forms of the punctuation a vertical line turns upright.
uint32_t VerticalForm(uint32_t c) {
    // Returns 0 for a character without such a form; Render swaps the character only when the
    // requested face has the form's glyph.
    switch (c) {
        case 0x3001:
            return 0xFE11;   // 、
        case 0x3002:
            return 0xFE12;   // 。
        case 0xFF0C:
            return 0xFE10;   // ，
        case 0xFF1A:
            return 0xFE13;   // ：
        case 0xFF1B:
            return 0xFE14;   // ；
        case 0xFF01:
            return 0xFE15;   // ！
        case 0xFF1F:
            return 0xFE16;   // ？
        case 0x2026:
            return 0xFE19;   // …
        case 0x2025:
            return 0xFE30;   // ‥
        case 0x2014:
            return 0xFE31;   // —
        case 0xFF08:
            return 0xFE35;   // （
        case 0xFF09:
            return 0xFE36;   // ）
        case 0xFF5B:
            return 0xFE37;   // ｛
        case 0xFF5D:
            return 0xFE38;   // ｝
        case 0x3014:
            return 0xFE39;   // 〔
        case 0x3015:
            return 0xFE3A;   // 〕
        case 0x3010:
            return 0xFE3B;   // 【
        case 0x3011:
            return 0xFE3C;   // 】
        case 0x300A:
            return 0xFE3D;   // 《
        case 0x300B:
            return 0xFE3E;   // 》
        case 0x3008:
            return 0xFE3F;   // 〈
        case 0x3009:
            return 0xFE40;   // 〉
        case 0x300C:
            return 0xFE41;   // 「
        case 0x300D:
            return 0xFE42;   // 」
        case 0x300E:
            return 0xFE43;   // 『
        case 0x300F:
            return 0xFE44;   // 』
        default:
            return 0;
    }
}

// Full-width marks that run along the line in vertical writing instead of standing upright.
bool LiesInVertical(uint32_t c) {
    // Render leaves these marks unturned unless the font's own 'vert' table supplies a form for
    // them.
    return c == 0x30FC || c == 0xFF5E || c == 0x301C || c == 0xFF0D || c == 0x2015 || c == 0xFF1D ||
           c == 0x2192 || c == 0x2190;   // ー ～ 〜 － ― ＝ → ←
}

struct FaceInfo {
    // Null when the file could not be opened; the entry stays in byFile all the same, so users
    // test both the pointer and this.
    FT_Face face = nullptr;
    bool vertLoaded = false;
    std::unordered_map<FT_UInt, FT_UInt> vert;   // glyph -> its vertical form ('vert' feature)
    double upem = 1000;
    double winAsc = 800, winDesc = 200;   // cell above and below the baseline, font units
    double ulPos = -100, ulThick = 50;    // centre of the underline, below the baseline
    double soPos = 300, soSize = 50;      // top of the strike-out bar
};

// The single substitutions of the 'vert' feature in the font's GSUB table: the glyphs a
// vertical line shows instead of the horizontal ones (brackets, punctuation, the long vowel
// mark, small kana). Whatever does not parse is left out.
void LoadVerticalForms(FaceInfo& f) {
    // Set before parsing, so a font without a usable table is not read again for each glyph.
    f.vertLoaded = true;
    FT_ULong len = 0;
    const FT_ULong tag = FT_MAKE_TAG('G', 'S', 'U', 'B');
    // With no buffer and a zero length FreeType only reports the table's size. Ten bytes is the
    // header: a version and three offsets.
    if (FT_Load_Sfnt_Table(f.face, tag, 0, nullptr, &len) != 0 || len < 10) return;
    std::vector<uint8_t> t(len);
    if (FT_Load_Sfnt_Table(f.face, tag, 0, t.data(), &len) != 0) return;
    // Big-endian read that gives 0 past the end, so in a truncated table a count that cannot be
    // read ends its loop at once.
    auto u16 = [&t](size_t o) -> uint32_t {
        return o + 2 <= t.size() ? (t[o] << 8) | t[o + 1] : 0;
    };
    auto u32 = [&](size_t o) -> uint32_t { return (u16(o) << 16) | u16(o + 2); };
    const size_t features = u16(6), lookups = u16(8);
    std::vector<uint32_t> lookupIndices;
    // A feature record takes 6 bytes, a tag of 4 and an offset of 2. Features are taken from the
    // whole list, whatever script or language refers to them.
    for (uint32_t i = 0, n = u16(features); i < n; ++i) {
        const size_t rec = features + 2 + 6 * i;
        const uint32_t ftag = u32(rec);
        if (ftag != FT_MAKE_TAG('v', 'e', 'r', 't') && ftag != FT_MAKE_TAG('v', 'r', 't', '2'))
            continue;
        const size_t feat = features + u16(rec + 4);
        for (uint32_t k = 0, m = u16(feat + 2); k < m; ++k)
            lookupIndices.push_back(u16(feat + 4 + 2 * k));
    }
    // Calls each(coverage index, glyph) for every covered glyph. Format 1 lists glyphs one by one;
    // format 2 holds ranges, where first 10, last 12, index 5 gives (5, 10), (6, 11) and (7, 12).
    auto coverage = [&](size_t cov, auto&& each) {
        const uint32_t format = u16(cov);
        if (format == 1) {
            for (uint32_t i = 0, n = u16(cov + 2); i < n; ++i) each(i, u16(cov + 4 + 2 * i));
        } else if (format == 2) {
            for (uint32_t r = 0, n = u16(cov + 2); r < n; ++r) {
                const size_t rr = cov + 4 + 6 * r;
                const uint32_t first = u16(rr), last = u16(rr + 2), index = u16(rr + 4);
                // The counter has 32 bits, so a range that ends at glyph 65535 still terminates.
                for (uint32_t gl = first; gl <= last && gl - first < 65536; ++gl)
                    each(index + gl - first, gl);
            }
        }
    };
    for (uint32_t li : lookupIndices) {
        if (li >= u16(lookups)) continue;
        const size_t lookup = lookups + u16(lookups + 2 + 2 * li);
        uint32_t type = u16(lookup);
        for (uint32_t k = 0, m = u16(lookup + 4); k < m; ++k) {
            size_t sub = lookup + u16(lookup + 6 + 2 * k);
            if (type == 7) {   // extension: the real subtable lies further on
                if (u16(sub + 2) != 1) continue;
                // The 32-bit offset counts from the extension subtable itself, so it is added to
                // sub before the formats below are read.
                sub += u32(sub + 4);
            } else if (type != 1) {
                continue;
            }
            const uint32_t format = u16(sub);
            const size_t cov = sub + u16(sub + 2);
            if (format == 1) {
                // The delta works modulo 65536, which lets it stand for a negative step: glyph 5
                // with delta 65534 gives 65539, masked to 3. As emplace keeps an existing entry,
                // the first lookup that names a glyph wins.
                const uint32_t delta = u16(sub + 4);
                coverage(cov,
                         [&](uint32_t, uint32_t gl) { f.vert.emplace(gl, (gl + delta) & 0xFFFF); });
            } else if (format == 2) {
                const uint32_t n = u16(sub + 4);
                coverage(cov, [&](uint32_t i, uint32_t gl) {
                    // A coverage index beyond the substitute array has no replacement, and its
                    // glyph keeps the horizontal form.
                    if (i < n) f.vert.emplace(gl, u16(sub + 6 + 2 * i));
                });
            }
        }
    }
}

// One horizontal run of a glyph. Rows count downwards, so DrawGlyph adds dy straight to the canvas
// row.
struct Span {
    int32_t dy, x0, x1;   // x1 exclusive; relative to the reference pixel
};

struct GlyphKey {
    // The face asked for, even when the fallback supplies the glyph. Its address can serve as
    // identity because byFile keeps each entry until the engine ends.
    const FaceInfo* face;
    uint32_t cp;
    int32_t height, width, esc;
    uint16_t weight;
    uint8_t flags;   // 1 italic, 2 underline, 4 strike-out, 8 vertical face
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        uint64_t h = reinterpret_cast<uintptr_t>(k.face);
        auto mix = [&h](uint64_t v) {
            // The multiplication carries differences upwards and the shift brings high bits down
            // again, so the low bits depend on all that was mixed in.
            h = (h ^ v) * 0x100000001B3ull;
            h ^= h >> 29;
        };
        mix(k.cp);
        // The cast keeps a negative height to 32 bits instead of spreading its sign over the upper
        // half.
        mix(uint32_t(k.height));
        mix(uint32_t(k.width));
        mix(uint32_t(k.esc));
        mix(k.weight);
        mix(k.flags);
        return size_t(h);
    }
};

// Sizes of a logical font in pixels.
struct FontScale {
    double sx, sy;   // pixels per font unit across and along the glyph's own axes
    double ascPx;    // baseline below the top of the cell
    double cellPx;   // cell height
};

FontScale ScaleOf(const FaceInfo& f, int32_t height, int32_t width) {
    FontScale s{};
    const double cellUnits = f.winAsc + f.winDesc;
    double em;
    // A positive height covers the whole cell. With 1000 units per em and 900 + 350 units of cell,
    // height 25 gives an em of 25 * 1000 / 1250 = 20 pixels, a baseline 18 pixels down and a cell
    // of 25. A negative height is the em itself, so -20 gives the same sizes.
    if (height > 0) {
        em = height * f.upem / cellUnits;
    } else if (height < 0) {
        em = -height;
    } else {
        // Only measuring gets here, as DrawGlyph returns early on a zero height.
        em = 12;
    }
    s.sy = em / f.upem;
    // Width 10 makes an em 20 pixels across, whatever the height; a width of zero or less keeps
    // the glyph's proportions.
    s.sx = width > 0 ? 2.0 * width / f.upem : s.sy;
    s.ascPx = f.winAsc * s.sy;
    s.cellPx = cellUnits * s.sy;
    return s;
}

}   // namespace

struct FreeTypeGlyphEngine::Impl {
    FT_Library lib = nullptr;
    bool fcReady = false;
    // Owns the faces, keyed by "file#index"; byName, lastFace, fallback and the glyph keys only
    // borrow the pointers, so an entry must not be removed while they are in use.
    std::unordered_map<std::string, std::unique_ptr<FaceInfo>> byFile;
    std::unordered_map<std::u16string, FaceInfo*> byName;
    // The last name resolved and its face, a shortcut past byName for runs of glyphs in one font.
    std::u16string lastName;
    FaceInfo* lastFace = nullptr;
    FaceInfo* fallback = nullptr;
    std::unordered_map<GlyphKey, std::vector<Span>, GlyphKeyHash> glyphs;
    // Sum of the sizes of the span lists in glyphs; it must be changed together with that map, as
    // the cache limit is checked against it.
    size_t spanCount = 0;

    ~Impl() {
        // Faces go before the library: FT_Done_FreeType frees what still belongs to it, and a face
        // released afterwards would be freed twice.
        for (auto& [file, f] : byFile)
            if (f->face) FT_Done_Face(f->face);
        if (lib) FT_Done_FreeType(lib);
    }

    FaceInfo* Open(const std::string& file, int index) {
        const std::string key = file + "#" + std::to_string(index);
        if (auto it = byFile.find(key); it != byFile.end()) return it->second.get();
        auto info = std::make_unique<FaceInfo>();
        if (FT_New_Face(lib, file.c_str(), index, &info->face) != 0) {
            info->face = nullptr;
            // The failure is remembered too. Later calls find this entry and return it with a null
            // face, without trying the file again.
            byFile[key] = std::move(info);
            return nullptr;
        }
        FT_Face f = info->face;
        // FreeType gives 0 units for a font that is not scalable; ScaleOf divides by this value,
        // so it must not be zero.
        info->upem = f->units_per_EM > 0 ? f->units_per_EM : 1000;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        // FreeType marks a missing OS/2 table with version 0xFFFF. The sum must be positive
        // because it becomes the divisor for cell heights.
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            // The host's Japanese fonts have a cell exactly one em tall; the typographic metrics
            // of ours say the same, while their Windows metrics add room for accents.
            const int typo = os2->sTypoAscender - os2->sTypoDescender;
            // With 1000 units per em, 880 above and 120 below add up to 1000, inside 900 to 1100,
            // so the cell is 880 + 120. A sum of 1200 falls outside and the Windows metrics are
            // taken.
            const bool emCell =
                os2->sTypoAscender > 0 && typo >= info->upem * 0.9 && typo <= info->upem * 1.1;
            info->winAsc = emCell ? os2->sTypoAscender : os2->usWinAscent;
            // The typographic descender is negative below the baseline, while winDesc counts
            // downwards as a positive distance.
            info->winDesc = emCell ? -os2->sTypoDescender : os2->usWinDescent;
            if (os2->yStrikeoutSize > 0 && os2->yStrikeoutPosition > 0) {
                info->soPos = os2->yStrikeoutPosition;
                info->soSize = os2->yStrikeoutSize;
            } else {
                info->soPos = info->upem * 0.3;
                info->soSize = info->upem * 0.05;
            }
        } else {
            // Without a usable OS/2 table the face's general ascender and descender serve, or 0.88
            // and 0.12 of the em when their signs make no sense.
            info->winAsc = f->ascender > 0 ? f->ascender : info->upem * 0.88;
            info->winDesc = f->descender < 0 ? -f->descender : info->upem * 0.12;
            info->soPos = info->upem * 0.3;
            info->soSize = info->upem * 0.05;
        }
        if (f->underline_thickness > 0) {
            info->ulPos = f->underline_position;
            info->ulThick = f->underline_thickness;
        } else {
            info->ulPos = -info->upem * 0.1;
            info->ulThick = info->upem * 0.05;
        }
        // Taken before the move, which leaves info empty.
        FaceInfo* p = info.get();
        byFile[key] = std::move(info);
        return p;
    }

    // Fontconfig answers with its nearest font, so an unknown family normally still gives a face;
    // an empty family asks by language and outline alone.
    FaceInfo* Match(const std::string& family) {
        if (!fcReady) return nullptr;
        FcPattern* pat = FcPatternCreate();
        if (!family.empty())
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
        // Both substitutions have to come before FcFontMatch, which expects a pattern completed by
        // the configuration and the defaults.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        FcPattern* m = FcFontMatch(nullptr, pat, &res);
        FaceInfo* info = nullptr;
        if (m) {
            FcChar8* file = nullptr;
            int index = 0;
            // The file string belongs to the matched pattern, so Open has to run before that
            // pattern is destroyed.
            if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(m, FC_INDEX, 0, &index);
                info = Open(reinterpret_cast<const char*>(file), index);
            }
            FcPatternDestroy(m);
        }
        FcPatternDestroy(pat);
        return info;
    }

    // The Japanese font family that stands in for a face the host names.
    static std::string FamilyFor(std::u16string_view name) {
        // The tests look for a substring anywhere in the name: "ＭＳ Ｐ明朝" has both the wide Ｐ and 明朝
        // and gives IPAPMincho, while "ＭＳ 明朝" gives IPAMincho.
        const bool prop = name.find(u"Ｐ") != std::u16string_view::npos ||
                          name.find(u"PGothic") != std::u16string_view::npos ||
                          name.find(u"PMincho") != std::u16string_view::npos;
        if (name.find(u"明朝") != std::u16string_view::npos ||
            name.find(u"Mincho") != std::u16string_view::npos)
            return prop ? "IPAPMincho" : "IPAMincho";
        if (name.find(u"ゴシック") != std::u16string_view::npos ||
            name.find(u"Gothic") != std::u16string_view::npos)
            return prop ? "IPAPGothic" : "IPAGothic";
        return Utf16ToUtf8(name);
    }

    FaceInfo* Resolve(std::u16string_view name) {
        // Compares before building a string, so a repeated name costs no allocation.
        if (lastFace && name == lastName) return lastFace;
        std::u16string key(name);
        FaceInfo* f;
        if (auto it = byName.find(key); it != byName.end()) {
            f = it->second;
        } else {
            f = Match(FamilyFor(name));
            // The fallback is stored under the name as well, so a name that found nothing does not
            // go through fontconfig again.
            if (!f || !f->face) f = fallback;
            byName.emplace(key, f);
        }
        lastName = std::move(key);
        lastFace = f;
        return f;
    }

    // The face that has the character, and its glyph index.
    std::pair<FaceInfo*, FT_UInt> GlyphFor(FaceInfo* f, uint32_t cp) {
        // Glyph index 0 means the face lacks the character. The requested face is asked first,
        // then the fallback; if both lack it, the result is glyph 0, and the face in the pair can
        // be null when neither is open.
        if (f && f->face) {
            if (FT_UInt gi = FT_Get_Char_Index(f->face, cp)) return {f, gi};
        }
        if (fallback && fallback->face && fallback != f) {
            if (FT_UInt gi = FT_Get_Char_Index(fallback->face, cp)) return {fallback, gi};
        }
        return {f && f->face ? f : fallback, 0};   // the missing-glyph box
    }

    std::vector<Span> Render(const GlyphKey& key, FaceInfo* requested, uint32_t cp, bool half);
};

namespace {

// Frame: x along the baseline from the cell's left edge, y up from the baseline, pixels.
// Glyph units map into it by fx = a·gx + b·gy + c, fy = d·gx + e·gy + f.
struct GlyphFrame {
    double a, b, c, d, e, f, advance;
};

GlyphFrame FrameOf(const FaceInfo& fi, const FontScale& s, bool upright, bool italic,
                   double horiAdvancePx) {
    GlyphFrame g;
    if (upright) {
        // Turned a quarter left inside the cell: the em box's top at the start of the advance,
        // its left side on the cell's descent side.
        const double emBottom = -fi.winDesc * fi.upem / (fi.winAsc + fi.winDesc);
        // With 800 units above and 200 below the baseline the em box runs from -200 to 800. A
        // point at height 800 lands at 0 along the line, one at -200 at 1000 * sx, the full
        // advance; the glyph's left edge lands on the cell's bottom and its right edge on the top.
        const double emTop = emBottom + fi.upem;
        g = {0, -s.sx, emTop * s.sx, s.sy, 0, -fi.winDesc * s.sy, fi.upem * s.sx};
    } else {
        g = {s.sx, 0, 0, 0, s.sy, 0, horiAdvancePx};
    }
    // Applied to the finished frame, so a turned glyph leans along the line too. A point 10 pixels
    // above the baseline moves 2 pixels forward; points below it move back.
    if (italic) {   // shear along the baseline
        g.a += kItalicShear * g.d;
        g.b += kItalicShear * g.e;
        g.c += kItalicShear * g.f;
    }
    return g;
}

// The outline and the bars as runs of set pixels, rows relative to the reference pixel.
std::vector<Span> Rasterise(FT_Library lib, FT_Outline& outline,
                            std::vector<std::array<FT_Vector, 4>>& bars) {
    std::vector<Span> spans;
    FT_BBox box;
    // The control box also takes in the curves' control points, so it can be larger than the shape
    // but does not cut it.
    FT_Outline_Get_CBox(&outline, &box);
    if (outline.n_points == 0) box = {0, 0, 0, 0};
    // A space has no outline points, yet its underline must still show; then the box starts from
    // the first bar corner.
    bool any = outline.n_points > 0;
    for (const auto& q : bars)
        for (const auto& v : q) {
            if (!any) box = {v.x, v.y, v.x, v.y}, any = true;
            box.xMin = std::min(box.xMin, v.x);
            box.yMin = std::min(box.yMin, v.y);
            box.xMax = std::max(box.xMax, v.x);
            box.yMax = std::max(box.yMax, v.y);
        }
    if (!any) return {};
    // Coordinates are in 1/64 pixel. Rounding down rather than towards zero matters left of the
    // origin: -70 / 64 is about -1.09, becomes -2, and the margin makes it -3.
    const long x0 = long(std::floor(box.xMin / 64.0)) - 1,
               y0 = long(std::floor(box.yMin / 64.0)) - 1;
    const long x1 = long(std::ceil(box.xMax / 64.0)) + 1, y1 = long(std::ceil(box.yMax / 64.0)) + 1;
    const long w = x1 - x0, h = y1 - y0;
    // A glyph over 20000 pixels either way gives no spans, which limits the bitmap to 2500 * 20000
    // bytes, about 50 MB.
    if (w <= 0 || h <= 0 || w > 20000 || h > 20000) return {};

    FT_Bitmap bm{};
    // One bit per pixel with rows filled up to whole bytes: 10 pixels take 17 / 8 = 2 bytes. The
    // vector starts zeroed, so untouched pixels are clear.
    std::vector<unsigned char> buf(size_t((w + 7) / 8) * size_t(h));
    bm.rows = unsigned(h);
    bm.width = unsigned(w);
    bm.pitch = int((w + 7) / 8);
    bm.buffer = buf.data();
    bm.num_grays = 2;
    bm.pixel_mode = FT_PIXEL_MODE_MONO;
    // Moves the box's lower left corner to the bitmap's origin. The shift is a whole number of
    // pixels, so the glyph keeps its position within the pixel grid.
    FT_Outline_Translate(&outline, -x0 * 64, -y0 * 64);
    if (outline.n_points > 0) FT_Outline_Get_Bitmap(lib, &outline, &bm);
    for (auto& q : bars) {
        FT_Vector pts[4];
        char tags[4];
        // FreeType describes a contour by the index of its last point, here 3 of points 0 to 3.
        short ends[1] = {3};
        for (int i = 0; i < 4; ++i) {
            pts[i] = {q[size_t(i)].x - x0 * 64, q[size_t(i)].y - y0 * 64};
            tags[i] = FT_CURVE_TAG_ON;
        }
        FT_Outline bar{};
        bar.n_contours = 1;
        bar.n_points = 4;
        bar.points = pts;
        bar.tags = tags;
        bar.contours = ends;
        bar.flags = FT_OUTLINE_NONE;
        // The bar's winding follows the turn of the frame; the even-odd rule fills it either way.
        bar.flags |= FT_OUTLINE_EVEN_ODD_FILL;
        FT_Outline_Get_Bitmap(lib, &bar, &bm);
    }

    // Bitmap row r covers the y-up band [y1-r-1, y1-r]: pixel row (y-down) r - y1 relative to
    // the reference pixel, whose top-left corner is the cell's corner.
    for (long r = 0; r < h; ++r) {
        // The leftmost pixel is the top bit of each byte. With x0 = -1, set bits 3 to 5 give start
        // 3 and end 6, so the span runs from 2 to 5, end excluded. With y1 = -2 the first row gets
        // dy = 2, two rows below the reference pixel.
        const unsigned char* row = buf.data() + size_t(r) * size_t(bm.pitch);
        long c = 0;
        while (c < w) {
            while (c < w && !(row[c >> 3] & (0x80 >> (c & 7)))) ++c;
            if (c >= w) break;
            const long start = c;
            while (c < w && (row[c >> 3] & (0x80 >> (c & 7)))) ++c;
            spans.push_back({int32_t(r - y1), int32_t(x0 + start), int32_t(x0 + c)});
        }
    }
    return spans;
}

}   // namespace

// Picks the glyph, then works on its outline in place: embolden in font units, turn and scale to
// pixels, add the bars, rasterise. An empty result means nothing to draw, and DrawGlyph caches it
// like any other, so a glyph that fails to load is not tried again.
std::vector<Span> FreeTypeGlyphEngine::Impl::Render(const GlyphKey& key, FaceInfo* requested,
                                                    uint32_t cp, bool half) {
    std::vector<Span> spans;
    const bool vertical = key.flags & 8;
    bool upright = false;   // a full-width glyph stood up in a vertical line
    if (vertical && !half) {
        // Only the requested face is asked for the vertical form. If it lacks one, the plain
        // character stays and may still be replaced through 'vert' below.
        if (uint32_t v = VerticalForm(cp);
            v != 0 && requested && requested->face && FT_Get_Char_Index(requested->face, v) != 0)
            cp = v;
        upright = !LiesInVertical(cp);
    }
    auto [fi, gi] = GlyphFor(requested, cp);
    if (!fi || !fi->face) return spans;
    if (vertical && !half) {
        // Has to follow GlyphFor: glyph numbers mean something only within their own face, and
        // that may be the fallback.
        if (!fi->vertLoaded) LoadVerticalForms(*fi);
        if (auto v = fi->vert.find(gi); v != fi->vert.end()) {
            gi = v->second;
            upright = true;   // the vertical form is drawn for a vertical line already
        }
    }
    FT_Face face = fi->face;
    // Unscaled loading gives coordinates and advance in font units, so no size has to be set on
    // the shared face. The outline lives in the face's glyph slot and lasts until the next load,
    // so it must be used up before then.
    if (FT_Load_Glyph(face, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return spans;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return spans;
    FT_Outline& outline = face->glyph->outline;

    const FontScale s = ScaleOf(*fi, key.height, key.width);
    const GlyphFrame fr =
        FrameOf(*fi, s, upright, key.flags & 1, face->glyph->metrics.horiAdvance * s.sx);
    const double a = fr.a, b = fr.b, c = fr.c, d = fr.d, e = fr.e, f = fr.f;
    const double advance = fr.advance;
    if (key.weight >= 600) {
        // A cell of 48 pixels gets 2 extra pixels, one of 24 or less gets 1. The outline is still
        // in font units here, so the strength is divided by the scale: 1 pixel at 0.02 pixels per
        // unit is 50 units.
        const double strength = std::max(1.0, s.cellPx / 24);   // pixels added to every stroke
        // An upright glyph of a vertical line is turned a quarter: its x runs down the page.
        const double sx = upright ? s.sy : s.sx, sy = upright ? s.sx : s.sy;
        FT_Outline_EmboldenXY(&outline, FT_Pos(std::lround(strength / sx)),
                              FT_Pos(std::lround(strength / sy)));
    }

    // Turn the frame by the escapement about the cell's top-left corner; y points up here.
    const double ang = (((key.esc % 3600) + 3600) % 3600) / 10.0 * std::numbers::pi / 180;
    const double ca = std::cos(ang), sa = std::sin(ang);
    // Subtracting ascPx puts the origin at the top of the cell, the point that stays fixed. At 90
    // degrees a point 10 pixels along the cell's top edge goes to (0, 10), so the line runs
    // upwards.
    auto toPix = [&](double fx, double fy, double& px, double& py) {
        const double y = fy - s.ascPx;
        px = ca * fx - sa * y;
        py = sa * fx + ca * y;
    };
    // Linear part and offset in 26.6 pixels.
    const double m00 = ca * a - sa * d, m01 = ca * b - sa * e;
    const double m10 = sa * a + ca * d, m11 = sa * b + ca * e;
    double tx, ty;
    toPix(c, f, tx, ty);
    FT_Matrix mat;
    // The 65536 is FreeType's 16.16 fixed point, the 64 turns pixels into 1/64 units. A scale of
    // 0.02 gives 83886, and 1000 font units then come to 1280, or 20 pixels.
    mat.xx = FT_Fixed(std::lround(m00 * 64 * 65536));
    mat.xy = FT_Fixed(std::lround(m01 * 64 * 65536));
    mat.yx = FT_Fixed(std::lround(m10 * 64 * 65536));
    mat.yy = FT_Fixed(std::lround(m11 * 64 * 65536));
    FT_Outline_Transform(&outline, &mat);
    // FT_Matrix holds no offset, so the shift follows separately, already in 1/64 pixel.
    FT_Outline_Translate(&outline, FT_Pos(std::lround(tx * 64)), FT_Pos(std::lround(ty * 64)));

    // Underline and strike-out bars across the advance, in the same frame.
    std::vector<std::array<FT_Vector, 4>> bars;
    // Takes heights above the baseline in pixels. The corners go round the rectangle in order and
    // through toPix, so the bar turns with the cell.
    auto addBar = [&](double y0, double y1) {
        std::array<FT_Vector, 4> q{};
        const double xs[4] = {0, advance, advance, 0}, ys[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) {
            double px, py;
            toPix(xs[i], ys[i], px, py);
            q[size_t(i)] = {FT_Pos(std::lround(px * 64)), FT_Pos(std::lround(py * 64))};
        }
        bars.push_back(q);
    };
    if (key.flags & 2) {
        // Centred on ulPos and at least one pixel thick: -100 and 50 units at 0.02 give a bar from
        // -2.5 to -1.5.
        const double th = std::max(1.0, fi->ulThick * s.sy), mid = fi->ulPos * s.sy;
        addBar(mid - th / 2, mid + th / 2);
    }
    if (key.flags & 4) {
        // This bar hangs down from soPos: 300 and 50 units at 0.02 give 5 to 6 pixels above the
        // baseline.
        const double th = std::max(1.0, fi->soSize * s.sy), top = fi->soPos * s.sy;
        addBar(top - th, top);
    }

    return Rasterise(lib, outline, bars);
}

FreeTypeGlyphEngine::FreeTypeGlyphEngine() : impl_(std::make_unique<Impl>()) {
    // FreeType must be up before Match, which opens the font file with it. On failure the null
    // library makes Ok false and the other calls return early.
    if (FT_Init_FreeType(&impl_->lib) != 0) {
        impl_->lib = nullptr;
        return;
    }
    impl_->fcReady = FcInit() == FcTrue;
    impl_->fallback = impl_->Match("IPAGothic");
    if (impl_->fallback && !impl_->fallback->face) impl_->fallback = nullptr;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
FreeTypeGlyphEngine::~FreeTypeGlyphEngine() = default;

bool FreeTypeGlyphEngine::Ok() const { return impl_->lib && impl_->fallback; }

// (x, y) is the top left corner of the cell, about which the escapement turns it.
void FreeTypeGlyphEngine::DrawGlyph(Canvas& cv, const GlyphFont& font, int32_t x, int32_t y,
                                    uint32_t color, std::u16string_view glyph) {
    if (!impl_->lib || glyph.empty() || font.height == 0) return;
    std::u16string_view name = font.face;
    const bool vertical = name.starts_with(u"@");
    // The "@" survives only as flag 8 in the key, so both variants of a name share one face.
    if (vertical) name.remove_prefix(1);
    FaceInfo* f = impl_->Resolve(name);
    const uint32_t cp = CodePointAt(glyph, 0);
    const bool half = glyph.size() == 1 && IsHankaku(glyph);
    // Colour is left out, since spans hold only the shape; one entry serves every colour.
    GlyphKey key{f,
                 cp,
                 font.height,
                 font.width,
                 ((font.escapement % 3600) + 3600) % 3600,
                 uint16_t(std::clamp(font.weight, 0, 1000)),
                 uint8_t((font.italic ? 1 : 0) | (font.underline ? 2 : 0) |
                         (font.strikeOut ? 4 : 0) | (vertical ? 8 : 0))};
    auto it = impl_->glyphs.find(key);
    if (it == impl_->glyphs.end()) {
        std::vector<Span> spans = impl_->Render(key, f, cp, half);
        // The whole cache goes at once. This has to come before the insertion, or the entry about
        // to be drawn would be lost with the rest.
        if (impl_->spanCount + spans.size() > kMaxCachedSpans) {
            impl_->glyphs.clear();
            impl_->spanCount = 0;
        }
        impl_->spanCount += spans.size();
        it = impl_->glyphs.emplace(key, std::move(spans)).first;
    }

    const int64_t W = cv.Width(), H = cv.Height();
    uint32_t* bits = cv.Bits();
    const uint32_t px = PixelFromColor(color);
    for (const Span& s : it->second) {
        // Sums in 64 bits, so a position near the end of the 32-bit range is clipped instead of
        // overflowing.
        const int64_t row = int64_t(y) + s.dy;
        if (row < 0 || row >= H) continue;
        const int64_t a = std::max<int64_t>(0, int64_t(x) + s.x0);
        const int64_t b = std::min<int64_t>(W, int64_t(x) + s.x1);
        // A span wholly outside ends up reversed: x = -5 with a span of 2 to 4 gives a = 0 and b =
        // -1.
        if (a >= b) continue;
        std::fill(bits + row * W + a, bits + row * W + b, px);
    }
}

// Gives the extent of the unturned cell, without regard to escapement, weight or slant. It loads
// the glyph each time and leaves the span cache alone.
GlyphExtent FreeTypeGlyphEngine::MeasureGlyph(const GlyphFont& font, std::u16string_view glyph) {
    if (!impl_->lib || glyph.empty()) return {};
    std::u16string_view name = font.face;
    const bool vertical = name.starts_with(u"@");
    if (vertical) name.remove_prefix(1);
    FaceInfo* f = impl_->Resolve(name);
    auto [fi, gi] = impl_->GlyphFor(f, CodePointAt(glyph, 0));
    if (!fi || !fi->face) return {};
    const FontScale s = ScaleOf(*fi, font.height, font.width);
    const bool half = glyph.size() == 1 && IsHankaku(glyph);
    double adv;
    if (vertical && !half) {
        // A full-width glyph in a vertical line advances by a whole em, whatever its own advance:
        // width 10 gives 20 pixels.
        adv = fi->upem * s.sx;
    } else if (FT_Load_Glyph(fi->face, gi,
                             FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0) {
        adv = fi->face->glyph->metrics.horiAdvance * s.sx;
    } else {
        adv = 0;
    }
    return {int32_t(std::lround(adv)), int32_t(std::lround(s.cellPx))};
}

std::string FreeTypeGlyphEngine::FaceFile(std::u16string_view face) {
    if (face.starts_with(u"@")) face.remove_prefix(1);
    FaceInfo* f = impl_->Resolve(face);
    if (!f || !f->face) return {};
    // Looks the face up by address, as FaceInfo does not hold its path. Cutting at the last '#'
    // removes the index and keeps a '#' within the path.
    for (const auto& [k, v] : impl_->byFile)
        if (v.get() == f) return k.substr(0, k.rfind('#'));
    return {};
}

// Glyphs without pixels count too, and the number falls back when the cache starts afresh.
size_t FreeTypeGlyphEngine::CachedGlyphs() const { return impl_->glyphs.size(); }
