/*
 * Reads a PNG's size from its first bytes without decoding it, and sets up the views that show an
 * image or a spinner.
 */
#include "Platform/UIKit/UIImageView.h"

#include <cstdio>
#include <cstring>

UIImage* UIImage::imageWithContentsOfFile(const std::string& path)
{
    if (path.empty())
        return nullptr;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return nullptr;
    // Signature 8, chunk length 4, "IHDR" 4, width 4, height 4: 24 bytes, with the size at 16 and
    // 20.
    unsigned char header[24];
    const size_t n = std::fread(header, 1, sizeof(header), f);
    std::fclose(f);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < sizeof(header) || std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return nullptr;
    auto be32 = [&](int at) {
        // PNG stores numbers high byte first: 0, 0, 1, 64 is 320.
        return (unsigned)header[at] << 24 | (unsigned)header[at + 1] << 16 | (unsigned)header[at + 2] << 8 |
               (unsigned)header[at + 3];
    };
    return new UIImage(path, CGSizeMake((float)be32(16), (float)be32(20)));
}

UIImageView::UIImageView(const CGRect& frame) : UIView(frame)
{
    // hitTest passes over a view without interaction, so touches reach what lies behind the image.
    setUserInteractionEnabled(false);
}

UIImageView::~UIImageView()
{
    delete m_Image;
}

void UIImageView::setImage(UIImage* image)
{
    // Without this return, setting the same image again would delete it and keep the dangling
    // pointer.
    if (image == m_Image)
        return;
    delete m_Image;
    m_Image = image;
}

UIActivityIndicatorView::UIActivityIndicatorView(int style)
    : UIView(style == UIActivityIndicatorViewStyleWhiteLarge ? CGRectMake(0, 0, 37, 37) : CGRectMake(0, 0, 20, 20)),
      m_Style(style)
{
}
