/*
 * Tests fonts from glyph rendering and texture packing to character lookup, the system font table
 * and the saved binary layout. The fixture registers the engine's classes, resets the settings
 * shared by all fonts before each test and destroys the fonts a test created. Tests of dynamic
 * fonts load a font file, request characters and then look them up by character, size and style;
 * tests of fixed fonts fill the glyph records by hand. Expected glyph sizes and paths depend on
 * the font packages installed on the machine. The system font table belongs to the process, so
 * tests that point it at another folder must rebuild it from the usual one before they end.
 */
#include <gtest/gtest.h>
#include <nettle/sha2.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Tests/Support/TypeTreeLines.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"

namespace
{
// Debian's packaged fonts: the built-in "Arial.ttf" ships as Liberation Sans (Arial metrics).
const char* const kBuiltinFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A file that cannot be opened gives the same empty vector as an empty file, so tests that depend
// on the contents check the size first. The character is read into an int because EOF must stay
// distinct from the byte 0xFF.
std::vector<UInt8> ReadFile(const char* path)
{
    std::vector<UInt8> bytes;
    if (FILE* f = std::fopen(path, "rb"))
    {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(UInt8(c));
        std::fclose(f);
    }
    return bytes;
}

// Gives 64 lowercase hex digits for the 32-byte digest. Each byte is padded to two digits, so 7
// becomes 07, and the buffer's third char holds the terminator.
std::string Sha256(const std::vector<UInt8>& bytes)
{
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), bytes.data());
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof(digest), digest);
    std::string hex;
    char two[3];
    for (uint8_t b : digest)
        std::snprintf(two, sizeof(two), "%02x", b), hex += two;
    return hex;
}

// The frame number and the rebuild count are globals because Font is given plain function
// pointers, which cannot carry a fixture. Tests set gFrame themselves to move from one frame to
// the next.
int gFrame = 0;
int Frame() { return gFrame; }
int gRebuilds = 0;
void CountRebuild(Font&) { ++gRebuilds; }

// Widens one char to one UInt16, which is right for ASCII only. Tests write other characters
// directly as code values, such as 0x2014.
std::vector<UInt16> Text(const std::string& s)
{
    return std::vector<UInt16>(s.begin(), s.end());
}

class FontTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // GoogleTest runs the suite's set-up again when tests are repeated within one process, and
        // the flag keeps the classes from being registered twice. InitializeDynamicFonts stays
        // outside it and runs every time.
        static bool done = false;
        if (!done)
        {
            done = true;
            ExecuteRuntimeInitializations();
            RegisterAllClasses();
            Object::RunClassRegistration();
        }
        InitializeDynamicFonts();
    }
    void SetUp() override
    {
        gFrame = 1;
        gRebuilds = 0;
        Font::SetFrameCounter(&Frame);
        Font::SetTextureRebuildCallback(&CountRebuild);
        // The limit is shared by all fonts, and one test lowers it to 256. Setting it here keeps
        // that from reaching the tests that run later.
        Font::SetMaxTextureSize(4096);
    }
    void TearDown() override
    {
        for (Object* font : m_Fonts)
            Object::DestroyObject(font);
        m_Fonts.clear();
        Font::SetTextureRebuildCallback(nullptr);
    }
    Font* NewFont()
    {
        Font* font = static_cast<Font*>(Object::CreateObjectOfClass(ClassID_Font, 0, kMemFont, kCreateObjectDefault));
        font->Reset();
        // Recording the font at creation lets TearDown destroy it even when a failed ASSERT leaves
        // the test early.
        m_Fonts.push_back(font);
        return font;
    }
    // Padding comes before spacing in this parameter list, while the setter below takes spacing
    // first. AwakeAfterLoad runs last, once the data, size, spacing and padding are in place.
    Font* DynamicFont(const char* path, int size, int padding = 0, int spacing = 1)
    {
        Font* font = NewFont();
        font->SetDynamicFontData(ReadFile(path), size);
        font->SetCharacterSpacingAndPadding(spacing, padding);
        font->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return font;
    }
    std::vector<Object*> m_Fonts;
};

TEST_F(FontTest, BuiltinFontFileIsPinned)
{
    // A changed font file fails here by its hash. So does a missing one, because ReadFile then
    // returns no bytes and the hash is that of empty input.
    EXPECT_EQ("8d91388f1d3604b3b8ae0e3ee2d140e50cd6122f9214514f4aca772540a4076d", Sha256(ReadFile(kBuiltinFontFile)));
}

