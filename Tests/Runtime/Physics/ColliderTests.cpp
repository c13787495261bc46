/*
 * Checks how collider settings and the object's transform turn into kit shapes, which rigid body a
 * collider attaches to, and which fields it serializes. The usual path is to scale the object
 * first, add the collider, change it through its setters, and then read the live kit shape, so
 * both the creation and the later update are exercised. Enabling and disabling are followed
 * through the shape pointer, the actor count of the scene and the bounds.
 */
#include <gtest/gtest.h>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    using ColliderTest = PhysicsTest;

    // The kit stores half extents, size times scale divided by 2. For x that is 2 * |-3| / 2 = 3;
    // without the absolute value it would come out as -3.
    TEST_F(ColliderTest, BoxHalfExtentsFollowTheAbsoluteScale)
    {
        GameObject& go = Make("Box");
        go.QueryComponent<Transform>()->SetLocalScale(Vector3f(-3, 1, 1));
        BoxCollider& box = Add<BoxCollider>(go);
        // The shape already exists at this point, so the setter has to carry the new size over to
        // it.
        box.SetSize(Vector3f(2, 1, 1));
        const PhysicsKit::Vec3 half = box.GetShape()->GetDimensions();
        EXPECT_FLOAT_EQ(3.0f, half.x);
        EXPECT_FLOAT_EQ(0.5f, half.y);
        EXPECT_FLOAT_EQ(0.5f, half.z);
    }

    // The largest axis of the scale counts, here 4, and the sign of the radius is dropped: 1 and
    // -1 both give 4. A radius of 0 is raised to 1e-5, so the kit does not get a sphere without
    // extent.
    TEST_F(ColliderTest, SphereRadiusUnderScale)
    {
        const struct
        {
            float radius;
            float expected;
        } cases[] = {{1, 4}, {-1, 4}, {0, 1e-5f}};
        for (const auto& c : cases)
        {
            GameObject& go = Make("Ball");
            go.QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 4, 2));
            SphereCollider& sphere = Add<SphereCollider>(go);
            sphere.SetRadius(c.radius);
            EXPECT_FLOAT_EQ(c.expected, sphere.GetShape()->GetRadius()) << "radius " << c.radius;
        }
    }

    // The kit's height is the scaled length less both caps. Row one gives 2 - 2 * 0.5 = 1. Row two
    // would give 0.5 - 1 = -0.5 and is held at 1e-5. In row three the radius is 0.5 * 2 = 1 and
    // the height 4 * 1 - 2 * 1 = 2.
    TEST_F(ColliderTest, CapsuleDimensionsUnderScale)
    {
        const struct
        {
            float height, radius;
            Vector3f scale;
            int direction;
            float kitRadius, kitHeight;
        } cases[] = {
            {2, 0.5f, Vector3f(1, 1, 1), 1, 0.5f, 1.0f},
            {0.5f, 0.5f, Vector3f(1, 1, 1), 1, 0.5f, 1e-5f},
            // Length from sy, radius from the larger of sx and sz, whatever the direction.
            {4, 0.5f, Vector3f(2, 1, 1), 0, 1.0f, 2.0f},
        };
        for (const auto& c : cases)
        {
            GameObject& go = Make("Pill");
            go.QueryComponent<Transform>()->SetLocalScale(c.scale);
            CapsuleCollider& capsule = Add<CapsuleCollider>(go);
            capsule.SetRadius(c.radius);
            capsule.SetHeight(c.height);
            EXPECT_FLOAT_EQ(c.kitRadius, capsule.GetShape()->GetRadius()) << "height " << c.height;
            EXPECT_FLOAT_EQ(c.kitHeight, capsule.GetShape()->GetHeight()) << "height " << c.height;
        }
    }

    // A new radius has to change the cylinder too, not just the caps. With a y scale of 2 the full
    // length is 3 * 2 = 6; the radius of 0.25 leaves a cylinder of 5.5, and adding the caps gives
    // 6 again.
    TEST_F(ColliderTest, SettingCapsuleRadiusKeepsItsTotalLength)
    {
        GameObject& go = Make("Pill");
        go.QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 2, 1));
        CapsuleCollider& capsule = Add<CapsuleCollider>(go);
        capsule.SetHeight(3);
        capsule.SetRadius(0.25f);
        EXPECT_FLOAT_EQ(6.0f, capsule.GetShape()->GetHeight() + 2 * capsule.GetShape()->GetRadius());
    }

    // Covers three cases: a body on the parent, a body on the collider's own object below another
    // body, and no body at all. Each body is added before the collider that should find it.
    TEST_F(ColliderTest, AttachesToTheNearestActiveRigidbody)
    {
        GameObject& parent = Make("Parent");
        Rigidbody& parentBody = Add<Rigidbody>(parent);
        GameObject& child = Make("Child", Vector3f(0, 1, 0), parent.QueryComponent<Transform>());
        BoxCollider& onChild = Add<BoxCollider>(child);
        EXPECT_EQ(&parentBody, onChild.GetRigidbody());

        GameObject& own = Make("Own", Vector3f(0, 2, 0), parent.QueryComponent<Transform>());
        Rigidbody& ownBody = Add<Rigidbody>(own);
        BoxCollider& onOwn = Add<BoxCollider>(own);
        EXPECT_EQ(&ownBody, onOwn.GetRigidbody()) << "the body on the collider's object wins";

        GameObject& loose = Make("Loose", Vector3f(5, 0, 0));
        // Without a body on the object or above it the collider stays on its own, and the pointer
        // is null.
        EXPECT_EQ(nullptr, Add<BoxCollider>(loose).GetRigidbody());
    }

    // A collider without a rigid body has a static actor in the scene. Disabling must remove that
    // actor along with the shape, or an invisible obstacle would be left behind.
    TEST_F(ColliderTest, DisablingReleasesTheStaticActor)
    {
        GameObject& go = Make("Wall");
        BoxCollider& box = Add<BoxCollider>(go);
        // Compared as a difference, so the test does not depend on what else is in the scene.
        const int before = GetDynamicsScene()->GetActorCount();
        box.SetEnabled(false);
        EXPECT_EQ(nullptr, box.GetShape());
        EXPECT_EQ(before - 1, GetDynamicsScene()->GetActorCount());
        // Enabling has to build a new shape, since the old one is gone.
        box.SetEnabled(true);
        EXPECT_NE(nullptr, box.GetShape());
    }

    // The local centre (1, 0, 0) turns with the object by 0.7 radians about z, so the world x is 1
    // + cos(0.7), about 1.765. The extents stay at the radius of 0.5 however the sphere is turned.
    TEST_F(ColliderTest, BoundsWithAndWithoutShape)
    {
        GameObject& go = Make("Ball", Vector3f(1, 2, 3));
        go.QueryComponent<Transform>()->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.7f));
        SphereCollider& sphere = Add<SphereCollider>(go);
        sphere.SetCenter(Vector3f(1, 0, 0));
        const AABB bounds = sphere.GetBounds();
        EXPECT_NEAR(0.5f, bounds.GetExtent().x, 1e-6f);
        EXPECT_NEAR(0.5f, bounds.GetExtent().z, 1e-6f);
        EXPECT_NEAR(1 + std::cos(0.7f), bounds.GetCenter().x, 1e-5f);
        // Without a shape the bounds fall back to the object's position with no extent. The
        // collider's own centre offset is left out: x is 1, not 1.765.
        sphere.SetEnabled(false);
        const AABB empty = sphere.GetBounds();
        EXPECT_EQ(Vector3f(1, 2, 3), empty.GetCenter());
        EXPECT_EQ(Vector3f(0, 0, 0), empty.GetExtent());
    }

    // A NaN in the scale makes the scaled size NaN, whatever size the box itself has. The collider
    // must then report it and do without a shape.
    TEST_F(ColliderTest, IllegalSizeIsReportedAndLeavesNoShape)
    {
        GameObject& go = Make("Bad");
        go.QueryComponent<Transform>()->SetLocalScale(Vector3f(std::numeric_limits<float>::quiet_NaN(), 1, 1));
        // Created before the collider is added, because the report comes during the add.
        ReportCapture capture;
        BoxCollider& box = Add<BoxCollider>(go);
        EXPECT_EQ(nullptr, box.GetShape());
        // Adding a component wakes it on attach and again after its reset: each attempt reports.
        EXPECT_GE(capture.Count("This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it."), 1);
        // The difference counts the reports with any other text, so nothing but this message may
        // appear.
        EXPECT_EQ(0, capture.Count() - capture.Count("This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it."));
    }

    // Pins down the serialized layout of the three collider types and then copies a box through
    // its bytes. The four leading fields are the same for all three, the shape's own fields
    // follow, and m_Center comes last.
    TEST_F(ColliderTest, TypeTreesAndRoundTrips)
    {
        GameObject& go = Make("Shapes");
        BoxCollider& box = Add<BoxCollider>(go);
        // Fields with their types and meta flags; 0x4000 marks the alignment after a field.
        const std::vector<std::string> expected = {
            "m_GameObject PPtr<GameObject>", "m_Material PPtr<PhysicMaterial> 0x800", "m_IsTrigger bool 0x800",
            "m_Enabled bool 0x4101", "m_Size Vector3f 0x200800", "m_Center Vector3f 0x200000"};
        EXPECT_EQ(expected, FieldLines(box));
        EXPECT_EQ("Base BoxCollider v2", FieldHeader(box));
        GameObject& more = Make("More");
        EXPECT_EQ((std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Material PPtr<PhysicMaterial> 0x800",
                                            "m_IsTrigger bool 0x800", "m_Enabled bool 0x4101", "m_Radius float 0x800",
                                            "m_Center Vector3f 0x200000"}),
                  FieldLines(Add<SphereCollider>(more)));
        // The capsule adds m_Height and m_Direction between the radius and the centre; m_Direction
        // has no meta flags.
        EXPECT_EQ((std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Material PPtr<PhysicMaterial> 0x800",
                                            "m_IsTrigger bool 0x800", "m_Enabled bool 0x4101", "m_Radius float 0x800",
                                            "m_Height float 0x800", "m_Direction int", "m_Center Vector3f 0x200000"}),
                  FieldLines(Add<CapsuleCollider>(more)));

        // Set to values the target is checked for below, so a field dropped by the write or the
        // read shows up there.
        box.SetSize(Vector3f(2, 3, 4));
        box.SetCenter(Vector3f(0, 1, 0));
        box.SetIsTrigger(true);
        std::vector<UInt8> bytes = WritePhysicsObject(box);
        GameObject& other = Make("Copy");
        BoxCollider& copy = Add<BoxCollider>(other);
        // Asserted, since the comparisons after it say nothing if the read failed.
        ASSERT_TRUE(ReadPhysicsObject(copy, bytes));
        EXPECT_EQ(Vector3f(2, 3, 4), copy.GetSize());
        EXPECT_EQ(Vector3f(0, 1, 0), copy.GetCenter());
        EXPECT_TRUE(copy.GetIsTrigger());
    }
}
