/*
 * Follows lights from the scene to shader constants. The manager ranks a main directional light,
 * CullLights lists the lights for a camera, the Find functions choose lights for one object and
 * append a record to a byte buffer, and the setup functions write the choice to the device.
 * LightSelectionTest wraps cull and selection in one call and keeps the buffers; tests on plain
 * LightTest drive the manager or the setup functions directly. Selection needs an open cull, and
 * EndCulling empties the culled list. Expected numbers are derived by hand from importance, range
 * and spherical harmonics (SH) terms.
 */
#include <cmath>
#include <cstring>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"
#include "Tests/Runtime/Camera/RendererTestSupport.h"

namespace
{
    // A unit box at the origin, unscaled, on layer 0.
    LightObjectInfo UnitObject(bool lightmapped = false)
    {
        LightObjectInfo o;
        // The second vector is the half size, so 0.5 makes a box with sides of 1.
        o.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        o.localAABB = o.worldAABB;
        o.worldMatrix.SetIdentity();
        o.lightmapped = lightmapped;
        return o;
    }

    const float* BuiltinVector(const char* name)
    {
        // Reads from the device that is current at the time of the call. The index is used
        // unchecked, so the name must be one of the built-in vectors.
        FastPropertyName p(name);
        return GetGfxDevice().GetBuiltinParamValues().vectors[p.BuiltinIndex()];
    }

    class LightSelectionTest : public LightTest
    {
    protected:
        // A white point light at the object's centre: its importance is its grey level.
        Light& Point(float importance, int mode = kLightRenderModeAuto)
        {
            Light& light = MakeLight(kLightPoint);
            light.SetColor(ColorRGBAf(importance, importance, importance, 1.0f));
            light.SetRenderMode(mode);
            return light;
        }

        const ObjectLightSet& Select(const LightObjectInfo& object, int pixelLimit, bool vertexOnly = false,
                                     bool noAdditive = false, const ColorRGBAf& ambient = ColorRGBAf(0, 0, 0, 0))
        {
            // Appends one record to the shared buffer and returns a reference into it. A later
            // find can grow and move that buffer, so read a result before selecting again. The
            // cull is left open, which lets a test run further finds on the same lights.
            camera = MakeCameraShadowData(Vector3f(0, 0, 10));
            GetLightManager().CullLights(camera, false);
            const size_t offset = LightManager::FindForwardLights(GetLightManager(), object, false, vertexOnly, pixelLimit,
                                                                  noAdditive, ambient, records, scratch);
            EXPECT_EQ(0u, scratch.size()) << "the scratch array's size is restored";
            return *reinterpret_cast<const ObjectLightSet*>(records.data() + offset);
        }

        void TearDown() override
        {
            // The culled entries point at lights, so the cull ends before the base fixture tears
            // down.
            GetLightManager().EndCulling();
            LightTest::TearDown();
        }

        CameraShadowData camera;
        dynamic_array<UInt8> records;
        dynamic_array<LightCandidate> scratch;
    };

    std::vector<Light*> Lights(Light* const* lights, int count) { return std::vector<Light*>(lights, lights + count); }
}

TEST_F(LightTest, MainLightIsTheBrightestDirectionalLightFirstComeOnTies)
{
    LightManager& manager = GetLightManager();
    EXPECT_EQ(nullptr, manager.GetMainLight());
    Light& a = MakeLight(kLightDirectional);
    Light& b = MakeLight(kLightDirectional);
    EXPECT_EQ(&a, manager.GetMainLight()) << "equal brightness keeps the first";
    EXPECT_NEAR(1.0f, manager.GetMainLightBrightness(), 1e-6f);

    // The setter ranks the lights again by itself: a falls to 0.5 and b, still at 1, takes over.
    a.SetIntensity(0.5f);
    EXPECT_EQ(&b, manager.GetMainLight()) << "dimming the main light hands the role over";

    // Writing through the returned settings does not rank the lights again, so UpdateMainLight has
    // to follow. The shadow factor then gives a 0.5 × 16 = 8 against b's 1.
    a.GetShadowSettingsForWrite().m_Type = 1;
    manager.UpdateMainLight(a);
    EXPECT_EQ(&a, manager.GetMainLight()) << "shadow casters count 16 times brighter";
    EXPECT_NEAR(8.0f, manager.GetMainLightBrightness(), 1e-5f);

    a.SetRenderMode(kLightRenderModeForceVertex);
    EXPECT_EQ(&b, manager.GetMainLight()) << "a force-vertex light is never the main light";

    // With a forced to vertex lighting and b baked only, no candidate is left and the main light
    // becomes null, not the last one that held the role.
    b.SetActuallyLightmapped(true);
    b.SetLightmappingMode(kLightmappingBakedOnly);
    manager.RecomputeMainLight();
    EXPECT_EQ(nullptr, manager.GetMainLight()) << "baked-only lights do not count";

    MakeLight(kLightPoint).SetIntensity(8.0f);
    EXPECT_EQ(nullptr, manager.GetMainLight()) << "only directional lights";
}

