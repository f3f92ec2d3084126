/*
 * Holds an axis-aligned pixel rectangle as four edges, with in-place edits that return the
 * rectangle for chaining, and size, containment and overlap tests. An edit may leave right below
 * left, which isEmpty reports.
 */
#pragma once

#include "cpoint.h"

#include <algorithm>

namespace VSTGUI {

// An axis-aligned rectangle; left/top inclusive, right/bottom exclusive, in pixels.
struct CRect
{
    CCoord left = 0, top = 0, right = 0, bottom = 0;

    CRect() = default;
    CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}
    CRect(const CPoint& origin, const CPoint& size)
        : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y)
    {
    }

    CCoord getWidth() const { return right - left; }
    CCoord getHeight() const { return bottom - top; }
    CPoint getTopLeft() const { return {left, top}; }
    CPoint getCenter() const { return {(left + right) / 2, (top + bottom) / 2}; }
    bool isEmpty() const { return right <= left || bottom <= top; }

    bool pointInside(const CPoint& p) const
    {
        // Right and bottom are exclusive, so (10, 5) is outside (0, 0, 10, 10).
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    CRect& offset(CCoord x, CCoord y)
    {
        left += x;
        right += x;
        top += y;
        bottom += y;
        return *this;
    }
    // Negative amounts grow the rectangle. Shrinking past the centre leaves right below left.
    CRect& inset(CCoord dx, CCoord dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    // Shrinks to the overlap with other (empty when they do not meet).
    CRect& bound(const CRect& other)
    {
        left = std::max(left, other.left);
        top = std::max(top, other.top);
        // Clamping to the new left keeps a miss at zero width: (0,0,10,10) bounded by (20,0,30,10)
        // gives left 20, right 20.
        right = std::max(left, std::min(right, other.right));
        bottom = std::max(top, std::min(bottom, other.bottom));
        return *this;
    }
    // Grows to cover other too; an empty rectangle is replaced by other.
    CRect& unite(const CRect& other)
    {
        if (other.isEmpty())
            return *this;
        // Without this, an empty (0,0,0,0) united with (5,5,10,10) would give (0,0,10,10).
        if (isEmpty())
            return *this = other;
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
        return *this;
    }
    bool rectOverlap(const CRect& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
};

} // namespace VSTGUI
