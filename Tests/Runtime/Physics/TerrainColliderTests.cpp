/*
 * Checks how a heightmap becomes a collision surface and how trees on a terrain become capsules.
 * FakeTerrain owns the samples and trees and enters itself in a static registry by ID; the
 * collider stores that ID and gets back to the terrain through the resolver that the fixture
 * installs. The tests then probe the result with rays cast straight down, or look at the shapes
 * directly. Samples written after the collider exists reach the surface through UpdatePhysics.
 */
#include <cmath>
#include <map>
#include <set>
#include <gtest/gtest.h>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Heightmap.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    // A terrain asset in states a real one is not put in (samples that do not fill the grid, a
    // grid resized in place): a heightmap and a list of trees.
    class FakeTerrain : public TerrainPhysicsSource
    {
    public:
        // Starts as a flat grid of zeros. The ID is the registry key, so two live terrains need
        // different IDs, or the later one replaces the earlier.
        FakeTerrain(int id, int width, int height, const Vector3f& scale) : instanceID(id)
        {
            heightmap.m_Width = width;
            heightmap.m_Height = height;
            heightmap.m_Scale = scale;
            heightmap.m_Heights.assign(size_t(width) * size_t(height), 0);
            Registry()[id] = this;
        }
        // Takes the entry out again, so Resolve answers null for a dead terrain and not a dangling
        // pointer.
        ~FakeTerrain() { Registry().erase(instanceID); }

        // Samples lie column by column, with z running fastest: in a grid of height 3, (2, 1) is
        // index 2 * 3 + 1 = 7. Both coordinates must lie inside the grid, since nothing clamps
        // them here.
        void Set(int x, int z, SInt16 value) { heightmap.m_Heights[size_t(x) * size_t(heightmap.m_Height) + size_t(z)] = value; }

        Heightmap& GetHeightmap() override { return heightmap; }
        int GetTreePrototypeCount() const override { return int(prototypes.size()); }
        int GetTreePrototypePrefab(int index) const override { return prototypes[size_t(index)]; }
        int GetTreeInstanceCount() const override { return int(trees.size()); }
        TerrainTreeInstance GetTreeInstance(int index) const override { return trees[size_t(index)]; }
        // Users form a set, so adding the same ID twice still takes one removal.
        void AddUser(int id) override { users.insert(id); }
        void RemoveUser(int id) override { users.erase(id); }

        static std::map<int, FakeTerrain*>& Registry()
        {
            static std::map<int, FakeTerrain*> terrains;
            return terrains;
        }
        static TerrainPhysicsSource* Resolve(int id)
        {
            auto it = Registry().find(id);
            return it != Registry().end() ? it->second : nullptr;
        }

        int instanceID;
        Heightmap heightmap;
        std::vector<int> prototypes;
        std::vector<TerrainTreeInstance> trees;
        std::set<int> users;
    };

    TerrainDataPPtr Ref(const FakeTerrain& terrain)
    {
        TerrainDataPPtr p;
        p.instanceID = terrain.instanceID;
        return p;
    }

    class TerrainColliderTest : public PhysicsTest
    {
    protected:
        void SetUp() override
        {
            PhysicsTest::SetUp();
            // Has to come before a test assigns terrain data, because the ID in the reference is
            // looked up through this function.
            SetTerrainDataResolver(&FakeTerrain::Resolve);
        }
        void TearDown() override
        {
            // The base fixture is torn down while the resolver is still installed. The terrains
            // are locals of the test body and are gone by now, so a lookup made here finds null.
            PhysicsTest::TearDown();
            SetTerrainDataResolver(nullptr);
        }
        TerrainCollider& AddTerrain(GameObject& go, const FakeTerrain& terrain)
        {
            TerrainCollider& collider = Add<TerrainCollider>(go);
            collider.SetTerrainData(Ref(terrain));
            return collider;
        }
        // Casts from y = 1000 down to -4000 and returns the height of the hit. A miss gives -1e9,
        // far below any height used here, and leaves hitCollider untouched.
        float RayDown(float x, float z, Collider** hitCollider = nullptr)
        {
            RaycastHit hit;
            if (!manager->Raycast(Ray(Vector3f(x, 1000, z), Vector3f(0, -1, 0)), 5000, hit, -1))
                return -1e9f;
            if (hitCollider != nullptr)
                *hitCollider = hit.collider;
            return hit.point.y;
        }
    };

    TEST(HeightmapTest, SizeHeightsAndInterpolation)
    {
        Heightmap map;
        map.m_Width = 3;
        map.m_Height = 3;
        map.m_Scale = Vector3f(10, 600, 10);
        //                x=0: z=0..2   x=1           x=2
        map.m_Heights = {0, 100, 200, 300, 400, 500, 600, 700, 32766};
        // Three samples span two cells, hence 2 * 10 = 20 along x and z. A sample of 32766 stands
        // for the full 600.
        EXPECT_EQ(Vector3f(20, 600, 20), map.GetSize());
        EXPECT_FLOAT_EQ(600.0f, map.GetHeight(2, 2));
        const float h = 600.0f / 32766.0f;
        EXPECT_FLOAT_EQ(300 * h, map.GetHeight(1, 0));
        // Outside the grid the border samples answer.
        EXPECT_FLOAT_EQ(0.0f, map.GetHeight(-4, -1));
        // x stays at 2 and z at 1, so this is sample 7, whose value is 700.
        EXPECT_FLOAT_EQ(700 * h, map.GetHeight(2, 1));
        EXPECT_FLOAT_EQ(600.0f, map.GetHeight(9, 9));
        EXPECT_FLOAT_EQ(600.0f, map.GetInterpolatedHeight(1, 1));
        // dx = 0 is not greater than dz = 0.5: the (0, 1) triangle.
        EXPECT_NEAR(map.GetHeight(1, 0) + 0.5f * (map.GetHeight(1, 1) - map.GetHeight(1, 0)), map.GetInterpolatedHeight(0.5, 0.25), 1e-4f);
        // The arguments are fractions of the whole size: 0.5 * 2 = 1 and 0.25 * 2 = 0.5 in grid
        // units. That is halfway between the samples 300 and 400.
        EXPECT_FLOAT_EQ(350 * h, map.GetInterpolatedHeight(0.5, 0.25));
        EXPECT_FLOAT_EQ(600.0f, map.GetInterpolatedHeight(3, 7));
    }

    TEST_F(TerrainColliderTest, RayOntoTheSurfaceMeetsTheInterpolatedHeight)
    {
        // Uneven samples, so that a grid read the wrong way round or a cell split the other way shows.
        FakeTerrain terrain(910001, 4, 3, Vector3f(2, 300, 5));
        terrain.Set(1, 1, 32766);
        terrain.Set(3, 0, 16383);
        terrain.Set(0, 2, 8000);
        terrain.Set(2, 2, -4000);
        GameObject& go = Make("Ground", Vector3f(10, -3, 20));
        TerrainCollider& collider = AddTerrain(go, terrain);
        ASSERT_NE(nullptr, collider.GetShape());
        // Points in grid units, on both sides of the cell diagonal and one exactly on it.
        const float points[][2] = {{0.8f, 0.4f}, {0.4f, 0.8f}, {2.5f, 0.1f}, {2.9f, 0.95f}, {0.3f, 1.7f}, {1.5f, 1.5f}, {2.2f, 1.9f}};
        for (const auto& p : points)
        {
            const float x = 10 + p[0] * 2, z = 20 + p[1] * 5;
            Collider* hit = nullptr;
            // Fractions are taken over the cells, not the samples, so 4 by 3 samples divide by 3
            // and 2. The object's y of -3 is added because the heightmap knows nothing of the
            // Transform.
            const float expected = -3 + terrain.heightmap.GetInterpolatedHeight(p[0] / 3.0, p[1] / 2.0);
            EXPECT_NEAR(expected, RayDown(x, z, &hit), 1e-3f) << "grid point " << p[0] << ", " << p[1];
            EXPECT_EQ(&collider, hit);
        }
    }

    TEST_F(TerrainColliderTest, RotationNeverEntersTheSurfaceAndMovingMovesIt)
    {
        FakeTerrain terrain(910002, 3, 3, Vector3f(10, 600, 10));
        terrain.Set(2, 0, 32766);
        GameObject& go = Make("Turned");
        go.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f));
        AddTerrain(go, terrain);
        // x = 15 lies halfway between the sample at 10 (0) and the one at 20 (full height), so 300
        // is expected. A surface turned by 1 rad would give another height there.
        EXPECT_NEAR(600.0f * 0.5f, RayDown(15, 0.0f), 1e-2f);
        // The move must reach the physics scene without a step or a rebuild, since the next ray
        // follows directly.
        go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 50, 0));
        EXPECT_NEAR(50 + 600.0f * 0.5f, RayDown(15, 0.0f), 1e-2f);
    }

    TEST_F(TerrainColliderTest, SamplesThatDoNotFillTheGridAreRefused)
    {
        FakeTerrain terrain(910003, 3, 3, Vector3f(1, 1, 1));
        // One sample short of 3 * 3. Building from it would read past the end of the array, so
        // both the shape and the shared heightfield must stay null.
        terrain.heightmap.m_Heights.resize(8);
        GameObject& go = Make("Short");
        ReportCapture capture;
        TerrainCollider& collider = AddTerrain(go, terrain);
        EXPECT_EQ(nullptr, collider.GetShape());
        EXPECT_EQ(nullptr, terrain.heightmap.GetNxHeightField());
        EXPECT_GE(capture.Count("The heightmap has 8 samples but its size 3 x 3 needs 9; its collision surface is not built."), 1);
    }

    TEST_F(TerrainColliderTest, ReloadingTheHeightmapRebuildsItsColliders)
    {
        FakeTerrain terrain(910004, 3, 3, Vector3f(10, 100, 10));
        GameObject& go = Make("Reloaded");
        AddTerrain(go, terrain);
        EXPECT_NEAR(0.0f, RayDown(10, 10), 1e-3f);
        terrain.Set(1, 1, 32766);
        // Set changes the array alone; this call carries the new sample into the heightfield that
        // the collider uses.
        terrain.heightmap.UpdatePhysics();
        EXPECT_NEAR(100.0f, RayDown(10, 10), 1e-3f);
        // A new grid size makes a new heightfield.
        terrain.heightmap.m_Width = 2;
        // 2 * 3 = 6 samples for the new size. Width and samples must agree before UpdatePhysics,
        // or the grid is refused for its count.
        terrain.heightmap.m_Heights.assign(6, 32766);
        terrain.heightmap.UpdatePhysics();
        EXPECT_EQ(2, terrain.heightmap.GetNxHeightField()->GetRows());
        EXPECT_NEAR(100.0f, RayDown(5, 5), 1e-3f);
        EXPECT_LT(RayDown(15, 5), -1e8f) << "the grid is now 10 wide";
    }

    TEST_F(TerrainColliderTest, TreesGetUprightCapsulesFromTheirPrefabs)
    {
        FakeTerrain terrain(910005, 3, 3, Vector3f(10, 100, 10));
        GameObject& prefab = Make("Tree", Vector3f(500, 0, 0));
        prefab.SetLayer(4);
        CapsuleCollider& capsule = Add<CapsuleCollider>(prefab);
        capsule.SetRadius(0.5f);
        capsule.SetHeight(4);
        capsule.SetCenter(Vector3f(1, 2, 3));
        GameObject& bare = Make("Bush", Vector3f(600, 0, 0));
        terrain.prototypes = {prefab.GetInstanceID(), bare.GetInstanceID()};
        terrain.trees = {
            {Vector3f(0.5f, 0.1f, 0.25f), -2, 1, 0},   // negative width scale: a positive radius
            {Vector3f(0, 0, 0), 1, 1, 1},              // no capsule on the prefab: no collider
            {Vector3f(0, 0, 0), 1, 1, 7},              // no such prototype
        };
        GameObject& go = Make("Forest", Vector3f(100, 0, 0));
        go.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
        ReportCapture capture;
        TerrainCollider& collider = AddTerrain(go, terrain);
        EXPECT_GE(capture.Count("Prototype for tree missing."), 1);
        ASSERT_EQ(1u, collider.GetTreeShapes().size());
        PhysicsKit::Shape& tree = *collider.GetTreeShapes()[0];
        // The radius is 0.5 * |-2| = 1. The shape's height leaves out the round caps: 4 * 1 - 2 *
        // 1 = 2.
        EXPECT_FLOAT_EQ(1.0f, tree.GetRadius());
        EXPECT_FLOAT_EQ(2.0f, tree.GetHeight());
        // The tree takes the layer of its prefab, while its user data points to the terrain
        // collider.
        EXPECT_EQ(4, tree.GetGroup());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&collider), tree.GetUserData());
        const PhysicsKit::Pose pose = tree.GetGlobalPose();
        // P + (0.5 * 10 * 2, 0.1 * 100, 0.25 * 10 * 2) + (1 * -2, 2 * 1, 3 * -2)
        EXPECT_NEAR(108.0f, pose.position.x, 1e-4f);
        EXPECT_NEAR(12.0f, pose.position.y, 1e-4f);
        EXPECT_NEAR(-1.0f, pose.position.z, 1e-4f);
        EXPECT_NEAR(1.0f, pose.orientation.w, 1e-6f) << "always upright";

        // A change of 8 must leave surface and trees standing, while 256, sent as a message below,
        // must remove both and take the collider off the heightmap's list.
        collider.TerrainChanged(8);
        EXPECT_NE(nullptr, collider.GetShape());
        EXPECT_EQ(1u, collider.GetTreeShapes().size());
        MessageData data;
        data.SetInt(256);
        go.SendEngineMessage(kOnTerrainChanged, data);
        EXPECT_EQ(nullptr, collider.GetShape());
        EXPECT_TRUE(collider.GetTreeShapes().empty());
        EXPECT_FALSE(collider.m_HeightmapNode.IsInList());
    }

    TEST_F(TerrainColliderTest, TypeTreeAndRoundTrip)
    {
        FakeTerrain terrain(910006, 2, 2, Vector3f(1, 1, 1));
        GameObject& go = Make("Saved");
        TerrainCollider& collider = AddTerrain(go, terrain);
        collider.SetCreateTreeColliders(false);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Material PPtr<PhysicMaterial> 0x800",
                                            "m_IsTrigger bool 0x800", "m_Enabled bool 0x4101", "m_TerrainData PPtr<TerrainData>",
                                            "m_CreateTreeColliders bool"}),
                  FieldLines(collider));
        EXPECT_EQ("Base TerrainCollider", FieldHeader(collider));
        GameObject& other = Make("Copy");
        TerrainCollider& copy = Add<TerrainCollider>(other);
        ASSERT_TRUE(ReadPhysicsObject(copy, WritePhysicsObject(collider)));
        EXPECT_EQ(910006, copy.GetTerrainData().instanceID);
        EXPECT_FALSE(copy.GetCreateTreeColliders());
    }
}
