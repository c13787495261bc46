#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
class ShadowMapMathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = gGraphicsCaps;
        gGraphicsCaps.videoMemoryMB = 256.0f;
        gGraphicsCaps.maxRenderTextureSize = 8192;
        gGraphicsCaps.maxCubeMapSize = 8192;
        gGraphicsCaps.hasRenderToCubemap = true;
        gGraphicsCaps.hasNativeShadowMap = false;
        gGraphicsCaps.hasNativeDepthTexture = true;
    }
    void TearDown() override { gGraphicsCaps = m_Saved; }
    GfxCaps m_Saved;
};
}  // namespace

// Four cascades between 0.3 and 150 split at 1/15, 3/15 and 7/15 of the range, two at 1/3;
// the entries past the count go on by a factor of 1.1.
TEST_F(ShadowMapMathTest, CascadeSplitDistances)
{
    struct Case
    {
        int count;
        float distances[5];
        float fractions[5];
    };
    const Case cases[] = {
        {4, {0.3f, 10.28f, 30.24f, 70.16f, 150.0f}, {0.0f, 1.0f / 15.0f, 0.2f, 7.0f / 15.0f, 1.0f}},
        {2, {0.3f, 50.2f, 150.0f, 165.0f, 181.5f}, {0.0f, 1.0f / 3.0f, 1.0f, 1.1f, 1.21f}},
        {1, {0.3f, 150.0f, 165.0f, 181.5f, 199.65f}, {0.0f, 1.0f, 1.1f, 1.21f, 1.331f}},
    };
    for (const Case& c : cases)
    {
        float d[5] = {}, f[5] = {};
        ComputeCascadeSplitDistances(0.3f, 150.0f, c.count, d, f);
        ExtendCascadeSplits(c.count, d, f);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(c.distances[i], d[i], 1e-3f) << c.count << " cascades, distance " << i;
            EXPECT_NEAR(c.fractions[i], f[i], 1e-6f) << c.count << " cascades, fraction " << i;
        }
    }
    // The quality settings offer 1, 2 and 4: the rest clamp.
    const int clamps[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {64, 4}, {-3, 1}};
    for (const auto& c : clamps)
        EXPECT_EQ(c[1], ClampShadowCascadeCount(c[0])) << c[0];
}

// Map sizes by light kind, viewport, screen rectangle, resolution shift and video memory.
TEST_F(ShadowMapMathTest, ShadowMapSizes)
{
    struct Case
    {
        const char* what;
        int type;
        float w, h, rw, rh;
        int cascades, shift;
        float videoMB;
        int width, height, format;
    };
    const Case cases[] = {
        // 3.8 × 960 = 3648 → 4096, shifted to 2048, within the 2048 of small memory.
        {"directional 640 x 960", kLightDirectional, 640, 960, 1, 1, 1, 1, 256, 2048, 2048, kRTFormatDepth},
        {"two cascades side by side", kLightDirectional, 640, 960, 1, 1, 2, 1, 256, 2048, 1024, kRTFormatDepth},
        {"no shift: capped at 2048", kLightDirectional, 640, 960, 1, 1, 1, 0, 256, 2048, 2048, kRTFormatDepth},
        {"480 MB: capped at 4096", kLightDirectional, 640, 960, 1, 1, 1, 0, 480, 4096, 4096, kRTFormatDepth},
        {"shifted below 32", kLightDirectional, 4, 4, 1, 1, 1, 3, 256, 32, 32, kRTFormatDepth},
        // 2 × max(0.25 × 1024, 0.25 × 768) = 512.
        {"spot quarter of 1024 x 768", kLightSpot, 1024, 768, 0.25f, 0.25f, 1, 0, 256, 512, 512, kRTFormatDepth},
        {"spot shifted", kLightSpot, 1024, 768, 0.25f, 0.25f, 1, 2, 256, 128, 128, kRTFormatDepth},
        {"spot capped at 1024", kLightSpot, 1024, 768, 1, 1, 1, 0, 256, 1024, 1024, kRTFormatDepth},
        {"spot at least 16", kLightSpot, 1024, 768, 0.001f, 0.001f, 1, 0, 256, 16, 16, kRTFormatDepth},
        {"point cube", kLightPoint, 1024, 768, 0.25f, 0.25f, 1, 0, 256, 256, 256, kRTFormatARGB32},
        {"point capped at 512", kLightPoint, 1024, 768, 1, 1, 1, 0, 256, 512, 512, kRTFormatARGB32},
        {"point capped at 1024 with 480 MB", kLightPoint, 2048, 2048, 1, 1, 1, 0, 512, 1024, 1024, kRTFormatARGB32},
        {"other kinds 128", 3, 1024, 768, 1, 1, 1, 3, 256, 128, 128, kRTFormatDepth},
    };
    for (const Case& c : cases)
    {
        gGraphicsCaps.videoMemoryMB = c.videoMB;
        ShadowMapFormat format;
        ASSERT_TRUE(ComputeShadowMapFormat(c.type, c.w, c.h, c.rw, c.rh, c.cascades, c.shift, format)) << c.what;
        EXPECT_EQ(c.width, format.width) << c.what;
        EXPECT_EQ(c.height, format.height) << c.what;
        EXPECT_EQ(c.format, format.colorFormat) << c.what;
        EXPECT_EQ(c.type == kLightPoint, format.cube) << c.what;
    }
    // The device's largest render texture caps spot and directional maps; without cube
    // render targets a point light has no map.
    gGraphicsCaps.videoMemoryMB = 256;
    gGraphicsCaps.maxRenderTextureSize = 1024;
    ShadowMapFormat format;
    ASSERT_TRUE(ComputeShadowMapFormat(kLightDirectional, 640, 960, 1, 1, 1, 0, format));
    EXPECT_EQ(1024, format.width);
    gGraphicsCaps.hasRenderToCubemap = false;
    EXPECT_FALSE(ComputeShadowMapFormat(kLightPoint, 640, 960, 1, 1, 1, 0, format));
    // Native shadow maps pick their format, except for spot lights on devices that avoid them.
    gGraphicsCaps.hasNativeShadowMap = true;
    ASSERT_TRUE(ComputeShadowMapFormat(kLightDirectional, 640, 960, 1, 1, 1, 0, format));
    EXPECT_EQ(kRTFormatShadowMap, format.colorFormat);
    gGraphicsCaps.avoidsNativeShadowMapsForSpot = true;
    ASSERT_TRUE(ComputeShadowMapFormat(kLightSpot, 640, 960, 1, 1, 1, 0, format));
    EXPECT_EQ(kRTFormatDepth, format.colorFormat);
}

