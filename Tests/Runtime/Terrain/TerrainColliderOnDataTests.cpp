// The terrain collider on real terrain assets, resolved through the resolver class 156 installs.
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
    // Helpers for asking the physics scene what surface a collider makes: Hill gives a known
    // shape, AddCollider hangs it on a game object, and RayDown measures the height there.
    class TerrainColliderOnData : public TerrainTest
    {
    protected:
        TerrainCollider& AddCollider(GameObject& go, TerrainData& terrain)
        {
            TerrainCollider& collider = Add<TerrainCollider>(go);
            TerrainDataPPtr ref;
            // The collider is given the asset by instance ID, not by pointer, so setting it goes
            // through the installed resolver.
            ref.instanceID = terrain.GetInstanceID();
            collider.SetTerrainData(ref);
            return collider;
        }
        // Casts down from y = 1000 over 5000 units and returns the height met. A miss returns
        // -1e9, far below any surface used here, and leaves hitCollider as it was.
        float RayDown(float x, float z, Collider** hitCollider = nullptr)
        {
            RaycastHit hit;
            if (!physics->Raycast(Ray(Vector3f(x, 1000, z), Vector3f(0, -1, 0)), 5000, hit, -1))
                return -1e9f;
            if (hitCollider != nullptr)
                *hitCollider = hit.collider;
            return hit.point.y;
        }
        TerrainData& Hill()
        {
            TerrainData* terrain = Make<TerrainData>();
            // Three samples 10 apart span 20 units, and the full sample value 32766 stands for the
            // scale's 600. The sample set next has x index 2 and z index 0, since samples are
            // stored x first, then z; it therefore lies at x = 20, z = 0.
            SetGrid(*terrain, 3, 3, Vector3f(10, 600, 10));
            terrain->GetHeightmap().m_Heights[size_t(2) * 3 + 0] = 32766;
            return *terrain;
        }
    };
}

TEST_F(TerrainColliderOnData, SurfaceFollowsTheAssetsHeightmap)
{
    TerrainData& terrain = Hill();
    terrain.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(Vector3f(20, 600, 20), terrain.GetHeightmap().GetSize());
    GameObject& go = MakeGameObject("Ground");
    go.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f));
    TerrainCollider& collider = AddCollider(go, terrain);
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_EQ(1u, terrain.GetUsers().count(PPtr<GameObject>(&go))) << "the collider's game object joined the users";
    // Sample (2, 0) is 600 high; the rotation never enters the surface.
    EXPECT_NEAR(594.0f, RayDown(19.9f, 0), 1e-2f);
    EXPECT_NEAR(300.0f, RayDown(15, 0), 1e-2f);
    // Here the fractions in the cell are 0.75 in x and 0.25 in z. On that triangle the height is
    // 0.75 * 600 - 0.25 * 600 = 300, which a wrong diagonal would not give.
    EXPECT_NEAR(300.0f, RayDown(17.5f, 2.5f), 1e-2f);
    // A move, unlike the rotation, does count: 300 + 50.
    go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 50, 0));
    EXPECT_NEAR(350.0f, RayDown(15, 0), 1e-2f);

    // Loading the asset again reloads the heightfield and rebuilds the collider.
    terrain.GetHeightmap().m_Heights[size_t(2) * 3 + 0] = 0;
    terrain.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_NEAR(50.0f, RayDown(15, 0), 1e-2f);

    MessageData data;
    data.SetInt(TerrainData::kTreeInstances);
    // Sent straight to the game object, so this message reaches the collider without any change to
    // the asset.
    go.SendEngineMessage(kOnTerrainChanged, data);
    EXPECT_NE(nullptr, collider.GetShape()) << "8 leaves the shapes";
    // Reaches the collider through the asset's user set, which its game object joined when the
    // collider was given the terrain.
    terrain.NotifyUsers(TerrainData::kWillBeDestroyed);
    EXPECT_EQ(nullptr, collider.GetShape());
    EXPECT_TRUE(terrain.GetUsers().empty()) << "released, it left the users";
}

TEST_F(TerrainColliderOnData, TreesOfTheAssetGetUprightCapsules)
{
    TerrainData& terrain = Hill();
    GameObject& prefab = MakeGameObject("Tree", Vector3f(500, 0, 0));
    CapsuleCollider& capsule = Add<CapsuleCollider>(prefab);
    capsule.SetRadius(0.5f);
    capsule.SetHeight(4);
    GameObject& bush = MakeGameObject("Bush", Vector3f(600, 0, 0));
    std::vector<TreePrototype>& prototypes = terrain.GetTreeDatabase().GetTreePrototypes();
    prototypes.resize(2);
    prototypes[0].prefab = &prefab;
    prototypes[1].prefab = &bush;
    TreeInstance tree;
    // Tree positions are fractions of the terrain's size: 0.5 of 20 units puts the tree at x = 10,
    // z = 10.
    tree.position = Vector3f(0.5f, 0, 0.5f);
    // The radius becomes 0.5 * 2 = 1 once the sign is dropped.
    tree.widthScale = -2;
    tree.heightScale = 1;
    terrain.GetTreeDatabase().GetInstances().push_back(tree);
    // The same record is pushed again with index 1, so the second tree uses the bush prefab.
    tree.index = 1;
    terrain.GetTreeDatabase().GetInstances().push_back(tree);
    GameObject& go = MakeGameObject("Forest");
    TerrainCollider& collider = AddCollider(go, terrain);
    ASSERT_EQ(1u, collider.GetTreeShapes().size()) << "the bush has no capsule";
    PhysicsKit::Shape& shape = *collider.GetTreeShapes()[0];
    EXPECT_FLOAT_EQ(1.0f, shape.GetRadius()) << "a negative width scale gives a positive radius";
    EXPECT_NEAR(1.0f, shape.GetGlobalPose().orientation.w, 1e-6f) << "upright";
    Collider* hit = nullptr;
    EXPECT_GT(RayDown(10, 10, &hit), 0.5f) << "the ray meets the capsule above the ground";
    EXPECT_EQ(&collider, hit);
    // Moving the terrain moves its surface, not the trees until the next build.
    go.QueryComponent<Transform>()->SetPosition(Vector3f(100, 0, 0));
    // Still 10, not 110: the capsule keeps the pose of its build.
    EXPECT_NEAR(10.0f, shape.GetGlobalPose().position.x, 1e-4f);
}

