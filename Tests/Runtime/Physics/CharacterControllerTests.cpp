/*
 * Drives a CharacterController through direct Move calls, engine messages and ApplyRootMotion,
 * then checks the resulting position, collision flags, vertical speed and log entries. The fixture
 * supplies a floor with its top at y = 0, walls, and a hand-driven clock for the root motion
 * tests, which have to advance it before they read a delta time. Hit messages are observed through
 * ContactProbe, whose log and destroy target are static and so outlive a single test. Many
 * expected numbers follow from a default capsule of radius 0.5, height 2 and skin 0.08.
 */
#include <cmath>
#include <gtest/gtest.h>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Animator/RootMotionData.h"
#include "Tests/Runtime/Physics/ContactProbe.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    // Seconds shown by the fake clock. It is a global because SetClock takes a plain function,
    // which cannot capture fixture state.
    double gNow = 0;
    double Now() { return gNow; }

    class CharacterControllerTest : public PhysicsTest
    {
    protected:
        void TearDown() override
        {
            // The clock is set through a static call, so it would stay in force for later tests if
            // it were not put back here.
            TimeManager::SetClock(nullptr);
            PhysicsTest::TearDown();
        }
        // One frame of 0.02 seconds, on a clock of the test's own.
        void AdvanceFrame()
        {
            // Installed and zeroed before ResetTime, so that the reset and the updates below all
            // work from the same clock.
            TimeManager::SetClock(&Now);
            gNow = 0;
            time->ResetTime();
            // The clock reads 0.02, 0.04 and 0.06 at the three updates, so the last delta is 0.02
            // like the ones before it.
            for (int i = 0; i < 3; ++i)
            {
                gNow += 0.02;
                time->Update();
            }
        }
        // A floor whose top is at y = 0.
        GameObject& Floor()
        {
            // The position is the centre of the box: with a height of 1, the top is at -0.5 + 0.5
            // = 0. In x and z the floor reaches from -20 to 20.
            GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0));
            Add<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
            return floor;
        }
        // The position is the centre, so a wall at x = 2 with a thickness of 1 shows its near face
        // at x = 1.5.
        GameObject& Wall(const char* name, const Vector3f& position, const Vector3f& size)
        {
            GameObject& wall = Make(name, position);
            Add<BoxCollider>(wall).SetSize(size);
            return wall;
        }
        float Y(GameObject& go) { return go.QueryComponent<Transform>()->GetPosition().y; }
        RootMotionData Motion(const Vector3f& delta, float weight)
        {
            RootMotionData m;
            m.deltaPosition = delta;
            m.targetRotation = Quaternionf(0, 0, 0, 1);
            m.gravityWeight = weight;
            // Starts at 0 so that a test can tell from a 1 that the controller took the motion.
            m.didApply = 0;
            return m;
        }
    };

    // The kit's height is the cylinder between the two caps, not the full length. With scale (2,
    // 3, 2) the radius is 0.5 * 2 = 1, the full length 2 * 3 = 6, and the cylinder 6 - 2 * 1 = 4.
    TEST_F(CharacterControllerTest, SettingsBecomeTheKitsCapsule)
    {
        GameObject& go = Make("Player");
        go.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 3, 2));
        // Added at run time to an object without bounds: radius 0.5, height 2.
        CharacterController& controller = Add<CharacterController>(go);
        ASSERT_NE(nullptr, controller.GetKitController());
        EXPECT_FLOAT_EQ(1.0f, controller.GetKitController()->GetRadius());
        EXPECT_FLOAT_EQ(4.0f, controller.GetKitController()->GetHeight());
        // The shape carries the address of its controller, which is what leads from a kit shape
        // back to the component.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&controller), controller.GetShape()->GetUserData());

        // The kit takes the cosine of the limit: 45 degrees gives 0.7071 and 0 degrees gives 1.
        // The cosine of 120 degrees would be -0.5, but the limit is held at 0, the value for 90
        // degrees.
        const struct
        {
            float degrees, kit;
        } slopes[] = {{45, 0.70710678f}, {90, 0}, {120, 0}, {0, 1}};
        for (const auto& s : slopes)
        {
            controller.SetSlopeLimit(s.degrees);
            EXPECT_NEAR(s.kit, controller.GetKitSlopeLimit(), 1e-6f) << s.degrees << " degrees";
        }
    }

    TEST_F(CharacterControllerTest, StandingOnTheFloorSetsTheBelowFlag)
    {
        Floor();
        GameObject& go = Make("Player", Vector3f(0, 3, 0));
        CharacterController& controller = Add<CharacterController>(go);
        // The capsule's bottom goes from 2 to 1.5 here, well clear of the floor.
        EXPECT_EQ(0, controller.Move(Vector3f(0, -0.5f, 0)) & PhysicsKit::kControllerCollisionDown) << "still in the air";
        int flags = 0;
        // Two of these moves are enough to reach the floor from y = 2.5. The others push a resting
        // capsule down, and the flags of the last one are checked, so contact has to be reported
        // again on each push.
        for (int i = 0; i < 10; ++i)
            flags = controller.Move(Vector3f(0, -1, 0));
        // Compared as a whole, not masked, so a stray side or top flag fails too.
        EXPECT_EQ(int(PhysicsKit::kControllerCollisionDown), flags);
        EXPECT_EQ(flags, controller.GetCollisionFlags());
        // Centre at half the height above the floor, kept off it by the skin.
        EXPECT_NEAR(1.0f + 0.08f, Y(go), 2e-3f);
        // Walking along the floor stays on it and keeps contact below.
        EXPECT_EQ(int(PhysicsKit::kControllerCollisionDown), controller.Move(Vector3f(1, 0, 0)));
        EXPECT_NEAR(1.0f, go.QueryComponent<Transform>()->GetPosition().x, 1e-3f);
        EXPECT_NEAR(1.08f, Y(go), 2e-3f);
    }

    // Whatever the fall, the capsule comes to rest within its skin of the floor: its bottom (the
    // centre less half the height of 2) lies between 0 and the skin width 0.08.
    TEST_F(CharacterControllerTest, AfterAFallTheBottomRestsWithinTheSkinOfTheFloor)
    {
        Floor();
        // The rows cover repeated unit steps, one step of 20 that would carry the bottom from 9 to
        // -11 if nothing stopped it, a hundred tiny steps, and steps of 0.3 that are longer than
        // the starting gap of 0.2.
        const struct
        {
            float start, step;
            int moves;
        } falls[] = {{3, -1, 10}, {10, -20, 1}, {1.5f, -0.01f, 100}, {1.2f, -0.3f, 3}};
        // Advanced inside the Make call, giving x = 3, 6, 9 and 12. Earlier capsules stay in the
        // scene, and a spacing of 3 leaves 2 units free between radii of 0.5.
        float x = 0;
        for (const auto& f : falls)
        {
            // Side by side, apart from each other.
            GameObject& go = Make("Player", Vector3f(x += 3, f.start, 0));
            CharacterController& controller = Add<CharacterController>(go);
            int flags = 0;
            for (int i = 0; i < f.moves; ++i)
                flags = controller.Move(Vector3f(0, f.step, 0));
            EXPECT_EQ(int(PhysicsKit::kControllerCollisionDown), flags) << f.start << " by " << f.step;
            const float bottom = Y(go) - 1.0f;
            EXPECT_GE(bottom, 0.0f) << f.start << " by " << f.step;
            EXPECT_LE(bottom, 0.08f) << f.start << " by " << f.step;
        }
    }

    // The move runs into two things: the wall face at x = 1.5 and the floor. The capsule starts
    // with its bottom at 0.2, outside the skin of 0.08, so the floor contact is made by this move
    // and not left over from before.
    TEST_F(CharacterControllerTest, HitsArriveInTheOrderOfTheMove)
    {
        Floor();
        Wall("Wall", Vector3f(2, 1, 0), Vector3f(1, 2, 10));
        GameObject& go = Make("Player", Vector3f(0, 1.2f, 0));
        CharacterController& controller = Add<CharacterController>(go);
        Add<ContactProbe>(go);
        // The log is shared by all probes and outlives a test, so it is emptied right before the
        // move under test.
        ContactProbe::Log().clear();
        const int flags = controller.Move(Vector3f(3, -0.5f, 0));
        EXPECT_EQ(int(PhysicsKit::kControllerCollisionSides | PhysicsKit::kControllerCollisionDown), flags);
        // The whole log is compared: the wall comes before the floor, and each is reported once.
        const std::vector<std::string> expected = {"Player OnControllerColliderHit Wall", "Player OnControllerColliderHit Floor"};
        EXPECT_EQ(expected, ContactProbe::Log());
        // Stopped by the wall, skin and radius away from its face at x = 1.5.
        EXPECT_NEAR(1.5f - 0.5f - 0.08f, go.QueryComponent<Transform>()->GetPosition().x, 2e-3f);
    }

    // Starts at the resting height of 1.08 and moves diagonally. If the move ended at first
    // contact, z would stop near 0.92 together with x. The wall reaches from z = -10 to 10, so the
    // capsule does not run past its end.
    TEST_F(CharacterControllerTest, SlidesAlongAWallItMeetsAtAnAngle)
    {
        Floor();
        Wall("Wall", Vector3f(2, 1, 0), Vector3f(1, 2, 20));
        GameObject& go = Make("Player", Vector3f(0, 1.08f, 0));
        CharacterController& controller = Add<CharacterController>(go);
        controller.Move(Vector3f(3, 0, 3));
        const Vector3f p = go.QueryComponent<Transform>()->GetPosition();
        EXPECT_NEAR(1.5f - 0.5f - 0.08f, p.x, 2e-3f);
        EXPECT_NEAR(3.0f, p.z, 2e-3f) << "the part along the wall is kept";
    }

    TEST_F(CharacterControllerTest, ImmediateDestroyInsideTheHitIsRefused)
    {
        Floor();
        GameObject& go = Make("Player", Vector3f(0, 1.2f, 0));
        CharacterController& controller = Add<CharacterController>(go);
        Add<ContactProbe>(go);
        // Placed beyond the floor's edge at x = 20, so the victim takes no part in the contact
        // whose handler tries to destroy it.
        GameObject& victim = Make("Victim", Vector3f(50, 0, 0));
        // The probe picks this up at its first hit and clears it, so there is one attempt and one
        // report.
        ContactProbe::DestroyTarget() = &victim;
        ReportCapture capture;
        controller.Move(Vector3f(0, -1, 0));
        EXPECT_NE(nullptr, Object::FindLoadedObject(victim.GetInstanceID()));
        EXPECT_EQ(1, capture.Count("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                                   "animation event callbacks or OnValidate. You must use Destroy instead."));
        // The ban covers the callback and has to be lifted again by the time Move returns.
        EXPECT_FALSE(IsImmediateDestroyForbidden());
    }

    // Sends the animator's message the way the engine does and follows the vertical speed. Nothing
    // lies below y = 10, so no contact interrupts the fall.
    TEST_F(CharacterControllerTest, RootMotionFallsByTheGravityWeight)
    {
        // Needed first: the expected speeds are computed from the delta time that this leaves in
        // the time manager.
        AdvanceFrame();
        GameObject& go = Make("Walker", Vector3f(0, 10, 0));
        CharacterController& controller = Add<CharacterController>(go);
        const float dt = time->GetActiveTime().deltaTime;
        ASSERT_NEAR(0.02f, dt, 1e-6f);
        RootMotionData motion = Motion(Vector3f(0, 0, 0), 1);
        MessageData data;
        data.type = kMessageParameterAnimatorMove;
        // The message carries a pointer to the local motion, so the handler's write to didApply is
        // visible here afterwards.
        data.data = reinterpret_cast<intptr_t>(&motion);
        go.SendEngineMessage(kOnAnimatorMoveBuiltin, data);
        EXPECT_EQ(1, motion.didApply);
        EXPECT_NEAR(-9.81f * dt, controller.GetVerticalSpeed(), 1e-5f);
        // The speed builds up from message to message: about -0.196 after the first and -0.392
        // after the second.
        go.SendEngineMessage(kOnAnimatorMoveBuiltin, data);
        EXPECT_NEAR(-2 * 9.81f * dt, controller.GetVerticalSpeed(), 1e-5f);
        // Rotation alone keeps the speed; a teleport resets it.
        go.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1));
        EXPECT_NEAR(-2 * 9.81f * dt, controller.GetVerticalSpeed(), 1e-5f);
        go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 9, 0));
        EXPECT_EQ(0.0f, controller.GetVerticalSpeed());

        // A disabled controller ignores both routes: the message leaves didApply at 0, and Move
        // returns no flags and leaves x at 0.
        controller.SetEnabled(false);
        RootMotionData ignored = Motion(Vector3f(1, 0, 0), 1);
        data.data = reinterpret_cast<intptr_t>(&ignored);
        go.SendEngineMessage(kOnAnimatorMoveBuiltin, data);
        EXPECT_EQ(0, ignored.didApply);
        EXPECT_EQ(0, controller.Move(Vector3f(1, 0, 0)));
        EXPECT_EQ(0.0f, go.QueryComponent<Transform>()->GetPosition().x);
    }

    // Starts at rest on the floor and walks 0.1 along x per motion with full gravity. Without the
    // reset on contact, three motions would build up a speed of about -0.59.
    TEST_F(CharacterControllerTest, RootMotionOnTheGroundKeepsNoVerticalSpeed)
    {
        AdvanceFrame();
        Floor();
        GameObject& go = Make("Walker", Vector3f(0, 1.08f, 0));
        CharacterController& controller = Add<CharacterController>(go);
        for (int i = 0; i < 3; ++i)
        {
            RootMotionData motion = Motion(Vector3f(0.1f, 0, 0), 1);
            ASSERT_TRUE(controller.ApplyRootMotion(motion));
            // The mask keeps the below flag and drops the others, so contacts elsewhere would not
            // matter here.
            EXPECT_EQ(int(PhysicsKit::kControllerCollisionDown), controller.GetCollisionFlags() & 4) << "move " << i;
            EXPECT_EQ(0.0f, controller.GetVerticalSpeed());
        }
    }

    // The object is turned by 90 degrees about z. A capsule that turned with it would have extents
    // of 1 in x and 0.5 in y; the expected values are those of an upright one.
    TEST_F(CharacterControllerTest, BoundsStayUprightOnARotatedObject)
    {
        GameObject& go = Make("Tilted", Vector3f(1, 2, 3));
        go.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707963f));
        CharacterController& controller = Add<CharacterController>(go);
        const AABB bounds = controller.GetBounds();
        EXPECT_NEAR(0.5f, bounds.GetExtent().x, 1e-5f);
        EXPECT_NEAR(1.0f, bounds.GetExtent().y, 1e-5f);
        EXPECT_NEAR(0.5f, bounds.GetExtent().z, 1e-5f);
        EXPECT_NEAR(2.0f, bounds.GetCenter().y, 1e-5f);
    }

    TEST_F(CharacterControllerTest, TypeTreeAndRoundTrip)
    {
        GameObject& go = Make("Saved");
        CharacterController& controller = Add<CharacterController>(go);
        // Each entry is the field's name, type and, where it has them, meta flags. The order is
        // compared as well, so moving a field fails here.
        EXPECT_EQ((std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Height float 0x800", "m_Radius float 0x800",
                                            "m_SlopeLimit float 0x800", "m_StepOffset float 0x800", "m_SkinWidth float 0x800",
                                            "m_MinMoveDistance float", "m_Center Vector3f 0x200000"}),
                  FieldLines(controller));
        EXPECT_EQ("Base CharacterController v2", FieldHeader(controller));
        controller.SetSlopeLimit(30);
        controller.SetCenter(Vector3f(0, 1, 0));
        controller.SetMinMoveDistance(0.01f);
        // The copy starts from defaults, so the three changed values can reach it only through the
        // bytes.
        GameObject& other = Make("Copy");
        CharacterController& copy = Add<CharacterController>(other);
        ASSERT_TRUE(ReadPhysicsObject(copy, WritePhysicsObject(controller)));
        EXPECT_EQ(30.0f, copy.GetSlopeLimit());
        EXPECT_EQ(Vector3f(0, 1, 0), copy.GetCenter());
        EXPECT_EQ(0.01f, copy.GetMinMoveDistance());
        // Height was not changed on the source, so this checks that the default comes through the
        // read as well.
        EXPECT_EQ(2.0f, copy.GetHeight());
    }
}
