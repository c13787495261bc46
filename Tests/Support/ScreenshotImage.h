#pragma once
// A screenshot the player wrote, decoded by libpng itself rather than by the engine that wrote it,
// and the PNG files tests hand to the data builder, encoded the same way.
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

    // The bytes of a PNG file of the RGBA pixels, top row first.
    inline std::string EncodePNG(int width, int height, const std::vector<unsigned char>& rgba)
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = png_uint_32(width);
        image.height = png_uint_32(height);
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
        std::string bytes(size, '\0');
        png_image_write_to_memory(&image, &bytes[0], &size, 0, rgba.data(), 0, nullptr);
        return bytes;
    }
}
