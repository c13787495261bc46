/*
 * Checks a light from its defaults to its saved bytes, through the LightTest fixture, which makes
 * the objects and records what reaches the device. The tests set values on a light and read back
 * what it derives from them: final colour, texture and keyword, light matrix, device record, halo
 * and flare handles. Others follow its membership in the light manager as it is enabled, disabled,
 * destroyed or loaded. The last three pin the field order, flags and byte layout of the stored
 * form, so a change in the saved fields shows up there.
 */
#include <cmath>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/TypeTreeLines.h"

namespace
{
    // Records what a light asks of the halo and flare managers.
    struct RecordingEffects : ILightEffects
    {
        // Handles start at 1, because a light uses 0 for having no halo. Flare handles below start
        // at 0, because there the empty value is -1.
        int AddHalo() override { return ++halos; }
        void UpdateHalo(int handle, const Vector3f&, const ColorRGBA32& c, float s, UInt32 mask) override
        {
            // Only the latest call is kept, so a test reads the values of the last light that was
            // updated.
            lastHalo = handle, color = c, size = s, layerMask = mask;
        }
        void DeleteHalo(int) override { ++deletedHalos; }
        int AddFlare() override { return flares++; }
        void UpdateFlare(int, Object*, const Vector3f&, bool inf, float, const ColorRGBAf&, UInt32, UInt32 ignore) override
        {
            infinite = inf, ignoreLayers = ignore, ++flareUpdates;
        }
        void DeleteFlare(int) override { ++deletedFlares; }

        int halos = 0, deletedHalos = 0, lastHalo = 0, flares = 0, deletedFlares = 0, flareUpdates = 0;
        ColorRGBA32 color;
        float size = 0.0f;
        UInt32 layerMask = 0, ignoreLayers = 0;
        bool infinite = false;
    };

    // Does the perspective divide by hand: w comes from the bottom row of the matrix. For an
    // affine matrix that row is 0, 0, 0, 1, so w is 1 and the division changes nothing; for a spot
    // light w grows with the distance along z.
    Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
    {
        const Vector3f q = m.MultiplyPoint3(p);
        const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
        return q / w;
    }
}

TEST_F(LightTest, NewLightIsAWhitePointLightOfRangeTenOnEveryLayer)
{
    Light& light = MakeLight(kLightPoint);
    EXPECT_EQ(kLightPoint, light.GetType());
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), light.GetColor());
    EXPECT_EQ(1.0f, light.GetIntensity());
    EXPECT_EQ(10.0f, light.GetRange());
    EXPECT_EQ(30.0f, light.GetSpotAngle());
    EXPECT_EQ(10.0f, light.GetCookieSize());
    EXPECT_EQ(0xFFFFFFFFu, light.GetCullingMask());
    EXPECT_EQ(kLightmappingAuto, light.GetLightmappingMode());
    EXPECT_EQ(kKeywordPoint, light.GetLightKeyword());
    EXPECT_EQ(static_cast<Texture*>(GetBuiltinAttenuationTexture()), light.GetLightTexture());
    // The comparison above would also hold if both sides were null, so this makes sure the
    // built-in texture exists.
    EXPECT_NE(nullptr, light.GetLightTexture());
    const ShadowSettings& s = light.GetShadowSettings();
    EXPECT_EQ(0, s.m_Type);
    EXPECT_EQ(-1, s.m_Resolution);
    EXPECT_EQ(1.0f, s.m_Strength);
    EXPECT_EQ(0.05f, s.m_Bias);
    EXPECT_EQ(4.0f, s.m_Softness);
    EXPECT_EQ(1.0f, s.m_SoftnessFade);
    EXPECT_TRUE(light.IsAddedToManager());
}