TEST_F(LightTest, DestroyingTheMainLightLeavesNoDanglingMainLight)
{
    Light& a = MakeLight(kLightDirectional);
    Light& b = MakeLight(kLightDirectional);
    b.SetIntensity(0.5f);
    ASSERT_EQ(&a, GetLightManager().GetMainLight());
    // The brighter light goes, so the manager must drop its pointer and rank the remaining ones,
    // which leaves b at 0.5.
    DestroyObjectHighLevel(&a.GetGameObject(), true);
    EXPECT_EQ(&b, GetLightManager().GetMainLight());
}

TEST_F(LightTest, CullingSkipsUnlitLightsAndTestsTheView)
{
    Light& sun = MakeLight(kLightDirectional);
    Light& front = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    Light& behind = MakeLight(kLightPoint, Vector3f(0, 0, 40));
    // This light, the area light, the one with an empty culling mask and the baked-only one are
    // left out of the list altogether. Being out of view is different: that light stays listed
    // with visible false.
    MakeLight(kLightPoint).SetIntensity(0.005f);
    MakeLight(kLightArea);
    MakeLight(kLightPoint).SetCullingMask(0);
    Light& baked = MakeLight(kLightPoint);
    baked.SetActuallyLightmapped(true);
    baked.SetLightmappingMode(kLightmappingBakedOnly);

    LightManager& manager = GetLightManager();
    // The camera stands at z = 10 and looks along -Z. The light at the origin is therefore 10
    // deep, while the one at z = 40 with range 10 spans 30 to 50, all of it behind.
    const CameraShadowData data = MakeCameraShadowData(Vector3f(0, 0, 10));
    manager.CullLights(data, false);
    const dynamic_array<CulledLight>& culled = manager.GetCulledLights();
    ASSERT_EQ(3u, culled.size());
    EXPECT_EQ(&sun, culled[0].light);
    EXPECT_TRUE(culled[0].visible);
    // A directional light has no place, so its depth is minus infinity, in front of every finite
    // depth, and its screen rectangle is the full view.
    EXPECT_EQ(-INFINITY, culled[0].viewDepth);
    EXPECT_EQ(Rectf(0, 0, 1, 1), sun.GetScreenRect());

    EXPECT_EQ(&front, culled[1].light);
    EXPECT_TRUE(culled[1].visible);
    EXPECT_NEAR(10.0f, culled[1].viewDepth, 1e-4f);
    EXPECT_EQ(AABB(Vector3f(0, 0, 0), Vector3f(10, 10, 10)), culled[1].bounds);
    EXPECT_TRUE(culled[1].inShadowRange) << "within the default shadow distance of 15";
    const Rectf& r = front.GetScreenRect();
    EXPECT_GT(r.width, 0.0f);
    EXPECT_GT(r.height, 0.0f);

    EXPECT_EQ(&behind, culled[2].light);
    EXPECT_FALSE(culled[2].visible) << "its sphere lies wholly behind the camera";
    EXPECT_EQ(Rectf(), behind.GetScreenRect());
    manager.EndCulling();
    EXPECT_EQ(0u, manager.GetCulledLights().size());
}

TEST_F(LightTest, ShadowRangeFollowsTheQualityDistance)
{
    // The source replaces the default distance of 15 with 50. From z = 10 the first light is 30
    // away and within it; the second is 210 away, and even the near side of its sphere is 200
    // away.
    SetLightingQualitySource([] {
        LightingQuality q;
        q.shadows = 2;
        q.shadowProjection = 0;
        q.shadowDistance = 50.0f;
        return q;
    });
    MakeLight(kLightPoint, Vector3f(0, 0, -20));
    MakeLight(kLightPoint, Vector3f(0, 0, -200));
    LightManager& manager = GetLightManager();
    const CameraShadowData data = MakeCameraShadowData(Vector3f(0, 0, 10));
    EXPECT_EQ(50.0f, data.shadowDistance);
    EXPECT_FALSE(data.useSphere);
    manager.CullLights(data, false);
    ASSERT_EQ(2u, manager.GetCulledLights().size());
    EXPECT_TRUE(manager.GetCulledLights()[0].inShadowRange);
    EXPECT_FALSE(manager.GetCulledLights()[1].inShadowRange);
    manager.EndCulling();
}

