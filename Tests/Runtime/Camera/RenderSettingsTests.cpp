/*
 * Checks render settings by their effects outside the object: fog is read back from the device's
 * built-in shader vectors and the global fog mode, ambient light from the values recorded by the
 * test device, and cookie and halo behaviour through small stubs. The fixture's MakeRenderSettings
 * supplies an object with reset values, which the expected numbers rely on. Fog state, the colour
 * space, the resource lookup and the light-effects pointer live outside the settings object, so
 * tests that change them often put them back at the end.
 */
#include <cmath>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"

namespace
{
    // Reads the first component of a built-in vector. The name has to be a built-in parameter,
    // because its index goes into the vectors array unchecked.
    float FogValue(const char* name)
    {
        FastPropertyName p(name);
        return GetGfxDevice().GetBuiltinParamValues().vectors[p.BuiltinIndex()][0];
    }

    // The object handed out for the one query Lookup accepts; null plays the part of a missing
    // resource.
    Object* gLookupAnswer = nullptr;
    int gLookups = 0;
    Object* Lookup(int classID, const char* name)
    {
        // Counted before the match, so queries that find nothing count as well.
        ++gLookups;
        return classID == ClassID_Texture2D && std::string(name) == "Soft.psd" ? gLookupAnswer : nullptr;
    }
}

TEST_F(LightTest, FogValuesFollowTheFogSwitch)
{
    RenderSettings& settings = MakeRenderSettings();
    settings.SetLinearFogStart(5.0f);
    settings.SetLinearFogEnd(50.0f);
    settings.SetFogDensity(0.25f);
    settings.SetFogMode(1);

    struct Case
    {
        bool fog;
        int mode;
        float start, end, density;
    };
    // The off row comes first although 5, 50 and 0.25 are already stored: the device must then get
    // the neutral values 10000, 20000 and 0. The on row shows that the stored values survived
    // being switched off.
    const Case cases[] = {{false, 0, 10000.0f, 20000.0f, 0.0f}, {true, 1, 5.0f, 50.0f, 0.25f}};
    for (const Case& c : cases)
    {
        settings.SetUseFog(c.fog);
        EXPECT_EQ(c.mode, Glazework::g_GlobalFogMode) << c.fog;
        EXPECT_EQ(c.start, FogValue("vireo_FogStart")) << c.fog;
        EXPECT_EQ(c.end, FogValue("vireo_FogEnd")) << c.fog;
        EXPECT_EQ(c.density, FogValue("vireo_FogDensity")) << c.fog;
    }
    // Puts the global fog mode back to 0, so later tests do not start with fog on.
    settings.SetUseFog(false);
}

TEST_F(LightTest, FogColourIsLinearisedInLinearSpace)
{
    RenderSettings& settings = MakeRenderSettings();
    SetActiveColorSpace(1);
    settings.ApplyFog();
    FastPropertyName p("vireo_FogColor");
    const float* c = GetGfxDevice().GetBuiltinParamValues().vectors[p.BuiltinIndex()];
    // The reset fog colour is 0.5 grey, and the sRGB curve gives ((0.5 + 0.055) / 1.055)^2.4 =
    // 0.21404. Alpha is not converted and stays 1.
    EXPECT_NEAR(0.21404114f, c[0], 1e-6f);
    EXPECT_EQ(1.0f, c[3]);
}

TEST_F(LightTest, SettingTheAmbientLightReappliesTheFog)
{
    RenderSettings& settings = MakeRenderSettings();
    settings.ApplyFog();
    EXPECT_EQ(10000.0f, FogValue("vireo_FogStart"));
    // Stored without applying, as loading does.
    std::vector<UInt8> bytes = WriteLightObject(settings);
    RenderSettings& other = MakeRenderSettings();
    // The fog switch is the first field in the stream, so changing byte 0 turns fog on in the
    // loaded copy and leaves the other fields at their reset values.
    bytes[0] = 1;  // m_Fog
    ASSERT_TRUE(ReadLightObject(other, bytes));
    EXPECT_EQ(10000.0f, FogValue("vireo_FogStart"));
    other.SetAmbientLight(ColorRGBAf(0.3f, 0.3f, 0.3f, 1.0f));
    // The ambient setter pushed the loaded fog state to the device: the reset range 0 to 300 and
    // the reset mode 3 replace the neutral values.
    EXPECT_EQ(0.0f, FogValue("vireo_FogStart"));
    EXPECT_EQ(300.0f, FogValue("vireo_FogEnd"));
    EXPECT_EQ(3, Glazework::g_GlobalFogMode);
    EXPECT_EQ(ColorRGBAf(0.3f, 0.3f, 0.3f, 1.0f), other.GetAmbientLight());
    // Fog is still on in the second object, so the global mode is reset by hand.
    Glazework::g_GlobalFogMode = 0;
    Object::DestroyObject(&settings);
}

