/*
 * Checks how graphics capabilities are worked out, first through helpers that need only strings
 * and numbers, then through full detection on a live context. Detection reads GL through the
 * function table gGL and a cached extension string, and writes its answers into a GfxCaps. Tests
 * that need GL share a fixture which puts the table back and resets the cache, since some of them
 * replace entries or override the string. The decision on rendering path 2 is a separate step,
 * taken from a filled GfxCaps and a memory figure.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles20/GfxCapsGLES20.h"
#include "Tests/Runtime/GfxDevice/GLESTestContext.h"

TEST(GfxCapsTest, ExtensionTestMatchesWholeWordsOnly)
{
    struct Case
    {
        const char* list;
        const char* name;
        bool expected;
    };
    // The first row is the trap for a plain substring search: GL_OES_texture occurs in the list,
    // but only as the start of a longer word. A name that itself holds a space is refused even
    // when that exact text is in the list, and so are an empty and a null name.
    const Case cases[] = {
        {"GL_OES_texture_npot", "GL_OES_texture", false},
        {"GL_OES_texture_npot", "GL_OES_texture_npot", true},
        {"GL_A GL_OES_texture_npot GL_B", "GL_OES_texture_npot", true},
        {"GL_A GL_B", "GL_B", true},
        // A rejected hit does not end the search.
        {"GL_OES_texture_npotX GL_OES_texture_npot", "GL_OES_texture_npot", true},
        {"XGL_OES_depth24", "GL_OES_depth24", false},
        {"GL_OES_depth24 GL_OES_depth32", "GL_OES_depth24 GL_OES_depth32", false},
        {"GL_A", "", false},
        {"GL_A", nullptr, false},
        {"", "GL_A", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ExtensionListHas(c.list, c.name)) << c.list << " / " << (c.name ? c.name : "null");
}

TEST(GfxCapsTest, DriverTextIsWhatFollowsTheVersionNumber)
{
    struct Case
    {
        const char* version;
        const char* driver;
    };
    // The prefix "OpenGL ES" or "OpenGL ES-CM" and a numeric version must both be there, and some
    // text must follow them. If one of the three is missing the answer is "n/a", not an empty
    // string.
    const Case cases[] = {
        {"OpenGL ES 2.0 Mesa", "Mesa"},
        {"OpenGL ES 2.0 Mesa 22.3.6", "Mesa 22.3.6"},
        {"OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6"},
        {"OpenGL ES-CM 1.1 Mesa 22.3.6", "Mesa 22.3.6"},
        {"OpenGL ES-CM 1.1", "n/a"},
        {"OpenGL 4.6 Mesa", "n/a"},
        {"OpenGL ES X.0 Mesa", "n/a"},
        {"<unknown>", "n/a"},
        {"", "n/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.driver, DriverVersionFromVersionString(c.version)) << c.version;
}

TEST(GfxCapsTest, VideoMemoryIsAQuarterOfThePowerOfTwoAboveRAM)
{
    // A power of two stands for itself, so 1024 gives 1024 / 4 = 256, while 1025 goes up to 2048
    // and gives 512. The quarter is a whole number: 3 goes up to 4 and gives 1, but 2 gives 0 and
    // not 0.5.
    const int ram[] = {1000, 1024, 1025, 512, 3, 2, 1, 0};
    const float expected[] = {256, 256, 512, 128, 1, 0, 0, 0};
    for (size_t i = 0; i < sizeof(ram) / sizeof(ram[0]); ++i)
        EXPECT_EQ(expected[i], VideoMemoryMBFromPhysicalMemory(ram[i])) << ram[i];
}

TEST(GfxCapsTest, RenderingPath2NeedsDepthTexturesStencilAndEnoughMemory)
{
    // This set meets each condition, so a case that removes one of them shows that this one alone
    // is enough to refuse the path.
    GfxCaps able;
    able.shaderLevel = 30;
    able.hasRenderToTexture = true;
    able.supportsRenderTextureFormat[kRTFormatDepth] = true;
    able.hasRenderTargetStencil = true;
    able.hasTwoSidedStencil = true;

    struct Case
    {
        const char* what;
        void (*change)(GfxCaps&);
        int ramMB;
        bool expected;
    };
    // A memory figure of 0 means unknown and does not refuse the path. 450 MB is the lowest known
    // figure accepted here. The cases about features use 1000 MB so that memory cannot be the
    // cause of a refusal.
    const Case cases[] = {
        {"unknown memory", nullptr, 0, true},
        {"449 MB", nullptr, 449, false},
        {"450 MB", nullptr, 450, true},
        {"shader level 29", [](GfxCaps& c) { c.shaderLevel = 29; }, 1000, false},
        {"no depth textures", [](GfxCaps& c) { c.supportsRenderTextureFormat[kRTFormatDepth] = false; }, 1000, false},
        {"no render-target stencil", [](GfxCaps& c) { c.hasRenderTargetStencil = false; }, 1000, false},
        {"no two-sided stencil", [](GfxCaps& c) { c.hasTwoSidedStencil = false; }, 1000, false},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case keeps one case's change out of the next.
        GfxCaps caps = able;
        if (c.change != nullptr)
            c.change(caps);
        UpdateRenderingPath2Support(caps, c.ramMB);
        EXPECT_EQ(c.expected, caps.allowsRenderingPath2) << c.what;
    }
}

TEST(GfxCapsTest, DefaultsAreThoseOfProgramStart)
{
    GfxCaps caps;
    EXPECT_EQ(5, caps.shaderLevel);
    EXPECT_EQ(16.0f, caps.videoMemoryMB);
    EXPECT_EQ(256, caps.maxTextureSize);
    // These three look at both ends of the range supported before any detection: format 13 is in,
    // format 14 is out.
    EXPECT_TRUE(caps.supportsTextureFormat[0]);
    EXPECT_TRUE(caps.supportsTextureFormat[13]);
    EXPECT_FALSE(caps.supportsTextureFormat[14]);
    // Before detection, 7 and 9 are the only render-texture formats marked as supported.
    for (int f = 0; f < kRTFormatTableSize; ++f)
        EXPECT_EQ(f == 7 || f == 9, caps.supportsRenderTextureFormat[f]) << f;
    EXPECT_TRUE(caps.passSupportSwitch);
    EXPECT_TRUE(caps.noNativeShadowKeyword);
}

// Makes the context current before each test and keeps a copy of the whole function table, so a
// test may reload gGL or swap single entries. Resetting the extension cache afterwards keeps an
// overridden string from reaching the next test.
class GfxCapsGLES20Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeTestGLContextCurrent());
        m_Saved = gGL;
    }
    void TearDown() override
    {
        gGL = m_Saved;
        ResetGLExtensionCache();
    }
    GLESFunctions m_Saved;
};

// An unknown host figure would leave no video memory, and with it no shadow budget: the
// system's own figure stands in.
TEST_F(GfxCapsGLES20Test, UnknownHostMemoryTakesTheSystemFigure)
{
    // Pages times page size gives bytes, and the shift by 20 turns them into megabytes: 1048576
    // pages of 4096 bytes make 4096 MB. The cast comes before the product so that it is computed
    // in 64 bits even where long has 32.
    const long long systemMB = (static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE)) >> 20;
    ASSERT_GT(systemMB, 0);
    EXPECT_EQ(int(systemMB), SystemPhysicalMemoryMB());

    GfxCaps caps;
    GfxHostInfo host;
    host.physicalMemoryMB = 0;
    InitGLES20Caps(caps, host);
    EXPECT_EQ(VideoMemoryMBFromPhysicalMemory(int(systemMB)), caps.videoMemoryMB);
    EXPECT_GT(caps.videoMemoryMB, 0.0f);
}

// What Mesa's llvmpipe offers in both the 3.2 context of an ES 2.0 request and a true 2.0 one.
TEST_F(GfxCapsGLES20Test, MesaContextCaps)
{
    GfxCaps caps;
    GfxHostInfo host;
    // A fixed figure makes the video memory below independent of the machine: 1000 goes up to
    // 1024, and a quarter of that is 256.
    host.physicalMemoryMB = 1000;
    InitGLES20Caps(caps, host);

    EXPECT_EQ(30, caps.shaderLevel);
    EXPECT_EQ(4, caps.maxLights);
    EXPECT_EQ(256.0f, caps.videoMemoryMB);
    // A find result of 0 means that the text begins with "Mesa ", not merely that it contains it.
    EXPECT_EQ(0u, caps.driverVersionString.find("Mesa ")) << caps.driverVersionString;
    EXPECT_EQ(caps.versionString, caps.fullVersionString);
    EXPECT_NE(std::string::npos, caps.rendererName.find("llvmpipe"));

    // No multisampling of the ES 2 kind, no PVRTC, no APPLE BGRA, no sRGB, no shadow samplers.
    EXPECT_FALSE(caps.hasAppleMultisample);
    EXPECT_FALSE(caps.hasImgMultisampledRenderToTexture);
    EXPECT_FALSE(caps.hasMultiSample);
    for (int f = 30; f <= 33; ++f)
        EXPECT_FALSE(caps.supportsTextureFormat[f]) << f;
    EXPECT_FALSE(caps.supportsTextureFormat[37]);
    EXPECT_FALSE(caps.hasSRGBReadWrite);
    EXPECT_FALSE(caps.hasNativeShadowMap);
    EXPECT_FALSE(caps.hasQcomAlphaTest);
    EXPECT_TRUE(caps.supportsTextureFormat[10]);
    EXPECT_TRUE(caps.supportsTextureFormat[34]);

    // Depth textures, packed depth-stencil and the buffer features are there.
    EXPECT_TRUE(caps.hasNativeDepthTexture);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatDepth]);
    EXPECT_TRUE(caps.hasPackedDepthStencil);
    EXPECT_TRUE(caps.hasRenderTargetStencil);
    EXPECT_TRUE(caps.hasDepth24);
    EXPECT_TRUE(caps.hasVertexArrayObjects);
    EXPECT_TRUE(caps.hasMapBuffer);
    EXPECT_TRUE(caps.hasDiscardFramebuffer);
    EXPECT_TRUE(caps.hasNVDrawBuffers);
    EXPECT_EQ(2, caps.npotSupport);

    // The render-format probes.
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatRGB565]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatARGB4444]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatARGB1555]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[kRTFormatARGBFloat]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatRFloat]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatRGFloat]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatDefault]);

    // Limits: the combined units are clamped to 8.
    EXPECT_EQ(8, caps.maxTexImageUnits);
    EXPECT_EQ(8, caps.maxTexUnits);
    EXPECT_EQ(16, caps.maxVertexAttribs);
    EXPECT_EQ(16384, caps.maxTextureSize);
    EXPECT_EQ(16384, caps.maxRenderTextureSize);
    EXPECT_EQ(0, caps.maxSamples);

    // llvmpipe is no mobile GPU.
    EXPECT_FALSE(caps.isKnownMobileGpu);
    EXPECT_FALSE(caps.clearsRenderTargetsOnBind);

    // The same caps are judged twice and only the memory differs: 1000 MB is enough, 256 MB is
    // below the 450 MB limit. The second call must also take back the true left by the first.
    UpdateRenderingPath2Support(caps, host.physicalMemoryMB);
    EXPECT_TRUE(caps.allowsRenderingPath2);
    UpdateRenderingPath2Support(caps, 256);
    EXPECT_FALSE(caps.allowsRenderingPath2);
}

TEST_F(GfxCapsGLES20Test, EntryPointsOfAbsentExtensionsStayNull)
{
    // The reset makes the load work from the context's own extensions and not from a string cached
    // earlier.
    ResetGLExtensionCache();
    LoadGLESFunctions(gGL);
    EXPECT_EQ(nullptr, gGL.RenderbufferStorageMultisampleAPPLE);
    EXPECT_EQ(nullptr, gGL.ResolveMultisampleFramebufferAPPLE);
    EXPECT_EQ(nullptr, gGL.RenderbufferStorageMultisampleIMG);
    EXPECT_EQ(nullptr, gGL.AlphaFuncQCOM);
    EXPECT_EQ(nullptr, gGL.PushGroupMarkerEXT);
    EXPECT_NE(nullptr, gGL.MapBufferOES);
    EXPECT_NE(nullptr, gGL.DiscardFramebufferEXT);
    EXPECT_NE(nullptr, gGL.DrawBuffersNV);
    EXPECT_NE(nullptr, gGL.BindVertexArrayOES);

    // With the extension string emptied, every extension slot stays null, whatever EGL answers.
    OverrideGLExtensionString("");
    LoadGLESFunctions(gGL);
    EXPECT_EQ(nullptr, gGL.MapBufferOES);
    EXPECT_EQ(nullptr, gGL.DiscardFramebufferEXT);
    EXPECT_EQ(nullptr, gGL.BindVertexArrayOES);
    // The lookup takes the name of the slot, without the "gl" prefix of the real entry point.
    EXPECT_STREQ("GL_OES_mapbuffer", ExtensionForGLESFunction("MapBufferOES"));
}

namespace
{
    // Takes the place of glGetString in the function table and changes the renderer name only. The
    // other strings still come from the real context, so version parsing sees genuine text. The
    // signature and calling convention must match those of the slot.
    const GLubyte* GL_APIENTRY AdrenoRenderer(GLenum name)
    {
        if (name == GL_RENDERER)
            return reinterpret_cast<const GLubyte*>("Adreno (TM) 320");
        return glGetString(name);
    }
}

// An Adreno without cube-map depth textures has no render-target stencil, so no path 2; the
// mobile flags follow the renderer name.
TEST_F(GfxCapsGLES20Test, AdrenoWithoutCubeDepthTexturesHasNoRenderTargetStencil)
{
    ResetGLExtensionCache();
    LoadGLESFunctions(gGL);
    // Set after the load, so that filling the table cannot overwrite it; the fixture's TearDown
    // puts the real entry back.
    gGL.GetString = &AdrenoRenderer;
    struct Case
    {
        const char* extensions;
        bool stencil;
    };
    // The two lists differ only in the cube-map extension, so that alone accounts for the change
    // in the stencil result.
    const Case cases[] = {
        {"GL_OES_packed_depth_stencil GL_OES_depth_texture", false},
        {"GL_OES_packed_depth_stencil GL_OES_depth_texture GL_OES_depth_texture_cube_map", true},
    };
    for (const Case& c : cases)
    {
        OverrideGLExtensionString(c.extensions);
        // A new object per case, so that no flag set by the first list survives into the second.
        GfxCaps caps;
        FillGLES20Caps(caps, GfxHostInfo());
        EXPECT_TRUE(caps.hasPackedDepthStencil);
        EXPECT_EQ(c.stencil, caps.hasRenderTargetStencil) << c.extensions;
        EXPECT_TRUE(caps.isAdreno);
        EXPECT_TRUE(caps.isKnownMobileGpu);
        EXPECT_TRUE(caps.clearsRenderTargetsOnBind);
        EXPECT_TRUE(caps.dropsTrivialAlphaTest);
        // With 1000 MB the memory test passes, which leaves the render-target stencil to decide.
        UpdateRenderingPath2Support(caps, 1000);
        EXPECT_EQ(c.stencil, caps.allowsRenderingPath2);
    }
}