TEST_F(LightTest, ThirtyDegreeSpotHasTheHalfAngleCotangentAndSecant)
{
    Light& light = MakeLight(kLightSpot);
    // The default angle is 30 degrees, so the half angle is 15: cot 15° is about 3.73205 and 1 /
    // cos 15° about 1.03528. At 90 degrees the half angle is 45, which gives 1 and the square root
    // of 2. The setter alone must refresh both values, as nothing else is called in between.
    EXPECT_NEAR(3.7320507f, light.GetCotanHalfSpotAngle(), 1e-5f);
    EXPECT_NEAR(1.0352762f, light.GetInvCosHalfSpotAngle(), 1e-6f);
    EXPECT_EQ(kKeywordSpot, light.GetLightKeyword());
    light.SetSpotAngle(90.0f);
    EXPECT_NEAR(1.0f, light.GetCotanHalfSpotAngle(), 1e-6f);
    EXPECT_NEAR(1.4142135f, light.GetInvCosHalfSpotAngle(), 1e-6f);
}

TEST_F(LightTest, IntensityIsClampedToZeroToEight)
{
    // Pairs of input and expected result: one below the range, one above it, one inside, and the
    // upper bound itself, which must stay as it is.
    const float cases[][2] = {{-1.0f, 0.0f}, {20.0f, 8.0f}, {3.5f, 3.5f}, {8.0f, 8.0f}};
    Light& light = MakeLight(kLightPoint);
    for (const auto& c : cases)
    {
        light.SetIntensity(c[0]);
        EXPECT_EQ(c[1], light.GetIntensity()) << c[0];
    }
}

TEST_F(LightTest, FinalColorIsLinearisedInLinearSpaceAndTimesIntensity)
{
    Light& light = MakeLight(kLightPoint);
    SetActiveColorSpace(1);
    // Each channel lands on a different piece of the conversion. Red sits at the end of the
    // straight segment, value / 12.92. Green is on the sRGB curve, where 0.5 becomes about
    // 0.21404. Blue is above 1 and is expected to be neither clamped nor put through that curve,
    // which would give about 4.95, but to be 2 to the power 2.4, about 5.278. Alpha is only
    // multiplied: 0.5 × 2 = 1.
    light.SetColor(ColorRGBAf(0.04045f, 0.5f, 2.0f, 0.5f));
    light.SetIntensity(2.0f);
    const ColorRGBAf& c = light.GetFinalColor();
    EXPECT_NEAR(0.04045f / 12.92f * 2.0f, c.r, 1e-7f);
    EXPECT_NEAR(0.21404114f * 2.0f, c.g, 1e-6f);
    EXPECT_NEAR(5.2780316f * 2.0f, c.b, 1e-5f);
    EXPECT_EQ(1.0f, c.a) << "alpha is never converted";

    SetActiveColorSpace(0);
    // The final colour is a stored result and the colour space is a global, so the light is told
    // to compute again after the switch. In gamma space only the intensity counts: 0.04045 × 2 =
    // 0.0809.
    light.ComputeDerivedValues();
    EXPECT_EQ(ColorRGBAf(0.0809f, 1.0f, 4.0f, 1.0f), light.GetFinalColor());
}

