/*
 * Checks rigid body behaviour through public setters and getters: constraint masks, mass
 * properties, sleeping, kinematic motion, activation, serialization and root motion. A test builds
 * objects with the fixture's Make and Add, sets state, and advances the simulation with Step where
 * motion matters. Where there is no Step, the test relies on the setter or message having taken
 * effect at once. Reports are gathered by a ReportCapture, which has to exist before the call that
 * is expected to report.
 */
#include <cmath>
#include <gtest/gtest.h>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Animator/RootMotionData.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    using RigidbodyTest = PhysicsTest;

    // The stored mask keeps the bits 2 to 64, so 0xFF comes back as 2 + 4 + 8 + 16 + 32 + 64 =
    // 0x7E. Gravity and the kinematic state are checked as well, because the two dropped bits must
    // not leak into them.
    TEST_F(RigidbodyTest, ConstraintsKeepOnlyTheFrozenAxes)
    {
        GameObject& go = Make("Body");
        Rigidbody& body = Add<Rigidbody>(go);
        body.SetConstraints(0xFF);
        EXPECT_EQ(0x7E, body.GetConstraints());
        EXPECT_TRUE(body.GetUseGravity()) << "bit 1 is not a constraint";
        EXPECT_FALSE(body.GetIsKinematic()) << "bit 128 is not a constraint";

        body.SetConstraints(2 | 16 | 32);
        // The rotation bits are 16, 32 and 64, together 112. Clearing them from 2 | 16 | 32 leaves
        // 2 and setting them gives 114, so the position bit has to survive both calls.
        body.SetFreezeRotation(false);
        EXPECT_EQ(2, body.GetConstraints());
        body.SetFreezeRotation(true);
        EXPECT_EQ(2 | 112, body.GetConstraints());
        EXPECT_TRUE(body.GetFreezeRotation());
    }

    TEST_F(RigidbodyTest, FrozenPositionAxisDoesNotFall)
    {
        GameObject& go = Make("Body", Vector3f(0, 5, 0));
        Rigidbody& body = Add<Rigidbody>(go);
        Add<SphereCollider>(go);
        // Bit 4 freezes y. Gravity is left on, so an unconstrained body would have dropped below 5
        // after ten steps.
        body.SetConstraints(4);
        Step(10);
        EXPECT_FLOAT_EQ(5.0f, go.QueryComponent<Transform>()->GetPosition().y);
    }

    TEST_F(RigidbodyTest, InertiaTensorMustBePositive)
    {
        GameObject& go = Make("Body");
        Rigidbody& body = Add<Rigidbody>(go);
        Add<BoxCollider>(go);
        ReportCapture capture;
        // The y value is the float epsilon: above zero and still reported, so the accepted range
        // starts higher than zero. One bad coordinate is enough for the report.
        body.SetInertiaTensor(Vector3f(1, 1.1920929e-7f, 1));
        EXPECT_EQ(1, capture.Count("Inertia tensor must be larger then zero in all coordinates."));
        EXPECT_EQ(body.GetInstanceID(), capture.Reports().back().instanceID);
        body.SetInertiaTensor(Vector3f(2, 3, 4));
        EXPECT_EQ(Vector3f(2, 3, 4), body.GetInertiaTensor());
    }

    TEST_F(RigidbodyTest, OnlyTriggersGiveUnitInertiaAtTheOrigin)
    {
        GameObject& go = Make("Body");
        Rigidbody& body = Add<Rigidbody>(go);
        BoxCollider& box = Add<BoxCollider>(go);
        box.SetCenter(Vector3f(0, 2, 0));
        box.SetIsTrigger(true);
        // With no solid shape the tensor falls back to (1, 1, 1) and the centre to the origin. A
        // mass of 3 does not scale that fallback.
        body.SetMass(3);
        EXPECT_FLOAT_EQ(3.0f, body.GetMass());
        EXPECT_EQ(Vector3f(0, 0, 0), body.GetCenterOfMass());
        EXPECT_EQ(Vector3f(1, 1, 1), body.GetInertiaTensor());

        // Clearing the trigger flag must recompute the mass properties by itself, since nothing
        // else is called before the centre is read.
        box.SetIsTrigger(false);
        EXPECT_NEAR(2.0f, body.GetCenterOfMass().y, 1e-5f) << "a solid shape moves the centre of mass";
    }

    TEST_F(RigidbodyTest, UseGravityTrueWakesASleepingBody)
    {
        GameObject& go = Make("Body");
        Rigidbody& body = Add<Rigidbody>(go);
        Add<BoxCollider>(go);
        body.Sleep();
        // Asserted, because the checks below say nothing about waking if the body never slept.
        ASSERT_TRUE(body.IsSleeping());
        body.SetUseGravity(false);
        EXPECT_TRUE(body.IsSleeping());
        body.SetUseGravity(true);
        EXPECT_FALSE(body.IsSleeping());
    }

    TEST_F(RigidbodyTest, KinematicBodyMovedByItsTransformKeepsThatPose)
    {
        GameObject& go = Make("Mover");
        Rigidbody& body = Add<Rigidbody>(go);
        Add<BoxCollider>(go);
        body.SetIsKinematic(true);
        // The pose is set behind the body's back, through the Transform. The step must take it
        // over and not write the body's older pose on top of it.
        go.QueryComponent<Transform>()->SetPosition(Vector3f(3, 0, 0));
        Step(1);
        EXPECT_EQ(Vector3f(3, 0, 0), go.QueryComponent<Transform>()->GetPosition());
        // Here the pose goes the other way, from the body to the Transform, and it arrives with
        // the step.
        body.MovePosition(Vector3f(4, 0, 0));
        Step(1);
        EXPECT_NEAR(4.0f, go.QueryComponent<Transform>()->GetPosition().x, 1e-5f) << "the reached pose is written back";
    }

    // A cube spinning at 2 rad/s about z through a centre of mass 2 up from its origin, with no
    // gravity or drag: after 0.5 s it has turned 1 rad, the centre has stayed put, and the written
    // transform is the origin that turned about it. The centre comes from an offset collider
    // (the principal axes) or is set outright.
    TEST_F(RigidbodyTest, WrittenPoseTurnsAboutTheCentreOfMass)
    {
        for (const bool fromCollider : {true, false})
        {
            SCOPED_TRACE(fromCollider ? "offset collider" : "centre of mass set");
            GameObject& go = Make("Spinner");
            Rigidbody& body = Add<Rigidbody>(go);
            BoxCollider& box = Add<BoxCollider>(go);
            if (fromCollider)
                box.SetCenter(Vector3f(0, 2, 0));
            else
                body.SetCenterOfMass(Vector3f(0, 2, 0));
            ASSERT_NEAR(2.0f, body.GetCenterOfMass().y, 1e-5f);
            body.SetUseGravity(false);
            body.SetAngularDrag(0);
            body.SetAngularVelocity(Vector3f(0, 0, 2));
            // 25 steps cover the 0.5 s, so a step is 0.02 s. Another step length would change all
            // the expected angles below.
            Step(25);

            const Transform& t = *go.QueryComponent<Transform>();
            const Vector3f centre = t.TransformPoint(Vector3f(0, 2, 0));
            EXPECT_NEAR(0.0f, centre.x, 1e-4f);
            EXPECT_NEAR(2.0f, centre.y, 1e-4f);
            // The origin is the centre minus the turned offset: (0, 2) - (-2 sin 1, 2 cos 1) =
            // (1.683, 0.919).
            const Vector3f position = t.GetPosition();
            EXPECT_NEAR(1.6829419f, position.x, 1e-4f) << "2 sin 1";
            EXPECT_NEAR(0.9193954f, position.y, 1e-4f) << "2 - 2 cos 1";
            EXPECT_NEAR(0.0f, position.z, 1e-5f);
            const Quaternionf rotation = t.GetRotation();
            // A quaternion stores half the angle, here 0.5 for a turn of 1 rad. q and -q are the
            // same rotation, so the signs are dropped.
            EXPECT_NEAR(0.4794255f, std::fabs(rotation.z), 1e-4f) << "sin 0.5";
            EXPECT_NEAR(0.8775826f, std::fabs(rotation.w), 1e-4f) << "cos 0.5";
            // The next pass builds its cube at the same place, where a leftover one could touch it
            // and disturb the spin.
            DestroyObjectHighLevel(&go, true);
        }
    }

    TEST_F(RigidbodyTest, DeactivationKeepsTheVelocity)
    {
        GameObject& go = Make("Body");
        Rigidbody& body = Add<Rigidbody>(go);
        Add<SphereCollider>(go);
        body.SetUseGravity(false);
        body.SetVelocity(Vector3f(1, 2, 3));
        go.Deactivate();
        EXPECT_FALSE(body.IsInDynamicsScene());
        go.Activate();
        EXPECT_TRUE(body.IsInDynamicsScene());
        // No step runs in between, so the velocity must come back exactly, not merely close.
        EXPECT_EQ(Vector3f(1, 2, 3), body.GetVelocity());
        EXPECT_NE(nullptr, go.QueryComponent<SphereCollider>()->GetShape()) << "the collider comes back to the body";
        EXPECT_EQ(&body, go.QueryComponent<SphereCollider>()->GetRigidbody());
    }

    TEST_F(RigidbodyTest, TypeTreeAndRoundTrip)
    {
        GameObject& go = Make("Body");
        Rigidbody& body = Add<Rigidbody>(go);
        const std::vector<std::string> expected = {
            "m_GameObject PPtr<GameObject>", "m_Mass float 0x800", "m_Drag float 0x800", "m_AngularDrag float 0x800",
            "m_UseGravity bool 0x800", "m_IsKinematic bool", "m_Interpolate UInt8 0x4000", "m_Constraints int 0x400001",
            "m_CollisionDetection int"};
        EXPECT_EQ(expected, FieldLines(body));
        EXPECT_EQ("Base Rigidbody v2", FieldHeader(body));

        body.SetMass(2.5f);
        body.SetDrag(0.3f);
        body.SetInterpolation(kExtrapolate);
        body.SetConstraints(8);
        std::vector<UInt8> bytes = WritePhysicsObject(body);
        GameObject& other = Make("Copy");
        Rigidbody& copy = Add<Rigidbody>(other);
        // The bytes are read into a body that already exists on another object, and AwakeAfterLoad
        // runs before the values are checked.
        ASSERT_TRUE(ReadPhysicsObject(copy, bytes));
        copy.AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_FLOAT_EQ(2.5f, copy.GetMass());
        EXPECT_FLOAT_EQ(0.3f, copy.GetDrag());
        EXPECT_EQ(kExtrapolate, copy.GetInterpolation());
        EXPECT_EQ(8, copy.GetConstraints());
    }

    TEST_F(RigidbodyTest, TooDeepHierarchyIsReportedAndUsesTheLastBucket)
    {
        Transform* parent = nullptr;
        // The links nest in one another, so Deep ends up with 63 ancestors and belongs to bucket
        // 63, the last one.
        for (int i = 0; i < 63; ++i)
            parent = Make("Link", Vector3f(0, 0, 0), parent).QueryComponent<Transform>();
        GameObject& deep = Make("Deep", Vector3f(0, 0, 0), parent);
        ReportCapture capture;
        Rigidbody& body = Add<Rigidbody>(deep);
        EXPECT_GE(capture.Count("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"), 1);
        EXPECT_TRUE(body.m_DepthNode.IsInList());
        bool inLast = false;
        for (Rigidbody& r : manager->GetDepthBucket(63))
            inLast = inLast || &r == &body;
        EXPECT_TRUE(inLast);
    }
}

