/*
 * Checks which shadow shader keywords are on after clearing them and after selecting them for a
 * light, and when soft shadows count as enabled. The code under test reads process-wide state: the
 * device caps, the enabled keyword set and a quality source callback. The fixture saves the caps
 * and keywords, installs its own quality source and puts things back afterwards, so a test can
 * overwrite these globals freely. Each table row writes its inputs to the globals first, then
 * makes the call and compares the outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
LightingQuality gQuality;
// Returns the global by value at each call, so a test only has to change gQuality and the next
// query sees it, without registering the source again.
LightingQuality CurrentQuality() { return gQuality; }

// Owns the caps, the keyword set and the quality source for one test.
class ShadowKeywordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = gGraphicsCaps;
        m_SavedKeywords = g_ShaderKeywords;
        // The global outlives a single test, so it goes back to default settings here; otherwise
        // values from the last table row of an earlier test would leak in.
        gQuality = LightingQuality();
        SetLightingQualitySource(&CurrentQuality);
    }
    void TearDown() override
    {
        SetLightingQualitySource(nullptr);
        g_ShaderKeywords = m_SavedKeywords;
        gGraphicsCaps = m_SavedCaps;
    }
    // The shadow keywords that are on, in registry order, joined by spaces.
    static std::string OnKeywords()
    {
        // The text is compared exactly, so expected strings must list the names in index order
        // with single spaces. The separator is added only once a name is present, which leaves an
        // empty string when nothing is on.
        std::string on;
        for (int k = 0; k < kShadowKeywordCount; ++k)
            if (g_ShaderKeywords.IsEnabled(ShaderKeywords::GetOrCreate(GetShadowKeywordName(k))))
                on += (on.empty() ? "" : " ") + std::string(GetShadowKeywordName(k));
        return on;
    }

    GfxCaps m_SavedCaps;
    ShaderKeywordSet m_SavedKeywords;
};
}  // namespace

TEST_F(ShadowKeywordsTest, ClearLeavesOnlyShadowsOffAndOtherKeywordsAlone)
{
    const int on = ShaderKeywords::GetOrCreate("LIGHTMAP_ON");
    const int off = ShaderKeywords::GetOrCreate("VERTEXLIGHT_ON");
    // Starting with all on shows that clearing switches the others off; starting with all off
    // shows that it switches SHADOWS_OFF on.
    for (const bool shadowsOn : {true, false})
    {
        for (int k = 0; k < kShadowKeywordCount; ++k)
            if (shadowsOn)
                g_ShaderKeywords.Enable(GetShadowKeywordIndex(k));
            else
                g_ShaderKeywords.Disable(GetShadowKeywordIndex(k));
        // One unrelated keyword is on and one is off, so a clear that wiped or set the whole
        // keyword set would be caught either way.
        g_ShaderKeywords.Enable(on);
        g_ShaderKeywords.Disable(off);
        ClearShadowKeywords();
        EXPECT_EQ("SHADOWS_OFF", OnKeywords());
        EXPECT_TRUE(g_ShaderKeywords.IsEnabled(on));
        EXPECT_FALSE(g_ShaderKeywords.IsEnabled(off));
    }
}

TEST_F(ShadowKeywordsTest, SelectionFollowsLightShadowKindAndDevice)
{
    struct Case
    {
        const char* what;
        int light, shadow;
        bool screenSpace, softAllowed;
        // 1 is stable fit and 0 is close fit. For a directional light with shadow kind 2,
        // projection 1 and native maps, the row expects SOFT from the kind, SPLIT_SPHERES from the
        // projection and NATIVE from the caps.
        int projection;
        bool native, collects, spotAvoidsNative;
        const char* on;
    } cases[] = {
        {"point, soft, stable fit", kLightPoint, 2, false, true, 1, true, false, false, "SHADOWS_CUBE SHADOWS_SOFT"},
        {"directional, hard, collected, stable fit", kLightDirectional, 1, true, true, 1, false, false, false,
         "SHADOWS_SCREEN SHADOWS_SPLIT_SPHERES"},
        {"collected on a native device that does not collect", kLightDirectional, 1, true, true, 0, true, false, false,
         "SHADOWS_SCREEN SHADOWS_NATIVE"},
        {"collected on a device that collects", kLightDirectional, 1, true, true, 0, true, true, false, "SHADOWS_SCREEN"},
        {"shadow kind 3 is never soft", kLightSpot, 3, false, true, 1, false, false, false, "SHADOWS_DEPTH"},
        {"soft not allowed", kLightSpot, 2, false, false, 1, false, false, false, "SHADOWS_DEPTH"},
        {"directional map, soft, stable fit, native", kLightDirectional, 2, false, true, 1, true, false, false,
         "SHADOWS_DEPTH SHADOWS_SOFT SHADOWS_SPLIT_SPHERES SHADOWS_NATIVE"},
        {"directional without shadows: no split spheres", kLightDirectional, 0, false, true, 1, false, false, false,
         "SHADOWS_DEPTH"},
        {"close fit: no split spheres", kLightDirectional, 1, false, true, 0, false, false, false, "SHADOWS_DEPTH"},
        {"spot, native device", kLightSpot, 1, false, true, 1, true, false, false, "SHADOWS_DEPTH SHADOWS_NATIVE"},
        {"spot on a device that avoids native maps for spots", kLightSpot, 1, false, true, 1, true, false, true,
         "SHADOWS_DEPTH"},
        {"point lights never use native maps", kLightPoint, 1, false, true, 1, true, false, false, "SHADOWS_CUBE"},
    };
    for (const Case& c : cases)
    {
        gQuality.shadowProjection = c.projection;
        gGraphicsCaps.hasNativeShadowMap = c.native;
        gGraphicsCaps.hasScreenSpaceShadowCollection = c.collects;
        gGraphicsCaps.avoidsNativeShadowMapsForSpot = c.spotAvoidsNative;
        // Start from everything on, so each keyword the case leaves off was switched off.
        for (int k = 0; k < kShadowKeywordCount; ++k)
            g_ShaderKeywords.Enable(GetShadowKeywordIndex(k));
        SelectShadowKeywords(c.light, c.shadow, c.screenSpace, c.softAllowed);
        EXPECT_EQ(c.on, OnKeywords()) << c.what;
    }
}

TEST_F(ShadowKeywordsTest, SoftShadowsNeedTheQualityLevelAndTheDevice)
{
    // The first row is the only enabled one, and each other row changes a single input from it, so
    // a failure points to the condition that was missed.
    struct Case
    {
        int shadows;
        float distance;
        bool unusable;
        bool enabled;
    } cases[] = {
        {2, 15.0f, false, true}, {1, 15.0f, false, false}, {0, 15.0f, false, false},
        {2, 0.0f, false, false}, {2, 15.0f, true, false},
    };
    for (const Case& c : cases)
    {
        gQuality.shadows = c.shadows;
        gQuality.shadowDistance = c.distance;
        gGraphicsCaps.forcesShadowsOff = c.unusable;
        EXPECT_EQ(c.enabled, AreSoftShadowsEnabled()) << c.shadows << " " << c.distance << " " << c.unusable;
    }
}
