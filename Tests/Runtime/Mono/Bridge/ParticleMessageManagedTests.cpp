#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// A compiled script (TestScripts/ParticleScripts.cs) receiving "OnParticleCollision" from the
// end of the particle update, on both sides of a world hit.

namespace
{
    // Every ray hits, at its start, the collider whose instance ID is set.
    struct HitEverything : IRaycast
    {
        // Read at the moment of the cast, so a test has to set it before it updates the collision
        // module.
        int receiver = 0;
        int BatchIntersect(const BatchedRaycast* rays, int count, BatchedRaycastResult* results, uint32_t, bool) override
        {
            // Each result carries the index of its ray, an upward normal and the receiver's ID in
            // both ID slots. Returning count reports a hit for all rays.
            for (int i = 0; i < count; ++i)
                results[i] = {UInt32(i), rays[i].from, Vector3f(0, 1, 0), receiver, receiver};
            return count;
        }
    };

    class ParticleMessageManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            InstallMonoScriptBridge();
            // The table is rebuilt from nothing: handlers are registered between Create and
            // Initialize, so both the script handler and the particle system's classes must be
            // installed before Initialize runs.
            MessageTable::Cleanup();
            MessageTable::Create();
            InstallMonoBehaviourCalls();
            ParticleSystem::InitializeClass();
            GetMessageTable().Initialize();
            previousTime = GetManagerPtrFromTable(ManagerContext::kTimeManager);
            time = static_cast<TimeManager*>(Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault));
            time->SetFixedDeltaTime(0.02f);
            SetManagerInTable(ManagerContext::kTimeManager, time);
            SetRaycastInterface(&world);
            // The log is static in the script and outlives a test in the shared runtime; reading
            // it here empties it.
            TakeLog();
        }

        void TearDown() override
        {
            // world is a member of the fixture and dies with it, so the global pointer must be
            // cleared before that.
            SetRaycastInterface(nullptr);
            // Objects are kept as IDs because a test may destroy one itself, as this one does with
            // the wall; the lookup then gives null and the object is skipped.
            for (int id : objects)
                if (Object* o = Object::FindLoadedObject(id))
                    DestroyObjectHighLevel(o);
            // The scripts go after the components that were created from them.
            for (MonoScript* script : scripts)
                Object::DestroyObject(script);
            SetManagerInTable(ManagerContext::kTimeManager, previousTime);
            Object::DestroyObject(time);
            UninstallMonoScriptBridge();
        }

        GameObject& Make(const char* name)
        {
            // Both the wall and the effect are made here, so either side of a hit has a recorder
            // to log what it receives.
            GameObject* go = CreateGameObject(name, "Transform", nullptr);
            objects.push_back(go->GetInstanceID());
            ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", "ParticleHitRecorder");
            EXPECT_NE(nullptr, klass);
            MonoScript* script = CreateMonoScriptForClass(klass);
            scripts.push_back(script);
            std::string error;
            EXPECT_NE(nullptr, AddComponent(*go, ClassID_MonoBehaviour, script, &error)) << error;
            return *go;
        }

        std::string TakeLog()
        {
            ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", "ParticleHitRecorder");
            if (klass == nullptr)
                return "";
            ScriptingInvocation call(klass, "TakeLog");
            return ScriptingStringToStdString(static_cast<ScriptingString*>(call.Call()));
        }

        HitEverything world;
        TimeManager* time = nullptr;
        GameManager* previousTime = nullptr;
        std::vector<int> objects;
        std::vector<MonoScript*> scripts;
    };

    TEST_F(ParticleMessageManagedTest, EachReceiverHearsOncePerFrameAndTheSystemOncePerReceiver)
    {
        GameObject& wall = Make("Wall");
        // The receiver is the ID of the wall's Transform, a component; the log still shows the
        // name of the game object that owns it.
        world.receiver = wall.QueryComponent<Transform>()->GetInstanceID();
        GameObject& effect = Make("Effect");
        ParticleSystem* ps = static_cast<ParticleSystem*>(
            Object::CreateObjectOfClass(ClassID_ParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
        effect.AttachComponentQuiet(*ps);
        // With emission and play on awake both off, the ten particles written below are the only
        // ones in the system.
        ps->GetSettings().playOnAwake = false;
        ps->GetEmissionModule().enabled = false;
        ps->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        CollisionModule& collision = ps->GetCollisionModule();
        collision.enabled = true;
        collision.type = 1;
        collision.collisionMessages = true;

        ParticleArrays& p = ps->GetParticles();
        p.Resize(10);
        for (size_t i = 0; i < 10; ++i)
        {
            // The particles sit one unit apart on the x axis and move down. Their lifetime of 5 is
            // far longer than the 0.1 step, so none expires during the test.
            p.position[i] = Vector3f(float(i), 0, 0);
            p.velocity[i] = Vector3f(0, -1, 0);
            p.animatedVelocity[i] = Vector3f(0, 0, 0);
            p.lifetime[i] = p.startLifetime[i] = 5.0f;
        }
        collision.Update(ps->GetSettings(), ps->GetRuntime(), p, 0, 0.1f);
        // One event per particle is waiting at this point, and no message has been sent.
        ASSERT_EQ(10u, p.collisionEvents.CurrentCount());
        // EndUpdateAll takes no system as argument, so this one must be on the active list to be
        // reached.
        ps->AddToActiveList();
        ParticleSystem::EndUpdateAll();
        // Ten events with the same receiver shrink to one message on each side, not ten.
        EXPECT_EQ("Effect:Wall,Wall:Effect", TakeLog());
        ParticleSystem::EndUpdateAll();
        EXPECT_EQ("", TakeLog()) << "delivered once";

        // Stores new events, then removes the wall before they are delivered. The stored ID no
        // longer leads to an object, and the effect hears nothing about it either.
        collision.Update(ps->GetSettings(), ps->GetRuntime(), p, 0, 0.1f);
        DestroyObjectHighLevel(&wall);
        ParticleSystem::EndUpdateAll();
        EXPECT_EQ("", TakeLog()) << "a destroyed receiver is skipped";
        // The list outlives the test, so the system leaves it before TearDown destroys the effect.
        ps->RemoveFromActiveList();
    }
}
