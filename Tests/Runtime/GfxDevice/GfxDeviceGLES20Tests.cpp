/*
 * Drives the ES 2.0 device against a real context and judges it in three ways: by pixels read
 * back, by state queried from GL, and by the number of GL calls it makes. The call counts matter
 * because the device remembers what it last sent and skips repeats, so a test usually sets
 * something, resets the counter and sets it again. Tests that depend on a capability change
 * gGraphicsCaps first and then call MakeDevice, so that the device under test is created with the
 * new value.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/opengles20/GfxCapsGLES20.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
    const float kRed[4] = {1, 0, 0, 1};
    const float kGreen[4] = {0, 1, 0, 1};

    GLint GetInt(GLenum name)
    {
        // Starts at 0 because glGetIntegerv leaves the variable untouched when it raises an error.
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }
}

TEST(GLES20DeviceCreationTest, PrintsItsCreationLineAndTheGLStrings)
{
    ASSERT_TRUE(MakeTestGLContextCurrent());
    // This test runs without the fixture, so it makes the context current itself and puts back the
    // global caps that device creation fills.
    const GfxCaps saved = gGraphicsCaps;
    GfxDeviceGLES20* device = nullptr;
    {
        // The capture lives only in this block, which holds the creation and the checks on its
        // text. The expected lines are built from gGraphicsCaps after creation, so they hold for
        // whatever driver runs the test.
        ConsoleCapture console;
        device = CreateGLES20GfxDevice(GfxHostInfo());
        EXPECT_TRUE(console.Contains("Creating OpenGLES2.0 graphics device\n"));
        EXPECT_TRUE(console.Contains("Renderer: " + gGraphicsCaps.rendererName + "\n"));
        EXPECT_TRUE(console.Contains("Vendor:   " + gGraphicsCaps.vendorName + "\n"));
        EXPECT_TRUE(console.Contains("Version:  " + gGraphicsCaps.versionString + "\n"));
    }
    EXPECT_EQ(kGfxRendererOpenGLES20, device->GetRenderer());
    EXPECT_TRUE(device->UsesOpenGLTextureCoords());
    EXPECT_FALSE(device->UsesHalfTexelOffset());
    delete device;
    gGraphicsCaps = saved;
}

TEST_F(GLES20DeviceTest, ClearGivesExactPixels)
{
    struct Case
    {
        float color[4];
        Pixel expected;
    };
    // The fractions are chosen to land on whole bytes, for example 0.2 * 255 = 51 and 0.8 * 255 =
    // 204, so the comparison can be exact.
    const Case cases[] = {
        {{1, 0, 0, 1}, {255, 0, 0, 255}},
        {{0.2f, 0.4f, 0.6f, 0.8f}, {51, 102, 153, 204}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Device().Clear(kGfxClearAll, c.color, 1.0f, 0);
        EXPECT_EQ(c.expected, ReadPixel(0, 0)) << ToString(ReadPixel(0, 0));
        // A second pixel far from the origin shows that the clear is not limited to one corner.
        EXPECT_EQ(c.expected, ReadPixel(63, 63));
    }
    // The first clear captured the shell's framebuffer as the default one, with its depth.
    EXPECT_EQ(kDepthFormat24, Device().GetFramebufferDepthFormat());
}

TEST_F(GLES20DeviceTest, ClearWritesAllChannelsWhateverTheBlendMaskAndReappliesTheBlendStateAfter)
{
    GfxBlendState redOnly;
    // This mask leaves only red writable. If the clear obeyed it, the green channel could not
    // reach 255 below.
    redOnly.renderTargetWriteMask = 8;
    const DeviceBlendState* state = Device().CreateBlendState(redOnly);
    Device().SetBlendState(state, 0.0f);
    Device().Clear(kGfxClearColor, kGreen, 1.0f, 0);
    EXPECT_EQ((Pixel{0, 255, 0, 255}), ReadPixel(10, 10));

    GLCallCounter counter;
    // The state object is the same as before, yet it must be sent again: the clear opened the
    // colour mask, so what the device remembered no longer holds. Without this, later draws would
    // write all channels.
    Device().SetBlendState(state, 0.0f);
    EXPECT_EQ(1, counter.Calls("ColorMask"));
    // Now the red-only mask is really in force in GL. The green left by the first clear can drop
    // to 0 only if this clear opens the mask once more.
    Device().Clear(kGfxClearColor, kRed, 1.0f, 0);
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(10, 10));
}

TEST_F(GLES20DeviceTest, RedundantStateIsNotSent)
{
    GfxBlendState alphaBlend;
    alphaBlend.srcBlend = alphaBlend.srcBlendAlpha = kBlendSrcAlpha;
    alphaBlend.dstBlend = alphaBlend.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    GfxDepthState depthLEqual;
    depthLEqual.depthFunc = kFuncLEqual;
    depthLEqual.depthWrite = 0;
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.stencilPassOpFront = kStencilOpReplace;
    GfxRasterState raster;
    raster.cullMode = kCullFront;
    raster.depthBias = 2;
    raster.slopeScaledDepthBias = 1.5f;

    const DeviceBlendState* blend = Device().CreateBlendState(alphaBlend);
    const DeviceDepthState* depth = Device().CreateDepthState(depthLEqual);
    const DeviceStencilState* stencilState = Device().CreateStencilState(stencil);
    const DeviceRasterState* rasterState = Device().CreateRasterState(raster);

    // The state pointer is untyped so that one loop can serve four kinds of state. Each function
    // casts it back, so a row must pair a function with the matching kind of object.
    struct Step
    {
        const char* what;
        void (*apply)(GfxDeviceGLES20&, const void*);
        const void* state;
    };
    const Step steps[] = {
        {"blend", [](GfxDeviceGLES20& d, const void* s) { d.SetBlendState(static_cast<const DeviceBlendState*>(s), 0.5f); }, blend},
        {"depth", [](GfxDeviceGLES20& d, const void* s) { d.SetDepthState(static_cast<const DeviceDepthState*>(s)); }, depth},
        {"stencil", [](GfxDeviceGLES20& d, const void* s) { d.SetStencilState(static_cast<const DeviceStencilState*>(s), 3); }, stencilState},
        {"raster", [](GfxDeviceGLES20& d, const void* s) { d.SetRasterState(static_cast<const DeviceRasterState*>(s)); }, rasterState},
    };
    GLCallCounter counter;
    for (const Step& step : steps)
    {
        // The first set has to reach GL, which proves that the counter sees this kind of state;
        // only then does a count of 0 for the second set mean that it was skipped.
        counter.Reset();
        step.apply(Device(), step.state);
        EXPECT_GT(counter.Calls(), 0) << step.what;
        counter.Reset();
        step.apply(Device(), step.state);
        EXPECT_EQ(0, counter.Calls()) << step.what << " set twice";
    }
    // Counting calls does not show that the right values were sent, so GL itself is asked for
    // them.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(GL_FRONT, GetInt(GL_CULL_FACE_MODE));
    EXPECT_EQ(GL_LEQUAL, GetInt(GL_DEPTH_FUNC));
    EXPECT_EQ(GL_REPLACE, GetInt(GL_STENCIL_PASS_DEPTH_PASS));
    EXPECT_EQ(3, GetInt(GL_STENCIL_REF));

    // Only the alpha reference changes: without the alpha-test extension nothing reaches GL.
    counter.Reset();
    Device().SetBlendState(blend, 0.25f);
    EXPECT_EQ(0, counter.Calls());

    // After an invalidation the same objects are sent again.
    Device().InvalidateState();
    counter.Reset();
    // The raster state was the last one set and has not changed, so only the invalidation can
    // cause these calls.
    Device().SetRasterState(rasterState);
    EXPECT_GT(counter.Calls(), 0);
}

TEST_F(GLES20DeviceTest, StateImagesAreInternedOnceByTheirBytes)
{
    GfxBlendState a, b;
    // The pointers are compared, not the contents: two equal descriptions must give the very same
    // object. This is what lets the device detect a repeated state by its address.
    EXPECT_EQ(Device().CreateBlendState(a), Device().CreateBlendState(b));
    // A byte between the fields is part of the identity.
    b.padding[1] = 1;
    EXPECT_NE(Device().CreateBlendState(a), Device().CreateBlendState(b));

    GfxDepthState d1, d2;
    d2.depthFunc = kFuncGreater;
    const DeviceDepthState* depth = Device().CreateDepthState(d2);
    EXPECT_EQ(Device().CreateDepthState(d1), Device().CreateDepthState(GfxDepthState()));
    // The interned object already holds the GL constant, translated when it was created and not
    // when it is set.
    EXPECT_EQ(GLenum(GL_GREATER), depth->depthFunc);

    GfxStencilState s;
    s.stencilZFailOpBack = kStencilOpDecrWrap;
    const DeviceStencilState* stencil = Device().CreateStencilState(s);
    EXPECT_EQ(GLenum(GL_DECR_WRAP), stencil->stencilZFailOpBack);
    EXPECT_EQ(GLenum(GL_ALWAYS), stencil->stencilFuncFront);
}

TEST_F(GLES20DeviceTest, DepthFunctionsDisabledAndNeverTurnTheDepthTestOff)
{
    const int functions[] = {kFuncDisabled, kFuncNever, kFuncLess, kFuncAlways};
    const bool enabled[] = {false, false, true, true};
    for (int i = 0; i < 4; ++i)
    {
        // Each round first returns to the default depth state, so the result does not depend on
        // the function tried in the round before.
        Device().SetDepthState(Device().CreateDepthState(GfxDepthState()));
        GfxDepthState desc;
        desc.depthFunc = functions[i];
        Device().SetDepthState(Device().CreateDepthState(desc));
        EXPECT_EQ(enabled[i], glIsEnabled(GL_DEPTH_TEST) == GL_TRUE) << functions[i];
    }
}

TEST_F(GLES20DeviceTest, WorldTypeSetsNormalizationAndFrontFace)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Type 5 asks for scale normalization and reversed faces. The front face follows from two
    // flags, the world's and the user's, which cancel each other: one alone gives GL_CCW, both or
    // neither give GL_CW.
    Device().SetWorldMatrixAndType(identity, 5);
    EXPECT_EQ(kNormalizationScale, Device().GetNormalizationMode());
    EXPECT_TRUE(Device().GetWorldBackface());
    EXPECT_EQ(GL_CCW, GetInt(GL_FRONT_FACE));
    Device().SetUserBackfaceMode(true);
    EXPECT_EQ(GL_CW, GetInt(GL_FRONT_FACE));
    // The user flag is still on and type 2 does not reverse the faces, so one flag is left and the
    // result is GL_CCW again.
    Device().SetWorldMatrixAndType(identity, 2);
    EXPECT_EQ(kNormalizationFull, Device().GetNormalizationMode());
    EXPECT_EQ(GL_CCW, GetInt(GL_FRONT_FACE));
}

TEST_F(GLES20DeviceTest, ViewProjectionFollowsTheViewMatrixOnly)
{
    const float scale2[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    // Matrices are stored by columns, so the translation (1, 2, 3) sits in elements 12 to 14.
    const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1};

    // Setting the projection alone leaves the product as it was. Code that changes the projection
    // must set the view matrix afterwards to bring the product up to date.
    Device().SetProjectionMatrix(scale2);
    // The pointer is read again after SetViewMatrix, so the product has to be updated in place.
    const float* viewProj = Device().GetBuiltinParamValues().matrices[kBuiltinMatrixViewProj];
    EXPECT_EQ(0, std::memcmp(identity, viewProj, sizeof(identity)));
    Device().SetViewMatrix(translate);
    // Projection times view scales the translation: 2 * (1, 2, 3) gives (2, 4, 6). The comparison
    // is by bytes, so even a negative zero would count as a difference.
    EXPECT_EQ(0, std::memcmp(expected, viewProj, sizeof(expected)));
    EXPECT_EQ(0, std::memcmp(identity, Device().GetWorldMatrix(), sizeof(identity)));

    Device().SetWorldMatrix(scale2);
    float worldView[16];
    // Here the translation must stay (1, 2, 3); multiplied in the other order it would come out as
    // (2, 4, 6).
    Device().GetWorldViewMatrix(worldView);
    // view x world: the scale, then the translation.
    const float expectedWorldView[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    EXPECT_EQ(0, std::memcmp(expectedWorldView, worldView, sizeof(worldView)));
}

TEST_F(GLES20DeviceTest, ImmediateColorClampsAndTruncates)
{
    // Values are clamped to 0..1 first, then scaled and cut: 0.5 * 255 = 127.5 is stored as 127,
    // not 128.
    Device().ImmediateColor(2.0f, -1.0f, 0.5f, 1.0f);
    const uint8_t* c = Device().GetCurrentImmediateVertex().color;
    EXPECT_EQ(255, c[0]);
    EXPECT_EQ(0, c[1]);
    EXPECT_EQ(127, c[2]);
    EXPECT_EQ(255, c[3]);

    ConsoleCapture console;
    Device().ImmediateTexCoord(3, 0.5f, 0.25f, 1.0f);
    // Unit 8 is out of range: it is reported on the console, and the coordinates stored for unit 3
    // must stay as they are.
    Device().ImmediateTexCoord(8, 9.0f, 9.0f, 9.0f);
    EXPECT_TRUE(console.Contains("Invalid unit for texcoord"));
    EXPECT_EQ(0.5f, Device().GetCurrentImmediateVertex().texCoords[3][0]);
}

TEST_F(GLES20DeviceTest, ImmediateBatchesSplitAtAPrimitiveBoundary)
{
    struct Case
    {
        GfxPrimitiveType type;
        int vertices;
        int drawnFirst;
        int primitivesFirst;
    };
    // Each vertex count is one more than a whole number of primitives. For triangles, 2047
    // vertices give 682 * 3 = 2046 drawn and one left over; for quads, 2045 give 511 * 4 = 2044,
    // counted as 1022 triangles.
    const Case cases[] = {
        {kPrimitiveTriangles, 2047, 2046, 682},
        {kPrimitiveQuads, 2045, 2044, 1022},
    };
    for (const Case& c : cases)
    {
        Device().ResetFrameStats();
        Device().ImmediateBegin(c.type);
        // One vertex short of the limit nothing may be drawn yet; the single vertex added after
        // the loop triggers the draw.
        for (int i = 0; i < c.vertices - 1; ++i)
            Device().ImmediateVertex(0, 0, 0);
        EXPECT_EQ(0, Device().GetFrameStats().drawCalls);
        Device().ImmediateVertex(0, 0, 0);
        EXPECT_EQ(1, Device().GetFrameStats().drawCalls);
        EXPECT_EQ(c.drawnFirst, Device().GetFrameStats().vertices);
        EXPECT_EQ(c.primitivesFirst, Device().GetFrameStats().triangles);
        // The vertex left over is kept as the start of the next batch, so a long run of primitives
        // is not broken at the split.
        EXPECT_EQ(1, Device().GetImmediateVertexCount());
        Device().ImmediateEnd();
        // ImmediateEnd empties the batch, even though one vertex cannot form a primitive.
        EXPECT_EQ(0, Device().GetImmediateVertexCount());
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(GLES20DeviceTest, TrilinearWithoutMipmapsFiltersBilinear)
{
    struct Case
    {
        FilterMode filter;
        bool mips;
        GLint min, mag;
    };
    // With mipmaps, bilinear takes the nearest level and trilinear blends two. Without them, a
    // mipmap filter would leave the texture incomplete and it would sample as black, so the
    // minifying filter must be a plain one. Magnification does not use mipmaps at all.
    const Case cases[] = {
        {kTexFilterTrilinear, false, GL_LINEAR, GL_LINEAR},
        {kTexFilterTrilinear, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {kTexFilterBilinear, true, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
        {kTexFilterNearest, true, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
        {kTexFilterNearest, false, GL_NEAREST, GL_NEAREST},
    };
    for (const Case& c : cases)
    {
        const int id = GfxDevice::CreateTextureID();
        Device().SetTextureParams(id, kTexDim2D, c.filter, kTexWrapClamp, 1, c.mips, 0.0f);
        GLint min = 0, mag = 0, wrap = 0;
        // These queries read the texture bound to the active unit, so they rely on
        // SetTextureParams leaving its texture bound.
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(c.min, min);
        EXPECT_EQ(c.mag, mag);
        EXPECT_EQ(GL_CLAMP_TO_EDGE, wrap);
        Device().DeleteTexture(id);
    }
}

TEST_F(GLES20DeviceTest, DeletingATextureBoundOnTwoUnitsForgetsBothUnits)
{
    const int id = GfxDevice::CreateTextureID();
    Device().SetTextureParams(id, kTexDim2D, kTexFilterBilinear, kTexWrapRepeat, 1, false, 0.0f);
    Device().SetTexture(kShaderFragment, 0, 0, id, kTexDim2D, 0.0f);
    Device().SetTexture(kShaderFragment, 1, 1, id, kTexDim2D, 0.0f);
    GLCallCounter counter;
    Device().SetTexture(kShaderFragment, 0, 0, id, kTexDim2D, 0.0f);
    Device().SetTexture(kShaderFragment, 1, 1, id, kTexDim2D, 0.0f);
    // Both units remember the texture, so setting it again sends nothing. This is the memory that
    // the deletion below has to clear.
    EXPECT_EQ(0, counter.Calls());

    Device().DeleteTexture(id);
    EXPECT_EQ(0u, GfxDevice::GetNativeTexture(id));
    // GL hands the freed name out again: without the reset the units would think it bound.
    Device().SetTextureParams(id, kTexDim2D, kTexFilterBilinear, kTexWrapRepeat, 1, false, 0.0f);
    counter.Reset();
    // Unit 1 is the second of the two, so a deletion that stopped at the first unit it found would
    // fail here.
    Device().SetTexture(kShaderFragment, 1, 1, id, kTexDim2D, 0.0f);
    EXPECT_EQ(1, counter.Calls("BindTexture"));
    // GL reports the binding of the active unit, which is the one just set.
    EXPECT_EQ(GLint(GfxDevice::GetNativeTexture(id)), GetInt(GL_TEXTURE_BINDING_2D));
    Device().DeleteTexture(id);

    // An unknown identifier binds nothing.
    counter.Reset();
    Device().SetTexture(kShaderFragment, 2, 2, 999999, kTexDim2D, 0.0f);
    EXPECT_EQ(0, counter.Calls());
}

TEST_F(GLES20DeviceTest, TextureTransformsRecordWhatTexGenNeeds)
{
    const int id = GfxDevice::CreateTextureID();
    Device().SetTextureParams(id, kTexDim2D, kTexFilterBilinear, kTexWrapRepeat, 1, false, 0.0f);
    // The unit needs a texture first, because a transform counts only on a unit in use.
    Device().SetTexture(kShaderFragment, 1, 1, id, kTexDim2D, 0.0f);
    Device().SetTextureTransform(1, kTexDim2D, kTexGenObject, true, nullptr);
    EXPECT_TRUE(Device().IsPositionRequiredForTexGen(1));
    EXPECT_TRUE(Device().IsPositionRequiredForTexGenAny());
    EXPECT_FALSE(Device().IsNormalRequiredForTexGenAny());
    // A new mode replaces the old one on the same unit: object coordinates needed the position,
    // cube reflection needs the normal, and the position flag must go away.
    Device().SetTextureTransform(1, kTexDim2D, kTexGenCubeReflect, true, nullptr);
    EXPECT_FALSE(Device().IsPositionRequiredForTexGenAny());
    EXPECT_TRUE(Device().IsNormalRequiredForTexGen(1));
    // A unit beyond those in use answers false.
    Device().SetTextureTransform(5, kTexDim2D, kTexGenObject, true, nullptr);
    EXPECT_FALSE(Device().IsPositionRequiredForTexGen(5));
    Device().DeleteTexture(id);
}

TEST_F(GLES20DeviceTest, MaterialStoresOpaqueColoursAndShininessOutOf128)
{
    const float color[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const float shininess[] = {0.5f, -1.0f, 2.0f};
    // The input is clamped to 0..1 and then multiplied by 128: 0.5 gives 64, -1 gives 0 and 2
    // gives 128.
    const float expected[] = {64.0f, 0.0f, 128.0f};
    for (int i = 0; i < 3; ++i)
    {
        Device().SetMaterial(color, color, color, color, shininess[i]);
        EXPECT_EQ(expected[i], Device().GetMaterialShininess());
    }
    // The alpha passed in was 0.4 but is stored as 1, while the colour channels keep their values.
    EXPECT_EQ(1.0f, Device().GetMaterialAmbient()[3]);
    EXPECT_EQ(0.1f, Device().GetMaterialAmbient()[0]);
}

TEST_F(GLES20DeviceTest, ScissorAndViewportReachGL)
{
    Device().SetViewport(1, 2, 30, 40);
    Device().SetScissorRect(4, 5, 6, 7);
    EXPECT_TRUE(Device().IsScissorEnabled());
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(4, box[0]);
    EXPECT_EQ(7, box[3]);
    int viewport[4];
    Device().GetViewport(viewport);
    EXPECT_EQ(30, viewport[2]);
    Device().DisableScissor();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(Device().IsScissorEnabled());
}

TEST_F(GLES20DeviceTest, ThreeDimensionalUploadsAreRefused)
{
    ConsoleCapture console;
    // The refusal shows only as a console message; the call hands back no result to test.
    Device().UploadTexture3D();
    EXPECT_TRUE(console.Contains("3D textures are not supported by OpenGLES!"));
}

TEST_F(GLES20DeviceTest, FrameBeginClearsTheScreenOnlyWhenTheGPUAsksForIt)
{
    for (bool clears : {false, true})
    {
        // Has to come before MakeDevice, which builds the device that runs this round.
        gGraphicsCaps.clearsRenderTargetsOnBind = clears;
        MakeDevice();
        // The green is painted with direct GL calls, behind the device's back. If it is still
        // there after BeginFrame, the device did not clear; if it did, the pixel is opaque black.
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Device().BeginFrame();
        EXPECT_TRUE(Device().IsInsideFrame());
        EXPECT_EQ(clears ? (Pixel{0, 0, 0, 255}) : (Pixel{0, 255, 0, 255}), ReadPixel(5, 5)) << clears;
        Device().EndFrame();
        EXPECT_FALSE(Device().IsInsideFrame());
    }
}

TEST_F(GLES20DeviceTest, ScreenshotReadsTheBoundFramebuffer)
{
    Device().Clear(kGfxClearColor, kRed, 1.0f, 0);
    uint8_t pixels[4 * 4 * 4];
    // The filler 7 is neither of the expected values, so a byte that the capture did not write
    // fails the check.
    std::memset(pixels, 7, sizeof(pixels));
    ASSERT_TRUE(Device().CaptureScreenshot(0, 0, 4, 4, pixels));
    for (int i = 0; i < 16; ++i)
    {
        // Four bytes per pixel: offset 0 is red and offset 1 is green.
        EXPECT_EQ(255, pixels[i * 4]);
        EXPECT_EQ(0, pixels[i * 4 + 1]);
    }
}

TEST_F(GLES20DeviceTest, PresentHandsTheFrameToTheShell)
{
    static int presents = 0;
    // Reset by hand because a static keeps its count when the test is repeated in the same
    // process. It is static so that the hook can be a lambda without captures.
    presents = 0;
    GfxDevice::SetPresentHook([] { ++presents; });
    Device().PresentFrame();
    // Removing the hook keeps it from later tests too. The second present must then do without
    // one, so the count stays at 1.
    GfxDevice::SetPresentHook(nullptr);
    Device().PresentFrame();
    EXPECT_EQ(1, presents);
}

TEST_F(GLES20DeviceTest, StencilFacesAreSetApartOnlyWithTwoSidedStencil)
{
    GfxStencilState desc;
    desc.stencilEnable = 1;
    desc.readMask = 0x0F;
    desc.writeMask = 0xF0;
    // The two faces get different functions and pass operations, so a mix-up between them shows in
    // the queries below.
    desc.stencilFuncFront = kFuncEqual;
    desc.stencilFuncBack = kFuncGreater;
    desc.stencilPassOpBack = kStencilOpInvert;
    for (bool twoSided : {true, false})
    {
        gGraphicsCaps.hasTwoSidedStencil = twoSided;
        MakeDevice();
        Device().SetStencilState(Device().CreateStencilState(desc), 5);
        EXPECT_EQ(GL_EQUAL, GetInt(GL_STENCIL_FUNC));
        // A single-sided set reaches both faces.
        EXPECT_EQ(twoSided ? GL_GREATER : GL_EQUAL, GetInt(GL_STENCIL_BACK_FUNC)) << twoSided;
        // In the single-sided round the back face takes the front's settings: GL_EQUAL in place of
        // GL_GREATER, and GL_KEEP, the front's default, in place of GL_INVERT.
        EXPECT_EQ(twoSided ? GL_INVERT : GL_KEEP, GetInt(GL_STENCIL_BACK_PASS_DEPTH_PASS)) << twoSided;
        // The reference value and the masks have no separate back version in the description, so
        // they are the same in both rounds.
        EXPECT_EQ(5, GetInt(GL_STENCIL_BACK_REF));
        EXPECT_EQ(0x0F, GetInt(GL_STENCIL_VALUE_MASK));
        EXPECT_EQ(0xF0, GetInt(GL_STENCIL_WRITEMASK));
    }
}
