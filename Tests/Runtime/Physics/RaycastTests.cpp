/*
 * Casts a ray straight down from y = 10 at boxes and spheres, either through the physics manager,
 * which searches the scene, or through one collider, which tests itself alone. The expected
 * distances rest on default shapes that reach 0.5 above their centre. No test here steps the
 * simulation, so a cast must see colliders and their changes as soon as they are made.
 */
#include <limits>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    using RaycastTest = PhysicsTest;

    // Minus one has all 32 bits set, so no layer is masked out.
    const int kAllLayers = -1;
    // The direction has length one, so a hit's distance is 10 minus the height of the surface it
    // meets.
    const Ray kDown(Vector3f(0, 10, 0), Vector3f(0, -1, 0));

    TEST_F(RaycastTest, ClosestHitGivesDistanceNormalAndCollider)
    {
        GameObject& floor = Make("Floor");
        BoxCollider& box = Add<BoxCollider>(floor);
        GameObject& ball = Make("Ball", Vector3f(0, 3, 0));
        SphereCollider& sphere = Add<SphereCollider>(ball);

        RaycastHit hit;
        // The ball's top is at 3 + 0.5 = 3.5, which gives 10 - 3.5 = 6.5; the floor box's top at
        // 0.5 lies behind it at 9.5.
        ASSERT_TRUE(manager->Raycast(kDown, 100, hit, kAllLayers));
        EXPECT_EQ(&sphere, hit.collider);
        EXPECT_NEAR(6.5f, hit.distance, 1e-4f);
        EXPECT_NEAR(3.5f, hit.point.y, 1e-4f);
        EXPECT_NEAR(1.0f, hit.normal.y, 1e-4f);

        const std::vector<RaycastHit>& all = manager->RaycastAll(kDown, 100, kAllLayers);
        ASSERT_EQ(2u, all.size());
        bool floorHit = false;
        // The floor is searched for by collider, so the test does not depend on the order of the
        // hits.
        for (const RaycastHit& h : all)
            if (h.collider == &box)
            {
                floorHit = true;
                EXPECT_NEAR(9.5f, h.distance, 1e-4f);
            }
        EXPECT_TRUE(floorHit);
        EXPECT_TRUE(manager->RaycastAny(kDown, 100, kAllLayers));
        EXPECT_FALSE(manager->RaycastAny(kDown, 6, kAllLayers)) << "short of the ball";
    }

    TEST_F(RaycastTest, LayerMaskSelectsColliders)
    {
        GameObject& floor = Make("Floor");
        floor.SetLayer(4);
        Add<BoxCollider>(floor);
        RaycastHit hit;
        EXPECT_FALSE(manager->Raycast(kDown, 100, hit, 0));
        // Every bit but the floor's own is set here, so a hit would mean the mask was ignored or
        // read the wrong way round.
        EXPECT_FALSE(manager->Raycast(kDown, 100, hit, ~(1 << 4)));
        EXPECT_TRUE(manager->Raycast(kDown, 100, hit, 1 << 4));
        EXPECT_TRUE(manager->RaycastAll(kDown, 100, 0).empty());
    }

    TEST_F(RaycastTest, TriggersAreHitOnlyWhenTheSettingSaysSo)
    {
        GameObject& floor = Make("Floor");
        Add<BoxCollider>(floor);
        GameObject& zone = Make("Zone", Vector3f(0, 3, 0));
        // The zone's box hangs above the floor in the ray's path. With the setting off, the ray
        // has to pass through it and report the floor.
        for (bool hitTriggers : {false, true})
        {
            manager->SetRaycastsHitTriggers(hitTriggers);
            BoxCollider& trigger = Add<BoxCollider>(zone);
            trigger.SetIsTrigger(true);
            RaycastHit hit;
            ASSERT_TRUE(manager->Raycast(kDown, 100, hit, kAllLayers));
            EXPECT_EQ(hitTriggers ? static_cast<Collider*>(&trigger) : floor.QueryComponent<BoxCollider>(), hit.collider)
                << "hit triggers " << hitTriggers;
            // Each round adds its own trigger; one left behind would share the next one's place,
            // and either could be the hit.
            DestroyObjectHighLevel(&trigger, true);
        }
    }

    TEST_F(RaycastTest, InfiniteDistanceActsAsTheLargestFloat)
    {
        GameObject& floor = Make("Floor", Vector3f(0, -5000, 0));
        Add<BoxCollider>(floor);
        RaycastHit hit;
        ASSERT_TRUE(manager->Raycast(kDown, std::numeric_limits<float>::infinity(), hit, kAllLayers));
        // The floor's top is at -4999.5, so the distance is 5009.5. Floats of this size are about
        // 0.0005 apart, hence a wider tolerance than the 1e-4 used for short rays.
        EXPECT_NEAR(5009.5f, hit.distance, 1e-2f);
        ASSERT_TRUE(floor.QueryComponent<BoxCollider>()->Raycast(kDown, std::numeric_limits<float>::infinity(), hit));
        EXPECT_NEAR(5009.5f, hit.distance, 1e-2f);
        EXPECT_EQ(floor.QueryComponent<BoxCollider>(), hit.collider);
    }

    TEST_F(RaycastTest, ColliderRayTestSeesOnlyItsOwnShape)
    {
        GameObject& near = Make("Near", Vector3f(0, 3, 0));
        Add<BoxCollider>(near);
        GameObject& far = Make("Far");
        BoxCollider& farBox = Add<BoxCollider>(far);
        RaycastHit hit;
        // The near box, with its top at 3.5, blocks the way, and a scene cast would stop there at
        // 6.5. A distance of 9.5 shows that only the far box was tested.
        ASSERT_TRUE(farBox.Raycast(kDown, 100, hit));
        EXPECT_NEAR(9.5f, hit.distance, 1e-4f);
        farBox.SetEnabled(false);
        EXPECT_FALSE(farBox.Raycast(kDown, 100, hit)) << "no shape, no hit";
    }

    TEST_F(RaycastTest, BodyShapesAreHitWhereTheBodyIs)
    {
        GameObject& go = Make("Body", Vector3f(0, 2, 0));
        Add<Rigidbody>(go).SetUseGravity(false);
        BoxCollider& box = Add<BoxCollider>(go);
        // Moves the shape after it was added: the top is at 2 + 1 + 0.5 = 3.5. If the offset were
        // lost, the distance would be 7.5.
        box.SetCenter(Vector3f(0, 1, 0));
        RaycastHit hit;
        ASSERT_TRUE(manager->Raycast(kDown, 100, hit, kAllLayers));
        EXPECT_NEAR(6.5f, hit.distance, 1e-4f) << "the centre offset lifts the box to y = 3";
        EXPECT_EQ(&box, hit.collider);
    }
}