TEST_F(LightTest, CheckConsistencyDropsCookiesOfTheWrongKindAndClampsRanges)
{
    ReportCapture capture;
    Texture2D* flat = MakeTexture2D(64, 64);
    Texture2D* wide = MakeTexture2D(128, 64);
    Texture* cube = MakeCubemap(16);

    struct Case
    {
        const char* what;
        int type;
        Texture* cookie;
        bool kept;
        bool reported;
    };
    // A cookie of the wrong dimension is dropped silently; only a 2D spot cookie that isn't square
    // is reported as well. The same 128 x 64 texture stays on a directional light, so the square
    // rule belongs to spots alone.
    const Case cases[] = {
        {"point with a 2D cookie", kLightPoint, flat, false, false},
        {"point with a cubemap", kLightPoint, cube, true, false},
        {"spot with a cubemap", kLightSpot, cube, false, false},
        {"directional with a cubemap", kLightDirectional, cube, false, false},
        {"square spot cookie", kLightSpot, flat, true, false},
        {"128 x 64 spot cookie", kLightSpot, wide, false, true},
        {"directional with a wide 2D cookie", kLightDirectional, wide, true, false},
    };
    for (const Case& c : cases)
    {
        Light& light = MakeLight(c.type);
        light.SetCookie(c.cookie);
        // Taken after the light is made and its cookie set, so the difference counts only what
        // CheckConsistency reports.
        const size_t before = capture.Count();
        light.CheckConsistency();
        EXPECT_EQ(c.kept, light.GetCookie() == c.cookie) << c.what;
        // An assertion that stops the test, because the lines below read the last report and would
        // fail on an empty list.
        ASSERT_EQ(before + (c.reported ? 1 : 0), capture.Count()) << c.what;
        if (c.reported)
        {
            EXPECT_EQ("Spotlight cookies must be square (width and height must be equal)", capture.Reports().back().message);
            EXPECT_EQ(light.GetInstanceID(), capture.Reports().back().instanceID);
        }
    }

    Light& light = MakeLight(kLightSpot);
    // The setter does not apply the lower limit to the angle: IsValidToRender is tested further
    // down with angles far below 1 degree. The limits come in with CheckConsistency, which moves
    // each value to the nearest bound, here 0 to 1 degree and later 200 to 179.
    light.SetSpotAngle(0.0f);
    light.SetRange(-3.0f);
    light.SetCookieSize(-1.0f);
    light.GetShadowSettingsForWrite().m_Softness = 0.5f;
    light.GetShadowSettingsForWrite().m_Bias = 20.0f;
    light.GetShadowSettingsForWrite().m_SoftnessFade = 0.0f;
    light.CheckConsistency();
    EXPECT_EQ(1.0f, light.GetSpotAngle());
    EXPECT_EQ(0.0f, light.GetRange());
    EXPECT_EQ(0.0f, light.GetCookieSize());
    EXPECT_EQ(1.0f, light.GetShadowSettings().m_Softness);
    EXPECT_EQ(10.0f, light.GetShadowSettings().m_Bias);
    EXPECT_EQ(0.1f, light.GetShadowSettings().m_SoftnessFade);
    light.SetSpotAngle(200.0f);
    light.CheckConsistency();
    EXPECT_EQ(179.0f, light.GetSpotAngle());
}

TEST_F(LightTest, LightTextureAndKeywordFollowTypeAndCookie)
{
    Texture2D* flat = MakeTexture2D(32, 32);
    Texture* cube = MakeCubemap(8);
    struct Case
    {
        int type;
        Texture* cookie;
        Texture* texture;
        int kind;
        int keyword;
    };
    // The cookie changes the texture kind only for directional lights, and the keyword for
    // directional and point lights; a spot keeps both with or without one. Without a cookie only
    // the point light still has a texture, the built-in attenuation one.
    const Case cases[] = {
        {kLightSpot, flat, flat, kLightTextureSpot, kKeywordSpot},
        {kLightSpot, nullptr, nullptr, kLightTextureSpot, kKeywordSpot},
        {kLightDirectional, flat, flat, kLightTextureDirectionalCookie, kKeywordDirectionalCookie},
        {kLightDirectional, nullptr, nullptr, kLightTextureDirectional, kKeywordDirectional},
        {kLightPoint, cube, cube, kLightTexturePoint, kKeywordPointCookie},
        {kLightPoint, nullptr, GetBuiltinAttenuationTexture(), kLightTexturePoint, kKeywordPoint},
    };
    for (const Case& c : cases)
    {
        Light& light = MakeLight(c.type);
        light.SetCookie(c.cookie);
        EXPECT_EQ(c.texture, light.GetLightTexture()) << c.type;
        EXPECT_EQ(c.kind, light.GetLightTextureKind()) << c.type;
        EXPECT_EQ(c.keyword, light.GetLightKeyword()) << c.type;
    }

    // A stored kind 3 keeps what the light had.
    Light& light = MakeLight(kLightDirectional);
    // The cookie goes in before the type changes, so the pair to be kept is the directional cookie
    // one. Results worked out afresh from a plain light could not be mistaken for it.
    light.SetCookie(flat);
    light.SetType(kLightArea);
    EXPECT_EQ(kLightTextureDirectionalCookie, light.GetLightTextureKind());
    EXPECT_EQ(kKeywordDirectionalCookie, light.GetLightKeyword());
}

