/*
 * Sends a batch of segments through the raycast interface into a small scene with a static wall, a
 * crate with a rigidbody and a trigger, and checks which hits come back. Results are packed:
 * misses leave no entry, and each hit carries the index of its input segment.
 */
#include <gtest/gtest.h>
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysXRaycast.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    using BatchRaycastTest = PhysicsTest;

    BatchedRaycast Segment(const Vector3f& from, const Vector3f& to)
    {
        BatchedRaycast s;
        s.userData = 0xDEAD;
        s.from = from;
        s.to = to;
        return s;
    }

    TEST_F(BatchRaycastTest, SegmentsReportTheirNearestSolidColliderInInputOrder)
    {
        // Stops at once if another implementation is registered, as the calls below go through the
        // general interface.
        ASSERT_EQ(GetPhysXRaycast(), GetRaycastInterface());
        GameObject& wall = Make("Wall", Vector3f(0, 0, 0));
        BoxCollider& wallBox = Add<BoxCollider>(wall);
        GameObject& crate = Make("Crate", Vector3f(0, 0, 3));
        Rigidbody& body = Add<Rigidbody>(crate);
        body.SetUseGravity(false);
        BoxCollider& crateBox = Add<BoxCollider>(crate);
        GameObject& zone = Make("Zone", Vector3f(0, 0, -3));
        Add<BoxCollider>(zone).SetIsTrigger(true);

        const BatchedRaycast segments[] = {
            Segment(Vector3f(-5, 0, 0), Vector3f(5, 0, 0)),      // 0: through the wall
            Segment(Vector3f(0, 5, 5), Vector3f(0, 5, 6)),       // 1: misses everything
            Segment(Vector3f(0, 0, 10), Vector3f(0, 0, -10)),    // 2: the crate first, then the wall
            Segment(Vector3f(0, 0, 0), Vector3f(0, 0, 1e-7f)),   // 3: too short, even inside the wall
            Segment(Vector3f(-5, 0, -3), Vector3f(5, 0, -3)),    // 4: only the trigger: never reported
        };
        // Room for one hit per segment; only the first count entries are meaningful after a call.
        BatchedRaycastResult results[5];
        const int count = GetRaycastInterface()->BatchIntersect(segments, 5, results, 0xFFFFFFFFu, false);
        ASSERT_EQ(2, count);
        // Segments 1, 3 and 4 give nothing, so result 1 belongs to segment 2. The boxes reach 0.5
        // from their centres: the wall is entered at x = -0.5, and the crate at z = 3 + 0.5 = 3.5
        // when coming from z = 10.
        EXPECT_EQ(0u, results[0].index);
        EXPECT_NEAR(-0.5f, results[0].point.x, 1e-4f);
        EXPECT_NEAR(-1.0f, results[0].normal.x, 1e-4f);
        EXPECT_EQ(wallBox.GetInstanceID(), results[0].colliderInstanceID);
        // The wall has no rigidbody, so its collider's id stands in for the body's; the crate
        // reports its Rigidbody instead.
        EXPECT_EQ(wallBox.GetInstanceID(), results[0].bodyInstanceID);
        EXPECT_EQ(2u, results[1].index);
        EXPECT_NEAR(3.5f, results[1].point.z, 1e-4f);
        EXPECT_EQ(crateBox.GetInstanceID(), results[1].colliderInstanceID);
        EXPECT_EQ(body.GetInstanceID(), results[1].bodyInstanceID);

        // Static shapes only, and a mask without the crate's layer.
        EXPECT_EQ(2, GetRaycastInterface()->BatchIntersect(segments, 5, results, 0xFFFFFFFFu, true));
        // With static shapes only, segment 2 passes through the crate and reaches the wall behind
        // it, so the count stays 2 but the collider changes.
        EXPECT_EQ(wallBox.GetInstanceID(), results[1].colliderInstanceID);
        // A mask of 0 selects no layer, so not even the wall is hit.
        EXPECT_EQ(0, GetRaycastInterface()->BatchIntersect(segments, 5, results, 0, false));
    }
}
