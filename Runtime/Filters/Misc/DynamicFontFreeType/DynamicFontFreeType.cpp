/*
 * Finds a FreeType face that holds a requested character and renders it to an 8-bit bitmap. Faces
 * come from font data in memory, from a font's fallbacks, or from a table mapping family and style
 * to system font files, which the first lookup after start-up fills. InitializeDynamicFonts must
 * run first, since loading and rendering return false until the library is ready.
 * RenderCharacterBitmap searches through GetFaceForCharacter, FindFaceWithCharacter and FindFace,
 * then imitates a missing bold or italic with a matrix. The library, system table and conversion
 * bitmap are shared by all fonts.
 */
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
FT_Library gLibrary = nullptr;
bool gLibraryReady = false;
// One conversion target reused by every render that needs it; gConvertedMade tells whether it has
// been set up and so must be released.
FT_Bitmap gConverted;
bool gConvertedMade = false;
// (family, style bits) to (file path, index of the face within that file).
typedef std::map<std::pair<std::string, unsigned>, std::pair<std::string, int> > SystemFontTable;
SystemFontTable* gSystemFonts = nullptr;
// No system font folder of the platform exists here: Debian's font folder stands in.
std::vector<std::string> gFolders = {"/usr/share/fonts"};
// The start-up leaves the table to its first reader: reading every system face takes longer
// than the rest of the engine's start, and a game that draws no system font never needs it.
// The folders are the ones named when the table was asked for.
std::vector<std::string> gPendingFolders;
// True from InitializeDynamicFonts until the table is filled; readers test it without taking the
// lock.
std::atomic<bool> gTablePending(false);
// Held while the table is filled and while gPendingFolders changes. It is not recursive, so
// FillSystemFontTable must not go through GetSystemFontTable.
std::mutex gTableLock;
BuiltinFontProvider* gBuiltin = nullptr;

// Tried in this order once none of the font's own names yields the character.
const char* const kFallbackNames[] = {"Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim",
                                      "MS Gothic", "Hiragino Kaku Gothic ProN", "Heiti TC", "AppleGothic", ".LastResort",
                                      "LastResort"};

// FreeType has italic in bit 0 and bold in bit 1; the style bits used here are the other way
// round. A bold face's 2 becomes 1, an italic face's 1 becomes 2, and 3 stays 3.
unsigned EngineStyle(long ftStyle)
{
    return unsigned(((ftStyle >> 1) & 1) | ((ftStyle & 1) << 1));
}

std::string LowerASCII(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

void ListFontFiles(const std::string& folder, std::vector<std::string>& out)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> entries;
    while (dirent* entry = readdir(dir))
    {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back(folder + "/" + name);
    }
    closedir(dir);
    // readdir gives no fixed order. Sorting makes the file order repeatable, which matters because
    // the table normally keeps the first face it meets for a key.
    std::sort(entries.begin(), entries.end());
    for (const std::string& path : entries)
    {
        struct stat info;
        if (stat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
        {
            ListFontFiles(path, out);
            continue;
        }
        size_t slash = path.rfind('/');
        // A dot before the last slash belongs to a folder name, as in "/a.b/font", and is no
        // extension.
        size_t dot = path.rfind('.');
        if (dot == std::string::npos || dot < slash)
            continue;
        std::string extension = LowerASCII(path.substr(dot + 1));
        if (extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont")
            out.push_back(path);
    }
}

// The table reads each file through pread rather than FreeType's mapping of the whole file:
// it needs only the few tables that name a face, and every unmapping interrupts the process's
// other threads (at start-up the display worker, loading the GL driver meanwhile).
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    // A count of 0 asks whether the offset can be reached: 0 answers yes.
    if (count == 0)
        return offset <= stream->size ? 0 : 1;
    // A failed read gives 0 bytes, which FreeType sees as fewer than it asked for. pread takes its
    // own offset, so no file position has to be kept.
    const ssize_t got = pread(int(stream->descriptor.value), buffer, count, off_t(offset));
    return got > 0 ? (unsigned long)got : 0;
}

void CloseFontFile(FT_Stream stream)
{
    close(int(stream->descriptor.value));
    stream->descriptor.value = -1;
}

// FreeType closes the stream (CloseFontFile) when the face goes, or at once when it cannot
// be opened; the stream must outlive the face.
FT_Error OpenFaceForTable(const std::string& path, long index, FT_StreamRec& stream, FT_Face* face)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return FT_Err_Cannot_Open_Resource;
    struct stat info;
    if (fstat(file, &info) != 0)
    {
        // FreeType has not been given the stream yet, so its close callback will not run and the
        // descriptor must be closed here.
        close(file);
        return FT_Err_Cannot_Open_Resource;
    }
    stream = FT_StreamRec();
    stream.size = (unsigned long)info.st_size;
    stream.descriptor.value = file;
    stream.read = &ReadFontFile;
    stream.close = &CloseFontFile;
    FT_Open_Args args = FT_Open_Args();
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream;
    return FT_Open_Face(gLibrary, &args, index, face);
}