TEST_F(FontTest, GlyphOfAAtSixteen)
{
    Font* font = DynamicFont(kDejaVuSans, 16);
    ASSERT_EQ("DejaVu Sans", font->GetFontNames()[0]);
    RenderedGlyph glyph;
    ASSERT_TRUE(RenderCharacterBitmap(*font, 'A', 16, 0, glyph));
    EXPECT_EQ(11, glyph.width);
    EXPECT_EQ(12, glyph.rows);
    EXPECT_EQ(12.0f, glyph.vert.y);  // bitmap top, ascent 0
    // The rectangle starts at the top edge and runs downwards, so its height is negative: 12 - 12
    // = 0 is the bottom edge.
    EXPECT_EQ(-12.0f, glyph.vert.height);
    EXPECT_EQ(11.0f, glyph.advance);  // 10.953 unhinted, rounded
    ASSERT_NE(nullptr, glyph.bitmap);
    // Synthesised bold widens the regular face by 1.25.
    ASSERT_TRUE(RenderCharacterBitmap(*font, 'A', 16, 3, glyph));
    // 11 * 1.25 = 13.75, which takes 14 whole columns.
    EXPECT_EQ(14, glyph.width);
}

TEST_F(FontTest, PackedCellsAndUVs)
{
    Font* font = DynamicFont(kDejaVuSans, 16, 1, 1);
    EXPECT_EQ(128u, font->GetAreaSide());  // next power of two of 8 x 16
    std::vector<UInt16> a = Text("A");
    ASSERT_TRUE(font->RequestCharacters(a.data(), 1, 0, 0));
    Rectf vert, uv;
    bool flipped = true;
    ASSERT_TRUE(font->GetCharacterInfo('A', 16, 0, vert, uv, flipped));
    EXPECT_FALSE(flipped);
    // An 11 x 12 bitmap with P = 1: the uv covers 13 x 14 texels from the corner at (0, 0).
    EXPECT_FLOAT_EQ(0.0f, uv.x);
    // Padding counts on both sides: 11 + 2 * 1 = 13 columns and 12 + 2 * 1 = 14 rows, divided by
    // the texture's 256 texels. The uv height is negative, so uv.y names the far edge and 14 - 14
    // leads back to row 0.
    EXPECT_FLOAT_EQ(13.0f / 256.0f, uv.width);
    EXPECT_FLOAT_EQ(14.0f / 256.0f, uv.y);
    EXPECT_FLOAT_EQ(-14.0f / 256.0f, uv.height);
    EXPECT_FLOAT_EQ(-1.0f, vert.x);
    // The drawn rectangle grows by the same texel as the uv, which moves the top from 12 to 12 + 1
    // = 13.
    EXPECT_FLOAT_EQ(13.0f, vert.y);
    // The bitmap sits one texel inside its cell.
    EXPECT_EQ(0, font->GetTexture().pixels[0]);
    // A dash is wider than tall: stored rotated.
    std::vector<UInt16> dash = {0x2014};
    ASSERT_TRUE(font->RequestCharacters(dash.data(), 1, 0, 0));
    ASSERT_TRUE(font->GetCharacterInfo(0x2014, 0, 0, vert, uv, flipped));
    EXPECT_TRUE(flipped);
    // The uv height is negative, hence the minus sign. A wide glyph that was turned takes up more
    // rows than columns in the texture.
    EXPECT_LT(uv.width, -uv.height);
    // Two records are expected, the letter and the dash; the one taken off is the letter.
    EXPECT_EQ(1u, font->GetCharacterRects().size() - 1);
}

TEST_F(FontTest, RectFreeAndCandidates)
{
    Font* font = DynamicFont(kDejaVuSans, 16);
    // The whole 128 x 128 area is free before any request. One texel more, or a start left of the
    // edge, counts as not free, so the answer also covers the bounds.
    EXPECT_TRUE(font->IsRectFree(0, 0, 128, 128));
    EXPECT_FALSE(font->IsRectFree(0, 0, 129, 1));
    EXPECT_FALSE(font->IsRectFree(-1, 0, 1, 1));
}

