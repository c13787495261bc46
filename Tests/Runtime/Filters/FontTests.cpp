#include <gtest/gtest.h>
#include <nettle/sha2.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType/DynamicFontFreeType.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
// Debian's packaged fonts: the built-in "Arial.ttf" ships as Liberation Sans (Arial metrics).
const char* const kBuiltinFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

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

int gFrame = 0;
int Frame() { return gFrame; }
int gRebuilds = 0;
void CountRebuild(Font&) { ++gRebuilds; }

std::vector<UInt16> Text(const std::string& s)
{
    return std::vector<UInt16>(s.begin(), s.end());
}

class FontTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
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
        m_Fonts.push_back(font);
        return font;
    }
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
    EXPECT_EQ(-12.0f, glyph.vert.height);
    EXPECT_EQ(11.0f, glyph.advance);  // 10.953 unhinted, rounded
    ASSERT_NE(nullptr, glyph.bitmap);
    // Synthesised bold widens the regular face by 1.25.
    ASSERT_TRUE(RenderCharacterBitmap(*font, 'A', 16, 3, glyph));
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
    EXPECT_FLOAT_EQ(13.0f / 256.0f, uv.width);
    EXPECT_FLOAT_EQ(14.0f / 256.0f, uv.y);
    EXPECT_FLOAT_EQ(-14.0f / 256.0f, uv.height);
    EXPECT_FLOAT_EQ(-1.0f, vert.x);
    EXPECT_FLOAT_EQ(13.0f, vert.y);
    // The bitmap sits one texel inside its cell.
    EXPECT_EQ(0, font->GetTexture().pixels[0]);
    // A dash is wider than tall: stored rotated.
    std::vector<UInt16> dash = {0x2014};
    ASSERT_TRUE(font->RequestCharacters(dash.data(), 1, 0, 0));
    ASSERT_TRUE(font->GetCharacterInfo(0x2014, 0, 0, vert, uv, flipped));
    EXPECT_TRUE(flipped);
    EXPECT_LT(uv.width, -uv.height);
    EXPECT_EQ(1u, font->GetCharacterRects().size() - 1);
}

TEST_F(FontTest, RectFreeAndCandidates)
{
    Font* font = DynamicFont(kDejaVuSans, 16);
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
    gFrame = 2;
    std::string many;
    for (char c = 'A'; c <= 'Z'; ++c)
        many += c;
    std::vector<UInt16> text = Text(many);
    ASSERT_TRUE(font->RequestCharacters(text.data(), int(text.size()), 60, 0));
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
    Font::SetMaxTextureSize(256);
    Font* font = DynamicFont(kDejaVuSans, 16);
    std::string many;
    for (char c = '!'; c <= '~'; ++c)
        many += c;
    std::vector<UInt16> text = Text(many);
    ReportCapture capture;
    EXPECT_FALSE(font->RequestCharacters(text.data(), int(text.size()), 90, 0));
    ASSERT_LE(1u, capture.Count());
    EXPECT_EQ("Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. "
              "Try using less text or a smaller font size.",
              capture.Reports().back().message);
}

TEST_F(FontTest, SizeZeroUsesTheDefaultPage)
{
    Font* font = DynamicFont(kDejaVuSans, 0);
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
        rects[i].width = float(i);
    }
    rects[7].index = 0xFFFFFFFFu;
    font->CacheRects();
    EXPECT_EQ(7u, rects[7].index);
    EXPECT_EQ(33.0f, font->GetCharacterWidth('A', 0, 0));  // slot 65 - 32

    font->SetAsciiStartOffset(0);
    font->SetConvertCase(1);
    EXPECT_EQ(font->GetCharacterIndex('A'), font->GetCharacterIndex('a'));
    EXPECT_EQ('A', font->GetCharacterIndex(0x0161));
    EXPECT_LT(font->GetCharacterIndex(0x00E9), 0);

    ReportCapture capture;
    font->GetCharacterWidth('A', 12, 1);
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Font size and style overrides are only supported for dynamic fonts.", capture.Reports()[0].message);
    font->SetFontNames({"X"});
    EXPECT_EQ("Font.names can only be set for dynamic fonts.", capture.Reports()[1].message);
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

TEST_F(FontTest, RenderingModes)
{
    ReportCapture capture;
    EXPECT_EQ(2, GetLoadFlagsForRenderingMode(0));
    EXPECT_EQ(0, GetLoadFlagsForRenderingMode(1));
    EXPECT_EQ(0x20000, GetLoadFlagsForRenderingMode(2));
    EXPECT_EQ(2, GetLoadFlagsForRenderingMode(3));
    EXPECT_EQ(2, GetLoadFlagsForRenderingMode(9));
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
            UInt8 v = glyph.bitmap[row * glyph.pitch + column];
            ASSERT_TRUE(v == 0 || v == 255) << row << "," << column << ": " << int(v);
            ones += v == 255;
        }
    EXPECT_LT(0, ones);
}
}
