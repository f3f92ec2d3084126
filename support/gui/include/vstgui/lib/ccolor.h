/*
 * An RGBA colour value with exact per-channel equality and a few named constants.
 */
#pragma once

#include "vstguibase.h"

namespace VSTGUI {

// 8-bit red, green, blue and alpha (255 = opaque).
struct CColor
{
    // Defaults give opaque black.
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;

    constexpr CColor() = default;
    constexpr CColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
        : red(r), green(g), blue(b), alpha(a)
    {
    }

    constexpr bool operator==(const CColor& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    constexpr bool operator!=(const CColor& o) const { return !(*this == o); }
};

// White with zero alpha; since operator== compares all four channels, it is unequal to other
// invisible colours such as {0,0,0,0}.
constexpr CColor kTransparentCColor{255, 255, 255, 0};
constexpr CColor kBlackCColor{0, 0, 0, 255};
constexpr CColor kWhiteCColor{255, 255, 255, 255};
constexpr CColor kGreyCColor{127, 127, 127, 255};

} // namespace VSTGUI
