/*
 * Draws the particles of a system and of the renderer-less systems below it, and keeps the meshes
 * and bounds that drawing needs. A shared hierarchy walk decides which systems count, and the free
 * functions at the end run it with different visitors to count particles, switch on rotation axes
 * or join bounds. Mesh references are resolved into packed slots with triangle lists, and mesh
 * messages mark those slots stale until the next request. A draw first waits for the particle
 * jobs, since it reads arrays that those jobs write.
 */
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Particles/ParticleRendering.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
    void OnMeshModifiedHandler(Object* receiver, int, MessageData&)
    {
        static_cast<ParticleSystemRenderer*>(receiver)->OnMeshChanged();
    }
    void OnMeshDeleteHandler(Object* receiver, int, MessageData&)
    {
        static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted();
    }

    ParticleSystem* SystemOf(GameObject* go)
    {
        // The static cast relies on the lookup by class ID returning only components of that
        // class.
        return go != nullptr ? static_cast<ParticleSystem*>(go->FindComponentDerivedFrom(ClassID_ParticleSystem)) : nullptr;
    }

    // The walk of the hierarchy rule: a system below the root that has its own renderer ends
    // the walk there; children without a system are not descended into.
    template<class Visit>
    void WalkHierarchy(ParticleSystem& system, bool root, Visit& visit)
    {
        GameObject* go = system.GetGameObjectPtr();
        // The root skips this test because its own renderer is the one drawing. With root A, child
        // B without a renderer and child C with one, A and B are visited; C and everything below
        // it are left out.
        if (!root && go != nullptr && go->FindComponentDerivedFrom(ClassID_ParticleSystemRenderer) != nullptr)
            return;
        visit(system, root);
        // A system without a transform is still visited, but the walk has no children to follow
        // from it.
        Transform* transform = system.QueryComponent<Transform>();
        if (transform == nullptr)
            return;
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform& child = transform->GetChild(i);
            if (ParticleSystem* childSystem = SystemOf(child.GetGameObjectPtr()))
                WalkHierarchy(*childSystem, false, visit);
        }
    }

    const AABB kZeroBox(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

IMPLEMENT_CLASS(ParticleSystemRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    // The quoted names are the keys of the serialized data, so they stay fixed even when a field
    // is renamed. The first mesh has no number in its name; the later ones count from 1.
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_RenderMode, "m_RenderMode", "int");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.TransferWithTypeString(m_SortMode, "m_SortMode", "int");
    transfer.Transfer(m_Mesh[0], "m_Mesh");
    transfer.Transfer(m_Mesh[1], "m_Mesh1");
    transfer.Transfer(m_Mesh[2], "m_Mesh2");
    transfer.Transfer(m_Mesh[3], "m_Mesh3");
}

void ParticleSystemRenderer::InitializeClass()
{
    // Change and deletion need separate handlers: a changed mesh keeps its cached pointer and only
    // marks the slots stale, while a deleted one must have its pointer dropped at once.
    RegisterMessageTable(ClassID_ParticleSystemRenderer, kOnDidModifyMesh, &OnMeshModifiedHandler);
    RegisterMessageTable(ClassID_ParticleSystemRenderer, kOnDidModifyMeshDelete, &OnMeshDeleteHandler);
}

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label)
    : Renderer(label, kRendererParticleSystem), m_RenderMode(0), m_SortMode(0), m_MaxParticleSize(0.5f),
      m_CameraVelocityScale(0.0f), m_VelocityScale(0.0f), m_LengthScale(2.0f), m_SortingFudge(0.0f),
      m_NormalDirection(1.0f), m_CachedMeshes{nullptr, nullptr, nullptr, nullptr},
      m_MeshNodes{IntrusiveListNode<Object>(this), IntrusiveListNode<Object>(this), IntrusiveListNode<Object>(this),
                  IntrusiveListNode<Object>(this)},
      m_MeshesDirty(false), m_LocalAABB(kZeroBox)
{
    // A new renderer stays out of the culling scene until its particle system hands over bounds.
    SetRenderable(false);
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // Leaves the user list of each cached mesh, so that no mesh is left holding a node of a
    // destroyed renderer.
    for (int k = kMaxMeshes - 1; k >= 0; --k)
        m_MeshNodes[k].RemoveFromList();
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = 0;
    m_SortMode = 0;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    for (PPtr<Mesh>& mesh : m_Mesh)
        mesh = PPtr<Mesh>();
    m_LocalAABB = kZeroBox;
}

void ParticleSystemRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Runs after the base class, once the mesh references have been read, and turns them into
    // cached meshes.
    UpdateCachedMeshes();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The comparison is written so that NaN fails it: both -2 and NaN become 0.
    m_MaxParticleSize = m_MaxParticleSize > 0.0f ? m_MaxParticleSize : 0.0f;
    m_NormalDirection = m_NormalDirection < 0.0f ? 0.0f : std::min(m_NormalDirection, 1.0f);
    // NaN passes through the clamp above, since each comparison with it is false, so it is caught
    // here. By contrast 1.7 has become 1 and -0.2 has become 0.
    if (std::isnan(m_NormalDirection))
        m_NormalDirection = 1.0f;
}