TEST_F(LightTest, ThreadedCullingGivesTheSameLightsAndReadsOnlyCachedTransforms)
{
    const bool ownScheduler = GetJobSchedulerIfCreated() == nullptr;
    // Only a scheduler made here is destroyed at the end; one that already existed is left running
    // for its owner.
    if (ownScheduler)
        CreateJobScheduler(4);
    Light& moved = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    MakeLight(kLightDirectional);
    // Moved after its transform was cached: the cull refreshes the cache on the main thread.
    moved.GetGameObject().QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, 40));

    LightManager& manager = GetLightManager();
    const CameraShadowData data = MakeCameraShadowData(Vector3f(0, 0, 10));
    manager.CullLights(data, true);
    // The culled lights may be read only after this wait, as jobs may still be filling them in.
    manager.WaitForCulling();
    EXPECT_TRUE(manager.IsCullingDone());
    ASSERT_EQ(2u, manager.GetCulledLights().size());
    EXPECT_FALSE(manager.GetCulledLights()[0].visible);
    EXPECT_EQ(Vector3f(0, 0, 40), moved.GetWorldPosition());
    manager.EndCulling();

    // The same view without threads must give the same count and the same visibility.
    manager.CullLights(data, false);
    ASSERT_EQ(2u, manager.GetCulledLights().size());
    EXPECT_FALSE(manager.GetCulledLights()[0].visible);
    manager.EndCulling();
    if (ownScheduler)
        DestroyJobScheduler();
}

TEST_F(LightSelectionTest, NoLightsGiveAmbientOnlySH)
{
    const ObjectLightSet& set = Select(UnitObject(), 4, false, false, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    // Coefficients are stored as sh[3 × coefficient + channel], so the first three are the
    // constant term. Ambient is scaled by 2√π = 3.5449077, which the shader constant's factor of
    // 0.28209479 cancels, so 0.2 becomes 0.709 here and 0.2 again in the shader.
    EXPECT_NEAR(0.2f * 3.5449077f, set.sh[0], 1e-6f);
    EXPECT_NEAR(0.4f * 3.5449077f, set.sh[1], 1e-6f);
    EXPECT_NEAR(0.6f * 3.5449077f, set.sh[2], 1e-6f);
    for (int i = 3; i < 27; ++i)
        EXPECT_EQ(0.0f, set.sh[i]) << i;
    EXPECT_EQ(nullptr, set.mainLight);
    EXPECT_EQ(0, set.pixelLightCount);
    EXPECT_EQ(0, set.vertexLightCount);
    EXPECT_EQ(1.0f, set.pixelFade);
    EXPECT_EQ(1.0f, set.vertexFade);

    // With no main light the base pass must still write a zero colour, or the colour of an earlier
    // object would stay in the constants.
    SetupForwardBaseLights(set);
    const float* color = BuiltinVector("_LightColor0");
    EXPECT_EQ(0.0f, color[0] + color[1] + color[2] + color[3]);
    EXPECT_FALSE(g_ShaderKeywords.IsEnabled(kKeywordVertexLightOn));
}

TEST_F(LightSelectionTest, FourPointLightsWithTwoPixelLightsFadeTheSecondIntoTheVertexLights)
{
    // Created out of order, so the expected lists also prove the sorting by importance: 10, 6, 5,
    // 1.
    Light& l10 = Point(10.0f);
    Light& l1 = Point(1.0f);
    Light& l6 = Point(6.0f);
    Light& l5 = Point(5.0f);
    const ObjectLightSet& set = Select(UnitObject(), 2);
    EXPECT_EQ(nullptr, set.mainLight);
    EXPECT_EQ((std::vector<Light*>{&l10, &l6}), Lights(set.GetPixelLights(), set.pixelLightCount));
    // The last pixel light fades by its lead over the next light, relative to the one before it: 1
    // / 5.001 = 0.2. It is listed again as the first vertex light, which carries the remaining
    // 0.8, so no step shows when it loses its pixel slot.
    EXPECT_NEAR((6.0f - 5.0f) / (10.0f - 5.0f + 0.001f), set.pixelFade, 1e-5f);
    EXPECT_EQ((std::vector<Light*>{&l6, &l5, &l1}), Lights(set.GetVertexLights(), set.vertexLightCount));
    EXPECT_EQ(1.0f, set.vertexFade) << "k = 3 is not below 3";
}

TEST_F(LightSelectionTest, FivePointLightsWithNoPixelLightsFillFourVertexSlotsAndTheSH)
{
    Light* lights[5];
    for (int i = 0; i < 5; ++i)
        lights[i] = &Point(float(5 - i));
    const ObjectLightSet& set = Select(UnitObject(), 0);
    EXPECT_EQ(0, set.pixelLightCount);
    EXPECT_EQ((std::vector<Light*>{lights[0], lights[1], lights[2], lights[3]}),
              Lights(set.GetVertexLights(), set.vertexLightCount));
    EXPECT_GT(set.sh[0], 0.0f) << "the fifth goes into the SH";
    // The same rule applies at the end of the vertex slots. The fourth light has importance 2, its
    // neighbours 3 and 1, so the fade is 1 / 2.001, about 0.5.
    EXPECT_NEAR((2.0f - 1.0f) / (3.0f - 1.0f + 0.001f), set.vertexFade, 1e-5f);
}

TEST_F(LightSelectionTest, RenderModesAndLightmapsSteerTheGroups)
{
    struct Case
    {
        const char* what;
        // Modes are given as numbers: 0 is automatic, 1 forces pixel lighting and 2 forces vertex
        // lighting.
        int modes[3];
        float importances[3];
        bool lightmapped;
        bool noAdditive;
        int pixelLimit;
        int pixels;
        int vertices;
    };
    // Two forced lights exceed a limit of 1 and push the brighter automatic light to vertex
    // lighting. A lightmapped object drops what does not fit the pixel limit, with nothing for
    // vertices or SH. Without an additive pass even the forced light becomes a vertex light.
    const Case cases[] = {
        {"force pixel beyond the limit", {1, 1, 0}, {1.0f, 2.0f, 3.0f}, false, false, 1, 2, 1},
        {"force vertex never per pixel", {2, 0, 0}, {5.0f, 3.0f, 2.0f}, false, false, 4, 2, 1},
        {"lightmapped: only pixel lights", {0, 0, 0}, {3.0f, 2.0f, 1.0f}, true, false, 1, 1, 0},
        {"no additive pass: all per vertex", {1, 0, 0}, {3.0f, 2.0f, 1.0f}, false, true, 4, 0, 3},
    };
    for (const Case& c : cases)
    {
        std::vector<int> ids;
        for (int i = 0; i < 3; ++i)
            ids.push_back(Point(c.importances[i], c.modes[i]).GetGameObject().GetInstanceID());
        const ObjectLightSet& set = Select(UnitObject(c.lightmapped), c.pixelLimit, false, c.noAdditive);
        EXPECT_EQ(c.pixels, set.pixelLightCount) << c.what;
        EXPECT_EQ(c.vertices, set.vertexLightCount) << c.what;
        if (c.lightmapped)
        {
            // Starts at 3 because the first three entries are the constant term, where ambient
            // light would go.
            for (int i = 3; i < 27; ++i)
                EXPECT_EQ(0.0f, set.sh[i]) << c.what;
        }
        // The lights are destroyed after each case so that the next one selects among its own
        // three, and the cull that lists them is closed first.
        GetLightManager().EndCulling();
        for (int id : ids)
            DestroyObjectHighLevel(Object::FindLoadedObject(id), true);
    }
}

TEST_F(LightSelectionTest, ACookieDirectionalLightIsNeverTheMainLight)
{
    Light& cookied = MakeLight(kLightDirectional);
    cookied.SetIntensity(4.0f);
    cookied.SetCookie(MakeTexture2D(8, 8));
    Light& plain = MakeLight(kLightDirectional);
    ASSERT_EQ(&cookied, GetLightManager().GetMainLight()) << "the manager ranks by brightness only";
    // Selection picks its own main light: the brighter cookied light is passed over for the plain
    // one and takes a pixel slot instead.
    const ObjectLightSet& set = Select(UnitObject(), 4);
    EXPECT_EQ(&plain, set.mainLight);
    EXPECT_EQ((std::vector<Light*>{&cookied}), Lights(set.GetPixelLights(), set.pixelLightCount));

    SetupForwardBaseLights(set);
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(kKeywordDirectional));
    const float* dir = BuiltinVector("_WorldSpaceLightPos0");
    EXPECT_EQ(-1.0f, dir[2]) << "the direction the light travels: local -Z";
    // A zero w marks a direction, not a position. The red value of 1 below belongs to the plain
    // light; the cookied one has intensity 4.
    EXPECT_EQ(0.0f, dir[3]);
    EXPECT_EQ(1.0f, BuiltinVector("_LightColor0")[0]);
}

