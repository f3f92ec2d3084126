// The engine's inline rounding against std::round: the same double, signed zeros included.
#include "engine/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

// Compares by raw bits, so -0.0 and +0.0 count as different, which == would miss.
uint64_t bitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

void expectSameAsLibrary(double x)
{
    // The input is printed as a hex float so that a failing value can be reproduced exactly.
    EXPECT_EQ(bitsOf(quilm::roundHalfAwayFromZero(x)), bitsOf(std::round(x))) << std::hexfloat << x;
}

} // namespace

TEST(Rounding, HalvesGoAwayFromZeroAndNearHalvesDoNot)
{
    const double below = std::nextafter(0.5, 0.0);   // 0.49999999999999994: x + 0.5 would round up
    const double cases[] = {
        0.0, -0.0, 0.3, -0.3, 0.5, -0.5, below, -below, std::nextafter(0.5, 1.0), 1.5, -1.5, 2.5, -2.5, 3.5,
        -3.5, 12.25, -1.75, 1023.5, -1023.5, 2047.0, 4503599627370495.5, -4503599627370495.5,
        0x1p52, 0x1p53 - 1.0, 1e-300, -1e-320, std::nextafter(2.5, 0.0), std::nextafter(-2.5, 0.0),
    };
    for (double x : cases)
        expectSameAsLibrary(x);
    // These pin the rule itself, beyond agreeing with the library: 2.5 goes to 3.0, not to the
    // even 2.0.
    EXPECT_EQ(quilm::roundHalfAwayFromZero(2.5), 3.0);
    EXPECT_EQ(quilm::roundHalfAwayFromZero(-0.5), -1.0);
    EXPECT_EQ(quilm::roundHalfAwayFromZero(below), 0.0);
}

TEST(Rounding, MatchesTheLibraryOverTheEnginesRange)
{
    // Oscillator values (|h| < 4) times scales up to 2047, plus every quarter step there.
    std::mt19937_64 random(7);
    for (int i = 0; i < 1000000; ++i) {
        // The top 53 bits scaled to [0, 1), shifted to [-0.5, 0.5), then times 16384 give values
        // in [-8192, 8192).
        const double x = (static_cast<double>(random() >> 11) * 0x1p-53 - 0.5) * 16384.0;
        expectSameAsLibrary(x);
        // Stops at the first mismatch instead of reporting up to a million.
        if (::testing::Test::HasFailure())
            return;
    }
    // Quarter steps are exact in a double, so every half and quarter in the range is hit.
    for (double x = -8192.0; x <= 8192.0; x += 0.25)
        expectSameAsLibrary(x);
}
