/*
 * Checks what the ES 1.1 capability code reports, first for a real Mesa context and then with the
 * extension list and the function table altered by hand. The fixture makes the shared context
 * current and afterwards puts back the global capabilities, the global table and the extension
 * cache, because the tests write to process-wide state. The texture level test is plain arithmetic
 * and does without the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles11/GfxCapsGLES11.h"
#include "Runtime/GfxDevice/opengles11/TexturesGLES11.h"
#include "Tests/Runtime/GfxDevice/GLES11/GLES11TestSupport.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
class GfxCapsGLES11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context comes first, because the table copied below is loaded for it.
        ASSERT_TRUE(MakeTestGLES11ContextCurrent());
        m_Saved = gGraphicsCaps;
        m_SavedTable = gGL11;
    }
    void TearDown() override
    {
        gGraphicsCaps = m_Saved;
        gGL11 = m_SavedTable;
        // A list set through OverrideGLExtensionString must not carry over into the next test.
        ResetGLExtensionCache();
    }
    GfxCaps m_Saved;
    GLES11Functions m_SavedTable;
};

TEST_F(GfxCapsGLES11Test, MesaContextFillsTheES11Column)
{
    GfxCaps caps;
    ConsoleCapture console;
    InitGLES11Caps(caps, GfxHostInfo());

    EXPECT_EQ(caps.versionString, "OpenGL ES-CM 1.1 Mesa 22.3.6");
    // The driver version is what follows the "OpenGL ES-CM 1.1 " prefix of the version string.
    EXPECT_EQ(caps.driverVersionString, "Mesa 22.3.6");
    EXPECT_TRUE(console.Contains("Version:  OpenGL ES-CM 1.1 Mesa 22.3.6"));
    EXPECT_EQ(caps.shaderLevel, 6);
    EXPECT_EQ(caps.maxLights, 8);
    EXPECT_EQ(caps.maxTexImageUnits, 0);
    EXPECT_EQ(caps.maxTexCoords, 2);
    // Mesa reports 8 units; the clamp keeps them within 1..8.
    EXPECT_EQ(caps.maxTexUnits, 8);
    EXPECT_EQ(caps.maxCubeMapSize, 0);
    EXPECT_FALSE(caps.hasCubeTextures);
    EXPECT_FALSE(caps.has3DTextures);
    EXPECT_FALSE(caps.allowsRenderingPath1);
    EXPECT_FALSE(caps.hasSeparateAlphaBlend);
    EXPECT_TRUE(caps.hasExtendedBlendFactors);
    EXPECT_TRUE(caps.hasMipLevelBias);
    EXPECT_TRUE(caps.hasMipMaxLevel);
    EXPECT_EQ(caps.npotSupport, 2);

    EXPECT_TRUE(caps.hasRenderToTexture);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatARGB32]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatRGB565]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatARGB4444]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatARGB1555]);
    for (int f : {1, 2, 3, 8, 10})
        EXPECT_FALSE(caps.supportsRenderTextureFormat[f]) << f;

    // Of S3TC Mesa's ES 1.1 lists DXT1 only.
    EXPECT_TRUE(caps.supportsTextureFormat[10]);
    EXPECT_FALSE(caps.supportsTextureFormat[11]);
    EXPECT_FALSE(caps.supportsTextureFormat[12]);
    EXPECT_TRUE(caps.supportsTextureFormat[34]);
    EXPECT_TRUE(caps.supportsTextureFormat[37]);
    EXPECT_FALSE(caps.supportsTextureFormat[30]);

    // Mesa's ES 1.1 lists GL_OES_vertex_array_object but refuses its calls: the probe says no.
    EXPECT_FALSE(caps.es1HasVertexArrayObjects);
    EXPECT_TRUE(caps.es1HasDepth24);
    EXPECT_FALSE(caps.es1IsPowerVR);
    EXPECT_FALSE(caps.es1IsAdreno);

    // Fields ES 1.1 leaves alone keep their defaults; path 2 stays off.
    EXPECT_EQ(caps.maxVertexAttribs, 0);
    EXPECT_FALSE(caps.hasGlslPrograms);
    UpdateRenderingPath2Support(caps, 2048);
    EXPECT_FALSE(caps.allowsRenderingPath2);
}

TEST_F(GfxCapsGLES11Test, FramebufferObjectsNeedTheExtensionAndEveryEntryPoint)
{
    struct Case
    {
        const char* name;
        bool listed;
        bool dropFunction;
    } cases[] = {{"listed and resolved", true, false}, {"not listed", false, false}, {"one entry point missing", true, true}};
    for (const Case& c : cases)
    {
        // The first load runs against the context's own list and refills the slot a former case
        // may have cleared. The second runs under the overridden list and has to empty the
        // framebuffer slots again when the extension is absent, which the BindFramebufferOES check
        // below relies on.
        ResetGLExtensionCache();
        LoadGLES11Functions(gGL11);
        // GL_OES_rgb8_rgba8 stays listed in both strings, so a missing ARGB32 format cannot be put
        // down to its absence.
        OverrideGLExtensionString(c.listed ? "GL_OES_framebuffer_object GL_OES_rgb8_rgba8" : "GL_OES_rgb8_rgba8");
        LoadGLES11Functions(gGL11);
        // Cleared after the last load, which would fill it again.
        if (c.dropFunction)
            gGL11.GenerateMipmapOES = nullptr;
        GfxCaps caps;
        ConsoleCapture quiet;
        FillGLES11Caps(caps, GfxHostInfo());
        const bool expected = c.listed && !c.dropFunction;
        EXPECT_EQ(caps.hasRenderToTexture, expected) << c.name;
        EXPECT_EQ(caps.supportsRenderTextureFormat[kRTFormatARGB32], expected) << c.name;
        EXPECT_EQ(caps.supportsRenderTextureFormat[kRTFormatRGB565], expected) << c.name;
        if (!c.listed)
            EXPECT_EQ(gGL11.BindFramebufferOES, nullptr) << "an unlisted extension resolves nothing";
    }
}

TEST(GLES11TextureLevels, LevelCapIsTheTruncatedSinglePrecisionLog2)
{
    EXPECT_EQ(GetMaxUploadLevelGLES11(512), 9);
    // log2(1000) is about 9.97 and is cut to 9, not rounded to 10.
    EXPECT_EQ(GetMaxUploadLevelGLES11(1000), 9);
    EXPECT_EQ(GetMaxUploadLevelGLES11(4), 2);
    EXPECT_EQ(GetMaxUploadLevelGLES11(1), 0);
}
}  // namespace
