#include <gtest/gtest.h>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"

// "_LightTextureB0", which the render settings bind, has a texel-size companion among the
// device's built-in vectors. The global sheet outlives devices: a slot set after the device was
// replaced writes the current device's vector, never the old device's memory.
TEST_F(LightTest, GlobalSlotTexelSizeGoesToTheCurrentDevice)
{
    const FastPropertyName slot("_LightTextureB0");
    const int texel = FindBuiltinVectorParam("_LightTextureB0_TexelSize");
    ASSERT_GE(texel, 0);
    Texture2D* wide = MakeTexture2D(8, 4);
    Texture2D* tall = MakeTexture2D(2, 16);
    auto expectTexel = [&](GfxDevice& d, float x, float y, float w, float h, const char* what) {
        const float* v = d.GetBuiltinParamValues().vectors[texel];
        EXPECT_FLOAT_EQ(x, v[0]) << what;
        EXPECT_FLOAT_EQ(y, v[1]) << what;
        EXPECT_FLOAT_EQ(w, v[2]) << what;
        EXPECT_FLOAT_EQ(h, v[3]) << what;
    };

    Glazework::GetGlobalProperties().SetTexture(slot, wide);
    expectTexel(device, 0.125f, 0.25f, 8, 4, "first device");
    {
        LightRecordingDevice replacement;
        SetGfxDevice(&replacement);
        Glazework::GetGlobalProperties().SetTexture(slot, tall);
        expectTexel(replacement, 0.5f, 0.0625f, 2, 16, "replacement");
        expectTexel(device, 0.125f, 0.25f, 8, 4, "the replaced device is left alone");
        SetGfxDevice(&device);
    }
    Glazework::GetGlobalProperties().SetTexture(slot, wide);
    expectTexel(device, 0.125f, 0.25f, 8, 4, "back on the first device");
}
