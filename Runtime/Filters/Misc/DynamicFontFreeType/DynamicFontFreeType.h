#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeTypes.h"

class Font;
struct FT_FaceRec_;

// The faces a font has opened, by (family name, style bits); a null face records that opening
// it failed.
struct FontFaceTable
{
    std::map<std::pair<std::string, unsigned>, FT_FaceRec_*> faces;
    ~FontFaceTable();
};

// What RenderCharacterBitmap gives: an 8-bit coverage bitmap (null when there is none), valid
// until the next render.
struct RenderedGlyph
{
    const UInt8* bitmap = nullptr;
    int width = 0, rows = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
};

// The Font class's start-up and clean-up: FreeType and the system font table, which is read
// from the folders of the start-up when it is first looked in.
void InitializeDynamicFonts();
void CleanupDynamicFonts();

// The folders searched for system fonts (their subfolders too); files ending in ttf, ttc, otf
// or dfont count. Set before InitializeDynamicFonts; rebuilding the table reads them again.
void SetSystemFontFolders(const std::vector<std::string>& folders);
void BuildSystemFontTable();
size_t GetSystemFontCount();
// The (path, face index) of a system face, or an empty path.
std::pair<std::string, int> FindSystemFont(const std::string& family, unsigned style);

// The built-in "Arial.ttf" font resource, or null.
typedef Font* BuiltinFontProvider();
void SetBuiltinFontProvider(BuiltinFontProvider* provider);
Font* GetBuiltinFont();

bool LoadFontDataIntoFaces(Font& font, const std::vector<UInt8>& data, std::vector<std::string>& names);
FT_FaceRec_* GetFaceForCharacter(FontFaceTable& table, const std::vector<std::string>& names, Font& font, unsigned style, int code);
int GetLoadFlagsForRenderingMode(int mode);
bool RenderCharacterBitmap(Font& font, int code, int size, unsigned style, RenderedGlyph& out);