TEST_F(FontTest, FullPagesRebuildWithThisFramesGlyphsThenGrow)
{
    Font* font = DynamicFont(kDejaVuSans, 16);
    std::vector<UInt16> early = Text("!");
    gFrame = 1;
    ASSERT_TRUE(font->RequestCharacters(early.data(), 1, 60, 0));
    // Moving on a frame makes the exclamation mark old. When the capitals no longer fit, the
    // rebuild keeps what the current frame uses and drops the rest.
    gFrame = 2;
    std::string many;
    for (char c = 'A'; c <= 'Z'; ++c)
        many += c;
    std::vector<UInt16> text = Text(many);
    ASSERT_TRUE(font->RequestCharacters(text.data(), int(text.size()), 60, 0));
    // A single callback is expected for the whole request, even though the texture ends up at
    // least 256 x 512.
    EXPECT_EQ(1, gRebuilds);
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_TRUE(font->HasCharacterInTexture(c, 60, 0)) << c;
    // The glyph used only in frame 1 was not kept.
    EXPECT_FALSE(font->HasCharacterInTexture('!', 60, 0));
    EXPECT_EQ(256u, font->GetTexWidth());
    EXPECT_GE(font->GetTexHeight(), 512u);
}

TEST_F(FontTest, TooMuchTextForTheLimitFails)
{
    // The limit is lowered before the font is created. The 94 characters from '!' to '~' would
    // have to share 65536 texels, about 697 each or 26 x 26, far too few at size 90.
    Font::SetMaxTextureSize(256);
    Font* font = DynamicFont(kDejaVuSans, 16);
    std::string many;
    for (char c = '!'; c <= '~'; ++c)
        many += c;
    std::vector<UInt16> text = Text(many);
    ReportCapture capture;
    EXPECT_FALSE(font->RequestCharacters(text.data(), int(text.size()), 90, 0));
    // Other reports may come first; the failure only has to be the last one.
    ASSERT_LE(1u, capture.Count());
    EXPECT_EQ("Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. "
              "Try using less text or a smaller font size.",
              capture.Reports().back().message);
}

TEST_F(FontTest, SizeZeroUsesTheDefaultPage)
{
    Font* font = DynamicFont(kDejaVuSans, 0);
    // A font size of zero gives no size to derive the area from, yet the side must still be 128,
    // the same as for size 16. Five letters of size 16 then fit without a rebuild.
    EXPECT_EQ(128u, font->GetAreaSide());
    std::vector<UInt16> text = Text("Hello");
    EXPECT_TRUE(font->RequestCharacters(text.data(), 5, 16, 0));
    EXPECT_EQ(0, gRebuilds);
}

TEST_F(FontTest, FixedFontLookups)
{
    Font* font = NewFont();
    font->SetAsciiStartOffset(32);
    std::vector<CharacterInfo>& rects = font->GetCharacterRects();
    rects.resize(40);
    for (size_t i = 0; i < rects.size(); ++i)
    {
        rects[i].index = UInt32(i);
        // Each width equals its slot number, so a returned width tells which record the lookup
        // reached.
        rects[i].width = float(i);
    }
    rects[7].index = 0xFFFFFFFFu;
    // The records were edited in place, so the lookup tables have to be built from them now. This
    // also gives the record marked 0xFFFFFFFF its own position, 7, as index.
    font->CacheRects();
    EXPECT_EQ(7u, rects[7].index);
    EXPECT_EQ(33.0f, font->GetCharacterWidth('A', 0, 0));  // slot 65 - 32

    font->SetAsciiStartOffset(0);
    font->SetConvertCase(1);
    EXPECT_EQ(font->GetCharacterIndex('A'), font->GetCharacterIndex('a'));
    // 0x0161 gives the result its low byte 0x61, the letter 'a', would give after case conversion.
    // The index is only computed: 65 comes back although there are just 40 records.
    EXPECT_EQ('A', font->GetCharacterIndex(0x0161));
    EXPECT_LT(font->GetCharacterIndex(0x00E9), 0);

    ReportCapture capture;
    font->GetCharacterWidth('A', 12, 1);
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Font size and style overrides are only supported for dynamic fonts.", capture.Reports()[0].message);
    font->SetFontNames({"X"});
    EXPECT_EQ("Font.names can only be set for dynamic fonts.", capture.Reports()[1].message);
    // A fixed font returns its stored line spacing whatever size is asked for.
    EXPECT_EQ(0.1f, font->GetLineSpacing(24));
}