// The canonical style names; DejaVu calls its regular face "Book".
bool IsCanonicalStyleName(const std::string& name, unsigned style)
{
    switch (style)
    {
        case 0: return name == "Regular" || name == "Book";
        case 1: return name == "Bold";
        case 2: return name == "Italic" || name == "Oblique";
        default: return name == "Bold Italic" || name == "Bold Oblique";
    }
}

void FillSystemFontTable(const std::vector<std::string>& folders);

SystemFontTable* GetSystemFontTable()
{
    // Double-checked: the acquire load pairs with the release store below, so a thread that sees
    // false also sees the filled table. The second test stops threads that waited for the lock
    // from filling it again. The result is null before InitializeDynamicFonts and after
    // CleanupDynamicFonts.
    if (gTablePending.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> guard(gTableLock);
        if (gTablePending.load(std::memory_order_relaxed))
        {
            FillSystemFontTable(gPendingFolders);
            gPendingFolders.clear();
            gTablePending.store(false, std::memory_order_release);
        }
    }
    return gSystemFonts;
}

// Looks in the font's own table, then among faces its fallback fonts have already opened, then in
// the system table. Only the last step opens a file. A face found in a fallback stays owned by
// that fallback's table and is not copied into this one.
FT_Face FindFace(FontFaceTable& table, const std::pair<std::string, unsigned>& key, Font& font)
{
    auto found = table.faces.find(key);
    if (found != table.faces.end())
        return found->second;
    for (const PPtr<Font>& fallback : font.GetFallbackFonts())
    {
        Font* other = fallback.Get();
        if (other == nullptr)
            continue;
        auto there = other->GetFaceTable().faces.find(key);
        if (there != other->GetFaceTable().faces.end())
            return there->second;
    }
    SystemFontTable* systemFonts = GetSystemFontTable();
    if (systemFonts != nullptr && gLibraryReady)
    {
        auto system = systemFonts->find(key);
        if (system != systemFonts->end() && !system->second.first.empty())
        {
            FT_Face face = nullptr;
            if (FT_New_Face(gLibrary, system->second.first.c_str(), system->second.second, &face) != 0)
                face = nullptr;
            // Stored even when null, to remember the failure. The table owns the face from here on
            // and its destructor releases it.
            table.faces[key] = face;
            return face;
        }
    }
    return nullptr;
}

// Glyph index 0 means the face lacks the character. A styled request then retries with style 0, so
// the recursion goes one level deep at most; the caller compares the face's own style flags to see
// what has to be imitated.
FT_Face FindFaceWithCharacter(FontFaceTable& table, const std::pair<std::string, unsigned>& key, Font& font, int code)
{
    FT_Face face = FindFace(table, key, font);
    if (face != nullptr && FT_Get_Char_Index(face, FT_ULong(code)) != 0)
        return face;
    if (key.second != 0)
        return FindFaceWithCharacter(table, std::make_pair(key.first, 0u), font, code);
    return nullptr;
}
}

