#pragma once

#include <string>

class DataFolderBuilder;

// The player's built-in resource file, "vireo default resources": the dynamic font
// "Arial.ttf" (local ID 10102) made from the font file at fontFile. False, reported, when the
// file cannot be read or is no font.
bool AddBuiltinResources(DataFolderBuilder& builder, const std::string& fontFile);

// The font file the build found for the built-in font (an Arial-metric Debian font).
const char* GetBuiltinFontFile();
