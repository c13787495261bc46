/*
 * Tests the memory stream that cooked collision data passes through, then mesh colliders on top of
 * a fake mesh source. The fake registers itself under an id; a collider holds only that id and
 * reaches the fake through the resolver the fixture installs, then asks it for a shared kit mesh
 * or for a cook of its own. The fake counts its cooks and keeps the shared kit meshes in plain
 * sight, so the tests can tell sharing, private cooking and release apart. Kit meshes must outlive
 * the shapes made from them, which fixes the order in which things are torn down.
 */
#include <cstring>
#include <map>
#include <gtest/gtest.h>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics/CollisionMesh.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    // A store grows the block when it would reach or pass the end, not only when it would pass it:
    // 8 bytes into 8 grow, 4 into 16 do not. The growth is 4096 for stores up to that size and
    // twice the store above it, added to the old length.
    TEST(MemoryStreamTest, GrowthFollowsTheStoreSize)
    {
        const struct
        {
            uint64_t length;
            uint32_t store;
            uint64_t capacity;
        } cases[] = {
            {0, 1, 4096},          // an empty stream grows by 4096 for a small store
            {0, 4096, 4096},       // up to 4096 bytes
            {0, 5000, 10000},      // and by twice a larger store
            {8, 8, 8 + 4096},      // a store that exactly fills the block still grows it
            {16, 4, 16},           // room left: no growth
        };
        for (const auto& c : cases)
        {
            // With no block given the stream allocates the length itself and starts empty, so its
            // size counts only what is stored while its capacity includes the spare room.
            MemoryStream stream(nullptr, c.length);
            std::vector<uint8_t> bytes(c.store, 0xAB);
            stream.StoreBuffer(bytes.data(), c.store);
            EXPECT_EQ(c.capacity, stream.GetCapacity()) << "length " << c.length << ", store " << c.store;
            EXPECT_EQ(uint64_t(c.store), stream.GetSize());
            EXPECT_TRUE(stream.IsOwned());
        }
    }

    TEST(MemoryStreamTest, CallersBlockIsReadAsItsBytesAndAStoreAppendsInABlockOfItsOwn)
    {
        uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        // A caller's block counts as data already written, so the size is 8 from the start, unlike
        // a stream that makes its own block.
        MemoryStream stream(block, sizeof(block));
        EXPECT_FALSE(stream.IsOwned());
        EXPECT_EQ(stream.GetData(), block);
        EXPECT_EQ(uint64_t(8), stream.GetSize());
        // The lowest address holds the lowest byte: 1, 2, 3, 4 read as 0x04030201.
        EXPECT_EQ(0x04030201u, stream.ReadDword());
        EXPECT_EQ(0x08070605u, stream.ReadDword());
        // Past the caller's bytes: nothing more to read.
        EXPECT_EQ(0u, stream.ReadByte());
        // A read that finds too little data yields zero and leaves the position alone, so a later
        // store can still be read from here.
        EXPECT_EQ(uint64_t(8), stream.GetReadPosition());

        // The store goes after the 8 existing bytes. They are first copied into a block the stream
        // owns, of 8 + 4096 bytes, and the read position stays at 8, so the next read returns
        // exactly this value.
        stream.StoreDword(0x0A0B0C0Du);
        EXPECT_TRUE(stream.IsOwned());
        EXPECT_NE(stream.GetData(), block);
        EXPECT_EQ(uint64_t(8 + 4096), stream.GetCapacity());
        EXPECT_EQ(uint64_t(12), stream.GetSize());
        EXPECT_EQ(0x0A0B0C0Du, stream.ReadDword());
        EXPECT_EQ(0, std::memcmp(stream.GetData(), block, sizeof(block)));
        EXPECT_EQ(5, block[4]) << "the caller's block is never written";
    }

    TEST(MemoryStreamTest, TypedValuesRoundTripAndReadsStopAtTheBytesWritten)
    {
        MemoryStream stream(nullptr, 64);
        // Values are packed without padding: 1 + 2 + 4 + 4 + 8 makes 19 bytes. Nothing records
        // their types, so they have to be read back in the order they were stored.
        stream.StoreByte(7).StoreWord(0xBEEF).StoreDword(123456789u).StoreFloat(1.5f).StoreDouble(-2.25);
        EXPECT_EQ(7, stream.ReadByte());
        EXPECT_EQ(0xBEEF, stream.ReadWord());
        EXPECT_EQ(123456789u, stream.ReadDword());
        EXPECT_EQ(1.5f, stream.ReadFloat());
        EXPECT_EQ(-2.25, stream.ReadDouble());
        const uint64_t position = stream.GetReadPosition();
        // The block has 64 bytes but only 19 were written: the rest is not data.
        EXPECT_EQ(0u, stream.ReadDword());
        EXPECT_EQ(position, stream.GetReadPosition());
        uint8_t buffer[4] = {1, 2, 3, 4};
        // A buffer read is all or nothing: with too few bytes left it returns false and leaves the
        // destination as it was.
        EXPECT_FALSE(stream.ReadBuffer(buffer, 4));
        EXPECT_EQ(1, buffer[0]);
    }

    TEST(MemoryStreamTest, CookedDataThatIsCutShortMakesNoMesh)
    {
        // Cooking and creating need the physics SDK, and a plain TEST has no fixture to start it.
        EnsurePhysicsTestModel();
        const float points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        PhysicsKit::ConvexMeshDesc desc;
        desc.numVertices = 4;
        desc.points = points;
        MemoryStream full(nullptr, 0);
        ASSERT_TRUE(PhysicsKit::CookConvexMesh(desc, full));
        // Nothing at all, a stub of 8 bytes, and everything but the last byte: each has to be
        // noticed while the mesh is being read.
        for (uint64_t keep : {uint64_t(0), uint64_t(8), full.GetSize() - 1})
        {
            MemoryStream cut(nullptr, 0);
            // Copies through the data pointer, which does not move the read position of full, so
            // the create after the loop still reads it from its beginning.
            cut.StoreBuffer(full.GetData(), uint32_t(keep));
            EXPECT_EQ(nullptr, GetPhysicsSDK()->CreateConvexMesh(cut)) << keep << " bytes";
        }
        PhysicsKit::ConvexMesh* mesh = GetPhysicsSDK()->CreateConvexMesh(full);
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(4, mesh->GetVertexCount());
        EXPECT_TRUE(GetPhysicsSDK()->ReleaseConvexMesh(*mesh));
    }

    // A unit cube centred on the origin, standing in for a mesh until meshes exist.
    class FakeMesh : public CollisionMeshSource
    {
    public:
        // Fills in the eight corners and twelve triangles, then makes the mesh findable by its id.
        // Meshes alive at the same time need different ids, since a second one would replace the
        // first in the registry.
        explicit FakeMesh(int id) : instanceID(id)
        {
            const float v[8][3] = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                                   {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
            for (const auto& p : v)
                vertices.push_back(Vector3f(p[0], p[1], p[2]));
            // Two triangles a face, wound so that (b - a) x (c - a) points out of the cube: 0, 2,
            // 1 gives (0, 0, -1) on the face at z = -0.5. The upward normal in the ray test relies
            // on this.
            const UInt32 t[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
            indices.assign(t, t + 36);
            Registry()[instanceID] = this;
        }
        ~FakeMesh() override
        {
            // May be the second call, after a test has destroyed the mesh itself. A mesh local to
            // a test body goes before the fixture's TearDown, so its colliders are still alive to
            // be told.
            Destroy();
        }
        // What the mesh does when it is destroyed: its users first, then its kit meshes.
        void Destroy()
        {
            // Removed from the registry before the users hear of it, so a collider that looks the
            // id up again during the notice finds nothing.
            Registry().erase(instanceID);
            NotifyCollisionUsersOfDelete();
            // Released only after the users were told, because their shapes hold references to the
            // kit mesh; the check on the result fails if the kit refuses the release.
            if (sharedConvex != nullptr)
            {
                EXPECT_TRUE(GetPhysicsSDK()->ReleaseConvexMesh(*sharedConvex));
            }
            if (sharedTriangles != nullptr)
            {
                EXPECT_TRUE(GetPhysicsSDK()->ReleaseTriangleMesh(*sharedTriangles));
            }
            // Clearing both pointers is what makes a second Destroy harmless.
            sharedConvex = nullptr;
            sharedTriangles = nullptr;
        }

        int GetVertexCount() const override { return int(vertices.size()); }
        int GetPrimitiveCount() const override { return int(indices.size() / 3); }
        // The vertices never change after construction, so a shared cook never goes stale.
        bool IsSharedPhysicsMeshDirty() const override { return false; }
        PhysicsKit::ConvexMesh* GetSharedConvexMesh() override
        {
            // Cooked on first demand and then reused. It goes through the counting cook below, so
            // a shared mesh adds one to cooks however many colliders use it.
            if (sharedConvex == nullptr)
                sharedConvex = CookConvexMesh(Identity(), kNoScaleTransform);
            return sharedConvex;
        }
        PhysicsKit::TriangleMesh* GetSharedTriangleMesh() override
        {
            if (sharedTriangles == nullptr)
                sharedTriangles = CookTriangleMesh(Identity(), kNoScaleTransform);
            return sharedTriangles;
        }
        // The transform kind is not needed: a hull is built from the points alone and has no
        // winding to turn.
        PhysicsKit::ConvexMesh* CookConvexMesh(const Matrix4x4f& scale, TransformType) override
        {
            ++cooks;
            return CookKitConvexMesh(vertices.data(), vertices.size(), scale);
        }
        PhysicsKit::TriangleMesh* CookTriangleMesh(const Matrix4x4f& scale, TransformType kind) override
        {
            ++cooks;
            // An odd number of negative axes mirrors the cube and turns its triangles inside out,
            // so the cook is told when that is the case.
            return CookKitTriangleMesh(vertices.data(), vertices.size(), indices.data(), indices.size(), scale,
                                       (kind & kOddNegativeScaleTransform) != 0);
        }

        static Matrix4x4f Identity()
        {
            Matrix4x4f m;
            m.SetIdentity();
            return m;
        }
        static std::map<int, FakeMesh*>& Registry()
        {
            static std::map<int, FakeMesh*> meshes;
            return meshes;
        }
        // An id that is not registered, because it was never used or its mesh was destroyed,
        // resolves to null.
        static CollisionMeshSource* Resolve(int id)
        {
            auto it = Registry().find(id);
            return it != Registry().end() ? it->second : nullptr;
        }

        int instanceID;
        // Counts convex and triangle cooks together, both shared and private.
        int cooks = 0;
        std::vector<Vector3f> vertices;
        std::vector<UInt32> indices;
        // Null until a collider first asks for the shared mesh; owned by the fake and released in
        // Destroy.
        PhysicsKit::ConvexMesh* sharedConvex = nullptr;
        PhysicsKit::TriangleMesh* sharedTriangles = nullptr;
    };

    // Carries only the id, so the reference can outlive the mesh and then simply resolves to
    // nothing.
    MeshPPtr MeshRef(const FakeMesh& mesh)
    {
        MeshPPtr p;
        p.instanceID = mesh.instanceID;
        return p;
    }

    class MeshColliderTest : public PhysicsTest
    {
    protected:
        void SetUp() override
        {
            PhysicsTest::SetUp();
            SetCollisionMeshResolver(&FakeMesh::Resolve);
        }
        void TearDown() override
        {
            // The base teardown runs while the resolver is still installed. Clearing it afterwards
            // leaves no resolver at all, so fixtures that need another one have to install it
            // themselves.
            PhysicsTest::TearDown();
            SetCollisionMeshResolver(nullptr);
        }
        MeshCollider& AddMesh(GameObject& go, const FakeMesh& mesh, bool convex = false)
        {
            MeshCollider& collider = Add<MeshCollider>(go);
            // Set while there is no mesh yet, so the first shape is already of the wanted kind.
            // The other way round a triangle shape would be tried first, and on a body moved by
            // forces that is refused with a report.
            collider.SetConvex(convex);
            collider.SetSharedMesh(MeshRef(mesh));
            return collider;
        }
        bool RayDownHits(float x, float z, RaycastHit& hit)
        {
            return manager->Raycast(Ray(Vector3f(x, 10, z), Vector3f(0, -1, 0)), 100, hit, -1);
        }
    };

    TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshsKitMesh)
    {
        FakeMesh mesh(900001);
        GameObject& a = Make("A", Vector3f(0, 0, 0));
        GameObject& b = Make("B", Vector3f(5, 0, 0));
        MeshCollider& first = AddMesh(a, mesh);
        MeshCollider& second = AddMesh(b, mesh);
        ASSERT_NE(nullptr, first.GetShape());
        ASSERT_NE(nullptr, second.GetShape());
        EXPECT_TRUE(first.UsesSharedMesh());
        EXPECT_EQ(first.GetShape()->GetTriangleMesh(), second.GetShape()->GetTriangleMesh());
        // Two colliders but one cook: the second is handed the kit mesh the first one caused to be
        // made. The reference count then follows the number of live shapes, 2 and, once one is
        // disabled, 1.
        EXPECT_EQ(1, mesh.cooks);
        EXPECT_EQ(2, mesh.sharedTriangles->GetReferenceCount());
        first.SetEnabled(false);
        EXPECT_EQ(1, mesh.sharedTriangles->GetReferenceCount()) << "the shared mesh stays with the mesh";
        RaycastHit hit;
        ASSERT_TRUE(RayDownHits(5, 0, hit));
        EXPECT_EQ(&second, hit.collider);
        EXPECT_FLOAT_EQ(0.5f, hit.point.y);
        EXPECT_FLOAT_EQ(1.0f, hit.normal.y);
        // The cube has twelve triangles, so a valid face index is 0 to 11.
        EXPECT_LT(hit.faceID, 12u);
    }

    TEST_F(MeshColliderTest, ScaledColliderCooksItsOwnMeshAndReleasesIt)
    {
        FakeMesh mesh(900002);
        GameObject& go = Make("Scaled");
        go.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
        MeshCollider& collider = AddMesh(go, mesh);
        ASSERT_NE(nullptr, collider.GetShape());
        EXPECT_FALSE(collider.UsesSharedMesh());
        EXPECT_EQ(1, mesh.cooks);
        // The scaled collider never asked for the shared mesh, so the only cook was its private
        // one.
        EXPECT_EQ(nullptr, mesh.sharedTriangles);
        const AABB bounds = collider.GetBounds();
        // Half the edge of 1 times the scale of 2.
        EXPECT_NEAR(1.0f, bounds.GetExtent().y, 1e-5f);

        // A rebuild without re-cooking keeps the private mesh.
        PhysicsKit::TriangleMesh* own = collider.GetShape()->GetTriangleMesh();
        collider.ReCreate();
        ASSERT_NE(nullptr, collider.GetShape());
        EXPECT_EQ(own, collider.GetShape()->GetTriangleMesh());
        EXPECT_EQ(1, mesh.cooks);

        // A scale change re-cooks, and the old private mesh is gone from the kit.
        go.QueryComponent<Transform>()->SetLocalScale(Vector3f(3, 3, 3));
        // Setting the scale is enough: the new cook has happened by the time the call returns,
        // with no physics step in between.
        EXPECT_EQ(2, mesh.cooks);
        ASSERT_NE(nullptr, collider.GetShape());
        EXPECT_NEAR(1.5f, collider.GetBounds().GetExtent().y, 1e-5f);
        EXPECT_FALSE(GetPhysicsSDK()->ReleaseTriangleMesh(*own)) << "already released";
        own = collider.GetShape()->GetTriangleMesh();
        collider.SetEnabled(false);
        EXPECT_FALSE(GetPhysicsSDK()->ReleaseTriangleMesh(*own)) << "released with the shape";
    }

    TEST_F(MeshColliderTest, EmptyReferenceHasNoShapeUntilAMeshIsSet)
    {
        FakeMesh mesh(900003);
        GameObject& go = Make("Later");
        MeshCollider& collider = Add<MeshCollider>(go);
        // An unset reference has id 0, which is also what the collider reports as its built mesh.
        EXPECT_EQ(nullptr, collider.GetShape());
        EXPECT_EQ(0, collider.GetBuiltMesh());
        collider.SetSharedMesh(MeshRef(mesh));
        EXPECT_NE(nullptr, collider.GetShape());
        EXPECT_EQ(900003, collider.GetBuiltMesh());
    }

    TEST_F(MeshColliderTest, DestroyingTheMeshReleasesTheShape)
    {
        FakeMesh mesh(900004);
        GameObject& go = Make("Orphan");
        MeshCollider& collider = AddMesh(go, mesh);
        ASSERT_NE(nullptr, collider.GetShape());
        // Only the mesh's registration and kit meshes go; the collider keeps its reference, now to
        // an id that resolves to null.
        mesh.Destroy();
        EXPECT_EQ(nullptr, collider.GetShape());
        // Out of the mesh's list of users, so the gone mesh holds no link back to this collider.
        EXPECT_FALSE(collider.m_MeshNode.IsInList());
        // A transform change tries again; with the mesh gone there is still nothing.
        go.QueryComponent<Transform>()->SetPosition(Vector3f(1, 0, 0));
        EXPECT_EQ(nullptr, collider.GetShape());
        FakeMesh other(900005);
        collider.SetSharedMesh(MeshRef(other));
        EXPECT_NE(nullptr, collider.GetShape());
    }

    TEST_F(MeshColliderTest, LoadingChangedFlagsRebuildsTheShape)
    {
        FakeMesh mesh(900006);
        GameObject& go = Make("Loaded");
        MeshCollider& collider = AddMesh(go, mesh, true);
        collider.SetSmoothSphereCollisions(true);
        // Taken with both flags on. They are then switched off, so that reading the bytes changes
        // both while the mesh id stays the same; the rebuild has to be caused by the flags.
        const std::vector<UInt8> bytes = WritePhysicsObject(collider);
        collider.SetConvex(false);
        collider.SetSmoothSphereCollisions(false);
        ASSERT_EQ(PhysicsKit::kShapeMesh, collider.GetShape()->GetType());
        ASSERT_TRUE(ReadPhysicsObject(collider, bytes));
        // Reading only fills in the fields; this test expects the new shape after the awake.
        collider.AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(nullptr, collider.GetShape());
        EXPECT_EQ(PhysicsKit::kShapeConvex, collider.GetShape()->GetType());
        EXPECT_EQ(uint32_t(PhysicsKit::kMeshSmoothSphereCollisions), collider.GetShape()->GetMeshFlags());
        EXPECT_EQ(900006, collider.GetSharedMesh().instanceID);
    }

    TEST_F(MeshColliderTest, TrianglesAreRefusedOnABodyMovedByForces)
    {
        FakeMesh mesh(900007);
        const struct
        {
            // The last column is the expected outcome: a triangle mesh gets a shape only on a
            // kinematic body, while a convex one also works on a dynamic body.
            bool convex, kinematic, shape;
        } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
        for (const auto& c : cases)
        {
            GameObject& go = Make("Body");
            Rigidbody& body = Add<Rigidbody>(go);
            body.SetIsKinematic(c.kinematic);
            // Made anew for each case and after the body, so it counts only what attaching this
            // collider reports.
            ReportCapture capture;
            MeshCollider& collider = AddMesh(go, mesh, c.convex);
            EXPECT_EQ(c.shape, collider.GetShape() != nullptr) << "convex " << c.convex << ", kinematic " << c.kinematic;
            EXPECT_EQ(c.shape ? 0 : 1,
                      capture.Count("A non-convex MeshCollider cannot be attached to a non-kinematic Rigidbody: make the "
                                    "collider convex or the Rigidbody kinematic."));
            if (c.shape)
            {
                EXPECT_EQ(&body, collider.GetRigidbody());
            }
        }
    }

    TEST_F(MeshColliderTest, ConvexBodyRestsOnATriangleFloor)
    {
        FakeMesh mesh(900008);
        GameObject& floor = Make("Floor");
        // The cube becomes a slab 20 wide with its top still at 0.5, so the unit box, dropped from
        // a height of 2, comes to rest with its centre at 1.0.
        floor.QueryComponent<Transform>()->SetLocalScale(Vector3f(20, 1, 20));
        AddMesh(floor, mesh);
        GameObject& box = Make("Box", Vector3f(0, 2, 0));
        Add<Rigidbody>(box);
        AddMesh(box, mesh, true);
        Step(150);
        EXPECT_NEAR(1.0f, box.QueryComponent<Transform>()->GetPosition().y, 0.05f);
    }

    TEST_F(MeshColliderTest, TypeTreeAndRoundTrip)
    {
        FakeMesh mesh(900009);
        GameObject& go = Make("Tree");
        MeshCollider& collider = AddMesh(go, mesh, true);
        // The comparison covers order, type and flags, so adding, moving or retyping a serialized
        // field of the collider fails here.
        EXPECT_EQ((std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Material PPtr<PhysicMaterial> 0x800",
                                            "m_IsTrigger bool 0x800", "m_Enabled bool 0x4101", "m_SmoothSphereCollisions bool",
                                            "m_Convex bool 0x4000", "m_Mesh PPtr<Mesh>"}),
                  FieldLines(collider));
        EXPECT_EQ("Base MeshCollider v2", FieldHeader(collider));
        GameObject& other = Make("Copy");
        MeshCollider& copy = Add<MeshCollider>(other);
        // Convex was switched on before writing, so finding it on in the copy shows that the value
        // came through the bytes.
        ASSERT_TRUE(ReadPhysicsObject(copy, WritePhysicsObject(collider)));
        EXPECT_TRUE(copy.GetConvex());
        EXPECT_FALSE(copy.GetSmoothSphereCollisions());
        EXPECT_EQ(900009, copy.GetSharedMesh().instanceID);
    }
}
