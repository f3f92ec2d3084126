// Outlines of Q, U, I, L and M for the header's logotype, in design units (y up from the
// baseline). Shown at 0.066 px per unit, a letter is about 34 px wide and 47 px tall; strokes
// are 110 units (about 7 px) wide, so that they stay solid at that size. Only quadrilaterals
// and hexagons with straight edges: the header fills them as they are, without curves.
#include "brandheader_glyphs.h"

namespace quilm {
namespace {

// Q: an octagonal ring (outer box 61..579 x 46..756 with corners cut by 150 units, inner box
// 110 units in, corners cut by 86 so that the diagonal strokes keep the width) in eight
// pieces, and a 45-degree tail that runs out through the lower right corner.
constexpr GlyphPoint kGlyphQ[] = {
    {211, 46, 1},  {429, 46, 0},  {383, 156, 0}, {257, 156, 0}, // bottom
    {429, 46, 1},  {579, 196, 0}, {469, 242, 0}, {383, 156, 0}, // lower right corner
    {579, 196, 1}, {579, 606, 0}, {469, 560, 0}, {469, 242, 0}, // right side
    {579, 606, 1}, {429, 756, 0}, {383, 646, 0}, {469, 560, 0}, // upper right corner
    {429, 756, 1}, {211, 756, 0}, {257, 646, 0}, {383, 646, 0}, // top
    {211, 756, 1}, {61, 606, 0},  {171, 560, 0}, {257, 646, 0}, // upper left corner
    {61, 606, 1},  {61, 196, 0},  {171, 242, 0}, {171, 560, 0}, // left side
    {61, 196, 1},  {211, 46, 0},  {257, 156, 0}, {171, 242, 0}, // lower left corner
    {429, 46, 1},  {579, 46, 0},  {345, 280, 0}, {195, 280, 0}, // tail
};

// U: the lower half of Q's ring with its sides carried up to the top.
constexpr GlyphPoint kGlyphU[] = {
    {61, 756, 1},  {61, 196, 0},  {171, 242, 0}, {171, 756, 0}, // left stem
    {61, 196, 1},  {211, 46, 0},  {257, 156, 0}, {171, 242, 0}, // lower left corner
    {211, 46, 1},  {429, 46, 0},  {383, 156, 0}, {257, 156, 0}, // bottom
    {429, 46, 1},  {579, 196, 0}, {469, 242, 0}, {383, 156, 0}, // lower right corner
    {579, 196, 1}, {579, 756, 0}, {469, 756, 0}, {469, 242, 0}, // right stem
};

// I: a centred stem between two slab serifs.
constexpr GlyphPoint kGlyphI[] = {
    {150, 646, 1}, {490, 646, 0}, {490, 756, 0}, {150, 756, 0}, // top serif
    {265, 46, 1},  {375, 46, 0},  {375, 756, 0}, {265, 756, 0}, // stem
    {150, 46, 1},  {490, 46, 0},  {490, 156, 0}, {150, 156, 0}, // bottom serif
};

// L: a stem with a slab serif on top and the full-width foot.
constexpr GlyphPoint kGlyphL[] = {
    {61, 646, 1}, {281, 646, 0}, {281, 756, 0}, {61, 756, 0}, // top serif
    {116, 46, 1}, {226, 46, 0},  {226, 756, 0}, {116, 756, 0}, // stem
    {61, 46, 1},  {579, 46, 0},  {579, 156, 0}, {61, 156, 0},  // foot
};

// M: two stems and, between them, a V hanging from the top corners down to y 250.
constexpr GlyphPoint kGlyphM[] = {
    {61, 46, 1},   {171, 46, 0},  {171, 756, 0}, {61, 756, 0},  // left stem
    {469, 46, 1},  {579, 46, 0},  {579, 756, 0}, {469, 756, 0}, // right stem
    {320, 250, 1}, {579, 756, 0}, {429, 756, 0}, {320, 543, 0}, {211, 756, 0}, {61, 756, 0}, // V
};

template <std::size_t N>
constexpr GlyphTable table(const GlyphPoint (&points)[N])
{
    return {points, N};
}

} // namespace

const GlyphTable kGlyphTables[kNumGlyphs] = {
    table(kGlyphQ), table(kGlyphU), table(kGlyphI), table(kGlyphL), table(kGlyphM),
};

} // namespace quilm
