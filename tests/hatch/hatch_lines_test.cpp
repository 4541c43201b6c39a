// The families' values as the window reads them from its boxes.
#include "hatch/hatch_lines.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(ReadHatchFamily, SpacingThatIsNoPositiveNumberBecomesOne) {
    struct Case {
        const char16_t* d;
        const char16_t* a;
        double spacing, degrees;
        bool reset;
    };
    const Case cases[] = {
        {u"2.5", u"45", 2.5, 45, false},
        {u"0", u"30", 1.0, 30, true},
        {u"-3", u"", 1.0, 0, true},
        {u"abc", u"x", 1.0, 0, true},
    };
    for (const Case& c : cases) {
        const HatchFamilyParams p = ReadHatchFamily(c.d, c.a);
        EXPECT_EQ(p.d, c.spacing);
        EXPECT_NEAR(p.a, c.degrees * kPi / 180, 1e-15);
        EXPECT_EQ(p.spacingReset, c.reset);
    }
}

}   // namespace
