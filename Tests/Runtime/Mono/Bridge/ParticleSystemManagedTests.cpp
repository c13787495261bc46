/*
 * Drives particle systems from compiled scripts and checks the outcome on both sides: the text a
 * script returns and the state of the native system. Each test builds its objects through the
 * fixture's factories, hands their managed counterparts to a static script method and compares the
 * string that comes back. The factories note instance IDs, and TearDown destroys whatever is still
 * loaded under them. That lets a test destroy its own objects early.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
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
        // A child may already be gone with its parent, or a whole tree through the test itself, so
        // each ID is looked up before use.
        for (int id : m_GameObjects)
            if (Object* go = Object::FindLoadedObject(id))
                DestroyObjectHighLevel(go, true);
        // Meshes go after the game objects, whose renderers may still refer to them.
        for (int id : m_Objects)
            if (Object* o = Object::FindLoadedObject(id))
                Object::DestroyObject(o);
        UninstallMonoScriptBridge();
    }

    // A game object with a system that does not play on awake.
    ParticleSystem& NewSystem(const char* name, Transform* parent = nullptr)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        m_GameObjects.push_back(go->GetInstanceID());
        // The parent is set before the system exists, so the object is in its final place in the
        // hierarchy when the system awakes.
        if (parent != nullptr)
            go->QueryComponent<Transform>()->SetParent(parent, 0);
        ParticleSystem* system = static_cast<ParticleSystem*>(
            Object::CreateObjectOfClass(ClassID_ParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
        // Both settings are written before AwakeAfterLoad; a system that still had play on awake
        // set at that point could start by itself and spoil the checks on who is playing.
        system->GetSettings().playOnAwake = false;
        // At 100 particles per second, an update of 0.1 seconds emits about ten.
        system->GetEmissionModule().rate.scalar = 100.0f;
        go->AttachComponentQuiet(*system);
        system->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return *system;
    }

    // The method is static, takes one object and returns a string, so one comparison covers
    // several values at once.
    static std::string Call(const char* method, Object& argument)
    {
        ScriptingInvocation call("VireoTests", "ParticleScriptCalls", method);
        call.arguments.AddObject(ObjectToScriptingObject(&argument));
        return ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call()));
    }

    static std::string PlayTree(Object& root, bool withChildren)
    {
        ScriptingInvocation call("VireoTests", "ParticleScriptCalls", "PlayTree");
        call.arguments.AddObject(ObjectToScriptingObject(&root));
        // The second argument is what Call has no room for: whether the script's Play should
        // include the children.
        call.arguments.AddBoolean(withChildren);
        return ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call()));
    }

    // An object with nothing but a Transform, used as a gap in a chain of particle systems.
    GameObject& NewPlainObject(const char* name, Transform* parent)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        m_GameObjects.push_back(go->GetInstanceID());
        go->QueryComponent<Transform>()->SetParent(parent, 0);
        return *go;
    }

    // A mesh of one triangle per submesh.
    Mesh& NewMesh(const char* name, int submeshes)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh->GetInstanceID());
        mesh->SetName(name);
        const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        mesh->SetVertices(vertices, 3);
        // The submeshes have to exist before indices can be assigned to them.
        mesh->SetSubMeshCount(UInt32(submeshes));
        const UInt16 triangle[3] = {0, 1, 2};
        // All submeshes draw the same three vertices, so only their number tells the meshes apart.
        for (int i = 0; i < submeshes; ++i)
            mesh->SetIndices(triangle, 3, UInt32(i), 0);
        return *mesh;
    }

    std::vector<int> m_GameObjects;
    std::vector<int> m_Objects;
};
}

TEST_F(ParticleManagedTest, ScriptsSetUpAndPlayAnEffect)
{
    ParticleSystem& system = NewSystem("Effect");
    // The last four numbers are the start colour read back from 8-bit channels: 255 gives 1, 128 /
    // 255 gives 0.5019608, 0 stays 0 and 64 / 255 gives 0.2509804. The 2.5 before them is the
    // start size.
    EXPECT_EQ("False 5 0 True True 2.5 1 0.5019608 0 0.2509804", Call("SetUpAndPlay", system.GetGameObject()));
    // The same values are checked natively, so a script that merely echoed its own input would not
    // pass.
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
    // Gives the child live particles at once. Without them the child would be finished as soon as
    // it stopped, and the first half of the expected text could not hold.
    child.UpdateImmediate(0.1f, true);
    ASSERT_GT(child.GetParticles().Size(), 0u);
    // Stopped, both still play while the child's particles live; cleared, both are finished.
    EXPECT_EQ("True True False False", Call("StopAndClearAll", parent.GetGameObject()));
    // Only the parent's object went to the script, so the state of the child shows that the calls
    // went down the hierarchy.
    EXPECT_TRUE(child.GetRuntime().stopEmitting);
    EXPECT_EQ(0u, child.GetParticles().Size());
    // A system that is stopped and empty has also left the list of active ones.
    EXPECT_FALSE(child.IsListed());
}

// Root -> A -> A1 and Root -> Plain -> Deep: the walk does not go below a child without a
// system of its own.
TEST_F(ParticleManagedTest, PlayingATreeStopsBelowChildrenWithoutASystem)
{
    // Without children only Root plays. With them A and A1 join in, while Deep stays silent in
    // both rounds because Plain, between it and Root, has no system.
    for (bool withChildren : {true, false})
    {
        ParticleSystem& root = NewSystem("Root");
        Transform* top = root.QueryComponent<Transform>();
        ParticleSystem& a = NewSystem("A", top);
        NewSystem("A1", a.QueryComponent<Transform>());
        NewSystem("Deep", NewPlainObject("Plain", top).QueryComponent<Transform>());
        EXPECT_EQ(withChildren ? "Root:True A:True A1:True Deep:False" : "Root:True A:False A1:False Deep:False",
                  PlayTree(root.GetGameObject(), withChildren));
        // Each round builds its own tree with the same names, so the old one is removed first. Its
        // IDs stay in the fixture's list and lead to nothing in TearDown.
        DestroyObjectHighLevel(&root.GetGameObject(), true);
    }
}

TEST_F(ParticleManagedTest, TheRendererCachesTheMeshAScriptGivesIt)
{
    ParticleSystem& system = NewSystem("Meshes");
    std::string error;
    ParticleSystemRenderer* renderer =
        static_cast<ParticleSystemRenderer*>(AddComponent(system.GetGameObject(), ClassID_ParticleSystemRenderer, nullptr, &error));
    ASSERT_NE(nullptr, renderer) << error;
    // GetUsableMeshes fills both arrays in parallel and returns how many entries it wrote, so they
    // are sized for the most a renderer can hold.
    Mesh* meshes[ParticleSystemRenderer::kMaxMeshes];
    const dynamic_array<UInt16>* indices[ParticleSystemRenderer::kMaxMeshes];

    // The script sets the mesh and returns the name of the one it reads back, or "null" when there
    // is none.
    auto setMesh = [&](Mesh* mesh) {
        ScriptingInvocation call("VireoTests", "ParticleScriptCalls", "SetRendererMesh");
        call.arguments.AddObject(ObjectToScriptingObject(&system.GetGameObject()));
        call.arguments.AddObject(mesh != nullptr ? ObjectToScriptingObject(mesh) : nullptr);
        return ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call()));
    };
    EXPECT_EQ("Triangle", setMesh(&NewMesh("Triangle", 1)));
    EXPECT_EQ(kParticleRenderMesh, renderer->GetRenderMode());
    // The mesh counts as usable, and its cached index list holds the three indices of the one
    // triangle.
    EXPECT_EQ(1, renderer->GetUsableMeshes(meshes, indices));
    EXPECT_EQ(3u, indices[0]->size());
    // Two submeshes: kept as the reference, left out of the cache.
    EXPECT_EQ("Pair", setMesh(&NewMesh("Pair", 2)));
    EXPECT_EQ(0, renderer->GetUsableMeshes(meshes, indices));
    // Passing null clears the reference to Pair, which had stayed set although the cache was
    // empty.
    EXPECT_EQ("null", setMesh(nullptr));
}
