/*
 * Runs small physics scenes and checks what compiled scripts get to see of them. Some tests step
 * the physics manager and read the log of a recorder script; others let a script cast rays, move a
 * controller or set members, and compare the text it returns. Expected values come from simple
 * geometry around a floor whose top is at height 0. SetUp rebuilds the message table and installs
 * its own time and physics managers, so colliders and bodies may be created only after it has run.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoPhysicsScripting.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// Compiled scripts (TestScripts/PhysicsScripts.cs) receiving the physics manager's collision
// and trigger messages through the scripting bridge.

namespace
{
    class PhysicsMessageManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            InstallMonoScriptBridge();
            // The physics classes' handlers join the script handler in a rebuilt table.
            MessageTable::Cleanup();
            MessageTable::Create();
            InstallMonoBehaviourCalls();
            Rigidbody::InitializeClass();
            Collider::InitializeClass();
            CharacterController::InitializeClass();
            // Initialize closes the registration begun by Create, so all the handler classes above
            // have to come before it.
            GetMessageTable().Initialize();
            PhysicsManager::InitializeClass();
            InstallPhysicsScriptingHooks();

            // The time manager is swapped and the old one kept for TearDown. The physics manager's
            // slot is simply emptied at the end.
            previousTime = GetManagerPtrFromTable(ManagerContext::kTimeManager);
            time = static_cast<TimeManager*>(
                Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault));
            // A fixed step of 0.02 seconds makes twenty steps 0.4 seconds of simulated time.
            time->SetFixedDeltaTime(0.02f);
            SetManagerInTable(ManagerContext::kTimeManager, time);
            physics = static_cast<PhysicsManager*>(
                Object::CreateObjectOfClass(ClassID_PhysicsManager, 0, kMemManager, kCreateObjectDefault));
            SetManagerInTable(ManagerContext::kPhysicsManager, physics);
            // The manager must be awake before a test adds its first collider or body.
            physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
            // Drops entries that an earlier test left in the script's static log.
            TakeLog();
        }

        void TearDown() override
        {
            for (GameObject* go : objects)
                DestroyObjectHighLevel(go);
            for (MonoScript* script : scripts)
                Object::DestroyObject(script);
            // Each table entry is changed before its manager is destroyed, so that the table does
            // not name a dead one.
            SetManagerInTable(ManagerContext::kPhysicsManager, nullptr);
            Object::DestroyObject(physics);
            SetManagerInTable(ManagerContext::kTimeManager, previousTime);
            Object::DestroyObject(time);
            UninstallMonoScriptBridge();
        }

        GameObject& Make(const char* name, const Vector3f& position)
        {
            GameObject* go = CreateGameObject(name, "Transform", nullptr);
            // Positioned before any collider or body is added, so these are created in the right
            // place and no move has to reach the simulation.
            go->QueryComponent<Transform>()->SetPosition(position);
            objects.push_back(go);
            return *go;
        }

        template<class T> T& Add(GameObject& go)
        {
            std::string error;
            // The class ID comes from T itself, so the component that is created matches the cast
            // below.
            Component* c = AddComponent(go, T::GetClassIDStatic(), nullptr, &error);
            EXPECT_NE(nullptr, c) << error;
            return *static_cast<T*>(c);
        }

        void AddRecorder(GameObject& go)
        {
            ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", "CollisionRecorder");
            ASSERT_NE(nullptr, klass);
            MonoScript* script = CreateMonoScriptForClass(klass);
            ASSERT_NE(nullptr, script);
            // Recorded before the component is added, so TearDown frees the script even if adding
            // it fails.
            scripts.push_back(script);
            std::string error;
            ASSERT_NE(nullptr, AddComponent(go, ClassID_MonoBehaviour, script, &error)) << error;
        }

        std::string TakeLog()
        {
            ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", "CollisionRecorder");
            if (klass == nullptr)
                return "";
            // The script hands back its log and empties it, so each call returns what was logged
            // since the one before.
            ScriptingInvocation call(klass, "TakeLog");
            return ScriptingStringToStdString(static_cast<ScriptingString*>(call.Call()));
        }

        void Step(int count)
        {
            // Runs the physics directly, without a player loop, so a test knows exactly how many
            // steps have passed.
            for (int i = 0; i < count; ++i)
                physics->FixedUpdate();
        }

        TimeManager* time = nullptr;
        GameManager* previousTime = nullptr;
        PhysicsManager* physics = nullptr;
        std::vector<GameObject*> objects;
        std::vector<MonoScript*> scripts;
    };

    int Occurrences(const std::string& log, const std::string& entry)
    {
        int count = 0;
        // The search resumes behind each match, so matches do not overlap: in "StayStay" the entry
        // "Stay" is found at 0 and at 4, which gives 2. The entry must not be empty, or the
        // position would not advance.
        for (size_t at = log.find(entry); at != std::string::npos; at = log.find(entry, at + entry.size()))
            ++count;
        return count;
    }

    TEST_F(PhysicsMessageManagedTest, RestingBoxEntersOnceStaysAndExitsWhenLifted)
    {
        // The floor is 1 high and centred at -0.5, so its top is at 0. The box, one unit high and
        // centred at 0.5, touches it from the first step and has no distance to fall.
        GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0));
        Add<BoxCollider>(floor).SetSize(Vector3f(20, 1, 20));
        GameObject& box = Make("Box", Vector3f(0, 0.5f, 0));
        Rigidbody& body = Add<Rigidbody>(box);
        Add<BoxCollider>(box);
        AddRecorder(box);

        Step(20);
        const std::string resting = TakeLog();
        // Position 0 means that Enter is the first thing logged, before any Stay.
        EXPECT_EQ(0u, resting.find("Enter(other collider, body no, points ours)")) << resting;
        EXPECT_EQ(1, Occurrences(resting, "Enter"));
        // One Enter in 20 steps leaves room for 19 Stay messages; the bound of 15 allows for a few
        // steps that send none.
        EXPECT_GE(Occurrences(resting, "Stay"), 15);
        EXPECT_EQ(0, Occurrences(resting, "Exit"));

        // A kinematic body ignores gravity, so the box stays at height 5 where it is put.
        body.SetIsKinematic(true);
        box.QueryComponent<Transform>()->SetPosition(Vector3f(0, 5, 0));
        Step(2);
        // The log was emptied above, so this exact match also rules out a further Enter or Stay
        // after the lift.
        EXPECT_EQ("Exit", TakeLog());
    }

    TEST_F(PhysicsMessageManagedTest, TriggerMessageCarriesTheOtherCollider)
    {
        GameObject& zone = Make("Zone", Vector3f(0, 0, 0));
        Add<BoxCollider>(zone).SetIsTrigger(true);
        AddRecorder(zone);
        // With unit boxes the zone spans -0.5 to 0.5 in x and the box 0 to 1, so they overlap from
        // the start.
        GameObject& box = Make("Box", Vector3f(0.5f, 0, 0));
        // Without gravity the box does not drift during the step. It carries the only body of the
        // pair, and this is the body the message mentions.
        Add<Rigidbody>(box).SetUseGravity(false);
        Add<BoxCollider>(box);
        Step(1);
        EXPECT_EQ("TriggerEnter(body)", TakeLog());
    }
}

namespace
{
    std::string CallString(const char* method)
    {
        ScriptingInvocation call(SharedMonoManager().FindClass("VireoTests", "RayProbe"), method);
        return ScriptingStringToStdString(static_cast<ScriptingString*>(call.Call()));
    }

    TEST_F(PhysicsMessageManagedTest, ScriptsRaycastTheScene)
    {
        // Floor and ball are both centred on the vertical axis, so a ray down that axis meets two
        // colliders, the ball first.
        GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0));
        Add<BoxCollider>(floor);
        GameObject& ball = Make("Ball", Vector3f(0, 3, 0));
        Add<BoxCollider>(ball);
        // An unnormalised direction is normalised; the distance is along the unit ray.
        EXPECT_EQ("True 6.5 solid", CallString("CastDown"));
        // A miss returns false and leaves the distance at 0.
        EXPECT_EQ("False 0", CallString("CastNowhere"));
        // The colliders survive a collection inside the returned array.
        EXPECT_EQ("2 2", CallString("CountDown"));
    }

    // x chooses the column to probe, so one scene can serve several casts.
    std::string WhatIsHit(float x)
    {
        ScriptingInvocation call(SharedMonoManager().FindClass("VireoTests", "RayProbe"), "WhatIsHit");
        call.arguments.AddFloat(x);
        return ScriptingStringToStdString(static_cast<ScriptingString*>(call.Call()));
    }

    TEST_F(PhysicsMessageManagedTest, HitsNameTheRigidbodyAndItsTransformOverTheCollider)
    {
        // A static floor, and a body whose only collider sits on its child.
        GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0));
        Add<BoxCollider>(floor).SetSize(Vector3f(20, 1, 20));
        GameObject& crate = Make("Crate", Vector3f(0, 3, 0));
        // The body is on Crate and the collider on Lid, so a hit has to name two different
        // objects.
        Add<Rigidbody>(crate).SetUseGravity(false);
        GameObject& lid = Make("Lid", Vector3f(0, 4, 0));
        lid.QueryComponent<Transform>()->SetParent(crate.QueryComponent<Transform>());
        Add<BoxCollider>(lid);
        // The three names are the collider, the transform and the body. At x = 0 the ray meets
        // Lid, whose body and transform both belong to Crate.
        EXPECT_EQ("Lid Crate Crate / none none", WhatIsHit(0)) << "the body's transform, not the collider's";
        // At x = 5 the ray is clear of the crate and meets the floor, which reaches from -10 to
        // 10. There is no body, so the third name is none and the transform is the floor's own.
        EXPECT_EQ("Floor Floor none / none none", WhatIsHit(5)) << "without a body, the collider's transform";
    }
}

namespace
{
    // Takes the class name as well, because the controller test and the member tests use different
    // script classes.
    std::string CallWith(const char* klass, const char* method, Object& argument)
    {
        ScriptingInvocation call(SharedMonoManager().FindClass("VireoTests", klass), method);
        call.arguments.AddObject(ObjectToScriptingObject(&argument));
        return ScriptingStringToStdString(static_cast<ScriptingString*>(call.Call()));
    }

    TEST_F(PhysicsMessageManagedTest, ControllerHitsReachScriptsDuringTheMove)
    {
        GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0));
        Add<BoxCollider>(floor).SetSize(Vector3f(20, 1, 20));
        // The player starts above the floor's top at 0, so a downward move has something to run
        // into.
        GameObject& player = Make("Player", Vector3f(0, 1.5f, 0));
        CharacterController& controller = Add<CharacterController>(player);
        // The recorder is added by hand, since AddRecorder is tied to CollisionRecorder.
        ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", "ControllerHitRecorder");
        ASSERT_NE(nullptr, klass);
        MonoScript* script = CreateMonoScriptForClass(klass);
        ASSERT_NE(nullptr, script);
        scripts.push_back(script);
        std::string error;
        ASSERT_NE(nullptr, AddComponent(player, ClassID_MonoBehaviour, script, &error)) << error;
        // No physics step runs here. The hit is already part of the text that MoveDown returns, so
        // the message must have arrived before the move was over.
        EXPECT_EQ("Below Hit(Floor mine up 1.0)", CallWith("ControllerHitRecorder", "MoveDown", controller));
    }

    // The six freeze bits are 2, 4, 8, 16, 32 and 64, which add up to the expected 126. The 114
    // that follows is 64 + 32 + 16 + 2, the rotation bits with one position bit kept.
    TEST_F(PhysicsMessageManagedTest, RigidbodyAndColliderMembersFromScripts)
    {
        GameObject& box = Make("Box", Vector3f(0, 0, 0));
        Rigidbody& body = Add<Rigidbody>(box);
        // Nothing is stepped in this test, so the box is still at the origin when the script casts
        // its rays against the collider.
        body.SetUseGravity(false);
        BoxCollider& collider = Add<BoxCollider>(box);
        // 255 keeps the six freeze bits; freezing rotation keeps the position bits.
        EXPECT_EQ("126 114 True 2", CallWith("PhysicsApiProbe", "Constraints", body));
        EXPECT_EQ("True True 0.5 False True 0.5", CallWith("PhysicsApiProbe", "ColliderRay", collider));
        EXPECT_EQ("4 3", CallWith("PhysicsApiProbe", "BoxSize", collider));
    }
}
