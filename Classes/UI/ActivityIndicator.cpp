#include "Classes/UI/ActivityIndicator.h"

#include "Platform/UIKit/UIScreen.h"

namespace
{
ActivityIndicator* s_Indicator = nullptr;
UIView* s_Parent = nullptr;
} // namespace

void ActivityIndicator::layoutSubviews()
{
    // The superview is the parent while the indicator is shown; a parent that went away
    // first leaves nothing to centre in.
    UIView* parent = superview();
    if (!parent)
        return;
    const CGRect b = parent->bounds();
    setCenter(CGPointMake(b.size.width * 0.5f, b.size.height * 0.5f));
}

ActivityIndicator* ActivityIndicator::Instance()
{
    return s_Indicator;
}

void ShowActivityIndicator(UIView* parent, int style)
{
    if (s_Indicator || style < 0)
        return;
    s_Indicator = new ActivityIndicator(style);
    s_Indicator->setContentScaleFactor(UIScreen::mainScreen()->scale());
    s_Parent = parent;
    if (parent)
        parent->addSubview(s_Indicator);
    s_Indicator->layoutSubviews();
    s_Indicator->startAnimating();
}

void HideActivityIndicator()
{
    if (!s_Indicator)
        return;
    s_Indicator->stopAnimating();
    s_Indicator->removeFromSuperview();
    delete s_Indicator;
    s_Indicator = nullptr;
    s_Parent = nullptr;
}
