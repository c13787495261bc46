#pragma once

#include <string>
#include "Runtime/Serialize/SerializeTypes.h"

class DataFolderBuilder;
class Font;
class SerializedFileWriter;

// The player's built-in resource file, "vireo default resources": the dynamic font
// "Arial.ttf" (local ID 10102) made from the font file at fontFile. False, reported, when the
// file cannot be read or is no font.
bool AddBuiltinResources(DataFolderBuilder& builder, const std::string& fontFile);

// A dynamic font made from a TrueType or OpenType file at the size in points, named (and
// listing the font name) name, added to the file under the local ID (0: the file's next).
// Null when the file cannot be read or is no font: the caller reports it, naming the file as
// its user knows it.
Font* AddFontFromFile(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& fontFile, int size,
                      const std::string& name, SInt32 localID = 0);

// The font file the build found for the built-in font (an Arial-metric Debian font).
const char* GetBuiltinFontFile();