TEST_F(LightSelectionTest, VertexOnlyAndVertexLitListsStopAtTheDeviceLimit)
{
    // Below the four vertex slots, so the device limit is what stops the list: of importances 1 to
    // 5, the lights with 5, 4 and 3 remain.
    gGraphicsCaps.maxLights = 3;
    for (int i = 0; i < 5; ++i)
        Point(float(i + 1));
    const ObjectLightSet& set = Select(UnitObject(), 4, true);
    EXPECT_EQ(0, set.pixelLightCount);
    EXPECT_EQ(3, set.vertexLightCount);
    EXPECT_EQ(5.0f, set.GetVertexLights()[0]->GetColor().r);

    dynamic_array<UInt8> lists;
    const size_t offset = LightManager::FindVertexLitLights(GetLightManager(), UnitObject(), false, lists, scratch, false);
    const VertexLitLightList& list = *reinterpret_cast<const VertexLitLightList*>(lists.data() + offset);
    EXPECT_EQ(3, list.count);
    SetupVertexLights(list.count, list.GetLights());
    // Three lights go to slots 0 to 2, and one call disables everything from slot 3 on, so lights
    // set for an earlier object cannot linger.
    EXPECT_EQ(3u, device.lights.size());
    EXPECT_EQ((std::vector<int>{3}), device.disabledFrom);
}

