/*
 * Checks where PackTextures places source textures in an atlas and how AtlasNode hands out cells.
 * Filled gives a source one byte value throughout, so a single byte read back from the atlas at a
 * computed offset tells which source landed there. PackTextures reports its rects as fractions of
 * the atlas size, while the AtlasNode test looks at the node rects directly. An atlas is reused by
 * several calls within a test, so an expectation describes the latest call before it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePacker.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
// A mismatch is reported at a line in here, not at the caller, so the printed values have to tell
// which rect was wrong.
void ExpectRect(const Rectf& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(x, r.x);
    EXPECT_FLOAT_EQ(y, r.y);
    EXPECT_FLOAT_EQ(w, r.width);
    EXPECT_FLOAT_EQ(h, r.height);
}
}  // namespace

class TexturePackerTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // Must follow the base SetUp, which saves the capabilities first; set earlier, 4096 would
        // be saved as the original value and outlive the test.
        gGraphicsCaps.maxTextureSize = 4096;
    }
    Texture2D* Filled(int w, int h, int format, UInt8 value)
    {
        Texture2D* t = MakeTexture(w, h, format);
        // For block formats this fills the raw block bytes, not a colour, which is enough to
        // recognise a block later.
        std::memset(t->GetRawImageData(), value, t->GetRawImageDataSize());
        return t;
    }
};

TEST_F(TexturePackerTest, NothingToPackLeavesTheAtlasButStillFinishesIt)
{
    Texture2D* atlas = MakeTexture(4, 4, kTexFormatARGB32);
    Texture2D* none[2] = {nullptr, nullptr};
    // Starting from ones shows that the rects of null sources are really overwritten with zeros.
    Rectf rects[2] = {Rectf(1, 1, 1, 1), Rectf(1, 1, 1, 1)};
    ASSERT_TRUE(PackTextures(*atlas, 2048, 2, none, rects, 0, true, false));
    ExpectRect(rects[0], 0, 0, 0, 0);
    ExpectRect(rects[1], 0, 0, 0, 0);
    EXPECT_EQ(4, atlas->GetDataWidth());
    // Counts everything since SetUp cleared the device, creating the atlas included.
    EXPECT_EQ(1u, device.uploads.size());
}

TEST_F(TexturePackerTest, PlacementsOfTheListedCases)
{
    Texture2D* a = Filled(256, 256, kTexFormatARGB32, 1);
    Texture2D* b = Filled(256, 256, kTexFormatARGB32, 2);
    Texture2D* atlas = MakeTexture(4, 4, kTexFormatARGB32);
    Rectf rects[3];
    Texture2D* one[1] = {a};
    ASSERT_TRUE(PackTextures(*atlas, 2048, 1, one, rects, 0, false, false));
    EXPECT_EQ(256, atlas->GetDataWidth());
    ExpectRect(rects[0], 0, 0, 1, 1);

    // The repeated source shares one cell: rects 0 and 2 are equal and two cells of 256 give a
    // width of 512.
    Texture2D* twice[3] = {a, b, a};
    ASSERT_TRUE(PackTextures(*atlas, 2048, 3, twice, rects, 0, false, false));
    EXPECT_EQ(512, atlas->GetDataWidth());
    EXPECT_EQ(256, atlas->GetDataHeight());
    ExpectRect(rects[0], 0, 0, 0.5f, 1);
    ExpectRect(rects[1], 0.5f, 0, 0.5f, 1);
    ExpectRect(rects[2], 0, 0, 0.5f, 1);
    // Row 10, column 300 at four bytes a texel; columns 256 to 511 belong to b.
    EXPECT_EQ(2, atlas->GetRawImageData()[(10 * 512 + 300) * 4]);

    Texture2D* padded[1] = {Filled(100, 100, kTexFormatARGB32, 7)};
    ASSERT_TRUE(PackTextures(*atlas, 2048, 1, padded, rects, 2, false, false));
    EXPECT_EQ(128, atlas->GetDataWidth());
    // 100 / 128 = 0.78125: the rect covers the source without its padding of 2.
    ExpectRect(rects[0], 0, 0, 0.78125f, 0.78125f);
    EXPECT_EQ(7, atlas->GetRawImageData()[(99 * 128 + 99) * 4]);
    EXPECT_EQ(0, atlas->GetRawImageData()[(99 * 128 + 100) * 4]) << "100 x 100 texels copied";

    Texture2D* wide[1] = {Filled(4096, 1024, kTexFormatAlpha8, 3)};
    ASSERT_TRUE(PackTextures(*atlas, 2048, 1, wide, rects, 0, false, false));
    // The width of 4096 is cut to the limit of 2048, while the height of 1024 already fits and
    // stays.
    EXPECT_EQ(2048, atlas->GetDataWidth());
    EXPECT_EQ(1024, atlas->GetDataHeight());
}

TEST_F(TexturePackerTest, ShrinksUntilEverythingFits)
{
    Texture2D* three[3] = {Filled(256, 256, kTexFormatARGB32, 1), Filled(256, 256, kTexFormatARGB32, 2),
                           Filled(256, 256, kTexFormatARGB32, 3)};
    Texture2D* atlas = MakeTexture(4, 4, kTexFormatARGB32);
    Rectf rects[3];
    // Three 256 squares cannot share a 256 atlas, so each shrinks to 108 (0.421875 * 256). Two fit
    // in a row, 216 of 256, and the third starts at row 108.
    ASSERT_TRUE(PackTextures(*atlas, 256, 3, three, rects, 0, false, false));
    EXPECT_EQ(256, atlas->GetDataWidth());
    EXPECT_EQ(kTexFormatARGB32, atlas->GetTextureFormat());
    ExpectRect(rects[0], 0, 0, 0.421875f, 0.421875f);
    ExpectRect(rects[1], 108 / 256.0f, 0, 0.421875f, 0.421875f);
    ExpectRect(rects[2], 0, 108 / 256.0f, 0.421875f, 0.421875f);
    // Row 150, column 50 lies in the third cell, which spans rows 108 to 215 and columns 0 to 107.
    EXPECT_EQ(3, atlas->GetRawImageData()[(150 * 256 + 50) * 4]) << "scaled into its cell";
}

TEST_F(TexturePackerTest, CompressedSourcesPackAsBlocks)
{
    Texture2D* atlas = MakeTexture(4, 4, kTexFormatARGB32);
    Rectf rects[2];
    Texture2D* dxt1[2] = {Filled(8, 8, kTexFormatDXT1, 0x11), Filled(8, 8, kTexFormatDXT1, 0x22)};
    ASSERT_TRUE(PackTextures(*atlas, 2048, 2, dxt1, rects, 0, false, false));
    EXPECT_EQ(kTexFormatDXT1, atlas->GetTextureFormat());
    EXPECT_EQ(16, atlas->GetDataWidth());
    // A DXT1 block is 8 bytes for 4 x 4 texels, so the first 8 x 8 source takes block columns 0
    // and 1 and the second starts at byte 16.
    EXPECT_EQ(0x22, atlas->GetRawImageData()[8 * 2]) << "second texture at block column 2";

    Texture2D* mixed[2] = {Filled(8, 8, kTexFormatDXT1, 0x11), Filled(8, 8, kTexFormatDXT5, 0x33)};
    ASSERT_TRUE(PackTextures(*atlas, 2048, 2, mixed, rects, 0, false, false));
    EXPECT_EQ(kTexFormatDXT5, atlas->GetTextureFormat());
    // A DXT5 block is 16 bytes, 8 of alpha and then 8 of colour, so DXT1 data lands in the second
    // half of its block.
    const UInt8* blocks = atlas->GetRawImageData();
    EXPECT_EQ(0xFF, blocks[0]) << "the DXT1 block's alpha half is opaque";
    EXPECT_EQ(0x11, blocks[8]);
    EXPECT_EQ(0x33, blocks[16 * 2]);

    // One uncompressed source is enough to make the whole atlas uncompressed.
    Texture2D* plain[2] = {Filled(8, 8, kTexFormatDXT1, 0x11), Filled(8, 8, kTexFormatRGBA32, 0x44)};
    ASSERT_TRUE(PackTextures(*atlas, 2048, 2, plain, rects, 0, false, false));
    EXPECT_EQ(kTexFormatARGB32, atlas->GetTextureFormat());

    // A source without pixels is reported and skipped.
    Texture2D* dropped = Filled(8, 8, kTexFormatDXT1, 0x55);
    dropped->SetName("Gone");
    // The second argument gives up the readable pixels; the name is set before because the report
    // quotes it.
    dropped->Apply(false, true);
    Texture2D* withDropped[2] = {Filled(8, 8, kTexFormatDXT1, 0x11), dropped};
    ReportCapture capture;
    ASSERT_TRUE(PackTextures(*atlas, 2048, 2, withDropped, rects, 0, false, false));
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Could not read texture data for texture 'Gone'. Make sure that Read/Write access is enabled in the "
              "texture importer advanced settings\n",
              capture.Reports()[0].message);
}

TEST(AtlasNode, CellsKeepTheirSpareWithinThePadding)
{
    AtlasNode root;
    root.rect = Rectf(0, 0, 128, 128);
    AtlasNode* leaf = root.Insert(100, 100, 2, false);
    ASSERT_NE(nullptr, leaf);
    // 100 plus the padding of 2; the rest of the 128 is split off for later cells.
    EXPECT_FLOAT_EQ(102, leaf->rect.width);
    EXPECT_FLOAT_EQ(102, leaf->rect.height);
    // Only a strip of 128 - 102 = 26 is left on either side, too narrow for 102 but wide enough
    // for the 20 + 2 below.
    EXPECT_EQ(nullptr, root.Insert(100, 100, 2, false));
    AtlasNode* small = root.Insert(20, 20, 2, false);
    ASSERT_NE(nullptr, small);
    // Holds for a cell to the right of the first, at x 102, as well as for one beyond it in y, so
    // the split direction is left open.
    EXPECT_GE(small->rect.x + small->rect.y, 102);
}
