/*
 * Calls the navigation agent's script API from compiled C# and checks the returned strings against
 * the native agent and crowd. The fixture builds a level mesh, hands it to the navigation manager
 * through the settings object, and then adds an agent to a new game object. Tests pass that object
 * to a script method, which does the work and formats what it saw as text. Covered are clamping
 * setters, complete, partial, empty and null paths, and agents that are unplaced, disabled or
 * destroyed.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/NavMesh/NavTestSupport.h"
#include "Tests/Support/ReportCapture.h"

// The script API of navigation agents (TestScripts/NavMeshAgentCalls.cs) on the shared runtime,
// over a level mesh the navigation manager adopted.

namespace
{
    class NavMeshAgentManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            SharedMonoManager();
            InstallMonoScriptBridge();
            // The settings slot is shared by the whole process, so its current occupant is kept
            // for TearDown.
            previous = GetManagerPtrFromTable(ManagerContext::kNavMeshSettings);
            // The settings class's initialiser makes the manager where the model did not run it.
            madeManager = GetNavMeshManager() == nullptr;
            if (madeManager)
                NavMeshSettings::InitializeClass();
        }
        // Takes things down in the reverse order of use. The null checks matter because a test may
        // have made only part of the level, for example no mesh.
        void TearDown() override
        {
            // The agent goes first, while the mesh and the settings it was placed with still
            // exist.
            if (go != nullptr)
                DestroyObjectHighLevel(go, true);
            if (settings != nullptr)
            {
                // Waking the settings again without a mesh makes the navigation manager let go of
                // it before the mesh is destroyed below.
                settings->SetNavMesh(nullptr);
                settings->AwakeAfterLoad(kDidLoadThreaded);
            }
            // Restored before the settings object is destroyed, so the table does not keep a dead
            // pointer.
            SetManagerInTable(ManagerContext::kNavMeshSettings, previous);
            if (settings != nullptr)
                Object::DestroyObject(settings);
            if (mesh != nullptr)
                Object::DestroyObject(mesh);
            // Cleans up just what this fixture initialized; a manager that existed beforehand
            // stays.
            if (madeManager)
                NavMeshSettings::CleanupClass();
            UninstallMonoScriptBridge();
        }

        // The settings are in the table and awake before the agent exists, and the transform is
        // moved before the component is added, so the agent is placed at the given position as it
        // is added. Without a mesh the same steps yield an agent that is not placed. The fixture
        // keeps the objects for TearDown; the returned agent belongs to its game object.
        NavMeshAgent* MakeLevelAndAgent(bool withMesh, const Vector3f& at, const NavMeshGrid& grid = WalledLevelGrid())
        {
            settings = static_cast<NavMeshSettings*>(Object::CreateObjectOfClass(ClassID_NavMeshSettings, 0, kMemBaseObject, kCreateObjectDefault));
            if (withMesh)
            {
                mesh = static_cast<NavMesh*>(Object::CreateObjectOfClass(ClassID_NavMesh, 0, kMemBaseObject, kCreateObjectDefault));
                const std::vector<unsigned char> blob = BuildNavMeshTileSet(grid);
                mesh->SetMeshData(std::vector<UInt8>(blob.begin(), blob.end()));
                mesh->AwakeAfterLoad(kDidLoadThreaded);
                settings->SetNavMesh(mesh);
            }
            SetManagerInTable(ManagerContext::kNavMeshSettings, settings);
            settings->AwakeAfterLoad(kDidLoadThreaded);
            go = CreateGameObject("Mob", "Transform", nullptr);
            go->QueryComponent<Transform>()->SetPosition(at);
            return static_cast<NavMeshAgent*>(AddComponent(*go, ClassID_NavMeshAgent));
        }

        // For script methods that take just the game object. Methods with further arguments build
        // their invocation in the test.
        std::string Call(const char* method)
        {
            ScriptingInvocation call("VireoTests", "NavMeshAgentCalls", method);
            call.arguments.AddObject(ObjectToScriptingObject(go));
            return ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call()));
        }

        GameManager* previous = nullptr;
        NavMeshSettings* settings = nullptr;
        NavMesh* mesh = nullptr;
        GameObject* go = nullptr;
        bool madeManager = false;
    };
}

TEST_F(NavMeshAgentManagedTest, SettersClampAndGettersReadTheStoredFields)
{
    NavMeshAgent* agent = MakeLevelAndAgent(true, Vector3f(10.5f, 0, 10.5f));
    // A handle of -1 means the agent did not join the crowd, and the mask check at the end needs a
    // member.
    ASSERT_NE(-1, agent->GetCrowdHandle());
    // The first three words of each result are the inputs after clamping. In the first row speed
    // -1 and angular speed -10 become 0, and height 0 becomes 1E-05. In the second, speed 1e20 is
    // cut to 1E+15 while 3 and 45 pass unchanged. The last three words do not depend on the row.
    struct Case
    {
        float speed, height, angular;
        const char* want;
    } cases[] = {
        { -1, 0, -10, "0 1E-05 0 5 0.25 8" },
        { 1e20f, 3, 45, "1E+15 3 45 5 0.25 8" },
    };
    for (const Case& c : cases)
    {
        ScriptingInvocation call("VireoTests", "NavMeshAgentCalls", "SetAndRead");
        call.arguments.AddObject(ObjectToScriptingObject(go));
        call.arguments.AddFloat(c.speed);
        call.arguments.AddFloat(c.height);
        call.arguments.AddFloat(c.angular);
        EXPECT_EQ(c.want, ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call())));
    }
    // The script call changed the mask as well: 5 has bits 0 and 2 set.
    EXPECT_EQ(5u, agent->GetWalkableMask());
    // The crowd member took the new mask.
    const CrowdSimulation* crowd = GetNavMeshManager()->GetCrowd();
    EXPECT_EQ(5u, crowd->GetMemberFilter(crowd->GetMember(agent->GetCrowdHandle()))->includeMask);
}

TEST_F(NavMeshAgentManagedTest, AScriptHandsTheAgentACalculatedPath)
{
    NavMeshAgent* agent = MakeLevelAndAgent(true, Vector3f(10.5f, 0, 10.5f));
    ScriptingInvocation call("VireoTests", "NavMeshAgentCalls", "WalkTo");
    call.arguments.AddObject(ObjectToScriptingObject(go));
    call.arguments.AddFloat(25.5f);
    call.arguments.AddFloat(25.5f);
    // The third and fourth words repeat the target passed in, 25.5 and 25.5.
    EXPECT_EQ("True True 25.5 25.5 False", ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call())));
    // Has to come before the EmptyPath call, which takes this path away again.
    EXPECT_TRUE(agent->HasPath());
    EXPECT_EQ("False False", Call("EmptyPath")) << "an empty path resets the one the agent had";
    EXPECT_EQ("NullReferenceException (null)", Call("NullPath"));
}

TEST_F(NavMeshAgentManagedTest, AnUnplacedAgentRefusesAPath)
{
    // Starts before the level is built, so reports raised while the agent is added are captured
    // too.
    ReportCapture capture;
    MakeLevelAndAgent(false, Vector3f(10.5f, 0, 10.5f));
    ScriptingInvocation call("VireoTests", "NavMeshAgentCalls", "WalkTo");
    call.arguments.AddObject(ObjectToScriptingObject(go));
    call.arguments.AddFloat(25.5f);
    call.arguments.AddFloat(25.5f);
    const std::string result = ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call()));
    // Finding the text at position 0 means the result starts with it; the rest of the string is
    // left open.
    EXPECT_EQ(0u, result.find("False False")) << result;
    // At least one report is required here, whereas the disabled agent below must cause exactly
    // one.
    EXPECT_LE(1, capture.CountContaining("\"SetPath\" can only be called on an active agent that has been placed on a NavMesh."));
}

TEST_F(NavMeshAgentManagedTest, APlacedAgentWithoutAPathReportsWhereItStands)
{
    MakeLevelAndAgent(true, Vector3f(10.5f, 0, 10.5f));
    // With no path set, the destination read back is the agent's own position, 10.5 and 10.5.
    EXPECT_EQ("False 10.5 10.5", Call("StoredDestination"));
    // The agent stands on the mesh at height 0; the offset lifts its transform above that point.
    ScriptingInvocation call("VireoTests", "NavMeshAgentCalls", "RaiseBy");
    call.arguments.AddObject(ObjectToScriptingObject(go));
    call.arguments.AddFloat(0.5f);
    // Mesh height 0 plus the offset of 0.5 gives 0.5.
    EXPECT_EQ("0.5", ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call())));
}

// This agent has a mesh under it, unlike the unplaced one, so the refusal comes from being
// disabled alone. The report is the same in both cases.
TEST_F(NavMeshAgentManagedTest, ADisabledAgentRefusesAPath)
{
    ReportCapture capture;
    // The script class has no enabled member (the agent is a plain component to scripts).
    MakeLevelAndAgent(true, Vector3f(10.5f, 0, 10.5f))->SetEnabled(false);
    ScriptingInvocation call("VireoTests", "NavMeshAgentCalls", "WalkTo");
    call.arguments.AddObject(ObjectToScriptingObject(go));
    call.arguments.AddFloat(25.5f);
    call.arguments.AddFloat(25.5f);
    const std::string result = ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call()));
    EXPECT_EQ(0u, result.find("False False")) << result;
    EXPECT_EQ(1, capture.CountContaining("\"SetPath\" can only be called on an active agent that has been placed on a NavMesh."));
}

TEST_F(NavMeshAgentManagedTest, MembersOfADestroyedAgentRaiseWithAnEmptyMessage)
{
    MakeLevelAndAgent(true, Vector3f(10.5f, 0, 10.5f));
    // Four pairs of brackets with nothing between them: each message the script caught was empty.
    EXPECT_EQ("[][][][]", Call("DestroyedAgent"));
}

TEST_F(NavMeshAgentManagedTest, APartialPathIsTakenWithItsTargetAsTheDestination)
{
    // A strip at z = 31 behind the walled corner that nothing reaches.
    NavMeshGrid grid = WalledLevelGrid();
    // Blocks cells x 20 to 31 at z 30, which cuts the strip off from the rest of the level.
    for (int x = 20; x < 32; ++x)
        Block(grid, x, 30);
    // Closes the strip's open end at x 19, for z 30 and 31. The target at 25.5, 31.5 then lies
    // inside a sealed pocket.
    for (int z = 30; z < 32; ++z)
        Block(grid, 19, z);
    NavMeshAgent* agent = MakeLevelAndAgent(true, Vector3f(10.5f, 0, 10.5f), grid);
    ScriptingInvocation call("VireoTests", "NavMeshAgentCalls", "WalkTo");
    call.arguments.AddObject(ObjectToScriptingObject(go));
    call.arguments.AddFloat(25.5f);
    call.arguments.AddFloat(31.5f);
    // The corridor keeps the asked target; it ends in the reachable polygon nearest to it.
    EXPECT_EQ("True True 25.5 31.5 False", ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call())));
    const CrowdSimulation* crowd = GetNavMeshManager()->GetCrowd();
    // The script's result looks like that of a complete path, so the crowd member's corridor is
    // where the partial state shows.
    EXPECT_TRUE(crowd->GetMember(agent->GetCrowdHandle())->corridor.IsPartial());
}
