/*
 * Checks the pen and layer tables of TgraAttribute and the display switches stored beside them.
 * Tables of cases drive the pen lookups: a pen number goes in, and colour, width and radius come
 * out, with a fixed fallback for numbers that have no entry. The print-mode tests write straight
 * into the public colour table, set the thresholds and read the result back through the same
 * colour lookup. The remaining tests follow the object's life, from its start values through
 * DataInit to Destroy and Create.
 */
#include "attributes/display_attributes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of expected lookups: jn is the pen number handed to the getters, and tenR is what
// GetAttrColten returns for it.
struct PenCase {
    int32_t jn;
    int32_t color;
    double width;
    double tenR;
};

// Pens 1 to 9, the SXF colours at both ends of their listed block and past it, and numbers
// that have no table entry.
const PenCase kPenCases[] = {
    {1, 0xC0C000, 0.1, 0.2},
    {2, 0x000000, 0.15, 0.3},
    {3, 0x00C000, 0.2, 0.4},
    {4, 0x00C0C0, 0.25, 0.5},
    {5, 0xC000C0, 0.3, 0.5},
    {6, 0xFF0000, 0.35, 0.5},
    {7, 0x808000, 0.4, 0.5},
    {8, 0x8000FF, 0.5, 0.5},
    {9, 0xFF80FF, 0.01, 0.2},
    {101, 0x000000, 0.18, 0.2},
    {102, 0x0000FF, 0.18, 0.2},
    {109, 0x8000C0, 0.18, 0.2},
    {115, 0xC0C0C0, 0.18, 0.2},
    {116, 0x808080, 0.18, 0.2},
    {117, 0x000000, 0.18, 0.2},
    {356, 0x000000, 0.18, 0.2},
    // no index: the background colour, width 0, radius 0.1
    {0, 0xFFFFFF, 0, 0.1},
    {10, 0xFFFFFF, 0, 0.1},
    {100, 0xFFFFFF, 0, 0.1},
    {357, 0xFFFFFF, 0, 0.1},
    {-1, 0xFFFFFF, 0, 0.1},
};

// A failed EXPECT does not end the loop, so the trace names the pen for each mismatch.
TEST(GraAttributeTest, DefaultPenTable) {
    TgraAttribute a;
    for (const PenCase& c : kPenCases) {
        SCOPED_TRACE("pen " + std::to_string(c.jn));
        EXPECT_EQ(a.GetAttrColcol(c.jn), c.color);
        EXPECT_DOUBLE_EQ(a.GetAttrColwid(c.jn), c.width);
        EXPECT_DOUBLE_EQ(a.GetAttrColten(c.jn), c.tenR);
    }
}

// The 265 colour entries are 9 pens followed by 256 SXF colours: entries 0 to 8 serve pens 1 to 9,
// and entries 9 to 264 serve numbers 101 to 356.
TEST(GraAttributeTest, StartValues) {
    TgraAttribute a;
    EXPECT_EQ(a.jwvLayN, 256);
    EXPECT_EQ(int(a.jwvLay.size()), 256);
    EXPECT_EQ(a.jwvColN, 265);
    EXPECT_EQ(int(a.jwvCol.size()), 265);
    EXPECT_FALSE(a.GetDisplayMode());
    // Started at 0 so that the -1 values prove GetPrintMode fills its outputs even when it returns
    // false.
    int32_t s0 = 0, s1 = 0, s2 = 0;
    EXPECT_FALSE(a.GetPrintMode(s0, s1, s2));
    EXPECT_EQ(s0, -1);
    EXPECT_EQ(s1, -1);
    EXPECT_EQ(s2, -1);
    EXPECT_EQ(a.GetBackColorNo(), 0);
    EXPECT_EQ(a.GetBackColor(), 0xFFFFFF);
    EXPECT_EQ(a.ForeColor, 0x000000);
    EXPECT_EQ(a.GetGrayColor(), 0x808080);
    EXPECT_EQ(a.GetDispHojo(), 1);
    EXPECT_FALSE(a.DispKijun);
    EXPECT_TRUE(a.DisplayHatch);
    EXPECT_TRUE(a.DisplayHasen);
    EXPECT_EQ(a.OwnLinesFrom, INT32_MAX);   // no line is the tool's own
    EXPECT_FALSE(a.RegionPass);
}