TEST_F(LightSelectionTest, RecordsSitBackToBackEightByteAligned)
{
    Point(2.0f);
    const ObjectLightSet& first = Select(UnitObject(), 4);
    // Checked before the next find, which appends to the same buffer and may move the memory that
    // first refers to.
    EXPECT_EQ(1, first.pixelLightCount);
    const size_t second = LightManager::FindForwardLights(GetLightManager(), UnitObject(), false, false, 0, false,
                                                          ColorRGBAf(), records, scratch);
    // The first record starts at 0 and holds one light pointer, so the second begins at exactly
    // the size of such a record. The size has to be a multiple of 8 because each record ends in an
    // array of pointers.
    EXPECT_EQ(ObjectLightSet::RecordSize(1), second);
    EXPECT_EQ(0u, second % 8);
}

TEST_F(LightTest, PointLightAtTheObjectCentreAddsOnlyToCoefficientsZeroAndSix)
{
    Light& light = MakeLight(kLightPoint);
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    float sh[27] = {};
    // With the light at the box's centre there is no direction to it, so the terms that depend on
    // x or y, or are linear in z, must stay zero. The box's half size of 1 on each axis gives R =
    // 1 + 1 + 1 = 3.
    AddLightToSH(1.0f, box, box, 1.0f, light, sh);
    for (int k = 0; k < 9; ++k)
        for (int c = 0; c < 3; ++c)
        {
            if (k == 0 || k == 6)
                EXPECT_NE(0.0f, sh[3 * k + c]) << k;
            else
                EXPECT_EQ(0.0f, sh[3 * k + c]) << k;
        }
    // R = 3 is below range² = 100: 2 × 2.9567930 × 1 / (1 + 3 × 0.25) × Y0.
    EXPECT_NEAR(2.0f * 2.9567930f / 1.75f * 0.28209479f, sh[0], 1e-5f);
    // Index 18 is the red of coefficient 6, whose shape is z² - 1/3; with z = 0 that leaves -1/3.
    // The light factor is 5.9136 / 1.75 = 3.379, the same as for the constant term.
    EXPECT_NEAR(2.0f * 2.9567930f / 1.75f * 0.9461747f * (-1.0f / 3.0f), sh[18], 1e-5f);
}

TEST_F(LightTest, DirectionalLightInTheSHFollowsItsTravelDirection)
{
    Light& light = MakeLight(kLightDirectional);  // travels along -Z
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    float sh[27] = {};
    // The first argument is doubled inside, so 0.5 leaves a factor of 1. The light has no
    // position, hence no attenuation by the box or the range.
    AddLightToSH(0.5f, box, box, 1.0f, light, sh);
    EXPECT_NEAR(2.9567930f * 0.28209479f, sh[0], 1e-5f);
    EXPECT_NEAR(2.9567930f * -0.48860252f, sh[6], 1e-5f) << "Y2 = 0.48860252 z with z = -1";
    // With z = -1, z² - 1/3 is 2/3. Coefficient 1, checked next, follows y and is zero.
    EXPECT_NEAR(2.9567930f * 0.9461747f * (2.0f / 3.0f), sh[18], 1e-5f);
    EXPECT_EQ(0.0f, sh[3]);
}

TEST_F(LightTest, SHConstantsFromCoefficients)
{
    struct Case
    {
        int coefficient;
        const char* name;
        int component;
        float expected;
    };
    const Case cases[] = {
        {0, "vireo_SHAr", 3, 0.28209479f},   // 1 / (2√π)
        {1, "vireo_SHAr", 1, -0.32573501f},  // -√3 / (3√π)
        {2, "vireo_SHAr", 2, 0.32573501f},
        {3, "vireo_SHAr", 0, -0.32573501f},
        {4, "vireo_SHBr", 0, 0.27313711f},   // √15 / (8√π)
        {5, "vireo_SHBr", 1, -0.27313711f},
        {6, "vireo_SHAr", 3, -0.07884789f},  // -√5 / (16√π)
        {6, "vireo_SHBr", 2, 0.23654367f},
        {7, "vireo_SHBr", 3, -0.27313711f},
        {8, "vireo_SHC", 0, 0.13656855f},
    };
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (const Case& c : cases)
    {
        // Cleared for each case, so a constant can be traced to the one coefficient set.
        // Coefficient 6 appears twice in the table because 3z² - 1 splits into a z² part and a
        // constant: 0.2365 is three times 0.0788, with the opposite sign.
        float sh[27] = {};
        sh[3 * c.coefficient] = 1.0f;  // red only
        SetSHConstants(sh, values);
        EXPECT_NEAR(c.expected, BuiltinVector(c.name)[c.component], 1e-6f) << c.coefficient << " " << c.name;
        EXPECT_EQ(0.0f, BuiltinVector("vireo_SHAg")[3]) << "green is untouched";
        EXPECT_EQ(1.0f, BuiltinVector("vireo_SHC")[3]);
    }
}

