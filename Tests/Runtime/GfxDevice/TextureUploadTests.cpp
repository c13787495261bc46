/*
 * Checks what the device hands to GL when it uploads a texture, and how it reads the framebuffer
 * back. The fixture swaps two entries of the GL function table for recorders, so UploadTexture2D
 * makes its real choice of levels, formats and conversions while the image calls land in a shared
 * list instead of in GL. Upload tests set capability flags where they need to, upload, and compare
 * the list with what such a device should send. TearDown puts the saved table back before it uses
 * the device again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"
#include "Runtime/Graphics/ImageBlitter.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/ReportCapture.h"

#include <GLES2/gl2ext.h>

namespace
{
// What each glTexImage2D / glCompressedTexImage2D call was given.
struct UploadCall
{
    GLenum target;
    int level;
    GLenum internal;
    int width, height;
    GLenum format, type;
    bool compressed;
    // Left empty for compressed uploads and for null pixels.
    std::vector<uint8_t> firstBytes;
};
// A global, because the function table holds plain function pointers that cannot carry a fixture
// with them.
std::vector<UploadCall> g_Calls;

void RecordTexImage(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint, GLenum format, GLenum type,
                    const void* pixels)
{
    UploadCall c{target, level, GLenum(internal), w, h, format, type, false, {}};
    // Four bytes are copied, so an upload with data must supply at least that many, as one RGBA32
    // pixel does.
    if (pixels)
        c.firstBytes.assign(static_cast<const uint8_t*>(pixels), static_cast<const uint8_t*>(pixels) + 4);
    g_Calls.push_back(c);
}

void RecordCompressed(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint, GLsizei, const void*)
{
    // The compressed call has no format or type argument, so both are recorded as 0.
    g_Calls.push_back(UploadCall{target, level, internal, w, h, 0, 0, true, {}});
}

class TextureUploadTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        InstallImageBlitterForTextures();
        // The whole table is copied before it is patched; TearDown and the readback test restore
        // it from here.
        m_SavedTable = gGL;
        gGL.TexImage2D = &RecordTexImage;
        gGL.CompressedTexImage2D = &RecordCompressed;
        g_Calls.clear();
        m_TextureID = GfxDevice::CreateTextureID();
    }
    void TearDown() override
    {
        // The real functions come back first, so the deletion and the base fixture's teardown do
        // not run with the recorders installed.
        gGL = m_SavedTable;
        Device().DeleteTexture(m_TextureID);
        SetTextureImageConverter(nullptr);
        glGetError();
        GLES20DeviceTest::TearDown();
    }
    GLESFunctions m_SavedTable;
    int m_TextureID = 0;
};

std::vector<uint8_t> MipChain(int format, int size, int levels)
{
    size_t total = 0;
    // The side halves down to 1 and stays there: 1024 with 11 levels gives 1024, 512 and so on to
    // 1.
    for (int l = 0, s = size; l < levels; ++l, s = std::max(s / 2, 1))
        total += GetLevelByteSize(format, s, s);
    return std::vector<uint8_t>(total, 0x7F);
}

TEST_F(TextureUploadTest, OversizedLevelsAreSkippedAndTheRestMoveUp)
{
    // The 1024 level exceeds the limit of 512, so 10 of the 11 levels are sent, renumbered from 0
    // at 512 to 9 at 1.
    gGraphicsCaps.maxTextureSize = 512;
    const std::vector<uint8_t> data = MipChain(kTexFormatRGBA32, 1024, 11);
    Device().UploadTexture2D(m_TextureID, kTexDim2D, data.data(), 1024, 1024, kTexFormatRGBA32, 11, 0, 0);
    ASSERT_EQ(10u, g_Calls.size());
    EXPECT_EQ(0, g_Calls[0].level);
    EXPECT_EQ(512, g_Calls[0].width);
    EXPECT_EQ(9, g_Calls[9].level);
    EXPECT_EQ(1, g_Calls[9].width);
}

TEST_F(TextureUploadTest, SkippedMipLevelsStartTheChainLater)
{
    const std::vector<uint8_t> data = MipChain(kTexFormatRGBA32, 1024, 11);
    // Skipping 2 levels leaves 11 - 2 = 9, the first of them 1024 >> 2 = 256 wide and the last 256
    // >> 8 = 1.
    Device().UploadTexture2D(m_TextureID, kTexDim2D, data.data(), 1024, 1024, kTexFormatRGBA32, 11, 2, 0);
    ASSERT_EQ(9u, g_Calls.size());
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(i, g_Calls[size_t(i)].level);
        EXPECT_EQ(256 >> i, g_Calls[size_t(i)].width);
    }
}

TEST_F(TextureUploadTest, UnsupportedUncompressedFormatsConvertToRGBA32)
{
    struct Case
    {
        int format;
        // One pixel's bytes in memory order: A, R, G, B in the first case and B, G, R, A in the
        // second, both giving the same R, G, B, A.
        uint8_t source[4];
        uint8_t expected[4];
    } cases[] = {
        {kTexFormatARGB32, {0x80, 0x10, 0x20, 0x30}, {0x10, 0x20, 0x30, 0x80}},
        // Mesa lacks the BGRA extension the device asks for.
        {kTexFormatBGRA32, {0x30, 0x20, 0x10, 0x80}, {0x10, 0x20, 0x30, 0x80}},
    };
    gGraphicsCaps.supportsTextureFormat[kTexFormatBGRA32] = false;
    for (const Case& c : cases)
    {
        g_Calls.clear();
        Device().UploadTexture2D(m_TextureID, kTexDim2D, c.source, 1, 1, c.format, 1, 0, 0);
        ASSERT_EQ(1u, g_Calls.size());
        EXPECT_EQ(GLenum(GL_RGBA), g_Calls[0].internal);
        EXPECT_EQ(GLenum(GL_RGBA), g_Calls[0].format);
        EXPECT_EQ(GLenum(GL_UNSIGNED_BYTE), g_Calls[0].type);
        EXPECT_EQ(std::vector<uint8_t>(c.expected, c.expected + 4), g_Calls[0].firstBytes) << c.format;
    }
    // A device that has it uploads BGRA as it is.
    gGraphicsCaps.supportsTextureFormat[kTexFormatBGRA32] = true;
    g_Calls.clear();
    Device().UploadTexture2D(m_TextureID, kTexDim2D, cases[1].source, 1, 1, kTexFormatBGRA32, 1, 0, 0);
    ASSERT_EQ(1u, g_Calls.size());
    EXPECT_EQ(GLenum(GL_RGBA), g_Calls[0].internal);
    EXPECT_EQ(GLenum(GL_BGRA_EXT), g_Calls[0].format);
}

TEST_F(TextureUploadTest, UndecodableCompressedFormatsUploadAZeroedImageWithAReport)
{
    struct Case
    {
        int format;
        const char* warning;
    } cases[] = {
        {kTexFormatPVRTC_RGBA4, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {kTexFormatATC_RGB4, "WARNING: ATC texture format is not supported, decompressing texture\n"},
        {kTexFormatETC_RGB4, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {kTexFormatDXT5, "WARNING: DXT texture format is not supported, decompressing texture\n"},
    };
    for (const Case& c : cases)
    {
        gGraphicsCaps.supportsTextureFormat[c.format] = false;
        g_Calls.clear();
        // A new capture for each format keeps one format's messages from satisfying the next one's
        // checks.
        ReportCapture reports;
        // The source is nonzero, so zero bytes in the recorded call cannot be source data passed
        // through.
        const std::vector<uint8_t> data(GetLevelByteSize(c.format, 2, 2), 0xAB);
        Device().UploadTexture2D(m_TextureID, kTexDim2D, data.data(), 2, 2, c.format, 1, 0, 0);
        EXPECT_NE(std::string::npos, reports.Console().find(c.warning)) << c.format;
        ASSERT_EQ(1u, g_Calls.size());
        EXPECT_FALSE(g_Calls[0].compressed);
        EXPECT_EQ(GLenum(GL_RGBA), g_Calls[0].internal);
        EXPECT_EQ(std::vector<uint8_t>(4, 0), g_Calls[0].firstBytes) << c.format;
        bool reported = false;
        for (const CapturedReport& r : reports.Reports())
            reported |= r.message.find("cannot be decompressed") != std::string::npos;
        EXPECT_TRUE(reported) << c.format;
    }
}

TEST_F(TextureUploadTest, SupportedDXTGoesUpCompressed)
{
    if (!gGraphicsCaps.supportsTextureFormat[kTexFormatDXT1])
        GTEST_SKIP() << "no S3TC in this context";
    const std::vector<uint8_t> data(GetLevelByteSize(kTexFormatDXT1, 4, 4), 0);
    Device().UploadTexture2D(m_TextureID, kTexDim2D, data.data(), 4, 4, kTexFormatDXT1, 1, 0, 0);
    ASSERT_EQ(1u, g_Calls.size());
    EXPECT_TRUE(g_Calls[0].compressed);
    EXPECT_EQ(GLenum(GL_COMPRESSED_RGB_S3TC_DXT1_EXT), g_Calls[0].internal);
}

TEST_F(TextureUploadTest, FormatChoicesAndErrors)
{
    // OpenGL ES 2 wants the internal format and the pixel format to match, so sRGB changes both.
    EXPECT_EQ(GLenum(GL_SRGB_ALPHA_EXT), GetInternalFormatGLES20(kTexFormatRGBA32, true));
    EXPECT_EQ(GLenum(GL_SRGB_ALPHA_EXT), GetPixelFormatGLES20(kTexFormatRGBA32, true));
    struct Fallback
    {
        int format, upload;
    } fallbacks[] = {{5, 4}, {8, 3}, {9, 1}, {20, 4}, {40, 4}};
    for (const Fallback& f : fallbacks)
        EXPECT_EQ(f.upload, ChooseUploadFormatGLES20(f.format).format) << f.format;
    EXPECT_TRUE(ChooseUploadFormatGLES20(40).needsDecompression);

    ReportCapture reports;
    // The 2D upload refuses a cube dimension with one report, and no image call is recorded.
    Device().UploadTexture2D(m_TextureID, kTexDimCUBE, nullptr, 4, 4, kTexFormatRGBA32, 1, 0, 0);
    ASSERT_EQ(1u, reports.Reports().size());
    EXPECT_EQ("Incorrect texture dimension! (dimension = 4)", reports.Reports()[0].message);
    EXPECT_TRUE(g_Calls.empty());

    uint8_t pixels[16] = {};
    GfxImageView image = {kTexFormatARGB4444, 2, 2, 4, pixels};
    EXPECT_FALSE(Device().ReadbackImage(image, 0, 0, 2, 2, 0, 0));
}

TEST_F(TextureUploadTest, ReadbackConvertsIntoTheImageFormat)
{
    gGL = m_SavedTable;
    const float red[4] = {1, 0, 0, 1};
    Device().Clear(kGfxClearColor, red, 1.0f, 0);
    uint8_t pixels[4 * 2] = {};
    GfxImageView image = {kTexFormatRGB565, 2, 2, 4, pixels};
    ASSERT_TRUE(Device().ReadbackImage(image, 0, 0, 2, 2, 0, 0));
    // Full red in RGB565 is 31 << 11 = 0xF800, stored low byte first on a little-endian machine.
    EXPECT_EQ(0x00, pixels[0]);
    EXPECT_EQ(0xF8, pixels[1]);
}
}  // namespace
