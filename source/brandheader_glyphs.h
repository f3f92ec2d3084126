// The letter outlines of the QUILM logotype that BrandHeader fills.
#pragma once

#include <cstddef>

namespace quilm {

// One vertex of a letter outline, in design units: x grows rightwards from the glyph's origin,
// y grows upwards from the baseline. start != 0 begins a new polygon; 0 continues the current
// one. A polygon runs to the next start point or the end of its table, and its last vertex
// joins its first.
struct GlyphPoint
{
    double x;
    double y;
    double start;
};

// A constant run of points; every table begins with a start point.
struct GlyphTable
{
    const GlyphPoint* points;
    std::size_t count;
};

// Q, U, I, L, M in reading order. All polygons run counter-clockwise (y up), so that where two
// of them overlap the non-zero fill still covers the overlap. The letters lie within
// x 61 to 579 and y 46 to 756.
constexpr int kNumGlyphs = 5;
extern const GlyphTable kGlyphTables[kNumGlyphs];

} // namespace quilm