ParticleSystem* ParticleSystemRenderer::GetParticleSystem() const
{
    return SystemOf(GetGameObjectPtr());
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    // Only the system on this game object is told; child systems drawn through this renderer get
    // no call from here.
    if (ParticleSystem* system = GetParticleSystem())
        system->OnBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    if (ParticleSystem* system = GetParticleSystem())
        system->OnBecameInvisible();
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    m_TransformInfo.localAABB = m_LocalAABB;
}

void ParticleSystemRenderer::SetLocalAABB(const AABB& aabb)
{
    m_LocalAABB = aabb;
    // The new box reaches the scene through the queued update, not within this call.
    SetPendingSceneUpdate(true);
}

AABB ParticleSystemRenderer::GetWorldAABB() const
{
    const Transform& t = const_cast<ParticleSystemRenderer*>(this)->GetTransform();
    return TransformAABBByPose(m_LocalAABB, t.GetPosition(), t.GetRotation());
}

void ParticleSystemRenderer::UpdateSceneRegistration()
{
    if (GetParticleSystem() != nullptr)
    {
        // Must come before the base registration, which then sees a renderable object with current
        // bounds. Without a particle system the switch is left as it was.
        SetRenderable(true);
        BoundsChanged();
    }
    Renderer::UpdateSceneRegistration();
    // Becoming renderable queued the renderer again; this registration has served it.
    if (IsInScene())
        SetPendingSceneUpdate(false);
}

void ParticleSystemRenderer::SetMesh(int slot, PPtr<Mesh> mesh)
{
    if (slot < 0 || slot >= kMaxMeshes)
        return;
    m_Mesh[slot] = mesh;
    // All slots are rebuilt because packing can move the others: clearing reference 0 shifts the
    // mesh of reference 1 into cached slot 0.
    UpdateCachedMeshes();
}

void ParticleSystemRenderer::OnMeshDeleted()
{
    // The mesh being destroyed unlinks its users right after; which slot held it is not
    // told, so every slot is re-resolved at the next draw.
    for (int k = 0; k < kMaxMeshes; ++k)
        m_CachedMeshes[k] = nullptr;
    m_MeshesDirty = true;
}

void ParticleSystemRenderer::UpdateCachedMeshes()
{
    m_MeshesDirty = false;
    // Every slot is emptied before any is filled, so that none keeps an old mesh or list link when
    // fewer meshes qualify than before.
    for (int k = 0; k < kMaxMeshes; ++k)
    {
        m_CachedMeshes[k] = nullptr;
        m_CachedMeshIndices[k].clear();
        m_MeshNodes[k].RemoveFromList();
    }
    int next = 0;
    for (int j = 0; j < kMaxMeshes; ++j)
    {
        Mesh* mesh = m_Mesh[j];
        if (mesh == nullptr)
            continue;
        if (mesh->GetSubMeshCount() != 1)
            continue;
        // Slots are packed in reference order. With references null, A, B with two submeshes, and
        // C, slot 0 holds A, slot 1 holds C, and slots 2 and 3 stay empty.
        const int k = next++;
        m_CachedMeshes[k] = mesh;
        // Linked before the indices are examined, so even a mesh that yields no triangles keeps
        // its slot and can report a later change.
        mesh->GetUserComponents().push_back(m_MeshNodes[k]);
        const SubMesh& s = mesh->GetSubMesh(0);
        const UInt16* source = mesh->GetSubMeshIndices(0);
        dynamic_array<UInt16>& out = m_CachedMeshIndices[k];
        if (source == nullptr || s.indexCount == 0)
            continue;
        if (s.topology == kTopologyTriangles)
            out.assign(source, source + s.indexCount);
        else if (s.topology == kTopologyTriangleStrip)
        {
            // The conversion must fill exactly the counted size, as the storage starts
            // uninitialized. A strip 0 1 2 3 holds two triangles and needs 6 indices. Topologies
            // other than lists and strips leave the array empty.
            out.resize_uninitialized(size_t(CountTrianglesInStrip(source, int(s.indexCount))) * 3);
            if (!out.empty())
                ConvertStripToTriangles(source, int(s.indexCount), out.data());
        }
        // The list is drawn against the mesh's vertices: an index past them ends the mesh's use.
        const UInt32 vertices = mesh->GetVertexCount();
        // With 4 vertices the highest valid index is 3; a single 4 empties the whole list, and
        // GetUsableMeshes then stops at this slot.
        for (UInt16 index : out)
            if (index >= vertices)
            {
                out.clear();
                break;
            }
    }
}

