// Mesh colliders against real meshes: the collision geometry a mesh hands to the kit, its
// shared and private cooks, the loading-thread cook and its hand-over, and the mesh's loss.
#include <cstring>
#include <vector>
#include <gtest/gtest.h>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Misc/CollisionMeshData.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Support/ReportCapture.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    Matrix4x4f Identity()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }

    // Only the bytes written, not the spare capacity, so two streams compare equal when their data
    // is equal.
    std::vector<UInt8> Bytes(const MemoryStream& stream)
    {
        return std::vector<UInt8>(stream.GetData(), stream.GetData() + stream.GetSize());
    }

    // Keeps a list of the meshes it makes, so that they can be destroyed after the colliders that
    // use them.
    class MeshCollisionTest : public PhysicsTest
    {
    protected:
        void SetUp() override
        {
            PhysicsTest::SetUp();
            // Fake-mesh tests clear the product's resolver when they end.
            InstallCollisionMeshHooks();
        }
        void TearDown() override
        {
            PhysicsTest::TearDown();
            // The loop reads each listed mesh's id, so a test that destroys a mesh itself has to
            // take it off the list first, as the tests below do.
            for (Mesh* mesh : meshes)
                if (Object::FindLoadedObject(mesh->GetInstanceID()) == mesh)
                    Object::DestroyObject(mesh);
            meshes.clear();
        }
        // Makes a mesh in code in the order created, reset, awakened, then filled. The fixture
        // stays the owner; callers only borrow the reference.
        Mesh& NewMesh(const std::vector<Vector3f>& vertices)
        {
            Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
            mesh->Reset();
            mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            mesh->SetVertices(vertices.data(), vertices.size());
            meshes.push_back(mesh);
            return *mesh;
        }
        // A 10 x 10 square on y = 0 facing up, two triangles.
        Mesh& Floor()
        {
            Mesh& mesh = NewMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}});
            // Wound so that (b - a) x (c - a) points up: for 0, 1, 2 that is (0, 0, 10) x (10, 0,
            // 10) = (0, 100, 0).
            const UInt32 t[6] = {0, 1, 2, 0, 2, 3};
            mesh.SetIndices(t, 6, 0, kTopologyTriangles);
            return mesh;
        }
        MeshCollider& AddCollider(GameObject& go, Mesh& mesh, bool convex = false)
        {
            MeshCollider& collider = Add<MeshCollider>(go);
            // Chosen before the mesh is set, so the collider builds one shape of the right kind
            // rather than two in a row.
            collider.SetConvex(convex);
            MeshPPtr ref;
            ref.instanceID = mesh.GetInstanceID();
            collider.SetSharedMesh(ref);
            return collider;
        }
        static CollisionMeshData& Data(Mesh& mesh) { return *static_cast<CollisionMeshData*>(mesh.GetCollisionData()); }
        // Cooks a triangle mesh outside any collider. The result belongs to the caller, who has to
        // release it through the SDK; the cast is right only because the convex argument is false.
        static PhysicsKit::TriangleMesh* Cook(Mesh& mesh, TransformType kind, const Matrix4x4f& scale = Identity())
        {
            return static_cast<PhysicsKit::TriangleMesh*>(CreateNxMeshFromMesh(mesh, false, scale, kind));
        }

        std::vector<Mesh*> meshes;
    };

    TEST_F(MeshCollisionTest, GeometryIsWeldedAndTakenFromStripsThenLists)
    {
        // Eight vertices on four positions; a strip (with a degenerate step) then a list.
        Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
        mesh.SetSubMeshCount(2);
        // The strip's steps are (4, 5, 6), (5, 6, 6), (6, 6, 6) and (6, 6, 7). The last three
        // repeat a corner and are dropped. Vertices 4 to 7 lie on the positions of 0 to 3, so the
        // triangle left over becomes 0, 1, 2.
        const UInt32 strip[6] = {4, 5, 6, 6, 6, 7};
        const UInt32 list[3] = {0, 1, 3};
        ASSERT_TRUE(mesh.SetIndices(strip, 6, 0, kTopologyTriangleStrip));
        ASSERT_TRUE(mesh.SetIndices(list, 3, 1, kTopologyTriangles));

        dynamic_array<Vector3f> positions(kMemTempOverflow);
        dynamic_array<UInt16> triangles(kMemTempOverflow);
        dynamic_array<int> remap(kMemTempOverflow);
        ASSERT_TRUE(ExtractCollisionData(mesh, positions, triangles, remap));
        ASSERT_EQ(4u, positions.size());
        EXPECT_EQ(Vector3f(1, 0, 1), positions[3]);
        // The strip's one whole triangle (4, 5, 6), then the list, all on the kept vertices.
        EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 0, 1, 3}), std::vector<UInt16>(triangles.begin(), triangles.end()));
        // Indexed by the original vertex, with the kept vertex as the value: 4 maps to 0, and 7 to
        // 3. The first vertex at a position is the one kept.
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}), std::vector<int>(remap.begin(), remap.end()));
    }

    TEST_F(MeshCollisionTest, OneTriangleReachesTheKitTwice)
    {
        Mesh& mesh = NewMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
        const UInt32 t[3] = {0, 1, 2};
        mesh.SetIndices(t, 3, 0, kTopologyTriangles);
        PhysicsKit::TriangleMesh* kit = Cook(mesh, kNoScaleTransform);
        ASSERT_NE(nullptr, kit);
        // The cook hands a lone triangle over a second time, so for such a mesh the kit's count is
        // not the mesh's own.
        EXPECT_EQ(2, kit->GetTriangleCount());
        EXPECT_TRUE(GetPhysicsSDK()->ReleaseTriangleMesh(*kit));
    }

    // Geometry the kit must never see: the message and no kit mesh.
    TEST_F(MeshCollisionTest, MeshesThatCannotBeCookedSayWhy)
    {
        struct Case
        {
            const char* name;
            int topology;
            bool badIndex;
            bool released;
            const char* message;
        } cases[] = {
            {"lines", kTopologyLines, false, false, "Failed to extract collision data: non-triangle mesh."},
            {"points", kTopologyPoints, false, false, "Failed to extract collision data: non-triangle mesh."},
            {"index past the vertices", kTopologyTriangles, true, false,
             "Failed to extract collision data: an index is past the mesh's vertices."},
            {"vertex data released", kTopologyTriangles, false, true,
             "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible"},
        };
        for (const Case& c : cases)
        {
            Mesh& mesh = NewMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}});
            const UInt32 t[6] = {0, 1, 2, 2, 1, 3};
            // The indices are valid for every topology in the table, so this has to succeed; the
            // damage is done afterwards, where only the cook can notice it.
            ASSERT_TRUE(mesh.SetIndices(t, 6, 0, c.topology)) << c.name;
            // Written straight into the 16-bit index buffer, past SetIndices: entry 4 becomes 9
            // although the mesh has four vertices.
            if (c.badIndex)
                reinterpret_cast<UInt16*>(mesh.GetIndexBuffer().data())[4] = 9;
            if (c.released)
                mesh.GetVertexData().Deallocate();
            // Starts after the mesh is prepared, so the single report counted comes from the cook.
            ReportCapture reports;
            EXPECT_EQ(nullptr, CreateNxMeshFromMesh(mesh, false, Identity(), kNoScaleTransform)) << c.name;
            EXPECT_EQ(1, reports.Count(c.message)) << c.name;
            // The report has to name the mesh it is about; with no report at all the 0 fails the
            // comparison too.
            EXPECT_EQ(mesh.GetInstanceID(), reports.Reports().empty() ? 0 : reports.Reports()[0].instanceID) << c.name;
        }
        // Having no vertices is not an error, unlike the cases above: the result is null as well,
        // but nothing is reported.
        Mesh& empty = NewMesh({});
        ReportCapture reports;
        EXPECT_EQ(nullptr, CreateNxMeshFromMesh(empty, true, Identity(), kNoScaleTransform));
        EXPECT_EQ(0u, reports.Count()) << "a mesh without vertices cooks nothing, quietly";
    }

    // A mirroring scale flips every triangle: the same bytes as the mesh with its triangles
    // turned round, cooked plainly.
    TEST_F(MeshCollisionTest, MirroredScaleFlipsTheWinding)
    {
        const std::vector<Vector3f> v = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
        Mesh& mesh = NewMesh(v);
        const UInt32 t[6] = {0, 1, 2, 2, 1, 3};
        mesh.SetIndices(t, 6, 0, kTopologyTriangles);
        Mesh& turned = NewMesh(v);
        // The same triangles in the same order with the last two corners swapped: 0, 1, 2 becomes
        // 0, 2, 1 and 2, 1, 3 becomes 2, 3, 1. The byte comparison works only if the cook turns
        // its triangles in exactly this way.
        const UInt32 r[6] = {0, 2, 1, 2, 3, 1};
        turned.SetIndices(r, 6, 0, kTopologyTriangles);

        MemoryStream mirrored(nullptr, 0), plain(nullptr, 0), reference(nullptr, 0);
        // The matrix is the identity on purpose: the kind alone causes the flip, so the vertices
        // are equal in all three cooks.
        ASSERT_TRUE(CookMeshIntoStream(mesh, false, Identity(), kOddNegativeScaleTransform, mirrored));
        ASSERT_TRUE(CookMeshIntoStream(mesh, false, Identity(), kNoScaleTransform, plain));
        ASSERT_TRUE(CookMeshIntoStream(turned, false, Identity(), kNoScaleTransform, reference));
        EXPECT_EQ(Bytes(reference), Bytes(mirrored));
        // Without this the test would also pass if the winding had no effect on the cooked bytes.
        EXPECT_NE(Bytes(plain), Bytes(mirrored));

        // Through a collider on a mirrored transform: a private mesh, and it still collides.
        GameObject& go = Make("Mirrored");
        go.QueryComponent<Transform>()->SetLocalScale(Vector3f(-1, 1, 1));
        MeshCollider& collider = AddCollider(go, mesh);
        ASSERT_NE(nullptr, collider.GetShape());
        // The collider's scale calls for a cook of its own, so its shape must not hold the mesh's
        // shared one.
        EXPECT_NE(Data(mesh).GetCachedTriangleMesh(), collider.GetShape()->GetTriangleMesh());
    }

    TEST_F(MeshCollisionTest, UnscaledCollidersShareTheMeshsKitMeshAndScaledOnesCookTheirOwn)
    {
        Mesh& mesh = Floor();
        GameObject& a = Make("A");
        GameObject& b = Make("B", Vector3f(20, 0, 0));
        MeshCollider& first = AddCollider(a, mesh);
        MeshCollider& second = AddCollider(b, mesh);
        ASSERT_NE(nullptr, first.GetShape());
        // Read after the colliders are made, because the cached getter only reports what exists
        // and cooks nothing; the convex one still gives null further down.
        PhysicsKit::TriangleMesh* shared = Data(mesh).GetCachedTriangleMesh();
        ASSERT_NE(nullptr, shared);
        EXPECT_EQ(shared, first.GetShape()->GetTriangleMesh());
        EXPECT_EQ(shared, second.GetShape()->GetTriangleMesh());
        DestroyObjectHighLevel(&first);
        EXPECT_EQ(1, shared->GetReferenceCount()) << "one user left; the mesh keeps its kit mesh";

        // (2, 2, 2): a private cook, kept by a rebuild for a rigid body appearing above it.
        GameObject& scaled = Make("Scaled", Vector3f(0, 0, 40));
        scaled.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
        // Convex matters here: the rigid body added below is dynamic for the moment before it is
        // made kinematic, and a triangle mesh would be refused on it.
        MeshCollider& big = AddCollider(scaled, mesh, true);
        ASSERT_NE(nullptr, big.GetShape());
        PhysicsKit::ConvexMesh* own = big.GetShape()->GetConvexMesh();
        EXPECT_NE(nullptr, own);
        EXPECT_EQ(nullptr, Data(mesh).GetCachedConvexMesh()) << "the shared convex mesh was never asked for";
        // Adding the body has the collider rebuild its shape. The scale has not changed, so the
        // private mesh is still right and the same pointer must come back.
        Add<Rigidbody>(scaled).SetIsKinematic(true);
        ASSERT_NE(nullptr, big.GetShape());
        EXPECT_EQ(own, big.GetShape()->GetConvexMesh()) << "rebuilt without cooking again";
    }

    TEST_F(MeshCollisionTest, ChangedVerticesMakeNewCollidersCookPrivatelyAndLeaveTheSharedMesh)
    {
        Mesh& mesh = Floor();
        MeshCollider& before = AddCollider(Make("Before"), mesh);
        PhysicsKit::TriangleMesh* shared = Data(mesh).GetCachedTriangleMesh();
        ASSERT_NE(nullptr, shared);
        EXPECT_FALSE(Data(mesh).IsSharedPhysicsMeshDirty());

        const Vector3f raised[4] = {{-5, 1, -5}, {-5, 1, 5}, {5, 1, 5}, {5, 1, -5}};
        // The same square one unit higher. Changing the vertices marks the shared cook as stale
        // but neither releases nor replaces it.
        mesh.SetVertices(raised, 4);
        EXPECT_TRUE(Data(mesh).IsSharedPhysicsMeshDirty());
        MeshCollider& after = AddCollider(Make("After", Vector3f(20, 0, 0)), mesh);
        ASSERT_NE(nullptr, after.GetShape());
        // The new collider has no scale, so it would normally share; the stale mark is what makes
        // it cook privately from the raised vertices.
        EXPECT_NE(shared, after.GetShape()->GetTriangleMesh());
        // Replacing the shared mesh here would pull it from under the first collider, whose shape
        // still refers to it.
        EXPECT_EQ(shared, Data(mesh).GetCachedTriangleMesh());
        EXPECT_EQ(shared, before.GetShape()->GetTriangleMesh()) << "existing shapes keep what they were made from";
    }

    TEST_F(MeshCollisionTest, DestroyingTheMeshReleasesTheShapesUntilANewMeshIsSet)
    {
        Mesh& mesh = Floor();
        GameObject& go = Make("Floor");
        MeshCollider& collider = AddCollider(go, mesh);
        ASSERT_NE(nullptr, collider.GetShape());
        // The list holds only this mesh, and it has to be off the list before it is destroyed, or
        // the teardown would read a dead object.
        meshes.clear();
        Object::DestroyObject(&mesh);
        EXPECT_EQ(nullptr, collider.GetShape());
        // Goes onto the list again, so the teardown destroys this one.
        Mesh& other = Floor();
        MeshPPtr ref;
        ref.instanceID = other.GetInstanceID();
        collider.SetSharedMesh(ref);
        EXPECT_NE(nullptr, collider.GetShape());
    }

    // Usage bits 2 and 4 cook on the loading thread into streams; the awake of a threaded
    // load turns them into kit meshes, any other awake marks them stale.
    TEST_F(MeshCollisionTest, LoadingThreadCooksAreHandedOverInTheAwake)
    {
        Mesh& mesh = Floor();
        // 6 is bits 2 and 4 together, so both the triangle and the convex mesh are cooked ahead.
        mesh.SetMeshUsageFlags(6);
        mesh.AwakeAfterLoadThreaded();
        ASSERT_NE(nullptr, mesh.GetCollisionDataIfMade());
        // At this stage there are only cooked bytes; no kit mesh exists until the awake.
        EXPECT_TRUE(Data(mesh).HoldsCookedStreams());
        EXPECT_EQ(nullptr, Data(mesh).GetCachedTriangleMesh());
        mesh.AwakeAfterLoad(kPersistentManagerThreadedAwakeFromLoadMode);
        EXPECT_FALSE(Data(mesh).HoldsCookedStreams());
        PhysicsKit::TriangleMesh* triangles = Data(mesh).GetCachedTriangleMesh();
        ASSERT_NE(nullptr, triangles);
        EXPECT_NE(nullptr, Data(mesh).GetCachedConvexMesh());
        // Not stale, so an unscaled collider may take the kit mesh made in the awake instead of
        // cooking privately.
        EXPECT_FALSE(Data(mesh).IsSharedPhysicsMeshDirty());
        MeshCollider& collider = AddCollider(Make("Loaded"), mesh);
        ASSERT_NE(nullptr, collider.GetShape());
        EXPECT_EQ(triangles, collider.GetShape()->GetTriangleMesh()) << "no second cook";

        // Destroyed before its awake: the streams are only freed.
        Mesh& early = Floor();
        early.SetMeshUsageFlags(4);
        early.AwakeAfterLoadThreaded();
        EXPECT_TRUE(Data(early).HoldsCookedStreams());
        // The floor was the last mesh added, so this takes off exactly the one destroyed next.
        meshes.pop_back();
        Object::DestroyObject(&early);

        // An awake that is not a load's: the record is stale.
        Mesh& other = Floor();
        other.SetMeshUsageFlags(2);
        other.AwakeAfterLoadThreaded();
        other.AwakeAfterLoad(kDefaultAwakeFromLoad);
        // Stale in the same sense as after a vertex change: new colliders would cook for
        // themselves instead of sharing.
        EXPECT_TRUE(Data(other).IsSharedPhysicsMeshDirty());
    }

    // The kit's world: a sphere dropped on a mesh floor comes to rest on it.
    TEST_F(MeshCollisionTest, ASphereRestsOnAMeshFloor)
    {
        // The floor is a flat sheet at y = 0, so the ball, dropped from a height of 2, rests with
        // its centre one radius, 0.5, above it.
        Mesh& mesh = Floor();
        AddCollider(Make("Floor"), mesh);
        GameObject& ball = Make("Ball", Vector3f(0, 2, 0));
        Add<SphereCollider>(ball);
        Add<Rigidbody>(ball);
        Step(150);
        EXPECT_NEAR(0.5f, ball.QueryComponent<Transform>()->GetPosition().y, 0.05f);
    }
}
