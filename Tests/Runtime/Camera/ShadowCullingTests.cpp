#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Tests/Runtime/Camera/LightTestSupport.h"

namespace
{
    LightingQuality StableFitAt100()
    {
        LightingQuality q;
        q.shadows = 2;
        q.shadowProjection = 1;
        q.shadowDistance = 100.0f;
        return q;
    }

    LightingQuality CloseFitAt150()
    {
        LightingQuality q;
        q.shadows = 2;
        q.shadowProjection = 0;
        q.shadowDistance = 150.0f;
        return q;
    }
}

TEST(ShadowCullingTest, SphereOffsetFollowsTheFieldOfView)
{
    const float cases[][2] = {{60.0f, 0.26666667f}, {200.0f, 0.0f}, {180.0f, 0.0f}, {0.0f, 0.4f}, {-90.0f, 0.4f}, {90.0f, 0.2f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c[1], GetShadowSphereOffset(c[0]), 1e-6f) << c[0];
}

TEST_F(LightTest, StableFitSphereSitsAheadOfTheCamera)
{
    SetLightingQualitySource(&StableFitAt100);
    const CameraShadowData data = MakeCameraShadowData(Vector3f(0, 0, 10));
    EXPECT_TRUE(data.useSphere);
    EXPECT_EQ(100.0f, data.shadowDistance);
    EXPECT_NEAR(10.0f - 26.666667f, data.sphereCenter.z, 1e-4f);
    EXPECT_NEAR(73.333333f, data.sphereRadius, 1e-4f);
    EXPECT_NEAR(73.333333f * 73.333333f, data.sphereRadiusSqr, 1e-1f);
    EXPECT_NEAR(0.1f, data.distanceRatio, 1e-6f);
    EXPECT_EQ(Vector3f(0, 0, -1), data.viewDir);

    // A box whose centre is inside the sphere; one that only overlaps it; one outside.
    EXPECT_TRUE(IsWithinShadowRange(data, AABB(Vector3f(0, 0, -20), Vector3f(1, 1, 1))));
    EXPECT_TRUE(IsWithinShadowRange(data, AABB(Vector3f(0, 0, -100), Vector3f(20, 20, 20))));
    EXPECT_FALSE(IsWithinShadowRange(data, AABB(Vector3f(0, 0, -200), Vector3f(1, 1, 1))));
}

TEST_F(LightTest, ShadowDistanceNeverExceedsTheFarPlane)
{
    SetLightingQualitySource(&CloseFitAt150);
    const CameraShadowData data = MakeCameraShadowData(Vector3f(0, 0, 0), 100.0f);
    EXPECT_EQ(100.0f, data.shadowDistance);
    EXPECT_EQ(1.0f, data.distanceRatio);
    EXPECT_FALSE(data.useSphere) << "close fit uses the far plane";
    EXPECT_EQ(1e15f, data.sphereRadius);

    // The far plane at the shadow distance: a box across it is in range, one beyond it is not.
    EXPECT_TRUE(IsWithinShadowRange(data, AABB(Vector3f(0, 0, -100), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IsWithinShadowRange(data, AABB(Vector3f(0, 0, -102), Vector3f(1, 1, 1))));
    // The camera planes reach the camera's far distance, the near plane its near distance.
    EXPECT_NEAR(100.0f, data.cameraPlanes[5].d, 1e-4f);
    EXPECT_NEAR(-0.3f, data.cameraPlanes[4].d, 1e-6f);
    EXPECT_EQ(Vector3f(0, 0, -1), data.cameraPlanes[4].normal);
}

TEST_F(LightTest, LightScreenRectangles)
{
    const CameraShadowData data = MakeCameraShadowData(Vector3f(0, 0, 10));
    Rectf rect;

    Light& sun = MakeLight(kLightDirectional);
    CalculateLightScreenRect(data, sun, sun.GetLocalToWorldMatrixNoScale(), rect);
    EXPECT_EQ(Rectf(0, 0, 1, 1), rect);

    // A small point light on the view axis covers the middle of the screen symmetrically.
    Light& centre = MakeLight(kLightPoint);
    centre.SetRange(1.0f);
    CalculateLightScreenRect(data, centre, centre.GetLocalToWorldMatrixNoScale(), rect);
    EXPECT_NEAR(0.5f, rect.x + rect.width * 0.5f, 1e-5f);
    EXPECT_NEAR(0.5f, rect.y + rect.height * 0.5f, 1e-5f);
    EXPECT_GT(rect.width, 0.0f);
    EXPECT_LT(rect.width, 0.5f);

    // Wholly behind the near plane: nothing is left to project.
    Light& behind = MakeLight(kLightPoint, Vector3f(0, 0, 20));
    behind.SetRange(1.0f);
    CalculateLightScreenRect(data, behind, behind.GetLocalToWorldMatrixNoScale(), rect);
    EXPECT_FALSE(rect.width > 0.0f);
}

TEST_F(LightTest, SpotLightCornersAreTheConeApexAndFarQuad)
{
    Light& spot = MakeLight(kLightSpot, Vector3f(1, 2, 3));
    spot.SetSpotAngle(90.0f);
    Vector3f c[5];
    CalculateSpotLightCorners(spot, spot.GetLocalToWorldMatrixNoScale(), c);
    const Vector3f expected[5] = {Vector3f(1, 2, 3), Vector3f(-9, -8, 13), Vector3f(11, -8, 13), Vector3f(11, 12, 13),
                                  Vector3f(-9, 12, 13)};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(CompareApproximately(expected[i], c[i], 1e-4f)) << i;
}

TEST_F(LightTest, SpotLightsLightOnlyWhatIsInsideTheirCone)
{
    // Points along +Z from z = 0; the camera at z = 30 looks back at it.
    Light& spot = MakeLight(kLightSpot);
    spot.SetSpotAngle(30.0f);
    LightManager& manager = GetLightManager();
    const CameraShadowData data = MakeCameraShadowData(Vector3f(0, 0, 30));
    manager.CullLights(data, false);
    ASSERT_EQ(1u, manager.GetCulledLights().size());
    EXPECT_TRUE(manager.GetCulledLights()[0].visible);

    struct Case
    {
        const char* what;
        Vector3f centre;
        bool lit;
    };
    const Case cases[] = {
        {"on the axis", Vector3f(0, 0, 5), true},
        {"beside the cone", Vector3f(5, 0, 5), false},
        // Within the box around the cone, outside the cone itself: the spot frustum decides.
        {"in the cone's box, outside the cone", Vector3f(2.3f, 2.3f, 1.5f), false},
        {"behind the light", Vector3f(0, 0, -3), false},
        {"beyond the range", Vector3f(0, 0, 12), false},
    };
    for (const Case& c : cases)
    {
        dynamic_array<LightCandidate> candidates;
        Matrix4x4f world;
        world.SetTranslate(c.centre);
        const AABB local(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        const AABB worldBox(c.centre, local.GetExtent());
        const int n = LightManager::FindLightsForObject(manager, worldBox, local, world, 1.0f, 1u, candidates, false, false);
        EXPECT_EQ(c.lit ? 1 : 0, n) << c.what;
    }
    manager.EndCulling();
}

TEST_F(LightTest, ScaledObjectsTestPointLightsInTheirOwnSpace)
{
    // An object scaled by 4 at x = 14, local box ±1 (world ±4 from x = 10 to 18); a light of
    // range 5 at the origin reaches x = 5 only, one at x = 6 reaches x = 11.
    Light& far = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    far.SetRange(5.0f);
    LightManager& manager = GetLightManager();
    manager.CullLights(MakeCameraShadowData(Vector3f(0, 0, 40)), false);
    Matrix4x4f world;
    world.SetTRS(Vector3f(14, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(4, 4, 4));
    const AABB local(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const AABB worldBox(Vector3f(14, 0, 0), Vector3f(4, 4, 4));
    dynamic_array<LightCandidate> candidates;
    EXPECT_EQ(0, LightManager::FindLightsForObject(manager, worldBox, local, world, 0.25f, 1u, candidates, false, false));
    manager.EndCulling();

    far.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(6, 0, 0));
    manager.CullLights(MakeCameraShadowData(Vector3f(0, 0, 40)), false);
    EXPECT_EQ(1, LightManager::FindLightsForObject(manager, worldBox, local, world, 0.25f, 1u, candidates, false, false));
    manager.EndCulling();
}

TEST_F(LightTest, DeviceSupportsShadowsNeedsEveryCapability)
{
    GfxCaps able;
    able.hasRenderToTexture = true;
    able.shaderLevel = 20;
    able.supportsRenderTextureFormat[kRTFormatDepth] = true;
    able.hasRenderToCubemap = true;
    able.npotSupport = 1;
    struct Case
    {
        const char* what;
        void (*change)(GfxCaps&);
        bool expected;
    };
    const Case cases[] = {
        {"all present", nullptr, true},
        {"no render to texture", [](GfxCaps& c) { c.hasRenderToTexture = false; }, false},
        {"shader level 19", [](GfxCaps& c) { c.shaderLevel = 19; }, false},
        {"no depth format", [](GfxCaps& c) { c.supportsRenderTextureFormat[kRTFormatDepth] = false; }, false},
        {"no cube rendering", [](GfxCaps& c) { c.hasRenderToCubemap = false; }, false},
        {"no non-power-of-two", [](GfxCaps& c) { c.npotSupport = 0; }, false},
    };
    for (const Case& c : cases)
    {
        gGraphicsCaps = able;
        if (c.change != nullptr)
            c.change(gGraphicsCaps);
        EXPECT_EQ(c.expected, DeviceSupportsShadows()) << c.what;
    }
}

namespace
{
    bool InsideAll(const ShadowCasterPlanes& planes, const Vector3f& p)
    {
        for (int i = 0; i < planes.count; ++i)
            if (Dot(planes.planes[i].normal, p) + planes.planes[i].d < 0.0f)
                return false;
        return true;
    }
}

// A point light inside the frustum faces all six planes and no two differ: the planes are the
// frustum's own. One lying on a plane (|s| < 0.01) keeps that plane but gives it no edges;
// the volume then stays the frustum.
TEST_F(LightTest, CasterPlanesOfAPointLightInsideTheFrustum)
{
    SetLightingQualitySource(&CloseFitAt150);
    const CameraShadowData data = MakeCameraShadowData(Vector3f(0, 0, 0), 100.0f);
    const bool none[6] = {};
    ShadowCasterPlanes planes;
    BuildShadowCasterPlanes(data.shadowPlanes, data.cullClipToWorld, data.position, 1.0f, data.distanceRatio, kLightPoint,
                            Vector3f(0, 0, -20), planes, none);
    ASSERT_EQ(6, planes.count);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(CompareApproximately(data.shadowPlanes[i].normal, planes.planes[i].normal, 1e-6f)) << i;
        EXPECT_NEAR(data.shadowPlanes[i].d, planes.planes[i].d, 1e-5f) << i;
    }
    // On the near plane (z = -0.3): still facing, unusable for edges.
    BuildShadowCasterPlanes(data.shadowPlanes, data.cullClipToWorld, data.position, 1.0f, data.distanceRatio, kLightPoint,
                            Vector3f(0, 0, -0.305f), planes, none);
    EXPECT_EQ(6, planes.count);
    // Excluded planes are left out.
    const bool sides[6] = {true, true, true, true, false, false};
    BuildShadowCasterPlanes(data.shadowPlanes, data.cullClipToWorld, data.position, 1.0f, data.distanceRatio, kLightPoint,
                            Vector3f(0, 0, -20), planes, sides);
    EXPECT_EQ(2, planes.count);
}

// A directional light straight down onto a camera looking along -z faces only the bottom
// plane: with the silhouette planes through its edges the volume is the frustum (cut at the
// shadow distance) stretched up towards the light. Casters above it are kept, casters below
// or beside it and beyond the shadow distance are not.
TEST_F(LightTest, CasterPlanesOfADirectionalLightStretchTowardsIt)
{
    SetLightingQualitySource(&CloseFitAt150);
    const CameraShadowData data = MakeCameraShadowData(Vector3f(0, 0, 0), 100.0f);
    Light& sun = MakeLight(kLightDirectional);
    sun.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 90.0f * kDeg2Rad));
    sun.CacheTransform();
    const bool none[6] = {};
    ShadowCasterPlanes planes;
    BuildShadowCasterPlanes(data.shadowPlanes, data.cullClipToWorld, data.position, 1.0f, data.distanceRatio,
                            kLightDirectional, Vector3f(0, -1, 0), planes, none);
    EXPECT_EQ(5, planes.count) << "the bottom plane and four silhouette planes";
    // The light's own direction (its turned +Z) gives the same volume.
    BuildShadowCasterPlanesForLight(data.shadowPlanes, data.cullClipToWorld, data.position, 1.0f, data.distanceRatio, sun,
                                    planes);
    EXPECT_TRUE(InsideAll(planes, Vector3f(0, 0, -50))) << "inside the frustum";
    EXPECT_TRUE(InsideAll(planes, Vector3f(0, 500, -50))) << "far above it, towards the light";
    EXPECT_FALSE(InsideAll(planes, Vector3f(0, -60, -50))) << "below the frustum";
    EXPECT_FALSE(InsideAll(planes, Vector3f(200, 30, -50))) << "beside it";
    EXPECT_FALSE(InsideAll(planes, Vector3f(0, 0, -120))) << "beyond the shadow distance";
    EXPECT_FALSE(InsideAll(planes, Vector3f(0, 0, 5))) << "behind the camera";
}