TEST_F(LightTest, AttenuationCurveAndAttenuationAt)
{
    // The expected values follow 1 / (1 + 25x): 0.2 gives 1 / 6 and 0.64 gives 1 / 17. Beyond 0.64
    // the result is also faded linearly to reach 0 at 1: at 0.82 the base is 1 / 21.5 and the fade
    // (1 - 0.82) / 0.36 = 0.5, together about 0.02326. Without the fade the curve would still be 1
    // / 26 at the edge of the range.
    const float cases[][2] = {
        {0.0f, 1.0f}, {0.64f, 1.0f / 17.0f}, {0.82f, 0.0232558f}, {1.0f, 0.0f}, {1.5f, 0.0f}, {0.2f, 1.0f / 6.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c[1], LightAttenuationCurve(c[0]), 1e-6f) << c[0];

    Light& light = MakeLight(kLightPoint);
    // The factor is 25 / range², so 0.25 for the default range of 10. AttenuationAt takes a
    // squared distance: 4 stands for two units away and gives 1 / (1 + 0.25 × 4) = 0.5.
    EXPECT_NEAR(0.25f, QuadraticAttenuation(10.0f), 1e-7f);
    EXPECT_NEAR(0.5f, light.AttenuationAt(4.0f), 1e-7f);
    EXPECT_NEAR(1.0f, light.AttenuationAt(0.0f), 1e-7f);
}

TEST_F(LightTest, LightMatricesMapTheLightVolumeToTextureSpace)
{
    struct Case
    {
        const char* what;
        int type;
        bool cookie;
        float spotAngle;
        Vector3f lightPosition;
        Vector3f world;
        Vector3f expected;
    };
    // Expected points are those after the divide in Project. The point light at x = 2 sees x = 7
    // as (7 - 2) / 10 = 0.5. For the spot, (1, 2, 5) scales to (0.1, 0.2, 0.5) and w is 2 × 0.5 =
    // 1, so the divide leaves it alone. The cookie maps x = 5 to 5 / 10 + 0.5 = 1 and y = -5 to 0.
    const Case cases[] = {
        // Range 10: the unit sphere of the point texture is the light's reach.
        {"point", kLightPoint, false, 30.0f, Vector3f(2, 0, 0), Vector3f(7, 0, 0), Vector3f(0.5f, 0, 0)},
        {"point, off axis", kLightPoint, false, 30.0f, Vector3f(0, 0, 0), Vector3f(1, -2, 3), Vector3f(0.1f, -0.2f, 0.3f)},
        // 90 degrees: w' = z × 2 tan 45° = 2z in light space scaled by 1 / range.
        {"spot", kLightSpot, false, 90.0f, Vector3f(0, 0, 0), Vector3f(1, 2, 5), Vector3f(0.1f, 0.2f, 0.5f)},
        // Cookie size 10, shifted to the texture centre; z is flattened.
        {"directional cookie", kLightDirectional, true, 30.0f, Vector3f(0, 0, 0), Vector3f(5, -5, 3), Vector3f(1.0f, 0.0f, 0.0f)},
    };
    Texture2D* cookie = MakeTexture2D(16, 16);
    for (const Case& c : cases)
    {
        Light& light = MakeLight(c.type, c.lightPosition);
        light.SetSpotAngle(c.spotAngle);
        if (c.cookie)
            light.SetCookie(cookie);
        Matrix4x4f m;
        light.ComputeLightMatrix(light.GetWorldToLocalMatrix(), m);
        const Vector3f p = Project(m, c.world);
        EXPECT_NEAR(c.expected.x, p.x, 1e-5f) << c.what;
        EXPECT_NEAR(c.expected.y, p.y, 1e-5f) << c.what;
        EXPECT_NEAR(c.expected.z, p.z, 1e-5f) << c.what;
    }

    // Without a cookie a directional light has no texture and the output is left alone.
    Light& plain = MakeLight(kLightDirectional);
    Matrix4x4f untouched;
    // A scale of 3 serves as a marker: it is still there afterwards only if the function did not
    // write to the matrix.
    untouched.SetScale(Vector3f(3, 3, 3));
    plain.ComputeLightMatrix(plain.GetWorldToLocalMatrix(), untouched);
    EXPECT_EQ(3.0f, untouched.Get(0, 0));
}

TEST_F(LightTest, DeviceLightRecordPerType)
{
    Light& spot = MakeLight(kLightSpot, Vector3f(1, 2, 3));
    spot.SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    spot.SetIntensity(2.0f);
    spot.SetDeviceLight(3);
    ASSERT_EQ(1u, device.lights.size());
    EXPECT_EQ(3, device.lights[0].first);
    const GfxVertexLight& s = device.lights[0].second;
    EXPECT_EQ(1.0f, s.position[0]);
    EXPECT_EQ(3.0f, s.position[2]);
    // The fourth component tells a placed light, 1, from a directional one, 0, as in
    // fixed-function lighting.
    EXPECT_EQ(1.0f, s.position[3]);
    EXPECT_EQ(1.0f, s.spotDirection[2]) << "local +Z of an unrotated light";
    EXPECT_EQ(0.0f, s.spotDirection[3]);
    // The record carries the final colour, already multiplied by the intensity of 2: 0.5, 0.25 and
    // 1 become 1, 0.5 and 2.
    EXPECT_EQ(1.0f, s.color[0]);
    EXPECT_EQ(0.5f, s.color[1]);
    EXPECT_EQ(2.0f, s.color[2]);
    EXPECT_EQ(10.0f, s.range);
    EXPECT_NEAR(0.25f, s.quadAtten, 1e-7f);
    EXPECT_EQ(30.0f, s.spotAngle);
    EXPECT_EQ(kLightSpot, s.type);

    // The position of (5, 5, 5) must not show up in the record. A directional light stores an axis
    // there instead, with 0 as the fourth component, and its quadratic attenuation is 0 because it
    // does not fall off with distance.
    Light& sun = MakeLight(kLightDirectional, Vector3f(5, 5, 5));
    const GfxVertexLight& d = sun.GetDeviceLight();
    EXPECT_EQ(0.0f, d.position[0]);
    EXPECT_EQ(1.0f, d.position[2]);
    EXPECT_EQ(0.0f, d.position[3]);
    // Lights that aren't spots carry fixed values in the spot fields: a direction along x and an
    // angle of -1.
    EXPECT_EQ(1.0f, d.spotDirection[0]);
    EXPECT_EQ(0.0f, d.quadAtten);
    EXPECT_EQ(-1.0f, d.spotAngle);

    Light& point = MakeLight(kLightPoint, Vector3f(-1, 0, 4));
    // Range 5 gives a quadratic factor of 25 / 25 = 1, against 0.25 for the spot with range 10.
    point.SetRange(5.0f);
    const GfxVertexLight& p = point.GetDeviceLight();
    EXPECT_EQ(-1.0f, p.position[0]);
    EXPECT_EQ(1.0f, p.position[3]);
    EXPECT_EQ(1.0f, p.spotDirection[0]);
    EXPECT_EQ(1.0f, p.quadAtten);
    EXPECT_EQ(-1.0f, p.spotAngle);

    // Moving the light invalidates the record.
    point.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(7, 0, 0));
    // GetDeviceLight keeps its record until something invalidates it, and the transform change
    // must reach the light for that to happen. The next call then fills the record again with the
    // new position.
    EXPECT_FALSE(point.IsDeviceLightValid());
    EXPECT_EQ(7.0f, point.GetDeviceLight().position[0]);
}

