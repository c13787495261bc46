#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/ContactProbe.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    // Free fall under semi-implicit Euler: y_n = y_0 - g dt^2 n(n+1)/2.
    struct FallRow
    {
        int steps;
        float y;
    };
    const FallRow kFall[] = {{1, 9.996076f}, {2, 9.988228f}, {10, 9.784180f}, {50, 4.996900f}};

    class PhysicsManagerTest : public PhysicsTest
    {
    protected:
        // A falling ball whose probe logs its velocity messages: the order of the write-back.
        GameObject& MakeBall(const char* name, const Vector3f& at, Transform* parent)
        {
            GameObject& go = Make(name, at, parent);
            Add<Rigidbody>(go);
            Add<SphereCollider>(go);
            Add<ContactProbe>(go);
            return go;
        }
    };

    TEST_F(PhysicsManagerTest, SphereFallsByTheFixedStepTable)
    {
        GameObject& go = Make("Ball", Vector3f(0, 10, 0));
        Add<Rigidbody>(go);
        Add<SphereCollider>(go);
        time->SetFixedDeltaTime(0.02f);
        Transform& t = *go.QueryComponent<Transform>();
        int done = 0;
        for (const FallRow& row : kFall)
        {
            Step(row.steps - done);
            done = row.steps;
            EXPECT_NEAR(row.y, t.GetPosition().y, 1e-5f) << "after " << row.steps << " steps";
            EXPECT_FLOAT_EQ(0.0f, t.GetPosition().x);
        }
    }

    TEST_F(PhysicsManagerTest, RegistersItselfAsThePlayerLoopsPhysics)
    {
        EXPECT_EQ(static_cast<IPhysicsManager*>(manager), GetPhysicsManagerInterface());
    }

    TEST_F(PhysicsManagerTest, SettingsAreStoredInTheKitAndReadBack)
    {
        manager->SetBounceThreshold(2);
        EXPECT_FLOAT_EQ(-2.0f, GetPhysicsSDK()->GetParameter(PhysicsKit::kParamBounceThreshold));
        manager->SetSleepVelocity(0.15f);
        EXPECT_NEAR(0.0225f, GetPhysicsSDK()->GetParameter(PhysicsKit::kParamDefaultSleepLinVelSquared), 1e-7f);

        std::vector<UInt8> bytes = WritePhysicsObject(*manager);
        PhysicsManager* copy = static_cast<PhysicsManager*>(
            Object::CreateObjectOfClass(ClassID_PhysicsManager, 0, kMemManager, kCreateObjectDefault));
        manager->SetBounceThreshold(5);
        manager->SetSleepVelocity(1);
        ASSERT_TRUE(ReadPhysicsObject(*copy, bytes));
        EXPECT_FLOAT_EQ(2.0f, copy->GetBounceThreshold());
        EXPECT_NEAR(0.15f, copy->GetSleepVelocity(), 1e-6f);
        Object::DestroyObject(copy);
    }

    TEST_F(PhysicsManagerTest, SolverIterationCountIsClampedOnLoad)
    {
        const int cases[][2] = {{0, 1}, {500, 100}, {6, 6}};
        for (const auto& c : cases)
        {
            manager->SetSolverIterationCount(6);
            std::vector<UInt8> bytes = WritePhysicsObject(*manager);
            // m_SolverIterationCount sits after gravity (12), the material (4) and five floats (20).
            const size_t at = 12 + 4 + 20 + 4;   // the object part (m_Name's empty length word) comes first
            ASSERT_GE(bytes.size(), at + 4);
            std::memcpy(&bytes[at], &c[0], 4);
            ASSERT_TRUE(ReadPhysicsObject(*manager, bytes));
            EXPECT_EQ(c[1], manager->GetSolverIterationCount()) << "loaded " << c[0];
        }
    }

    TEST_F(PhysicsManagerTest, OnlyTheLowerLayersRowOfTheMatrixIsApplied)
    {
        std::vector<UInt8> bytes = WritePhysicsObject(*manager);
        // After the solver count (at 40): the bool padded to 48, the row count, then 32 rows.
        const size_t rows = 52;
        ASSERT_EQ(rows + 32 * 4, bytes.size());
        auto row = [&](int i) -> UInt32& { return *reinterpret_cast<UInt32*>(&bytes[rows + 4 * size_t(i)]); };
        row(9) &= ~(1u << 5);   // (9, 5) clear, (5, 9) set: they collide
        row(5) &= ~(1u << 8);   // (5, 8) clear, (8, 5) set: they do not
        ASSERT_TRUE(ReadPhysicsObject(*manager, bytes));
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(GetDynamicsScene()->GetGroupCollisionFlag(5, 9));
        EXPECT_TRUE(GetDynamicsScene()->GetGroupCollisionFlag(9, 5));
        EXPECT_FALSE(GetDynamicsScene()->GetGroupCollisionFlag(5, 8));
        EXPECT_FALSE(GetDynamicsScene()->GetGroupCollisionFlag(8, 5));
        manager->IgnoreCollision(5, 8, false);
    }

    TEST_F(PhysicsManagerTest, TypeTreeListsTheSettingsInOrder)
    {
        std::vector<std::string> tree = PhysicsTypeTree(*manager);
        std::vector<std::string> names;
        for (const std::string& line : tree)
            if (line.compare(0, 3, "  m") == 0)
                names.push_back(line.substr(2, line.find(' ', 2) - 2));
        const std::vector<std::string> expected = {"m_Gravity", "m_DefaultMaterial", "m_BounceThreshold", "m_SleepVelocity",
                                                   "m_SleepAngularVelocity", "m_MaxAngularVelocity",
                                                   "m_MinPenetrationForPenalty", "m_SolverIterationCount",
                                                   "m_RaycastsHitTriggers", "m_LayerCollisionMatrix"};
        EXPECT_EQ(expected, names);
        bool gravityFlags = false, materialType = false;
        for (const std::string& line : tree)
        {
            gravityFlags = gravityFlags || line == "  m_Gravity Vector3f 12 0x200800";
            materialType = materialType || line.find("  m_DefaultMaterial PPtr<PhysicMaterial>") == 0;
        }
        EXPECT_TRUE(gravityFlags);
        EXPECT_TRUE(materialType);
    }

    TEST_F(PhysicsManagerTest, InterpolationBetweenStepsGivesTheMidpoint)
    {
        GameObject& go = Make("Ball", Vector3f(0, 10, 0));
        Rigidbody& body = Add<Rigidbody>(go);
        Add<SphereCollider>(go);
        body.SetInterpolation(kInterpolate);
        body.SetUseGravity(false);
        body.SetVelocity(Vector3f(1, 0, 0));
        time->SetFixedDeltaTime(0.02f);
        time->ResetTime();
        time->SetTime(0.03);
        while (time->StepFixedTime())
            manager->FixedUpdate();
        ASSERT_NEAR(0.01, time->GetFrameTime().currentTime - time->GetFixedTime().currentTime, 1e-9);
        const float simulated = body.GetPosition().x;
        manager->Interpolate();
        // Halfway between the pose before the last step and after it, each 0.02 apart.
        EXPECT_NEAR(simulated - 0.01f, go.QueryComponent<Transform>()->GetPosition().x, 1e-5f);
        EXPECT_GT(simulated, 0.0f);
    }

    // Falling balls A, B and C with a ball "Child" below A, made in the order A, Child, B, C:
    // the write-back writes the roots in the order they were filed, then the child. A handler
    // run from A's turn may add, take out or destroy bodies; the write-back of that step and
    // of the next follows the buckets as they then stand, and writes every body it names. The
    // handler runs at the first step, or at the third, after two steps of the same bodies
    // whose transforms the write-back then knows.
    TEST_F(PhysicsManagerTest, WriteBackFollowsTheBucketsWhileAHandlerChangesThem)
    {
        struct Case
        {
            const char* name;
            std::function<void(std::vector<GameObject*>& balls)> action;
            std::vector<std::string> written;
        };
        const Case cases[] = {
            {"nothing", nullptr, {"A", "B", "C", "Child"}},
            {"C destroyed", [](std::vector<GameObject*>& balls) { DestroyObjectHighLevel(balls[3]); balls.erase(balls.begin() + 3); },
             {"A", "B", "Child"}},
            {"B deactivated", [](std::vector<GameObject*>& balls) { balls[2]->Deactivate(); }, {"A", "C", "Child"}},
            {"D made", [&](std::vector<GameObject*>& balls) { balls.push_back(&MakeBall("D", Vector3f(9, 10, 0), nullptr)); },
             {"A", "B", "C", "D", "Child"}},
        };
        ContactProbe::LogVelocityChanges() = true;
        for (const int actionStep : {0, 2})
            for (const Case& c : cases)
            {
                std::vector<GameObject*> balls;
                balls.push_back(&MakeBall("A", Vector3f(0, 10, 0), nullptr));
                balls.push_back(&MakeBall("Child", Vector3f(0, 12, 0), balls[0]->QueryComponent<Transform>()));
                balls.push_back(&MakeBall("B", Vector3f(3, 10, 0), nullptr));
                balls.push_back(&MakeBall("C", Vector3f(6, 10, 0), nullptr));
                for (int step = 0; step < actionStep + 2; ++step)
                {
                    ContactProbe::Log().clear();
                    if (step == actionStep && c.action)
                        ContactProbe::VelocityAction() = [&] { c.action(balls); };
                    Step();
                    std::vector<std::string> expected;
                    for (const std::string& name : step < actionStep ? cases[0].written : c.written)
                        expected.push_back(name + " OnDidVelocityChange");
                    EXPECT_EQ(expected, ContactProbe::Log()) << c.name << ", step " << step;
                }
                // Each ball falls straight down from where it was made.
                for (GameObject* go : balls)
                {
                    const std::string name = go->GetName();
                    const float start = name == "Child" ? 12.0f : 10.0f;
                    const float x = name == "B" ? 3.0f : name == "C" ? 6.0f : name == "D" ? 9.0f : 0.0f;
                    if (go->IsActive())
                    {
                        EXPECT_LT(go->QueryComponent<Transform>()->GetPosition().y, start) << c.name << ": " << name;
                        EXPECT_NEAR(x, go->QueryComponent<Transform>()->GetPosition().x, 1e-4f) << c.name << ": " << name;
                    }
                }
                std::vector<int> ids;
                for (GameObject* go : balls)
                    ids.push_back(go->GetInstanceID());
                for (int id : ids)
                    if (Object* o = Object::FindLoadedObject(id))
                        DestroyObjectHighLevel(o);
            }
    }

    // Falling balls A, B and C, written for some steps; then B goes and comes back between two
    // steps, which files it after C, and the balls fall on: each transform is its own ball's.
    TEST_F(PhysicsManagerTest, WriteBackFollowsABodyFiledAnewBetweenSteps)
    {
        std::vector<GameObject*> balls;
        for (int i = 0; i < 3; ++i)
        {
            const char* names[] = {"A", "B", "C"};
            GameObject& go = Make(names[i], Vector3f(3.0f * float(i), 10, 0));
            Add<Rigidbody>(go);
            Add<SphereCollider>(go);
            balls.push_back(&go);
        }
        Step(3);
        const float stopped = balls[1]->QueryComponent<Transform>()->GetPosition().y;
        balls[1]->Deactivate();
        balls[1]->Activate();
        Step(3);
        for (int i = 0; i < 3; ++i)
        {
            const Vector3f position = balls[i]->QueryComponent<Transform>()->GetPosition();
            EXPECT_NEAR(3.0f * float(i), position.x, 1e-4f) << balls[i]->GetName();
            EXPECT_LT(position.y, i == 1 ? stopped : 10.0f) << balls[i]->GetName();
        }
        EXPECT_NEAR(balls[0]->QueryComponent<Transform>()->GetPosition().y, balls[2]->QueryComponent<Transform>()->GetPosition().y, 1e-5f);
    }

    // Balls A and B at the root, and children of A; the written order is the hierarchy's, by
    // depth, whatever order the balls were made in. A reparented body that changes depth is
    // written where its new depth puts it; one that keeps its depth keeps its place.
    TEST_F(PhysicsManagerTest, WriteBackFollowsAReparentedBody)
    {
        ContactProbe::LogVelocityChanges() = true;
        GameObject& late = MakeBall("Late", Vector3f(0, 14, 0), nullptr);
        GameObject& a = MakeBall("A", Vector3f(0, 10, 0), nullptr);
        GameObject& b = MakeBall("B", Vector3f(6, 10, 0), nullptr);
        Transform& ta = *a.QueryComponent<Transform>();
        Transform& tb = *b.QueryComponent<Transform>();
        GameObject& first = MakeBall("First", Vector3f(0, 12, 0), &ta);
        MakeBall("Second", Vector3f(0, 16, 0), &ta);
        auto step = [&](const std::vector<std::string>& order, const char* when) {
            ContactProbe::Log().clear();
            Step();
            std::vector<std::string> expected;
            for (const std::string& name : order)
                expected.push_back(name + " OnDidVelocityChange");
            EXPECT_EQ(expected, ContactProbe::Log()) << when;
        };
        step({"Late", "A", "B", "First", "Second"}, "as made");
        late.QueryComponent<Transform>()->SetParent(&tb);
        step({"A", "B", "First", "Second", "Late"}, "Late under B");
        first.QueryComponent<Transform>()->SetParent(&tb);
        step({"A", "B", "First", "Second", "Late"}, "First under B, at its depth");
        first.QueryComponent<Transform>()->SetParent(nullptr);
        step({"A", "B", "First", "Second", "Late"}, "First at the root, after B");
        // The child written after its parent moves with it: Late falls with B, 4 above it.
        for (int i = 0; i < 3; ++i)
            step({"A", "B", "First", "Second", "Late"}, "falling");
        EXPECT_NEAR(tb.GetPosition().y + 4.0f, late.QueryComponent<Transform>()->GetPosition().y, 1e-4f);
        EXPECT_NEAR(0.0f, late.QueryComponent<Transform>()->GetPosition().x, 1e-4f);
    }
}
