/*
 * Keeps a tree of views, maps points through it and routes touches in it. A view's place is its
 * center, bounds and transform; frame is computed from these, and pointFromSuperview and
 * pointToSuperview are the single steps from which the window conversions and hitTest are built.
 * Touches go down the tree to find the hit view, and unhandled touch calls climb back up through
 * the superviews. Parent and child pointers are not ownership, so the code that links or unlinks
 * views must keep both sides in step.
 */
#include "Platform/UIKit/UIView.h"

#include <algorithm>
#include <cmath>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"

namespace
{
bool s_AnimationsEnabled = true;
}

CGRect CALayer::bounds() const
{
    return m_View->bounds();
}

float CALayer::contentsScale() const
{
    return m_View->contentScaleFactor();
}

CGPoint UITouch::locationInView(const UIView* v) const
{
    // A null view means the window's own coordinates.
    return v ? v->convertPointFromWindow(windowLocation) : windowLocation;
}

CGPoint UITouch::previousLocationInView(const UIView* v) const
{
    return v ? v->convertPointFromWindow(previousWindowLocation) : previousWindowLocation;
}

UIView::UIView(const CGRect& frame)
{
    setFrame(frame);
}

UIView::~UIView()
{
    // The subclass part is already destroyed here, so a virtual call on this view reaches UIView's
    // own version.
    if (UIApplication* app = UIApplication::sharedApplication())
        app->ViewDestroyed(this);
    removeFromSuperview();
    // Subviews live on without a parent. A stale m_Superview would make their own
    // removeFromSuperview write into this freed view.
    for (UIView* sub : m_Subviews)
        sub->m_Superview = nullptr;
    m_Subviews.clear();
    delete m_Layer;
}

