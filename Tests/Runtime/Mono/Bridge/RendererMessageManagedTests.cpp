/*
 * Follows visibility news from the renderer scene through the message table to a compiled script.
 * A minimal renderer class is registered for the test process, and each test puts one on an object
 * next to a recording script. CullFrame plays one frame: it first rolls the visibility states
 * over, then culls if the object is to be seen. The script's log, read and emptied by TakeLog,
 * shows in which frame each message arrived.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/Mono/MonoScriptTestSupport.h"

// A compiled script (TestScripts/RendererScripts.cs) told by the renderer scene that its
// object's renderer came into view and left it.

namespace
{
    enum
    {
        // AddComponent finds the test renderer by this ID, so no other registered class may have
        // the same one.
        ClassID_ScriptVisibleRenderer = 213
    };

    // A renderer that draws nothing and has a fixed small local box at the origin, which is enough
    // for the scene to cull it.
    class ScriptVisibleRenderer : public Renderer
    {
        REGISTER_DERIVED_CLASS(ScriptVisibleRenderer, Renderer)
    public:
        explicit ScriptVisibleRenderer(MemLabelId label) : Renderer(label, kRendererMesh) {}
        void Render(int, const VertexChannelMap&) override {}
        void UpdateLocalAABB() override { m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)); }
    };
}

IMPLEMENT_CLASS(ScriptVisibleRenderer)

namespace
{
    // Registers the renderer class once, before the first test runs. The environment is added
    // during static initialization, and the test framework takes ownership of it.
    class RendererClassEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            // The flag is set in a child process started for a death test; registration is skipped
            // there.
            if (GTEST_FLAG_GET(internal_run_death_test).empty())
                ScriptVisibleRenderer::RegisterClass();
        }
    };
    ::testing::Environment* const sEnvironment = ::testing::AddGlobalTestEnvironment(new RendererClassEnvironment);

    // Turns no node away, so the planes and the layer mask alone decide what is seen.
    bool AcceptAll(void*, const RendererSceneNode&, const AABB&) { return true; }

    class RendererMessageManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            InstallMonoScriptBridge();
            // The renderer's handlers join the script handler in a rebuilt table.
            MessageTable::Cleanup();
            MessageTable::Create();
            InstallMonoBehaviourCalls();
            Renderer::InitializeClass();
            GetMessageTable().Initialize();
            // A new scene has no nodes and no visibility left from an earlier test, which the node
            // count in TearDown relies on.
            DestroyRendererScene();
            CreateRendererScene();
            TakeLog();
        }

        void TearDown() override
        {
            for (GameObject* go : objects)
                DestroyObjectHighLevel(go);
            for (MonoScript* script : scripts)
                Object::DestroyObject(script);
            // Scene changes are queued, so the removals must be flushed before the nodes are
            // counted. A count above zero means that a destroyed renderer left its node behind.
            Renderer::FlushPendingSceneUpdates();
            EXPECT_EQ(0, GetRendererScene().GetNodeCount());
            UninstallMonoScriptBridge();
        }

        // Creates an object with the test renderer and the recording script. The renderer is
        // returned as a reference; the object and the script asset stay with the fixture.
        Renderer& MakeWatched(const char* name)
        {
            GameObject* go = CreateGameObject(name, "Transform", nullptr);
            objects.push_back(go);
            std::string error;
            Component* renderer = AddComponent(*go, ClassID_ScriptVisibleRenderer, nullptr, &error);
            EXPECT_NE(nullptr, renderer) << error;
            ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", "VisibilityRecorder");
            EXPECT_NE(nullptr, klass);
            MonoScript* script = CreateMonoScriptForClass(klass);
            scripts.push_back(script);
            EXPECT_NE(nullptr, AddComponent(*go, ClassID_MonoBehaviour, script, &error)) << error;
            // Without this flush the renderer's node could still be waiting in the queue, and the
            // first cull would not see it.
            Renderer::FlushPendingSceneUpdates();
            return *static_cast<Renderer*>(renderer);
        }

        std::string TakeLog()
        {
            ScriptingClass* klass = SharedMonoManager().FindClass("VireoTests", "VisibilityRecorder");
            if (klass == nullptr)
                return "";
            ScriptingInvocation call(klass, "TakeLog");
            return ScriptingStringToStdString(static_cast<ScriptingString*>(call.Call()));
        }

        // The roll-over comes first and judges the frame before; the cull then marks what is seen
        // in this one. With seen false nothing is marked, which is noticed at the next call's
        // roll-over.
        void CullFrame(bool seen)
        {
            RendererScene& scene = GetRendererScene();
            scene.UpdateVisibilityStates();
            if (!seen)
                return;
            // Six inward-facing planes at distance 10 enclose a cube from -10 to 10 on each axis,
            // and the renderer's box at the origin lies well inside. The parameters only point at
            // this array, so it must live until Cull returns.
            const Plane planes[6] = {Plane(1, 0, 0, 10), Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                                     Plane(0, -1, 0, 10), Plane(0, 0, 1, 10), Plane(0, 0, -1, 10)};
            SceneNodeCullParameters p;
            p.planes = planes;
            p.planeCount = 6;
            p.cullingMask = ~0u;
            scene.Cull(p, LODParameters(), &AcceptAll, nullptr);
        }

        std::vector<GameObject*> objects;
        std::vector<MonoScript*> scripts;
    };

    TEST_F(RendererMessageManagedTest, ScriptHearsTheFirstFrameSeenAndTheFrameAfterTheLast)
    {
        Renderer& renderer = MakeWatched("Crate");
        // Over the four frames seen, seen, unseen, unseen, the first cull sends the visible
        // message. The roll-over of the third frame still finds the second one seen; that of the
        // fourth finds the third unseen and sends the invisible message.
        CullFrame(true);
        EXPECT_EQ("Visible Crate", TakeLog());
        CullFrame(true);
        EXPECT_EQ("", TakeLog()) << "seen again: no news";
        CullFrame(false);
        EXPECT_EQ("", TakeLog()) << "told at the roll-over after the frame it was not seen";
        CullFrame(false);
        EXPECT_EQ("Invisible Crate", TakeLog());
        EXPECT_FALSE(renderer.IsVisibleInScene());
    }

    TEST_F(RendererMessageManagedTest, DisablingAVisibleRendererTellsTheScript)
    {
        Renderer& renderer = MakeWatched("Crate");
        CullFrame(true);
        TakeLog();
        // No further frame is played here: disabling sends the message at once, without waiting
        // for a roll-over.
        renderer.SetEnabled(false);
        EXPECT_EQ("Invisible Crate", TakeLog());
    }
}
