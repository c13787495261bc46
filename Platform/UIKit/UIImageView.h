#pragma once

#include <string>

#include "Platform/UIKit/UIView.h"

// An image file: its path and pixel size (read from the PNG header). Nothing is decoded here;
// drawing belongs to the rendering device.
class UIImage
{
public:
    // Null when the file is missing or not a PNG.
    static UIImage* imageWithContentsOfFile(const std::string& path);

    const std::string& path() const { return m_Path; }
    CGSize size() const { return m_Size; }

private:
    UIImage(const std::string& path, CGSize size) : m_Path(path), m_Size(size) {}
    std::string m_Path;
    CGSize m_Size;
};

// A view showing an image; takes no touches.
class UIImageView : public UIView
{
public:
    explicit UIImageView(const CGRect& frame);
    ~UIImageView() override;

    // The view owns its image; setting one deletes the old.
    UIImage* image() const { return m_Image; }
    void setImage(UIImage* image);

private:
    UIImage* m_Image = nullptr;
};

enum UIActivityIndicatorViewStyle
{
    UIActivityIndicatorViewStyleWhiteLarge = 0,
    UIActivityIndicatorViewStyleWhite = 1,
    UIActivityIndicatorViewStyleGray = 2
};

// A spinning wheel: 37 points square for the large style, 20 for the others.
class UIActivityIndicatorView : public UIView
{
public:
    explicit UIActivityIndicatorView(int style);

    int activityIndicatorViewStyle() const { return m_Style; }
    void startAnimating() { m_Animating = true; }
    void stopAnimating() { m_Animating = false; }
    bool isAnimating() const { return m_Animating; }

private:
    int m_Style;
    bool m_Animating = false;
};