TEST_F(FontTest, DynamicFontAnswersPresenceBySize)
{
    Font* font = DynamicFont(kDejaVuSans, 16);
    EXPECT_TRUE(font->HasCharacter(' '));
    EXPECT_FALSE(font->HasCharacter('\t'));
    std::vector<UInt16> text = Text("AB");
    ASSERT_TRUE(font->RequestCharacters(text.data(), 2, 16, 0));
    // Size 16 is the font's own size: stored as 0, found either way.
    EXPECT_TRUE(font->HasCharacterInTexture('A', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('A', 16, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('A', 17, 0));
    // A dynamic font scales its spacing by the requested size over its own: 32 / 16 * 0.1 = 0.2.
    EXPECT_FLOAT_EQ(2.0f * 0.1f, font->GetLineSpacing(32));
    // The same names again keep the texture.
    int uploads = font->GetTexture().uploads;
    font->SetFontNames(font->GetFontNames());
    EXPECT_EQ(uploads, font->GetTexture().uploads);
}

TEST_F(FontTest, SystemTablePrefersTheRegularFaceOfAFamily)
{
    ASSERT_LT(0u, GetSystemFontCount());
    std::pair<std::string, int> regular = FindSystemFont("DejaVu Sans", 0);
    EXPECT_EQ(kDejaVuSans, regular.first);
    EXPECT_EQ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", FindSystemFont("DejaVu Sans", 1).first);
}

// Only the difference between two calls has meaning, because listing the folder needs a descriptor
// of its own, which both counts include. The path exists on Linux.
size_t OpenFileCount()
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        count += entry.exists() ? 1 : 0;
    return count;
}

// The table reads files through its own stream: files FreeType cannot read as fonts (cut
// short, empty, not a font) are left out, the readable one is found at its copy's path, and
// no file stays open on either path.
TEST_F(FontTest, SystemTableSkipsUnreadableFilesAndClosesEveryFile)
{
    ScopedTestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::vector<UInt8> font = ReadFile(kDejaVuSans);
    ASSERT_LT(1024u, font.size());
    // The good copy lies one folder down, so the scan has to descend into subfolders to find it.
    const std::string copy = folder.Path() + "/b/DejaVuSans.ttf";
    std::filesystem::create_directories(folder.Path() + "/b");
    // Each file holds the leading bytes of the same font, 64 of them in the cut one and none in
    // the empty one. The .txt file holds the complete font, so it is left out although its
    // contents are readable.
    struct File { std::string name; size_t bytes; } files[] = {
        {"/b/DejaVuSans.ttf", font.size()}, {"/a-cut.ttf", 64}, {"/empty.otf", 0}, {"/c.ttc", 12},
        {"/not-a-font.txt", font.size()},
    };
    // The temporary stream closes its file at the end of the statement, so none of these files is
    // still open when the descriptors are counted. An ofstream creates no folders, which is why
    // the subfolder is made first.
    for (const File& f : files)
        std::ofstream(folder.Path() + f.name, std::ios::binary).write(reinterpret_cast<const char*>(font.data()), std::streamsize(f.bytes));

    const size_t open = OpenFileCount();
    SetSystemFontFolders({folder.Path()});
    BuildSystemFontTable();
    EXPECT_EQ(open, OpenFileCount());
    EXPECT_EQ(1u, GetSystemFontCount());
    EXPECT_EQ(std::make_pair(copy, 0), FindSystemFont("DejaVu Sans", 0));

    // The folder list and the table outlive this test, so both are put back for the tests that
    // follow.
    SetSystemFontFolders({"/usr/share/fonts"});
    BuildSystemFontTable();
}

// The start-up leaves the table to its first reader, which reads the folders named at the
// start-up, as a table read then would have; a later change of folders waits for a rebuild.
TEST_F(FontTest, SystemTableReadLaterComesFromTheFoldersOfTheStartUp)
{
    ScopedTestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::vector<UInt8> font = ReadFile(kDejaVuSans);
    ASSERT_LT(1024u, font.size());
    const std::string copy = folder.Path() + "/DejaVuSans.ttf";
    std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));

    // The order is the point here: the start-up notes the first folder, the list then changes, and
    // only the count below reads the table. Finding one font shows that the noted folder was used.
    SetSystemFontFolders({folder.Path()});
    InitializeDynamicFonts();
    SetSystemFontFolders({"/usr/share/fonts"});
    EXPECT_EQ(1u, GetSystemFontCount());
    EXPECT_EQ(std::make_pair(copy, 0), FindSystemFont("DejaVu Sans", 0));
    // The folder holds just the regular face, and asking for style 1 gives an empty path instead
    // of falling back to it.
    EXPECT_EQ(std::string(), FindSystemFont("DejaVu Sans", 1).first);

    BuildSystemFontTable();
    EXPECT_EQ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", FindSystemFont("DejaVu Sans", 1).first);
}