TEST_F(LightTest, RenderSettingsResetAndClamps)
{
    RenderSettings& settings = MakeRenderSettings();
    EXPECT_FALSE(settings.GetUseFog());
    EXPECT_EQ(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), settings.GetFogColor());
    EXPECT_EQ(3, settings.GetFogMode());
    EXPECT_EQ(0.01f, settings.GetFogDensity());
    EXPECT_EQ(0.0f, settings.GetLinearFogStart());
    EXPECT_EQ(300.0f, settings.GetLinearFogEnd());
    EXPECT_EQ(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f), settings.GetAmbientLight());
    EXPECT_EQ(0.5f, settings.GetHaloStrength());
    EXPECT_EQ(1.0f, settings.GetFlareStrength());

    settings.SetFogDensity(2.0f);
    settings.SetHaloStrength(-1.0f);
    // Pulls values to the nearest limit: density 2 becomes 1 and halo strength -1 becomes 0.
    settings.CheckConsistency();
    EXPECT_EQ(1.0f, settings.GetFogDensity());
    EXPECT_EQ(0.0f, settings.GetHaloStrength());
}

TEST_F(LightTest, FogAmount)
{
    RenderSettings& settings = MakeRenderSettings();
    settings.SetFogDensity(0.1f);
    EXPECT_EQ(0.0f, settings.FogAmountAt(10.0f)) << "fog off";
    settings.SetUseFog(true);
    // Density 0.1 times distance 10 is 1, which gives 1 - 1/e = 0.632 for an exponential and a
    // squared exponential falloff alike.
    EXPECT_NEAR(0.63212056f, settings.FogAmountAt(10.0f), 1e-6f);
    settings.SetUseFog(false);
}

TEST_F(LightTest, SetupAmbientHalvesTheWorkingSpaceAmbient)
{
    RenderSettings& settings = MakeRenderSettings();
    settings.SetupAmbient();
    ASSERT_EQ(4u, device.ambient.size());
    // The reset ambient of 0.2 is halved to 0.1, and its alpha of 1 to 0.5.
    EXPECT_NEAR(0.1f, device.ambient[0], 1e-7f);
    EXPECT_NEAR(0.1f, device.ambient[2], 1e-7f);
    EXPECT_NEAR(0.5f, device.ambient[3], 1e-7f);

    SetActiveColorSpace(1);
    settings.SetupAmbient();
    // In linear space 0.2 is converted first, to 0.0331, and then halved. Alpha skips the
    // conversion but is still halved.
    EXPECT_NEAR(0.016552383f, device.ambient[0], 1e-6f);
    EXPECT_NEAR(0.5f, device.ambient[3], 1e-7f) << "alpha as is";
}

TEST_F(LightTest, OldAmbientFieldNameIsAccepted)
{
    const TranslationNameRegistry* registry = GetTranslationNameRegistry();
    ASSERT_NE(nullptr, registry);
    // The key is the class name with the current field name; the value is the set of older names
    // accepted for it.
    const auto found = registry->fieldRenames.find(std::make_pair("RenderSettings", "m_AmbientLight"));
    ASSERT_NE(registry->fieldRenames.end(), found);
    EXPECT_EQ(1u, found->second.count("m_Ambient"));
}

TEST_F(LightTest, RenderSettingsTypeTreeAndRoundTrip)
{
    RenderSettings& settings = MakeRenderSettings();
    // Compared in order with types and flags, so a reordered, renamed or retyped field shows up
    // here.
    const std::vector<std::string> expected = {
        "m_Fog bool 0x4800",
        "m_FogColor ColorRGBA 0x200800",
        "m_FogMode int 0x800",
        "m_FogDensity float 0x800",
        "m_LinearFogStart float 0x800",
        "m_LinearFogEnd float 0x800",
        "m_AmbientLight ColorRGBA 0x200800",
        "m_SkyboxMaterial PPtr<Material> 0x800",
        "m_HaloStrength float",
        "m_FlareStrength float",
        "m_HaloTexture PPtr<Texture2D>",
        "m_SpotCookie PPtr<Texture2D>",
    };
    EXPECT_EQ(expected, OwnFieldLines(settings, 0));

    // The values checked after the round trip differ from the reset ones, so a field that was not
    // transferred cannot pass by keeping its default.
    Texture2D* halo = MakeTexture2D(8, 8);
    settings.SetUseFog(true);
    settings.SetFogColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    settings.SetFogMode(2);
    settings.SetAmbientLight(ColorRGBAf(0.7f, 0.6f, 0.5f, 1.0f));
    settings.SetSkyboxMaterialInstanceID(1234);
    settings.SetFlareStrength(0.25f);
    settings.SetHaloTexture(halo);
    // After the ambient colour come 8 bytes for the skybox reference, 8 for the two strengths and
    // 16 for the two texture references, 84 bytes in all.
    const std::vector<UInt8> bytes = WriteLightObject(settings);
    // The bool padded to 4, 4 + 4 floats, an int, 3 floats, 4 floats, three references, 2 floats.
    EXPECT_EQ(4u + 16 + 4 + 12 + 16 + 8 + 8 + 16, bytes.size());

    RenderSettings* copy = static_cast<RenderSettings*>(Track(Object::CreateObjectOfClass(ClassID_RenderSettings, 0, kMemManager, kCreateObjectDefault)));
    ASSERT_TRUE(ReadLightObject(*copy, bytes));
    EXPECT_TRUE(copy->GetUseFog());
    EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), copy->GetFogColor());
    EXPECT_EQ(2, copy->GetFogMode());
    EXPECT_EQ(ColorRGBAf(0.7f, 0.6f, 0.5f, 1.0f), copy->GetAmbientLight());
    EXPECT_EQ(1234, copy->GetSkyboxMaterialInstanceID());
    EXPECT_EQ(0.25f, copy->GetFlareStrength());
    EXPECT_EQ(halo, copy->GetHaloTexture());
    settings.SetUseFog(false);
}