CGRect UIView::frame() const
{
    const float hw = m_Bounds.size.width * 0.5f;
    const float hh = m_Bounds.size.height * 0.5f;
    if (CGAffineTransformIsIdentity(m_Transform))
        return CGRectMake(m_Center.x - hw, m_Center.y - hh, m_Bounds.size.width, m_Bounds.size.height);
    // The four corners are turned about the center and enclosed. Bounds of 320 x 480 centered at
    // (160, 240) and turned a quarter reach 240 sideways and 160 up and down, so the frame is
    // (-80, 80, 480, 320).
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    const CGPoint corners[4] = {CGPointMake(-hw, -hh), CGPointMake(hw, -hh), CGPointMake(-hw, hh), CGPointMake(hw, hh)};
    for (int i = 0; i < 4; ++i)
    {
        CGPoint p = CGPointApplyAffineTransform(corners[i], m_Transform);
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    // Rotations by quarter turns leave sine and cosine a rounding error away from 0 and 1.
    auto snap = [](float v) { float r = std::round(v); return std::fabs(v - r) < 1e-3f ? r : v; };
    return CGRectMake(snap(m_Center.x + minX), snap(m_Center.y + minY), snap(maxX - minX), snap(maxY - minY));
}

void UIView::setFrame(const CGRect& frame)
{
    // The size goes into the bounds untransformed, and the bounds origin and transform stay as
    // they are. Under a quarter turn, setting 100 x 50 makes frame() answer 50 x 100.
    m_Center = CGPointMake(frame.origin.x + frame.size.width * 0.5f, frame.origin.y + frame.size.height * 0.5f);
    CGRect b = m_Bounds;
    b.size = frame.size;
    setBounds(b);
}

void UIView::setBounds(const CGRect& bounds)
{
    // Only a new size asks for layout; moving the bounds origin shifts the content without it.
    if (bounds.size.width != m_Bounds.size.width || bounds.size.height != m_Bounds.size.height)
        m_NeedsLayout = true;
    m_Bounds = bounds;
}

CALayer* UIView::layer()
{
    // Made on demand and not in the constructor, where the virtual makeLayer would not yet reach a
    // subclass.
    if (!m_Layer)
        m_Layer = makeLayer();
    return m_Layer;
}

CALayer* UIView::makeLayer()
{
    return new CALayer(this);
}

void UIView::addSubview(UIView* view)
{
    // A view that was its own superview would make the walk in window() endless.
    if (!view || view == this)
        return;
    // Leaving the old parent first keeps a view in one list at a time; adding it again to the same
    // parent just moves it to the front.
    view->removeFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
}

void UIView::removeFromSuperview()
{
    if (!m_Superview)
        return;
    std::vector<UIView*>& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}

void UIView::bringSubviewToFront(UIView* view)
{
    auto it = std::find(m_Subviews.begin(), m_Subviews.end(), view);
    if (it == m_Subviews.end())
        return;
    m_Subviews.erase(it);
    m_Subviews.push_back(view);
}

UIWindow* UIView::window() const
{
    const UIView* v = this;
    while (v->m_Superview)
        v = v->m_Superview;
    // Null when the topmost view is not a window, as in a tree not yet attached to one.
    return dynamic_cast<UIWindow*>(const_cast<UIView*>(v));
}

void UIView::layoutIfNeeded()
{
    if (m_NeedsLayout)
    {
        // Cleared before the call, so a setNeedsLayout made inside layoutSubviews is kept for the
        // next pass.
        m_NeedsLayout = false;
        layoutSubviews();
    }
    // Iterates over a copy, because a layoutSubviews further down may add, remove or reorder views
    // in m_Subviews. The copy does not keep a view alive, so layout must not delete a sibling
    // still to be visited.
    const std::vector<UIView*> subs = m_Subviews;
    for (UIView* sub : subs)
        sub->layoutIfNeeded();
}

CGPoint UIView::pointFromSuperview(const CGPoint& p) const
{
    // Makes the point relative to the center, undoes the transform, then measures from the bounds
    // origin. For an untransformed 100 x 50 view centered at (60, 45), (10, 20) becomes (-50, -25)
    // and then (0, 0).
    CGPoint q = CGPointMake(p.x - m_Center.x, p.y - m_Center.y);
    q = CGPointApplyAffineTransform(q, CGAffineTransformInvert(m_Transform));
    return CGPointMake(q.x + m_Bounds.size.width * 0.5f + m_Bounds.origin.x,
                       q.y + m_Bounds.size.height * 0.5f + m_Bounds.origin.y);
}

CGPoint UIView::pointToSuperview(const CGPoint& p) const
{
    // The same steps in reverse order; a change to one of the two functions needs its mirror in
    // the other.
    CGPoint q = CGPointMake(p.x - m_Bounds.origin.x - m_Bounds.size.width * 0.5f,
                            p.y - m_Bounds.origin.y - m_Bounds.size.height * 0.5f);
    q = CGPointApplyAffineTransform(q, m_Transform);
    return CGPointMake(q.x + m_Center.x, q.y + m_Center.y);
}

// The root of the hierarchy (the window) is the reference: its own coordinates are the
// window's.
CGPoint UIView::convertPointFromWindow(const CGPoint& p) const
{
    if (!m_Superview)
        return p;
    // The superview converts first, so the steps run from the root down to this view.
    return pointFromSuperview(m_Superview->convertPointFromWindow(p));
}

CGPoint UIView::convertPointToWindow(const CGPoint& p) const
{
    if (!m_Superview)
        return p;
    // Here the steps run the other way, from this view up to the root.
    return m_Superview->convertPointToWindow(pointToSuperview(p));
}

CGRect UIView::convertRectFromWindow(const CGRect& r) const
{
    // All four corners are needed, since under a rotation any of them can be the outermost.
    const CGPoint corners[4] = {r.origin, CGPointMake(r.origin.x + r.size.width, r.origin.y),
                                CGPointMake(r.origin.x, r.origin.y + r.size.height),
                                CGPointMake(r.origin.x + r.size.width, r.origin.y + r.size.height)};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i)
    {
        CGPoint p = convertPointFromWindow(corners[i]);
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

UIView* UIView::hitTest(const CGPoint& point)
{
    // Failing here rules out the whole subtree: subviews of a hidden view, or parts of them
    // outside these bounds, get no touch.
    if (m_Hidden || !m_UserInteraction || !CGRectContainsPoint(m_Bounds, point))
        return nullptr;
    // The last subview is the frontmost, so the search runs backwards and the first hit wins.
    for (auto it = m_Subviews.rbegin(); it != m_Subviews.rend(); ++it)
    {
        if (UIView* hit = (*it)->hitTest((*it)->pointFromSuperview(point)))
            return hit;
    }
    return this;
}

void UIView::touchesBegan(const UITouchSet& touches, const UIEvent& event)
{
    if (m_Superview)
        m_Superview->touchesBegan(touches, event);
}

void UIView::touchesMoved(const UITouchSet& touches, const UIEvent& event)
{
    if (m_Superview)
        m_Superview->touchesMoved(touches, event);
}

void UIView::touchesEnded(const UITouchSet& touches, const UIEvent& event)
{
    if (m_Superview)
        m_Superview->touchesEnded(touches, event);
}

void UIView::touchesCancelled(const UITouchSet& touches, const UIEvent& event)
{
    if (m_Superview)
        m_Superview->touchesCancelled(touches, event);
}

void UIView::setAnimationsEnabled(bool enabled)
{
    s_AnimationsEnabled = enabled;
}

bool UIView::areAnimationsEnabled()
{
    return s_AnimationsEnabled;
}
