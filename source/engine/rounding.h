// The engine's rounding rule, nearest integer with halves away from zero, as an inline
// helper: the same result as std::round, bit for bit (signed zeros included), without a
// library call or a branch, for the once-per-voice-per-sample bit reduction.
#pragma once

#include <cmath>
#include <cstdint>

namespace quilm {

// Valid for |x| < 2^63 (the engine's values stay below 2^14); not for NaN or infinities.
inline double roundHalfAwayFromZero(double x)
{
    const double magnitude = std::fabs(x);
    // Truncation through a 64-bit integer: exact below 2^63.
    const double whole = static_cast<double>(static_cast<int64_t>(magnitude));
    // Exact: below 1 the fraction is the value itself; from 1 on the two operands are
    // within a factor of two of each other. So no sum rounds up a value just under a half
    // (0.49999999999999994 + 0.5 would give 1.0).
    const double fraction = magnitude - whole;
    const double rounded = whole + (fraction >= 0.5 ? 1.0 : 0.0);
    return std::copysign(rounded, x);   // -0.3 gives -0.0, as std::round does
}

} // namespace quilm
