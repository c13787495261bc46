/*
 * Turns a Mesh into collision meshes of the physics kit and keeps one shared convex and one shared
 * triangle version per Mesh. ExtractCollisionData gathers and welds the geometry,
 * CookMeshIntoStream cooks it to bytes, and the SDK makes a kit mesh from those bytes. A shared
 * slot is filled in one of two ways: CookThreaded leaves a stream that AwakeFromLoad hands over,
 * or the first GetShared call does all the steps at once. The hooks at the end connect this class
 * to Mesh.
 */
#include "Runtime/Misc/CollisionMeshData.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Misc/WeldVertices.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    const char* kNotAccessible = "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible";
    const char* kNonTriangle = "Failed to extract collision data: non-triangle mesh.";
    // Meshes come from files and bundles: an index naming no vertex never reaches the kit.
    const char* kIndexOutOfRange = "Failed to extract collision data: an index is past the mesh's vertices.";

    MeshCollisionData* MakeCollisionData(Mesh& mesh) { return new CollisionMeshData(mesh); }

    // Turns a slot's cooked bytes into a kit mesh; the stream goes either way.
    template<class KitMesh, class Create>
    KitMesh* HandOver(MemoryStream*& stream, Create create)
    {
        KitMesh* made = nullptr;
        PhysicsKit::Sdk* sdk = GetPhysicsSDK();
        if (stream != nullptr && sdk != nullptr && stream->GetSize() != 0)
            made = create(*sdk, *stream);
        delete stream;
        stream = nullptr;
        return made;
    }
}

CollisionMeshData::CollisionMeshData(Mesh& mesh)
    : m_Mesh(mesh), m_Convex(nullptr), m_Triangle(nullptr), m_ConvexStream(nullptr), m_TriangleStream(nullptr), m_Stale(0)
{
}

CollisionMeshData::~CollisionMeshData()
{
    Cleanup();
}

CollisionMeshSource* CollisionMeshData::Resolve(int instanceID)
{
    // Through the reference, so a mesh not yet loaded is loaded.
    PPtr<Object> reference;
    reference.SetInstanceID(instanceID);
    Object* object = reference;
    if (object == nullptr || !object->IsDerivedFrom(ClassID_Mesh))
        return nullptr;
    // The cast below relies on MakeCollisionData being the installed factory, as it makes nothing
    // but CollisionMeshData.
    MeshCollisionData* data = static_cast<Mesh*>(object)->GetCollisionData();
    return data != nullptr ? static_cast<CollisionMeshData*>(data) : nullptr;
}

// Usage bit 4 asks for the triangle mesh and bit 2 for the convex one, so a usage of 6 cooks both.
// A slot that already holds bytes or a kit mesh is left alone. Only bytes are made here; creating
// the kit objects waits for AwakeFromLoad.
void CollisionMeshData::CookThreaded()
{
    const SInt32 usage = m_Mesh.GetMeshUsageFlags();
    Matrix4x4f identity;
    identity.SetIdentity();
    // The slot keeps its stream whether the cook succeeded or not; an empty one hands over
    // no mesh.
    if ((usage & 4) != 0 && m_TriangleStream == nullptr && m_Triangle == nullptr)
    {
        m_TriangleStream = new MemoryStream(nullptr, 0);
        CookMeshIntoStream(m_Mesh, false, identity, kNoScaleTransform, *m_TriangleStream);
    }
    if ((usage & 2) != 0 && m_ConvexStream == nullptr && m_Convex == nullptr)
    {
        m_ConvexStream = new MemoryStream(nullptr, 0);
        CookMeshIntoStream(m_Mesh, true, identity, kNoScaleTransform, *m_ConvexStream);
    }
}

void CollisionMeshData::AwakeFromLoad(AwakeFromLoadMode mode)
{
    const bool anySlot = m_Convex != nullptr || m_Triangle != nullptr || HoldsCookedStreams();
    if (anySlot && (mode & 1) == 0)
        m_Stale = 1;
    if ((mode & kDidLoadThreaded) == 0)
        return;
    // CookThreaded leaves a stream only where there is no kit mesh, and GetShared makes none while
    // a stream waits, so this assignment overwrites nothing but null.
    if (m_TriangleStream != nullptr)
        m_Triangle = HandOver<PhysicsKit::TriangleMesh>(
            m_TriangleStream, [](PhysicsKit::Sdk& sdk, MemoryStream& s) { return sdk.CreateTriangleMesh(s); });
    if (m_ConvexStream != nullptr)
        m_Convex = HandOver<PhysicsKit::ConvexMesh>(
            m_ConvexStream, [](PhysicsKit::Sdk& sdk, MemoryStream& s) { return sdk.CreateConvexMesh(s); });
}

