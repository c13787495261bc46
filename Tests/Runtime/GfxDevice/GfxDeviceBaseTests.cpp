/*
 * Checks the parts of the device layer that need no GL context: texture identifiers, name lookups,
 * builtin shader values, buffer registration and the global device. Several of these are
 * process-wide state, so the tests preset a counter, save and restore the caps, or delete the
 * device they made.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

TEST(GfxDeviceBaseTest, TextureIdentifiersStartAt11AndAreNeverReused)
{
    // The preset makes the numbers below independent of identifiers handed out by earlier tests.
    GfxDevice::SetTextureIDCounterForTests(10);
    EXPECT_EQ(11, GfxDevice::CreateTextureID());
    EXPECT_EQ(12, GfxDevice::CreateTextureID());
    GfxDevice::FreeTextureID(12);
    EXPECT_EQ(13, GfxDevice::CreateTextureID());
}

TEST(GfxDeviceBaseTest, TextureIDMapAnswersZeroForUnknownIdentifiers)
{
    const int id = GfxDevice::CreateTextureID();
    EXPECT_EQ(0u, GfxDevice::GetNativeTexture(id));
    GfxDevice::RegisterNativeTexture(id, 77);
    // Registering the same identifier again replaces the native name, so 78 is expected below and
    // not 77.
    GfxDevice::RegisterNativeTexture(id, 78);
    EXPECT_EQ(78u, GfxDevice::GetNativeTexture(id));
    GfxDevice::UnregisterNativeTexture(id);
    EXPECT_EQ(0u, GfxDevice::GetNativeTexture(id));
}

TEST(GfxDeviceBaseTest, ShaderChannelNamesIgnoreCase)
{
    struct Case
    {
        const char* name;
        int channel;
    };
    // Names must match in full: an unknown number or one extra letter gives -1.
    const Case cases[] = {{"vertex", 0}, {"Normal", 1}, {"COLOR", 2}, {"texcoord", 3}, {"texcoord1", 4},
                          {"tangent", 5}, {"Texcoord2", -1}, {"", -1}, {"VERTEXX", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.channel, ShaderChannelFromName(c.name)) << c.name;
}

TEST(GfxDeviceBaseTest, BuiltinValuesStartZeroButTheLightPositionsW)
{
    BuiltinShaderParamValues values;
    for (int v = 0; v < kBuiltinVectorCount; ++v)
        EXPECT_EQ(v >= 8 && v <= 11 ? 1.0f : 0.0f, values.vectors[v][0]) << v;
    EXPECT_EQ(0.0f, values.matrices[0][0]);
}

TEST(GfxDeviceBaseTest, ProgramIndicesTakeOnlyThePerDrawNames)
{
    BuiltinShaderParamIndices indices;
    EXPECT_TRUE(indices.CheckMatrixParam("glstate_matrix_mvp", 3, 4, 4));
    EXPECT_TRUE(indices.CheckMatrixParam("_glesNormalMatrix", 9, 3, 3));
    // A refused name must leave the indices alone; the location of kShaderMatMV is checked for
    // this below.
    EXPECT_FALSE(indices.CheckMatrixParam("vireo_MatrixV", 5, 4, 4));
    EXPECT_EQ(3, indices.mat[kShaderMatMVP].location);
    EXPECT_EQ(9, indices.mat[kShaderMatNormalMatrix].location);
    EXPECT_EQ(3, indices.mat[kShaderMatNormalMatrix].rows);
    EXPECT_EQ(-1, indices.mat[kShaderMatMV].location);
    EXPECT_TRUE(indices.CheckVectorParam("vireo_Scale", 2, 4));
    // The name is one letter too long. Had it matched, the scale location would now be 7 and not
    // 2.
    EXPECT_FALSE(indices.CheckVectorParam("vireo_Scales", 7, 4));
    EXPECT_EQ(2, indices.scale.location);
}

TEST(GfxDeviceBaseTest, NullDeviceRegistersItsBuffersAndSizesRenderTargets)
{
    std::unique_ptr<GfxDevice> device(CreateNullGfxDevice());
    VBO* a = device->CreateVBO();
    VBO* b = device->CreateVBO();
    EXPECT_EQ(2u, device->GetRegisteredVBOCount());
    device->DeleteVBO(a);
    EXPECT_EQ(1u, device->GetRegisteredVBOCount());
    // Runs after the first buffer is gone, so the registry must no longer hold it here.
    device->RecreateAllVBOs();
    device->DeleteVBO(b);
    EXPECT_EQ(0u, device->GetRegisteredVBOCount());

    const GfxCaps saved = gGraphicsCaps;
    gGraphicsCaps.maxRenderTextureSize = 2048;
    // The limit is inclusive and applies to width and height separately.
    EXPECT_TRUE(device->IsRenderTargetSizeSupported(2048, 2048));
    EXPECT_FALSE(device->IsRenderTargetSizeSupported(2049, 16));
    EXPECT_FALSE(device->IsRenderTargetSizeSupported(16, 2049));
    gGraphicsCaps = saved;
}

TEST(GfxDeviceBaseTest, InitializeMakesTheCreatedDeviceGlobal)
{
    // A creator that returns null makes initialization fail and leaves no global device.
    EXPECT_FALSE(InitializeGfxDeviceWith([]() -> GfxDevice* { return nullptr; }, 0));
    EXPECT_FALSE(HasGfxDevice());

    // Static, so that the lambda can assign it without a capture.
    static GfxDevice* made = nullptr;
    ASSERT_TRUE(InitializeGfxDeviceWith([] { return made = CreateNullGfxDevice(); }, 0));
    EXPECT_TRUE(HasGfxDevice());
    EXPECT_EQ(made, &GetGfxDevice());
    // Deleting the device also clears the global one, as the next check shows.
    delete made;
    EXPECT_FALSE(HasGfxDevice());
}
