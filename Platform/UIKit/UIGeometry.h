#pragma once

// Points, sizes, rectangles and 2-D affine transforms as the view layer uses them. Views are
// measured in points; pixels = points x the screen's scale.

struct CGPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

struct CGSize
{
    float width = 0.0f;
    float height = 0.0f;
};

struct CGRect
{
    CGPoint origin;
    CGSize size;
};

inline CGPoint CGPointMake(float x, float y) { CGPoint p; p.x = x; p.y = y; return p; }
inline CGSize CGSizeMake(float w, float h) { CGSize s; s.width = w; s.height = h; return s; }
inline CGRect CGRectMake(float x, float y, float w, float h)
{
    CGRect r;
    r.origin = CGPointMake(x, y);
    r.size = CGSizeMake(w, h);
    return r;
}
bool CGRectContainsPoint(const CGRect& rect, const CGPoint& point);
bool CGRectEqualToRect(const CGRect& a, const CGRect& b);

// | a  b  0 |
// | c  d  0 |   applied to a row vector (x, y, 1)
// | tx ty 1 |
struct CGAffineTransform
{
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
};

CGAffineTransform CGAffineTransformIdentity();
CGAffineTransform CGAffineTransformMakeRotation(float angle);
bool CGAffineTransformIsIdentity(const CGAffineTransform& t);
CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t); // unchanged when singular
CGPoint CGPointApplyAffineTransform(const CGPoint& p, const CGAffineTransform& t);