int ParticleSystemRenderer::GetUsableMeshes(Mesh* meshes[kMaxMeshes], const dynamic_array<UInt16>* indices[kMaxMeshes])
{
    if (m_MeshesDirty)
        UpdateCachedMeshes();
    int n = 0;
    for (; n < kMaxMeshes; ++n)
    {
        // The cached pointer is used only while the node is still linked, because a mesh that has
        // dropped its users may no longer exist.
        Mesh* mesh = m_MeshNodes[n].IsInList() ? m_CachedMeshes[n] : nullptr;
        if (mesh == nullptr || m_CachedMeshIndices[n].empty() || mesh->GetVertexCount() == 0 ||
            mesh->GetVertexData().GetChannelData(kVertexChannelPosition) == nullptr)
            break;
        // Only the first n entries of both arrays are written. The index pointers refer to this
        // renderer's own arrays, so their contents last until the next re-cache.
        meshes[n] = mesh;
        indices[n] = &m_CachedMeshIndices[n];
    }
    return n;
}

void ParticleSystemRenderer::Render(int /*subsetIndex*/, const VertexChannelMap& channels)
{
    // Has to come before the count, which reads particle arrays that running jobs may still be
    // changing.
    ParticleSystem::SyncJobs();
    ParticleSystem* system = GetParticleSystem();
    if (system == nullptr)
        return;
    size_t total = 0;
    CountRenderedParticles(total, *system, true);
    if (total == 0)
        return;
    RenderParticleSystem(*system, *this, channels, nullptr, total);
}

void ParticleSystemRenderer::RenderMultiple(const BatchRenderable::Item* items, int count, const VertexChannelMap& channels)
{
    dynamic_array<ParticleSystemRenderer*> renderers(kMemTempOverflow);
    renderers.reserve(size_t(count));
    // The cast requires that the batcher pass only items whose renderer is of this class.
    for (int i = 0; i < count; ++i)
        renderers.push_back(static_cast<ParticleSystemRenderer*>(items[i].renderer));
    RenderBatchedParticleRenderers(renderers.data(), count, channels);
}

// ---- the hierarchy

void CountRenderedParticles(size_t& count, ParticleSystem& system, bool root)
{
    // Adds to the caller's value without resetting it, so count must start at 0 for a plain total.
    // Staging particles are not included.
    auto visit = [&count](ParticleSystem& s, bool) { count += s.GetParticles().Size(); };
    WalkHierarchy(system, root, visit);
}

void EnableAxisOfRotationInHierarchy(ParticleSystem& system, bool root)
{
    auto visit = [](ParticleSystem& s, bool) {
        // Live and staging arrays are switched together, because staging particles are later
        // merged into the live ones. Arrays that already have the axis are left untouched.
        if (!s.GetParticles().usesAxisOfRotation)
            s.GetParticles().SetUsesAxisOfRotation();
        if (!s.GetStagingParticles().usesAxisOfRotation)
            s.GetStagingParticles().SetUsesAxisOfRotation();
    };
    WalkHierarchy(system, root, visit);
}

void ComputeHierarchyBounds(ParticleSystem& system, ParticleSystemRenderer& renderer, Vector3f& min, Vector3f& max, bool root)
{
    const Transform& t = renderer.GetTransform();
    const Vector3f position = t.GetPosition();
    const Quaternionf rotation = t.GetRotation();
    auto visit = [&](ParticleSystem& s, bool isRoot) {
        const ParticleSystemRuntime& r = s.GetRuntime();
        AABB box((r.boundsMin + r.boundsMax) * 0.5f, (r.boundsMax - r.boundsMin) * 0.5f);
        // Systems that do not move with their transform keep world-space bounds, which are brought
        // into the renderer's space here.
        if (!s.GetSettings().moveWithTransform)
            box = InverseTransformAABBByPose(box, position, rotation);
        const Vector3f lo = box.m_Center - box.m_Extent;
        const Vector3f hi = box.m_Center + box.m_Extent;
        // The root is visited first and overwrites min and max, so the caller need not initialize
        // them. When the walk starts with root false, they must already hold a box to grow.
        if (isRoot)
        {
            min = lo;
            max = hi;
            return;
        }
        for (int a = 0; a < 3; ++a)
        {
            // Taking the smaller and larger of both corners copes with a box whose extent is
            // negative. If the range so far is -1 to 1 and a child gives lo 3 and hi 2, the result
            // is -1 to 3.
            min[a] = std::min(min[a], std::min(lo[a], hi[a]));
            max[a] = std::max(max[a], std::max(lo[a], hi[a]));
        }
    };
    WalkHierarchy(system, root, visit);
}

ParticleSystemRenderer* GetParticleSystemRenderer(const ParticleSystem& system)
{
    GameObject* go = system.GetGameObjectPtr();
    return go != nullptr ? static_cast<ParticleSystemRenderer*>(go->FindComponentDerivedFrom(ClassID_ParticleSystemRenderer))
                         : nullptr;
}

int GetParticleRenderMode(const ParticleSystem& system)
{
    ParticleSystemRenderer* renderer = GetParticleSystemRenderer(system);
    // The fallback 0 equals kParticleRenderBillboard, so a system without a renderer is treated as
    // drawing billboards.
    return renderer != nullptr ? renderer->GetRenderMode() : 0;
}