// 200,000 trees on one spot, and 20 spread over the four cells of a 3 x 3 heightmap: at most 16
// colliders a cell, one warning naming the collider and the count left out, and the physics
// steps go on.
TEST_F(TerrainColliderOnData, TreeCollidersStopAtTheirLimitPerCellWithAWarning)
{
    TerrainData& terrain = Hill();
    GameObject& prefab = MakeGameObject("Tree", Vector3f(500, 0, 0));
    Add<CapsuleCollider>(prefab).SetRadius(0.5f);
    terrain.GetTreeDatabase().GetTreePrototypes().resize(1);
    terrain.GetTreeDatabase().GetTreePrototypes()[0].prefab = &prefab;
    TreeInstance tree;
    tree.widthScale = tree.heightScale = 1;
    // For the crowded case 200000 - 16 = 199984 trees go without. The spread case puts 20 / 4 = 5
    // trees in a cell, below the limit, and expects no warning.
    const struct
    {
        int count;
        size_t colliders;
        const char* warning;
    } cases[] = {{200000, 16, "The terrain collider 'Forest' gives colliders to at most 16 trees of one heightmap cell; "
                                "199984 of its 200000 trees have none."},
                 {20, 20, nullptr}};
    for (const auto& c : cases)
    {
        std::vector<TreeInstance>& trees = terrain.GetTreeDatabase().GetInstances();
        trees.clear();
        for (int i = 0; i < c.count; ++i)
        {
            // One spot, or the corners of the four cells in turn.
            const float x = c.count > 20 ? 0.5f : ((i & 1) != 0 ? 0.9f : 0.1f);
            const float z = c.count > 20 ? 0.5f : ((i & 2) != 0 ? 0.9f : 0.1f);
            tree.position = Vector3f(x, 0, z);
            trees.push_back(tree);
        }
        GameObject& go = MakeGameObject("Forest");
        // The capture must exist before the collider is added, since the shapes are built and the
        // warning given in that call.
        ReportCapture capture;
        TerrainCollider& collider = AddCollider(go, terrain);
        EXPECT_EQ(c.colliders, collider.GetTreeShapes().size()) << c.count;
        if (c.warning == nullptr)
            EXPECT_EQ(0u, capture.Count()) << ::testing::PrintToString(capture.Messages());
        else
        {
            ASSERT_EQ(1u, capture.Count()) << ::testing::PrintToString(capture.Messages());
            EXPECT_EQ(c.warning, capture.Reports()[0].message);
            EXPECT_EQ(kReportWarning, capture.Reports()[0].mode);
        }
        // Runs the simulation with the shapes in place before they are queried.
        for (int step = 0; step < 3; ++step)
            physics->FixedUpdate();
        Collider* hit = nullptr;
        // A capsule's top, above the flat ground there at 0.
        EXPECT_GT(RayDown(c.count > 20 ? 10.0f : 2.0f, c.count > 20 ? 10.0f : 2.0f, &hit), 0.4f) << c.count;
        EXPECT_EQ(&collider, hit) << c.count;
        // Removes this case's collider, so the next case's ray cannot meet it.
        DestroyObjectHighLevel(&go, true);
    }
}

TEST_F(TerrainColliderOnData, DestroyingTheAssetUnderALiveColliderLeavesNoShape)
{
    TerrainData& terrain = Hill();
    GameObject& go = MakeGameObject("Ground");
    TerrainCollider& collider = AddCollider(go, terrain);
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_NEAR(300.0f, RayDown(15, 0), 1e-2f);
    // The collider is still alive here; the destruction itself must make it let go of the shape
    // and leave the asset's list.
    Object::DestroyObject(&terrain);
    EXPECT_EQ(nullptr, collider.GetShape());
    EXPECT_FALSE(collider.m_HeightmapNode.IsInList());
    // A miss returns -1e9, which is below this bound.
    EXPECT_LT(RayDown(15, 0), -1e8f) << "the ray misses";
    // Rebuilding finds no asset and makes nothing.
    collider.Create(nullptr);
    EXPECT_EQ(nullptr, collider.GetShape());
}
