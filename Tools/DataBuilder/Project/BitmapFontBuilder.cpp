/*
 * Renders chosen characters of a font file with FreeType into one RGBA texture and records where
 * each glyph lies and how it is placed in a line. All glyphs are rendered into buffers of their
 * own first, because the texture height is known only after packing. Kerning is then collected,
 * the glyphs are set in rows, and the pixels are copied. A failure returns false with a message in
 * error, and the image may then be partly filled.
 */
#include "Tools/DataBuilder/Project/BitmapFontBuilder.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>
#include <cmath>

namespace
{
    // Frees the font on each return path. The face goes before the library that owns it, and
    // either may be null when opening failed early.
    struct FaceHandle
    {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        ~FaceHandle()
        {
            if (face != nullptr)
                FT_Done_Face(face);
            if (library != nullptr)
                FT_Done_FreeType(library);
        }
    };

    // Empty pixels at the border and between glyphs, so that filtered sampling does not pick up a
    // neighbour.
    const int kPadding = 1;
}

bool RenderBitmapFont(const std::string& fontFile, int pixelSize, const std::vector<int>& codes, int textureWidth,
                      BitmapFontImage& image, std::string& error)
{
    FaceHandle handle;
    // The face is opened only if the library has started.
    if (FT_Init_FreeType(&handle.library) != 0 || FT_New_Face(handle.library, fontFile.c_str(), 0, &handle.face) != 0)
    {
        error = "the font file cannot be read";
        return false;
    }
    FT_Face face = handle.face;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0)
    {
        error = "the font has no size " + std::to_string(pixelSize);
        return false;
    }
    image = BitmapFontImage();
    image.fontSize = pixelSize;
    // FreeType gives these metrics in 1/64 pixel: 1184 is 18.5 and rounds to 19.
    const int ascender = int(std::lround(face->size->metrics.ascender / 64.0));
    image.baseline = ascender;

    // Render every glyph first, then pack them in rows.
    struct Rendered
    {
        BitmapFontGlyph glyph;
        std::vector<unsigned char> coverage;
    };
    std::vector<Rendered> rendered;
    for (int code : codes)
    {
        // Index 0 means the font lacks the character. It is left out of the result without an
        // error, as is a glyph that fails to load.
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
            continue;
        // The slot belongs to the face and is overwritten by the next load, so everything needed
        // is copied out here.
        const FT_GlyphSlot slot = face->glyph;
        Rendered r;
        r.glyph.code = code;
        r.glyph.width = int(slot->bitmap.width);
        r.glyph.height = int(slot->bitmap.rows);
        r.glyph.offsetX = slot->bitmap_left;
        // Turns a distance above the baseline into one below the top of the line: ascender 19 and
        // bitmap top 14 give 5.
        r.glyph.offsetY = ascender - slot->bitmap_top;
        r.glyph.advance = int(std::lround(slot->advance.x / 64.0));
        r.coverage.resize(size_t(r.glyph.width) * size_t(r.glyph.height));
        // Source rows are pitch bytes apart, which can be more than the width; the copy has no
        // gaps.
        for (int row = 0; row < r.glyph.height; ++row)
            for (int col = 0; col < r.glyph.width; ++col)
                r.coverage[size_t(row) * size_t(r.glyph.width) + size_t(col)] =
                    slot->bitmap.buffer[row * slot->bitmap.pitch + col];
        rendered.push_back(std::move(r));
    }
    if (FT_HAS_KERNING(face))
        for (Rendered& r : rendered)
            for (const Rendered& before : rendered)
            {
                // Checks each ordered pair with r as the right-hand glyph. The list holds two
                // numbers per entry, the preceding code and the shift in pixels, and pairs that
                // round to zero are dropped.
                FT_Vector k;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(before.glyph.code)), FT_Get_Char_Index(face, FT_ULong(r.glyph.code)),
                                   FT_KERNING_DEFAULT, &k) != 0)
                    continue;
                const int amount = int(std::lround(k.x / 64.0));
                if (amount != 0)
                {
                    r.glyph.kerning.push_back(before.glyph.code);
                    r.glyph.kerning.push_back(amount);
                }
            }

    int x = kPadding, y = kPadding, rowHeight = 0;
    for (Rendered& r : rendered)
    {
        if (r.glyph.width + 2 * kPadding > textureWidth)
        {
            error = "a glyph is wider than the texture";
            return false;
        }
        // In a texture 64 wide, glyphs of width 20 start at 1, 22 and 43; a fourth begins a new
        // row below the tallest glyph of this one.
        if (x + r.glyph.width + kPadding > textureWidth)
        {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        r.glyph.x = x;
        r.glyph.y = y;
        x += r.glyph.width + kPadding;
        rowHeight = std::max(rowHeight, r.glyph.height);
    }
    // The smallest power of two that holds the last row and its padding: 22 pixels give 32.
    int height = 1;
    while (height < y + rowHeight + kPadding)
        height *= 2;
    image.width = textureWidth;
    image.height = height;
    image.rgba.assign(size_t(textureWidth) * size_t(height) * 4, 0);
    // Colour is white even where alpha stays 0, so blending at glyph edges does not darken them.
    // The coverage goes into alpha alone.
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
    for (Rendered& r : rendered)
    {
        for (int row = 0; row < r.glyph.height; ++row)
            for (int col = 0; col < r.glyph.width; ++col)
                image.rgba[((size_t(r.glyph.y + row) * size_t(textureWidth)) + size_t(r.glyph.x + col)) * 4 + 3] =
                    r.coverage[size_t(row) * size_t(r.glyph.width) + size_t(col)];
        // Moved out last, once its position and size have served the copy above.
        image.glyphs.push_back(std::move(r.glyph));
    }
    return true;
}
