/*
 * Tests the navigation assets: the layer table with its costs, the mesh with its blob and path
 * search, and the settings that pass a mesh to the manager. Objects are made through the fixture,
 * which destroys them after each test. A mesh is given its bytes and then awakened, which builds
 * the tile set and query engine the path tests use. The manager is shared by the whole process, so
 * the test that adopts a mesh must also release it and leave the class hooks installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshEntryPoints.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Tests/Runtime/NavMesh/NavTestSupport.h"
#include "Tests/Support/EngineClassModel.h"
#include "Tests/Support/ObjectBytes.h"
#include "Tests/Support/ReportCapture.h"
#include "Tests/Support/TypeTreeLines.h"

namespace
{
    class NavMeshAssetTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            static bool started = false;
            if (!started)
            {
                started = true;
                StartEngineClassModel([] {}, [] { Object::RunClassInitializers(); });
            }
        }
        void TearDown() override
        {
            // Destruction follows the order of creation, so a mesh goes before settings made after
            // it. A test that adopts a mesh must therefore have the manager release it before it
            // ends.
            for (Object* o : m_Made)
                Object::DestroyObject(o);
            m_Made.clear();
        }
        // The cast is unchecked: T has to be the class that classID stands for. The fixture owns
        // the result.
        template<class T>
        T* Make(int classID)
        {
            T* o = static_cast<T*>(Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault));
            m_Made.push_back(o);
            return o;
        }
        // A damaged blob still gives a mesh object, only one without tile set and query engine, so
        // callers must check these.
        NavMesh* MakeMesh(const std::vector<unsigned char>& blob)
        {
            NavMesh* mesh = Make<NavMesh>(ClassID_NavMesh);
            mesh->SetMeshData(std::vector<UInt8>(blob.begin(), blob.end()));
            mesh->AwakeAfterLoad(kDidLoadThreaded);
            return mesh;
        }
        std::vector<Object*> m_Made;
    };

    bool HasLine(const std::vector<std::string>& lines, const std::string& prefix)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(prefix) != std::string::npos; });
    }
}

TEST_F(NavMeshAssetTest, LayersResetCostsAndTypeTree)
{
    NavMeshLayers* layers = Make<NavMeshLayers>(ClassID_NavMeshLayers);
    layers->Reset();
    EXPECT_EQ("Default", layers->GetLayer(0).name);
    EXPECT_EQ("Not Walkable", layers->GetLayer(1).name);
    EXPECT_EQ("Jump", layers->GetLayer(2).name);
    EXPECT_FLOAT_EQ(2.0f, layers->GetLayerCost(2));
    // 31 is the last valid index; the calls below take the first one beyond each end.
    EXPECT_EQ(3, layers->GetLayer(31).editType);
    {
        ReportCapture capture;
        // An index out of range costs 0 and reports, once per call.
        EXPECT_EQ(0.0f, layers->GetLayerCost(32));
        EXPECT_EQ(0.0f, layers->GetLayerCost(-1));
        ASSERT_EQ(2u, capture.Reports().size());
        EXPECT_EQ("Index out of bounds", capture.Reports()[0].message);
    }
    const std::vector<std::string> lines = TypeTreeLines(*layers);
    EXPECT_TRUE(HasLine(lines, "  Built-in Layer 0 NavMeshLayerData"));
    // User names start again at 0 after the three built-in layers, so the last one, layer 31, is
    // User Layer 28.
    EXPECT_TRUE(HasLine(lines, "  User Layer 28 NavMeshLayerData"));
    EXPECT_FALSE(HasLine(lines, "User Layer 29"));
    // Layer 1 may be edited in neither field; layer 0 only in its cost.
    auto flagsOf = [&](const std::string& layer, const std::string& field) {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find("  " + layer + " ") == 0; });
        for (++it; it != lines.end() && it->find("    ") == 0; ++it)
            if (it->find("    " + field + " ") == 0)
                return it->substr(it->rfind(' ') + 1);
        return std::string();
    };
    // Bit 0x10 marks a field that may not be edited; 0x11, for instance, has it set. An empty flag
    // string makes stoul throw, which fails the test instead of passing as unmarked.
    auto marked = [&](const std::string& layer, const std::string& field) {
        return (std::stoul(flagsOf(layer, field), nullptr, 16) & 0x10) != 0;
    };
    EXPECT_TRUE(marked("Built-in Layer 1", "name"));
    EXPECT_TRUE(marked("Built-in Layer 1", "cost"));
    EXPECT_TRUE(marked("Built-in Layer 0", "name"));
    EXPECT_FALSE(marked("Built-in Layer 0", "cost"));
    EXPECT_FALSE(marked("User Layer 0", "name"));
    EXPECT_EQ("0x11", flagsOf("User Layer 0", "editType"));

    layers->GetLayer(5).name = "Mud";
    layers->GetLayer(5).cost = 4.5f;
    NavMeshLayers* copy = Make<NavMeshLayers>(ClassID_NavMeshLayers);
    ASSERT_TRUE(ReadObjectBytes(*copy, WriteObjectBytes(*layers)));
    EXPECT_EQ("Mud", copy->GetLayer(5).name);
    EXPECT_FLOAT_EQ(4.5f, copy->GetLayerCost(5));
    EXPECT_EQ("Jump", copy->GetLayer(2).name);
}

TEST_F(NavMeshAssetTest, MeshLoadsRoundTripsAndRefusesDamagedBlobs)
{
    NavMeshGrid grid = WalledLevelGrid();
    // The walkable radius and height written into the blob come back as the x and y of the query
    // extents.
    grid.walkableRadius = 0.4f;
    grid.walkableHeight = 2.0f;
    const std::vector<unsigned char> blob = BuildNavMeshTileSet(grid);
    NavMesh* mesh = MakeMesh(blob);
    ASSERT_NE(nullptr, mesh->GetTileSet());
    ASSERT_NE(nullptr, mesh->GetQueryEngine());
    EXPECT_FLOAT_EQ(0.4f, mesh->GetQueryExtents().x);
    EXPECT_FLOAT_EQ(2.0f, mesh->GetQueryExtents().y);

    NavMesh* copy = Make<NavMesh>(ClassID_NavMesh);
    ASSERT_TRUE(ReadObjectBytes(*copy, WriteObjectBytes(*mesh)));
    EXPECT_EQ(mesh->GetMeshData(), copy->GetMeshData());
    const std::vector<std::string> lines = TypeTreeLines(*mesh);
    EXPECT_TRUE(HasLine(lines, "m_MeshData vector"));
    EXPECT_TRUE(HasLine(lines, "m_Heightmaps vector"));

    // A single byte differs from the blob that loaded above, so nothing but the version can cause
    // the refusal.
    std::vector<unsigned char> bad = blob;
    bad[4] = 7;  // version
    ReportCapture capture;
    NavMesh* broken = MakeMesh(bad);
    EXPECT_EQ(nullptr, broken->GetTileSet());
    EXPECT_EQ(nullptr, broken->GetQueryEngine());
    ASSERT_EQ(1u, capture.Reports().size());
    EXPECT_EQ("Creating NavMesh failed", capture.Reports()[0].message);
    NavMeshQueryFilter filter;
    NavMeshQueryFilter::Init(filter);
    NavMeshPath path;
    // A mesh that failed to load still answers path requests, with 0 polygons.
    EXPECT_EQ(0, broken->CalculatePath(Vector3f(1, 0, 1), Vector3f(2, 0, 2), filter, path));
}

TEST_F(NavMeshAssetTest, CalculatePathCases)
{
    NavMeshGrid grid = WalledLevelGrid();
    // Together with the two cells at x = 19 this shuts in the cells x 20 to 31 at z = 31. They
    // keep their polygons but have no way out.
    for (int x = 20; x < 32; ++x)
        Block(grid, x, 30);   // closes a strip behind the wall
    for (int z = 30; z < 32; ++z)
        Block(grid, 19, z);
    NavMesh* mesh = MakeMesh(BuildNavMeshTileSet(grid));
    NavMeshQueryFilter filter;
    NavMeshQueryFilter::Init(filter);

    NavMeshPath path;
    EXPECT_EQ(NavMeshPath::kInvalid, path.status);
    // Beyond every polygon's search box: nothing, the record untouched.
    EXPECT_EQ(0, mesh->CalculatePath(Vector3f(1.5f, 0, 1.5f), Vector3f(80, 0, 80), filter, path));
    EXPECT_EQ(NavMeshPath::kInvalid, path.status);
    // The stamp stays at 0 when nothing is found and becomes 1 with the first path written, so it
    // tells whether the record changed.
    EXPECT_EQ(0u, path.stamp);
    // Same polygon.
    EXPECT_EQ(1, mesh->CalculatePath(Vector3f(1.2f, 0, 1.2f), Vector3f(1.7f, 0, 1.6f), filter, path));
    EXPECT_EQ(NavMeshPath::kComplete, path.status);
    EXPECT_EQ(1u, path.stamp);
    // Around the wall through the door.
    const int n = mesh->CalculatePath(Vector3f(10.5f, 0, 10.5f), Vector3f(25.5f, 0, 25.5f), filter, path);
    EXPECT_GT(n, 20);
    EXPECT_EQ(NavMeshPath::kComplete, path.status);
    EXPECT_FLOAT_EQ(25.5f, path.targetPosition.x);
    // The strip at z = 31 behind the wall is cut off: partial up to the nearest reachable polygon.
    const int m = mesh->CalculatePath(Vector3f(10.5f, 0, 10.5f), Vector3f(25.5f, 0, 31.5f), filter, path);
    // A partial path also returns a positive count, so only the status tells it from a complete
    // one.
    EXPECT_GT(m, 0);
    EXPECT_EQ(NavMeshPath::kPartial, path.status);
}

TEST_F(NavMeshAssetTest, SettingsHandTheMeshToTheInstalledManager)
{
    // The class registration created and installed the manager and the loop's module.
    ASSERT_NE(nullptr, GetNavMeshManager());
    EXPECT_EQ(static_cast<INavMeshManager*>(GetNavMeshManager()), GetNavMeshManagerInterface());

    NavMesh* mesh = MakeMesh(BuildNavMeshTileSet(WalledLevelGrid()));
    NavMeshSettings* settings = Make<NavMeshSettings>(ClassID_NavMeshSettings);
    settings->SetNavMesh(mesh);
    // The awake mode decides: this one leaves the manager alone, and the threaded-load mode below
    // makes it adopt the mesh.
    settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, GetNavMeshManager()->GetTileSet()) << "a plain awake while playing changes nothing";
    settings->AwakeAfterLoad(kDidLoadThreaded);
    EXPECT_EQ(mesh->GetTileSet(), GetNavMeshManager()->GetTileSet());
    // The addresses are equal: the manager points at the mesh's own list and holds no copy, so it
    // has to let go before the mesh is destroyed.
    EXPECT_EQ(&mesh->GetHeightmaps(), GetNavMeshManager()->GetHeightmaps());

    NavMeshSettings* copy = Make<NavMeshSettings>(ClassID_NavMeshSettings);
    ASSERT_TRUE(ReadObjectBytes(*copy, WriteObjectBytes(*settings)));
    // The bytes hold a reference, which resolves to the very same mesh object and not to a second
    // one.
    EXPECT_EQ(mesh, copy->GetNavMesh());
    EXPECT_TRUE(HasLine(TypeTreeLines(*settings), "m_NavMesh PPtr<NavMesh>"));

    // Re-creating the mesh releases the adopted tile set first.
    mesh->Create();
    EXPECT_EQ(nullptr, GetNavMeshManager()->GetTileSet());

    // Clean-up removes both hooks; initialising again puts them back.
    NavMeshSettings::CleanupClass();
    EXPECT_EQ(nullptr, GetNavMeshManagerInterface());
    EXPECT_EQ(nullptr, GetNavMeshManager());
    // Needed by later tests too: the suite starts the class model once per process, so nothing
    // else would put the manager back.
    NavMeshSettings::InitializeClass();
    EXPECT_NE(nullptr, GetNavMeshManagerInterface());
}
