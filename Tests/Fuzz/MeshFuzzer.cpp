// Feeds arbitrary bytes to the mesh's read transfer, raw and compressed (the stream's own
// compression byte picks the path), then wakes the mesh and walks what later code reads:
// triangles of every submesh, bounds, normals, skin caches and a write back. Nothing a damaged
// or hostile mesh says may make any of it read or write outside its arrays.
//
// With VIREO_MESH_SEEDS set to a folder, start-up first writes seeds there: one small mesh raw
// and at each compression level.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/SerializedStateUtility.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

// The engine's global operator new is left out of this build (the sanitizer's own tracks every
// object); the memory manager's hook that keeps it linked in has nothing to link.
void LinkGlobalNewDelete() {}

// No device in this build: meshes keep their CPU data and make no buffers.
bool HasGfxDevice() { return false; }
GfxDevice& GetGfxDevice()
{
    std::abort();
}

namespace
{
    Mesh* NewMesh()
    {
        return static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
    }

    void WriteSeeds(const std::string& folder)
    {
        Mesh* mesh = NewMesh();
        const Vector3f v[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.5f, 1}};
        const Vector3f n[5] = {{0, 0, 1}, {0, 0, 1}, {0, 0.6f, 0.8f}, {0, 0, -1}, {1, 0, 0}};
        const Vector2f uv[5] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5f, 0.5f}};
        const Vector4f t[5] = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}};
        const ColorRGBA32 c[5] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 9}, {1, 2, 3, 4}};
        const BoneInfluence skin[5] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
                                       {{0.4f, 0.3f, 0.2f, 0.1f}, {0, 1, 2, 3}}, {{0, 0, 0, 0}, {3, 0, 0, 0}},
                                       {{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 0}}};
        mesh->SetVertices(v, 5);
        mesh->SetNormals(n, 5);
        mesh->SetUv(0, uv, 5);
        mesh->SetUv(1, uv, 5);
        mesh->SetTangents(t, 5);
        mesh->SetColors32(c, 5);
        mesh->SetBoneWeights(skin, 5);
        Matrix4x4f poses[4];
        for (Matrix4x4f& p : poses)
            p.SetIdentity();
        mesh->SetBindposes(poses, 4);
        mesh->SetSubMeshCount(3);
        const UInt32 tris[6] = {0, 1, 2, 2, 1, 3};
        const UInt32 quad[4] = {0, 1, 3, 2};
        const UInt32 strip[5] = {0, 1, 2, 3, 4};
        mesh->SetIndices(tris, 6, 0, kTopologyTriangles);
        mesh->SetIndices(quad, 4, 1, kTopologyQuads);
        mesh->SetIndices(strip, 5, 2, kTopologyTriangleStrip);
        MeshBlendShape shape;
        shape.name = "up";
        shape.vertexCount = 1;
        mesh->GetShapes().push_back(shape);
        MeshBlendShapeVertex delta;
        delta.index = 4;
        mesh->GetShapeVertices().push_back(delta);
        for (int level = 0; level <= 3; ++level)
        {
            mesh->SetMeshCompression(UInt8(level));
            dynamic_array<UInt8> bytes;
            WriteObjectToVector(*mesh, &bytes);
            const std::string path = folder + "/mesh" + std::to_string(level);
            if (FILE* f = std::fopen(path.c_str(), "wb"))
            {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
        }
        Object::DestroyObject(mesh);
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Refusals are reported on the console; the fuzzer's own output is stderr.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    RegisterClassCallbacks(ClassID_Mesh, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
    Object::RunClassRegistration();
    if (const char* folder = std::getenv("VIREO_MESH_SEEDS"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    dynamic_array<UInt8> bytes(kMemDefaultTemp);
    bytes.assign(data, data + size);
    Mesh* mesh = NewMesh();
    ReadObjectFromVector(mesh, bytes);
    mesh->AwakeAfterLoad(kDefaultAwakeFromLoad);

    dynamic_array<UInt32> list(kMemGeometryTemp);
    mesh->GetTriangles(list);
    for (UInt32 i = 0; i < mesh->GetSubMeshCount() && i < 8; ++i)
        mesh->GetIndices(list, i);
    mesh->RecalculateBounds();
    mesh->GetBoneBounds();
    mesh->GetSkinInfluences(2);
    mesh->GetSkinInfluences(1);
    (void)mesh->GetHighestBoneIndex();
    (void)mesh->GetPrimitiveCount();
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    if (mesh->GetVertexData().HasChannel(kVertexChannelPosition))
        mesh->GetVertices(positions.data());
    mesh->RecalculateNormals();
    dynamic_array<UInt8> written(kMemDefaultTemp);
    WriteObjectToVector(*mesh, &written);
    Object::DestroyObject(mesh);
    return 0;
}