// Needs the FreeType library still alive, so fonts must be destroyed before CleanupDynamicFonts.
// Null entries are failed openings and have nothing to release.
FontFaceTable::~FontFaceTable()
{
    for (auto& entry : faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
}

void SetSystemFontFolders(const std::vector<std::string>& folders)
{
    gFolders = folders;
}

void SetBuiltinFontProvider(BuiltinFontProvider* provider)
{
    gBuiltin = provider;
}

Font* GetBuiltinFont()
{
    return gBuiltin != nullptr ? gBuiltin() : nullptr;
}

// May be called again: the table object and library are created once, but the table is marked for
// reading anew. If FreeType fails to start, nothing is marked and the table stays empty.
void InitializeDynamicFonts()
{
    if (gSystemFonts == nullptr)
        gSystemFonts = new SystemFontTable();
    if (!gLibraryReady)
    {
        if (FT_Init_FreeType(&gLibrary) != 0)
        {
            ErrorString("Could not initialize FreeType");
            return;
        }
        gLibraryReady = true;
    }
    std::lock_guard<std::mutex> guard(gTableLock);
    // A copy, so a later SetSystemFontFolders does not change what the first lookup reads.
    gPendingFolders = gFolders;
    gTablePending.store(true, std::memory_order_release);
}

void CleanupDynamicFonts()
{
    // The bitmap is released through the library, so it has to go before the library does.
    if (gConvertedMade)
        FT_Bitmap_Done(gLibrary, &gConverted);
    gConvertedMade = false;
    if (gLibraryReady)
        FT_Done_FreeType(gLibrary);
    gLibraryReady = false;
    std::lock_guard<std::mutex> guard(gTableLock);
    gTablePending.store(false, std::memory_order_release);
    gPendingFolders.clear();
    delete gSystemFonts;
    gSystemFonts = nullptr;
}

// Reads the current folders at once and cancels a pending first read, which would otherwise
// replace this result with the start-up's folders.
void BuildSystemFontTable()
{
    std::lock_guard<std::mutex> guard(gTableLock);
    FillSystemFontTable(gFolders);
    gPendingFolders.clear();
    gTablePending.store(false, std::memory_order_release);
}

namespace
{
// Callers hold gTableLock. Without a table or a ready library it does nothing.
void FillSystemFontTable(const std::vector<std::string>& folders)
{
    if (gSystemFonts == nullptr || !gLibraryReady)
        return;
    gSystemFonts->clear();
    std::vector<std::string> files;
    for (const std::string& folder : folders)
        ListFontFiles(folder, files);
    for (const std::string& path : files)
    {
        // The number of faces is known only after the first is opened, so n starts at 1. For a
        // collection of three, opening face 0 sets n to 3 and the loop goes on to 1 and 2. A face
        // that cannot be opened ends the file.
        for (long j = 0, n = 1; j < n; ++j)
        {
            FT_Face face = nullptr;
            FT_StreamRec stream;
            if (OpenFaceForTable(path, j, stream, &face) != 0)
                break;
            n = face->num_faces;
            bool usable = face->family_name != nullptr && (face->face_flags & FT_FACE_FLAG_SCALABLE);
            // The names belong to the face, so they are copied before FT_Done_Face.
            std::string family = face->family_name != nullptr ? face->family_name : "";
            std::string styleName = face->style_name != nullptr ? face->style_name : "";
            unsigned style = EngineStyle(face->style_flags);
            FT_Done_Face(face);
            if (!usable)
                continue;
            auto key = std::make_pair(family, style);
            auto found = gSystemFonts->find(key);
            if (found == gSystemFonts->end())
                (*gSystemFonts)[key] = std::make_pair(path, int(j));
            else if ((found->second.first != path || found->second.second != int(j)) && IsCanonicalStyleName(styleName, style))
                found->second = std::make_pair(path, int(j));
        }
    }
}
}

// Counts (family, style) pairs, not families, and may trigger the first read of the folders.
size_t GetSystemFontCount()
{
    const SystemFontTable* systemFonts = GetSystemFontTable();
    return systemFonts != nullptr ? systemFonts->size() : 0;
}

std::pair<std::string, int> FindSystemFont(const std::string& family, unsigned style)
{
    if (const SystemFontTable* systemFonts = GetSystemFontTable())
    {
        auto found = systemFonts->find(std::make_pair(family, style));
        if (found != systemFonts->end())
            return found->second;
    }
    return std::make_pair(std::string(), 0);
}

// FreeType does not copy the bytes, so data must stay alive and unchanged for as long as the faces
// opened from it.
bool LoadFontDataIntoFaces(Font& font, const std::vector<UInt8>& data, std::vector<std::string>& names)
{
    if (data.empty() || !gLibraryReady)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(gLibrary, data.data(), FT_Long(data.size()), 0, &face) != 0)
    {
        ErrorString("Failed to load font from memory");
        return false;
    }
    std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
    // The family goes to the front so that GetFaceForCharacter tries the loaded data before other
    // names.
    if (names.empty() || names[0] != family)
        names.insert(names.begin(), family);
    unsigned style = EngineStyle(face->style_flags);
    FontFaceTable& table = font.GetFaceTable();
    auto key = std::make_pair(family, style);
    if (table.faces.count(key) && table.faces[key] != nullptr)
        FT_Done_Face(table.faces[key]);
    table.faces[key] = face;
    // A face that is bold or italic is also registered as the plain one, so that style 0 requests
    // find it. It is opened a second time rather than shared, because the table releases each
    // entry separately. Failure here leaves the styled face usable and the result true.
    if (style != 0)
    {
        FT_Face regular = nullptr;
        if (FT_New_Memory_Face(gLibrary, data.data(), FT_Long(data.size()), 0, &regular) == 0)
        {
            auto plain = std::make_pair(family, 0u);
            if (table.faces.count(plain) && table.faces[plain] != nullptr)
                FT_Done_Face(table.faces[plain]);
            table.faces[plain] = regular;
        }
    }
    return true;
}

