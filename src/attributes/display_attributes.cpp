/*
 * Holds the default look of pens, SXF colours and layers, and answers lookups by pen number.
 * Create sizes the tables and then calls DataInit, whose SetDefault methods loop over the stored
 * counts, so the counts must be set first. Each pen lookup goes through GetColIndex and falls back
 * to a fixed answer when the number has no table entry. GetAttrColcol also applies the print mode
 * thresholds kept by SetPrintMode.
 */
#include "attributes/display_attributes.h"

namespace {

struct DefaultPen {
    int32_t color;
    double width;
    double ten_r;
};

// Pens 1 to 9 on a white background; 9 is the auxiliary pen.
constexpr DefaultPen kPens[9] = {
    {0xC0C000, 0.1, 0.2},  {0x000000, 0.15, 0.3}, {0x00C000, 0.2, 0.4},
    {0x00C0C0, 0.25, 0.5}, {0xC000C0, 0.3, 0.5},  {0xFF0000, 0.35, 0.5},
    {0x808000, 0.4, 0.5},  {0x8000FF, 0.5, 0.5},  {0xFF80FF, 0.01, 0.2},
};

// SXF colours 1 to 16; the rest keep the foreground colour.
constexpr int32_t kSxfColors[16] = {
    0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x000000,
    0x8000C0, 0x4080C0, 0x0080FF, 0x80C080, 0xFF8000, 0xFF4080, 0xC0C0C0, 0x808080,
};

// GetColIndex and GetAttrColcol depend on this split: entry 9 is the first SXF colour, reached as
// pen number 101.
constexpr int32_t kPenEntries = 9;   // table entries 0..8 are pens, the rest SXF colours
constexpr double kDefaultWidth = 0.18;
constexpr double kDefaultTenR = 0.2;

// Valid for 0 to 15 only; callers reduce the value modulo 16 first.
char16_t HexDigit(int32_t v) { return static_cast<char16_t>(v < 10 ? u'0' + v : u'A' + v - 10); }

}   // namespace

void TgraAttribute::Create() {
    jwvLay.assign(LayerCount, TjwvLayer{});
    jwvLayN = LayerCount;
    jwvCol.assign(ColorCount, TjwvColor{});
    jwvColN = ColorCount;
    jwvTyp.clear();
    jwvTypN = 0;
    DataInit();
}

// With the counts at zero the lookups still work and give their fallback answers: layer state 1,
// the back colour, width 0 and radius 0.1.
void TgraAttribute::Destroy() {
    jwvLay.clear();
    jwvLayN = 0;
    jwvCol.clear();
    jwvColN = 0;
    jwvTyp.clear();
    jwvTypN = 0;
}

void TgraAttribute::DataInit() {
    DispMode = false;
    PrintMode = false;
    Sikii0 = Sikii1 = Sikii2 = -1;
    // Must come before SetDefaultColor, which fills the table with ForeColor.
    SetBackColor(0);
    GrayColor = 0x808080;
    SetDefaultLayer();
    SetDefaultColor();
    SetDefaultWidth();
    SetDefaultTenR();
    DisplayHatch = true;
    DisplayHasen = true;
    // INT32_MAX means that no line, point or solid counts as the tool's own yet.
    OwnLinesFrom = INT32_MAX;
    OwnPntFrom = INT32_MAX;
    OwnSld3From = OwnSld4From = INT32_MAX;
    RegionPass = false;
}

void TgraAttribute::SetPrintMode(bool m, int32_t sk0, int32_t sk1, int32_t sk2) {
    PrintMode = m;
    Sikii0 = sk0;
    Sikii1 = sk1;
    Sikii2 = sk2;
}

bool TgraAttribute::GetPrintMode(int32_t& sk0, int32_t& sk1, int32_t& sk2) const {
    sk0 = Sikii0;
    sk1 = Sikii1;
    sk2 = Sikii2;
    return PrintMode;
}

