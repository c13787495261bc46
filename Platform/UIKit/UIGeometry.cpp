/*
 * Does the rectangle tests and the row-vector affine arithmetic that views use to map points
 * between coordinate systems.
 */
#include "Platform/UIKit/UIGeometry.h"

#include <cmath>

bool CGRectContainsPoint(const CGRect& rect, const CGPoint& point)
{
    // The left and top edges are inside, the right and bottom ones outside, so rectangles side by
    // side never both claim a point. A zero width or height contains nothing.
    return point.x >= rect.origin.x && point.y >= rect.origin.y &&
           point.x < rect.origin.x + rect.size.width && point.y < rect.origin.y + rect.size.height;
}

bool CGRectEqualToRect(const CGRect& a, const CGRect& b)
{
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

CGAffineTransform CGAffineTransformIdentity()
{
    return CGAffineTransform();
}

CGAffineTransform CGAffineTransformMakeRotation(float angle)
{
    CGAffineTransform t;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    t.a = c;
    t.b = s;
    // With row vectors the minus sign belongs to c: a quarter turn (c = 0, s = 1) takes (1, 0) to
    // (0, 1).
    t.c = -s;
    t.d = c;
    return t;
}

bool CGAffineTransformIsIdentity(const CGAffineTransform& t)
{
    return t.a == 1.0f && t.b == 0.0f && t.c == 0.0f && t.d == 1.0f && t.tx == 0.0f && t.ty == 0.0f;
}

CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t)
{
    const float det = t.a * t.d - t.b * t.c;
    if (det == 0.0f)
        return t;
    CGAffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    // The shift has to go back through the inverse matrix too; for a plain shift of (5, 0) this
    // gives -5.
    r.tx = (t.c * t.ty - t.d * t.tx) / det;
    r.ty = (t.b * t.tx - t.a * t.ty) / det;
    return r;
}

CGPoint CGPointApplyAffineTransform(const CGPoint& p, const CGAffineTransform& t)
{
    return CGPointMake(p.x * t.a + p.y * t.c + t.tx, p.x * t.b + p.y * t.d + t.ty);
}