TEST_F(LightTest, UnsupportedTypeReportsAndKeepsThePlacement)
{
    Light& light = MakeLight(kLightPoint, Vector3f(4, 0, 0));
    // Fills the record while the type is still a supported one. The x of 4 checked at the end is
    // this placement, which the unsupported type must not overwrite, although the type field
    // itself does change to 7.
    light.GetDeviceLight();
    ReportCapture capture;
    light.SetType(7);
    const GfxVertexLight& d = light.GetDeviceLight();
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Unsupported light type", capture.Reports()[0].message);
    EXPECT_EQ(light.GetInstanceID(), capture.Reports()[0].instanceID);
    EXPECT_EQ(4.0f, d.position[0]);
    EXPECT_EQ(7, d.type);
}

TEST_F(LightTest, IsValidToRender)
{
    struct Case
    {
        int type;
        float range;
        float angle;
        bool valid;
    };
    // The limits for a spot are inclusive: a range and angle of exactly 0.001 pass, 0.0009 in
    // either one fails. A point light is held to a much smaller range limit, lying between 1e-9
    // and 1e-7, and its angle plays no part in these cases. A directional light passes even with
    // both at zero.
    const Case cases[] = {
        {kLightSpot, 0.0009f, 30.0f, false}, {kLightSpot, 1.0f, 0.0009f, false}, {kLightSpot, 0.001f, 0.001f, true},
        {kLightPoint, 1e-9f, 30.0f, false},  {kLightPoint, 1e-7f, 30.0f, true},   {kLightDirectional, 0.0f, 0.0f, true},
    };
    Light& light = MakeLight(kLightPoint);
    for (const Case& c : cases)
    {
        // One light serves all cases, so type, range and angle are all set each time and nothing
        // carries over from the case before.
        light.SetType(c.type);
        light.SetRange(c.range);
        light.SetSpotAngle(c.angle);
        EXPECT_EQ(c.valid, light.IsValidToRender()) << c.type << " " << c.range << " " << c.angle;
    }
}