TEST_F(LightTest, ForwardBaseWritesVertexLightsWithTheirFades)
{
    Light& a = MakeLight(kLightPoint, Vector3f(1, 2, 3));
    Light& b = MakeLight(kLightPoint, Vector3f(4, 5, 6));
    b.SetRange(5.0f);
    dynamic_array<UInt8> bytes;
    // A record is a header followed by light pointers. Zeroing it gives no main light and no pixel
    // lights, so the vertex lights begin directly behind the header.
    bytes.resize_initialized(ObjectLightSet::RecordSize(2), 0);
    ObjectLightSet& set = *reinterpret_cast<ObjectLightSet*>(bytes.data());
    set.vertexLightCount = 2;
    set.pixelFade = 0.25f;
    set.vertexFade = 0.5f;
    Light** lights = reinterpret_cast<Light**>(bytes.data() + sizeof(ObjectLightSet));
    lights[0] = &a;
    lights[1] = &b;
    SetupForwardBaseLights(set);

    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(kKeywordVertexLightOn));
    // Positions are stored by axis, one vector for the x of four lights and so on: a and b give x
    // = (1, 4, 0, 0).
    EXPECT_EQ(1.0f, BuiltinVector("vireo_4LightPosX0")[0]);
    EXPECT_EQ(4.0f, BuiltinVector("vireo_4LightPosX0")[1]);
    EXPECT_EQ(0.0f, BuiltinVector("vireo_4LightPosX0")[2]);
    EXPECT_EQ(6.0f, BuiltinVector("vireo_4LightPosZ0")[1]);
    // Attenuation is 25 / range²: 25 / 100 = 0.25 for the default range of 10, and 25 / 25 = 1 for
    // b's range of 5. An unused slot gets 1 with a black colour, so it adds nothing.
    EXPECT_NEAR(0.25f, BuiltinVector("vireo_4LightAtten0")[0], 1e-7f);
    EXPECT_NEAR(1.0f, BuiltinVector("vireo_4LightAtten0")[1], 1e-7f);
    EXPECT_EQ(1.0f, BuiltinVector("vireo_4LightAtten0")[2]);
    // The first vertex light takes what the pixel light it doubles has faded out, 2 × (1 - 0.25).
    // The last is scaled by the vertex fade, 2 × 0.5.
    EXPECT_EQ(1.5f, BuiltinVector("vireo_LightColor0")[0]) << "2 × intensity × (1 - pixel fade)";
    EXPECT_EQ(1.0f, BuiltinVector("vireo_LightColor1")[0]) << "2 × intensity × vertex fade";
    EXPECT_EQ(0.0f, BuiltinVector("vireo_LightColor2")[0]);
}

TEST_F(LightSelectionTest, BakedLightsAndLayersDecideWhatReachesAnObject)
{
    // Baked (automatic mode) into a lightmapped object with single lightmaps: already in the
    // lightmap, so not a candidate; with dual lightmaps it is.
    Light& baked = Point(2.0f);
    baked.SetActuallyLightmapped(true);
    camera = MakeCameraShadowData(Vector3f(0, 0, 10));
    LightManager& manager = GetLightManager();
    manager.CullLights(camera, false);
    const LightObjectInfo object = UnitObject(true);
    // The last argument chooses dual lightmaps. It is the one difference between the two calls,
    // and it turns the count from 0 to 1.
    EXPECT_EQ(0, LightManager::FindLightsForObject(manager, object.worldAABB, object.localAABB, object.worldMatrix, 1.0f,
                                                   1u, scratch, true, false));
    EXPECT_EQ(1, LightManager::FindLightsForObject(manager, object.worldAABB, object.localAABB, object.worldMatrix, 1.0f,
                                                   1u, scratch, true, true));
    // FindLightsForObject leaves its candidates in the array, while Select below expects to find
    // it empty afterwards.
    scratch.clear();
    EXPECT_TRUE(manager.GetCulledLights()[0].inShadowRange) << "within the default shadow distance";
    EXPECT_TRUE(manager.GetCulledLights()[0].visible);
    manager.EndCulling();

    // Out of shadow range, a baked automatic light has nothing left to add.
    SetLightingQualitySource([] {
        LightingQuality q;
        q.shadowDistance = 0.0f;
        return q;
    });
    manager.CullLights(MakeCameraShadowData(Vector3f(0, 0, 10)), false);
    // The light's place has not changed, so a shadow distance of 0 is what makes it invisible.
    EXPECT_FALSE(manager.GetCulledLights()[0].visible);
    manager.EndCulling();
    DestroyObjectHighLevel(&baked.GetGameObject(), true);

    // A main light whose culling mask leaves out the object's layer lights it not at all.
    Light& sun = MakeLight(kLightDirectional);
    sun.SetCullingMask(1u << 3);
    LightObjectInfo onLayer3 = UnitObject();
    onLayer3.layer = 3;
    // Both results are read at once, as the second Select may move the first record. The sun is in
    // the culled list both times; its mask of layer 3 decides for each object.
    EXPECT_EQ(&sun, Select(onLayer3, 4).mainLight);
    EXPECT_EQ(nullptr, Select(UnitObject(), 4).mainLight);
}