TEST_F(LightTest, RenderSettingsExistOnceAskedFor)
{
    ASSERT_EQ(nullptr, GetRenderSettingsPtr());
    RenderSettings& settings = GetRenderSettings();
    EXPECT_EQ(&settings, GetRenderSettingsPtr());
    EXPECT_EQ(&settings, GetManagerFromTable(ManagerContext::kRenderSettings));
    EXPECT_EQ(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f), settings.GetAmbientLight()) << "made with its reset values";
    EXPECT_EQ(&settings, &GetRenderSettings());
    // One entry even after the second GetRenderSettings call, so the object was awakened once.
    EXPECT_EQ(std::vector<int>{0}, device.disabledFrom) << "awakening disables the device lights";
}

TEST_F(LightTest, DefaultSpotCookieIsTheOwnOneElseTheBuiltInOne)
{
    Texture2D* builtin = MakeTexture2D(16, 16);
    Texture2D* own = MakeTexture2D(32, 32);
    gLookups = 0;
    gLookupAnswer = nullptr;
    SetRenderSettingsResourceLookup(&Lookup);
    RenderSettings& settings = MakeRenderSettings();

    EXPECT_EQ(nullptr, settings.GetDefaultSpotCookie()) << "neither exists";
    EXPECT_EQ(nullptr, MakeLight(kLightSpot).GetLightTexture()) << "a spot light without a texture";

    gLookupAnswer = builtin;
    EXPECT_EQ(builtin, settings.GetDefaultSpotCookie()) << "looked up again while not found";
    // Taken after the first hit; the next call must leave the count alone.
    const int lookups = gLookups;
    EXPECT_EQ(builtin, settings.GetDefaultSpotCookie());
    EXPECT_EQ(lookups, gLookups) << "remembered once found";
    EXPECT_EQ(builtin, MakeLight(kLightSpot).GetLightTexture());

    settings.SetSpotCookie(own);
    EXPECT_EQ(own, settings.GetDefaultSpotCookie());
    // This test leaves Lookup installed, so it must not go on answering with a texture made here.
    gLookupAnswer = nullptr;
}

TEST_F(LightTest, AwakeningRenderSettingsRefreshesEveryLightsHalo)
{
    // Keeps the size of the last halo update, which is the light's range times the halo strength.
    struct Effects : ILightEffects
    {
        int AddHalo() override { return 1; }
        void UpdateHalo(int, const Vector3f&, const ColorRGBA32&, float s, UInt32) override { size = s; }
        float size = 0.0f;
    } effects;
    SetLightEffects(&effects);
    Light& light = MakeLight(kLightPoint);
    light.SetDrawHalo(true);
    EXPECT_EQ(5.0f, effects.size) << "default strength 0.5 × range 10 without render settings";

    RenderSettings& settings = MakeRenderSettings();
    settings.SetHaloStrength(0.2f);
    settings.AwakeAfterLoad(kDefaultAwakeFromLoad);
    // Strength 0.2 times range 10. The light was not touched, so the new size came from awakening
    // the settings.
    EXPECT_EQ(2.0f, effects.size);

    settings.SetHaloStrength(0.1f);
    settings.AwakeAfterLoad(AwakeFromLoadMode(1));
    // A refresh would have given 0.1 × 10 = 1.
    EXPECT_EQ(2.0f, effects.size) << "bit 0 of the mode skips the lights";
    // The effects object is local, so the global pointer has to be cleared before it goes out of
    // scope.
    SetLightEffects(nullptr);
}