TEST_F(FontTest, RenderingModes)
{
    ReportCapture capture;
    EXPECT_EQ(2, GetLoadFlagsForRenderingMode(0));
    EXPECT_EQ(0, GetLoadFlagsForRenderingMode(1));
    EXPECT_EQ(0x20000, GetLoadFlagsForRenderingMode(2));
    EXPECT_EQ(2, GetLoadFlagsForRenderingMode(3));
    EXPECT_EQ(2, GetLoadFlagsForRenderingMode(9));
    // One report in total means that modes 0 to 3 were accepted silently and only mode 9 was
    // reported; mode 9 gets the same flags as mode 0.
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Unknown font rendering mode.", capture.Reports()[0].message);
    // A monochrome glyph arrives as bytes 0 or 255.
    Font* font = DynamicFont(kDejaVuSans, 16);
    font->SetFontRenderingMode(2);
    RenderedGlyph glyph;
    ASSERT_TRUE(RenderCharacterBitmap(*font, 'A', 16, 0, glyph));
    int ones = 0;
    for (int row = 0; row < glyph.rows; ++row)
        for (int column = 0; column < glyph.width; ++column)
        {
            // Rows lie pitch bytes apart, which need not equal the width.
            UInt8 v = glyph.bitmap[row * glyph.pitch + column];
            ASSERT_TRUE(v == 0 || v == 255) << row << "," << column << ": " << int(v);
            ones += v == 255;
        }
    // A blank bitmap would pass the check for 0 or 255, so at least one set pixel is required as
    // well.
    EXPECT_LT(0, ones);
}

// A fixed font with every saved field set away from its default.
void FillFixedFont(Font& font, Font& fallback)
{
    font.SetName("F");
    font.SetAsciiStartOffset(32);
    font.SetKerning(1.5f);
    font.SetLineSpacing(18.0f);
    font.SetCharacterSpacingAndPadding(2, 3);
    font.SetConvertCase(1);
    // No object is looked up for these two numbers; the test compares just the instance IDs after
    // reading. The fallback font further down is different: it is resolved to an object and has to
    // be alive.
    font.SetDefaultMaterial(PPtr<Object>::FromInstanceID(4242));
    font.SetTextureObject(PPtr<Object>::FromInstanceID(4244));
    std::vector<CharacterInfo> rects(2);
    rects[0].index = 33;
    rects[0].uv = Rectf(0.125f, 0.25f, 0.5f, -0.75f);
    rects[0].vert = Rectf(1, -2, 3, -4);
    rects[0].width = 7.5f;
    rects[0].flipped = true;
    rects[1].index = 34;
    rects[1].width = 9.0f;
    font.GetCharacterRects() = rects;
    font.GetKerningValues()[Font::KerningKey{'A', 'V'}] = -1.25f;
    font.SetPixelScale(0.5f);
    font.SetDynamicFontData({1, 2, 3}, 24);
    font.SetConvertCase(1);  // the data makes it dynamic: keep it fixed
    font.SetAscent(13.0f);
    font.SetDefaultStyle(2);
    // The list is written directly because SetFontNames refuses a fixed font and reports it.
    font.GetFontNamesForWrite() = {"ab"};
    font.SetFallbackFonts({PPtr<Font>(&fallback)});
    font.SetFontRenderingMode(3);
}

