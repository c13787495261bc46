#pragma once

#include <vector>

#include "Platform/UIKit/UIGeometry.h"

class UIView;
class UIWindow;
class UIEvent;

// The layer behind a view: it follows the view's bounds and scale. Views whose content is
// drawn by GL make a subclass (the GL layer) through UIView::makeLayer.
class CALayer
{
public:
    explicit CALayer(UIView* view) : m_View(view) {}
    virtual ~CALayer() = default;

    UIView* view() const { return m_View; }
    CGRect bounds() const;       // the view's bounds, points
    float contentsScale() const; // the view's content scale factor
    bool isOpaque() const { return m_Opaque; }
    void setOpaque(bool opaque) { m_Opaque = opaque; }

private:
    UIView* m_View;
    bool m_Opaque = false;
};

enum UITouchPhase
{
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4
};

// One finger (or the mouse's left button) from its first event to its last: the same object
// throughout, so its address identifies the finger.
class UITouch
{
public:
    UITouchPhase phase = UITouchPhaseBegan;
    double timestamp = 0.0; // seconds, run-loop clock
    int tapCount = 1;
    UIView* view = nullptr;   // the view hit when the touch began
    UIWindow* window = nullptr;
    CGPoint windowLocation;   // points in the window
    CGPoint previousWindowLocation;

    CGPoint locationInView(const UIView* v) const;
    CGPoint previousLocationInView(const UIView* v) const;
};

typedef std::vector<UITouch*> UITouchSet;

class UIEvent
{
public:
    double timestamp = 0.0;
    UITouchSet touches; // every touch the event knows, changed or not
    const UITouchSet& allTouches() const { return touches; }
};

enum UIViewAutoresizing
{
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleHeight = 1 << 4
};

// A rectangle of the window. Geometry as the system keeps it: the center in the superview's
// coordinates, the bounds in the view's own, and a transform about the center. The
// hierarchy does not own its views: whoever made a view deletes it, and a deleted view
// leaves its superview and lets its subviews go.
class UIView
{
public:
    explicit UIView(const CGRect& frame);
    virtual ~UIView();

    CGRect frame() const; // the transformed bounds' enclosing rectangle in the superview
    void setFrame(const CGRect& frame);
    CGRect bounds() const { return m_Bounds; }
    void setBounds(const CGRect& bounds);
    CGPoint center() const { return m_Center; }
    void setCenter(const CGPoint& center) { m_Center = center; }
    CGAffineTransform transform() const { return m_Transform; }
    void setTransform(const CGAffineTransform& transform) { m_Transform = transform; }

    float contentScaleFactor() const { return m_ContentScale; }
    void setContentScaleFactor(float scale) { m_ContentScale = scale; }
    int autoresizingMask() const { return m_AutoresizingMask; }
    void setAutoresizingMask(int mask) { m_AutoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_AutoresizesSubviews; }
    void setAutoresizesSubviews(bool v) { m_AutoresizesSubviews = v; }
    bool isHidden() const { return m_Hidden; }
    void setHidden(bool hidden) { m_Hidden = hidden; }
    bool isUserInteractionEnabled() const { return m_UserInteraction; }
    void setUserInteractionEnabled(bool v) { m_UserInteraction = v; }
    bool isMultipleTouchEnabled() const { return m_MultipleTouch; }
    void setMultipleTouchEnabled(bool v) { m_MultipleTouch = v; }
    bool isExclusiveTouch() const { return m_ExclusiveTouch; }
    void setExclusiveTouch(bool v) { m_ExclusiveTouch = v; }

    // The layer, made on first use by makeLayer.
    CALayer* layer();

    UIView* superview() const { return m_Superview; }
    const std::vector<UIView*>& subviews() const { return m_Subviews; } // back to front
    void addSubview(UIView* view); // moves it from its old superview, to the front
    void removeFromSuperview();
    void bringSubviewToFront(UIView* view);
    UIWindow* window() const; // the window at the root of the hierarchy, or null

    // Layout: layoutSubviews runs from layoutIfNeeded after setNeedsLayout or a bounds change.
    virtual void layoutSubviews() {}
    void setNeedsLayout() { m_NeedsLayout = true; }
    void layoutIfNeeded(); // this view, then its subviews

    // Converts between this view's coordinates and its window's.
    CGPoint convertPointFromWindow(const CGPoint& p) const;
    CGPoint convertPointToWindow(const CGPoint& p) const;
    CGRect convertRectFromWindow(const CGRect& r) const; // enclosing rectangle

    // The frontmost visible, interacting view that contains the point (own coordinates).
    UIView* hitTest(const CGPoint& point);

    // Touches: the changed touches of one event. Default: passed to the superview.
    virtual void touchesBegan(const UITouchSet& touches, const UIEvent& event);
    virtual void touchesMoved(const UITouchSet& touches, const UIEvent& event);
    virtual void touchesEnded(const UITouchSet& touches, const UIEvent& event);
    virtual void touchesCancelled(const UITouchSet& touches, const UIEvent& event);

    // Whether property changes animate (the shell turns them off around rotations). Without
    // a compositor nothing animates here: the flag is only kept.
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

protected:
    // The layer class: a plain CALayer unless overridden.
    virtual CALayer* makeLayer();

private:
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    CGPoint pointFromSuperview(const CGPoint& p) const;
    CGPoint pointToSuperview(const CGPoint& p) const;

    CGPoint m_Center;
    CGRect m_Bounds;
    CGAffineTransform m_Transform;
    float m_ContentScale = 1.0f;
    int m_AutoresizingMask = 0;
    bool m_AutoresizesSubviews = true;
    bool m_Hidden = false;
    bool m_UserInteraction = true;
    bool m_MultipleTouch = false;
    bool m_ExclusiveTouch = false;
    bool m_NeedsLayout = false;
    CALayer* m_Layer = nullptr;
    UIView* m_Superview = nullptr;
    std::vector<UIView*> m_Subviews;
};