// The budget is 30 percent of the video memory left; the map halves until it fits, stopping
// after the halving that began below 10 pixels, and is none below 5 — with a zero or negative
// budget too.
TEST_F(ShadowMapMathTest, MemoryBudgetHalvesTheMapDownToNone)
{
    EXPECT_EQ(int(0.3 * 256 * 1024), ComputeShadowMapBudgetKB(256.0f, 0));
    EXPECT_EQ(int(0.3 * (256 * 1024 - 1024)), ComputeShadowMapBudgetKB(256.0f, 1024 * 1024));
    EXPECT_GT(0, ComputeShadowMapBudgetKB(1.0f, int64_t(4) * 1024 * 1024));

    struct Case
    {
        int budgetKB;
        int width, height;
        bool made;
    };
    // A depth map is its 16-bit depth texture: a 2048 × 2048 one takes 8192 KB.
    const Case cases[] = {
        {1 << 20, 2048, 2048, true},  // room enough
        {8192, 1024, 1024, true},     // exactly the budget does not fit: one halving
        {2049, 1024, 1024, true},     // 2048 KB fits
        {2048, 512, 512, true},
        {1, 16, 16, true},            // 512 bytes count as 0 KB
        {0, 4, 4, false},             // nothing fits: the halving stops after 8 → 4
        {-100, 4, 4, false},
    };
    for (const Case& c : cases)
    {
        ShadowMapFormat f;
        f.width = f.height = 2048;
        f.colorFormat = kRTFormatDepth;
        EXPECT_EQ(c.made, FitShadowMapToBudget(f, c.budgetKB)) << c.budgetKB;
        EXPECT_EQ(c.width, f.width) << c.budgetKB;
        EXPECT_EQ(c.height, f.height) << c.budgetKB;
    }
    // A wide map stops by its narrow side.
    ShadowMapFormat wide;
    wide.width = 2048;
    wide.height = 16;
    wide.colorFormat = kRTFormatDepth;
    EXPECT_FALSE(FitShadowMapToBudget(wide, 0));
    EXPECT_EQ(512, wide.width);
    EXPECT_EQ(4, wide.height);
}

// Depth keys take 14 bits of the clip depth: 0 before the near plane and for NaN, 16383
// beyond the far plane and for huge values.
TEST(ShadowMapKeys, DepthKeysClampBeforeTheConversion)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float z;
        uint32_t key;
    } cases[] = {{-0.5f, 0u}, {0.0f, 0u}, {nan, 0u}, {-inf, 0u}, {0.5f, 8191u}, {1.0f, 16383u}, {1.5f, 16383u},
                 {1e30f, 16383u}, {inf, 16383u}};
    for (const auto& c : cases)
        EXPECT_EQ(c.key, ComputeShadowDepthKey(c.z)) << c.z;
}
