#pragma once
// A bitmap font for the widget kit's typefaces, rendered at build time with FreeType: the glyphs
// of a set of character codes at one pixel size, packed in rows into a white texture whose alpha
// is the glyph coverage, with each glyph's rectangle (y down from the texture's top), its
// offsets from the pen at the top of the line, its advance and the font's kerning pairs.
#include <string>
#include <vector>

struct BitmapFontGlyph
{
    int code = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
    int advance = 0;
    // Pairs (previous code, pixels added before this glyph after it).
    std::vector<int> kerning;
};

struct BitmapFontImage
{
    int fontSize = 0;
    int baseline = 0;
    int width = 0, height = 0;
    // width x height RGBA bytes, rows from the top.
    std::vector<unsigned char> rgba;
    std::vector<BitmapFontGlyph> glyphs;
};

// False with a message when the font file cannot be read or does not fit the texture.
bool RenderBitmapFont(const std::string& fontFile, int pixelSize, const std::vector<int>& codes, int textureWidth,
                      BitmapFontImage& image, std::string& error);
