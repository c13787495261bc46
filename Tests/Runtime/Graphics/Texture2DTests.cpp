/*
 * Checks textures from creation through pixel access, upload and saving, for Texture2D and its
 * relatives Cubemap and Texture3D. The shared fixture creates the objects and offers a recording
 * device, so a test sets gGraphicsCaps or a texture setting, triggers an upload and then reads
 * which sizes, levels and ids arrived. Capabilities are set before the texture is made, because
 * the GL size and wrap mode are checked straight after creation. Error paths are checked by
 * capturing reports, and saved layouts by comparing type tree lines and by writing, reading and
 * writing again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/TypeTreeLines.h"

using Texture2DTest = TextureTest;

TEST_F(Texture2DTest, InitTextureRefusesSidesAndFormatsOutOfRange)
{
    Texture2D* t = Make<Texture2D>(ClassID_Texture2D);
    {
        // The inner scope ends this capture before the accepted calls below, and the later one
        // starts its own count.
        ReportCapture capture;
        EXPECT_FALSE(t->InitTexture(10001, 4, kTexFormatAlpha8));
        EXPECT_FALSE(t->InitTexture(4, -1, kTexFormatAlpha8));
        // Formats 14 and 29 are refused while 38 passes below, so validity is not a simple upper
        // bound on the number.
        EXPECT_FALSE(t->InitTexture(4, 4, 14));
        EXPECT_FALSE(t->InitTexture(4, 4, 29));
        ASSERT_EQ(4u, capture.Count());
        EXPECT_EQ("Texture has out of range widht / height", capture.Reports()[0].message);
        EXPECT_EQ(t->GetInstanceID(), capture.Reports()[0].instanceID);
        EXPECT_EQ("Texture has out of range widht / height", capture.Reports()[1].message);
        EXPECT_EQ("TextureFormat is invalid!", capture.Reports()[2].message);
        EXPECT_EQ("TextureFormat is invalid!", capture.Reports()[3].message);
    }
    EXPECT_EQ(0, t->GetDataWidth()) << "a refused size changes nothing";
    // The largest accepted side is 10000; 10001 was refused above.
    EXPECT_TRUE(t->InitTexture(10000, 1, kTexFormatAlpha8));
    EXPECT_TRUE(t->InitTexture(4, 4, 38));
    // Format 38 is accepted, yet its image size is 0, so a true return does not mean that there
    // are pixels to write to.
    EXPECT_EQ(0, t->GetCompleteImageSize());
    // 10000 x 10000 RGBAFloat4 with its mips, six times over, overflows 32 bits: refused quietly.
    ReportCapture quiet;
    // At 16 bytes a pixel one image takes 1,600,000,000 bytes, and six take 9,600,000,000 before
    // any mips, well past 4,294,967,296. The size has to be worked out in a wider type for this to
    // be noticed.
    EXPECT_FALSE(t->InitTexture(10000, 10000, 6, Texture2D::kMipmapMask, 6));
    EXPECT_EQ(0u, quiet.Count());
}

TEST_F(Texture2DTest, GLSizesFollowTheDeviceNonPowerOfTwoSupport)
{
    gGraphicsCaps.npotSupport = 2;
    // A compressed texture gets power-of-two GL sides even with npotSupport at 2. DXT1 stores 4 x
    // 4 blocks of 8 bytes, so 6 x 6 pixels need 2 x 2 blocks, which is 32 bytes.
    Texture2D* dxt = MakeTexture(6, 6, kTexFormatDXT1);
    EXPECT_EQ(8, dxt->GetGLWidth());
    EXPECT_EQ(8, dxt->GetGLHeight());
    EXPECT_EQ(32, dxt->GetCompleteImageSize());

    gGraphicsCaps.npotSupport = 1;
    Texture2D* plain = MakeTexture(100, 60, kTexFormatRGBA32);
    EXPECT_EQ(100, plain->GetGLWidth());
    EXPECT_EQ(1, plain->GetWrapMode()) << "limited support clamps a non-power-of-two texture";
    // Adding mips changes the outcome: the GL sides round up to 128 x 64, and since those are
    // powers of two the wrap mode need not be clamped.
    Texture2D* mipped = MakeTexture(100, 60, kTexFormatRGBA32, true);
    EXPECT_EQ(128, mipped->GetGLWidth());
    EXPECT_EQ(64, mipped->GetGLHeight());
    EXPECT_EQ(0, mipped->GetWrapMode());
    // The two counts differ because they halve different sizes: the data goes 100, 50, 25, 12, 6,
    // 3, 1 (7 levels), the GL side 128, 64, 32, 16, 8, 4, 2, 1 (8 levels).
    EXPECT_EQ(7, mipped->CountDataMipmaps());
    EXPECT_EQ(8, mipped->CountMipmaps());
}

TEST_F(Texture2DTest, NonPowerOfTwoUploadsStretchedAndEdgeExtendedCopies)
{
    gGraphicsCaps.npotSupport = 1;
    Texture2D* plain = MakeTexture(100, 60, kTexFormatAlpha8);
    plain->ApplyKeepMipMaps();
    // Without mips, limited support takes the texture at its own size, so one upload is enough.
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(100, device.uploads[0].width);
    EXPECT_EQ(plain->GetTextureID(), device.uploads[0].textureID);

    device.Clear();
    // A 3 x 2 texture with mips has a 4 x 2 GL size, the smallest case where the data and GL
    // widths differ.
    Texture2D* t = MakeTexture(3, 2, kTexFormatAlpha8, true);
    ASSERT_EQ(4, t->GetGLWidth());
    ImageReference level0;
    ASSERT_TRUE(t->GetImageReference(&level0, 0, 0));
    const UInt8 rows[2][3] = {{10, 20, 30}, {40, 50, 60}};
    // Rows are written through GetRowPtr, so the test assumes nothing about the distance between
    // rows.
    for (int y = 0; y < 2; ++y)
        std::memcpy(level0.GetRowPtr(y), rows[y], 3);
    t->ApplyKeepMipMaps();
    ASSERT_EQ(2u, device.uploads.size());
    // The upload order matters here: the stretched copy with its mips comes first, the
    // edge-extended one second.
    const RecordedUpload& stretched = device.uploads[0];
    const RecordedUpload& extended = device.uploads[1];
    EXPECT_EQ(4, stretched.width);
    EXPECT_EQ(2, stretched.height);
    // Levels of 4, 2 and 1 pixels in width.
    EXPECT_EQ(3, stretched.mipCount);
    EXPECT_EQ(t->GetUnscaledTextureID(), extended.textureID);
    // GetTextureID gives the edge-extended copy; the stretched one has an id of its own.
    EXPECT_EQ(t->GetUnscaledTextureID(), t->GetTextureID());
    EXPECT_NE(stretched.textureID, extended.textureID);
    // Each 3-pixel row is widened to 4 by repeating its last pixel: 10, 20, 30 becomes 10, 20, 30,
    // 30.
    const std::vector<UInt8> padded = {10, 20, 30, 30, 40, 50, 60, 60};
    EXPECT_EQ(padded, extended.firstLevel);
    // Only the size, 4 x 2 bytes, and the first corner are checked, which leaves the values in
    // between to the stretching filter.
    EXPECT_EQ(8u, stretched.firstLevel.size());
    EXPECT_EQ(10, stretched.firstLevel[0]);
}

TEST_F(Texture2DTest, MasterTextureLimitSkipsTopLevelsOfMipMappedTexturesOnly)
{
    Texture2D* mipped = MakeTexture(4, 4, kTexFormatRGBA32, true);
    Texture2D* single = MakeTexture(4, 4, kTexFormatRGBA32);
    // With false the limit is stored but nothing is reloaded: the two uploads counted below come
    // from the explicit calls. The 4 x 4 texture has 3 levels, so skipping 2 leaves just the 1 x 1
    // level.
    Texture::SetMasterTextureLimit(2, false);
    mipped->ApplyKeepMipMaps();
    single->ApplyKeepMipMaps();
    ASSERT_EQ(2u, device.uploads.size());
    EXPECT_EQ(2, device.uploads[0].skip);
    EXPECT_EQ(0, device.uploads[1].skip);

    // The same limit again reloads nothing; a new one unloads and uploads every texture, but
    // one made unreadable by Apply stays as it is.
    single->Apply(false, true);
    // Cleared after Apply, so the checks below see only what the limit changes cause.
    device.Clear();
    Texture::SetMasterTextureLimit(2, true);
    EXPECT_TRUE(device.uploads.empty());
    Texture::SetMasterTextureLimit(1, true);
    for (int id : device.deleted)
        EXPECT_NE(single->GetTextureID(), id);
    for (const RecordedUpload& u : device.uploads)
        EXPECT_NE(single->GetTextureID(), u.textureID);
    // Guards the loops above: with no uploads at all they would pass without checking anything.
    EXPECT_FALSE(device.uploads.empty());
}

TEST_F(Texture2DTest, NonReadableTexturesDropTheirPixelsAfterUpload)
{
    Texture2D* t = MakeTexture(4, 4, kTexFormatARGB32);
    t->SetName("Stone");
    t->Apply(false, true);
    EXPECT_EQ(nullptr, t->GetRawImageData());
    EXPECT_EQ(0, t->GetCompleteImageSize());
    // Losing the pixels does not undo the upload; only access from the CPU side is gone, as the
    // SetPixel report below shows.
    EXPECT_TRUE(t->IsUploaded());
    ReportCapture capture;
    t->SetPixel(0, 0, 0, ColorRGBAf(1, 1, 1, 1));
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Texture 'Stone' is not readable, the texture memory can not be accessed from scripts. You can make the "
              "texture readable in the Texture Import Settings.",
              capture.Reports()[0].message);
}

TEST_F(Texture2DTest, PixelOperationsReportBadImagesLevelsAndFormats)
{
    Texture2D* t = MakeTexture(4, 4, kTexFormatARGB32, true);
    ColorRGBAf out[4];
    ReportCapture capture;
    // The first argument is the image index, and a plain texture has only image 0. The bad write
    // is reported and dropped; the bad read below is reported and answers opaque white.
    t->SetPixel(1, 0, 0, ColorRGBAf());
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), t->GetPixelBilinear(2, 0, 0));
    // A 4 x 4 texture has levels 0 to 2, so level 3 is refused. The zero-width read after it
    // succeeds and adds no report, which the total of 5 confirms.
    EXPECT_FALSE(t->GetPixels(0, 0, 1, 1, 3, out));
    EXPECT_TRUE(t->GetPixels(0, 0, 0, 1, 0, out));
    Texture2D* dxt = MakeTexture(4, 4, kTexFormatDXT5);
    std::vector<UInt8> png;
    EXPECT_FALSE(dxt->EncodeToPNG(png));
    EXPECT_FALSE(dxt->Resize(8, 8, kTexFormatDXT1, false));
    ASSERT_EQ(5u, capture.Count());
    EXPECT_EQ("SetPixel called on an undefined image (valid values are 0 - 0", capture.Reports()[0].message);
    EXPECT_EQ("GetPixelBilinear called on an undefined image (valid values are 0 - 0", capture.Reports()[1].message);
    EXPECT_EQ("Invalid mip level", capture.Reports()[2].message);
    EXPECT_EQ("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8", capture.Reports()[3].message);
    EXPECT_EQ("Can't resize to a compressed texture format", capture.Reports()[4].message);

    // SetPixel with the wrap mode: repeat wraps, clamp clamps.
    t->SetPixel(0, -1, 0, ColorRGBAf(1, 0, 0, 1));
    // With repeat, x = -1 lands on column 3, and 3/4 of a 4-pixel width addresses that same
    // column.
    EXPECT_FLOAT_EQ(1.0f, t->GetPixelBilinear(0, 3 / 4.0f, 0).r);
    t->GetSettings().m_WrapMode = 1;
    t->SetPixel(0, -1, 1, ColorRGBAf(0, 1, 0, 1));
    // With clamp, x = -1 stays at column 0, and y = 1 is read back at 1/4.
    EXPECT_FLOAT_EQ(1.0f, t->GetPixelBilinear(0, 0, 1 / 4.0f).g);
}

TEST_F(Texture2DTest, SettingsReachTheDeviceOnlyWhenTheyChange)
{
    Texture2D* t = MakeTexture(4, 4, kTexFormatRGBA32);
    // The texture already has filter mode 1, so setting it again sends nothing.
    t->SetFilterMode(1);
    EXPECT_TRUE(device.params.empty());
    t->SetFilterMode(2);
    ASSERT_EQ(1u, device.params.size());
    EXPECT_EQ(2, device.params[0].filter);

    // Mode 0 turns any setting into 1. Mode 1 passes the texture's own value on, so 8 stays 8, but
    // never below 1, and filter 0 forces 1. Mode 2 raises low values to 9 and keeps higher ones: 2
    // becomes 9, 12 stays 12.
    struct Case
    {
        int mode, aniso, filter, expected;
    } cases[] = {{1, 0, 1, 1}, {1, 8, 0, 1}, {1, 8, 1, 8}, {0, 8, 1, 1}, {2, 2, 1, 9}, {2, 12, 1, 12}};
    for (const Case& c : cases)
    {
        Texture::SetAnisotropicFilteringMode(c.mode, true);
        t->GetSettings().m_Aniso = c.aniso;
        t->GetSettings().m_FilterMode = c.filter;
        // Changing the mode with true may itself reach the device, so the record is cleared just
        // before the one ApplySettings call being measured.
        device.Clear();
        t->ApplySettings();
        ASSERT_EQ(1u, device.params.size());
        EXPECT_EQ(c.expected, device.params[0].aniso) << "mode " << c.mode << " aniso " << c.aniso;
    }
    device.Clear();
    // The last row left the mode at 2. Repeating it is ignored unless the second argument forces
    // it through.
    Texture::SetAnisotropicFilteringMode(2);
    EXPECT_TRUE(device.params.empty()) << "the current mode again does nothing";
    Texture::SetAnisotropicFilteringMode(2, true);
    EXPECT_FALSE(device.params.empty());

    // Written straight into the settings to get past the setters, as bad loaded data would be.
    // CheckConsistency brings each value to the nearest end of its range: 7 to 2, -3 to 0.
    t->GetSettings().m_FilterMode = 7;
    t->GetSettings().m_WrapMode = -3;
    t->CheckConsistency();
    EXPECT_EQ(2, t->GetFilterMode());
    EXPECT_EQ(0, t->GetWrapMode());
}

TEST_F(Texture2DTest, TextureSlotsLeaveTheUserListInAnyOrder)
{
    Texture2D* t = MakeTexture(4, 4, kTexFormatRGBA32);
    Glazework::TexEnv a, b, c;
    a.SetTexture(t->GetTextureID(), 2, t, nullptr);
    b.SetTexture(t->GetTextureID(), 2, t, nullptr);
    c.SetTexture(t->GetTextureID(), 2, t, nullptr);
    ASSERT_EQ(3u, t->GetTexEnvUserCount());
    // The last user fills the gap, so the list goes from a, b, c to c, b. Its order is therefore
    // not kept, and a moved slot must still be able to find itself when it leaves later.
    a.SetTexture(0, 2, nullptr, nullptr);
    ASSERT_EQ(2u, t->GetTexEnvUserCount());
    EXPECT_EQ(&c, t->GetTexEnvUser(0));
    // A bias change on the texture is passed on to the slots still in its list.
    t->SetMipMapBias(-0.5f);
    EXPECT_FLOAT_EQ(-0.5f, c.GetMipBias());
    b.SetTexture(0, 2, nullptr, nullptr);
    c.SetTexture(0, 2, nullptr, nullptr);
    // The slots are locals, so no pointer to them may stay in the texture's list once they are
    // gone.
    EXPECT_EQ(0u, t->GetTexEnvUserCount());
}

TEST_F(Texture2DTest, QueuedUploadsHoldTheQueueOverLargeBatches)
{
    struct Case
    {
        int width, height, count;
        bool held;
    } cases[] = {{600, 500, 2, true}, {500, 500, 2, false}};  // 600000 and 500000 bytes of Alpha8
    for (const Case& c : cases)
    {
        std::vector<Texture2D*> queued;
        for (int i = 0; i < c.count; ++i)
        {
            Texture2D* t = MakeTexture(c.width, c.height, kTexFormatAlpha8);
            // Queues the texture instead of uploading it; the upload happens in the drain below.
            t->AwakeAfterLoadThreaded();
            queued.push_back(t);
        }
        device.Clear();
        Texture2D::UploadQueuedTextures();
        // The choice depends on the total queued, not on one texture: two of 300,000 bytes hold
        // the queue, two of 250,000 do not. The uploads and the byte counter must come out the
        // same either way.
        EXPECT_EQ(c.held, Texture2D::DidLastDrainHoldQueueLock());
        EXPECT_EQ(size_t(c.count), device.uploads.size());
        EXPECT_EQ(0u, Texture2D::GetQueuedTextureBytes());
    }
}

TEST_F(Texture2DTest, TypeTreeAndBinaryRoundTrip)
{
    Texture2D* t = MakeTexture(2, 2, kTexFormatRGBA32, true);
    t->SetName("Tile");
    const UInt8 pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Fills the top level only. The 1 x 1 level adds 4 bytes, which gives the 20 checked after
    // reading.
    std::memcpy(t->GetRawImageData(), pixels, 16);
    t->GetSettings().m_WrapMode = 1;
    t->SetLightmapFormat(3);
    // This is the saved layout, field by field, so reordering, renaming or retyping a transferred
    // field shows up here. The settings block's 16 bytes are its four 4-byte members.
    const std::vector<std::string> expected = {
        "Base Texture2D -1 0x8000",
        "  m_Name string -1 0x8000",
        "    Array Array -1 0x4001",
        "      size SInt32 4 0x1",
        "      data char 1 0x1",
        "  m_Width int 4 0x10",
        "  m_Height int 4 0x10",
        "  m_CompleteImageSize int 4 0x10",
        "  m_TextureFormat int 4 0x1",
        "  m_MipMap bool 1 0x10",
        "  m_IsReadable bool 1 0x0",
        "  m_ReadAllowed bool 1 0x4010",
        "  m_ImageCount int 4 0x10",
        "  m_TextureDimension int 4 0x1",
        "  m_TextureSettings GLTextureSettings 16 0x0",
        "    m_FilterMode int 4 0x0",
        "    m_Aniso int 4 0x0",
        "    m_MipBias float 4 0x0",
        "    m_WrapMode int 4 0x0",
        "  m_LightmapFormat int 4 0x0",
        "  m_ColorSpace int 4 0x0",
        "  image data TypelessData -1 0x4001",
        "    size SInt32 4 0x1",
        "    data UInt8 1 0x1",
    };
    EXPECT_EQ(expected, TypeTreeLines(*t));

    const std::vector<UInt8> bytes = WriteObject(*t);
    Texture2D* copy = Make<Texture2D>(ClassID_Texture2D);
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_STREQ("Tile", copy->GetName());
    EXPECT_EQ(2, copy->GetDataWidth());
    EXPECT_TRUE(copy->HasMipMap());
    EXPECT_EQ(1, copy->GetWrapMode());
    EXPECT_EQ(3, copy->GetLightmapFormat());
    ASSERT_EQ(20, copy->GetCompleteImageSize());
    EXPECT_EQ(0, std::memcmp(pixels, copy->GetRawImageData(), 16));
    // Writing the copy again must give identical bytes, which also covers the fields and the small
    // level not compared one by one.
    EXPECT_EQ(bytes, WriteObject(*copy));
}

TEST_F(Texture2DTest, ReadRefusesImageSizesBelowTheLayout)
{
    Texture2D* t = MakeTexture(4, 4, kTexFormatRGBA32);
    t->SetName("Wall");
    std::vector<UInt8> bytes = WriteObject(*t);
    // m_CompleteImageSize follows the name (4-byte length, "Wall") and the two sides.
    const size_t sizeField = 4 + 4 + 4 + 4;
    // The 4 x 4 RGBA32 layout needs 64 bytes, so a stored 16 is too small. The patch relies on the
    // field order checked in the type tree test above.
    const int32_t small = 16;
    std::memcpy(bytes.data() + sizeField, &small, 4);
    Texture2D* copy = Make<Texture2D>(ClassID_Texture2D);
    ReportCapture capture;
    ReadObject(*copy, bytes);
    // The refusal is read from the object and the report: no pixels are kept, and the report names
    // the texture, so the name must already have been read.
    EXPECT_EQ(nullptr, copy->GetRawImageData());
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Texture data does not match its size and format (texture 'Wall')", capture.Reports()[0].message);
    EXPECT_EQ(copy->GetInstanceID(), capture.Reports()[0].instanceID);
}

TEST_F(Texture2DTest, CubemapFacesAndUpload)
{
    Cubemap* cube = Make<Cubemap>(ClassID_Cubemap);
    {
        ReportCapture capture;
        // 64 x 32 has power-of-two sides and fails only for not being square; 48 x 48 is square
        // and fails only for its size. Each call thus reaches one check.
        EXPECT_FALSE(cube->InitTexture(64, 32, kTexFormatRGBA32));
        EXPECT_FALSE(cube->InitTexture(48, 48, kTexFormatRGBA32));
        ASSERT_EQ(2u, capture.Count());
        EXPECT_EQ("Cubemap faces must be square", capture.Reports()[0].message);
        EXPECT_EQ("Texture has non-power of two size", capture.Reports()[1].message);
    }
    ASSERT_TRUE(cube->InitTexture(64, 64, kTexFormatRGBA32, Texture2D::kMipmapMask));
    EXPECT_EQ(6, cube->GetImageCount());
    EXPECT_EQ(kTexDimCUBE, cube->GetDimension());
    // Set to 0 so that the 1 found after Apply shows that uploading a cubemap changes its wrap
    // mode.
    cube->GetSettings().m_WrapMode = 0;
    cube->Apply(true, false);
    ASSERT_EQ(1u, device.cubeUploads.size());
    EXPECT_EQ(64, device.cubeUploads[0].width);
    // Sides of 64, 32, 16, 8, 4, 2 and 1 make 7 levels, and all six faces count as one recorded
    // upload.
    EXPECT_EQ(7, device.cubeUploads[0].mipCount);
    EXPECT_EQ(1, cube->GetWrapMode());

    const std::vector<std::string> lines = TypeTreeLines(*cube);
    // The lines are counted from the end because the cubemap's own field follows the inherited
    // ones. The length is asserted first, since subtracting 6 from a smaller unsigned size would
    // wrap around.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ("  m_SourceTextures vector -1 0x4000", lines[lines.size() - 6]);
    EXPECT_EQ("      data PPtr<Texture2D> 8 0x0", lines[lines.size() - 3]);
    Cubemap* copy = Make<Cubemap>(ClassID_Cubemap);
    const std::vector<UInt8> bytes = WriteObject(*cube);
    ASSERT_TRUE(ReadObject(*copy, bytes));
    EXPECT_EQ(6, copy->GetImageCount());
    EXPECT_EQ(6u, copy->GetSourceTextures().size());
    EXPECT_EQ(bytes, WriteObject(*copy));

    // Without cube support Apply must return without touching the device.
    gGraphicsCaps.hasCubeTextures = false;
    device.Clear();
    cube->Apply(false, false);
    EXPECT_TRUE(device.cubeUploads.empty());
}

TEST_F(Texture2DTest, Texture3DSizesAndTransfer)
{
    // Not in the class registry: made directly, as the built-in volumes are.
    auto makeVolume = [this] {
        // The memory comes from the same label the constructor is given. The instance id has to be
        // assigned before it can be recorded in the fixture's list.
        Texture3D* v = new (AllocateObjectMemory(sizeof(Texture3D), alignof(Texture3D), kMemTexture)) Texture3D(kMemTexture);
        Object::AssignNewInstanceID(v);
        made.push_back(v->GetInstanceID());
        return v;
    };
    Texture3D* volume = makeVolume();
    {
        ReportCapture capture;
        // Each call breaks a different rule: a side out of range, a compressed format, then 12,
        // which is not a power of two.
        EXPECT_FALSE(volume->InitTexture(2048, 1, 1, kTexFormatRGBA32, false));
        EXPECT_FALSE(volume->InitTexture(16, 16, 16, kTexFormatDXT1, false));
        EXPECT_FALSE(volume->InitTexture(12, 16, 16, kTexFormatRGBA32, false));
        ASSERT_EQ(3u, capture.Count());
        EXPECT_EQ("Texture3D has out of range widht / height / depth", capture.Reports()[0].message);
        EXPECT_EQ("Invalid texture foramt for Texture3D", capture.Reports()[1].message);
        EXPECT_EQ("Texture3D has non-power of two size", capture.Reports()[2].message);
    }
    // A side of 0 is accepted, unlike the sizes above.
    EXPECT_TRUE(volume->InitTexture(0, 8, 8, kTexFormatRGBA32, false));
    ASSERT_TRUE(volume->InitTexture(16, 16, 16, kTexFormatRGBA32, true));
    EXPECT_EQ(5, volume->CountMipmaps());
    // The levels hold 4096 + 512 + 64 + 8 + 1 = 4681 voxels, and at 4 bytes each that is 18,724.
    EXPECT_EQ(18724u, volume->GetDataSize());
    volume->Apply(false);
    EXPECT_EQ(0, device.uploads3D) << "no 3D textures on this device";
    // With no upload made, the pixels stay in memory and can still be saved below.
    EXPECT_NE(nullptr, volume->GetImageDataPointer());

    const std::vector<UInt8> bytes = WriteObject(*volume);
    Texture3D& copy = *makeVolume();
    ASSERT_TRUE(ReadObject(copy, bytes));
    EXPECT_EQ(18724u, copy.GetDataSize());
    EXPECT_EQ(16, copy.GetDepth());
    // A saved data size below the layout is refused.
    std::vector<UInt8> cut = bytes;
    // Replaces the stored 18,724 in a copy of the bytes. The offset of 24 depends on the fields
    // written before the size, so a change to those moves it.
    const uint32_t small = 100;
    std::memcpy(cut.data() + 4 + 16 + 4, &small, 4);
    Texture3D& refused = *makeVolume();
    // Started after the good read, so the single report belongs to the refused one.
    ReportCapture capture;
    ReadObject(refused, cut);
    EXPECT_EQ(nullptr, refused.GetImageDataPointer());
    EXPECT_EQ(1u, capture.Count());
}
