/*
 * A position or size in pixels, with an in-place offset that returns the point for chaining, and
 * exact equality tests.
 */
#pragma once

#include "vstguibase.h"

namespace VSTGUI {

struct CPoint
{
    CCoord x = 0, y = 0; // pixels

    CPoint() = default;
    CPoint(CCoord x, CCoord y) : x(x), y(y) {}

    CPoint& offset(CCoord dx, CCoord dy)
    {
        x += dx;
        y += dy;
        return *this;
    }
    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const CPoint& other) const { return !(*this == other); }
};

} // namespace VSTGUI
