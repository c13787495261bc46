#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"

// The script API of particle systems (TestScripts/ParticleScriptCalls.cs) on the shared runtime.

namespace
{
class ParticleManagedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSharedScriptModel();
        SharedMonoManager();
        InstallMonoScriptBridge();
    }
    void TearDown() override
    {
        for (int id : m_GameObjects)
            if (Object* go = Object::FindLoadedObject(id))
                DestroyObjectHighLevel(go, true);
        UninstallMonoScriptBridge();
    }

    // A game object with a system that does not play on awake.
    ParticleSystem& NewSystem(const char* name, Transform* parent = nullptr)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        m_GameObjects.push_back(go->GetInstanceID());
        if (parent != nullptr)
            go->QueryComponent<Transform>()->SetParent(parent, 0);
        ParticleSystem* system = static_cast<ParticleSystem*>(
            Object::CreateObjectOfClass(ClassID_ParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
        system->GetSettings().playOnAwake = false;
        system->GetEmissionModule().rate.scalar = 100.0f;
        go->AttachComponentQuiet(*system);
        system->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return *system;
    }

    static std::string Call(const char* method, Object& argument)
    {
        ScriptingInvocation call("VireoTests", "ParticleScriptCalls", method);
        call.arguments.AddObject(ObjectToScriptingObject(&argument));
        return ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call()));
    }

    std::vector<int> m_GameObjects;
};
}

TEST_F(ParticleManagedTest, ScriptsSetUpAndPlayAnEffect)
{
    ParticleSystem& system = NewSystem("Effect");
    EXPECT_EQ("False 5 0 True True 2.5 1 0.5019608 0 0.2509804", Call("SetUpAndPlay", system.GetGameObject()));
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_FALSE(system.GetLoop());
    EXPECT_EQ(2.5f, system.GetStartSize());
    EXPECT_EQ(ColorRGBA32(255, 128, 0, 64), system.GetInitialModule().startColor.maxColor);
}

TEST_F(ParticleManagedTest, WithChildrenReachesTheHierarchy)
{
    ParticleSystem& parent = NewSystem("Parent");
    ParticleSystem& child = NewSystem("Child", parent.QueryComponent<Transform>());
    parent.Play();
    child.Play();
    child.UpdateImmediate(0.1f, true);
    ASSERT_GT(child.GetParticles().Size(), 0u);
    // Stopped, both still play while the child's particles live; cleared, both are finished.
    EXPECT_EQ("True True False False", Call("StopAndClearAll", parent.GetGameObject()));
    EXPECT_TRUE(child.GetRuntime().stopEmitting);
    EXPECT_EQ(0u, child.GetParticles().Size());
    EXPECT_FALSE(child.IsListed());
}