TEST(GraAttributeTest, DefaultLayerTable) {
    TgraAttribute a;
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(a.GetAttrLayerState(n), 1) << n;
        EXPECT_EQ(a.jwvLay[n].sca, 1.0) << n;
    }
    // The high hex digit of the layer index goes into gna and the low one into nam: 0x2B gives
    // "[2] " and "(B) ".
    struct {
        int n;
        std::u16string gna, nam;
    } labels[] = {{0, u"[0] ", u"(0) "},
                  {0x2B, u"[2] ", u"(B) "},
                  {0xA0, u"[A] ", u"(0) "},
                  {255, u"[F] ", u"(F) "}};
    for (const auto& l : labels) {
        EXPECT_TRUE(a.jwvLay[l.n].gna == l.gna) << l.n;
        EXPECT_TRUE(a.jwvLay[l.n].nam == l.nam) << l.n;
    }
}

// Both end layers get a state other than 1, so a lookup that clamped the index would show up: 256
// would give 2 and -1 would give 3 instead of the normal state 1.
TEST(GraAttributeTest, LayerStateOutsideTheTableIsNormal) {
    TgraAttribute a;
    a.jwvLay[0].sta = 3;
    a.jwvLay[255].sta = 2;
    EXPECT_EQ(a.GetAttrLayerState(0), 3);
    EXPECT_EQ(a.GetAttrLayerState(255), 2);
    EXPECT_EQ(a.GetAttrLayerState(256), 1);
    EXPECT_EQ(a.GetAttrLayerState(-1), 1);
}

TEST(GraAttributeTest, PrintModeWithZeroThresholdsTurnsEveryPenBlack) {
    TgraAttribute a;
    // Entry 20 belongs to number 112 and entry 3 to pen 4. White is the hard case: the all-colour
    // threshold 0 leaves it white, and only the pen or SXF threshold then makes it black.
    a.jwvCol[20].color = 0xFFFFFF;   // a white SXF colour
    a.jwvCol[3].color = 0xFFFFFF;    // a white pen
    a.SetPrintMode(true, 0, 0, 0);
    for (int jn = 1; jn <= 9; ++jn) EXPECT_EQ(a.GetAttrColcol(jn), 0) << jn;
    for (int jn = 101; jn <= 356; ++jn) EXPECT_EQ(a.GetAttrColcol(jn), 0) << jn;
    // A pen number without an entry still gives the background.
    EXPECT_EQ(a.GetAttrColcol(10), 0xFFFFFF);

    // The reduction happens at lookup and leaves the table alone: pen 6 has its blue-only value
    // 0xFF0000 again, and pen 4 keeps the white written above.
    a.SetPrintMode(false, 0, 0, 0);
    EXPECT_EQ(a.GetAttrColcol(6), 0xFF0000);
    EXPECT_EQ(a.GetAttrColcol(4), 0xFFFFFF);
}

// A threshold of -1 switches its step off. The entry written and the number looked up must match:
// entry 0 is pen 1, entry 8 is pen 9 and entry 9 is number 101.
struct PrintCase {
    const char* name;
    int32_t sk0, sk1, sk2;
    int32_t tableIndex;   // entry to overwrite with `color`
    int32_t color;
    int32_t jn;
    int32_t expected;
};

// Step by step through the reduction: the all-colour threshold snaps to white or black, then
// the pen or SXF threshold turns near-white into black.
const PrintCase kPrintCases[] = {
    {"all thresholds off", -1, -1, -1, 0, 0xC0C000, 1, 0xC0C000},
    {"all off, white pen stays", -1, -1, -1, 0, 0xFFFFFF, 1, 0xFFFFFF},
    {"sk0 64: every component >= 192 is white", 64, -1, -1, 0, 0xC0C0C0, 1, 0xFFFFFF},
    {"sk0 64: one component 191 is black", 64, -1, -1, 0, 0xC0BFC0, 1, 0x000000},
    {"sk0 0: only 255 counts as light", 0, -1, -1, 9, 0xFFFFFF, 101, 0xFFFFFF},
    {"sk0 0: 254 is black", 0, -1, -1, 9, 0xFFFEFF, 101, 0x000000},
    {"pen threshold on a pen", -1, 0, -1, 0, 0xFFFFFF, 1, 0x000000},
    {"pen threshold 0 leaves 0xFEFEFE", -1, 0, -1, 0, 0xFEFEFE, 1, 0xFEFEFE},
    {"pen threshold 1 takes 0xFEFEFE", -1, 1, -1, 0, 0xFEFEFE, 1, 0x000000},
    {"pen threshold does not touch SXF", -1, 0, -1, 9, 0xFFFFFF, 101, 0xFFFFFF},
    {"SXF threshold on SXF", -1, -1, 0, 9, 0xFFFFFF, 101, 0x000000},
    {"SXF threshold does not touch pens", -1, -1, 0, 0, 0xFFFFFF, 1, 0xFFFFFF},
    {"sk0 white then SXF threshold", 64, -1, 0, 9, 0xC0C0C0, 101, 0x000000},
    {"pen 9 is still a pen", -1, 0, -1, 8, 0xFFFFFF, 9, 0x000000},
};