void TgraAttribute::SetDefaultLayer() {
    for (int32_t n = 0; n < jwvLayN; ++n) {
        TjwvLayer& l = jwvLay[n];
        l.sta = 1;
        l.sca = 1.0;
        l.gna = u"[";
        // The high digit is the group and the low one the layer: entry 42 (0x2A) gets "[2] " and
        // "(A) ".
        l.gna += HexDigit(n / 16 % 16);
        l.gna += u"] ";
        l.nam = u"(";
        l.nam += HexDigit(n % 16);
        l.nam += u") ";
    }
}

void TgraAttribute::SetDefaultColor() {
    // The whole table gets the foreground first, then entries 0 to 8 the pens and 9 to 24 the SXF
    // colours, so 25 to 264 stay in the foreground colour.
    for (int32_t i = 0; i < jwvColN; ++i) jwvCol[i].color = ForeColor;
    for (int32_t i = 0; i < kPenEntries && i < jwvColN; ++i) jwvCol[i].color = kPens[i].color;
    for (int32_t i = 0; i < 16 && kPenEntries + i < jwvColN; ++i)
        jwvCol[kPenEntries + i].color = kSxfColors[i];
}

void TgraAttribute::SetDefaultWidth() {
    for (int32_t i = 0; i < jwvColN; ++i) jwvCol[i].width = kDefaultWidth;
    for (int32_t i = 0; i < kPenEntries && i < jwvColN; ++i) jwvCol[i].width = kPens[i].width;
}

void TgraAttribute::SetDefaultTenR() {
    for (int32_t i = 0; i < jwvColN; ++i) jwvCol[i].ten_r = kDefaultTenR;
    for (int32_t i = 0; i < kPenEntries && i < jwvColN; ++i) jwvCol[i].ten_r = kPens[i].ten_r;
}

void TgraAttribute::SetBackColor(int32_t n) {
    // Only the white background exists in this program; other numbers are ignored.
    if (n != 0) return;
    BkColor = 0;
    BackColor = 0xFFFFFF;
    ForeColor = 0x000000;
}

int32_t TgraAttribute::GetAttrLayerState(int32_t n) const {
    if (n < 0 || n >= jwvLayN) return 1;
    return jwvLay[n].sta;
}

int32_t TgraAttribute::GetColIndex(int32_t jn) {
    if (jn >= 1 && jn <= 9) return jn - 1;
    // 101 becomes 9 and 356 becomes 264, the last of the 265 entries. Numbers 10 to 100 have none.
    if (jn >= 101 && jn <= 356) return jn - 92;
    return -1;
}

int32_t TgraAttribute::GetAttrColcol(int32_t jn) const {
    const int32_t i = GetColIndex(jn);
    if (i < 0 || i >= jwvColN) return BackColor;
    int32_t c = jwvCol[i].color;
    if (!PrintMode) return c;
    // Pens and SXF colours have separate second thresholds; a negative one is off.
    const int32_t own = i < kPenEntries ? Sikii1 : Sikii2;
    if (Sikii0 < 0 && own < 0) return c;

    int32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (Sikii0 >= 0) {
        // A channel is light when it reaches 256 with Sikii0 added, or is 255 already. All three
        // must be light for white, else the colour turns black.
        auto light = [this](int32_t v) { return v + Sikii0 >= 256 || v == 255; };
        if (light(r) && light(g) && light(b)) {
            c = 0xFFFFFF;
            r = g = b = 255;
        } else {
            c = 0;
            r = g = b = 0;
        }
    }
    // Tests the channels as reduced above. With Sikii0 128 and Sikii1 0, pen 9 (255, 128, 255)
    // first becomes white and then, as 255 + 0 exceeds 254, black. With Sikii1 off it would stay
    // white.
    if (own >= 0 && r + own > 254 && g + own > 254 && b + own > 254) return 0;
    return c;
}

double TgraAttribute::GetAttrColwid(int32_t jn) const {
    const int32_t i = GetColIndex(jn);
    if (i < 0 || i >= jwvColN) return 0;
    return jwvCol[i].width;
}

double TgraAttribute::GetAttrColten(int32_t jn) const {
    const int32_t i = GetColIndex(jn);
    if (i < 0 || i >= jwvColN) return 0.1;
    return jwvCol[i].ten_r;
}
