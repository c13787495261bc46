/*
 * Bakes a small grid level, asks a compiled script for paths across it and compares the script's
 * answer with the native path record behind it. MakeLevel puts a NavMeshSettings into the manager
 * table, Calculate goes through the Mono invocation layer, and Record then reads what that call
 * left behind. MakeLevel has to run before the first Calculate of a test. The table entry is
 * process-wide state, so the fixture saves it at the start and puts it back at the end.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScriptBridge.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Mono/Bridge/MonoTestSupport.h"
#include "Tests/Runtime/NavMesh/NavTestSupport.h"

// NavMesh.CalculatePath of the script API (TestScripts/NavMeshCalls.cs) over a baked grid mesh
// that the level's NavMeshSettings names.

namespace
{
    class NavMeshManagedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSharedScriptModel();
            SharedMonoManager();
            InstallMonoScriptBridge();
            // Saved before MakeLevel replaces the entry, so that TearDown can put it back.
            previous = GetManagerPtrFromTable(ManagerContext::kNavMeshSettings);
        }
        void TearDown() override
        {
            // The entry is restored first, so the table does not name settings while it is being
            // destroyed.
            SetManagerInTable(ManagerContext::kNavMeshSettings, previous);
            if (settings != nullptr)
                Object::DestroyObject(settings);
            if (mesh != nullptr)
                Object::DestroyObject(mesh);
            UninstallMonoScriptBridge();
        }

        // 32 × 32 cells with a wall around one corner (a door at x = 30), and a strip at z = 31
        // behind it that nothing reaches; layer 1 under the cells x < 4.
        void MakeLevel(bool withMesh)
        {
            NavMeshGrid grid = WalledLevelGrid();
            // The two loops close the strip off: row z = 30 from x = 20 to 31, then column x = 19
            // at z = 30 and 31. What is left inside is z = 31 with x from 20 to 31, bounded by the
            // grid's edge.
            for (int x = 20; x < 32; ++x)
                Block(grid, x, 30);
            for (int z = 30; z < 32; ++z)
                Block(grid, 19, z);
            // Layers are stored row by row: cell (1, 10) of a grid 32 wide is index 10 * 32 + 1 =
            // 321. The fill with 0 also sizes the vector for the writes below.
            grid.layers.assign(size_t(grid.width * grid.depth), 0);
            for (int z = 0; z < grid.depth; ++z)
                for (int x = 0; x < 4; ++x)
                    grid.layers[size_t(z * grid.width + x)] = 1;
            settings = static_cast<NavMeshSettings*>(Object::CreateObjectOfClass(ClassID_NavMeshSettings, 0, kMemBaseObject, kCreateObjectDefault));
            // Without a mesh the settings object still goes into the table, which gives the case
            // of a level that has settings but no mesh.
            if (withMesh)
            {
                mesh = static_cast<NavMesh*>(Object::CreateObjectOfClass(ClassID_NavMesh, 0, kMemBaseObject, kCreateObjectDefault));
                const std::vector<unsigned char> blob = BuildNavMeshTileSet(grid);
                mesh->SetMeshData(std::vector<UInt8>(blob.begin(), blob.end()));
                mesh->AwakeAfterLoad(kDidLoadThreaded);
                settings->SetNavMesh(mesh);
            }
            SetManagerInTable(ManagerContext::kNavMeshSettings, settings);
        }

        // Both ends are at height 0. The default mask of -1 has all bits set, so it admits both
        // layers.
        static bool Calculate(float sx, float sz, float tx, float tz, int mask = -1)
        {
            ScriptingInvocation call("VireoTests", "NavMeshCalls", "Calculate");
            for (float v : {sx, 0.0f, sz, tx, 0.0f, tz})
                call.arguments.AddFloat(v);
            call.arguments.AddInt(mask);
            ScriptingObject* result = call.Call();
            // A null result counts as false; otherwise the boxed bool is unwrapped.
            return result != nullptr && *static_cast<bool*>(mono_object_unbox(ToMono(result)));
        }

        // The record the script's path object owns.
        static const NavMeshPath& Record()
        {
            // The path lives in a static field of the script class and is fetched anew on each
            // call. Its first field, directly behind the MonoObject header, is the pointer to the
            // native record, hence the offset of sizeof(MonoObject) and the double dereference.
            // Another field placed ahead of it in the managed class would break this read.
            MonoClass* klass = ToMono(SharedMonoManager().FindClass("VireoTests", "NavMeshCalls"));
            MonoClassField* field = mono_class_get_field_from_name(klass, "Path");
            MonoObject* path = nullptr;
            mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), field, &path);
            return **reinterpret_cast<NavMeshPath**>(reinterpret_cast<char*>(path) + sizeof(MonoObject));
        }

        GameManager* previous = nullptr;
        NavMeshSettings* settings = nullptr;
        NavMesh* mesh = nullptr;
    };
}

TEST_F(NavMeshManagedTest, PathsAcrossTheLevelsMesh)
{
    MakeLevel(true);
    // Around the wall through its door: complete, the ends on the mesh.
    ASSERT_TRUE(Calculate(10.5f, 10.5f, 25.5f, 25.5f));
    EXPECT_EQ(NavMeshPath::kComplete, Record().status);
    EXPECT_GT(Record().polygonCount, 20);
    EXPECT_FLOAT_EQ(25.5f, Record().targetPosition.x);
    EXPECT_NE(0u, Record().stamp);

    // One polygon.
    ASSERT_TRUE(Calculate(1.2f, 1.2f, 1.7f, 1.6f));
    // Both ends lie in cell (1, 1), so the path has no border to cross.
    EXPECT_EQ(1, Record().polygonCount);
    EXPECT_EQ(NavMeshPath::kComplete, Record().status);

    // Cut off behind the wall: partial.
    ASSERT_TRUE(Calculate(10.5f, 10.5f, 25.5f, 31.5f));
    EXPECT_EQ(NavMeshPath::kPartial, Record().status);
    EXPECT_GT(Record().polygonCount, 0);

    // An end off the mesh: false, the count cleared and the last status kept.
    ASSERT_TRUE(Calculate(10.5f, 10.5f, 25.5f, 25.5f));
    // 80 is far outside the 32 cells. The successful call just before gives the status a known
    // value, which shows that the failure leaves it alone.
    EXPECT_FALSE(Calculate(10.5f, 10.5f, 80.0f, 80.0f));
    EXPECT_EQ(0, Record().polygonCount);
    EXPECT_EQ(NavMeshPath::kComplete, Record().status);
}

TEST_F(NavMeshManagedTest, TheMaskPicksLayersByBit)
{
    MakeLevel(true);
    // A mask of 0 admits no layer, so even two points two cells apart on layer 0 get no path.
    EXPECT_FALSE(Calculate(10.5f, 10.5f, 12.5f, 10.5f, 0));
    EXPECT_EQ(0, Record().polygonCount);
    // Layer 0 only: the cells of layer 1 cannot be reached.
    EXPECT_FALSE(Calculate(10.5f, 10.5f, 1.5f, 10.5f, 1 << 0));
    // The mask is 1 | 2 = 3, which admits the start on layer 0 and the target in column 1 on layer
    // 1.
    EXPECT_TRUE(Calculate(10.5f, 10.5f, 1.5f, 10.5f, (1 << 0) | (1 << 1)));
    EXPECT_EQ(NavMeshPath::kComplete, Record().status);
    // Columns 1 and 2 are both on layer 1, so the path needs no cell of layer 0.
    EXPECT_TRUE(Calculate(1.5f, 1.5f, 2.5f, 20.5f, 1 << 1));
}

TEST_F(NavMeshManagedTest, NoMeshOrNoPathAnswersFalse)
{
    MakeLevel(false);
    EXPECT_FALSE(Calculate(10.5f, 10.5f, 25.5f, 25.5f));
    // First the settings name no mesh, now there are no settings at all; both must answer false
    // without an exception.
    SetManagerInTable(ManagerContext::kNavMeshSettings, nullptr);
    EXPECT_FALSE(Calculate(10.5f, 10.5f, 25.5f, 25.5f));
    ScriptingInvocation call("VireoTests", "NavMeshCalls", "NullPath");
    EXPECT_EQ("NullReferenceException", ScriptingStringToStdString(reinterpret_cast<ScriptingString*>(call.Call())));
}
