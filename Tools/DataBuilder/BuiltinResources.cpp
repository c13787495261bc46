/*
 * Turns a font file into a dynamic font object inside a serialized file, either as the built-in
 * font with its fixed local ID or as a font the caller names. Both public functions go through
 * MakeFont, which reads the file, measures it with FreeType and only then creates the object. They
 * differ in who reports a bad file: the built-in path logs it, the other leaves that to its
 * caller.
 */
#include "Tools/DataBuilder/BuiltinResources.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cstdio>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace
{
const char* const kBuiltinResourceFile = "vireo default resources";
const SInt32 kBuiltinFontLocalID = 10102;
const int kBuiltinFontSize = 16;

bool ReadWholeFile(const std::string& path, std::vector<UInt8>& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    UInt8 buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        out.insert(out.end(), buffer, buffer + got);
    // fread returns 0 both at the end of the file and on an error, so only ferror tells a complete
    // read from a broken one.
    bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

// The line height and ascent at the font's size, as the font file states them.
bool MeasureFace(const std::vector<UInt8>& data, int size, float& ascent, float& lineSpacing)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    // FreeType takes sizes in 1/64 point, hence the factor 64. At 72 dpi a point is a pixel, so
    // size 16 gives 16 pixels per em.
    bool ok = FT_New_Memory_Face(library, data.data(), FT_Long(data.size()), 0, &face) == 0 &&
              FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72) == 0;
    if (ok)
    {
        ascent = float(face->size->metrics.ascender) / 64.0f;
        lineSpacing = float(face->size->metrics.height) / 64.0f;
    }
    // A face can exist even though setting its size failed, so it is released by its own test and
    // not by ok.
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}
}

const char* GetBuiltinFontFile()
{
    return VIREO_BUILTIN_FONT_FILE;
}

namespace
{
Font* MakeFont(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& fontFile, int size,
               const std::string& name, SInt32 localID, const char* failure)
{
    std::vector<UInt8> data;
    float ascent = 0.0f, lineSpacing = 0.0f;
    // Reading and measuring come before CreateObject, so an unusable file adds no object to the
    // resource file.
    if (!ReadWholeFile(fontFile, data) || data.empty() || !MeasureFace(data, size, ascent, lineSpacing))
    {
        // A null failure text keeps this quiet; otherwise it is a format string that takes the
        // font path.
        if (failure != nullptr)
            ErrorString(FormatString(failure, fontFile.c_str()));
        return nullptr;
    }
    Object* made = localID != 0 ? builder.CreateObject(file, ClassID_Font, localID) : builder.CreateObject(file, ClassID_Font);
    if (made == nullptr)
        return nullptr;
    Font* font = static_cast<Font*>(made);
    font->SetName(name.c_str());
    font->SetDynamicFontData(data, size);
    font->SetAscent(ascent);
    font->SetLineSpacing(lineSpacing);
    font->GetFontNamesForWrite().assign(1, name);
    return font;
}
}

Font* AddFontFromFile(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& fontFile, int size,
                      const std::string& name, SInt32 localID)
{
    return MakeFont(builder, file, fontFile, size, name, localID, nullptr);
}

bool AddBuiltinResources(DataFolderBuilder& builder, const std::string& fontFile)
{
    return MakeFont(builder, builder.GetFile(kBuiltinResourceFile), fontFile, kBuiltinFontSize, "Arial",
                    kBuiltinFontLocalID, "The built-in font could not be made from '%s'.") != nullptr;
}
