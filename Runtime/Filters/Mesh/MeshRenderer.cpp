/*
 * Draws the mesh that the filter hands over, singly through Render or in runs through
 * RenderMultiple. SetSharedMesh leads to UpdateCachedMesh, which stores the resolved pointer and
 * links the renderer into the mesh's user list; messages about the mesh or the transform then mark
 * the bounds and the scaled copy as stale. GetMeshUsed settles at draw time which mesh is drawn,
 * the shared one or a private copy with non-uniform scale baked in. RenderMultiple joins
 * neighbouring items into static or dynamic batches and draws the rest one by one.
 */
#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include <algorithm>
#include <limits>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
    // Dynamic batching counts as off until a query has been set.
    DynamicBatchingQuery gDynamicBatchingQuery = nullptr;

    MeshRenderer* AsMeshRenderer(BatchRenderable* renderer) { return static_cast<MeshRenderer*>(renderer); }

    // Each step clears the lowest set bit, so the loop runs once per channel: 13 (binary 1101)
    // goes to 12, 8 and 0, which makes 3.
    int CountChannels(UInt32 mask)
    {
        int n = 0;
        for (; mask != 0; mask &= mask - 1)
            ++n;
        return n;
    }

    // A strip's range gains its closing index on its own and two joining ones after another.
    UInt32 FirstIndexCount(const SubMesh& s) { return s.indexCount + (s.topology == kTopologyTriangleStrip ? 1 : 0); }
    // Strips of 5 and 7 indices therefore count as 6 + 10 = 16, while triangle lists of 6 and 9
    // count as 15.
    UInt32 NextIndexCount(const SubMesh& s) { return s.indexCount + (s.topology == kTopologyTriangleStrip ? 3 : 0); }

    // The device keeps no draw marker of its own; the frame's batch count stands in for it.
    void MarkDrawnForBatching(Mesh& mesh, GfxDevice& device)
    {
        mesh.m_DrawMarker = UInt32(device.GetFrameStats().batches);
        mesh.m_UsedForBatching = true;
    }

    void OnTransformChangedHandler(Object* receiver, int, MessageData& data)
    {
        static_cast<MeshRenderer*>(receiver)->OnTransformChanged(data.GetInt());
    }
    void OnMeshBoundsHandler(Object* receiver, int, MessageData&) { static_cast<MeshRenderer*>(receiver)->OnMeshBoundsChanged(); }
    void OnMeshDeleteHandler(Object* receiver, int, MessageData&) { static_cast<MeshRenderer*>(receiver)->OnMeshDeleted(); }
    void OnMeshModifiedHandler(Object* receiver, int, MessageData&) { static_cast<MeshRenderer*>(receiver)->OnMeshChanged(); }
}

void SetDynamicBatchingQuery(DynamicBatchingQuery query) { gDynamicBatchingQuery = query; }
bool IsDynamicBatchingEnabled() { return gDynamicBatchingQuery != nullptr && gDynamicBatchingQuery(); }

// A dynamic batch is fed vertices and indices from memory, so compressed streams or an empty index
// buffer rule a mesh out. Two limits then apply, one to the vertices alone and one to vertices
// times channels: 200 vertices with 3 channels weigh 600.
bool CanUseDynamicBatching(const Mesh& mesh, UInt32 channelMask, UInt32 vertexCount)
{
    if (mesh.GetStreamCompression() != 0 || mesh.GetIndexBuffer().empty())
        return false;
    return vertexCount <= UInt32(kDynamicBatchingMaxVertices) &&
           vertexCount * UInt32(CountChannels(channelMask)) <= UInt32(kDynamicBatchingMaxValues);
}