TEST_F(FontTest, SavedFieldsRoundTripInTheirBinaryLayout)
{
    Font* fallback = NewFont();
    Font* font = NewFont();
    FillFixedFont(*font, *fallback);
    dynamic_array<UInt8> bytes;
    // Counts and string lengths take four bytes, and contents are padded to a multiple of four.
    // The name "F" is 4 + 1 + 3 = 8, and the list holding "ab" is 4 + 4 + 2 + 2 = 12. A glyph
    // record is index 4, two rectangles 32, width 4, and a flag padded to 4, which makes 44.
    WriteObjectToVector(*font, &bytes);
    // Name 8, six settings 24, material 8, two 44-byte records with their count 92, texture 8,
    // one 8-byte kerning entry with its count 12, scale 4, three data bytes padded 8, size,
    // ascent and style 12, one name 12, one fallback 12, rendering mode 4.
    EXPECT_EQ(204u, bytes.size());

    Font* read = NewFont();
    ReadObjectFromVector(read, bytes);
    EXPECT_STREQ("F", read->GetName());
    EXPECT_EQ(32, read->GetAsciiStartOffset());
    EXPECT_EQ(1.5f, read->GetKerning());
    EXPECT_EQ(18.0f, read->GetLineSpacing(0));
    EXPECT_EQ(2, read->GetCharacterSpacing());
    EXPECT_EQ(3, read->GetCharacterPadding());
    EXPECT_EQ(1, read->GetConvertCase());
    EXPECT_EQ(4242, read->GetDefaultMaterial().GetInstanceID());
    EXPECT_EQ(4244, read->GetTextureObject().GetInstanceID());
    ASSERT_EQ(2u, read->GetCharacterRects().size());
    const CharacterInfo& r = read->GetCharacterRects()[0];
    EXPECT_EQ(33u, r.index);
    EXPECT_EQ(Rectf(0.125f, 0.25f, 0.5f, -0.75f), r.uv);
    EXPECT_EQ(Rectf(1, -2, 3, -4), r.vert);
    EXPECT_EQ(7.5f, r.width);
    EXPECT_TRUE(r.flipped);
    EXPECT_FALSE(read->GetCharacterRects()[1].flipped);
    ASSERT_EQ(1u, read->GetKerningValues().size());
    EXPECT_EQ(-1.25f, (read->GetKerningValues()[Font::KerningKey('A', 'V')]));
    EXPECT_EQ(0.5f, read->GetPixelScale());
    EXPECT_EQ((std::vector<UInt8>{1, 2, 3}), read->GetFontData());
    EXPECT_EQ(24, read->GetFontSize());
    EXPECT_EQ(13.0f, read->GetAscent());
    EXPECT_EQ(2u, read->GetDefaultStyle());
    EXPECT_EQ(std::vector<std::string>{"ab"}, read->GetFontNames());
    ASSERT_EQ(1u, read->GetFallbackFonts().size());
    EXPECT_EQ(fallback, read->GetFallbackFonts()[0].Get());
    EXPECT_EQ(3, read->GetFontRenderingMode());
}

TEST_F(FontTest, DynamicFontsStoreAndReadNoGlyphRecords)
{
    Font* fallback = NewFont();
    Font* font = NewFont();
    FillFixedFont(*font, *fallback);
    dynamic_array<UInt8> fixedBytes;
    WriteObjectToVector(*font, &fixedBytes);
    // The same bytes with m_ConvertCase (after the name and five settings) marking it dynamic.
    const SInt32 dynamic = Font::kDynamicFont;
    std::memcpy(&fixedBytes[8 + 20], &dynamic, 4);
    Font* read = NewFont();
    // The bytes still contain two glyph records. The reader has to move past them even though a
    // dynamic font keeps none, or the names and the other later fields would be read from the
    // wrong place.
    ReadObjectFromVector(read, fixedBytes);
    EXPECT_TRUE(read->IsDynamic());
    EXPECT_TRUE(read->GetCharacterRects().empty());
    EXPECT_EQ(std::vector<std::string>{"ab"}, read->GetFontNames()) << "the fields after the records still read";

    font->SetConvertCase(Font::kDynamicFont);
    dynamic_array<UInt8> dynamicBytes;
    WriteObjectToVector(*font, &dynamicBytes);
    // The two records go, but their four-byte count stays: 204 - 88 = 116.
    EXPECT_EQ(fixedBytes.size() - 2 * 44, dynamicBytes.size());
}

