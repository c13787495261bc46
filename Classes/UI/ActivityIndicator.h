#pragma once

#include "Platform/UIKit/UIImageView.h"

// The loading indicator shown over the splash screen, centred in its parent.
class ActivityIndicator : public UIActivityIndicatorView
{
public:
    explicit ActivityIndicator(int style) : UIActivityIndicatorView(style) {}

    void layoutSubviews() override;
    static ActivityIndicator* Instance();
};

// Nothing when an indicator shows already or the style is below 0.
void ShowActivityIndicator(UIView* parent, int style);
void HideActivityIndicator();
