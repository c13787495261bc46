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
    bool ok = FT_New_Memory_Face(library, data.data(), FT_Long(data.size()), 0, &face) == 0 &&
              FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72) == 0;
    if (ok)
    {
        ascent = float(face->size->metrics.ascender) / 64.0f;
        lineSpacing = float(face->size->metrics.height) / 64.0f;
    }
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

bool AddBuiltinResources(DataFolderBuilder& builder, const std::string& fontFile)
{
    std::vector<UInt8> data;
    float ascent = 0.0f, lineSpacing = 0.0f;
    if (!ReadWholeFile(fontFile, data) || data.empty() || !MeasureFace(data, kBuiltinFontSize, ascent, lineSpacing))
    {
        ErrorString(FormatString("The built-in font could not be made from '%s'.", fontFile.c_str()));
        return false;
    }
    Font* font = static_cast<Font*>(builder.CreateObject(builder.GetFile(kBuiltinResourceFile), ClassID_Font, kBuiltinFontLocalID));
    if (font == nullptr)
        return false;
    font->SetName("Arial");
    font->SetDynamicFontData(data, kBuiltinFontSize);
    font->SetAscent(ascent);
    font->SetLineSpacing(lineSpacing);
    font->GetFontNamesForWrite().assign(1, "Arial");
    return true;
}