TEST_F(LightSelectionTest, RenderersGiveTheirPlacementLayerAndLightmap)
{
    GameObject& go = MakeGameObject("Lit", Vector3f(20, 0, 0));
    go.SetLayer(3);
    std::string error;
    TestRenderer* renderer = static_cast<TestRenderer*>(AddComponent(go, ClassID_TestRenderer, nullptr, &error));
    ASSERT_NE(nullptr, renderer) << error;
    // A lightmap index set on the renderer is what makes info.lightmapped true below.
    renderer->SetLightmapIndex(5);
    const TransformInfo& transform = renderer->GetTransformInfo();

    const LightObjectInfo info = LightObjectInfoFromRenderer(*renderer, transform);
    EXPECT_EQ(3, info.layer);
    EXPECT_TRUE(info.lightmapped);
    EXPECT_FALSE(info.intermediate);
    EXPECT_EQ(Vector3f(20, 0, 0), info.worldAABB.GetCenter());

    // One unit from the renderer and on its layer. The other light is 40 units away with a range
    // of 10, so it cannot reach it.
    Light& near = MakeLight(kLightPoint, Vector3f(21, 0, 0));
    near.SetCullingMask(1u << 3);
    MakeLight(kLightPoint, Vector3f(-20, 0, 0));  // out of reach
    camera = MakeCameraShadowData(Vector3f(0, 0, 30));
    GetLightManager().CullLights(camera, false);
    // This form takes the renderer itself, with the lightmapped choice as an argument, so the
    // false passed here stands in spite of the index set above.
    const size_t offset = LightManager::FindForwardLights(GetLightManager(), *renderer, transform, false, false, false, 4,
                                                          false, ColorRGBAf(), records, scratch);
    const ObjectLightSet& set = *reinterpret_cast<const ObjectLightSet*>(records.data() + offset);
    EXPECT_EQ((std::vector<Light*>{&near}), Lights(set.GetPixelLights(), set.pixelLightCount));

    // No new cull follows: the changed mask has to take effect on the lights already culled.
    near.SetCullingMask(1u << 4);
    const size_t second = LightManager::FindVertexLitLights(GetLightManager(), *renderer, transform, false, records, scratch,
                                                            false);
    EXPECT_EQ(0, reinterpret_cast<const VertexLitLightList*>(records.data() + second)->count) << "not on the light's layers";
}

TEST_F(LightTest, ALightDestroyedDuringARenderLeavesTheCulledLights)
{
    Light& doomed = MakeLight(kLightPoint);
    Light& kept = MakeLight(kLightPoint, Vector3f(1, 0, 0));
    LightManager& manager = GetLightManager();
    const CameraShadowData data = MakeCameraShadowData(Vector3f(0, 0, 10));
    manager.CullLights(data, false);
    ASSERT_EQ(2u, manager.GetCulledLights().size());
    // The culled list holds plain pointers, so the light must leave it at once, while the cull is
    // still open. Otherwise the rest of the render would follow a dangling pointer.
    DestroyObjectHighLevel(&doomed.GetGameObject(), true);
    ASSERT_EQ(1u, manager.GetCulledLights().size());
    EXPECT_EQ(&kept, manager.GetCulledLights()[0].light);
    manager.EndCulling();
}

