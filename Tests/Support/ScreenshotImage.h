#pragma once
// A screenshot the player wrote, decoded by libpng itself rather than by the engine that wrote it.
#include <png.h>
#include <algorithm>
#include <string>
#include <vector>

namespace vireo_test
{
    struct ScreenshotImage
    {
        int width = 0, height = 0;
        std::vector<unsigned char> rgba;  // top row first
        const unsigned char* At(int x, int yFromBottom) const
        {
            return &rgba[(size_t(height - 1 - yFromBottom) * size_t(width) + size_t(x)) * 4];
        }
        // The pixel at a viewport point.
        const unsigned char* AtViewport(double x, double y) const
        {
            return At(std::min(width - 1, int(x * width)), std::min(height - 1, int(y * height)));
        }
    };

    inline bool ReadPNG(const std::string& path, ScreenshotImage& image)
    {
        png_image png = {};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, path.c_str()))
            return false;
        png.format = PNG_FORMAT_RGBA;
        image.width = int(png.width);
        image.height = int(png.height);
        image.rgba.resize(PNG_IMAGE_SIZE(png));
        return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
    }
}