// Only marks the data: the kit meshes stay, since colliders may still hold them. Empty slots need
// no mark, because they will be cooked from the current vertices.
void CollisionMeshData::VertexDataHasChanged()
{
    if (m_Convex != nullptr || m_Triangle != nullptr || HoldsCookedStreams())
        m_Stale = 1;
}

void CollisionMeshData::Cleanup()
{
    // Colliders let go of their shapes first: the kit refuses to release a mesh in use.
    NotifyCollisionUsersOfDelete();
    // Without an SDK there is nothing to release the meshes through, and the pointers are merely
    // dropped. Everything is set to null at the end, so the destructor can run this again after an
    // earlier call.
    PhysicsKit::Sdk* sdk = GetPhysicsSDK();
    if (m_Triangle != nullptr && sdk != nullptr)
        sdk->ReleaseTriangleMesh(*m_Triangle);
    if (m_Convex != nullptr && sdk != nullptr)
        sdk->ReleaseConvexMesh(*m_Convex);
    m_Triangle = nullptr;
    m_Convex = nullptr;
    // Cooked bytes never handed over are only bytes.
    delete m_TriangleStream;
    delete m_ConvexStream;
    m_TriangleStream = nullptr;
    m_ConvexStream = nullptr;
}

int CollisionMeshData::GetVertexCount() const { return int(m_Mesh.GetVertexCount()); }
int CollisionMeshData::GetPrimitiveCount() const { return int(m_Mesh.GetPrimitiveCount()); }

// The mesh belongs to this object and is released by Cleanup, not by the caller. Null while cooked
// bytes still wait for AwakeFromLoad; after a failed cook the slot stays empty and the next call
// tries again.
PhysicsKit::ConvexMesh* CollisionMeshData::GetSharedConvexMesh()
{
    if (m_Convex == nullptr && m_ConvexStream == nullptr)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Convex = static_cast<PhysicsKit::ConvexMesh*>(CreateNxMeshFromMesh(m_Mesh, true, identity, kNoScaleTransform));
    }
    return m_Convex;
}

PhysicsKit::TriangleMesh* CollisionMeshData::GetSharedTriangleMesh()
{
    if (m_Triangle == nullptr && m_TriangleStream == nullptr)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Triangle = static_cast<PhysicsKit::TriangleMesh*>(CreateNxMeshFromMesh(m_Mesh, false, identity, kNoScaleTransform));
    }
    return m_Triangle;
}

// Cooks a new mesh on every call and stores it in no slot, so Cleanup does not release it.
PhysicsKit::ConvexMesh* CollisionMeshData::CookConvexMesh(const Matrix4x4f& scale, TransformType kind)
{
    return static_cast<PhysicsKit::ConvexMesh*>(CreateNxMeshFromMesh(m_Mesh, true, scale, kind));
}

PhysicsKit::TriangleMesh* CollisionMeshData::CookTriangleMesh(const Matrix4x4f& scale, TransformType kind)
{
    return static_cast<PhysicsKit::TriangleMesh*>(CreateNxMeshFromMesh(m_Mesh, false, scale, kind));
}

