// The families' values as the window reads them from its boxes.
#include "hatch/hatch_lines.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A value that cannot be used is replaced and flagged, so that the window can name it.
TEST(ReadHatchFamily, ValuesThatCannotBeUsedAreReplacedAndFlagged) {
    struct Case {
        const char16_t* d;
        const char16_t* a;
        double spacing, degrees;
        bool spacingReset, angleReset;
    };
    const Case cases[] = {
        {u"2.5", u"45", 2.5, 45, false, false},
        {u"0", u"30", 1.0, 30, true, false},
        {u"-3", u"", 1.0, 0, true, false},
        {u"abc", u"x", 1.0, 0, true, true},
        {u"", u"-360", 1.0, 0, true, false},
        {u"1e-3", u"-90", 1e-3, 270, false, false},
        {u"3", u"360.5", 3, 0, false, true},
        {u"3", u"1e308", 3, 0, false, true},
        {u"1e999", u"1e999", 1.0, 0, true, true},
    };
    for (const Case& c : cases) {
        const HatchFamilyParams p = ReadHatchFamily(c.d, c.a);
        EXPECT_EQ(p.d, c.spacing);
        EXPECT_NEAR(p.a, c.degrees * kPi / 180, 1e-15);
        EXPECT_EQ(p.spacingReset, c.spacingReset);
        EXPECT_EQ(p.angleReset, c.angleReset);
    }
}

}   // namespace