// With three submeshes, index -1 gives submesh 0 and index 7 gives submesh 2. The lower clamp has
// to come before the cast, as -1 turned unsigned would be huge and pick the last one. Null comes
// back only for a mesh without submeshes, so callers must test for it.
const SubMesh* GetSubMeshClamped(const Mesh& mesh, int index)
{
    const UInt32 count = mesh.GetSubMeshCount();
    if (count == 0)
        return nullptr;
    return &mesh.GetSubMesh(std::min(UInt32(std::max(index, 0)), count - 1));
}

IMPLEMENT_CLASS(MeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

// The saved form is the Renderer's alone: the mesh reference belongs to the mesh filter.
template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void MeshRenderer::InitializeClass()
{
    // The declared parameter kind goes with the GetInt call in the handler.
    RegisterMessageTable(ClassID_MeshRenderer, kOnTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
    RegisterMessageTable(ClassID_MeshRenderer, kOnDidModifyMeshBounds, &OnMeshBoundsHandler);
    RegisterMessageTable(ClassID_MeshRenderer, kOnDidModifyMeshDelete, &OnMeshDeleteHandler);
    RegisterMessageTable(ClassID_MeshRenderer, kOnDidModifyMesh, &OnMeshModifiedHandler);
}

MeshRenderer::MeshRenderer(MemLabelId label)
    : Renderer(label, kRendererMesh), m_MeshNode(this), m_CachedMesh(nullptr), m_ScaledMeshDirty(true), m_MeshWasModified(false)
{
}

MeshRenderer::~MeshRenderer()
{
    FreeScaledMesh();
    m_MeshNode.RemoveFromList();
}

void MeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    FreeScaledMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// Does nothing while the resolved mesh is the one already cached. Going from no cached mesh to one
// keeps the subset indices; replacing or dropping a cached mesh clears them.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    if (mesh == GetCachedMesh() && mesh == m_CachedMesh)
        return;
    // The static-batch subsets index the old mesh's submeshes.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_ScaledMeshDirty = true;
    m_MeshWasModified = true;
    // Stored before TransformChanged, so that whatever is reached from there finds the new mesh.
    m_CachedMesh = mesh;
    TransformChanged();
    // The node sits in one list at a time, so it leaves the old mesh's list before it joins the
    // new one.
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->GetUserComponents().push_back(m_MeshNode);
}

void MeshRenderer::OnTransformChanged(int mask)
{
    // Only a change flagged as scale makes GetMeshUsed look at the baked copy again; other
    // transform changes leave it in use.
    if ((mask & kScaleChanged) != 0)
        m_ScaledMeshDirty = true;
    TransformChanged();
}

void MeshRenderer::OnMeshBoundsChanged()
{
    TransformChanged();
}

// The mesh unlinks its users itself as it goes.
void MeshRenderer::OnMeshDeleted() { m_CachedMesh = nullptr; }

void MeshRenderer::OnMeshChanged()
{
    // Needed besides the dirty flag: with an unchanged scale, GetMeshUsed would otherwise find the
    // stored matrix equal and go on returning a copy of the old vertices.
    m_MeshWasModified = true;
    m_ScaledMeshDirty = true;
    TransformChanged();
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& out = m_TransformInfo.localAABB;
    Mesh* cached = GetCachedMesh();
    if (cached == nullptr)
    {
        out = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    // Without subset indices the renderer shows the whole mesh. With them it shows only some
    // submeshes, so its bounds are taken from those alone and not from everything the mesh holds.
    if (GetSubsetIndices().empty())
    {
        out = cached->GetBounds();
        return;
    }
    const int materials = GetMaterialCount();
    if (materials == 1)
    {
        const SubMesh* s = GetSubMeshClamped(*cached, GetSubsetIndex(0));
        out = s != nullptr ? s->localAABB : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    // Starts inside out, minimum at plus infinity and maximum at minus infinity, so that the first
    // point added sets both corners.
    MinMaxAABB box(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    bool any = false;
    for (int i = 0; i < materials; ++i)
        if (const SubMesh* s = GetSubMeshClamped(*cached, GetSubsetIndex(i)))
        {
            box.Encapsulate(s->localAABB.GetMin());
            box.Encapsulate(s->localAABB.GetMax());
            any = true;
        }
    // An empty box would give infinite bounds to culling.
    out = any ? AABB(box) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// RenderMultiple asks for this several times per item and relies on getting the same mesh each
// time. The first call after a change clears the dirty flag and does the work; later calls return
// early until the scale or the mesh changes again.
Mesh* MeshRenderer::GetMeshUsed()
{
    Mesh* cached = GetCachedMesh();
    if (cached == nullptr)
        return nullptr;
    if (!m_ScaledMeshDirty || !GetSubsetIndices().empty())
        return m_ScaledMesh ? m_ScaledMesh->mesh : cached;

    m_ScaledMeshDirty = false;
    Matrix4x4f unscaled, scale;
    float uniformScale = 1.0f;
    const TransformType type = GetTransform().GetWorldMatrixSplit(unscaled, scale, uniformScale);
    // Only non-uniform scale is baked into vertices. Otherwise, or when there are no vertices to
    // copy, an earlier copy is freed and the shared mesh is drawn.
    if ((type & kNonUniformScaleTransform) == 0 || cached->GetVertexData().GetDataPtr() == nullptr)
    {
        FreeScaledMesh();
        m_MeshWasModified = false;
        return cached;
    }
    // A scale that went from (2, 1, 1) to (3, 1, 1) and back before the next draw matches the
    // stored matrix, so the copy is kept.
    if (m_ScaledMesh && CompareApproximately(m_ScaledMesh->scaleMatrix, scale, 0.00001f) && !m_MeshWasModified)
        return m_ScaledMesh->mesh;
    if (!m_ScaledMesh)
    {
        Mesh* copy = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
        if (copy == nullptr)
            return cached;
        copy->Reset();
        copy->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // The copy belongs to this renderer alone, which destroys it in FreeScaledMesh.
        copy->SetHideFlags(kHideAndDontSave);
        m_ScaledMesh.reset(new ScaledMesh{scale, copy});
    }
    m_MeshWasModified = false;
    // An existing copy is refilled for the new scale instead of being replaced, and the matrix is
    // recorded for the comparison above.
    m_ScaledMesh->scaleMatrix = scale;
    m_ScaledMesh->mesh->CopyTransformed(*cached, scale);
    return m_ScaledMesh->mesh;
}

void MeshRenderer::FreeScaledMesh()
{
    if (!m_ScaledMesh)
        return;
    // The mesh is an engine object and has to go through DestroyObject while the holder still has
    // its pointer.
    Object::DestroyObject(m_ScaledMesh->mesh);
    m_ScaledMesh.reset();
}

void MeshRenderer::Render(int subsetIndex, const VertexChannelMap& channels)
{
    Mesh* mesh = GetMeshUsed();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    if (const CustomProperties* custom = GetCustomProperties())
    {
        std::vector<GfxPerRendererProperty> entries(custom->entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            entries[i].name = custom->entries[i].name.index;
            entries[i].kind = custom->entries[i].kind;
            entries[i].firstFloat = SInt32(custom->entries[i].firstValue);
        }
        // Set before the draw that is to use them. An entry carries no value itself; firstFloat is
        // the position of its first float in the shared values array.
        GetGfxDevice().SetPerRendererProperties(int(entries.size()), entries.data(), custom->values.data());
    }
    DrawMesh(channels, *mesh, subsetIndex);
}

// 0 means not statically batched. Otherwise renderers whose subsets index the same mesh return the
// same ID, and RenderMultiple joins them by it.
int MeshRenderer::GetStaticBatchIndex() const
{
    Mesh* cached = GetCachedMesh();
    return GetSubsetIndices().empty() || cached == nullptr ? 0 : cached->GetInstanceID();
}

int MeshRenderer::GetMeshID() const
{
    Mesh* cached = GetCachedMesh();
    return cached != nullptr ? int(cached->GetPoolIndex()) : 0;
}

// Each round takes the item at p, moves end past the neighbours that fit it, and sends the items
// from p up to end as one batch or draws them singly. Items are not reordered, so only neighbours
// can join. end starts at p + 1, so each round moves on by at least one item.
void MeshRenderer::RenderMultiple(const BatchRenderable::Item* items, int count, const VertexChannelMap& channels)
{
    GfxDevice& device = GetGfxDevice();
    // A dynamic batch sets the inverse scale to 1, so the value found on entry is kept and set
    // again before each single draw.
    const float savedInverseScale = device.GetBuiltinParamValues().instanceScale[3];
    const bool dynamic = IsDynamicBatchingEnabled();
    const UInt32 wanted = channels.sourceMask;

    const size_t itemCount = size_t(std::max(count, 0));
    auto rendererAt = [items](size_t k) { return static_cast<BaseRenderer*>(AsMeshRenderer(items[k].renderer)); };
    int p = 0;
    while (p < count)
    {
        PrefetchRenderersAhead(size_t(p), itemCount, 4, rendererAt, false);
        const BatchRenderable::Item& first = items[p];
        MeshRenderer& renderer = *AsMeshRenderer(first.renderer);
        Mesh* mesh = renderer.GetMeshUsed();
        VBO* vbo = mesh != nullptr ? mesh->GetSharedVBO(wanted) : nullptr;
        const SubMesh* sub = mesh != nullptr ? GetSubMeshClamped(*mesh, first.subset) : nullptr;
        // An item with nothing to draw is passed over on its own.
        if (vbo == nullptr || sub == nullptr)
        {
            ++p;
            continue;
        }
        // The requested channels that were really uploaded. Items join only if theirs are equal,
        // since one batch has one vertex layout.
        const UInt32 available = mesh->GetUploadedChannels() & wanted;
        const int staticIndex = renderer.GetStaticBatchIndex();
        const SInt32 topology = sub->topology;
        UInt32 indices = FirstIndexCount(*sub);
        int end = p + 1;

        if (staticIndex != 0)
        {
            for (; end < count; ++end)
            {
                const BatchRenderable::Item& q = items[end];
                MeshRenderer& other = *AsMeshRenderer(q.renderer);
                if (q.transformType != first.transformType || other.GetStaticBatchIndex() != staticIndex)
                    break;
                Mesh* otherMesh = other.GetMeshUsed();
                const SubMesh* s = otherMesh != nullptr ? GetSubMeshClamped(*otherMesh, q.subset) : nullptr;
                // The item that would break the limit is not dropped: it ends this run and starts
                // the next.
                if (s == nullptr || s->topology != topology || otherMesh->GetSharedVBO(wanted) != vbo ||
                    (otherMesh->GetUploadedChannels() & wanted) != available ||
                    indices + NextIndexCount(*s) > UInt32(kStaticBatchingMaxIndices))
                    break;
                indices += NextIndexCount(*s);
            }
            IndexBufferDesc indexData;
            mesh->GetIndexBufferData(indexData);
            // A run of one gains nothing, and without index data there is nothing to gather. Both
            // cases fall through to the single draws with end unchanged, so the whole run is still
            // drawn there.
            if (end - p >= 2 && indexData.indices != nullptr)
            {
                device.BeginStaticBatching(channels, GfxPrimitiveType(topology));
                for (int g = p; g < end; ++g)
                {
                    // The first item's mesh serves for the whole run, because the loop above
                    // admitted only items with the same static index and vertex buffer.
                    const SubMesh& s = *GetSubMeshClamped(*mesh, items[g].subset);
                    device.StaticBatchMesh(s.firstVertex, s.vertexCount, indexData.indices, s.firstByte, s.indexCount);
                }
                device.EndStaticBatching(*vbo, first.matrix, first.transformType);
                MarkDrawnForBatching(*mesh, device);
                p = end;
                continue;
            }
        }
        else if (dynamic && CanUseDynamicBatching(*mesh, wanted, sub->vertexCount) &&
                 indices < UInt32(kDynamicBatchingMaxIndices) &&
                 (topology == kTopologyTriangles || topology == kTopologyTriangleStrip))
        {
            UInt32 vertices = sub->vertexCount;
            for (; end < count; ++end)
            {
                const BatchRenderable::Item& q = items[end];
                MeshRenderer& other = *AsMeshRenderer(q.renderer);
                // An item that has subset indices belongs to a static batch and ends the run.
                if (q.transformType != first.transformType || !other.GetSubsetIndices().empty())
                    break;
                Mesh* otherMesh = other.GetMeshUsed();
                const SubMesh* s = otherMesh != nullptr ? GetSubMeshClamped(*otherMesh, q.subset) : nullptr;
                // The vertex limit is exclusive and the index limit inclusive: a total equal to
                // the first is refused, a total equal to the second accepted.
                if (s == nullptr || s->topology != topology || !CanUseDynamicBatching(*otherMesh, wanted, s->vertexCount) ||
                    vertices + s->vertexCount >= UInt32(kDynamicBatchingMaxTotalVertices) ||
                    indices + NextIndexCount(*s) > UInt32(kDynamicBatchingMaxIndices) ||
                    otherMesh->GetSharedVBO(wanted) == nullptr || (otherMesh->GetUploadedChannels() & wanted) != available)
                    break;
                vertices += s->vertexCount;
                indices += NextIndexCount(*s);
            }
            // Decided on the totals of the run, so an empty submesh among others that have
            // geometry does not stop the batch.
            if (vertices == 0 || indices == 0)
            {
                p = end;
                continue;
            }
            // The batch transforms tangents like normals, so no pass is kept from it.
            if (end - p >= 2)
            {
                device.BeginDynamicBatching(channels, available, vertices, indices, GfxPrimitiveType(topology));
                int lastType = -1;
                for (int g = p; g < end; ++g)
                {
                    Mesh& m = *AsMeshRenderer(items[g].renderer)->GetMeshUsed();
                    const SubMesh& s = *GetSubMeshClamped(m, items[g].subset);
                    VertexBufferDesc vertexData;
                    m.GetVertexBufferData(vertexData, available);
                    IndexBufferDesc indexData;
                    m.GetIndexBufferData(indexData);
                    MarkDrawnForBatching(m, device);
                    // Unlike in a static batch, each item brings its own matrix, which is applied
                    // to its vertices as they are added.
                    device.DynamicBatchMesh(items[g].matrix, vertexData, s.firstVertex, s.vertexCount, indexData.indices,
                                            s.firstByte, s.indexCount);
                    lastType = items[g].transformType;
                }
                // Scale baked into the vertices leaves normals unnormalized: the device must renormalize.
                if (lastType != -1 && (lastType & kUniformScaleTransform) != 0)
                    lastType = (lastType & ~3) | kNonUniformScaleTransform;
                // The matrices have already gone into the vertices, so no scale is left for the
                // device to undo.
                device.SetInverseScale(1.0f);
                device.EndDynamicBatching(lastType);
                p = end;
                continue;
            }
        }

        // Reached when batching does not apply, when no neighbour fitted, or when a static run had
        // no index data.
        for (int g = p; g < end; ++g)
        {
            // The run's first renderer was asked above.
            Mesh* m = g == p ? mesh : AsMeshRenderer(items[g].renderer)->GetMeshUsed();
            VBO* v = g == p ? vbo : m != nullptr ? m->GetSharedVBO(wanted) : nullptr;
            if (v == nullptr)
                continue;
            device.SetInverseScale(savedInverseScale);
            device.SetWorldMatrixAndType(items[g].matrix, items[g].transformType);
            DrawMeshSubset(*v, *m, channels, items[g].subset);
        }
        p = end;
    }
}