namespace
{
    using RootMotionTest = PhysicsTest;

    TEST_F(RootMotionTest, KinematicBodyMovesByTheDeltaAndConsumesTheRecord)
    {
        GameObject& go = Make("Animated", Vector3f(1, 2, 3));
        Rigidbody& body = Add<Rigidbody>(go);
        body.SetIsKinematic(true);
        RootMotionData motion;
        motion.deltaPosition = Vector3f(0.5f, 0, -1);
        motion.targetRotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f);
        motion.gravityWeight = 1;
        motion.didApply = 0;
        MessageData data;
        data.type = kMessageParameterAnimatorMove;
        // The message carries the address of the record, so the handler writes didApply straight
        // into this local, which must outlive both sends.
        data.data = reinterpret_cast<intptr_t>(&motion);
        go.SendEngineMessage(kOnAnimatorMoveBuiltin, data);
        EXPECT_EQ(1, motion.didApply);
        // (1, 2, 3) plus the delta (0.5, 0, -1) gives (1.5, 2, 2). Had the second send been
        // applied too, x would be 2.
        EXPECT_NEAR(1.5f, body.GetPosition().x, 1e-5f);
        EXPECT_NEAR(2.0f, body.GetPosition().z, 1e-5f);
        EXPECT_NEAR(motion.targetRotation.y, body.GetRotation().y, 1e-5f);
        // A consumed record moves nothing.
        go.SendEngineMessage(kOnAnimatorMoveBuiltin, data);
        EXPECT_NEAR(1.5f, body.GetPosition().x, 1e-5f);
    }
}
