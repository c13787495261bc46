/*
 * Runs real simulation steps and checks which objects hear about collisions and triggers, in what
 * order and how often. Objects carry a ContactProbe where their messages matter; its shared log is
 * then searched for exact lines of the form "receiver message other". Most boxes are left at their
 * default unit size, so centres 0.5 apart overlap and a box resting on a floor at y = 0 has its
 * centre at 0.5.
 */
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ContactRecords.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Physics/ContactProbe.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    using ContactTest = PhysicsTest;

    // Matches the complete line, so the receiver, the message and the other object all have to
    // agree.
    int CountOf(const std::string& entry)
    {
        const std::vector<std::string>& log = ContactProbe::Log();
        return int(std::count(log.begin(), log.end(), entry));
    }

    TEST_F(ContactTest, RestingBoxEntersOnceStaysAndExitsWhenLifted)
    {
        GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0));
        Add<BoxCollider>(floor).SetSize(Vector3f(20, 1, 20));
        GameObject& box = Make("Box", Vector3f(0, 0.5f, 0));
        Rigidbody& body = Add<Rigidbody>(box);
        Add<BoxCollider>(box);
        Add<ContactProbe>(box);

        Step(30);
        EXPECT_EQ(1, CountOf("Box OnCollisionEnter Floor"));
        // A lower bound rather than an exact count: of the 30 steps, the one that reports the
        // enter is not a stay, and a few more are left as slack.
        EXPECT_GE(CountOf("Box OnCollisionStay Floor"), 25);
        EXPECT_EQ(0, CountOf("Box OnCollisionExit Floor"));
        EXPECT_NEAR(0.5f, box.QueryComponent<Transform>()->GetPosition().y, 0.05f);

        // Emptied so that the counts below cover the lift alone and the first enter is not counted
        // again.
        ContactProbe::Log().clear();
        // Kinematic, so gravity does not pull the box back down during the steps that report the
        // exit.
        body.SetIsKinematic(true);
        box.QueryComponent<Transform>()->SetPosition(Vector3f(0, 5, 0));
        Step(3);
        EXPECT_EQ(0, CountOf("Box OnCollisionEnter Floor"));
        EXPECT_EQ(1, CountOf("Box OnCollisionExit Floor"));
    }

    TEST_F(ContactTest, StaticColliderSideHearsTheBodyLanding)
    {
        // The floor has no rigid body: its side of the pair is addressed through its collider.
        GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0));
        Add<BoxCollider>(floor).SetSize(Vector3f(20, 1, 20));
        Add<ContactProbe>(floor);
        // The bottom starts 0.1 above the floor, so the contact begins during the steps and not
        // with the first placement.
        GameObject& box = Make("Box", Vector3f(0, 0.6f, 0));
        Add<Rigidbody>(box);
        Add<BoxCollider>(box);
        Step(10);
        EXPECT_EQ(1, CountOf("Floor OnCollisionEnter Box"));
    }

    // The pair of layers 5 and 8 is switched off, 5 and 9 is left on. The box starts on the upper
    // floor, falls through it, and comes to rest on the lower one, whose top is at -10: -10 + 0.5
    // = -9.5.
    TEST_F(ContactTest, LayerMatrixDecidesWhichPairsCollide)
    {
        manager->IgnoreCollision(5, 8, true);
        GameObject& passFloor = Make("Pass", Vector3f(0, -0.5f, 0));
        passFloor.SetLayer(8);
        Add<BoxCollider>(passFloor).SetSize(Vector3f(20, 1, 20));
        GameObject& stopFloor = Make("Stop", Vector3f(0, -10.5f, 0));
        stopFloor.SetLayer(9);
        Add<BoxCollider>(stopFloor).SetSize(Vector3f(20, 1, 20));
        GameObject& box = Make("Box", Vector3f(0, 0.5f, 0));
        box.SetLayer(5);
        Add<Rigidbody>(box);
        Add<BoxCollider>(box);
        Step(150);
        // Set as (5, 8) and read as (8, 5): the order of the layers does not matter.
        EXPECT_TRUE(manager->GetIgnoreCollision(8, 5));
        EXPECT_FALSE(manager->GetIgnoreCollision(9, 5));
        EXPECT_NEAR(-9.5f, box.QueryComponent<Transform>()->GetPosition().y, 0.05f) << "fell through layer 8 onto layer 9";
    }

    // The sensor has no body of its own and belongs to the one on its parent. When such a trigger
    // overlaps the wall, both the sensor and the body's object are told, each once.
    TEST_F(ContactTest, TriggerOnChildOfBodyTellsChildAndBody)
    {
        GameObject& root = Make("Body", Vector3f(0, 0, 0));
        Rigidbody& body = Add<Rigidbody>(root);
        // Without gravity the overlap of half a unit lasts into the second step, which reports the
        // stay.
        body.SetUseGravity(false);
        Add<ContactProbe>(root);
        GameObject& child = Make("Sensor", Vector3f(0, 0, 0), root.QueryComponent<Transform>());
        Add<BoxCollider>(child).SetIsTrigger(true);
        Add<ContactProbe>(child);
        GameObject& wall = Make("Wall", Vector3f(0.5f, 0, 0));
        Add<BoxCollider>(wall);
        Step(1);
        EXPECT_EQ(1, CountOf("Sensor OnTriggerEnter Wall")) << "step a";
        EXPECT_EQ(1, CountOf("Body OnTriggerEnter Wall")) << "step d";
        Step(1);
        EXPECT_EQ(1, CountOf("Sensor OnTriggerStay Wall"));
    }

    // The counterpart of the case above, with a solid child and the trigger on the other side. The
    // zone is told the name of the child's collider, not of the body, and on the moving side the
    // body's object alone gets the message.
    TEST_F(ContactTest, SolidChildOfBodyEnteringTriggerTellsOnlyTheBody)
    {
        GameObject& root = Make("Body", Vector3f(0, 0, 0));
        Add<Rigidbody>(root).SetUseGravity(false);
        Add<ContactProbe>(root);
        GameObject& child = Make("Hull", Vector3f(0, 0, 0), root.QueryComponent<Transform>());
        Add<BoxCollider>(child);
        // The child needs a probe as well, or the count of 0 below would hold even if it were sent
        // the message.
        Add<ContactProbe>(child);
        GameObject& zone = Make("Zone", Vector3f(0.5f, 0, 0));
        Add<BoxCollider>(zone).SetIsTrigger(true);
        Add<ContactProbe>(zone);
        Step(1);
        EXPECT_EQ(1, CountOf("Zone OnTriggerEnter Hull"));
        EXPECT_EQ(1, CountOf("Body OnTriggerEnter Zone"));
        EXPECT_EQ(0, CountOf("Hull OnTriggerEnter Zone"));
    }

    TEST_F(ContactTest, ImmediateDestroyInsideACallbackIsRefused)
    {
        GameObject& zone = Make("Zone", Vector3f(0, 0, 0));
        Add<BoxCollider>(zone).SetIsTrigger(true);
        Add<ContactProbe>(zone);
        GameObject& box = Make("Box", Vector3f(0, 0, 0));
        Add<Rigidbody>(box).SetUseGravity(false);
        Add<BoxCollider>(box);
        // The target is the other half of the pair being reported, so destroying it at once would
        // pull it away in the middle of the dispatch.
        ContactProbe::DestroyTarget() = &box;
        ReportCapture capture;
        Step(1);
        EXPECT_EQ(1, capture.Count("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                                   "animation event callbacks or OnValidate. You must use Destroy instead."));
        EXPECT_NE(nullptr, Object::FindLoadedObject(box.GetInstanceID()));
        EXPECT_FALSE(IsImmediateDestroyForbidden());
    }

    // Triggers are reported without time passing: the first call gives the enter, the second the
    // stay, and the box keeps its x of 0.5.
    TEST_F(ContactTest, TriggersFireThroughTheZeroTimeStep)
    {
        GameObject& zone = Make("Zone", Vector3f(0, 0, 0));
        Add<BoxCollider>(zone).SetIsTrigger(true);
        Add<ContactProbe>(zone);
        GameObject& box = Make("Box", Vector3f(0.5f, 0, 0));
        Add<Rigidbody>(box).SetUseGravity(false);
        Add<BoxCollider>(box);
        manager->SimulateZeroTime();
        EXPECT_EQ(1, CountOf("Zone OnTriggerEnter Box"));
        manager->SimulateZeroTime();
        EXPECT_EQ(1, CountOf("Zone OnTriggerStay Box"));
        EXPECT_NEAR(0.5f, box.QueryComponent<Transform>()->GetPosition().x, 1e-6f);
    }

    // A record added from inside a handler must not be delivered in the running dispatch. It waits
    // for the next step and is then handed out ahead of that step's own reports.
    TEST_F(ContactTest, RecordsQueuedWhileReportsAreDispatchedComeFirstWithTheNextStep)
    {
        GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0));
        BoxCollider& floorCollider = Add<BoxCollider>(floor);
        floorCollider.SetSize(Vector3f(20, 1, 20));
        GameObject& box = Make("Box", Vector3f(0, 0.5f, 0));
        Rigidbody& body = Add<Rigidbody>(box);
        BoxCollider& boxCollider = Add<BoxCollider>(box);
        Add<ContactProbe>(box);
        // Gets the real enter out of the way, so that the steps below produce stays of their own
        // and an enter can come only from a queued record.
        Step(3);
        ASSERT_EQ(1, CountOf("Box OnCollisionEnter Floor"));

        struct Case
        {
            const char* expected;
            std::function<void()> queue;
        };
        const Case cases[] = {
            {"Box OnCollisionEnter Floor",
             [&] {
                 // The braces zero the record, so the fields not set here, such as the body of the
                 // floor's side, are null.
                 ContactPairRecord record{};
                 record.events = 2;
                 record.rigidbody0 = &body;
                 record.collider0 = &boxCollider;
                 record.collider1 = &floorCollider;
                 manager->GetContactRecords().push_back(record);
             }},
            {"Box OnTriggerEnter Floor",
             [&] { manager->GetTriggerRecords().push_back(TriggerPairRecord{1, &floorCollider, &boxCollider}); }},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.expected);
            ContactProbe::Log().clear();
            // The probe runs this while handling the stay message of the next step, which is
            // during the dispatch.
            ContactProbe::ContactAction() = c.queue;
            Step(1);
            // The record is in the queue by now but has not been delivered.
            EXPECT_EQ(0, CountOf(c.expected));
            Step(1);
            const std::vector<std::string>& log = ContactProbe::Log();
            // Guards the index below: the size is unsigned, so size - 2 would wrap around on a
            // shorter log.
            ASSERT_GE(log.size(), 2u);
            // The log runs over both steps: the stay that ran the action, then the queued record,
            // then the second step's own stay.
            EXPECT_EQ(c.expected, log[log.size() - 2]);
            EXPECT_EQ("Box OnCollisionStay Floor", log.back());
        }
    }
}