// Fills positions and a plain triangle list from all submeshes, with remap leading from each mesh
// vertex to its place in positions. False without a log line for a mesh with no vertices; the
// other failures log an error, and none of them leaves partial geometry behind.
bool ExtractCollisionData(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<UInt16>& triangles,
                          dynamic_array<int>& remap)
{
    positions.clear();
    triangles.clear();
    remap.clear();
    const UInt32 vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.GetVertexData().HasChannel(kVertexChannelPosition) ||
        mesh.GetVertexData().GetChannelData(kVertexChannelPosition) == nullptr)
    {
        ErrorStringWithInstanceID(kNotAccessible, mesh.GetInstanceID());
        return false;
    }
    positions.resize_uninitialized(vertexCount);
    mesh.GetVertices(positions.data());

    for (UInt32 s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& subMesh = mesh.GetSubMesh(s);
        const UInt16* indices = mesh.GetSubMeshIndices(s);
        // Tested before the empty check, so even a submesh without indices fails the mesh if its
        // topology is wrong.
        if (subMesh.topology != kTopologyTriangles && subMesh.topology != kTopologyTriangleStrip)
        {
            ErrorStringWithInstanceID(kNonTriangle, mesh.GetInstanceID());
            positions.clear();
            triangles.clear();
            return false;
        }
        if (subMesh.indexCount == 0 || indices == nullptr)
            continue;
        // Has to come before the indices are used, because welding and cooking look up positions
        // by them.
        if (!mesh.IndicesAreInRange(vertexCount, indices, subMesh.indexCount))
        {
            ErrorStringWithInstanceID(kIndexOutOfRange, mesh.GetInstanceID());
            positions.clear();
            triangles.clear();
            return false;
        }
        if (subMesh.topology == kTopologyTriangles)
        {
            // Drops an unfinished last triangle: 8 indices give 6.
            const UInt32 whole = subMesh.indexCount / 3 * 3;
            for (UInt32 i = 0; i < whole; ++i)
                triangles.push_back(indices[i]);
        }
        else
        {
            const int count = CountTrianglesInStrip(indices, int(subMesh.indexCount));
            // Triangles of earlier submeshes stay in front, and the strip is written after them.
            // The write address is taken after the resize, which may move the array.
            const size_t at = triangles.size();
            triangles.resize_uninitialized(at + size_t(count) * 3);
            ConvertStripToTriangles(indices, int(subMesh.indexCount), triangles.data() + at);
        }
    }
    // The loop below writes remap by index and adds no elements, so it needs remap to have
    // vertexCount entries by then.
    if (!WeldVertices(positions, triangles, remap))
    {
        // Nothing merged: every vertex is its own.
        for (UInt32 i = 0; i < vertexCount; ++i)
            remap[i] = int(i);
    }
    return true;
}

// Cooks into the caller's stream without needing the SDK object, which is what lets CookThreaded
// use it. The descriptors only point into the local arrays, so these must live until the cook
// returns.
bool CookMeshIntoStream(Mesh& mesh, bool convex, const Matrix4x4f& scale, TransformType kind, MemoryStream& stream)
{
    dynamic_array<Vector3f> positions(kMemTempOverflow);
    dynamic_array<UInt16> triangles(kMemTempOverflow);
    dynamic_array<int> remap(kMemTempOverflow);
    if (!ExtractCollisionData(mesh, positions, triangles, remap))
        return false;
    if (kind != kNoScaleTransform)
    {
        for (Vector3f& p : positions)
            p = scale.MultiplyVector3(p);
    }
    if (convex)
    {
        // The convex description takes points alone; the triangles were needed only for the checks
        // and the weld.
        PhysicsKit::ConvexMeshDesc desc;
        desc.numVertices = UInt32(positions.size());
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.points = positions.data();
        return PhysicsKit::CookConvexMesh(desc, stream);
    }
    // The kit takes no mesh of one triangle: it gets the triangle twice.
    if (triangles.size() == 3)
    {
        for (int i = 0; i < 3; ++i)
            triangles.push_back(triangles[i]);
    }
    PhysicsKit::TriangleMeshDesc desc;
    desc.numVertices = UInt32(positions.size());
    desc.numTriangles = UInt32(triangles.size() / 3);
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(UInt16);
    desc.points = positions.data();
    desc.triangles = triangles.data();
    // An odd number of negative scale axes mirrors the mesh and turns its triangles inside out, so
    // the normals are flipped back: a scale of (-1, 1, 1) needs it, (-1, -1, 1) does not.
    desc.flags = PhysicsKit::kMeshIndices16 | ((kind & kOddNegativeScaleTransform) != 0 ? PhysicsKit::kMeshFlipNormals : 0);
    return PhysicsKit::CookTriangleMesh(desc, stream);
}

// The pointer is really a ConvexMesh or a TriangleMesh, as convex says, and the caller must cast
// to that same type. The SDK is tested first, so that nothing is cooked that could not be turned
// into a mesh.
void* CreateNxMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, TransformType kind)
{
    PhysicsKit::Sdk* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    MemoryStream stream(nullptr, 0);
    if (!CookMeshIntoStream(mesh, convex, scale, kind, stream))
        return nullptr;
    if (convex)
        return sdk->CreateConvexMesh(stream);
    return sdk->CreateTriangleMesh(stream);
}

// The two hooks belong together, since Resolve casts to the type that this factory makes.
void InstallCollisionMeshHooks()
{
    SetMeshCollisionDataFactory(&MakeCollisionData);
    SetCollisionMeshResolver(&CollisionMeshData::Resolve);
}

void RemoveCollisionMeshHooks()
{
    SetMeshCollisionDataFactory(nullptr);
    SetCollisionMeshResolver(nullptr);
}