TEST_F(FontTest, TypeTreeNamesTypesAndFlags)
{
    Font* font = NewFont();
    font->GetCharacterRects().resize(1);
    std::vector<std::string> lines = TypeTreeLines(*font);
    // "name type size 0xflags [vN]", two blanks a level.
    const std::regex node("^  ([^ ]+) (.+) (-?[0-9]+) 0x([0-9a-f]+)( v[0-9]+)?$");
    // Collects only the direct children of the root. The pattern wants exactly two blanks before
    // the name, so deeper lines, which have more, do not match. The type may itself contain
    // blanks, as in "unsigned int".
    std::vector<std::string> top;
    for (const std::string& line : lines)
    {
        std::smatch m;
        // The lowest bit of the hexadecimal flags adds the suffix, so 0x1 gives one and 0x10 does
        // not.
        if (std::regex_match(line, m, node))
            top.push_back(m[1].str() + " " + m[2].str() + ((std::stoul(m[4].str(), nullptr, 16) & 1) ? " flag1" : ""));
    }
    const std::vector<std::string> expected = {
        "m_Name string", "m_AsciiStartOffset int", "m_Kerning float", "m_LineSpacing float", "m_CharacterSpacing int",
        "m_CharacterPadding int", "m_ConvertCase int", "m_DefaultMaterial PPtr<Material>", "m_CharacterRects vector",
        "m_Texture PPtr<Texture> flag1", "m_KerningValues map flag1", "m_PixelScale float flag1", "m_FontData vector flag1",
        "m_FontSize float flag1", "m_Ascent float flag1", "m_DefaultStyle unsigned int flag1", "m_FontNames vector flag1",
        "m_FallbackFonts vector flag1", "m_FontRenderingMode int",
    };
    EXPECT_EQ(expected, top);
    bool sawRecord = false;
    for (const std::string& line : lines)
        sawRecord |= line.find("data CharacterInfo") != std::string::npos && line.find(" v2") != std::string::npos;
    EXPECT_TRUE(sawRecord);
}

TEST_F(FontTest, RequestsFollowTheSizeAndStyleOfTheirTags)
{
    Font* font = DynamicFont(kDejaVuSans, 16);
    // "<size=30>A</size><b>B</b>C", as the markup parser decodes it.
    std::vector<UInt16> text = Text("<size=30>A</size><b>B</b>C");
    // Each entry gives the tag's position, its length, its kind and a size. The first tag covers 0
    // to 8, so A sits at 9 and the closing tag starts at 10; B is at 20 and C at 25.
    const Font::FormatChange changes[] = {
        {0, 9, Font::FormatChange::kSize, 30},
        {10, 7, Font::FormatChange::kSize | Font::FormatChange::kClosing, 0},
        {17, 3, Font::FormatChange::kBold, 0},
        {21, 4, Font::FormatChange::kBold | Font::FormatChange::kClosing, 0},
    };
    // The base size and style are both 0, so A at 30 and bold B must come from the tags, and C
    // shows that both closing tags took effect.
    ASSERT_TRUE(font->RequestCharacters(text.data(), int(text.size()), 0, 0, changes, 4));
    EXPECT_TRUE(font->HasCharacterInTexture('A', 30, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('A', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('B', 0, 1));
    EXPECT_FALSE(font->HasCharacterInTexture('B', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('C', 0, 0));
    // Markup characters themselves are never requested.
    EXPECT_FALSE(font->HasCharacterInTexture('<', 0, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('s', 0, 0));
    EXPECT_EQ(3u, font->GetCharacterRects().size());
}

TEST_F(FontTest, ReplacedRecordsFillTheTables)
{
    Font* font = NewFont();
    std::vector<CharacterInfo> rects(3);
    rects[0].index = 'A';
    rects[0].width = 5.0f;
    rects[1].index = 0xFFFFFFFFu;  // takes its position
    rects[1].width = 6.0f;
    rects[2].index = 'A';
    rects[2].width = 7.0f;  // the later record of a slot wins
    rects[2].lastUsedFrame = 9;
    // Replacing the records this way also fills the lookup tables, with no separate CacheRects
    // call. The last-used frame of 9 is set back to 0.
    font->SetCharacterRects(rects);
    EXPECT_EQ(1u, font->GetCharacterRects()[1].index);
    EXPECT_EQ(0, font->GetCharacterRects()[2].lastUsedFrame);
    EXPECT_EQ(7.0f, font->GetCharacterWidth('A', 0, 0));
    // Character 1 finds the second record through the index it took from its position.
    EXPECT_EQ(6.0f, font->GetCharacterWidth(1, 0, 0));
}
}