TEST_F(LightTest, HaloAndFlareOnlyWhileEnabledOnAnActiveGameObject)
{
    RecordingEffects effects;
    SetLightEffects(&effects);
    Texture2D* flareAsset = MakeTexture2D(4, 4);  // any resolvable object stands for the asset

    Light& light = MakeLight(kLightPoint, Vector3f(0, 1, 0));
    light.SetDrawHalo(true);
    light.SetFlareInstanceID(flareAsset->GetInstanceID());
    EXPECT_NE(0, light.GetHaloHandle());
    EXPECT_NE(-1, light.GetFlareHandle());
    // White at half strength is 0.5 × 255 = 127.5 per channel, which rounds to 128.
    EXPECT_EQ(ColorRGBA32(128, 128, 128, 128), effects.color) << "colour × halo strength 0.5 × intensity × alpha";
    EXPECT_EQ(5.0f, effects.size) << "halo strength × range";
    EXPECT_EQ(1u, effects.layerMask);
    EXPECT_EQ(6u, effects.ignoreLayers);
    EXPECT_FALSE(effects.infinite);

    // Deactivating must release both effects and reset the handles to their empty values, 0 for
    // the halo and -1 for the flare.
    light.GetGameObject().Deactivate();
    EXPECT_EQ(0, light.GetHaloHandle());
    EXPECT_EQ(-1, light.GetFlareHandle());
    EXPECT_EQ(1, effects.deletedHalos);
    EXPECT_EQ(1, effects.deletedFlares);

    // Awakened while its game object is inactive: nothing is made.
    const int halos = effects.halos;
    // Waking and the two direct updates are each a way to create an effect, so all three are tried
    // while the object is inactive. The halo counter would show one that was made and deleted
    // again, which the handle alone would hide.
    light.AwakeAfterLoad(kDefaultAwakeFromLoad);
    light.UpdateHalo();
    light.UpdateFlare();
    EXPECT_EQ(halos, effects.halos);
    EXPECT_EQ(0, light.GetHaloHandle());
    EXPECT_EQ(-1, light.GetFlareHandle());

    // A directional light's flare is at infinity.
    Light& sun = MakeLight(kLightDirectional);
    sun.SetFlareInstanceID(flareAsset->GetInstanceID());
    EXPECT_TRUE(effects.infinite);
    // Needed before the local recorder goes out of scope: TearDown destroys the lights first and
    // clears the global effects pointer only later, so they would otherwise call into a dead
    // object.
    SetLightEffects(nullptr);
}