// In the row with sk0 64 and SXF threshold 0, 0xC0C0C0 has all components at 192, so it first
// becomes white and then black. This holds only if the all-colour step runs first.
TEST(GraAttributeTest, PrintModeThresholds) {
    for (const PrintCase& c : kPrintCases) {
        SCOPED_TRACE(c.name);
        // A new object for each row keeps an overwritten entry from reaching the next one.
        TgraAttribute a;
        a.jwvCol[c.tableIndex].color = c.color;
        a.SetPrintMode(true, c.sk0, c.sk1, c.sk2);
        EXPECT_EQ(a.GetAttrColcol(c.jn), c.expected);
    }
}

// Moves switches, thresholds and table entries off their start values first, so that a value
// DataInit fails to reset stands out.
TEST(GraAttributeTest, DataInitRestoresEverything) {
    TgraAttribute a;
    a.SetPrintMode(true, 1, 2, 3);
    a.SetDisplayMode(true);
    a.SetGrayColor(0x123456);
    a.SetDispHojo(0);
    a.jwvLay[7] = {3, 2.5, u"x", u"y"};
    a.jwvCol[200] = {0x111111, 9, 9};
    a.DisplayHatch = false;
    a.DisplayHasen = false;
    a.OwnLinesFrom = 7;
    a.RegionPass = true;

    a.DataInit();
    // An untouched object supplies the expected layer label, so the default text is not repeated
    // here.
    TgraAttribute fresh;
    int32_t s0, s1, s2;
    EXPECT_FALSE(a.GetPrintMode(s0, s1, s2));
    EXPECT_EQ(s0, -1);
    EXPECT_FALSE(a.GetDisplayMode());
    EXPECT_EQ(a.GetGrayColor(), 0x808080);
    EXPECT_EQ(a.jwvLay[7].sta, 1);
    EXPECT_EQ(a.jwvLay[7].sca, 1.0);
    EXPECT_TRUE(a.jwvLay[7].gna == fresh.jwvLay[7].gna);
    EXPECT_EQ(a.GetAttrColcol(191), 0x000000);
    EXPECT_DOUBLE_EQ(a.GetAttrColwid(191), 0.18);
    EXPECT_DOUBLE_EQ(a.GetAttrColten(191), 0.2);
    EXPECT_TRUE(a.DisplayHatch);
    EXPECT_TRUE(a.DisplayHasen);
    EXPECT_EQ(a.OwnLinesFrom, INT32_MAX);
    EXPECT_FALSE(a.RegionPass);
}

TEST(GraAttributeTest, SwitchesStoreNonZeroAsTrue) {
    TgraAttribute a;
    // Goes to 0 first because the start value is already 1; otherwise a setter that ignored -5
    // would pass as well.
    a.SetDispHojo(0);
    EXPECT_EQ(a.GetDispHojo(), 0);
    a.SetDispHojo(-5);
    EXPECT_EQ(a.GetDispHojo(), 1);
    a.SetDispKijun(2);
    EXPECT_TRUE(a.DispKijun);
    a.SetDispKijun(0);
    EXPECT_FALSE(a.DispKijun);
}

// With the tables empty, even pen 1 and layer 0 must get the answers for unknown numbers:
// background colour, width 0, radius 0.1 and state 1.
TEST(GraAttributeTest, AfterDestroyLookupsFallBackInsteadOfReadingFreedTables) {
    TgraAttribute a;
    a.Destroy();
    EXPECT_EQ(a.jwvLayN, 0);
    EXPECT_TRUE(a.jwvCol.empty());
    EXPECT_EQ(a.GetAttrLayerState(0), 1);
    EXPECT_EQ(a.GetAttrColcol(1), 0xFFFFFF);
    EXPECT_EQ(a.GetAttrColwid(1), 0);
    EXPECT_EQ(a.GetAttrColten(1), 0.1);
    // Create fills the tables with defaults again, so a destroyed object can be put back into use.
    a.Create();
    EXPECT_EQ(a.GetAttrColcol(1), 0xC0C000);
}

}   // namespace