FT_FaceRec_* GetFaceForCharacter(FontFaceTable& table, const std::vector<std::string>& names, Font& font, unsigned style, int code)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = FindFaceWithCharacter(table, std::make_pair(name, style), font, code))
            return face;
        // A name may carry its style, while the tables are keyed by bare family. "Foo Bold Italic"
        // with style 0 becomes "Foo" with style 3; the erased lengths 5 and 7 include the leading
        // space.
        std::string variant = name;
        unsigned variantStyle = style;
        size_t at = variant.find(" Bold");
        if (at != std::string::npos)
            variant.erase(at, 5), variantStyle |= 1;
        at = variant.find(" Italic");
        if (at != std::string::npos)
            variant.erase(at, 7), variantStyle |= 2;
        if (variant != name)
            if (FT_Face face = FindFaceWithCharacter(table, std::make_pair(variant, variantStyle), font, code))
                return face;
    }
    for (const char* name : kFallbackNames)
        if (FT_Face face = FindFaceWithCharacter(table, std::make_pair(std::string(name), style), font, code))
            return face;
    return nullptr;
}

// Besides hinting, the flags carry the render mode in bits 16 to 19, which RenderCharacterBitmap
// extracts: FT_LOAD_TARGET_MONO gives the one-bit mode, the others the normal grey mode.
int GetLoadFlagsForRenderingMode(int mode)
{
    switch (mode)
    {
        case 0:
        case 3: return FT_LOAD_NO_HINTING;
        case 1: return FT_LOAD_DEFAULT;
        case 2: return FT_LOAD_TARGET_MONO;
        default:
            ErrorString("Unknown font rendering mode.");
            return FT_LOAD_NO_HINTING;
    }
}

bool RenderCharacterBitmap(Font& font, int code, int size, unsigned style, RenderedGlyph& out)
{
    out = RenderedGlyph();
    if (!gLibraryReady)
        return false;
    if (size == 0)
        size = font.GetFontSize();
    FT_Face face = GetFaceForCharacter(font.GetFaceTable(), font.GetFontNames(), font, style, code);
    // The built-in font's faces are searched under the requesting font's names, then under the
    // fallback names.
    if (face == nullptr && gBuiltin != nullptr)
        if (Font* builtin = gBuiltin())
            face = GetFaceForCharacter(builtin->GetFaceTable(), font.GetFontNames(), *builtin, style, code);
    if (face == nullptr)
        return false;
    // 16.16 fixed point: 0x10000 is 1.0. A bold request on a face that is not bold stretches it to
    // 1.25 times its width, and an italic request on an upright face slants it by 0.25. The face
    // keeps its transform between calls, so it is set even when it is the identity.
    FT_Matrix matrix;
    matrix.xx = (style & 1) && !(face->style_flags & FT_STYLE_FLAG_BOLD) ? 0x14000 : 0x10000;
    matrix.xy = (style & 2) && !(face->style_flags & FT_STYLE_FLAG_ITALIC) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: size 16 passes 1024 and
    // gives 16 pixels. The width of 0 means the same as the height.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72);
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
    if (index == 0)
        return false;
    int flags = GetLoadFlagsForRenderingMode(font.GetFontRenderingMode());
    if (FT_Load_Glyph(face, index, flags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    // A glyph loaded as a ready-made bitmap needs no rendering. An outline is rendered in the mode
    // held in the flags.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_Render_Mode((flags >> 16) & 15)) != 0)
        return false;
    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!gConvertedMade)
        {
            FT_Bitmap_New(&gConverted);
            gConvertedMade = true;
        }
        FT_Bitmap_Convert(gLibrary, bitmap, &gConverted, 4);
        // Conversion gives one byte per pixel but keeps the source's range of levels. A one-bit
        // bitmap has 2 levels, so its 1 becomes 255. The test for more than one level avoids
        // dividing by zero.
        if (gConverted.num_grays != 256 && gConverted.num_grays > 1)
        {
            float scale = 1.0f / float(gConverted.num_grays - 1);
            // The pitch is negative when rows are stored bottom up, hence its absolute value.
            size_t bytes = size_t(gConverted.rows) * size_t(std::abs(gConverted.pitch));
            for (size_t i = 0; i < bytes; ++i)
                gConverted.buffer[i] = UInt8(float(gConverted.buffer[i]) * scale * 255.0f);
        }
        bitmap = &gConverted;
    }
    out.width = int(bitmap->width);
    out.rows = int(bitmap->rows);
    out.pitch = bitmap->pitch;
    // bitmap_top is measured upwards from the baseline and the height is negative because rows run
    // down. With a top of 12, an ascent of 14 and 12 rows, y is -2 and the height -12.
    out.vert = Rectf(float(slot->bitmap_left), float(slot->bitmap_top) - font.GetAscent(), float(out.width), -float(out.rows));
    // The advance is in 64ths of a pixel and is rounded to the nearest whole one: 650 gives 10,
    // 672 (10.5) gives 11.
    out.advance = std::floor(float(slot->advance.x) / 64.0f + 0.5f);
    // A glyph without pixels, such as a space, still succeeds: the bitmap is null but the advance
    // counts.
    out.bitmap = out.width * out.rows != 0 ? bitmap->buffer : nullptr;
    return true;
}