TEST_F(LightTest, NullEffectsLeaveNoHandles)
{
    Light& light = MakeLight(kLightPoint);
    // SetUp has installed no effects, so asking for a halo and a flare must neither crash nor
    // leave a handle that looks valid.
    light.SetDrawHalo(true);
    light.SetFlareInstanceID(MakeTexture2D(4, 4)->GetInstanceID());
    EXPECT_EQ(0, light.GetHaloHandle());
    EXPECT_EQ(-1, light.GetFlareHandle());
}

TEST_F(LightTest, EnablingAndDestroyingKeepTheManagerListInStep)
{
    LightManager& manager = GetLightManager();
    Light& a = MakeLight(kLightPoint);
    Light& b = MakeLight(kLightPoint);
    EXPECT_EQ(2u, manager.GetAllLights().size());
    // The list starts as a, b. Disabling a leaves b alone, and enabling it again appends it, so
    // the order becomes b, a and b is in front.
    a.SetEnabled(false);
    EXPECT_EQ(1u, manager.GetAllLights().size());
    EXPECT_FALSE(a.IsAddedToManager());
    a.SetEnabled(true);
    EXPECT_EQ(2u, manager.GetAllLights().size());
    EXPECT_EQ(&b, manager.GetAllLights().front().owner) << "a re-enabled light goes to the end";
    // Destroying the game object takes its light with it, and the light has to leave the manager
    // on the way. TearDown later finds no object for the tracked ID and skips it.
    DestroyObjectHighLevel(&b.GetGameObject(), true);
    EXPECT_EQ(1u, manager.GetAllLights().size());
}

// As the level loader wakes a stored light: attached without messages, then awakened as read
// from disk on the loading thread.
TEST_F(LightTest, LightAwakenedFromALevelFileJoinsTheManager)
{
    GameObject& go = MakeGameObject("Sun");
    // Created directly rather than through MakeLight, since adding a component the usual way would
    // already put the light in the manager. Reset gives it its defaults before the type is set.
    Light* light = static_cast<Light*>(Track(Object::CreateObjectOfClass(ClassID_Light, 0, kMemBaseObject, kCreateObjectDefault)));
    light->Reset();
    light->SetType(kLightDirectional);
    go.AttachComponentQuiet(*light);
    // Shows that the quiet attachment alone does not register the light, so the membership checked
    // below can only come from AwakeAfterLoad.
    ASSERT_FALSE(light->IsAddedToManager());

    light->AwakeAfterLoad(AwakeFromLoadMode(1 | kDidLoadThreaded));
    EXPECT_TRUE(light->IsAddedToManager());
    ASSERT_EQ(1u, GetLightManager().GetAllLights().size());
    EXPECT_EQ(light, GetLightManager().GetMainLight());
    DestroyObjectHighLevel(&go, true);
    EXPECT_EQ(0u, GetLightManager().GetAllLights().size());
}

TEST_F(LightTest, TypeTreeHasTheSavedFieldsInOrder)
{
    Light& light = MakeLight(kLightPoint);
    // After Behaviour's m_GameObject and m_Enabled; flag 0x800 marks the fields of the simple
    // editor, 0x4000 the padding after the bools and 0x200000 a colour's plain-value node.
    const std::vector<std::string> expected = {
        "m_Type int 0x800",
        "m_Color ColorRGBA 0x200800",
        "m_Intensity float",
        "m_Range float 0x800",
        "m_SpotAngle float 0x800",
        "m_CookieSize float",
        "m_Shadows ShadowSettings",
        "m_Cookie PPtr<Texture>",
        "m_DrawHalo bool 0x800",
        "m_ActuallyLightmapped bool 0x4000",
        "m_Flare PPtr<Flare>",
        "m_RenderMode int",
        "m_CullingMask BitField",
        "m_Lightmapping int",
    };
    // The 2 skips the two Behaviour fields named above.
    EXPECT_EQ(expected, OwnFieldLines(light, 2));
}

