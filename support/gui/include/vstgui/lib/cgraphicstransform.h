/*
 * An affine 2D point transform, built up by chaining translate and scale onto the identity.
 */
#pragma once

#include "cpoint.h"

namespace VSTGUI {

// x' = m11·x + m12·y + dx; y' = m21·x + m22·y + dy
struct CGraphicsTransform
{
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    CGraphicsTransform() = default;
    CGraphicsTransform(double m11, double m12, double m21, double m22, double dx, double dy)
        : m11(m11), m12(m12), m21(m21), m22(m22), dx(dx), dy(dy)
    {
    }
    // Only the offset changes, so the shift applies after the existing linear part.
    CGraphicsTransform& translate(double x, double y)
    {
        dx += x;
        dy += y;
        return *this;
    }
    // Scales the offset too, so the scaling applies after everything before it. For example,
    // translate(10,0) then scale(2,2) maps (1,1) to (22,2).
    CGraphicsTransform& scale(double x, double y)
    {
        m11 *= x;
        m12 *= x;
        dx *= x;
        m21 *= y;
        m22 *= y;
        dy *= y;
        return *this;
    }
    CPoint transform(const CPoint& p) const
    {
        return {m11 * p.x + m12 * p.y + dx, m21 * p.x + m22 * p.y + dy};
    }
};

} // namespace VSTGUI
