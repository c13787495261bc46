/*
 * Supplies the fixture for the mesh renderer tests and a graphics device that records draws as
 * text instead of drawing. The device's vertex buffers append one line per draw call to a log,
 * which a test can compare with what it expects. SetUp installs a new device for each test, while
 * the class model and the renderer scene are created once and kept. The Make helpers note the ID
 * of what they create in made, and TearDown destroys those objects before it deletes the device.
 */
#include "Tests/Runtime/Filters/MeshRendererTestSupport.h"
#include "Tests/Support/ObjectBytes.h"

#include <algorithm>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Support/EngineClassModel.h"

// The first number is an offset in bytes, not an index count: with 16-bit indices, three indices
// starting at the fourth one are logged as "draw 6 3".
void DrawLogVBO::DrawIndexRange(const VertexChannelMap&, uint32_t firstIndexByte, uint32_t indexCount, MeshTopology,
                                uint32_t, uint32_t)
{
    m_Log.push_back("draw " + std::to_string(firstIndexByte) + " " + std::to_string(indexCount));
}

void DrawLogVBO::DrawWithIndices(const VertexChannelMap&, const uint16_t*, uint32_t indexCount, MeshTopology, uint32_t,
                                 uint32_t, uint32_t)
{
    m_Log.push_back("static " + std::to_string(indexCount));
}

// The chunk's memory belongs to the two vectors, so the returned pointers hold only until the next
// reservation, which may reallocate. Room for at least eight vertices is given: a request for 3 at
// a stride of 12 bytes yields 96 bytes, not 36.
bool DrawLogDynamicVBO::ReserveChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, ChunkRenderMode,
                                     void** vertices, void** indices)
{
    vertexBytes.assign(size_t(std::max(maxVertices, 8u)) * DefaultStrideForChannels(channelMask), 0);
    indexData.assign(maxIndices, 0);
    *vertices = vertexBytes.data();
    *indices = indexData.data();
    return true;
}

// Keeps the counts actually used, which may be below those reserved; RenderChunk logs these, and
// logs them again if called twice without a new commit.
void DrawLogDynamicVBO::CommitChunk(uint32_t vertexCount, uint32_t indexCount)
{
    m_Vertices = vertexCount;
    m_Indices = indexCount;
}

void DrawLogDynamicVBO::RenderChunk(const VertexChannelMap&)
{
    m_Log.push_back("dynamic " + std::to_string(m_Vertices) + " " + std::to_string(m_Indices));
}

VBO* DrawLogDevice::CreateVBO()
{
    VBO* vbo = new DrawLogVBO(log);
    RegisterVBO(vbo);
    return vbo;
}

void DrawLogDevice::DeleteVBO(VBO* vbo) { delete vbo; }

void EnsureMeshRendererTestModel()
{
    static bool done = false;
    if (done)
        return;
    // Both fixtures call this, so whichever comes first does the work. Base classes are listed
    // ahead of those built on them, such as Collider before MeshCollider, and the
    // post-initialisation step waits until the whole model has started.
    done = true;
    StartEngineClassModel([] {}, [] {
        Renderer::InitializeClass();
        LODGroup::InitializeClass();
        Mesh::InitializeClass();
        MeshFilter::InitializeClass();
        MeshRenderer::InitializeClass();
        SkinnedMeshRenderer::InitializeClass();
        Collider::InitializeClass();
        MeshCollider::InitializeClass();
    });
    Renderer::PostInitializeClass();
}

void MeshRendererTest::SetUp()
{
    EnsureMeshRendererTestModel();
    // The scene outlives a single test, so it is made only when there is none yet.
    if (GetRendererScenePtr() == nullptr)
        CreateRendererScene();
    device = new DrawLogDevice();
    SetGfxDevice(device);
}

void MeshRendererTest::TearDown()
{
    // Looking up by ID skips objects a test has already destroyed. Game objects take the
    // high-level path, which handles their components too; meshes and other plain objects are
    // destroyed directly.
    for (int id : made)
        if (Object* o = Object::FindLoadedObject(id))
        {
            if (o->IsDerivedFrom(ClassID_GameObject))
                DestroyObjectHighLevel(o, true);
            else
                Object::DestroyObject(o);
        }
    made.clear();
    // Pending scene updates are flushed after the objects are gone and while a device is still
    // set. The global device is cleared before the delete so that it does not point at freed
    // memory.
    Renderer::FlushPendingSceneUpdates();
    SetGfxDevice(nullptr);
    delete device;
    device = nullptr;
}

Mesh* MeshRendererTest::MakeMesh(UInt32 vertices, UInt32 channels)
{
    Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
    made.push_back(mesh->GetInstanceID());
    std::vector<Vector3f> positions(vertices), normals(vertices, Vector3f(0, 0, 1));
    // Vertices run along x while y repeats after seven steps, so vertex 8 is at (8,1,0). Positions
    // are set whatever the channel mask says; the other channels depend on their bits.
    for (UInt32 i = 0; i < vertices; ++i)
        positions[i] = Vector3f(float(i), float(i % 7), 0);
    mesh->SetVertices(positions.data(), positions.size());
    if (channels & kChannelNormalBit)
        mesh->SetNormals(normals.data(), normals.size());
    if (channels & kChannelColorBit)
    {
        std::vector<ColorRGBA32> colors(vertices, ColorRGBA32(1, 2, 3, 4));
        mesh->SetColors32(colors.data(), colors.size());
    }
    if (channels & kChannelTexCoord0Bit)
    {
        std::vector<Vector2f> uv(vertices, Vector2f(0.5f, 0.5f));
        mesh->SetUv(0, uv.data(), uv.size());
    }
    std::vector<UInt32> triangles;
    // Each triangle starts one vertex after the last: four vertices give 0,1,2 and 1,2,3. Writing
    // k + 2 < vertices avoids the unsigned wrap of vertices - 2, so fewer than three vertices give
    // no triangles.
    for (UInt32 k = 0; k + 2 < vertices; ++k)
        for (UInt32 j = 0; j < 3; ++j)
            triangles.push_back(k + j);
    mesh->SetIndices(triangles.data(), UInt32(triangles.size()), 0, kTopologyTriangles);
    // Awakening comes last, when vertices and indices are all in place.
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}

GameObject& MeshRendererTest::Make(const char* name)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    made.push_back(go->GetInstanceID());
    return *go;
}

MeshRenderer& MeshRendererTest::MakeRenderer(const char* name, Mesh* mesh)
{
    GameObject* go = CreateGameObject(name, "MeshFilter", "MeshRenderer", nullptr);
    made.push_back(go->GetInstanceID());
    // Both components exist by now, so the renderer receives the mesh straight away; null is
    // allowed and leaves it without one.
    go->QueryComponent<MeshFilter>()->SetSharedMeshFromObject(mesh);
    return *go->QueryComponent<MeshRenderer>();
}

std::vector<UInt8> WriteObject(Object& object)
{
    return WriteObjectBytes(object);
}

bool ReadObject(Object& object, const std::vector<UInt8>& bytes)
{
    return ReadObjectBytes(object, bytes);
}
