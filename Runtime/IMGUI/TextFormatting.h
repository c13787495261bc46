#pragma once

#include <string>
#include <vector>
#include "Runtime/Serialize/SerializeTypes.h"

// One decoded rich-text tag.
struct TextFormatChange
{
    enum Flags
    {
        kBold = 1,
        kItalic = 2,
        kColor = 4,
        kSize = 8,
        kMaterial = 16,
        kQuad = 32,
        kClosing = 0x8000
    };
    int start = 0;
    int length = 0;
    int generatorUse = 0;
    UInt8 color[4] = {255, 255, 255, 255};
    int size = 0;
    int material = 0;
    float quadX = 0.0f, quadY = 0.0f;
    float quadWidth = 1.0f, quadHeight = 1.0f;
    int flags = 0;
};

// Appends the tags of the text in text order; leaves the list empty when they do not balance.
void ParseRichTextMarkup(const UInt16* text, int length, std::vector<TextFormatChange>& changes);

// The pieces, each reading at *p and advancing it.
int ReadMarkupTag(const UInt16* text, int length, int* p, bool* closing);
int ReadMarkupAttributeName(const UInt16* text, int length, int* p);
std::string ReadMarkupValue(const UInt16* text, int length, int* p, bool spaceEnds);
void ParseMarkupColor(const std::string& value, UInt8 rgba[4]);
bool MarkupTagsBalanced(const std::vector<TextFormatChange>& changes);