TEST_F(LightTest, ShadowSettingsTypeTree)
{
    Light& light = MakeLight(kLightPoint);
    const std::vector<std::string> lines = TypeTreeLines(light);
    std::vector<std::string> shadows;
    bool inside = false;
    for (const std::string& line : lines)
    {
        // Nesting shows as two spaces per level, and rfind with position 0 tests for a prefix. The
        // fields of m_Shadows are the lines after it that begin with four spaces; the first line
        // with less indentation ends the group.
        if (line.rfind("  m_Shadows ShadowSettings", 0) == 0)
            inside = true;
        else if (inside && line.rfind("    ", 0) == 0)
            shadows.push_back(line.substr(4));
        else if (inside)
            break;
    }
    // Here the number after the type is the size in bytes, and unset flags are printed as 0x0,
    // where OwnFieldLines leaves them out.
    const std::vector<std::string> expected = {"m_Type int 4 0x800",       "m_Resolution int 4 0x0", "m_Strength float 4 0x0",
                                               "m_Bias float 4 0x0",       "m_Softness float 4 0x0",
                                               "m_SoftnessFade float 4 0x0"};
    EXPECT_EQ(expected, shadows);
}

TEST_F(LightTest, BinaryRoundTripKeepsEveryField)
{
    // The numeric values set here differ from those of a new light, so a field lost on the way
    // would come back as its default and be noticed.
    Light& source = MakeLight(kLightSpot);
    source.SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    source.SetIntensity(2.5f);
    source.SetRange(33.0f);
    source.SetSpotAngle(45.0f);
    source.SetCookieSize(7.0f);
    source.GetShadowSettingsForWrite().m_Type = 2;
    source.GetShadowSettingsForWrite().m_Resolution = 3;
    source.GetShadowSettingsForWrite().m_Bias = 0.5f;
    source.SetDrawHalo(true);
    source.SetActuallyLightmapped(true);
    source.SetRenderMode(kLightRenderModeForcePixel);
    source.SetCullingMask(0x0F0F0F0Fu);
    source.SetLightmappingMode(kLightmappingBakedOnly);
    // The expected length adds up to 104 bytes. The first 12 are 8 for the game-object reference,
    // 1 for the enabled byte and 3 of padding; the two bools likewise take 4 with their padding.
    const std::vector<UInt8> bytes = WriteLightObject(source);
    // The game-object reference and the enabled byte padded to 4, then the type, four colour
    // floats, four floats, the shadow settings (2 ints, 4 floats), the cookie reference, the
    // two bools padded to 4, the flare reference and three ints.
    EXPECT_EQ(12u + 4 + 16 + 16 + 24 + 8 + 4 + 8 + 12, bytes.size());

    // Starts as a point light with default values, so every match below has to come from the
    // bytes. The floats are compared exactly, because binary storage must return them bit for bit.
    Light& copy = MakeLight(kLightPoint);
    ASSERT_TRUE(ReadLightObject(copy, bytes));
    EXPECT_EQ(kLightSpot, copy.GetType());
    EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), copy.GetColor());
    EXPECT_EQ(2.5f, copy.GetIntensity());
    EXPECT_EQ(33.0f, copy.GetRange());
    EXPECT_EQ(45.0f, copy.GetSpotAngle());
    EXPECT_EQ(7.0f, copy.GetCookieSize());
    EXPECT_EQ(2, copy.GetShadowType());
    EXPECT_EQ(3, copy.GetShadowSettings().m_Resolution);
    EXPECT_EQ(0.5f, copy.GetShadowSettings().m_Bias);
    EXPECT_TRUE(copy.GetDrawHalo());
    EXPECT_TRUE(copy.GetActuallyLightmapped());
    EXPECT_EQ(kLightRenderModeForcePixel, copy.GetRenderMode());
    EXPECT_EQ(0x0F0F0F0Fu, copy.GetCullingMask());
    EXPECT_EQ(kLightmappingBakedOnly, copy.GetLightmappingMode());
}