// Under directional lights alone, renderers alike in layer, lightmapping and pass choices share
// the record the first of them made; every answer holds what a record of its own would.
TEST_F(LightSelectionTest, RenderersLitAlikeByDirectionalLightsShareOneRecord)
{
    Light& sun = MakeLight(kLightDirectional);
    Light& fill = MakeLight(kLightDirectional);
    fill.SetIntensity(0.5f);
    Light& layer3Only = MakeLight(kLightDirectional);
    layer3Only.SetIntensity(0.25f);
    // This light separates the layers: objects on layer 0 get two lights and the one on layer 3
    // gets three, so their records must differ.
    layer3Only.SetCullingMask(1u << 3);
    ASSERT_EQ(&sun, GetLightManager().GetMainLight());

    std::string error;
    auto renderer = [&](const char* name, const Vector3f& position, int layer) {
        GameObject& go = MakeGameObject(name, position);
        go.SetLayer(layer);
        TestRenderer* r = static_cast<TestRenderer*>(AddComponent(go, ClassID_TestRenderer, nullptr, &error));
        EXPECT_NE(nullptr, r) << error;
        return r;
    };
    TestRenderer* a = renderer("A", Vector3f(0, 0, 0), 0);
    TestRenderer* far = renderer("Far", Vector3f(40, 5, -30), 0);
    TestRenderer* on3 = renderer("On layer 3", Vector3f(1, 0, 0), 3);

    struct Call
    {
        const char* what;
        TestRenderer* renderer;
        bool lightmapped, vertexOnly, noAdditive;
        int pixelLimit;
        // Compares with the call just before, not with all earlier ones. "Back on layer 0" asks
        // for the same as the first call but follows one for layer 3, so its offset has to differ
        // from that one.
        bool sharesPrevious;
    } calls[] = {
        {"first", a, false, false, false, 4, false},
        {"elsewhere, lit alike", far, false, false, false, 4, true},
        {"another layer", on3, false, false, false, 4, false},
        {"back on layer 0", a, false, false, false, 4, false},
        {"lightmapped", a, true, false, false, 4, false},
        {"vertex-lit fallback", far, true, true, false, 4, false},
        {"no additive pass", far, false, false, true, 4, false},
        {"no pixel lights", far, false, false, true, 0, false},
        {"the same again", a, false, false, true, 0, true},
    };

    auto sameSet = [](const ObjectLightSet& x, const ObjectLightSet& y) {
        // Lights are compared by pointer over pixel and vertex lights together, and the
        // coefficients bit for bit, so a shared record may not differ even by rounding.
        return x.mainLight == y.mainLight && x.pixelLightCount == y.pixelLightCount &&
               x.vertexLightCount == y.vertexLightCount && x.pixelFade == y.pixelFade && x.vertexFade == y.vertexFade &&
               std::memcmp(x.sh, y.sh, sizeof(x.sh)) == 0 &&
               std::memcmp(x.GetLights(), y.GetLights(), sizeof(Light*) * size_t(x.pixelLightCount + x.vertexLightCount)) == 0;
    };
    const ColorRGBAf ambient(0.2f, 0.3f, 0.4f, 1.0f);
    camera = MakeCameraShadowData(Vector3f(0, 0, 30));
    LightManager& manager = GetLightManager();
    manager.CullLights(camera, false);
    ForwardLightReuse reuse;
    // Begin looks at the culled lights to decide whether sharing is possible, so it must run after
    // each cull and before the first find that uses it.
    reuse.Begin(manager.GetCulledLights());
    EXPECT_TRUE(reuse.directionalOnly);
    dynamic_array<UInt8> own;
    // The largest size_t, which no offset equals, so the first call counts as not shared.
    size_t previous = size_t(-1);
    for (const Call& c : calls)
    {
        const TransformInfo& transform = c.renderer->GetTransformInfo();
        const size_t offset = LightManager::FindForwardLights(manager, *c.renderer, transform, c.lightmapped, false, c.vertexOnly,
                                                              c.pixelLimit, c.noAdditive, ambient, records, scratch, &reuse);
        // The same question without reuse, written to a separate buffer: this is the record the
        // object would have had on its own.
        const size_t alone = LightManager::FindForwardLights(manager, *c.renderer, transform, c.lightmapped, false, c.vertexOnly,
                                                             c.pixelLimit, c.noAdditive, ambient, own, scratch);
        EXPECT_EQ(c.sharesPrevious, offset == previous) << c.what;
        EXPECT_TRUE(sameSet(*reinterpret_cast<const ObjectLightSet*>(records.data() + offset),
                            *reinterpret_cast<const ObjectLightSet*>(own.data() + alone)))
            << c.what;
        previous = offset;
    }
    manager.EndCulling();

    // A point light reaches objects by their place: each has a record of its own.
    MakeLight(kLightPoint, Vector3f(0, 0, 0));
    manager.CullLights(camera, false);
    // Started again for the new cull, which now includes a point light; the old answer would still
    // allow sharing.
    reuse.Begin(manager.GetCulledLights());
    EXPECT_FALSE(reuse.directionalOnly);
    const size_t first = LightManager::FindForwardLights(manager, *a, a->GetTransformInfo(), false, false, false, 4, false,
                                                         ambient, records, scratch, &reuse);
    const size_t second = LightManager::FindForwardLights(manager, *far, far->GetTransformInfo(), false, false, false, 4,
                                                          false, ambient, records, scratch, &reuse);
    EXPECT_NE(first, second);
    // Both records are read after the second find, when the buffer no longer moves. The point
    // light has range 10 and lies at a's own position, while the far renderer is about 50 units
    // away, so the counts differ by one.
    EXPECT_EQ(1, reinterpret_cast<const ObjectLightSet*>(records.data() + first)->pixelLightCount -
                     reinterpret_cast<const ObjectLightSet*>(records.data() + second)->pixelLightCount)
        << "the point light reaches the near object alone";
}
